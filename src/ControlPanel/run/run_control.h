#pragma once
// How a front-end that runs the rendering run on another thread stops it and
// follows its progress. The run only writes the progress and only reads the
// stop flag; all of it is atomic, so the front-end may look at any time.

#include <atomic>

namespace velmora {

enum class RunPhase { Starting, Sampling, Sorting, Painting };

struct RunControl {
    // Set to stop the run at its next check (stop_check.h).
    std::atomic<bool> Stop{false};
    // What the run is doing, and how many patches of how many it has done
    // in that phase (sampling: stored of all the grid holds; painting:
    // painted of all stored).
    std::atomic<RunPhase> Phase{RunPhase::Starting};
    std::atomic<int> Done{0};
    std::atomic<int> Total{0};
};

}  // namespace velmora
