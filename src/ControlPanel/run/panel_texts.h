#pragma once
// The control panel as a rendering run reads it: every field's text as the
// user typed it, and the check mark. Both front-ends fill this the same way,
// and every field, its default and its names live once, in kPanelFields.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

struct PanelTexts;

// One edit box of the panel.
struct PanelField {
    std::string_view Control;        // the edit box, e.g. "EditRovX"
    std::string PanelTexts::*Text;   // where a run reads its text
    std::string_view Default;        // the text the panel starts with
    std::string_view Option;         // velmora-render's --Option and the scene file's key
    std::string_view Name;           // what a screen reader says for the box
};

// The six parameters a formula may read besides r and s, in this order.
inline constexpr std::string_view kParamNames = "KNTXYZ";
inline constexpr std::size_t kParamCount = 6;

// A parameter's texts: its value, read as the angle fields are (the
// text-to-number conversion, kept as a double), and a slider's range and
// step, which only front-ends read.
struct ParamText {
    std::string Value = "0";
    std::string From = "0";
    std::string To = "1";
    std::string Step = "0.01";

    // All four texts at their defaults.
    bool IsDefault() const { return *this == ParamText(); }
    bool operator==(const ParamText&) const = default;
};

// The six parameters, K, N, T, X, Y, Z, by their place in kParamNames. Kept
// apart from the panel's 17 fields (kPanelFields), which stay as they are.
struct ParamTexts {
    std::array<ParamText, kParamCount> Param;

    bool IsDefault() const { return *this == ParamTexts(); }
    bool operator==(const ParamTexts&) const = default;
};

// The place of a parameter's name ("K" ... "Z", upper-case) in kParamNames,
// or -1 when Name is none of them.
int ParamIndex(std::string_view Name);

struct PanelTexts {
    // Every field at its default (kPanelFields), the check box unchecked,
    // every parameter at its defaults.
    PanelTexts();

    std::string EditX1, EditX2, EditY1, EditY2;
    std::string EditR1, EditR2, EditS1, EditS2;
    std::string EditRovX, EditRovY, EditRovZ;
    std::string EditAlfa, EditBeta, EditAlfaLight, EditBetaLight;
    std::string EditRough, EditD;
    bool CheckDisp = false;
    ParamTexts Params;

    bool operator==(const PanelTexts&) const = default;
};

// The check box: velmora-render's --disp, the scene file's "dispersion".
inline constexpr std::string_view kDispersionOption = "disp";
inline constexpr std::string_view kDispersionKey = "dispersion";

// The 17 edit boxes, in the order of the panel's creation.
inline constexpr std::array<PanelField, 17> kPanelFields = {{
    {"EditAlfa", &PanelTexts::EditAlfa, "30", "alfa", "Horizontal angle of the eye"},
    {"EditBeta", &PanelTexts::EditBeta, "25", "beta", "Vertical angle of the eye"},
    {"EditX1", &PanelTexts::EditX1, "-7", "x1", "Window left, x1"},
    {"EditX2", &PanelTexts::EditX2, "7", "x2", "Window right, x2"},
    {"EditY1", &PanelTexts::EditY1, "-7", "y1", "Window bottom, y1"},
    {"EditY2", &PanelTexts::EditY2, "7", "y2", "Window top, y2 (computed)"},
    {"EditR1", &PanelTexts::EditR1, "0", "r1", "r from"},
    {"EditR2", &PanelTexts::EditR2, "6.28", "r2", "r to"},
    {"EditS1", &PanelTexts::EditS1, "3.14", "s1", "s from"},
    {"EditS2", &PanelTexts::EditS2, "6.28", "s2", "s to"},
    {"EditRovX", &PanelTexts::EditRovX, "sin(r)*(4+2*cos(s))", "x", "Formula x(r,s)"},
    {"EditRovY", &PanelTexts::EditRovY, "cos(r)*(4+2*cos(s))", "y", "Formula y(r,s)"},
    {"EditRovZ", &PanelTexts::EditRovZ, "2*sin(s)", "z", "Formula z(r,s)"},
    {"EditD", &PanelTexts::EditD, "15", "dist", "Distance of the eye from the centre"},
    {"EditRough", &PanelTexts::EditRough, "20", "rough", "Roughness in percent"},
    {"EditAlfaLight", &PanelTexts::EditAlfaLight, "60", "alfa-light", "Horizontal angle of the light"},
    {"EditBetaLight", &PanelTexts::EditBetaLight, "30", "beta-light", "Vertical angle of the light"},
}};

// The field of an edit box or of an option name; nullptr when there is none.
const PanelField* FieldOfControl(std::string_view Control);
const PanelField* FieldOfOption(std::string_view Option);

}  // namespace velmora
