// Opening for writing and putting a binary data file on disk: the save
// mutex, the temporary file, the replacement and what a failure leaves.

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "FileLock.h"
#include "NamedMutex.h"
#include "SharedFileNames.h"
#include "VDataFile.h"
#include "VDataFileTestUtil.h"

namespace fs = std::filesystem;

namespace
{

// Both block tags have the top bit set, so as int they are negative, while the tags of plain
// values in this file are the small numbers 1 to 4.
constexpr int JobBlock = static_cast<int>(0x80000001u);
constexpr int PageBlock = static_cast<int>(0x80000006u);

// Saves a small job whose every value derives from n, so that a reader can
// tell a whole file from a mixture.
bool SaveJob(const wxString& path, unsigned n)
{
    VDataFile f(path, true);
    f.SetFileVersion(7);
    f.BeginBlock(JobBlock);
    // The length of the string changes with n as well as its digits: 12 gives twelve x's and "12",
    // 100 gives three x's and "100". Files of different jobs therefore differ in size, and a
    // mixture of two shows up.
    f.PutUInt(n, 1).PutString(wxString('x', n % 97) + wxString::Format("%u", n), 2);
    // One to five pages: job 12 has 12 % 5 + 1 = 3.
    for (unsigned page = 0; page < n % 5 + 1; ++page)
    {
        f.PutBool(static_cast<int>(page), PageBlock);
        // Eighths are exact in binary, so the reader may compare the doubles with !=. The cast
        // comes before the minus sign because n is unsigned and would wrap; job 12 stores
        // -12000000084, which needs 64 bits.
        f.PutDouble(n + page / 8.0, 3).PutInt64(-static_cast<int64_t>(n) * 1000000007LL, 4);
        f.EndBlock();
    }
    f.EndBlock();
    // Closes explicitly because the result of the save comes from Close; the destructor would also
    // write the file but could not report a failure.
    return f.Close();
}

// The number of a job file, or -1 when it is not a whole, consistent job.
long CheckJob(const wxString& path)
{
    VDataFile f(path, false);
    // A file that cannot be opened gives -1 just like a damaged one, so callers cannot tell the
    // two apart.
    if (!f.IsUsable() || f.GetFileVersion() != 7 || !f.EnterTag(JobBlock, false))
        return -1;
    unsigned n = 0;
    wxString s;
    // The number has to be read first, since the expected string and everything after it are
    // computed from it.
    if (!f.FindUInt(n, 1) || !f.FindString(s, 2) ||
        s != wxString('x', n % 97) + wxString::Format("%u", n))
        return -1;
    // The page count is not stored but worked out from n again, so a job cut off after some of its
    // pages fails at the first page not found.
    for (unsigned page = 0; page < n % 5 + 1; ++page)
    {
        double d = 0;
        int64_t big = 0;
        if (!f.FindValue(page, PageBlock) || !f.FindDouble(d, 3) || d != n + page / 8.0 ||
            !f.FindInt64(big, 4) || big != -static_cast<int64_t>(n) * 1000000007LL)
            return -1;
        // Back to the level of the job block, where the next page is looked up by its index.
        f.LeaveBlock();
    }
    return f.HasError() ? -1 : static_cast<long>(n);
}

// Shortens the waiting limits for each test and puts the old ones back afterwards. The limits are
// static settings of VDataFile, so without TearDown they would leak into other tests of the same
// program.
class VDataFileSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = VDataFile::GetSaveTimes();
        VDataSaveTimes quick;
        quick.saveMutexWaitMs = 3000;
        quick.replaceMs = 150;
        // Differs from replaceMs on purpose: the test of the wait limits tells by 50 or 150 which
        // of the two was chosen for a name.
        quick.shortReplaceMs = 50;
        quick.retryPauseMs = 5;
        quick.readLockWaitMs = 1000;
        VDataFile::SetSaveTimes(quick);
    }
    void TearDown() override { VDataFile::SetSaveTimes(m_saved); }

    ScratchFolder dir;

private:
    VDataSaveTimes m_saved;
};

bool Exists(const fs::path& p)
{
    // Looks at the link itself, so a link whose target is gone still counts as existing. An error
    // during the lookup is swallowed and answers false.
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

} // namespace

TEST_F(VDataFileSave, SavedJobReadsBackAndLeavesNoTemporaryFile)
{
    const wxString path = dir.WxPath("job.vlx");
    ASSERT_TRUE(SaveJob(path, 12));
    EXPECT_EQ(CheckJob(path), 12);
    ASSERT_TRUE(SaveJob(path, 13)); // over an existing file
    EXPECT_EQ(CheckJob(path), 13);
    EXPECT_FALSE(Exists(dir.Path("job.vlx~")));
}

