#include "Montaz.h"
#include "PositionHitTest.h"

#include <gtest/gtest.h>

#include <string>

// Clicks and rubber bands on the positions of an imposition, in sheet
// coordinates. Positions are 100 x 50 unless a test says otherwise.
namespace
{

void Place(Pozice& p, double x, double y, double w = 100, double h = 50)
{
    p.posleft = x;
    p.postop = y;
    p.poswidth = w;
    p.posheight = h;
    p.posbleedleft = p.posbleedright = p.posbleedtop = p.posbleedbottom = 0;
    p.UpdateBleedRect();
}

// "F" front selected, "B" back, "FB" both, "-" none; one letter group per
// position.
std::string Selection(const Montaz& m)
{
    std::string out;
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
    {
        const Pozice& p = m.GetPosition(i);
        if (i)
            out += ' ';
        if (!p.selectedfront && !p.selectedback)
            out += '-';
        if (p.selectedfront)
            out += 'F';
        if (p.selectedback)
            out += 'B';
    }
    return out;
}

// Three positions in a row at x 0, 110 and 220.
Montaz Row(bool freeLayout)
{
    Montaz m(nullptr, 1, 0, nullptr);
    m.positions.Clear();
    for (int i = 0; i < 3; ++i)
    {
        Pozice p;
        Place(p, 110.0 * i, 0);
        m.positions.Add(p);
    }
    m.freemode = freeLayout;
    m.onesided = false;
    return m;
}

// Three positions stacked at the same place.
Montaz Stack()
{
    Montaz m(nullptr, 1, 0, nullptr);
    m.positions.Clear();
    for (int i = 0; i < 3; ++i)
    {
        Pozice p;
        Place(p, 10, 10);
        m.positions.Add(p);
    }
    m.freemode = true;
    m.onesided = false;
    return m;
}

bool Click(Montaz& m, double x, double y, bool shift, bool ctrl, int side = 0,
           int* index = nullptr, bool bothSides = false)
{
    Pozice* hit = nullptr;
    int found = -2;
    const bool result = m.HitTestPosition(x, y, true, shift, ctrl, &hit, side, &found, bothSides);
    if (index)
        *index = found;
    if (result)
    {
        EXPECT_EQ(hit, &m.positions[static_cast<unsigned>(found)]);
    }
    return result;
}

TEST(PositionSelection, ClicksFollowTheShiftAndCtrlRules)
{
    Montaz m = Row(false);
    int index = -1;

    // A plain click selects the one position and makes it the anchor.
    EXPECT_TRUE(Click(m, 150, 25, false, false, 0, &index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Selection(m), "- F -");
    EXPECT_EQ(m.currentposition, 1);

    // Shift adds; a plain click elsewhere leaves only that one.
    EXPECT_TRUE(Click(m, 10, 25, true, false));
    EXPECT_EQ(Selection(m), "F F -");
    EXPECT_TRUE(Click(m, 300, 25, false, false));
    EXPECT_EQ(Selection(m), "- - F");

    // Ctrl toggles one position and keeps the others.
    EXPECT_TRUE(Click(m, 10, 25, false, true));
    EXPECT_EQ(Selection(m), "F - F");
    EXPECT_EQ(m.currentposition, 0);
    EXPECT_TRUE(Click(m, 10, 25, false, true));
    EXPECT_EQ(Selection(m), "- - F");
    // Toggled off: the position is hit but is no anchor.
    EXPECT_EQ(m.currentposition, -1);

    // A plain click on empty sheet deselects everything.
    EXPECT_FALSE(Click(m, 105, 25, false, false, 0, &index));
    EXPECT_EQ(Selection(m), "- - -");
    EXPECT_EQ(m.currentposition, -1);
}

TEST(PositionSelection, SidesOfOnePosition)
{
    Montaz m = Row(false);
    m.positions[0].selectedback = true;
    // A plain click on the front leaves only the front selected ...
    EXPECT_TRUE(Click(m, 10, 10, false, false, 0));
    EXPECT_EQ(Selection(m), "F - -");
    // ... Shift keeps the back.
    m.positions[0].selectedback = true;
    m.positions[0].selectedfront = false;
    EXPECT_TRUE(Click(m, 10, 10, true, false, 0));
    EXPECT_EQ(Selection(m), "FB - -");
    // Clicking on the back side makes the back the anchor's side.
    EXPECT_TRUE(Click(m, 120, 10, false, false, 1));
    EXPECT_EQ(Selection(m), "- B -");
    EXPECT_EQ(m.currentposition, 1);
    EXPECT_TRUE(m.currentpositionback);

    // Both sides at once (the plain click clears the positions below); a
    // Ctrl toggle clears both when either is set.
    EXPECT_TRUE(Click(m, 250, 10, false, false, 0, nullptr, true));
    EXPECT_EQ(Selection(m), "- - FB");
    m.positions[2].selectedfront = false;
    EXPECT_TRUE(Click(m, 250, 10, false, true, 0, nullptr, true));
    EXPECT_EQ(Selection(m), "- - -");
    EXPECT_TRUE(Click(m, 250, 10, false, true, 0, nullptr, true));
    EXPECT_EQ(Selection(m), "- - FB");

    // One-sided: a selected back does not count for the toggle.
    m.onesided = true;
    m.positions[2].selectedfront = false;
    EXPECT_TRUE(Click(m, 250, 10, false, true, 0, nullptr, true));
    EXPECT_EQ(Selection(m), "- - FB");
}

TEST(PositionSelection, TheTopmostOfOverlappingPositionsIsHit)
{
    Montaz m = Row(false);
    Place(m.positions[1], 50, 0);
    int index = -1;
    EXPECT_TRUE(Click(m, 75, 25, false, false, 0, &index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Selection(m), "- F -");
    // Without select nothing changes.
    Pozice* hit = nullptr;
    EXPECT_TRUE(m.HitTestPosition(20, 25, false, false, false, &hit, 0, &index, false));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Selection(m), "- F -");
}

TEST(PositionSelection, FreeLayoutPressKeepsTheSelectionTogether)
{
    Montaz m = Row(true);
    m.positions[0].selectedfront = true;
    m.positions[2].selectedfront = true;
    int index = -1;
    EXPECT_TRUE(Click(m, 250, 25, false, false, 0, &index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(Selection(m), "F - F");
    EXPECT_EQ(m.currentposition, 2);
    // An unselected one is clicked as in a grid.
    EXPECT_TRUE(Click(m, 150, 25, false, false, 0, &index));
    EXPECT_EQ(Selection(m), "- F -");
}

TEST(PositionSelection, CtrlShiftCyclesDownThroughAStack)
{
    Montaz m = Stack();
    m.positions[2].selectedfront = true;
    const char* expected[] = {"- F -", "F - -", "- - F", "- F -"};
    int index = -1;
    for (const char* step : expected)
    {
        EXPECT_TRUE(Click(m, 50, 30, true, true, 0, &index));
        EXPECT_EQ(Selection(m), step);
        EXPECT_EQ(m.currentposition, index);
    }
    // Nothing under the point: everything goes.
    EXPECT_FALSE(Click(m, 500, 500, true, true));
    EXPECT_EQ(Selection(m), "- - -");
}

TEST(PositionSelection, HitAreaGrowsByBleedsAndInwardBleedsNeverShrinkIt)
{
    struct Case
    {
        double left, right, top, bottom;
        double x, y;
        bool hit;
    };
    // Position (100, 100) 100 x 50.
    const Case cases[] = {
        {3, 0, 0, 0, 97, 120, true},    // inside the left bleed
        {3, 0, 0, 0, 96.9, 120, false}, // beyond it
        {0, 2, 0, 0, 202, 120, true},   // right edge of the bleed, included
        {0, 0, 4, 0, 150, 96, true},
        {0, 0, 0, 2, 150, 152, true},
        {-2, -2, -2, 0, 100, 100, true}, // inward bleeds do not shrink the area
        {0, 0, 0, -2, 150, 148.5, true},  // nor does the bottom one
        {0, 0, 0, -2, 150, 150, true},
        {-2, -2, -2, -2, 200, 150, true},
        {0, 0, 0, -2, 150, 150.1, false},
    };
    for (const Case& c : cases)
    {
        Pozice p;
        Place(p, 100, 100);
        p.posbleedleft = c.left;
        p.posbleedright = c.right;
        p.posbleedtop = c.top;
        p.posbleedbottom = c.bottom;
        EXPECT_EQ(IsInHitArea(p, FPoint(c.x, c.y)), c.hit) << c.x << "," << c.y;
    }
    // Every bleed inward: the area is the position's own rectangle.
    Pozice inward;
    Place(inward, 100, 100);
    inward.posbleedleft = inward.posbleedright = inward.posbleedtop = inward.posbleedbottom = -3;
    const FRect area = GetPositionHitArea(inward);
    EXPECT_DOUBLE_EQ(area.x, 100);
    EXPECT_DOUBLE_EQ(area.y, 100);
    EXPECT_DOUBLE_EQ(area.width, 100);
    EXPECT_DOUBLE_EQ(area.height, 50);
}

TEST(PositionSelection, RubberBandsInBothDirections)
{
    Montaz m = Row(false);
    m.currentposition = 1;
    // Left to right over the first two; the band only touches the second's
    // edge at x = 110.
    EXPECT_TRUE(m.SelectInRect(FRect(-10, 10, 120, 10), false, false, 0, false));
    EXPECT_EQ(Selection(m), "F F -");
    EXPECT_EQ(m.currentposition, -1);
    // Right to left (negative width) over the last one only.
    FRect reversed;
    reversed.x = 330;
    reversed.y = 60;
    reversed.width = -100;
    reversed.height = -20;
    EXPECT_TRUE(m.SelectInRect(reversed, false, false, 0, false));
    EXPECT_EQ(Selection(m), "- - F");
    // Shift adds on the back and keeps the rest.
    EXPECT_TRUE(m.SelectInRect(FRect(0, 0, 10, 10), true, false, 1, false));
    EXPECT_EQ(Selection(m), "B - F");
    // Ctrl toggles what the band touches.
    EXPECT_TRUE(m.SelectInRect(FRect(215, 0, 30, 10), false, true, 0, false));
    EXPECT_EQ(Selection(m), "B - -");
    // A band over nothing clears a plain selection.
    EXPECT_FALSE(m.SelectInRect(FRect(0, 300, 10, 10), false, false, 0, false));
    EXPECT_EQ(Selection(m), "- - -");
}

TEST(PositionSelection, OrderQueriesOfTheContextMenu)
{
    Montaz m = Row(true);
    EXPECT_FALSE(m.HasSelectedPositions());
    EXPECT_TRUE(m.IsTopPositionSelectedOrNone());
    EXPECT_TRUE(m.IsBottomPositionSelectedOrNone());
    m.positions[1].selectedfront = true;
    EXPECT_TRUE(m.HasSelectedPositions());
    EXPECT_FALSE(m.IsTopPositionSelectedOrNone());
    EXPECT_FALSE(m.IsBottomPositionSelectedOrNone());
    m.positions[2].selectedback = true;
    EXPECT_TRUE(m.IsTopPositionSelectedOrNone());
    // A back selection does not count on a one-sided layout.
    m.onesided = true;
    EXPECT_FALSE(m.IsTopPositionSelectedOrNone());
    m.positions.Clear();
    EXPECT_TRUE(m.IsTopPositionSelectedOrNone());
    EXPECT_FALSE(m.HasSelectedPositions());
}

} // namespace
