// Every command id of the layout, position and spacing groups run against a
// small imposition: what it changed, the state the menus then show, and
// whether the controller was handed an undo step.

#include "CommandFixture.h"
#include "CommandServices.h"
#include "EditingServices.h"
#include "MontazFillSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace command_test;

namespace
{

// Lies outside 0 and 1, so one int can mean expected off (0), expected on (1) or do not query.
// RunCases compares with 0 and 1 by value, so another skip value would need to stay clear of both.
constexpr int NotAsked = -1;

// One row of a command table, filled by position. The members with defaults come last, so a row
// may stop after effect; one that asks only for the enabled state writes, for example, 6832,
// NotAsked, 1. A member inserted in the middle would shift the values of the existing rows.
struct Case
{
    const char* name;
    // Runs on a new fixture before the command. Whatever it leaves out keeps the fixture's
    // starting state, which many rows rely on.
    std::function<void(Montaz&)> setup;
    int id;
    bool value;
    // Kept apart from undo because the two can differ: 4001 and 6559 report a change but record no
    // undo step.
    bool changed;
    bool undo;
    // Gets the imposition after the command and before the state query, as const, so a check
    // cannot disturb what the query then reads.
    std::function<void(const Montaz&)> effect;
    // A state query afterwards: the id, and the expected checked state or
    // enabled state (NotAsked to skip).
    int stateId = 0;
    // The two expectations are independent, and both use stateId. That id is often not the
    // command's own, which lets a row prove that a related menu entry follows.
    int checked = NotAsked;
    int enabled = NotAsked;
    // The undo title when it is the command's own.
    const char* title = nullptr;
};

void Nothing(Montaz&) {}
void NoEffect(const Montaz&) {}

// Runs each row on its own: new fixture, setup, command, outcome and undo title, effect, then the
// state queries. The checks are mostly EXPECTs, so one failing row does not stop the rest of the
// table.
void RunCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
    {
        // Adds the row's name to failures, including those raised inside the effect lambdas, where
        // the line alone would not tell which row was running.
        SCOPED_TRACE(c.name);
        // Built inside the loop, so no row sees positions, flags or undo titles left by the row
        // before it.
        Fixture f;
        c.setup(f.montaz);
        // Set after the setup and just before the command, so an effect that reads layoutvalid
        // sees what the command did to it. 6697 must leave it true, while 3821 switched on must
        // clear it.
        f.montaz.layoutvalid = true;
        const CommandOutcome outcome = RunImpositionCommand(f.montaz, c.id, c.value);
        EXPECT_EQ(c.changed, outcome.changed);
        EXPECT_EQ(c.undo, outcome.undoRecorded);
        // Checks the controller's side of the same fact: the outcome flag says a step was
        // recorded, and the controller must hold exactly one title, or none. A flag without a
        // step, or two steps, fails here.
        EXPECT_EQ(c.undo ? 1u : 0u, f.controller.undoTitles.size());
        // The count check above does not stop the row, so the list is tested for being empty
        // before its first title is read.
        if (c.undo && !f.controller.undoTitles.empty())
        {
            // Without a title of its own, a row expects the word default and the command id, so id
            // 6644 must give "default 6644". This also catches a step recorded under another
            // command's id.
            const wxString title =
                c.title ? wxString(c.title) : wxString::Format(wxS("default %d"), c.id);
            EXPECT_EQ(title, f.controller.undoTitles[0]);
        }
        c.effect(f.montaz);
        if (c.checked != NotAsked)
        {
            // Starts as the opposite of the expected answer: true when 0 is expected, false when 1
            // is. A query that returns true but never writes its result therefore fails on the
            // next comparison.
            bool checked = c.checked == 0;
            EXPECT_TRUE(f.montaz.GetCommandCheck(c.stateId, checked));
            EXPECT_EQ(c.checked == 1, checked);
        }
        if (c.enabled != NotAsked)
        {
            // Preset to the wrong answer like checked above; a row expecting 0 starts from true
            // and needs the query to write false.
            bool enabled = c.enabled == 0;
            EXPECT_TRUE(f.montaz.GetCommandEnable(c.stateId, enabled));
            EXPECT_EQ(c.enabled == 1, enabled);
        }
    }
}

// Sets the layout flag directly instead of building a layout that offers repeating. Without it,
// 6539 changes nothing and its menu entry is disabled, as a row in the scaling test shows.
void RepeatAvailable(Montaz& m) { m.layoutflags[fill_support::FlagRepeatAvailable] = true; }

// Thickness correction moving the pages of the four positions by the given
// creep shifts on the one sheet (millimetres).
void Creep(Montaz& m, std::initializer_list<double> shifts, bool apart = false)
{
    // Needed for a non-zero extent: with the correction off, GetShiftExtent returns 0 whatever the
    // entries hold, as the last ShiftExtent row shows.
    m.thicknesscorr = true;
    // Together and apart are set as opposites, so exactly one mode is on. Apart also brings
    // thicknessfirst into the extent.
    m.thicknesstogether = !apart;
    m.thicknessapart = apart;
    // The entries are prepared for the current number of positions before any shift is written. A
    // setup that changes the grid must do so before calling Creep.
    m.sheets.ResetAll(static_cast<int>(m.GetPositionCount()));
    m.sheets.SetSheetCount(1);
    m.sheetcount = 1;
    m.currentsheet = 1;
    // Shift number i goes to entry i, which belongs to position i. The index is not checked
    // against the entries, so list no more shifts than there are positions.
    std::size_t i = 0;
    for (const double shift : shifts)
        m.sheets.GetSheet(1)->entries[i++].shift = shift;
}

// Checks both results of GetShiftExtent: the returned extent in millimetres, and the flag telling
// whether the counted shifts differ from one another.
void ExpectShiftExtent(const Montaz& m, double extent, bool differs)
{
    // Starts as the opposite of what is expected, so the call has to write the flag in both the
    // true and the false case.
    bool found = !differs;
    EXPECT_DOUBLE_EQ(extent, m.GetShiftExtent(found));
    EXPECT_EQ(differs, found);
}

