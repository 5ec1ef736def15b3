/*
 * Checks the list of messages a check run collects: the severity each gets, how repeated messages
 * are merged, and the text shown for them. Add takes a code, a text, a list of sheets, a single
 * sheet, a list of records and a flag for merging by text. A null list or a sheet number of 0
 * contributes nothing. Severities come from the Messages table given to the constructor, which has
 * to be filled first.
 */
#include "CheckMessageTable.h"
#include "ErrorMessages.h"
#include "Messages.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace
{

// Numbers may be given in any order, since the array sorts as it adds: {4, 2} is held as 2, 4.
SortedIntArray List(std::initializer_list<int> numbers)
{
    SortedIntArray list;
    for (int n : numbers)
        list.Add(n);
    return list;
}

std::vector<int> Numbers(const SortedIntArray& list)
{
    return std::vector<int>(list.begin(), list.end());
}

// English texts: "Sheets: %1", "Records: %1", "Empty sheets: %1".
class CheckMessageList : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        InstallCheckMessageCatalogue();
    }
    static void TearDownTestSuite() { SetCheckMessageCatalogue(nullptr); }

    void SetUp() override { table.InitDefaults(); }

    Messages table;
};

TEST_F(CheckMessageList, SeverityComesFromTheTableExceptForCodeFiveAndUnknownCodes)
{
    ASSERT_TRUE(table.SetUserSeverity(46, 2)); // error by default
    ASSERT_TRUE(table.SetUserSeverity(3, 16)); // information by default
    ErrorMessages list(&table);
    list.Add(46, "small sheet", nullptr, 0, nullptr, false);
    list.Add(3, "fit page", nullptr, 0, nullptr, false);
    list.Add(21, "pages", nullptr, 0, nullptr, false);
    list.Add(5, "unreadable", nullptr, 0, nullptr, false);
    list.Add(94, "no entry", nullptr, 0, nullptr, false);
    list.Add(200, "no entry", nullptr, 0, nullptr, false);

    // The message set to ignore and those without a table entry are listed as well; the severity
    // only labels them.
    ASSERT_EQ(list.GetCount(), 6u);
    // 46 and 3 show the user's choice and 21 its built-in value. Code 5 is fixed as an error,
    // while 94 and 200 have no entry and get the marker 8.
    const int expected[][2] = {{46, 2}, {3, 16}, {21, 4}, {5, 1}, {94, 8}, {200, 8}};
    for (std::size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(list.Item(i).code, expected[i][0]);
        EXPECT_EQ(list.Item(i).severity, expected[i][1]) << "code " << expected[i][0];
    }

    // A user value on code 5 changes nothing: it stays an error.
    ErrorMessages withoutTable(nullptr);
    withoutTable.Add(5, "unreadable", nullptr, 0, nullptr, false);
    EXPECT_EQ(withoutTable.Item(0).severity, 1);
}

TEST_F(CheckMessageList, SameCodeMergesIntoTheFirstMessageAndKeepsItsText)
{
    ErrorMessages list(&table);
    const SortedIntArray sheets = List({4, 2});
    const SortedIntArray records = List({7});
    list.Add(11, "first", &sheets, 3, nullptr, false);
    list.Add(11, "second", nullptr, 2, &records, false);
    list.Add(12, "other", nullptr, 1, nullptr, false);
    list.Add(11, "third", &sheets, 9, &records, false);

    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.Item(0).text, "first");
    // The first call gives 2 and 4 from the list plus the single 3. The second adds nothing new
    // with 2, and the last adds 9. Record 7 arrives twice but is kept once.
    EXPECT_EQ(Numbers(list.Item(0).sheets), (std::vector<int>{2, 3, 4, 9}));
    EXPECT_EQ(Numbers(list.Item(0).records), (std::vector<int>{7}));
    EXPECT_EQ(Numbers(list.Item(1).sheets), (std::vector<int>{1}));
    EXPECT_TRUE(list.MergeNumbers(12, nullptr, 5, nullptr));
    EXPECT_EQ(Numbers(list.Item(1).sheets), (std::vector<int>{1, 5}));
    // MergeNumbers only extends a message that exists. For an unknown code it returns false and
    // adds none, so the count stays at two.
    EXPECT_FALSE(list.MergeNumbers(13, &sheets, 1, &records));
    EXPECT_EQ(list.GetCount(), 2u);
}

// With the flag set, code and text must both match before numbers are merged. The comparison is
// exact, so one trailing space makes a separate message.
TEST_F(CheckMessageList, SameTextOnlyKeepsOneMessagePerText)
{
    ErrorMessages list(&table);
    list.Add(62, "mark A", nullptr, 1, nullptr, true);
    list.Add(62, "mark B", nullptr, 2, nullptr, true);
    list.Add(62, "mark B", nullptr, 4, nullptr, true);
    list.Add(62, "mark B ", nullptr, 6, nullptr, true); // not the same text

    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(Numbers(list.Item(0).sheets), (std::vector<int>{1}));
    EXPECT_EQ(list.Item(1).text, "mark B");
    EXPECT_EQ(Numbers(list.Item(1).sheets), (std::vector<int>{2, 4}));
    EXPECT_EQ(Numbers(list.Item(2).sheets), (std::vector<int>{6}));
}

