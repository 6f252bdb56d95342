#pragma once
// The panel's fields as the parts around the panel see them: the explorer,
// the session and the file actions read and write texts keyed by the field
// table's members (kPanelFields), never by control names, so a field that
// does not exist cannot be asked for.

#include <string>

#include "ControlPanel/run/panel_texts.h"

namespace velmora {

// A field of the panel: one of PanelTexts' text members, e.g.
// &PanelTexts::EditD. Every one of them is an edit box of the panel.
using FieldKey = std::string PanelTexts::*;

class TPanelFields {
public:
    // The text of one edit box, and setting it as typing would (without
    // leaving the field, so SetY2 does not run).
    virtual std::string Text(FieldKey Field) const = 0;
    virtual void SetText(FieldKey Field, const std::string& Text) = 0;
    // Every edit box and the check mark, as a run reads them, and all of
    // them set at once.
    virtual PanelTexts Texts() const = 0;
    virtual void SetTexts(const PanelTexts& Texts) = 0;
    // EditY2 recomputed from X1, X2, Y1 and the picture area's size, as
    // leaving one of those fields does; a fault shows a box and keeps Y2.
    virtual void UpdateY2() = 0;

protected:
    ~TPanelFields() = default;
};

}  // namespace velmora
