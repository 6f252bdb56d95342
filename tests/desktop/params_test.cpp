// The panel's Parameters section on the offscreen platform: which rows show
// as the formulas change, what sliders, typed values and range texts do,
// Play and what stops it, and the picture after every step: what a run on
// the panel's texts draws.

#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include "ControlPanel/desktop/control_panel.h"
#include "ControlPanel/desktop/params_section.h"
#include "ControlPanel/desktop/view_window.h"
#include "ControlPanel/run/param_sweep.h"
#include "support/desktop.h"

using namespace velmora;
using velmora::test::Find;
using velmora::test::ImageOf;
using velmora::test::SamePicture;
using velmora::test::StartPicture;
using velmora::test::ViewState;

namespace {

constexpr std::size_t K = 0, T = 2;

}  // namespace

class ParamsTest;
Q_DECLARE_METATYPE(std::function<void(ParamsTest*)>)

class ParamsTest : public QObject {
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

    // The rows follow the formulas as they are typed, in K N T X Y Z order;
    // the panel grows to hold them and is its old size without them. A
    // hidden row keeps its texts, which the panel's texts carry.
    void theRowsShownFollowTheFormulas() {
        const struct {
            FieldKey Formula;
            const char* Text;
            const char* Shown;
        } steps[] = {
            {&PanelTexts::EditRovX, "2+K*COS(S)", "K"},
            {&PanelTexts::EditRovZ, "T*sin(s)", "KT"},
            {&PanelTexts::EditRovX, "sin(r)*(4+2*cos(s))", "T"},
            {&PanelTexts::EditRovY, "x*y*z*n", "NTXYZ"},
            {&PanelTexts::EditRovY, "1..2+n", "T"},  // does not compile: reads nothing
            {&PanelTexts::EditRovZ, "2*sin(s)", ""},
            {&PanelTexts::EditRovZ, "k+t", "KT"},
        };
        QCOMPARE(Panel_->Params().Shown(), std::string());
        QCOMPARE(Panel_->size(), QSize(354, 255));
        for (const auto& step : steps) {
            Panel_->SetText(step.Formula, step.Text);
            const std::string shown = step.Shown;
            QCOMPARE(Panel_->Params().Shown(), shown);
            for (std::size_t k = 0; k < kParamCount; ++k) {
                const bool visible = shown.find(kParamNames[k]) != std::string::npos;
                QCOMPARE(Slider(k)->isVisible(), visible);
                QCOMPARE(ValueEdit(k)->isVisible(), visible);
            }
            QWidget* section = Find(Panel_.get(), "ParamsSection");
            if (shown.empty()) {
                QCOMPARE(Panel_->size(), QSize(354, 255));
                QVERIFY(!section->isVisible());
            } else {
                QCOMPARE(Panel_->height(), section->geometry().bottom() + 1);
                // Every row within the panel, below the 17 fields (the
                // check box ends at 241).
                for (const char name : shown) {
                    QWidget* slider = Slider(std::size_t(ParamIndex(std::string(1, name))));
                    const QRect at(slider->mapTo(Panel_.get(), QPoint(0, 0)), slider->size());
                    QVERIFY(at.top() > 241);
                    QVERIFY(Panel_->rect().contains(at));
                }
            }
            if (shown == "KT") ValueEdit(T)->setText("0.7");
            if (shown.empty()) QCOMPARE(Panel_->Texts().Params.Param[T].Value, std::string("0.7"));  // hidden, kept
        }
        QCOMPARE(Panel_->Texts().Params.Param[T].Value, std::string("0.7"));
        QCOMPARE(ValueEdit(T)->text(), QString("0.7"));
    }

