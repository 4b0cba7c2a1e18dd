#include "platform/controls/animation_clip.h"

#include "platform/controls/text_markup.h"

#include <algorithm>
#include <cmath>

namespace kr {

namespace {

using json_tree = nlohmann::ordered_json;

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw animation_error(where + ": " + what);
}

const json_tree& member(const json_tree& obj, const char* name, const std::string& where) {
    const auto it = obj.find(name);
    if (it == obj.end()) {
        fail(where, std::string("expected the member \"") + name + "\"");
    }
    return *it;
}

float number(const json_tree& j, const std::string& where) {
    if (!j.is_number() || !std::isfinite(j.get<double>())) {
        fail(where, "expected a number");
    }
    return j.get<float>();
}

track_property property_of(const json_tree& j, const std::string& where) {
    static const std::pair<const char*, track_property> names[] = {{"position", track_property::position},
                                                                   {"scale", track_property::scale},
                                                                   {"color", track_property::color},
                                                                   {"alpha", track_property::alpha},
                                                                   {"active", track_property::active}};
    if (j.is_string()) {
        for (const auto& [n, p] : names) {
            if (j.get<std::string>() == n) {
                return p;
            }
        }
    }
    fail(where, "expected one of \"position\" \"scale\" \"color\" \"alpha\" \"active\"");
}

// The numbers a key may hold for each property.
bool width_allowed(track_property p, std::size_t n) {
    switch (p) {
    case track_property::position:
        return n == 2 || n == 3;
    case track_property::scale:
        return n == 1 || n == 3;
    case track_property::color:
        return n == 3 || n == 4;
    case track_property::alpha:
    case track_property::active:
        return n == 1;
    }
    return false;
}

track_key read_key(const json_tree& j, track_property p, const std::string& where) {
    if (!j.is_array() || j.size() < 2) {
        fail(where, "expected a key [time, value…]");
    }
    track_key k;
    k.time = number(j[0], where + "[0]");
    if (k.time < 0.0f) {
        fail(where + "[0]", "expected a time of 0 or more");
    }
    if (p == track_property::color && j.size() == 2 && j[1].is_string()) {
        const auto c = markup_color(j[1].get<std::string>());
        if (!c) {
            fail(where + "[1]", "expected a colour such as \"#ffcc00\"");
        }
        k.value = {c->r, c->g, c->b, c->a};
        return k;
    }
    if (p == track_property::active && j.size() == 2 && j[1].is_boolean()) {
        k.value[0] = j[1].get<bool>() ? 1.0f : 0.0f;
        return k;
    }
    for (std::size_t i = 1; i < j.size() && i <= 4; ++i) {
        k.value[i - 1] = number(j[i], where + "[" + std::to_string(i) + "]");
    }
    return k;
}

animation_track read_track(const json_tree& j, const std::string& where) {
    if (!j.is_object()) {
        fail(where, "expected a track {\"path\", \"property\", \"keys\"}");
    }
    animation_track t;
    if (const auto it = j.find("path"); it != j.end()) {
        if (!it->is_string()) {
            fail(where + ".path", "expected a text");
        }
        t.path = it->get<std::string>();
    }
    t.property = property_of(member(j, "property", where), where + ".property");
    const json_tree& keys = member(j, "keys", where);
    if (!keys.is_array() || keys.empty()) {
        fail(where + ".keys", "expected a list of keys");
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string at = where + ".keys[" + std::to_string(i) + "]";
        track_key k = read_key(keys[i], t.property, at);
        const bool colour_text = t.property == track_property::color && keys[i][1].is_string();
        const std::size_t n = colour_text ? 4 : keys[i].size() - 1;
        if (!width_allowed(t.property, n) || (i > 0 && n != t.width)) {
            fail(at, "expected the same count of numbers in every key, as the property takes");
        }
        if (i > 0 && k.time < t.keys.back().time) {
            fail(at, "expected keys in order of time");
        }
        t.width = n;
        t.keys.push_back(k);
    }
    return t;
}

animation_event read_event(const json_tree& j, const std::string& where) {
    if (!j.is_object()) {
        fail(where, "expected an event {\"time\", \"component\", \"operation\"}");
    }
    animation_event e;
    e.time = number(member(j, "time", where), where + ".time");
    if (const auto it = j.find("path"); it != j.end() && it->is_string()) {
        e.path = it->get<std::string>();
    }
    const json_tree& c = member(j, "component", where);
    const json_tree& op = member(j, "operation", where);
    if (!c.is_string() || !op.is_string()) {
        fail(where, "expected texts for \"component\" and \"operation\"");
    }
    e.component = c.get<std::string>();
    e.operation = op.get<std::string>();
    if (const auto it = j.find("argument"); it != j.end()) {
        if (!it->is_number() && !it->is_string() && !it->is_boolean()) {
            fail(where + ".argument", "expected a number, a text or a flag");
        }
        e.argument = *it;
    }
    return e;
}

} // namespace

