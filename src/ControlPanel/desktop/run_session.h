#pragma once
// A session of runs in the desktop: the render worker and the windows,
// wired by the core's SessionRules (session_rules.h), which decide what the
// worker's reports mean: which count, box or note, the progress line, what
// the window shows. This class only carries their answers to the windows,
// through ShowFrame, NoteChanged and error boxes over BoxParent.

#include <cstdint>
#include <optional>

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QString>

#include "ControlPanel/run/progress_note.h"
#include "ControlPanel/desktop/render_worker.h"
#include "ControlPanel/run/panel_texts.h"
#include "ControlPanel/run/session_rules.h"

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

    // A run as Start runs it: staged frames, an error box at its end. With
    // Noise (an opened scene's "noise"), the run's noise starts there.
    void Start(std::optional<std::uint64_t> Noise = std::nullopt);
    // A run for exploring: one frame at its end; an error as the note.
    void Explore();
    // Picture put back as the window's picture, for Texts: when Shown, the
    // picture is what Start draws from them (see Shows).
    void Restore(const TPicture& Picture, const PanelTexts& Texts, bool Shown);
    // Writes a turntable of the panel's texts on the worker, with progress;
    // Esc (Stop) ends it with no file written. Y2 follows the turntable's
    // size, so the file is velmora-render --turntable's for the same scene.
    void ExportTurntable(const RenderWorker::TurntableSettings& Settings);
    // The same for an animation: velmora-render --animate's file.
    void ExportAnimation(const RenderWorker::AnimationExport& Animation);
    // Writes the picture shown as PNG, SVG or PDF on the worker
    // (RenderWorker::Export): velmora-render -o's file for the same texts
    // and noise; a box names a failure.
    void ExportPicture(const RenderWorker::PictureExport& Picture);
    // Writes the mesh of the panel's texts on the worker, with progress; Esc
    // stops its sampling with no file written: velmora-render -o's mesh for
    // the same texts and options.
    void ExportMesh(const RenderWorker::MeshExport& Mesh);
    // Stops the run in progress (Esc): the picture stays as far as painted.
    void Stop();
    // Stops the run and joins the worker's thread; nothing is shown or
    // asked for afterwards. Called once, when the program ends.
    void Shutdown();

    // A request has not finished yet.
    bool Busy() const { return rules_.Busy(); }
    // Nothing is on its way and the window shows what Start draws from
    // Texts (SessionRules::Shows).
    bool Shows(const PanelTexts& Texts) const { return rules_.Shows(Texts); }
    // The outcome of the latest request that finished.
    const RunOutcome& LastOutcome() const { return rules_.LastOutcome(); }
    const QString& Note() const { return note_; }
    // The texts and noise start of the run whose picture the window shows,
    // for the scene a saved picture carries; none before the first run.
    struct DrawnScene {
        PanelTexts Texts;
        std::uint64_t Noise = 0;
    };
    const std::optional<DrawnScene>& Drawn() const { return drawn_; }
    const RenderWorker& Worker() const { return worker_; }

signals:
    // The picture to show now (repaint at once: Start's stages show each).
    // The receiver lets go of the picture it showed before: the session
    // gives that one back to the worker to write again.
    void ShowFrame(const QImage& Picture);
    // The line over the picture's bottom edge; empty: none.
    void NoteChanged(const QString& Text);
    // What the picture shown shows, for screen readers; empty: not known.
    void DescriptionChanged(const QString& Text);
    // A request was asked for (Start, Explore, a restore, an export).
    void Asked();
    // The latest request ended and its end was shown.
    void Ended();
    // Stop was asked for (Esc).
    void StopAsked();

private:
    void Ask(std::uint64_t Id, RequestKind Kind);
    void OnFrame(quint64 Id, const QImage& Picture);
    void OnProgress(quint64 Id, RunPhase Phase, int Done, int Total);
    void OnFinished(const RenderWorker::Result& Result);
    void SetNote(const std::string& Text);

    TPanelFields& fields_;
    QWidget& boxParent_;
    RenderWorker worker_;
    SessionRules rules_;
    QElapsedTimer clock_;
    QString note_;
    QImage shown_;  // the frame on screen, given back to the worker once replaced
    std::uint64_t shownId_ = 0;  // the request whose frame is on screen
    std::optional<DrawnScene> drawn_;
    std::optional<DrawnScene> started_;   // the last Start's, which a restore puts back
    std::optional<DrawnScene> restored_;  // a restore's, once its frame shows
};

}  // namespace velmora
