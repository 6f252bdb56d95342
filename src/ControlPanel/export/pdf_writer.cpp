/*
 * Replays a finished run's painted patches as cairo paths on a PDF surface whose output collects
 * in a string, then hands that string to WriteFileWhole. Drawing calls are not checked one by one:
 * cairo keeps the first error in the context or surface, so one status test after the drawing and
 * one after finishing are enough. Path is touched only once both have passed.
 */
#include "ControlPanel/export/pdf_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <memory>

#include "ControlPanel/run/file_writer.h"
#include "ControlPanel/run/svg_picture.h"

namespace velmora {
namespace {

// cairo's stream sink: the document grows in memory, then goes to the
// writer in one piece.
cairo_status_t Append(void* Closure, const unsigned char* Data, unsigned int Length) {
    // Closure is the string given to the surface below, so it must outlive the surface. The length
    // is passed on because PDF data may hold zero bytes.
    static_cast<std::string*>(Closure)->append(reinterpret_cast<const char*>(Data), Length);
    return CAIRO_STATUS_SUCCESS;
}

struct SurfaceFree {
    void operator()(cairo_surface_t* Surface) const { cairo_surface_destroy(Surface); }
};
struct ContextFree {
    void operator()(cairo_t* Context) const { cairo_destroy(Context); }
};

// Maps a colour byte to cairo's 0 to 1 range: 255 gives 1.0, 51 gives 0.2.
double Channel(std::uint8_t Value) { return Value / 255.0; }

}  // namespace

std::string WritePicturePdf(const TDraw3D& View, const RunContext& Context, int PatchCount, const std::string& Path) {
    const int width = View.Picture.Width(), height = View.Picture.Height();
    std::string pdf;
    {
        // On failure cairo returns a surface in an error state, not null, so the calls below stay
        // valid and the error shows in the status tests.
        std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
            cairo_pdf_surface_create_for_stream(Append, &pdf, width, height));
        // Fixed dates: a document that says when it was made differs from
        // run to run.
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, kPdfDate);
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_MOD_DATE, kPdfDate);
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Velmora");
        std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
        cairo_set_source_rgb(cr.get(), 1.0, 1.0, 230.0 / 255.0);
        cairo_paint(cr.get());
        // Moves pixel coordinates to pixel centres: pixel (0, 0) lands at (0.5, 0.5) on the page.
        cairo_translate(cr.get(), 0.5, 0.5);
        cairo_set_line_width(cr.get(), kVectorStrokeWidth);
        cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
        ForEachPaintedPatch(View, Context, PatchCount, [&](const PaintedPatch& Patch) {
            cairo_new_path(cr.get());
            // A patch's triangles form one path, so they are filled and stroked together.
            for (int t = 0; t < Patch.Count; ++t) {
                const TPixelPoint* p = Patch.Triangles[t];
                cairo_move_to(cr.get(), p[0].x, p[0].y);
                cairo_line_to(cr.get(), p[1].x, p[1].y);
                cairo_line_to(cr.get(), p[2].x, p[2].y);
                cairo_close_path(cr.get());
            }
            cairo_set_source_rgb(cr.get(), Channel(Patch.Paint.Red), Channel(Patch.Paint.Green),
                                 Channel(Patch.Paint.Blue));
            // Preserving the path lets the stroke reuse it; the stroke then clears it for the next
            // patch.
            cairo_fill_preserve(cr.get());
            cairo_stroke(cr.get());
        });
        if (const cairo_status_t status = cairo_status(cr.get()); status != CAIRO_STATUS_SUCCESS)
            return std::string("cannot draw the PDF: ") + cairo_status_to_string(status);
        // Finishing sends the document's remaining bytes through Append, so it must come before
        // the string is used and before the surface's last status is read.
        cairo_surface_finish(surface.get());
        if (const cairo_status_t status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
            return std::string("cannot make the PDF: ") + cairo_status_to_string(status);
    }
    return WriteFileWhole(Path, pdf);
}

}  // namespace velmora
