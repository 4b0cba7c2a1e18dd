// The order in which a scene's components hear of loading, activation and frames.
#include "tests/platform/scene/scene_fixture.h"

#include <gmock/gmock.h>

namespace kr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class hook_order : public scene_fixture {};

// A, with two recorders, has children B and a hidden C (with D under it); E is a second root whose tag is
// only known once the whole file has been read.
constexpr std::string_view tree = R"({"objects": [
    {"name": "A", "components": [{"type": "recorder", "tag": "a1", "peer": "E"},
                                 {"type": "recorder", "tag": "a2"}],
     "children": [
        {"name": "B", "components": [{"type": "recorder", "tag": "b"}]},
        {"name": "C", "active": false, "components": [{"type": "recorder", "tag": "c"}],
         "children": [{"name": "D", "components": [{"type": "recorder", "tag": "d"}]}]}]},
    {"name": "E", "components": [{"type": "recorder", "tag": "e"}]}]})";

TEST_F(hook_order, loading_enables_active_components_depth_first_after_the_whole_scene_is_built) {
    load(tree);
    EXPECT_THAT(take_log(), ElementsAre("a1.enable peer=e", "a2.enable", "b.enable", "e.enable"));
}

TEST_F(hook_order, start_runs_once_at_the_beginning_of_the_first_active_frame_before_any_update) {
    load(tree);
    take_log();
    step();
    EXPECT_THAT(take_log(), ElementsAre("a1.start", "a2.start", "b.start", "e.start", "a1.update",
                                        "a2.update", "b.update", "e.update"));
    step();
    EXPECT_THAT(take_log(), ElementsAre("a1.update", "a2.update", "b.update", "e.update"));

    // Shown between frames: enabled at once, started at the next frame, and then updated in that frame.
    at("A/C").set_active(true);
    EXPECT_THAT(take_log(), ElementsAre("c.enable", "d.enable"));
    step();
    EXPECT_THAT(take_log(), ElementsAre("c.start", "d.start", "a1.update", "a2.update", "b.update",
                                        "c.update", "d.update", "e.update"));

    // Hidden and shown again: disable and enable each time, but no second start.
    at("A").set_active(false);
    EXPECT_THAT(take_log(), ElementsAre("a1.disable", "a2.disable", "b.disable", "c.disable", "d.disable"));
    step();
    EXPECT_THAT(take_log(), ElementsAre("e.update"));
    at("A").set_active(true);
    step();
    EXPECT_THAT(take_log(),
                ElementsAre("a1.enable peer=e", "a2.enable", "b.enable", "c.enable", "d.enable", "a1.update",
                            "a2.update", "b.update", "c.update", "d.update", "e.update"));
}

TEST_F(hook_order, a_component_shown_and_hidden_again_before_a_frame_never_starts) {
    load(tree);
    at("A/C").set_active(true);
    at("A/C").set_active(false);
    take_log();
    step();
    EXPECT_THAT(take_log(), ElementsAre("a1.start", "a2.start", "b.start", "e.start", "a1.update",
                                        "a2.update", "b.update", "e.update"));
    EXPECT_FALSE(comp<recorder>("A/C").started());
}

// Hides its target in its first update.
class hider : public component {
  public:
    object* target = nullptr;
    void update() override {
        if (target != nullptr) {
            target->set_active(false);
            target = nullptr;
        }
    }
};

TEST_F(hook_order, an_update_that_hides_an_ancestor_stops_the_updates_below_it_in_the_same_frame) {
    types.add<hider>("hider").field("target", &hider::target);
    load(R"({"objects": [{"name": "Top", "children": [
        {"name": "Panel", "children": [
            {"name": "First", "components": [{"type": "hider", "target": "Top/Panel"}]},
            {"name": "Second", "components": [{"type": "recorder", "tag": "second"}],
             "children": [{"name": "Deep", "components": [{"type": "recorder", "tag": "deep"}]}]}]},
        {"name": "After", "components": [{"type": "recorder", "tag": "after"}]}]}]})");
    take_log();
    step();
    EXPECT_THAT(take_log(), ElementsAre("second.start", "deep.start", "after.start", "second.disable",
                                        "deep.disable", "after.update"));
}

