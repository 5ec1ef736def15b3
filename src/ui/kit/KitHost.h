#pragma once
// What the control kit and the palettes ask of the main window. The main
// window implements it and installs itself with SetKitHost while it lives;
// tests install a small fake frame. Everything here is GUI thread only,
// except where a member says otherwise.

#include <atomic>
#include <wx/event.h>
#include <wx/string.h>

#include <vector>

class wxWindow;
class wxVHelpController;
class wxVHelpProv;
class wxVTipWindow;
class DataBool;

// Ids of the main window's windows that palettes and kit code reach
// through the window register.
namespace KitWindowId
{
constexpr int SheetCanvas = 7359;
constexpr int MainWindow = 7360;
constexpr int SheetNavigator = 7389;
constexpr int Impositions = 3610;
constexpr int WaitDialog = 7536;
}

class KitHost
{
public:
    virtual ~KitHost() = default;

    // The help page and topic of a palette by its window id; an empty page
    // and -1 for windows without one.
    virtual void GetPaletteHelpTopic(wxWindow* palette, wxString& page, int& topicId) const = 0;
    // The help page of a topic id from the same table; empty when no page
    // has that topic.
    virtual wxString GetHelpTopicPage(int /*topicId*/) const { return wxString(); }
    // Marks the canvas for redrawing (and the palettes with it).
    virtual void RedrawCanvas(bool refreshPalettes) = 0;
    // true arms the deferred-layout timer as a 200 ms one-shot unless it
    // runs; false stops it.
    virtual void StartDeferredLayoutTimer(bool start) = 0;
    // Restarts the 200 ms one-shot highlight timer; Stop ends it.
    virtual void StartHighlightTimer() = 0;
    virtual void StopHighlightTimer() = 0;
    // The window the main window focuses at its next update (0: none).
    virtual void SetPendingFocusId(int id) = 0;
    virtual int GetPendingFocusId() const = 0;
    // The help objects the main window owns; null until they exist.
    virtual wxVHelpController* GetHelpController() const = 0;
    virtual wxVHelpProv* GetHelpProvider() const = 0;
    // The open tip window, which the tip window itself sets and clears.
    virtual wxVTipWindow* GetOpenTipWindow() const = 0;
    virtual void SetOpenTipWindow(wxVTipWindow* tip) = 0;
    // Set while the main window reopens the saved palettes: the docks are
    // laid out without animation meanwhile.
    virtual bool IsDockAnimationSuppressed() const { return false; }
    // The rulers, frozen with the canvas while an animation step lays the
    // dock areas out.
    virtual std::vector<wxWindow*> GetRulers() const { return {}; }
    // The text-mark editor's typed text, applied 500 ms after the last
    // change through the window's one-shot commit timer (cancel: the
    // pending one is dropped).
    virtual void ScheduleTextApply(int /*controlId*/, const wxString& /*text*/, bool /*cancel*/) {}
    // A text still waiting for that timer is applied now.
    virtual void FlushTextApply() {}
};

// The main window in use, or null before it exists and after it is gone.
KitHost* GetKitHost();
void SetKitHost(KitHost* host);

// Set by the main window's constructor and cleared when its start-up ends:
// meanwhile palettes neither fade in nor lay out the docks one by one.
extern std::atomic<bool> mainWindowStarting;
// Cleared by the main window's constructor and set when its start-up has
// finished; palette activation and page-strip refreshes wait for it.
extern std::atomic<bool> mainWindowReady;
// The window id the main window itself highlights for a while (-1: none).
extern std::atomic<int> mainHighlightId;

// The main window's own command event: the main window hands its id to the
// controller's mark command and keeps the answer in result. The message box
// sends it with id -1 after it closes, which ends an interactive canvas
// tool; the controller sends it too.
class wxMarkCommandEvent : public wxCommandEvent
{
public:
    explicit wxMarkCommandEvent(int id = -1);
    wxEvent* Clone() const override { return new wxMarkCommandEvent(*this); }
    DataBool* result = nullptr;
};
wxDECLARE_EVENT(MarkCommandEvent, wxMarkCommandEvent);
