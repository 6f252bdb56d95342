#pragma once
// The rules of a session of runs, in one place. The session owns the render
// worker and decides what its reports mean for the windows:
// - only the latest request counts: frames and ends of older ones are
//   dropped;
// - a Start run ending on an error opens an error box (over BoxParent);
// - an exploring run ending on an error opens none: its text, with the
//   formula and the r and s where it failed, stands over the picture (the
//   note) until the next run that finishes;
// - a run still busy after 0.3 s shows its progress as the note, and Esc;
// - a turntable export that fails opens a box naming the file and why.
// The windows learn what to show through ShowFrame and NoteChanged.

#include <cstdint>

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QString>

#include "ControlPanel/run/progress_note.h"
#include "ControlPanel/desktop/render_worker.h"
#include "ControlPanel/run/panel_texts.h"

class QWidget;

namespace velmora {

class TPanelFields;

class TRunSession : public QObject {
    Q_OBJECT

public:
    // Runs read Fields' texts when asked for; the worker's picture is
    // Width x Height.
    TRunSession(TPanelFields& Fields, QWidget& BoxParent, int Width, int Height);
    ~TRunSession() override;

    // A run as Start runs it: staged frames, an error box at its end.
    void Start();
    // A run for exploring: one frame at its end; an error as the note.
    void Explore();
    // Picture put back as the window's picture, for Texts: when Shown, the
    // picture is what Start draws from them (see Shows).
    void Restore(const TPicture& Picture, const PanelTexts& Texts, bool Shown);
    // Writes a turntable of the panel's texts on the worker, with progress;
    // Esc (Stop) ends it with no file written. Y2 follows the turntable's
    // size, so the file is velmora-render --turntable's for the same scene.
    void ExportTurntable(const RenderWorker::TurntableSettings& Settings);
    // Stops the run in progress (Esc): the picture stays as far as painted.
    void Stop();
    // Stops the run and joins the worker's thread; nothing is shown or
    // asked for afterwards. Called once, when the program ends.
    void Shutdown();

    // A request has not finished yet.
    bool Busy() const { return waiting_; }
    // Nothing is on its way and the window shows what Start draws from
    // Texts (the last run on exactly these texts finished, or failed as
    // Start's would; it was not stopped).
    bool Shows(const PanelTexts& Texts) const;
    // The outcome of the latest request that finished.
    const RunOutcome& LastOutcome() const { return last_; }
    const QString& Note() const { return note_; }
    const RenderWorker& Worker() const { return worker_; }

signals:
    // The picture to show now (repaint at once: Start's stages show each).
    // The receiver lets go of the picture it showed before: the session
    // gives that one back to the worker to write again.
    void ShowFrame(const QImage& Picture);
    // The line over the picture's bottom edge; empty: none.
    void NoteChanged(const QString& Text);

private:
    void Ask(std::uint64_t Id);
    void OnFrame(quint64 Id, const QImage& Picture);
    void OnProgress(quint64 Id, RunPhase Phase, int Done, int Total);
    void OnFinished(const RenderWorker::Result& Result);
    void SetNote(const QString& Text);

    TPanelFields& fields_;
    QWidget& boxParent_;
    RenderWorker worker_;
    std::uint64_t latest_ = 0;
    bool waiting_ = false;
    bool exporting_ = false;
    QElapsedTimer clock_;
    QString error_;  // of the last exploring run that ended on one
    QString note_;
    RunOutcome last_;
    QImage shown_;  // the frame on screen, given back to the worker once replaced
    // What the window shows: the picture Start draws from shownTexts_,
    // unless a run was stopped or a picture of unknown texts put back.
    PanelTexts shownTexts_;
    bool shownIsStarts_ = false;
    PanelTexts restoreTexts_;
    bool restoreShown_ = false;
};

// The note for an exploring run's error: the message, then where a formula
// failed ("… in y(r,s) at r = 0, s = 3.14").
QString ErrorNote(const RunOutcome& Outcome);

}  // namespace velmora
