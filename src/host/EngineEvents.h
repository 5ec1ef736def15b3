#pragma once
// The GUI thread's handling of the engine's replies and of the host's
// notifications: waits end, engine messages are held until the window is
// free (or go to an automatic job's report), an export's progress is
// counted and its end shown or reported, and the end of a worker's
// operation leaves the main window's busy loop.

#include "PdfOutputFonts.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include <wx/string.h>

class CommandQueue;
class BusyState;
class CProstredi;
class wxThreadEvent;

class StringIntBarvy;

namespace host {

// The font dialog as the style reply sees it (PdfOutputFonts.h).
using ::FontStyleReceiver;
constexpr int FontDialogWindowId = 7491;

// What the handler asks of the windows, hot folders and caches. Each may be
// left empty; the answer without it is given beside it.
struct EngineEventServices
{
    // The controller of the main window; null when there is none.
    std::function<CProstredi*()> interactiveController;
    // The main window is being closed (false).
    std::function<bool()> isMainWindowClosing;
    // Close the running job report as broken off (nothing).
    std::function<void()> breakJobReport;
    // The requestor is the one whose job report runs (false).
    std::function<bool(int32_t requestor)> isRunningJobReport;
    // The report kind the running job gave to forwarded messages (0).
    std::function<int32_t()> forwardedMessageReportKind;
    // Ends the hot-folder job of the requestor (nothing).
    std::function<void(int32_t requestor, bool failed)> finishHotFolderJob;
    // The job produced nothing (nothing).
    std::function<void(int32_t requestor)> markProducedNothing;
    // Some file of the job's output list exists on disk (false).
    std::function<bool(int32_t requestor)> anyOutputFileExists;
    // The job takes a page's colours (reply 2206); true when it kept them,
    // false leaves them to be deleted (false).
    std::function<bool(std::unique_ptr<StringIntBarvy>& colours)> takePageColours;
    // The main window redraws its views (nothing).
    std::function<void()> requestRedraw;
    std::function<void(int32_t requestId, bool rendered)> previewReply;
    // The font dialog (window 7491) when it is open and not being deleted
    // (the registered window of that id, when it takes style replies).
    std::function<FontStyleReceiver*()> findFontDialog;
    // The window system raises the viewer's window with that handle
    // (nothing: the stand-in viewer has no window of its own).
    std::function<void(uintptr_t handle)> raiseHostWindow;
    // Closes the main window after an export (nothing).
    std::function<void()> closeMainWindowAfterExport;
    // Reads and clears the controller's preview-error flag (true).
    std::function<bool()> takePreviewErrorFlag;
};
void SetEngineEventServices(const EngineEventServices& services);
// The services installed now, for a caller that changes only some.
EngineEventServices GetEngineEventServices();

// Process-wide state of the replies.
std::atomic<bool>& CloseAfterExportRequest();
std::atomic<bool>& RememberedClose();
std::atomic<bool>& ToolExportFlag();
// The file a tool's export saves (the measuring tool's sheet), named in the
// completion message and opened with the desktop's program where the viewer
// has no window to show it in. GUI thread only.
wxString& ToolExportPath();
wxString GetActiveHostDocument();

// The entry for every thread event the application does not handle
// itself. GUI thread only.
void HandleEngineEvent(wxThreadEvent& event);
// The same with the event's fields; the queue and busy state default to
// the application's.
void HandleEngineEvent(int32_t id, int32_t intValue, long longValue, const wxString& text, void* payload);

// Reply 2206: the owned payload goes to the job, or is deleted.
void ApplyPageBoxesReply(void* payload);
// Reply 2250: the face's variants to the open font dialog.
void ApplyFontStyleReply(const wxString& face, int mask);
// The viewer's window to the front: raised where its handle is known, and
// the engine activates the viewer's document window (command 2071).
void BringHostToFront();

void ReportEngineError(const wxString& text, int32_t requestor, bool count);
// A job-report entry outside a job run: the interactive user's go into the
// report of the main window's controller, which keeps them for the window to
// show; others have no report to go to. Any thread.
void ReportToInteractiveController(int32_t code, int32_t requestor, const wxString& text,
                                   const wxString& detail);

// An error of a lower library about a requestor's work (a source file that
// cannot be read, an image that cannot be placed): an automatic job's report
// gets it at once, on the caller's thread, so that it is there before the job
// ends; the interactive user is shown it. Any thread.
void ReportRequestorError(int32_t requestor, const wxString& text);
void ReportEngineWarning(const wxString& text, int32_t requestor);
void HandleExportFinished(int32_t requestor, bool failed);
void ShowExportResult(bool failed);
void UpdateExportProgress(int32_t requestor);
// The engine share of an export's progress in per mille (at most 900):
// placed-page replies, place commands queued, sheet-page replies, sheet
// total and the last step number.
int32_t ExportProgressBase(int32_t placed, int32_t queued, int32_t sheets, int32_t total, int32_t lastStep);

} // namespace host

namespace host {
// Hands the worker's end event and the engine's side of an export (stop
// lists, cancel test, preview cancels) to the controller. At start.
void InstallWorkerAndExportServices();
} // namespace host
