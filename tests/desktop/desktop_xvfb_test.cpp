// The real windows on an X server (run under xvfb-run): press Start and check
// what the server shows in the view window once the run has ended; drag in
// it, type into it and open a gallery scene through its menus with real X
// events (xdotool through the XTEST extension, every call under a timeout).

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QSlider>
#include <QtTest>

#include "ControlPanel/desktop/control_panel.h"
#include "ControlPanel/run/scene_file.h"
#include "ControlPanel/desktop/file_actions.h"
#include "ControlPanel/desktop/view_window.h"
#include "support/desktop.h"

using namespace velmora;
using velmora::test::CountMatchingPixels;
using velmora::test::Find;
using velmora::test::ImageOf;
using velmora::test::RunProgram;
using velmora::test::ViewState;
using velmora::test::Xdotool;

namespace {

struct HueCounts {
    int Blue = 0;
    int Orange = 0;
};

// Pixels in the hues of the two shaded sides: light blue (143, 235, 255) and
// light orange (255, 188, 112) darkened and roughened. The background
// (255, 255, 230), black and the grey of the menu bar fall in neither.
HueCounts CountShadedHues(const QImage& Shot) {
    HueCounts counts;
    for (int y = 0; y < Shot.height(); ++y) {
        for (int x = 0; x < Shot.width(); ++x) {
            const QColor c = Shot.pixelColor(x, y);
            counts.Blue += c.blue() - c.red() >= 40;
            counts.Orange += c.red() - c.blue() >= 40;
        }
    }
    return counts;
}

// What the server shows of the picture area.
QImage ShotOfPicture(TView_Window* View) {
    const QPoint at = View->Image()->pos();
    return View->screen()->grabWindow(View->winId(), at.x(), at.y(), 500, 500).toImage().convertToFormat(QImage::Format_RGB32);
}

// A point of a widget on the screen, as text for xdotool.
QStringList ScreenPoint(const QWidget* Widget, QPoint At) {
    const QPoint global = Widget->mapToGlobal(At);
    return {QString::number(global.x()), QString::number(global.y())};
}

// Makes Window the active window (no window manager runs here to do it for
// a click), with a bound on the wait.
bool Activate(QWidget* Window) {
    Window->activateWindow();
    return QTest::qWaitForWindowActive(Window, 5000);
}

}  // namespace

class DesktopXvfbTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void startShowsTheSurfaceOnScreen() {
        TControl_Panel panel;
        panel.show();
        TView_Window* view = panel.Draw3D();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QVERIFY(QTest::qWaitForWindowExposed(view));

        QTest::mouseClick(Find(&panel, "Start_Button"), Qt::LeftButton);
        QVERIFY(test::WaitForRun(panel));

        const QImage window = view->screen()->grabWindow(view->winId()).toImage();
        QVERIFY(window.save(VELMORA_SCREENSHOT_PATH));
        QCOMPARE(window.size(), QSize(500, 500 + view->menuBar()->height()));
        const QImage shot = ShotOfPicture(view);
        const HueCounts hues = CountShadedHues(shot);
        qInfo("shaded pixels: %d blue, %d orange", hues.Blue, hues.Orange);
        QVERIFY(hues.Blue > 10000);
        QVERIFY(hues.Orange > 10000);
        // The server shows the whole picture pixel for pixel.
        QCOMPARE(CountMatchingPixels(shot, ViewState(panel).Picture, {0, 0}), 500 * 500);

