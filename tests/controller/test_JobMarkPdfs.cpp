// The table of the PDF files that marks show: pruning, replacing a path,
// collecting, and finding moved files with the user, or by itself for an
// automatic job.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControllerQuestions.h"
#include "CustomMark.h"
#include "CustomMarkServices.h"
#include "DataProstredi.h"
#include "FileStamp.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "SourceCheckDialogs.h"
#include "RecordingMainWindow.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "VDataFile.h"

#include <podofo/podofo.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The button that applies a choice to the remaining files too.
constexpr int AnswerAll = 32;

// Writes a real PDF with this many empty pages, making its folders on the way. An existing file is
// replaced, which a test below uses to let a file grow. The path is returned so that the call can
// stand in place of it.
wxString MakePdf(const wxString& path, int pages)
{
    fs::create_directories(fs::path(path.fn_str().data()).parent_path());
    PoDoFo::PdfMemDocument document;
    for (int i = 0; i < pages; ++i)
        document.CreatePage(PoDoFo::PdfRect(0, 0, 200, 300));
    document.Write(path.fn_str().data());
    return path;
}

// Sets access and modification time to a whole second, so that the stamp is chosen by the test and
// not by the moment of writing.
void SetTime(const wxString& path, int64_t seconds)
{
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    // A fatal assertion leaves this helper alone; the calling test goes on.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.fn_str().data(), times, 0), 0);
}

// Records the file as read now: its stamps and page count.
void Record(PdfSoubory& table, const wxString& path, int pages)
{
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    // Returns before SetFile if the file cannot be read, so that zero stamps are not recorded for
    // it.
    ASSERT_TRUE(GetFileStamp(path, size, time, type)) << path;
    table.SetFile(path, pages, size, time, type);
}

// Adds the mark without touching the job's file table. A test that needs the file in the table has
// to record it there itself.
CustomMark& AddPdfMark(Krizky& marks, const wxString& path)
{
    CustomMark& mark = marks.custommarks.AddNewMark(CustomMark::KindPdf);
    mark.GetPdfPage().filePath = path;
    mark.GetPdfPage().pageNumber = 1;
    return mark;
}

// Takes the expected message from the text table, so a test does not depend on the wording. The
// first path goes in before %2 is looked for, so it must not contain "%2" itself.
wxString TextWith(const char* key, const wxString& first, const wxString& second = wxString())
{
    wxString text = GetTextForKey(wxString::FromUTF8(key));
    text.Replace(wxS("%1"), first);
    text.Replace(wxS("%2"), second);
    return text;
}

TEST(JobMarkPdfs, PruneKeepsOneEntryPerFileThatAMarkUses)
{
    DataProstredi document(UnitMillimetre, UnitPoint, nullptr);
    CSkupMont job(&document);
    Krizky& marks = job.GetMontaz(0)->GetKrizky();
    marks.markson = true;
    marks.custmarkson = true;
    marks.custpdfon = true;
    // Spelled unlike both table entries below, to show that letter case does not matter.
    marks.custompage.filePath = wxS("/x/Badge.pdf");
    AddPdfMark(marks, wxS("/x/logo.pdf"));
    // The strip page is kept aside while the strip is off.
    marks.strippage.filePath = wxS("/x/strip.pdf");

    for (const char* path : {"/x/badge.pdf", "/x/BADGE.PDF", "/x/logo.pdf", "/x/strip.pdf", "/x/old.pdf"})
        job.markfiles.AddMarkFile(wxString::FromUTF8(path));
    job.PruneMarkFiles();
    // Five entries shrink to two. The two spellings of badge.pdf are one file and the first one
    // stays; strip.pdf goes because the strip is off, and old.pdf because no mark shows it.
    ASSERT_EQ(job.markfiles.GetCount(), 2);
    EXPECT_EQ(job.markfiles.GetAt(0).path, wxS("/x/badge.pdf"));
    EXPECT_EQ(job.markfiles.GetAt(1).path, wxS("/x/logo.pdf"));

    // Switched off, the custom PDF mark's file goes; the strip's comes in.
    marks.custpdfon = false;
    marks.stripon = true;
    marks.stripkind = 3;
    // Has to be added again, since the first pruning dropped it.
    job.markfiles.AddMarkFile(wxS("/x/strip.pdf"));
    job.PruneMarkFiles();
    ASSERT_EQ(job.markfiles.GetCount(), 2);
    EXPECT_EQ(job.markfiles.GetAt(0).path, wxS("/x/logo.pdf"));
    EXPECT_EQ(job.markfiles.GetAt(1).path, wxS("/x/strip.pdf"));
}