// 6644 and 6645 work on onesided from opposite ends: 6644 with true and 6645 with false both set
// it, so rows may query the other id. In the same way 6654 with false clears croppages, and 3779
// then answers unchecked.
TEST(ImpositionCommands, SidesKindAndFilling)
{
    RunCases({
        {"6644 one-sided", Nothing, 6644, true, true, true,
         [](const Montaz& m) { EXPECT_TRUE(m.onesided); }, 6645, 0},
        {"6644 already two-sided", Nothing, 6644, false, false, false,
         [](const Montaz& m) { EXPECT_FALSE(m.onesided); }, 6644, 0},
        {"6645 bound and already two-sided", Nothing, 6645, true, false, false, NoEffect},
        {"6645 off with bound sides", Nothing, 6645, false, true, true,
         [](const Montaz& m) { EXPECT_TRUE(m.onesided); }, 6644, 1},
        {"6645 unbound one-sided takes the fronts",
         [](Montaz& m)
         {
             // Both ties between front and back are cut, so the command has to fill in the back
             // pages itself when the layout becomes two-sided.
             m.onesided = true;
             m.bindfrontback = m.autofillpos = false;
             // A blank position has no page to copy. Its back must become -1 instead of its
             // front's page.
             m.positions[2].blank = true;
         },
         6645, true, true, true,
         [](const Montaz& m)
         {
             EXPECT_FALSE(m.onesided);
             // The backs repeat the fronts 0, 2, 4 and 6 position by position, except that blank
             // position 2 gets -1 in place of 4.
             EXPECT_EQ(0, m.positions[0].pospageback);
             EXPECT_EQ(2, m.positions[1].pospageback);
             EXPECT_EQ(-1, m.positions[2].pospageback);
             EXPECT_EQ(6, m.positions[3].pospageback);
         },
         6645, 1},
        // A kind switch with value false asks for nothing.
        {"6646 value false", [](Montaz& m) { m.impotype = 1; }, 6646, false, false, false,
         [](const Montaz& m) { EXPECT_EQ(1, m.impotype); }},
        {"6647 value false", Nothing, 6647, false, false, false,
         [](const Montaz& m) { EXPECT_EQ(0, m.impotype); }, 6646, 1},
        {"6653 value false", Nothing, 6653, false, false, false, NoEffect, 6653, 0},
        {"6646 back to n-up", [](Montaz& m) { m.impotype = 1; m.subtype = 1; }, 6646, true,
         true, true,
         [](const Montaz& m)
         {
             // The setup starts from type 1 with subtype 1, so the row also proves that leaving it
             // makes the 6653 entry answer unchecked.
             EXPECT_EQ(0, m.impotype);
             EXPECT_EQ(4, m.workturn);
         },
         6653, 0},
        {"6647 booklet", Nothing, 6647, true, true, true,
         [](const Montaz& m)
         {
             // The subtype separates the two entries: 6647 leaves 0 and 6653 leaves 1. After 6653
             // the 6647 query must therefore answer unchecked. The automatic grid is off
             // afterwards.
             EXPECT_EQ(1, m.impotype);
             EXPECT_EQ(0, m.subtype);
             EXPECT_FALSE(m.autorowcols);
         },
         6647, 1},
        {"6653 calendar", Nothing, 6653, true, true, true,
         [](const Montaz& m) { EXPECT_EQ(1, m.subtype); }, 6647, 0},
        {"6648 cut stack ends folding together", [](Montaz& m) { m.foldedtogether = true; },
         6648, true, true, true,
         [](const Montaz& m)
         {
             // Cut stack and folding together exclude each other, whichever is switched on last
             // wins; 6546 is tested for the reverse direction.
             EXPECT_TRUE(m.impocutstack);
             EXPECT_FALSE(m.foldedtogether);
         },
         6648, 1},
        {"6649 automatic position size off",
         [](Montaz& m) { m.lastrowheight = m.lastcolumnwidth = 7; }, 6649, false, true, true,
         [](const Montaz& m)
         {
             // The setup puts 7 into both remembered sizes, so the zeros below show that the
             // command cleared them and not that they were never set.
             EXPECT_FALSE(m.autosizepos);
             EXPECT_EQ(0.0, m.lastrowheight);
             EXPECT_EQ(0.0, m.lastcolumnwidth);
         },
         6649, 0},
        {"6650 automatic filling off", [](Montaz& m) { m.autorowcols = true; }, 6650, false,
         true, true,
         [](const Montaz& m)
         {
             // The automatic grid needs automatic filling: switching filling off ends the grid,
             // and 6553 switching the grid on brings filling back.
             EXPECT_FALSE(m.autofillpos);
             EXPECT_FALSE(m.autorowcols);
         },
         6650, 0},
        {"6650 automatic filling on picks the common group",
         [](Montaz& m)
         {
             // All four positions agree on 2 group pages on both sides, so there is a common value
             // to pick. lastpagegroup is set as well, to show that it gets reset.
             m.autofillpos = false;
             m.bindfrontback = false;
             for (unsigned i = 0; i < 4; ++i)
                 m.positions[i].pospagefrontgrouppages = m.positions[i].pospagebackgrouppages = 2;
             m.lastpagegroup = 2;
         },
         6650, true, true, true,
         [](const Montaz& m)
         {
             // Filling needs bound sides, so the command binds them too, and the query on 6651
             // confirms it. lastpagegroup falls back to -1 while the positions keep their 2.
             EXPECT_TRUE(m.autofillpos);
             EXPECT_TRUE(m.bindfrontback);
             EXPECT_EQ(-1, m.lastpagegroup);
             EXPECT_EQ(2, m.positions[3].pospagefrontgrouppages);
         },
         6651, 1},
        {"6651 bound sides off also ends automatic filling", Nothing, 6651, false, true, true,
         [](const Montaz& m)
         {
             // The reverse of the row above: filling cannot stay on without bound sides, so
             // unbinding them ends it.
             EXPECT_FALSE(m.bindfrontback);
             EXPECT_FALSE(m.autofillpos);
         },
         6651, 0},
        {"6652 further sheets off", Nothing, 6652, false, true, true,
         [](const Montaz& m) { EXPECT_FALSE(m.autofurthersheets); }, 6652, 0},
        {"6553 automatic grid on", [](Montaz& m) { m.autofillpos = false; }, 6553, true, true,
         true,
         [](const Montaz& m)
         {
             // Switching the grid on changes two other options: filling goes on and the automatic
             // sheet size goes off. The grid and the sheet size cannot both be automatic; 6536
             // with false resolves the same conflict the other way round.
             EXPECT_TRUE(m.autorowcols);
             EXPECT_TRUE(m.autofillpos);
             EXPECT_FALSE(m.autosheetsize);
         },
         6553, 1, NotAsked},
        {"6553 already on", [](Montaz& m) { m.autorowcols = true; m.autosheetsize = false; },
         6553, true, false, false, NoEffect},
        {"6554 pages across the job", Nothing, 6554, true, true, true,
         [](const Montaz& m) { EXPECT_TRUE(m.document->IsAutoFill()); }, 6554, 1},
        {"6555 sheet limit starts at the sheet count",
         [](Montaz& m) { m.sheetcount = 6; }, 6555, true, true, true,
         [](const Montaz& m)
         {
             // The limit takes its first value from the layout: with sheetcount 6,
             // autoassignmaxsheet becomes 6.
             EXPECT_TRUE(m.autoassignlimit);
             EXPECT_EQ(6, m.autoassignmaxsheet);
         },
         6555, 1},
        {"6654 pages not clipped", Nothing, 6654, false, true, true,
         [](const Montaz& m) { EXPECT_FALSE(m.croppages); }, 3779, 0},
        {"3779 already clipped", Nothing, 3779, true, false, false, NoEffect, 6654, 1},
    });
}

