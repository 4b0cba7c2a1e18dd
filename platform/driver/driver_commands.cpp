#include "platform/driver/driver_commands.h"

#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/device/device.h"
#include "platform/driver/script_words.h"
#include "platform/driver/settle_network.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace kr {

namespace {

using answer = test_driver::answer;

constexpr double frame_seconds = 1.0 / 60.0;
const answer ok{"ok"};

[[noreturn]] void fail(const std::string& reason) {
    throw std::runtime_error(reason);
}

double parse_number(std::string_view s, const char* what) {
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) {
        fail(std::string("expected ") + what + ", got \"" + std::string(s) + "\"");
    }
    return v;
}

// A count of frames: a whole number from 0 up to what an int holds.
int frame_count(double frames, const char* what, std::string_view text) {
    if (frames < 0.0 || frames > static_cast<double>(std::numeric_limits<int>::max()) ||
        frames != std::floor(frames)) {
        fail(std::string("expected ") + what + ", got \"" + std::string(text) + "\"");
    }
    return static_cast<int>(frames);
}

// The keys a script can press by name that the scene listens to: the device's back key (Esc) and the ones
// the window maps.
key key_named(std::string_view name) {
    static constexpr std::pair<std::string_view, key> names[] = {
        {"back", key::back},   {"enter", key::enter}, {"backspace", key::backspace}, {"left", key::left},
        {"right", key::right}, {"up", key::up},       {"down", key::down},           {"0", key::digit_0},
        {"1", key::digit_1},   {"2", key::digit_2},   {"3", key::digit_3},           {"4", key::digit_4},
        {"5", key::digit_5},   {"6", key::digit_6},   {"7", key::digit_7},           {"8", key::digit_8},
        {"9", key::digit_9}};
    for (const auto& [n, k] : names) {
        if (n == name) {
            return k;
        }
    }
    fail("unknown key \"" + std::string(name) +
         "\" (expected back, enter, backspace, left, right, up, down, f11, a digit or a letter)");
}

bool is_letter(std::string_view name) {
    return name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'));
}

const label* label_of(const object& o) {
    if (const auto* l = o.get<label>()) {
        return l;
    }
    for (std::size_t i = 0; i < o.child_count(); ++i) {
        if (const auto* l = label_of(*o.child(i))) {
            return l;
        }
    }
    return nullptr;
}

// One answer line; texts from scenes or the store may hold any bytes, so bad UTF-8 is replaced, not fatal.
std::string line_of(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool is_control(const std::string& type) {
    static const char* controls[] = {"label",       "input_field", "button", "slider",    "image",
                                     "scroll_view", "sprite",      "mesh",   "touch_area"};
    for (const char* c : controls) {
        if (type == c) {
            return true;
        }
    }
    return false;
}

nlohmann::ordered_json dump_object(const object& o) {
    nlohmann::ordered_json j;
    j["name"] = o.name();
    j["active"] = o.active_self();
    const vec3 p = o.world_position();
    const vec3 s = o.world_scale();
    j["position"] = {p.x, p.y, p.z};
    j["scale"] = {s.x, s.y, s.z};
    nlohmann::ordered_json controls = nlohmann::ordered_json::object();
    for (const auto& c : o.components()) {
        if (c->type() == nullptr || !is_control(c->type_name())) {
            continue;
        }
        nlohmann::ordered_json state = nlohmann::ordered_json::object();
        for (const field_desc& f : c->type()->fields) {
            if (!f.reference) {
                state[f.name] = f.get(*c);
            }
        }
        controls[c->type_name()] = std::move(state);
    }
    if (!controls.empty()) {
        j["controls"] = std::move(controls);
    }
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < o.child_count(); ++i) {
        children.push_back(dump_object(*o.child(i)));
    }
    j["children"] = std::move(children);
    return j;
}

// The point `tap` touches: the centre of the object's screen rectangle, or where its position shows.
vec2 centre(test_driver& d, object& o) {
    if (const auto r = d.runtime().screen_rect(o)) {
        return vec2{r->x + r->width * 0.5f, r->y + r->height * 0.5f};
    }
    return d.runtime().world_to_screen(d.runtime().main_camera(), o.world_position());
}

component& component_named(test_driver& d, object& o, std::string_view type) {
    const component_type* t = d.runtime().types().find(type);
    if (t == nullptr) {
        fail("unknown component type \"" + std::string(type) + "\"");
    }
    for (const auto& c : o.components()) {
        if (c->type() == t) {
            return *c;
        }
    }
    fail("\"" + o.path() + "\" has no " + std::string(type));
}

