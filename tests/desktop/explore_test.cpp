// Runs off the GUI thread and exploring in the view window, on the offscreen
// platform: gestures and the texts they write, the picture they draw, errors
// over the picture, slow formulas that stop on Esc, and Start during a run.
// The rule behind every check: once the worker is idle, the window shows
// what Start draws from the panel's texts, or the user stopped that run and
// the window shows it as far as it was painted.

#include <functional>
#include <memory>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "ControlPanel/desktop/control_panel.h"
#include "ControlPanel/desktop/view_explorer.h"
#include "ControlPanel/desktop/view_window.h"
#include "ControlPanel/run/explore_texts.h"
#include "support/desktop.h"

using namespace velmora;
using velmora::test::Background;
using velmora::test::Find;
using velmora::test::ImageOf;
using velmora::test::SamePicture;
using velmora::test::StartPicture;
using velmora::test::ViewState;

namespace {

// A formula whose every evaluation takes seconds: two billion
// multiplications that never settle.
const char* const kSlowFormula = "1.0000001^2000000000";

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
        Panel_->SetText(&PanelTexts::EditRough, "0");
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
        QTest::newRow("four notches in, four out") << Gesture([](ExploreTest* t) {
            for (int delta : {120, 120, 120, 120, -120, -120, -120, -120}) t->Wheel(delta);
        }) << QStringList{"30", "25", "60", "30", "15"};
        QTest::newRow("a typed text starts a new series") << Gesture([](ExploreTest* t) {
            t->Wheel(120);
            t->Panel_->SetText(&PanelTexts::EditD, "20");
            t->Wheel(-120);
        }) << QStringList{"30", "25", "60", "30", "22.22"};
        QTest::newRow("arrow right") << Gesture([](ExploreTest* t) { t->Key(Qt::Key_Right); })
                                     << QStringList{"25", "25", "60", "30", "15"};
        QTest::newRow("shift+arrow up") << Gesture([](ExploreTest* t) { t->Key(Qt::Key_Up, Qt::ShiftModifier); })
                                        << QStringList{"30", "24", "60", "30", "15"};
        QTest::newRow("arrow left, down") << Gesture([](ExploreTest* t) { t->Key(Qt::Key_Left), t->Key(Qt::Key_Down); })
                                          << QStringList{"35", "30", "60", "30", "15"};
        QTest::newRow("plus and minus") << Gesture([](ExploreTest* t) { t->Key(Qt::Key_Plus), t->Key(Qt::Key_Minus); })
                                        << QStringList{"30", "25", "60", "30", "15"};
        QTest::newRow("four + and four -") << Gesture([](ExploreTest* t) {
            for (Qt::Key key : {Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Minus,
                                Qt::Key_Minus, Qt::Key_Minus, Qt::Key_Minus})
                t->Key(key);
        }) << QStringList{"30", "25", "60", "30", "15"};
    }

    // The texts the gesture writes, and the picture: what a run on the
    // panel's texts draws.
    void gesturesWriteTexts() {
        QFETCH(Gesture, gesture);
        QFETCH(QStringList, texts);
        gesture(this);
        QVERIFY(test::WaitForRun(*Panel_));
        const FieldKey fields[] = {&PanelTexts::EditAlfa, &PanelTexts::EditBeta, &PanelTexts::EditAlfaLight,
                                   &PanelTexts::EditBetaLight, &PanelTexts::EditD};
        for (int k = 0; k < texts.size(); ++k)
            QCOMPARE(QString::fromStdString(Panel_->Text(fields[k])), texts[k]);
        CheckInvariant();
    }

    // The surface turns as if grabbed: a small square on the eye's side
    // follows the mouse.
    void dragTurnsTheSurfaceAsIfGrabbed() {
        Panel_->SetText(&PanelTexts::EditRovX, "4.3+0.4*r");
        Panel_->SetText(&PanelTexts::EditRovY, "2.5+0.4*s");
        Panel_->SetText(&PanelTexts::EditRovZ, "0.4*s");
        Panel_->SetText(&PanelTexts::EditR1, "0");
        Panel_->SetText(&PanelTexts::EditR2, "1");
        Panel_->SetText(&PanelTexts::EditS1, "0");
        Panel_->SetText(&PanelTexts::EditS2, "1");
        Start();
        const QPointF before = Centroid(ViewState(*Panel_).Picture);
        Drag(Qt::LeftButton, {}, {40, 0});
        QVERIFY(test::WaitForRun(*Panel_));
        const QPointF right = Centroid(ViewState(*Panel_).Picture);
        QVERIFY2(right.x() > before.x() + 5, qPrintable(QString("%1 -> %2").arg(before.x()).arg(right.x())));
        Drag(Qt::LeftButton, {}, {0, 40});
        QVERIFY(test::WaitForRun(*Panel_));
        const QPointF down = Centroid(ViewState(*Panel_).Picture);
        QVERIFY2(down.y() > right.y() + 5, qPrintable(QString("%1 -> %2").arg(right.y()).arg(down.y())));
    }

    // A diagonal drag turns both angles; Esc with the button still down puts
    // both back, and the picture from before the press.
    void escDuringADragPutsBothAnglesAndThePictureBack() {
        Start();
        const QImage before = View()->Image()->Shown().copy();
        Press(Qt::LeftButton, {});
        MoveBy({60, 30});
        QVERIFY(test::WaitForRun(*Panel_));
        QCOMPARE(Panel_->Text(&PanelTexts::EditAlfa), std::string("359.99"));
        QCOMPARE(Panel_->Text(&PanelTexts::EditBeta), std::string("40"));
        QVERIFY(View()->Image()->Shown() != before);
        QCOMPARE(View()->Image()->cursor().shape(), Qt::ClosedHandCursor);
        Key(Qt::Key_Escape);
        QVERIFY(test::WaitForRun(*Panel_));
        QCOMPARE(View()->Image()->Shown(), before);
        QCOMPARE(View()->Image()->cursor().shape(), Qt::OpenHandCursor);
        QCOMPARE(Panel_->Text(&PanelTexts::EditAlfa), std::string("30"));
        QCOMPARE(Panel_->Text(&PanelTexts::EditBeta), std::string("25"));
        CheckInvariant();
        // The button's release after Esc does nothing more.
        QTest::mouseRelease(View()->Image(), Qt::LeftButton, {}, At({60, 30}));
        QVERIFY(!Panel_->Session().Busy());
    }

    // Right-press and move turns the light and opens no menu; a right click
    // that does not move opens the menu on its release, not on the press.
    void rightPressAndMoveTurnsTheLightAStillClickOpensTheMenu() {
        QMenu* menu = View()->findChild<QMenu*>("ViewMenu");
        QVERIFY(menu != nullptr);
        Press(Qt::RightButton, {});
        QVERIFY(!menu->isVisible());
        MoveBy({10, 10}, Qt::RightButton);
        QTest::mouseRelease(View()->Image(), Qt::RightButton, {}, At({10, 10}));
        QVERIFY(test::WaitForRun(*Panel_));
        QCOMPARE(Panel_->Text(&PanelTexts::EditAlfaLight), std::string("55"));
        QCOMPARE(Panel_->Text(&PanelTexts::EditBetaLight), std::string("35"));
        QVERIFY(!menu->isVisible());

        Press(Qt::RightButton, {});
        QVERIFY(!menu->isVisible());
        QTest::mouseRelease(View()->Image(), Qt::RightButton, {}, At({0, 0}));
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        CheckInvariant();
    }

    // The fault as a user met it: right click, Esc closes the menu, a notch of
    // the wheel, Esc. The panel and the picture agree all along.
    void escAfterAMenuKeepsThePanelAndThePictureInStep() {
        Start();
        QMenu* menu = View()->findChild<QMenu*>("ViewMenu");
        QTest::mouseClick(View()->Image(), Qt::RightButton, {}, At({0, 0}));
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        Wheel(120);
        QVERIFY(test::WaitForRun(*Panel_));
        QCOMPARE(Panel_->Text(&PanelTexts::EditD), std::string("13.5"));
        CheckInvariant();
        Key(Qt::Key_Escape);
        QVERIFY(test::WaitForRun(*Panel_));
        QCOMPARE(Panel_->Text(&PanelTexts::EditD), std::string("13.5"));
        CheckInvariant();
    }

    // The arrow keys, + and - after the picture's menu and after a menu of
    // the menu bar, each closed with Esc.
    void keyboardExploringWorksAfterAnyMenu_data() {
        QTest::addColumn<QString>("menu");
        QTest::newRow("picture's menu") << "ViewMenu";
        QTest::newRow("File") << "FileMenu";
        QTest::newRow("Help") << "HelpMenu";
    }
    void keyboardExploringWorksAfterAnyMenu() {
        QFETCH(QString, menu);
        QMenu* shown = View()->findChild<QMenu*>(menu);
        QVERIFY(shown != nullptr);
        if (menu == "ViewMenu") {
            QTest::mouseClick(View()->Image(), Qt::RightButton, {}, At({0, 0}));
        } else {
            View()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(View()));
            View()->menuBar()->setActiveAction(shown->menuAction());
        }
        QTRY_VERIFY(shown->isVisible());
        QTest::keyClick(shown, Qt::Key_Escape);
        QTRY_VERIFY(!shown->isVisible());
        // Esc on the menu bar leaves its keyboard mode.
        if (menu != "ViewMenu" && View()->menuBar()->activeAction() != nullptr)
            QTest::keyClick(View()->menuBar(), Qt::Key_Escape);
        Key(Qt::Key_Right);
        Key(Qt::Key_Plus);
        QVERIFY(test::WaitForRun(*Panel_));
        QCOMPARE(Panel_->Text(&PanelTexts::EditAlfa), std::string("25"));
        QCOMPARE(Panel_->Text(&PanelTexts::EditD), std::string("13.5"));
        CheckInvariant();
    }

    // An exploring run that fails opens no box; its text, with the formula
    // and the point where it failed, stands over the picture until the next
    // run that finishes.
    void anErrorWhileExploringIsShownOverThePicture() {
        Start();
        Panel_->SetText(&PanelTexts::EditRovY, "ln(r)");
        const int boxes = CountBoxes([this] {
            Drag(Qt::LeftButton, {}, {10, 0});
            QVERIFY(test::WaitForRun(*Panel_));
        });
        QCOMPARE(boxes, 0);
        QCOMPARE(View()->Image()->Note(),
                 QString::fromUtf8("Nepřípustný argument logaritmu \u2014 in y(r,s) at r = 0, s = 3.14"));
        CheckInvariant();
        Panel_->SetText(&PanelTexts::EditRovY, "cos(r)*(4+2*cos(s))");
        Key(Qt::Key_Left);
        QVERIFY(test::WaitForRun(*Panel_));
        QCOMPARE(View()->Image()->Note(), QString());
        // Start on the failing texts shows the usual box, its text unchanged.
        Panel_->SetText(&PanelTexts::EditRovY, "ln(r)");
        QCOMPARE(CountBoxes([this] { Start(); QTest::qWait(50); }), 1);
    }

    // A slow formula: the event loop goes on, the progress shows after 0.3 s
    // (and by 1.5 s, loose enough for a loaded machine), and Esc stops the
    // run without a box. The window then shows the picture as the stopped
    // run left it: the view state's.
    void aSlowRunShowsProgressAndStopsOnEsc() {
        Start();  // a picture that the stopped run's must replace
        Panel_->SetText(&PanelTexts::EditRovX, kSlowFormula);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(Find(Panel_.get(), "Start_Button"), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return View()->Image()->Note().contains("Esc stops"); }, 1500));
        const qint64 shownAfter = clock.elapsed();
        QVERIFY2(shownAfter >= kProgressAfterMs, qPrintable(QString::number(shownAfter)));
        QVERIFY(View()->Image()->Note().startsWith("Sampling: 0 of 1680 patches"));
        QVERIFY(Panel_->Session().Busy());
        Panel_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Panel_.get()));
        const int boxes = CountBoxes([this] {
            QTest::keyClick(Panel_.get(), Qt::Key_Escape);
            QVERIFY(test::WaitForRun(*Panel_));
        });
        QCOMPARE(boxes, 0);
        QCOMPARE(View()->Image()->Note(), QString());
        QCOMPARE(Panel_->Session().LastOutcome().status, RunOutcome::Status::Stopped);
        QCOMPARE(View()->Image()->Shown(), ImageOf(ViewState(*Panel_).Picture));
        QCOMPARE(test::CountPixelsOtherThan(ViewState(*Panel_).Picture, Background()), 0);  // cleared
    }

    void startDuringARunStartsAnew() {
        Panel_->SetText(&PanelTexts::EditRovX, kSlowFormula);
        QTest::mouseClick(Find(Panel_.get(), "Start_Button"), Qt::LeftButton);
        QTest::qWait(100);
        QVERIFY(Panel_->Session().Busy());
        Panel_->SetText(&PanelTexts::EditRovX, "sin(r)*(4+2*cos(s))");
        QCOMPARE(CountBoxes([this] { Start(); }), 0);
        CheckInvariant();
    }

    // The worker ends in the middle of a staged run, and nothing is asked
    // of it afterwards.
    void shuttingDownDuringAStagedRun() {
        Panel_->Session().Start();
        Panel_->Session().Shutdown();
        QVERIFY(!Panel_->Session().Worker().Busy());
        Panel_->Session().Start();
        QVERIFY(!Panel_->Session().Busy());
    }

    // Random gestures, the invariant after each against a run on the panel's
    // texts. Fixed seeds, so that a run is repeatable and CI sees the same
    // sequences every time; VELMORA_GESTURE_SEED adds one (a number replays
    // it, "random" draws a new one and prints it).
    void randomGesturesKeepThePictureInStepWithThePanel_data() {
        QTest::addColumn<quint32>("seed");
        for (const quint32 seed : {2005u, 17u}) QTest::addRow("seed %u", seed) << seed;
        const QByteArray given = qgetenv("VELMORA_GESTURE_SEED");
        if (!given.isEmpty()) {
            const quint32 seed = given == "random" ? QRandomGenerator::system()->generate() : given.toUInt();
            QTest::addRow("seed %u, given", seed) << seed;
        }
    }
    void randomGesturesKeepThePictureInStepWithThePanel() {
        QFETCH(quint32, seed);
        qInfo("gesture seed %u (VELMORA_GESTURE_SEED=%u replays it)", seed, seed);
        QRandomGenerator random(seed);
        Start();
        constexpr int kGestures = 200;
        for (int g = 0; g < kGestures; ++g) {
            const int kind = random.bounded(9);
            const QPoint by(random.bounded(-40, 41), random.bounded(-40, 41));
            switch (kind) {
                case 0: Drag(Qt::LeftButton, {}, by); break;
                case 1: Drag(Qt::RightButton, {}, by); break;
                case 2:  // a drag undone with Esc, the button still down
                    Press(Qt::LeftButton, random.bounded(2) ? Qt::ShiftModifier : Qt::NoModifier);
                    MoveBy(by);
                    if (random.bounded(2)) QVERIFY(test::WaitForRun(*Panel_));
                    Key(Qt::Key_Escape);
                    QTest::mouseRelease(View()->Image(), Qt::LeftButton, {}, At(by));
                    break;
                case 3: {  // a still right click: the menu, closed with Esc
                    QMenu* menu = View()->findChild<QMenu*>("ViewMenu");
                    QTest::mouseClick(View()->Image(), Qt::RightButton, {}, At({0, 0}));
                    QTRY_VERIFY(menu->isVisible());
                    QTest::keyClick(menu, Qt::Key_Escape);
                    QTRY_VERIFY(!menu->isVisible());
                    break;
                }
                case 4: Wheel(random.bounded(2) ? 120 : -120); break;
                case 5: Wheel(random.bounded(-180, 181)); break;
                case 6: {
                    const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Plus, Qt::Key_Minus};
                    Key(keys[random.bounded(6)], random.bounded(2) ? Qt::ShiftModifier : Qt::NoModifier);
                    break;
                }
                case 7:  // Esc while a run is on its way, or when idle
                    Wheel(120);
                    Key(Qt::Key_Escape);
                    break;
                default: Key(Qt::Key_Escape); break;
            }
            QVERIFY2(test::WaitForRun(*Panel_), qPrintable(QString("gesture %1").arg(g)));
            const bool held = CheckInvariant();
            if (!held) QFAIL(qPrintable(QString("gesture %1 (kind %2), seed %3").arg(g).arg(kind).arg(seed)));
        }
    }

