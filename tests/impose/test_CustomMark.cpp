// The custom mark record: kind defaults, kind changes, the editing setters,
// copies, the two comparisons and unit changes.

#include "CustomMark.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"

#include <gtest/gtest.h>

namespace
{

// Millimetres in points, worked out as mm / (25.4 / 72).
constexpr double Pt3mm = 8.503937007874015;
// A side mark's default width in points: 4 / (25.4 / 72) = 4 / 0.35278 = 11.3386.
constexpr double Pt4mm = 11.338582677165354;
constexpr double Pt20mm = 56.69291338582677;
// The height a side mark starts with, 40 mm, ten times Pt4mm.
constexpr double Pt40mm = 113.38582677165354;
// 0.2 pt and 1 pt in millimetres.
constexpr double Mm02pt = 0.07055555555555556;

// Builds a mark the editing setters will act on. The constructor leaves selected false, and the
// setters for size, sides, text and line width do nothing to an unselected mark. The default units
// make lengths millimetres and outline widths points, which the plain numbers in the tests rely
// on.
CustomMark Selected(int kind, int unit = UnitMillimetre, int lineUnit = UnitPoint)
{
    CustomMark mark(0, kind, unit, lineUnit, false);
    mark.selected = true;
    return mark;
}

TEST(CustomMarkKinds, EveryKindStartsWithItsDefaults)
{
    // One row per kind. anchorH and anchorV are compared as raw numbers, fillNone and outlineNone
    // say whether the kind starts without that colour, and onSheet is false just for the number
    // mark, which starts on positions.
    struct Case
    {
        int kind;
        double width;
        double height;
        int anchorH;
        int anchorV;
        bool onSheet;
        bool fillNone;
        bool outlineNone;
    };
    const Case cases[] = {
        {CustomMark::KindRectangle, 3, 20, 1, 1, true, false, false},
        {CustomMark::KindEllipse, 5, 5, 1, 1, true, false, false},
        {CustomMark::KindLine, 5, 5, 1, 1, true, true, false},
        {CustomMark::KindCross, 5, 5, 1, 1, true, true, false},
        {CustomMark::KindSide, 4, 40, 0, 1, true, false, false},
        {CustomMark::KindPdf, 10, 10, 1, 1, true, false, false},
        {CustomMark::KindNumber, 10, 50, 1, 2, false, false, true},
        {CustomMark::KindText, 10, 14, 1, 0, true, false, true},
        {CustomMark::KindStrip, 5, 5, 1, 0, true, false, false},
        {CustomMark::KindBarcode, 10, 14, 1, 1, true, false, false},
    };
    for (const Case& c : cases)
    {
        // Puts the kind into the failure message, since every row fails at the same source lines.
        SCOPED_TRACE(c.kind);
        const CustomMark mark(0, c.kind, UnitMillimetre, UnitPoint, false);
        EXPECT_EQ(mark.kind, c.kind);
        EXPECT_DOUBLE_EQ(mark.width, c.width);
        EXPECT_DOUBLE_EQ(mark.height, c.height);
        EXPECT_EQ(mark.anchorH, c.anchorH);
        EXPECT_EQ(mark.anchorV, c.anchorV);
        EXPECT_EQ(mark.positions.IsOnSheet(), c.onSheet);
        EXPECT_TRUE(mark.positions.allPositions);
        EXPECT_EQ(mark.GetFillColour().IsNone(), c.fillNone);
        EXPECT_EQ(mark.GetOutlineColour().IsNone(), c.outlineNone);
        EXPECT_EQ(mark.changed, 1);
        // 7 is 1 | 2 | 4: the two side bits, 1 and 2, plus the 4 that SetSides and SetShowOn fall
        // back to when a mark may not keep an 8.
        EXPECT_EQ(mark.showOn, 7u);
        EXPECT_EQ(mark.rotation, 0);
        EXPECT_FALSE(mark.selected);
        EXPECT_EQ(mark.id, -1);
        // Comparing two booleans checks both directions: a barcode mark must have its settings
        // object and every other kind must have none.
        EXPECT_EQ(mark.barcode != nullptr, c.kind == CustomMark::KindBarcode);
    }
}

TEST(CustomMarkKinds, SpecialKindsCarryTheirOwnSettings)
{
    const CustomMark side(0, CustomMark::KindSide, UnitMillimetre, UnitPoint, false);
    EXPECT_TRUE(side.mirrorOnBack);
    // Half the default width of 4 to the left: -4 / 2 = -2.
    EXPECT_DOUBLE_EQ(side.offsetX, -2.0) << "centred on its anchor";

    const CustomMark number(0, CustomMark::KindNumber, UnitMillimetre, UnitPoint, false);
    EXPECT_TRUE(number.positions.IsOnPositions());
    // A number mark lives on positions, so selectedAt is a position index here and not
    // SelectedOnSheet or SelectedOnTrim.
    EXPECT_EQ(number.selectedAt, 0);
    EXPECT_DOUBLE_EQ(number.lineWidth, 0.0);

    const CustomMark cross(0, CustomMark::KindCross, UnitMillimetre, UnitPoint, false);
    EXPECT_TRUE(cross.outlineColour.IsRegistration());

    const CustomMark barcode(0, CustomMark::KindBarcode, UnitMillimetre, UnitPoint, false);
    // White is a real fill and differs from no fill, so both queries are checked: a colour that is
    // none would let the background show behind the bars.
    EXPECT_FALSE(barcode.fillColour.IsNone());
    EXPECT_TRUE(barcode.fillColour.IsWhite());

    const CustomMark line(0, CustomMark::KindLine, UnitMillimetre, UnitPoint, false);
    EXPECT_TRUE(line.outlineColour.IsBlack());
    EXPECT_DOUBLE_EQ(line.lineWidth, 0.2);
}

TEST(CustomMarkKinds, LengthsFollowTheMarksUnits)
{
    // Expected lengths in each unit. limit is 100 mm, and minimum is 0.01 pt: 0.01 * 0.35278 =
    // 0.0035278 mm, a tenth of that in centimetres. UnitNone and UnitPercent keep the millimetre
    // numbers for sizes, but their minimums differ: 0.01 for UnitNone and the millimetre value for
    // UnitPercent.
    struct Case
    {
        int unit;
        double w3mm;
        double h20mm;
        double limit;
        double minimum;
    };
    const Case cases[] = {
        {UnitNone, 3, 20, 100, 0.01},
        {UnitMillimetre, 3, 20, 100, 0.003527777777777778},
        {UnitCentimetre, 0.3, 2, 10, 0.0003527777777777778},
        {UnitInch, 3 / 25.4, 20 / 25.4, 3.937007874015748, 0.00013888888888888892},
        {UnitPoint, Pt3mm, Pt20mm, 283.46456692913387, 0.01},
        {UnitPointB, Pt3mm, Pt20mm, 283.46456692913387, 0.01},
        {UnitPercent, 3, 20, 100, 0.003527777777777778},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.unit);
        const CustomMark rect(0, CustomMark::KindRectangle, c.unit, c.unit, false);
        EXPECT_NEAR(rect.width, c.w3mm, 1e-12);
        EXPECT_NEAR(rect.height, c.h20mm, 1e-12);
        EXPECT_NEAR(rect.widthLimit, c.limit, 1e-12);
        // The tolerance is tighter than for the sizes because the inch minimum is only about
        // 0.00014.
        EXPECT_NEAR(rect.GetMinimumLength(), c.minimum, 1e-15);
    }

