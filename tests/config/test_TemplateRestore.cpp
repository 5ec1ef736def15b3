/*
 * Tests how a backup zip of templates and hot folders is restored into the live settings store and
 * onto disk, together with the small text and line helpers that the restore relies on. The
 * fixtures write an archive below a scratch root, queue the answers and folders that the
 * controller hands out, run the restore, and then read back the store, the files, the recorded
 * messages and the running hot folder options. Answers and folders must be queued before the
 * restore, in the order in which the questions come. The options outlive a single test, so the
 * fixture resets them afterwards.
 */
#include "test_BackupSupport.h"

#include "HotFolderList.h"
#include "HotFolderOptions.h"
#include "MessageText.h"
#include "TemplateRestore.h"
#include "TextTable.h"

#include <sys/stat.h>

namespace
{

using namespace backup_test;
::testing::Environment* const TemplateRestoreEnvironment =
    ::testing::AddGlobalTestEnvironment(new stored_settings::WxLibrary);

// The message is changed in place, with the items joined by a comma and a blank. Every %1 in it
// gets the whole list, and a message without %1 stays as it was. A break comes after the
// separator, so a broken line still ends in a comma and a blank.
TEST(InsertListIntoMessage, BreaksLinesByTheMessageWidth)
{
    struct Case
    {
        wxString message;
        std::vector<wxString> items;
        wxString expected;
    };
    // Two of these with their separators take 52 + 52 = 104 characters, which fits into 120. A
    // third would reach 154, so the break belongs before the third.
    const wxString longItem(50, 'x');
    // At 150 characters the line above the list is wider than 120 by itself, and the list below
    // must still be held to 120.
    const wxString wide(150, 'W');
    const Case cases[] = {
        {"No placeholder", {"a", "b"}, "No placeholder"},
        // On the first line: every item after the first starts a line.
        {"Folders: %1", {"/a", "/b", "/c"}, "Folders: /a, \n/b, \n/c"},
        // After a line feed, under a wide line: breaks only where 120
        // characters would be passed.
        {wide + "\n%1",
         {longItem, longItem, longItem},
         wide + "\n"
                "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx, "
                "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx, \n"
                "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {"Folders\n%1 and %1", {"/a", "/b"}, "Folders\n/a, /b and /a, /b"},
    };
    for (const Case& c : cases)
    {
        // A copy, since the call rewrites its argument and the table is const.
        wxString message = c.message;
        InsertListIntoMessage(message, c.items);
        EXPECT_EQ(message, c.expected) << c.message;
    }
}

// Fields are found by their place: variable data is the ninth and the list position the eleventh.
// A line may end early, and what it does not reach keeps its default. The last row has a target
// without quotes: its ninth field is 9 and its eleventh 4, yet the result is 2 and -1, so nothing
// behind an unquoted target is taken.
TEST(ParseHotFolderLine, ReadsTheFieldsAndKeepsDefaultsForTheRest)
{
    struct Case
    {
        const char* line;
        bool active;
        int outputAction;
        wxString target;
        int variableData;
        // -1 means that there is no position: the field is absent, is not a number, or holds -1
        // itself.
        int position;
        bool createLog;
    };
    const Case cases[] = {
        {"1,2,0,\"/out\",0,1,0,1,3,1700000000,7,1", true, 2, "/out", 3, 7, false},
        {"0,3,1,\"x\"", false, 3, "x", 2, -1, true},
        {"1,0,0,\"\",1,0,0,0,2,0,-1,0", true, 0, "", 2, -1, true},
        {"1,0,0,\"a\",1,0,0,0,2,0,bad,0", true, 0, "a", 2, -1, true},
        {"1,0,0,no quotes,0,0,0,0,9,0,4", true, 0, "", 2, -1, true},
    };
    for (const Case& c : cases)
    {
        // A new object for each row, so that the defaults checked below come from the type and not
        // from the row before.
        HotFolderLine line;
        ParseHotFolderLine(c.line, line);
        EXPECT_EQ(line.active, c.active) << c.line;
        EXPECT_EQ(line.outputAction, c.outputAction) << c.line;
        EXPECT_EQ(line.actionTarget, c.target) << c.line;
        EXPECT_EQ(line.variableData, c.variableData) << c.line;
        EXPECT_EQ(line.position, c.position) << c.line;
        EXPECT_EQ(line.createLog, c.createLog) << c.line;
    }
}

// Adds to the backup fixture what the template tests share: an archive with a template list, a
// shortcut for the restore, and a look at the stored list afterwards.
class FolderRestore : public BackupTest
{
protected:
    void TearDown() override
    {
        // The restore writes into these running options, and they live as long as the process.
        // Without the reset a test that checks for defaults would depend on which tests ran before
        // it.
        GetHotFolderOptions() = HotFolderOptions();
        BackupTest::TearDown();
    }

    BackupArchive::RestoreResult Restore(const BackupParts& parts, bool* error)
    {
        BackupArchive archive(Controller());
        return archive.Restore(Path(Archive()), parts, error);
    }

    // The value of one list entry: the path in quotes, then the numbers. The tail is fixed so that
    // a test can check that it survives when the path in front of it is rewritten.
    static std::string TemplateValue(const wxString& path)
    {
        return ("\"" + path + "\";3;0;1;0;0;0;0;").ToStdString();
    }

    // Templates in two folders: t1 and t2 in a, t3 in b.
    void WriteTemplateArchive(bool withSecondFile = true)
    {
        const wxString a = Path(m_root / "a");
        const wxString b = Path(m_root / "b");
        // The number before the semicolon in a list key ties the entry to its file: "1;Two"
        // belongs to TP1.vlx. The contents differ from file to file, so a mix-up shows when the
        // restored files are read.
        std::vector<std::pair<std::string, std::string>> entries = {
            {"Templates.ini", IniText("/Templates", {{"0;One", TemplateValue(a + "/t1.vlx")},
                                                     {"1;Two", TemplateValue(a + "/t2.vlx")},
                                                     {"2;Three", TemplateValue(b + "/t3.vlx")}})},
            {"TP0.vlx", "first"},
            {"TP2.vlx", "third"}};
        // Leaving this file out keeps its entry in the list, which gives an archive that names a
        // template it does not hold.
        if (withSecondFile)
            entries.push_back({"TP1.vlx", "second"});
        WriteZip(Archive(), entries);
    }

    std::vector<TemplateRef> StoredTemplates()
    {
        // Opened after the restore, so the list comes from what was stored and not from the
        // archive.
        auto live = Open();
        std::vector<TemplateRef> list;
        ReadTemplateList(*live, list);
        return list;
    }
};

// Yes to the single question keeps the paths of the list, and the folders a and b, which do not
// exist yet, are created on the way.
TEST_F(FolderRestore, KeepingTheFoldersRestoresEveryTemplateWhereItWas)
{
    WriteTemplateArchive();
    Controller().answers = {BackupButtonYes};
    bool error = false;
    EXPECT_EQ(Restore(Only({PartTemplates}), &error), BackupArchive::RestoreResult::Done);
    EXPECT_FALSE(error);
    EXPECT_EQ(ReadFile(m_root / "a" / "t1.vlx"), "first");
    EXPECT_EQ(ReadFile(m_root / "a" / "t2.vlx"), "second");
    EXPECT_EQ(ReadFile(m_root / "b" / "t3.vlx"), "third");
    const std::vector<TemplateRef> list = StoredTemplates();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].name, "Three");
    EXPECT_EQ(list[2].GetPath(), Path(m_root / "b" / "t3.vlx"));
    // The numbers behind the path must come through the restore unchanged.
    EXPECT_TRUE(list[2].value.EndsWith(";3;0;1;0;0;0;0;"));
    // One question, no missing-file message.
    EXPECT_EQ(Controller().messages.size(), 1u);
}

