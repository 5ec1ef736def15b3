// The PDF pages of the marks: which pages each walk visits, the engine
// commands it sends, and relinking files that moved.

#include "Krizky.h"

#include "CPdfPage.h"
#include "CommandSink.h"
#include "MarkPdfSources.h"
#include "PdfSoubory.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <podofo/podofo.h>

#include <map>
#include <string>
#include <vector>

#include <wx/filename.h>

namespace
{

// A fake engine: records the pages it is asked about and answers checks
// from a table of paths (no entry: the page is there).
class FakeEngine : public CommandSink
{
public:
    void QueueCommand(int32_t, int32_t code, std::unique_ptr<CommandData> record, bool wait,
                      bool, const wxString&) override
    {
        calls.push_back({code, record->path, wait});
        if (code == CmdVerifyPdfPage && record->result)
        {
            const auto it = missing.find(record->path);
            *record->result = it == missing.end() ? 1 : 0;
        }
    }

    struct Call
    {
        int32_t code;
        wxString path;
        bool wait;
    };
    std::vector<Call> calls;
    std::map<wxString, bool> missing;

    std::vector<wxString> PathsOf(int32_t code) const
    {
        std::vector<wxString> out;
        for (const Call& c : calls)
            if (c.code == code)
                out.push_back(c.path);
        return out;
    }
};

// The answers the windows would give, and what they were asked.
struct Dialogs
{
    static MissingFileAnswer answer;
    static wxString chosen;
    static int dialogCode;
    static std::vector<wxString> asked;
    static std::vector<wxString> shownFor;

    static MissingFileAnswer Ask(const MissingFileQuestion& question)
    {
        asked.push_back(question.message);
        EXPECT_EQ(3, question.messageId);
        EXPECT_FALSE(question.offerDontShowAgain);
        return answer;
    }
    static int Choose(const MissingFileDialog& dialog, wxString& path)
    {
        shownFor.push_back(dialog.message);
        EXPECT_EQ(wxFileName(dialog.message).GetPath(), dialog.defaultFolder);
        path = chosen;
        return dialogCode;
    }
};
MissingFileAnswer Dialogs::answer = MissingFileAnswer::Cancel;
wxString Dialogs::chosen;
int Dialogs::dialogCode = 5100;
std::vector<wxString> Dialogs::asked;
std::vector<wxString> Dialogs::shownFor;

class MarkPdfSourcesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Dialogs::asked.clear();
        Dialogs::shownFor.clear();
        Dialogs::answer = MissingFileAnswer::Cancel;
        Dialogs::dialogCode = 5100;
        MarkFileDialogServices services;
        services.askFileNotFound = &Dialogs::Ask;
        services.chooseFile = &Dialogs::Choose;
        SetMarkFileDialogServices(services);
    }
    void TearDown() override { SetMarkFileDialogServices(MarkFileDialogServices()); }

    wxString MakePdf(const wxString& path, int pages = 1)
    {
        PoDoFo::PdfMemDocument document;
        for (int i = 0; i < pages; ++i)
            document.CreatePage(PoDoFo::PdfRect(0, 0, 200, 300));
        document.Write(path.fn_str().data());
        return path;
    }

    CustomMark& AddPdfMark(const wxString& path)
    {
        CustomMark mark(CustomMark::KindPdf);
        mark.pdfPage.SetFilePath(path);
        return marks.GetCustomMarks().AddMark(mark);
    }

    // Every source on: the strip page, the custom page and one PDF mark.
    void AllSourcesOn(int kind)
    {
        marks.markson = marks.stripon = marks.custpdfon = marks.custmarkson = true;
        marks.stripkind = kind;
        marks.strippage.SetFilePath(wxS("/nowhere/strip.pdf"));
        marks.custompage.SetFilePath(wxS("/nowhere/custom.pdf"));
        AddPdfMark(wxS("/nowhere/mark.pdf"));
    }

    TempFolder folder;
    Krizky marks;
    PdfSoubory table;
    FakeEngine engine;
};

TEST_F(MarkPdfSourcesTest, WalksVisitThePagesTheirSwitchesAllow)
{
    ScopedCommandQueue queue(&engine);
    AllSourcesOn(1);
    marks.markson = false;

    // The master switch off: only the check before export still looks, at
    // every page that may be drawn.
    marks.AddPdfFilesToTable(table, 0, 1);
    marks.AddPdfPathsToTable(table);
    marks.RefreshPdfPages(0, table, 1);
    EXPECT_EQ(0, table.GetCount());
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_TRUE(marks.CheckPdfPages(0, table, 1, wxArrayString()));
    const std::vector<wxString> checked = {wxS("/nowhere/strip.pdf"), wxS("/nowhere/custom.pdf"),
                                           wxS("/nowhere/mark.pdf")};
    EXPECT_EQ(checked, engine.PathsOf(CmdVerifyPdfPage));

    // Master on, strip of kind 1: the refresh still re-reads the strip page,
    // the listing skips it.
    engine.calls.clear();
    marks.markson = true;
    marks.RefreshPdfPages(0, table, 1);
    EXPECT_EQ(checked, engine.PathsOf(CmdRefreshPdfPage));
    for (const FakeEngine::Call& call : engine.calls)
        EXPECT_TRUE(call.wait) << "the command borrows the page";
    marks.AddPdfPathsToTable(table);
    EXPECT_EQ(2, table.GetCount());
    EXPECT_LT(table.FindFile(wxS("/nowhere/strip.pdf")), 0);
    EXPECT_GE(table.FindFile(wxS("/nowhere/custom.pdf")), 0);
    EXPECT_GE(table.FindFile(wxS("/nowhere/mark.pdf")), 0);

    // A strip of the page kind is listed as well, once.
    marks.stripkind = 3;
    marks.AddPdfPathsToTable(table);
    marks.AddPdfPathsToTable(table);
    EXPECT_EQ(3, table.GetCount());
}

