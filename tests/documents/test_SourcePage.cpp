/*
 * Checks a page placed from a PDF: how its trim, bleed and media boxes are built, rounded,
 * converted between units and moved, how rotation, scale and placement are worked out from them,
 * and how imposition tags are kept. Most box tests start from MakePage, edit one edge, scale or
 * tag, and compare the result with hand-worked numbers. The fit and placement tests instead write
 * the rounded boxes directly. The last test covers the array that owns pages, where copies must be
 * independent and elements must keep their address.
 */
#include "SourcePage.h"

#include "LengthUnit.h"

#include <gtest/gtest.h>

namespace
{

// y is the top edge and grows upwards, with the height reaching down from it. Rect(10, 790, 580,
// 780) therefore runs from 790 down to 10.
FRect Rect(double x, double y, double width, double height)
{
    FRect r;
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    return r;
}

// 16.16 fixed point: 10 points become 655360. The cast cuts off any fraction below 1/65536, so
// callers pass whole points to get exact values. Anything from 32768 points up does not fit into
// an int32_t.
int32_t Fixed(double points)
{
    return static_cast<int32_t>(points * 65536);
}

// A page of 600 x 800 points whose trim lies 10 points inside the media box,
// with 3 points of bleed on every side, kept in points.
SourcePage MakePage(int32_t tag = -1, const Barvy& colours = Barvy())
{
    // ARect takes left, top, right, bottom, unlike FRect, which holds a corner and a size. The
    // fixed boxes and the FRect arguments below must describe the same edges: 790 - 780 = 10 is
    // the bottom of the trim.
    const ARect media(0, Fixed(800), Fixed(600), 0);
    const ARect trim(Fixed(10), Fixed(790), Fixed(590), Fixed(10));
    const ARect bleedFixed(Fixed(3), Fixed(3), Fixed(3), Fixed(3));
    return SourcePage(wxT("/jobs/a.pdf"), 2, tag, Rect(10, 790, 580, 780), trim, bleedFixed, media,
                      FSides(3, 3, 3, 3), colours, Rect(0, 800, 600, 800), 1, UnitPoint);
}

// A failure is reported at the lines in here, not at the caller, so loops that use this helper set
// a SCOPED_TRACE to tell which case broke.
void ExpectRect(const FRect& expected, const FRect& actual)
{
    EXPECT_DOUBLE_EQ(expected.x, actual.x);
    EXPECT_DOUBLE_EQ(expected.y, actual.y);
    EXPECT_DOUBLE_EQ(expected.width, actual.width);
    EXPECT_DOUBLE_EQ(expected.height, actual.height);
}

// FSides is built in the order left, right, top, bottom, which is not the clockwise order of the
// edge codes. Expected values in the tests below depend on it.
void ExpectSides(const FSides& expected, const FSides& actual)
{
    EXPECT_DOUBLE_EQ(expected.left, actual.left);
    EXPECT_DOUBLE_EQ(expected.right, actual.right);
    EXPECT_DOUBLE_EQ(expected.top, actual.top);
    EXPECT_DOUBLE_EQ(expected.bottom, actual.bottom);
}

} // namespace

TEST(SourcePageTest, ConstructorsSetTheirDefaults)
{
    const SourcePage placeholder(true);
    EXPECT_TRUE(placeholder.isDefault);
    EXPECT_EQ(-1, placeholder.GetPageNumber());
    EXPECT_TRUE(placeholder.GetFileName().empty());
    EXPECT_EQ(1.0, placeholder.scale);
    EXPECT_EQ(1, placeholder.alignHoriz);
    EXPECT_EQ(1, placeholder.alignVert);

    const SourcePage later(wxT("/jobs/b.pdf"), 7);
    EXPECT_FALSE(later.isDefault);
    EXPECT_EQ(7, later.GetPageNumber());
    EXPECT_EQ(wxT("/jobs/b.pdf"), later.GetFileName());
    EXPECT_TRUE(later.GetTags().empty());
}

