/*
 * Carries requests from the panel's fields to the render worker and the worker's reports back to
 * the windows. A request gets its id from the worker, is registered with rules_ under that id and
 * restarts the clock. Frames and results come from the worker's thread through queued connections,
 * so the handlers run on the session's own thread and need no lock. shownId_ links a result to the
 * frame on screen, which is how drawn_ comes to describe the picture actually shown.
 */
#include "ControlPanel/desktop/run_session.h"

#include <utility>

#include <QWidget>

#include "ControlPanel/desktop/dialogs.h"
#include "ControlPanel/desktop/panel_fields.h"
#include "ControlPanel/run/set_y2.h"

namespace velmora {

TRunSession::TRunSession(TPanelFields& Fields, QWidget& BoxParent, int Width, int Height)
    : fields_(Fields), boxParent_(BoxParent), worker_(Width, Height) {
    connect(&worker_, &RenderWorker::Frame, this, &TRunSession::OnFrame);
    connect(&worker_, &RenderWorker::Progress, this, &TRunSession::OnProgress);
    connect(&worker_, &RenderWorker::Finished, this, &TRunSession::OnFinished);
}

TRunSession::~TRunSession() = default;  // the worker joins its thread

void TRunSession::Ask(std::uint64_t Id, RequestKind Kind) {
    rules_.Asked(Id, Kind);
    clock_.start();
    emit Asked();
}

void TRunSession::Start(std::optional<std::uint64_t> Noise) {
    Ask(worker_.Start(fields_.Texts(), RenderWorker::Mode::Staged, Noise), RequestKind::Start);
}

void TRunSession::Explore() {
    Ask(worker_.Start(fields_.Texts(), RenderWorker::Mode::Interactive), RequestKind::Explore);
}

// restored_ only waits here: OnFinished moves it to drawn_ once the restored frame is on screen,
// since until then the window still shows the older picture. Without a match it stays empty, and
// drawn_ becomes empty too.
void TRunSession::Restore(const TPicture& Picture, const PanelTexts& Texts, bool Shown) {
    // The picture put back is the last Start's when it shows its texts.
    restored_.reset();
    if (Shown && started_ && started_->Texts == Texts) restored_ = started_;
    rules_.AskedRestore(worker_.Restore(Picture), Texts, Shown);
    clock_.start();
    emit Asked();
}

void TRunSession::ExportTurntable(const RenderWorker::TurntableSettings& Settings) {
    // Y2 for the turntable's own size, as velmora-render computes it.
    PanelTexts texts = fields_.Texts();
    // Only this copy gets the new Y2; the panel keeps its own text.
    texts.EditY2 = ShownY2(texts, Settings.Width, Settings.Height);
    Ask(worker_.Export(texts, Settings), RequestKind::Export);
}

void TRunSession::ExportAnimation(const RenderWorker::AnimationExport& Animation) {
    PanelTexts texts = fields_.Texts();
    texts.EditY2 = ShownY2(texts, Animation.Width, Animation.Height);
    Ask(worker_.Export(texts, Animation), RequestKind::Animation);
}

void TRunSession::ExportPicture(const RenderWorker::PictureExport& Picture) {
    Ask(worker_.Export(Picture), RequestKind::Picture);
}

void TRunSession::ExportMesh(const RenderWorker::MeshExport& Mesh) {
    Ask(worker_.Export(fields_.Texts(), Mesh), RequestKind::Mesh);
}

void TRunSession::Stop() {
    worker_.Stop();
    emit StopAsked();
}

void TRunSession::Shutdown() {
    worker_.Quit();
    rules_.Shutdown();
}

void TRunSession::SetNote(const std::string& Text) {
    const QString note = QString::fromStdString(Text);
    // Progress often yields the same line again; the windows hear only of a change.
    if (note == note_) return;
    note_ = note;
    emit NoteChanged(note_);
}

void TRunSession::OnFrame(quint64 Id, const QImage& Picture) {
    if (!rules_.Counts(Id)) return;
    // ShowFrame goes out before the old image is given back, so that the receiver has let go of
    // it. An image still shared would have to be copied before the worker could write to it.
    emit ShowFrame(Picture);
    shownId_ = Id;
    // The window shows the new frame now; the old one is the worker's again.
    QImage previous = std::exchange(shown_, Picture);
    if (!previous.isNull()) worker_.GiveBack(std::move(previous));
}

void TRunSession::OnProgress(quint64 Id, RunPhase Phase, int Done, int Total) {
    if (const auto note = rules_.Progress(Id, Phase, Done, Total, double(clock_.elapsed()))) SetNote(*note);
}

void TRunSession::OnFinished(const RenderWorker::Result& Result) {
    // This comes before rules_ may drop the result. If run 5 has shown a stage and request 6 then
    // stops it, run 5's picture is still on screen and drawn_ must name its texts. An export sends
    // no frame, so it leaves drawn_ alone.
    if (Result.Id == shownId_) {
        using Mode = RenderWorker::Mode;
        if (Result.RunMode == Mode::Staged || Result.RunMode == Mode::Interactive)
            drawn_ = DrawnScene{Result.Texts, Result.NoiseStart};
        // An exploring run leaves started_ as it was, so a later restore can still find the last
        // Start's scene.
        if (Result.RunMode == Mode::Staged) started_ = drawn_;
        if (Result.RunMode == Mode::Restore) drawn_ = restored_;
    }
    const auto shown = rules_.Ended(Result.Id, Result.Texts, Result.Outcome, Result.ExportError);
    if (!shown) return;  // a newer request is on its way
    SetNote(shown->Note);
    emit DescriptionChanged(QString::fromStdString(shown->Description));
    if (!shown->Box.empty())
        ShowErrorBox(boxParent_, "Velmora", QString::fromStdString(shown->Box),
                     QString::fromStdString(shown->BoxDetail));
    emit Ended();
}

}  // namespace velmora
