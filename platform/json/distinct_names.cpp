#include "platform/json/distinct_names.h"

#include "platform/json/huge_pages.h"
#include "platform/json/integer_key.h"

#include <algorithm>
#include <bit>
#include <memory>

namespace kr {

distinct_names::distinct_names(std::string_view text) : text_(text) {
    // No member takes fewer than four bytes of text: the entries never move, and pages never reached cost
    // nothing.
    entries_.reserve(text.size() / 4 + 1);
    prefer_huge_pages(entries_.data(), entries_.capacity() * sizeof(std::uint64_t));
}

void distinct_names::hash_all() {
    if (hashed_) {
        return;
    }
    for (std::uint64_t& entry : entries_) {
        entry = hash_(text_.substr(static_cast<std::uint32_t>(entry), entry >> 32));
    }
    hashed_ = true;
}

void distinct_names::follow_order(std::string_view name, bool lasting) {
    // Most names start with neither a digit nor a minus sign, and are no number.
    const char first = name.empty() ? ' ' : name.front();
    const std::optional<std::int32_t> number =
        first == '-' || (first >= '0' && first <= '9') ? integer_key(name) : std::nullopt;
    if (entries_.size() == 1 || comes_after_previous(name, number)) {
        keep_as_previous(name, lasting, number);
        return;
    }
    in_order_ = false;
    previous_copy_ = std::string();
    hash_all();
}

bool distinct_names::all_different() {
    if (in_order_) {
        return true;
    }
    // The hashes are first sorted by their highest bits into buckets of about 1,024, so that each bucket
    // is then looked through in a set that stays in the cache: a set of all of them at once is reached at
    // random, and waits on memory at nearly every hash.
    const std::size_t count = entries_.size();
    const int bucket_bits = std::bit_width(count / 1024);
    const int bucket_shift = 64 - bucket_bits;
    auto bucket_of = [&](std::uint64_t hash) {
        return bucket_bits == 0 ? std::size_t{0} : static_cast<std::size_t>(hash >> bucket_shift);
    };
    std::vector<std::size_t> starts((std::size_t{1} << bucket_bits) + 1, 0);
    for (std::uint64_t hash : entries_) {
        ++starts[bucket_of(hash) + 1];
    }
    std::size_t largest = 0;
    for (std::size_t b = 1; b < starts.size(); ++b) {
        largest = std::max(largest, starts[b]);
        starts[b] += starts[b - 1];
    }
    const std::unique_ptr<std::uint64_t[]> sorted(new std::uint64_t[count]);
    prefer_huge_pages(sorted.get(), count * sizeof(std::uint64_t));
    {
        std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
        for (std::uint64_t hash : entries_) {
            sorted[next[bucket_of(hash)]++] = hash;
        }
    }
    // A bucket's set is at most half full. A slot holds a hash with its lowest bit set, so that 0 marks
    // a slot never used; the slot comes from the bits below the bucket's. The set is not emptied between
    // buckets: a slot holding a hash of an earlier bucket, told by its highest bits, counts as empty. As
    // nothing is ever taken out, a probe still meets every hash of its bucket before any such slot.
    const std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, 2 * largest));
    const int slot_shift = 64 - std::countr_zero(slots);
    const std::size_t mask = slots - 1;
    std::vector<std::uint64_t> set(slots);
    for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
        for (std::size_t i = starts[b]; i < starts[b + 1]; ++i) {
            const std::uint64_t hash = sorted[i];
            const std::uint64_t tag = hash | 1;
            for (std::size_t slot = (hash << bucket_bits) >> slot_shift;; slot = (slot + 1) & mask) {
                const std::uint64_t held = set[slot];
                if (held == tag) {
                    return false;
                }
                if (held == 0 || bucket_of(held) != b) {
                    set[slot] = tag;
                    break;
                }
            }
        }
    }
    return true;
}

bool distinct_names::comes_after_previous(std::string_view name, std::optional<std::int32_t> number) const {
    if (previous_number_ && number) {
        return *number > *previous_number_;
    }
    if (previous_number_ || number) {
        return previous_number_.has_value();
    }
    return name > previous_;
}

void distinct_names::keep_as_previous(std::string_view name, bool lasting,
                                      std::optional<std::int32_t> number) {
    if (lasting) {
        previous_ = name;
    } else {
        previous_copy_.assign(name);
        previous_ = previous_copy_;
    }
    previous_number_ = number;
}

} // namespace kr
