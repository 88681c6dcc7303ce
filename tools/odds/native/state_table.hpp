// Numbers for the states of one level of the chain, or for balances, each
// numbered once: open addressing, each slot holding its key beside the
// number. Emptying it for the next level costs nothing, however large it grew.
#pragma once

#include "support/compiler.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace odds {

// A state after a win or a new high, within the level of one high-water mark.
struct Key {
    double balance;
    std::uint32_t index;
    std::uint32_t stepped_back; // 1 after a single win that stepped the progression back

    friend bool operator==(const Key&, const Key&) = default;
};

namespace hashing {

// 0.0 and -0.0 are one balance: adding 0.0 makes both 0.0.
inline std::uint64_t bits_of(double balance) noexcept
{
    const double positive_zero = balance + 0.0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &positive_zero, sizeof bits);
    return bits;
}

// Multiplied by an odd constant, every bit of the key reaches the product's
// high bits, which pick the slot.
inline std::uint64_t hash(double balance) noexcept { return bits_of(balance) * 0x9E3779B97F4A7C15ULL; }

// The index and the step back go into the exponent's bits, which the
// balances of one level share.
inline std::uint64_t hash(const Key& key) noexcept
{
    return (bits_of(key.balance) ^ (std::uint64_t{key.index} << 1 | key.stepped_back) << 53) * 0x9E3779B97F4A7C15ULL;
}

} // namespace hashing

template <class K> class Numbering {
public:
    Numbering() : slots_(initial_capacity) {}

    // Starts again: every slot taken so far reads as empty.
    void clear() noexcept
    {
        if (++generation_ == 0) {
            std::fill(slots_.begin(), slots_.end(), Slot{});
            generation_ = 1;
        }
        size_ = 0;
    }

    // The number of `key`: a key new since the last clear is numbered next,
    // from 0 on, and `added(number)` called once it is.
    template <class Added> std::uint32_t find_or_add(const K& key, Added&& added)
    {
        for (std::size_t at = slot_of(key);; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (slot.generation != generation_) {
                const auto fresh = static_cast<std::uint32_t>(size_);
                slot = Slot{key, fresh, generation_};
                if (++size_ == grow_at_) [[unlikely]] {
                    grow();
                }
                added(fresh);
                return fresh;
            }
            if (slot.key == key) {
                return slot.number;
            }
        }
    }

    [[nodiscard]] std::uint64_t bytes() const noexcept { return std::uint64_t{slots_.size()} * sizeof(Slot); }

private:
    struct Slot {
        K key{};
        std::uint32_t number = 0;
        std::uint32_t generation = 0;
    };

    static constexpr unsigned initial_capacity_bits = 10;
    static constexpr std::size_t initial_capacity = std::size_t{1} << initial_capacity_bits;

    [[nodiscard]] std::size_t slot_of(const K& key) const noexcept
    {
        return static_cast<std::size_t>(hashing::hash(key) >> shift_);
    }

    SUPPORT_NOINLINE void grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        grow_at_ = slots_.size() / 2;
        --shift_;
        for (const Slot& slot : old) {
            if (slot.generation != generation_) {
                continue;
            }
            std::size_t at = slot_of(slot.key);
            while (slots_[at].generation == generation_) {
                at = (at + 1) & mask_;
            }
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    // Fewer than half the slots are taken, so that a probe ends soon.
    std::size_t mask_ = initial_capacity - 1;
    std::size_t grow_at_ = initial_capacity / 2;
    // The hash's high bits that pick a slot: as many as the capacity's.
    unsigned shift_ = 64 - initial_capacity_bits;
    std::uint32_t generation_ = 1;
    std::size_t size_ = 0;
};

} // namespace odds