TEST(SourcePageTest, BuildsFromTheEngineValues)
{
    // Process colours are filtered out when the page is built: Cyan and black by name, whatever
    // the letter case, and the unnamed entry made from four components. The two spot colours
    // remain, in their original order.
    Barvy colours;
    colours.entries.Add(Barva(wxT("Cyan"), 1.0));
    colours.entries.Add(Barva(wxT("PANTONE 185 C"), 1.0));
    colours.entries.Add(Barva(0.1, 0.2, 0.3, 0.4));
    colours.entries.Add(Barva(wxT("bLaCk"), 1.0));
    colours.entries.Add(Barva(wxT("Varnish"), 0.5));
    const SourcePage page = MakePage(12, colours);

    EXPECT_FALSE(page.boxesDiffer);
    // The rotation stored in the file is kept apart from the rotation given to the page, which
    // starts at 0, so the sizes below are not turned.
    EXPECT_EQ(1, page.fileRotation);
    EXPECT_EQ(0, page.GetRotation());
    ExpectRect(Rect(0, 800, 600, 800), page.mediaRect);
    ExpectRect(Rect(10, 790, 580, 780), page.GetPageRect());
    ExpectRect(Rect(10, 790, 580, 780), page.trimRectFromFileRounded);
    ExpectSides(FSides(10, 10, 10, 10), page.GetTrimMargins());
    // The bleed rectangle is the trim grown by 3 on each side: x 10 - 3, top 790 + 3, width 580 +
    // 6, height 780 + 6.
    ExpectRect(Rect(7, 793, 586, 786), page.GetBleedRect());
    EXPECT_EQ(Fixed(790), page.GetTrimBoxFixed().top);
    EXPECT_EQ(Fixed(3), page.GetBleedFixed().left);

    ASSERT_EQ(2u, page.colours.GetCount());
    EXPECT_EQ(wxT("PANTONE 185 C"), page.colours.Item(0).GetName());
    EXPECT_EQ(wxT("Varnish"), page.colours.Item(1).GetName());
    EXPECT_EQ(std::vector<int32_t>{12}, page.GetTags());
    // A tag of -1 stands for no imposition and must not end up in the list as a tag of its own.
    EXPECT_TRUE(MakePage(-1).GetTags().empty());
}

TEST(SourcePageTest, RoundedCopiesFollowTheUnit)
{
    // 72 points are one inch, so the media box has to come out as 25.4 mm, or 1 after the
    // conversion to inches.
    const ARect media(0, Fixed(72), Fixed(72), 0);
    const SourcePage page(wxT("/a.pdf"), 1, -1, Rect(0.123456, 25.4, 25.4, 25.4), media, ARect(), media,
                          FSides(1.00049, 0, 0, 0), Barvy(), FRect(), 0, UnitMillimetre);
    // The page keeps each box twice: exact values for further calculation and rounded ones for
    // reading. Millimetres are rounded to three decimals, so 0.123456 reads as 0.123.
    EXPECT_DOUBLE_EQ(0.123, page.GetPageRect().x);
    EXPECT_DOUBLE_EQ(0.123456, page.trimRect.x);
    EXPECT_DOUBLE_EQ(1.0, page.bleedRounded.left);
    EXPECT_NEAR(25.4, page.mediaRect.width, 1e-9);
    EXPECT_DOUBLE_EQ(25.4, page.mediaRectRounded.width);

    SourcePage inches = page;
    inches.ConvertUnit(UnitMillimetre, UnitInch);
    EXPECT_NEAR(1.0, inches.trimRect.width, 1e-12);
    EXPECT_NEAR(1.00049 / 25.4, inches.bleed.left, 1e-12);
    EXPECT_DOUBLE_EQ(0.0394, inches.bleedRounded.left);
    // Inches are rounded to four decimals, starting from the exact value: 0.123456 / 25.4 =
    // 0.00486 gives 0.0049. Converting the already rounded 0.123 would give 0.0048.
    EXPECT_DOUBLE_EQ(0.0049, inches.GetPageRect().x);
    EXPECT_NEAR(1.0, inches.mediaRect.height, 1e-9);
    // Fixed boxes stay in points.
    EXPECT_EQ(Fixed(72), inches.GetMediaBoxFixed().right);
}

