#pragma once

#include "platform/scene/input.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include "platform/scene/scheduler.h"
#include "platform/scene/services.h"

#include <array>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kr {

class registry;
class camera;
class canvas;

// Thrown by load_scene_now when a scene file is missing or wrong; the message names file, place and
// expectation.
struct scene_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Owns the objects of the current scene and of the objects kept across scenes, and steps them frame by frame.
class scene_runtime {
  public:
    scene_runtime(const registry& types, std::filesystem::path scenes_dir);
    scene_runtime(const scene_runtime&) = delete;
    scene_runtime& operator=(const scene_runtime&) = delete;
    ~scene_runtime();

    const registry& types() const { return types_; }
    kr::services& services() { return services_; }

    // --- scenes
    // Loads at once, replacing the current scene (used at start-up and by the test driver). Throws
    // scene_error.
    void load_scene_now(const std::string& name);
    // Loads at the end of the current frame.
    void load_scene(const std::string& name) { requested_scene_ = name; }
    const std::string& scene_name() const { return scene_name_; }
    // Loads a scene from JSON text (tests); `source` names it in messages.
    void load_scene_text(const std::string& name, std::string_view json, const std::string& source);

    // --- objects
    const std::vector<std::unique_ptr<object>>& roots() const { return roots_; }
    const std::vector<std::unique_ptr<object>>& persistent_roots() const { return persistent_roots_; }
    object* find_template(std::string_view name) const;
    // The first active object of that name, depth first, the scene before the objects kept across scenes.
    object* find(std::string_view name) const;
    // The object at a slash-separated path of names from a root ("Canvas/panel/label").
    object* find_path(std::string_view path) const;
    object* create_root(std::string name);
    // Clones an object with its subtree under a parent; references inside the subtree point to the copies.
    object* clone(const object& original, object* parent);
    // `count` clones at once, laid out once: a long list costs as much per row as a short one.
    std::vector<object*> clone_many(const object& original, object* parent, std::size_t count);
    // Destroys at the end of the frame; until then the object is still a child and still counted.
    void destroy(object& obj);
    // Keeps a root object across scene changes.
    void keep(object& obj);

    // --- frames
    // One frame: input, pending starts, updates, due routines, service callbacks, destruction, scene change.
    void step_frame(double seconds);
    // Lays out canvases and layout groups for the current screen; the frame step and the renderer call it.
    // Asked for during the layout walk, it runs once more right after that walk.
    void layout();
    double time() const { return time_; }
    double delta_time() const { return delta_; }
    std::uint64_t frame_count() const { return frame_; }
    // The current UTC time in seconds since 1970: the wall clock at start plus the runtime's own time,
    // so that a virtual clock moves it too.
    double utc_now() const { return utc_at_start_ + time_; }
    void set_utc_at_start(double seconds) { utc_at_start_ = seconds; }
    scheduler& routines() { return scheduler_; }
    // The slots behind the handles of every object and component (handle.h).
    handle_table& handles() { return handles_; }

    // Service callbacks (network, advertising, recogniser) run in this step of every frame.
    void add_poller(std::function<void()> poll) { pollers_.push_back(std::move(poll)); }

    // --- screen and input
    void set_screen_size(int width, int height);
    int screen_width() const { return screen_w_; }
    int screen_height() const { return screen_h_; }
    void queue_pointer(pointer_event e) { pointer_queue_.push_back(e); }
    void queue_key(key k) { key_queue_.push_back(k); }
    void queue_text(std::string_view utf8) { text_queue_.append(utf8); }
    void queue_scroll(float dy) { scroll_queue_ += dy; }
    vec2 pointer_position() const { return pointer_; }
    bool pointer_held() const { return pointer_held_; }
    object* pressed_object() const { return pressed_; }
    // Keys pressed and text typed in this frame (for update()).
    bool key_down(key k) const { return keys_down_[static_cast<std::size_t>(k)]; }
    const std::string& typed_text() const { return typed_; }
    float scroll_delta() const { return scroll_; }
    // The control that has the keyboard (an input field), or null.
    component* focus() const { return focus_; }
    void set_focus(component* c) { focus_ = c; }

