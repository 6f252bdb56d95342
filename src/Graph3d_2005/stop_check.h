#pragma once
// Stopping a run from another thread. The front-end sets a flag; the run
// checks it between patches and inside every loop whose length depends on
// the input, and unwinds with RunStopped to the run's one handler, which
// ends the run with the outcome Stopped. A run without a flag (velmora-render)
// is never stopped.

#include <atomic>

namespace velmora {

// Thrown by CheckStop; not an error, and not a floating-point fault.
struct RunStopped {};

namespace detail {
inline thread_local const std::atomic<bool>* tStopFlag = nullptr;
}

// While in scope, CheckStop on this thread looks at Flag (none: nullptr).
class StopScope {
public:
    explicit StopScope(const std::atomic<bool>* Flag) : previous_(detail::tStopFlag) {
        detail::tStopFlag = Flag;
    }
    ~StopScope() { detail::tStopFlag = previous_; }
    StopScope(const StopScope&) = delete;
    StopScope& operator=(const StopScope&) = delete;

private:
    const std::atomic<bool>* previous_;
};

// Throws RunStopped when this thread's stop flag is set.
inline void CheckStop() {
    const std::atomic<bool>* flag = detail::tStopFlag;
    if (flag != nullptr && flag->load(std::memory_order_relaxed)) [[unlikely]] throw RunStopped{};
}

// How often the long loops look at the flag: a step of WholePower takes a
// few nanoseconds, so a stop takes effect within a millisecond.
inline constexpr long kStepsBetweenStopChecks = 65536;

}  // namespace velmora
