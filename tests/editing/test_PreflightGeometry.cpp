/*
 * Checks the messages that Montaz::CheckSheetGeometry gives for the sizes and positions of a
 * layout, and that BleedsExceedMargins agrees with them. A test builds the same small layout with
 * Make, changes a few fields directly, runs the check into a fresh ErrorMessages list and compares
 * codes or texts. The numbers in the cases rest on the rectangle sizes given at Make and on the
 * point unit set once for the suite. Codes are compared in the order in which they were reported,
 * so a new or moved message in the check changes the expected lists here.
 */
#include "ErrorMessages.h"
#include "LengthUnit.h"
#include "SheetFixture.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace sheet_test;

namespace
{

// Keeps the order of the list and its duplicates, so comparing the result with an expected vector
// also catches a message that is given twice or in another place.
std::vector<int> Codes(const ErrorMessages& list)
{
    std::vector<int> codes;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        codes.push_back(list.Item(i).code);
    return codes;
}

// Gives the text of the first message with this code. A missing code gives an empty string, so
// comparing with a real text fails instead of reading past the list.
wxString TextOf(const ErrorMessages& list, int code)
{
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        if (list.Item(i).code == code)
            return list.Item(i).text;
    return wxString();
}

class PreflightGeometry : public ::testing::Test
{
protected:
    // The texts must be loaded before any test compares wording. The unit is set through a
    // temporary Pozice, which is enough because the unit is shared by positions and not kept in
    // one object. With another unit the half-point case below could change its answer.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        // The sheet allowance follows the unit positions were last
        // converted to: points here, 0.7.
        Pozice().SetUnits(UnitPoint, UnitPoint);
    }

    // Two positions of 100 x 60 points side by side from (10, 10): trim box
    // 10, 10, 200 x 60; margins of 10 make the needed area 0, 0, 220 x 80
    // on a sheet of 300 x 200.
    void Make()
    {
        // The document gets four more pages at each call, so a test that calls Make in a loop
        // empties group 0 first. The automatic settings start off, so that the margins stay at the
        // numbers a case gives; with automargin on, they would be refitted to the bleeds. Cases
        // that need automatic filling turn it on themselves.
        document.AddPages(4, 100, 60);
        montaz = MakeGrid(&document, {10, 110}, {10}, 100, 60);
        montaz->automargin = false;
        montaz->autofillpos = false;
        montaz->autorowcols = false;
    }

    // The layout is given the address of the document. Members are destroyed in reverse order, so
    // montaz goes first and this order must stay.
    PagesDocument document;
    std::unique_ptr<Montaz> montaz;
};

// One row of the table: change is applied to a freshly made layout, and codes is the full list
// expected afterwards, not only the code of interest.
struct GeometryCase
{
    const char* name;
    std::function<void(Montaz&)> change;
    std::vector<int> codes;
};

