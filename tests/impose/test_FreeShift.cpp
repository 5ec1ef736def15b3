#include "FreeShift.h"
#include "JobBleedLimit.h"
#include "JobDocumentFixture.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "SourcePage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

// A free layout in millimetres whose positions the tests place by hand. The
// positions keep the bleeds they are given (no automatic bleeds), so every
// clearance below is 2 x the larger facing bleed.
class FreeShiftTest : public ::testing::Test
{
protected:
    FreeShiftTest()
    {
        m.unit = UnitMillimetre;
        m.freemode = true;
        m.shiftposfreemode = true;
        m.positions.Clear();
    }

    int Add(double x, double y, double width, double height, double bleed = 0)
    {
        Pozice p;
        p.posautobleed = false;
        p.posleft = x;
        p.postop = y;
        p.poswidth = width;
        p.posheight = height;
        p.posbleedleft = p.posbleedright = p.posbleedtop = p.posbleedbottom = bleed;
        p.UpdateBleedRect();
        m.positions.Add(p);
        return static_cast<int>(m.GetPositionCount()) - 1;
    }

    double X(int i) { return m.GetPosition(static_cast<unsigned>(i)).GetLeft(); }
    double Y(int i) { return m.GetPosition(static_cast<unsigned>(i)).GetTop(); }
    double W(int i) { return m.GetPosition(static_cast<unsigned>(i)).GetWidth(); }
    double H(int i) { return m.GetPosition(static_cast<unsigned>(i)).GetHeight(); }

    JobDocument document;
    Montaz m{&document, 1, 0, nullptr};
};

TEST_F(FreeShiftTest, WideningPushesTheRowOnlyAsFarAsTheClearanceNeeds)
{
    struct Case
    {
        const char* name;
        double bleedA, bleedB, xB, widthA;
        double expectedB; // C starts 60 after B and keeps that distance
    };
    // Clearance is 2 x the larger facing bleed; B has 4 of room beyond it.
    const Case cases[] = {
        {"no bleeds, 4 free", 0, 0, 104, 110, 110},
        {"bleeds 2 and 3, 4 free", 2, 3, 110, 110, 116},
        {"already touching", 0, 0, 100, 110, 110},
        {"room enough", 0, 0, 120, 110, 120},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m.positions.Clear();
        const int a = Add(0, 0, 100, 50, c.bleedA);
        const int b = Add(c.xB, 0, 50, 50, c.bleedB);
        const int d = Add(c.xB + 60, 0, 50, 50, c.bleedB);
        m.ResizeFreePositions({a}, {FPoint(c.widthA, 0)});
        EXPECT_DOUBLE_EQ(W(a), c.widthA);
        EXPECT_DOUBLE_EQ(X(a), 0);
        EXPECT_DOUBLE_EQ(X(b), c.expectedB);
        EXPECT_DOUBLE_EQ(X(d), c.expectedB + 60);
        EXPECT_DOUBLE_EQ(H(a), 50);
        // The stored bleed rectangle follows the move.
        EXPECT_DOUBLE_EQ(m.GetPosition(static_cast<unsigned>(b)).bleedrect.x,
                         c.expectedB - c.bleedB);
    }
}

TEST_F(FreeShiftTest, WideningTheMiddleOfThreeMovesTheWholeTailBehindIt)
{
    const int a = Add(0, 0, 50, 50);
    const int b = Add(60, 0, 50, 50);
    const int c = Add(120, 0, 50, 50);
    const int below = Add(130, 100, 50, 50);
    m.ResizeFreePositions({b}, {FPoint(70, -1)});
    EXPECT_DOUBLE_EQ(X(a), 0);
    EXPECT_DOUBLE_EQ(X(b), 60);
    EXPECT_DOUBLE_EQ(W(b), 70);
    // B now ends at 130: C, 10 away before, is pushed to touch it.
    EXPECT_DOUBLE_EQ(X(c), 130);
    // A position in another band does not limit the push, but it lies
    // behind the split in x order and keeps its place among the moved.
    EXPECT_DOUBLE_EQ(X(below), 140);
    EXPECT_DOUBLE_EQ(Y(below), 100);
}

TEST_F(FreeShiftTest, NeighboursInOtherBandsDoNotMove)
{
    const int a = Add(0, 0, 100, 50);
    const int b = Add(110, 100, 50, 50);
    const int c = Add(0, 60, 50, 50);
    m.ResizeFreePositions({a}, {FPoint(200, 0)});
    EXPECT_DOUBLE_EQ(W(a), 200);
    EXPECT_DOUBLE_EQ(X(b), 110);
    EXPECT_DOUBLE_EQ(X(c), 0);
    EXPECT_DOUBLE_EQ(Y(c), 60);
}

