#pragma once
// The plug-in's main window: installs the factory through which the
// application makes a wxMainFrm when the operator opens the system, and the
// sheet navigator's factory the window lays out under its canvas. The
// plug-in's entry calls it before the application starts; the canvas's
// factory is installed beside it by the canvas's own assembly.

#include <functional>

#include <wx/string.h>

class CProstredi;
class wxMainFrm;
class wxWindow;
struct NavigatorCalls;

void InstallMainWindow();

// The two rulers beside the canvas (7390 above it, 7391 to its left), made
// by the canvas library that owns them; ready is the window's ready flag.
// Without a factory the canvas block has no rulers.
using RulerFactory = std::function<wxWindow*(wxWindow* parent, int id, bool horizontal, CProstredi& controller,
                                             std::function<bool()> ready)>;
void SetRulerFactory(RulerFactory factory);
const RulerFactory& GetRulerFactory();

// The seams that wait for a main window, filled for this one (the window
// fills them once built, and empties them again when it goes): the
// engine's replies reach its controller; the imposition editing reads its
// view options, its guide tool and canvas tool, asks it the auto-fill
// question; variable-data reads run on a worker in its busy loop; a
// palette's pending edit is committed; the source-file flag starts a link
// check; page previews are drawn through the thumbnail cache. The canvas's
// own entries are the canvas library's (InstallPlochaServices).
void InstallMainWindowSeams(wxMainFrm& frame);
void RemoveMainWindowSeams(wxMainFrm& frame);

// The navigator of the window (7389) with its events bound to the window
// and its controller, and the calls the window makes filled.
wxWindow* CreateSheetNavigator(wxMainFrm& frame, const wxString& programFolder, bool showRulers,
                               NavigatorCalls& calls);
