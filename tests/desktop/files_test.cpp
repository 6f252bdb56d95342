// Keeping and sharing what the desktop program draws, on the offscreen
// platform: the picture saved and copied, the control panel brought back,
// scenes opened and saved, and the program's command line.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "ControlPanel/desktop/control_panel.h"
#include "ControlPanel/desktop/file_actions.h"
#include "ControlPanel/desktop/params_section.h"
#include "ControlPanel/desktop/view_window.h"
#include "Graph3d_2005/raster/noise.h"
#include "ControlPanel/desktop/picture_image.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/scene_file.h"
#include "ControlPanel/run/set_y2.h"
#include "support/desktop.h"

using namespace velmora;
using velmora::test::Find;

namespace {

// Answers the boxes an action opens and keeps their texts; Plain, when
// given, says whether every label of every box showed plain text.
QStringList BoxesDuring(const std::function<void()>& Action, bool* Plain = nullptr) {
    QStringList texts;
    QTimer timer;
    if (Plain != nullptr) *Plain = true;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts << box->text();
            for (const QLabel* label : box->findChildren<QLabel*>())
                if (Plain != nullptr && label->textFormat() != Qt::PlainText) *Plain = false;
            box->button(QMessageBox::Ok)->click();
        }
    });
    timer.start(10);
    Action();
    return texts;
}

using test::ImageOf;
using test::ViewState;

QAction* Action(const QWidget* Window, const QString& Text) {
    for (QAction* action : Window->actions())
        if (action->text() == Text) return action;
    return nullptr;
}

QStringList Texts(const QMenu* Menu) {
    QStringList texts;
    for (QAction* action : Menu->actions()) texts << action->text();
    return texts;
}

}  // namespace

class FilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init() {
        Panel_ = std::make_unique<TControl_Panel>();
        Panel_->show();
        QVERIFY(QTest::qWaitForWindowExposed(View()));
        Folder_ = std::make_unique<QTemporaryDir>();  // a folder of its own for each test
        QVERIFY(Folder_->isValid());
    }

    void cleanup() {
        Answer_.reset();
        Panel_.reset();
    }

    // The picture's 500 x 500 pixels exactly, written whole: no temporary
    // left beside it.
    void savedPictureIsThePicture() {
        Start();
        const QString path = Folder_->filePath("surface.png");
        QVERIFY(Panel_->Files().SavePicture(path));
        QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), ImageOf(ViewState(*Panel_).Picture));
        QCOMPARE(QDir(Folder_->path()).entryList(QDir::Files), QStringList{"surface.png"});
    }

    // Ctrl+S asks for a file through the dialog, which suggests a name and
    // then starts in the folder last used.
    void saveThroughTheDialog() {
        Start();
        const QString path = Folder_->filePath("from-dialog.png");
        QString suggested;
        AnswerFileDialog(path, &suggested);
        View()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(View()));
        QTest::keyClick(View(), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!suggested.isEmpty());  // the dialog stood
        QTRY_VERIFY(QFile::exists(path));
        QVERIFY(suggested.endsWith("velmora.png"));
        QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), ImageOf(ViewState(*Panel_).Picture));
        QCOMPARE(Panel_->Files().PictureFolder(), Folder_->path());
    }

    // A failed write names the file and the reason, and leaves what was
    // there: a folder in the file's place, a folder that does not exist.
    void aFailedSaveSaysWhyAndLeavesNoTrace() {
        Start();
        QVERIFY(QDir(Folder_->path()).mkdir("taken.png"));
        const QStringList targets{Folder_->filePath("taken.png"), Folder_->filePath("none/x.png")};
        for (const QString& target : targets) {
            bool saved = true;
            const QStringList boxes = BoxesDuring([&] { saved = Panel_->Files().SavePicture(target); });
            QVERIFY(!saved);
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes[0].startsWith("cannot write " + target + ": "), qPrintable(boxes[0]));
            QVERIFY(boxes[0].size() > QString("cannot write " + target + ": ").size());
        }
        QVERIFY(QFileInfo(Folder_->filePath("taken.png")).isDir());
        QCOMPARE(QDir(Folder_->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void copyPictureAndShowThePanel() {
        Start();
        Action(View(), "Copy Picture")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
                 ImageOf(ViewState(*Panel_).Picture));
        Panel_->close();
        QVERIFY(!Panel_->isVisible());
        QMenu* menu = View()->findChild<QMenu*>("ViewMenu");
        QVERIFY(menu != nullptr);
        for (QAction* action : menu->actions())
            if (action->text() == "Show Control Panel") action->trigger();
        QVERIFY(Panel_->isVisible());
    }

    // A right click that does not move opens the view window's menu; one
    // that moves turns the light instead.
    void rightClickOpensTheMenu() {
        QMenu* menu = View()->findChild<QMenu*>("ViewMenu");
        QTest::mouseClick(View()->Image(), Qt::RightButton, {}, {100, 100});
        QTRY_VERIFY(menu->isVisible());
        QStringList texts;
        for (QAction* action : menu->actions()) texts << action->text();
        QCOMPARE(texts, (QStringList{"Save Picture\u2026", "Copy Picture", "", "Show Control Panel"}));
        menu->hide();
    }

    // Opening a scene fills the fields, computes Y2 and runs Start.
    void openSceneFillsTheFieldsAndStarts() {
        Scene scene;
        scene.Texts.EditRovX = "r*cos(s)";
        scene.Texts.EditRovY = "r*sin(s)";
        scene.Texts.EditRovZ = "r";
        scene.Texts.EditR2 = "4";
        scene.Texts.EditX1 = "-5";
        scene.Texts.EditX2 = "6";
        scene.Texts.EditRough = "0";
        scene.Texts.CheckDisp = true;
        scene.Title = "Cone";
        const QString path = Folder_->filePath("cone.velmora.json");
        QCOMPARE(WriteScene(path.toStdString(), scene), std::string());

        QCOMPARE(BoxesDuring([&] {
                     Panel_->Files().OpenScene(path);
                     QTRY_VERIFY(!Panel_->Files().Opening());
                     WaitForRun();
                 }).size(),
                 0);
        PanelTexts expected = scene.Texts;
        expected.EditY2 = "4.00";  // -7 + 500 * (6 - -5) / 500
        QVERIFY(Panel_->Texts() == expected);
        QCOMPARE(ImageOf(ViewState(*Panel_).Picture), ImageOf(test::StartPicture(expected)));
    }

    // A scene that identifies its picture (its "noise") draws the same
    // grain as velmora-render --scene, whatever runs came before; one
    // without goes on from where the noise stands.
    void aSceneWithNoiseDrawsVelmoraRendersPicture() {
        Scene scene;
        scene.Texts.EditRough = "40";
        scene.Noise = 0x0123456789abcdefu;
        const QString path = Folder_->filePath("grain.velmora.json");
        QCOMPARE(WriteScene(path.toStdString(), scene), std::string());
        const QString theirs = Folder_->filePath("grain.png");
        QCOMPARE(test::RunProgram(VELMORA_RENDER, {"--scene", path, "-o", theirs}), 0);
        Start();  // the noise moved on by a run first
        WaitForRun();
        for (int open = 0; open < 2; ++open) {
            Panel_->Files().OpenScene(path);
            QTRY_VERIFY(!Panel_->Files().Opening());
            WaitForRun();
            QCOMPARE(ImageOf(ViewState(*Panel_).Picture), QImage(theirs).convertToFormat(QImage::Format_RGB32));
        }
        scene.Noise.reset();
        QCOMPARE(WriteScene(path.toStdString(), scene), std::string());
        Panel_->Files().OpenScene(path);
        QTRY_VERIFY(!Panel_->Files().Opening());
        WaitForRun();
        QVERIFY(ImageOf(ViewState(*Panel_).Picture) != QImage(theirs).convertToFormat(QImage::Format_RGB32));
    }

    // A picture velmora-render wrote opens as its scene: the texts, title
    // and noise it carries, drawn to the same pixels whatever runs came
    // before. Save Picture's file carries the scene of the run that drew
    // it, so velmora-render draws it again to the same pixels.
    void aPictureOpensAsItsSceneAndASavedPictureCarriesIt() {
        Scene scene;
        scene.Title = "Ring ☃";
        scene.Notes = "a <note> -- ]]>";
        scene.Texts.EditRovX = "sin(r)*(3+cos(s))";
        scene.Texts.EditRough = "40";
        scene.Noise = 0x00000000deadbeefu;
        const QString path = Folder_->filePath("start.velmora.json");
        QCOMPARE(WriteScene(path.toStdString(), scene), std::string());
        const QString picture = Folder_->filePath("ring.png");
        QCOMPARE(test::RunProgram(VELMORA_RENDER, {"--scene", path, "-o", picture}), 0);
        Start();  // the noise moved on by a run first
        QCOMPARE(BoxesDuring([&] {
                     Panel_->Files().OpenScene(picture);
                     QTRY_VERIFY(!Panel_->Files().Opening());
                     WaitForRun();
                 }),
                 QStringList());
        PanelTexts expected = scene.Texts;
        expected.EditY2 = Panel_->Texts().EditY2;
        QVERIFY(Panel_->Texts() == expected);
        const QImage drawn = QImage(picture).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(ImageOf(ViewState(*Panel_).Picture), drawn);

        Start();  // other texts, another grain: the saved scene is this run's
        const QString saved = Folder_->filePath("saved.png");
        QVERIFY(Panel_->Files().SavePicture(saved));
        Scene carried;
        QCOMPARE(ReadScene(saved.toStdString(), carried), std::string());
        QCOMPARE(carried.Title, scene.Title);
        QCOMPARE(carried.Notes, scene.Notes);
        QVERIFY(carried.Texts.EditRough == "0");
        QVERIFY(carried.Noise.has_value());
        const QString again = Folder_->filePath("again.png");
        QCOMPARE(test::RunProgram(VELMORA_RENDER, {"--scene", saved, "-o", again}), 0);
        QCOMPARE(QImage(again).convertToFormat(QImage::Format_RGB32), QImage(saved).convertToFormat(QImage::Format_RGB32));

        // The grain of a rough picture's saved file is its run's, not the
        // noise's next start.
        Panel_->SetText(&PanelTexts::EditRough, "40");
        Panel_->Session().Start();
        WaitForRun();
        QVERIFY(Panel_->Files().SavePicture(saved));
        QCOMPARE(test::RunProgram(VELMORA_RENDER, {"--scene", saved, "-o", again}), 0);
        QCOMPARE(QImage(again).convertToFormat(QImage::Format_RGB32), QImage(saved).convertToFormat(QImage::Format_RGB32));
    }

    // A scene that cannot be read changes nothing: a box names the file and
    // the problem, and no run starts. Files that ended the program (a number
    // beyond a double, deep nesting) and one that froze it (a FIFO nobody
    // writes to, opened on the GUI thread) among them.
    void aBadSceneChangesNothing() {
        const auto file = [&](const char* name, const QByteArray& bytes) {
            QFile out(Folder_->filePath(name));
            out.open(QIODevice::WriteOnly);
            out.write(bytes);
            return out.fileName();
        };
        const QString fifo = Folder_->filePath("fifo.velmora.json");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString fifo3mf = Folder_->filePath("fifo.3mf");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo3mf).constData(), 0600), 0);
        const struct {
            QString path;
            QString problem;
        } cases[] = {
            {file("bad.velmora.json", R"({"format": "velmora-scene", "version": 1, "alfa": "10", "colour": "red"})"),
             ": unknown key \"colour\""},
            {file("number.velmora.json", R"({"x":1e999})"), ": \"x\" holds the number 1e999"},
            {file("deep.velmora.json", "{\"format\": " + QByteArray(53'000, '[') + QByteArray(53'000, ']') + "}"),
             ": \"format\" holds arrays or objects nested more than 64 deep"},
            {fifo, ": not a regular file"},
            {Folder_->path(), ": not a regular file"},
            // 3MF files: by their name or by their zip signature.
            {file("damaged.3mf", QByteArray("PK\3\4", 4) + "the rest is gone"), ": a damaged 3MF file: lib3mf: "},
            {file("plain.3mf", "solid nothing\n"), ": not a 3MF file (a 3MF file is a zip package)"},
            {file("renamed.velmora.json", QByteArray("PK\3\4", 4)), ": a damaged 3MF file: lib3mf: "},
            {fifo3mf, ": not a regular file"},
        };
        Panel_->SetText(&PanelTexts::EditAlfa, "33");
        const PanelTexts before = Panel_->Texts();
        for (const auto& c : cases) {
            // Should the open block the GUI thread after all, a watchdog
            // gives the FIFO a writer after 5 s, so that the test fails
            // instead of hanging.
            std::mutex mutex;
            std::condition_variable ended;
            bool done = false, unblocked = false;
            std::thread watchdog([&] {
                std::unique_lock lock(mutex);
                if (ended.wait_for(lock, std::chrono::seconds(5), [&] { return done; })) return;
                unblocked = true;
                for (const QString& each : {fifo, fifo3mf}) {
                    const int writer = ::open(QFile::encodeName(each).constData(), O_WRONLY | O_NONBLOCK);
                    if (writer >= 0) ::close(writer);
                }
            });
            const QStringList boxes = BoxesDuring([&] {
                Panel_->Files().OpenScene(c.path);
                QTRY_VERIFY_WITH_TIMEOUT(!Panel_->Files().Opening(), 5000);
            });
            {
                std::lock_guard lock(mutex);
                done = true;
            }
            ended.notify_one();
            watchdog.join();
            QVERIFY2(!unblocked, qPrintable(c.path + " blocked"));
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes[0].contains(c.path + c.problem), qPrintable(boxes[0]));
            QVERIFY(Panel_->Texts() == before);
            QVERIFY(!Panel_->Session().Busy());
        }
    }

    // What the panel shows, saved and read back: the same texts.
    void savedSceneReadsBackTheSameTexts() {
        Panel_->SetText(&PanelTexts::EditRovX, "sin(r)*\"2\"\\\u010d");
        Panel_->SetText(&PanelTexts::EditAlfa, "12.25");
        Find<QCheckBox>(Panel_.get(), "CheckDisp")->setChecked(true);
        const QString path = Folder_->filePath("kept.velmora.json");
        QVERIFY(Panel_->Files().SaveScene(path));
        Scene read;
        QCOMPARE(ReadScene(path.toStdString(), read), std::string());
        PanelTexts expected = Panel_->Texts();
        expected.EditY2 = PanelTexts().EditY2;  // not stored
        QVERIFY(read.Texts == expected);
    }

    // The window's copy of a picture, pixel for pixel, for every width the
    // last pixel of a row is copied apart at, and back.
    void shownImageIsThePicture() {
        for (const int width : {1, 2, 3, 4, 5, 7, 17, 500}) {
            TPicture picture;
            picture.Reset(width, 3);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3 * width; ++x) picture.ScanLine(y)[x] = static_cast<std::uint8_t>(x * 37 + y * 11);
            QImage image;
            CopyToImage(picture, image);
            QCOMPARE(image.size(), QSize(width, 3));
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t* p = picture.ScanLine(y) + 3 * x;
                    QCOMPARE(image.pixel(x, y), qRgb(p[2], p[1], p[0]));
                }
            const TPicture back = PictureOf(image);
            for (int y = 0; y < 3; ++y)
                QVERIFY(std::memcmp(back.ScanLine(y), picture.ScanLine(y), 3 * static_cast<std::size_t>(width)) == 0);
        }
    }

    // The shuffled copy against its plain reference: random bytes, widths on
    // both sides of each 16-pixel group and of the word copy's 4, and rows
    // whose picture ends right after them (no read beyond).
    void shuffledCopyIsThePlainCopy() {
        std::mt19937 random(20261215);
        for (const int width : {1, 3, 4, 5, 15, 16, 17, 31, 32, 33, 47, 48, 49, 63, 64, 65, 499, 500, 501}) {
            TPicture picture;
            picture.Reset(width, 5);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 3 * width; ++x) picture.ScanLine(y)[x] = static_cast<std::uint8_t>(random());
            QImage fast, plain;
            CopyToImage(picture, fast);
            CopyToImagePlain(picture, plain);
            QCOMPARE(fast.format(), plain.format());
            for (int y = 0; y < 5; ++y)
                QVERIFY2(std::memcmp(fast.constScanLine(y), plain.constScanLine(y), 4 * static_cast<std::size_t>(width)) == 0,
                         qPrintable(QString("width %1, row %2").arg(width).arg(y)));
        }
    }

    // The menu bar: what a new user finds, with the shortcuts named.
    void theMenuBar() {
        QStringList bar;
        for (QAction* action : View()->menuBar()->actions()) bar << action->text();
        QCOMPARE(bar, (QStringList{"&File", "&View", "&Help"}));
        QMenu* file = View()->findChild<QMenu*>("FileMenu");
        QCOMPARE(Texts(file), (QStringList{"Open Scene\u2026", "Gallery", "", "Save Scene\u2026", "Save Picture\u2026",
                                           "Copy Picture", "Export Turntable\u2026", "Export Animation\u2026",
                                           "Export Picture\u2026", "Export Mesh\u2026", "", "Quit"}));
        const QList<QAction*> actions = file->actions();
        QCOMPARE(actions[0]->shortcut(), QKeySequence("Ctrl+O"));
        QCOMPARE(actions[3]->shortcut(), QKeySequence("Ctrl+Shift+S"));
        QCOMPARE(actions[4]->shortcut(), QKeySequence("Ctrl+S"));
        QCOMPARE(actions[5]->shortcut(), QKeySequence("Ctrl+C"));
        QCOMPARE(actions[11]->shortcut(), QKeySequence("Ctrl+Q"));
        // The gallery: every installed scene, by name.
        QMenu* gallery = View()->findChild<QMenu*>("GalleryMenu");
        QVERIFY(GalleryFolder().endsWith("scenes"));
        QCOMPARE(gallery->actions().size(), QDir(GalleryFolder()).entryList({"*.velmora.json"}).size());
        QVERIFY(Texts(gallery).contains("Trefoil knot"));
        QCOMPARE(Texts(View()->findChild<QMenu*>("ViewMenuBarMenu")), QStringList{"Show Control Panel"});
    }

    // Copy Picture is the view window's shortcut only: Ctrl+C in a field of
    // the panel copies the field's text.
    void ctrlCInAFieldCopiesItsText() {
        Start();
        QGuiApplication::clipboard()->clear();
        QLineEdit* alfa = Find<QLineEdit>(Panel_.get(), "EditAlfa");
        Panel_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Panel_.get()));
        alfa->setFocus();
        alfa->selectAll();
        QTest::keyClick(alfa, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("30"));
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
    }

    // The first Open starts in the gallery's folder, the dialog centred on
    // the view window.
    void theFirstOpenStartsInTheGallery() {
        QString folder;
        QPoint centre, dialogCentre;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                answer.stop();
                folder = dialog->directory().absolutePath();
                centre = View()->frameGeometry().center();
                dialogCentre = dialog->frameGeometry().center();
                dialog->reject();
            }
        });
        answer.start(10);
        Panel_->Files().OpenAction()->trigger();
        QCOMPARE(folder, GalleryFolder());
        QVERIFY2((centre - dialogCentre).manhattanLength() <= 4,
                 qPrintable(QString("%1,%2 vs %3,%4").arg(centre.x()).arg(centre.y()).arg(dialogCentre.x()).arg(dialogCentre.y())));
    }

    // The turntable from the menu is velmora-render --turntable's file for
    // the same scene, byte for byte; the session's noise generator is where
    // it was, so the next Start draws what it would have drawn.
    void exportTurntableIsVelmoraRendersFile() {
        Panel_->SetText(&PanelTexts::EditAlfa, "12.5");
        Panel_->SetText(&PanelTexts::EditRough, "30");
        Panel_->Session().Start();  // the session's generator moves on
        WaitForRun();
        const NoiseGenerator before = Panel_->Session().Worker().Noise();
        const QString scene = Folder_->filePath("panel.velmora.json");
        QVERIFY(Panel_->Files().SaveScene(scene));

        // Through the menu: the dialog's frames and size, then the file's name.
        const QString ours = Folder_->filePath("ours.webp");
        QStringList boxes;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) return;
            if (modal->objectName() == "TurntableDialog") {
                modal->findChild<QSpinBox*>("Frames")->setValue(3);
                modal->findChild<QSpinBox*>("Width")->setValue(64);
                modal->findChild<QSpinBox*>("Height")->setValue(48);
                static_cast<QDialog*>(modal)->accept();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                test::AnswerFileDialog(dialog, ours);
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->text();
                box->accept();
            }
        });
        answer.start(10);
        Panel_->Files().ExportAction()->trigger();
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(ours), qPrintable(boxes.join("; ")), 10000);
        WaitForRun();
        answer.stop();
        QCOMPARE(Panel_->Session().Worker().Noise().State(), before.State());

        const QString theirs = Folder_->filePath("theirs.webp");
        QCOMPARE(test::RunProgram(VELMORA_RENDER, {"--scene", scene, "--turntable", "3", "--size", "64x48", "-o", theirs}), 0);
        QFile a(ours), b(theirs);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
    }

    // A scene that sets parameters opens (no refusal): the formulas' rows
    // show them, the parameter the formulas do not read is kept hidden,
    // and Save Scene writes all of them back.
    void aSceneWithParametersOpensShowsThemAndKeepsTheHiddenOnes() {
        Scene scene;
        scene.Texts.EditRovX = "2+K*cos(s)";
        scene.Texts.EditRovZ = "T*sin(s)";
        scene.Texts.EditRough = "0";
        scene.Texts.Params.Param[0] = {"0.5", "0", "2", "0.25"};     // K, read
        scene.Texts.Params.Param[2] = {"1.5", "-1", "3", "0.5"};     // T, read
        scene.Texts.Params.Param[5] = {"7", "5", "9", "1"};          // Z, not read
        const QString path = Folder_->filePath("params.velmora.json");
        QCOMPARE(WriteScene(path.toStdString(), scene), std::string());
        QCOMPARE(BoxesDuring([&] {
                     Panel_->Files().OpenScene(path);
                     QTRY_VERIFY(!Panel_->Files().Opening());
                     WaitForRun();
                 }),
                 QStringList());
        QCOMPARE(Panel_->Params().Shown(), std::string("KT"));
        QVERIFY(Find(Panel_.get(), "ParamKSlider")->isVisible());
        QVERIFY(!Find(Panel_.get(), "ParamZSlider")->isVisible());
        QCOMPARE(Find<QLineEdit>(Panel_.get(), "ParamTValue")->text(), QString("1.5"));
        QCOMPARE(Find<QSlider>(Panel_.get(), "ParamTSlider")->value(), 5);  // (1.5 - -1) / 0.5
        QVERIFY(Panel_->Texts().Params == scene.Texts.Params);
        PanelTexts expected = scene.Texts;
        expected.EditY2 = Panel_->Texts().EditY2;
        QCOMPARE(ImageOf(ViewState(*Panel_).Picture), ImageOf(test::StartPicture(expected)));

        const QString saved = Folder_->filePath("saved.velmora.json");
        QVERIFY(Panel_->Files().SaveScene(saved));
        Scene read;
        QCOMPARE(ReadScene(saved.toStdString(), read), std::string());
        QVERIFY(read.Texts.Params == scene.Texts.Params);
    }

    // Export Animation from the menu is velmora-render --animate's file for
    // the same scene and options, byte for byte; the dialog offers the
    // parameters the formulas read, with the slider's range.
    void exportAnimationIsVelmoraRendersFile() {
        Panel_->SetText(&PanelTexts::EditRovX, "2+K*cos(s)");
        Panel_->SetText(&PanelTexts::EditRovY, "N+cos(r)*(4+2*cos(s))");
        Panel_->SetText(&PanelTexts::EditRough, "30");
        Find<QLineEdit>(Panel_.get(), "ParamKTo")->setText("3");
        const QString scene = Folder_->filePath("panel.velmora.json");
        QVERIFY(Panel_->Files().SaveScene(scene));

        const QString ours = Folder_->filePath("ours.webp");
        QStringList boxes, offered;
        QString from, to;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) return;
            if (modal->objectName() == "AnimationDialog") {
                auto* param = modal->findChild<QComboBox*>("Param");
                for (int i = 0; i < param->count(); ++i) offered << param->itemText(i);
                from = modal->findChild<QLineEdit*>("From")->text();
                to = modal->findChild<QLineEdit*>("To")->text();
                modal->findChild<QLineEdit*>("From")->setText("0.5");
                modal->findChild<QSpinBox*>("Frames")->setValue(4);
                modal->findChild<QComboBox*>("Loop")->setCurrentIndex(1);
                modal->findChild<QSpinBox*>("FrameMs")->setValue(70);
                modal->findChild<QSpinBox*>("Width")->setValue(64);
                modal->findChild<QSpinBox*>("Height")->setValue(48);
                static_cast<QDialog*>(modal)->accept();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                test::AnswerFileDialog(dialog, ours);
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->text();
                box->accept();
            }
        });
        answer.start(10);
        Panel_->Files().ExportAnimationAction()->trigger();
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(ours), qPrintable(boxes.join("; ")), 10000);
        WaitForRun();
        answer.stop();
        QCOMPARE(offered, (QStringList{"K", "N"}));
        QCOMPARE(from, QString("0"));
        QCOMPARE(to, QString("3"));

        const QString theirs = Folder_->filePath("theirs.webp");
        QCOMPARE(test::RunProgram(VELMORA_RENDER, {"--scene", scene, "--animate", "K=0.5:3", "--frames", "4", "--loop",
                                                   "forward-and-back", "--frame-ms", "70", "--size", "64x48", "-o",
                                                   theirs}),
                 0);
        QFile a(ours), b(theirs);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
    }

    // Export Animation with no parameter read says so and asks nothing; an
    // animation that cannot be written names the file, one over the memory
    // limit says so at once; Esc stops one with no file left.
    void exportAnimationFailures() {
        QCOMPARE(BoxesDuring([&] { Panel_->Files().ExportAnimationAction()->trigger(); }),
                 QStringList{"Cannot export an animation: the formulas read none of the parameters K, N, T, X, Y, Z"});

        RenderWorker::AnimationExport animation;
        animation.Width = animation.Height = 32;
        animation.Settings.Param = 2;  // T
        animation.Settings.From = "0";
        animation.Settings.To = "1";
        animation.Settings.Frames = 2;
        animation.Path = Folder_->filePath("none/anim.webp").toStdString();
        const QStringList boxes = BoxesDuring([&] {
            Panel_->Files().ExportAnimation(animation);
            WaitForRun();
        });
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith("Cannot export the animation: ") &&
                     boxes[0].contains(QString::fromStdString(animation.Path)),
                 qPrintable(boxes[0]));

        // Over the memory limit: said before anything is drawn.
        RenderWorker::AnimationExport large = animation;
        large.Width = large.Height = 8192;
        large.Settings.Frames = 720;
        large.Path = Folder_->filePath("large.webp").toStdString();
        const QStringList over = BoxesDuring([&] {
            Panel_->Files().ExportAnimation(large);
            WaitForRun();
        });
        QCOMPARE(over.size(), 1);
        QVERIFY2(over[0].startsWith("Cannot export the animation: ") && over[0].contains("MiB"), qPrintable(over[0]));

        Panel_->SetText(&PanelTexts::EditRovX, "T+1.0000001^2000000000");
        animation.Path = Folder_->filePath("stopped.webp").toStdString();
        QCOMPARE(BoxesDuring([&] {
                     Panel_->Files().ExportAnimation(animation);
                     QTest::qWait(50);
                     QVERIFY(Panel_->Session().Busy());
                     Panel_->Session().Stop();
                     WaitForRun();
                 }),
                 QStringList());
        QCOMPARE(QDir(Folder_->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // An export that cannot write its file says so in a box, naming it.
    void aFailedExportSaysWhy() {
        Panel_->SetText(&PanelTexts::EditRough, "0");
        const QString path = Folder_->filePath("none/turn.webp");
        const QStringList boxes = BoxesDuring([&] {
            Panel_->Files().ExportTurntable({32, 32, 2, path.toStdString()});
            WaitForRun();
        });
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith("Cannot export the turntable: ") && boxes[0].contains(path), qPrintable(boxes[0]));
    }

    // Esc ends an export: no file, no box.
    void escStopsAnExport() {
        Panel_->SetText(&PanelTexts::EditRovX, "1.0000001^2000000000");
        const QString path = Folder_->filePath("stopped.webp");
        const QStringList boxes = BoxesDuring([&] {
            Panel_->Files().ExportTurntable({64, 48, 3, path.toStdString()});
            QTest::qWait(50);
            QVERIFY(Panel_->Session().Busy());
            View()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(View()));
            QTest::keyClick(View(), Qt::Key_Escape);
            WaitForRun();
        });
        QCOMPARE(boxes, QStringList());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(Folder_->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Save Scene suggests a plain file name from the title, in the folder
    // last used, whatever the title holds.
    void aSuggestedSceneNameIsAPlainNameInTheFolderLastUsed() {
        Scene scene;
        scene.Title = "../../../../etc/cron.d/evil";
        const QString path = Folder_->filePath("evil.velmora.json");
        QCOMPARE(WriteScene(path.toStdString(), scene), std::string());
        QString suggested;
        AnswerFileDialog(path, &suggested);
        Panel_->Files().OpenAction()->trigger();
        QTRY_VERIFY(!Panel_->Files().Opening());
        WaitForRun();
        QCOMPARE(Panel_->Files().SceneFolder(), Folder_->path());

        const QString saved = Folder_->filePath("saved.velmora.json");
        suggested.clear();
        AnswerFileDialog(saved, &suggested);
        Panel_->Files().SaveSceneAction()->trigger();
        QTRY_VERIFY(QFile::exists(saved));
        QCOMPARE(suggested, Folder_->filePath("etc-cron.d-evil.velmora.json"));
    }

    // A file name is whatever bytes the system allows: one that is not
    // UTF-8 opens; one with markup shows as written, in a plain-text box.
    void anyFileNameOpensAndShowsAsWritten() {
        Scene scene;
        scene.Texts.EditAlfa = "12";
        const std::string odd = Folder_->path().toStdString() + "/\xff.velmora.json";
        QCOMPARE(WriteScene(odd, scene), std::string());
        QCOMPARE(BoxesDuring([&] {
                     Panel_->Files().OpenSceneFile(odd);
                     QTRY_VERIFY(!Panel_->Files().Opening());
                     WaitForRun();
                 }),
                 QStringList());
        QCOMPARE(Panel_->Texts().EditAlfa, std::string("12"));
        // The same file as a file dialog names it: decoded, the byte
        // replaced by U+FFFD.
        Panel_->SetText(&PanelTexts::EditAlfa, "33");
        const QString decoded = QFile::decodeName(QByteArray::fromStdString(odd));
        QVERIFY(QFile::encodeName(decoded).toStdString() != odd);
        QCOMPARE(BoxesDuring([&] {
                     Panel_->Files().OpenScene(decoded);
                     QTRY_VERIFY(!Panel_->Files().Opening());
                     WaitForRun();
                 }),
                 QStringList());
        QCOMPARE(Panel_->Texts().EditAlfa, std::string("12"));

        const QString marked = Folder_->filePath("<i>it</i>.velmora.json");
        bool plain = false;
        const QStringList boxes = BoxesDuring(
            [&] {
                Panel_->Files().OpenScene(marked);
                QTRY_VERIFY(!Panel_->Files().Opening());
            },
            &plain);
        QCOMPARE(boxes, QStringList{"cannot read " + marked + ": No such file or directory"});
        QVERIFY(plain);
        // A name that is not UTF-8, in a message: escaped, not replaced.
        const QStringList missing = BoxesDuring([&] {
            Panel_->Files().OpenSceneFile(Folder_->path().toStdString() + "/\xfe.velmora.json");
            QTRY_VERIFY(!Panel_->Files().Opening());
        });
        QCOMPARE(missing,
                 QStringList{"cannot read " + Folder_->path() + "/\\xfe.velmora.json: No such file or directory"});
    }

    void commandLine() {
        QProcess velmora;
        velmora.start(VELMORA, {"--version"});
        QVERIFY(velmora.waitForFinished());
        QCOMPARE(velmora.exitCode(), 0);
        const QByteArray version = velmora.readAllStandardOutput();
        QVERIFY(version.startsWith("velmora "));
        QVERIFY(version.contains("\nLicence: MIT "));
        // Help and version to a full device: an error, not a silent success.
        for (const char* option : {"--help", "--version"}) {
            velmora.setStandardOutputFile("/dev/full");
            velmora.start(VELMORA, {option});
            QVERIFY(velmora.waitForFinished());
            QCOMPARE(velmora.exitCode(), 1);
            QCOMPARE(velmora.readAllStandardError(),
                     QByteArray("velmora: cannot write standard output: No space left on device\n"));
        }
        velmora.setStandardOutputFile(QString());
        velmora.start(VELMORA, {"--no-such-option"});
        QVERIFY(velmora.waitForFinished());
        QCOMPARE(velmora.exitCode(), 2);
        QVERIFY(velmora.readAllStandardError().contains("unknown option: --no-such-option"));
    }

    // Export Picture from the menu writes velmora-render -o's file for the
    // same scene and noise: SVG and PDF byte for byte, PNG pixel for pixel.
    // The file type comes from the name, or from the type chosen.
    void exportPictureIsVelmoraRendersFile() {
        Scene scene;
        scene.Texts.EditRough = "40";
        scene.Noise = 0x0123456789abcdefu;
        scene.Title = "Grain";
        const QString path = Folder_->filePath("grain.velmora.json");
        QCOMPARE(WriteScene(path.toStdString(), scene), std::string());
        Panel_->Files().OpenScene(path);
        QTRY_VERIFY(!Panel_->Files().Opening());
        WaitForRun();
        for (const char* type : {"svg", "pdf", "png"}) {
            const QString ours = Folder_->filePath(QString("ours.") + type);
            const QString theirs = Folder_->filePath(QString("theirs.") + type);
            QString suggested;
            AnswerFileDialog(ours, &suggested);
            const QStringList boxes = BoxesDuring([&] {
                Panel_->Files().ExportPictureAction()->trigger();
                QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ours), 10000);
                WaitForRun();
            });
            Answer_.reset();
            QCOMPARE(boxes, QStringList());
            QVERIFY2(suggested.endsWith("/grain.png"), qPrintable(suggested));  // from the title
            QCOMPARE(test::RunProgram(VELMORA_RENDER, {"--scene", path, "-o", theirs}), 0);
            if (QString(type) == "png") {
                QCOMPARE(QImage(ours).convertToFormat(QImage::Format_RGB32),
                         QImage(theirs).convertToFormat(QImage::Format_RGB32));
            } else {
                QFile a(ours), b(theirs);
                QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
                QCOMPARE(a.readAll(), b.readAll());
            }
        }
    }

    // A picture's vectors only of a run that finished, and nothing while a
    // run still draws; the old file stays as it was.
    void exportPictureRefusesAnUnfinishedPicture() {
        const QString path = Folder_->filePath("kept.svg");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        Panel_->SetText(&PanelTexts::EditRovX, "1.0000001^2000000000");
        QStringList boxes = BoxesDuring([&] {
            Panel_->Session().Start();
            QTest::qWait(50);
            QVERIFY(Panel_->Session().Busy());
            Panel_->Files().ExportPicture({path.toStdString()});
            Panel_->Session().Stop();
            WaitForRun();
            Panel_->Files().ExportPicture({path.toStdString()});
            WaitForRun();
        });
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0], QString("Cannot export the picture: it is still being drawn (Esc stops the run)"));
        QCOMPARE(boxes[1], "Cannot export the picture: nothing written to " + path +
                               ": a picture's SVG is written only when its run finishes");
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }

    // Export Mesh from the menu writes velmora-render -o's mesh for the same
    // scene and options, byte for byte: STL, OBJ and a 3MF holding the
    // scene, which opens again as that scene.
    void exportMeshIsVelmoraRendersFile() {
        const QString scene = QDir(GalleryFolder()).filePath("mobius-strip.velmora.json");
        Panel_->Files().OpenScene(scene);
        QTRY_VERIFY(!Panel_->Files().Opening());
        WaitForRun();
        const struct {
            const char* file;
            QString grid, thickness, size;
        } rows[] = {
            {"strip.stl", "30x6", "", "50"},
            {"strip.obj", "30x6", "", ""},
            {"strip.3mf", "40x8", "1.5", "60"},
            {"typed", "12x3", "", ""},  // no ending: the first type, STL
        };
        QStringList asked;  // what the dialog offered each time
        for (const auto& row : rows) {
            const QString ours = Folder_->filePath(row.file);
            const QString written = QFileInfo(ours).suffix().isEmpty() ? ours + ".stl" : ours;
            QStringList boxes;
            QTimer answer;
            connect(&answer, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (modal == nullptr) return;
                if (modal->objectName() == "MeshDialog" && !modal->property("velmoraAnswered").toBool()) {
                    modal->setProperty("velmoraAnswered", true);
                    asked << modal->findChild<QLineEdit*>("Grid")->text();
                    modal->findChild<QLineEdit*>("Grid")->setText(row.grid);
                    modal->findChild<QLineEdit*>("Thickness")->setText(row.thickness);
                    modal->findChild<QLineEdit*>("SizeMm")->setText(row.size);
                    // Queued: a refusal's box runs its own loop, in which this timer
                    // would not fire again to answer it.
                    QMetaObject::invokeMethod(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                                              &QAbstractButton::click, Qt::QueuedConnection);
                } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                    test::AnswerFileDialog(dialog, ours);
                } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    boxes << box->text();
                    box->accept();
                }
            });
            answer.start(10);
            Panel_->Files().ExportMeshAction()->trigger();
            QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(written), qPrintable(row.file + boxes.join("; ")), 20000);
            WaitForRun();
            answer.stop();
            QCOMPARE(boxes, QStringList());

            const QString theirs = Folder_->filePath(QString("theirs.") + QFileInfo(written).suffix());
            QStringList args{"--scene", scene, "--grid", row.grid, "-o", theirs};
            if (!row.thickness.isEmpty()) args << "--thickness" << row.thickness;
            if (!row.size.isEmpty()) args << "--size-mm" << row.size;
            QCOMPARE(test::RunProgram(VELMORA_RENDER, args), 0);
            QFile a(written), b(theirs);
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QVERIFY2(a.readAll() == b.readAll(), row.file);
        }
        // The dialog offers velmora-render's default grid, then the one last chosen.
        QCOMPARE(asked, (QStringList{"80x20", "30x6", "30x6", "40x8"}));
        // The 3MF opens as the scene it holds.
        Panel_->SetText(&PanelTexts::EditAlfa, "77");
        Panel_->Files().OpenScene(Folder_->filePath("strip.3mf"));
        QTRY_VERIFY(!Panel_->Files().Opening());
        WaitForRun();
        Scene gallery;
        QCOMPARE(ReadScene(scene.toStdString(), gallery), std::string());
        PanelTexts expected = gallery.Texts;
        expected.EditY2 = Panel_->Texts().EditY2;
        QVERIFY(Panel_->Texts() == expected);
    }

    // The mesh dialog refuses bad texts by name, with velmora-render's
    // words, and stays open on the field to mend; a mesh that fails or
    // cannot be written leaves the old file and says why.
    void exportMeshRefusesBadInputAndKeepsTheOldFile() {
        const struct {
            QString grid, thickness, size, box, focus;
        } rows[] = {
            {"0x5", "", "", "Grid 0x5: each side must be from 1 to 2000", "Grid"},
            {"80", "", "", "Grid takes RxS, e.g. 80x20, not \"80\"", "Grid"},
            {"80x-2", "", "", "Grid takes RxS, e.g. 80x20, not \"80x-2\"", "Grid"},
            {"80x20", "0", "", "Thickness takes millimetres above 0 and at most 1000, not \"0\"", "Thickness"},
            {"80x20", "2 mm", "", "Thickness takes millimetres above 0 and at most 1000, not \"2 mm\"", "Thickness"},
            {"80x20", "", "1e6", "Size takes millimetres above 0 and at most 100000, not \"1e6\"", "SizeMm"},
            {"2000x2000", "1", "",
             "a mesh of 2000x2000 with a thickness would need 2597 MiB, over its limit of 2048 MiB ((R + 1) x (S + 1) "
             "x 680 bytes)",
             "Grid"},
        };
        std::size_t next = 0;
        QStringList boxes, focused;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->text();
                box->accept();
            } else if (modal != nullptr && modal->objectName() == "MeshDialog") {
                if (next > 0 && focused.size() < static_cast<qsizetype>(next))
                    focused << (modal->focusWidget() ? modal->focusWidget()->objectName() : QString());
                if (next == std::size(rows)) {
                    QMetaObject::invokeMethod(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                                              &QAbstractButton::click, Qt::QueuedConnection);
                    return;
                }
                modal->findChild<QLineEdit*>("Grid")->setText(rows[next].grid);
                modal->findChild<QLineEdit*>("Thickness")->setText(rows[next].thickness);
                modal->findChild<QLineEdit*>("SizeMm")->setText(rows[next].size);
                ++next;
                QMetaObject::invokeMethod(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                                          &QAbstractButton::click, Qt::QueuedConnection);
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                dialog->reject();  // never reached: every row is refused
                boxes << "a file dialog";
            }
        });
        answer.start(10);
        Panel_->Files().ExportMeshAction()->trigger();
        answer.stop();
        QCOMPARE(next, std::size(rows));
        QCOMPARE(boxes.size(), static_cast<qsizetype>(std::size(rows)));
        for (std::size_t k = 0; k < std::size(rows); ++k) {
            QCOMPARE(boxes[static_cast<qsizetype>(k)], rows[k].box);
            QCOMPARE(focused.value(static_cast<qsizetype>(k)), rows[k].focus);
        }

        // A formula that fails at a grid point, and a name that is a folder:
        // the old file stays, and a box says why.
        const QString path = Folder_->filePath("kept.stl");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        Panel_->SetText(&PanelTexts::EditRovZ, "ln(s)");
        Panel_->SetText(&PanelTexts::EditS1, "0");
        RenderWorker::MeshExport mesh;
        mesh.Path = path.toStdString();
        boxes = BoxesDuring([&] {
            Panel_->Files().ExportMesh(mesh);
            WaitForRun();
            mesh.Path = Folder_->path().toStdString();
            Panel_->Files().ExportMesh(mesh);
            WaitForRun();
        });
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[0].startsWith("Cannot export the mesh: ") && boxes[0].contains("in formula z at r = 0, s = 0"),
                 qPrintable(boxes[0]));
        QVERIFY2(boxes[1].startsWith("Cannot export the mesh: cannot write " + Folder_->path()), qPrintable(boxes[1]));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
        QCOMPARE(QDir(Folder_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.stl"});
    }

    // Esc stops a mesh's sampling: no file, no box.
    void escStopsAMeshExport() {
        Panel_->SetText(&PanelTexts::EditRovX, "1.0000001^2000000000");
        RenderWorker::MeshExport mesh;
        mesh.R = mesh.S = 1500;
        mesh.Path = Folder_->filePath("stopped.3mf").toStdString();
        const QStringList boxes = BoxesDuring([&] {
            Panel_->Files().ExportMesh(mesh);
            QTest::qWait(50);
            QVERIFY(Panel_->Session().Busy());
            View()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(View()));
            QTest::keyClick(View(), Qt::Key_Escape);
            WaitForRun();
        });
        QCOMPARE(boxes, QStringList());
        QCOMPARE(QDir(Folder_->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

private:
    TView_Window* View() const { return Panel_->Draw3D(); }
    void WaitForRun() { QVERIFY(test::WaitForRun(*Panel_)); }
    void Start() {
        Panel_->SetText(&PanelTexts::EditRough, "0");
        Panel_->Session().Start();
        WaitForRun();
    }
    // Fills the next file dialog with Path and accepts it; Suggested gets
    // the name it offered.
    // The answer goes on until the test ends (cleanup), so that a dialog
    // that did not take it at once gets it again, and none is left for the
    // next test.
    void AnswerFileDialog(const QString& Path, QString* Suggested) {
        Answer_ = std::make_unique<QTimer>();
        connect(Answer_.get(), &QTimer::timeout, [=] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            if (Suggested->isEmpty()) *Suggested = dialog->selectedFiles().value(0);
            test::AnswerFileDialog(dialog, Path);
        });
        Answer_->start(10);
    }

    std::unique_ptr<TControl_Panel> Panel_;
    std::unique_ptr<QTemporaryDir> Folder_;
    std::unique_ptr<QTimer> Answer_;
};

QTEST_MAIN(FilesTest)
#include "files_test.moc"
