#pragma once
// The end of a hot-folder job: its inputs are moved or deleted, the
// folder's output action is carried out on the saved outputs, the report or
// log is closed, the error-notification program is started when the job
// went wrong, the status light is set and a new scan is asked for.
//
// A failed job never loses an input: whatever the folder's input action and
// the ticket ask for, its inputs are moved into the output folder beside its
// report. Deletion is for inputs of jobs that succeeded.
//
// Each file operation is a step of its own (TreatInput, MoveOutput,
// CopyOutput, StartErrorProgram, CloseReport), so that a journal of the job
// can record each one before it happens and finish an interrupted end.

#include "InputFile.h"
#include "JobReport.h"

#include <functional>
#include <mutex>

#include <wx/arrstr.h>
#include <wx/string.h>

class HotFolderState;
class ProgramStarter;
struct HotFolderOptions;

// What the job end asks of the rest of the program. Each may be left empty.
struct JobEndServices
{
    // Opens an output in the viewer for the requestor (output action 1).
    std::function<void(int threadId, const wxString& file)> showFileInViewer;
    // Shows a state on the main window's status light, when one is open.
    std::function<void(int state)> showStatusLight;
    // Asks the scan thread for a scan at once.
    std::function<void()> requestScan;
    // A line for the service's output (standard error when empty).
    std::function<void(const wxString& line)> notice;
    // Starts programs; none are started without one.
    ProgramStarter* programs = nullptr;
};

// What happened to one input.
enum class InputTreatment
{
    Left, // end action 0: not the job's to treat
    Moved,
    Deleted,
    Failed, // still where it was
};

// One input's treatment apart from the report: what was done, and the
// report's words for it (an error when the input stayed; a note when it
// took another free name than its job's).
struct InputEndResult
{
    InputTreatment treatment = InputTreatment::Failed;
    wxString message;
    wxString note;
};

// What the end of a job came to.
struct JobEndOutcome
{
    bool ended = false;  // a report ran, and the end treated the job
    bool failed = false; // no usable output
    bool outputFailed = false;
    // Every input was moved or deleted as its end action said.
    bool inputsTreated = true;
    // The report was written, or had nothing to keep.
    bool reportWritten = true;
    wxString firstInput;
    wxString reportPath;
    // The first input that could not be treated, and why not.
    wxString untreated;
    // The end is whole: nothing of it is left to do.
    bool Finished() const { return inputsTreated && reportWritten; }
};

// How the service's line for a job's end reads.
enum class EndLineKind
{
    Ended,                 // "job done: FILE; ..." or "job failed: FILE: CAUSE; ..."
    CompletedAfterRestart, // "job done (its end was completed after a restart): FILE; ..."
    GivenUp,               // "job given up after two interruptions: FILE; ..."
    FolderNotTaken,        // "folder not taken: FOLDER: CAUSE; ..." (DroppedFolders.h)
};

// What the next end's line says beyond what the end itself knows. Empty
// fields take the end's own: the job's first input (else its control
// file), and the first error of its report as the cause of a failure.
struct EndLine
{
    EndLineKind kind = EndLineKind::Ended;
    wxString file;
    wxString cause;
};

// The steps of a job's end that a journal records before each is taken.
enum class EndStep
{
    Input,       // key: the input's path
    Output,      // key: the output moved or copied
    ReportClose, // key: empty
    // Told after the report was closed, not before: key "error" when the
    // error-notification program follows, else empty.
    ReportWritten,
    Program,     // key: "error", or "output:" and the output the program opens
};
// Told before each step; false skips it (it was taken before a restart).
using EndStepRecorder = std::function<bool(EndStep step, const wxString& key)>;

class HotJobEnd
{
public:
    HotJobEnd(HotFolderState& state, JobReport& report, JobEndServices services);

    // Ends the running job; failed when it produced no usable output. The
    // thread id is the requestor for which outputs are shown in the viewer.
    // Nothing but the status light when no report runs. The outcome is also
    // kept for GetLastOutcome.
    JobEndOutcome FinishHotFolderJob(int threadId, bool failed);
    // The outcome of the last end (not ended when none ran since
    // ClearLastOutcome).
    JobEndOutcome GetLastOutcome() const;
    void ClearLastOutcome();

    // The steps, in the order FinishHotFolderJob takes them.
    InputTreatment TreatInput(const InputFile& input, const wxString& moveFolder, bool failed);
    // The file operation of TreatInput for an input the end moves or
    // deletes: moved under the job's number into moveFolder, or deleted
    // when the job succeeded and deletes it (or would move it onto one of
    // its outputs). noMoveFolderSet: the job had no move folder (a failed
    // job's inputs are kept in the output folder then). journalled: the
    // folder's job journal holds the end, whose recovery moves an input
    // again that a power loss put back, so the move is not synced on its
    // own (the report's and the journal's commit points that follow sync).
    static InputEndResult TreatInputFile(const InputFile& input, const wxString& moveFolder,
                                         int number, const wxArrayString& outputs, bool failed,
                                         bool noMoveFolderSet, bool journalled = false);
    void ListSplitOutputs(const wxArrayString& outputs);
    // Output action 1 or 2 for every output; false when a program was not
    // started.
    bool OpenOutputs(int threadId, const JobReport::EndSettings& settings,
                     const wxArrayString& outputs);
    // Output actions 3 and 4: one output into the action's folder, never
    // over a file there (a taken name gives a free one, FreeNames.h). The
    // output's place (the copy's for CopyOutput) after the step is in
    // `place`.
    bool MoveOutput(const wxString& output, const wxString& targetFolder, wxString& place);
    bool CopyOutput(const wxString& output, const wxString& targetFolder, wxString& place);
    // Closes the report or the log; false when it should have been written
    // and could not be.
    bool CloseReport(bool failed, bool outputFailed);
    // The error-notification program, when it is set up: named in the
    // report before it closes, started once it has.
    void RecordErrorProgram(const JobReport::EndSettings& settings);
    void StartErrorProgram(const JobReport::EndSettings& settings);
    // The same for a job whose report is closed already (a job's end
    // finished after a restart).
    void StartErrorProgram(const wxString& firstInput, const wxString& reportPath);

    // Records each step of the ends from now on; empty records nothing.
    void SetStepRecorder(EndStepRecorder recorder) { m_recorder = std::move(recorder); }

    // The argument vectors of the programs, for the steps above.
    static wxArrayString OutputProgramArguments(const JobReport::EndSettings& settings,
                                                const wxString& output);
    static wxArrayString ErrorProgramArguments(const HotFolderOptions& options,
                                               const wxString& firstInput,
                                               const wxString& reportPath);

    // A line for the service's output (standard error without a notice
    // service).
    void Notice(const wxString& line) const;

    // The next end's line (FinishHotFolderJob); taken by that end.
    void SetNextEndLine(EndLine line);
    // The line of a job's end: "job done: FILE; report: PATH", "job failed:
    // FILE: CAUSE; report: PATH", or the forms of EndLineKind. The cause is
    // cut to its first line and a few words.
    static wxString EndLineText(const EndLine& line, bool failed, const wxString& report);

private:
    void Message(const wxString& text, bool error);
    void MoveOrCopyOutputs(const JobReport::EndSettings& settings, const wxArrayString& outputs,
                           bool move);
    bool Record(EndStep step, const wxString& key) const;

    HotFolderState& m_state;
    JobReport& m_report;
    JobEndServices m_services;
    bool m_outputFailed = false;
    EndStepRecorder m_recorder;
    mutable std::mutex m_outcomeLock;
    JobEndOutcome m_lastOutcome;
    EndLine m_nextLine;
};
