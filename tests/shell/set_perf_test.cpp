// The settings writer: which groups each trigger writes, in which order, and pairs without a partner.
#include "platform/controls/label.h"
#include "shell/set_perf.h"

#include "tests/shell/komponen_fixture.h"

#include <gmock/gmock.h>

namespace kr::testing {
namespace {

using ::testing::IsEmpty;

// The key "k" in every group, so the last group written decides its kind and value; "tanpa_nilai" has no
// value in its group.
std::string penulis(std::string_view flags) {
    return canvas_scene(R"(
        {"name": "Nama", "position": [0, 200], "rect": {"size": [300, 60]},
         "components": [{"type": "input_field", "text": "Sari"}]},
        {"name": "Kosong", "position": [0, 100], "rect": {"size": [300, 60]},
         "components": [{"type": "input_field", "kind": "rich"}]},
        {"name": "Penulis", "position": [0, -100], "rect": {"size": [300, 100]},
         "components": [{"type": "touch_area"}, {"type": "set_perf", )" +
                        std::string(flags) + R"(
             "perf_float": ["k", "f"], "value_float": [0.5, 2.5],
             "perf_int": ["k", "i", "tanpa_nilai"], "value_int": [7, 8],
             "perf_string": ["k"], "value_string": ["teks"],
             "perf_string_field": ["k", "nama"], "value_field": ["Canvas/Nama", "Canvas/Nama"],
             "perf_string_tmp_field": ["kosong"], "value_tmp_field": ["Canvas/Kosong"]}]})");
}

using set_perf_uji = komponen_fixture;

TEST_F(set_perf_uji, with_every_flag_clear_only_the_operations_write) {
    load(penulis(R"("onstart": false, "ondown": false, "onup": false,)"));
    tap("Canvas/Penulis");
    EXPECT_THAT(store.entries(), IsEmpty());
    set_perf& p = comp<set_perf>("Canvas/Penulis");
    p.set_int();
    EXPECT_EQ(store.read_int("i"), 8);
    EXPECT_EQ(store.read_int("tanpa_nilai"), 0) << "a key without a value is not written";
    p.set_string_tmp_field();
    EXPECT_EQ(store.read_text("kosong"), "");
    EXPECT_EQ(store.entries().size(), 3u) << "an empty input field stores the empty text";
}

TEST_F(set_perf_uji, starting_writes_float_integer_then_text_but_no_input_group) {
    load(penulis(R"("onstart": true,)"));
    EXPECT_EQ(store.read_float("f"), 2.5f);
    EXPECT_EQ(store.read_int("i"), 8);
    EXPECT_EQ(store.read_text("k"), "teks") << "the text group comes last";
    EXPECT_EQ(store.read_text("nama"), "");
    EXPECT_EQ(store.entries().size(), 3u);
}

TEST_F(set_perf_uji, a_press_or_a_release_writes_every_group_and_the_input_group_decides_k) {
    for (std::string_view flag : {R"("ondown": true,)", R"("onup": true,)"}) {
        SCOPED_TRACE(flag);
        store.write_text("nama", "lama");
        load(penulis(flag));
        EXPECT_EQ(store.read_text("nama"), "lama");
        comp<input_field>("Canvas/Nama").set_text("Budi");
        tap("Canvas/Penulis");
        EXPECT_EQ(store.read_text("k"), "Budi");
        EXPECT_EQ(store.read_text("nama"), "Budi");
        EXPECT_EQ(store.read_float("f"), 2.5f);
        EXPECT_EQ(store.read_int("i"), 8);
        EXPECT_EQ(store.read_text("kosong"), "");
    }
}

TEST_F(set_perf_uji, a_missing_input_field_leaves_its_key_as_it_was) {
    store.write_text("nama", "Sari");
    load(canvas_scene(R"({"name": "Penulis", "components": [{"type": "set_perf",
                    "perf_string_field": ["nama"], "value_field": [null]}]})"));
    comp<set_perf>("Canvas/Penulis").set_string_field();
    EXPECT_EQ(store.read_text("nama"), "Sari");
}

} // namespace
} // namespace kr::testing
