/*
 * Carries out the end of a hot-folder job. FinishHotFolderJob treats the inputs, runs the output
 * action, closes the report, writes the end line and, when something went wrong, starts the error
 * program, in that order. Before an input, a moved or copied output or a program start, the
 * recorder, if there is one, is asked through Record; a step it refuses is skipped, so an end can
 * be completed after a restart. m_outputFailed gathers the failures of the output action for the
 * report, the end line and the status light. The services are optional, and each is tested before
 * its use.
 */
#include "HotJobEnd.h"

#include "ControlFileCommand.h"
#include "FreeNames.h"
#include "ForceMoveFile.h"
#include "ForceRemoveFile.h"
#include "HotFolderState.h"
#include "IsXmlFile.h"
#include "MessageText.h"
#include "ProgramStarter.h"
#include "SameFile.h"
#include "ServiceLine.h"
#include "TextTable.h"

#include <cstdio>

#include <sys/stat.h>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

namespace
{
bool NothingAt(const wxString& path)
{
    struct stat st
    {
    };
    // lstat does not follow links, so a dangling link still counts as something there.
    return ::lstat(path.fn_str(), &st) != 0;
}

wxString WithSeparator(const wxString& folder)
{
    // An empty folder stays empty; a separator added to it would name the root.
    if (!folder.empty() && folder.Last() != '/')
        return folder + "/";
    return folder;
}

bool IsOneOf(const wxString& path, const wxArrayString& list)
{
    for (const wxString& entry : list)
        if (IsSameFile(path, entry))
            return true;
    return false;
}

// A new element inserted as the root's first child.
wxXmlNode* InsertFirstElement(wxXmlNode* root, const wxString& name)
{
    wxXmlNode* node = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    // InsertChild wants the child to insert before, so a root without children takes AddChild. The
    // tree owns the node from then on.
    if (root->GetChildren())
        root->InsertChild(node, root->GetChildren());
    else
        root->AddChild(node);
    return node;
}

// The cause without the file's name, which the line gives first: "FILE:
// reason" and "reason: FILE" lose it with the separator, "... the file FILE
// has ..." with the space before it. A longer name that begins with the
// file's ("FILE.bak") stays.
wxString WithoutFileName(wxString cause, const wxString& file)
{
    // The file must not be empty, or bare separators would be cut off; EndLineText tests that
    // before the call.
    if (cause.StartsWith(file + ": "))
        cause = cause.Mid(file.length() + 2);
    // With the file "/in/a.pdf", "cannot open: /in/a.pdf" loses 9 + 2 = 11 characters and leaves
    // "cannot open".
    if (cause.EndsWith(": " + file))
        cause.RemoveLast(file.length() + 2);
    const wxString inner = " " + file;
    for (size_t at = cause.find(inner); at != wxString::npos; at = cause.find(inner, at))
    {
        const size_t after = at + inner.length();
        // "the file /in/a.pdf has no pages" becomes "the file has no pages". After an erase the
        // search goes on at the same place, where the rest of the text now stands; after a longer
        // name such as "/in/a.pdf.bak" it goes on behind the match, or it would find the same one
        // for ever.
        if (after == cause.length() || cause[after] == ':' || cause[after] == ' ' || cause[after] == ',')
            cause.erase(at, inner.length());
        else
            at = after;
    }
    return cause;
}

} // namespace

HotJobEnd::HotJobEnd(HotFolderState& state, JobReport& report, JobEndServices services)
    : m_state(state), m_report(report), m_services(std::move(services))
{
}

void HotJobEnd::Notice(const wxString& line) const
{
    // Without a notice service the line goes straight to the service's output.
    if (m_services.notice)
        m_services.notice(line);
    else
        HotFolderServiceLine(line);
}

void HotJobEnd::SetNextEndLine(EndLine line)
{
    // Holds for the next call of FinishHotFolderJob alone, which takes the line and resets it.
    m_nextLine = std::move(line);
}

