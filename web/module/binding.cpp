// The page's way into the core (embind). Every rule the page follows comes
// from here: the field table, SetY2, the texts each gesture writes, scene
// files and links with their messages, the session's rules (which report
// counts, box or note, the progress line, Esc after a drag), and the run
// itself. Texts travel as objects keyed by the panel's control names
// ("EditAlfa", ..., and "CheckDisp" for the check box), the parameters
// under "Params": {K: {value, from, to, step}, ...}.

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ControlPanel/run/embedded_scene.h"
#include "ControlPanel/run/explore_texts.h"
#include "ControlPanel/run/formula_fault.h"
#include "ControlPanel/run/formula_params.h"
#include "ControlPanel/run/memory_limit.h"
#include "ControlPanel/run/message_text.h"
#include "ControlPanel/run/panel_texts.h"
#include "ControlPanel/run/param_sweep.h"
#include "ControlPanel/run/progress_note.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/scene_file.h"
#include "ControlPanel/run/scene_link.h"
#include "ControlPanel/run/session_rules.h"
#include "ControlPanel/run/set_y2.h"
#include "ControlPanel/run/shown_text.h"
#include "ControlPanel/run/surface_mesh.h"
#include "ControlPanel/run/svg_picture.h"
#include "Graph3d_2005/messages.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/numbers/text_to_number.h"
#include "png_encoder.h"

using emscripten::val;

