#include "ControlPanel/desktop/readable_text.h"

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QLineEdit>
#include <QPalette>

namespace velmora {

namespace {

// The relative luminance of a colour in sRGB.
double Luminance(const QColor& C) {
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(C.redF()) + 0.7152 * linear(C.greenF()) + 0.0722 * linear(C.blueF());
}

}  // namespace

double ContrastRatio(const QColor& A, const QColor& B) {
    const double a = Luminance(A), b = Luminance(B);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

void MakeDisabledTextReadable(QLineEdit* Edit) {
    QPalette palette = Edit->palette();
    const QColor background = palette.color(QPalette::Disabled, QPalette::Base);
    const QColor platform = palette.color(QPalette::Disabled, QPalette::Text);
    QColor text = platform;
    for (double keep = 1.0; ContrastRatio(text, background) < kReadableContrast && keep > 0; keep -= 0.02)
        text = QColor::fromRgbF(platform.redF() * keep, platform.greenF() * keep, platform.blueF() * keep);
    palette.setColor(QPalette::Disabled, QPalette::Text, text);
    Edit->setPalette(palette);
}

}  // namespace velmora
