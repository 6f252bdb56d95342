/*
 * Builds the view window's menu bar and the picture's own menu, and routes what is chosen in them.
 * File entries are mostly actions owned by TFileActions, some of them placed in both menus, so one
 * action has one state and one handler wherever it appears. Gallery entries are made here from the
 * scene files found when the menus are built, and open through the same TFileActions. Quit is
 * passed on as a signal, and the panel is brought forward directly.
 */
#include "ControlPanel/desktop/view_menus.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "ControlPanel/desktop/file_actions.h"
#include "ControlPanel/desktop/view_window.h"
#include "velmora_version.h"

namespace velmora {

namespace {

// QMessageBox detects the tags and shows this as rich text. The text repeats bindings and angle
// limits that other code puts into effect, so a change there has to be made here too.
const char* const kMouseAndKeys =
    "<table>"
    "<tr><td>Drag</td><td>turns the eye</td></tr>"
    "<tr><td>Right-drag, Shift+drag</td><td>turns the light</td></tr>"
    "<tr><td>Right click</td><td>the picture's menu</td></tr>"
    "<tr><td>Wheel, + and &minus;</td><td>the eye nearer or farther</td></tr>"
    "<tr><td>Arrow keys</td><td>turn the eye 5&deg; (1&deg; with Shift)</td></tr>"
    "<tr><td>The eye's angles</td><td>gestures keep them from 0&deg; round to 360&deg; "
    "(0.01&deg; past 90&deg;, 180&deg;, 270&deg;, where the picture cannot be drawn) "
    "and from 0.5&deg; to 89.5&deg; up</td></tr>"
    "<tr><td>A parameter's slider</td><td>arrow keys a step, Page Up/Down a tenth, Home and End "
    "its ends; each step draws</td></tr>"
    "<tr><td>Esc</td><td>undoes a drag, or stops a run or Play</td></tr>"
    "<tr><td>Enter in a field, F5</td><td>Start</td></tr>"
    "</table>";

// "trefoil-knot.velmora.json" reads "Trefoil knot".
QString SceneName(const QString& File) {
    // Cuts at the first dot, so both extensions go at once; a file name that starts with a dot
    // gives an empty name, which the next line must not index.
    QString name = QFileInfo(File).fileName().section('.', 0, 0).replace('-', ' ');
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    return name;
}

}  // namespace

// The window is the QObject parent, so the menus' object goes with it. Files and Panel are held by
// reference and must outlive the use of the menus.
TViewMenus::TViewMenus(TView_Window& View, TFileActions& Files, QWidget& Panel)
    : QObject(&View), view_(View), files_(Files), panel_(Panel) {
    QMenuBar* bar = view_.menuBar();
    QMenu* file = bar->addMenu("&File");
    file->setObjectName("FileMenu");
    file->addAction(files_.OpenAction());
    AddGallery(file);
    file->addSeparator();
    file->addAction(files_.SaveSceneAction());
    file->addAction(files_.SavePictureAction());
    file->addAction(files_.CopyPictureAction());
    file->addAction(files_.ExportAction());
    file->addAction(files_.ExportAnimationAction());
    file->addAction(files_.ExportPictureAction());
    file->addAction(files_.ExportMeshAction());
    file->addSeparator();
    QAction* quit = file->addAction("Quit", QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Application-wide, so that Ctrl+Q also works while the panel, a separate window, is the
    // active one.
    quit->setShortcutContext(Qt::ApplicationShortcut);
    connect(quit, &QAction::triggered, this, &TViewMenus::QuitRequested);

    QMenu* view = bar->addMenu("&View");
    view->setObjectName("ViewMenuBarMenu");
    connect(view->addAction("Show Control Panel"), &QAction::triggered, this, &TViewMenus::ShowPanel);

    QMenu* help = bar->addMenu("&Help");
    help->setObjectName("HelpMenu");
    connect(help->addAction("Mouse and Keys"), &QAction::triggered, this,
            [this] { QMessageBox::information(&view_, "Mouse and Keys", kMouseAndKeys); });
    connect(help->addAction("About Velmora"), &QAction::triggered, this, [this] {
        QMessageBox::about(&view_, "About Velmora",
                           QString("<p><b>Velmora %1</b></p>"
                                   "<p>Draws a parametric surface x(r,s), y(r,s), z(r,s) as a flat-shaded "
                                   "picture in central perspective.</p>"
                                   "<p>Copyright Velmora developers. Licence: MIT.</p>")
                               .arg(QString::fromUtf8(kVersion.data(), static_cast<qsizetype>(kVersion.size()))));
    });

    pictureMenu_ = new QMenu(&view_);
    pictureMenu_->setObjectName("ViewMenu");
    pictureMenu_->addAction(files_.SavePictureAction());
    pictureMenu_->addAction(files_.CopyPictureAction());
    pictureMenu_->addSeparator();
    connect(pictureMenu_->addAction("Show Control Panel"), &QAction::triggered, this, &TViewMenus::ShowPanel);
}

void TViewMenus::AddGallery(QMenu* File) {
    QMenu* gallery = File->addMenu("Gallery");
    gallery->setObjectName("GalleryMenu");
    const QString folder = GalleryFolder();
    // An empty folder name must not reach QDir, which would take it for the current directory and
    // list scenes from there.
    const QStringList scenes =
        folder.isEmpty() ? QStringList() : QDir(folder).entryList({"*.velmora.json"}, QDir::Files, QDir::Name);
    for (const QString& scene : scenes) {
        // The handler runs long after this loop, so it captures its own copy of the path.
        const QString path = QDir(folder).filePath(scene);
        connect(gallery->addAction(SceneName(scene)), &QAction::triggered, this,
                [this, path] { files_.OpenScene(path); });
    }
    gallery->setEnabled(!scenes.isEmpty());
}

// popup() returns at once, unlike exec(), so the caller is not held while the menu is open.
void TViewMenus::ShowPictureMenu(const QPoint& Global) { pictureMenu_->popup(Global); }

void TViewMenus::ShowPanel() {
    panel_.show();
    // show() does nothing for a panel that is already visible but covered; raising and activating
    // bring that one to the front.
    panel_.raise();
    panel_.activateWindow();
}

}  // namespace velmora
