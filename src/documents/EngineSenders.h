#pragma once

// The senders of the source-file, page-information, viewer and lifecycle
// engine commands. Each tests whether its requestor may still queue work,
// fills the command record and hands it to the queue; a sender with a
// result waits for the command and reads its result byte, which stays 0
// when the command was dropped or cancelled. Loading source files goes
// through QueueLoadSourceFiles (EngineRequests.h); reading, verifying and
// refreshing a mark page through QueueReadPdfPageInfo (CPdfPage.h) and the
// marks code.

#include <chrono>
#include <cstdint>
#include <functional>

#include <wx/arrstr.h>
#include <wx/string.h>

class PageGroups;
class PdfSoubory;

// Boxes and colours of one page (counted from 1) of one file; the reply
// comes back to the GUI thread. No wait.
void QueueReadPageBoxes(int32_t requestor, const wxString& path, int32_t pageNumber);
// Boxes of pages of a list of files; waits.
void QueueReadPageBoxesOfFiles(int32_t requestor, void* list, void* data);
// Re-reads the source pages of the page groups; waits.
void QueueRereadSourcePages(int32_t requestor, PageGroups* pageGroups, PdfSoubory* sourceFiles, int32_t unit);
// True when every source page still matches its file; waits.
bool QueueCheckSourcePages(int32_t requestor, PageGroups* pageGroups, PdfSoubory* sourceFiles, int32_t unit);
// Counts the pages of the table and checks a page list, once the queue has
// run empty (or the wait limit passed); true when the list holds.
bool QueueCheckPageList(int32_t requestor, PageGroups* pageGroups, void* pages, int32_t unit);
// Page count of one file into count; waits.
void QueueCountPages(int32_t requestor, const wxString& path, int32_t* count);
// Page counts of the files of a table: images and text data files are 1
// when they exist and -1 when not, without the engine; the engine counts
// the others (one waiting command for all of them).
void QueueCountSourcePages(int32_t requestor, PdfSoubory& sourceFiles);
// Shows a file: an image with the program the system associates with it,
// started on the interface thread whichever thread asks (nothing without
// an interface), anything else in the host at page index value.
void ShowFileInViewer(int32_t requestor, const wxString& path, int32_t value);
// How an image is opened with its associated program: the toolkit's
// default application by default; tests put their own in (null restores
// it). Called on the interface thread.
using AssociatedProgramOpener = std::function<void(const wxString& path)>;
void SetAssociatedProgramOpener(AssociatedProgramOpener opener);
// Lifecycle of the interactive user's engine: shut down (nothing once the
// shut-down has begun), quit the host, and a no-op that keeps the idle
// procedure's count of idle calls going.
void QueueEngineShutdown();
void QueueQuitHost();
void QueueIdleCommand();

// Waits until the engine's queue is empty, checking every 100 ms. Gives up
// (false) when the job is aborted or the requestor cancelled; while other
// work keeps coming (previews of the canvas), it stops waiting after the
// limit and returns true, so that the caller's command is queued anyway
// behind it rather than never.
bool WaitForEmptyQueue(int32_t requestor);
void SetEmptyQueueWaitLimit(std::chrono::milliseconds limit);
std::chrono::milliseconds GetEmptyQueueWaitLimit();