// The text a `text` or `expect` reads: an input field's, else the object's label or the first below it.
std::string text_at(object& o) {
    if (const auto* field = o.get<input_field>()) {
        return field->text;
    }
    if (const label* l = label_of(o)) {
        return l->text;
    }
    fail("\"" + o.path() + "\" has no label, input field or button label");
}

// Pointer down at the object's centre, and one frame; returns the point.
vec2 pointer_down_at(test_driver& d, std::string_view args) {
    const vec2 at = centre(d, d.need(trim(args)));
    d.runtime().queue_pointer({pointer_action::move, at.x, at.y});
    d.runtime().queue_pointer({pointer_action::down, at.x, at.y});
    d.frames(1);
    return at;
}

answer load(test_driver& d, std::string_view args) {
    d.runtime().load_scene_now(std::string(trim(args)));
    d.frames(1);
    return ok;
}

answer frames(test_driver& d, std::string_view args) {
    const std::string_view text = trim(args);
    d.frames(frame_count(parse_number(text, "a number of frames"), "a whole number of frames", text));
    return ok;
}

answer wait(test_driver& d, std::string_view args) {
    const std::string_view text = trim(args);
    const double seconds = parse_number(text, "seconds");
    d.frames(frame_count(std::round(seconds / frame_seconds), "a number of seconds from 0", text));
    return ok;
}

answer tap(test_driver& d, std::string_view args) {
    const vec2 at = pointer_down_at(d, args);
    d.runtime().queue_pointer({pointer_action::up, at.x, at.y});
    d.frames(1);
    return ok;
}

answer press(test_driver& d, std::string_view args) {
    pointer_down_at(d, args);
    return ok;
}

answer release(test_driver& d, std::string_view) {
    const vec2 at = d.runtime().pointer_position();
    d.runtime().queue_pointer({pointer_action::up, at.x, at.y});
    d.frames(1);
    return ok;
}

answer pointer_to(test_driver& d, std::string_view args) {
    const vec2 at = centre(d, d.need(trim(args)));
    d.runtime().queue_pointer({pointer_action::move, at.x, at.y});
    d.frames(1);
    return ok;
}

// Where the object is on screen: the point `tap` touches, and its rectangle when it has one, so that
// another program can point at the same place in a window of the same size.
answer where(test_driver& d, std::string_view args) {
    object& o = d.need(trim(args));
    const vec2 at = centre(d, o);
    nlohmann::ordered_json j;
    j["centre"] = {at.x, at.y};
    if (const auto r = d.runtime().screen_rect(o)) {
        j["rect"] = {r->x, r->y, r->width, r->height};
    } else {
        j["rect"] = nullptr;
    }
    return {line_of(j)};
}

answer pointer(test_driver& d, std::string_view args) {
    const std::string_view xs = next_word(args);
    const std::string_view ys = next_word(args);
    d.runtime().queue_pointer({pointer_action::move, static_cast<float>(parse_number(xs, "a pixel x")),
                               static_cast<float>(parse_number(ys, "a pixel y"))});
    d.frames(1);
    return ok;
}

// Presses a key as the window passes it on: a letter arrives as typed text (which only a focused input
// field takes), F11 stays with the window (it switches the full screen, so a headless run has nothing to
// switch), and the other keys reach the scene.
answer key_press(test_driver& d, std::string_view args) {
    const std::string_view name = trim(args);
    if (is_letter(name)) {
        d.runtime().queue_text(name);
    } else if (name != "f11" && name != "F11") {
        d.runtime().queue_key(key_named(name));
    }
    d.frames(1);
    return ok;
}

answer type(test_driver& d, std::string_view args) {
    object& o = d.need(next_word(args));
    auto* field = o.get<input_field>();
    if (field == nullptr) {
        fail("\"" + o.path() + "\" has no input field");
    }
    field->set_text(std::string(rest_text(args)));
    return ok;
}

