#pragma once
// The rules of a session of runs, the same for every front-end: what a
// request's frames, progress and end mean for what the user sees. The
// front-end runs the requests (a worker thread, a web worker) and shows
// what these rules return; it decides nothing of its own.
// - Only the latest request counts: frames, progress and ends of older ones
//   are dropped.
// - A Start run ending on an error opens an error box: the language's text,
//   and below it which formula and where.
// - An exploring run ending on an error opens none: its text, with the
//   formula and the r and s where it failed, stands over the picture (the
//   note) until a later run finishes; a stopped run leaves the note as it was.
// - A run still busy kProgressAfterMs after it was asked for shows its
//   progress as the note (an export's with "Turntable: ", "Animation: ",
//   "Picture: " or "Mesh: " before it).
// - An export that fails (not stopped) opens a box naming why.
// - Esc during a drag puts the picture from before the press back only when
//   that picture was Start's for the texts the drag started from and those
//   texts are back in the panel; otherwise the panel's texts are drawn again.

#include <cstdint>
#include <optional>
#include <string>

#include "ControlPanel/run/panel_texts.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/run_control.h"

namespace velmora {

enum class RequestKind {
    Start,    // staged frames, a box at an error
    Explore,  // one frame at its end, an error as the note
    Restore,  // a picture put back, no run
    Export,     // a turntable written from the texts, no frame
    Animation,  // an animation written from the texts, no frame
    Picture,    // the picture shown written as PNG, SVG or PDF, no frame
    Mesh,       // the surface's mesh written from the texts, no frame
};

// What a front-end shows once a request that counts has ended.
struct SessionShown {
    std::string Note;       // the line over the picture; "" for none
    std::string Box;        // an error box to open now; "" for none
    std::string BoxDetail;  // the box's second line; "" for none
    // What the picture now shown shows, for screen readers
    // (PictureDescription); "" while that is not known (a picture put back
    // for unknown texts, a stopped run's).
    std::string Description;
};

class SessionRules {
public:
    // A new request, which from now on is the only one that counts.
    void Asked(std::uint64_t Id, RequestKind Kind);
    // A Restore of a picture for Texts; Shown: it is what Start draws from them.
    void AskedRestore(std::uint64_t Id, const PanelTexts& Texts, bool Shown);
    // No request counts any more (the program ends).
    void Shutdown();

    // Frames of request Id are shown.
    bool Counts(std::uint64_t Id) const { return Id != 0 && Id == latest_; }
    // The note for a progress report of request Id, ElapsedMs after it was
    // asked for; nothing when it does not count or is too early.
    std::optional<std::string> Progress(std::uint64_t Id, RunPhase Phase, int Done, int Total, double ElapsedMs);
    // The same for a progress line the runner has already written
    // (ProgressNote), as a page's worker sends it.
    std::optional<std::string> Progress(std::uint64_t Id, const std::string& Line, double ElapsedMs);
    // Request Id ended, having drawn Texts (Start, Explore) with Outcome;
    // ExportError is an export's failure ("" when it wrote its file).
    // Nothing when it does not count.
    std::optional<SessionShown> Ended(std::uint64_t Id, const PanelTexts& Texts, const RunOutcome& Outcome,
                                      const std::string& ExportError = {});

    // A request has not ended yet.
    bool Busy() const { return waiting_; }
    // Nothing is on its way and the picture shown is what Start draws from
    // Texts (the last run on exactly these texts finished, or failed as
    // Start's would; it was not stopped).
    bool Shows(const PanelTexts& Texts) const { return !waiting_ && shownIsStarts_ && shownTexts_ == Texts; }
    // The note as the last report left it.
    const std::string& Note() const { return note_; }
    // The outcome of the latest request that ended.
    const RunOutcome& LastOutcome() const { return last_; }

private:
    std::uint64_t latest_ = 0;
    RequestKind kind_ = RequestKind::Start;
    bool waiting_ = false;
    std::string error_;  // of the last exploring run that ended on one
    std::string note_;
    RunOutcome last_;
    PanelTexts shownTexts_;
    bool shownIsStarts_ = false;
    PanelTexts restoreTexts_;
    bool restoreShown_ = false;
};

// Esc during a drag: true when the picture from before the press goes back
// (ShownAtPress: the session showed Start's picture for AtPress when the
// drag began, and Now, the panel's texts once put back, equal AtPress);
// false when Now is to be drawn again.
bool EscPutsThePictureBack(bool ShownAtPress, const PanelTexts& AtPress, const PanelTexts& Now);

// The note for an exploring run's error on Texts: the message, then where a
// formula failed ("... — in y(r,s) at r = 0, s = 3.14, T = 0": r, s and each
// parameter that formula reads, to six significant digits).
std::string ErrorNote(const PanelTexts& Texts, const RunOutcome& Outcome);

}  // namespace velmora