TEST_F(CheckMessageList, MergingStopsAtTenButANewMessageCopiesItsListWhole)
{
    ErrorMessages list(&table);
    const SortedIntArray first = List({1, 2, 3, 4, 5, 6});
    const SortedIntArray second = List({6, 7, 8, 9, 10, 11, 12, 13});
    list.Add(9, "gaps", &first, 0, nullptr, false);
    list.Add(9, "gaps", &second, 15, &second, false);
    // The message starts with six sheets. From the second list 6 is already there, 7 to 10 fill it
    // up to ten, and 11 to 13 as well as the single sheet 15 are dropped.
    EXPECT_EQ(Numbers(list.Item(0).sheets), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Numbers(list.Item(0).records), (std::vector<int>{6, 7, 8, 9, 10, 11, 12, 13}));

    const SortedIntArray twelve = List({12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    list.Add(10, "lost", &twelve, 20, &twelve, false);
    // The limit of ten guards merging only. A new message takes all twelve sheets, and 20 becomes
    // the thirteenth.
    EXPECT_EQ(list.Item(1).sheets.GetCount(), 13u) << "the single sheet joins a copied list";
    EXPECT_EQ(list.Item(1).records.GetCount(), 12u);

    SortedIntArray collected;
    // The repeated 5 is skipped, so ten numbers are held once 10 is in; 11 and 0 then change
    // nothing.
    for (int n : {5, 3, 5, 1, 2, 4, 6, 7, 8, 9, 10, 11, 0})
        ErrorMessages::AddNumber(collected, n);
    EXPECT_EQ(Numbers(collected), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(CheckMessageList, DisplayTextListsSheetsAndRecords)
{
    ErrorMessages list(&table);
    const SortedIntArray eight = List({1, 2, 3, 4, 5, 6, 7, 8});
    const SortedIntArray nine = List({1, 2, 3, 4, 5, 6, 7, 8, 9});
    const SortedIntArray records = List({12, 3});
    list.Add(1, "Big.", nullptr, 3, nullptr, false);
    list.MergeNumbers(1, nullptr, 1, nullptr);
    list.MergeNumbers(1, nullptr, 2, nullptr);
    list.Add(2, "Small.", &eight, 0, nullptr, false);
    list.Add(3, "Fit.", &nine, 0, nullptr, false);
    list.Add(4, "Records.", nullptr, 0, &records, false);
    list.Add(6, "Plain.", nullptr, 0, nullptr, false);
    list.Add(7, "Free.", nullptr, 2, &records, false);
    list.Add(8, "Free sheet.", &nine, 0, nullptr, false);
    list.Add(13, "Both.", nullptr, 5, &records, false);

    ASSERT_EQ(list.GetCount(), 8u);
    // The message, then each list of numbers on a line of its own.
    EXPECT_EQ(list.GetText(0), "Big.\nSheets: 1, 2, 3");
    EXPECT_EQ(list.GetText(1), "Small.\nSheets: 1, 2, 3, 4, 5, 6, 7, 8");
    // Eight numbers are shown as they are. From the ninth on the list ends in "...", even when
    // nothing was left out, as here.
    EXPECT_EQ(list.GetText(2), "Fit.\nSheets: 1, 2, 3, 4, 5, 6, 7, 8, 9, ...");
    EXPECT_EQ(list.GetText(3), "Records.\nRecords: 3, 12");
    EXPECT_EQ(list.GetText(4), "Plain.");
    // Codes 7 and 8 head their sheets with "Empty sheets", while the other codes here use
    // "Sheets". Sheets come before records.
    EXPECT_EQ(list.GetText(5), "Free.\nEmpty sheets: 2\nRecords: 3, 12");
    EXPECT_EQ(list.GetText(6), "Free sheet.\nEmpty sheets: 1, 2, 3, 4, 5, 6, 7, 8, 9, ...");
    EXPECT_EQ(list.GetText(7), "Both.\nSheets: 5\nRecords: 3, 12");
}

TEST_F(CheckMessageList, RemoveByCodeRemovesAdjacentMessagesToo)
{
    ErrorMessages list(&table);
    // The flag keeps the three messages of code 12 apart, as their texts differ. Two stand side by
    // side, so a removal that moved on after each deletion would miss "c"; "e" checks that the
    // search goes on to the end.
    list.Add(65, "a", nullptr, 0, nullptr, true);
    list.Add(12, "b", nullptr, 0, nullptr, true);
    list.Add(12, "c", nullptr, 0, nullptr, true);
    list.Add(66, "d", nullptr, 0, nullptr, true);
    list.Add(12, "e", nullptr, 0, nullptr, true);
    list.RemoveByCode(12);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.Item(0).text, "a");
    EXPECT_EQ(list.Item(1).text, "d");
    list.RemoveByCode(65);
    list.RemoveByCode(66);
    EXPECT_EQ(list.GetCount(), 0u);
}

} // namespace
