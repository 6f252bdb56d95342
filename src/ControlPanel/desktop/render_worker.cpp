/*
 * Runs one request at a time on a thread of its own and reports by signals. Queue leaves a request
 * in the single slot pending_ and raises control_.Stop; Loop wakes, takes the request, has Serve
 * draw a picture or write a file, and emits Finished. mutex_ guards the slot, the ids and the
 * spare images. viewMutex_ guards the view and the noise, and Loop holds it for a whole request
 * except while EmitFrame hands out a picture. Tick, on the timer's thread, reports progress in
 * between.
 */
#include "ControlPanel/desktop/render_worker.h"

#include <utility>

#include "ControlPanel/desktop/picture_image.h"
#include "ControlPanel/export/animation.h"
#include "ControlPanel/export/mesh_3mf.h"
#include "ControlPanel/run/file_extension.h"
#include "ControlPanel/export/pdf_writer.h"
#include "ControlPanel/export/png_writer.h"
#include "ControlPanel/export/turntable.h"
#include "ControlPanel/run/file_writer.h"
#include "ControlPanel/run/progress_note.h"
#include "ControlPanel/run/svg_picture.h"

namespace velmora {

RenderWorker::RenderWorker(int Width, int Height, QObject* Parent) : QObject(Parent) {
    qRegisterMetaType<velmora::RenderWorker::Result>();
    qRegisterMetaType<velmora::RunPhase>();
    SetCanvasSize(view_, Width, Height);
    tick_.setInterval(kProgressEveryMs);
    connect(&tick_, &QTimer::timeout, this, &RenderWorker::Tick);
    // The thread starts last, as Loop may use the other members at once.
    thread_ = std::thread([this] { Loop(); });
}

RenderWorker::~RenderWorker() { Quit(); }

// Ids count up from lastId_, so 0 is free to mean none and is what a call after Quit gets. A
// request still waiting is replaced: it never runs and gets no Finished.
std::uint64_t RenderWorker::Queue(Request R) {
    std::uint64_t id = 0;
    {
        const std::lock_guard lock(mutex_);
        if (quit_) return 0;
        id = R.Id = ++lastId_;
        pending_ = std::move(R);
        control_.Stop = true;  // the run in progress, if any, makes way
    }
    wake_.notify_all();
    // A QTimer can only be started from its own thread, so requests must be queued from the thread
    // this object lives in.
    tick_.start();
    return id;
}

// Any mode but Staged is taken as Interactive, so Restore or Export cannot come in here without
// their data. Without Noise the run goes on from the context's present noise state.
std::uint64_t RenderWorker::Start(const PanelTexts& Texts, Mode RunMode, std::optional<std::uint64_t> Noise) {
    Request request;
    request.RunMode = RunMode == Mode::Staged ? Mode::Staged : Mode::Interactive;
    request.Texts = Texts;
    request.Noise = Noise;
    return Queue(std::move(request));
}

std::uint64_t RenderWorker::Restore(const TPicture& Picture) {
    Request request;
    request.RunMode = Mode::Restore;
    request.Picture = Picture;
    return Queue(std::move(request));
}

std::uint64_t RenderWorker::Export(const PanelTexts& Texts, const TurntableSettings& Settings) {
    Request request;
    request.RunMode = Mode::Export;
    request.Texts = Texts;
    request.Settings = Settings;
    return Queue(std::move(request));
}

std::uint64_t RenderWorker::Export(const PanelTexts& Texts, const AnimationExport& Animation) {
    Request request;
    request.RunMode = Mode::Export;
    request.Texts = Texts;
    request.Animation = Animation;
    return Queue(std::move(request));
}

std::uint64_t RenderWorker::Export(const PictureExport& Picture) {
    Request request;
    request.RunMode = Mode::Export;
    request.PictureFile = Picture;
    return Queue(std::move(request));
}

std::uint64_t RenderWorker::Export(const PanelTexts& Texts, const MeshExport& Mesh) {
    Request request;
    request.RunMode = Mode::Export;
    request.Texts = Texts;
    request.MeshFile = Mesh;
    return Queue(std::move(request));
}

// Any extension but .svg and .pdf gives a PNG, which needs just the pixels. The vector formats are
// drawn from the patches in context_, which match the view only after a finished run, so
// finishedPatches_ below 0 refuses them.
std::string RenderWorker::WritePicture(const PictureExport& Picture) {
    const bool svg = HasExtension(Picture.Path, ".svg"), pdf = HasExtension(Picture.Path, ".pdf");
    if (!svg && !pdf) return WritePng(view_.Picture, Picture.Path, Picture.SceneText);
    if (finishedPatches_ < 0) return UnfinishedVectorError(Picture.Path, svg ? "SVG" : "PDF");
    return svg ? WriteFileWhole(Picture.Path, PictureSvg(view_, context_, finishedPatches_, Picture.SceneText))
               : WritePicturePdf(view_, context_, finishedPatches_, Picture.Path);
}

std::string RenderWorker::WriteMesh(const PanelTexts& Texts, const MeshExport& Mesh) {
    // As velmora-render: the target and the memory checked before the work.
    if (std::string error = CheckWriteTarget(Mesh.Path); !error.empty()) return error;
    if (std::string error = MeshLimitError(Mesh.R, Mesh.S, Mesh.Thickness > 0); !error.empty()) return error;
    SurfaceMesh mesh;
    if (std::string error = BuildSurfaceMesh(Texts, Mesh.R, Mesh.S, kDefaultWeldTolerance, mesh, &control_);
        !error.empty())
        return error;
    // Scaled before it is thickened, or the scaling would change the thickness as well.
    if (Mesh.SizeMm > 0) ScaleMesh(mesh, Mesh.SizeMm);
    if (Mesh.Thickness > 0) ThickenMesh(mesh, Mesh.Thickness);
    if (HasExtension(Mesh.Path, ".3mf")) return WriteMesh3mf(Mesh.Path, mesh, Mesh.SceneText);
    return WriteFileWhole(Mesh.Path, HasExtension(Mesh.Path, ".obj") ? MeshObj(mesh, Mesh.SceneText) : MeshStl(mesh));
}

void RenderWorker::Stop() {
    const std::lock_guard lock(mutex_);
    // A request still waiting is the one to stop: it starts stopped.
    if (running_ != 0 || pending_) control_.Stop = true;
    // Loop sets control_.Stop afresh when it takes a request, so the stop has to travel with the
    // request or it would be lost.
    if (pending_) pending_->Stopped = true;
}

// The lock is released before join, since Loop needs mutex_ to see quit_. It must not be called
// from a slot running on the worker's thread, as a thread cannot join itself. A second call finds
// nothing to join.
void RenderWorker::Quit() {
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
        pending_.reset();
        control_.Stop = true;
    }
    wake_.notify_all();
    tick_.stop();
    if (thread_.joinable()) thread_.join();
}

