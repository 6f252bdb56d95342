/*
 * Samples three formulas over a grid of r and s and turns the samples into an indexed triangle
 * mesh, which can then be scaled or given a thickness. BuildSurfaceMesh comes first: it samples
 * every vertex, welds near ones, numbers the survivors, cuts each grid cell into two triangles and
 * orients the result. ScaleMesh relies on the bounding box the build stored, and ThickenMesh on
 * the build having dropped triangles without area. Scaling after thickening scales the thickness
 * too, so a thickness meant in final units has to be applied last. The caller asks MeshLimitError
 * separately, since the build does not check its memory need.
 */
#include "ControlPanel/run/surface_mesh.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "ControlPanel/run/formula_fault.h"
#include "ControlPanel/run/memory_limit.h"
#include "ControlPanel/run/mesh_topology.h"
#include "ControlPanel/run/param_sweep.h"
#include "ControlPanel/run/run_steps.h"
#include "Graph3d_2005/formula/evaluate_program.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/numbers/number_text.h"
#include "Graph3d_2005/stop_check.h"

namespace velmora {
namespace {

using mesh::Cross;
using mesh::Orient;
using mesh::Triangle;
using mesh::Vertex;
using mesh::Weld;

// Grid value k of N steps from From to To, as an animation's frame values
// are computed (param_sweep.h): From + ((To - From) k) / N.
bool GridValue(double From, double To, int K, int Steps, double& Value) {
    // N steps have N + 1 values, and that count is what is passed: with 4 steps, K runs from 0 to
    // 4 and the count is 5.
    return AnimationValue(From, To, K, Steps + 1, Value);
}

std::string At(char Name, double R, double S) {
    return std::string(" in formula ") + Name + " at r = " + ShortestText(R) + ", s = " + ShortestText(S);
}

// The grid's vertices, row by row of r; "" or the error.
std::string SampleVertices(const PanelTexts& Panel, int R, int S, std::vector<Vertex>& Out, RunControl* Control) {
    TDraw3D view;
    RunLocals run;
    try {
        ReadPanel(view, Panel, run);
    } catch (const FloatingPointFault& fault) {
        return fault.what();
    }
    if (!CompileFormulas(view, run)) {
        // The lambda is called on the spot: it wraps the compile error in a RunOutcome, the form
        // in which RunErrorDetail takes it.
        const std::string detail = RunErrorDetail(Panel, [&] {
            RunOutcome outcome;
            outcome.status = RunOutcome::Status::FormulaError;
            outcome.ErrorText = run.ErrorText;
            return outcome;
        }());
        return detail.empty() ? run.ErrorText : run.ErrorText + " (" + detail + ")";
    }
    // The order x, y, z is also the component index c used to fill Out below. The entries refer to
    // programs inside run, so run must outlive them.
    const struct {
        const TPostfixProgram& Program;
        char Name;
    } formulas[] = {{run.ProgramX, 'x'}, {run.ProgramY, 'y'}, {run.ProgramZ, 'z'}};
    // Vertex (i, j) lands at index i * (S + 1) + j, which BuildSurfaceMesh uses to find it again.
    // An 80 x 20 grid has 81 * 21 = 1701 vertices.
    Out.resize(static_cast<std::size_t>(R + 1) * static_cast<std::size_t>(S + 1));
    if (Control != nullptr) {
        Control->Total.store(R + 1, std::memory_order_relaxed);
        Control->Phase.store(RunPhase::Meshing, std::memory_order_relaxed);
    }
    std::size_t at = 0;
    for (int i = 0; i <= R; ++i) {
        if (Control != nullptr) {
            if (Control->Stop.load(std::memory_order_relaxed)) return "stopped";
            ReportDone(Control, i);
        }
        double r = 0.0;
        if (!GridValue(view.R1, view.R2, i, R, r)) return "Floating point overflow (r from R1 to R2)";
        for (int j = 0; j <= S; ++j, ++at) {
            double s = 0.0;
            if (!GridValue(view.S1, view.S2, j, S, s)) return "Floating point overflow (s from S1 to S2)";
            view.VarR = r;
            view.VarS = s;
            for (int c = 0; c < 3; ++c) {
                // EvaluateProgram can fail through this string or by throwing. Both end up in
                // error, so either way the message gains the formula's name and the point.
                std::string error;
                double value = 0.0;
                try {
                    value = EvaluateProgram(view, formulas[c].Program, error, run.Memo);
                } catch (const FloatingPointFault& fault) {
                    error = fault.what();
                }
                if (!error.empty()) return error + At(formulas[c].Name, r, s);
                // An infinity or NaN can arrive without an error. Stopping it here keeps every
                // coordinate finite for the bounding box and the weld.
                if (!std::isfinite(value)) return std::string("Floating point overflow") + At(formulas[c].Name, r, s);
                Out[at][static_cast<std::size_t>(c)] = value;
            }
        }
    }
    return "";
}


}  // namespace

std::string MeshLimitError(int R, int S, bool Thick) {
    const std::uint64_t need = MeshMemory(R, S, Thick);
    if (need <= kTurntableMemoryLimit) return "";
    // The need is rounded up to whole MiB, so that one just over the limit does not read as equal
    // to it: 2000 x 2000 with a thickness is 2,722,720,680 bytes, shown as 2597 MiB.
    return "a mesh of " + std::to_string(R) + "x" + std::to_string(S) + (Thick ? " with a thickness" : "") +
           " would need " + std::to_string((need + (1 << 20) - 1) >> 20) + " MiB, over its limit of " +
           std::to_string(kTurntableMemoryLimit >> 20) + " MiB ((R + 1) x (S + 1) x " +
           std::to_string(Thick ? kThickMeshBytesPerVertex : kMeshBytesPerVertex) + " bytes)";
}

// R and S must be at least 1 and are not checked here. Each error return comes before anything is
// added to Mesh, so the reset at the top is what leaves it empty on failure.
std::string BuildSurfaceMesh(const PanelTexts& Panel, int R, int S, double Tolerance, SurfaceMesh& Mesh,
                             RunControl* Control) {
    Mesh = SurfaceMesh();
    std::vector<Vertex> grid;
    {
        // A stop inside a long formula (a large power) unwinds to here.
        const StopScope stopScope(Control != nullptr ? &Control->Stop : nullptr);
        try {
            if (std::string error = SampleVertices(Panel, R, S, grid, Control); !error.empty()) return error;
        } catch (const RunStopped&) {
            // The same text as a stop noticed between two rows, so a caller has one result to test
            // for.
            return "stopped";
        }
    }
    // The sampling loop reports i before it computes row i, so its last report is R; this one
    // brings Done up to Total.
    ReportDone(Control, R + 1);

    Vertex low = grid[0], high = grid[0];
    for (const Vertex& v : grid)
        for (std::size_t c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], v[c]);
            high[c] = std::max(high[c], v[c]);
        }
    const double diagonal = std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
    // Finite coordinates can still span too much: from -1e308 to 1e308 the difference is already
    // infinite, and so would be the weld distance.
    if (!std::isfinite(diagonal)) return "Floating point overflow (the surface's size)";
    // The distance follows the surface's size: a diagonal of 10 with a tolerance of 2e-4 welds
    // within 0.002. first[k] is the index of the vertex that k merges into, or k itself when it is
    // kept.
    const std::vector<std::int32_t> first = Weld(grid, Tolerance * diagonal);

    // The welded vertices, renumbered in grid order.
    std::vector<std::int32_t> number(grid.size(), -1);
    for (std::size_t k = 0; k < grid.size(); ++k) {
        if (first[k] != static_cast<std::int32_t>(k)) {
            ++Mesh.Welded;
            continue;
        }
        // Merged vertices keep -1 here, so a lookup has to go through first, as the lambda below
        // does. With first = {0, 0, 2, 3} the numbers are 0, -1, 1, 2 and Welded is 1.
        number[k] = static_cast<std::int32_t>(Mesh.Vertices.size());
        Mesh.Vertices.push_back(grid[k]);
    }
    const auto vertex = [&](int i, int j) {
        return number[static_cast<std::size_t>(first[static_cast<std::size_t>(i) * static_cast<std::size_t>(S + 1) + static_cast<std::size_t>(j)])];
    };
    Mesh.Triangles.reserve(2 * static_cast<std::size_t>(R) * static_cast<std::size_t>(S));
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < S; ++j) {
            // The corners go round the cell, and both triangles share the diagonal a-c, running it
            // in opposite directions, so they start out wound alike.
            const std::int32_t a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1), d = vertex(i, j + 1);
            for (const Triangle& t : {Triangle{a, b, c}, Triangle{a, c, d}}) {
                const Vertex n = Cross(Mesh.Vertices[static_cast<std::size_t>(t[0])], Mesh.Vertices[static_cast<std::size_t>(t[1])],
                                       Mesh.Vertices[static_cast<std::size_t>(t[2])]);
                // At a pole where row i has collapsed, a equals d: triangle a, c, d goes and a, b,
                // c stays. The area test is for exactly zero, so thin slivers are kept;
                // ThickenMesh divides by this length and needs it nonzero.
                if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2] || (n[0] == 0.0 && n[1] == 0.0 && n[2] == 0.0)) {
                    ++Mesh.Dropped;
                    continue;
                }
                Mesh.Triangles.push_back(t);
            }
        }
    // The box is that of all the samples, taken before welding, so it can reach slightly beyond
    // the vertices kept.
    Mesh.Min = low;
    Mesh.Max = high;
    // This has to follow the loop, because dropping triangles changes which edges are shared.
    Orient(Mesh, true);
    return "";
}

