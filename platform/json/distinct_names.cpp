#include "platform/json/distinct_names.h"

#include "platform/json/huge_pages.h"
#include "platform/json/integer_key.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <random>

namespace kr {

namespace {

__extension__ typedef unsigned __int128 wide;

// The two halves of the full product, folded.
std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    const wide product = static_cast<wide>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

std::uint64_t load(const char* p, std::size_t bytes) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, bytes);
    return v;
}

// Seeded once a run, so that no text can be made whose names all fall on one slot.
std::uint64_t hash_name(std::string_view name) {
    static const std::uint64_t seed = (std::uint64_t{std::random_device{}()} << 32) | std::random_device{}();
    constexpr std::uint64_t k1 = 0xa0761d6478bd642fu;
    constexpr std::uint64_t k2 = 0xe7037ed1a0b428dbu;
    const char* p = name.data();
    std::size_t n = name.size();
    std::uint64_t h = seed ^ mix(n, k1);
    while (n > 16) {
        h = mix(load(p, 8) ^ k2 ^ h, load(p + 8, 8) ^ k1);
        p += 16;
        n -= 16;
    }
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    if (n >= 8) {
        a = load(p, 8);
        b = load(p + n - 8, 8);
    } else if (n >= 4) {
        a = load(p, 4);
        b = load(p + n - 4, 4);
    } else if (n > 0) {
        a = (std::uint64_t{static_cast<unsigned char>(p[0])} << 16) |
            (std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8) | static_cast<unsigned char>(p[n - 1]);
    }
    return mix(mix(a ^ k2, b ^ h) ^ k1, h ^ n);
}

} // namespace

distinct_names::distinct_names(std::size_t text_size) {
    // No member takes fewer than four bytes of text: the hashes never move, and pages never reached cost
    // nothing.
    hashes_.reserve(text_size / 4 + 1);
    prefer_huge_pages(hashes_.data(), hashes_.capacity() * sizeof(std::uint64_t));
}

void distinct_names::note(std::string_view name, bool lasting) {
    hashes_.push_back(hash_name(name));
    if (!in_order_) {
        return;
    }
    const std::optional<std::int32_t> number = integer_key(name);
    if (hashes_.size() == 1 || comes_after_previous(name, number)) {
        keep_as_previous(name, lasting, number);
        return;
    }
    in_order_ = false;
    previous_copy_ = std::string();
}

bool distinct_names::all_different() {
    if (in_order_) {
        return true;
    }
    // The hashes are first sorted by their highest bits into buckets of about 1,024, so that each bucket
    // is then looked through in a set that stays in the cache: a set of all of them at once is reached at
    // random, and waits on memory at nearly every hash.
    const std::size_t count = hashes_.size();
    const int bucket_bits = std::bit_width(count / 1024);
    const int bucket_shift = 64 - bucket_bits;
    auto bucket_of = [&](std::uint64_t hash) {
        return bucket_bits == 0 ? std::size_t{0} : static_cast<std::size_t>(hash >> bucket_shift);
    };
    std::vector<std::size_t> starts((std::size_t{1} << bucket_bits) + 1, 0);
    for (std::uint64_t hash : hashes_) {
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
        for (std::uint64_t hash : hashes_) {
            sorted[next[bucket_of(hash)]++] = hash;
        }
    }
    // A bucket's set is at most half full. A slot holds a hash with its lowest bit set, so that 0 marks
    // an empty slot; the slot comes from the bits below the bucket's.
    const std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, 2 * largest));
    const int slot_shift = 64 - std::countr_zero(slots);
    const std::size_t mask = slots - 1;
    std::vector<std::uint64_t> set(slots);
    for (std::size_t b = 0; b + 1 < starts.size(); ++b) {
        std::fill(set.begin(), set.end(), 0);
        for (std::size_t i = starts[b]; i < starts[b + 1]; ++i) {
            const std::uint64_t hash = sorted[i];
            const std::uint64_t tag = hash | 1;
            for (std::size_t slot = (hash << bucket_bits) >> slot_shift;; slot = (slot + 1) & mask) {
                if (set[slot] == 0) {
                    set[slot] = tag;
                    break;
                }
                if (set[slot] == tag) {
                    return false;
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