namespace velmora {
namespace {

constexpr int kSide = 500;  // the picture, and the view's client area for SetY2

PanelTexts TextsOf(const val& Object) {
    PanelTexts texts;
    for (const PanelField& field : kPanelFields) {
        const val text = Object[std::string(field.Control)];
        if (text.isString()) texts.*field.Text = text.as<std::string>();
    }
    texts.CheckDisp = Object["CheckDisp"].as<bool>();
    const val params = Object["Params"];
    if (!params.isUndefined() && !params.isNull()) {
        for (std::size_t k = 0; k < kParamCount; ++k) {
            const val param = params[std::string(1, kParamNames[k])];
            if (param.isUndefined() || param.isNull()) continue;
            ParamText& into = texts.Params.Param[k];
            for (auto [key, text] : {std::pair{"value", &into.Value}, {"from", &into.From}, {"to", &into.To},
                                     {"step", &into.Step}}) {
                const val v = param[key];
                if (v.isString()) *text = v.as<std::string>();
            }
        }
    }
    return texts;
}

val ParamObject(const ParamText& Param) {
    val object = val::object();
    object.set("value", Param.Value);
    object.set("from", Param.From);
    object.set("to", Param.To);
    object.set("step", Param.Step);
    return object;
}

val ObjectOf(const PanelTexts& Texts) {
    val object = val::object();
    for (const PanelField& field : kPanelFields) object.set(std::string(field.Control), Texts.*field.Text);
    object.set("CheckDisp", Texts.CheckDisp);
    val params = val::object();
    for (std::size_t k = 0; k < kParamCount; ++k)
        params.set(std::string(1, kParamNames[k]), ParamObject(Texts.Params.Param[k]));
    object.set("Params", params);
    return object;
}

// The edit boxes in the order of kPanelFields: control, option, default.
val Fields() {
    val list = val::array();
    for (const PanelField& field : kPanelFields) {
        val f = val::object();
        f.set("control", std::string(field.Control));
        f.set("option", std::string(field.Option));
        f.set("defaultText", std::string(field.Default));
        list.call<void>("push", f);
    }
    return list;
}

val DefaultTexts() {
    PanelTexts texts;
    texts.EditY2 = ShownY2(texts, kSide, kSide);
    return ObjectOf(texts);
}

// SetY2 on leaving EditX1, EditX2 or EditY1: {text} or {error}.
val SetY2Text(const std::string& X1, const std::string& X2, const std::string& Y1) {
    TDraw3D scratch;
    val result = val::object();
    try {
        result.set("text", SetY2(scratch, X1, X2, Y1, kSide, kSide));
    } catch (const FloatingPointFault& fault) {
        result.set("error", std::string(fault.what()));
    }
    return result;
}

// A drag of (Dx, Dy) picture pixels from the texts at the press: the new
// texts, or null when nothing changed.
val DragTexts(const val& Now, const val& AtPress, bool Light, double Dx, double Dy) {
    PanelTexts texts = TextsOf(Now);
    if (!ApplyDrag(texts, TextsOf(AtPress), Light ? DragTarget::Light : DragTarget::Eye, Dx, Dy))
        return val::null();
    return ObjectOf(texts);
}

// A key on the picture: the arrows turn the eye as a drag would (Fine: the
// smaller step), "+" / "=" and "-" move it by a notch. The new texts, or
// null for a key that does nothing or changes nothing.
// The page's one series of wheel notches and + and - keys (explore_texts.h).
WheelSeries wheel;

val KeyTexts(const val& Now, const std::string& Key, bool Fine) {
    PanelTexts texts = TextsOf(Now);
    const double step = Fine ? kFineKeyPixels : kKeyPixels;
    double dx = 0, dy = 0;
    if (Key == "ArrowLeft") dx = -step;
    else if (Key == "ArrowRight") dx = step;
    else if (Key == "ArrowUp") dy = -step;
    else if (Key == "ArrowDown") dy = step;
    else if (Key == "+" || Key == "=" || Key == "-") {
        texts.EditD = TurnWheel(wheel, texts.EditD, Key == "-" ? -1 : 1);
        return ObjectOf(texts);
    } else {
        return val::null();
    }
    if (!ApplyDrag(texts, texts, DragTarget::Eye, dx, dy)) return val::null();
    return ObjectOf(texts);
}

// Center Dist moved by Notches of the wheel from the text Start.
std::string DistanceText(const std::string& Start, double Notches) { return MovedDistance(Start, Notches); }

// Center Dist after Notches more of the wheel when the panel holds Current.
std::string WheelText(const std::string& Current, double Notches) { return TurnWheel(wheel, Current, Notches); }

// Two fingers from Distance0 apart to Distance apart: each factor of 0.9
// closer together is one notch away from the screen, and apart, towards it.
double PinchNotches(double Distance0, double Distance) {
    if (!(Distance0 > 0) || !(Distance > 0)) return 0;
    return std::log(Distance / Distance0) / -std::log(kNotchFactor);
}

// {texts, title, notes} of Scene (EditY2 as the panel shows it), or {error}
// when Error is not empty.
val SceneResult(const std::string& Error, Scene& scene) {
    val result = val::object();
    if (!Error.empty()) {
        result.set("error", Error);
        return result;
    }
    scene.Texts.EditY2 = ShownY2(scene.Texts, kSide, kSide);
    result.set("texts", ObjectOf(scene.Texts));
    result.set("title", scene.Title);
    result.set("notes", scene.Notes);
    // A scene that identifies its picture: where its run's noise starts, as
    // setNoiseState takes it.
    if (scene.Noise) result.set("noise", std::to_string(*scene.Noise));
    return result;
}

// A scene file's text: SceneResult; Name is the file's name for the
// messages.
val ReadSceneText(const std::string& Text, const std::string& Name) {
    Scene scene;
    const std::string error = ParseScene(Text, Name, scene);
    return SceneResult(error, scene);
}

// An opened file's bytes (a Uint8Array): a scene file, or a PNG, SVG, WebP
// or OBJ file that carries its scene (embedded_scene.h); SceneResult.
val ReadSceneFile(const std::string& Bytes, const std::string& Name) {
    Scene scene;
    const std::string error = ReadSceneFromBytes(Bytes, Name, scene);
    return SceneResult(error, scene);
}

// The text of the scene a saved picture carries: Texts with Title and Notes,
// the noise starting at Noise (decimal, as noiseState gives it); "" when a
// text cannot be stored.
std::string PictureScene(const val& Texts, const std::string& Title, const std::string& Notes,
                         const std::string& Noise) {
    Scene carried;
    carried.Title = Title;
    carried.Notes = Notes;
    std::uint64_t noise = 0;
    std::from_chars(Noise.data(), Noise.data() + Noise.size(), noise);
    return CarriedSceneText(&carried, TextsOf(Texts), noise);
}

// The message for a scene file of Bytes bytes that is too large to read,
// or "".
std::string SceneSizeError(const std::string& Name, double Bytes) {
    if (Bytes <= static_cast<double>(kSceneSizeLimit)) return "";
    std::string error(msg::kSceneTooLarge);
    error.replace(error.find("%1"), 2, Name);
    return error;
}

// The noise state as the worker reports it (a decimal text, as
// setNoiseState takes it), or none for "".
std::optional<std::uint64_t> NoiseOf(const std::string& State) {
    if (State.empty()) return std::nullopt;
    return std::stoull(State);
}

// Noise: where the run that drew the picture began ("" for a scene of
// texts only), which the scene then carries as its "noise".
val WriteSceneText(const val& Texts, const std::string& Title, const std::string& Notes, const std::string& Name,
                   const std::string& Noise) {
    Scene scene{TextsOf(Texts), Title, Notes, NoiseOf(Noise)};
    std::string text, badKey;
    val result = val::object();
    if (SceneText(scene, text, badKey)) {
        result.set("text", text);
    } else {
        std::string error(msg::kSceneNotUtf8);
        error.replace(error.find("%2"), 2, badKey);
        error.replace(error.find("%1"), 2, Name);
        result.set("error", error);
    }
    return result;
}

std::string LinkOf(const val& Texts) { return SceneLink(TextsOf(Texts)); }

// The link of a drawn picture: the texts and where its run's noise began
// (a decimal state), so that the link draws the same grain.
std::string PictureLinkOf(const val& Texts, const std::string& Noise) {
    return SceneLink(TextsOf(Texts), NoiseOf(Noise));
}

bool IsLink(const std::string& Fragment) { return IsSceneLink(Fragment); }

// {texts, noise} or {error}; a fragment that is no scene link (empty, or
// another anchor) gives the defaults. Noise, for a link that identifies its
// picture: where its run's noise starts, as setNoiseState takes it.
val ReadLink(const std::string& Fragment) {
    PanelTexts texts;
    std::optional<std::uint64_t> noise;
    val result = val::object();
    std::string error = IsSceneLink(Fragment) ? ParseSceneLink(Fragment, texts, &noise) : std::string();
    if (!error.empty()) {
        result.set("error", error);
        return result;
    }
    texts.EditY2 = ShownY2(texts, kSide, kSide);
    result.set("texts", ObjectOf(texts));
    if (noise) result.set("noise", std::to_string(*noise));
    return result;
}

// The picture as the page holds it, RGBA, for the runs to fill and for
// EncodePng to read.
std::vector<std::uint8_t>& Rgba() {
    static std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSide) * kSide * 4);
    return rgba;
}

