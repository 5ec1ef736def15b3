#include "test_NumberingSupport.h"

#include <climits>

using namespace numbering_test;

namespace
{

std::string Rotations(const Montaz& m)
{
    std::string out;
    for (int r = 1; r <= m.rowscount; ++r)
    {
        if (r > 1)
            out += " | ";
        for (int c = 1; c <= m.columnscount; ++c)
        {
            if (c > 1)
                out += ' ';
            out += std::to_string(
                m.GetPositionAt(static_cast<unsigned>(r), static_cast<unsigned>(c)).posrotation);
        }
    }
    return out;
}

std::string Shifts(const Montaz& m)
{
    std::string out;
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        out += (i ? " " : "") + std::to_string(m.GetPosition(i).posshift);
    return out;
}

// Value, lock flag and forced flag of every gap.
std::string Gaps(const MezeryArray& gaps)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < gaps.GetCount(); ++i)
        out << (i ? " " : "") << gaps[i].value << (gaps[i].locked ? "L" : "")
            << (gaps[i].autoLocked ? "F" : "");
    return out.str();
}

TEST(Turning, SpreadsTurnTogether)
{
    struct Case
    {
        const char* name;
        int rows, columns;
        bool oneSided;
        int firstPage, workTurn;
        const char* rotations;
    } cases[] = {
        // Every from-start member has an even slot and its partner on the
        // left: upright.
        {"5", 2, 4, false, 5, 4, "0 0 0 0 | 0 0 0 0"},
        {"9", 2, 4, false, 9, 4, "2 2 2 2 | 2 2 2 2"},
        // Spreads down the sheet lie on their sides.
        {"6", 4, 2, false, 6, 4, "1 1 | 1 1 | 1 1 | 1 1"},
        // The turned backs have odd slots and their partners on the right.
        {"one-sided turn 32", 2, 4, true, 32, 2, "0 0 0 0 | 0 0 0 0"},
        {"one-sided tumble 32", 4, 4, true, 32, 1, "2 2 2 2 | 2 2 2 2 | 0 0 0 0 | 0 0 0 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Impo impo(Kind::Booklet, c.rows, c.columns, c.oneSided, Expert);
        impo.m.firstpage = c.firstPage;
        impo.m.workturn = c.workTurn;
        for (Pozice& p : impo.m.positions)
            p.SetRotation(3);
        ASSERT_TRUE(impo.m.NumberPositions(0, Expert));
        impo.m.ApplyAutoRotation(Expert);
        EXPECT_EQ(Rotations(impo.m), c.rotations);
    }
}

TEST(Turning, GapsInsideSpreadsClose)
{
    Impo impo(Kind::Booklet, 2, 4, false, Expert);
    impo.m.firstpage = 5;
    ASSERT_TRUE(impo.m.NumberPositions(0, Expert));
    EXPECT_TRUE(impo.m.ApplyAutoRotation(Expert));
    EXPECT_EQ(Gaps(impo.m.columngaps), "0LF 3 0LF");
    EXPECT_EQ(Gaps(impo.m.rowgaps), "3");

    // Forced gaps are released first and forced again, so every pass
    // reports them.
    EXPECT_TRUE(impo.m.ApplyAutoRotation(Expert));
    EXPECT_EQ(Gaps(impo.m.columngaps), "0LF 3 0LF");

    // A gap the user locked stays as it is.
    Impo locked(Kind::Booklet, 2, 4, false, Expert);
    locked.m.firstpage = 5;
    locked.m.columngaps[0].locked = true;
    ASSERT_TRUE(locked.m.NumberPositions(0, Expert));
    locked.m.ApplyAutoRotation(Expert);
    EXPECT_EQ(Gaps(locked.m.columngaps), "3L 3 0LF");

    // The command that releases user locks closes it too, leaving the
    // rotations alone.
    locked.At(1, 1).SetRotation(1);
    EXPECT_TRUE(locked.m.RotateBookletPairs(true, true));
    EXPECT_EQ(Gaps(locked.m.columngaps), "0LF 3 0LF");
    EXPECT_EQ(locked.At(1, 1).posrotation, 1);
}

TEST(Turning, ManualFillingOnlyClosesGaps)
{
    Impo impo(Kind::Booklet, 2, 4, false, Expert);
    impo.m.firstpage = 5;
    ASSERT_TRUE(impo.m.NumberPositions(0, Expert));
    impo.m.autofillpos = false;
    impo.At(1, 2).SetRotation(1);
    EXPECT_TRUE(impo.m.ApplyAutoRotation(Expert));
    EXPECT_EQ(Gaps(impo.m.columngaps), "0LF 3 0LF");
    EXPECT_EQ(impo.At(1, 2).posrotation, 1);

    // Nothing at all in a free layout.
    impo.m.freemode = true;
    impo.m.columngaps[1].autoLocked = impo.m.columngaps[1].locked = true;
    EXPECT_FALSE(impo.m.ApplyAutoRotation(Expert));
    EXPECT_EQ(Gaps(impo.m.columngaps), "0LF 3LF 0LF");
}

TEST(Turning, TurnPartnersStandToBackTheirFronts)
{
    struct Case
    {
        const char* name;
        Kind kind;
        int rows, columns;
        int workTurn;
        int firstRotation; // of (1, 1)
        bool kindChanged;
        const char* rotations;
    } cases[] = {
        // (1, 1) holds slot 0, its back lies on (1, 4) or (4, 1); upright
        // pages are backed upside down after a tumble.
        {"turn, on its side", Kind::NUp, 2, 4, 2, 1, false, "1 0 0 3 | 0 0 0 0"},
        {"turn, upright", Kind::NUp, 2, 4, 2, 0, false, "0 0 0 0 | 0 0 0 0"},
        {"tumble, upright", Kind::NUp, 4, 2, 1, 0, false, "0 0 | 0 0 | 2 2 | 2 2"},
        {"tumble, on its side", Kind::NUp, 4, 2, 1, 1, false, "1 0 | 0 0 | 2 2 | 1 2"},
        {"calendar turn", Kind::Calendar, 2, 4, 2, 1, false, "1 0 0 3 | 0 0 0 0"},
        // After a kind change the first member of each leaf stands upright.
        {"calendar kind changed", Kind::Calendar, 2, 4, 2, 1, true, "0 0 0 0 | 0 0 0 0"},
        {"n-up kind changed", Kind::NUp, 4, 2, 1, 3, true, "0 0 | 0 0 | 2 2 | 2 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Impo impo(c.kind, c.rows, c.columns, true, Expert);
        impo.m.workturn = c.workTurn;
        impo.m.kindchanged = c.kindChanged;
        ASSERT_TRUE(impo.m.NumberPositions(0, Expert));
        impo.At(1, 1).SetRotation(c.firstRotation);
        EXPECT_FALSE(impo.m.ApplyAutoRotation(Expert));
        EXPECT_EQ(Rotations(impo.m), c.rotations);
    }

    // A rotation from a damaged file may be any whole number: INT_MAX stands
    // for three quarter turns, INT_MIN for none. The partner still gets the
    // back of that turn.
    const struct
    {
        int stored;
        int partner;
    } limits[] = {{INT_MAX, 1}, {INT_MIN, 0}, {-3, 3}};
    for (const auto& c : limits)
    {
        SCOPED_TRACE(c.stored);
        Impo impo(Kind::NUp, 2, 4, true, Expert);
        impo.m.workturn = 2;
        ASSERT_TRUE(impo.m.NumberPositions(0, Expert));
        impo.At(1, 1).posrotation = c.stored;
        impo.m.ApplyAutoRotation(Expert);
        EXPECT_EQ(impo.At(1, 4).posrotation, c.partner);
    }

    // Without a turn every page of an n-up layout stands upright again.
    Impo flat(Kind::NUp, 2, 2, true, Expert);
    flat.m.workturn = 4;
    flat.At(2, 2).SetRotation(3);
    flat.m.ApplyAutoRotation(Expert);
    EXPECT_EQ(Rotations(flat.m), "0 0 | 0 0");

    // Automatic rotation off: rotations stay.
    Impo manual(Kind::NUp, 2, 4, true, Expert);
    manual.m.workturn = 2;
    manual.m.autorotatepositions = false;
    ASSERT_TRUE(manual.m.NumberPositions(0, Expert));
    manual.At(1, 1).SetRotation(1);
    manual.m.ApplyAutoRotation(Expert);
    EXPECT_EQ(Rotations(manual.m), "1 0 0 0 | 0 0 0 0");
}

TEST(Turning, SpreadMembersShiftTowardsTheFold)
{
    Impo across(Kind::Booklet, 2, 4, false, Expert);
    across.m.firstpage = 5;
    ASSERT_TRUE(across.m.NumberPositions(0, Expert));
    across.m.ApplyAutoShift();
    EXPECT_EQ(Shifts(across.m), "2 1 2 1 2 1 2 1");

    Impo down(Kind::Booklet, 4, 2, false, Expert);
    down.m.firstpage = 6;
    ASSERT_TRUE(down.m.NumberPositions(0, Expert));
    down.m.ApplyAutoShift();
    EXPECT_EQ(Shifts(down.m), "4 4 3 3 4 4 3 3");

    // n-up layouts and free layouts have no spreads; autoshift off keeps
    // what is there.
    Impo nUp(Kind::NUp, 1, 2, false, Expert);
    nUp.m.positions[0].SetShift(2);
    nUp.m.ApplyAutoShift();
    EXPECT_EQ(Shifts(nUp.m), "0 0");
    across.m.autoshift = false;
    across.m.positions[0].SetShift(4);
    across.m.ApplyAutoShift();
    EXPECT_EQ(Shifts(across.m), "4 1 2 1 2 1 2 1");
}

TEST(Turning, PartnerSearchOrder)
{
    // A from-start slot 0 in the middle of a 3 x 3 grid with candidates
    // around it: left wins, then right, above and below.
    Impo impo(Kind::Booklet, 3, 3, false, Expert);
    impo.At(2, 2).pospagefront = 0;
    impo.At(2, 2).pospagefrontgrouppages = 1;
    const struct
    {
        int row, column, direction;
    } cells[] = {{2, 1, 3}, {2, 3, 1}, {1, 2, 0}, {3, 2, 2}};
    for (const auto& cell : cells)
    {
        Pozice& p = impo.At(cell.row, cell.column);
        p.pospagefront = 0;
        p.pospagefrontgrouppages = 1;
        p.posfrontfromend = true;
    }
    for (const auto& cell : cells)
    {
        SCOPED_TRACE(cell.direction);
        int partner = -2;
        EXPECT_EQ(impo.m.FindPairPartner(4, partner), cell.direction);
        EXPECT_EQ(partner, (cell.row - 1) * 3 + cell.column - 1);
        // Take this candidate away: another group no longer pairs.
        impo.At(cell.row, cell.column).pospagefrontgrouppages = 2;
    }
    int partner = -2;
    EXPECT_EQ(impo.m.FindPairPartner(4, partner), -1);
    EXPECT_EQ(partner, -1);
    // A from-end position has no partner of its own.
    EXPECT_EQ(impo.m.FindPairPartner(3, partner), -1);
}

} // namespace
