#include "ControlPanel/run/formula_params.h"
#include "ControlPanel/run/run_steps.h"
#include "Graph3d_2005/numbers/real48.h"
#include "Graph3d_2005/numbers/rounding.h"
#include "Graph3d_2005/numbers/text_to_number.h"

namespace velmora {

namespace {

// The eight limits pass through the 6-byte real, which changes the grid of a
// run, so the narrowing is kept.
double ReadNarrowed(const std::string& text) { return NarrowToReal48(TextToNumber(text)); }

}  // namespace

void ReadPanel(TDraw3D& View, const PanelTexts& Panel, RunLocals& Run) {
    View.X1 = ReadNarrowed(Panel.EditX1);
    View.X2 = ReadNarrowed(Panel.EditX2);
    View.Y1 = ReadNarrowed(Panel.EditY1);
    View.Y2 = ReadNarrowed(Panel.EditY2);
    View.R1 = ReadNarrowed(Panel.EditR1);
    View.R2 = ReadNarrowed(Panel.EditR2);
    View.S1 = ReadNarrowed(Panel.EditS1);
    View.S2 = ReadNarrowed(Panel.EditS2);
    Run.FormulaX = Panel.EditRovX;
    Run.FormulaY = Panel.EditRovY;
    Run.FormulaZ = Panel.EditRovZ;
    Run.Alfa = TextToNumber(Panel.EditAlfa);
    Run.Beta = TextToNumber(Panel.EditBeta);
    View.AlfaLight = TextToNumber(Panel.EditAlfaLight);
    View.BetaLight = TextToNumber(Panel.EditBetaLight);
    // The low eight bits of the truncated roughness: 300 gives 44, -5 gives 251.
    const std::int32_t rough = TruncToInt32(ReadNarrowed(Panel.EditRough));
    Run.Rough = static_cast<std::uint8_t>(static_cast<std::uint32_t>(rough) & 0xFFu);
    View.Dist = TextToNumber(Panel.EditD);
    Run.Disp = Panel.CheckDisp ? 1 : 0;
    // Read as the angles are, not narrowed: "0" leaves them as they always were.
    for (std::size_t k = 0; k < kParamCount; ++k) View.*kParamVars[k] = TextToNumber(Panel.Params.Param[k].Value);
}

}  // namespace velmora
