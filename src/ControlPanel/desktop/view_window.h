#pragma once
// The 3-D view window: a top-level window that owns the view state and the
// worker that runs the rendering run on it, and shows the picture pixel for
// pixel. It is the program's main window: closing it ends the event loop.

#include <memory>

#include <QFrame>
#include <QImage>
#include <QString>
#include <QWidget>

#include "ControlPanel/desktop/render_worker.h"
#include "Graph3d_2005/view/picture.h"
#include "Graph3d_2005/view/draw3d.h"

class QCloseEvent;
class QPaintEvent;

namespace velmora {

// Shows a copy of the view's picture at its own top-left corner, one picture
// pixel to one widget pixel, and over its bottom edge a line of text when
// there is one (a run's progress, or the error of an exploring run).
class TPicture_Image : public QWidget {
public:
    explicit TPicture_Image(QWidget* Parent);

    // Copies the picture to show; the caller repaints.
    void SetPicture(const TPicture& Picture);
    // Shows Image instead (a picture already copied, see picture_image.h),
    // and hands back the image shown until now; the caller repaints.
    void SwapShown(QImage& Image);
    // What is shown: the copy of the picture, as an image and as a picture.
    const QImage& Shown() const { return shown_; }
    TPicture ShownPicture() const;
    // The line over the bottom edge; empty: none.
    void SetNote(const QString& Text);
    const QString& Note() const { return note_; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QImage shown_;
    QString note_;
};

class TView_Window : public QWidget {
public:
    TView_Window();
    ~TView_Window() override;

    // The view state every run reads and writes. It belongs to the worker's
    // thread while a run is busy; read it only when the worker is idle.
    TDraw3D& View() { return View_; }
    const TDraw3D& View() const { return View_; }

    RenderWorker& Worker() { return *Worker_; }
    TPicture_Image* Image() const { return Image_; }

    // Gives the view a new, white Width x Height picture and sizes the panel
    // and the image control to it; the image stays at (1, 1) inside the panel,
    // so its last row and column fall outside the panel and are clipped.
    // Only while the worker is idle.
    void SetCanvasSize(int Width, int Height);

    // Called when a request of the worker is finished.
    std::function<void(const RenderWorker::Result&)> OnFinished;

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    TDraw3D View_;
    QFrame* Panel_;
    TPicture_Image* Image_;
    std::unique_ptr<RenderWorker> Worker_;
};

}  // namespace velmora
