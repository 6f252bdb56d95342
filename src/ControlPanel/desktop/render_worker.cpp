#include "ControlPanel/desktop/render_worker.h"

#include <utility>

#include "ControlPanel/desktop/picture_image.h"

namespace velmora {

RenderWorker::RenderWorker(TDraw3D& View, std::function<void(QImage&)> Show,
                           std::function<void(const Result&)> Finished)
    : view_(View), show_(std::move(Show)), finished_(std::move(Finished)) {
    thread_ = std::thread([this] { Loop(); });
}

RenderWorker::~RenderWorker() { Quit(); }

std::uint64_t RenderWorker::Queue(Request R) {
    std::uint64_t id;
    {
        const std::lock_guard lock(mutex_);
        id = R.Id = ++lastId_;
        pending_ = std::move(R);
        control_.Stop = true;  // the run in progress, if any, makes way
    }
    wake_.notify_all();
    shown_.notify_all();
    return id;
}

std::uint64_t RenderWorker::Start(const PanelTexts& Texts, Mode RunMode) {
    return Queue({0, RunMode, Texts, std::nullopt});
}

std::uint64_t RenderWorker::Restore(const TPicture& Picture) {
    return Queue({0, Mode::Interactive, PanelTexts(), Picture});
}

void RenderWorker::Stop() {
    {
        const std::lock_guard lock(mutex_);
        if (running_) control_.Stop = true;
    }
    shown_.notify_all();
}

void RenderWorker::Quit() {
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
        control_.Stop = true;
    }
    wake_.notify_all();
    shown_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool RenderWorker::Busy() const {
    const std::lock_guard lock(mutex_);
    return running_ || pending_.has_value();
}

bool RenderWorker::WaitingForShow() const {
    const std::lock_guard lock(mutex_);
    return showWaiting_ != 0;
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
            control_.Stop = false;
            running_ = true;
        }
        Result result{request.Id, request.RunMode, {}, false};
        if (request.Picture) {
            view_.Picture = std::move(*request.Picture);
        } else {
            if (request.RunMode == Mode::Staged) view_.RepaintHook = [this] { ShowAndWait(nullptr); };
            result.Outcome = RenderingRun(view_, request.Texts, &control_);
            view_.RepaintHook = nullptr;
        }
        {
            const std::lock_guard lock(mutex_);
            result.Superseded = pending_.has_value() || quit_;
            // A stop from Esc still lets the picture as far as painted show.
            if (!result.Superseded) control_.Stop = false;
        }
        // The last Show reports the result too, in the same turn of the GUI's
        // event loop; when it does not happen, the result goes on its own.
        const bool reported = !result.Superseded && ShowAndWait(&result);
        {
            const std::lock_guard lock(mutex_);
            running_ = false;
            if (quit_) return;
        }
        if (!reported)
            QMetaObject::invokeMethod(this, [this, result] { finished_(result); }, Qt::QueuedConnection);
    }
}

bool RenderWorker::ShowAndWait(const Result* Finished) {
    // The frame is the worker's until the GUI takes it, with the worker
    // waiting.
    CopyToImage(view_.Picture, frame_);
    std::unique_lock lock(mutex_);
    if (control_.Stop || quit_) return false;
    const std::uint64_t show = ++showCount_;
    showWaiting_ = show;
    std::optional<Result> result;
    if (Finished != nullptr) result = *Finished;
    QMetaObject::invokeMethod(
        this, [this, show, result] { ShowOnGui(show, result); }, Qt::QueuedConnection);
    shown_.wait(lock, [&] { return showDone_ == show || control_.Stop || quit_; });
    showWaiting_ = 0;
    return showDone_ == show;
}

void RenderWorker::ShowOnGui(std::uint64_t Show, const std::optional<Result>& Finished) {
    {
        // While the worker waits for this Show it touches nothing, and it
        // cannot stop waiting without the lock: the frame is free to take.
        const std::lock_guard lock(mutex_);
        if (showWaiting_ != Show) return;  // the run went on without it
        show_(frame_);
        showDone_ = Show;
    }
    shown_.notify_all();
    if (Finished) finished_(*Finished);
}

}  // namespace velmora
