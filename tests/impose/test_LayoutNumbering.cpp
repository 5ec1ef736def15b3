// The layout pass numbers the custom marks of the sheets and positions it
// fills, and keeps adding sheets while variable data is left to print.

#include "CustomMark.h"
#include "CustomMarks.h"
#include "ImportFile.h"
#include "LayoutPass.h"
#include "SheetFillFixture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t Front = CustomMark::ShowFront;
constexpr uint32_t Back = CustomMark::ShowBack;
constexpr uint32_t Every = CustomMark::ShowEverySheet;

using NumberRows = std::vector<std::string>;

class LayoutNumbering : public SheetFillTest
{
protected:
    // A text mark with a variable over five data records, on the sheet.
    static void AddRecordMark(Montaz& m, const TempFolder& folder)
    {
        m.marks.markson = true;
        m.marks.custmarkson = true;
        ImportFile& data = m.marks.GetImportFile();
        data.GetSettings().namesinfirstrow = false;
        data.GetSettings().ignorefirstrow = false;
        ASSERT_TRUE(data.SetFileName(folder.Write("records.csv", "a\nb\nc\nd\ne\n")));
        ASSERT_EQ(data.GetRecordCount(), 5);
        CustomMark record(CustomMark::KindText);
        record.hasVariables = true;
        record.positions.SetOnSheet();
        record.showOn = Front | Back | Every;
        ASSERT_TRUE(record.IsVariable());
        m.marks.GetCustomMarks().AddMark(record);
    }

    // Per sheet, per position: "front/back" values of the first mark's
    // record table ("front" alone one-sided, position -1 the sheet's own).
    static NumberRows Values(const Montaz& m, int position)
    {
        const CustomMark& mark = *m.marks.GetCustomMarks().GetMark(0);
        NumberRows rows;
        for (int s = 1; s <= m.sheets.GetSheetCount(); ++s)
        {
            std::string row;
            const int first = position < 0 ? -1 : 0;
            const int last = position < 0 ? -1 : static_cast<int>(m.GetPositionCount()) - 1;
            for (int p = first; p <= last; ++p)
            {
                row += p > first ? " " : "";
                row += std::to_string(mark.recordTable.GetValue(s, p, false));
                if (!m.onesided)
                    row += "/" + std::to_string(mark.recordTable.GetValue(s, p, true));
            }
            rows.push_back(row);
        }
        return rows;
    }
};

