// Reading scene files: the JSON is walked event by event (no document tree,
// no recursion), so the reader decides what it keeps, how deep it goes, and
// what a message quotes.

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ControlPanel/run/message_text.h"
#include "ControlPanel/run/scene_file.h"
#include "ControlPanel/run/shown_text.h"
#include "Graph3d_2005/messages.h"

namespace velmora {

namespace {

using Json = nlohmann::json;

// A value directly under a key of the top-level object, as much of it as
// the checks need; or one inside "params", under a parameter's name (key)
// or in a parameter (key and field).
struct TopValue {
    enum class Kind { Null, Boolean, Integer, Number, String, Array, Object };
    std::string key;
    Kind kind = Kind::Null;
    std::string text;  // a string's bytes, a number as written, "true" or "false"
    std::string field;  // inside "params": the key in a parameter, "" for the parameter itself
};

constexpr std::string_view kParamsKey = "params";
constexpr std::string_view kNoiseKey = "noise";

// "a string", "an array", "null", ... for the type found where another was due.
std::string TypeWithArticle(TopValue::Kind Kind) {
    switch (Kind) {
        case TopValue::Kind::Null: return "null";
        case TopValue::Kind::Boolean: return "a boolean";
        case TopValue::Kind::Integer:
        case TopValue::Kind::Number: return "a number";
        case TopValue::Kind::String: return "a string";
        case TopValue::Kind::Array: return "an array";
        case TopValue::Kind::Object: break;
    }
    return "an object";
}

// The value as a message shows it: a quoted string, a number as written,
// true, false or null, or only the kind of a container.
std::string ShownValue(const TopValue& Value) {
    switch (Value.kind) {
        case TopValue::Kind::String: return QuotedText(Value.text);
        case TopValue::Kind::Array:
        case TopValue::Kind::Object: return TypeWithArticle(Value.kind);
        case TopValue::Kind::Null: return "null";
        default: return ShownText(Value.text);
    }
}

// Keeps the top-level object's values and stops at the first nesting past
// kSceneDepthLimit or the first error of the JSON reader.
class SceneEvents final : public nlohmann::json_sax<Json> {
public:
    bool null() override { return Scalar(TopValue::Kind::Null, ""); }
    bool boolean(bool Value) override { return Scalar(TopValue::Kind::Boolean, Value ? "true" : "false"); }
    bool number_integer(number_integer_t Value) override {
        return Scalar(TopValue::Kind::Integer, std::to_string(Value));
    }
    bool number_unsigned(number_unsigned_t Value) override {
        return Scalar(TopValue::Kind::Integer, std::to_string(Value));
    }
    bool number_float(number_float_t, const string_t& Written) override {
        return Scalar(TopValue::Kind::Number, Written);
    }
    bool string(string_t& Value) override { return Scalar(TopValue::Kind::String, Value); }
    bool binary(binary_t&) override { return Scalar(TopValue::Kind::Null, ""); }  // not in JSON text
    bool start_object(std::size_t) override { return Open(TopValue::Kind::Object); }
    bool start_array(std::size_t) override { return Open(TopValue::Kind::Array); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& Key) override {
        if (depth_ == 1 && topIsObject) {
            key_ = Key;
            if (repeated.empty() && !seen_.insert(Key).second) repeated = Key;
        } else if (depth_ == 2 && InParams()) {
            param_ = Key;
            if (repeated.empty() && !seenParams_.insert(Key).second) repeated = std::string(kParamsKey) + "." + Key;
        } else if (depth_ == 3 && InParams()) {
            field_ = Key;
            if (repeated.empty() && !seenFields_.insert(Key).second)
                repeated = std::string(kParamsKey) + "." + param_ + "." + Key;
        }
        return true;
    }
    bool parse_error(std::size_t Position, const std::string& LastToken,
                     const nlohmann::detail::exception& Error) override {
        errorPosition = Position;
        lastToken = LastToken;
        errorText = Error.what();
        numberOutOfRange = dynamic_cast<const Json::out_of_range*>(&Error) != nullptr;
        return false;
    }

    // The top-level key whose value is being read, or "" outside one.
    std::string CurrentKey() const { return depth_ >= 1 && topIsObject ? key_ : std::string(); }

