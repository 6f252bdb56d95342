#pragma once
// Helpers shared by the desktop tests: reading the picture, finding the
// panel's controls by name, waiting for a run with the event loop running,
// and running other programs with a bound on the wait.

#include <cstdint>
#include <cstring>

#include <QColor>
#include <QFileDialog>
#include <QLineEdit>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "ControlPanel/desktop/control_panel.h"
#include "ControlPanel/desktop/run_session.h"
#include "ControlPanel/run/rendering_run.h"
#include "Graph3d_2005/view/draw3d.h"
#include "Graph3d_2005/view/picture.h"

namespace velmora::test {

// The colour of picture pixel (x, y), from its blue, green, red bytes.
inline QColor PixelColor(const TPicture& Picture, int x, int y) {
    const std::uint8_t* pixel = Picture.ScanLine(y) + 3 * x;
    return QColor(pixel[2], pixel[1], pixel[0]);
}

// The background a run clears the picture to.
inline QColor Background() { return QColor(255, 255, 230); }

// How many pixels of the picture differ from Colour.
inline int CountPixelsOtherThan(const TPicture& Picture, QColor Colour) {
    int count = 0;
    for (int y = 0; y < Picture.Height(); ++y)
        for (int x = 0; x < Picture.Width(); ++x) count += PixelColor(Picture, x, y) != Colour;
    return count;
}

// How many pixels of the shown image show picture pixels one to one, the
// picture's (0, 0) lying at the image's Origin; pixels of the picture that
// fall outside the image are not counted.
inline int CountMatchingPixels(const QImage& Shown, const TPicture& Picture, QPoint Origin) {
    int count = 0;
    for (int y = 0; y < Picture.Height(); ++y) {
        for (int x = 0; x < Picture.Width(); ++x) {
            const QPoint at = Origin + QPoint(x, y);
            if (Shown.rect().contains(at)) count += Shown.pixelColor(at) == PixelColor(Picture, x, y);
        }
    }
    return count;
}

// The picture as a 32-bit image, to compare with what a window shows.
inline QImage ImageOf(const TPicture& Picture) {
    return QImage(Picture.Bits(), Picture.Width(), Picture.Height(), Picture.BytesPerLine(), QImage::Format_BGR888)
        .convertToFormat(QImage::Format_RGB32);
}

// The picture a run on Texts draws on a fresh 500 x 500 view (roughness 0
// in the callers that compare, so the noise generator does not matter).
inline TPicture StartPicture(const PanelTexts& Texts) {
    RunContext context;
    TDraw3D view;
    SetCanvasSize(view, 500, 500);
    RenderingRun(context, view, Texts);
    return view.Picture;
}

inline bool SamePicture(const TPicture& A, const TPicture& B) {
    return A.Width() == B.Width() && A.Height() == B.Height() && A.BytesPerLine() == B.BytesPerLine() &&
           std::memcmp(A.Bits(), B.Bits(), static_cast<std::size_t>(A.BytesPerLine()) * A.Height()) == 0;
}

// Waits, with the event loop running, until the last request asked for has
// finished and been reported; false after TimeoutMs.
[[nodiscard]] inline bool WaitForRun(const TControl_Panel& Panel, int TimeoutMs = 20000) {
    return QTest::qWaitFor([&] { return !Panel.Session().Busy(); }, TimeoutMs);
}

// The worker's view state, once it is idle.
inline TDraw3D ViewState(const TControl_Panel& Panel) { return Panel.Session().Worker().ViewState(); }

// Runs Program with Args and waits at most TimeoutMs for it to end; its exit
// code, or -1 when it could not start, crashed or was killed for taking
// too long.
inline int RunProgram(const QString& Program, const QStringList& Args, int TimeoutMs = 20000) {
    QProcess process;
    process.start(Program, Args);
    if (!process.waitForStarted(TimeoutMs)) return -1;
    if (!process.waitForFinished(TimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// xdotool under timeout(1): no step of it can hang a test.
inline int Xdotool(const QStringList& Args) { return RunProgram("timeout", QStringList{"10", "xdotool"} + Args, 15000); }

// Puts Path into a file dialog and accepts it once the dialog reads it back:
// a dialog still loading its folder may put its own name back, and the name
// then goes straight into its file name box. After 200 calls without that,
// the dialog is rejected, so that a test fails instead of hanging. True when
// the dialog was accepted.
inline bool AnswerFileDialog(QFileDialog* Dialog, const QString& Path) {
    Dialog->selectFile(Path);
    if (Dialog->selectedFiles().value(0) != Path)
        if (auto* name = Dialog->findChild<QLineEdit*>("fileNameEdit")) name->setText(Path);
    if (Dialog->selectedFiles().value(0) != Path) {
        const int tries = Dialog->property("velmoraTries").toInt() + 1;
        Dialog->setProperty("velmoraTries", tries);
        if (tries >= 200) Dialog->reject();
        return false;
    }
    static_cast<QDialog*>(Dialog)->accept();
    return true;
}

template <class Control = QWidget>
Control* Find(const QWidget* Window, const char* Name) {
    return Window->findChild<Control*>(QString::fromLatin1(Name));
}

}  // namespace velmora::test
