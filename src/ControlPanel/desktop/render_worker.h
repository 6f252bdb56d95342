#pragma once
// The rendering run on a thread of its own, so that the windows stay
// responsive while it runs. One run exists at a time: a new request stops
// the run in progress, and the latest request is the one that runs next,
// after the stopped run has returned. The view state and the picture belong
// to the worker's thread while it runs; the windows see the picture only
// through Show, which the worker calls on the GUI thread while it waits.
//
// Show gets the picture already copied into an image by the worker, where
// it is still in the cache, and swaps it for the image it showed, which the
// worker reuses. Staged runs wait at each of their repaints until Show has
// put the picture on screen, so the stages are those of a run on one thread and nothing
// tears. Every run ends with one more Show of the picture as it left it
// (unless a newer request or the end of the program stopped it). Nothing
// here makes the GUI thread wait for the worker, except Quit, which first
// releases every wait of the worker: the two can never wait for each other.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <QImage>
#include <QObject>

#include "ControlPanel/run/panel_texts.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/run_control.h"
#include "Graph3d_2005/view/draw3d.h"

namespace velmora {

class RenderWorker : public QObject {
public:
    enum class Mode {
        Staged,       // Start: a repaint after every 100th patch, as ever
        Interactive,  // exploring: one repaint, at the end
    };

    struct Result {
        std::uint64_t Id = 0;  // the request's, from Start or Restore
        Mode RunMode = Mode::Staged;
        RunOutcome Outcome;
        bool Superseded = false;  // a newer request stopped it, or Quit
    };

    // Show(image) puts the picture, copied into image, on screen and swaps
    // image for the one it showed (GUI thread, the worker waiting);
    // Finished(result) follows every request (GUI thread).
    RenderWorker(TDraw3D& View, std::function<void(QImage&)> Show,
                 std::function<void(const Result&)> Finished);
    ~RenderWorker() override;

    // A run on these texts, after the current one (stopped) has returned.
    // Returns the request's id.
    std::uint64_t Start(const PanelTexts& Texts, Mode RunMode);
    // The picture replaced by Picture and shown, in turn with the runs.
    std::uint64_t Restore(const TPicture& Picture);
    // Stops the run in progress, if any (it ends Stopped).
    void Stop();
    // Stops everything and waits until the thread has ended; nothing is shown
    // or finished afterwards.
    void Quit();

    // A request is waiting or running.
    bool Busy() const;
    // The progress of the current run (atomics: safe to read any time).
    const RunControl& Control() const { return control_; }

    // For tests: the worker is waiting for a Show that the GUI has not done.
    bool WaitingForShow() const;

private:
    struct Request {
        std::uint64_t Id;
        Mode RunMode;
        PanelTexts Texts;
        std::optional<TPicture> Picture;  // a Restore
    };

    void Loop();
    // Worker thread: puts the picture on screen and waits; with Finished,
    // reports it there as well. True when the GUI did both.
    bool ShowAndWait(const Result* Finished);
    void ShowOnGui(std::uint64_t Show, const std::optional<Result>& Finished);  // GUI thread
    std::uint64_t Queue(Request R);

    TDraw3D& view_;
    std::function<void(QImage&)> show_;
    QImage frame_;  // the worker's between shows
    std::function<void(const Result&)> finished_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;   // a request or Quit
    std::condition_variable shown_;  // a Show done, a stop or Quit
    std::optional<Request> pending_;
    bool running_ = false;
    bool quit_ = false;
    std::uint64_t lastId_ = 0;
    std::uint64_t showWaiting_ = 0;  // the Show the worker waits for, 0: none
    std::uint64_t showDone_ = 0;
    std::uint64_t showCount_ = 0;
    RunControl control_;
    std::thread thread_;
};

}  // namespace velmora
