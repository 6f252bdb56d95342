#pragma once
// The uniform random generator of the roughness noise. It is never seeded:
// every new generator gives the same sequence. Its owner (a run context)
// keeps it from run to run, so the sequence carries on as one program's
// does.

#include <cstdint>

namespace velmora {

class NoiseGenerator {
public:
    // A uniform number in [0, 1).
    double Next() {
        const double r = Ahead(1);
        Skip(1);
        return r;
    }

    // The number that the K-th Next from now would give (K >= 1), without
    // drawing it.
    double Ahead(std::uint64_t K) const {
        // splitmix64: tiny, fast, good enough for visual noise, and each
        // number is a function of its place in the sequence.
        std::uint64_t z = state_ + K * kStep;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1p-53;
    }

    // Draws N numbers without looking at them.
    void Skip(std::uint64_t N) { state_ += N * kStep; }

    // Where the sequence stands, and putting it back there: a front-end that
    // loses a run's memory (the web page ends a worker to stop it) carries
    // on from the last run that ended.
    std::uint64_t State() const { return state_; }
    void SetState(std::uint64_t State) { state_ = State; }

private:
    static constexpr std::uint64_t kStep = 0x9E3779B97F4A7C15ull;
    std::uint64_t state_ = 0;
};

}  // namespace velmora
