#pragma once

#include "EngineSenders.h"

#include <cstdint>
#include <functional>

#include <wx/arrstr.h>
#include <wx/string.h>

class PageGroups;
class PdfSoubory;

// The engine requests that checking the source files and reading the page
// lists of control files send. The engine sits above this library: at start
// it installs its handlers, each of which queues its command for the
// requestor and waits for it on the host's thread. Until it does (a test, a
// tool without the host) the requests fall back to what can be done here
// without the host, as each function says.
struct SourceCheckEngineHooks
{
    // Fill the page count of every entry of the table, -1 for a file that is
    // missing or cannot be counted.
    std::function<void(int32_t requestor, PdfSoubory& table)> countSourcePages;
    // Whether every page's boxes still agree with its file.
    std::function<bool(int32_t requestor, PageGroups& groups, PdfSoubory& table, int value)>
        comparePages;
    // Read every page's boxes and colours again; pages that cannot be read
    // any more leave their groups.
    std::function<void(int32_t requestor, PageGroups& groups, PdfSoubory& table, int value)>
        rereadPages;
    // Read again the pages of the files whose entries are marked for
    // re-reading; false when that failed.
    std::function<bool(int32_t requestor, PageGroups& groups, const wxArrayString& unreadable,
                       int value)>
        rereadChangedFiles;
    // The interface busy state around a file dialog: false when another
    // operation holds it.
    std::function<bool(bool)> beginBusy;
    std::function<void()> endBusy;
};

// Installs the handlers (empty ones fall back); any thread may send requests
// afterwards.
void SetSourceCheckEngineHooks(SourceCheckEngineHooks hooks);

// The page counts of the table's files where no engine counts them: through
// the installed hook, or, when no engine queue is installed either, with
// PoDoFo (images count 1, a missing or unreadable file -1). False when the
// engine is to count them (QueueCountSourcePages in EngineSenders.h, the one
// page-count request of the library, asks this first).
bool CountSourcePagesLocally(int32_t requestor, PdfSoubory& table);

// What the comparison of the pages' boxes with their files found.
enum class PageComparison
{
    Agree,
    Differ,
    // Nothing could be compared (no engine): the pages are not known to
    // agree, and the caller has to say so.
    NotCompared,
};
PageComparison QueueComparePages(int32_t requestor, PageGroups& groups, PdfSoubory& table,
                                 int value);

// Re-reads the boxes and colours of every page. False when nothing could be
// read: without the engine.
bool QueueRereadPages(int32_t requestor, PageGroups& groups, PdfSoubory& table, int value);

// Re-reads the pages of the files marked for re-reading. Without the engine
// nothing is re-read, which is reported as a failure.
bool QueueRereadChangedFiles(int32_t requestor, PageGroups& groups, const wxArrayString& unreadable,
                             int value);

// The interface busy state. Without the engine nobody else can hold it.
bool BeginBusy(bool showCursor);
void EndBusy();
