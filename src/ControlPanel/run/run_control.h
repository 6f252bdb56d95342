#pragma once
// How a front-end that runs the rendering run on another thread stops it and
// follows its progress. The run only writes the progress and only reads the
// stop flag; all of it is atomic, so the front-end may look at any time.

#include <atomic>
#include <functional>

namespace velmora {

// Meshing: a surface mesh's sampling (surface_mesh.h), Done of Total rows.
enum class RunPhase { Starting, Sampling, Sorting, Painting, Meshing };

struct RunControl {
    // Set to stop the run at its next check (stop_check.h).
    std::atomic<bool> Stop{false};
    // What the run is doing, and how many patches of how many it has done
    // in that phase (sampling: stored of all the grid holds; painting:
    // painted of all stored).
    std::atomic<RunPhase> Phase{RunPhase::Starting};
    std::atomic<int> Done{0};
    std::atomic<int> Total{0};
    // When set, called on the run's thread at each phase's start and after
    // each patch sampled or painted: a front-end without shared memory (the
    // web page's worker) sends the progress from here. It must be quick and
    // must not throw.
    std::function<void()> OnProgress;
};

// Control->Done := Count, then Control->OnProgress; nothing without a Control.
inline void ReportDone(RunControl* Control, int Count) {
    if (Control == nullptr) return;
    Control->Done.store(Count, std::memory_order_relaxed);
    if (Control->OnProgress) Control->OnProgress();
}

}  // namespace velmora