val RgbaView() { return val(emscripten::typed_memory_view(Rgba().size(), Rgba().data())); }

// The picture as a PNG, carrying SceneText (PictureScene) unless it is "".
val EncodePng(const std::string& SceneText) {
    std::vector<std::uint8_t> png = EncodeStoredPng(Rgba().data(), kSide, kSide);
    if (std::string bytes(png.begin(), png.end()); !SceneText.empty() && InsertPngSceneChunk(bytes, SceneText))
        png.assign(bytes.begin(), bytes.end());
    // A copy the page owns: the module's memory may move.
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(png.size(), png.data())).call<val>("slice");
}

// Bytes as a Uint8Array of its own (a copy out of the module's memory).
val BytesOf(std::string_view Bytes) {
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(Bytes.size(), reinterpret_cast<const std::uint8_t*>(Bytes.data())))
        .call<val>("slice");
}

// The surface as a mesh file, as velmora-render -o FILE.stl or FILE.obj
// writes it with its defaults (the grid, the weld, no scale, no
// thickness): {bytes} or {error}, the error velmora-render's. Name: the
// file's name, for the messages; SceneText: the scene an OBJ carries
// (PictureScene), or "".
val MeshFile(const val& Texts, const std::string& Extension, const std::string& Name, const std::string& SceneText) {
    val result = val::object();
    try {
        SurfaceMesh mesh;
        std::string error = MeshLimitError(kDefaultMeshR, kDefaultMeshS, false);
        if (error.empty())
            error = BuildSurfaceMesh(TextsOf(Texts), kDefaultMeshR, kDefaultMeshS, kDefaultWeldTolerance, mesh);
        if (!error.empty()) {
            result.set("error", error);
            return result;
        }
        result.set("bytes", BytesOf(Extension == ".stl" ? MeshStl(mesh) : MeshObj(mesh, SceneText)));
    } catch (const std::bad_alloc&) {
        result.set("error", FillMessage(msg::kNoMemoryFor, {ShownPath(Name)}));
    }
    return result;
}