// Value and field need not have the same sense here: 6536 with true clears autosheetsize, while
// 7530 and 7531 ignore the value and invert autocutter.
TEST(ImpositionCommands, SheetPlateCutterAndView)
{
    RunCases({
        {"6536 fixed sheet size clears the non-printable area",
         [](Montaz& m)
         {
             // The flag and two margins are given values, so the row can tell a real clearing from
             // a state that was already empty.
             m.sheetnonprint = true;
             m.sheetmarginleft = m.sheetmargintop = 3;
         },
         6536, true, true, true,
         [](const Montaz& m)
         {
             EXPECT_FALSE(m.autosheetsize);
             EXPECT_FALSE(m.sheetnonprint);
             EXPECT_EQ(0.0, m.sheetmarginleft);
             EXPECT_EQ(0.0, m.sheetmargintop);
         },
         6536, 1},
        {"6536 automatic sheet size ends the automatic grid",
         [](Montaz& m)
         {
             // Starts from a fixed sheet with an automatic grid, the combination that has to give
             // way once the sheet size becomes automatic.
             m.autosheetsize = false;
             m.autorowcols = true;
         },
         6536, false, true, true,
         [](const Montaz& m)
         {
             // With an automatic sheet size there is nothing to align on, so 6563 must be
             // disabled. The 6563 row that switches alignment on therefore clears autosheetsize
             // first.
             EXPECT_TRUE(m.autosheetsize);
             EXPECT_FALSE(m.autorowcols);
         },
         6563, NotAsked, 0},
        {"6537 plate on", Nothing, 6537, true, true, true,
         [](const Montaz& m) { EXPECT_TRUE(m.plate); }, 6697, NotAsked, 0},
        {"6538 plate as sheet switches the plate on", Nothing, 6538, true, true, true,
         [](const Montaz& m)
         {
             // Using the plate as the sheet needs a plate, so this one command sets both fields.
             // The perfector in 6562 does not do that: without a plate its field is set but its
             // entry shows unchecked.
             EXPECT_TRUE(m.plate);
             EXPECT_TRUE(m.plateassheet);
         },
         6538, 1},
        {"6538 off gives an empty plate the sheet size",
         [](Montaz& m)
         {
             // Only the height is given. The width is left empty on purpose, to see which
             // dimensions get filled in.
             m.plate = m.plateassheet = true;
             m.plateheight = 500;
         },
         6538, false, true, true,
         [](const Montaz& m)
         {
             // The two dimensions are treated separately: the empty width becomes 450, while the
             // height of 500 that was already there is kept.
             EXPECT_EQ(450.0, m.platewidth);
             EXPECT_EQ(500.0, m.plateheight);
         },
         7376, NotAsked, 1},
        {"6561 identical shift off", Nothing, 6561, false, true, true,
         [](const Montaz& m) { EXPECT_FALSE(m.plateidentshift); }},
        {"6562 perfector without a plate shows unchecked", Nothing, 6562, true, true, true,
         [](const Montaz& m) { EXPECT_TRUE(m.perfector); }, 6562, 0},
        {"6563 sheet alignment on", [](Montaz& m) { m.autosheetsize = false; }, 6563, true,
         true, true, [](const Montaz& m) { EXPECT_TRUE(m.enablesheetalign); }, 6563, 1},
        {"6563 off clears it", [](Montaz& m) { m.enablesheetalign = true; }, 6563, false, true,
         true, [](const Montaz& m) { EXPECT_FALSE(m.enablesheetalign); }},
        {"6563 off when already off", Nothing, 6563, false, false, false, NoEffect},
        {"6697 no bleed box", Nothing, 6697, false, true, true,
         [](const Montaz& m)
         {
             // The bleed box does not affect where positions lie, so this is a recorded change
             // that leaves the layout valid. RunCases set layoutvalid before the command, so a
             // needless invalidation would show.
             EXPECT_FALSE(m.setbleedbox);
             EXPECT_TRUE(m.layoutvalid);
         },
         6697, 0},
        {"6743 auto-cutter on", Nothing, 6743, true, true, true,
         [](const Montaz& m) { EXPECT_TRUE(m.autocutter); }},
        {"7530 inverts whatever the value", [](Montaz& m) { m.autocutter = true; }, 7530, true,
         true, true, [](const Montaz& m) { EXPECT_FALSE(m.autocutter); }},
        // The view ids never become undo steps.
        {"4001 fit view off", Nothing, 4001, false, true, false,
         [](const Montaz& m) { EXPECT_FALSE(m.fittowindow); }, 4001, 0},
        {"5234 fit view on where on", Nothing, 5234, true, false, false, NoEffect, 4001, 1},
        {"7531 inverts too", Nothing, 7531, false, true, true,
         [](const Montaz& m) { EXPECT_TRUE(m.autocutter); }},
        {"an id nobody handles", Nothing, 9999, true, false, false, NoEffect},
    });
}

