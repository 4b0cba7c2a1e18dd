#pragma once

#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

class scene_runtime;

// Placement of an on-screen element inside its parent's rectangle, in canvas units.
struct rect_transform {
    vec2 anchor_min{0.5f, 0.5f};
    vec2 anchor_max{0.5f, 0.5f};
    vec2 pivot{0.5f, 0.5f};
    vec2 anchored_position{};
    // The size when both anchors meet; with stretched anchors, what is added to the stretched size.
    vec2 size_delta{100.0f, 100.0f};
};

// A rectangle in some object's local coordinates.
struct rect_area {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// Edges count as inside.
inline bool contains(const rect_area& r, vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

class object {
  public:
    object(scene_runtime& runtime, std::string name);
    object(const object&) = delete;
    object& operator=(const object&) = delete;
    ~object();

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    scene_runtime& runtime() const { return *runtime_; }

    // The own flag; "active in the hierarchy" also needs every ancestor active.
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const;
    void set_active(bool active);

    object* parent() const { return parent_; }
    std::size_t child_count() const { return children_.size(); }
    object* child(std::size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    // The index of this object among its parent's children (or among the roots).
    std::size_t sibling_index() const;
    // Finds a direct child by name.
    object* find_child(std::string_view name) const;
    object* add_child(std::unique_ptr<object> child);
    // Moves this object under another parent (nullptr: a root), keeping its world position and scale. During
    // a walk it applies at once and the walk still visits every object once (see component.h).
    void set_parent(object* parent);

    vec3 local_position() const;
    void set_local_position(vec3 p);
    vec3 local_scale() const { return local_scale_; }
    void set_local_scale(vec3 s) { local_scale_ = s; }
    vec3 world_position() const;
    void set_world_position(vec3 p);
    vec3 world_scale() const;

    bool has_rect() const { return rect_.has_value(); }
    rect_transform* rect() { return rect_ ? &*rect_ : nullptr; }
    const rect_transform* rect() const { return rect_ ? &*rect_ : nullptr; }
    void set_rect(const rect_transform& r) { rect_ = r; }
    // The rectangle in this object's own local coordinates (pivot at the origin); a point without a
    // rectangle.
    rect_area local_rect() const;
    // Set by the canvas: a root canvas's rectangle size follows the screen instead of its size delta.
    void set_fixed_rect_size(std::optional<vec2> size) { fixed_rect_size_ = size; }

    template <class T> T* get() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    component* add_component(std::unique_ptr<component> c);
    const std::vector<std::unique_ptr<component>>& components() const { return components_; }
    // How many components in this subtree (this object's own too) have that per-frame hook, active or not.
    std::uint32_t hooked_below(frame_hook h) const { return hooked_below_[static_cast<std::size_t>(h)]; }

    bool destroy_pending() const { return destroy_pending_; }
    bool persistent() const { return persistent_; }
    void set_persistent(bool p) { persistent_ = p; }
    bool is_template() const { return template_; }
    // Marks a root kept only to be cloned: never active, never found.
    void mark_template() { template_ = true; }
    // Sets the stored position as it is, without going through the rectangle (scene loading).
    void set_raw_local_position(vec3 p) { local_position_ = p; }

    // Path of names from the root, "a/b/c".
    std::string path() const;

  private:
    friend class scene_runtime;
    friend handle<object> handle_of(object& o);

    void propagate_activation(bool now_active);
    std::unique_ptr<object> detach_child(object* child);
    using hook_counts = std::array<std::uint32_t, frame_hook_count>;
    // Adds (or takes away) a subtree's hook counts to this object and its ancestors.
    void count_hooks(const hook_counts& n, bool add);
    vec2 rect_size() const;
    vec3 anchor_reference() const;

    scene_runtime* runtime_ = nullptr;
    handle_table::slot_id slot_{};
    std::string name_;
    bool active_self_ = true;
    object* parent_ = nullptr;
    std::vector<std::unique_ptr<object>> children_;
    vec3 local_position_{};
    vec3 local_scale_{1.0f, 1.0f, 1.0f};
    std::optional<rect_transform> rect_;
    std::optional<vec2> fixed_rect_size_;
    std::vector<std::unique_ptr<component>> components_;
    hook_counts hooked_below_{};
    bool destroy_pending_ = false;
    bool persistent_ = false;
    bool template_ = false;
};

// A handle to an object: null once it is gone.
handle<object> handle_of(object& o);

} // namespace kr
