/*
 * Keeps the report of one hot folder job, as an XML tree or as a plain text log, and puts it on
 * disk when the job starts, on request while it runs and when it ends. StartJobReport or
 * ContinueJobReport opens the report through OpenReport, AddJobReportEntry sorts each message into
 * AddXmlEntry or AddLogEntry, and AddJobReportCheckResult (XML), CloseJobLog (text) or
 * BreakJobReport closes it. The flags gathered from the entries decide at the close whether the
 * file stays or is removed. WriteReport tries the folder's spare file, then a new file, then the
 * room reserved in the old one. A recursive mutex guards the shared state, because the methods
 * call one another while holding it.
 */
#include "JobReport.h"

#include "AtomicFile.h"
#include "FreeNames.h"
#include "HotJobJournal.h"
#include "UniqueFd.h"
#include "HotFolderState.h"
#include "MessageText.h"
#include "OutputFolderGuard.h"
#include "ServiceLine.h"
#include "TextTable.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>

namespace
{
// The spare file of a watched folder's reports, in its private folder.
constexpr const char* ReportSpareName = "report.spare";

// Indexed by report code, so the place of a name is its meaning: a name put in or taken out in the
// middle renames the elements of all later codes. Repeated names are separate codes sharing an
// element name; indexes 20, 21 and 22 all give "export-errors", which lets three kinds of message
// gather under one parent.
const char* const ElementNames[] = {"start",
                                    "end",
                                    "inputfiles",
                                    "file",
                                    "outputfiles",
                                    "file",
                                    "templatefiles",
                                    "file",
                                    "impositions-check",
                                    "imposition",
                                    "imposition-name",
                                    "imposition-name",
                                    "info",
                                    "warning",
                                    "error",
                                    "check-status",
                                    "OK",
                                    "import-errors",
                                    "error",
                                    "info",
                                    "export-errors",
                                    "export-errors",
                                    "export-errors",
                                    "template-errors",
                                    "error",
                                    "version-errors",
                                    "error",
                                    "errors",
                                    "result",
                                    "pdf-export",
                                    "export-with-errors",
                                    "error",
                                    "export-without-errors",
                                    "datafiles",
                                    "file",
                                    "imposition-name",
                                    "xmlcontrolfile",
                                    "file",
                                    "position-count",
                                    "row-count",
                                    "column-count",
                                    "sheet-count",
                                    "trim-width",
                                    "trim-height",
                                    "sheet-width",
                                    "sheet-height",
                                    "warnings",
                                    "warning"};

bool IsOneOf(int code, std::initializer_list<int> codes)
{
    for (const int c : codes)
        if (c == code)
            return true;
    return false;
}

// Entries whose repetition (same code, same text) is written once.
bool IsFilteredRepeat(int code)
{
    using namespace ReportCode;
    // Codes outside this list, such as NoOutput or TemplateError, are written again each time they
    // are reported.
    return IsOneOf(code, {ImportError, ExportError, Error, VersionError, GeneralError});
}

// The report's element for a report line; an inserted-first element with
// one child per name, in list order.
void AddFileList(wxXmlNode* root, const wxString& listName, const wxArrayString& names)
{
    wxXmlNode* list = new wxXmlNode(wxXML_ELEMENT_NODE, listName);
    // The list goes in front of what the root holds already, so the list added last stands first
    // in the file.
    root->InsertChild(list, root->GetChildren());
    // Runs backwards because AddTextElement also inserts at the front: for names a and b it adds
    // b, then a, and the file reads a, b. Counting down inside the condition keeps the unsigned
    // index from wrapping, and an empty array adds no children.
    for (size_t i = names.size(); i-- > 0;)
        AddTextElement(list, "file", names[i]);
}

// Returns the child so that a caller can create, place and keep a node in one expression. The
// parent's tree owns the node from then on.
wxXmlNode* InsertFirst(wxXmlNode* parent, wxXmlNode* child)
{
    if (parent->GetChildren())
        parent->InsertChild(child, parent->GetChildren());
    else
        parent->AddChild(child);
    return child;
}
} // namespace

wxString ReportElementName(int code)
{
    // A code outside the table gives an empty name instead of reading past the array.
    if (code < 0 || code >= static_cast<int>(sizeof(ElementNames) / sizeof(ElementNames[0])))
        return wxString();
    return ElementNames[code];
}

void HotLog::RemoveLine(std::size_t index)
{
    if (index < m_lines.size())
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(index));
}

// Builds the whole text file in memory: a byte order mark, then each entry as UTF-8 closed by
// carriage return and line feed. LoadWritten reads the same layout back, so the two have to change
// together.
std::string HotLog::Bytes() const
{
    std::string bytes = "\xEF\xBB\xBF";
    for (const wxString& line : m_lines)
    {
        // A line break inside an entry (a check message with its list of
        // sheets) ends a line like any other; only the lone line feed that
        // opens a heading line stays as it is.
        const std::string text = line.utf8_string();
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            // The entry "\nA\nB" keeps its opening line feed, gets a carriage return before the
            // second one and ends with the closing pair. A break that already has its carriage
            // return is not doubled.
            if (text[i] == '\n' && i > 0 && text[i - 1] != '\r')
                bytes += '\r';
            bytes += text[i];
        }
        bytes += "\r\n";
    }
    return bytes;
}

// Puts the new element before the parent's other children, so entries added one after another read
// newest first. The result is the text node, not the element, which lets AddCheckText extend the
// content later. The attribute is left out when its name is empty.
wxXmlNode* AddTextElement(wxXmlNode* parent, const wxString& name, const wxString& text,
                          const wxString& attrName, const wxString& attrValue)
{
    wxXmlNode* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    if (!attrName.empty())
        element->AddAttribute(attrName, attrValue);
    wxXmlNode* textNode = new wxXmlNode(wxXML_TEXT_NODE, wxString(), text);
    element->AddChild(textNode);
    InsertFirst(parent, element);
    return textNode;
}

// Gives the first child element of that name, or a new one at the end of the parent. Group
// elements such as the error list are thus made once and shared by later entries.
wxXmlNode* FindOrAppendChild(wxXmlNode* parent, const wxString& name)
{
    for (wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name)
            return child;
    wxXmlNode* child = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(child);
    return child;
}

wxXmlNode* AddErrorElement(wxXmlNode* element, const wxString& name, const wxString& text)
{
    return AddTextElement(FindOrAppendChild(element, "errors"), name, text);
}

JobReport::JobReport(JobReportHooks hooks) : m_hooks(std::move(hooks)) {}

JobReport::~JobReport() = default;