TEST(JobMarkPdfs, ReplaceAndCollectFollowTheMarks)
{
    DataProstredi document(UnitMillimetre, UnitPoint, nullptr);
    CSkupMont job(&document);
    job.AddMontaz(-1);
    Krizky& first = job.GetMontaz(0)->GetKrizky();
    Krizky& second = job.GetMontaz(1)->GetKrizky();
    for (Krizky* marks : {&first, &second})
    {
        marks->markson = true;
        marks->custmarkson = true;
    }
    first.custpdfon = true;
    first.custompage.filePath = wxS("/old/A.pdf");
    // The same file as the first imposition's A.pdf, so the replacement has to reach both a custom
    // page and a mark in the list.
    AddPdfMark(second, wxS("/old/a.pdf"));
    AddPdfMark(second, wxS("/old/other.pdf"));

    // The old path is matched whatever its letter case. The file other.pdf lies in the same folder
    // and keeps its path.
    job.ReplaceMarkFilePath(wxS("/OLD/a.PDF"), wxS("/new/a.pdf"));
    EXPECT_EQ(first.custompage.GetFilePath(), wxS("/new/a.pdf"));
    EXPECT_EQ(second.custommarks.GetMark(0)->GetPdfPage().GetFilePath(), wxS("/new/a.pdf"));
    EXPECT_EQ(second.custommarks.GetMark(1)->GetPdfPage().GetFilePath(), wxS("/old/other.pdf"));

    // The collected table brings the job table's record of a file along.
    job.markfiles.SetFile(wxS("/new/a.pdf"), 7, 1234, 5678, 0);
    // A new table that the caller owns; the job's own table is a separate object.
    const std::unique_ptr<PdfSoubory> used = job.CollectMarkFiles();
    // Three pages give two entries, as both impositions use a.pdf. The file other.pdf gets an
    // entry although it was not put into the job's table here.
    ASSERT_EQ(used->GetCount(), 2);
    EXPECT_EQ(used->GetAt(0).path, wxS("/new/a.pdf"));
    EXPECT_EQ(used->GetAt(0).pageCount, 7);
    EXPECT_EQ(used->GetAt(0).fileSize, 1234u);
    EXPECT_EQ(used->GetAt(1).path, wxS("/old/other.pdf"));

    // Marks that are off use nothing.
    second.markson = false;
    // What is left is the custom page of the first imposition.
    EXPECT_EQ(job.CollectMarkFiles()->GetCount(), 1);
}

// A job of one imposition whose PDF marks show files of the folder "marks"
// beside the job file.
struct MarkFileCheck : ::testing::Test
{
    TempFolder folder;
    std::vector<ControllerQuestion> asked;
    // Replies for coming questions, taken from the front.
    std::vector<int> answers;
    std::vector<std::pair<int32_t, wxString>> reported;
    std::vector<wxString> dialogs;
    // The path the file dialog hands back; empty means that the user chose nothing.
    wxString dialogChoice;

