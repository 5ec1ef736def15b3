// The plug-in module's one export. Everything else in the module is local
// (see plugin.map), so the viewer and other plug-ins see only this entry.

#include "HostTables.h"
#include "PluginAssembly.h"

extern "C" __attribute__((visibility("default"))) bool PlugInMain(uint32_t hostHandshakeVersion,
                                                                    uint32_t* agreedVersion,
                                                                    hostsdk::SetupProc* setup,
                                                                    const hostsdk::WindowData* window)
{
    AssemblePluginWindows();
    return host::PlugInMain(hostHandshakeVersion, agreedVersion, setup, window);
}