    // Typing a value moves the slider to where it stands and leaves the text
    // as typed; nothing is drawn.
    void aTypedValueMovesTheSlider_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");  // on 0 .. 1 in steps of 0.01
        QTest::newRow("a position's text") << "0.25" << 25;
        QTest::newRow("between two: the nearer") << "0.333" << 33;
        QTest::newRow("half way: the lower") << "0.005" << 0;
        QTest::newRow("above the range") << "5" << 100;
        QTest::newRow("below the range") << "-3" << 0;
        QTest::newRow("too large for a double") << "1e999" << 100;
    }
    void aTypedValueMovesTheSlider() {
        QFETCH(QString, text);
        QFETCH(int, position);
        Panel_->SetText(&PanelTexts::EditRovX, "2+K*COS(S)");
        Slider(K)->setValue(60);
        QVERIFY(test::WaitForRun(*Panel_));
        ValueEdit(K)->clear();
        QTest::keyClicks(ValueEdit(K), text);
        QCOMPARE(Slider(K)->value(), position);
        QCOMPARE(ValueEdit(K)->text(), text);
        QVERIFY(!Panel_->Session().Busy());
    }

    // The keys move the slider a step (a tenth of the range a page) and
    // each move draws, as a drag of the mouse does.
    void keysMoveTheSliderAStep_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("position");  // on -1 .. 2 in steps of 1/8, from 8 (value 0)
        QTest::addColumn<QString>("value");
        QTest::newRow("right") << QList<int>{Qt::Key_Right} << 9 << "0.125";
        QTest::newRow("up, up") << QList<int>{Qt::Key_Up, Qt::Key_Up} << 10 << "0.25";
        QTest::newRow("left") << QList<int>{Qt::Key_Left} << 7 << "-0.125";
        QTest::newRow("page up: a tenth of 24") << QList<int>{Qt::Key_PageUp} << 10 << "0.25";
        QTest::newRow("end: To exactly") << QList<int>{Qt::Key_End} << 24 << "2";
        QTest::newRow("home, left: stays") << QList<int>{Qt::Key_Home, Qt::Key_Left} << 0 << "-1";
    }
    void keysMoveTheSliderAStep() {
        QFETCH(QList<int>, keys);
        QFETCH(int, position);
        QFETCH(QString, value);
        Panel_->SetText(&PanelTexts::EditRovX, "2+K*COS(S)");
        SetRange(K, "-1", "2", "0.125");
        QCOMPARE(Slider(K)->value(), 8);  // value 0
        Panel_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Panel_.get()));
        Slider(K)->setFocus(Qt::TabFocusReason);
        for (const int key : keys) QTest::keyClick(Slider(K), Qt::Key(key));
        QCOMPARE(Slider(K)->value(), position);
        QCOMPARE(ValueEdit(K)->text(), value);
        QVERIFY(CheckInvariant());
    }

    // A range that cannot be shows the core's error beside its row, the
    // slider disabled and the panel taller; a good range takes it away.
    void aRangeThatCannotBeShowsItsError_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("step");
        QTest::newRow("step 0") << "0" << "1" << "0";
        QTest::newRow("to below from") << "2" << "1" << "0.1";
        QTest::newRow("too many steps") << "0" << "1" << "0.000001";
        QTest::newRow("beyond a double") << "-1e999" << "1" << "0.1";
    }
    void aRangeThatCannotBeShowsItsError() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, step);
        Panel_->SetText(&PanelTexts::EditRovZ, "T*sin(s)");
        const int height = Panel_->height();
        SetRange(T, from, to, step);
        SliderRange range;
        const std::string error = ReadSliderRange('T', {"0", from.toStdString(), to.toStdString(), step.toStdString()}, range);
        QVERIFY(!error.empty());
        auto* label = Find<QLabel>(Panel_.get(), "ParamTError");
        QCOMPARE(label->text(), QString::fromStdString(error));
        QVERIFY(label->isVisible());
        QVERIFY(!Slider(T)->isEnabled());
        QVERIFY(Panel_->height() > height);
        // Play cannot start on it, and says why.
        Find<QPushButton>(Panel_.get(), "PlayButton")->click();
        QVERIFY(!Panel_->Params().Playing());
        QCOMPARE(Find<QLabel>(Panel_.get(), "PlayError")->text(), QString::fromStdString(error));
        SetRange(T, "0", "1", "0.01");
        QVERIFY(!label->isVisible());
        QVERIFY(Slider(T)->isEnabled());
        // Play starts now, and its error goes.
        Find<QPushButton>(Panel_.get(), "PlayButton")->click();
        QVERIFY(Panel_->Params().Playing());
        Find<QPushButton>(Panel_.get(), "PlayButton")->click();
        QVERIFY(!Find(Panel_.get(), "PlayError")->isVisible());
        QCOMPARE(Panel_->height(), height);
    }

    // Random slider moves, typed values and range texts, some without
    // waiting for the run before: once idle, the picture is a run's on the
    // panel's texts, and a slider's value text is its position's.
    void randomSliderMovesKeepThePictureInStep() {
        const quint32 seed = 28;
        QRandomGenerator random(seed);
        Panel_->SetText(&PanelTexts::EditRovX, "2+K*COS(S)");
        Panel_->SetText(&PanelTexts::EditRovZ, "T*sin(s)");
        SetRange(K, "-1", "2", "0.05");
        SetRange(T, "0.5", "3", "0.25");
        int asks = 0;
        connect(&Panel_->Session(), &TRunSession::Asked, this, [&] { ++asks; });
        for (int move = 0; move < 60; ++move) {
            const int asksBefore = asks;
            const std::size_t param = random.bounded(2) ? K : T;
            const int kind = random.bounded(6);
            switch (kind) {
                case 0:
                case 1: Slider(param)->setValue(random.bounded(Slider(param)->maximum() + 1)); break;
                case 2: {
                    const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_PageDown, Qt::Key_PageUp};
                    QTest::keyClick(Slider(param), keys[random.bounded(4)]);
                    break;
                }
                case 3:  // moves in a row: the latest wins
                    for (int i = 0; i < 3; ++i) Slider(param)->setValue(random.bounded(Slider(param)->maximum() + 1));
                    break;
                case 4:  // a typed value, then Start
                    ValueEdit(param)->setText(QString::number(random.bounded(-100, 400) / 100.0));
                    Panel_->Session().Start();
                    break;
                default:  // another range, then a move
                    Edit(param, "To")->setText(QString::number(3 + random.bounded(4)));
                    Slider(param)->setValue(random.bounded(Slider(param)->maximum() + 1));
                    break;
            }
            if (kind != 4 && asks > asksBefore) {  // the slider moved
                SliderRange range;
                const ParamText texts = Panel_->Texts().Params.Param[param];
                QCOMPARE(ReadSliderRange(kParamNames[param], texts, range), std::string());
                QCOMPARE(texts.Value, SliderValueText(range, Slider(param)->value()));
            }
            if (random.bounded(3) == 0) continue;  // the next move while this one runs
            if (!CheckInvariant()) QFAIL(qPrintable(QString("move %1 (kind %2), seed %3").arg(move).arg(kind).arg(seed)));
        }
        QVERIFY(CheckInvariant());
    }

    // Play asks, whenever a picture has come, for the position PlayPosition
    // gives for the time since it began (a clock of the test's), skipping
    // none it could show and asking nothing twice in a row; Pause stops it
    // where it is.
    void playFollowsPlayPosition_data() {
        QTest::addColumn<int>("loop");
        QTest::newRow("forward") << 0;
        QTest::newRow("forward and back") << 1;
    }
    void playFollowsPlayPosition() {
        QFETCH(int, loop);
        Panel_->SetText(&PanelTexts::EditRovX, "2+K*COS(S)");
        SetRange(K, "0", "1", "0.25");
        Find<QLineEdit>(Panel_.get(), "PlayPeriod")->setText("2");
        Find<QComboBox>(Panel_.get(), "PlayLoop")->setCurrentIndex(loop);
        const std::vector<double> times = {10, 10, 10.3, 10.3, 10.45, 10.9, 11.4, 11.7, 12.1, 12.6, 13.3, 15, 17.95, 18.2};
        std::size_t read = 0;
        Panel_->Params().SetClock([&] { return times[std::min(read++, times.size() - 1)]; });
        QStringList asked;
        connect(&Panel_->Session(), &TRunSession::Asked, this, [&] { asked << ValueEdit(K)->text(); });
        Find<QPushButton>(Panel_.get(), "PlayButton")->click();
        QVERIFY(Panel_->Params().Playing());
        QCOMPARE(Find<QPushButton>(Panel_.get(), "PlayButton")->text(), QString("Pause"));
        QVERIFY(QTest::qWaitFor([&] { return read > times.size(); }, 20000));
        Find<QPushButton>(Panel_.get(), "PlayButton")->click();
        QVERIFY(!Panel_->Params().Playing());

        const SliderRange range{0, 1, 0.25, 4};
        const AnimationLoop mode = loop == 1 ? AnimationLoop::ForwardAndBack : AnimationLoop::Forward;
        QStringList expected;
        for (std::size_t i = 0; i < times.size(); ++i) {
            const QString text = QString::fromStdString(SliderValueText(range, PlayPosition(range, times[i] - times[0], 2, mode)));
            if (expected.isEmpty() || expected.back() != text) expected << text;
        }
        QCOMPARE(asked, expected);
        // Paused where it was: the text stays, the picture is its run's.
        QVERIFY(CheckInvariant());
        QTest::qWait(50);
        QCOMPARE(asked, expected);
        QCOMPARE(ValueEdit(K)->text(), expected.back());
    }

    // Play stops where it is on Pause, Esc in either window and any other
    // request; the value text stays at the position last asked for.
    void whatStopsPlay_data() {
        QTest::addColumn<std::function<void(ParamsTest*)>>("stop");
        using Stop = std::function<void(ParamsTest*)>;
        QTest::newRow("Pause") << Stop([](ParamsTest* t) { Find<QPushButton>(t->Panel_.get(), "PlayButton")->click(); });
        QTest::newRow("Esc on the panel") << Stop([](ParamsTest* t) {
            t->Panel_->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(t->Panel_.get()));
            QTest::keyClick(t->Panel_.get(), Qt::Key_Escape);
        });
        QTest::newRow("Esc in the view") << Stop([](ParamsTest* t) {
            t->View()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(t->View()));
            QTest::keyClick(t->View(), Qt::Key_Escape);
        });
        QTest::newRow("Start") << Stop([](ParamsTest* t) { t->Panel_->Session().Start(); });
        QTest::newRow("another slider") << Stop([](ParamsTest* t) { t->Slider(T)->setValue(3); });
        QTest::newRow("typing its value, Enter") << Stop([](ParamsTest* t) {
            QTest::keyClicks(t->ValueEdit(K), "7");
            QVERIFY(!t->Panel_->Params().Playing());  // before Enter
            QTest::keyClick(t->ValueEdit(K), Qt::Key_Return);
        });
    }
    void whatStopsPlay() {
        QFETCH(std::function<void(ParamsTest*)>, stop);
        Panel_->SetText(&PanelTexts::EditRovX, "2+K*COS(S)+T");
        Find<QLineEdit>(Panel_.get(), "PlayPeriod")->setText("1");
        int asks = 0;
        connect(&Panel_->Session(), &TRunSession::Asked, this, [&] { ++asks; });
        Find<QPushButton>(Panel_.get(), "PlayButton")->click();
        QVERIFY(QTest::qWaitFor([&] { return asks >= 3; }, 20000));
        stop(this);
        QVERIFY(!Panel_->Params().Playing());
        QCOMPARE(Find<QPushButton>(Panel_.get(), "PlayButton")->text(), QString("Play"));
        const QString value = ValueEdit(K)->text();
        QVERIFY(test::WaitForRun(*Panel_));
        const int after = asks;
        QTest::qWait(100);
        QCOMPARE(asks, after);
        QCOMPARE(ValueEdit(K)->text(), value);
        SliderRange range;
        QCOMPARE(ReadSliderRange('K', Panel_->Texts().Params.Param[K], range), std::string());
        if (!value.endsWith('7')) QCOMPARE(value.toStdString(), SliderValueText(range, Slider(K)->value()));
        QVERIFY(CheckInvariant());
    }

    // Tab goes through the 17 fields as before, then through the rows
    // shown and Play's controls, and back to Start.
    void theFocusFollowsTheFieldsThenTheRows() {
        Panel_->SetText(&PanelTexts::EditRovX, "2+K*COS(S)");
        Panel_->SetText(&PanelTexts::EditRovZ, "Z");
        const QStringList expected = {"EditBetaLight", "ParamKValue", "ParamKSlider", "ParamKFrom", "ParamKTo",
                                      "ParamKStep",    "ParamZValue", "ParamZSlider", "ParamZFrom", "ParamZTo",
                                      "ParamZStep",    "PlayParam",   "PlayPeriod",   "PlayLoop",   "PlayButton",
                                      "Start_Button",  "EditAlfa"};
        Panel_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Panel_.get()));
        Find(Panel_.get(), "EditBetaLight")->setFocus(Qt::TabFocusReason);
        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused != nullptr);
            visited << focused->objectName();
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(visited, expected);
    }

    // A period that cannot be is said beside Play, which does not start.
    void aPeriodThatCannotBe() {
        Panel_->SetText(&PanelTexts::EditRovX, "2+K*COS(S)");
        for (const char* period : {"0", "-1", "x", "3601"}) {
            Find<QLineEdit>(Panel_.get(), "PlayPeriod")->setText(period);
            Find<QPushButton>(Panel_.get(), "PlayButton")->click();
            QVERIFY(!Panel_->Params().Playing());
            double seconds = 0;
            const std::string error = ReadPlayPeriod(period, seconds);
            QVERIFY(!error.empty());
            QCOMPARE(Find<QLabel>(Panel_.get(), "PlayError")->text(), QString::fromStdString(error));
            QVERIFY(Find(Panel_.get(), "PlayError")->isVisible());
        }
    }

    // An error at a parameter's value while exploring is the note over the
    // picture, no box; the next good value takes it away.
    void anErrorAtAValueIsTheNote() {
        Panel_->SetText(&PanelTexts::EditRovZ, "LN(T)");
        SetRange(T, "0", "1", "0.5");
        int boxes = 0;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) ++boxes, box->accept();
        });
        closer.start(10);
        Slider(T)->setValue(1);
        QVERIFY(test::WaitForRun(*Panel_));
        QCOMPARE(View()->Image()->Note(), QString());
        Slider(T)->setValue(0);
        QVERIFY(test::WaitForRun(*Panel_));
        QVERIFY2(View()->Image()->Note().startsWith(QString::fromUtf8("Nepřípustný argument logaritmu")),
                 qPrintable(View()->Image()->Note()));
        Slider(T)->setValue(2);
        QVERIFY(test::WaitForRun(*Panel_));
        QCOMPARE(View()->Image()->Note(), QString());
        QCOMPARE(boxes, 0);
        QVERIFY(CheckInvariant());
    }

private:
    TView_Window* View() const { return Panel_->Draw3D(); }
    QSlider* Slider(std::size_t Param) const { return Edit<QSlider>(Param, "Slider"); }
    QLineEdit* ValueEdit(std::size_t Param) const { return Edit(Param, "Value"); }
    template <class Control = QLineEdit>
    Control* Edit(std::size_t Param, const char* What) const {
        const QByteArray name = QByteArray("Param") + kParamNames[Param] + What;
        return Find<Control>(Panel_.get(), name.constData());
    }
    void SetRange(std::size_t Param, const QString& From, const QString& To, const QString& Step) {
        Edit(Param, "From")->setText(From);
        Edit(Param, "To")->setText(To);
        Edit(Param, "Step")->setText(Step);
    }
    // Once idle, the window shows the view state's picture, and that is
    // what Start draws from the panel's texts unless the user stopped it.
    bool CheckInvariant() {
        if (!test::WaitForRun(*Panel_)) return false;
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

    std::unique_ptr<TControl_Panel> Panel_;
};

QTEST_MAIN(ParamsTest)
#include "params_test.moc"
