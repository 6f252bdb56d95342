#pragma once
// The command line of velmora-render.

#include <optional>
#include <string>
#include <vector>

#include "ControlPanel/run/panel_texts.h"

namespace velmora {

struct RenderOptions {
    PanelTexts Panel;
    bool HasY2 = false;  // --y2 given; otherwise EditY2 is what the panel would show
    std::string OutputPath;
    bool Json = false;
};

struct EvalOptions {
    std::string Formula;
    std::string R = "0";
    std::string S = "0";
};

struct CommandLine {
    enum class Mode { Render, Eval, Help } mode = Mode::Render;
    RenderOptions render;
    EvalOptions eval;
};

extern const char* const kUsage;

// Parses the arguments after the program name; nullopt on wrong usage, with
// the reason in error.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

}  // namespace velmora
