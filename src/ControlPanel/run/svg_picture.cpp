#include "ControlPanel/run/svg_picture.h"

#include <fmt/format.h>

#include "ControlPanel/patches/patch_store.h"
#include "ControlPanel/run/run_steps.h"
#include "Graph3d_2005/geometry/projection.h"

namespace velmora {
namespace {

// Twice the signed area of A, B, C: positive when they turn clockwise on
// the screen (y down). In 64 bits: the points are within the picture.
long long Turn(TPixelPoint A, TPixelPoint B, TPixelPoint C) {
    return (static_cast<long long>(B.x) - A.x) * (static_cast<long long>(C.y) - A.y) -
           (static_cast<long long>(B.y) - A.y) * (static_cast<long long>(C.x) - A.x);
}

// The raster's rule: a triangle not wholly inside the picture is dropped.
bool Inside(const TDraw3D& View, TPixelPoint A, TPixelPoint B, TPixelPoint C) {
    const int width = View.Picture.Width(), height = View.Picture.Height();
    for (const TPixelPoint& p : {A, B, C})
        if (p.x < 0 || p.x >= width || p.y < 0 || p.y >= height) return false;
    return true;
}

// "M x y L x y L x y Z" for A, B, C, turned clockwise when it is not.
void AddTriangle(std::string& Path, TPixelPoint A, TPixelPoint B, TPixelPoint C) {
    if (Turn(A, B, C) < 0) std::swap(B, C);
    fmt::format_to(std::back_inserter(Path), "M{} {}L{} {}L{} {}Z", A.x, A.y, B.x, B.y, C.x, C.y);
}

}  // namespace

std::string PictureSvg(const TDraw3D& View, const RunContext& Context, int PatchCount) {
    const int width = View.Picture.Width(), height = View.Picture.Height();
    std::string svg;
    svg.reserve(static_cast<std::size_t>(PatchCount) * 72 + 512);
    // currentColor: each path names its colour once, for fill and stroke.
    fmt::format_to(std::back_inserter(svg),
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" "
                   "viewBox=\"0 0 {0} {1}\">\n"
                   "<rect width=\"{0}\" height=\"{1}\" fill=\"#ffffe6\"/>\n"
                   "<g transform=\"translate(.5 .5)\" fill=\"currentColor\" stroke=\"currentColor\" stroke-width=\"1.5\" "
                   "stroke-linejoin=\"round\">\n",
                   width, height);
    std::string path;
    const TPatch* const patches = Context.Store().Patches;
    for (int i = PatchCount - 1; i >= 0; --i) {
        const TPatch& P = patches[i];
        const TVector corners[4] = {P.P0, P.P1, P.P2, P.P3};
        TPixelPoint pixels[4];
        CornersToPixels(View, corners, 4, pixels);
        path.clear();
        if (Inside(View, pixels[0], pixels[1], pixels[2])) AddTriangle(path, pixels[0], pixels[1], pixels[2]);
        if (Inside(View, pixels[2], pixels[3], pixels[0])) AddTriangle(path, pixels[2], pixels[3], pixels[0]);
        if (path.empty()) continue;
        const Colour colour = PatchColour(View, P);
        fmt::format_to(std::back_inserter(svg), "<path color=\"#{:02x}{:02x}{:02x}\" d=\"{}\"/>\n", colour.Red,
                       colour.Green, colour.Blue, path);
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

}  // namespace velmora