    const CustomMark side(0, CustomMark::KindSide, UnitPoint, UnitPoint, false);
    EXPECT_NEAR(side.width, Pt4mm, 1e-12);
    EXPECT_NEAR(side.height, Pt40mm, 1e-12);
    // The centring offset follows the unit as well: -11.3386 / 2 = -5.6693.
    EXPECT_NEAR(side.offsetX, -Pt4mm / 2, 1e-12);

    // 0.2 pt of outline in the line unit.
    EXPECT_DOUBLE_EQ(CustomMark(0, CustomMark::KindLine, 1, UnitPoint, false).lineWidth, 0.2);
    // With no line unit there is nothing to convert to, so the number 0.2 is taken as it is.
    EXPECT_DOUBLE_EQ(CustomMark(0, CustomMark::KindLine, 1, UnitNone, false).lineWidth, 0.2);
    // 0.2 pt * 0.35278 = 0.070556 mm; the centimetre case below is a tenth of it. The length unit,
    // the third argument, plays no part in this.
    EXPECT_NEAR(CustomMark(0, CustomMark::KindLine, 1, UnitMillimetre, false).lineWidth, Mm02pt,
                1e-15);
    EXPECT_NEAR(CustomMark(0, CustomMark::KindLine, 1, UnitCentimetre, false).lineWidth,
                Mm02pt / 10, 1e-15);
}

TEST(CustomMarkKinds, RectanglesAndEllipsesSwapKeepingTheirSize)
{
    // 7 by 9 is neither the rectangle's default 3 by 20 nor the ellipse's 5 by 5, so a size that
    // was reset instead of kept would show.
    CustomMark mark = Selected(CustomMark::KindRectangle);
    mark.width = 7;
    mark.height = 9;
    mark.name = wxS("frame");
    mark.SetKind(0, CustomMark::KindEllipse, 0, nullptr);
    EXPECT_EQ(mark.kind, CustomMark::KindEllipse);
    EXPECT_DOUBLE_EQ(mark.width, 7);
    EXPECT_DOUBLE_EQ(mark.height, 9);
    EXPECT_TRUE(mark.name.empty()) << "a new kind drops the name";
    mark.SetKind(0, CustomMark::KindRectangle, 0, nullptr);
    EXPECT_DOUBLE_EQ(mark.width, 7);

    // Without an imposition the other shapes take their fixed sizes.
    CustomMark cross = Selected(CustomMark::KindCross);
    // The cross is 5 by 5 and comes out 3 by 20. Keeping the size without an imposition is thus
    // particular to the swap between rectangle and ellipse.
    cross.SetKind(0, CustomMark::KindRectangle, 0, nullptr);
    EXPECT_DOUBLE_EQ(cross.width, 3);
    EXPECT_DOUBLE_EQ(cross.height, 20);
}

TEST(CustomMarkKinds, LinesTakeTheirDirection)
{
    CustomMark line = Selected(CustomMark::KindLine);
    line.width = 8;
    line.height = 2;
    // Turning the line upright carries its length over: height takes the old width of 8 and the
    // old height of 2 is lost. Width is left at 8.
    line.SetKind(0, CustomMark::KindLine, CustomMark::SubkindVertical, nullptr);
    EXPECT_EQ(line.subkind, CustomMark::SubkindVertical);
    EXPECT_DOUBLE_EQ(line.height, 8);
    EXPECT_DOUBLE_EQ(line.width, 8);

    line.height = 6;
    // The way back reads the length from height, so width becomes 6 and the earlier 8 is gone.
    line.SetKind(0, CustomMark::KindLine, CustomMark::SubkindHorizontal, nullptr);
    EXPECT_EQ(line.subkind, CustomMark::SubkindHorizontal);
    EXPECT_DOUBLE_EQ(line.width, 6);

    // A rectangle becoming a vertical line stands as high as it was.
    CustomMark rect = Selected(CustomMark::KindRectangle);
    // The rectangle is 3 by 20. Its height is the line's length and is written to width too, so
    // the result is 20 by 20 and not 3 by 20.
    rect.SetKind(0, CustomMark::KindLine, CustomMark::SubkindVertical, nullptr);
    EXPECT_DOUBLE_EQ(rect.width, 20);
    EXPECT_DOUBLE_EQ(rect.height, 20);
    EXPECT_TRUE(rect.GetFillColour().IsNone());
}

