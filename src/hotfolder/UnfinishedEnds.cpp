/*
 * Keeps job ends that could not be completed and tries them again when their back-off time comes.
 * Ends are held one per folder path, beside a second record that counts the failed tries and says
 * when the next is due. A retry either runs the whole end again from the journal or does the steps
 * still open: the report, the inputs, then the notes about them. Each completed step is recorded
 * as it is done, so a later try takes up where the last one stopped. When nothing is left, the
 * journal is removed and the folder is free again.
 */
#include "UnfinishedEnds.h"

#include "ErrorJobs.h"
#include "HotFolderState.h"
#include "HotJobEnd.h"
#include "HotJobJournal.h"
#include "JobReport.h"
#include "MessageText.h"
#include "TextTable.h"

#include <cerrno>
#include <vector>
#include <cstring>

#include <sys/stat.h>

#include <wx/filename.h>

namespace
{
wxString FirstInputOf(const JobJournalRecord& record)
{
    // An end without inputs is named by its report file instead.
    return record.inputs.empty() ? record.logFile : record.inputs.front().path;
}

wxString Seconds(int64_t ms)
{
    // Rounded down to whole seconds: 59,999 ms reads "59 s".
    return wxString::Format("%lld s", static_cast<long long>(ms / 1000));
}
} // namespace

void UnfinishedEnds::Add(UnfinishedEnd end, const ScanTime& now, HotJobEnd& lines)
{
    const std::string key = end.folder.path.utf8_string();
    const HoldVerdict verdict = m_held.Failed(end.folder.path, end.reason, now);
    if (verdict.tell)
        lines.Notice("job end held back: " + FirstInputOf(end.record) + ": " + end.reason +
                     "; next try in " + Seconds(verdict.nextTryInMs));
    // Moved last, since the lines above still read the folder, record and reason. An end already
    // kept for the same folder is replaced.
    m_ends[key] = std::move(end);
}

bool UnfinishedEnds::Blocks(const wxString& folderPath) const
{
    return m_ends.count(folderPath.utf8_string()) > 0;
}

bool UnfinishedEnds::FinishRest(HotFolderState& state, UnfinishedEnd& end, wxString& reason)
{
    JobJournalRecord& record = end.record;
    HotJobJournal journal(end.folder.path);
    if (!end.reportBytes.empty())
    {
        struct stat st
        {
        };
        // The device and inode describe the file now at the report's place, a link itself and not
        // its target; both are 0 when nothing is there.
        const bool there = ::lstat(record.logFile.utf8_str(), &st) == 0;
        int error = 0;
        if (!WriteReportFile(record.logFile, end.reportBytes,
                             there ? static_cast<std::uint64_t>(st.st_dev) : 0,
                             there ? static_cast<std::uint64_t>(st.st_ino) : 0, error))
        {
            reason = ReportNotWrittenReason(record.logFile, wxString::FromUTF8(std::strerror(error)));
            return false;
        }
        // Empty bytes mark the report as written, so a later try that is held up by an input skips
        // this step.
        end.reportBytes.clear();
        journal.ReportWritten(record, record.errorProgramDue);
    }
    // A failed job's inputs go beside its report even when it was set to
    // delete them.
    wxString moveFolder = record.moveFolder;
    if (record.failed && moveFolder.empty())
        moveFolder = record.outputFolder;
    wxString left;
    for (const JournalInput& input : record.endList)
    {
        // Only an input still the claimed file at its place is left to do.
        if (input.endAction == InputFile::KeepAction || !IsSameClaimedFile(input))
            continue;
        const InputEndResult result = HotJobEnd::TreatInputFile(
            InputFile(input.path, input.endAction, input.pageGroup), moveFolder, record.number,
            record.outputs, record.failed, record.moveFolder.empty(), true);
        if (result.treatment == InputTreatment::Failed)
        {
            // One failure does not stop the loop: the other inputs are still treated, and the
            // reason names the first that failed.
            if (left.empty())
                left = input.path;
            continue;
        }
        // Noted in the journal input by input, so that a stop halfway leaves a record of what was
        // already done.
        journal.InputTreated(record, input.path);
        state.RemoveInProgressLocked(input.path);
        if (!result.note.empty())
            end.notes.Add(result.note);
        end.notes.Add(result.message);
    }
    if (!left.empty())
    {
        // Without a move folder the message names the folder the file lies in.
        reason = wxString::Format("the file %s could not be moved to %s", left,
                                  moveFolder.empty() ? wxFileName(left).GetPath() : moveFolder);
        return false;
    }
    if (!end.notes.empty())
    {
        // The closing line goes into a copy. If the report cannot be written, the kept notes are
        // unchanged and the next try does not add that line twice.
        wxArrayString lines = end.notes;
        lines.Add(FormatMsgStr(GetText(TXT_HOT_ENDFINISHEDLATER), end.reason));
        wxString error;
        if (!AddToWrittenReport(record.logFile, end.reportIsXml, lines, error))
        {
            reason = ReportNotWrittenReason(record.logFile, error);
            return false;
        }
        end.notes.clear();
    }
    return true;
}

void UnfinishedEnds::RetryDue(HotFolderState& state, JobReport& report, HotJobEnd& lines,
                              int threadId, const ScanClock& clock)
{
    const ScanTime now = clock.Now();
    std::vector<std::string> due;
    // The due folders are gathered first, because the loop below erases ends and may add them
    // again, which must not happen while walking the map.
    for (const auto& entry : m_ends)
        if (m_held.IsDue(entry.second.folder.path, now))
            due.push_back(entry.first);
    for (const std::string& key : due)
    {
        const auto found = m_ends.find(key);
        if (found == m_ends.end())
            continue;
        bool finished = false;
        // A copy, since the folder and record are still needed after the map's entry is erased.
        UnfinishedEnd end = found->second;
        if (end.wholeEnd)
        {
            // Done again from the journal; still unfinished, it comes back
            // through Add with its tries counted on.
            m_ends.erase(found);
            finished = CompleteJobEnd(end.folder, state, report, lines, threadId, clock,
                                      end.reason, EndLineKind::Ended);
        }
        else
        {
            wxString reason;
            // Works on the kept entry and not on the copy, so that cleared report bytes and new
            // notes last until the next try.
            finished = FinishRest(state, found->second, reason);
            if (!finished)
            {
                const HoldVerdict verdict = m_held.Failed(end.folder.path, reason, now);
                if (verdict.tell)
                    lines.Notice("job end held back: " + FirstInputOf(end.record) + ": " +
                                 reason + "; next try in " + Seconds(verdict.nextTryInMs));
            }
        }
        if (!finished)
            continue;
        // The journal goes before the folder is released: while the entry is in the map, the
        // folder still counts as blocked.
        HotJobJournal(end.folder.path).Remove();
        // An end done again whole had its line from the job's end.
        if (!end.wholeEnd)
            lines.Notice("job end finished: " + FirstInputOf(end.record) +
                         "; report: " + end.record.logFile);
        // Forgets the counted failures. Erasing the key afterwards does nothing for an end done
        // again whole, whose entry is already gone.
        m_held.Release(end.folder.path);
        m_ends.erase(key);
    }
}
