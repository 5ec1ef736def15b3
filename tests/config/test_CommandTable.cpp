/*
 * Checks the table of commands that BuildCommandTable fills, either with ids alone or with texts
 * and group headers. The suite points the home folders at a temporary one, writes a small language
 * file there and loads it, so texts and stored templates do not depend on the machine. The tail of
 * the table holds template slots, taken from an open palette if there is one and otherwise from
 * the store. The tests feed both sources and compare ids, texts and positions.
 */
#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "AccFunctions.h"
#include "CommandTable.h"
#include "TemplCont.h"
#include "TextTable.h"
#include "UConfig.h"

#include "TempFolder.h"

#include <memory>

namespace {

// The texts the cases read back; every other key shows as itself.
const char* const EnglishTexts = "MNU/FILE=File\n"
                                 "MNU/EDIT=Edit\n"
                                 "MNU/CONTEXT=Context menu\n"
                                 "MNU/IMPO=Imposition\n"
                                 "MNU/FILE/IMPORTPDF=Import PDF\n"
                                 "MNU/FILE/INSERTBEFORE=Insert before\n"
                                 "MNU/EDIT/DELETE=Delete\n"
                                 "MNU/EDIT/DELETEMARK=Delete mark\n"
                                 "MNU/CONTEXT/DELETESELECTED=Delete selected\n"
                                 "MNU/VIEW/SNAPTO=Snap to\n"
                                 "MNU/VIEW/SNAPTOSHEET=sheet\n"
                                 "SHORTCUT/POSITIONORDER=Order\n"
                                 "MNU/CONTEXT/FULLYUP=To top\n"
                                 "MNU/WINDOW/TEMPLATES=Templates\n"
                                 "SHORTCUT/TEMPLATENAME=Template %1: %2\n"
                                 "SHORTCUT/TEMPLATE=Template %1\n";

// What PaletteList hands out. Both are globals because the source is registered as a plain
// function pointer.
TemplContArray g_paletteList;
bool g_paletteOpen = false;

// False stands for no open palette and leaves the list alone; the table then uses the stored
// templates.
bool PaletteList(TemplContArray& list)
{
    if (!g_paletteOpen)
        return false;
    list = g_paletteList;
    return true;
}

// Builds an entry in the stored text form, where the ninth field, after the path and seven
// numbers, is the command id. The order is passed beside the text.
TemplCont Template(const wxString& name, int id, int order)
{
    return TemplCont(name, wxString::Format("\"/t/%s.vlx\";1;1;1;0;1;0;0;%i;1;", name, id),
                     order);
}

class CommandTable : public testing::Test
{
protected:
    // The order counts: wx must be running before its calls, and both variables must point to the
    // temporary folder before the store decision is forgotten, so that it is made anew for that
    // folder.
    static void SetUpTestSuite()
    {
        s_init = new wxInitializer();
        s_folder = new TempFolder();
        wxSetEnv("HOME", s_folder->Path());
        wxSetEnv("XDG_CONFIG_HOME", s_folder->Path());
        ForgetConfigStoreDecision();
        WriteLanguage("LAYOUT/CROPPAGE=12@Crop to the page\n");
    }
    // Takes down in reverse order, so the folder goes while wx is still initialized.
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
        delete s_init;
        s_init = nullptr;
    }
    // Store and palette are shared by the whole suite, so each test starts with no templates and
    // the palette closed.
    void SetUp() override
    {
        StoreTemplates({});
        g_paletteOpen = false;
        g_paletteList.Clear();
        SetOpenTemplateListSource(&PaletteList);
    }
    // Unregisters the function, so tests elsewhere in the program do not get this palette.
    void TearDown() override { SetOpenTemplateListSource(nullptr); }

    // Writes the fixed texts plus the extra lines and loads them. The loaded texts outlast the
    // test that calls this.
    static void WriteLanguage(const char* extra)
    {
        wxFFile lng(s_folder->File("VorlexEN.lng"), "wb");
        ASSERT_TRUE(lng.IsOpened());
        ASSERT_TRUE(lng.Write(wxString(EnglishTexts) + extra));
        // Closed before LoadLanguage reads the same file.
        lng.Close();
        // Texts another file of the program loaded stay in the table until
        // it is made again from the keys.
        FillTextTable();
        BuildKeyIndex();
        LoadLanguage("EN", s_folder->Path());
    }

