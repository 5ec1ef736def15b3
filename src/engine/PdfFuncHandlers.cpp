// The engine's handlers of the commands that read source files: page
// counts, page boxes and colours, and re-reading or checking the pages of
// the page groups. Files are read through the host's documents, which
// repair what they can: a file the host opens is never counted as damaged
// or empty here.

#include "PdfFunc.h"

#include "ARect.h"
#include "CPdfPage.h"
#include "EngineReply.h"
#include "EngineRequests.h"
#include "CommandQueue.h"
#include "FFArrayStringInt.h"
#include "FRect.h"
#include "FSides.h"
#include "FileType.h"
#include "Image.h"
#include "MessageText.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "PdfSoubory.h"
#include "SourceCheckEngine.h"
#include "SourcePage.h"
#include "StringIntBarvy.h"
#include "TextTable.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include <wx/filename.h>

namespace
{

ARect ToARect(const PageBoxFixed& box)
{
    return ARect(box.left, box.top, box.right, box.bottom);
}

// Reply 2205 with the command's own value.
void AnswerDone(CommandData& command)
{
    PostCommandResult(command, ReplyCommandDone, command.tag, false, wxString(), nullptr);
}

int32_t FixedOf(double points)
{
    const double scaled = std::round(points * 65536.0);
    return static_cast<int32_t>(std::max(-2147483648.0, std::min(2147483647.0, scaled)));
}

// The boxes of an image taken as a one-page source: its size in points,
// nothing around it, not turned.
bool ReadImageBoxes(const wxString& path, int32_t unit, int32_t requestor, PageBoxes& boxes)
{
    Image image(unit, requestor);
    if (!image.Load(path, false, false, false))
        return false;
    const double widthPoints = std::max(0.0, image.GetWidthInPoints());
    const double heightPoints = std::max(0.0, image.GetHeightInPoints());
    const double width = std::max(0.0, image.GetWidth());
    const double height = std::max(0.0, image.GetHeight());
    boxes = PageBoxes();
    boxes.trim = CommandRect{0, height, width, height};
    boxes.trimFixed = PageBoxFixed{0, FixedOf(heightPoints), FixedOf(widthPoints), 0};
    boxes.mediaFixed = boxes.trimFixed;
    boxes.crop = CommandRect{0, heightPoints, widthPoints, heightPoints};
    boxes.quarterTurns = 0;
    return true;
}

// The values a page's file gives, as a fresh page record.
SourcePage PageFromBoxes(const SourcePage& page, const PageBoxes& boxes, int32_t unit)
{
    return SourcePage(page.GetFileName(), page.GetPageNumber(), -1,
                      FRect(boxes.trim.x, boxes.trim.y, boxes.trim.width, boxes.trim.height),
                      ToARect(boxes.trimFixed), ToARect(boxes.bleedFixed), ToARect(boxes.mediaFixed),
                      FSides(boxes.bleed.left, boxes.bleed.right, boxes.bleed.top, boxes.bleed.bottom),
                      boxes.colours, FRect(boxes.crop.x, boxes.crop.y, boxes.crop.width, boxes.crop.height),
                      boxes.quarterTurns, unit);
}

} // namespace

int32_t PdfFunc::CountFilePages(const wxString& path, int32_t requestor)
{
    if (!wxFileName::FileExists(path))
        return -1;
    if (IsPdfFile(path))
    {
        HostDocument document = GetOpenDocument(path, requestor);
        return document ? GetPageCount(document) : -1;
    }
    return IsImageFile(path) ? 1 : -1;
}

void PdfFunc::RunCountPages(CommandData& command)
{
    if (command.sourceFiles)
    {
        PdfSoubory& table = *command.sourceFiles;
        for (int i = 0; i < table.GetCount(); ++i)
            table.SetPageCountAt(CountFilePages(table.GetAt(i).path, command.requestor), i);
    }
    else if (command.data1)
    {
        *static_cast<int32_t*>(command.data1) = CountFilePages(command.path, command.requestor);
    }
    AnswerDone(command);
}