TEST(CustomMarkKinds, InAnImpositionShapesTakeTheSizeWhereTheMarkWasPicked)
{
    // The imposition is given a pointer to the document, so the document is declared first and
    // destroyed last.
    DataProstredi document(UnitMillimetre, UnitPoint, nullptr);
    Montaz imposition(&document, 1, 0, nullptr);

    // A text measured 30 by 8 where it was picked on the back of position 2.
    CustomMark text = Selected(CustomMark::KindText);
    text.positions.SetOnPositions(true);
    // The rectangle is x, y, width, height. It is stored per position and side, so selectedAt and
    // selectedBack must name this same entry, position 2 on the back, for SetKind to find it.
    text.positions.SetRect(2, true, FRect(5, 5, 30, 8));
    text.selectedAt = 2;
    text.selectedBack = true;
    text.SetKind(0, CustomMark::KindRectangle, 0, &imposition);
    // 30 by 8 matches neither the text's default 10 by 14 nor the rectangle's 3 by 20, so it can
    // only come from the measured entry.
    EXPECT_DOUBLE_EQ(text.width, 30);
    EXPECT_DOUBLE_EQ(text.height, 8);

    // Nothing measured: the mark keeps its own size.
    CustomMark ellipse = Selected(CustomMark::KindEllipse);
    ellipse.width = 7;
    ellipse.height = 2;
    // The mark is on the sheet with no rectangle stored for it, so its own 7 by 2 is used and not
    // a line's default 5 by 5.
    ellipse.SetKind(0, CustomMark::KindLine, 0, &imposition);
    EXPECT_DOUBLE_EQ(ellipse.width, 7);
    EXPECT_DOUBLE_EQ(ellipse.height, 2);

    // A line stays at least 3 mm either way.
    ellipse.width = 1;
    ellipse.height = 0.5;
    // Despite its name the variable has held a line since the previous call, so this sets a line
    // to a line. 1 by 0.5 is raised to 3 by 3, whereas 7 by 2 went through above with its height
    // untouched.
    ellipse.SetKind(0, CustomMark::KindLine, 0, &imposition);
    EXPECT_DOUBLE_EQ(ellipse.width, 3);
    EXPECT_DOUBLE_EQ(ellipse.height, 3);
}

TEST(CustomMarkKinds, NumbersShowOnEverySheetAtPositions)
{
    // showOn before and after the change to a number. The side bits 1 and 2 stay, 8 and 16 are
    // replaced by 4, and 128 and 512 are kept: 1 | 8 = 9 becomes 1 | 4 = 5, while 1 | 128 = 129
    // stays 129.
    struct Case
    {
        uint32_t showOn;
        uint32_t expected;
    };
    const Case cases[] = {
        {1 | 8, 1 | 4},
        {3 | 16, 3 | 4},
        {1 | 128, 1 | 128},
        {2 | 512, 2 | 512},
        {3 | 4, 3 | 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.showOn);
        CustomMark mark = Selected(CustomMark::KindRectangle);
        mark.showOn = c.showOn;
        // Placed on the trim first, so that ending up on positions must be the work of SetKind.
        mark.positions.SetOnTrim();
        mark.SetKind(0, CustomMark::KindNumber, 0, nullptr);
        EXPECT_EQ(mark.showOn, c.expected);
        EXPECT_TRUE(mark.positions.IsOnPositions());
        EXPECT_TRUE(mark.positions.allPositions);
        EXPECT_DOUBLE_EQ(mark.height, 50) << "a font size";
        EXPECT_TRUE(mark.GetOutlineColour().IsNone());
    }

    // From a number to a text the font size and the text stay.
    CustomMark number = Selected(CustomMark::KindNumber);
    number.text = wxS("No. ");
    // A fresh text has height 14 and no text, so 50 and "No. " show that both were carried over.
    number.SetKind(0, CustomMark::KindText, 0, nullptr);
    EXPECT_DOUBLE_EQ(number.height, 50);
    EXPECT_EQ(number.text, wxS("No. "));

    // From another kind the text starts empty.
    CustomMark pdf = Selected(CustomMark::KindPdf);
    // Both strings are set although a PDF mark does not start as text, to show that SetKind clears
    // them before the number could print them.
    pdf.text = wxS("left over");
    pdf.secondText = wxS("Field");
    pdf.SetKind(0, CustomMark::KindNumber, 0, nullptr);
    EXPECT_TRUE(pdf.text.empty());
    EXPECT_TRUE(pdf.secondText.empty());
}

