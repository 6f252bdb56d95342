// The control panel built: its controls placed as the form has always had
// them, their names, fonts and focus order, and the Parameters section below
// them.
#include "ControlPanel/desktop/control_panel.h"

#include <QCheckBox>
#include <QFont>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "ControlPanel/desktop/file_actions.h"
#include "ControlPanel/desktop/params_section.h"
#include "ControlPanel/desktop/readable_text.h"
#include "ControlPanel/desktop/run_session.h"
#include "ControlPanel/desktop/view_explorer.h"
#include "ControlPanel/desktop/view_menus.h"
#include "ControlPanel/desktop/view_window.h"
#include "ControlPanel/run/panel_texts.h"

namespace velmora {
namespace {

// Positions and sizes are client pixels, font sizes em heights in pixels.
constexpr int FormFontPixels = 10;
constexpr int PanelWidth = 354, PanelHeight = 255;
// The Parameters section's top edge, below the check box.
constexpr int ParamsTop = 250;
const char* const FontFamily = "DejaVu Sans";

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

// The place of a field in kPanelFields; kPanelFields.size() for a member
// the table lacks (none: every text member of PanelTexts is a field).
constexpr std::size_t IndexOf(FieldKey Field) {
    std::size_t k = 0;
    while (k < kPanelFields.size() && kPanelFields[k].Text != Field) ++k;
    return k;
}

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
    resize(PanelWidth, PanelHeight);

    auto button = [this](const char* Name, QRect Geometry, const char* Caption) {
        return Place(new QPushButton(Caption, this), Name, Geometry, 0);
    };
    auto label = [this](const char* Name, QRect Geometry, const char* Caption, int FontPixels) {
        QLabel* text = Place(new QLabel(Caption, this), Name, Geometry, FontPixels);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        CondenseToFit(text);
        return text;
    };
    // An edit box of the panel's table, with its name and default text.
    auto edit = [this](FieldKey Field, QRect Geometry) {
        const std::size_t k = IndexOf(Field);
        const PanelField& field = kPanelFields.at(k);
        const std::string name(field.Control);
        QLineEdit* box = Place(new QLineEdit(QString::fromUtf8(field.Default), this), name.c_str(), Geometry, 0);
        // The captions beside the boxes are separate labels, which a screen
        // reader does not tie to them.
        box->setAccessibleName(QString::fromUtf8(field.Name.data(), qsizetype(field.Name.size())));
        Edits_[k] = box;
        return box;
    };

    // In creation order; the focus order is set below.
    Start_Button = button("Start_Button", {252, 7, 39, 20}, "Start");
    label("StaticText10", {13, 7, 76, 20}, "Perspectine", 15);
    EditAlfa = edit(&PanelTexts::EditAlfa, {124, 33, 39, 21});
    EditBeta = edit(&PanelTexts::EditBeta, {124, 59, 39, 21});
    label("StaticText14", {279, 33, 39, 20}, "Scale", 15);
    label("StaticText15", {225, 59, 20, 20}, "x =", 15);
    label("StaticText16", {225, 85, 21, 20}, "y =", 15);
    EditX1 = edit(&PanelTexts::EditX1, {253, 59, 39, 21});
    EditX2 = edit(&PanelTexts::EditX2, {298, 59, 40, 21});
    EditY1 = edit(&PanelTexts::EditY1, {253, 85, 39, 21});
    EditY2 = edit(&PanelTexts::EditY2, {298, 85, 40, 21});
    EditY2->setEnabled(false);
    MakeDisabledTextReadable(EditY2);
    Exit_Button = button("Exit_Button", {297, 7, 40, 20}, "Exit");
    label("StaticText1", {233, 111, 111, 20}, "Parameters Limits", 15);
    EditR1 = edit(&PanelTexts::EditR1, {253, 137, 39, 21});
    EditR2 = edit(&PanelTexts::EditR2, {298, 137, 40, 21});
    EditS1 = edit(&PanelTexts::EditS1, {253, 163, 39, 21});
    EditS2 = edit(&PanelTexts::EditS2, {298, 163, 40, 21});
    label("StaticText2", {225, 137, 15, 20}, "r=", 15);
    label("StaticText3", {225, 163, 18, 20}, "s=", 15);
    label("StaticText4", {13, 111, 39, 20}, "x(r,s)=", 15);
    EditRovX = edit(&PanelTexts::EditRovX, {59, 111, 150, 21});
    EditRovY = edit(&PanelTexts::EditRovY, {59, 137, 150, 21});
    EditRovZ = edit(&PanelTexts::EditRovZ, {59, 163, 150, 21});
    label("StaticText5", {13, 137, 40, 20}, "y(r,s)=", 15);
    label("StaticText6", {13, 163, 39, 20}, "z(r,s)=", 15);
    label("StaticText7", {13, 33, 93, 20}, "Horizont. angle", 15);
    label("StaticText8", {13, 59, 86, 20}, "Vertical angle", 15);
    label("StaticText9", {13, 85, 69, 20}, "Center Dist", 15);
    EditD = edit(&PanelTexts::EditD, {124, 85, 39, 21});
    label("StaticText13", {200, 200, 73, 20}, "Roughness", 13);
    EditRough = edit(&PanelTexts::EditRough, {292, 200, 41, 21});
    CheckDisp = Place(new QCheckBox("Color Dispersion", this), "CheckDisp", {200, 224, 135, 17}, 13);
    // The caption stands to the left of the box.
    CheckDisp->setLayoutDirection(Qt::RightToLeft);
    label("StaticText17", {336, 200, 16, 20}, "%", 13);
    label("StaticText18", {168, 8, 32, 20}, "Light", 13);
    EditAlfaLight = edit(&PanelTexts::EditAlfaLight, {170, 33, 41, 21});
    EditBetaLight = edit(&PanelTexts::EditBetaLight, {170, 59, 41, 21});

