#pragma once
// The surface mesh (surface_mesh.h) as a 3MF package, written and read
// through lib3mf, with the scene that drew it inside: a printer's file that
// opens again as the scene.
//
// The package holds one mesh object, built once, in millimetres; its
// vertices are the mesh's as 32-bit floats (3MF's own precision), its
// triangles the mesh's in their order. The scene's text (SceneText,
// scene_file.h) is model metadata named kScene3mfName. lib3mf 1.8.1 writes
// no namespace declaration of a caller's own, and its reader fails on a
// metadata prefix it cannot resolve and drops a name in a namespace it does
// not know; the name is therefore qualified by the production namespace,
// which lib3mf declares in every model it writes, and read back as
// kScene3mfKey ("URI:name", as lib3mf reports a qualified name). In the
// text, "<", ">" and "&" are written as JSON's \u003c, \u003e and \u0026
// (the same JSON to ParseScene): lib3mf 1.8.1 writes metadata values
// without escaping them, and the model's XML stays well-formed whatever a
// title or a formula holds.
//
// The package's UUIDs (production extension) are made from the mesh and
// the scene, not drawn at random, so the same texts and options give the
// same bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "ControlPanel/run/surface_mesh.h"

namespace velmora {

inline constexpr std::string_view kScene3mfName = "p:velmora-scene";
inline constexpr std::string_view kScene3mfKey =
    "http://schemas.microsoft.com/3dmanufacturing/production/2015/06:velmora-scene";

// Memory: the package is made once the mesh is built, from the mesh alone,
// and needs less than building the mesh did (lib3mf's copy of the mesh, the
// model's XML and the compressed package: measured with /usr/bin/time, a
// 3MF's peak is an STL's, 275 MB for 1000 x 1000, 744 MB with a thickness),
// so MeshLimitError (surface_mesh.h) counts a 3MF as it counts an STL.

// The package's bytes: Mesh in millimetres and, when SceneText is not
// empty, the scene under kScene3mfName. Returns "" or the error: a mesh of
// more vertices or triangles than 3MF's 32-bit indices hold, or lib3mf's
// own error ("lib3mf: ...", with its code). Bytes is then empty.
std::string Mesh3mf(const SurfaceMesh& Mesh, std::string_view SceneText, std::string& Bytes);

// Mesh3mf written to Path whole or not at all (WriteFileWhole). "" or the
// error naming Path (ShownPath).
std::string WriteMesh3mf(const std::string& Path, const SurfaceMesh& Mesh, std::string_view SceneText);

// Larger 3MF files are refused before they are read: lib3mf reads the
// whole package, mesh and all, to reach its metadata.
inline constexpr std::uint64_t k3mfReadLimit = std::uint64_t{64} << 20;  // 64 MiB

// Whether Head (a file's first bytes) starts as a zip package does
// ("PK\3\4"), or Path ends in ".3mf" (any case): a file to read with
// Read3mfScene rather than ReadScene.
bool Looks3mf(const std::string& Path, std::string_view Head);

// Looks3mf for the file at Path: its first four bytes, read without
// blocking on anything that is not a regular file (which is never taken
// for a 3MF by its bytes). False for a file that cannot be opened: the
// reader then says why.
bool Is3mfFile(const std::string& Path);

// Reads the scene's text from the 3MF file at Path (a regular file; a pipe
// or a device is refused). Returns "" with SceneText set, or the error,
// naming Path (ShownPath): the system's reason for a file that cannot be
// read, a file larger than k3mfReadLimit (checked before reading), "not a
// 3MF file" (no zip signature), "a damaged 3MF file" (with lib3mf's
// reason), or "a 3MF file without a Velmora scene"; SceneText is then left
// as it was. The text is not parsed here: ParseScene does, naming Path.
std::string Read3mfScene(const std::string& Path, std::string& SceneText);

}  // namespace velmora
