#pragma once
// The progress line of a run still busy: shown from 0.3 s after the run was
// asked for, brought up to date every 0.2 s, as "Painting: 300 of 1600
// patches · Esc stops" (the counts only while sampling and painting).

#include <string>

#include "ControlPanel/run/run_control.h"

namespace velmora {

inline constexpr int kProgressAfterMs = 300;
inline constexpr int kProgressEveryMs = 200;

// The line for the run's state in Control (UTF-8).
std::string ProgressNote(const RunControl& Control);

}  // namespace velmora
