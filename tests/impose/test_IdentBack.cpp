/*
 * Tests how Montaz keeps the identback mode and number, turns them into a page and writes that
 * page to the backs on the sheets, followed by tests of its mirrored boxes, origins, margins and
 * sheet page lookups. The fixture builds impositions on one shared JobDocument and installs two
 * global hooks, the job order lookup and the mark services, which its destructor removes again.
 * Calls to the renumbering service land in a list at file scope, so tests can compare which sheets
 * and positions were passed on. Derived fixtures fill positions and sheets in their constructors,
 * and each test then changes single fields.
 */
#include "DataProstredi.h"
#include "JobDocumentFixture.h"
#include "JobNavigation.h"
#include "LengthUnit.h"
#include "MarkValueServices.h"
#include "Montaz.h"
#include "PageGroups.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace
{

// What the layout pass was asked to renumber: sheet, position, sheet
// count, back page reference.
std::vector<std::tuple<int, int, int, int>> renumbered;

class IdentBackTest : public ::testing::Test
{
protected:
    IdentBackTest()
    {
        SetJobOrderLookup(&JobDocument::OrderOf);
        // The list outlives each fixture, so entries left by an earlier test would otherwise show
        // up in this one's comparison.
        renumbered.clear();
        MarkValueServices services;
        services.updatePositionMarks =
            [](Montaz&, int sheet, int position, int count, int reference)
        { renumbered.emplace_back(sheet, position, count, reference); };
        SetMarkValueServices(services);
    }
    // Both hooks are global: left in place, they would keep serving later tests after this
    // document and its impositions are gone.
    ~IdentBackTest() override
    {
        SetJobOrderLookup(nullptr);
        SetMarkValueServices(MarkValueServices());
    }

    // The document's order holds plain pointers, while impositions owns the objects. Returned
    // references stay valid across further calls, because a growing vector moves only the
    // unique_ptrs, not the Montaz objects.
    Montaz& Add()
    {
        const int index = static_cast<int>(impositions.size());
        impositions.push_back(std::make_unique<Montaz>(&document, 20 + index, index, nullptr));
        document.order.push_back(impositions.back().get());
        return *impositions.back();
    }

    // A page group with that many pages.
    void AddGroup(int id, int pages)
    {
        document.groups->AddGroup(id);
        // With pages = 0 the loop adds nothing, which leaves a group that exists but is empty, a
        // different case from an id that was never added.
        for (int i = 0; i < pages; ++i)
            document.groups->FindGroup(id).InsertPage(-1, SourcePage(wxS("a.pdf"), i + 1), i);
    }

    // Declared before impositions, so it is destroyed after them; every Montaz is constructed with
    // its address.
    JobDocument document;
    std::vector<std::unique_ptr<Montaz>> impositions;
};

TEST_F(IdentBackTest, AcrossTheJobTheFirstImpositionHoldsTheSetting)
{
    Montaz& first = Add();
    Montaz& second = Add();
    Montaz& third = Add();
    // Only the first imposition allows the mode. While autofill is on, that is enough for the
    // second, whose own flag stays unset until later in the test.
    first.identbackavailable = true;
    second.identback = 3;
    document.autofill = true;

    // Set through the third, the values must arrive in the first, and the second must read them
    // there instead of its own 3.
    third.SetIdentBack(2);
    third.SetIdentBackNo(6);
    EXPECT_EQ(first.identback, 2);
    EXPECT_EQ(first.identbackno, 6);
    EXPECT_EQ(second.GetIdentBack(), 2);
    EXPECT_EQ(second.GetIdentBackNo(), 6);
    EXPECT_TRUE(second.IsIdentBackOn());

    // Without pages across the job each reads its own again.
    document.autofill = false;
    // Now the second's own availability flag counts, and it is unset, so the mode reads 0 although
    // its field still holds 3.
    EXPECT_EQ(second.GetIdentBack(), 0);
    second.identbackavailable = true;
    EXPECT_EQ(second.GetIdentBack(), 3);
    // The 6 went to the shared setting and not into the second's own number.
    EXPECT_EQ(second.GetIdentBackNo(), 0);
    EXPECT_EQ(third.identback, 2);
}

TEST_F(IdentBackTest, TheModeCountsOnlyWhileTheLayoutAllowsIt)
{
    Montaz& m = Add();
    m.identback = 3;
    m.identbackno = 5;
    EXPECT_FALSE(m.IsIdentBackAvailable());
    EXPECT_EQ(m.GetIdentBack(), 0);
    EXPECT_FALSE(m.IsIdentBackOn());
    // Availability gates the mode but not the number, which is still reported; the page lookup
    // follows the mode and answers -1.
    EXPECT_EQ(m.GetIdentBackNo(), 5);
    EXPECT_EQ(m.GetIdentBackPage(0), -1);

    m.identbackavailable = true;
    m.identback = 0;
    EXPECT_FALSE(m.IsIdentBackOn());
}

TEST_F(IdentBackTest, ThePageOfEachModeComesFromItsGroup)
{
    AddGroup(0, 8);
    AddGroup(1, 0);
    Montaz& m = Add();
    m.identbackavailable = true;
    // Mode 1 gives the first page, mode 2 the last (8 pages: 7) and mode 3 this number, 4. An
    // empty group, a missing group 9 and an unknown mode 5 all give -1.
    m.identbackno = 4;
    struct Case
    {
        int mode, group, page;
    } cases[] = {
        {1, 0, 0}, {2, 0, 7}, {3, 0, 4}, {2, 1, -1}, {2, 9, -1}, {5, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode * 10 + c.group);
        m.identback = c.mode;
        EXPECT_EQ(m.GetIdentBackPage(c.group), c.page);
    }
}

TEST_F(IdentBackTest, APickedPageChoosesTheMode)
{
    AddGroup(0, 8);
    AddGroup(1, 1);
    Montaz& m = Add();
    struct Case
    {
        // The reverse of the page lookup: page 0 selects mode 1, the last page mode 2, one in
        // between mode 3, and a page outside the group mode 0. In the one-page group, page 0 is
        // both first and last, and first wins. Page 0 selects mode 1 even for the missing group 5.
        int group, page, mode, number;
    } cases[] = {
        {0, 0, 1, 9},  {0, 7, 2, 9}, {0, 3, 3, 3}, {0, 8, 0, 9},
        {0, -2, 0, 9}, {1, 0, 1, 9}, {5, 0, 1, 9}, {5, 2, 0, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.group * 100 + c.page);
        m.identback = 0;
        // The preset 9 shows when the number is written: only the mode 3 case replaces it, with 3.
        m.identbackno = 9;
        m.SetIdentBackFromPage(c.group, c.page);
        EXPECT_EQ(m.identback, c.mode);
        EXPECT_EQ(m.identbackno, c.number);
    }
}

class ApplyIdentBackTest : public IdentBackTest
{
protected:
    ApplyIdentBackTest()
    {
        AddGroup(0, 8);
        AddGroup(1, 8);
        Montaz& m = Add();
        m.positions.Clear();
        m.positions.Add(Pozice(), 4);
        for (int i = 0; i < 4; ++i)
            m.positions[static_cast<std::size_t>(i)].pospagebackgrouppages = 0;
        // Position 0 takes backs of group 0; 1 of group 1; 2 has no back
        // page; 3 is blank.
        m.positions[0].pospageback = 1;
        m.positions[1].pospageback = 1;
        m.positions[1].pospagebackgrouppages = 1;
        m.positions[2].pospageback = -1;
        m.positions[3].pospageback = 1;
        m.positions[3].blank = true;
        m.sheets.ResetAll(4);
        m.sheets.SetSheetCount(2);
        m.sheetcount = 2;
        for (int s = 1; s <= 2; ++s)
        {
            for (int i = 0; i < 4; ++i)
            {
                // Fronts hold 10 + i and backs 20 + i, so a page written to the wrong side or
                // position shows up by its value.
                m.sheets.SetPage(s, i, false, i, 10 + i);
                m.sheets.SetPage(s, i, true, i, 20 + i);
                // Clearing the flag bit here, and the sheet flags below, means that a set bit
                // found later must come from ApplyIdentBack.
                m.sheets.GetSheet(s)->entries[static_cast<std::size_t>(i)].backpagereference &=
                    ~static_cast<int32_t>(PCstrany::FlagBit);
            }
            m.sheets.GetSheet(s)->flags = 0;
        }
        m.identbackavailable = true;
        m.identback = 3;
        m.identbackno = 5;
    }

    Montaz& Imposition() { return *impositions.front(); }
};

TEST_F(ApplyIdentBackTest, OnlyTheBacksOfTheGroupReceiveThePage)
{
    Montaz& m = Imposition();
    m.ApplyIdentBack(0);
    for (int s = 1; s <= 2; ++s)
    {
        SCOPED_TRACE(s);
        EXPECT_EQ(m.sheets.GetPage(s, 0, true), 5);
        EXPECT_TRUE(m.sheets.GetEntry(s, 0).IsAssigned(true));
        EXPECT_EQ(m.sheets.GetPage(s, 0, false), 10);
        EXPECT_EQ(m.sheets.GetPage(s, 1, true), 21);
        EXPECT_EQ(m.sheets.GetPage(s, 2, true), 22);
        // Position 3 belongs to group 0 like position 0, but it is blank and therefore keeps its
        // 23.
        EXPECT_EQ(m.sheets.GetPage(s, 3, true), 23);
        EXPECT_FALSE(m.sheets.GetEntry(s, 1).IsAssigned(true));
        EXPECT_EQ(m.sheets.GetSheet(s)->flags & 1, 1);
    }
    // One call per sheet, for position 0 alone, with the sheet count 2 and the plain page number 5
    // as reference.
    const std::vector<std::tuple<int, int, int, int>> expected = {{1, 0, 2, 5}, {2, 0, 2, 5}};
    EXPECT_EQ(renumbered, expected);
}

TEST_F(ApplyIdentBackTest, APageBeyondTheGroupOrAModeOffChangesNothing)
{
    Montaz& m = Imposition();
    // A copy by value; comparing the raw back references against it covers the page and the flag
    // bit together.
    const CArchy before = m.sheets;
    for (int setting : {0, 1, 2})
    {
        SCOPED_TRACE(setting);
        // Each round starts again from a valid setting and spoils one field: number 9 in a group
        // of 8 pages, a negative number, or the mode not available.
        m.identback = 3;
        m.identbackno = 5;
        m.identbackavailable = true;
        if (setting == 0)
            m.identbackno = 9;
        else if (setting == 1)
            m.identbackno = -3;
        else
            m.identbackavailable = false;
        m.ApplyIdentBack(0);
        for (int s = 1; s <= 2; ++s)
        {
            EXPECT_EQ(m.sheets.GetSheet(s)->flags, 0);
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_EQ(m.sheets.GetEntry(s, i).backpagereference,
                          before.GetEntry(s, i).backpagereference);
            }
        }
    }
    EXPECT_TRUE(renumbered.empty());
}