// The hooks run while m_lock is held. A hook may call back into the report on the same thread, as
// the mutex is recursive, but one that waits for another thread needing the lock would block both.
void JobReport::SetHooks(JobReportHooks hooks)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_hooks = std::move(hooks);
}

JobReport& GetJobReport()
{
    // Built on the first call and shared by the whole process; the language makes that first
    // construction safe between threads.
    static JobReport report;
    return report;
}

// Without a hook the time comes in the date and time form of the current locale, so its look in
// the report can differ between machines.
wxString JobReport::TimeText() const
{
    if (m_hooks.timeText)
        return m_hooks.timeText();
    return wxDateTime::Now().Format("%c");
}

void JobReport::Tell(const wxString& message)
{
    if (m_hooks.reportFailure)
        m_hooks.reportFailure(message);
    else
        HotFolderServiceLine(message);
}

// Records the failure for SaveFailed before telling it, so the caller of the job's end can still
// ask for it later.
void JobReport::Fail(const wxString& message)
{
    m_saveFailed = true;
    Tell(message);
}

// Clears what belongs to the previous job. The values -1 and 0 mean "none" here: no last entry to
// compare with, no "creating" line to remove, and no reserved room, which keeps WriteReportFile
// from writing in place.
void JobReport::Reset(bool split)
{
    m_flags = Flags();
    m_split = split;
    m_jobInputs.Clear();
    m_jobMoveFolder.clear();
    m_lastEntryText.clear();
    m_firstError.clear();
    m_lastEntryCode = -1;
    m_lastLineEmpty = false;
    m_saveFailed = false;
    m_jobNumber = 1;
    m_writeError.clear();
    m_unwritten.clear();
    m_roomDevice = m_roomInode = 0;
    m_creatingLine = -1;
    m_log.Clear();
    DropDocument();
}

// The raw pointers lead into the document's own tree, so they have to be cleared together with it;
// one left set would point to freed nodes.
void JobReport::DropDocument()
{
    m_document.reset();
    m_checkElement = nullptr;
    m_impositionElement = nullptr;
    m_infoText = nullptr;
    m_warningText = nullptr;
    m_errorText = nullptr;
}

// Sets the status light back from "working" to the recorded status, or to ready without a recorded
// one. It returns false so that a refusing method can end with it in one statement; BreakJobReport
// uses it for the light alone.
bool JobReport::Refused()
{
    if (m_hooks.showStatusLight)
        m_hooks.showStatusLight(m_hooks.recordedStatus ? m_hooks.recordedStatus()
                                                       : HotFolderState::StatusReady);
    return false;
}

bool JobReport::StartFailed()
{
    // Nothing of a job that did not start stays behind at its name.
    if (m_madeAtStart)
        RemoveFileInsideFolder(m_reportPath, m_outputFolder);
    // The bytes of a job that never started are no lost report, so TakeUnwrittenReport must not
    // hand them out. m_writeError is left as it is, so GetWriteError can still give the reason.
    m_unwritten.clear();
    m_saveFailed = false;
    return Refused();
}

// The part of opening that a new and a continued report share; the caller holds m_lock. It first
// clears the old job, then checks the folder and the names, and takes over paths and settings only
// after both checks. After a refusal the path members therefore still hold the values of an
// earlier job.
bool JobReport::OpenReport(const PendingJob& job, bool split, int ownerThread, bool xmlLog)
{
    Reset(split);
    m_endUnderWay = false;
    if (m_hooks.showStatusLight)
        m_hooks.showStatusLight(HotFolderState::StatusWorking);

    // A name outside the output folder is never written; without the
    // output folder nothing is.
    struct stat outputFolder
    {
    };
    // Holds the errno of the failed stat, or ENOTDIR when something other than a folder has that
    // name, or 0 when the folder is usable. It is copied at once because later calls can overwrite
    // errno.
    const int folderError = ::stat(job.outputFolder.utf8_str(), &outputFolder) != 0 ? errno
                            : !S_ISDIR(outputFolder.st_mode)                           ? ENOTDIR
                                                                                       : 0;
    if (folderError != 0)
    {
        m_writeError = wxString::FromUTF8(std::strerror(folderError));
        return Refused();
    }
    const bool writeOutput = !job.outputFile.empty();
    if (!LiesInsideFolder(job.logFile, job.outputFolder) ||
        (writeOutput && !LiesInsideFolder(job.outputFile, job.outputFolder)))
    {
        Tell(wxString::Format("the report or output name of a job lies outside the output "
                              "folder %s: %s, %s",
                              job.outputFolder, job.logFile, job.outputFile));
        return Refused();
    }
    m_outputFiles.clear();
    // A run killed while it replaced this report or output left its
    // temporary beside it; no journal may name it (the kill can come before
    // the claim is recorded), so the next report of the same names clears
    // what no live writer holds.
    std::vector<std::string> replaced{job.logFile.utf8_string()};
    if (writeOutput)
        replaced.push_back(job.outputFile.utf8_string());
    AtomicFile::RemoveStaleTemporaries(replaced);
    m_reportPath = job.logFile;
    // The folder's spare serves only on the output folder's file system,
    // where the two can exchange names.
    m_sparePath.clear();
    struct stat privateFolder
    {
    };
    const wxString privatePath = job.folder.path.empty() ? wxString() : HotFolderPrivateFolder(job.folder.path);
    if (!privatePath.empty() && ::stat(privatePath.utf8_str(), &privateFolder) == 0 &&
        privateFolder.st_dev == outputFolder.st_dev)
        m_sparePath = privatePath + ReportSpareName;
    m_outputFolder = job.outputFolder;
    // A report of this job there already (an end finished after a restart)
    // stays when this one cannot be written; a file this start made goes.
    struct stat before
    {
    };
    // Uses lstat, so a symbolic link at the name counts as something that was there already, even
    // if it leads nowhere, and StartFailed leaves it alone.
    m_madeAtStart = ::lstat(m_reportPath.utf8_str(), &before) != 0;

    const HotFolderData& folder = job.folder;
    m_outputAction = folder.outputAction;
    m_actionTarget = folder.actionTarget;
    m_actionParams = folder.actionParams;
    m_copyLog = folder.copyLog;
    m_preflightFatal = folder.preflightErrorsFatal;
    m_logOnCheckErrors = folder.logOnImpositionError;
    // A folder with createLog off still gets its report written while the job runs. This flag
    // makes the close remove it again unless an error, a warning that clears the flag or
    // KeepReport speaks for keeping it.
    m_flags.onlyOnErrors = !folder.createLog;
    m_ownerThread = ownerThread;
    m_isXml = xmlLog;
    return true;
}

