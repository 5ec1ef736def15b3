// The PDF pages that appear among the marks: the strip page, the custom page
// and the fixed pages of custom marks. The job lists their files, has the
// engine read and check them, and lets the user relink files that moved.

#include "MarkPdfSources.h"

#include "CPdfPage.h"
#include "CommandSink.h"
#include "FileStamp.h"
#include "FileType.h"
#include "Krizky.h"
#include "MessageText.h"
#include "PdfSoubory.h"
#include "RecomputeServices.h"
#include "SourceCheckEngine.h"
#include "TextTable.h"

#include <atomic>
#include <functional>
#include <memory>

#include <wx/defs.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

namespace
{
std::atomic<MissingFileAnswer (*)(const MissingFileQuestion&)> askEntry{nullptr};
std::atomic<int (*)(const MissingFileDialog&, wxString&)> chooseEntry{nullptr};

// The dialog's code for OK.
constexpr int DialogOk = 5100;

bool FileExists(const wxString& path)
{
    return !path.empty() && wxFileName::FileExists(path);
}

// The pages of the custom marks that have a PDF file of their own.
void ForEachMarkPage(CustomMarks& marks, bool staticOnly, const std::function<void(CPdfPage&)>& visit)
{
    for (int i = 0; i < marks.GetCount(); ++i)
    {
        CustomMark& mark = *marks.GetMark(i);
        if (staticOnly ? mark.HasStaticPdf() : mark.HasPdfPath())
            visit(mark.GetPdfPage());
    }
}

// The engine's check of a page without the engine: the file is counted
// here.
bool CountHere(int32_t requestor, CPdfPage& page, PdfSoubory& table)
{
    const wxString path = page.GetFilePath();
    return ApplyPdfPageCount(requestor, path, page, table, CountPagesWithPoDoFo(path)) ==
           PdfPageCheckResult::Available;
}
} // namespace

void SetMarkFileDialogServices(const MarkFileDialogServices& services)
{
    askEntry.store(services.askFileNotFound);
    chooseEntry.store(services.chooseFile);
}

int ShowMarkFileDialog(const MissingFileDialog& dialog, wxString& path)
{
    const auto choose = chooseEntry.load();
    if (!choose || !IsRecomputeOnGuiThread())
        return 0;
    return choose(dialog, path);
}

LocateResult FindMissingFile(wxWindow* parent, wxString& path)
{
    if (FileExists(path))
        return LocateResult::Found;
    const auto ask = askEntry.load();
    // A worker never raises a box of its own; the windows bring questions
    // to the GUI thread through their entry points.
    if (!ask || !IsRecomputeOnGuiThread())
        return LocateResult::Missing;

    MissingFileQuestion question;
    question.parent = parent;
    question.message = FormatMsgStr(GetText(TXT_MSG_FILENAMENOTFOUND), path);
    question.title = GetText(TXT_MSG_FILENOTFOUNDTITLE);
    switch (ask(question))
    {
    case MissingFileAnswer::Cancel:
        return LocateResult::Cancelled;
    case MissingFileAnswer::Other:
        // Not an answer to the question: the file has not turned up.
        return LocateResult::Missing;
    case MissingFileAnswer::Ok:
        break;
    }

    const auto choose = chooseEntry.load();
    if (!choose)
        return LocateResult::Missing;
    MissingFileDialog dialog;
    dialog.parent = parent;
    dialog.message = path;
    dialog.defaultFolder = wxFileName(path).GetPath();
    dialog.wildcard = GetPdfAndImageWildcards();
    dialog.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (!BeginBusy(true))
        return LocateResult::Cancelled;
    wxString chosen;
    const int code = choose(dialog, chosen);
    EndBusy();
    if (code != DialogOk)
        return LocateResult::Cancelled;
    if (!FileExists(chosen))
        return LocateResult::Missing;
    path = chosen;
    return LocateResult::Found;
}

bool LocateMissingFile(wxWindow* parent, wxString& path)
{
    return FindMissingFile(parent, path) == LocateResult::Found;
}

bool QueueCheckPdfPage(int32_t requestor, CPdfPage& page, PdfSoubory& table, int unit)
{
    if (GetCommandQueue() == nullptr)
        return CountHere(requestor, page, table);
    uint8_t result = 0;
    auto command = std::make_unique<CommandData>();
    command->path = page.GetFilePath();
    command->pdfPage = &page;
    command->sourceFiles = &table;
    command->unit = unit;
    command->result = &result;
    command->priority = 8;
    QueueCommand(requestor, CmdVerifyPdfPage, std::move(command), true, true,
                 GetText(TXT_MSG_VERIFYPAGES));
    return result != 0;
}

