#pragma once

#include "PageGroups.h"
#include "PdfSoubory.h"
#include "PolePdf.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/string.h>
#include <wx/thread.h>

// The linked-file check: a worker thread that notices when the files a job
// refers to but does not own (source PDFs and images, the PDFs that marks
// show, the variable-data files of marks) were changed by another program.
// The main window asks for a check when it is idle; the thread compares
// copies of the document's tables with the files on disk and hands the
// result to the GUI thread. It never touches the live document.
//
// A routine check (no page groups in the request) only classifies the files.
// When files changed but kept their page count it answers
// LinksNeedPageGroups, and the main window asks again with a copy of the
// page groups and the re-read flag; that check re-reads the changed files'
// pages through the engine and returns the updated table entries.

// The thread event that carries a result to the application's handler.
inline constexpr int LinksResultEventId = 2262;

// Bits of a result code.
enum LinksResult : int32_t
{
    // Every file is current (never together with 2 or 4).
    LinksAllCurrent = 1,
    // A source file changed but still has its recorded page count.
    LinksSamePageCount = 2,
    // A file changed in another way or is unreadable, re-reading changed a
    // page count, or a variable-data file is unnamed, missing or changed.
    LinksChanged = 4,
    // Alone: files kept their page count and the request had no page
    // groups; a check with page groups is needed.
    LinksNeedPageGroups = 8,
    // Alone: the check was abandoned (no list).
    LinksAbandoned = 32,
    // The variable-data PDF marks of an imposition failed the job's check.
    LinksVariableMarksFailed = 0x40,
};

// What LinksState holds while a check runs.
inline constexpr int32_t LinksStateWithPageGroups = 8;
inline constexpr int32_t LinksStateRoutine = 16;

// The marks settings of one imposition, as the check holds them. The marks
// live above this library; they hand over a private copy for the check.
class LinkedMarks
{
public:
    virtual ~LinkedMarks() = default;
    // A deep copy that shares nothing with the live settings, the
    // variable-data reader's loaded records included.
    virtual std::unique_ptr<LinkedMarks> CloneForCheck() const = 0;
};

// The settings of a variable-data reader that the check needs: its data
// file and the stamps taken when the file was set.
struct LinkedDataFile
{
    wxString path;
    uint64_t fileSize = 0;
    // Milliseconds since 1970-01-01 UTC, as GetFileStamp gives it.
    int64_t modificationTime = 0;
};

// The job, as the check holds it: a deep copy made on the GUI thread.
class LinkedJob
{
public:
    virtual ~LinkedJob() = default;
    virtual std::unique_ptr<LinkedJob> Clone() const = 0;
    // The job's own table of the files its marks use.
    virtual PdfSoubory& GetMarkFiles() = 0;
    // Re-reads the pages of the changed mark files through the engine with
    // that requestor; false when a re-read failed or a page count changed.
    virtual bool ReloadChangedMarkFiles(int32_t requestor, int unit) = 0;
    // The job's check of the variable-data PDF marks of one imposition.
    virtual bool CheckVariablePdfMarks(const LinkedMarks& marks) = 0;
};

// Everything one check works on; all of it owned by the snapshot.
struct LinksSnapshot
{
    std::unique_ptr<PdfSoubory> documentFiles;
    std::unique_ptr<PdfSoubory> markFiles;
    std::vector<std::unique_ptr<LinkedMarks>> marks;
    std::vector<LinkedDataFile> dataFiles;
    int unit = 0;
    std::unique_ptr<PageGroups> pageGroups;
    std::unique_ptr<LinkedJob> job;
    bool rereadMarkFiles = false;
};

// Shared with the other threads. Lock order: LinksSnapshotLock before
// LinksMutex; the thread never holds both.
// Held by the thread for its whole life; shut-down code may lock and unlock
// it to wait for the thread's end.
extern std::mutex LinksThreadLock;
// Guards the waiting request's snapshot.
extern std::mutex LinksSnapshotLock;
// Wake the thread when a request is posted or it must stop.
extern std::mutex LinksMutex;
extern std::condition_variable LinksCondition;
// The thread must end.
extern std::atomic<bool> LinksStop;
// Checks are not wanted now (set around document changes).
extern std::atomic<bool> LinksPaused;
// A request's snapshot waits to be taken; a running check that sees it
// gives up.
extern std::atomic<bool> LinksRequestPending;
// A request was posted and not yet taken (changed under LinksMutex).
extern std::atomic<bool> LinksRequestPosted;
// A check runs; the main window starts no routine check meanwhile.
extern std::atomic<bool> LinksCheckRunning;
// Shared with the main window: the thread sets LinksStateWithPageGroups or
// LinksStateRoutine when a check starts; the GUI side stores the result.
extern std::atomic<int32_t> LinksState;
// Source pages are being loaded into page groups: no check is asked for
// meanwhile.
extern std::atomic<bool> SourcePagesLoading;

// What the check needs of the layers above, installed at start.
struct LinksThreadHooks
{
    // Queues the result event (LinksResultEventId) with the code as its
    // number and the list as its payload, which the receiver owns. Called
    // on the check thread.
    std::function<void(int32_t code, std::unique_ptr<PolePdf> list)> postResult;
    // The engine's queue is shutting down.
    std::function<bool()> isQueueShuttingDown;
};
void SetLinksThreadHooks(LinksThreadHooks hooks);

// The check thread. The main window creates and runs it when it is built and
// stops it (through its owner) before anything the thread uses goes away.
// It is joinable, so that stopping it waits until it has really ended.
class LinksThread : public wxThread
{
public:
    // Clears every flag of the check.
    LinksThread();
    ~LinksThread() override = default;
    LinksThread(const LinksThread&) = delete;
    LinksThread& operator=(const LinksThread&) = delete;

    // Posts a request; any thread may. documentTable, pageGroups and job
    // (each may be null) are copied; markFiles and dataFiles are taken over;
    // the marks are copied with CloneForCheck. Dropped without a result while
    // a request waits, while paused or while stopping. A newer request
    // replaces one that waits and makes a running check give up.
    static void RequestCheck(const PdfSoubory* documentTable, std::unique_ptr<PdfSoubory> markFiles,
                             const std::vector<const LinkedMarks*>& marksList,
                             std::vector<LinkedDataFile> dataFiles, int unit,
                             const PageGroups* pageGroups, const LinkedJob* job,
                             bool rereadMarkFiles);

protected:
    ExitCode Entry() override;
};

// Tells the thread to stop, waits until it has ended and deletes it (null is
// allowed); a request still waiting is destroyed. No result is posted from
// then on.
void StopLinksThread(LinksThread* thread);

struct LinksThreadStopper
{
    void operator()(LinksThread* thread) const { StopLinksThread(thread); }
};
// The owner of the running thread: letting it go stops and joins the thread.
using LinksThreadOwner = std::unique_ptr<LinksThread, LinksThreadStopper>;

// Creates and runs the thread; empty when it could not be started.
LinksThreadOwner StartLinksThread();

// One check of a snapshot, on the calling thread; posts its result.
void CheckLinkedFiles(LinksSnapshot& snapshot);

// Hands a result to the installed handler, unless the thread is stopping.
void PostLinksResult(int32_t code, std::unique_ptr<PolePdf> list);

// Stopping, a newer request waiting, or paused.
bool IsLinksCheckCancelled();