wxString HotJobEnd::EndLineText(const EndLine& line, bool failed, const wxString& report)
{
    wxString head;
    switch (line.kind)
    {
    case EndLineKind::Ended:
        head = failed ? "job failed: " : "job done: ";
        break;
    case EndLineKind::CompletedAfterRestart:
        head = failed ? "job failed (its end was completed after a restart): "
                      : "job done (its end was completed after a restart): ";
        break;
    case EndLineKind::GivenUp:
        head = "job given up after two interruptions: ";
        break;
    case EndLineKind::FolderNotTaken:
        head = "folder not taken: ";
        break;
    }
    // A failed job "a.pdf" with the cause "no pages." and the report "/r/a.log" gives "job failed:
    // a.pdf: no pages; report: /r/a.log".
    wxString text = head + line.file;
    // The report says the rest; the line keeps to a few words of it.
    wxString cause = line.cause.BeforeFirst('\n');
    cause.Trim(true).Trim(false);
    if (!line.file.empty())
        cause = WithoutFileName(cause, line.file);
    // A cause of 121 characters or more is cut to 117 and three dots, 120 in all. The full stop is
    // removed only from a cause that was not cut, or the dots would lose one.
    if (cause.length() > 120)
        cause = cause.Left(117) + "...";
    else if (cause.EndsWith("."))
        cause.RemoveLast();
    // A job given up never shows its cause, since its heading already gives the reason; a line
    // that is not marked failed shows none either.
    if (failed && line.kind != EndLineKind::GivenUp && !cause.empty())
        text += ": " + cause;
    return text + "; report: " + report;
}

bool HotJobEnd::Record(EndStep step, const wxString& key) const
{
    // Without a recorder every step runs. With one, its answer decides, and false means that the
    // caller leaves the step out.
    return !m_recorder || m_recorder(step, key);
}

void HotJobEnd::Message(const wxString& text, bool error)
{
    // The lock is recursive, so MoveOrCopyOutputs can call this while it holds the lock itself. An
    // XML report without a root takes no line, and the text is dropped.
    std::lock_guard<std::recursive_mutex> lock(m_report.Lock());
    if (!m_report.IsXml())
        m_report.AddLogLine(text);
    else if (wxXmlNode* root = m_report.GetXmlRoot())
    {
        if (error)
            AddErrorElement(root, "error", text);
        else
            AddTextElement(root, "info", text);
    }
}