    void SetUp() override
    {
        // The three handlers are set through free functions and hold this fixture's address.
        // TearDown has to take them out again, or a later call would reach a destroyed object.
        SetControllerQuestionHandler(
            [this](ControllerQuestion& q)
            {
                asked.push_back(q);
                // With no reply queued the answer is OK. An unexpected question therefore does not
                // fail by itself, and tests have to look at asked.
                if (answers.empty())
                    return int(QuestionOk);
                const int answer = answers.front();
                answers.erase(answers.begin());
                return answer;
            });
        SetSourceCheckFileHandler(
            [this](const wxString& message, const wxString&, const wxString&, const wxString&, wxString& chosen)
            {
                dialogs.push_back(message);
                chosen = dialogChoice;
                return !chosen.empty();
            });
        // Keeps the code and the first text of an entry; the other two arguments are dropped.
        SetJobReportEntryHandler([this](int32_t code, int32_t, const wxString& text, const wxString&)
                                 { reported.emplace_back(code, text); });
    }
    void TearDown() override
    {
        SetControllerQuestionHandler(nullptr);
        SetSourceCheckFileHandler(nullptr);
        SetJobReportEntryHandler(nullptr);
    }

    // Makes the files (each of one page), records them, and gives each a mark.
    void MakeJob(CProstredi& controller, const std::vector<wxString>& names)
    {
        // No job file is written here. The path matters because the tests move PDFs into its
        // folder and expect the check to find them there.
        controller.jobpath = folder.File(wxS("job/job.vlx"));
        fs::create_directories(folder.FsFile("job"));
        CSkupMont& job = *controller.GetJob();
        Krizky& marks = job.GetCurrentMontaz()->GetKrizky();
        marks.markson = true;
        marks.custmarkson = true;
        for (const wxString& name : names)
        {
            const wxString path = MakePdf(folder.File(wxS("marks/") + name), 1);
            // The time has to be set before Record reads the stamps, or the entry would differ
            // from its file from the start.
            SetTime(path, 1000000);
            Record(job.markfiles, path, 1);
            AddPdfMark(marks, path);
        }
    }

    // Moves a file next to the job; a new time makes it another file.
    wxString MoveToJob(const wxString& name, bool newTime)
    {
        const wxString to = folder.File(wxS("job/") + name);
        // Renaming keeps size and modification time, so the moved file still matches its record.
        // With newTime the time goes from 1000000 to 2000000 and the match is lost.
        fs::rename(folder.FsFile("marks/" + std::string(name.utf8_str())), to.fn_str().data());
        if (newTime)
            SetTime(to, 2000000);
        return to;
    }

    wxString PathOfMark(CProstredi& controller, int i)
    {
        return controller.GetJob()->GetCurrentMontaz()->GetKrizky().custommarks.GetMark(i)->GetPdfPage().GetFilePath();
    }
};

TEST_F(MarkFileCheck, CurrentFilesAreNotLookedAt)
{
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    MakeJob(controller, {wxS("a.pdf")});
    // The result tells how the check ended. In these tests 0 means that there was nothing to do, 1
    // that files were replaced, 2 that the user went on without a file, and 4 that the check
    // stopped.
    EXPECT_EQ(controller.GetJob()->CheckMarkFiles(true, true, false, nullptr), 0);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(controller.GetJob()->skipmissingmarkfiles);
    EXPECT_FALSE(IsMarkFileCheckRunning());
}

TEST_F(MarkFileCheck, MovedFileWithItsStampsIsTakenWithoutAsking)
{
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    MakeJob(controller, {wxS("a.pdf")});
    const wxString moved = MoveToJob(wxS("a.pdf"), false);

    // The same name with unchanged stamps beside the job is enough to accept the file. The mark
    // and the table entry both take the new path, and the table does not grow.
    EXPECT_EQ(controller.GetJob()->CheckMarkFiles(true, true, false, nullptr), 1);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(PathOfMark(controller, 0), moved);
    ASSERT_EQ(controller.GetJob()->markfiles.GetCount(), 1);
    EXPECT_EQ(controller.GetJob()->markfiles.GetAt(0).path, moved);
}

