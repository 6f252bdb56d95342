#include "ControlPanel/run/progress_note.h"

namespace velmora {

namespace {

const char* PhaseName(RunPhase Phase) {
    switch (Phase) {
        case RunPhase::Starting: return "Starting";
        case RunPhase::Sampling: return "Sampling";
        case RunPhase::Sorting: return "Sorting";
        case RunPhase::Painting: return "Painting";
    }
    return "";
}

}  // namespace

std::string ProgressNote(const RunControl& Control) {
    const RunPhase phase = Control.Phase.load(std::memory_order_relaxed);
    std::string note = PhaseName(phase);
    if (phase == RunPhase::Sampling || phase == RunPhase::Painting)
        note += ": " + std::to_string(Control.Done.load()) + " of " + std::to_string(Control.Total.load()) +
                " patches";
    return note + " \u00b7 Esc stops";
}

}  // namespace velmora
