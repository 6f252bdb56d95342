#include "ControlPanel/run/svg_picture.h"

#include <utility>

#include <fmt/format.h>

#include "ControlPanel/patches/patch_store.h"
#include "ControlPanel/run/embedded_scene.h"
#include "ControlPanel/run/run_steps.h"
#include "ControlPanel/run/shown_text.h"
#include "Graph3d_2005/geometry/projection.h"
#include "Graph3d_2005/numbers/number_text.h"

namespace velmora {
namespace {

// Twice the signed area of A, B, C: positive when they turn clockwise on
// the screen (y down). In 64 bits: the points are within the picture.
long long Turn(TPixelPoint A, TPixelPoint B, TPixelPoint C) {
    return (static_cast<long long>(B.x) - A.x) * (static_cast<long long>(C.y) - A.y) -
           (static_cast<long long>(B.y) - A.y) * (static_cast<long long>(C.x) - A.x);
}

// Adds A, B, C to Patch when the raster fills them: a triangle not wholly
// inside the picture is dropped.
void AddTriangle(const TDraw3D& View, PaintedPatch& Patch, TPixelPoint A, TPixelPoint B, TPixelPoint C) {
    const int width = View.Picture.Width(), height = View.Picture.Height();
    for (const TPixelPoint& p : {A, B, C})
        if (p.x < 0 || p.x >= width || p.y < 0 || p.y >= height) return;
    if (Turn(A, B, C) < 0) std::swap(B, C);
    TPixelPoint* const triangle = Patch.Triangles[Patch.Count++];
    triangle[0] = A;
    triangle[1] = B;
    triangle[2] = C;
}

}  // namespace

void ForEachPaintedPatch(const TDraw3D& View, const RunContext& Context, int PatchCount,
                         const std::function<void(const PaintedPatch&)>& Draw) {
    const TPatch* const patches = Context.Store().Patches;
    for (int i = PatchCount - 1; i >= 0; --i) {
        const TPatch& P = patches[i];
        const TVector corners[4] = {P.P0, P.P1, P.P2, P.P3};
        TPixelPoint pixels[4];
        // The same arithmetic on the same values as the run's painting,
        // which finished: the same pixels, and no fault.
        CornersToPixels(View, corners, 4, pixels);
        PaintedPatch patch;
        AddTriangle(View, patch, pixels[0], pixels[1], pixels[2]);
        AddTriangle(View, patch, pixels[2], pixels[3], pixels[0]);
        if (patch.Count == 0) continue;
        patch.Paint = PatchColour(View, P);
        Draw(patch);
    }
}

std::string PictureSvg(const TDraw3D& View, const RunContext& Context, int PatchCount, std::string_view SceneText) {
    const int width = View.Picture.Width(), height = View.Picture.Height();
    std::string svg;
    svg.reserve(static_cast<std::size_t>(PatchCount) * 80 + 512);
    auto out = std::back_inserter(svg);
    // currentColor: each path names its colour once, for fill and stroke.
    fmt::format_to(out,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" "
                   "viewBox=\"0 0 {0} {1}\">\n",
                   width, height);
    if (!SceneText.empty()) svg += SvgSceneMetadata(SceneText);
    fmt::format_to(out,
                   "<rect width=\"{0}\" height=\"{1}\" fill=\"#ffffe6\"/>\n"
                   "<g transform=\"translate(.5 .5)\" fill=\"currentColor\" stroke=\"currentColor\" "
                   "stroke-width=\"{2}\" stroke-linejoin=\"round\">\n",
                   width, height, ShortestText(kVectorStrokeWidth));
    ForEachPaintedPatch(View, Context, PatchCount, [&](const PaintedPatch& Patch) {
        fmt::format_to(out, "<path color=\"#{:02x}{:02x}{:02x}\" d=\"", Patch.Paint.Red, Patch.Paint.Green,
                       Patch.Paint.Blue);
        for (int t = 0; t < Patch.Count; ++t) {
            const TPixelPoint* p = Patch.Triangles[t];
            fmt::format_to(out, "M{} {}L{} {}L{} {}Z", p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
        }
        svg += "\"/>\n";
    });
    svg += "</g>\n</svg>\n";
    return svg;
}

std::string UnfinishedVectorError(const std::string& Path, std::string_view Format) {
    return "nothing written to " + ShownPath(Path) + ": a picture's " + std::string(Format) +
           " is written only when its run finishes";
}

}  // namespace velmora
