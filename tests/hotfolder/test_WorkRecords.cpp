/*
 * Tests the records that a scan keeps of its work: files in progress, waiting tickets, collections
 * of inputs and job candidates, together with the comparison of files by identity. The in-progress
 * and wait lists share one round: ClearSeen opens a cycle, files met are looked up or marked, and
 * a drop call then removes the entries that were not met. Real files in a temporary folder are
 * used because identity depends on inodes as well as on paths. Times come from a manual clock or
 * are plain numbers.
 */
#include "ManualScanClock.h"
#include "SameFile.h"
#include "TempFolder.h"
#include "WorkRecords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// Creates the file with one byte and returns its path. The stream is closed within the statement,
// so the file exists on disk for links and inode lookups right after the call.
wxString Touch(const TempFolder& folder, const char* name)
{
    const wxString path = folder.Path() + "/" + name;
    std::ofstream(path.utf8_string()) << "x";
    return path;
}

TEST(SameFile, ComparesFilesNotSpellings)
{
    TempFolder folder;
    fs::create_directory(folder.Path().utf8_string() + "/sub");
    const wxString a = Touch(folder, "a.pdf");
    // This needs a file system that distinguishes letter case; elsewhere the call would reopen
    // a.pdf and the case for another file would fail.
    const wxString other = Touch(folder, "A.PDF");
    const wxString hard = folder.Path() + "/hard.pdf";
    // A hard link shares the inode of a.pdf, while the symbolic link made next has its own. That
    // is why the first counts as the same file and the second does not, provided links are not
    // followed.
    ASSERT_EQ(::link(a.utf8_str(), hard.utf8_str()), 0);
    const wxString symlink = folder.Path() + "/link.pdf";
    ASSERT_EQ(::symlink(a.utf8_str(), symlink.utf8_str()), 0);

    struct Case
    {
        const char* what;
        wxString first;
        wxString second;
        bool same;
    };
    // A vanished file has no inode to compare, so only the normalised path is left:
    // `/sub/../gone.pdf` becomes `/gone.pdf` and matches, while `/Gone.pdf` differs by a letter.
    const Case cases[] = {
        {"the same path", a, a, true},
        {"a spelling through .. and .", a, folder.Path() + "/sub/.././a.pdf", true},
        {"a second name of the same inode", a, hard, true},
        {"another letter case is another file", a, other, false},
        {"a link is not its target", a, symlink, false},
        {"a vanished file by its exact path", folder.Path() + "/gone.pdf",
         folder.Path() + "/sub/../gone.pdf", true},
        {"a vanished file and another name", folder.Path() + "/gone.pdf",
         folder.Path() + "/Gone.pdf", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsSameFile(c.first, c.second), c.same);
    }
}

TEST(InProgress, MarkingAndAgeingKeepOnlyFilesMetInTheCycle)
{
    TempFolder folder;
    const wxString a = Touch(folder, "a.pdf");
    const wxString b = Touch(folder, "b.pdf");
    InProgressContainer list;
    list.MarkInProgress(a);
    list.MarkInProgress(folder.Path() + "/./a.pdf"); // the same file: no second entry
    list.MarkInProgress(b);
    ASSERT_EQ(list.GetCount(), 2u);

    // A cycle that meets only a: b goes when the cycle drops the unseen.
    list.ClearSeen();
    // Asking about a file also marks it as met, and this look alone keeps `a` when the unseen are
    // dropped. Asking about a file that is not listed adds nothing, as the count of one below
    // shows.
    EXPECT_TRUE(list.IsInProgress(a));
    EXPECT_FALSE(list.IsInProgress(folder.Path() + "/c.pdf"));
    list.DropUnseenInProgress();
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetAt(0).path, a);

    // No folder `sub` exists in this test, so the file system cannot resolve this spelling; the
    // entry is found through its normalised path.
    list.RemoveInProgress(folder.Path() + "/sub/../a.pdf");
    EXPECT_EQ(list.GetCount(), 0u);
}