// Opens a new report, fills in its head and writes it before the job does any work. If the name,
// the write or the reserved room fails, the job is refused and m_running is not set by this call.
bool JobReport::StartJobReport(const wxArrayString& inputNames, const wxString& controlFile,
                               const PendingJob& job, bool split, int ownerThread, bool xmlLog)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    wxLogNull noLog;
    m_firstInput = inputNames.empty() ? wxString() : inputNames[0];
    m_controlFile = controlFile;
    if (!OpenReport(job, split, ownerThread, xmlLog))
        return false;
    const bool listOutput = m_outputAction != HotFolderData::ActionMove && !split;
    const wxString started = TimeText();

    if (m_isXml)
    {
        m_document = std::make_unique<wxXmlDocument>();
        m_document->SetVersion("1.0");
        m_document->SetFileEncoding("UTF-8");
        wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "vorlex-radozur");
        m_document->SetRoot(root);
        // Each of these calls inserts at the front, so the file reads in reverse: control file,
        // template, output and input lists, then the start time. Changing the order of the calls
        // changes the order in the file.
        AddTextElement(root, ReportElementName(ReportCode::Start), started);
        AddFileList(root, ReportElementName(ReportCode::InputFiles), inputNames);
        if (listOutput)
            AddFileList(root, ReportElementName(ReportCode::OutputFiles),
                        wxArrayString(1, &job.outputFile));
        AddFileList(root, ReportElementName(ReportCode::TemplateFiles),
                    wxArrayString(1, &job.templateFile));
        if (!controlFile.empty())
            AddFileList(root, ReportElementName(ReportCode::ControlFiles),
                        wxArrayString(1, &controlFile));
        // Written at once, so that the file shows the job under way; not
        // synced: the report's commit points are when the outputs are
        // final and when it is closed.
        bool ok = false;
        const std::string bytes = XmlBytes(ok);
        // The write comes first because ReserveRoom opens the existing file and does not create
        // one.
        if (!ok || !WriteReport(bytes, false) || !ReserveRoom())
        {
            DropDocument();
            return StartFailed();
        }
        m_running = true;
        return true;
    }

    m_log.AddLine(wxString());
    m_log.AddLine(FormatMsgStr(GetText(TXT_HOT_START), started));
    if (inputNames.size() > 1)
    {
        m_log.AddLine(FormatMsgStr(GetText(TXT_HOT_INPUT), wxString()));
        for (const wxString& name : inputNames)
            m_log.AddLine(name);
    }
    else if (inputNames.size() == 1)
        m_log.AddLine(FormatMsgStr(GetText(TXT_HOT_INPUT), inputNames[0]));
    if (listOutput)
        m_log.AddLine(FormatMsgStr(GetText(TXT_HOT_OUTPUT), job.outputFile));
    m_log.AddLine(FormatMsgStr(GetText(TXT_HOT_TEMPLATE), job.templateFile));
    if (!controlFile.empty())
        m_log.AddLine(FormatMsgStr(GetText(TXT_HOT_XMLCONTROLFILE), controlFile));
    m_log.AddLine(wxString());
    // Taken before the line is added, so the count is the index of the coming line. With one
    // input, a listed output and no control file, six lines stand before it (blank, start, input,
    // output, template, blank) and the index is 6.
    m_creatingLine = static_cast<int>(m_log.GetLineCount());
    m_log.AddLine(GetText(TXT_HOT_CREATING));
    // Written at once, so that the file shows the job under way (not
    // synced, as above).
    if (!WriteJobLog(false) || !ReserveRoom())
    {
        // A refused job leaves no lines behind for a later write.
        m_log.Clear();
        return StartFailed();
    }
    m_running = true;
    return true;
}

// Takes up a report that an earlier run left on disk, so that the job's end can be completed in
// it. It refuses when no file is there, when the name is a link or not a regular file, or when the
// content is not a report of the expected kind. The input and control file names are not
// recovered, and earlier job errors have to come back through RestoreErrors.
bool JobReport::ContinueJobReport(const PendingJob& job, bool split, int ownerThread, bool xmlLog)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    wxLogNull noLog;
    m_firstInput.clear();
    m_controlFile.clear();
    if (!OpenReport(job, split, ownerThread, xmlLog) || m_madeAtStart)
        return Refused();
    // O_NOFOLLOW makes the open fail on a symbolic link at the report's name, so a file elsewhere
    // is not read as the report.
    UniqueFd fd(::open(m_reportPath.utf8_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st
    {
    };
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Refused();
    // Sized from the open file, and a shorter read counts as failure, so a cut-off report is not
    // continued. An empty file passes the read but is refused by LoadWritten.
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    if (::pread(fd.Get(), bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        return Refused();
    fd.Reset();
    if (!LoadWritten(bytes))
    {
        Reset(split);
        return Refused();
    }
    // The room reserved at the first write is the file's still; a file
    // system without the space keeps the report as it is written.
    ReserveRoom();
    m_running = true;
    return true;
}

// Rebuilds the state in memory from the file's bytes. For XML the parsed tree becomes the document
// and the check status is worked out again. No imposition is current afterwards, so check texts
// are dropped until a new imposition is named. For text the lines go back into m_log.
bool JobReport::LoadWritten(const std::string& bytes)
{
    if (m_isXml)
    {
        wxMemoryInputStream in(bytes.data(), bytes.size());
        auto document = std::make_unique<wxXmlDocument>();
        if (!document->Load(in) || !document->GetRoot() ||
            document->GetRoot()->GetName() != "vorlex-radozur")
            return false;
        m_document = std::move(document);
        // The check's status follows from what it holds.
        for (wxXmlNode* child = m_document->GetRoot()->GetChildren(); child; child = child->GetNext())
            if (child->GetName() == ReportElementName(ReportCode::ImpositionsCheck))
                m_checkElement = child;
        // Walks the whole check subtree with its own stack. The first item is null when the report
        // has no check element, which the test on node below takes care of.
        std::vector<wxXmlNode*> open = {m_checkElement};
        while (!open.empty())
        {
            wxXmlNode* node = open.back();
            open.pop_back();
            for (wxXmlNode* child = node ? node->GetChildren() : nullptr; child; child = child->GetNext())
            {
                if (child->GetName() == ReportElementName(ReportCode::CheckError))
                {
                    // The status is 0 for OK, 1 for a warning and 2 for an error, and the highest
                    // one found wins. A warning met after an error leaves it at 2, since max(2, 1)
                    // is 2.
                    m_flags.checkStatus = 2;
                    m_flags.checkErrors = true;
                }
                else if (child->GetName() == ReportElementName(ReportCode::CheckWarning))
                    m_flags.checkStatus = std::max(m_flags.checkStatus, 1);
                open.push_back(child);
            }
        }
        return true;
    }
    static const std::string byteOrderMark = "\xEF\xBB\xBF";
    // Text without the mark that HotLog::Bytes writes is not taken for a report.
    if (bytes.compare(0, byteOrderMark.size(), byteOrderMark) != 0)
        return false;
    // Lines end with carriage return and line feed; a lone line feed opens
    // a heading inside its line (HotLog::Bytes).
    const wxString creating = GetText(TXT_HOT_CREATING);
    std::size_t at = byteOrderMark.size();
    while (at < bytes.size())
    {
        std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos)
            end = bytes.size();
        const wxString line = wxString::FromUTF8(bytes.data() + at, end - at);
        // The "creating" line belongs to the run that ended. It is left out here because
        // m_creatingLine is -1 after the reset, so RemoveCreatingLine could not find it later. An
        // entry that held line breaks comes back as several lines, which Bytes writes out in the
        // same form.
        if (line != creating)
        {
            m_log.AddLine(line);
            m_lastLineEmpty = line.empty();
        }
        // Steps over the two bytes of the line end. When the last line has none, end is the size
        // of the text and this lands beyond it, which ends the loop.
        at = end + 2;
    }
    return m_log.GetLineCount() > 0;
}

// Brings the file up to date in the middle of a job without closing the report. A failure is
// neither told nor recorded, and the bytes are not kept as unwritten.
void JobReport::WriteReportAsItStands()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_running)
        return;
    wxLogNull noLog;
    std::string bytes;
    if (m_isXml)
    {
        bool ok = false;
        bytes = XmlBytes(ok);
        if (!ok)
            return;
    }
    else
    {
        RemoveCreatingLine();
        bytes = m_log.Bytes();
    }
    // Never into the reserved room: a write in place gives back what lies
    // past its end, and the room is kept for the final report. Synced: an
    // end completed after a power loss continues this report.
    int error = 0;
    // Passes 0 as the room's inode, which switches off the fallback to a write in place. Any
    // answer of the spare other than NotDone ends the attempt.
    if (WriteIntoSpare(bytes, true, error) == SpareWrite::NotDone)
        WriteReportFile(m_reportPath, bytes, 0, 0, error);
}

