#pragma once
// Keeping and sharing what the program draws, from both windows:
// - the view window's context menu: "Save Picture…" (Ctrl+S) saves the
//   picture, its W x H pixels exactly, as PNG; "Copy Picture" (Ctrl+C) puts
//   it on the clipboard; "Show Control Panel" brings the panel back;
// - the panel's context menu: "Open Scene…" (Ctrl+O) fills the fields from a
//   scene file, computes Y2 and runs Start; "Save Scene…" (Ctrl+Shift+S)
//   writes the panel's texts as a scene.
// Files are written whole or not at all; a failure shows a box that names
// the file and the reason.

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

    // Reads the scene at Path into the panel, then Y2 and Start; on an error
    // a box, and the panel as it was. True when the scene was opened.
    bool OpenScene(const QString& Path);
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

    TControl_Panel& panel_;
    TView_Window& view_;
    QMenu* viewMenu_;
    QString pictureFolder_, sceneFolder_;
    std::string title_, notes_;  // of the scene last opened, kept when saving
};

}  // namespace velmora
