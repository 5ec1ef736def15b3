// Choosing the PDF or image file that the selected custom marks show.

#include "Montaz.h"

#include "CPdfPage.h"
#include "CommandServices.h"
#include "CustomMark.h"
#include "CustomMarkServices.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "FileType.h"
#include "MarkPdfSources.h"
#include "PdfSoubory.h"
#include "SourceCheckEngine.h"
#include "TextTable.h"

#include <vector>

#include <wx/filedlg.h>
#include <wx/filename.h>

namespace
{

bool FileExists(const wxString& path)
{
    return !path.empty() && wxFileName::FileExists(path);
}

// A page that names an existing file it was found valid in.
bool HasUsableFile(const CPdfPage& page)
{
    return page.IsUsable() && FileExists(page.GetFilePath());
}

void RefreshViews(Montaz& m)
{
    if (m.document)
        m.document->RefreshViews(false, false);
}

// The page description of the file at path, read into page by the job, or
// here when no job is there to ask (the pages are counted, the boxes stay).
bool LoadPdfPage(Montaz& m, CPdfPage& page, const wxString& path)
{
    if (path.empty())
        return false;
    const CommandServices s = GetCommandServices();
    if (s.loadPdfPage)
        return s.loadPdfPage(m.document, page, path);
    PdfSoubory ownTable;
    PdfSoubory* table =
        m.document && m.document->GetPdfSoubory() ? m.document->GetPdfSoubory() : &ownTable;
    page.SetFilePath(path);
    const int32_t requestor = m.document ? m.document->GetRequestorId() : 0;
    QueueReadPdfPageInfo(requestor, path, page, *table, m.marks.units);
    return page.GetFilePath() == path && page.IsUsable();
}

void CollectMarkColours(Montaz& m)
{
    const CommandServices s = GetCommandServices();
    if (s.collectMarkColours)
        s.collectMarkColours(m.document);
}

void UpdateMarkFileList(Montaz& m)
{
    const CustomMarkServices& services = GetCustomMarkServices();
    if (services.updateMarkFileList)
        services.updateMarkFileList(&m);
}

} // namespace

bool Montaz::ChoosePdfForPage(CPdfPage* page, const wxString& title, bool alwaysAsk)
{
    if (!page)
    {
        RefreshViews(*this);
        return false;
    }
    if (!alwaysAsk && HasUsableFile(*page))
        return LoadPdfPage(*this, *page, page->GetFilePath());

    MissingFileDialog dialog;
    dialog.parent = document ? document->GetMainWindow() : nullptr;
    dialog.message = title;
    if (!page->GetFilePath().empty())
    {
        const wxFileName name(page->GetFilePath());
        dialog.defaultFolder = name.GetPath();
        dialog.defaultFile = name.GetFullName();
    }
    dialog.wildcard = GetPdfAndImageWildcards();
    dialog.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    // The busy state keeps every other action out while the dialog is open.
    if (!BeginBusy(true))
    {
        RefreshViews(*this);
        return false;
    }
    wxString chosen;
    const int code = ShowMarkFileDialog(dialog, chosen);
    EndBusy();
    if (code != MarkFileDialogOk)
    {
        RefreshViews(*this);
        return false;
    }
    return FileExists(chosen) && LoadPdfPage(*this, *page, chosen);
}

int Montaz::LoadMarkPdf(int id, const wxString& title, bool alwaysAsk, wxString& undoText)
{
    CustomMarks& list = marks.GetCustomMarks();
    std::vector<CustomMark*> selected;
    list.GetSelected(selected);
    const int32_t requestor = document ? document->GetRequestorId() : 0;

    for (CustomMark* mark : selected)
    {
        const CPdfPage& current = mark->GetPdfPage();
        const bool needsDialog = alwaysAsk || !HasUsableFile(current);
        if (!needsDialog)
            continue;
        // The dialog works on a copy: a cancelled or failed choice leaves
        // every mark as it was.
        CPdfPage chosen = current;
        if (!ChoosePdfForPage(&chosen, title, alwaysAsk))
            return 0;
        for (CustomMark* target : selected)
            target->SetPdfPage(chosen);
        CollectMarkColours(*this);
        marks.ExecuteCommand(requestor, id, true, undoText, document, *this);
        UpdateMarkFileList(*this);
        SetLayoutValid(false);
        return 1;
    }

    // Every selected mark has its file: one mark reads its file again, so a
    // file that changed on disk is seen; with several nothing is asked.
    if (!marks.IsCustomMarksOn() || selected.size() != 1)
        return 0;
    marks.ExecuteCommand(requestor, id, true, undoText, document, *this);
    CPdfPage& page = selected.front()->GetPdfPage();
    LoadPdfPage(*this, page, page.GetFilePath());
    SetLayoutValid(false);
    return 1;
}
