#pragma once
// A finished run's picture as a one-page PDF: the triangles of the SVG
// (run/svg_picture.h), drawn by cairo, one PDF point for each pixel. The
// document's dates and producer are fixed, so the same texts give the same
// bytes from one run to the next with the same cairo; the page's contents
// are compressed.

#include <string>

#include "ControlPanel/run/rendering_run.h"
#include "Graph3d_2005/view/draw3d.h"

namespace velmora {

// The creation and modification date every PDF carries.
inline constexpr const char* kPdfDate = "2000-01-01T00:00:00Z";

// Draws the last run's PatchCount patches on View and Context (which must
// have finished) and writes the PDF to Path whole or not at all
// (WriteFileWhole). Returns "" or the error: cairo's, naming what failed, or
// the writer's, naming Path.
std::string WritePicturePdf(const TDraw3D& View, const RunContext& Context, int PatchCount, const std::string& Path);

}  // namespace velmora
