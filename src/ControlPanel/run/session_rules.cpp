/*
 * Turns the reports about one request at a time into what the user sees. Asked or AskedRestore
 * records a request, Progress may put a note up while it runs, and Ended closes it and builds what
 * is to be shown. Progress and Ended compare the Id with latest_ first, so late reports of a
 * replaced request change nothing. note_ is the line shown now, while error_ outlives requests, so
 * an exploring run's error returns once a progress note is gone.
 */
#include "ControlPanel/run/session_rules.h"

#include <fmt/format.h>

#include "ControlPanel/run/formula_fault.h"
#include "ControlPanel/run/picture_description.h"
#include "ControlPanel/run/progress_note.h"
#include "Graph3d_2005/numbers/text_to_number.h"

namespace velmora {

namespace {

// A stopped run is no failure: it opens no box and leaves error_ alone.
bool Failed(const RunOutcome& Outcome) {
    return Outcome.status == RunOutcome::Status::FormulaError || Outcome.status == RunOutcome::Status::Fault;
}

}  // namespace

void SessionRules::Asked(std::uint64_t Id, RequestKind Kind) {
    // Taking 0 would set waiting_ with no Ended able to clear it, since Counts refuses that Id.
    if (Id == 0) return;  // the runner has shut down
    latest_ = Id;
    kind_ = Kind;
    waiting_ = true;
}

void SessionRules::AskedRestore(std::uint64_t Id, const PanelTexts& Texts, bool Shown) {
    // Kept until the end because Ended does not use its own Texts for a Restore.
    restoreTexts_ = Texts;
    restoreShown_ = Shown;
    Asked(Id, RequestKind::Restore);
}

void SessionRules::Shutdown() {
    latest_ = 0;
    waiting_ = false;
}

std::optional<std::string> SessionRules::Progress(std::uint64_t Id, RunPhase Phase, int Done, int Total,
                                                  double ElapsedMs) {
    // Tested here as well as in the overload below, so that no note is written for a report that
    // is dropped.
    if (!Counts(Id) || !waiting_ || ElapsedMs < kProgressAfterMs) return std::nullopt;
    return Progress(Id, ProgressNote(Phase, Done, Total), ElapsedMs);
}

std::optional<std::string> SessionRules::Progress(std::uint64_t Id, const std::string& Line, double ElapsedMs) {
    if (!Counts(Id) || !waiting_ || ElapsedMs < kProgressAfterMs) return std::nullopt;
    const char* const prefix = kind_ == RequestKind::Export      ? "Turntable: "
                               : kind_ == RequestKind::Animation ? "Animation: "
                               : kind_ == RequestKind::Picture   ? "Picture: "
                               : kind_ == RequestKind::Mesh      ? "Mesh: "
                                                                 : "";
    // Overwrites only note_. An earlier error stays in error_, and Ended puts it back.
    note_ = prefix + Line;
    return note_;
}

std::optional<SessionShown> SessionRules::Ended(std::uint64_t Id, const PanelTexts& Texts, const RunOutcome& Outcome,
                                                const std::string& ExportError) {
    if (!Counts(Id)) return std::nullopt;  // a newer request is on its way
    // latest_ stays, so frames of this request still count after its end, but its late progress is
    // dropped.
    waiting_ = false;
    last_ = Outcome;
    SessionShown shown;
    switch (kind_) {
        case RequestKind::Export:
            // ExportError alone decides on the box, whatever failure Outcome holds. The export
            // cases leave shownTexts_ as it is, because the picture on screen has not changed.
            if (!ExportError.empty() && Outcome.status != RunOutcome::Status::Stopped)
                shown.Box = "Cannot export the turntable: " + ExportError;
            break;
        case RequestKind::Animation:
            if (!ExportError.empty() && Outcome.status != RunOutcome::Status::Stopped)
                shown.Box = "Cannot export the animation: " + ExportError;
            break;
        case RequestKind::Picture:
            if (!ExportError.empty() && Outcome.status != RunOutcome::Status::Stopped)
                shown.Box = "Cannot export the picture: " + ExportError;
            break;
        case RequestKind::Mesh:
            if (!ExportError.empty() && Outcome.status != RunOutcome::Status::Stopped)
                shown.Box = "Cannot export the mesh: " + ExportError;
            break;
        case RequestKind::Restore:
            shownTexts_ = restoreTexts_;
            shownIsStarts_ = restoreShown_;
            break;
        case RequestKind::Start:
        case RequestKind::Explore:
            shownTexts_ = Texts;
            // A failed run still counts as Start's picture for these texts, so Shows is true for
            // them and they need no second run. A stopped one does not.
            shownIsStarts_ = Outcome.status != RunOutcome::Status::Stopped;
            if (Outcome.status == RunOutcome::Status::Finished) error_.clear();
            if (Failed(Outcome) && kind_ == RequestKind::Explore) error_ = ErrorNote(Texts, Outcome);
            if (Failed(Outcome) && kind_ == RequestKind::Start) {
                shown.Box = Outcome.ErrorText;
                shown.BoxDetail = RunErrorDetail(Texts, Outcome);
            }
            break;
    }
    // Also clears a leftover progress note, as error_ is empty when no exploring error stands.
    note_ = error_;
    shown.Note = note_;
    if (shownIsStarts_) shown.Description = PictureDescription(shownTexts_);
    return shown;
}

bool EscPutsThePictureBack(bool ShownAtPress, const PanelTexts& AtPress, const PanelTexts& Now) {
    return ShownAtPress && Now == AtPress;
}

std::string ErrorNote(const PanelTexts& Texts, const RunOutcome& Outcome) {
    std::string note = Outcome.ErrorText;
    // Zero means no formula is to blame, so the message stands without a place.
    if (Outcome.ErrorFormula == 0) return note;
    note += fmt::format(" \u2014 in {}(r,s) at r = {:.6g}, s = {:.6g}", Outcome.ErrorFormula, Outcome.ErrorR,
                        Outcome.ErrorS);
    // The run read these texts already, so they convert without a fault.
    for (const char name : Outcome.ErrorParams)
        note += fmt::format(", {} = {:.6g}", name,
                            TextToNumber(Texts.Params.Param[ParamIndex(std::string_view(&name, 1))].Value));
    return note;
}

}  // namespace velmora
