#include "ControlPanel/run/surface_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "ControlPanel/run/formula_fault.h"
#include "ControlPanel/run/memory_limit.h"
#include "ControlPanel/run/param_sweep.h"
#include "ControlPanel/run/run_steps.h"
#include "Graph3d_2005/formula/evaluate_program.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/numbers/number_text.h"

namespace velmora {
namespace {

using Vertex = std::array<double, 3>;
using Triangle = std::array<std::int32_t, 3>;

// Grid value k of N steps from From to To, as an animation's frame values
// are computed (param_sweep.h): From + ((To - From) k) / N.
bool GridValue(double From, double To, int K, int Steps, double& Value) {
    return AnimationValue(From, To, K, Steps + 1, Value);
}

std::string At(char Name, double R, double S) {
    return std::string(" in formula ") + Name + " at r = " + ShortestText(R) + ", s = " + ShortestText(S);
}

// The grid's vertices, row by row of r; "" or the error.
std::string SampleVertices(const PanelTexts& Panel, int R, int S, std::vector<Vertex>& Out) {
    TDraw3D view;
    RunLocals run;
    try {
        ReadPanel(view, Panel, run);
    } catch (const FloatingPointFault& fault) {
        return fault.what();
    }
    if (!CompileFormulas(view, run)) {
        const std::string detail = RunErrorDetail(Panel, [&] {
            RunOutcome outcome;
            outcome.status = RunOutcome::Status::FormulaError;
            outcome.ErrorText = run.ErrorText;
            return outcome;
        }());
        return detail.empty() ? run.ErrorText : run.ErrorText + " (" + detail + ")";
    }
    const struct {
        const TPostfixProgram& Program;
        char Name;
    } formulas[] = {{run.ProgramX, 'x'}, {run.ProgramY, 'y'}, {run.ProgramZ, 'z'}};
    Out.resize(static_cast<std::size_t>(R + 1) * static_cast<std::size_t>(S + 1));
    std::size_t at = 0;
    for (int i = 0; i <= R; ++i) {
        double r = 0.0;
        if (!GridValue(view.R1, view.R2, i, R, r)) return "Floating point overflow (r from R1 to R2)";
        for (int j = 0; j <= S; ++j, ++at) {
            double s = 0.0;
            if (!GridValue(view.S1, view.S2, j, S, s)) return "Floating point overflow (s from S1 to S2)";
            view.VarR = r;
            view.VarS = s;
            for (int c = 0; c < 3; ++c) {
                std::string error;
                double value = 0.0;
                try {
                    value = EvaluateProgram(view, formulas[c].Program, error);
                } catch (const FloatingPointFault& fault) {
                    error = fault.what();
                }
                if (!error.empty()) return error + At(formulas[c].Name, r, s);
                if (!std::isfinite(value)) return std::string("Floating point overflow") + At(formulas[c].Name, r, s);
                Out[at][static_cast<std::size_t>(c)] = value;
            }
        }
    }
    return "";
}

// Union-find over vertex indices; the representative is the smallest index.
struct Clusters {
    std::vector<std::int32_t> parent;
    explicit Clusters(std::size_t N) : parent(N) { std::iota(parent.begin(), parent.end(), 0); }
    std::int32_t Find(std::int32_t a) {
        while (parent[static_cast<std::size_t>(a)] != a) {
            parent[static_cast<std::size_t>(a)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(a)])];
            a = parent[static_cast<std::size_t>(a)];
        }
        return a;
    }
    void Join(std::int32_t a, std::int32_t b) {
        a = Find(a);
        b = Find(b);
        if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    }
};

