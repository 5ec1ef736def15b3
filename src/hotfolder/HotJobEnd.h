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
    // Nothing but the status light when no report runs.
    void FinishHotFolderJob(int threadId, bool failed);

    // The steps, in the order FinishHotFolderJob takes them.
    InputTreatment TreatInput(const InputFile& input, const wxString& moveFolder, bool failed);
    void ListSplitOutputs(const wxArrayString& outputs);
    // Output action 1 or 2 for every output; false when a program was not
    // started.
    bool OpenOutputs(int threadId, const JobReport::EndSettings& settings,
                     const wxArrayString& outputs);
    // Output actions 3 and 4: one output into the action's folder. The
    // output's place after the step is in `place`.
    bool MoveOutput(const wxString& output, const wxString& targetFolder, wxString& place);
    bool CopyOutput(const wxString& output, const wxString& targetFolder);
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

private:
    void Message(const wxString& text, bool error);
    void MoveOrCopyOutputs(const JobReport::EndSettings& settings, const wxArrayString& outputs,
                           bool move);
    void Notice(const wxString& line) const;
    bool Record(EndStep step, const wxString& key) const;

    HotFolderState& m_state;
    JobReport& m_report;
    JobEndServices m_services;
    bool m_outputFailed = false;
    EndStepRecorder m_recorder;
};
