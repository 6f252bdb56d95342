#pragma once
// The 3-D view window: a top-level window that owns the view state and shows
// its picture pixel for pixel. It is the program's main window: closing it
// ends the event loop.

#include <QFrame>
#include <QWidget>

#include "Graph3d_2005/view/draw3d.h"

class QCloseEvent;
class QPaintEvent;

namespace velmora {

// Paints the view's picture at its own top-left corner, one picture pixel to
// one widget pixel, straight from the picture's rows (no copy).
class TPicture_Image : public QWidget {
public:
    TPicture_Image(const TDraw3D& View, QWidget* Parent);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    const TDraw3D& View_;
};

class TView_Window : public QWidget {
public:
    TView_Window();

    // The view state every run reads and writes; its picture is what this
    // window shows.
    TDraw3D& View() { return View_; }
    const TDraw3D& View() const { return View_; }

    // Gives the view a new, white Width x Height picture and sizes the panel
    // and the image control to it; the image stays at (1, 1) inside the panel,
    // so its last row and column fall outside the panel and are clipped.
    void SetCanvasSize(int Width, int Height);

    // Paints the picture now, without waiting for the event loop.
    void RepaintPicture();

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    TDraw3D View_;
    QFrame* Panel_;
    TPicture_Image* Image_;
};

}  // namespace velmora
