/*
 * Runs engine commands through a table indexed by command code and carries the failure and retry
 * rules of an export. ExecuteCommand looks up the handler, catches what it throws, sees that the
 * sender is answered and journals export commands until a save empties the journal. After a
 * failure with a retry left, ReplayAfterFailure discards the output and sends the journalled
 * commands through ExecuteCommand again. The PdfFunc methods at the end keep the state both rely
 * on: error texts, the commandFailed flag and the generation snapshot. Handlers and hooks are
 * copied under their mutex and called outside it.
 */
#include "CommandExecutor.h"

#include "CommandQueue.h"
#include "EngineReply.h"
#include "FileType.h"
#include "InGener.h"
#include "MemoryStatus.h"
#include "PdfFunc.h"

#include <array>
#include <exception>
#include <mutex>


#include <wx/log.h>

namespace
{
// One row of the command table. A row whose run is empty makes ExecuteCommand treat the command as
// failed.
struct HandlerEntry
{
    CommandHandler run;
    // Raises the caller's count once the handler has ended, also when it threw.
    bool counted = false;
    // Sends a throw to FailExportCommand instead of FailOtherCommand and makes the command
    // eligible for the journal.
    bool exportCommand = false;
};

// Both ends are included, so codes 100 to 104 would give five slots.
constexpr size_t CodeCount = static_cast<size_t>(LastEngineCommand - FirstEngineCommand + 1);

// Does not check the range: a code below FirstEngineCommand would wrap to a huge index. Callers
// with a code from outside test IsKnownCode first.
size_t IndexOf(int32_t code)
{
    return static_cast<size_t>(code - FirstEngineCommand);
}

void RunAddSheetPage(PdfFunc& engine, CommandData& command)
{
    // A text mark may have left its edit object open for further runs, so it is let go before the
    // output moves on to a new page.
    engine.ReleaseEditObject();
    engine.AddSheetPage(command, &command.done);
    PostCommandResult(command, ReplySheetAdded, command.tag, false, wxString(), nullptr);
}

void RunPlaceOnSheet(PdfFunc& engine, CommandData& command)
{
    // Released ahead of the stop test, so that the edit object goes even when the placement is
    // skipped.
    engine.ReleaseEditObject();
    // A stopped export gets no placements and no replies.
    if (GetEngineQueue().IsExportStopped(command.requestor))
        return;
    engine.PlaceOnSheet(command);
    PostCommandResult(command, ReplyPagePlaced, command.tag, false, wxString(), nullptr);
}

void RunSaveOutput(PdfFunc& engine, CommandData& command)
{
    // A save that returns false is still answered below; one that throws skips the reply and
    // leaves it to FailExportCommand.
    const bool saved = engine.SaveOutput(command, &command.done);
    engine.metadata.state.RestartPacketMerge();
    PostCommandResult(command, ReplyOutputSaved, command.tag, !saved, wxString(), nullptr);
}

void RunCleanup(PdfFunc& engine, CommandData& command)
{
    engine.ReleaseEditObject();
    engine.metadata.state.RestartPacketMerge();
    engine.CleanupAfterFailure(&command);
    engine.CloseJournalAfterFailure(&engine.journalRecording);
    // The call above leaves recording on only when the journal ended with a save. With the journal
    // enabled it is switched on regardless, so the next export is recorded from its start.
    if (engine.journalEnabled)
        engine.journalRecording = true;
}

void RunProbeFontStyles(PdfFunc& engine, CommandData& command)
{
    EngineReply reply;
    reply.id = ReplyFontStyles;
    reply.longValue = engine.ProbeFontStyles(command.path);
    // The requestor and the path go back with the result, so the receiver can tell which request
    // this answers.
    reply.intValue = command.requestor;
    reply.text = command.path;
    PostEngineReply(reply);
}

// Sets the flags from the two code lists first, then the handlers. A code with flags but no run
// needs a handler from SetCommandHandler; until then it counts and fails.
std::array<HandlerEntry, CodeCount> MakeDefaultTable()
{
    std::array<HandlerEntry, CodeCount> table{};
    auto at = [&table](int32_t code) -> HandlerEntry& { return table[IndexOf(code)]; };
    for (int32_t code : {CmdLoadSourceFiles, CmdStartExport, CmdAddSheetPage, CmdPlacePage, CmdSaveOutput,
                         CmdFinishExport, CmdRereadSourcePages, CmdCheckSourcePages, CmdTestFontEmbedding,
                         CmdReadPdfPageInfo, CmdVerifyPdfPage, CmdRefreshPdfPage, CmdCountPdfPageFile,
                         CmdRenderPreview, CmdShowFileInHost, CmdQueryPdfFont, CmdProbeFontStyles,
                         CmdReadPageColours})
        at(code).counted = true;
    // CmdDrawMark is the one export command missing from the counted list: it is journalled but
    // does not raise the count.
    for (int32_t code :
         {CmdStartExport, CmdAddSheetPage, CmdPlacePage, CmdSaveOutput, CmdFinishExport, CmdDrawMark})
        at(code).exportCommand = true;
    at(CmdStartExport).run = [](PdfFunc& engine, CommandData& command) { engine.BeginOutputDocument(command); };
    at(CmdAddSheetPage).run = &RunAddSheetPage;
    at(CmdPlacePage).run = &RunPlaceOnSheet;
    at(CmdSaveOutput).run = &RunSaveOutput;
    at(CmdFinishExport).run = [](PdfFunc& engine, CommandData& command)
    { engine.FinishOutputDocument(&command, &command.done); };
    at(CmdDrawMark).run = [](PdfFunc& engine, CommandData& command)
    {
        // A text keeps the edit object that its runs are drawn into.
        if (command.kind != 10)
            engine.ReleaseEditObject();
        engine.DrawMark(command);
    };
    at(CmdCleanupStoppedExport).run = &RunCleanup;
    at(CmdRenderPreview).run = [](PdfFunc& engine, CommandData& command) { engine.RunPreview(command); };
    at(CmdRaiseHostWindow).run = [](PdfFunc& engine, CommandData& command) { engine.ActivateHostWindow(command); };
    at(CmdShowFileInHost).run = [](PdfFunc& engine, CommandData& command) { engine.ShowInHost(command); };
    at(CmdProbeFontStyles).run = &RunProbeFontStyles;
    at(CmdReadPageColours).run = [](PdfFunc& engine, CommandData& command)
    {
        // A path that is no PDF is passed over without an error, and no colours are read.
        if (IsPdfFile(command.path))
            engine.ReadPageColours(command.path, command.page, command.rect4, command.unit, command.requestor);
    };
    at(CmdQuitHost).run = [](PdfFunc& engine, CommandData&) { engine.QuitHost(); };
    at(CmdCountPages).run = [](PdfFunc& engine, CommandData& command) { engine.RunCountPages(command); };
    at(CmdLoadSourceFiles).run = [](PdfFunc& engine, CommandData& command) { engine.RunLoadSourceFiles(command); };
    at(CmdReadPdfPageInfo).run = [](PdfFunc& engine, CommandData& command) { engine.RunReadPdfPage(command); };
    at(CmdRefreshPdfPage).run = [](PdfFunc& engine, CommandData& command) { engine.RunReadPageRecord(command); };
    at(CmdCheckPageList).run = [](PdfFunc& engine, CommandData& command) { engine.RunRelinkSourceFiles(command); };
    at(CmdVerifyPdfPage).run = [](PdfFunc& engine, CommandData& command) { engine.RunReplaceSourceFile(command); };
    at(CmdCountPdfPageFile).run = [](PdfFunc& engine, CommandData& command)
    { engine.RunUpdateSourceFile(command); };
    at(CmdRereadSourcePages).run = [](PdfFunc& engine, CommandData& command)
    { engine.RunRefreshSourceFiles(command); };
    at(CmdCheckSourcePages).run = [](PdfFunc& engine, CommandData& command)
    { engine.RunCheckSourceFiles(command); };
    at(CmdReadPageBoxes).run = [](PdfFunc& engine, CommandData& command)
    { engine.RunReadPageBoxes(command, false); };
    at(CmdReadPageBoxesOfFiles).run = [](PdfFunc& engine, CommandData& command)
    { engine.RunReadPageBoxes(command, true); };
    return table;
}

// Guards the live table from Table(). The default table needs no guard after its first use, since
// it is const from then on.
std::mutex tableMutex;
const std::array<HandlerEntry, CodeCount>& DefaultTable()
{
    static const std::array<HandlerEntry, CodeCount> table = MakeDefaultTable();
    return table;
}

// Starts as a copy of the defaults, which stay untouched so that SetCommandHandler can put a
// single row back. Callers hold tableMutex.
std::array<HandlerEntry, CodeCount>& Table()
{
    static std::array<HandlerEntry, CodeCount> table = DefaultTable();
    return table;
}

// FirstEngineCommand itself is refused, so the first slot of the table is not reached through this
// test.
bool IsKnownCode(int32_t code)
{
    return code > FirstEngineCommand && code <= LastEngineCommand;
}

// Returns a copy, so the handler runs without the mutex and may itself call SetCommandHandler
// without blocking.
HandlerEntry EntryOf(int32_t code)
{
    std::lock_guard<std::mutex> lock(tableMutex);
    return Table()[IndexOf(code)];
}

// The working set and the free memory as the platform reports them.
bool ReadSystemMemory(int64_t& workingSetKiB, int64_t& availableKiB)
{
    int64_t availableBytes = 0;
    if (!GetProcessWorkingSetKiB(workingSetKiB) || !GetAvailablePhysicalBytes(availableBytes))
        return false;
    // Brought to the unit of the working set, rounded down: 3000 bytes give 2.
    availableKiB = availableBytes / 1024;
    return true;
}

// Guards the three hooks below. Each is copied out under it and called after it is released, so a
// hook may install another one without a deadlock.
std::mutex hooksMutex;
MemoryProbe memoryProbe;
std::function<void()> interactiveExportEnd;
std::function<void()> interactiveExportTaken;

void ReadMemory(int64_t& workingSetKiB, int64_t& availableKiB)
{
    MemoryProbe probe;
    {
        std::lock_guard<std::mutex> lock(hooksMutex);
        probe = memoryProbe;
    }
    workingSetKiB = 0;
    availableKiB = 0;
    // Unknown figures never claim low memory.
    if (!(probe ? probe(workingSetKiB, availableKiB) : ReadSystemMemory(workingSetKiB, availableKiB)))
    {
        workingSetKiB = 0;
        availableKiB = 0;
    }
}

// The failure of an export command: the message when no retry will deal
// with it, then the export is stopped and cleaned up.
void FailExportCommand(PdfFunc& engine, int32_t code, CommandData& command, int64_t workingSetKiB)
{
    const wxString text = wxString::Format("%s%i", "Error creating PDF: ", code);
    // False means a retry is left: the user is told nothing, and commandFailed, set by this call,
    // leads to the replay.
    if (!engine.RecordEngineError(text, true))
        return;
    int64_t ignored = 0;
    int64_t availableKiB = 0;
    // Only the free memory is read anew. The working set comes from the caller, which took it
    // before closing the document.
    ReadMemory(ignored, availableKiB);
    // An export counts as low on memory below twice the working set, other commands below once.
    // With 900000 in use and 1500000 free, this names low memory, as 1500000 is under 1800000,
    // while FailOtherCommand would not.
    const wxString message =
        availableKiB < 2 * workingSetKiB
            ? wxString::Format("%s%i%s%i", "Error creating PDF: ", code, " - low memory: ", static_cast<int>(workingSetKiB))
            : text;
    PostEngineMessage(command.requestor, message, true, true);
    GetEngineQueue().StopExport(false, command.requestor);
    try
    {
        engine.CleanupAfterFailure(&command);
    }
    catch (...)
    {
        // The export is over either way; the clean-up's own failure is no
        // news to the user.
    }
    // Posted as ReplyOutputSaved whichever export command failed, so whoever waits for the output
    // learns that the export is over.
    PostCommandResult(command.requestor, nullptr, ReplyOutputSaved, 0, false, true, wxString(), nullptr);
    // The records belong to an export that is now stopped and must not be replayed.
    if (engine.journal.HasData())
        engine.journal.Clear();
}

void FailOtherCommand(CommandData& command, int64_t workingSetKiB)
{
    int64_t ignored = 0;
    int64_t availableKiB = 0;
    ReadMemory(ignored, availableKiB);
    const wxString message = availableKiB < workingSetKiB
                                 ? wxString::Format("%s%i", "Unknown error - low memory: ", static_cast<int>(workingSetKiB))
                                 : wxString("Unknown error");
    PostEngineMessage(command.requestor, message, false, true);
}
} // namespace

