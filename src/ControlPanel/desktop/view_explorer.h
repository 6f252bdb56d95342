#pragma once
// Exploring in the view window. Every gesture writes new texts into the
// panel and then runs what Start would run on them, so the picture is always
// what the panel's texts draw:
// - left-drag turns the eye (Horizont. and Vertical angle), right-drag or
//   Shift+left-drag the light, half a degree per pixel, from the texts at the
//   press, so that the surface turns as if grabbed;
// - the wheel moves the eye: a notch towards the screen is Center Dist x 0.9;
// - the arrow keys turn the eye 5 degrees (1 with Shift) as a drag that way
//   would, + and - move it by a notch;
// - Esc ends a drag and puts back the texts and the picture from before the
//   press; otherwise it stops the run in progress.

#include <functional>
#include <string>
#include <string_view>

#include <QObject>
#include <QPoint>

#include "Graph3d_2005/view/picture.h"

class QKeyEvent;
class QMouseEvent;

namespace velmora {

class TControl_Panel;
class TRunDriver;
class TView_Window;

class TViewExplorer : public QObject {
public:
    TViewExplorer(TView_Window& View, TControl_Panel& Panel, TRunDriver& Driver);

    // Whether a drag is in progress.
    bool Dragging() const { return dragging_; }

    // Shows the view window's menu at a screen position: called for a right
    // click that did not move, and for the keyboard's menu key.
    std::function<void(const QPoint&)> ShowMenu;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The two fields a drag turns, and where it began.
    struct Drag {
        std::string_view Horizontal, Vertical;  // controls of the two angles
        QPoint Press;
        std::string HorizontalAtPress, VerticalAtPress;
    };

    void Press(QMouseEvent* Event);
    void Move(QMouseEvent* Event);
    void Release(QMouseEvent* Event);
    void Cancel();
    bool Key(QKeyEvent* Event);
    void Turn(const Drag& D, QPoint By);
    void Zoom(double Notches);

    TView_Window& view_;
    TControl_Panel& panel_;
    TRunDriver& driver_;
    bool dragging_ = false;
    bool moved_ = false;
    Qt::MouseButton button_ = Qt::NoButton;
    Drag drag_;
    std::string distanceAtPress_;
    TPicture pictureAtPress_;
};

}  // namespace velmora
