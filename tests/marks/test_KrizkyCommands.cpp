// The printer's-marks commands of the menus and palettes: what each id
// changes, the state it then reports as checked, the palette values, and
// how the kind switches and the master switch keep each other consistent.

#include "Krizky.h"

#include "../core/DrawTestSupport.h"
#include "LengthUnit.h"
#include "MarksServices.h"
#include "Montaz.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

// The constant exists for its initialiser, which registers the environment before main runs.
// GoogleTest takes ownership of the object, so nothing here deletes it.
const ::testing::Environment* const KrizkyCommandsEnvironment =
    ::testing::AddGlobalTestEnvironment(new drawtest::WxGuiEnvironment);

class KrizkyCommandsTest : public testing::Test
{
protected:
    // The command as the palettes send it; the undo text is for custom
    // marks only.
    bool Execute(int id, bool value)
    {
        // ExecuteCommand needs somewhere to put an undo text. The tests look only at the returned
        // flag, which tells whether the command changed anything.
        wxString undo;
        return marks.ExecuteCommand(0, id, value, undo, nullptr, montaz);
    }
    bool Checked(int id) const { return marks.GetCommandCheck(id, montaz.IsFreeLayout()); }

    // Must stay declared before marks, because members are initialised in declaration order and
    // marks is bound to a record inside this object.
    Montaz montaz{nullptr, 1, 0, nullptr};
    // A reference to the imposition's own record. Writing marks = Krizky() in a test therefore
    // resets that record in place, and montaz sees the defaults too.
    Krizky& marks = montaz.GetKrizky();
};

TEST_F(KrizkyCommandsTest, SwitchIdsSetTheirFieldAndReportIt)
{
    // Each row ties a command id to the member it must flip. The pointer to member lets one loop
    // read and write a different field for each row.
    struct Case
    {
        int id;
        bool Krizky::*field;
    };
    const Case cases[] = {
        {3820, &Krizky::markson},          {6577, &Krizky::bleedbybleed},
        {6581, &Krizky::infoshowdate},     {6582, &Krizky::infoshowcolors},
        {6583, &Krizky::infoshownumber},   {6584, &Krizky::infonumberfrom},
        {6585, &Krizky::infoshowtext},     {6586, &Krizky::infoshowname},
        {6595, &Krizky::custpdfmirror},    {6596, &Krizky::cutmarkonback},
        {6597, &Krizky::triminside},       {6633, &Krizky::commonwhitemargin},
        {6634, &Krizky::trimwhitemargin},  {6635, &Krizky::centrewhitemargin},
        {6636, &Krizky::bleedwhitemargin}, {6637, &Krizky::regwhitemargin},
        {6638, &Krizky::inwhitemargin},    {6639, &Krizky::centrelinewhitemargin},
        {7127, &Krizky::bleeddistlinked},  {7138, &Krizky::trimcommon},
        {7139, &Krizky::centrecommon},     {7140, &Krizky::regcommon},
        {7141, &Krizky::incommon},         {7142, &Krizky::bleedcommon},
        {7143, &Krizky::stripcommon},      {7144, &Krizky::colorbarcommon},
        {7145, &Krizky::graybarcommon},    {7146, &Krizky::infocommon},
        {7147, &Krizky::cutmarkcommon},    {7148, &Krizky::custpdfcommon},
        {7149, &Krizky::centrelinecommon},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        marks = Krizky();
        // The default is read from a fresh record instead of being listed in the table, so the
        // steps work for switches that start on as well as for those that start off.
        const bool start = marks.*(c.field);
        EXPECT_TRUE(Krizky::IsMarksCommand(c.id));
        EXPECT_EQ(Checked(c.id), start);
        EXPECT_FALSE(Execute(c.id, start)) << "setting the current state does nothing";
        EXPECT_TRUE(Execute(c.id, !start));
        EXPECT_EQ(marks.*(c.field), !start);
        EXPECT_EQ(Checked(c.id), !start);
        // Going back to the start value shows that the switch works in both directions, whichever
        // way the first change went.
        EXPECT_TRUE(Execute(c.id, start));
        EXPECT_EQ(marks.*(c.field), start);
    }
}

