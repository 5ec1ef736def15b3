/*
 * Tests how page groups react when the files on disk no longer match what the table of source
 * files recorded. The tests put files in a temporary folder, enter them with old or present
 * stamps, call ScanChangedFiles, CheckChangedFiles or RecountPages, and look at the marks, counts
 * and pages left behind. The scan is judged by its reread marks and its list of unreadable files.
 * The check goes on to the rereadChangedFiles hook of the base fixture, which acts on those marks
 * and records the files anew.
 */
#include "test_SourceCheckSupport.h"

#include "HostModifiedList.h"

#include <fstream>

namespace
{
using namespace source_check_test;

class ChangedFiles : public SourceCheckTest
{
protected:
    void TearDown() override
    {
        // The list of files held in the host lives outside the fixture, so a path held by one test
        // would still be held in the next.
        ClearModifiedInHost();
        SourceCheckTest::TearDown();
    }

    // The file recorded with pageCount pages at an old time, so that it
    // counts as changed now.
    wxString Changed(PageGroups& groups, const std::string& name, int pages, int32_t recordedCount)
    {
        const wxString path = MakePdf(name, pages);
        AddPages(groups, 0, path, 1, 1);
        // SetFile takes the size before the time. Size 1 and time 1000 ms, one second after 1970,
        // match no file that MakePdf writes.
        groups.sourceFiles.SetFile(path, recordedCount, 1, 1000, 0);
        return path;
    }

