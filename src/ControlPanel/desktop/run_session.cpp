#include "ControlPanel/desktop/run_session.h"

#include <utility>

#include <QWidget>

#include "ControlPanel/desktop/dialogs.h"
#include "ControlPanel/desktop/panel_fields.h"
#include "ControlPanel/run/formula_fault.h"
#include "ControlPanel/run/progress_note.h"
#include "ControlPanel/run/set_y2.h"

namespace velmora {

namespace {

bool Failed(const RunOutcome& Outcome) {
    return Outcome.status == RunOutcome::Status::FormulaError || Outcome.status == RunOutcome::Status::Fault;
}

}  // namespace

QString ErrorNote(const RunOutcome& Outcome) {
    QString note = QString::fromStdString(Outcome.ErrorText);
    if (Outcome.ErrorFormula != 0)
        note += QString::fromUtf8(" \u2014 in %1(r,s) at r = %2, s = %3")
                    .arg(QChar(Outcome.ErrorFormula))
                    .arg(Outcome.ErrorR, 0, 'g', 6)
                    .arg(Outcome.ErrorS, 0, 'g', 6);
    return note;
}

TRunSession::TRunSession(TPanelFields& Fields, QWidget& BoxParent, int Width, int Height)
    : fields_(Fields), boxParent_(BoxParent), worker_(Width, Height) {
    connect(&worker_, &RenderWorker::Frame, this, &TRunSession::OnFrame);
    connect(&worker_, &RenderWorker::Progress, this, &TRunSession::OnProgress);
    connect(&worker_, &RenderWorker::Finished, this, &TRunSession::OnFinished);
}

TRunSession::~TRunSession() = default;  // the worker joins its thread

void TRunSession::Ask(std::uint64_t Id) {
    if (Id == 0) return;  // shut down
    latest_ = Id;
    waiting_ = true;
    clock_.start();
}

void TRunSession::Start() { Ask(worker_.Start(fields_.Texts(), RenderWorker::Mode::Staged)); }

void TRunSession::Explore() { Ask(worker_.Start(fields_.Texts(), RenderWorker::Mode::Interactive)); }

void TRunSession::Restore(const TPicture& Picture, const PanelTexts& Texts, bool Shown) {
    restoreTexts_ = Texts;
    restoreShown_ = Shown;
    Ask(worker_.Restore(Picture));
}

void TRunSession::ExportTurntable(const RenderWorker::TurntableSettings& Settings) {
    // Y2 for the turntable's own size, as velmora-render computes it.
    PanelTexts texts = fields_.Texts();
    texts.EditY2 = ShownY2(texts, Settings.Width, Settings.Height);
    Ask(worker_.Export(texts, Settings));
    exporting_ = true;
}

void TRunSession::Stop() { worker_.Stop(); }

void TRunSession::Shutdown() {
    worker_.Quit();
    waiting_ = false;
}

bool TRunSession::Shows(const PanelTexts& Texts) const {
    return !waiting_ && shownIsStarts_ && shownTexts_ == Texts;
}

void TRunSession::SetNote(const QString& Text) {
    if (Text == note_) return;
    note_ = Text;
    emit NoteChanged(note_);
}

void TRunSession::OnFrame(quint64 Id, const QImage& Picture) {
    if (Id != latest_) return;
    emit ShowFrame(Picture);
    // The window shows the new frame now; the old one is the worker's again.
    QImage previous = std::exchange(shown_, Picture);
    if (!previous.isNull()) worker_.GiveBack(std::move(previous));
}

void TRunSession::OnProgress(quint64 Id, RunPhase Phase, int Done, int Total) {
    if (Id != latest_ || !waiting_ || clock_.elapsed() < kProgressAfterMs) return;
    const QString note = QString::fromStdString(ProgressNote(Phase, Done, Total));
    SetNote(exporting_ ? "Turntable: " + note : note);
}

void TRunSession::OnFinished(const RenderWorker::Result& Result) {
    if (Result.Id != latest_) return;  // a newer request is on its way
    waiting_ = false;
    last_ = Result.Outcome;
    const RunOutcome& outcome = Result.Outcome;
    switch (Result.RunMode) {
        case RenderWorker::Mode::Export:
            exporting_ = false;
            SetNote(error_);
            if (!Result.ExportError.empty() && outcome.status != RunOutcome::Status::Stopped)
                ShowErrorBox(boxParent_, "Velmora",
                             "Cannot export the turntable: " + QString::fromStdString(Result.ExportError));
            return;
        case RenderWorker::Mode::Restore:
            shownTexts_ = restoreTexts_;
            shownIsStarts_ = restoreShown_;
            SetNote(error_);
            return;
        case RenderWorker::Mode::Staged:
        case RenderWorker::Mode::Interactive:
            break;
    }
    shownTexts_ = Result.Texts;
    shownIsStarts_ = outcome.status != RunOutcome::Status::Stopped;
    // An exploring run's error stays over the picture until a run finishes;
    // a stopped run leaves it as it was.
    if (outcome.status == RunOutcome::Status::Finished) error_.clear();
    const bool failed = Failed(outcome);
    if (failed && Result.RunMode == RenderWorker::Mode::Interactive) error_ = ErrorNote(outcome);
    SetNote(error_);
    // Start's box: the language's text as it is, and below it which formula
    // and where.
    if (failed && Result.RunMode == RenderWorker::Mode::Staged)
        ShowErrorBox(boxParent_, "Velmora", QString::fromStdString(outcome.ErrorText),
                     QString::fromStdString(RunErrorDetail(Result.Texts, outcome)));
}

}  // namespace velmora