// The page's one run context: its runs share the store, and the noise
// carries on from run to run as the desktop's does.
RunContext& Context() {
    static RunContext context;
    return context;
}

TDraw3D& View() {
    static TDraw3D view = [] {
        TDraw3D v;
        SetCanvasSize(v, kSide, kSide);
        return v;
    }();
    return view;
}

void CopyPicture() {
    const TPicture& picture = View().Picture;
    std::uint8_t* out = Rgba().data();
    for (int y = 0; y < kSide; ++y) {
        const std::uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < kSide; ++x, out += 4) {
            out[0] = row[3 * x + 2];
            out[1] = row[3 * x + 1];
            out[2] = row[3 * x];
            out[3] = 255;
        }
    }
}

// One run. Staged runs call OnRepaint() at each of the run's repaints, the
// picture then in RgbaView(). OnProgress(note) comes at each phase's start
// and every 0.2 s between (progress_note.h); the page shows the latest once
// the run has taken 0.3 s. Returns {status: "finished" | "error" |
// "stopped", error, patches}; the picture is left in RgbaView().
val Render(const val& Texts, bool Staged, val OnRepaint, val OnProgress) {
    TDraw3D& view = View();
    RunControl control;
    double last = emscripten_get_now();
    RunPhase phase = RunPhase::Starting;
    control.OnProgress = [&] {
        const double now = emscripten_get_now();
        const RunPhase now_phase = control.Phase.load(std::memory_order_relaxed);
        if (now_phase == phase && now - last < kProgressEveryMs) return;
        phase = now_phase;
        last = now;
        OnProgress(ProgressNote(control));
    };
    if (Staged) view.RepaintHook = [&] {
        CopyPicture();
        OnRepaint();
    };
    const RunOutcome outcome = RenderingRun(Context(), view, TextsOf(Texts), &control);
    view.RepaintHook = nullptr;
    CopyPicture();
    val result = val::object();
    const bool failed = outcome.status == RunOutcome::Status::FormulaError ||
                        outcome.status == RunOutcome::Status::Fault;
    result.set("status", std::string(failed ? "error" : outcome.status == RunOutcome::Status::Stopped ? "stopped" : "finished"));
    result.set("error", outcome.ErrorText);
    result.set("patches", outcome.PatchCount);
    // Where a formula failed, and the parameters it reads, for the session's note.
    result.set("fault", outcome.status == RunOutcome::Status::Fault);
    result.set("formula", outcome.ErrorFormula == 0 ? std::string() : std::string(1, outcome.ErrorFormula));
    result.set("r", outcome.ErrorR);
    result.set("s", outcome.ErrorS);
    result.set("params", outcome.ErrorParams);
    return result;
}

// The last run's picture as vectors, as velmora-render -o FILE.svg writes
// it: {text} or {error}. Result is that run's, as Render reported it; only
// a finished run has patches to write. Name: the file's name, for the
// messages; SceneText: the scene the SVG carries (PictureScene), or "".
val SvgOfRun(const val& Result, const std::string& Name, const std::string& SceneText) {
    val result = val::object();
    if (Result["status"].as<std::string>() != "finished") {
        result.set("error", FillMessage(msg::kVectorsNeedFinishedRun, {ShownPath(Name)}));
        return result;
    }
    try {
        result.set("text", PictureSvg(View(), Context(), Result["patches"].as<int>(), SceneText));
    } catch (const std::bad_alloc&) {
        result.set("error", FillMessage(msg::kNoMemoryFor, {ShownPath(Name)}));
    }
    return result;
}

