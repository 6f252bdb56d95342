// The parameters K, N, T, X, Y, Z: how a run reads their values, and which
// of them the formulas read.

#include <gtest/gtest.h>

#include <string>

#include "ControlPanel/run/formula_fault.h"
#include "ControlPanel/run/formula_params.h"
#include "ControlPanel/run/run_report.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/run_steps.h"
#include "ControlPanel/run/session_rules.h"
#include "ControlPanel/run/set_y2.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/numbers/real48.h"

namespace velmora {
namespace {

std::string PixelBytes(const TDraw3D& View) {
    std::string bytes;
    for (int y = 0; y < View.Picture.Height(); ++y) {
        const auto* row = reinterpret_cast<const char*>(View.Picture.ScanLine(y));
        bytes.append(row, 3 * static_cast<std::size_t>(View.Picture.Width()));
    }
    return bytes;
}

// The variables as the evaluator names them, spelled out here rather than
// taken from the table under test.
constexpr double TDraw3D::*kVars[kParamCount] = {&TDraw3D::VarK, &TDraw3D::VarN, &TDraw3D::VarT,
                                                 &TDraw3D::VarX, &TDraw3D::VarY, &TDraw3D::VarZ};

TEST(Params, DefaultsAreZeroFromZeroToOneInStepsOfAHundredth) {
    const PanelTexts panel;
    EXPECT_TRUE(panel.Params.IsDefault());
    for (const ParamText& param : panel.Params.Param) {
        EXPECT_EQ(param.Value, "0");
        EXPECT_EQ(param.From, "0");
        EXPECT_EQ(param.To, "1");
        EXPECT_EQ(param.Step, "0.01");
    }
    for (std::size_t k = 0; k < kParamCount; ++k) {
        EXPECT_EQ(ParamIndex(std::string(1, kParamNames[k])), static_cast<int>(k));
        PanelTexts changed;
        changed.Params.Param[k].Step = "0.1";
        EXPECT_FALSE(changed.Params.IsDefault());
        EXPECT_NE(changed, panel);  // a panel with a parameter moved is another panel
    }
    for (const char* name : {"", "k", "R", "S", "KT", "T "}) EXPECT_EQ(ParamIndex(name), -1) << name;
}

// Each value reaches its own variable and no other, as a double: 0.1 is not
// narrowed to the 6-byte real, as the window limits are.
TEST(Params, EachValueReachesItsVariableAsTheAnglesAreRead) {
    struct Row {
        const char* Text;
        double Value;
    } rows[] = {
        {"0.1", 0.1}, {"-2.5e3", -2500.0}, {" 7x", 7.0}, {"", 0.0}, {"abc", 0.0}, {"1e-400", 0.0},
    };
    ASSERT_NE(NarrowToReal48(0.1), 0.1);
    for (std::size_t k = 0; k < kParamCount; ++k) {
        for (const Row& row : rows) {
            PanelTexts panel;
            panel.Params.Param[k].Value = row.Text;
            panel.Params.Param[k].From = "5";  // the range is for sliders only
            TDraw3D view;
            RunLocals run;
            ReadPanel(view, panel, run);
            for (std::size_t j = 0; j < kParamCount; ++j)
                EXPECT_EQ(view.*kVars[j], j == k ? row.Value : 0.0) << kParamNames[k] << " = " << row.Text;
        }
        PanelTexts panel;
        panel.Params.Param[k].Value = "1e999";
        TDraw3D view;
        RunLocals run;
        EXPECT_THROW(ReadPanel(view, panel, run), FloatingPointFault) << kParamNames[k];
    }
}

// A run draws with the values: ln(T) fails at T = 0 and draws at T = 1, and
// a surface moved by K differs from the one at K = 0.
TEST(Params, ARunUsesTheValues) {
    RunContext context;
    const auto run = [&](const PanelTexts& panel, TDraw3D& view) {
        SetCanvasSize(view, 200, 200);
        return RenderingRun(context, view, panel);
    };
    PanelTexts panel;
    panel.EditY2 = "7.00";
    panel.EditRovZ = "2*sin(s)+ln(t)";
    TDraw3D atZero;
    const RunOutcome failed = run(panel, atZero);
    EXPECT_EQ(failed.status, RunOutcome::Status::FormulaError);
    EXPECT_EQ(failed.ErrorFormula, 'z');
    EXPECT_EQ(failed.ErrorParams, "T");
    panel.Params.Param[ParamIndex("T")].Value = "1";
    TDraw3D atOne;
    EXPECT_EQ(run(panel, atOne).status, RunOutcome::Status::Finished);

    PanelTexts moved;
    moved.EditY2 = "7.00";
    moved.EditRovZ = "2*sin(s)+K";
    TDraw3D still, shifted;
    ASSERT_EQ(run(moved, still).status, RunOutcome::Status::Finished);
    moved.Params.Param[ParamIndex("K")].Value = "1.5";
    ASSERT_EQ(run(moved, shifted).status, RunOutcome::Status::Finished);
    EXPECT_NE(PixelBytes(still), PixelBytes(shifted));
}

// A formula that fails at a value names the values of the parameters it
// reads, in the detail, the note over an exploring step's picture and the
// report; one that reads none is reported as it always was.
TEST(Params, AnErrorAtAValueNamesTheValues) {
    struct Row {
        const char* Z;
        const char* Detail;
        const char* Note;
        const char* Params;  // the report's error_params; "" when absent
    } rows[] = {
        {"2*sin(s)+ln(t-k)+n", "formula z at r = 0, s = 3.139999999999418, K = 0.5, N = 3, T = 0.25",  // s1 narrowed
         "Nep\u0159\u00edpustn\u00fd argument logaritmu \u2014 in z(r,s) at r = 0, s = 3.14, K = 0.5, N = 3, T = 0.25",
         R"({"K":0.5,"N":3.0,"T":0.25})"},
        {"ln(s-s)", "formula z at r = 0, s = 3.139999999999418",
         "Nep\u0159\u00edpustn\u00fd argument logaritmu \u2014 in z(r,s) at r = 0, s = 3.14", ""},
    };
    for (const Row& row : rows) {
        PanelTexts panel;
        panel.EditY2 = "7.00";
        panel.EditRovZ = row.Z;
        panel.Params.Param[ParamIndex("K")].Value = "0.5";
        panel.Params.Param[ParamIndex("N")].Value = "3";
        panel.Params.Param[ParamIndex("T")].Value = "0.25";
        panel.Params.Param[ParamIndex("X")].Value = "9";  // read by no formula
        RunContext context;
        TDraw3D view;
        SetCanvasSize(view, 100, 100);
        const RunOutcome outcome = RenderingRun(context, view, panel);
        EXPECT_EQ(RunErrorDetail(panel, outcome), row.Detail) << row.Z;
        EXPECT_EQ(ErrorNote(panel, outcome), row.Note) << row.Z;
        const nlohmann::json report = RunReport(view, outcome, panel.EditY2);
        EXPECT_EQ(report.contains("error_params") ? report["error_params"].dump() : "", row.Params) << row.Z;
    }
}

TEST(Params, TheFormulasReadWhatTheirProgramsHold) {
    struct Row {
        const char* X;
        const char* Y;
        const char* Z;
        const char* Read;
    } rows[] = {
        {"sin(r)*(4+2*cos(s))", "cos(r)*(4+2*cos(s))", "2*sin(s)", ""},  // the defaults
        {"2+K*COS(S)", "r", "s", "K"},
        {"t", "k", "x*y*z*n", "KNTXYZ"},  // lower-case as the language reads it, in K..Z order
        {"T", "T", "T*T", "T"},           // each once
        // Letters of function names are not parameters.
        {"exp(r)", "tan(s)+sqrt(r)", "abs(r)+fa(s)+pi", ""},
        {"exp(x)", "sqrt(t)", "0", "TX"},
        // A formula that does not compile reads nothing; the others count.
        {"sin(k", "1..2+n", "y", "Y"},
        {"", "", "", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ParamsRead(row.X, row.Y, row.Z), row.Read) << row.X << " | " << row.Y << " | " << row.Z;
}

}  // namespace
}  // namespace velmora
