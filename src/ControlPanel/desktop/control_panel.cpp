#include "ControlPanel/desktop/control_panel.h"

#include <string>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>

#include "ControlPanel/desktop/readable_text.h"
#include "ControlPanel/run/panel_texts.h"
#include "ControlPanel/run/set_y2.h"
#include "Graph3d_2005/numbers/fp_fault.h"

namespace velmora {
namespace {

// Positions and sizes are client pixels, font sizes em heights in pixels.
constexpr int FormFontPixels = 10;
const char* const FontFamily = "DejaVu Sans";
const char* const ErrorBoxTitle = "Velmora";

void SetFontPixels(QWidget* Control, int Pixels) {
    QFont font = Control->font();
    font.setPixelSize(Pixels);
    Control->setFont(font);
}

template <class Control>
Control* Place(Control* control, const char* Name, QRect Geometry, int FontPixels) {
    control->setObjectName(Name);
    control->setGeometry(Geometry);
    if (FontPixels != 0) SetFontPixels(control, FontPixels);
    return control;
}

// The static texts' boxes were sized for a narrower face than DejaVu Sans: a
// caption that would be cut off is condensed to fit its box, at the same
// pixel height.
void CondenseToFit(QLabel* Label) {
    QFont font = Label->font();
    auto fits = [&] { return QFontMetrics(font).horizontalAdvance(Label->text()) <= Label->width(); };
    for (int stretch = 99; !fits() && stretch >= 50; --stretch) font.setStretch(stretch);
    Label->setFont(font);
}

std::string Text(const QLineEdit* Edit) { return Edit->text().toUtf8().toStdString(); }

}  // namespace

TControl_Panel::TControl_Panel() {
    setObjectName("Control_Panel");
    setWindowTitle("Lin. Perspective - Control Panel");
    QFont formFont(FontFamily);
    formFont.setPixelSize(FormFontPixels);
    setFont(formFont);
    // The outer size is meant to be 362 x 282; a title bar and borders of a
    // usual window manager take 8 x 27 of it.
    move(40, 48);
    resize(354, 255);

    auto button = [this](const char* Name, QRect Geometry, const char* Caption) {
        return Place(new QPushButton(Caption, this), Name, Geometry, 0);
    };
    auto label = [this](const char* Name, QRect Geometry, const char* Caption, int FontPixels) {
        QLabel* text = Place(new QLabel(Caption, this), Name, Geometry, FontPixels);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        CondenseToFit(text);
        return text;
    };
    // An edit box of the panel's table, with its default text.
    auto edit = [this](const char* Name, QRect Geometry) {
        const PanelField& field = *FieldOfControl(Name);
        QLineEdit* box = Place(new QLineEdit(QString::fromUtf8(field.Default), this), Name, Geometry, 0);
        Edits_[&field - kPanelFields.data()] = box;
        return box;
    };

    // In creation order; the focus order is set below.
    Start_Button = button("Start_Button", {252, 7, 39, 20}, "Start");
    label("StaticText10", {13, 7, 76, 20}, "Perspectine", 15);
    EditAlfa = edit("EditAlfa", {124, 33, 39, 21});
    EditBeta = edit("EditBeta", {124, 59, 39, 21});
    label("StaticText14", {279, 33, 39, 20}, "Scale", 15);
    label("StaticText15", {225, 59, 20, 20}, "x =", 15);
    label("StaticText16", {225, 85, 21, 20}, "y =", 15);
    EditX1 = edit("EditX1", {253, 59, 39, 21});
    EditX2 = edit("EditX2", {298, 59, 40, 21});
    EditY1 = edit("EditY1", {253, 85, 39, 21});
    EditY2 = edit("EditY2", {298, 85, 40, 21});
    EditY2->setEnabled(false);
    MakeDisabledTextReadable(EditY2);
    Exit_Button = button("Exit_Button", {297, 7, 40, 20}, "Exit");
    label("StaticText1", {233, 111, 111, 20}, "Parameters Limits", 15);
    EditR1 = edit("EditR1", {253, 137, 39, 21});
    EditR2 = edit("EditR2", {298, 137, 40, 21});
    EditS1 = edit("EditS1", {253, 163, 39, 21});
    EditS2 = edit("EditS2", {298, 163, 40, 21});
    label("StaticText2", {225, 137, 15, 20}, "r=", 15);
    label("StaticText3", {225, 163, 18, 20}, "s=", 15);
    label("StaticText4", {13, 111, 39, 20}, "x(r,s)=", 15);
    EditRovX = edit("EditRovX", {59, 111, 150, 21});
    EditRovY = edit("EditRovY", {59, 137, 150, 21});
    EditRovZ = edit("EditRovZ", {59, 163, 150, 21});
    label("StaticText5", {13, 137, 40, 20}, "y(r,s)=", 15);
    label("StaticText6", {13, 163, 39, 20}, "z(r,s)=", 15);
    label("StaticText7", {13, 33, 93, 20}, "Horizont. angle", 15);
    label("StaticText8", {13, 59, 86, 20}, "Vertical angle", 15);
    label("StaticText9", {13, 85, 69, 20}, "Center Dist", 15);
    EditD = edit("EditD", {124, 85, 39, 21});
    label("StaticText13", {200, 200, 73, 20}, "Roughness", 13);
    EditRough = edit("EditRough", {292, 200, 41, 21});
    CheckDisp = Place(new QCheckBox("Color Dispersion", this), "CheckDisp", {200, 224, 135, 17}, 13);
    // The caption stands to the left of the box.
    CheckDisp->setLayoutDirection(Qt::RightToLeft);
    label("StaticText17", {336, 200, 16, 20}, "%", 13);
    label("StaticText18", {168, 8, 32, 20}, "Light", 13);
    EditAlfaLight = edit("EditAlfaLight", {170, 33, 41, 21});
    EditBetaLight = edit("EditBetaLight", {170, 59, 41, 21});

    // Static texts take no focus (QLabel's default); the disabled EditY2 stays
    // in the chain and is skipped while disabled.
    QWidget* const focusOrder[] = {Start_Button, EditAlfa, EditBeta,  EditX1,    EditX2,
                                   EditY1,       EditY2,   Exit_Button, EditR1,  EditR2,
                                   EditS1,       EditS2,   EditRovX,  EditRovY,  EditRovZ,
                                   EditD,        EditRough, CheckDisp, EditAlfaLight, EditBetaLight};
    for (std::size_t i = 1; i < std::size(focusOrder); ++i) setTabOrder(focusOrder[i - 1], focusOrder[i]);

    connect(Start_Button, &QPushButton::clicked, this, [this] { Plocha(Start_Button); });
    connect(Exit_Button, &QPushButton::clicked, this, [this] { Exit(Exit_Button); });
    // Esc stops a run in progress, from either window (the view window's
    // explorer takes it there).
    auto* stop = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(stop, &QShortcut::activated, this, [this] { Driver_->Stop(); });
    for (QLineEdit* worldEdge : {EditX1, EditX2, EditY1}) worldEdge->installEventFilter(this);

    // The creation event.
    SetDraw3D(this);
}

TControl_Panel::~TControl_Panel() {
    // No run outlives the windows, and nothing it reports reaches the
    // explorer or the driver once they are gone.
    Draw3D_->Worker().Quit();
}

bool TControl_Panel::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::FocusOut) {
        // Only focus moving to another control counts as leaving the field:
        // switching windows (an error box among them) or opening the edit's
        // context menu keeps it the panel's current control.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) SetY2(Watched);
    }
    return QWidget::eventFilter(Watched, Event);
}