    // --- cameras and canvases
    // The first active camera of the scene.
    camera* main_camera() const;
    // The canvas that an object is drawn on (its nearest ancestor with a canvas), or null.
    canvas* canvas_of(const object& obj) const;
    // Screen pixel -> world point on the plane z = 0 through the camera (null: screen space).
    vec3 screen_to_world(const camera* cam, vec2 screen) const;
    vec2 world_to_screen(const camera* cam, vec3 world) const;
    // Screen pixel -> the canvas object's local point, through the canvas's camera.
    std::optional<vec2> screen_to_canvas_local(const object& canvas_object, vec2 screen) const;
    // The world point under the pointer on a canvas: the pointer taken into the canvas's local space, then
    // placed in the world by the canvas. A point the canvas cannot take (no canvas, a flattened one) counts
    // as the canvas object's own origin, and so does a missing canvas object (the world's origin).
    vec3 pointer_in_world(const object* canvas_object) const;
    // The screen rectangle (x, y from the top left, in pixels) of an on-screen element or a touch area.
    std::optional<rect_area> screen_rect(const object& obj) const;
    // The same through the camera of the object's canvas (its outermost one), or the main camera for an
    // object on none, for a caller that knows it (a walk down the tree does).
    std::optional<rect_area> screen_rect(const object& obj, const camera* cam) const;
    object* hit_test(vec2 screen) const;

    // Called by object when it moves between the roots and a parent.
    std::unique_ptr<object> detach_root(object* obj);
    void adopt_root(std::unique_ptr<object> obj);

    // Called by object when activity changes.
    void activity_changed() { ++activity_changes_; }
    void on_activated(component& c);
    void on_deactivated(component& c);
    bool loading() const { return loading_; }

  private:
    void clear_scene();
    void run_pending_starts();
    void run_updates();
    void process_input();
    void destroy_pending();
    void forget_references(const std::unordered_set<const object*>& gone);
    void deliver_activation(object& root);

    // One step of a frame walk: a component with the hook, and whether it was active when the walk began.
    struct walk_entry {
        component* c;
        bool active;
    };
    static void collect_hooked(object& o, frame_hook hook, bool active, std::vector<walk_entry>& out);
    // Calls `call` on every component with that hook that is active in the hierarchy when its turn comes,
    // over the tree as it was when the walk began (see component.h for changes made during the walk).
    template <class F> void walk_hooked(frame_hook hook, F&& call);
    void lay_out_once();
    // Copies an object with its subtree under a parent, references inside the subtree pointing to the copies;
    // neither lays out nor activates the copy.
    object* copy_under(const object& original, object* parent);

    const registry& types_;
    std::filesystem::path scenes_dir_;
    kr::services services_;
    // Before the objects, so that it outlives them: they give their slots back as they go.
    handle_table handles_;
    scheduler scheduler_;
    std::vector<std::unique_ptr<object>> roots_;
    std::vector<std::unique_ptr<object>> persistent_roots_;
    std::vector<std::unique_ptr<object>> templates_;
    std::vector<object*> to_destroy_;
    std::vector<component*> pending_starts_;
    std::vector<std::function<void()>> pollers_;
    std::string scene_name_;
    std::optional<std::string> requested_scene_;
    bool loading_ = false;
    // Grows by one whenever the scene's objects go, so that a walk over them knows to stop.
    std::uint64_t scene_epoch_ = 0;
    // One list per walk in progress (a hook may start a walk of its own: a clone lays out).
    std::deque<std::vector<walk_entry>> walk_lists_;
    std::size_t walk_depth_ = 0;
    bool laying_out_ = false;
    bool layout_again_ = false;
    // Counts changes of activity, so that a walk knows when its idea of what is active may be out of date.
    std::uint64_t activity_changes_ = 0;

    double time_ = 0.0;
    double delta_ = 0.0;
    double utc_at_start_ = 0.0;
    std::uint64_t frame_ = 0;

    int screen_w_ = 1280;
    int screen_h_ = 720;
    std::vector<pointer_event> pointer_queue_;
    std::vector<key> key_queue_;
    std::string text_queue_;
    float scroll_queue_ = 0.0f;
    std::array<bool, static_cast<std::size_t>(key::count)> keys_down_{};
    std::string typed_;
    float scroll_ = 0.0f;
    vec2 pointer_{};
    bool pointer_held_ = false;
    object* pressed_ = nullptr;
    component* focus_ = nullptr;
};

} // namespace kr