InputEndResult HotJobEnd::TreatInputFile(const InputFile& input, const wxString& moveFolder,
                                         int number, const wxArrayString& outputs, bool failed,
                                         bool noMoveFolderSet, bool journalled)
{
    InputEndResult result;
    // Removing or renaming needs no write permission on the file itself,
    // so its permissions are left as they are. The input goes under the
    // job's number, which was free when the job was claimed.
    wxString destination = MovedInputName(moveFolder, input.path, number);
    // An input never lands on one of its job's outputs: a succeeded job's
    // input is deleted instead, a failed job's moves under a free name.
    const bool ontoOutput = !moveFolder.empty() && IsOneOf(destination, outputs);
    if (ontoOutput && failed)
        destination = FreeNameFor(destination);
    // A failed job's input is never deleted, whatever its end action says. After a success it is
    // deleted when the job says so, when there is no folder to move it to, or when it would land
    // on an output.
    const bool remove = !failed && (input.endAction == InputFile::DeleteAfterJob ||
                                    moveFolder.empty() || ontoOutput);
    wxString text;
    if (remove)
    {
        // The removal counts only when nothing is left at the path.
        const bool done = ForceRemoveFile(input.path) && NothingAt(input.path);
        result.treatment = done ? InputTreatment::Deleted : InputTreatment::Failed;
        text = GetText(done ? TXT_HOT_FILEDELETED : TXT_HOT_FILENOTMOVED);
    }
    else
    {
        // Never over a file that lies there: one that came since the claim
        // keeps its place, and the input takes the next free name.
        const wxString planned = destination;
        FreeNameResult moved = MoveFileToFreeName(input.path, destination, !journalled);
        // The second try starts from the name with number 1 instead of the job's number and looks
        // for a free name from there. It is the last one: a name taken again ends as a failure,
        // and the input stays.
        if (moved == FreeNameResult::Taken)
        {
            destination = FreeNameFor(MovedInputName(moveFolder, input.path, 1));
            moved = MoveFileToFreeName(input.path, destination, !journalled);
            if (moved == FreeNameResult::Done)
                result.note = FormatMsgStr2(GetText(TXT_HOT_NAMETAKEN), planned, destination);
        }
        // A move counts only when the input is gone from its old place, so an input still lying
        // there is reported as not moved.
        const bool done = moved == FreeNameResult::Done && NothingAt(input.path);
        result.treatment = done ? InputTreatment::Moved : InputTreatment::Failed;
        // A failed job's input that would have been deleted after a success gets its own text,
        // which tells the user why the file is still there.
        const bool kept =
            done && failed && (input.endAction == InputFile::DeleteAfterJob || noMoveFolderSet);
        text = GetText(!done ? TXT_HOT_FILENOTMOVED : kept ? TXT_HOT_INPUTKEPT : TXT_HOT_FILEMOVED);
    }
    // The moved file's name is given when it is not the input's own.
    const bool renamed =
        result.treatment == InputTreatment::Moved &&
        wxFileName(destination).GetFullName() != wxFileName(input.path).GetFullName();
    text.Replace("%1", input.path);
    // An input "/in/a.pdf" that keeps its name is reported with the folder alone; one that got
    // another name is reported with its full new path.
    text.Replace("%2", renamed ? destination : moveFolder);
    result.message = text;
    return result;
}

InputTreatment HotJobEnd::TreatInput(const InputFile& input, const wxString& moveFolder,
                                     bool failed)
{
    // A kept input is not touched and gets no line in the report. Only an XML file's in-progress
    // record is removed here; the record of another kept file stays.
    if (input.endAction == InputFile::KeepAction)
    {
        if (IsXmlFile(input.path))
            m_state.RemoveInProgressLocked(input.path);
        return InputTreatment::Left;
    }
    const InputEndResult result =
        TreatInputFile(input, moveFolder, m_report.GetJobNumber(), m_report.GetJobOutputFiles(),
                       failed, m_report.GetJobMoveFolder().empty(), static_cast<bool>(m_recorder));
    // After a failure the file may still lie in the hot folder, so its in-progress record stays.
    if (result.treatment != InputTreatment::Failed)
        m_state.RemoveInProgressLocked(input.path);
    if (!result.note.empty())
        Message(result.note, false);
    // Written after the note on the taken name, so the report explains the new name before it uses
    // it.
    Message(result.message, result.treatment == InputTreatment::Failed);
    return result.treatment;
}

void HotJobEnd::ListSplitOutputs(const wxArrayString& outputs)
{
    // Used for the actions that leave the outputs where they are; MoveOrCopyOutputs lists moved
    // files itself, under their new places.
    std::lock_guard<std::recursive_mutex> lock(m_report.Lock());
    if (!m_report.IsXml())
    {
        for (const wxString& file : outputs)
            m_report.AddLogLine(FormatMsgStr(GetText(TXT_HOT_OUTPUT), file));
        return;
    }
    if (wxXmlNode* root = m_report.GetXmlRoot())
    {
        wxXmlNode* list = InsertFirstElement(root, "outputfiles");
        for (const wxString& file : outputs)
            AddTextElement(list, "file", file);
    }
}

