#pragma once

#include "platform/scene/handle.h"
#include "platform/scene/routine.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace kr {

class object;
class scene_runtime;
struct component_type;

// The hooks a frame calls on every component that has them; a frame walks only the objects whose subtree
// holds such a component, so a component without per-frame work costs a frame nothing.
enum class frame_hook : std::uint8_t { update, layout };
inline constexpr std::size_t frame_hook_count = 2;

// The base of every behaviour component and control. All hooks are empty by default.
//
// Lifecycle: a scene loads whole before any hook runs; then on_enable() runs for the active components in
// hierarchy order (depth first, components in their order on the object). A frame runs: layout, input
// (on_pointer_down/on_press, on_drag, on_pointer_up/on_release), the pending start()s, update()s, the due
// routines, the service pollers, the deferred destruction, a requested scene change, layout again.
//
// Per-frame work is opt-in: a component type that declares update() or on_layout() (itself or through a
// base class between it and component) is registered as having that hook, and only those are called in
// the frame walks. A component made outside the registry is taken to have both.
//
// Changing the tree while it is walked (in a hook called by the update, layout, activation or input walk):
//  - parent changes (object::set_parent) apply at once; the walk in progress still visits each object it
//    began with exactly once, in the order they had when it began;
//  - activations (object::set_active) apply at once and run their on_enable()/on_disable() at once; the walk
//    calls a component only if it is active in the hierarchy when its turn comes, so hiding a later object
//    stops its hooks in the same walk;
//  - clones (scene_runtime::clone) are built and enabled at once but join from the next walk (their start()
//    is pending anyway); a layout asked for during the layout walk runs once more right after it;
//  - destruction waits for the end of the frame, as always; a scene replaced at once (load_scene_now) ends
//    the walk.
class component {
  public:
    component() = default;
    component(const component&) = delete;
    component& operator=(const component&) = delete;
    virtual ~component();

    // Once, at the beginning of the first frame in which the component is active.
    virtual void start() {}
    // Each time the object becomes active in the hierarchy (the first time too) or stops being so.
    virtual void on_enable() {}
    virtual void on_disable() {}
    // Once per frame while active, after start().
    virtual void update() {}
    // Scene objects with an enabled touch area: press, release (to the object that took the press), drag.
    virtual void on_press() {}
    virtual void on_release() {}
    virtual void on_drag() {}
    // On-screen controls: pointer down and up, same rule as press and release.
    virtual void on_pointer_down() {}
    virtual void on_pointer_up() {}
    // Places children or sizes the object for the current screen (layout groups, scroll views).
    virtual void on_layout() {}
    // Whether a pointer press on this component's object is taken by it (hit-testing).
    virtual bool takes_pointer() const { return false; }

    object& owner() const { return *owner_; }
    scene_runtime& runtime() const;
    const component_type* type() const { return type_; }
    const std::string& type_name() const;

    routine_handle start_routine(routine r);
    void stop_routine(routine_handle h);
    void stop_all_routines();

    bool started() const { return started_; }
    // Whether the frame walks call this hook on this component.
    bool has_hook(frame_hook h) const { return hooks_[static_cast<std::size_t>(h)]; }

  private:
    friend class object;
    friend class scene_runtime;
    friend class scheduler;
    friend class registry;
    template <class T>
    requires std::is_base_of_v<component, T>
    friend handle<T> handle_of(T& c);
    const handle_table* handles() const;

    object* owner_ = nullptr;
    handle_table::slot_id slot_{};
    const component_type* type_ = nullptr;
    bool started_ = false;
    bool start_pending_ = false;
    bool enabled_ = false;
    bool hooks_[frame_hook_count] = {true, true};
    std::vector<std::uint64_t> routines_;
};

// A handle to a component: null before it is on an object and once it is gone.
template <class T>
requires std::is_base_of_v<component, T> handle<T> handle_of(T& c) {
    const component& base = c;
    return handle<T>(base.handles(), base.slot_);
}

// Whether C itself, or a class between it and component, declares that hook.
template <class C>
inline constexpr bool declares_update = !std::is_same_v<decltype(&C::update), void (component::*)()>;
template <class C>
inline constexpr bool declares_layout = !std::is_same_v<decltype(&C::on_layout), void (component::*)()>;

} // namespace kr
