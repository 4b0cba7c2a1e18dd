// Handles: what code outside the tree holds on to across frames, reading null once the thing is gone.
#include "platform/scene/handle.h"

#include "tests/platform/scene/scene_fixture.h"

#include <gtest/gtest.h>

namespace kr::testing {
namespace {

class handles : public scene_fixture {
  protected:
    void SetUp() override {
        load(R"({"objects": [
            {"name": "Root", "children": [
                {"name": "A", "components": [{"type": "recorder", "tag": "a", "log_updates": false}],
                 "children": [{"name": "A1", "components": [{"type": "recorder", "tag": "a1"}]}]},
                {"name": "B", "components": [{"type": "recorder", "tag": "b", "log_updates": false}]}]}]})");
        step();
    }
};

TEST(handle_table, a_freed_slot_serves_again_under_a_new_generation_and_the_old_id_reads_null) {
    handle_table table;
    int first = 1;
    int second = 2;
    const handle_table::slot_id a = table.add(&first);
    EXPECT_EQ(table.find(a), &first);
    table.remove(a);
    EXPECT_EQ(table.find(a), nullptr);
    const handle_table::slot_id b = table.add(&second);
    EXPECT_EQ(b.index, a.index);
    EXPECT_NE(b.generation, a.generation);
    EXPECT_EQ(table.find(a), nullptr);
    EXPECT_EQ(table.find(b), &second);
    // Removing by an old id leaves the slot's new holder alone.
    table.remove(a);
    EXPECT_EQ(table.find(b), &second);
    EXPECT_EQ(table.find(handle_table::slot_id{}), nullptr);
}

TEST_F(handles, read_their_object_and_component_until_the_deferred_destruction_and_null_after_it) {
    object& a = at("Root/A");
    const handle<object> obj = handle_of(a);
    const handle<object> child = handle_of(at("Root/A/A1"));
    const handle<recorder> rec = handle_of(comp<recorder>("Root/A"));
    const handle<recorder> child_rec = handle_of(comp<recorder>("Root/A/A1"));
    const handle<object> other = handle_of(at("Root/B"));
    EXPECT_EQ(obj.get(), &a);
    EXPECT_EQ(rec.get(), &comp<recorder>("Root/A"));

    rt.destroy(a);
    // Destruction waits for the end of the frame: until then the object is still there.
    EXPECT_EQ(obj.get(), &a);
    EXPECT_TRUE(rec);
    step();
    EXPECT_EQ(obj.get(), nullptr);
    EXPECT_EQ(child.get(), nullptr);
    EXPECT_EQ(rec.get(), nullptr);
    EXPECT_EQ(child_rec.get(), nullptr);
    EXPECT_FALSE(rec);
    EXPECT_EQ(other.get(), &at("Root/B"));
}

TEST_F(handles, to_a_destroyed_object_stay_null_when_a_new_object_takes_its_slot) {
    const handle<object> gone = handle_of(at("Root/B"));
    const handle<recorder> gone_rec = handle_of(comp<recorder>("Root/B"));
    const std::size_t before = rt.handles().size();
    rt.destroy(at("Root/B"));
    step();
    EXPECT_EQ(rt.handles().size(), before - 2);
    // The clone takes the two freed slots (the table reuses the last freed first).
    object* copy = rt.clone(at("Root/A/A1"), &at("Root"));
    EXPECT_EQ(rt.handles().size(), before);
    EXPECT_EQ(gone.get(), nullptr);
    EXPECT_EQ(gone_rec.get(), nullptr);
    EXPECT_EQ(handle_of(*copy).get(), copy);
    EXPECT_EQ(handle_of(*copy->get<recorder>()).get(), copy->get<recorder>());
}

TEST_F(handles, read_null_after_a_scene_change_except_for_objects_kept_across_scenes) {
    at("Root/B").set_parent(nullptr);
    rt.keep(at("B"));
    const handle<object> kept = handle_of(at("B"));
    const handle<recorder> kept_rec = handle_of(comp<recorder>("B"));
    const handle<object> scene_obj = handle_of(at("Root/A"));
    const handle<recorder> scene_rec = handle_of(comp<recorder>("Root/A/A1"));
    load(R"({"objects": [{"name": "Other"}]})");
    EXPECT_EQ(scene_obj.get(), nullptr);
    EXPECT_EQ(scene_rec.get(), nullptr);
    EXPECT_EQ(kept.get(), rt.find_path("B"));
    EXPECT_NE(kept_rec.get(), nullptr);
}

TEST(handle, empty_or_of_a_component_on_no_object_reads_null) {
    EXPECT_EQ(handle<object>().get(), nullptr);
    recorder loose;
    EXPECT_EQ(handle_of(loose).get(), nullptr);
}

} // namespace
} // namespace kr::testing
