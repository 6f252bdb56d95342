#pragma once
// The control panel: every input of a drawing, Start and Exit. Creating it
// creates and shows the 3-D view window, which it owns for the life of the
// program.

#include <array>
#include <memory>
#include <string>

#include <QWidget>

#include "ControlPanel/desktop/panel_fields.h"
#include "ControlPanel/run/panel_texts.h"

class QCheckBox;
class QEvent;
class QLineEdit;
class QPushButton;

namespace velmora {

class TFileActions;
class TParamsSection;
class TRunSession;
class TViewExplorer;
class TViewMenus;
class TView_Window;

// The panel composes the program: it creates the view window, the session
// (which owns the render worker), the explorer, the file actions and the
// menus, and connects them. It is also the one place the program ends:
// EndProgram.
class TControl_Panel : public QWidget, public TPanelFields {
public:
    TControl_Panel();
    ~TControl_Panel() override;

    // The event handlers. Each takes the control that raised the event and
    // ignores it.

    // Creation: makes the view window with a 500 x 500 picture area below
    // its menu bar, places it at left 400, top 50, names it and shows it.
    void SetDraw3D(QObject* Sender);
    // Start: one rendering run from the panel's texts, on the worker's
    // thread; a run in progress stops first. A formula error or a
    // floating-point fault is shown in an error box when the run ends.
    // Enter in a field and F5 do the same, SetY2 first when the focus is in
    // EditX1, EditX2 or EditY1 (as a click on Start moves the focus).
    void Plocha(QObject* Sender);
    // Focus leaving EditX1, EditX2 or EditY1: recomputes EditY2 from the
    // view window's picture area; a fault is shown and EditY2 kept.
    void SetY2(QObject* Sender);
    // Exit: ends the program (EndProgram).
    void Exit(QObject* Sender);
    // The one way the program ends (Exit, File > Quit, closing the view
    // window): hides the view window, stops the run and joins the worker's
    // thread, then ends the event loop at once, without closing any window.
    void EndProgram();

    TView_Window* Draw3D() const { return Draw3D_.get(); }
    TRunSession& Session() const { return *Session_; }
    TViewExplorer& Explorer() const { return *Explorer_; }
    TFileActions& Files() const { return *Files_; }
    TParamsSection& Params() const { return *Params_; }

    // TPanelFields.
    std::string Text(FieldKey Field) const override;
    void SetText(FieldKey Field, const std::string& Text) override;
    PanelTexts Texts() const override;
    void SetTexts(const PanelTexts& Texts) override;
    void UpdateY2() override { SetY2(nullptr); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // A new palette (a light or dark theme): EditY2's text made readable again.
    void changeEvent(QEvent* Event) override;

private:
    void StartFromKeys();
    void ShowError(const char* Utf8Text);
    QLineEdit* Edit(FieldKey Field) const;
    // The Parameters section shows what the formulas read now.
    void ShowParamsRead();
    void PlaceParams();

    // Destroyed in reverse: the parts that use the session before it, the
    // session (its worker joins its thread) before the window.
    std::unique_ptr<TView_Window> Draw3D_;
    std::unique_ptr<TRunSession> Session_;
    std::unique_ptr<TViewExplorer> Explorer_;
    std::unique_ptr<TFileActions> Files_;
    TParamsSection* Params_ = nullptr;  // the panel's child, below its fields
    TViewMenus* Menus_ = nullptr;  // the view window's child
    // The edit boxes in the order of kPanelFields.
    std::array<QLineEdit*, kPanelFields.size()> Edits_{};

    QPushButton* Start_Button;
    QLineEdit* EditAlfa;
    QLineEdit* EditBeta;
    QLineEdit* EditX1;
    QLineEdit* EditX2;
    QLineEdit* EditY1;
    QLineEdit* EditY2 = nullptr;
    QPushButton* Exit_Button;
    QLineEdit* EditR1;
    QLineEdit* EditR2;
    QLineEdit* EditS1;
    QLineEdit* EditS2;
    QLineEdit* EditRovX;
    QLineEdit* EditRovY;
    QLineEdit* EditRovZ;
    QLineEdit* EditD;
    QLineEdit* EditRough;
    QCheckBox* CheckDisp;
    QLineEdit* EditAlfaLight;
    QLineEdit* EditBetaLight;
};

}  // namespace velmora
