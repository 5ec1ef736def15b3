/*
 * Checks when an imposition's cached layout facts are dropped and where alignment puts its content
 * on the sheet. The validity tests build a job whose impositions share one document; with job-wide
 * filling, a change in one must reach the others, while the clip test stays a matter of the
 * changed imposition. The alignment tests put one position on a sheet and read back its place and
 * the sheet's origin, which together carry the result.
 */
#include "JobDocumentFixture.h"
#include "JobNavigation.h"
#include "Montaz.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// The order lookup is installed from outside the class, so the fixture sets it before each test
// body and resets it to null afterwards.
class LayoutValidityTest : public ::testing::Test
{
protected:
    LayoutValidityTest() { SetJobOrderLookup(&JobDocument::OrderOf); }
    ~LayoutValidityTest() override { SetJobOrderLookup(nullptr); }

    // A job of count impositions, each laid out, aligned, counted and
    // clip-tested.
    void MakeJob(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Ownership stays in this list while document.order gets a raw pointer, so both lists
            // must be cleared together before MakeJob is called again.
            impositions.push_back(std::make_unique<Montaz>(&document, 10 + i, i, nullptr));
            Montaz& m = *impositions.back();
            document.order.push_back(&m);
            // Written straight into the members, because SetLayoutValid would itself reset the
            // alignment. The values differ from the reset ones (-1, -1 and 0), so a reset can be
            // seen.
            m.layoutvalid = true;
            m.alignindex = 3;
            m.uniquepositions = 4;
            m.clipstate = 1;
        }
    }

    Montaz& At(int i) { return *impositions[static_cast<std::size_t>(i)]; }

    // Declared before the impositions, so it is destroyed after them: they were built with its
    // address.
    JobDocument document;
    std::vector<std::unique_ptr<Montaz>> impositions;
};

TEST_F(LayoutValidityTest, InvalidatingOneImpositionOfAJobWideLayoutInvalidatesAll)
{
    document.autofill = true;
    MakeJob(3);
    At(1).SetLayoutValid(false);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FALSE(At(i).layoutvalid);
        EXPECT_EQ(At(i).alignindex, -1);
        EXPECT_EQ(At(i).uniquepositions, -1);
    }
    // Only the changed imposition's overlap test is asked again.
    EXPECT_EQ(At(0).clipstate, 1);
    EXPECT_EQ(At(1).clipstate, 0);
    EXPECT_EQ(At(2).clipstate, 1);
}

TEST_F(LayoutValidityTest, AWorkingCopyOfAJobWideImpositionIsInvalidatedToo)
{
    document.autofill = true;
    MakeJob(2);
    // The copy is not in document.order, which lists the originals, so walking the order alone
    // would miss it.
    Montaz copy = At(0);
    copy.SetLayoutValid(false);
    EXPECT_FALSE(copy.layoutvalid);
    EXPECT_EQ(copy.alignindex, -1);
    EXPECT_EQ(copy.uniquepositions, -1);
    EXPECT_EQ(copy.clipstate, 0);
}

TEST_F(LayoutValidityTest, WithoutJobWidePagesOnlyTheImpositionItselfChanges)
{
    struct Case
    {
        const char* name;
        bool autofill;
        int jobSize;
    };
    const Case cases[] = {
        {"pages per imposition", false, 3},
        {"job-wide pages, one imposition", true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        impositions.clear();
        document.order.clear();
        document.autofill = c.autofill;
        MakeJob(c.jobSize);
        // The last imposition is changed and those before it must keep their values; with one
        // imposition the loop below has nothing to check.
        Montaz& changed = At(c.jobSize - 1);
        changed.SetLayoutValid(false);
        EXPECT_FALSE(changed.layoutvalid);
        EXPECT_EQ(changed.uniquepositions, -1);
        EXPECT_EQ(changed.clipstate, 0);
        for (int i = 0; i + 1 < c.jobSize; ++i)
        {
            EXPECT_TRUE(At(i).layoutvalid);
            EXPECT_EQ(At(i).alignindex, 3);
            EXPECT_EQ(At(i).uniquepositions, 4);
        }
    }
}

TEST_F(LayoutValidityTest, ValidatingKeepsTheCountsButForgetsTheAlignment)
{
    MakeJob(1);
    // Cleared directly rather than by SetLayoutValid(false), which would also reset the counts
    // this test expects to survive.
    At(0).layoutvalid = false;
    At(0).SetLayoutValid(true);
    EXPECT_TRUE(At(0).layoutvalid);
    EXPECT_EQ(At(0).alignindex, -1);
    EXPECT_EQ(At(0).uniquepositions, 4);
    EXPECT_EQ(At(0).clipstate, 1);
}

TEST_F(LayoutValidityTest, MarkingTheJobValidReachesEveryImposition)
{
    document.autofill = true;
    MakeJob(3);
    // With job-wide pages this invalidates all three, so the call on the first imposition has to
    // restore the others too.
    At(2).SetLayoutValid(false);
    At(0).MarkJobLayoutsValid();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(At(i).layoutvalid);
        EXPECT_EQ(At(i).alignindex, -1);
    }
}

// One position of 100 x 50 on a sheet of 300 x 200 whose non-printable
// margins are 10 left, 20 right, 5 top and 15 bottom.
class AlignOnSheetTest : public ::testing::Test
{
protected:
    AlignOnSheetTest()
    {
        // An automatic sheet size would place the content at the origin whatever the alignment
        // codes say.
        m.autosheetsize = false;
        m.sheetrect = FRect(0, 0, 300, 200);
        m.sheetmarginleft = 10;
        m.sheetmarginright = 20;
        m.sheetmargintop = 5;
        m.sheetmarginbottom = 15;
        Pozice& p = m.positions[0];
        p.posleft = 33;
        p.postop = 44;
        p.poswidth = 100;
        p.posheight = 50;
    }

