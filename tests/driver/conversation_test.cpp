// Another program holding a conversation with the driver over pipes: each command is answered with one
// line, flushed, before the next command is written.
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace kr {
namespace {

using testing::temp_folder;

// A child process with its standard input, output and error on pipes.
class conversation {
  public:
    explicit conversation(std::vector<std::string> args) {
        signal(SIGPIPE, SIG_IGN);
        int in[2] = {-1, -1};
        int out[2] = {-1, -1};
        int err[2] = {-1, -1};
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
            throw std::runtime_error("cannot make pipes");
        }
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
                close(fd);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        close(err[1]);
        to_ = in[1];
        from_ = out[0];
        errors_ = err[0];
    }
    conversation(const conversation&) = delete;
    conversation& operator=(const conversation&) = delete;
    ~conversation() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : {to_, from_, errors_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    // Writes one line and waits for one line of answer; a silent driver makes this fail, never hang.
    std::string ask(const std::string& line) {
        say(line);
        return answer();
    }
    void say(const std::string& line) {
        const std::string text = line + "\n";
        EXPECT_EQ(write(to_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    std::string answer() {
        std::string line;
        char c = 0;
        while (true) {
            pollfd p{from_, POLLIN, 0};
            if (poll(&p, 1, 20000) != 1) {
                ADD_FAILURE() << "no answer within 20 s; so far: " << line;
                return line;
            }
            if (read(from_, &c, 1) != 1) {
                return line + "<end>";
            }
            if (c == '\n') {
                return line;
            }
            line.push_back(c);
        }
    }
    // Closes standard input, reads what is left of both outputs, and returns the exit status.
    int finish(std::string& rest_out, std::string& rest_err) {
        close(to_);
        to_ = -1;
        rest_out = drain(from_);
        rest_err = drain(errors_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    static std::string drain(int fd) {
        std::string all;
        char buffer[4096];
        for (ssize_t n = 0; (n = read(fd, buffer, sizeof buffer)) > 0;) {
            all.append(buffer, static_cast<std::size_t>(n));
        }
        return all;
    }

    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
    int errors_ = -1;
};

TEST(driver_conversation, the_game_answers_each_command_before_the_next_is_written) {
    const temp_folder data;
    conversation game({KR_GAME, "--headless", "--script", "-", "--data-dir", data.path().string()});
    EXPECT_EQ(game.ask("scene"), R"("")");
    EXPECT_EQ(game.ask("frames 3"), "ok");
    EXPECT_EQ(game.ask("settings"), "{}");
    EXPECT_EQ(game.ask("dump"), R"({"name":"","active":true,"children":[]})");
    // A comment and a blank line are not answered; the command after them is.
    game.say("# catatan");
    game.say("");
    EXPECT_EQ(game.ask("wait 0.25"), "ok");
    game.say("lompat");
    std::string out;
    std::string err;
    EXPECT_EQ(game.finish(out, err), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "-:8: unknown command \"lompat\"\n");
}

TEST(driver_conversation, a_program_can_play_a_scene_step_by_step) {
    conversation probe({KR_DRIVER_PROBE, KR_DRIVER_SCENES, "-"});
    EXPECT_EQ(probe.ask("load uji"), "ok");
    EXPECT_EQ(probe.ask("text Canvas/label"), R"("Tunggu")");
    EXPECT_EQ(probe.ask("tap Canvas/tombol"), "ok");
    EXPECT_EQ(probe.ask("wait 0.9"), "ok");
    EXPECT_EQ(probe.ask("text Canvas/label"), R"("Tunggu")");
    EXPECT_EQ(probe.ask("wait 0.1"), "ok");
    EXPECT_EQ(probe.ask("text Canvas/label"), R"("Selesai!")");
    EXPECT_EQ(probe.ask("active #rahasia"), "false");
    std::string out;
    std::string err;
    EXPECT_EQ(probe.finish(out, err), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

TEST(driver_conversation, texts_keep_their_blanks_and_keys_type_letters) {
    conversation probe({KR_DRIVER_PROBE, KR_DRIVER_SCENES, "-"});
    EXPECT_EQ(probe.ask("load uji"), "ok");
    // After the path and one blank, the rest of the line is the text, blanks and all.
    EXPECT_EQ(probe.ask("type Canvas/nama    "), "ok");
    EXPECT_EQ(probe.ask("text Canvas/nama"), R"("   ")");
    EXPECT_EQ(probe.ask("type Canvas/nama  Budi  "), "ok");
    EXPECT_EQ(probe.ask("text Canvas/nama"), R"(" Budi  ")");
    EXPECT_EQ(probe.ask("expect Canvas/nama  Budi  "), "ok");
    EXPECT_EQ(probe.ask("type Canvas/nama"), "ok");
    EXPECT_EQ(probe.ask("text Canvas/nama"), R"("")");
    // A letter is typed text, which only the focused field takes; F11 belongs to the window.
    EXPECT_EQ(probe.ask("key x"), "ok");
    EXPECT_EQ(probe.ask("text Canvas/nama"), R"("")");
    EXPECT_EQ(probe.ask("tap Canvas/nama"), "ok");
    for (const char* letter : {"key B", "key u", "key f11", "key d", "key F11", "key i"}) {
        EXPECT_EQ(probe.ask(letter), "ok") << letter;
    }
    EXPECT_EQ(probe.ask("text Canvas/nama"), R"("Budi")");
    EXPECT_EQ(probe.ask("key backspace"), "ok");
    EXPECT_EQ(probe.ask("expect Canvas/nama Bud"), "ok");
    // Blanks the field does not hold make the comparison fail.
    probe.say("expect Canvas/nama Bud ");
    std::string out;
    std::string err;
    EXPECT_EQ(probe.finish(out, err), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "-:21: expected \"Bud \" at Canvas/nama, found \"Bud\"\n");
}

TEST(driver_conversation, an_unknown_key_names_the_keys_there_are) {
    for (const char* name : {"f12", "ab", "é"}) {
        SCOPED_TRACE(name);
        conversation one({KR_DRIVER_PROBE, KR_DRIVER_SCENES, "-"});
        one.say(std::string("key ") + name);
        std::string out;
        std::string err;
        EXPECT_EQ(one.finish(out, err), 1);
        EXPECT_EQ(err, std::string("-:1: key: unknown key \"") + name +
                           "\" (expected back, enter, backspace, left, right, up, down, f11, a digit or a "
                           "letter)\n");
    }
}

} // namespace
} // namespace kr