TEST_F(KrizkyCommandsTest, RadioIdsSelectTheirValue)
{
    struct Case
    {
        int id;
        int Krizky::*field;
        int value;
    };
    const Case cases[] = {
        {6893, &Krizky::colorbarside, 0},  {6896, &Krizky::colorbarside, 3},
        {6898, &Krizky::graybarside, 1},   {6901, &Krizky::infoside, 0},
        {6904, &Krizky::infoside, 3},      {6906, &Krizky::stripside, 1},
        {6912, &Krizky::inshape, 2},       {6913, &Krizky::inshape, 3},
        {6917, &Krizky::regshape, 3},      {6920, &Krizky::stripkind, 3},
        {6922, &Krizky::stripkind, 5},     {6927, &Krizky::cutmarkcorner, 2},
        {6928, &Krizky::cutmarkcorner, 3}, {6931, &Krizky::custpdfcorner, 0},
        {6933, &Krizky::custpdfcorner, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        marks = Krizky();
        // -1 matches no row's value, so the id must first read as unchecked and selecting it must
        // be a real change. Without it a row such as 6893, which selects 0, could already hold its
        // value by default.
        marks.*(c.field) = -1;
        EXPECT_FALSE(Checked(c.id));
        EXPECT_TRUE(Execute(c.id, true));
        EXPECT_EQ(marks.*(c.field), c.value);
        EXPECT_TRUE(Checked(c.id));
        EXPECT_FALSE(Execute(c.id, true)) << "a radio id selected again does nothing";
    }
}

TEST_F(KrizkyCommandsTest, InformationTextColourChoicesAndSides)
{
    struct Case
    {
        int id;
        bool cmyk;
        bool onlySpot;
    };
    // Two flags hold three choices: 6910 sets infocmyk, 6914 sets infoonlyspot and 6909 clears
    // both.
    for (const Case& c :
         {Case{6910, true, false}, Case{6914, false, true}, Case{6909, false, false}})
    {
        SCOPED_TRACE(c.id);
        // Both flags start opposite to the expected result, so a command that wrote only one of
        // them would be caught. For 6909 both start true and both must end false.
        marks.infocmyk = !c.cmyk;
        marks.infoonlyspot = !c.onlySpot;
        EXPECT_TRUE(Execute(c.id, true));
        EXPECT_EQ(marks.infocmyk, c.cmyk);
        EXPECT_EQ(marks.infoonlyspot, c.onlySpot);
        EXPECT_TRUE(Checked(c.id));
    }
    // 6923 and 6924 are the two ends of one flag: 6924 clears it and 6923 sets it, and each is
    // checked only in its own state.
    marks.infosidesequal = true;
    EXPECT_TRUE(Execute(6924, true));
    EXPECT_FALSE(marks.infosidesequal);
    EXPECT_TRUE(Checked(6924));
    EXPECT_FALSE(Checked(6923));
    EXPECT_TRUE(Execute(6923, true));
    EXPECT_TRUE(marks.infosidesequal);
}

TEST_F(KrizkyCommandsTest, ColourIdsSetAndReportTheKindColours)
{
    // Crop marks, then the cut mark at the end of the range.
    for (int base : {6601, 6629})
    {
        SCOPED_TRACE(base);
        marks = Krizky();
        Barva& colour = base == 6601 ? marks.trimcolor : marks.cutmarkcolor;
        // A spot colour at half tint is none of the three fixed choices, so base + 3 must report
        // it and the black command that follows has something to change.
        colour = Barva(wxS("Gold"), 0.5);
        EXPECT_TRUE(Checked(base + 3)) << "another colour";
        EXPECT_TRUE(Execute(base + 1, true));
        EXPECT_TRUE(colour.IsBlack());
        EXPECT_TRUE(Checked(base + 1));
        EXPECT_FALSE(Checked(base + 3));
        EXPECT_TRUE(Execute(base + 2, true));
        EXPECT_TRUE(colour.IsRegistration());
        EXPECT_TRUE(Checked(base + 2));
        EXPECT_TRUE(Execute(base, true));
        EXPECT_TRUE(colour.IsNone());
        EXPECT_TRUE(Checked(base));
    }
    // The common colour has no entry for no colour: 6598 is black, 6599 registration, and 6600
    // reports a custom one. The loop has just reset the record, so this line also shows that
    // registration is the default.
    EXPECT_TRUE(Checked(6599));
    EXPECT_TRUE(Execute(6598, true));
    EXPECT_TRUE(marks.commoncolor.IsBlack());
    EXPECT_TRUE(marks.commoncolor.GetName().empty());
    EXPECT_FALSE(Checked(6599));
    EXPECT_TRUE(Execute(6599, true));
    EXPECT_TRUE(marks.commoncolor.IsRegistration());
    EXPECT_EQ(marks.commoncolor.GetName(), wxS("All"));
}

TEST_F(KrizkyCommandsTest, CustomColoursGoToTheirSlot)
{
    const Barva gold(wxS("Gold"), 0.75);
    // A slot is the distance of the kind's custom-colour id from 6600: slot 0 is the common colour
    // (6600), slot 4 the crop marks (6604) and slot 32 the cut mark (6632).
    EXPECT_TRUE(marks.SetMarkCustomColour(gold, 0));
    EXPECT_TRUE(marks.commoncolor.IsEqual(gold));
    EXPECT_TRUE(Checked(6600));
    EXPECT_FALSE(marks.SetMarkCustomColour(gold, 0)) << "the same colour changes nothing";
    EXPECT_TRUE(marks.SetMarkCustomColour(gold, 4));
    EXPECT_TRUE(marks.trimcolor.IsEqual(gold));
    EXPECT_TRUE(marks.SetMarkCustomColour(gold, 32));
    EXPECT_TRUE(marks.cutmarkcolor.IsEqual(gold));
    // Covers a slot below the first, one between two kinds, and one a step past the cut mark's 32.
    // Each must be refused.
    for (int slot : {-4, 2, 36})
        EXPECT_FALSE(marks.SetMarkCustomColour(gold, slot)) << slot;
}

// Ids that are not printer's-marks commands do nothing and say so; the
// custom-colour ids open a dialog in the imposition and are not executed
// here; the custom-mark ids belong to the custom marks.
TEST_F(KrizkyCommandsTest, UnknownIdsAreNotHandled)
{
    // Some marks are switched on first, so that an id wrongly taken for an off switch would show
    // up in the comparison with the copy.
    marks.markson = marks.trimon = true;
    const Krizky before = marks;
    // 3819 and 3834 lie just outside the kind switches 3820 to 3833. 6935 does carry the layer
    // name, but as a text value; it reads as unchecked here because the layer is still empty.
    for (int id : {0, 1, 3819, 3834, 6600, 6604, 6632, 6935, 7000, 7800, 99999})
    {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Krizky::IsMarksCommand(id));
        EXPECT_FALSE(Checked(id));
        EXPECT_FALSE(Execute(id, true));
        EXPECT_FALSE(Execute(id, false));
        EXPECT_TRUE(marks.IsEqual(before));
    }
    bool valid = true;
    EXPECT_DOUBLE_EQ(marks.GetDoubleValue(6783, &valid, nullptr, 0), 0.0);
    EXPECT_FALSE(valid);
    EXPECT_FALSE(marks.SetDoubleValue(0, 6783, 4.0, nullptr, montaz));
    // A refused read must leave the caller's variable alone, which the odd start value makes
    // visible. The text below is tested the same way with "kept".
    int out = -5;
    EXPECT_FALSE(marks.GetIntValue(22507, &out));
    EXPECT_EQ(out, -5);
    // 22502 can be read through GetIntValue, but it is no id for writing; the same field is
    // written through its palette id 6703.
    EXPECT_FALSE(marks.SetIntValue(0, 22502, 3, montaz));
    wxString text = wxS("kept");
    EXPECT_FALSE(marks.GetTextValue(16, text, &montaz));
    EXPECT_EQ(text, wxS("kept"));
    EXPECT_FALSE(marks.SetTextValue(0, 16, wxS("x"), &montaz));
    EXPECT_TRUE(marks.IsEqual(before));
}

