#include "ControlPanel/desktop/view_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

namespace velmora {

TPicture_Image::TPicture_Image(const TDraw3D& View, QWidget* Parent) : QWidget(Parent), View_(View) {
    setObjectName("Image");
}

void TPicture_Image::paintEvent(QPaintEvent*) {
    const TPicture& picture = View_.Picture;
    if (picture.Width() == 0 || picture.Height() == 0) return;
    // The picture's rows are already laid out as a 24-bit blue-green-red
    // image with 4-byte aligned rows, so QImage can read them in place.
    const QImage image(picture.Bits(), picture.Width(), picture.Height(), picture.BytesPerLine(),
                       QImage::Format_BGR888);
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

TView_Window::TView_Window() {
    setObjectName("Draw3D");
    setWindowTitle("3-D View Window");
    // The client area outside the panel shows white when the window is
    // enlarged.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    Panel_ = new QFrame(this);
    Panel_->setObjectName("Panel");
    Panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel_->setLineWidth(1);
    Panel_->setGeometry(0, 0, 500, 500);

    // Inside the bevel, as if it filled the panel; SetCanvasSize makes it as
    // large as the picture without moving it.
    Image_ = new TPicture_Image(View_, Panel_);
    Image_->setGeometry(1, 1, 498, 498);

    View_.RepaintHook = [this] { RepaintPicture(); };
}

void TView_Window::SetCanvasSize(int Width, int Height) {
    Panel_->resize(Width, Height);
    velmora::SetCanvasSize(View_, Width, Height);
    Image_->resize(Width, Height);
    Image_->setVisible(true);
}

void TView_Window::RepaintPicture() { Image_->repaint(); }

void TView_Window::closeEvent(QCloseEvent* Event) {
    // Closing the main window ends the program; the other window gets no
    // close event of its own.
    Event->accept();
    QCoreApplication::exit(0);
}

}  // namespace velmora