answer call(test_driver& d, std::string_view args) {
    object& o = d.need(next_word(args));
    component& c = component_named(d, o, next_word(args));
    const op_desc& op = d.runtime().types().op_of(*c.type(), next_word(args));
    const std::string_view raw = trim(args);
    op_argument arg;
    if (!raw.empty()) {
        try {
            arg.value = json_tree::parse(raw);
        } catch (const json_tree::parse_error&) {
            fail("the argument is not JSON: " + std::string(raw));
        }
    }
    if (op.arg == arg_kind::object_ref || op.arg == arg_kind::component_ref) {
        if (!arg.value.is_string()) {
            fail(op.name + " takes a path (a JSON string) as its argument");
        }
        arg.ref = &d.need(arg.value.get<std::string>());
        if (op.arg == arg_kind::component_ref) {
            component_named(d, *arg.ref, op.arg_type);
        }
    } else if (op.arg != arg_kind::none && raw.empty()) {
        fail(op.name + " needs an argument");
    } else if (op.arg == arg_kind::none && !raw.empty()) {
        fail(op.name + " takes no argument");
    } else if (!fits_argument(op.arg, arg.value)) {
        fail("the argument of " + op.name + " has the wrong type: " + std::string(raw));
    }
    op.call(c, arg);
    return ok;
}

answer get(test_driver& d, std::string_view args) {
    object& o = d.need(next_word(args));
    component& c = component_named(d, o, next_word(args));
    const field_desc& f = d.runtime().types().field_of(*c.type(), next_word(args));
    return {line_of(f.get(c))};
}

answer text(test_driver& d, std::string_view args) {
    return {line_of(json_tree(text_at(d.need(trim(args)))))};
}

answer expect(test_driver& d, std::string_view args) {
    const std::string_view path = next_word(args);
    const std::string found = text_at(d.need(path));
    const std::string_view want = rest_text(args);
    if (found != want) {
        return {"expected " + line_of(json_tree(std::string(want))) + " at " + std::string(path) +
                    ", found " + line_of(json_tree(found)),
                true};
    }
    return ok;
}

// #NAME and @TYPE find only what is active, so finding nothing there means false; a plain path that names
// nothing is a mistake in the script.
answer active(test_driver& d, std::string_view args) {
    const std::string_view path = trim(args);
    object* o = path.starts_with('#') || path.starts_with('@') ? d.resolve(path) : &d.need(path);
    return {o != nullptr && o->active_in_hierarchy() ? "true" : "false"};
}

// Shows a hidden object as a scene would (a panel or a page), for a screenshot of that state.
answer show(test_driver& d, std::string_view args) {
    d.need(trim(args)).set_active(true);
    return ok;
}

answer dump(test_driver& d, std::string_view args) {
    const std::string_view path = trim(args);
    if (!path.empty()) {
        return {line_of(dump_object(d.need(path)))};
    }
    nlohmann::ordered_json scene;
    scene["name"] = d.runtime().scene_name();
    scene["active"] = true;
    scene["children"] = nlohmann::ordered_json::array();
    for (const auto* list : {&d.runtime().roots(), &d.runtime().persistent_roots()}) {
        for (const auto& r : *list) {
            scene["children"].push_back(dump_object(*r));
        }
    }
    return {line_of(scene)};
}

answer scene(test_driver& d, std::string_view) {
    return {line_of(json_tree(d.runtime().scene_name()))};
}

answer settings(test_driver& d, std::string_view) {
    return {d.settings ? line_of(d.settings()) : "{}"};
}

// The address the device was asked to open last ("" when none): a headless run only records them.
answer opened(test_driver& d, std::string_view) {
    const device* dev = d.runtime().services().platform_device;
    return {line_of(json_tree(dev != nullptr && !dev->opened().empty() ? dev->opened().back() : ""))};
}

answer screenshot(test_driver& d, std::string_view args) {
    std::string error = "screenshots need the renderer";
    if (!d.screenshot || !d.screenshot(std::string(trim(args)), error)) {
        return {error, true};
    }
    return ok;
}

answer settle(test_driver& d, std::string_view) {
    settle_network(d.runtime(), [&d] { d.frames(1); });
    return ok;
}

answer await_stream(test_driver& d, std::string_view) {
    if (!await_network(d.runtime(), [&d] { d.frames(1); })) {
        return {"nothing came from the network within 15 s", true};
    }
    return ok;
}

constexpr driver_command commands[] = {
    {"load", load},
    {"frames", frames},
    {"wait", wait},
    {"tap", tap},
    {"press", press},
    {"release", release},
    {"pointer-to", pointer_to},
    {"pointer", pointer},
    {"where", where},
    {"key", key_press},
    {"type", type},
    {"call", call},
    {"get", get},
    {"text", text},
    {"active", active},
    {"show", show},
    {"dump", dump},
    {"scene", scene},
    {"settings", settings},
    {"opened", opened},
    {"screenshot", screenshot},
    {"expect", expect},
    {"settle", settle},
    {"await", await_stream},
};

} // namespace

std::span<const driver_command> driver_commands() {
    return commands;
}

} // namespace kr
