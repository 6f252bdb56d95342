#pragma once
// What a formula error points at, shown beside the language's own texts
// ("Chybny vyraz", "Chybne cislo"), which stay exactly as they are: the
// formula, the first character the language refused and, for the common
// faults, a short hint in English. The language itself is not changed: the
// rules below follow the checker's and the compiler's to find the place,
// and a formula is refused by CompileFormula alone.

#include <string>
#include <string_view>

#include "ControlPanel/run/panel_texts.h"
#include "ControlPanel/run/rendering_run.h"

namespace velmora {

// Where and why CompileFormula refuses Formula, e.g.
//     character 4 " ": formulas are written without spaces
//     character 1 "foo": unknown name (the names are r, s, pi and ...)
//     the brackets do not pair up: 2 "(" and 1 ")"
// Characters are counted from 1, a multi-byte character as one; what the
// formula holds is quoted through QuotedText (shown_text.h). "" when the
// formula compiles.
std::string FormulaFault(std::string_view Formula);

// For a run that ended on a formula: which one and where, to show beside
// Outcome's ErrorText. A formula that does not compile (the first of x, y
// and z in Texts, as the run compiles them) gives "formula z, " and its
// FormulaFault; one that failed to evaluate gives "formula z at r = R,
// s = S" (R and S as their shortest texts), followed by ", T = V" for each
// parameter that formula reads. "" for every other outcome.
std::string RunErrorDetail(const PanelTexts& Texts, const RunOutcome& Outcome);

}  // namespace velmora
