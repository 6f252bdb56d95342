#include "ControlPanel/desktop/render_worker.h"

#include <utility>

namespace velmora {

RenderWorker::RenderWorker(TDraw3D& View, std::function<void(const TPicture&)> Show,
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
            if (request.RunMode == Mode::Staged) view_.RepaintHook = [this] { ShowAndWait(); };
            result.Outcome = RenderingRun(view_, request.Texts, &control_);
            view_.RepaintHook = nullptr;
        }
        {
            const std::lock_guard lock(mutex_);
            result.Superseded = pending_.has_value() || quit_;
            // A stop from Esc still lets the picture as far as painted show.
            if (!result.Superseded) control_.Stop = false;
        }
        if (!result.Superseded) ShowAndWait();
        {
            const std::lock_guard lock(mutex_);
            running_ = false;
            if (quit_) return;
        }
        QMetaObject::invokeMethod(this, [this, result] { finished_(result); }, Qt::QueuedConnection);
    }
}

void RenderWorker::ShowAndWait() {
    std::unique_lock lock(mutex_);
    if (control_.Stop || quit_) return;
    const std::uint64_t show = ++showCount_;
    showWaiting_ = show;
    QMetaObject::invokeMethod(this, [this, show] { ShowOnGui(show); }, Qt::QueuedConnection);
    shown_.wait(lock, [&] { return showDone_ == show || control_.Stop || quit_; });
    showWaiting_ = 0;
}

void RenderWorker::ShowOnGui(std::uint64_t Show) {
    {
        // While the worker waits for this Show it writes nothing, and it
        // cannot stop waiting without the lock: the picture is still.
        const std::lock_guard lock(mutex_);
        if (showWaiting_ != Show) return;  // the run went on without it
        show_(view_.Picture);
        showDone_ = Show;
    }
    shown_.notify_all();
}

}  // namespace velmora
