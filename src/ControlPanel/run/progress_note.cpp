/*
 * Words a run's phase and counters as one line for the user.
 */
#include "ControlPanel/run/progress_note.h"

namespace velmora {

namespace {

const char* PhaseName(RunPhase Phase) {
    switch (Phase) {
        case RunPhase::Starting: return "Starting";
        case RunPhase::Sampling: return "Sampling";
        case RunPhase::Sorting: return "Sorting";
        case RunPhase::Painting: return "Painting";
        // Shares its word with the grid's sampling; the unit, rows instead of patches, tells them
        // apart.
        case RunPhase::Meshing: return "Sampling";
    }
    return "";
}

}  // namespace

// Meshing with a Total of 0 already counts as sampled, since Done is then not below it.
std::string ProgressNote(RunPhase Phase, int Done, int Total) {
    // A mesh once sampled is built and written whole: no Esc then.
    if (Phase == RunPhase::Meshing && Done >= Total) return "Building and writing the mesh";
    std::string note = PhaseName(Phase);
    if (Phase == RunPhase::Sampling || Phase == RunPhase::Painting)
        note += ": " + std::to_string(Done) + " of " + std::to_string(Total) + " patches";
    if (Phase == RunPhase::Meshing) note += ": " + std::to_string(Done) + " of " + std::to_string(Total) + " rows";
    return note + " \u00b7 Esc stops";
}

std::string ProgressNote(const RunControl& Control) {
    // The three values are loaded one by one while the run may be writing them, so a line can
    // briefly pair a phase with another phase's counts.
    return ProgressNote(Control.Phase.load(std::memory_order_relaxed), Control.Done.load(), Control.Total.load());
}

}  // namespace velmora
