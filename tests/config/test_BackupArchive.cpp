/*
 * Checks what BackupArchive puts into a zip and what it takes out of one. The write tests fill the
 * settings store, the data folder and the test controller, write an archive and read it back with
 * ReadZip and IniStore. The restore tests go the other way: they build a zip by hand, restore from
 * it and look at the store, the files and the controller afterwards. Only and All choose the
 * parts, and the archive path is the fixture's Archive() unless a test needs a bad target. The
 * last tests cover entry names and group copying without a fixture.
 */
#include "test_BackupSupport.h"

#include "HotFolderOptions.h"
#include "TemplateRestore.h"
#include "UFConfig.h"

#include <random>
#include <sys/stat.h>

namespace
{

using namespace backup_test;
::testing::Environment* const BackupArchiveEnvironment =
    ::testing::AddGlobalTestEnvironment(new stored_settings::WxLibrary);

class BackupWrite : public BackupTest
{
protected:
    // Builds a new BackupArchive for each call, so nothing held in the object can carry over from
    // an earlier write. The returned flags keep an error apart from a template or hot folder file
    // that was merely missing.
    BackupArchive::WriteResult Write(const BackupParts& parts)
    {
        BackupArchive archive(Controller());
        return archive.Write(Path(Archive()), parts);
    }
};

TEST_F(BackupWrite, WindowsOnlyHoldsDescriptionWindowsAndTools)
{
    // The window placements come from the controller and the toolbar entries from the store, so
    // this one part draws on two sources.
    Controller().placements = {{"main", "10,20,300,400"}, {"pages", "1,2,3,4"}};
    WriteGroup("/Tools", {{"tbmain", "layout-a"}, {"custom", "x"}});
    const auto result = Write(Only({PartWindows}));
    EXPECT_FALSE(result.error);

    const ZipContents zip = ReadZip(Archive());
    // Comparing the whole vector fixes the order of the entries as well as their number: an extra
    // entry would fail here too.
    EXPECT_EQ(zip.names, (std::vector<std::string>{"Description.ini", "Windows.ini", "Tools.ini"}));

    auto description = IniStore(zip.data.at("Description.ini"));
    wxString version, date;
    EXPECT_TRUE(description->ReadString("/Main/Version", &version));
    EXPECT_FALSE(version.empty());
    ASSERT_TRUE(description->ReadString("/Main/Date", &date));
    wxDateTime parsed;
    // The date must parse as ISO date and time joined by "T", since the restore side reads the
    // same form, as in 2024-03-15T10:20:30.
    EXPECT_TRUE(parsed.ParseISOCombined(date, 'T')) << date;

    auto windows = IniStore(zip.data.at("Windows.ini"));
    EXPECT_EQ(GroupOf(*windows, "/Windows"),
              (Entries{{"main", "10,20,300,400"}, {"pages", "1,2,3,4"}}));
    auto tools = IniStore(zip.data.at("Tools.ini"));
    Entries copied = GroupOf(*tools, "/Tools");
    // The order of the toolbar entries is not part of the check. Sorting puts "custom" before
    // "tbmain", although they were stored the other way round.
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, (Entries{{"custom", "x"}, {"tbmain", "layout-a"}}));
}