// Codes outside the table are ignored. An empty handler brings back the default row with its own
// flags, whatever the arguments say. A real handler takes its flags from the arguments, not from
// the row it replaces, so leaving out exportCommand takes the command out of the journal and the
// retry rules.
void SetCommandHandler(int32_t code, CommandHandler handler, bool counted, bool exportCommand)
{
    if (!IsKnownCode(code))
        return;
    std::lock_guard<std::mutex> lock(tableMutex);
    if (!handler)
    {
        Table()[IndexOf(code)] = DefaultTable()[IndexOf(code)];
        return;
    }
    Table()[IndexOf(code)] = HandlerEntry{std::move(handler), counted, exportCommand};
}

bool IsCountedCommand(int32_t code)
{
    return IsKnownCode(code) && EntryOf(code).counted;
}

void SetMemoryProbe(MemoryProbe probe)
{
    std::lock_guard<std::mutex> lock(hooksMutex);
    memoryProbe = std::move(probe);
}

void SetInteractiveExportEndHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(hooksMutex);
    interactiveExportEnd = std::move(handler);
}

void SetInteractiveExportTakenHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(hooksMutex);
    interactiveExportTaken = std::move(handler);
}

void TakeInteractiveExportEnd()
{
    std::function<void()> release;
    {
        std::lock_guard<std::mutex> lock(hooksMutex);
        release = interactiveExportTaken;
    }
    if (release)
        release();
}

