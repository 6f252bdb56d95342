#pragma once
// Which of the parameters K, N, T, X, Y, Z the formulas read: what a
// front-end shows sliders for.

#include <string>
#include <string_view>

#include "ControlPanel/run/panel_texts.h"
#include "Graph3d_2005/formula/postfix.h"
#include "Graph3d_2005/view/draw3d.h"

namespace velmora {

// Where each parameter of kParamNames is in the view state the evaluator reads.
inline constexpr double TDraw3D::*kParamVars[kParamCount] = {&TDraw3D::VarK, &TDraw3D::VarN, &TDraw3D::VarT,
                                                            &TDraw3D::VarX, &TDraw3D::VarY, &TDraw3D::VarZ};

// The names (from kParamNames, panel_texts.h, in that order) whose variable
// item Program holds before its first end marker.
std::string ParamsReadBy(const TPostfixProgram& Program);

// The names the three formulas read together, in kParamNames order, each
// once. A formula is read as a run compiles it; one that does not compile
// reads nothing (its error is the run's to show).
std::string ParamsRead(std::string_view X, std::string_view Y, std::string_view Z);

}  // namespace velmora