private:
    TView_Window* View() const { return Panel_->Draw3D(); }
    void Start() {
        Panel_->Session().Start();
        QVERIFY(test::WaitForRun(*Panel_));
    }
    // Once idle, the window shows the view state's picture, and that is
    // what Start draws from the panel's texts unless the user stopped it.
    bool CheckInvariant() {
        [&] { QVERIFY(test::WaitForRun(*Panel_)); }();
        const TDraw3D state = ViewState(*Panel_);
        if (View()->Image()->Shown() != ImageOf(state.Picture)) {
            qWarning("the window does not show the view state's picture");
            return false;
        }
        if (Panel_->Session().LastOutcome().status == RunOutcome::Status::Stopped) return true;
        if (!SamePicture(state.Picture, StartPicture(Panel_->Texts()))) {
            qWarning("the picture is not Start's for the panel's texts");
            return false;
        }
        return true;
    }
    QPoint At(QPoint By) const { return QPoint(200, 200) + By; }
    void Press(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers) {
        QTest::mousePress(View()->Image(), Button, Modifiers, At({0, 0}));
    }
    void MoveBy(QPoint By, Qt::MouseButton Held = Qt::LeftButton) {
        // QTest::mouseMove sends no buttons: a move with the button held.
        QMouseEvent move(QEvent::MouseMove, At(By), View()->Image()->mapToGlobal(At(By)), Qt::NoButton, Held,
                         Qt::NoModifier);
        QApplication::sendEvent(View()->Image(), &move);
    }
    void Drag(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, QPoint By) {
        Press(Button, Modifiers);
        MoveBy(By / 2, Button);
        MoveBy(By, Button);
        QTest::mouseRelease(View()->Image(), Button, Modifiers, At(By));
    }
    void Wheel(int Delta) {
        QWheelEvent wheel(At({0, 0}), View()->Image()->mapToGlobal(At({0, 0})), {}, {0, Delta},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(View()->Image(), &wheel);
    }
    // Keys go to the view window as the active window, to whatever has the
    // focus there, as when a user types into it.
    void Key(Qt::Key K, Qt::KeyboardModifiers Modifiers = {}) {
        View()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(View()));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr && focus->window() == View() ? focus : View(), K, Modifiers);
    }

    std::unique_ptr<TControl_Panel> Panel_;
};

QTEST_MAIN(ExploreTest)
#include "explore_test.moc"
