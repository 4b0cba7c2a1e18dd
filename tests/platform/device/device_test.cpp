#include "platform/device/device.h"

#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace kr {
namespace {

using ::testing::HasSubstr;

TEST(device, web_addresses_are_http_or_https_without_blanks) {
    for (const char* address : {"http://a", "https://kenal-rupiah.example/bantuan?x=1&y=2#akhir",
                                "HTTPS://EXAMPLE.ORG", "Http://example.org/a;b$(touch%20x)`y`|z"}) {
        EXPECT_TRUE(is_web_address(address)) << address;
    }
    for (const char* address :
         {"", "http://", "https://", "ftp://example.org", "file:///etc/passwd", "javascript:alert(1)",
          "mailto:guru@example.org", "example.org", " https://example.org", "https://example.org/a b",
          "https://example.org/\n--help", "https://example.org/\x7f", "-https://example.org",
          "http:/example.org", "httpx://example.org"}) {
        EXPECT_FALSE(is_web_address(address)) << address;
    }
}

TEST(device, scripted_reachability_takes_effect_at_once) {
    device perangkat(network_source::forced_off);
    EXPECT_FALSE(perangkat.network_reachable());
    perangkat.set_network_source(network_source::forced_on);
    EXPECT_TRUE(perangkat.network_reachable());
    perangkat.set_network_source(network_source::forced_off);
    EXPECT_FALSE(perangkat.network_reachable());
    perangkat.set_network_source(network_source::system);
    EXPECT_EQ(perangkat.network_reachable(), interfaces_reachable());
}

// In a network namespace of its own a process sees only a loopback interface, which reaches nothing,
// whether it is up or down.
TEST(device, loopback_alone_is_no_network) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (unshare(CLONE_NEWNET) != 0) {
            _exit(77);
        }
        const bool down = interfaces_reachable();
        const int sock = socket(AF_INET, SOCK_DGRAM, 0);
        ifreq request{};
        std::strcpy(request.ifr_name, "lo");
        request.ifr_flags = IFF_UP | IFF_RUNNING;
        const bool raised = ioctl(sock, SIOCSIFFLAGS, &request) == 0;
        _exit(!raised ? 3 : down ? 1 : interfaces_reachable() ? 2 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "no permission to make a network namespace";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A stand-in for xdg-open first on PATH, which records its arguments and where its input and output go.
class fake_opener : public ::testing::Test {
  protected:
    void SetUp() override {
        record_ = folder_.path() / "record";
        const std::filesystem::path script = folder_.path() / "xdg-open";
        // Each run appends its block with one printf, so that blocks of two runs never interleave.
        std::ofstream(script)
            << "#!/bin/sh\n"
               "in=$(readlink /proc/$$/fd/0); out=$(readlink /proc/$$/fd/1)\n"
               "block=$(echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; echo \"$in\"; "
               "echo \"$out\")\n"
               "printf '%s\\n' \"$block\" >> '"
            << record_.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        saved_path_ = path != nullptr ? path : "";
        setenv("PATH", (folder_.path().string() + ":" + saved_path_).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", saved_path_.c_str(), 1); }

    // The record once it ends with `last` (at most five seconds on).
    std::string record_ending_with(const std::string& last) const {
        std::string text;
        for (int i = 0; i < 500 && !text.ends_with(last); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream in(record_);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return text;
    }

    // The record before a last opening, started after everything the test did, has written its block: an
    // opener started by mistake was started before it, and shows in the record, or after the last block, so
    // that the record never ends with it.
    std::string record_before_a_last_opening() const {
        const std::string address = "https://example.org/akhir";
        device last;
        EXPECT_EQ(last.open_url(address), open_result::started);
        const std::string block = "1\n[" + address + "]\n/dev/null\n/dev/null\n";
        const std::string text = record_ending_with(block);
        EXPECT_TRUE(text.ends_with(block)) << text;
        return text.ends_with(block) ? text.substr(0, text.size() - block.size()) : text;
    }

    testing::temp_folder folder_;
    std::filesystem::path record_;
    std::string saved_path_;
};

TEST_F(fake_opener, only_web_addresses_are_opened_each_as_one_argument_without_a_shell) {
    device perangkat;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(perangkat.open_url("file:///etc/passwd"), open_result::refused);
    EXPECT_EQ(perangkat.open_url("https://example.org/\n--help"), open_result::refused);
    EXPECT_EQ(perangkat.open_url("javascript:alert(1)"), open_result::refused);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("device: refused to open \"file:///etc/passwd\""));
    EXPECT_THAT(log, HasSubstr("\"https://example.org/?--help\""));

    const std::string address = "https://example.org/a;touch${IFS}pwned$(touch${IFS}pwned)`id`&b=|c";
    EXPECT_EQ(perangkat.open_url(address), open_result::started);
    const std::string block = "1\n[" + address + "]\n/dev/null\n/dev/null\n";
    EXPECT_EQ(record_ending_with(block), block);
    EXPECT_EQ(record_before_a_last_opening(), block);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "pwned"));
    EXPECT_THAT(perangkat.opened(), ::testing::ElementsAre(address));
}

TEST_F(fake_opener, recording_device_keeps_the_addresses_and_starts_nothing) {
    device perangkat(network_source::forced_off, url_handling::record_only);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(perangkat.open_url("https://example.org/materi"), open_result::recorded);
    EXPECT_EQ(perangkat.open_url("ftp://example.org"), open_result::refused);
    EXPECT_EQ(perangkat.open_url("http://example.org/video"), open_result::recorded);
    ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(perangkat.opened(),
                ::testing::ElementsAre("https://example.org/materi", "http://example.org/video"));
    EXPECT_EQ(record_before_a_last_opening(), "");
}

TEST_F(fake_opener, a_file_is_opened_as_one_file_address_its_name_encoded_and_relative_paths_refused) {
    device perangkat;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(perangkat.open_file("uang-mainan.pdf"), open_result::refused);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("not an absolute path"));
    const std::filesystem::path file = folder_.path() / "uang mainan;$(touch pwned)#2.pdf";
    EXPECT_EQ(perangkat.open_file(file), open_result::started);
    std::string address = "file://";
    for (const auto& part : folder_.path().relative_path()) {
        address += "/" + part.string();
    }
    address += "/uang%20mainan%3B%24%28touch%20pwned%29%232.pdf";
    const std::string block = "1\n[" + address + "]\n/dev/null\n/dev/null\n";
    EXPECT_EQ(record_ending_with(block), block);
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "pwned"));
    EXPECT_THAT(perangkat.opened(), ::testing::ElementsAre(address));
}

TEST(device, missing_opener_is_a_failure_not_a_crash) {
    const char* path = std::getenv("PATH");
    const std::string saved = path != nullptr ? path : "";
    const testing::temp_folder empty;
    setenv("PATH", empty.path().c_str(), 1);
    device perangkat;
    ::testing::internal::CaptureStderr();
    const open_result result = perangkat.open_url("https://example.org");
    const std::string log = ::testing::internal::GetCapturedStderr();
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(result, open_result::failed);
    EXPECT_THAT(log, HasSubstr("device: cannot start xdg-open"));
}

TEST(device, quitting_is_a_request_the_main_loop_reads) {
    device perangkat;
    EXPECT_FALSE(perangkat.quit_requested());
    perangkat.request_quit();
    EXPECT_TRUE(perangkat.quit_requested());
}

} // namespace
} // namespace kr
