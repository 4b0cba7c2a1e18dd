#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace kr {

// A cache that forgets what was used least recently once its entries cost more than its budget. Entries
// used in the current frame are never forgotten, so one busy frame can go over the budget instead of
// throwing away what it is about to draw.
template <class Value> class lru_cache {
  public:
    explicit lru_cache(std::size_t budget) : budget_(budget) {}

    // The entry for `key`, marked as used in `frame`; null when there is none.
    Value* find(const std::string& key, std::uint64_t frame) {
        auto it = index_.find(key);
        if (it == index_.end()) {
            return nullptr;
        }
        entries_.splice(entries_.begin(), entries_, it->second);
        it->second->frame = frame;
        return &it->second->value;
    }

    Value& insert(const std::string& key, Value value, std::size_t cost, std::uint64_t frame) {
        if (auto it = index_.find(key); it != index_.end()) {
            cost_ -= it->second->cost;
            entries_.erase(it->second);
            index_.erase(it);
        }
        entries_.push_front(entry{key, std::move(value), cost, frame});
        index_[key] = entries_.begin();
        cost_ += cost;
        shrink(frame);
        return entries_.front().value;
    }

    // A new budget, kept from now on: what goes over it is forgotten at once, but for entries used in
    // `frame`.
    void set_budget(std::size_t budget, std::uint64_t frame) {
        budget_ = budget;
        shrink(frame);
    }

    // Forgets every entry that `frame` has not used, whatever the budget.
    void keep_only(std::uint64_t frame) {
        while (!entries_.empty() && entries_.back().frame != frame) {
            forget_last();
        }
    }
    void clear() {
        index_.clear();
        entries_.clear();
        cost_ = 0;
    }
    std::size_t size() const { return entries_.size(); }
    std::size_t cost() const { return cost_; }

  private:
    void shrink(std::uint64_t frame) {
        while (cost_ > budget_ && entries_.size() > 1 && entries_.back().frame != frame) {
            forget_last();
        }
    }
    void forget_last() {
        cost_ -= entries_.back().cost;
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }

    struct entry {
        std::string key;
        Value value;
        std::size_t cost = 0;
        std::uint64_t frame = 0;
    };

    std::size_t budget_;
    std::size_t cost_ = 0;
    std::list<entry> entries_;
    std::unordered_map<std::string, typename std::list<entry>::iterator> index_;
};

} // namespace kr
