// The custom-mark editor, page 2 of the info palette: built once on its
// first display, its rows shown by the sub-mode of the selection (and the
// controller's rules) through the controller's real refresh, the selector's
// list of marks and guides, the step over the pages heading, the colour
// rows relabelled for barcodes, the places kept for controls built
// elsewhere, and the barcode block's symbology list.

#include "MarkEditorFixture.h"

#include "BarcodeOptions.h"
#include "Barcode.h"
#include "CustomMark.h"
#include "DataInt.h"
#include "CustomMarks.h"
#include "InterfaceUpdates.h"
#include "KitEvents.h"
#include "Krizky.h"
#include "MarkEditorRefresh.h"
#include "SpinText.h"
#include "WindowRegistry.h"
#include "wxCustMarkSave.h"
#include "wxCustMarkType.h"
#include "wxEditorZnacek.h"
#include "wxIPanel.h"
#include "wxStaticTextE.h"
#include "wxTPanel.h"
#include "wxTextCustom.h"
#include "wxWrapText.h"
#include "wxVComboCtrl.h"
#include "wxYRadioButton.h"
#include "wxPrintButton.h"
#include "wxRotation.h"
#include "TextTable.h"

#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/notebook.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <map>
#include <vector>

using mark_editor_test::Choose;
using mark_editor_test::MarkEditorTest;
using mark_editor_test::MarkTool;
using mark_editor_test::GuideTool;

