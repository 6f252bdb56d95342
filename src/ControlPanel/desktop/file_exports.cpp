// The File menu's exports: turntable, animation, picture and mesh, each
// asked for in a dialog and written on the render worker; and the scene the
// exported files carry.
#include <QDir>
#include <QFileInfo>

#include "ControlPanel/desktop/dialogs.h"
#include "ControlPanel/desktop/file_actions.h"
#include "ControlPanel/desktop/file_dialogs.h"
#include "ControlPanel/desktop/panel_fields.h"
#include "ControlPanel/desktop/run_session.h"
#include "ControlPanel/desktop/view_window.h"
#include "ControlPanel/run/embedded_scene.h"
#include "ControlPanel/run/formula_params.h"
#include "ControlPanel/run/scene_file.h"
#include "ControlPanel/run/scene_link.h"

namespace velmora {

// Built from the texts and noise start the picture was drawn with, not from the fields, which may
// have been edited since; only the title and notes come from the scene last opened.
std::string TFileActions::PictureSceneText() const {
    const auto& drawn = session_.Drawn();
    if (!drawn) return "";
    Scene carried;
    carried.Title = title_;
    carried.Notes = notes_;
    return CarriedSceneText(&carried, drawn->Texts, drawn->Noise);
}

std::string TFileActions::MeshSceneText() const {
    Scene carried;
    carried.Title = title_;
    carried.Notes = notes_;
    PanelTexts texts = fields_.Texts();
    const auto& drawn = session_.Drawn();
    // The two sets of texts are compared as scene links. If the picture was drawn with noise start
    // 7 and the links still match, the mesh carries 7; once they differ it carries 0, as it does
    // before there is a picture.
    const std::uint64_t noise = drawn && SceneLink(drawn->Texts) == SceneLink(texts) ? drawn->Noise : 0;
    return CarriedSceneText(&carried, texts, noise);
}

void TFileActions::AskExport() {
    RenderWorker::TurntableSettings settings;
    if (!AskTurntable(view_, settings)) return;
    const QString path = AskFile(view_, QFileDialog::AcceptSave, "Export Turntable",
                                 QDir(pictureFolder_).filePath("turntable.webp"), "WebP animations (*.webp)");
    if (path.isEmpty()) return;
    pictureFolder_ = QFileInfo(path).absolutePath();
    settings.Path = Local(path);
    settings.Title = title_;
    settings.Notes = notes_;
    ExportTurntable(settings);
}

void TFileActions::ExportTurntable(const RenderWorker::TurntableSettings& Settings) { session_.ExportTurntable(Settings); }

void TFileActions::AskExportAnimation() {
    const PanelTexts texts = fields_.Texts();
    // Only parameters the three formulas read are offered, as sweeping another would not change
    // the surface; the same letters become the dialog's choices.
    const std::string read = ParamsRead(texts.EditRovX, texts.EditRovY, texts.EditRovZ);
    if (read.empty()) {
        Fail("Cannot export an animation: the formulas read none of the parameters K, N, T, X, Y, Z");
        return;
    }
    RenderWorker::AnimationExport animation;
    if (!AskAnimation(view_, read, texts.Params, animation)) return;
    const QString path = AskFile(view_, QFileDialog::AcceptSave, "Export Animation",
                                 QDir(pictureFolder_).filePath("animation.webp"), "WebP animations (*.webp)");
    if (path.isEmpty()) return;
    pictureFolder_ = QFileInfo(path).absolutePath();
    animation.Path = Local(path);
    animation.Title = title_;
    animation.Notes = notes_;
    ExportAnimation(animation);
}

void TFileActions::ExportAnimation(const RenderWorker::AnimationExport& Animation) { session_.ExportAnimation(Animation); }

void TFileActions::AskExportPicture() {
    // Asked before the dialog opens, so the user does not choose a name for an export that would
    // be refused.
    if (session_.Busy()) {
        Fail("Cannot export the picture: it is still being drawn (Esc stops the run)");
        return;
    }
    const QString file = QString::fromStdString(PictureFileNameOfTitle(title_, ".png"));
    const QString path = AskTypedFile(view_, "Export Picture", QDir(pictureFolder_).filePath(file),
                                      "PNG images (*.png);;SVG pictures (*.svg);;PDF documents (*.pdf)");
    if (path.isEmpty()) return;
    pictureFolder_ = QFileInfo(path).absolutePath();
    ExportPicture(Local(path));
}

void TFileActions::ExportPicture(const std::string& Path) {
    // Checked again because a run may have begun while the file dialog was open, and because this
    // method can be called without the dialog.
    if (session_.Busy()) {
        Fail("Cannot export the picture: it is still being drawn (Esc stops the run)");
        return;
    }
    session_.ExportPicture({Path, PictureSceneText()});
}

void TFileActions::AskExportMesh() {
    // A copy, so that cancelling the options dialog leaves the remembered ones alone.
    RenderWorker::MeshExport mesh = mesh_;
    if (!AskMesh(view_, mesh)) return;
    // Remembered before the file is asked for, so cancelling that dialog still keeps the options;
    // Path and SceneText are set on copies and do not enter mesh_.
    mesh_ = mesh;
    const QString file = QString::fromStdString(PictureFileNameOfTitle(title_, ".stl"));
    const QString path = AskTypedFile(view_, "Export Mesh", QDir(pictureFolder_).filePath(file),
                                      "STL meshes (*.stl);;OBJ meshes (*.obj);;3MF packages (*.3mf)");
    if (path.isEmpty()) return;
    pictureFolder_ = QFileInfo(path).absolutePath();
    mesh.Path = Local(path);
    ExportMesh(mesh);
}

// Mesh is taken by value, so the scene text goes into this call's copy. It is built here rather
// than in AskExportMesh, so a direct caller gets it too.
void TFileActions::ExportMesh(RenderWorker::MeshExport Mesh) {
    Mesh.SceneText = MeshSceneText();
    session_.ExportMesh(Mesh);
}

}  // namespace velmora