TEST_F(VDataFileSave, DestructorCompletesAndSecondCloseWritesNothing)
{
    const wxString path = dir.WxPath("job.vlx");
    {
        VDataFile f(path, true);
        f.PutUInt(5, 1);
        EXPECT_FALSE(Exists(dir.Path("job.vlx"))); // nothing on disk before Close
    }
    VDataFile in(path, false);
    EXPECT_EQ(in.GetIntOr(-1, 1), 5);

    VDataFile twice(path, true);
    twice.PutUInt(6, 1);
    ASSERT_TRUE(twice.Close());
    // Three foreign bytes stand in for the saved file: a second Close that wrote again would
    // overwrite them.
    WriteFileBytes(dir.Path("job.vlx"), {1, 2, 3});
    EXPECT_TRUE(twice.Close());
    EXPECT_EQ(ReadFileBytes(dir.Path("job.vlx")), (Bytes{1, 2, 3}));
}

TEST_F(VDataFileSave, FailedSavesReportFailureAndKeepTheOldFile)
{
    const wxString path = dir.WxPath("job.vlx");
    ASSERT_TRUE(SaveJob(path, 21));
    // The raw bytes are kept, not just the job number, so that even a rewrite with equal contents
    // but another layout would be noticed.
    const Bytes old = ReadFileBytes(dir.Path("job.vlx"));

    // The temporary file cannot be created: its name is taken by a folder.
    fs::create_directory(dir.Path("job.vlx~"));
    {
        VDataFile f(path, true);
        // The failure already shows after the constructor, yet values may still be put; Close then
        // reports false, and does so again when repeated.
        EXPECT_TRUE(f.HasOpenError());
        f.PutUInt(1, 1);
        EXPECT_FALSE(f.Close());
        EXPECT_FALSE(f.Close());
    }
    EXPECT_EQ(ReadFileBytes(dir.Path("job.vlx")), old);
    fs::remove(dir.Path("job.vlx~"));

    // A folder that does not exist.
    VDataFile nowhere(dir.WxPath("missing/job.vlx"), true);
    EXPECT_TRUE(nowhere.HasOpenError());
    EXPECT_FALSE(nowhere.Close());
    EXPECT_FALSE(Exists(dir.Path("missing")));

    // An error found while writing: the temporary file goes, the old stays.
    {
        VDataFile f(path, true);
        ASSERT_TRUE(f.IsUsable());
        f.PutUInt(99, 1);
        // On a file open for writing FailIf(true) returns true and makes the save fail, although
        // nothing was wrong with the disk.
        EXPECT_TRUE(f.FailIf(true));
        EXPECT_FALSE(f.Close());
    }
    EXPECT_EQ(ReadFileBytes(dir.Path("job.vlx")), old);
    EXPECT_FALSE(Exists(dir.Path("job.vlx~")));
}