TEST(CustomMarkKinds, LeavingATextDropsItsFormatsAndTokens)
{
    CustomMark text = Selected(CustomMark::KindText);
    // Setting a text with a bracketed variable raises hasVariables, which the change to a
    // rectangle must take back.
    text.SetText(wxS("Sheet [SHEETNR]"));
    text.GetTokens()->Add(TextItem(wxS("Sheet "), 0, 0, wxString()));
    text.formats.AddNew();
    text.name = wxS("label");
    text.SetKind(0, CustomMark::KindRectangle, 0, nullptr);
    EXPECT_TRUE(text.formats.IsEmpty());
    // The token list itself is gone, not merely emptied: FindTokens gives null.
    EXPECT_EQ(text.positions.FindTokens(), nullptr);
    EXPECT_FALSE(text.hasVariables);
    EXPECT_TRUE(text.name.empty());
    EXPECT_DOUBLE_EQ(text.width, 3);
    EXPECT_DOUBLE_EQ(text.height, 20);
    EXPECT_TRUE(text.outlineColour.IsNone()) << "the black fill shows the shape";

    // A shape that would show nothing gets a black outline.
    CustomMark blank = Selected(CustomMark::KindText);
    // A text starts without an outline, so taking away its fill as well leaves a shape with
    // nothing to draw. That is the condition for the black outline.
    blank.fillColour = Barva(ColourKindNone);
    blank.SetKind(0, CustomMark::KindEllipse, 0, nullptr);
    EXPECT_FALSE(blank.outlineColour.IsNone());
    EXPECT_TRUE(blank.outlineColour.IsBlack());
    CustomMark white = Selected(CustomMark::KindText);
    white.fillColour = Barva(ColourKindWhite);
    white.SetKind(0, CustomMark::KindRectangle, 0, nullptr);
    EXPECT_TRUE(white.outlineColour.IsBlack()) << "white paper counts as blank";
}

TEST(CustomMarkKinds, ATextSetToTextKeepsItsFormats)
{
    CustomMark text = Selected(CustomMark::KindText);
    text.formats.AddNew().SetWeight(FontWeightBold, FontWeightBold);
    text.name = wxS("label");
    // Setting the same kind is not a reset for a text: name and formats survive. A PDF mark set to
    // PDF again does lose its file, as a later test shows.
    text.SetKind(0, CustomMark::KindText, 0, nullptr);
    EXPECT_EQ(text.formats.GetCount(), 1u);
    EXPECT_EQ(text.name, wxS("label"));
}

TEST(CustomMarkKinds, RotationsAKindCannotTakeAreReset)
{
    // What a rotation becomes when the kind changes. The value is kept if the new kind can take it
    // and set to 0 otherwise: an ellipse takes 1 but not 3, a text takes 3, and 128 survives on a
    // rectangle but not on a strip.
    struct Case
    {
        int from;
        int rotation;
        int to;
        int expected;
    };
    const Case cases[] = {
        {CustomMark::KindRectangle, 3, CustomMark::KindEllipse, 0},
        {CustomMark::KindRectangle, 2, CustomMark::KindLine, 0},
        {CustomMark::KindRectangle, 1, CustomMark::KindEllipse, 1},
        {CustomMark::KindRectangle, 128, CustomMark::KindRectangle, 128},
        {CustomMark::KindRectangle, 128, CustomMark::KindStrip, 0},
        {CustomMark::KindText, 1, CustomMark::KindCross, 0},
        {CustomMark::KindText, 3, CustomMark::KindSide, 0},
        {CustomMark::KindRectangle, 3, CustomMark::KindText, 3},
    };
    for (const Case& c : cases)
    {
        // SCOPED_TRACE takes one value, so the three numbers are joined in a Message.
        SCOPED_TRACE(testing::Message() << c.from << " " << c.rotation << " " << c.to);
        CustomMark mark = Selected(c.from);
        mark.rotation = c.rotation;
        mark.SetKind(0, c.to, 0, nullptr);
        EXPECT_EQ(mark.rotation, c.expected);
    }
}

TEST(CustomMarkKinds, StripsAndSideMarksGoOnTheSheet)
{
    // Starting from a number, which sits on positions and measures 10 by 50, makes both the move
    // to the sheet and the 5 by 5 size visible.
    CustomMark strip = Selected(CustomMark::KindNumber);
    strip.SetKind(0, CustomMark::KindStrip, 0, nullptr);
    EXPECT_TRUE(strip.positions.IsOnSheet());
    EXPECT_DOUBLE_EQ(strip.width, 5);
    EXPECT_DOUBLE_EQ(strip.height, 5);

    // A PDF strip going back to a drawn strip takes the strip size again.
    strip.width = 40;
    // SetSubkind takes the subkind first and the kind second, the reverse of SetKind. Both are
    // plain integers, so swapped arguments would still compile. Entering the PDF subkind keeps the
    // width of 40.
    strip.SetSubkind(CustomMark::SubkindPdf, CustomMark::KindStrip);
    EXPECT_DOUBLE_EQ(strip.width, 40);
    strip.SetSubkind(3, CustomMark::KindStrip);
    EXPECT_DOUBLE_EQ(strip.width, 5);
    strip.width = 40;
    // This goes from subkind 3 to 0 with no PDF page involved, so the width of 40 stays.
    strip.SetSubkind(0, CustomMark::KindStrip);
    EXPECT_DOUBLE_EQ(strip.width, 40) << "only leaving the PDF page resizes";

    CustomMark side = Selected(CustomMark::KindSide);
    // The long outline changes the height from the default 40 to 60 and leaves the width at 4.
    side.SetSubkind(CustomMark::SubkindLongOutline, CustomMark::KindSide);
    EXPECT_DOUBLE_EQ(side.width, 4);
    EXPECT_DOUBLE_EQ(side.height, 60);
    side.width = 9;
    side.SetSubkind(CustomMark::SubkindPdf, CustomMark::KindSide);
    EXPECT_DOUBLE_EQ(side.width, 9);

    // The PDF file goes with any kind change.
    CustomMark pdf = Selected(CustomMark::KindPdf);
    pdf.pdfPage.SetFilePath(wxS("logo.pdf"));
    // PDF to PDF counts as a kind change here: the page loses its file path even though the kind
    // stays the same.
    pdf.SetKind(0, CustomMark::KindPdf, 0, nullptr);
    EXPECT_TRUE(pdf.pdfPage.GetFilePath().empty());
    pdf.SetKind(0, 0, 0, nullptr);
    EXPECT_EQ(pdf.kind, CustomMark::KindPdf) << "kind 0 changes nothing";
}

