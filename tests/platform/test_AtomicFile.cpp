// Replacing a file: what lies at the target and beside it after a success, after
// a failure at each step and after a kill; the permissions the new file gets.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "InterruptCleanup.h"

#include "TempFolder.h"

namespace fs = std::filesystem;

namespace
{

class Folder
{
public:
    std::string operator/(const char* name) const { return m_temp.FsFile(name).string(); }
    // Every name in the folder, to see that no temporary file stayed behind.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_temp.FsPath()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    TempFolder m_temp{"vlxatomic"};
};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

mode_t ModeOf(const std::string& path)
{
    struct stat st = {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

class UmaskScope
{
public:
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }

private:
    mode_t m_old;
};

using Names = std::vector<std::string>;

TEST(AtomicFile, ReplacesTheTargetAndLeavesNothingBeside)
{
    Folder dir;
    const std::string target = dir / "settings.ini";
    WriteAll(target, "old contents");

    AtomicFile file(target);
    ASSERT_TRUE(file.IsOpen()) << file.Error();
    EXPECT_NE(file.TempPath(), target);
    EXPECT_EQ(fs::path(file.TempPath()).parent_path(), fs::path(target).parent_path());
    ASSERT_TRUE(file.Write("new ", 4));
    ASSERT_TRUE(file.Write("contents", 8));
    // Until the commit the target keeps its old contents.
    EXPECT_EQ(ReadAll(target), "old contents");
    ASSERT_TRUE(file.Commit()) << file.Error();
    EXPECT_TRUE(file.IsCommitted());
    EXPECT_EQ(ReadAll(target), "new contents");
    EXPECT_EQ(dir.Names(), Names{"settings.ini"});

    // A name as long as a name may be.
    const std::string longName = dir / std::string(255, 'n').c_str();
    ASSERT_TRUE(WriteFileAtomically(longName, "long", 4));
    EXPECT_EQ(ReadAll(longName), "long");
    fs::remove(longName);

    std::string error = "untouched";
    ASSERT_TRUE(WriteFileAtomically(target, "third", 5, 0644, true, &error));
    EXPECT_EQ(ReadAll(target), "third");
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(dir.Names(), Names{"settings.ini"});
}

TEST(AtomicFile, PermissionsOfNewAndKeptTargets)
{
    struct Case
    {
        const char* what;
        int existingMode; // -1: no target yet
        mode_t newFileMode;
        bool keepTargetMode;
        mode_t mask;
        mode_t expected;
    };
    const Case cases[] = {
        {"new file, mask narrows", -1, 0644, true, 022, 0644},
        {"new file, group-only mask", -1, 0666, true, 027, 0640},
        {"new private file", -1, 0600, true, 022, 0600},
        {"kept private target", 0600, 0644, true, 022, 0600},
        {"kept wide target ignores the mask", 0666, 0644, true, 077, 0666},
        {"kept read-only target", 0444, 0644, true, 022, 0444},
        {"target mode not kept", 0600, 0644, false, 022, 0644},
        {"target mode not kept, mask applies", 0666, 0666, false, 077, 0600},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Folder dir;
        const std::string target = dir / "file";
        if (c.existingMode >= 0)
        {
            WriteAll(target, "old");
            ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.existingMode)), 0);
        }
        UmaskScope mask(c.mask);
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(target, "new", 3, c.newFileMode, c.keepTargetMode, &error))
            << error;
        EXPECT_EQ(ReadAll(target), "new");
        EXPECT_EQ(ModeOf(target), c.expected);
    }
}

TEST(AtomicFile, PrivateContentsAreNeverReadableByOthersWhileWritten)
{
    Folder dir;
    const std::string target = dir / "store";
    WriteAll(target, "secret");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    UmaskScope mask(0);
    AtomicFile file(target, 0644, true);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(ModeOf(file.TempPath()) & 077, 0u);
}

TEST(AtomicFile, FailuresLeaveTheOldFileAndNoTemporaryFile)
{
    Folder dir;
    const std::string target = dir / "job";
    WriteAll(target, "old");

    // The folder does not exist: nothing can be created.
    {
        AtomicFile file(dir / "missing/job");
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.Error().empty());
        EXPECT_FALSE(file.Write("x", 1));
        EXPECT_FALSE(file.Commit());
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(dir / "missing/job", "x", 1, 0644, true, &error));
        EXPECT_FALSE(error.empty());
    }

    // A folder that takes no new files, whoever asks (the test may run as
    // the superuser, for whom permissions refuse nothing).
    {
        AtomicFile file("/proc/self/vlx-atomic-target");
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.Error().empty());
        EXPECT_FALSE(file.Commit());
    }

    // The rename fails: the target is a folder with contents.
    {
        const std::string folderTarget = dir / "folder";
        fs::create_directory(folderTarget);
        WriteAll(folderTarget + "/inside", "kept");
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(folderTarget, "new", 3, 0644, true, &error));
        EXPECT_NE(error.find("rename"), std::string::npos) << error;
        EXPECT_EQ(ReadAll(folderTarget + "/inside"), "kept");
        fs::remove_all(folderTarget);
    }

    // Nothing was written through the descriptor a caller abandoned.
    {
        AtomicFile file(target);
        ASSERT_TRUE(file.IsOpen());
        ASSERT_TRUE(file.Write("half", 4));
    }
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(dir.Names(), Names{"job"});
}