// No asks for a folder, and an empty folder from the dialog leads back to the question instead of
// ending the restore. That is why two answers and two folders are queued. Templates from both a
// and b then land side by side in the one chosen folder.
TEST_F(FolderRestore, ChoosingAFolderMovesTheTemplatesInListAndOnDisk)
{
    WriteTemplateArchive();
    const fs::path moved = m_root / "moved";
    Controller().answers = {BackupButtonNo, BackupButtonNo};
    // The first folder dialog is cancelled: the question comes again.
    Controller().folders = {wxString(), Path(moved)};
    bool error = false;
    EXPECT_EQ(Restore(Only({PartTemplates}), &error), BackupArchive::RestoreResult::Done);
    EXPECT_FALSE(error);
    EXPECT_EQ(ReadFile(moved / "t1.vlx"), "first");
    EXPECT_EQ(ReadFile(moved / "t3.vlx"), "third");
    // Nothing may be written to the old place as well.
    EXPECT_FALSE(fs::exists(m_root / "a"));
    const std::vector<TemplateRef> list = StoredTemplates();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].GetPath(), Path(moved / "t1.vlx"));
    EXPECT_EQ(list[2].GetPath(), Path(moved / "t3.vlx"));
}

// All parts are asked for here, so Cancel at the template question has to stop the whole restore.
// The entry stored beforehand shows that the question comes before the live list is replaced.
TEST_F(FolderRestore, CancellingChangesNothing)
{
    WriteGroup("/Templates", {{"0;Mine", TemplateValue("/mine.vlx")}});
    WriteTemplateArchive();
    Controller().answers = {BackupButtonCancel};
    bool error = false;
    EXPECT_EQ(Restore(All(), &error), BackupArchive::RestoreResult::Cancelled);
    EXPECT_EQ(ReadGroup("/Templates"), (Entries{{"0;Mine", TemplateValue("/mine.vlx")}}));
    EXPECT_FALSE(fs::exists(m_root / "a"));
}

