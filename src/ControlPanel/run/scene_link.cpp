/*
 * Turns the panel's texts into the fragment of a link and reads such a fragment back. Writing goes
 * field by field and percent-encodes each value, so the separators "&", "=" and ":" stand bare
 * only where the format puts them. Reading relies on that: it splits the raw text at the
 * separators first and decodes the pieces afterwards. The version must come first, because it
 * decides whether the parameter and noise keys are allowed. What is read gathers in local
 * variables and reaches the caller only once the whole fragment has passed.
 */
#include "ControlPanel/run/scene_link.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ControlPanel/run/scene_file.h"
#include "ControlPanel/run/shown_text.h"
#include "Graph3d_2005/messages.h"

namespace velmora {

namespace {

// ":" is not in this set, so one inside a range's part is written as %3A and can't be taken for a
// separator by DecodeRange.
bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Whole UTF-8 sequences only: no overlong forms, surrogates or values past
// U+10FFFF, as the page's strings can hold.
bool IsUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int more = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            more = 1, code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2, code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3, code = c & 0x07;
        } else {
            return false;
        }
        // The last byte of the sequence is at i + more, so a text cut inside a sequence is refused
        // before the loop reads past its end.
        if (i + more >= s.size()) return false;
        for (int k = 1; k <= more; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            code = (code << 6) | (d & 0x3F);
        }
        // The lead byte alone doesn't rule these out: E0 80 80 gives code 0, an overlong form, and
        // ED A0 80 gives D800, a surrogate.
        if ((more == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (more == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += more + 1;
    }
    return true;
}

// The message with Text quoted in it: a link is anyone's to write, so what
// it holds is shown short, on one line and as plain characters.
std::string WithText(std::string_view Pattern, std::string_view Text) {
    std::string out(Pattern);
    // Only the first "%2" is replaced and the result isn't searched again, so a "%2" inside the
    // quoted text stays as it is.
    const std::size_t at = out.find("%2");
    if (at != std::string::npos) out.replace(at, 2, QuotedText(Text));
    return out;
}

constexpr std::string_view kParamPrefix = "p.";
constexpr std::string_view kRangeSuffix = ".range";
constexpr std::string_view kNoiseKey = "noise";

// The parameter a version-2 key names, "p.T" or "p.T.range": its place in
// kParamNames, and whether it is the range; -1 for any other key.
int ParamOfKey(std::string_view Key, bool& Range) {
    // Range is left untouched on this return, and is set below even when the name proves unknown,
    // so it means something only with a result of 0 or more.
    if (!Key.starts_with(kParamPrefix)) return -1;
    Key.remove_prefix(kParamPrefix.size());
    Range = Key.ends_with(kRangeSuffix);
    if (Range) Key.remove_suffix(kRangeSuffix.size());
    return ParamIndex(Key);
}

// "FROM:TO:STEP", each part percent-decoded on its own; false unless there
// are exactly three parts, each well encoded.
bool DecodeRange(std::string_view Raw, ParamText& Param, bool& BadEncoding) {
    // The colons are sought in the raw text, before decoding. For "0:1:0.1" they are at 1 and 3,
    // which gives "0", "1" and "0.1". Empty parts pass: "::" is three empty texts.
    const std::size_t first = Raw.find(':');
    const std::size_t second = first == std::string_view::npos ? first : Raw.find(':', first + 1);
    if (second == std::string_view::npos || Raw.find(':', second + 1) != std::string_view::npos) return false;
    // Decoded aside, so that Param changes only when all three parts are good; its Value is not
    // touched.
    ParamText decoded;
    if (!PercentDecode(Raw.substr(0, first), decoded.From) ||
        !PercentDecode(Raw.substr(first + 1, second - first - 1), decoded.To) ||
        !PercentDecode(Raw.substr(second + 1), decoded.Step)) {
        BadEncoding = true;
        return false;
    }
    Param.From = std::move(decoded.From);
    Param.To = std::move(decoded.To);
    Param.Step = std::move(decoded.Step);
    return true;
}

}  // namespace

std::string PercentEncode(std::string_view Bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : Bytes) {
        // Taken as unsigned because a negative char would make c >> 4 a negative index into kHex.
        // "+" is 0x2B, so digits 2 and 11 give "%2B".
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Bytes is written only on success. A "+" stays a plus and is not read as a space, which formulas
// depend on.
bool PercentDecode(std::string_view Text, std::string& Bytes) {
    std::string out;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] != '%') {
            out += Text[i];
            continue;
        }
        // Both digits must exist: "%4" has size 2, and 0 + 2 >= 2 refuses it.
        if (i + 2 >= Text.size()) return false;
        const int high = HexDigit(Text[i + 1]);
        const int low = HexDigit(Text[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Checked on the whole result, since one character may be spread over several escapes, as in
    // "%C3%A9".
    if (!IsUtf8(out)) return false;
    Bytes = std::move(out);
    return true;
}

std::string SceneLink(const PanelTexts& Texts, std::optional<std::uint64_t> Noise) {
    // Tests whether Noise is present, not its value, so a noise of 0 also makes a version-2 link.
    const bool second = Noise || !Texts.Params.IsDefault();
    std::string link = "v=" + std::to_string(second ? kLinkVersionParams : kLinkVersion);
    for (const PanelField& field : kPanelFields) {
        // ParseSceneLink refuses this field's key as unknown, so writing it would make a link that
        // can't be read back.
        if (field.Text == &PanelTexts::EditY2) continue;
        const std::string& text = Texts.*field.Text;
        if (text == field.Default) continue;
        link += "&" + std::string(field.Option) + "=" + PercentEncode(text);
    }
    if (Texts.CheckDisp) link += "&" + std::string(kDispersionOption) + "=1";
    const ParamText defaults;
    for (std::size_t k = 0; k < kParamCount; ++k) {
        const ParamText& param = Texts.Params.Param[k];
        const std::string key = std::string(kParamPrefix) + kParamNames[k];
        if (param.Value != defaults.Value) link += "&" + key + "=" + PercentEncode(param.Value);
        // One changed part writes all three, because DecodeRange accepts nothing but three parts.
        if (param.From != defaults.From || param.To != defaults.To || param.Step != defaults.Step)
            link += "&" + key + std::string(kRangeSuffix) + "=" + PercentEncode(param.From) + ":" +
                    PercentEncode(param.To) + ":" + PercentEncode(param.Step);
    }
    if (Noise) link += "&" + std::string(kNoiseKey) + "=" + NoiseText(*Noise);
    return link;
}

bool IsSceneLink(std::string_view Fragment) {
    if (Fragment.starts_with('#')) Fragment.remove_prefix(1);
    return Fragment.starts_with("v=");
}

std::string ParseSceneLink(std::string_view Fragment, PanelTexts& Out, std::optional<std::uint64_t>* Noise) {
    if (Fragment.starts_with('#')) Fragment.remove_prefix(1);
    // Split at "&"; an empty part (a trailing "&") counts for nothing.
    std::vector<std::string_view> parts;
    // The bound is <= so that start may reach the size, where an empty last part is found and
    // dropped; end + 1 then ends the loop. The parts are views into Fragment, not copies.
    for (std::size_t start = 0; start <= Fragment.size();) {
        const std::size_t end = std::min(Fragment.find('&', start), Fragment.size());
        if (end > start) parts.push_back(Fragment.substr(start, end - start));
        start = end + 1;
    }
    PanelTexts texts;
    std::optional<std::uint64_t> noise;
    int version = kLinkVersion;
    std::vector<std::string_view> seen;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        // Only the first "=" parts key from value; a later one stays in the value.
        const std::size_t eq = parts[k].find('=');
        const std::string_view key = parts[k].substr(0, eq);
        const std::string_view raw = eq == std::string_view::npos ? std::string_view() : parts[k].substr(eq + 1);
        if (k == 0) {
            if (key != "v") return std::string(msg::kLinkNoVersion);
            // Compared as text, so only the exact digits count: "01" is refused.
            if (raw == std::to_string(kLinkVersionParams)) version = kLinkVersionParams;
            else if (raw != std::to_string(kLinkVersion)) return WithText(msg::kLinkWrongVersion, raw);
            continue;
        }
        // Keys are compared as written. A parameter's value key and its ".range" key differ, so a
        // link may hold both.
        for (const std::string_view s : seen)
            if (s == key) return WithText(msg::kLinkRepeatedKey, key);
        seen.push_back(key);
        // "&alfa" would read as an empty field: most likely a cut link.
        if (eq == std::string_view::npos) return WithText(msg::kLinkNoValue, key);
        bool range = false;
        const int param = ParamOfKey(key, range);
        if ((param >= 0 || key == kNoiseKey) && version < kLinkVersionParams)
            return WithText(msg::kLinkNeedsVersion2, key);
        // A range goes to DecodeRange still encoded; decoding it here would turn a %3A inside a
        // part into a separator.
        if (param >= 0 && range) {
            bool badEncoding = false;
            if (!DecodeRange(raw, texts.Params.Param[param], badEncoding))
                return WithText(badEncoding ? msg::kLinkBadEncoding : msg::kLinkBadRange, key);
            continue;
        }
        std::string value;
        if (!PercentDecode(raw, value)) return WithText(msg::kLinkBadEncoding, key);
        if (param >= 0) {
            texts.Params.Param[param].Value = std::move(value);
            continue;
        }
        if (key == kNoiseKey) {
            std::uint64_t state = 0;
            if (!NoiseFromText(value, state)) return WithText(msg::kLinkBadNoise, value);
            noise = state;
            continue;
        }
        if (key == kDispersionOption) {
            // The value is already decoded here, so "%31" counts as "1".
            if (value != "0" && value != "1") return WithText(msg::kLinkBadDispersion, value);
            texts.CheckDisp = value == "1";
            continue;
        }
        const PanelField* field = FieldOfOption(key);
        if (field == nullptr || field->Text == &PanelTexts::EditY2) return WithText(msg::kLinkUnknownKey, key);
        texts.*field->Text = std::move(value);
    }
    // Reached with no parts when the fragment is empty or holds only "&", as the loop with the
    // version check never ran.
    if (parts.empty()) return std::string(msg::kLinkNoVersion);
    Out = std::move(texts);
    // A link without noise clears what the caller's Noise held before.
    if (Noise != nullptr) *Noise = noise;
    return "";
}

}  // namespace velmora
