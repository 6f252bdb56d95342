#include "ControlPanel/run/scene_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "Graph3d_2005/messages.h"

namespace velmora {

namespace {

using Json = nlohmann::json;

// The message pattern with %1, %2, ... replaced by Args in one pass, so that
// a file name containing "%2" stays as it is.
std::string Fill(std::string_view Pattern, std::initializer_list<std::string_view> Args) {
    std::string out;
    for (std::size_t i = 0; i < Pattern.size(); ++i) {
        if (Pattern[i] == '%' && i + 1 < Pattern.size() && Pattern[i + 1] >= '1' && Pattern[i + 1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(Pattern[i + 1] - '1');
            if (n < Args.size()) {
                out += Args.begin()[n];
                ++i;
                continue;
            }
        }
        out += Pattern[i];
    }
    return out;
}

// "a string", "an array", "null", ... for the type found where another was due.
std::string TypeWithArticle(const Json& Value) {
    if (Value.is_null()) return "null";
    if (Value.is_boolean()) return "a boolean";
    if (Value.is_number()) return "a number";
    if (Value.is_string()) return "a string";
    if (Value.is_array()) return "an array";
    return "an object";
}

// What the JSON reader found wrong, without its own "[json.exception...]
// parse error at line L, column C: " prefix, since the message gives the
// position itself. The reader quotes what it last read, which may be bytes
// that are not UTF-8: those become U+FFFD, so the message is always text.
std::string ParseErrorReason(const Json::parse_error& Error) {
    const std::string_view what = Error.what();
    const std::size_t column = what.find(", column ");
    const std::size_t colon = column == std::string_view::npos ? column : what.find(": ", column);
    const std::string reason(colon == std::string_view::npos ? what : what.substr(colon + 2));
    return Json::parse(Json(reason).dump(-1, ' ', false, Json::error_handler_t::replace)).get<std::string>();
}

// Line and column (both from 1) of the byte at 1-based position Byte: the
// last one the reader read, e.g. the closing quote of an unexpected string
// (one past the end when the text ended early).
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view Text, std::size_t Byte) {
    const std::size_t before = std::min(Byte > 0 ? Byte - 1 : 0, Text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < before; ++i)
        if (Text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return {line, before - lineStart + 1};
}

std::string SystemReason(int Errno) { return std::strerror(Errno); }

}  // namespace

std::string ParseScene(std::string_view Text, const std::string& Name, Scene& Out) {
    // Repeated keys would silently keep the last value; the callback sees
    // every key of the top-level object as it is read.
    std::set<std::string> seen;
    std::string repeated;
    const Json::parser_callback_t noteKeys = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::key && depth == 1 && repeated.empty() &&
            !seen.insert(parsed.get<std::string>()).second)
            repeated = parsed.get<std::string>();
        return true;
    };
    Json root;
    try {
        root = Json::parse(Text.begin(), Text.end(), noteKeys);
    } catch (const Json::parse_error& error) {
        const auto [line, column] = LineAndColumn(Text, error.byte);
        return Fill(msg::kSceneBadJson,
                    {Name, std::to_string(line), std::to_string(column), ParseErrorReason(error)});
    }
    if (!root.is_object()) return Fill(msg::kSceneNotObject, {Name});
    if (!repeated.empty()) return Fill(msg::kSceneRepeatedKey, {Name, repeated});

    const auto format = root.find("format");
    if (format == root.end()) return Fill(msg::kSceneNoFormat, {Name});
    if (!format->is_string() || format->get<std::string>() != kSceneFormat)
        return Fill(msg::kSceneWrongFormat, {Name, format->dump(-1, ' ', false, Json::error_handler_t::replace)});
    const auto version = root.find("version");
    if (version == root.end()) return Fill(msg::kSceneNoVersion, {Name});
    if (!version->is_number_integer() || version->get<std::int64_t>() != kSceneVersion)
        return Fill(msg::kSceneWrongVersion, {Name, version->dump(-1, ' ', false, Json::error_handler_t::replace)});

