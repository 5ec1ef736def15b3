#include "FRectIndex.h"
#include "LengthUnit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

FRect Rect(double x, double y, double width, double height)
{
    FRect r;
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    return r;
}

// left, right, top, bottom
FRect Bleeds(double left, double right, double top, double bottom)
{
    return Rect(left, right, top, bottom);
}

FRectIndex Record(const FRect& rect, const FRect& bleeds, bool widthset = false,
                  bool heightset = false, FPoint size = FPoint(-1, -1), int index = 0)
{
    const FRect bleedrect = rect.ExpandedByBleeds(bleeds);
    return FRectIndex(rect, bleedrect, bleeds, size, widthset, heightset, index);
}

class FRectIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedUnit = CurrentLengthUnit;
        CurrentLengthUnit = UnitMillimetre;
    }
    void TearDown() override { CurrentLengthUnit = m_savedUnit; }

private:
    int m_savedUnit = UnitMillimetre;
};

TEST_F(FRectIndexTest, ConstructionKeepsStartingRectanglesAndFillsMissingSize)
{
    const FRectIndex r =
        Record(Rect(10, 20, 30, 40), Bleeds(1, 2, 3, 4), true, false, FPoint(-1, 50), 6);
    EXPECT_DOUBLE_EQ(r.size.x, 30);
    EXPECT_DOUBLE_EQ(r.size.y, 50);
    EXPECT_DOUBLE_EQ(r.bleedrect.x, 9);
    EXPECT_DOUBLE_EQ(r.bleedrect.width, 33);
    EXPECT_DOUBLE_EQ(r.startbleedrect.height, 47);
    EXPECT_DOUBLE_EQ(r.startrect.y, 20);
    EXPECT_DOUBLE_EQ(r.bleedright, 2);
    EXPECT_DOUBLE_EQ(r.bleedbottom, 4);
    EXPECT_TRUE(r.widthset);
    EXPECT_FALSE(r.heightset);
    EXPECT_EQ(r.index, 6);
    EXPECT_EQ(r.shiftx, 0);
    EXPECT_TRUE(r.below.empty());

    // A negative size of a negative rectangle stays.
    const FRectIndex odd(Rect(0, 0, -5, 10), Rect(0, 0, -5, 10), Bleeds(0, 0, 0, 0), FPoint(-2, -3),
                         false, false, 1);
    EXPECT_DOUBLE_EQ(odd.size.x, -2);
    EXPECT_DOUBLE_EQ(odd.size.y, 10);
}

TEST_F(FRectIndexTest, ClearanceUsesTheLargerFacingBleed)
{
    // A: 0..100 with a right bleed of 3; B starts at 110.
    const FRectIndex a = Record(Rect(0, 0, 100, 50), Bleeds(0, 3, 0, 2));
    const FRectIndex b = Record(Rect(110, 60, 100, 50), Bleeds(1, 0, 5, 0));
    EXPECT_DOUBLE_EQ(a.GetClearanceDistance(true, b), 110 - 100 - 2 * 3);
    EXPECT_DOUBLE_EQ(a.GetClearanceDistance(false, b), 60 - 50 - 2 * 5);

    const FRectIndex wideLeft = Record(Rect(110, 0, 10, 10), Bleeds(4, 0, 0, 0));
    EXPECT_DOUBLE_EQ(a.GetClearanceDistance(true, wideLeft), 110 - 100 - 2 * 4);
}