TEST_F(FreeShiftTest, WithoutShiftingOrOutsideFreeModeOnlyTheSizeChanges)
{
    for (const bool free : {false, true})
    {
        SCOPED_TRACE(free);
        m.positions.Clear();
        m.freemode = free;
        m.shiftposfreemode = !free;
        const int a = Add(0, 0, 100, 50);
        const int b = Add(104, 0, 50, 50);
        m.ResizeFreePositions({a, b}, {FPoint(150, 0), FPoint(0, 80)});
        EXPECT_DOUBLE_EQ(W(a), 150);
        EXPECT_DOUBLE_EQ(H(a), 50);
        EXPECT_DOUBLE_EQ(W(b), 50);
        EXPECT_DOUBLE_EQ(H(b), 80);
        EXPECT_DOUBLE_EQ(X(b), 104);
    }
}

TEST_F(FreeShiftTest, GrowingInBothDirectionsPushesRightAndDown)
{
    const int a = Add(0, 0, 50, 50);
    const int right = Add(60, 0, 50, 50);
    const int down = Add(0, 60, 50, 50);
    m.SetFreePositionsSize({a}, FPoint(70, 70), true, true);
    EXPECT_DOUBLE_EQ(W(a), 70);
    EXPECT_DOUBLE_EQ(H(a), 70);
    EXPECT_DOUBLE_EQ(X(right), 70);
    EXPECT_DOUBLE_EQ(Y(right), 0);
    EXPECT_DOUBLE_EQ(X(down), 0);
    EXPECT_DOUBLE_EQ(Y(down), 70);
}

TEST_F(FreeShiftTest, SetFreePositionsSizeSetsOnlyTheDimensionsAskedFor)
{
    struct Case
    {
        bool setWidth, setHeight;
        double width, height;
    };
    const Case cases[] = {
        {true, false, 80, 50}, {false, true, 50, 90}, {true, true, 80, 90}, {false, false, 50, 90}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.setWidth << c.setHeight);
        m.positions.Clear();
        const int a = Add(0, 0, 50, 50);
        m.SetFreePositionsSize({a}, FPoint(80, 90), c.setWidth, c.setHeight);
        EXPECT_DOUBLE_EQ(W(a), c.width);
        EXPECT_DOUBLE_EQ(H(a), c.height);
    }
}

TEST_F(FreeShiftTest, ShrinkingPullsTheTailBackButNeverPastTheResizedEdge)
{
    // The gap of 10 behind A is kept.
    const int a = Add(0, 0, 100, 50);
    const int b = Add(110, 0, 50, 50);
    m.ResizeFreePositions({a}, {FPoint(80, 0)});
    EXPECT_DOUBLE_EQ(W(a), 80);
    EXPECT_DOUBLE_EQ(X(b), 90);

    // B starts inside A: pulling it back by the full 90 would take it to
    // -70; it stops on A's left edge.
    m.positions.Clear();
    const int c = Add(0, 0, 100, 50);
    const int d = Add(20, 0, 50, 50);
    m.ResizeFreePositions({c}, {FPoint(10, 0)});
    EXPECT_DOUBLE_EQ(W(c), 10);
    EXPECT_DOUBLE_EQ(X(d), 0);
}

TEST_F(FreeShiftTest, ShrinkingStopsWhereAnotherPositionHoldsTheTail)
{
    // B behind the shrinking A also lies behind the tall P, which ends at
    // 105: B can come back only to P's end (clearance 0), by 5.
    const int a = Add(0, 0, 100, 50);
    const int p = Add(0, 60, 105, 50);
    const int b = Add(110, 0, 50, 110);
    m.ResizeFreePositions({a}, {FPoint(80, 0)});
    EXPECT_DOUBLE_EQ(X(p), 0);
    EXPECT_DOUBLE_EQ(X(b), 105);
}

TEST_F(FreeShiftTest, AutomaticSizeChangesMoveTheOthersApart)
{
    const int a = Add(0, 0, 50, 50);
    const int b = Add(60, 0, 50, 50);
    const int c = Add(0, 60, 50, 50);
    const PoziceArray previous = m.positions;
    // The automatic size made A 20 wider and 15 higher.
    m.positions[0].poswidth = 70;
    m.positions[0].posheight = 65;
    m.ShiftAfterAutoSize(previous);
    EXPECT_DOUBLE_EQ(W(a), 70);
    EXPECT_DOUBLE_EQ(H(a), 65);
    EXPECT_DOUBLE_EQ(X(b), 70);
    EXPECT_DOUBLE_EQ(Y(c), 65);

    // Nothing changed: nothing moves.
    const PoziceArray same = m.positions;
    m.ShiftAfterAutoSize(same);
    EXPECT_DOUBLE_EQ(X(b), 70);
    EXPECT_DOUBLE_EQ(Y(c), 65);
}

