// Finding, cloning, destroying, moving and keeping objects.
#include "platform/controls/button.h"
#include "platform/scene/camera.h"

#include "tests/platform/scene/scene_fixture.h"

#include <gmock/gmock.h>

namespace kr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class scene_services : public scene_fixture {};

TEST_F(scene_services, find_sees_only_active_objects_and_the_scene_before_the_kept_ones) {
    load(R"({"objects": [
        {"name": "Music", "persistent": true, "children": [{"name": "Twin"}, {"name": "OnlyKept"}]},
        {"name": "Panel", "active": false, "children": [{"name": "Inside"}]},
        {"name": "Hidden", "active": false},
        {"name": "Stage", "children": [{"name": "Twin"}]}],
      "templates": [{"name": "Template"}]})");
    EXPECT_EQ(rt.find("Inside"), nullptr);
    EXPECT_EQ(rt.find("Hidden"), nullptr);
    EXPECT_EQ(rt.find("Template"), nullptr);
    EXPECT_EQ(rt.find("Twin"), &at("Stage/Twin"));
    EXPECT_EQ(rt.find("OnlyKept"), &at("Music/OnlyKept"));
    at("Panel").set_active(true);
    EXPECT_EQ(rt.find("Inside"), &at("Panel/Inside"));
    at("Stage/Twin").set_active(false);
    EXPECT_EQ(rt.find("Twin"), &at("Music/Twin"));
    EXPECT_NE(rt.find_template("Template"), nullptr);
}

TEST_F(scene_services, clone_names_the_copy_and_points_references_inside_the_subtree_to_the_copies) {
    load(R"({"objects": [
        {"name": "Board", "components": [{"type": "recorder", "tag": "board"}]},
        {"name": "Cards"}],
      "templates": [
        {"name": "Card", "components": [{"type": "recorder", "tag": "card", "peer": "$templates/Card/Face"}],
         "children": [
            {"name": "Face", "components": [{"type": "recorder", "tag": "face", "peer": "Board"}]},
            {"name": "Eye", "position": [0, 0, -10], "components": [{"type": "camera"}]},
            {"name": "Ui", "rect": {"size": [10, 10]},
             "components": [{"type": "canvas", "camera": "$templates/Card/Eye"},
                            {"type": "button", "on_click": [
                                {"target": "$templates/Card/Face", "component": "recorder", "operation": "ping"},
                                {"target": "Board", "component": "recorder", "operation": "say",
                                 "argument": "dari kartu"}]}]}]}]})");
    take_log();
    const object& original = *rt.find_template("Card");
    object* copy = rt.clone(original, &at("Cards"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Card(Clone)");
    EXPECT_EQ(copy->parent(), &at("Cards"));
    EXPECT_EQ(&at("Cards/Card(Clone)/Face"), copy->find_child("Face"));
    EXPECT_EQ(copy->get<recorder>()->tag, "card");

    // Inside the subtree: the copies; outside it: the same objects as before.
    EXPECT_EQ(copy->get<recorder>()->peer, copy->find_child("Face"));
    EXPECT_EQ(copy->find_child("Face")->get<recorder>()->peer, &at("Board"));
    EXPECT_EQ(copy->find_child("Ui")->get<canvas>()->view, copy->find_child("Eye")->get<camera>());
    // The clone is live at once, the template stays as it was.
    EXPECT_THAT(take_log(), ElementsAre("card.enable peer=face", "face.enable peer=board"));
    EXPECT_EQ(original.find_child("Face")->get<recorder>()->peer, &at("Board"));

    invoke(copy->find_child("Ui")->get<button>()->on_click);
    invoke(original.find_child("Ui")->get<button>()->on_click);
    EXPECT_THAT(take_log(),
                ElementsAre("face.ping", "board.say dari kartu", "face.ping", "board.say dari kartu"));
    EXPECT_EQ(&copy->find_child("Ui")->get<button>()->on_click[0].target->owner(), copy->find_child("Face"));

    step();
    EXPECT_THAT(take_log(), ElementsAre("board.start", "card.start", "face.start", "board.update",
                                        "card.update", "face.update"));
    // A second clone, at the root this time; an inactive original gives an inactive copy.
    at("Board").set_active(false);
    object* second = rt.clone(at("Board"), nullptr);
    EXPECT_FALSE(second->active_in_hierarchy());
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(second->name(), "Board(Clone)");
}

TEST_F(scene_services, clone_many_gives_live_copies_laid_out_in_order) {
    load(R"({"objects": [
        {"name": "Board", "components": [{"type": "recorder", "tag": "board", "log_updates": false}]},
        {"name": "List", "rect": {"size": [100, 300]},
         "components": [{"type": "vertical_layout", "spacing": 5}]}],
      "templates": [
        {"name": "Row", "rect": {"size": [100, 20]},
         "components": [{"type": "recorder", "tag": "row", "peer": "$templates/Row/Cell", "log_updates": false}],
         "children": [{"name": "Cell", "components": [{"type": "recorder", "tag": "cell", "peer": "Board",
                                                       "log_updates": false}]}]}]})");
    step();
    take_log();
    const std::vector<object*> copies = rt.clone_many(*rt.find_template("Row"), &at("List"), 3);
    ASSERT_EQ(copies.size(), 3U);
    ASSERT_EQ(at("List").child_count(), 3U);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(at("List").child(i), copies[i]);
        EXPECT_EQ(copies[i]->name(), "Row(Clone)");
        EXPECT_EQ(copies[i]->get<recorder>()->peer, copies[i]->find_child("Cell"));
        EXPECT_EQ(copies[i]->find_child("Cell")->get<recorder>()->peer, &at("Board"));
    }
    // Placed by the layout before the call returns, one below the other.
    EXPECT_FLOAT_EQ(copies[0]->local_position().y - copies[1]->local_position().y, 25.0F);
    EXPECT_FLOAT_EQ(copies[1]->local_position().y - copies[2]->local_position().y, 25.0F);
    EXPECT_THAT(take_log(),
                ElementsAre("row.enable peer=cell", "cell.enable peer=board", "row.enable peer=cell",
                            "cell.enable peer=board", "row.enable peer=cell", "cell.enable peer=board"));
    EXPECT_THAT(rt.clone_many(*rt.find_template("Row"), &at("List"), 0), IsEmpty());
    EXPECT_EQ(at("List").child_count(), 3U);
}

