// The PDF files that the marks show: the table the job keeps of them, and
// finding them again when they moved.

#include "CSkupMont.h"

#include "CPdfPage.h"
#include "CProstredi.h"
#include "ControllerQuestions.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "EngineRequests.h"
#include "EngineSenders.h"
#include "FileStamp.h"
#include "FileType.h"
#include "Krizky.h"
#include "Montaz.h"
#include "SourceCheckDialogs.h"
#include "TextTable.h"

#include <atomic>
#include <functional>

#include <wx/filename.h>

namespace
{

std::atomic<bool> markFileCheckRunning{false};

// Sets the flag of an interactive check for the lifetime of the scope.
class MarkFileCheckScope
{
public:
    // A scope that is not interactive leaves the flag alone at both ends, so an automatic check
    // cannot clear the flag that an interactive one has set.
    explicit MarkFileCheckScope(bool interactive) : interactive(interactive)
    {
        if (interactive)
            markFileCheckRunning = true;
    }
    // A copy would clear the flag in its own destructor while the first scope is still open.
    MarkFileCheckScope(const MarkFileCheckScope&) = delete;
    MarkFileCheckScope& operator=(const MarkFileCheckScope&) = delete;
    ~MarkFileCheckScope()
    {
        if (interactive)
            markFileCheckRunning = false;
    }

private:
    bool interactive;
};

// The strip's kind that takes its patches from a PDF page.
constexpr int StripFromPdf = 3;

// Answers of the custom buttons.
constexpr int AnswerIgnore = 16;
constexpr int AnswerAll = 32;

// Job-report kinds.
constexpr int32_t ReportFileUnreadable = 17;
constexpr int32_t ReportMarkPdfNotFound = 26;

// Every mark page that has a file of its own, whether or not it is on.
void ForEachOwnPage(Krizky& marks, const std::function<void(CPdfPage&)>& visit)
{
    // These two pages are visited even when they have no file, so a visitor has to test for an
    // empty path itself.
    visit(marks.strippage);
    visit(marks.custompage);
    CustomMarks& list = marks.GetCustomMarks();
    for (int i = 0; i < list.GetCount(); ++i)
    {
        CustomMark& mark = *list.GetMark(i);
        if (mark.HasOwnPdfFile())
            visit(mark.GetPdfPage());
    }
}

// Tells whether the marks of one imposition need the file, comparing paths without regard to case.
// The strip and the custom page count only while they are switched on; a mark in the list counts
// as soon as it has a PDF path, whatever custmarkson says.
bool UsesPath(const Krizky& marks, const wxString& path)
{
    if (marks.stripon && marks.stripkind == StripFromPdf && marks.strippage.GetFilePath().IsSameAs(path, false))
        return true;
    if (marks.custpdfon && marks.custompage.GetFilePath().IsSameAs(path, false))
        return true;
    const CustomMarks& list = marks.GetCustomMarks();
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const CustomMark& mark = *list.GetMark(i);
        if (mark.HasPdfPath() && mark.GetPdfPage().GetFilePath().IsSameAs(path, false))
            return true;
    }
    return false;
}

wxString Substitute(const wxString& key, const wxString& first, const wxString& second = wxString())
{
    wxString text = GetTextForKey(key);
    text.Replace(wxS("%1"), first);
    text.Replace(wxS("%2"), second);
    return text;
}

// Counts through a table of one entry. The count is preset to -1 so that a file the count does not
// reach still reads as missing, and the result is taken straight after the call, so
// QueueCountSourcePages must have filled the table by the time it returns.
int32_t CountOneFile(int32_t requestor, const wxString& path)
{
    PdfSoubory one;
    one.AddMarkFile(path);
    one.SetPageCountAt(-1, 0);
    QueueCountSourcePages(requestor, one);
    return one.GetPageCountAt(0);
}

bool IsTmpFile(const wxString& path)
{
    return wxFileName(path).GetExt().IsSameAs(wxS("TMP"), false);
}

