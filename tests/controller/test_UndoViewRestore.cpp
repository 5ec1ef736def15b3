// What undo and redo give back of the user's place besides the document:
// the custom-mark selection while marks are edited, and the keyboard focus.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "RecordingMainWindow.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

namespace
{

// Rebuilding the tabs takes the focus, as a real notebook may; and may
// disable the window that had it.
class FocusWindow : public RecordingMainWindow
{
public:
    void UpdateImpositionTabs() override
    {
        ++tabupdates;
        if (tabs)
            tabs->SetFocus();
        if (disable)
            disable->Disable();
    }
    wxWindow* tabs = nullptr;
    wxWindow* disable = nullptr;
};

struct ViewRestoreFixture : ::testing::Test
{
    FocusWindow window;
    CProstredi controller{&window, UnitMillimetre, UnitPoint};

    CustomMarks& Marks() { return controller.GetCurrentMontaz()->GetKrizky().GetCustomMarks(); }
    std::vector<int> SelectedIds()
    {
        std::vector<int> ids, positions;
        std::vector<bool> backs;
        Marks().GetSelectionIds(ids, positions, backs);
        return ids;
    }

    // Three text marks (ids 1 to 3), the first step of the history, then a
    // change of the imposition recorded as a second step.
    void SetUp() override
    {
        for (int id = 1; id <= 3; ++id)
        {
            CustomMark mark(CustomMark::KindText);
            mark.id = id;
            Marks().AddLoadedMark(mark);
        }
        controller.PushUndo(wxString(), true);
        ASSERT_TRUE(controller.DoImpositionCommand(6644, 1, true, true));
        ASSERT_EQ(controller.GetUndoCount(), 2);
    }
};

TEST_F(ViewRestoreFixture, MarkSelectionComesBackWhileMarksAreEdited)
{
    const struct
    {
        int toolState;
        std::vector<int> selectedAfter;
    } cases[] = {{4, {1, 3}}, {3, {}}};
    for (const auto& c : cases)
    {
        window.toolState = c.toolState;
        Marks().Deselect(-1);
        Marks().SelectMark(0, false, false);
        Marks().SelectMark(2, true, false);
        ASSERT_EQ(SelectedIds(), (std::vector<int>{1, 3}));
        controller.Undo();
        EXPECT_FALSE(controller.GetCurrentMontaz()->IsOneSided()) << c.toolState;
        EXPECT_EQ(SelectedIds(), c.selectedAfter) << c.toolState;
        EXPECT_EQ(window.toolState, c.toolState);
        controller.Redo();
    }
}

TEST_F(ViewRestoreFixture, FocusReturnsToTheSameEnabledWindow)
{
    window.frame->Show();
    auto* tabs = new wxTextCtrl(window.frame, 7001);
    auto* field = new wxTextCtrl(window.frame, 7002);
    field->SetFocus();
    wxYield();
    if (wxWindow::FindFocus() != field)
        GTEST_SKIP() << "the display gives no keyboard focus to the test window";

    window.tabs = tabs;
    controller.Undo();
    wxYield();
    EXPECT_EQ(wxWindow::FindFocus(), field);

    // Disabled meanwhile: the focus stays where the restore left it.
    window.disable = field;
    controller.Redo();
    wxYield();
    EXPECT_EQ(wxWindow::FindFocus(), tabs);
}

} // namespace
