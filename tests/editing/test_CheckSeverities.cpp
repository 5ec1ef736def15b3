/*
 * Follows the severity of each check message from the built-in catalogue, through the user's
 * choices, to the /CustomCheck group of the stored settings and back. The fixture installs the
 * catalogue before a test body runs, and the tests then change the Messages table inside a
 * PredvolbyData. Results are read from two sides: Customised asks the table, while Stored reads
 * the settings group itself. The severities are 1 error, 2 warning, 4 information and 16 ignore; a
 * user severity of 8 means no choice was made, so the built-in value applies.
 */
#include "../config/test_StoredSettings.h"

#include "CheckMessageTable.h"
#include "Messages.h"
#include "PredvolbyData.h"
#include "TextTable.h"
#include "UFConfig.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace
{

::testing::Environment* const CheckSeveritiesEnvironment =
    ::testing::AddGlobalTestEnvironment(new stored_settings::WxLibrary);

using Pairs = std::vector<std::pair<int, int>>;

class CheckSeverities : public stored_settings::SettingsTest
{
protected:
    // The texts are loaded once for the suite, because the tests compare severity names and
    // messages with their English wording.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
    void SetUp() override
    {
        SettingsTest::SetUp();
        InstallCheckMessageCatalogue();
    }
    // Undoes SetUp in reverse order, so that no catalogue stays installed for tests that run later
    // in the same program.
    void TearDown() override
    {
        SetCheckMessageCatalogue(nullptr);
        SettingsTest::TearDown();
    }
    // Writes entries straight into the settings, past the table, so a test can store names and
    // values the table would refuse. The group is deleted first; otherwise entries from an earlier
    // write would mix with the new ones.
    static void WriteSeverities(const std::vector<std::pair<wxString, long>>& entries)
    {
        auto config = Open();
        config->DeleteGroup("/CustomCheck");
        config->SetPath("/CustomCheck");
        for (const auto& [name, value] : entries)
            config->WriteLong(name, value);
    }
    static void Load(PredvolbyData& prefs)
    {
        auto config = Open();
        UFConfig reader(config.get());
        prefs.LoadCustomCheck(reader);
    }
    static bool Save(PredvolbyData& prefs)
    {
        auto config = Open();
        return prefs.SaveCustomCheck(*config);
    }
    // Joins the two parallel lists of GetCustomised by index. The order is kept as returned, and
    // the comparisons with Pairs depend on it.
    static Pairs Customised(const PredvolbyData& prefs)
    {
        std::vector<int> codes;
        std::vector<int> severities;
        prefs.CustomChecks.GetCustomised(codes, severities);
        Pairs pairs;
        for (size_t i = 0; i < codes.size(); ++i)
            pairs.emplace_back(codes[i], severities[i]);
        return pairs;
    }
    // Reads names and values as numbers. wxAtoi stops at the first character that is no digit, so
    // "12a" would come out as 12; a test that has to tell such names apart must use ReadGroup
    // directly.
    static Pairs Stored()
    {
        Pairs pairs;
        for (const auto& [name, value] : ReadGroup("/CustomCheck"))
            pairs.emplace_back(wxAtoi(name), wxAtoi(value));
        return pairs;
    }
};

TEST_F(CheckSeverities, CatalogueHoldsEveryCodeButFiveAndNinetyFourInWindowOrder)
{
    std::vector<CustomMsgCont> entries;
    FillCheckMessageCatalogue(entries);
    ASSERT_EQ(entries.size(), 96u);
    std::set<int> codes;
    for (const CustomMsgCont& entry : entries)
    {
        codes.insert(entry.code);
        EXPECT_EQ(entry.userSeverity, 8);
        EXPECT_TRUE(entry.defaultSeverity == 1 || entry.defaultSeverity == 2 ||
                    entry.defaultSeverity == 4)
            << entry.code;
    }
    // As many distinct codes as entries means no code occurs twice. With 1 as the lowest and 98 as
    // the highest, 96 codes leave exactly two gaps, and the next checks pin them to 5 and 94.
    EXPECT_EQ(codes.size(), 96u);
    EXPECT_EQ(*codes.begin(), 1);
    EXPECT_EQ(*codes.rbegin(), 98);
    EXPECT_EQ(codes.count(5), 0u);
    EXPECT_EQ(codes.count(94), 0u);

    // Positions 1, 5, 44, 62, 84 and 96 of the window's unsorted order.
    const int expected[][3] = {{0, 21, 4},  {4, 46, 1},  {43, 97, 4},
                               {61, 98, 2}, {83, 59, 1}, {95, 78, 1}};
    // Each row holds a zero-based index, the code and its built-in severity: {43, 97, 4} says that
    // position 44 is code 97, an information.
    for (const auto& row : expected)
    {
        EXPECT_EQ(entries[row[0]].code, row[1]) << "position " << row[0] + 1;
        EXPECT_EQ(entries[row[0]].defaultSeverity, row[2]) << "code " << row[1];
    }
    EXPECT_EQ(entries[4].text, "The layout does not fit the printable area of the sheet.");
    EXPECT_EQ(entries[68].code, 63);
    EXPECT_EQ(entries[68].text, "The numbering ... is not shown; check its setting Show on.");
}

// A placeholder becomes "...", and an ampersand is doubled, since wxWidgets labels take a single
// one as a mnemonic mark. Trailing blanks go before the colon is looked at: "Marks & colours:  "
// loses both spaces, then gains " ..." because it now ends in a colon.
TEST_F(CheckSeverities, DisplayTextOfAMessage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Pages %1 of %2", "Pages ... of ..."},
        {"Marks & colours:  ", "Marks && colours: ..."},
        {"Ends in a colon: ", "Ends in a colon: ..."},
        {"Plain.\t ", "Plain."},
        {"", ""},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(MakeCheckDisplayText(text), shown) << text;
}

TEST_F(CheckSeverities, DefaultsApplyUntilTheUserChooses)
{
    PredvolbyData prefs;
    prefs.CustomChecks.InitDefaults();
    EXPECT_EQ(prefs.CustomChecks.GetCount(), 96);
    EXPECT_TRUE(Customised(prefs).empty());

    const int defaults[][2] = {{21, 4}, {46, 1}, {1, 2}, {6, 1}, {98, 2}, {92, 4}, {78, 1}};
    for (const auto& [code, severity] : defaults)
        EXPECT_EQ(GetEffectiveSeverity(prefs.CustomChecks, code), severity) << code;
    // Codes without a table entry have no built-in severity to fall back on, so the answer is the
    // marker 8 itself.
    EXPECT_EQ(GetEffectiveSeverity(prefs.CustomChecks, 5), 8);
    EXPECT_EQ(GetEffectiveSeverity(prefs.CustomChecks, 94), 8);

    // The default mark is joined to the severity name without a space. It shows only while no
    // choice is made: after 46 is set to 2 the text is plain "Warning".
    EXPECT_EQ(GetSeverityTextByCode(prefs.CustomChecks, 46), "ErrorDefault value");
    EXPECT_EQ(GetSeverityTextByCode(prefs.CustomChecks, 94), "");
    ASSERT_TRUE(prefs.CustomChecks.SetUserSeverity(46, 2));
    ASSERT_TRUE(prefs.CustomChecks.SetUserSeverity(21, 16));
    EXPECT_EQ(GetEffectiveSeverity(prefs.CustomChecks, 46), 2);
    EXPECT_EQ(GetSeverityTextByCode(prefs.CustomChecks, 46), "Warning");
    EXPECT_EQ(GetSeverityTextByCode(prefs.CustomChecks, 21), "Ignore");
    EXPECT_EQ(GetSeverityName(8), "");
}

TEST_F(CheckSeverities, ChoicesSaveLoadAndResetThroughTheStore)
{
    PredvolbyData prefs;
    prefs.CustomChecks.InitDefaults();
    ASSERT_TRUE(prefs.CustomChecks.SetUserSeverity(46, 2));
    ASSERT_TRUE(prefs.CustomChecks.SetUserSeverity(92, 16));
    EXPECT_TRUE(Save(prefs));
    EXPECT_EQ(Stored(), (Pairs{{46, 2}, {92, 16}}));

    // This object gets no InitDefaults call, so loading alone has to leave a table that answers
    // for every code used below.
    PredvolbyData loaded;
    Load(loaded);
    EXPECT_EQ(Customised(loaded), (Pairs{{46, 2}, {92, 16}}));
    EXPECT_EQ(GetEffectiveSeverity(loaded.CustomChecks, 92), 16);

    // Back to the default for one code: its entry goes at the next save.
    ASSERT_TRUE(loaded.CustomChecks.SetUserSeverity(46, 8));
    EXPECT_TRUE(Save(loaded));
    EXPECT_EQ(Stored(), (Pairs{{92, 16}}));

    // Resetting every severity deletes the group.
    loaded.CustomChecks.InitDefaults();
    EXPECT_TRUE(Save(loaded));
    EXPECT_FALSE(Open()->HasGroup("/CustomCheck"));
    PredvolbyData again;
    Load(again);
    EXPECT_TRUE(Customised(again).empty());
}

struct Choice
{
    std::vector<std::pair<wxString, int>> items;
    // Starts at a value that is neither an index nor the usual -1 for no selection, so a selection
    // that was never filled in stands out.
    int selection = -2;
};

// Items stay empty when the code has no entry in the table, as for 94.
Choice ChoiceOf(const Messages& table, int code)
{
    std::vector<SeverityChoiceItem> items;
    Choice choice;
    if (GetSeverityChoice(table, code, items, choice.selection))
        for (const SeverityChoiceItem& item : items)
            choice.items.emplace_back(item.name, item.value);
    return choice;
}

TEST_F(CheckSeverities, ChoosingInTheSettingsWindowStoresOnlyDepartures)
{
    PredvolbyData prefs;
    prefs.CustomChecks.InitDefaults();
    Messages& table = prefs.CustomChecks;
    // The item for the built-in severity carries the default mark and the value 8 in place of its
    // own. Code 46 is an error by default, so its third item is 8 rather than 1, and index 2 is
    // selected until the user chooses.
    const std::vector<std::pair<wxString, int>> errorByDefault = {
        {"Information", 4}, {"Warning", 2}, {"ErrorDefault value", 8}, {"Ignore", 16}};

    Choice choice = ChoiceOf(table, 46);
    EXPECT_EQ(choice.items, errorByDefault);
    EXPECT_EQ(choice.selection, 2);
    choice = ChoiceOf(table, 21);
    EXPECT_EQ(choice.items[0], (std::pair<wxString, int>{"InformationDefault value", 8}));
    EXPECT_EQ(choice.items[2], (std::pair<wxString, int>{"Error", 1}));
    EXPECT_EQ(choice.selection, 0);
    EXPECT_TRUE(ChoiceOf(table, 94).items.empty());

    ASSERT_TRUE(ChooseSeverity(table, 46, 2));
    EXPECT_EQ(ChoiceOf(table, 46).selection, 1);
    EXPECT_TRUE(Save(prefs));
    EXPECT_EQ(Stored(), (Pairs{{46, 2}}));

    // Neither a value that is no severity nor an unknown code changes a thing.
    EXPECT_FALSE(ChooseSeverity(table, 46, 3));
    EXPECT_FALSE(ChooseSeverity(table, 94, 2));
    EXPECT_EQ(GetEffectiveSeverity(table, 46), 2);

    // The default item, or the built-in value itself, go back to the default.
    ASSERT_TRUE(ChooseSeverity(table, 46, 8));
    EXPECT_EQ(ChoiceOf(table, 46).selection, 2);
    ASSERT_TRUE(ChooseSeverity(table, 21, 16));
    ASSERT_TRUE(ChooseSeverity(table, 21, 4));
    EXPECT_TRUE(Customised(prefs).empty());
    EXPECT_TRUE(Save(prefs));
    EXPECT_FALSE(Open()->HasGroup("/CustomCheck"));
}

TEST_F(CheckSeverities, RowsOfTheSettingsWindowInTableOrderOrSortedBySeverity)
{
    PredvolbyData prefs;
    prefs.CustomChecks.InitDefaults();
    Messages& table = prefs.CustomChecks;
    ASSERT_TRUE(ChooseSeverity(table, 21, 1));
    ASSERT_TRUE(ChooseSeverity(table, 46, 16));

    std::vector<CustomCont> rows;
    // No flags, a sort key without a direction, and a direction without a key must all leave the
    // rows as the table has them.
    for (int flags : {0, CheckSortByText, CheckSortAscending})
    {
        MakeCheckRows(table, flags, rows);
        ASSERT_EQ(rows.size(), 96u) << flags;
        // A row's id is its code plus 7865, so code 21 gives 7886.
        EXPECT_EQ(rows[0].id, 7865 + 21) << "no direction or no key keeps table order";
        EXPECT_EQ(rows[0].severityText, "Error");
        EXPECT_EQ(rows[4].id, 7865 + 46);
        EXPECT_EQ(rows[4].severityText, "Ignore");
        EXPECT_EQ(rows[95].id, 7865 + 78);
    }

    // "Error" < "ErrorDefault value" < "Ignore" < "Information..." < "Warning...".
    MakeCheckRows(table, CheckSortBySeverity | CheckSortAscending, rows);
    // Code 21 was set to error against its built-in 4, so it is the one row with the bare text
    // "Error". That text is a prefix of "ErrorDefault value" and therefore sorts ahead of it, and
    // it comes last when descending.
    EXPECT_EQ(rows[0].id, 7865 + 21);
    EXPECT_EQ(rows[1].severityText, "ErrorDefault value");
    EXPECT_EQ(rows[95].severityText, "WarningDefault value");

    MakeCheckRows(table, CheckSortBySeverity | CheckSortDescending, rows);
    EXPECT_EQ(rows[0].severityText, "WarningDefault value");
    EXPECT_EQ(rows[95].id, 7865 + 21);

    // Sorting by text wins over sorting by severity.
    MakeCheckRows(table, CheckSortByText | CheckSortBySeverity | CheckSortAscending, rows);
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(rows[i - 1].text.Cmp(rows[i].text), 0) << i;

    ASSERT_TRUE(ChooseSeverity(table, 21, 4));
    MakeCheckRows(table, 0, rows);
    ASSERT_TRUE(ChooseSeverity(table, 84, 2));
    // Code 84 was changed after the rows were made, so only this call can bring "Warning" into row
    // 1. It refreshes the severity texts in place and leaves the row order alone.
    UpdateRowTexts(table, rows);
    EXPECT_EQ(rows[0].severityText, "InformationDefault value");
    EXPECT_EQ(rows[1].severityText, "Warning");
    EXPECT_EQ(rows[4].severityText, "Ignore");
}

TEST_F(CheckSeverities, StoredEntriesThatAreNoSeverityOrNoCodeAreIgnored)
{
    // Only 46, 9, 10 and 11 count. "12a" is not a number, 999 and 5 are not in the table, 3, 0, -1
    // and 32 are not severities, and 8 is merely the marker for no choice.
    WriteSeverities({{"46", 2},
                     {"12a", 1},
                     {"999", 2},
                     {"5", 1},
                     {"1", 3},
                     {"2", 0},
                     {"3", -1},
                     {"4", 32},
                     {"6", 8},
                     {"9", 4},
                     {"10", 1},
                     {"11", 16}});
    PredvolbyData prefs;
    Load(prefs);
    EXPECT_EQ(Customised(prefs), (Pairs{{9, 4}, {10, 1}, {11, 16}, {46, 2}}));
    // The rejected entries leave the built-in values standing: 4 for code 3, 1 for code 6, and 2
    // for codes 1, 2 and 4.
    for (int code : {1, 2, 3, 4, 6})
        EXPECT_EQ(GetEffectiveSeverity(prefs.CustomChecks, code),
                  code == 3 ? 4 : (code == 6 ? 1 : 2))
            << code;

    // The next save drops the numbered entries that carry no choice.
    EXPECT_TRUE(Save(prefs));
    // The name "12a" survives because the clean-up touches numbered names only. ReadGroup is
    // compared as text here, including the order of the entries.
    EXPECT_EQ(ReadGroup("/CustomCheck"),
              (std::vector<std::pair<wxString, wxString>>{
                  {"46", "2"}, {"12a", "1"}, {"9", "4"}, {"10", "1"}, {"11", "16"}}));
}

} // namespace
