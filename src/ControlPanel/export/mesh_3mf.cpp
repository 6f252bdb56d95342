/*
 * Packs a surface mesh, with its scene's text as metadata, into a 3MF package through lib3mf, and
 * gets that text back out of such a package. Writing builds the whole package in memory before the
 * file is touched. Reading loads the file within a size limit, checks its zip signature, and then
 * lets lib3mf parse it and searches the metadata. Both sides report failure as a text, with "" for
 * success, and hold lib3mf's objects in Held so that early returns release them.
 */
#include "ControlPanel/export/mesh_3mf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include <Model/COM/NMR_DLLInterfaces.h>

#include "ControlPanel/run/file_extension.h"
#include "ControlPanel/run/file_writer.h"
#include "ControlPanel/run/message_text.h"
#include "ControlPanel/run/shown_text.h"
#include "Graph3d_2005/messages.h"

namespace velmora {
namespace {

// One lib3mf object, released when it goes.
class Held {
public:
    Held() = default;
    // A copy would hold the same handle, and it would then be released twice.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (p_ != nullptr) NMR::lib3mf_release(p_);
    }
    // For lib3mf to store a new handle in. A handle already held would be overwritten without
    // being released, so use it once per Held.
    NMR::PLib3MFBase** Out() { return &p_; }
    NMR::PLib3MFBase* Get() const { return p_; }

private:
    NMR::PLib3MFBase* p_ = nullptr;  // lib3mf's handle of an object
};

// "" when Result is success; otherwise lib3mf's error on Instance.
std::string Lib3mfError(LIB3MFRESULT Result, NMR::PLib3MFBase* Instance) {
    if (Result == LIB3MF_OK) return "";
    DWORD code = 0;
    LPCSTR message = nullptr;
    // The message belongs to Instance, so it is copied into the result here, while the caller
    // still holds that object. Without an Instance the text is the plain word "error" with Result
    // as the number: 0x80004005 gives "lib3mf: error (0x80004005)".
    if (Instance != nullptr) NMR::lib3mf_getlasterror(Instance, &code, &message);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%#x", static_cast<unsigned>(code != 0 ? code : Result));
    return std::string("lib3mf: ") + (message != nullptr && *message != '\0' ? message : "error") + " (" + hex + ")";
}

// The scene's text with "<", ">" and "&" as JSON escapes: the same JSON,
// and text an XML element holds as it is.
std::string XmlSafeJson(std::string_view Text) {
    // In JSON these three characters can stand only inside strings, where an escape means the same
    // character; that is why a plain replacement, without parsing, is enough.
    std::string out;
    out.reserve(Text.size());
    for (const char c : Text) {
        if (c == '<') out += "\\u003c";
        else if (c == '>') out += "\\u003e";
        else if (c == '&') out += "\\u0026";
        else out += c;
    }
    return out;
}

// FNV-1a over Size bytes at Data, on from Hash.
std::uint64_t Fnv(std::uint64_t Hash, const void* Data, std::size_t Size) {
    const auto* bytes = static_cast<const unsigned char*>(Data);
    // The product wraps modulo 2^64, as FNV expects. Since the hash is carried on, hashing two
    // blocks in turn equals hashing them joined.
    for (std::size_t k = 0; k < Size; ++k) Hash = (Hash ^ bytes[k]) * 0x100000001b3u;
    return Hash;
}

// A mixing step (splitmix64's), to spread one hash into several UUIDs.
std::uint64_t Mix(std::uint64_t X) {
    // The added constant keeps 0 from mixing to 0, which the shifts and products alone would do.
    X += 0x9e3779b97f4a7c15u;
    X = (X ^ (X >> 30)) * 0xbf58476d1ce4e5b9u;
    X = (X ^ (X >> 27)) * 0x94d049bb133111ebu;
    return X ^ (X >> 31);
}

// A UUID of version 4's form (the version and variant bits set) from Hash
// and Salt.
std::string UuidOf(std::uint64_t Hash, std::uint64_t Salt) {
    // The text takes 122 bits from the two words: 32, 16 and 12 from high, 14 and 48 from low. The
    // fixed 4 is the version, and 0x8000 over 14 bits makes the fourth group start with 8, 9, a or
    // b. With its dashes it is 36 characters, so 40 bytes hold it and the terminating 0.
    const std::uint64_t high = Mix(Hash ^ Mix(Salt)), low = Mix(high ^ Salt);
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xFFFFu), static_cast<unsigned>(high & 0x0FFFu),
                  static_cast<unsigned>(0x8000u | ((low >> 48) & 0x3FFFu)),
                  static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return text;
}