// Moves its target under another object in its first update.
class mover : public component {
  public:
    object* target = nullptr;
    object* destination = nullptr;
    void update() override {
        if (target != nullptr) {
            target->set_parent(destination);
            target = nullptr;
        }
    }
};

TEST_F(hook_order, after_an_update_that_moves_an_object_the_frame_goes_on_in_the_tree_as_it_now_is) {
    types.add<mover>("mover").field("target", &mover::target).field("destination", &mover::destination);
    load(R"({"objects": [{"name": "Top", "children": [
        {"name": "Early", "components": [{"type": "recorder", "tag": "early"}]},
        {"name": "Mover", "components": [{"type": "mover", "target": "Top/Early", "destination": "Top/Last"}]},
        {"name": "Middle", "components": [{"type": "recorder", "tag": "middle"}]},
        {"name": "Last", "components": [{"type": "recorder", "tag": "last"}]}]}]})");
    take_log();
    step();
    // Early, moved below Last, is met again after Last in the frame that moved it; nothing is skipped.
    EXPECT_THAT(take_log(), ElementsAre("early.start", "middle.start", "last.start", "early.update",
                                        "middle.update", "last.update", "early.update"));
    step();
    EXPECT_THAT(take_log(), ElementsAre("middle.update", "last.update", "early.update"));
}

// Starts a routine that notes when it runs.
routine note_next_frame(const recorder& r) {
    co_await wait(0);
    r.note("routine");
}

TEST_F(hook_order, one_frame_runs_input_starts_updates_routines_pollers_destruction_and_the_scene_change) {
    write_scene("next", R"({"objects": [{"name": "N", "components": [{"type": "recorder", "tag": "n"}]}]})");
    load(canvas_scene(R"(
        {"name": "P", "rect": {"size": [100, 100]},
         "components": [{"type": "touch_area"}, {"type": "recorder", "tag": "p", "log_updates": false}]},
        {"name": "X", "active": false, "components": [{"type": "recorder", "tag": "x"}]},
        {"name": "Q", "components": [{"type": "recorder", "tag": "q", "log_updates": false}]})"));
    step();
    recorder& p = comp<recorder>("Canvas/P");
    p.start_routine(note_next_frame(p));
    rt.add_poller([] { hook_log.push_back("poller"); });
    at("Canvas/X").set_active(true);
    rt.destroy(at("Canvas/Q"));
    rt.load_scene("next");
    rt.queue_pointer({pointer_action::down, 640.0f, 360.0f});
    take_log();
    step();
    EXPECT_THAT(take_log(), ElementsAre("p.down", "p.press", "x.start", "x.update", "p.routine", "poller",
                                        "q.disable", "p.disable", "x.disable", "n.enable"));
    EXPECT_EQ(rt.scene_name(), "next");
    step();
    EXPECT_THAT(take_log(), ElementsAre("n.start", "n.update", "poller"));
}

TEST_F(hook_order, a_scene_that_fails_to_load_leaves_the_current_one_untouched) {
    load(tree);
    take_log();
    EXPECT_THROW(load(R"({"objects": [{"name": "Z", "components": [{"type": "nope"}]}]})"), scene_error);
    EXPECT_THAT(take_log(), IsEmpty());
    EXPECT_EQ(rt.scene_name(), "test");
    EXPECT_NE(rt.find("B"), nullptr);
    step();
    EXPECT_THAT(take_log(), ElementsAre("a1.start", "a2.start", "b.start", "e.start", "a1.update",
                                        "a2.update", "b.update", "e.update"));
}

} // namespace
} // namespace kr::testing
