#include "test_NumberingSupport.h"

using namespace numbering_test;

namespace
{

struct CrossFoldImpo : Impo
{
    CrossFoldImpo(int rows, int columns, int mode = Expert)
        : Impo(Kind::Booklet, rows, columns, false, mode)
    {
        m.crossfold = true;
        m.firstpage = 32;
    }
};

} // namespace

TEST(OrderVariants, DirectionsThatNumberAlikeAreDropped)
{
    struct Case
    {
        const char* name;
        int rows, columns;
        int fill;
        std::vector<int32_t> variants;
        int fillAfter;
        int variantAfter;
    };
    const Case cases[] = {
        // Two rows fold alike in every direction but 5 and 6, which refuse
        // a grid that is not 4 by 4, 4 by 8 or 8 by 4.
        {"2x4", 2, 4, 1, {0, 2}, 1, 0},
        // 3 folds like 0, 4 like 1 and 6 like 2 on a 4 by 4 sheet.
        {"4x4 on 3", 4, 4, 3, {0, 1, 2, 5}, 3, 0},
        {"4x4 on 6", 4, 4, 6, {0, 1, 2, 5}, 6, 2},
        {"4x4 on 5", 4, 4, 5, {0, 1, 2, 5}, 5, 7},
        // A direction no numbering accepts falls back to 0.
        {"8x8 on 5", 8, 8, 5, {0, 1, 2, 3, 4}, 0, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CrossFoldImpo impo(c.rows, c.columns);
        impo.m.filldirection = c.fill;
        const std::string before = GridText(impo.m);
        impo.m.FindOrderVariants();
        EXPECT_EQ(impo.m.ordervariants, c.variants);
        EXPECT_EQ(impo.m.filldirection, c.fillAfter);
        EXPECT_EQ(impo.m.ordervariant, c.variantAfter);
        // The trials run on copies.
        EXPECT_EQ(GridText(impo.m), before);
    }
}

TEST(OrderVariants, OnlyExpertCrossFoldBookletsHaveVariants)
{
    CrossFoldImpo standard(4, 4, Standard);
    standard.m.FindOrderVariants();
    EXPECT_TRUE(standard.m.ordervariants.empty());

    CrossFoldImpo manual(4, 4);
    manual.m.autofillpos = false;
    manual.m.FindOrderVariants();
    EXPECT_TRUE(manual.m.ordervariants.empty());

    Impo plain(Kind::Booklet, 4, 4, false, Expert);
    plain.m.ordervariants = {3};
    plain.m.FindOrderVariants();
    EXPECT_TRUE(plain.m.ordervariants.empty());
}

TEST(OrderVariants, NextFillDirectionStepsThroughTheVariants)
{
    CrossFoldImpo impo(4, 4);
    impo.m.filldirection = 3;
    impo.m.FindOrderVariants();
    ASSERT_EQ(impo.m.ordervariant, 0);
    struct Step
    {
        int from, to;
    };
    // 3 is not listed and numbers like 0, so it moves on as 0 would.
    const Step steps[] = {{0, 1}, {1, 2}, {2, 5}, {5, 0}, {3, 1}, {4, 1}};
    for (const Step& s : steps)
        EXPECT_EQ(impo.m.GetNextFillDirection(s.from), s.to) << "from " << s.from;

    impo.m.ordervariants.clear();
    impo.m.ordervariant = 7;
    EXPECT_EQ(impo.m.GetNextFillDirection(0), 7);

    // Other layouts toggle between rows and columns.
    Impo nup(Kind::NUp, 2, 2, false, Expert);
    EXPECT_EQ(nup.m.GetNextFillDirection(0), 1);
    EXPECT_EQ(nup.m.GetNextFillDirection(1), 0);
    EXPECT_EQ(nup.m.GetNextFillDirection(5), 0);
}

TEST(OrderVariants, ShownFillDirectionIsThePlaceAmongTheVariants)
{
    CrossFoldImpo impo(4, 4);
    impo.m.ordervariants = {0, 1, 2, 5};
    struct Case
    {
        int fill, variant, shown;
    };
    const Case cases[] = {{5, 7, 3}, {2, 7, 2}, {6, 2, 2}, {3, 0, 0}, {4, 7, -1}};
    for (const Case& c : cases)
    {
        impo.m.filldirection = c.fill;
        impo.m.ordervariant = c.variant;
        EXPECT_EQ(impo.m.GetShownFillDirection(), c.shown) << "fill " << c.fill;
    }
    // An order chosen by the corner's rotation shows that order instead.
    impo.m.variantflags[0] = true;
    impo.m.variantflags[1] = true;
    EXPECT_EQ(impo.m.GetShownFillDirection(), 1);

    // Outside expert mode the stored direction shows.
    CrossFoldImpo standard(4, 4, Standard);
    standard.m.filldirection = 5;
    standard.m.ordervariants = {0, 5};
    EXPECT_EQ(standard.m.GetShownFillDirection(), 5);
}

TEST(KindOrientation, FirstPageCornerIsTurnedForTheNewKind)
{
    // A cross-fold booklet starts at the bottom right corner, upright.
    CrossFoldImpo fold(4, 4);
    for (Pozice& p : fold.m.positions)
        p.SetRotation(1);
    fold.m.ApplyKindOrientation(0);
    EXPECT_EQ(fold.m.firstpage, 32);
    for (unsigned i = 0; i < fold.m.GetPositionCount(); ++i)
        EXPECT_EQ(fold.m.GetPosition(i).posrotation, i == 15 ? 0 : 1) << "position " << i;

    // Automatic filling off: only the defaults change.
    CrossFoldImpo manual(4, 4);
    manual.m.autofillpos = false;
    manual.m.firstpage = 4;
    for (Pozice& p : manual.m.positions)
        p.SetRotation(1);
    manual.m.ApplyKindOrientation(0);
    for (const Pozice& p : manual.m.positions)
        EXPECT_EQ(p.posrotation, 1);
}

TEST(KindOrientation, PlainBookletTurnsTheCornerSpreadUpright)
{
    // One-sided with work-and-turn the booklet starts at the bottom right
    // corner; that spread is set upright, the rest is left alone.
    Impo impo(Kind::Booklet, 2, 4, true, Expert);
    impo.m.workturn = 2;
    for (Pozice& p : impo.m.positions)
        p.SetRotation(3);
    impo.m.ApplyKindOrientation(0);
    EXPECT_EQ(impo.m.firstpage, 32);
    const int expected[] = {3, 3, 3, 3, 3, 3, 0, 0};
    for (unsigned i = 0; i < impo.m.GetPositionCount(); ++i)
        EXPECT_EQ(impo.m.GetPosition(i).posrotation, expected[i]) << "position " << i;
}
