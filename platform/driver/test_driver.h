#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>

namespace kr {

class scene_runtime;
class object;

// Plays scenes from a script, one command a line, answering each with exactly one line on `out`
// (flushed before the next command is read), so another program can converse with it over a pipe.
// The commands are one table of handlers by name: the built-in ones (driver_commands.h) and those that
// services add.
class test_driver {
  public:
    // The answer of a command: an answer line, or a failure reason.
    struct answer {
        std::string line;
        bool failed = false;
    };
    using command = std::function<answer(std::string_view arguments)>;

    test_driver(scene_runtime& runtime, std::istream& in, std::ostream& out, std::ostream& err,
                std::string script);

    // A command that a service adds (recognise); it gets the rest of its line without its outer blanks.
    void add_command(std::string name, command run);
    // Hooks the app fills in.
    std::function<bool(const std::string& file, std::string& error)> screenshot;
    std::function<nlohmann::ordered_json()> settings;
    // Runs after every frame (drawing, audio housekeeping).
    std::function<void()> after_frame;

    // Runs the script to its end: 0, or 1 for a failed command, 2 for a scene file error.
    int run();
    // Runs one command line (no comment, no blank line) and gives its answer; a scene file error throws
    // scene_error, as does a failing service. For a driver that is handed commands one at a time.
    answer run_line(std::string_view line);

    // Resolves "a/b", "#NAME/…" and "@TYPE/…" as the commands do; null when nothing matches.
    object* resolve(std::string_view path) const;
    // The object at `path`; a failure naming the path when there is none.
    object& need(std::string_view path) const;
    // Runs `count` frames of 1/60 s, each followed by after_frame.
    void frames(int count);
    scene_runtime& runtime() const { return runtime_; }

  private:
    scene_runtime& runtime_;
    std::istream& in_;
    std::ostream& out_;
    std::ostream& err_;
    std::string script_;
    std::map<std::string, command, std::less<>> commands_;
};

} // namespace kr
