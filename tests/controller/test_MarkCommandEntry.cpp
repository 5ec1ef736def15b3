/*
 * Checks what the controller's mark commands do to the current imposition, to the undo steps and
 * to the window. A command enters as an id with two flags, as an id with a DataInt value, or as a
 * switch of the guide tool. The window only notes the calls it gets, and the tests read its lists
 * after the command. The fixture pushes one step before each test, so a step count of 1 there
 * means that the command recorded nothing. The last test runs without a window, where the
 * imposition still changes but no steps are kept.
 */
#include "CProstredi.h"
#include "CustomMark.h"
#include "DataInt.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "RecordingMainWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Records the refreshes, the guide tool switches and the help requests.
class MarkWindow : public RecordingMainWindow
{
public:
    // Keeps the first two of the five flags; the tests look at recompute to see whether a change
    // asked for a new layout.
    void RefreshViews(bool recompute, bool pageStrips, bool, bool, bool) override
    {
        refreshes.push_back({recompute, pageStrips});
    }
    void ToggleTemporaryMode(bool on, wxWindow* window) override
    {
        toolswitches.push_back({on, window});
    }
    void ShowWindowHelp(wxWindow* window) override { helped.push_back(window); }

    // Hides the member of the same name in RecordingMainWindow, so a test using MarkWindow sees
    // this list.
    std::vector<std::pair<bool, bool>> refreshes;
    std::vector<std::pair<bool, wxWindow*>> toolswitches;
    std::vector<wxWindow*> helped;
};

struct MarkCommandFixture : ::testing::Test
{
    // Declared before the controller, which holds a pointer to it: the controller is built after
    // the window and destroyed before it.
    MarkWindow window;
    CProstredi controller{&window, UnitMillimetre, UnitPoint};

    Montaz& Current() { return *controller.GetCurrentMontaz(); }
    void SetUp() override { controller.PushUndo(wxS("Opened"), true); }
    // The title comes back as its key, such as UNDO/CUSTOMMARK; no language file is loaded in
    // these tests.
    wxString LastStepTitle() const
    {
        wxString text;
        controller.GetUndoActionText(text);
        return text;
    }
};

// The count of 2 is the fixture's opening step plus the one for the command. The undo has to bring
// back the repeat mode read at the start, and Current() is asked again for it, so the check does
// not need the old imposition object to survive the undo.
TEST_F(MarkCommandFixture, MarkControlRecordsAStepNamedAfterItAndUndoes)
{
    const int before = Current().GetRepeatMode();
    EXPECT_TRUE(controller.DoMarkCommand(7015, true, true, nullptr));
    EXPECT_NE(Current().GetRepeatMode(), before);
    EXPECT_EQ(controller.GetUndoCount(), 2);
    EXPECT_EQ(LastStepTitle(), wxS("UNDO/CUSTOMMARK"));
    EXPECT_EQ(controller.GetLastActionId(), 7015);
    // Has to stop the test when the list is empty, because back() on an empty vector is undefined.
    ASSERT_FALSE(window.refreshes.empty());
    EXPECT_TRUE(window.refreshes.back().first);
    controller.Undo();
    EXPECT_EQ(Current().GetRepeatMode(), before);
}

TEST_F(MarkCommandFixture, MarkControlWithoutChangeOrWithoutUndoRecordsNoStep)
{
    const int changes = controller.datachanges;
    // The navigator's control only moves to a sheet; 9999 is no control.
    EXPECT_FALSE(controller.DoMarkCommand(7389, true, true, nullptr));
    EXPECT_FALSE(controller.DoMarkCommand(9999, true, true, nullptr));
    EXPECT_EQ(controller.datachanges, changes);
    EXPECT_TRUE(window.refreshes.empty());
    // The return value tells that the imposition changed, not that a step was recorded: it is true
    // here while the step count stays at 1.
    EXPECT_TRUE(controller.DoMarkCommand(7015, false, false, nullptr));
    EXPECT_EQ(controller.GetUndoCount(), 1);
    // Without recompute the change is not announced to the checks.
    EXPECT_EQ(controller.datachanges, changes);
}

// The first call opens the tool with the frame as its window, the second closes it with null.
// Exactly one help request is expected after both, for the frame, so the null of the closing call
// must not end up in the list.
TEST_F(MarkCommandFixture, ClosingAMarkToolShowsItsControlsHelpAgain)
{
    controller.DoMarkCommand(7551, true, true, window.frame);
    controller.DoMarkCommand(7551, true, true, nullptr);
    EXPECT_EQ(window.helped, std::vector<wxWindow*>{window.frame});
}