TEST_F(KrizkyCommandsTest, SwitchingAKindOnFromMarksOffLeavesItAlone)
{
    // Kinds remembered from an earlier use while the master switch is off. Choosing registration
    // must clear them, or crop and bleed marks would appear along with it.
    marks.trimon = marks.bleedon = true;
    // Removes the default placement, so that switching registration on has to choose one again.
    marks.regsheetedge = false;
    ASSERT_FALSE(marks.markson);
    EXPECT_TRUE(Execute(3823, true));
    EXPECT_TRUE(marks.markson);
    EXPECT_TRUE(marks.regon);
    EXPECT_FALSE(marks.trimon);
    EXPECT_FALSE(marks.bleedon);
    EXPECT_TRUE(marks.regsheetedge) << "a placement is chosen for it";
    EXPECT_TRUE(Checked(3823));
    EXPECT_TRUE(Checked(6568));
    EXPECT_TRUE(Checked(7040));
}

TEST_F(KrizkyCommandsTest, SwitchingTheLastKindOffTurnsTheMarksOff)
{
    EXPECT_TRUE(Execute(6566, true));
    ASSERT_TRUE(marks.markson && marks.trimon);
    // The master switch is already on, so this kind is added and the crop marks stay. From the off
    // state the same command would have cleared them.
    EXPECT_TRUE(Execute(3822, true));
    EXPECT_TRUE(marks.bleedon);
    EXPECT_TRUE(marks.trimon) << "a second kind joins the first";

    EXPECT_TRUE(Execute(3822, false));
    EXPECT_TRUE(marks.markson);
    EXPECT_FALSE(marks.bleedon);
    EXPECT_TRUE(Execute(6566, false));
    EXPECT_FALSE(marks.markson);
    EXPECT_TRUE(marks.trimon) << "remembered for the next time";
    // A kind reads as checked only while the master switch is on too: trimon is still true here,
    // yet 3821 is unchecked.
    EXPECT_FALSE(Checked(3821));
    // The master switch brings the remembered kind back.
    EXPECT_TRUE(Execute(3820, true));
    EXPECT_TRUE(Checked(3821));
}