TEST_F(MarkFileCheck, AnotherFileIsOfferedAndTheAllButtonTakesTheRest)
{
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    MakeJob(controller, {wxS("a.pdf"), wxS("b.pdf")});
    const wxString a = MoveToJob(wxS("a.pdf"), true);
    const wxString b = MoveToJob(wxS("b.pdf"), true);
    // One reply for two files. A second question would get OK from the empty queue, so the count
    // of questions below is what shows that none was asked.
    answers = {AnswerAll};

    EXPECT_EQ(controller.GetJob()->CheckMarkFiles(true, true, false, nullptr), 1);
    // One question, with the all button since there are two files; the
    // second file follows the choice.
    ASSERT_EQ(asked.size(), 1u);
    // The recorded path comes first in the message, then the file that was found.
    EXPECT_EQ(asked[0].message, TextWith("MSG/ANOTHERFILEFOUND", folder.File(wxS("marks/a.pdf")), a));
    std::vector<int> buttons;
    for (const auto& button : asked[0].buttons)
        buttons.push_back(button.first);
    // The order of the buttons is compared too. Cancel is not among them; it comes through the
    // standard buttons.
    EXPECT_EQ(buttons, (std::vector<int>{QuestionYes, AnswerAll, QuestionNo, 16}));
    EXPECT_NE(asked[0].standardButtons & QuestionCancel, 0);
    EXPECT_EQ(PathOfMark(controller, 0), a);
    EXPECT_EQ(PathOfMark(controller, 1), b);
}

TEST_F(MarkFileCheck, OneFileOffersNoAllButtonAndCancelStops)
{
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    MakeJob(controller, {wxS("a.pdf")});
    const wxString old = folder.File(wxS("marks/a.pdf"));
    MoveToJob(wxS("a.pdf"), true);
    answers = {QuestionCancel};

    // With false as the second argument the Ignore button is left out, and with a single file
    // there is no rest for the all button to cover.
    EXPECT_EQ(controller.GetJob()->CheckMarkFiles(true, false, false, nullptr), 4);
    ASSERT_EQ(asked.size(), 1u);
    for (const auto& button : asked[0].buttons)
    {
        EXPECT_NE(button.first, AnswerAll);
        EXPECT_NE(button.first, 16); // no Ignore without allowIgnore
    }
    // Cancelling sets the flag for skipping missing files and leaves the mark's path as it was.
    EXPECT_TRUE(controller.GetJob()->skipmissingmarkfiles);
    EXPECT_EQ(PathOfMark(controller, 0), old);
}

TEST_F(MarkFileCheck, MissingFileIsChosenInTheDialogOrSkipped)
{
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    MakeJob(controller, {wxS("a.pdf")});
    const wxString old = folder.File(wxS("marks/a.pdf"));
    // Nothing of this name lies beside the job either, so the question is about a missing file and
    // not about another one found.
    fs::remove(old.fn_str().data());
    const wxString chosen = MakePdf(folder.File(wxS("elsewhere/new.pdf")), 2);

    // OK leads to the dialog, whose title is the missing path.
    dialogChoice = chosen;
    // No reply is queued, so the question gets OK and the dialog follows.
    EXPECT_EQ(controller.GetJob()->CheckMarkFiles(true, true, false, nullptr), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, TextWith("MSG/FILENAMENOTFOUND", old));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0], old);
    EXPECT_EQ(PathOfMark(controller, 0), chosen);
    // The recorded count was 1; the 2 comes from reading the chosen file.
    EXPECT_EQ(controller.GetJob()->markfiles.GetPageCount(chosen), 2);

    // Gone again: Ignore goes on without it.
    fs::remove(chosen.fn_str().data());
    asked.clear();
    answers = {16};
    // Going on without the file also sets the skip flag, but the result is 2, not the 4 of Cancel,
    // and the mark keeps its path.
    EXPECT_EQ(controller.GetJob()->CheckMarkFiles(true, true, false, nullptr), 2);
    EXPECT_TRUE(controller.GetJob()->skipmissingmarkfiles);
    EXPECT_EQ(PathOfMark(controller, 0), chosen);
}

