/*
 * Checks how shortcut bindings are loaded, saved, edited, named and turned into accelerator
 * tables. The fixture starts wxWidgets and redirects the home folders once for the suite, then
 * empties the stored groups and fills the command catalogue before each test. Tests of the stored
 * form write raw text entries, load them into an Accel and compare its main and page lists, in
 * order, with lists of plain keys. Some tests loop over cases and call SetUp themselves, so that
 * one case leaves nothing in the store for the next.
 */
#include <gtest/gtest.h>

#include <wx/event.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "Accel.h"
#include "TextTable.h"
#include "UConfig.h"

#include "TempFolder.h"

namespace {

// An expected binding, written as flags, key code, command. The stored text has another order:
// command, list, key code, flags, so "3701,0,78,2" is {2, 78, 3701} in the main list.
struct Key
{
    int flags;
    int keyCode;
    int command;
};

bool operator==(const Key& a, const AccelBinding& b)
{
    return a.flags == b.GetFlags() && a.keyCode == b.GetKeyCode() && a.command == b.GetCommand();
}

// The list's order is kept, so a comparison of two results also checks the order of the bindings.
std::vector<Key> Keys(const AccelBindings& list)
{
    std::vector<Key> keys;
    for (const AccelBinding& b : list)
        keys.push_back({b.GetFlags(), b.GetKeyCode(), b.GetCommand()});
    return keys;
}

// Comparing two vectors of keys needs this overload. It stands in the namespace of Key so that
// argument-dependent lookup finds it from inside the standard library.
bool operator==(const Key& a, const Key& b)
{
    return a.flags == b.flags && a.keyCode == b.keyCode && a.command == b.command;
}

// GoogleTest finds this by argument-dependent lookup and prints a failed key as {2,78,3701}
// instead of raw bytes.
void PrintTo(const Key& k, std::ostream* os)
{
    *os << "{" << k.flags << "," << k.keyCode << "," << k.command << "}";
}

// Looks a key up the way a key press would: an event is built with the modifiers from the flag
// bits (1 Alt, 2 Ctrl, 4 Shift) and given to the table. The result is -1 when no entry matches.
int CommandOfTable(const wxAcceleratorTable& table, int flags, int keyCode)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = keyCode;
    event.SetAltDown((flags & wxACCEL_ALT) != 0);
    event.SetControlDown((flags & wxACCEL_CTRL) != 0);
    event.SetShiftDown((flags & wxACCEL_SHIFT) != 0);
    return table.GetCommand(event);
}

// Left, right, up, down, in the order in which they stand at the end of the page list; the tests
// compare by position, so the order matters.
const Key ArrowKeys[] = {{0, 314, 9201}, {0, 316, 9203}, {0, 315, 9202}, {0, 317, 9204}};

// The settings store and the language files live in a temp folder; the
// English file gives the key names that come from the text table.
class Shortcuts : public testing::Test
{
protected:
    // The order matters: wxWidgets must run before its file and environment functions are used,
    // and the home folders must be redirected before the first store is opened, or the tests would
    // write to the user's own settings.
    static void SetUpTestSuite()
    {
        s_init = new wxInitializer();
        s_folder = new TempFolder();
        wxSetEnv("HOME", s_folder->Path());
        wxSetEnv("XDG_CONFIG_HOME", s_folder->Path());
        ForgetConfigStoreDecision();

        wxFFile lng(s_folder->File("VorlexEN.lng"), "wb");
        ASSERT_TRUE(lng.IsOpened());
        // The blank after the equals sign belongs to the values for MAIN and PAGE: it separates
        // the suffix from the key, as in "Ctrl+N (main)".
        ASSERT_TRUE(lng.Write(wxString("SHORTCUT/SPACE=Space\nSHORTCUT/BACKSPACE=Backspace\n"
                                       "SHORTCUT/MAIN= (main)\nSHORTCUT/PAGE= (pages)\n")));
        // Closed before loading, so that the buffered text is in the file when LoadLanguage reads
        // it.
        lng.Close();
        LoadLanguage("EN", s_folder->Path());
    }
    static void TearDownTestSuite()
    {
        // The reverse of the set-up: the folder goes while wxWidgets is still running.
        delete s_folder;
        s_folder = nullptr;
        delete s_init;
        s_init = nullptr;
    }
    void SetUp() override
    {
        // Both groups must go: /Shortcuts holds the bindings, and /Main holds the version that
        // decides whether the arrow keys are added.
        auto config = Open();
        config->DeleteGroup("/Shortcuts");
        config->DeleteGroup("/Main");
        FillAccFunctions(m_catalogue, true);
    }