// The template that the archive lacks is named by its target path, in a message that follows the
// folder question. Its list entry is stored all the same, so the list keeps all three.
TEST_F(FolderRestore, MissingTemplateFilesAreReportedTogether)
{
    WriteTemplateArchive(false);
    Controller().answers = {BackupButtonYes, BackupButtonOk};
    bool error = false;
    Restore(Only({PartTemplates}), &error);
    ASSERT_EQ(Controller().messages.size(), 2u);
    EXPECT_EQ(Controller().messages[1],
              FormatMsgStr(GetText(TXT_BACKUP_MISSING), Path(m_root / "a" / "t2.vlx")));
    EXPECT_EQ(StoredTemplates().size(), 3u);
}

// With an empty list there is no folder to ask about. No answer is queued, and no message may be
// recorded.
TEST_F(FolderRestore, AnArchiveWithoutTemplatesAsksNothing)
{
    WriteZip(Archive(), {{"Templates.ini", "[Templates]\n"}});
    bool error = false;
    EXPECT_EQ(Restore(Only({PartTemplates}), &error), BackupArchive::RestoreResult::Done);
    EXPECT_TRUE(Controller().messages.empty());
}

// Extends the template fixture with an archive of hot folders, where up to two questions can come:
// one for the folders and then one for the error program.
class HotFolderRestore : public FolderRestore
{
protected:
    // Three hot folders below "old" with list positions 2, 0 and 1, their
    // template files and an error program.
    void WriteHotArchive(bool notify)
    {
        const wxString old = Path(m_root / "old");
        const wxString key[3] = {HotFolderKeyFromPath(old + "/Flyer/"),
                                 HotFolderKeyFromPath(old + "/Card/"),
                                 HotFolderKeyFromPath(old + "/Book/")};
        auto store = IniStore("");
        store->WriteString("/Main/HotErrorPath", Path(m_root / "prog" / "notify.sh"));
        store->WriteBool("/Main/HotErrorNotify", notify);
        store->WriteLong("/Main/HotOutputXML", 3);
        store->WriteBool("/Main/HotCreateFolder", false);
        store->SetPath("/HotFolder");
        // The eleventh field is the list position. Flyer holds 2, Card 0 and Book 1, so the order
        // in the archive differs from the list order and a test can tell which one the restore
        // follows.
        store->WriteString(key[0], "1,0,0,\"\",1,0,0,0,2,0,2,0");
        store->WriteString(key[1], "1,0,0,\"\",1,0,0,0,2,0,0,0");
        store->WriteString(key[2], "1,0,0,\"\",1,0,0,0,2,0,1,0");
        store->SetPath("/HotFolderTemplates");
        store->WriteString("ErrorPath", Path(m_root / "prog" / "notify.sh"));
        // Only Flyer and Card have a template; Book has none. The key is the name of the zip
        // entry, the value the path where the file belongs.
        store->WriteString("T0.vlx", old + "/Flyer/template/Flyer.vlx");
        store->WriteString("T1.vlx", old + "/Card/template/Card.vlx");
        wxStringOutputStream text;
        store->SaveToStream(text);
        WriteZip(Archive(), {{"Hotfolders.ini", text.GetString().ToStdString()},
                             {"T0.vlx", "flyer"},
                             {"T1.vlx", "card"},
                             {"ErrorPath", "#!/bin/sh\n"}});
    }