void PdfFunc::RunReadPageBoxes(CommandData& command, bool pageList)
{
    if (!pageList)
    {
        // One page, counted from 1; a file without a document is no answer.
        HostDocument document = GetOpenDocument(command.path, command.requestor);
        if (!document)
            return;
        auto answer = std::make_unique<StringIntBarvy>(command.path, command.page);
        PageBoxes boxes;
        if (GetPageBoxes(command.requestor, document, command.page - 1, 1, boxes) > 0)
            answer->colours = boxes.colours;
        PostCommandResult(command, ReplyPageBoxes, 0, false, wxString(), answer.release());
        return;
    }
    // Pairs of (path, page number); one colour list per pair, empty for a
    // file without a document.
    const auto* pairs = static_cast<const FFArrayStringInt*>(command.list);
    auto* lists = static_cast<BarvyArray*>(command.data1);
    if (pairs && lists)
        for (size_t i = 0; i < pairs->GetCount(); ++i)
        {
            Barvy working;
            HostDocument document = GetOpenDocument(pairs->Item(i).text, command.requestor);
            PageBoxes boxes;
            if (document && GetPageBoxes(command.requestor, document, pairs->Item(i).number - 1, 1, boxes) > 0)
                working = boxes.colours;
            lists->Add(working);
        }
    PostCommandResult(command, ReplyCommandDone, 0, false, wxString(), nullptr);
}

namespace
{

// Reads a page's boxes from its file: a PDF through its document, an image
// through the image loader. False when the file gives none.
bool ReadBoxes(PdfFunc& engine, const SourcePage& page, int32_t unit, int32_t requestor, PageBoxes& boxes)
{
    const wxString path = page.GetFileName();
    HostDocument document = engine.GetOpenDocument(path, requestor);
    if (document)
        return engine.GetPageBoxes(requestor, document, page.GetPageNumber() - 1, unit, boxes) >= 1;
    if (!IsImageFile(path) || !wxFileName::FileExists(path))
        return false;
    return ReadImageBoxes(path, unit, requestor, boxes);
}

} // namespace

bool PdfFunc::IsPageUnchanged(SourcePage& page, int32_t unit, int32_t requestor)
{
    PageBoxes boxes;
    if (!ReadBoxes(*this, page, unit, requestor, boxes))
        return false;
    return ToARect(boxes.trimFixed).IsNear(page.GetTrimBoxFixed()) &&
           ToARect(boxes.bleedFixed).IsNear(page.GetBleedFixed()) &&
           ToARect(boxes.mediaFixed).IsNear(page.GetMediaBoxFixed()) && boxes.quarterTurns == page.fileRotation;
}

bool PdfFunc::ReadPageInfo(SourcePage& page, int32_t unit, int32_t requestor, wxString* why)
{
    // A page read from its file as the file still is needs no second read;
    // the mark lapses by itself once the file is written again. It is taken
    // after the read: a file written meanwhile is too new to be marked.
    if (page.IsMarkedAsRead())
        return true;
    PageBoxes boxes;
    if (!ReadBoxes(*this, page, unit, requestor, boxes))
    {
        if (why)
            *why = boxes.refusal;
        page.ClearReadMark();
        return false;
    }
    if (ToARect(boxes.trimFixed).IsNear(page.GetTrimBoxFixed()) &&
        ToARect(boxes.bleedFixed).IsNear(page.GetBleedFixed()) &&
        ToARect(boxes.mediaFixed).IsNear(page.GetMediaBoxFixed()) && boxes.quarterTurns == page.fileRotation)
    {
        page.MarkAsRead();
        return true;
    }
    // The file's values replace the ones read before; the user's own trim,
    // bleed, scale, tags and selection stay, and the boxes-differ flag
    // compares them with the new file values.
    const SourcePage read = PageFromBoxes(page, boxes, unit);
    page.trimBoxFixed = read.trimBoxFixed;
    page.bleedFixed = read.bleedFixed;
    page.mediaBoxFixed = read.mediaBoxFixed;
    page.trimRectFromFile = read.trimRectFromFile;
    page.trimRectFromFileRounded = read.trimRectFromFileRounded;
    page.bleedFromFile = read.bleedFromFile;
    page.bleedFromFileRounded = read.bleedFromFileRounded;
    page.mediaRect = read.mediaRect;
    page.mediaRectRounded = read.mediaRectRounded;
    page.cropBox = read.cropBox;
    page.fileRotation = read.fileRotation;
    page.rotation = read.rotation;
    page.colours = read.colours;
    if (!page.boxesDiffer)
    {
        page.trimRect = read.trimRect;
        page.trimRectRounded = read.trimRectRounded;
        page.bleed = read.bleed;
        page.bleedRounded = read.bleedRounded;
    }
    page.UpdateBoxesDiffer();
    page.MarkAsRead();
    return true;
}

