/*
 * Checks a mutex known by name: between objects in one thread, between threads, and between
 * processes, and then where its lock file is kept. The names carry the process id, so test runs at
 * the same time do not block each other. The last test swaps XDG_RUNTIME_DIR through
 * RuntimeDirOverride to see when the folder named there is used and when a fallback under /tmp
 * takes its place.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "NamedMutex.h"

namespace fs = std::filesystem;

namespace
{

wxString UniqueName(const char* what)
{
    return wxString::Format("test-%s-%d", what, static_cast<int>(::getpid()));
}

// Points XDG_RUNTIME_DIR somewhere for one test and puts it back after.
class RuntimeDirOverride
{
public:
    explicit RuntimeDirOverride(const char* value)
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // Tells a variable that was not set from one set to an empty text, so that the destructor
        // can clear it again.
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        if (value)
            ::setenv("XDG_RUNTIME_DIR", value, 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    ~RuntimeDirOverride()
    {
        if (m_had)
            ::setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

private:
    bool m_had = false;
    std::string m_old;
};

} // namespace

TEST(NamedMutex, SameNameExcludesOtherNamesDoNot)
{
    const wxString name = UniqueName("same");
    NamedMutex a(name);
    NamedMutex b(name);
    NamedMutex other(name + "x");
    ASSERT_TRUE(a.TryLock());
    EXPECT_FALSE(b.TryLock()); // also on the same thread
    EXPECT_TRUE(other.TryLock());
    a.Unlock();
    EXPECT_TRUE(b.TryLock());
    {
        NamedMutex moved(std::move(b));
        EXPECT_TRUE(moved.IsLocked());
        EXPECT_FALSE(b.IsLocked());
        EXPECT_FALSE(a.TryLock());
    } // destroying the holder releases the mutex
    EXPECT_TRUE(a.TryLock());
}

TEST(NamedMutex, LockWithinWaitsForTheHolderOrGivesUp)
{
    const wxString name = UniqueName("wait");
    NamedMutex holder(name);
    ASSERT_TRUE(holder.TryLock());
    NamedMutex waiter(name);
    // Nobody can unlock the holder during this call, as it runs on the same thread, so the wait
    // must run out.
    EXPECT_FALSE(waiter.LockWithin(30, 5));

    std::thread release(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            holder.Unlock();
        });
    // The limit is far above the 30 ms until the release, so a slow machine does not fail the
    // test.
    EXPECT_TRUE(waiter.LockWithin(20000, 5));
    release.join();
}

TEST(NamedMutex, ExcludesAnotherProcessUntilItEnds)
{
    // Made before the fork: the child has another process id and would build a different name from
    // it.
    const wxString name = UniqueName("process");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        NamedMutex m(name);
        const char c = m.TryLock() ? 'y' : 'n';
        // The byte tells the parent that the attempt to lock is over. The child then sleeps with
        // the mutex held until it is killed, and its exits use _exit to skip the test program's
        // own cleanup.
        if (::write(ready[1], &c, 1) != 1)
            ::_exit(2);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has reported, so the attempt below cannot come before the child's.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    NamedMutex mine(name);
    EXPECT_FALSE(mine.TryLock());
    // A holder that dies without unlocking does not block the name forever.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(mine.LockWithin(5000, 5));
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(NamedMutex, LockFilesLiveInAPrivateFolderOfTheUser)
{
    // mkdtemp writes the chosen name over the X characters, so this must be an array that can be
    // changed.
    char pattern[] = "/tmp/vlxrt-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path runtime = pattern;
    {
        ::chmod(pattern, 0700);
        RuntimeDirOverride env(pattern);
        EXPECT_EQ(GetUserRuntimeFolder(), wxString(pattern));
        NamedMutex m(UniqueName("file"));
        ASSERT_TRUE(m.TryLock());
        const wxString file = NamedMutex::LockFilePath(m.GetName());
        EXPECT_TRUE(file.StartsWith(wxString(pattern) + "/"));
        struct stat st = {};
        ASSERT_EQ(::stat(file.fn_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Unlike the names in RegConfig, mutex names differ by case.
        EXPECT_NE(NamedMutex::LockFilePath("Name"), NamedMutex::LockFilePath("name"));
        EXPECT_EQ(NamedMutex::LockFilePath("Name"), NamedMutex::LockFilePath("Name"));
    }
    const std::string fallback = "/tmp/vlx-" + std::to_string(::getuid());
    // Three values that must lead to the fallback: not set, not absolute, and a folder whose mode
    // lets others in.
    const char* unsafeDirs[] = {nullptr, "relative/dir", pattern};
    for (const char* unsafe : unsafeDirs)
    {
        ::chmod(pattern, 0755); // open to others: not private
        RuntimeDirOverride env(unsafe);
        EXPECT_EQ(GetUserRuntimeFolder(), wxString(fallback));
        struct stat st = {};
        // lstat, so that a link to a folder would not pass for the folder itself.
        ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::getuid());
    }
    fs::remove_all(runtime);
}