// The way in for messages of a running job. It first updates the flags that decide the result and
// whether the report is kept, then hands the entry to the form in use. An entry can therefore
// count even when nothing is written for it, for example an error with empty text in an XML
// report.
void JobReport::AddJobReportEntry(int code, int threadId, const wxString& text,
                                  const wxString& extra)
{
    using namespace ReportCode;
    if (!m_running)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Asked again under the lock, as BreakJobReport can end the job while this call waits for it.
    // Entries from a thread other than the job's owner are dropped.
    if (!m_running || threadId != m_ownerThread)
        return;
    wxLogNull noLog;

    // The mask lets a check error that carries the LogOnly bit count as a check error too. The
    // comparisons below use the full code, so such an entry does not become a job error.
    if ((code & ~LogOnly) == CheckError)
        m_flags.checkErrors = true;
    const bool fatal = IsOneOf(code, {NoOutput, ExportErrorNoImposition, ExportNotStarted,
                                      TemplateError, GeneralError, NoOutputEngine});
    // Fatal codes make the result say that no export took place; the wider group only denies an
    // export without errors. A check error joins that group when the folder treats preflight
    // errors as fatal.
    const bool wrong = fatal || IsOneOf(code, {ImportError, ExportError, Error, VersionError}) ||
                       (code == CheckError && m_preflightFatal);
    if (fatal)
        m_flags.jobFatalErrors = true;
    if (wrong)
        m_flags.jobErrors = true;
    // The first text stays for the whole job. An error with an empty text leaves the place open
    // for the next one.
    if (wrong && m_firstError.empty())
        m_firstError = text;

    // Asks for the document, not for m_isXml: after the close has dropped the document, a late
    // entry of an XML job goes nowhere.
    if (m_document)
        AddXmlEntry(code, threadId, text, extra);
    if (!m_isXml)
        AddLogEntry(code, text, extra);
}

// Collects the messages of one kind in a single element of the current imposition. Two warnings
// give one warning element with two bulleted lines, and its text node is remembered until the next
// imposition. The caller makes sure that m_impositionElement is set.
void JobReport::AddCheckText(int code, const wxString& text)
{
    wxXmlNode** node = code == ReportCode::CheckInfo      ? &m_infoText
                       : code == ReportCode::CheckWarning ? &m_warningText
                                                          : &m_errorText;
    if (!*node)
        *node = AddTextElement(m_impositionElement, ReportElementName(code), wxString());
    wxString content = (*node)->GetContent();
    if (!content.empty())
        content += "\n";
    content += GetText(TXT_CHECK_BULLET) + text;
    (*node)->SetContent(content);
}

