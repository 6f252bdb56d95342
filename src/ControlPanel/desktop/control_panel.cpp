#include "ControlPanel/desktop/control_panel.h"

#include <string>

#include <QCheckBox>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "ControlPanel/desktop/dialogs.h"
#include "ControlPanel/desktop/file_actions.h"
#include "ControlPanel/desktop/params_section.h"
#include "ControlPanel/desktop/picture_image.h"
#include "ControlPanel/desktop/readable_text.h"
#include "ControlPanel/desktop/run_session.h"
#include "ControlPanel/desktop/view_explorer.h"
#include "ControlPanel/desktop/view_menus.h"
#include "ControlPanel/desktop/view_window.h"
#include "ControlPanel/run/formula_params.h"
#include "ControlPanel/run/panel_texts.h"
#include "ControlPanel/run/set_y2.h"
#include "Graph3d_2005/numbers/fp_fault.h"

namespace velmora {
namespace {

const char* const ErrorBoxTitle = "Velmora";

std::string Text(const QLineEdit* Edit) { return Edit->text().toUtf8().toStdString(); }

}  // namespace

// The parts go in the order their members are declared, backwards; the
// session's worker joins its thread on the way.
TControl_Panel::~TControl_Panel() = default;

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

void TControl_Panel::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::PaletteChange && EditY2 != nullptr) MakeDisabledTextReadable(EditY2);
    QWidget::changeEvent(Event);
}

void TControl_Panel::SetDraw3D(QObject*) {
    Draw3D_ = std::make_unique<TView_Window>();
    Session_ = std::make_unique<TRunSession>(*this, *this, 500, 500);
    Explorer_ = std::make_unique<TViewExplorer>(*Draw3D_, *this, *Session_);
    Files_ = std::make_unique<TFileActions>(*this, *Session_, *Draw3D_, *this);
    Menus_ = new TViewMenus(*Draw3D_, *Files_, *this);
    TPicture_Image* image = Draw3D_->Image();
    connect(Session_.get(), &TRunSession::ShowFrame, image, &TPicture_Image::ShowImage);
    connect(Session_.get(), &TRunSession::NoteChanged, image, &TPicture_Image::SetNote);
    connect(Session_.get(), &TRunSession::DescriptionChanged, image, &QWidget::setAccessibleDescription);
    connect(Explorer_.get(), &TViewExplorer::MenuRequested, Menus_, &TViewMenus::ShowPictureMenu);
    connect(Menus_, &TViewMenus::QuitRequested, this, &TControl_Panel::EndProgram);
    connect(Draw3D_.get(), &TView_Window::CloseRequested, this, &TControl_Panel::EndProgram);
    connect(new QShortcut(QKeySequence(Qt::Key_F5), Draw3D_.get()), &QShortcut::activated, this,
            &TControl_Panel::StartFromKeys);

    // The worker's white picture until the first run.
    QImage white;
    CopyToImage(Session_->Worker().ViewState().Picture, white);
    image->ShowImage(white);
    Draw3D_->ResizePictureArea({500, 500});
    // Places the window's frame, as the panel is placed.
    Draw3D_->move(400, 50);
    Draw3D_->show();
}

std::string TControl_Panel::Text(FieldKey Field) const { return velmora::Text(Edit(Field)); }

void TControl_Panel::SetText(FieldKey Field, const std::string& Text) {
    Edit(Field)->setText(QString::fromStdString(Text));
}

void TControl_Panel::SetTexts(const PanelTexts& Texts) {
    for (std::size_t k = 0; k < kPanelFields.size(); ++k)
        Edits_[k]->setText(QString::fromStdString(Texts.*kPanelFields[k].Text));
    CheckDisp->setChecked(Texts.CheckDisp);
    if (Params_ != nullptr) Params_->SetParams(Texts.Params);
}

void TControl_Panel::ShowParamsRead() {
    if (Params_ != nullptr)
        Params_->ShowParams(ParamsRead(velmora::Text(EditRovX), velmora::Text(EditRovY), velmora::Text(EditRovZ)));
}

PanelTexts TControl_Panel::Texts() const {
    PanelTexts texts;
    for (std::size_t k = 0; k < kPanelFields.size(); ++k) texts.*kPanelFields[k].Text = velmora::Text(Edits_[k]);
    texts.CheckDisp = CheckDisp->isChecked();
    if (Params_ != nullptr) texts.Params = Params_->Params();
    return texts;
}

void TControl_Panel::Plocha(QObject*) {
    // The texts as they are now go to the worker; a run in progress stops.
    Session_->Start();
}

void TControl_Panel::StartFromKeys() {
    // The panel's own current control, also when the keys come from the
    // view window, which then holds the application's focus.
    QWidget* focus = focusWidget();
    if (focus == EditX1 || focus == EditX2 || focus == EditY1) SetY2(focus);
    Plocha(focus);
}

void TControl_Panel::SetY2(QObject*) {
    // A view state of its own: the worker's belongs to its thread, and a
    // run reads X1 .. Y2 again from the texts anyway.
    TDraw3D scratch;
    const QSize area = Draw3D_->Image()->size();
    try {
        const std::string y2 = velmora::SetY2(scratch, velmora::Text(EditX1), velmora::Text(EditX2),
                                              velmora::Text(EditY1), area.width(), area.height());
        EditY2->setText(QString::fromUtf8(y2));
        EditY2->setCursorPosition(0);  // a long text shows its beginning
    } catch (const FloatingPointFault& fault) {
        ShowError(fault.what());
    }
}

void TControl_Panel::Exit(QObject*) { EndProgram(); }

void TControl_Panel::EndProgram() {
    Draw3D_->hide();
    // A run in progress stops (within a few milliseconds) and the worker's
    // thread ends before the event loop does.
    Session_->Shutdown();
    // Ends the event loop without sending any window a close event.
    QCoreApplication::exit(0);
}

void TControl_Panel::ShowError(const char* Utf8Text) {
    ShowErrorBox(*this, ErrorBoxTitle, QString::fromUtf8(Utf8Text));
}

}  // namespace velmora
