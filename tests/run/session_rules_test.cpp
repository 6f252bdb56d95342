// The session's rules, which every front-end only wires: which report
// counts, box or note, the progress line, what the window shows, Esc.

#include "ControlPanel/run/session_rules.h"

#include "ControlPanel/run/picture_description.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

RunOutcome Outcome(RunOutcome::Status Status, const char* Text = "", char Formula = 0, double R = 0, double S = 0) {
    RunOutcome outcome;
    outcome.status = Status;
    outcome.ErrorText = Text;
    outcome.ErrorFormula = Formula;
    outcome.ErrorR = R;
    outcome.ErrorS = S;
    return outcome;
}

const RunOutcome kFinished = Outcome(RunOutcome::Status::Finished);
const RunOutcome kStopped = Outcome(RunOutcome::Status::Stopped);
const RunOutcome kSyntax = Outcome(RunOutcome::Status::FormulaError, "Chybny vyraz");
const RunOutcome kAtPoint = Outcome(RunOutcome::Status::Fault, "Floating point division by zero", 'y', 0, 3.14);

// Each request ends as it ends; the table says what is shown after it.
TEST(SessionRules, WhatEachEndShows) {
    PanelTexts broken;
    broken.EditRovX = "r s";
    struct Row {
        const char* What;
        RequestKind Kind;
        RunOutcome Outcome;
        std::string ExportError;
        std::string Note, Box;
        bool BoxHasDetail;
    } rows[] = {
        {"Start, finished", RequestKind::Start, kFinished, "", "", "", false},
        {"Start, a formula that does not compile: a box", RequestKind::Start, kSyntax, "", "", "Chybny vyraz", true},
        {"Start, a fault: a box", RequestKind::Start, kAtPoint, "", "", "Floating point division by zero", false},
        {"exploring, a fault: the note", RequestKind::Explore, kAtPoint, "",
         "Floating point division by zero \u2014 in y(r,s) at r = 0, s = 3.14", "", false},
        {"exploring, stopped", RequestKind::Explore, kStopped, "", "", "", false},
        {"export, failed", RequestKind::Export, kFinished, "disk full", "", "Cannot export the turntable: disk full",
         false},
        {"export, stopped: no box", RequestKind::Export, kStopped, "stopped", "", "", false},
        {"animation, failed", RequestKind::Animation, kFinished, "disk full", "",
         "Cannot export the animation: disk full", false},
        {"animation, stopped: no box", RequestKind::Animation, kStopped, "stopped", "", "", false},
        {"picture, failed", RequestKind::Picture, kFinished, "disk full", "", "Cannot export the picture: disk full",
         false},
        {"picture, written", RequestKind::Picture, kFinished, "", "", "", false},
        {"mesh, failed", RequestKind::Mesh, kFinished, "disk full", "", "Cannot export the mesh: disk full", false},
        {"mesh, stopped: no box", RequestKind::Mesh, kStopped, "stopped", "", "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        SessionRules rules;
        rules.Asked(7, row.Kind);
        EXPECT_TRUE(rules.Busy());
        const auto shown = rules.Ended(7, broken, row.Outcome, row.ExportError);
        ASSERT_TRUE(shown.has_value());
        EXPECT_FALSE(rules.Busy());
        EXPECT_EQ(shown->Note, row.Note);
        EXPECT_EQ(rules.Note(), row.Note);
        EXPECT_EQ(shown->Box, row.Box);
        // The box's second line names the formula and where.
        if (row.BoxHasDetail) {
            EXPECT_NE(shown->BoxDetail.find("formula x"), std::string::npos) << shown->BoxDetail;
        } else {
            EXPECT_EQ(shown->BoxDetail, "");
        }
    }
}

// An exploring run's error stands over the picture until a run finishes;
// a stopped run, a restore or a failing Start leave it as it was.
TEST(SessionRules, AnExploringErrorStaysUntilARunFinishes) {
    const std::string note = "Floating point division by zero \u2014 in y(r,s) at r = 0, s = 3.14";
    struct Step {
        RequestKind Kind;
        RunOutcome Outcome;
        std::string Note;
    } steps[] = {
        {RequestKind::Explore, kAtPoint, note},  {RequestKind::Explore, kStopped, note},
        {RequestKind::Restore, kFinished, note}, {RequestKind::Start, kSyntax, note},
        {RequestKind::Explore, kFinished, ""},   {RequestKind::Explore, kStopped, ""},
    };
    SessionRules rules;
    std::uint64_t id = 0;
    for (const Step& step : steps) {
        rules.Asked(++id, step.Kind);
        const auto shown = rules.Ended(id, PanelTexts(), step.Outcome);
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->Note, step.Note) << id;
    }
}