TEST(CustomMarkSetters, UnselectedMarksStayAsTheyAre)
{
    CustomMark mark(0, CustomMark::KindText, UnitMillimetre, UnitPoint, false);
    // The constructor leaves changed at 1, so it is cleared first. Otherwise the final check could
    // not tell a setter that marked the mark as changed.
    mark.changed = 0;
    // A snapshot made by the copy constructor, compared with IsEqual after each setter has had its
    // turn.
    const CustomMark before(mark);
    mark.SetWidth(50, nullptr, -1, 1, false);
    mark.SetHeight(30, nullptr, -1, 1, false);
    mark.SetSides(2);
    mark.SetShowOn(128, 3, 2);
    EXPECT_FALSE(mark.SetText(wxS("changed")));
    EXPECT_FALSE(mark.SetSecondText(wxS("changed")));
    mark.SetSheetSized(true);
    mark.SetLineWidth(3);
    EXPECT_TRUE(mark.IsEqual(before));
    EXPECT_EQ(mark.changed, 0);
    EXPECT_TRUE(mark.text.empty());
}

TEST(CustomMarkSetters, WidthAndHeightKeepAMinimum)
{
    CustomMark line = Selected(CustomMark::KindLine);
    line.sizedToFrame = true;
    line.changed = 0;
    // With sizedToFrame set, width is not held to the minimum, so 0 and the negative length below
    // are stored as given.
    line.SetWidth(0, nullptr, -1, 1, false);
    EXPECT_DOUBLE_EQ(line.width, 0) << "a frame-sized line may be as long as its frame";
    EXPECT_EQ(line.changed, 1);
    line.SetWidth(-4, nullptr, -1, 1, false);
    EXPECT_DOUBLE_EQ(line.width, -4);
    line.SetHeight(7, nullptr, -1, 1, false);
    EXPECT_DOUBLE_EQ(line.height, 5) << "a line has no height";
    // Turning sheet sizing off brings the minimum back at once: the stored -4 becomes 0.01 pt,
    // which is 0.0035278 mm.
    line.SetSheetSized(false);
    EXPECT_DOUBLE_EQ(line.width, 0.003527777777777778);

    CustomMark rect = Selected(CustomMark::KindRectangle);
    // Without sizedToFrame, zero and negative sizes are raised to the same minimum, and 12 passes
    // through unchanged.
    rect.SetWidth(0, nullptr, -1, 1, false);
    EXPECT_DOUBLE_EQ(rect.width, 0.003527777777777778);
    rect.SetHeight(-1, nullptr, -1, 1, false);
    EXPECT_DOUBLE_EQ(rect.height, 0.003527777777777778);
    rect.SetHeight(12, nullptr, -1, 1, false);
    EXPECT_DOUBLE_EQ(rect.height, 12);

    CustomMark text = Selected(CustomMark::KindText);
    text.SetHeight(30, nullptr, -1, 1, false);
    EXPECT_DOUBLE_EQ(text.height, 30);
    EXPECT_FALSE(text.fontName.empty()) << "the font is built again";

    // A side mark's size goes to its PDF page too.
    CustomMark side = Selected(CustomMark::KindSide);
    // The drawn size and the PDF page's scaled size must agree, so SetWidth writes both.
    side.SetWidth(6, nullptr, -1, 1, false);
    EXPECT_DOUBLE_EQ(side.pdfPage.GetScaledRect().width, 6);
}

TEST(CustomMarkSetters, FirstAndLastSheetRulesYieldToVaryingContent)
{
    CustomMark text = Selected(CustomMark::KindText);
    text.SetText(wxS("[FIELD1]"));
    text.showOn = 3 | 8;
    // The field makes the content vary, so the 8 is given up for 4 while the sides are set: 3 | 8
    // = 11 becomes 1 | 4 = 5. The plain text below keeps its 8 and ends at 2 | 8 = 10.
    text.SetSides(1);
    EXPECT_EQ(text.showOn, 1u | 4u);

    CustomMark plain = Selected(CustomMark::KindText);
    plain.SetText(wxS("Plain"));
    plain.showOn = 3 | 8;
    plain.SetSides(2);
    EXPECT_EQ(plain.showOn, 2u | 8u);

    CustomMark number = Selected(CustomMark::KindNumber);
    // 16 carries no side bits, and the result still has both from the starting value 7. The -1
    // arguments leave showFrom and showStep alone. A number keeps the 16 given here, although
    // SetKind would have replaced it.
    number.SetShowOn(16, -1, -1);
    EXPECT_EQ(number.showOn, 3u | 16u);
    EXPECT_FALSE(number.numberPerSheet);

    CustomMark pdf = Selected(CustomMark::KindPdf);
    // With pdfSource 2 the PDF mark is treated like a text with fields: the 8 asked for below
    // turns into 4.
    pdf.pdfSource = 2;
    pdf.SetShowOn(8, 4, 3);
    EXPECT_EQ(pdf.showOn, 3u | 4u);
    EXPECT_EQ(pdf.showFrom, 4);
    EXPECT_EQ(pdf.showStep, 3);

    CustomMark rect = Selected(CustomMark::KindRectangle);
    // ShowKeep makes the call ignore the other bits, so the 128 is not applied and showOn stays 7.
    // showFrom is still set, and the step of -1 keeps the old 0.
    rect.SetShowOn(CustomMark::ShowKeep | 128, 5, -1);
    EXPECT_EQ(rect.showOn, 7u);
    EXPECT_EQ(rect.showFrom, 5);
    EXPECT_EQ(rect.showStep, 0);
    rect.SetShowOn(128 | 3, -1, 2);
    EXPECT_EQ(rect.showOn, 3u | 128u) << "the sides stay";
    EXPECT_EQ(rect.showFrom, 5);
    EXPECT_EQ(rect.showStep, 2);
}

