#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kr {

class scene_runtime;
class object;

// Plays scenes from a script, one command a line, answering each with exactly one line on `out`
// (flushed before the next command is read), so another program can converse with it over a pipe.
class test_driver {
  public:
    // The answer of an extra command: an answer line, or a failure reason.
    struct answer {
        std::string line;
        bool failed = false;
    };
    using command = std::function<answer(std::string_view arguments)>;

    test_driver(scene_runtime& runtime, std::istream& in, std::ostream& out, std::ostream& err,
                std::string script);

    // Commands that services add (recognise), and hooks the app fills in.
    void add_command(std::string name, command run) { extra_[std::move(name)] = std::move(run); }
    std::function<bool(const std::string& file, std::string& error)> screenshot;
    std::function<nlohmann::ordered_json()> settings;
    // Runs after every frame (drawing, audio housekeeping).
    std::function<void()> after_frame;

    // Runs the script to its end: 0, or 1 for a failed command, 2 for a scene file error.
    int run();

    // Resolves "a/b", "#NAME/…" and "@TYPE/…" as the commands do; null when nothing matches.
    object* resolve(std::string_view path) const;

  private:
    answer execute(std::string_view name, std::string_view args);
    void frames(int count);
    object& need(std::string_view path) const;

    scene_runtime& runtime_;
    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    std::string script_;
    std::map<std::string, command, std::less<>> extra_;
};

} // namespace kr
