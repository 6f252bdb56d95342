#include "ControlPanel/desktop/view_window.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QRegion>

namespace velmora {

TPicture_Image::TPicture_Image(QWidget* Parent) : QWidget(Parent) {
    setObjectName("Image");
    // Every pixel is painted here (the picture, and white beyond it), so
    // nothing is filled first: a repaint writes each pixel once.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void TPicture_Image::ShowImage(const QImage& Image) {
    shown_ = Image;
    repaint();
}

void TPicture_Image::SetNote(const QString& Text) {
    if (Text == note_) return;
    note_ = Text;
    update();
}

QRect TPicture_Image::NoteBand() const {
    if (note_.isEmpty()) return {};
    const int height = fontMetrics().height() + 6;
    return QRect(0, this->height() - height, width(), height);
}

void TPicture_Image::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The area outside the picture shows white when the window is enlarged.
    const QRegion beyond = QRegion(rect()) - QRegion(shown_.rect());
    for (const QRect& part : beyond) painter.fillRect(part, Qt::white);
    if (!shown_.isNull()) painter.drawImage(0, 0, shown_);
    if (note_.isEmpty()) return;
    // A dark band with light text reads on any picture.
    const QRect band = NoteBand();
    painter.fillRect(band, QColor(0, 0, 0, 170));
    painter.setPen(Qt::white);
    painter.drawText(band.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(note_, Qt::ElideRight, band.width() - 12));
}

TView_Window::TView_Window() {
    setObjectName("Draw3D");
    setWindowTitle("Velmora");
    image_ = new TPicture_Image(this);
    image_->setFocusPolicy(Qt::StrongFocus);
    setCentralWidget(image_);
    menuBar()->setObjectName("MenuBar");
}

void TView_Window::ResizePictureArea(QSize Size) {
    // The picture's size is a constant of the program and SetY2 reads it
    // from this area: the user cannot resize the window.
    image_->setFixedSize(Size);
    setFixedSize(Size.width(), Size.height() + menuBar()->sizeHint().height());
}

void TView_Window::closeEvent(QCloseEvent* Event) {
    // The panel decides: it ends the program, this window included.
    Event->ignore();
    emit CloseRequested();
}

}  // namespace velmora
