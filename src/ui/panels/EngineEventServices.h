#pragma once
// The two directions between the windows and the host's handler of the
// engine's replies: what the handler asks of the windows, hot folders and
// caches (EngineEventServices, filled by them), and what the windows ask of
// the handler (EngineReplyCalls, installed by the host at its start). The
// windows define both here, below themselves; the handler is the host's
// (EngineEvents.h).

#include "PdfOutputFonts.h"

#include <cstdint>
#include <functional>
#include <memory>

class CProstredi;
class StringIntBarvy;

namespace host {

// The font dialog as the style reply sees it (PdfOutputFonts.h).
using ::FontStyleReceiver;
constexpr int FontDialogWindowId = 7491;

// Each may be left empty; the answer without it is given beside it.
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
// Any thread.
void SetEngineEventServices(const EngineEventServices& services);
// The services installed now, for a caller that changes only some.
EngineEventServices GetEngineEventServices();

// What the main window asks of the handler; empty until the host installs
// it (nothing happens then).
struct EngineReplyCalls
{
    // An interactive export ended: the held messages, the job report and
    // the box that says how it went (failed: the engine said so).
    std::function<void(bool failed)> showExportResult;
};
// GUI thread.
void SetEngineReplyCalls(const EngineReplyCalls& calls);
const EngineReplyCalls& GetEngineReplyCalls();

} // namespace host
