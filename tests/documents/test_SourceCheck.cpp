/*
 * Runs CheckSourceFiles against page groups whose PDFs were recorded first and then left alone,
 * moved, deleted or rewritten on disk. A typical test makes the files, adds their pages to one or
 * more groups, records the files, alters the disk, scripts the answers in `seen` and calls the
 * check. The fixture's `seen` also collects the messages, dialogs, job reports and engine calls
 * that the check causes. The tests then compare the returned flags with the pages left in the
 * groups and with the recorded files. Recording has to come before the change on disk, or there is
 * no difference to find.
 */
#include "test_SourceCheckSupport.h"

#include "HostServices.h"
#include "WildcardCheck.h"

#include <fstream>
#include <utility>
#include <vector>

namespace
{
using namespace source_check_test;

// With this requestor the check puts its questions and errors in message boxes; with the job
// number below, problems go to the job report or the requestor error handler.
constexpr int32_t User = 0;
constexpr int32_t HotFolderJob = 4711;

// Keeps the order of the list, so a test can put a folder with the wrong file ahead of the one
// with the right file.
wxArrayString Folders(std::initializer_list<wxString> list)
{
    wxArrayString folders;
    for (const wxString& folder : list)
        folders.Add(folder);
    return folders;
}

TEST_F(SourceCheckTest, CurrentFilesNeedNoEngineWithoutForce)
{
    PageGroups groups(nullptr, 1);
    const wxString a = MakePdf("a.pdf", 2);
    AddPages(groups, 0, a, 1, 2);
    Record(groups, a, 2);

    // Later tests name some of these positions: the fourth argument is canCancel, the eighth is
    // force, the ninth is noAsk and the last is skipResolve.
    EXPECT_EQ(CheckSourceFiles(groups, User, 1, true, true, true, {}, false, 0, wxString(), false),
              0);
    // The counters only count up from zero, so a sum of 0 means that none of the three engine
    // calls was made.
    EXPECT_EQ(seen.counts + seen.compares + seen.rereads, 0);
    EXPECT_TRUE(seen.messages.empty());
    EXPECT_FALSE(SourceCheckRunning.load());

    // With force the pages are compared and read again even so.
    EXPECT_EQ(CheckSourceFiles(groups, User, 1, true, true, true, {}, true, 0, wxString(), false),
              0);
    // Neither counter was reset after the first call, which left both at 0, so the 1 belongs to
    // the forced call alone. The result stays 0 although the pages were read again.
    EXPECT_EQ(seen.compares, 1);
    EXPECT_EQ(seen.rereads, 1);
}

TEST_F(SourceCheckTest, MovedFileWithSameStampsIsTakenOverSilently)
{
    PageGroups groups(nullptr, 1);
    const wxString a = MakePdf("job/a.pdf", 2);
    const wxString b = MakePdf("job/b.pdf", 1);
    // The time has to be set before Record so that the record holds it. The file made later under
    // first/ then differs in both size and time.
    SetTime(a, 1600000000);
    AddPages(groups, 0, a, 1, 2);
    AddPages(groups, 1, b, 1, 1);
    AddPages(groups, 1, a, 1, 1);
    Record(groups, a, 2);
    Record(groups, b, 1);

    // A different file of that name in the first folder, the moved one in
    // the second: the one with the recorded size and time is taken.
    MakePdf("first/a.pdf", 2, 2000);
    const wxString moved = Move(a, "second/a.pdf");
    const int32_t result =
        CheckSourceFiles(groups, User, 1, true, true, true,
                         Folders({PathOf("first"), PathOf("second")}), false, 0, wxString(), false);

    EXPECT_EQ(result, SourceCheckChanged);
    EXPECT_TRUE(seen.messages.empty());
    // Pages keep their places and only the path is exchanged: group 1 held b and then a, and now
    // holds b and then the moved file.
    EXPECT_EQ(FilesOf(groups.FindGroup(0)), (std::vector<wxString>{moved, moved}));
    EXPECT_EQ(FilesOf(groups.FindGroup(1)), (std::vector<wxString>{b, moved}));
    // The entry goes over to the new path with its page count of 2; looking up the old path gives
    // -1.
    EXPECT_EQ(groups.sourceFiles.FindFile(a), -1);
    EXPECT_EQ(groups.sourceFiles.GetPageCount(moved), 2);
    // One read is enough although the file's pages lie in two groups.
    EXPECT_EQ(seen.rereads, 1);
}

TEST_F(SourceCheckTest, LocatingOneFileRelocatesItsNeighbours)
{
    PageGroups groups(nullptr, 1);
    const wxString a = MakePdf("old/a.pdf", 1);
    const wxString b = MakePdf("old/b.pdf", 3);
    AddPages(groups, 0, a, 1, 1);
    AddPages(groups, 0, b, 1, 3);
    Record(groups, a, 1);
    Record(groups, b, 3);
    const wxString newA = Move(a, "new/a.pdf");
    const wxString newB = Move(b, "new/b.pdf");

    // Only one answer and one chosen file are scripted for two missing files. The second file has
    // to be found next to the first one's new place, without a question.
    seen.answers = {SourceCheckOk};
    seen.chosenFiles = {newA};
    const int32_t result =
        CheckSourceFiles(groups, User, 1, true, true, true, {}, false, 0, wxString(), false);

    EXPECT_EQ(result, SourceCheckChanged);
    ASSERT_EQ(seen.messages.size(), 1u);
    EXPECT_EQ(seen.messages[0].message, wxS("The file ") + a + wxS(" was not found."));
    EXPECT_EQ(seen.messages[0].buttons, SourceCheckOk | SourceCheckCancel | SourceCheckIgnore);
    EXPECT_EQ(seen.fileDialogs, (std::vector<wxString>{a}));
    // PDFs and images, in either spelling, in one filter.
    ASSERT_EQ(seen.fileWildcards.size(), 1u);
    ExpectFilters(seen.fileWildcards[0], {PdfOrImageNames});
    // The order of the pages is kept: one page of a, then the three of b, which nobody was asked
    // about.
    EXPECT_EQ(FilesOf(groups.FindGroup(0)), (std::vector<wxString>{newA, newB, newB, newB}));
    EXPECT_GE(groups.sourceFiles.FindFile(newA), 0);
    EXPECT_EQ(groups.sourceFiles.GetPageCount(newB), 3);
    EXPECT_FALSE(SourceCheckRunning.load());
}

TEST_F(SourceCheckTest, ReplaceAllAnswersEveryLaterCandidate)
{
    PageGroups groups(nullptr, 1);
    const wxString a = MakePdf("old/a.pdf", 1);
    const wxString b = MakePdf("old/b.pdf", 1);
    AddPages(groups, 0, a, 1, 1);
    AddPages(groups, 0, b, 1, 1);
    Record(groups, a, 1);
    Record(groups, b, 1);
    // Both recorded files must be gone, so that each of them needs a replacement and the single
    // answer is put to use twice.
    fs::remove_all(dir / "old");
    // Other versions (other sizes) of both files in the search folder.
    const wxString otherA = MakePdf("other/a.pdf", 1, 2000);
    const wxString otherB = MakePdf("other/b.pdf", 2, 2000);

    // SourceCheckExtra is the button labelled "Replace all" here. A single message for two
    // replaced files shows that the answer was remembered for b.
    seen.answers = {SourceCheckExtra};
    const int32_t result = CheckSourceFiles(
        groups, User, 1, true, true, true, Folders({PathOf("other")}), false, 0, wxString(), false);

    ASSERT_EQ(seen.messages.size(), 1u);
    const SourceCheckMessage& asked = seen.messages[0];
    EXPECT_NE(asked.message.Find(a), wxNOT_FOUND);
    EXPECT_NE(asked.message.Find(otherA), wxNOT_FOUND);
    EXPECT_EQ(asked.buttons, SourceCheckYes | SourceCheckExtra | SourceCheckCancel | SourceCheckNo);
    EXPECT_EQ(asked.extraLabel, wxS("Replace all"));
    EXPECT_EQ(asked.messageId, 6);
    // otherB has two pages while b was recorded with one, yet the group still has a single entry
    // for it: replacing the file adds no page.
    EXPECT_EQ(FilesOf(groups.FindGroup(0)), (std::vector<wxString>{otherA, otherB}));
    // Taking another file in place of a missing one adds no flag.
    EXPECT_EQ(result, 0);
    // Both replaced files are covered by one read.
    EXPECT_EQ(seen.rereads, 1);
}

// The answers at a missing file and what the check gives back.
TEST_F(SourceCheckTest, AnswersAtMissingFiles)
{
    struct Case
    {
        const char* name;
        bool otherVersionFound;
        int answer;
        int32_t expected;
        // Compared with groups.userDeclined, which is separate from the SourceCheckDeclined bit in
        // the result. A closed box, for instance, returns that bit while userDeclined stays false.
        bool declined;
    };
    // Cancel gives Stop alone when nothing was found, but Stop with Declined when another version
    // was offered. Ignore sets userDeclined only when nothing was found.
    const Case cases[] = {
        {"not found, cancel", false, SourceCheckCancel, SourceCheckStop, false},
        {"not found, ignore", false, SourceCheckIgnore, SourceCheckDeclined, true},
        // Closing the box passes the file; its pages cannot be read.
        {"not found, closed", false, 0, SourceCheckDeclined, false},
        {"other found, cancel", true, SourceCheckCancel, SourceCheckStop | SourceCheckDeclined,
         false},
        {"other found, ignore", true, SourceCheckIgnore, SourceCheckIgnored | SourceCheckDeclined,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Messages and counters must start afresh for each case, and the folder is emptied so that
        // other/a.pdf from one case cannot be found in another.
        seen = Recorded();
        fs::remove_all(dir);
        PageGroups groups(nullptr, 1);
        const wxString a = MakePdf("old/a.pdf", 1);
        AddPages(groups, 0, a, 1, 1);
        Record(groups, a, 1);
        fs::remove(dir / "old" / "a.pdf");
        if (c.otherVersionFound)
            MakePdf("other/a.pdf", 1, 2000);

        seen.answers = {c.answer};
        // The search folder is passed in each case, but it holds a file only where
        // otherVersionFound is set.
        const int32_t result =
            CheckSourceFiles(groups, User, 1, true, true, true, Folders({PathOf("other")}), false,
                             0, wxString(), false);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(groups.userDeclined, c.declined);
        // The pages count as loaded unless the Stop bit is set. Stop with Declined therefore gives
        // false, while Ignored with Declined gives true.
        EXPECT_EQ(groups.pagesLoaded, (c.expected & SourceCheckStop) == 0);
        EXPECT_EQ(seen.rereads, 0);
        // None of these answers takes another file, so the page keeps its old path even where
        // another version was found.
        EXPECT_EQ(FilesOf(groups.FindGroup(0)), (std::vector<wxString>{a}));
    }
}

TEST_F(SourceCheckTest, AutomaticJobNeverSeesADialog)
{
    PageGroups groups(nullptr, 1);
    const wxString a = MakePdf("old/a.pdf", 1);
    AddPages(groups, 0, a, 1, 1);
    Record(groups, a, 1);
    fs::remove(dir / "old" / "a.pdf");

    // Not found at all: the job's report gets the file, the job stops.
    EXPECT_EQ(CheckSourceFiles(groups, HotFolderJob, 1, false, false, true, {}, false, 1,
                               wxString(), false),
              SourceCheckStop);
    ASSERT_EQ(seen.reports.size(), 1u);
    EXPECT_EQ(seen.reports[0].code, JobReportMissingFile);
    // The report carries the number of the job that asked, so the missing file is charged to the
    // right job.
    EXPECT_EQ(seen.reports[0].requestor, HotFolderJob);
    EXPECT_EQ(seen.reports[0].text, wxS("The file ") + a + wxS(" could not be read."));

    // Another file of that name is not taken in its place either.
    MakePdf("other/a.pdf", 1, 2000);
    EXPECT_EQ(CheckSourceFiles(groups, HotFolderJob, 1, false, false, true,
                               Folders({PathOf("other")}), false, 1, wxString(), false),
              SourceCheckStop);
    // `seen` is not reset between the two calls, so these checks cover both, and the two reports
    // below are one from each call.
    EXPECT_TRUE(seen.messages.empty());
    EXPECT_TRUE(seen.fileDialogs.empty());
    EXPECT_EQ(seen.reports.size(), 2u);
    EXPECT_EQ(FilesOf(groups.FindGroup(0)), (std::vector<wxString>{a}));
    EXPECT_FALSE(SourceCheckRunning.load());
}

TEST_F(SourceCheckTest, FewerPagesDropThePagesBeyondFromEveryGroup)
{
    struct Case
    {
        const char* name;
        int32_t requestor;
        int noAsk;
        int answer;
        // Also true where no question is asked: with noAsk set, or for a job, the surplus pages
        // are dropped as if OK had been answered.
        bool removed;
        int32_t expected;
    };
    const Case cases[] = {
        {"ok", User, 0, SourceCheckOk, true, SourceCheckChanged},
        {"no questions", User, 1, 0, true, SourceCheckChanged},
        {"automatic job", HotFolderJob, 0, 0, true, SourceCheckChanged},
        {"cancel", User, 0, SourceCheckCancel, false, SourceCheckStop},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        seen = Recorded();
        PageGroups groups(nullptr, 1);
        const wxString a = MakePdf("a.pdf", 5);
        AddPages(groups, 0, a, 1, 5);
        AddPages(groups, 1, a, 4, 5);
        // Page 3 is added after pages 4 and 5, so the removal has to take pages from the front of
        // this group and keep the last one.
        AddPages(groups, 1, a, 3, 3);
        Record(groups, a, 5);
        // Written over the recorded file at the same path: the record says five pages, the disk
        // now has three.
        MakePdf("a.pdf", 3);

        seen.answers = {c.answer};
        const int32_t result = CheckSourceFiles(groups, c.requestor, 1, true, true, true, {}, false,
                                                c.noAsk, wxString(), false);
        EXPECT_EQ(result, c.expected);
        // Only a user who allows questions is asked; the other cases must get by without a
        // message.
        if (c.requestor == User && c.noAsk == 0)
        {
            ASSERT_EQ(seen.messages.size(), 1u);
            EXPECT_EQ(seen.messages[0].messageId, 44);
            EXPECT_EQ(seen.messages[0].buttons, SourceCheckOk | SourceCheckCancel);
        }
        else
        {
            EXPECT_TRUE(seen.messages.empty());
        }
        if (c.removed)
        {
            // Page 3 is still there: only pages above the new count go.
            EXPECT_EQ(NumbersOf(groups.FindGroup(0)), (std::vector<int32_t>{1, 2, 3}));
            EXPECT_EQ(NumbersOf(groups.FindGroup(1)), (std::vector<int32_t>{3}));
            EXPECT_EQ(groups.sourceFiles.GetPageCount(a), 3);
            // Removing pages sets the group's stamp to -1, also in a group that still has pages
            // left.
            EXPECT_EQ(groups.FindGroup(1).changeStamp, -1);
        }
        else
        {
            EXPECT_EQ(NumbersOf(groups.FindGroup(0)), (std::vector<int32_t>{1, 2, 3, 4, 5}));
            // After Cancel the record keeps the old count of 5 although the file now has three
            // pages, in step with the pages still in the groups.
            EXPECT_EQ(groups.sourceFiles.GetPageCount(a), 5);
        }
    }
}

TEST_F(SourceCheckTest, NewPagesGoRightAfterTheLastKnownPageWithItsTags)
{
    PageGroups groups(nullptr, 1);
    const wxString a = MakePdf("a.pdf", 2);
    const wxString b = MakePdf("b.pdf", 1);
    // The two pages carry different tags, so the tags of the new pages show which page they were
    // copied from.
    AddPages(groups, 0, a, 1, 1, {3});
    AddPages(groups, 0, a, 2, 2, {3, 8});
    AddPages(groups, 0, b, 1, 1, {3});
    Record(groups, a, 2);
    Record(groups, b, 1);
    MakePdf("a.pdf", 4);

    seen.answers = {SourceCheckYes};
    const int32_t result =
        CheckSourceFiles(groups, User, 1, true, true, true, {}, false, 0, wxString(), false);

    EXPECT_EQ(result, SourceCheckChanged);
    ASSERT_EQ(seen.messages.size(), 1u);
    EXPECT_EQ(seen.messages[0].message,
              wxS("The file ") + a +
                  wxS(" has more pages than before. Do you want to add the new pages?"));
    EXPECT_EQ(seen.messages[0].messageId, 7);
    ASSERT_EQ(seen.loads.size(), 1u);
    // Two pages are already known, so the load starts at 2 and brings pages 3 and 4. Insert index
    // 2 puts them behind a's second page and ahead of b.
    EXPECT_EQ(seen.loads[0].firstPage, 2);
    EXPECT_EQ(seen.loads[0].insertIndex, 2);
    const PageGroup& group = groups.FindGroup(0);
    EXPECT_EQ(FilesOf(group), (std::vector<wxString>{a, a, a, a, b}));
    EXPECT_EQ(NumbersOf(group), (std::vector<int32_t>{1, 2, 3, 4, 1}));
    // Index 3 is the fourth entry, the new page 4 of a. It has the tags 3 and 8 of page 2, not the
    // single tag of page 1.
    EXPECT_EQ(group.GetPage(3).tags, (std::vector<int32_t>{3, 8}));
    // The file is read again later.
    EXPECT_FALSE(groups.sourceFiles.IsFileCurrent(a));
}

// Without the engine's load the new pages cannot be added; the check must
// not answer that they were.
TEST_F(SourceCheckTest, NewPagesThatCannotBeLoadedAreReported)
{
    // An empty handler takes the load away, so the Yes below cannot be carried out.
    SetLoadSourceFilesHandler({});
    PageGroups groups(nullptr, 1);
    const wxString a = MakePdf("a.pdf", 2);
    AddPages(groups, 0, a, 1, 2);
    Record(groups, a, 2);
    MakePdf("a.pdf", 4);

    seen.answers = {SourceCheckYes};
    const int32_t result =
        CheckSourceFiles(groups, User, 1, true, true, true, {}, false, 0, wxString(), false);

    EXPECT_EQ(result, SourceCheckDeclined);
    // The question comes first and the error second, once the load has turned out to be
    // impossible.
    ASSERT_EQ(seen.messages.size(), 2u);
    EXPECT_EQ(seen.messages[0].messageId, 7);
    EXPECT_EQ(seen.messages[1].message,
              wxS("The pages of the file ") + a + wxS(" could not be updated."));
    EXPECT_EQ(NumbersOf(groups.FindGroup(0)), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(seen.compares + seen.rereads, 0);
    // The file must not count as current, since its two new pages are still missing from the
    // group.
    EXPECT_FALSE(groups.sourceFiles.IsFileCurrent(a));
}

TEST_F(SourceCheckTest, ChangedBoxesAreReadAgainOnlyWhenWanted)
{
    struct Case
    {
        const char* name;
        int answer;
        int32_t expected;
        int rereads;
        // Whether the file still counts as current afterwards. Only No gives that up, although the
        // file on disk is the same in all four cases.
        bool stampsKept;
    };
    const Case cases[] = {
        {"yes", SourceCheckYes, SourceCheckChanged, 1, true},
        {"no", SourceCheckNo, SourceCheckDeclined, 0, false},
        {"cancel", SourceCheckCancel, SourceCheckStop, 0, true},
        {"closed", 0, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        seen = Recorded();
        // Has to follow the reset above, which would otherwise put the default back.
        seen.boxesAgree = false;
        PageGroups groups(nullptr, 1);
        const wxString a = MakePdf("a.pdf", 1);
        AddPages(groups, 0, a, 1, 1);
        Record(groups, a, 1);

        seen.answers = {c.answer};
        // The file is current, so without force the boxes would not be compared and no question
        // would come up.
        const int32_t result =
            CheckSourceFiles(groups, User, 1, true, true, true, {}, true, 0, wxString(), false);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(seen.rereads, c.rereads);
        ASSERT_EQ(seen.messages.size(), 1u);
        EXPECT_EQ(seen.messages[0].message, GetText(TXT_MSG_PDFCHANGESIZE));
        EXPECT_EQ(seen.messages[0].buttons, SourceCheckYes | SourceCheckCancel | SourceCheckNo);
        EXPECT_EQ(groups.sourceFiles.IsFileCurrent(a), c.stampsKept);
        EXPECT_EQ(groups.userDeclined, c.answer == SourceCheckNo);
        EXPECT_EQ(groups.pagesLoaded, c.answer != SourceCheckCancel);
    }
}

TEST_F(SourceCheckTest, SkippingTheSearchOnlyRereads)
{
    PageGroups groups(nullptr, 1);
    const wxString a = MakePdf("a.pdf", 1);
    AddPages(groups, 0, a, 1, 1);
    Record(groups, a, 1);
    // Differing boxes would bring up a question if they were compared. That none appears shows
    // that skipResolve leaves the comparison out.
    seen.boxesAgree = false;

    EXPECT_EQ(CheckSourceFiles(groups, User, 1, true, true, true, {}, true, 0, wxString(), true),
              0);
    EXPECT_EQ(seen.counts + seen.compares, 0);
    EXPECT_EQ(seen.rereads, 1);
    EXPECT_TRUE(seen.messages.empty());
}

// Without the engine nothing can be compared or read again: the check must
// say so instead of passing the old boxes off as current.
TEST_F(SourceCheckTest, WithoutTheEngineThePagesAreNotPassedAsCurrent)
{
    struct Case
    {
        const char* name;
        int32_t requestor;
        bool skipResolve;
    };
    const Case cases[] = {
        {"user, full check", User, false},
        {"user, re-read only", User, true},
        {"automatic job, full check", HotFolderJob, false},
        {"automatic job, re-read only", HotFolderJob, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Empty hooks stand for a missing engine. They leave nothing to compare or read with, so
        // all four cases end in SourceCheckDeclined.
        SetSourceCheckEngineHooks({});
        seen = Recorded();
        std::vector<std::pair<int32_t, wxString>> jobErrors;
        SetRequestorErrorHandler([&jobErrors](int32_t requestor, const wxString& text)
                                 { jobErrors.emplace_back(requestor, text); });
        PageGroups groups(nullptr, 1);
        const wxString a = MakePdf("a.pdf", 2);
        AddPages(groups, 0, a, 1, 2);
        Record(groups, a, 2);

        const int32_t result = CheckSourceFiles(groups, c.requestor, 1, true, true, true, {}, true,
                                                0, wxString(), c.skipResolve);
        // The handler holds a reference to jobErrors, which ends with this pass of the loop. It is
        // removed before the assertions because a failing ASSERT leaves the test at once.
        SetRequestorErrorHandler(nullptr);

        EXPECT_EQ(result, SourceCheckDeclined);
        // The failed update costs no pages; both stay in the group as they were.
        EXPECT_EQ(groups.FindGroup(0).GetPageCount(), 2);
        const wxString expected = wxS("The pages of the file ") + a + wxS(" could not be updated.");
        if (c.requestor == User)
        {
            ASSERT_EQ(seen.messages.size(), 1u);
            EXPECT_EQ(seen.messages[0].message, expected);
            EXPECT_EQ(seen.messages[0].title, GetText(TXT_MSG_ERROR));
            EXPECT_TRUE(jobErrors.empty());
        }
        else
        {
            EXPECT_TRUE(seen.messages.empty());
            ASSERT_EQ(jobErrors.size(), 1u);
            EXPECT_EQ(jobErrors[0].first, HotFolderJob);
            EXPECT_EQ(jobErrors[0].second, expected);
        }
    }
}

TEST_F(SourceCheckTest, AChosenFileThatCannotBeReadStopsTheCheck)
{
    PageGroups groups(nullptr, 1);
    const wxString a = MakePdf("old/a.pdf", 1);
    AddPages(groups, 0, a, 1, 1);
    Record(groups, a, 1);
    fs::remove(dir / "old" / "a.pdf");
    const wxString broken = PathOf("broken.pdf");
    {
        std::ofstream out(broken.fn_str().data());
        out << "not a pdf";
    }

    // The first OK opens the file dialog, which returns the broken file; the second closes the
    // error box that follows.
    seen.answers = {SourceCheckOk, SourceCheckOk};
    seen.chosenFiles = {broken};
    EXPECT_EQ(CheckSourceFiles(groups, User, 1, true, true, true, {}, false, 0, wxString(), false),
              SourceCheckStop);
    ASSERT_EQ(seen.messages.size(), 2u);
    EXPECT_EQ(seen.messages[1].message, GetText(TXT_MSG_FILENOTOPEN));
    // The page keeps its old path, so a file that cannot be opened never gets into the group.
    EXPECT_EQ(FilesOf(groups.FindGroup(0)), (std::vector<wxString>{a}));
}

TEST_F(SourceCheckTest, CancelledFileDialogDeclines)
{
    for (const bool canCancel : {false, true})
    {
        SCOPED_TRACE(canCancel);
        seen = Recorded();
        PageGroups groups(nullptr, 1);
        // No file is ever made at this path, so its record is entered by hand with SetFile below.
        const wxString a = PathOf("gone/a.pdf");
        AddPages(groups, 0, a, 1, 1);
        groups.sourceFiles.SetFile(a, 1, 100, 1000, 0);

        // OK asks for the file dialog, but no chosen file is scripted, so the dialog ends without
        // one.
        seen.answers = {SourceCheckOk};
        const int32_t result = CheckSourceFiles(groups, User, 1, canCancel, true, true, {}, false,
                                                0, wxString(), false);
        // Giving up in the dialog declines in both passes; the Stop bit is added only where the
        // check may be cancelled.
        EXPECT_EQ(result, canCancel ? SourceCheckDeclined | SourceCheckStop : SourceCheckDeclined);
        EXPECT_TRUE(groups.userDeclined);
        EXPECT_EQ(seen.fileDialogs.size(), 1u);
    }
}

TEST_F(SourceCheckTest, RemovingPagesComparesPathsExactly)
{
    PageGroups groups(nullptr, 1);
    // The two paths differ only in the case of one letter. No files are needed, since
    // RemovePagesBeyond works on the pages in the groups.
    AddPages(groups, 0, wxS("/src/A.pdf"), 1, 4);
    AddPages(groups, 0, wxS("/src/a.pdf"), 1, 4);
    // The filter and the stamp get values other than -1 first, so that the reset done by the
    // removal can be seen.
    groups.FindGroup(0).FilterByTag(3, -1);
    groups.FindGroup(0).changeStamp = 5;

    EXPECT_TRUE(RemovePagesBeyond(groups, wxS("/src/a.pdf"), 2));
    const PageGroup& group = groups.FindGroup(0);
    // /src/A.pdf keeps its four pages, while /src/a.pdf loses pages 3 and 4.
    EXPECT_EQ(NumbersOf(group), (std::vector<int32_t>{1, 2, 3, 4, 1, 2}));
    EXPECT_EQ(group.changeStamp, -1);
    EXPECT_EQ(group.filterTag, -1);
    // A second call finds no page above 2 and returns false, so the result tells whether pages
    // were removed.
    EXPECT_FALSE(RemovePagesBeyond(groups, wxS("/src/a.pdf"), 2));
}

} // namespace
