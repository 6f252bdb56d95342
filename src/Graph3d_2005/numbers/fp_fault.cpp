#include "Graph3d_2005/numbers/fp_fault.h"

namespace velmora {

const char* FloatingPointFault::what() const noexcept {
    switch (kind_) {
        case FaultKind::DivisionByZero: return "Floating point division by zero";
        case FaultKind::InvalidOperation: return "Invalid floating point operation";
        case FaultKind::Overflow: return "Floating point overflow";
    }
    return "Invalid floating point operation";
}

void RaiseFault(FaultKind kind) { throw FloatingPointFault(kind); }

}  // namespace velmora
