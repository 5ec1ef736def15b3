/*
 * Builds zip archives with bad entry names, bad stored paths, planted links or too much data,
 * restores them through BackupArchive, then looks at the disk and the error flag. The controller's
 * answers and folders are queued before Restore, which takes them as its questions come up.
 * Several archives pack a good entry beside bad ones, so the case shows both that the bad one is
 * refused and that the rest still arrives. IsBelowFolder is checked apart from the archives, from
 * a table of paths.
 */
#include "test_BackupSupport.h"

#include "BackupFiles.h"
#include "MessageText.h"
#include "TemplateRestore.h"
#include "TextTable.h"

#include <random>
#include <sys/stat.h>

// Archives made to write outside the folders a restore may write to. Nothing
// may appear outside them, and links planted in them are not followed.

namespace
{

using namespace backup_test;
::testing::Environment* const BackupHostileArchiveEnvironment =
    ::testing::AddGlobalTestEnvironment(new stored_settings::WxLibrary);

class HostileArchive : public BackupTest
{
protected:
    // Expects Done even when entries are refused, because a failed entry shows in the returned
    // flag and not in the result.
    bool Restore(const BackupParts& parts)
    {
        BackupArchive archive(Controller());
        bool error = false;
        EXPECT_EQ(archive.Restore(Path(Archive()), parts, &error),
                  BackupArchive::RestoreResult::Done);
        return error;
    }

    // Every regular file below the test folder, other than the store and the
    // archive.
    std::vector<fs::path> FilesOutside(const fs::path& allowed)
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(m_root))
        {
            const fs::path& path = entry.path();
            // rfind from position 0 can match only at the start, so it serves as a starts-with
            // test. is_regular_file looks through links, so a link to a file counts as a file
            // here.
            if (!entry.is_regular_file() || path == Archive() ||
                path.string().rfind((m_root / "config").string(), 0) == 0 ||
                path.string().rfind(allowed.string(), 0) == 0)
                continue;
            found.push_back(path);
        }
        return found;
    }
};

TEST_F(HostileArchive, EntryNamesWithFoldersAreNeverWritten)
{
    // The random number keeps a file left in a shared folder by another run from being taken for
    // an escape of this one.
    const std::string unique = "vlx-hostile-" + std::to_string(std::random_device{}());
    // Joined to m_root/data, "../../" plus the name would land beside m_root, and "../Marks.vlx"
    // in m_root itself, where FilesOutside would list it.
    WriteZip(Archive(), {{"../../" + unique, "escaped"},
                         {"/tmp/" + unique, "absolute"},
                         {"../Marks.vlx", "escaped marks"},
                         {"sub/Marks.vlx", "nested marks"},
                         {"Marks.vlx", "marks"}});
    // Entries with folders in their names are passed over without counting as errors.
    EXPECT_FALSE(Restore(All()));
    EXPECT_EQ(ReadFile(m_data / "Marks.vlx"), "marks");
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / unique));
    EXPECT_FALSE(fs::exists(m_root.parent_path() / unique));
    EXPECT_TRUE(FilesOutside(m_data).empty());
}

TEST_F(HostileArchive, ALinkAtTheTargetIsNotFollowed)
{
    const fs::path outside = m_root / "outside.txt";
    WriteFile(outside, "precious");
    // The link has the very name the restore wants to write, so a plain open for writing would go
    // through it and change outside.txt.
    fs::create_symlink(outside, m_data / "Marks.vlx");
    WriteZip(Archive(), {{"Marks.vlx", "overwritten"}});
    Controller().answers = {BackupButtonOk};
    EXPECT_TRUE(Restore(Only({PartMarks})));
    EXPECT_EQ(ReadFile(outside), "precious");
    // The link must survive as well: replacing it with a regular file would also leave outside.txt
    // intact.
    EXPECT_TRUE(fs::is_symlink(m_data / "Marks.vlx"));
    // The failure is reported with the path.
    ASSERT_EQ(Controller().messages.size(), 1u);
    EXPECT_EQ(Controller().messages[0],
              FormatMsgStr(GetText(TXT_BACKUP_FILERESTOREERROR), Path(m_data / "Marks.vlx")));
}

TEST_F(HostileArchive, TemplatePathsWithDotDotOrRelativeAreRefused)
{
    const wxString inside = Path(m_root / "tpl");
    // The number that starts each key pairs it with a TP file: "2;Fine" belongs to TP2.vlx. The
    // first path climbs from m_root/tpl to the parent of m_root.
    WriteZip(Archive(), {{"Templates.ini",
                          IniText("/Templates", {{"0;Up", "\"" + inside + "/../../escape.vlx\";0;"},
                                                 {"1;Relative", "\"relative/t.vlx\";0;"},
                                                 {"2;Fine", "\"" + inside + "/fine.vlx\";0;"}})},
                         {"TP0.vlx", "up"},
                         {"TP1.vlx", "relative"},
                         {"TP2.vlx", "fine"}});
    // Yes restores to the paths stored in Templates.ini; the permissions test below answers No and
    // names a folder instead.
    Controller().answers = {BackupButtonYes};
    EXPECT_TRUE(Restore(Only({PartTemplates})));
    EXPECT_EQ(ReadFile(m_root / "tpl" / "fine.vlx"), "fine");
    EXPECT_FALSE(fs::exists(m_root.parent_path() / "escape.vlx"));
    // A relative path would be resolved against the working directory of the test process.
    EXPECT_FALSE(fs::exists(fs::current_path() / "relative"));
    EXPECT_TRUE(FilesOutside(m_root / "tpl").empty());
}

