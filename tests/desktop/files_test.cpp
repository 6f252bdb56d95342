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
#include <thread>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "ControlPanel/desktop/control_panel.h"
#include "ControlPanel/desktop/picture_image.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/scene_file.h"
#include "ControlPanel/run/set_y2.h"
#include "desktop_test_support.h"

using namespace velmora;
using velmora::test::Find;

namespace {

// Answers the boxes an action opens and keeps their texts.
QStringList BoxesDuring(const std::function<void()>& Action) {
    QStringList texts;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    timer.start(10);
    Action();
    return texts;
}

QImage PictureImage(const TPicture& Picture) {
    return QImage(Picture.Bits(), Picture.Width(), Picture.Height(), Picture.BytesPerLine(),
                  QImage::Format_BGR888)
        .convertToFormat(QImage::Format_RGB32);
}

QAction* Action(QWidget* Window, const QString& Text) {
    for (QAction* action : Window->actions())
        if (action->text() == Text) return action;
    return nullptr;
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

    void cleanup() { Panel_.reset(); }

    // The picture's 500 x 500 pixels exactly, written whole: no temporary
    // left beside it.
    void savedPictureIsThePicture() {
        Start();
        const QString path = Folder_->filePath("surface.png");
        QVERIFY(Panel_->Files().SavePicture(path));
        QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), PictureImage(View()->View().Picture));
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
        QTRY_VERIFY(QFile::exists(path));
        QVERIFY(suggested.endsWith("velmora.png"));
        QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), PictureImage(View()->View().Picture));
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
                 PictureImage(View()->View().Picture));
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
        TDraw3D view;
        SetCanvasSize(view, 500, 500);
        RenderingRun(view, expected);
        QCOMPARE(PictureImage(View()->View().Picture), PictureImage(view.Picture));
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
        };
        Panel_->SetFieldText("EditAlfa", "33");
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
                const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) ::close(writer);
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
            QVERIFY(!Panel_->Driver().Busy());
        }
    }

    // What the panel shows, saved and read back: the same texts.
    void savedSceneReadsBackTheSameTexts() {
        Panel_->SetFieldText("EditRovX", "sin(r)*\"2\"\\\u010d");
        Panel_->SetFieldText("EditAlfa", "12.25");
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

    void commandLine() {
        QProcess velmora;
        velmora.start(VELMORA, {"--version"});
        QVERIFY(velmora.waitForFinished());
        QCOMPARE(velmora.exitCode(), 0);
        const QByteArray version = velmora.readAllStandardOutput();
        QVERIFY(version.startsWith("velmora "));
        QVERIFY(version.contains("\nLicence: MIT "));
        velmora.start(VELMORA, {"--no-such-option"});
        QVERIFY(velmora.waitForFinished());
        QCOMPARE(velmora.exitCode(), 2);
        QVERIFY(velmora.readAllStandardError().contains("unknown option: --no-such-option"));
    }

private:
    TView_Window* View() const { return Panel_->Draw3D(); }
    void WaitForRun() { QTRY_VERIFY_WITH_TIMEOUT(!Panel_->Driver().Busy(), 20000); }
    void Start() {
        Panel_->SetFieldText("EditRough", "0");
        Panel_->Driver().Start();
        WaitForRun();
    }
    // Fills the next file dialog with Path and accepts it; Suggested gets
    // the name it offered.
    void AnswerFileDialog(const QString& Path, QString* Suggested) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, [=] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            timer->stop();
            timer->deleteLater();
            *Suggested = dialog->selectedFiles().value(0);
            dialog->selectFile(Path);
            static_cast<QDialog*>(dialog)->accept();
        });
        timer->start(10);
    }

    std::unique_ptr<TControl_Panel> Panel_;
    std::unique_ptr<QTemporaryDir> Folder_;
};

QTEST_MAIN(FilesTest)
#include "files_test.moc"
