/*
 * Checks that readers share a file while keeping a writer out until the last reader lets go, that
 * a reader whose wait runs out can still read, and that a missing file is reported as such. Each
 * test builds its own TempFile, so no lock carries over from one test to the next.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "FileLock.h"

#include "TempFolder.h"

namespace fs = std::filesystem;

namespace
{

struct TempFile
{
    TempFile() { std::ofstream(path) << "data"; }
    wxString Path() const { return wxString::FromUTF8(path.string()); }

    // Members are initialised in this order: folder and path are taken from temp, and the
    // constructor body then writes to path.
    TempFolder temp{"vlxlock"};
    const fs::path folder = temp.FsPath();
    const fs::path path = temp.FsFile("data.vlx");
};

} // namespace

TEST(FileLock, ReadersShareAndKeepWritersOut)
{
    TempFile file;
    FileLock first = FileLock::OpenShared(file.Path(), 100);
    FileLock second = FileLock::OpenShared(file.Path(), 100);
    EXPECT_TRUE(first.IsLocked());
    EXPECT_TRUE(second.IsLocked());
    EXPECT_GE(first.GetFd(), 0);
    EXPECT_EQ(FileLock::TryExclusive(file.Path()).GetStatus(), FileLock::Status::Busy);

    first.Release();
    EXPECT_EQ(FileLock::TryExclusive(file.Path()).GetStatus(), FileLock::Status::Busy);
    {
        // The move hands the lock over, and the end of this block destroys its new holder. That
        // was the last reader, so the exclusive request below succeeds.
        FileLock moved(std::move(second));
        EXPECT_TRUE(moved.IsLocked());
        EXPECT_FALSE(second.IsOpen());
    }
    EXPECT_EQ(FileLock::TryExclusive(file.Path()).GetStatus(), FileLock::Status::Locked);
}

TEST(FileLock, ReaderGivesUpWaitingButStaysOpen)
{
    TempFile file;
    FileLock writer = FileLock::TryExclusive(file.Path());
    ASSERT_TRUE(writer.IsLocked());
    FileLock reader = FileLock::OpenShared(file.Path(), 20, 5);
    EXPECT_EQ(reader.GetStatus(), FileLock::Status::Busy);
    EXPECT_TRUE(reader.IsOpen());
    char c = 0;
    EXPECT_EQ(::read(reader.GetFd(), &c, 1), 1);
    EXPECT_EQ(c, 'd');
}

TEST(FileLock, MissingFileHasNothingToLock)
{
    TempFile file;
    const wxString missing = file.Path() + ".none";
    EXPECT_EQ(FileLock::TryExclusive(missing).GetStatus(), FileLock::Status::NoFile);
    const FileLock reader = FileLock::OpenShared(missing, 10);
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.GetStatus(), FileLock::Status::NoFile);
}
