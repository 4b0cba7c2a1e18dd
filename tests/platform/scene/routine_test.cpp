// Timed routines: when they resume, and when they stop.
#include "tests/platform/scene/scene_fixture.h"

#include <gmock/gmock.h>

namespace kr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class routines : public scene_fixture {
  protected:
    void SetUp() override {
        load(R"({"objects": [
            {"name": "Root", "components": [{"type": "recorder", "tag": "root", "log_updates": false}],
             "children": [{"name": "R", "components": [{"type": "recorder", "tag": "r", "log_updates": false},
                                                       {"type": "recorder", "tag": "s", "log_updates": false}]}]}]})");
        step();
        take_log();
    }
    recorder& r() { return comp<recorder>("Root/R"); }
    // The second recorder on the same object.
    recorder& s() { return static_cast<recorder&>(*at("Root/R").components()[1]); }
};

// Notes the frame of each step: before the wait, and after it.
routine note_frames(const recorder& who, double seconds) {
    who.note("begin@" + std::to_string(who.runtime().frame_count()));
    co_await wait(seconds);
    who.note("end@" + std::to_string(who.runtime().frame_count()));
}

routine tick_forever(const recorder& who) {
    for (;;) {
        co_await wait(0);
        who.note("tick");
    }
}

TEST_F(routines, run_at_once_to_their_first_wait_and_resume_in_the_frame_the_time_has_passed) {
    struct resume_case {
        double seconds;
        std::uint64_t frames_later;
    };
    // Frames are 1/60 s: a wait of s seconds ends exactly s * 60 frames later, wait(0) in the next frame.
    const resume_case cases[] = {{0.0, 1},  {-1.0, 1}, {1.0 / 60.0, 1}, {0.01, 1},  {0.02, 2},
                                 {0.5, 30}, {1.0, 60}, {1.5, 90},       {10.0, 600}};
    for (const resume_case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const std::uint64_t begun = rt.frame_count();
        r().start_routine(note_frames(r(), c.seconds));
        EXPECT_THAT(take_log(), ElementsAre("r.begin@" + std::to_string(begun)));
        step(static_cast<int>(c.frames_later) - 1);
        EXPECT_THAT(take_log(), IsEmpty());
        step();
        EXPECT_THAT(take_log(), ElementsAre("r.end@" + std::to_string(begun + c.frames_later)));
        EXPECT_EQ(rt.routines().count(), 0U);
    }
}

// Started from update(): the wait counts from that frame.
class waiter : public recorder {
  public:
    void update() override {
        if (!begun_) {
            begun_ = true;
            start_routine(note_frames(*this, 1.0));
        }
    }

  private:
    bool begun_ = false;
};

TEST_F(routines, started_inside_a_frame_wait_from_that_frame) {
    types.add<waiter>("waiter").field("tag", &waiter::tag);
    load(R"({"objects": [{"name": "W", "components": [{"type": "waiter", "tag": "w"}]}]})");
    take_log();
    step();
    const std::uint64_t begun = rt.frame_count();
    EXPECT_THAT(take_log(), ElementsAre("w.start", "w.begin@" + std::to_string(begun)));
    step(59);
    EXPECT_THAT(take_log(), IsEmpty());
    step();
    EXPECT_THAT(take_log(), ElementsAre("w.end@" + std::to_string(begun + 60)));
}

TEST_F(routines, stop_by_handle_stops_only_that_routine_and_stop_all_only_the_components_own) {
    const routine_handle one = r().start_routine(tick_forever(r()));
    r().start_routine(note_frames(r(), 0.0));
    s().start_routine(tick_forever(s()));
    take_log();
    r().stop_routine(one);
    EXPECT_FALSE(rt.routines().is_running(one));
    step();
    EXPECT_THAT(take_log(), ElementsAre("r.end@" + std::to_string(rt.frame_count()), "s.tick"));

    r().start_routine(tick_forever(r()));
    r().start_routine(tick_forever(r()));
    r().stop_all_routines();
    step();
    EXPECT_THAT(take_log(), ElementsAre("s.tick"));
    // Stopping what has ended already, or no routine at all, is harmless.
    r().stop_routine(one);
    r().stop_routine(routine_handle{});
    EXPECT_EQ(rt.routines().count(), 1U);
}

