#pragma once
// The progress line of a run still busy: shown from 0.3 s after the run was
// asked for, brought up to date every 0.2 s, as "Painting: 300 of 1600
// patches · Esc stops" (the counts only while sampling and painting). A
// mesh's sampling counts rows ("Sampling: 30 of 81 rows · Esc stops"), and
// is then "Building and writing the mesh", which Esc does not stop.

#include <string>

#include "ControlPanel/run/run_control.h"

namespace velmora {

inline constexpr int kProgressAfterMs = 300;
inline constexpr int kProgressEveryMs = 200;

// The line for a run in Phase with Done of Total patches (UTF-8).
std::string ProgressNote(RunPhase Phase, int Done, int Total);
// The line for the run's state in Control.
std::string ProgressNote(const RunControl& Control);

}  // namespace velmora
