#pragma once
// Text that reads: contrast measured as the web's accessibility guidelines
// measure it.

class QColor;
class QLabel;
class QLineEdit;

namespace velmora {

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double ContrastRatio(const QColor& A, const QColor& B);

// The contrast the guidelines ask of ordinary text.
inline constexpr double kReadableContrast = 4.5;

// Text moved just far enough towards black (on a light Background) or white
// (on a dark one) to read at Target (kReadableContrast unless given); Text
// itself when it already does.
QColor ReadableOn(const QColor& Text, const QColor& Background, double Target = kReadableContrast);

// What the colour of small text must reach so that its rendered glyphs do:
// antialiasing leaves the thin strokes of a 10-pixel face lighter than the
// colour itself (a colour at exactly 4.5:1 rendered at 4.43:1 at its darkest).
inline constexpr double kGlyphContrastTarget = 5.5;

// Gives Edit the palette's disabled-text colour made readable on the
// disabled field's background (ReadableOn, to kGlyphContrastTarget), from
// the colours of its parent's palette; again after the palette changes.
void MakeDisabledTextReadable(QLineEdit* Edit);

// The static texts' boxes were sized for a narrower face than DejaVu Sans: a
// caption that would be cut off is condensed to fit its box, at the same
// pixel height.
void CondenseToFit(QLabel* Label);

}  // namespace velmora
