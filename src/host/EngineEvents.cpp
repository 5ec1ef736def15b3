#include "EngineEvents.h"
#include "ExportCommands.h"

#include "AcroFunc.h"
#include "GuiThread.h"

#include "BusyState.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "CommandExecutor.h"
#include "CommandQueue.h"
#include "ControllerQuestions.h"
#include "EngineReply.h"
#include "EngineSenders.h"
#include "InGener.h"
#include "PdfSoubory.h"
#include "PendingEvt.h"
#include "SourceCheckDialogs.h"
#include "StringIntBarvy.h"
#include "TextTable.h"
#include "ThreadEvents.h"
#include "WindowRegistry.h"
#include "WorkThread.h"

#include "MessageText.h"

#include <algorithm>
#include <mutex>

#include <wx/event.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace host {

namespace {

std::mutex documentLock;
wxString activeHostDocument;

// Job-report kinds of an automatic export's end and of its messages.
constexpr int32_t ReportExportError = 20;
constexpr int32_t ReportExportOk = 29;
constexpr int32_t ReportNothingProduced = 31;
constexpr int32_t ReportWarning = 49;

constexpr int32_t ExportResultEventId = 2240;
// The thumbnail cache rendered a page; the sheet navigator asks for the
// colour dialog; the engine showed a document in the viewer.
constexpr int32_t ReplyThumbnailRendered = 2223;
constexpr int32_t ReplySelectColours = 2224;
constexpr int32_t ReplyHostWindowShown = 2226;

EngineEventServices Services()
{
    return GetEngineEventServices();
}

bool HasWindow(const EngineEventServices& s)
{
    return s.interactiveController && s.interactiveController() &&
           !(s.isMainWindowClosing && s.isMainWindowClosing());
}

bool IsRunningReport(const EngineEventServices& s, int32_t requestor)
{
    return s.isRunningJobReport && s.isRunningJobReport(requestor);
}

// A copy of the requestor's record, read under the registry's lock; false
// when it has none.
bool ReadRecord(int32_t requestor, InGener& out)
{
    InGenerArr& all = Generations();
    std::lock_guard<std::recursive_mutex> guard(all.Lock());
    const int index = all.FindGeneration(requestor);
    if (index < 0)
        return false;
    out = all.At(index);
    return true;
}

template <typename Change> void ChangeRecord(int32_t requestor, Change change)
{
    InGenerArr& all = Generations();
    std::lock_guard<std::recursive_mutex> guard(all.Lock());
    const int index = all.FindGeneration(requestor);
    if (index >= 0)
        change(all.At(index));
}

void PostMessageRecord(const wxString& text, bool warning)
{
    GetBusyState().PostToMainWindow(Eventy(PendingEvt::MessageId, text, 0, warning, false, false));
}

void ReportMessage(const wxString& text, int32_t requestor, bool warning)
{
    const EngineEventServices s = Services();
    if (requestor != InteractiveRequestor)
    {
        // Automatic jobs show nothing: their messages go to their report.
        if (IsRunningReport(s, requestor))
        {
            const int32_t kind = warning ? ReportWarning
                                         : (s.forwardedMessageReportKind ? s.forwardedMessageReportKind() : 0);
            AddJobReportEntry(kind, requestor, text, wxString());
        }
        return;
    }
    if (text == GetTextForKey("MSG/PREVIEWERROR") && HasWindow(s))
    {
        // One preview error is shown after each opening of files.
        if (s.takePreviewErrorFlag && !s.takePreviewErrorFlag())
            return;
    }
    PostMessageRecord(text, warning);
}

// The viewer's window: its main window when known, else the window of the
// document the engine showed last; 0 when neither is.
uintptr_t KnownHostWindow()
{
    if (void* main = GetParentWindow())
        return reinterpret_cast<uintptr_t>(main);
    return hostWindowHandle.load();
}

// Raises the known viewer window and has the engine activate it (for the
// interactive user, whoever's document was shown); false when no window is
// known.
bool RaiseKnownHostWindow(const EngineEventServices& s)
{
    const uintptr_t window = KnownHostWindow();
    if (!window)
        return false;
    if (s.raiseHostWindow)
        s.raiseHostWindow(window);
    GetEngineQueue().QueueCommand(InteractiveRequestor, CmdRaiseHostWindow, std::make_unique<CommandData>(), false,
                                  false, wxString());
    return true;
}

// The path is one of the document's source files or of the job's mark
// files, compared exactly.
bool IsFileOfDocument(CProstredi& controller, const wxString& path)
{
    const PdfSoubory* sources = controller.GetDocument().GetPdfSoubory();
    if (sources && sources->FindFile(path, false) >= 0)
        return true;
    const CSkupMont* job = controller.GetJob();
    return job && job->markfiles.FindFile(path, false) >= 0;
}

void EndInteractive()
{
    CommandQueue& queue = GetEngineQueue();
    queue.RemoveStoppedExport(0, InteractiveRequestor);
    queue.RemoveStoppedExport(1, InteractiveRequestor);
}

} // namespace

