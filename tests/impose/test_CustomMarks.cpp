/*
 * Checks an ordered list of custom marks: adding, deleting, selecting, duplicating, restacking,
 * converting units, turning with the sheet and measuring the extent. Build turns strings such as
 * "A*+" into a list and Order writes a list back in the same notation, so order, layer and
 * selection compare as one string. AddLoadedMark appends a mark as it is, whereas AddMark chooses
 * the place and the id and selects the mark. Code that sets selected flags itself calls
 * UpdateSelectionSummary before it relies on the list's selection.
 */
#include "CustomMarks.h"

#include "JobDocumentFixture.h"
#include "Montaz.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Marks named by their text so that a list's order reads as a string.
CustomMark Named(const char* name, bool background = false)
{
    CustomMark mark(CustomMark::KindText);
    mark.text = wxString::FromUTF8(name);
    mark.onBackground = background;
    return mark;
}

// The star is written before the plus, so expected strings need "A*+", never "A+*". An empty list
// gives an empty string.
std::string Order(const CustomMarks& list)
{
    std::string out;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const CustomMark& mark = *list.GetMark(i);
        out += mark.text.utf8_string();
        if (mark.onBackground)
            out += "*";
        if (mark.selected)
            out += "+";
        out += " ";
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

// Builds a list in the order given, without touching the selection rules:
// "A*" background, "A+" selected.
CustomMarks Build(const std::vector<std::string>& names)
{
    CustomMarks list;
    for (const std::string& entry : names)
    {
        std::string name = entry;
        bool selected = false;
        bool background = false;
        // Peels the suffixes off from the end, so they may come in either order. The empty test
        // keeps back() from being called on a string with nothing left.
        while (!name.empty() && (name.back() == '+' || name.back() == '*'))
        {
            (name.back() == '+' ? selected : background) = true;
            name.pop_back();
        }
        CustomMark mark = Named(name.c_str(), background);
        mark.selected = selected;
        list.AddLoadedMark(mark);
    }
    // The marks brought their selected flags with them, so the summary is brought up to date once,
    // after the last one.
    list.UpdateSelectionSummary();
    return list;
}

TEST(CustomMarksTest, BackgroundMarksGoBeforeTheFirstForegroundMark)
{
    struct Case
    {
        std::vector<std::string> start;
        std::string expected;
    };
    // Without a foreground mark the new background mark simply goes to the end, as the last two
    // rows show.
    const std::vector<Case> cases = {
        {{"A", "B"}, "N*+ A B"},
        {{"X*", "A"}, "X* N*+ A"},
        {{"X*", "Y*"}, "X* Y* N*+"},
        {{}, "N*+"},
    };
    for (const Case& c : cases)
    {
        CustomMarks list = Build(c.start);
        // The result refers to the mark inside the list, not to the argument, which is why its
        // address can be compared with GetSingleSelected below.
        CustomMark& added = list.AddMark(Named("N", true));
        EXPECT_EQ(Order(list), c.expected);
        EXPECT_TRUE(added.selected);
        EXPECT_TRUE(list.HasBackground());
        EXPECT_EQ(list.GetSingleSelected(), &added);
    }
    // By default an added mark replaces the selection; the second argument of true keeps A
    // selected beside it.
    CustomMarks list = Build({"X*", "A+"});
    list.AddMark(Named("F"), true);
    EXPECT_EQ(Order(list), "X* A+ F+") << "keeping the selection";
}

TEST(CustomMarksTest, IdsAreTheLargestPlusOne)
{
    CustomMarks list;
    // The largest id is not the last one, so a rule of last plus one would give 3 here instead of
    // 6.
    for (int id : {0, 5, 2})
    {
        CustomMark mark = Named("m");
        mark.id = id;
        list.AddLoadedMark(mark);
    }
    CustomMark withId = Named("n");
    withId.id = 99;
    EXPECT_EQ(list.AddMark(withId).id, 6) << "the list gives the id";
    // Deleting 5 and 6 leaves 2 as the largest id.
    list.SelectMark(1, false, false);
    list.SelectMark(3, true, false);
    // Starts as true so that the check proves DeleteSelected writes false when no variable PDF was
    // deleted.
    bool variablePdf = true;
    EXPECT_TRUE(list.DeleteSelected(&variablePdf));
    EXPECT_FALSE(variablePdf);
    // The largest id is looked up among the marks still present, so ids of deleted marks can be
    // given out again.
    EXPECT_EQ(list.AddMark(Named("o")).id, 3);
    EXPECT_EQ(list.NextId(), 4);
    EXPECT_EQ(CustomMarks().NextId(), 0);
}

TEST(CustomMarksTest, DeletingAndClearingReportVariablePdfMarks)
{
    CustomMarks list = Build({"A+", "B"});
    CustomMark pdf(CustomMark::KindPdf);
    // With pdfSource 2 the mark counts as a variable PDF, which is what the deletion has to
    // report.
    pdf.pdfSource = 2;
    list.AddMark(pdf, true);
    bool variablePdf = false;
    EXPECT_TRUE(list.DeleteSelected(&variablePdf));
    EXPECT_TRUE(variablePdf);
    EXPECT_EQ(Order(list), "B");
    EXPECT_FALSE(list.HasSelection());
    EXPECT_FALSE(list.DeleteSelected(&variablePdf)) << "nothing selected";
    // Just the text mark B is left, so something is removed but the flag comes back false. The
    // null passed next shows that the flag is optional.
    EXPECT_TRUE(list.Clear(&variablePdf));
    EXPECT_FALSE(variablePdf);
    EXPECT_FALSE(list.Clear(nullptr)) << "already empty";
}

TEST(CustomMarksTest, SelectingMarks)
{
    CustomMarks list = Build({"A", "B", "C"});
    EXPECT_TRUE(list.SelectMark(1, false, false));
    // The second argument adds to the selection instead of replacing it.
    EXPECT_TRUE(list.SelectMark(2, true, false));
    EXPECT_TRUE(list.HasSeveralSelected());
    EXPECT_EQ(list.GetLastSelected(), 2);
    EXPECT_EQ(list.GetSingleSelected(), nullptr);
    // Toggling takes C alone out of the selection. B stays selected although the second argument
    // is false, and the result is false because C ends up unselected.
    EXPECT_FALSE(list.SelectMark(2, false, true)) << "toggling a selected mark";
    EXPECT_EQ(Order(list), "A B+ C");
    EXPECT_FALSE(list.SelectMark(7, false, false));
    EXPECT_EQ(Order(list), "A B C") << "an index outside deselects and does nothing else";
    // An index of -1 means every mark, and the result tells whether any was selected.
    EXPECT_FALSE(list.Deselect(-1)) << "nothing was selected";
    list.SelectAll();
    EXPECT_EQ(list.CountSelected(), 3);
    EXPECT_TRUE(list.Deselect(-1));
    EXPECT_EQ(list.CountSelected(), 0);
}

TEST(CustomMarksTest, SelectingTheNeighbour)
{
    struct Case
    {
        std::vector<std::string> start;
        bool towardsEnd;
        int result;
        std::string expected;
    };
    // The result is the place at which the neighbour gets selected, or -3 when there is none, in
    // which case the selection stays. With nothing selected the search enters from the far end:
    // towards the end picks C, towards the start picks A. With several selected it continues from
    // the outermost one in that direction, so "A+ B+ C" moves to C.
    const std::vector<Case> cases = {
        {{"A", "B", "C"}, true, 0, "A B C+"},
        {{"A", "B", "C"}, false, 0, "A+ B C"},
        {{"A", "B", "C+"}, true, -3, "A B C+"},
        {{"A+", "B", "C"}, false, -3, "A+ B C"},
        {{"A+", "B", "C"}, true, 0, "A B+ C"},
        {{"A+", "B+", "C"}, true, 0, "A B C+"},
        {{"A", "B+", "C+"}, false, 0, "A+ B C"},
        {{}, true, -3, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        CustomMarks list = Build(c.start);
        // Puts the marks on all positions, so that a successful step reports position 0.
        for (int i = 0; i < list.GetCount(); ++i)
            list.GetMark(i)->positions.SetOnPositions(true);
        int index = -5;
        EXPECT_EQ(list.SelectAdjacent(c.towardsEnd, &index), c.result);
        EXPECT_EQ(Order(list), c.expected);
    }
    // Nothing is selected, so going towards the end picks the last mark, index 1, which lies on
    // the trim box.
    CustomMarks onSheet = Build({"A", "B"});
    onSheet.GetMark(1)->positions.SetOnTrim();
    int index = -1;
    EXPECT_EQ(onSheet.SelectAdjacent(true, &index), -2) << "the trim box's place";
    EXPECT_EQ(index, 1);
}

TEST(CustomMarksTest, SelectionByIdsRoundTrips)
{
    CustomMarks list = Build({"A", "B", "C"});
    list.GetMark(0)->positions.SetOnPositions(true);
    list.GetMark(2)->positions.SetOnTrim();
    int index = -1;
    // Selects the mark at position 4 on the back; the place and side are kept in selectedAt and
    // selectedBack.
    list.SelectById(list.GetMark(0)->id, 4, true, &index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(list.GetMark(0)->selectedAt, 4);
    EXPECT_TRUE(list.GetMark(0)->selectedBack);
    list.SelectMark(2, true, false);

    std::vector<int> ids, positions;
    std::vector<bool> backs;
    // The three vectors run in parallel, one entry for each selected mark. The trim box mark
    // reports -2 although no place was given when it was selected.
    list.GetSelectionIds(ids, positions, backs);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(positions, (std::vector<int>{4, -2}));

    list.Deselect(-1);
    // -7 is no place for a mark on positions, so restoring falls back to position 0 and corrects
    // the caller's vector.
    positions[0] = -7;
    list.SelectByIds(ids, positions, backs);
    EXPECT_EQ(Order(list), "A+ B C+");
    EXPECT_EQ(positions, (std::vector<int>{0, -2})) << "the place used is written back";
}

TEST(CustomMarksTest, DuplicatesLieFiveMillimetresRightAndUp)
{
    // Units 1, 2 and 3 are millimetres, centimetres and inches, so the same 5 mm shift is 5, 0.5
    // or 5 / 25.4.
    struct Case
    {
        int unit;
        double shift;
    };
    for (const Case& c : std::vector<Case>{{1, 5}, {2, 0.5}, {3, 5 / 25.4}})
    {
        SCOPED_TRACE(c.unit);
        CustomMarks list(c.unit, 5);
        list.AddLoadedMark(Named("A"));
        CustomMark b = Named("B");
        b.offsetX = 10;
        b.offsetY = 10;
        b.anchorH = 0;
        b.anchorV = 2;
        b.selected = true;
        list.AddLoadedMark(b);
        list.UpdateSelectionSummary();
        ASSERT_TRUE(list.DuplicateSelected());
        // The selection passes from the original to its copy, so a repeated command would
        // duplicate the newest one.
        EXPECT_EQ(Order(list), "A B B+");
        const CustomMark& copy = *list.GetMark(2);
        EXPECT_NE(copy.id, list.GetMark(1)->id);
        // Anchored at the left, so moving right makes the distance larger.
        EXPECT_DOUBLE_EQ(copy.offsetX, 10 + c.shift);
        // Anchored at the bottom: up means a larger distance.
        EXPECT_DOUBLE_EQ(copy.offsetY, 10 + c.shift);
    }
    CustomMarks none = Build({"A"});
    EXPECT_FALSE(none.DuplicateSelected());
}

TEST(CustomMarksTest, LayersKeepTheirOrder)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> start;
        int operation;  // 0 back, 1 forward, 2 background on, 3 off
        bool allTheWay;
        std::string expected;
    };
    // Marks move within their own layer, so B+ sent all the way back stops after X*. Selected
    // marks keep their order among themselves: one step forward swaps A with B and C with D, and
    // all the way gives "B D A+ C+". A change of layer lands at the border between the two: at the
    // end of the background or at the start of the foreground.
    const std::vector<Case> cases = {
        {"all the way back", {"X*", "A", "B+"}, 0, true, "X* B+ A"},
        {"alone in its layer", {"X*+", "A", "B"}, 1, false, "X*+ A B"},
        {"one step back as a block", {"A", "B+", "C+", "D"}, 0, false, "B+ C+ A D"},
        {"one step forward", {"A+", "B", "C+", "D"}, 1, false, "B A+ D C+"},
        {"all the way forward", {"A+", "B", "C+", "D"}, 1, true, "B D A+ C+"},
        {"every mark in the background is one layer", {"X*+", "Y*"}, 1, false, "Y* X*+"},
        {"to the background", {"X*", "A+", "B", "C+"}, 2, false, "X* A*+ C*+ B"},
        {"back to the foreground", {"X*", "A*+", "C*+", "B"}, 3, false, "X* A+ C+ B"},
        {"one mark to the background", {"A", "B", "C+"}, 2, false, "C*+ A B"},
        {"one mark to the foreground", {"X*+", "Y*", "A"}, 3, false, "Y* X+ A"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CustomMarks list = Build(c.start);
        switch (c.operation)
        {
        case 0:
            EXPECT_TRUE(list.SendBackward(c.allTheWay, nullptr));
            break;
        case 1:
            // True means that something was selected, not that anything moved: the row with X*
            // alone in its layer expects it too.
            EXPECT_TRUE(list.BringForward(c.allTheWay, nullptr));
            break;
        default:
            list.SetSelectionBackground(c.operation == 2, nullptr);
            break;
        }
        EXPECT_EQ(Order(list), c.expected);
    }

    // The caller's index follows its mark.
    CustomMarks list = Build({"X*", "A", "B+"});
    int current = 2;
    // B moves from index 2 to 1 and A takes its place, so the caller's index has to become 1.
    list.SendBackward(true, &current);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(list.GetMark(current)->text, wxS("B"));
    EXPECT_FALSE(Build({"A"}).SendBackward(true, nullptr)) << "nothing selected";
}

TEST(CustomMarksTest, SelectionLayerQueries)
{
    CustomMarks list = Build({"X*+", "A+"});
    // 2 stands for a selection spread over both layers, for which both yes-or-no queries below
    // answer false.
    EXPECT_EQ(list.GetSelectionBackground(), 2);
    EXPECT_FALSE(list.IsSelectionForeground());
    EXPECT_FALSE(list.IsSelectionBackground());
    list.SelectMark(0, false, false);
    EXPECT_EQ(list.GetSelectionBackground(), 1);
    EXPECT_TRUE(list.IsSelectionBackground());
    list.Deselect(-1);
    // An empty selection gives 0 and still does not count as foreground.
    EXPECT_EQ(list.GetSelectionBackground(), 0);
    EXPECT_FALSE(list.IsSelectionForeground());
}

TEST(CustomMarksTest, ClampingKeepsAPositionThatExists)
{
    CustomMarks list;
    CustomMark single = Named("s");
    single.positions.SetOnPositions(false);
    single.positions.AddPosition(6);
    list.AddLoadedMark(single);
    CustomMark kept = Named("k");
    kept.positions.SetOnPositions(false);
    kept.positions.AddPosition(1);
    kept.positions.AddPosition(7);
    list.AddLoadedMark(kept);
    CustomMark beyond = Named("b");
    beyond.positions.SetOnPositions(false);
    beyond.positions.AddPosition(5);
    beyond.positions.AddPosition(8);
    list.AddLoadedMark(beyond);

    // With four positions the valid indexes are 0 to 3. A list without a valid entry gets the last
    // position, 3, appended, and entries beyond the range are kept: {5, 8} becomes {5, 8, 3}. {1,
    // 7} is left alone because 1 exists.
    list.ClampPositions(4);
    EXPECT_EQ(list.GetMark(0)->positions.positionList, (std::vector<int32_t>{6, 3}));
    EXPECT_EQ(list.GetMark(1)->positions.positionList, (std::vector<int32_t>{1, 7}));
    EXPECT_EQ(list.GetMark(2)->positions.positionList, (std::vector<int32_t>{5, 8, 3}));
}

TEST(CustomMarksTest, CopiesAndComparisons)
{
    CustomMarks list = Build({"A", "B+"});
    CustomMarks copy(list);
    EXPECT_TRUE(copy.IsEqual(list));
    EXPECT_EQ(Order(copy), "A B+");
    copy.GetMark(0)->text = wxS("Z");
    EXPECT_FALSE(copy.IsEqual(list));
    EXPECT_EQ(list.GetMark(0)->text, wxS("A")) << "a deep copy";
    // Its one mark matches the first mark of the longer list, so the count has to make the
    // difference.
    CustomMarks shorter = Build({"A"});
    EXPECT_FALSE(shorter.IsEqual(list));
}

TEST(CustomMarksTest, UnitsConvertOnce)
{
    CustomMarks list(1, 5);
    CustomMark mark = Named("m");
    mark.offsetX = 25.4;
    list.AddLoadedMark(mark);
    list.SetUnits(3);
    EXPECT_NEAR(list.GetMark(0)->offsetX, 1.0, 1e-12);
    // Converting again would divide by 25.4 a second time.
    list.SetUnits(3);
    EXPECT_NEAR(list.GetMark(0)->offsetX, 1.0, 1e-12) << "the same unit again";
    EXPECT_EQ(list.GetLengthUnit(), 3);

    // A mark still in centimetres follows a list already in millimetres.
    CustomMarks mixed(1, 5);
    CustomMark inCm = Named("c");
    inCm.lengthUnit = 2;
    inCm.offsetX = 1.5;
    mixed.AddLoadedMark(inCm);
    // The list's own unit does not change here, so returning early on that ground would leave the
    // mark at 1.5 cm. Each mark has to be converted from its own lengthUnit: 1.5 * 10 = 15.
    mixed.SetUnits(1);
    EXPECT_DOUBLE_EQ(mixed.GetMark(0)->offsetX, 15);
    EXPECT_EQ(mixed.GetMark(0)->lengthUnit, 1);
}

TEST(CustomMarksTest, SheetMarksTurnWithTheSheetAndBack)
{
    CustomMarks list;
    CustomMark mark = Named("m");
    mark.positions.SetOnSheet();
    // The direction bit lets the mark turn with the sheet, and the Seen bit records the
    // orientation it is already set for.
    mark.rotateFlags = CustomMark::RotateRight | CustomMark::SeenPortrait;
    mark.rotation = 0;
    mark.anchorH = 0;
    mark.anchorV = 0;
    list.AddLoadedMark(mark);
    list.RotateWithSheet(CustomMark::SeenLandscape);
    const CustomMark& turned = *list.GetMark(0);
    EXPECT_EQ(turned.rotation, 3);
    EXPECT_EQ(turned.anchorH, 2) << "top-left becomes top-right";
    EXPECT_EQ(turned.anchorV, 0);
    // The direction is reversed after the turn, so the next change of orientation takes the mark
    // back instead of further round.
    EXPECT_EQ(turned.rotateFlags & 0x300u, CustomMark::RotateLeft);
    list.RotateWithSheet(CustomMark::SeenLandscape);
    EXPECT_EQ(list.GetMark(0)->rotation, 3) << "already seen";
    // A left turn this time: the rotation goes from 3 back to 0, the anchor to top-left and the
    // direction to right again.
    list.RotateWithSheet(CustomMark::SeenPortrait);
    EXPECT_EQ(list.GetMark(0)->rotation, 0);
    EXPECT_EQ(list.GetMark(0)->anchorH, 0);
    EXPECT_EQ(list.GetMark(0)->rotateFlags & 0x300u, CustomMark::RotateRight);
}

TEST(CustomMarksTest, PdfFilesOfTheMarks)
{
    CustomMarks list;
    CustomMark pdf(CustomMark::KindPdf);
    pdf.pdfPage.SetFilePath(wxS("C:/Marks/Logo.pdf"));
    list.AddLoadedMark(pdf);
    // Paths are compared without regard to case, and the replacement below finds its mark the same
    // way.
    EXPECT_TRUE(list.UsesPdfFile(wxS("c:/marks/logo.PDF")));
    EXPECT_FALSE(list.ReplacePdfFile(wxS("x.pdf"), wxS("x.pdf")));
    EXPECT_TRUE(list.ReplacePdfFile(wxS("c:/marks/logo.pdf"), wxS("D:/New.pdf")));
    EXPECT_EQ(list.GetMark(0)->pdfPage.GetFilePath(), wxS("D:/New.pdf"));
    // A file path alone is not enough; the page counts once its colours hold an entry.
    EXPECT_FALSE(list.HasPdfPage());
    const Barva spot(wxS("Gold"), 0, 0.2, 1, 0, 1.0);
    list.GetMark(0)->pdfPage.colours.AddOrUpdate(spot, true, false);
    EXPECT_TRUE(list.HasPdfPage());
}

TEST(CustomMarksTest, TheExtentCoversTheMarksPlacedOnASheetSide)
{
    JobDocument document;
    Montaz m(&document, 1, 0, nullptr);
    m.sheetrect = FRect(0, 0, 300, 200);
    CustomMarks list;
    CustomMark rect(CustomMark::KindRectangle);
    rect.positions.SetOnSheet();
    rect.width = 20;
    rect.height = 10;
    rect.rotation = 0;
    rect.anchorH = 2;
    rect.anchorV = 2;
    rect.offsetX = -15;
    rect.offsetY = -5;
    // 7 combines front, back and every sheet, 1 + 2 + 4.
    rect.showOn = 7;
    list.AddLoadedMark(rect);
    CustomMark backOnly = rect;
    backOnly.showOn = CustomMark::ShowBack | CustomMark::ShowEverySheet;
    backOnly.anchorH = 0;
    backOnly.anchorV = 0;
    backOnly.offsetX = -40;
    list.AddLoadedMark(backOnly);

    // GrowExtent only ever adds to what is there, so the extent is reset first.
    list.ResetExtent();
    list.GrowExtent(CustomMark::ShowFront, m.GetSheetRect(), -1, 0, &m, 1);
    // Right-bottom anchored 15 and 5 outside: 295 + 20 across, 195 + 10 down.
    const FRect extent = list.GetExtent();
    // The extent includes the sheet itself, so it starts at 0 although the mark lies at (295,
    // 195). The back-only mark is left out while the front is measured.
    EXPECT_DOUBLE_EQ(extent.x, 0);
    EXPECT_DOUBLE_EQ(extent.y, 0);
    EXPECT_DOUBLE_EQ(extent.width, 315);
    EXPECT_DOUBLE_EQ(extent.height, 205);
    list.GrowExtent(CustomMark::ShowBack, m.GetSheetRect(), -1, 0, &m, 1);
    // The second side extends the first: the left edge moves to -40 while the right one stays at
    // 315, which makes 355 across.
    EXPECT_DOUBLE_EQ(list.GetExtent().x, -40);
    EXPECT_DOUBLE_EQ(list.GetExtent().width, 355);
}

} // namespace