namespace
{

// Identity is checked by pointer: the page and selector found after the first mark-tool refresh
// must be the very same objects after a visit to page 0 and a return through the guide tool. The
// page count of 3, taken before and after, shows that the return appended no second page.
TEST_F(MarkEditorTest, BuiltOnFirstDisplayOnlyAndNeverAgain)
{
    EXPECT_EQ(bar->GetMarkEditor(), nullptr);
    EXPECT_EQ(LookupWindow(6668), nullptr) << "nothing of the page before its first display";
    Refresh(MarkTool);
    wxEditorZnacek* page = bar->GetMarkEditor();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(bar->markPageBuilt);
    EXPECT_EQ(bar->GetTPanel()->GetPageCount(), 3);
    wxWindow* selector = LookupWindow(6668);
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(Shown(6668));

    // Tool 0 brings page 0 to the front, so the refreshes that follow are a real return to the
    // page and not a repeat on a page already in view.
    Refresh(0);
    EXPECT_EQ(bar->GetTPanel()->GetCurrentPage(), 0);
    EXPECT_FALSE(Shown(6668)) << "the page's rows go with their page";
    Refresh(GuideTool);
    Refresh(MarkTool);
    EXPECT_EQ(bar->GetMarkEditor(), page);
    EXPECT_EQ(LookupWindow(6668), selector);
    EXPECT_EQ(bar->GetTPanel()->GetPageCount(), 3);
}

// The builder hook is replaced so that the test can run code between the start and the end of the
// build, while buildingMarkPage is still set. The relayout asked for at that moment must return
// without touching the rows.
TEST_F(MarkEditorTest, LayoutRequestDuringTheBuildDoesNothing)
{
    // Starts as false, so the test also fails if the hook is not called, or if the assertion
    // inside the lambda ends it early: a failed ASSERT leaves the lambda and not the test.
    bool insideSeen = false;
    wxIPanel::markPageBuilder = [&](wxIPanel& owner) {
        owner.BuildMarkEditor();
        // A relayout asked for in the middle of the build leaves the rows
        // as the build left them: every row still shows.
        ASSERT_TRUE(owner.buildingMarkPage);
        owner.GetTPanel()->SelectPage(2, 2, true, nullptr);
        // The number font row tells a relayout that ran from one that was refused: the table in
        // the next test has it hidden both with no mark and with a rectangle, so a relayout that
        // went through would change its state.
        wxWindow* number = LookupWindow(6714);
        const bool before = number->IsShown();
        owner.RelayoutEditor();
        insideSeen = number->IsShown() == before;
    };
    bar->SelectPage(2, 1, false, nullptr);
    // The hook is static and its lambda refers to a local of this test, so it is cleared before
    // that local goes out of scope. Left in place, a later build would write through a dangling
    // reference.
    wxIPanel::markPageBuilder = nullptr;
    EXPECT_TRUE(insideSeen);
    EXPECT_FALSE(bar->buildingMarkPage);
}

// A selection, the sub-mode it gives and what must show and hide.
struct SelectionCase
{
    const char* name;
    std::vector<int> kinds;  // marks added, all selected; empty: none
    int tool;
    // Expected both from the function and from the panel. One mark gives its own kind, no mark or
    // mixed kinds give 1, and the guide tool gives 0x20000000 whatever marks are selected.
    int subMode;
    std::vector<int> shown;
    // An id in neither list is not checked, so a new row of the page has to be entered here by
    // hand before the table covers it.
    std::vector<int> hidden;
};

// Runs each selection through the real refresh on one and the same page, so a row left over from
// the case before shows up as a failure. Because of this the order of the cases matters: each one
// also tests the switch from its predecessor.
TEST_F(MarkEditorTest, SelectionGivesTheSubModeAndTheRowsShown)
{
    // Ids: 6668 selector, 6869 assignment, 6661 sheet choice, 7030
    // distance, 6773 width, 6774 height, 7793 fill bar, 7579 line panel,
    // 6877 cross, 6714 number font, 6715 text font, 6716 PDF load, 6717
    // side-mark load, 6516 side-mark mirror, 6718 strip load, 7582 barcode
    // notebook, 7551 barcode message, 6513 bottom block, 6515 PDF mirror,
    // 7490 sides panel, 6505 moving toggle.
    const SelectionCase cases[] = {
        {"none", {}, MarkTool, 1, {6668, 6869, 6661, 7030, 7490, 6505},
         {6773, 7793, 7579, 6877, 6714, 6715, 6716, 6717, 6718, 7582, 6513}},
        {"rectangle", {2}, MarkTool, 2, {6668, 6869, 7030, 6773, 6774, 7793, 7579},
         {6877, 6714, 6715, 6716, 7582, 6513}},
        {"line", {8}, MarkTool, 8, {6773, 7579}, {6774, 7793, 6714}},
        {"cross", {16}, MarkTool, 16, {6877, 6773, 7579}, {7793, 6714, 6716}},
        {"number", {128}, MarkTool, 128, {6714, 7793, 7579}, {6773, 6715, 6877}},
        {"text", {256}, MarkTool, 256, {6715, 7793, 7579}, {6773, 6714}},
        {"PDF", {64}, MarkTool, 64, {6716, 6773, 6513, 6515}, {7793, 7579, 6717, 7582}},
        {"side mark", {32}, MarkTool, 32, {6717, 6516, 7793, 6773}, {6718, 6716, 7579}},
        {"strip", {512}, MarkTool, 512, {6718, 6773}, {6516, 6717, 7793, 7579}},
        {"barcode", {1024}, MarkTool, 1024, {7582, 7551, 6513, 7793, 6773}, {6515, 6716, 6714}},
        {"rectangle and ellipse", {2, 4}, MarkTool, 1, {6668, 7030}, {6773, 7793, 7579}},
        {"guides", {2}, GuideTool, 0x20000000, {6668, 7030, 7490}, {6869, 6661, 6505, 6773, 7793}},
    };
    for (const SelectionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Marks().Clear();
        for (int kind : c.kinds)
            Marks().AddNewMark(kind);
        // A newly added mark becomes the whole selection, so a case with one kind is ready as it
        // is. With two kinds the first would be left unselected, and the sub-mode would be that of
        // the second instead of 1.
        if (c.kinds.size() > 1)
            Marks().SelectAll();
        Refresh(c.tool);
        // The sub-mode is compared twice: as computed from the selection and as held by the panel.
        // A right value that does not reach the panel fails on the second line alone.
        EXPECT_EQ(MarkEditorSubMode(Current(), c.tool), c.subMode);
        EXPECT_EQ(bar->GetTPanel()->GetSubMode(), c.subMode);
        for (int id : c.shown)
            EXPECT_TRUE(Shown(id)) << "shown: " << id;
        for (int id : c.hidden)
            EXPECT_FALSE(Shown(id)) << "hidden: " << id;
    }
}

// The sub-mode is 256 before and after, so the change in the rows can come from IsVariable() alone
// and not from a switch of block.
TEST_F(MarkEditorTest, ControllerRulesDecideTheVariableRows)
{
    // A text without variables hides the record rows; one with a variable
    // shows them (the controller's rule on top of the sub-mode).
    CustomMark& text = Marks().AddNewMark(256);
    ASSERT_FALSE(text.IsVariable());
    Refresh(MarkTool);
    for (int id : {6993, 6850, 6522})
        EXPECT_FALSE(Shown(id)) << id;
    text.hasVariables = true;
    ASSERT_TRUE(text.IsVariable());
    // A plain relayout without a refresh: the rule has to be asked again on each layout, since
    // neither the selection nor the tool has changed.
    bar->RelayoutEditor();
    for (int id : {6993, 6850, 6522})
        EXPECT_TRUE(Shown(id)) << id;
    // The PDF repeat rows answer to a PDF mark fed by data only.
    for (int id : {6991, 6854})
        EXPECT_FALSE(Shown(id)) << id;
}

// The marks are added as rectangle, text, barcode but listed as text, rectangle, barcode, because
// the text lies behind the pages. The value of an entry is the mark's index in drawing order and
// its printed number is that index plus one; the row differs from both, as the first entry and the
// heading take rows too.
TEST_F(MarkEditorTest, SelectorListsMarksInDrawingOrderWithThePagesHeading)
{
    Marks().AddNewMark(2);
    CustomMark behind(CustomMark::KindText);
    behind.onBackground = true;
    // Clears the one flag and keeps the others, which gives the text the non-printing bit in its
    // tag and the suffix in its name.
    behind.outputFlags &= ~CustomMark::OutputPrintable;
    Marks().AddMark(behind);
    Marks().AddNewMark(1024);
    // Drawing order: the text behind the pages first, then the rectangle
    // and the barcode.
    const std::vector<SelectorEntry> entries = MarkSelectorEntries(Current());
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].text, GetTextForKey("CUSTOM/SELECTMARK"));
    // -1 stands for an entry that is no mark. The pages heading carries the same value, so the
    // value cannot tell these two apart.
    EXPECT_EQ(entries[0].value, -1);
    EXPECT_EQ(entries[1].value, 0);
    // The kind stays in the low bits: 0x80000000 | 256 is 0x80000100, which is negative as an int.
    // Code that reads the kind from a tag has to mask the high bit off first.
    EXPECT_EQ(entries[1].tag, int(0x80000000u | 256)) << "non-printing bit with the kind";
    const wxString printable = "1 - " + CustomMark::KindName(CustomMark::KindText);
    EXPECT_TRUE(entries[1].text.StartsWith(printable));
    // Compared by length, so the wording of the suffix may change with the language without
    // breaking the test.
    EXPECT_GT(entries[1].text.length(), printable.length()) << "the non-printing suffix follows the kind";
    EXPECT_EQ(entries[3].text, "2 - " + CustomMark::KindName(CustomMark::KindRectangle));
    EXPECT_EQ(entries[2].text, GetTextForKey("CUSTOM/NAMEPAGES"));
    EXPECT_EQ(entries[2].value, -1);
    EXPECT_EQ(entries[3].value, 1);
    EXPECT_EQ(entries[3].tag, 2);
    EXPECT_EQ(entries[4].value, 2);
    EXPECT_EQ(entries[4].tag, 1024);

    Refresh(MarkTool);
    auto* selector = dynamic_cast<wxVComboCtrl*>(LookupWindow(6668));
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetCount(), 5);
    // The id is the entry's value and not its row: the barcode, added last, has index 2 but stands
    // in row 4.
    EXPECT_EQ(selector->GetSelectedId(), 2) << "the current mark is chosen";
    // The return value says whether the list was filled anew. An unchanged set of marks must give
    // false, which spares the control a rebuild on each refresh.
    EXPECT_FALSE(FillMarkSelector(*selector, Current(), MarkTool, UnitMillimetre))
        << "the same marks leave the list alone";
    Marks().AddNewMark(16);
    EXPECT_TRUE(FillMarkSelector(*selector, Current(), MarkTool, UnitMillimetre));
    // Four marks, the first entry and the pages heading make six rows.
    EXPECT_EQ(selector->GetCount(), 6);
}

