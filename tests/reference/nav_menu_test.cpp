// The material pager and its arrows: moving, wrapping, ending, the page label, the remembered page.
#include "core/kunci_setelan.h"
#include "platform/controls/button.h"
#include "platform/controls/graphic.h"
#include "platform/controls/label.h"
#include "reference/nav_control.h"
#include "reference/nav_menu.h"

#include "tests/reference/referensi_fixture.h"

#include <limits>
#include <string>

namespace kr::testing {
namespace {

// A pager named `name` of `pages` pages (p0, p1, …) with its own label "<name>_nomor".
std::string pager(const std::string& name, int pages, const std::string& fields = "") {
    std::string children;
    for (int i = 0; i < pages; ++i) {
        children += std::string(i > 0 ? "," : "") + R"({"name": "p)" + std::to_string(i) + R"("})";
    }
    return R"({"name": ")" + name + R"(", "components": [{"type": "nav_menu", "nomor": "Canvas/)" + name +
           R"(_nomor")" + fields + R"(}], "children": [)" + children + R"(]},
        {"name": ")" +
           name + R"(_nomor", "components": [{"type": "label"}]})";
}

// An on-screen arrow button bound to its own control.
std::string arrow(const std::string& name, int step, const std::string& pagers, float x) {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
           R"(, -300], "rect": {"size": [100, 80]}, "components": [
        {"type": "button", "on_click": [{"target": "Canvas/)" +
           name +
           R"(", "component": "nav_control", "operation": "control"}]},
        {"type": "nav_control", "nav_menu": )" +
           pagers + R"(, "kontrol": )" + std::to_string(step) + R"(, "no_collider": true}]})";
}

class pager_materi : public referensi_fixture {
  protected:
    void load_book(int pages, const std::string& fields = "") {
        load(canvas_scene(
            pager("buku", pages, fields) + ",\n" + arrow("kiri", -1, R"(["Canvas/buku"])", -400) + ",\n" +
            arrow("kanan", 1, R"(["Canvas/buku"])", 400) + R"(, {"name": "hasil", "active": false})"));
    }
    nav_menu& buku() const { return comp<nav_menu>("Canvas/buku"); }
    // The index of the one page that shows, or -1 when not exactly one shows.
    int showing(const std::string& name = "buku") const {
        int found = -1;
        const object& pages = at("Canvas/" + name);
        for (std::size_t i = 0; i < pages.child_count(); ++i) {
            if (pages.child(i)->active_self()) {
                if (found >= 0) {
                    return -1;
                }
                found = static_cast<int>(i);
            }
        }
        return found;
    }
    std::string page_label() const { return comp<label>("Canvas/buku_nomor").text; }
    bool enabled(const std::string& arrow_name) const {
        return comp<button>("Canvas/" + arrow_name).interactable;
    }
};

TEST_F(pager_materi, a_fresh_installation_opens_the_first_page_and_the_arrows_follow) {
    load_book(10);
    EXPECT_EQ(showing(), 0);
    EXPECT_EQ(page_label(), "1 / 10");
    EXPECT_FALSE(enabled("kiri"));
    EXPECT_TRUE(enabled("kanan"));
    EXPECT_EQ(store.read_int(kunci_setelan::pos_materi), 0);

    tap("Canvas/kanan");
    tap("Canvas/kanan");
    EXPECT_EQ(showing(), 2);
    EXPECT_EQ(page_label(), "3 / 10");
    EXPECT_TRUE(enabled("kiri"));
    EXPECT_EQ(store.read_int(kunci_setelan::pos_materi), 2);
    tap("Canvas/kiri");
    EXPECT_EQ(showing(), 1);
    EXPECT_EQ(store.read_int(kunci_setelan::pos_materi), 1);
    // A tap on an arrow with nowhere to go does nothing.
    tap("Canvas/kiri");
    tap("Canvas/kiri");
    EXPECT_EQ(showing(), 0);
}

TEST_F(pager_materi, wraps_round_at_both_ends) {
    load_book(10);
    buku().set_active(-1);
    step();
    EXPECT_EQ(showing(), 9);
    EXPECT_EQ(page_label(), "10 / 10");
    EXPECT_FALSE(enabled("kanan"));
    EXPECT_TRUE(enabled("kiri"));
    EXPECT_EQ(store.read_int(kunci_setelan::pos_materi), 9);
    buku().set_active(1);
    step();
    EXPECT_EQ(showing(), 0);
    EXPECT_EQ(page_label(), "1 / 10");
}