TEST_F(PreflightGeometry, EachGeometryProblemGivesItsCode)
{
    // Codes 47 and 48 come with a clean layout too, so they stand in each row. The code a case is
    // about may come before, between or after them: 46 and 49 come first, 52 and 56 between, 57
    // and 89 last.
    const std::vector<GeometryCase> cases = {
        {"clean", [](Montaz&) {}, {47, 48}},
        // The allowance of 0.7 point takes half a point; one point is too
        // much.
        {"area half a point wider than the sheet",
         [](Montaz& m) { m.arearect.width = 300.5; },
         {47, 48}},
        {"area a point wider than the sheet",
         [](Montaz& m) { m.arearect.width = 301; },
         {46, 47, 48}},
        {"non-printable margin wider than the room left",
         [](Montaz& m)
         {
             // The band is added to the needed width: 81 + 220 = 301, more than 300 + 0.7. A band
             // of 80 would just fit. Though it also covers the trim box at 10, only the size
             // message is given, not 51.
             m.sheetnonprint = true;
             m.sheetmarginleft = 81;
         },
         {46, 47, 48}},
        {"marks reach beyond the margins",
         [](Montaz& m) { m.marksoutsidemargins = true; },
         {49, 47, 48}},
        {"bleed beyond the margin", [](Montaz& m) { m.bleedleft = 12; }, {50, 47, 48}},
        // The trim box starts at 10; a non-printable band of 15 reaches it.
        {"trim box in the non-printable area",
         [](Montaz& m)
         {
             m.sheetnonprint = true;
             m.sheetmarginleft = 15;
         },
         {51, 47, 48}},
        // A band of 5 reaches the margin around the trim box only.
        {"area in the non-printable area",
         [](Montaz& m)
         {
             m.sheetnonprint = true;
             m.sheetmarginleft = 5;
         },
         {53, 47, 48}},
        {"area beyond the sheet", [](Montaz& m) { m.arearect.x = -5; }, {47, 52, 48}},
        {"automatic sheet size", [](Montaz& m) { m.autosheetsize = true; }, {47, 48}},
        {"sheet wider than the plate",
         [](Montaz& m)
         {
             // Only the width is too large here: 300 against 280, while the height of 200 fits
             // into 220. One side is enough for code 56.
             m.plate = true;
             m.platewidth = 280;
             m.plateheight = 220;
         },
         {47, 56, 48}},
        {"sheet within the plate",
         [](Montaz& m)
         {
             m.plate = true;
             m.platewidth = 320;
             m.plateheight = 220;
         },
         {47, 48}},
        {"thickness correction on an n-up layout",
         [](Montaz& m)
         {
             // A thickness above zero on an n-up layout gives 57. The next case leaves the
             // thickness unset and gets 98 instead, so the two codes do not come together.
             m.thicknesscorr = true;
             m.thicknesslast = 0.1;
         },
         {47, 48, 57}},
        {"thickness correction without a thickness",
         [](Montaz& m) { m.thicknesscorr = true; },
         {47, 48, 98}},
        {"automatic positions with fit scaling",
         [](Montaz& m)
         {
             m.autofillpos = true;
             m.autorowcols = true;
             m.scale = true;
             m.scalefit = true;
         },
         {47, 48, 58}},
        {"fit scaling with automatic sheet size",
         [](Montaz& m)
         {
             // The same four settings as in the case before, which gave 58. The automatic sheet
             // size alone makes that message go away.
             m.autofillpos = true;
             m.autorowcols = true;
             m.scale = true;
             m.scalefit = true;
             m.autosheetsize = true;
         },
         {47, 48}},
        // 0.003 point is about 0.001 mm: more than the overlap tolerance.
        {"free positions overlapping",
         [](Montaz& m)
         {
             m.freemode = true;
             // The first position ends at 10 + 100 = 110, so a left edge of 109.997 overlaps it by
             // 0.003. The bleed rectangle is refreshed by hand because posleft is assigned
             // directly.
             m.positions[1].posleft = 109.997;
             m.positions[1].UpdateBleedRect();
         },
         {47, 48, 89}},
        {"free positions sharing an edge", [](Montaz& m) { m.freemode = true; }, {47, 48}},
    };
    for (const GeometryCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The document lives through the whole loop. Without this, the group would grow by four
        // pages with each case.
        document.groups.FindGroup(0).RemoveAllPages();
        Make();
        c.change(*montaz);
        ErrorMessages list(nullptr);
        montaz->CheckSheetGeometry(list);
        EXPECT_EQ(Codes(list), c.codes);
    }
}