// Checks the guide entries first as plain data in two units, then in the control. There is no
// heading among them, so two guides and the first entry make three rows, and guide n stands in row
// n + 1.
TEST_F(MarkEditorTest, SelectorListsGuidesWithTheirPositions)
{
    Current().guidelines.Add(12.5, true);
    Current().guidelines.Add(40.125, false);
    const std::vector<SelectorEntry> millimetres = GuideSelectorEntries(Current(), UnitMillimetre);
    ASSERT_EQ(millimetres.size(), 3u);
    wxString horizontal = GetTextForKey("GUIDELINE/HORIZONTAL");
    horizontal.Replace("%1", "12.5" + GetUnitSuffix(UnitMillimetre));
    EXPECT_EQ(millimetres[1].text, horizontal);
    EXPECT_EQ(millimetres[1].value, 0);
    wxString vertical = GetTextForKey("GUIDELINE/VERTICAL");
    // 40.125 has an exact binary form, so two decimals is a true tie. The expected text rounds it
    // up to 40.13; a formatter that rounds ties to even would print 40.12 and fail here.
    vertical.Replace("%1", "40.13" + GetUnitSuffix(UnitMillimetre));
    EXPECT_EQ(millimetres[2].text, vertical) << "two decimals in millimetres";
    const std::vector<SelectorEntry> centimetres = GuideSelectorEntries(Current(), UnitCentimetre);
    // The unit changes the number of decimals and not the number itself: the stored 40.125 is
    // printed undivided.
    EXPECT_TRUE(centimetres[2].text.Contains("40.125")) << "three decimals in centimetres";

    Refresh(GuideTool);
    auto* selector = dynamic_cast<wxVComboCtrl*>(LookupWindow(6668));
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetCount(), 3);
    EXPECT_EQ(selector->GetSelectedId(), 1) << "the guide added last is current";
    // One delete button serves both tools, so its tooltip has to be set again on each change of
    // tool. The switch back to the mark tool below checks the other direction.
    EXPECT_EQ(LookupWindow(6747)->GetToolTipText(), GetTextForKey("CUSTOM/DELETEGUIDLINETIP"));
    Refresh(MarkTool);
    EXPECT_EQ(LookupWindow(6747)->GetToolTipText(), GetTextForKey("CUSTOM/DELETETIP"));
    EXPECT_EQ(LookupWindow(6713)->GetToolTipText(), GetTextForKey("CUSTOM/OKTIP"));
}

