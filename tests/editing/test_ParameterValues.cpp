// What the palette fields and choices read back from the imposition, in the
// cases where the value is more than a stored setting.

#include "CommandFixture.h"
#include "EditingServices.h"

#include <gtest/gtest.h>

using namespace command_test;

namespace
{

struct Read
{
    double value = -1.0;
    bool uniform = true;
    wxString tip;
};

Read ReadField(const Montaz& m, int id)
{
    Read r;
    EXPECT_TRUE(m.GetParameterValue(id, r.value, r.uniform, &r.tip, id)) << id;
    return r;
}

int Choice(const Montaz& m, int code)
{
    int value = -99;
    EXPECT_TRUE(m.GetChoiceValue(code, value)) << code;
    return value;
}

TEST(ParameterValues, PositionBleedsAndTheirWarning)
{
    Fixture f;
    Montaz& m = f.montaz;
    Select(m, {0, 1});
    m.positions[0].posbleedleft = 2;
    m.positions[1].posbleedleft = 3;
    // Two selected positions with different left bleeds show nothing.
    EXPECT_FALSE(ReadField(m, 6763).uniform);

    m.positions[1].posbleedleft = 2;
    Read same = ReadField(m, 6763);
    EXPECT_TRUE(same.uniform);
    EXPECT_EQ(2.0, same.value);
    EXPECT_TRUE(same.tip.empty());

    // A set bleed different from the one shown warns with the bleed in
    // force (the set one, automatic bleed being off).
    for (unsigned i : {0u, 1u})
    {
        m.positions[i].posautobleed = false;
        m.positions[i].setbleedactive = true;
        m.positions[i].setbleedleft = 1.25;
    }
    Read warned = ReadField(m, 6763);
    EXPECT_EQ(wxString("INFO/BLEEDWARNINGTIP"), warned.tip);
    // One warns, the other does not.
    m.positions[1].setbleedactive = false;
    EXPECT_EQ(wxString("INFO/SOMEBLEEDWARNINGTIP"), ReadField(m, 6763).tip);

    // Nothing selected: empty field.
    Fixture g;
    EXPECT_FALSE(ReadField(g.montaz, 6766).uniform);
}

TEST(ParameterValues, GapsWithoutGapsOfTheirKind)
{
    Fixture f;
    Montaz& m = f.montaz;
    MakeGrid(m, 1, 3, 30, 20, 6);
    m.columngaps[1].value = 4;
    // No row gaps, gap lock on: the row field shows the column gap.
    m.lockgaps = true;
    Read rows = ReadField(m, 6757);
    EXPECT_TRUE(rows.uniform);
    EXPECT_EQ(6.0, rows.value);
    // The column gaps differ.
    EXPECT_FALSE(ReadField(m, 6758).uniform);
    // Without the lock and without a template lock there is no value.
    m.lockgaps = false;
    EXPECT_FALSE(ReadField(m, 6757).uniform);
    m.freemode = true;
    EXPECT_FALSE(ReadField(m, 6758).uniform);
}

TEST(ParameterValues, ThicknessTips)
{
    Fixture f;
    Montaz& m = f.montaz;
    m.thicknesscorr = true;
    m.thicknessapart = true;
    m.thicknesstogether = false;
    Read first = ReadField(m, 6776);
    EXPECT_EQ(0.0, first.value);
    EXPECT_EQ(wxString("THICKNESS/INACTIVE") + wxUniChar(1), first.tip);
    m.thicknessfirst = 0.5;
    Read set = ReadField(m, 6776);
    EXPECT_EQ(0.5, set.value);
    EXPECT_TRUE(set.tip.empty());
    // The last value belongs to together or scale modes only.
    EXPECT_EQ(0.0, ReadField(m, 6777).value);
}

TEST(ParameterValues, GuidesMode)
{
    struct Scope
    {
        Scope()
        {
            EditingServices services;
            services.getEditMode = [](const DataProstredi*) { return 6; };
            SetEditingServices(services);
        }
        ~Scope() { SetEditingServices(EditingServices()); }
    } guides;

    Fixture f;
    Montaz& m = f.montaz;
    EXPECT_FALSE(ReadField(m, 6769).uniform);
    m.guidelines.Add(40, false);
    Read vertical = ReadField(m, 6769);
    EXPECT_TRUE(vertical.uniform);
    EXPECT_EQ(40.0, vertical.value);
    EXPECT_FALSE(ReadField(m, 6770).uniform);

    // Setting the selected guide is an undo step of its own title and
    // leaves the layout as it is.
    m.layoutvalid = true;
    const CommandOutcome moved = RunParameterCommand(m, 6769, 55, false, 0);
    EXPECT_TRUE(moved.undoRecorded);
    EXPECT_EQ(wxString("UNDO/GUIDELINE"), moved.undoTitle);
    EXPECT_EQ(55.0, m.guidelines.GetSelectedPosition());
    EXPECT_TRUE(m.layoutvalid);

    m.guidelines.selected = -1;
    EXPECT_FALSE(RunParameterCommand(m, 6769, 60, false, 0).changed);
}

TEST(ParameterValues, Choices)
{
    Fixture f;
    Montaz& m = f.montaz;
    // Automatic sheet size.
    EXPECT_EQ(-5, Choice(m, 6657));
    m.autosheetsize = false;
    m.alignhoriz = 2;
    m.alignvert = 0;
    EXPECT_EQ(3, Choice(m, 6657));
    // Free layout without sheet alignment.
    m.freemode = true;
    EXPECT_EQ(0, Choice(m, 6657));

    // Position alignment: none selected, agreeing, differing.
    EXPECT_EQ(10, Choice(m, 6658));
    Select(m, {0, 1});
    m.positions[0].posalignhoriz = m.positions[1].posalignhoriz = 0;
    m.positions[0].posalignvert = m.positions[1].posalignvert = 2;
    EXPECT_EQ(7, Choice(m, 6658));
    m.positions[1].posalignvert = 1;
    EXPECT_EQ(10, Choice(m, 6658));

    EXPECT_EQ(0, Choice(m, 6678));
    int untouched = 5;
    EXPECT_FALSE(m.GetChoiceValue(1, untouched));
    EXPECT_EQ(5, untouched);
}

TEST(ParameterValues, SizesOfTheGrid)
{
    Fixture f;
    Montaz& m = f.montaz;
    m.positions[3].posheight = 25;
    // A grid reads the first position of every row for the height.
    Read height = ReadField(m, 6759);
    EXPECT_EQ(20.0, height.value);
    EXPECT_TRUE(height.uniform);
    m.positions[2].posheight = 25;
    EXPECT_FALSE(ReadField(m, 6759).uniform);
    // Free layout reads them all.
    Fixture g;
    g.montaz.freemode = true;
    g.montaz.positions[3].posheight = 25;
    EXPECT_FALSE(ReadField(g.montaz, 6759).uniform);
    EXPECT_EQ(4.0, ReadField(g.montaz, 6833).value);
}

} // namespace
