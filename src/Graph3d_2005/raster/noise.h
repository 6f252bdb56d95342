#pragma once
// The uniform random generator of the roughness noise. It is never seeded:
// every program start gives the same sequence, and it carries on from run to
// run within one program.

#include <cstdint>

namespace velmora {

class NoiseGenerator {
public:
    // A uniform number in [0, 1).
    double Next() {
        // splitmix64: tiny, fast, and good enough for visual noise.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1p-53;
    }

private:
    std::uint64_t state_ = 0;
};

// The one generator of the program.
NoiseGenerator& Noise();

}  // namespace velmora
