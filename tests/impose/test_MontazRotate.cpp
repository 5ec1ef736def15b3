/*
 * Turns whole layouts, or just their selected positions, and checks that grid, pages, margins,
 * bleeds, gaps, marks and first-page corner move together. The turn argument counts clockwise
 * quarter turns, so 3 is one step anticlockwise. Where positions are numbered automatically, the
 * tests follow whether the order survives the turn, is switched off, or leads to a question asked
 * through a hook. Resetting rotations and converting window pixels to sheet coordinates are tested
 * too. The edit hooks are process-wide, so the tests that set them put the defaults back.
 */
#include "test_NumberingSupport.h"

#include "GridTestSupport.h"

#include "MontazEditServices.h"
#include "TextTable.h"

#include <string>
#include <vector>

using namespace numbering_test;
using namespace grid_test;

namespace
{

// A hand-placed n-up grid that no automatic order renumbers.
struct TurnFixture
{
    // The services member is declared before the imposition that is given its address, so it is
    // constructed first and destroyed last.
    explicit TurnFixture(int rows, int columns, bool oneSided = true)
        : f(Kind::NUp, rows, columns, oneSided, Expert, &services)
    {
        // Fronts are numbered 1, 2, 3 and so on along the rows; a 2 x 3 grid starts as "1 2 3 | 4
        // 5 6". Automatic filling goes off afterwards so that a turn cannot renumber them.
        NumberFronts(f.m);
        f.m.autofillpos = false;
        f.m.sheetrect = FRect(0, 0, 300, 200);
    }
    FakeServices services;
    Impo f;
};

TEST(RotateLayout, AQuarterTurnTurnsTheSheet)
{
    TurnFixture t(2, 3);
    Montaz& m = t.f.m;
    // The values on the four sides all differ, so a side that lands in the wrong place is noticed.
    // Code 4 is the top-left corner, which a clockwise turn carries to the top right, code 8.
    m.firstpage = 4;
    m.impomarginleft = 1;
    m.impomarginright = 2;
    m.impomargintop = 3;
    m.impomarginbottom = 4;
    m.bleedleft = 5;
    m.bleedright = 6;
    m.bleedtop = 7;
    m.bleedbottom = 8;
    m.columngaps[0] = Mezery(10, true);
    m.columngaps[1] = Mezery(11);
    m.rowgaps[0] = Mezery(12, true, true);
    m.positions[0].posbleedleft = 1.5;
    m.filldirection = 0;

    m.RotateLayout(1);
    EXPECT_EQ(m.rowscount, 3);
    EXPECT_EQ(m.columnscount, 2);
    // The old bottom-left cell (page 4) is now at the top left.
    EXPECT_EQ(Pages(m), "4 1 | 5 2 | 6 3");
    EXPECT_EQ(m.firstpage, 8);
    EXPECT_EQ(m.sheetrect.width, 200);
    EXPECT_EQ(m.sheetrect.height, 300);
    // Left goes to the top, top to the right, right to the bottom.
    EXPECT_EQ(m.impomargintop, 1);
    // The last of the four steps, bottom to left, completes the circle. The bleeds below follow
    // the same path: 5, 7, 6 and 8 on top, right, bottom and left.
    EXPECT_EQ(m.impomarginright, 3);
    EXPECT_EQ(m.impomarginbottom, 2);
    EXPECT_EQ(m.impomarginleft, 4);
    EXPECT_EQ(m.bleedtop, 5);
    EXPECT_EQ(m.bleedright, 7);
    EXPECT_EQ(m.bleedbottom, 6);
    EXPECT_EQ(m.bleedleft, 8);
    // Column gaps become row gaps in the same order, because left turns to the top. An L marks a
    // locked gap; whether the lock was automatic is checked separately, since the text does not
    // show it.
    EXPECT_EQ(GapValues(m.rowgaps), "10L 11");
    EXPECT_EQ(GapValues(m.columngaps), "12L");
    EXPECT_TRUE(m.columngaps[0].autoLocked);
    for (const Pozice& p : m.positions)
    {
        EXPECT_EQ(p.posrotation, 1);
        EXPECT_EQ(p.poswidth, 20);
        EXPECT_EQ(p.posheight, 30);
    }
    // Page 1's left bleed is now its top bleed.
    EXPECT_EQ(m.GetPositionAt(1, 2).posbleedtop, 1.5);
    EXPECT_EQ(m.filldirection, 1);
    // A whole-layout turn switches automatic rotation off, as it would otherwise be free to undo
    // the new rotations.
    EXPECT_FALSE(m.autorotatepositions);
    EXPECT_FALSE(m.layoutvalid);
    // However many values change, the turn is one undo step.
    EXPECT_EQ(t.services.undoSteps, std::vector<std::string>{GetText(TXT_UNDO_ROTATE).ToStdString()});

    // Anticlockwise back gives the start again.
    m.RotateLayout(3);
    EXPECT_EQ(Pages(m), "1 2 3 | 4 5 6");
    EXPECT_EQ(m.firstpage, 4);
    EXPECT_EQ(GapValues(m.columngaps), "10L 11");
    EXPECT_EQ(GapValues(m.rowgaps), "12L");
    EXPECT_EQ(m.impomarginleft, 1);
    EXPECT_EQ(m.bleedbottom, 8);
}

TEST(RotateLayout, HalfTurnKeepsTheGridSize)
{
    TurnFixture t(2, 3);
    Montaz& m = t.f.m;
    // Different gaps reveal the order: a half turn reverses it within the same direction, and each
    // margin moves to the opposite side.
    m.columngaps[0].value = 10;
    m.columngaps[1].value = 11;
    m.impomarginleft = 1;
    m.impomargintop = 3;
    m.RotateLayout(2);
    EXPECT_EQ(Pages(m), "6 5 4 | 3 2 1");
    EXPECT_EQ(GapValues(m.columngaps), "11 10");
    EXPECT_EQ(m.sheetrect.width, 300);
    EXPECT_EQ(m.impomarginright, 1);
    EXPECT_EQ(m.impomarginbottom, 3);
    EXPECT_EQ(m.positions[0].poswidth, 30);
    EXPECT_EQ(m.positions[0].posrotation, 2);
}

TEST(RotateLayout, SheetMarksThatTurnWithTheSheetTurn)
{
    for (int kind : {1, 2, 3})
    {
        SCOPED_TRACE(kind);
        TurnFixture t(2, 3);
        CustomMarks& marks = t.f.m.GetKrizky().GetCustomMarks();
        CustomMark& turning = marks.AddNewMark(CustomMark::KindText);
        turning.positions.SetOnSheet();
        // The flag makes a mark follow the turn; the second mark goes without it and must stay at
        // 0.
        turning.rotateFlags |= CustomMark::RotateRight;
        CustomMark& fixed = marks.AddNewMark(CustomMark::KindText);
        fixed.positions.SetOnSheet();
        t.f.m.RotateLayout(kind);
        // A mark counts its quarter turns anticlockwise.
        EXPECT_EQ(marks.GetMark(0)->rotation, (4 - kind) % 4);
        EXPECT_EQ(marks.GetMark(1)->rotation, 0);
    }
}

TEST(RotateLayout, FirstPageCornerFollowsTheTurn)
{
    struct Case
    {
        int code, kind, expected;
    };
    // The corner part is 4, 8, 16 or 32 and the rest, 0 to 2, is the variant. A quarter turn moves
    // the corner and swaps variants 1 and 2: 5 = 4 + 1 becomes 10 = 8 + 2. A half turn keeps the
    // variant: 5 becomes 33 = 32 + 1.
    const Case cases[] = {
        {4, 1, 8},   {4, 2, 32},  {4, 3, 16},  {5, 1, 10},  {5, 2, 33},  {6, 3, 17},
        {9, 2, 17},  {10, 1, 33}, {16, 1, 4},  {18, 3, 33}, {32, 1, 16}, {34, 2, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.code << " by " << c.kind);
        // A booklet keeps the variants of its corners.
        FakeServices services;
        Impo f(Kind::Booklet, 2, 2, true, Expert, &services);
        Impo& t = f;
        t.m.autofillpos = false;
        t.m.firstpage = c.code;
        // Makes sure that the code is one this grid accepts unchanged; otherwise the turn would
        // start from another corner than the case says.
        ASSERT_EQ(t.m.GetNormalizedFirstPage(), c.code);
        t.m.RotateLayout(c.kind);
        EXPECT_EQ(t.m.firstpage, c.expected);
    }
}

TEST(RotateLayout, FourQuarterTurnsGiveTheLayoutBack)
{
    TurnFixture t(2, 3);
    Montaz& m = t.f.m;
    m.firstpage = 8;
    m.impomarginleft = 1;
    m.impomarginright = 2;
    m.impomargintop = 3;
    m.impomarginbottom = 4;
    m.bleedleft = 5;
    m.bleedtop = 7;
    m.columngaps[0].value = 10;
    m.columngaps[1].value = 11;
    m.rowgaps[0].value = 12;
    m.positions[2].posbleedright = 2.5;
    // Set beforehand because the turn clears this flag; left on, it would differ from the copy at
    // the end.
    m.autorotatepositions = false;
    // A full copy taken before the first turn, for comparison. The values checked one by one below
    // do not depend on what IsEqual looks at.
    const Montaz before = m;
    for (int i = 0; i < 4; ++i)
        m.RotateLayout(1);
    EXPECT_TRUE(m.IsEqual(before));
    EXPECT_EQ(Pages(m), Pages(before));
    EXPECT_EQ(m.firstpage, 8);
    EXPECT_EQ(GapValues(m.rowgaps), "12");
    EXPECT_EQ(GapValues(m.columngaps), "10 11");
    EXPECT_EQ(m.positions[2].posbleedright, 2.5);
}

TEST(RotateLayout, FreeLayoutPositionsMoveWithTheSheet)
{
    // A 50 x 30 position at (10, 20) on a 300 x 200 sheet: a quarter turn
    // clockwise puts its old top edge on the right, 20 from the new edge.
    struct Case
    {
        int kind;
        double x, y, w, h;
        int corners[4];
    };
    // The positions work out as (150, 10), (240, 150) and (20, 240). Each corner entry names the
    // old corner now found there, in the order top left, top right, bottom left, bottom right;
    // clockwise, the top left receives the old bottom left, entry 2.
    const Case cases[] = {
        {1, 200 - 20 - 30, 10, 30, 50, {2, 0, 3, 1}},
        {2, 300 - 10 - 50, 200 - 20 - 30, 50, 30, {3, 2, 1, 0}},
        {3, 20, 300 - 10 - 50, 30, 50, {1, 3, 0, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        TurnFixture t(1, 4);
        Montaz& m = t.f.m;
        m.freemode = true;
        Pozice& p = m.positions[0];
        p.posleft = 10;
        p.postop = 20;
        p.poswidth = 50;
        p.posheight = 30;
        // Every corner starts with its own index, so the array after the turn tells directly where
        // each entry came from.
        const int32_t corners[4] = {0, 1, 2, 3};
        std::copy(std::begin(corners), std::end(corners), m.cornerpositions);
        m.RotateLayout(c.kind);
        EXPECT_EQ(m.positions[0].posleft, c.x);
        EXPECT_EQ(m.positions[0].postop, c.y);
        EXPECT_EQ(m.positions[0].poswidth, c.w);
        EXPECT_EQ(m.positions[0].posheight, c.h);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(m.cornerpositions[k], c.corners[k]) << "corner " << k;
    }
}

TEST(RotateLayout, SelectedPositionsTurnAlone)
{
    TurnFixture t(1, 3, false);
    Montaz& m = t.f.m;
    // With a selection the sheet, the grid and the third position stay as they are. Seen from the
    // front, a clockwise turn of the back runs the other way, hence 3 instead of 1.
    m.positions[0].selectedfront = true;
    m.positions[1].selectedback = true; // only the back: seen mirrored
    m.RotateLayout(1);
    EXPECT_EQ(m.positions[0].posrotation, 1);
    EXPECT_EQ(m.positions[1].posrotation, 3);
    EXPECT_EQ(m.positions[2].posrotation, 0);
    EXPECT_EQ(m.positions[0].poswidth, 30) << "a grid position keeps its size";
    EXPECT_EQ(m.rowscount, 1);
    EXPECT_EQ(m.sheetrect.width, 300);

    // In a free layout the size turns with the page.
    m.freemode = true;
    m.positions[1].selectedback = false;
    // One step anticlockwise takes position 0 from rotation 1 back to 0. Its size of 30 x 20 is
    // swapped this time, giving a width of 20, and the second call adds a second undo step.
    m.RotateLayout(3);
    EXPECT_EQ(m.positions[0].posrotation, 0);
    EXPECT_EQ(m.positions[0].poswidth, 20);
    EXPECT_EQ(t.services.undoSteps.size(), 2u);
}

TEST(RotateLayout, AQuarterTurnSwapsTheTurnOfAnAutoFilledOneSidedGrid)
{
    FakeServices services;
    Impo f(Kind::NUp, 2, 2, true, Expert, &services);
    f.m.autofillpos = true;
    f.m.workturn = 1;
    // Confirms that the grid supports work turn 1 as it stands; if it were resolved to another
    // value, the expected change from 1 to 2 would prove nothing.
    ASSERT_EQ(f.m.ResolveWorkTurn(1), 1);
    ASSERT_TRUE(f.m.NumberPositions(0, Expert));
    f.m.RotateLayout(1);
    EXPECT_EQ(f.m.workturn, 2);
}

TEST(RotateLayout, AutoFillStaysOnlyWhenTheTurnedPagesAreItsOrder)
{
    // A half turn moves the first page to the opposite corner and keeps the
    // fill direction: numbering the turned grid afresh gives the pages the
    // turn put there.
    {
        FakeServices services;
        Impo f(Kind::NUp, 2, 3, false, Expert, &services);
        f.m.autofillpos = true;
        ASSERT_TRUE(f.m.NumberPositions(0, Expert));
        // The text before the turn must differ from the text after it, which rules out that
        // automatic filling stayed on by leaving the pages where they were.
        const std::string numbered = GridText(f.m);
        f.m.RotateLayout(2);
        EXPECT_TRUE(f.m.autofillpos);
        EXPECT_EQ(f.m.firstpage, 32);
        EXPECT_NE(GridText(f.m), numbered) << "the pages moved with the sheet";
    }
    // Pages placed by hand against the automatic order: the turn switches
    // automatic placement off rather than renumbering them.
    {
        FakeServices services;
        Impo f(Kind::NUp, 2, 3, false, Expert, &services);
        f.m.autofillpos = true;
        ASSERT_TRUE(f.m.NumberPositions(0, Expert));
        // Only the fronts are exchanged, which is enough for the pages to differ from the
        // automatic order.
        std::swap(f.m.positions[0].pospagefront, f.m.positions[4].pospagefront);
        // Copied after the exchange, so the comparison below expects the pages as placed by hand
        // and not as first numbered.
        const Montaz expected = f.m;
        f.m.RotateLayout(2);
        EXPECT_FALSE(f.m.autofillpos);
        EXPECT_FALSE(f.m.autorotatepositions);
        // The half turn reverses the list: position 5 - i shows what i did.
        for (unsigned i = 0; i < 6; ++i)
            EXPECT_EQ(f.m.positions[5 - i].pospagefront, expected.positions[i].pospagefront);
    }
}

TEST(RotateLayout, CornerPositionIndex)
{
    Impo f(Kind::NUp, 3, 4, true, Expert);
    struct Case
    {
        int code, index;
    };
    // Positions count along the rows: in 3 rows of 4 the corners are 0, 4 - 1 = 3, 2 x 4 = 8 and
    // 11. A code with a variant, such as 5, or without a corner gives -1.
    for (const Case& c : {Case{4, 0}, Case{8, 3}, Case{16, 8}, Case{32, 11}, Case{5, -1},
                          Case{0, -1}})
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(f.m.CornerPositionIndex(c.code), c.index);
    }
}

TEST(RotateLayout, ResetTurnsPositionsUpright)
{
    FakeServices services;
    Impo f(Kind::NUp, 1, 3, false, Expert, &services);
    f.m.autofillpos = false;
    // A negative rotation is included to show that the reset brings such values to 0 as well.
    const int rotations[] = {1, 3, -2};
    for (unsigned i = 0; i < 3; ++i)
    {
        f.m.positions[i].posrotation = rotations[i];
        f.m.positions[i].posshift = 2;
        f.m.positions[i].posrotback180 = true;
        f.m.positions[i].poswidth = 30;
        f.m.positions[i].posheight = 20;
    }
    f.m.positions[0].posalignhoriz = 0;
    f.m.positions[0].posalignvert = 1;
    f.m.autorotatepositions = false;

    // Only the selected one, when one is.
    f.m.positions[1].selectedback = true;
    f.m.ResetPositions();
    EXPECT_EQ(f.m.positions[1].posrotation, 0);
    EXPECT_EQ(f.m.positions[1].posshift, 0);
    EXPECT_EQ(f.m.positions[0].posrotation, 1);
    EXPECT_EQ(f.m.positions[0].posshift, 2);

    f.m.positions[1].selectedback = false;
    f.m.ResetPositions();
    for (const Pozice& p : f.m.positions)
    {
        EXPECT_EQ(p.posrotation, 0);
        EXPECT_EQ(p.posshift, 0);
        EXPECT_FALSE(p.posrotback180);
        EXPECT_EQ(p.poswidth, 30) << "the size is not swapped";
    }
    // One step back turns the alignment with it: vertical centre becomes
    // horizontal centre, horizontal start becomes vertical end.
    EXPECT_EQ(f.m.positions[0].posalignhoriz, 1);
    EXPECT_EQ(f.m.positions[0].posalignvert, 2);
    // The flag was cleared above, so the reset of the whole layout must have set it. The two undo
    // steps are one for the single position and one for all.
    EXPECT_TRUE(f.m.autorotatepositions);
    EXPECT_EQ(services.undoSteps, (std::vector<std::string>(2, GetText(TXT_UNDO_RESET).ToStdString())));
}

} // namespace

namespace
{
// Globals, because the hook is a plain function without a place for state of its own.
int questions = 0;
bool answerYes = false;
bool CountQuestion(DataProstredi*)
{
    ++questions;
    return answerYes;
}

// Installs the question hook for the length of a scope and resets the counter, so each block
// counts from 0. The destructor puts the default services back; copying is forbidden, as a
// destroyed copy would remove the hook while the original still needs it.
struct QuestionSeam
{
    explicit QuestionSeam(bool yes)
    {
        questions = 0;
        answerYes = yes;
        MontazEditServices services;
        services.askAutoFillOff = &CountQuestion;
        SetMontazEditServices(services);
    }
    ~QuestionSeam() { SetMontazEditServices(MontazEditServices()); }
    QuestionSeam(const QuestionSeam&) = delete;
    QuestionSeam& operator=(const QuestionSeam&) = delete;
};

// A two-sided booklet numbered in the automatic order, with one position
// selected.
struct AutoBooklet
{
    AutoBooklet(int rows, int columns, unsigned selected)
        : f(Kind::Booklet, rows, columns, false, Expert, &services)
    {
        f.m.autofillpos = true;
        // Numbering comes before the selection, so the test begins with a position that already
        // has its automatic page and rotation.
        f.m.UpdateAutoLayout(Expert);
        f.m.positions[selected].selectedfront = true;
    }
    FakeServices services;
    Impo f;
};

TEST(RotateLayout, ABookletAsksBeforeItsAutomaticOrderGoes)
{
    // A 1 x 2 booklet's spread cannot lie on its side: a quarter turn of one
    // page needs the automatic placement off.
    {
        QuestionSeam seam(false);
        AutoBooklet b(1, 2, 0);
        // Taken after numbering, so that equality means the refused turn left no trace, not even
        // an undo step.
        const Montaz before = b.f.m;
        b.f.m.RotateLayout(1);
        EXPECT_EQ(questions, 1);
        EXPECT_TRUE(b.f.m.IsEqual(before)) << "Cancel leaves every position as it was";
        EXPECT_EQ(b.f.m.positions[0].posrotation, before.positions[0].posrotation);
        EXPECT_TRUE(b.services.undoSteps.empty());
    }
    {
        QuestionSeam seam(true);
        AutoBooklet b(1, 2, 0);
        // The automatic order may give pages a rotation of its own, so the turn is measured from
        // the value found, modulo 4, and not from 0.
        const int start = b.f.m.positions[0].posrotation;
        const int other = b.f.m.positions[1].posrotation;
        b.f.m.RotateLayout(1);
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(b.f.m.positions[0].posrotation, (start + 1) % 4);
        EXPECT_EQ(b.f.m.positions[1].posrotation, other);
        EXPECT_FALSE(b.f.m.autofillpos);
        EXPECT_FALSE(b.f.m.autorotatepositions);
        EXPECT_EQ(b.services.undoSteps.size(), 1u);
    }
    // Nobody to ask (no controller): the answer is Cancel.
    {
        FakeServices unused;
        // Built without services. The layout must stay unchanged even though no question can be
        // put.
        Impo f(Kind::Booklet, 1, 2, false, Expert);
        f.m.autofillpos = true;
        f.m.UpdateAutoLayout(Expert);
        f.m.positions[0].selectedfront = true;
        const Montaz before = f.m;
        f.m.RotateLayout(3);
        EXPECT_TRUE(f.m.IsEqual(before));
    }
}

TEST(RotateLayout, ABookletFindsAnOrderThatTurnsThePosition)
{
    // In a 2 x 2 booklet the spreads can turn: another first-page corner or
    // corner rotation gives the wanted rotation and auto-fill stays on.
    for (int kind : {1, 2, 3})
    {
        SCOPED_TRACE(kind);
        // The hook would answer no, so a turn that went through with a count of 0 was found
        // without asking.
        QuestionSeam seam(false);
        AutoBooklet b(2, 2, 0);
        const int start = b.f.m.positions[0].posrotation;
        b.f.m.RotateLayout(kind);
        EXPECT_EQ(questions, 0);
        EXPECT_EQ(b.f.m.positions[0].posrotation, (start + kind) % 4);
        EXPECT_TRUE(b.f.m.autofillpos);
        EXPECT_EQ(b.services.undoSteps.size(), 1u);
    }
}
} // namespace

namespace
{
// Only the address of this variable is used, as a recognisable window pointer. No wxWindow lies
// behind it, so it may be compared but not dereferenced.
int canvasStandIn = 0;
wxWindow* Canvas()
{
    return reinterpret_cast<wxWindow*>(&canvasStandIn);
}
bool ScrollOfCanvas(const wxWindow* window, wxPoint& pixels)
{
    // Reports no scroll for other windows, so the expected offset of 30 and 6 also shows that the
    // imposition passed its own canvas.
    if (window != Canvas())
        return false;
    pixels = wxPoint(30, 6);
    return true;
}

TEST(WindowToSheetPoint, ScrolledAndMirroredForTheBack)
{
    // Scale 2 from the origin (10, 20) with a 40 pixel gap (20 in the unit)
    // before the back, which mirrors across the 100 wide sheet.
    struct Case
    {
        const char* name;
        bool scrolled, oneSided;
        wxPoint window;
        double x, y;
        bool back;
    };
    // A point becomes (pixel + scroll - origin) / scale. Up to half the gap past the sheet, here
    // 110, it belongs to the front; beyond that a two-sided layout mirrors it, so 160 becomes 220
    // - 160 = 60. A one-sided layout keeps 160, although it lies past the 100 wide sheet.
    const Case cases[] = {
        // (100 + 30 - 10) / 2 = 60, (50 + 6 - 20) / 2 = 18.
        {"front", true, false, {100, 50}, 60, 18, false},
        // 160 lies past 100 + 20 / 2: mirrored to 2 x 100 + 20 - 160.
        {"back", true, false, {300, 50}, 60, 18, true},
        {"one-sided has no back", true, true, {300, 50}, 160, 18, false},
        // Unscrolled: (300 - 10) / 2 = 145, mirrored to 75.
        {"no canvas scroll", false, false, {300, 56}, 75, 18, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MontazEditServices services;
        services.getScrollPixels = &ScrollOfCanvas;
        // Default services supply no scroll position, which then counts as zero: for y, (56 - 20)
        // / 2 gives the same 18 that 50 gives with a scroll of 6.
        SetMontazEditServices(c.scrolled ? services : MontazEditServices());
        Montaz m(nullptr, 1, 0, Canvas());
        m.onesided = c.oneSided;
        m.sheetrect = FRect(0, 0, 100, 80);
        m.view.scale = 2;
        m.view.originX = 10;
        m.view.originY = 20;
        m.view.gap = 40;
        FPoint out;
        // Starts with the opposite of the expected answer, so the check fails unless the call
        // really writes it.
        bool back = !c.back;
        m.WindowToSheetPoint(out, c.window, &back);
        EXPECT_DOUBLE_EQ(out.x, c.x);
        EXPECT_DOUBLE_EQ(out.y, c.y);
        EXPECT_EQ(back, c.back);
    }
    // The hooks were set without a scope object, so they are put back by hand once the cases are
    // done.
    SetMontazEditServices(MontazEditServices());
}
} // namespace