std::atomic<bool>& CloseAfterExportRequest()
{
    static std::atomic<bool> flag{false};
    return flag;
}

std::atomic<bool>& RememberedClose()
{
    static std::atomic<bool> flag{false};
    return flag;
}

std::atomic<bool>& ToolExportFlag()
{
    static std::atomic<bool> flag{false};
    return flag;
}

wxString& ToolExportPath()
{
    static wxString path;
    return path;
}

wxString GetActiveHostDocument()
{
    std::lock_guard<std::mutex> guard(documentLock);
    return activeHostDocument.Clone();
}

void HandleEngineEvent(wxThreadEvent& event)
{
    // Only the page-boxes reply carries a payload. The host's notices and
    // the application's own events have none, and asking an event for a
    // payload it does not hold is a toolkit assertion: they go by their id.
    void* payload = event.GetId() == ReplyPageBoxes ? event.GetPayload<void*>() : nullptr;
    HandleEngineEvent(event.GetId(), event.GetInt(), event.GetExtraLong(), event.GetString(), payload);
}

namespace {

// An automatic job's reply may be taken where it is posted. An aborted
// job's replies close its report and a cancelled one's count nothing: both
// as before, on the interface thread, as the interactive user's replies.
bool TakenWherePosted(int32_t requestor)
{
    if (requestor == InteractiveRequestor)
        return false;
    CommandQueue& queue = GetEngineQueue();
    return !queue.IsJobAborted() && !queue.IsCancelledRequestor(requestor);
}

} // namespace

bool TakeProgressReplyAtOnce(int32_t id, int32_t requestor)
{
    if ((id != ReplyPagePlaced && id != ReplySheetAdded) || !TakenWherePosted(requestor))
        return false;
    if (id == ReplyPagePlaced)
        ChangeRecord(requestor, [](InGener& r) { ++r.placementsDone; });
    else
        ChangeRecord(requestor, [](InGener& r) { ++r.sheetsDone; });
    return true;
}

bool TakeJobMessageAtOnce(int32_t id, int32_t requestor, long longValue, const wxString& text)
{
    if ((id != ReplyEngineMessage && id != ReplyEngineMessageHidden) || !TakenWherePosted(requestor))
        return false;
    if (id == ReplyEngineMessage)
        ReportEngineError(text, requestor, longValue != 0);
    else
        ReportEngineWarning(text, requestor);
    return true;
}

