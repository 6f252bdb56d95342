// The 3MF package read back by lib3mf's own reader: the mesh's counts,
// coordinates and triangles, millimetres and the scene's text; the scene
// read by Read3mfScene and by velmora-render --scene; refusals of files
// that are not a 3MF with a scene. Python reads the package independently
// (mesh_output_test.py).

#include <gtest/gtest.h>

#include <Model/COM/NMR_DLLInterfaces.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ControlPanel/export/mesh_3mf.h"
#include "ControlPanel/run/scene_file.h"
#include "ControlPanel/run/surface_mesh.h"
#include "render_cli.h"
#include "support/files.h"

namespace velmora {
namespace {

using test::ReadBytes;
using test::Render;
using test::TempFolder;

// What lib3mf reads from a package: its one mesh object, unit and metadata.
struct Package {
    std::string error;
    DWORD unit = 0;
    std::vector<NMR::MODELMESHVERTEX> vertices;
    std::vector<NMR::MODELMESHTRIANGLE> triangles;
    std::vector<std::pair<std::string, std::string>> metadata;
    int objects = 0;
};

Package ReadPackage(std::string Bytes) {
    Package p;
    NMR::PLib3MFModel* model = nullptr;
    NMR::PLib3MFModelReader* reader = nullptr;
    NMR::PLib3MFModelResourceIterator* objects = nullptr;
    NMR::lib3mf_createmodel(&model);
    NMR::lib3mf_model_queryreader(model, "3mf", &reader);
    if (NMR::lib3mf_reader_readfrombuffer(reader, reinterpret_cast<BYTE*>(Bytes.data()), Bytes.size()) != LIB3MF_OK) {
        p.error = "not read";
    } else {
        NMR::lib3mf_model_getunit(model, &p.unit);
        NMR::lib3mf_model_getmeshobjects(model, &objects);
        BOOL next = false;
        while (NMR::lib3mf_resourceiterator_movenext(objects, &next) == LIB3MF_OK && next) {
            NMR::PLib3MFModelResource* object = nullptr;
            NMR::lib3mf_resourceiterator_getcurrent(objects, &object);
            ++p.objects;
            DWORD vertices = 0, triangles = 0;
            NMR::lib3mf_meshobject_getvertexcount(object, &vertices);
            NMR::lib3mf_meshobject_gettrianglecount(object, &triangles);
            p.vertices.resize(vertices);
            p.triangles.resize(triangles);
            NMR::lib3mf_meshobject_getvertices(object, p.vertices.data(), vertices, nullptr);
            NMR::lib3mf_meshobject_gettriangleindices(object, p.triangles.data(), triangles, nullptr);
            NMR::lib3mf_release(object);
        }
        DWORD count = 0;
        NMR::lib3mf_model_getmetadatacount(model, &count);
        for (DWORD k = 0; k < count; ++k) {
            char key[256] = {}, value[1 << 16] = {};
            ULONG need = 0;
            NMR::lib3mf_model_getmetadatakeyutf8(model, k, key, sizeof key, &need);
            NMR::lib3mf_model_getmetadatavalueutf8(model, k, value, sizeof value, &need);
            p.metadata.emplace_back(key, value);
        }
    }
    if (objects != nullptr) NMR::lib3mf_release(objects);
    NMR::lib3mf_release(reader);
    NMR::lib3mf_release(model);
    return p;
}

PanelTexts Surface(const char* X, const char* Y, const char* Z, const char* S1, const char* S2) {
    PanelTexts panel;
    panel.EditRovX = X;
    panel.EditRovY = Y;
    panel.EditRovZ = Z;
    panel.EditR1 = "0";
    panel.EditR2 = "6.2829";
    panel.EditS1 = S1;
    panel.EditS2 = S2;
    return panel;
}

const PanelTexts kTorus = Surface("(4+1.6*cos(s))*cos(r)", "(4+1.6*cos(s))*sin(r)", "-1.6*sin(s)", "0", "6.284");
const PanelTexts kMobius = Surface("(4+s*cos(r/2))*cos(r)", "(4+s*cos(r/2))*sin(r)", "s*sin(r/2)", "-2", "2");

// The mesh in the package is the mesh given, as 32-bit floats, in
// millimetres, with the scene's text as it was (characters XML holds
// specially included), whatever shape and size it has.
TEST(Mesh3mf, LibReadsBackTheMeshMillimetresAndTheScene) {
    struct Row {
        const char* name;
        PanelTexts panel;
        int r, s;
        double sizeMm, thickness;
    } rows[] = {
        {"torus", kTorus, 40, 12, 0, 0},
        {"torus scaled", kTorus, 17, 5, 80, 0},
        {"Möbius strip, thick", kMobius, 30, 4, 60, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SurfaceMesh mesh;
        ASSERT_EQ(BuildSurfaceMesh(row.panel, row.r, row.s, kDefaultWeldTolerance, mesh), "");
        if (row.sizeMm > 0) ScaleMesh(mesh, row.sizeMm);
        if (row.thickness > 0) ThickenMesh(mesh, row.thickness);
        Scene scene;
        scene.Texts = row.panel;
        scene.Title = "A <title> & \"quotes\", ünïcode";
        scene.Notes = "line one\nline two\t</metadata>]]>";
        std::string text, badKey;
        ASSERT_TRUE(SceneText(scene, text, badKey));
        std::string bytes;
        ASSERT_EQ(Mesh3mf(mesh, text, bytes), "");
        const Package p = ReadPackage(bytes);
        ASSERT_EQ(p.error, "");
        EXPECT_EQ(p.unit, static_cast<DWORD>(NMR::MODELUNIT_MILLIMETER));
        EXPECT_EQ(p.objects, 1);
        ASSERT_EQ(p.vertices.size(), mesh.Vertices.size());
        ASSERT_EQ(p.triangles.size(), mesh.Triangles.size());
        // lib3mf 1.8.1 writes each coordinate as its 32-bit float with six
        // decimals, not always rounded to the nearest (a nanometre here),
        // and reads that text back as a float within about an ulp of it.
        for (std::size_t k = 0; k < mesh.Vertices.size(); ++k)
            for (std::size_t c = 0; c < 3; ++c) {
                const float x = static_cast<float>(mesh.Vertices[k][c]);
                const float ulp = std::nextafter(std::fabs(x), INFINITY) - std::fabs(x);
                ASSERT_NEAR(p.vertices[k].m_fPosition[c], x, 1e-6 + 2 * ulp) << "vertex " << k;
            }
        for (std::size_t k = 0; k < mesh.Triangles.size(); ++k)
            for (std::size_t c = 0; c < 3; ++c)
                ASSERT_EQ(p.triangles[k].m_nIndices[c], static_cast<DWORD>(mesh.Triangles[k][c])) << "triangle " << k;
        ASSERT_EQ(p.metadata.size(), 1u);
        EXPECT_EQ(p.metadata[0].first, kScene3mfKey);
        // The same scene, parsed, and the same bytes: written again from the
        // scene read back.
        Scene back;
        ASSERT_EQ(ParseScene(p.metadata[0].second, "package", back), "");
        std::string again;
        ASSERT_TRUE(SceneText(back, again, badKey));
        EXPECT_EQ(again, text);
        // The same mesh and scene make the same package, byte for byte.
        std::string twice;
        ASSERT_EQ(Mesh3mf(mesh, text, twice), "");
        EXPECT_EQ(twice, bytes);
    }
}

// A package without a scene has no metadata; one with a scene differs in
// its UUIDs from the same mesh with another scene.
TEST(Mesh3mf, TheSceneIsOptionalAndMakesItsOwnUuids) {
    SurfaceMesh mesh;
    ASSERT_EQ(BuildSurfaceMesh(kTorus, 12, 6, kDefaultWeldTolerance, mesh), "");
    std::string bare, one, other;
    ASSERT_EQ(Mesh3mf(mesh, "", bare), "");
    EXPECT_TRUE(ReadPackage(bare).metadata.empty());
    ASSERT_EQ(Mesh3mf(mesh, R"({"format": "velmora-scene", "version": 1, "title": "one"})", one), "");
    ASSERT_EQ(Mesh3mf(mesh, R"({"format": "velmora-scene", "version": 1, "title": "two"})", other), "");
    EXPECT_NE(one, other);
}

// Read3mfScene takes the text back from a file, and refuses by name what
// is not a 3MF with a scene.
TEST(Mesh3mf, TheSceneIsReadBackFromAFileAndBadFilesAreRefused) {
    TempFolder folder("mesh-3mf");
    SurfaceMesh mesh;
    ASSERT_EQ(BuildSurfaceMesh(kTorus, 12, 6, kDefaultWeldTolerance, mesh), "");
    const std::string scene = R"({"format": "velmora-scene", "version": 1, "title": "ring <&>"})" "\n";
    const std::string good = (folder.path / "ring.3mf").string();
    ASSERT_EQ(WriteMesh3mf(good, mesh, scene), "");
    std::string text = "untouched";
    ASSERT_EQ(Read3mfScene(good, text), "");
    Scene read;
    ASSERT_EQ(ParseScene(text, good, read), "");
    EXPECT_EQ(read.Title, "ring <&>");

    std::string bare;
    ASSERT_EQ(Mesh3mf(mesh, "", bare), "");
    const std::string package = ReadBytes(good);
    const auto write = [&](const char* Name, const std::string& Bytes) {
        const std::string path = (folder.path / Name).string();
        std::ofstream(path, std::ios::binary) << Bytes;
        return path;
    };
    struct Row {
        std::string path, error;
    } rows[] = {
        {write("plain.3mf", "solid not a package\n"), "plain.3mf: not a 3MF file (a 3MF file is a zip package)"},
        {write("cut.3mf", package.substr(0, package.size() / 2)), "cut.3mf: a damaged 3MF file: lib3mf: "},
        {write("bare.3mf", bare), "bare.3mf: a 3MF file without a Velmora scene"},
        {(folder.path / "missing.3mf").string(), "cannot read " + (folder.path / "missing.3mf").string() +
                                                      ": No such file or directory"},
        {folder.path.string(), "cannot read " + folder.path.string() + ": not a regular file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        text = "untouched";
        const std::string error = Read3mfScene(row.path, text);
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
        EXPECT_EQ(text, "untouched");
    }
    // Over the limit: refused by its size, before a byte is read.
    const std::string large = (folder.path / "large.3mf").string();
    std::filesystem::copy_file(good, large);
    std::filesystem::resize_file(large, k3mfReadLimit + 1);
    EXPECT_NE(Read3mfScene(large, text).find("larger than 64 MiB"), std::string::npos);

    // What is taken for a 3MF: its signature, or its name.
    EXPECT_TRUE(Is3mfFile(good));
    EXPECT_TRUE(Is3mfFile(write("renamed.bin", package)));
    EXPECT_TRUE(Is3mfFile((folder.path / "missing.3MF").string()));
    EXPECT_FALSE(Is3mfFile(write("scene.velmora.json", scene)));
    EXPECT_FALSE(Is3mfFile(write("short", "PK")));
    EXPECT_FALSE(Is3mfFile(folder.path.string()));
}

// velmora-render writes the scene into the 3MF and opens the 3MF as that
// scene: the mesh made again from it is the same file, and its PNG the
// same as the scene file's.
TEST(Mesh3mf, VelmoraRenderOpensItsOwn3mfAsTheScene) {
    TempFolder folder("mesh-3mf-cli");
    const std::string torus = std::string(VELMORA_SCENES_DIR) + "/torus.velmora.json";
    const std::string first = (folder.path / "first.3mf").string(), second = (folder.path / "second.3mf").string();
    ASSERT_EQ(Render("--scene " + torus + " --param T=0.5 --grid 30x8 --size-mm 50 -o " + first).status, 0);
    const auto again = Render("--scene " + first + " --grid 30x8 --size-mm 50 -o " + second);
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(ReadBytes(first), ReadBytes(second));
    const std::string fromJson = (folder.path / "json.png").string(), from3mf = (folder.path / "3mf.png").string();
    ASSERT_EQ(Render("--scene " + torus + " --param T=0.5 --size 64x64 -o " + fromJson).status, 0);
    ASSERT_EQ(Render("--scene " + first + " --size 64x64 -o " + from3mf).status, 0);
    EXPECT_EQ(ReadBytes(fromJson), ReadBytes(from3mf));
    // A 3MF without a scene, or a damaged one, is refused with its reason.
    std::ofstream(folder.path / "x.3mf", std::ios::binary) << "PK\3\4 and nothing else";
    const auto damaged = Render("--scene " + (folder.path / "x.3mf").string() + " -o " + fromJson);
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.out.find("x.3mf: a damaged 3MF file"), std::string::npos) << damaged.out;
}

}  // namespace
}  // namespace velmora
