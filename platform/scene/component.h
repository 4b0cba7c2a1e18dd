#pragma once

#include "platform/scene/routine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kr {

class object;
class scene_runtime;
struct component_type;

// The base of every behaviour component and control. All hooks are empty by default.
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

  private:
    friend class object;
    friend class scene_runtime;
    friend class scheduler;
    friend class registry;

    object* owner_ = nullptr;
    const component_type* type_ = nullptr;
    bool started_ = false;
    bool start_pending_ = false;
    std::vector<std::uint64_t> routines_;
};

} // namespace kr