// Returns false in one case: an export command other than CmdFinishExport ended with commandFailed
// set while the journal is enabled. Other failures are reported by message and still return true.
// The command is owned here and destroyed with the call.
bool ExecuteCommand(PdfFunc& engine, int32_t code, std::unique_ptr<CommandData> command, int& count)
{
    if (!command)
        return true;
    // The toolkit's own log windows must not pop up from the engine thread.
    wxLogNull quiet;
    command->done = false;
    if (code == CmdIdle)
    {
        // Nothing to run, so the command is done as it stands.
        ReleaseUnansweredSender(*command);
        return true;
    }
    // A code that nothing runs fails like a handler that threw: the work
    // asked for was not done.
    const HandlerEntry entry = IsKnownCode(code) ? EntryOf(code) : HandlerEntry{};
    // Set before the handler runs, so that a failure of the start itself can be replayed too.
    if (code == CmdStartExport)
        engine.journal.active = true;
    // An entry without a handler skips the call and goes straight to the failure path.
    bool failed = !entry.run;
    if (!failed)
    {
        try
        {
            entry.run(engine, *command);
        }
        catch (...)
        {
            failed = true;
        }
    }
    if (entry.counted)
        ++count;

    // Whether a retry is left is decided on the state before the failure's
    // clean-up, which gives the next export its retry back.
    bool retryLeft = false;
    if (failed)
    {
        int64_t workingSetKiB = 0;
        int64_t availableKiB = 0;
        // Measured before the document is closed, so the figure shows the memory in use when the
        // command failed.
        ReadMemory(workingSetKiB, availableKiB);
        try
        {
            engine.CloseDocument(nullptr);
            if (entry.exportCommand)
            {
                retryLeft = engine.HasRetry();
                FailExportCommand(engine, code, *command, workingSetKiB);
            }
            else
            {
                FailOtherCommand(*command, workingSetKiB);
            }
        }
        catch (...)
        {
            // When the failure handling itself throws, an export command still takes the failure
            // path below; for others the flag is cleared.
            engine.commandFailed = entry.exportCommand;
        }
    }
    // A reply is never lost for a waiting sender.
    ReleaseUnansweredSender(*command);

    if (!entry.exportCommand || !engine.journalEnabled)
        return true;
    if (code == CmdFinishExport)
    {
        // The end of an export is never journalled and never retried.
        engine.commandFailed = false;
        return true;
    }
    if (engine.commandFailed)
    {
        // The handler returned normally but recorded an error on the way, so nothing has been
        // cleaned up yet and the retry state can be read now.
        if (!failed)
            retryLeft = engine.HasRetry();
        if (retryLeft)
        {
            // The failed command is recorded too, so the replay repeats it: after a start, a sheet
            // and two placements, a failing third placement becomes the fifth record. During a
            // replay recording is off, as the record is already in the journal.
            if (engine.journalRecording)
                engine.journal.Append(code, *command);
        }
        else
        {
            // A failed save leaves the output unsaved, so the next save may
            // journal again; any other failure ends this export's journal.
            if (code == CmdSaveOutput)
                engine.journalRecording = true;
            else
                engine.journal.active = false;
            engine.journal.Clear();
        }
        engine.commandFailed = false;
        return false;
    }
    // Taken once the start has succeeded. A replay sets the counters back to these values, so
    // repeated sheets and placements are not counted twice.
    if (code == CmdStartExport)
        engine.TakeGenerationSnapshot(command->requestor);
    if (code == CmdSaveOutput)
    {
        // Saved output needs no replay, so the records before it are dropped and recording begins
        // afresh.
        engine.journal.Clear();
        engine.journalRecording = true;
        return true;
    }
    if (engine.journalRecording)
        engine.journal.Append(code, *command);
    return true;
}

