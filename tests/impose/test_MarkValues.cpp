/*
 * Checks the numbers, sizes, offsets, colours and texts that marks take from an imposition and its
 * job. Tests build a job by appending impositions in order, because sheet and group numbers depend
 * on what comes before, and then query one imposition or mark. Setting autofill on the document
 * lets groups and sheet counts continue from one imposition into the next. The job order lookup,
 * the mark services and the shared colour list outlive a test, so the fixture resets them after
 * each one.
 */
#include "Barvy.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "ImportFile.h"
#include "JobDocumentFixture.h"
#include "JobNavigation.h"
#include "LengthUnit.h"
#include "MarkValueServices.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "SharedColourList.h"
#include "TempFolder.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <wx/ffile.h>

namespace
{

// Gives the imposition count sheets of its positions; groups lists the
// 0-based group index of each sheet (none when empty) and sets the first
// and last flags where the index changes.
void SetSheets(Montaz& m, int count, const std::vector<int>& groups = {})
{
    // The sheets are reset for the current number of positions, so a test that changes the
    // positions calls this afterwards. A groups list that is not empty needs at least count
    // entries. With {0, 0, 1, 1, 1} sheets 1 and 3 get flag 32 and sheets 2 and 5 get flag 64; a
    // group of one sheet gets both.
    m.sheets.ResetAll(static_cast<int>(m.GetPositionCount()));
    m.sheets.SetSheetCount(count);
    m.sheetcount = count;
    for (int s = 1; s <= count && !groups.empty(); ++s)
    {
        // Sheets count from 1 and the list from 0, so s - 1 is this sheet's entry, s - 2 the one
        // before and s the one after. The checks for the first and last sheet come first and keep
        // those reads inside the list.
        const int g = groups[static_cast<std::size_t>(s - 1)];
        m.sheets.SetGroupIndexes(s, g, g);
        if (s == 1 || groups[static_cast<std::size_t>(s - 2)] != g)
            m.sheets.GetSheet(s)->flags |= 32;
        if (s == count || groups[static_cast<std::size_t>(s)] != g)
            m.sheets.GetSheet(s)->flags |= 64;
    }
}

CustomMark TextMark(const wxString& text)
{
    CustomMark mark(CustomMark::KindText);
    // The text setter acts on a selected mark only.
    mark.selected = true;
    mark.SetText(text);
    mark.selected = false;
    return mark;
}

class MarkValuesTest : public ::testing::Test
{
protected:
    // Runs once per suite. StepOffsetTest derives from this fixture but is a suite of its own, so
    // the table and the language file are loaded again for it.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    MarkValuesTest() { SetJobOrderLookup(&JobDocument::OrderOf); }
    // These settings are not members, so they would reach the next test if they were not cleared.
    // The body runs before the members are destroyed, so the lookup is gone while the job still
    // exists.
    ~MarkValuesTest() override
    {
        SetJobOrderLookup(nullptr);
        SetMarkValueServices(MarkValueServices());
        SetSharedColourList(Barvy());
    }

    // Appends an imposition to the job.
    Montaz& Add(int sheets, bool oneSided = false)
    {
        // Impositions are held by pointer, so references returned earlier stay valid when the
        // vector grows. The sheets get no groups here; a test that wants groups calls SetSheets
        // again, often after Add(0).
        const int index = static_cast<int>(impositions.size());
        impositions.push_back(std::make_unique<Montaz>(&document, 10 + index, index, nullptr));
        Montaz& m = *impositions.back();
        m.onesided = oneSided;
        SetSheets(m, sheets);
        document.order.push_back(&m);
        return m;
    }