void QueueRefreshPdfPage(int32_t requestor, CPdfPage& page, PdfSoubory& table, int unit)
{
    if (GetCommandQueue() == nullptr)
    {
        CountHere(requestor, page, table);
        return;
    }
    auto command = std::make_unique<CommandData>();
    command->path = page.GetFilePath();
    command->pdfPage = &page;
    command->sourceFiles = &table;
    command->unit = unit;
    command->priority = 8;
    QueueCommand(requestor, CmdRefreshPdfPage, std::move(command), true, false,
                 GetText(TXT_MSG_VERIFYPAGES));
}

void Krizky::AddPdfFilesToTable(PdfSoubory& table, int32_t threadId, int unit)
{
    if (!markson)
        return;
    const auto add = [&](CPdfPage& page) {
        const wxString path = page.GetFilePath();
        table.AddMarkPageFile(path, [&](PdfSoubory& t) {
            QueueReadPdfPageInfo(threadId, path, page, t, unit);
            return page.IsUsable();
        });
    };
    if (stripon && stripkind == 3)
        add(strippage);
    if (custpdfon)
        add(custompage);
    if (custmarkson)
        ForEachMarkPage(custommarks, false, add);
}

void Krizky::RefreshPdfPages(int32_t requestor, PdfSoubory& table, int unit)
{
    if (!markson)
        return;
    const auto refresh = [&](CPdfPage& page) { QueueRefreshPdfPage(requestor, page, table, unit); };
    // Whatever the strip's kind: a page kept for a later switch stays read.
    if (stripon)
        refresh(strippage);
    if (custpdfon)
        refresh(custompage);
    if (custmarkson)
        ForEachMarkPage(custommarks, false, refresh);
}

void Krizky::AddPdfPathsToTable(PdfSoubory& table)
{
    if (!markson)
        return;
    const auto add = [&](CPdfPage& page) { table.AddMarkFile(page.GetFilePath()); };
    if (stripon && stripkind == 3)
        add(strippage);
    if (custpdfon)
        add(custompage);
    if (custmarkson)
        ForEachMarkPage(custommarks, false, add);
}

bool Krizky::CheckPdfPages(int32_t requestor, PdfSoubory& table, int unit,
                           const wxArrayString& knownPaths)
{
    // Before an export every page that may be drawn is checked, so the
    // master switch is not asked.
    bool ok = true;
    const auto check = [&](CPdfPage& page) {
        if (!ok || knownPaths.Index(page.GetFilePath(), true) != wxNOT_FOUND)
            return;
        ok = QueueCheckPdfPage(requestor, page, table, unit);
    };
    if (stripon)
        check(strippage);
    if (custpdfon)
        check(custompage);
    if (custmarkson)
        ForEachMarkPage(custommarks, true, check);
    return ok;
}

bool Krizky::RelinkPdfFiles(int32_t requestor, wxWindow* parent, PdfSoubory& table)
{
    std::vector<CPdfPage*> pages;
    ForEachMarkPage(custommarks, false, [&](CPdfPage& page) { pages.push_back(&page); });
    const bool stripInUse = stripon && stripkind == 3;
    if (stripInUse)
        pages.push_back(&strippage);
    if (custpdfon)
        pages.push_back(&custompage);

    bool allFound = true;
    bool replacedBefore = false;
    for (CPdfPage* page : pages)
    {
        const wxString oldPath = page->GetFilePath();
        wxString path = oldPath;
        const LocateResult located = FindMissingFile(parent, path);
        if (located == LocateResult::Cancelled)
            return false;
        if (located == LocateResult::Missing)
        {
            // Kept as it is and shown as missing; the other pages still get
            // their chance, but the walk does not report success.
            page->available = false;
            allFound = false;
            continue;
        }

        const bool replaced = path != oldPath;
        if (replaced)
            page->SetFilePath(path);
        if (!replaced && !replacedBefore)
        {
            table.AddOrReplaceFile(page->GetFileInfo());
            if (table.IsFileCurrent(path))
                continue;
        }
        QueueReadPdfPageInfo(requestor, path, *page, table, units);
        if (page->GetFilePath().empty() || !page->available)
            return false;
        if (!replaced)
            continue;

        custommarks.ReplacePdfFile(oldPath, path);
        if (stripInUse && strippage.GetFilePath() == oldPath)
            strippage.SetFilePath(path);
        if (custpdfon && custompage.GetFilePath() == oldPath)
            custompage.SetFilePath(path);
        replacedBefore = true;
    }
    return allFound;
}