bool RenderWorker::Busy() const {
    const std::lock_guard lock(mutex_);
    return running_ != 0 || pending_.has_value();
}

// Waits for viewMutex_, so during a run this can block until a frame is handed out or the run
// ends. The copy drops the hook, which would emit the worker's frames.
TDraw3D RenderWorker::ViewState() const {
    const std::lock_guard lock(viewMutex_);
    TDraw3D copy = view_;
    copy.RepaintHook = nullptr;
    return copy;
}

NoiseGenerator RenderWorker::Noise() const {
    const std::lock_guard lock(viewMutex_);
    return context_.Noise;
}

// The timer stops itself once nothing runs or waits, and Queue starts it again. The three numbers
// are read one by one and may come from different moments.
void RenderWorker::Tick() {
    std::uint64_t id;
    {
        const std::lock_guard lock(mutex_);
        id = running_ != 0 ? running_ : pending_ ? pending_->Id : 0;
    }
    if (id == 0) {
        tick_.stop();
        return;
    }
    emit Progress(id, control_.Phase.load(std::memory_order_relaxed), control_.Done.load(std::memory_order_relaxed),
                  control_.Total.load(std::memory_order_relaxed));
}

void RenderWorker::Loop() {
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return pending_.has_value() || quit_; });
            if (quit_) return;
            request = std::move(*pending_);
            pending_.reset();
            // Set under the same lock that empties the slot and names the run, so a later Queue or
            // Stop raises it again for this run. Set after the lock, it could wipe out such a
            // stop.
            control_.Stop = request.Stopped;
            running_ = request.Id;
        }
        Result result;
        {
            std::unique_lock viewLock(viewMutex_);
            viewLock_ = &viewLock;
            result = Serve(request);
            viewLock_ = nullptr;
        }
        bool quit;
        {
            const std::lock_guard lock(mutex_);
            result.Superseded = pending_.has_value();
            quit = quit_;
            running_ = 0;
        }
        if (quit) return;
        // Emitted with neither lock held, so a directly connected slot may call ViewState or Busy.
        // Once Quit has been seen, no Finished comes.
        emit Finished(result);
    }
}