// For each vertex, the first vertex (by index) of its cluster of vertices
// closer than Distance, found through cells twice that size: a vertex that
// close lies in the vertex's own cell or, on each axis, in the neighbour on
// the side of the cell's half the vertex is in, so 8 cells hold them all.
// The cells' vertices are listed in one array sorted by cell, and a table of
// open addressing finds a cell's run in it: 8 probes a vertex, not 8
// searches.
std::vector<std::int32_t> Weld(const std::vector<Vertex>& V, double Distance) {
    Clusters clusters(V.size());
    if (Distance > 0.0 && !V.empty()) {
        using Cell = std::array<std::int64_t, 3>;
        const double side = 2 * Distance;
        const auto cellOf = [&](const Vertex& v) {
            Cell cell;
            for (std::size_t c = 0; c < 3; ++c) cell[c] = static_cast<std::int64_t>(std::floor(v[c] / side));
            return cell;
        };
        // The three coordinates mixed, then every bit of the sum spread over
        // the result (the finalizer of SplitMix64), so that neighbouring
        // cells fall far apart and the table's runs stay short.
        const auto hash = [](const Cell& c) {
            std::uint64_t h = static_cast<std::uint64_t>(c[0]) * 0x9E3779B97F4A7C15u +
                              static_cast<std::uint64_t>(c[1]) * 0xC2B2AE3D27D4EB4Fu +
                              static_cast<std::uint64_t>(c[2]) * 0x165667B19E3779F9u;
            h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9u;
            h = (h ^ (h >> 27)) * 0x94D049BB133111EBu;
            return h ^ (h >> 31);
        };
        // Compared field by field: the library's comparison of arrays calls
        // memcmp, which dominated the whole mesh's time.
        const auto sameCell = [](const Cell& x, const Cell& y) { return x[0] == y[0] && x[1] == y[1] && x[2] == y[2]; };
        std::vector<std::pair<Cell, std::int32_t>> cells(V.size());
        for (std::size_t k = 0; k < V.size(); ++k) cells[k] = {cellOf(V[k]), static_cast<std::int32_t>(k)};
        std::sort(cells.begin(), cells.end(), [](const auto& x, const auto& y) {
            if (x.first[0] != y.first[0]) return x.first[0] < y.first[0];
            if (x.first[1] != y.first[1]) return x.first[1] < y.first[1];
            if (x.first[2] != y.first[2]) return x.first[2] < y.first[2];
            return x.second < y.second;
        });
        // Each distinct cell, with its first place in cells, by hash; the
        // cell is kept in the table so that a probe reads one place.
        struct Slot {
            Cell Key;
            std::int32_t First = -1;
        };
        std::size_t size = 1;
        while (size < 2 * V.size()) size *= 2;
        std::vector<Slot> table(size);
        for (std::size_t k = 0; k < cells.size(); ++k) {
            if (k > 0 && sameCell(cells[k].first, cells[k - 1].first)) continue;
            std::size_t slot = hash(cells[k].first) & (size - 1);
            while (table[slot].First >= 0) slot = (slot + 1) & (size - 1);
            table[slot] = {cells[k].first, static_cast<std::int32_t>(k)};
        }
        const double limit = Distance * Distance;
        for (const auto& [cell, k] : cells) {
            const Vertex& a = V[static_cast<std::size_t>(k)];
            Cell toward;  // the neighbour on the side of the half a is in
            for (std::size_t c = 0; c < 3; ++c)
                toward[c] = a[c] - static_cast<double>(cell[c]) * side < Distance ? cell[c] - 1 : cell[c] + 1;
            for (int corner = 0; corner < 8; ++corner) {
                        const Cell near{corner & 1 ? toward[0] : cell[0], corner & 2 ? toward[1] : cell[1],
                                        corner & 4 ? toward[2] : cell[2]};
                        std::size_t slot = hash(near) & (size - 1);
                        while (table[slot].First >= 0 && !sameCell(table[slot].Key, near))
                            slot = (slot + 1) & (size - 1);
                        if (table[slot].First < 0) continue;
                        for (std::size_t at = static_cast<std::size_t>(table[slot].First);
                             at < cells.size() && sameCell(cells[at].first, near); ++at) {
                            if (cells[at].second >= k) continue;  // each pair once
                            const Vertex& b = V[static_cast<std::size_t>(cells[at].second)];
                            const double d = (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                             (a[2] - b[2]) * (a[2] - b[2]);
                            if (d <= limit) clusters.Join(k, cells[at].second);
                        }
            }
        }
    }
    std::vector<std::int32_t> first(V.size());
    for (std::size_t k = 0; k < V.size(); ++k) first[k] = clusters.Find(static_cast<std::int32_t>(k));
    return first;
}

Vertex Cross(const Vertex& A, const Vertex& B, const Vertex& C) {
    const Vertex u{B[0] - A[0], B[1] - A[1], B[2] - A[2]}, v{C[0] - A[0], C[1] - A[1], C[2] - A[2]};
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

// Turns the triangles alike along shared edges and, with Outward, each
// closed, orientable piece outward; counts boundary and non-manifold edges.
// A thickened solid's pieces are not turned one by one: the shell round a
// cavity must face into it, away from the material.
void Orient(SurfaceMesh& Mesh, bool Outward) {
    // An edge: its two vertices as one key (lower in the high half), and the
    // triangle with the place of the edge in it and its direction.
    struct Edge {
        std::uint64_t Key;
        std::uint32_t Triangle;  // 4 t + e, e the edge's place; bit 31 not used
        bool Forward;            // the triangle runs lower -> higher
    };
    const std::size_t n = Mesh.Triangles.size();
    std::vector<Edge> edges;
    edges.reserve(3 * n);
    for (std::size_t t = 0; t < n; ++t)
        for (std::size_t e = 0; e < 3; ++e) {
            const auto a = static_cast<std::uint32_t>(Mesh.Triangles[t][e]);
            const auto b = static_cast<std::uint32_t>(Mesh.Triangles[t][(e + 1) % 3]);
            const std::uint64_t key = (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
            edges.push_back({key, static_cast<std::uint32_t>(4 * t + e), a < b});
        }
    // Sorted by key, triangles in order within a key: a stable radix sort,
    // 11 bits a pass over the bits the vertex numbers use in each half.
    {
        int bits = 1;
        while (bits < 32 && (std::uint64_t{1} << bits) < Mesh.Vertices.size()) ++bits;
        std::vector<Edge> sorted(edges.size());
        std::vector<std::size_t> count(2048);
        for (const int half : {0, 32})
            for (int low = 0; low < bits; low += 11) {
                const int shift = half + low;
                std::fill(count.begin(), count.end(), 0);
                for (const Edge& e : edges) ++count[(e.Key >> shift) & 2047];
                std::size_t at = 0;
                for (std::size_t& c : count) at += std::exchange(c, at);
                for (const Edge& e : edges) sorted[count[(e.Key >> shift) & 2047]++] = e;
                edges.swap(sorted);
            }
    }
    // Each triangle's neighbour across each of its edges (-1: none, or a
    // non-manifold edge), and whether both run that edge the same way.
    std::vector<std::int32_t> across(3 * n, -1);
    std::vector<std::uint8_t> same(3 * n, 0);
    std::vector<bool> onBoundary(n, false);
    for (std::size_t k = 0; k < edges.size();) {
        std::size_t end = k;
        while (end < edges.size() && edges[end].Key == edges[k].Key) ++end;
        const std::size_t count = end - k;
        if (count == 1) {
            ++Mesh.BoundaryEdges;
            onBoundary[edges[k].Triangle / 4] = true;
        } else if (count == 2) {
            const std::uint32_t x = edges[k].Triangle, y = edges[k + 1].Triangle;
            const std::uint8_t alike = edges[k].Forward == edges[k + 1].Forward ? 1 : 0;
            across[3 * (x / 4) + x % 4] = static_cast<std::int32_t>(y / 4);
            across[3 * (y / 4) + y % 4] = static_cast<std::int32_t>(x / 4);
            same[3 * (x / 4) + x % 4] = same[3 * (y / 4) + y % 4] = alike;
        } else {
            ++Mesh.NonManifoldEdges;
        }
        k = end;
    }
    std::vector<Edge>().swap(edges);

    std::vector<std::int8_t> flip(n, -1);  // -1: not reached yet
    std::vector<std::int32_t> piece, queue;
    piece.reserve(n);
    queue.reserve(n);
    for (std::size_t seed = 0; seed < n; ++seed) {
        if (flip[seed] >= 0) continue;
        piece.clear();
        queue.assign(1, static_cast<std::int32_t>(seed));
        flip[seed] = 0;
        bool orientable = true, closed = true;
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const std::size_t t = static_cast<std::size_t>(queue[q]);
            piece.push_back(static_cast<std::int32_t>(t));
            if (onBoundary[t]) closed = false;
            for (std::size_t e = 0; e < 3; ++e) {
                if (across[3 * t + e] < 0) continue;
                const std::size_t u = static_cast<std::size_t>(across[3 * t + e]);
                const std::int8_t want = static_cast<std::int8_t>(flip[t] ^ same[3 * t + e]);
                if (flip[u] < 0) {
                    flip[u] = want;
                    queue.push_back(static_cast<std::int32_t>(u));
                } else if (flip[u] != want) {
                    orientable = false;
                }
            }
        }
        for (const std::int32_t t : piece)
            if (flip[static_cast<std::size_t>(t)] == 1) std::swap(Mesh.Triangles[static_cast<std::size_t>(t)][1], Mesh.Triangles[static_cast<std::size_t>(t)][2]);
        if (!orientable) Mesh.Orientable = false;
        if (Outward && orientable && closed && Mesh.NonManifoldEdges == 0) {
            double volume = 0.0;
            for (const std::int32_t t : piece) {
                const Triangle& tri = Mesh.Triangles[static_cast<std::size_t>(t)];
                const Vertex& a = Mesh.Vertices[static_cast<std::size_t>(tri[0])];
                const Vertex c = Cross({0, 0, 0}, Mesh.Vertices[static_cast<std::size_t>(tri[1])], Mesh.Vertices[static_cast<std::size_t>(tri[2])]);
                volume += a[0] * c[0] + a[1] * c[1] + a[2] * c[2];
            }
            if (volume < 0.0)
                for (const std::int32_t t : piece) std::swap(Mesh.Triangles[static_cast<std::size_t>(t)][1], Mesh.Triangles[static_cast<std::size_t>(t)][2]);
        }
    }
}

// Value as a little-endian 32-bit float at Out.
char* PutFloat(char* Out, double Value) {
    const float f = static_cast<float>(Value);
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int k = 0; k < 4; ++k) *Out++ = static_cast<char>((bits >> (8 * k)) & 0xFFu);
    return Out;
}

}  // namespace

