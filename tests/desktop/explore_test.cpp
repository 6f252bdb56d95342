// Runs off the GUI thread and exploring in the view window, on the offscreen
// platform: gestures and the texts they write, the picture they draw, errors
// over the picture, slow formulas that stop on Esc, Start and Exit during a
// run, and the one wait that could deadlock.

#include <cstring>
#include <functional>
#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "ControlPanel/desktop/control_panel.h"
#include "ControlPanel/run/explore_texts.h"
#include "ControlPanel/desktop/readable_text.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/set_y2.h"
#include "desktop_test_support.h"

using namespace velmora;
using velmora::test::Background;
using velmora::test::Find;

namespace {

// A formula whose every evaluation takes seconds: two billion
// multiplications that never settle.
const char* const kSlowFormula = "1.0000001^2000000000";

// The picture a run on Texts draws from a fresh view (roughness 0 in the
// callers, so the noise generator does not matter).
TPicture PictureOf(PanelTexts Texts) {
    TDraw3D view;
    SetCanvasSize(view, 500, 500);
    RenderingRun(view, Texts);
    return view.Picture;
}

bool SamePicture(const TPicture& A, const TPicture& B) {
    return A.Height() == B.Height() && A.BytesPerLine() == B.BytesPerLine() &&
           std::memcmp(A.Bits(), B.Bits(), static_cast<std::size_t>(A.BytesPerLine()) * A.Height()) == 0;
}

// The mean column and row of the picture's pixels other than the background.
QPointF Centroid(const TPicture& Picture) {
    double x = 0, y = 0, n = 0;
    for (int row = 0; row < Picture.Height(); ++row)
        for (int column = 0; column < Picture.Width(); ++column)
            if (test::PixelColor(Picture, column, row) != Background()) x += column, y += row, ++n;
    return n > 0 ? QPointF(x / n, y / n) : QPointF();
}

int CountBoxes(const std::function<void()>& Action) {
    int boxes = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            box->button(QMessageBox::Ok)->click();
        }
    });
    timer.start(10);
    Action();
    return boxes;
}

}  // namespace

class ExploreTest;
using Gesture = std::function<void(ExploreTest*)>;
Q_DECLARE_METATYPE(Gesture)

class ExploreTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init() {
        Panel_ = std::make_unique<TControl_Panel>();
        Panel_->show();
        QVERIFY(QTest::qWaitForWindowExposed(View()));
        Panel_->SetFieldText("EditRough", "0");
    }

    void cleanup() { Panel_.reset(); }

    void gesturesWriteTexts_data() {
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<QStringList>("texts");  // alfa, beta, alfa light, beta light, dist

        QTest::newRow("drag right 40, down 15") << Gesture([](ExploreTest* t) { t->Drag(Qt::LeftButton, {}, {40, 15}); })
                                              << QStringList{"10", "32.5", "60", "30", "15"};
        QTest::newRow("drag left 3, up 7") << Gesture([](ExploreTest* t) { t->Drag(Qt::LeftButton, {}, {-3, -7}); })
                                         << QStringList{"31.5", "21.5", "60", "30", "15"};
        QTest::newRow("right-drag turns the light") << Gesture([](ExploreTest* t) { t->Drag(Qt::RightButton, {}, {20, -10}); })
                                                    << QStringList{"30", "25", "50", "25", "15"};
        QTest::newRow("shift+drag turns the light") << Gesture([](ExploreTest* t) { t->Drag(Qt::LeftButton, Qt::ShiftModifier, {-1, 1}); })
                                                    << QStringList{"30", "25", "60.5", "30.5", "15"};
        QTest::newRow("wheel towards the screen") << Gesture([](ExploreTest* t) { t->Wheel(120); })
                                                  << QStringList{"30", "25", "60", "30", "13.5"};
        QTest::newRow("two notches") << Gesture([](ExploreTest* t) { t->Wheel(120), t->Wheel(120); })
                                     << QStringList{"30", "25", "60", "30", "12.15"};
        QTest::newRow("wheel away") << Gesture([](ExploreTest* t) { t->Wheel(-120); })
                                    << QStringList{"30", "25", "60", "30", "16.67"};
        QTest::newRow("half a notch") << Gesture([](ExploreTest* t) { t->Wheel(60); })
                                      << QStringList{"30", "25", "60", "30", "14.23"};
        QTest::newRow("arrow right") << Gesture([](ExploreTest* t) { t->Key(Qt::Key_Right); })
                                     << QStringList{"25", "25", "60", "30", "15"};
        QTest::newRow("shift+arrow up") << Gesture([](ExploreTest* t) { t->Key(Qt::Key_Up, Qt::ShiftModifier); })
                                        << QStringList{"30", "24", "60", "30", "15"};
        QTest::newRow("arrow left, down") << Gesture([](ExploreTest* t) { t->Key(Qt::Key_Left), t->Key(Qt::Key_Down); })
                                          << QStringList{"35", "30", "60", "30", "15"};
        QTest::newRow("plus and minus") << Gesture([](ExploreTest* t) { t->Key(Qt::Key_Plus), t->Key(Qt::Key_Minus); })
                                        << QStringList{"30", "25", "60", "30", "15"};
    }

    // The texts the gesture writes, and the picture: what a run on the
    // panel's texts draws.
    void gesturesWriteTexts() {
        QFETCH(Gesture, gesture);
        QFETCH(QStringList, texts);
        gesture(this);
        WaitForRun();
        const QStringList fields{"EditAlfa", "EditBeta", "EditAlfaLight", "EditBetaLight", "EditD"};
        for (int k = 0; k < fields.size(); ++k)
            QCOMPARE(QString::fromStdString(Panel_->FieldText(fields[k].toStdString())), texts[k]);
        QVERIFY(SamePicture(View()->View().Picture, PictureOf(Panel_->Texts())));
        // And the window shows that picture.
        QCOMPARE(View()->Image()->Shown().convertToFormat(QImage::Format_RGB32),
                 QImage(View()->View().Picture.Bits(), 500, 500, View()->View().Picture.BytesPerLine(),
                        QImage::Format_BGR888)
                     .convertToFormat(QImage::Format_RGB32));
    }

    // The surface turns as if grabbed: a small square on the eye's side
    // follows the mouse.
    void dragTurnsTheSurfaceAsIfGrabbed() {
        Panel_->SetFieldText("EditRovX", "4.3+0.4*r");
        Panel_->SetFieldText("EditRovY", "2.5+0.4*s");
        Panel_->SetFieldText("EditRovZ", "0.4*s");
        Panel_->SetFieldText("EditR1", "0");
        Panel_->SetFieldText("EditR2", "1");
        Panel_->SetFieldText("EditS1", "0");
        Panel_->SetFieldText("EditS2", "1");
        Start();
        const QPointF before = Centroid(View()->View().Picture);
        Drag(Qt::LeftButton, {}, {40, 0});
        WaitForRun();
        const QPointF right = Centroid(View()->View().Picture);
        QVERIFY2(right.x() > before.x() + 5, qPrintable(QString("%1 -> %2").arg(before.x()).arg(right.x())));
        Drag(Qt::LeftButton, {}, {0, 40});
        WaitForRun();
        const QPointF down = Centroid(View()->View().Picture);
        QVERIFY2(down.y() > right.y() + 5, qPrintable(QString("%1 -> %2").arg(right.y()).arg(down.y())));
    }

    void escDuringADragPutsThePictureBack() {
        Start();
        const QImage before = View()->Image()->Shown().copy();
        Press(Qt::LeftButton, {});
        MoveBy({60, 0});
        WaitForRun();
        QVERIFY(View()->Image()->Shown() != before);
        QCOMPARE(View()->Image()->cursor().shape(), Qt::ClosedHandCursor);
        Key(Qt::Key_Escape);
        WaitForRun();
        QCOMPARE(View()->Image()->Shown(), before);
        QCOMPARE(View()->Image()->cursor().shape(), Qt::OpenHandCursor);
        QCOMPARE(Panel_->FieldText("EditAlfa"), std::string("30"));
        QCOMPARE(Panel_->FieldText("EditBeta"), std::string("25"));
        // The picture put back is the one Start drew for these texts.
        QVERIFY(SamePicture(View()->View().Picture, PictureOf(Panel_->Texts())));
    }

    // An exploring run that fails opens no box; its text stands over the
    // picture until the next run that finishes.
    void anErrorWhileExploringIsShownOverThePicture() {
        Start();
        Panel_->SetFieldText("EditRovX", "ln(r)");
        const int boxes = CountBoxes([this] {
            Drag(Qt::LeftButton, {}, {10, 0});
            WaitForRun();
        });
        QCOMPARE(boxes, 0);
        QCOMPARE(View()->Image()->Note(), QString("Nepřípustný argument logaritmu"));
        Panel_->SetFieldText("EditRovX", "sin(r)*(4+2*cos(s))");
        Key(Qt::Key_Left);
        WaitForRun();
        QCOMPARE(View()->Image()->Note(), QString());
        // Start on the failing texts shows the usual box.
        Panel_->SetFieldText("EditRovX", "ln(r)");
        QCOMPARE(CountBoxes([this] { Start(); QTest::qWait(50); }), 1);
    }

    // A slow formula: the event loop goes on (timers fire, the progress
    // shows), and Esc stops the run without a box.
    void aSlowRunStopsOnEsc() {
        Panel_->SetFieldText("EditRovX", kSlowFormula);
        QTest::mouseClick(Find(Panel_.get(), "Start_Button"), Qt::LeftButton);
        bool timerFired = false;
        QTimer::singleShot(50, this, [&] { timerFired = true; });
        QTRY_VERIFY(timerFired);
        QVERIFY(Panel_->Driver().Busy());
        QTRY_VERIFY_WITH_TIMEOUT(View()->Image()->Note().contains("Esc stops"), 5000);
        QVERIFY(View()->Image()->Note().startsWith("Sampling: 0 of 1680 patches"));
        Panel_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Panel_.get()));
        const int boxes = CountBoxes([this] {
            QTest::keyClick(Panel_.get(), Qt::Key_Escape);
            WaitForRun();
        });
        QCOMPARE(boxes, 0);
        QCOMPARE(View()->Image()->Note(), QString());
    }

    void startDuringARunStartsAnew() {
        Panel_->SetFieldText("EditRovX", kSlowFormula);
        QTest::mouseClick(Find(Panel_.get(), "Start_Button"), Qt::LeftButton);
        QTest::qWait(100);
        QVERIFY(Panel_->Driver().Busy());
        Panel_->SetFieldText("EditRovX", "sin(r)*(4+2*cos(s))");
        QCOMPARE(CountBoxes([this] { Start(); }), 0);
        QVERIFY(SamePicture(View()->View().Picture, PictureOf(Panel_->Texts())));
    }

    void exitDuringARunEndsTheProgram() {
        Panel_->SetFieldText("EditRovX", kSlowFormula);
        QTest::mouseClick(Find(Panel_.get(), "Start_Button"), Qt::LeftButton);
        QTimer::singleShot(100, this, [this] { QTest::mouseClick(Find(Panel_.get(), "Exit_Button"), Qt::LeftButton); });
        QTimer watchdog;
        connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(77); });
        watchdog.start(10000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!View()->isVisible());
    }

    // The worker waits for a repaint that the GUI thread will not do, and the
    // GUI thread ends the worker: ending releases the wait first.
    void endingTheWorkerWhileItWaitsForARepaint() {
        Panel_->Driver().Start();
        QElapsedTimer clock;
        clock.start();
        while (!View()->Worker().WaitingForShow() && clock.elapsed() < 10000) QThread::msleep(1);
        QVERIFY(View()->Worker().WaitingForShow());
        View()->Worker().Quit();  // returns: no deadlock
        QVERIFY(!View()->Worker().WaitingForShow());
    }

    void yTwoShowsItsBeginningAndReads() {
        QLineEdit* y2 = Find<QLineEdit>(Panel_.get(), "EditY2");
        Panel_->SetFieldText("EditX2", "123456789");
        QLineEdit* x2 = Find<QLineEdit>(Panel_.get(), "EditX2");
        x2->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(x2->hasFocus());
        QTest::keyClick(x2, Qt::Key_Tab);
        QCOMPARE(y2->text(), QString("123456789.00"));
        QCOMPARE(y2->cursorPosition(), 0);
        const QPalette palette = y2->palette();
        QVERIFY(ContrastRatio(palette.color(QPalette::Disabled, QPalette::Text),
                              palette.color(QPalette::Disabled, QPalette::Base)) >= 4.5);
        // The ratio itself, on known pairs.
        QCOMPARE(ContrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(ContrastRatio(QColor(119, 119, 119), Qt::white) > 4.47, true);
        QCOMPARE(ContrastRatio(QColor(191, 191, 191), QColor(239, 239, 239)) < 1.6, true);
    }

private:
    TView_Window* View() const { return Panel_->Draw3D(); }
    void WaitForRun() { QTRY_VERIFY_WITH_TIMEOUT(!Panel_->Driver().Busy(), 20000); }
    void Start() {
        Panel_->Driver().Start();
        WaitForRun();
    }
    QPoint At(QPoint By) const { return QPoint(200, 200) + By; }
    void Press(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers) {
        QTest::mousePress(View()->Image(), Button, Modifiers, At({0, 0}));
    }
    void MoveBy(QPoint By) {
        // QTest::mouseMove sends no buttons; the explorer only needs positions.
        QMouseEvent move(QEvent::MouseMove, At(By), View()->Image()->mapToGlobal(At(By)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(View()->Image(), &move);
    }
    void Drag(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, QPoint By) {
        Press(Button, Modifiers);
        MoveBy(By / 2);
        MoveBy(By);
        QTest::mouseRelease(View()->Image(), Button, Modifiers, At(By));
    }
    void Wheel(int Delta) {
        QWheelEvent wheel(At({0, 0}), View()->Image()->mapToGlobal(At({0, 0})), {}, {0, Delta},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(View()->Image(), &wheel);
    }
    // Keys go to the view window as the active window, as when a user types
    // into it (the panel's Esc is a shortcut of the panel's window only).
    void Key(Qt::Key K, Qt::KeyboardModifiers Modifiers = {}) {
        View()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(View()));
        QTest::keyClick(View(), K, Modifiers);
    }

    std::unique_ptr<TControl_Panel> Panel_;
};

QTEST_MAIN(ExploreTest)
#include "explore_test.moc"
