// A finished run's picture as SVG: the same texts give the same bytes on
// every platform (these hashes are checked on x86-64, AArch64 and under
// node), the noise plays no part, and the file stays small. That a browser
// draws it in the raster's shape is checked by svg_output_test.py.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>

#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/set_y2.h"
#include "ControlPanel/run/svg_picture.h"
#include "support/sha256.h"

namespace velmora {
namespace {

struct Drawn {
    RunOutcome Outcome;
    std::string Svg;
};

Drawn Draw(PanelTexts Panel, int Size = 500) {
    Panel.EditY2 = ShownY2(Panel, Size, Size);
    RunContext context;
    TDraw3D view;
    SetCanvasSize(view, Size, Size);
    Drawn drawn;
    drawn.Outcome = RenderingRun(context, view, Panel);
    if (drawn.Outcome.status == RunOutcome::Status::Finished)
        drawn.Svg = PictureSvg(view, context, drawn.Outcome.PatchCount);
    return drawn;
}

PanelTexts With(std::string PanelTexts::*Field, const char* Text, PanelTexts Panel = PanelTexts()) {
    Panel.*Field = Text;
    return Panel;
}

TEST(PictureSvg, SameTextsSameBytes) {
    PanelTexts cut;  // patches at the picture's edges: some triangles dropped
    cut.EditX1 = "-3";
    cut.EditX2 = "3";
    cut.EditY1 = "-3";
    PanelTexts folded;  // a Möbius strip: both sides, folded patches
    folded.EditRovX = "(4+s*cos(r/2))*cos(r)";
    folded.EditRovY = "(4+s*cos(r/2))*sin(r)";
    folded.EditRovZ = "s*sin(r/2)";
    folded.EditS1 = "-2";
    folded.EditS2 = "2";
    struct Row {
        const char* Name;
        PanelTexts Panel;
        int Size;
        const char* Sha256;
    } rows[] = {
        {"the defaults", PanelTexts(), 500, "75058bd2aa14db74aba6fcd197a5e12a103a6ff5045ec2bcf83635d4c1b7b5f0"},
        {"patches cut by the window", cut, 500,
         "6bdff89181c67338c4ae621babb81ea648b016595a6f997bb5c5c4c70385d7ae"},
        {"a Möbius strip", folded, 500, "30ab8d2ea03992cdf779cb5954cafdc57f0d79734a3496f397e57ee8fb3f9415"},
        {"a small picture", PanelTexts(), 97, "69ff713c3fc3e3b920ad56f747961efc9beaca432befb98a502e1d4578f71a37"},
    };
    for (const Row& row : rows) {
        const Drawn drawn = Draw(row.Panel, row.Size);
        ASSERT_EQ(drawn.Outcome.status, RunOutcome::Status::Finished) << row.Name;
        EXPECT_EQ(test::Sha256Hex(drawn.Svg), row.Sha256) << row.Name;
    }
}

// Roughness and dispersion only add noise, which the SVG leaves out.
TEST(PictureSvg, TheNoisePlaysNoPart) {
    const std::string plain = Draw(With(&PanelTexts::EditRough, "0")).Svg;
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(Draw(With(&PanelTexts::EditRough, "60")).Svg, plain);
    PanelTexts dispersed = With(&PanelTexts::EditRough, "60");
    dispersed.CheckDisp = true;
    EXPECT_EQ(Draw(dispersed).Svg, plain);
}

// Every triangle is its own subpath and all wind the same way (clockwise
// on the screen, or flat), so the nonzero rule never cancels a folded
// patch's two halves; each path has at most a patch's two triangles; the
// defaults' 1,680 patches stay under 115 bytes each.
TEST(PictureSvg, TrianglesWindAlikeAndTheFileStaysSmall) {
    const Drawn drawn = Draw(PanelTexts());
    ASSERT_EQ(drawn.Outcome.PatchCount, 1680);
    EXPECT_LE(drawn.Svg.size(), 1680u * 115u);
    const std::regex path(R"re(<path color="#[0-9a-f]{6}" d="((?:M-?\d+ -?\d+L-?\d+ -?\d+L-?\d+ -?\d+Z){1,2})"/>)re");
    const std::regex triangle(R"(M(-?\d+) (-?\d+)L(-?\d+) (-?\d+)L(-?\d+) (-?\d+)Z)");
    int paths = 0, triangles = 0;
    for (auto it = std::sregex_iterator(drawn.Svg.begin(), drawn.Svg.end(), path); it != std::sregex_iterator(); ++it) {
        ++paths;
        const std::string d = (*it)[1];
        for (auto t = std::sregex_iterator(d.begin(), d.end(), triangle); t != std::sregex_iterator(); ++t) {
            ++triangles;
            long long p[6];
            for (int k = 0; k < 6; ++k) p[k] = std::atoll((*t)[k + 1].str().c_str());
            const long long turn = (p[2] - p[0]) * (p[5] - p[1]) - (p[3] - p[1]) * (p[4] - p[0]);
            EXPECT_GE(turn, 0) << (*t)[0];
        }
    }
    // The defaults lie wholly inside the picture: every patch, both halves.
    EXPECT_EQ(paths, 1680);
    EXPECT_EQ(triangles, 2 * 1680);
    EXPECT_EQ(std::count(drawn.Svg.begin(), drawn.Svg.end(), '<'), paths + 6);  // xml, svg, rect, g, their ends: no stray tag
}

// A triangle the raster drops (not wholly inside the picture) is left out,
// and its patch's other half stays when it is inside.
TEST(PictureSvg, TrianglesThatLeaveThePictureAreLeftOut) {
    PanelTexts panel;
    panel.EditX1 = "-3";
    panel.EditX2 = "3";
    panel.EditY1 = "-3";
    const Drawn drawn = Draw(panel);
    ASSERT_EQ(drawn.Outcome.status, RunOutcome::Status::Finished);
    const std::regex pathData(R"re(d="([^"]*)")re");
    const std::regex point(R"((-?\d+) (-?\d+))");
    int points = 0, oneHalf = 0, bothHalves = 0;
    for (auto it = std::sregex_iterator(drawn.Svg.begin(), drawn.Svg.end(), pathData); it != std::sregex_iterator();
         ++it) {
        const std::string d = (*it)[1];
        (std::count(d.begin(), d.end(), 'M') == 1 ? oneHalf : bothHalves) += 1;
        for (auto p = std::sregex_iterator(d.begin(), d.end(), point); p != std::sregex_iterator(); ++p) {
            const int x = std::atoi((*p)[1].str().c_str()), y = std::atoi((*p)[2].str().c_str());
            ++points;
            EXPECT_TRUE(x >= 0 && x < 500 && y >= 0 && y < 500) << (*p)[0];
        }
    }
    EXPECT_GT(points, 0);
    EXPECT_GT(oneHalf, 0) << "patches with one half inside keep that half";
    EXPECT_GT(bothHalves, 0);
}

}  // namespace
}  // namespace velmora
