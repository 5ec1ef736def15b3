/*
 * Drives Montaz::LoadMarkPdf, ChoosePdfForPage and the load commands with the dialog, page loader,
 * colour collection, file list and busy state replaced by functions that note their calls in one
 * global record. The same record also tells those functions what to answer, so a test sets it,
 * runs a load and then reads the counts and the marks. The files lie in a temporary folder,
 * because whether a file exists on disk decides if the dialog is asked. The fixture installs the
 * replacements before each test and takes them out afterwards.
 */
#include "CPdfPage.h"
#include "CommandServices.h"
#include "CustomMark.h"
#include "CustomMarkServices.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "MarkPdfSources.h"
#include "Montaz.h"
#include "SourceCheckEngine.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "WildcardCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <wx/filedlg.h>

// Choosing the file that the selected PDF marks show: when the dialog is
// asked, what the marks get, and that a refused choice changes nothing.
namespace
{

// Holds both directions: dialogCode, chosen, loadSucceeds and busyGranted are the answers the
// replacements give, the other fields are what they were asked. The defaults describe a choice
// that succeeds, apart from the chosen path, which the fixture fills in.
struct Recorded
{
    std::vector<MissingFileDialog> dialogs;
    int dialogCode = MarkFileDialogOk;
    wxString chosen;
    std::vector<wxString> loads;
    bool loadSucceeds = true;
    int colourCollections = 0;
    int fileListUpdates = 0;
    bool busyGranted = true;
    int busyBegun = 0;
    int busyEnded = 0;
};
// Global because the replacement functions are free functions that get no pointer to the fixture.
Recorded rec;

int ChooseFile(const MissingFileDialog& dialog, wxString& path)
{
    rec.dialogs.push_back(dialog);
    // The path is handed over even when the code is not MarkFileDialogOk, so a cancelled dialog
    // tests that the code decides and not an empty path.
    path = rec.chosen;
    return rec.dialogCode;
}

// The job's loader: a page 100 x 50 of the file.
bool LoadPage(DataProstredi*, CPdfPage& page, const wxString& path)
{
    rec.loads.push_back(path);
    if (!rec.loadSucceeds)
    {
        // A failed load spoils the page it was given. The refused-choice test expects the marks'
        // own pages to be still available afterwards, so this must not reach them.
        page.available = false;
        return false;
    }
    page.SetFilePath(path);
    page.available = true;
    // Together with the path and the flag this gives the marks a page that the tests can expect to
    // be usable.
    page.contentBox = FRect(0, 0, 100, 50);
    return true;
}

void CollectColours(DataProstredi*)
{
    ++rec.colourCollections;
}
void UpdateFileList(Montaz*)
{
    ++rec.fileListUpdates;
}

class MarkPdf : public ::testing::Test
{
protected:
    MarkPdf() : document(UnitMillimetre, UnitPoint, nullptr), m(&document, 1, 0, nullptr)
    {
        // The record outlives each test, so the counts and answers of the previous one are dropped
        // first.
        rec = Recorded();
        // The dialog's filters are named by the language file's texts.
        EXPECT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        // A header line is enough content, since LoadPage never opens the file; it only has to
        // exist.
        old = folder.Write("old.pdf", "%PDF-1.4\n");
        other = folder.Write("other.pdf", "%PDF-1.4\n");
        rec.chosen = folder.Write("new.pdf", "%PDF-1.4\n");

        MarkFileDialogServices dialogs;
        dialogs.chooseFile = &ChooseFile;
        SetMarkFileDialogServices(dialogs);
        CommandServices commands;
        commands.loadPdfPage = &LoadPage;
        commands.collectMarkColours = &CollectColours;
        SetCommandServices(commands);
        CustomMarkServices markServices;
        markServices.updateMarkFileList = &UpdateFileList;
        SetCustomMarkServices(markServices);
        SourceCheckEngineHooks hooks;
        hooks.beginBusy = [](bool)
        {
            // Counted before the answer, so a refused request is seen as well.
            ++rec.busyBegun;
            return rec.busyGranted;
        };
        hooks.endBusy = [] { ++rec.busyEnded; };
        SetSourceCheckEngineHooks(hooks);

        m.marks.markson = true;
        m.marks.custmarkson = true;
        // Starts valid so that a test can tell whether a load cleared it.
        m.layoutvalid = true;
    }
    ~MarkPdf() override
    {
        // The services are set through free functions and are not tied to the fixture, so default
        // ones replace them; otherwise later tests would call the functions above.
        SetMarkFileDialogServices(MarkFileDialogServices());
        SetCommandServices(CommandServices());
        SetCustomMarkServices(CustomMarkServices());
        SetSourceCheckEngineHooks(SourceCheckEngineHooks());
    }

