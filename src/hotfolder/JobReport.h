#pragma once
// The report of a hot-folder job: an XML job report or a text job log,
// chosen when the job starts. One report is open at a time; it belongs to
// the thread that opened it, and entries that carry another thread id are
// dropped, so interactive work of the same process never writes into it.
// The job end (moves, output action, result) closes it; a broken-off export
// closes it through BreakJobReport.
//
// Both kinds of report are written when the job starts, so that the file
// shows the job under way and holds its name, and again when it ends. Each
// write goes to a temporary file that replaces the report, whole or not at
// all. The first write also reserves room for the report on disk
// (ReportRoom): when the last write finds no space for its temporary, the
// final report is written in place into that room. A report that cannot be
// written at all is told through the failure hook (SaveFailed), and its
// bytes are kept for a later try (TakeUnwrittenReport).
//
// The report never removes what lies at a name: the job's names were free
// when it was claimed (FreeNames.h).

#include "InputFile.h"
#include "SpareFile.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxXmlDocument;
class wxXmlNode;
struct PendingJob;

// The entry codes. An entry code plus LogOnly goes to the text log only.
namespace ReportCode
{
enum : int
{
    Start = 0,
    End = 1,
    InputFiles = 2,
    InputFile = 3,
    OutputFiles = 4,
    OutputFile = 5,
    TemplateFiles = 6,
    TemplateFile = 7,
    ImpositionsCheck = 8,
    Imposition = 9,
    ImpositionName = 10,
    ImpositionNameXml = 11,
    CheckInfo = 12,
    CheckWarning = 13,
    CheckError = 14,
    CheckStatus = 15,
    CheckOk = 16,
    ImportError = 17,
    NoOutput = 18,
    Info = 19,
    ExportError = 20,
    ExportErrorNoImposition = 21,
    ExportNotStarted = 22,
    TemplateError = 23,
    Error = 24,
    VersionError = 25,
    GeneralError = 26,
    Errors = 27,
    Result = 28,
    PdfExport = 29,
    ExportWithErrors = 30,
    NoOutputEngine = 31,
    ExportWithoutErrors = 32,
    DataFiles = 33,
    DataFile = 34,
    DataFileImposition = 35,
    ControlFiles = 36,
    ControlFile = 37,
    PositionCount = 38,
    RowCount = 39,
    ColumnCount = 40,
    SheetCount = 41,
    TrimWidth = 42,
    TrimHeight = 43,
    SheetWidth = 44,
    SheetHeight = 45,
    Warnings = 46,
    Warning = 47,
    LogLine = 48,
    WarningAsInfo = 49,
    ExportOptionsActive = 50,
    LogOnly = 4096,
};
}

// The XML element name of an entry code; empty outside 0 to 47.
wxString ReportElementName(int code);

// The lines of a text job log. Every line ends with carriage return and
// line feed; the file starts with the UTF-8 byte-order mark.
class HotLog
{
public:
    void AddLine(const wxString& line) { m_lines.push_back(line); }
    void RemoveLine(std::size_t index);
    void Clear() { m_lines.clear(); }
    std::size_t GetLineCount() const { return m_lines.size(); }
    const wxString& GetLine(std::size_t index) const { return m_lines[index]; }
    // The file's bytes.
    std::string Bytes() const;

private:
    std::vector<wxString> m_lines;
};

// What the report asks of the rest of the program. Each may be left empty.
struct JobReportHooks
{
    // Shows a state on the main window's status light, when one is open.
    std::function<void(int state)> showStatusLight;
    // The state last recorded for the status light (1 when empty).
    std::function<int()> recordedStatus;
    // The local date and time for the start and end lines ("%c" when empty).
    std::function<wxString()> timeText;
    // A report that could not be written, with the reason (standard error
    // when empty).
    std::function<void(const wxString& message)> reportFailure;
};

// Under a new element `name` inserted as the parent's first child, one text
// node with the text (and the attribute when attrName is not empty);
// returns the text node.
wxXmlNode* AddTextElement(wxXmlNode* parent, const wxString& name, const wxString& text,
                          const wxString& attrName = wxString(),
                          const wxString& attrValue = wxString());
// AddTextElement under the element's child "errors", appended when missing.
wxXmlNode* AddErrorElement(wxXmlNode* element, const wxString& name, const wxString& text);
// The parent's child element of that name, appended as its last child when
// missing.
wxXmlNode* FindOrAppendChild(wxXmlNode* parent, const wxString& name);

// How much room a report gets on disk when it is first written: the final
// report of a job fits in it.
constexpr std::size_t ReportRoom = 64 * 1024;

// Writes bytes over a report file that is already there, in place, when
// its blocks hold them all: for a disk that has no space left for a new
// file. False, with errno set, when the file is another than the one of
// that device and inode or too small.
bool WriteInPlace(const wxString& path, const std::string& bytes, std::uint64_t device,
                  std::uint64_t inode);