TEST_F(KrizkyCommandsTest, EveryKindSwitchPairActsOnItsKind)
{
    struct Case
    {
        int menu;
        int palette;
        bool Krizky::*on;
    };
    const Case cases[] = {
        {3821, 6566, &Krizky::trimon},      {3822, 6567, &Krizky::bleedon},
        {3823, 6568, &Krizky::regon},       {3824, 6569, &Krizky::infoon},
        {3825, 6570, &Krizky::centreon},    {3826, 6574, &Krizky::inon},
        {3827, 6578, &Krizky::colorbaron},  {3828, 6579, &Krizky::graybaron},
        {3829, 6580, &Krizky::stripon},     {3830, 6589, &Krizky::centrelineon},
        {3831, 6593, &Krizky::cutmarkon},   {3832, 6594, &Krizky::custpdfon},
        {3833, 3833, &Krizky::custmarkson},
    };
    for (const Case& c : cases)
    {
        for (int id : {c.menu, c.palette})
        {
            SCOPED_TRACE(id);
            marks = Krizky();
            EXPECT_TRUE(Execute(id, true));
            EXPECT_TRUE(marks.markson);
            EXPECT_TRUE(marks.*(c.on));
            EXPECT_TRUE(marks.HasActiveMarks());
            EXPECT_TRUE(Checked(c.menu));
            EXPECT_TRUE(Execute(id, false));
            // In a fresh record the kind just switched on is the only active one, so switching it
            // off must take the master switch with it.
            EXPECT_FALSE(marks.markson);
            EXPECT_FALSE(Checked(c.menu));
        }
    }
}

TEST_F(KrizkyCommandsTest, PlacementSwitchesFollowTheirKind)
{
    // Choosing a placement also switches on its kind and the master switch, so one command is
    // enough to get visible marks.
    EXPECT_TRUE(Execute(6573, true));
    EXPECT_TRUE(marks.regsheetcentre);
    EXPECT_TRUE(marks.regon);
    EXPECT_TRUE(marks.markson);

    // Registration at the sheet edge (its default) and centre; off one by
    // one, the kind goes with the last.
    EXPECT_TRUE(Execute(6573, false));
    EXPECT_TRUE(marks.regon);
    EXPECT_TRUE(Execute(6572, false));
    EXPECT_FALSE(marks.regon);
    EXPECT_FALSE(marks.markson);

    marks = Krizky();
    // Starts with the vertical line off, so that 6587 has a placement to switch on. The horizontal
    // line, 6588, is on by default, as its later removal shows.
    marks.centrelinevert = false;
    EXPECT_TRUE(Execute(6587, true));
    EXPECT_TRUE(marks.centrelineon && marks.markson);
    EXPECT_TRUE(Execute(6588, false));
    EXPECT_TRUE(marks.centrelineon) << "the vertical line is still on";
    EXPECT_TRUE(Execute(6587, false));
    EXPECT_FALSE(marks.centrelineon);

    marks = Krizky();
    EXPECT_TRUE(Execute(6576, true));
    EXPECT_TRUE(marks.inon && marks.markson);
}

