#include "FileCompleteness.h"
#include "InputFiles.h"
#include "ManualScanClock.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

void Append(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// Sets the modification time seconds from now.
// Times count from one whole second taken once, so that two files given the
// same offset get exactly the same time (a tie that their names decide).
void SetModified(const fs::path& path, long secondsFromNow)
{
    static const time_t base = ::time(nullptr);
    struct timespec times[2];
    times[0].tv_sec = base + secondsFromNow;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

wxString W(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

class CompletenessTest : public ::testing::Test
{
protected:
    // Looks at the file once per simulated scan, `step` ms apart, until it
    // counts as complete; the simulated time that took, or -1 past `limit`.
    int64_t TimeUntilComplete(const fs::path& path, int64_t step, int64_t limit)
    {
        const int64_t start = m_clock.Now().GetValue();
        while (m_clock.Now().GetValue() - start <= limit)
        {
            if (m_tracker.IsComplete(W(path)))
                return m_clock.Now().GetValue() - start;
            m_clock.Advance(step);
        }
        return -1;
    }

    TempFolder m_dir;
    ManualScanClock m_clock;
    FileCompleteness m_tracker{m_clock};
};

TEST_F(CompletenessTest, AFileGrowingBetweenScansIsTakenOnlyOnceItStopped)
{
    const fs::path file = m_dir.FsFile("photo.jpg");
    Append(file, "part");
    for (int step = 0; step < 5; ++step)
    {
        EXPECT_FALSE(m_tracker.IsComplete(W(file))) << step;
        m_clock.Advance(3000);
        Append(file, "more"); // a slow copy: a bit more at every scan
    }
    // Quiet from here: taken once it has not changed for two seconds.
    EXPECT_FALSE(m_tracker.IsComplete(W(file)));
    m_clock.Advance(1999);
    EXPECT_FALSE(m_tracker.IsComplete(W(file)));
    m_clock.Advance(1);
    EXPECT_TRUE(m_tracker.IsComplete(W(file)));
}

TEST_F(CompletenessTest, AFileHeldOpenByItsWriterIsNotTaken)
{
    const fs::path file = m_dir.FsFile("held.jpg");
    Append(file, "data");
    const int writer = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    if (ProbeForWriter(W(file)) == WriterProbe::CannotTell)
    {
        ::close(writer);
        GTEST_SKIP() << "this file system refuses leases";
    }
    EXPECT_EQ(ProbeForWriter(W(file)), WriterProbe::Writer);
    for (int scan = 0; scan < 40; ++scan)
    {
        m_clock.Advance(3000);
        EXPECT_FALSE(m_tracker.IsComplete(W(file))) << scan;
    }
    ::close(writer);
    EXPECT_EQ(ProbeForWriter(W(file)), WriterProbe::NoWriter);
    // Its quiet time starts once the writer let go.
    EXPECT_EQ(TimeUntilComplete(file, 1000, 120000), 2000);
}

// The files behind the leading one are only refreshed: their quiet time
// runs (a change starts it again), and the rules judge a file once it leads.
TEST_F(CompletenessTest, RefreshedFilesKeepTheirQuietTimeUntilTheyLead)
{
    const fs::path file = m_dir.FsFile("next.jpg");
    Append(file, "part");
    m_tracker.Refresh(W(file));
    m_clock.Advance(1500);
    Append(file, "more");
    m_tracker.Refresh(W(file));
    m_clock.Advance(1999);
    m_tracker.Refresh(W(file));
    EXPECT_FALSE(m_tracker.IsComplete(W(file)));
    m_clock.Advance(1);
    EXPECT_TRUE(m_tracker.IsComplete(W(file)));

    const fs::path held = m_dir.FsFile("held.jpg");
    Append(held, "data");
    const int writer = ::open(held.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    if (ProbeForWriter(W(held)) == WriterProbe::CannotTell)
    {
        ::close(writer);
        GTEST_SKIP() << "this file system refuses leases";
    }
    for (int scan = 0; scan < 5; ++scan)
    {
        m_tracker.Refresh(W(held));
        m_clock.Advance(3000);
    }
    // It leads while its writer holds it: refused, and its quiet time
    // starts once the writer let go.
    EXPECT_FALSE(m_tracker.IsComplete(W(held)));
    ::close(writer);
    EXPECT_EQ(TimeUntilComplete(held, 1000, 120000), 2000);
}

// The scan looks again when the earliest running quiet time ends: the end
// of a look's quiet time after now, none once every quiet time is over.
TEST_F(CompletenessTest, TheNextQuietEndIsTheEarliestStillToCome)
{
    const auto next = [&] { return m_tracker.NextQuietEnd(m_clock.Now()); };
    EXPECT_FALSE(next().IsValid());
    const int64_t start = m_clock.Now().GetValue();
    Append(m_dir.FsFile("a.jpg"), "a");
    m_tracker.Refresh(m_dir.File("a.jpg"));
    m_clock.Advance(500);
    Append(m_dir.FsFile("b.jpg"), "b");
    m_tracker.Refresh(m_dir.File("b.jpg"));
    ASSERT_TRUE(next().IsValid());
    EXPECT_EQ(next().GetValue(), start + 2000);
    m_clock.Advance(1500); // a's quiet time is over now, b's runs
    EXPECT_EQ(next().GetValue(), start + 2500);
    // A change starts b's quiet time again.
    Append(m_dir.FsFile("b.jpg"), "more");
    m_tracker.Refresh(m_dir.File("b.jpg"));
    EXPECT_EQ(next().GetValue(), start + 4000);
    m_clock.Advance(2000);
    EXPECT_FALSE(next().IsValid());
}

TEST_F(CompletenessTest, PdfEndMarkerDecidesBetweenTwoAndThirtySeconds)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        int64_t expected; // simulated ms until taken, at 1 s scans
    };
    const Case cases[] = {
        {"complete PDF", "%PDF-1.4\n...\n%%EOF\n", 2000},
        {"cut short before its marker", "%PDF-1.4\n...\n", 30000},
        {"marker only further back than the last 1024 bytes",
         "%PDF-1.4\n%%EOF\n" + std::string(1100, 'x'), 30000},
        {"marker just inside the last 1024 bytes", "%PDF-1.4\n%%EOF" + std::string(1019, 'x'),
         2000},
        {"an image needs no marker", "", 2000},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path file =
            m_dir.FsFile("f" + std::to_string(index++) + (c.bytes.empty() ? ".png" : ".PDF"));
        Append(file, c.bytes.empty() ? "png" : c.bytes);
        EXPECT_EQ(TimeUntilComplete(file, 1000, 60000), c.expected);
    }
}

TEST_F(CompletenessTest, OnlyVisibleRegularFilesAndTheTrackerForgets)
{
    Append(m_dir.FsFile(".hidden.pdf"), "%%EOF");
    Append(m_dir.FsFile("target.pdf"), "%%EOF");
    fs::create_symlink(m_dir.FsFile("target.pdf"), m_dir.FsFile("link.pdf"));
    fs::create_directories(m_dir.FsFile("folder.pdf"));
    ASSERT_EQ(::mkfifo(m_dir.FsFile("fifo.pdf").c_str(), 0600), 0);
    for (const char* name : {".hidden.pdf", "link.pdf", "folder.pdf", "fifo.pdf", "missing.pdf"})
        EXPECT_EQ(TimeUntilComplete(m_dir.FsFile(name), 5000, 60000), -1) << name;

    EXPECT_EQ(TimeUntilComplete(m_dir.FsFile("target.pdf"), 1000, 60000), 2000);
    // Only the file's own name hides it, not a folder above it.
    fs::create_directories(m_dir.FsFile(".kept"));
    Append(m_dir.FsFile(".kept") / "inside.pdf", "%%EOF");
    EXPECT_EQ(TimeUntilComplete(m_dir.FsFile(".kept") / "inside.pdf", 1000, 60000), 2000);
    // A file not met in a scan is forgotten, and starts its quiet time anew.
    m_tracker.ClearSeen();
    m_tracker.DropUnseen();
    EXPECT_EQ(m_tracker.GetCount(), 0u);
    EXPECT_FALSE(m_tracker.IsComplete(m_dir.File("target.pdf")));
}

TEST(InputFiles, UsableInputsByNameTypeAndCompleteness)
{
    TempFolder dir;
    ManualScanClock clock;
    FileCompleteness tracker(clock);
    for (const char* name : {"a.pdf", "b.txt", "c:d.pdf", "e.tmp"})
        Append(dir.FsFile(name), "%%EOF");
    const auto usable = [&](const char* name)
    {
        tracker.IsComplete(dir.File(name)); // the first look
        clock.Advance(FileCompleteness::StableMilliseconds);
        return IsUsableInputFile(dir.File(name), tracker);
    };
    EXPECT_TRUE(usable("a.pdf"));
    EXPECT_FALSE(usable("b.txt"));
    EXPECT_FALSE(usable("c:d.pdf"));
    EXPECT_FALSE(usable("e.tmp"));
    // A read-only input is usable: moving it needs only the folder's rights.
    ::chmod(dir.FsFile("a.pdf").c_str(), 0444);
    EXPECT_TRUE(IsUsableInputFile(dir.File("a.pdf"), tracker));
    EXPECT_FALSE(IsUsableInputFile(wxString(), tracker));
}

TEST(InputFiles, CollectFilesOrdersByArrivalAndLeavesAsideWhatIsNoInput)
{
    TempFolder dir;
    // Modification times in the future: later than any birth time, so they
    // decide the arrival order.
    const struct
    {
        const char* name;
        long seconds;
    } files[] = {{"late.pdf", 300}, {"early.PDF", 100}, {"b.png", 200},      {"a.png", 200},
                 {"note.txt", 50},  {"order.XML", 150}, {".hidden.pdf", 10}, {"bad:name.pdf", 20}};
    for (const auto& f : files)
    {
        Append(dir.FsFile(f.name), "x");
        SetModified(dir.FsFile(f.name), f.seconds);
    }
    fs::create_symlink(dir.FsFile("late.pdf"), dir.FsFile("link.pdf"));
    fs::create_directories(dir.FsFile("sub.pdf"));

    std::vector<std::string> told;
    FolderLister lister([&](const wxString& line) { told.push_back(line.utf8_string()); });
    CasList inputs;
    ASSERT_TRUE(lister.CollectFiles(dir.Path(), "*.*", inputs));
    std::vector<std::string> names;
    for (std::size_t i = 0; i < inputs.GetCount(); ++i)
        names.push_back(fs::path(inputs[i].path.utf8_string()).filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"early.PDF", "a.png", "b.png", "late.pdf"}));
    EXPECT_EQ(inputs[0].time.GetValue() < inputs[1].time.GetValue(), true);

    CasList tickets;
    ASSERT_TRUE(lister.CollectFiles(dir.Path(), "*.xml", tickets));
    ASSERT_EQ(tickets.GetCount(), 1u);
    EXPECT_EQ(tickets[0].path, dir.File("order.XML"));
    // The bad name is told once, however often the folder is listed.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("bad:name.pdf"), std::string::npos);

    CasList none;
    EXPECT_FALSE(lister.CollectFiles(dir.File("missing"), "*.*", none));
}

