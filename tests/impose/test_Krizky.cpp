// The printer's-marks settings record: defaults, copies, the two
// comparisons, unit conversion, the per-kind accessors and the queries the
// job and the fill ask.

#include "Barvy.h"
#include "Krizky.h"
#include "LengthUnit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempFolder.h"

namespace
{

TEST(KrizkyTest, FreshRecordDrawsEveryKindInTheCommonSettings)
{
    const Krizky k;
    EXPECT_FALSE(k.HasActiveMarks());
    EXPECT_FALSE(k.markson || k.trimon || k.cutmarkon || k.custpdfon || k.custmarkson);
    // None as a kind's own colour means that the kind is drawn in the common colour. The centre
    // lines and the cut mark start with a black of their own instead.
    for (const Barva* own :
         {&k.trimcolor, &k.centrecolor, &k.bleedcolor, &k.regcolor, &k.incolor, &k.infotextcolor})
        EXPECT_TRUE(own->IsNone());
    EXPECT_TRUE(k.centrelinecolor.IsBlack());
    EXPECT_TRUE(k.cutmarkcolor.IsBlack());
    EXPECT_TRUE(k.commoncolor.IsRegistration());

    // Crop marks switched on: registration colour, 0.2 pt, 5 mm, 3 mm.
    EXPECT_TRUE(k.GetMarkColour(MarkKindTrim)->IsRegistration());
    Param p;
    // The rectangle may be empty here, because crop marks take their three values from the
    // settings; the marks area matters to the centre lines.
    k.GetMarkParam(p, 3821, FRect());
    EXPECT_DOUBLE_EQ(p.width, 0.2);
    EXPECT_DOUBLE_EQ(p.length, 5.0);
    EXPECT_DOUBLE_EQ(p.dist, 3.0);
    EXPECT_EQ(k.units, UnitMillimetre);
    EXPECT_EQ(k.unitslinewidth, UnitPoint);
}

TEST(KrizkyTest, CopiesAreDeepAndSelfAssignmentKeepsTheRecord)
{
    Krizky original;
    original.trimon = true;
    original.infotext = wxS("Job");
    original.strippage.SetFilePath(wxS("strip.pdf"));
    // This row tells a copy from a self-assignment: a copy starts with no records, while assigning
    // the record to itself must keep the one it has.
    original.GetImportFile().AddRecord({wxS("row")});
    SelectionFrame frame;
    frame.mark = 2;
    frame.rect = FRect(1, 2, 3, 4);
    original.selectionframes.push_back(frame);

    Krizky copy(original);
    EXPECT_TRUE(copy.IsEqual(original));
    EXPECT_EQ(copy.selectionframes.size(), 1u);
    EXPECT_EQ(copy.GetImportFile().GetRecordCount(), 0) << "records stay with their reader";
    // Changing the copy's strip page must not reach the original, which proves that the page
    // settings are not shared between the two.
    copy.strippage.SetFilePath(wxS("other.pdf"));
    EXPECT_EQ(original.strippage.GetFilePath(), wxS("strip.pdf"));
    EXPECT_FALSE(copy.IsEqual(original));

    // The reference makes this a real self-assignment. An operator that cleared the members before
    // copying them would lose the text, the row and the frame.
    Krizky& same = original;
    original = same;
    EXPECT_EQ(original.infotext, wxS("Job"));
    EXPECT_EQ(original.GetImportFile().GetRecordCount(), 1);
    EXPECT_EQ(original.selectionframes.size(), 1u);
}

TEST(KrizkyTest, UseCommonSwitchMattersOnlyToWhatIsDrawn)
{
    Krizky a;
    a.markson = a.trimon = true;
    // The own length of 9 is stored in both records but drawn only by b, whose switch is off; a
    // draws the common 5. IsEqual passes over the switch, IsEquivalent compares the lengths drawn.
    // Once b's own length is 5 too, both draw the same marks.
    a.trimlength = 9;
    Krizky b(a);
    b.trimcommon = false;
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_FALSE(a.IsEquivalent(b));
    b.trimlength = a.commonlength;
    EXPECT_TRUE(a.IsEquivalent(b)) << "both draw the common triple";
}

TEST(KrizkyTest, BleedColoursCountOnlyForBleedMarksAtTheirOwnDistances)
{
    Krizky a;
    a.markson = a.bleedon = true;
    a.bleedcommon = false;
    Krizky b(a);
    // The colour differs from here on, but it has no effect on equivalence until bleedbybleed is
    // off as well. Switching off bleedcommon alone is not enough.
    b.bleedcolor = Barva(wxS("Gold"), 1.0);
    EXPECT_TRUE(a.IsEquivalent(b));
    a.bleedbybleed = b.bleedbybleed = false;
    EXPECT_FALSE(a.IsEquivalent(b));
    EXPECT_FALSE(a.IsEqual(b));
}

TEST(KrizkyTest, EquivalenceWithTheMarksOffStillComparesKindsAndLayer)
{
    Krizky a;
    Krizky b;
    b.commonlength = 9;
    b.commoncolor = Barva(ColourKindBlack);
    EXPECT_TRUE(a.IsEquivalent(b)) << "common settings are skipped while the marks are off";
    // The record is reset before each further change, so that every expectation rests on a single
    // difference.
    b = Krizky();
    b.trimon = true;
    EXPECT_FALSE(a.IsEquivalent(b)) << "a remembered kind differs";
    b = Krizky();
    b.layer = wxS("Marks");
    EXPECT_FALSE(a.IsEquivalent(b));
}

TEST(KrizkyTest, ConvertingToCentimetresLeavesTheLineWidths)
{
    Krizky k;
    k.SetUnits(UnitCentimetre);
    // The lengths go from 5 and 3 mm to 0.5 and 0.3 cm. The line width has a unit of its own,
    // unitslinewidth, and stays at 0.2 pt.
    EXPECT_DOUBLE_EQ(k.commonlength, 0.5);
    EXPECT_DOUBLE_EQ(k.commondist, 0.3);
    EXPECT_DOUBLE_EQ(k.commonwidth, 0.2);
    EXPECT_DOUBLE_EQ(k.cutmarkdisty, 3.0);
    EXPECT_EQ(k.units, UnitCentimetre);
    const Krizky before = k;
    // Asking for the unit already in use must change nothing; a second division by ten would leave
    // 0.05.
    k.SetUnits(UnitCentimetre);
    EXPECT_DOUBLE_EQ(k.commonlength, before.commonlength);
}

// Worked by hand: 25.4 mm to the inch, 1 pt = 0.3527777777777778 mm.
TEST(KrizkyTest, MillimetresToInchesAndBack)
{
    Krizky k;
    k.custpdfdisty = 50.8;
    k.custompage.contentBox = FRect(25.4, 0, 12.7, 10);
    // The two conversions are independent: SetUnits divides the lengths by 25.4, so 5 mm become
    // 0.19685 in and 50.8 mm become 2 in, and it reaches into the custom page's content box.
    // SetLineWidthUnits handles the widths alone, taking 0.2 pt to 0.07056 mm.
    k.SetUnits(UnitInch);
    k.SetLineWidthUnits(UnitMillimetre);
    EXPECT_NEAR(k.commonlength, 0.1968503937007874, 1e-15);
    EXPECT_NEAR(k.cutmarkheight, 0.7874015748031497, 1e-15);
    EXPECT_NEAR(k.custpdfdisty, 2.0, 1e-15);
    EXPECT_NEAR(k.custompage.contentBox.x, 1.0, 1e-15);
    EXPECT_NEAR(k.custompage.contentBox.width, 0.5, 1e-15);
    EXPECT_NEAR(k.commonwidth, 0.07055555555555556, 1e-15);
    EXPECT_NEAR(k.centrelinewidth, 0.3527777777777778, 1e-15);

    k.SetUnits(UnitMillimetre);
    k.SetLineWidthUnits(UnitPoint);
    // A fresh record given the same two changed values stands for the state before the round trip.
    // Comparing whole records also catches a field that is converted in one direction only.
    Krizky expected;
    expected.custpdfdisty = 50.8;
    expected.custompage.contentBox = FRect(25.4, 0, 12.7, 10);
    EXPECT_TRUE(k.IsEqual(expected));
    EXPECT_NEAR(k.commonlength, 5.0, 1e-12);
}

TEST(KrizkyTest, InterfaceModes)
{
    struct Case
    {
        const char* what;
        bool markson;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*change)(Krizky&);
        bool quick;
        bool standard;
    };
    // Mode 1 takes crop marks only while they use the common settings; mode 2 also takes their own
    // settings, bleed marks and the cut mark. Marks around positions, centre lines and a custom
    // PDF page fit neither. With the marks off, kinds still switched on do not count. The row for
    // own settings leaves trimon off, so the switch alone is enough to rule out mode 1.
    const Case cases[] = {
        {"marks off, everything remembered", false,
         [](Krizky& k) { k.inon = k.stripon = k.centrelineon = k.custpdfon = true; }, true, true},
        {"crop marks in common settings", true, [](Krizky& k) { k.trimon = true; }, true, true},
        {"crop marks with their own settings", true, [](Krizky& k) { k.trimcommon = false; }, false,
         true},
        {"bleed marks", true, [](Krizky& k) { k.bleedon = true; }, false, true},
        {"cut mark", true, [](Krizky& k) { k.cutmarkon = true; }, false, true},
        {"marks around positions", true, [](Krizky& k) { k.inon = true; }, false, false},
        {"centre lines", true, [](Krizky& k) { k.centrelineon = true; }, false, false},
        {"custom PDF page", true, [](Krizky& k) { k.custpdfon = true; }, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Krizky k;
        k.markson = c.markson;
        c.change(k);
        EXPECT_EQ(k.FitsInterfaceMode(1), c.quick);
        EXPECT_EQ(k.FitsInterfaceMode(2), c.standard);
        // Mode 4 has to accept every row of the table, whatever is switched on.
        EXPECT_TRUE(k.FitsInterfaceMode(4));
    }
}

TEST(KrizkyKindsTest, MarksOffReportEveryKindOffButMeasuringStillSeesThem)
{
    Krizky k;
    k.trimon = k.centrelineon = true;
    // The loop needs the kind constants to be consecutive from MarkKindTrim to MarkKindCutMark; a
    // kind placed outside that range would go untested.
    for (int id = MarkKindTrim; id <= MarkKindCutMark; ++id)
    {
        EXPECT_FALSE(k.IsMarkKindOn(id)) << id;
        // The last argument asks for measuring. It passes over the main switch and the kind's own
        // switch, so even kinds that were never turned on answer true.
        EXPECT_TRUE(k.IsShownOnSide(id, 1, false, true)) << id;
        EXPECT_FALSE(k.IsShownOnSide(id, 1 | 4, false, false)) << id;
    }
    k.markson = true;
    EXPECT_TRUE(k.IsMarkKindOn(MarkKindTrim));
    // The single switch centrelineon answers for both the vertical and the horizontal line.
    EXPECT_TRUE(k.IsMarkKindOn(MarkKindCentreLineVert));
    EXPECT_TRUE(k.IsMarkKindOn(MarkKindCentreLineHor));
    EXPECT_FALSE(k.IsMarkKindOn(MarkKindBleed));
    EXPECT_TRUE(k.IsMarkKindOn(12345)) << "an id that is no kind";
}

TEST(KrizkyKindsTest, ShowOnDefersToTheCommonFlags)
{
    Krizky k;
    k.commonshowon = 1 + 8;
    k.trimcommon = false;
    // Each of these values contains 256, which hands the decision to the common flags; the lower
    // bits, as in 257 = 256 + 1, are then ignored. The result is the common 1 + 8 = 9 even though
    // trimcommon is off.
    for (int own : {256, 257, 259})
    {
        k.trimshowon = own;
        EXPECT_EQ(k.GetShowOn(MarkKindTrim), 9) << own;
        EXPECT_EQ(k.GetShowOn(6703), 9) << "the palette id reads the same";
    }
    k.trimshowon = 2 + 4;
    EXPECT_EQ(k.GetShowOn(MarkKindTrim), 6);
    // With the common settings back on, the crop marks' own 6 is still stored but no longer read.
    k.trimcommon = true;
    EXPECT_EQ(k.GetShowOn(MarkKindTrim), 9);
    // The centre lines know only the 256 rule.
    k.centrelinecommon = true;
    // Unlike trimcommon, centrelinecommon does not make the common flags apply, so the line keeps
    // its own 2 + 4 = 6.
    k.centrelinevertshowon = 2 + 4;
    EXPECT_EQ(k.GetShowOn(MarkKindCentreLineVert), 6);
    // 258 is 256 + 2, so the horizontal line falls back to the common 9 while the vertical one
    // keeps its 6.
    k.centrelinehorshowon = 258;
    EXPECT_EQ(k.GetShowOn(MarkKindCentreLineHor), 9);
    EXPECT_EQ(k.GetShowOn(MarkKindCutMark), 9);
}

TEST(KrizkyKindsTest, ShownOnSideByFlags)
{
    struct Case
    {
        int showOn;
        int sideFlags;
        bool groups;
        bool shown;
    };
    // Both the side and the sheet must match. In showOn, 1 is the front, 2 the back, 4 every
    // sheet, 8 the first, 16 the last and 32 the first of a group. For example 3 + 16 against 1 +
    // 8 agrees on the front but asks for the last sheet on what is the first, so nothing is shown.
    const Case cases[] = {
        {1 + 4, 1, false, true},       // front, every sheet
        {1 + 4, 2, false, false},      // not on the back
        {3 + 16, 1 + 8, false, false}, // last sheet only, this is the first
        {3 + 16, 2 + 16, false, true}, {1 + 32, 1, false, true}, // no sheet groups: every sheet
        {1 + 32, 1, true, false}, // groups: only the group's first sheet
        {1 + 32, 1 + 32, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.showOn);
        SCOPED_TRACE(c.sideFlags);
        Krizky k;
        k.markson = k.regon = true;
        // Without this the common flags would be read and regshowon would have no effect.
        k.regcommon = false;
        k.regshowon = c.showOn;
        EXPECT_EQ(k.IsShownOnSide(MarkKindReg, c.sideFlags, c.groups, false), c.shown);
    }
}

TEST(KrizkyKindsTest, ColoursMarginsAndParametersOfTheKinds)
{
    Krizky k;
    k.regcolor = Barva(wxS("Gold"), 1.0);
    k.regwhitemargin = false;
    // The kind still uses the common settings, so its own Gold and its switched-off margin are
    // stored but not used until regcommon is cleared below.
    EXPECT_TRUE(k.GetMarkColour(MarkKindReg)->IsRegistration()) << "uses the common colour";
    EXPECT_TRUE(k.GetWhiteMargin(MarkKindReg));
    k.regcommon = false;
    EXPECT_EQ(k.GetMarkColour(6616)->GetName(), wxS("Gold"));
    EXPECT_FALSE(k.GetWhiteMargin(6637));
    // The addresses are compared: the result points into the record itself, so it is valid only as
    // long as the record is, and it follows later changes to the field.
    EXPECT_EQ(k.GetMarkColour(MarkKindCentreLine), &k.centrelinecolor);
    EXPECT_EQ(k.GetMarkColour(MarkKindInfo), &k.commoncolor) << "own colour is none";
    EXPECT_TRUE(k.GetWhiteMargin(MarkKindInfo)) << "no own switch";

    k.regsize = 8;
    k.regwidth = 0.5;
    k.regdist = 1;
    Param p;
    // The length comes from regsize, because this kind has no field called length.
    k.GetMarkParam(p, 3823, FRect());
    EXPECT_DOUBLE_EQ(p.width, 0.5);
    EXPECT_DOUBLE_EQ(p.length, 8);
    EXPECT_DOUBLE_EQ(p.dist, 1);

    // Centre lines run across the marks area, centrelinedist from its ends.
    const FRect area(10, 20, 300, 200);
    // With a centrelinedist of 5, the line along the height is 200 - 2 * 5 = 190 long and starts
    // at 20 + 5 = 25. The line along the width below is 300 - 10 = 290 long and starts at 10 + 5 =
    // 15.
    k.GetMarkParam(p, 6587, area);
    EXPECT_DOUBLE_EQ(p.width, 1.0);
    EXPECT_DOUBLE_EQ(p.length, 190);
    EXPECT_DOUBLE_EQ(p.dist, 25);
    k.GetMarkParam(p, 6588, area);
    EXPECT_DOUBLE_EQ(p.length, 290);
    EXPECT_DOUBLE_EQ(p.dist, 15);

    // An id without parameters leaves the output as it was, so a caller that reuses a Param sees
    // the values of its previous call.
    Param untouched(7, 8, 9);
    k.GetMarkParam(untouched, 3824, area);
    EXPECT_DOUBLE_EQ(untouched.width, 7);
    EXPECT_DOUBLE_EQ(untouched.length, 8);
    EXPECT_DOUBLE_EQ(untouched.dist, 9);
}

TEST(KrizkyKindsTest, MarginRecordsOnlyGrow)
{
    MarginRecord r;
    r.Raise(MarginRecord{3, 1, 0, 2});
    // Each side keeps its larger value on its own: left stays 3, right rises from 1 to 4, and the
    // -1 cannot pull top below 0.
    r.Raise(MarginRecord{1, 4, -1, 2});
    EXPECT_DOUBLE_EQ(r.left, 3);
    EXPECT_DOUBLE_EQ(r.right, 4);
    EXPECT_DOUBLE_EQ(r.top, 0);
    EXPECT_DOUBLE_EQ(r.bottom, 2);
}

// A number that goes up by one with each sheet, the simplest mark whose content differs from sheet
// to sheet.
CustomMark NumberMark()
{
    CustomMark mark(CustomMark::KindNumber);
    mark.numberPerSheet = true;
    mark.numberStep = 1;
    return mark;
}

TEST(KrizkyQueriesTest, PerSheetCustomMarks)
{
    Krizky k;
    CustomMark onSheet = NumberMark();
    onSheet.positions.SetOnSheet();
    k.GetCustomMarks().AddMark(onSheet);
    EXPECT_FALSE(k.HasPerSheetCustomMarks()) << "custom marks off";
    // Both switches are needed, the one for all marks and the one for custom marks.
    k.markson = k.custmarkson = true;
    EXPECT_TRUE(k.HasPerSheetCustomMarks());
    EXPECT_TRUE(k.HasPerSheetMarksOnSheet());
    EXPECT_FALSE(k.HasMarkOnPosition(0));

    // Limited to the first sheet, a number no longer changes per sheet but
    // still counts for the sheet's numbers.
    k.GetCustomMarks().GetMark(0)->showOn = 1 + 8;
    EXPECT_FALSE(k.HasPerSheetCustomMarks());
    EXPECT_TRUE(k.HasPerSheetMarksOnSheet());

    Krizky positions;
    positions.markson = positions.custmarkson = true;
    CustomMark onOne = NumberMark();
    // The argument false together with one added position limits the mark to position 2; position
    // 1 must not report it.
    onOne.positions.SetOnPositions(false);
    onOne.positions.AddPosition(2);
    positions.GetCustomMarks().AddMark(onOne);
    EXPECT_TRUE(positions.HasMarkOnPosition(2));
    EXPECT_FALSE(positions.HasMarkOnPosition(1));
    EXPECT_FALSE(positions.HasPerSheetMarksOnSheet());
}

TEST(KrizkyQueriesTest, OuterMarks)
{
    Krizky k;
    k.trimon = k.regon = true;
    k.markson = true;
    EXPECT_FALSE(k.HasOuterMarks());
    // Each of these kinds must count as outer on its own, while the crop and registration marks
    // set above do not. A new copy for every pass keeps the kinds from adding up, and the main
    // switch overrules them all.
    for (bool Krizky::*kind : {&Krizky::bleedon, &Krizky::colorbaron, &Krizky::graybaron,
                               &Krizky::stripon, &Krizky::infoon})
    {
        Krizky outer(k);
        outer.*kind = true;
        EXPECT_TRUE(outer.HasOuterMarks());
        outer.markson = false;
        EXPECT_FALSE(outer.HasOuterMarks());
    }
}

TEST(KrizkyQueriesTest, VariableAndSpotColourMarks)
{
    Krizky k;
    EXPECT_FALSE(k.HasVariableMarks(false, false));
    CustomMark text(CustomMark::KindText);
    text.text = wxS("[FIELD1]");
    text.hasVariables = true;
    text.fillColour = Barva(wxS("Gold"), 1.0);
    k.GetCustomMarks().AddMark(text);
    EXPECT_TRUE(k.HasVariableMarks(false, false));
    // The second argument limits the question to marks that are shown. Neither markson nor
    // custmarkson is set, so the same text mark no longer counts. The first argument limits it to
    // PDF marks.
    EXPECT_FALSE(k.HasVariableMarks(false, true)) << "not shown";
    EXPECT_FALSE(k.HasVariableMarks(true, false)) << "no PDF mark";
    EXPECT_TRUE(k.HasSpotColourMarks());
    // Four components make a process colour, whereas a name with a tint makes a spot colour. The
    // spot colour query counts the mark even though the marks are switched off.
    k.GetCustomMarks().GetMark(0)->fillColour = Barva(0, 0, 0, 1);
    EXPECT_FALSE(k.HasSpotColourMarks());
}

TEST(KrizkyQueriesTest, CacheFlagsClearBySide)
{
    Krizky k;
    // With no custom marks there is nothing to clear, and the answer is false.
    EXPECT_FALSE(k.ClearMarkCacheFlags(3));
    k.GetCustomMarks().AddMark(NumberMark());
    CustomMark& mark = *k.GetCustomMarks().GetMark(0);
    mark.frontCacheFlag = mark.backCacheFlag = true;
    // The argument is a set of sides, 1 for the front and 2 for the back; clearing one side must
    // leave the other's flag standing.
    EXPECT_TRUE(k.ClearMarkCacheFlags(2));
    EXPECT_TRUE(mark.frontCacheFlag);
    EXPECT_FALSE(mark.backCacheFlag);
    EXPECT_TRUE(k.ClearMarkCacheFlags(1));
    EXPECT_FALSE(mark.frontCacheFlag);
}

TEST(KrizkyQueriesTest, SpotColoursTakeTheJobColourWithTheirOwnTint)
{
    Barvy job;
    job.AddOrUpdate(Barva(wxS("Gold"), 0.1, 0.2, 0.6, 0.05, 1.0), false, false);
    // The components come from the job's entry of the same name, but the tint of 0.5 is the mark's
    // own and must not be replaced by the job's 1.0. A process colour or a name the job does not
    // have comes back unchanged.
    const Barva mapped = MapToJobColour(Barva(wxS("Gold"), 0.5), job);
    EXPECT_DOUBLE_EQ(mapped.c, 0.1);
    EXPECT_DOUBLE_EQ(mapped.y, 0.6);
    EXPECT_DOUBLE_EQ(mapped.tint, 0.5);
    const Barva process(0.3, 0, 0, 0);
    EXPECT_TRUE(MapToJobColour(process, job).IsEqual(process));
    const Barva unknown(wxS("Silver"), 0.5);
    EXPECT_TRUE(MapToJobColour(unknown, job).IsEqual(unknown));

    Krizky k;
    k.regcolor = Barva(wxS("Gold"), 0.25);
    CustomMark rect(CustomMark::KindRectangle);
    rect.fillColour = Barva(wxS("Gold"), 0.5);
    rect.fillColour.overprint = true;
    k.GetCustomMarks().AddMark(rect);
    // The mapping must reach both the colours of the built-in kinds and the fills of the custom
    // marks, each with its own tint.
    k.MapMarkColours(job, nullptr);
    EXPECT_DOUBLE_EQ(k.regcolor.c, 0.1);
    EXPECT_DOUBLE_EQ(k.regcolor.tint, 0.25);
    const Barva& fill = k.GetCustomMarks().GetMark(0)->fillColour;
    EXPECT_DOUBLE_EQ(fill.y, 0.6);
    EXPECT_DOUBLE_EQ(fill.tint, 0.5);
    EXPECT_TRUE(fill.overprint) << "the fill keeps its own overprint";
}

TEST(KrizkyQueriesTest, SheetColoursFollowTheKindsShowOnFlags)
{
    Krizky k;
    k.markson = k.trimon = true;
    // Now the crop marks use their own colour and their own showOn flags, so Gold in the list
    // means that the crop marks were counted for this side.
    k.trimcommon = false;
    k.trimcolor = Barva(wxS("Gold"), 1.0);
    struct Case
    {
        int showOn;
        int sideFlags;
        bool groups;
        bool gold;
    };
    const Case cases[] = {
        {3 + 16, 1, false, false},                               // last sheet only, a middle sheet
        {3 + 16, 1 + 16, false, true},                           // the last sheet
        {3 + 32, 1, false, true},                                // first of a group, no groups
        {3 + 32, 1, true, false},      {1 + 4, 2, false, false}, // front only, the back
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.showOn);
        k.trimshowon = c.showOn;
        // A new list for each case, because collecting adds to what the list already holds and an
        // earlier Gold would hide a failure.
        Barvy list;
        k.CollectSheetColours(list, c.sideFlags, 1, false, c.groups, nullptr, false);
        EXPECT_EQ(list.FindByName(wxS("Gold")) >= 0, c.gold);
    }
    k.markson = false;
    Barvy none;
    k.CollectSheetColours(none, 1 + 4, 1, false, false, nullptr, false);
    EXPECT_EQ(none.GetCount(), 0u);