TEST_F(BackupWrite, ProgramSettingsHoldTheStoreGroupsAndTheNewTemplateFile)
{
    // Mode and expert flag are set on the controller only, while LastImpoPath below is written to
    // the store only. Setting.ini has to bring both together.
    Controller().mode = 3;
    Controller().expert = true;
    WriteGroup("/Main", {{"LastImpoPath", "/jobs/"}});
    WriteFile(m_data / "NewTemplate.vlx", "new template bytes");
    // A fixed time in the past cannot be mistaken for the moment the archive is written, so the
    // check below proves that the file's own time was taken.
    const time_t stamp = 1700000000;
    struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
    // The first of the two times is the access time, the second the modification time. Both get
    // the same stamp.
    ASSERT_EQ(::utimensat(AT_FDCWD, (m_data / "NewTemplate.vlx").c_str(), times, 0), 0);

    EXPECT_FALSE(Write(Only({PartProgramSettings})).error);
    const ZipContents zip = ReadZip(Archive());
    EXPECT_EQ(zip.names,
              (std::vector<std::string>{"Description.ini", "Setting.ini", "NewTemplate.vlx"}));
    EXPECT_EQ(zip.data.at("NewTemplate.vlx"), "new template bytes");
    // Zip times have a two-second grain.
    EXPECT_NEAR(static_cast<double>(zip.times.at("NewTemplate.vlx").GetTicks()),
                static_cast<double>(stamp), 2.0);

    auto settings = IniStore(zip.data.at("Setting.ini"));
    long mode = 0;
    bool expert = false;
    wxString lastPath, exportText;
    EXPECT_TRUE(settings->ReadLong("/Main/Mod", &mode));
    EXPECT_EQ(mode, 3);
    EXPECT_TRUE(settings->ReadBool("/Main/Emod", &expert));
    EXPECT_TRUE(expert);
    EXPECT_TRUE(settings->ReadString("/Main/LastImpoPath", &lastPath));
    EXPECT_EQ(lastPath, "/jobs/");
    // Here it is enough that the export setting is present. The round trip test below checks that
    // its content survives.
    EXPECT_TRUE(settings->ReadString("/Main/CExportSetting", &exportText));
    EXPECT_TRUE(settings->HasGroup("/Colors"));
}

TEST_F(BackupWrite, NamedExportSettingsAreRenumberedInStoreOrder)
{
    ExportSetting a, b, c;
    a.CorName = "first";
    b.CorName = "second";
    c.CorName = "third";
    // The store keys are letters, so numeric keys in the archive can only come from renumbering:
    // "A" becomes "0", "B" becomes "1" and "C" becomes "2".
    WriteGroup(
        "/Exportsetting",
        {{"A", a.ToConfigString(1)}, {"B", b.ToConfigString(1)}, {"C", c.ToConfigString(1)}});
    EXPECT_FALSE(Write(Only({PartExportSettings})).error);
    const ZipContents zip = ReadZip(Archive());
    auto store = IniStore(zip.data.at("ExpSetting.ini"));
    const Entries entries = GroupOf(*store, "/Exportsetting");
    ASSERT_EQ(entries.size(), 3u);
    const char* names[] = {"first", "second", "third"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(entries[i].first, wxString::Format("%zu", i));
        ExportSetting read;
        // The second argument has to match the one given to ToConfigString when the entry was
        // stored, here 1 on both sides.
        ASSERT_TRUE(read.FromConfigString(entries[i].second, 1));
        EXPECT_EQ(read.CorName, names[i]);
    }
}

// A damaged entry among the stored ones ends nothing: every readable entry
// goes into the archive in its order, the damaged one after them as it
// stands.
TEST_F(BackupWrite, ADamagedExportSettingKeepsTheOthersAndIsCarriedOver)
{
    Entries stored;
    for (int i = 0; i < 12; ++i)
    {
        ExportSetting setting;
        setting.CorName = wxString::Format("correction %d", i);
        // Entry 5 gets text that is no export setting. The other eleven are valid and carry their
        // original number in CorName, which lets the loop below recognise them after renumbering.
        stored.emplace_back(wxString::Format("%d", i), i == 5 ? wxString("damaged") : setting.ToConfigString(1));
    }
    WriteGroup("/Exportsetting", stored);
    EXPECT_FALSE(Write(Only({PartExportSettings})).error);
    const std::string text = ReadZip(Archive()).data.at("ExpSetting.ini");
    auto store = IniStore(text);
    Entries archived = GroupOf(*store, "/Exportsetting");
    ASSERT_EQ(archived.size(), 12u);
    // Sorted by number and not by key text, because an ini store can list "10" before "2". The
    // lookups below then do not depend on the listing order.
    std::map<long, wxString> byNumber;
    for (const auto& [key, value] : archived)
    {
        long number = -1;
        ASSERT_TRUE(key.ToLong(&number)) << key;
        byNumber[number] = value;
    }
    // Counts the readable entries only and so runs one behind after the damaged one: correction 4
    // is under number 4, correction 6 under 5 and correction 11 under 10. That leaves number 11
    // for the damaged text.
    int read = 0;
    for (int i = 0; i < 12; ++i)
    {
        if (i == 5)
            continue;
        ExportSetting setting;
        ASSERT_TRUE(setting.FromConfigString(byNumber[read++], 1));
        EXPECT_EQ(setting.CorName, wxString::Format("correction %d", i));
    }
    EXPECT_EQ(byNumber[11], "damaged");
}

