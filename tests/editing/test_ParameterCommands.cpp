// The numeric fields by id: what storing a value changes, whether an undo
// step is recorded, and the value and uniform flag the field then reads
// back.

#include "CommandFixture.h"
#include "CommandServices.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "MontazStateServices.h"
#include "PageGroups.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace command_test;

namespace
{

// Feeds numeric entries to RunParameterCommand and checks the outcome it returns, the state left
// in the imposition and what GetParameterValue then reports. The first four tests are tables
// handed to RunCases, which builds a new Fixture for each row, so no row sees what another stored.
// The last test needs a document with page groups and therefore builds its own controller,
// document and imposition. Command services are installed before an imposition is built, and
// default-constructed state services are put back at the end.
constexpr int NotAsked = -1;

// The tables fill this aggregate by position, so the order of the members is part of every row:
// moving or inserting one shifts the values after it. Members from readId on have defaults and may
// be left out.
struct Case
{
    const char* name;
    std::function<void(Montaz&)> setup;
    int id;
    double value;
    bool changed;
    bool undo;
    // Runs after the command and before the read-back, on a const imposition, so it can only
    // inspect what was stored.
    std::function<void(const Montaz&)> effect;
    // Read back afterwards (0: skip): the value expected and the uniform
    // flag (NotAsked to skip).
    int readId = 0;
    // Rows that expect the getter to leave its output alone put -12345.0 here, the number RunCases
    // preloads.
    double readValue = 0.0;
    // Compared as 1 for uniform; 0 expects a field whose sources disagree or are absent.
    int uniform = NotAsked;
    // Passed on as the fourth command argument; with it set, a gap command takes its value from
    // the existing gaps and not from the typed number.
    bool commonGap = false;
    // Second number of a command that takes two, such as the height that goes with the width in
    // 9002.
    double second = 0.0;
};

// Leaves the fixture as built: two rows by two columns, so positions 0 and 1 are the first row and
// 0 and 2 the first column.
void Nothing(Montaz&) {}
void NoEffect(const Montaz&) {}

void RunCases(const std::vector<Case>& cases)
{
    InstallCommandServices();
    for (const Case& c : cases)
    {
        // Adds the row's name to any failure inside the loop body, which would otherwise point at
        // the same few lines for every row.
        SCOPED_TRACE(c.name);
        Fixture f;
        c.setup(f.montaz);
        const CommandOutcome outcome =
            RunParameterCommand(f.montaz, c.id, c.value, c.commonGap, c.second);
        EXPECT_EQ(c.changed, outcome.changed);
        EXPECT_EQ(c.undo, outcome.undoRecorded);
        // The flag in the outcome is checked against the controller as well, so a step that is
        // reported but not recorded, or recorded twice, fails.
        EXPECT_EQ(c.undo ? 1u : 0u, f.controller.undoTitles.size());
        c.effect(f.montaz);
        if (c.readId == 0)
            continue;
        // An improbable start value shows whether the getter wrote anything: it can return true
        // and still leave the value untouched.
        double value = -12345.0;
        bool uniform = true;
        EXPECT_TRUE(f.montaz.GetParameterValue(c.readId, value, uniform, nullptr, c.readId));
        EXPECT_DOUBLE_EQ(c.readValue, value);
        if (c.uniform != NotAsked)
        {
            EXPECT_EQ(c.uniform == 1, uniform);
        }
    }
    // EXPECT failures do not leave the function, so this reset is reached even after a failing
    // row.
    SetMontazStateServices(MontazStateServices());
}

// Gives the imposition and all positions the same left bleed with automatic bleed off per
// position. The equality matters: raising the imposition's bleed carries along first-column
// positions whose bleed equals the old one.
void ManualLeftBleeds(Montaz& m, double bleed)
{
    m.bleedleft = bleed;
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
    {
        m.positions[i].posautobleed = false;
        m.positions[i].posbleedleft = bleed;
    }
}

TEST(ParameterCommands, MarginsAndBleeds)
{
    RunCases({
        {"6749 left margin", Nothing, 6749, 5, true, true,
         [](const Montaz& m)
         {
             EXPECT_EQ(5.0, m.impomarginleft);
             EXPECT_FALSE(m.automargin);
         },
         6749, 5, 1},
        {"6749 the same margin again", [](Montaz& m) { m.automargin = false; }, 6749, 0, false,
         false, NoEffect},
        {"6750 the same margin with zero margins on",
         [](Montaz& m)
         {
             // The typed 4 equals the stored margin, so ending zero margins is the only thing left
             // that can make this a change.
             m.automargin = false;
             m.nullmargin = true;
             m.impomarginright = 4;
         },
         6750, 4, true, true, [](const Montaz& m) { EXPECT_FALSE(m.nullmargin); }, 6750, 4},
        {"6753 raising the left bleed raises the first column's equal bleeds",
         [](Montaz& m) { ManualLeftBleeds(m, 2); }, 6753, 3, true, true,
         [](const Montaz& m)
         {
             // Positions 0 and 2 form the first column and go from 2 to 3; position 1 is in the
             // second column and keeps its 2.
             EXPECT_EQ(3.0, m.positions[0].posbleedleft);
             EXPECT_EQ(3.0, m.positions[2].setbleedleft);
             EXPECT_TRUE(m.positions[2].setbleedactive);
             EXPECT_EQ(2.0, m.positions[1].posbleedleft);
             EXPECT_FALSE(m.autobleed);
         },
         6753, 3},
        {"6754 forced bleeds go to every position",
         [](Montaz& m) { m.forcebleed = true; }, 6754, 2, true, true,
         [](const Montaz& m)
         {
             // Position 0 does not lie at the right edge, yet it gets the right bleed too, because
             // forced bleeds ignore the column.
             EXPECT_EQ(2.0, m.positions[0].posbleedright);
             EXPECT_EQ(2.0, m.positions[3].setbleedright);
             EXPECT_TRUE(m.positions[0].setbleedactive);
         },
         6754, 2},
        {"6763 left bleed of a first-column position raises the imposition bleed",
         [](Montaz& m) { Select(m, {0}); }, 6763, 4, true, true,
         [](const Montaz& m)
         {
             EXPECT_EQ(4.0, m.positions[0].posbleedleft);
             EXPECT_EQ(4.0, m.bleedleft);
             EXPECT_FALSE(m.positions[0].posautobleed);
         },
         6763, 4, 1},
        {"6765 top bleed of a second-row position widens an open gap",
         [](Montaz& m) { Select(m, {2}); }, 6765, 3, true, true,
         [](const Montaz& m)
         {
             EXPECT_EQ(3.0, m.positions[2].posbleedtop);
             // The gap opens to twice the bleed: 2 x 3 = 6.
             EXPECT_EQ(6.0, m.rowgaps[0].value);
         },
         6765, 3, 1},
        {"6765 a locked gap cuts the bleed to half of it",
         [](Montaz& m)
         {
             // With a locked gap of 4 the bleed may take 4 / 2 = 2, so the typed 3 is stored and
             // read back as 2 while the gap stays 4. It still counts as a change with an undo
             // step.
             MakeGrid(m, 2, 2, 30, 20, 4);
             m.rowgaps[0].SetLock(true);
             Select(m, {2});
         },
         6765, 3, true, true,
         [](const Montaz& m)
         {
             EXPECT_EQ(2.0, m.positions[2].posbleedtop);
             EXPECT_EQ(4.0, m.rowgaps[0].value);
         },
         6765, 2, 1},
    });
}

// A marks value typed again is no change and records no undo step; a new
// one is stored and recorded.
TEST(ParameterCommands, MarksValues)
{
    const auto cropDistance = [](Montaz& m) { m.marks.trimdist = 3; };
    const auto selectRectangle = [](Montaz& m)
    {
        // The mark has to be added before index 0 can be selected, and 6769 and 6771 act on the
        // selected mark here.
        m.marks.GetCustomMarks().AddNewMark(CustomMark::KindRectangle);
        m.marks.GetCustomMarks().SelectMark(0, false, false);
    };
    const auto offsetIs = [](double expected)
    {
        // The expected number is captured by value because the returned check runs long after
        // offsetIs has returned.
        return [expected](const Montaz& m)
        { EXPECT_DOUBLE_EQ(expected, m.marks.GetCustomMarks().GetMark(0)->GetOffsetX(&m)); };
    };
    RunCases({
        {"6784 the crop distance typed again", cropDistance, 6784, 3, false, false,
         [](const Montaz& m) { EXPECT_EQ(3.0, m.marks.trimdist); }},
        {"6784 a new crop distance", cropDistance, 6784, 4, true, true,
         [](const Montaz& m) { EXPECT_EQ(4.0, m.marks.trimdist); }},
        {"6769 the selected mark's offset typed again", selectRectangle, 6769, 0, false, false,
         offsetIs(0)},
        {"6769 a new offset of the selected mark", selectRectangle, 6769, 5, true, true,
         offsetIs(5)},
        {"6771 the step typed again", selectRectangle, 6771, 0, false, false, NoEffect},
    });
}

TEST(ParameterCommands, GapsAndSizes)
{
    RunCases({
        {"6757 every row gap", Nothing, 6757, 4, true, true,
         [](const Montaz& m)
         {
             EXPECT_EQ(4.0, m.rowgaps[0].value);
             EXPECT_TRUE(m.rowgaps[0].IsUserLocked());
             EXPECT_EQ(4.0, m.rowgaptemplate.value);
             EXPECT_FALSE(m.autgaps);
         },
         6757, 4, 1},
        {"6758 with the common gap ignores the typed value",
         [](Montaz& m)
         {
             // Three columns have two gaps, 9 and 2. The typed 1 is dropped and both gaps end at
             // 9, which makes the field uniform.
             MakeGrid(m, 3, 3);
             m.columngaps[0].value = 9;
             m.columngaps[1].value = 2;
         },
         6758, 1, true, true,
         [](const Montaz& m) { EXPECT_EQ(9.0, m.columngaps[1].value); }, 6758, 9, 1, true},
        {"6757 a row gap of 0 ends zero margins", [](Montaz& m) { m.nullmargin = true; }, 6757,
         0, true, true, [](const Montaz& m) { EXPECT_FALSE(m.nullmargin); }},
        {"6758 a column gap of 0 keeps them", [](Montaz& m) { m.nullmargin = true; }, 6758, 0,
         true, true, [](const Montaz& m) { EXPECT_TRUE(m.nullmargin); }},
        {"6759 every row's height", Nothing, 6759, 25, true, true,
         [](const Montaz& m)
         {
             EXPECT_EQ(25.0, m.positions[3].posheight);
             EXPECT_FALSE(m.autosizepos);
             EXPECT_EQ(25.0, m.lastrowheight);
         },
         6759, 25, 1},
        {"6762 width of the selected column", [](Montaz& m) { Select(m, {1}); }, 6762, 40,
         true, true,
         [](const Montaz& m)
         {
             // Only position 1 is selected, but the width belongs to its whole column, so position
             // 3 below it follows. Column widths are then 30 and 40, and 6760 reads back 30 as not
             // uniform.
             EXPECT_EQ(40.0, m.positions[3].poswidth);
             EXPECT_EQ(30.0, m.positions[2].poswidth);
         },
         6760, 30, 0},
        {"9002 size of every position when none is selected", Nothing, 9002, 40, true, true,
         [](const Montaz& m)
         {
             // Width 40 comes from the value and height 50 from the second number. With nothing
             // selected, 6761 then leaves its output untouched and reports not uniform.
             EXPECT_EQ(40.0, m.positions[2].poswidth);
             EXPECT_EQ(50.0, m.positions[2].posheight);
             EXPECT_EQ(50.0, m.lastrowheight);
         },
         6761, -12345.0, 0, false, 50},
        {"6767 X of a grid position; the read-back leaves the field alone",
         [](Montaz& m) { Select(m, {0}); }, 6767, 12, true, true,
         [](const Montaz& m) { EXPECT_EQ(12.0, m.positions[0].posleft); }, 6767, -12345.0, 1},
        {"6767 X in free layout moves the block",
         [](Montaz& m)
         {
             m.freemode = true;
             m.autosheetsize = false;
             Select(m, {0, 1});
         },
         6767, 20, true, true,
         [](const Montaz& m)
         {
             // The block's left edge goes to 20 and the offsets inside it are kept: position 1
             // moves from 30 to 50, while the unselected position 2 stays at 0.
             EXPECT_EQ(20.0, m.positions[0].posleft);
             EXPECT_EQ(50.0, m.positions[1].posleft);
             EXPECT_EQ(0.0, m.positions[2].posleft);
         },
         6767, 20, 1},
        {"6833 rows", Nothing, 6833, 3, true, true,
         [](const Montaz& m)
         {
             EXPECT_EQ(3, m.rowscount);
             // Three rows by the two existing columns give six positions.
             EXPECT_EQ(6u, m.GetPositionCount());
         },
         6833, 3},
        {"6834 the same columns", Nothing, 6834, 2, false, false, NoEffect, 6834, 2},
    });
}

TEST(ParameterCommands, PlateCountsScaleAndThickness)
{
    RunCases({
        {"6780 plate offset; not uniform without a plate", Nothing, 6780, 5, true, true,
         [](const Montaz& m) { EXPECT_EQ(5.0, m.platex); }, 6780, 5, 0},
        {"6780 the same offset", [](Montaz& m) { m.platex = 5; }, 6780, 5, false, false,
         NoEffect},
        {"6827 sheets per group", [](Montaz& m) { m.groupssheet = true; }, 6827, 4, true, true,
         [](const Montaz& m) { EXPECT_EQ(4, m.groupssheetcount); }, 6827, 4, 1},
        {"6828 two groups of ten sheets", [](Montaz& m) { m.sheetcount = 10; }, 6828, 2, true,
         true, [](const Montaz& m) { EXPECT_EQ(5, m.groupssheetcount); }},
        // Zero groups would divide by zero; more groups than sheets would
        // leave groups without sheets.
        {"6828 zero groups are refused",
         [](Montaz& m)
         {
             // A group size of 3 differs from the default of 1, so the check can tell a refused
             // entry from a reset.
             m.sheetcount = 10;
             m.groupssheetcount = 3;
         },
         6828, 0, false, false, [](const Montaz& m) { EXPECT_EQ(3, m.groupssheetcount); }},
        {"6828 more groups than sheets are refused", [](Montaz& m) { m.sheetcount = 10; }, 6828,
         11, false, false, [](const Montaz& m) { EXPECT_EQ(1, m.groupssheetcount); }},
        // The document has no page groups, so no position shows a page of
        // one: the sheets are one stack.
        {"6829 without page groups one stack", Nothing, 6829, 9, true, true,
         [](const Montaz& m) { EXPECT_EQ(1, m.cutstackcount); }},
        {"6830 folded count raises the group size",
         [](Montaz& m) { m.groupssheetcount = 2; }, 6830, 3, true, true,
         [](const Montaz& m) { EXPECT_EQ(3, m.groupssheetcount); }, 6830, 3, 1},
        {"6831 repeat count; without repeat the field shows 1", Nothing, 6831, 3, true, true,
         [](const Montaz& m) { EXPECT_EQ(3, m.repeatcount); }, 6831, 1},
        {"6832 scale in percent", [](Montaz& m) { m.scale = true; }, 6832, 150, true, true,
         [](const Montaz& m) { EXPECT_DOUBLE_EQ(1.5, m.scaleval); }, 6832, 150, 1},
        {"6835 identical back page entered from 1", Nothing, 6835, 1, true, true,
         [](const Montaz& m)
         {
             // The field counts pages from 1 and the stored number from 0, so a typed 1 becomes 0;
             // the entry also switches identback to 3.
             EXPECT_EQ(0, m.identbackno);
             EXPECT_EQ(3, m.identback);
         },
         6835, 1},
        {"6835 the same page in the same mode",
         [](Montaz& m)
         {
             // Both the mode and the page must already match for the entry to be no change.
             m.identback = 3;
             m.identbackno = 0;
         },
         6835, 1, false, false, NoEffect},
        {"6836 sheet limit of a job that does not assign across impositions", Nothing, 6836, 5,
         false, false, [](const Montaz& m) { EXPECT_EQ(-1, m.autoassignmaxsheet); }},
        {"6836 sheet limit of a job that does",
         [](Montaz& m) { m.document->autofill = true; }, 6836, 5, true, true,
         [](const Montaz& m) { EXPECT_EQ(5, m.autoassignmaxsheet); }, 6836, 1, 1},
        {"6778 thickness per sheet; shown only with the correction on", Nothing, 6778, 0.2,
         true, true, [](const Montaz& m) { EXPECT_DOUBLE_EQ(0.2, m.thicknesssheet); }, 6778, 0},
        // Highest page on the positions is 7: 7 / 2 + 1 = 4 sheets share 1.
        {"6775 total thickness over the sheets of a section",
         [](Montaz& m)
         {
             m.thicknesscorr = true;
             // The shift on the last position enters into the sheet count, so total 1.0 becomes
             // 1.0 / 4 = 0.25 per sheet, and the read-back multiplies it up to 1.0 again.
             m.positions[3].posshift = 1;
         },
         6775, 1.0, true, true,
         [](const Montaz& m) { EXPECT_DOUBLE_EQ(0.25, m.thicknesssheet); }, 6775, 1.0},
        {"an id nobody handles", Nothing, 6782, 1, false, false, NoEffect},
    });
}

} // namespace