TEST_F(PreflightGeometry, SizeTextsNameSheetAreaAndTrimBox)
{
    Make();
    // A quarter of a point shows that fractions reach the text, while whole numbers are written
    // without decimals.
    montaz->arearect.width = 220.25;
    const wxString pt = GetUnitSuffix(UnitPoint);
    ErrorMessages list(nullptr);
    montaz->CheckSheetGeometry(list);
    EXPECT_EQ(TextOf(list, 47),
              wxS("Sheet: 300 x 200") + pt + wxS("\nNeeded area: 220.25 x 80") + pt);
    EXPECT_EQ(TextOf(list, 48), wxS("Trim size: 200 x 60") + pt);

    // With the sheet too small, the trim size shows once.
    montaz->arearect.width = 400;
    // A new list for each run, because the check adds to the list it is given and earlier messages
    // would stay in it.
    ErrorMessages small(nullptr);
    montaz->CheckSheetGeometry(small);
    EXPECT_EQ(Codes(small), (std::vector<int>{46, 47, 48}));

    // With an automatic sheet size the text ends after the sheet line: there is no needed area to
    // compare with. The width goes back to 220 so that the 400 from above plays no part.
    montaz->autosheetsize = true;
    montaz->arearect.width = 220;
    ErrorMessages automatic(nullptr);
    montaz->CheckSheetGeometry(automatic);
    EXPECT_EQ(TextOf(automatic, 47), wxS("Sheet: 300 x 200") + pt);
}

TEST_F(PreflightGeometry, ThicknessTextsDependOnTheLayoutKind)
{
    // Make leaves an n-up layout without a thickness. There the message has two lines, as the
    // correction is both inactive and unsuited to the layout; the booklet below gets the first
    // line only.
    Make();
    montaz->thicknesscorr = true;
    const wxString inactive = GetTextForKey(wxS("THICKNESS/INACTIVE"));
    const wxString unsuitable = GetTextForKey(wxS("CHECKMESS/UNSUITABLECORRECTION"));
    ErrorMessages nUp(nullptr);
    montaz->CheckSheetGeometry(nUp);
    EXPECT_EQ(TextOf(nUp, 98), inactive + wxS("\n") + unsuitable);

    montaz->impotype = 1;
    montaz->subtype = 0;
    ErrorMessages booklet(nullptr);
    montaz->CheckSheetGeometry(booklet);
    EXPECT_EQ(TextOf(booklet, 98), inactive);

    // A booklet uses a thickness: nothing to say.
    montaz->thicknesslast = 0.1;
    ErrorMessages used(nullptr);
    montaz->CheckSheetGeometry(used);
    EXPECT_EQ(Codes(used), (std::vector<int>{47, 48}));
}

// Margins and non-printable bands are in points. turnCodes holds only what is expected of 54 and
// 55, in reported order; an empty list means that the turn is accepted.
struct TurnCase
{
    const char* name;
    int align;
    double marginLeft;
    double marginRight;
    double nonPrintLeft;
    double nonPrintRight;
    bool autoSheet;
    std::vector<int> turnCodes;
};

TEST_F(PreflightGeometry, WorkAndTurnNeedsASymmetricLayout)
{
    // Turn code 2 (work and turn) turns about the vertical axis: left and
    // right must match.
    const std::vector<TurnCase> cases = {
        {"centred and symmetric", 1, 10, 10, 0, 0, false, {}},
        {"centred, margins differ", 1, 10, 12, 0, 0, false, {55}},
        {"aligned to the left", 0, 10, 10, 0, 0, false, {55}},
        {"aligned to the left, automatic sheet", 0, 10, 10, 0, 0, true, {}},
        {"automatic sheet, margins differ", 0, 10, 12, 0, 0, true, {55}},
        {"non-printable bands differ", 1, 10, 10, 4, 6, false, {54}},
    };
    for (const TurnCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        document.groups.FindGroup(0).RemoveAllPages();
        Make();
        // Only the expert mode offers a turn for an n-up layout, and only
        // with automatic filling.
        document.SetMode(4, false);
        // Make has switched automatic filling off, so this must follow it.
        montaz->autofillpos = true;
        montaz->onesided = true;
        montaz->workturn = 2;
        // Confirms that the turn is really in force. Otherwise the cases that expect no code would
        // pass without testing anything.
        ASSERT_EQ(montaz->GetWorkTurn(), 2);
        montaz->alignhoriz = c.align;
        montaz->impomarginleft = c.marginLeft;
        montaz->impomarginright = c.marginRight;
        // The bands count only with this switch on, so it stays off for the cases whose bands are
        // both zero.
        montaz->sheetnonprint = c.nonPrintLeft > 0 || c.nonPrintRight > 0;
        montaz->sheetmarginleft = c.nonPrintLeft;
        montaz->sheetmarginright = c.nonPrintRight;
        montaz->autosheetsize = c.autoSheet;
        ErrorMessages list(nullptr);
        montaz->CheckSheetGeometry(list);
        // The other codes, such as 47 and 48, are dropped, so a case depends on the symmetry
        // messages alone.
        std::vector<int> turnCodes;
        for (const int code : Codes(list))
            if (code == 54 || code == 55)
                turnCodes.push_back(code);
        EXPECT_EQ(turnCodes, c.turnCodes);
    }
}

} // namespace