// With nothing stored, ExpSetting.ini is left out altogether and not written empty. The
// description is still there and the write is no error.
TEST_F(BackupWrite, NoNamedExportSettingsWriteNoEntry)
{
    EXPECT_FALSE(Write(Only({PartExportSettings})).error);
    EXPECT_EQ(ReadZip(Archive()).names, (std::vector<std::string>{"Description.ini"}));
}

TEST_F(BackupWrite, MissingTemplateKeepsTheOtherIndices)
{
    const fs::path folder = m_root / "templates";
    WriteFile(folder / "one.vlx", "one");
    WriteFile(folder / "three.vlx", "three");
    {
        // The block gives up the store handle before Write runs, so the archive is not built while
        // the test still holds the store open.
        auto live = Open();
        std::vector<TemplateRef> list(3);
        const char* files[] = {"one.vlx", "two.vlx", "three.vlx"};
        for (int i = 0; i < 3; ++i)
        {
            list[i].order = i;
            list[i].name = wxString::Format("T%d", i);
            // The template's path stands in quotes at the start of the value. The file "two.vlx"
            // is listed here but was not created above.
            list[i].value = "\"" + Path(folder / files[i]) + "\";0;0;1;0;0;0;0;";
        }
        ASSERT_TRUE(WriteTemplateList(*live, list));
    }
    const auto result = Write(Only({PartTemplates}));
    // A template file that cannot be found has a flag of its own and does not make the backup
    // fail.
    EXPECT_TRUE(result.missingTemplate);
    EXPECT_FALSE(result.error);
    const ZipContents zip = ReadZip(Archive());
    // The number in the entry name is the template's place in the list, not a running count of the
    // files found. "three.vlx" has order 2 and stays TP2 although TP1 is absent; closing the gap
    // would tie it to the wrong list line.
    EXPECT_EQ(zip.names,
              (std::vector<std::string>{"Description.ini", "Templates.ini", "TP0.vlx", "TP2.vlx"}));
    EXPECT_EQ(zip.data.at("TP2.vlx"), "three");
    auto store = IniStore(zip.data.at("Templates.ini"));
    std::vector<TemplateRef> listed;
    ReadTemplateList(*store, listed);
    // The list in the archive keeps the line of the missing template as well, so the numbers of
    // the others still fit.
    EXPECT_EQ(listed.size(), 3u);
}

