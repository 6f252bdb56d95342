#pragma once
// The picture as the screen shows it: a 32-bit image in the screen's own
// format, which paints as a plain copy, and back.

#include <QImage>

#include "Graph3d_2005/view/picture.h"

namespace velmora {

// Image := Picture, pixel for pixel (the picture's blue, green and red bytes
// and a fourth byte of 255); Image is reused when it has the picture's size.
// Where the processor has SSSE3, sixteen pixels at a time by byte shuffles.
void CopyToImage(const TPicture& Picture, QImage& Image);

// The same copy without the shuffles: the reference CopyToImage must match.
void CopyToImagePlain(const TPicture& Picture, QImage& Image);

// The picture that CopyToImage made Image from.
TPicture PictureOf(const QImage& Image);

}  // namespace velmora
