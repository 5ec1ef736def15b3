#pragma once
// The GUI thread's handling of the engine's replies and of the host's
// notifications: waits end, engine messages are held until the window is
// free (or go to an automatic job's report), an export's progress is
// counted and its end shown or reported, and the end of a worker's
// operation leaves the main window's busy loop. What it asks of the windows
// and what they ask of it are in EngineEventServices.h.

#include "EngineEventServices.h"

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

// An automatic job's placed-page and sheet replies (2218, 2221) on the
// engine's thread, before they become events: nobody shows that progress,
// so each is counted into the job's record at once, as HandleEngineEvent
// counts it, and the interface thread is not woken for it. False (the
// reply goes out as an event) for any other reply, the interactive user's,
// and every reply while the jobs are aborted or this one is cancelled.
bool TakeProgressReplyAtOnce(int32_t id, int32_t requestor);

// An automatic job's engine messages (ReplyEngineMessage and its hidden
// form) where they are posted, before they become events: the engine wakes
// a job's waiting thread itself, not through an event, so an event would
// reach the report only after the job had read it, or in the next job's
// report, which has the same requestor. Each goes into the job's report as
// HandleEngineEvent would put it. False (the reply goes out as an event) for
// any other reply, the interactive user's, and every reply while the jobs
// are aborted or this one is cancelled.
bool TakeJobMessageAtOnce(int32_t id, int32_t requestor, long longValue, const wxString& text);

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
// lists, cancel test, preview cancels) to the controller, and the export's
// end to the main window (EngineReplyCalls). At start.
void InstallWorkerAndExportServices();
} // namespace host