// Most of these commands act on the selected positions, so a row selects first and then checks a
// position outside the selection or a layout-wide option that must change with it.
TEST(ImpositionCommands, PositionsAndPages)
{
    RunCases({
        {"6687 shift direction 1", [](Montaz& m) { Select(m, {0}); }, 6687, true, true, true,
         [](const Montaz& m)
         {
             // 6687 stores direction 1 and 6690 stores 4. Position 1 was not selected and stays at
             // 0, and a direction set by hand ends the automatic shift.
             EXPECT_EQ(1, m.positions[0].posshift);
             EXPECT_EQ(0, m.positions[1].posshift);
             EXPECT_FALSE(m.autoshift);
         }},
        {"6690 shift direction 4", [](Montaz& m) { Select(m, {3}); }, 6690, true, true, true,
         [](const Montaz& m) { EXPECT_EQ(4, m.positions[3].posshift); }},
        {"6686 no direction where there is none", [](Montaz& m) { Select(m, {0, 1}); }, 6686,
         true, false, false,
         [](const Montaz& m)
         {
             // Position 0 and 1 already have direction 0, so no change is reported and autoshift
             // survives. The layout is invalidated all the same, so an unchanged outcome does not
             // mean layoutvalid was left alone.
             EXPECT_TRUE(m.autoshift);
             EXPECT_FALSE(m.layoutvalid);
         }},
        // The shift extent covers the positions that shift.
        {"6687 gives the selected position its creep",
         [](Montaz& m)
         {
             // Only position 0 has a direction after the command, so -0.4 is the one shift that
             // counts. The other entries differ from it but are ignored, which is why the flag
             // stays false.
             Creep(m, {-0.4, -0.2, 0.3, 0.3});
             Select(m, {0});
         },
         6687, true, true, true, [](const Montaz& m) { ExpectShiftExtent(m, -0.4, false); }},
        {"6688 on every position: the most negative creep, and they differ",
         [](Montaz& m)
         {
             // All four positions shift. Once one value is negative the smallest wins, so -0.4
             // beats 0.3, and the flag is true because the values differ.
             Creep(m, {-0.2, -0.4, 0.3, 0.3});
             Select(m, {0, 1, 2, 3});
         },
         6688, true, true, true, [](const Montaz& m) { ExpectShiftExtent(m, -0.4, true); }},
        {"6686 leaves the outward creep of the others",
         [](Montaz& m)
         {
             // All positions shift at first, then 0 and 1 lose their direction. Their -0.4 and
             // -0.2 drop out, leaving 0.3 twice: extent 0.3 with no difference.
             Creep(m, {-0.4, -0.2, 0.3, 0.3});
             for (unsigned i = 0; i < 4; ++i)
                 m.positions[i].posshift = 2;
             Select(m, {0, 1});
         },
         6686, true, true, true, [](const Montaz& m) { ExpectShiftExtent(m, 0.3, false); }},
        {"6745 deletes the selected positions", [](Montaz& m) { Select(m, {0, 1}); }, 6745,
         true, true, true,
         [](const Montaz& m)
         {
             // The ASSERT leaves only this lambda and keeps the next line from reading a missing
             // position. Deleting 0 and 1 moves the old position 2, with front page 4, to index 0,
             // so indexes taken before the deletion are no longer valid.
             ASSERT_EQ(2u, m.GetPositionCount());
             EXPECT_EQ(4, m.positions[0].pospagefront);
         }},
        {"6745 never deletes the last position",
         [](Montaz& m)
         {
             // With a single position selected, the delete would empty the layout. The command
             // must refuse, and the query expects its menu entry to be disabled too.
             MakeGrid(m, 1, 1);
             Select(m, {0});
         },
         6745, true, false, false,
         [](const Montaz& m) { EXPECT_EQ(1u, m.GetPositionCount()); }, 6745, NotAsked, 0},
        {"6744 copies the last position beside it", Nothing, 6744, true, true, true,
         [](const Montaz& m)
         {
             // The last of the 30 x 20 cells starts at (30, 20), so the copy lies at 30 + 30 = 60
             // across and at the same 20 down. It keeps front page 6 and, as index 4, becomes the
             // current position.
             ASSERT_EQ(5u, m.GetPositionCount());
             EXPECT_EQ(60.0, m.positions[4].posleft);
             EXPECT_EQ(20.0, m.positions[4].postop);
             EXPECT_EQ(6, m.positions[4].pospagefront);
             EXPECT_EQ(4, m.currentposition);
         }},
        {"7123 locks the selected position's bleeds to its top bleed",
         [](Montaz& m)
         {
             // The top and left bleeds are made unequal, so the result shows which one is the
             // reference: 3 from the top replaces the 1 on the left.
             Select(m, {0});
             m.positions[0].posbleedtop = 3;
             m.positions[0].posbleedleft = 1;
         },
         7123, true, true, true,
         [](const Montaz& m)
         {
             const Pozice& p = m.positions[0];
             EXPECT_EQ(3.0, p.posbleedleft);
             EXPECT_EQ(3.0, p.setbleedbottom);
             EXPECT_FALSE(p.posautobleed);
             // It had automatic bleed, so its set bleeds stay inactive.
             EXPECT_FALSE(p.setbleedactive);
             // Position 1 was not selected, so its bleed must still be 0.
             EXPECT_EQ(0.0, m.positions[1].posbleedleft);
         },
         7123, 1},
        {"7442 automatic bleed off from the grid",
         [](Montaz& m)
         {
             // The 6 mm gap gives the inner edges a width to share, and forcebleed with layout
             // bleeds of 3 supplies the outer ones.
             MakeGrid(m, 2, 2, 30, 20, 6);
             m.forcebleed = true;
             m.bleedleft = m.bleedtop = 3;
             Select(m, {0});
         },
         7442, false, true, true,
         [](const Montaz& m)
         {
             // Position 0 is the top-left cell, so its left and top edges are outer and take the
             // layout's bleeds of 3. Its right and bottom edges face the gap and take 6 / 2 = 3.
             const Pozice& p = m.positions[0];
             EXPECT_FALSE(p.posautobleed);
             EXPECT_EQ(3.0, p.posbleedleft);
             EXPECT_EQ(3.0, p.posbleedtop);
             // Inner edges: half the 6 mm gap.
             EXPECT_EQ(3.0, p.posbleedright);
             EXPECT_EQ(3.0, p.setbleedbottom);
         }},
        {"7442 on where it is on", [](Montaz& m) { Select(m, {0}); }, 7442, true, false, false,
         NoEffect},
        {"6737 page from the end on",
         [](Montaz& m)
         {
             // Counting from the end is tried on type 1, with one position selected. The next row
             // uses the same setup to show the case where nothing changes.
             m.impotype = 1;
             Select(m, {0});
         },
         6737, true, true, true,
         [](const Montaz& m)
         {
             EXPECT_TRUE(m.positions[0].posfrontfromend);
             // The bound back follows: page 1 pairs with page 0.
             EXPECT_TRUE(m.positions[0].posbackfromend);
             // A page chosen by hand cannot stand beside automatic filling, so filling ends. In
             // the next row the option is already off, nothing changes, and filling must survive.
             EXPECT_FALSE(m.autofillpos);
         }},
        {"6736 page from the end off where it is off",
         [](Montaz& m)
         {
             m.impotype = 1;
             Select(m, {0});
         },
         6736, true, false, false,
         [](const Montaz& m) { EXPECT_TRUE(m.autofillpos); }},
    });
}

