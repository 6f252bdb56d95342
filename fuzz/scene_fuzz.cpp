// The scene reader on any bytes. It never ends the program; it either fails,
// leaving its output scene as it was, with one short line of UTF-8 that
// names the file, or what it read writes out and reads back as the same
// texts, title, notes, dispersion, parameters and noise.
//
// Deep nesting needs long inputs: run with -max_len=204800.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "ControlPanel/run/scene_file.h"
#include "fuzz_checks.h"

namespace velmora::fuzz {
namespace {

// Unlike the defaults and unlike anything a scene of few bytes reads as.
Scene Sentinel() {
    Scene scene;
    for (const PanelField& field : kPanelFields) scene.Texts.*field.Text = "\x01kept";
    scene.Texts.CheckDisp = true;
    scene.Title = "\x01title";
    scene.Notes = "\x01notes";
    for (ParamText& param : scene.Texts.Params.Param) param = {"\x01v", "\x01f", "\x01t", "\x01s"};
    scene.Noise = 0x0123456789ABCDEFull;
    return scene;
}

bool Same(const Scene& A, const Scene& B) {
    return A.Texts == B.Texts && A.Title == B.Title && A.Notes == B.Notes && A.Noise == B.Noise;
}

bool IsOneLineOfText(const std::string& Text) {
    for (const char c : Text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    try {
        (void)nlohmann::json(Text).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    return true;
}

// The longest a message can be: the fixed words, and each quoted value at
// 60 characters of at most 6 bytes each (a control character escaped).
constexpr std::size_t kLongestMessage = 1024;

void Check(std::string_view Input) {
    Scene scene = Sentinel();
    const std::string error = ParseScene(Input, "in.json", scene);
    if (!error.empty()) {
        VELMORA_REQUIRE(Same(scene, Sentinel()), error);
        VELMORA_REQUIRE(error.starts_with("in.json: "), error);
        VELMORA_REQUIRE(error.size() <= kLongestMessage, error.substr(0, 200));
        VELMORA_REQUIRE(IsOneLineOfText(error), error.substr(0, 200));
        return;
    }
    std::string text, badKey;
    VELMORA_REQUIRE(SceneText(scene, text, badKey), "a text read cannot be written: " + badKey);
    Scene back = Sentinel();
    const std::string again = ParseScene(text, "out.json", back);
    VELMORA_REQUIRE(again.empty(), again);
    VELMORA_REQUIRE(Same(back, scene), text.substr(0, 200));
    VELMORA_REQUIRE(back.Texts.EditY2 == PanelTexts().EditY2, back.Texts.EditY2);
}

}  // namespace
}  // namespace velmora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::fuzz::Check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
