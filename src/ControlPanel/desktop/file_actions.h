#pragma once
// Keeping and sharing what the program draws, from both windows:
// - Open Scene… (Ctrl+O) fills the fields from a scene file (or from the
//   scene a 3MF mesh holds), computes Y2 and runs Start; the first Open
//   starts in the gallery's folder;
// - Save Scene… (Ctrl+Shift+S) writes the panel's texts as a scene;
// - Save Picture… (Ctrl+S) saves the picture, its W x H pixels exactly, as
//   PNG; Copy Picture (Ctrl+C, the view window's only, so the panel's fields
//   keep their own) puts it on the clipboard;
// - Export Turntable… asks for the frame count and size and writes the
//   turntable on the worker, with progress and Esc;
// - Export Animation… asks which parameter, its range, the frames, the loop
//   and each frame's time, and writes velmora-render --animate's file the
//   same way;
// - Export Picture… writes the picture shown as PNG, SVG or PDF (by the
//   name's ending, or the file type chosen), velmora-render -o's bytes, on
//   the worker; not while a run is still drawing it;
// - Export Mesh… asks for the grid, thickness and size in millimetres and
//   writes the surface as STL, OBJ or 3MF (the 3MF holds the scene), on the
//   worker with progress and Esc.
// The actions are QActions for the menus to show; Open and Save Scene are
// shortcuts of both windows, the picture's of the view window. Files are
// written whole or not at all, through the core's one writer; a failure
// shows a box that names the file and the reason. Scene files are read on a
// thread of their own, never on the GUI thread: a slow disk, a network mount
// or a FIFO never freezes the windows. Dialogs stand centred on the view
// window.

#include <memory>
#include <string>

#include <QObject>
#include <QString>

#include "ControlPanel/desktop/render_worker.h"

class QAction;
class QWidget;

namespace velmora {

class TPanelFields;
class TRunSession;
class TView_Window;

// The folder of the installed gallery of scenes: next to the program, in
// ../share/velmora/scenes beside it, or the source tree's scenes/; "" when
// none of them holds a scene.
QString GalleryFolder();

class TFileActions : public QObject {
public:
    TFileActions(TPanelFields& Fields, TRunSession& Session, TView_Window& View, QWidget& Panel);
    ~TFileActions() override;

    // Starts reading the scene at Path (regular files only) and returns at
    // once. When the read ends, back on the GUI thread: the panel's texts
    // from the scene, then Y2 and Start; or a box naming the file and the
    // problem, and nothing changed. Only the latest of several opens counts.
    void OpenScene(const QString& Path);
    // OpenScene with the file's name as the system's bytes, which need not
    // be UTF-8 (a name from the command line).
    void OpenSceneFile(const std::string& Path);
    // True while an open has not ended.
    bool Opening() const { return opening_; }
    // Writes the panel's texts as a scene to Path; a box on failure.
    bool SaveScene(const QString& Path);
    // Writes the picture shown as PNG to Path; a box on failure.
    bool SavePicture(const QString& Path);
    // The turntable of the panel's texts, on the worker (see RenderWorker).
    void ExportTurntable(const RenderWorker::TurntableSettings& Settings);
    // The animation of the panel's texts, the same way.
    void ExportAnimation(const RenderWorker::AnimationExport& Animation);
    // The picture shown, to Path, carrying its scene; refused with a box
    // while a run is still drawing it (the export would stop that run).
    void ExportPicture(const std::string& Path);
    // The mesh of the panel's texts; an OBJ or a 3MF carries the panel's
    // scene (MeshSceneText).
    void ExportMesh(RenderWorker::MeshExport Mesh);

    // The folders the file dialogs start in; they follow the last file chosen.
    const QString& PictureFolder() const { return pictureFolder_; }
    const QString& SceneFolder() const { return sceneFolder_; }

    QAction* OpenAction() const { return open_; }
    QAction* SaveSceneAction() const { return saveScene_; }
    QAction* SavePictureAction() const { return savePicture_; }
    QAction* CopyPictureAction() const { return copyPicture_; }
    QAction* ExportAction() const { return export_; }
    QAction* ExportAnimationAction() const { return exportAnimation_; }
    QAction* ExportPictureAction() const { return exportPicture_; }
    QAction* ExportMeshAction() const { return exportMesh_; }

private:
    QAction* Add(QWidget& Window, const QString& Text, const QKeySequence& Keys);
    void AskSavePicture();
    void CopyPicture();
    void AskOpenScene();
    void AskSaveScene();
    void AskExport();
    void AskExportAnimation();
    void AskExportPicture();
    void AskExportMesh();
    void Fail(const QString& Text);
    // The scene a file written now carries (embedded_scene.h), with the
    // title and notes last opened: the shown picture's texts and noise start,
    // or for a mesh the panel's texts with that noise start when they are the
    // picture's (else a fresh run's); "" when there is no picture yet or a
    // text cannot be stored.
    std::string PictureSceneText() const;
    std::string MeshSceneText() const;
    struct SceneRead;
    void TakeScene(const SceneRead& Read);

    TPanelFields& fields_;
    TRunSession& session_;
    TView_Window& view_;
    QWidget& panel_;
    QAction *open_, *saveScene_, *savePicture_, *copyPicture_, *export_, *exportAnimation_, *exportPicture_,
        *exportMesh_;
    RenderWorker::MeshExport mesh_;  // the options last chosen, offered again
    QString pictureFolder_, sceneFolder_;
    std::string title_, notes_;  // of the scene last opened, kept when saving
    // What a reading thread reaches this object through; cut when it goes.
    struct Link;
    std::shared_ptr<Link> link_;
    unsigned openSerial_ = 0;  // of the latest open
    bool opening_ = false;
};

}  // namespace velmora