void TControl_Panel::SetDraw3D(QObject*) {
    Draw3D_ = std::make_unique<TView_Window>();
    Draw3D_->resize(500, 500);
    Draw3D_->SetCanvasSize(500, 500);
    // Places the window's frame, as the panel is placed.
    Draw3D_->move(400, 50);
    Draw3D_->setWindowTitle("Velmora");
    Draw3D_->show();
    Driver_ = std::make_unique<TRunDriver>(*Draw3D_, *this, [this] { return Texts(); });
    Explorer_ = std::make_unique<TViewExplorer>(*Draw3D_, *this, *Driver_);
    Files_ = std::make_unique<TFileActions>(*this, *Draw3D_);
    Explorer_->ShowMenu = [this](const QPoint& Global) { Files_->ShowViewMenu(Global); };
}

std::string TControl_Panel::FieldText(std::string_view Control) const {
    return Text(Edits_[FieldOfControl(Control) - kPanelFields.data()]);
}

void TControl_Panel::SetFieldText(std::string_view Control, const std::string& Text) {
    Edits_[FieldOfControl(Control) - kPanelFields.data()]->setText(QString::fromStdString(Text));
}

void TControl_Panel::SetTexts(const PanelTexts& Texts) {
    for (std::size_t k = 0; k < kPanelFields.size(); ++k)
        Edits_[k]->setText(QString::fromStdString(Texts.*kPanelFields[k].Text));
    CheckDisp->setChecked(Texts.CheckDisp);
}

PanelTexts TControl_Panel::Texts() const {
    PanelTexts texts;
    for (std::size_t k = 0; k < kPanelFields.size(); ++k) texts.*kPanelFields[k].Text = Text(Edits_[k]);
    texts.CheckDisp = CheckDisp->isChecked();
    return texts;
}

void TControl_Panel::Plocha(QObject*) {
    // The texts as they are now go to the worker; a run in progress stops.
    Driver_->Start();
}

void TControl_Panel::SetY2(QObject*) {
    // The view state belongs to the worker while it runs; the run then reads
    // X1 .. Y2 again from the texts anyway.
    TDraw3D scratch;
    TDraw3D& view = Draw3D_->Worker().Busy() ? scratch : Draw3D_->View();
    try {
        const std::string y2 = velmora::SetY2(view, Text(EditX1), Text(EditX2), Text(EditY1),
                                              Draw3D_->width(), Draw3D_->height());
        EditY2->setText(QString::fromUtf8(y2));
        EditY2->setCursorPosition(0);  // a long text shows its beginning
    } catch (const FloatingPointFault& fault) {
        ShowError(fault.what());
    }
}

void TControl_Panel::Exit(QObject*) {
    Draw3D_->hide();
    // A run in progress stops (within a few milliseconds) before the end.
    Draw3D_->Worker().Quit();
    // Ends the event loop without sending any window a close event.
    QCoreApplication::exit(0);
}

void TControl_Panel::ShowError(const char* Utf8Text) {
    QMessageBox::critical(this, ErrorBoxTitle, QString::fromUtf8(Utf8Text));
}

}  // namespace velmora