RenderWorker::Result RenderWorker::Serve(Request& R) {
    Result result;
    result.Id = R.Id;
    result.RunMode = R.RunMode;
    result.Texts = R.Texts;
    auto superseded = [this] {
        const std::lock_guard lock(mutex_);
        return pending_.has_value() || quit_;
    };
    switch (R.RunMode) {
        case Mode::Restore:
            view_.Picture = std::move(*R.Picture);
            finishedPatches_ = -1;  // the store holds another run's patches
            break;
        case Mode::Export: {
            if (R.PictureFile) {
                result.ExportError = WritePicture(*R.PictureFile);
                return result;
            }
            if (R.MeshFile) {
                result.ExportError = WriteMesh(R.Texts, *R.MeshFile);
                // The exact text "stopped" marks a stop; it stays in ExportError, and the status
                // says so as well.
                if (result.ExportError == "stopped") result.Outcome.status = RunOutcome::Status::Stopped;
                return result;
            }
            // The turntable runs on a context of its own: its noise starts
            // as a fresh process's, and the session's carries on afterwards
            // from where it was.
            // The file carries the scene of its first frame, with the title
            // and notes of the scene last opened.
            Scene carried;
            if (const auto& a = R.Animation) {
                carried.Title = a->Title;
                carried.Notes = a->Notes;
                result.ExportError = RenderAnimation(R.Texts, a->Width, a->Height, a->Settings, std::nullopt, a->Path,
                                                     &control_, &carried);
            } else {
                const TurntableSettings& s = R.Settings;
                carried.Title = s.Title;
                carried.Notes = s.Notes;
                result.ExportError =
                    RenderTurntable(R.Texts, s.Width, s.Height, s.Frames, s.Path, &control_, &carried);
            }
            if (result.ExportError == "stopped") result.Outcome.status = RunOutcome::Status::Stopped;
            return result;  // the view's picture is not touched
        }
        case Mode::Staged:
            view_.RepaintHook = [this, id = R.Id] {
                if (!control_.Stop.load(std::memory_order_relaxed)) EmitFrame(id);
            };
            [[fallthrough]];
        case Mode::Interactive:
            if (R.Noise) context_.Noise.SetState(*R.Noise);
            // Taken after a given state is set and before the run draws on it, so passing this
            // value to Start begins from the same noise.
            result.NoiseStart = context_.Noise.State();
            result.Outcome = RenderingRun(context_, view_, R.Texts, &control_);
            // Left in place, the hook would make a later Interactive run emit frames under this
            // run's id.
            view_.RepaintHook = nullptr;
            // The -1 after any other outcome keeps WritePicture from building a vector file out of
            // an unfinished run's patches.
            finishedPatches_ =
                result.Outcome.status == RunOutcome::Status::Finished ? result.Outcome.PatchCount : -1;
            break;
    }
    // The picture as the run left it, unless a newer request or Quit took
    // over: a stop from Esc still shows what was painted.
    if (!superseded()) EmitFrame(R.Id);
    return result;
}

// At most two spares are kept and a further one is dropped. CopyToImage replaces a spare whose
// size no longer fits.
void RenderWorker::GiveBack(QImage Image) {
    const std::lock_guard lock(mutex_);
    if (spare_.size() < 2) spare_.push_back(std::move(Image));
}

void RenderWorker::EmitFrame(std::uint64_t Id) {
    // An image given back, or a new one: the lock orders the GUI's last
    // reading of it before this writing.
    QImage image;
    {
        const std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            image = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    // Copied under the view's lock but not under mutex_, so Queue and Stop do not wait for the
    // pixels.
    CopyToImage(view_.Picture, image);
    // Nothing is emitted under a lock: a slot connected directly may ask
    // for the view state. The run waits here, so nothing writes the view
    // meanwhile.
    viewLock_->unlock();
    emit Frame(Id, image);
    viewLock_->lock();
}

}  // namespace velmora
