#include "HotJobJournal.h"

#include "AtomicFile.h"
#include "Crc32.h"
#include "ErrorJobs.h"
#include "ScanClock.h"
#include "UnfinishedEnds.h"
#include "HotFolderState.h"
#include "HotJobEnd.h"
#include "JobReport.h"
#include "OutputFolderGuard.h"
#include "ServiceLine.h"
#include "SpareFile.h"
#include "TextTable.h"
#include "UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

namespace
{
constexpr const char* Signature = "vlx-hotfolder-journal 1";
constexpr const char* JournalName = "job.journal";
// The journal of the job before, kept for the next claim to write into.
constexpr const char* SpareSuffix = ".spare";
constexpr const char* RecordEndLine = "end-of-journal\n";
constexpr const char* ChecksumKey = "checksum\t";
// Each record begins at a multiple of this, so that a record cut short by a
// kill or a power loss never shares a block with the one before it.
constexpr off_t RecordAlignment = 4096;
// A journal grown past this is written afresh with its last record alone.
constexpr off_t MaxAppendedBytes = 1024 * 1024;

off_t AlignedEnd(off_t size)
{
    return (size + RecordAlignment - 1) / RecordAlignment * RecordAlignment;
}

// The record as it is stored: its text with a checksum of what precedes it
// as the line before the last.
std::string SealedRecord(const std::string& text)
{
    const std::string body = text.substr(0, text.size() - std::strlen(RecordEndLine));
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08x", static_cast<unsigned>(Crc32::Compute(body.data(), body.size())));
    return body + ChecksumKey + sum + "\n" + RecordEndLine;
}

// The text of a stored record without its checksum line; false when the
// checksum does not match. A record without one is taken only as a whole
// file (as an earlier version wrote the journal).
bool UnsealedRecord(const std::string& record, bool wholeFile, std::string& text)
{
    const std::size_t endLength = std::strlen(RecordEndLine);
    const std::size_t sumLength = std::strlen(ChecksumKey) + 8 + 1;
    const std::size_t sumAt = record.size() >= endLength + sumLength ? record.size() - endLength - sumLength : 0;
    if (sumAt == 0 || record.compare(sumAt, std::strlen(ChecksumKey), ChecksumKey) != 0)
    {
        if (!wholeFile)
            return false;
        text = record;
        return true;
    }
    const std::string digits = record.substr(sumAt + std::strlen(ChecksumKey), 8);
    if (digits.find_first_not_of("0123456789abcdef") != std::string::npos ||
        std::strtoul(digits.c_str(), nullptr, 16) != Crc32::Compute(record.data(), sumAt))
        return false;
    text = record.substr(0, sumAt) + RecordEndLine;
    return true;
}

// The last whole record of a journal's bytes, without its checksum line.
bool LastWholeRecord(const std::string& bytes, std::string& text)
{
    const std::string start = std::string(Signature) + "\n";
    const std::string end = std::string("\n") + RecordEndLine;
    bool found = false;
    // The first end line at or after a position: looked for again only once
    // the scan has passed it, so that a journal of damaged blocks is read in
    // one pass.
    std::size_t nextEnd = 0;
    bool nextEndKnown = false;
    for (std::size_t at = 0; at < bytes.size();)
    {
        std::size_t next = at + RecordAlignment;
        std::size_t endAt = std::string::npos;
        if (bytes.compare(at, start.size(), start) == 0)
        {
            if (!nextEndKnown || (nextEnd != std::string::npos && nextEnd < at))
            {
                nextEnd = bytes.find(end, at);
                nextEndKnown = true;
            }
            endAt = nextEnd;
        }
        if (endAt != std::string::npos)
        {
            const std::size_t recordEnd = endAt + end.size();
            std::string unsealed;
            if (UnsealedRecord(bytes.substr(at, recordEnd - at), at == 0 && recordEnd == bytes.size(), unsealed))
            {
                text = std::move(unsealed);
                found = true;
                next = static_cast<std::size_t>(AlignedEnd(static_cast<off_t>(recordEnd)));
            }
        }
        at = next;
    }
    return found;
}

// One field of a line: tabs, line ends and backslashes escaped, so that any
// path fits on one line.
std::string Escape(const wxString& text)
{
    const std::string raw = text.utf8_string();
    std::string out;
    for (char c : raw)
    {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

wxString Unescape(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i)
    {
        if (field[i] != '\\' || i + 1 == field.size())
        {
            out += field[i];
            continue;
        }
        const char next = field[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return wxString::FromUTF8(out);
}

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    for (char c : line)
    {
        if (c == '\t')
        {
            fields.push_back(field);
            field.clear();
        }
        else
            field += c;
    }
    fields.push_back(field);
    return fields;
}

const char* StepName(JobJournalRecord::Step step)
{
    switch (step)
    {
    case JobJournalRecord::Step::Exporting:
        return "exporting";
    case JobJournalRecord::Step::OutputsFinal:
        return "outputs-final";
    case JobJournalRecord::Step::Claimed:
    default:
        return "claimed";
    }
}

std::string InputLine(const char* key, const JournalInput& input)
{
    std::ostringstream line;
    line << key << '\t' << input.device << '\t' << input.inode << '\t' << input.size << '\t'
         << input.modifiedMs << '\t' << input.endAction << '\t' << input.pageGroup << '\t'
         << Escape(input.path) << '\n';
    return line.str();
}

bool ParseInput(const std::vector<std::string>& fields, JournalInput& input)
{
    if (fields.size() != 8)
        return false;
    try
    {
        input.device = std::stoull(fields[1]);
        input.inode = std::stoull(fields[2]);
        input.size = std::stoll(fields[3]);
        input.modifiedMs = std::stoll(fields[4]);
        input.endAction = std::stoi(fields[5]);
        input.pageGroup = std::stoi(fields[6]);
    }
    catch (const std::exception&)
    {
        return false;
    }
    input.path = Unescape(fields[7]);
    return !input.path.empty();
}

std::string Serialise(const JobJournalRecord& r)
{
    std::ostringstream out;
    out << Signature << '\n';
    out << "step\t" << StepName(r.step) << '\n';
    out << "interruptions\t" << r.interruptions << '\n';
    out << "stopped\t" << (r.stopped ? 1 : 0) << '\n';
    out << "redo-pending\t" << (r.redoPending ? 1 : 0) << '\n';
    out << "output-folder\t" << Escape(r.outputFolder) << '\n';
    out << "template\t" << Escape(r.templateFile) << '\n';
    out << "output\t" << Escape(r.outputFile) << '\n';
    out << "log\t" << Escape(r.logFile) << '\n';
    out << "control\t" << Escape(r.controlFile) << '\n';
    out << "number\t" << r.number << '\n';
    out << "report-xml\t" << (r.reportIsXml ? 1 : 0) << '\n';
    out << "action-params\t" << Escape(r.actionParams) << '\n';
    out << "claimed-at\t" << r.claimedAtMs << '\n';
    for (const JournalInput& input : r.inputs)
        out << InputLine("input", input);
    for (const wxString& name : r.mayWrite)
        out << "may-write\t" << Escape(name) << '\n';
    out << "split\t" << (r.split ? 1 : 0) << '\n';
    for (const wxString& name : r.outputs)
        out << "saved\t" << Escape(name) << '\n';
    out << "failed\t" << (r.failed ? 1 : 0) << '\n';
    out << "job-errors\t" << (r.jobErrors ? 1 : 0) << '\n';
    out << "fatal-errors\t" << (r.fatalErrors ? 1 : 0) << '\n';
    out << "no-output-reported\t" << (r.noOutputReported ? 1 : 0) << '\n';
    out << "first-error\t" << Escape(r.firstError) << '\n';
    out << "move-folder\t" << Escape(r.moveFolder) << '\n';
    for (const JournalInput& input : r.endList)
        out << InputLine("end", input);
    for (const wxString& name : r.inputsTreated)
        out << "input-treated\t" << Escape(name) << '\n';
    for (const wxString& name : r.outputsTreated)
        out << "output-treated\t" << Escape(name) << '\n';
    out << "report-closed\t" << (r.reportClosed ? 1 : 0) << '\n';
    out << "report-written\t" << (r.reportWritten ? 1 : 0) << '\n';
    out << "error-program-due\t" << (r.errorProgramDue ? 1 : 0) << '\n';
    for (const wxString& key : r.programsStarted)
        out << "program-started\t" << Escape(key) << '\n';
    // The last line tells that the file is whole.
    out << "end-of-journal\n";
    return out.str();
}

bool Parse(const std::string& text, JobJournalRecord& r)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != Signature)
        return false;
    bool whole = false;
    while (std::getline(in, line))
    {
        if (line == "end-of-journal")
        {
            whole = true;
            break;
        }
        const std::vector<std::string> f = SplitTabs(line);
        const std::string& key = f[0];
        if (key == "input" || key == "end")
        {
            JournalInput input;
            if (!ParseInput(f, input))
                return false;
            (key == "input" ? r.inputs : r.endList).push_back(input);
            continue;
        }
        if (f.size() != 2)
            return false;
        const wxString value = Unescape(f[1]);
        try
        {
            if (key == "step")
            {
                if (f[1] == "claimed")
                    r.step = JobJournalRecord::Step::Claimed;
                else if (f[1] == "exporting")
                    r.step = JobJournalRecord::Step::Exporting;
                else if (f[1] == "outputs-final")
                    r.step = JobJournalRecord::Step::OutputsFinal;
                else
                    return false;
            }
            else if (key == "interruptions")
                r.interruptions = std::stoi(f[1]);
            else if (key == "stopped")
                r.stopped = f[1] == "1";
            else if (key == "redo-pending")
                r.redoPending = f[1] == "1";
            else if (key == "output-folder")
                r.outputFolder = value;
            else if (key == "template")
                r.templateFile = value;
            else if (key == "output")
                r.outputFile = value;
            else if (key == "log")
                r.logFile = value;
            else if (key == "control")
                r.controlFile = value;
            else if (key == "report-xml")
                r.reportIsXml = f[1] == "1";
            else if (key == "number")
                r.number = std::max(1, std::stoi(f[1]));
            else if (key == "action-params")
                r.actionParams = value;
            else if (key == "claimed-at")
                r.claimedAtMs = std::stoll(f[1]);
            else if (key == "may-write")
                r.mayWrite.Add(value);
            else if (key == "split")
                r.split = f[1] == "1";
            else if (key == "saved")
                r.outputs.Add(value);
            else if (key == "failed")
                r.failed = f[1] == "1";
            else if (key == "job-errors")
                r.jobErrors = f[1] == "1";
            else if (key == "fatal-errors")
                r.fatalErrors = f[1] == "1";
            else if (key == "no-output-reported")
                r.noOutputReported = f[1] == "1";
            else if (key == "first-error")
                r.firstError = value;
            else if (key == "move-folder")
                r.moveFolder = value;
            else if (key == "input-treated")
                r.inputsTreated.Add(value);
            else if (key == "output-treated")
                r.outputsTreated.Add(value);
            else if (key == "report-closed")
                r.reportClosed = f[1] == "1";
            else if (key == "report-written")
                r.reportWritten = f[1] == "1";
            else if (key == "error-program-due")
                r.errorProgramDue = f[1] == "1";
            else if (key == "program-started")
                r.programsStarted.Add(value);
            else
                return false;
        }
        catch (const std::exception&)
        {
            return false;
        }
    }
    return whole;
}

std::int64_t NowMs()
{
    struct timespec now
    {
    };
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool IsRegularFileNoLink(const wxString& path, struct stat& st)
{
    return ::lstat(path.utf8_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::int64_t ModifiedMs(const struct stat& st)
{
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

bool Contains(const wxArrayString& list, const wxString& item)
{
    return list.Index(item) != wxNOT_FOUND;
}

// The job of a record, as a report that does not touch the outputs opens
// it: no output name, so nothing at it is removed.
PendingJob ReportJobOf(const JobJournalRecord& record, const HotFolderData& folder)
{
    PendingJob job;
    job.outputFolder = record.outputFolder;
    job.templateFile = record.templateFile;
    job.logFile = record.logFile;
    job.number = record.number;
    job.folder = folder;
    job.folder.actionParams = record.actionParams;
    return job;
}

wxArrayString InputNames(const std::vector<JournalInput>& inputs)
{
    wxArrayString names;
    for (const JournalInput& input : inputs)
        names.Add(input.path);
    return names;
}

// Gives a job up: every input still in place goes into the output folder,
// and the report says why.
JournalRecovery GiveUp(const JobJournalRecord& record, const HotFolderData& folder,
                       HotFolderState& state, JobReport& report, HotJobEnd& end, int threadId)
{
    PoleInputFile inputs;
    for (const JournalInput& input : record.inputs)
        if (IsSameClaimedFile(input))
            inputs.Add(InputFile(input.path, InputFile::MoveAfterJob, InputFile::NoPageGroup));
    const PendingJob job = ReportJobOf(record, folder);
    if (!report.StartJobReport(InputNames(record.inputs), record.controlFile, job, false, threadId,
                               state.settings.xmlLog))
    {
        end.Notice(HotJobEnd::EndLineText(EndLine{EndLineKind::GivenUp, JobFileOf(record), wxString()}, true,
                                          "not written") +
                   " (" + ReportNotWrittenReason(record.logFile, report.GetWriteError()) +
                   "); its inputs stay where they are");
        return JournalRecovery::GivenUp;
    }
    report.AddJobReportEntry(ReportCode::GeneralError, threadId,
                             GetTextForKey("HOT/JOBGIVENUP"));
    report.SetJobInputFiles(inputs, record.outputFolder);
    report.SetJobNumber(record.number);
    end.SetNextEndLine(EndLine{EndLineKind::GivenUp, JobFileOf(record), wxString()});
    end.FinishHotFolderJob(threadId, true);
    return JournalRecovery::GivenUp;
}

} // namespace

wxString JobFileOf(const JobJournalRecord& record)
{
    if (!record.controlFile.empty())
        return record.controlFile;
    return record.inputs.empty() ? record.logFile : record.inputs.front().path;
}

bool CompleteJobEnd(const HotFolderData& folder, HotFolderState& state, JobReport& report,
                    HotJobEnd& end, int threadId, const ScanClock& clock, const wxString& why,
                    EndLineKind kind)
{
    HotJobJournal journal(folder.path);
    JobJournalRecord record;
    if (!journal.Load(record) || record.step != JobJournalRecord::Step::OutputsFinal)
        return true;
    UnfinishedEnd rest;
    rest.folder = folder;
    rest.reportIsXml = record.reportIsXml;
    rest.reason = why;
    if (record.reportWritten)
    {
        // The report is whole: what may be left are inputs still at their
        // places, told in it, and the error-notification program.
        rest.record = record;
        wxString reason;
        const bool finished = UnfinishedEnds::FinishRest(state, rest, reason);
        if (record.errorProgramDue && !Contains(record.programsStarted, "error"))
        {
            end.StartErrorProgram(record.inputs.empty() ? wxString() : record.inputs.front().path,
                                  record.logFile);
            journal.ProgramStarted(rest.record, "error");
        }
        // Its report was closed before: the line comes from here.
        end.Notice(HotJobEnd::EndLineText(
            EndLine{kind, JobFileOf(record),
                    !record.firstError.empty() ? record.firstError
                    : record.failed          ? GetTextForKey("HOT/NOPRODUCED")
                                             : wxString()},
            record.failed, record.logFile));
        if (finished)
            return true;
        rest.reason = reason;
        state.unfinishedEnds.Add(std::move(rest), clock.Now(), end);
        return false;
    }
    // The steps the journal does not show as taken are taken; programs
    // recorded as started are not started again.
    PoleInputFile inputs;
    for (const JournalInput& input : record.endList)
    {
        // An input whose step was begun may have been moved or deleted
        // already: only the claimed file still at its place is treated.
        if (IsSameClaimedFile(input))
            inputs.Add(InputFile(input.path, input.endAction, input.pageGroup));
    }
    const PendingJob job = ReportJobOf(record, folder);
    // The report as the job wrote it when its outputs became final goes on;
    // only one that cannot be read back is started afresh.
    const bool continued = report.ContinueJobReport(job, record.split, threadId, record.reportIsXml);
    if (!continued && !report.StartJobReport(InputNames(record.inputs), record.controlFile, job,
                                             record.split, threadId, state.settings.xmlLog))
    {
        rest.record = record;
        rest.wholeEnd = true;
        rest.reason = ReportNotWrittenReason(record.logFile, report.GetWriteError());
        state.unfinishedEnds.Add(std::move(rest), clock.Now(), end);
        return false;
    }
    // The errors the job met before the kill count as they did then: for
    // the error program, the report's result and whether it is kept. That
    // no output was produced is said once: by the report as the job wrote
    // it, else by the close of a failed job's report (one started afresh
    // has lost what the job said).
    report.RestoreErrors(record.jobErrors, record.fatalErrors,
                         continued && record.noOutputReported, record.firstError);
    report.AddJobReportEntry(ReportCode::Info, threadId, GetTextForKey("HOT/ENDCOMPLETED"));
    report.SetJobInputFiles(inputs, record.moveFolder);
    report.SetJobNumber(record.number);
    // The outputs of a job that succeeded get the rest of their output
    // action; a failed job's are not handed on.
    for (const wxString& output : record.outputs)
        if (!record.failed && wxFileName::FileExists(output))
            report.AddJobOutputFile(output);
    end.SetStepRecorder(
        [&](EndStep step, const wxString& key)
        {
            if (step == EndStep::Program && Contains(record.programsStarted, key))
                return false;
            switch (step)
            {
            case EndStep::Input:
                journal.InputTreated(record, key);
                break;
            case EndStep::Output:
                journal.OutputTreated(record, key);
                break;
            case EndStep::ReportClose:
                journal.ReportClosed(record);
                break;
            case EndStep::ReportWritten:
                journal.ReportWritten(record, key == "error");
                break;
            case EndStep::Program:
                journal.ProgramStarted(record, key);
                break;
            }
            return true;
        });
    end.SetNextEndLine(EndLine{kind, JobFileOf(record), wxString()});
    const JobEndOutcome outcome = end.FinishHotFolderJob(threadId, record.failed);
    end.SetStepRecorder(EndStepRecorder());
    if (outcome.Finished())
        return true;
    rest.record = record;
    rest.reportIsXml = report.IsXml();
    rest.reportBytes = report.TakeUnwrittenReport();
    rest.reason = !outcome.reportWritten
                      ? ReportNotWrittenReason(outcome.reportPath, report.GetWriteError())
                      : wxString::Format("the file %s could not be moved to %s", outcome.untreated,
                                         record.moveFolder);
    state.unfinishedEnds.Add(std::move(rest), clock.Now(), end);
    return false;
}

wxString HotFolderPrivateFolder(const wxString& watchedFolder)
{
    wxString folder = watchedFolder;
    if (!folder.empty() && folder.Last() != '/')
        folder += '/';
    return folder + ".vlx-hotfolder/";
}

bool ReadJournalInput(const wxString& path, JournalInput& input)
{
    struct stat st
    {
    };
    if (!IsRegularFileNoLink(path, st))
        return false;
    input.path = path;
    input.device = static_cast<std::uint64_t>(st.st_dev);
    input.inode = static_cast<std::uint64_t>(st.st_ino);
    input.size = static_cast<std::int64_t>(st.st_size);
    input.modifiedMs = ModifiedMs(st);
    return true;
}

bool IsSameClaimedFile(const JournalInput& claimed)
{
    JournalInput now;
    return ReadJournalInput(claimed.path, now) && now.device == claimed.device &&
           now.inode == claimed.inode;
}

HotJobJournal::HotJobJournal(const wxString& watchedFolder)
    : m_path(HotFolderPrivateFolder(watchedFolder) + JournalName)
{
}

bool HotJobJournal::Exists() const
{
    struct stat st
    {
    };
    return ::lstat(m_path.utf8_str(), &st) == 0;
}

bool HotJobJournal::Load(JobJournalRecord& record) const
{
    struct stat st
    {
    };
    // Never read through a link planted in our folder.
    if (!IsRegularFileNoLink(m_path, st) || st.st_size > 16 * 1024 * 1024)
        return false;
    std::ifstream in(m_path.utf8_string(), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string text;
    JobJournalRecord read;
    if (!LastWholeRecord(bytes.str(), text) || !Parse(text, read))
        return false;
    record = read;
    return true;
}

bool HotJobJournal::Save(const JobJournalRecord& record, bool durable) const
{
    const wxString folder = wxFileName(m_path).GetPath();
    if (::mkdir(folder.utf8_str(), 0700) != 0 && errno != EEXIST)
    {
        m_lastError = wxString::FromUTF8(std::strerror(errno));
        return false;
    }
    const std::string text = SealedRecord(Serialise(record));
    if (Append(text, durable))
    {
        m_lastError.clear();
        return true;
    }
    // A new journal (a job's claim) is whole before its name appears, and
    // its name is synced with it whatever the step: the appends after it
    // sync the file alone. The file of the job before serves when it is
    // there.
    int error = 0;
    switch (WriteThroughSpare((m_path + SpareSuffix).utf8_string(), m_path.utf8_string(), text, true, 0600, error))
    {
    case SpareWrite::Done:
        m_lastError.clear();
        return true;
    case SpareWrite::NotSynced:
        m_lastError = wxString::FromUTF8(std::strerror(error));
        return false;
    case SpareWrite::NotDone:
        break;
    }
    AtomicFile file(m_path.utf8_string(), 0600, false);
    if (file.IsOpen() && file.Write(text.data(), text.size()) && file.Commit())
    {
        m_lastError.clear();
        return true;
    }
    m_lastError = wxString::FromUTF8(std::strerror(file.ErrorNumber() ? file.ErrorNumber() : EIO));
    return false;
}

bool HotJobJournal::Append(const std::string& text, bool durable) const
{
    // A step appends its record and syncs the file alone at a commit point:
    // the records before it stay as they were, so a record cut short by a
    // kill or a power loss leaves the one before it to be read, and no name
    // changes.
    const std::string journal = m_path.utf8_string();
    const UniqueFd fd(::open(journal.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st
    {
    };
    // Never written through a second name, nor shared with another writer
    // of the folder (one without the folder's lock); no journal yet is a
    // claim, written whole.
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
        st.st_uid != ::geteuid() || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    const off_t at = AlignedEnd(st.st_size);
    if (at + static_cast<off_t>(text.size()) > MaxAppendedBytes)
        return false;
    // A failure takes the journal back to what it held: the record written
    // whole into a new file is tried, and its failure is the one told.
    const auto takeBack = [&]
    {
        while (::ftruncate(fd.Get(), st.st_size) != 0 && errno == EINTR)
        {
        }
        return false;
    };
    for (size_t written = 0; written < text.size();)
    {
        const ssize_t n = ::pwrite(fd.Get(), text.data() + written, text.size() - written,
                                   at + static_cast<off_t>(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return takeBack();
        written += static_cast<size_t>(n);
    }
    if (durable && ::fdatasync(fd.Get()) != 0)
        return takeBack();
    return true;
}

bool HotJobJournal::SaveStep(const JobJournalRecord& record, bool durable) const
{
    if (Save(record, durable))
        return true;
    HotFolderServiceLine(
        wxString::Format("the job journal %s could not be written: %s", m_path, m_lastError));
    return false;
}

bool HotJobJournal::Remove() const
{
    // The file is kept under the spare's name, never read, for the next
    // job's claim to write into.
    if (::rename(m_path.utf8_str(), (m_path + SpareSuffix).utf8_str()) == 0 || errno == ENOENT)
        return true;
    return ::unlink(m_path.utf8_str()) == 0 || errno == ENOENT;
}

bool HotJobJournal::Claimed(JobJournalRecord& record, const PendingJob& job, int interruptions,
                            bool reportIsXml, bool split)
{
    record = JobJournalRecord();
    record.interruptions = interruptions;
    record.reportIsXml = reportIsXml;
    record.split = split;
    record.outputFolder = job.outputFolder;
    record.templateFile = job.templateFile;
    record.outputFile = job.outputFile;
    record.logFile = job.logFile;
    record.actionParams = job.folder.actionParams;
    if (job.folder.xmlControl && !job.inputs.IsEmpty())
        record.controlFile = job.inputs.GetAt(0).path;
    record.number = job.number;
    record.claimedAtMs = NowMs();
    for (const InputFile& file : job.inputs)
    {
        JournalInput input;
        if (!ReadJournalInput(file.path, input))
            input.path = file.path;
        input.endAction = file.endAction;
        input.pageGroup = file.pageGroup;
        record.inputs.push_back(input);
    }
    return Save(record);
}

bool HotJobJournal::Exporting(JobJournalRecord& record, const wxArrayString& mayWrite, bool split)
{
    record.step = JobJournalRecord::Step::Exporting;
    record.mayWrite = mayWrite;
    record.split = split;
    // Not a commit point: a redo from the claim removes the output name
    // and a split output's parts as well.
    return SaveStep(record, false);
}

bool HotJobJournal::OutputsFinal(JobJournalRecord& record, const wxArrayString& outputs,
                                 bool failed, const PoleInputFile& endList,
                                 const wxString& moveFolder)
{
    record.step = JobJournalRecord::Step::OutputsFinal;
    record.outputs = outputs;
    record.failed = failed;
    record.moveFolder = moveFolder;
    record.endList.clear();
    for (const InputFile& file : endList)
    {
        JournalInput input;
        if (!ReadJournalInput(file.path, input))
            input.path = file.path;
        input.endAction = file.endAction;
        input.pageGroup = file.pageGroup;
        record.endList.push_back(input);
    }
    // A commit point: on disk before any input is moved.
    return SaveStep(record, true);
}

// Not saved on their own: a restart reads none of them. The end taken again
// moves only what is still at its place, and continues the report written
// at "outputs final".
bool HotJobJournal::InputTreated(JobJournalRecord& record, const wxString& path)
{
    record.inputsTreated.Add(path);
    return true;
}

bool HotJobJournal::OutputTreated(JobJournalRecord& record, const wxString& path)
{
    record.outputsTreated.Add(path);
    return true;
}

bool HotJobJournal::ReportClosed(JobJournalRecord& record)
{
    record.reportClosed = true;
    return true;
}

bool HotJobJournal::ReportWritten(JobJournalRecord& record, bool errorProgramDue)
{
    record.reportWritten = true;
    record.errorProgramDue = errorProgramDue;
    // A commit point: a restart finishes the end without writing the
    // report again.
    return SaveStep(record, true);
}

bool HotJobJournal::ProgramStarted(JobJournalRecord& record, const wxString& key)
{
    record.programsStarted.Add(key);
    // A program is never started twice.
    return SaveStep(record, true);
}

bool HotJobJournal::Stopped(JobJournalRecord& record)
{
    record.stopped = true;
    return SaveStep(record, true);
}

void RemoveInterruptedOutputs(const JobJournalRecord& record, bool withReport)
{
    const wxString folder = record.outputFolder;
    wxArrayString names = record.mayWrite;
    if (!record.outputFile.empty() && !Contains(names, record.outputFile))
        names.Add(record.outputFile);
    // The names were free when the job was claimed: what lies there now is
    // its own. A split output's parts are told by their names and by their
    // time, in case of a name that only looks like one.
    for (const wxString& name : names)
    {
        if (!LiesInsideFolder(name, folder))
            continue;
        struct stat st
        {
        };
        if (IsRegularFileNoLink(name, st))
            RemoveFileInsideFolder(name, folder);
        AtomicFile::RemoveStaleTemporaries(name.utf8_string());
        if (!record.split)
            continue;
        // The parts of a split output: names that begin with the output's
        // name (without extension) and end with its extension.
        const wxFileName pattern(name);
        const wxString prefix = pattern.GetName();
        const wxString suffix = pattern.GetExt().empty() ? wxString() : "." + pattern.GetExt();
        DIR* dir = ::opendir(pattern.GetPath().utf8_str());
        if (!dir)
            continue;
        wxArrayString found;
        while (const dirent* entry = ::readdir(dir))
        {
            const wxString file = wxString::FromUTF8(entry->d_name);
            if (file.StartsWith(prefix) && file.Lower().EndsWith(suffix.Lower()) &&
                file.length() > prefix.length() + suffix.length())
                found.Add(pattern.GetPath() + "/" + file);
        }
        ::closedir(dir);
        for (const wxString& part : found)
        {
            if (IsRegularFileNoLink(part, st) && ModifiedMs(st) >= record.claimedAtMs)
                RemoveFileInsideFolder(part, folder);
            AtomicFile::RemoveStaleTemporaries(part.utf8_string());
        }
    }
    if (!record.logFile.empty() && LiesInsideFolder(record.logFile, folder))
    {
        struct stat st
        {
        };
        if (withReport && IsRegularFileNoLink(record.logFile, st))
            RemoveFileInsideFolder(record.logFile, folder);
        AtomicFile::RemoveStaleTemporaries(record.logFile.utf8_string());
    }
}

JournalRecovery RecoverInterruptedJobs(const HotFolderData& folder, HotFolderState& state,
                                       JobReport& report, HotJobEnd& end, int threadId,
                                       const ScanClock* clock, wxString* file)
{
    HotJobJournal journal(folder.path);
    // A kill while the journal was being replaced leaves its temporary
    // beside it; the journal itself is whole, old or new.
    AtomicFile::RemoveStaleTemporaries(journal.GetPath().utf8_string());
    if (!journal.Exists())
        return JournalRecovery::None;
    JobJournalRecord record;
    if (!journal.Load(record))
    {
        // Kept for a look, out of the way of the next job.
        const wxString aside = journal.GetPath() + ".unreadable";
        ::rename(journal.GetPath().utf8_str(), aside.utf8_str());
        if (file)
            *file = aside;
        return JournalRecovery::Unreadable;
    }
    if (file)
        *file = JobFileOf(record);
    if (record.step == JobJournalRecord::Step::OutputsFinal)
    {
        // An end not finished now stays in the journal and is tried again
        // while the service runs.
        if (CompleteJobEnd(folder, state, report, end, threadId,
                           clock ? *clock : GetSteadyScanClock(),
                           "the program was stopped while the job was ending"))
            journal.Remove();
        return JournalRecovery::Completed;
    }
    if (record.redoPending)
    {
        // Nothing ran since the last recovery: the count stays. Inputs that
        // are all gone leave nothing to redo.
        bool anyLeft = false;
        for (const JournalInput& input : record.inputs)
            anyLeft = anyLeft || IsSameClaimedFile(input);
        if (!anyLeft)
            journal.Remove();
        return anyLeft ? JournalRecovery::Redone : JournalRecovery::None;
    }
    // The export had not finished: nothing it wrote is kept, its report
    // neither (the redo writes its own at the same names).
    RemoveInterruptedOutputs(record, true);
    const int interruptions = record.stopped ? record.interruptions : record.interruptions + 1;
    if (interruptions >= 2)
    {
        const JournalRecovery done = GiveUp(record, folder, state, report, end, threadId);
        journal.Remove();
        return done;
    }
    // The job is redone from its inputs, which are still in place; the
    // journal keeps the count for the run that takes them again.
    JobJournalRecord redo;
    redo.interruptions = interruptions;
    redo.outputFolder = record.outputFolder;
    redo.templateFile = record.templateFile;
    redo.outputFile = record.outputFile;
    redo.logFile = record.logFile;
    redo.controlFile = record.controlFile;
    redo.number = record.number;
    redo.reportIsXml = record.reportIsXml;
    redo.inputs = record.inputs;
    redo.claimedAtMs = record.claimedAtMs;
    redo.redoPending = true;
    journal.Save(redo);
    return JournalRecovery::Redone;
}

bool IsSameJobAs(const JobJournalRecord& record, const PendingJob& job)
{
    if (record.inputs.empty() || job.inputs.IsEmpty())
        return false;
    JournalInput now;
    if (!ReadJournalInput(job.inputs.GetAt(0).path, now))
        return false;
    const JournalInput& before = record.inputs.front();
    return before.device == now.device && before.inode == now.inode;
}

int InterruptionsBefore(const HotJobJournal& journal, const PendingJob& job)
{
    JobJournalRecord previous;
    return journal.Load(previous) && IsSameJobAs(previous, job) ? previous.interruptions : 0;
}