TEST_F(HostileArchive, ALinkedFolderBelowTheChosenFolderIsNotEntered)
{
    const fs::path chosen = m_root / "chosen";
    const fs::path elsewhere = m_root / "elsewhere";
    fs::create_directories(chosen);
    fs::create_directories(elsewhere);
    // The hot folder "Job" inside the chosen folder is a link elsewhere.
    fs::create_directory_symlink(elsewhere, chosen / "Job");
    auto store = IniStore("");
    store->SetPath("/HotFolder");
    store->WriteString(HotFolderKeyFromPath("/old/Job/"), "1,0,0,\"\"");
    store->SetPath("/HotFolderTemplates");
    // Ties the archive entry T0.vlx to the path it had, below the hot folder "/old/Job/" named by
    // the key above.
    store->WriteString("T0.vlx", "/old/Job/template/Job.vlx");
    wxStringOutputStream text;
    store->SaveToStream(text);
    WriteZip(Archive(), {{"Hotfolders.ini", text.GetString().ToStdString()}, {"T0.vlx", "job"}});
    // The order matters: No turns down the first question, so that the chosen folder is used, and
    // Ok closes the error message.
    Controller().answers = {BackupButtonNo, BackupButtonOk};
    Controller().folders = {Path(chosen)};
    EXPECT_TRUE(Restore(Only({PartHotFolders})));
    // Anything made through the link, even a bare folder, would show up here.
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(HostileArchive, AnEntryBeyondTheSizeLimitIsRefused)
{
    {
        wxFFileOutputStream file(Path(Archive()), "wb");
        wxZipOutputStream zip(file, 1);
        zip.PutNextEntry("Marks.vlx");
        const std::string zeros(1 << 20, '\0');
        // Writes one block more than the limit holds. With a limit of 4 MiB the loop would run at
        // 0, 1, 2, 3 and 4 MiB and write 5 MiB.
        for (size_t written = 0; written <= MaxBackupEntrySize; written += zeros.size())
            zip.Write(zeros.data(), zeros.size());
        zip.CloseEntry();
        // Follows the oversized entry, to show that refusing one entry does not end the restore.
        zip.PutNextEntry("CustMarks.vlx");
        zip.Write("small", 5);
        zip.CloseEntry();
        zip.Close();
    }
    Controller().answers = {BackupButtonOk};
    EXPECT_TRUE(Restore(All()));
    EXPECT_FALSE(fs::exists(m_data / "Marks.vlx"));
    EXPECT_EQ(ReadFile(m_data / "CustMarks.vlx"), "small");
}

TEST_F(HostileArchive, RestoredFilesAndFoldersGetNormalPermissions)
{
    // The mask belongs to the whole process. With 022 the usual 0666 and 0777 become the 0644 and
    // 0755 expected below. It is put back before the first assertion, which could leave the test
    // early.
    const mode_t previous = ::umask(022);
    WriteZip(
        Archive(),
        {{"Templates.ini",
          IniText("/Templates", {{"0;T", "\"" + Path(m_root / "t" / "deep" / "x.vlx") + "\";0;"}})},
         {"TP0.vlx", "x"}});
    Controller().answers = {BackupButtonNo};
    // Neither folder exists yet, so the restore has to create both; of the stored path only the
    // file name x.vlx is kept.
    Controller().folders = {Path(m_root / "made" / "below")};
    const bool error = Restore(Only({PartTemplates}));
    ::umask(previous);
    EXPECT_FALSE(error);
    struct stat file
    {
    }, folder{};
    ASSERT_EQ(::stat((m_root / "made" / "below" / "x.vlx").c_str(), &file), 0);
    ASSERT_EQ(::stat((m_root / "made" / "below").c_str(), &folder), 0);
    // 07777 drops the file type bits but keeps the set-id and sticky bits, so a stray one would
    // fail the comparison.
    EXPECT_EQ(file.st_mode & 07777, 0644u);
    EXPECT_EQ(folder.st_mode & 07777, 0755u);
}

TEST(BackupFiles, PathsMustBePlainAndBelowTheFolder)
{
    struct Case
    {
        const char* folder;
        const char* path;
        bool below;
    };
    // "/a/bc" begins with the text "/a/b" but is a sibling, and a folder is not below itself. Dot
    // parts, empty parts and relative paths are refused even where they would resolve to a place
    // inside.
    const Case cases[] = {
        {"/a/b", "/a/b/c", true},        {"/a/b/", "/a/b/c/d", true},  {"/a/b", "/a/bc", false},
        {"/a/b", "/a/b", false},         {"/a/b", "/a/b/../c", false}, {"/a/b", "/a/b/./c", false},
        {"a/b", "a/b/c", false},         {"/a/b", "/a/b//c", false},   {"/", "/x", true},
        {"/a/../b", "/a/../b/c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsBelowFolder(c.folder, c.path), c.below) << c.folder << " " << c.path;
}

} // namespace
