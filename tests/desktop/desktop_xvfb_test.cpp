// The real windows on an X server (run under xvfb-run): press Start and check
// what the server shows in the view window once the run has ended; drag in
// it with real X events.

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "ControlPanel/desktop/control_panel.h"
#include "support/desktop.h"

using namespace velmora;
using velmora::test::CountMatchingPixels;
using velmora::test::Find;

namespace {

struct HueCounts {
    int Blue = 0;
    int Orange = 0;
};

// Pixels in the hues of the two shaded sides: light blue (143, 235, 255) and
// light orange (255, 188, 112) darkened and roughened. The background
// (255, 255, 230), black and the grey bevel fall in neither.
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

}  // namespace

class DesktopXvfbTest : public QObject {
    Q_OBJECT

private slots:
    void startShowsTheSurfaceOnScreen() {
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        QApplication::setQuitOnLastWindowClosed(false);

        TControl_Panel panel;
        panel.show();
        TView_Window* view = panel.Draw3D();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QVERIFY(QTest::qWaitForWindowExposed(view));

        QTest::mouseClick(Find(&panel, "Start_Button"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!panel.Session().Busy(), 20000);

        const QImage shot = view->screen()->grabWindow(view->winId()).toImage();
        QVERIFY(shot.save(VELMORA_SCREENSHOT_PATH));
        QCOMPARE(shot.size(), QSize(500, 500));

        const HueCounts hues = CountShadedHues(shot);
        qInfo("shaded pixels: %d blue, %d orange", hues.Blue, hues.Orange);
        QVERIFY(hues.Blue > 10000);
        QVERIFY(hues.Orange > 10000);
        // The server shows the picture pixel for pixel from (1, 1) on.
        QCOMPARE(CountMatchingPixels(shot, view->View().Picture, {1, 1}), 499 * 499);

        // The panel as the server shows it, kept for a look at its layout.
        const QImage panelShot = panel.screen()->grabWindow(panel.winId()).toImage();
        QCOMPARE(panelShot.size(), QSize(354, 255));
        QVERIFY(panelShot.save(VELMORA_PANEL_SCREENSHOT_PATH));
    }

    // A drag with real X events (xdotool through the XTEST extension): press,
    // 40 pixels to the right, release. The texts turn, and the window then
    // shows what velmora-render draws from the panel's texts.
    void aRealDragTurnsTheEye() {
        TControl_Panel panel;
        panel.show();
        TView_Window* view = panel.Draw3D();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        panel.SetText(&PanelTexts::EditRough, "0");  // the noise generator has moved on
        panel.Session().Start();
        QTRY_VERIFY_WITH_TIMEOUT(!panel.Session().Busy(), 20000);

        const QString window = QString::number(view->winId());
        const int status = QProcess::execute(
            "xdotool", {"mousemove", "--window", window, "200", "200", "mousedown", "1", "mousemove",
                        "--window", window, "220", "200", "mousemove", "--window", window, "240",
                        "200", "mouseup", "1"});
        QCOMPARE(status, 0);
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(panel.Text(&PanelTexts::EditAlfa)), QString("10"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!panel.Session().Busy(), 20000);
        QCOMPARE(QString::fromStdString(panel.Text(&PanelTexts::EditBeta)), QString("25"));

        QStringList args;
        const PanelTexts texts = panel.Texts();
        for (const PanelField& field : kPanelFields)
            args << "--" + QString::fromUtf8(field.Option) << QString::fromStdString(texts.*field.Text);
        const QString png = QDir::temp().filePath("velmora-xvfb-drag.png");
        args << "-o" << png;
        QCOMPARE(QProcess::execute(VELMORA_RENDER, args), 0);
        const QImage rendered(png);
        QCOMPARE(rendered.size(), QSize(500, 500));

        const QImage shot = view->screen()->grabWindow(view->winId()).toImage();
        int differing = 0;
        for (int y = 0; y < 499; ++y)
            for (int x = 0; x < 499; ++x) differing += shot.pixelColor(x + 1, y + 1) != rendered.pixelColor(x, y);
        QCOMPARE(differing, 0);
        QFile::remove(png);
    }

    // Ctrl+S and Ctrl+C typed into the real window (xdotool): the file
    // dialog's path gets the picture's pixels, and so does the clipboard.
    void saveAndCopyFromTheRealWindow() {
        TControl_Panel panel;
        panel.show();
        TView_Window* view = panel.Draw3D();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        panel.Session().Start();
        QTRY_VERIFY_WITH_TIMEOUT(!panel.Session().Busy(), 20000);
        const TPicture& picture = view->View().Picture;
        const QImage expected = QImage(picture.Bits(), picture.Width(), picture.Height(),
                                       picture.BytesPerLine(), QImage::Format_BGR888)
                                    .convertToFormat(QImage::Format_RGB32);

        const QString path = QDir::temp().filePath("velmora-xvfb-saved.png");
        QFile::remove(path);
        QTimer answer;  // fills in the dialog once it stands
        connect(&answer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                answer.stop();
                dialog->selectFile(path);
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        answer.start(20);
        const QString window = QString::number(view->winId());
        QCOMPARE(QProcess::execute("xdotool", {"windowfocus", "--sync",
                                               window, "key", "--clearmodifiers", "ctrl+s"}),
                 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 10000);
        QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), expected);
        QFile::remove(path);

        QGuiApplication::clipboard()->clear();
        QCOMPARE(QProcess::execute("xdotool", {"windowfocus", "--sync",
                                               window, "key", "--clearmodifiers", "ctrl+c"}),
                 0);
        QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::clipboard()->image().isNull(), 10000);
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), expected);
    }
};

QTEST_MAIN(DesktopXvfbTest)
#include "desktop_xvfb_test.moc"