// One walk of RelinkMarkFiles.
class Relinker
{
public:
    // A requestor other than 0 makes the walk automatic: problems go to the job report under that
    // number and no question is shown.
    Relinker(int requestor, bool allowCancel, bool allowIgnore, PdfSoubory& table, DataProstredi* document)
        : requestor(requestor), automatic(requestor != 0), allowCancel(allowCancel), allowIgnore(allowIgnore),
          table(table), document(document)
    {
        controller = document ? document->GetController() : nullptr;
        parent = document ? document->GetMainWindow() : nullptr;
    }

    // Returns 0 when nothing had to be done and 1 when files were replaced. A result of 2 (a file
    // was skipped or could not be read) or 4 (cancelled or failed) ends the walk at once, and the
    // entries after it stay as they were.
    int Run(const PdfSoubory* onlyThese)
    {
        // The counting works on a copy, so the caller's table keeps its stored page counts until
        // Take replaces an entry. Both tables share their indices.
        counted = table;
        QueueCountSourcePages(requestor, counted);
        several = table.GetCount() >= 2;
        for (int i = 0; i < table.GetCount(); ++i)
        {
            if (onlyThese && onlyThese->FindFile(table.GetAt(i).path) < 0)
                continue;
            CheckFile(i);
            if (result == 2 || result == 4)
                break;
        }
        return result;
    }

private:
    void CheckFile(int i)
    {
        // This is a copy, not a reference, because Take rewrites the table entry that the path
        // comes from.
        const wxString path = table.GetAt(i).path;
        // Three cases follow from the count: above 0 the file is in order, 0 means it is there but
        // cannot be read, and below 0 it is missing and gets searched for. An index outside the
        // counted table is treated as missing.
        const int32_t pages = i < counted.GetCount() ? counted.GetPageCountAt(i) : -1;
        if (pages == 0)
        {
            const wxString text = Substitute(wxS("MSG/FILEREADERROR"), path);
            if (automatic)
            {
                AddJobReportEntry(ReportFileUnreadable, requestor, text, wxString());
                result = 4;
                return;
            }
            ControllerQuestion box;
            box.parent = parent;
            box.title = GetTextForKey(wxS("MSG/ERROR"));
            box.message = text;
            box.standardButtons = QuestionOk;
            AskControllerQuestion(box, QuestionOk);
            result |= 2;
            return;
        }
        if (pages > 0)
            return;

        wxArrayString folders;
        wxString jobFolder;
        if (controller)
        {
            controller->AddSearchFolders(folders, 1 | 2 | 64 | 128 | 256);
            if (!controller->jobpath.empty())
                jobFolder = wxFileName(controller->jobpath).GetPath();
        }
        bool same = false;
        wxString found;
        bool toDialog = false;
        if (table.FindMovedFile(i, folders, same, found, jobFolder) && !found.empty())
        {
            // A find that FindMovedFile reports as the same file is taken without a question, in
            // an interactive walk too. Another file with a matching name has to yield at least one
            // page first, and is then offered to the user.
            if (same)
            {
                Take(i, path, found, CountOneFile(requestor, found));
                return;
            }
            const int32_t foundPages = CountOneFile(requestor, found);
            if (foundPages <= 0)
            {
                if (automatic)
                    AddJobReportEntry(ReportMarkPdfNotFound, requestor, GetTextForKey(wxS("HOT/USERPDFNOTFOUND")),
                                      path);
                else
                    ShowError(Substitute(wxS("MSG/FILENOTOPEN"), found));
                result = 4;
                return;
            }
            // An automatic walk has nobody to ask. In an interactive one, an earlier "replace all"
            // answer holds for the rest of this walk only, since takeAll is a member of the
            // Relinker.
            if (automatic || takeAll)
            {
                Take(i, path, found, foundPages);
                return;
            }
            ControllerQuestion q;
            q.parent = parent;
            q.title = GetTextForKey(wxS("MSG/FILENOTFOUNDTITLE"));
            q.message = Substitute(wxS("MSG/ANOTHERFILEFOUND"), path, found);
            q.buttons.emplace_back(QuestionYes, GetTextForKey(wxS("MSG/ANOTHERREPLACE")));
            if (several)
                q.buttons.emplace_back(AnswerAll, GetTextForKey(wxS("MSG/ANOTHERREPLACEALL")));
            q.buttons.emplace_back(QuestionNo, GetTextForKey(wxS("MSG/ANOTHERFIND")));
            AddCancelAndIgnore(q);
            const int answer = AskControllerQuestion(q, QuestionYes);
            if (answer == QuestionYes || answer == AnswerAll)
            {
                takeAll = takeAll || answer == AnswerAll;
                Take(i, path, found, foundPages);
                return;
            }
            if (answer == QuestionCancel)
            {
                result = 4;
                return;
            }
            // Ignoring one file ends the walk, so the user is not asked again for the remaining
            // ones.
            if (answer == AnswerIgnore)
            {
                result = 2;
                return;
            }
            // "Find another" goes straight to the file dialog. Without this flag the user would
            // first get the "file not found" question below.
            toDialog = answer == QuestionNo;
        }
        if (!toDialog)
        {
            const wxString text = Substitute(wxS("MSG/FILEREADERROR"), path);
            if (automatic)
            {
                AddJobReportEntry(ReportFileUnreadable, requestor, text, wxString());
                result = 4;
                return;
            }
            ControllerQuestion q;
            q.parent = parent;
            q.title = GetTextForKey(wxS("MSG/FILENOTFOUNDTITLE"));
            q.message = Substitute(wxS("MSG/FILENAMENOTFOUND"), path);
            q.standardButtons = QuestionOk;
            AddCancelAndIgnore(q);
            const int answer = AskControllerQuestion(q, allowCancel ? QuestionCancel : QuestionOk);
            if (answer == QuestionCancel)
            {
                result = 4;
                return;
            }
            if (answer == AnswerIgnore)
            {
                SkipMissing();
                result = 2;
                return;
            }
        }
        ChooseFile(i, path);
    }

