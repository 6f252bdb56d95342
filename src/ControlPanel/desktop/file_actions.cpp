#include "ControlPanel/desktop/file_actions.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QSaveFile>

#include "ControlPanel/desktop/panel_fields.h"
#include "ControlPanel/desktop/run_session.h"
#include "ControlPanel/desktop/dialogs.h"
#include "ControlPanel/desktop/view_window.h"
#include "ControlPanel/run/scene_file.h"

namespace velmora {

namespace {

const char* const kSceneFilter = "Velmora scenes (*.velmora.json);;JSON files (*.json);;All files (*)";

std::string Local(const QString& Path) { return QFile::encodeName(Path).toStdString(); }

// A file dialog centred on Parent (once it has its size, which it takes only
// as it is shown); "" when cancelled. Start is a folder, or a suggested file.
QString AskFile(QWidget& Parent, QFileDialog::AcceptMode Mode, const QString& Title, const QString& Start,
                const QString& Filter) {
    QFileDialog dialog(&Parent, Title, Start, Filter);
    dialog.setAcceptMode(Mode);
    dialog.setFileMode(Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    CentreWhenShown(dialog, Parent);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

}  // namespace

QString GalleryFolder() {
    const QString program = QCoreApplication::applicationDirPath();
    const QStringList candidates{program + "/scenes", program + "/../share/velmora/scenes",
                                 QStringLiteral(VELMORA_SOURCE_SCENES)};
    for (const QString& folder : candidates)
        if (!QDir(folder).entryList({"*.velmora.json"}, QDir::Files).isEmpty()) return QDir(folder).absolutePath();
    return {};
}

TFileActions::TFileActions(TPanelFields& Fields, TRunSession& Session, TView_Window& View, QWidget& Panel)
    : fields_(Fields), session_(Session), view_(View), panel_(Panel),
      pictureFolder_(QDir::currentPath()), sceneFolder_(GalleryFolder()) {
    if (sceneFolder_.isEmpty()) sceneFolder_ = QDir::currentPath();
    open_ = Add(view_, "Open Scene\u2026", QKeySequence::Open);
    saveScene_ = Add(view_, "Save Scene\u2026", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    savePicture_ = Add(view_, "Save Picture\u2026", QKeySequence::Save);
    copyPicture_ = Add(view_, "Copy Picture", QKeySequence::Copy);
    export_ = Add(view_, "Export Turntable\u2026", {});
    connect(open_, &QAction::triggered, this, &TFileActions::AskOpenScene);
    connect(saveScene_, &QAction::triggered, this, &TFileActions::AskSaveScene);
    connect(savePicture_, &QAction::triggered, this, &TFileActions::AskSavePicture);
    connect(copyPicture_, &QAction::triggered, this, &TFileActions::CopyPicture);
    connect(export_, &QAction::triggered, this, &TFileActions::AskExport);

    // The panel's own menu, a right click on the panel outside the edit
    // boxes (they keep their editing menus), and its shortcuts.
    panel_.setContextMenuPolicy(Qt::ActionsContextMenu);
    panel_.addAction(open_);
    panel_.addAction(saveScene_);
}

QAction* TFileActions::Add(QWidget& Window, const QString& Text, const QKeySequence& Keys) {
    auto* action = new QAction(Text, &Window);
    action->setShortcut(Keys);
    action->setShortcutContext(Qt::WindowShortcut);
    Window.addAction(action);
    return action;
}

void TFileActions::Fail(const QString& Text) { QMessageBox::critical(&view_, "Velmora", Text); }

void TFileActions::AskSavePicture() {
    const QString path = AskFile(view_, QFileDialog::AcceptSave, "Save Picture",
                                 QDir(pictureFolder_).filePath("velmora.png"), "PNG images (*.png)");
    if (path.isEmpty()) return;
    pictureFolder_ = QFileInfo(path).absolutePath();
    SavePicture(path);
}

bool TFileActions::SavePicture(const QString& Path) {
    // QSaveFile writes a temporary beside Path and renames it over Path only
    // when everything has been written.
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || !view_.Image()->Shown().save(&file, "PNG") || !file.commit()) {
        Fail(QString("Cannot save the picture to %1: %2").arg(Path, file.errorString()));
        return false;
    }
    return true;
}

void TFileActions::CopyPicture() { QGuiApplication::clipboard()->setImage(view_.Image()->Shown()); }

void TFileActions::AskOpenScene() {
    const QString path = AskFile(view_, QFileDialog::AcceptOpen, "Open Scene", sceneFolder_, kSceneFilter);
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
    fields_.SetTexts(scene.Texts);
    fields_.UpdateY2();
    session_.Start();
    return true;
}

void TFileActions::AskSaveScene() {
    // A name from the title, as the gallery's files are named.
    QString name = QString::fromStdString(title_).toLower().simplified().replace(' ', '-');
    if (name.isEmpty()) name = "scene";
    const QString path = AskFile(view_, QFileDialog::AcceptSave, "Save Scene",
                                 QDir(sceneFolder_).filePath(name + ".velmora.json"), kSceneFilter);
    if (path.isEmpty()) return;
    sceneFolder_ = QFileInfo(path).absolutePath();
    SaveScene(path);
}

bool TFileActions::SaveScene(const QString& Path) {
    const Scene scene{fields_.Texts(), title_, notes_};
    const std::string error = WriteScene(Local(Path), scene);
    if (error.empty()) return true;
    Fail(QString::fromStdString(error));
    return false;
}

void TFileActions::AskExport() {
    RenderWorker::Turntable spec;
    if (!AskTurntable(view_, spec)) return;
    const QString path = AskFile(view_, QFileDialog::AcceptSave, "Export Turntable",
                                 QDir(pictureFolder_).filePath("turntable.webp"), "WebP animations (*.webp)");
    if (path.isEmpty()) return;
    pictureFolder_ = QFileInfo(path).absolutePath();
    spec.Path = Local(path);
    ExportTurntable(spec);
}

void TFileActions::ExportTurntable(const RenderWorker::Turntable& Spec) { session_.ExportTurntable(Spec); }

}  // namespace velmora