void JobReport::AddXmlEntry(int code, int threadId, const wxString& text, const wxString& extra)
{
    using namespace ReportCode;
    wxXmlNode* root = m_document->GetRoot();
    switch (code)
    {
    case ImpositionsCheck:
        // A repeated code keeps the element made first, so a report has one check section.
        if (!m_checkElement)
            m_checkElement = InsertFirst(
                root, new wxXmlNode(wxXML_ELEMENT_NODE, ReportElementName(ImpositionsCheck)));
        return;
    case ImpositionName:
    case ImpositionNameXml:
        // An imposition has its place inside the check section. Without that section, or without a
        // name, the entry is dropped and the previous imposition stays current.
        if (text.empty() || !m_checkElement)
            return;
        m_impositionElement = InsertFirst(
            m_checkElement, new wxXmlNode(wxXML_ELEMENT_NODE, ReportElementName(Imposition)));
        AddTextElement(m_impositionElement, ReportElementName(ImpositionName), text);
        // These nodes belong to the previous imposition. Left set, they would draw the next check
        // messages into it.
        m_infoText = m_warningText = m_errorText = nullptr;
        return;
    case CheckInfo:
    case CheckWarning:
    case CheckError:
        if (!text.empty() && m_impositionElement)
            AddCheckText(code, text);
        // Only raises the status, so a warning after an error does not hide the error.
        if (code == CheckWarning && m_flags.checkStatus < 1)
            m_flags.checkStatus = 1;
        if (code == CheckError)
        {
            m_flags.checkErrors = true;
            m_flags.checkStatus = 2;
            // Where preflight errors are fatal, the message is also listed among the export
            // errors. The call goes back through AddJobReportEntry and takes the lock a second
            // time on the same thread, which needs the recursive mutex.
            if (!text.empty() && m_preflightFatal)
                AddJobReportEntry(ExportError, threadId, text, extra);
        }
        return;
    case ImportError:
    case NoOutput:
    case ExportError:
    case ExportErrorNoImposition:
    case ExportNotStarted:
    case TemplateError:
    case Error:
    case VersionError:
    case GeneralError:
    case NoOutputEngine:
    {
        if (text.empty())
            return;
        // Looks only at the last error or info warning written: the texts A, A, B, A give A, B, A.
        if (IsFilteredRepeat(code) && code == m_lastEntryCode && text == m_lastEntryText)
            return;
        wxXmlNode* errors = FindOrAppendChild(root, ReportElementName(Errors));
        // Grouped codes go one level deeper, into an element named after the code inside the error
        // list. The others, such as Error and GeneralError, stand directly in the list.
        const bool grouped = IsOneOf(code, {ImportError, ExportError, ExportErrorNoImposition,
                                            ExportNotStarted, TemplateError, VersionError});
        wxXmlNode* parent = grouped ? FindOrAppendChild(errors, ReportElementName(code)) : errors;
        wxString leaf = text;
        // A text written to introduce a list loses its closing colon: "Missing fonts:" becomes
        // "Missing fonts". The text with its colon is what is remembered below, so a repeat of it
        // is still recognised.
        if (leaf.EndsWith(":"))
            leaf.RemoveLast();
        AddTextElement(parent, "error", leaf);
        m_lastEntryCode = code;
        m_lastEntryText = text;
        return;
    }
    case DataFile:
        AddTextElement(FindOrAppendChild(root, ReportElementName(DataFiles)), "file", text,
                       extra.empty() ? wxString() : ReportElementName(DataFileImposition), extra);
        return;
    case WarningAsInfo:
        if (code == m_lastEntryCode && text == m_lastEntryText)
            return;
        AddTextElement(root, "info", GetText(TXT_HOT_WARNING) + " " + text);
        // A warning of this kind is reason enough to keep the report, even in a folder that keeps
        // reports only on errors.
        m_flags.onlyOnErrors = false;
        m_lastEntryCode = code;
        m_lastEntryText = text;
        return;
    case ExportOptionsActive:
        AddTextElement(root, "info", GetText(TXT_CHECKMESS_EXPORTOPTIONSAREACTIVE));
        return;
    case Warning:
        if (!text.empty())
            AddTextElement(FindOrAppendChild(root, ReportElementName(Warnings)), "warning", text);
        return;
    default:
        // Relies on the codes from PositionCount to SheetHeight following one another without a
        // gap. Such values belong to the current imposition and are dropped when there is none;
        // other codes without a case are ignored.
        if (code >= PositionCount && code <= SheetHeight && m_impositionElement)
            AddTextElement(m_impositionElement, ReportElementName(code), text);
        return;
    }
}

// The line feed gives a heading a blank line before it, unless the last line is blank already.
// HotLog::Bytes lets this opening line feed stand alone.
wxString JobReport::HeadingPrefix() const
{
    return m_lastLineEmpty ? wxString() : wxString("\n");
}

void JobReport::AddLogEntry(int code, const wxString& text, const wxString& extra)
{
    using namespace ReportCode;
    // These codes have a place only in the XML form. They return before the state of the last
    // entry changes, so they do not interrupt a run of equal errors.
    if (code == ImpositionsCheck || code == ImpositionNameXml ||
        (code >= PositionCount && code <= SheetHeight))
        return;
    // The first entry that reaches the log takes the place of the note that the job is being
    // created.
    RemoveCreatingLine();
    if (code == DataFile)
    {
        wxString line = GetText(TXT_HOT_DATAFILE);
        if (!extra.empty())
            line += " - " + extra;
        m_log.AddLine(line + ": " + text);
        m_lastLineEmpty = false;
    }
    else if (code == ImpositionName)
    {
        m_log.AddLine(text.empty() ? wxString() : FormatMsgStr(GetText(TXT_HOT_IMPOSITION), text));
        m_lastLineEmpty = text.empty();
    }
    else if (code == ExportOptionsActive)
    {
        m_log.AddLine(HeadingPrefix() + GetText(TXT_CHECKMESS_EXPORTOPTIONSAREACTIVE));
        m_lastLineEmpty = false;
    }
    else if (!((IsFilteredRepeat(code) || code == WarningAsInfo) && !text.empty() &&
               code == m_lastEntryCode && text == m_lastEntryText))
    {
        // A heading is written only where a run of warnings or errors begins. The four error codes
        // share one heading, so an ImportError followed by an ExportError stands under the same
        // one, while a warning in between starts a new heading.
        bool textLine = true;
        if (code == Warning || code == WarningAsInfo)
        {
            if (m_lastEntryCode != code)
                m_log.AddLine(HeadingPrefix() + GetText(TXT_HOT_WARNING));
            m_flags.onlyOnErrors = false;
        }
        else if (code == PdfExport && m_flags.jobErrors && !text.empty())
        {
            // After a job error the text passed with PdfExport is not written; the message about
            // the failed export stands in its place.
            m_log.AddLine(HeadingPrefix() + GetText(TXT_MSG_EXPORTERROR));
            m_lastLineEmpty = false;
            textLine = false;
        }
        else if (IsOneOf(code, {ImportError, ExportError, Error, VersionError}) &&
                 !IsOneOf(m_lastEntryCode, {ImportError, ExportError, Error, VersionError}))
            m_log.AddLine(HeadingPrefix() + GetText(TXT_HOT_ERROR));
        if (textLine)
        {
            m_log.AddLine(text);
            m_lastLineEmpty = text.empty();
        }
    }
    // Updated for dropped repeats and for other kinds of entry as well. An ImportError, a data
    // file and the same ImportError again therefore give two error entries, each under its own
    // heading.
    m_lastEntryCode = code;
    m_lastEntryText = text;
}

// Works once for each job, as the index goes back to -1. The index stays right because new lines
// are added behind it; removing a line before it would make this take out the wrong one.
void JobReport::RemoveCreatingLine()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_isXml || m_creatingLine < 0 || !m_running)
        return;
    m_log.RemoveLine(static_cast<std::size_t>(m_creatingLine));
    m_creatingLine = -1;
}

bool JobReport::WriteJobLog(bool durable)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // An empty log counts as written. This covers XML jobs and logs already closed, and keeps a
    // file with nothing but a byte order mark from replacing a report.
    if (m_log.GetLineCount() == 0)
        return true;
    return WriteReport(m_log.Bytes(), durable);
}

