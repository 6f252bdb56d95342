/*
 * Derives the window's top edge from its other edges and the client size, so that a world unit
 * spans as many pixels upwards as sideways.
 */
#include "ControlPanel/run/set_y2.h"

#include "Graph3d_2005/numbers/fixed_text.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/numbers/text_to_number.h"

namespace velmora {

std::string SetY2(TDraw3D& View, std::string_view EditX1, std::string_view EditX2,
                  std::string_view EditY1, int ClientWidth, int ClientHeight) {
    View.X1 = TextToNumber(EditX1);
    View.X2 = TextToNumber(EditX2);
    View.Y1 = TextToNumber(EditY1);
    const double H = ClientHeight;
    const double W = ClientWidth;
    // The product first, then the quotient, then the sum.
    const double product = Checked(H * Checked(View.X2 - View.X1));
    View.Y2 = Checked(CheckedDiv(product, W) + View.Y1);
    return FormatFixed2(View.Y2);
}

std::string ShownY2(const PanelTexts& Panel, int ClientWidth, int ClientHeight) {
    // SetY2 writes into the view it is given, so a throwaway one takes those writes.
    TDraw3D scratch;
    try {
        return SetY2(scratch, Panel.EditX1, Panel.EditX2, Panel.EditY1, ClientWidth, ClientHeight);
    } catch (const FloatingPointFault&) {
        return Panel.EditY2;
    }
}

}  // namespace velmora
