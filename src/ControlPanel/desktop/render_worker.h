#pragma once
// The rendering run on a thread of its own, so that the windows stay
// responsive while it runs. The worker owns the thread, the queue of one
// request, the view state every run reads and writes and the run context
// (patch store and noise) its runs share; nothing else touches them.
//
// One request runs at a time. A new request stops the run in progress, and
// the latest request is the one that runs next, once the stopped run has
// returned (within a few milliseconds: the run checks its stop flag between
// patches and inside long formulas). A request still waiting when a newer
// one comes is dropped unseen: it never runs and sends nothing.
//
// The worker reports through signals. Frame and Finished are emitted on its
// thread, Progress on the GUI thread; none is emitted while the worker holds
// a lock of its own, and with the usual queued connection they arrive in
// the order they were emitted:
// - Frame: a copy of the picture. A staged run sends one at every repaint
//   of the run (after every 100th patch) and one at its end; an exploring
//   run and a restore only the one at the end; an export (a turntable, an
//   animation, the picture, the mesh) none. A run
//   stopped by Stop (Esc), or started stopped because Stop came while it
//   waited, still sends its picture as far as it was painted; a run stopped
//   by a newer request or by Quit sends nothing more.
// - Progress: the phase and the patches done, every kProgressEveryMs
//   (progress_note.h) while a request is busy, from a timer on the GUI
//   thread.
// - Finished: once for every request that ran, with its outcome, after its
//   last Frame. Nothing is emitted once Quit has begun, not even for the run
//   it stopped.
// The worker never waits for the GUI: a frame is a copy in an image of its
// own. An image the GUI has shown and let go of may come back through
// GiveBack, under the worker's lock, to be written again instead of a new
// one; one still shared elsewhere is copied before it is written (QImage).

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QImage>
#include <QObject>
#include <QTimer>

#include "ControlPanel/export/animation.h"
#include "ControlPanel/run/panel_texts.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/run_control.h"
#include "ControlPanel/run/surface_mesh.h"
#include "Graph3d_2005/view/draw3d.h"

namespace velmora {

class RenderWorker : public QObject {
    Q_OBJECT

public:
    enum class Mode {
        Staged,       // Start: a frame after every 100th patch, as ever
        Interactive,  // exploring: one frame, at the end
        Restore,      // a picture put back, shown as an exploring run's
        Export,       // a turntable or an animation written to a file
    };

    struct Result {
        std::uint64_t Id = 0;  // the request's
        Mode RunMode = Mode::Staged;
        PanelTexts Texts;      // what the run read (empty for a restore)
        RunOutcome Outcome;    // Stopped also for an export stopped by Esc
        bool Superseded = false;  // a newer request stopped it
        std::string ExportError;  // an export's, "" when the file was written
        std::uint64_t NoiseStart = 0;  // where a run's noise started
    };

    // The turntable an export writes (see export/turntable.h).
    struct TurntableSettings {
        int Width = 500, Height = 500, Frames = 36;
        std::string Path;
        std::string Title{}, Notes{};  // of the scene the file carries
    };

    // A parameter swept as an animation (see export/animation.h).
    struct AnimationExport {
        int Width = 500, Height = 500;
        AnimationSettings Settings;
        std::string Path;
        std::string Title{}, Notes{};  // of the scene the file carries
    };

    // The picture shown, written as a file (PNG, or SVG or PDF by Path's
    // ending), as velmora-render -o writes it.
    struct PictureExport {
        std::string Path;
        std::string SceneText;  // what a PNG or an SVG carries; "" for none
    };

    // The surface's mesh (surface_mesh.h), as velmora-render -o writes it:
    // STL, OBJ or 3MF by Path's ending; an OBJ or a 3MF carries SceneText.
    struct MeshExport {
        int R = kDefaultMeshR, S = kDefaultMeshS;
        double SizeMm = 0.0, Thickness = 0.0;  // 0: none
        std::string Path;
        std::string SceneText;
    };

    // A view state with a white Width x Height picture, and the thread.
    RenderWorker(int Width, int Height, QObject* Parent = nullptr);
    // Quits (stops the run and joins the thread).
    ~RenderWorker() override;