    // Static texts take no focus (QLabel's default); the disabled EditY2 stays
    // in the chain and is skipped while disabled.
    QWidget* const focusOrder[] = {Start_Button, EditAlfa, EditBeta,  EditX1,    EditX2,
                                   EditY1,       EditY2,   Exit_Button, EditR1,  EditR2,
                                   EditS1,       EditS2,   EditRovX,  EditRovY,  EditRovZ,
                                   EditD,        EditRough, CheckDisp, EditAlfaLight, EditBetaLight};
    for (std::size_t i = 1; i < std::size(focusOrder); ++i) setTabOrder(focusOrder[i - 1], focusOrder[i]);

    connect(Start_Button, &QPushButton::clicked, this, [this] { Plocha(Start_Button); });
    connect(Exit_Button, &QPushButton::clicked, this, [this] { Exit(Exit_Button); });
    // Enter or the keypad's Enter in any field, and F5, as Start.
    for (QLineEdit* field : Edits_) connect(field, &QLineEdit::returnPressed, this, &TControl_Panel::StartFromKeys);
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this,
            &TControl_Panel::StartFromKeys);
    for (QLineEdit* worldEdge : {EditX1, EditX2, EditY1}) worldEdge->installEventFilter(this);

    // The creation event.
    SetDraw3D(this);

    // The Parameters section follows the 17 fields, in place and in the
    // focus order; it shows only while the formulas read a parameter.
    Params_ = new TParamsSection(this, *Session_);
    Params_->move(0, ParamsTop);
    QWidget* previous = EditBetaLight;
    for (QWidget* next : Params_->FocusOrder()) {
        setTabOrder(previous, next);
        previous = next;
    }
    for (QLineEdit* field : Params_->TextEdits())
        connect(field, &QLineEdit::returnPressed, this, &TControl_Panel::StartFromKeys);
    connect(Params_, &TParamsSection::LayoutChanged, this, &TControl_Panel::PlaceParams);
    for (QLineEdit* formula : {EditRovX, EditRovY, EditRovZ})
        connect(formula, &QLineEdit::textChanged, this, &TControl_Panel::ShowParamsRead);
    ShowParamsRead();
    // Esc stops a run in progress, from either window (the view window's
    // explorer takes it there).
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, Session_.get(),
            &TRunSession::Stop);
}

// A member the table lacks would throw here rather than reach another field.
QLineEdit* TControl_Panel::Edit(FieldKey Field) const { return Edits_.at(IndexOf(Field)); }

void TControl_Panel::PlaceParams() {
    const int height = Params_->WantedHeight();
    resize(PanelWidth, height == 0 ? PanelHeight : ParamsTop + height);
}

}  // namespace velmora
