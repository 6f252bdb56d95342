#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "ControlPanel/patches/patch_store.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/run_steps.h"
#include "ControlPanel/run/set_y2.h"
#include "Graph3d_2005/numbers/fp_fault.h"

namespace velmora {
namespace {

using Status = RunOutcome::Status;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb PixelAt(const TDraw3D& view, int x, int y) {
    const std::uint8_t* p = view.Picture.ScanLine(y) + 3 * x;
    return {p[2], p[1], p[0]};
}

// Counts the pixels that differ from the background (255, 255, 230).
int PaintedPixels(const TDraw3D& view) {
    int count = 0;
    for (int y = 0; y < view.Picture.Height(); ++y)
        for (int x = 0; x < view.Picture.Width(); ++x)
            if (!(PixelAt(view, x, y) == Rgb{255, 255, 230})) ++count;
    return count;
}

class RenderingRunTest : public ::testing::Test {
protected:
    RenderingRunTest() {
        SetCanvasSize(view, 500, 500);
        panel.EditY2 = "7.00";  // what the panel shows once SetY2 has run
        view.RepaintHook = [this] { ++hookCalls; };
    }

    RunOutcome Run() { return RenderingRun(context, view, panel); }

    RunContext context;
    TDraw3D view;
    PanelTexts panel;
    int hookCalls = 0;
};

TEST_F(RenderingRunTest, DefaultsGive1680PatchesAnd17Repaints) {
    const RunOutcome outcome = Run();
    EXPECT_EQ(outcome.status, Status::Finished);
    EXPECT_EQ(outcome.ErrorText, "");
    EXPECT_EQ(outcome.PatchCount, 1680);
    EXPECT_EQ(outcome.Repaints, 17);
    EXPECT_EQ(hookCalls, 17);
    EXPECT_GT(PaintedPixels(view), 50000);
    // The last patch painted is the nearest; its colour stays in the view.
    EXPECT_FALSE(view.ColorR == 0 && view.ColorG == 0 && view.ColorB == 0);
    EXPECT_GT(view.VarR, view.R2);
    EXPECT_GT(view.VarS, view.S2);
}

TEST_F(RenderingRunTest, GridCounts) {
    struct Case {
        const char *r1, *r2, *s1, *s2;
        int patches, repaints;
    } cases[] = {
        {"0", "80", "0", "20", 1701, 18},   // exact steps of 1 reach both limits
        {"6.28", "0", "3.14", "6.28", 21, 1},  // R1 > R2: one column
        {"0", "80", "20", "0", 81, 1},       // S1 > S2: one patch per column
        {"1", "0", "1", "0", 1, 1},
        // A grid step one unit in the last place too large (the product
        // rounded in double, not extended precision) loses the last row here.
        {"0", "6.28", "-5", "2", 1680, 17},
    };
    for (const Case& c : cases) {
        panel.EditR1 = c.r1;
        panel.EditR2 = c.r2;
        panel.EditS1 = c.s1;
        panel.EditS2 = c.s2;
        const RunOutcome outcome = Run();
        EXPECT_EQ(outcome.status, Status::Finished) << outcome.ErrorText;
        EXPECT_EQ(outcome.PatchCount, c.patches) << c.r1 << ".." << c.r2 << ", " << c.s1 << ".." << c.s2;
        EXPECT_EQ(outcome.Repaints, c.repaints);
    }
}

// The steps are (R2 - R1) * 0.0125 and (S2 - S1) * 0.05 in extended
// precision, rounded to a double once; in double arithmetic each would come
// out one unit in the last place larger.
TEST(SetUpRun, GridStepsAreExtendedProductsRoundedOnce) {
    struct Case {
        const char *s1, *s2;
        double rStep, sStep;
    } cases[] = {
        {"3.14", "6.28", 0x1.4189374bc6666p-4, 0x1.4189374bc6666p-3},
        {"-5", "2", 0x1.4189374bc6666p-4, 0x1.6666666666666p-2},
    };
    for (const Case& c : cases) {
        TDraw3D view;
        SetCanvasSize(view, 500, 500);
        PanelTexts panel;
        panel.EditS1 = c.s1;
        panel.EditS2 = c.s2;
        RunLocals run;
        ReadPanel(view, panel, run);
        SetUpRun(view, run);
        EXPECT_EQ(view.RStep, c.rStep) << c.s1;
        EXPECT_EQ(view.SStep, c.sStep) << c.s1;
    }
}

// The depth is summed in extended precision: for the default eye and a
// corner at the origin it is exactly 225 (in double, 224.99999999999997).
// The cone's apex is P0 of the first column's 21 patches.
TEST_F(RenderingRunTest, DepthOfACornerAtTheOriginIsExactlyTheSquaredDistance) {
    panel.EditRovX = "r*cos(s)";
    panel.EditRovY = "r*sin(s)";
    panel.EditRovZ = "r";
    panel.EditR2 = "4";
    panel.EditS1 = "0";
    const RunOutcome outcome = Run();
    ASSERT_EQ(outcome.status, Status::Finished);
    int apexes = 0;
    for (int i = 0; i < outcome.PatchCount; ++i) {
        const TPatch& p = context.Store().Patches[i];
        if (p.P0.x != 0 || p.P0.y != 0 || p.P0.z != 0) continue;
        ++apexes;
        EXPECT_EQ(p.Depth, 225.0);
    }
    EXPECT_EQ(apexes, 21);
}

TEST_F(RenderingRunTest, OneColumnForR1AboveR2SpansDownwards) {
    panel.EditR1 = "80";
    panel.EditR2 = "0";
    panel.EditRovX = "r";
    ASSERT_EQ(Run().PatchCount, 21);
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(context.Store().Patches[i].P0.x, 80);
        EXPECT_EQ(context.Store().Patches[i].P2.x, 79);
    }
}

TEST(ReadPanel, RoughnessKeepsTheLowByteOfTheTruncatedValue) {
    struct Case {
        const char* text;
        int rough;
    } cases[] = {{"20", 20}, {"20.9", 20}, {"300", 44}, {"-5", 251}, {"", 0}, {"256", 0}, {"abc", 0}};
    for (const Case& c : cases) {
        TDraw3D view;
        PanelTexts panel;
        panel.EditRough = c.text;
        RunLocals run;
        ReadPanel(view, panel, run);
        EXPECT_EQ(run.Rough, c.rough) << c.text;
    }
}

TEST(ReadPanel, NarrowsTheLimitsAndReadsY2FromItsText) {
    TDraw3D view;
    PanelTexts panel;
    panel.EditY2 = "0.67";
    panel.CheckDisp = true;
    RunLocals run;
    ReadPanel(view, panel, run);
    EXPECT_NE(view.R2, 6.28);  // 6.28 has no exact 6-byte form
    EXPECT_EQ(view.R2, 0x1.91eb851eb8p+2);  // 6.28 to 40 significant bits
    EXPECT_EQ(view.Y2, 0x1.570a3d70a4p-1);  // 0.67 likewise
    EXPECT_EQ(run.Alfa, 30);
    EXPECT_EQ(run.Beta, 25);
    EXPECT_EQ(view.Dist, 15);
    EXPECT_EQ(view.AlfaLight, 60);
    EXPECT_EQ(view.BetaLight, 30);
    EXPECT_EQ(run.Disp, 1);
    EXPECT_EQ(run.FormulaZ, "2*sin(s)");
}

TEST_F(RenderingRunTest, FormulaErrorsEndTheRunWithThePictureCleared) {
    // Formula and lowest s of an evaluation error: the r is always R1 = 0
    // here, the first column of the grid; a compile error names no place.
    struct Case {
        const char *x, *y, *z, *error;
        char formula;
        double sFrom;
    } cases[] = {
        {"sin(r)*(4+2*cos(s))", "cos(r)", "2*sin(s", "Chybny vyraz", 0, 0},
        {"ln(r)", "cos(r)", "2*sin(s)", "Nepřípustný argument logaritmu", 'x', 3.14},
        {"1..2", "cos(r)", "2*sin(s", "Chybne cislo", 0, 0},  // x before z
        {"r", "cos(r)", "1/r", "Dělení nulou", 'z', 3.14},
        {"r", "sqrt(4-s)", "s", "Záporný argument odmocniny", 'y', 4},  // a few rows into the grid
    };
    for (const Case& c : cases) {
        panel.EditRovX = c.x;
        panel.EditRovY = c.y;
        panel.EditRovZ = c.z;
        hookCalls = 0;
        const RunOutcome outcome = Run();
        EXPECT_EQ(outcome.status, Status::FormulaError);
        EXPECT_EQ(outcome.ErrorText, c.error);
        EXPECT_EQ(outcome.Repaints, 0);
        EXPECT_EQ(hookCalls, 0);
        EXPECT_EQ(PaintedPixels(view), 0) << c.error;
        EXPECT_EQ(outcome.ErrorFormula, c.formula) << c.error;
        EXPECT_EQ(outcome.ErrorR, 0.0) << c.error;
        if (c.formula == 0) {
            EXPECT_EQ(outcome.ErrorS, 0.0);
        } else {
            // The first s of the walk at or past sFrom (S1 as narrowed by the run).
            EXPECT_GE(outcome.ErrorS, std::min(c.sFrom, view.S1)) << c.error;
            EXPECT_LT(outcome.ErrorS, c.sFrom + view.SStep) << c.error;
        }
    }
}

TEST_F(RenderingRunTest, AGridBeyondTheStoreStopsBeforePainting) {
    // Equal limits give a zero step that never passes its limit.
    for (const char* limits : {"r", "s"}) {
        panel = PanelTexts{};
        panel.EditY2 = "7.00";
        (limits[0] == 'r' ? panel.EditR2 : panel.EditS2) = limits[0] == 'r' ? "0" : "3.14";
        const RunOutcome outcome = Run();
        EXPECT_EQ(outcome.status, Status::FormulaError);
        EXPECT_EQ(outcome.ErrorText, "Příliš mnoho plošek");
        EXPECT_EQ(outcome.PatchCount, kPatchStoreSize);
        EXPECT_EQ(PaintedPixels(view), 0);
    }
    // So do limits that differ as typed but not once narrowed to 40 bits.
    panel.EditR1 = "1e30";
    panel.EditR2 = "1.0000000000001e30";
    EXPECT_EQ(Run().ErrorText, "Příliš mnoho plošek");
}

TEST_F(RenderingRunTest, FaultsEndTheRunWhereTheyArise) {
    ClearCanvas(view, 1, 2, 3);
    panel.EditX1 = "1e39";  // beyond the 6-byte real: fails before anything is cleared
    RunOutcome outcome = Run();
    EXPECT_EQ(outcome.status, Status::Fault);
    EXPECT_EQ(outcome.ErrorText, "Floating point overflow");
    EXPECT_EQ(PixelAt(view, 0, 0), (Rgb{1, 2, 3}));

    panel = PanelTexts{};
    panel.EditY2 = "7.00";
    panel.EditAlfa = "0";  // the camera divides by zero after the picture was cleared
    outcome = Run();
    EXPECT_EQ(outcome.ErrorText, "Floating point division by zero");
    EXPECT_EQ(PixelAt(view, 0, 0), (Rgb{255, 255, 230}));
    EXPECT_EQ(view.Projection, 2);

    struct Case {
        void (*change)(PanelTexts&);
        const char* fault;
    } cases[] = {
        {[](PanelTexts& p) { p.EditRough = "1e20"; }, "Invalid floating point operation"},
        {[](PanelTexts& p) { p.EditX2 = "-7"; }, "Floating point division by zero"},
        {[](PanelTexts& p) { p.EditRovX = "r*10^200"; }, "Floating point overflow"},  // depth
        {[](PanelTexts& p) { p.EditRovX = "exp(r*200)"; }, "Floating point overflow"},
        {[](PanelTexts& p) { p.EditD = "1e200"; }, "Floating point overflow"},
    };
    for (const Case& c : cases) {
        panel = PanelTexts{};
        panel.EditY2 = "7.00";
        c.change(panel);
        outcome = Run();
        EXPECT_EQ(outcome.status, Status::Fault);
        EXPECT_EQ(outcome.ErrorText, c.fault);
    }
}

// Shading a patch whose normal, or its length, leaves the double range raises
// the overflow, even where the eye sits on the patch (no angle to the eye).
TEST_F(RenderingRunTest, ShadingRaisesTheOverflowOfItsSteps) {
    ASSERT_EQ(Run().status, Status::Finished);  // a camera and a window to paint with
    const TVector eye = view.Eye;
    const struct Case {
        TVector P0, P1, P2;
    } cases[] = {
        {{0, -2e154, 0}, {0, 0, 0}, {2e154, 0, 0}},  // the normal's z
        {{0, -1e80, 0}, {0, 0, 0}, {1e80, 0, 0}},    // the normal's length
        {{eye.x, eye.y - 1e80, eye.z}, eye, {eye.x + 1e80, eye.y, eye.z}},
    };
    for (const Case& c : cases) {
        context.Store().Patches[0] = TPatch{c.P0, c.P1, c.P2, c.P0, 1.0};
        RunLocals run;
        run.PatchCount = 1;
        try {
            PaintPatches(view, context, run);
            ADD_FAILURE() << "no fault for normal from " << c.P2.x;
        } catch (const FloatingPointFault& fault) {
            EXPECT_STREQ(fault.what(), "Floating point overflow");
        }
    }
}

// A flat square z = 0 seen from above: its normal (P2 - P1) x (P0 - P1)
// points down, so the eye sees the back side (orange).
class FlatSquareTest : public RenderingRunTest {
protected:
    FlatSquareTest() {
        panel.EditRovX = "r";
        panel.EditRovY = "s";
        panel.EditRovZ = "0";
        panel.EditR1 = "-2";
        panel.EditR2 = "2";
        panel.EditS1 = "-2";
        panel.EditS2 = "2";
        panel.EditRough = "0";
    }
};

TEST_F(FlatSquareTest, LightRule) {
    struct Case {
        const char *alfaLight, *betaLight;
        Rgb centre;
    } cases[] = {
        {"60", "90", {255, 188, 112}},  // light along the normal: the full base colour
        {"60", "30", {127, 93, 55}},    // |l| = sin 30 = 0.49999999999999994, truncated
        {"0", "0", {0, 0, 0}},          // light in the plane: l = 0
        {"60", "-30", {0, 0, 0}},       // the side seen faces away from the light
    };
    for (const Case& c : cases) {
        panel.EditAlfaLight = c.alfaLight;
        panel.EditBetaLight = c.betaLight;
        ASSERT_EQ(Run().status, Status::Finished);
        EXPECT_EQ(PixelAt(view, 250, 250), c.centre) << c.alfaLight << ", " << c.betaLight;
        EXPECT_EQ((Rgb{view.ColorR, view.ColorG, view.ColorB}), c.centre);
    }
}

TEST_F(FlatSquareTest, FrontSideFromBelow) {
    panel.EditBeta = "-25";
    panel.EditBetaLight = "-90";
    ASSERT_EQ(Run().status, Status::Finished);
    EXPECT_EQ(PixelAt(view, 250, 250), (Rgb{143, 235, 255}));
}

TEST_F(FlatSquareTest, DispersionMakesTheChannelsIndependent) {
    // Roughness 20: offsets within +-25.5, so green (188) and blue (112) never
    // reach a limit and keep their difference unless each has its own offset.
    panel.EditBetaLight = "90";
    panel.EditRough = "20";
    for (bool dispersion : {false, true}) {
        panel.CheckDisp = dispersion;
        Run();
        int noisy = 0, independent = 0;
        for (int x = 200; x < 300; ++x) {
            const Rgb p = PixelAt(view, x, 250);
            if (p.g != 188) ++noisy;
            if (p.g - p.b != 188 - 112) ++independent;
        }
        EXPECT_GT(noisy, 80) << dispersion;
        if (dispersion) {
            EXPECT_GT(independent, 80);
        } else {
            EXPECT_EQ(independent, 0);
        }
    }
}

TEST_F(RenderingRunTest, ADegeneratePatchIsOneBlackPixelWhereItsPointProjects) {
    // One patch (both ranges reversed) whose corners all sit at (0, 0, 2):
    // with the default camera that point is pixel column 250, row 181.
    panel.EditRovX = "0";
    panel.EditRovY = "0";
    panel.EditRovZ = "2";
    panel.EditR1 = "1";
    panel.EditR2 = "0";
    panel.EditS1 = "1";
    panel.EditS2 = "0";
    panel.EditRough = "0";
    view.ColorR = view.ColorG = view.ColorB = 9;
    const RunOutcome outcome = Run();
    ASSERT_EQ(outcome.PatchCount, 1);
    EXPECT_EQ(PaintedPixels(view), 1);
    EXPECT_EQ(PixelAt(view, 250, 181), (Rgb{0, 0, 0}));
    EXPECT_EQ((Rgb{view.ColorR, view.ColorG, view.ColorB}), (Rgb{0, 0, 0}));
}

TEST(SetY2, FollowsTheViewsAspectRatio) {
    struct Case {
        const char *x1, *x2, *y1;
        int w, h;
        const char* text;
        double y2;
    } cases[] = {
        {"-7", "7", "-7", 500, 500, "7.00", 7},
        {"-7", "7", "-7", 500, 250, "0.00", 0},
        {"0", "1", "0", 500, 333, "0.67", 0.666},
        {"3", "3", "-2", 500, 250, "-2.00", -2},
        {"7", "-7", "-7", 500, 500, "-21.00", -21},
    };
    for (const Case& c : cases) {
        TDraw3D view;
        EXPECT_EQ(SetY2(view, c.x1, c.x2, c.y1, c.w, c.h), c.text);
        EXPECT_EQ(view.Y2, c.y2);
    }
}

TEST(SetY2, AFieldBeyondTheDoubleRangeKeepsY2) {
    TDraw3D view;
    view.Y2 = 7;
    EXPECT_THROW(SetY2(view, "-7", "1e400", "-7", 500, 500), FloatingPointFault);
    EXPECT_EQ(view.Y2, 7);
    EXPECT_EQ(view.X1, -7);
}

}  // namespace
}  // namespace velmora