    const Pozice& Position() const { return m.positions[0]; }

    JobDocument document;
    Montaz m{&document, 1, 0, nullptr};
};

TEST_F(AlignOnSheetTest, ContentGoesWhereTheAlignmentSays)
{
    struct Case
    {
        const char* name;
        int horizontal, vertical;
        bool nonPrint;
        double left, top;
    };
    // The printable area is 300 - 10 - 20 = 270 wide and 200 - 5 - 15 = 180 high. Centred, the
    // left is 10 + (270 - 100) / 2 = 95 and the top 5 + (180 - 50) / 2 = 70; code 2 gives 300 - 20
    // - 100 = 180 and 200 - 15 - 50 = 135.
    const Case cases[] = {
        {"centred within the printable area", 1, 1, true, 95, 70},
        {"centred on the whole sheet", 1, 1, false, 100, 75},
        {"left and top of the printable area", 0, 0, true, 10, 5},
        {"right and bottom of the printable area", 2, 2, true, 180, 135},
        {"right and bottom of the sheet", 2, 2, false, 200, 150},
        {"unknown codes go to the origin", 7, -1, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m.alignhoriz = c.horizontal;
        m.alignvert = c.vertical;
        m.sheetnonprint = c.nonPrint;
        // The return value is the height of the content, not of the sheet.
        EXPECT_DOUBLE_EQ(m.AlignOnSheet(), 50);
        EXPECT_DOUBLE_EQ(Position().posleft, c.left);
        EXPECT_DOUBLE_EQ(Position().postop, c.top);
        EXPECT_EQ(m.GetSheetX(), 0);
        EXPECT_EQ(m.GetSheetY(), 0);
    }
}

TEST_F(AlignOnSheetTest, TheImpositionMarginsBelongToTheContent)
{
    m.impomarginleft = 4;
    m.impomargintop = 3;
    m.impomarginright = 6;
    m.impomarginbottom = 7;
    m.alignhoriz = m.alignvert = 2;
    // Content 110 x 60 at the sheet's right and bottom edges.
    EXPECT_DOUBLE_EQ(m.AlignOnSheet(), 60);
    // The area starts at 300 - 110 = 190 and 200 - 60 = 140; the position lies inside it, past the
    // left margin of 4 and the top margin of 3, at 194 and 143.
    EXPECT_DOUBLE_EQ(Position().posleft, 300 - 110 + 4);
    EXPECT_DOUBLE_EQ(Position().postop, 200 - 60 + 3);
    EXPECT_DOUBLE_EQ(m.arearect.x, 190);
    EXPECT_DOUBLE_EQ(m.arearect.y, 140);
}

TEST_F(AlignOnSheetTest, AutomaticSheetAndFreeLayoutStartAtTheOrigin)
{
    m.alignhoriz = m.alignvert = 2;
    m.autosheetsize = true;
    m.AlignOnSheet();
    EXPECT_DOUBLE_EQ(Position().posleft, 0);
    EXPECT_DOUBLE_EQ(Position().postop, 0);

    // A free layout without sheet alignment keeps where it is on the sheet:
    // only the sheet's origin goes back into the positions.
    m.autosheetsize = false;
    m.freemode = true;
    m.positions[0].posleft = 33;
    m.positions[0].postop = 44;
    m.sheetrect.x = 7;
    m.sheetrect.y = 9;
    m.AlignOnSheet();
    // 33 - 7 = 26 and 44 - 9 = 35: positions and sheet move together, so the distance between them
    // stays while the origin becomes 0.
    EXPECT_DOUBLE_EQ(Position().posleft, 26);
    EXPECT_DOUBLE_EQ(Position().postop, 35);
    EXPECT_EQ(m.GetSheetX(), 0);
    EXPECT_EQ(m.GetSheetY(), 0);
}

TEST_F(AlignOnSheetTest, ContentWiderThanTheSheetMovesTheSheetOriginInAGrid)
{
    m.sheetrect = FRect(0, 0, 80, 200);
    m.alignhoriz = m.alignvert = 1;
    struct Case
    {
        const char* name;
        double startLeft;
    };
    // Centring gives x = (80 - 100) / 2 = -10: the sheet starts 10 into the
    // layout and the content stays at the layout's origin, also when an
    // earlier alignment had left it elsewhere.
    const Case cases[] = {{"content at the origin", 0}, {"content moved before", 20}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m.positions[0].posleft = c.startLeft;
        m.AlignOnSheet();
        EXPECT_DOUBLE_EQ(m.GetSheetX(), 10);
        EXPECT_DOUBLE_EQ(m.GetSheetY(), 0);
        EXPECT_DOUBLE_EQ(Position().posleft, 0);
        // Vertically the content fits, so it is centred as usual at (200 - 50) / 2 = 75 and the
        // sheet's y stays 0.
        EXPECT_DOUBLE_EQ(Position().postop, 75);
        FRect sheet;
        m.CopySheetRect(sheet);
        EXPECT_DOUBLE_EQ(sheet.x, 10);
        EXPECT_DOUBLE_EQ(sheet.width, 80);
        EXPECT_DOUBLE_EQ(sheet.height, 200);
    }

    // With sheet alignment a free layout moves its positions instead.
    m.freemode = true;
    m.enablesheetalign = true;
    m.AlignOnSheet();
    EXPECT_DOUBLE_EQ(m.GetSheetX(), 0);
    EXPECT_DOUBLE_EQ(Position().posleft, -10);
}

} // namespace