void ScaleMesh(SurfaceMesh& Mesh, double Length) {
    double longest = 0.0;
    for (std::size_t c = 0; c < 3; ++c) longest = std::max(longest, Mesh.Max[c] - Mesh.Min[c]);
    // Written as a negation so that a NaN would return here as well as a zero size.
    if (!(longest > 0.0)) return;
    // A box of 4 x 2 x 1 with Length 100 gives 25, hence 100 x 50 x 25. Length must be positive,
    // or Min and Max would change places.
    const double factor = Length / longest;
    for (Vertex& v : Mesh.Vertices)
        for (double& x : v) x *= factor;
    for (std::size_t c = 0; c < 3; ++c) {
        Mesh.Min[c] *= factor;
        Mesh.Max[c] *= factor;
    }
}

void ThickenMesh(SurfaceMesh& Mesh, double Thickness) {
    const std::size_t vertices = Mesh.Vertices.size();
    // Each vertex's normal, its triangles' unit normals summed, each turned
    // to agree with the first one met.
    std::vector<Vertex> normal(vertices, Vertex{0, 0, 0});
    std::vector<Vertex> faceNormal(Mesh.Triangles.size());
    for (std::size_t t = 0; t < Mesh.Triangles.size(); ++t) {
        const Triangle& tri = Mesh.Triangles[t];
        Vertex n = Cross(Mesh.Vertices[static_cast<std::size_t>(tri[0])], Mesh.Vertices[static_cast<std::size_t>(tri[1])],
                         Mesh.Vertices[static_cast<std::size_t>(tri[2])]);
        const double length = std::hypot(n[0], n[1], n[2]);
        for (double& x : n) x /= length;  // dropped triangles have an area
        faceNormal[t] = n;
        for (const std::int32_t v : tri) {
            Vertex& sum = normal[static_cast<std::size_t>(v)];
            // The sum is still zero for the first triangle, which is therefore added as it is. If
            // that was (0, 0, 1) and the next is (0, 0, -1), the second is turned and the sum is
            // (0, 0, 2) instead of cancelling out.
            const double agree = sum[0] * n[0] + sum[1] * n[1] + sum[2] * n[2];
            for (std::size_t c = 0; c < 3; ++c) sum[c] += agree < 0.0 ? -n[c] : n[c];
        }
    }
    // Vertex v's two sides: 2v moved along its normal, 2v + 1 against it.
    std::vector<Vertex> solid(2 * vertices);
    for (std::size_t v = 0; v < vertices; ++v) {
        const Vertex& n = normal[v];
        const double length = std::hypot(n[0], n[1], n[2]);
        // The sum is not of unit length, so the step divides by it: length 2 and Thickness 3 give
        // 0.75, which moves the vertex 1.5. Turned normals never shrink the sum, so zero means a
        // vertex that no triangle uses; its two copies coincide.
        const double step = length > 0.0 ? Thickness / 2 / length : 0.0;
        for (std::size_t c = 0; c < 3; ++c) {
            solid[2 * v][c] = Mesh.Vertices[v][c] + step * n[c];
            solid[2 * v + 1][c] = Mesh.Vertices[v][c] - step * n[c];
        }
    }
    // The side of vertex v that triangle t's normal points to.
    const auto side = [&](std::size_t t, std::int32_t v, bool Up) {
        const Vertex& a = faceNormal[t];
        const Vertex& b = normal[static_cast<std::size_t>(v)];
        const bool along = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] >= 0.0;
        // For v = 5 and a triangle that agrees with the vertex normal, up is 10 and down is 11;
        // for one that disagrees they swap. Up and down thus always pick different copies.
        return 2 * v + (along == Up ? 0 : 1);
    };
    // Boundary edges, by their triangle: each gets a rim.
    struct Edge {
        std::int32_t Low, High, Triangle, From, To;
        // Direction is left out of the comparison, so an edge run both ways by two triangles
        // compares equal and sorts together. From and To keep the direction for the rim.
        bool operator<(const Edge& o) const { return std::tie(Low, High) < std::tie(o.Low, o.High); }
    };
    std::vector<Edge> edges;
    edges.reserve(3 * Mesh.Triangles.size());
    for (std::size_t t = 0; t < Mesh.Triangles.size(); ++t)
        for (int e = 0; e < 3; ++e) {
            const std::int32_t a = Mesh.Triangles[t][static_cast<std::size_t>(e)];
            const std::int32_t b = Mesh.Triangles[t][static_cast<std::size_t>((e + 1) % 3)];
            edges.push_back({std::min(a, b), std::max(a, b), static_cast<std::int32_t>(t), a, b});
        }
    std::sort(edges.begin(), edges.end());
    std::vector<Triangle> triangles;
    // The second term is only an estimate of the rim's size; the vector grows if there are more
    // boundary edges.
    triangles.reserve(2 * Mesh.Triangles.size() + 2 * edges.size() / 3);
    for (std::size_t t = 0; t < Mesh.Triangles.size(); ++t) {
        const Triangle& tri = Mesh.Triangles[t];
        triangles.push_back({side(t, tri[0], true), side(t, tri[1], true), side(t, tri[2], true)});
        // The last two corners are swapped so that the lower copy faces the opposite way.
        triangles.push_back({side(t, tri[0], false), side(t, tri[2], false), side(t, tri[1], false)});
    }
    for (std::size_t k = 0; k < edges.size(); ++k) {
        // Equal edges are neighbours after the sort, so differing from both neighbours means a
        // single triangle. Of (1,2), (1,2), (1,3) only the last gets a rim; edges of three or more
        // triangles get none.
        const bool alone = (k == 0 || edges[k - 1] < edges[k]) && (k + 1 == edges.size() || edges[k] < edges[k + 1]);
        if (!alone) continue;
        const Edge& e = edges[k];
        const std::size_t t = static_cast<std::size_t>(e.Triangle);
        const std::int32_t aUp = side(t, e.From, true), bUp = side(t, e.To, true);
        const std::int32_t aDown = side(t, e.From, false), bDown = side(t, e.To, false);
        // The upper copy runs aUp to bUp and the lower one bDown to aDown. The rim's two triangles
        // run both edges, and their shared diagonal, the other way, so the winding stays
        // consistent.
        triangles.push_back({bUp, aUp, aDown});
        triangles.push_back({bUp, aDown, bDown});
    }
    // Replaced only now, because the loops above still read the original triangles.
    Mesh.Vertices = std::move(solid);
    Mesh.Triangles = std::move(triangles);
    Mesh.BoundaryEdges = 0;
    Mesh.NonManifoldEdges = 0;
    Mesh.Orientable = true;
    // The offset moves vertices beyond the old box, so it is measured again.
    for (std::size_t c = 0; c < 3; ++c) {
        Mesh.Min[c] = Mesh.Max[c] = Mesh.Vertices.empty() ? 0.0 : Mesh.Vertices[0][c];
        for (const Vertex& v : Mesh.Vertices) {
            Mesh.Min[c] = std::min(Mesh.Min[c], v[c]);
            Mesh.Max[c] = std::max(Mesh.Max[c], v[c]);
        }
    }
    // Built so: each side faces away from the material between the sides,
    // and the rims follow; the walk only confirms it.
    Orient(Mesh, false);
    // Swapping two corners negates a triangle's share of the volume, so turning them all makes the
    // total positive.
    if (SignedVolume(Mesh) < 0.0)
        for (Triangle& t : Mesh.Triangles) std::swap(t[1], t[2]);
}

// Each triangle forms a tetrahedron with the origin, worth a sixth of its triple product. On a
// closed mesh the parts outside cancel, so the origin's position does not matter; an empty mesh
// gives 0.
double SignedVolume(const SurfaceMesh& Mesh) {
    double volume = 0.0;
    for (const Triangle& t : Mesh.Triangles) volume += mesh::TripleProduct(Mesh, t);
    return volume / 6.0;
}

}  // namespace velmora
