// Another program holding a conversation with the driver over pipes: each command is answered with one
// line, flushed, before the next command is written.
#include "tests/support/percakapan.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kr {
namespace {

using testing::percakapan;
using testing::proses;
using testing::temp_folder;

// A conversation whose standard error the test reads at the end.
percakapan dengan(std::vector<std::string> args) {
    return percakapan(std::move(args), {}, proses::galat::dipipa);
}

TEST(driver_conversation, the_game_answers_each_command_before_the_next_is_written) {
    const temp_folder data;
    percakapan game = dengan({KR_GAME, "--headless", "--script", "-", "--data-dir", data.path().string()});
    EXPECT_EQ(game.tanya("scene"), R"("")");
    EXPECT_EQ(game.tanya("frames 3"), "ok");
    EXPECT_EQ(game.tanya("settings"), "{}");
    EXPECT_EQ(game.tanya("dump"), R"({"name":"","active":true,"children":[]})");
    // A comment and a blank line are not answered; the command after them is.
    game.kirim("# catatan");
    game.kirim("");
    EXPECT_EQ(game.tanya("wait 0.25"), "ok");
    game.kirim("lompat");
    std::string out;
    std::string err;
    EXPECT_EQ(game.selesai(&out, &err), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "-:8: unknown command \"lompat\"\n");
}

TEST(driver_conversation, a_program_can_play_a_scene_step_by_step) {
    percakapan probe = dengan({KR_DRIVER_PROBE, KR_DRIVER_SCENES, "-"});
    EXPECT_EQ(probe.tanya("load uji"), "ok");
    EXPECT_EQ(probe.tanya("text Canvas/label"), R"("Tunggu")");
    EXPECT_EQ(probe.tanya("tap Canvas/tombol"), "ok");
    EXPECT_EQ(probe.tanya("wait 0.9"), "ok");
    EXPECT_EQ(probe.tanya("text Canvas/label"), R"("Tunggu")");
    EXPECT_EQ(probe.tanya("wait 0.1"), "ok");
    EXPECT_EQ(probe.tanya("text Canvas/label"), R"("Selesai!")");
    EXPECT_EQ(probe.tanya("active #rahasia"), "false");
    std::string out;
    std::string err;
    EXPECT_EQ(probe.selesai(&out, &err), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

TEST(driver_conversation, texts_keep_their_blanks_and_keys_type_letters) {
    percakapan probe = dengan({KR_DRIVER_PROBE, KR_DRIVER_SCENES, "-"});
    EXPECT_EQ(probe.tanya("load uji"), "ok");
    // After the path and one blank, the rest of the line is the text, blanks and all.
    EXPECT_EQ(probe.tanya("type Canvas/nama    "), "ok");
    EXPECT_EQ(probe.tanya("text Canvas/nama"), R"("   ")");
    EXPECT_EQ(probe.tanya("type Canvas/nama  Budi  "), "ok");
    EXPECT_EQ(probe.tanya("text Canvas/nama"), R"(" Budi  ")");
    EXPECT_EQ(probe.tanya("expect Canvas/nama  Budi  "), "ok");
    EXPECT_EQ(probe.tanya("type Canvas/nama"), "ok");
    EXPECT_EQ(probe.tanya("text Canvas/nama"), R"("")");
    // A letter is typed text, which only the focused field takes; F11 belongs to the window.
    EXPECT_EQ(probe.tanya("key x"), "ok");
    EXPECT_EQ(probe.tanya("text Canvas/nama"), R"("")");
    EXPECT_EQ(probe.tanya("tap Canvas/nama"), "ok");
    for (const char* letter : {"key B", "key u", "key f11", "key d", "key F11", "key i"}) {
        EXPECT_EQ(probe.tanya(letter), "ok") << letter;
    }
    EXPECT_EQ(probe.tanya("text Canvas/nama"), R"("Budi")");
    EXPECT_EQ(probe.tanya("key backspace"), "ok");
    EXPECT_EQ(probe.tanya("expect Canvas/nama Bud"), "ok");
    // Blanks the field does not hold make the comparison fail.
    probe.kirim("expect Canvas/nama Bud ");
    std::string out;
    std::string err;
    EXPECT_EQ(probe.selesai(&out, &err), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "-:21: expected \"Bud \" at Canvas/nama, found \"Bud\"\n");
}

TEST(driver_conversation, an_unknown_key_names_the_keys_there_are) {
    for (const char* name : {"f12", "ab", "é"}) {
        SCOPED_TRACE(name);
        percakapan one = dengan({KR_DRIVER_PROBE, KR_DRIVER_SCENES, "-"});
        one.kirim(std::string("key ") + name);
        std::string out;
        std::string err;
        EXPECT_EQ(one.selesai(&out, &err), 1);
        EXPECT_EQ(err, std::string("-:1: key: unknown key \"") + name +
                           "\" (expected back, enter, backspace, left, right, up, down, f11, a digit or a "
                           "letter)\n");
    }
}

} // namespace
} // namespace kr