const animation_state* animation_clip::find(std::string_view name) const {
    if (name.empty()) {
        return states.empty() ? nullptr : &states.front();
    }
    for (const animation_state& s : states) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

animation_clip parse_animation(std::string_view text) {
    json_tree doc;
    try {
        doc = json_tree::parse(text);
    } catch (const json_tree::parse_error& e) {
        fail("the file", std::string("not JSON (") + e.what() + ")");
    }
    if (!doc.is_object()) {
        fail("the file", "expected an object with \"states\"");
    }
    const json_tree& states = member(doc, "states", "the file");
    if (!states.is_array()) {
        fail("states", "expected a list of states");
    }
    animation_clip clip;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const std::string where = "states[" + std::to_string(i) + "]";
        const json_tree& s = states[i];
        if (!s.is_object()) {
            fail(where, "expected a state {\"name\", \"tracks\"}");
        }
        animation_state state;
        const json_tree& name = member(s, "name", where);
        if (!name.is_string()) {
            fail(where + ".name", "expected a text");
        }
        state.name = name.get<std::string>();
        if (const auto it = s.find("loop"); it != s.end()) {
            if (!it->is_boolean()) {
                fail(where + ".loop", "expected a flag (true or false)");
            }
            state.loop = it->get<bool>();
        }
        if (const auto it = s.find("tracks"); it != s.end()) {
            if (!it->is_array()) {
                fail(where + ".tracks", "expected a list of tracks");
            }
            for (std::size_t t = 0; t < it->size(); ++t) {
                state.tracks.push_back(read_track((*it)[t], where + ".tracks[" + std::to_string(t) + "]"));
            }
        }
        if (const auto it = s.find("events"); it != s.end()) {
            if (!it->is_array()) {
                fail(where + ".events", "expected a list of events");
            }
            for (std::size_t e = 0; e < it->size(); ++e) {
                state.events.push_back(read_event((*it)[e], where + ".events[" + std::to_string(e) + "]"));
            }
        }
        // Without a duration the state lasts until its last key.
        float last = 0.0f;
        for (const animation_track& t : state.tracks) {
            last = std::max(last, t.keys.back().time);
        }
        for (const animation_event& e : state.events) {
            last = std::max(last, e.time);
        }
        state.duration = last;
        if (const auto it = s.find("duration"); it != s.end()) {
            state.duration = number(*it, where + ".duration");
            if (state.duration < 0.0f) {
                fail(where + ".duration", "expected a duration of 0 or more");
            }
        }
        clip.states.push_back(std::move(state));
    }
    return clip;
}

std::array<float, 4> sample(const animation_track& track, float time) {
    const std::vector<track_key>& keys = track.keys;
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const track_key& k) { return t < k.time; });
    const track_key& b = *next;
    const track_key& a = *(next - 1);
    if (track.property == track_property::active || b.time <= a.time) {
        return a.value;
    }
    const float f = (time - a.time) / (b.time - a.time);
    std::array<float, 4> v{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
    }
    return v;
}

} // namespace kr