// The list answers as IsSameFile does for each of its entries, whatever
// the spelling, also once an entry's file has been replaced at its name (a
// new cycle looks at the files again).
TEST(InProgress, AFileIsKnownByItsInodeOrItsNormalisedPath)
{
    TempFolder folder;
    fs::create_directory(folder.Path().utf8_string() + "/sub");
    const wxString a = Touch(folder, "a.pdf");
    const wxString kept = Touch(folder, "kept.pdf");
    const wxString hard = folder.Path() + "/hard.pdf";
    ASSERT_EQ(::link(a.utf8_str(), hard.utf8_str()), 0);
    const wxString symlink = folder.Path() + "/link.pdf";
    ASSERT_EQ(::symlink(a.utf8_str(), symlink.utf8_str()), 0);
    const wxString other = Touch(folder, "other.pdf");
    InProgressContainer list;
    list.MarkInProgress(kept);
    list.MarkInProgress(a);
    // A path can be marked although no file is there; it is then known by its normalised path
    // only.
    list.MarkInProgress(folder.Path() + "/gone.pdf");
    ASSERT_EQ(list.GetCount(), 3u);

    struct Case
    {
        const char* what;
        wxString path;
        bool inProgress;
    };
    const Case cases[] = {
        {"the same path", a, true},
        {"a spelling through .. and .", folder.Path() + "/sub/.././a.pdf", true},
        {"a second name of the same inode", hard, true},
        {"a link is not its target", symlink, false},
        {"another file", other, false},
        {"a vanished file by another spelling", folder.Path() + "/sub/../gone.pdf", true},
        {"a vanished file and another name", folder.Path() + "/Gone.pdf", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(list.IsInProgress(c.path), c.inProgress);
    }

    // a.pdf replaced by the other file: its second name is no longer it.
    ASSERT_EQ(::rename(other.utf8_str(), a.utf8_str()), 0);
    list.ClearSeen();
    EXPECT_FALSE(list.IsInProgress(hard));
    EXPECT_TRUE(list.IsInProgress(folder.Path() + "/./a.pdf"));

    // A removal takes the entries the same question finds, and only them.
    list.RemoveInProgress(symlink);
    list.RemoveInProgress(hard);
    // Both removals found nothing: the symbolic link was never an entry's file, and hard.pdf is no
    // longer one. The count therefore stays at three.
    EXPECT_EQ(list.GetCount(), 3u);
    list.RemoveInProgress(folder.Path() + "/sub/../gone.pdf");
    list.RemoveInProgress(folder.Path() + "/./a.pdf");
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetAt(0).path, kept);
}

TEST(WaitXml, FirstSeenSurvivesLaterCyclesAndVanishedTicketsAgeOut)
{
    TempFolder folder;
    ManualScanClock clock;
    const wxString ticket = Touch(folder, "job.xml");
    const wxString other = Touch(folder, "other.xml");
    WaitXmlFile list;

    EXPECT_FALSE(list.GetWaitXmlTime(ticket).IsValid());
    // A result of -1 means that the ticket was new and has been added; for a ticket already
    // listed, the call returns its index instead, 0 for the first entry.
    EXPECT_EQ(list.MarkWaitXml(ticket, clock), -1);
    const ScanTime first = clock.Now();
    EXPECT_EQ(list.GetWaitXmlTime(ticket), first);

    clock.Advance(3000);
    EXPECT_EQ(list.MarkWaitXml(other, clock), -1);
    // A later cycle meets the ticket again: its index, its first time kept.
    list.ClearSeen();
    clock.Advance(3000);
    EXPECT_EQ(list.MarkWaitXml(ticket, clock), 0);
    EXPECT_EQ(list.GetWaitXmlTime(ticket), first);
    // The second mark came at 6000 ms, after two advances of 3000, and did not restart the wait. A
    // restart would give 0 here, and a ticket met in every cycle would never time out.
    EXPECT_EQ(clock.Now().Since(list.GetWaitXmlTime(ticket)), 6000);

    // "other" was not met in that cycle: it goes, the ticket stays.
    list.DropUnseenWaitXml();
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetAt(0).path, ticket);
    EXPECT_FALSE(list.GetWaitXmlTime(other).IsValid());

    list.RemoveWaitXml(ticket);
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(MultHot, SortedCollectionByNameIgnoringCaseAndNoFileTwice)
{
    TempFolder folder;
    MultHot collection;
    EXPECT_TRUE(collection.AddPath(Touch(folder, "b.pdf")));
    EXPECT_TRUE(collection.AddPath(Touch(folder, "A.pdf")));
    EXPECT_TRUE(collection.AddPath(Touch(folder, "c.pdf")));
    // The spelling differs but the file is the same, so the call reports false and the collection
    // stays at three.
    EXPECT_FALSE(collection.AddPath(folder.Path() + "/./b.pdf"));
    ASSERT_EQ(collection.GetFileCount(), 3u);
    EXPECT_EQ(collection.GetFilePath(0), folder.Path() + "/A.pdf");
    EXPECT_EQ(collection.GetFilePath(1), folder.Path() + "/b.pdf");
    EXPECT_EQ(collection.GetFilePath(2), folder.Path() + "/c.pdf");
    // An index past the end gives an empty string, and so does asking for the control file when
    // there is none.
    EXPECT_EQ(collection.GetFilePath(3), wxString());
    EXPECT_EQ(collection.GetXmlFile(), wxString());

    // Unsorted additions go to the end; the first control file is the ticket.
    EXPECT_TRUE(collection.AddFile(InputFile(Touch(folder, "a1.XML"), 0, -1), false));
    EXPECT_TRUE(collection.AddFile(InputFile(Touch(folder, "0.xml"), 0, -1), false));
    // 0.xml would come first by name, but these two were added unsorted, so a1.XML stands before
    // it and is taken. Its upper-case extension counts as well.
    EXPECT_EQ(collection.GetXmlFile(), folder.Path() + "/a1.XML");

    collection.RemoveFile(7); // out of range: nothing
    // Removing A.pdf from five files leaves four, and b.pdf moves up to index 0.
    collection.RemoveFile(0);
    EXPECT_EQ(collection.GetFileCount(), 4u);
    EXPECT_EQ(collection.GetFilePath(0), folder.Path() + "/b.pdf");

    // Copies are deep.
    MultHot copy = collection;
    // The original is emptied after the copy was made; the copy must keep its four files.
    collection.Reset();
    EXPECT_TRUE(collection.IsEmpty());
    EXPECT_EQ(copy.GetFileCount(), 4u);
}

