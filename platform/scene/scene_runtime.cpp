#include "platform/scene/scene_runtime.h"

#include "platform/scene/camera.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/touch_area.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace kr {

namespace {

template <class F> void walk(object& o, F&& visit) {
    visit(o);
    for (std::size_t i = 0; i < o.child_count(); ++i) {
        walk(*o.child(i), visit);
    }
}

object* find_active(object& o, std::string_view name) {
    if (!o.active_self()) {
        return nullptr;
    }
    if (o.name() == name) {
        return &o;
    }
    for (std::size_t i = 0; i < o.child_count(); ++i) {
        if (object* hit = find_active(*o.child(i), name)) {
            return hit;
        }
    }
    return nullptr;
}

} // namespace

scene_runtime::scene_runtime(const registry& types, std::filesystem::path scenes_dir)
    : types_(types), scenes_dir_(std::move(scenes_dir)) {
    utc_at_start_ =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

scene_runtime::~scene_runtime() {
    roots_.clear();
    persistent_roots_.clear();
    templates_.clear();
}

// ---- scenes

void scene_runtime::load_scene_now(const std::string& name) {
    const std::filesystem::path file = scenes_dir_ / (name + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw scene_error(file.string() + ": cannot read the scene file");
    }
    std::stringstream text;
    text << in.rdbuf();
    load_scene_text(name, text.str(), file.string());
}

void scene_runtime::load_scene_text(const std::string& name, std::string_view text,
                                    const std::string& source) {
    // Parse and build completely before anything of the old scene goes, so a broken file changes nothing.
    loading_ = true;
    scene_build built;
    try {
        built = build_scene(*this, text, source);
    } catch (...) {
        loading_ = false;
        throw;
    }
    clear_scene();
    scene_name_ = name;
    for (auto& t : built.templates) {
        templates_.push_back(std::move(t));
    }
    std::vector<object*> fresh;
    for (auto& r : built.roots) {
        fresh.push_back(r.get());
        if (r->persistent()) {
            persistent_roots_.push_back(std::move(r));
        } else {
            roots_.push_back(std::move(r));
        }
    }
    loading_ = false;
    layout();
    for (object* r : fresh) {
        deliver_activation(*r);
    }
}

void scene_runtime::clear_scene() {
    ++scene_epoch_;
    for (auto& r : roots_) {
        if (r->active_in_hierarchy()) {
            walk(*r, [this](object& o) {
                if (o.active_in_hierarchy()) {
                    for (const auto& c : o.components()) {
                        on_deactivated(*c);
                    }
                }
            });
        }
    }
    auto gone = [](const object* o) {
        while (o->parent() != nullptr) {
            o = o->parent();
        }
        return !o->persistent();
    };
    to_destroy_.erase(std::remove_if(to_destroy_.begin(), to_destroy_.end(), gone), to_destroy_.end());
    pending_starts_.erase(std::remove_if(pending_starts_.begin(), pending_starts_.end(),
                                         [&](component* c) { return gone(&c->owner()); }),
                          pending_starts_.end());
    if (pressed_ != nullptr && gone(pressed_)) {
        pressed_ = nullptr;
        pointer_held_ = false;
    }
    if (focus_ != nullptr && gone(&focus_->owner())) {
        focus_ = nullptr;
    }
    std::unordered_set<const object*> leaving;
    for (auto* list : {&roots_, &templates_}) {
        for (auto& r : *list) {
            walk(*r, [&leaving](object& o) { leaving.insert(&o); });
        }
    }
    std::vector<std::unique_ptr<object>> doomed_roots;
    doomed_roots.swap(roots_);
    std::vector<std::unique_ptr<object>> doomed_templates;
    doomed_templates.swap(templates_);
    forget_references(leaving);
}

void scene_runtime::deliver_activation(object& root) {
    if (root.active_in_hierarchy()) {
        root.propagate_activation(true);
    }
}

// ---- objects

object* scene_runtime::find_template(std::string_view name) const {
    for (const auto& t : templates_) {
        if (t->name() == name) {
            return t.get();
        }
    }
    return nullptr;
}

object* scene_runtime::find(std::string_view name) const {
    for (const auto* list : {&roots_, &persistent_roots_}) {
        for (const auto& r : *list) {
            if (object* hit = find_active(*r, name)) {
                return hit;
            }
        }
    }
    return nullptr;
}

object* scene_runtime::find_path(std::string_view path) const {
    if (path.empty()) {
        return nullptr;
    }
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    object* current = nullptr;
    for (const auto* list : {&roots_, &persistent_roots_}) {
        for (const auto& r : *list) {
            if (r->name() == first) {
                current = r.get();
                break;
            }
        }
        if (current != nullptr) {
            break;
        }
    }
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    while (current != nullptr && !rest.empty()) {
        const std::size_t next = rest.find('/');
        current = current->find_child(rest.substr(0, next));
        rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
    }
    return current;
}

object* scene_runtime::create_root(std::string name) {
    roots_.push_back(std::make_unique<object>(*this, std::move(name)));
    return roots_.back().get();
}

std::unique_ptr<object> scene_runtime::detach_root(object* obj) {
    for (auto* list : {&roots_, &persistent_roots_}) {
        auto it = std::find_if(list->begin(), list->end(), [obj](const auto& r) { return r.get() == obj; });
        if (it != list->end()) {
            std::unique_ptr<object> owned = std::move(*it);
            list->erase(it);
            return owned;
        }
    }
    return nullptr;
}

void scene_runtime::adopt_root(std::unique_ptr<object> obj) {
    (obj->persistent() ? persistent_roots_ : roots_).push_back(std::move(obj));
}

object* scene_runtime::clone(const object& original, object* parent) {
    object* result = copy_under(original, parent);
    layout();
    deliver_activation(*result);
    return result;
}

std::vector<object*> scene_runtime::clone_many(const object& original, object* parent, std::size_t count) {
    std::vector<object*> copies;
    copies.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        copies.push_back(copy_under(original, parent));
    }
    layout();
    for (object* copy : copies) {
        deliver_activation(*copy);
    }
    return copies;
}

