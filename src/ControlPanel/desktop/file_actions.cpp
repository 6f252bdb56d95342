#include "ControlPanel/desktop/file_actions.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>

#include "ControlPanel/desktop/control_panel.h"
#include "ControlPanel/desktop/view_window.h"
#include "ControlPanel/run/scene_file.h"

namespace velmora {

namespace {

const char* const kSceneFilter = "Velmora scenes (*.velmora.json);;JSON files (*.json);;All files (*)";

std::string Local(const QString& Path) { return QFile::encodeName(Path).toStdString(); }

}  // namespace

TFileActions::TFileActions(TControl_Panel& Panel, TView_Window& View)
    : panel_(Panel), view_(View), viewMenu_(new QMenu(&View)),
      pictureFolder_(QDir::currentPath()), sceneFolder_(QDir::currentPath()) {
    viewMenu_->setObjectName("ViewMenu");
    viewMenu_->addAction(Add(&view_, "Save Picture\u2026", QKeySequence::Save));
    connect(viewMenu_->actions().back(), &QAction::triggered, this, [this] { AskSavePicture(); });
    viewMenu_->addAction(Add(&view_, "Copy Picture", QKeySequence::Copy));
    connect(viewMenu_->actions().back(), &QAction::triggered, this, [this] { CopyPicture(); });
    viewMenu_->addSeparator();
    QAction* show = viewMenu_->addAction("Show Control Panel");
    connect(show, &QAction::triggered, this, [this] {
        panel_.show();
        panel_.raise();
        panel_.activateWindow();
    });

    // The panel's own menu: a right click on the panel outside the edit
    // boxes (they keep their editing menus).
    panel_.setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(Add(&panel_, "Open Scene\u2026", QKeySequence::Open), &QAction::triggered, this,
            [this] { AskOpenScene(); });
    connect(Add(&panel_, "Save Scene\u2026", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
            &QAction::triggered, this, [this] { AskSaveScene(); });
}

QAction* TFileActions::Add(QWidget* Window, const QString& Text, const QKeySequence& Keys) {
    auto* action = new QAction(Text, Window);
    action->setShortcut(Keys);
    action->setShortcutContext(Qt::WindowShortcut);
    Window->addAction(action);
    return action;
}

void TFileActions::ShowViewMenu(const QPoint& Global) { viewMenu_->popup(Global); }

void TFileActions::Fail(const QString& Text) { QMessageBox::critical(&panel_, "Velmora", Text); }

void TFileActions::AskSavePicture() {
    const QString path = QFileDialog::getSaveFileName(
        &view_, "Save Picture", QDir(pictureFolder_).filePath("velmora.png"), "PNG images (*.png)");
    if (path.isEmpty()) return;
    pictureFolder_ = QFileInfo(path).absolutePath();
    SavePicture(path);
}

bool TFileActions::SavePicture(const QString& Path) {
    // QSaveFile writes a temporary beside Path and renames it over Path only
    // when everything has been written.
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || !view_.Image()->Shown().save(&file, "PNG") ||
        !file.commit()) {
        Fail(QString("Cannot save the picture to %1: %2").arg(Path, file.errorString()));
        return false;
    }
    return true;
}

void TFileActions::CopyPicture() { QGuiApplication::clipboard()->setImage(view_.Image()->Shown()); }

void TFileActions::AskOpenScene() {
    const QString path = QFileDialog::getOpenFileName(&panel_, "Open Scene", sceneFolder_, kSceneFilter);
    if (path.isEmpty()) return;
    sceneFolder_ = QFileInfo(path).absolutePath();
    OpenScene(path);
}

bool TFileActions::OpenScene(const QString& Path) {
    Scene scene;
    const std::string error = ReadScene(Local(Path), scene);
    if (!error.empty()) {
        Fail(QString::fromStdString(error));
        return false;
    }
    title_ = scene.Title;
    notes_ = scene.Notes;
    panel_.SetTexts(scene.Texts);
    panel_.SetY2(nullptr);
    panel_.Plocha(nullptr);
    return true;
}

void TFileActions::AskSaveScene() {
    // A name from the title, as the gallery's files are named.
    QString name = QString::fromStdString(title_).toLower().simplified().replace(' ', '-');
    if (name.isEmpty()) name = "scene";
    const QString path = QFileDialog::getSaveFileName(
        &panel_, "Save Scene", QDir(sceneFolder_).filePath(name + ".velmora.json"), kSceneFilter);
    if (path.isEmpty()) return;
    sceneFolder_ = QFileInfo(path).absolutePath();
    SaveScene(path);
}

bool TFileActions::SaveScene(const QString& Path) {
    const Scene scene{panel_.Texts(), title_, notes_};
    const std::string error = WriteScene(Local(Path), scene);
    if (error.empty()) return true;
    Fail(QString::fromStdString(error));
    return false;
}

}  // namespace velmora