std::string MeshLimitError(int R, int S, bool Thick) {
    const std::uint64_t need = MeshMemory(R, S, Thick);
    if (need <= kTurntableMemoryLimit) return "";
    return "a mesh of " + std::to_string(R) + "x" + std::to_string(S) + (Thick ? " with a thickness" : "") +
           " would need " + std::to_string((need + (1 << 20) - 1) >> 20) + " MiB, over its limit of " +
           std::to_string(kTurntableMemoryLimit >> 20) + " MiB ((R + 1) x (S + 1) x " +
           std::to_string(Thick ? kThickMeshBytesPerVertex : kMeshBytesPerVertex) + " bytes)";
}

std::string BuildSurfaceMesh(const PanelTexts& Panel, int R, int S, double Tolerance, SurfaceMesh& Mesh) {
    Mesh = SurfaceMesh();
    std::vector<Vertex> grid;
    if (std::string error = SampleVertices(Panel, R, S, grid); !error.empty()) return error;

    Vertex low = grid[0], high = grid[0];
    for (const Vertex& v : grid)
        for (std::size_t c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], v[c]);
            high[c] = std::max(high[c], v[c]);
        }
    const double diagonal = std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]);
    if (!std::isfinite(diagonal)) return "Floating point overflow (the surface's size)";
    const std::vector<std::int32_t> first = Weld(grid, Tolerance * diagonal);

    // The welded vertices, renumbered in grid order.
    std::vector<std::int32_t> number(grid.size(), -1);
    for (std::size_t k = 0; k < grid.size(); ++k) {
        if (first[k] != static_cast<std::int32_t>(k)) {
            ++Mesh.Welded;
            continue;
        }
        number[k] = static_cast<std::int32_t>(Mesh.Vertices.size());
        Mesh.Vertices.push_back(grid[k]);
    }
    const auto vertex = [&](int i, int j) {
        return number[static_cast<std::size_t>(first[static_cast<std::size_t>(i) * static_cast<std::size_t>(S + 1) + static_cast<std::size_t>(j)])];
    };
    Mesh.Triangles.reserve(2 * static_cast<std::size_t>(R) * static_cast<std::size_t>(S));
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < S; ++j) {
            const std::int32_t a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1), d = vertex(i, j + 1);
            for (const Triangle& t : {Triangle{a, b, c}, Triangle{a, c, d}}) {
                const Vertex n = Cross(Mesh.Vertices[static_cast<std::size_t>(t[0])], Mesh.Vertices[static_cast<std::size_t>(t[1])],
                                       Mesh.Vertices[static_cast<std::size_t>(t[2])]);
                if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2] || (n[0] == 0.0 && n[1] == 0.0 && n[2] == 0.0)) {
                    ++Mesh.Dropped;
                    continue;
                }
                Mesh.Triangles.push_back(t);
            }
        }
    Mesh.Min = low;
    Mesh.Max = high;
    Orient(Mesh, true);
    return "";
}