object* scene_runtime::copy_under(const object& original, object* parent) {
    std::unordered_map<const object*, object*> copies;
    // Builds the tree of objects and components first, then copies the fields with references remapped.
    auto build = [&](auto&& self, const object& from) -> std::unique_ptr<object> {
        auto to = std::make_unique<object>(*this, from.name());
        copies[&from] = to.get();
        to->active_self_ = from.active_self_;
        to->local_position_ = from.local_position_;
        to->local_scale_ = from.local_scale_;
        to->rect_ = from.rect_;
        for (const auto& c : from.components()) {
            auto made = types_.create(*c->type());
            to->add_component(std::move(made));
        }
        for (std::size_t i = 0; i < from.child_count(); ++i) {
            to->add_child(self(self, *from.child(i)));
        }
        return to;
    };
    std::unique_ptr<object> copy = build(build, original);
    copy->set_name(original.name() + "(Clone)");
    const remap_fn remap = [&copies](object* o) -> object* {
        if (o == nullptr) {
            return nullptr;
        }
        auto it = copies.find(o);
        return it == copies.end() ? o : it->second;
    };
    for (const auto& [from, to] : copies) {
        for (std::size_t i = 0; i < from->components().size(); ++i) {
            const component& src = *from->components()[i];
            component& dst = *to->components()[i];
            for (const field_desc& f : src.type()->fields) {
                f.copy(src, dst, remap);
            }
        }
    }
    object* result = copy.get();
    if (parent != nullptr) {
        parent->add_child(std::move(copy));
    } else {
        roots_.push_back(std::move(copy));
    }
    return result;
}

void scene_runtime::destroy(object& obj) {
    if (obj.destroy_pending_) {
        return;
    }
    walk(obj, [](object& o) { o.destroy_pending_ = true; });
    to_destroy_.push_back(&obj);
}

void scene_runtime::keep(object& obj) {
    if (obj.parent() != nullptr || obj.persistent()) {
        return;
    }
    auto owned = detach_root(&obj);
    owned->set_persistent(true);
    persistent_roots_.push_back(std::move(owned));
}

