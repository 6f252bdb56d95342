// The Parameters section's Play (params_section.h): one parameter swept over
// its slider's range, a picture asked for whenever the last one has come.

#include "ControlPanel/desktop/params_section.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "ControlPanel/desktop/run_session.h"

namespace velmora {

void TParamsSection::Play(std::size_t Index) {
    Pause();
    SliderRange range;
    std::string error = ReadSliderRange(kParamNames[Index], TextsOf(Index), range);
    double period = 0;
    if (error.empty()) error = ReadPlayPeriod(period_->text().toStdString(), period);
    ShowPlayError(error);
    if (!error.empty()) return;
    playing_ = int(Index);
    playRange_ = range;
    playPeriod_ = period;
    playLoop_ = loop_->currentIndex() == 1 ? AnimationLoop::ForwardAndBack : AnimationLoop::Forward;
    playStart_ = clock_();
    playButton_->setText("Pause");
    // The first position is asked for even when the slider stands there:
    // the picture shown may be of other texts.
    AskFor(Index, PlayPosition(playRange_, 0.0, playPeriod_, playLoop_));
}

void TParamsSection::Pause() {
    if (playing_ < 0) return;
    playing_ = -1;
    wait_.stop();
    playButton_->setText("Play");
}

void TParamsSection::PlayStep() {
    if (playing_ < 0) return;
    const std::size_t index = std::size_t(playing_);
    const int position = PlayPosition(playRange_, clock_() - playStart_, playPeriod_, playLoop_);
    if (position == rows_[index].Slider->value()) {
        wait_.start();
        return;
    }
    AskFor(index, position);
}

void TParamsSection::AskFor(std::size_t Index, int Position) {
    SetPosition(Index, Position);
    asking_ = true;  // Play's own request: it does not stop Play
    session_.Explore();
    asking_ = false;
}

// Any request but Play's own takes over from Play.
void TParamsSection::OnAsked() {
    if (!asking_) Pause();
}

void TParamsSection::OnEnded() {
    if (playing_ < 0) return;
    if (session_.LastOutcome().status == RunOutcome::Status::Stopped) return Pause();
    PlayStep();
}

void TParamsSection::ShowPlayError(const std::string& Text) {
    const QString text = QString::fromStdString(Text);
    if (text == playError_->text()) return;
    playError_->setText(text);
    Relayout();
}

}  // namespace velmora
