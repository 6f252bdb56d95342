#include "ControlPanel/desktop/view_explorer.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "ControlPanel/desktop/control_panel.h"
#include "ControlPanel/run/explore_texts.h"
#include "ControlPanel/desktop/run_driver.h"
#include "ControlPanel/desktop/view_window.h"

namespace velmora {

TViewExplorer::TViewExplorer(TView_Window& View, TControl_Panel& Panel, TRunDriver& Driver)
    : view_(View), panel_(Panel), driver_(Driver) {
    view_.Image()->setCursor(Qt::OpenHandCursor);
    view_.Image()->installEventFilter(this);
    view_.installEventFilter(this);
}

bool TViewExplorer::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
        case QEvent::MouseButtonPress:
            if (Watched != view_.Image()) return false;
            Press(static_cast<QMouseEvent*>(Event));
            return true;
        case QEvent::MouseMove:
            if (!dragging_) return false;
            Move(static_cast<QMouseEvent*>(Event));
            return true;
        case QEvent::MouseButtonRelease:
            if (!dragging_) return false;
            Release(static_cast<QMouseEvent*>(Event));
            return true;
        case QEvent::ContextMenu:
            if (ShowMenu) ShowMenu(static_cast<QContextMenuEvent*>(Event)->globalPos());
            return true;
        case QEvent::Wheel:
            if (Watched != view_.Image()) return false;
            // 120 is one notch; finer wheels report parts of one.
            Zoom(static_cast<QWheelEvent*>(Event)->angleDelta().y() / 120.0);
            return true;
        case QEvent::KeyPress:
            return Watched == &view_ && Key(static_cast<QKeyEvent*>(Event));
        default:
            return false;
    }
}

void TViewExplorer::Press(QMouseEvent* Event) {
    const bool light = Event->button() == Qt::RightButton ||
                       (Event->button() == Qt::LeftButton && (Event->modifiers() & Qt::ShiftModifier));
    if (!light && Event->button() != Qt::LeftButton) return;
    dragging_ = true;
    moved_ = false;
    button_ = Event->button();
    drag_.Horizontal = light ? "EditAlfaLight" : "EditAlfa";
    drag_.Vertical = light ? "EditBetaLight" : "EditBeta";
    drag_.Press = Event->position().toPoint();
    drag_.HorizontalAtPress = panel_.FieldText(drag_.Horizontal);
    drag_.VerticalAtPress = panel_.FieldText(drag_.Vertical);
    pictureAtPress_ = view_.Image()->ShownPicture();
    view_.Image()->setCursor(Qt::ClosedHandCursor);
    view_.setFocus(Qt::MouseFocusReason);
}

void TViewExplorer::Move(QMouseEvent* Event) {
    const QPoint by = Event->position().toPoint() - drag_.Press;
    moved_ = moved_ || !by.isNull();
    Turn(drag_, by);
}

void TViewExplorer::Release(QMouseEvent* Event) {
    dragging_ = false;
    view_.Image()->setCursor(Qt::OpenHandCursor);
    // A right click that turned nothing asks for the menu.
    if (Event != nullptr && button_ == Qt::RightButton && !moved_ && ShowMenu)
        ShowMenu(Event->globalPosition().toPoint());
}

void TViewExplorer::Cancel() {
    Release(nullptr);
    panel_.SetFieldText(drag_.Horizontal, drag_.HorizontalAtPress);
    panel_.SetFieldText(drag_.Vertical, drag_.VerticalAtPress);
    driver_.Restore(pictureAtPress_);
}

// Each value from the texts at the press, never added up move by move.
void TViewExplorer::Turn(const Drag& D, QPoint By) {
    const std::string horizontal = TurnedAngle(D.HorizontalAtPress, By.x(), kHorizontalSign);
    const std::string vertical = TurnedAngle(D.VerticalAtPress, By.y(), kVerticalSign);
    if (horizontal == panel_.FieldText(D.Horizontal) && vertical == panel_.FieldText(D.Vertical))
        return;
    panel_.SetFieldText(D.Horizontal, horizontal);
    panel_.SetFieldText(D.Vertical, vertical);
    driver_.Explore();
}

void TViewExplorer::Zoom(double Notches) {
    if (Notches == 0) return;
    panel_.SetFieldText("EditD", MovedDistance(panel_.FieldText("EditD"), Notches));
    driver_.Explore();
}

bool TViewExplorer::Key(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Escape) {
        if (dragging_)
            Cancel();
        else
            driver_.Stop();
        return true;
    }
    if (dragging_) return false;
    const int step = (Event->modifiers() & Qt::ShiftModifier) ? kFineKeyPixels : kKeyPixels;
    QPoint by;
    switch (Event->key()) {
        case Qt::Key_Left: by = {-step, 0}; break;
        case Qt::Key_Right: by = {step, 0}; break;
        case Qt::Key_Up: by = {0, -step}; break;
        case Qt::Key_Down: by = {0, step}; break;
        case Qt::Key_Plus:
        case Qt::Key_Equal: Zoom(1); return true;
        case Qt::Key_Minus: Zoom(-1); return true;
        default: return false;
    }
    const Drag eye{"EditAlfa", "EditBeta", {}, panel_.FieldText("EditAlfa"), panel_.FieldText("EditBeta")};
    Turn(eye, by);
    return true;
}

}  // namespace velmora