// Repeats a failed export from its journal. Each pass of the outer loop needs a ConsumeRetry that
// returned true; it resets the error state, rewinds the journal and runs the records in order. A
// failing record ends the pass, and another pass starts if a further retry can be taken. A pass
// that runs through, or an export stopped meanwhile, ends the loop.
void ReplayAfterFailure(PdfFunc& engine)
{
    if (engine.HasRetry() && engine.journal.active)
    {
        bool again = engine.ConsumeRetry();
        if (again)
        {
            engine.DiscardOutput();
            // Otherwise ExecuteCommand would append each replayed command to the journal it is
            // being read from.
            engine.journalRecording = false;
        }
        while (again)
        {
            again = false;
            engine.commandFailed = false;
            // The texts and their counts go together, since the replay records afresh whatever
            // goes wrong again.
            engine.errorTexts.Clear();
            engine.errorCounts.clear();
            engine.RestoreGenerationSnapshot();
            if (!engine.journal.Rewind())
                break;
            // Thrown away: the commands went through ExecuteCommand once already, and the caller's
            // count must not rise for the repeat.
            int replayCount = 0;
            int32_t code = 0;
            std::unique_ptr<CommandData> record;
            while (engine.journal.ReadNext(code, record))
            {
                // Asked before each record, so a stop during the replay takes effect at the next
                // command.
                if (GetEngineQueue().IsExportStopped(engine.journal.lastRequestor))
                    break;
                if (ExecuteCommand(engine, code, std::move(record), replayCount))
                    continue;
                // A failure without a retry has stopped the export and
                // cleaned up, which gives the next export its retry back:
                // that retry is not this export's to take.
                if (!engine.journal.active || GetEngineQueue().IsExportStopped(engine.journal.lastRequestor))
                    break;
                if (!engine.HasRetry())
                {
                    engine.CloseJournalAfterFailure(&engine.replayPermitted);
                }
                else if (engine.ConsumeRetry())
                {
                    engine.DiscardOutput();
                    // The break below leaves only the inner loop; this flag makes the outer one
                    // rewind and start from the first record.
                    again = true;
                }
                break;
            }
        }
    }
    else
    {
        engine.CloseJournalAfterFailure(&engine.replayPermitted);
    }
    // Where the journal was closed above, this flag tells whether its last record was a save.
    if (engine.replayPermitted)
        engine.journalRecording = true;
}