    static void StoreTemplates(const std::vector<TemplCont>& list)
    {
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        // Without this, twelve templates from one case could linger behind three from the next. An
        // empty list leaves the group deleted.
        config.DeleteGroup("/Templates");
        TemplContArray entries;
        for (const TemplCont& t : list)
            entries.Add(t);
        UConfig::WriteTemplates(config, entries);
    }

    static AccFunctions Build(bool idsOnly)
    {
        AccFunctions table;
        BuildCommandTable(table, idsOnly);
        return table;
    }

    // The index of the header with the text, -1 when there is none.
    static int HeaderIndex(const AccFunctions& table, const wxString& text)
    {
        for (size_t i = 0; i < table.ids.size(); ++i)
            if (table.ids[i] == 0 && table.names[i] == text)
                return static_cast<int>(i);
        return -1;
    }

    static wxInitializer* s_init;
    static TempFolder* s_folder;
};

wxInitializer* CommandTable::s_init = nullptr;
TempFolder* CommandTable::s_folder = nullptr;

TEST_F(CommandTable, TheTwoFormsListTheSameCommandsInTheSameOrder)
{
    const AccFunctions ids = Build(true);
    const AccFunctions texts = Build(false);
    // 184 commands and ten template slots; with texts, ten headers more.
    ASSERT_EQ(ids.ids.size(), 194u);
    ASSERT_EQ(texts.ids.size(), 204u);
    EXPECT_EQ(texts.ids.front(), 0);
    EXPECT_EQ(texts.names.front(), "File");

    // Dropping the rows with id 0 from the full form must give exactly the ids-only form, which
    // has no headers.
    std::vector<int> commands;
    for (int id : texts.ids)
        if (id != 0)
            commands.push_back(id);
    EXPECT_EQ(commands, ids.ids);
    EXPECT_FALSE(ids.Contains(0));
    EXPECT_FALSE(ids.Contains(TemporaryToolCommand));
    // The ids-only form keeps a names entry for its rows but leaves the texts empty, so a lookup
    // by id finds nothing to show.
    for (const wxString& text : ids.names)
        EXPECT_TRUE(text.empty());
    EXPECT_TRUE(ids.GetTextById(3701).empty());
    // -1 is what HeaderIndex returns for a missing header, and 204 is one past the last row. Both
    // give an empty text.
    EXPECT_TRUE(texts.GetTextAt(-1).empty());
    EXPECT_TRUE(texts.GetTextAt(204).empty());
    EXPECT_EQ(texts.GetTextAt(0), "File");
}

TEST_F(CommandTable, CompositeTextsJoinTheirTwoKeys)
{
    const AccFunctions table = Build(false);
    // The joint differs by command: " - " for 3714, "/" for 3728 and 3760, a space for 3793. For
    // 3779 the file has "12@Crop to the page", and the part up to the @ is cut off.
    const struct
    {
        int id;
        const char* text;
    } cases[] = {
        {3714, "Import PDF - Insert before"},
        {3728, "Delete/Delete mark"}, // the edit group's entry, not the context group's
        {3793, "Snap to sheet"},
        {3760, "Order/To top"},
        {3779, "Crop to the page"},
        {3701, "MNU/FILE/NEW"}, // a text the language file lacks shows its key
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.GetTextById(c.id), c.text) << c.id;
}

