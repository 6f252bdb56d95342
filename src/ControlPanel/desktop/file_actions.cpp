/*
 * Builds the file commands as actions on the view window and carries out opening, saving and
 * copying. The Ask methods get a name from a dialog, remember its folder and hand the name to a
 * method that does the work. Opening is split over two threads: OpenSceneFile reads on a detached
 * thread, which posts its result back through the shared Link, and TakeScene applies it on the GUI
 * thread. The title and notes taken there stay in the object and go into the scenes written later.
 */
#include "ControlPanel/desktop/file_actions.h"


#include <mutex>
#include <thread>

#include <QAction>
#include <QBuffer>
#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>

#include "ControlPanel/desktop/panel_fields.h"
#include "ControlPanel/desktop/run_session.h"
#include "ControlPanel/desktop/dialogs.h"
#include "ControlPanel/desktop/file_dialogs.h"
#include "ControlPanel/desktop/view_window.h"
#include "ControlPanel/export/mesh_3mf.h"
#include "ControlPanel/run/embedded_scene.h"
#include "ControlPanel/run/file_writer.h"
#include "ControlPanel/run/formula_params.h"
#include "ControlPanel/run/scene_file.h"
#include "ControlPanel/run/scene_link.h"
#include "ControlPanel/run/shown_text.h"

