#pragma once
// What the fuzz targets hold the system to, shared by all of them.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Graph3d_2005/messages.h"
#include "Graph3d_2005/numbers/fp_fault.h"

namespace velmora::fuzz {

// Stops the process (libFuzzer saves the input as a crash) when a property
// does not hold.
#define VELMORA_REQUIRE(condition, detail)                                                  \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::fprintf(stderr, "%s:%d: %s does not hold: %s\n", __FILE__, __LINE__,        \
                         #condition, std::string(detail).c_str());                          \
            std::abort();                                                                   \
        }                                                                                   \
    } while (false)

inline bool IsCompilerMessage(std::string_view text) {
    return text == msg::kBadExpression || text == msg::kBadNumber;
}

// Every text the evaluator may leave in ErrorText.
inline bool IsEvaluatorMessage(std::string_view text) {
    for (std::string_view known :
         {msg::kDivisionByZero, msg::kBadPowerBase, msg::kBadLogArgument, msg::kUndefinedTangent,
          msg::kNegativeSqrt, msg::kBadArcsin, msg::kBadArccos, msg::kBadFactorial,
          msg::kWrongExpression})
        if (text == known) return true;
    return false;
}

inline bool IsFaultText(std::string_view text) {
    return text == "Floating point division by zero" || text == "Invalid floating point operation" ||
           text == "Floating point overflow";
}

}  // namespace velmora::fuzz
