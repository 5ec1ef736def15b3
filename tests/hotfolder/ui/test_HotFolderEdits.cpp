// The palette's list edits that need no dialog: finding and adding folders,
// the options of the context menu's commands, removing rows, where a moved
// folder goes and what counts as a hot folder on disk.

#include "HotFolderEdits.h"
#include "TempFolder.h"
#include "wxHotScrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Builds the starting list through AddFolderRecord itself, so the rows carry the same defaults and
// path form as folders added in use, and row n holds the nth path. A refused path fails the test
// and leaves the list shorter. The name is the text after the last slash, hence empty for a path
// such as "/jobs/b/".
HotFolderList Listed(const std::vector<wxString>& paths)
{
    HotFolderList folders;
    for (const wxString& path : paths)
        EXPECT_EQ(AddFolderRecord(folders, path, path.AfterLast('/')), AddFolderOutcome::Added);
    return folders;
}

// The stored paths in row order, so that one comparison checks content, order and count.
std::vector<wxString> Paths(const HotFolderList& folders)
{
    std::vector<wxString> paths;
    for (const HotFolderData& folder : folders)
        paths.push_back(folder.path);
    return paths;
}

} // namespace

TEST(HotFolderEdits, AnExistingFolderIsFoundHoweverItIsSpelled)
{
    TempFolder root;
    namespace fs = std::filesystem;
    const fs::path base(root.Path().utf8_string());
    fs::create_directories(base / "jobs" / "a");
    // Needs a file system that tells case apart; elsewhere this would find "a" again instead of
    // making a second folder.
    fs::create_directories(base / "jobs" / "A");
    fs::create_directories(base / "other");
    fs::create_directory_symlink(base / "jobs" / "a", base / "link");
    // Joined as plain text, so the trailing separators and the ".." reach the function unaltered.
    const auto at = [&base](const std::string& tail) { return wxString::FromUTF8((base.string() + tail)); };

    HotFolderList folders;
    // Asserted because each expected index 0 below refers to this record.
    ASSERT_EQ(AddFolderRecord(folders, at("/jobs/a/"), "a"), AddFolderOutcome::Added);
    const struct
    {
        const char* tail;
        int found;
    } cases[] = {
        {"/jobs/a", 0},
        {"/other/../jobs/a/", 0},
        {"/link", 0},
        {"/link/", 0},
        // Names that differ only in case are two folders here.
        {"/jobs/A", -1},
        {"/other", -1},
        {"/missing", -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tail);
        EXPECT_EQ(FindFolder(folders, at(c.tail)), c.found);
    }
    // The link leads to the listed folder, so a new spelling and a new name do not make it a new
    // record.
    EXPECT_EQ(AddFolderRecord(folders, at("/link"), "link"), AddFolderOutcome::AlreadyListed);
    EXPECT_EQ(AddFolderRecord(folders, at("/jobs/A"), "A"), AddFolderOutcome::Added);
    EXPECT_EQ(folders.GetCount(), 2u);
}

TEST(HotFolderEdits, AFolderIsAddedOnceAndNeverBeyondTheLimit)
{
    HotFolderList folders = Listed({"/jobs/a", "/jobs/b/"});
    // A missing closing separator is added and a present one is not doubled.
    EXPECT_EQ(Paths(folders), (std::vector<wxString>{"/jobs/a/", "/jobs/b/"}));
    const HotFolderData& added = folders[0];
    EXPECT_TRUE(added.active);
    EXPECT_EQ(added.name, "a");
    EXPECT_EQ(added.outputAction, HotFolderData::ActionNone);
    EXPECT_EQ(added.inputAction, HotFolderData::InputMove);
    EXPECT_TRUE(added.createLog);
    EXPECT_EQ(added.variableData, HotFolderData::VariableDataUnknown);

    // Listed already, with or without the separator or through "..";
    // another case is another folder.
    for (const char* path : {"/jobs/a", "/jobs/a/", "/jobs/b/../a"})
    {
        SCOPED_TRACE(path);
        // The test makes none of these folders, so the match must not depend on their being on
        // disk.
        EXPECT_EQ(FindFolder(folders, path), 0);
        EXPECT_EQ(AddFolderRecord(folders, path, "a"), AddFolderOutcome::AlreadyListed);
    }
    EXPECT_EQ(FindFolder(folders, "/JOBS/A/"), -1);
    EXPECT_EQ(FindFolder(folders, "/jobs/c"), -1);
    EXPECT_EQ(AddFolderRecord(folders, "", "x"), AddFolderOutcome::NoPath);
    EXPECT_EQ(folders.GetCount(), 2u);

    // Starts at f2, as two folders are listed, and each number is used once. A repeated path would
    // be refused, the count would stand still and the loop would not end.
    while (folders.GetCount() < MaxHotFolders)
        AddFolderRecord(folders, wxString::Format("/many/f%zu", folders.GetCount()), "f");
    // The path is new, so only the limit can refuse it.
    EXPECT_EQ(AddFolderRecord(folders, "/jobs/one-more", "one-more"), AddFolderOutcome::TooMany);
    EXPECT_EQ(folders.GetCount(), MaxHotFolders);
}

