#pragma once

#include <atomic>
#include <cstdint>

#include <wx/arrstr.h>
#include <wx/string.h>

class PageGroups;

// Checking a document's source files before it is opened, exported or its
// pages are checked: missing files are looked for in known folders or
// located by the user, pages that a shortened file lost are dropped, pages
// that a longer file gained can be added, and the engine re-reads the boxes
// of every page. A lighter variant only re-reads the files that changed.
//
// These work on the page groups and their source-file table in place, on the
// caller's thread. Requestor 0 is the interactive user, who is asked;
// any other requestor is an automatic job, which never sees a dialog: its
// messages go to its report, its questions take the answer that changes the
// job the least in the wrong direction (see SourceCheck.cpp).

// Result flags, combined by OR.
enum SourceCheckResult : int32_t
{
    // Something was changed or an update was started.
    SourceCheckChanged = 1,
    // The user declined or skipped an update, or a file was unreadable.
    SourceCheckDeclined = 2,
    // Cancelled or failed: the caller must stop.
    SourceCheckStop = 4,
    // The user chose to ignore a missing file (always with Declined).
    SourceCheckIgnored = 16,
};

// The job-report entry code of a source file that cannot be found.
inline constexpr int32_t JobReportMissingFile = 17;
// The job-report entry code of a warning (a file that lost pages).
inline constexpr int32_t JobReportWarning = 47;
// The job-report entry code of a job file, or a group of it, that cannot be
// read.
inline constexpr int32_t JobReportFileError = 24;

// True while an interactive check runs; the controller defers some window
// updates meanwhile.
extern std::atomic<bool> SourceCheckRunning;

// The whole check. folders are searched for missing files, then jobFolder;
// value is passed on to the engine requests; noAsk 1 answers every question
// about changed pages with its positive answer. Without force nothing is done
// while every file is current. skipResolve leaves out the search for missing
// files and the comparison of boxes: the pages are only re-read.
int32_t CheckSourceFiles(PageGroups& groups, int32_t requestor, int value, bool canCancel,
                         bool offerLessCancel, bool canSkip, const wxArrayString& folders,
                         bool force, int noAsk, const wxString& jobFolder, bool skipResolve);

// The core of CheckSourceFiles: finds missing files and handles files that
// gained or lost pages.
int32_t ResolveSourceFiles(PageGroups& groups, int32_t requestor, bool canCancel,
                           bool offerLessCancel, bool canSkip, const wxArrayString& folders,
                           int noAsk, int value, const wxString& jobFolder);

// The linked-file check's variant: true when every source file is current,
// or when all changed files could be re-read.
bool CheckChangedFiles(PageGroups& groups, int32_t requestor, int value);

// Marks the entries whose files changed for re-reading and lists the files
// that cannot be read; false when some file cannot simply be re-read page by
// page (its page count changed, it is unreadable, or re-reading it failed
// before).
bool ScanChangedFiles(PageGroups& groups, wxArrayString& unreadable);

// Counts the files again and drops the pages beyond each file's new count;
// true when pages were removed.
bool RecountPages(PageGroups& groups, int32_t requestor);

// Removes from every group the pages of that file whose page number is above
// pageCount; true when a page was removed. Paths compare exactly.
bool RemovePagesBeyond(PageGroups& groups, const wxString& fileName, int32_t pageCount);