TEST_F(BackupWrite, HotFolderTemplatesFollowFromTheFolderPaths)
{
    const fs::path job = m_root / "hot" / "Job";
    WriteFile(job / "template" / "Job.vlx", "job template");
    WriteFile(m_root / "notify.sh", "#!/bin/sh\n");
    // The stored value names no template. Its path has to be worked out from the folder in the
    // key: for ".../hot/Job" it is ".../hot/Job/template/Job.vlx".
    WriteGroup("/Hotfolder", {{HotFolderKeyFromPath(Path(job)), "1,0,0,\"\",1,0,0,0,2,0,0,0"}});
    // Differs from the path in the store on purpose, so that the last check can tell whether the
    // backup altered the options in use.
    GetHotFolderOptions().errorPath = "/running/notify";
    {
        auto live = Open();
        ASSERT_TRUE(live->WriteString("/Main/HotErrorPath", Path(m_root / "notify.sh")));
        ASSERT_TRUE(live->WriteBool("/Main/HotErrorNotify", false));
        ASSERT_TRUE(live->WriteString("/Main/HotTrustedFolders", "/srv/shared"));
        ASSERT_TRUE(live->WriteBool("/Main/HotAllowTicketActions", true));
        ASSERT_TRUE(live->WriteLong("/Main/HotExportTimeLimit", 15));
    }
    const auto result = Write(Only({PartHotFolders}));
    EXPECT_FALSE(result.error);
    // With notification off, the error program left out of the archive must not be reported as a
    // missing file either.
    EXPECT_FALSE(result.missingHotFolderFile);
    const ZipContents zip = ReadZip(Archive());
    // Notification off: no error program, even though one is set.
    EXPECT_EQ(zip.names, (std::vector<std::string>{"Description.ini", "Hotfolders.ini", "T0.vlx"}));
    EXPECT_EQ(zip.data.at("T0.vlx"), "job template");
    auto store = IniStore(zip.data.at("Hotfolders.ini"));
    // Maps the entry name in the zip to the full path the file came from, which is what a restore
    // needs to put it back.
    EXPECT_EQ(GroupOf(*store, "/HotFolderTemplates"),
              (Entries{{"T0.vlx", Path(job) + "/template/Job.vlx"}}));
    // Starts out non-empty, so that the check below proves an empty value was read and not that
    // the variable was left alone.
    wxString errorPath = "unset";
    EXPECT_TRUE(store->ReadString("/Main/HotErrorPath", &errorPath));
    EXPECT_TRUE(errorPath.empty());
    EXPECT_EQ(GroupOf(*store, "/HotFolder").size(), 1u);
    // The export's time limit travels; the ticket guards never do.
    long minutes = 0;
    EXPECT_TRUE(store->ReadLong("/Main/HotExportTimeLimit", &minutes));
    EXPECT_EQ(minutes, 15);
    EXPECT_FALSE(store->HasEntry("/Main/HotTrustedFolders"));
    EXPECT_FALSE(store->HasEntry("/Main/HotAllowTicketActions"));
    // The running options keep their error program.
    EXPECT_EQ(GetHotFolderOptions().errorPath, "/running/notify");
    // The options are shared by the whole process. Without this reset the made-up error path would
    // still be set in the tests that follow.
    GetHotFolderOptions() = HotFolderOptions();
}

TEST_F(BackupWrite, AFailedBackupLeavesTheOldArchive)
{
    WriteFile(Archive(), "the old archive");
    BackupArchive archive(Controller());
    // A folder where the archive would go cannot be written as a file.
    fs::create_directories(m_root / "folder.zip");
    // A directory already has this name, so creating the file must fail. The failure has to show
    // in the error flag, and the directory must not be removed to make room.
    const auto result = archive.Write(Path(m_root / "folder.zip"), Only({PartWindows}));
    EXPECT_TRUE(result.error);
    EXPECT_TRUE(fs::is_directory(m_root / "folder.zip"));
    EXPECT_EQ(ReadFile(Archive()), "the old archive");
}

// --- Restore -------------------------------------------------------------------

class BackupRestore : public BackupTest
{
protected:
    // A restore reports two things: the result says whether the archive could be read at all, the
    // flag whether something went wrong while applying it. This helper insists on Done and returns
    // the flag, so tests that expect Unreadable call BackupArchive themselves.
    bool Restore(const BackupParts& parts)
    {
        BackupArchive archive(Controller());
        bool error = false;
        EXPECT_EQ(archive.Restore(Path(Archive()), parts, &error),
                  BackupArchive::RestoreResult::Done);
        return error;
    }
    static std::string Ini(const std::string& text) { return text; }
};

TEST_F(BackupRestore, WindowsAreReplacedAndToolsMerged)
{
    WriteGroup("/Windows", {{"old", "1,1,1,1"}});
    WriteGroup("/Tools", {{"tbmain", "mine"}, {"tbextra", "kept"}});
    WriteZip(Archive(), {{"Windows.ini", "[Windows]\nmain=5,6,7,8\n"},
                         {"Tools.ini", "[Tools]\ntbmain=theirs\n"}});
    EXPECT_FALSE(Restore(Only({PartWindows})));
    // The group is emptied before the archive's entries go in, so "old" is gone. Toolbar entries
    // are laid over the existing ones instead: "tbmain" changes and "tbextra", which the archive
    // lacks, stays.
    EXPECT_EQ(ReadGroup("/Windows"), (Entries{{"main", "5,6,7,8"}}));
    EXPECT_EQ(ReadGroup("/Tools"), (Entries{{"tbmain", "theirs"}, {"tbextra", "kept"}}));
}