    // Paths in the order in which the live group gives its entries, so a test can check the order
    // of writing as well as the folders themselves. The keys are encoded paths and are turned back
    // here.
    std::vector<wxString> StoredFolderPaths()
    {
        std::vector<wxString> paths;
        for (const auto& [key, value] : ReadGroup("/Hotfolder"))
            paths.push_back(HotFolderPathFromKey(key));
        return paths;
    }
};

// Each hot folder keeps its own last name and moves below the chosen parent: old/Flyer/ becomes
// new/Flyer/. The template paths follow their folders, while the error program is asked about
// separately and stays where it was.
TEST_F(HotFolderRestore, ANewParentMovesFoldersTemplatesAndCreatesTheirFolders)
{
    WriteHotArchive(true);
    const fs::path next = m_root / "new";
    // Hot folders: No, then the new parent; error program: keep.
    Controller().answers = {BackupButtonNo, BackupButtonYes};
    Controller().folders = {Path(next)};
    bool error = false;
    EXPECT_EQ(Restore(Only({PartHotFolders}), &error), BackupArchive::RestoreResult::Done);
    EXPECT_FALSE(error);
    const wxString parent = Path(next);
    // Written back in list order 0, 1, 2.
    EXPECT_EQ(StoredFolderPaths(),
              (std::vector<wxString>{parent + "/Card/", parent + "/Book/", parent + "/Flyer/"}));
    EXPECT_EQ(ReadFile(next / "Flyer" / "template" / "Flyer.vlx"), "flyer");
    EXPECT_EQ(ReadFile(next / "Card" / "template" / "Card.vlx"), "card");
    EXPECT_TRUE(fs::is_directory(next / "Flyer" / "out-Flyer"));
    EXPECT_TRUE(fs::is_directory(next / "Flyer" / "m-in-Flyer"));
    // Book came without a template, and its folder is not created although its line is stored.
    EXPECT_FALSE(fs::exists(next / "Book"));

    EXPECT_EQ(ReadFile(m_root / "prog" / "notify.sh"), "#!/bin/sh\n");
    // A restored program is not made runnable.
    struct stat info
    {
    };
    ASSERT_EQ(::stat((m_root / "prog" / "notify.sh").c_str(), &info), 0);
    // 0111 covers the execute bits of owner, group and others.
    EXPECT_EQ(info.st_mode & 0111, 0u);

    auto live = Open();
    wxString errorPath;
    // These start with values other than the expected ones, so a read that leaves them untouched
    // makes the test fail.
    long xml = 0;
    bool create = true;
    EXPECT_TRUE(live->ReadString("/Main/HotErrorPath", &errorPath));
    EXPECT_EQ(errorPath, Path(m_root / "prog" / "notify.sh"));
    EXPECT_TRUE(live->ReadLong("/Main/HotOutputXML", &xml));
    EXPECT_EQ(xml, 3);
    EXPECT_TRUE(live->ReadBool("/Main/HotCreateFolder", &create));
    EXPECT_FALSE(create);
    // The stored 3 must reach the running options too, not just the store.
    EXPECT_TRUE(GetHotFolderOptions().xmlLogNamedLog);
}

