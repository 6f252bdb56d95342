#include "ControlPanel/run/scene_json.h"

#include <algorithm>
#include <utility>

#include "ControlPanel/run/message_text.h"
#include "ControlPanel/run/shown_text.h"
#include "Graph3d_2005/messages.h"

namespace velmora::scene_json {

using Json = nlohmann::json;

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

std::string ShownValue(const TopValue& Value) {
    switch (Value.kind) {
        case TopValue::Kind::String: return QuotedText(Value.text);
        case TopValue::Kind::Array:
        case TopValue::Kind::Object: return TypeWithArticle(Value.kind);
        case TopValue::Kind::Null: return "null";
        default: return ShownText(Value.text);
    }
}

namespace {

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

}  // namespace

std::string Walk(std::string_view Text, const std::string& Name, SceneEvents& Events) {
    try {
        Json::sax_parse(Text.begin(), Text.end(), &Events);
    } catch (const Json::exception& error) {
        // The reader reports its errors as events; anything it throws
        // instead still ends here rather than ending the program.
        return FillMessage(msg::kSceneBadJson, {Name, "1", "1", ShownText(error.what())});
    }
    return StoppedParse(Events, Text, Name);
}

}  // namespace velmora::scene_json
