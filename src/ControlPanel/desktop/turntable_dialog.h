#pragma once
// The question Export Turntable… asks: how many frames, and how large.

#include "ControlPanel/desktop/render_worker.h"

class QWidget;

namespace velmora {

// The limits velmora-render takes for --turntable and --size.
inline constexpr int kDialogMinFrames = 2, kDialogMaxFrames = 720;
inline constexpr int kDialogMinSide = 16, kDialogMaxSide = 8192;

// A dialog centred on Parent with the frame count and the size of Spec;
// true with Spec changed when the user accepted it.
bool AskTurntable(QWidget& Parent, RenderWorker::Turntable& Spec);

}  // namespace velmora