TEST_F(KrizkyCommandsTest, FreeLayoutNeverChecksCentreLinesAndKeepsCentreMarksOnTheSheet)
{
    montaz.freemode = true;
    marks.markson = marks.centrelineon = marks.centreon = true;
    // Page and gap centres are on but the sheet centre is off. In free layout only the sheet
    // centre counts, so the centre marks read as unchecked although centreon is true.
    marks.centresheet = false;
    marks.centrepage = marks.centregaps = true;
    EXPECT_FALSE(Checked(3830));
    EXPECT_FALSE(Checked(3825));
    marks.centresheet = true;
    EXPECT_TRUE(Checked(3825));
    // Switching the sheet placement off ends the centre marks at once.
    EXPECT_TRUE(Execute(6590, false));
    EXPECT_FALSE(marks.centreon);

    montaz.freemode = false;
    // The step before cleared centreon, so it is set again by hand. The sheet placement stays off,
    // which leaves the page and gap centres as the only reason for the check.
    marks.centreon = true;
    EXPECT_TRUE(Checked(3825)) << "page and gap centres count outside free layout";
    EXPECT_TRUE(Checked(3830));
}

// The cut-mark shapes put millimetre sizes into the record's unit.
TEST_F(KrizkyCommandsTest, CutMarkShapesUseMillimetresInTheUnit)
{
    struct Case
    {
        int unit;
        double width;
        double angleHeight;
        double angleDist;
        double rectHeight;
    };
    // The sizes are 5, 0.4, 6 and 20 mm in each unit. In inches the width is 5 / 25.4 = 0.19685,
    // in points 5 * 72 / 25.4 = 14.1732.
    const Case cases[] = {
        {UnitMillimetre, 5, 0.4, 6, 20},
        {UnitCentimetre, 0.5, 0.04, 0.6, 2},
        {UnitInch, 0.1968503937007874, 0.015748031496062995, 0.2362204724409449,
         0.7874015748031497},
        {UnitPoint, 14.173228346456693, 1.1338582677165354, 17.00787401574803, 56.69291338582677},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.unit);
        marks = Krizky();
        // The unit must be set before the command, which converts its millimetre sizes into the
        // unit it finds in the record.
        marks.units = c.unit;
        EXPECT_TRUE(Execute(6930, true));
        EXPECT_EQ(marks.cutmarktype, 1);
        EXPECT_NEAR(marks.cutmarkwidth, c.width, 1e-12);
        EXPECT_NEAR(marks.cutmarkheight, c.angleHeight, 1e-12);
        EXPECT_NEAR(marks.cutmarkdistx, c.angleDist, 1e-12);
        EXPECT_NEAR(marks.cutmarkdisty, c.angleDist, 1e-12);
        EXPECT_FALSE(Execute(6930, true)) << "selecting it again does nothing";
        // Back to the rectangle: the width stays 5 mm, but the height goes from the angle's 0.4 mm
        // to 20 mm.
        EXPECT_TRUE(Execute(6929, true));
        EXPECT_EQ(marks.cutmarktype, 0);
        EXPECT_NEAR(marks.cutmarkwidth, c.width, 1e-12);
        EXPECT_NEAR(marks.cutmarkheight, c.rectHeight, 1e-12);
    }
}

TEST_F(KrizkyCommandsTest, LayerIdsClearAndReportTheLayer)
{
    EXPECT_TRUE(Checked(6936));
    // The layer name is set as a text value, since 6935 is not executed as a command. 6936 then
    // clears it, and the two ids report the two states.
    EXPECT_TRUE(marks.SetTextValue(0, 6935, wxS("Marks"), &montaz));
    EXPECT_TRUE(Checked(6935));
    EXPECT_FALSE(Checked(6936));
    EXPECT_TRUE(Execute(6936, true));
    EXPECT_TRUE(marks.layer.empty());
}

