#pragma once
// The plug-in's main window: installs the factory through which the
// application makes a wxMainFrm when the operator opens the system, and the
// sheet navigator's factory the window lays out under its canvas. The
// plug-in's entry calls it before the application starts; the canvas's
// factory is installed beside it by the canvas's own assembly.

#include <wx/string.h>

class wxMainFrm;
class wxWindow;
struct NavigatorCalls;

void InstallMainWindow();

// The navigator of the window (7389) with its events bound to the window
// and its controller, and the calls the window makes filled.
wxWindow* CreateSheetNavigator(wxMainFrm& frame, const wxString& programFolder, bool showRulers,
                               NavigatorCalls& calls);
