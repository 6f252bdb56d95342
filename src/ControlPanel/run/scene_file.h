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
// Version 2 adds, after "dispersion",
//
//       "params": {"T": {"value": "0.25", "from": "0", "to": "6.28", "step": "0.01"}},
//       "noise": "9e3779b97f4a7c15"
//
// the parameters' texts and the noise generator's state at the run's start
// (docs/scene-files.md). A scene without either is written as version 1.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ControlPanel/run/panel_texts.h"

namespace velmora {

struct Scene {
    PanelTexts Texts;   // EditY2 is never read from nor written to a file
    std::string Title;  // optional; written only when not empty
    std::string Notes;  // optional; written only when not empty
    // The noise generator's state for the run the scene is opened for;
    // none: the noise goes on from where it stands.
    std::optional<std::uint64_t> Noise = std::nullopt;
};

inline constexpr std::string_view kSceneFormat = "velmora-scene";
// A scene that needs neither parameters nor noise is written as the first
// version, which older programs read; the reader takes both.
inline constexpr int kSceneVersion = 1;
inline constexpr int kSceneVersionParams = 2;

// The noise state as a scene or a link holds it: 16 lower-case hexadecimal
// digits. NoiseFromText takes exactly 16 digits of either case, and leaves
// State as it was otherwise.
std::string NoiseText(std::uint64_t State);
bool NoiseFromText(std::string_view Text, std::uint64_t& State);
// Larger files are refused before they are read: a scene is a few hundred bytes.
inline constexpr std::size_t kSceneSizeLimit = 1024 * 1024;

// Nesting deeper than this is refused: a scene nests nothing, and a reader
// that stops here never walks an unbounded depth.
inline constexpr int kSceneDepthLimit = 64;

// Parses Text as the contents of the scene file Name (used in messages only,
// shown through ShownPath as every file name in these messages is).
// Keys left out keep the panel's defaults (PanelTexts()); EditY2 is the
// default too, for the caller to replace. Returns "" on success. Otherwise
// returns the error, which names Name and the problem, and leaves Out as it
// was. In the order checked: bad JSON (with its line and column), a number
// beyond the range of a double or arrays and objects nested deeper than
// kSceneDepthLimit (both naming the top-level key they are under, and where),
// a top level that is not an object, a repeated key (inside "params" too,
// named as "params.T" or "params.T.value"), a missing or wrong "format" or
// "version" (1 or 2), then in the file's order an unknown key (in version 1,
// "params" and "noise" are unknown as well), a value of the wrong type, an
// unknown parameter or key of one, or a "noise" that is not 16 digits. Every value a message quotes is cut to kShownChars
// characters (shown_text.h). Never throws for any Text.
std::string ParseScene(std::string_view Text, const std::string& Name, Scene& Out);

// Which files ReadScene reads.
enum class SceneSource {
    // Whatever can be read: a regular file, a pipe (`--scene <(generate)`),
    // /dev/stdin. A FIFO without a writer waits for one, as any command-line
    // reader does.
    Readable,
    // Regular files only: Path is opened without blocking and its type
    // checked on the open descriptor, so a FIFO or a device is refused at
    // once ("not a regular file") instead of blocking the caller for ever.
    RegularFile,
};

// Reads and parses the scene file at Path, as ParseScene. A file that cannot
// be read (with the system's reason), that Source does not take, or that is
// larger than kSceneSizeLimit (read up to kSceneSizeLimit + 1 bytes, never
// more) is an error too; Out is then left as it was. A PNG, SVG, WebP or
// OBJ file that carries its scene is read for that scene, by its structure
// and within the limits of FindSceneText (embedded_scene.h), with its
// messages for a file without a scene or a damaged one.
std::string ReadScene(const std::string& Path, Scene& Out, SceneSource Source = SceneSource::Readable);

// ReadScene on a descriptor already open (standard input for `--scene -`),
// named Name in messages. Reads to its end or to the limit (a container's
// parts it passes over are skipped by seeking where the descriptor can, read
// and dropped where it cannot); does not close it.
std::string ReadSceneFrom(int Descriptor, const std::string& Name, Scene& Out);

// The text of the scene: 2-space indentation, keys in the order format,
// version, title, notes, the fields in kPanelFields order without "y2", then
// "dispersion"; ends with a newline. Version 1 when every parameter holds its
// defaults and there is no Noise; otherwise version 2, with "params" (the
// parameters that differ from their defaults, in kParamNames order, each
// with its four texts) when one differs, and "noise" when there is one. Texts are kept byte for byte (non-ASCII
// as UTF-8, control characters escaped). A text that is not valid UTF-8
// cannot be stored in JSON: then returns false with BadKey set to its key
// ("params.T.value" for a parameter's), and Text is left as it was.
bool SceneText(const Scene& In, std::string& Text, std::string& BadKey);

// The scene as the data a page's script element preloads: the JSON object
// {"name": Name, "scene": SceneText} with every "<" written as \u003c, so
// that no title or note can end the element ("</script>") or open a comment
// in it ("<!--") whatever it holds. Name is only the name the page offers
// for saving: a byte of it that is not UTF-8 (a file's name may hold any)
// becomes U+FFFD. False, with BadKey, when SceneText refuses the scene.
bool ScenePreloadData(const Scene& In, std::string_view Name, std::string& Data, std::string& BadKey);

// The file name a scene is offered under: Stem (a title made lower-case,
// words joined by "-", as the gallery's files are named) as one plain name
// and ".velmora.json". Never a path: "/" and "\" become "-", control
// characters, bidi marks and bytes that are not UTF-8 are left out, and
// leading dots and dashes are dropped, so that no title can name another
// folder or a hidden file. At most 100 characters of Stem are kept; "scene"
// when nothing is left.
std::string SceneFileName(std::string_view Stem);

// The names files are offered under for a scene of Title, as the gallery's
// files are named: Title with ASCII letters made lower-case (other letters
// kept as written), leading and trailing white space dropped and each run
// of white space inside made one "-", then made a plain name as
// SceneFileName does. The scene's name ("scene.velmora.json" for an empty
// title), and a picture's or an animation's with Extension (".png";
// "velmora" + Extension when the title leaves nothing).
std::string SceneFileNameOfTitle(std::string_view Title);
std::string PictureFileNameOfTitle(std::string_view Title, std::string_view Extension);

// Writes the scene to Path whole or not at all (WriteFileWhole, file_writer.h).
// Returns "" on success, else the error naming Path and the reason: a text
// that is not valid UTF-8 (naming its key; nothing is written), or the
// writer's.
std::string WriteScene(const std::string& Path, const Scene& In);

}  // namespace velmora
