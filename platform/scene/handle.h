#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

namespace kr {

class object;
class component;

// The runtime's table of its live objects and components. Each holds a slot; freeing a slot raises its
// generation, so a handle taken before reads null, even once the slot serves another object.
class handle_table {
  public:
    struct slot_id {
        std::uint32_t index = 0;
        // 0 names no slot: slots begin at generation 1.
        std::uint32_t generation = 0;
    };

    slot_id add(void* target);
    void remove(slot_id id);
    void* find(slot_id id) const {
        return id.index < slots_.size() && slots_[id.index].generation == id.generation
                   ? slots_[id.index].target
                   : nullptr;
    }
    // Slots in use.
    std::size_t size() const { return in_use_; }

  private:
    struct slot {
        void* target = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t in_use_ = 0;
};

// How code outside the tree holds on to an object or a component across frames: an id and a generation.
// It reads the object or component while it lives and null once it is gone (after the frame's deferred
// destruction, or when its scene is replaced), never a pointer to freed memory. Main thread only, and only
// while the runtime lives.
//
//     handle<drag_uang> note_ = handle_of(*d);    // in one frame
//     if (drag_uang* d = note_.get()) { ... }     // in a later one
template <class T> class handle {
  public:
    handle() = default;
    handle(const handle_table* table, handle_table::slot_id id) : table_(table), id_(id) {}

    T* get() const {
        static_assert(std::is_same_v<T, object> || std::is_base_of_v<component, T>,
                      "a handle names an object or a component");
        if (table_ == nullptr) {
            return nullptr;
        }
        void* target = table_->find(id_);
        if constexpr (std::is_same_v<T, object>) {
            return static_cast<object*>(target);
        } else {
            return static_cast<T*>(static_cast<component*>(target));
        }
    }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = handle{}; }

  private:
    const handle_table* table_ = nullptr;
    handle_table::slot_id id_{};
};

} // namespace kr