    void ChooseFile(int i, const wxString& path)
    {
        if (automatic)
        {
            result = 4;
            return;
        }
        const wxFileName missing(path);
        wxString chosen;
        if (!ChooseSourceFile(path, missing.GetPath(), missing.GetFullName(), GetPdfAndImageWildcards(), chosen) ||
            chosen.empty())
        {
            // Closing the file dialog counts as cancel where cancelling is allowed. Where it is
            // not, the job is told to skip missing mark files, so the caller gets 2 and not 4.
            if (allowCancel)
            {
                result = 4;
            }
            else
            {
                SkipMissing();
                result = 2;
            }
            return;
        }
        const int32_t pages = CountOneFile(requestor, chosen);
        if (pages <= 0)
        {
            ShowError(Substitute(wxS("MSG/FILENOTOPEN"), chosen));
            result = 4;
            return;
        }
        Take(i, path, chosen, pages);
    }

    // Brings the three places that know the file into line: the marks' own pages, the caller's
    // table and the counted copy. Bit 1 is added to the result, so the walk goes on to the next
    // entry.
    void Take(int i, const wxString& oldPath, const wxString& newPath, int32_t pages)
    {
        if (document && document->GetSkupMont())
            document->GetSkupMont()->ReplaceMarkFilePath(oldPath, newPath);
        table.ReplaceFile(newPath, pages, i);
        if (i < counted.GetCount())
            counted.ReplaceFile(newPath, pages, i);
        result |= 1;
    }

    void AddCancelAndIgnore(ControllerQuestion& q) const
    {
        if (allowCancel)
            q.standardButtons |= QuestionCancel;
        if (allowIgnore)
            q.buttons.emplace_back(AnswerIgnore, GetTextForKey(wxS("IGNORE")));
    }

    void ShowError(const wxString& text) const
    {
        ControllerQuestion box;
        box.parent = parent;
        box.title = GetTextForKey(wxS("MSG/ERROR"));
        box.message = text;
        box.standardButtons = QuestionOk;
        AskControllerQuestion(box, QuestionOk);
    }

    void SkipMissing()
    {
        if (document && document->GetSkupMont())
            document->GetSkupMont()->SetSkipMissingMarkFiles(true);
    }

    int requestor;
    bool automatic;
    bool allowCancel;
    bool allowIgnore;
    // This is the caller's own table, so replacements show there at once and remain even if a
    // later file ends the walk.
    PdfSoubory& table;
    DataProstredi* document;
    CProstredi* controller = nullptr;
    wxWindow* parent = nullptr;
    PdfSoubory counted;
    bool several = false;
    bool takeAll = false;
    int result = 0;
};

} // namespace