TEST_F(ApplyIdentBackTest, SheetsWithoutAnEntryAreStillRenumbered)
{
    Montaz& m = Imposition();
    m.identback = 1;
    // Sheet 2 loses its entries, so there is nothing to write and its flags stay 0, yet the
    // renumbering call still comes, with -1 as reference.
    m.sheets.GetSheet(2)->entries.resize(0);
    m.ApplyIdentBack(0);
    EXPECT_EQ(m.sheets.GetPage(1, 0, true), 0);
    EXPECT_EQ(m.sheets.GetSheet(2)->flags, 0);
    const std::vector<std::tuple<int, int, int, int>> expected = {{1, 0, 2, 0}, {2, 0, 2, -1}};
    EXPECT_EQ(renumbered, expected);
}

TEST_F(IdentBackTest, TheTrimBoxGrowsByTheBleedsOfItsSide)
{
    Montaz& m = Add();
    m.sheetrect = FRect(0, 0, 300, 200);
    m.arearect = FRect(0, 0, 300, 200);
    m.trimbox = FRect(20, 30, 100, 50);
    m.bleedleft = 1;
    m.bleedright = 2;
    m.bleedtop = 3;
    m.bleedbottom = 4;
    // The left and top bleeds move the origin, 20 - 1 and 30 - 3, and both bleeds of an axis add
    // to the size: 100 + 1 + 2 and 50 + 3 + 4.
    const FRect front = m.GetTrimBoxWithBleeds(false);
    EXPECT_DOUBLE_EQ(front.x, 19);
    EXPECT_DOUBLE_EQ(front.y, 27);
    EXPECT_DOUBLE_EQ(front.width, 103);
    EXPECT_DOUBLE_EQ(front.height, 57);
    // The back mirrors the box across the sheet: x 180, less the right
    // bleed that now lies on the left.
    const FRect back = m.GetTrimBoxWithBleeds(true);
    EXPECT_DOUBLE_EQ(back.x, 178);
    EXPECT_DOUBLE_EQ(back.width, 103);
}