TEST_F(FRectIndexTest, ClearanceTakesTheBleedWhenTheSetSizeMatchesTheRectangle)
{
    // The bleed rectangle reaches 1 beyond the right edge, the bleed says 3.
    const FRect rect = Rect(0, 0, 100, 50);
    const FRect bleedrect = Rect(0, 0, 101, 50);
    const FRect bleeds = Bleeds(0, 3, 0, 0);
    const FRectIndex b = Record(Rect(110, 0, 10, 10), Bleeds(0, 0, 0, 0));

    const FRectIndex fromRectangles(rect, bleedrect, bleeds, FPoint(-1, -1), false, false, 0);
    EXPECT_DOUBLE_EQ(fromRectangles.GetClearanceDistance(true, b), 10 - 2 * 1);

    const FRectIndex sameSize(rect, bleedrect, bleeds, FPoint(100.00005, -1), true, false, 0);
    EXPECT_DOUBLE_EQ(sameSize.GetClearanceDistance(true, b), 10 - 2 * 3);

    const FRectIndex otherSize(rect, bleedrect, bleeds, FPoint(120, -1), true, false, 0);
    EXPECT_DOUBLE_EQ(otherSize.GetClearanceDistance(true, b), 10 - 2 * 1);

    // The height flag decides the vertical form, not the width flag.
    const FRectIndex vertical(rect, Rect(0, 0, 100, 51), Bleeds(0, 0, 0, 3), FPoint(100, 50), true,
                              false, 0);
    const FRectIndex below = Record(Rect(0, 60, 10, 10), Bleeds(0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(vertical.GetClearanceDistance(false, below), 10 - 2 * 1);
}

TEST_F(FRectIndexTest, RequiredPush)
{
    const FRectIndex a = Record(Rect(0, 0, 100, 50), Bleeds(0, 3, 0, 1));
    const FRectIndex b = Record(Rect(110, 55, 10, 10), Bleeds(2, 0, 2, 0));
    double push = -1;
    // Grown to 108 wide: 108 + 2 x 3 reaches past 110 by 4.
    EXPECT_TRUE(a.GetRequiredPush(true, Rect(0, 0, 108, 50), b, &push));
    EXPECT_DOUBLE_EQ(push, 4);
    // At 104 + 6 = 110 it just touches: no push.
    push = -1;
    EXPECT_FALSE(a.GetRequiredPush(true, Rect(0, 0, 104, 50), b, &push));
    EXPECT_DOUBLE_EQ(push, -1);
    // Vertically the larger bleed is B's top one.
    EXPECT_TRUE(a.GetRequiredPush(false, Rect(0, 0, 100, 52), b, &push));
    EXPECT_DOUBLE_EQ(push, 52 + 4 - 55);
}

TEST_F(FRectIndexTest, RestoreDistance)
{
    // A was 0..100, B started at 110 (10 apart). A shrinks to 80.
    FRectIndex a = Record(Rect(0, 0, 100, 50), Bleeds(0, 0, 0, 0), true, false, FPoint(80, 50));
    FRectIndex b = Record(Rect(110, 0, 20, 50), Bleeds(0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(a.GetRestoreDistance(true, b), 110 - 0 - 80 - 10);

    // B started inside A (overlapping by 50) and A shrinks to 20: restoring
    // the old distance would put B before A's near edge, so the distance
    // between the near edges is the answer.
    const FRectIndex shrunk =
        Record(Rect(0, 0, 100, 50), Bleeds(0, 0, 0, 0), true, false, FPoint(20, 50));
    const FRectIndex inside = Record(Rect(50, 0, 20, 50), Bleeds(0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(shrunk.GetRestoreDistance(true, inside), 50);

    FRectIndex top = Record(Rect(0, 0, 10, 100), Bleeds(0, 0, 0, 0), false, true, FPoint(10, 70));
    const FRectIndex under = Record(Rect(0, 120, 10, 10), Bleeds(0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(top.GetRestoreDistance(false, under), 120 - 0 - 70 - 20);
}

TEST_F(FRectIndexTest, OrderingsBreakTiesWithinTheTolerance)
{
    const auto at = [](double x, double y, double width)
    { return Record(Rect(x, y, width, 10), Bleeds(0, 0, 0, 0)); };
    const FRectIndex a = at(10.00005, 5, 10);
    const FRectIndex b = at(10, 7, 10);
    // x within 0.0001 mm: the top edges decide.
    EXPECT_LT(FRectIndex::CompareByLeft(a, b), 0);
    EXPECT_GT(FRectIndex::CompareByLeft(b, a), 0);
    EXPECT_LT(FRectIndex::CompareByLeft(at(9, 9, 1), b), 0);
    EXPECT_EQ(FRectIndex::CompareByLeft(a, a), 0);

    // Right edges descending, then top.
    EXPECT_LT(FRectIndex::CompareByRight(at(0, 0, 30), at(10, 0, 10)), 0);
    EXPECT_LT(FRectIndex::CompareByRight(at(0, 1, 20), at(10, 2, 10.00005)), 0);

    // Top edges ascending, then left.
    EXPECT_LT(FRectIndex::CompareByTop(at(50, 1, 1), at(0, 2, 1)), 0);
    EXPECT_LT(FRectIndex::CompareByTop(at(0, 2.00005, 1), at(5, 2, 1)), 0);

    // In centimetres the same 0.00005 is a real difference.
    CurrentLengthUnit = UnitCentimetre;
    EXPECT_GT(FRectIndex::CompareByLeft(a, b), 0);

    std::vector<FRectIndex> records = {at(20, 0, 1), b, a, at(0, 50, 1)};
    CurrentLengthUnit = UnitMillimetre;
    std::sort(records.begin(), records.end(),
              [](const FRectIndex& l, const FRectIndex& r)
              { return FRectIndex::CompareByLeft(l, r) < 0; });
    EXPECT_DOUBLE_EQ(records[0].rect.x, 0);
    EXPECT_DOUBLE_EQ(records[1].rect.y, 5);
    EXPECT_DOUBLE_EQ(records[2].rect.y, 7);
    EXPECT_DOUBLE_EQ(records[3].rect.x, 20);
}

TEST(FRectIsZero, OnlyAllFourExactlyZero)
{
    EXPECT_TRUE(IsZero(FRect()));
    EXPECT_FALSE(IsZero(Rect(0, 0, 0, 1e-300)));
    EXPECT_FALSE(IsZero(Rect(-1e-12, 0, 0, 0)));
}

} // namespace