// Notes an error and decides whether the command counts as failed. Returns true when no retry is
// left, which tells the caller to report the error now.
bool PdfFunc::RecordEngineError(const wxString& text, bool fatal)
{
    if (!text.empty())
    {
        const int index = errorTexts.Index(text, true);
        if (index == wxNOT_FOUND)
        {
            errorTexts.Add(text);
            // errorCounts runs parallel to errorTexts: the same text three times gives one entry
            // with count 3. Both must be added to and cleared together.
            errorCounts.push_back(1);
        }
        else
        {
            ++errorCounts[static_cast<size_t>(index)];
        }
    }
    const bool retry = HasRetry();
    // With a retry left, even a minor error fails the command, as the repeat may avoid it. Without
    // one, only a fatal error does, and the export carries on.
    if (fatal || retry)
        commandFailed = true;
    return !retry;
}

void PdfFunc::BeginOutputDocument(CommandData& command)
{
    ResetJobState();
    commandFailed = false;
    errorTexts.Clear();
    errorCounts.clear();
    layeredSources.Clear();
    // Set anew for each export, so a version left by an earlier one does not carry over.
    pdfVersionMajor = 1;
    pdfVersionMinor = 3;
    CloseDocument(nullptr);
    CloseQueuedDocuments();
    // Stays in force for the whole export; FinishOutputDocument lifts it.
    notificationsMuted.store(true);
    StartOutputDocument(command);
}