TEST_F(BackupRestore, EntryNamesMatchExactlyAndUnchosenPartsStay)
{
    WriteGroup("/Windows", {{"old", "1,1,1,1"}});
    // The lower-case name must not pass for Setting.ini. The other two entries are valid but
    // belong to parts that are not asked for, so neither may touch the store or the data folder.
    WriteZip(Archive(), {{"setting.ini", "[Main]\nMod=4\n"},
                         {"Windows.ini", "[Windows]\nmain=5,6,7,8\n"},
                         {"Marks.vlx", "marks"}});
    EXPECT_FALSE(Restore(Only({PartProgramSettings})));
    EXPECT_EQ(ReadGroup("/Windows"), (Entries{{"old", "1,1,1,1"}}));
    EXPECT_FALSE(fs::exists(m_data / "Marks.vlx"));
    auto live = Open();
    EXPECT_FALSE(live->HasEntry("/Main/Mod"));
}

TEST_F(BackupRestore, SettingsWithoutModeStoreModeOne)
{
    // Holds neither Mod nor Emod, so the values read back below must be the defaults that the
    // restore fills in: mode 1 and expert off.
    WriteZip(Archive(), {{"Setting.ini", "[Main]\nUnits=3\n[Colors]\n"}});
    Restore(Only({PartProgramSettings}));
    auto live = Open();
    long mode = 0;
    // Starts as true, so that a false afterwards must have come from the store.
    bool expert = true;
    EXPECT_TRUE(live->ReadLong("/Main/Mod", &mode));
    EXPECT_EQ(mode, 1);
    EXPECT_TRUE(live->ReadBool("/Main/Emod", &expert));
    EXPECT_FALSE(expert);
    // The preferences reach the controller's live record too, not just the store.
    EXPECT_EQ(Controller().prefs.GetUnits(), 3);
}

TEST_F(BackupRestore, ProgramSettingsRoundTrip)
{
    Controller().prefs.EditFontSize = 17;
    Controller().mode = 4;
    Controller().exportSetting.CorName = "press";
    Controller().shortcuts = Accel({AccelBinding(wxACCEL_CTRL, 'S', 5000)}, {});
    {
        BackupArchive archive(Controller());
        ASSERT_FALSE(archive.Write(Path(Archive()), Only({PartProgramSettings})).error);
    }
    // Another machine: fresh records and an empty store.
    Controller().prefs.SetDefaults();
    // Sets a value that differs from 17 whatever the defaults are, so the check after the restore
    // cannot pass by chance.
    Controller().prefs.EditFontSize = 10;
    Controller().exportSetting.Reset();
    EXPECT_FALSE(Restore(Only({PartProgramSettings})));
    EXPECT_EQ(Controller().prefs.EditFontSize, 17);
    EXPECT_EQ(Controller().exportSetting.CorName, "press");
    auto live = Open();
    long mode = 0;
    EXPECT_TRUE(live->ReadLong("/Main/Mod", &mode));
    // Mode 4 was only ever set on the controller. It travels through the archive and ends up in
    // the store.
    EXPECT_EQ(mode, 4);
}

TEST_F(BackupRestore, FilesAreWrittenWithTheEntryTimeOverReadOnlyTargets)
{
    {
        // The zip is built directly because the entry needs a chosen time. The block closes the
        // file before the restore opens it.
        wxFFileOutputStream file(Path(Archive()), "wb");
        wxZipOutputStream zip(file);
        zip.PutNextEntry("Marks.vlx", wxDateTime(static_cast<time_t>(1600000000)));
        // The count is the length of the text: "new marks" has nine characters.
        zip.Write("new marks", 9);
        zip.CloseEntry();
        zip.Close();
    }
    WriteFile(m_data / "Marks.vlx", "old marks");
    // Leaves the owner only the right to read, so simply opening the file for writing would be
    // refused to an ordinary user.
    fs::permissions(m_data / "Marks.vlx", fs::perms::owner_read);
    EXPECT_FALSE(Restore(Only({PartMarks})));
    EXPECT_EQ(ReadFile(m_data / "Marks.vlx"), "new marks");
    struct stat info
    {
    };
    ASSERT_EQ(::stat((m_data / "Marks.vlx").c_str(), &info), 0);
    EXPECT_NEAR(static_cast<double>(info.st_mtime), 1600000000.0, 2.0);
    // The mask drops the file type bits. What remains must be 0400, the owner's read right set
    // above: the restore may get past it but has to put it back.
    EXPECT_EQ(info.st_mode & 0777, 0400u) << "the replaced file's permissions stay";
}

