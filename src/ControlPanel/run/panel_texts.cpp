/*
 * Finds panel fields and parameters by name, and gives a new PanelTexts its defaults from the
 * kPanelFields table. Lookups are exact and case-sensitive, and the pointers they return lead into
 * that constant table, so callers never free them.
 */
#include "ControlPanel/run/panel_texts.h"

namespace velmora {

PanelTexts::PanelTexts() {
    for (const PanelField& field : kPanelFields) this->*field.Text = field.Default;
}

int ParamIndex(std::string_view Name) {
    // The length test also keeps Name[0] from reading an empty view.
    if (Name.size() != 1) return -1;
    const std::size_t at = kParamNames.find(Name[0]);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

const PanelField* FieldOfControl(std::string_view Control) {
    for (const PanelField& field : kPanelFields)
        if (field.Control == Control) return &field;
    return nullptr;
}

const PanelField* FieldOfOption(std::string_view Option) {
    for (const PanelField& field : kPanelFields)
        if (field.Option == Option) return &field;
    return nullptr;
}

}  // namespace velmora