void PdfFunc::RunRefreshSourceFiles(CommandData& command)
{
    auto* groups = static_cast<PageGroups*>(command.resultRecord);
    if (groups)
    {
        groups->pagesLoaded = true;
        for (int g = 0; g < groups->GetGroupCount(); ++g)
        {
            PageGroup& group = groups->GetGroupAt(g);
            for (int i = 0; i < group.GetPageCount();)
            {
                SourcePage& page = *group.GetPageAt(i);
                wxString why;
                if (page.blank || page.GetFileName().empty() ||
                    ReadPageInfo(page, command.unit, command.requestor, &why))
                {
                    ++i;
                    continue;
                }
                wxString text = FormatMsgStr(GetTextForKey("MSG/UPDATEERROR"), page.GetFileName());
                if (!why.empty())
                {
                    if (text.EndsWith(wxS(".")))
                        text.RemoveLast();
                    text += wxS(": ") + why;
                }
                PostEngineMessage(command.requestor, text, false, true);
                group.pages.RemoveAt(static_cast<size_t>(i));
                group.ClearCurrentPage();
                group.InvalidateFilter();
            }
        }
        if (command.sourceFiles)
        {
            // The table is rebuilt from the pages the groups still hold.
            PdfSoubory& table = *command.sourceFiles;
            table.Clear();
            for (int g = 0; g < groups->GetGroupCount(); ++g)
            {
                const PageGroup& group = groups->GetGroupAt(g);
                for (int i = 0; i < group.GetPageCount(); ++i)
                {
                    const wxString path = group.GetPage(i).GetFileName();
                    if (path.empty() || table.FindFile(path) >= 0)
                        continue;
                    HostDocument document = GetOpenDocument(path, command.requestor);
                    const int32_t count = document ? GetPageCount(document) : (IsImageFile(path) ? 1 : 0);
                    table.UpdateFile(path, count, false);
                }
            }
        }
    }
    AnswerDone(command);
}

void PdfFunc::RunCheckSourceFiles(CommandData& command)
{
    bool unchanged = true;
    if (auto* groups = static_cast<PageGroups*>(command.resultRecord))
        for (int g = 0; g < groups->GetGroupCount() && unchanged; ++g)
        {
            PageGroup& group = groups->GetGroupAt(g);
            for (int i = 0; i < group.GetPageCount() && unchanged; ++i)
            {
                SourcePage& page = *group.GetPageAt(i);
                if (page.blank || page.GetFileName().empty())
                    continue;
                unchanged = IsPageUnchanged(page, command.unit, command.requestor);
            }
        }
    if (command.result)
        *command.result = unchanged ? 1 : 0;
    AnswerDone(command);
}

namespace
{

// A job that is being called off reads no more files.
bool LoadCalledOff(int32_t requestor)
{
    CommandQueue& queue = GetEngineQueue();
    return queue.IsJobAborted() || queue.IsCancelledRequestor(requestor);
}

} // namespace

bool PdfFunc::IsFileReady(const wxString& path, int32_t requestor)
{
    if (!wxFileName::FileExists(path))
        return false;
    if (IsPdfFile(path))
    {
        int32_t permission = 1;
        return TestPdfFile(path, permission);
    }
    if (IsImageFile(path))
    {
        Image image(1, requestor);
        return image.Load(path, false, false, true);
    }
    return true;
}

bool PdfFunc::WaitForFiles(const wxArrayString& paths, int32_t requestor, bool longWait)
{
    std::vector<bool> accepted(paths.size(), false);
    const auto pause = std::chrono::milliseconds(longWait ? 500 : 100);
    const auto limit = std::chrono::seconds(longWait ? 5 : 2);
    std::chrono::steady_clock::time_point firstPass;
    for (bool first = true;; first = false)
    {
        bool all = true;
        for (size_t i = 0; i < paths.size(); ++i)
        {
            if (LoadCalledOff(requestor))
                return false;
            if (!accepted[i])
                accepted[i] = IsFileReady(paths[i], requestor);
            all = all && accepted[i];
        }
        if (all)
            return true;
        if (first)
            firstPass = std::chrono::steady_clock::now();
        // Whole seconds since the first pass, as files still being written
        // are given that long to appear.
        const auto waited =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - firstPass);
        if (waited > limit)
            return false;
        std::this_thread::sleep_for(pause);
    }
}