// The heading cannot be chosen, so a choice of it is read as a step across it from the mark chosen
// before. This works only when that mark is a direct neighbour of the heading; from elsewhere the
// choice stays as it was.
TEST_F(MarkEditorTest, ChoosingThePagesHeadingStepsOverIt)
{
    // Entries: select, mark 0, mark 1, heading, mark 2, mark 3.
    const std::vector<SelectorEntry> entries = {
        {"select", -1, -1}, {"1", 0, 2}, {"2", 1, 2}, {"pages", -1, -1}, {"3", 2, 2}, {"4", 3, 2}};
    struct
    {
        // A mark's value and not a row. With the heading in row 3, mark 1 is its neighbour above
        // in row 2 and mark 2 its neighbour below in row 4, so 1 gives 2 and 2 gives 1. Marks 0
        // and 3 are no neighbours and come back unchanged, as does -1 for no mark.
        int previous;
        int expected;
    } const cases[] = {{1, 2}, {2, 1}, {0, 0}, {3, 3}, {-1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(StepOverHeading(entries, 3, c.previous), c.expected) << "previous " << c.previous;
}

TEST_F(MarkEditorTest, SelectorAndDeleteNeedAMark)
{
    Refresh(MarkTool);
    // IsThisEnabled asks for the control's own state. IsEnabled would also be false under a
    // disabled parent and could hide a control that was not disabled itself.
    EXPECT_FALSE(LookupWindow(6747)->IsThisEnabled());
    EXPECT_FALSE(LookupWindow(6668)->IsThisEnabled());
    Marks().AddNewMark(2);
    Refresh(MarkTool);
    EXPECT_TRUE(LookupWindow(6747)->IsThisEnabled());
    EXPECT_TRUE(LookupWindow(6668)->IsThisEnabled());
}

// The relabel calls return whether the text changed. What counts is the side, barcode or other
// kind, and not the kind itself: 2 to 4 stays on one side and gives false, while 2 to 1024 crosses
// over and changes both labels.
TEST_F(MarkEditorTest, ColourRowsRelabelOncePerBarcodeSwitch)
{
    Marks().AddNewMark(2);
    Refresh(MarkTool);
    wxEditorZnacek* page = bar->GetMarkEditor();
    ASSERT_NE(page, nullptr);
    // These pointers are used across the later refreshes, which holds because the page and its
    // controls are built once and then kept.
    auto* fill = dynamic_cast<wxStaticTextE*>(LookupWindow(7580));
    auto* outline = dynamic_cast<wxStaticTextE*>(LookupWindow(7581));
    ASSERT_NE(fill, nullptr);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(fill->GetLabel(), GetTextForKey("CUSTOM/FILLCOLOR"));
    EXPECT_EQ(page->GetFillRowKind(), 2);

    // The rectangle's rows, asked again for an ellipse: the same side.
    EXPECT_FALSE(page->RelabelFillRow(4));
    EXPECT_FALSE(page->RelabelOutlineRow(4));

    Marks().AddNewMark(1024);
    Refresh(MarkTool);
    EXPECT_EQ(fill->GetLabel(), GetTextForKey("CUSTOM/BACKGROUNDCOLOR"));
    EXPECT_EQ(outline->GetLabel(), GetTextForKey("CUSTOM/FOREGROUNDCOLOR"));
    EXPECT_EQ(page->GetOutlineRowKind(), 1024);
    // The refresh above has already labelled the rows for a barcode, so asking again for the same
    // kind has nothing to do.
    EXPECT_FALSE(page->RelabelFillRow(1024)) << "a second barcode does not relabel";

    // The way back is tested too: a text after the barcode has to restore the ordinary labels, not
    // keep those for background and foreground.
    Marks().AddNewMark(256);
    Refresh(MarkTool);
    EXPECT_EQ(fill->GetLabel(), GetTextForKey("CUSTOM/FILLCOLOR"));
    EXPECT_EQ(outline->GetLabel(), GetTextForKey("CUSTOM/OUTLINECOLOR"));
}

// Each slot must hold exactly one control, and the id registry must find that same control. A
// control built twice or registered under another id fails here before the tests that look
// controls up by id.
TEST_F(MarkEditorTest, PictureButtonsStandInTheirPlaces)
{
    Refresh(MarkTool);
    wxEditorZnacek* page = bar->GetMarkEditor();
    ASSERT_NE(page, nullptr);
    const struct
    {
        EditorSlot slot;
        int id;
        // Whether the selector offers a free angle. The side strip has the fixed steps alone,
        // while the free rotation has the free toggle alone.
        bool freeAngle;
        bool fourSteps;
    } selectors[] = {
        {EditorSlot::NumberRotation, 6662, true, true},    {EditorSlot::TextRotation, 6663, true, true},
        {EditorSlot::BottomRotation, 6664, true, true},    {EditorSlot::SideStripRotation, 6665, false, true},
        {EditorSlot::FreeRotation, 6666, true, false},
    };
    for (const auto& place : selectors)
    {
        SCOPED_TRACE(place.id);
        ASSERT_EQ(page->GetSlot(place.slot)->GetItemCount(), 1u);
        wxRotation* selector = page->GetRotationSelector(place.slot);
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(selector->GetId(), place.id);
        EXPECT_EQ(LookupWindow(place.id), selector);
        // Both sides are booleans, so one line checks that the toggle is there where expected and
        // absent where not.
        EXPECT_EQ(selector->GetFreeToggle() != nullptr, place.freeAngle);
        EXPECT_EQ(selector->GetQuarterToggle(2) != nullptr, place.fourSteps);
    }
    ASSERT_NE(page->rotateWithSheet, nullptr);
    ASSERT_NE(page->printButton, nullptr);
    EXPECT_EQ(LookupWindow(6640), page->rotateWithSheet);
    EXPECT_EQ(LookupWindow(7825), page->printButton);
    // The cast picks the overload that takes an index; a bare 0 could also be read as a null
    // pointer for the overloads that take a window or a sizer.
    EXPECT_EQ(page->GetSlot(EditorSlot::RotateWithSheet)->GetItem(size_t(0))->GetWindow(), page->rotateWithSheet);
    EXPECT_EQ(page->GetSlot(EditorSlot::PrintButton)->GetItem(size_t(0))->GetWindow(), page->printButton);
    EXPECT_EQ(LookupWindow(6674), nullptr) << "the text details palette's own selector";

    // Each selector shows with its kind's block.
    Marks().AddNewMark(128);
    Refresh(MarkTool);
    EXPECT_TRUE(Shown(6662));
    EXPECT_FALSE(Shown(6663));
    EXPECT_FALSE(Shown(6666));
    Marks().AddNewMark(4);
    Refresh(MarkTool);
    EXPECT_TRUE(Shown(6666));
    EXPECT_FALSE(Shown(6662));
}

// Follows one page through no mark, one mark, two differing marks, two alike and no selection
// again. Each step builds on the state left by the one before, so the order cannot be changed
// freely.
TEST_F(MarkEditorTest, PictureButtonsShowTheSelectedMarks)
{
    Refresh(MarkTool);
    wxEditorZnacek* page = bar->GetMarkEditor();
    ASSERT_NE(page, nullptr);
    wxPrintButton* print = page->printButton;
    wxRotSheet* turn = page->rotateWithSheet;
    wxRotation* number = page->GetRotationSelector(EditorSlot::NumberRotation);
    ASSERT_TRUE(print && turn && number);
    EXPECT_FALSE(print->IsThisEnabled()) << "no mark selected";
    EXPECT_FALSE(turn->IsThisEnabled());

    Marks().AddNewMark(128);
    controller->DoImpositionCommand(3833, 1, true, true);
    bool marksOn = false;
    ASSERT_TRUE(Current().GetCommandCheck(3833, marksOn) && marksOn);
    const FRect& sheet = Current().GetSheetRect();
    // The base of the turn button's states: 1 for an upright or square sheet, 2 for one wider than
    // high. The later expectations add to it, so two marks of which one turns give 13 on an
    // upright sheet and 14 on a wide one.
    const int orientation = sheet.width <= sheet.height ? 1 : 2;
    Refresh(MarkTool);
    EXPECT_TRUE(print->IsThisEnabled());
    EXPECT_EQ(print->GetState(), 1);
    EXPECT_TRUE(turn->IsThisEnabled());
    EXPECT_EQ(turn->GetState(), orientation) << "a new mark does not turn with the sheet";
    EXPECT_EQ(number->GetValue(), 0);

    // The selector's choice goes through the controller as the main window
    // sends it, and the refresh shows the turned mark.
    DataInt quarter(1);
    controller->DoMarksValueCommand(6662, quarter);
    Refresh(MarkTool);
    EXPECT_EQ(number->GetValue(), 1);
    EXPECT_TRUE(number->GetQuarterToggle(1)->GetValue());
    // The old quarter has to come up as the new one goes down; checking the pressed toggle alone
    // would miss two pressed at once.
    EXPECT_FALSE(number->GetQuarterToggle(0)->GetValue());

    // A second mark, made not printable; both selected: mixed printing.
    Marks().AddNewMark(2);
    // The list may have moved its marks: take both afresh.
    CustomMark& first = *Marks().GetMark(0);
    CustomMark& second = *Marks().GetMark(1);
    // Sets the whole flag word, so no printable flag is left on the second mark while the first
    // keeps its own. That difference is what makes the print state mixed.
    second.outputFlags = CustomMark::OutputNonPrintable | CustomMark::OutputNoLayer;
    Marks().SelectAll();
    first.rotateFlags = CustomMark::RotateLeft;
    Refresh(MarkTool);
    EXPECT_EQ(print->GetState(), 0x8000);
    EXPECT_EQ(turn->GetState(), orientation + 12) << "one turns, one does not";
    EXPECT_EQ(number->GetValue(), -1) << "no single edited mark";
    second.rotateFlags = CustomMark::RotateLeft;
    // On the sheet the side shows; on positions the marks turn with their
    // position, without a side.
    controller->DoImpositionCommand(6869, 1, true, true);
    // Guards the premise of the next check: the side is shown just for marks on the sheet, so a
    // command that failed to move them would otherwise look like a wrong state.
    ASSERT_FALSE(first.IsOnPositions() || second.IsOnPositions());
    Refresh(MarkTool);
    EXPECT_EQ(turn->GetState(), orientation + 20) << "both turn to the left";
    EXPECT_TRUE(turn->GetValue());
    controller->DoImpositionCommand(6870, 1, true, true);
    ASSERT_TRUE(first.IsOnPositions() && second.IsOnPositions());
    Refresh(MarkTool);
    // Both marks still turn to the left, but on positions the added part drops from 20 to 4, as no
    // side is shown there.
    EXPECT_EQ(turn->GetState(), orientation + 4);

    Marks().Deselect(-1);
    Refresh(MarkTool);
    EXPECT_FALSE(print->IsThisEnabled());
    // With nothing selected the buttons are greyed and keep their last state, here the mixed one.
    // Their state therefore means something only while they are enabled.
    EXPECT_EQ(print->GetState(), 0x8000) << "disabled only";
    EXPECT_FALSE(turn->IsThisEnabled());
    EXPECT_EQ(turn->GetState(), orientation + 4);
}

TEST_F(MarkEditorTest, KindButtonsFollowTheSelection)
{
    Refresh(MarkTool);
    wxEditorZnacek* page = bar->GetMarkEditor();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->kindButtons, nullptr);
    ASSERT_NE(page->savedSets, nullptr);
    EXPECT_EQ(page->GetSlot(EditorSlot::KindButtons)->GetItemCount(), 1u);
    EXPECT_EQ(page->GetSlot(EditorSlot::SavedSets)->GetItemCount(), 1u);
    // 0 means that no button is pressed. It serves both an empty selection and, at the end of this
    // test, one of mixed kinds.
    EXPECT_EQ(page->kindButtons->GetKind(), 0);
    Marks().AddNewMark(1024);
    Refresh(MarkTool);
    EXPECT_EQ(page->kindButtons->GetKind(), 1024);
    Marks().AddNewMark(4);
    Marks().SelectAll();
    Refresh(MarkTool);
    EXPECT_EQ(page->kindButtons->GetKind(), 0) << "mixed kinds press no button";
}

TEST_F(MarkEditorTest, TextEditorsStandInTheirBlocks)
{
    Marks().AddNewMark(256);
    Refresh(MarkTool);
    auto* text = dynamic_cast<wxTextCustom*>(LookupWindow(7401));
    auto* data = dynamic_cast<wxTextCustom*>(LookupWindow(7403));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(text->IsPilcrowLineBreak());
    EXPECT_TRUE(data->IsPilcrowLineBreak()) << "the barcode data is edited on one line";
    // The sizes are compared with each other and not with fixed numbers, so the check does not
    // depend on the font or the platform.
    EXPECT_LT(data->GetMinSize().y, text->GetMinSize().y);
    EXPECT_TRUE(Shown(7401));
    EXPECT_FALSE(Shown(7403));
    Marks().AddNewMark(1024);
    Refresh(MarkTool);
    EXPECT_FALSE(Shown(7401));
    EXPECT_TRUE(Shown(7403));
}

TEST_F(MarkEditorTest, BarcodeBlockPagesAndSortedSymbologies)
{
    Marks().AddNewMark(1024);
    Refresh(MarkTool);
    auto* notebook = dynamic_cast<wxNotebook*>(LookupWindow(7582));
    ASSERT_NE(notebook, nullptr);
    ASSERT_EQ(notebook->GetPageCount(), 3u);
    // The pages do not follow the order of their ids: 7584 comes first and 7583 second. Code that
    // needs a certain page should go by its position here.
    EXPECT_EQ(notebook->GetPage(0)->GetId(), 7584);
    EXPECT_EQ(notebook->GetPage(1)->GetId(), 7583);
    EXPECT_EQ(notebook->GetPage(2)->GetId(), 7585);
    EXPECT_EQ(notebook->GetPageText(2), GetTextForKey("CUSTOM/BARCODEAPPEARANCE"));

    auto* symbology = dynamic_cast<wxChoice*>(LookupWindow(6670));
    ASSERT_NE(symbology, nullptr);
    ASSERT_EQ(symbology->GetCount(), GetBarcodeCatalogue().size());
    ASSERT_GT(symbology->GetCount(), 2u);
    // The list is sorted by name and the catalogue need not be, so a row number says nothing about
    // the code. The map gives the code expected for each name, which needs names that differ from
    // one another.
    std::map<wxString, int> byName;
    for (const BarcodeKind& kind : GetBarcodeCatalogue())
        byName[kind.name] = kind.code;
    for (unsigned i = 0; i < symbology->GetCount(); ++i)
    {
        if (i > 0)
        {
            EXPECT_LE(symbology->GetString(i - 1).CmpNoCase(symbology->GetString(i)), 0) << i;
        }
        // The code travels with the row as its client object. A handler has to read it from there;
        // the row number would give another symbology.
        auto* code = dynamic_cast<DataComboIndex*>(symbology->GetClientObject(i));
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->index, byName[symbology->GetString(i)]) << symbology->GetString(i);
    }

    // The three option radios stand in different rows but are one group.
    auto* first = dynamic_cast<wxYRadioButton*>(LookupWindow(6889));
    auto* third = dynamic_cast<wxYRadioButton*>(LookupWindow(6891));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    first->SetValue(true);
    // Setting the value and sending the event by hand stand in for a click. ProcessEvent returns
    // after the handlers have run, so the result can be checked at once.
    wxCommandEvent click(wxEVT_RADIOBUTTON, 6891);
    click.SetEventObject(third);
    third->SetValue(true);
    third->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(third->GetValue());
    EXPECT_FALSE(first->GetValue());
}

