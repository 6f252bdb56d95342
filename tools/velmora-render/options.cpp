#include "options.h"

#include <string_view>

namespace velmora {

const char* const kUsage =
    "usage: velmora-render [--x F] [--y F] [--z F] [--alfa T] [--beta T] [--dist T]\n"
    "                      [--alfa-light T] [--beta-light T] [--x1 T] [--x2 T] [--y1 T] [--y2 T]\n"
    "                      [--r1 T] [--r2 T] [--s1 T] [--s2 T] [--rough T] [--disp]\n"
    "                      [-o FILE.png] [--json]\n"
    "       velmora-render --eval FORMULA [--r T] [--s T]\n"
    "       velmora-render --help\n"
    "\n"
    "Draws the surface x(r,s), y(r,s), z(r,s) as the desktop program's Start does,\n"
    "each option taking the text of the control panel field of that name.\n"
    "  -o FILE.png   write the 500 x 500 picture as the run left it\n"
    "  --json        print the run's counts and view state as one JSON object\n"
    "  --eval        evaluate one formula at r and s (default 0) and print its value\n"
    "Exit status: 0 finished, 1 ended on an error (text on stderr), 2 wrong usage.\n";

namespace {

// The text a value option fills: a panel field (--x for EditRovX, ...), or
// the output path.
std::string* RenderField(RenderOptions& o, std::string_view name) {
    if (name == "-o") return &o.OutputPath;
    if (!name.starts_with("--")) return nullptr;
    const PanelField* field = FieldOfOption(name.substr(2));
    return field != nullptr ? &(o.Panel.*field->Text) : nullptr;
}

std::string* EvalField(EvalOptions& o, std::string_view name) {
    if (name == "--eval") return &o.Formula;
    if (name == "--r") return &o.R;
    if (name == "--s") return &o.S;
    return nullptr;
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    bool renderOption = false;
    bool evalOption = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--help" || name == "-h") {
            cl.mode = CommandLine::Mode::Help;
            return cl;
        }
        const bool disp = name.starts_with("--") && name.substr(2) == kDispersionOption;
        if (disp || name == "--json") {
            (disp ? cl.render.Panel.CheckDisp : cl.render.Json) = true;
            renderOption = true;
            continue;
        }
        std::string* field = RenderField(cl.render, name);
        if (field != nullptr) {
            renderOption = true;
            if (name == "--y2") cl.render.HasY2 = true;
        } else if ((field = EvalField(cl.eval, name)) != nullptr) {
            evalOption = true;
            if (name == "--eval") cl.mode = CommandLine::Mode::Eval;
        } else {
            error = "unknown option: " + name;
            return std::nullopt;
        }
        // The value is taken as it stands, so texts such as "-30" are values.
        if (i + 1 >= args.size()) {
            error = "missing value after " + name;
            return std::nullopt;
        }
        *field = args[++i];
    }
    if (evalOption && cl.mode != CommandLine::Mode::Eval) {
        error = "--r and --s go with --eval";
        return std::nullopt;
    }
    if (renderOption && evalOption) {
        error = "--eval takes only --r and --s";
        return std::nullopt;
    }
    return cl;
}

}  // namespace velmora