        // The panel as the server shows it, kept for a look at its layout.
        const QImage panelShot = panel.screen()->grabWindow(panel.winId()).toImage();
        QCOMPARE(panelShot.size(), QSize(354, 255));
        QVERIFY(panelShot.save(VELMORA_PANEL_SCREENSHOT_PATH));
    }

    // The Parameters section as the server shows it: the panel grows by
    // the K row and Play's, kept for a look at its layout; the slider takes
    // the arrow key as a step, and the window then shows its run.
    void theParametersSectionOnScreen() {
        TControl_Panel panel;
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.SetText(&PanelTexts::EditRough, "0");
        panel.SetText(&PanelTexts::EditRovX, "2+K*COS(S)");
        QSlider* slider = Find<QSlider>(&panel, "ParamKSlider");
        QVERIFY(slider->isVisible());
        QTRY_VERIFY(panel.height() > 255);
        panel.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        slider->setFocus(Qt::TabFocusReason);
        QTest::keyClick(slider, Qt::Key_Right);
        QVERIFY(test::WaitForRun(panel));
        QCOMPARE(Find<QLineEdit>(&panel, "ParamKValue")->text(), QString("0.01"));
        QCOMPARE(CountMatchingPixels(ShotOfPicture(panel.Draw3D()), test::StartPicture(panel.Texts()), {0, 0}), 500 * 500);
        QTest::qWait(100);  // the focus frame painted
        const QImage panelShot = panel.screen()->grabWindow(panel.winId()).toImage();
        QCOMPARE(panelShot.size(), panel.size());
        QVERIFY(panelShot.save(VELMORA_PARAMS_SCREENSHOT_PATH));
    }

    // A drag with real X events: press, 40 pixels to the right, release. The
    // texts turn, and the window then shows what velmora-render draws from
    // the panel's texts.
    void aRealDragTurnsTheEye() {
        TControl_Panel panel;
        panel.show();
        TView_Window* view = panel.Draw3D();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        panel.SetText(&PanelTexts::EditRough, "0");  // the noise generator has moved on
        panel.Session().Start();
        QVERIFY(test::WaitForRun(panel));

        const QWidget* image = view->Image();
        QCOMPARE(Xdotool(QStringList{"mousemove"} + ScreenPoint(image, {200, 200}) + QStringList{"mousedown", "1", "mousemove"} +
                         ScreenPoint(image, {220, 200}) + QStringList{"mousemove"} + ScreenPoint(image, {240, 200}) +
                         QStringList{"mouseup", "1"}),
                 0);
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(panel.Text(&PanelTexts::EditAlfa)), QString("10"), 10000);
        QVERIFY(test::WaitForRun(panel));
        QCOMPARE(QString::fromStdString(panel.Text(&PanelTexts::EditBeta)), QString("25"));

        QStringList args;
        const PanelTexts texts = panel.Texts();
        for (const PanelField& field : kPanelFields)
            args << "--" + QString::fromUtf8(field.Option) << QString::fromStdString(texts.*field.Text);
        const QString png = QDir::temp().filePath("velmora-xvfb-drag.png");
        args << "-o" << png;
        QCOMPARE(RunProgram(VELMORA_RENDER, args), 0);
        const QImage rendered = QImage(png).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(rendered.size(), QSize(500, 500));
        QCOMPARE(ShotOfPicture(view), rendered);
        QFile::remove(png);
    }

    // Ctrl+S and Ctrl+C typed into the real window: the file dialog's path
    // gets the picture's pixels, and so does the clipboard.
    void saveAndCopyFromTheRealWindow() {
        TControl_Panel panel;
        panel.show();
        TView_Window* view = panel.Draw3D();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        panel.Session().Start();
        QVERIFY(test::WaitForRun(panel));
        const QImage expected = ImageOf(ViewState(panel).Picture);

        const QString path = QDir::temp().filePath("velmora-xvfb-saved.png");
        QFile::remove(path);
        bool dialogShown = false;
        QString box;  // the text of a box, should the save fail
        QTimer answer;  // fills in the dialog once it stands
        connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                dialogShown = true;
                test::AnswerFileDialog(dialog, path);
            } else if (auto* message = qobject_cast<QMessageBox*>(modal)) {
                box = message->text();
                message->accept();
            }
        });
        answer.start(20);
        QVERIFY(Activate(view));
        QCOMPARE(Xdotool({"key", "--clearmodifiers", "ctrl+s"}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(dialogShown, 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(path), qPrintable("no file; box: " + box), 10000);
        answer.stop();
        QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), expected);
        // The file carries the scene of the run that drew it.
        Scene carried;
        QCOMPARE(ReadScene(path.toStdString(), carried), std::string());
        PanelTexts drawn = panel.Texts();
        drawn.EditY2 = carried.Texts.EditY2;  // never kept in a scene
        QVERIFY(carried.Texts == drawn);
        QVERIFY(carried.Noise.has_value());
        QFile::remove(path);

        QGuiApplication::clipboard()->clear();
        QVERIFY(Activate(view));
        QCOMPARE(Xdotool({"key", "--clearmodifiers", "ctrl+c"}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::clipboard()->image().isNull(), 10000);
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), expected);
    }

    // Ctrl+O typed into the real window opens a PNG velmora-render wrote:
    // the panel gets the texts it carries, and the window shows its pixels.
    void aPictureOpensThroughCtrlO() {
        const QString scene = QDir(GalleryFolder()).filePath("trefoil-knot.velmora.json");
        const QString png = QDir::temp().filePath("velmora-xvfb-opened.png");
        QCOMPARE(RunProgram(VELMORA_RENDER, {"--scene", scene, "--alfa", "70", "-o", png}), 0);
        TControl_Panel panel;
        panel.show();
        TView_Window* view = panel.Draw3D();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        panel.Session().Start();  // the noise moved on by a run first
        QVERIFY(test::WaitForRun(panel));
        bool dialogShown = false;
        QString box;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                dialogShown = true;
                test::AnswerFileDialog(dialog, png);
            } else if (auto* message = qobject_cast<QMessageBox*>(modal)) {
                box = message->text();
                message->accept();
            }
        });
        answer.start(20);
        QVERIFY(Activate(view));
        QCOMPARE(Xdotool({"key", "--clearmodifiers", "ctrl+o"}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(dialogShown, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(panel.Text(&PanelTexts::EditAlfa)), QString("70"), 10000);
        QVERIFY(test::WaitForRun(panel));
        answer.stop();
        QVERIFY2(box.isEmpty(), qPrintable(box));
        QCOMPARE(QString::fromStdString(panel.Text(&PanelTexts::EditRovZ)).left(4), QString("0.55"));
        QCOMPARE(ShotOfPicture(view), QImage(png).convertToFormat(QImage::Format_RGB32));
        QFile::remove(png);
    }

    // File > Gallery > Trefoil knot with real clicks: the window then shows
    // what velmora-render draws from the scene file.
    void aGallerySceneOpensThroughTheMenu() {
        TControl_Panel panel;
        panel.show();
        TView_Window* view = panel.Draw3D();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QVERIFY(Activate(view));
        // The scene is rough: the panel's worker has a context of its own,
        // so this is the first run of its noise, as velmora-render's is.

        QMenuBar* bar = view->menuBar();
        QMenu* file = view->findChild<QMenu*>("FileMenu");
        QMenu* gallery = view->findChild<QMenu*>("GalleryMenu");
        QCOMPARE(Xdotool(QStringList{"mousemove"} + ScreenPoint(bar, bar->actionGeometry(file->menuAction()).center()) +
                         QStringList{"click", "1"}),
                 0);
        QTRY_VERIFY_WITH_TIMEOUT(file->isVisible(), 5000);
        QCOMPARE(Xdotool(QStringList{"mousemove"} + ScreenPoint(file, file->actionGeometry(gallery->menuAction()).center()) +
                         QStringList{"click", "1"}),
                 0);
        QTRY_VERIFY_WITH_TIMEOUT(gallery->isVisible(), 5000);
        QVERIFY(QTest::qWaitForWindowExposed(gallery, 5000));
        QAction* trefoil = nullptr;
        for (QAction* action : gallery->actions())
            if (action->text() == "Trefoil knot") trefoil = action;
        QVERIFY(trefoil != nullptr);
        // What a user sees at this moment, kept for a look at the menus.
        const QImage menus = view->screen()->grabWindow(0).toImage();
        QVERIFY(menus.save(VELMORA_MENU_SCREENSHOT_PATH));
        QCOMPARE(Xdotool(QStringList{"mousemove"} + ScreenPoint(gallery, gallery->actionGeometry(trefoil).center()) +
                         QStringList{"click", "1"}),
                 0);
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(panel.Text(&PanelTexts::EditRovZ)).left(4), QString("0.55"), 10000);
        QVERIFY(test::WaitForRun(panel));
        QVERIFY(!gallery->isVisible());

        const QString scene = QDir(GalleryFolder()).filePath("trefoil-knot.velmora.json");
        const QString png = QDir::temp().filePath("velmora-xvfb-gallery.png");
        QCOMPARE(RunProgram(VELMORA_RENDER, {"--scene", scene, "-o", png}), 0);
        QCOMPARE(ShotOfPicture(view), QImage(png).convertToFormat(QImage::Format_RGB32));
        QFile::remove(png);
    }

    // Export Mesh's dialog and Export Picture's file dialog on screen, used
    // with the keyboard alone: the grid has the focus, Tab walks the fields
    // in their order to OK, each field has a name a screen reader says, and
    // Esc closes the dialog without writing anything. The screenshots stay
    // for a look.
    void theExportDialogsOnScreen() {
        TControl_Panel panel;
        panel.show();
        TView_Window* view = panel.Draw3D();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QVERIFY(Activate(view));
        panel.Session().Start();
        QVERIFY(test::WaitForRun(panel));
        QStringList order, names;
        bool shown = false;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isActiveWindow() || shown) return;
            shown = true;
            QTest::qWait(200);  // drawn, not only mapped
            if (modal->objectName() == "MeshDialog") {
                QVERIFY(modal->screen()->grabWindow(modal->winId()).toImage().save(VELMORA_MESH_SCREENSHOT_PATH));
                for (int k = 0; k < 4; ++k) {
                    QWidget* focus = QApplication::focusWidget();
                    order << (focus ? focus->objectName() + focus->property("text").toString() : QString());
                    if (focus) names << focus->accessibleName();
                    QTest::keyClick(focus, Qt::Key_Tab);
                }
            } else {
                QVERIFY(modal->screen()->grabWindow(modal->winId()).toImage().save(VELMORA_PICTURE_SCREENSHOT_PATH));
                order << modal->windowTitle();
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        answer.start(20);
        panel.Files().ExportMeshAction()->trigger();
        QCOMPARE(order, (QStringList{"Grid80x20", "Thickness", "SizeMm", "OK"}));
        QCOMPARE(names.mid(0, 3), (QStringList{"Grid, R x S", "Thickness in millimetres", "Size in millimetres"}));
        shown = false;
        order.clear();
        panel.Files().ExportPictureAction()->trigger();
        answer.stop();
        QCOMPARE(order, QStringList{"Export Picture"});
        QVERIFY(!panel.Session().Busy());
    }
};

QTEST_MAIN(DesktopXvfbTest)
#include "desktop_xvfb_test.moc"
