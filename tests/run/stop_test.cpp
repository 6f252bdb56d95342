// Stopping a run from another thread, and the progress it reports.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "ControlPanel/patches/patch_store.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/run_steps.h"
#include "Graph3d_2005/formula/functions.h"
#include "Graph3d_2005/stop_check.h"

namespace velmora {
namespace {

using Status = RunOutcome::Status;
using Clock = std::chrono::steady_clock;

class StopTest : public ::testing::Test {
protected:
    StopTest() {
        SetCanvasSize(view, 500, 500);
        panel.EditY2 = "7.00";
        panel.EditRough = "0";  // pictures comparable whatever the generator
    }
    RunContext context;
    TDraw3D view;
    PanelTexts panel;
    RunControl control;
};

bool SamePicture(const TPicture& A, const TPicture& B) {
    return A.Height() == B.Height() && A.BytesPerLine() == B.BytesPerLine() &&
           std::memcmp(A.Bits(), B.Bits(), static_cast<std::size_t>(A.BytesPerLine()) * A.Height()) == 0;
}

// A formula that takes seconds per evaluation (two billion multiplications
// that never settle) is stopped from another thread within a generous bound:
// the power looks at the flag every 65,536 steps.
TEST_F(StopTest, AStopReachesALongPowerInsideOneEvaluation) {
    panel.EditRovX = "1.0000001^2000000000";
    RunOutcome outcome;
    std::thread run([&] { outcome = RenderingRun(context, view, panel, &control); });
    while (control.Phase.load() != RunPhase::Sampling) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const Clock::time_point stopped = Clock::now();
    control.Stop = true;
    run.join();
    EXPECT_LT(Clock::now() - stopped, std::chrono::seconds(2));
    EXPECT_EQ(outcome.status, Status::Stopped);
    EXPECT_EQ(outcome.ErrorText, "");
    EXPECT_EQ(outcome.PatchCount, 0);
}

// Stopped at its first repaint (after the first 80 patches painted): the
// picture stays as far as it was painted, and the next run, from the same
// store and generator, draws what a run never stopped draws.
TEST_F(StopTest, AStoppedRunLeavesItsPictureAndTheNextRunIsWhole) {
    RunContext wholeContext;
    TDraw3D whole;
    SetCanvasSize(whole, 500, 500);
    ASSERT_EQ(RenderingRun(wholeContext, whole, panel).status, Status::Finished);

    view.RepaintHook = [&] { control.Stop = true; };
    const RunOutcome stopped = RenderingRun(context, view, panel, &control);
    EXPECT_EQ(stopped.status, Status::Stopped);
    EXPECT_EQ(stopped.Repaints, 1);
    EXPECT_EQ(stopped.PatchCount, 1680);
    EXPECT_EQ(control.Phase.load(), RunPhase::Painting);
    EXPECT_EQ(control.Done.load(), 80);  // patches 1679 .. 1600 painted
    EXPECT_FALSE(SamePicture(view.Picture, whole.Picture));

    control.Stop = false;
    view.RepaintHook = nullptr;
    EXPECT_EQ(RenderingRun(context, view, panel, &control).status, Status::Finished);
    EXPECT_TRUE(SamePicture(view.Picture, whole.Picture));
}

// A flag set before the run stops it at its first check, before any patch:
// the picture is cleared, nothing more.
TEST_F(StopTest, AStopBeforeTheRunEndsItBeforeTheFirstPatch) {
    control.Stop = true;
    const RunOutcome outcome = RenderingRun(context, view, panel, &control);
    EXPECT_EQ(outcome.status, Status::Stopped);
    EXPECT_EQ(outcome.PatchCount, 0);
    EXPECT_EQ(outcome.Repaints, 0);
    EXPECT_EQ(control.Phase.load(), RunPhase::Sampling);
}

// Without a flag nothing is checked: the same pictures as ever (the pinned
// table runs that way), and CheckStop outside a run throws nothing.
TEST(StopCheck, WithoutAFlagNothingStops) {
    EXPECT_NO_THROW(CheckStop());
    std::atomic<bool> flag{true};
    {
        const StopScope scope(&flag);
        EXPECT_THROW(CheckStop(), RunStopped);
        EXPECT_THROW(WholePower(200000, 1.0000001), RunStopped);
    }
    EXPECT_NO_THROW(CheckStop());
    EXPECT_NO_THROW(WholePower(200000, 1.0000001));
}

// The sampling's total is counted by walking the same grid: it is exactly
// the number of patches the sampling stores, one past the store when the
// step vanishes.
TEST_F(StopTest, TheSamplingsTotalIsThePatchCount) {
    struct Case {
        const char *r1, *r2, *s1, *s2;
        int patches;
    } cases[] = {
        {"0", "6.28", "3.14", "6.28", 1680}, {"0", "80", "0", "20", 1701},
        {"6.28", "0", "3.14", "6.28", 21},   {"0", "6.28", "-5", "2", 1680},
        {"1", "1", "0", "6.28", kPatchStoreSize + 1},
    };
    for (const Case& c : cases) {
        panel.EditR1 = c.r1;
        panel.EditR2 = c.r2;
        panel.EditS1 = c.s1;
        panel.EditS2 = c.s2;
        RunLocals run;
        ReadPanel(view, panel, run);
        SetUpRun(view, run);
        EXPECT_EQ(CountGridPatches(view), c.patches) << c.r1 << " " << c.r2 << " " << c.s1 << " " << c.s2;
        const RunOutcome outcome = RenderingRun(context, view, panel, &control);
        if (c.patches <= kPatchStoreSize) {
            EXPECT_EQ(outcome.PatchCount, c.patches);
            EXPECT_EQ(control.Phase.load(), RunPhase::Painting);
            EXPECT_EQ(control.Total.load(), c.patches);
            EXPECT_EQ(control.Done.load(), c.patches);
        } else {
            EXPECT_EQ(outcome.status, Status::FormulaError);
            EXPECT_EQ(control.Total.load(), kPatchStoreSize + 1);
        }
    }
}

}  // namespace
}  // namespace velmora