TEST_F(MarkPdfSourcesTest, CheckSkipsKnownPathsAndStopsAtTheFirstFailure)
{
    ScopedCommandQueue queue(&engine);
    AllSourcesOn(3);
    AddPdfMark(wxS("/nowhere/second.pdf"));
    wxArrayString known;
    known.Add(wxS("/nowhere/strip.pdf"));
    engine.missing[wxS("/nowhere/mark.pdf")] = true;

    EXPECT_FALSE(marks.CheckPdfPages(0, table, 1, known));
    const std::vector<wxString> checked = {wxS("/nowhere/custom.pdf"), wxS("/nowhere/mark.pdf")};
    EXPECT_EQ(checked, engine.PathsOf(CmdVerifyPdfPage));
}

TEST_F(MarkPdfSourcesTest, AddingFilesReadsEachNewFileOnce)
{
    // Without an engine the file is counted here.
    const wxString path = MakePdf(folder.File(wxS("logo.pdf")), 3);
    marks.markson = marks.custmarkson = true;
    AddPdfMark(path);
    AddPdfMark(path);
    AddPdfMark(folder.File(wxS("gone.pdf")));

    marks.AddPdfFilesToTable(table, 0, 1);
    ASSERT_EQ(2, table.GetCount());
    EXPECT_EQ(3, table.GetPageCount(path));
    EXPECT_TRUE(marks.GetCustomMarks().GetMark(0)->pdfPage.available);
    // A missing file is listed with one page and no stamps.
    EXPECT_EQ(1, table.GetPageCount(folder.File(wxS("gone.pdf"))));
    EXPECT_FALSE(table.IsFileCurrent(folder.File(wxS("gone.pdf"))));
}

TEST_F(MarkPdfSourcesTest, RelinkingOneMarkMovesEveryPageOfTheSameFile)
{
    const wxString oldPath = folder.File(wxS("old/logo.pdf"));
    wxFileName::Mkdir(folder.File(wxS("new")));
    const wxString newPath = MakePdf(folder.File(wxS("new/logo.pdf")));
    marks.markson = marks.custmarkson = marks.custpdfon = true;
    AddPdfMark(oldPath);
    AddPdfMark(oldPath);
    marks.custompage.SetFilePath(oldPath);
    Dialogs::answer = MissingFileAnswer::Ok;
    Dialogs::chosen = newPath;

    EXPECT_TRUE(marks.RelinkPdfFiles(0, nullptr, table));
    ASSERT_EQ(1u, Dialogs::asked.size());
    ASSERT_EQ(1u, Dialogs::shownFor.size());
    EXPECT_EQ(oldPath, Dialogs::shownFor[0]);
    EXPECT_EQ(newPath, marks.GetCustomMarks().GetMark(0)->pdfPage.GetFilePath());
    EXPECT_EQ(newPath, marks.GetCustomMarks().GetMark(1)->pdfPage.GetFilePath());
    EXPECT_EQ(newPath, marks.custompage.GetFilePath());
    EXPECT_TRUE(marks.GetCustomMarks().GetMark(1)->pdfPage.available);
    EXPECT_GE(table.FindFile(newPath), 0);
}

TEST_F(MarkPdfSourcesTest, RelinkingEndsOnCancelAndNeverTakesAMissingFileAsFound)
{
    const wxString missing = folder.File(wxS("missing.pdf"));
    const wxString present = MakePdf(folder.File(wxS("present.pdf")), 2);
    marks.markson = marks.custmarkson = true;
    AddPdfMark(missing);
    AddPdfMark(present);

    struct Case
    {
        MissingFileAnswer answer;
        int dialogCode;
        // The present file was read: the walk went on past the missing one.
        bool wentOn;
    };
    const Case cases[] = {
        {MissingFileAnswer::Cancel, 5100, false},
        // Closed with a remembered answer: the old path stays, the file
        // stays missing, the others are still looked at.
        {MissingFileAnswer::Other, 5100, true},
        // OK, then the file dialog closed without a file.
        {MissingFileAnswer::Ok, 5101, false},
    };
    for (const Case& c : cases)
    {
        PdfSoubory fresh;
        Dialogs::answer = c.answer;
        Dialogs::dialogCode = c.dialogCode;
        Dialogs::chosen = present;
        CustomMark& first = *marks.GetCustomMarks().GetMark(0);
        first.pdfPage.available = true;

        EXPECT_FALSE(marks.RelinkPdfFiles(0, nullptr, fresh));
        EXPECT_EQ(missing, first.pdfPage.GetFilePath());
        EXPECT_EQ(c.wentOn, fresh.FindFile(present) >= 0);
        if (c.answer == MissingFileAnswer::Other)
        {
            EXPECT_FALSE(first.pdfPage.available);
        }
    }
}

TEST_F(MarkPdfSourcesTest, NobodyToAskLeavesTheFileMissing)
{
    SetMarkFileDialogServices(MarkFileDialogServices());
    wxString path = folder.File(wxS("missing.pdf"));
    const wxString before = path;
    EXPECT_EQ(LocateResult::Missing, FindMissingFile(nullptr, path));
    EXPECT_FALSE(LocateMissingFile(nullptr, path));
    EXPECT_EQ(before, path);

    const wxString present = MakePdf(folder.File(wxS("here.pdf")));
    path = present;
    EXPECT_TRUE(LocateMissingFile(nullptr, path));
    EXPECT_EQ(present, path);
}

} // namespace
