// The desktop program's panel and view window on the offscreen platform:
// controls and defaults, focus order, SetY2, Start, the error boxes and how
// the program ends.

#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QSet>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include "ControlPanel/desktop/control_panel.h"
#include "ControlPanel/desktop/dialogs.h"
#include "ControlPanel/desktop/readable_text.h"
#include "ControlPanel/desktop/view_window.h"
#include "ControlPanel/run/picture_description.h"
#include "support/desktop.h"
#include "velmora_version.h"

using namespace velmora;
using velmora::test::Background;
using velmora::test::CountMatchingPixels;
using velmora::test::CountPixelsOtherThan;
using velmora::test::Find;
using velmora::test::ViewState;

namespace {

struct ControlRow {
    const char* Name;
    const char* Class;
    QRect Geometry;
    const char* Text;
    int FontPixels;
};

// The panel's controls in creation order.
const ControlRow Controls[] = {
    {"Start_Button", "QPushButton", {252, 7, 39, 20}, "Start", 10},
    {"StaticText10", "QLabel", {13, 7, 76, 20}, "Perspectine", 15},
    {"EditAlfa", "QLineEdit", {124, 33, 39, 21}, "30", 10},
    {"EditBeta", "QLineEdit", {124, 59, 39, 21}, "25", 10},
    {"StaticText14", "QLabel", {279, 33, 39, 20}, "Scale", 15},
    {"StaticText15", "QLabel", {225, 59, 20, 20}, "x =", 15},
    {"StaticText16", "QLabel", {225, 85, 21, 20}, "y =", 15},
    {"EditX1", "QLineEdit", {253, 59, 39, 21}, "-7", 10},
    {"EditX2", "QLineEdit", {298, 59, 40, 21}, "7", 10},
    {"EditY1", "QLineEdit", {253, 85, 39, 21}, "-7", 10},
    {"EditY2", "QLineEdit", {298, 85, 40, 21}, "7", 10},
    {"Exit_Button", "QPushButton", {297, 7, 40, 20}, "Exit", 10},
    {"StaticText1", "QLabel", {233, 111, 111, 20}, "Parameters Limits", 15},
    {"EditR1", "QLineEdit", {253, 137, 39, 21}, "0", 10},
    {"EditR2", "QLineEdit", {298, 137, 40, 21}, "6.28", 10},
    {"EditS1", "QLineEdit", {253, 163, 39, 21}, "3.14", 10},
    {"EditS2", "QLineEdit", {298, 163, 40, 21}, "6.28", 10},
    {"StaticText2", "QLabel", {225, 137, 15, 20}, "r=", 15},
    {"StaticText3", "QLabel", {225, 163, 18, 20}, "s=", 15},
    {"StaticText4", "QLabel", {13, 111, 39, 20}, "x(r,s)=", 15},
    {"EditRovX", "QLineEdit", {59, 111, 150, 21}, "sin(r)*(4+2*cos(s))", 10},
    {"EditRovY", "QLineEdit", {59, 137, 150, 21}, "cos(r)*(4+2*cos(s))", 10},
    {"EditRovZ", "QLineEdit", {59, 163, 150, 21}, "2*sin(s)", 10},
    {"StaticText5", "QLabel", {13, 137, 40, 20}, "y(r,s)=", 15},
    {"StaticText6", "QLabel", {13, 163, 39, 20}, "z(r,s)=", 15},
    {"StaticText7", "QLabel", {13, 33, 93, 20}, "Horizont. angle", 15},
    {"StaticText8", "QLabel", {13, 59, 86, 20}, "Vertical angle", 15},
    {"StaticText9", "QLabel", {13, 85, 69, 20}, "Center Dist", 15},
    {"EditD", "QLineEdit", {124, 85, 39, 21}, "15", 10},
    {"StaticText13", "QLabel", {200, 200, 73, 20}, "Roughness", 13},
    {"EditRough", "QLineEdit", {292, 200, 41, 21}, "20", 10},
    {"CheckDisp", "QCheckBox", {200, 224, 135, 17}, "Color Dispersion", 13},
    {"StaticText17", "QLabel", {336, 200, 16, 20}, "%", 13},
    {"StaticText18", "QLabel", {168, 8, 32, 20}, "Light", 13},
    {"EditAlfaLight", "QLineEdit", {170, 33, 41, 21}, "60", 10},
    {"EditBetaLight", "QLineEdit", {170, 59, 41, 21}, "30", 10},
};

QString ShownText(const QWidget* Control) {
    if (auto* edit = qobject_cast<const QLineEdit*>(Control)) return edit->text();
    if (auto* label = qobject_cast<const QLabel*>(Control)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(Control)) return button->text();
    return "<no text>";
}

struct CaughtBox {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon;
    QMessageBox::StandardButtons Buttons;
    QString Detail;  // the informative text below Text
    bool Plain;      // every label of the box shows plain text
    int Width;
};

bool AllPlain(const QMessageBox* Box) {
    for (const QLabel* label : Box->findChildren<QLabel*>())
        if (label->textFormat() != Qt::PlainText) return false;
    return true;
}

// Answers the message boxes a handler opens: while the box's own event loop
// runs, a timer finds it as the active modal widget, records it, runs
// WhileShown and presses OK. The test never blocks on a box.
class ModalBoxCatcher {
public:
    explicit ModalBoxCatcher(std::function<void()> WhileShown = {}) : WhileShown_(std::move(WhileShown)) {
        QObject::connect(&Timer_, &QTimer::timeout, [this] { Answer(); });
        Timer_.start(10);
    }
    const std::vector<CaughtBox>& Boxes() const { return Boxes_; }

private:
    void Answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        Boxes_.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->informativeText(),
                          AllPlain(box), box->width()});
        if (WhileShown_) WhileShown_();
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }

    QTimer Timer_;
    std::function<void()> WhileShown_;
    std::vector<CaughtBox> Boxes_;
};

