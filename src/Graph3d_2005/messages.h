#pragma once
// Every text the core shows the user, exactly as the user sees it (UTF-8).

#include <string_view>

namespace velmora::msg {

// The formula compiler's two, written without diacritics.
inline constexpr std::string_view kBadExpression = "Chybny vyraz";
inline constexpr std::string_view kBadNumber = "Chybne cislo";

// The formula evaluator's, with them.
inline constexpr std::string_view kDivisionByZero = "Dělení nulou";
inline constexpr std::string_view kBadPowerBase = "Nepřípustný základ reálné mocniny";
inline constexpr std::string_view kBadLogArgument = "Nepřípustný argument logaritmu";
inline constexpr std::string_view kUndefinedTangent = "Nedefinovaný tangens";
inline constexpr std::string_view kNegativeSqrt = "Záporný argument odmocniny";
inline constexpr std::string_view kBadArcsin = "Nepřípustný argument arcsin";
inline constexpr std::string_view kBadArccos = "Nepřípustný argument arccos";
inline constexpr std::string_view kBadFactorial = "Nepřípustný argument faktoriálu";
inline constexpr std::string_view kWrongExpression = "Chybný výraz";

// The rendering run's own: the grid would need more patches than the store
// holds (a zero or vanishing step, e.g. equal limits). "Too many patches".
inline constexpr std::string_view kTooManyPatches = "Příliš mnoho plošek";

// The three floating-point faults.
inline constexpr std::string_view kFaultDivisionByZero = "Floating point division by zero";
inline constexpr std::string_view kFaultInvalidOperation = "Invalid floating point operation";
inline constexpr std::string_view kFaultOverflow = "Floating point overflow";

// Scene files and whole-file writing, in English like the rest of the
// command line. %1 is the file's name; %2 and %3 are filled in as noted.
inline constexpr std::string_view kCannotRead = "cannot read %1: %2";    // %2: the system's reason
inline constexpr std::string_view kCannotWrite = "cannot write %1: %2";  // %2: the system's reason
inline constexpr std::string_view kCannotWriteNoReason = "cannot write %1";
inline constexpr std::string_view kSceneTooLarge =
    "%1: larger than 1 MiB (1048576 bytes), the limit for a scene file";
inline constexpr std::string_view kNotRegularFile = "cannot read %1: not a regular file";
inline constexpr std::string_view kNotRegularTarget = "cannot write %1: not a regular file";
// %2, %3: line and column, %4: what the JSON reader found wrong.
inline constexpr std::string_view kSceneBadJson = "%1: not valid JSON at line %2, column %3: %4";
// %2: the top-level key the number or the nesting is under, quoted; %3: the
// number as written; then the line and column.
inline constexpr std::string_view kSceneNumberOutOfRangeIn =
    "%1: %2 holds the number %3, beyond the range of a double (line %4, column %5)";
inline constexpr std::string_view kSceneNumberOutOfRange =
    "%1: the number %2 is beyond the range of a double (line %3, column %4)";
// %2 (%3 in the second): the limit.
inline constexpr std::string_view kSceneTooDeepIn =
    "%1: %2 holds arrays or objects nested more than %3 deep (line %4, column %5)";
inline constexpr std::string_view kSceneTooDeep =
    "%1: arrays or objects nested more than %2 deep (line %3, column %4)";
inline constexpr std::string_view kSceneNotObject = "%1: not a scene: the top level is not a JSON object";
inline constexpr std::string_view kSceneNoFormat = "%1: not a scene: \"format\": \"velmora-scene\" is missing";
// %2: the value found: a quoted string, a number as written, true, false,
// null, "an array" or "an object".
inline constexpr std::string_view kSceneWrongFormat = "%1: not a scene: \"format\" is %2, not \"velmora-scene\"";
inline constexpr std::string_view kSceneNoVersion = "%1: \"version\" is missing (this program reads versions 1 and 2)";
inline constexpr std::string_view kSceneWrongVersion = "%1: \"version\" is %2; this program reads versions 1 and 2";
// %2: the key, quoted.
inline constexpr std::string_view kSceneUnknownKey = "%1: unknown key %2";
inline constexpr std::string_view kSceneRepeatedKey = "%1: the key %2 appears more than once";
// %2: the key, %3: the JSON type found ("number", "null", ...).
inline constexpr std::string_view kSceneNotString = "%1: \"%2\" must be a string, not %3";
inline constexpr std::string_view kSceneNotBoolean = "%1: \"%2\" must be true or false, not %3";
// %2: "params" or "params.T", %3: the JSON type found.
inline constexpr std::string_view kSceneNotObjectKey = "%1: \"%2\" must be an object, not %3";
// %2: the name found under "params", quoted.
inline constexpr std::string_view kSceneUnknownParam =
    "%1: \"params\" holds %2, which is not a parameter (K, N, T, X, Y or Z)";
// %2: the parameter, %3: the key found in it, quoted.
inline constexpr std::string_view kSceneUnknownParamKey =
    "%1: parameter %2 holds the unknown key %3 (a parameter has value, from, to and step)";
// %2: the value found, as for kSceneWrongFormat.
inline constexpr std::string_view kSceneBadNoise = "%1: \"noise\" must be 16 hexadecimal digits, not %2";
// %2: the key whose text cannot be stored.
inline constexpr std::string_view kSceneNotUtf8 = "cannot write %1: the text of \"%2\" is not valid UTF-8";
// A scene carried in a picture, an animation or a mesh (embedded_scene.h).
// %2: what the file is ("PNG picture", "SVG picture", "WebP animation",
// "OBJ mesh"); %3: what is wrong with it.
inline constexpr std::string_view kSceneNoneInFile =
    "%1: this %2 holds no scene (only files Velmora 0.5.0 or later wrote carry one)";
inline constexpr std::string_view kSceneDamagedFile = "%1: a damaged %2: %3";
inline constexpr std::string_view kSceneInFileTooLarge =
    "%1: the scene this %2 holds is larger than 1 MiB (1048576 bytes), the limit for a scene";
inline constexpr std::string_view kSceneBeyondReadLimit =
    "%1: no scene within the first 64 MiB (67108864 bytes) read of this %2";
inline constexpr std::string_view kSceneCompressedChunk =
    "%1: this %2's scene chunk is compressed, which this program does not read";

// A scene as a link (the web page's address). %2: the key or the text,
// quoted (QuotedText).
inline constexpr std::string_view kLinkNoVersion = "link: \"v=1\" or \"v=2\" must come first (this page reads versions 1 and 2)";
inline constexpr std::string_view kLinkWrongVersion = "link: version %2; this page reads versions 1 and 2";
inline constexpr std::string_view kLinkUnknownKey = "link: unknown key %2";
inline constexpr std::string_view kLinkRepeatedKey = "link: the key %2 appears more than once";
inline constexpr std::string_view kLinkNoValue = "link: the key %2 has no \"=\" and value";
inline constexpr std::string_view kLinkBadEncoding = "link: the value of %2 is not percent-encoded UTF-8";
inline constexpr std::string_view kLinkNeedsVersion2 = "link: the key %2 needs \"v=2\"";
inline constexpr std::string_view kLinkBadRange =
    "link: the value of %2 must be FROM:TO:STEP, three texts parted by two colons";
inline constexpr std::string_view kLinkBadNoise = "link: \"noise\" must be 16 hexadecimal digits, not %2";
inline constexpr std::string_view kLinkBadDispersion = "link: \"disp\" must be 0 or 1, not %2";

// The page's vector and mesh files (%1: the file's name, as offered).
inline constexpr std::string_view kVectorsNeedFinishedRun =
    "nothing written to %1: a picture's SVG is written only when its run finishes";
inline constexpr std::string_view kNoMemoryFor = "nothing written to %1: not enough memory";

}  // namespace velmora::msg
