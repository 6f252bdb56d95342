// The surface as a mesh: welding closes seams and poles, degenerate
// triangles go, triangles turn alike and closed pieces outward, and the
// files hold what the mesh holds. admesh checks the STL from outside
// (mesh_output_test.py).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ControlPanel/run/mesh_topology.h"
#include "ControlPanel/run/surface_mesh.h"
#include "support/sha256.h"

namespace velmora {
namespace {

PanelTexts Surface(const char* X, const char* Y, const char* Z, const char* R1, const char* R2, const char* S1,
                   const char* S2) {
    PanelTexts panel;
    panel.EditRovX = X;
    panel.EditRovY = Y;
    panel.EditRovZ = Z;
    panel.EditR1 = R1;
    panel.EditR2 = R2;
    panel.EditS1 = S1;
    panel.EditS2 = S2;
    return panel;
}

const PanelTexts kTorus = Surface("(4+1.6*cos(s))*cos(r)", "(4+1.6*cos(s))*sin(r)", "-1.6*sin(s)", "0", "6.2829", "0", "6.284");
const PanelTexts kSphere = Surface("4*sin(s)*cos(r)", "4*sin(s)*sin(r)", "4*cos(s)", "0", "6.2829", "0", "3.142");
const PanelTexts kMobius = Surface("(4+s*cos(r/2))*cos(r)", "(4+s*cos(r/2))*sin(r)", "s*sin(r/2)", "0", "6.2829", "-2", "2");
const PanelTexts kCone = Surface("s*cos(r)", "s*sin(r)", "1.1*s", "0", "6.2829", "-3.5", "3.5");
const PanelTexts kSheet = Surface("r", "s", "r*s", "-1", "1", "-1", "1");
// The torus walked the other way round: its triangles come out turned the
// other way, and orientation turns them back.
const PanelTexts kTorusBackwards = Surface("(4+1.6*cos(s))*cos(r)", "(4+1.6*cos(s))*sin(r)", "-1.6*sin(s)", "6.2829", "0", "0", "6.284");

TEST(SurfaceMesh, WeldingOrientationAndTheCounts) {
    const double pi = std::acos(-1.0);
    struct Row {
        const char* Name;
        PanelTexts Panel;
        int R, S;
        int BoundaryEdges;
        bool Closed, Orientable;
        double Volume;  // 0: not checked (open, or not orientable)
    } rows[] = {
        // Wraps in both r and s: every edge shared, the volume 2 pi^2 R a^2.
        {"torus", kTorus, 80, 20, 0, true, true, 2 * pi * pi * 4 * 1.6 * 1.6},
        {"torus, r backwards", kTorusBackwards, 80, 20, 0, true, true, 2 * pi * pi * 4 * 1.6 * 1.6},
        // Each pole's row collapses to one vertex; the volume 4/3 pi r^3.
        {"sphere", kSphere, 80, 40, 0, true, true, 4.0 / 3.0 * pi * 64},
        // The seam joins the strip to itself turned over: no consistent turn.
        {"Möbius strip", kMobius, 80, 8, 2 * 80, false, false, 0},
        // The apex's row collapses: its triangles go, the two cones meet
        // at one vertex; the rims stay open.
        {"double cone", kCone, 40, 20, 2 * 40, false, true, 0},
        // Nothing wraps: the border is open, 2 (R + S) edges.
        {"saddle sheet", kSheet, 10, 6, 2 * (10 + 6), false, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        SurfaceMesh mesh;
        ASSERT_EQ(BuildSurfaceMesh(row.Panel, row.R, row.S, kDefaultWeldTolerance, mesh), "");
        EXPECT_EQ(mesh.BoundaryEdges, row.BoundaryEdges);
        EXPECT_EQ(mesh.NonManifoldEdges, 0);
        EXPECT_EQ(mesh.Closed(), row.Closed);
        EXPECT_EQ(mesh.Orientable, row.Orientable);
        // Every triangle has three corners and an area.
        for (const auto& t : mesh.Triangles) EXPECT_TRUE(t[0] != t[1] && t[1] != t[2] && t[0] != t[2]);
        // Euler: a closed orientable surface of genus g has V - E + F = 2 - 2g.
        if (row.Closed) {
            const long long v = static_cast<long long>(mesh.Vertices.size()), f = static_cast<long long>(mesh.Triangles.size());
            EXPECT_EQ(v - 3 * f / 2 + f, row.Volume == 4.0 / 3.0 * pi * 64 ? 2 : 0);
        }
        if (row.Volume > 0) {
            EXPECT_NEAR(SignedVolume(mesh) / row.Volume, 1.0, 0.02);
        }
    }
}

// Without welding nothing closes; the grid's vertices are computed, not
// accumulated, so the last row lies exactly at R2 and S2.
// The weld's cell filter against every probe read from the table: clouds of
// points in clumps smaller and larger than the distance, on and beside cell
// boundaries (multiples of twice the distance), and far apart, give the same
// clusters either way; and the clumps are welded, so the comparison has
// something to compare.
TEST(SurfaceMesh, TheWeldsCellFilterFindsWhatEveryProbeFinds) {
    std::mt19937_64 random(15122026);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (const double distance : {1e-3, 0.05, 0.3}) {
        std::vector<mesh::Vertex> points;
        for (int clump = 0; clump < 400; ++clump) {
            mesh::Vertex centre{unit(random) * 5, unit(random) * 5, unit(random) * 5};
            if (clump % 4 == 0)  // on a cell boundary
                for (double& c : centre) c = std::round(c / (2 * distance)) * 2 * distance;
            const int count = 1 + clump % 5;
            for (int k = 0; k < count; ++k)
                points.push_back({centre[0] + unit(random) * distance * (clump % 3 == 0 ? 2.0 : 0.4),
                                  centre[1] + unit(random) * distance * 0.4, centre[2] + unit(random) * distance * 0.4});
        }
        const std::vector<std::int32_t> filtered = mesh::Weld(points, distance, true);
        const std::vector<std::int32_t> probed = mesh::Weld(points, distance, false);
        EXPECT_EQ(filtered, probed) << "distance " << distance;
        int welded = 0;
        for (std::size_t k = 0; k < probed.size(); ++k) welded += probed[k] != static_cast<std::int32_t>(k);
        EXPECT_GT(welded, 100) << "distance " << distance;
    }
}

TEST(SurfaceMesh, NoWeldingLeavesTheSeamsOpenAndTheGridEndsAtItsLimits) {
    SurfaceMesh mesh;
    ASSERT_EQ(BuildSurfaceMesh(kTorus, 80, 20, 0.0, mesh), "");
    EXPECT_EQ(mesh.Welded, 0);
    EXPECT_EQ(mesh.Vertices.size(), 81u * 21u);
    EXPECT_EQ(mesh.BoundaryEdges, 2 * (80 + 20));
    SurfaceMesh sheet;
    // Limits a 6-byte real holds exactly, so the run's narrowing keeps them.
    ASSERT_EQ(BuildSurfaceMesh(Surface("r", "s", "0", "0", "0.75", "0", "0.25"), 7, 3, 0.0, sheet), "");
    EXPECT_EQ(sheet.Vertices.back()[0], 0.75);
    EXPECT_EQ(sheet.Vertices.back()[1], 0.25);
    // Vertex (5, 1): (0.75 * 5) / 7, the product first, then the quotient.
    EXPECT_EQ(sheet.Vertices[5 * 4 + 1][0], (0.75 * 5) / 7);
    EXPECT_EQ(sheet.Vertices[5 * 4 + 1][1], 0.25 / 3);
}

// A solid from any surface: the Möbius strip, one-sided, becomes a closed
// orientable solid whose volume is its area times the thickness; a closed
// surface becomes two shells, the inner facing into its cavity, so the
// volume is the material's; scaling makes the longest side the length
// asked for.
TEST(SurfaceMesh, ThicknessMakesASolidOfAnySurface) {
    const double pi = std::acos(-1.0);
    struct Row {
        const char* Name;
        PanelTexts Panel;
        double Area;  // of the surface, for the solid's volume
    } rows[] = {
        // Width 4 round a circle of radius 4: about 2 pi 4 * 4, a little
        // more for the twist.
        {"Möbius strip", kMobius, 2 * pi * 4 * 4},
        {"saddle sheet", Surface("r", "s", "0", "-1", "1", "-1", "1"), 4},
        {"torus", kTorus, 4 * pi * pi * 4 * 1.6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        SurfaceMesh mesh;
        ASSERT_EQ(BuildSurfaceMesh(row.Panel, 160, 16, kDefaultWeldTolerance, mesh), "");
        ThickenMesh(mesh, 0.1);
        EXPECT_EQ(mesh.BoundaryEdges, 0);
        EXPECT_EQ(mesh.NonManifoldEdges, 0);
        EXPECT_TRUE(mesh.Closed());
        EXPECT_TRUE(mesh.Orientable);
        EXPECT_NEAR(SignedVolume(mesh) / (row.Area * 0.1), 1.0, 0.05);
    }
    SurfaceMesh mesh;
    ASSERT_EQ(BuildSurfaceMesh(kTorus, 40, 12, kDefaultWeldTolerance, mesh), "");
    ScaleMesh(mesh, 80);
    EXPECT_NEAR(mesh.Max[0] - mesh.Min[0], 80, 1e-9);  // the torus's 11.2 across becomes 80
    EXPECT_NEAR(mesh.Max[2] - mesh.Min[2], 3.2 * 80 / 11.2, 1e-3);
}

// The limit's edges: the largest grid fits, and with a thickness the
// largest square grid that fits is 1776 x 1776.
TEST(SurfaceMesh, TheMemoryLimitsEdges) {
    EXPECT_EQ(MeshLimitError(kMaxMeshSide, kMaxMeshSide, false), "");
    EXPECT_EQ(MeshLimitError(1776, 1776, true), "");
    EXPECT_EQ(MeshLimitError(1777, 1777, true),
              "a mesh of 1777x1777 with a thickness would need 2051 MiB, over its limit of 2048 MiB "
              "((R + 1) x (S + 1) x 680 bytes)");
}

TEST(SurfaceMesh, ErrorsNameTheFormulaAndThePoint) {
    struct Row {
        PanelTexts Panel;
        const char* Error;
    } rows[] = {
        {Surface("r", "s", "ln(s)", "0", "1", "0", "1"), "Nep\u0159\u00edpustn\u00fd argument logaritmu in formula z at r = 0, s = 0"},
        {Surface("r", "s", "2*sin(s", "0", "1", "0", "1"), "Chybny vyraz (formula z, the brackets do not pair up: 1 \"(\" and 0 \")\")"},
        {Surface("exp(r)", "s", "s", "0", "800", "0", "1"), "Floating point overflow in formula x at r = 720, s = 0"},
    };
    for (const Row& row : rows) {
        SurfaceMesh mesh;
        EXPECT_EQ(BuildSurfaceMesh(row.Panel, 10, 4, kDefaultWeldTolerance, mesh), row.Error);
        EXPECT_TRUE(mesh.Triangles.empty());
    }
}

// With a RunControl the sampling reports its rows and stops: before a row,
// or inside a formula too long to wait for, and the mesh is then empty. A
// followed build makes the same mesh as one without.
TEST(SurfaceMesh, TheSamplingIsFollowedAndStopped) {
    SurfaceMesh plain, followed;
    ASSERT_EQ(BuildSurfaceMesh(kTorus, 10, 4, kDefaultWeldTolerance, plain), "");
    RunControl control;
    std::vector<int> done;
    control.OnProgress = [&] { done.push_back(control.Done.load()); };
    ASSERT_EQ(BuildSurfaceMesh(kTorus, 10, 4, kDefaultWeldTolerance, followed, &control), "");
    EXPECT_EQ(followed.Vertices, plain.Vertices);
    EXPECT_EQ(followed.Triangles, plain.Triangles);
    EXPECT_EQ(control.Phase.load(), RunPhase::Meshing);
    EXPECT_EQ(control.Total.load(), 11);
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    struct Row {
        const char* What;
        PanelTexts Panel;
        bool StopAtStart;  // else: on the first row's report, before it is sampled
    } rows[] = {
        {"stopped before", kTorus, true},
        {"stopped in a long formula", Surface("1.0000001^2000000000", "r", "s", "0", "1", "0", "1"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        RunControl stop;
        stop.Stop = row.StopAtStart;
        stop.OnProgress = [&] { stop.Stop = true; };
        SurfaceMesh mesh;
        EXPECT_EQ(BuildSurfaceMesh(row.Panel, 200, 200, kDefaultWeldTolerance, mesh, &stop), "stopped");
        EXPECT_TRUE(mesh.Vertices.empty());
        EXPECT_TRUE(mesh.Triangles.empty());
    }
}

// The files: binary STL of 50 bytes a triangle with unit normals that
// follow the turn, OBJ that lists what the mesh holds; the same texts give
// the same bytes on every platform.
TEST(SurfaceMesh, FilesHoldTheMesh) {
    SurfaceMesh mesh;
    ASSERT_EQ(BuildSurfaceMesh(kTorus, 40, 12, kDefaultWeldTolerance, mesh), "");
    const std::string stl = MeshStl(mesh);
    ASSERT_EQ(stl.size(), 84 + 50 * mesh.Triangles.size());
    std::uint32_t count = 0;
    std::memcpy(&count, stl.data() + 80, 4);  // little-endian on every platform the tests run on
    EXPECT_EQ(count, mesh.Triangles.size());
    float first[12];
    std::memcpy(first, stl.data() + 84, sizeof first);
    EXPECT_NEAR(std::hypot(first[0], first[1], first[2]), 1.0, 1e-6);
    EXPECT_EQ(test::Sha256Hex(stl), "d63ceab08320db31447587d9e7ed9249fc0384a6350929681e02f66e4711874b");

    const std::string obj = MeshObj(mesh);
    std::istringstream lines(obj);
    std::string line;
    std::size_t v = 0, f = 0;
    while (std::getline(lines, line)) {
        if (line.starts_with("v ")) ++v;
        if (line.starts_with("f ")) ++f;
    }
    EXPECT_EQ(v, mesh.Vertices.size());
    EXPECT_EQ(f, mesh.Triangles.size());
    EXPECT_EQ(test::Sha256Hex(obj), "b445a83cb67718f2ee0a16954b57dfff08392a8745fc7c1d2fdb39d46b1dbb0a");
}

}  // namespace
}  // namespace velmora