void scene_runtime::destroy_pending() {
    std::vector<std::unique_ptr<object>> doomed;
    while (!to_destroy_.empty()) {
        std::vector<object*> batch;
        batch.swap(to_destroy_);
        for (object* obj : batch) {
            // Skip objects whose ancestor went in this batch already.
            bool covered = false;
            for (const object* a = obj->parent(); a != nullptr; a = a->parent()) {
                if (std::find(batch.begin(), batch.end(), a) != batch.end()) {
                    covered = true;
                }
            }
            if (covered) {
                continue;
            }
            if (obj->active_in_hierarchy()) {
                walk(*obj, [this](object& o) {
                    if (o.active_in_hierarchy()) {
                        for (const auto& c : o.components()) {
                            on_deactivated(*c);
                        }
                    }
                });
            }
            auto inside = [obj](const object* o) {
                for (; o != nullptr; o = o->parent()) {
                    if (o == obj) {
                        return true;
                    }
                }
                return false;
            };
            pending_starts_.erase(std::remove_if(pending_starts_.begin(), pending_starts_.end(),
                                                 [&](component* c) { return inside(&c->owner()); }),
                                  pending_starts_.end());
            if (pressed_ != nullptr && inside(pressed_)) {
                pressed_ = nullptr;
            }
            if (focus_ != nullptr && inside(&focus_->owner())) {
                focus_ = nullptr;
            }
            doomed.push_back(obj->parent() != nullptr ? obj->parent()->detach_child(obj) : detach_root(obj));
        }
    }
    if (doomed.empty()) {
        return;
    }
    std::unordered_set<const object*> gone;
    for (const auto& d : doomed) {
        walk(*d, [&gone](object& o) { gone.insert(&o); });
    }
    forget_references(gone);
}

void scene_runtime::forget_references(const std::unordered_set<const object*>& gone) {
    // References to destroyed objects read as null from now on, as a scene expects.
    const remap_fn remap = [&gone](object* o) { return o != nullptr && gone.contains(o) ? nullptr : o; };
    auto scrub = [&remap](object& o) {
        for (const auto& c : o.components()) {
            if (c->type() == nullptr) {
                continue;
            }
            for (const field_desc& f : c->type()->fields) {
                if (f.forget) {
                    f.forget(*c, remap);
                }
            }
        }
    };
    for (auto* list : {&roots_, &persistent_roots_, &templates_}) {
        for (auto& r : *list) {
            walk(*r, scrub);
        }
    }
}

// ---- activation

// A component hears on_enable() and on_disable() in turn, never one twice: a hook that moves objects during
// the activation walk cannot make it hear one again.
void scene_runtime::on_activated(component& c) {
    if (c.enabled_) {
        return;
    }
    c.enabled_ = true;
    if (!c.started_ && !c.start_pending_) {
        c.start_pending_ = true;
        pending_starts_.push_back(&c);
    }
    c.on_enable();
}

void scene_runtime::on_deactivated(component& c) {
    c.stop_all_routines();
    if (!c.enabled_) {
        return;
    }
    c.enabled_ = false;
    c.on_disable();
}

// ---- frames

void scene_runtime::step_frame(double seconds) {
    ++frame_;
    delta_ = seconds;
    time_ += seconds;
    scheduler_.set_time(time_, frame_);
    layout();
    process_input();
    run_pending_starts();
    run_updates();
    scheduler_.resume_due(time_, frame_);
    for (auto& poll : pollers_) {
        poll();
    }
    destroy_pending();
    if (requested_scene_) {
        const std::string next = *requested_scene_;
        requested_scene_.reset();
        load_scene_now(next);
    }
    layout();
}

void scene_runtime::run_pending_starts() {
    while (!pending_starts_.empty()) {
        std::vector<component*> batch;
        batch.swap(pending_starts_);
        for (component* c : batch) {
            c->start_pending_ = false;
            if (c->started_ || !c->owner().active_in_hierarchy()) {
                continue;
            }
            c->started_ = true;
            c->start();
        }
    }
}

void scene_runtime::collect_hooked(object& o, frame_hook hook, bool active, std::vector<walk_entry>& out) {
    active = active && o.active_self();
    for (const auto& c : o.components()) {
        if (c->has_hook(hook)) {
            out.push_back({c.get(), active});
        }
    }
    for (std::size_t i = 0; i < o.child_count(); ++i) {
        object& child = *o.child(i);
        if (child.hooked_below(hook) > 0) {
            collect_hooked(child, hook, active, out);
        }
    }
}