TEST_F(IdentBackTest, TheBackOriginMirrorsTheSheetOrThePlate)
{
    Montaz& m = Add();
    m.sheetrect = FRect(10, 5, 300, 200);
    m.arearect = FRect(0, 0, 340, 210);
    FPoint p = m.GetSheetOrigin(false);
    EXPECT_DOUBLE_EQ(p.x, 10);
    EXPECT_DOUBLE_EQ(p.y, 5);
    p = m.GetSheetOrigin(true);
    // The mirror runs across the width of arearect, so the sheet's 10 from the left becomes 30; y
    // is not mirrored.
    EXPECT_DOUBLE_EQ(p.x, 340 - 300 - 10);
    EXPECT_DOUBLE_EQ(p.y, 5);

    m.plate = true;
    m.platex = 2;
    m.platey = 3;
    m.platewidth = 320;
    m.plateheight = 205;
    p = m.GetSheetOrigin(false);
    EXPECT_DOUBLE_EQ(p.x, 2);
    EXPECT_DOUBLE_EQ(p.y, 3);
    p = m.GetSheetOrigin(true);
    // The plate's right edge lies at 2 + 320 = 322, which leaves 18 on the mirrored side.
    EXPECT_DOUBLE_EQ(p.x, 340 - 322);
    EXPECT_DOUBLE_EQ(p.y, 3);

    // The sheet view's own plate and extent take over when it gives them.
    MarkValueServices services;
    services.getSidePlateRect = [](const Montaz&, bool) { return FRect(7, 8, 100, 100); };
    services.getExtentRight = [](const Montaz&) { return 500.0; };
    // This replaces the fixture's whole service set, so no renumbering is recorded from here on.
    SetMarkValueServices(services);
    p = m.GetSheetOrigin(true);
    // The supplied plate ends at 7 + 100 = 107. The mirror width is still 340: the supplied extent
    // of 500 counts only once the plate is off.
    EXPECT_DOUBLE_EQ(p.x, 340 - 107);
    m.plate = false;
    p = m.GetSheetOrigin(true);
    EXPECT_DOUBLE_EQ(p.x, 500 - 300 - 10);
}