void PdfFunc::RunLoadSourceFiles(CommandData& command)
{
    auto* request = static_cast<LoadSourceFilesRequest*>(command.data1);
    PageGroups* groups = request ? request->pageGroups : nullptr;
    if (!request || !groups || !groups->HasGroup(request->groupId))
    {
        AnswerDone(command);
        return;
    }
    groups->pagesLoaded = false;
    const int32_t requestor = command.requestor;
    const int32_t unit = groups->unit;

    // An empty name stands for the host's active document, which is there
    // already and is never closed here.
    wxArrayString paths;
    wxArrayString filePaths;
    for (const wxString& name : request->fileNames)
    {
        // An automatic job names its inputs by full path (they may lie in a
        // subfolder or a trusted folder), so only a relative name is taken
        // against the folder.
        const bool standsAlone = request->folder.empty() || wxFileName(name).IsAbsolute();
        filePaths.Add(name.empty() ? wxString()
                                   : standsAlone ? name : wxFileName(request->folder, name).GetFullPath());
        if (!name.empty())
            paths.Add(filePaths.Last());
    }
    // Files dropped for an automatic job may still be being written.
    WaitForFiles(paths, requestor, requestor != InteractiveRequestor);

    int loaded = 0;
    bool someFailed = false;
    int insertAt = request->insertIndex;
    const int32_t firstTag = request->tags.empty() ? -1 : request->tags.front();
    for (const wxString& filePath : filePaths)
    {
        if (LoadCalledOff(requestor))
            break;
        const bool active = filePath.empty();
        HostDocument document = active ? GetActiveHostDocument(requestor) : nullptr;
        const wxString path = active ? (document ? GetDocumentPath(document) : wxString()) : filePath;
        const bool image = !active && IsImageFile(path);
        const bool openedBefore = active || openDocumentPaths.Index(path, false) != wxNOT_FOUND;
        if (!active && !image)
            document = GetOpenDocument(path, requestor);
        if ((!document && !image) || path.empty())
        {
            someFailed = true;
            continue;
        }
        const int32_t count = image ? 1 : GetPageCount(document);
        const int32_t first = std::max(1, request->firstPage);
        const int32_t last = request->pageLimit > 0 ? std::min(count, first + request->pageLimit - 1) : count;
        PageGroup& group = groups->FindGroup(request->groupId);
        for (int32_t number = first; number <= last; ++number)
        {
            if (LoadCalledOff(requestor))
                break;
            PageBoxes boxes;
            const bool read = image ? ReadImageBoxes(path, unit, requestor, boxes)
                                    : GetPageBoxes(requestor, document, number - 1, unit, boxes) >= 1;
            if (!read)
            {
                someFailed = true;
                continue;
            }
            const SourcePage page = PageFromBoxes(SourcePage(path, number), boxes, unit);
            const int index = insertAt < 0 || insertAt > group.GetPageCount() ? group.GetPageCount() : insertAt;
            group.InsertPage(firstTag, page, index);
            SourcePage& inserted = *group.GetPageAt(index);
            for (size_t t = 1; t < request->tags.size(); ++t)
                inserted.SetTag(true, request->tags[t]);
            inserted.MarkAsRead();
            if (number == first && request->table)
                request->table->UpdateFile(path, count, false);
            ++loaded;
            insertAt = index + 1;
        }
        group.ClearCurrentPage();
        if (document && !openedBefore && requestor != InteractiveRequestor)
            CloseDocument(document);
    }
    groups->pagesLoaded = loaded > 0;
    if (loaded > 0 && someFailed)
        PostEngineMessage(requestor, GetTextForKey("MSG/IMPORTPAGESERROR"), false, true);
    AnswerDone(command);
}

void InstallSourceFileRequests()
{
    // Checking the sources of a job compares its pages with their files and
    // reads them again through the engine: without these a changed source
    // was never read again and every check reported its pages not updated.
    SourceCheckEngineHooks hooks;
    hooks.comparePages = [](int32_t requestor, PageGroups& groups, PdfSoubory& table, int unit)
    { return QueueCheckSourcePages(requestor, &groups, &table, unit); };
    hooks.rereadPages = [](int32_t requestor, PageGroups& groups, PdfSoubory& table, int unit)
    { QueueRereadSourcePages(requestor, &groups, &table, unit); };
    SetSourceCheckEngineHooks(std::move(hooks));

    SetLoadSourceFilesHandler(
        [](const LoadSourceFilesRequest& request)
        {
            auto record = std::make_unique<CommandData>();
            record->priority = 10;
            // The sender waits, so the request outlives the command.
            record->data1 = const_cast<LoadSourceFilesRequest*>(&request);
            record->tag = request.value;
            record->unit = request.pageGroups ? request.pageGroups->unit : 0;
            QueueCommand(request.requestor, CmdLoadSourceFiles, std::move(record), true, false,
                         GetTextForKey("MSG/IMPORTPAGES"));
        });
}

