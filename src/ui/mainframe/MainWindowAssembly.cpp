#include "MainWindowAssembly.h"

#include "CommandServices.h"
#include "GuiThread.h"
#include "LinkChecks.h"
#include "PluginApp.h"
#include "wxMainFrm.h"
#include "wxNavigArch.h"

#include <wx/button.h>

namespace
{
RulerFactory rulerFactory;
} // namespace

void SetRulerFactory(RulerFactory factory)
{
    rulerFactory = std::move(factory);
}

const RulerFactory& GetRulerFactory()
{
    return rulerFactory;
}

wxWindow* CreateSheetNavigator(wxMainFrm& frame, const wxString& programFolder, bool showRulers,
                               NavigatorCalls& calls)
{
    CProstredi& controller = *frame.GetController();
    NavigatorServices services = ControllerNavigatorServices(controller);
    services.innerScreenRect = [&frame] { return frame.GetInnerScreenRect(); };
    services.canvasScreenRect = [&frame] {
        wxWindow* canvas = frame.GetCanvas();
        return canvas ? canvas->GetScreenRect() : wxRect();
    };
    services.statusTextHeight = [&frame] { return frame.GetStatusTextHeight(); };
    auto* navigator = new wxNavigArch(&frame, programFolder, showRulers, services);

    // The imposition command 7389 reads the sheet typed into the navigator.
    CommandServices commands = GetCommandServices();
    commands.getNavigatorSheet = &ReadNavigatorSheet;
    SetCommandServices(commands);

    navigator->Bind(wxEVT_NAVIGATE, [&frame](wxCommandEvent& event) {
        if (CProstredi* owner = frame.GetController())
            owner->OnNavigatorCommand(event.GetId());
        if (wxWindow* canvas = frame.GetCanvas())
            canvas->SetFocus();
    });
    navigator->Bind(wxEVT_SHEET_ENTERED, [&frame](wxCommandEvent&) {
        if (CProstredi* owner = frame.GetController())
            owner->DoMarkCommand(NavigatorId::Navigator, true, true, nullptr);
    });
    navigator->Bind(wxEVT_HOTLIGHT_CLICKED, [&frame](wxCommandEvent&) { frame.OnHotFolderLightClick(); });
    // The link icon reloads (int 0) or just checks the linked files again.
    navigator->Bind(wxEVT_LINKICON_CLICKED, [&frame](wxCommandEvent& event) {
        frame.RecordCommand(event.GetId());
        frame.GetLinkChecks().OnLinkIconClicked(event.GetInt());
    });

    calls.linkStatusText = [navigator] { return navigator->GetLinkStatusText(); };
    calls.setViewRects = [navigator](const wxRect& main, const wxRect& canvas) {
        navigator->SetViewRects(main, canvas);
    };
    calls.rebuildScreenMap = [navigator] { navigator->RebuildScreenMap(); };
    calls.updateFromController = [navigator, &frame] {
        if (CProstredi* owner = frame.GetController())
            navigator->UpdateFromController(*owner);
    };
    calls.coloursButton = [navigator]() -> wxWindow* { return navigator->GetColoursButton(); };
    return navigator;
}

void InstallMainWindow()
{
    // The title is the layout's; the controller finds its data in the
    // plug-in's folder.
    host::SetMainWindowFactory([] { return new wxMainFrm(wxString(), host::GetPluginProgramPath()); });
    SetNavigatorFactory(&CreateSheetNavigator);
}