    CustomMark& Mark(int index) { return *m.marks.GetCustomMarks().GetMark(index); }

    // A selected PDF mark showing the file at path (none when empty). The
    // list may move its marks when it grows: ask Mark() afterwards.
    CustomMark& AddPdfMark(const wxString& path)
    {
        CustomMarks& list = m.marks.GetCustomMarks();
        CustomMark& mark = list.AddNewMark(CustomMark::KindPdf);
        // Path and flag are set by hand instead of loading, so rec.loads holds nothing but the
        // loads made by the code under test.
        mark.GetPdfPage().SetFilePath(path);
        mark.GetPdfPage().available = true;
        // A new mark is selected alone; the earlier ones join it.
        for (int i = 0; i + 1 < list.GetCount(); ++i)
            list.SelectMark(i, true, false);
        return mark;
    }

    // Returns 1 when a file was loaded and 0 when nothing changed. The undo text is dropped here.
    int Load(int id, bool alwaysAsk)
    {
        wxString undo;
        return m.LoadMarkPdf(id, wxS("Choose a file"), alwaysAsk, undo);
    }

    TempFolder folder;
    wxString old;
    wxString other;
    DataProstredi document;
    Montaz m;
};

TEST_F(MarkPdf, DeletedFileIsAskedForEvenWithoutAlwaysAsk)
{
    CustomMark& mark = AddPdfMark(old);
    // Deleted after the mark got its path, so the mark still counts as available and the check of
    // the disk is what opens the dialog.
    std::filesystem::remove(folder.FsFile("old.pdf"));

    EXPECT_EQ(Load(6880, false), 1);

    ASSERT_EQ(rec.dialogs.size(), 1u);
    const MissingFileDialog& d = rec.dialogs.front();
    EXPECT_EQ(d.message, wxS("Choose a file"));
    // The dialog starts from the old path, split into folder and name, although that file is gone.
    EXPECT_EQ(d.defaultFolder, folder.Path());
    EXPECT_EQ(d.defaultFile, wxS("old.pdf"));
    // Two filters, PDFs and images, each taking its files in both
    // spellings.
    ExpectFilters(d.wildcard, {PdfNames, ImageNames});
    EXPECT_EQ(d.style, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(rec.busyBegun, 1);
    EXPECT_EQ(rec.busyEnded, 1);

    EXPECT_EQ(mark.GetPdfPage().GetFilePath(), rec.chosen);
    // Comparing the whole list also proves that the chosen file was loaded once and the deleted
    // one was not tried.
    EXPECT_EQ(rec.loads, std::vector<wxString>{rec.chosen});
    // The marks settings carried out the button: 6880 is subkind 2.
    EXPECT_EQ(mark.GetSubkind(), 2);
    EXPECT_EQ(rec.colourCollections, 1);
    EXPECT_EQ(rec.fileListUpdates, 1);
    EXPECT_FALSE(m.layoutvalid);
}

TEST_F(MarkPdf, ChosenFileGoesToEverySelectedMark)
{
    // The first mark's file exists, so the second one asks.
    AddPdfMark(old);
    AddPdfMark(wxString());
    // Taken after both adds, since the second add may move the first mark.
    const CustomMark& first = Mark(0);
    const CustomMark& second = Mark(1);

    EXPECT_EQ(Load(6883, false), 1);

    // One question serves both marks. The mark that asked has no path, so the dialog offers no
    // name.
    ASSERT_EQ(rec.dialogs.size(), 1u);
    EXPECT_TRUE(rec.dialogs.front().defaultFile.empty());
    EXPECT_EQ(first.GetPdfPage().GetFilePath(), rec.chosen);
    EXPECT_EQ(second.GetPdfPage().GetFilePath(), rec.chosen);
    EXPECT_TRUE(first.GetPdfPage().IsUsable());
    EXPECT_TRUE(second.GetPdfPage().IsUsable());
}

TEST_F(MarkPdf, AlwaysAskOpensTheDialogForAnExistingFile)
{
    CustomMark& mark = AddPdfMark(old);
    // The file exists and the mark is available, so the alwaysAsk argument is the reason for the
    // dialog; without it a single mark is reloaded silently.
    EXPECT_EQ(Load(6716, true), 1);
    EXPECT_EQ(rec.dialogs.size(), 1u);
    EXPECT_EQ(mark.GetPdfPage().GetFilePath(), rec.chosen);
}

// Every way the choice can fail leaves the marks and the layout alone.
TEST_F(MarkPdf, RefusedChoiceChangesNothing)
{
    struct Case
    {
        const char* name;
        int dialogCode;
        bool chosenExists;
        bool loadSucceeds;
        bool busyGranted;
        bool dialogInstalled;
        size_t dialogs;
    };
    // The last number is how often the dialog is expected. It is 0 when the interface is busy, so
    // the busy state must be requested before the dialog opens.
    const Case cases[] = {
        {"cancelled", 5101, true, true, true, true, 1},
        {"chosen file gone", MarkFileDialogOk, false, true, true, true, 1},
        {"page cannot be loaded", MarkFileDialogOk, true, false, true, true, 1},
        {"interface busy", MarkFileDialogOk, true, true, false, true, 0},
        {"no dialog (batch)", MarkFileDialogOk, true, true, true, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m.marks.GetCustomMarks().Clear(nullptr);
        // One fixture serves all cases, so the record is reset by hand. The colour and file list
        // counts are left to run on, as they have to be 0 after every case.
        rec.dialogs.clear();
        rec.loads.clear();
        rec.busyBegun = 0;
        rec.busyEnded = 0;
        rec.dialogCode = c.dialogCode;
        rec.loadSucceeds = c.loadSucceeds;
        rec.busyGranted = c.busyGranted;
        // The file missing.pdf is never written, so that case returns a path with nothing behind
        // it.
        rec.chosen = c.chosenExists ? other : folder.File(wxS("missing.pdf"));
        if (!c.dialogInstalled)
            SetMarkFileDialogServices(MarkFileDialogServices());
        m.layoutvalid = true;
        AddPdfMark(old);
        AddPdfMark(folder.File(wxS("gone.pdf")));
        const CustomMark& a = Mark(0);
        const CustomMark& b = Mark(1);

        EXPECT_EQ(Load(6717, true), 0);

        EXPECT_EQ(rec.dialogs.size(), c.dialogs);
        EXPECT_EQ(a.GetPdfPage().GetFilePath(), old);
        EXPECT_EQ(b.GetPdfPage().GetFilePath(), folder.File(wxS("gone.pdf")));
        EXPECT_TRUE(a.GetPdfPage().available);
        // The subkind belonging to the button is applied after a successful load, so a refusal
        // leaves it at 0.
        EXPECT_EQ(a.GetSubkind(), 0);
        EXPECT_TRUE(m.layoutvalid);
        EXPECT_EQ(rec.busyBegun, 1);
        // A refused busy state is not left again.
        EXPECT_EQ(rec.busyEnded, c.busyGranted ? 1 : 0);
        EXPECT_EQ(rec.colourCollections, 0);
        EXPECT_EQ(rec.fileListUpdates, 0);
        if (!c.dialogInstalled)
        {
            // Puts the dialog back for whichever case comes next, so the order of the cases does
            // not matter.
            MarkFileDialogServices dialogs;
            dialogs.chooseFile = &ChooseFile;
            SetMarkFileDialogServices(dialogs);
        }
    }
}

TEST_F(MarkPdf, OneMarkWithItsFileIsReloadedWithoutAsking)
{
    CustomMark& mark = AddPdfMark(old);
    EXPECT_EQ(Load(6880, false), 1);
    EXPECT_TRUE(rec.dialogs.empty());
    // The mark's own file is loaded again, and the subkind and the layout change just as after a
    // choice.
    EXPECT_EQ(rec.loads, std::vector<wxString>{old});
    EXPECT_EQ(mark.GetPdfPage().GetFilePath(), old);
    EXPECT_EQ(mark.GetSubkind(), 2);
    EXPECT_FALSE(m.layoutvalid);
}

TEST_F(MarkPdf, SeveralMarksWithTheirFilesOrMarksOffDoNothing)
{
    AddPdfMark(old);
    AddPdfMark(other);
    // Both files exist, so nothing needs asking, and unlike a single mark several are not
    // reloaded.
    EXPECT_EQ(Load(6880, false), 0);

    // One mark, but the custom marks are off.
    Mark(1).selected = false;
    // Writing the selected flag directly does not refresh the list's summary, so it is rebuilt
    // here. The remaining mark would be reloaded, as in the test above, if custom marks were on.
    m.marks.GetCustomMarks().UpdateSelectionSummary();
    m.marks.custmarkson = false;
    EXPECT_EQ(Load(6880, false), 0);

    EXPECT_TRUE(rec.dialogs.empty());
    EXPECT_TRUE(rec.loads.empty());
    EXPECT_TRUE(m.layoutvalid);
}

TEST_F(MarkPdf, ChoosingWithoutAPageOrWithAUsableOneAsksNothing)
{
    // Without a page the answer is false even though asking was demanded, and no dialog appears.
    EXPECT_FALSE(m.ChoosePdfForPage(nullptr, wxS("t"), true));

    CPdfPage page;
    page.SetFilePath(old);
    page.available = true;
    EXPECT_TRUE(m.ChoosePdfForPage(&page, wxS("t"), false));
    EXPECT_TRUE(rec.dialogs.empty());
    // No question, but the page is still loaded once from its own path.
    EXPECT_EQ(rec.loads, std::vector<wxString>{old});

    // Marked invalid: the dialog decides, even for an existing file.
    page.available = false;
    EXPECT_TRUE(m.ChoosePdfForPage(&page, wxS("t"), false));
    EXPECT_EQ(rec.dialogs.size(), 1u);
    EXPECT_EQ(page.GetFilePath(), rec.chosen);
}

// The load buttons reach the choice through the imposition's commands and
// report a change only when a file was loaded.
TEST_F(MarkPdf, LoadButtonsReportOnlyRealChanges)
{
    struct Case
    {
        int id;
        bool fileExists;
        int dialogCode;
        bool changed;
        size_t dialogs;
    };
    // Covers both outcomes for existing and for missing files; the cases that return 5101 instead
    // of MarkFileDialogOk must report no change.
    const Case cases[] = {
        {6716, true, MarkFileDialogOk, true, 1},  {6717, true, 5101, false, 1},
        {6718, false, MarkFileDialogOk, true, 1}, {6880, false, 5101, false, 1},
        {6883, false, MarkFileDialogOk, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        m.marks.GetCustomMarks().Clear(nullptr);
        rec.dialogs.clear();
        rec.dialogCode = c.dialogCode;
        const wxString start = c.fileExists ? old : folder.File(wxS("gone.pdf"));
        AddPdfMark(start);
        wxString undo;
        // Starts true, so the refused cases pass only if the command itself sets it to false and
        // no empty undo step is left.
        bool pushUndo = true;

        EXPECT_EQ(m.ExecuteCommand(c.id, true, undo, pushUndo), c.changed);

        EXPECT_EQ(pushUndo, c.changed);
        EXPECT_EQ(rec.dialogs.size(), c.dialogs);
        // After a refusal the mark keeps its starting path, even one whose file does not exist.
        EXPECT_EQ(Mark(0).GetPdfPage().GetFilePath(), c.changed ? rec.chosen : start);
    }
}

} // namespace