// Each case runs on a fresh list of three rows. A selection of {0, 2} changes those rows; without
// one, number 1 changes row 1, and number 3 lies past the last row and changes none. Control files
// need both a selection and a number inside the list.
TEST(HotFolderEdits, AnOptionIsSetOnTheSelectionOrTheNumbersRow)
{
    struct Case
    {
        const char* name;
        int id;
        int number;
        std::vector<int> rows; // empty: no selection
        bool checked;
        std::vector<bool> set; // the option's value on the three rows afterwards
    };
    const Case cases[] = {
        {"active on the selection", HotMenu::Active, 0, {0, 2}, true, {true, false, true}},
        {"active on the number", HotMenu::Active, 1, {}, true, {false, true, false}},
        {"active on no listed row", HotMenu::Active, 3, {}, true, {false, false, false}},
        {"control files only through a selection", HotMenu::InputXml, 1, {}, true,
         {false, false, false}},
        {"control files on the selection", HotMenu::InputXml, 1, {1, 2}, true,
         {false, true, true}},
        {"control files beyond the list", HotMenu::InputXml, 3, {1}, true, {false, false, false}},
        {"inputs deleted", HotMenu::DeleteInput, 0, {0, 1}, false, {true, true, false}},
        {"output opened", HotMenu::NoAction + 1, 2, {}, false, {false, false, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HotFolderList folders = Listed({"/a", "/b", "/c"});
        // New records start active, which would hide whether the command set the option.
        for (HotFolderData& folder : folders)
            folder.active = false;
        // True means the id is an option command, even where no row changed. The two cases with
        // checked false still set their value, so those commands choose rather than toggle.
        EXPECT_TRUE(ApplyFolderOption(folders, c.id, c.number, c.rows.empty() ? nullptr : &c.rows,
                                      c.checked));
        std::vector<bool> set;
        for (const HotFolderData& folder : folders)
        {
            if (c.id == HotMenu::Active)
                set.push_back(folder.active);
            else if (c.id == HotMenu::InputXml)
                set.push_back(folder.xmlControl);
            else if (c.id == HotMenu::DeleteInput)
                set.push_back(folder.inputAction == HotFolderData::InputDelete);
            else
                set.push_back(folder.outputAction == HotFolderData::ActionOpenDefault);
        }
        EXPECT_EQ(set, c.set);
    }
    HotFolderList folders = Listed({"/a"});
    // Removing folders is no option, so the id is declined.
    EXPECT_FALSE(ApplyFolderOption(folders, HotMenu::DeleteFolders, 0, nullptr, true));
}

TEST(HotFolderEdits, RowsAreRemovedFromTheHighestDown)
{
    HotFolderList folders = Listed({"/f0", "/f1", "/f2", "/f3", "/f4"});
    // Out of order and with 4 twice: each row must go once, highest first. Removing row 1 first
    // would shift /f2 into its place, and index 2 would then hit /f3.
    const std::vector<int> rows = {1, 4, 2, 4};
    EXPECT_EQ(DeleteFolderRows(folders, 1, &rows), (std::vector<int>{4, 2, 1}));
    EXPECT_EQ(Paths(folders), (std::vector<wxString>{"/f0/", "/f3/"}));
    // Without a selection the number names the row, now /f3.
    EXPECT_EQ(DeleteFolderRows(folders, 1, nullptr), std::vector<int>{1});
    EXPECT_TRUE(DeleteFolderRows(folders, 5, nullptr).empty());
    EXPECT_EQ(Paths(folders), std::vector<wxString>{"/f0/"});
}

// The result is the folder that will hold the moved one. For "/new/Proofs/" it is the parent, so
// Proofs does not end up in /new/Proofs/Proofs/.
TEST(HotFolderEdits, AMovedFolderIsNotNestedInAFolderOfItsName)
{
    EXPECT_EQ(GetFolderLocation("/new/place", "Proofs"), "/new/place/");
    EXPECT_EQ(GetFolderLocation("/new/Proofs/", "Proofs"), "/new/");
    // A name differing only in case is another folder, into which the
    // hot folder goes.
    EXPECT_EQ(GetFolderLocation("/new/proofs", "Proofs"), "/new/proofs/");
}

// Adds one part at a time, so each check differs from the one before by a single condition. Both
// the template file and the output folder take their names from the hot folder.
TEST(HotFolderEdits, AHotFolderOnDiskHasItsTemplateAndItsOutputFolder)
{
    namespace fs = std::filesystem;
    TempFolder root("vlxhotedits");
    const fs::path hot = root.FsPath() / "Proofs";
    const wxString path = wxString::FromUTF8(hot.string()) + "/";
    fs::create_directories(hot / "template");
    EXPECT_FALSE(IsHotFolderOnDisk(path));
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next check.
    std::ofstream(hot / "template" / "Proofs.vlx") << "job";
    EXPECT_FALSE(IsHotFolderOnDisk(path)) << "no output folder";
    fs::create_directories(hot / "out-Proofs");
    EXPECT_TRUE(IsHotFolderOnDisk(path));
    // A template that is a folder is no template.
    fs::remove(hot / "template" / "Proofs.vlx");
    // The output folder is still there, so only the kind of the template entry can turn the
    // answer.
    fs::create_directories(hot / "template" / "Proofs.vlx");
    EXPECT_FALSE(IsHotFolderOnDisk(path));
}