TEST_F(BackupRestore, AMissingUserDataFolderIsCreated)
{
    fs::remove_all(m_data);
    WriteZip(Archive(), {{"CustMarks.vlx", "custom"}, {"NewTemplate.vlx", "template"}});
    // Asks for all parts although the archive holds just two files. A chosen part that the archive
    // lacks is passed over and does not count as an error.
    EXPECT_FALSE(Restore(All()));
    EXPECT_EQ(ReadFile(m_data / "CustMarks.vlx"), "custom");
    EXPECT_EQ(ReadFile(m_data / "NewTemplate.vlx"), "template");
}

TEST_F(BackupRestore, ExportSettingsAreReplacedAndRenumbered)
{
    ExportSetting mine, theirs;
    mine.CorName = "mine";
    theirs.CorName = "theirs";
    // Two entries are stored and the archive brings one. Merging, or overwriting by position,
    // would leave one of them behind.
    WriteGroup("/Exportsetting", {{"x", mine.ToConfigString(1)}, {"y", mine.ToConfigString(1)}});
    WriteZip(Archive(),
             {{"ExpSetting.ini", IniText("/Exportsetting", {{"5", theirs.ToConfigString(1)}})}});
    EXPECT_FALSE(Restore(Only({PartExportSettings})));
    const Entries stored = ReadGroup("/Exportsetting");
    ASSERT_EQ(stored.size(), 1u);
    // The archive's key "5" does not survive; numbering starts again at "0".
    EXPECT_EQ(stored[0].first, "0");
    ExportSetting read;
    ASSERT_TRUE(read.FromConfigString(stored[0].second, 1));
    EXPECT_EQ(read.CorName, "theirs");
}

// A damaged entry of the archive is carried over unchanged after the
// readable ones, as the export options dialog keeps it; nothing is lost and
// nothing counts as failed.
TEST_F(BackupRestore, ADamagedExportSettingIsCarriedOverUnchanged)
{
    ExportSetting mine, theirs;
    mine.CorName = "mine";
    theirs.CorName = "theirs";
    WriteGroup("/Exportsetting", {{"x", mine.ToConfigString(1)}});
    WriteZip(Archive(), {{"ExpSetting.ini", IniText("/Exportsetting", {{"0", "not an export setting"},
                                                                       {"1", theirs.ToConfigString(1)}})}});
    EXPECT_FALSE(Restore(Only({PartExportSettings})));
    // The two change places: the readable entry moves from "1" to "0" and the damaged text from
    // "0" to "1", letter for letter.
    EXPECT_EQ(ReadGroup("/Exportsetting"),
              (Entries{{"0", theirs.ToConfigString(1)}, {"1", "not an export setting"}}));
}

// Twelve named corrections, their keys "0" to "11": the archive's ini store
// lists "10" and "11" before "2", the restore keeps the numbers' order.
TEST_F(BackupRestore, ExportSettingsComeBackInTheirNumbersOrder)
{
    Entries archived;
    for (int i = 0; i < 12; ++i)
    {
        ExportSetting setting;
        setting.CorName = wxString::Format("correction %d", i);
        archived.emplace_back(wxString::Format("%d", i), setting.ToConfigString(1));
    }
    WriteZip(Archive(), {{"ExpSetting.ini", IniText("/Exportsetting", archived)}});
    EXPECT_FALSE(Restore(Only({PartExportSettings})));
    // Keys and values must pair up as before. Taking the archive's listing order would put "10"
    // third and store correction 10 under "2".
    EXPECT_EQ(ReadGroup("/Exportsetting"), archived);
}