// Two positions side by side, two-sided: position 0 takes pages 0 and 1 on
// its front and back, position 1 pages 2 and 3, so eight pages fill two
// sheets. A number mark on the positions counts the pages as the fill lays
// them, from 1: each page its own number, or with the same number on the
// back one number per leaf.
TEST_F(LayoutNumbering, NumberMarkOnPositionsCountsThePagesOfEachSheetAndSide)
{
    struct Case
    {
        const char* name;
        bool sameOnBack;
        NumberRows pages;
        NumberRows numbers;
        // The same pass again, the numbers starting at 11.
        NumberRows numbersFrom11;
    };
    const Case cases[] = {
        {"next number on the back",
         false,
         {"0/1 2/3", "4/5 6/7"},
         {"1/2 3/4", "5/6 7/8"},
         {"11/12 13/14", "15/16 17/18"}},
        {"same number on the back",
         true,
         {"0/1 2/3", "4/5 6/7"},
         {"1/1 2/2", "3/3 4/4"},
         {"11/11 12/12", "13/13 14/14"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        impositions.clear();
        document.order.clear();
        document.groups = std::make_unique<PageGroups>(nullptr, UnitMillimetre);
        Montaz& m = Add(1, 2, 0, false);
        Side(m, 0, false, 0);
        Side(m, 0, true, 1);
        Side(m, 1, false, 2);
        Side(m, 1, true, 3);
        m.marks.markson = true;
        m.marks.custmarkson = true;
        CustomMark number(CustomMark::KindNumber);
        number.positions.SetOnPositions(true);
        number.showOn = Front | Back | Every;
        number.numberFrom = 1;
        number.numberTo = 100;
        number.numberStep = 1;
        // One number per page, not per sheet: the pages decide the sheets.
        number.numberPerSheet = false;
        number.sameNumberOnBack = c.sameOnBack;
        m.marks.GetCustomMarks().AddMark(number);
        Pages(8, m.GetId());

        EXPECT_EQ(LayoutSheets(&document, &m, false, false), 2);
        EXPECT_EQ(Table(m), c.pages);
        EXPECT_EQ(Values(m, 0), c.numbers);
        // A second pass numbers from the start again and keeps nothing of
        // the first.
        m.marks.GetCustomMarks().GetMark(0)->numberFrom = 11;
        EXPECT_EQ(LayoutSheets(&document, &m, false, false), 2);
        EXPECT_EQ(Values(m, 0), c.numbersFrom11);
    }
}

// A text mark with a variable over five data records, on the sheet of a
// one-sided single-up layout: two pages, but five sheets, one record each,
// the last page laid again on the sheets after the pages ran out.
TEST_F(LayoutNumbering, VariableDataAddsSheetsUntilEveryRecordIsPrinted)
{
    TempFolder folder;
    Montaz& m = Add(1, 1, 0, true);
    Side(m, 0, false, 0);
    AddRecordMark(m, folder);
    const ImportFile& data = m.marks.GetImportFile();
    Pages(2, m.GetId());

    EXPECT_EQ(LayoutSheets(&document, &m, false, false), 5);
    EXPECT_EQ(Table(m), (NumberRows{"0", "1", "1", "1", "1"}));
    EXPECT_EQ(Values(m, -1), (NumberRows{"0", "1", "2", "3", "4"}));
    EXPECT_TRUE(m.marks.GetCustomMarks().ValidateVariableMarks(data, false, false));
    EXPECT_FALSE(m.marksdataleft);

    // Without the marks the pages decide.
    m.marks.custmarkson = false;
    EXPECT_EQ(LayoutSheets(&document, &m, false, false), 2);
    EXPECT_FALSE(m.marksdataleft);
}

// After the pass an imposition knows whether its numbering marks ran
// through their numbers. A one-sided single-up layout of three pages, a
// number mark counting 1 up to its last number, one number per sheet or
// per page; without further sheets the imposition keeps one sheet.
TEST_F(LayoutNumbering, ThePassTellsWhetherTheNumbersRanOut)
{
    struct Case
    {
        const char* name;
        bool onSheet;
        int last;
        bool furtherSheets;
        NumberRows pages;
        bool numbersLeft;
    };
    const Case cases[] = {
        {"sheet mark, three numbers", true, 3, true, {"0", "1", "2"}, false},
        {"sheet mark, five numbers", true, 5, true, {"0", "1", "2", "2", "2"}, false},
        {"sheet mark, one sheet for five numbers", true, 5, false, {"0"}, true},
        {"position mark, three numbers", false, 3, true, {"0", "1", "2"}, false},
        {"position mark, one sheet for three numbers", false, 3, false, {"0"}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        impositions.clear();
        document.order.clear();
        document.groups = std::make_unique<PageGroups>(nullptr, UnitMillimetre);
        Montaz& m = Add(1, 1, 0, true);
        Side(m, 0, false, 0);
        m.autofurthersheets = c.furtherSheets;
        m.marks.markson = true;
        m.marks.custmarkson = true;
        CustomMark number(CustomMark::KindNumber);
        if (c.onSheet)
        {
            // On the sheet alone, with no position of its own.
            number.positions.SetOnSheet();
            number.positions.allPositions = false;
        }
        else
            number.positions.SetOnPositions(true);
        number.showOn = Front | Every;
        number.numberFrom = 1;
        number.numberTo = c.last;
        number.numberStep = 1;
        number.numberPerSheet = true;
        m.marks.GetCustomMarks().AddMark(number);
        Pages(3, m.GetId());
        m.marksdataleft = !c.numbersLeft;

        EXPECT_EQ(LayoutSheets(&document, &m, false, false), static_cast<int>(c.pages.size()));
        EXPECT_EQ(Table(m), c.pages);
        EXPECT_EQ(m.marksdataleft, c.numbersLeft);
    }
}

// Across a job the first imposition takes page 0 and the second page 1;
// the records on the second imposition's sheets give it sheets until the
// fifth record is printed.
TEST_F(LayoutNumbering, VariableDataAcrossTheJobGrowsTheImpositionThatPrintsIt)
{
    TempFolder folder;
    document.autofill = true;
    Montaz& first = Add(1, 1, 0, true);
    Montaz& second = Add(1, 1, 0, true);
    Side(first, 0, false, 0);
    Side(second, 0, false, 0);
    AddRecordMark(second, folder);
    Pages(2, Montaz::JobWideAssignKey);

    DeriveLayoutFlags(&document, &first);
    for (Montaz* m : {&first, &second})
    {
        m->sheets.ResetAll(1);
        m->sheets.SetSheetCount(1);
    }
    FillRecords records;
    records.counts.counts = {1, 1};
    records.needed.counts = {0, 0};
    records.bounds = {10000, 10000};
    FillPageGroup(&document, &first, 0, records, false, false);
    // One sheet more per attempt: 2, 3, 4 and 5 sheets.
    EXPECT_EQ(records.counts.counts, (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(records.retries, 4);
    EXPECT_EQ(Table(first), (NumberRows{"0"}));
    EXPECT_EQ(second.sheets.GetPage(1, 0, false), 1);
    EXPECT_EQ(Values(second, -1), (NumberRows{"0", "1", "2", "3", "4"}));
}

} // namespace

namespace
{

// A record mark on the pages of the positions that starts at page 99
// numbers none of the two pages: it has nothing to print and asks for no
// sheet.
TEST_F(LayoutNumbering, RecordMarkOnPagesTheFillNeverReachesAsksForNoSheet)
{
    TempFolder folder;
    document.autofill = true;
    Montaz& first = Add(1, 1, 0, true);
    Montaz& second = Add(1, 1, 0, true);
    Side(first, 0, false, 0);
    Side(second, 0, false, 0);
    AddRecordMark(second, folder);
    CustomMark& mark = *second.marks.GetCustomMarks().GetMark(0);
    mark.positions.SetOnPositions(true);
    mark.showOn = Front | CustomMark::ShowOnPages;
    mark.showFrom = 99;
    Pages(2, Montaz::JobWideAssignKey);
    DeriveLayoutFlags(&document, &first);
    for (Montaz* m : {&first, &second})
    {
        m->sheets.ResetAll(1);
        m->sheets.SetSheetCount(1);
    }
    // The mark stands on the positions of the page group being filled.
    mark.onGroupFlag = true;
    FillRecords records;
    records.counts.counts = {1, 1};
    records.needed.counts = {0, 0};
    records.bounds = {10000, 10000};
    FillPageGroup(&document, &first, 0, records, false, false);
    EXPECT_EQ(records.counts.counts, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(records.retries, 0);
    EXPECT_EQ(mark.recordTable.GetValue(1, 0, false), -1);
}

} // namespace

namespace
{

// The fill of files older than version 12 numbers the positions it lays
// as the current fill does: a one-sided 2-up layout of four pages, a
// number mark on the positions counting the pages from 1.
TEST_F(LayoutNumbering, TheLegacyFillNumbersThePositionsItLays)
{
    Montaz& m = Add(1, 2, 0, true);
    Side(m, 0, false, 0);
    Side(m, 1, false, 1);
    m.marks.markson = true;
    m.marks.custmarkson = true;
    CustomMark number(CustomMark::KindNumber);
    number.positions.SetOnPositions(true);
    number.showOn = Front | Every;
    number.numberFrom = 1;
    number.numberTo = 100;
    number.numberStep = 1;
    number.numberPerSheet = false;
    m.marks.GetCustomMarks().AddMark(number);
    Pages(4, m.GetId());

    for (const bool legacy : {false, true})
    {
        SCOPED_TRACE(legacy ? "legacy fill" : "current fill");
        EXPECT_EQ(LayoutSheets(&document, &m, legacy, false), 2);
        EXPECT_EQ(Table(m), (NumberRows{"0 1", "2 3"}));
        EXPECT_EQ(Values(m, 0), (NumberRows{"1 2", "3 4"}));
    }
}

} // namespace