bool IsMarkFileCheckRunning()
{
    return markFileCheckRunning;
}

// Leaves each file in the table once and only while some imposition uses it. The index moves on
// only when an entry is kept, because a removal pulls the next entry into the same place. With A,
// B, a and only A in use, the second A goes first as a duplicate, then B goes at index 1, and A
// remains.
void CSkupMont::PruneMarkFiles(PdfSoubory& table) const
{
    for (int c = 0; c < table.GetCount();)
    {
        const wxString path = table.GetAt(c).path;
        // Running from the end keeps the indices still to be visited valid when an entry is
        // removed.
        for (int later = table.GetCount() - 1; later > c; --later)
        {
            if (table.GetAt(later).path.IsSameAs(path, false))
                table.RemoveFileAt(later);
        }
        bool used = false;
        for (std::size_t i = 0; i < impositions.size() && !used; ++i)
            used = UsesPath(impositions[i].GetKrizky(), path);
        if (used)
            ++c;
        else
            table.RemoveFileAt(c);
    }
    // Previews waiting for a file that left the table are not needed.
    StopPreviewJobs(false, true);
}

// Marks that are switched off are changed as well, so they point to the new file if they are
// switched on later.
void CSkupMont::ReplaceMarkFilePath(const wxString& oldPath, const wxString& newPath)
{
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        ForEachOwnPage(impositions[i].GetKrizky(),
                       [&](CPdfPage& page)
                       {
                           if (!page.GetFilePath().empty() && page.GetFilePath().IsSameAs(oldPath, false))
                               page.SetFilePath(newPath);
                       });
    }
}

// Builds a new table, owned by the caller, from what the marks refer to at present. Entries that
// the job's table already knows are overwritten with its stored details, so that AreFilesCurrent
// has earlier stamps to compare with.
std::unique_ptr<PdfSoubory> CSkupMont::CollectMarkFiles() const
{
    auto table = std::make_unique<PdfSoubory>();
    for (std::size_t i = 0; i < impositions.size(); ++i)
        impositions[i].GetKrizky().AddPdfPathsToTable(*table);
    for (int i = 0; i < table->GetCount(); ++i)
    {
        const wxString path = table->GetAt(i).path;
        if (markfiles.FindFile(path) >= 0)
            table->SetEntry(i, markfiles.GetFileInfo(path));
    }
    return table;
}

// Prunes the table, looks whether its files are still current, searches for missing ones and then
// refreshes the marks' pages. The results are those of RelinkMarkFiles. A result of 2 or 4 leaves
// the pages unrefreshed and sets skipmissingmarkfiles, which each new check clears first.
int CSkupMont::CheckMarkFiles(bool allowCancel, bool allowIgnore, bool force, const PdfSoubory* onlyThese)
{
    const bool interactive = owner && owner->HasControllerWindow();
    MarkFileCheckScope scope(interactive);
    skipmissingmarkfiles = false;
    PruneMarkFiles();
    // With a list given, its stamps decide and not those of the whole table, so a stale file
    // outside the list does not start a walk.
    if (!force && (onlyThese ? onlyThese->AreFilesCurrent() : markfiles.AreFilesCurrent()))
        return 0;
    const int32_t requestor = owner ? owner->GetRequestorId() : 0;
    const int result = RelinkMarkFiles(requestor, allowCancel, allowIgnore, onlyThese, markfiles, owner);
    // The pages are refreshed even when no file was replaced, because a file may have been
    // rewritten under its old path.
    if (result == 0 || result == 1)
    {
        for (std::size_t i = 0; i < impositions.size(); ++i)
        {
            Krizky& marks = impositions[i].GetKrizky();
            marks.RefreshPdfPages(requestor, markfiles, marks.units);
        }
        return result;
    }
    if (result == 2 || result == 4)
    {
        skipmissingmarkfiles = true;
        return result;
    }
    return 0;
}

int RelinkMarkFiles(int requestor, bool allowCancel, bool allowIgnore, const PdfSoubory* onlyThese,
                    PdfSoubory& table, DataProstredi* document)
{
    Relinker walk(requestor, allowCancel, allowIgnore, table, document);
    return walk.Run(onlyThese);
}

