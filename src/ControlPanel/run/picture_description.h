#pragma once
// What a picture shows, in words, for screen readers: both front-ends give
// it to the picture as its accessible description once a run has drawn it.

#include <string>

#include "ControlPanel/run/panel_texts.h"

namespace velmora {

// "The surface x(r,s) = sin(r)*(4+2*cos(s)), y(r,s) = ..., z(r,s) = ...
// for r from 0 to 6.28 and s from 3.14 to 6.28, seen from 30° round and 25°
// up at distance 15, lit from 60° round and 30° up, roughness 20 %." (with
// ", with colour dispersion" before the stop when ticked). Every text is
// shown as ShownText shows it: at most 60 characters, on one line, escaped.
std::string PictureDescription(const PanelTexts& Texts);

}  // namespace velmora