    static std::unique_ptr<UConfig> Open()
    {
        // Each call makes a new object, so a path set by one helper does not carry over to the
        // next user of the store.
        return std::make_unique<UConfig>(ConfigAppName, ConfigVendorName, wxString());
    }

    // Values are written as raw text, which lets a test store entries that Save would not produce.
    static void Store(std::initializer_list<std::pair<const char*, const char*>> entries)
    {
        auto config = Open();
        config->SetPath("/Shortcuts");
        for (const auto& entry : entries)
            config->WriteString(entry.first, entry.second);
    }

    // Reads back what is stored, names included, so a test also notices entries left over under
    // old names.
    static std::vector<std::pair<wxString, wxString>> StoredEntries()
    {
        std::vector<std::pair<wxString, wxString>> entries;
        auto config = Open();
        config->SetPath("/Shortcuts");
        wxString name;
        long cookie = 0;
        for (bool more = config->GetFirstEntry(name, cookie); more; more = config->GetNextEntry(name, cookie))
        {
            wxString value;
            config->ReadString(name, &value);
            entries.emplace_back(name, value);
        }
        return entries;
    }

    // Static because they serve the whole suite, while the catalogue is a member and starts new
    // with each test's fixture object.
    static wxInitializer* s_init;
    static TempFolder* s_folder;
    AccFunctions m_catalogue;
};

wxInitializer* Shortcuts::s_init = nullptr;
TempFolder* Shortcuts::s_folder = nullptr;

// SetUp has removed the stored group, so the default constructor has nothing to load and must fall
// back to the default lists.
TEST_F(Shortcuts, WithoutStoredBindingsTheDefaultsApply)
{
    const Accel accel;
    const AccelBindings& main = accel.GetMainEntries();
    const AccelBindings& page = accel.GetPageEntries();
    ASSERT_EQ(main.size(), 36u);
    ASSERT_EQ(page.size(), 32u);

    EXPECT_TRUE((Key{2, 90, 5602}) == main.front());
    EXPECT_TRUE((Key{0, 32, 5251}) == main[34]);
    EXPECT_TRUE((Key{0, 340, 5604}) == main.back());
    EXPECT_TRUE((Key{2, 65, 5615}) == page[3]);
    EXPECT_TRUE((Key{0, 340, 5604}) == page[27]);
    // The page list has 32 entries: F1 at index 27, then the four arrows at 28 to 31.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ArrowKeys[i] == page[28 + static_cast<size_t>(i)]) << i;
}

// With only 3701 and 9203 in the catalogue, one arrow of four remains and F1 is missing too, since
// 5604 was not added. Command 5251 keeps its three space-bar keys in both lists.
TEST_F(Shortcuts, DefaultsLeaveOutCommandsOutsideTheCatalogue)
{
    AccFunctions catalogue;
    catalogue.Add(3701);
    catalogue.Add(9203);
    Accel accel({}, {});
    accel.SetDefaults(catalogue);
    // The temporary-tool command is always bindable.
    EXPECT_EQ(Keys(accel.GetMainEntries()),
              (std::vector<Key>{{2, 78, 3701}, {2, 32, 5251}, {3, 32, 5251}, {0, 32, 5251}}));
    EXPECT_EQ(Keys(accel.GetPageEntries()),
              (std::vector<Key>{{2, 32, 5251}, {3, 32, 5251}, {0, 32, 5251}, {2, 78, 3701}, {0, 316, 9203}}));
}

