#include "platform/driver/test_driver.h"

#include "platform/driver/driver_commands.h"
#include "platform/driver/script_words.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"

#include <istream>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace kr {

namespace {

constexpr double frame_seconds = 1.0 / 60.0;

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

} // namespace

test_driver::test_driver(scene_runtime& runtime, std::istream& in, std::ostream& out, std::ostream& err,
                         std::string script)
    : runtime_(runtime), in_(in), out_(out), err_(err), script_(std::move(script)) {
    for (const driver_command& c : driver_commands()) {
        commands_.emplace(std::string(c.name),
                          [this, run = c.run](std::string_view args) { return run(*this, args); });
    }
}

void test_driver::add_command(std::string name, command run) {
    commands_.emplace(std::move(name),
                      [run = std::move(run)](std::string_view args) { return run(trim(args)); });
}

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
        throw std::runtime_error("no object at \"" + std::string(path) + "\"");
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

test_driver::answer test_driver::run_line(std::string_view line) {
    std::string_view rest = line;
    const std::string_view name = next_word(rest);
    const auto it = commands_.find(name);
    return it != commands_.end() ? it->second(rest)
                                 : answer{"unknown command \"" + std::string(name) + "\"", true};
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
        try {
            const answer a = run_line(rest);
            if (a.failed) {
                err_ << script_ << ":" << number << ": " << a.line << std::endl;
                return 1;
            }
            out_ << a.line << std::endl;
        } catch (const scene_error& e) {
            err_ << e.what() << std::endl;
            return 2;
        } catch (const std::exception& e) {
            std::string_view words = rest;
            err_ << script_ << ":" << number << ": " << next_word(words) << ": " << e.what() << std::endl;
            return 1;
        }
    }
    return 0;
}

} // namespace kr