std::string TooLarge(const std::string& Name) {
    // The shift by 20 turns bytes into whole MiB: a limit of 3145728 would read as 3.
    return Name + ": larger than " + std::to_string(k3mfReadLimit >> 20) +
           " MiB, the limit for reading a scene from a 3MF file";
}

}  // namespace

// Bytes is cleared first and filled only after the last step succeeds, so on an error it is empty.
std::string Mesh3mf(const SurfaceMesh& Mesh, std::string_view SceneText, std::string& Bytes) {
    Bytes.clear();
    // lib3mf takes counts and indices as 32-bit numbers; a larger mesh would be cut by the casts
    // below without notice.
    constexpr auto kMaxCount = static_cast<std::size_t>(std::numeric_limits<std::uint32_t>::max());
    if (Mesh.Vertices.size() > kMaxCount || Mesh.Triangles.size() > kMaxCount)
        return "a mesh of " + std::to_string(Mesh.Vertices.size()) + " vertices and " +
               std::to_string(Mesh.Triangles.size()) + " triangles is too large for 3MF";

    std::vector<NMR::MODELMESHVERTEX> vertices(Mesh.Vertices.size());
    std::vector<NMR::MODELMESHTRIANGLE> triangles(Mesh.Triangles.size());
    // The UUIDs are derived from this hash of the mesh and the scene instead of from random
    // numbers, so the same input gives the same UUIDs.
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        for (int c = 0; c < 3; ++c) vertices[k].m_fPosition[c] = static_cast<float>(Mesh.Vertices[k][static_cast<std::size_t>(c)]);
        // Hashes the floats handed to lib3mf, not the mesh's own numbers, so differences lost in
        // the conversion do not change the UUIDs.
        hash = Fnv(hash, vertices[k].m_fPosition, sizeof vertices[k].m_fPosition);
    }
    for (std::size_t k = 0; k < triangles.size(); ++k) {
        for (int c = 0; c < 3; ++c) triangles[k].m_nIndices[c] = static_cast<DWORD>(Mesh.Triangles[k][static_cast<std::size_t>(c)]);
        hash = Fnv(hash, triangles[k].m_nIndices, sizeof triangles[k].m_nIndices);
    }
    const std::string scene = XmlSafeJson(SceneText);
    hash = Fnv(hash, scene.data(), scene.size());

    // Destroyed in reverse order, so the model is released after the objects obtained from it.
    Held model, object, item, writer;
    LIB3MFRESULT result = NMR::lib3mf_createmodel(model.Out());
    if (result != LIB3MF_OK) return Lib3mfError(result, nullptr);
    const auto check = [&](LIB3MFRESULT Result, const Held& Where) { return Lib3mfError(Result, Where.Get()); };
    // From here on each step runs only while error is empty, so the first failure is the one
    // returned and nothing works on a handle that was not obtained.
    std::string error = check(NMR::lib3mf_model_setunit(model.Get(), NMR::MODELUNIT_MILLIMETER), model);
    if (error.empty()) error = check(NMR::lib3mf_model_addmeshobject(model.Get(), object.Out()), model);
    if (error.empty())
        error = check(NMR::lib3mf_meshobject_setgeometry(object.Get(), vertices.data(), static_cast<DWORD>(vertices.size()),
                                                         triangles.data(), static_cast<DWORD>(triangles.size())),
                      object);
    // Memory lib3mf has copied; the package is written next.
    std::vector<NMR::MODELMESHVERTEX>().swap(vertices);
    // Swapping with an empty temporary gives the memory back now; clear() would keep the capacity.
    std::vector<NMR::MODELMESHTRIANGLE>().swap(triangles);
    // The salts 1, 2 and 3 give the object, the build item and the build different UUIDs from one
    // hash.
    if (error.empty()) error = check(NMR::lib3mf_object_setuuidutf8(object.Get(), UuidOf(hash, 1).c_str()), object);
    if (error.empty()) error = check(NMR::lib3mf_model_addbuilditem(model.Get(), object.Get(), nullptr, item.Out()), model);
    if (error.empty()) error = check(NMR::lib3mf_builditem_setuuidutf8(item.Get(), UuidOf(hash, 2).c_str()), item);
    if (error.empty()) error = check(NMR::lib3mf_model_setbuilduuidutf8(model.Get(), UuidOf(hash, 3).c_str()), model);
    // Without a scene text the package gets no metadata entry. Read3mfScene searches for
    // kScene3mfKey, which has to match what lib3mf reports for kScene3mfName.
    if (error.empty() && !scene.empty())
        error = check(NMR::lib3mf_model_addmetadatautf8(model.Get(), std::string(kScene3mfName).c_str(), scene.c_str()),
                      model);
    if (error.empty()) error = check(NMR::lib3mf_model_querywriter(model.Get(), "3mf", writer.Out()), model);
    ULONG64 size = 0;
    if (error.empty()) error = check(NMR::lib3mf_writer_getstreamsize(writer.Get(), &size), writer);
    if (error.empty()) {
        std::string bytes(static_cast<std::size_t>(size), '\0');
        error = check(NMR::lib3mf_writer_writetobuffer(writer.Get(), reinterpret_cast<BYTE*>(bytes.data()), size), writer);
        if (error.empty()) Bytes = std::move(bytes);
    }
    return error;
}

