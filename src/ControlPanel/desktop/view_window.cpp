#include "ControlPanel/desktop/view_window.h"


#include <QCloseEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QPalette>

#include "ControlPanel/desktop/picture_image.h"

namespace velmora {

TPicture_Image::TPicture_Image(QWidget* Parent) : QWidget(Parent) { setObjectName("Image"); }

void TPicture_Image::SetPicture(const TPicture& Picture) { CopyToImage(Picture, shown_); }

void TPicture_Image::SwapShown(QImage& Image) { shown_.swap(Image); }

TPicture TPicture_Image::ShownPicture() const { return PictureOf(shown_); }

void TPicture_Image::SetNote(const QString& Text) {
    if (Text == note_) return;
    note_ = Text;
    update();
}

void TPicture_Image::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!shown_.isNull()) painter.drawImage(0, 0, shown_);
    if (note_.isEmpty()) return;
    // A dark band with light text reads on any picture. The widget's last
    // row and column lie outside the window's panel.
    const QRect visible = rect().intersected(parentWidget()->rect().translated(-pos()));
    const int height = fontMetrics().height() + 6;
    const QRect band(visible.left(), visible.bottom() + 1 - height, visible.width(), height);
    painter.fillRect(band, QColor(0, 0, 0, 170));
    painter.setPen(Qt::white);
    painter.drawText(band.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, note_);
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
    setFocusPolicy(Qt::StrongFocus);

    Panel_ = new QFrame(this);
    Panel_->setObjectName("Panel");
    Panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel_->setLineWidth(1);
    Panel_->setGeometry(0, 0, 500, 500);

    // Inside the bevel, as if it filled the panel; SetCanvasSize makes it as
    // large as the picture without moving it.
    Image_ = new TPicture_Image(Panel_);
    Image_->setGeometry(1, 1, 498, 498);

    Worker_ = std::make_unique<RenderWorker>(
        View_,
        [this](QImage& Frame) {
            Image_->SwapShown(Frame);
            Image_->repaint();
        },
        [this](const RenderWorker::Result& Result) {
            if (OnFinished) OnFinished(Result);
        });
}

TView_Window::~TView_Window() { Worker_->Quit(); }

void TView_Window::SetCanvasSize(int Width, int Height) {
    Panel_->resize(Width, Height);
    velmora::SetCanvasSize(View_, Width, Height);
    Image_->SetPicture(View_.Picture);
    Image_->resize(Width, Height);
    Image_->setVisible(true);
}

void TView_Window::closeEvent(QCloseEvent* Event) {
    // Closing the main window ends the program, a run in progress included;
    // the other window gets no close event of its own.
    Worker_->Quit();
    Event->accept();
    QCoreApplication::exit(0);
}

}  // namespace velmora