// Within a scan cycle a folder's read is kept for the listings after it;
// once the reads are dropped a file is looked at again, so a file replaced
// under the same name is judged as what it is now.
TEST(InputFiles, AKeptReadServesUntilDroppedAndAReplacedFileIsJudgedAgain)
{
    TempFolder dir;
    TempFolder elsewhere;
    Append(dir.FsFile("a.pdf"), "x");
    Append(dir.FsFile("t.xml"), "x");
    Append(elsewhere.FsFile("target.pdf"), "x");
    fs::create_symlink(elsewhere.FsFile("target.pdf"), dir.FsFile("d.pdf"));
    const auto names = [&](FolderLister& lister, const char* mask)
    {
        CasList files;
        lister.CollectFiles(dir.Path(), mask, files);
        std::vector<std::string> found;
        for (std::size_t i = 0; i < files.GetCount(); ++i)
            found.push_back(fs::path(files[i].path.utf8_string()).filename().string());
        return found;
    };
    const auto links = [&](FolderLister& lister)
    {
        std::vector<std::string> found;
        for (const wxString& link : lister.ListLinks(dir.Path()))
            found.push_back(fs::path(link.utf8_string()).filename().string());
        return found;
    };
    using Names = std::vector<std::string>;

    FolderLister lister;
    lister.KeepReads();
    EXPECT_EQ(names(lister, "*.*"), Names{"a.pdf"});
    lister.StopKeeping();
    // a.pdf becomes a link to a file elsewhere, and e.pdf comes in.
    fs::remove(dir.FsFile("a.pdf"));
    fs::create_symlink(elsewhere.FsFile("target.pdf"), dir.FsFile("a.pdf"));
    Append(dir.FsFile("e.pdf"), "x");
    EXPECT_EQ(names(lister, "*.*"), Names{"a.pdf"});
    EXPECT_EQ(names(lister, "*.xml"), Names{"t.xml"});
    EXPECT_EQ(links(lister), Names{"d.pdf"});

    lister.DropReads();
    EXPECT_EQ(names(lister, "*.*"), Names{"e.pdf"});
    EXPECT_EQ(links(lister), (Names{"a.pdf", "d.pdf"}));
    // Not kept: each listing reads the folder afresh.
    fs::remove(dir.FsFile("e.pdf"));
    Append(dir.FsFile("e.PNG"), "x");
    EXPECT_EQ(names(lister, "*.*"), Names{"e.PNG"});
}