TEST_F(scene_services, destroy_waits_for_the_end_of_the_frame_and_a_loop_by_index_removes_every_child) {
    load(R"({"objects": [{"name": "List", "children": [
        {"name": "a", "components": [{"type": "recorder", "tag": "a", "log_updates": false}]},
        {"name": "b", "components": [{"type": "recorder", "tag": "b", "log_updates": false}]},
        {"name": "c", "components": [{"type": "recorder", "tag": "c", "log_updates": false}]}]}]})");
    step();
    take_log();
    object& list = at("List");
    for (std::size_t i = 0; i < list.child_count(); ++i) {
        rt.destroy(*list.child(i));
    }
    // Until the end of the frame they are still there, counted and found.
    EXPECT_EQ(list.child_count(), 3U);
    EXPECT_EQ(rt.find("b"), list.child(1));
    EXPECT_TRUE(list.child(1)->destroy_pending());
    // A second destroy of the same object, or of its parent afterwards, changes nothing.
    rt.destroy(*list.child(1));
    step();
    EXPECT_EQ(list.child_count(), 0U);
    EXPECT_EQ(rt.find("b"), nullptr);
    EXPECT_THAT(take_log(), ElementsAre("a.disable", "b.disable", "c.disable"));
}

// Destroys another object from its on_disable, while the runtime is destroying its own.
class chain_destroyer : public component {
  public:
    object* next = nullptr;
    void on_disable() override {
        if (next != nullptr) {
            runtime().destroy(*next);
        }
    }
};

TEST_F(scene_services, objects_destroyed_while_destroying_go_in_the_same_frame) {
    types.add<chain_destroyer>("chain_destroyer").field("next", &chain_destroyer::next);
    load(R"({"objects": [
        {"name": "One", "components": [{"type": "chain_destroyer", "next": "Two/Child"}]},
        {"name": "Two", "children": [{"name": "Child", "components": [{"type": "recorder", "tag": "child"}]}]}]})");
    step();
    take_log();
    rt.destroy(at("One"));
    step();
    EXPECT_EQ(rt.roots().size(), 1U);
    EXPECT_EQ(at("Two").child_count(), 0U);
    EXPECT_THAT(take_log(), ElementsAre("child.update", "child.disable"));
}

