#include "ControlPanel/run/mesh_topology.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace velmora::mesh {
namespace {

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

}  // namespace

Vertex Cross(const Vertex& A, const Vertex& B, const Vertex& C) {
    const Vertex u{B[0] - A[0], B[1] - A[1], B[2] - A[2]}, v{C[0] - A[0], C[1] - A[1], C[2] - A[2]};
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

double TripleProduct(const SurfaceMesh& Mesh, const Triangle& T) {
    const Vertex& a = Mesh.Vertices[static_cast<std::size_t>(T[0])];
    const Vertex c = Cross({0, 0, 0}, Mesh.Vertices[static_cast<std::size_t>(T[1])], Mesh.Vertices[static_cast<std::size_t>(T[2])]);
    return a[0] * c[0] + a[1] * c[1] + a[2] * c[2];
}

// For each vertex, the first vertex (by index) of its cluster of vertices
// closer than Distance, found through cells twice that size: a vertex that
// close lies in the vertex's own cell or, on each axis, in the neighbour on
// the side of the cell's half the vertex is in, so 8 cells hold them all.
// The cells' vertices are listed in one array sorted by cell, and a table of
// open addressing finds a cell's run in it: 8 probes a vertex, not 8
// searches.
std::vector<std::int32_t> Weld(const std::vector<Vertex>& V, double Distance, bool CellFilter) {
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
        // Which cells are occupied, one bit a cell by another part of the
        // hash, in a bit set of about a byte a vertex: it stays in the
        // processor's cache where the table does not, and most of a vertex's
        // seven neighbouring cells are empty, so most probes end there.
        int filterBits = 6;
        while ((std::size_t{1} << filterBits) < 8 * V.size()) ++filterBits;
        std::vector<std::uint64_t> occupied(CellFilter ? (std::size_t{1} << filterBits) / 64 : 0);
        const auto filterBit = [&](std::uint64_t h) { return h >> (64 - filterBits); };
        if (CellFilter)
            for (std::size_t k = 0; k < cells.size(); ++k) {
                const std::uint64_t bit = filterBit(hash(cells[k].first));
                occupied[bit / 64] |= std::uint64_t{1} << (bit % 64);
            }
        const double limit = Distance * Distance;
        const auto joinCloser = [&](std::int32_t k, const Vertex& a, std::size_t at, std::size_t end, const Cell& near) {
            for (; at < end && sameCell(cells[at].first, near); ++at) {
                if (cells[at].second >= k) continue;  // each pair once
                const Vertex& b = V[static_cast<std::size_t>(cells[at].second)];
                const double d =
                    (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
                if (d <= limit) clusters.Join(k, cells[at].second);
            }
        };
        std::size_t run = 0;  // where the cell of the vertex at pos begins in cells
        for (std::size_t pos = 0; pos < cells.size(); ++pos) {
            const auto& [cell, k] = cells[pos];
            if (pos > 0 && !sameCell(cell, cells[pos - 1].first)) run = pos;
            const Vertex& a = V[static_cast<std::size_t>(k)];
            Cell toward;  // the neighbour on the side of the half a is in
            for (std::size_t c = 0; c < 3; ++c)
                toward[c] = a[c] - static_cast<double>(cell[c]) * side < Distance ? cell[c] - 1 : cell[c] + 1;
            // With the filter, the vertex's own cell is the run it stands in
            // (its earlier vertices, all before it): no probe at all.
            if (CellFilter) joinCloser(k, a, run, pos, cell);
            for (int corner = CellFilter ? 1 : 0; corner < 8; ++corner) {
                const Cell near{corner & 1 ? toward[0] : cell[0], corner & 2 ? toward[1] : cell[1],
                                corner & 4 ? toward[2] : cell[2]};
                const std::uint64_t h = hash(near);
                if (CellFilter) {
                    const std::uint64_t bit = filterBit(h);
                    if (!(occupied[bit / 64] >> (bit % 64) & 1)) continue;
                }
                std::size_t slot = h & (size - 1);
                while (table[slot].First >= 0 && !sameCell(table[slot].Key, near)) slot = (slot + 1) & (size - 1);
                if (table[slot].First >= 0) joinCloser(k, a, static_cast<std::size_t>(table[slot].First), cells.size(), near);
            }
        }
    }
    std::vector<std::int32_t> first(V.size());
    for (std::size_t k = 0; k < V.size(); ++k) first[k] = clusters.Find(static_cast<std::int32_t>(k));
    return first;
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
            for (const std::int32_t t : piece) volume += TripleProduct(Mesh, Mesh.Triangles[static_cast<std::size_t>(t)]);
            if (volume < 0.0)
                for (const std::int32_t t : piece) std::swap(Mesh.Triangles[static_cast<std::size_t>(t)][1], Mesh.Triangles[static_cast<std::size_t>(t)][2]);
        }
    }
}

}  // namespace velmora::mesh
