/*
 * Checks how a custom mark hands out running numbers and data records to sheets and positions, and
 * when it counts as finished. A typical case builds a mark, resets its numbering for one-sided or
 * two-sided work, feeds it sheets in ascending order and reads the values back from its
 * recordTable, where -1 stands for no value. The order matters because the mark carries its
 * running value from call to call. Some tests drive the same steps through a CustomMarks list, and
 * the record tests use a five-line data file in place of a number range.
 */
#include "CustomMark.h"
#include "CustomMarks.h"

#include "ImportFile.h"
#include "Pozice.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr uint32_t Front = CustomMark::ShowFront;
constexpr uint32_t Back = CustomMark::ShowBack;
constexpr uint32_t Every = CustomMark::ShowEverySheet;

// Builds a number mark that stands on the sheet and shows on both sides of every sheet. Tests that
// need positions or fewer sides change positions or showOn afterwards, before the first numbering
// call.
CustomMark NumberMark(int from, int to, int step, int repeat, bool sameOnBack)
{
    CustomMark mark(CustomMark::KindNumber);
    mark.positions.SetOnSheet();
    mark.showOn = Front | Back | Every;
    mark.numberFrom = from;
    mark.numberTo = to;
    mark.numberStep = step;
    mark.numberRepeat = repeat;
    mark.sameNumberOnBack = sameOnBack;
    mark.numberPerSheet = true;
    return mark;
}

// Front and back value of each sheet after numbering sheets 1..count as
// the layout pass does, two-sided unless oneSided.
std::vector<std::pair<int, int>> NumberSheets(CustomMark& mark, int count, bool oneSided,
                                              int records = -1)
{
    mark.ResetNumbering(oneSided);
    std::vector<std::pair<int, int>> values;
    for (int sheet = 1; sheet <= count; ++sheet)
    {
        // The result says whether the mark takes part in sheet numbering, not whether a number was
        // left: it stays true on sheet 4 of a 1 to 3 range, which gets -1.
        EXPECT_TRUE(mark.NumberSheet(Front, Back, records, sheet, oneSided, false));
        values.emplace_back(mark.recordTable.GetValue(sheet, -1, false),
                            mark.recordTable.GetValue(sheet, -1, true));
    }
    return values;
}

using Pairs = std::vector<std::pair<int, int>>;