// Turns the tree into bytes in memory first, so a document that cannot be written out leaves the
// report on disk untouched. ok is false when there is no document.
std::string JobReport::XmlBytes(bool& ok)
{
    wxMemoryOutputStream out;
    ok = m_document && m_document->Save(out, 2);
    if (!ok)
        return std::string();
    const size_t size = out.GetSize();
    std::string bytes(size, '\0');
    out.CopyTo(bytes.data(), size);
    return bytes;
}

bool JobReport::SaveXml()
{
    bool ok = false;
    const std::string bytes = XmlBytes(ok);
    if (!ok)
    {
        // There are no bytes to keep for TakeUnwrittenReport in this case, so the failure is told
        // here and not through WriteReport.
        m_writeError = "the document cannot be written out";
        Fail(FormatMsgStr2(GetText(TXT_HOT_REPORTNOTWRITTEN), m_reportPath, m_writeError));
        return false;
    }
    return WriteReport(bytes);
}

// Writes the report as a new file that takes the old one's name on commit, and falls back to the
// old file's own room when space or quota runs out. error has a meaning only when the result is
// false: after a successful fallback it still holds the first failure. The fallback syncs even
// when durable is false.
bool WriteReportFile(const wxString& path, const std::string& bytes, std::uint64_t roomDevice,
                     std::uint64_t roomInode, int& error, bool durable)
{
    AtomicFile file(path.utf8_string(), 0644, true);
    if (!durable)
        file.SkipSyncs();
    if (file.IsOpen() && file.Write(bytes.data(), bytes.size()) && file.Commit())
        return true;
    // EIO stands in when the file gives no number, so a failure does not carry the text for
    // "success".
    error = file.ErrorNumber() != 0 ? file.ErrorNumber() : EIO;
    // No space for the temporary: the report goes into the room its first
    // write reserved, in place.
    if ((error == ENOSPC || error == EDQUOT) && roomInode != 0 &&
        WriteInPlace(path, bytes, roomDevice, roomInode))
        return true;
    return false;
}

SpareWrite JobReport::WriteIntoSpare(const std::string& bytes, bool durable, int& error) const
{
    // Through the folder's spare where it serves, else (NotDone) through a
    // new file.
    if (m_sparePath.empty())
        return SpareWrite::NotDone;
    return WriteThroughSpare(m_sparePath.utf8_string(), m_reportPath.utf8_string(), bytes, durable, 0644, error);
}

// Each full write of a report by its owner ends here. Success clears the traces of an earlier
// failure, so SaveFailed speaks of the last attempt.
bool JobReport::WriteReport(const std::string& bytes, bool durable)
{
    int error = 0;
    const SpareWrite spare = WriteIntoSpare(bytes, durable, error);
    // A new file is tried only when the spare answers NotDone. Any other answer but Done counts as
    // a failed write, with the reason in error.
    if (spare == SpareWrite::Done ||
        (spare == SpareWrite::NotDone && WriteReportFile(m_reportPath, bytes, m_roomDevice, m_roomInode, error, durable)))
    {
        m_saveFailed = false;
        m_writeError.clear();
        m_unwritten.clear();
        return true;
    }
    m_writeError = wxString::FromUTF8(std::strerror(error));
    // Kept so that the caller can fetch the report with TakeUnwrittenReport and put it elsewhere
    // or try again.
    m_unwritten = bytes;
    // At the start the caller holds the job back and says so itself.
    if (m_running)
        Fail(FormatMsgStr2(GetText(TXT_HOT_REPORTNOTWRITTEN), m_reportPath, m_writeError));
    else
        m_saveFailed = true;
    return false;
}

