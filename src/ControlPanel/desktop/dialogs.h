#pragma once
// The program's own dialogs: centred on their window, and the question
// Export Turntable… asks (how many frames, and how large).

#include "ControlPanel/desktop/render_worker.h"

class QWidget;

namespace velmora {

// The limits velmora-render takes for --turntable and --size.
inline constexpr int kDialogMinFrames = 2, kDialogMaxFrames = 720;
inline constexpr int kDialogMinSide = 16, kDialogMaxSide = 8192;

// Moves Dialog to stand centred on Parent each time it is shown, once it has
// its size.
void CentreWhenShown(QWidget& Dialog, QWidget& Parent);

// A dialog centred on Parent with the frame count and the size of Settings;
// true with Settings changed when the user accepted it.
bool AskTurntable(QWidget& Parent, RenderWorker::TurntableSettings& Settings);

}  // namespace velmora
