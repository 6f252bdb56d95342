/*
 * Runs a callable and turns what it throws into a gtest assertion result, which succeeds only when
 * both the fault's kind and its message text match.
 */
#pragma once
// Asserting that a call raises one particular floating-point fault.

#include <gtest/gtest.h>

#include <string>

#include "Graph3d_2005/numbers/fp_fault.h"

namespace velmora {

inline const char* FaultText(FaultKind Kind) {
    switch (Kind) {
        case FaultKind::DivisionByZero: return "Floating point division by zero";
        case FaultKind::InvalidOperation: return "Invalid floating point operation";
        case FaultKind::Overflow: return "Floating point overflow";
    }
    return "";
}

template <class Call>
::testing::AssertionResult RaisesFault(Call&& call, FaultKind Kind) {
    try {
        call();
    } catch (const FloatingPointFault& fault) {
        // Wrapping what() in std::string makes == compare characters rather than pointers. A right
        // kind with a different message still fails, and the failure shows both texts.
        if (fault.kind() == Kind && std::string(fault.what()) == FaultText(Kind))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "raised \"" << fault.what() << "\" instead of \""
                                             << FaultText(Kind) << "\"";
    }
    return ::testing::AssertionFailure() << "raised nothing; expected \"" << FaultText(Kind)
                                         << "\"";
}

}  // namespace velmora