TEST_F(FreeShiftTest, MakeRoomPushesTheRowByTheNeededAmountOnly)
{
    const int a = Add(0, 0, 50, 50);
    const int b = Add(60, 0, 50, 50);
    const int c = Add(120, 0, 50, 80);
    const int far = Add(300, 0, 50, 50);
    const int chained = Add(180, 60, 50, 50); // in C's band, not the block's
    const int other = Add(130, 100, 50, 50);  // in nobody's band
    // B duplicated one step (60) to the right: the copy lands at 120, where
    // C is; C must move 50 to touch it.
    m.MakeRoom(FRect(120, 0, 50, 50), FRect(60, 0, 50, 50), true, FPoint(60, 0), false, FSides());
    EXPECT_DOUBLE_EQ(X(a), 0);
    EXPECT_DOUBLE_EQ(X(b), 60);
    EXPECT_DOUBLE_EQ(X(c), 170);
    EXPECT_DOUBLE_EQ(X(far), 350);
    EXPECT_DOUBLE_EQ(X(chained), 230);
    EXPECT_DOUBLE_EQ(X(other), 130);
    EXPECT_DOUBLE_EQ(Y(c), 0);
}

TEST_F(FreeShiftTest, MakeRoomKeepsTheClearanceOfTheBleeds)
{
    const int b = Add(60, 0, 50, 50, 3);
    // A block of 50 inserted at 55 with bleeds of 2: B needs 2 x 3 beyond
    // its end.
    m.MakeRoom(FRect(55, 0, 50, 50), FRect(55, 0, 0, 50), true, FPoint(100, 0), false,
               FSides(2, 2, 2, 2));
    EXPECT_DOUBLE_EQ(X(b), 111);
}

TEST_F(FreeShiftTest, MakeRoomBackwardAndDownward)
{
    const int a = Add(0, 0, 50, 50);
    Add(100, 0, 50, 50);
    m.MakeRoom(FRect(40, 0, 50, 50), FRect(100, 0, 50, 50), true, FPoint(-60, 0), true, FSides());
    EXPECT_DOUBLE_EQ(X(a), -10);

    m.positions.Clear();
    const int top = Add(0, 0, 50, 50);
    const int under = Add(0, 60, 50, 50);
    m.MakeRoom(FRect(0, 55, 50, 50), FRect(0, 0, 50, 50), false, FPoint(0, 55), false, FSides());
    EXPECT_DOUBLE_EQ(Y(top), 0);
    EXPECT_DOUBLE_EQ(Y(under), 105);
}

TEST_F(FreeShiftTest, MakeRoomMovesNothingThatOnlyTouches)
{
    struct Case
    {
        const char* name;
        double x, y;
        double expectedX;
    };
    // Block (120, 0, 50, 50); touching within 0.0005 mm is not overlapping.
    const Case cases[] = {
        {"clear of the block", 300, 0, 300},
        {"band touches within tolerance", 150, 49.9996, 150},
        {"band overlaps beyond tolerance", 150, 49.999, 170},
        {"edge touches the block", 170, 0, 170},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m.positions.Clear();
        const int p = Add(c.x, c.y, 50, 50);
        m.MakeRoom(FRect(120, 0, 50, 50), FRect(120, 0, 0, 50), true, FPoint(60, 0), false,
                   FSides());
        EXPECT_NEAR(X(p), c.expectedX, 1e-9);
    }
}

TEST_F(FreeShiftTest, MakeRoomDoesNothingOutsideFreeModeOrForAnEmptyBlock)
{
    const int b = Add(60, 0, 50, 50);
    m.MakeRoom(FRect(55, 0, 0, 0), FRect(55, 0, 0, 50), true, FPoint(100, 0), false, FSides());
    EXPECT_DOUBLE_EQ(X(b), 60);
    m.freemode = false;
    m.MakeRoom(FRect(55, 0, 50, 50), FRect(55, 0, 0, 50), true, FPoint(100, 0), false, FSides());
    EXPECT_DOUBLE_EQ(X(b), 60);
}

