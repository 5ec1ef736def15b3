#pragma once
// What the application object of the GUI thread hands on to the windows:
// each member is filled by the window that owns it (the main window, the
// hot folders, the help) and called by the application when its thread
// event comes. The windows define the set here, below themselves; the
// host's application object calls it.

#include <cstdint>
#include <functional>
#include <memory>

#include <wx/string.h>

#include "OneMarkInfo.h"

class PolePdf;
class wxThreadEvent;
class wxWindow;

namespace host {

// Carried by thread event 2270 (the palettes below post it).
using OneMarkInfo = ::OneMarkInfo;

// Each member may be left empty while its owner does not exist.
struct ApplicationServices {
    // A look at the thread events the application does not act on itself
    // (engine replies, host document notices, worker requests and the
    // rest), before the host's handler takes them.
    std::function<void(wxThreadEvent& event)> handleOtherEvent;
    std::function<void()> startHotFolders;
    std::function<void()> stopHotFolders;
    std::function<void(const wxString& path)> showHelp;
    std::function<void(wxWindow* parent)> showAbout;
    // The hot folders' recorded status reaches the busy state and the main
    // window's light (2271).
    std::function<void(int32_t state)> hotFolderStatus;

    // The main window's share of the events, called only while it exists
    // and is not being destroyed.
    // A held-back event delivered when the window is free (2225).
    std::function<void(int32_t id, int32_t value, const wxString& text)> deliverDeferredEvent;
    // A worker's message box, file or font dialog request (2241, 2246,
    // 2249); without a main window wakeWorkerRequest lets the worker go on
    // with its default answer.
    std::function<void(wxThreadEvent& event)> showWorkerRequest;
    std::function<void(wxThreadEvent& event)> wakeWorkerRequest;
    // Views to refresh: bit 1 recompute, bit 2 page strips, bit 4 all
    // palettes (2245).
    std::function<void(int32_t bits)> refreshViews;
    // The linked-file check's result; the list is the window's now (2262).
    std::function<void(int32_t status, std::shared_ptr<PolePdf> list)> linkedFileResults;
    std::function<void()> redrawToolbarDocks;                      // 2265
    std::function<void(const OneMarkInfo& info)> buildOneMarkPalette; // 2270
    // A background check completed; the variable-data search reports.
    std::function<void()> checkDone;
    std::function<void(int32_t id, int32_t value)> findEvent;
    // The application became active: the main window's activation work.
    std::function<void()> appActivated;
    // The interface is busy (false), the main window takes its palettes
    // down (false), and the floating panels drop their stay-on-top style.
    std::function<bool()> isBusy;
    std::function<bool()> takingPalettesDown;
    std::function<void()> dropPanelsStayOnTop;
    // The controller's workspace mode; -1 when there is no controller.
    std::function<int()> workspaceMode;

    // The window session (the host's WindowSession.h): a job file the
    // viewer handed over while the main window is open, opened there as
    // File > Open does (2230).
    std::function<void(const wxString& path)> openJobInMainWindow;
};
// GUI thread.
void SetApplicationServices(const ApplicationServices& services);
const ApplicationServices& GetApplicationServices();

} // namespace host