wxArrayString HotJobEnd::OutputProgramArguments(const JobReport::EndSettings& settings,
                                                const wxString& output)
{
    // Without parameters the output alone is the argument; the placeholder
    // is filled after the split, so a name with blanks stays one argument.
    const wxString parameters =
        settings.actionParams.empty() ? wxString(OutputFilePlaceholder) : settings.actionParams;
    return BuildActionCommand(settings.actionTarget, parameters, output);
}

wxArrayString HotJobEnd::ErrorProgramArguments(const HotFolderOptions& options,
                                               const wxString& firstInput,
                                               const wxString& reportPath)
{
    // The order is fixed: program, parameters, first input, report. With the parameters "-v" and
    // both switches on, the program gets "-v", "/in/a.pdf" and "/out/a.log". The two paths are
    // added after the split, so blanks in them do not break them up.
    wxArrayString argv;
    argv.Add(options.errorPath);
    if (options.addParams)
        for (const wxString& arg : SplitCommandParameters(options.parameters))
            argv.Add(arg);
    if (options.addInput)
        argv.Add(firstInput);
    if (options.addLog)
        argv.Add(wxFileName(reportPath).GetFullPath());
    return argv;
}

bool HotJobEnd::OpenOutputs(int threadId, const JobReport::EndSettings& settings,
                            const wxArrayString& outputs)
{
    // False when at least one program could not be started. An output shown in the viewer, or one
    // the recorder refuses, does not count as a failure.
    bool allStarted = true;
    for (const wxString& output : outputs)
    {
        if (settings.outputAction == HotFolderData::ActionOpenDefault)
        {
            if (m_services.showFileInViewer)
                m_services.showFileInViewer(threadId, output);
            continue;
        }
        // The prefix keeps an output's key apart from "error", the key of the error program under
        // the same step.
        if (!Record(EndStep::Program, "output:" + output))
            continue;
        // Every program a job starts stands in its report and on the
        // service's output, with its arguments.
        const wxArrayString argv = OutputProgramArguments(settings, output);
        Message(FormatMsgStr(GetText(TXT_HOT_PROGRAMSTARTING), DescribeArguments(argv)), false);
        // This text stands when there is no program starter; otherwise Start is handed the string
        // for its own reason.
        wxString error = "no program starter";
        if (m_services.programs && m_services.programs->Start(argv, error))
        {
            Notice("program started: " + DescribeArguments(argv) + " (job " + settings.firstInput + ")");
            continue;
        }
        // The loop goes on, so one program that does not start does not keep the other outputs
        // from being opened.
        allStarted = false;
        Message(FormatMsgStr2(GetText(TXT_HOT_PROGRAMNOTSTARTED), settings.actionTarget, error),
                true);
        Notice("program not started: " + DescribeArguments(argv) + ": " + error + " (job " +
               settings.firstInput + ")");
    }
    return allStarted;
}

bool HotJobEnd::MoveOutput(const wxString& output, const wxString& targetFolder, wxString& place)
{
    const wxString destination = WithSeparator(targetFolder) + wxFileName(output).GetFullName();
    // Set first, so that after a failure the caller still names the place where the output lies.
    place = output;
    if (IsSameFile(output, destination))
        return true;
    wxString free = FreeNameFor(destination);
    FreeNameResult moved = MoveFileToFreeName(output, free);
    // Another process can take the name between the search and the move. One more search and try
    // follow; a second loss is a failure, and nothing is overwritten.
    if (moved == FreeNameResult::Taken)
    {
        free = FreeNameFor(destination);
        moved = MoveFileToFreeName(output, free);
    }
    if (moved != FreeNameResult::Done)
        return false;
    // The report names both paths, since whoever looks for the file expects it under its own name.
    if (free != destination)
        Message(FormatMsgStr2(GetText(TXT_HOT_NAMETAKEN), destination, free), false);
    place = free;
    return true;
}

