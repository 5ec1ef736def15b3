/*
 * Checks how the folder for the user's data files is chosen, tested for write access and filled
 * from an older one, using real files in a temporary tree. StandardFolders points the environment
 * into that tree, so a test that makes EnsureUserDataFolder pick a new folder works there and the
 * former variables return when the test ends. The tests set up rights, symbolic links and file
 * times, run one operation, and read back its result, the names it stored and the permission bits.
 */
#include "TempFolder.h"
#include "UserDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Points the standard folders into a temporary tree for the test's life.
class StandardFolders
{
public:
    explicit StandardFolders(const TempFolder& root)
    {
        Keep("XDG_DATA_HOME", root.File("data"));
        Keep("XDG_CONFIG_HOME", root.File("config"));
        Keep("XDG_DOCUMENTS_DIR", root.File("docs"));
    }
    // A variable that did not exist before is removed again instead of being left behind as an
    // empty one.
    ~StandardFolders()
    {
        for (auto& [name, value] : m_saved)
        {
            if (value.second)
                ::setenv(name.c_str(), value.first.c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    // Call it once per name: a second call would save the temporary value as the old one.
    void Keep(const std::string& name, const wxString& value)
    {
        const char* old = std::getenv(name.c_str());
        // The old value is copied before setenv runs, since that call may invalidate the pointer
        // from getenv.
        m_saved[name] = {old ? old : "", old != nullptr};
        ::setenv(name.c_str(), value.utf8_str().data(), 1);
    }
    // Maps a variable's name to its old value and to whether it was set at all, which tells an
    // empty variable from an absent one.
    std::map<std::string, std::pair<std::string, bool>> m_saved;
};

// Returns the permission bits without the file type. stat follows links, so for a link these are
// the rights of its target.
mode_t ModeOf(const fs::path& path)
{
    struct stat st;
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

} // namespace

TEST(UserDataFolder, FirstStartCreatesTheFirstStandardFolderWithNormalRights)
{
    TempFolder root;
    StandardFolders env(root);
    DataFileNames names;
    wxString folder;
    // A fixed mask makes the result independent of the shell that runs the tests. With 022 a new
    // folder gets no write right for group or others, so such a bit could only come from a later
    // change of mode.
    const mode_t old = ::umask(022);
    EXPECT_TRUE(UserDataFolder(names).EnsureUserDataFolder(false, folder));
    ::umask(old);
    EXPECT_EQ(folder, root.Folder() + "data/Vorlex/");
    EXPECT_TRUE(fs::is_directory(root.FsFile("data/Vorlex")));
    EXPECT_EQ(ModeOf(root.FsFile("data/Vorlex")) & 022, 0u) << "never opened up to others";
}

TEST(UserDataFolder, AUsableFolderWithWritableFilesIsKept)
{
    TempFolder root;
    StandardFolders env(root);
    root.Write("Marks.vlx", "m");
    DataFileNames names;
    wxString folder = root.Folder();
    // False means that the folder was kept, and the path passed in stays as it was.
    EXPECT_FALSE(UserDataFolder(names).EnsureUserDataFolder(false, folder));
    EXPECT_EQ(folder, root.Folder());
    EXPECT_EQ(names.marks, "Marks.vlx");
}

TEST(UserDataFolder, AReadOnlyFileOfOursIsMadeWritableForItsOwnerOnly)
{
    TempFolder root;
    root.Write("Last.vlx", "l");
    fs::permissions(root.FsFile("Last.vlx"), fs::perms::owner_read | fs::perms::group_read);
    DataFileNames names;
    EXPECT_TRUE(UserDataFolder(names).CheckDataFiles(false, root.Folder(), false));
    // The file starts as 0440, and adding the owner's write bit 0200 gives 0640; the group can
    // still only read.
    EXPECT_EQ(ModeOf(root.FsFile("Last.vlx")), static_cast<mode_t>(0640));
}

TEST(UserDataFolder, AFileThatStaysReadOnlyMovesTheDataAndIsReplacedByANumberedCopy)
{
    TempFolder root;
    StandardFolders env(root);
    // A link cannot lend its target's rights: its target stays read-only.
    const fs::path configured = root.FsFile("configured");
    fs::create_directory(configured);
    const wxString target = root.Write("locked-marks", "marks data");
    fs::permissions(root.FsFile("locked-marks"), fs::perms::owner_read);
    fs::create_symlink(root.FsFile("locked-marks"), configured / "Marks.vlx");
    root.Write("configured/CustMarks.vlx", "custom");

    DataFileNames names;
    wxString folder = wxString::FromUTF8(configured.string()) + "/";
    // True reports a move: the path passed in is replaced by the new folder's.
    EXPECT_TRUE(UserDataFolder(names).EnsureUserDataFolder(false, folder));
    EXPECT_EQ(folder, root.Folder() + "data/Vorlex/");
    EXPECT_TRUE(fs::exists(root.FsFile("data/Vorlex/CustMarks.vlx")));
    EXPECT_EQ(names.customMarks, "CustMarks.vlx");
    // The carried marks file is a copy of the link's content; ours, writable.
    EXPECT_TRUE(fs::exists(root.FsFile("data/Vorlex") / names.marks.utf8_str().data()));
}

TEST(UserDataFolder, ReplaceReadOnlyFileTakesTheFirstFreeNumberedName)
{
    TempFolder root;
    root.Write("target", "x");
    fs::permissions(root.FsFile("target"), fs::perms::owner_read);
    fs::create_symlink(root.FsFile("target"), root.FsFile("Marks.vlx"));
    DataFileNames names;
    UserDataFolder data(names);
    // The last argument permits a replacement. Without it the read-only file is only reported;
    // with it the name moves on to Marks1.vlx.
    EXPECT_FALSE(data.CheckDataFile(names.marks, root.Folder(), false));
    EXPECT_TRUE(data.CheckDataFile(names.marks, root.Folder(), true));
    EXPECT_EQ(names.marks, "Marks1.vlx");
    EXPECT_EQ(ModeOf(root.FsFile("Marks1.vlx")) & 0200, 0200u);
}

TEST(UserDataFolder, ANewerFileInTheNewFolderIsKept)
{
    TempFolder root;
    fs::create_directories(root.FsFile("old"));
    root.Write("old/Marks.vlx", "old content");
    fs::create_directories(root.FsFile("new"));
    root.Write("new/Marks.vlx", "newer content");
    const auto now = fs::last_write_time(root.FsFile("new/Marks.vlx"));
    // Both files were written moments apart, so the old one is set back an hour to make the order
    // of their times certain.
    fs::last_write_time(root.FsFile("old/Marks.vlx"), now - std::chrono::hours(1));
    // Keeping a newer target counts as success, whereas a missing source, tried at the end, is a
    // failure.
    EXPECT_TRUE(CopyFileIfNewer(root.File("old/Marks.vlx"), root.File("new/Marks.vlx")));
    std::ifstream in(root.FsFile("new/Marks.vlx"));
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "newer content");
    EXPECT_FALSE(CopyFileIfNewer(root.File("old/none"), root.File("new/none")));
}

TEST(UserDataFolder, PageSizesTakePartOnlyWhenAsked)
{
    TempFolder root;
    fs::create_directories(root.FsFile("old"));
    root.Write("old/PageSize.ini", "sizes");
    DataFileNames names;
    UserDataFolder data(names);
    fs::create_directories(root.FsFile("a"));
    // Leaving the page sizes out is no failure: the copy still returns true.
    EXPECT_TRUE(data.CopyDataFiles(false, root.File("a"), root.File("old")));
    EXPECT_FALSE(fs::exists(root.FsFile("a/PageSize.ini")));
    fs::create_directories(root.FsFile("b"));
    EXPECT_TRUE(data.CopyDataFiles(true, root.File("b"), root.File("old")));
    EXPECT_TRUE(fs::exists(root.FsFile("b/PageSize.ini")));
    EXPECT_FALSE(data.CopyDataFiles(true, root.Folder() + "b/", root.File("B")))
        << "folders differing only in case count as one";
}

TEST(UserDataFolder, MakeFreeFileNameReportsWhenNoNameIsFree)
{
    TempFolder root;
    DataFileNames names;
    UserDataFolder data(names);
    wxString name = "unchanged";
    EXPECT_TRUE(data.MakeFreeFileName(root.Folder(), name, "Last.vlx"));
    EXPECT_EQ(name, "Last.vlx");
    // Every candidate a read-only link: nothing is free.
    root.Write("ro", "x");
    fs::permissions(root.FsFile("ro"), fs::perms::owner_read);
    fs::create_symlink(root.FsFile("ro"), root.FsFile("Last.vlx"));
    // Together with Last.vlx, the links Last1.vlx to Last998.vlx occupy 999 names.
    for (int i = 1; i < 999; ++i)
        fs::create_symlink(root.FsFile("ro"), root.FsFile("Last" + std::to_string(i) + ".vlx"));
    name = "unchanged";
    EXPECT_FALSE(data.MakeFreeFileName(root.Folder(), name, "Last.vlx"));
    // On failure the caller's name is left untouched, so it never points to a file that cannot be
    // written.
    EXPECT_EQ(name, "unchanged");
}
