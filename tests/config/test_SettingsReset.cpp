/*
 * Checks that resetting the settings clears exactly the parts that were asked for. SetUp fills
 * every area, both store groups and data files, with recognisable values; a test then passes a
 * choice of parts to ResetSettings and looks at what is gone and, just as important, what is still
 * there. The store is examined through newly opened handles, and the running preferences through
 * Controller().
 */
#include "test_BackupSupport.h"

#include "HotFolderOptions.h"
#include "SettingsReset.h"

namespace
{

using namespace backup_test;
::testing::Environment* const SettingsResetEnvironment =
    ::testing::AddGlobalTestEnvironment(new stored_settings::WxLibrary);

class SettingsReset : public BackupTest
{
protected:
    // The base fixture goes first, since its folders are used from the next line on.
    void SetUp() override
    {
        BackupTest::SetUp();
        for (const char* file : {"Marks.vlx", "CustMarks.vlx", "Last.vlx", "NewTemplate.vlx"})
            WriteFile(m_data / file, "data");
        // This group is shared by several parts: HotErrorPath goes with the hot folders, "Other"
        // belongs to no part and must survive, and the remaining keys are the business of the
        // program settings. A reset therefore has to pick out keys here and may not delete the
        // whole group.
        WriteGroup("/Main", {{"Mod", "4"},
                             {"Emod", "1"},
                             {"Fonts", "f"},
                             {"LastImpoPath", "/jobs/"},
                             {"CExportSetting", "x"},
                             {"HotErrorPath", "/p"},
                             {"Other", "kept"}});
        WriteGroup("/Shortcuts", {{"0", "1,0,65,2"}});
        WriteGroup("/Colors", {{"1", "rgb(1, 2, 3)"}});
        WriteGroup("/Query", {{"7", "4"}});
        WriteGroup("/Templates", {{"0;T", "\"/t.vlx\";"}});
        WriteGroup("/Exportsetting", {{"0", "x"}});
        WriteGroup("/Windows", {{"main", "1,2,3,4"}});
        // Three toolbar entries that the windows part removes, and one, "custom", that it has to
        // leave.
        WriteGroup("/Tools", {{"tbmain", "a"}, {"tbpalQuick", "b"}, {"tbtoolsQuick", "d"}, {"custom", "c"}});
        WriteGroup("/Panels", {{"p", "1"}});
        // The key is derived from the path because a plain slash in a key name would be taken as a
        // group separator.
        WriteGroup("/Hotfolder", {{HotFolderKeyFromPath("/hot/Job/"), "1,0,0,\"\""}});
        WriteGroup("/Hot", {{"x", "1"}});
        fs::create_directories(m_root / "hot" / "Job");
    }

    // Opens a new handle for each question, so the answer reflects the store as the reset left it.
    bool Has(const wxString& group)
    {
        auto live = Open();
        return live->HasGroup(group);
    }
    bool HasEntry(const wxString& key)
    {
        auto live = Open();
        return live->HasEntry(key);
    }
};

TEST_F(SettingsReset, MarksOnlyDeletesTheMarksFile)
{
    ResetSettings(Controller(), Only({PartMarks}));
    EXPECT_FALSE(fs::exists(m_data / "Marks.vlx"));
    EXPECT_TRUE(fs::exists(m_data / "CustMarks.vlx"));
    EXPECT_TRUE(HasEntry("/Main/Mod"));
    EXPECT_TRUE(Has("/Shortcuts"));
    EXPECT_EQ(ReadGroup("/Windows").size(), 1u);
}

TEST_F(SettingsReset, ProgramSettingsGoBackToDefaults)
{
    // Changes the running preferences too, because the reset has to put back the values in memory
    // as well as those in the store.
    Controller().prefs.EditFontSize = 30;
    Controller().prefs.SetControlShown(5, false);
    Controller().prefs.SetDateFormat("%d.%m.");
    ResetSettings(Controller(), Only({PartProgramSettings}));

    auto live = Open();
    // Both variables start with the opposite of what is expected, so a read that delivers nothing
    // cannot pass for a reset value.
    long mode = 0;
    bool expert = true;
    EXPECT_TRUE(live->ReadLong("/Main/Mod", &mode));
    EXPECT_EQ(mode, 1);
    EXPECT_TRUE(live->ReadBool("/Main/Emod", &expert));
    EXPECT_FALSE(expert);
    for (const char* group : {"/Shortcuts", "/Colors", "/Query"})
        EXPECT_FALSE(live->HasGroup(group)) << group;
    for (const char* key : {"/Main/Fonts", "/Main/LastImpoPath", "/Main/CExportSetting"})
        EXPECT_FALSE(live->HasEntry(key)) << key;
    EXPECT_TRUE(live->HasEntry("/Main/Other"));
    EXPECT_TRUE(live->HasEntry("/Main/HotErrorPath"));

    EXPECT_EQ(Controller().prefs.EditFontSize, 10);
    EXPECT_TRUE(Controller().prefs.IsControlShown(5));
    EXPECT_EQ(Controller().prefs.GetDateFormat(), wxString());
    // The program settings part also owns these two files; the marks file belongs to another part
    // and stays.
    EXPECT_FALSE(fs::exists(m_data / "Last.vlx"));
    EXPECT_FALSE(fs::exists(m_data / "NewTemplate.vlx"));
    EXPECT_TRUE(fs::exists(m_data / "Marks.vlx"));
    EXPECT_EQ(Controller().lastSaveCancelled, 1);
}

TEST_F(SettingsReset, WindowsKeepOtherToolbarEntries)
{
    ResetSettings(Controller(), Only({PartWindows}));
    EXPECT_FALSE(Has("/Windows"));
    EXPECT_FALSE(Has("/Panels"));
    // The group itself remains, since only known toolbar entries are removed from it, whereas
    // "/Windows" and "/Panels" go as a whole.
    EXPECT_EQ(ReadGroup("/Tools"), (Entries{{"custom", "c"}}));
}

TEST_F(SettingsReset, TemplatesAndHotFoldersKeepTheirFilesAndFolders)
{
    // Template and folder exist on disk to show that the reset drops just the lists that refer to
    // such things, never the user's own work.
    WriteFile(m_root / "t.vlx", "template");
    ResetSettings(Controller(), Only({PartTemplates, PartHotFolders, PartExportSettings}));
    EXPECT_FALSE(Has("/Templates"));
    EXPECT_FALSE(Has("/Exportsetting"));
    EXPECT_FALSE(Has("/Hotfolder"));
    EXPECT_FALSE(Has("/Hot"));
    // A single key is taken out of "/Main" for the hot folders, while the mode next to it stays.
    EXPECT_FALSE(HasEntry("/Main/HotErrorPath"));
    EXPECT_TRUE(HasEntry("/Main/Mod"));
    EXPECT_TRUE(fs::exists(m_root / "t.vlx"));
    EXPECT_TRUE(fs::is_directory(m_root / "hot" / "Job"));
    EXPECT_TRUE(fs::exists(m_data / "Marks.vlx"));
}

TEST_F(SettingsReset, ResettingTwiceFindsNothingToDelete)
{
    ResetSettings(Controller(), All());
    // The second run meets missing groups and files and has to pass over them quietly.
    ResetSettings(Controller(), All());
    EXPECT_FALSE(Has("/Windows"));
    for (const char* file : {"Marks.vlx", "CustMarks.vlx", "Last.vlx", "NewTemplate.vlx"})
        EXPECT_FALSE(fs::exists(m_data / file)) << file;
}

} // namespace
