#include "platform/controls/animation_player.h"

#include "platform/controls/graphic.h"
#include "platform/controls/label.h"
#include "platform/device/log.h"
#include "platform/device/resources.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace kr {

namespace {

// A state time on the state's own clock: laps of a looping state, held at the end otherwise.
double local_time(const animation_state& s, double t) {
    if (s.duration <= 0.0f) {
        return 0.0;
    }
    if (s.loop) {
        return std::fmod(std::max(0.0, t), static_cast<double>(s.duration));
    }
    return std::clamp(t, 0.0, static_cast<double>(s.duration));
}

template <class F> void each_graphic(object& o, F&& paint) {
    for (const auto& c : o.components()) {
        if (auto* i = dynamic_cast<image*>(c.get())) {
            paint(i->tint);
        } else if (auto* s = dynamic_cast<sprite*>(c.get())) {
            paint(s->tint);
        } else if (auto* l = dynamic_cast<label*>(c.get())) {
            paint(l->tint);
        } else if (auto* f = dynamic_cast<input_field*>(c.get())) {
            paint(f->tint);
        } else if (auto* m = dynamic_cast<mesh*>(c.get())) {
            paint(m->material_color);
        }
    }
}

template <class F> void each_graphic_below(object& o, F&& paint) {
    each_graphic(o, paint);
    for (std::size_t i = 0; i < o.child_count(); ++i) {
        each_graphic_below(*o.child(i), paint);
    }
}

} // namespace

const animation_clip* animation_player::clip() {
    if (loaded_ == animation && (clip_ || load_failed_)) {
        return clip_.get();
    }
    loaded_ = animation;
    clip_.reset();
    load_failed_ = true;
    if (animation.empty()) {
        return nullptr;
    }
    const resources* assets = runtime().services().assets;
    if (assets == nullptr) {
        return nullptr;
    }
    const std::filesystem::path file = assets->file("animations/" + animation + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log_line("animation", "missing animation " + log_excerpt(file.string()));
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        clip_ = std::make_shared<const animation_clip>(parse_animation(text.str()));
        load_failed_ = false;
    } catch (const animation_error& e) {
        log_line("animation", file.string() + ": " + e.what());
    }
    return clip_.get();
}

const animation_state* animation_player::state_of(std::size_t layer) {
    const animation_clip* c = clip();
    if (c == nullptr) {
        return nullptr;
    }
    const std::string& name = layer == 0 ? state : layers_[layer].state;
    const animation_state* s = c->find(name);
    if (s == nullptr && reported_.insert("state " + name).second) {
        log_line("animation", log_excerpt(animation) + " has no state " + log_excerpt(name));
    }
    return s;
}

object* animation_player::target(const std::string& path) {
    object* o = &owner();
    std::string_view rest = path;
    while (o != nullptr && !rest.empty()) {
        const std::size_t slash = rest.find('/');
        o = o->find_child(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    if (o == nullptr && reported_.insert("path " + path).second) {
        log_line("animation",
                 log_excerpt(animation) + ": \"" + owner().path() + "\" has no " + log_excerpt(path));
    }
    return o;
}

void animation_player::apply(const animation_state& s, double time) {
    const auto t = static_cast<float>(local_time(s, time));
    for (const animation_track& track : s.tracks) {
        object* o = target(track.path);
        if (o == nullptr) {
            continue;
        }
        const std::array<float, 4> v = sample(track, t);
        switch (track.property) {
        case track_property::position:
            if (rect_transform* r = o->rect()) {
                r->anchored_position = {v[0], v[1]};
            } else {
                o->set_local_position({v[0], v[1], track.width == 3 ? v[2] : o->local_position().z});
            }
            break;
        case track_property::scale:
            o->set_local_scale(track.width == 3 ? vec3{v[0], v[1], v[2]} : vec3{v[0], v[0], v[0]});
            break;
        case track_property::color:
            each_graphic(*o, [&](color& c) { c = {v[0], v[1], v[2], track.width == 4 ? v[3] : c.a}; });
            break;
        case track_property::alpha:
            each_graphic_below(*o, [&](color& c) { c.a = std::clamp(v[0], 0.0f, 1.0f); });
            break;
        case track_property::active:
            o->set_active(v[0] >= 0.5f);
            break;
        }
    }
}

void animation_player::call(const animation_event& e) {
    object* o = target(e.path);
    const component_type* type = runtime().types().find(e.component);
    const op_desc* op = type == nullptr ? nullptr : type->op(e.operation);
    component* c = nullptr;
    for (std::size_t i = 0; o != nullptr && op != nullptr && i < o->components().size(); ++i) {
        if (o->components()[i]->type() == type) {
            c = o->components()[i].get();
            break;
        }
    }
    if (c == nullptr) {
        if (reported_.insert("event " + e.component + "." + e.operation).second) {
            log_line("animation", log_excerpt(animation) + ": nothing to call for " +
                                      log_excerpt(e.component + "." + e.operation));
        }
        return;
    }
    op->call(*c, op_argument{e.argument, nullptr});
}

void animation_player::call_events(const animation_state& s, std::size_t layer) {
    const double from = layers_[layer].events_done;
    const double to =
        s.loop ? layers_[layer].time : std::min(layers_[layer].time, static_cast<double>(s.duration));
    layers_[layer].events_done = to;
    const double lap = s.loop ? static_cast<double>(s.duration) : 0.0;
    // Each event once in every lap that passes it; a frame covers at most a few laps of a short state.
    const double first = lap > 0.0 ? std::floor(std::max(0.0, from) / lap) : 0.0;
    for (int n = 0; n < 8 && (n == 0 || lap > 0.0); ++n) {
        const double base = (first + n) * lap;
        if (base > to) {
            break;
        }
        for (const animation_event& e : s.events) {
            const double at = base + e.time;
            if (at > from && at <= to) {
                call(e);
            }
        }
    }
}

void animation_player::update() {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const animation_state* s = state_of(i);
        if (s == nullptr) {
            continue;
        }
        const double before = local_time(*s, layers_[i].time);
        layers_[i].time += runtime().delta_time() * speed;
        const double moved = layers_[i].time;
        call_events(*s, i);
        // An event may have started the layer again, which already wrote its pose.
        if (layers_[i].time == moved && local_time(*s, moved) != before) {
            apply(*s, moved);
        }
    }
}

void animation_player::play_again() {
    play("", 0, 0.0f);
}

void animation_player::play(const std::string& state_name, std::int32_t layer, float normalized_time) {
    const auto index = static_cast<std::size_t>(std::max<std::int32_t>(0, layer));
    if (layers_.size() <= index) {
        layers_.resize(index + 1);
    }
    if (!state_name.empty()) {
        (index == 0 ? state : layers_[index].state) = state_name;
    }
    const animation_state* s = state_of(index);
    const double duration = s == nullptr ? 0.0 : static_cast<double>(s->duration);
    layers_[index].time = static_cast<double>(normalized_time) * duration;
    // Events at the start time itself are still to come.
    layers_[index].events_done = layers_[index].time - 1e-9;
    if (s != nullptr) {
        apply(*s, layers_[index].time);
    }
}

} // namespace kr