TEST(MultHot, SettlesOnlyMoreThanFiveSecondsAfterTheLastAddition)
{
    ManualScanClock clock;
    MultHot collection;
    EXPECT_FALSE(collection.IsSettled(clock)); // no time yet
    collection.SetTimeNow(clock);
    EXPECT_FALSE(collection.IsSettled(clock));
    // Exactly 5000 ms is not enough, and one more millisecond settles the collection.
    clock.Advance(5000);
    EXPECT_FALSE(collection.IsSettled(clock));
    clock.Advance(1);
    EXPECT_TRUE(collection.IsSettled(clock));
    // A new addition starts the wait again; a reset ends it.
    collection.SetTimeNow(clock);
    EXPECT_FALSE(collection.IsSettled(clock));
    collection.outputFile = "x";
    collection.Reset();
    EXPECT_FALSE(collection.GetTime().IsValid());
    EXPECT_TRUE(collection.outputFile.empty());
    clock.Advance(100000);
    // Reset took the time away, and a collection without a time never settles, however far the
    // clock moves.
    EXPECT_FALSE(collection.IsSettled(clock));
}

TEST(Cas, CandidatesGoOldestFirstAndTiesByName)
{
    CasList list;
    Cas late(wxVDateTime(300), 0, Cas::FolderItself);
    Cas early(wxVDateTime(100), 1, Cas::MultiInputFolder);
    Cas tieB(wxVDateTime(200), 2, Cas::FolderItself);
    tieB.path = "/hot/b.pdf";
    // Copying first and changing only the path leaves both with time 200, so nothing but the name
    // can decide their order.
    Cas tieA = tieB;
    tieA.path = "/hot/a.pdf";
    list.Add(late);
    list.Add(tieB);
    list.Add(tieA);
    // Two copies go in before the three entries already there, so the indexes 0 and 1 hold them
    // even before sorting.
    InsertCasCopiesAtFront(list, early, 2);
    ASSERT_EQ(list.GetCount(), 5u);
    EXPECT_EQ(list[0].folderIndex, 1);
    EXPECT_EQ(list[1].folderIndex, 1);

    // The times stand as 100, 100, 300, 200, 200 before this call. Afterwards they rise, and the
    // two at 200 are ordered a.pdf before b.pdf.
    SortCandidates(list);
    EXPECT_EQ(list[0].time.GetValue(), 100);
    EXPECT_EQ(list[2].path, "/hot/a.pdf");
    EXPECT_EQ(list[3].path, "/hot/b.pdf");
    EXPECT_EQ(list[4].time.GetValue(), 300);
    EXPECT_LT(CompareCasTime(early, late), 0);
    // The comparison by time alone calls the two equal; it is the sort that settles ties by name.
    EXPECT_EQ(CompareCasTime(tieA, tieB), 0);
    // The invalid time is older than any file time.
    EXPECT_EQ(EarlierTime(wxVDateTime(), wxVDateTime(5)).GetValue(), wxVDateTime::InvalidValue);
    // An invalid time therefore wins when the earlier one is wanted and loses when the later one
    // is.
    EXPECT_EQ(LaterTime(wxVDateTime(), wxVDateTime(5)).GetValue(), 5);
}

} // namespace