    bool topIsObject = false;
    std::vector<TopValue> values;  // in the file's order
    std::vector<TopValue> params;  // what "params" holds, in the file's order
    std::string repeated;          // the first key seen twice
    bool tooDeep = false;
    std::size_t errorPosition = 0;  // 1-based byte of the JSON reader's error
    std::string errorText;          // its own words; empty without one
    std::string lastToken;          // what it read last, e.g. the number
    bool numberOutOfRange = false;  // that error is a number past a double's range

private:
    // Inside the value of the top-level "params" (an object or not).
    bool InParams() const { return topIsObject && key_ == kParamsKey && paramsIsObject_; }
    void Keep(TopValue::Kind Kind, const std::string& Text) {
        if (depth_ == 1 && topIsObject) values.push_back({key_, Kind, Text, ""});
        if (depth_ == 2 && InParams()) params.push_back({param_, Kind, Text, ""});
        if (depth_ == 3 && InParams() && paramIsObject_) params.push_back({param_, Kind, Text, field_});
    }
    bool Scalar(TopValue::Kind Kind, const std::string& Text) {
        Keep(Kind, Text);
        return true;
    }
    bool Open(TopValue::Kind Kind) {
        if (depth_ == 0) topIsObject = Kind == TopValue::Kind::Object;
        Keep(Kind, "");
        const bool object = Kind == TopValue::Kind::Object;
        if (depth_ == 1 && topIsObject && key_ == kParamsKey) {
            paramsIsObject_ = object;
            seenParams_.clear();
        }
        if (depth_ == 2 && InParams()) {
            paramIsObject_ = object;
            seenFields_.clear();
        }
        if (depth_ == kSceneDepthLimit) {
            tooDeep = true;
            return false;
        }
        ++depth_;
        return true;
    }
    bool Close() {
        --depth_;
        return true;
    }

