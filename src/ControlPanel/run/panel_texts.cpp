#include "ControlPanel/run/panel_texts.h"

namespace velmora {

PanelTexts::PanelTexts() {
    for (const PanelField& field : kPanelFields) this->*field.Text = field.Default;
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