TEST_F(FreeShiftTest, DamagedInputEndsWithoutTouchingOtherPositions)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int a = Add(0, 0, 100, 50);
    const int b = Add(nan, 0, 50, 50);
    const int c = Add(104, 0, 50, 50);
    // Indexes past the end and a size list shorter than the index list.
    m.ResizeFreePositions({a, 7, -1}, {FPoint(110, 0), FPoint(10, 10)});
    EXPECT_EQ(m.GetPositionCount(), 3u);
    EXPECT_DOUBLE_EQ(W(a), 110);
    EXPECT_TRUE(std::isnan(X(b)));
    EXPECT_DOUBLE_EQ(X(c), 110);
    m.MakeRoom(FRect(nan, 0, 50, 50), FRect(0, 0, 1, 1), true, FPoint(10, 0), false, FSides());
    m.ResizeFreePositions({}, {});
    EXPECT_DOUBLE_EQ(X(c), 110);
}

// Positions stacked in one column, each overlapping the next: the
// search and pushes stay bounded and every position ends behind the grown
// one.
TEST_F(FreeShiftTest, ManyOverlappingPositionsEndBehindTheGrownOne)
{
    for (int i = 0; i < 200; ++i)
        Add(i * 0.5, 0, 10, 10);
    m.ResizeFreePositions({0}, {FPoint(20, 0)});
    EXPECT_DOUBLE_EQ(W(0), 20);
    for (int i = 1; i < 200; ++i)
        EXPECT_GE(X(i), X(i - 1)) << i;
}

