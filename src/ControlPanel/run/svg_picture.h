#pragma once
// A finished run's picture as SVG: the same painter-ordered patches the
// raster painted, each as its two triangles at the same integer pixel
// points, in the patch's flat colour (no noise), on the picture's
// background. The text depends only on the run's patches, so the same texts
// give the same bytes on every platform.
//
// The raster fills a pixel when its centre is inside a triangle or on an
// edge's line, so a triangle's points are pixel centres (a translation by
// half a pixel) and each triangle is also stroked in its own colour, 1.5
// pixels wide: neighbouring patches then overlap as the raster's edge pixels
// do, and no background shows through a seam at any zoom (a 1-pixel stroke
// still lets a smoothing renderer show it through thin slivers). Each triangle is
// its own subpath, turned to wind the same way as every other, so that a
// folded patch's two triangles never cancel under the nonzero rule.

#include <string>

#include "ControlPanel/run/rendering_run.h"
#include "Graph3d_2005/view/draw3d.h"

namespace velmora {

// The SVG of the last run on View and Context, which must have finished:
// its PatchCount patches (RunOutcome::PatchCount), far to near. Triangles
// the raster dropped (not wholly inside the picture) are left out too.
std::string PictureSvg(const TDraw3D& View, const RunContext& Context, int PatchCount);

}  // namespace velmora