bool HotJobEnd::CopyOutput(const wxString& output, const wxString& targetFolder, wxString& place)
{
    const wxString destination = WithSeparator(targetFolder) + wxFileName(output).GetFullName();
    place = output;
    // An output that already lies in the target folder is done; a copy would only put a second one
    // beside it under another name.
    if (IsSameFile(output, destination))
        return true;
    // An end completed after a kill does again what it may have done
    // before: a copy it made then is found by its bytes and not made twice
    // (a printer's folder would print it twice).
    const wxString earlier = EarlierCopyOf(output, destination);
    if (!earlier.empty())
    {
        place = earlier;
        return true;
    }
    wxString free = FreeNameFor(destination);
    FreeNameResult copied = CopyFileToFreeName(output, free);
    // As in MoveOutput, a name lost to another process is tried once more with a new search.
    if (copied == FreeNameResult::Taken)
    {
        free = FreeNameFor(destination);
        copied = CopyFileToFreeName(output, free);
    }
    if (copied != FreeNameResult::Done)
        return false;
    if (free != destination)
        Message(FormatMsgStr2(GetText(TXT_HOT_NAMETAKEN), destination, free), false);
    place = free;
    return true;
}

void HotJobEnd::MoveOrCopyOutputs(const JobReport::EndSettings& settings,
                                  const wxArrayString& outputs, bool move)
{
    // Held over all outputs, so no other thread's lines come between those of this action. Message
    // takes the lock again, which a recursive mutex allows.
    std::lock_guard<std::recursive_mutex> lock(m_report.Lock());
    wxXmlNode* list = nullptr;
    // Only a move lists its outputs here. After a copy they are still at their old places, and
    // FinishHotFolderJob has listed them already if the job was split.
    if (move && m_report.IsXml() && m_report.GetXmlRoot())
        list = InsertFirstElement(m_report.GetXmlRoot(), "outputfiles");
    wxString failures;
    bool anyDone = false;
    for (const wxString& output : outputs)
    {
        if (!Record(EndStep::Output, output))
            continue;
        wxString place = output;
        // Worked out before the action, which changes what lies at the two paths. An output that
        // was in the target folder already does not count as moved or copied in the message below.
        const bool moved = !IsSameFile(output, WithSeparator(settings.actionTarget) +
                                                   wxFileName(output).GetFullName());
        const bool ok = move ? MoveOutput(output, settings.actionTarget, place)
                             : CopyOutput(output, settings.actionTarget, place);
        if (!ok)
        {
            failures += (failures.empty() ? "" : ", ") + output;
            m_outputFailed = true;
        }
        else if (moved)
            anyDone = true;
        if (!move)
            continue;
        // An output that could not be moved is listed too, under its old path, because MoveOutput
        // left "place" there.
        if (list)
            AddTextElement(list, "file", place);
        else if (!m_report.IsXml())
            m_report.AddLogLine(FormatMsgStr(GetText(TXT_HOT_OUTPUT), place));
    }
    // One failure is enough to replace the message of success; it names the outputs that failed,
    // and the other outputs keep their new places.
    if (!failures.empty())
        Message(FormatMsgStr2(GetText(move ? TXT_HOT_OUTPUTNOTMOVED : TXT_HOT_OUTPUTNOTCOPIED),
                              settings.actionTarget, failures),
                true);
    else if (anyDone)
        Message(FormatMsgStr(GetText(move ? TXT_HOT_OUTPUTMOVED : TXT_HOT_OUTPUTCOPIED),
                             settings.actionTarget),
                false);
}

bool HotJobEnd::CloseReport(bool failed, bool outputFailed)
{
    // The answer is not used: the report is closed whether or not this step was recorded before.
    Record(EndStep::ReportClose, wxString());
    std::lock_guard<std::recursive_mutex> lock(m_report.Lock());
    if (!m_report.IsXml())
        return m_report.CloseJobLog(failed, outputFailed);
    // The end time has to go in before the check result, which finishes the XML report.
    if (wxXmlNode* root = m_report.GetXmlRoot())
        AddTextElement(root, ReportElementName(ReportCode::End), m_report.TimeText());
    return m_report.AddJobReportCheckResult(failed, outputFailed);
}