// Writes a report file: a temporary that replaces it, or when that finds no
// space, in place into the room of the file of that device and inode
// (WriteInPlace). False with the system's error number. Without durable
// the file is not synced: a report that only shows its job under way,
// which a restart after a power loss removes or writes again.
bool WriteReportFile(const wxString& path, const std::string& bytes, std::uint64_t roomDevice,
                     std::uint64_t roomInode, int& error, bool durable = true);
// Adds lines to a report that is closed and written: lines at the end of a
// text log, "info" elements of an XML report. False, with the reason, when
// it cannot be read or written.
bool AddToWrittenReport(const wxString& path, bool isXml, const wxArrayString& lines,
                        wxString& error);

class JobReport
{
public:
    explicit JobReport(JobReportHooks hooks = JobReportHooks());
    ~JobReport();
    JobReport(const JobReport&) = delete;
    JobReport& operator=(const JobReport&) = delete;

    // Replaces the hooks; while no report runs.
    void SetHooks(JobReportHooks hooks);

    // Opens the report of the job whose names are in `job` (log or report
    // file, output file, template, output folder, the folder's record) and
    // writes it with its room. False, with no report running, when either
    // name lies outside the output folder or the report cannot be written
    // with its room (GetWriteError tells the system's reason).
    bool StartJobReport(const wxArrayString& inputNames, const wxString& controlFile,
                        const PendingJob& job, bool split, int ownerThread, bool xmlLog);
    // Opens the report of a job whose end is completed after a restart: the
    // report as the job wrote it when its outputs became final (header,
    // output names, check, entries) is read back and continued. False, with
    // no report running, when it cannot be read or is not of that kind; the
    // caller then starts one afresh.
    bool ContinueJobReport(const PendingJob& job, bool split, int ownerThread, bool xmlLog);
    // Writes the running report as it stands, so that an end completed
    // after a restart finds it whole (ContinueJobReport). A failure is not
    // the job's: the final write tells it.
    void WriteReportAsItStands();
    // Adds one entry; nothing while no report runs or when threadId is not
    // the thread that opened it.
    void AddJobReportEntry(int code, int threadId, const wxString& text,
                           const wxString& extra = wxString());
    // Closes an XML report: check status and result block, saved unless the
    // job needs no report, copied beside the outputs for the move and copy
    // output actions, then dropped. True unless the report should have been
    // saved and could not be. Leaves the running flag to the caller.
    bool AddJobReportCheckResult(bool broken, bool outputFailed);
    // Closes a text log: the end line and, unless the job produced nothing
    // to report, the result line; written when the job needs a log
    // (createLog, or something went wrong), copied beside the outputs for
    // the move and copy output actions, else its file is removed. True
    // unless the log should have been written and could not be. Leaves the
    // running flag to the caller.
    bool CloseJobLog(bool failed, bool outputFailed);
    // Ends a running report as broken off.
    void BreakJobReport();
    // Writes the text log to its file; true for an empty log.
    bool WriteJobLog(bool durable = true);
    // Removes the placeholder line of a running text log, once.
    void RemoveCreatingLine();

    void SetJobInputFiles(const PoleInputFile& list, const wxString& moveFolder);
    void AddJobInputFile(const InputFile& file);
    // Adds the path with the end action of the list's first entry.
    void AddJobInputPath(const wxString& path);
    // An output PDF the export saved.
    void AddJobOutputFile(const wxString& path);
    // The number the job's names carry (FreeNames.h): its inputs move into
    // the output folder under that number.
    void SetJobNumber(int number);
    int GetJobNumber() const;
    // A line of information: a line of the text log, an "info" element of
    // the XML report. While a report runs.
    void AddInfo(const wxString& text);
    // The system's reason why the last write of a report failed (for
    // example "No space left on device"); empty when none did.
    wxString GetWriteError() const;
    // The bytes of a final report that could not be written, for a later
    // try; empty when the report was written. Taking them empties them.
    std::string TakeUnwrittenReport();
    // The outputs saved so far were removed (an export broken off): the
    // job's end has none to act on.
    void ForgetJobOutputFiles();
    void MarkNoOutputReported();
    // The report is kept even in a folder that keeps reports only when
    // something went wrong: something of the job's end did.
    void KeepReport();

    bool IsRunning() const { return m_running.load(); }
    // The job's end begins: from here only the end closes the report, and a
    // break (the engine's shut-down, a stopped request) no longer cuts it
    // short, so an end under way is finished. False when the report is not
    // running any more: it was broken off before the end could begin.
    bool BeginJobEnd();
    // The report stops running; for the job end once it closed the report.
    void SetStopped()
    {
        m_running = false;
        m_endUnderWay = false;
    }
    bool IsXml() const;
    int GetOwnerThread() const;
    wxString GetReportPath() const;
    PoleInputFile GetJobInputs() const;
    wxString GetJobMoveFolder() const;
    wxArrayString GetJobOutputFiles() const;