// Margins, bleeds and gaps share a pattern: an automatic mode, zero margins and a lock switch one
// another off, and a lock first equalises its values to one reference.
TEST(ImpositionCommands, MarginsBleedsAndGaps)
{
    RunCases({
        {"6501 automatic margins off", Nothing, 6501, false, true, true,
         [](const Montaz& m) { EXPECT_FALSE(m.automargin); }, 6501, 0},
        {"6501 on clears the zero margins and the lock",
         [](Montaz& m)
         {
             // Sets both options that contradict automatic margins, so the effect can see them go.
             m.automargin = false;
             m.nullmargin = m.lockmargins = true;
         },
         6501, true, true, true,
         [](const Montaz& m)
         {
             EXPECT_FALSE(m.nullmargin);
             EXPECT_FALSE(m.lockmargins);
         },
         7120, 0},
        {"6502 zero margins",
         [](Montaz& m)
         {
             // Gives a gap, a bleed and a margin non-zero values, one of each kind the command has
             // to clear.
             MakeGrid(m, 2, 2, 30, 20, 5);
             m.bleedtop = 3;
             m.impomarginleft = 4;
         },
         6502, true, true, true,
         [](const Montaz& m)
         {
             // Zero margins reach further than the margins: both automatic modes end, bleeds and
             // gaps become 0 as well, and the gaps are locked by the user's lock.
             EXPECT_FALSE(m.automargin);
             EXPECT_FALSE(m.autobleed);
             EXPECT_EQ(0.0, m.bleedtop);
             EXPECT_EQ(0.0, m.impomarginleft);
             EXPECT_EQ(0.0, m.rowgaps[0].value);
             EXPECT_TRUE(m.columngaps[0].IsUserLocked());
         },
         6502, 1},
        {"6503 forced bleeds raise the position bleeds",
         [](Montaz& m)
         {
             // One position below the layout's bleed of 3 and one above it, to cover both outcomes
             // of the raising.
             m.bleedleft = 3;
             m.positions[1].posbleedleft = 5;
         },
         6503, true, true, true,
         [](const Montaz& m)
         {
             EXPECT_TRUE(m.forcebleed);
             // Forcing sets a minimum: position 0 is raised to 3, while the 5 on position 1 is
             // larger and stays. Position 0 also loses its automatic bleed.
             EXPECT_EQ(3.0, m.positions[0].posbleedleft);
             EXPECT_EQ(5.0, m.positions[1].posbleedleft);
             EXPECT_FALSE(m.positions[0].posautobleed);
         },
         6503, 1},
        {"7443 automatic bleed on for every position",
         [](Montaz& m)
         {
             // Covers all three places that hold the state: the layout's option, the two options
             // that exclude it, and one position switched off by itself.
             m.autobleed = false;
             m.nullmargin = m.lockbleeds = true;
             m.positions[2].posautobleed = false;
         },
         7443, true, true, true,
         [](const Montaz& m)
         {
             EXPECT_TRUE(m.autobleed);
             EXPECT_FALSE(m.nullmargin);
             EXPECT_FALSE(m.lockbleeds);
             EXPECT_TRUE(m.positions[2].posautobleed);
         }},
        {"7443 on where everything is automatic", Nothing, 7443, true, false, false, NoEffect},
        {"7120 locks and equalises the margins",
         [](Montaz& m)
         {
             m.impomargintop = 7;
             m.impomarginleft = 1;
         },
         7120, true, true, true,
         [](const Montaz& m)
         {
             // The top margin is the reference: its 7 replaces the 1 on the left and the bottom
             // value as well.
             EXPECT_EQ(7.0, m.impomarginleft);
             EXPECT_EQ(7.0, m.impomarginbottom);
             EXPECT_TRUE(m.lockmargins);
         },
         7120, 1},
        // Equalising is a change even with the lock already on.
        {"7120 already locked still equalises",
         [](Montaz& m)
         {
             m.lockmargins = true;
             m.automargin = false;
             m.impomargintop = 7;
             m.impomarginright = 2;
         },
         7120, true, true, true, [](const Montaz& m) { EXPECT_EQ(7.0, m.impomarginright); }},
        {"7120 already locked and equal",
         [](Montaz& m)
         {
             // With the lock already on and automatic margins already off, equal margins leave the
             // command nothing to alter, so it must record no step.
             m.lockmargins = true;
             m.automargin = false;
         },
         7120, true, false, false, NoEffect},
        {"7121 locks the bleeds",
         [](Montaz& m)
         {
             m.bleedtop = 3;
             m.bleedleft = 1;
         },
         7121, true, true, true,
         [](const Montaz& m)
         {
             EXPECT_TRUE(m.lockbleeds);
             EXPECT_FALSE(m.autobleed);
             EXPECT_EQ(3.0, m.bleedleft);
             EXPECT_EQ(3.0, m.bleedbottom);
         },
         7121, 1},
        {"7121 already locked and nothing to equalise",
         [](Montaz& m)
         {
             m.lockbleeds = true;
             // Locking the bleeds also ends autobleed, as the row above shows. It is off
             // beforehand here, or ending it would count as a change.
             m.autobleed = false;
         },
         7121, true, false, false, NoEffect},
        {"7122 locks every gap at the common gap",
         [](Montaz& m)
         {
             // The grid is rebuilt before the gaps are edited, so that the row gap of 4 and the
             // column gap of 9 are set on the grid the command will see.
             MakeGrid(m, 2, 2, 30, 20, 0);
             m.rowgaps[0].value = 4;
             m.columngaps[0].value = 9;
         },
         7122, true, true, true,
         [](const Montaz& m)
         {
             // The row gap of 4 is the common value and replaces the column gap of 9. The
             // templates get the same value and lock as the gaps.
             EXPECT_EQ(4.0, m.columngaps[0].value);
             EXPECT_TRUE(m.columngaps[0].IsUserLocked());
             EXPECT_EQ(4.0, m.columngaptemplate.value);
             EXPECT_TRUE(m.rowgaptemplate.IsUserLocked());
         },
         7122, 1},
        {"7122 off unlocks the templates only",
         [](Montaz& m)
         {
             m.lockgaps = true;
             m.rowgaptemplate.SetLock(true);
         },
         7122, false, true, true,
         [](const Montaz& m) { EXPECT_FALSE(m.rowgaptemplate.locked); }, 7122, 0},
        {"6564 without a job", Nothing, 6564, true, false, false, NoEffect},
    });
}

