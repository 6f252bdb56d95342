#pragma once
// The values of sin, cos, exp, ln and atan a run has already computed, kept
// by the bits of their arguments. A run evaluates them at the same few
// arguments over and over (a grid's r and s: the defaults make 33,601 calls
// at 103 arguments), and each is correctly rounded, so a value recalled is
// the very bits the call would give.
//
// Direct-mapped: each function has kSlots slots, an argument's slot is fixed
// by a hash of its bits, and a new argument replaces whatever its slot held.
// +0 and -0 are different arguments. Only finite arguments are kept.

#include <array>
#include <cmath>
#include <cstdint>

#include "Graph3d_2005/numbers/bits.h"

namespace velmora {

struct MathsMemo {
    enum Function { kSin, kCos, kExp, kLn, kAtan, kFunctions };
    static constexpr int kSlotBits = 7;
    static constexpr int kSlots = 1 << kSlotBits;

    struct Slot {
        // No finite double has these bits (a NaN's), so an empty slot never
        // matches a kept argument.
        std::uint64_t Key = 0x7FF8'0000'0000'0001u;
        double Value = 0.0;
    };
    std::array<std::array<Slot, kSlots>, kFunctions> Slots{};

    static int SlotOf(std::uint64_t Bits) {
        return static_cast<int>(((Bits ^ Bits >> 31) * 0x9E37'79B9'7F4A'7C15u) >> (64 - kSlotBits));
    }

    // F(x), from the slot when it holds x, else computed and, for a finite x,
    // kept. F must be a pure function of x.
    template <typename F>
    double Recall(Function Which, double x, F&& Compute) {
        const std::uint64_t bits = BitsOf(x);
        Slot& slot = Slots[Which][SlotOf(bits)];
        if (slot.Key == bits) return slot.Value;
        const double value = Compute(x);
        if (std::isfinite(x)) slot = {bits, value};
        return value;
    }
};

}  // namespace velmora