    // Declared before impositions and so destroyed after them, because each imposition was given
    // its address.
    JobDocument document;
    std::vector<std::unique_ptr<Montaz>> impositions;
};

TEST_F(MarkValuesTest, SheetNumbersAndTotalsRunOnAcrossTheJobUntilAReset)
{
    Montaz& first = Add(3);
    Montaz& second = Add(2);

    // The first imposition's three sheets come before, so sheet 2 is 3 + 2 = 5. With the last
    // argument false, sides are counted, two per sheet: the back is 6 + 4 = 10 and the front 9.
    EXPECT_EQ(second.GetSheetNumberInJob(2, false, true), 5);
    EXPECT_EQ(second.GetTotalSheets(true), 5);
    EXPECT_EQ(second.GetSheetNumberInJob(2, true, false), 10);
    EXPECT_EQ(second.GetSheetNumberInJob(2, false, false), 9);
    EXPECT_EQ(second.GetTotalSheets(false), 10);
    EXPECT_EQ(first.GetSheetNumberInJob(1, true, false), 2);

    for (const char* token : {"[SHEETNRRESET]", "[SHEETNRBACKNEXTRESET]"})
    {
        SCOPED_TRACE(token);
        // Cleared in each round so that one token alone causes the restart. The count begins anew
        // at second, whose sheet 2 is number 2 of 2, while first keeps its own total of 3.
        second.GetKrizky().GetCustomMarks().Clear();
        second.GetKrizky().GetCustomMarks().AddMark(TextMark(wxString("Sheet ") + token));
        EXPECT_EQ(second.GetSheetNumberInJob(2, false, true), 2);
        EXPECT_EQ(second.GetTotalSheets(true), 2);
        EXPECT_EQ(first.GetTotalSheets(true), 3);
        EXPECT_EQ(first.GetSheetNumberInJob(3, false, true), 3);
    }

    // An imposition after the one that restarts keeps counting from it.
    Montaz& third = Add(4);
    // The mark with the last token is still on second, so the stretch now holds second and third:
    // the sheet is 2 + 1 = 3 and the total 2 + 4 = 6, which second reports too.
    EXPECT_EQ(third.GetSheetNumberInJob(1, false, true), 3);
    EXPECT_EQ(third.GetTotalSheets(true), 6);
    EXPECT_EQ(second.GetTotalSheets(true), 6);
}

TEST_F(MarkValuesTest, OneSidedImpositionsCountOneSidePerSheet)
{
    Montaz& first = Add(2, true);
    Montaz& second = Add(3);
    // A one-sided sheet takes one number, so the front of sheet 2 is 2, and asking for its back
    // adds one to that. The next imposition starts at 3, and the total is 2 + 3 x 2 = 8.
    EXPECT_EQ(first.GetSheetNumberInJob(2, true, false), 3);
    EXPECT_EQ(first.GetSheetNumberInJob(2, false, false), 2);
    EXPECT_EQ(second.GetSheetNumberInJob(1, false, false), 3);
    EXPECT_EQ(second.GetTotalSheets(false), 8);
}

TEST_F(MarkValuesTest, AnImpositionWithoutAJobCountsItsOwnSheets)
{
    // A null document gives no job order to walk, so the numbers start at this imposition. Without
    // groups its four sheets count as one group.
    Montaz alone(nullptr, 1, 0, nullptr);
    SetSheets(alone, 4);
    EXPECT_EQ(alone.GetSheetNumberInJob(3, false, true), 3);
    EXPECT_EQ(alone.GetTotalSheets(true), 4);
    EXPECT_EQ(alone.GetTotalSheets(false), 8);
    EXPECT_EQ(alone.GetSheetsInGroup(1), 4);
}

TEST_F(MarkValuesTest, SheetsAreCountedWithinTheirGroup)
{
    Montaz& m = Add(0);
    SetSheets(m, 5, {0, 0, 1, 1, 1});
    // Sheets 1 and 2 have group index 0 and sheets 3 to 5 index 1. Sheet 5 is therefore the third
    // of its group, and sheet 4 is in group number 2, the index plus one.
    EXPECT_EQ(m.GetSheetNumberInGroup(5), 3);
    EXPECT_EQ(m.GetSheetNumberInGroup(2), 2);
    EXPECT_EQ(m.GetSheetsInGroup(4), 3);
    EXPECT_EQ(m.GetSheetsInGroup(1), 2);
    EXPECT_EQ(m.GetGroupsOfImposition(), 2);
    EXPECT_EQ(GetGroupNumber(&document, &m, 4, true), 2);
    EXPECT_EQ(m.GetTotalGroups(), 2);
}

TEST_F(MarkValuesTest, WithoutGroupsTheSheetCountsContinueOnlyAcrossTheJob)
{
    Add(3);
    Montaz& second = Add(2);
    EXPECT_EQ(second.GetSheetNumberInGroup(2), 2);
    EXPECT_EQ(second.GetSheetsInGroup(1), 2);
    EXPECT_EQ(second.GetGroupsOfImposition(), 1);

    // Ungrouped sheets now form one run through the job, so sheet 2 becomes 3 + 2 = 5. An empty
    // layout gives 0 for all three values below, although its two sheets are still set.
    document.autofill = true;
    EXPECT_EQ(second.GetSheetNumberInGroup(2), 5);
    EXPECT_EQ(second.GetSheetsInGroup(1), 5);

    second.emptylayout = true;
    EXPECT_EQ(second.GetSheetNumberInGroup(2), 0);
    EXPECT_EQ(second.GetSheetsInGroup(1), 0);
    EXPECT_EQ(second.GetGroupsOfImposition(), 0);
}

TEST_F(MarkValuesTest, AGroupRunsIntoTheNextImpositionOnlyAcrossTheJob)
{
    Montaz& first = Add(0);
    Montaz& second = Add(0);
    SetSheets(first, 2, {0, 0});
    SetSheets(second, 1, {0});
    // The group of the first imposition goes on into the second.
    first.sheets.GetSheet(2)->flags &= ~64;
    // Flag 64 is set without the start flag 32, so this sheet ends a group that began earlier.
    // Once autofill is on, the two sheets of first are added: 2 + 1 = 3.
    second.sheets.GetSheet(1)->flags = 64;

    EXPECT_EQ(second.GetSheetNumberInGroup(1), 1);
    EXPECT_EQ(first.GetSheetsInGroup(1), 2);

    document.autofill = true;
    EXPECT_EQ(second.GetSheetNumberInGroup(1), 3);
    EXPECT_EQ(first.GetSheetsInGroup(1), 3);
    EXPECT_EQ(second.GetSheetsInGroup(1), 3);
}

TEST_F(MarkValuesTest, GroupNumbersCountAcrossImpositionsAndRestart)
{
    Montaz& first = Add(0);
    Montaz& empty = Add(0);
    Montaz& second = Add(0);
    SetSheets(first, 3, {0, 1, 1});
    empty.emptylayout = true;
    SetSheets(second, 2, {0, 0});

    // The first imposition has two groups and the empty one adds none, so the only group of second
    // is number 3.
    EXPECT_EQ(GetGroupNumber(&document, &second, 1, true), 3);
    EXPECT_EQ(second.GetTotalGroups(), 3);
    EXPECT_EQ(GetGroupNumber(&document, &first, 3, true), 2);

    second.GetKrizky().GetCustomMarks().AddMark(TextMark("[GROUPNRRESET]"));
    // The last argument decides whether a restart counts: false follows the mark and gives 1, true
    // passes over it and gives 3.
    EXPECT_EQ(GetGroupNumber(&document, &second, 2, false), 1);
    EXPECT_EQ(GetGroupNumber(&document, &second, 2, true), 3);

    // An empty imposition's sheet without a group has no number ("-").
    EXPECT_EQ(GetGroupNumber(&document, &empty, 1, true), -1);
}

TEST_F(MarkValuesTest, AcrossTheJobAContinuedGroupKeepsItsNumber)
{
    Montaz& first = Add(0);
    Montaz& second = Add(0);
    SetSheets(first, 2, {0, 1});
    // The second imposition's first sheet is in the first's last group.
    SetSheets(second, 2, {1, 2});
    document.autofill = true;
    // Index 1 is used on both sides of the border, so the last sheet of first and the first sheet
    // of second share number 2. Counted as separate groups, the sheets of second would be 3 and 4.
    EXPECT_EQ(GetGroupNumber(&document, &second, 1, true), 2);
    EXPECT_EQ(GetGroupNumber(&document, &second, 2, true), 3);
    EXPECT_EQ(second.GetTotalGroups(), 3);
}

TEST_F(MarkValuesTest, SizesAreWrittenInTheImpositionsUnit)
{
    // Rounding follows the unit: points keep no decimals, inches two and millimetres one, and
    // trailing zeros are dropped. 210.25 and 1.25 are exact in binary, so both are true ties and
    // go up to 210.3 and 1.3; formatting that rounds halves to even would give 210.2 and 1.2.
    struct Case
    {
        int unit;
        double width, height;
        bool rounded;
        const char* expected;
    } cases[] = {
        {UnitMillimetre, 210.25, 297.0, true, "210.3 x 297 mm"},
        {UnitMillimetre, 210.25, 297.0, false, "210.25 x 297 mm"},
        {UnitCentimetre, 21.004, 29.7, true, "21 x 29.7 cm"},
        {UnitInch, 8.2675, 11.0, true, "8.27 x 11 inch"},
        {UnitInchShort, 8.5, 11.0, true, "8.5 x 11\""},
        {UnitPoint, 595.3, 841.9, true, "595 x 842 pt"},
        {UnitNone, 1.25, 2.0, true, "1.3 x 2"},
    };
    Montaz& m = Add(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        m.unit = c.unit;
        EXPECT_EQ(m.FormatSize(c.width, c.height, true, c.rounded, false), wxString(c.expected));
    }
    m.unit = UnitDegrees;
    // The two bytes are the degree sign in UTF-8, so the expected text is built with FromUTF8.
    // Like the short inch sign, it follows the last number without a space.
    EXPECT_EQ(m.FormatSize(90, 45, true, true, false), wxString::FromUTF8("90 x 45\xC2\xB0"));
    m.unit = UnitMillimetre;
    EXPECT_EQ(m.FormatSize(210, 297, false, true, false), wxString("210 x 297"));

    // The third value is a width and not a right edge: 210.25 is written as it stands, and the
    // corner at 5, 5 plays no part.
    m.trimbox = FRect(5, 5, 210.25, 297);
    EXPECT_EQ(m.FormatTrimBoxSize(true, true, false), wxString("210.3 x 297 mm"));
    EXPECT_EQ(m.FormatTrimBoxSize(true, false, false), wxString("210.25 x 297 mm"));
}

TEST_F(MarkValuesTest, PositionSizesNearerThanAPointCountOnce)
{
    Montaz& m = Add(1);
    m.positions.Clear();
    auto addPosition = [&m](double width, double height)
    {
        Pozice p;
        p.poswidth = width;
        p.posheight = height;
        m.positions.Add(p);
    };
    // The differences of 0.3 and 0.2 mm are both below a point, about 0.35 mm, so the second size
    // merges into the first, whose numbers are shown. The last position repeats the first and is
    // not listed again, although another size lies between them.
    addPosition(210, 297);
    addPosition(210.3, 297.2);
    EXPECT_EQ(m.FormatPositionSizes(), wxString("210 x 297 mm"));
    addPosition(210, 299);
    addPosition(210, 297);
    EXPECT_EQ(m.FormatPositionSizes(), wxString("210 x 297 mm, 210 x 299 mm"));
    EXPECT_EQ(m.FormatPositionSize(2), wxString("210 x 299 mm"));
    // Four positions have the indexes 0 to 3, so 4 is just past the end; like -1 it gives an empty
    // text.
    EXPECT_EQ(m.FormatPositionSize(4), wxString());
    EXPECT_EQ(m.FormatPositionSize(-1), wxString());
}

class StepOffsetTest : public MarkValuesTest
{
protected:
    // In the tests below a unit of 0 steps once per sheet and 1 once per group, while 2 gives no
    // step.
    static CustomMark SteppingMark(double x, double y, int unit)
    {
        CustomMark mark(CustomMark::KindRectangle);
        mark.stepping = true;
        mark.stepX = x;
        mark.stepY = y;
        mark.stepMode = unit;
        return mark;
    }
};

TEST_F(StepOffsetTest, AStepPerSheetTurnsWithThePosition)
{
    Montaz& m = Add(5);
    CustomMark onSheet = SteppingMark(5, 0, 0);
    // The outputs start at -1 so that a value left unwritten would show. Sheet 4 lies three sheets
    // after the first, so the offset is 3 x 5 = 15.
    double dx = -1, dy = -1;
    m.GetMarkStepOffset(4, nullptr, nullptr, nullptr, nullptr, onSheet, dx, dy);
    EXPECT_DOUBLE_EQ(dx, 15);
    EXPECT_DOUBLE_EQ(dy, 0);

    CustomMark onPositions = SteppingMark(5, 0, 0);
    onPositions.positions.SetOnPositions(true);
    onPositions.rotateFlags = CustomMark::RotateRight;
    struct Case
    {
        int rotation;
        bool back;
        bool turnedBack;
        double dx, dy;
    } cases[] = {
        {0, false, false, 15, 0},  {1, false, false, 0, 15}, {2, false, false, -15, 0},
        {3, false, false, 0, -15}, {1, true, true, 0, -15},  {1, true, false, 0, 15},
        // Stored rotations from a damaged file: INT_MAX is three quarter
        // turns, INT_MIN none; the turned back adds two.
        {INT_MAX, false, false, 0, -15}, {INT_MAX, true, true, 0, 15},
        {INT_MIN, true, true, -15, 0},
    };
    // Each quarter turn carries (15, 0) on to (0, 15), (-15, 0) and (0, -15). On a back,
    // posrotback180 adds two turns, so 1 + 2 = 3 gives (0, -15). The stored rotation has to be
    // reduced to 0 to 3 before the two is added, since INT_MAX + 2 overflows an int.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.rotation) + (c.back ? " back" : " front"));
        m.positions[0].posrotation = c.rotation;
        m.positions[0].posrotback180 = c.turnedBack;
        const int position = 0;
        m.GetMarkStepOffset(4, &position, &c.back, nullptr, nullptr, onPositions, dx, dy);
        EXPECT_DOUBLE_EQ(dx, c.dx);
        EXPECT_DOUBLE_EQ(dy, c.dy);
    }