// The repeat counts uses, not sheets: with a repeat of 2 and the next number on the back, the
// front of sheet 1 is the first use of 1 and its back the second, so sheet 2 starts with 2. The
// end is inclusive: 10 down to 6 by -2 yields 10, 8 and 6 and drops 4.
TEST(CustomMarkNumberingTest, SheetValuesOfNumberMarks)
{
    struct Case
    {
        const char* name;
        int from, to, step, repeat;
        bool sameOnBack, oneSided;
        int sheets;
        Pairs expected;
    };
    // Worked by hand: the back repeats the front with same-number-on-back,
    // otherwise takes the next number; past the end a sheet gets no value.
    const std::vector<Case> cases = {
        {"same on back", 1, 3, 1, 1, true, false, 4, {{1, 1}, {2, 2}, {3, 3}, {-1, -1}}},
        {"next on back", 1, 3, 1, 1, false, false, 3, {{1, 2}, {3, -1}, {-1, -1}}},
        {"repeat twice, front only", 1, 3, 1, 2, true, true, 4,
         {{1, -1}, {1, -1}, {2, -1}, {2, -1}}},
        {"repeat twice, next on back", 1, 5, 1, 2, false, false, 3, {{1, 1}, {2, 2}, {3, 3}}},
        {"step 0 keeps the start", 7, 1, 0, 1, false, false, 3, {{7, 7}, {7, 7}, {7, 7}}},
        {"counting down", 10, 6, -2, 1, true, false, 4, {{10, 10}, {8, 8}, {6, 6}, {-1, -1}}},
        {"step 5 past the end", 1, 12, 5, 1, true, true, 4, {{1, -1}, {6, -1}, {11, -1}, {-1, -1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CustomMark mark = NumberMark(c.from, c.to, c.step, c.repeat, c.sameOnBack);
        EXPECT_EQ(NumberSheets(mark, c.sheets, c.oneSided), c.expected);
    }
}

// NumberSheet returns false for a mark that has nothing to number on the sheet: a rectangle has no
// sequence, and a mark on positions is left to NumberPosition.
TEST(CustomMarkNumberingTest, OnlySequencedSheetMarksTakePart)
{
    CustomMark rect(CustomMark::KindRectangle);
    rect.positions.SetOnSheet();
    EXPECT_FALSE(rect.NumberSheet(Front, Back, 5, 1, false, false));

    CustomMark onPositions = NumberMark(1, 9, 1, 1, true);
    onPositions.positions.SetOnPositions(true);
    EXPECT_FALSE(onPositions.NumberSheet(Front, Back, -1, 1, false, false));
    EXPECT_TRUE(onPositions.recordTable.IsEmpty());

    // Shown on the back only: the front of each sheet is left alone.
    CustomMark backOnly = NumberMark(1, 9, 1, 1, false);
    // A side that does not show takes no number, so the backs get 1 and 2 rather than 2 and 4.
    backOnly.showOn = Back | Every;
    EXPECT_EQ(NumberSheets(backOnly, 2, false), (Pairs{{-1, 1}, {-1, 2}}));
    // Limited to the first sheet: no sequence, the number does not stop.
    CustomMark first = NumberMark(4, 5, 1, 1, true);
    first.showOn = Front | CustomMark::ShowFirstSheet;
    EXPECT_EQ(first.GetLastNumber(-1), 0);
    EXPECT_EQ(first.GetSequenceLength(-1), 0);
    EXPECT_FALSE(first.HasPerSheetContent(true));
}

// IsBeyondEnd asks whether a value with its use count already lies outside the range, RunsPastEnd
// whether going on from it would leave the range. Both follow the sign of the step.
TEST(CustomMarkNumberingTest, EndTestsAndLengths)
{
    CustomMark up = NumberMark(1, 10, 2, 2, true);
    // v > 10, or v + 2 * (uses - 2) > 10.
    EXPECT_FALSE(up.IsBeyondEnd(10, 2));
    EXPECT_TRUE(up.IsBeyondEnd(11, 1));
    EXPECT_FALSE(up.IsBeyondEnd(9, 1));
    // value + 2 * (uses - 1) passes 10.
    EXPECT_FALSE(up.RunsPastEnd(9, 1));
    EXPECT_TRUE(up.RunsPastEnd(9, 2));
    // With 0 uses the sum is 11 - 2 = 9, still inside, so the result comes from the value 11
    // itself lying above 10.
    EXPECT_TRUE(up.RunsPastEnd(11, 0));
    // ((10 - 1 + 1) / 2 + 1) * 2 + 1 = 13.
    EXPECT_EQ(up.GetSequenceLength(-1), 13);

    // Counting down turns the comparisons round: 4 is not below 2 and so inside, but one more step
    // gives 4 - 3 = 1, which is outside, whereas 5 - 3 = 2 just reaches the end.
    CustomMark down = NumberMark(10, 2, -3, 1, true);
    EXPECT_FALSE(down.IsBeyondEnd(4, 1));
    EXPECT_TRUE(down.IsBeyondEnd(1, 1));
    EXPECT_TRUE(down.RunsPastEnd(4, 1));
    EXPECT_FALSE(down.RunsPastEnd(5, 1));
    // The length is an upper bound rather than a count: the formula gives 5, while the range holds
    // only 10, 7 and 4.
    EXPECT_EQ(down.GetSequenceLength(-1), (9 / 3 + 1) * 1 + 1);

    CustomMark still = NumberMark(3, 9, 0, 1, true);
    EXPECT_TRUE(still.RunsPastEnd(3, 1));
    EXPECT_TRUE(still.IsBeyondEnd(-1, 1)) << "step 0: beyond exactly when negative";
    EXPECT_FALSE(still.IsBeyondEnd(3, 1));
    EXPECT_EQ(still.GetLastNumber(-1), 0);

    // Extreme values do not overflow.
    CustomMark wide = NumberMark(INT32_MIN, INT32_MAX, 1, 1000, true);
    // The range holds 2^32 values, each used 1000 times, so the length is capped at INT32_MAX.
    EXPECT_EQ(wide.GetSequenceLength(-1), INT32_MAX);
    // With a repeat of 1000 the 1000th use moves the value one step: INT32_MAX - 1 lands exactly
    // on the end, while INT32_MAX would go one above it, a sum that must not wrap to a negative
    // number.
    EXPECT_FALSE(wide.RunsPastEnd(INT32_MAX - 1, 1000));
    EXPECT_TRUE(wide.RunsPastEnd(INT32_MAX, 1000));
}

// The record table is filled by hand, so the text is tested without a numbering pass. When there
// is no number, the texts before and after it are dropped too.
TEST(CustomMarkNumberingTest, NumberText)
{
    CustomMark mark = NumberMark(1, 9, 1, 1, true);
    mark.text = wxS("No. ");
    mark.secondText = wxS(" of 9");
    mark.recordTable.SetValue(7, 1, -1, false);
    mark.recordTable.SetValue(-1, 2, -1, false);
    mark.recordTable.SetValue(12345, 1, 3, true);
    mark.numberDigits = 4;
    mark.leadingZeros = true;
    EXPECT_EQ(mark.GetNumberText(1, -1, false, false), wxS("No. 0007 of 9"));
    EXPECT_EQ(mark.GetNumberText(0, -1, false, false), wxS("No. 0007 of 9"))
        << "sheet 0 is sheet 1";
    EXPECT_EQ(mark.GetNumberText(1, 3, true, false), wxS("No. 12345 of 9"))
        << "a wider number is not cut";
    mark.leadingZeros = false;
    EXPECT_EQ(mark.GetNumberText(1, -1, false, false), wxS("No. 7 of 9"));
    for (const auto& [sheet, position] : std::vector<std::pair<int, int>>{{2, -1}, {9, -1}, {1, 8}})
    {
        EXPECT_EQ(mark.GetNumberText(sheet, position, false, false), wxS(" "));
        EXPECT_TRUE(mark.GetNumberText(sheet, position, false, true).empty());
    }

    // Texts and digits from a data file are never a format.
    mark.text = wxS("%s%n%d");
    mark.secondText = wxS("%%");
    mark.leadingZeros = true;
    // The digit count must be limited, or a single text would grow to a million characters; 31
    // zeros and the 7 make up the 32.
    mark.numberDigits = 1000000;
    const wxString padded = mark.GetNumberText(1, -1, false, false);
    EXPECT_EQ(padded, wxS("%s%n%d") + wxString(wxS('0'), 31) + wxS("7%%"))
        << "zeros pad to at most 32 digits";
    mark.numberDigits = -5;
    EXPECT_EQ(mark.GetNumberText(1, -1, false, false), wxS("%s%n%d7%%"));

    CustomMark text(CustomMark::KindText);
    text.text = wxS("plain");
    EXPECT_EQ(text.GetNumberText(1, -1, false, false), wxS("plain"));
}

// Positions of two sheets with two positions: the value per sheet,
// position and side, front first on each sheet.
TEST(CustomMarkNumberingTest, PositionValues)
{
    struct Case
    {
        const char* name;
        bool sameOnBack;
        int repeat;
        // [sheet - 1][position] = {front, back}
        std::vector<Pairs> expected;
    };
    // Order of numbering: sheet 1 front p0, p1, back p0, p1; sheet 2 the
    // same. Same-on-back fills the back at once with the front's value.
    const std::vector<Case> cases = {
        {"same on back", true, 1, {{{1, 1}, {2, 2}}, {{3, 3}, {4, 4}}}},
        {"next on back", false, 1, {{{1, 3}, {2, 4}}, {{5, -1}, {-1, -1}}}},
        {"repeat twice", true, 2, {{{1, 1}, {1, 1}}, {{2, 2}, {2, 2}}}},
    };
    // In the next-on-back case sheet 1 uses up 1 to 4, so sheet 2 has only 5 left for the front of
    // position 0 and its other three entries stay -1.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CustomMark mark = NumberMark(1, 5, 1, c.repeat, c.sameOnBack);
        mark.positions.SetOnPositions(true);
        mark.ResetNumbering(false);
        for (int sheet = 1; sheet <= 2; ++sheet)
            for (int side = 0; side < 2; ++side)
                for (int p = 0; p < 2; ++p)
                {
                    // A new list for each call lets each position take a number of its own; a list
                    // shared between calls makes them share one value, as the next test shows.
                    std::vector<const CustomMark*> numbered;
                    // The result stays true when the numbers have run out, and also when the back
                    // was already filled along with the front. In that second case the sequence
                    // does not advance, so sheet 2 starts with 3.
                    EXPECT_TRUE(mark.NumberPosition(Front, Back, -1, sheet, p, side == 1, true,
                                                    p, false, numbered, 0));
                }
        for (int sheet = 1; sheet <= 2; ++sheet)
            for (int p = 0; p < 2; ++p)
            {
                SCOPED_TRACE(testing::Message() << "sheet " << sheet << " position " << p);
                EXPECT_EQ(mark.recordTable.GetValue(sheet, p, false),
                          c.expected[sheet - 1][p].first);
                EXPECT_EQ(mark.recordTable.GetValue(sheet, p, true),
                          c.expected[sheet - 1][p].second);
            }
    }
}

TEST(CustomMarkNumberingTest, PositionsShareTheValueOfOneRoundAndClearByGroup)
{
    CustomMark mark = NumberMark(1, 9, 1, 1, false);
    mark.positions.SetOnPositions(true);
    mark.ResetNumbering(true);
    // One list for the whole front: every position takes the same value.
    std::vector<const CustomMark*> numbered;
    for (int p = 0; p < 3; ++p)
        ASSERT_TRUE(mark.NumberPosition(Front, Back, -1, 1, p, false, true, p, false, numbered,
                                        0));
    // The first position enters the mark in the list; the next two find it there and reuse the
    // value 1.
    EXPECT_EQ(numbered.size(), 1u);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(mark.recordTable.GetValue(1, p, false), 1);
    EXPECT_TRUE(mark.numberedFront);
    // A filled entry is kept.
    numbered.clear();
    // Even with an empty list position 0 keeps its 1, so repeating a call does not use up a
    // number.
    ASSERT_TRUE(mark.NumberPosition(Front, Back, -1, 1, 0, false, true, 0, false, numbered, 0));
    EXPECT_TRUE(numbered.empty());
    EXPECT_EQ(mark.recordTable.GetValue(1, 0, false), 1);

    // Clearing group 4 (positions 0 and 2) frees their entries only.
    mark.ClearRecordTable({4, 5, 4}, {-1, -1, -1}, 4, false);
    EXPECT_EQ(mark.recordTable.GetValue(1, 0, false), -1);
    EXPECT_EQ(mark.recordTable.GetValue(1, 1, false), 1);
    EXPECT_EQ(mark.recordTable.GetValue(1, 2, false), -1);
    // The running state is reset as well, although position 1 keeps its value.
    EXPECT_EQ(mark.currentValue, -1);
    EXPECT_FALSE(mark.numberedFront);
    EXPECT_FALSE(mark.numberingStarted);
}

TEST(CustomMarkNumberingTest, TheListClearsThePositionsOfAPageGroup)
{
    CustomMarks list;
    CustomMark mark = NumberMark(1, 9, 1, 1, true);
    mark.positions.SetOnPositions(true);
    list.AddLoadedMark(mark);
    PoziceArray positions;
    positions.Add(Pozice(), 3);
    positions[1].blank = true;
    positions[2].pospagefrontgrouppages = 7;
    list.ResetNumbering(false);
    // Only the fronts are numbered here; same-number-on-back fills the backs too, which the
    // assertion on the back of position 2 confirms.
    for (int p = 0; p < 3; ++p)
    {
        std::vector<const CustomMark*> numbered;
        list.NumberPositions(Front, Back, -1, 1, p, false, true, p, false, numbered, 0);
    }
    const CustomMark& numbered = *list.GetMark(0);
    ASSERT_EQ(numbered.recordTable.GetValue(1, 2, true), 3);

    list.ClearRecordTables(positions, 0, false);
    // Group 0 holds the front of position 0 only: a blank position counts
    // as group -1, and no back page is of group 0.
    EXPECT_EQ(numbered.recordTable.GetValue(1, 0, false), -1);
    EXPECT_EQ(numbered.recordTable.GetValue(1, 1, false), 2);
    EXPECT_EQ(numbered.recordTable.GetValue(1, 2, false), 3);
    EXPECT_EQ(numbered.recordTable.GetValue(1, 0, true), 1);
    EXPECT_EQ(numbered.currentValue, -1);
}

// A mark is done as soon as its last number is used, not only when a sheet comes out empty: 1 to 3
// on one side is done after sheet 3.
TEST(CustomMarkNumberingTest, NumberMarksAreDoneAtTheirEnd)
{
    const ImportFile none;
    struct Case
    {
        const char* name;
        bool sameOnBack, oneSided, pairing;
        // Sheets numbered before the mark is done.
        int sheets;
    };
    // 1 to 3: same-on-back and one-sided need three sheets, next-on-back
    // two (1/2, 3/-).
    const std::vector<Case> cases = {
        {"one-sided", true, true, false, 3},
        {"same on back, pairing", true, false, true, 3},
        {"same on back", true, false, false, 3},
        {"next on back", false, false, false, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CustomMark mark = NumberMark(1, 3, 1, 1, c.sameOnBack);
        mark.ResetNumbering(c.oneSided);
        EXPECT_FALSE(mark.IsSequenceDone(none, c.pairing, false, true));
        int sheet = 0;
        // The cap of 10 ends the loop if the mark is never done; the comparison below then fails
        // instead of the test hanging.
        while (!mark.IsSequenceDone(none, c.pairing, false, true) && sheet < 10)
            mark.NumberSheet(Front, Back, -1, ++sheet, c.oneSided, false);
        EXPECT_EQ(sheet, c.sheets);
    }
    // Without per-sheet numbers nothing is waited for.
    CustomMark fixed = NumberMark(1, 3, 1, 1, true);
    fixed.numberPerSheet = false;
    EXPECT_TRUE(fixed.IsSequenceDone(none, false, false, true));
}

// Provides a text mark with variables and a data file of five records, so that the values stored
// per sheet are record indices from 0 instead of numbers.
class CustomMarkRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both settings are off so that the first line counts as a record too, which the asserted
        // count of 5 depends on.
        data.GetSettings().namesinfirstrow = false;
        data.GetSettings().ignorefirstrow = false;
        ASSERT_TRUE(data.SetFileName(folder.Write("d.csv", "a\nb\nc\nd\ne\n")));
        ASSERT_EQ(data.GetRecordCount(), 5);
        mark.hasVariables = true;
        mark.positions.SetOnSheet();
        mark.showOn = Front | Back | Every;
        ASSERT_TRUE(mark.IsVariable());
    }

    // Declared before data so that it is built first and destroyed last, and the folder outlives
    // the object that reads from it.
    TempFolder folder;
    ImportFile data;
    CustomMark mark{CustomMark::KindText};
};

TEST_F(CustomMarkRecordsTest, OneSidedRunsThroughTheRecords)
{
    mark.ResetNumbering(true);
    std::vector<int> seen;
    for (int sheet = 1; sheet <= 5; ++sheet)
    {
        EXPECT_FALSE(mark.IsSequenceDone(data, false, false, true)) << sheet;
        mark.NumberSheet(Front, Back, 5, sheet, true, false);
        seen.push_back(mark.recordTable.GetValue(sheet, -1, false));
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(mark.IsSequenceDone(data, false, false, true));
    EXPECT_EQ(mark.recordTable.maxRecord, 4);
    EXPECT_EQ(mark.GetRecordNumber(3, -1, false), 2);
}

// Without records the mark must be done at once, or a loop that waits for it would not end by
// itself. NumberSheet still accepts the mark but stores no value on either side.
TEST_F(CustomMarkRecordsTest, WithoutRecordsNothingIsNumberedOrAwaited)
{
    const ImportFile empty;
    ASSERT_EQ(empty.GetRecordCount(), 0);
    for (const bool oneSided : {true, false})
    {
        mark.ResetNumbering(oneSided);
        EXPECT_TRUE(mark.IsSequenceDone(empty, true, false, true));
        ASSERT_TRUE(mark.NumberSheet(Front, Back, 0, 1, oneSided, false));
        EXPECT_EQ(mark.recordTable.GetValue(1, -1, false), -1);
        EXPECT_EQ(mark.recordTable.GetValue(1, -1, true), -1);
        EXPECT_TRUE(mark.IsSequenceDone(empty, false, false, true));
    }
}

// The number of sheets follows from the records: five with the same record on both sides, three
// with two records a sheet, ten with a repeat of 2. In the three-sheet case the last back holds 5,
// one above the last index 4, where a number mark would hold -1.
TEST_F(CustomMarkRecordsTest, TwoSidedRecordsAndRepeats)
{
    struct Case
    {
        const char* name;
        bool sameOnBack, pairing;
        int repeat;
        Pairs expected;
    };
    // Records 0..4 over sheets until done; worked by hand.
    const std::vector<Case> cases = {
        {"same on back, pairing", true, true, 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"next on back", false, false, 1, {{0, 1}, {2, 3}, {4, 5}}},
        {"repeat twice, same on back", true, true, 2,
         {{0, 0}, {0, 0}, {1, 1}, {1, 1}, {2, 2}, {2, 2}, {3, 3}, {3, 3}, {4, 4}, {4, 4}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One mark serves all the cases, so both fields are set each time and the reset clears the
        // values of the case before.
        mark.sameNumberOnBack = c.sameOnBack;
        mark.numberRepeat = c.repeat;
        mark.ResetNumbering(false);
        Pairs seen;
        for (int sheet = 1; sheet <= 12 && !mark.IsSequenceDone(data, c.pairing, false, true);
             ++sheet)
        {
            mark.NumberSheet(Front, Back, 5, sheet, false, false);
            seen.emplace_back(mark.recordTable.GetValue(sheet, -1, false),
                              mark.recordTable.GetValue(sheet, -1, true));
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(CustomMarkRecordsTest, TheListNumbersValidatesAndCollects)
{
    CustomMarks list;
    mark.id = 11;
    list.AddLoadedMark(mark);
    CustomMark number = NumberMark(1, 2, 1, 1, true);
    number.id = 12;
    list.AddLoadedMark(number);
    CustomMark rect(CustomMark::KindRectangle);
    rect.id = 13;
    list.AddLoadedMark(rect);
    EXPECT_TRUE(list.HasPerSheetMark());
    EXPECT_FALSE(list.HasNumberingOnPositions());

    const ImportFile& readOnly = data;
    list.ResetNumbering(true);
    CustomIDUsed used;
    int sheet = 0;
    while (!list.ValidateVariableMarks(readOnly, false, false) && sheet < 10)
    {
        list.NumberSheets(Front, Back, data.GetRecordCount(), ++sheet, true, false);
        // Called after each sheet, yet an id is entered once, and the rectangle with id 13 not at
        // all.
        list.CollectFinishedMarks(used, readOnly, false);
    }
    EXPECT_EQ(sheet, 5) << "the five records outlast the numbers 1 and 2";
    EXPECT_EQ(used.ids, (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(used.flags, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(list.GetMark(1)->recordTable.GetValue(2, -1, false), 2);
    EXPECT_EQ(list.GetMark(1)->recordTable.GetValue(3, -1, false), -1);
}

// A mark on pages may be given no number on a side. FlagPageNumbering notes that such a side has
// been gone through, and the mark is done once both sides are flagged.
TEST(CustomMarkNumberingTest, PageMarksNumberedNowhereAreFlagged)
{
    CustomMarks list;
    CustomMark onPages = NumberMark(1, 9, 1, 1, true);
    onPages.positions.SetOnPositions(true);
    onPages.showOn = Front | Back | CustomMark::ShowOnPages;
    list.AddLoadedMark(onPages);
    EXPECT_TRUE(list.HasNumberingOnPositions());
    const ImportFile none;

    list.ResetNumbering(false);
    // The second argument is true for the front; the result tells whether a flag was newly set.
    EXPECT_TRUE(list.FlagPageNumbering(false, true));
    EXPECT_TRUE(list.GetMark(0)->pagePassFront);
    EXPECT_FALSE(list.FlagPageNumbering(false, true)) << "nothing newly set";
    EXPECT_FALSE(list.GetMark(0)->IsSequenceDone(none, false, true, false)) << "the back pass is owed";
    EXPECT_TRUE(list.FlagPageNumbering(false, false));
    EXPECT_TRUE(list.GetMark(0)->IsSequenceDone(none, false, true, false));

    // A numbered position clears the pass flag and stops the flagging.
    std::vector<const CustomMark*> numbered;
    EXPECT_TRUE(list.GetMark(0)->NumberPosition(Front, Back, -1, 1, 0, false, true, 0, false, numbered, 0));
    EXPECT_FALSE(list.GetMark(0)->pagePassFront);
    // Unlike in the repeated call above, the flag is clear here; the result is false because the
    // mark now has a number.
    EXPECT_FALSE(list.FlagPageNumbering(false, true));
}

} // namespace