// Returns false when a file is missing, has a different page count or failed before and has not
// changed since. A new stamp alone only marks the entry as changed: a file that had 4 pages and
// still has 4 leaves the result true, while 6 pages make it false.
bool CSkupMont::FindChangedMarkFiles(wxArrayString& vanished)
{
    bool result = true;
    for (int i = 0; i < markfiles.GetCount(); ++i)
    {
        SourceFileInfo entry = markfiles.GetAt(i);
        if (entry.path.empty())
            continue;
        uint64_t size = 0;
        int64_t time = 0;
        int32_t type = 0;
        const bool exists = GetFileStamp(entry.path, size, time, type);
        if (exists && time == entry.modificationTime && size == entry.fileSize)
        {
            entry.changed = false;
        }
        else if (IsTmpFile(entry.path))
        {
            // Temporary files with a different stamp are passed over, with their entry untouched
            // and no effect on the result.
            continue;
        }
        else if (entry.failedTime != 0 && exists && time == entry.failedTime)
        {
            // The time still equals that of the failed attempt, so the pages are not counted
            // again, but the file still makes the result false.
            entry.changed = false;
            result = false;
        }
        else
        {
            entry.changed = true;
            const int32_t pages = CountPagesWithPoDoFo(entry.path);
            if (pages == -1)
            {
                vanished.Add(entry.path);
                result = false;
            }
            else if (pages != entry.pageCount)
            {
                result = false;
            }
        }
        // The entry is a copy, so the new flag has to be written back. Only the flag differs: the
        // stored stamps stay old and the next call compares with them again.
        markfiles.SetEntry(i, entry);
    }
    return result;
}

// The stamp comparison comes first because it spares the page counting when nothing has changed.
// The list of vanished files is dropped here.
bool CSkupMont::AreMarkFilesCurrent(int /*requestor*/, bool /*flag*/)
{
    if (markfiles.AreFilesCurrent())
        return true;
    wxArrayString vanished;
    return FindChangedMarkFiles(vanished);
}

// Reads page details only for marks that are drawn: markson gates the whole imposition, and strip,
// custom page and custom marks each have their own switch. Pages without a path are skipped.
void CSkupMont::LoadMarkPdfPages()
{
    const int32_t requestor = owner ? owner->GetRequestorId() : 0;
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        Krizky& marks = impositions[i].GetKrizky();
        if (!marks.markson)
            continue;
        const auto read = [&](CPdfPage& page)
        {
            if (!page.GetFilePath().empty())
                QueueReadPdfPageInfo(requestor, page.GetFilePath(), page, markfiles, marks.units);
        };
        if (marks.stripon && marks.stripkind == StripFromPdf)
            read(marks.strippage);
        if (marks.custpdfon)
            read(marks.custompage);
        if (marks.custmarkson)
        {
            CustomMarks& list = marks.GetCustomMarks();
            for (int m = 0; m < list.GetCount(); ++m)
            {
                CustomMark& mark = *list.GetMark(m);
                if (mark.HasPdfPath())
                    read(mark.GetPdfPage());
            }
        }
    }
}

bool CSkupMont::LoadPdfPage(CPdfPage* page, const wxString& path)
{
    if (!page || path.empty())
        return false;
    const int32_t requestor = owner ? owner->GetRequestorId() : 0;
    QueueReadPdfPageInfo(requestor, path, *page, markfiles, GetCurrentMontaz()->GetKrizky().units);
    // The page is judged right after the request, so this relies on QueueReadPdfPageInfo having
    // filled it before returning.
    return !page->GetFilePath().empty() && page->available;
}

bool CSkupMont::LoadStripPdf(const wxString& path)
{
    const bool loaded = LoadPdfPage(&GetCurrentMontaz()->GetKrizky().strippage, path);
    // The colours are collected even after a failed load, since the strip page may have changed
    // all the same.
    CollectMarkColours();
    return loaded;
}

bool CSkupMont::LoadMarksPdf(const wxString& path)
{
    const bool loaded = LoadPdfPage(&GetCurrentMontaz()->GetKrizky().custompage, path);
    CollectMarkColours();
    return loaded;
}
