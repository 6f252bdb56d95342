#pragma once
// The panel's Parameters section: a row for each of K, N, T, X, Y, Z that
// the formulas read (its value text, a slider, and the slider's from, to and
// step texts), and Play. Every value, position and play step comes from the
// core (param_sweep.h); the section only wires them to controls and runs.
// - A row shows only while the formulas read its parameter; a hidden row
//   keeps its four texts, which the panel's texts carry (and Save Scene
//   writes) all the same.
// - Moving a slider (mouse or keys) is an exploring step: the value text
//   becomes the position's, and a run draws it, the latest winning.
// - Typing a value moves the slider to where it stands, text untouched.
// - A range that cannot be shows its error beside the row, the slider off.
// - Play sweeps one parameter over its slider's range: whenever a run ends,
//   the next asks for the position PlayPosition gives for the time since
//   Play began. Pause, Esc (any stop of the session) and any other request
//   (Start, a drag, an open, an export) stop it where it is.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "ControlPanel/run/panel_texts.h"
#include "ControlPanel/run/param_sweep.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace velmora {

class TRunSession;

class TParamsSection : public QWidget {
    Q_OBJECT

public:
    // Children of Parent's panel, placed from its top edge; asks Session
    // for its runs.
    TParamsSection(QWidget* Parent, TRunSession& Session);
    ~TParamsSection() override;

    // Shows the rows of Names (letters of kParamNames) and hides the rest;
    // the section hides itself when there are none. Emits LayoutChanged when
    // its height changes.
    void ShowParams(const std::string& Names);
    const std::string& Shown() const { return shown_; }

    // All six parameters' texts, shown or not; and setting them all (Play
    // stops).
    ParamTexts Params() const;
    void SetParams(const ParamTexts& Params);

    // Play of the parameter at Index (kParamNames), or Pause.
    void Play(std::size_t Index);
    void Pause();
    bool Playing() const { return playing_ >= 0; }

    // The clock Play reads, in seconds from any fixed moment (tests give
    // their own); the default is a monotonic clock.
    void SetClock(std::function<double()> Seconds) { clock_ = std::move(Seconds); }

    // The controls that take the focus, in their order: each row's value,
    // slider, from, to and step, then Play's.
    std::vector<QWidget*> FocusOrder() const;
    // The section's height for what it shows now; 0 when hidden.
    int WantedHeight() const;

    // Where the section's controls are, for the panel's Enter.
    const std::array<QLineEdit*, 4 * kParamCount>& TextEdits() const { return edits_; }

signals:
    void LayoutChanged();

private:
    struct Row {
        QLabel* Name = nullptr;
        QLineEdit* Value = nullptr;
        QSlider* Slider = nullptr;
        QLineEdit* From = nullptr;
        QLineEdit* To = nullptr;
        QLineEdit* Step = nullptr;
        QLabel* Error = nullptr;
    };

    void ReadRange(std::size_t Index);
    void SliderMoved(std::size_t Index, int Position);
    void ValueTyped(std::size_t Index);
    void SetPosition(std::size_t Index, int Position);
    void PlayStep();
    void AskFor(std::size_t Index, int Position);  // Play's next picture
    ParamText TextsOf(std::size_t Index) const;    // a row's four texts
    void OnAsked();
    void OnEnded();
    void Relayout();
    void ShowPlayError(const std::string& Text);

    TRunSession& session_;
    std::array<Row, kParamCount> rows_;
    std::array<SliderRange, kParamCount> ranges_;
    std::array<QLineEdit*, 4 * kParamCount> edits_{};
    // The section's caption and the range columns'; the value's column is
    // under the caption, its row named by "K =".
    QLabel *caption_, *fromCaption_, *toCaption_, *stepCaption_;
    QLabel *playCaption_, *periodCaption_, *secondsCaption_, *playError_;
    QComboBox* playParam_;
    QLineEdit* period_;
    QComboBox* loop_;
    QPushButton* playButton_;
    std::string shown_;
    int updating_ = 0;  // sliders being set from texts, not moved by the user

    // Play: the parameter (-1: none), its range and period read at its start.
    int playing_ = -1;
    SliderRange playRange_;
    double playPeriod_ = kDefaultPlayPeriodSeconds;
    AnimationLoop playLoop_ = AnimationLoop::Forward;
    double playStart_ = 0;
    bool asking_ = false;  // Play's own request is being asked for
    QTimer wait_;          // the position has not moved yet: look again soon
    QElapsedTimer monotonic_;
    std::function<double()> clock_;
};

}  // namespace velmora
