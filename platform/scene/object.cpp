#include "platform/scene/object.h"

#include "platform/scene/scene_runtime.h"

#include <algorithm>

namespace kr {

namespace {
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
} // namespace

object::object(scene_runtime& runtime, std::string name)
    : runtime_(&runtime), slot_(runtime.handles().add(this)), name_(std::move(name)) {}

object::~object() {
    // Children first, so that no component outlives the objects its hooks may look at.
    children_.clear();
    components_.clear();
    runtime_->handles().remove(slot_);
}

handle<object> handle_of(object& o) {
    return handle<object>(&o.runtime_->handles(), o.slot_);
}

bool object::active_in_hierarchy() const {
    for (const object* o = this; o != nullptr; o = o->parent_) {
        if (!o->active_self_ || o->template_) {
            return false;
        }
    }
    return true;
}

void object::set_active(bool active) {
    if (active_self_ == active) {
        return;
    }
    const bool was = active_in_hierarchy();
    active_self_ = active;
    const bool now = active_in_hierarchy();
    if (was != now) {
        propagate_activation(now);
    }
}

void object::propagate_activation(bool now_active) {
    // This object's activity in the hierarchy has just changed (its own flag may be the reason, so it is
    // not consulted here); a child whose own flag is off was inactive before and stays so.
    runtime_->activity_changed();
    if (!runtime_->loading()) {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            component& c = *components_[i];
            if (now_active) {
                runtime_->on_activated(c);
            } else {
                runtime_->on_deactivated(c);
            }
            // A hook may have switched this object back: stop passing on a state that no longer holds.
            if (active_in_hierarchy() != now_active) {
                return;
            }
        }
    }
    // A hook may move children away or add some: pass it on to the children this object had, each only while
    // it is still here.
    std::vector<object*> had;
    had.reserve(children_.size());
    for (const auto& c : children_) {
        had.push_back(c.get());
    }
    for (object* c : had) {
        if (c->parent_ == this && c->active_self_) {
            c->propagate_activation(now_active);
        }
    }
}

std::size_t object::sibling_index() const {
    const auto& list = parent_ != nullptr ? parent_->children_
                                          : (persistent_ ? runtime_->persistent_roots() : runtime_->roots());
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) {
            return i;
        }
    }
    return 0;
}

object* object::find_child(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) {
            return c.get();
        }
    }
    return nullptr;
}

object* object::add_child(std::unique_ptr<object> child) {
    child->parent_ = this;
    count_hooks(child->hooked_below_, true);
    children_.push_back(std::move(child));
    return children_.back().get();
}

std::unique_ptr<object> object::detach_child(object* child) {
    auto it =
        std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) {
        return nullptr;
    }
    std::unique_ptr<object> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    count_hooks(owned->hooked_below_, false);
    return owned;
}

void object::count_hooks(const hook_counts& n, bool add) {
    for (object* o = this; o != nullptr; o = o->parent_) {
        for (std::size_t h = 0; h < n.size(); ++h) {
            o->hooked_below_[h] = add ? o->hooked_below_[h] + n[h] : o->hooked_below_[h] - n[h];
        }
    }
}

void object::set_parent(object* new_parent) {
    if (new_parent == parent_ || new_parent == this) {
        return;
    }
    for (const object* o = new_parent; o != nullptr; o = o->parent_) {
        if (o == this) {
            return;
        }
    }
    const vec3 world = world_position();
    const vec3 scale = world_scale();
    const bool was = active_in_hierarchy();
    std::unique_ptr<object> owned;
    if (parent_ != nullptr) {
        owned = parent_->detach_child(this);
    } else {
        owned = runtime_->detach_root(this);
    }
    if (!owned) {
        return;
    }
    if (new_parent != nullptr) {
        new_parent->add_child(std::move(owned));
        local_scale_ = divide(scale, new_parent->world_scale());
    } else {
        runtime_->adopt_root(std::move(owned));
        local_scale_ = scale;
    }
    set_world_position(world);
    const bool now = active_in_hierarchy();
    if (was != now) {
        propagate_activation(now);
    }
}

vec2 object::rect_size() const {
    if (fixed_rect_size_) {
        return *fixed_rect_size_;
    }
    if (!rect_) {
        return {};
    }
    // Anchors that meet take nothing of the parent's size (a layout's children, a list's rows): the
    // parent's own size, which asks its parent in turn, is not needed.
    if (rect_->anchor_min == rect_->anchor_max) {
        return rect_->size_delta;
    }
    if (parent_ != nullptr && parent_->rect_) {
        const vec2 p = parent_->rect_size();
        return {p.x * (rect_->anchor_max.x - rect_->anchor_min.x) + rect_->size_delta.x,
                p.y * (rect_->anchor_max.y - rect_->anchor_min.y) + rect_->size_delta.y};
    }
    return rect_->size_delta;
}

rect_area object::local_rect() const {
    if (!rect_) {
        return {};
    }
    const vec2 size = rect_size();
    return {-size.x * rect_->pivot.x, -size.y * rect_->pivot.y, size.x, size.y};
}

vec3 object::anchor_reference() const {
    if (parent_ == nullptr || !parent_->rect_ || !rect_) {
        return {};
    }
    const rect_area p = parent_->local_rect();
    return {p.x + p.width * lerp(rect_->anchor_min.x, rect_->anchor_max.x, rect_->pivot.x),
            p.y + p.height * lerp(rect_->anchor_min.y, rect_->anchor_max.y, rect_->pivot.y), 0.0f};
}

vec3 object::local_position() const {
    if (!rect_) {
        return local_position_;
    }
    const vec3 ref = anchor_reference();
    return {ref.x + rect_->anchored_position.x, ref.y + rect_->anchored_position.y, local_position_.z};
}

void object::set_local_position(vec3 p) {
    if (!rect_) {
        local_position_ = p;
        return;
    }
    const vec3 ref = anchor_reference();
    rect_->anchored_position = {p.x - ref.x, p.y - ref.y};
    local_position_.z = p.z;
}

vec3 object::world_position() const {
    // One walk up the chain: each ancestor places the point in its own parent's space.
    vec3 p = local_position();
    for (const object* a = parent_; a != nullptr; a = a->parent_) {
        p = a->local_position() + a->local_scale_ * p;
    }
    return p;
}

void object::set_world_position(vec3 p) {
    if (parent_ == nullptr) {
        set_local_position(p);
        return;
    }
    set_local_position(divide(p - parent_->world_position(), parent_->world_scale()));
}

vec3 object::world_scale() const {
    vec3 s = local_scale_;
    for (const object* a = parent_; a != nullptr; a = a->parent_) {
        s = a->local_scale_ * s;
    }
    return s;
}

component* object::add_component(std::unique_ptr<component> c) {
    c->owner_ = this;
    c->slot_ = runtime_->handles().add(c.get());
    hook_counts n{};
    for (std::size_t h = 0; h < n.size(); ++h) {
        n[h] = c->has_hook(static_cast<frame_hook>(h)) ? 1 : 0;
    }
    count_hooks(n, true);
    components_.push_back(std::move(c));
    return components_.back().get();
}

std::string object::path() const {
    std::string out = name_;
    for (const object* o = parent_; o != nullptr; o = o->parent_) {
        out = o->name_ + "/" + out;
    }
    return out;
}

} // namespace kr
