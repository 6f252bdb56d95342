/*
 * Moves scenes between memory and files. Reading runs from OpenScene through FindSceneText, which
 * picks the scene's text out of its container, to ParseScene; each step returns an error text, and
 * an empty one lets the next step run. Writing builds and checks the whole text in SceneText
 * before WriteFileWhole is called, and ScenePreloadData wraps the same text for a web page.
 * Offered file names are made from a title by TitleStem and PlainFileName.
 */
#include "ControlPanel/run/scene_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <nlohmann/json.hpp>

#include "ControlPanel/run/embedded_scene.h"
#include "ControlPanel/run/file_writer.h"
#include "ControlPanel/run/message_text.h"
#include "ControlPanel/run/shown_text.h"
#include "Graph3d_2005/messages.h"

namespace velmora {

namespace {

std::string SystemReason(int Errno) { return std::strerror(Errno); }

// A descriptor as FindSceneText reads it: skipping by seeking where it can.
class DescriptorInput final : public SceneInput {
public:
    explicit DescriptorInput(int Descriptor) : descriptor_(Descriptor) {}
    long Read(char* Out, std::size_t Size, std::string& Reason) override {
        for (;;) {
            // Gives 0 at the end of the input and -1 with Reason on failure; a read that a signal
            // cut off before any byte came is tried again.
            const ssize_t n = ::read(descriptor_, Out, Size);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) Reason = SystemReason(errno);
            return static_cast<long>(n);
        }
    }
    bool Skip(std::uint64_t Size) override {
        // The bound keeps the cast from turning a huge size into a negative offset, which would
        // seek backwards. A pipe makes lseek fail, while a regular file lets it go past the end,
        // so a file cut short shows only at the next read.
        return Size <= static_cast<std::uint64_t>(INT64_MAX) &&
               ::lseek(descriptor_, static_cast<off_t>(Size), SEEK_CUR) != static_cast<off_t>(-1);
    }

private:
    int descriptor_;
};

// Opens Path for ReadScene: "" and Descriptor set, or the error.
std::string OpenScene(const std::string& Path, SceneSource Source, int& Descriptor) {
    const bool regularOnly = Source == SceneSource::RegularFile;
    // A look at the type first, so that not even a device is opened; the
    // check on the open descriptor below is the one that counts.
    struct stat info {};
    if (regularOnly && ::stat(Path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return FillMessage(msg::kNotRegularFile, {ShownPath(Path)});
    // O_NONBLOCK makes opening a FIFO without a writer return at once, O_NOCTTY keeps a terminal
    // from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs
    // executed later.
    Descriptor = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK : 0));
    if (Descriptor < 0) return FillMessage(msg::kCannotRead, {ShownPath(Path), SystemReason(errno)});
    // From here on an error leaves Descriptor open, and ReadScene closes it.
    if (::fstat(Descriptor, &info) != 0) return FillMessage(msg::kCannotRead, {ShownPath(Path), SystemReason(errno)});
    // A regular file of any size: a picture that carries its scene is
    // read only as far as the scene (FindSceneText).
    if (S_ISREG(info.st_mode)) return "";
    if (regularOnly) return FillMessage(msg::kNotRegularFile, {ShownPath(Path)});
    return "";
}

}  // namespace

std::string ReadSceneFrom(int Descriptor, const std::string& Name, Scene& Out) {
    DescriptorInput input(Descriptor);
    std::string text;
    SceneContainer container = SceneContainer::Plain;
    if (std::string error = FindSceneText(input, Name, text, container); !error.empty()) return error;
    return ParseScene(text, Name, Out);
}

std::string ReadScene(const std::string& Path, Scene& Out, SceneSource Source) {
    // Stays -1 when nothing was opened, so that the close below is passed over.
    int descriptor = -1;
    std::string error = OpenScene(Path, Source, descriptor);
    if (error.empty()) error = ReadSceneFrom(descriptor, Path, Out);
    if (descriptor >= 0) ::close(descriptor);
    return error;
}

std::string NoiseText(std::uint64_t State) {
    // 16 digits and the closing zero. The format pads with zeros, so state 31 gives
    // 000000000000001f, the full length NoiseFromText asks for.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(State));
    return text;
}