    // What the end of the job needs of the settings the report was opened
    // with.
    struct EndSettings
    {
        int outputAction = 0;
        wxString actionTarget;
        wxString actionParams;
        bool copyLog = false;
        bool split = false;
        bool logOnCheckErrors = false;
        wxString firstInput;
        // The file the service's line names: the ticket of a job that has
        // one (the job is dropped as it, and its outputs are named after
        // it), else the first input.
        wxString jobFile;
        wxString outputFolder; // with a trailing separator
    };
    EndSettings GetEndSettings() const;

    struct Flags
    {
        bool jobErrors = false;
        bool jobFatalErrors = false;
        bool checkErrors = false;
        int checkStatus = 0; // 0 OK, 1 warning, 2 error
        bool noOutputReported = false;
        bool onlyOnErrors = false;
    };
    Flags GetFlags() const;
    // The text of the first entry that made the job go wrong (an error or
    // a fatal error); empty when none did.
    wxString GetFirstErrorText() const;
    // The errors a job met before a restart, for its end completed after
    // it (the report read back holds their entries, not their weight).
    void RestoreErrors(bool jobErrors, bool fatalErrors, bool noOutputReported,
                       const wxString& firstError);
    // The last write of the report failed.
    bool SaveFailed() const;

    // For the job end, under Lock(): a line of the text log, and the root of
    // the XML report (null without one).
    void AddLogLine(const wxString& line);
    wxXmlNode* GetXmlRoot() const;
    // The end time text.
    wxString TimeText() const;
    std::recursive_mutex& Lock() const { return m_lock; }

private:
    // Writes the report through the watched folder's spare (SpareFile.h).
    SpareWrite WriteIntoSpare(const std::string& bytes, bool durable, int& error) const;
    void Reset(bool split);
    // The status light shows the recorded state again; false.
    bool Refused();
    // The report could not be written at the start: its file goes; false.
    bool StartFailed();
    void AddXmlEntry(int code, int threadId, const wxString& text, const wxString& extra);
    void AddLogEntry(int code, const wxString& text, const wxString& extra);
    void AddCheckText(int code, const wxString& text);
    bool SaveXml();
    // What StartJobReport and ContinueJobReport share: the names checked,
    // stale temporaries cleared, the folder's record taken.
    bool OpenReport(const PendingJob& job, bool split, int ownerThread, bool xmlLog);
    // The text log's lines or the XML document from the report's bytes.
    bool LoadWritten(const std::string& bytes);
    // Writes the report's bytes: a temporary file that replaces it, or,
    // when that finds no space, in place into the room of the first write.
    bool WriteReport(const std::string& bytes, bool durable = true);
    // Reserves the room after the first write; false when there is no
    // space for it.
    bool ReserveRoom();
    std::string XmlBytes(bool& ok);
    void CopyBesideOutputs();
    // Tells the failure hook; Fail also marks the report as not written.
    void Tell(const wxString& message);
    void Fail(const wxString& message);
    wxString HeadingPrefix() const;
    void DropDocument();

    JobReportHooks m_hooks;
    mutable std::recursive_mutex m_lock;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_endUnderWay{false};
    int m_ownerThread = 0;
    bool m_isXml = false;
    wxString m_reportPath;
    // The watched folder's spare, which the report's writes go through
    // (SpareFile.h); empty for a job without a folder.
    wxString m_sparePath;
    wxString m_outputFolder;
    wxString m_firstInput;
    wxString m_controlFile;
    wxString m_firstError;
    bool m_split = false;
    int m_outputAction = 0;
    wxString m_actionTarget;
    wxString m_actionParams;
    bool m_copyLog = false;
    bool m_preflightFatal = false;
    bool m_logOnCheckErrors = false;

    PoleInputFile m_jobInputs;
    wxString m_jobMoveFolder;
    wxArrayString m_outputFiles;

    Flags m_flags;
    bool m_saveFailed = false;
    int m_jobNumber = 1;
    wxString m_writeError;
    std::string m_unwritten;
    // The file the room was reserved in (device, inode); 0 when none.
    std::uint64_t m_roomDevice = 0;
    std::uint64_t m_roomInode = 0;
    bool m_madeAtStart = false;

    HotLog m_log;
    int m_creatingLine = -1;
    bool m_lastLineEmpty = false;

    int m_lastEntryCode = -1;
    wxString m_lastEntryText;

    std::unique_ptr<wxXmlDocument> m_document;
    wxXmlNode* m_checkElement = nullptr;
    wxXmlNode* m_impositionElement = nullptr;
    wxXmlNode* m_infoText = nullptr;
    wxXmlNode* m_warningText = nullptr;
    wxXmlNode* m_errorText = nullptr;
};

// The report of the hot folders' jobs; one for the process.
JobReport& GetJobReport();