TEST(FreeShiftRecords, OrderingTreatsNearlyEqualEdgesAsEqual)
{
    const auto record = [](double x, double y, int index)
    {
        return FRectIndex(FRect(x, y, 10, 10), FRect(x, y, 10, 10), FRect(), FPoint(-1, -1), false,
                          false, index);
    };
    struct Case
    {
        const char* name;
        double secondX;
        int first;
    };
    // Record 0 at (10, 50), record 1 at (secondX, 0).
    const Case cases[] = {
        {"x within 0.0001 mm: by y", 10.00005, 1},
        {"x apart by 0.001 mm: by x", 10.001, 0},
        {"x smaller: by x", 9.9, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        free_shift::Records records{record(10, 50, 0), record(c.secondX, 0, 1)};
        free_shift::SortByLeft(records, UnitMillimetre);
        EXPECT_EQ(records[0].index, c.first);
    }
    // In points the tolerance is 0.00028 pt: 0.0002 apart still ties.
    free_shift::Records points{record(10, 50, 0), record(10.0002, 0, 1)};
    free_shift::SortByLeft(points, UnitPoint);
    EXPECT_EQ(points[0].index, 1);
}

TEST(FreeShiftRecords, LinkBelowAndShiftedBounds)
{
    const auto record = [](double x, double y, int index)
    {
        return FRectIndex(FRect(x, y, 10, 10), FRect(x, y, 10, 10), FRect(), FPoint(-1, -1), false,
                          false, index);
    };
    free_shift::Records records{record(0, 30, 2), record(0, 0, 0), record(5, 15, 1),
                                record(10, 50, 3)};
    free_shift::LinkRecordsBelow(records, UnitMillimetre);
    ASSERT_EQ(records[0].index, 0);
    EXPECT_EQ(records[0].below, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(records[1].below, (std::vector<int32_t>{2, 3}));
    // Record 3 starts where 2 ends: touching is not sharing the column.
    EXPECT_TRUE(records[2].below.empty());

    // Sorted by top: (0,0) (5,15) (0,30) (10,50); the last two move by 7.
    const FRect bounds = free_shift::GetShiftedBounds(false, 2, 7, records);
    EXPECT_DOUBLE_EQ(bounds.x, 0);
    EXPECT_DOUBLE_EQ(bounds.y, 0);
    EXPECT_DOUBLE_EQ(bounds.width, 20);
    EXPECT_DOUBLE_EQ(bounds.height, 67);
    const FRect none = free_shift::GetShiftedBounds(false, -1, 7, records);
    EXPECT_DOUBLE_EQ(none.width, 0);
    EXPECT_DOUBLE_EQ(none.height, 0);
}

class AutoBleedsTest : public FreeShiftTest
{
protected:
    // A position 100 x 50 showing a page 110 x 50 with bleeds of 3 on sheet
    // 1, front.
    int AddPagePosition()
    {
        SourcePage page(wxS("a.pdf"), 1);
        page.trimRect = page.trimRectRounded = FRect(0, 0, 110, 50);
        page.bleed = page.bleedRounded = FSides(3, 3, 3, 3);
        document.groups->AddGroup(0);
        document.groups->FindGroup(0).InsertPage(1, page, 0);
        const int a = Add(0, 0, 100, 50);
        Pozice& p = m.positions[0];
        p.posautobleed = true;
        p.pospagefront = 0;
        p.pospagefrontgrouppages = 0;
        p.posalignhoriz = 1;
        p.posalignvert = 1;
        m.onesided = true;
        m.sheets.ResetAll(1);
        m.sheets.SetSheetCount(1);
        m.sheets.SetPage(1, 0, false, 0, 0);
        return a;
    }
    static bool Limit(const DataProstredi*, double& limit)
    {
        limit = 5;
        return true;
    }
};

TEST_F(AutoBleedsTest, CentredPageOverhangsEvenlyAndTheJobLimitCaps)
{
    const int a = AddPagePosition();
    FSides b = m.GetAutoBleedsForSize(a, FPoint(-1, -1), false, false);
    EXPECT_DOUBLE_EQ(b.left, 8);
    EXPECT_DOUBLE_EQ(b.right, 8);
    EXPECT_DOUBLE_EQ(b.top, 3);
    EXPECT_DOUBLE_EQ(b.bottom, 3);

    // At width 104 given: (110 - 104) / 2 + 3.
    b = m.GetAutoBleedsForSize(a, FPoint(104, -1), true, false);
    EXPECT_DOUBLE_EQ(b.left, 6);

    // Left aligned: the left keeps the page bleed, the right takes the rest.
    m.positions[0].posalignhoriz = 0;
    b = m.GetAutoBleedsForSize(a, FPoint(-1, -1), false, false);
    EXPECT_DOUBLE_EQ(b.left, 3);
    EXPECT_DOUBLE_EQ(b.right, 13);
    m.positions[0].posalignhoriz = 1;

    SetJobBleedLimitLookup(&AutoBleedsTest::Limit);
    b = m.GetAutoBleedsForSize(a, FPoint(-1, -1), false, false);
    SetJobBleedLimitLookup(nullptr);
    EXPECT_DOUBLE_EQ(b.left, 5);
    EXPECT_DOUBLE_EQ(b.right, 5);
    EXPECT_DOUBLE_EQ(b.top, 3);

    // Without automatic bleed the position's own bleeds count, negatives
    // as 0.
    m.positions[0].posautobleed = false;
    m.positions[0].posbleedleft = -2;
    m.positions[0].posbleedright = 4;
    b = m.GetAutoBleedsForSize(a, FPoint(-1, -1), false, false);
    EXPECT_DOUBLE_EQ(b.left, 0);
    EXPECT_DOUBLE_EQ(b.right, 4);
}

TEST_F(AutoBleedsTest, ResizingUsesTheBleedsOfTheNewSize)
{
    const int a = AddPagePosition();
    const int b = Add(120, 0, 50, 50);
    // Narrowing A to 90 raises its automatic bleeds to (110 - 90) / 2 + 3
    // = 13 each: B, 30 behind A's new end, comes back only as far as the
    // clearance of 2 x 13 allows.
    m.ResizeFreePositions({a}, {FPoint(90, 0)});
    EXPECT_DOUBLE_EQ(W(a), 90);
    EXPECT_DOUBLE_EQ(X(b), 116);
}

TEST_F(AutoBleedsTest, TheBackSeesThePageBleedsMirrored)
{
    const int a = AddPagePosition();
    SourcePage& page = *document.groups->FindGroup(0).GetPageAt(0);
    page.bleed = page.bleedRounded = FSides(1, 5, 0, 0);
    Pozice& p = m.positions[0];
    p.posalignhoriz = 0;
    const FSides front = m.GetAutoBleedsForSize(a, FPoint(-1, -1), false, false);
    EXPECT_DOUBLE_EQ(front.left, 1);
    EXPECT_DOUBLE_EQ(front.right, 110 + 5 - 100);

    // The same page on the back: its right bleed of 5 faces left there,
    // and the largest of both sides counts.
    m.onesided = false;
    p.pospageback = 0;
    p.pospagebackgrouppages = 0;
    m.sheets.SetPage(1, 0, true, 0, 0);
    const FSides both = m.GetAutoBleedsForSize(a, FPoint(-1, -1), false, false);
    EXPECT_DOUBLE_EQ(both.left, 5);
    EXPECT_DOUBLE_EQ(both.right, 15);
}

} // namespace
