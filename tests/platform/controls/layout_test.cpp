// Where grid and vertical layouts put their children, and what a scroll view shows.
#include "platform/controls/layout.h"

#include "tests/platform/scene/scene_fixture.h"

#include <gmock/gmock.h>

namespace kr::testing {
namespace {

// The top-left corner of an object's rectangle, measured from its parent's top-left corner (y down), and
// its size: what a layout promises.
struct placement {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

placement placed(const object& o) {
    const rect_area parent = o.parent()->local_rect();
    const rect_area own = o.local_rect();
    const vec3 p = o.local_position();
    return {p.x + own.x - parent.x, (parent.y + parent.height) - (p.y + own.y + own.height), own.width,
            own.height};
}

void expect_placed(const object& o, placement want) {
    SCOPED_TRACE(o.path());
    const placement got = placed(o);
    EXPECT_NEAR(got.left, want.left, 1e-3);
    EXPECT_NEAR(got.top, want.top, 1e-3);
    EXPECT_NEAR(got.width, want.width, 1e-3);
    EXPECT_NEAR(got.height, want.height, 1e-3);
}

class layouts : public scene_fixture {};

TEST_F(layouts, a_grid_fills_rows_from_the_top_left_and_skips_hidden_children) {
    // 400 wide, 5 padding, 100 + 10 per column: three columns fit.
    load(canvas_scene(R"(
        {"name": "Grid", "position": [50, 0], "rect": {"size": [400, 10]},
         "components": [{"type": "grid_layout", "cell_size": [100, 50], "spacing": [10, 5], "padding": [5, 5],
                         "fit_height": true}],
         "children": [
            {"name": "a", "rect": {"size": [1, 1], "anchor": "bottom_right"}},
            {"name": "b", "rect": {"size": [1, 1]}},
            {"name": "hidden", "active": false, "rect": {"size": [1, 1]}},
            {"name": "c", "rect": {"size": [1, 1]}},
            {"name": "d", "rect": {"size": [1, 1]}},
            {"name": "e", "rect": {"size": [1, 1]}}]})"));
    step();
    expect_placed(at("Canvas/Grid/a"), {5, 5, 100, 50});
    expect_placed(at("Canvas/Grid/b"), {115, 5, 100, 50});
    expect_placed(at("Canvas/Grid/c"), {225, 5, 100, 50});
    expect_placed(at("Canvas/Grid/d"), {5, 60, 100, 50});
    expect_placed(at("Canvas/Grid/e"), {115, 60, 100, 50});
    // Two rows and the padding above and below.
    EXPECT_FLOAT_EQ(at("Canvas/Grid").local_rect().height, 5 + 50 + 5 + 50 + 5);

    comp<grid_layout>("Canvas/Grid").columns = 2;
    at("Canvas/Grid/hidden").set_active(true);
    step();
    expect_placed(at("Canvas/Grid/hidden"), {5, 60, 100, 50});
    expect_placed(at("Canvas/Grid/e"), {115, 115, 100, 50});
    EXPECT_FLOAT_EQ(at("Canvas/Grid").local_rect().height, 5 + 3 * 50 + 2 * 5 + 5);
}

TEST_F(layouts, a_vertical_layout_stacks_children_as_wide_as_itself) {
    load(canvas_scene(R"(
        {"name": "List", "rect": {"size": [300, 10], "anchor": "top"},
         "components": [{"type": "vertical_layout", "spacing": 10, "padding": [8, 4], "fit_height": true}],
         "children": [
            {"name": "a", "rect": {"size": [50, 40]}},
            {"name": "gone", "active": false, "rect": {"size": [50, 500]}},
            {"name": "b", "rect": {"size": [50, 60], "pivot": [0, 0]}}]})"));
    step();
    expect_placed(at("Canvas/List/a"), {8, 4, 284, 40});
    expect_placed(at("Canvas/List/b"), {8, 54, 284, 60});
    EXPECT_FLOAT_EQ(at("Canvas/List").local_rect().height, 4 + 40 + 10 + 60 + 4);
    // Anchored at the top, it grows downwards.
    EXPECT_FLOAT_EQ(placed(at("Canvas/List")).top, 0.0f);
}

TEST_F(layouts, a_layout_follows_the_tree_as_it_changes_between_frames) {
    load(canvas_scene(R"(
        {"name": "List", "rect": {"size": [300, 10], "anchor": "top"},
         "components": [{"type": "vertical_layout", "fit_height": true}],
         "children": [{"name": "a", "rect": {"size": [50, 40]}}]},
        {"name": "Grid", "rect": {"size": [300, 300]},
         "children": [{"name": "g1", "rect": {"size": [10, 10]}}, {"name": "g2", "rect": {"size": [10, 10]}}]})"));
    step();
    // A row cloned in: the list places it and grows.
    rt.clone(at("Canvas/List/a"), &at("Canvas/List"));
    step();
    expect_placed(*at("Canvas/List").child(1), {0, 40, 300, 40});
    EXPECT_FLOAT_EQ(at("Canvas/List").local_rect().height, 80.0f);
    // A hidden layout leaves its children where they are; shown again, it places the rows it has now.
    at("Canvas/List").set_active(false);
    at("Canvas/List/a").rect()->size_delta.y = 20.0f;
    step();
    EXPECT_FLOAT_EQ(at("Canvas/List").local_rect().height, 80.0f);
    at("Canvas/List").set_active(true);
    step();
    expect_placed(*at("Canvas/List").child(1), {0, 20, 300, 40});
    // A layout added to an object that had none takes effect in the next frame.
    auto& grid =
        *static_cast<grid_layout*>(at("Canvas/Grid").add_component(types.create(*types.find("grid_layout"))));
    grid.cell_size = {100, 50};
    step();
    expect_placed(at("Canvas/Grid/g2"), {100, 0, 100, 50});
}

class scroll : public scene_fixture {
  protected:
    // A view 200 high showing a list of five rows of 100: the content can move 300.
    void SetUp() override {
        load(canvas_scene(R"(
            {"name": "View", "rect": {"size": [400, 200]},
             "components": [{"type": "scroll_view", "content": "Canvas/View/List"}],
             "children": [{"name": "List", "rect": {"size": [400, 10], "pivot": [0.5, 1]},
                           "components": [{"type": "vertical_layout", "fit_height": true}],
                           "children": [{"name": "r1", "rect": {"size": [0, 100]}},
                                        {"name": "r2", "rect": {"size": [0, 100]}},
                                        {"name": "r3", "rect": {"size": [0, 100]}},
                                        {"name": "r4", "rect": {"size": [0, 100]}},
                                        {"name": "r5", "rect": {"size": [0, 100]}}]}]},
            {"name": "Elsewhere", "position": [500, 0], "rect": {"size": [100, 100]},
             "components": [{"type": "button"}]})"));
        step();
    }
    scroll_view& view() { return comp<scroll_view>("Canvas/View"); }
    float content_top() { return placed(at("Canvas/View/List")).top; }
};

TEST_F(scroll, the_vertical_position_runs_from_the_top_at_1_to_the_bottom_at_0) {
    EXPECT_FLOAT_EQ(view().scroll_range(), 300.0f);
    const struct {
        float position;
        float top;
    } cases[] = {{1.0f, 0.0f}, {0.0f, -300.0f}, {0.5f, -150.0f}, {2.0f, 0.0f}, {-1.0f, -300.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        view().vertical_position = c.position;
        step();
        EXPECT_NEAR(content_top(), c.top, 1e-3);
    }
}

TEST_F(scroll, dragging_moves_the_content_with_the_finger_and_the_wheel_scrolls_the_view_under_the_pointer) {
    // At 1280 × 720 a pixel is a canvas unit; the view spans screen y 260 to 460.
    send(pointer_action::down, 640, 400);
    send(pointer_action::move, 640, 340);
    // The finger went up 60: so did the content.
    EXPECT_NEAR(view().vertical_position, 0.8f, 1e-5);
    EXPECT_NEAR(content_top(), -60.0f, 1e-3);
    rt.queue_pointer({pointer_action::move, 640, 100});
    rt.queue_pointer({pointer_action::move, 640, 0});
    step();
    EXPECT_FLOAT_EQ(view().vertical_position, 0.0f);
    send(pointer_action::up, 640, 0);

    // The wheel: one step of 60 up, over the view; none while the pointer is elsewhere.
    rt.queue_pointer({pointer_action::move, 640, 360});
    rt.queue_scroll(1.0f);
    step();
    EXPECT_NEAR(view().vertical_position, 0.2f, 1e-5);
    rt.queue_pointer({pointer_action::move, 1140, 360});
    rt.queue_scroll(1.0f);
    step();
    EXPECT_NEAR(view().vertical_position, 0.2f, 1e-5);
}

} // namespace
} // namespace kr::testing