TEST(AtomicFile, AFailedWriteIsNeverCommitted)
{
    Folder dir;
    const std::string target = dir / "job";
    WriteAll(target, "old");

    // A file size limit makes the kernel cut the write short, then refuse it,
    // as a full disk would.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous = {};
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    struct rlimit oldLimit = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    struct rlimit small = oldLimit;
    small.rlim_cur = 10;

    AtomicFile file(target);
    ASSERT_TRUE(file.IsOpen());
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string big(100, 'n');
    const bool written = file.Write(big.data(), big.size());
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(written);
    EXPECT_FALSE(file.Error().empty());
    // Later writes that would fit cannot mend the gap.
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_FALSE(file.Commit());
    EXPECT_FALSE(file.IsCommitted());
    EXPECT_EQ(ReadAll(target), "old");
}

TEST(AtomicFile, ARenameThatFailedCanBeRetried)
{
    Folder dir;
    const std::string target = dir / "job";
    fs::create_directory(target);
    WriteAll(target + "/inside", "x");

    AtomicFile file(target);
    ASSERT_TRUE(file.Write("new", 3));
    EXPECT_FALSE(file.Commit());
    EXPECT_FALSE(file.IsCommitted());
    EXPECT_TRUE(fs::exists(file.TempPath()));

    fs::remove_all(target);
    ASSERT_TRUE(file.Commit()) << file.Error();
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(dir.Names(), Names{"job"});
}

TEST(AtomicFile, AFixedTemporaryNameIsNeverTakenOver)
{
    Folder dir;
    const std::string target = dir / "job";
    const std::string temp = dir / "job~";
    const std::string victim = dir / "victim";
    WriteAll(target, "old");
    WriteAll(victim, "victim");

    struct Planted
    {
        const char* what;
        bool link;
    };
    for (const Planted& p : {Planted{"a link", true}, Planted{"a file", false}})
    {
        SCOPED_TRACE(p.what);
        if (p.link)
            fs::create_symlink(victim, temp);
        else
            WriteAll(temp, "leftover");
        {
            AtomicFile file(target, temp, 0644, true);
            EXPECT_FALSE(file.IsOpen());
            EXPECT_FALSE(file.Error().empty());
            EXPECT_FALSE(file.Commit());
        }
        // Neither the planted name nor what it points at is touched.
        EXPECT_TRUE(fs::exists(fs::symlink_status(temp)));
        EXPECT_EQ(ReadAll(victim), "victim");
        EXPECT_EQ(ReadAll(target), "old");
        fs::remove(temp);
    }

    {
        AtomicFile file(target, temp, 0644, true);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.TempPath(), temp);
        ASSERT_TRUE(file.Write("new", 3));
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
}

TEST(AtomicFile, AKeptTemporaryFileStaysWithItsContents)
{
    Folder dir;
    const std::string target = dir / "job";
    WriteAll(target, "old");
    std::string tempPath;
    {
        AtomicFile file(target);
        ASSERT_TRUE(file.Write("complete", 8));
        tempPath = file.TempPath();
        file.KeepTemporaryFile();
    }
    EXPECT_EQ(ReadAll(tempPath), "complete");
    EXPECT_EQ(ReadAll(target), "old");
}

