// Changing the tree from a hook while the runtime walks it: every object is still visited exactly once, and
// the frame's work goes only to the components that have some.
#include "tests/platform/scene/scene_fixture.h"

#include <gmock/gmock.h>

namespace kr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Notes its updates; in its first update (or, with `on_enable`, its first enable) it moves `what` (its own
// object when unset) under `to` (a root when unset), or clones `what` under `to` with `clone`.
class mover : public recorder {
  public:
    object* what = nullptr;
    object* to = nullptr;
    bool clone = false;
    bool on_enable_too = false;

    void on_enable() override {
        note("enable");
        if (on_enable_too) {
            act();
        }
    }
    void update() override {
        note("update");
        act();
    }

  private:
    void act() {
        if (done_) {
            return;
        }
        done_ = true;
        object& target = what != nullptr ? *what : owner();
        if (clone) {
            owner().runtime().clone(target, to);
        } else {
            target.set_parent(to);
        }
    }
    bool done_ = false;
};

class tree_change : public scene_fixture {
  protected:
    tree_change() {
        types.add<mover>("mover")
            .field("tag", &mover::tag)
            .field("what", &mover::what)
            .field("to", &mover::to)
            .field("clone", &mover::clone)
            .field("on_enable", &mover::on_enable_too);
    }
};

// Top holds the mover's object M and the recorders A, B (with B1 under it) and a hidden H; Z is a second
// root.
std::string scene_with(std::string_view mover_fields) {
    return R"({"objects": [{"name": "Top", "children": [
        {"name": "A", "components": [{"type": "recorder", "tag": "a"}]},
        {"name": "M", "components": [{"type": "mover", "tag": "m")" +
           std::string(mover_fields) + R"(}]},
        {"name": "B", "components": [{"type": "recorder", "tag": "b"}],
         "children": [{"name": "B1", "components": [{"type": "recorder", "tag": "b1"}]}]},
        {"name": "H", "active": false, "components": [{"type": "recorder", "tag": "h"}]}]},
        {"name": "Z", "components": [{"type": "recorder", "tag": "z"}]}]})";
}

struct move_case {
    const char* name;
    const char* mover_fields;
    std::vector<std::string> first_frame_updates;
    const char* moved;
    const char* moved_to;
};

TEST_F(tree_change, an_update_that_moves_an_object_leaves_every_other_update_to_run_once_in_that_frame) {
    const std::vector<move_case> cases = {
        {"itself under a later sibling", R"(, "to": "Top/B")", {"a", "m", "b", "b1", "z"}, "M", "Top/B"},
        {"itself under a later root", R"(, "to": "Z")", {"a", "m", "b", "b1", "z"}, "M", "Z"},
        {"itself to be a root", "", {"a", "m", "b", "b1", "z"}, "M", ""},
        {"a later sibling under an earlier one",
         R"(, "what": "Top/B", "to": "Top/A")",
         {"a", "m", "b", "b1", "z"},
         "B",
         "Top/A"},
        {"a later sibling under a hidden object",
         R"(, "what": "Top/B", "to": "Top/H")",
         {"a", "m", "z"},
         "B",
         "Top/H"},
    };
    for (const move_case& c : cases) {
        SCOPED_TRACE(c.name);
        load(scene_with(c.mover_fields));
        step();
        std::vector<std::string> updates;
        for (const std::string& line : take_log()) {
            if (line.ends_with(".update")) {
                updates.push_back(line.substr(0, line.size() - 7));
            }
        }
        EXPECT_THAT(updates, ElementsAreArray(c.first_frame_updates));
        const object* moved = rt.find_path(
            std::string(c.moved_to).empty() ? std::string(c.moved) : std::string(c.moved_to) + "/" + c.moved);
        EXPECT_NE(moved, nullptr);
    }
}

TEST_F(tree_change, a_clone_made_in_an_update_is_enabled_at_once_and_first_updated_in_the_next_frame) {
    load(scene_with(R"(, "what": "Top/B", "to": "Top", "clone": true)"));
    take_log();
    step();
    EXPECT_THAT(take_log(),
                ElementsAre("a.start", "m.start", "b.start", "b1.start", "z.start", "a.update", "m.update",
                            "b.enable", "b1.enable", "b.update", "b1.update", "z.update"));
    ASSERT_NE(rt.find_path("Top/B(Clone)/B1"), nullptr);
    step();
    EXPECT_THAT(take_log(), ElementsAre("b.start", "b1.start", "a.update", "m.update", "b.update",
                                        "b1.update", "b.update", "b1.update", "z.update"));
}

TEST_F(tree_change, an_enable_that_moves_its_own_object_leaves_every_other_object_enabled_once) {
    load(scene_with(R"(, "to": "Top/B", "on_enable": true)"));
    EXPECT_THAT(take_log(), ElementsAre("a.enable", "m.enable", "b.enable", "b1.enable", "z.enable"));
    EXPECT_NE(rt.find_path("Top/B/M"), nullptr);
}

// Declares no per-frame hook at all.
class quiet : public component {};

TEST_F(tree_change, only_components_that_declare_a_per_frame_hook_are_walked) {
    types.add<quiet>("quiet");
    load(R"({"objects": [{"name": "Q", "components": [{"type": "quiet"}],
        "children": [{"name": "R", "components": [{"type": "recorder", "tag": "r"}]}]},
        {"name": "S", "components": [{"type": "quiet"}]}]})");
    const object& q = at("Q");
    EXPECT_FALSE(q.get<quiet>()->has_hook(frame_hook::update));
    EXPECT_FALSE(q.get<quiet>()->has_hook(frame_hook::layout));
    EXPECT_TRUE(at("Q/R").get<recorder>()->has_hook(frame_hook::update));
    EXPECT_EQ(q.hooked_below(frame_hook::update), 1u);
    EXPECT_EQ(at("S").hooked_below(frame_hook::update), 0u);
    take_log();
    step();
    EXPECT_THAT(take_log(), ElementsAre("r.start", "r.update"));

    // The counts follow the object when it moves and when it goes.
    at("Q/R").set_parent(&at("S"));
    EXPECT_EQ(q.hooked_below(frame_hook::update), 0u);
    EXPECT_EQ(at("S").hooked_below(frame_hook::update), 1u);
    rt.destroy(at("S/R"));
    step();
    EXPECT_EQ(at("S").hooked_below(frame_hook::update), 0u);
    EXPECT_THAT(take_log(), ElementsAre("r.update", "r.disable"));
    step();
    EXPECT_THAT(take_log(), IsEmpty());
}

} // namespace
} // namespace kr::testing
