#pragma once
// The JSON of a scene file, walked event by event (no document tree, no
// recursion): the top-level object's values and what "params" holds, as
// much of each as the checks need, with the reader stopping at the first
// nesting past kSceneDepthLimit or its first error. What the values mean
// is the scene reader's (scene_reader.cpp).

#include <cstddef>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ControlPanel/run/scene_file.h"

namespace velmora::scene_json {

inline constexpr std::string_view kParamsKey = "params";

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

// "a string", "an array", "null", ... for the type found where another was due.
std::string TypeWithArticle(TopValue::Kind Kind);

// The value as a message shows it: a quoted string, a number as written,
// true, false or null, or only the kind of a container.
std::string ShownValue(const TopValue& Value);

// Keeps the top-level object's values and stops at the first nesting past
// kSceneDepthLimit or the first error of the JSON reader.
class SceneEvents final : public nlohmann::json_sax<nlohmann::json> {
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
        numberOutOfRange = dynamic_cast<const nlohmann::json::out_of_range*>(&Error) != nullptr;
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

// Walks Text into Events. Returns the message for a parse that stopped early
// (too deep, a number past a double's range, anything else the reader
// found wrong, each with its line and column), with Name (as messages show
// it) first; "" when the text was read to its end.
std::string Walk(std::string_view Text, const std::string& Name, SceneEvents& Events);

}  // namespace velmora::scene_json
