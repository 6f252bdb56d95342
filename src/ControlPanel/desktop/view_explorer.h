#pragma once
// Exploring in the view window: gestures become new texts in the panel and
// then a run of what Start would draw from them (explore_texts.h holds the
// texts' rules, for every front-end):
// - left-drag turns the eye, right-drag or Shift+left-drag the light, from
//   the texts at the press, so that the surface turns as if grabbed;
// - a right click that does not move opens the picture's menu, on release;
// - the wheel, and + and -, move the eye by notches, a series of notches
//   counted from the text at its first notch;
// - the arrow keys turn the eye 5 degrees (1 with Shift) as a drag would;
// - Esc during a drag (button still down) puts back the drag's texts and
//   the picture from before the press; otherwise it stops the run.
// Keys are shortcuts of the view window, so they work whatever has the focus
// there, menus opened and closed included.

#include <QObject>
#include <QPoint>

#include "ControlPanel/run/explore_texts.h"
#include "ControlPanel/run/panel_texts.h"
#include "Graph3d_2005/view/picture.h"

class QKeySequence;
class QMouseEvent;

namespace velmora {

class TPanelFields;
class TRunSession;
class TView_Window;

class TViewExplorer : public QObject {
    Q_OBJECT

public:
    TViewExplorer(TView_Window& Window, TPanelFields& Fields, TRunSession& Session);

    // Whether a drag is in progress (its button still down).
    bool Dragging() const { return dragging_; }

signals:
    // The picture's menu, at a screen position: a still right click, or the
    // keyboard's menu key.
    void MenuRequested(const QPoint& Global);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Press(QMouseEvent* Event);
    void Move(QMouseEvent* Event);
    void Release(QMouseEvent* Event);
    void EndDrag();
    void Escape();
    void TurnBy(double Dx, double Dy);
    void Zoom(double Notches);
    void AddKey(const QKeySequence& Keys, void (TViewExplorer::*Action)(double), double Amount);
    void KeyLeft(double Pixels) { ArrowTurn(-Pixels, 0); }
    void KeyRight(double Pixels) { ArrowTurn(Pixels, 0); }
    void KeyUp(double Pixels) { ArrowTurn(0, -Pixels); }
    void KeyDown(double Pixels) { ArrowTurn(0, Pixels); }
    void ArrowTurn(double Dx, double Dy);

    TView_Window& window_;
    TPanelFields& fields_;
    TRunSession& session_;
    bool dragging_ = false;
    bool moved_ = false;
    Qt::MouseButton button_ = Qt::NoButton;
    DragTarget target_ = DragTarget::Eye;
    QPoint press_;
    PanelTexts atPress_;
    bool shownAtPress_ = false;  // the picture at the press was Start's for atPress_
    TPicture pictureAtPress_;
    WheelSeries wheel_;
};

}  // namespace velmora