TEST_F(MarkFileCheck, AutomaticJobReportsAMissingFileOnceAndStops)
{
    // Start values that the check does not give in these tests, so a worker that did not get as
    // far as the calls would be noticed.
    int checked = -1;
    int linked = -1;
    bool skipped = false;
    std::thread worker(
        [&]
        {
            // Without a main window, and with false as the first argument of the check, no
            // question is asked; the missing file goes to the job report instead.
            CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
            MakeJob(controller, {wxS("a.pdf"), wxS("b.pdf")});
            fs::remove(folder.FsFile("marks/a.pdf"));
            checked = controller.GetJob()->CheckMarkFiles(false, false, false, nullptr);
            skipped = controller.GetJob()->skipmissingmarkfiles;
            // The variable-data pass starts with the same check.
            linked = controller.GetJob()->LinkVariableData(true, controller.GetDocument().GetRequestorId(), true,
                                                           false, false, true, true, wxString(), false, wxString());
        });
    // The worker fills these variables and, through the handler, the list of reports, so they may
    // be read only after it has ended.
    worker.join();
    EXPECT_EQ(checked, 4);
    EXPECT_TRUE(skipped);
    // The variable-data pass hands on the 4 of its own check.
    EXPECT_EQ(linked, 4);
    EXPECT_TRUE(asked.empty());
    // Two runs, one entry each. The file b.pdf is still in place and is not reported.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].first, 17);
    EXPECT_EQ(reported[0].second, TextWith("MSG/FILEREADERROR", folder.File(wxS("marks/a.pdf"))));
}

TEST_F(MarkFileCheck, ChangedFilesAreFoundWithoutTheHost)
{
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    MakeJob(controller, {wxS("same.pdf"), wxS("grown.pdf"), wxS("gone.pdf")});
    CSkupMont& job = *controller.GetJob();
    // There is no such file on disk, yet it is neither listed as vanished nor marked as changed
    // below.
    job.markfiles.AddMarkFile(folder.File(wxS("marks/scratch.TMP")));

    wxArrayString vanished;
    EXPECT_TRUE(job.AreMarkFilesCurrent(0, false));

    // From one page to three. Writing it again also replaces the fixed time, so the stamps differ
    // as well.
    MakePdf(folder.File(wxS("marks/grown.pdf")), 3);
    fs::remove(folder.FsFile("marks/gone.pdf"));
    // False because of the grown file and the missing one. They are told apart by where they show
    // up: the missing path goes into the list, while the grown file gets its changed flag in the
    // table.
    EXPECT_FALSE(job.FindChangedMarkFiles(vanished));
    ASSERT_EQ(vanished.size(), 1u);
    EXPECT_EQ(vanished[0], folder.File(wxS("marks/gone.pdf")));
    const PdfSoubory& table = job.markfiles;
    EXPECT_FALSE(table.GetAt(table.FindFile(folder.File(wxS("marks/same.pdf")))).changed);
    EXPECT_TRUE(table.GetAt(table.FindFile(folder.File(wxS("marks/grown.pdf")))).changed);
    EXPECT_FALSE(table.GetAt(table.FindFile(folder.File(wxS("marks/scratch.TMP")))).changed);

    // A file that changed on disk but kept its page count is changed, and
    // alone it does not make the marks out of date.
    fs::remove(folder.FsFile("marks/grown.pdf"));
    // Removing an entry may shift the ones after it, so each index is looked up again by path.
    job.markfiles.RemoveFileAt(job.markfiles.FindFile(folder.File(wxS("marks/gone.pdf"))));
    job.markfiles.RemoveFileAt(job.markfiles.FindFile(folder.File(wxS("marks/grown.pdf"))));
    job.markfiles.RemoveFileAt(job.markfiles.FindFile(folder.File(wxS("marks/scratch.TMP"))));
    // The time alone changes, from 1000000 to 3000000; the page count stays 1.
    SetTime(folder.File(wxS("marks/same.pdf")), 3000000);
    vanished.clear();
    EXPECT_TRUE(job.FindChangedMarkFiles(vanished));
    EXPECT_TRUE(vanished.empty());
    EXPECT_TRUE(job.markfiles.GetAt(0).changed);
}