// An archive is a file anyone may hand over: the ticket guards it holds are
// not taken, the live ones stay, while the options it may carry are.
TEST_F(HotFolderRestore, AnArchiveNeverChangesTheTicketGuards)
{
    {
        // The inner block lets go of the store before the restore opens it.
        auto live = Open();
        ASSERT_TRUE(live->WriteString("/Main/HotTrustedFolders", "/srv/mine"));
        ASSERT_TRUE(live->WriteBool("/Main/HotAllowTicketActions", false));
    }
    wxArrayString mine;
    mine.Add("/srv/mine");
    // The running options start out equal to the store, so a change in either of them would be
    // noticed below.
    GetHotFolderOptions().trustedFolders = mine;
    auto store = IniStore("");
    store->WriteString("/Main/HotTrustedFolders", "/|/etc");
    store->WriteBool("/Main/HotAllowTicketActions", true);
    store->WriteLong("/Main/HotExportTimeLimit", 5);
    store->SetPath("/HotFolder");
    store->WriteString(HotFolderKeyFromPath(Path(m_root / "old" / "Card") + "/"),
                       "1,0,0,\"\",1,0,0,0,2,0,0,0");
    wxStringOutputStream text;
    store->SaveToStream(text);
    WriteZip(Archive(), {{"Hotfolders.ini", text.GetString().ToStdString()}});

    // One answer is enough, as this archive names no error program.
    Controller().answers = {BackupButtonYes};
    bool error = false;
    ASSERT_EQ(Restore(Only({PartHotFolders}), &error), BackupArchive::RestoreResult::Done);
    EXPECT_FALSE(error);
    auto live = Open();
    wxString trusted;
    // Starts as the value from the archive, so the check below passes only if the live false was
    // really read.
    bool allow = true;
    long minutes = 0;
    EXPECT_TRUE(live->ReadString("/Main/HotTrustedFolders", &trusted));
    EXPECT_EQ(trusted, "/srv/mine");
    EXPECT_TRUE(live->ReadBool("/Main/HotAllowTicketActions", &allow));
    EXPECT_FALSE(allow);
    EXPECT_TRUE(live->ReadLong("/Main/HotExportTimeLimit", &minutes));
    EXPECT_EQ(minutes, 5);
    // The same split holds for the running options: the folder list and the ticket switch stay,
    // and the time limit of 5 is taken.
    const HotFolderOptions& running = GetHotFolderOptions();
    EXPECT_EQ(running.trustedFolders, mine);
    EXPECT_FALSE(running.allowTicketActions);
    EXPECT_EQ(running.exportTimeLimitMinutes, 5);
}