void HotJobEnd::StartErrorProgram(const JobReport::EndSettings& settings)
{
    StartErrorProgram(settings.firstInput, m_report.GetReportPath());
}

void HotJobEnd::RecordErrorProgram(const JobReport::EndSettings& settings)
{
    const HotFolderOptions& options = m_state.settings;
    if (!options.errorNotify)
        return;
    // Written while the report is still open, and without asking the recorder; StartErrorProgram
    // does that when the program really starts.
    Message(FormatMsgStr(GetText(TXT_HOT_PROGRAMSTARTING),
                         DescribeArguments(ErrorProgramArguments(options, settings.firstInput,
                                                                 m_report.GetReportPath()))),
            false);
}

void HotJobEnd::StartErrorProgram(const wxString& firstInput, const wxString& reportPath)
{
    const HotFolderOptions& options = m_state.settings;
    // The switch is tested first, so no program step is recorded when the error program is turned
    // off.
    if (!options.errorNotify || !Record(EndStep::Program, "error"))
        return;
    const wxArrayString argv = ErrorProgramArguments(options, firstInput, reportPath);
    wxString error = "no program starter";
    if (m_services.programs && m_services.programs->Start(argv, error))
    {
        Notice("program started: " + DescribeArguments(argv) + " (job " + firstInput + ")");
        return;
    }
    // The report is closed by now: the line goes to the service's output.
    Notice(FormatMsgStr2(GetText(TXT_HOT_PROGRAMNOTSTARTED), options.errorPath, error) +
           " (job " + firstInput + ")");
}

JobEndOutcome HotJobEnd::GetLastOutcome() const
{
    // The outcome has its own lock, so it can be read without waiting for the report's lock or
    // scanLock. The caller gets a copy.
    std::lock_guard<std::mutex> lock(m_outcomeLock);
    return m_lastOutcome;
}

void HotJobEnd::ClearLastOutcome()
{
    std::lock_guard<std::mutex> lock(m_outcomeLock);
    m_lastOutcome = JobEndOutcome();
}

