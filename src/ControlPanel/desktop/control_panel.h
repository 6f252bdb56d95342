#pragma once
// The control panel: every input of a drawing, Start and Exit. Creating it
// creates and shows the 3-D view window, which it owns for the life of the
// program.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include <QWidget>

#include "ControlPanel/desktop/file_actions.h"
#include "ControlPanel/desktop/run_driver.h"
#include "ControlPanel/desktop/view_explorer.h"
#include "ControlPanel/desktop/view_window.h"
#include "ControlPanel/run/panel_texts.h"

class QCheckBox;
class QEvent;
class QLineEdit;
class QPushButton;

namespace velmora {

class TControl_Panel : public QWidget {
public:
    TControl_Panel();
    ~TControl_Panel() override;

    // The event handlers. Each takes the control that raised the event and
    // ignores it.

    // Creation: makes the view window, gives it a 500 x 500 client area and
    // picture, places it at left 400, top 50, names it and shows it.
    void SetDraw3D(QObject* Sender);
    // Start: one rendering run from the panel's texts, on the worker's
    // thread; a run in progress stops first. A formula error or a
    // floating-point fault is shown in an error box when the run ends.
    void Plocha(QObject* Sender);
    // Focus leaving EditX1, EditX2 or EditY1: recomputes EditY2 from the view
    // window's current client size; a fault is shown and EditY2 kept.
    void SetY2(QObject* Sender);
    // Exit: hides the view window, stops a run in progress and ends the event
    // loop at once, without closing any window.
    void Exit(QObject* Sender);

    TView_Window* Draw3D() const { return Draw3D_.get(); }

    // The texts of the edit boxes and the check mark, as a run reads them.
    PanelTexts Texts() const;
    // The text of one edit box, by its control name ("EditAlfa"), and setting
    // it (as typing would, without leaving the field).
    std::string FieldText(std::string_view Control) const;
    void SetFieldText(std::string_view Control, const std::string& Text);
    // Every edit box and the check box set from Texts.
    void SetTexts(const PanelTexts& Texts);

    TRunDriver& Driver() const { return *Driver_; }
    TViewExplorer& Explorer() const { return *Explorer_; }
    TFileActions& Files() const { return *Files_; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void ShowError(const char* Utf8Text);

    std::unique_ptr<TView_Window> Draw3D_;
    std::unique_ptr<TRunDriver> Driver_;
    std::unique_ptr<TViewExplorer> Explorer_;
    std::unique_ptr<TFileActions> Files_;
    // The edit boxes in the order of kPanelFields.
    std::array<QLineEdit*, kPanelFields.size()> Edits_{};

    QPushButton* Start_Button;
    QLineEdit* EditAlfa;
    QLineEdit* EditBeta;
    QLineEdit* EditX1;
    QLineEdit* EditX2;
    QLineEdit* EditY1;
    QLineEdit* EditY2;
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