    // Without the turn flags the offset stays as it is.
    onPositions.rotateFlags = 0;
    // The rotation is handed in directly here, without a position to read it from.
    const int rotation = 1;
    m.GetMarkStepOffset(4, nullptr, nullptr, &rotation, nullptr, onPositions, dx, dy);
    EXPECT_DOUBLE_EQ(dx, 15);
}

TEST_F(StepOffsetTest, StripsAndMarksThatDoNotStepStayInPlace)
{
    Montaz& m = Add(5);
    CustomMark strip = SteppingMark(5, 5, 0);
    strip.kind = CustomMark::KindStrip;
    CustomMark off = SteppingMark(5, 5, 0);
    off.stepping = false;
    CustomMark unknownUnit = SteppingMark(5, 5, 2);
    // On sheet 3, two sheets after the first, a mark that stepped would be at (10, 10). The
    // outputs have to be set to 0 and not left at -1.
    for (const CustomMark* mark : {&strip, &off, &unknownUnit})
    {
        double dx = -1, dy = -1;
        m.GetMarkStepOffset(3, nullptr, nullptr, nullptr, nullptr, *mark, dx, dy);
        EXPECT_EQ(dx, 0);
        EXPECT_EQ(dy, 0);
    }
}

TEST_F(StepOffsetTest, AStepPerGroupCountsTheGroupsSinceTheFirstSheet)
{
    Montaz& m = Add(0);
    SetSheets(m, 5, {0, 0, 1, 1, 2});
    const CustomMark mark = SteppingMark(0, 4, 1);
    double dx = 0, dy = 0;
    // Sheet 5 is two groups after sheet 1, so dy is 2 x 4 = 8. Sheet 2 is still in the first group
    // and does not move.
    m.GetMarkStepOffset(5, nullptr, nullptr, nullptr, nullptr, mark, dx, dy);
    EXPECT_DOUBLE_EQ(dy, 8);
    m.GetMarkStepOffset(2, nullptr, nullptr, nullptr, nullptr, mark, dx, dy);
    EXPECT_DOUBLE_EQ(dy, 0);
}