TEST_F(VDataFileSave, LeftoverTemporaryFileIsReplacedWithoutFollowingLinks)
{
    const wxString path = dir.WxPath("job.vlx");
    WriteFileBytes(dir.Path("job.vlx~"), {9, 9, 9});
    ::chmod(dir.Path("job.vlx~").c_str(), 0444);
    ASSERT_TRUE(SaveJob(path, 31));
    EXPECT_EQ(CheckJob(path), 31);

    // A link planted as the temporary file: the file it points to keeps its
    // contents and its permissions.
    WriteFileBytes(dir.Path("victim"), {1, 2, 3});
    ::chmod(dir.Path("victim").c_str(), 0400);
    // Opening the temporary name in the ordinary way would follow the link and write the job into
    // "victim"; the link itself has to be replaced.
    fs::create_symlink(dir.Path("victim"), dir.Path("job.vlx~"));
    ASSERT_TRUE(SaveJob(path, 32));
    EXPECT_EQ(CheckJob(path), 32);
    EXPECT_EQ(ReadFileBytes(dir.Path("victim")), (Bytes{1, 2, 3}));
    struct stat st = {};
    ASSERT_EQ(::stat(dir.Path("victim").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0400u);

    // A read-only target is replaced as well.
    ::chmod(dir.Path("job.vlx").c_str(), 0444);
    ASSERT_TRUE(SaveJob(path, 33));
    EXPECT_EQ(CheckJob(path), 33);
}

TEST_F(VDataFileSave, SavedFileKeepsThePermissionsOfTheFileItReplaces)
{
    const wxString path = dir.WxPath("job.vlx");
    const auto modeOf = [&]
    {
        struct stat st = {};
        EXPECT_EQ(::stat(dir.Path("job.vlx").c_str(), &st), 0);
        return st.st_mode & 0777;
    };
    // The mask belongs to the whole process, so it is fixed here and put back at the end. With 022
    // a new file gets 0666 less the write bits of group and others, which is 0644.
    const mode_t oldMask = ::umask(022);
    ASSERT_TRUE(SaveJob(path, 61));
    EXPECT_EQ(modeOf(), 0644u); // a new file: the usual permissions under the mask
    // None of these equals 0644, so a save that simply created a new file under the mask would be
    // found out.
    for (const mode_t mode : {0600u, 0640u, 0444u})
    {
        ::chmod(dir.Path("job.vlx").c_str(), mode);
        ASSERT_TRUE(SaveJob(path, 62));
        EXPECT_EQ(CheckJob(path), 62);
        EXPECT_EQ(modeOf(), mode);
    }
    ::umask(oldMask);
}

TEST_F(VDataFileSave, WriterOfTheSameBaseNameIsWaitedForWithinALimit)
{
    // The save mutex is named by the base name for the whole machine: names
    // of this process's own keep other runs of this program out of the way.
    const std::string nameA = "a" + std::to_string(::getpid());
    const std::string nameB = "b" + std::to_string(::getpid());
    fs::create_directory(dir.Path("other"));
    const wxString path = dir.WxPath(nameA + ".vlx");
    ASSERT_TRUE(SaveJob(path, 41));
    const Bytes old = ReadFileBytes(dir.Path(nameA + ".vlx"));

    // The same base name with another extension in another folder shares
    // the save mutex.
    NamedMutex other(VDataFile::SaveMutexName(dir.WxPath("other/" + nameA + ".dat")));
    ASSERT_TRUE(other.TryLock());
    VDataSaveTimes times = VDataFile::GetSaveTimes();
    // Cut from 3000 to 60 ms, because the next save is meant to run into the limit while this test
    // holds the mutex.
    times.saveMutexWaitMs = 60;
    VDataFile::SetSaveTimes(times);
    {
        VDataFile f(path, true);
        // The mutex is taken on opening rather than in Close, so a timeout appears as an open
        // error and no temporary file is left.
        EXPECT_TRUE(f.HasOpenError());
        f.PutUInt(1, 1);
        EXPECT_FALSE(f.Close());
    }
    EXPECT_EQ(ReadFileBytes(dir.Path(nameA + ".vlx")), old);
    EXPECT_FALSE(Exists(dir.Path(nameA + ".vlx~")));

    // A writer that finishes in time is waited for.
    times.saveMutexWaitMs = 20000;
    VDataFile::SetSaveTimes(times);
    // The mutex is locked by the test's thread and unlocked by this one, so NamedMutex must allow
    // a release from another thread. The limit of 20 seconds leaves ample room over the 50 ms
    // pause on a slow machine.
    std::thread release(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            other.Unlock();
        });
    EXPECT_TRUE(SaveJob(path, 42));
    release.join();
    EXPECT_EQ(CheckJob(path), 42);

    // Different base names do not wait for each other.
    NamedMutex b(VDataFile::SaveMutexName(dir.WxPath(nameB + ".vlx")));
    ASSERT_TRUE(b.TryLock());
    // With b still held, a single mutex for all names would make this save wait its 20 seconds and
    // fail.
    EXPECT_TRUE(SaveJob(path, 43));
}

TEST_F(VDataFileSave, ReaderBlocksReplacementUntilTheLimit)
{
    const wxString path = dir.WxPath("job.vlx");
    ASSERT_TRUE(SaveJob(path, 51));
    const Bytes old = ReadFileBytes(dir.Path("job.vlx"));
    {
        FileLock reader = FileLock::OpenShared(path, 1000);
        ASSERT_TRUE(reader.IsLocked());
        // The shared lock keeps the old file in place, and the save gives up after the 150 ms set
        // for ordinary names.
        EXPECT_FALSE(SaveJob(path, 52));
    }
    EXPECT_EQ(ReadFileBytes(dir.Path("job.vlx")), old);
    // The new contents wait, whole, in the temporary file.
    EXPECT_EQ(CheckJob(dir.WxPath("job.vlx~")), 52);

    // The reader's lock ended with its block. The temporary file left by job 52 must neither
    // hinder this save nor outlive it.
    ASSERT_TRUE(SaveJob(path, 53));
    EXPECT_EQ(CheckJob(path), 53);
    EXPECT_FALSE(Exists(dir.Path("job.vlx~")));
}

