/*
 * Exercises adding a hot folder and listing the known ones, with real folders under a temporary
 * root and a settings store built in memory. AddHotFolder is given the store, a folder and a
 * template file; the tests then compare what it left on disk, what it reported through its two
 * output strings, and what ListHotFolders reads back from the same store. ListedHotFolderLine
 * turns a listed entry into the text the tests compare. GoogleTest builds a new fixture for each
 * test, so neither store entries nor folders carry over from one to the next.
 */
#include "FileLock.h"
#include "HotFolderLayout.h"
#include "HotFolderList.h"
#include "HotFolderOptions.h"
#include "HotFolderSettingsMutex.h"
#include "HotFolderSetup.h"
#include "NamedMutex.h"
#include "TempFolder.h"
#include "UConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <wx/sstream.h>

namespace
{
namespace fs = std::filesystem;

class HotFolderSetupTest : public ::testing::Test
{
protected:
    // The stream is a temporary that closes at the end of the statement, so the template's bytes
    // are in the file before a test body copies it.
    void SetUp() override { std::ofstream(m_root.FsPath() / "job.vlx") << "the template"; }

    wxString Root(const std::string& name) const
    {
        return wxString::FromUTF8((m_root.FsPath() / name).string());
    }

    // The lambda gives the input stream a name for the constructor call; the stream is gone once
    // the store is built.
    std::unique_ptr<UConfig> m_store = []
    {
        wxStringInputStream text("");
        return std::make_unique<UConfig>(text);
    }();
    TempFolder m_root;
};

TEST_F(HotFolderSetupTest, AddingMakesTheLayoutAndAnActiveEntryOnce)
{
    wxString entered;
    wxString error;
    ASSERT_TRUE(AddHotFolder(*m_store, Root("Hot"), Root("job.vlx"), entered, error)) << error;
    // The folder was passed without a closing slash, and the entry comes back with one.
    EXPECT_EQ(entered, Root("Hot") + "/");
    const fs::path hot = m_root.FsPath() / "Hot";
    EXPECT_TRUE(fs::is_directory(hot / "out-Hot"));
    EXPECT_TRUE(fs::is_directory(hot / "m-in-Hot"));
    // The copy takes the hot folder's name, not the source's: job.vlx becomes template/Hot.vlx.
    std::ifstream copied(hot / "template" / "Hot.vlx");
    std::string text;
    std::getline(copied, text);
    EXPECT_EQ(text, "the template");

    std::vector<ListedHotFolder> listed = ListHotFolders(*m_store);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(ListedHotFolderLine(listed[0]), Root("Hot") + "/: active, ready");

    // Made inactive (as the palette would), then added again: one entry,
    // active again.
    HotFolderOptions options;
    HotFolderList list;
    // The options loaded here go back unchanged in the write below, so the active flag is the only
    // thing this test alters.
    LoadHotFolderList(*m_store, options, list);
    list[0].active = false;
    ASSERT_TRUE(WriteHotFolderList(*m_store, options, list, false, false));
    EXPECT_EQ(ListedHotFolderLine(ListHotFolders(*m_store)[0]), Root("Hot") + "/: inactive, ready");
    // This time the path ends in a slash. Both spellings must lead to the same entry, or the list
    // would hold two.
    ASSERT_TRUE(AddHotFolder(*m_store, Root("Hot/"), Root("job.vlx"), entered, error)) << error;
    listed = ListHotFolders(*m_store);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed[0].active);
}