// The limit lies between builds: 2.0.0.16749 still gains the arrows, 2.0.0.16750 does not, and a
// set without a version counts as old. The stored set has no help key, so F1 is appended to both
// lists in each case, before any arrows.
TEST_F(Shortcuts, OlderStoredSetsGainThePageArrowKeys)
{
    const struct
    {
        const char* version; // null: no stored version
        bool arrowsAdded;
    } cases[] = {{"1.9.0.0", true}, {"2.0.0.16749", true}, {nullptr, true},
                 {"2.0.0.16750", false}, {"2.0.3.3330", false}};
    for (const auto& c : cases)
    {
        // Without this the case that stores no version would find the one written by the case
        // before it.
        SetUp();
        Store({{"0", "3701,0,78,2"}, {"1", "5615,1,65,2"}});
        // Written before the Accel is built, because its constructor reads the store.
        if (c.version)
            Open()->WriteString("/Main/Version", c.version);
        const Accel accel;
        std::vector<Key> expected{{2, 65, 5615}, {0, 340, 5604}};
        if (c.arrowsAdded)
            expected.insert(expected.end(), std::begin(ArrowKeys), std::end(ArrowKeys));
        EXPECT_EQ(Keys(accel.GetPageEntries()), expected) << (c.version ? c.version : "none");
        EXPECT_EQ(Keys(accel.GetMainEntries()), (std::vector<Key>{{2, 78, 3701}, {0, 340, 5604}}));
    }
}

// The fields are command, list, key code and flags; list 0 is the main list, and both 5 and -1 go
// to the page list. Blanks before a number and a plus sign are accepted, but a trailing character,
// an empty field or a wrong number of fields drops the entry. 4294967374 is 2 to the power of 32
// plus 78, so a reader that cut it to 32 bits would wrongly accept it as 78.
TEST_F(Shortcuts, StoredValuesParseStrictly)
{
    const struct
    {
        const char* value;
        bool page;
        Key key; // command 0: skipped
    } cases[] = {
        {"3701,0,78,2", false, {2, 78, 3701}},
        {"3701,5,78,2", true, {2, 78, 3701}},
        {"3701,-1,78,2", true, {2, 78, 3701}},
        {" 3701, 0,+78, 2", false, {2, 78, 3701}},
        {"3701,0,78,2x", false, {0, 0, 0}},
        {"3701,0,78", false, {0, 0, 0}},
        {"3701,0,78,2,1", false, {0, 0, 0}},
        {"3701,0,78,2 ", false, {0, 0, 0}},
        {"3701,,78,2", false, {0, 0, 0}},
        {"3701,0,4294967374,2", false, {0, 0, 0}},
        {"abc", false, {0, 0, 0}},
        {"5251,0,32,1", false, {1, 32, 5251}}, // not listed, but always bindable
        {"1234,0,65,2", false, {0, 0, 0}},     // not bindable
    };
    for (const auto& c : cases)
    {
        SetUp();
        Store({{"x", c.value}});
        Accel accel({}, {});
        // True even when the entry is skipped: the result tells that the group was there, not that
        // a binding came out of it.
        EXPECT_TRUE(accel.Load(*Open(), &m_catalogue)) << c.value;
        std::vector<Key> main{{0, 340, 5604}};
        std::vector<Key> page{{0, 340, 5604}};
        // Help on F1 is appended after loading, so the stored key is expected in front of it.
        if (c.key.command != 0)
            (c.page ? page : main).insert((c.page ? page : main).begin(), c.key);
        EXPECT_EQ(Keys(accel.GetMainEntries()), main) << c.value;
        EXPECT_EQ(Keys(accel.GetPageEntries()), page) << c.value;
    }
}

