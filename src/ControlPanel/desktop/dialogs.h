#pragma once
// The program's own dialogs: centred on their window, the error box, and
// the questions Export Turntable…, Export Animation… and Export Mesh… ask.

#include <string>

#include <QString>

#include "ControlPanel/desktop/render_worker.h"

class QWidget;

namespace velmora {

// The limits velmora-render takes for --turntable and --size.
inline constexpr int kDialogMinFrames = 2, kDialogMaxFrames = 720;
inline constexpr int kDialogMinSide = 16, kDialogMaxSide = 8192;

// Moves Dialog to stand centred on Parent each time it is shown, once it has
// its size.
void CentreWhenShown(QWidget& Dialog, QWidget& Parent);

// The modal error box (error icon, one OK button) with Text and, below it
// when not empty, Detail. Both show as plain text, whatever they hold: a file
// name or a value with "<b>" in it reads as written, never as markup. The
// box is at least kErrorBoxMinWidth wide, so that a short text ("Chybny
// vyraz") does not leave a box too narrow for its own title.
inline constexpr int kErrorBoxMinWidth = 320;
void ShowErrorBox(QWidget& Parent, const QString& Title, const QString& Text, const QString& Detail = {});

// A dialog centred on Parent with the frame count and the size of Settings;
// true with Settings changed when the user accepted it.
bool AskTurntable(QWidget& Parent, RenderWorker::TurntableSettings& Settings);

// A dialog centred on Parent asking for an animation of one of Names (letters
// of kParamNames, the first chosen at first): from and to (at first that
// parameter's slider range in Params), the frames (Animation's, at most
// velmora-render's range), the loop, each frame's time and the size. True
// with Animation filled when the user accepted it.
inline constexpr int kDialogAnimationFrames = 50;
bool AskAnimation(QWidget& Parent, const std::string& Names, const ParamTexts& Params,
                  RenderWorker::AnimationExport& Animation);

// A dialog centred on Parent asking for a mesh's grid (R x S), thickness
// and size in millimetres, at first Mesh's (an empty thickness or size:
// none). OK reads the texts as velmora-render reads --grid, --thickness and
// --size-mm (ReadMeshGrid, ReadMillimetres) and checks the memory the mesh
// would need (MeshLimitError); a text it refuses opens a box naming the
// field and what was wrong, and the dialog stays open, its field focused.
// True with Mesh's grid, thickness and size set when the user accepted.
bool AskMesh(QWidget& Parent, RenderWorker::MeshExport& Mesh);

}  // namespace velmora
