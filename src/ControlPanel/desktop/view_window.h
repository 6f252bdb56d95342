#pragma once
// The 3-D view window: a menu bar over the picture area, which shows the
// picture pixel for pixel from its top-left corner, with nothing over it.
// The window only paints; gestures in it are the explorer's, and what closing
// it means is the panel's (it asks through CloseRequested).

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QWidget>

class QCloseEvent;
class QPaintEvent;

namespace velmora {

// The picture area: the picture at its top-left corner, one picture pixel to
// one widget pixel, and over the area's bottom edge a line of text when
// there is one (a run's progress, or an exploring run's error). The area is
// what the window shows below its menu bar, so the line is always in sight.
class TPicture_Image : public QWidget {
public:
    explicit TPicture_Image(QWidget* Parent);

    // Shows Image (a picture copied by picture_image.h) and repaints at once.
    void ShowImage(const QImage& Image);
    // What is shown.
    const QImage& Shown() const { return shown_; }
    // The line over the bottom edge; empty: none.
    void SetNote(const QString& Text);
    const QString& Note() const { return note_; }
    // Where the line is drawn, in the area's pixels; empty when none.
    QRect NoteBand() const;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QImage shown_;
    QString note_;
};

class TView_Window : public QMainWindow {
    Q_OBJECT

public:
    TView_Window();

    TPicture_Image* Image() const { return image_; }
    // Makes the picture area Size, the window growing by the menu bar, and
    // fixes both: the window cannot be resized afterwards.
    void ResizePictureArea(QSize Size);

signals:
    // The user closed the window (its close button, or the window manager).
    void CloseRequested();

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    TPicture_Image* image_;
};

}  // namespace velmora
