#pragma once
// Text that reads: contrast measured as the web's accessibility guidelines
// measure it.

class QColor;
class QLineEdit;

namespace velmora {

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double ContrastRatio(const QColor& A, const QColor& B);

// The contrast the guidelines ask of ordinary text.
inline constexpr double kReadableContrast = 4.5;

// Gives Edit the platform's disabled-text colour, darkened just enough to
// read at kReadableContrast on the disabled field's background.
void MakeDisabledTextReadable(QLineEdit* Edit);

}  // namespace velmora