// In drawing order the text is mark 0, the rectangle mark 1 and the ellipse mark 2, with the
// heading in row 2 between the first two. The ellipse was added last and is current at the start.
TEST_F(MarkEditorTest, SelectorChoosesMarksAndStepsOverTheHeading)
{
    CustomMark behind(CustomMark::KindText);
    behind.onBackground = true;
    Marks().AddNewMark(2);
    Marks().AddMark(behind);  // drawn first, behind the pages
    Marks().AddNewMark(4);
    Refresh(MarkTool);
    auto* selector = dynamic_cast<wxVComboCtrl*>(LookupWindow(6668));
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(selector->GetCount(), 5);  // select, text, pages, rectangle, ellipse
    const int undoSteps = controller->GetUndoCount();

    Choose(6668, 0);
    EXPECT_EQ(Current().GetKrizky().GetSelectedMarkIndex(), 0);
    // The heading just below the current mark: the mark below it.
    Choose(6668, -1, selector->GetItemKey(2));
    EXPECT_EQ(Current().GetKrizky().GetSelectedMarkIndex(), 1);
    // Just above the current mark: the mark above it.
    Choose(6668, -1, selector->GetItemKey(2));
    EXPECT_EQ(Current().GetKrizky().GetSelectedMarkIndex(), 0);
    // Without a key, -1 means the first entry, which clears the selection instead of stepping.
    Choose(6668, -1);
    EXPECT_FALSE(Marks().HasSelection()) << "the first entry selects no mark";
    EXPECT_EQ(controller->GetUndoCount(), undoSteps) << "choosing is no change of the document";

    Current().guidelines.Add(10, true);
    Current().guidelines.Add(20, false);
    // The tool is set without a refresh, so the same selector id now has to act on guides purely
    // because the handler asks for the current tool.
    window.toolState = GuideTool;
    Choose(6668, 0);
    EXPECT_EQ(Current().guidelines.GetSelected(), 0);
    Choose(6668, 7);
    EXPECT_EQ(Current().guidelines.GetSelected(), -1) << "no guide for an index out of range";
}

