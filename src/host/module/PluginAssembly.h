#pragma once
// The plug-in's windows as its entry assembles them before the application
// starts: the main window and its navigator, the canvas with its services,
// the rulers, the page strips with their page lists and the strips' notices.
// The assembled plug-in's test runs the same steps.

#include "ExportOptionsRun.h"
#include "MainWindowAssembly.h"
#include "PagesMenu.h"
#include "SheetPanelUpdates.h"
#include "TextEditorServices.h"
#include "Pravitko.h"
#include "wxMainFrm.h"
#include "wxPlocha.h"
#include "wxSelectColors.h"
#include "wxStrPanel.h"
#include "wxStrScroll.h"
#include "wxVMenu.h"

inline void AssemblePluginWindows()
{
    // Before the main window: its assembly installs the panels' seams.
    InstallLayoutPanelCalls();
    InstallMainWindow();
    InstallPlochaServices();
    SetCanvasFactory(&CreatePlochaWindow);
    SetRulerFactory(&CreateRulerWindow);
    InstallExportOptionsDialog();
    InstallTextEditorServices();

    // The frame library does not link the canvas library: what the frame
    // asks of the rulers and what the strips tell the frame go through here.
    RulerCalls rulers;
    rulers.syncOrigin = [](wxWindow* ruler) {
        if (auto* pravitko = dynamic_cast<Pravitko*>(ruler))
            pravitko->SyncOrigin();
    };
    rulers.resetFonts = [] { Pravitko::ResetFonts(); };
    rulers.setClickNotifier = [](wxWindow* ruler, std::function<void(wxWindow*)> notify) {
        if (auto* pravitko = dynamic_cast<Pravitko*>(ruler))
            pravitko->SetClickNotifier(std::move(notify));
    };
    SetRulerCalls(std::move(rulers));
    SetColoursDialogRunner([](wxMainFrm& frame) { RunDisplayColoursDialog(&frame, frame.GetController()); });
    wxStrPanel::UseNotifier([](wxStrPanel& strip, bool activated) { NotifyPageStrip(strip, activated); });
    // Page strips with their page lists.
    wxStrPanel::UseListMaker(&wxStrScroll::MakeStripList);
    wxStrScroll::UseMenuBuilder([](int mode, bool dockingChecked) -> wxMenu* {
        CProstredi* controller = GetStripController();
        return BuildPagesContextMenu(controller ? controller->GetAccel() : nullptr, mode, false, true,
                                     dockingChecked);
    });
    SetPageStripFactory([](wxMainFrm& frame, int id, const wxString& title, int dockState, int groupId) -> wxWindow* {
        auto* strip = new wxStrPanel(&frame, id, title, "Pages", dockState, frame.GetController(), groupId);
        strip->RestorePlacement(true);
        return strip;
    });
}