// Covers options that imply or exclude one another: fit needs scaling, fit and fill replace each
// other, and some repeat commands switch repeating on themselves.
TEST(ImpositionCommands, ScalingRepeatGroupsAndIdenticalBack)
{
    RunCases({
        {"6549 scaling on", Nothing, 6549, true, true, true,
         [](const Montaz& m) { EXPECT_TRUE(m.scale); }, 6832, NotAsked, 1},
        {"6550 fit switches scaling on", Nothing, 6550, true, true, true,
         [](const Montaz& m)
         {
             // Choosing fit turns scaling on by itself. 6832 is then disabled, whereas plain
             // scaling through 6549 leaves it enabled.
             EXPECT_TRUE(m.scale);
             EXPECT_TRUE(m.scalefit);
         },
         6832, NotAsked, 0},
        {"6551 fill replaces fit",
         [](Montaz& m) { m.scale = m.scalefit = true; }, 6551, true, true, true,
         [](const Montaz& m)
         {
             EXPECT_FALSE(m.scalefit);
             EXPECT_TRUE(m.scalefill);
         },
         6550, 0},
        {"6552 non-proportional fill off where off", [](Montaz& m) { m.scale = true; }, 6552,
         false, false, false, NoEffect, 6552, 0},
        {"6539 repeat on", RepeatAvailable, 6539, true, true, true,
         [](const Montaz& m) { EXPECT_TRUE(m.repeat); }, 6539, 1},
        {"6539 repeat where the layout offers none", Nothing, 6539, true, false, false,
         [](const Montaz& m) { EXPECT_FALSE(m.repeat); }, 6539, NotAsked, 0},
        {"6540 from the beginning also switches repeat on", RepeatAvailable, 6540, false, true,
         true,
         [](const Montaz& m)
         {
             // The value is false, yet both fields end up true and 6540 shows checked, so the
             // value must not be read as the new state of repeatfrombegin.
             EXPECT_TRUE(m.repeat);
             EXPECT_TRUE(m.repeatfrombegin);
         },
         6540, 1},
        {"6530 repeat mode 1", RepeatAvailable, 6530, true, true, true,
         [](const Montaz& m) { EXPECT_EQ(1, m.GetRepeatMode()); }, 6531, 1},
        {"6531 repeat mode 0 where 0", RepeatAvailable, 6531, false, false, false, NoEffect,
         6530, 0},
        {"6864 identical back of the first page", Nothing, 6864, true, true, true,
         [](const Montaz& m) { EXPECT_EQ(1, m.identback); }},
        {"6868 repeat each page", [](Montaz& m) { RepeatAvailable(m); m.repeatfill = true; },
         6868, true, true, true,
         [](const Montaz& m)
         {
             // 6868 and 6867 are two forms of repeating told apart by repeatfill: the first clears
             // it, the second sets it, and both leave repeat on.
             EXPECT_TRUE(m.repeat);
             EXPECT_FALSE(m.repeatfill);
         },
         6868, 1},
        {"6867 repeat with fill", RepeatAvailable, 6867, true, true, true,
         [](const Montaz& m)
         {
             EXPECT_TRUE(m.repeat);
             EXPECT_TRUE(m.repeatfill);
         },
         6867, 1},
        {"6546 folding together ends the cut stack", [](Montaz& m) { m.impocutstack = true; },
         6546, true, true, true,
         [](const Montaz& m)
         {
             EXPECT_TRUE(m.foldedtogether);
             EXPECT_FALSE(m.impocutstack);
         }},
        {"6547 sheet groups shrink the folded count",
         [](Montaz& m)
         {
             // The folded count starts above the group size, so the command has something to
             // reduce.
             m.foldedtogether = true;
             m.foldedtogethercount = 4;
             m.groupssheetcount = 2;
         },
         6547, true, true, true,
         [](const Montaz& m)
         {
             // The folded count may not exceed the sheets of one group, so 4 is cut down to the
             // group's 2.
             EXPECT_TRUE(m.groupssheet);
             EXPECT_EQ(2, m.foldedtogethercount);
         },
         6827, NotAsked, 1},
        {"6548 off ends groups and folding",
         [](Montaz& m) { m.groupssheet = m.foldedtogether = true; }, 6548, false, true, true,
         [](const Montaz& m)
         {
             // One command ends both options; the setup switches both on, so neither check passes
             // by default.
             EXPECT_FALSE(m.groupssheet);
             EXPECT_FALSE(m.foldedtogether);
         },
         6548, 0},
        {"6560 identical back on", Nothing, 6560, true, true, true,
         [](const Montaz& m) { EXPECT_EQ(1, m.identback); }},
        {"6560 off where off", Nothing, 6560, false, false, false, NoEffect},
        {"6866 identical back by page number", Nothing, 6866, true, true, true,
         [](const Montaz& m) { EXPECT_EQ(3, m.identback); }},
        {"6865 the mode it has", [](Montaz& m) { m.identback = 2; }, 6865, true, false, false,
         NoEffect},
    });
}

