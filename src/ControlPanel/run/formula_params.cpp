/*
 * Finds the parameters that formulas read by scanning their compiled postfix programs rather than
 * their text. Both entry points start from flags that are all false, let AddReadBy set them, and
 * have Names turn them into letters, so a parameter used repeatedly appears once.
 */
#include "ControlPanel/run/formula_params.h"

#include "ControlPanel/run/panel_texts.h"
#include "Graph3d_2005/formula/compile_formula.h"
#include "Graph3d_2005/view/draw3d.h"

namespace velmora {

namespace {

// Each parameter's variable item is its own letter (postfix.h).
static_assert(kParamNames[0] == op::VarK && kParamNames[1] == op::VarN && kParamNames[2] == op::VarT &&
              kParamNames[3] == op::VarX && kParamNames[4] == op::VarY && kParamNames[5] == op::VarZ);

// Only sets flags and never clears them, so calls for several programs add up: one reading N and
// K, another reading K, give "KN".
void AddReadBy(const TPostfixProgram& Program, bool (&Read)[kParamCount]) {
    for (const TPostfixItem& item : Program) {
        if (item.Op == op::End) break;
        // A constant's item is '$', a function's >= 199: neither is a letter.
        const int k = ParamIndex(std::string_view(reinterpret_cast<const char*>(&item.Op), 1));
        if (k >= 0) Read[k] = true;
    }
}

std::string Names(const bool (&Read)[kParamCount]) {
    std::string names;
    for (std::size_t k = 0; k < kParamCount; ++k)
        if (Read[k]) names += kParamNames[k];
    return names;
}

}  // namespace

std::string ParamsReadBy(const TPostfixProgram& Program) {
    bool read[kParamCount] = {};
    AddReadBy(Program, read);
    return Names(read);
}

std::string ParamsRead(std::string_view X, std::string_view Y, std::string_view Z) {
    bool read[kParamCount] = {};
    const TDraw3D view;
    for (const std::string_view formula : {X, Y, Z}) {
        TPostfixProgram program;
        std::string error;
        CompileFormula(view, formula, error, program);
        // After a compile error the program is not scanned, and the other formulas still count.
        if (error.empty()) AddReadBy(program, read);
    }
    return Names(read);
}

}  // namespace velmora