// A round trip: lines made by the formatter go through the archive and the restore, and are then
// read by the list loader. It fails if these disagree about a field.
TEST_F(HotFolderRestore, RestoredLinesLoadAsTheFoldersTheyWereWrittenFrom)
{
    // Two folders as the hot folders write them; the store sorts "Card"
    // before "Poster", the written positions keep Poster first.
    const wxString old = Path(m_root / "old");
    // Each flag is true in one folder and false in the other, so a flag that is lost or fixed to
    // one value fails for one of them. The comma inside the first target checks that the quotes
    // hold the field together; split there, all later fields would shift.
    const HotFolderData folders[2] = {
        HotFolderData(old + "/Poster/", "Poster", "/srv/out, done", true, 3, 0, false, true, true,
                      true, 2, wxVDateTime(1700000000000), true),
        HotFolderData(old + "/Card/", "Card", "", false, 0, 1, true, false, false, false, 2,
                      wxVDateTime(), false)};
    auto store = IniStore("");
    store->WriteBool("/Main/HotErrorNotify", false);
    store->SetPath("/HotFolder");
    for (int i = 0; i < 2; ++i)
        store->WriteString(HotFolderKeyFromPath(folders[i].path),
                           FormatHotFolderLine(HotFolderLineOf(folders[i]), i));
    wxStringOutputStream text;
    store->SaveToStream(text);
    WriteZip(Archive(), {{"Hotfolders.ini", text.GetString().ToStdString()}});

    Controller().answers = {BackupButtonYes}; // keep the folders where they are
    bool error = false;
    ASSERT_EQ(Restore(Only({PartHotFolders}), &error), BackupArchive::RestoreResult::Done);
    EXPECT_FALSE(error);

    auto live = Open();
    // A local object, so the loader fills this one and the running options play no part in the
    // comparison.
    HotFolderOptions options;
    HotFolderList read;
    LoadHotFolderList(*live, options, read);
    // Stops here on a wrong count, since the loop below reads by index.
    ASSERT_EQ(read.GetCount(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(folders[i].name);
        const HotFolderData& r = read[i];
        EXPECT_EQ(r.path, folders[i].path);
        EXPECT_EQ(r.name, folders[i].name);
        EXPECT_EQ(r.actionTarget, folders[i].actionTarget);
        EXPECT_EQ(r.active, folders[i].active);
        EXPECT_EQ(r.outputAction, folders[i].outputAction);
        EXPECT_EQ(r.inputAction, folders[i].inputAction);
        EXPECT_EQ(r.createLog, folders[i].createLog);
        EXPECT_EQ(r.logOnImpositionError, folders[i].logOnImpositionError);
        EXPECT_EQ(r.copyLog, folders[i].copyLog);
        EXPECT_EQ(r.xmlControl, folders[i].xmlControl);
        EXPECT_EQ(r.variableData, folders[i].variableData);
        EXPECT_EQ(r.templateTime, folders[i].templateTime);
        EXPECT_EQ(r.preflightErrorsFatal, folders[i].preflightErrorsFatal);
    }
}

// The folders stay and only the program moves, so Yes is followed by No and one folder. The
// program keeps its file name, and both the file and the stored path have to change.
TEST_F(HotFolderRestore, TheErrorProgramCanMoveOnItsOwn)
{
    WriteHotArchive(true);
    Controller().answers = {BackupButtonYes, BackupButtonNo};
    Controller().folders = {Path(m_root / "tools")};
    bool error = false;
    EXPECT_EQ(Restore(Only({PartHotFolders}), &error), BackupArchive::RestoreResult::Done);
    EXPECT_FALSE(error);
    EXPECT_EQ(ReadFile(m_root / "tools" / "notify.sh"), "#!/bin/sh\n");
    // The folder dialog opens at the folder that the archive gives for the program.
    EXPECT_EQ(Controller().folderDefaults.back(), Path(m_root / "prog"));
    EXPECT_EQ(ReadFile(m_root / "old" / "Flyer" / "template" / "Flyer.vlx"), "flyer");
    auto live = Open();
    wxString errorPath;
    live->ReadString("/Main/HotErrorPath", &errorPath);
    EXPECT_EQ(errorPath, Path(m_root / "tools" / "notify.sh"));
}

// The first question has already been answered with Yes when Cancel comes at the second. Nothing
// may have been written by then, so the stored folder, the running options and the disk are all
// still as before.
TEST_F(HotFolderRestore, CancellingTheErrorProgramQuestionChangesNothing)
{
    WriteGroup("/Hotfolder", {{HotFolderKeyFromPath("/mine/"), "1,0,0,\"\""}});
    WriteHotArchive(true);
    Controller().answers = {BackupButtonYes, BackupButtonCancel};
    bool error = false;
    EXPECT_EQ(Restore(All(), &error), BackupArchive::RestoreResult::Cancelled);
    EXPECT_EQ(StoredFolderPaths(), (std::vector<wxString>{"/mine/"}));
    EXPECT_FALSE(GetHotFolderOptions().xmlLog);
    EXPECT_FALSE(fs::exists(m_root / "old"));
    EXPECT_FALSE(fs::exists(m_root / "prog"));
}

// The folders are written in the order of the list positions their lines
// hold; a line without a position takes its place in the archive. Equal
// numbers put the folder read later first.
TEST_F(HotFolderRestore, FoldersAreWrittenInTheOrderOfTheirListPositions)
{
    // The position is kept as text so that a row can also hold something that is no number.
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> folders; // name, position field
        std::vector<const char*> written;
    };
    // At the ends of the int range a comparison by subtraction would overflow and turn the order
    // round. In the last row A has no number and takes place 0, and B's -1 counts as none and
    // takes place 1. C holds 0 like A but was read later, which gives C, A, B.
    const Case cases[] = {
        {"ascending", {{"A", "2"}, {"B", "0"}, {"C", "1"}}, {"B", "C", "A"}},
        {"equal numbers", {{"A", "1"}, {"B", "1"}}, {"B", "A"}},
        {"negative first", {{"A", "5"}, {"B", "-3"}, {"C", "0"}}, {"B", "C", "A"}},
        {"the ends of the int range",
         {{"A", "2147483647"}, {"B", "-2147483648"}, {"C", "0"}},
         {"B", "C", "A"}},
        {"no position takes the archive place",
         {{"A", "x"}, {"B", "-1"}, {"C", "0"}},
         {"C", "A", "B"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxString old = Path(m_root / "old");
        auto store = IniStore("");
        store->WriteBool("/Main/HotErrorNotify", false);
        store->SetPath("/HotFolder");
        // The order of writing sets the place in the archive that a folder without a position
        // falls back on.
        for (const auto& [name, position] : c.folders)
            store->WriteString(HotFolderKeyFromPath(old + "/" + name + "/"),
                               wxString("1,0,0,\"\",1,0,0,0,2,0,") + position + ",0");
        wxStringOutputStream text;
        store->SaveToStream(text);
        WriteZip(Archive(), {{"Hotfolders.ini", text.GetString().ToStdString()}});

        Controller().answers = {BackupButtonYes};
        bool error = false;
        ASSERT_EQ(Restore(Only({PartHotFolders}), &error), BackupArchive::RestoreResult::Done);
        EXPECT_FALSE(error);
        std::vector<wxString> expected;
        for (const char* name : c.written)
            expected.push_back(old + "/" + name + "/");
        // The cases share one live store, so this also shows that a restore replaces the folders:
        // C from the first case must be gone after the second.
        EXPECT_EQ(StoredFolderPaths(), expected);
    }
}

// The sources are changed after the record was made; a record that only referred to them would
// show "Card" and an empty value.
TEST(StringCont, KeepsItsOwnCopiesOfItsTexts)
{
    wxString name = "Flyer";
    wxString value = "1,0,0";
    const StringCont record(name, value, 4);
    name = "Card";
    value.clear();
    EXPECT_EQ(record.name, "Flyer");
    EXPECT_EQ(record.value, "1,0,0");
    const StringCont empty("", "", 0);
    EXPECT_TRUE(empty.name.empty());
    EXPECT_TRUE(empty.value.empty());
    // Equal orders must compare as 0, as a sort callback has to report them.
    EXPECT_EQ(CompareStringContByOrder(&record, &record), 0);
}

} // namespace