TEST_F(KrizkyCommandsTest, LinkingTheBleedDistancesTakesTheTopOne)
{
    // Only the top distance is changed before linking, so the 4 found on the other three sides
    // must have been copied from it.
    marks.bleeddisttop = 4;
    EXPECT_TRUE(Execute(7127, true));
    EXPECT_DOUBLE_EQ(marks.bleeddistleft, 4);
    EXPECT_DOUBLE_EQ(marks.bleeddistbottom, 4);
    EXPECT_DOUBLE_EQ(marks.bleeddistright, 4);
    // 6794 is the top distance. While the distances are linked, writing it moves the other sides
    // as well.
    EXPECT_TRUE(marks.SetDoubleValue(0, 6794, 2.5, nullptr, montaz));
    EXPECT_DOUBLE_EQ(marks.bleeddistleft, 2.5);
    EXPECT_DOUBLE_EQ(marks.bleeddistright, 2.5);
    // Within 0.0001 mm of the current value: nothing moves.
    EXPECT_FALSE(marks.SetDoubleValue(0, 6794, 2.50005, nullptr, montaz));
    // Puts the left side out of step by hand. The next write differs from the top's 2.5 by only
    // 0.00005, so it must return before the copying and leave the 1 in place.
    marks.bleeddistleft = 1;
    EXPECT_FALSE(marks.SetDoubleValue(0, 6794, 2.50005, nullptr, montaz));
    EXPECT_DOUBLE_EQ(marks.bleeddistleft, 1);
}

TEST_F(KrizkyCommandsTest, DoubleValuesReadAndWriteTheirFields)
{
    struct Case
    {
        int id;
        double Krizky::*field;
    };
    // 6794, 6801 and 6802 are left out because writing them follows further rules: the linked
    // bleed distances and the limits of the angle shape. They have tests of their own.
    const Case cases[] = {
        {6784, &Krizky::trimdist},        {6785, &Krizky::trimlength},
        {6786, &Krizky::centredist},      {6787, &Krizky::centrelength},
        {6788, &Krizky::regsize},         {6789, &Krizky::regdist},
        {6790, &Krizky::indist},          {6791, &Krizky::insize},
        {6792, &Krizky::bleeddist},       {6793, &Krizky::bleedlength},
        {6795, &Krizky::bleeddistbottom}, {6796, &Krizky::bleeddistleft},
        {6797, &Krizky::bleeddistright},  {6798, &Krizky::commondist},
        {6799, &Krizky::commonlength},    {6800, &Krizky::centrelinedist},
        {6803, &Krizky::cutmarkdistx},    {6804, &Krizky::cutmarkdisty},
        {6805, &Krizky::custpdfdistx},    {6806, &Krizky::custpdfdisty},
        {6818, &Krizky::trimwidth},       {6819, &Krizky::centrewidth},
        {6820, &Krizky::regwidth},        {6821, &Krizky::inwidth},
        {6822, &Krizky::bleedwidth},      {6823, &Krizky::commonwidth},
        {6824, &Krizky::centrelinewidth},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        marks = Krizky();
        marks.*(c.field) = 1.25;
        // Starts false, so the getter has to set it for an id it knows.
        bool valid = false;
        EXPECT_DOUBLE_EQ(marks.GetDoubleValue(c.id, &valid, nullptr, 0), 1.25);
        EXPECT_TRUE(valid);
        EXPECT_FALSE(marks.SetDoubleValue(0, c.id, 1.25, nullptr, montaz));
        EXPECT_TRUE(marks.SetDoubleValue(0, c.id, 7.5, nullptr, montaz));
        EXPECT_DOUBLE_EQ(marks.*(c.field), 7.5);
    }
}

TEST_F(KrizkyCommandsTest, AngleShapeKeepsTheHeightBelowTheWidth)
{
    marks.cutmarktype = 1;
    marks.cutmarkwidth = 5;
    marks.cutmarkheight = 8; // as a file may hold it
    bool valid = false;
    // The stored height of 8 is more than the width of 5, so the read is capped at 5 while the
    // record is left as it was.
    EXPECT_DOUBLE_EQ(marks.GetDoubleValue(6802, &valid, nullptr, 0), 5);
    // The requested 9 is cut to the width of 5. That still counts as a change, because the record
    // held 8.
    EXPECT_TRUE(marks.SetDoubleValue(0, 6802, 9, nullptr, montaz));
    EXPECT_DOUBLE_EQ(marks.cutmarkheight, 5);
    marks.cutmarkheight = 1;
    // The limit works from the other side too: a width of 0.5 would fall below the height of 1, so
    // it is raised to 1. Equal values are allowed.
    EXPECT_TRUE(marks.SetDoubleValue(0, 6801, 0.5, nullptr, montaz));
    EXPECT_DOUBLE_EQ(marks.cutmarkwidth, 1);
    // The rectangle takes the values as they come.
    marks.cutmarktype = 0;
    EXPECT_TRUE(marks.SetDoubleValue(0, 6802, 9, nullptr, montaz));
    EXPECT_DOUBLE_EQ(marks.cutmarkheight, 9);
}