// A listing that refreshes the looks keeps each listed file's quiet time as
// Refresh does: a file replaced under the same name starts it again.
TEST(InputFiles, ListingRefreshesTheQuietTimeOfTheFilesItLists)
{
    TempFolder dir;
    ManualScanClock clock;
    FileCompleteness tracker(clock);
    FolderLister lister;
    const auto list = [&]
    {
        CasList files;
        lister.CollectFiles(dir.Path(), "*.*", files, &tracker);
        return files.GetCount();
    };
    Append(dir.FsFile("a.jpg"), "one");
    Append(dir.FsFile("skip.txt"), "one");
    EXPECT_EQ(list(), 1u);
    EXPECT_EQ(tracker.GetCount(), 1u); // only what was listed
    clock.Advance(1500);
    // Replaced by another file of the same name and size.
    Append(dir.FsFile(".a.jpg.part"), "two");
    fs::rename(dir.FsFile(".a.jpg.part"), dir.FsFile("a.jpg"));
    EXPECT_EQ(list(), 1u);
    clock.Advance(1999);
    EXPECT_EQ(list(), 1u);
    EXPECT_FALSE(tracker.IsComplete(dir.File("a.jpg")));
    clock.Advance(1);
    EXPECT_TRUE(tracker.IsComplete(dir.File("a.jpg")));
}

