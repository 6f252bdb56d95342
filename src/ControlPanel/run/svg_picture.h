#pragma once
// A finished run's picture as vectors: the same painter-ordered patches the
// raster painted, each as its two triangles at the same integer pixel
// points, in the patch's flat colour (no noise), on the picture's
// background. The SVG text depends only on the run's patches, so the same
// texts give the same bytes on every platform; the PDF (export/pdf_writer.h)
// draws the same triangles.
//
// The raster fills a pixel when its centre is inside a triangle or on an
// edge's line, so a triangle's points are pixel centres (a translation by
// half a pixel) and each triangle is also stroked in its own colour,
// kVectorStrokeWidth pixels wide: neighbouring patches then overlap as the
// raster's edge pixels do, and no background shows through a seam at any
// zoom (a 1-pixel stroke still lets a smoothing renderer show it through
// thin slivers). Each triangle is its own subpath, turned to wind the same
// way as every other, so that a folded patch's two triangles never cancel
// under the nonzero rule.

#include <functional>
#include <string>
#include <string_view>

#include "ControlPanel/run/rendering_run.h"
#include "Graph3d_2005/view/colour.h"
#include "Graph3d_2005/view/draw3d.h"
#include "Graph3d_2005/view/points.h"

namespace velmora {

inline constexpr double kVectorStrokeWidth = 1.5;

// One patch as the vectors draw it: its colour and the one or two
// triangles the raster filled, each turned clockwise on the screen (y down)
// or flat.
struct PaintedPatch {
    Colour Paint;
    TPixelPoint Triangles[2][3];
    int Count = 0;  // 1 or 2
};

// Calls Draw for each patch of the last run on View and Context, which must
// have finished, far to near: its PatchCount patches (RunOutcome::PatchCount)
// without the triangles the raster dropped (not wholly inside the picture);
// a patch with neither triangle is not passed.
void ForEachPaintedPatch(const TDraw3D& View, const RunContext& Context, int PatchCount,
                         const std::function<void(const PaintedPatch&)>& Draw);

// The SVG of those patches, at the picture's size in pixels. A SceneText
// (scene_file.h's SceneText) rides in a <metadata> element right after the
// <svg> tag (embedded_scene.h); without one the SVG is as it ever was.
std::string PictureSvg(const TDraw3D& View, const RunContext& Context, int PatchCount,
                       std::string_view SceneText = {});

// The refusal of a vector file (Format "SVG" or "PDF") of a run that did not
// finish: "nothing written to PATH: a picture's SVG is written only when its
// run finishes", PATH through ShownPath.
std::string UnfinishedVectorError(const std::string& Path, std::string_view Format);

}  // namespace velmora
