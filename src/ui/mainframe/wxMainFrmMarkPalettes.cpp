#include "wxMainFrm.h"

#include "CProstredi.h"
#include "DataVstup.h"
#include "KitEvents.h"
#include "PaletteData.h"

void wxMainFrm::BindMarkPaletteEvents()
{
    Bind(wxEVT_PALETTE_BOOL, &wxMainFrm::OnPaletteBool, this);
    Bind(wxEVT_PALETTE_VALUE, &wxMainFrm::OnPaletteValue, this);
}

void wxMainFrm::OnPaletteBool(wxCommandEvent& event)
{
    auto* record = dynamic_cast<DataBool*>(event.GetClientObject());
    if (!record || !controller || !GetCurrentMontaz())
        return;
    controller->ApplyBoolCommand(event.GetId(), record);
}

void wxMainFrm::OnPaletteValue(wxCommandEvent& event)
{
    auto* record = dynamic_cast<DataVstup*>(event.GetClientObject());
    if (!record || !controller || !GetCurrentMontaz())
        return;
    RecordCommand(event.GetId());
    controller->ApplyPaletteValue(record);
}
