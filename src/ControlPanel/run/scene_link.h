#pragma once
// A scene as a link: the panel's texts that differ from the defaults, in
// the fragment of the web page's address,
//
//     v=1&alfa=50&z=2*sin(s)&disp=1
//
// the format's version first, then each field under velmora-render's option
// name (kPanelFields order, without "y2", which the reader computes as for a
// scene file), then "disp=1" when the check box is ticked. Values are
// percent-encoded as encodeURIComponent does (every byte but A-Z a-z 0-9
// - _ . ! ~ * ' ( ) as %XX), so "+", "&", "=", "#" and "%" keep their
// meaning inside a formula.
//
// Version 2 (docs/scene-files.md) adds, after those, for each parameter in
// kParamNames order "p.T=VALUE" when its value is not "0" and
// "p.T.range=FROM:TO:STEP" when any of the three differs from its default
// (each encoded on its own, so the two bare colons part them), then
// "noise=" and the generator's 16 hexadecimal digits. A link is "v=2" only
// when it holds one of these keys, and "v=1" as before otherwise.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ControlPanel/run/panel_texts.h"

namespace velmora {

inline constexpr int kLinkVersion = 1;
inline constexpr int kLinkVersionParams = 2;

// The fragment for Texts, and Noise when a picture is being identified,
// without the leading "#".
std::string SceneLink(const PanelTexts& Texts, std::optional<std::uint64_t> Noise = std::nullopt);

// Reads a fragment (with or without its leading "#"). Keys left out keep
// their defaults (PanelTexts()), EditY2 included, for the caller to replace.
// Returns "" on success; otherwise the error (a missing or other version, an
// unknown or repeated key, a key without "=", a value that is not
// percent-encoded UTF-8, a "disp" other than 0 or 1, a version-2 key in a
// "v=1" link, a range that is not three texts parted by two colons, a
// "noise" that is not 16 hexadecimal digits), quoting what the link held
// through QuotedText (shown_text.h), and Out and Noise are left as they
// were. Noise, when given, becomes the link's noise or none.
std::string ParseSceneLink(std::string_view Fragment, PanelTexts& Out,
                           std::optional<std::uint64_t>* Noise = nullptr);

// Whether a fragment (with or without its leading "#") is meant as a scene
// link: it begins with the version key, "v=". Any other fragment, empty or
// an anchor such as "top", is not one, and a page shows its defaults for it
// without a message.
bool IsSceneLink(std::string_view Fragment);

// Bytes as encodeURIComponent writes them, and back; false when Text holds
// a "%" without two hexadecimal digits or decodes to bytes that are not UTF-8.
std::string PercentEncode(std::string_view Bytes);
bool PercentDecode(std::string_view Text, std::string& Bytes);

}  // namespace velmora