TEST_F(CommandTable, CommandsListedTwiceAreFoundInBothGroups)
{
    const AccFunctions table = Build(false);
    const int edit = HeaderIndex(table, "Edit");
    const int impo = HeaderIndex(table, "Imposition");
    const int context = HeaderIndex(table, "Context menu");
    // Stops here if a header is missing, since -1 would make the comparisons below meaningless.
    // The groups must come in this order for them to hold.
    ASSERT_GE(edit, 0);
    ASSERT_GT(impo, edit);
    ASSERT_GT(context, impo);
    for (int id : {3728, 3754, 3755, 3784})
    {
        // The -5 is there beforehand to show that FindIndices adds to the list.
        std::vector<int> at = {-5};
        table.FindIndices(id, at);
        // The -5 and two finds. It has to be an ASSERT because the lines below index up to 2.
        ASSERT_EQ(at.size(), 3u) << id;
        EXPECT_EQ(at[0], -5); // appended, not replaced
        EXPECT_GT(at[1], edit) << id;
        EXPECT_LT(at[1], impo) << id;
        EXPECT_GT(at[2], context) << id;
    }
    // The seventeenth row below the context header. Counting from the header keeps the check
    // independent of the groups before it.
    EXPECT_EQ(table.GetTextAt(HeaderIndex(table, "Context menu") + 17), "Delete selected");
    std::vector<int> none;
    // An id that is not in the table adds nothing.
    table.FindIndices(4242, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(CommandTable, ATextWithoutTheMarkerIsTakenWhole)
{
    WriteLanguage("LAYOUT/CROPPAGE=Crop to the page\n");
    EXPECT_EQ(Build(false).GetTextById(3779), "Crop to the page");
    // Puts the usual text back for the tests that follow, as SetUp does not load the language
    // again.
    WriteLanguage("LAYOUT/CROPPAGE=12@Crop to the page\n");
}

TEST_F(CommandTable, SavedTemplatesComeFirstAndEmptySlotsFillUpToTen)
{
    struct Case
    {
        const char* what;
        int stored;
        int palette; // -1: no palette open
        std::vector<int> ids;
        std::vector<const char*> texts;
    };
    // An empty slot n has the id 8464 + n. In the palette case the two templates bring 8475 and
    // 8465, then slot 3 gets 8467 and slot 10 gets 8474, so 8466 does not appear. More than ten
    // templates are all listed, and no empty slots follow.
    const Case cases[] = {
        {"three stored",
         3,
         -1,
         {8465, 8466, 8467, 8468, 8469, 8470, 8471, 8472, 8473, 8474},
         {"Template 1: T1", "Template 2: T2", "Template 3: T3", "Template 4", "Template 5",
          "Template 6", "Template 7", "Template 8", "Template 9", "Template 10"}},
        {"twelve stored",
         12,
         -1,
         {8465, 8466, 8467, 8468, 8469, 8470, 8471, 8472, 8473, 8474, 8475, 8476},
         {"Template 1: T1", "Template 2: T2", "Template 3: T3", "Template 4: T4",
          "Template 5: T5", "Template 6: T6", "Template 7: T7", "Template 8: T8",
          "Template 9: T9", "Template 10: T10", "Template 11: T11", "Template 12: T12"}},
        // The open palette's list in its display order wins over the store.
        {"palette open",
         3,
         2,
         {8475, 8465, 8467, 8468, 8469, 8470, 8471, 8472, 8473, 8474},
         {"Template 1: Last", "Template 2: First", "Template 3", "Template 4", "Template 5",
          "Template 6", "Template 7", "Template 8", "Template 9", "Template 10"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<TemplCont> stored;
        // The ids run from 8465 and the orders from 0, so T1 has 8465 and order 0.
        for (int i = 1; i <= c.stored; ++i)
            stored.push_back(Template(wxString::Format("T%i", i), 8464 + i, i - 1));
        // The palette case stores three templates as well; none of T1 to T3 may show while the
        // palette is open.
        StoreTemplates(stored);
        g_paletteOpen = c.palette >= 0;
        g_paletteList.Clear();
        if (g_paletteOpen)
        {
            // Added in display order, which is not id order, so a table sorted by id would fail.
            g_paletteList.Add(Template("Last", 8475, 0));
            g_paletteList.Add(Template("First", 8465, 1));
        }

        const AccFunctions texts = Build(false);
        const AccFunctions ids = Build(true);
        const int header = HeaderIndex(texts, "Templates");
        ASSERT_GE(header, 0);
        // The template group is the last one, so all rows after its header are slots.
        const std::vector<int> tailIds(texts.ids.begin() + header + 1, texts.ids.end());
        const std::vector<wxString> tailTexts(texts.names.begin() + header + 1,
                                              texts.names.end());
        EXPECT_EQ(tailIds, c.ids);
        EXPECT_EQ(tailTexts, std::vector<wxString>(c.texts.begin(), c.texts.end()));
        // The 184 fixed commands come first, so twelve templates make 196 rows. A shorter table
        // must stop here, before begin() + 184 is used.
        ASSERT_EQ(ids.ids.size(), 184u + c.ids.size());
        EXPECT_EQ(std::vector<int>(ids.ids.begin() + 184, ids.ids.end()), c.ids);
    }
}

} // namespace
