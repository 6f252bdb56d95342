#pragma once
// The control panel as a rendering run reads it: every field's text as the
// user typed it, and the check mark. Both front-ends fill this the same way.

#include <string>

namespace velmora {

struct PanelTexts {
    std::string EditX1 = "-7";
    std::string EditX2 = "7";
    std::string EditY1 = "-7";
    std::string EditY2 = "7";
    std::string EditR1 = "0";
    std::string EditR2 = "6.28";
    std::string EditS1 = "3.14";
    std::string EditS2 = "6.28";
    std::string EditRovX = "sin(r)*(4+2*cos(s))";
    std::string EditRovY = "cos(r)*(4+2*cos(s))";
    std::string EditRovZ = "2*sin(s)";
    std::string EditAlfa = "30";
    std::string EditBeta = "25";
    std::string EditAlfaLight = "60";
    std::string EditBetaLight = "30";
    std::string EditRough = "20";
    std::string EditD = "15";
    bool CheckDisp = false;
};

}  // namespace velmora
