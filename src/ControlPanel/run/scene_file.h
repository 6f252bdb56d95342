#pragma once
// Scene files: the control panel's texts saved as a small JSON object, so a
// surface can be kept, shared and drawn again. Toolkit-free; both front-ends
// read and write scenes through this.
//
// A scene looks like
//
//     {
//       "format": "velmora-scene",
//       "version": 1,
//       "title": "Torus",
//       "notes": "...",
//       "alfa": "30",
//       ...
//       "dispersion": false
//     }
//
// with one JSON string per edit box under its option name (kPanelFields),
// except "y2": the top of the world window follows the picture's aspect ratio,
// so the reader of a scene computes it (ShownY2) for the size in use.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "ControlPanel/run/panel_texts.h"

namespace velmora {

struct Scene {
    PanelTexts Texts;   // EditY2 is never read from nor written to a file
    std::string Title;  // optional; written only when not empty
    std::string Notes;  // optional; written only when not empty
};

inline constexpr std::string_view kSceneFormat = "velmora-scene";
inline constexpr int kSceneVersion = 1;
// Larger files are refused before they are read: a scene is a few hundred bytes.
inline constexpr std::size_t kSceneSizeLimit = 1024 * 1024;

// Parses Text as the contents of the scene file Name (used in messages only).
// Keys left out keep the panel's defaults (PanelTexts()); EditY2 is the
// default too, for the caller to replace. Returns "" on success. Otherwise
// returns the error, which names Name and the problem (bad JSON with its line
// and column, a top level that is not an object, a missing or wrong "format"
// or "version", a repeated or unknown key, a value of the wrong type), and
// leaves Out as it was.
std::string ParseScene(std::string_view Text, const std::string& Name, Scene& Out);

// Reads and parses the scene file at Path, as ParseScene. A file that cannot
// be read (with the system's reason) or is larger than kSceneSizeLimit is an
// error too; Out is then left as it was.
std::string ReadScene(const std::string& Path, Scene& Out);

// The text of the scene: 2-space indentation, keys in the order format,
// version, title, notes, the fields in kPanelFields order without "y2", then
// "dispersion"; ends with a newline. Texts are kept byte for byte (non-ASCII
// as UTF-8, control characters escaped). A text that is not valid UTF-8
// cannot be stored in JSON: then returns false with BadKey set to its key,
// and Text is left as it was.
bool SceneText(const Scene& In, std::string& Text, std::string& BadKey);

// Writes the scene to Path whole or not at all (see WriteFileWhole). Returns
// "" on success, else the error naming Path and the reason: a text that is not
// valid UTF-8 (naming its key; nothing is written), or the system's reason.
std::string WriteScene(const std::string& Path, const Scene& In);

// Writes the file at Path whole or not at all: Write fills a new temporary
// file in Path's folder, which is then flushed to disk and renamed over Path.
// Returns "" on success. On any failure (the temporary cannot be created,
// Write returns false, flushing, closing or renaming fails) the temporary is
// removed, Path is left as it was, and the error is "cannot write Path:
// reason" (the system's reason, when there is one).
std::string WriteFileWhole(const std::string& Path, const std::function<bool(std::FILE*)>& Write);

}  // namespace velmora