TEST_F(VDataFileSave, NamesOfMutexAndWaitLimit)
{
    struct NameCase
    {
        wxString path;
        wxString mutex;
    };
    // The folder and the last extension are dropped and the prefix put in front:
    // "relative.tmp.vlx" keeps its ".tmp", and a name without an extension stays whole.
    const NameCase names[] = {
        {"/data/jobs/job.vlx", "VorlexRadozurSavejob"},
        {"relative.tmp.vlx", "VorlexRadozurSaverelative.tmp"},
        {"/x/Marks", "VorlexRadozurSaveMarks"},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(VDataFile::SaveMutexName(c.path), c.mutex);
    EXPECT_EQ(VDataFile::SaveMutexName("/one/a.vlx"), VDataFile::SaveMutexName("/two/a.dat"));
    // The prefix has 17 characters, so 243 more fill the limit of 260 exactly; the next case has
    // 250 and loses its last seven.
    EXPECT_EQ(VDataFile::SaveMutexName("/x/" + wxString('n', 243) + ".vlx").length(), 260u);
    EXPECT_EQ(VDataFile::SaveMutexName("/x/" + wxString('n', 250) + ".vlx"),
              "VorlexRadozurSave" + wxString('n', 243));

    const SharedFileNames defaults = SharedFileNames::Get();
    struct LimitCase
    {
        wxString path;
        bool isShort;
    };
    // The whole file name decides, extension and case included: "marks.vlx" and "Marks.vlx.bak"
    // get the ordinary limit.
    const LimitCase limits[] = {
        {"/u/Marks.vlx", true},      {"/u/CustMarks.vlx", true}, {"/u/NewTemplate.vlx", true},
        {"/u/PageSize.ini", true},   {"/u/marks.vlx", false},    {"/u/Last.vlx", false},
        {"/u/Marks.vlx.bak", false}, {"/u/job.vlx", false},
    };
    for (const LimitCase& c : limits)
        EXPECT_EQ(VDataFile::ReplaceLimitMs(c.path), c.isShort ? 50 : 150) << c.path;

    SharedFileNames configured = defaults;
    // A configured name takes the place of the default, so "Marks.vlx" falls back to the ordinary
    // limit. The names are shared by the whole program and are put back below.
    configured.marks = "StudioMarks.vlx";
    SharedFileNames::Set(configured);
    EXPECT_EQ(VDataFile::ReplaceLimitMs("/u/StudioMarks.vlx"), 50);
    EXPECT_EQ(VDataFile::ReplaceLimitMs("/u/Marks.vlx"), 150);
    SharedFileNames::Set(defaults);
}

TEST_F(VDataFileSave, ConcurrentWritersAndReadersNeverMeetAPartialFile)
{
    VDataSaveTimes times = VDataFile::GetSaveTimes();
    // Two readers and four writers compete for one file, so the limits are raised far above the
    // fixture's; otherwise mere crowding could fail a save.
    times.replaceMs = 20000;
    times.saveMutexWaitMs = 60000;
    VDataFile::SetSaveTimes(times);

    const wxString path = dir.WxPath("shared.vlx");
    // Saved before any reader starts, so that the first read already finds a file.
    ASSERT_TRUE(SaveJob(path, 1));
    std::atomic<bool> writing{true};
    std::atomic<int> failedSaves{0};
    std::atomic<int> badReads{0};
    std::atomic<int> reads{0};

    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r)
        readers.emplace_back(
            [&]
            {
                while (writing)
                {
                    if (CheckJob(path) < 0)
                        ++badReads;
                    ++reads;
                }
            });
    std::vector<std::thread> writers;
    // The writers make 32 saves with the numbers 100 to 107, 200 to 207 and so on up to 407. The
    // loop variable is captured by value because it changes while the threads run.
    for (unsigned w = 0; w < 4; ++w)
        writers.emplace_back(
            [&, w]
            {
                for (unsigned i = 0; i < 8; ++i)
                    if (!SaveJob(path, 100 * (w + 1) + i))
                        ++failedSaves;
            });
    for (auto& t : writers)
        t.join();
    // Cleared after the writers are joined, so the readers keep reading through all the saves;
    // joining the readers first would wait for ever.
    writing = false;
    for (auto& t : readers)
        t.join();

    EXPECT_EQ(failedSaves, 0);
    EXPECT_GT(reads, 0);
    EXPECT_EQ(badReads, 0) << "of " << reads;
    // The last file must come from one of the writers, whose numbers start at 100, not from job 1.
    EXPECT_GE(CheckJob(path), 100);
    EXPECT_FALSE(Exists(dir.Path("shared.vlx~")));
}