TEST_F(BackupRestore, DamagedEntryIsAnErrorAndChangesNothing)
{
    WriteGroup("/Windows", {{"old", "1,1,1,1"}});
    WriteZip(Archive(), {{"Windows.ini", "[Windows]\nmain=5,6,7,8\n"}});
    // Corrupt the stored data so the entry's checksum fails.
    std::string bytes = ReadFile(Archive());
    // The text can be found only if the entry is stored uncompressed; the assertion below stops
    // the test if it is not.
    const size_t at = bytes.find("main=5");
    ASSERT_NE(at, std::string::npos);
    // Swaps one byte for another, so all lengths and offsets in the zip still hold and nothing but
    // the checksum gives the damage away.
    bytes[at] = 'X';
    WriteFile(Archive(), bytes);
    EXPECT_TRUE(Restore(Only({PartWindows})));
    // The old group must still be there, so the entry has to be read and checked in full before
    // the group is emptied.
    EXPECT_EQ(ReadGroup("/Windows"), (Entries{{"old", "1,1,1,1"}}));
}

TEST_F(BackupRestore, NotAnArchiveIsReadAsEmpty)
{
    WriteFile(Archive(), "this is not a zip file");
    // For a file that is no zip, the contents name no part at all. A path that does not exist
    // makes the restore below answer Unreadable.
    EXPECT_FALSE(ReadBackupArchiveContents(Path(Archive())).Any());
    BackupArchive archive(Controller());
    bool error = false;
    EXPECT_EQ(archive.Restore(Path(m_root / "missing.zip"), All(), &error),
              BackupArchive::RestoreResult::Unreadable);
}