TEST_F(MarkCommandFixture, MarkValuesRecordAStepOnlyWhenTheyChangeSomething)
{
    // 6657 aligns the content on the sheet (value 1..9 row by row); 6667
    // with a link mode above 1 belongs to the link dialog; 6681 without a
    // selected custom mark has nothing to set.
    const struct
    {
        int id;
        int value;
        bool changed;
        const char* title;
    } cases[] = {
        {6657, 9, true, "UNDO/SHEETALIGN"},
        {6667, 2, false, ""},
        {6681, 3, false, ""},
    };
    for (const auto& c : cases)
    {
        // Read again for each case, because the first one adds a step and the other two have to
        // leave the count where it then is.
        const int steps = controller.GetUndoCount();
        DataInt data(c.value);
        controller.DoMarksValueCommand(c.id, data);
        // The action id is noted even for a command that changes nothing.
        EXPECT_EQ(controller.GetLastActionId(), c.id);
        EXPECT_EQ(controller.GetUndoCount(), steps + (c.changed ? 1 : 0)) << c.id;
        if (c.changed)
        {
            EXPECT_EQ(LastStepTitle(), c.title) << c.id;
        }
    }
    // Value 9 is the last cell of the third row, and columns and rows count from 0, so both are 2.
    // HeadlessMarkCommands sends value 1, the first cell, and gets 0 and 0.
    EXPECT_EQ(Current().alignhoriz, 2);
    EXPECT_EQ(Current().alignvert, 2);
}

TEST_F(MarkCommandFixture, PdfPageOfTheSelectedMarkIsSetAndUndone)
{
    CustomMark* mark = Current().marks.AddNewCustomMark(0, CustomMark::KindPdf);
    ASSERT_NE(mark, nullptr);
    // The new mark has to be selected, since command 6681 works on the selected custom mark and is
    // given no index.
    ASSERT_TRUE(mark->selected);
    // Makes a step that already contains the mark. The steps are then Opened, Added, page 3 and
    // data field, so the two undos below end at Added, where the mark exists with page 1. Without
    // this step they would go back to a state without the mark.
    controller.PushUndo(wxS("Added"), false);
    const int steps = controller.GetUndoCount();

    DataInt page(3);
    controller.DoMarksValueCommand(6681, page);
    EXPECT_EQ(mark->GetPdfPage().GetPageNumber(), 3);
    EXPECT_EQ(controller.GetUndoCount(), steps + 1);
    EXPECT_EQ(LastStepTitle(), wxS("UNDO/CUSTOMMARK"));

    // 6683 with a text takes the page from a data field.
    DataInt field(0);
    field.text = wxS("Page");
    controller.DoMarksValueCommand(6683, field);
    EXPECT_EQ(mark->GetPdfPage().GetPageName(), wxS("Page"));
    // A data field replaces the fixed page: setting the name leaves 0 as the number, not the 3
    // from before.
    EXPECT_EQ(mark->GetPdfPage().GetPageNumber(), 0);

    controller.Undo();
    controller.Undo();
    // The mark is looked up again after the undos instead of using the pointer from before them,
    // which may no longer be valid.
    const CustomMark* restored = Current().marks.custommarks.GetMark(0);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetPdfPage().GetPageNumber(), 1);
    EXPECT_TRUE(restored->GetPdfPage().GetPageName().empty());
}

TEST_F(MarkCommandFixture, GuideToolDropsTheOtherSelection)
{
    CustomMark* mark = Current().marks.AddNewCustomMark(0, CustomMark::KindPdf);
    ASSERT_TRUE(mark->selected);
    // The result tells whether something was deselected, not whether the tool was switched. That
    // is why the same call returns false the second time.
    EXPECT_TRUE(controller.SetGuidelineMode(true, window.frame));
    EXPECT_FALSE(mark->selected);
    EXPECT_FALSE(window.refreshes.empty());
    // Nothing left to deselect.
    EXPECT_FALSE(controller.SetGuidelineMode(true, window.frame));

    // Adding a guide selects it, here as index 0; -1 stands for no selection.
    Current().guidelines.Add(10.0, true);
    ASSERT_EQ(Current().guidelines.GetSelected(), 0);
    EXPECT_TRUE(controller.SetGuidelineMode(false, nullptr));
    EXPECT_EQ(Current().guidelines.GetSelected(), -1);
    EXPECT_FALSE(controller.SetGuidelineMode(false, nullptr));

    // All four calls reach the window in order, including the two that returned false.
    const std::vector<std::pair<bool, wxWindow*>> expected = {
        {true, window.frame}, {true, window.frame}, {false, nullptr}, {false, nullptr}};
    EXPECT_EQ(window.toolswitches, expected);
    // Selections are no undo steps.
    EXPECT_EQ(controller.GetUndoCount(), 1);
}

// With a null window the commands still change the imposition and return the same results, but the
// undo count stays at 0.
TEST(HeadlessMarkCommands, ChangeTheImpositionWithoutUndo)
{
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    Montaz& current = *controller.GetCurrentMontaz();
    const int repeat = current.GetRepeatMode();
    EXPECT_TRUE(controller.DoMarkCommand(7015, true, true, nullptr));
    EXPECT_NE(current.GetRepeatMode(), repeat);
    DataInt data(1);
    controller.DoMarksValueCommand(6657, data);
    EXPECT_EQ(current.alignhoriz, 0);
    EXPECT_EQ(current.alignvert, 0);
    // The added guide is selected, so the call below has something to deselect and returns true.
    current.guidelines.Add(5.0, false);
    EXPECT_TRUE(controller.SetGuidelineMode(false, nullptr));
    EXPECT_EQ(controller.GetUndoCount(), 0);
}

} // namespace