    Scene scene;  // the panel's defaults, for every key left out
    for (const auto& [key, value] : root.items()) {
        if (key == "format" || key == "version") continue;
        std::string* text = nullptr;
        if (key == "title") {
            text = &scene.Title;
        } else if (key == "notes") {
            text = &scene.Notes;
        } else if (key == kDispersionKey) {
            if (!value.is_boolean()) return Fill(msg::kSceneNotBoolean, {Name, key, TypeWithArticle(value)});
            scene.Texts.CheckDisp = value.get<bool>();
            continue;
        } else if (const PanelField* field = FieldOfOption(key); field != nullptr && field->Text != &PanelTexts::EditY2) {
            text = &(scene.Texts.*field->Text);
        } else {
            return Fill(msg::kSceneUnknownKey, {Name, key});
        }
        if (!value.is_string()) return Fill(msg::kSceneNotString, {Name, key, TypeWithArticle(value)});
        *text = value.get<std::string>();
    }
    Out = std::move(scene);
    return "";
}

std::string ReadScene(const std::string& Path, Scene& Out) {
    const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fill(msg::kCannotRead, {Path, SystemReason(errno)});
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uint64_t>(info.st_size) > kSceneSizeLimit) {
        ::close(fd);
        return Fill(msg::kSceneTooLarge, {Path});
    }
    // One byte past the limit tells a file that grew, or a pipe, from one
    // that fits.
    std::string text(kSceneSizeLimit + 1, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        const ssize_t n = ::read(fd, text.data() + size, text.size() - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return Fill(msg::kCannotRead, {Path, SystemReason(error)});
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (size > kSceneSizeLimit) return Fill(msg::kSceneTooLarge, {Path});
    text.resize(size);
    return ParseScene(text, Path, Out);
}

bool SceneText(const Scene& In, std::string& Text, std::string& BadKey) {
    // An ordered object, so the file reads top-down like the panel.
    nlohmann::ordered_json scene;
    scene["format"] = kSceneFormat;
    scene["version"] = kSceneVersion;
    if (!In.Title.empty()) scene["title"] = In.Title;
    if (!In.Notes.empty()) scene["notes"] = In.Notes;
    for (const PanelField& field : kPanelFields)
        if (field.Text != &PanelTexts::EditY2) scene[std::string(field.Option)] = In.Texts.*field.Text;
    scene[std::string(kDispersionKey)] = In.Texts.CheckDisp;
    // JSON holds Unicode text only; a text of other bytes is refused rather
    // than altered, naming its key.
    for (const auto& [key, value] : scene.items()) {
        try {
            (void)value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::strict);
        } catch (const nlohmann::ordered_json::type_error&) {
            BadKey = key;
            return false;
        }
    }
    Text = scene.dump(2) + "\n";
    return true;
}

std::string WriteScene(const std::string& Path, const Scene& In) {
    std::string text;
    std::string badKey;
    if (!SceneText(In, text, badKey)) return Fill(msg::kSceneNotUtf8, {Path, badKey});
    return WriteFileWhole(Path, [&](std::FILE* file) {
        return std::fwrite(text.data(), 1, text.size(), file) == text.size();
    });
}

std::string WriteFileWhole(const std::string& Path, const std::function<bool(std::FILE*)>& Write) {
    // The temporary lives beside the target, so the rename never crosses a
    // file system. It is made by open with O_EXCL under a name no other
    // writer picks, mode 0666 less the umask, like a plainly created file.
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = Path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : Path.substr(0, slash + 1);
    // A shortened name, so that a target name near the system's limit
    // still leaves room for the temporary's.
    const std::string base = (slash == std::string::npos ? Path : Path.substr(slash + 1)).substr(0, 100);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder + "." + base + ".tmp-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter.fetch_add(1));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Fill(msg::kCannotWrite, {Path, SystemReason(errno)});
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return Fill(msg::kCannotWrite, {Path, SystemReason(error)});
    }
    errno = 0;
    bool written = Write(file);
    int error = errno;
    // Each step only while every one before it succeeded; the reason given
    // is the first failure's.
    const auto step = [&](bool succeeded) {
        if (!succeeded) {
            error = errno;
            written = false;
        }
    };
    if (written) step(std::fflush(file) == 0);
    if (written) step(::fsync(fd) == 0);  // on disk before it takes the target's name
    const bool closed = std::fclose(file) == 0;
    if (written) step(closed);
    if (written) step(::rename(temporary.c_str(), Path.c_str()) == 0);
    if (written) return "";
    ::unlink(temporary.c_str());
    return error != 0 ? Fill(msg::kCannotWrite, {Path, SystemReason(error)})
                      : Fill(msg::kCannotWriteNoReason, {Path});
}

}  // namespace velmora
