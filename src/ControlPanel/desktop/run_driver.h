#pragma once
// What the desktop program makes of its runs: Start's runs with their
// stages and error boxes, exploring runs that repaint once and show an error
// over the picture's bottom edge instead of a box, the progress of a run
// still busy after 0.3 s, and Esc.

#include <cstdint>
#include <functional>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "ControlPanel/desktop/render_worker.h"
#include "ControlPanel/desktop/view_window.h"
#include "ControlPanel/run/panel_texts.h"

namespace velmora {

class TRunDriver : public QObject {
public:
    // Texts() gives the panel's texts as they are when a run is asked for;
    // error boxes stand over BoxParent.
    TRunDriver(TView_Window& View, QWidget& BoxParent, std::function<PanelTexts()> Texts);

    // A run as Start runs it: staged repaints, an error box at its end.
    void Start();
    // A run for exploring: one repaint at its end; its error is shown over
    // the picture until the next run that finishes.
    void Explore();
    // Puts Picture back, as an exploring run would show it.
    void Restore(const TPicture& Picture);
    // Stops the run in progress (Esc).
    void Stop();

    // A request has not finished yet.
    bool Busy() const { return waiting_; }

private:
    void Ask(std::uint64_t Id);
    void Finished(const RenderWorker::Result& Result);
    void ShowProgress();

    TView_Window& view_;
    QWidget& boxParent_;
    std::function<PanelTexts()> texts_;
    std::uint64_t latest_ = 0;
    bool waiting_ = false;
    QString error_;  // of the last exploring run that ended on one
    QElapsedTimer clock_;
    QTimer progress_;
};

}  // namespace velmora
