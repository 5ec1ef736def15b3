/*
 * Checks page size and printing plate presets, which live either in groups of the settings store
 * or in PageSize.ini in the user data folder. Each test puts presets in one or both places, then
 * asks for availability, resets them, or sends them through an archive. The rule behind the cases
 * is that the store's groups win when they exist, even empty, and the file counts only without
 * them. A restore picks its target by the same rule, whichever form the archive was made from.
 */
#include "test_BackupSupport.h"

#include "PageSizeBackup.h"

namespace
{

using namespace backup_test;
::testing::Environment* const BackupPageSizesEnvironment =
    ::testing::AddGlobalTestEnvironment(new stored_settings::WxLibrary);

class PageSizes : public BackupTest
{
protected:
    // Ends in a slash, the same form in which the fixture hands the data folder to its controller.
    wxString Data() const { return Path(m_data) + "/"; }
    fs::path PresetFile() const { return m_data / "PageSize.ini"; }

    // Returns void because ASSERT needs that. A failure leaves only this helper, and the calling
    // test goes on.
    void WriteArchive()
    {
        BackupArchive archive(Controller());
        ASSERT_FALSE(archive.Write(Path(Archive()), Only({PartPageSizes})).error);
    }
    // Gives back the error flag alone; the restore's own result is not looked at.
    bool RestoreArchive()
    {
        BackupArchive archive(Controller());
        bool error = false;
        archive.Restore(Path(Archive()), Only({PartPageSizes}), &error);
        return error;
    }
};

TEST_F(PageSizes, AvailabilityFollowsTheStoreThenThePresetFile)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<wxString, Entries>> groups; // written to the store
        const char* file;                                 // PageSize.ini, or null
        bool available;
    };
    // "plates only" has an empty sheet group and one plate, and a single entry in either group is
    // enough. The same empty sheet group without plates gives false, although the file has a
    // sheet.
    const Case cases[] = {
        {"nothing anywhere", {}, nullptr, false},
        {"sheets in the store", {{"/Page Sizes", {{"A4", "210x297"}}}}, nullptr, true},
        {"plates only", {{"/Page Sizes", {}}, {"/Printing Plates", {{"P", "1x1"}}}}, nullptr, true},
        // An empty store group hides the file.
        {"empty store group", {{"/Page Sizes", {}}}, "[Page Sizes]\nA4=210x297\n", false},
        {"file with sheets", {}, "[Page Sizes]\nA4=210x297\n", true},
        {"file with plates", {}, "[Printing Plates]\nP=1x1\n", true},
        {"empty file", {}, "", false},
    };
    for (const Case& c : cases)
    {
        {
            auto live = Open();
            // Clears what the previous case left, since the cases share one store.
            live->DeleteGroup("/Page Sizes");
            live->DeleteGroup("/Printing Plates");
            for (const auto& [group, entries] : c.groups)
            {
                live->SetPath(group);
                // An empty group is made by writing and deleting an entry.
                live->WriteString("x", "x");
                // The false keeps the group in place when its last entry goes, which the empty
                // group cases depend on.
                live->DeleteEntry("x", false);
                for (const auto& [name, value] : entries)
                    live->WriteString(name, value);
            }
        }
        // Removing a file that is not there is no error, so this also works for the first case.
        fs::remove(PresetFile());
        if (c.file)
            WriteFile(PresetFile(), c.file);
        EXPECT_EQ(HasPageSizes(Data()), c.available) << c.name;
    }
}

TEST_F(PageSizes, TheFileFormRestoresIntoAStoreThatHasTheGroups)
{
    WriteFile(PresetFile(),
              "[Page Sizes]\nA4=210x297\nA3=297x420\n[Printing Plates]\nP1=500x700\n");
    WriteArchive();
    // The file is packed byte for byte. at() throws when the entry is missing, which fails the
    // test as well.
    EXPECT_EQ(ReadZip(Archive()).data.at("PageSize.ini"), ReadFile(PresetFile()));

    // Now the store has a sheet group, so the restore goes there and not to the file. "Old" must
    // be gone afterwards: the group is replaced, not merged.
    WriteGroup("/Page Sizes", {{"Old", "1x1"}});
    EXPECT_FALSE(RestoreArchive());
    // In the order of the file's lines, which preset matching depends on.
    EXPECT_EQ(ReadGroup("/Page Sizes"), (Entries{{"A4", "210x297"}, {"A3", "297x420"}}));
    EXPECT_EQ(ReadGroup("/Printing Plates"), (Entries{{"P1", "500x700"}}));
}