// An archive that cannot be read to its end is not a backup to restore from:
// nothing is changed and the restore says it could not read the archive.
TEST_F(BackupRestore, ACutOrForeignArchiveRestoresNothingAndSaysSo)
{
    const std::string windows = "[Windows]\nmain=5,6,7,8\n";
    // Bytes that do not compress, so that the entry is long in the archive.
    std::string marks = "new marks ";
    // The fixed seed gives the same bytes in each run, so the offsets searched for below do not
    // vary.
    std::mt19937 random(7);
    for (int i = 0; i < 4000; ++i)
        marks += static_cast<char>(random() & 0xFF);
    WriteZip(Archive(), {{"Windows.ini", windows}, {"Marks.vlx", marks}});
    const std::string whole = ReadFile(Archive());
    const std::string localHeader("PK\x03\x04", 4);
    // The first entry's header is at offset 0. Starting at 4 skips it and finds the header of the
    // second.
    const size_t secondEntry = whole.find(localHeader, 4);
    // This signature begins the central directory, the index that follows the last entry's data.
    const size_t central = whole.find("PK\x01\x02");
    ASSERT_NE(secondEntry, std::string::npos);
    ASSERT_NE(central, std::string::npos);
    // Makes sure that the cut 2000 bytes into the second entry really falls inside its data and
    // not into the index behind it.
    ASSERT_GT(central, secondEntry + 3000);

    struct Case
    {
        const char* what;
        std::string bytes;
    };
    // Where the cuts fall: a local header has 30 fixed bytes and "Windows.ini" adds 11, so 40
    // bytes end within the first name. An end record without a comment has 22 bytes, so dropping 6
    // leaves it incomplete.
    const Case cases[] = {
        {"cut inside the second entry", whole.substr(0, secondEntry + 2000)},
        {"cut inside the first entry", whole.substr(0, 40)},
        {"without its central directory", whole.substr(0, central)},
        {"cut inside the end record", whole.substr(0, whole.size() - 6)},
        {"not an archive", "this is not a zip file"},
        {"empty", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Store and file are set up again for each case, so a change made by one case cannot hide
        // or cause a failure in the next.
        WriteGroup("/Windows", {{"old", "1,1,1,1"}});
        WriteFile(m_data / "Marks.vlx", "old marks");
        WriteFile(Archive(), c.bytes);

        BackupArchive archive(Controller());
        bool error = false;
        // In the first case Windows.ini is still complete, yet it must not be applied. The archive
        // has to be read to its end before anything is changed.
        EXPECT_EQ(archive.Restore(Path(Archive()), All(), &error),
                  BackupArchive::RestoreResult::Unreadable);
        EXPECT_EQ(ReadGroup("/Windows"), (Entries{{"old", "1,1,1,1"}}));
        EXPECT_EQ(ReadFile(m_data / "Marks.vlx"), "old marks");
        EXPECT_FALSE(ReadBackupArchiveContents(Path(Archive())).Any());
    }

    // The whole archive restores.
    WriteFile(Archive(), whole);
    // The control case: the same bytes uncut restore without error, so the refusals above are due
    // to the cuts and not to the content.
    BackupArchive archive(Controller());
    bool error = false;
    EXPECT_EQ(archive.Restore(Path(Archive()), All(), &error), BackupArchive::RestoreResult::Done);
    EXPECT_FALSE(error);
    EXPECT_EQ(ReadFile(m_data / "Marks.vlx"), marks);
    EXPECT_EQ(ReadGroup("/Windows"), (Entries{{"main", "5,6,7,8"}}));
}

TEST_F(BackupRestore, ContentsNameThePartsAndTheDate)
{
    // Some entries mislead on purpose. The Exportsetting group inside Setting.ini counts as export
    // settings without any ExpSetting.ini, whereas Tools.ini without Windows.ini and TP0.vlx
    // without Templates.ini do not make a part.
    WriteZip(Archive(), {{"Description.ini", "[Main]\nDate=2024-03-15T10:20:30\n"},
                         {"Setting.ini", "[Main]\nMod=1\n[Exportsetting]\n0=x\n"},
                         {"Hotfolders.ini", "[Main]\n"},
                         {"Tools.ini", "[Tools]\n"},
                         {"TP0.vlx", "t"}});
    const BackupArchiveContents contents = ReadBackupArchiveContents(Path(Archive()));
    BackupParts expected{};
    expected[PartProgramSettings] = expected[PartExportSettings] = expected[PartHotFolders] = true;
    EXPECT_EQ(contents.parts, expected);
    // The stored ISO date is shown in the date and time format of the current locale, so the
    // expected text is built the same way.
    EXPECT_EQ(contents.date, wxDateTime(15, wxDateTime::Mar, 2024, 10, 20, 30).Format("%x %X"));
}

// --- Names and messages --------------------------------------------------------

TEST(BackupNames, NumberedEntriesAndTheDefaultArchiveName)
{
    EXPECT_EQ(TemplateEntryName(0), "TP0.vlx");
    EXPECT_EQ(TemplateEntryName(12), "TP12.vlx");
    EXPECT_EQ(HotFolderEntryName(3), "T3.vlx");
    // Year, month and day have two digits each, and the name carries no extension.
    EXPECT_EQ(DefaultBackupFileName(wxDateTime(15, wxDateTime::Mar, 2024)),
              "VorlexSettings_24-03-15");
    struct Case
    {
        const char* name;
        bool read;
    };
    // Names are matched with their case, TP and T need a number before ".vlx", and a name with a
    // folder in it is turned down. "ErrorPath" is accepted without an extension.
    const Case cases[] = {{"Setting.ini", true},   {"setting.ini", false}, {"TP7.vlx", true},
                          {"T0.vlx", true},        {"TPx.vlx", false},     {"T.vlx", false},
                          {"../Marks.vlx", false}, {"/etc/passwd", false}, {"ErrorPath", true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsBackupEntryName(c.name), c.read) << c.name;
}

TEST(BackupGroups, CopyGroupEntriesCopiesTheCurrentGroup)
{
    auto source = IniStore("[A]\nx=1\ny=two\n[B]\nz=3\n");
    auto target = IniStore("");
    // The current path of each store decides what is copied and where to: here the entries of A go
    // into C, and the neighbouring group B stays out.
    source->SetPath("/A");
    target->SetPath("/C");
    EXPECT_TRUE(CopyGroupEntries(*source, *target, true));
    EXPECT_EQ(GroupOf(*target, "/C"), (Entries{{"x", "1"}, {"y", "two"}}));
    EXPECT_FALSE(target->HasGroup("/B"));
}

} // namespace