TEST(CustomMarkSetters, TextsReportWhetherTheyChanged)
{
    CustomMark text = Selected(CustomMark::KindText);
    // The return value tells whether the text differed from the stored one, so repeating the call
    // gives false. The two reset variables are found while the text is being set.
    EXPECT_TRUE(text.SetText(wxS("[SHEETNRRESET] of [GROUPNRRESET]")));
    EXPECT_TRUE(text.restartsSheetNumbers);
    EXPECT_TRUE(text.restartsGroupNumbers);
    EXPECT_FALSE(text.SetText(wxS("[SHEETNRRESET] of [GROUPNRRESET]")));
    EXPECT_TRUE(text.SetSecondText(wxS("after")));
    EXPECT_FALSE(text.SetSecondText(wxS("after")));
}

TEST(CustomMarkSetters, SelectingRemembersTheSheetOrTrimInstance)
{
    CustomMark mark(0, CustomMark::KindRectangle, 1, 5, false);
    // A leftover position index. For a mark on the sheet Select must overwrite it, or later code
    // would look up position 4.
    mark.selectedAt = 4;
    mark.dragEdgeH = true;
    mark.Select();
    EXPECT_TRUE(mark.selected);
    EXPECT_FALSE(mark.dragEdgeH);
    EXPECT_EQ(mark.selectedAt, CustomMark::SelectedOnSheet);
    mark.positions.SetOnTrim();
    mark.Select();
    EXPECT_EQ(mark.selectedAt, CustomMark::SelectedOnTrim);
    mark.positions.SetOnPositions(true);
    mark.selectedAt = 3;
    // On positions Select cannot know which instance was picked, as it takes no argument. It keeps
    // selectedAt, so the caller has to set the index.
    mark.Select();
    EXPECT_EQ(mark.selectedAt, 3);
}

TEST(CustomMarkSetters, SmallQueries)
{
    CustomMark mark(0, CustomMark::KindRectangle, 1, 5, false);
    // The name alone is not enough: GetLayerName stays empty until outputFlags puts the mark on
    // its layer, as 0x201 does and the initial flags do not.
    mark.layerName = wxS("Varnish");
    EXPECT_TRUE(mark.GetLayerName().empty());
    mark.outputFlags = 0x201;
    EXPECT_EQ(mark.GetLayerName(), wxS("Varnish"));
    mark.outputFlags = 0x202;
    EXPECT_TRUE(mark.GetLayerName().empty()) << "a non-printable mark is on no layer";
    EXPECT_FALSE(mark.IsPrintable());

    mark.sizedToFrame = true;
    EXPECT_TRUE(mark.IsSheetSized());
    EXPECT_FALSE(mark.IsLineSheetSized());
    // kind is assigned directly to leave sizedToFrame set. The flag counts for a rectangle and a
    // line, but an ellipse ignores it.
    mark.kind = CustomMark::KindEllipse;
    EXPECT_FALSE(mark.IsSheetSized());
    mark.kind = CustomMark::KindLine;
    EXPECT_TRUE(mark.IsLineSheetSized());

    CustomMark text(0, CustomMark::KindText, 1, 5, false);
    // Shrinking needs both flags: a width limit without shrinkToLimit does not make the text
    // shrink.
    text.limitWidth = true;
    EXPECT_FALSE(text.IsShrinkingText());
    text.shrinkToLimit = true;
    EXPECT_TRUE(text.IsShrinkingText());
}

TEST(CustomMarkCopies, ACopyTakesSettingsAndPlacementButNoRuntimeState)
{
    CustomMark mark = Selected(CustomMark::KindText);
    // Setting the text reads it into one plain run.
    mark.SetText(wxS("Hello"));
    mark.hasFormatTags = true;
    mark.id = 7;
    mark.linkImposition = 2;
    mark.linkMark = 5;
    mark.name = wxS("greeting");
    mark.positions.SetOnPositions(false);
    mark.positions.AddPosition(1);
    mark.positions.AddPosition(3);
    mark.positions.SetRect(1, false, FRect(1, 2, 3, 4));
    // SetValue takes the value first, then record, position and side; GetValue takes the last
    // three. A missing entry reads as -1, which is what the copy must return.
    mark.recordTable.SetValue(4, 2, 1, false);
    mark.numberingStarted = true;
    mark.currentValue = 9;
    mark.dragWidth = 12;

    // The copy constructor takes settings, links, id, name and selection. It leaves out measured
    // rectangles, recorded values, numbering progress and drag sizes, which start afresh in the
    // copy.
    const CustomMark copy(mark);
    EXPECT_TRUE(copy.IsEqual(mark));
    EXPECT_EQ(copy.text, wxS("Hello"));
    EXPECT_EQ(copy.name, wxS("greeting"));
    EXPECT_EQ(copy.id, 7);
    EXPECT_EQ(copy.linkMark, 5);
    EXPECT_TRUE(copy.selected);
    // ASSERT stops the test here if there is no list, because the next line dereferences the
    // pointer.
    ASSERT_NE(copy.positions.FindTokens(), nullptr);
    EXPECT_EQ(copy.positions.FindTokens()->GetCount(), 1u);
    EXPECT_TRUE(copy.hasFormatTags);
    EXPECT_EQ(copy.positions.positionList, (std::vector<int32_t>{1, 3}));
    EXPECT_DOUBLE_EQ(copy.positions.GetRect(1, false).width, 0) << "measured sizes are not copied";
    EXPECT_EQ(copy.recordTable.GetValue(2, 1, false), -1);
    EXPECT_FALSE(copy.numberingStarted);
    EXPECT_EQ(copy.currentValue, -1);
    EXPECT_DOUBLE_EQ(copy.dragWidth, 0);

    // The token list is the copy's own.
    mark.GetTokens()->Clear();
    // The original's list has just been emptied, so a shared list would give 0 here.
    EXPECT_EQ(copy.positions.FindTokens()->GetCount(), 1u);
}