// The rule behind these rows: the correction works through a mode, so switching it on without one
// picks together, and switching off the last mode ends the correction.
TEST(ImpositionCommands, Thickness)
{
    RunCases({
        {"6541 correction on, together by default",
         [](Montaz& m) { m.thicknesstogether = false; }, 6541, true, true, true,
         [](const Montaz& m)
         {
             // The setup has cleared together, so finding it set shows that the command supplied
             // the default mode.
             EXPECT_TRUE(m.thicknesscorr);
             EXPECT_TRUE(m.thicknesstogether);
         },
         6541, 1},
        {"6541 off where off", Nothing, 6541, false, false, false, NoEffect, 6778, NotAsked, 0},
        {"6542 together off without apart ends the correction",
         [](Montaz& m) { m.thicknesscorr = true; }, 6542, false, true, true,
         [](const Montaz& m)
         {
             // Apart is not on, so without together no mode remains and the whole correction goes
             // off with it.
             EXPECT_FALSE(m.thicknesscorr);
             EXPECT_FALSE(m.thicknesstogether);
         },
         6542, 0},
        {"6543 apart on", Nothing, 6543, true, true, true,
         [](const Montaz& m)
         {
             // Choosing a mode is enough: the correction is switched on along with it.
             EXPECT_TRUE(m.thicknesscorr);
             EXPECT_TRUE(m.thicknessapart);
         },
         6776, NotAsked, 1},
        {"6545 scale on", Nothing, 6545, true, true, true,
         [](const Montaz& m)
         {
             EXPECT_TRUE(m.thicknessscale);
             EXPECT_FALSE(m.thicknesstogether);
         },
         6545, 1},
        // Scale off switches the whole correction off: a change even when
        // the scale mode was not on.
        {"6545 off ends the correction", [](Montaz& m) { m.thicknesscorr = true; }, 6545, false,
         true, true, [](const Montaz& m) { EXPECT_FALSE(m.thicknesscorr); }, 6541, 0},
        {"6544 continue off where it continues", Nothing, 6544, false, true, true,
         [](const Montaz& m) { EXPECT_FALSE(m.thicknesscontinue); }, 6544, NotAsked, 0},
        {"6504 automatic shift off", Nothing, 6504, false, true, true,
         [](const Montaz& m) { EXPECT_FALSE(m.autoshift); }, 6504, 0},
    });
}