void ScaleMesh(SurfaceMesh& Mesh, double Length) {
    double longest = 0.0;
    for (std::size_t c = 0; c < 3; ++c) longest = std::max(longest, Mesh.Max[c] - Mesh.Min[c]);
    if (!(longest > 0.0)) return;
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
            const double agree = sum[0] * n[0] + sum[1] * n[1] + sum[2] * n[2];
            for (std::size_t c = 0; c < 3; ++c) sum[c] += agree < 0.0 ? -n[c] : n[c];
        }
    }
    // Vertex v's two sides: 2v moved along its normal, 2v + 1 against it.
    std::vector<Vertex> solid(2 * vertices);
    for (std::size_t v = 0; v < vertices; ++v) {
        const Vertex& n = normal[v];
        const double length = std::hypot(n[0], n[1], n[2]);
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
        return 2 * v + (along == Up ? 0 : 1);
    };
    // Boundary edges, by their triangle: each gets a rim.
    struct Edge {
        std::int32_t Low, High, Triangle, From, To;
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
    triangles.reserve(2 * Mesh.Triangles.size() + 2 * edges.size() / 3);
    for (std::size_t t = 0; t < Mesh.Triangles.size(); ++t) {
        const Triangle& tri = Mesh.Triangles[t];
        triangles.push_back({side(t, tri[0], true), side(t, tri[1], true), side(t, tri[2], true)});
        triangles.push_back({side(t, tri[0], false), side(t, tri[2], false), side(t, tri[1], false)});
    }
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const bool alone = (k == 0 || edges[k - 1] < edges[k]) && (k + 1 == edges.size() || edges[k] < edges[k + 1]);
        if (!alone) continue;
        const Edge& e = edges[k];
        const std::size_t t = static_cast<std::size_t>(e.Triangle);
        const std::int32_t aUp = side(t, e.From, true), bUp = side(t, e.To, true);
        const std::int32_t aDown = side(t, e.From, false), bDown = side(t, e.To, false);
        triangles.push_back({bUp, aUp, aDown});
        triangles.push_back({bUp, aDown, bDown});
    }
    Mesh.Vertices = std::move(solid);
    Mesh.Triangles = std::move(triangles);
    Mesh.BoundaryEdges = 0;
    Mesh.NonManifoldEdges = 0;
    Mesh.Orientable = true;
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
    if (SignedVolume(Mesh) < 0.0)
        for (Triangle& t : Mesh.Triangles) std::swap(t[1], t[2]);
}

