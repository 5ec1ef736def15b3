#pragma once
// The ends of jobs that could not finish at once: an input that could not
// be moved or deleted, a final report that could not be written even into
// its room. Such an end stays in its folder's journal as under way, the
// folder takes no new job meanwhile (its journal holds that end), and the
// scan thread tries what is left again with the back-off of the held files
// (HoldBack.h): the report's last write, then each input still in its
// place, each told in the report. The files of the job are not taken again
// meanwhile. A kill in between leaves it to the journal's recovery.
//
// Scan thread only.

#include "HoldBack.h"
#include "HotFolderData.h"
#include "HotJobJournal.h"

#include <map>
#include <string>

#include <wx/arrstr.h>
#include <wx/string.h>

class HotFolderState;
class HotJobEnd;
class JobReport;

struct UnfinishedEnd
{
    HotFolderData folder;
    // The job's journal as its end left it (outputs final, the steps taken).
    JobJournalRecord record;
    bool reportIsXml = false;
    // The final report while it is not written; empty once it is.
    std::string reportBytes;
    // Lines for the report about what a later try did, while they are not
    // in it.
    wxArrayString notes;
    // Why the end is not finished, for the line and the report.
    wxString reason;
    // Not even its report could be begun: the whole end is done again from
    // the journal (CompleteJobEnd).
    bool wholeEnd = false;
};

class UnfinishedEnds
{
public:
    // Keeps the end for later tries, with a line at the first failure.
    void Add(UnfinishedEnd end, const ScanTime& now, HotJobEnd& lines);
    // The folder's journal holds an end that is not finished.
    bool Blocks(const wxString& folderPath) const;
    // Tries again every end whose time has come; a finished end's journal
    // goes, one still unfinished waits for its next try. threadId owns the
    // report of an end done again whole.
    void RetryDue(HotFolderState& state, JobReport& report, HotJobEnd& end, int threadId,
                  const ScanClock& clock);
    std::size_t GetCount() const { return m_ends.size(); }

    // One try at what is left of the end; true when nothing is left. Also
    // for the recovery of an end whose report was written before a kill.
    static bool FinishRest(HotFolderState& state, UnfinishedEnd& end, wxString& reason);

private:
    std::map<std::string, UnfinishedEnd> m_ends;
    HeldBack m_held;
};
