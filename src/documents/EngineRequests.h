#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class PageGroups;
class PdfSoubory;

// Requests the input documents send to the PDF engine. The engine lives above
// this library and installs its handlers at start; until it does (a test, a
// tool without the host) the requests do nothing, as each function says.

// Read the pages of files into a page group (the engine's load command).
struct LoadSourceFilesRequest
{
    int flag = 0;
    int requestor = 0;
    int option = 0;
    wxString folder;
    wxArrayString fileNames;
    PageGroups* pageGroups = nullptr;
    int32_t groupId = -1;
    // The first tag is given to every new page, the others added afterwards.
    std::vector<int32_t> tags;
    int value = 0;
    PdfSoubory* table = nullptr;
    int firstPage = 0;
    // The pages go before this page index; -1 appends them.
    int insertIndex = -1;
    // At most this many pages of each file from firstPage; 0 for all. An
    // empty file name stands for the host's active document.
    int pageLimit = 0;
};

using LoadSourceFilesHandler = std::function<void(const LoadSourceFilesRequest& request)>;
using StopPreviewJobsHandler = std::function<bool(bool skipHostModified, bool force)>;

void SetLoadSourceFilesHandler(LoadSourceFilesHandler handler);
void SetStopPreviewJobsHandler(StopPreviewJobsHandler handler);

// Reads the pages of the files into the group before insertIndex (appends for
// -1) and records the files in the table; the sender waits. False when
// nothing could be read: without the engine. The engine reports its own
// read errors (PageGroups::pagesLoaded).
bool QueueLoadSourceFiles(const LoadSourceFilesRequest& request);

// Drops the queued preview renders, whose files or page indexes may be gone;
// false when nothing was dropped.
bool StopPreviewJobs(bool skipHostModified, bool force);
