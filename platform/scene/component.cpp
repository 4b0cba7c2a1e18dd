#include "platform/scene/component.h"

#include "platform/scene/object.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"

namespace kr {

component::~component() {
    if (owner_ != nullptr) {
        stop_all_routines();
        runtime().handles().remove(slot_);
    }
}

const handle_table* component::handles() const {
    return owner_ == nullptr ? nullptr : &owner_->runtime().handles();
}

scene_runtime& component::runtime() const {
    return owner_->runtime();
}

const std::string& component::type_name() const {
    static const std::string unnamed;
    return type_ == nullptr ? unnamed : type_->name;
}

routine_handle component::start_routine(routine r) {
    return runtime().routines().start(std::move(r), this);
}

void component::stop_routine(routine_handle h) {
    if (h) {
        runtime().routines().stop(h);
    }
}

void component::stop_all_routines() {
    // Copy: stopping erases from the list.
    const std::vector<std::uint64_t> ids = routines_;
    for (std::uint64_t id : ids) {
        runtime().routines().stop(routine_handle{id});
    }
}

} // namespace kr
