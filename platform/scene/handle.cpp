#include "platform/scene/handle.h"

namespace kr {

handle_table::slot_id handle_table::add(void* target) {
    std::uint32_t index = 0;
    if (free_.empty()) {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    } else {
        index = free_.back();
        free_.pop_back();
    }
    slots_[index].target = target;
    ++in_use_;
    return {index, slots_[index].generation};
}

void handle_table::remove(slot_id id) {
    if (id.index >= slots_.size() || slots_[id.index].generation != id.generation) {
        return;
    }
    slot& s = slots_[id.index];
    s.target = nullptr;
    --in_use_;
    // A slot whose generation would wrap is retired, so that no old handle can ever read it again.
    if (++s.generation != 0) {
        free_.push_back(id.index);
    }
}

} // namespace kr