// Entries 7 and 3 hold the same binding, which must appear once. The null catalogue lets every
// stored command here through.
TEST_F(Shortcuts, LoadDropsDuplicatesAndAddsHelpOnlyWhereNoF1HelpExists)
{
    Store({{"7", "3701,0,78,2"}, {"3", "3701,0,78,2"}, {"a", "5604,0,340,4"}});
    Accel accel({}, {});
    EXPECT_TRUE(accel.Load(*Open(), nullptr));
    // Shift+F1 to help counts as help on F1: no plain F1 in the main list.
    EXPECT_EQ(Keys(accel.GetMainEntries()), (std::vector<Key>{{2, 78, 3701}, {4, 340, 5604}}));
    EXPECT_EQ(Keys(accel.GetPageEntries()), (std::vector<Key>{{0, 340, 5604}}));

    // Without the help command in the catalogue nothing is added.
    AccFunctions noHelp;
    // The stored Shift+F1 entry is dropped as well, because its command is not in this catalogue.
    // The same object is loaded again, so this also shows that Load replaces the earlier lists.
    noHelp.Add(3701);
    EXPECT_TRUE(accel.Load(*Open(), &noHelp));
    EXPECT_EQ(Keys(accel.GetMainEntries()), (std::vector<Key>{{2, 78, 3701}}));
    EXPECT_TRUE(accel.GetPageEntries().empty());

    // No group at all: nothing loaded, and the caller is told so.
    Open()->DeleteGroup("/Shortcuts");
    EXPECT_FALSE(accel.Load(*Open(), &m_catalogue));
}

// The entry names are only keys of the store: b, a and zz come back as 0 to 4. The main list takes
// 0 to 2 including its added F1, the page list 3 and 4 with list field 1. Loading the result again
// must give the same two lists.
TEST_F(Shortcuts, SaveRenumbersMainListFirst)
{
    Store({{"b", "5615,1,65,2"}, {"a", "3701,0,78,2"}, {"zz", "3702,0,79,2"}});
    Accel accel({}, {});
    ASSERT_TRUE(accel.Load(*Open(), &m_catalogue));
    ASSERT_TRUE(accel.Save(*Open()));

    const std::vector<std::pair<wxString, wxString>> expected{
        {"0", "3701,0,78,2"}, {"1", "3702,0,79,2"}, {"2", "5604,0,340,0"},
        {"3", "5615,1,65,2"}, {"4", "5604,1,340,0"}};
    EXPECT_EQ(StoredEntries(), expected);

    Accel again({}, {});
    ASSERT_TRUE(again.Load(*Open(), &m_catalogue));
    EXPECT_EQ(Keys(again.GetMainEntries()), Keys(accel.GetMainEntries()));
    EXPECT_EQ(Keys(again.GetPageEntries()), Keys(accel.GetPageEntries()));
}

