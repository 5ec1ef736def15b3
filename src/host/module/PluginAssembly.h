#pragma once
// The plug-in's windows as its entry assembles them before the application
// starts: the main window and its navigator, the canvas with its services,
// and the rulers. The assembled plug-in's test runs the same steps.

#include "MainWindowAssembly.h"
#include "wxMainFrm.h"
#include "wxPlocha.h"

inline void AssemblePluginWindows()
{
    InstallMainWindow();
    InstallPlochaServices();
    SetCanvasFactory(&CreatePlochaWindow);
    SetRulerFactory(&CreateRulerWindow);
}