namespace velmora {

namespace {

const char* const kSceneFilter = "Velmora scenes (*.velmora.json);;JSON files (*.json);;All files (*)";
// Pictures, animations and meshes Velmora wrote carry their scene too.
const char* const kOpenSceneFilter =
    "Scenes, pictures and meshes (*.velmora.json *.json *.png *.svg *.webp *.obj *.3mf);;"
    "Velmora scenes (*.velmora.json);;Pictures that carry a scene (*.png *.svg *.webp);;"
    "Meshes that carry a scene (*.obj *.3mf);;All files (*)";

}  // namespace

// Takes the first candidate holding at least one scene, so an empty scenes folder beside the
// program does not hide the installed one. The empty result lets the constructor fall back to the
// current folder.
QString GalleryFolder() {
    const QString program = QCoreApplication::applicationDirPath();
    const QStringList candidates{program + "/scenes", program + "/../share/velmora/scenes",
                                 QStringLiteral(VELMORA_SOURCE_SCENES)};
    for (const QString& folder : candidates)
        // An empty path (a package's build) would be the current folder.
        if (!folder.isEmpty() && !QDir(folder).entryList({"*.velmora.json"}, QDir::Files).isEmpty()) return QDir(folder).absolutePath();
    return {};
}

// Shared by the file actions and each reading thread, so it lives until the last of them lets go.
// The mutex guards target: a thread must hold it from the null check until its call is posted.
struct TFileActions::Link {
    std::mutex mutex;
    TFileActions* target;  // null once the file actions are gone
};

struct TFileActions::SceneRead {
    unsigned serial = 0;
    Scene scene;
    std::string error;
};

TFileActions::TFileActions(TPanelFields& Fields, TRunSession& Session, TView_Window& View, QWidget& Panel)
    : fields_(Fields), session_(Session), view_(View), panel_(Panel),
      pictureFolder_(QDir::currentPath()), sceneFolder_(GalleryFolder()), link_(std::make_shared<Link>()) {
    link_->target = this;
    if (sceneFolder_.isEmpty()) sceneFolder_ = QDir::currentPath();
    open_ = Add(view_, "Open Scene\u2026", QKeySequence::Open);
    saveScene_ = Add(view_, "Save Scene\u2026", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    savePicture_ = Add(view_, "Save Picture\u2026", QKeySequence::Save);
    copyPicture_ = Add(view_, "Copy Picture", QKeySequence::Copy);
    export_ = Add(view_, "Export Turntable\u2026", {});
    exportAnimation_ = Add(view_, "Export Animation\u2026", {});
    exportPicture_ = Add(view_, "Export Picture\u2026", {});
    exportMesh_ = Add(view_, "Export Mesh\u2026", {});
    connect(open_, &QAction::triggered, this, &TFileActions::AskOpenScene);
    connect(saveScene_, &QAction::triggered, this, &TFileActions::AskSaveScene);
    connect(savePicture_, &QAction::triggered, this, &TFileActions::AskSavePicture);
    connect(copyPicture_, &QAction::triggered, this, &TFileActions::CopyPicture);
    connect(export_, &QAction::triggered, this, &TFileActions::AskExport);
    connect(exportAnimation_, &QAction::triggered, this, &TFileActions::AskExportAnimation);
    connect(exportPicture_, &QAction::triggered, this, &TFileActions::AskExportPicture);
    connect(exportMesh_, &QAction::triggered, this, &TFileActions::AskExportMesh);

    // The panel's own menu, a right click on the panel outside the edit
    // boxes (they keep their editing menus), and its shortcuts.
    panel_.setContextMenuPolicy(Qt::ActionsContextMenu);
    // The same action objects serve both windows, so their window shortcuts work in either, and a
    // change to one, such as disabling it, shows in both.
    panel_.addAction(open_);
    panel_.addAction(saveScene_);
}

TFileActions::~TFileActions() {
    // A read still running finds no one to hand its scene to.
    std::lock_guard lock(link_->mutex);
    // Taking the mutex first waits for a thread that is just posting; a call already queued is
    // dropped by Qt along with this object.
    link_->target = nullptr;
}

QAction* TFileActions::Add(QWidget& Window, const QString& Text, const QKeySequence& Keys) {
    // The window owns the action as its Qt child, so nothing here deletes it. Adding it to the
    // window is what makes the shortcut live.
    auto* action = new QAction(Text, &Window);
    action->setShortcut(Keys);
    action->setShortcutContext(Qt::WindowShortcut);
    Window.addAction(action);
    return action;
}

void TFileActions::Fail(const QString& Text) { ShowErrorBox(view_, "Velmora", Text); }

void TFileActions::AskSavePicture() {
    const QString path = AskFile(view_, QFileDialog::AcceptSave, "Save Picture",
                                 QDir(pictureFolder_).filePath("velmora.png"), "PNG images (*.png)");
    if (path.isEmpty()) return;
    // Kept before the write is tried, so a failed save still moves the next dialog to this folder.
    pictureFolder_ = QFileInfo(path).absolutePath();
    SavePicture(path);
}

bool TFileActions::SavePicture(const QString& Path) {
    // Encoded in memory, then written through the one writer that keeps
    // what the user had.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !view_.Image()->Shown().save(&buffer, "PNG")) {
        Fail(QString::fromStdString("cannot write " + ShownPath(Local(Path)) +
                                    ": the picture cannot be encoded as PNG"));
        return false;
    }
    // Copied by length, because PNG data contains zero bytes. With no scene text the picture is
    // written without the chunk.
    std::string bytes(png.constData(), static_cast<std::size_t>(png.size()));
    if (const std::string text = PictureSceneText(); !text.empty()) InsertPngSceneChunk(bytes, text);
    const std::string error = WriteFileWhole(Local(Path), bytes);
    if (error.empty()) return true;
    Fail(QString::fromStdString(error));
    return false;
}

void TFileActions::CopyPicture() { QGuiApplication::clipboard()->setImage(view_.Image()->Shown()); }

void TFileActions::AskOpenScene() {
    const QString path = AskFile(view_, QFileDialog::AcceptOpen, "Open Scene", sceneFolder_, kOpenSceneFilter);
    if (path.isEmpty()) return;
    sceneFolder_ = QFileInfo(path).absolutePath();
    OpenScene(path);
}

void TFileActions::OpenScene(const QString& Path) { OpenSceneFile(ExistingLocal(Path)); }

void TFileActions::OpenSceneFile(const std::string& Path) {
    // The serial is raised on the GUI thread, before the new thread starts, so serials follow the
    // order of the opens. The thread reads with its own copies of the path, the serial and the
    // shared link, never with this object's members.
    opening_ = true;
    // Detached: a read that never ends (a hung network mount) must not
    // hold up the program's end.
    std::thread([link = link_, path = Path, serial = ++openSerial_] {
        auto read = std::make_shared<SceneRead>();
        read->serial = serial;
        // A 3MF mesh opens as the scene it holds.
        if (Is3mfFile(path)) {
            std::string text;
            read->error = Read3mfScene(path, text);
            if (read->error.empty()) read->error = ParseScene(text, path, read->scene);
        } else {
            read->error = ReadScene(path, read->scene, SceneSource::RegularFile);
        }
        // The lock spans the check and the posting, so the object cannot be destroyed between
        // them. TakeScene then runs from the GUI thread's event loop, not here.
        std::lock_guard lock(link->mutex);
        if (link->target != nullptr)
            QMetaObject::invokeMethod(
                link->target, [target = link->target, read] { target->TakeScene(*read); }, Qt::QueuedConnection);
    }).detach();
}

void TFileActions::TakeScene(const SceneRead& Read) {
    // With two opens running, serials 1 and 2, openSerial_ is 2: the result of 1 is dropped
    // whenever it comes, and opening_ stays true until 2 is taken.
    if (Read.serial != openSerial_) return;  // a later open counts instead
    if (!Read.error.empty()) {
        Fail(QString::fromStdString(Read.error));
    } else {
        title_ = Read.scene.Title;
        notes_ = Read.scene.Notes;
        // SetTexts must come first, since Y2 is computed from the new X1, X2 and Y1, and Start
        // last, so that the run begins with Y2 settled.
        fields_.SetTexts(Read.scene.Texts);
        fields_.UpdateY2();
        // A scene that identifies its picture starts the noise where it did.
        session_.Start(Read.scene.Noise);
    }
    opening_ = false;
}

void TFileActions::AskSaveScene() {
    // A name from the title (the core's rule), in the folder last used.
    const QString file = QString::fromStdString(SceneFileNameOfTitle(title_));
    const QString path =
        AskFile(view_, QFileDialog::AcceptSave, "Save Scene", QDir(sceneFolder_).filePath(file), kSceneFilter);
    if (path.isEmpty()) return;
    sceneFolder_ = QFileInfo(path).absolutePath();
    SaveScene(path);
}

bool TFileActions::SaveScene(const QString& Path) {
    // Title and notes are those of the scene last opened, empty if there was none; no noise start
    // is given, so Noise keeps its default.
    const Scene scene{fields_.Texts(), title_, notes_};
    const std::string error = WriteScene(Local(Path), scene);
    if (error.empty()) return true;
    Fail(QString::fromStdString(error));
    return false;
}

}  // namespace velmora