TEST_F(StepOffsetTest, ALinkedMarkContinuesFromTheImpositionWhereItStarts)
{
    Montaz& first = Add(3);
    Montaz& empty = Add(7);
    Montaz& third = Add(4);
    empty.emptylayout = true;

    CustomMark start = SteppingMark(5, 1, 0);
    // The links name this number together with the id of first, so both have to match for the mark
    // to be found.
    start.id = 4;
    first.GetKrizky().GetCustomMarks().AddLoadedMark(start);
    // The empty imposition's copy would add its 7 sheets were it counted.
    CustomMark link = SteppingMark(100, 100, 1);
    link.linkImposition = first.GetId();
    link.linkMark = 4;
    empty.GetKrizky().GetCustomMarks().AddMark(link);
    third.GetKrizky().GetCustomMarks().AddMark(link);

    // Three sheets of first and one of third lie before this sheet, so the step of start counts
    // four times: (20, 4). The link's own step of 100 and its unit are not used. Counting the
    // empty imposition would make eleven steps and a dx of 55.
    double dx = 0, dy = 0;
    third.GetMarkStepOffset(2, nullptr, nullptr, nullptr, nullptr, link, dx, dy);
    EXPECT_DOUBLE_EQ(dx, 20);
    EXPECT_DOUBLE_EQ(dy, 4);

    // A link to an imposition that is gone steps with the mark's own step
    // from this imposition's first sheet.
    CustomMark broken = link;
    broken.linkImposition = 999;
    broken.stepMode = 0;
    third.GetMarkStepOffset(2, nullptr, nullptr, nullptr, nullptr, broken, dx, dy);
    EXPECT_DOUBLE_EQ(dx, 100);

    // A job's own resolution replaces the walk through the job order.
    MarkValueServices services;
    // Resolves each mark to itself, so the link's own step per group applies from third onward. As
    // third has no groups, the offset is 0 instead of the 20 found through the job order.
    services.resolveLinkedMark = [](Montaz& imposition, const CustomMark& mark,
                                    const CustomMark** source) -> Montaz*
    {
        *source = &mark;
        return &imposition;
    };
    SetMarkValueServices(services);
    third.GetMarkStepOffset(2, nullptr, nullptr, nullptr, nullptr, link, dx, dy);
    EXPECT_DOUBLE_EQ(dx, 0);
    EXPECT_DOUBLE_EQ(dy, 0);
}

