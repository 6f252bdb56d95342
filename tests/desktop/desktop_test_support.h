#pragma once
// Helpers shared by the desktop tests: reading the picture and finding the
// panel's controls by name.

#include <cstdint>

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include "Graph3d_2005/view/picture.h"

namespace velmora::test {

// The colour of picture pixel (x, y), from its blue, green, red bytes.
inline QColor PixelColor(const TPicture& Picture, int x, int y) {
    const std::uint8_t* pixel = Picture.ScanLine(y) + 3 * x;
    return QColor(pixel[2], pixel[1], pixel[0]);
}

// The background a run clears the picture to.
inline QColor Background() { return QColor(255, 255, 230); }

// How many pixels of the picture differ from Colour.
inline int CountPixelsOtherThan(const TPicture& Picture, QColor Colour) {
    int count = 0;
    for (int y = 0; y < Picture.Height(); ++y)
        for (int x = 0; x < Picture.Width(); ++x) count += PixelColor(Picture, x, y) != Colour;
    return count;
}

// How many pixels of the shown image show picture pixels one to one, the
// picture's (0, 0) lying at the image's Origin; pixels of the picture that
// fall outside the image are not counted.
inline int CountMatchingPixels(const QImage& Shown, const TPicture& Picture, QPoint Origin) {
    int count = 0;
    for (int y = 0; y < Picture.Height(); ++y) {
        for (int x = 0; x < Picture.Width(); ++x) {
            const QPoint at = Origin + QPoint(x, y);
            if (Shown.rect().contains(at)) count += Shown.pixelColor(at) == PixelColor(Picture, x, y);
        }
    }
    return count;
}

template <class Control = QWidget>
Control* Find(const QWidget* Window, const char* Name) {
    return Window->findChild<Control*>(QString::fromLatin1(Name));
}

}  // namespace velmora::test