    static bool RereadOf(const PageGroups& groups, const wxString& path)
    {
        return groups.sourceFiles.GetFileInfo(path).reread;
    }
};

TEST_F(ChangedFiles, ScanSortsChangedFiles)
{
    struct Case
    {
        const char* name;
        std::string file;
        int pages;
        int32_t recorded;
        bool reread;
        // False when the page count differs, although the file is still marked for re-reading.
        bool result;
    };
    const Case cases[] = {
        {"same page count", "a.pdf", 2, 2, true, true},
        {"other page count", "a.pdf", 3, 2, true, false},
        {"temporary, upper case", "a.TMP", 3, 2, false, true},
        {"temporary, mixed case", "a.Tmp", 3, 2, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new table for each case, because the cases write a.pdf again with another page count.
        PageGroups groups(nullptr, 1);
        const wxString path = Changed(groups, c.file, c.pages, c.recorded);
        wxArrayString unreadable;
        EXPECT_EQ(ScanChangedFiles(groups, unreadable), c.result);
        EXPECT_EQ(RereadOf(groups, path), c.reread);
        EXPECT_TRUE(unreadable.IsEmpty());
    }
}

TEST_F(ChangedFiles, ScanLeavesCurrentHostHeldAndFailedFilesAlone)
{
    PageGroups groups(nullptr, 1);
    const wxString current = MakePdf("current.pdf", 1);
    AddPages(groups, 0, current, 1, 1);
    groups.sourceFiles.UpdateFile(current, 1, false);

    const wxString held = Changed(groups, "held.pdf", 3, 1);
    // Without the hold, 3 pages against the 1 recorded would mark this file and fail the scan.
    SetModifiedInHost(held, true);

    // Re-reading this very version of the file failed before.
    const wxString failed = Changed(groups, "failed.pdf", 1, 1);
    SourceFileInfo entry = groups.sourceFiles.GetFileInfo(failed);
    // A failedTime equal to the file's own time says that this version was already tried. The
    // recorded count is right, so only this field can keep the reread mark off.
    entry.failedTime = GetFileModificationTime(failed);
    groups.sourceFiles.SetEntry(groups.sourceFiles.FindFile(failed), entry);

    wxArrayString unreadable;
    EXPECT_FALSE(ScanChangedFiles(groups, unreadable));
    EXPECT_FALSE(RereadOf(groups, current));
    EXPECT_FALSE(RereadOf(groups, held));
    EXPECT_FALSE(RereadOf(groups, failed));

    // A newer version is tried again.
    SetTime(failed, 1700000000);
    // The held file still differs in its count here, so the false result above came from the
    // failed file alone.
    EXPECT_TRUE(ScanChangedFiles(groups, unreadable));
    EXPECT_TRUE(RereadOf(groups, failed));
}

TEST_F(ChangedFiles, ScanListsUnreadableFiles)
{
    PageGroups groups(nullptr, 1);
    const wxString gone = PathOf("gone.pdf");
    AddPages(groups, 0, gone, 1, 1);
    groups.sourceFiles.SetFile(gone, 1, 10, 1000, 0);
    const wxString damaged = PathOf("damaged.pdf");
    {
        // The inner scope closes the stream, so the bytes are on disk before the scan reads them.
        std::ofstream out(damaged.fn_str().data());
        out << "%PDF-1.4 but nothing else";
    }
    // No page refers to this file, yet it has to be listed: the scan goes by the table, and the
    // list keeps the table's order.
    groups.sourceFiles.SetFile(damaged, 1, 10, 1000, 0);

    wxArrayString unreadable;
    EXPECT_FALSE(ScanChangedFiles(groups, unreadable));
    ASSERT_EQ(unreadable.GetCount(), 2u);
    EXPECT_EQ(unreadable[0], gone);
    EXPECT_EQ(unreadable[1], damaged);
}

TEST_F(ChangedFiles, CheckRereadsOnlyWhenSomethingChanged)
{
    PageGroups groups(nullptr, 1);
    const wxString a = MakePdf("a.pdf", 2);
    AddPages(groups, 0, a, 1, 2);
    groups.sourceFiles.UpdateFile(a, 2, false);

    EXPECT_TRUE(CheckChangedFiles(groups, 9, 1));
    EXPECT_EQ(seen.changedRereads, 0);

    // Edited, same page count: re-read, and then current.
    MakePdf("a.pdf", 2, 2000);
    // Width 2000 instead of 200 changes the size in bytes, so the edit shows even if both writes
    // get the same time.
    EXPECT_TRUE(CheckChangedFiles(groups, 9, 1));
    EXPECT_EQ(seen.changedRereads, 1);
    EXPECT_TRUE(groups.sourceFiles.GetFileInfo(a).changed);
    EXPECT_TRUE(groups.sourceFiles.IsFileCurrent(a));

    // A failed re-read is a failed check.
    MakePdf("a.pdf", 2);
    seen.changedRereadSucceeds = false;
    EXPECT_FALSE(CheckChangedFiles(groups, 9, 1));
    EXPECT_EQ(seen.changedRereads, 2);

    // A page count that changed fails the check even when the re-read works.
    MakePdf("a.pdf", 5);
    seen.changedRereadSucceeds = true;
    EXPECT_FALSE(CheckChangedFiles(groups, 9, 1));
}

TEST_F(ChangedFiles, CheckWithoutEngineReportsNothingRead)
{
    // Takes away the hooks that SetUp installed. The recorded count of 1 is right, so a differing
    // page count cannot be what fails the check.
    SetSourceCheckEngineHooks({});
    PageGroups groups(nullptr, 1);
    Changed(groups, "a.pdf", 1, 1);
    EXPECT_FALSE(CheckChangedFiles(groups, 9, 1));
}

TEST_F(ChangedFiles, RecountDropsPagesBeyondTheNewCounts)
{
    PageGroups groups(nullptr, 1);
    const wxString a = MakePdf("a.pdf", 4);
    const wxString b = MakePdf("b.pdf", 2);
    AddPages(groups, 0, a, 1, 4);
    AddPages(groups, 0, b, 1, 2);
    groups.sourceFiles.UpdateFile(a, 4, false);
    groups.sourceFiles.UpdateFile(b, 2, false);
    EXPECT_FALSE(RecountPages(groups, 0));

    MakePdf("a.pdf", 2);
    // A file that cannot be counted keeps its pages.
    fs::remove(dir / "b.pdf");
    EXPECT_TRUE(RecountPages(groups, 0));
    // Pages 3 and 4 of a.pdf go with its new count of 2, while the deleted b.pdf keeps both of its
    // pages.
    EXPECT_EQ(NumbersOf(groups.FindGroup(0)), (std::vector<int32_t>{1, 2, 1, 2}));
    EXPECT_EQ(groups.sourceFiles.GetPageCount(a), 2);
    // CountPagesWithPoDoFo answers -1 for a deleted file, and that must not replace the recorded
    // 2.
    EXPECT_EQ(groups.sourceFiles.GetPageCount(b), 2);
}

} // namespace
