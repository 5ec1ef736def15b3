#pragma once
// The waits of the folder step: a job ticket waits for the files it names
// until its time-out, then fails into an error job that moves the ticket
// into the output folder with a report naming the missing files; a template
// that uses variable data waits for its data files.

#include "InputFile.h"
#include "ScanClock.h"

#include <wx/arrstr.h>
#include <wx/string.h>

class CProstredi;
class CSkupMont;
class FileCompleteness;
class HotFolderData;
class HotFolderState;
class HotJobEnd;
class JobReport;
class XDataFile;

// "Input files not found: " and the missing paths joined with ", "; with no
// list or an empty one the placeholder goes and double blanks become one.
wxString MakeMissingFilesText(const wxArrayString* missing);

// The listed input files (read into `list` when the ticket lists any) and
// the files its page entries name that are not usable now. Without
// `missing` the answer is whether any is unusable (stopping at the first);
// with it each such path is added once and the answer is whether the list
// is not empty.
bool CollectUnreadyInputFiles(XDataFile& ticket, PoleInputFile& list,
                              FileCompleteness& completeness, wxArrayString* missing);
bool CollectUnreadyPageFiles(XDataFile& ticket, FileCompleteness& completeness,
                             wxArrayString* missing);

// The base name of a pending job: its first control file's name in a folder
// with control files, else its first input's; no folder, no extension.
wxString GetJobBaseName(const HotFolderData& folder, const PoleInputFile& inputs);

// Whether `seconds` whole seconds have passed since `start`.
bool WaitedLongerThan(const ScanClock& clock, const ScanTime& start, int seconds);

class TicketWaits
{
public:
    // The scan thread's id owns the error jobs' reports.
    TicketWaits(HotFolderState& state, JobReport& report, HotJobEnd& end,
                FileCompleteness& completeness, const ScanClock& clock, int threadId);

    // True when the ticket was failed as timed out. A ticket whose files
    // are all there fails too once it has waited longer than its time-out,
    // unless it belongs to a multi-input collection of two or more files.
    bool CheckTicketInputs(int folderIndex, XDataFile& ticket, const wxString& ticketPath,
                           int kind);
    // Fails the ticket when it has waited longer than its time-out (never a
    // ticket that asks to be kept): an error job whose report names the
    // missing files, the ticket moved into the output folder. True when it
    // failed; the ticket then leaves the waiting list.
    bool FailTimedOutTicket(int folderIndex, XDataFile& ticket, const wxString& ticketPath,
                            const wxArrayString& missing, int kind);

    // False while the variable-data files of the folder's template are
    // awaited. The template is loaded into the hot folders' controller; one
    // that cannot be loaded answers true (the job run reports it). After the
    // wait the answer is true with the files still missing in `missing`,
    // for the job's report. Records whether the template uses variable data
    // in the folder's record.
    bool CheckDataFilesReady(int folderIndex, XDataFile* ticket, const ScanTime& waitStart,
                             const wxString& templatePath, const wxString& baseName,
                             const wxString& dataFolder, wxArrayString& missing);

private:
    HotFolderState& m_state;
    JobReport& m_report;
    HotJobEnd& m_end;
    FileCompleteness& m_completeness;
    const ScanClock& m_clock;
    int m_threadId;
};

// The data files of the job's impositions that use variable data, found
// strictly from the data folder and the base name and made absolute against
// the hot folder's path (empty when not found); false when no imposition
// uses variable data. `lookedFor`, when given, receives for each the file
// as the job names it: the one found, or where it was looked for (the
// stored name, under the data folder when relative; without a stored name
// the base name in the data folder).
bool CollectTemplateDataFiles(CSkupMont& job, const wxString& dataFolder, const wxString& baseName,
                              const wxString& folderPath, wxArrayString& files,
                              wxArrayString* lookedFor = nullptr);

// The wait for the variable-data files a template needs, once the files it
// names are known (found empty when not found).
enum class DataFileVerdict
{
    Ready,   // every file is there and complete
    Waiting, // some is missing or incomplete; the wait goes on
    GoAhead, // the wait is over: the job goes on, reporting the missing files
};
// In a ticket folder the wait is the ticket's time-out; an unreadable ticket
// or one without a wait start ends it at once. Elsewhere it is 30 seconds.
// `missing` receives the files not ready, each as `shownNames` names it
// when that list is given (one name per data file), else as found.
DataFileVerdict CheckDataFiles(const wxArrayString& dataFiles, bool ticketFolder, XDataFile* ticket,
                               const ScanTime& waitStart, const ScanClock& clock,
                               FileCompleteness& completeness, wxArrayString& missing,
                               const wxArrayString* shownNames = nullptr);