// A run's result as Render reports it (or {status: "stopped"}), back into
// the outcome the session's rules read.
RunOutcome OutcomeOf(const val& Result) {
    RunOutcome outcome;
    const std::string status = Result["status"].as<std::string>();
    if (status == "stopped") outcome.status = RunOutcome::Status::Stopped;
    if (status == "error") {
        outcome.status = Result["fault"].as<bool>() ? RunOutcome::Status::Fault : RunOutcome::Status::FormulaError;
        outcome.ErrorText = Result["error"].as<std::string>();
        const std::string formula = Result["formula"].as<std::string>();
        if (!formula.empty()) outcome.ErrorFormula = formula[0];
        outcome.ErrorR = Result["r"].as<double>();
        outcome.ErrorS = Result["s"].as<double>();
        outcome.ErrorParams = Result["params"].as<std::string>();
    }
    return outcome;
}

// The session's rules for the page (session_rules.h): the page asks and
// shows what they answer. Ids are the runner's request numbers.
class PageSession {
public:
    void Asked(double Id, const std::string& Kind) {
        rules_.Asked(std::uint64_t(Id), Kind == "start" ? RequestKind::Start : RequestKind::Explore);
    }
    void AskedRestore(double Id, const val& Texts, bool Shown) {
        rules_.AskedRestore(std::uint64_t(Id), TextsOf(Texts), Shown);
    }
    bool Counts(double Id) const { return rules_.Counts(std::uint64_t(Id)); }
    // The note to show for a progress line, or null.
    val Progress(double Id, const std::string& Line, double ElapsedMs) {
        const auto note = rules_.Progress(std::uint64_t(Id), Line, ElapsedMs);
        return note ? val(*note) : val::null();
    }
    // {note, box, boxDetail} for a request that ended, or null.
    val Ended(double Id, const val& Texts, const val& Result) {
        const auto shown = rules_.Ended(std::uint64_t(Id), TextsOf(Texts), OutcomeOf(Result));
        if (!shown) return val::null();
        val object = val::object();
        object.set("note", shown->Note);
        object.set("box", shown->Box);
        object.set("boxDetail", shown->BoxDetail);
        object.set("description", shown->Description);
        return object;
    }
    bool Busy() const { return rules_.Busy(); }
    bool Shows(const val& Texts) const { return rules_.Shows(TextsOf(Texts)); }

private:
    SessionRules rules_;
};

bool EscPutsBack(bool ShownAtPress, const val& AtPress, const val& Now) {
    return EscPutsThePictureBack(ShownAtPress, TextsOf(AtPress), TextsOf(Now));
}

// The noise generator's place, as a decimal text (64 bits do not fit a
// JavaScript number).
std::string NoiseState() { return std::to_string(Context().Noise.State()); }
void SetNoiseState(const std::string& State) { Context().Noise.SetState(std::stoull(State)); }

// ---- The parameters' section: every value and position from param_sweep.h ----

// The names the formulas read, in kParamNames order ("KT").
std::string ParamsReadText(const std::string& X, const std::string& Y, const std::string& Z) {
    return ParamsRead(X, Y, Z);
}

// A parameter's texts from the page's {value, from, to, step}.
ParamText ParamTextOf(const val& Param) {
    return {Param["value"].as<std::string>(), Param["from"].as<std::string>(), Param["to"].as<std::string>(),
            Param["step"].as<std::string>()};
}

// The parameter Name's slider from its texts {value, from, to, step}:
// {steps, position} (where its value stands), or {error}.
val Slider(const std::string& Name, const val& Param) {
    const ParamText text = ParamTextOf(Param);
    SliderRange range;
    val result = val::object();
    const std::string error = Name.size() == 1 ? ReadSliderRange(Name[0], text, range) : "no parameter " + Name;
    if (!error.empty()) {
        result.set("error", error);
        return result;
    }
    result.set("steps", range.Steps);
    result.set("position", SliderPosition(range, text.Value));
    return result;
}

// Reads the range again: the texts have been checked by Slider.
SliderRange RangeOf(const val& Param) {
    SliderRange range;
    ReadSliderRange('K', ParamTextOf(Param), range);
    return range;
}

std::string SliderText(const val& Param, int Position) { return SliderValueText(RangeOf(Param), Position); }

AnimationLoop LoopOf(const std::string& Loop) {
    return Loop == "forward-and-back" ? AnimationLoop::ForwardAndBack : AnimationLoop::Forward;
}

