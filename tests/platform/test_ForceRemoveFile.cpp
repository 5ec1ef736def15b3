/*
 * Checks removal and the change of mode on real files, for what they return and for what they
 * leave on disk. The helpers look at a path without following links, so that a link and its target
 * can be told apart. Each table case gets a fresh RemoveFolder, and the link cases follow the
 * tables because they need two names.
 */
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ForceRemoveFile.h"

#include "TempFolder.h"

namespace fs = std::filesystem;

namespace
{

class RemoveFolder
{
public:
    fs::path operator/(const char* name) const { return m_folder.FsFile(name); }

private:
    TempFolder m_folder{"vlxrm"};
};

wxString Wx(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

unsigned ModeOf(const fs::path& p)
{
    struct stat st = {};
    // A failed lstat gives 0 as well, so a missing file reads the same as one with mode 0000.
    return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool Exists(const fs::path& p)
{
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is missing still counts as
    // existing.
    return fs::exists(fs::symlink_status(p, ec));
}

} // namespace

TEST(ForceRemoveFile, RemovesWhatIsThereAndReportsWhatIsNot)
{
    struct Case
    {
        const char* what;
        std::function<void(const fs::path&)> make;
        bool result;
        // Kept apart from the result because they can differ: a missing file gives false and yet
        // is gone.
        bool gone;
    };
    const Case cases[] = {
        {"plain file", [](const fs::path& p) { std::ofstream(p) << "x"; }, true, true},
        {"read-only file",
         [](const fs::path& p)
         {
             std::ofstream(p) << "x";
             ::chmod(p.c_str(), 0444);
         },
         true, true},
        {"missing", [](const fs::path&) {}, false, true},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, false, false},
    };
    for (const Case& c : cases)
    {
        RemoveFolder dir;
        const fs::path p = dir / "f";
        c.make(p);
        EXPECT_EQ(ForceRemoveFile(Wx(p)), c.result) << c.what;
        EXPECT_EQ(!Exists(p), c.gone) << c.what;
    }

    // A link is removed itself; what it points to stays.
    RemoveFolder dir;
    std::ofstream(dir / "target") << "keep";
    fs::create_symlink(dir / "target", dir / "link");
    EXPECT_TRUE(ForceRemoveFile(Wx(dir / "link")));
    EXPECT_FALSE(Exists(dir / "link"));
    EXPECT_TRUE(Exists(dir / "target"));
}

TEST(ForceRemoveFile, MakingWritableOpensOnlyForTheOwner)
{
    struct Case
    {
        unsigned before;
        unsigned after;
    };
    // The owner gains read and write and the other bits stay: 0444 becomes 0644, 0000 becomes
    // 0600, and 0555 keeps its execute bits as 0755.
    const Case cases[] = {{0444, 0644}, {0400, 0600}, {0000, 0600}, {0555, 0755}, {0644, 0644}};
    for (const Case& c : cases)
    {
        RemoveFolder dir;
        const fs::path p = dir / "f";
        std::ofstream(p) << "x";
        ::chmod(p.c_str(), c.before);
        EXPECT_TRUE(MakeFileOwnerWritable(Wx(p))) << std::oct << c.before;
        EXPECT_EQ(ModeOf(p), c.after) << std::oct << c.before;
    }

    // Never through a link: the target keeps its mode.
    RemoveFolder dir;
    std::ofstream(dir / "target") << "x";
    ::chmod((dir / "target").c_str(), 0444);
    fs::create_symlink(dir / "target", dir / "link");
    EXPECT_FALSE(MakeFileOwnerWritable(Wx(dir / "link")));
    EXPECT_EQ(ModeOf(dir / "target"), 0444u);
    EXPECT_FALSE(MakeFileOwnerWritable(Wx(dir / "missing")));
}