TEST_F(IdentBackTest, NonPrintableMarginsFollowTheOrientation)
{
    Montaz& m = Add();
    m.sheetmarginleft = 5;
    m.sheetmarginright = 6;
    m.sheetmargintop = 7;
    m.sheetmarginbottom = 8;
    const FSides stored(5, 6, 7, 8);
    struct Case
    {
        double width, height;
        int origRot, rotateNonPrint;
        bool autoSize, nonPrintBack, back;
        // With sheetorigrot 0 a portrait sheet keeps the stored margins and a landscape one turns
        // them; with 1 it is the other way round, and a square sheet keeps them. For a turned
        // sheet, sheetrotatenonprint picks the turn: 0 gives 3, 1 gives 1, and 2 leaves the values
        // alone. An automatic sheet size yields default margins, as does the back unless
        // sheetnonprint is set.
        FSides expected;
    } cases[] = {
        {210, 297, 0, 0, false, false, false, stored},
        {297, 210, 0, 2, false, false, false, stored},
        {297, 210, 0, 0, false, false, false, RotateSideValues(stored, 3, false)},
        {297, 210, 0, 1, false, false, false, RotateSideValues(stored, 1, false)},
        {297, 210, 1, 0, false, false, false, stored},
        {210, 297, 1, 0, false, false, false, RotateSideValues(stored, 3, false)},
        {250, 250, 1, 0, false, false, false, stored},
        {210, 297, 0, 0, true, true, false, FSides()},
        {210, 297, 0, 0, false, false, true, FSides()},
        {210, 297, 0, 0, false, true, true, stored},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " rot " << c.origRot << "/"
                                        << c.rotateNonPrint << " back " << c.back);
        m.sheetrect = FRect(0, 0, c.width, c.height);
        m.sheetorigrot = c.origRot;
        m.sheetrotatenonprint = c.rotateNonPrint;
        m.autosheetsize = c.autoSize;
        m.sheetnonprint = c.nonPrintBack;
        const FSides got = m.GetNonPrintMargins(c.back);
        EXPECT_FALSE(DiffersExactly(got, c.expected));
        // GetSheetMargins must return the stored values in every case, whatever the orientation,
        // side or automatic size.
        const FSides asStored = m.GetSheetMargins();
        EXPECT_FALSE(DiffersExactly(asStored, stored));
    }
    // The turn of the table is a real one, not the stored values.
    EXPECT_TRUE(DiffersExactly(RotateSideValues(stored, 3, false), stored));
}