TEST(AtomicFile, WithinAnOpenFolder)
{
    Folder dir;
    fs::create_directory(dir / "sub");
    const std::string target = dir / "sub/file";
    WriteAll(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const int folder = ::open((dir / "sub").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    {
        AtomicFile file(folder, "file");
        ASSERT_TRUE(file.IsOpen()) << file.Error();
        EXPECT_EQ(file.TempPath().find('/'), std::string::npos);
        ASSERT_TRUE(file.Write("new", 3));
        ASSERT_TRUE(file.Commit()) << file.Error();
    }
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(ModeOf(target), 0640u);

    // Only a name within the folder; a folder in its place is not replaced.
    EXPECT_FALSE(AtomicFile(folder, "../escape").IsOpen());
    for (const char* name : {"", ".", ".."})
        EXPECT_FALSE(AtomicFile(folder, name).IsOpen()) << name;
    fs::create_directory(dir / "sub/taken");
    WriteAll(dir / "sub/taken/inside", "kept");
    {
        AtomicFile file(folder, "taken");
        ASSERT_TRUE(file.Write("x", 1));
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(ReadAll(dir / "sub/taken/inside"), "kept");
    ::close(folder);
    EXPECT_FALSE(fs::exists(dir / "escape"));
    fs::remove_all(dir / "sub/taken");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / "sub"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, Names{"file"});
}

// A process killed while it writes, or just after the commit, leaves a whole
// file at the target: the old one or the new one.
TEST(AtomicFile, AKillLeavesTheOldFileOrTheNewOne)
{
    for (const bool killAfterCommit : {false, true})
    {
        SCOPED_TRACE(killAfterCommit ? "after the commit" : "while writing");
        Folder dir;
        const std::string target = dir / "job";
        WriteAll(target, "old");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(ready[0]);
            AtomicFile file(target);
            bool ok = file.Write("new ", 4);
            if (killAfterCommit)
                ok = ok && file.Write("whole", 5) && file.Commit();
            const char state = ok ? 'y' : 'n';
            (void)!::write(ready[1], &state, 1);
            ::pause(); // killed here, the destructor never runs
            ::_exit(0);
        }
        ::close(ready[1]);
        char state = 0;
        ASSERT_EQ(::read(ready[0], &state, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(state, 'y');
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(ReadAll(target), killAfterCommit ? "new whole" : "old");
    }
}

// What a run killed while it wrote leaves beside the target is removed by
// the next writer of that target; nothing else is, and a live writer's file
// never is.
TEST(AtomicFile, StaleTemporariesOfTheTargetAreRemovedAndNothingElse)
{
    Folder dir;
    const std::string target = dir / "Job.pdf";
    const std::string outside = dir / "outside";
    WriteAll(outside, "keep");
    fs::create_directory(dir / "sub");

    struct Planted
    {
        const char* name;
        enum Kind
        {
            File,
            Link,
            Folder,
        } kind;
        bool removed;
    };
    const Planted planted[] = {
        {".Job.pdf.a1b2c3d4.tmp", Planted::File, true},
        {".Job.pdf.zzzzzzzz.tmp", Planted::File, true},
        // Not this target's, or not a name this class gives.
        {".Other.pdf.a1b2c3d4.tmp", Planted::File, false},
        {".Job.pdf.a1b2c3d.tmp", Planted::File, false},
        {".Job.pdf.a1b2c3d45.tmp", Planted::File, false},
        {".Job.pdf.A1B2C3D4.tmp", Planted::File, false},
        {".Job.pdf.a1b2-3d4.tmp", Planted::File, false},
        {".Job.pdf.a1b2c3d4.tmp~", Planted::File, false},
        {"Job.pdf.a1b2c3d4.tmp", Planted::File, false},
        // The right name, but not a regular file of its own.
        {".Job.pdf.11111111.tmp", Planted::Link, false},
        {".Job.pdf.22222222.tmp", Planted::Folder, false},
    };
    for (const Planted& p : planted)
    {
        const std::string path = dir / p.name;
        if (p.kind == Planted::Link)
            fs::create_symlink(outside, path);
        else if (p.kind == Planted::Folder)
            fs::create_directory(path);
        else
            WriteAll(path, "stale");
    }

    // A live writer of the same target holds its file through the whole
    // write, also once its contents are synced and closed.
    AtomicFile live(target);
    ASSERT_TRUE(live.IsOpen()) << live.Error();
    ASSERT_TRUE(live.Write("live", 4));
    ASSERT_TRUE(live.Finish()) << live.Error();

    EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(target), 2);
    for (const Planted& p : planted)
        EXPECT_EQ(fs::exists(fs::symlink_status(dir / p.name)), !p.removed) << p.name;
    EXPECT_EQ(ReadAll(outside), "keep");
    ASSERT_TRUE(fs::exists(live.TempPath()));
    ASSERT_TRUE(live.Commit()) << live.Error();
    EXPECT_EQ(ReadAll(target), "live");
}

// Several targets at once: each folder is read once, and every target's
// stale temporaries go, in whichever folder it lies; others' stay.
TEST(AtomicFile, StaleTemporariesOfSeveralTargetsAreRemovedTogether)
{
    Folder dir;
    fs::create_directory(dir / "out");
    fs::create_directory(dir / "other");
    const char* const planted[] = {
        "out/.Job.log.a1b2c3d4.tmp", "out/.Job.pdf.zzzzzzzz.tmp", "other/.Job.log.00000000.tmp",
        "out/.Other.pdf.a1b2c3d4.tmp", "other/.Job.pdf.a1b2c3d4.tmp",
    };
    for (const char* name : planted)
        WriteAll(dir / name, "stale");
    const std::vector<std::string> targets{dir / "out/Job.log", dir / "out/Job.pdf", dir / "other/Job.log",
                                           dir / "missing/Job.pdf"};
    EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(targets), 3);
    for (const char* name : planted)
    {
        const std::string entry(name);
        const bool kept = entry.find("Other") != std::string::npos || entry == "other/.Job.pdf.a1b2c3d4.tmp";
        EXPECT_EQ(fs::exists(dir / name), kept) << name;
    }
    EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(std::vector<std::string>{}), 0);
}

