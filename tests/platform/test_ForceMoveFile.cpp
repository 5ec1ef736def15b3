/*
 * Runs moves and copies on real files and looks at what is left on both sides. One test moves a
 * file and a link to a second file system, where a plain rename cannot work; the other stays in
 * one folder and adds the failures, which must leave the source in place. Both check the contents
 * as well as the returned value, since a move that reports success could still have lost data.
 */
#include "ForceMoveFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Moves across file systems copy, sync and rename before the source goes;
// a link moves as a link.
TEST(ForceMoveFile, AcrossFileSystems)
{
    TempFolder here;
    struct stat a
    {
    }, b{};
    // The device numbers mean something only if both stat calls succeeded, so these are tested
    // first.
    if (::stat("/dev/shm", &b) != 0 || ::stat(here.FsPath().c_str(), &a) != 0 ||
        a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system at hand";
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path there = fs::path("/dev/shm") / ("vlx-move-" + std::to_string(::getpid()));
    fs::create_directories(there);
    WriteBytes(here.FsFile("f.pdf"), "contents");
    ::chmod(here.FsFile("f.pdf").c_str(), 0640);
    WriteBytes(there / "f.pdf", "old");
    fs::create_symlink("/nowhere/target", here.FsFile("l.pdf"));

    EXPECT_TRUE(ForceMoveFile(here.File("f.pdf"), wxString::FromUTF8((there / "f.pdf").string())));
    EXPECT_TRUE(ForceMoveFile(here.File("l.pdf"), wxString::FromUTF8((there / "l.pdf").string())));
    EXPECT_FALSE(fs::exists(here.FsFile("f.pdf")));
    // The link's target does not exist, so fs::exists would be false even with the link still
    // there; is_symlink looks at the link itself.
    EXPECT_FALSE(fs::is_symlink(here.FsFile("l.pdf")));
    EXPECT_EQ(ReadBytes(there / "f.pdf"), "contents");
    // Mode 0640 set on the source must arrive with the contents.
    EXPECT_EQ(fs::status(there / "f.pdf").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(fs::is_symlink(there / "l.pdf"));
    EXPECT_EQ(fs::read_symlink(there / "l.pdf"), "/nowhere/target");
    // No temporary is left beside the targets.
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(there))
        count += entry.path().filename() != "" ? 1 : 0;
    EXPECT_EQ(count, 2u);
    fs::remove_all(there);
}

TEST(ForceMoveFile, WithinAFileSystemAndFailures)
{
    TempFolder dir;
    WriteBytes(dir.FsFile("a.pdf"), "new");
    WriteBytes(dir.FsFile("b.pdf"), "old");
    ::chmod(dir.FsFile("b.pdf").c_str(), 0444);
    EXPECT_TRUE(ForceMoveFile(dir.File("a.pdf"), dir.File("b.pdf")));
    EXPECT_EQ(ReadBytes(dir.FsFile("b.pdf")), "new");
    EXPECT_FALSE(fs::exists(dir.FsFile("a.pdf")));
    // The first move took a.pdf away, so here the source is missing; in the next call it is the
    // target's folder.
    EXPECT_FALSE(ForceMoveFile(dir.File("a.pdf"), dir.File("c.pdf")));
    EXPECT_FALSE(ForceMoveFile(dir.File("b.pdf"), dir.File("none/b.pdf")));
    EXPECT_TRUE(fs::exists(dir.FsFile("b.pdf")));

    // A copy is whole, keeps its source and refuses a link.
    EXPECT_TRUE(ForceCopyFile(dir.File("b.pdf"), dir.File("c.pdf")));
    EXPECT_EQ(ReadBytes(dir.FsFile("c.pdf")), "new");
    EXPECT_TRUE(fs::exists(dir.FsFile("b.pdf")));
    fs::create_symlink(dir.FsFile("b.pdf"), dir.FsFile("l.pdf"));
    EXPECT_FALSE(ForceCopyFile(dir.File("l.pdf"), dir.File("d.pdf")));
    EXPECT_FALSE(fs::exists(dir.FsFile("d.pdf")));
}
} // namespace
