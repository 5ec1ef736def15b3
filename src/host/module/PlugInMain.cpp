// The plug-in module's one export. Everything else in the module is local
// (see plugin.map), so the viewer and other plug-ins see only this entry.

#include "HostTables.h"
#include "MainWindowAssembly.h"
#include "wxMainFrm.h"
#include "wxPlocha.h"

extern "C" __attribute__((visibility("default"))) bool PlugInMain(uint32_t hostHandshakeVersion,
                                                                    uint32_t* agreedVersion,
                                                                    hostsdk::SetupProc* setup,
                                                                    const hostsdk::WindowData* window)
{
    InstallMainWindow();
    SetCanvasFactory(&CreatePlochaWindow);
    SetRulerFactory(&CreateRulerWindow);
    return host::PlugInMain(hostHandshakeVersion, agreedVersion, setup, window);
}