// Ends an export, with or without a command. Without one the reply goes to the interactive
// requestor, and the done pointer is handed to PostCommandResult instead of being set here.
void PdfFunc::FinishOutputDocument(CommandData* command, bool* done)
{
    notificationsMuted.store(false);
    if (command)
    {
        if (command->requestor == InteractiveRequestor)
        {
            std::function<void()> pause;
            {
                std::lock_guard<std::mutex> lock(hooksMutex);
                pause = interactiveExportEnd;
            }
            if (pause)
                pause();
        }
        PostCommandResult(*command, ReplyExportFinished, 0, false, wxString(), nullptr);
        if (done)
            *done = true;
    }
    else
    {
        PostCommandResult(InteractiveRequestor, done, ReplyExportFinished, 0, false, false, wxString(), nullptr);
    }
    RegisterChangeNotifications();
}

void PdfFunc::TakeGenerationSnapshot(int32_t requestor)
{
    InGenerArr& registry = Generations();
    // Held over all three reads, so the figures belong to the same moment.
    std::lock_guard<std::recursive_mutex> lock(registry.Lock());
    generationSnapshot.errors = registry.GetGenerationErrors(requestor);
    generationSnapshot.placementsDone = registry.GetGenerationPlacementsDone(requestor);
    generationSnapshot.sheetsDone = registry.GetGenerationSheetsDone(requestor);
}

void PdfFunc::RestoreGenerationSnapshot()
{
    // An empty journal has no export to repeat, so the counters stay as they are.
    if (!journal.HasData())
        return;
    InGenerArr& registry = Generations();
    const int32_t requestor = journal.lastRequestor;
    registry.SetGenerationProgress(requestor, generationSnapshot.placementsDone, generationSnapshot.sheetsDone);
    registry.RestoreGenerationErrors(generationSnapshot.errors, requestor);
    ProgressRestart().store(true);
}

// Empties the journal and reports through recordingAfter whether its last record was a save; an
// empty journal gives false. The pointer may be null when the answer is not wanted.
void PdfFunc::CloseJournalAfterFailure(bool* recordingAfter)
{
    bool recording = false;
    if (journal.HasData())
    {
        // Read before Clear, which empties the journal this describes.
        recording = journal.lastWasSave;
        journal.Clear();
    }
    if (recordingAfter)
        *recordingAfter = recording;
}