TEST_F(StepOffsetTest, LinksThatRunInACircleResolveToNothing)
{
    Montaz& first = Add(1);
    Montaz& second = Add(1);
    CustomMark a = SteppingMark(1, 0, 0);
    a.id = 1;
    a.linkImposition = second.GetId();
    a.linkMark = 2;
    CustomMark b = SteppingMark(1, 0, 0);
    b.id = 2;
    b.linkImposition = first.GetId();
    b.linkMark = 1;
    first.GetKrizky().GetCustomMarks().AddLoadedMark(a);
    second.GetKrizky().GetCustomMarks().AddLoadedMark(b);
    // Mark a continues from b and b from a, so there is no start to find. The resolver has to
    // notice the circle to end at all, and returns null.
    const CustomMark* source = nullptr;
    EXPECT_EQ(ResolveLinkedMarkInJob(second, b, &source), nullptr);
}

TEST_F(StepOffsetTest, OddBookletPagesMirrorTheStep)
{
    Montaz& m = Add(3);
    m.impotype = 1;
    m.subtype = 0;
    CustomMark mark = SteppingMark(5, 2, 0);
    mark.positions.SetOnPositions(true);
    mark.alignOnBooklet = true;
    // Sheet 3 is two steps on, at (10, 4). An odd page mirrors x and gives (-10, 4); with a
    // quarter turn y is mirrored instead and gives (10, -4).
    double dx = 0, dy = 0;
    const int position = 0;
    const bool front = false;
    const bool odd = true;
    const bool even = false;
    m.GetMarkStepOffset(3, &position, &front, nullptr, &odd, mark, dx, dy);
    EXPECT_DOUBLE_EQ(dx, -10);
    EXPECT_DOUBLE_EQ(dy, 4);
    m.GetMarkStepOffset(3, &position, &front, nullptr, &even, mark, dx, dy);
    EXPECT_DOUBLE_EQ(dx, 10);
    const int quarter = 1;
    m.GetMarkStepOffset(3, &position, &front, &quarter, &odd, mark, dx, dy);
    EXPECT_DOUBLE_EQ(dx, 10);
    EXPECT_DOUBLE_EQ(dy, -4);
    // Without a given parity the position's number decides: number 0 on
    // a front counted from the start is even, number 1 odd.
    m.positions[0].pospagefront = 0;
    m.GetMarkStepOffset(3, &position, &front, nullptr, nullptr, mark, dx, dy);
    EXPECT_DOUBLE_EQ(dx, 10);
    m.positions[0].pospagefront = 1;
    m.GetMarkStepOffset(3, &position, &front, nullptr, nullptr, mark, dx, dy);
    EXPECT_DOUBLE_EQ(dx, -10);
    EXPECT_TRUE(m.IsOddPageAt(0, false));
}

