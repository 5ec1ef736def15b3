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

// What the window asks of the rulers it made, installed beside the factory
// by the same library; an empty entry does nothing.
struct RulerCalls
{
    // The idle update: a ruler whose drawn origin lags behind the view's
    // is drawn again.
    std::function<void(wxWindow* ruler)> syncOrigin;
    // The display changed: the rulers measure their fonts again.
    std::function<void()> resetFonts;
    // A left press on a ruler tells whom to tell (the window's last
    // clicked window, for the help topic).
    std::function<void(wxWindow* ruler, std::function<void(wxWindow*)> notify)> setClickNotifier;
};
void SetRulerCalls(RulerCalls calls);
const RulerCalls& GetRulerCalls();

// A page-strip palette became active (true) or is going (false): the main
// window it belongs to gets its page-strip event (wxEVT_PAGESTRIP_ACTIVATED
// or _CLOSED, the strip as the event's object and its id), at once. The
// page strip's library takes it as its notifier:
//   wxStrPanel::UseNotifier([](wxStrPanel& s, bool on) { NotifyPageStrip(s, on); });
void NotifyPageStrip(wxWindow& strip, bool activated);

// The page-strip palette of a page group, made by the strip's library:
// the frame as parent, a free window id of 3500 to 3530, the title, the
// dock state (never 7) and the group's id; null when none was made. The
// strip's library installs it once the thumbnail list exists; until then
// the frame opens no page strip (a strip without its list offers nothing
// to select), and its page-strip commands do nothing.
using PageStripFactory =
    std::function<wxWindow*(wxMainFrm& frame, int id, const wxString& title, int dockState, int groupId)>;
void SetPageStripFactory(PageStripFactory factory);
const PageStripFactory& GetPageStripFactory();

// ---- colours: the display colours dialog ----
// Runs the display colours dialog modally over the frame, made by the canvas
// library that owns it; the busy state brackets the run. Without a runner
// the navigator's colours button opens nothing.
using ColoursDialogRunner = std::function<void(wxMainFrm& frame)>;
void SetColoursDialogRunner(ColoursDialogRunner runner);
const ColoursDialogRunner& GetColoursDialogRunner();
// ---- end colours ----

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
