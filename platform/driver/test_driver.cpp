#include "platform/driver/test_driver.h"

#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace kr {

namespace {

constexpr double frame_seconds = 1.0 / 60.0;

struct failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits off the first blank-separated word and the one blank after it; the rest keeps its blanks.
std::string_view next_word(std::string_view& rest) {
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) {
        rest.remove_prefix(1);
    }
    const std::size_t end = rest.find_first_of(" \t");
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return word;
}

// The rest of the line after one separating blank, kept exactly (texts may start or end with blanks).
std::string_view rest_text(std::string_view rest) {
    if (!rest.empty() && rest.back() == '\r') {
        rest.remove_suffix(1);
    }
    return rest;
}

double parse_number(std::string_view s, const char* what) {
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) {
        throw failure(std::string("expected ") + what + ", got \"" + std::string(s) + "\"");
    }
    return v;
}

// A count of frames: a whole number from 0 up to what an int holds.
int frame_count(double frames, const char* what, std::string_view text) {
    if (frames < 0.0 || frames > static_cast<double>(std::numeric_limits<int>::max()) ||
        frames != std::floor(frames)) {
        throw failure(std::string("expected ") + what + ", got \"" + std::string(text) + "\"");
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
    throw failure("unknown key \"" + std::string(name) +
                  "\" (expected back, enter, backspace, left, right, up, down, f11, a digit or a letter)");
}

bool is_letter(std::string_view name) {
    return name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'));
}

// Presses a key as the window passes it on: a letter arrives as typed text (which only a focused input
// field takes), F11 stays with the window (it switches the full screen, so a headless run has nothing to
// switch), and the other keys reach the scene.
void press_key(scene_runtime& runtime, std::string_view name) {
    if (is_letter(name)) {
        runtime.queue_text(name);
    } else if (name != "f11" && name != "F11") {
        runtime.queue_key(key_named(name));
    }
}

object* walk(object* from, std::string_view rest) {
    while (from != nullptr && !rest.empty()) {
        const std::size_t slash = rest.find('/');
        from = from->find_child(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return from;
}

template <class F> object* first_match(object& o, F&& match) {
    if (!o.active_in_hierarchy()) {
        return nullptr;
    }
    if (match(o)) {
        return &o;
    }
    for (std::size_t i = 0; i < o.child_count(); ++i) {
        if (object* hit = first_match(*o.child(i), match)) {
            return hit;
        }
    }
    return nullptr;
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

} // namespace

test_driver::test_driver(scene_runtime& runtime, std::istream& in, std::ostream& out, std::ostream& err,
                         std::string script)
    : runtime_(runtime), in_(in), out_(out), err_(err), script_(std::move(script)) {}

object* test_driver::resolve(std::string_view path) const {
    if (path.empty()) {
        return nullptr;
    }
    if (path.front() == '#' || path.front() == '@') {
        const std::size_t slash = path.find('/');
        const std::string_view head = path.substr(1, slash == std::string_view::npos ? path.npos : slash - 1);
        const std::string_view rest =
            slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        object* start = nullptr;
        if (path.front() == '#') {
            start = runtime_.find(head);
        } else {
            const component_type* type = runtime_.types().find(head);
            if (type == nullptr) {
                return nullptr;
            }
            auto carries = [type](const object& o) {
                for (const auto& c : o.components()) {
                    if (c->type() == type) {
                        return true;
                    }
                }
                return false;
            };
            for (const auto* list : {&runtime_.roots(), &runtime_.persistent_roots()}) {
                for (const auto& r : *list) {
                    if (start == nullptr) {
                        start = first_match(*r, carries);
                    }
                }
            }
        }
        return walk(start, rest);
    }
    return runtime_.find_path(path);
}

object& test_driver::need(std::string_view path) const {
    object* o = resolve(path);
    if (o == nullptr) {
        throw failure("no object at \"" + std::string(path) + "\"");
    }
    return *o;
}

void test_driver::frames(int count) {
    for (int i = 0; i < count; ++i) {
        runtime_.step_frame(frame_seconds);
        if (after_frame) {
            after_frame();
        }
    }
}

int test_driver::run() {
    std::string line;
    int number = 0;
    while (std::getline(in_, line)) {
        ++number;
        std::string_view rest = line;
        if (!rest.empty() && rest.back() == '\r') {
            rest.remove_suffix(1);
        }
        if (trim(rest).empty() || trim(rest).front() == '#') {
            continue;
        }
        const std::string_view name = next_word(rest);
        try {
            const answer a = execute(name, rest);
            if (a.failed) {
                err_ << script_ << ":" << number << ": " << a.line << std::endl;
                return 1;
            }
            out_ << a.line << std::endl;
        } catch (const scene_error& e) {
            err_ << e.what() << std::endl;
            return 2;
        } catch (const std::exception& e) {
            err_ << script_ << ":" << number << ": " << name << ": " << e.what() << std::endl;
            return 1;
        }
    }
    return 0;
}

test_driver::answer test_driver::execute(std::string_view name, std::string_view args) {
    const answer ok{"ok"};
    auto centre = [this](object& o) {
        if (const auto r = runtime_.screen_rect(o)) {
            return vec2{r->x + r->width * 0.5f, r->y + r->height * 0.5f};
        }
        return runtime_.world_to_screen(runtime_.main_camera(), o.world_position());
    };
    auto component_named = [this](object& o, std::string_view type) -> component& {
        const component_type* t = runtime_.types().find(type);
        if (t == nullptr) {
            throw failure("unknown component type \"" + std::string(type) + "\"");
        }
        for (const auto& c : o.components()) {
            if (c->type() == t) {
                return *c;
            }
        }
        throw failure("\"" + o.path() + "\" has no " + std::string(type));
    };

    if (name == "load") {
        runtime_.load_scene_now(std::string(trim(args)));
        frames(1);
        return ok;
    }
    if (name == "frames") {
        const std::string_view text = trim(args);
        frames(frame_count(parse_number(text, "a number of frames"), "a whole number of frames", text));
        return ok;
    }
    if (name == "wait") {
        const std::string_view text = trim(args);
        const double seconds = parse_number(text, "seconds");
        frames(frame_count(std::round(seconds / frame_seconds), "a number of seconds from 0", text));
        return ok;
    }
    if (name == "tap" || name == "press") {
        const vec2 at = centre(need(trim(args)));
        runtime_.queue_pointer({pointer_action::move, at.x, at.y});
        runtime_.queue_pointer({pointer_action::down, at.x, at.y});
        frames(1);
        if (name == "tap") {
            runtime_.queue_pointer({pointer_action::up, at.x, at.y});
            frames(1);
        }
        return ok;
    }
    if (name == "release") {
        const vec2 at = runtime_.pointer_position();
        runtime_.queue_pointer({pointer_action::up, at.x, at.y});
        frames(1);
        return ok;
    }
    if (name == "pointer-to") {
        const vec2 at = centre(need(trim(args)));
        runtime_.queue_pointer({pointer_action::move, at.x, at.y});
        frames(1);
        return ok;
    }
    if (name == "where") {
        // Where the object is on screen: the point `tap` touches, and its rectangle when it has one, so
        // that another program can point at the same place in a window of the same size.
        object& o = need(trim(args));
        const vec2 at = centre(o);
        nlohmann::ordered_json j;
        j["centre"] = {at.x, at.y};
        if (const auto r = runtime_.screen_rect(o)) {
            j["rect"] = {r->x, r->y, r->width, r->height};
        } else {
            j["rect"] = nullptr;
        }
        return {line_of(j)};
    }
    if (name == "pointer") {
        const std::string_view xs = next_word(args);
        const std::string_view ys = next_word(args);
        runtime_.queue_pointer({pointer_action::move, static_cast<float>(parse_number(xs, "a pixel x")),
                                static_cast<float>(parse_number(ys, "a pixel y"))});
        frames(1);
        return ok;
    }
    if (name == "key") {
        press_key(runtime_, trim(args));
        frames(1);
        return ok;
    }
    if (name == "type") {
        object& o = need(next_word(args));
        auto* field = o.get<input_field>();
        if (field == nullptr) {
            throw failure("\"" + o.path() + "\" has no input field");
        }
        field->set_text(std::string(rest_text(args)));
        return ok;
    }
    if (name == "call") {
        object& o = need(next_word(args));
        component& c = component_named(o, next_word(args));
        const op_desc& op = runtime_.types().op_of(*c.type(), next_word(args));
        const std::string_view raw = trim(args);
        op_argument arg;
        if (!raw.empty()) {
            try {
                arg.value = json::parse(raw);
            } catch (const json::parse_error&) {
                throw failure("the argument is not JSON: " + std::string(raw));
            }
        }
        if (op.arg == arg_kind::object_ref || op.arg == arg_kind::component_ref) {
            if (!arg.value.is_string()) {
                throw failure(op.name + " takes a path (a JSON string) as its argument");
            }
            arg.ref = &need(arg.value.get<std::string>());
            if (op.arg == arg_kind::component_ref) {
                component_named(*arg.ref, op.arg_type);
            }
        } else if (op.arg != arg_kind::none && raw.empty()) {
            throw failure(op.name + " needs an argument");
        } else if (op.arg == arg_kind::none && !raw.empty()) {
            throw failure(op.name + " takes no argument");
        } else if (!fits_argument(op.arg, arg.value)) {
            throw failure("the argument of " + op.name + " has the wrong type: " + std::string(raw));
        }
        op.call(c, arg);
        return ok;
    }
    if (name == "get") {
        object& o = need(next_word(args));
        component& c = component_named(o, next_word(args));
        const field_desc& f = runtime_.types().field_of(*c.type(), next_word(args));
        return {line_of(f.get(c))};
    }
    if (name == "text" || name == "expect") {
        const std::string_view path = name == "text" ? trim(args) : next_word(args);
        object& o = need(path);
        std::string text;
        if (const auto* field = o.get<input_field>()) {
            text = field->text;
        } else if (const label* l = label_of(o)) {
            text = l->text;
        } else {
            throw failure("\"" + o.path() + "\" has no label, input field or button label");
        }
        if (name == "text") {
            return {line_of(json(text))};
        }
        const std::string_view want = rest_text(args);
        if (text != want) {
            return {"expected " + line_of(json(std::string(want))) + " at " + std::string(path) + ", found " +
                        line_of(json(text)),
                    true};
        }
        return ok;
    }
    if (name == "show") {
        // Shows a hidden object as a scene would (a panel or a page), for a screenshot of that state.
        need(trim(args)).set_active(true);
        return ok;
    }
    if (name == "active") {
        // #NAME and @TYPE find only what is active, so finding nothing there means false; a plain path
        // that names nothing is a mistake in the script.
        const std::string_view path = trim(args);
        object* o = path.starts_with('#') || path.starts_with('@') ? resolve(path) : &need(path);
        return {o != nullptr && o->active_in_hierarchy() ? "true" : "false"};
    }
    if (name == "dump") {
        const std::string_view path = trim(args);
        if (!path.empty()) {
            return {line_of(dump_object(need(path)))};
        }
        nlohmann::ordered_json scene;
        scene["name"] = runtime_.scene_name();
        scene["active"] = true;
        scene["children"] = nlohmann::ordered_json::array();
        for (const auto* list : {&runtime_.roots(), &runtime_.persistent_roots()}) {
            for (const auto& r : *list) {
                scene["children"].push_back(dump_object(*r));
            }
        }
        return {line_of(scene)};
    }
    if (name == "scene") {
        return {line_of(json(runtime_.scene_name()))};
    }
    if (name == "settings") {
        return {settings ? line_of(settings()) : "{}"};
    }
    if (name == "screenshot") {
        std::string error = "screenshots need the renderer";
        if (!screenshot || !screenshot(std::string(trim(args)), error)) {
            return {error, true};
        }
        return ok;
    }
    if (auto it = extra_.find(name); it != extra_.end()) {
        return it->second(trim(args));
    }
    return {"unknown command \"" + std::string(name) + "\"", true};
}

} // namespace kr