bool NoiseFromText(std::string_view Text, std::uint64_t& State) {
    if (Text.size() != 16) return false;
    std::uint64_t value = 0;
    for (const char c : Text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return false;
        // Each digit adds four bits, so 16 of them fill the 64 exactly and none is shifted out: 1
        // then f gives 1 * 16 + 15 = 31.
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    State = value;
    return true;
}

bool SceneText(const Scene& In, std::string& Text, std::string& BadKey) {
    const bool needsParams = !In.Texts.Params.IsDefault();
    // An ordered object, so the file reads top-down like the panel.
    nlohmann::ordered_json scene;
    scene["format"] = kSceneFormat;
    // Noise is tested for being there, not for its value, so a state of 0 also asks for version 2.
    scene["version"] = needsParams || In.Noise ? kSceneVersionParams : kSceneVersion;
    if (!In.Title.empty()) scene["title"] = In.Title;
    if (!In.Notes.empty()) scene["notes"] = In.Notes;
    for (const PanelField& field : kPanelFields)
        if (field.Text != &PanelTexts::EditY2) scene[std::string(field.Option)] = In.Texts.*field.Text;
    scene[std::string(kDispersionKey)] = In.Texts.CheckDisp;
    // JSON holds Unicode text only; a text of other bytes is refused rather
    // than altered, naming its key.
    const auto unicode = [](const nlohmann::ordered_json& Value) {
        // The dump is run only for its strict check, which throws type_error on bytes that are not
        // UTF-8; its text is dropped.
        try {
            (void)Value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::strict);
        } catch (const nlohmann::ordered_json::type_error&) {
            return false;
        }
        return true;
    };
    for (const auto& [key, value] : scene.items()) {
        if (!unicode(value)) {
            BadKey = key;
            return false;
        }
    }
    if (needsParams) {
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        for (std::size_t k = 0; k < kParamCount; ++k) {
            const ParamText& param = In.Texts.Params.Param[k];
            if (param.IsDefault()) continue;
            const std::string name(1, kParamNames[k]);
            nlohmann::ordered_json texts;
            for (const auto& [key, text] : {std::pair<const char*, const std::string*>{"value", &param.Value},
                                            {"from", &param.From}, {"to", &param.To}, {"step", &param.Step}}) {
                if (!unicode(*text)) {
                    BadKey = "params." + name + "." + key;
                    return false;
                }
                texts[key] = *text;
            }
            params[name] = std::move(texts);
        }
        scene["params"] = std::move(params);
    }
    if (In.Noise) scene["noise"] = NoiseText(*In.Noise);
    // Each text has passed the check by now, so this dump, strict by default, does not throw on
    // one.
    Text = scene.dump(2) + "\n";
    return true;
}

bool ScenePreloadData(const Scene& In, std::string_view Name, std::string& Data, std::string& BadKey) {
    std::string sceneText;
    if (!SceneText(In, sceneText, BadKey)) return false;
    // The scene goes in as a string, not as a nested object, so the page gets back the very text
    // SceneText made.
    const nlohmann::ordered_json data{{"name", std::string(Name)}, {"scene", sceneText}};
    const std::string json = data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Outside strings JSON has no "<", so the escape is always inside one.
    Data.clear();
    for (const char c : json) {
        if (c == '<') {
            Data += "\\u003c";
        } else {
            Data += c;
        }
    }
    return true;
}

namespace {
constexpr std::size_t kFileStemChars = 100;
}  // namespace

std::string SceneFileName(std::string_view Stem) {
    const std::string name = PlainFileName(Stem, kFileStemChars);
    return (name.empty() ? std::string("scene") : name) + ".velmora.json";
}

namespace {

// White space only sets a flag, and the next other character pays for it with one dash. So " My
// Torus " becomes "my-torus": the leading space finds the stem empty, the two inside set the same
// flag twice, and the trailing one is not spent. Bytes outside A to Z, UTF-8 ones included, pass
// unchanged.
std::string TitleStem(std::string_view Title) {
    std::string stem;
    bool space = false;
    for (const char c : Title) {
        if (c == ' ' || (c >= '\t' && c <= '\r')) {
            space = !stem.empty();
            continue;
        }
        if (space) stem += '-';
        space = false;
        stem += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return stem;
}

}  // namespace

std::string SceneFileNameOfTitle(std::string_view Title) { return SceneFileName(TitleStem(Title)); }

std::string PictureFileNameOfTitle(std::string_view Title, std::string_view Extension) {
    const std::string name = PlainFileName(TitleStem(Title), kFileStemChars);
    return (name.empty() ? std::string("velmora") : name) + std::string(Extension);
}

std::string WriteScene(const std::string& Path, const Scene& In) {
    std::string text;
    std::string badKey;
    if (!SceneText(In, text, badKey)) return FillMessage(msg::kSceneNotUtf8, {ShownPath(Path), badKey});
    return WriteFileWhole(Path, [&](std::FILE* file) {
        return std::fwrite(text.data(), 1, text.size(), file) == text.size();
    });
}

}  // namespace velmora