// Records every paint of the picture widget: how many pixels of what it
// shows differ from the background at that moment, and runs OnPaint.
class PaintProbe : public QObject {
public:
    explicit PaintProbe(TPicture_Image* Image) : Image_(Image) { Image->installEventFilter(this); }
    std::vector<int> Painted;
    std::function<void()> OnPaint;

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) {
            int count = 0;
            const QImage& shown = Image_->Shown();
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) count += shown.pixelColor(x, y) != Background();
            Painted.push_back(count);
            if (OnPaint) OnPaint();
        }
        return false;
    }

private:
    TPicture_Image* Image_;
};

// Counts the close events a window receives.
class CloseCounter : public QObject {
public:
    explicit CloseCounter(QWidget* Window) { Window->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        Count += Event->type() == QEvent::Close;
        return false;
    }
};

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // As the program's entry sets it: only the view window ends the program.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void init() {
        Panel_ = std::make_unique<TControl_Panel>();
        Panel_->show();
        QVERIFY(QTest::qWaitForWindowExposed(Panel_.get()));
        QVERIFY(QTest::qWaitForWindowExposed(View()));
        Panel_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Panel_.get()));
    }

    void cleanup() { Panel_.reset(); }

    void controls_data() {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fontPixels");
        for (const ControlRow& row : Controls)
            QTest::newRow(row.Name) << row.Class << row.Geometry << row.Text << row.FontPixels;
    }

    void controls() {
        QFETCH(QString, className);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(int, fontPixels);
        QWidget* control = Find(Panel_.get(), QTest::currentDataTag());
        QVERIFY(control != nullptr);
        QCOMPARE(control->metaObject()->className(), className);
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(ShownText(control), text);
        const QFontInfo font(control->font());
        QCOMPARE(font.family(), QString("DejaVu Sans"));
        QCOMPARE(font.pixelSize(), fontPixels);
        // No caption is cut off by its box.
        if (qobject_cast<QLabel*>(control))
            QVERIFY(QFontMetrics(control->font()).horizontalAdvance(text) <= geometry.width());
        if (qobject_cast<QCheckBox*>(control)) QVERIFY(control->sizeHint().width() <= geometry.width());
        QVERIFY(control->isVisible());
        // Only EditY2 is disabled: SetY2 alone writes it.
        QCOMPARE(control->isEnabled(), control->objectName() != "EditY2");
    }

    void controlsInCreationOrder() {
        QStringList expected;
        for (const ControlRow& row : Controls) expected << row.Name;
        expected << "ParamsSection";  // after the 17 fields, hidden while no formula reads a parameter
        QStringList created;
        for (const QWidget* child : Panel_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            created << child->objectName();
        QCOMPARE(created, expected);

        auto* check = Find<QCheckBox>(Panel_.get(), "CheckDisp");
        QVERIFY(!check->isChecked());
        QCOMPARE(check->layoutDirection(), Qt::RightToLeft);  // caption left of the box
    }

    // The panel starts with the texts velmora-render takes when an option is
    // left out: both come from the one table of fields.
    void defaultsAreVelmoraRendersDefaults() {
        QVERIFY(Panel_->Texts() == PanelTexts());
        for (const ControlRow& row : Controls) {
            const PanelField* field = FieldOfControl(row.Name);
            if (field != nullptr) QCOMPARE(QString::fromUtf8(field->Default), QString(row.Text));
        }
    }

    // Each field of the table is its own edit box, by the member that keys it.
    void fieldsByTheirMembers() {
        for (std::size_t k = 0; k < kPanelFields.size(); ++k)
            Panel_->SetText(kPanelFields[k].Text, "text " + std::to_string(k));
        const PanelTexts texts = Panel_->Texts();
        for (std::size_t k = 0; k < kPanelFields.size(); ++k) {
            const std::string expected = "text " + std::to_string(k);
            QCOMPARE(Edit(std::string(kPanelFields[k].Control).c_str())->text().toStdString(), expected);
            QCOMPARE(Panel_->Text(kPanelFields[k].Text), expected);
            QCOMPARE(texts.*kPanelFields[k].Text, expected);
        }
    }

    void windowsAtStartUp() {
        QCOMPARE(Panel_->windowTitle(), QString("Lin. Perspective - Control Panel"));
        QCOMPARE(Panel_->frameGeometry().topLeft(), QPoint(40, 48));
        QCOMPARE(Panel_->size(), QSize(354, 255));

        TView_Window* view = View();
        QVERIFY(view->isVisible());
        QCOMPARE(view->windowTitle(), QString("Velmora"));
        QCOMPARE(view->frameGeometry().topLeft(), QPoint(400, 50));
        // The picture area is 500 x 500 below the menu bar; the window is as
        // much taller as the bar is high.
        QMenuBar* bar = view->menuBar();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->height() > 0);
        QWidget* image = view->Image();
        QCOMPARE(image->objectName(), QString("Image"));
        QCOMPARE(image->geometry(), QRect(0, bar->height(), 500, 500));
        QCOMPARE(view->size(), QSize(500, 500 + bar->height()));

        // A white picture until the first run, shown whole: every one of its
        // 500 x 500 pixels, with no frame over any of them.
        const TPicture picture = ViewState(*Panel_).Picture;
        QCOMPARE(QSize(picture.Width(), picture.Height()), QSize(500, 500));
        QCOMPARE(CountPixelsOtherThan(picture, Qt::white), 0);
        QCOMPARE(image->visibleRegion().boundingRect(), QRect(0, 0, 500, 500));
        QCOMPARE(CountMatchingPixels(view->grab().toImage(), picture, image->pos()), 500 * 500);
    }

    void focusOrder() {
        const QStringList expected = {"Start_Button", "EditAlfa", "EditBeta", "EditX1",    "EditX2",
                                      "EditY1",       "Exit_Button", "EditR1", "EditR2",   "EditS1",
                                      "EditS2",       "EditRovX", "EditRovY", "EditRovZ",  "EditD",
                                      "EditRough",    "CheckDisp", "EditAlfaLight", "EditBetaLight",
                                      "Start_Button"};
        Find(Panel_.get(), "Start_Button")->setFocus(Qt::TabFocusReason);
        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused != nullptr);
            visited << focused->objectName();
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(visited, expected);
    }

    void setY2_data() {
        QTest::addColumn<QString>("x1");
        QTest::addColumn<QString>("x2");
        QTest::addColumn<QString>("y1");
        QTest::addColumn<QSize>("clientSize");
        QTest::addColumn<QString>("fieldLeft");
        QTest::addColumn<QString>("expectedY2");
        QTest::addColumn<QString>("errorText");

        const QSize square(500, 500);
        QTest::newRow("defaults") << "-7" << "7" << "-7" << square << "EditX1" << "7.00" << "";
        QTest::newRow("half as high") << "-7" << "7" << "-7" << QSize(500, 250) << "EditX1" << "0.00" << "";
        QTest::newRow("X1 = X2 gives Y1") << "3" << "3" << "-2" << QSize(500, 250) << "EditX2" << "-2.00" << "";
        QTest::newRow("X2 < X1 goes below Y1") << "5" << "2" << "1" << square << "EditY1" << "-2.00" << "";
        QTest::newRow("rounded to two decimals") << "0" << "1" << "0" << QSize(500, 333) << "EditY1" << "0.67" << "";
        QTest::newRow("too large for a double") << "1e400" << "7" << "-7" << square << "EditX1" << "7"
                                                << "Floating point overflow";
    }

    void setY2() {
        QFETCH(QString, x1);
        QFETCH(QString, x2);
        QFETCH(QString, y1);
        QFETCH(QSize, clientSize);
        QFETCH(QString, fieldLeft);
        QFETCH(QString, expectedY2);
        QFETCH(QString, errorText);

        // The picture area, with the menu bar above it.
        QVERIFY(View()->menuBar()->height() > 0);
        View()->ResizePictureArea(clientSize);
        QTRY_COMPARE(View()->Image()->size(), clientSize);
        Edit("EditX1")->setText(x1);
        Edit("EditX2")->setText(x2);
        Edit("EditY1")->setText(y1);
        QLineEdit* field = Edit(fieldLeft.toLatin1().constData());
        field->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(Edit("EditY2")->text(), QString("7"));  // untouched until the focus leaves

        ModalBoxCatcher catcher;
        QTest::keyClick(field, Qt::Key_Tab);
        QTRY_VERIFY(!field->hasFocus());
        QCOMPARE(Edit("EditY2")->text(), expectedY2);
        if (errorText.isEmpty()) {
            QCOMPARE(catcher.Boxes().size(), std::size_t(0));
        } else {
            QTRY_COMPARE(catcher.Boxes().size(), std::size_t(1));
            QCOMPARE(catcher.Boxes()[0].Text, errorText);
            QCOMPARE(catcher.Boxes()[0].Icon, QMessageBox::Critical);
        }
    }

    void startAfterTypingUpdatesEditY2First() {
        QLineEdit* x2 = Edit("EditX2");
        x2->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(x2->hasFocus());
        x2->selectAll();
        QTest::keyClicks(x2, "3.333");
        QCOMPARE(x2->text(), QString("3.333"));
        QCOMPARE(Edit("EditY2")->text(), QString("7"));

        QTest::mouseClick(Find(Panel_.get(), "Start_Button"), Qt::LeftButton);
        QCOMPARE(Edit("EditY2")->text(), QString("3.33"));
        WaitForRun();
        // The run read Y2 back from EditY2's new text, not from the stale "7"
        // nor from the unrounded 3.333.
        // Exactly 3.33 narrowed to 40 significant bits (QCOMPARE on doubles
        // would forgive the narrowing).
        QVERIFY(ViewState(*Panel_).Y2 == 0x1.aa3d70a3d8p+1);
        QVERIFY(CountPixelsOtherThan(ViewState(*Panel_).Picture, Background()) > 0);
    }

    void startPaintsInStages() {
        QTest::qWait(20);  // paints of the window still pending from its start
        PaintProbe probe(View()->Image());
        ModalBoxCatcher catcher;
        QTest::mouseClick(Find(Panel_.get(), "Start_Button"), Qt::LeftButton);
        WaitForRun();
        QCOMPARE(catcher.Boxes().size(), std::size_t(0));
        const TPicture picture = ViewState(*Panel_).Picture;

        // Shown at once and in stages: the first repaint already shows part of
        // the surface, the last shows all of it.
        QVERIFY2(probe.Painted.size() >= 3, qPrintable(QString::number(probe.Painted.size())));
        const int painted = CountPixelsOtherThan(picture, Background());
        QVERIFY(probe.Painted.front() > 0);
        QVERIFY(probe.Painted.front() < painted);
        QCOMPARE(probe.Painted.back(), painted);
        QVERIFY2(painted > 20000, qPrintable(QString::number(painted)));

        // Pixel for pixel, every one of them.
        QCOMPARE(CountMatchingPixels(View()->grab().toImage(), picture, View()->Image()->pos()), 500 * 500);
    }

    void badFormulaShowsErrorAndLeavesPictureCleared() {
        QTest::mouseClick(Find(Panel_.get(), "Start_Button"), Qt::LeftButton);
        WaitForRun();
        QVERIFY(CountPixelsOtherThan(ViewState(*Panel_).Picture, Background()) > 0);

        Edit("EditRovZ")->setText("2*sin(s");
        PaintProbe probe(View()->Image());
        std::vector<int> paintedWhileBoxShown;
        ModalBoxCatcher catcher([&] { paintedWhileBoxShown = probe.Painted; });
        QTest::mouseClick(Find(Panel_.get(), "Start_Button"), Qt::LeftButton);
        WaitForRun();
        QTRY_COMPARE(catcher.Boxes().size(), std::size_t(1));

        const CaughtBox& box = catcher.Boxes()[0];
        QCOMPARE(box.Text, QString("Chybny vyraz"));
        QCOMPARE(box.Title, QString("Velmora"));
        QCOMPARE(box.Icon, QMessageBox::Critical);
        QCOMPARE(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // Below the language's text: which formula and where.
        QCOMPARE(box.Detail, QString("formula z, the brackets do not pair up: 1 \"(\" and 0 \")\""));
        QVERIFY(box.Plain);
        QVERIFY2(box.Width >= kErrorBoxMinWidth, qPrintable(QString::number(box.Width)));
        // The box stands over the cleared picture, already shown.
        QVERIFY(!paintedWhileBoxShown.empty());
        QCOMPARE(paintedWhileBoxShown.back(), 0);
        QCOMPARE(CountPixelsOtherThan(ViewState(*Panel_).Picture, Background()), 0);
    }

    // The box names the formula and the place; markup in a formula is shown
    // as the characters typed.
    void formulaBoxNamesTheFormulaInPlainText() {
        const struct {
            const char* Field;
            const char* Text;
            const char* Detail;
        } rows[] = {
            {"EditRovX", "2 * r", "formula x, character 2 \" \": formulas are written without spaces"},
            {"EditRovY", "<b>bold</b>", "formula y, character 1 \"<\": not a character of formulas (digits, names, "
                                        "+ - * / ^, brackets and the point)"},
            {"EditRovZ", "sinus(s)", "formula z, character 1 \"sinus\": unknown name (the names are r, s, pi and the "
                                     "functions abs, sin, sqr, sqrt, cos, arctan, arcsin, arccos, exp, ln, tan, fa)"},
        };
        for (const auto& row : rows) {
            Edit(row.Field)->setText(row.Text);
            ModalBoxCatcher catcher;
            QTest::mouseClick(Find(Panel_.get(), "Start_Button"), Qt::LeftButton);
            WaitForRun();
            QTRY_COMPARE(catcher.Boxes().size(), std::size_t(1));
            QCOMPARE(catcher.Boxes()[0].Text, QString("Chybny vyraz"));
            QCOMPARE(catcher.Boxes()[0].Detail, QString::fromUtf8(row.Detail));
            QVERIFY(catcher.Boxes()[0].Plain);
            Edit(row.Field)->setText(QString::fromUtf8(FieldOfControl(row.Field)->Default));
        }
    }

    void faultShowsErrorAndProgramGoesOn() {
        Edit("EditAlfa")->setText("0");
        {
            ModalBoxCatcher catcher;
            QTest::mouseClick(Find(Panel_.get(), "Start_Button"), Qt::LeftButton);
            WaitForRun();
            QTRY_COMPARE(catcher.Boxes().size(), std::size_t(1));
            QCOMPARE(catcher.Boxes()[0].Text, QString("Floating point division by zero"));
            QCOMPARE(catcher.Boxes()[0].Icon, QMessageBox::Critical);
            // A short text with no detail still leaves room for the title.
            QVERIFY(catcher.Boxes()[0].Width >= kErrorBoxMinWidth);
            QVERIFY(catcher.Boxes()[0].Plain);
        }
        QVERIFY(Panel_->isVisible());
        QVERIFY(View()->isVisible());

        Edit("EditAlfa")->setText("30");
        ModalBoxCatcher catcher;
        QTest::mouseClick(Find(Panel_.get(), "Start_Button"), Qt::LeftButton);
        WaitForRun();
        QCOMPARE(catcher.Boxes().size(), std::size_t(0));
        QVERIFY(CountPixelsOtherThan(ViewState(*Panel_).Picture, Background()) > 20000);
    }

    // Enter, the keypad's Enter and F5 start a run as Start does; in X1, X2
    // or Y1 SetY2 runs first, as a click on Start moves the focus.
    void keysStartARun_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("y1");
        QTest::addColumn<QString>("y2");  // X2 is 3.333 in every row
        QTest::newRow("Enter in X2") << "EditX2" << int(Qt::Key_Return) << 0 << "-7" << "3.33";
        QTest::newRow("keypad Enter in Y1") << "EditY1" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "0" << "10.33";
        QTest::newRow("F5 in X1") << "EditX1" << int(Qt::Key_F5) << 0 << "0" << "10.33";
        QTest::newRow("Enter in Alfa") << "EditAlfa" << int(Qt::Key_Return) << 0 << "0" << "7";
        QTest::newRow("F5 in Rough") << "EditRough" << int(Qt::Key_F5) << 0 << "0" << "7";
    }
    void keysStartARun() {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, y1);
        QFETCH(QString, y2);
        QLineEdit* edit = Edit(field.toLatin1().constData());
        edit->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(edit->hasFocus());
        Edit("EditX2")->setText("3.333");
        Edit("EditY1")->setText(y1);
        ModalBoxCatcher catcher;
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Edit("EditY2")->text(), y2);
        QVERIFY(Panel_->Session().Busy());
        WaitForRun();
        QCOMPARE(catcher.Boxes().size(), std::size_t(0));
        QVERIFY(CountPixelsOtherThan(ViewState(*Panel_).Picture, Background()) > 0);
        QVERIFY(edit->hasFocus());  // the focus stays in the field
    }

    // F5 in the view window, after typing in X1, X2 or Y1 in the panel, runs
    // SetY2 first too: the panel's current control counts, not the window
    // that holds the keyboard.
    void fFiveInTheViewWindowRunsSetY2First_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("y2");
        QTest::newRow("X1") << "EditX1" << "10.33";
        QTest::newRow("X2") << "EditX2" << "10.33";
        QTest::newRow("Y1") << "EditY1" << "10.33";
        QTest::newRow("Rough: Y2 untouched") << "EditRough" << "7";
    }
    void fFiveInTheViewWindowRunsSetY2First() {
        QFETCH(QString, field);
        QFETCH(QString, y2);
        QLineEdit* edit = Edit(field.toLatin1().constData());
        edit->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(edit->hasFocus());
        Edit("EditX2")->setText("3.333");
        Edit("EditY1")->setText("0");
        View()->activateWindow();
        View()->Image()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(View()->Image()->hasFocus());
        QCOMPARE(Panel_->focusWidget(), edit);  // the panel's current control stays
        ModalBoxCatcher catcher;
        QTest::keyClick(View()->Image(), Qt::Key_F5);
        QCOMPARE(Edit("EditY2")->text(), y2);
        QVERIFY(Panel_->Session().Busy());
        WaitForRun();
        QCOMPARE(catcher.Boxes().size(), std::size_t(0));
    }

    // The view window's size is a constant: a resize asked for by the window
    // manager or the user leaves the picture area at 500 x 500, so SetY2
    // and the picture stay as they were.
    void theViewWindowCannotBeResized() {
        TView_Window* view = View();
        const QSize before = view->size();
        QCOMPARE(view->minimumSize(), before);
        QCOMPARE(view->maximumSize(), before);
        view->resize(800, 700);
        QTest::qWait(50);
        QCOMPARE(view->size(), before);
        QCOMPARE(view->Image()->size(), QSize(500, 500));
        QLineEdit* x1 = Edit("EditX1");
        x1->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(x1->hasFocus());
        QTest::keyClick(x1, Qt::Key_Tab);
        QCOMPARE(Edit("EditY2")->text(), QString("7.00"));
    }

    // Once a run has drawn it, the picture says what it shows (the core's
    // words for the texts it was drawn from); a stopped run's is not known.
    void thePictureIsDescribedByItsTexts() {
        QVERIFY(View()->Image()->accessibleDescription().isEmpty());
        Edit("EditAlfa")->setText("44");
        Panel_->Session().Start();
        WaitForRun();
        QCOMPARE(View()->Image()->accessibleDescription(),
                 QString::fromStdString(PictureDescription(Panel_->Texts())));
        QVERIFY(View()->Image()->accessibleDescription().contains(QString::fromUtf8("seen from 44\u00b0 round")));
        Edit("EditRovX")->setText("1.0000001^2000000000");  // seconds per evaluation
        Panel_->Session().Start();
        Panel_->Session().Stop();
        WaitForRun();
        QVERIFY(View()->Image()->accessibleDescription().isEmpty());
    }

    // Every edit box, slider and list has a name of its own for screen
    // readers; the captions beside them are separate labels. The Parameters
    // section's count whether shown or not: 4 texts and a slider a
    // parameter, and Play's period, parameter and loop.
    void editBoxesHaveAccessibleNames() {
        QSet<QString> names;
        QList<QWidget*> named;
        for (QLineEdit* box : Panel_->findChildren<QLineEdit*>()) named << box;
        for (QSlider* slider : Panel_->findChildren<QSlider*>()) named << slider;
        for (QComboBox* list : Panel_->findChildren<QComboBox*>()) named << list;
        for (QWidget* control : named) {
            const QString name = control->accessibleName();
            QVERIFY2(!name.isEmpty(), qPrintable(control->objectName()));
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
        }
        QCOMPARE(names.size(), qsizetype(kPanelFields.size() + 5 * kParamCount + 3));
        QCOMPARE(Edit("EditRovZ")->accessibleName(), QString("Formula z(r,s)"));
        QCOMPARE(Find(Panel_.get(), "ParamTSlider")->accessibleName(), QString("Parameter T"));
        QCOMPARE(Edit("ParamTFrom")->accessibleName(), QString("Parameter T from"));
    }

    // Y2 written by SetY2 shows its beginning when it is too long for the box.
    void yTwoShowsItsBeginning() {
        QLineEdit* y2 = Edit("EditY2");
        Edit("EditX2")->setText("123456789");
        QLineEdit* x2 = Edit("EditX2");
        x2->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(x2->hasFocus());
        QTest::keyClick(x2, Qt::Key_Tab);
        QCOMPARE(y2->text(), QString("123456789.00"));
        QCOMPARE(y2->cursorPosition(), 0);
    }

    // The disabled Y2 reads at 4.5:1 or more on a light and on a dark
    // palette: its text moves away from the background's own luminance.
    void disabledTextReadsUnderLightAndDarkPalettes_data() {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("text");
        QTest::newRow("light") << QColor(239, 239, 239) << QColor(190, 190, 190);
        QTest::newRow("dark") << QColor(42, 42, 42) << QColor(80, 80, 80);
        QTest::newRow("dark, text darker still") << QColor(60, 60, 70) << QColor(20, 20, 20);
        QTest::newRow("mid grey") << QColor(128, 128, 128) << QColor(140, 140, 140);
    }
    void disabledTextReadsUnderLightAndDarkPalettes() {
        QFETCH(QColor, base);
        QFETCH(QColor, text);
        const QPalette before = QApplication::palette();
        QPalette palette = before;
        palette.setColor(QPalette::Disabled, QPalette::Base, base);
        palette.setColor(QPalette::Disabled, QPalette::Text, text);
        QApplication::setPalette(palette);  // reaches the widgets through the event loop
        QTRY_COMPARE(Edit("EditY2")->palette().color(QPalette::Disabled, QPalette::Base), base);
        const QPalette shown = Edit("EditY2")->palette();
        const double ratio = ContrastRatio(shown.color(QPalette::Disabled, QPalette::Text),
                                           shown.color(QPalette::Disabled, QPalette::Base));
        QApplication::setPalette(before);
        QVERIFY2(ratio >= kReadableContrast, qPrintable(QString::number(ratio)));
        // The ratio itself, on known pairs.
        QCOMPARE(ContrastRatio(Qt::black, Qt::white), 21.0);
        QVERIFY(ContrastRatio(QColor(191, 191, 191), QColor(239, 239, 239)) < 1.6);
    }

    // On the screen, not only in the palette: the disabled Y2's rendered
    // glyphs, antialiased and thin at 10 pixels, reach 4.5:1 against the
    // field's background at their darkest.
    void disabledTextReadsOnItsRenderedGlyphs() {
        QLineEdit* y2 = Edit("EditY2");
        y2->setText("7.00");
        const QImage shot = y2->grab().toImage();
        const QColor background = shot.pixelColor(shot.width() - 4, shot.height() / 2);
        double best = 1.0;
        for (int y = 3; y < shot.height() - 3; ++y)
            for (int x = 3; x < shot.width() - 6; ++x) best = std::max(best, ContrastRatio(shot.pixelColor(x, y), background));
        QVERIFY2(best >= kReadableContrast, qPrintable(QString::number(best)));
    }

    // The line over the picture stays in sight whatever the window's size.
    void theNoteStaysInSight_data() {
        QTest::addColumn<QSize>("area");
        QTest::newRow("as made") << QSize(500, 500);
        QTest::newRow("shrunk") << QSize(260, 140);
        QTest::newRow("wide and low") << QSize(700, 60);
        QTest::newRow("enlarged") << QSize(800, 700);
    }
    void theNoteStaysInSight() {
        QFETCH(QSize, area);
        View()->ResizePictureArea(area);
        QTRY_COMPARE(View()->Image()->size(), area);
        View()->Image()->SetNote("Sampling: 0 of 1680 patches \u00b7 Esc stops");
        const QRect band = View()->Image()->NoteBand();
        const QRect inWindow = band.translated(View()->Image()->pos());
        QVERIFY(!band.isEmpty());
        QVERIFY(View()->rect().contains(inWindow));
        QCOMPARE(inWindow.bottom(), View()->rect().bottom());
        // And it is painted there: the band darkens the white picture.
        const QImage shot = View()->grab().toImage();
        QVERIFY(qGray(shot.pixel(inWindow.left() + 2, inWindow.center().y())) < 128);
    }

    // Help: the keys, and the version and licence.
    void aboutNamesTheVersionAndTheLicence() {
        QMenu* help = View()->findChild<QMenu*>("HelpMenu");
        QVERIFY(help != nullptr);
        QStringList texts;
        for (QAction* action : help->actions()) texts << action->text();
        QCOMPARE(texts, (QStringList{"Mouse and Keys", "About Velmora"}));
        QStringList shown;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown << box->text();
                box->accept();
            }
        });
        answer.start(10);
        for (QAction* action : help->actions()) action->trigger();
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown[0].contains("Arrow keys"));
        QVERIFY(shown[1].contains(QString("Velmora ") + QString::fromUtf8(kVersion.data(), kVersion.size())));
        QVERIFY(shown[1].contains("MIT"));
    }

    // The last three run the application's event loop and end it, as the
    // program does.

    void closingPanelOnlyHidesIt() {
        const int exitCode = RunEventLoop([this] { Panel_->close(); }, 300);
        QCOMPARE(exitCode, WatchdogCode);  // still running when the watchdog ended it
        QVERIFY(!Panel_->isVisible());
        QVERIFY(View()->isVisible());
    }

    // Every way to end the program goes through one place, which stops a
    // run in progress and joins the worker's thread before the loop ends.
    void everyWayOutEndsTheProgramDuringARun_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("closing the view window") << "close";
        QTest::newRow("File > Quit") << "quit";
        QTest::newRow("Ctrl+Q in the panel") << "ctrl+q";
        QTest::newRow("Exit") << "exit";
    }
    void everyWayOutEndsTheProgramDuringARun() {
        QFETCH(QString, way);
        Edit("EditRovX")->setText("1.0000001^2000000000");  // seconds per evaluation
        Panel_->Session().Start();
        const int exitCode = RunEventLoop(
            [&] {
                if (way == "close") View()->close();
                if (way == "exit") QTest::mouseClick(Find(Panel_.get(), "Exit_Button"), Qt::LeftButton);
                if (way == "ctrl+q") QTest::keyClick(Panel_.get(), Qt::Key_Q, Qt::ControlModifier);
                if (way == "quit")
                    for (QAction* action : View()->findChild<QMenu*>("FileMenu")->actions())
                        if (action->text() == "Quit") action->trigger();
            },
            5000);
        QCOMPARE(exitCode, 0);
        QVERIFY(!View()->isVisible());
        QVERIFY(!Panel_->Session().Worker().Busy());
    }

    void exitHidesViewAndEndsAtOnce() {
        // Even with a field that is not a number holding the focus.
        QLineEdit* x1 = Edit("EditX1");
        x1->setText("abc");
        x1->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(x1->hasFocus());
        CloseCounter panelCloses(Panel_.get());
        CloseCounter viewCloses(View());

        const int exitCode =
            RunEventLoop([this] { QTest::mouseClick(Find(Panel_.get(), "Exit_Button"), Qt::LeftButton); }, 5000);
        QCOMPARE(exitCode, 0);
        QVERIFY(!View()->isVisible());
        QVERIFY(Panel_->isVisible());
        QCOMPARE(panelCloses.Count, 0);
        QCOMPARE(viewCloses.Count, 0);
    }

private:
    static constexpr int WatchdogCode = 77;

    TView_Window* View() const { return Panel_->Draw3D(); }
    // Runs are on another thread: waits, with the event loop running, until
    // the last one asked for has finished and been reported.
    void WaitForRun() { QVERIFY(test::WaitForRun(*Panel_)); }
    QLineEdit* Edit(const char* Name) const { return Find<QLineEdit>(Panel_.get(), Name); }

    // Runs the application's event loop, doing Action first; a watchdog ends
    // the loop with WatchdogCode after WatchdogMs.
    int RunEventLoop(std::function<void()> Action, int WatchdogMs) {
        QTimer::singleShot(0, this, std::move(Action));
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(WatchdogCode); });
        watchdog.start(WatchdogMs);
        return QApplication::exec();
    }

    std::unique_ptr<TControl_Panel> Panel_;
};

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
