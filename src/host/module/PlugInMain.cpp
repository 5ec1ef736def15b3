// The plug-in module's one export. Everything else in the module is local
// (see plugin.map), so the viewer and other plug-ins see only this entry.

#include "EngineEvents.h"
#include "HostTables.h"
#include "MainWindowAssembly.h"
#include "PagePreview.h"
#include "WindowRegistry.h"
#include "wxMainFrm.h"
#include "wxPlocha.h"

#include <wx/app.h>

extern "C" __attribute__((visibility("default"))) bool PlugInMain(uint32_t hostHandshakeVersion,
                                                                    uint32_t* agreedVersion,
                                                                    hostsdk::SetupProc* setup,
                                                                    const hostsdk::WindowData* window)
{
    InstallMainWindow();
    // Without the canvas's services the sheet never fits the window and the
    // editing library finds no canvas; without the preview drawer and the
    // paint hooks the pages show no content.
    InstallPlochaServices();
    InstallPlochaViewOptions();
    SetCanvasFactory(&CreatePlochaWindow);
    PagePreviewServices previews;
    previews.refreshLinkStatus = []
    {
        // The navigator's link icon (7548) shows the failed canvas preview.
        if (wxWindow* icon = LookupWindow(7548))
            icon->Refresh();
    };
    InstallPagePreviews(previews);
    // The engine's replies reach the main window's controller (a rendered
    // preview redraws the canvas, a page's colours go to the job).
    host::EngineEventServices events = host::GetEngineEventServices();
    events.interactiveController = []() -> CProstredi*
    {
        auto* app = dynamic_cast<host::PluginApp*>(wxTheApp);
        auto* frame = app ? dynamic_cast<wxMainFrm*>(app->GetMainWindow()) : nullptr;
        return frame ? frame->GetController() : nullptr;
    };
    host::SetEngineEventServices(events);
    return host::PlugInMain(hostHandshakeVersion, agreedVersion, setup, window);
}
