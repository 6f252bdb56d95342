#pragma once
// Keeps the world window's top edge in step with the view's aspect ratio.

#include <string>
#include <string_view>

#include "ControlPanel/run/panel_texts.h"
#include "Graph3d_2005/view/draw3d.h"

namespace velmora {

// Reads X1, X2, Y1 from their texts into the view state, computes
// Y2 = H * (X2 - X1) / W + Y1 for a client area of ClientWidth x ClientHeight
// pixels, stores it and returns its two-decimal text for EditY2. A number too
// large for a double raises "Floating point overflow" and Y2 keeps its value.
std::string SetY2(TDraw3D& View, std::string_view EditX1, std::string_view EditX2,
                  std::string_view EditY1, int ClientWidth, int ClientHeight);

// EditY2 as the panel shows it once the focus has left a window field:
// SetY2's text for a ClientWidth x ClientHeight view, or Panel.EditY2 as it
// stands when SetY2 faults (the panel then keeps its text).
std::string ShownY2(const PanelTexts& Panel, int ClientWidth, int ClientHeight);

}  // namespace velmora