TEST_F(HotFolderSetupTest, BadFoldersAndTemplatesAreRefusedWithTheReason)
{
    // This file exists and can be read, so its case differs from that of the missing template.
    std::ofstream(m_root.FsPath() / "notes.txt") << "text";
    struct Case
    {
        const char* what;
        wxString folder;
        wxString templateFile;
        const char* reason;
    };
    const Case cases[] = {
        {"the root has no name", "/", Root("job.vlx"), "absolute path with a name"},
        {"a missing template", Root("A"), Root("none.vlx"), "readable job file"},
        {"not a job file", Root("B"), Root("notes.txt"), "readable job file"},
        {"a folder as template", Root("C"), wxString::FromUTF8(m_root.FsPath().string()),
         "readable job file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxString entered;
        wxString error;
        EXPECT_FALSE(AddHotFolder(*m_store, c.folder, c.templateFile, entered, error));
        EXPECT_TRUE(error.Contains(c.reason)) << error;
    }
    // The cases share one store, so a single check after the loop covers them all.
    EXPECT_TRUE(ListHotFolders(*m_store).empty());
    // The template is refused before the folder is made: a failed add leaves no empty "A" behind.
    EXPECT_FALSE(fs::exists(m_root.FsPath() / "A"));
}

// A folder that is a hot folder already keeps its template: adding it with
// another template is refused, naming the template there; with the same
// template it is added as before.
TEST_F(HotFolderSetupTest, AnExistingHotFolderKeepsItsTemplate)
{
    wxString entered;
    wxString error;
    ASSERT_TRUE(AddHotFolder(*m_store, Root("Hot"), Root("job.vlx"), entered, error)) << error;
    const fs::path placed = m_root.FsPath() / "Hot" / "template" / "Hot.vlx";
    std::ofstream(m_root.FsPath() / "other.vlx") << "another template";
    EXPECT_FALSE(AddHotFolder(*m_store, Root("Hot"), Root("other.vlx"), entered, error));
    EXPECT_TRUE(error.Contains(wxString::FromUTF8(placed.string()))) << error;
    EXPECT_TRUE(error.Contains("another template")) << error;
    // Read after the refused add, to show that the refusal did not overwrite the placed copy.
    std::ifstream kept(placed);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "the template");
    // Drops the refusal's text, so that a failure message below cannot show a stale reason.
    error.clear();
    EXPECT_TRUE(AddHotFolder(*m_store, Root("Hot"), Root("job.vlx"), entered, error)) << error;
    // A copy of the same bytes elsewhere is the same template.
    fs::copy_file(m_root.FsPath() / "job.vlx", m_root.FsPath() / "same.vlx");
    EXPECT_TRUE(AddHotFolder(*m_store, Root("Hot"), Root("same.vlx"), entered, error)) << error;
}

// An open settings palette would write its own list over an added folder.
TEST_F(HotFolderSetupTest, AddingIsRefusedWhileTheSettingsAreOpen)
{
    // The test stands in for the palette by taking the mutex of the same name.
    NamedMutex palette(HotFolderSettingsMutexName);
    ASSERT_TRUE(palette.TryLock());
    wxString entered;
    wxString error;
    EXPECT_FALSE(AddHotFolder(*m_store, Root("Hot"), Root("job.vlx"), entered, error));
    EXPECT_TRUE(error.Contains("settings are open")) << error;
    // The refusal comes before any work on disk.
    EXPECT_FALSE(fs::exists(m_root.FsPath() / "Hot"));
    palette.Unlock();
    // The arguments are those refused above, so the released mutex alone makes the difference.
    EXPECT_TRUE(AddHotFolder(*m_store, Root("Hot"), Root("job.vlx"), entered, error)) << error;
}

// The list tells why a folder is not ready (the folder gone, its template
// gone, its output folder gone) and when a process holds its lock, as a
// service watching it does.
TEST_F(HotFolderSetupTest, TheListSaysWhyAFolderIsNotReadyAndWhoWatchesIt)
{
    wxString entered;
    wxString error;
    for (const char* name : {"Gone", "NoTemplate", "NoOutput", "Watched"})
        ASSERT_TRUE(AddHotFolder(*m_store, Root(name), Root("job.vlx"), entered, error)) << error;
    // Each of the first three folders is damaged in one way only, after it was added properly, so
    // each line can be traced to one cause.
    fs::remove_all(m_root.FsPath() / "Gone");
    fs::remove(m_root.FsPath() / "NoTemplate" / "template" / "NoTemplate.vlx");
    fs::remove_all(m_root.FsPath() / "NoOutput" / "out-NoOutput");
    fs::create_directories(m_root.FsPath() / "Watched" / ".vlx-hotfolder");
    std::ofstream(m_root.FsPath() / "Watched" / ".vlx-hotfolder" / "lock");
    // The lock stays in a local variable that outlives the listing below; released earlier,
    // "Watched" would not be reported as watched.
    const FileLock held = FileLock::TryExclusive(Root("Watched/.vlx-hotfolder/lock"));
    ASSERT_TRUE(held.IsLocked());
    std::vector<std::string> lines;
    for (const ListedHotFolder& folder : ListHotFolders(*m_store))
        lines.push_back(ListedHotFolderLine(folder).utf8_string());
    const std::string root = m_root.FsPath().string() + "/";
    // The whole vector is compared, so the order counts too: entries come in the order they were
    // added. A damaged folder still reads "active", because that flag is separate from being
    // ready.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         root + "Gone/: active, not ready: the folder is not there",
                         root + "NoTemplate/: active, not ready: its template " + root +
                             "NoTemplate/template/NoTemplate.vlx is missing",
                         root + "NoOutput/: active, not ready: its output folder " + root +
                             "NoOutput/out-NoOutput is missing or not writable",
                         root + "Watched/: active, ready, watched by another process",
                     }));
}
} // namespace
