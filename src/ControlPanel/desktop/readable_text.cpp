#include "ControlPanel/desktop/readable_text.h"

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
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

QColor ReadableOn(const QColor& Text, const QColor& Background, double Target) {
    // Towards black on a light background, towards white on a dark one:
    // whichever end has the more contrast with it.
    const bool light = ContrastRatio(Qt::black, Background) >= ContrastRatio(Qt::white, Background);
    const QColor end = light ? QColor(Qt::black) : QColor(Qt::white);
    QColor text = Text;
    for (double toward = 0.0; ContrastRatio(text, Background) < Target && toward <= 1.0; toward += 0.02)
        text = QColor::fromRgbF(Text.redF() + (end.redF() - Text.redF()) * toward,
                                Text.greenF() + (end.greenF() - Text.greenF()) * toward,
                                Text.blueF() + (end.blueF() - Text.blueF()) * toward);
    return text;
}

void MakeDisabledTextReadable(QLineEdit* Edit) {
    // From the palette the field would inherit, not the one set here before.
    const QPalette inherited = Edit->parentWidget() != nullptr ? Edit->parentWidget()->palette() : Edit->palette();
    QPalette palette = Edit->palette();
    const QColor background = inherited.color(QPalette::Disabled, QPalette::Base);
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     ReadableOn(inherited.color(QPalette::Disabled, QPalette::Text), background,
                                kGlyphContrastTarget));
    Edit->setPalette(palette);
}

void CondenseToFit(QLabel* Label) {
    QFont font = Label->font();
    auto fits = [&] { return QFontMetrics(font).horizontalAdvance(Label->text()) <= Label->width(); };
    for (int stretch = 99; !fits() && stretch >= 50; --stretch) font.setStretch(stretch);
    Label->setFont(font);
}

}  // namespace velmora