void HandleEngineEvent(int32_t id, int32_t intValue, long longValue, const wxString& text, void* payload)
{
    // The engine's replies carry the requestor in the integer and the
    // command's value in the long; a preview reply carries the request id
    // in the long and the rendered flag in the integer.
    // The host's notices are posted with their value in the integer and
    // concern the interactive user.
    const bool hostNotice = id == ThreadEventId::HostActiveDocument || id == ThreadEventId::HostDocumentNotice ||
                            id == ThreadEventId::HostDocumentSaved || id == ThreadEventId::HostDocumentChanged;
    const int32_t requestor = (id == ReplyPreviewDone || hostNotice) ? InteractiveRequestor : intValue;
    const EngineEventServices s = Services();
    CommandQueue& queue = GetEngineQueue();

    if (id == ThreadEventId::EndWorkerWait)
    {
        EndWorkerWait();
        return;
    }

    const bool aborted = queue.IsJobAborted();
    if (aborted && s.breakJobReport)
        s.breakJobReport();
    if (aborted || queue.IsCancelledRequestor(requestor))
    {
        if (id == ReplyCommandDone)
        {
            if (requestor != InteractiveRequestor)
                queue.WakeWaitingSender(requestor);
            else
                queue.ExitGuiWait();
        }
        else if (id == ReplyPageBoxes)
        {
            // Nobody takes the payload of a cancelled job.
            delete static_cast<StringIntBarvy*>(payload);
        }
        return;
    }

    switch (id)
    {
    case ReplyCommandDone:
    case ReplyCommandFailed:
        if (requestor != InteractiveRequestor)
            queue.WakeWaitingSender(requestor);
        else
            queue.ExitGuiWait();
        break;
    case ReplyPageBoxes:
        ApplyPageBoxesReply(payload);
        break;
    case ReplyThumbnailRendered:
        if (HasWindow(s) && s.requestRedraw)
            s.requestRedraw();
        break;
    case ReplySelectColours:
        GetBusyState().PostToMainWindow(Eventy(ReplySelectColours, text, intValue, false, false, false));
        break;
    case ReplyHostWindowShown:
        RaiseKnownHostWindow(s);
        break;
    case ThreadEventId::HostActiveDocument:
    {
        std::lock_guard<std::mutex> guard(documentLock);
        activeHostDocument = text.Clone();
        break;
    }
    case ThreadEventId::HostDocumentNotice:
    case ThreadEventId::HostDocumentSaved:
    case ThreadEventId::HostDocumentChanged:
        if (HasWindow(s) && IsFileOfDocument(*s.interactiveController(), text))
        {
            GetBusyState().PostToMainWindow(Eventy(id, text, intValue, false, false, false));
            GetBusyState().SetRedrawAfterNotification();
        }
        break;
    case ReplyEngineMessage:
        ReportEngineError(text, requestor, longValue != 0);
        break;
    case ReplyEngineMessageHidden:
        ReportEngineWarning(text, requestor);
        break;
    case ReplyPagePlaced:
        ChangeRecord(requestor, [](InGener& r) { ++r.placementsDone; });
        if (requestor == InteractiveRequestor)
            UpdateExportProgress(InteractiveRequestor);
        break;
    case ReplyOutputSaved:
        if (longValue != 0)
            ChangeRecord(requestor, [](InGener& r) { r.failed = true; });
        break;
    case ReplyExportFinished:
        HandleExportFinished(requestor, longValue != 0);
        break;
    case ReplySheetAdded:
        ChangeRecord(requestor, [](InGener& r) { ++r.sheetsDone; });
        UpdateExportProgress(requestor);
        break;
    case ReplyPreviewDone:
        if (s.previewReply)
            s.previewReply(static_cast<int32_t>(longValue), intValue != 0);
        break;
    case ReplyFontStyles:
        ApplyFontStyleReply(text, static_cast<int>(longValue));
        break;
    default:
        break;
    }
}

void ApplyPageBoxesReply(void* payload)
{
    std::unique_ptr<StringIntBarvy> colours(static_cast<StringIntBarvy*>(payload));
    const EngineEventServices s = Services();
    if (!colours || !HasWindow(s) || !s.takePageColours)
        return;
    if (s.takePageColours(colours) && s.requestRedraw)
        s.requestRedraw();
}

void ApplyFontStyleReply(const wxString& face, int mask)
{
    const EngineEventServices s = Services();
    FontStyleReceiver* dialog = nullptr;
    if (s.findFontDialog)
        dialog = s.findFontDialog();
    else if (wxWindow* window = LookupWindow(FontDialogWindowId))
    {
        if (!window->IsBeingDeleted())
            dialog = dynamic_cast<FontStyleReceiver*>(window);
    }
    if (dialog)
        dialog->ApplyFontStyleMask(face, mask);
}

void BringHostToFront()
{
    // The queued activation runs as an engine command, which starts the
    // idle procedure's count again: the engine's documents stay open until
    // the viewer has come forward and is idle.
    RaiseKnownHostWindow(Services());
}