std::string WriteMesh3mf(const std::string& Path, const SurfaceMesh& Mesh, std::string_view SceneText) {
    std::string bytes;
    // A mesh that cannot be packed is reported with the path before anything is written there.
    if (std::string error = Mesh3mf(Mesh, SceneText, bytes); !error.empty())
        return FillMessage(msg::kCannotWrite, {ShownPath(Path), error});
    return WriteFileWhole(Path, bytes);
}

bool Looks3mf(const std::string& Path, std::string_view Head) {
    // Either sign is enough: the zip signature, whatever the name, or the extension, whatever the
    // content. A Head shorter than four bytes, or empty, simply does not match.
    if (Head.substr(0, 4) == std::string_view("PK\3\4", 4)) return true;
    return HasExtension(Path, ".3mf");
}

bool Is3mfFile(const std::string& Path) {
    if (Looks3mf(Path, {})) return true;
    // O_NONBLOCK keeps the open from waiting for a writer when Path is a FIFO, and O_NOCTTY keeps
    // a terminal from becoming the controlling one. The type is checked on the open descriptor, so
    // it is the type of what would be read.
    const int descriptor = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) return false;
    struct stat info {};
    char head[4];
    // Stays -1 when the file is not a regular one, which makes the answer false.
    ssize_t n = -1;
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
        do n = ::read(descriptor, head, sizeof head);
        while (n < 0 && errno == EINTR);
    }
    ::close(descriptor);
    // The name has already failed the test, so an empty path is passed and the signature decides.
    return n > 0 && Looks3mf("", std::string_view(head, static_cast<std::size_t>(n)));
}