// The shift extent on its own: which shifts count, the sign rule and the
// two tolerances (equal below 0.0001 mm; an extreme replaced only beyond
// 0.0005 mm).
TEST(ImpositionCommands, ShiftExtent)
{
    // A smaller row than Case: no command runs here, and setup alone decides the two results of
    // GetShiftExtent.
    struct Row
    {
        const char* name;
        std::function<void(Montaz&)> setup;
        double extent;
        bool differs;
    };
    // Gives all four positions a direction; a position without one is not counted, which is what
    // the first row tests by leaving this call out. The rows capture it by reference, so it has to
    // be declared before them.
    const auto shifting = [](Montaz& m) {
        for (unsigned i = 0; i < 4; ++i)
            m.positions[i].posshift = 1;
    };
    const Row rows[] = {
        {"nothing shifts", [](Montaz& m) { Creep(m, {-0.4, 0.1, 0.2, 0.3}); }, 0.0, false},
        {"all the same",
         [&](Montaz& m)
         {
             Creep(m, {0.25, 0.25, 0.25, 0.25});
             shifting(m);
         },
         0.25, false},
        {"the largest when none is negative",
         [&](Montaz& m)
         {
             // With no negative shift the largest counts: 0.1 is replaced by 0.3, and 0.2 and 0.0
             // leave it in place.
             Creep(m, {0.1, 0.3, 0.2, 0.0});
             shifting(m);
         },
         0.3, true},
        {"the smallest once one is negative",
         [&](Montaz& m)
         {
             // A single negative value reverses the rule. 0.3 gives way to -0.1, 0.2 does not
             // count, and -0.2 is smaller still and becomes the extent.
             Creep(m, {0.3, -0.1, 0.2, -0.2});
             shifting(m);
         },
         -0.2, true},
        {"0.0003 apart: they differ, but the first stays the extreme",
         [&](Montaz& m)
         {
             // The difference of 0.0003 lies between the two tolerances: above 0.0001, so the
             // shifts differ, but below 0.0005, so 0.3 is not replaced.
             Creep(m, {0.3, 0.3003, 0.3, 0.3});
             shifting(m);
         },
         0.3, true},
        {"0.00005 apart: the same",
         [&](Montaz& m)
         {
             // 0.00005 is below both tolerances, so the shifts pass as equal and the first one is
             // returned.
             Creep(m, {0.3, 0.30005, 0.3, 0.3});
             shifting(m);
         },
         0.3, false},
        {"0.001 apart replaces it",
         [&](Montaz& m)
         {
             // 0.001 exceeds both tolerances, so the flag is set and the extent moves on to 0.301.
             Creep(m, {0.3, 0.301, 0.3, 0.3});
             shifting(m);
         },
         0.301, true},
        {"apart mode adds the first sheet's shift",
         [&](Montaz& m)
         {
             // The extreme of the entries is 0.2, and apart mode adds thicknessfirst: 0.2 + 0.5 =
             // 0.7.
             Creep(m, {0.1, 0.2, 0.1, 0.1}, true);
             m.thicknessfirst = 0.5;
             shifting(m);
         },
         0.7, true},
        {"correction off",
         [&](Montaz& m)
         {
             Creep(m, {0.1, 0.2, 0.1, 0.1});
             // Has to follow Creep, which switches the correction on. The shifts and directions
             // stay in place, so the 0 comes from this flag alone.
             m.thicknesscorr = false;
             shifting(m);
         },
         0.0, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Fixture f;
        row.setup(f.montaz);
        ExpectShiftExtent(f.montaz, row.extent, row.differs);
    }
}

// At namespace scope because the getEditMode lambda below captures nothing and reads the mode from
// here.
int commandEditMode = -1;

// An editing-mode record (6 guides) and a Shift key for one test.
struct GuidesScope
{
    // Installs both sets of services, which are global, so the object must exist before RunCases
    // starts and stay alive until it returns.
    explicit GuidesScope(bool shift)
    {
        commandEditMode = 6;
        EditingServices editing;
        editing.getEditMode = [](const DataProstredi*) { return commandEditMode; };
        SetEditingServices(editing);
        CommandServices commands;
        // The unary plus turns each lambda into a plain function pointer. The two lambdas have
        // different types, and this gives both branches one common type.
        commands.isShiftDown = shift ? +[]() { return true; } : +[]() { return false; };
        SetCommandServices(commands);
    }
    // Puts default services back even when an assertion ends the test early, so the edit mode and
    // the Shift key do not leak into later tests.
    ~GuidesScope()
    {
        SetEditingServices(EditingServices());
        SetCommandServices(CommandServices());
    }
};

// The guide added last is the selected one: the rows below expect commands to act on guides[1] at
// 20 and to leave the guide at 10 alone.
void TwoGuides(Montaz& m)
{
    m.guidelines.Add(10, true);
    m.guidelines.Add(20, false);
}

// Shows the three possible results side by side: a change with an undo step, a request that cannot
// act and changes nothing, and 6559, a change without a step. Adding a mark uses its own title
// instead of the default one.
TEST(ImpositionCommands, PrintersAndCustomMarks)
{
    RunCases({
        {"3821 crop marks on", Nothing, 3821, true, true, true,
         [](const Montaz& m)
         {
             // Switching crop marks on invalidates the layout; the next row switches them off
             // where they are off and expects the layout to stay valid.
             EXPECT_TRUE(m.marks.trimon);
             EXPECT_FALSE(m.layoutvalid);
         },
         3821, 1},
        {"3821 crop marks off where off", Nothing, 3821, false, false, false,
         [](const Montaz& m) { EXPECT_TRUE(m.layoutvalid); }},
        {"6604 colour without a main window", Nothing, 6604, true, false, false, NoEffect},
        {"6725 adds a PDF mark when none is selected", Nothing, 6725, true, true, true,
         [](const Montaz& m) { EXPECT_EQ(1, m.marks.GetCustomMarkCount()); }, 0, NotAsked,
         NotAsked, "UNDO/CUSTOMMARKADD"},
        {"6746 natural size without a selected mark", Nothing, 6746, true, false, false,
         NoEffect},
        {"6559 page assignment tool is no undo step", Nothing, 6559, true, true, false,
         NoEffect},
    });
}

TEST(ImpositionCommands, Guides)
{
    {
        // The inner block ends this scope, and resets the services, before the second one installs
        // its own with Shift held down.
        GuidesScope scope(false);
        RunCases({
            {"6873 back side for the selected guide", TwoGuides, 6873, true, true, true,
             [](const Montaz& m) { EXPECT_EQ(2, m.guidelines.guides[1].sides & 3); }, 6873, 1,
             NotAsked, "UNDO/GUIDELINE"},
            {"6872 the side it has", TwoGuides, 6874, true, false, false, NoEffect},
            {"6872 without a selected guide",
             [](Montaz& m)
             {
                 TwoGuides(m);
                 // Removes the selection that adding the guides left behind, so the command has no
                 // guide to act on and must record nothing.
                 m.guidelines.selected = -1;
             },
             6872, true, false, false, NoEffect},
            {"6747 deletes the selected guide", TwoGuides, 6747, true, true, true,
             [](const Montaz& m)
             {
                 // The selected guide at 20 is gone and the one at 10 is left. The ASSERT guards
                 // the read of guides[0] in case both were deleted.
                 ASSERT_EQ(1u, m.guidelines.GetCount());
                 EXPECT_EQ(10.0, m.guidelines.guides[0].position);
             },
             0, NotAsked, NotAsked, "UNDO/GUIDELINE"},
        });
    }
    // Same id and same two guides as in the row above, but with Shift down the selection no longer
    // matters and both guides go, still in one undo step.
    GuidesScope shift(true);
    RunCases({
        {"6747 with Shift deletes every guide", TwoGuides, 6747, true, true, true,
         [](const Montaz& m) { EXPECT_EQ(0u, m.guidelines.GetCount()); }, 0, NotAsked, NotAsked,
         "UNDO/GUIDELINE"},
    });
}

} // namespace
