// The printer's-marks palettes the window builds: the marks palette (one
// check box per mark kind, the custom marks, the saved mark settings and
// the details button), the marks-details palette with one group box per
// kind, and the one-mark details palette a mark's menu asks for. The
// builders only make the controls; the window's handlers pass their
// commands to the controller, whose refresh sets them from the imposition.

#include "wxMainFrm.h"

#include "CProstredi.h"
#include "DataVstup.h"
#include "KitEvents.h"
#include "PaletteData.h"
#include "ApplicationServices.h"
#include "UpperWindowCalls.h"

void wxMainFrm::BindMarkPaletteEvents()
{
    Bind(wxEVT_PALETTE_BOOL, &wxMainFrm::OnPaletteBool, this);
    Bind(wxEVT_PALETTE_VALUE, &wxMainFrm::OnPaletteValue, this);
    host::ApplicationServices services = host::GetApplicationServices();
    services.buildOneMarkPalette = [this](const OneMarkInfo& info) {
        BuildOneMarkPalette(wxRect(info.x, info.y, 0, 0), info.text, info.value);
    };
    host::SetApplicationServices(services);
    if (const auto& install = GetMarkPaletteCalls().installBoxHooks)
        install(*this);
}

void wxMainFrm::ReleaseMarkPaletteServices()
{
    host::ApplicationServices services = host::GetApplicationServices();
    services.buildOneMarkPalette = nullptr;
    host::SetApplicationServices(services);
    if (const auto& release = GetMarkPaletteCalls().releaseBoxHooks)
        release();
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

// The builders live with the palettes above the window.

wxFrPanel* wxMainFrm::BuildMarksPalette(int dock)
{
    const auto& build = GetMarkPaletteCalls().buildMarks;
    return build ? build(*this, dock) : nullptr;
}

wxFrPanel* wxMainFrm::BuildMarksDetailsPalette(int dock)
{
    const auto& build = GetMarkPaletteCalls().buildMarksDetails;
    return build ? build(*this, dock) : nullptr;
}

void wxMainFrm::BuildOneMarkPalette(const wxRect& place, const wxString& title, int markId)
{
    if (const auto& build = GetMarkPaletteCalls().buildOneMark)
        build(*this, place, title, markId);
}