std::string Read3mfScene(const std::string& Path, std::string& SceneText) {
    const std::string name = ShownPath(Path);
    const int descriptor = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) return FillMessage(msg::kCannotRead, {name, std::strerror(errno)});
    // Errors up to the close are kept here rather than returned, so that the descriptor is closed
    // on each path; the text is made at once because close may change errno.
    std::string bytes, error;
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        error = FillMessage(msg::kCannotRead, {name, std::strerror(errno)});
    } else if (!S_ISREG(info.st_mode)) {
        error = FillMessage(msg::kNotRegularFile, {name});
    } else if (static_cast<std::uint64_t>(info.st_size) > k3mfReadLimit) {
        error = TooLarge(name);
    } else {
        // One byte past the size, to tell a file that grew meanwhile.
        bytes.assign(static_cast<std::size_t>(info.st_size) + 1, '\0');
        std::size_t size = 0;
        while (size < bytes.size()) {
            // A read may deliver less than was asked, so the loop goes on until the end of the
            // file or a full buffer. For an unchanged file of 1000 bytes the buffer is 1001, and
            // the end shows as a read of 0.
            const ssize_t n = ::read(descriptor, bytes.data() + size, bytes.size() - size);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = FillMessage(msg::kCannotRead, {name, std::strerror(errno)});
                break;
            }
            if (n == 0) break;
            size += static_cast<std::size_t>(n);
        }
        // A file that grew past the limit while it was read.
        if (error.empty() && size > k3mfReadLimit) error = TooLarge(name);
        // Drops the unused tail, so that the signature test and lib3mf see just the bytes read. An
        // empty file ends up as an empty string and fails the signature test.
        bytes.resize(size);
    }
    ::close(descriptor);
    if (!error.empty()) return error;
    if (bytes.compare(0, 4, std::string_view("PK\3\4", 4)) != 0)
        return name + ": not a 3MF file (a 3MF file is a zip package)";

    Held model, reader;
    LIB3MFRESULT result = NMR::lib3mf_createmodel(model.Out());
    if (result != LIB3MF_OK) return name + ": " + Lib3mfError(result, nullptr);
    result = NMR::lib3mf_model_queryreader(model.Get(), "3mf", reader.Out());
    if (result != LIB3MF_OK) return name + ": " + Lib3mfError(result, model.Get());
    result = NMR::lib3mf_reader_readfrombuffer(reader.Get(), reinterpret_cast<BYTE*>(bytes.data()), bytes.size());
    if (result != LIB3MF_OK) return name + ": a damaged 3MF file: " + Lib3mfError(result, reader.Get());
    // Frees the package's bytes now that lib3mf has parsed them.
    std::string().swap(bytes);

    DWORD count = 0;
    result = NMR::lib3mf_model_getmetadatacount(model.Get(), &count);
    if (result != LIB3MF_OK) return name + ": " + Lib3mfError(result, model.Get());
    std::string key, value;
    for (DWORD k = 0; k < count; ++k) {
        // The key's size first, then the key itself (with its terminating 0).
        ULONG need = 0;
        // An entry whose key cannot be read is passed over, since another may hold the scene; once
        // the scene's key is found, a failure to read its value is an error.
        if (NMR::lib3mf_model_getmetadatakeyutf8(model.Get(), k, nullptr, 0, &need) != LIB3MF_OK) continue;
        key.assign(need + 1, '\0');
        if (NMR::lib3mf_model_getmetadatakeyutf8(model.Get(), k, key.data(), need + 1, &need) != LIB3MF_OK) continue;
        // Cuts off the room left for the terminating 0, which would otherwise count in the
        // comparison with the key.
        key.resize(need);
        if (key != kScene3mfKey) continue;
        result = NMR::lib3mf_model_getmetadatavalueutf8(model.Get(), k, nullptr, 0, &need);
        if (result == LIB3MF_OK) {
            value.assign(need + 1, '\0');
            result = NMR::lib3mf_model_getmetadatavalueutf8(model.Get(), k, value.data(), need + 1, &need);
        }
        if (result != LIB3MF_OK) return name + ": a damaged 3MF file: " + Lib3mfError(result, model.Get());
        value.resize(need);
        // SceneText is assigned here and nowhere else, so on an error the caller's text is
        // unchanged. The first entry with the key wins.
        SceneText = std::move(value);
        return "";
    }
    return name + ": a 3MF file without a Velmora scene";
}

}  // namespace velmora
