// The states of one level of the chain, each numbered once: open addressing
// over the numbers, keyed by the state each number stands for. Emptying it
// for the next level costs nothing, however large it grew.
#pragma once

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

class StateTable {
public:
    StateTable() : slots_(initial_capacity) {}

    // Starts a new level: every slot of an older one reads as empty.
    void clear() noexcept
    {
        if (++generation_ == 0) {
            std::fill(slots_.begin(), slots_.end(), Slot{});
            generation_ = 1;
        }
        size_ = 0;
    }

    // The number of `key` among `keys`, or `fresh` after recording it as that
    // number; `keys(i)` gives the key of number i.
    template <class Keys> std::uint32_t find_or_add(const Key& key, std::uint32_t fresh, const Keys& keys)
    {
        if (2 * (size_ + 1) > slots_.size()) {
            grow(keys);
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash(key) & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.generation != generation_) {
                slot = Slot{fresh, generation_};
                ++size_;
                return fresh;
            }
            if (keys(slot.number) == key) {
                return slot.number;
            }
        }
    }

private:
    struct Slot {
        std::uint32_t number = 0;
        std::uint32_t generation = 0;
    };

    static constexpr std::size_t initial_capacity = 1024;

    static std::size_t hash(const Key& key) noexcept
    {
        // 0.0 and -0.0 are one balance.
        const double balance = key.balance == 0.0 ? 0.0 : key.balance;
        std::uint64_t bits = 0;
        std::memcpy(&bits, &balance, sizeof bits);
        bits ^= (std::uint64_t{key.index} << 1 | key.stepped_back) * 0x9E3779B97F4A7C15ULL;
        bits ^= bits >> 29;
        bits *= 0xBF58476D1CE4E5B9ULL;
        bits ^= bits >> 32;
        return static_cast<std::size_t>(bits);
    }

    template <class Keys> void grow(const Keys& keys)
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.generation != generation_) {
                continue;
            }
            std::size_t at = hash(keys(slot.number)) & mask;
            while (slots_[at].generation == generation_) {
                at = (at + 1) & mask;
            }
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::uint32_t generation_ = 1;
    std::size_t size_ = 0;
};

} // namespace odds