TEST(CustomMarkCopies, TokensAndBarcodesGoOnlyWithTheirKind)
{
    CustomMark text = Selected(CustomMark::KindText);
    text.GetTokens()->Add(TextItem(wxS("x"), 0, 0, wxString()));
    const CustomMark rect(0, CustomMark::KindRectangle, 1, 5, false);
    // CopySettings also has to remove what the source kind does not have: the text's token list
    // goes when a rectangle is copied over it.
    text.CopySettings(rect);
    EXPECT_EQ(text.kind, CustomMark::KindRectangle);
    EXPECT_EQ(text.positions.FindTokens(), nullptr);

    // A rectangle that was a barcode keeps its settings object, but hands
    // it to no copy.
    CustomMark former = Selected(CustomMark::KindBarcode);
    former.SetKind(0, CustomMark::KindRectangle, 0, nullptr);
    ASSERT_NE(former.barcode, nullptr);
    EXPECT_EQ(CustomMark(former).barcode, nullptr);

    CustomMark barcode = Selected(CustomMark::KindBarcode);
    barcode.barcode->SetOption(Barcode::OptionSymbology, 58);
    const CustomMark copy(barcode);
    ASSERT_NE(copy.barcode, nullptr);
    // The pointers differ but option 58 is the same, so the settings object was cloned. Sharing it
    // would let an edit of one mark change the other.
    EXPECT_NE(copy.barcode.get(), barcode.barcode.get());
    EXPECT_EQ(copy.barcode->GetOption(Barcode::OptionSymbology), 58);

    CustomMark target = Selected(CustomMark::KindBarcode);
    target.CopySettings(rect);
    EXPECT_EQ(target.barcode, nullptr);
}

TEST(CustomMarkCopies, TheListKeepsRuntimeStateWhenMarksMove)
{
    OwningArray<CustomMark> list;
    CustomMark numbered(0, CustomMark::KindNumber, 1, 5, false);
    numbered.recordTable.SetValue(12, 1, 0, false);
    numbered.currentValue = 12;
    // Add stores a copy made by the copy constructor, so the recorded 12 does not reach the list
    // and is set again on the element itself.
    list.Add(numbered);
    // Appending a copy drops the runtime state of the copy only.
    EXPECT_EQ(list[0].recordTable.GetValue(1, 0, false), -1);
    list[0].recordTable.SetValue(12, 1, 0, false);
    list[0].currentValue = 12;
    // Each insertion at the front shifts the number mark by one, from index 0 to 20. If the list
    // shifted its elements by copying, the recorded 12 would be lost on the way.
    for (int i = 0; i < 20; ++i)
        list.Insert(CustomMark(0, CustomMark::KindRectangle, 1, 5, false), 0);
    EXPECT_EQ(list.Last().kind, CustomMark::KindNumber);
    EXPECT_EQ(list.Last().recordTable.GetValue(1, 0, false), 12);
    EXPECT_EQ(list.Last().currentValue, 12);
    // Removing the twenty rectangles moves the number mark back to index 0, which tests the shift
    // in the other direction.
    list.RemoveAt(0, 20);
    EXPECT_EQ(list[0].recordTable.GetValue(1, 0, false), 12);
}