class SheetPagesTest : public IdentBackTest
{
protected:
    SheetPagesTest()
    {
        Montaz& m = Add();
        m.positions.Clear();
        m.positions.Add(Pozice(), 3);
        m.positions[0].pospagebackgrouppages = 0;
        m.positions[1].pospagefrontgrouppages = 2;
        m.positions[2].pospagebackgrouppages = 2;
        m.sheets.ResetAll(3);
        m.sheets.SetSheetCount(2);
        m.sheetcount = 2;
    }

    Montaz& Imposition() { return *impositions.front(); }
};

TEST_F(SheetPagesTest, PagesOfOtherGroupsAreFoundOnTheFirstSheet)
{
    Montaz& m = Imposition();
    // The positions already name group 2, but no sheet holds a page yet, and only assigned pages
    // count.
    EXPECT_FALSE(m.HasPagesOfOtherGroups(0));
    m.sheets.SetPage(1, 2, true, 0, 4);
    EXPECT_TRUE(m.HasPagesOfOtherGroups(0));
    EXPECT_FALSE(m.HasPagesOfOtherGroups(2));
    m.onesided = true;
    // The page of group 2 sits on a back, and a one-sided imposition leaves backs out.
    EXPECT_FALSE(m.HasPagesOfOtherGroups(0));
    m.onesided = false;

    // A blank position counts as group -1.
    m.positions[2].blank = true;
    EXPECT_TRUE(m.HasPagesOfOtherGroups(2));
    m.sheets.SetSheetCount(0);
    EXPECT_FALSE(m.HasPagesOfOtherGroups(2));
}

TEST_F(SheetPagesTest, TheLastSheetLimitTakesTheHighestOrFromTheEndTheLowestPage)
{
    Montaz& m = Imposition();
    // Without a matching page the answer is the neutral start of each search: a huge value for the
    // lowest page, -1 for the highest.
    EXPECT_EQ(m.GetLastSheetPageLimit(7, true), 100000000);
    EXPECT_EQ(m.GetLastSheetPageLimit(7, false), -1);

    m.sheets.SetPage(2, 0, false, 0, 6);
    m.sheets.SetPage(2, 0, true, 0, 9);
    // Page 40 is on sheet 1 and must not win, since only the last sheet is searched: the highest
    // there is 9.
    m.sheets.SetPage(1, 0, true, 0, 40);
    EXPECT_EQ(m.GetLastSheetPageLimit(0, false), 9);
    // No side is marked as counted from the end yet, so the search for the lowest finds nothing.
    EXPECT_EQ(m.GetLastSheetPageLimit(0, true), 100000000);
    m.onesided = true;
    EXPECT_EQ(m.GetLastSheetPageLimit(0, false), 6);
    m.onesided = false;

    // Booklet sides counted from the end answer their lowest page; a side
    // of the group without a page on the last sheet does not hide it.
    m.impotype = 1;
    m.positions[0].posfrontfromend = true;
    m.positions[0].posbackfromend = true;
    m.positions[2].posfrontfromend = true;
    EXPECT_EQ(m.GetLastSheetPageLimit(0, true), 6);
    // Both sides of position 0 now count from the end, which leaves no page for the search for the
    // highest.
    EXPECT_EQ(m.GetLastSheetPageLimit(0, false), -1);
    m.sheets.SetPage(2, 2, false, 0, 3);
    // Once the front of position 2 has a page it joins in, and the lowest of 6, 9 and 3 is 3.
    EXPECT_EQ(m.GetLastSheetPageLimit(0, true), 3);
}

} // namespace
