// Properties of the selected custom marks as the palettes read and set
// them: common values, the values for no and for a mixed selection, and
// which marks a setter touches.

#include "CustomMarks.h"
#include "LengthUnit.h"
#include "MarkValueServices.h"
#include "Montaz.h"

#include <gtest/gtest.h>

namespace
{

// Marks 0 and 1 selected, mark 2 not.
CustomMarks TwoOfThreeSelected(int kind0, int kind1, int kind2)
{
    CustomMarks list(UnitMillimetre, UnitPoint);
    list.AddNewMark(kind0);
    list.AddNewMark(kind1);
    list.AddNewMark(kind2);
    // AddNewMark leaves the new mark as the selection, so it is set afresh here: the first call
    // drops mark 2 and selects mark 0, the second adds mark 1.
    list.SelectMark(0, false, false);
    list.SelectMark(1, true, false);
    return list;
}

TEST(CustomMarksSelection, OffsetsAreCommonWithinATenThousandthOfAMillimetre)
{
    // The tolerance is fixed in millimetres and converted to the list's unit. In centimetres it is
    // 0.00001, so 1.000005 still agrees with 1.0 and 1.00002 does not.
    struct Case
    {
        int unit;
        double second;
        bool common;
    };
    // In points the tolerance is 0.0001 / 0.35277... = 0.000283 pt.
    const Case cases[] = {
        {UnitMillimetre, 1.00005, true},
        {UnitMillimetre, 1.0002, false},
        {UnitCentimetre, 1.000005, true},
        {UnitCentimetre, 1.00002, false},
        {UnitPoint, 1.00025, true},
        {UnitPoint, 1.0003, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.second);
        CustomMarks list(c.unit, UnitPoint);
        list.AddNewMark(CustomMark::KindRectangle).offsetX = 1.0;
        list.AddNewMark(CustomMark::KindRectangle).offsetX = c.second;
        list.SelectAll();
        double value = -1;
        // A common value is the first mark's own offset, not a mean of the two; the check below
        // expects exactly 1.0.
        EXPECT_EQ(list.GetSelectionOffsetX(nullptr, value), c.common);
        if (c.common)
        {
            EXPECT_DOUBLE_EQ(value, 1.0);
        }
    }
    // With nothing selected there is no common value either.
    CustomMarks none(UnitMillimetre, UnitPoint);
    double value = 0;
    EXPECT_FALSE(none.GetSelectionOffsetY(nullptr, value));
}

TEST(CustomMarksSelection, SidesAndSheetRules)
{
    CustomMarks list = TwoOfThreeSelected(CustomMark::KindRectangle, CustomMark::KindEllipse,
                                          CustomMark::KindLine);
    list.GetMark(0)->showOn = CustomMark::ShowFront | CustomMark::ShowFirstSheet;
    list.GetMark(1)->showOn = CustomMark::ShowBack | CustomMark::ShowFirstSheet;
    // One mark shows on the front and the other on the back, so the sides answer 256 for mixed,
    // while the shared first-sheet rule comes back as its own bit, 8.
    EXPECT_EQ(list.GetSelectionSides(), 256u);
    EXPECT_EQ(list.GetSelectionSheetRules(), 8u);

    // Several selected: every selected mark, and only those.
    list.SetSelectionSides(3);
    EXPECT_EQ(list.GetSelectionSides(), 3u);
    list.GetMark(2)->showOn = CustomMark::ShowFront | CustomMark::ShowEverySheet;
    // Mark 2 is not selected and must keep front plus every sheet, 1 + 4 = 5.
    list.SetSelectionShowOn(CustomMark::ShowLastSheet, 1, 0);
    EXPECT_EQ(list.GetMark(2)->showOn, 5u);

    list.Deselect(-1);
    // An empty selection answers differently for the two: 7 for the sides, but 256, the mixed
    // value, for the sheet rules.
    EXPECT_EQ(list.GetSelectionSides(), 7u);
    EXPECT_EQ(list.GetSelectionSheetRules(), 256u);
}

TEST(CustomMarksSelection, NumberToSwitchesPerSheetNumbering)
{
    CustomMarks list(UnitMillimetre, UnitPoint);
    CustomMark& mark = list.AddNewMark(CustomMark::KindNumber);
    mark.numberTo = 100;
    mark.numberStep = 0;
    mark.showOn = CustomMark::ShowFront | CustomMark::ShowLastSheet;

    // Zero switches the per-sheet counting off and leaves the stored end, step and sheet rule
    // alone; 17 is front plus last sheet, 1 + 16.
    list.SetNumberTo(0);
    EXPECT_FALSE(mark.numberPerSheet);
    EXPECT_EQ(mark.numberTo, 100);
    EXPECT_EQ(mark.numberStep, 0);
    EXPECT_EQ(mark.showOn, 17u);

    // A positive end switches the counting on. The step of 0 becomes 1, since the number would
    // otherwise never advance, and the last-sheet rule gives way to every sheet: 1 + 4 = 5.
    list.SetNumberTo(50);
    EXPECT_TRUE(mark.numberPerSheet);
    EXPECT_EQ(mark.numberTo, 50);
    EXPECT_EQ(mark.numberStep, 1);
    EXPECT_EQ(mark.showOn, 5u) << "a counting mark shows on every sheet";
}

TEST(CustomMarksSelection, AnchorCodesAndMixedAnswers)
{
    CustomMarks list = TwoOfThreeSelected(CustomMark::KindRectangle, CustomMark::KindEllipse,
                                          CustomMark::KindLine);
    // Code 6 is row 1, column 2, as 3 * 1 + 2 + 1.
    list.SetSelectionAnchor(6);
    for (int i : {0, 1})
    {
        EXPECT_EQ(list.GetMark(i)->anchorV, 1);
        EXPECT_EQ(list.GetMark(i)->anchorH, 2);
    }
    EXPECT_EQ(list.GetMark(2)->anchorH, CustomMark::AnchorCentre);
    EXPECT_EQ(list.GetSelectionAnchor(), 6);
    // The ellipse now has code 3 against the rectangle's 6, so there is no common answer.
    list.GetMark(1)->anchorV = 0;
    EXPECT_EQ(list.GetSelectionAnchor(), -1);
    // An empty selection gives the same -1 as a mixed one, so the anchor code alone cannot tell
    // the two apart.
    list.Deselect(-1);
    EXPECT_EQ(list.GetSelectionAnchor(), -1);
    EXPECT_EQ(list.GetSelectionKind(), 0);
    EXPECT_EQ(list.GetSelectionAlignOnBooklet(), -1);
    EXPECT_FALSE(list.SetAlignOnBooklet(true)) << "nothing selected";
}

TEST(CustomMarksSelection, AssignmentsSkipSideMarksAndStripsOnPositions)
{
    CustomMarks list = TwoOfThreeSelected(CustomMark::KindRectangle, CustomMark::KindStrip,
                                          CustomMark::KindLine);
    // The strip is passed over without stopping the rectangle from being assigned.
    list.AssignSelectionToPositions();
    const CustomMark& rectangle = *list.GetMark(0);
    EXPECT_TRUE(rectangle.positions.IsOnPositions());
    EXPECT_TRUE(rectangle.positions.allPositions) << "neither a list nor a single index";
    EXPECT_EQ(rectangle.selectedAt, 0);
    EXPECT_FALSE(list.GetMark(1)->positions.IsOnPositions());
    EXPECT_FALSE(list.IsSelectionOnPositions()) << "the strip is not";

    list.GetMark(0)->alignOnBooklet = true;
    // The trim box does accept strips, so the whole selection is on it afterwards. The move also
    // clears alignOnBooklet and updates selectedAt to the new place.
    list.AssignSelectionToTrimBox();
    EXPECT_TRUE(list.IsSelectionOnTrimBox());
    EXPECT_EQ(list.GetMark(0)->selectedAt, CustomMark::SelectedOnTrim);
    EXPECT_FALSE(list.GetMark(0)->alignOnBooklet);
    // The line was not selected, so the assignment must not reach it.
    EXPECT_FALSE(list.GetMark(2)->positions.IsOnTrim());

    list.AssignSelectionToSheet();
    EXPECT_TRUE(list.IsSelectionOnSheet());
    EXPECT_EQ(list.GetMark(1)->selectedAt, CustomMark::SelectedOnSheet);
}

TEST(CustomMarksSelection, SubkindOfOneMarkNeedsItsKind)
{
    CustomMarks list(UnitMillimetre, UnitPoint);
    CustomMark& line = list.AddNewMark(CustomMark::KindLine);
    line.subkind = CustomMark::SubkindVertical;
    EXPECT_EQ(list.GetSelectionSubkind(CustomMark::KindLine), 1);
    // For a single mark the kind asked for has to match; a line asked about as a side mark gives
    // -1.
    EXPECT_EQ(list.GetSelectionSubkind(CustomMark::KindSide), -1);
    EXPECT_EQ(list.GetSelectedSubkind(), 1);

    list.AddNewMark(CustomMark::KindSide).subkind = 1;
    list.SelectAll();
    EXPECT_EQ(list.GetSelectionSubkind(CustomMark::KindText), 1) << "several: any kind";
    // This query answers for a single selected mark, so it gives -1 although both subkinds agree.
    EXPECT_EQ(list.GetSelectedSubkind(), -1);
    list.GetMark(1)->subkind = 0;
    EXPECT_EQ(list.GetSelectionSubkind(CustomMark::KindLine), -1);
}

TEST(CustomMarksSelection, PositionsAndTextsOfTheSingleMark)
{
    CustomMarks list(UnitMillimetre, UnitPoint);
    CustomMark& text = list.AddNewMark(CustomMark::KindText);
    text.positions.SetOnPositions(false);
    text.positions.positionList = {3, 1};
    // The 9 already in the vector shows that positions are appended, in the mark's own order, and
    // that nothing is cleared first.
    std::vector<int> positions{9};
    list.GetSelectedPositions(positions);
    EXPECT_EQ(positions, (std::vector<int>{9, 3, 1}));

    EXPECT_TRUE(list.SetText(wxS("[GROUPNRRESET]")));
    // The result tells whether the text changed, so setting the same text again gives false.
    EXPECT_FALSE(list.SetText(wxS("[GROUPNRRESET]")));
    // The answer comes from the placeholder in the mark's text; no other field was set for it.
    EXPECT_TRUE(list.RestartsGroupNumbers());
    EXPECT_TRUE(list.IsStale());
    EXPECT_EQ(list.GetSelectedText(), wxS("[GROUPNRRESET]"));

    // The new mark takes over the selection, so the queries below answer for the rectangle and no
    // longer for the text.
    CustomMark& rectangle = list.AddNewMark(CustomMark::KindRectangle);
    rectangle.positions.SetOnPositions(false);
    // With no position list, the single index is what gets reported.
    rectangle.positions.singlePosition = 4;
    positions.clear();
    list.GetSelectedPositions(positions);
    EXPECT_EQ(positions, (std::vector<int>{4}));
    EXPECT_TRUE(list.GetSelectedText().empty()) << "not a text mark";
    EXPECT_DOUBLE_EQ(list.GetSelectedFontSize(), 0);
}

// The job's resolution stands in: the mark with a link continues the
// first mark of another list.
CustomMarks* linkedList = nullptr;

// Matches the resolver hook, which takes a plain function, so the other list is reached through a
// global instead of a capture. A mark whose linkImposition is below 0 is its own source.
Montaz* ResolveToLinkedList(Montaz& imposition, const CustomMark& mark,
                            const CustomMark** source)
{
    *source = mark.linkImposition >= 0 ? linkedList->GetMark(0) : &mark;
    return &imposition;
}

TEST(CustomMarksSelection, StepsGoToTheMarkALinkContinues)
{
    CustomMarks other(UnitMillimetre, UnitPoint);
    CustomMark& start = other.AddNewMark(CustomMark::KindText);
    start.stepX = 3;
    linkedList = &other;
    MarkValueServices services;
    services.resolveLinkedMark = &ResolveToLinkedList;
    // Installs the resolver for the whole program, so it has to be taken out again at the end of
    // the test.
    SetMarkValueServices(services);

    Montaz imposition(nullptr, 1, 0, nullptr);
    CustomMarks list(UnitMillimetre, UnitPoint);
    CustomMark& continuation = list.AddNewMark(CustomMark::KindText);
    continuation.stepping = true;
    continuation.linkImposition = 4;
    continuation.linkMark = 0;
    continuation.stepX = 8;

    bool valid = false;
    // The step is read from the start of the chain, 3, and not from the continuation's own 8.
    EXPECT_DOUBLE_EQ(list.GetSelectionStepX(imposition, valid), 3);
    EXPECT_TRUE(valid);

    list.SetSelectionStepX(imposition, 5);
    EXPECT_DOUBLE_EQ(start.stepX, 5) << "the start of the chain is selected in its list";
    EXPECT_DOUBLE_EQ(continuation.stepX, 8);

    // The setter looks at the selection of the list that owns the start. Once that is empty the
    // value goes nowhere; it is not stored in the selected continuation instead.
    other.Deselect(-1);
    list.SetSelectionStepX(imposition, 6);
    EXPECT_DOUBLE_EQ(start.stepX, 5) << "an unselected start stays";
    EXPECT_DOUBLE_EQ(continuation.stepX, 8);

    list.Deselect(-1);
    // Without a selection the result is 0, and valid tells it apart from a real step of 0.
    EXPECT_DOUBLE_EQ(list.GetSelectionStepY(imposition, valid), 0);
    EXPECT_FALSE(valid);
    // The list behind linkedList is local to this test, so a resolver left in place would later
    // read a destroyed object.
    SetMarkValueServices(MarkValueServices());
    linkedList = nullptr;
}

TEST(CustomMarksSelection, NumberEndIsTheEffectiveOne)
{
    CustomMarks list(UnitMillimetre, UnitPoint);
    CustomMark& number = list.AddNewMark(CustomMark::KindNumber);
    number.numberTo = 40;
    EXPECT_EQ(list.GetSelectedNumberTo(), 40);
    // With per-sheet counting off the end reads as 0, although numberTo still holds 40. This
    // matches SetNumberTo(0), which clears the flag and keeps the number.
    number.numberPerSheet = false;
    EXPECT_EQ(list.GetSelectedNumberTo(), 0);
    list.AddNewMark(CustomMark::KindText);
    EXPECT_EQ(list.GetSelectedNumberTo(), 0) << "not a number mark";
}

} // namespace
