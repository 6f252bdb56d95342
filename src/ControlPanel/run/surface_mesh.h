#pragma once
// The surface itself, for printers: x, y and z of the formulas on a grid of
// r and s, as a mesh of triangles in world coordinates, its seams and poles
// welded, its degenerate triangles dropped and its triangles turned alike.
// Built from the panel's texts as a run reads them (the limits of r and s
// through the 6-byte real, the parameters' values), apart from the run's
// patch store and picture.
//
// - Vertex (i, j) is at r = R1 + (i (R2 - R1)) / R and s = S1 + (j (S2 - S1))
//   / S, each operation rounded once, in that order: computed, never
//   accumulated, so the last row is exactly R2 and S2.
// - Welding merges vertices closer than Tolerance times the diagonal of the
//   mesh's bounding box (each with the first of them, by index), which
//   closes the seams where r or s wraps and the poles where a row collapses.
// - A triangle with two corners welded into one, or with no area, is dropped.
// - Triangles sharing an edge (and no third triangle on it) are turned so
//   that they wind alike; where that cannot be done the surface is not
//   orientable (a Möbius strip), and its triangles keep a consistent turn
//   wherever the walk reached them first. Each closed, orientable piece is
//   turned so that its signed volume is positive: normals point outward.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ControlPanel/run/panel_texts.h"
#include "ControlPanel/run/run_control.h"

namespace velmora {

inline constexpr int kDefaultMeshR = 80, kDefaultMeshS = 20;
inline constexpr int kMaxMeshSide = 2000;
inline constexpr double kDefaultWeldTolerance = 2e-4;

// What a mesh may need at most while it is built and written: the
// turntable's limit (memory_limit.h), counted from peaks measured with the
// STL and OBJ writers: about 275 bytes for each grid vertex ((R + 1) x
// (S + 1): the grid, the weld's cells and table, the triangles, the edges'
// sort and the file in memory), 670 with --thickness (a second mesh, twice
// the size). A 2000 x 2000 grid needs about 1.1 GB; with a thickness, grids
// up to 1776 x 1776 fit.
inline constexpr std::uint64_t kMeshBytesPerVertex = 280;
inline constexpr std::uint64_t kThickMeshBytesPerVertex = 680;

inline constexpr std::uint64_t MeshMemory(int R, int S, bool Thick) {
    return (std::uint64_t(R) + 1) * (std::uint64_t(S) + 1) * (Thick ? kThickMeshBytesPerVertex : kMeshBytesPerVertex);
}

// "" when a mesh on an R x S grid (Thick: with a thickness) is within the
// limit; otherwise what it would need, and the limit.
std::string MeshLimitError(int R, int S, bool Thick);

struct SurfaceMesh {
    std::vector<std::array<double, 3>> Vertices;
    std::vector<std::array<std::int32_t, 3>> Triangles;

    int BoundaryEdges = 0;     // edges of one triangle only
    int NonManifoldEdges = 0;  // edges of three triangles or more
    bool Orientable = true;
    bool Closed() const { return BoundaryEdges == 0 && NonManifoldEdges == 0 && !Triangles.empty(); }
    std::array<double, 3> Min{}, Max{};  // the bounding box
    int Welded = 0;                      // grid vertices merged into another
    int Dropped = 0;                     // degenerate triangles left out
};

// Builds the mesh of Panel's formulas on an R x S grid (each from 1 to
// kMaxMeshSide). Returns "" or the error: a field too large for a double, a
// formula that does not compile (the language's text and which formula), or
// one that fails to evaluate or leaves the double range ("... in formula z
// at r = R, s = S"); Mesh is then empty. With a Control, the sampling
// reports its rows of r (Phase Meshing, Done of Total = R + 1) and checks
// Stop before each row and inside long formulas (stop_check.h): a stop ends
// it with the error "stopped". The steps after the sampling are not stopped.
std::string BuildSurfaceMesh(const PanelTexts& Panel, int R, int S, double Tolerance, SurfaceMesh& Mesh,
                             RunControl* Control = nullptr);

// The texts of a mesh's options as both front-ends read them; Label names
// the option in the error ("--grid" on the command line, "Grid" in a
// dialog). A grid is "RxS", each side a whole number (digits only) from 1 to
// kMaxMeshSide: "LABEL takes RxS, e.g. 80x20, not "TEXT"" or "LABEL TEXT:
// each side must be from 1 to 2000". Millimetres are a number above 0 and at
// most Max (kMaxSizeMm for the size, kMaxThicknessMm for the thickness):
// "LABEL takes millimetres above 0 and at most MAX, not "TEXT"". Each
// returns "" with its outputs set, or the error with them as they were.
inline constexpr double kMaxSizeMm = 100000, kMaxThicknessMm = 1000;
std::string ReadMeshGrid(std::string_view Label, const std::string& Text, int& R, int& S);
std::string ReadMillimetres(std::string_view Label, const std::string& Text, double Max, double& Into);

// Scales the mesh about the origin so that the longest side of its
// bounding box is Length (for a printer: millimetres). A mesh of no size is
// left as it is.
void ScaleMesh(SurfaceMesh& Mesh, double Length);

// Makes a printable solid of the surface: each side moved Thickness / 2
// along the vertices' normals, and the boundary closed by a rim between the
// two sides. A vertex's normal is the sum of its triangles' normals, each
// turned to agree with the first, so a one-sided surface (a Möbius strip)
// gets a solid too: each triangle's two copies take the offset vertex on
// the side its own normal points to. The solid is then oriented as a
// built mesh is. Self-intersection, where the offset is thicker than the
// surface's curvature allows, is not looked for.
void ThickenMesh(SurfaceMesh& Mesh, double Thickness);

// Binary STL: an 80-byte header, the triangle count and each triangle's
// unit normal and corners as little-endian 32-bit floats.
std::string MeshStl(const SurfaceMesh& Mesh);

// Wavefront OBJ: a comment, "v x y z" (each the shortest text that reads
// back to its double) and "f a b c" (1-based). A SceneText (scene_file.h's
// SceneText) comes first as the comment header of embedded_scene.h; without
// one the file is as it ever was.
std::string MeshObj(const SurfaceMesh& Mesh, std::string_view SceneText = {});

// The signed volume the closed triangles enclose (positive when they turn
// outward; meaningful only for a closed, orientable mesh).
double SignedVolume(const SurfaceMesh& Mesh);

}  // namespace velmora
