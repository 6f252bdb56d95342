/*
 * Turns requests for runs into calls on the view's worker and shows how they end. Start, Explore
 * and Restore pass the worker's id through Ask, which makes it the latest and restarts the clock
 * and the polling timer. Until that id's result arrives, ShowProgress writes the phase over the
 * picture; Finished then replaces it with the standing error, or with nothing. A result with
 * another id is dropped, so a superseded run cannot end the wait for its successor.
 */
#include "ControlPanel/desktop/run_driver.h"

#include <QMessageBox>

namespace velmora {

namespace {

constexpr int kProgressAfterMs = 300;
constexpr int kProgressEveryMs = 200;

const char* PhaseName(RunPhase Phase) {
    switch (Phase) {
        case RunPhase::Starting: return "Starting";
        case RunPhase::Sampling: return "Sampling";
        case RunPhase::Sorting: return "Sorting";
        case RunPhase::Painting: return "Painting";
    }
    return "";
}

}  // namespace

TRunDriver::TRunDriver(TView_Window& View, QWidget& BoxParent, std::function<PanelTexts()> Texts)
    : view_(View), boxParent_(BoxParent), texts_(std::move(Texts)) {
    view_.OnFinished = [this](const RenderWorker::Result& Result) { Finished(Result); };
    progress_.setInterval(kProgressEveryMs);
    connect(&progress_, &QTimer::timeout, this, [this] { ShowProgress(); });
}

void TRunDriver::Ask(std::uint64_t Id) {
    latest_ = Id;
    waiting_ = true;
    // Clock and timer both begin again with each request, so requests that follow one another
    // closely, as in exploring, keep pushing the progress note back.
    clock_.start();
    progress_.start();
}

void TRunDriver::Start() { Ask(view_.Worker().Start(texts_(), RenderWorker::Mode::Staged)); }

void TRunDriver::Explore() {
    Ask(view_.Worker().Start(texts_(), RenderWorker::Mode::Interactive));
}

void TRunDriver::Restore(const TPicture& Picture) { Ask(view_.Worker().Restore(Picture)); }

void TRunDriver::Stop() { view_.Worker().Stop(); }

void TRunDriver::ShowProgress() {
    // The timer ticks every 200 ms, so the tick at about 200 is still too early and the first note
    // comes at about 400.
    if (!waiting_ || clock_.elapsed() < kProgressAfterMs) return;
    const RunControl& control = view_.Worker().Control();
    const RunPhase phase = control.Phase.load(std::memory_order_relaxed);
    QString note = PhaseName(phase);
    if (phase == RunPhase::Sampling || phase == RunPhase::Painting)
        note += QString(": %1 of %2 patches").arg(control.Done.load()).arg(control.Total.load());
    view_.Image()->SetNote(note + QString::fromUtf8(" \u00b7 Esc stops"));
}

void TRunDriver::Finished(const RenderWorker::Result& Result) {
    if (Result.Id != latest_) return;  // a newer request is on its way
    waiting_ = false;
    progress_.stop();
    const RunOutcome& outcome = Result.Outcome;
    const bool failed = outcome.status == RunOutcome::Status::FormulaError ||
                        outcome.status == RunOutcome::Status::Fault;
    // An exploring run's error stays over the picture until a run finishes;
    // a stopped run or a restored picture leaves it as it was.
    if (outcome.status == RunOutcome::Status::Finished) error_.clear();
    if (failed && Result.RunMode == RenderWorker::Mode::Interactive)
        error_ = QString::fromStdString(outcome.ErrorText);
    view_.Image()->SetNote(error_);
    // The box comes last because it runs an event loop of its own until closed: by then waiting_,
    // the timer and the note are settled.
    if (failed && Result.RunMode == RenderWorker::Mode::Staged)
        QMessageBox::critical(&boxParent_, "Velmora", QString::fromStdString(outcome.ErrorText));
}

}  // namespace velmora