TEST_F(MarkEditorTest, ListsOfThePageRunAsOneUndoableCommand)
{
    Marks().AddNewMark(2);
    Refresh(MarkTool);
    const int undoSteps = controller->GetUndoCount();
    // The sheet choice and the data fields go on to the main window, which
    // asks first; the page itself changes nothing for them.
    std::vector<int> passedOn;
    host->Bind(wxEVT_VCOMBO_CHOSEN, [&passedOn](wxCommandEvent& event) { passedOn.push_back(event.GetId()); });
    const uint32_t rule = Marks().GetSingleSelected()->GetShowOn();
    for (const int id : {6661, 6681, 6682, 6683})
        Choose(id, 512);
    // Comparing the whole vector checks the order and also that each event arrived exactly once.
    EXPECT_EQ(passedOn, (std::vector<int>{6661, 6681, 6682, 6683}));
    EXPECT_EQ(Marks().GetSingleSelected()->GetShowOn(), rule);
    EXPECT_EQ(controller->GetUndoCount(), undoSteps);
    List(6661, 128);
    // The mask keeps the bits 4 to 128 and 512, so exactly one of these choices may be set. Bits
    // outside it may hold other parts of the rule and are left out of the comparison.
    EXPECT_EQ(Marks().GetSingleSelected()->GetShowOn() & 0x2FC, 128u);
    EXPECT_EQ(controller->GetUndoCount(), undoSteps + 1);
    Refresh(MarkTool);
    EXPECT_TRUE(Shown(7032)) << "the first-sheet and step rows for every n-th sheet";
    List(6661, 4);
    Refresh(MarkTool);
    EXPECT_FALSE(Shown(7032)) << "every sheet needs no first sheet and step";
    EXPECT_EQ(controller->GetUndoCount(), undoSteps + 2);
    EXPECT_FALSE(Shown(7033)) << "the moving rows wait for moving";
    auto* moving = dynamic_cast<wxToggleButton*>(LookupWindow(6505));
    ASSERT_NE(moving, nullptr);
    wxCommandEvent toggled(wxEVT_TOGGLEBUTTON, 6505);
    // The event carries the new state in its integer, as a real toggle event does; left at its
    // default of 0 it would report the button as released.
    toggled.SetInt(1);
    toggled.SetEventObject(moving);
    moving->GetEventHandler()->ProcessEvent(toggled);
    Refresh(MarkTool);
    EXPECT_TRUE(Shown(7033));
    EXPECT_EQ(controller->GetUndoCount(), undoSteps + 3);
}
TEST_F(MarkEditorTest, OnlyTheBarcodePageOnTopIsRefreshed)
{
    Marks().AddNewMark(1024);
    Refresh(MarkTool);
    auto* notebook = dynamic_cast<wxNotebook*>(LookupWindow(7582));
    auto* namePart = dynamic_cast<wxVComboCtrl*>(LookupWindow(6669));
    ASSERT_NE(notebook, nullptr);
    ASSERT_NE(namePart, nullptr);
    // ChangeSelection turns the page without sending a page event, so nothing is refreshed by the
    // turn itself. SetSelection further down does send it, and that event is what brings the value
    // page up to date.
    notebook->ChangeSelection(2);
    const int shownBefore = namePart->GetSelection();

    // The name part changes while the appearance page is on top: the value
    // page's list keeps what it showed.
    DataInt beginning(1);
    controller->DoMarksValueCommand(6669, beginning);
    Refresh(MarkTool);
    EXPECT_EQ(namePart->GetSelection(), shownBefore);

    // Turning to the value page brings it in step.
    notebook->SetSelection(0);
    EXPECT_EQ(namePart->GetSelection(), 1);
}
// The errors are put straight into the barcode, so the test covers the way from stored errors to
// the page without needing a value that really fails to encode.
TEST_F(MarkEditorTest, BarcodeThatCannotBeEncodedShowsTheWarningAndMessage)
{
    CustomMark& mark = Marks().AddNewMark(1024);
    ASSERT_NE(mark.GetBarcode(), nullptr);
    // The encoder's answer for a value too long for its symbology.
    mark.GetBarcode()->errors = {wxS("too long")};
    Refresh(MarkTool);
    auto* message = dynamic_cast<wxStaticText*>(LookupWindow(7551));
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->GetLabel().empty());
    EXPECT_TRUE(Shown(7550));
    // The encoder's own words are looked for in the tooltip of the warning; the message line is
    // checked just for not being empty.
    EXPECT_TRUE(LookupWindow(7550)->GetToolTipText().Contains("too long"));

    mark.GetBarcode()->errors.clear();
    Refresh(MarkTool);
    // The same mark is refreshed with its errors gone, so both message and warning have to be
    // taken back and not merely set when there is an error.
    EXPECT_TRUE(message->GetLabel().empty());
    EXPECT_FALSE(Shown(7550));
}
TEST_F(MarkEditorTest, LabelsFollowTheSelection)
{
    auto* title = dynamic_cast<wxWrapText*>(LookupWindow(6987));
    EXPECT_EQ(title, nullptr) << "not before the page";
    Marks().AddNewMark(2);
    Refresh(MarkTool);
    title = dynamic_cast<wxWrapText*>(LookupWindow(6987));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), GetTextForKey("CUSTOM/ASSIGNEDTO"));
    auto* follow = dynamic_cast<wxWrapText*>(LookupWindow(7013));
    ASSERT_NE(follow, nullptr);
    // An assignment of -1 is the sheet. The expected text is chosen from the mark's real
    // assignment, so the test does not depend on where a new mark is placed by default.
    const bool onSheet = Marks().GetSingleSelected()->GetAssignment() == -1;
    EXPECT_EQ(follow->GetText(), GetTextForKey(onSheet ? "CUSTOM/RECTSIZESHEET" : "CUSTOM/RECTSIZETRIM"));

    CustomMark& line = Marks().AddNewMark(8);
    // The vertical subkind makes the size row speak of a height, where the rectangle before had
    // the wording for its size.
    line.subkind = CustomMark::SubkindVertical;
    Refresh(MarkTool);
    const bool lineOnSheet = line.GetAssignment() == -1;
    EXPECT_EQ(follow->GetText(),
              GetTextForKey(lineOnSheet ? "CUSTOM/LINEHEIGHTSHEET" : "CUSTOM/LINEHEIGHTTRIM"));

    Marks().AddNewMark(4);
    Marks().SelectAll();
    Refresh(MarkTool);
    wxString count = GetTextForKey("CUSTOM/SELECTEDMARKSCOUNT");
    count.Replace("%1", "3");
    EXPECT_EQ(title->GetText(), count);
    EXPECT_EQ(title->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    // Selects the first mark alone. The bold face set for the count has to be taken back together
    // with the text, or the ordinary title would stay bold.
    Marks().SelectMark(0, false, false);
    Refresh(MarkTool);
    EXPECT_EQ(title->GetText(), GetTextForKey("CUSTOM/ASSIGNEDTO"));
    EXPECT_EQ(title->GetFont().GetWeight(), wxFONTWEIGHT_NORMAL);
}
} // namespace