// The walk goes over a list made when it began, so that a hook that moves, clones or shows objects cannot
// make it skip or repeat one; whether each is active is asked again only once activity has changed.
template <class F> void scene_runtime::walk_hooked(frame_hook hook, F&& call) {
    if (walk_depth_ == walk_lists_.size()) {
        walk_lists_.emplace_back();
    }
    std::vector<walk_entry>& list = walk_lists_[walk_depth_];
    list.clear();
    for (const auto* roots : {&roots_, &persistent_roots_}) {
        for (const auto& r : *roots) {
            if (r->hooked_below(hook) > 0) {
                collect_hooked(*r, hook, true, list);
            }
        }
    }
    ++walk_depth_;
    struct depth_guard {
        std::size_t& depth;
        ~depth_guard() { --depth; }
    } guard{walk_depth_};
    const std::uint64_t epoch = scene_epoch_;
    const std::uint64_t activity = activity_changes_;
    for (const walk_entry& e : list) {
        if (scene_epoch_ != epoch) {
            return;
        }
        if (activity == activity_changes_ ? e.active : e.c->owner().active_in_hierarchy()) {
            call(*e.c);
        }
    }
}

void scene_runtime::run_updates() {
    walk_hooked(frame_hook::update, [](component& c) {
        if (c.started_) {
            c.update();
        }
    });
}

void scene_runtime::layout() {
    if (laying_out_) {
        layout_again_ = true;
        return;
    }
    laying_out_ = true;
    struct flag_guard {
        bool& flag;
        ~flag_guard() { flag = false; }
    } guard{laying_out_};
    lay_out_once();
    if (layout_again_) {
        layout_again_ = false;
        lay_out_once();
    }
}

void scene_runtime::lay_out_once() {
    walk_hooked(frame_hook::layout, [](component& c) { c.on_layout(); });
}

void scene_runtime::process_input() {
    keys_down_.fill(false);
    for (key k : key_queue_) {
        keys_down_[static_cast<std::size_t>(k)] = true;
    }
    key_queue_.clear();
    typed_.swap(text_queue_);
    text_queue_.clear();
    scroll_ = scroll_queue_;
    scroll_queue_ = 0.0f;

    std::vector<pointer_event> events;
    events.swap(pointer_queue_);
    for (const pointer_event& e : events) {
        const vec2 at{e.x, e.y};
        const bool moved = !(at == pointer_);
        pointer_ = at;
        switch (e.action) {
        case pointer_action::down: {
            pointer_held_ = true;
            object* target = hit_test(at);
            pressed_ = target;
            if (focus_ != nullptr && (target == nullptr || &focus_->owner() != target)) {
                focus_ = nullptr;
            }
            if (target != nullptr) {
                const bool touchable =
                    target->get<touch_area>() != nullptr && target->get<touch_area>()->enabled;
                for (std::size_t i = 0; i < target->components().size() && pressed_ == target; ++i) {
                    component& c = *target->components()[i];
                    c.on_pointer_down();
                    if (touchable) {
                        c.on_press();
                    }
                }
            }
            break;
        }
        case pointer_action::move:
            if (pointer_held_ && pressed_ != nullptr && moved) {
                object* target = pressed_;
                for (std::size_t i = 0; i < target->components().size() && pressed_ == target; ++i) {
                    target->components()[i]->on_drag();
                }
            }
            break;
        case pointer_action::up: {
            pointer_held_ = false;
            object* target = pressed_;
            pressed_ = nullptr;
            if (target != nullptr && !target->destroy_pending()) {
                const bool touchable =
                    target->get<touch_area>() != nullptr && target->get<touch_area>()->enabled;
                for (std::size_t i = 0; i < target->components().size(); ++i) {
                    component& c = *target->components()[i];
                    c.on_pointer_up();
                    if (touchable) {
                        c.on_release();
                    }
                }
            }
            break;
        }
        }
    }
}

// ---- screen, cameras, canvases

void scene_runtime::set_screen_size(int width, int height) {
    screen_w_ = std::max(1, width);
    screen_h_ = std::max(1, height);
    layout();
}

camera* scene_runtime::main_camera() const {
    for (const auto* list : {&roots_, &persistent_roots_}) {
        for (const auto& r : *list) {
            camera* found = nullptr;
            walk(*r, [&found](object& o) {
                if (found == nullptr && o.active_in_hierarchy()) {
                    found = o.get<camera>();
                }
            });
            if (found != nullptr) {
                return found;
            }
        }
    }
    return nullptr;
}

canvas* scene_runtime::canvas_of(const object& obj) const {
    canvas* found = nullptr;
    for (const object* o = &obj; o != nullptr; o = o->parent()) {
        if (auto* c = o->get<canvas>()) {
            found = c;
        }
    }
    return found;
}