    Barvy all;
    // The marks are off at this point, yet the list for the whole job still takes the crop mark
    // colour, whereas the list for a side above stays empty.
    k.CollectColours(all);
    EXPECT_GE(all.FindByName(wxS("Gold")), 0);

    // Centre lines bring their own colour where either line shows.
    Krizky lines;
    lines.markson = true;
    lines.centrelinecolor = Barva(wxS("Silver"), 1.0);
    for (bool on : {false, true})
    {
        lines.centrelineon = on;
        // The vertical line is on the back only and the horizontal one on the front, so on the
        // front the horizontal line alone has to bring in Silver.
        lines.centrelinevertshowon = 2 + 4;
        lines.centrelinehorshowon = 1 + 4;
        Barvy front;
        lines.CollectSheetColours(front, 1, 1, false, false, nullptr, false);
        EXPECT_EQ(front.FindByName(wxS("Silver")) >= 0, on);
    }
}

TEST(KrizkyQueriesTest, SheetColoursTakeFixedPdfPagesAndTextRunsButNotVariablePages)
{
    Krizky k;
    k.markson = k.custmarkson = true;

    CustomMark fixedPdf(CustomMark::KindPdf);
    // A page number other than 0 is fixed, so the colours of that page are known in advance and
    // belong in the lists.
    fixedPdf.GetPdfPage().pageNumber = 2;
    fixedPdf.GetPdfPage().colours.AddOrUpdate(Barva(wxS("Gold"), 1.0), true, false);
    k.GetCustomMarks().AddMark(fixedPdf);

    // A page number from the data: the page, and so its colours, change
    // with every record.
    CustomMark variablePdf(CustomMark::KindPdf);
    variablePdf.GetPdfPage().pageNumber = 0;
    variablePdf.GetPdfPage().colours.AddOrUpdate(Barva(wxS("Silver"), 1.0), true, false);
    k.GetCustomMarks().AddMark(variablePdf);

    CustomMark text(CustomMark::KindText);
    // The mark itself has no fill colour, so Copper and Bronze can only come from its text runs:
    // Copper from the first run's colours, Bronze from the second one's outline.
    text.fillColour = Barva();
    text.formats.Add(TextAttr(Barva(wxS("Copper"), 1.0), 1, Barva(wxS("Copper"), 1.0)));
    TextAttr outlined(2, true);
    outlined.SetOutline(Barva(wxS("Bronze"), 1.0), 0.2, Barva(wxS("Bronze"), 1.0), 0.2, false);
    text.formats.Add(outlined);
    k.GetCustomMarks().AddMark(text);

    Barvy side;
    k.CollectSheetColours(side, 1 + 4, 1, false, false, nullptr, false);
    Barvy job;
    k.CollectColours(job);
    // The list for one side and the list for the job must follow the same rules about pages and
    // runs.
    for (const Barvy* list : {&side, &job})
    {
        const int gold = list->FindByName(wxS("Gold"));
        // A name that is not found gives a negative number, so the test stops here rather than
        // pass it to Item as an index.
        ASSERT_GE(gold, 0);
        EXPECT_TRUE(list->Item(gold).priority) << "a page's colours come with priority";
        EXPECT_LT(list->FindByName(wxS("Silver")), 0);
        const int copper = list->FindByName(wxS("Copper"));
        ASSERT_GE(copper, 0);
        EXPECT_FALSE(list->Item(copper).priority);
        EXPECT_GE(list->FindByName(wxS("Bronze")), 0);
    }

    // Switching off the custom marks alone removes their colours, although markson is still set.
    k.custmarkson = false;
    Barvy off;
    k.CollectSheetColours(off, 1 + 4, 1, false, false, nullptr, false);
    EXPECT_LT(off.FindByName(wxS("Gold")), 0);
}