TEST_F(KrizkyCommandsTest, FirstSheetNumberIsAnIntegerField)
{
    // The stored number has no effect until infonumberfrom is set; until then the read gives 1,
    // whatever is stored.
    marks.infofirstnumber = 7;
    bool valid = false;
    EXPECT_DOUBLE_EQ(marks.GetDoubleValue(6857, &valid, nullptr, 0), 1) << "numbering from 1";
    marks.infonumberfrom = true;
    EXPECT_DOUBLE_EQ(marks.GetDoubleValue(6857, &valid, nullptr, 0), 7);
    EXPECT_TRUE(marks.SetDoubleValue(0, 6857, 12, nullptr, montaz));
    EXPECT_EQ(marks.infofirstnumber, 12);
}

TEST_F(KrizkyCommandsTest, ShowOnValuesByPaletteAndKindId)
{
    // Each field answers to two ids. Writing goes through the palette id, and reading works with
    // either one.
    struct Case
    {
        int paletteId;
        int kindId;
        int Krizky::*field;
    };
    const Case cases[] = {
        {6702, 22501, &Krizky::commonshowon},
        {6703, 22502, &Krizky::trimshowon},
        {6704, 22503, &Krizky::centreshowon},
        {6705, 22504, &Krizky::bleedshowon},
        {6706, 22505, &Krizky::regshowon},
        {6707, 22506, &Krizky::inshowon},
        {6708, 22508, &Krizky::centrelinevertshowon},
        {6709, 22509, &Krizky::centrelinehorshowon},
        {6710, 22510, &Krizky::infoshowon},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.paletteId);
        marks = Krizky();
        EXPECT_TRUE(marks.SetIntValue(0, c.paletteId, 17, montaz));
        EXPECT_EQ(marks.*(c.field), 17);
        EXPECT_FALSE(marks.SetIntValue(0, c.paletteId, 17, montaz));
        int out = 0;
        EXPECT_TRUE(marks.GetIntValue(c.kindId, &out));
        EXPECT_EQ(out, 17);
        // Cleared again, so that the second read cannot pass on the value left by the first.
        out = 0;
        EXPECT_TRUE(marks.GetIntValue(c.paletteId, &out));
        EXPECT_EQ(out, 17);
    }
    int size = 0;
    EXPECT_TRUE(marks.GetIntValue(13, &size));
    EXPECT_EQ(size, 10);
}

TEST_F(KrizkyCommandsTest, TextValues)
{
    wxString text;
    EXPECT_TRUE(marks.SetTextValue(0, 10, wxS("Job 12"), &montaz));
    EXPECT_FALSE(marks.SetTextValue(0, 10, wxS("Job 12"), &montaz));
    EXPECT_TRUE(marks.GetTextValue(10, text, &montaz));
    EXPECT_EQ(text, wxS("Job 12"));

    // Ids 12 and 17 read back the file paths of the strip page and the custom page, which are set
    // directly on the record here.
    marks.strippage.SetFilePath(wxS("strip.pdf"));
    marks.custompage.SetFilePath(wxS("logo.pdf"));
    EXPECT_TRUE(marks.GetTextValue(12, text, &montaz));
    EXPECT_EQ(text, wxS("strip.pdf"));
    EXPECT_TRUE(marks.GetTextValue(17, text, &montaz));
    EXPECT_EQ(text, wxS("logo.pdf"));
    EXPECT_TRUE(marks.SetTextValue(0, 6935, wxS("Print marks"), &montaz));
    EXPECT_TRUE(marks.GetTextValue(6935, text, &montaz));
    EXPECT_EQ(text, wxS("Print marks"));
}

// The imposition reaches the commands through the entries the marks
// library installs.
TEST_F(KrizkyCommandsTest, ImpositionReachesTheMarksThroughItsServices)
{
    // Has to run before the two calls on montaz, which find the marks code through the installed
    // entries.
    InstallMarksServices();
    EXPECT_TRUE(montaz.SetMarksTextValue(10, wxS("From the palette")));
    EXPECT_EQ(montaz.GetMarksTextValue(10), wxS("From the palette"));
    // Checked on the record itself, so the text must have reached the imposition's own marks;
    // reading it back through the same service would not prove that alone.
    EXPECT_EQ(marks.infotext, wxS("From the palette"));
}

} // namespace