TEST(SourcePageTest, MovingATrimEdgeAndBackRestoresTheBoxes)
{
    for (int side = PageSideTop; side <= PageSideLeft; ++side)
    {
        SCOPED_TRACE(side);
        SourcePage page = MakePage();
        // The edge value is the distance from the media box, not a coordinate. The result tells
        // whether the boxes now differ from those of the file, not whether this call changed
        // something, which is why the move back to 10 returns false.
        EXPECT_TRUE(page.SetTrimSide(side, 25, UnitPoint));
        EXPECT_FALSE(page.SetTrimSide(side, 10, UnitPoint));
        ExpectRect(Rect(10, 790, 580, 780), page.GetPageRect());
        ExpectSides(FSides(3, 3, 3, 3), page.bleedRounded);
        EXPECT_FALSE(page.boxesDiffer);
    }
}

TEST(SourcePageTest, MovingATrimEdgeKeepsTheBleedEdge)
{
    SourcePage page = MakePage();
    // The top edge goes to 800 - 30 = 770. The bleed takes up the 20 points the trim gave away, 3
    // + 20 = 23, so its outer edge stays at 793.
    EXPECT_TRUE(page.SetTrimSide(PageSideTop, 30, UnitPoint));
    ExpectRect(Rect(10, 770, 580, 760), page.GetPageRect());
    EXPECT_DOUBLE_EQ(23, page.bleed.top);
    ExpectRect(Rect(7, 793, 586, 786), page.GetBleedRect());

    // Outward by more than the bleed: the bleed stops at 0 and the way back
    // leaves what was clipped.
    page.ResetBoxes();
    EXPECT_FALSE(page.boxesDiffer);
    // Moving out from 10 to 2 takes 8 points from a bleed of 3, which is cut at 0 instead of
    // becoming -5. Moving back adds the full 8, so the bleed ends at 8 rather than 3 and the page
    // still counts as changed.
    page.SetTrimSide(PageSideLeft, 2, UnitPoint);
    EXPECT_EQ(0.0, page.bleed.left);
    EXPECT_TRUE(page.SetTrimSide(PageSideLeft, 10, UnitPoint));
    EXPECT_DOUBLE_EQ(8, page.bleed.left);
    ExpectRect(Rect(10, 790, 580, 780), page.GetPageRect());
}

TEST(SourcePageTest, TrimHeightsStopAtZeroWidthsDoNot)
{
    SourcePage page = MakePage();
    // A margin of 900 on a page 800 high would leave 800 - 900 - 10 = -110, which is held at 0.
    page.SetTrimSide(PageSideTop, 900, UnitPoint);
    EXPECT_EQ(0.0, page.trimRect.height);
    page.SetTrimSide(PageSideRight, 700, UnitPoint);
    // The width is left negative: 600 - 10 - 700 = -110. Code that reads trimRect.width has to
    // expect this.
    EXPECT_DOUBLE_EQ(-110, page.trimRect.width);

    SourcePage other = MakePage();
    other.SetTrimSide(PageSideBottom, 900, UnitPoint);
    EXPECT_EQ(0.0, other.trimRect.height);
}

TEST(SourcePageTest, EdgesAreNamedAsSeenAfterTheRotation)
{
    // Which edge of the page itself a visible edge is, per rotation.
    struct Case
    {
        // Rotation counts quarter turns clockwise. After one turn the page's own left edge is seen
        // at the top and its own top edge at the right.
        int rotation;
        int side;
        FSides bleed;
    };
    const Case cases[] = {
        {0, PageSideTop, FSides(3, 3, 9, 3)},   {1, PageSideTop, FSides(9, 3, 3, 3)},
        {2, PageSideTop, FSides(3, 3, 3, 9)},   {3, PageSideTop, FSides(3, 9, 3, 3)},
        {1, PageSideRight, FSides(3, 3, 9, 3)}, {1, PageSideLeft, FSides(3, 3, 3, 9)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " side " << c.side);
        SourcePage page = MakePage();
        page.rotation = c.rotation;
        EXPECT_TRUE(page.SetBleedSide(c.side, 9, UnitPoint));
        ExpectSides(c.bleed, page.bleed);

        // Moving the trim of the same visible edge grows the same own bleed.
        SourcePage trimmed = MakePage();
        trimmed.rotation = c.rotation;
        // All trim margins start at 10, so 16 moves the edge in by 6 and the bleed grows from 3 to
        // 9, the same value SetBleedSide sets above.
        trimmed.SetTrimSide(c.side, 16, UnitPoint);
        ExpectSides(c.bleed, trimmed.bleed);
    }
}

