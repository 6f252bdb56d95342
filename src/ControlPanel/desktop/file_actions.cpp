#include "ControlPanel/desktop/file_actions.h"

#include <mutex>
#include <thread>

#include <QAction>
#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>

#include "ControlPanel/desktop/control_panel.h"
#include "ControlPanel/desktop/view_window.h"
#include "ControlPanel/run/file_writer.h"
#include "ControlPanel/run/scene_file.h"

namespace velmora {

namespace {

const char* const kSceneFilter = "Velmora scenes (*.velmora.json);;JSON files (*.json);;All files (*)";

std::string Local(const QString& Path) { return QFile::encodeName(Path).toStdString(); }

}  // namespace

struct TFileActions::Link {
    std::mutex mutex;
    TFileActions* target;  // null once the file actions are gone
};

struct TFileActions::SceneRead {
    unsigned serial = 0;
    Scene scene;
    std::string error;
};

TFileActions::TFileActions(TControl_Panel& Panel, TView_Window& View)
    : panel_(Panel), view_(View), viewMenu_(new QMenu(&View)),
      pictureFolder_(QDir::currentPath()), sceneFolder_(QDir::currentPath()),
      link_(std::make_shared<Link>()) {
    link_->target = this;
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

TFileActions::~TFileActions() {
    // A read still running finds no one to hand its scene to.
    std::lock_guard lock(link_->mutex);
    link_->target = nullptr;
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
    // Encoded in memory, then written through the one writer that keeps
    // what the user had.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !view_.Image()->Shown().save(&buffer, "PNG")) {
        Fail(QString("cannot write %1: the picture cannot be encoded as PNG").arg(Path));
        return false;
    }
    const std::string error = WriteFileWhole(Local(Path), std::string_view(png.constData(), png.size()));
    if (error.empty()) return true;
    Fail(QString::fromStdString(error));
    return false;
}

void TFileActions::CopyPicture() { QGuiApplication::clipboard()->setImage(view_.Image()->Shown()); }

void TFileActions::AskOpenScene() {
    const QString path = QFileDialog::getOpenFileName(&panel_, "Open Scene", sceneFolder_, kSceneFilter);
    if (path.isEmpty()) return;
    sceneFolder_ = QFileInfo(path).absolutePath();
    OpenScene(path);
}

void TFileActions::OpenScene(const QString& Path) {
    opening_ = true;
    // Detached: a read that never ends (a hung network mount) must not
    // hold up the program's end.
    std::thread([link = link_, path = Local(Path), serial = ++openSerial_] {
        auto read = std::make_shared<SceneRead>();
        read->serial = serial;
        read->error = ReadScene(path, read->scene, SceneSource::RegularFile);
        std::lock_guard lock(link->mutex);
        if (link->target != nullptr)
            QMetaObject::invokeMethod(
                link->target, [target = link->target, read] { target->TakeScene(*read); }, Qt::QueuedConnection);
    }).detach();
}

void TFileActions::TakeScene(const SceneRead& Read) {
    if (Read.serial != openSerial_) return;  // a later open counts instead
    if (!Read.error.empty()) {
        Fail(QString::fromStdString(Read.error));
    } else {
        title_ = Read.scene.Title;
        notes_ = Read.scene.Notes;
        panel_.SetTexts(Read.scene.Texts);
        panel_.SetY2(nullptr);
        panel_.Plocha(nullptr);
    }
    opening_ = false;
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