// Sets up real files in a temporary folder, since LocateDataFile looks for files on disk. Touch
// and Folder both return the full path, which the tests compare with the result or use for their
// settings.
class LocateDataFileTest : public testing::Test
{
protected:
    wxString Touch(const std::string& relative)
    {
        const auto path = m_folder.FsFile(relative);
        // Opening a stream does not create missing folders, so they have to exist before the file
        // is written.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        return wxString::FromUTF8(path.string());
    }
    wxString Folder(const std::string& relative)
    {
        const auto path = m_folder.FsFile(relative);
        std::filesystem::create_directories(path);
        return wxString::FromUTF8(path.string());
    }

    TempFolder m_folder;
};

TEST_F(LocateDataFileTest, BareNameInTheDataFilesFolder)
{
    const wxString logo = Touch("data/logo.pdf");
    ImportFile settings;
    // The data file names.csv is never created; its path is enough to give the folder in which the
    // search looks.
    settings.SetFileName(Folder("data") + wxS("/names.csv"));
    wxString path = wxS("logo.pdf");
    // The path goes in as a bare name and comes back as the full path of the file found.
    ASSERT_TRUE(LocateDataFile(path, settings));
    EXPECT_EQ(path, logo);
}

TEST_F(LocateDataFileTest, DefaultFolderWithSubfolderComesFirst)
{
    const wxString inDefault = Touch("default/sub/logo.pdf");
    // The same relative name exists in both folders, so only the order of the search decides which
    // one is returned.
    Touch("data/sub/logo.pdf");
    ImportFile settings;
    settings.SetDefaultDir(Folder("default"));
    settings.SetFileName(Folder("data") + wxS("/names.csv"));
    wxString path = wxS("sub/logo.pdf");
    ASSERT_TRUE(LocateDataFile(path, settings));
    EXPECT_EQ(path, inDefault);
}

TEST_F(LocateDataFileTest, TextFilesAndMissingFilesAreNotFound)
{
    Touch("data/list.txt");
    ImportFile settings;
    settings.SetFileName(Folder("data") + wxS("/names.csv"));
    // This file exists in the data folder and is still not accepted, so here the result depends on
    // the extension and not on the search.
    wxString path = wxS("list.txt");
    EXPECT_FALSE(LocateDataFile(path, settings));
    path = wxS("missing.pdf");
    EXPECT_FALSE(LocateDataFile(path, settings));
    // A failed search leaves the caller's path as it was given.
    EXPECT_EQ(path, wxS("missing.pdf"));
}

} // namespace
