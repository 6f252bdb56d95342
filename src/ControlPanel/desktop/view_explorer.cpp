/*
 * Turns mouse, wheel and keys over the picture into new texts in the panel's fields, each change
 * followed by an exploring run. A drag goes from Press through Move to Release by way of the event
 * filter, and its turns are measured from the texts saved in atPress_. Arrow keys use the same
 * path as a drag of no duration, while the wheel and the plus and minus keys go through Zoom.
 * Escape takes back a drag in progress, or stops the run when there is none.
 */
#include "ControlPanel/desktop/view_explorer.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcut>
#include <QWheelEvent>

#include "ControlPanel/desktop/panel_fields.h"
#include "ControlPanel/desktop/picture_image.h"
#include "ControlPanel/desktop/run_session.h"
#include "ControlPanel/desktop/view_window.h"

namespace velmora {

TViewExplorer::TViewExplorer(TView_Window& Window, TPanelFields& Fields, TRunSession& Session)
    : window_(Window), fields_(Fields), session_(Session) {
    QWidget* image = window_.Image();
    image->setCursor(Qt::OpenHandCursor);
    // A right click is ours: the menu opens on its release, when it has not
    // moved, whatever the platform's habit.
    image->setContextMenuPolicy(Qt::PreventContextMenu);
    // The image's filter is for the mouse and the wheel; the window's is there to end a drag when
    // the window is deactivated or hidden.
    image->installEventFilter(this);
    window_.installEventFilter(this);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window_);
    connect(escape, &QShortcut::activated, this, &TViewExplorer::Escape);
    auto* menu = new QShortcut(QKeySequence(Qt::Key_Menu), &window_);
    connect(menu, &QShortcut::activated, this,
            [this] { emit MenuRequested(window_.Image()->mapToGlobal(window_.Image()->rect().center())); });
    const struct {
        Qt::Key Key;
        void (TViewExplorer::*Action)(double);
    } arrows[] = {{Qt::Key_Left, &TViewExplorer::KeyLeft},
                  {Qt::Key_Right, &TViewExplorer::KeyRight},
                  {Qt::Key_Up, &TViewExplorer::KeyUp},
                  {Qt::Key_Down, &TViewExplorer::KeyDown}};
    for (const auto& arrow : arrows) {
        AddKey(QKeySequence(arrow.Key), arrow.Action, kKeyPixels);
        AddKey(QKeySequence(Qt::SHIFT | arrow.Key), arrow.Action, kFineKeyPixels);
    }
    // + as typed with or without Shift, = (the same key unshifted), and the
    // keypad's.
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Plus), QKeyCombination(Qt::SHIFT | Qt::Key_Plus),
                                       QKeyCombination(Qt::Key_Equal), QKeyCombination(Qt::KeypadModifier | Qt::Key_Plus)})
        AddKey(QKeySequence(keys), &TViewExplorer::Zoom, 1);
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Minus), QKeyCombination(Qt::KeypadModifier | Qt::Key_Minus)})
        AddKey(QKeySequence(keys), &TViewExplorer::Zoom, -1);
}

void TViewExplorer::AddKey(const QKeySequence& Keys, void (TViewExplorer::*Action)(double), double Amount) {
    auto* shortcut = new QShortcut(Keys, &window_);
    connect(shortcut, &QShortcut::activated, this, [this, Action, Amount] {
        // Keys are ignored during a drag because ArrowTurn overwrites atPress_ and target_, which
        // the drag's next move and Escape still need.
        if (!dragging_) (this->*Action)(Amount);
    });
}

bool TViewExplorer::eventFilter(QObject* Watched, QEvent* Event) {
    const bool onImage = Watched == window_.Image();
    switch (Event->type()) {
        case QEvent::MouseButtonPress:
            if (!onImage) return false;
            Press(static_cast<QMouseEvent*>(Event));
            return true;
        case QEvent::MouseMove:
            if (!onImage || !dragging_) return false;
            Move(static_cast<QMouseEvent*>(Event));
            return true;
        case QEvent::MouseButtonRelease:
            if (!onImage || !dragging_) return false;
            Release(static_cast<QMouseEvent*>(Event));
            return true;
        case QEvent::Wheel:
            // An angle of 240 gives 2 notches and one of -30 gives -0.25. A purely sideways turn
            // gives 0, which Zoom ignores.
            if (!onImage) return false;
            // 120 is one notch; finer wheels report parts of one.
            Zoom(static_cast<QWheelEvent*>(Event)->angleDelta().y() / 120.0);
            return true;
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            // The button's release will not come here: the drag ends as it is.
            if (dragging_) EndDrag();
            return false;
        default:
            return false;
    }
}

