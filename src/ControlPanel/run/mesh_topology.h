#pragma once
// The steps of a surface mesh that look at its shape, not its formulas:
// welding close vertices and turning triangles alike (surface_mesh.h says
// what each does at the edges). Internal to the mesh's sources.

#include <array>
#include <cstdint>
#include <vector>

#include "ControlPanel/run/surface_mesh.h"
#include "Graph3d_2005/fast_paths.h"

namespace velmora::mesh {

using Vertex = std::array<double, 3>;
using Triangle = std::array<std::int32_t, 3>;

// (B - A) x (C - A).
Vertex Cross(const Vertex& A, const Vertex& B, const Vertex& C);

// Six times the signed volume of the tetrahedron of T and the origin.
double TripleProduct(const SurfaceMesh& Mesh, const Triangle& T);

// For each vertex, the first vertex (by index) of its cluster of vertices
// closer than Distance; itself where there is none (and for Distance 0).
// CellFilter: empty neighbouring cells are passed over by a bit set of the
// occupied ones before the table is probed (a fast path; without it, every
// probe reads the table). The result is the same either way.
std::vector<std::int32_t> Weld(const std::vector<Vertex>& V, double Distance,
                               bool CellFilter = fast::kWeldCellFilter);

// Turns the triangles alike along shared edges and, with Outward, each
// closed, orientable piece outward; counts Mesh's boundary and non-manifold
// edges and says whether it is orientable.
void Orient(SurfaceMesh& Mesh, bool Outward);

}  // namespace velmora::mesh
