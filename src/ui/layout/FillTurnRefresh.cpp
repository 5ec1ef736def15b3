// The controller's push into the appearance palette's fill-order and
// work-and-turn buttons.

#include "SheetPanelUpdates.h"

#include "CProstredi.h"
#include "Montaz.h"
#include "WindowRegistry.h"
#include "wxFillButt.h"

namespace
{
constexpr int GreyedOrder = 7;
constexpr int DisabledOrder = 8;
} // namespace

bool UpdateFillAndTurnButtons(CProstredi& controller)
{
    Montaz* m = controller.GetCurrentMontaz();
    if (!m)
        return false;
    if (auto* fill = dynamic_cast<wxFillButt*>(LookupWindow(6742)))
    {
        // A cross-folded booklet shows its fill variants by letter.
        const bool lettered = m->GetImpoType() == 1 && m->GetSubtype() == 0 && m->crossfold;
        const int corner = m->GetDisplayCorner();
        if (!m->IsAutoFillActive(controller.GetMode()))
            fill->SetFillOrder(DisabledOrder, lettered, 0);
        else if (m->rowscount < 2 || m->columnscount < 2)
            // Nothing to step on a single row or column; the click still
            // reaches the imposition, which refuses it.
            fill->SetFillOrder(GreyedOrder, lettered, corner);
        else if (const int order = m->GetShownFillDirection(); order >= 0)
            fill->SetFillOrder(order, lettered, corner);
    }
    auto* turn = dynamic_cast<wxToggleTurn*>(LookupWindow(6741));
    return turn && turn->SetState(m->GetTurnButtonState());
}
