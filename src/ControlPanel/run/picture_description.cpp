/*
 * Joins the panel's texts into one English sentence without evaluating any of them, so a formula
 * appears as typed rather than as computed.
 */
#include "ControlPanel/run/picture_description.h"

#include "ControlPanel/run/shown_text.h"

namespace velmora {

std::string PictureDescription(const PanelTexts& Texts) {
    const auto t = [](const std::string& Text) { return ShownText(Text); };
    // The window limits and the parameters K to Z are left out, so pictures differing only in
    // those get the same description.
    return "The surface x(r,s) = " + t(Texts.EditRovX) + ", y(r,s) = " + t(Texts.EditRovY) + ", z(r,s) = " +
           t(Texts.EditRovZ) + " for r from " + t(Texts.EditR1) + " to " + t(Texts.EditR2) + " and s from " +
           t(Texts.EditS1) + " to " + t(Texts.EditS2) + ", seen from " + t(Texts.EditAlfa) + "\u00b0 round and " +
           t(Texts.EditBeta) + "\u00b0 up at distance " + t(Texts.EditD) + ", lit from " + t(Texts.EditAlfaLight) +
           "\u00b0 round and " + t(Texts.EditBetaLight) + "\u00b0 up, roughness " + t(Texts.EditRough) + " %" +
           (Texts.CheckDisp ? ", with colour dispersion." : ".");
}

}  // namespace velmora