// A file left by a writer that was killed is no longer locked: the next
// writer's removal takes it, while the file of a writer that still runs in
// another process stays.
TEST(AtomicFile, OnlyTheTemporaryOfAWriterThatDiedIsStale)
{
    for (const bool writerKilled : {true, false})
    {
        SCOPED_TRACE(writerKilled ? "writer killed" : "writer alive");
        Folder dir;
        const std::string target = dir / "Job.pdf";
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(ready[0]);
            AtomicFile file(target);
            const char state = file.IsOpen() && file.Write("partial", 7) ? 'y' : 'n';
            (void)!::write(ready[1], &state, 1);
            ::pause(); // killed here, the destructor never runs
            ::_exit(0);
        }
        ::close(ready[1]);
        char state = 0;
        ASSERT_EQ(::read(ready[0], &state, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(state, 'y');
        ASSERT_EQ(dir.Names().size(), 1u);
        const std::string left = dir / dir.Names()[0].c_str();
        if (writerKilled)
        {
            ::kill(child, SIGKILL);
            ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        }
        EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(target), writerKilled ? 1 : 0);
        EXPECT_EQ(fs::exists(left), !writerKilled);
        if (!writerKilled)
        {
            ::kill(child, SIGKILL);
            ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        }
    }
}

// SIGINT and SIGTERM to a process that writes: its temporary file goes, the
// old file stays, and the process ends killed by the signal it got. A
// SIGINT the process was started with ignored (a run in the background of a
// shell) stays ignored: the SIGTERM sent after it is the one that ends it.
TEST(AtomicFile, AnInterruptedWriterRemovesItsTemporaryAndDiesByTheSignal)
{
    struct Case
    {
        int signal;
        bool ignoredAtStart;
        int death;
    };
    const Case cases[] = {{SIGINT, false, SIGINT}, {SIGTERM, false, SIGTERM}, {SIGINT, true, SIGTERM}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.signal) + (c.ignoredAtStart ? " ignored at start" : ""));
        Folder dir;
        const std::string target = dir / "job";
        WriteAll(target, "old");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            ::close(ready[0]);
            if (c.ignoredAtStart)
                ::signal(SIGINT, SIG_IGN);
            const bool installed = InstallInterruptCleanup();
            AtomicFile file(target);
            const char state = installed && file.IsOpen() && file.Write("partial", 7) ? 'y' : 'n';
            (void)!::write(ready[1], &state, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char state = 0;
        ASSERT_EQ(::read(ready[0], &state, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(state, 'y');
        EXPECT_EQ(dir.Names().size(), 2u) << "the temporary file is there";
        ::kill(child, c.signal);
        // An ignored signal is dropped when it is sent; a handled one is
        // delivered before this later, higher-numbered one.
        if (c.death != c.signal)
            ::kill(child, c.death);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), c.death);
        EXPECT_EQ(dir.Names(), Names{"job"});
        EXPECT_EQ(ReadAll(target), "old");
    }
}

// Files that are no longer a writer's to lose are never removed by an
// interruption: once committed (the name may stand for another file) or
// unregistered.
TEST(AtomicFile, AnInterruptionRemovesOnlyFilesStillRegistered)
{
    Folder dir;
    const std::string kept = dir / "kept";
    const std::string dropped = dir / "dropped";
    WriteAll(kept, "k");
    WriteAll(dropped, "d");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::close(ready[0]);
        InstallInterruptCleanup();
        const int keptToken = RegisterTemporaryFile(AT_FDCWD, kept.c_str());
        RegisterTemporaryFile(AT_FDCWD, dropped.c_str());
        UnregisterTemporaryFile(keptToken);
        AtomicFile committed(dir / "committed");
        const char state = committed.Write("c", 1) && committed.Commit() ? 'y' : 'n';
        (void)!::write(ready[1], &state, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(state, 'y');
    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(dir.Names(), (Names{"committed", "kept"}));
}

} // namespace
