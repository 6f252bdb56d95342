#pragma once
// The command line of velmora-render.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ControlPanel/export/animation.h"
#include "ControlPanel/run/panel_texts.h"
#include "ControlPanel/run/surface_mesh.h"

namespace velmora {

// The picture's side without --size, and the limits of --size and --turntable.
inline constexpr int kDefaultPictureSize = 500;
inline constexpr int kMinPictureSize = 16;
inline constexpr int kMaxPictureSize = 8192;
inline constexpr int kMinTurntableFrames = 2;
inline constexpr int kMaxTurntableFrames = 720;

// A parameter's text given by --param: its place in kParamNames and the text.
struct ParamOption {
    std::size_t Index = 0;
    std::string Text;
};

// A parameter's range and step given by --param-range.
struct ParamRangeOption {
    std::size_t Index = 0;
    std::string From, To, Step;
};

struct RenderOptions {
    // The panel fields given on the command line, in their order; they
    // override the scene's texts (or the defaults) wherever they stand.
    std::vector<std::pair<const PanelField*, std::string>> Texts;
    // --param and --param-range, in their order; they override the scene's.
    std::vector<ParamOption> Params;
    std::vector<ParamRangeOption> ParamRanges;
    bool Disp = false;   // --disp: the check box ticked over the scene's choice
    bool HasY2 = false;  // --y2 given; otherwise EditY2 is what the panel would show
    std::string ScenePath;      // --scene: the texts to start from
    std::string SaveScenePath;  // --save-scene
    int Width = kDefaultPictureSize;
    int Height = kDefaultPictureSize;
    int Frames = 0;  // --turntable N; 0 draws one picture
    // --animate NAME=FROM:TO with --frames, --loop and --frame-ms; Frames 0
    // without --animate.
    AnimationSettings Animation;
    bool Animate = false;
    std::string OutputPath;
    // --grid RxS and --weld TOL, for a mesh (-o FILE.stl, FILE.obj or FILE.3mf).
    int MeshR = kDefaultMeshR, MeshS = kDefaultMeshS;
    bool GridGiven = false;
    double WeldTolerance = kDefaultWeldTolerance;
    bool WeldGiven = false;
    double SizeMm = 0.0;     // --size-mm L: the longest side; 0 keeps world units
    double Thickness = 0.0;  // --thickness MM: a solid; 0 keeps the surface
    std::string WebPagePath;  // --web-page: the self-contained page with the scene preloaded
    // --embed view: the page as a bare figure (the picture and its gestures);
    // full, or left out: the whole page.
    bool EmbedView = false;
    bool EmbedGiven = false;
    bool Json = false;

    // -o names a mesh: the surface itself rather than a picture of it.
    bool Mesh() const;

    // Saving a scene needs no run: one is made only for an output.
    bool Draws() const {
        return SaveScenePath.empty() || !OutputPath.empty() || !WebPagePath.empty() || Json || Frames > 0 || Animate;
    }
};

struct EvalOptions {
    std::string Formula;
    std::string R = "0";
    std::string S = "0";
    std::vector<ParamOption> Params;  // --param: the values of K ... Z, 0 when not given
};

struct CommandLine {
    enum class Mode { Render, Eval, Help, Version } mode = Mode::Render;
    RenderOptions render;
    EvalOptions eval;
};

extern const char* const kUsage;

// Whether this build can write --web-page (a build with VELMORA_WEB=ON).
extern const bool kWebPageBuilt;

// Parses the arguments after the program name; nullopt on wrong usage, with
// the reason in error. Values of --size and --turntable are checked here, so
// a wrong one is refused before anything is read, drawn or allocated.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

}  // namespace velmora