// The two booleans choose the main and the page list. Binding a key that is taken moves it to the
// new command: 3701 loses Ctrl+N in the main list, and the new binding goes to the end.
TEST_F(Shortcuts, EditingBindingsTouchesOnlyTheChosenLists)
{
    Accel accel({}, {});
    accel.SetDefaults(m_catalogue);
    const Accel original = accel;

    // Ctrl+N to another command in the main list only.
    accel.Bind(true, false, AccelBinding(2, 78, 3702));
    EXPECT_EQ(accel.FindCommand(true, false, 2, 78), 3702);
    EXPECT_EQ(accel.FindCommand(false, true, 2, 78), 3701);
    EXPECT_TRUE(accel.GetBindings(true, false, 3701).empty());
    EXPECT_EQ(Keys(accel.GetBindings(true, true, 3701)), (std::vector<Key>{{2, 78, 3701}}));
    EXPECT_TRUE((Key{2, 78, 3702}) == accel.GetMainEntries().back());

    // Main list searched first.
    EXPECT_EQ(accel.FindCommand(true, true, 2, 65), 3726);
    EXPECT_EQ(accel.FindCommand(false, true, 2, 65), 5615);
    EXPECT_EQ(accel.FindCommand(true, true, 2, 9), -1);
    EXPECT_EQ(accel.FindCommand(false, false, 2, 65), -1);

    // Unbind needs the command to match as well.
    accel.Unbind(true, true, AccelBinding(2, 90, 5603));
    EXPECT_EQ(accel.FindCommand(true, true, 2, 90), 5602);
    accel.Unbind(true, true, AccelBinding(2, 90, 5602));
    EXPECT_EQ(accel.FindCommand(true, true, 2, 90), -1);

    accel.RemoveCommand(5251);
    EXPECT_TRUE(accel.GetBindings(true, true, 5251).empty());
    // Removing one command must leave the bindings of the others alone.
    EXPECT_EQ(accel.GetBindings(true, true, 5229).size(), 4u);

    // The copy kept its own lists.
    EXPECT_EQ(original.FindCommand(true, false, 2, 78), 3701);
    // Three space-bar keys in each list make six: GetBindings does not merge equal bindings from
    // the two lists.
    EXPECT_EQ(original.GetBindings(true, true, 5251).size(), 6u);
}

// The second call repeats the first and adds nothing. Flags 6 (Ctrl+Shift) make another binding of
// the same key, 3702 is refused because it is not in the catalogue, and 5251 is accepted without
// being listed.
TEST_F(Shortcuts, AddBindingIfMissingChecksCatalogueAndDuplicates)
{
    AccFunctions catalogue;
    catalogue.Add(3701);
    AccelBindings list;
    AddBindingIfMissing(list, catalogue, AccelBinding(2, 78, 3701));
    AddBindingIfMissing(list, catalogue, AccelBinding(2, 78, 3701));
    AddBindingIfMissing(list, catalogue, AccelBinding(6, 78, 3701));
    AddBindingIfMissing(list, catalogue, AccelBinding(2, 79, 3702));
    AddBindingIfMissing(list, catalogue, AccelBinding(0, 32, 5251));
    EXPECT_EQ(Keys(list), (std::vector<Key>{{2, 78, 3701}, {6, 78, 3701}, {0, 32, 5251}}));
}

TEST_F(Shortcuts, MenuTextsPreferKeysOffTheNumericPad)
{
    Accel accel({}, {});
    accel.SetDefaults(m_catalogue);
    EXPECT_EQ(accel.GetShortcutText(true, false, 5229), "Ctrl++");
    EXPECT_EQ(accel.GetShortcutText(true, false, 5007), "Ctrl+Z");
    // Command 5009 takes its text from the binding of 5604, so a menu item can show the key of
    // another command.
    EXPECT_EQ(accel.GetShortcutText(true, false, 5009), "F1");
    EXPECT_EQ(accel.GetShortcutText(true, true, 5615), "Ctrl+A");
    // Bound in the page list only, so asking the main list alone gives no text.
    EXPECT_EQ(accel.GetShortcutText(true, false, 5615), "");
    EXPECT_EQ(accel.GetShortcutText(true, true, 9999), "");

    // Once the key off the numeric pad is gone, the remaining numeric pad key supplies the text.
    accel.Unbind(true, false, AccelBinding(2, 335, 5229));
    EXPECT_EQ(accel.GetShortcutText(true, false, 5229), "Ctrl+Num +");

    accel.Bind(true, false, AccelBinding(0, 388, 6907));
    EXPECT_EQ(accel.GetShortcutText(true, false, 6907), "Num +");
    // Alt+G is bound after Num + and still wins: the kind of key decides, not the order of
    // binding.
    accel.Bind(true, false, AccelBinding(1, 71, 6907));
    EXPECT_EQ(accel.GetShortcutText(true, false, 6907), "Alt+G");

    // A main-list text wins over the page list's.
    accel.Bind(false, true, AccelBinding(0, 72, 6908));
    // The preference for keys off the numeric pad holds within one list only. The main list's Num
    // * is shown although the page list offers a plain H.
    accel.Bind(true, false, AccelBinding(0, 387, 6908));
    EXPECT_EQ(accel.GetShortcutText(true, true, 6908), "Num *");
    EXPECT_EQ(accel.GetShortcutText(false, true, 6908), "H");
}