TEST_F(scene_services, set_parent_keeps_the_world_position_and_scale_and_follows_the_new_parents_activity) {
    load(R"({"objects": [
        {"name": "From", "position": [1, 1, 0], "scale": [2, 2, 1],
         "children": [{"name": "Coin", "position": [1, 1.5, 0], "components": [{"type": "recorder", "tag": "coin",
                                                                              "log_updates": false}]}]},
        {"name": "To", "position": [-5, 0, 0], "scale": [0.5, 0.25, 1]},
        {"name": "Off", "active": false}]})");
    object& coin = at("From/Coin");
    EXPECT_EQ(coin.world_position(), (vec3{3.0f, 4.0f, 0.0f}));
    coin.set_parent(&at("To"));
    EXPECT_EQ(coin.parent(), &at("To"));
    EXPECT_EQ(at("From").child_count(), 0U);
    EXPECT_EQ(coin.world_position(), (vec3{3.0f, 4.0f, 0.0f}));
    EXPECT_EQ(coin.world_scale(), (vec3{2.0f, 2.0f, 1.0f}));
    EXPECT_EQ(coin.local_position(), (vec3{16.0f, 16.0f, 0.0f}));

    take_log();
    coin.set_parent(&at("Off"));
    EXPECT_THAT(take_log(), ElementsAre("coin.disable"));
    coin.set_parent(nullptr);
    EXPECT_THAT(take_log(), ElementsAre("coin.enable"));
    EXPECT_EQ(coin.world_position(), (vec3{3.0f, 4.0f, 0.0f}));
    EXPECT_EQ(rt.find_path("Coin"), &coin);

    // Under itself or its own child: refused, nothing moves.
    object& from = at("From");
    coin.set_parent(&from);
    from.set_parent(&coin);
    EXPECT_EQ(from.parent(), nullptr);
    from.set_parent(&from);
    EXPECT_EQ(from.parent(), nullptr);
}

TEST_F(scene_services, kept_objects_survive_scene_changes_and_references_of_the_next_scene_find_them) {
    write_scene("next", R"({"objects": [
        {"name": "Listener", "components": [{"type": "recorder", "tag": "listener", "peer": "Music"}]}]})");
    load(R"({"objects": [
        {"name": "Music", "components": [{"type": "recorder", "tag": "music", "log_updates": false}]},
        {"name": "Stage"}]})");
    rt.keep(at("Music"));
    rt.keep(at("Music"));
    EXPECT_EQ(rt.persistent_roots().size(), 1U);
    EXPECT_EQ(rt.roots().size(), 1U);
    step();
    take_log();
    rt.load_scene("next");
    step();
    EXPECT_EQ(rt.scene_name(), "next");
    EXPECT_EQ(rt.find("Stage"), nullptr);
    ASSERT_NE(rt.find("Music"), nullptr);
    EXPECT_EQ(comp<recorder>("Listener").peer, rt.find("Music"));
    EXPECT_THAT(take_log(), ElementsAre("listener.enable peer=music"));

    // A scene that cannot be read leaves everything as it was.
    rt.load_scene("missing");
    EXPECT_THROW(step(), scene_error);
    EXPECT_EQ(rt.scene_name(), "next");
    EXPECT_NE(rt.find("Listener"), nullptr);
}

TEST_F(scene_services, references_to_destroyed_objects_read_null_after_the_frame_and_after_a_scene_change) {
    write_scene("next", R"({"objects": [{"name": "Other"}]})");
    load(R"({"objects": [
        {"name": "Keeper", "components": [{"type": "recorder", "tag": "keeper", "peer": "Doomed"}]},
        {"name": "Watcher", "components": [{"type": "recorder", "tag": "watcher", "peer": "Doomed/Child"},
                                            {"type": "button", "on_click": [
                                                {"target": "Doomed", "component": "recorder", "operation": "ping"}]}]},
        {"name": "Doomed", "components": [{"type": "recorder", "tag": "doomed"}],
         "children": [{"name": "Child"}]}]})");
    rt.destroy(at("Doomed"));
    // Until the end of the frame the object is still there.
    EXPECT_EQ(comp<recorder>("Keeper").peer, &at("Doomed"));
    step();
    EXPECT_EQ(comp<recorder>("Keeper").peer, nullptr);
    EXPECT_EQ(comp<recorder>("Watcher").peer, nullptr);
    EXPECT_EQ(comp<button>("Watcher").on_click[0].target, nullptr);
    invoke(comp<button>("Watcher").on_click);

    // A kept object that points into the scene it outlives.
    load(R"({"objects": [{"name": "Stage"},
        {"name": "Music", "components": [{"type": "recorder", "tag": "music", "peer": "Stage"}]}]})");
    rt.keep(at("Music"));
    rt.load_scene("next");
    step();
    EXPECT_EQ(rt.find("Music")->get<recorder>()->peer, nullptr);
}

} // namespace
} // namespace kr::testing
