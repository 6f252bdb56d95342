#pragma once
// The three floating-point faults of the system, and the checked operations
// that raise them where the arithmetic would leave the double range.
//
// Every value the program stores passes one of these checks, so an infinity
// or a NaN never flows on silently.

#include <cmath>
#include <exception>

namespace velmora {

enum class FaultKind { DivisionByZero, InvalidOperation, Overflow };

class FloatingPointFault : public std::exception {
public:
    explicit FloatingPointFault(FaultKind kind) noexcept : kind_(kind) {}
    FaultKind kind() const noexcept { return kind_; }
    // "Floating point division by zero", "Invalid floating point operation"
    // or "Floating point overflow".
    const char* what() const noexcept override;

private:
    FaultKind kind_;
};

[[noreturn]] void RaiseFault(FaultKind kind);

// Returns v if it is finite; raises Overflow for an infinity and
// InvalidOperation for a NaN.
inline double Checked(double v) {
    if (std::isfinite(v)) [[likely]] return v;
    RaiseFault(std::isnan(v) ? FaultKind::InvalidOperation : FaultKind::Overflow);
}

// a / b with the faults of the processor's division: x / 0 raises
// DivisionByZero, 0 / 0 InvalidOperation, an overflowing quotient Overflow.
inline double CheckedDiv(double a, double b) {
    if (b == 0.0) [[unlikely]]
        RaiseFault(a == 0.0 ? FaultKind::InvalidOperation : FaultKind::DivisionByZero);
    return Checked(a / b);
}

// Square root; a negative argument raises InvalidOperation.
inline double CheckedSqrt(double v) {
    if (!(v >= 0.0)) [[unlikely]] RaiseFault(FaultKind::InvalidOperation);  // NaN too
    return std::sqrt(v);
}

}  // namespace velmora
