#include "MainWindowAssembly.h"

#include "GuiThread.h"
#include "PluginApp.h"
#include "wxMainFrm.h"

void InstallMainWindow()
{
    // The title is the layout's; the controller finds its data in the
    // plug-in's folder.
    host::SetMainWindowFactory([] { return new wxMainFrm(wxString(), host::GetPluginProgramPath()); });
}