    // Requests; each returns its id, which its signals carry. All of them
    // from the GUI thread.
    // Noise: where the run's noise starts (a scene that identifies its
    // picture); none: where the last run left it.
    std::uint64_t Start(const PanelTexts& Texts, Mode RunMode, std::optional<std::uint64_t> Noise = std::nullopt);
    std::uint64_t Restore(const TPicture& Picture);
    // The turntable of Texts, on a run context of its own: its noise starts
    // as a fresh process's would, and the session's stays where it was.
    std::uint64_t Export(const PanelTexts& Texts, const TurntableSettings& Settings);
    // The animation of Texts, each frame's noise starting as a fresh
    // process's (velmora-render without a scene's noise).
    std::uint64_t Export(const PanelTexts& Texts, const AnimationExport& Animation);
    // The picture the view state holds, written as it stands: PNG always
    // (the run's picture as far as it was painted), SVG and PDF only when
    // the last run on the view finished (its patches are in the store;
    // after a stopped or failed run, or a picture put back, they are
    // refused with UnfinishedVectorError). The view state is not touched.
    std::uint64_t Export(const PictureExport& Picture);
    // The mesh of Texts: sampled with progress (Esc stops the sampling),
    // then built and written; the view state is not touched.
    std::uint64_t Export(const PanelTexts& Texts, const MeshExport& Mesh);
    // Stops the run in progress, or the request waiting to run: it ends
    // Stopped and shows its picture as far as it was painted. With neither,
    // nothing: a later request runs as usual.
    void Stop();
    // Stops everything and joins the thread; nothing is emitted afterwards.
    // Later requests are ignored (id 0).
    void Quit();

    // An image of an earlier Frame that the GUI holds no longer: the worker
    // may copy a later frame into it. At most two are kept.
    void GiveBack(QImage Image);

    // A request is waiting or running.
    bool Busy() const;
    // A copy of the view state; waits for a run in progress to return or to
    // reach a Frame, so for tests and for when the worker is idle.
    TDraw3D ViewState() const;
    // Where the noise of the worker's runs stands; waits as ViewState does.
    NoiseGenerator Noise() const;

signals:
    void Frame(quint64 Id, const QImage& Picture);
    void Progress(quint64 Id, velmora::RunPhase Phase, int Done, int Total);
    void Finished(const velmora::RenderWorker::Result& Result);

private:
    struct Request {
        std::uint64_t Id = 0;
        Mode RunMode = Mode::Staged;
        PanelTexts Texts;
        std::optional<TPicture> Picture;  // a restore's
        TurntableSettings Settings;       // a turntable's
        std::optional<AnimationExport> Animation;  // an animation's, instead
        std::optional<PictureExport> PictureFile;  // the picture's file, instead
        std::optional<MeshExport> MeshFile;        // a mesh's file, instead
        std::optional<std::uint64_t> Noise;        // a run's noise to start from
        bool Stopped = false;             // Stop came before it started
    };

    std::uint64_t Queue(Request R);
    void Loop();                                  // the worker's thread
    Result Serve(Request& R);                     // the worker's thread, viewMutex_ held
    void EmitFrame(std::uint64_t Id);             // the worker's thread, viewMutex_ held
    // An export's file: "" or the error (the worker's thread, viewMutex_ held).
    std::string WritePicture(const PictureExport& Picture);
    std::string WriteMesh(const PanelTexts& Texts, const MeshExport& Mesh);
    void Tick();                                  // GUI thread

    // The view state and the run context: the worker's thread holds
    // viewMutex_ (through viewLock_) while it serves a request, and lets go
    // of it only to emit a Frame.
    mutable std::mutex viewMutex_;
    std::unique_lock<std::mutex>* viewLock_ = nullptr;
    TDraw3D view_;
    RunContext context_;
    // The patches of the last run on the view when it finished (its
    // RunOutcome::PatchCount); -1 when that run did not finish, or a
    // picture was put back since.
    int finishedPatches_ = -1;

    // The queue and the flags, under mutex_; nothing is called while it is
    // held.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Request> pending_;
    std::uint64_t running_ = 0;  // the id being served, 0: none
    std::uint64_t lastId_ = 0;
    bool quit_ = false;
    std::vector<QImage> spare_;  // given back, for the next frames

    RunControl control_;  // atomics: read from the GUI thread for Progress
    QTimer tick_;
    std::thread thread_;
};

}  // namespace velmora

Q_DECLARE_METATYPE(velmora::RenderWorker::Result)
Q_DECLARE_METATYPE(velmora::RunPhase)