namespace {

// The export's report of the job in the window: what went wrong with parts
// of it (a damaged mark, a missing font, variable data), since it was
// opened and during the export, each once, before the export's result.
void ShowJobReportAfterExport(const EngineEventServices& s)
{
    CProstredi* controller = s.interactiveController ? s.interactiveController() : nullptr;
    if (!controller)
        return;
    controller->TakeNewReportLines();
    const wxArrayString lines = controller->JobReportLines();
    if (lines.empty())
        return;
    ControllerQuestion box;
    box.messageId = 3;
    box.standardButtons = QuestionOk;
    for (const wxString& line : lines)
        box.message += (box.message.empty() ? wxString() : wxString(wxS("\n"))) + line;
    box.title = GetTextForKey("MSG/WARNING");
    AskControllerQuestion(box, QuestionOk);
}

} // namespace

void ReportEngineError(const wxString& text, int32_t requestor, bool count)
{
    if (count)
        ChangeRecord(requestor, [](InGener& r) { ++r.errorCount; });
    ReportMessage(text, requestor, false);
}

void ReportEngineWarning(const wxString& text, int32_t requestor)
{
    ReportMessage(text, requestor, true);
}

void ReportToInteractiveController(int32_t code, int32_t requestor, const wxString& text,
                                   const wxString& detail)
{
    if (requestor != InteractiveRequestor)
        return;
    const EngineEventServices s = Services();
    if (CProstredi* controller = s.interactiveController ? s.interactiveController() : nullptr)
        controller->AddReportEntry(code, text, detail);
}

void ReportRequestorError(int32_t requestor, const wxString& text)
{
    if (requestor == InteractiveRequestor)
        PostEngineMessage(requestor, text, false);
    else
        ReportMessage(text, requestor, false);
}

void HandleExportFinished(int32_t requestor, bool failed)
{
    // The engine has carried out every command of the export.
    ReleaseExportObjects(requestor);
    const EngineEventServices s = Services();
    CommandQueue& queue = GetEngineQueue();
    InGener record;
    const bool exists = ReadRecord(requestor, record);
    const bool nothing = !exists || !record.sheetsQueued || failed || record.failed;

    if (requestor != InteractiveRequestor)
    {
        int32_t kind = ReportNothingProduced;
        wxString outcome = GetTextForKey("HOT/NOPRODUCED");
        bool jobFailed = true;
        if (!nothing && record.errorCount == 0)
        {
            kind = ReportExportOk;
            outcome = GetTextForKey("MSG/EXPORTOK");
            jobFailed = false;
        }
        else if (!nothing && s.anyOutputFileExists && s.anyOutputFileExists(requestor))
        {
            // Errors, but something was written: the job did its work.
            kind = ReportExportError;
            outcome = GetTextForKey("MSG/EXPORTERROR");
            jobFailed = false;
        }
        if (jobFailed && s.markProducedNothing)
            s.markProducedNothing(requestor);
        if (IsRunningReport(s, requestor))
        {
            AddJobReportEntry(kind, requestor, wxString(), wxString());
            AddJobReportEntry(kind, requestor, outcome, wxString());
        }
        if (s.finishHotFolderJob)
            s.finishHotFolderJob(requestor, jobFailed);
        Generations().RemoveGeneration(requestor);
        queue.RemoveStoppedExport(0, requestor);
        queue.RemoveStoppedExport(1, requestor);
        return;
    }

    BusyState& busy = GetBusyState();
    const bool dialog = busy.IsProgressShown();
    if (dialog && queue.IsExportStopped(InteractiveRequestor))
    {
        busy.CloseProgressDialog();
        Generations().RemoveGeneration(InteractiveRequestor);
        EndInteractive();
    }
    else if (dialog)
    {
        busy.CloseProgressDialog();
        busy.PostToMainWindow(Eventy(ExportResultEventId, wxString(), failed ? 1 : 0, false, false, false));
        busy.SetRedrawAfterNotification();
        EndInteractive();
    }
    else
    {
        Generations().RemoveGeneration(InteractiveRequestor);
        busy.SetRedrawAfterNotification();
        EndInteractive();
    }
    // The engine held back its idle work for this moment.
    TakeInteractiveExportEnd();
}

