#include "test_NumberingSupport.h"

#include "MontazStateServices.h"
#include "TextTable.h"

using namespace numbering_test;

namespace
{

// A numbered booklet as the layout pass leaves it: slots written, spreads
// turned and their gaps closed.
struct Booklet : Impo
{
    Booklet(int rows, int columns, bool oneSided, int mode, int firstPage, bool crossFold = false,
            DocumentController* services = nullptr)
        : Impo(Kind::Booklet, rows, columns, oneSided, mode, services)
    {
        m.firstpage = firstPage;
        m.crossfold = crossFold;
    }

    void Layout()
    {
        if (m.crossfold)
            m.FindOrderVariants();
        m.UpdateAutoLayout(m.GetDocumentMode());
    }
};

std::vector<int> OrderRotations(const Montaz& m)
{
    std::vector<int> out;
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        out.push_back(m.GetPosition(i).posrotation);
    return out;
}

std::vector<int> Filled(int count, int rotation)
{
    return std::vector<int>(static_cast<std::size_t>(count), rotation);
}

} // namespace

TEST(VariantFlags, PlainBookletChoosesByTheCornerRotation)
{
    struct Case
    {
        const char* name;
        int rows, columns;
        bool oneSided;
        int turn;
        int firstPage;
        // Rotation of the first-page position and of the display corner
        // (the same cell unless the first page lies beside the corner).
        int firstRotation, cornerRotation;
        bool shown, order;
    };
    const Case cases[] = {
        // One spread across the rows: a page on its side (odd rotation)
        // looks down the two rows and may choose; upright it looks along
        // four columns and may not.
        {"2x4 corner on its side", 2, 4, false, 4, 4, 3, 3, true, true},
        {"2x4 corner upside down", 2, 4, false, 4, 4, 2, 2, false, false},
        {"2x4 corner upright", 2, 4, false, 4, 4, 0, 0, false, true},
        {"2x2 top right upright", 2, 2, false, 4, 8, 0, 0, true, false},
        {"2x2 top right on its side", 2, 2, false, 4, 8, 1, 1, true, true},
        {"2x2 bottom left upside down", 2, 2, false, 4, 16, 2, 2, true, true},
        {"2x2 bottom left upright", 2, 2, false, 4, 16, 0, 0, true, false},
        {"2x2 bottom right upright", 2, 2, false, 4, 32, 0, 0, true, false},
        {"2x2 bottom right upside down", 2, 2, false, 4, 32, 2, 2, true, true},
        // No side of two spreads: nothing to choose.
        {"4x4", 4, 4, false, 4, 16, 1, 2, false, true},
        // Work-and-turn halves the columns to two, work-and-tumble the rows.
        {"2x4 turn", 2, 4, true, 2, 32, 0, 0, true, false},
        {"4x4 tumble on its side", 4, 4, true, 1, 16, 1, 1, true, false},
        {"4x4 tumble upright", 4, 4, true, 1, 16, 2, 2, false, true},
        // A first page beside the corner reads its own rotation and the
        // shown corner's: 5 on four columns shows the top left corner.
        {"2x4 first page 5", 2, 4, false, 4, 5, 1, 2, true, false},
        // A damaged code names no corner.
        {"2x4 unknown code", 2, 4, false, 4, 7, 1, 1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Booklet impo(c.rows, c.columns, c.oneSided, Expert, c.firstPage);
        impo.m.workturn = c.turn;
        Pozice& corner = impo.m.GetPositionForCode(impo.m.GetDisplayCorner());
        corner.SetRotation(c.cornerRotation);
        impo.m.GetPositionForCode(c.firstPage).SetRotation(c.firstRotation);
        // Whatever an earlier layout left is replaced.
        impo.m.variantflags[0] = !c.shown;
        impo.m.variantflags[1] = !c.order;
        impo.m.UpdateVariantFlags();
        EXPECT_EQ(impo.m.variantflags[0], c.shown);
        if (c.shown)
        {
            EXPECT_EQ(impo.m.variantflags[1], c.order);
        }
    }
}

TEST(VariantFlags, CrossFoldBookletWithAtMostOneOrder)
{
    struct Case
    {
        const char* name;
        int rows, columns;
        int firstPage;
        std::vector<int32_t> variants;
        int cornerRotation;
        bool shown, order;
    };
    const Case cases[] = {
        {"bottom right upright", 2, 4, 32, {0}, 0, true, false},
        {"bottom right on its side", 2, 4, 32, {}, 1, true, true},
        // The top right corner reads the other way round than in a plain
        // booklet.
        {"top right upright", 2, 4, 8, {0}, 0, true, true},
        {"top right upside down", 2, 4, 8, {0}, 2, true, false},
        {"top left upside down", 2, 4, 4, {0}, 2, true, false},
        {"bottom left upside down", 2, 4, 16, {0}, 2, true, true},
        // Three rows: not every count is even.
        {"3x4", 3, 4, 32, {0}, 0, false, false},
        // A first page beside the corner has no such choice.
        {"first page 9", 2, 4, 9, {0}, 2, false, false},
        // Several orders: the button steps through them instead.
        {"several orders", 2, 4, 32, {0, 2}, 1, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Booklet impo(c.rows, c.columns, false, Expert, c.firstPage, true);
        impo.m.ordervariants = c.variants;
        impo.m.GetPositionForCode(impo.m.GetNormalizedFirstPage()).SetRotation(c.cornerRotation);
        impo.m.UpdateVariantFlags();
        EXPECT_EQ(impo.m.variantflags[0], c.shown);
        EXPECT_EQ(impo.m.variantflags[1], c.order);
    }
}

TEST(VariantFlags, ClearedWhereTheButtonOffersNoChoice)
{
    Booklet standard(2, 2, false, Standard, 32);
    Booklet manual(2, 2, false, Expert, 32);
    manual.m.autofillpos = false;
    Booklet unsuitable(3, 3, false, Expert, 32);
    Impo nup(Kind::NUp, 2, 2, false, Expert);
    for (Montaz* m : {&standard.m, &manual.m, &unsuitable.m, &nup.m})
    {
        m->variantflags[0] = m->variantflags[1] = true;
        m->UpdateVariantFlags();
        EXPECT_FALSE(m->variantflags[0]);
        EXPECT_FALSE(m->variantflags[1]);
    }
}

TEST(FirstPageCorner, TurnsTheCornerPositionOnly)
{
    Impo nup(Kind::NUp, 2, 3, false, Expert);
    nup.m.firstpage = 8;
    Pozice& corner = nup.At(1, 3);
    corner.poswidth = 40.0;
    corner.posheight = 60.0;
    EXPECT_TRUE(nup.m.RotateFirstPageCorner(true));
    EXPECT_EQ(corner.posrotation, 1);
    EXPECT_TRUE(nup.m.RotateFirstPageCorner(false));
    EXPECT_TRUE(nup.m.RotateFirstPageCorner(false));
    EXPECT_EQ(corner.posrotation, 3);
    // The cell keeps its size, and nothing else turns.
    EXPECT_EQ(corner.poswidth, 40.0);
    EXPECT_EQ(corner.posheight, 60.0);
    EXPECT_EQ(OrderRotations(nup.m), (std::vector<int>{0, 0, 3, 0, 0, 0}));

    // Other kinds reduce a first page beside the corner to the corner.
    nup.m.firstpage = 18;
    EXPECT_TRUE(nup.m.RotateFirstPageCorner(true));
    EXPECT_EQ(nup.At(2, 1).posrotation, 1);
}

TEST(FirstPageCorner, BesideTheCornerMovesToTheShownCorner)
{
    struct Case
    {
        const char* name;
        int rows, columns, firstPage;
        bool clockwise;
        int corner;
        int row, column, rotation;
    };
    const Case cases[] = {
        // 5 lies beside the top left corner on four columns, beside the top
        // right one on two.
        {"5 on four columns", 2, 4, 5, true, 4, 1, 1, 1},
        {"5 on two columns", 2, 2, 5, false, 8, 1, 2, 3},
        {"34 on four rows", 4, 2, 34, true, 32, 4, 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Booklet impo(c.rows, c.columns, false, Expert, c.firstPage);
        EXPECT_FALSE(impo.m.RotateFirstPageCorner(c.clockwise));
        EXPECT_EQ(OrderRotations(impo.m), Filled(c.rows * c.columns, 0));

        impo.m.RotateFirstPageCornerOrDisplay(c.clockwise);
        EXPECT_EQ(impo.m.firstpage, c.corner);
        std::vector<int> expected = Filled(c.rows * c.columns, 0);
        expected[static_cast<std::size_t>((c.row - 1) * c.columns + c.column - 1)] = c.rotation;
        EXPECT_EQ(OrderRotations(impo.m), expected);
    }
}

TEST(NextPageOrder, OtherKindsToggleTheFillDirectionInExpertMode)
{
    Impo expert(Kind::NUp, 2, 3, false, Expert);
    EXPECT_TRUE(expert.m.NextPageOrder());
    EXPECT_EQ(expert.m.filldirection, 1);
    EXPECT_TRUE(expert.m.NextPageOrder());
    EXPECT_EQ(expert.m.filldirection, 0);

    Impo calendar(Kind::Calendar, 2, 3, false, Standard);
    EXPECT_TRUE(calendar.m.NextPageOrder());
    EXPECT_EQ(calendar.m.filldirection, 0);
}

TEST(NextPageOrder, PlainBookletTurnsItsCornerWhenNoDirectionHelps)
{
    // Two rows hold one row of upright spreads either way, so neither fill
    // direction changes the order; turning the corner upside down lays the
    // spreads along the rows.
    Booklet impo(2, 4, false, Expert, 4);
    impo.Layout();
    const std::string vertical = "0/1 2/3 4/5 6/7 | 0*/1* 2*/3* 4*/5* 6*/7*";
    ASSERT_EQ(GridText(impo.m), vertical);
    ASSERT_EQ(OrderRotations(impo.m), Filled(8, 3));

    EXPECT_TRUE(impo.m.NextPageOrder());
    // Only the codes changed; the numbering waits for the layout pass.
    EXPECT_EQ(GridText(impo.m), vertical);
    EXPECT_EQ(impo.m.filldirection, 0);
    EXPECT_EQ(OrderRotations(impo.m), (std::vector<int>{2, 3, 3, 3, 3, 3, 3, 3}));

    impo.Layout();
    EXPECT_EQ(GridText(impo.m), "0/1 0*/1* 2/3 2*/3* | 4/5 4*/5* 6/7 6*/7*");
    EXPECT_EQ(OrderRotations(impo.m), Filled(8, 2));

    // Spreads along the rows leave two rows for the columns to fill.
    EXPECT_TRUE(impo.m.NextPageOrder());
    EXPECT_EQ(impo.m.filldirection, 1);
    EXPECT_EQ(impo.m.GetPosition(0).posrotation, 2);
    impo.Layout();
    EXPECT_EQ(GridText(impo.m), "0/1 0*/1* 4/5 4*/5* | 2/3 2*/3* 6/7 6*/7*");
}

TEST(NextPageOrder, FailsWhenNoChangeGivesAnotherOrder)
{
    // One spread on one row: every direction and rotation numbers alike.
    Booklet impo(1, 2, false, Expert, 4);
    impo.Layout();
    const std::string grid = GridText(impo.m);
    const std::vector<int> rotations = OrderRotations(impo.m);
    EXPECT_FALSE(impo.m.NextPageOrder());
    EXPECT_EQ(impo.m.filldirection, 0);
    EXPECT_EQ(impo.m.firstpage, 4);
    EXPECT_EQ(OrderRotations(impo.m), rotations);
    EXPECT_EQ(GridText(impo.m), grid);
}

TEST(NextPageOrder, CrossFoldBookletStepsThroughItsDistinctOrders)
{
    // On a 4 by 4 sheet 3, 4 and 6 fold like 0, 1 and 2.
    Booklet impo(4, 4, false, Expert, 32, true);
    impo.Layout();
    ASSERT_EQ(impo.m.ordervariants, (std::vector<int32_t>{0, 1, 2, 5}));
    for (int expected : {1, 2, 5, 0})
    {
        EXPECT_TRUE(impo.m.NextPageOrder());
        EXPECT_EQ(impo.m.filldirection, expected);
        impo.Layout();
        if (expected == 5)
        {
            EXPECT_EQ(GridText(impo.m), "4/5 4*/5* 3*/2* 3/2 | 11/10 11*/10* 12*/13* 12/13 | "
                                        "8/9 8*/9* 15*/14* 15/14 | 7/6 7*/6* 0*/1* 0/1");
        }
    }

    // A direction that folds like a listed one moves on as that one would.
    impo.m.filldirection = 3;
    impo.Layout();
    ASSERT_EQ(impo.m.ordervariant, 0);
    EXPECT_TRUE(impo.m.NextPageOrder());
    EXPECT_EQ(impo.m.filldirection, 1);
}

TEST(NextPageOrder, CrossFoldWithoutListedOrdersKeepsAValidDirection)
{
    // Before the layout pass has listed the orders there is no direction to
    // step to; the corner's turn still gives another order.
    Booklet impo(4, 4, false, Expert, 32, true);
    impo.m.filldirection = 5;
    impo.m.UpdateAutoLayout(Expert);
    ASSERT_TRUE(impo.m.ordervariants.empty());
    EXPECT_TRUE(impo.m.NextPageOrder());
    EXPECT_EQ(impo.m.filldirection, 5);
    EXPECT_EQ(impo.At(4, 4).posrotation, 1);
}

TEST(NextPageOrder, CrossFoldCornerOnItsSideFoldsTheSpreadsDownTheColumns)
{
    // Outside expert mode there is one fold order; a quarter turn of the
    // corner stands the spreads in the columns.
    Booklet impo(4, 2, false, Standard, 32, true);
    impo.Layout();
    ASSERT_EQ(GridText(impo.m), "3*/2* 3/2 | 4*/5* 4/5 | 7*/6* 7/6 | 0*/1* 0/1");
    EXPECT_TRUE(impo.m.NextPageOrder());
    EXPECT_EQ(impo.At(4, 2).posrotation, 1);
    EXPECT_EQ(impo.m.filldirection, 0);
    impo.Layout();
    EXPECT_EQ(GridText(impo.m), "4/5 7/6 | 4*/5* 7*/6* | 3*/2* 0*/1* | 3/2 0/1");
}

namespace
{

class StepPageOrderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    void TearDown() override { SetMontazStateServices(MontazStateServices()); }

    FakeServices services;
};

} // namespace

TEST_F(StepPageOrderTest, NothingOnASingleRowOrColumn)
{
    Impo row(Kind::NUp, 1, 4, false, Expert, &services);
    Impo column(Kind::NUp, 3, 1, false, Expert, &services);
    for (Montaz* m : {&row.m, &column.m})
    {
        m->layoutvalid = true;
        EXPECT_FALSE(m->StepPageOrder());
        EXPECT_EQ(m->filldirection, 0);
        EXPECT_TRUE(m->layoutvalid);
    }
    EXPECT_TRUE(services.undoSteps.empty());
}

TEST_F(StepPageOrderTest, StepsInvalidatesAndRecordsAnUndoStep)
{
    Booklet impo(2, 4, false, Expert, 4, false, &services);
    impo.Layout();
    impo.m.layoutvalid = true;
    EXPECT_TRUE(impo.m.StepPageOrder());
    EXPECT_EQ(impo.At(1, 1).posrotation, 2);
    EXPECT_FALSE(impo.m.layoutvalid);
    EXPECT_EQ(services.undoSteps, (std::vector<std::string>{"Set first page"}));

    // A step that finds nothing records nothing.
    Booklet single(1, 2, false, Expert, 4, false, &services);
    EXPECT_FALSE(single.m.StepPageOrder());
    EXPECT_EQ(services.undoSteps.size(), 1u);
}

TEST_F(StepPageOrderTest, FreeLayoutIsRecomputedAndItsCutStackFollows)
{
    static int recomputes = 0;
    recomputes = 0;
    MontazStateServices hooks;
    hooks.recompute = [](Montaz& m)
    {
        ++recomputes;
        m.NumberPositions(0, m.GetDocumentMode());
    };
    SetMontazStateServices(hooks);

    // Two rows of three positions placed freely.
    Impo impo(Kind::NUp, 2, 3, false, Expert, &services);
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c)
        {
            Pozice& p = impo.At(r, c);
            p.posleft = 50.0 * (c - 1);
            p.postop = 70.0 * (r - 1);
            p.poswidth = 40.0;
            p.posheight = 60.0;
        }
    impo.m.freemode = true;
    ASSERT_TRUE(impo.m.NumberPositions(0, Expert));
    impo.m.UpdateAutoCutStackCount();
    ASSERT_EQ(impo.m.cutstackcount, 3);

    EXPECT_TRUE(impo.m.StepPageOrder());
    EXPECT_EQ(recomputes, 1);
    EXPECT_EQ(impo.m.filldirection, 1);
    // Filled down the columns, the pages run in sequence down the rows.
    EXPECT_EQ(ListText(impo.m), "0/1 4/5 8/9 2/3 6/7 10/11");
    EXPECT_EQ(impo.m.cutstackcount, 2);
    EXPECT_FALSE(impo.m.layoutvalid);
    EXPECT_EQ(services.undoSteps.size(), 1u);

    // A grid is left to the layout pass.
    Impo grid(Kind::NUp, 2, 3, false, Expert, &services);
    grid.m.cutstackcount = 3;
    EXPECT_TRUE(grid.m.StepPageOrder());
    EXPECT_EQ(recomputes, 1);
    EXPECT_EQ(grid.m.cutstackcount, 3);
}