vec3 scene_runtime::screen_to_world(const camera* cam, vec2 screen) const {
    const float w = static_cast<float>(screen_w_);
    const float h = static_cast<float>(screen_h_);
    if (cam == nullptr) {
        return {screen.x, h - screen.y, 0.0f};
    }
    const float units_per_pixel = cam->visible_height() / h;
    const vec3 eye = cam->owner().world_position();
    return {eye.x + (screen.x - w * 0.5f) * units_per_pixel, eye.y + (h * 0.5f - screen.y) * units_per_pixel,
            0.0f};
}

vec2 scene_runtime::world_to_screen(const camera* cam, vec3 world) const {
    const float w = static_cast<float>(screen_w_);
    const float h = static_cast<float>(screen_h_);
    if (cam == nullptr) {
        return {world.x, h - world.y};
    }
    const float vh = cam->visible_height();
    const float pixels_per_unit = vh > 0.0f ? h / vh : 0.0f;
    const vec3 eye = cam->owner().world_position();
    return {w * 0.5f + (world.x - eye.x) * pixels_per_unit, h * 0.5f - (world.y - eye.y) * pixels_per_unit};
}

std::optional<vec2> scene_runtime::screen_to_canvas_local(const object& canvas_object, vec2 screen) const {
    const canvas* cv = canvas_object.get<canvas>();
    if (cv == nullptr) {
        return std::nullopt;
    }
    const vec3 world = screen_to_world(cv->view, screen);
    const vec3 origin = canvas_object.world_position();
    const vec3 scale = canvas_object.world_scale();
    if (scale.x == 0.0f || scale.y == 0.0f) {
        return std::nullopt;
    }
    return vec2{(world.x - origin.x) / scale.x, (world.y - origin.y) / scale.y};
}

vec3 scene_runtime::pointer_in_world(const object* canvas_object) const {
    if (canvas_object == nullptr) {
        return {};
    }
    const vec2 local = screen_to_canvas_local(*canvas_object, pointer_).value_or(vec2{});
    return canvas_object->world_position() + canvas_object->world_scale() * vec3{local.x, local.y, 0.0f};
}

std::optional<rect_area> scene_runtime::screen_rect(const object& obj) const {
    const canvas* cv = canvas_of(obj);
    return screen_rect(obj, cv != nullptr ? cv->view : main_camera());
}

std::optional<rect_area> scene_runtime::screen_rect(const object& obj, const camera* cam) const {
    const vec3 origin = obj.world_position();
    const vec3 scale = obj.world_scale();
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    if (obj.has_rect()) {
        const rect_area r = obj.local_rect();
        x0 = origin.x + r.x * scale.x;
        y0 = origin.y + r.y * scale.y;
        x1 = origin.x + (r.x + r.width) * scale.x;
        y1 = origin.y + (r.y + r.height) * scale.y;
    } else if (const auto* area = obj.get<touch_area>()) {
        x0 = origin.x - area->size.x * 0.5f * scale.x;
        y0 = origin.y - area->size.y * 0.5f * scale.y;
        x1 = origin.x + area->size.x * 0.5f * scale.x;
        y1 = origin.y + area->size.y * 0.5f * scale.y;
    } else {
        return std::nullopt;
    }
    const vec2 a = world_to_screen(cam, {std::min(x0, x1), std::max(y0, y1), 0.0f});
    const vec2 b = world_to_screen(cam, {std::max(x0, x1), std::min(y0, y1), 0.0f});
    return rect_area{a.x, a.y, b.x - a.x, b.y - a.y};
}

object* scene_runtime::hit_test(vec2 screen) const {
    object* hit = nullptr;
    auto visit = [&](auto&& self, object& o) -> void {
        if (!o.active_in_hierarchy()) {
            return;
        }
        for (const auto& c : o.components()) {
            if (c->takes_pointer()) {
                const auto r = screen_rect(o);
                if (r && contains(*r, screen)) {
                    hit = &o;
                }
                break;
            }
        }
        for (std::size_t i = 0; i < o.child_count(); ++i) {
            self(self, *o.child(i));
        }
    };
    for (const auto* list : {&roots_, &persistent_roots_}) {
        for (const auto& r : *list) {
            visit(visit, *r);
        }
    }
    return hit;
}

} // namespace kr