void ShowExportResult(bool failed)
{
    const EngineEventServices s = Services();
    BusyState& busy = GetBusyState();
    busy.ShowPendingMessages();
    ShowJobReportAfterExport(s);
    if (!CloseAfterExportRequest().load())
    {
        InGener record;
        const bool exists = ReadRecord(InteractiveRequestor, record);
        ControllerQuestion box;
        if (!exists || !record.sheetsQueued || failed || record.failed)
        {
            box.messageId = 3;
            box.standardButtons = QuestionOk;
            box.message = GetTextForKey("MSG/NOPDF");
            box.title = GetTextForKey("MSG/WARNING");
            AskControllerQuestion(box, QuestionOk);
        }
        else
        {
            box.message = GetTextForKey(record.errorCount != 0 ? "MSG/EXPORTERROR" : "MSG/EXPORTOK");
            box.title = GetTextForKey("MSG/EXPORTTITLE");
            box.offerDontShowAgain = true;
            const bool tool = ToolExportFlag().load();
            const wxString toolPath = tool ? ToolExportPath() : wxString();
            if (!toolPath.empty())
                box.message += wxS("\n") + toolPath;
            if (!tool)
            {
                box.messageId = 12;
                box.buttons = {{6400, GetTextForKey("MSG/TOACROBAT")},
                               {6401, GetTextForKey("MSG/CLOSEVORLEX")},
                               {6402, GetTextForKey("MSG/CONTINUE")}};
            }
            else
            {
                box.messageId = 39;
                box.buttons = {{6400, GetTextForKey("MSG/TOACROBAT")}, {6401, GetTextForKey("MSG/CONTINUE")}};
            }
            const int answer = AskControllerQuestion(box, tool ? 6401 : 6402);
            if (answer == 6400)
            {
                // The tool's document was written to its file: the viewer
                // shows it where it has windows; the stand-in viewer has
                // none, and the desktop's program opens it instead.
                if (!toolPath.empty() && KnownHostWindow())
                    ShowFileInViewer(InteractiveRequestor, toolPath, 0);
                else if (!toolPath.empty())
                    wxLaunchDefaultApplication(toolPath);
                else
                    BringHostToFront();
            }
            else if (answer == 6401 && !tool)
            {
                if (box.dontShowAgain)
                    RememberedClose().store(true);
                CloseAfterExportRequest().store(true);
            }
        }
    }
    ToolExportFlag().store(false);
    ToolExportPath().clear();
    Generations().RemoveGeneration(InteractiveRequestor);
    if (CloseAfterExportRequest().load())
    {
        if (s.closeMainWindowAfterExport)
            s.closeMainWindowAfterExport();
    }
    else
        busy.RunDeferredWork();
}

int32_t ExportProgressBase(int32_t placed, int32_t queued, int32_t sheets, int32_t total, int32_t lastStep)
{
    double b = 0.0;
    if (queued == 0)
        b = sheets * 1000.0 * 0.9 / (total + 1);
    else if (total < 3)
        b = placed * 1000.0 * 0.9 / (queued + 1);
    else if (lastStep < total)
        b = (sheets * 800.0 / (total + 1) + placed * 1000.0 * 0.2 / (queued + 1)) * 0.9;
    else
        b = ((sheets * 1000) / (2 * total + 2) + (placed * 1000) / (2 * queued + 2)) * 0.9;
    return std::min(static_cast<int32_t>(b), 900);
}

void UpdateExportProgress(int32_t requestor)
{
    if (requestor != InteractiveRequestor)
        return;
    BusyState& busy = GetBusyState();
    CommandQueue& queue = GetEngineQueue();
    if (!busy.IsProgressShown() || queue.IsExportStopped(InteractiveRequestor))
        return;
    InGener record;
    if (!ReadRecord(InteractiveRequestor, record))
        return;
    const int32_t base = ExportProgressBase(record.placementsDone, record.placementsQueued, record.sheetsDone,
                                            record.expectedTotal, busy.GetLastStep());
    busy.SetProgressBase(base);
    if (!busy.UpdateEngineProgress(std::min(base, 999), 0, 0))
        queue.StopExport(true, InteractiveRequestor);
}

} // namespace host
