// Reading scene files: what the values of the walked JSON (scene_json.h)
// mean, checked key by key, each problem named with the file and the key.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ControlPanel/run/message_text.h"
#include "ControlPanel/run/scene_file.h"
#include "ControlPanel/run/scene_json.h"
#include "ControlPanel/run/shown_text.h"
#include "Graph3d_2005/messages.h"

namespace velmora {

namespace {

using scene_json::kParamsKey;
using scene_json::SceneEvents;
using scene_json::ShownValue;
using scene_json::TopValue;
using scene_json::TypeWithArticle;

constexpr std::string_view kNoiseKey = "noise";

// Fills Scene's parameters from what "params" holds; "" or the first problem.
std::string TakeParams(const std::vector<TopValue>& Params, const std::string& Name, Scene& Scene) {
    // SceneEvents records a parameter's own entry, with an empty field, before the entries of the
    // keys inside it. A value that isn't an object is therefore reported here before any of its
    // contents could be used.
    for (const TopValue& value : Params) {
        const int k = ParamIndex(value.key);
        if (k < 0) return FillMessage(msg::kSceneUnknownParam, {Name, QuotedText(value.key)});
        const std::string path = std::string(kParamsKey) + "." + value.key;
        if (value.field.empty()) {
            if (value.kind != TopValue::Kind::Object)
                return FillMessage(msg::kSceneNotObjectKey, {Name, path, TypeWithArticle(value.kind)});
            // The object itself sets nothing; its keys follow as entries of their own. An empty
            // object leaves that parameter's defaults.
            continue;
        }
        ParamText& param = Scene.Texts.Params.Param[k];
        // Points at the text to fill, so the four keys share the checks below. Null means the key
        // is none of them.
        std::string* text = value.field == "value" ? &param.Value
                            : value.field == "from" ? &param.From
                            : value.field == "to"   ? &param.To
                            : value.field == "step" ? &param.Step
                                                    : nullptr;
        if (text == nullptr)
            return FillMessage(msg::kSceneUnknownParamKey, {Name, value.key, QuotedText(value.field)});
        if (value.kind != TopValue::Kind::String)
            return FillMessage(msg::kSceneNotString, {Name, path + "." + value.field, TypeWithArticle(value.kind)});
        *text = value.text;
    }
    return "";
}

// Fills Scene from the top-level values of a scene of Version; "" or the
// first problem.
std::string TakeValues(const SceneEvents& Events, int Version, const std::string& Name, Scene& Scene) {
    // Scene is filled as the loop goes and stays partly filled after an error, so the caller must
    // pass one it can throw away.
    for (const TopValue& value : Events.values) {
        const std::string& key = value.key;
        // ParseScene has already checked these two.
        if (key == "format" || key == "version") continue;
        std::string* text = nullptr;
        // For a lower Version this branch and the noise one are passed over, and their keys go
        // through the lookups below like any other key.
        if (Version >= kSceneVersionParams && key == kParamsKey) {
            if (value.kind != TopValue::Kind::Object)
                return FillMessage(msg::kSceneNotObjectKey, {Name, key, TypeWithArticle(value.kind)});
            // The entry in values holds only the kind of a container, so the contents come from
            // Events.params, which the walk collected separately.
            if (std::string error = TakeParams(Events.params, Name, Scene); !error.empty()) return error;
            continue;
        }
        if (Version >= kSceneVersionParams && key == kNoiseKey) {
            std::uint64_t state = 0;
            // The kind is checked first because a number's text is its digits: an unquoted
            // 1234567890123456 would otherwise look like 16 hexadecimal digits.
            if (value.kind != TopValue::Kind::String || !NoiseFromText(value.text, state))
                return FillMessage(msg::kSceneBadNoise, {Name, ShownValue(value)});
            Scene.Noise = state;
            continue;
        }
        if (key == "title") {
            text = &Scene.Title;
        } else if (key == "notes") {
            text = &Scene.Notes;
        } else if (key == kDispersionKey) {
            if (value.kind != TopValue::Kind::Boolean)
                return FillMessage(msg::kSceneNotBoolean, {Name, key, TypeWithArticle(value.kind)});
            // SceneEvents stores a boolean as exactly "true" or "false".
            Scene.Texts.CheckDisp = value.text == "true";
            continue;
        } else if (const PanelField* field = FieldOfOption(key); field != nullptr && field->Text != &PanelTexts::EditY2) {
            text = &(Scene.Texts.*field->Text);
        } else {
            return FillMessage(msg::kSceneUnknownKey, {Name, QuotedText(key)});
        }
        // Reached by the title, the notes and the panel's fields, which are all kept as text. A
        // field must be written "50"; a bare 50 is refused as a number.
        if (value.kind != TopValue::Kind::String)
            return FillMessage(msg::kSceneNotString, {Name, key, TypeWithArticle(value.kind)});
        *text = value.text;
    }
    return "";
}

// The result points into Values, so it holds only while that vector lives unchanged. Null when the
// key is absent.
const TopValue* Find(const std::vector<TopValue>& Values, std::string_view Key) {
    const auto found = std::find_if(Values.begin(), Values.end(), [&](const TopValue& v) { return v.key == Key; });
    return found == Values.end() ? nullptr : &*found;
}

}  // namespace

// Checks run from the general to the particular: valid JSON, an object at the top, no repeated
// key, the format, the version, then each value. A file of another format is thus told so, rather
// than blamed for its first unknown key. Out is assigned only after everything has passed, so an
// error leaves it as it was.
std::string ParseScene(std::string_view Text, const std::string& RawName, Scene& Out) {
    const std::string Name = ShownPath(RawName);
    SceneEvents events;
    if (std::string error = scene_json::Walk(Text, Name, events); !error.empty()) return error;
    if (!events.topIsObject) return FillMessage(msg::kSceneNotObject, {Name});
    // Must come before the lookups: Find takes the first entry of a key, while TakeValues would
    // let the last one win.
    if (!events.repeated.empty()) return FillMessage(msg::kSceneRepeatedKey, {Name, QuotedText(events.repeated)});

    const TopValue* format = Find(events.values, "format");
    if (format == nullptr) return FillMessage(msg::kSceneNoFormat, {Name});
    if (format->kind != TopValue::Kind::String || format->text != kSceneFormat)
        return FillMessage(msg::kSceneWrongFormat, {Name, ShownValue(*format)});
    const TopValue* version = Find(events.values, "version");
    if (version == nullptr) return FillMessage(msg::kSceneNoVersion, {Name});
    // The kind matters as well as the text: a quoted version is a String and one with a decimal
    // point is a Number, and both are refused.
    const bool known = version->kind == TopValue::Kind::Integer &&
                       (version->text == std::to_string(kSceneVersion) ||
                        version->text == std::to_string(kSceneVersionParams));
    if (!known) return FillMessage(msg::kSceneWrongVersion, {Name, ShownValue(*version)});

    Scene scene;  // the panel's defaults, for every key left out
    // The check above leaves just two possible texts, so anything but kSceneVersion is
    // kSceneVersionParams.
    const int versionRead = version->text == std::to_string(kSceneVersion) ? kSceneVersion : kSceneVersionParams;
    if (std::string error = TakeValues(events, versionRead, Name, scene); !error.empty()) return error;
    Out = std::move(scene);
    return "";
}

}  // namespace velmora