TEST_F(MarkEditorTest, PdfSourceShowsTheFileNameWithoutItsFolders)
{
    CustomMark& pdf = Marks().AddNewMark(64);
    Refresh(MarkTool);
    auto* source = dynamic_cast<wxStaticTextE*>(LookupWindow(7006));
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(Shown(7006));
    EXPECT_EQ(source->GetLabelText(), GetTextForKey("CUSTOM/PDFNAMENOTSPECIFIED")) << "no file chosen yet";

    // The path is put together with the platform's own separator, so the name is cut off correctly
    // on each system. The test creates no such file: the label comes from the path alone.
    const wxString folder = wxFileName::GetTempDir() + wxFileName::GetPathSeparator() + "sheets";
    pdf.GetPdfPage().SetFilePath(folder + wxFileName::GetPathSeparator() + "register marks.pdf");
    Refresh(MarkTool);
    EXPECT_EQ(source->GetLabelText(), "register marks.pdf");

    // Several marks: no single source to name.
    Marks().AddNewMark(64);
    Marks().SelectAll();
    Refresh(MarkTool);
    // The label must become empty, not keep the name from the refresh before, and not fall back to
    // the text for a missing file.
    EXPECT_EQ(source->GetLabelText(), wxString());
}

TEST_F(MarkEditorTest, AlignmentReferenceNamesWhatTheMarksAlignTo)
{
    struct Case
    {
        const char* name;
        std::vector<int> places;  // per mark: -1 sheet, -2 trim box, 0 positions; none: no mark
        const char* key;          // nullptr: no text
    };
    const Case cases[] = {
        {"no mark", {}, nullptr},
        {"on the sheet", {-1}, "CUSTOM/ALIGNTOSHEET"},
        {"on the trim box", {-2}, "CUSTOM/ALIGNTOTRIM"},
        {"on positions", {0}, "CUSTOM/ALIGNTOPOSITION"},
        {"two on the trim box", {-2, -2}, "CUSTOM/ALIGNTOTRIM"},
        {"sheet and trim box", {-1, -2}, "CUSTOM/ALIGNDIFFERENT"},
        {"positions and sheet", {0, -1}, "CUSTOM/ALIGNDIFFERENT"},
    };
    Refresh(MarkTool);
    auto* reference = dynamic_cast<wxWrapText*>(LookupWindow(6983));
    ASSERT_NE(reference, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Marks().Clear();
        for (size_t i = 0; i < c.places.size(); ++i)
        {
            Marks().AddNewMark(2);
            // The assign calls work on the selection, so each mark is selected alone first. With
            // earlier marks still selected, the last place would overwrite theirs and the mixed
            // cases would come out uniform.
            Marks().SelectMark(static_cast<int>(i), false, false);
            if (c.places[i] == -1)
                Marks().AssignSelectionToSheet();
            else if (c.places[i] == -2)
                Marks().AssignSelectionToTrimBox();
            else
                Marks().AssignSelectionToPositions();
        }
        if (!c.places.empty())
            Marks().SelectAll();
        // The marks were placed directly on the list and not through a controller command, so the
        // summary of the selection is brought up to date here before the refresh.
        Marks().UpdateSelectionSummary();
        Refresh(MarkTool);
        EXPECT_EQ(reference->GetLabelText(), c.key ? GetTextForKey(c.key) : wxString());
        // The column is measured at the build: a text is never cut by it.
        if (c.key)
        {
            // The control's maximum width has to hold the longest of these texts, since the text
            // changes after the build and the column does not.
            EXPECT_GE(reference->GetMaxSize().x, reference->GetTextExtent(reference->GetLabelText()).x);
        }
    }
}

