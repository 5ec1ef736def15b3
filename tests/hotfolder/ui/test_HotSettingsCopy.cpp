// What the hot-folder settings palette edits: the preview of the error
// command, how the settings' controls follow each other, reordering, the
// list view's requests, and OK writing the store (the new-folder choice only
// when it was asked).

#include "HotFolderEdits.h"
#include "HotSettingsCopy.h"
#include "MessageText.h"
#include "TextTable.h"
#include "UConfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/init.h>
#include <wx/sstream.h>

namespace
{

// The tests drive a HotSettingsCopy directly, with no palette window. A test changes the copy's
// settings or folder list through its methods or its public members, then checks what the copy
// answers. The tests for OK write the copy into a UConfig and load it back with LoadHotFolderList,
// so writer and reader are checked against each other. wxWidgets and the English texts are set up
// once for the suite, while googletest builds a new fixture, and so a new copy, for each test.
class HotSettingsCopyTest : public ::testing::Test
{
protected:
    // The initializer comes first so that wxWidgets is running before the text table is built and
    // the language file is read.
    static void SetUpTestSuite()
    {
        s_init = new wxInitializer();
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
    static void TearDownTestSuite()
    {
        delete s_init;
        s_init = nullptr;
    }
    // A pointer rather than an object, so that wxWidgets starts and ends with the suite instead of
    // during static construction and destruction.
    static inline wxInitializer* s_init = nullptr;

    static wxString Text(const char* key) { return GetTextForKey(wxString::FromUTF8(key)); }

    // Appends to the list without clearing it; a test that fills it more than once must call Clear
    // first. Each folder gets the path "/jobs/" plus its name.
    void List(const std::vector<wxString>& names)
    {
        for (const wxString& name : names)
            AddFolderRecord(copy.folders, "/jobs/" + name, name);
    }
    std::vector<wxString> Names() const
    {
        std::vector<wxString> names;
        for (const HotFolderData& folder : copy.folders)
            names.push_back(folder.name);
        return names;
    }

    // Must stay declared before the copy, which is constructed with it: members are built in
    // declaration order and destroyed in reverse, so the mutex outlives the copy.
    std::recursive_mutex lock;
    HotSettingsCopy copy{HotFolderOptions(), lock};
};

} // namespace

TEST_F(HotSettingsCopyTest, ThePreviewShowsTheCommandOnlyWithAProgram)
{
    HotFolderOptions& s = copy.settings;
    // All three parts are switched on while errorPath is still unset, so the preview must hold
    // them back and show the label alone.
    s.addParams = s.addInput = s.addLog = true;
    s.parameters = "-q";
    EXPECT_EQ(copy.MakeErrorCommandText(), Text("HOT/ERRFILE"));

    s.errorPath = "/usr/bin/notify";
    EXPECT_EQ(copy.MakeErrorCommandText(), Text("HOT/ERRFILE") + " /usr/bin/notify -q " +
                                               Text("HOT/INPUTFILENAME") + " " +
                                               Text("HOT/LOGFILENAME"));
    // The "-q" stays stored in the parameters; only its switch keeps it out of the preview.
    s.addParams = s.addLog = false;
    EXPECT_EQ(copy.MakeErrorCommandText(),
              Text("HOT/ERRFILE") + " /usr/bin/notify " + Text("HOT/INPUTFILENAME"));
}

TEST_F(HotSettingsCopyTest, NotificationNeedsAProgramAndTheLogNameFollowsTheXmlSwitch)
{
    // Counts how often SetSetting calls the program chooser. In the lambdas the comma expression
    // raises the count and then returns the chooser's answer, false standing for no program
    // chosen.
    int asked = 0;
    // No program chosen: notification stays off and its box unchecked.
    copy.SetSetting(HotSettingId::ErrorNotify, true, [&asked] { return ++asked, false; });
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(copy.settings.errorNotify);
    EXPECT_FALSE(copy.Controls().errorNotifyChecked);
    EXPECT_FALSE(copy.Controls().notifyDetailsEnabled);

    // This chooser stores the program path itself before it answers true, so the path is already
    // in the settings when SetSetting goes on.
    copy.SetSetting(HotSettingId::ErrorNotify, true,
                    [this, &asked]
                    {
                        ++asked;
                        copy.settings.errorPath = "/usr/bin/notify";
                        return true;
                    });
    EXPECT_TRUE(copy.Controls().errorNotifyChecked);
    EXPECT_TRUE(copy.Controls().notifyDetailsEnabled);
    // With a program set nobody is asked again.
    copy.SetSetting(HotSettingId::ErrorNotify, false, nullptr);
    // The chooser would refuse if it were called, so notification coming on with the count still
    // at 2 shows that the stored path was enough.
    copy.SetSetting(HotSettingId::ErrorNotify, true, [&asked] { return ++asked, false; });
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(copy.settings.errorNotify);

    // XML log off: both radios off-limits and the ".log" one shown; on again:
    // ".xml" unless the ".log" name was chosen.
    copy.SetSetting(HotSettingId::XmlLog, false, nullptr);
    EXPECT_FALSE(copy.Controls().logNameEnabled);
    EXPECT_FALSE(copy.Controls().logNameXml);
    copy.SetSetting(HotSettingId::XmlLog, true, nullptr);
    EXPECT_TRUE(copy.Controls().logNameEnabled);
    EXPECT_TRUE(copy.Controls().logNameXml);
    copy.SelectLogName(HotSettingId::LogNameLog);
    EXPECT_FALSE(copy.Controls().logNameXml);
    EXPECT_TRUE(copy.settings.xmlLogNamedLog);

    // Pairs a control id with the option it must change, so that an id wired to the wrong field
    // fails in the loop below.
    struct Box
    {
        int id;
        bool HotFolderOptions::*field;
    };
    for (const Box& box : {Box{HotSettingId::RenameOutput, &HotFolderOptions::renameOutput},
                           Box{HotSettingId::AddParams, &HotFolderOptions::addParams},
                           Box{HotSettingId::AddInput, &HotFolderOptions::addInput},
                           Box{HotSettingId::AddLog, &HotFolderOptions::addLog}})
        for (bool on : {true, false})
        {
            // Both values are set in turn, so whatever the option's default is, one of the two
            // calls has to change it.
            EXPECT_TRUE(copy.SetSetting(box.id, on, nullptr));
            EXPECT_EQ(copy.settings.*box.field, on) << box.id;
        }
    EXPECT_FALSE(copy.SetSetting(HotSettingId::ChooseErrorProgram, true, nullptr));
}

TEST_F(HotSettingsCopyTest, DroppedRowsLandWhereTheSlotSays)
{
    // A slot is a gap between rows, counted while the dragged row is still in its old place; index
    // is where the row ends up. Dragging row 0 to slot 2 puts "a" before "c", but taking "a" out
    // moves the later rows up by one, so it lands at index 1. Slot 3 of three rows means the same
    // as AfterLast.
    struct Case
    {
        int from;
        int slot;
        int index;
        std::vector<wxString> order;
    };
    for (const Case& c :
         {Case{2, 0, 0, {"c", "a", "b"}}, Case{0, HotSettingsCopy::AfterLast, 2, {"b", "c", "a"}},
          Case{0, 2, 1, {"b", "a", "c"}}, Case{1, 1, 1, {"a", "b", "c"}},
          Case{0, 3, 2, {"b", "c", "a"}}})
    {
        SCOPED_TRACE(testing::Message() << c.from << " on " << c.slot);
        // List appends, so without this each case would start with the rows of the one before.
        copy.folders.Clear();
        List({"a", "b", "c"});
        EXPECT_EQ(copy.MoveFolder(c.from, c.slot), c.index);
        EXPECT_EQ(Names(), c.order);
    }
}

TEST_F(HotSettingsCopyTest, TheListViewsRequestsAnswerOnlyForListedFolders)
{
    List({"a", "b"});
    copy.SetActive(1, false);
    // Row 7 does not exist and must be ignored; only "b" was switched off, which leaves one active
    // folder of two.
    copy.SetActive(7, false);
    EXPECT_EQ(copy.ActiveCountText(), FormatMsgInt(Text("HOT/STATUS"), 1));

    HotFolderData record;
    ASSERT_TRUE(copy.CopyFolderData(1, false, record));
    EXPECT_EQ(record.name, "b");
    EXPECT_EQ(record.listIndex, 1);
    // No such row: the first folder when rows are selected, else nothing.
    HotFolderData untouched;
    // A marker value: it survives only if the refused copy leaves the record alone.
    untouched.name = "kept";
    EXPECT_FALSE(copy.CopyFolderData(-1, false, untouched));
    EXPECT_EQ(untouched.name, "kept");
    ASSERT_TRUE(copy.CopyFolderData(-1, true, untouched));
    EXPECT_EQ(untouched.name, "a");

    EXPECT_EQ(copy.TemplateOf(0), "/jobs/a/template/a.vlx");
    EXPECT_EQ(copy.TemplateOf(2), "");
}

TEST_F(HotSettingsCopyTest, OkWritesTheCopiesAndTheNewFolderChoiceOnlyWhenAsked)
{
    List({"a", "b"});
    copy.settings.errorPath = "/usr/bin/notify";
    copy.settings.renameOutput = false;
    // Each pass writes to its own store, so a choice written in one pass cannot show up in the
    // other.
    for (bool asked : {false, true})
    {
        SCOPED_TRACE(asked);
        wxStringInputStream text("");
        UConfig store(text);
        // The second argument says whether the user was asked, the third is the answer given.
        ASSERT_TRUE(copy.Write(store, asked, false));
        HotFolderOptions read;
        HotFolderList list;
        LoadHotFolderList(store, read, list);
        EXPECT_EQ(read.errorPath, "/usr/bin/notify");
        EXPECT_FALSE(read.renameOutput);
        EXPECT_EQ(list.GetCount(), 2u);
        // Starts as the opposite of the answer written, so a false afterwards must have come from
        // the store. ReadBool's result tells whether the entry exists at all.
        bool createFolder = true;
        EXPECT_EQ(store.ReadBool("/Main/HotCreateFolder", &createFolder), asked);
        if (asked)
        {
            EXPECT_FALSE(createFolder);
        }
    }
}

// The trusted-folders field: folders apart by "|", blanks and empty entries
// dropped; one entry that is no full path refuses the whole text and leaves
// the folders as they were.
TEST_F(HotSettingsCopyTest, TheTrustedFoldersFieldTakesOnlyFullPaths)
{
    struct Case
    {
        const char* text;
        bool taken;
        std::vector<wxString> folders; // after the call
        const char* refused;
    };
    const std::vector<wxString> before = {"/srv/old"};
    for (const Case& c : {Case{"", true, {}, ""},
                          Case{" /srv/a | /srv/Shared Jobs ", true, {"/srv/a", "/srv/Shared Jobs"}, ""},
                          Case{"/srv/a||/srv/b|", true, {"/srv/a", "/srv/b"}, ""},
                          Case{"/srv/a|jobs/in", false, before, "jobs/in"},
                          Case{"~/jobs", false, before, "~/jobs"},
                          Case{" ./x |/srv/a", false, before, "./x"}})
    {
        SCOPED_TRACE(c.text);
        // Each case starts from the same single folder, so a refusal shows as "/srv/old" still
        // there and an accepted text as its replacement.
        copy.settings.trustedFolders = wxArrayString();
        copy.settings.trustedFolders.Add("/srv/old");
        wxString refused;
        EXPECT_EQ(copy.SetTrustedFolders(c.text, refused), c.taken);
        // The refused entry is reported without its surrounding blanks: " ./x |/srv/a" gives
        // "./x".
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(std::vector<wxString>(copy.settings.trustedFolders.begin(),
                                        copy.settings.trustedFolders.end()),
                  c.folders);
    }
    // Going back to text, the folders are joined by a bare "|", and a blank inside a path is kept.
    copy.settings.trustedFolders = wxArrayString();
    copy.settings.trustedFolders.Add("/srv/a");
    copy.settings.trustedFolders.Add("/srv/b c");
    EXPECT_EQ(copy.TrustedFoldersText(), "/srv/a|/srv/b c");
}

// OK writes the two guards beside the other settings, in the form the hot
// folders read back; switched off and emptied they are written too, so an
// older value in the store does not stay behind.
TEST_F(HotSettingsCopyTest, OkWritesTheTicketGuardsAsTheHotFoldersReadThem)
{
    List({"a"});
    wxStringInputStream text("");
    UConfig store(text);
    ASSERT_TRUE(copy.SetSetting(HotSettingId::AllowTicketActions, true, nullptr));
    wxString refused;
    ASSERT_TRUE(copy.SetTrustedFolders("/srv/shared | /mnt/Data Files", refused));
    ASSERT_TRUE(copy.Write(store, false, false));
    HotFolderOptions read;
    HotFolderList list;
    LoadHotFolderList(store, read, list);
    EXPECT_TRUE(read.allowTicketActions);
    EXPECT_EQ(std::vector<wxString>(read.trustedFolders.begin(), read.trustedFolders.end()),
              (std::vector<wxString>{"/srv/shared", "/mnt/Data Files"}));
    EXPECT_EQ(list.GetCount(), 1u);

    copy.SetSetting(HotSettingId::AllowTicketActions, false, nullptr);
    ASSERT_TRUE(copy.SetTrustedFolders("", refused));
    // Writes into the same store as before, so the values of the first write must be replaced.
    ASSERT_TRUE(copy.Write(store, false, false));
    HotFolderOptions again;
    // Both guards are preset to the opposite of what is expected, so the load has to overwrite
    // them rather than leave them alone.
    again.allowTicketActions = true;
    again.trustedFolders.Add("/left/over");
    list.Clear();
    LoadHotFolderList(store, again, list);
    EXPECT_FALSE(again.allowTicketActions);
    EXPECT_TRUE(again.trustedFolders.empty());
}

// Every text the palette and its settings look up is in the English file:
// a missing one would show its key on the palette.
TEST_F(HotSettingsCopyTest, EveryKeyThePaletteLooksUpIsInTheEnglishFile)
{
    // The list is kept by hand: a key newly looked up by the palette is checked only once it is
    // added here.
    for (const char* key :
         {"CANCEL", "FILENAME/SUFFIX", "HOT/ACTUAL", "HOT/ADDFOLDER", "HOT/ADDINPUT", "HOT/ADDLOG",
          "HOT/ADDPARAM", "HOT/ALLOWTICKETACTIONS", "HOT/ALLOWTICKETACTIONSTIP",
          "HOT/CHANGEOUTPUTFILENAME", "HOT/CHANGEOUTPUTFILENAMETIP", "HOT/ERRFILE",
          "HOT/ERRORNOTIFY", "HOT/ERRORNOTIFYTIP", "HOT/EXTENSION", "HOT/FILESTOOPEN", "HOT/INFO",
          "HOT/INPUTFILENAME", "HOT/LOGFILENAME", "HOT/LOGNAMELOG", "HOT/LOGNAMETIP",
          "HOT/LOGNAMEXML", "HOT/NOTAPROGRAM", "HOT/SAVEDTEMPLATE", "HOT/SELECTERRFILE", "HOT/SELECTFILETOOPENTITLE",
          "HOT/STATUS", "HOT/TITLE", "HOT/TRUSTEDFOLDERS", "HOT/TRUSTEDFOLDERSTIP",
          "HOT/TRUSTEDNOTFULLPATH", "HOT/USEASTEMPLATE", "HOT/WATCHED", "HOT/XMLLOG",
          "HOT/XMLLOGTIP", "MSG/ERROR", "MSG/SAVEERROR", "OK", "STATBAR/DRAGINFO", "TOOL/HELP"})
    {
        SCOPED_TRACE(key);
        const int index = FindTextIndex(key);
        // A negative index means the key is unknown. The assertion ends the test there, because
        // the index is used for the table access that follows.
        ASSERT_GE(index, 0);
        // Being in the table is not enough; the entry must also be marked as loaded and have a
        // text.
        EXPECT_TRUE(GetTextEntry(index).loaded);
        EXPECT_FALSE(Text(key).empty());
    }
}