void TViewExplorer::Press(QMouseEvent* Event) {
    // The right button, or the left with Shift, turns the light; the left alone turns the eye.
    // Other buttons start nothing, and neither does a second button pressed during a drag.
    const bool light = Event->button() == Qt::RightButton ||
                       (Event->button() == Qt::LeftButton && (Event->modifiers() & Qt::ShiftModifier));
    if (dragging_ || (!light && Event->button() != Qt::LeftButton)) return;
    dragging_ = true;
    moved_ = false;
    button_ = Event->button();
    target_ = light ? DragTarget::Light : DragTarget::Eye;
    press_ = Event->position().toPoint();
    // Texts, shown state and picture are taken together before the first move, because that move's
    // exploring run changes what the session shows. Escape needs all three as they were at the
    // press.
    atPress_ = fields_.Texts();
    shownAtPress_ = session_.Shows(atPress_);
    pictureAtPress_ = PictureOf(window_.Image()->Shown());
    window_.Image()->setCursor(Qt::ClosedHandCursor);
    window_.Image()->setFocus(Qt::MouseFocusReason);
}

void TViewExplorer::Move(QMouseEvent* Event) {
    // A move without the button: its release went elsewhere.
    if (!(Event->buttons() & button_)) return EndDrag();
    const QPoint by = Event->position().toPoint() - press_;
    // Once set, moved_ stays set for the drag: a right drag that returns to its starting point is
    // still a drag and opens no menu.
    moved_ = moved_ || !by.isNull();
    TurnBy(by.x(), by.y());
}

void TViewExplorer::Release(QMouseEvent* Event) {
    // Releasing another button leaves the drag going; only the button that began it ends it.
    if (Event->button() != button_) return;
    const bool menu = button_ == Qt::RightButton && !moved_;
    // The drag ends before the menu is asked for, so whatever opens the menu finds no drag in
    // progress.
    EndDrag();
    if (menu) emit MenuRequested(Event->globalPosition().toPoint());
}

// Leaves the fields and any run alone, so the last turn stands. Putting the old texts back is left
// to Escape.
void TViewExplorer::EndDrag() {
    dragging_ = false;
    window_.Image()->setCursor(Qt::OpenHandCursor);
}

void TViewExplorer::Escape() {
    if (!dragging_) return session_.Stop();
    EndDrag();
    const FieldKey fields[] = {FieldsTurnedBy(target_).Horizontal, FieldsTurnedBy(target_).Vertical};
    // Only the two angles this drag turned go back. A distance changed by the wheel meanwhile
    // stays, which is why the check below compares the fields as they now stand with those at the
    // press.
    for (const FieldKey field : fields) fields_.SetText(field, atPress_.*field);
    if (EscPutsThePictureBack(shownAtPress_, atPress_, fields_.Texts()))
        session_.Restore(pictureAtPress_, atPress_, true);
    else
        session_.Explore();
}

// Both angles from their texts at the press, never added up move by move.
void TViewExplorer::TurnBy(double Dx, double Dy) {
    // The current texts are the base, so changes to other fields survive, while the angles are
    // reckoned from atPress_. Moves to 10 and then 15 pixels from the press pass 10 and 15, not 10
    // and 5. When ApplyDrag returns false, no field is written and no run is asked for.
    PanelTexts texts = fields_.Texts();
    if (!ApplyDrag(texts, atPress_, target_, Dx, Dy)) return;
    const TurnedFields turned = FieldsTurnedBy(target_);
    fields_.SetText(turned.Horizontal, texts.*turned.Horizontal);
    fields_.SetText(turned.Vertical, texts.*turned.Vertical);
    session_.Explore();
}

// Each key press takes the current texts as its start, so repeated presses add up, unlike the
// moves of one drag.
void TViewExplorer::ArrowTurn(double Dx, double Dy) {
    // A drag of the eye that begins and ends at once.
    atPress_ = fields_.Texts();
    target_ = DragTarget::Eye;
    TurnBy(Dx, Dy);
}

void TViewExplorer::Zoom(double Notches) {
    if (Notches == 0) return;
    const std::string current = fields_.Text(&PanelTexts::EditD);
    const std::string moved = TurnWheel(wheel_, current, Notches);
    // A turn that leaves the text as it was asks for no run, so the picture is not drawn again for
    // nothing.
    if (moved == current) return;
    fields_.SetText(&PanelTexts::EditD, moved);
    session_.Explore();
}

}  // namespace velmora
