#pragma once
// The thread events that reach the application object on the GUI thread:
// their ids and the one way to post them from any thread.

#include <cstdint>

#include <wx/string.h>

class wxEvtHandler;
class wxThreadEvent;

namespace host {

namespace ThreadEventId {
enum : int32_t {
    First = 2200,
    CreateMainWindow = 2200,
    EndMainLoop = 2201,
    MainWindowGone = 2202,
    CloseMainWindowForShutdown = 2203,
    HostActiveDocument = 2207,
    HostDocumentNotice = 2209,
    HostDocumentSaved = 2211,
    HostDocumentChanged = 2213,
    RaiseMainWindow = 2215,
    CloseMainWindow = 2216,
    DeferredEvent = 2225,
    // The host unloads the plug-in: open dialogs end unanswered, no new
    // one is shown.
    BreakOffDialogs = 2227,
    // A job file handed over in a window session, for the main window.
    OpenJobInWindow = 2230,
    StartHotFolders = 2236,
    StopHotFolders = 2237,
    WorkerMessage = 2241,
    EndWorkerWait = 2242,
    EngineProgress = 2243,
    ShowEngineProgress = 2244,
    RefreshViews = 2245,
    WorkerFileDialog = 2246,
    EndCommandWait = 2247,
    WorkerFontDialog = 2249,
    CloseEngineProgress = 2256,
    ShowHelp = 2257,
    ShowAbout = 2258,
    RaiseAbout = 2259,
    LinkedFileResults = 2262,
    RedrawToolbars = 2265,
    OneMarkPalette = 2270,
    HotFolderStatus = 2271,
    // The start message, once the window is free and shows the job handed
    // over at the start.
    ShowIntroduction = 2272,
    Last = 2272,
};
} // namespace ThreadEventId

// The application object's event sink while it runs (null before and
// after). Set and cleared by the application on the GUI thread.
void SetApplicationSink(wxEvtHandler* sink);
bool HasApplicationSink();

// Posts a thread event with that id, text and integer to the application
// object; dropped when there is none. Safe from any thread.
bool PostToApplication(int32_t id, const wxString& text = wxString(), int32_t value = 0);
// Posts a prepared event (its id must be set); dropped without a sink.
bool PostToApplication(const wxThreadEvent& event);

} // namespace host