// A Play period text: {seconds} or {error}.
val PlayPeriod(const std::string& Text) {
    double seconds = 0.0;
    val result = val::object();
    const std::string error = ReadPlayPeriod(Text, seconds);
    if (error.empty()) result.set("seconds", seconds);
    else result.set("error", error);
    return result;
}

int PlayAt(const val& Param, double ElapsedSeconds, double PeriodSeconds, const std::string& Loop) {
    return PlayPosition(RangeOf(Param), ElapsedSeconds, PeriodSeconds, LoopOf(Loop));
}

// An animation of the parameter Name from the texts From to To, with the
// texts of its number of values and frame time: {frames, frameMs,
// fileFrames}, or {error} (the setting named as the page names it, its
// rule the core's, as velmora-render reads its options).
val AnimationPlan(const std::string& Name, const std::string& From, const std::string& To,
                  const std::string& FramesText, const std::string& Loop, const std::string& FrameMsText) {
    val result = val::object();
    int frames = 0, frameMs = 0;
    std::string error;
    if (ParamIndex(Name) < 0) error = "no parameter " + Name;
    else if (std::string takes = ReadAnimationFrames(FramesText, frames); !takes.empty())
        error = "Frames takes " + takes;
    else if (std::string takes = ReadAnimationFrameMs(FrameMsText, frameMs); !takes.empty())
        error = "Frame ms takes " + takes;
    else {
        try {
            TextToNumber(From);
            TextToNumber(To);
        } catch (const FloatingPointFault& fault) {
            error = fault.what();
        }
    }
    if (error.empty()) error = AnimationLimitError(kSide, kSide, AnimationFileFrames(frames, LoopOf(Loop)));
    if (!error.empty()) {
        result.set("error", error);
        return result;
    }
    result.set("frames", frames);
    result.set("frameMs", frameMs);
    result.set("fileFrames", AnimationFileFrames(frames, LoopOf(Loop)));
    return result;
}

// The texts of the animation's frame F (from 0): Texts with the parameter's
// value text for that frame, {texts, value}, or {error}.
val AnimationFrameTexts(const val& Texts, const std::string& Name, const std::string& From, const std::string& To,
                        int Frames, const std::string& Loop, int F) {
    val result = val::object();
    PanelTexts texts = TextsOf(Texts);
    const int index = ParamIndex(Name);
    double from = 0.0, to = 0.0, at = 0.0;
    try {
        from = TextToNumber(From);
        to = TextToNumber(To);
    } catch (const FloatingPointFault& fault) {
        result.set("error", std::string(fault.what()));
        return result;
    }
    const int k = AnimationValueIndex(F, Frames, LoopOf(Loop));
    if (index < 0 || !AnimationValue(from, to, k, Frames, at)) {
        result.set("error", AnimationOverflowError(F, AnimationFileFrames(Frames, LoopOf(Loop)), Name.empty() ? '?' : Name[0],
                                                   From, To));
        return result;
    }
    texts.Params.Param[static_cast<std::size_t>(index)].Value = AnimationValueText(at);
    result.set("texts", ObjectOf(texts));
    result.set("value", texts.Params.Param[static_cast<std::size_t>(index)].Value);
    return result;
}

// The message for frame F of FileFrames whose run (Result, as Render
// reports it) ended in an error, as velmora-render words it.
std::string FrameError(const val& Texts, const val& Result, int F, int FileFrames, const std::string& Name,
                       const std::string& Value) {
    return AnimationFrameError(TextsOf(Texts), OutcomeOf(Result), F, FileFrames, Name.empty() ? '?' : Name[0], Value);
}

val BytesOf(const std::vector<std::uint8_t>& Bytes) {
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(Bytes.size(), Bytes.data())).call<val>("slice");
}

// The picture's rows as PNG compresses them (png_encoder.h), for the
// browser's deflate.

val PictureRows() { return BytesOf(PngRows(Rgba().data(), kSide, kSide)); }

