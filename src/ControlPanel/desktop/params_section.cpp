/*
 * Keeps each parameter's texts, slider and run requests in step. An edited range goes through
 * ReadRange into ranges_ and on to the slider, a typed value moves the slider through ValueTyped,
 * and a moved slider rewrites the value text through SliderMoved and asks the session for a run.
 * Since each of these writes would set off the handler of the control it changes, updating_ counts
 * the writes under way and the handlers return while it is above zero. ShowParams picks the
 * visible rows; Relayout then places the controls by hand and reports a new height through
 * LayoutChanged.
 */
#include "ControlPanel/desktop/params_section.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "ControlPanel/desktop/readable_text.h"
#include "ControlPanel/desktop/run_session.h"

namespace velmora {

namespace {

// Client pixels within the section, which spans the panel's width below its
// 17 fields; the columns line up with the fields' right-hand column.
constexpr int kWidth = 354;
constexpr int kHeaderHeight = 22;
constexpr int kRowPitch = 26;       // as the panel's fields
constexpr int kErrorHeight = 18;    // a range's error, below its row
constexpr int kBottomMargin = 6;
constexpr int kCaptionPixels = 13;  // the panel's smaller captions
constexpr int kNamePixels = 15;     // as "x =" beside the window's fields
constexpr int kValueX = 38, kValueW = 48;
constexpr int kSliderX = 90, kSliderW = 115;
constexpr int kFromX = 209, kToX = 253, kStepX = 297, kRangeW = 41;
constexpr int kEditHeight = 21;
constexpr int kPlayWaitMs = 5;  // Play looks again when its position has not moved

std::string Text(const QLineEdit* Edit) { return Edit->text().toUtf8().toStdString(); }

QString Name(std::size_t Index, const char* What = nullptr) {
    QString name = QString("Parameter ") + kParamNames[Index];
    if (What != nullptr) name += QString(" ") + What;
    return name;
}

}  // namespace

TParamsSection::TParamsSection(QWidget* Parent, TRunSession& Session) : QWidget(Parent), session_(Session) {
    setObjectName("ParamsSection");
    // The geometry has to be set before CondenseToFit, which measures the caption against the
    // label's width. Row and Play labels given y = 0 get their real place from Relayout.
    auto label = [this](const char* Name, const QString& Caption, int Pixels, QRect Geometry) {
        auto* text = new QLabel(Caption, this);
        text->setObjectName(Name);
        QFont font = text->font();
        font.setPixelSize(Pixels);
        text->setFont(font);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setGeometry(Geometry);
        CondenseToFit(text);
        return text;
    };
    auto edit = [this](const QString& Name, const QString& Accessible, const std::string& Default) {
        auto* box = new QLineEdit(QString::fromStdString(Default), this);
        box->setObjectName(Name);
        box->setAccessibleName(Accessible);
        return box;
    };

    caption_ = label("ParamsCaption", "Parameters", kNamePixels, {13, 0, 90, 20});
    fromCaption_ = label("ParamsFromCaption", "from", kCaptionPixels, {kFromX, 3, kRangeW, 18});
    toCaption_ = label("ParamsToCaption", "to", kCaptionPixels, {kToX, 3, kRangeW, 18});
    stepCaption_ = label("ParamsStepCaption", "step", kCaptionPixels, {kStepX, 3, kRangeW, 18});

    const ParamText defaults;
    for (std::size_t k = 0; k < kParamCount; ++k) {
        Row& row = rows_[k];
        const QString letter(kParamNames[k]);
        row.Name = label(qPrintable("Param" + letter + "Name"), letter + " =", kNamePixels, {13, 0, 22, 20});
        row.Value = edit("Param" + letter + "Value", Name(k, "value"), defaults.Value);
        row.Slider = new QSlider(Qt::Horizontal, this);
        row.Slider->setObjectName("Param" + letter + "Slider");
        row.Slider->setAccessibleName(Name(k));
        row.Slider->setFocusPolicy(Qt::StrongFocus);
        row.From = edit("Param" + letter + "From", Name(k, "from"), defaults.From);
        row.To = edit("Param" + letter + "To", Name(k, "to"), defaults.To);
        row.Step = edit("Param" + letter + "Step", Name(k, "step"), defaults.Step);
        row.Error = label(qPrintable("Param" + letter + "Error"), "", kCaptionPixels, {kValueX, 0, kWidth - kValueX - 8, 16});
        row.Error->setWordWrap(false);
        edits_[4 * k] = row.Value;
        edits_[4 * k + 1] = row.From;
        edits_[4 * k + 2] = row.To;
        edits_[4 * k + 3] = row.Step;

        // The handlers are connected after the defaults are in place, so filling the boxes sets
        // nothing off; the constructor calls ReadRange for each row at its end instead.
        connect(row.Slider, &QSlider::valueChanged, this, [this, k](int Position) { SliderMoved(k, Position); });
        connect(row.Value, &QLineEdit::textChanged, this, [this, k] { ValueTyped(k); });
        for (QLineEdit* range : {row.From, row.To, row.Step})
            connect(range, &QLineEdit::textChanged, this, [this, k] {
                // Play keeps the range it began with in playRange_, so an edit of the played row's
                // range ends it before the slider takes the new one.
                if (playing_ == int(k)) Pause();
                ReadRange(k);
            });
    }

    playCaption_ = label("PlayCaption", "Play", kCaptionPixels, {13, 0, 29, 18});
    playParam_ = new QComboBox(this);
    playParam_->setObjectName("PlayParam");
    playParam_->setAccessibleName("Parameter to play");
    periodCaption_ = label("PlayPeriodCaption", "period", kCaptionPixels, {88, 0, 42, 18});
    period_ = edit("PlayPeriod", "Play period in seconds", "5");
    secondsCaption_ = label("PlaySecondsCaption", "s", kCaptionPixels, {166, 0, 10, 18});
    loop_ = new QComboBox(this);
    loop_->setObjectName("PlayLoop");
    loop_->setAccessibleName("Play loop");
    loop_->addItem("Forward");
    loop_->addItem("Forward and back");
    playButton_ = new QPushButton("Play", this);
    playButton_->setObjectName("PlayButton");
    playError_ = label("PlayError", "", kCaptionPixels, {13, 0, kWidth - 21, 16});

    connect(playButton_, &QPushButton::clicked, this, [this] {
        if (Playing()) return Pause();
        const int index = ParamIndex(playParam_->currentText().toStdString());
        if (index >= 0) Play(std::size_t(index));
    });
    connect(period_, &QLineEdit::textChanged, this, [this] { ShowPlayError(""); });
    connect(&session_, &TRunSession::Asked, this, &TParamsSection::OnAsked);
    connect(&session_, &TRunSession::Ended, this, &TParamsSection::OnEnded);
    connect(&session_, &TRunSession::StopAsked, this, &TParamsSection::Pause);
    wait_.setSingleShot(true);
    wait_.setInterval(kPlayWaitMs);
    connect(&wait_, &QTimer::timeout, this, &TParamsSection::PlayStep);
    monotonic_.start();
    clock_ = [this] { return double(monotonic_.nsecsElapsed()) * 1e-9; };

    // These come last because Relayout touches the Play controls too. With shown_ still empty, the
    // section ends up hidden at height 0.
    for (std::size_t k = 0; k < kParamCount; ++k) ReadRange(k);
    Relayout();
}

TParamsSection::~TParamsSection() = default;

// Hidden rows are included, so the order stays the same whatever ShowParams shows. The casts give
// the braced list one element type.
std::vector<QWidget*> TParamsSection::FocusOrder() const {
    std::vector<QWidget*> order;
    for (const Row& row : rows_)
        for (QWidget* control : {static_cast<QWidget*>(row.Value), static_cast<QWidget*>(row.Slider),
                                 static_cast<QWidget*>(row.From), static_cast<QWidget*>(row.To),
                                 static_cast<QWidget*>(row.Step)})
            order.push_back(control);
    for (QWidget* control : {static_cast<QWidget*>(playParam_), static_cast<QWidget*>(period_),
                             static_cast<QWidget*>(loop_), static_cast<QWidget*>(playButton_)})
        order.push_back(control);
    return order;
}

ParamText TParamsSection::TextsOf(std::size_t Index) const {
    const Row& row = rows_[Index];
    return {Text(row.Value), Text(row.From), Text(row.To), Text(row.Step)};
}

ParamTexts TParamsSection::Params() const {
    ParamTexts params;
    for (std::size_t k = 0; k < kParamCount; ++k) params.Param[k] = TextsOf(k);
    return params;
}

// Writes all the texts under the guard and reads the ranges afterwards. Without it each setText
// would run ReadRange on a row half old and half new, which could show an error for a range nobody
// entered.
void TParamsSection::SetParams(const ParamTexts& Params) {
    Pause();
    ++updating_;
    for (std::size_t k = 0; k < kParamCount; ++k) {
        const ParamText& param = Params.Param[k];
        rows_[k].Value->setText(QString::fromStdString(param.Value));
        rows_[k].From->setText(QString::fromStdString(param.From));
        rows_[k].To->setText(QString::fromStdString(param.To));
        rows_[k].Step->setText(QString::fromStdString(param.Step));
    }
    --updating_;
    for (std::size_t k = 0; k < kParamCount; ++k) ReadRange(k);
}

// Play ends if its parameter is no longer shown. The list is refilled from scratch, so the earlier
// choice is looked up again by its letter: with T chosen, going from KT to TX keeps T, while going
// to KX leaves the first entry, K.
void TParamsSection::ShowParams(const std::string& Names) {
    if (Names == shown_) return;
    shown_ = Names;
    if (playing_ >= 0 && shown_.find(kParamNames[std::size_t(playing_)]) == std::string::npos) Pause();
    const QString chosen = playParam_->currentText();
    playParam_->clear();
    for (const char name : shown_) playParam_->addItem(QString(name));
    const int again = playParam_->findText(chosen);
    if (again >= 0) playParam_->setCurrentIndex(again);
    Relayout();
}

// The slider from the texts: its range, and the value's place in it.
void TParamsSection::ReadRange(std::size_t Index) {
    if (updating_ > 0) return;
    Row& row = rows_[Index];
    const ParamText texts = TextsOf(Index);
    const std::string error = ReadSliderRange(kParamNames[Index], texts, ranges_[Index]);
    // Read before the label is overwritten: an error that appears or goes changes the height, one
    // message replacing another does not.
    const bool hadError = !row.Error->text().isEmpty();
    row.Error->setText(QString::fromStdString(error));
    row.Error->setToolTip(row.Error->text());
    QFont font = row.Error->font();
    // CondenseToFit only narrows the font it finds, so without this reset a short message would
    // stay squeezed after a long one.
    font.setStretch(QFont::Unstretched);
    row.Error->setFont(font);
    CondenseToFit(row.Error);
    row.Slider->setEnabled(error.empty());
    if (error.empty()) {
        const SliderRange& range = ranges_[Index];
        // setRange clamps the old position and can emit valueChanged by itself; unguarded, that
        // would overwrite the typed value and ask for a run.
        ++updating_;
        row.Slider->setRange(0, range.Steps);
        // A tenth of the range per page, but at least one step: 100 steps give 10, while 7 steps
        // give 0 and so 1.
        row.Slider->setPageStep(std::max(1, range.Steps / 10));
        row.Slider->setValue(SliderPosition(range, texts.Value));
        --updating_;
    }
    if (hadError != !error.empty()) Relayout();
}

// Turns the position into text through the row's current range. The guard keeps ValueTyped from
// taking this setText for typing, which would pause Play and set the slider again.
void TParamsSection::SliderMoved(std::size_t Index, int Position) {
    if (updating_ > 0) return;
    ++updating_;
    rows_[Index].Value->setText(QString::fromStdString(SliderValueText(ranges_[Index], Position)));
    --updating_;
    session_.Explore();
}

void TParamsSection::ValueTyped(std::size_t Index) {
    if (updating_ > 0) return;
    if (playing_ == int(Index)) Pause();  // the typed value is the user's
    // A disabled slider means the range did not read, so the value has no place on it yet;
    // ReadRange places it once the range is good.
    if (!rows_[Index].Slider->isEnabled()) return;
    // Unguarded, SliderMoved would replace what is being typed with the position's own text and
    // ask for a run.
    ++updating_;
    rows_[Index].Slider->setValue(SliderPosition(ranges_[Index], Text(rows_[Index].Value)));
    --updating_;
}

// Sets both controls to one position of Play's range without either handler reacting, so nothing
// is asked for and Play is not paused.
void TParamsSection::SetPosition(std::size_t Index, int Position) {
    ++updating_;
    rows_[Index].Slider->setValue(Position);
    rows_[Index].Value->setText(QString::fromStdString(SliderValueText(playRange_, Position)));
    --updating_;
}

// Stacks the shown rows, then Play's line. Two rows without errors: 22 + 2 * 26 = 74, Play at 78,
// then 104 and a height of 110; an error under one row adds 15.
void TParamsSection::Relayout() {
    int y = kHeaderHeight;
    for (std::size_t k = 0; k < kParamCount; ++k) {
        Row& row = rows_[k];
        const bool shown = shown_.find(kParamNames[k]) != std::string::npos;
        for (QWidget* control : {static_cast<QWidget*>(row.Name), static_cast<QWidget*>(row.Value),
                                 static_cast<QWidget*>(row.Slider), static_cast<QWidget*>(row.From),
                                 static_cast<QWidget*>(row.To), static_cast<QWidget*>(row.Step)})
            control->setVisible(shown);
        const bool error = shown && !row.Error->text().isEmpty();
        row.Error->setVisible(error);
        if (!shown) continue;
        row.Name->move(13, y);
        row.Value->setGeometry(kValueX, y, kValueW, kEditHeight);
        row.Slider->setGeometry(kSliderX, y, kSliderW, kEditHeight);
        row.From->setGeometry(kFromX, y, kRangeW, kEditHeight);
        row.To->setGeometry(kToX, y, kRangeW, kEditHeight);
        row.Step->setGeometry(kStepX, y, kRangeW, kEditHeight);
        y += kRowPitch;
        if (error) {
            row.Error->move(kValueX, y - 3);
            y += kErrorHeight - 3;
        }
    }
    y += 4;
    playCaption_->move(13, y + 2);
    playParam_->setGeometry(43, y, 40, kEditHeight);
    periodCaption_->move(88, y + 2);
    period_->setGeometry(131, y, 32, kEditHeight);
    secondsCaption_->move(166, y + 2);
    loop_->setGeometry(180, y, 112, kEditHeight);
    playButton_->setGeometry(kStepX, y, kRangeW, kEditHeight);
    y += kRowPitch;
    playError_->setVisible(!playError_->text().isEmpty());
    // isHidden tells the label's own state; isVisible would also be false while the section or its
    // window is not on screen, and the error would get no space.
    if (!playError_->isHidden()) {
        playError_->move(13, y - 3);
        y += kErrorHeight - 3;
    }
    const int height = shown_.empty() ? 0 : y + kBottomMargin;
    setVisible(!shown_.empty());
    // At height 0 the signal goes out even when nothing changed, so receivers must put up with
    // repeats.
    if (height != this->height() || height == 0) {
        resize(kWidth, height);
        emit LayoutChanged();
    }
}

int TParamsSection::WantedHeight() const { return shown_.empty() ? 0 : height(); }

}  // namespace velmora