TEST_F(Shortcuts, TheShownBindingIsTheOneTheMenuTextNames)
{
    // The first list is the main one, the second the page one. Numeric pad 388 comes before Ctrl+S
    // on purpose, so that taking the first match would fail, and key code 0 stands for a key that
    // has no name.
    Accel accel({{0, 388, 3701}, {2, 83, 3701}, {0, 340, 5604}, {0, 0, 3703}}, {{4, 127, 3702}});
    const struct
    {
        bool main;
        bool page;
        int command;
        const char* text;
        Key binding;
    } cases[] = {
        {true, false, 3701, "Ctrl+S", {2, 83, 3701}},    // off the numeric pad first
        {true, false, 5009, "F1", {0, 340, 5604}},       // the help item's mirror
        {true, true, 3702, "Shift+Delete", {4, 127, 3702}},
        {true, false, 3702, "", {0, 0, 0}},              // only in the page list
        {true, false, 3703, "", {0, 0, 0}},              // a key without a name
        {true, true, 9999, "", {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        // Starts with values that no case expects, so the all-zero results prove that the binding
        // is written even when nothing is found.
        AccelBinding binding(1, 1, 1);
        EXPECT_EQ(accel.GetShortcutBinding(c.main, c.page, c.command, binding), c.text) << c.command;
        EXPECT_TRUE(c.binding == binding) << c.command;
        EXPECT_EQ(accel.GetShortcutText(c.main, c.page, c.command), c.text) << c.command;
    }
}

// Modifiers are named in the order Alt, Ctrl, Shift, whatever the order of the arguments, and a
// lower-case code such as 97 shows as A. A key without a name gives an empty text even with
// modifiers held, as code 9 shows. The last column is false for End, Home, PgUp and PgDn and for
// the numeric pad's PgUp and PgDn, but true for Num Home and Num End.
TEST_F(Shortcuts, KeyTextsNameModifiersThenKey)
{
    const struct
    {
        int keyCode;
        bool shift, ctrl, alt;
        const char* text;
        bool notPaging;
    } cases[] = {
        {65, true, true, true, "Alt+Ctrl+Shift+A", true},
        {97, false, true, false, "Ctrl+A", true},
        {9, true, true, true, "", true},
        {300, false, false, false, "", true},
        {255, false, false, false, "", true},
        {33, false, false, false, "!", true},
        {8, false, false, false, "Backspace", true},
        {32, false, true, false, "Ctrl+Space", true},
        {127, false, false, false, "Delete", true},
        {305, false, false, false, "Clear", true},
        {312, false, false, false, "End", false},
        {313, false, true, false, "Ctrl+Home", false},
        {366, false, false, false, "PgUp", false},
        {367, false, false, false, "PgDn", false},
        {380, false, false, false, "Num PgUp", false},
        {381, false, false, false, "Num PgDn", false},
        {375, false, false, false, "Num Home", true},
        {382, false, false, false, "Num End", true},
        {314, false, false, false, "Left", true},
        {317, false, false, false, "Down", true},
        {322, false, false, false, "Insert", true},
        {324, false, false, false, "Num 0", true},
        {333, false, false, false, "Num 9", true},
        {334, false, false, false, "*", true},
        {336, false, false, false, "", true},
        {339, false, false, false, "/", true},
        {340, false, false, false, "F1", true},
        {351, false, false, false, "F12", true},
        {352, false, false, false, "", true},
        {368, false, false, false, "Num Space", true},
        {371, false, false, false, "Num F1", true},
        {374, false, false, false, "Num F4", true},
        {379, false, false, false, "Num Down", true},
        {383, false, false, false, "", true},
        {385, false, false, false, "Num Delete", true},
        {388, false, true, false, "Ctrl+Num +", true},
        {389, false, false, false, "", true},
        {392, false, false, false, "Num /", true},
    };
    for (const auto& c : cases)
    {
        // Starts as the opposite of the expected value, so a call that does not set it fails the
        // check.
        bool notPaging = !c.notPaging;
        EXPECT_EQ(GetKeyText(c.keyCode, c.shift, c.ctrl, c.alt, false, false, notPaging), c.text) << c.keyCode;
        EXPECT_EQ(notPaging, c.notPaging) << c.keyCode;
    }

    bool notPaging = false;
    // The last two flags append the list suffixes from the language file, main before pages. A key
    // without a name gets no suffix either.
    EXPECT_EQ(GetKeyText(78, false, true, false, true, false, notPaging), "Ctrl+N (main)");
    EXPECT_EQ(GetKeyText(78, false, true, false, true, true, notPaging), "Ctrl+N (main) (pages)");
    EXPECT_EQ(GetKeyText(9, false, true, false, true, true, notPaging), "");
}

// Ctrl is held in each case, so space and F1 are refused with a modifier too, while the numeric
// pad's space (368) is allowed. The text must match GetKeyText even for a refused key.
TEST_F(Shortcuts, EditorRefusesSpaceAndF1)
{
    const struct
    {
        int keyCode;
        bool assignable;
    } cases[] = {{32, false}, {340, false}, {341, true}, {65, true}, {368, true}};
    for (const auto& c : cases)
    {
        bool notPaging = false;
        bool assignable = !c.assignable;
        bool plainNotPaging = false;
        EXPECT_EQ(GetEditorKeyText(c.keyCode, false, true, false, false, true, notPaging, assignable),
                  GetKeyText(c.keyCode, false, true, false, false, true, plainNotPaging))
            << c.keyCode;
        EXPECT_EQ(assignable, c.assignable) << c.keyCode;
    }
}

// Both tables know Ctrl+A but send different commands, and the left arrow is bound in the page
// table only, so the main table answers -1.
TEST_F(Shortcuts, TablesSendTheBoundCommands)
{
    Accel accel({}, {});
    accel.SetDefaults(m_catalogue);

    const wxAcceleratorTable main = accel.GetMainTable();
    const wxAcceleratorTable page = accel.GetPageTable();
    ASSERT_TRUE(main.IsOk());
    ASSERT_TRUE(page.IsOk());
    EXPECT_EQ(CommandOfTable(main, 2, 'A'), 3726);
    EXPECT_EQ(CommandOfTable(page, 2, 'A'), 5615);
    EXPECT_EQ(CommandOfTable(page, 0, 314), 9201);
    EXPECT_EQ(CommandOfTable(main, 0, 314), -1);

    // The hot-folder palette's own Ctrl+A and Ctrl+D win over the main list.
    const wxAcceleratorTable palette =
        accel.GetMainTableWith(AccelBinding(2, 'A', 6002), AccelBinding(2, 'D', 6003));
    EXPECT_EQ(CommandOfTable(palette, 2, 'A'), 6002);
    EXPECT_EQ(CommandOfTable(palette, 2, 'D'), 6003);
    // The two extra bindings replace only their own keys; Ctrl+N still comes from the main list.
    EXPECT_EQ(CommandOfTable(palette, 2, 'N'), 3701);

    // Without any binding the table is not valid, so a caller can test it with IsOk.
    EXPECT_FALSE(Accel({}, {}).GetMainTable().IsOk());
}

} // namespace