double SignedVolume(const SurfaceMesh& Mesh) {
    double volume = 0.0;
    for (const Triangle& t : Mesh.Triangles) {
        const Vertex& a = Mesh.Vertices[static_cast<std::size_t>(t[0])];
        const Vertex c = Cross({0, 0, 0}, Mesh.Vertices[static_cast<std::size_t>(t[1])], Mesh.Vertices[static_cast<std::size_t>(t[2])]);
        volume += a[0] * c[0] + a[1] * c[1] + a[2] * c[2];
    }
    return volume / 6.0;
}

std::string MeshStl(const SurfaceMesh& Mesh) {
    std::string stl(84 + 50 * Mesh.Triangles.size(), '\0');
    std::memset(stl.data(), ' ', 80);
    const char title[] = "Velmora surface";
    std::memcpy(stl.data(), title, sizeof title - 1);
    const auto count = static_cast<std::uint32_t>(Mesh.Triangles.size());
    for (int k = 0; k < 4; ++k) stl[80 + static_cast<std::size_t>(k)] = static_cast<char>((count >> (8 * k)) & 0xFFu);
    char* out = stl.data() + 84;
    for (const Triangle& t : Mesh.Triangles) {
        const Vertex& a = Mesh.Vertices[static_cast<std::size_t>(t[0])];
        const Vertex& b = Mesh.Vertices[static_cast<std::size_t>(t[1])];
        const Vertex& c = Mesh.Vertices[static_cast<std::size_t>(t[2])];
        Vertex n = Cross(a, b, c);
        const double length = std::hypot(n[0], n[1], n[2]);
        for (double& x : n) x = length > 0.0 ? x / length : 0.0;
        const Vertex* const corners[] = {&n, &a, &b, &c};
        for (const Vertex* v : corners)
            for (const double x : *v) out = PutFloat(out, x);
        out += 2;  // the attribute count, 0
    }
    return stl;
}

std::string MeshObj(const SurfaceMesh& Mesh) {
    std::string obj = "# Velmora surface: " + std::to_string(Mesh.Vertices.size()) + " vertices, " +
                      std::to_string(Mesh.Triangles.size()) + " triangles\n";
    for (const Vertex& v : Mesh.Vertices)
        obj += "v " + ShortestText(v[0]) + ' ' + ShortestText(v[1]) + ' ' + ShortestText(v[2]) + '\n';
    for (const Triangle& t : Mesh.Triangles) fmt::format_to(std::back_inserter(obj), "f {} {} {}\n", t[0] + 1, t[1] + 1, t[2] + 1);
    return obj;
}

}  // namespace velmora
