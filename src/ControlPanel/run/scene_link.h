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

#include <string>
#include <string_view>

#include "ControlPanel/run/panel_texts.h"

namespace velmora {

inline constexpr int kLinkVersion = 1;

// The fragment for Texts, without the leading "#".
std::string SceneLink(const PanelTexts& Texts);

// Reads a fragment (with or without its leading "#"). Keys left out keep
// their defaults (PanelTexts()), EditY2 included, for the caller to replace.
// Returns "" on success; otherwise the error (a missing or other version, an
// unknown or repeated key, a key without "=", a value that is not
// percent-encoded UTF-8, a "disp" other than 0 or 1), quoting what the link
// held through QuotedText (shown_text.h), and Out is left as it was.
std::string ParseSceneLink(std::string_view Fragment, PanelTexts& Out);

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