namespace
{

// A test document that has page groups, which the stack count needs: without them the command
// settles on one stack whatever is typed.
class GroupsDocument : public TestDocument
{
public:
    using TestDocument::TestDocument;
    // Hands out a plain pointer; the document keeps ownership, so it must outlive whatever uses
    // the groups.
    PageGroups* GetPageGroups() const override { return groups.get(); }

    std::unique_ptr<PageGroups> groups = std::make_unique<PageGroups>(nullptr, UnitMillimetre);
};

// The stack count is limited to the runs of page numbers the layout lays
// down the sheets together, one run per stack.
TEST(ParameterCommands, CutStackCountIsLimitedToTheRunsOfNumbers)
{
    InstallCommandServices();
    RecordingController controller;
    // Declared after the controller and before the imposition, so destruction runs in reverse and
    // neither pointer dangles.
    GroupsDocument document(&controller);
    document.groups->AddGroup(0);
    Montaz m(&document, 1, 0, nullptr);
    MakeGrid(m, 2, 2);
    m.impocutstack = true;
    // Two-sided, fronts 0, 2, 4, 6 with 1, 3, 5, 7 behind them: a front
    // and the number behind it are one run, so four runs (eight sides).
    EXPECT_TRUE(RunParameterCommand(m, 6829, 9, false, 0).changed);
    // The typed 9 is cut to the four runs 0-1, 2-3, 4-5 and 6-7.
    EXPECT_EQ(4, m.cutstackcount);

    // The field shows the count in force, lowered to what the layout
    // allows: with the lower two positions showing nothing, two runs.
    m.cutstackactive = true;
    m.autocutter = true;
    m.autofillpos = false;
    // Clearing front and back of positions 2 and 3 leaves the runs 0-1 and 2-3, so the field must
    // show 2 although 4 was stored.
    for (unsigned i = 2; i < 4; ++i)
        m.positions[i].pospagefrontgrouppages = m.positions[i].pospagebackgrouppages = -1;
    double value = 0.0;
    // Starts as the opposite of the expected flag, so the check passes only if the getter writes
    // it.
    bool uniform = false;
    EXPECT_TRUE(m.GetParameterValue(6829, value, uniform, nullptr, 6829));
    EXPECT_DOUBLE_EQ(2.0, value);
    EXPECT_TRUE(uniform);
    SetMontazStateServices(MontazStateServices());
}

} // namespace