// Only the latest request counts: its frames, progress and end.
TEST(SessionRules, OnlyTheLatestRequestCounts) {
    SessionRules rules;
    EXPECT_FALSE(rules.Counts(0));
    rules.Asked(1, RequestKind::Start);
    rules.Asked(2, RequestKind::Explore);
    EXPECT_FALSE(rules.Counts(1));
    EXPECT_TRUE(rules.Counts(2));
    EXPECT_FALSE(rules.Progress(1, RunPhase::Painting, 5, 10, 1000).has_value());
    EXPECT_FALSE(rules.Ended(1, PanelTexts(), kSyntax).has_value());
    EXPECT_TRUE(rules.Busy());  // 2 is still on its way
    EXPECT_TRUE(rules.Ended(2, PanelTexts(), kFinished).has_value());
    // An end reported twice counts once more only as long as it is the latest.
    rules.Shutdown();
    EXPECT_FALSE(rules.Counts(2));
    EXPECT_FALSE(rules.Busy());
    // A runner that has shut down answers 0: nothing is asked.
    rules.Asked(0, RequestKind::Start);
    EXPECT_FALSE(rules.Busy());
}

// The progress line from 0.3 s after the request on, an export's marked.
TEST(SessionRules, TheProgressLine) {
    struct Row {
        RequestKind Kind;
        double ElapsedMs;
        const char* Note;  // nullptr: none
        RunPhase Phase = RunPhase::Painting;
        int Done = 5;
    } rows[] = {
        {RequestKind::Start, 299, nullptr},
        {RequestKind::Start, 300, "Painting: 5 of 10 patches \u00b7 Esc stops"},
        {RequestKind::Export, 1000, "Turntable: Painting: 5 of 10 patches \u00b7 Esc stops"},
        {RequestKind::Animation, 1000, "Animation: Painting: 5 of 10 patches \u00b7 Esc stops"},
        {RequestKind::Picture, 1000, "Picture: Painting: 5 of 10 patches \u00b7 Esc stops"},
        {RequestKind::Mesh, 1000, "Mesh: Sampling: 5 of 10 rows \u00b7 Esc stops", RunPhase::Meshing},
        // Sampled: the rest is not stopped, and the line says so.
        {RequestKind::Mesh, 1000, "Mesh: Building and writing the mesh", RunPhase::Meshing, 10},
    };
    for (const Row& row : rows) {
        SessionRules rules;
        rules.Asked(3, row.Kind);
        const auto note = rules.Progress(3, row.Phase, row.Done, 10, row.ElapsedMs);
        if (row.Note == nullptr) {
            EXPECT_FALSE(note.has_value()) << row.ElapsedMs;
        } else {
            ASSERT_TRUE(note.has_value());
            EXPECT_EQ(*note, row.Note);
            EXPECT_EQ(rules.Note(), row.Note);
        }
        rules.Ended(3, PanelTexts(), kFinished);
        EXPECT_FALSE(rules.Progress(3, RunPhase::Painting, 5, 10, 5000).has_value());  // ended
    }
}