// A 16-page booklet, two pages a side: sheet 3's front spread is page 12
// (slot 0 from the end) beside page 5 (slot 0 from the start). Two sheets
// before it, the step is 2 x (5, 2) = (10, 4). The spread's two halves
// mirror each other: a front whose from-end flag is set counts its even
// numbers as odd pages, so the from-end half is mirrored across and the
// from-start half keeps the step, whatever page the sheet holds there.
TEST_F(StepOffsetTest, TheTwoPagesOfABookletSpreadMirrorTheStep)
{
    Montaz& m = Add(4);
    m.impotype = 1;
    m.subtype = 0;
    m.autofillpos = false;
    m.positions.Clear();
    m.positions.Add(Pozice(), 2);
    m.positions[0].pospagefront = 0;
    m.positions[0].posfrontfromend = true;
    m.positions[1].pospagefront = 0;
    m.positions[1].posfrontfromend = false;
    // Comes after the positions are added, because the sheets are reset for the number of
    // positions.
    SetSheets(m, 4);
    CustomMark mark = SteppingMark(5, 2, 0);
    mark.positions.SetOnPositions(true);
    mark.alignOnBooklet = true;
    const bool front = false;

    struct Case
    {
        const char* what;
        int position;
        int sequence; // of the page on sheet 3, -1 for none placed yet
        double dx;
    };
    const Case cases[] = {
        {"page 12, from the end", 0, 11, -10},
        {"page 5, from the start", 1, 4, 10},
        {"slot 0 from the end", 0, -1, -10},
        {"slot 0 from the start", 1, -1, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removes the page placed by the case before, so that a sequence of -1 tests a sheet
        // without one. Sequences count from 0, so page 12 is 11.
        SetSheets(m, 4);
        if (c.sequence >= 0)
            m.sheets.SetPage(3, c.position, false, c.sequence, c.sequence);
        double dx = 0, dy = 0;
        m.GetMarkStepOffset(3, &c.position, &front, nullptr, nullptr, mark, dx, dy);
        EXPECT_DOUBLE_EQ(dx, c.dx);
        EXPECT_DOUBLE_EQ(dy, 4);
    }

    // The page the sheet holds does not change the parity: slot 0 from the
    // start stays even on a sheet that holds page 2 there.
    SetSheets(m, 4);
    // Sheet 2 is one step on, at (5, 2). Page 2 is placed there as sequence 1, yet x keeps its
    // sign because the position's own number, 0, decides.
    m.sheets.SetPage(2, 1, false, 1, 1);
    const int position = 1;
    double dx = 0, dy = 0;
    m.GetMarkStepOffset(2, &position, &front, nullptr, nullptr, mark, dx, dy);
    EXPECT_DOUBLE_EQ(dx, 5);
    EXPECT_DOUBLE_EQ(dy, 2);
}

TEST_F(MarkValuesTest, SheetColoursJoinTheSharedListThePagesAndTheMarksOfThatSide)
{
    Barvy shared;
    shared.AddOrUpdate(Barva("Varnish", 1.0), true, true);
    SetSharedColourList(shared);

    document.groups->AddGroup(0);
    SourcePage page(wxS("a.pdf"), 1);
    page.colours.AddOrUpdate(Barva("Gold", 1.0), false, true);
    document.groups->FindGroup(0).InsertPage(-1, page, 0);

    Montaz& m = Add(2);
    m.sheets.SetPage(1, 0, false, 0, 0);
    CustomMark mark(CustomMark::KindRectangle);
    mark.showOn = CustomMark::ShowBack | CustomMark::ShowEverySheet;
    mark.fillColour = Barva("Silver", 1.0);
    m.GetKrizky().GetCustomMarks().AddMark(mark);
    m.GetKrizky().markson = true;
    m.GetKrizky().custmarkson = true;

    Barvy front;
    m.CollectSheetColours(front, 1, false, true);
    // FindByName gives an index, or a negative number when the colour is absent. Gold comes from
    // the page on the front and Silver from a mark shown on backs, so neither appears on the other
    // side, while the shared Varnish is on both.
    EXPECT_GE(front.FindByName("Varnish"), 0);
    EXPECT_GE(front.FindByName("Gold"), 0);
    EXPECT_LT(front.FindByName("Silver"), 0);

    Barvy back;
    m.CollectSheetColours(back, 1, true, true);
    EXPECT_GE(back.FindByName("Varnish"), 0);
    EXPECT_LT(back.FindByName("Gold"), 0);
    EXPECT_GE(back.FindByName("Silver"), 0);

    // A mark of the first sheet only.
    m.GetKrizky().GetCustomMarks().GetMark(0)->showOn =
        CustomMark::ShowBack | CustomMark::ShowFirstSheet;
    // Sheet 2 is no longer covered by the mark, so its back loses Silver, while the back of sheet
    // 1 keeps it.
    Barvy secondBack;
    m.CollectSheetColours(secondBack, 2, true, true);
    EXPECT_LT(secondBack.FindByName("Silver"), 0);
    Barvy firstBack;
    m.CollectSheetColours(firstBack, 1, true, true);
    EXPECT_GE(firstBack.FindByName("Silver"), 0);
}

TEST_F(MarkValuesTest, APositionAddsTheColoursOfThePageOnThatSide)
{
    document.groups->AddGroup(0);
    document.groups->AddGroup(1);
    SourcePage gold(wxS("a.pdf"), 1);
    gold.colours.AddOrUpdate(Barva("Gold", 1.0), false, true);
    document.groups->FindGroup(0).InsertPage(-1, gold, 0);
    SourcePage blue(wxS("b.pdf"), 1);
    blue.colours.AddOrUpdate(Barva("Blue", 1.0), false, true);
    document.groups->FindGroup(1).InsertPage(-1, blue, 0);

    Pozice p;
    p.pospagefrontgrouppages = 0;
    p.pospagebackgrouppages = 1;

    Barvy front;
    // The third argument is the page's index within its group. The front reads group 0 and the
    // back group 1, so the same index 0 finds Gold on one side and Blue on the other.
    p.CollectPageColours(front, *document.groups, 0, false);
    ASSERT_GE(front.FindByName("Gold"), 0);
    EXPECT_TRUE(front.Item(front.FindByName("Gold")).priority);
    EXPECT_LT(front.FindByName("Blue"), 0);

    Barvy back;
    p.CollectPageColours(back, *document.groups, 0, true);
    EXPECT_GE(back.FindByName("Blue"), 0);
    EXPECT_LT(back.FindByName("Gold"), 0);

    // A page the group does not have brings nothing.
    for (int missing : {-1, 1})
    {
        Barvy none;
        p.CollectPageColours(none, *document.groups, missing, false);
        EXPECT_EQ(none.GetCount(), 0u);
    }
}

TEST_F(MarkValuesTest, VariableMarksAreValidUntilTheirDataRunsOut)
{
    Montaz& m = Add(1);
    Krizky& marks = m.GetKrizky();
    marks.GetCustomMarks().AddMark(TextMark("Name: [FIELD1]"));
    ImportFile& data = m.GetImportFile();
    for (const char* name : {"Ann", "Bob", "Cid"})
        data.AddRecord({wxString(name)});

    // Hidden custom marks never hold up the filling.
    EXPECT_TRUE(m.ValidateVariableMarks(1));
    marks.markson = true;
    marks.custmarkson = true;
    // Three records are used up at 3, while 1 and 2 leave some over and give false. Once the
    // number mark from 1 to 5 is added, the longer of the two decides and 3 is no longer enough.
    EXPECT_FALSE(m.ValidateVariableMarks(1));
    EXPECT_FALSE(m.ValidateVariableMarks(2));
    EXPECT_TRUE(m.ValidateVariableMarks(3));

    CustomMark number(CustomMark::KindNumber);
    number.numberFrom = 1;
    number.numberTo = 5;
    marks.GetCustomMarks().AddMark(number);
    EXPECT_FALSE(m.ValidateVariableMarks(3));
    EXPECT_TRUE(m.ValidateVariableMarks(5));
}

TEST_F(MarkValuesTest, UniqueMarkedPagesFindsAPageTakenTwice)
{
    document.groups->AddGroup(0);
    Montaz& m = Add(1);
    m.autofillpos = false;
    m.positions.Clear();
    m.positions.Add(Pozice(), 2);
    // Both fronts take page 3. That matters only with a varying mark on the positions, since one
    // page would then have to carry two different values.
    m.positions[0].pospagefront = 3;
    m.positions[1].pospagefront = 3;
    m.positions[0].pospageback = 4;
    m.positions[1].pospageback = 5;
    m.positions[0].pospagebackgrouppages = 0;
    m.positions[1].pospagebackgrouppages = 0;

    // Marks that do not vary per sheet, or are not on positions, allow it.
    CustomMark mark = TextMark("[FIELD1]");
    mark.positions.SetOnPositions(true);
    Krizky& marks = m.GetKrizky();
    marks.markson = true;
    marks.custmarkson = true;
    EXPECT_TRUE(m.HasUniqueMarkedPages());
    CustomMark onSheet = mark;
    onSheet.positions.SetOnSheet();
    marks.GetCustomMarks().AddMark(onSheet);
    EXPECT_TRUE(m.HasUniqueMarkedPages());

    marks.GetCustomMarks().AddMark(mark);
    EXPECT_FALSE(m.HasUniqueMarkedPages());

    // A back page that repeats a front page is a duplicate too.
    m.positions[1].pospagefront = 5;
    // Position 1 now has page 5 on both sides, so the clash lies within one position. One-sided
    // work ignores the backs and leaves the fronts 3 and 5.
    EXPECT_FALSE(m.HasUniqueMarkedPages());
    m.onesided = true;
    EXPECT_TRUE(m.HasUniqueMarkedPages());
    m.onesided = false;

    // A booklet tells a page counted from the end from one from the start.
    m.positions[1].pospagefront = 3;
    m.positions[1].posfrontfromend = true;
    EXPECT_FALSE(m.HasUniqueMarkedPages());
    m.impotype = 1;
    m.autofillpos = false;
    EXPECT_TRUE(m.HasUniqueMarkedPages());

    // Positions of another group or blank ones do not count.
    m.impotype = 0;
    m.positions[1].pospagefrontgrouppages = 1;
    EXPECT_TRUE(m.HasUniqueMarkedPages());
    m.positions[1].pospagefrontgrouppages = 0;
    m.positions[1].blank = true;
    EXPECT_TRUE(m.HasUniqueMarkedPages());
    m.positions[1].blank = false;

    // The mark must be on the positions that share the page.
    CustomMarks& list = marks.GetCustomMarks();
    // Index 1 is the mark on positions and index 0 its copy on the sheet. Position 0 now carries
    // the mark alone, so position 1 can repeat the page without a second value.
    list.GetMark(1)->positions.AddPosition(0);
    EXPECT_TRUE(m.HasUniqueMarkedPages());

    // Automatic filling gives every position its own page.
    list.GetMark(1)->positions.SetOnPositions(true);
    // The mark is on both positions again by now, so this switch alone makes the result true.
    m.autofillpos = true;
    EXPECT_TRUE(m.HasUniqueMarkedPages());
}

TEST_F(MarkValuesTest, MarksSettingsCopyAndCompareTheirCustomMarksDeeply)
{
    Krizky original;
    original.GetCustomMarks().AddMark(TextMark("[SHEETNRRESET]"));
    original.GetImportFile().SetFileName(wxS("data.csv"));
    original.GetImportFile().AddRecord({wxS("x")});

    Krizky copy(original);
    EXPECT_TRUE(copy.IsEqual(original));
    EXPECT_TRUE(copy.GetCustomMarks().RestartsSheetNumbers());
    // The records stay with the reader that read them.
    EXPECT_EQ(copy.GetImportFile().GetRecordCount(), 0);

    // The edit goes through the mark and not the list, so MarkChanged follows before the list is
    // asked about restarts again. That original keeps its token shows that the marks were copied
    // and not shared.
    copy.GetCustomMarks().GetMark(0)->selected = true;
    copy.GetCustomMarks().GetMark(0)->SetText(wxS("plain"));
    copy.GetCustomMarks().MarkChanged();
    EXPECT_FALSE(copy.IsEqual(original));
    EXPECT_EQ(original.GetCustomMarks().GetMark(0)->text, wxS("[SHEETNRRESET]"));
    EXPECT_FALSE(copy.GetCustomMarks().RestartsSheetNumbers());

    Krizky other(original);
    // The data file is compared with the imposition, not with the marks.
    other.GetImportFile().SetFileName(wxS("other.csv"));
    EXPECT_TRUE(other.IsEqual(original));
    EXPECT_FALSE(other.GetImportFile().IsSameAs(original.GetImportFile()));
    other = original;
    EXPECT_TRUE(other.GetImportFile().IsSameAs(original.GetImportFile()));
    EXPECT_TRUE(other.IsEqual(original));

    // Where a mark continues from is one of its settings; its own id is not.
    other.GetCustomMarks().GetMark(0)->id = 40;
    EXPECT_TRUE(other.IsEqual(original));
    for (int field : {0, 1})
    {
        SCOPED_TRACE(field);
        // Starting from original again leaves one link field different in each round, so each
        // field is shown to break equality by itself.
        other = original;
        CustomMark& mark = *other.GetCustomMarks().GetMark(0);
        (field == 0 ? mark.linkImposition : mark.linkMark) = 3;
        EXPECT_FALSE(other.IsEqual(original));
    }
}

TEST(CustomMarkTest, TheTextAndTheSettingsDecideWhetherAMarkVariesPerSheet)
{
    // A numberStep of 0 repeats the same number, so that mark does not vary. The flags 1 | 8 stop
    // a number mark from varying but not a text with a data field.
    struct Case
    {
        int kind;
        const char* text;
        uint32_t showOn;
        int pdfSource;
        int numberStep;
        bool varies;
    } cases[] = {
        {CustomMark::KindText, "Plain", 7, 0, 1, false},
        // Values the drawing fills in do not make a text vary; data fields
        // do.
        {CustomMark::KindText, "Sheet [SHEETNR]", 7, 0, 1, false},
        {CustomMark::KindText, "Sheet [SHEETNR]", 1 | 8, 0, 1, false},
        {CustomMark::KindText, "Name [FIELD1]", 7, 0, 1, true},
        // Varying content shows on every sheet whatever its sheet flags.
        {CustomMark::KindText, "Name [FIELD1]", 1 | 8, 0, 1, true},
        {CustomMark::KindNumber, "", 7, 0, 1, true},
        {CustomMark::KindNumber, "", 7, 0, 0, false},
        {CustomMark::KindNumber, "", 1 | 8, 0, 1, false},
        {CustomMark::KindPdf, "", 7, 2, 1, true},
        {CustomMark::KindPdf, "", 7, -2, 1, true},
        {CustomMark::KindPdf, "", 7, 0, 1, false},
        // Only text marks read their text.
        {CustomMark::KindRectangle, "[SHEETNR]", 7, 0, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.text << " " << c.showOn);
        CustomMark mark(c.kind);
        mark.selected = true;
        mark.SetText(wxString(c.text));
        mark.showOn = c.showOn;
        mark.pdfSource = c.pdfSource;
        mark.numberStep = c.numberStep;
        EXPECT_EQ(mark.VariesPerSheet(), c.varies);
    }

    CustomMark page(CustomMark::KindRectangle);
    page.pdfPage.pageNumber = -3;
    EXPECT_TRUE(page.IsVariable());

    CustomMark both = TextMark("[SHEETNRRESET] of [GROUPNRRESET]");
    EXPECT_TRUE(both.restartsSheetNumbers);
    EXPECT_TRUE(both.restartsGroupNumbers);
    // Assigning kind does not recompute the flags worked out from the text, so UpdateTextFlags has
    // to follow. It drops the restart, because a number mark does not read its text.
    both.kind = CustomMark::KindNumber;
    both.UpdateTextFlags();
    EXPECT_FALSE(both.restartsSheetNumbers);
}

TEST_F(MarkValuesTest, MarkTextsShowTheValuesOfTheImpositionAndItsJob)
{
    Add(3);
    Montaz& second = Add(2);
    second.SetName(wxS("Cover"));
    EXPECT_EQ(EvaluateMarkText(wxS("Sheet [SHEETNR]/[TOTALSHEETS], side "
                                   "[SHEETNRBACKNEXT]/[TOTALSHEETSBACKNEXT] of [IMPONAME]"),
                               second, 2, true, -1),
              wxS("Sheet 5/5, side 10/10 of Cover"));
    // Unknown tokens and stray brackets stay as written.
    EXPECT_EQ(EvaluateMarkText(wxS("[DATE] [[SHEETNRRESET]] [GROUPNR"), second, 1, false, -1),
              wxS("[DATE] [4] [GROUPNR"));
    // Impositions without groups count as one group each, so second is number 2 of 2 in the job
    // and has 1 of its own.
    EXPECT_EQ(
        EvaluateMarkText(wxS("[GROUPNR] [TOTALGROUP] [TOTALGROUPCURRENT]"), second, 1, false, -1),
        wxS("2 2 1"));

    second.positions.Clear();
    Pozice a;
    a.poswidth = 210;
    a.posheight = 297;
    second.positions.Add(a);
    a.poswidth = 148;
    a.posheight = 210;
    second.positions.Add(a);
    // The last argument is a position index: 1 picks the second position's size, and -1 lists the
    // sizes of all positions.
    EXPECT_EQ(EvaluateMarkText(wxS("[PAGETRIM]"), second, 1, false, 1), wxS("148 x 210 mm"));
    EXPECT_EQ(EvaluateMarkText(wxS("[PAGETRIM]"), second, 1, false, -1),
              wxS("210 x 297 mm, 148 x 210 mm"));

    // An empty imposition's sheet without a group has no group number.
    Montaz& empty = Add(0);
    empty.emptylayout = true;
    EXPECT_EQ(EvaluateMarkText(wxS("Group [GROUPNR]"), empty, 1, false, -1), wxS("Group -"));
}

} // namespace