// Presets kept in the store go into the archive and come back in the order
// the store kept, not sorted by name as the archive's ini store lists them.
TEST_F(PageSizes, TheStoresPresetsComeBackInTheirOwnOrder)
{
    // Neither list is in name order, with or without regard to case: sorted, A4 would come before
    // SRA3 and "A plate" before "Z plate".
    const Entries sheets = {{"SRA3", "320x450"}, {"A4", "210x297"}, {"b5", "176x250"}};
    const Entries plates = {{"Z plate", "700x1000"}, {"A plate", "500x700"}};
    WriteGroup("/Page Sizes", sheets);
    WriteGroup("/Printing Plates", plates);
    WriteArchive();
    // Other content goes in before the restore, so the expected entries can only come from the
    // archive.
    WriteGroup("/Page Sizes", {{"Old", "1x1"}});
    WriteGroup("/Printing Plates", {});
    EXPECT_FALSE(RestoreArchive());
    EXPECT_EQ(ReadGroup("/Page Sizes"), sheets);
    EXPECT_EQ(ReadGroup("/Printing Plates"), plates);
}

TEST_F(PageSizes, TheStoreFormRestoresAsThePresetFileWhereTheStoreHasNone)
{
    WriteGroup("/Page Sizes", {{"A5", "148x210"}});
    WriteGroup("/Printing Plates", {{"P2", "600x800"}});
    WriteArchive();
    {
        // The groups themselves must go, not just their entries, because an empty group would
        // still draw the restore into the store.
        auto live = Open();
        live->DeleteGroup("/Page Sizes");
        live->DeleteGroup("/Printing Plates");
    }
    EXPECT_FALSE(RestoreArchive());
    auto presets = IniStore(ReadFile(PresetFile()));
    EXPECT_EQ(GroupOf(*presets, "/Page Sizes"), (Entries{{"A5", "148x210"}}));
    EXPECT_EQ(GroupOf(*presets, "/Printing Plates"), (Entries{{"P2", "600x800"}}));
    auto live = Open();
    // The restore must not create the group, or the store would hide the file just written.
    EXPECT_FALSE(live->HasGroup("/Page Sizes"));
}

TEST_F(PageSizes, AnUnwritablePresetFileIsMergedIntoTheStoreAndCountsAsFailed)
{
    WriteZip(Archive(), {{"PageSize.ini", "[Page Sizes]\nA4=210x297\n"}});
    // A folder where the preset file should be.
    fs::create_directories(PresetFile());
    Controller().answers = {BackupButtonOk};
    // The flag is set even though the presets are kept: they ended up in the store instead of the
    // file.
    EXPECT_TRUE(RestoreArchive());
    EXPECT_EQ(ReadGroup("/Page Sizes"), (Entries{{"A4", "210x297"}}));
}

TEST_F(PageSizes, ResetEmptiesTheGroupsOrDeletesTheFile)
{
    WriteGroup("/Page Sizes", {{"A4", "210x297"}});
    WriteGroup("/Printing Plates", {{"P", "1x1"}});
    WriteFile(PresetFile(), "[Page Sizes]\nA4=210x297\n");
    // With groups in the store, only their entries go. The empty groups stay and keep hiding the
    // file, which is left as it was; deleting them would bring its A4 back.
    ResetPageSizes(Data());
    {
        auto live = Open();
        EXPECT_TRUE(live->HasGroup("/Page Sizes"));
        EXPECT_TRUE(live->HasGroup("/Printing Plates"));
    }
    EXPECT_TRUE(ReadGroup("/Page Sizes").empty());
    EXPECT_TRUE(ReadGroup("/Printing Plates").empty());
    EXPECT_TRUE(fs::exists(PresetFile()));

    {
        auto live = Open();
        live->DeleteGroup("/Page Sizes");
        live->DeleteGroup("/Printing Plates");
    }
    // Without the groups the file is the source of the presets, so this second reset deletes it.
    ResetPageSizes(Data());
    EXPECT_FALSE(fs::exists(PresetFile()));
}

} // namespace
