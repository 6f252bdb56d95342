#include "Graph3d_2005/numbers/fp_fault.h"

#include "Graph3d_2005/messages.h"

namespace velmora {

const char* FloatingPointFault::what() const noexcept {
    // The texts end in a NUL: they are string literals.
    switch (kind_) {
        case FaultKind::DivisionByZero: return msg::kFaultDivisionByZero.data();
        case FaultKind::InvalidOperation: return msg::kFaultInvalidOperation.data();
        case FaultKind::Overflow: return msg::kFaultOverflow.data();
    }
    return msg::kFaultInvalidOperation.data();
}

void RaiseFault(FaultKind kind) { throw FloatingPointFault(kind); }

}  // namespace velmora