    int depth_ = 0;
    std::string key_, param_, field_;
    bool paramsIsObject_ = false, paramIsObject_ = false;
    std::set<std::string> seen_, seenParams_, seenFields_;
};

// Line and column (both from 1) of the byte at 1-based position Byte: the
// last one the reader read, e.g. the closing quote of an unexpected string
// (one past the end when the text ended early).
std::pair<std::string, std::string> LineAndColumn(std::string_view Text, std::size_t Byte) {
    const std::size_t before = std::min(Byte > 0 ? Byte - 1 : 0, Text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < before; ++i)
        if (Text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return {std::to_string(line), std::to_string(before - lineStart + 1)};
}

// The 1-based byte of the bracket that opens level kSceneDepthLimit + 1. The
// text up to it is valid JSON (the reader got there), so counting brackets
// outside strings finds it.
std::size_t TooDeepPosition(std::string_view Text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kSceneDepthLimit) return i + 1;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return Text.size() + 1;
}

// What the JSON reader found wrong, without its own "[json.exception...]
// parse error at line L, column C: " prefix, since the message gives the
// position itself. What it last read (Token, which its words quote as
// "; last read: 'Token'") is quoted as any value is: cut short, and as text
// even where the bytes were not UTF-8. Its own words are ASCII.
std::string ReaderReason(std::string_view What, std::string_view Token) {
    const std::size_t column = What.find(", column ");
    const std::size_t colon = column == std::string_view::npos ? column : What.find(": ", column);
    const std::string_view reason = colon == std::string_view::npos ? What : What.substr(colon + 2);
    // The words before the token are the reader's own, so the first match
    // is the real one; the token's length tells where its words go on.
    constexpr std::string_view kLastRead = "; last read: '";
    const std::size_t start = reason.find(kLastRead);
    if (start == std::string_view::npos) return std::string(reason);
    const std::size_t from = start + kLastRead.size();
    if (reason.substr(from, Token.size()) != Token)
        return std::string(reason.substr(0, from)) + ShownText(reason.substr(from));
    const std::size_t end = from + Token.size();
    return std::string(reason.substr(0, from)) + ShownText(Token) +
           std::string(reason.substr(end));
}

// The message for a parse that stopped early, or "" when it went through.
std::string StoppedParse(const SceneEvents& Events, std::string_view Text, const std::string& Name) {
    const std::string key = Events.CurrentKey();
    if (Events.tooDeep) {
        const auto [line, column] = LineAndColumn(Text, TooDeepPosition(Text));
        const std::string limit = std::to_string(kSceneDepthLimit);
        return key.empty() ? FillMessage(msg::kSceneTooDeep, {Name, limit, line, column})
                           : FillMessage(msg::kSceneTooDeepIn, {Name, QuotedText(key), limit, line, column});
    }
    if (Events.errorText.empty()) return "";
    const auto [line, column] = LineAndColumn(Text, Events.errorPosition);
    if (Events.numberOutOfRange) {
        const std::string number = ShownText(Events.lastToken);
        return key.empty() ? FillMessage(msg::kSceneNumberOutOfRange, {Name, number, line, column})
                           : FillMessage(msg::kSceneNumberOutOfRangeIn, {Name, QuotedText(key), number, line, column});
    }
    return FillMessage(msg::kSceneBadJson, {Name, line, column, ReaderReason(Events.errorText, Events.lastToken)});
}

// Fills Scene's parameters from what "params" holds; "" or the first problem.
std::string TakeParams(const std::vector<TopValue>& Params, const std::string& Name, Scene& Scene) {
    for (const TopValue& value : Params) {
        const int k = ParamIndex(value.key);
        if (k < 0) return FillMessage(msg::kSceneUnknownParam, {Name, QuotedText(value.key)});
        const std::string path = std::string(kParamsKey) + "." + value.key;
        if (value.field.empty()) {
            if (value.kind != TopValue::Kind::Object)
                return FillMessage(msg::kSceneNotObjectKey, {Name, path, TypeWithArticle(value.kind)});
            continue;
        }
        ParamText& param = Scene.Texts.Params.Param[k];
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
    for (const TopValue& value : Events.values) {
        const std::string& key = value.key;
        if (key == "format" || key == "version") continue;
        std::string* text = nullptr;
        if (Version >= kSceneVersionParams && key == kParamsKey) {
            if (value.kind != TopValue::Kind::Object)
                return FillMessage(msg::kSceneNotObjectKey, {Name, key, TypeWithArticle(value.kind)});
            if (std::string error = TakeParams(Events.params, Name, Scene); !error.empty()) return error;
            continue;
        }
        if (Version >= kSceneVersionParams && key == kNoiseKey) {
            std::uint64_t state = 0;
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
            Scene.Texts.CheckDisp = value.text == "true";
            continue;
        } else if (const PanelField* field = FieldOfOption(key); field != nullptr && field->Text != &PanelTexts::EditY2) {
            text = &(Scene.Texts.*field->Text);
        } else {
            return FillMessage(msg::kSceneUnknownKey, {Name, QuotedText(key)});
        }
        if (value.kind != TopValue::Kind::String)
            return FillMessage(msg::kSceneNotString, {Name, key, TypeWithArticle(value.kind)});
        *text = value.text;
    }
    return "";
}

const TopValue* Find(const std::vector<TopValue>& Values, std::string_view Key) {
    const auto found = std::find_if(Values.begin(), Values.end(), [&](const TopValue& v) { return v.key == Key; });
    return found == Values.end() ? nullptr : &*found;
}

}  // namespace

std::string ParseScene(std::string_view Text, const std::string& RawName, Scene& Out) {
    const std::string Name = ShownPath(RawName);
    SceneEvents events;
    try {
        Json::sax_parse(Text.begin(), Text.end(), &events);
    } catch (const Json::exception& error) {
        // The reader reports its errors as events; anything it throws
        // instead still ends here rather than ending the program.
        return FillMessage(msg::kSceneBadJson, {Name, "1", "1", ShownText(error.what())});
    }
    if (std::string error = StoppedParse(events, Text, Name); !error.empty()) return error;
    if (!events.topIsObject) return FillMessage(msg::kSceneNotObject, {Name});
    if (!events.repeated.empty()) return FillMessage(msg::kSceneRepeatedKey, {Name, QuotedText(events.repeated)});

    const TopValue* format = Find(events.values, "format");
    if (format == nullptr) return FillMessage(msg::kSceneNoFormat, {Name});
    if (format->kind != TopValue::Kind::String || format->text != kSceneFormat)
        return FillMessage(msg::kSceneWrongFormat, {Name, ShownValue(*format)});
    const TopValue* version = Find(events.values, "version");
    if (version == nullptr) return FillMessage(msg::kSceneNoVersion, {Name});
    const bool known = version->kind == TopValue::Kind::Integer &&
                       (version->text == std::to_string(kSceneVersion) ||
                        version->text == std::to_string(kSceneVersionParams));
    if (!known) return FillMessage(msg::kSceneWrongVersion, {Name, ShownValue(*version)});

    Scene scene;  // the panel's defaults, for every key left out
    const int versionRead = version->text == std::to_string(kSceneVersion) ? kSceneVersion : kSceneVersionParams;
    if (std::string error = TakeValues(events, versionRead, Name, scene); !error.empty()) return error;
    Out = std::move(scene);
    return "";
}

}  // namespace velmora
