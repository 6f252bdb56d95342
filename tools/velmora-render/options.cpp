/*
 * Turns the program's arguments into one CommandLine in two stages. A single pass looks names up
 * through the small helpers, takes the next argument as the value where one is needed, and stores
 * it in the render or the eval half, leaving numbers and structured texts to the parsers of
 * option_values.h. Rules that span several options wait until the pass is over, since options may
 * come in any order; OutputsTogether then judges the filled RenderOptions. The first problem met
 * ends the parse with nullopt and its message in error.
 */
#include "options.h"

#include <string_view>

#include "option_values.h"

#include "ControlPanel/export/turntable.h"
#include "ControlPanel/run/shown_text.h"

namespace velmora {

// The extern declaration in options.h gives this constant external linkage; a const at namespace
// scope would otherwise be private to this file. The macro is used as an expression, so the build
// has to define it.
const bool kWebPageBuilt = VELMORA_WEB_PAGE != 0;

namespace {

// Render options that take a value and are not panel fields; what is done
// with the value happens once it has been read.
enum class ValueOption {
    // None stands for a name that is not in this list, which may still be a panel field, an --eval
    // option or an error.
    None, Output, Scene, SaveScene, Size, Turntable, WebPage, Embed, Param, ParamRange, Animate, AnimateFrames, Loop,
    FrameMs, Grid, Weld, SizeMm, Thickness
};

// Names match exactly, with no abbreviations and no --name=value form. A new option needs an
// enumerator, a line here and a case in ParseCommandLine's switch; without the case its value
// would be read and dropped.
ValueOption ValueOptionOf(std::string_view name) {
    if (name == "-o") return ValueOption::Output;
    if (name == "--scene") return ValueOption::Scene;
    if (name == "--save-scene") return ValueOption::SaveScene;
    if (name == "--size") return ValueOption::Size;
    if (name == "--turntable") return ValueOption::Turntable;
    if (name == "--web-page") return ValueOption::WebPage;
    if (name == "--embed") return ValueOption::Embed;
    if (name == "--param") return ValueOption::Param;
    if (name == "--param-range") return ValueOption::ParamRange;
    if (name == "--animate") return ValueOption::Animate;
    if (name == "--frames") return ValueOption::AnimateFrames;
    if (name == "--loop") return ValueOption::Loop;
    if (name == "--frame-ms") return ValueOption::FrameMs;
    if (name == "--grid") return ValueOption::Grid;
    if (name == "--weld") return ValueOption::Weld;
    if (name == "--size-mm") return ValueOption::SizeMm;
    if (name == "--thickness") return ValueOption::Thickness;
    return ValueOption::None;
}

// Where a file option's name is kept; nullptr for the other options.
std::string* PathOf(RenderOptions& o, ValueOption option) {
    // The pointer leads into o itself. The parser uses it to test for empty and repeated names
    // before the switch stores the value, so a new file option listed here gets both checks.
    switch (option) {
        case ValueOption::Output: return &o.OutputPath;
        case ValueOption::Scene: return &o.ScenePath;
        case ValueOption::SaveScene: return &o.SaveScenePath;
        case ValueOption::WebPage: return &o.WebPagePath;
        default: return nullptr;
    }
}

// The table knows fields without their dashes, so --y2 is looked up as y2. A name without the two
// dashes, such as -o, is no field.
const PanelField* FieldOfName(std::string_view name) {
    return name.starts_with("--") ? FieldOfOption(name.substr(2)) : nullptr;
}

// The result points into o, and the caller writes the value through it. A repeated --eval, --r or
// --s therefore overwrites the earlier text.
std::string* EvalField(EvalOptions& o, std::string_view name) {
    if (name == "--eval") return &o.Formula;
    if (name == "--r") return &o.R;
    if (name == "--s") return &o.S;
    return nullptr;
}

// The outputs' options together: --animate, --turntable and --web-page
// each with what they need and nothing they refuse, and the memory an
// animation or turntable would need, checked before anything is drawn.
// "" or the usage error.
std::string OutputsTogether(const RenderOptions& render, bool loopGiven) {
    // Grid and weld need their own flags because their defaults are real values and --weld 0 is a
    // legal choice. The two millimetre options must be above 0, so a value above 0 already means
    // that they were given.
    if ((render.GridGiven || render.WeldGiven || render.SizeMm > 0 || render.Thickness > 0) && !render.Mesh())
        return "--grid, --weld, --size-mm and --thickness go with a mesh: -o FILE.stl, FILE.obj or FILE.3mf";
    // Width and Height are compared with the default and no flag records --size, so --size 500x500
    // passes here like no --size at all.
    if (render.Mesh() && (render.Frames > 0 || render.Animate || !render.WebPagePath.empty() ||
                          render.Width != kDefaultPictureSize || render.Height != kDefaultPictureSize))
        return "a mesh (-o FILE.stl, FILE.obj or FILE.3mf) goes with neither --size, --turntable, --animate nor --web-page";
    // Refused before anything is sampled, as a turntable's frames are.
    if (render.Mesh())
        if (std::string error = MeshLimitError(render.MeshR, render.MeshS, render.Thickness > 0); !error.empty())
            return error;
    // A frame count above 0 shows that --frames was given, while --loop and --frame-ms share
    // loopGiven, because their settings have defaults that look the same as given values.
    if (!render.Animate && (render.Animation.Frames > 0 || loopGiven))
        return "--frames, --loop and --frame-ms go with --animate";
    // The order of these tests decides which message appears when several rules are broken. The
    // limit comes last and uses the file's frame count, which depends on the loop as well as on
    // --frames.
    if (render.Animate) {
        if (render.Animation.Frames == 0) return "--animate needs --frames N";
        if (render.Frames > 0) return "--animate does not go with --turntable";
        if (render.OutputPath.empty()) return "--animate needs -o FILE.webp";
        if (!HasExtension(render.OutputPath, ".webp"))
            return "--animate writes an animated WebP: the -o file must end in .webp";
        if (!render.WebPagePath.empty()) return "--web-page does not go with --animate";
        // Refused before anything is drawn, not an hour later.
        if (std::string error = AnimationLimitError(render.Width, render.Height,
                                                    AnimationFileFrames(render.Animation.Frames, render.Animation.Loop));
            !error.empty())
            return error;
    }
    // An animation together with a turntable has already been refused above, so from here on
    // Frames means a turntable alone.
    if (render.Frames > 0) {
        if (render.OutputPath.empty()) return "--turntable needs -o FILE.webp";
        // The file holds a WebP whatever its name; the name is made to say so.
        if (!HasExtension(render.OutputPath, ".webp"))
            return "--turntable writes an animated WebP: the -o file must end in .webp";
        if (render.Json) return "--json does not go with --turntable";
        // Refused before anything is drawn, not an hour later.
        if (std::string error = TurntableLimitError(render.Width, render.Height, render.Frames); !error.empty())
            return error;
    }
    // EmbedGiven is tested rather than EmbedView, since --embed full leaves EmbedView false and
    // still needs a page.
    if (render.EmbedGiven && render.WebPagePath.empty()) return "--embed goes with --web-page";
    if (!render.WebPagePath.empty() && (render.Frames > 0 || render.Width != kDefaultPictureSize ||
                                        render.Height != kDefaultPictureSize)) {
        return "--web-page draws the page's 500x500 picture: it goes with neither --size nor --turntable";
    }
    return "";
}

}  // namespace

// The answer follows from OutputPath alone, so it can be relied on once all the arguments have
// been read; before -o is met it is false.
bool RenderOptions::Mesh() const {
    return HasExtension(OutputPath, ".stl") || HasExtension(OutputPath, ".obj") || HasExtension(OutputPath, ".3mf");
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    RenderOptions& render = cl.render;
    // These two flags record which family of options was seen. They are compared after the loop,
    // when --eval can no longer turn up later.
    bool renderOption = false;
    bool evalOption = false;
    std::vector<ParamOption> params;  // --param goes with a picture and with --eval
    bool loopGiven = false;           // --loop or --frame-ms, which only --animate takes
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // The parse ends here, so whatever follows is not looked at: "--help --bogus" shows the
        // help, while "--bogus --help" fails on the first name. In "-o --help" the second text is
        // the value of -o and does not reach this test.
        if (name == "--help" || name == "-h") {
            cl.mode = CommandLine::Mode::Help;
            return cl;
        }
        if (name == "--version") {
            cl.mode = CommandLine::Mode::Version;
            return cl;
        }
        // The switches without a value are dealt with before the lookup, because everything below
        // consumes the next argument.
        const bool disp = name.starts_with("--") && name.substr(2) == kDispersionOption;
        if (disp || name == "--json") {
            (disp ? render.Disp : render.Json) = true;
            renderOption = true;
            continue;
        }
        const PanelField* field = FieldOfName(name);
        const ValueOption option = ValueOptionOf(name);
        // Stays null unless the name belongs to --eval; further down this pointer decides where
        // the value goes.
        std::string* evalField = nullptr;
        if (option == ValueOption::Param) {
            // Neither kind: it goes with both.
        } else if (field != nullptr || option != ValueOption::None) {
            renderOption = true;
        } else if ((evalField = EvalField(cl.eval, name)) != nullptr) {
            evalOption = true;
            // Only --eval itself changes the mode. --r and --s merely set evalOption, so that they
            // can be refused if --eval never comes.
            if (name == "--eval") cl.mode = CommandLine::Mode::Eval;
        } else {
            error = "unknown option: " + ShownText(name);
            return std::nullopt;
        }
        // The value is taken as it stands, so texts such as "-30" are values.
        if (i + 1 >= args.size()) {
            // The name is shown as it stands because it has already matched a known option.
            error = "missing value after " + name;
            return std::nullopt;
        }
        // Stepping i here makes the loop's own increment land on the next option: for "--r",
        // "-30", "--s" the index goes from 0 to 1 for the value and then to 2.
        const std::string& value = args[++i];
        // A file option names one file: an empty name would write nothing,
        // and a second would drop the first without a word.
        if (std::string* path = PathOf(render, option); path != nullptr) {
            if (value.empty()) {
                error = name + " takes a file name, not \"\"";
                return std::nullopt;
            }
            // A path that is not empty serves as the mark of an earlier use, which works because
            // empty names were refused just above.
            if (!path->empty()) {
                error = name + " given twice (" + ShownPath(*path) + " and " + ShownPath(value) + ")";
                return std::nullopt;
            }
        }
        if (evalField != nullptr) {
            *evalField = value;
        } else if (field != nullptr) {
            // Repeated fields are all kept in command line order; nothing is merged here.
            render.Texts.emplace_back(field, value);
            // Comparing the member pointer identifies the field by the text it fills, whatever its
            // option is called.
            if (field->Text == &PanelTexts::EditY2) render.HasY2 = true;
        } else {
            switch (option) {
                case ValueOption::Output: render.OutputPath = value; break;
                case ValueOption::Scene: render.ScenePath = value; break;
                case ValueOption::SaveScene: render.SaveScenePath = value; break;
                case ValueOption::Size:
                    if (!ParseSize(value, render, error)) return std::nullopt;
                    break;
                case ValueOption::Turntable:
                    if (!ParseFrames(value, render, error)) return std::nullopt;
                    break;
                case ValueOption::WebPage:
                    // Checked at run time, so a build without the page still knows the option and
                    // can say why it is refused.
                    if (!kWebPageBuilt) {
                        error = "--web-page: this velmora-render was built without the web page (VELMORA_WEB=ON)";
                        return std::nullopt;
                    }
                    render.WebPagePath = value;
                    break;
                case ValueOption::Embed:
                    if (render.EmbedGiven) {
                        error = "--embed given twice";
                        return std::nullopt;
                    }
                    if (value != "view" && value != "full") {
                        error = "--embed takes view or full, not " + QuotedText(value);
                        return std::nullopt;
                    }
                    render.EmbedGiven = true;
                    render.EmbedView = value == "view";
                    break;
                case ValueOption::Param: {
                    std::string text;
                    // The index refers to kParamNames, and text receives what follows the "=". On
                    // failure ParamName has already filled error.
                    const auto index = ParamName(name, value, "NAME=TEXT, e.g. T=0.5", text, error);
                    if (!index) return std::nullopt;
                    params.push_back({*index, text});
                    break;
                }
                case ValueOption::ParamRange:
                    if (!ParseParamRange(value, render, error)) return std::nullopt;
                    break;
                case ValueOption::Animate:
                    if (!ParseAnimate(value, render, error)) return std::nullopt;
                    break;
                case ValueOption::AnimateFrames:
                    if (!ParseAnimationFrames(value, render, error)) return std::nullopt;
                    break;
                case ValueOption::Loop:
                    if (!ParseLoop(value, render, error)) return std::nullopt;
                    loopGiven = true;
                    break;
                case ValueOption::FrameMs:
                    if (!ParseFrameMs(value, render, error)) return std::nullopt;
                    loopGiven = true;
                    break;
                case ValueOption::Grid:
                    if (!ParseGrid(value, render, error)) return std::nullopt;
                    break;
                case ValueOption::Weld:
                    if (!ParseWeld(value, render, error)) return std::nullopt;
                    break;
                case ValueOption::SizeMm:
                    // One parser serves both millimetre options; the name is passed for its
                    // messages, and the limit and the target member tell them apart.
                    if (!ParseMillimetres(name, value, kMaxSizeMm, render.SizeMm, error)) return std::nullopt;
                    break;
                case ValueOption::Thickness:
                    if (!ParseMillimetres(name, value, kMaxThicknessMm, render.Thickness, error)) return std::nullopt;
                    break;
                case ValueOption::None: break;
            }
        }
    }
    // For "--s", "2", "--eval", "R*S" evalOption is set first and the mode follows later, so this
    // passes; without --eval the mode is still Render and the options are refused.
    if (evalOption && cl.mode != CommandLine::Mode::Eval) {
        error = "--r and --s go with --eval";
        return std::nullopt;
    }
    // --param sets neither flag, which is what lets it go with both modes.
    if (renderOption && evalOption) {
        error = "--eval takes only --r, --s and --param";
        return std::nullopt;
    }
    // Copied to the render half first and moved to the eval half second; the other way round the
    // render half would get an emptied list.
    render.Params = params;
    cl.eval.Params = std::move(params);
    // This runs for --eval too, where the render half still holds its defaults and so passes. The
    // assignment leaves error empty on success.
    if (error = OutputsTogether(render, loopGiven); !error.empty()) return std::nullopt;
    return cl;
}

}  // namespace velmora