TEST_F(MarkFileCheck, MarkPagesAreReadThroughTheTable)
{
    RecordingMainWindow window;
    CProstredi controller(&window, UnitMillimetre, UnitPoint);
    CSkupMont& job = *controller.GetJob();
    Krizky& marks = job.GetCurrentMontaz()->GetKrizky();
    marks.markson = true;
    const wxString badge = MakePdf(folder.File(wxS("badge.pdf")), 3);

    // Without an engine the file is counted here.
    EXPECT_TRUE(job.LoadMarksPdf(badge));
    EXPECT_EQ(marks.custompage.GetFilePath(), badge);
    EXPECT_EQ(job.markfiles.GetPageCount(badge), 3);
    // A file that cannot be read makes the call return false and leaves the strip page
    // unavailable.
    EXPECT_FALSE(job.LoadStripPdf(folder.File(wxS("missing.pdf"))));
    EXPECT_FALSE(marks.strippage.available);

    // After a read every page of the marks that are on is read again.
    marks.custpdfon = true;
    // The page's state and the table are both wiped, so the count of 3 below has to come from
    // reading the file again.
    marks.custompage.available = false;
    job.markfiles.Clear();
    job.LoadMarkPdfPages();
    EXPECT_TRUE(marks.custompage.available);
    EXPECT_EQ(job.markfiles.GetPageCount(badge), 3);
}


TEST_F(MarkFileCheck, ASavedJobListsOnlyTheFilesItsMarksShow)
{
    CProstredi written(nullptr, UnitMillimetre, UnitPoint);
    MakeJob(written, {wxS("a.pdf")});
    // In the table but shown by no mark, so saving has to leave it out.
    written.GetJob()->markfiles.AddMarkFile(folder.File(wxS("marks/old.pdf")));
    const wxString path = folder.File(wxS("job/saved.vlx"));
    ASSERT_TRUE(written.SaveToFile(false, path, wxS("saved.vlx"), true, false, false, false));

    // The block as written, read on its own.
    VDataFile file(path, false);
    DataProstredi document(UnitMillimetre, UnitPoint, nullptr);
    CSkupMont probe(&document);
    // This job has read nothing else, so what its table holds comes from the file's block and not
    // from the marks.
    probe.LoadMarkFiles(file, true);
    const PdfSoubory& table = probe.markfiles;
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetAt(0).path, folder.File(wxS("marks/a.pdf")));
    EXPECT_EQ(table.GetAt(0).pageCount, 1);
}


TEST_F(MarkFileCheck, FontReplacementsEndWithTheLoad)
{
    CProstredi written(nullptr, UnitMillimetre, UnitPoint);
    const wxString path = folder.File(wxS("plain.vlx"));
    ASSERT_TRUE(written.SaveToFile(false, path, wxS("plain.vlx"), true, false, false, false));
    // Added after the save and tied to neither controller, so it is the load below that has to end
    // it.
    AddFontReplacement(wxS("Lost"), wxS("Good"), 90, 90);

    CProstredi read(nullptr, UnitMillimetre, UnitPoint);
    VDataFile file(path, false);
    bool changed = false;
    ASSERT_TRUE(read.ReadJob(file, wxS("plain.vlx"), false, &changed, false, false, false));
    wxString face;
    int style = 0;
    int weight = 0;
    // Had the replacement outlived the load, a job read later would get it too.
    EXPECT_FALSE(FindFontReplacement(wxS("Lost"), face, style, weight));
}

} // namespace