// Adds lines to a report on disk without a running job, by reading it whole, changing it in memory
// and replacing it. If reading, parsing or writing out fails, the file stays as it was and error
// tells why.
bool AddToWrittenReport(const wxString& path, bool isXml, const wxArrayString& lines,
                        wxString& error)
{
    UniqueFd fd(::open(path.utf8_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st
    {
    };
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
    {
        error = wxString::FromUTF8(std::strerror(errno));
        return false;
    }
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    if (::pread(fd.Get(), bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
    {
        error = wxString::FromUTF8(std::strerror(errno ? errno : EIO));
        return false;
    }
    fd.Reset();
    if (!isXml)
    {
        for (const wxString& line : lines)
            bytes += line.utf8_string() + "\r\n";
    }
    else
    {
        wxLogNull noLog;
        wxMemoryInputStream in(bytes.data(), bytes.size());
        wxXmlDocument document;
        if (!document.Load(in) || !document.GetRoot())
        {
            error = "the report is not readable XML";
            return false;
        }
        // The elements go to the front of the root, so of the lines a and b, b stands first.
        for (const wxString& line : lines)
            AddTextElement(document.GetRoot(), "info", line);
        wxMemoryOutputStream out;
        if (!document.Save(out, 2))
        {
            error = "the document cannot be written out";
            return false;
        }
        bytes.assign(out.GetSize(), '\0');
        out.CopyTo(bytes.data(), bytes.size());
    }
    int failure = 0;
    // Gives the device and inode of the report just read as the room. On a full disk the longer
    // text can then still go into blocks the file holds: 3000 bytes in 8 blocks of 512 leave space
    // for up to 4096.
    if (WriteReportFile(path, bytes, static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino), failure))
        return true;
    error = wxString::FromUTF8(std::strerror(failure));
    return false;
}

// Sets disk blocks aside for the report, so that its end can still be written when the disk fills
// up during the job. The file must exist already. A start fails when the space cannot be had,
// while ContinueJobReport goes on without it.
bool JobReport::ReserveRoom()
{
    UniqueFd fd(::open(m_reportPath.utf8_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st
    {
    };
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0)
    {
        m_writeError = wxString::FromUTF8(std::strerror(errno));
        return false;
    }
    // KEEP_SIZE allots blocks past the end without changing the length, so a reader of the file
    // sees the report alone and no run of zeros.
    if (::fallocate(fd.Get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(ReportRoom)) != 0)
    {
        // A file system that cannot reserve room writes reports as it can;
        // one without the space for it will not hold the job's files either.
        if (errno != EOPNOTSUPP && errno != ENOSYS)
        {
            m_writeError = wxString::FromUTF8(std::strerror(errno));
            return false;
        }
        return true;
    }
    // Recorded only after the reservation succeeded. On a file system that cannot reserve, the
    // inode stays 0 and no write in place is tried.
    m_roomDevice = static_cast<std::uint64_t>(st.st_dev);
    m_roomInode = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

// The last resort on a full disk: overwrites the report where it lies. Unlike a replacement this
// is not atomic, so the checks come before the first byte is written.
bool WriteInPlace(const wxString& path, const std::string& bytes, std::uint64_t device,
                  std::uint64_t inode)
{
    UniqueFd fd(::open(path.utf8_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st
    {
    };
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0)
        return false;
    // Only the file whose room was reserved, and only when every byte lands
    // in blocks it holds already: a write that ran out of space half way
    // would spoil the report that is there.
    if (static_cast<std::uint64_t>(st.st_dev) != device ||
        static_cast<std::uint64_t>(st.st_ino) != inode ||
        static_cast<std::uint64_t>(st.st_blocks) * 512 < bytes.size())
    {
        // st_blocks counts units of 512 bytes, whatever the block size of the file system. A file
        // with 16 of them takes a report of up to 8192 bytes; one of 8193 is refused, and ENOSPC
        // gives the reason.
        errno = ENOSPC;
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::pwrite(fd.Get(), bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure too; going on would repeat it without end.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    // Cuts off the rest of a longer old report, and only after all new bytes are in place. The
    // sync then brings data and length to the disk before success is reported.
    return ::ftruncate(fd.Get(), static_cast<off_t>(bytes.size())) == 0 &&
           ::fdatasync(fd.Get()) == 0;
}

// Puts a second copy of the finished report into the target folder of a move or copy action, if
// the folder asks for it. The copy is read back from the file, so the callers run this only after
// the report was written.
void JobReport::CopyBesideOutputs()
{
    if ((m_outputAction != HotFolderData::ActionMove &&
         m_outputAction != HotFolderData::ActionCopy) ||
        !m_copyLog)
        return;
    wxString target = m_actionTarget;
    if (!target.empty() && target.Last() != '/')
        target += "/";
    target += wxFileName(m_reportPath).GetFullName();
    wxFile source(m_reportPath);
    wxString failure;
    if (source.IsOpened())
    {
        const wxFileOffset length = source.Length();
        std::string bytes(length > 0 ? static_cast<size_t>(length) : 0, '\0');
        if (source.Read(bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()))
        {
            // Never over a file there: an earlier job's report keeps its
            // name and this one takes a free one.
            for (int attempt = 0; attempt < 2; ++attempt)
            {
                AtomicFile copy(FreeNameFor(target).utf8_string(), 0644, false);
                if (copy.IsOpen() && copy.Write(bytes.data(), bytes.size()) && copy.Commit(false))
                    return;
                // A second try is made only when another file took the free name between the
                // search and the commit. Other failures would come again and end the loop at once.
                failure = wxString::FromUTF8(copy.Error());
                if (!copy.TargetTaken())
                    break;
            }
        }
    }
    // The copy is the operator's convenience: the report itself is in place,
    // so a failed copy is told but fails nothing.
    Tell(FormatMsgStr2(GetText(TXT_HOT_REPORTNOTCOPIED), target, failure));
}

// Closes an XML report: adds the check status and the result, then writes the file or removes it.
// A text job has no document and gets true at once, as does a second call after the close.
bool JobReport::AddJobReportCheckResult(bool broken, bool outputFailed)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_document)
        return true;
    wxLogNull noLog;
    wxXmlNode* root = m_document->GetRoot();
    if (m_checkElement)
    {
        static const char* const statusNames[] = {"OK", "warning", "error"};
        // The clamp keeps the index inside the three names whatever the stored status is.
        AddTextElement(m_checkElement, ReportElementName(ReportCode::CheckStatus),
                       statusNames[std::max(0, std::min(2, m_flags.checkStatus))]);
        // Inserted after the status element, and therefore standing before it in the file.
        InsertFirst(m_checkElement,
                    new wxXmlNode(wxXML_COMMENT_NODE, wxString(),
                                  wxString::Format("%s %s %s, %s, %s", "check-status",
                                                   "possible values:", "OK", "warning", "error")));
    }
    wxXmlNode* result = FindOrAppendChild(root, ReportElementName(ReportCode::Result));
    // An import error alone gives "true" for the export and "false" for the export without errors:
    // output was made, but not a clean one. A fatal error or a break makes both "false".
    const bool exported = !(m_flags.jobFatalErrors || broken);
    const bool clean = exported && !outputFailed && !m_flags.jobErrors;
    AddTextElement(result, ReportElementName(ReportCode::PdfExport), exported ? "true" : "false");
    AddTextElement(result, ReportElementName(ReportCode::ExportWithoutErrors),
                   clean ? "true" : "false");

    bool ok = true;
    // Check errors alone keep the report only if the folder asks for it through
    // m_logOnCheckErrors. CloseJobLog has the same rule for the text form, and the two should stay
    // alike.
    const bool keep = !m_flags.onlyOnErrors || broken || outputFailed || m_flags.jobErrors ||
                      m_flags.jobFatalErrors || (m_flags.checkErrors && m_logOnCheckErrors);
    if (keep)
    {
        ok = SaveXml();
        if (ok)
            CopyBesideOutputs();
    }
    else
    {
        // The report was written at the start to show the job under way.
        RemoveFileInsideFolder(m_reportPath, m_outputFolder);
    }
    DropDocument();
    // The error flags are gone from here on, so a caller that needs them has to take GetFlags
    // before the close. The first error text stays.
    m_flags.jobFatalErrors = m_flags.jobErrors = m_flags.checkErrors = false;
    return ok;
}

// The counterpart of AddJobReportCheckResult for the text form; an XML job passes through with
// true. It adds the end time and a closing sentence on the outcome, then writes the log or removes
// its file.
bool JobReport::CloseJobLog(bool failed, bool outputFailed)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_isXml)
        return true;
    wxLogNull noLog;
    m_log.AddLine(FormatMsgStr(GetText(TXT_HOT_END), TimeText()));
    const bool keep = !m_flags.onlyOnErrors || failed || outputFailed || m_flags.jobErrors ||
                      m_flags.jobFatalErrors || (m_flags.checkErrors && m_logOnCheckErrors);
    if (!keep)
    {
        m_log.Clear();
        // The log was written at the start to show the job as running.
        RemoveFileInsideFolder(m_reportPath, m_outputFolder);
        return true;
    }
    // Skipped when the log already says that nothing was produced, which would otherwise stand
    // there twice. The gravest outcome is asked first, so a fatal error is not reported as a mere
    // export error.
    if (!m_flags.noOutputReported)
    {
        if (failed || m_flags.jobFatalErrors)
            m_log.AddLine(GetText(TXT_HOT_NOPRODUCED));
        else if (outputFailed || m_flags.jobErrors)
            m_log.AddLine(GetText(TXT_MSG_EXPORTERROR));
        else
            m_log.AddLine(GetText(TXT_MSG_EXPORTOK));
    }
    const bool ok = WriteJobLog();
    // Can be emptied even after a failed write, as WriteReport has kept the bytes in m_unwritten.
    m_log.Clear();
    if (ok)
        CopyBesideOutputs();
    return ok;
}

// Settles who closes the report, the normal end or a break. After true, BreakJobReport does
// nothing; false means that no report is running any more, for example after a break, and the end
// must not write one.
bool JobReport::BeginJobEnd()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_running)
        return false;
    m_endUnderWay = true;
    return true;
}

void JobReport::BreakJobReport()
{
    if (!m_running)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Asked again under the lock, because the normal end may have begun while this call waited.
    if (!m_running || m_endUnderWay)
        return;
    wxLogNull noLog;
    if (!m_isXml)
    {
        RemoveCreatingLine();
        m_log.AddLine("\n" + GetText(TXT_HOT_BREAKEXPORT));
        m_log.AddLine(FormatMsgStr(GetText(TXT_HOT_END), TimeText()));
        // Written without the question whether to keep it: the report of a broken job stays even
        // in a folder that keeps reports only on errors.
        WriteJobLog();
        m_log.Clear();
    }
    if (m_document)
    {
        AddTextElement(
            FindOrAppendChild(m_document->GetRoot(), ReportElementName(ReportCode::Errors)),
            "error", GetText(TXT_HOTDIAL_BREAKEXPORT));
        AddTextElement(m_document->GetRoot(), ReportElementName(ReportCode::End), TimeText());
        // The first argument marks the job as broken, which makes the result "false" and keeps the
        // file.
        AddJobReportCheckResult(true, false);
    }
    // From here on entries are dropped. It comes after the writing, since RemoveCreatingLine works
    // only while the job runs and WriteReport tells a failure only then.
    m_running = false;
    Refused();
}

void JobReport::SetJobInputFiles(const PoleInputFile& list, const wxString& moveFolder)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_jobInputs = list;
    m_jobMoveFolder = moveFolder;
}

void JobReport::AddJobInputFile(const InputFile& file)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_jobInputs.AddUnique(file);
}