TEST(SourcePageTest, UnknownEdgesChangeNothing)
{
    SourcePage page = MakePage();
    EXPECT_FALSE(page.SetBleedSide(4, 50, UnitPoint));
    EXPECT_FALSE(page.SetTrimSide(-1, 50, UnitPoint));
    ExpectSides(FSides(3, 3, 3, 3), page.bleed);
    ExpectRect(Rect(10, 790, 580, 780), page.trimRect);

    page.SetBleedSide(PageSideTop, 5, UnitPoint);
    // Edge 9 does not exist and moves nothing, but the result is still true because the bleed set
    // just before already makes the boxes differ.
    EXPECT_TRUE(page.SetTrimSide(9, 50, UnitPoint));
}

TEST(SourcePageTest, ScaleAndSizes)
{
    SourcePage page = MakePage();
    // Setting a factor also switches the page to ScaleFixed. Repeating the same factor reports no
    // change.
    EXPECT_TRUE(page.SetScale(0.5));
    EXPECT_FALSE(page.SetScale(0.5));
    EXPECT_EQ(ScaleFixed, page.scaleMode);
    page.rotation = 1;
    EXPECT_DOUBLE_EQ(780, page.GetRotatedSize().x);
    EXPECT_DOUBLE_EQ(580, page.GetRotatedSize().y);
    EXPECT_DOUBLE_EQ(390, page.GetModeScaledSize().x);
    // With a fixed scale the page's own 0.5 wins over the factor passed in: 580 * 0.5 = 290, not
    // 580 * 3.
    EXPECT_DOUBLE_EQ(290, page.GetScaledSize(3).y);
    EXPECT_DOUBLE_EQ(780, page.GetRotatedRect().width);

    page.scaleMode = ScaleFit;
    // The passed factor is ignored for ScaleFit but applied for ScaleFill, to the size and the
    // sides alike.
    EXPECT_DOUBLE_EQ(780, page.GetScaledSize(0.5).x);
    ExpectSides(FSides(3, 3, 3, 3), page.GetScaledRotatedSides(0.5));
    page.scaleMode = ScaleFill;
    EXPECT_DOUBLE_EQ(390, page.GetScaledSize(0.5).x);
    ExpectSides(FSides(1.5, 1.5, 1.5, 1.5), page.GetScaledRotatedSides(0.5));
    // The page's own scale is still 0.5 here, but it has no effect unless the mode is ScaleFixed.
    page.scaleMode = ScaleByImposition;
    EXPECT_DOUBLE_EQ(780, page.GetModeScaledSize().x);

    // A blank page refuses a scale and keeps both its mode and its factor.
    SourcePage blank(wxString(), 0);
    blank.blank = true;
    EXPECT_FALSE(blank.SetScale(2));
    EXPECT_EQ(ScaleByImposition, blank.scaleMode);
    EXPECT_EQ(1.0, blank.scale);
}

TEST(SourcePageTest, TagsAreKeptOnce)
{
    SourcePage page = MakePage();
    EXPECT_TRUE(page.SetTag(true, 5));
    EXPECT_FALSE(page.SetTag(true, 5));
    EXPECT_TRUE(page.SetTag(true, 7));
    EXPECT_FALSE(page.SetTag(false, 9));
    EXPECT_TRUE(page.SetTag(false, 5));
    EXPECT_EQ(std::vector<int32_t>{7}, page.GetTags());

    // A job file may list an imposition twice: removing it removes both.
    page.tags = {7, 9, 7};
    EXPECT_TRUE(page.SetTag(false, 7));
    EXPECT_EQ(std::vector<int32_t>{9}, page.GetTags());
}