TEST_F(MarkEditorTest, SizeDirectionNoteShowsForATurnedMark)
{
    struct Case
    {
        const char* name;
        int kind;
        int subkind;
        // Counted in quarter turns. An odd number swaps the directions of width and height, so 1
        // and 3 call for the note while 0 and 2 do not.
        int rotation;
        bool shown;
    };
    // A plain strip names its turned size in its row labels instead; a
    // strip of a PDF picture turns like any other mark.
    const Case cases[] = {
        {"rectangle upright", 2, 0, 0, false},
        {"rectangle a quarter turn", 2, 0, 1, true},
        {"rectangle half a turn", 2, 0, 2, false},
        {"PDF three quarters", 64, 0, 3, true},
        {"plain strip a quarter turn", 512, 0, 1, false},
        {"PDF strip a quarter turn", 512, CustomMark::SubkindPdf, 1, true},
        {"cross never turns", 16, 0, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Marks().Clear();
        CustomMark& mark = Marks().AddNewMark(c.kind);
        // Subkind and rotation are set on the mark itself, past any command that might refuse
        // them. That is how a cross can be given a rotation and still be expected to show no note.
        mark.subkind = c.subkind;
        mark.rotation = c.rotation;
        Refresh(MarkTool);
        EXPECT_EQ(Shown(7606), c.shown);
    }
    // Only with the mark tool: the guide tool hides the size rows' note.
    Refresh(GuideTool);
    EXPECT_FALSE(Shown(7606));
}