void PdfFunc::RunReadPdfPage(CommandData& command)
{
    if (command.pdfPage && command.sourceFiles)
    {
        const wxString path = command.path.empty() ? command.pdfPage->GetFilePath() : command.path;
        ApplyPdfPageCount(command.requestor, path, *command.pdfPage, *command.sourceFiles,
                          CountFilePages(path, command.requestor));
    }
    AnswerDone(command);
}

void PdfFunc::RunUpdateSourceFile(CommandData& command)
{
    if (command.pdfPage && command.sourceFiles)
    {
        const wxString path = command.pdfPage->GetFilePath();
        HostDocument document = GetOpenDocument(path, command.requestor);
        const int32_t count = document ? GetPageCount(document) : (IsImageFile(path) ? 1 : 0);
        command.sourceFiles->UpdateFile(path, count, false);
    }
    AnswerDone(command);
}

void PdfFunc::RunReadPageRecord(CommandData& command)
{
    if (command.pdfPage && command.sourceFiles)
    {
        CPdfPage& page = *command.pdfPage;
        PdfSoubory& table = *command.sourceFiles;
        const wxString path = page.GetFilePath();
        const int32_t count = CountFilePages(path, command.requestor);
        if (count > 0)
            table.UpdateFile(path, count, false);
        page.available = count > 0;
        if (count <= 0)
        {
            page.fileTime = 0;
            page.fileSize = 0;
        }
        if (table.FindFile(path) >= 0)
            page.SetFileInfo(table.GetFileInfo(path));
    }
    AnswerDone(command);
}

void PdfFunc::RunRelinkSourceFiles(CommandData& command)
{
    bool allMatch = true;
    auto* groups = static_cast<PageGroups*>(command.resultRecord);
    const auto* found = static_cast<const wxArrayString*>(command.list);
    if (groups)
    {
        PdfSoubory& target = command.sourceFiles ? *command.sourceFiles : groups->sourceFiles;
        // Worked on a copy and stored whole, so the sender's table never
        // holds half a pass.
        PdfSoubory table = target;
        for (int g = 0; g < groups->GetGroupCount(); ++g)
        {
            PageGroup& group = groups->GetGroupAt(g);
            for (int i = 0; i < group.GetPageCount(); ++i)
            {
                SourcePage& page = *group.GetPageAt(i);
                const wxString path = page.GetFileName();
                const int index = page.blank || path.empty() ? -1 : table.FindFile(path);
                if (index < 0 || !table.GetAt(index).used || (found && found->Index(path) != wxNOT_FOUND))
                    continue;
                if (IsPageUnchanged(page, command.unit, command.requestor))
                    table.SetPageCountAndRefresh(CountFilePages(path, command.requestor), index);
                else
                {
                    // The old stamps stay, so the file still shows as changed.
                    table.SetUsedAt(index, false);
                    allMatch = false;
                }
            }
        }
        target = table;
    }
    if (command.result)
        *command.result = allMatch ? 1 : 0;
    AnswerDone(command);
}

void PdfFunc::RunReplaceSourceFile(CommandData& command)
{
    bool taken = false;
    if (command.pdfPage && command.sourceFiles)
    {
        CPdfPage& page = *command.pdfPage;
        PdfSoubory& table = *command.sourceFiles;
        const wxString path = page.GetFilePath();
        // A missing file or one that is neither PDF nor image counts -1.
        const int32_t count = CountFilePages(path, command.requestor);
        const int index = table.FindFile(path);
        // A file the table already knows must still have the page count it
        // had; a file it does not know yet is taken when it has the page.
        const bool sameCount = index < 0 || table.GetAt(index).pageCount == count;
        taken = count >= std::max<int32_t>(1, page.GetPageNumber()) && sameCount;
        if (taken)
        {
            table.UpdateFile(path, count, false);
            page.SetFileInfo(table.GetFileInfo(path));
        }
        page.available = taken;
        if (!taken)
        {
            page.fileTime = 0;
            page.fileSize = 0;
        }
    }
    if (command.result)
        *command.result = taken ? 1 : 0;
    AnswerDone(command);
}