TEST_F(pager_materi, without_repeat_the_step_past_the_end_shows_the_result) {
    load_book(3, R"(, "no_reapet": true, "hasil": "Canvas/hasil")");
    buku().set_active(2);
    EXPECT_EQ(showing(), 2);
    buku().set_active(1);
    EXPECT_TRUE(at("Canvas/hasil").active_self());
    EXPECT_FALSE(at("Canvas/buku").active_self());
    EXPECT_EQ(buku().urutan, 2);
    EXPECT_EQ(store.read_int(kunci_setelan::pos_materi), 2);
}

TEST_F(pager_materi, opens_where_the_last_pager_stopped_or_at_the_first_page_beyond_its_end) {
    const struct {
        std::int32_t stored;
        const char* fields;
        int page;
        bool ended;
    } cases[] = {
        {4, "", 4, false},
        {12, "", 0, false},
        {-3, "", 9, false},
        // Added to the scene's initial page.
        {4, R"(, "urutan": 2)", 6, false},
        {std::numeric_limits<std::int32_t>::max(), R"(, "urutan": 1)", 0, false},
        // Ended at once; the pager keeps the page it came from.
        {12, R"(, "no_reapet": true, "hasil": "Canvas/hasil")", 0, true},
        // A pager that keeps no place opens at its initial page and leaves the key alone.
        {7, R"(, "no_perf": true, "urutan": 3)", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + c.fields);
        store.write_int(kunci_setelan::pos_materi, c.stored);
        load_book(10, c.fields);
        EXPECT_EQ(at("Canvas/hasil").active_self(), c.ended);
        EXPECT_EQ(buku().urutan, c.page);
        if (!c.ended) {
            EXPECT_EQ(showing(), c.page);
        }
        const bool remembers = std::string(c.fields).find("no_perf") == std::string::npos;
        EXPECT_EQ(store.read_int(kunci_setelan::pos_materi), remembers ? c.page : c.stored);
    }
}

TEST_F(pager_materi, a_pager_without_pages_stays_still) {
    load_book(0);
    buku().set_active(1);
    step();
    EXPECT_EQ(buku().urutan, 0);
    EXPECT_EQ(store.read_int(kunci_setelan::pos_materi), 0);
}

TEST_F(pager_materi, one_control_moves_two_pagers_and_follows_the_first) {
    load(canvas_scene(pager("a", 3, R"(, "no_perf": true)") + ",\n" + pager("b", 5, R"(, "no_perf": true)") +
                      ",\n" + arrow("kanan", 1, R"(["Canvas/a", "Canvas/b"])", 0)));
    tap("Canvas/kanan");
    tap("Canvas/kanan");
    EXPECT_EQ(showing("a"), 2);
    EXPECT_EQ(showing("b"), 2);
    EXPECT_FALSE(comp<button>("Canvas/kanan").interactable);
    comp<nav_menu>("Canvas/b").set_active(-2);
    comp<nav_menu>("Canvas/a").set_active(-1);
    step();
    EXPECT_TRUE(comp<button>("Canvas/kanan").interactable);
}

// A tappable picture in the world: a sprite and a touch area, both switched with its availability.
TEST_F(pager_materi, a_picture_arrow_vanishes_at_the_end_and_untouch_ignores_taps) {
    const std::string picture = R"({"name": "kanan", "position": [3, 0, 0], "components": [
            {"type": "sprite", "picture": "panah_kanan"}, {"type": "touch_area"},
            {"type": "nav_control", "nav_menu": ["Canvas/buku"], "kontrol": 1}]},
        {"name": "lain", "position": [-3, 0, 0], "components": [
            {"type": "sprite", "picture": "panah_kiri"}, {"type": "touch_area"},
            {"type": "nav_control", "nav_menu": ["Canvas/buku"], "kontrol": 1, "untouch": true}]})";
    load(canvas_scene(pager("buku", 2, R"(, "no_perf": true)"), picture));
    tap("kanan");
    EXPECT_EQ(showing(), 1);
    EXPECT_FALSE(comp<sprite>("kanan").enabled);
    EXPECT_FALSE(comp<touch_area>("kanan").enabled);
    tap("kanan");
    EXPECT_EQ(showing(), 1);
    // "lain" has no rule of its own: it stays as it is, and its taps are ignored.
    tap("lain");
    EXPECT_EQ(showing(), 1);
    EXPECT_TRUE(comp<sprite>("lain").enabled);
    comp<nav_control>("lain").control();
    step();
    EXPECT_EQ(showing(), 0);
    EXPECT_TRUE(comp<sprite>("kanan").enabled);
    EXPECT_TRUE(comp<touch_area>("kanan").enabled);
}

} // namespace
} // namespace kr::testing
