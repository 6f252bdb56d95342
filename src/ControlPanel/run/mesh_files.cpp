// The mesh as files (surface_mesh.h): binary STL and OBJ.

#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "ControlPanel/run/embedded_scene.h"
#include "ControlPanel/run/mesh_topology.h"
#include "ControlPanel/run/surface_mesh.h"
#include "Graph3d_2005/numbers/number_text.h"

namespace velmora {
namespace {

using mesh::Cross;
using mesh::Triangle;
using mesh::Vertex;

// Value as a little-endian 32-bit float at Out.
char* PutFloat(char* Out, double Value) {
    const float f = static_cast<float>(Value);
    std::uint32_t bits;
    // Copying the bits avoids reading a float through an integer pointer, and the shifts below fix
    // the byte order whatever the machine's own.
    std::memcpy(&bits, &f, 4);
    for (int k = 0; k < 4; ++k) *Out++ = static_cast<char>((bits >> (8 * k)) & 0xFFu);
    return Out;
}

}  // namespace

std::string MeshStl(const SurfaceMesh& Mesh) {
    // An 80-byte header, a 4-byte count and 50 bytes a triangle (twelve floats and two more
    // bytes), so two triangles take 184 bytes. The size must match what the loop below steps
    // through, as PutFloat checks no bounds.
    std::string stl(84 + 50 * Mesh.Triangles.size(), '\0');
    std::memset(stl.data(), ' ', 80);
    const char title[] = "Velmora surface";
    // The title goes in without its terminating zero, leaving spaces up to byte 80.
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
        // A triangle without area has a zero cross product; it gets a zero normal instead of a
        // division by zero.
        for (double& x : n) x = length > 0.0 ? x / length : 0.0;
        const Vertex* const corners[] = {&n, &a, &b, &c};
        for (const Vertex* v : corners)
            for (const double x : *v) out = PutFloat(out, x);
        // Stepped over, not written: the string was created filled with zero bytes.
        out += 2;  // the attribute count, 0
    }
    return stl;
}

std::string MeshObj(const SurfaceMesh& Mesh, std::string_view SceneText) {
    std::string obj = SceneText.empty() ? std::string() : ObjSceneHeader(SceneText);
    obj += "# Velmora surface: " + std::to_string(Mesh.Vertices.size()) + " vertices, " +
                      std::to_string(Mesh.Triangles.size()) + " triangles\n";
    for (const Vertex& v : Mesh.Vertices)
        obj += "v " + ShortestText(v[0]) + ' ' + ShortestText(v[1]) + ' ' + ShortestText(v[2]) + '\n';
    // OBJ counts vertices from 1, the mesh from 0, so triangle 0, 1, 2 is written as "f 1 2 3".
    for (const Triangle& t : Mesh.Triangles) fmt::format_to(std::back_inserter(obj), "f {} {} {}\n", t[0] + 1, t[1] + 1, t[2] + 1);
    return obj;
}

}  // namespace velmora