// The animated PNG's start, carrying SceneText (its first frame's) unless "".
val ApngHead(int FileFrames, const std::string& SceneText) {
    const std::vector<std::uint8_t> head = ApngStart(kSide, kSide, FileFrames);
    std::string bytes(head.begin(), head.end());
    if (!SceneText.empty()) InsertPngSceneChunk(bytes, SceneText);
    return BytesOf(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

val ApngFramePart(int F, int FrameMs, const val& Zlib) {
    const std::vector<std::uint8_t> zlib = emscripten::convertJSArrayToNumberVector<std::uint8_t>(Zlib);
    return BytesOf(ApngFrame(F, kSide, kSide, FrameMs, zlib));
}

val ApngTail() { return BytesOf(ApngEnd()); }

std::string SceneName(const std::string& Title) { return SceneFileNameOfTitle(Title); }
std::string PictureName(const std::string& Title, const std::string& Extension) {
    return PictureFileNameOfTitle(Title, Extension);
}

}  // namespace
}  // namespace velmora

EMSCRIPTEN_BINDINGS(velmora) {
    using namespace velmora;
    // The run context's store is allocated as the module starts, before the
    // page holds any view of the module's memory (which a later growth would
    // leave stale).
    Context();
    emscripten::function("fields", &Fields);
    emscripten::function("defaultTexts", &DefaultTexts);
    emscripten::function("setY2", &SetY2Text);
    emscripten::function("dragTexts", &DragTexts);
    emscripten::function("keyTexts", &KeyTexts);
    emscripten::function("distanceText", &DistanceText);
    emscripten::function("wheelText", &WheelText);
    emscripten::function("pinchNotches", &PinchNotches);
    emscripten::function("readScene", &ReadSceneText);
    emscripten::function("readSceneFile", &ReadSceneFile);
    emscripten::function("pictureScene", &PictureScene);
    emscripten::function("sceneReadLimit", +[] { return static_cast<double>(kSceneFileReadLimit); });
    emscripten::function("writeScene", &WriteSceneText);
    emscripten::function("sceneSizeError", &SceneSizeError);
    emscripten::function("sceneLink", &LinkOf);
    emscripten::function("pictureLink", &PictureLinkOf);
    emscripten::function("readLink", &ReadLink);
    emscripten::function("isSceneLink", &IsLink);
    emscripten::function("rgbaView", &RgbaView);
    emscripten::function("encodePng", &EncodePng);
    emscripten::function("render", &Render);
    emscripten::function("pictureSvg", &SvgOfRun);
    emscripten::function("meshFile", &MeshFile);
    emscripten::function("noiseState", &NoiseState);
    emscripten::function("progressAfterMs", +[] { return kProgressAfterMs; });
    emscripten::function("progressEveryMs", +[] { return kProgressEveryMs; });
    emscripten::function("setNoiseState", &SetNoiseState);
    emscripten::function("escPutsBack", &EscPutsBack);
    emscripten::function("paramNames", +[] { return std::string(kParamNames); });
    emscripten::function("paramsRead", &ParamsReadText);
    emscripten::function("slider", &Slider);
    emscripten::function("sliderText", &SliderText);
    emscripten::function("playPeriod", &PlayPeriod);
    emscripten::function("playPosition", &PlayAt);
    emscripten::function("defaultPlayPeriod", +[] { return kDefaultPlayPeriodSeconds; });
    emscripten::function("animationPlan", &AnimationPlan);
    emscripten::function("animationFrameTexts", &AnimationFrameTexts);
    emscripten::function("animationFrameError", &FrameError);
    emscripten::function("defaultFrameMs", +[] { return kDefaultAnimationFrameMs; });
    emscripten::function("pictureRows", &PictureRows);
    emscripten::function("apngHead", &ApngHead);
    emscripten::function("apngFrame", &ApngFramePart);
    emscripten::function("apngTail", &ApngTail);
    emscripten::function("sceneFileName", &SceneName);
    emscripten::function("pictureFileName", &PictureName);
    emscripten::class_<PageSession>("Session")
        .constructor<>()
        .function("asked", &PageSession::Asked)
        .function("askedRestore", &PageSession::AskedRestore)
        .function("counts", &PageSession::Counts)
        .function("progress", &PageSession::Progress)
        .function("ended", &PageSession::Ended)
        .function("busy", &PageSession::Busy)
        .function("shows", &PageSession::Shows);
}