namespace
{

struct BleedWarningCase
{
    const char* name;
    std::function<void(Montaz&)> change;
    bool warning;
};

// Looks only for code 50 and ignores the rest, so the answer can be set beside the yes or no of
// BleedsExceedMargins.
bool ListsBleedMessage(const Montaz& m)
{
    ErrorMessages list(nullptr);
    m.CheckSheetGeometry(list);
    const std::vector<int> codes = Codes(list);
    return std::find(codes.begin(), codes.end(), 50) != codes.end();
}

// The info bar's warning and the preflight's bleed message are one test:
// each case gives both the same answer.
TEST_F(PreflightGeometry, BleedWarningAnswersAsThePreflightMessage)
{
    // A bleed equal to the margin of 10 is accepted, but 10.5 is not: the allowance of 0.7 that
    // the sheet size enjoys does not apply to bleeds.
    const std::vector<BleedWarningCase> cases = {
        {"bleeds within the margins", [](Montaz& m) { m.bleedleft = m.bleedtop = 10; }, false},
        {"left bleed beyond the margin", [](Montaz& m) { m.bleedleft = 12; }, true},
        {"bottom bleed beyond the margin", [](Montaz& m) { m.bleedbottom = 10.5; }, true},
        // A sheet too small for the area has its own message instead.
        {"bleed beyond the margin on a sheet too small",
         [](Montaz& m)
         {
             m.bleedleft = 12;
             m.arearect.width = 301;
         },
         false},
        // A free layout measures each position's bleeds against the area;
        // the imposition's bleeds do not count there.
        {"free layout, imposition bleed only",
         [](Montaz& m)
         {
             m.freemode = true;
             m.bleedleft = 12;
         },
         false},
        {"free layout, a position's bleed out of the area",
         [](Montaz& m)
         {
             m.freemode = true;
             // The position starts at 10, so a bleed of 11 reaches to -1, past the left edge of
             // the area at 0. The bleed rectangle must be updated after the bleed is assigned.
             m.positions[0].posbleedleft = 11;
             m.positions[0].UpdateBleedRect();
         },
         true},
    };
    for (const BleedWarningCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        document.groups.FindGroup(0).RemoveAllPages();
        Make();
        // Marks the layout as up to date, so that BleedsExceedMargins judges the numbers set by
        // the case and does not fit the margins first.
        montaz->layoutvalid = true;
        c.change(*montaz);
        EXPECT_EQ(ListsBleedMessage(*montaz), c.warning);
        EXPECT_EQ(montaz->BleedsExceedMargins(), c.warning);
    }
}

TEST_F(PreflightGeometry, BleedWarningFitsTheMarginsOfAnInvalidLayoutFirst)
{
    Make();
    montaz->bleedleft = 12;
    montaz->layoutvalid = true;
    EXPECT_TRUE(montaz->BleedsExceedMargins());
    // Automatic margins, once fitted, hold the bleed.
    montaz->automargin = true;
    // Only an invalid layout is fitted again, so the flag has to be cleared after the change. The
    // call below then alters the layout: the left margin grows from 10 to 12, and the area starts
    // at -2 while the trim box stays at 10. The last two checks depend on that call.
    montaz->layoutvalid = false;
    EXPECT_FALSE(montaz->BleedsExceedMargins());
    EXPECT_DOUBLE_EQ(montaz->impomarginleft, 12);
    EXPECT_DOUBLE_EQ(montaz->arearect.x, 10 - 12);
}

} // namespace