// What the window shows: Start's picture for the texts a run finished or
// failed on, not a stopped one; a restore says for itself.
TEST(SessionRules, WhetherThePictureIsStartsForTheTexts) {
    PanelTexts texts, other;
    other.EditAlfa = "50";
    struct Row {
        const char* What;
        RequestKind Kind;
        RunOutcome Outcome;
        bool RestoreShown;
        bool Shows;
    } rows[] = {
        {"finished", RequestKind::Explore, kFinished, false, true},
        {"failed as Start would", RequestKind::Start, kAtPoint, false, true},
        {"stopped", RequestKind::Start, kStopped, false, false},
        {"restored, Start's", RequestKind::Restore, kFinished, true, true},
        {"restored, unknown", RequestKind::Restore, kFinished, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        SessionRules rules;
        if (row.Kind == RequestKind::Restore) {
            rules.AskedRestore(4, texts, row.RestoreShown);
            rules.Ended(4, other, row.Outcome);  // a restore's own texts count
        } else {
            rules.Asked(4, row.Kind);
            EXPECT_FALSE(rules.Shows(texts));  // busy
            rules.Ended(4, texts, row.Outcome);
        }
        EXPECT_EQ(rules.Shows(texts), row.Shows);
        EXPECT_FALSE(rules.Shows(other));
    }
}

TEST(SessionRules, EscDuringADragPutsThePictureBackOnlyWhenItWasStarts) {
    PanelTexts atPress, moved;
    moved.EditAlfa = "12";
    EXPECT_TRUE(EscPutsThePictureBack(true, atPress, atPress));
    EXPECT_FALSE(EscPutsThePictureBack(false, atPress, atPress));  // drawn again instead
    EXPECT_FALSE(EscPutsThePictureBack(true, atPress, moved));     // texts typed during the drag
}

TEST(SessionRules, TheErrorNoteSaysWhere) {
    const PanelTexts texts;
    EXPECT_EQ(ErrorNote(texts, kSyntax), "Chybny vyraz");
    EXPECT_EQ(ErrorNote(texts, Outcome(RunOutcome::Status::Fault, "Floating point overflow", 'z', 1.0 / 3, -2e-7)),
              "Floating point overflow \u2014 in z(r,s) at r = 0.333333, s = -2e-07");
}

// The picture's description for screen readers: what Start drew, from
// its texts, shown as every message shows a text.
TEST(SessionRules, ThePictureIsDescribedByTheTextsItWasDrawnFrom) {
    EXPECT_EQ(PictureDescription(PanelTexts()),
              "The surface x(r,s) = sin(r)*(4+2*cos(s)), y(r,s) = cos(r)*(4+2*cos(s)), z(r,s) = 2*sin(s) "
              "for r from 0 to 6.28 and s from 3.14 to 6.28, seen from 30\u00b0 round and 25\u00b0 up at "
              "distance 15, lit from 60\u00b0 round and 30\u00b0 up, roughness 20 %.");
    PanelTexts odd;
    odd.EditRovZ = std::string(100, 'r') + "\n";
    odd.EditAlfa = "3\x1b[31m";
    odd.CheckDisp = true;
    const std::string described = PictureDescription(odd);
    EXPECT_NE(described.find("z(r,s) = " + std::string(60, 'r') + "\u2026 for"), std::string::npos) << described;
    EXPECT_NE(described.find("seen from 3\\u001b[31m\u00b0"), std::string::npos) << described;
    EXPECT_NE(described.find(", with colour dispersion."), std::string::npos);

    SessionRules rules;
    rules.Asked(1, RequestKind::Start);
    EXPECT_EQ(rules.Ended(1, odd, kFinished)->Description, described);
    rules.Asked(2, RequestKind::Explore);
    EXPECT_EQ(rules.Ended(2, odd, kStopped)->Description, "");  // not known to be Start's
    rules.AskedRestore(3, PanelTexts(), true);
    EXPECT_EQ(rules.Ended(3, odd, kFinished)->Description, PictureDescription(PanelTexts()));
}

}  // namespace
}  // namespace velmora
