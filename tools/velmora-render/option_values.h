#pragma once
// The values of velmora-render's options, each read and checked alone: a
// wrong one is a usage error naming the option and what it got (quoted as
// every message quotes a text). Which options go together is the command
// line's concern (options.cpp).

#include <cstddef>
#include <optional>
#include <string>

#include "ControlPanel/run/file_extension.h"
#include <string_view>

#include "options.h"

namespace velmora {

// A whole number of decimal digits only (no sign, no blanks); values past
// the limits of any option read as a large number rather than overflowing.
std::optional<int> WholeNumber(std::string_view text);

// --grid RxS: each side a whole number from 1 to kMaxMeshSide.
bool ParseGrid(const std::string& text, RenderOptions& o, std::string& error);

// --weld TOL: a number from 0 to 0.1 (0 welds nothing).
bool ParseWeld(const std::string& text, RenderOptions& o, std::string& error);

// --size-mm L (above 0, at most 100000) and --thickness MM (above 0, at
// most 1000), in millimetres.
bool ParseMillimetres(const std::string& option, const std::string& text, double Max, double& Into,
                      std::string& error);


// "NAME=REST" of --param, --param-range and --animate (Option): the
// parameter's place in kParamNames, with REST; or nullopt and the usage
// error, which shows Form.
std::optional<std::size_t> ParamName(const std::string& option, const std::string& value, const char* form,
                                     std::string& rest, std::string& error);

// Each reads its option's value into o; false with the usage error.
bool ParseSize(const std::string& text, RenderOptions& o, std::string& error);            // --size WxH
bool ParseFrames(const std::string& text, RenderOptions& o, std::string& error);          // --turntable N
bool ParseParamRange(const std::string& value, RenderOptions& o, std::string& error);     // --param-range
bool ParseAnimate(const std::string& value, RenderOptions& o, std::string& error);        // --animate
bool ParseAnimationFrames(const std::string& value, RenderOptions& o, std::string& error);  // --frames N
bool ParseLoop(const std::string& value, RenderOptions& o, std::string& error);           // --loop
bool ParseFrameMs(const std::string& value, RenderOptions& o, std::string& error);        // --frame-ms

}  // namespace velmora
