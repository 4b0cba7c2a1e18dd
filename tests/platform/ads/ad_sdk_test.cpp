// The advertising SDK stand-in over a real scene runtime: loads after their delay, answers only in the
// frame step, what each ad draws and where, and the presses its pictures take.
#include "platform/ads/ad_pictures.h"
#include "platform/ads/ad_sdk.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"

#include "tests/platform/scene/scene_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace kr::testing {
namespace {

std::string news_name(const ad_news& n) {
    switch (n.what) {
    case ad_happening::opening:
        return "opening";
    case ad_happening::started:
        return "started";
    case ad_happening::rewarded:
        return "rewarded " + n.reward.type + " " + std::to_string(static_cast<int>(n.reward.amount));
    case ad_happening::left_application:
        return "left";
    case ad_happening::closed:
        return "closed";
    }
    return "?";
}

routine record_news(ad_unit& ad, std::vector<std::string>& out) {
    for (;;) {
        const ad_news news = co_await ad.next_news();
        out.push_back(news_name(news));
    }
}

routine record_load(answer<ad_load_result> load, std::vector<std::string>& out) {
    const ad_load_result r = co_await load;
    out.push_back(r.ok ? "loaded" : "failed " + r.error);
}

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ad_sdk_fixture : public scene_fixture {
  protected:
    ad_sdk_fixture() {
        rt.add_poller([this] { sdk.deliver(); });
        load(canvas_scene(R"({"name": "tombol", "rect": {"anchor": "stretch", "size": [0, 0]},
                              "components": [{"type": "button", "on_click": [
                                {"target": "Canvas/tombol", "component": "recorder", "operation": "ping"}]},
                                             {"type": "recorder", "tag": "scene", "log_updates": false}]})"));
        step();
        sdk.initialize("app");
        take_log();
    }

    // Records every piece of news of an ad as its name, in the order they come, from a routine that
    // awaits them; and the outcome of a load as "loaded" or "failed MESSAGE".
    void listen(ad_unit& ad) { rt.routines().start(record_news(ad, events), nullptr); }
    void listen(answer<ad_load_result> load) {
        rt.routines().start(record_load(std::move(load), events), nullptr);
    }
    void tap(std::string_view path) {
        const auto r = rt.screen_rect(at(path));
        ASSERT_TRUE(r.has_value()) << path;
        send(pointer_action::down, r->x + r->width * 0.5f, r->y + r->height * 0.5f);
        send(pointer_action::up, r->x + r->width * 0.5f, r->y + r->height * 0.5f);
    }
    void wait_seconds(double s) { step(static_cast<int>(s / frame + 0.5)); }
    // Answers the grown-up question of the ad's picture at `ad` on its number buttons, rightly or not.
    void answer_gate(const std::string& ad, bool right) {
        const std::string gate = ad + "/gerbang";
        ASSERT_TRUE(shown(gate));
        std::smatch m;
        const std::string question = rt.find_path(gate + "/kartu/soal")->get<label>()->text;
        ASSERT_TRUE(std::regex_match(question, m, std::regex("Berapa ([6-9]) \u00D7 ([6-9])\\?")))
            << question;
        const int product = std::stoi(m[1]) * std::stoi(m[2]) + (right ? 0 : 1);
        for (char c : std::to_string(product)) {
            tap(gate + "/kartu/angka_" + std::string(1, c));
        }
        EXPECT_FALSE(shown(gate)) << "an answer as long as the product closes the gate";
    }
    bool shown(std::string_view path) const {
        const object* o = rt.find_path(path);
        return o != nullptr && o->active_in_hierarchy();
    }

    ad_sdk sdk{rt, load_outcome::succeed};
    std::vector<std::string> events;
};

TEST_F(ad_sdk_fixture, a_load_ends_after_its_delay_and_its_answer_comes_in_the_frame_step) {
    auto interstitial = sdk.create_interstitial("unit-i");
    listen(*interstitial);
    listen(interstitial->load(ad_request_builder().add_keyword("kids").build()));
    EXPECT_TRUE(interstitial->loading());
    EXPECT_FALSE(interstitial->is_loaded());
    wait_seconds(ad_sdk::load_seconds - 0.1);
    EXPECT_THAT(events, IsEmpty());
    wait_seconds(0.1);
    EXPECT_TRUE(interstitial->is_loaded());
    EXPECT_THAT(events, ElementsAre("loaded"));
    ASSERT_EQ(sdk.loads().size(), 1u);
    EXPECT_EQ(sdk.loads()[0].kind, ad_kind::interstitial);
    EXPECT_EQ(sdk.loads()[0].unit_id, "unit-i");
    EXPECT_THAT(sdk.loads()[0].request.keywords, ElementsAre("kids"));

    // A show tells nothing from inside the call: the opening comes with the next frame step.
    interstitial->show();
    EXPECT_THAT(events, ElementsAre("loaded"));
    EXPECT_FALSE(interstitial->is_loaded());
    step();
    EXPECT_THAT(events, ElementsAre("loaded", "opening"));
}

TEST(ad_sdk_failing, every_load_fails_with_a_message_and_nothing_loads) {
    temp_folder folder;
    registry types;
    register_test_types(types);
    scene_runtime rt{types, folder.path()};
    ad_sdk sdk{rt, load_outcome::fail};
    rt.add_poller([&] { sdk.deliver(); });
    std::vector<std::string> seen;
    rewarded_video_ad& video = sdk.rewarded_video();
    rt.routines().start(record_load(video.load({}, "unit-v"), seen), nullptr);
    for (int i = 0; i < 60; ++i) {
        rt.step_frame(1.0 / 60.0);
    }
    EXPECT_THAT(seen, ElementsAre(std::string("failed ") + ad_sdk::failure_message));
    EXPECT_FALSE(video.is_loaded());
    video.show();
    EXPECT_EQ(rt.find_path("sdk_iklan/rewarded_video"), nullptr);
}

TEST_F(ad_sdk_fixture, every_load_asked_for_before_the_outcome_gets_it_and_a_dropped_one_is_forgotten) {
    auto interstitial = sdk.create_interstitial("unit-i");
    listen(interstitial->load({}));
    wait_seconds(ad_sdk::load_seconds / 2);
    listen(interstitial->load({}));
    {
        // Dropped at once: the ad forgets it, and the outcome has nowhere else to go.
        answer<ad_load_result> dropped = interstitial->load({});
    }
    wait_seconds(ad_sdk::load_seconds - frame);
    EXPECT_THAT(events, IsEmpty()) << "the second load started the delay again";
    step();
    EXPECT_THAT(events, ElementsAre("loaded", "loaded"));
    EXPECT_EQ(sdk.loads().size(), 3u);
}

TEST_F(ad_sdk_fixture, news_nobody_waits_for_is_kept_in_order_up_to_a_few_pieces) {
    auto banner = sdk.create_banner("unit-b", standard_banner, ad_position::top);
    banner->load({});
    banner->show();
    wait_seconds(ad_sdk::load_seconds);
    for (std::size_t i = 0; i < ad_unit::news_kept; ++i) {
        tap("sdk_iklan/banner");
    }
    listen(*banner);
    ASSERT_EQ(events.size(), ad_unit::news_kept);
    EXPECT_EQ(events.front(), "left") << "the oldest went first";
    EXPECT_EQ(events.back(), "closed");
    tap("sdk_iklan/banner");
    EXPECT_EQ(events.size(), ad_unit::news_kept + 3) << "the routine that waits now gets it as it comes";
}

TEST_F(ad_sdk_fixture, a_banner_shows_once_loaded_and_shown_and_a_destroyed_one_answers_nothing_more) {
    auto banner = sdk.create_banner("unit-b", standard_banner, ad_position::bottom);
    listen(*banner);
    banner->show();
    listen(banner->load({}));
    step();
    EXPECT_FALSE(banner->visible());
    wait_seconds(ad_sdk::load_seconds);
    EXPECT_TRUE(banner->visible());
    EXPECT_TRUE(shown("sdk_iklan/banner"));
    EXPECT_EQ(rt.find_path("sdk_iklan/banner/mark")->get<label>()->text, "Iklan contoh");
    EXPECT_EQ(rt.find_path("sdk_iklan/banner/unit"), nullptr)
        << "the unit's identifier is no text for a child";
    banner->hide();
    EXPECT_FALSE(shown("sdk_iklan/banner"));
    banner->show();
    EXPECT_TRUE(shown("sdk_iklan/banner"));

    listen(banner->load({}));
    banner->destroy();
    EXPECT_FALSE(shown("sdk_iklan/banner"));
    wait_seconds(1.0);
    EXPECT_EQ(rt.find_path("sdk_iklan/banner"), nullptr);
    EXPECT_THAT(events, ElementsAre("loaded"));
    EXPECT_THAT(sdk.live_ads(), IsEmpty());
}

TEST_F(ad_sdk_fixture, a_tap_on_a_banner_opens_the_advertiser_and_comes_back) {
    auto banner = sdk.create_banner("unit-b", standard_banner, ad_position::top);
    banner->load({});
    banner->show();
    wait_seconds(ad_sdk::load_seconds);
    listen(*banner);
    tap("sdk_iklan/banner");
    EXPECT_THAT(events, ElementsAre("opening", "left", "closed"));
    EXPECT_THAT(take_log(), IsEmpty()) << "the scene's button under the banner took the press";
}

struct banner_case {
    ad_size size;
    ad_position position;
    int width;
    int height;
    // Where it lands in a 1280 × 720 window (top left corner, pixels).
    float x;
    float y;
    float w;
    float h;
};

class banner_place : public ad_sdk_fixture, public ::testing::WithParamInterface<banner_case> {};

TEST_P(banner_place, a_banner_lies_at_its_place_in_its_size) {
    const banner_case c = GetParam();
    rt.set_screen_size(c.width, c.height);
    auto banner = sdk.create_banner("u", c.size, c.position);
    banner->load({});
    banner->show();
    wait_seconds(ad_sdk::load_seconds);
    const auto r = rt.screen_rect(at("sdk_iklan/banner"));
    ASSERT_TRUE(r.has_value());
    EXPECT_NEAR(r->x, c.x, 0.5f);
    EXPECT_NEAR(r->y, c.y, 0.5f);
    EXPECT_NEAR(r->width, c.w, 0.5f);
    EXPECT_NEAR(r->height, c.h, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    sizes_and_places, banner_place,
    ::testing::Values(banner_case{standard_banner, ad_position::bottom, 1280, 720, 480, 670, 320, 50},
                      banner_case{medium_rectangle, ad_position::center, 1280, 720, 490, 235, 300, 250},
                      banner_case{full_banner, ad_position::top_left, 1280, 720, 0, 0, 468, 60},
                      banner_case{leaderboard, ad_position::bottom_right, 1280, 720, 552, 630, 728, 90},
                      banner_case{smart_banner, ad_position::top, 1280, 720, 0, 0, 1280, 50},
                      // Units are 720 to the screen's height: a taller window draws them larger.
                      banner_case{standard_banner, ad_position::bottom_left, 1024, 768, 0, 768 - 53.333f,
                                  341.333f, 53.333f},
                      banner_case{smart_banner, ad_position::bottom, 1024, 768, 0, 768 - 53.333f, 1024,
                                  53.333f}));

TEST(smart_banner, its_height_follows_the_screen_height) {
    EXPECT_EQ(smart_banner_height(400.0f), 32.0f);
    EXPECT_EQ(smart_banner_height(401.0f), 50.0f);
    EXPECT_EQ(smart_banner_height(720.0f), 50.0f);
    EXPECT_EQ(smart_banner_height(721.0f), 90.0f);
}

TEST_F(ad_sdk_fixture, an_interstitial_covers_the_screen_until_its_close_button_is_pressed) {
    auto interstitial = sdk.create_interstitial("unit-i");
    listen(*interstitial);
    interstitial->show();
    step();
    EXPECT_EQ(rt.find_path("sdk_iklan/interstitial"), nullptr) << "shown before it loaded";
    listen(interstitial->load({}));
    wait_seconds(ad_sdk::load_seconds);
    interstitial->show();
    step();
    EXPECT_TRUE(shown("sdk_iklan/interstitial/tutup"));
    EXPECT_EQ(rt.find_path("sdk_iklan/interstitial/card/mark")->get<label>()->text, "Iklan contoh");

    // Presses anywhere else stay on the ad. The link asks a grown-up question first: a wrong answer, or
    // the way back, leaves nothing; the right one leaves the application, once, and the ad stays.
    send(pointer_action::down, 100.0f, 600.0f);
    send(pointer_action::up, 100.0f, 600.0f);
    tap("sdk_iklan/interstitial/card/visit");
    const std::string first = rt.find_path("sdk_iklan/interstitial/gerbang/kartu/soal")->get<label>()->text;
    answer_gate("sdk_iklan/interstitial", false);
    tap("sdk_iklan/interstitial/card/visit");
    EXPECT_NE(rt.find_path("sdk_iklan/interstitial/gerbang/kartu/soal")->get<label>()->text, first)
        << "a new question each time";
    tap("sdk_iklan/interstitial/gerbang/kartu/batal");
    EXPECT_FALSE(shown("sdk_iklan/interstitial/gerbang"));
    step();
    EXPECT_THAT(events, ElementsAre("loaded", "opening"));
    tap("sdk_iklan/interstitial/card/visit");
    answer_gate("sdk_iklan/interstitial", true);
    EXPECT_TRUE(interstitial->showing());
    tap("sdk_iklan/interstitial/tutup");
    EXPECT_FALSE(interstitial->showing());
    EXPECT_FALSE(shown("sdk_iklan/interstitial"));
    EXPECT_THAT(events, ElementsAre("loaded", "opening", "left", "closed"));
    EXPECT_THAT(take_log(), IsEmpty()) << "a press went through the interstitial";
    interstitial->show();
    step();
    EXPECT_FALSE(interstitial->showing()) << "a shown interstitial has to load again";
}

routine show_when_loaded(std::shared_ptr<interstitial_ad> ad, std::vector<std::string>& out) {
    const ad_load_result loaded = co_await ad->load({});
    if (loaded.ok) {
        ad->show();
        const ad_news news = co_await ad->next_news();
        out.push_back(news_name(news));
    }
}

TEST_F(ad_sdk_fixture, a_routine_may_call_the_ad_again_as_soon_as_its_answer_comes) {
    auto interstitial = sdk.create_interstitial("unit-i");
    rt.routines().start(show_when_loaded(interstitial, events), nullptr);
    wait_seconds(ad_sdk::load_seconds);
    EXPECT_TRUE(interstitial->showing());
    EXPECT_THAT(events, ElementsAre("opening"))
        << "news made by a routine on an answer comes in the same step";
}

class video_fixture : public ad_sdk_fixture {
  protected:
    video_fixture() {
        listen(video);
        listen(video.load({}, "unit-v"));
        wait_seconds(ad_sdk::load_seconds);
        events.clear();
        video.show();
        step();
    }
    rewarded_video_ad& video = sdk.rewarded_video();
};

TEST_F(video_fixture, a_video_watched_to_the_end_pays_out_and_then_closes) {
    EXPECT_THAT(events, ElementsAre("opening", "started"));
    EXPECT_EQ(&sdk.rewarded_video(), &video);
    EXPECT_FALSE(video.is_loaded());
    wait_seconds(2.5 - frame);
    EXPECT_EQ(rt.find_path("sdk_iklan/rewarded_video/countdown")->get<label>()->text, "Hadiah dalam 3 detik");
    EXPECT_NEAR(rt.find_path("sdk_iklan/rewarded_video/progress/fill")->rect()->size_delta.x, 360.0f, 1.0f);
    // Scenes change under a running video; the video goes on over the next one.
    rt.load_scene_text("lain", canvas_scene(""), "lain.json");
    wait_seconds(2.5 - frame);
    EXPECT_TRUE(shown("sdk_iklan/rewarded_video"));
    EXPECT_THAT(events, ElementsAre("opening", "started"));
    step();
    EXPECT_FALSE(shown("sdk_iklan/rewarded_video"));
    EXPECT_THAT(events, ElementsAre("opening", "started", "rewarded coins 10", "closed"));
}

TEST_F(video_fixture, a_video_closed_early_only_closes_and_its_link_leaves_the_application) {
    wait_seconds(1.0);
    tap("sdk_iklan/rewarded_video/visit");
    answer_gate("sdk_iklan/rewarded_video", true);
    EXPECT_TRUE(video.showing());
    tap("sdk_iklan/rewarded_video/tutup");
    wait_seconds(6.0);
    EXPECT_THAT(events, ElementsAre("opening", "started", "left", "closed"));
    EXPECT_THAT(take_log(), IsEmpty());
}

// Every button shown under an object, with its size on screen.
void buttons_below(const scene_runtime& rt, const object& o,
                   std::vector<std::pair<std::string, rect_area>>& out) {
    if (!o.active_in_hierarchy()) {
        return;
    }
    if (o.get<button>() != nullptr) {
        out.emplace_back(o.name(), *rt.screen_rect(o));
    }
    for (std::size_t i = 0; i < o.child_count(); ++i) {
        buttons_below(rt, *o.child(i), out);
    }
}

TEST_F(video_fixture,
       the_close_button_is_the_largest_control_of_either_full_screen_ad_in_its_top_right_corner) {
    auto interstitial = sdk.create_interstitial("unit-i");
    interstitial->load({});
    wait_seconds(ad_sdk::load_seconds);
    interstitial->show();
    step();
    const float unit = static_cast<float>(rt.screen_height()) / 720.0f;
    for (const char* path : {"sdk_iklan/rewarded_video", "sdk_iklan/interstitial"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(shown(path));
        std::vector<std::pair<std::string, rect_area>> buttons;
        buttons_below(rt, at(path), buttons);
        ASSERT_EQ(buttons.size(), 2u);
        const auto close =
            std::find_if(buttons.begin(), buttons.end(), [](const auto& b) { return b.first == "tutup"; });
        ASSERT_NE(close, buttons.end());
        const rect_area c = close->second;
        EXPECT_GE(std::min(c.width, c.height), 64.0f * unit);
        for (const auto& [name, r] : buttons) {
            if (name != "tutup") {
                EXPECT_GT(c.width * c.height, r.width * r.height) << name;
                EXPECT_GT(c.height, r.height) << name;
            }
        }
        EXPECT_NEAR(c.x + c.width, static_cast<float>(rt.screen_width()) - 24.0f * unit, 1.0f);
        EXPECT_NEAR(c.y, 24.0f * unit, 1.0f);
    }
    EXPECT_EQ(rt.find_path("sdk_iklan/rewarded_video/mark")->get<label>()->text, "Iklan contoh");
    EXPECT_EQ(rt.find_path("sdk_iklan/rewarded_video/unit"), nullptr);
    EXPECT_EQ(rt.find_path("sdk_iklan/interstitial/card/unit"), nullptr);
}

} // namespace
} // namespace kr::testing
