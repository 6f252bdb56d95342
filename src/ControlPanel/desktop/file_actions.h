#pragma once
// Keeping and sharing what the program draws, from both windows:
// - the view window's context menu: "Save Picture…" (Ctrl+S) saves the
//   picture, its W x H pixels exactly, as PNG; "Copy Picture" (Ctrl+C) puts
//   it on the clipboard; "Show Control Panel" brings the panel back;
// - the panel's context menu: "Open Scene…" (Ctrl+O) fills the fields from a
//   scene file, computes Y2 and runs Start; "Save Scene…" (Ctrl+Shift+S)
//   writes the panel's texts as a scene.
// Files are written whole or not at all, through the core's one writer; a
// failure shows a box that names the file and the reason. Scene files are
// read on a thread of their own, never on the GUI thread: a slow disk, a
// network mount or a FIFO never freezes the windows.

#include <memory>
#include <string>

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QPoint;

namespace velmora {

class TControl_Panel;
class TView_Window;

class TFileActions : public QObject {
public:
    TFileActions(TControl_Panel& Panel, TView_Window& View);
    ~TFileActions() override;

    // Starts reading the scene at Path (regular files only) and returns at
    // once. When the read ends, back on the GUI thread: the panel's texts
    // from the scene, then Y2 and Start; or a box naming the file and the
    // problem, and nothing changed. Only the latest of several opens counts.
    void OpenScene(const QString& Path);
    // True while an open has not ended.
    bool Opening() const { return opening_; }
    // Writes the panel's texts as a scene to Path; a box on failure.
    bool SaveScene(const QString& Path);
    // Writes the picture shown as PNG to Path; a box on failure.
    bool SavePicture(const QString& Path);

    // The view window's menu, shown at Global (screen pixels).
    void ShowViewMenu(const QPoint& Global);

    // The folders the file dialogs start in; they follow the last file chosen.
    const QString& PictureFolder() const { return pictureFolder_; }
    const QString& SceneFolder() const { return sceneFolder_; }

private:
    QAction* Add(QWidget* Window, const QString& Text, const QKeySequence& Keys);
    void AskSavePicture();
    void CopyPicture();
    void AskOpenScene();
    void AskSaveScene();
    void Fail(const QString& Text);
    struct SceneRead;
    void TakeScene(const SceneRead& Read);

    TControl_Panel& panel_;
    TView_Window& view_;
    QMenu* viewMenu_;
    QString pictureFolder_, sceneFolder_;
    std::string title_, notes_;  // of the scene last opened, kept when saving
    // What a reading thread reaches this object through; cut when it goes.
    struct Link;
    std::shared_ptr<Link> link_;
    unsigned openSerial_ = 0;  // of the latest open
    bool opening_ = false;

};

}  // namespace velmora