TEST_F(routines, stop_when_the_object_or_an_ancestor_is_hidden_and_do_not_come_back_when_shown) {
    for (const char* hidden : {"Root/R", "Root"}) {
        SCOPED_TRACE(hidden);
        r().start_routine(tick_forever(r()));
        s().start_routine(tick_forever(s()));
        step();
        EXPECT_THAT(take_log(), ElementsAre("r.tick", "s.tick"));
        at(hidden).set_active(false);
        EXPECT_EQ(rt.routines().count(), 0U);
        step();
        at(hidden).set_active(true);
        step(2);
        EXPECT_THAT(take_log(), ::testing::Not(::testing::Contains("r.tick")));
        take_log();
    }
}

TEST_F(routines, stop_when_the_object_or_an_ancestor_is_destroyed_at_the_end_of_that_frame) {
    r().start_routine(tick_forever(r()));
    comp<recorder>("Root").start_routine(tick_forever(comp<recorder>("Root")));
    rt.destroy(at("Root"));
    step();
    // Destruction waits for the end of the frame, so the routines run once more.
    EXPECT_THAT(take_log(), ElementsAre("r.tick", "root.tick", "root.disable", "r.disable", "s.disable"));
    EXPECT_EQ(rt.routines().count(), 0U);
    step();
    EXPECT_THAT(take_log(), IsEmpty());
}

// The games end a round this way: the routine hides its own panel, finishes the step it is in, and is gone.
routine hide_own_object(const recorder& who) {
    who.note("before");
    co_await wait(0);
    who.owner().set_active(false);
    who.note("after hiding");
    co_await wait(0);
    who.note("never");
}

// Stops itself by its own handle half-way.
routine stop_self(recorder& who, routine_handle* self) {
    co_await wait(0);
    who.stop_routine(*self);
    who.note("after stopping");
    co_await wait(0);
    who.note("never");
}

TEST_F(routines, a_routine_that_stops_itself_goes_on_to_its_next_wait_and_then_ends) {
    r().start_routine(hide_own_object(r()));
    step(3);
    EXPECT_THAT(take_log(), ElementsAre("r.before", "r.disable", "s.disable", "r.after hiding"));
    EXPECT_EQ(rt.routines().count(), 0U);

    at("Root/R").set_active(true);
    take_log();
    routine_handle self{};
    self = r().start_routine(stop_self(r(), &self));
    step(3);
    EXPECT_THAT(take_log(), ElementsAre("r.after stopping"));
    EXPECT_EQ(rt.routines().count(), 0U);
}

// Starts a second routine of another component while running, and stops it again.
routine start_and_stop_other(recorder& who, recorder& other) {
    const routine_handle h = other.start_routine(tick_forever(other));
    co_await wait(0);
    who.note("stopping other");
    other.stop_routine(h);
    co_await wait(0);
    who.note("done");
}

TEST_F(routines, routines_may_start_and_stop_other_routines) {
    r().start_routine(start_and_stop_other(r(), s()));
    step(3);
    // The other routine resumed before this one in the first frame: both were due, and it waited first.
    EXPECT_THAT(take_log(), ElementsAre("s.tick", "r.stopping other", "r.done"));
    EXPECT_EQ(rt.routines().count(), 0U);
}

TEST_F(routines, a_loaded_scene_stops_the_routines_of_the_old_one_but_not_of_kept_objects) {
    write_scene("next", R"({"objects": [{"name": "N"}]})");
    load(R"({"objects": [
        {"name": "Kept", "persistent": true, "components": [{"type": "recorder", "tag": "k", "log_updates": false}]},
        {"name": "Gone", "components": [{"type": "recorder", "tag": "g", "log_updates": false}]}]})");
    step();
    recorder& kept = comp<recorder>("Kept");
    kept.start_routine(tick_forever(kept));
    comp<recorder>("Gone").start_routine(tick_forever(comp<recorder>("Gone")));
    rt.load_scene("next");
    take_log();
    step();
    EXPECT_THAT(take_log(), ElementsAre("k.tick", "g.tick", "g.disable"));
    step();
    EXPECT_THAT(take_log(), ElementsAre("k.tick"));
    EXPECT_EQ(rt.routines().count(), 1U);
}

} // namespace
} // namespace kr::testing