TEST(SourcePageTest, AssignsUnlessAnEarlierImpositionClaimsThePage)
{
    // A claim pairs an imposition tag with a group. It counts when the group is the one asked for,
    // here 3, and the page carries the claiming tag. The page then loses the new tag if it had it,
    // and the result tells whether the list changed.
    struct Case
    {
        const char* what;
        std::vector<int32_t> tags;
        int32_t tag;
        std::vector<SkupStranMontaz> claims;
        bool changed;
        std::vector<int32_t> after;
    };
    const Case cases[] = {
        {"no claims", {}, 4, {}, true, {4}},
        {"already carried", {4}, 4, {}, false, {4}},
        {"claim of another group", {1}, 4, {{1, 8}}, true, {1, 4}},
        {"claim by an imposition without the page", {2}, 4, {{1, 3}}, true, {2, 4}},
        {"claimed and carried: taken away", {1, 4}, 4, {{1, 3}}, true, {1}},
        {"claimed, not carried", {1}, 4, {{1, 3}}, false, {1}},
        {"claimed and carried twice: taken away", {4, 1, 4}, 4, {{1, 3}}, true, {1}},
        {"every imposition ignores claims", {1}, TagAllImpositions, {{1, 3}}, true, {1, TagAllImpositions}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SourcePage page = MakePage();
        page.tags = c.tags;
        SkupStranMontazArray claims;
        for (const SkupStranMontaz& claim : c.claims)
            claims.Add(claim);
        EXPECT_EQ(c.changed, page.AssignTagUnlessClaimed(c.tag, claims, 3));
        EXPECT_EQ(c.after, page.GetTags());
    }
}

TEST(SourcePageTest, FitFactorsByMode)
{
    // A page of 100 x 50 into 200 x 200 without bleed.
    struct Case
    {
        // The width allows a factor of 200 / 100 = 2 and the height 200 / 50 = 4. Fill takes the
        // larger, fit the smaller, and stretch uses both. ScaleByImposition falls back to the
        // default mode, where ScaleFixed means the default factor 0.7, except that a blank page is
        // stretched instead.
        int32_t mode;
        int defaultMode;
        bool blank;
        double sx;
        double sy;
    };
    const Case cases[] = {
        {ScaleFill, 0, false, 4, 4},         {ScaleFit, 0, false, 2, 2},
        {ScaleStretch, 0, false, 2, 4},      {ScaleFixed, ScaleFit, false, 0.25, 0.25},
        {ScaleByImposition, ScaleFit, false, 2, 2}, {ScaleByImposition, ScaleFixed, false, 0.7, 0.7},
        {ScaleByImposition, ScaleFixed, true, 2, 4}, {ScaleByImposition, ScaleFill, true, 4, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " default " << c.defaultMode << " blank " << c.blank);
        SourcePage page(wxString(), 1);
        page.trimRectRounded = Rect(0, 50, 100, 50);
        page.scaleMode = c.mode;
        page.scale = 0.25;
        page.blank = c.blank;
        double sx = 0;
        double sy = 0;
        page.ComputeFitScales(sx, sy, c.defaultMode, 0.7, FPoint(200, 200), FSides(), false);
        EXPECT_DOUBLE_EQ(c.sx, sx);
        EXPECT_DOUBLE_EQ(c.sy, sy);
    }
}

TEST(SourcePageTest, FitFactorWithBleedsAndGaps)
{
    // The arguments are the bleed switch, the length, the gaps before and after, the page size,
    // and the bleeds before and after. With the switch off, gaps and bleeds do not count: 200 /
    // 100.
    EXPECT_DOUBLE_EQ(2.0, FitFactor(false, 200, -50, 30, 100, 10, 10));
    // Bleeds that fit into the gaps let the trim take the whole length.
    EXPECT_DOUBLE_EQ(100.0 / 90, FitFactor(true, 100, 0, 0, 90, 5, 5));
    // Gaps wider than the bleeds: the page with its bleeds fills trim and gaps.
    EXPECT_DOUBLE_EQ(120.0 / 110, FitFactor(true, 100, 10, 10, 100, 5, 5));
    // An overlap shortens the length first.
    EXPECT_DOUBLE_EQ(1.8, FitFactor(true, 100, -10, 0, 50, 0, 0));
    // Room on one side only.
    EXPECT_DOUBLE_EQ(120.0 / 105, FitFactor(true, 100, 20, 0, 100, 5, 50));
}

TEST(SourcePageTest, PlacementTurnsTheSidesThenScalesThem)
{
    SourcePage page(wxString(), 1);
    page.trimRectRounded = Rect(0, 50, 100, 50);
    // Chosen so that the margins around the trim equal the bleeds, 1, 2, 3 and 4: the media box
    // runs from -1 to 102 across and from -4 to 53 upwards. Both values of the last argument must
    // then give the same sides.
    page.mediaRectRounded = Rect(-1, 53, 103, 57);
    page.bleedRounded = FSides(1, 2, 3, 4);
    page.rotation = 1;
    page.scaleMode = ScaleStretch;
    FSides sides;
    double sx = 0;
    double sy = 0;
    const FPoint size = page.ComputePlacement(0, 1.0, FPoint(200, 200), FSides(), false, sides, sx, sy, true);
    // The quarter turn makes the page 50 x 100 before it is stretched, hence 200 / 50 and 200 /
    // 100. Left and right sides are scaled by sx, top and bottom by sy.
    EXPECT_DOUBLE_EQ(4, sx);
    EXPECT_DOUBLE_EQ(2, sy);
    EXPECT_DOUBLE_EQ(200, size.x);
    EXPECT_DOUBLE_EQ(200, size.y);
    // Turned: left = own bottom, right = own top, top = own left, bottom = own right.
    ExpectSides(FSides(16, 12, 2, 4), sides);

    page.ComputePlacement(0, 1.0, FPoint(200, 200), FSides(), false, sides, sx, sy, false);
    // Trim margins (1, 2, 3, 4) turned the same way.
    ExpectSides(FSides(16, 12, 2, 4), sides);

    // A page without area keeps factor 1 and takes the target size.
    page.trimRectRounded.width = 0;
    const FPoint flat = page.ComputePlacement(0, 1.0, FPoint(30, 40), FSides(), false, sides, sx, sy, true);
    EXPECT_EQ(1.0, sx);
    EXPECT_EQ(1.0, sy);
    EXPECT_EQ(30, flat.x);
    EXPECT_EQ(40, flat.y);
    ExpectSides(FSides(4, 3, 1, 2), sides);
    // ComputeFitScales reports a page without area as -1, which ComputePlacement above replaces by
    // 1. Direct callers must check for it.
    page.ComputeFitScales(sx, sy, 0, 1.0, FPoint(30, 40), FSides(), false);
    EXPECT_EQ(-1.0, sx);
    EXPECT_EQ(-1.0, sy);
}

TEST(SourcePageTest, CopiesShareNothing)
{
    Barvy colours;
    colours.entries.Add(Barva(wxT("Gold"), 1.0));
    SourcePageArray pages;
    // Adds two separate copies. The insert at 99 lies past the end and appends, so the order is
    // tag 3, no tag, tag 3, last.pdf.
    pages.Add(MakePage(3, colours), 2);
    pages.Insert(MakePage(), 1);
    pages.Insert(SourcePage(wxT("/last.pdf"), 9), 99);
    ASSERT_EQ(4u, pages.GetCount());
    EXPECT_TRUE(pages[1].GetTags().empty());
    EXPECT_EQ(9, pages[3].GetPageNumber());

    SourcePageArray copy(pages);
    copy[0].SetTag(true, 8);
    copy[0].colours.entries[0].name = wxT("Silver");
    copy[0].SetTrimSide(PageSideTop, 50, UnitPoint);
    EXPECT_EQ(std::vector<int32_t>{3}, pages[0].GetTags());
    EXPECT_EQ(wxT("Gold"), pages[0].colours.Item(0).GetName());
    EXPECT_FALSE(pages[0].boxesDiffer);
    EXPECT_NE(&pages[0], &copy[0]);

    const SourcePage* kept = &pages[2];
    // An index past the end is ignored. Removing the first page must shift the others without
    // moving them in memory, since a pointer to a page is expected to stay valid.
    pages.RemoveAt(7);
    pages.RemoveAt(0);
    ASSERT_EQ(3u, pages.GetCount());
    EXPECT_EQ(kept, &pages[1]);

    // Appending an array to itself must stop at the count it had at the start: 3 pages become 6.
    pages.AppendCopies(pages);
    EXPECT_EQ(6u, pages.GetCount());
    copy = pages;
    pages.Clear();
    EXPECT_TRUE(pages.IsEmpty());
    EXPECT_EQ(6u, copy.GetCount());
}