TEST(InputFiles, ArrivalTimeIsTheLaterOfModificationAndBirth)
{
    TempFolder dir;
    Append(dir.FsFile("old.pdf"), "x");
    SetModified(dir.FsFile("old.pdf"), -100000);
    const wxVDateTime now = wxVDateTime::Now();
    // A file copied in with an old modification time still arrives now.
    const wxVDateTime arrival = GetArrivalTime(dir.File("old.pdf"));
    ASSERT_TRUE(arrival.IsValid());
    EXPECT_GT(arrival.GetValue(), now.GetValue() - 60000);
    EXPECT_FALSE(GetArrivalTime(dir.File("missing.pdf")).IsValid());
}

TEST(InputFiles, ExpandingFoldersAndFilesInAList)
{
    TempFolder dir;
    fs::create_directories(dir.FsFile("three"));
    fs::create_directories(dir.FsFile("empty"));
    for (const char* name :
         {"three/c.pdf", "three/a.pdf", "three/b.jpg", "three/x.txt", "empty/note.txt", "one.pdf"})
        Append(dir.FsFile(name), "x");
    const wxString three = dir.File("three");
    const auto paths = [](const PoleInputFile& list)
    {
        std::vector<std::string> got;
        for (const InputFile& entry : list)
            got.push_back(entry.path.utf8_string());
        return got;
    };

    PoleInputFile list;
    for (const char* entry : {"/e0", "/e1", "/FOLDER", "/e3", "/e4"})
        list.Add(InputFile(entry, InputFile::MoveAfterJob, InputFile::NoPageGroup));
    int position = 2;
    ExpandInputEntry(InputFile(three + "/", InputFile::DeleteAfterJob, 3), list, position);
    EXPECT_EQ(paths(list), (std::vector<std::string>{"/e0", "/e1", (three + "/a.pdf").utf8_string(),
                                                     (three + "/b.jpg").utf8_string(),
                                                     (three + "/c.pdf").utf8_string(), "/e3", "/e4"}));
    EXPECT_EQ(position, 4);
    // The folder's files carry its end action and page group.
    EXPECT_EQ(list[3].endAction, InputFile::DeleteAfterJob);
    EXPECT_EQ(list[4].pageGroup, 3);
    EXPECT_EQ(list[5].endAction, InputFile::MoveAfterJob);

    // Nothing accepted, or neither file nor folder: unchanged.
    position = 1;
    ExpandInputEntry(InputFile(dir.File("empty"), InputFile::MoveAfterJob, 0), list, position);
    ExpandInputEntry(InputFile(dir.File("missing.pdf"), InputFile::MoveAfterJob, 0), list, position);
    EXPECT_EQ(list.GetCount(), 7u);
    EXPECT_EQ(position, 1);
    // A file beyond the list is appended and the position moves on.
    position = 7;
    ExpandInputEntry(InputFile(dir.Path() + "/three/../one.pdf", InputFile::MoveAfterJob, 0), list,
                     position);
    EXPECT_EQ(list[list.GetCount() - 1].path, dir.File("one.pdf"));
    EXPECT_EQ(position, 8);

    // An appended path already present is not added twice: it takes the
    // new entry's action.
    PoleInputFile inputs;
    inputs.Add(InputFile(three + "/a.pdf", InputFile::KeepAction, InputFile::NoPageGroup));
    position = 5;
    ExpandInputEntry(InputFile(three, InputFile::DeleteAfterJob, 3), inputs, position);
    ASSERT_EQ(inputs.GetCount(), 3u);
    EXPECT_EQ(inputs[1].path, three + "/b.jpg");
    EXPECT_EQ(inputs[1].endAction, InputFile::DeleteAfterJob);
    EXPECT_EQ(inputs[2].pageGroup, 3);
    EXPECT_EQ(inputs[0].endAction, InputFile::DeleteAfterJob); // took the new action
}
} // namespace