JobEndOutcome HotJobEnd::FinishHotFolderJob(int threadId, bool failed)
{
    // Keeps wxWidgets from logging its own messages on this thread during the job's end; failures
    // go to the report and the end line instead.
    wxLogNull noLog;
    JobEndOutcome outcome;
    // Taken and reset before the early return below, so a line meant for this end never shows up
    // at a later job's.
    EndLine line = std::move(m_nextLine);
    m_nextLine = EndLine();
    // With no job end to run, the status light is set back to the folders' status. The last
    // outcome is left as it was and no scan is asked for.
    if (!m_report.BeginJobEnd())
    {
        if (m_services.showStatusLight)
            m_services.showStatusLight(m_state.folderStatus.load());
        return outcome;
    }
    outcome.ended = true;
    outcome.failed = failed;
    m_outputFailed = false;
    m_report.RemoveCreatingLine();
    // The settings and inputs are fetched once, before the steps below change the report.
    const JobReport::EndSettings settings = m_report.GetEndSettings();
    const PoleInputFile inputs = m_report.GetJobInputs();
    outcome.firstInput = settings.firstInput;
    outcome.reportPath = m_report.GetReportPath();
    // A failed job's inputs go beside its report even when the job was set
    // to delete them.
    wxString moveFolder = m_report.GetJobMoveFolder();
    if (failed && moveFolder.empty())
        moveFolder = settings.outputFolder;
    // The test of inputsTreated comes last, so every input is still treated after one has failed.
    // The first failure alone is kept as "untreated".
    for (std::size_t i = 0; i < inputs.GetCount(); ++i)
        if (Record(EndStep::Input, inputs.GetAt(i).path) &&
            TreatInput(inputs.GetAt(i), moveFolder, failed) == InputTreatment::Failed &&
            outcome.inputsTreated)
        {
            outcome.inputsTreated = false;
            outcome.untreated = inputs.GetAt(i).path;
            // The report tells what was left, and a later try adds to it.
            m_report.KeepReport();
        }

    const wxArrayString outputs = m_report.GetJobOutputFiles();
    // A move is left out here because its outputs are about to get new places.
    if (settings.outputAction != HotFolderData::ActionMove && settings.split)
        ListSplitOutputs(outputs);
    switch (settings.outputAction)
    {
    case HotFolderData::ActionOpenDefault:
    case HotFolderData::ActionOpenProgram:
        if (!OpenOutputs(threadId, settings, outputs))
            m_outputFailed = true;
        break;
    case HotFolderData::ActionMove:
        MoveOrCopyOutputs(settings, outputs, true);
        break;
    case HotFolderData::ActionCopy:
        MoveOrCopyOutputs(settings, outputs, false);
        break;
    default:
        break;
    }

    const JobReport::Flags flags = m_report.GetFlags();
    // Taken after the output action, so its failures count. Errors of the check alone count only
    // when the folder's settings ask for that.
    const bool wentWrong = failed || flags.jobErrors || flags.jobFatalErrors || m_outputFailed ||
                           (flags.checkErrors && settings.logOnCheckErrors);
    // The report is closed before the error program starts, so that the
    // program finds the report it is given; the report names the program
    // first.
    if (wentWrong)
        RecordErrorProgram(settings);
    const bool reportWritten = CloseReport(failed, m_outputFailed);
    m_report.SetStopped();
    outcome.outputFailed = m_outputFailed;
    outcome.reportWritten = reportWritten;
    // A report not written is not recorded as written: an end finished
    // after a restart writes it again.
    const bool errorProgram = wentWrong || !reportWritten;
    // The key "error" records that the error program is still to come when the report has been
    // written.
    if (reportWritten)
        Record(EndStep::ReportWritten, errorProgram ? wxString("error") : wxString());
    // One line for every job's end. A job with a whole output whose inputs
    // were treated is done, whatever became of its report; a report that
    // could not be written says so in the line.
    if (line.file.empty())
        line.file = settings.jobFile;
    // The cause is the first of these that is there: the one set with the line, the failed output
    // action, the report's first error, and for a failed job a general text. A good job whose copy
    // failed thus reads "job failed: ...: its output action failed".
    if (line.cause.empty() && m_outputFailed && !failed)
        line.cause = "its output action failed";
    if (line.cause.empty())
        line.cause = m_report.GetFirstErrorText();
    if (line.cause.empty() && failed)
        line.cause = GetText(TXT_HOT_NOPRODUCED);
    const wxString& path = outcome.reportPath;
    // "none" stands for a report that was closed without trouble but has no file at its path.
    const wxString reportText =
        !reportWritten ? wxString("not written")
                       : (!path.empty() && wxFileName::FileExists(path) ? path : wxString("none"));
    Notice(EndLineText(line, failed || m_outputFailed, reportText));
    if (errorProgram)
        StartErrorProgram(settings);

    // The light shows an export error for a failed job, a failed output action or an unwritten
    // report. Check errors alone start the error program but leave the light at the folders'
    // status.
    if (m_services.showStatusLight)
        m_services.showStatusLight(failed || m_outputFailed || !reportWritten
                                       ? HotFolderState::StatusExportError
                                       : m_state.folderStatus.load());
    {
        // Stored before the scan is asked for, and the lock is let go first, so whoever the
        // request wakes can read this outcome at once.
        std::lock_guard<std::mutex> lock(m_outcomeLock);
        m_lastOutcome = outcome;
    }
    if (m_services.requestScan)
        m_services.requestScan();
    return outcome;
}