TEST(CustomMarkCompare, NamesIdsAndLayersOfDrawingDoNotCount)
{
    const CustomMark base(0, CustomMark::KindRectangle, 1, 5, false);
    CustomMark other(base);
    other.name = wxS("other");
    other.id = 12;
    other.onBackground = true;
    other.selected = true;
    other.recordTable.SetValue(3, 1, -1, false);
    EXPECT_TRUE(other.IsEqual(base));
    EXPECT_TRUE(other.IsSameSettings(base));

    using Change = void (*)(CustomMark&);
    // Each entry changes one setting on a fresh copy, so a field left out of a comparison shows up
    // alone. The value must differ from the default, or the copy would still be equal. The traced
    // index counts from 0, width, to 10, the placement.
    const Change changes[] = {
        [](CustomMark& m) { m.width += 1; },
        [](CustomMark& m) { m.offsetY = 2; },
        [](CustomMark& m) { m.fontName = wxS("dejavu sans"); },
        [](CustomMark& m) { m.fillColour.overprint = true; },
        [](CustomMark& m) { m.outlineColour.lineStyle = 3; },
        [](CustomMark& m) { m.showFrom = 2; },
        [](CustomMark& m) { m.outputFlags = 0x402; },
        [](CustomMark& m) { m.spareFlag = true; },
        [](CustomMark& m) { m.freeAngle = 10; },
        [](CustomMark& m) { m.stepping = true; },
        [](CustomMark& m) { m.positions.SetOnTrim(); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i)
    {
        SCOPED_TRACE(i);
        CustomMark changed(base);
        changes[i](changed);
        EXPECT_FALSE(changed.IsEqual(base));
        EXPECT_FALSE(changed.IsSameSettings(base));
    }
}

TEST(CustomMarkCompare, SameSettingsLeaveOutStepsFontsAndPositionLists)
{
    CustomMark a(0, CustomMark::KindText, 1, 5, false);
    a.positions.SetOnPositions(false);
    a.positions.AddPosition(0);
    CustomMark b(a);
    // allPositions is still false, so a different single position matters to IsEqual but not to
    // IsSameSettings. Setting allPositions below changes the kind of placement, and both
    // comparisons see it.
    b.positions.singlePosition = 1;
    EXPECT_FALSE(b.IsEqual(a));
    EXPECT_TRUE(b.IsSameSettings(a));
    b.positions.allPositions = true;
    EXPECT_FALSE(b.IsSameSettings(a));

    CustomMark stepped(a);
    // The step distance and mode count in IsEqual only, unlike the stepping flag, which the test
    // above shows to count in both.
    stepped.stepX = 5;
    stepped.stepMode = 1;
    EXPECT_FALSE(stepped.IsEqual(a));
    EXPECT_TRUE(stepped.IsSameSettings(a));

    // Links make a different document, but the same settings.
    CustomMark linked(a);
    linked.linkMark = 3;
    EXPECT_FALSE(linked.IsEqual(a));
    EXPECT_TRUE(linked.IsSameSettings(a));

    CustomMark fonts(a);
    fonts.usedFonts.Add(CMFontAttr(wxS("DejaVu Serif"), 90, 90));
    EXPECT_FALSE(fonts.IsEqual(a));
    EXPECT_TRUE(fonts.IsSameSettings(a));

    // The size of a PDF page's mark comes from its page.
    CustomMark pdf(0, CustomMark::KindPdf, 1, 5, false);
    CustomMark larger(pdf);
    // The same change on a rectangle makes it unequal. For a PDF mark IsEqual passes over width.
    larger.width = 99;
    EXPECT_TRUE(larger.IsEqual(pdf));
}

TEST(CustomMarkUnits, LengthsConvertButFontSizesStay)
{
    CustomMark rect(0, CustomMark::KindRectangle, UnitMillimetre, UnitPoint, false);
    rect.offsetX = 10;
    rect.offsetY = -5;
    rect.stepX = 2;
    rect.stepY = 5;
    // Measured rectangles are lengths in the mark's unit as well, so SetUnit has to convert them:
    // the height of 40 mm becomes 4 cm.
    rect.positions.SetRect(-1, true, FRect(10, 20, 30, 40));
    rect.SetUnit(UnitCentimetre);
    EXPECT_EQ(rect.lengthUnit, UnitCentimetre);
    EXPECT_DOUBLE_EQ(rect.width, 0.3);
    EXPECT_DOUBLE_EQ(rect.height, 2);
    EXPECT_DOUBLE_EQ(rect.offsetX, 1);
    EXPECT_DOUBLE_EQ(rect.offsetY, -0.5);
    EXPECT_DOUBLE_EQ(rect.stepX, 0.2);
    EXPECT_DOUBLE_EQ(rect.stepY, 0.5);
    EXPECT_DOUBLE_EQ(rect.widthLimit, 10);
    EXPECT_DOUBLE_EQ(rect.positions.GetRect(-1, true).height, 4);
    EXPECT_DOUBLE_EQ(rect.lineWidth, 0.2) << "the line unit is its own";
    // The constructor accepts UnitNone, but SetUnit ignores it and converts nothing, so the values
    // keep a known unit.
    rect.SetUnit(UnitNone);
    EXPECT_EQ(rect.lengthUnit, UnitCentimetre) << "no unit is no target";

    CustomMark text(0, CustomMark::KindText, UnitMillimetre, UnitPoint, false);
    text.SetUnit(UnitPoint);
    EXPECT_DOUBLE_EQ(text.height, 14);
    // The width is a length and converts, 10 / 0.35278 = 28.346 pt, while the height of 14 is a
    // font size and stays.
    EXPECT_NEAR(text.width, 10 / 0.3527777777777778, 1e-12);

    CustomMark pdf(0, CustomMark::KindPdf, UnitMillimetre, UnitPoint, false);
    pdf.SetUnit(UnitCentimetre);
    // The page holds a rectangle of its own, which must follow the mark's unit: 10 mm becomes 1
    // cm.
    EXPECT_DOUBLE_EQ(pdf.pdfPage.GetRect().width, 1);
}

TEST(CustomMarkUnits, LineWidthsAndFormatOutlinesConvert)
{
    CustomMark text(0, CustomMark::KindText, UnitMillimetre, UnitPoint, false);
    text.lineWidth = 0.2;
    TextAttr& outlined = text.formats.AddNew();
    // Gives the format two outlines, 2 and 4 wide in the line unit. SetLineUnit turns them into
    // 0.70556 and 1.41111 mm.
    outlined.SetOutline(Barva(ColourKindBlack), 2, Barva(ColourKindBlack), 4, false);
    TextAttr& plain = text.formats.AddNew();
    // The width is written directly, without SetOutline, so this format has no outline set.
    // SetLineUnit passes over it and the 3 stays.
    plain.outlineWidth = 3;
    text.SetLineUnit(UnitMillimetre);
    EXPECT_EQ(text.lineUnit, UnitMillimetre);
    EXPECT_NEAR(text.lineWidth, Mm02pt, 1e-15);
    EXPECT_NEAR(text.formats[0].outlineWidth, 2 * 0.3527777777777778, 1e-15);
    EXPECT_NEAR(text.formats[0].outlineWidth2, 4 * 0.3527777777777778, 1e-15);
    EXPECT_DOUBLE_EQ(text.formats[1].outlineWidth, 3);
}

} // namespace
