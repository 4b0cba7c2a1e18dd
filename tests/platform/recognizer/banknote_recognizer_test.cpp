#include "platform/driver/recognise_command.h"
#include "platform/recognizer/banknote_recognizer.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace kr {
namespace {

TEST(banknote_recognizer, value_texts_are_positive_plain_decimal_numbers_of_32_bits) {
    struct kasus {
        const char* text;
        bool value;
    };
    const kasus table[] = {
        {"5000", true},       {"1", true},           {"100000", true},
        {"2147483647", true}, {"2147483648", false}, {"99999999999", false},
        {"0", false},         {"05000", false},      {"-5000", false},
        {"+5000", false},     {"5.000", false},      {"5000 ", false},
        {" 5000", false},     {"50 00", false},      {"", false},
        {"lima ribu", false}, {"5000x", false},      {"0x1F", false},
    };
    for (const kasus& k : table) {
        EXPECT_EQ(banknote_recognizer::is_value_text(k.text), k.value) << '"' << k.text << '"';
    }
}

TEST(banknote_recognizer, reports_wait_for_the_main_loop_and_reach_every_listener_in_order) {
    banknote_recognizer r;
    std::vector<std::string> first;
    std::vector<std::string> second;
    r.listen([&](const std::string& v) { first.push_back(v); });
    r.listen([&](const std::string& v) { second.push_back(v); });
    EXPECT_EQ(r.present("1000"), presentation::accepted);
    EXPECT_EQ(r.present("50000"), presentation::accepted);
    EXPECT_EQ(r.present("5.000"), presentation::rejected);
    EXPECT_TRUE(first.empty());
    r.deliver();
    const std::vector<std::string> want{"1000", "50000"};
    EXPECT_EQ(first, want);
    EXPECT_EQ(second, want);
    // Delivered once only.
    r.deliver();
    EXPECT_EQ(first, want);
}

TEST(banknote_recognizer, a_listener_may_stop_itself_or_another_while_hearing_a_report) {
    banknote_recognizer r;
    std::vector<std::string> heard;
    banknote_recognizer::listener_id self = 0;
    banknote_recognizer::listener_id later = 0;
    self = r.listen([&](const std::string& v) {
        heard.push_back("a" + v);
        r.stop_listening(self);
        r.stop_listening(later);
    });
    later = r.listen([&](const std::string& v) { heard.push_back("b" + v); });
    r.present("2000");
    r.present("5000");
    r.deliver();
    EXPECT_EQ(heard, std::vector<std::string>{"a2000"});
    // A report heard by nobody is dropped, not kept for a later listener.
    r.present("10000");
    r.deliver();
    r.listen([&](const std::string& v) { heard.push_back("c" + v); });
    r.deliver();
    EXPECT_EQ(heard, std::vector<std::string>{"a2000"});
}

TEST(banknote_recognizer, a_camera_thread_can_report_while_the_main_loop_delivers) {
    banknote_recognizer r;
    std::size_t heard = 0;
    r.listen([&](const std::string&) { ++heard; });
    constexpr std::size_t reports = 5000;
    std::thread camera([&] {
        for (std::size_t i = 0; i < reports; ++i) {
            r.present("20000");
        }
    });
    while (heard < reports / 2) {
        r.deliver();
    }
    camera.join();
    r.deliver();
    EXPECT_EQ(heard, reports);
}

TEST(recognise_command, presents_a_value_and_runs_one_frame_or_fails_without_either) {
    banknote_recognizer r;
    std::vector<std::string> heard;
    r.listen([&](const std::string& v) { heard.push_back(v); });
    int frames = 0;
    const test_driver::command recognise = recognise_command(r, [&] {
        ++frames;
        r.deliver();
    });

    const test_driver::answer ok = recognise("20000");
    EXPECT_FALSE(ok.failed);
    EXPECT_EQ(ok.line, "ok");
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(heard, std::vector<std::string>{"20000"});

    for (const char* bad : {"abc", "-1000", "1.000", ""}) {
        const test_driver::answer no = recognise(bad);
        EXPECT_TRUE(no.failed) << bad;
        EXPECT_EQ(no.line,
                  std::string("recognise: expected a banknote value in plain decimal digits (like 5000), "
                              "got \"") +
                      bad + "\"");
    }
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(heard.size(), 1u);
}

} // namespace
} // namespace kr