void JobReport::AddJobInputPath(const wxString& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // A file added later is treated at the end like the first input of the job; without any input
    // it is kept.
    const int action = m_jobInputs.IsEmpty() ? InputFile::KeepAction : m_jobInputs[0].endAction;
    m_jobInputs.AddUnique(InputFile(path, action, InputFile::NoPageGroup));
}

void JobReport::AddJobOutputFile(const wxString& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_outputFiles.Add(path);
}

void JobReport::ForgetJobOutputFiles()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_outputFiles.clear();
}

void JobReport::KeepReport()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Has to come after the start, because opening a report sets this flag anew from the folder's
    // settings.
    m_flags.onlyOnErrors = false;
}

void JobReport::MarkNoOutputReported()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Lets CloseJobLog leave out its closing sentence about the outcome.
    m_flags.noOutputReported = true;
}

bool JobReport::IsXml() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_isXml;
}

int JobReport::GetOwnerThread() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_ownerThread;
}

wxString JobReport::GetReportPath() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_reportPath;
}

PoleInputFile JobReport::GetJobInputs() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Returns a copy made under the lock, so the caller can go through the list while other
    // threads add to it.
    return m_jobInputs;
}

wxString JobReport::GetJobMoveFolder() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_jobMoveFolder;
}

wxArrayString JobReport::GetJobOutputFiles() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_outputFiles;
}

// Gathers what the end of the job needs in one copy under one lock, so the values belong to the
// same job even if another report opens right after.
JobReport::EndSettings JobReport::GetEndSettings() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    EndSettings settings;
    settings.outputAction = m_outputAction;
    settings.actionTarget = m_actionTarget;
    settings.actionParams = m_actionParams;
    settings.copyLog = m_copyLog;
    settings.split = m_split;
    settings.logOnCheckErrors = m_logOnCheckErrors;
    settings.firstInput = m_firstInput;
    // The control file stands for the job when there is one, otherwise the first input. After
    // ContinueJobReport both are empty.
    settings.jobFile = m_controlFile.empty() ? m_firstInput : m_controlFile;
    settings.outputFolder = m_outputFolder;
    return settings;
}

JobReport::Flags JobReport::GetFlags() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_flags;
}

wxString JobReport::GetFirstErrorText() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_firstError;
}

// Brings back the errors noted before a restart. It can only add: flags already set stay, and a
// first error text already present wins. Fatal implies a job error here, as it does in
// AddJobReportEntry. Call it after ContinueJobReport, which clears the flags.
void JobReport::RestoreErrors(bool jobErrors, bool fatalErrors, bool noOutputReported,
                              const wxString& firstError)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_flags.jobErrors = m_flags.jobErrors || jobErrors || fatalErrors;
    m_flags.jobFatalErrors = m_flags.jobFatalErrors || fatalErrors;
    m_flags.noOutputReported = m_flags.noOutputReported || noOutputReported;
    if (m_firstError.empty())
        m_firstError = firstError;
}

bool JobReport::SaveFailed() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_saveFailed;
}

// Adds the line as it is, without asking whether a job runs and without touching the state used
// for headings and repeats.
void JobReport::AddLogLine(const wxString& line)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_log.AddLine(line);
}

wxXmlNode* JobReport::GetXmlRoot() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The pointer leads into the document and is valid only until the report is closed or opened
    // anew. The lock covers the lookup, not the caller's use of the tree.
    return m_document ? m_document->GetRoot() : nullptr;
}

void JobReport::SetJobNumber(int number)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Job numbers start at 1, so 0 and negative numbers become 1.
    m_jobNumber = number < 1 ? 1 : number;
}

int JobReport::GetJobNumber() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_jobNumber;
}

// Adds a free remark to either form. Unlike AddJobReportEntry it takes remarks from any thread and
// changes no error flag.
void JobReport::AddInfo(const wxString& text)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_running)
        return;
    if (!m_isXml)
    {
        RemoveCreatingLine();
        m_log.AddLine(text);
        m_lastLineEmpty = false;
    }
    else if (m_document)
        AddTextElement(m_document->GetRoot(), "info", text);
}

wxString JobReport::GetWriteError() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_writeError;
}

std::string JobReport::TakeUnwrittenReport()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::string bytes;
    // The swap hands the bytes over and empties the store, so a second call gets an empty string,
    // as does a call after a successful write.
    bytes.swap(m_unwritten);
    return bytes;
}
