#pragma once
// The folder step: one look at a watched folder (or its multi-input folder)
// during a scan cycle. It tells job tickets from plain inputs, waits until
// the files a ticket names are complete, prepares the one pending job that
// the queue step runs, collects the files of a multi-input job until they
// have settled, and ends tickets that cannot be read as error jobs. It runs
// no imposition itself.
//
// Runs on the scan thread with the scan lock held: the work records and the
// pending job need no lock of their own here.

#include "InputFiles.h"
#include "OutputNames.h"

#include <memory>

#include <wx/string.h>

class FileCompleteness;
class HotFolderData;
class HotFolderState;
class HotJobEnd;
class JobReport;
class ScanClock;
class ScanTime;
class TicketWaits;
class XDataFile;

// The verdict on one candidate file of a folder step.
enum class CandidateResult
{
    Ready,   // the pending job is prepared from it
    Skip,    // not for now
    Broken,  // an unreadable ticket: an error job follows
    Wait,    // a ticket whose files are not all complete yet
    Restart, // the walk starts again without the ticket pass
};

// Why a ticket is refused outright, empty when it is not: a listed input or
// page file that lies neither inside the hot folder's tree nor below one of
// the trusted folders, or that lies in the folder's output folder, its
// private folder or (for a ticket of the folder itself) its multi-input
// folder; or more listed inputs than MaxTicketInputs.
constexpr std::size_t MaxTicketInputs = 10000;
wxString TicketRefusal(XDataFile& ticket, const HotFolderData& folder,
                       const wxArrayString& trustedFolders);

class FolderStep
{
public:
    // threadId owns the reports of the error jobs the step ends itself.
    FolderStep(HotFolderState& state, JobReport& report, HotJobEnd& end, TicketWaits& waits,
               FileCompleteness& completeness, const ScanClock& clock, int threadId,
               FolderLister& lister);

    // One step for the folder at folderIndex: kind JobOfFolder looks at the
    // folder itself, JobOfMultiInput at its multi-input folder. True when a
    // job became pending (or, in the multi-input folder, the last candidate
    // was ready); the scan cycle stops at the first step that says true.
    bool ProcessHotFolder(int folderIndex, int kind);

private:
    struct Walk
    {
        int folderIndex = 0;
        int kind = JobOfFolder;
        wxString scanned; // the folder looked at
        bool ticketPass = false;
        bool namesPending = true;
        wxString ticketPath;
        OutputNames names;
    };

    CandidateResult EvaluateCandidate(Walk& walk, const wxString& candidate);
    CandidateResult EvaluateInFolder(Walk& walk, const wxString& candidate, XDataFile* ticket);
    // The ticket a step works with: the size bound, the parse and the
    // refusals. Null when it was refused (ended as an error job).
    std::unique_ptr<XDataFile> OpenAcceptedTicket(const Walk& walk, const wxString& path);
    // The multi-input folder of a ticket folder: the oldest ticket leads a
    // collection of the files dropped beside it.
    bool ProcessTicketCollection(Walk& walk);
    // The leading ticket of the collection, accepted and marked as its
    // ticket; empty while there is none (or it is not complete yet).
    wxString TakeCollectionTicket(Walk& walk);
    CandidateResult EvaluateCollected(Walk& walk, const wxString& candidate, XDataFile& ticket);
    // Whether a ticket's listed input files and page files are all usable.
    bool TicketFilesReady(XDataFile& ticket);
    CandidateResult CollectMultiInput(Walk& walk, const wxString& candidate, XDataFile* ticket);
    // The collection becomes the pending job; with a ticket, the ticket
    // leads its inputs, and a ticket that lists its inputs gives them in its
    // order.
    bool StartMultiInputJob(Walk& walk, XDataFile* ticket);
    // The input of a ticket that lists none: by the ticket's name, or any
    // with "anyinputname". Skip when none matches, Wait while the matches
    // are not complete.
    CandidateResult FindTicketInput(Walk& walk, XDataFile& ticket, wxString& input);
    void FillPendingJob(const Walk& walk, const wxString& first, const PoleInputFile& listed);
    // The data files the wait gave up on go with the pending job, for its
    // report.
    void KeepMissingDataFiles(const wxArrayString& missing, const ScanTime& waitStart);
    // An error job for a ticket: one report entry, the ticket moved into the
    // output folder, the job failed. False when nothing could be written:
    // the ticket is held back.
    bool FailTicket(const Walk& walk, const wxString& ticket, int code, const wxString& text);

    HotFolderState& m_state;
    JobReport& m_report;
    HotJobEnd& m_end;
    TicketWaits& m_waits;
    FileCompleteness& m_completeness;
    const ScanClock& m_clock;
    int m_threadId;
    FolderLister& m_lister;
};
