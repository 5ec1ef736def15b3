// The controller's small services of the palettes, the canvas and the
// shortcuts.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "RecordingMainWindow.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "UConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Only field 1 is kept. Text for other fields is dropped, but every call adds to writes, so a
// repeated write of the same text can still be told from no write.
class StatusWindow : public RecordingMainWindow
{
public:
    wxString GetStatusText(int field) const override { return field == 1 ? status : wxString(); }
    void SetStatusText(int field, const wxString& text) override
    {
        if (field == 1)
            status = text;
        ++writes;
    }
    wxString status;
    int writes = 0;
};

struct ServicesFixture : ::testing::Test
{
    StatusWindow window;
    CProstredi controller{&window, UnitMillimetre, UnitPoint};
    // Runs before each test body, so the undo tests compare with a count taken on the spot (steps
    // + 1) and not with a fixed number.
    void SetUp() override { controller.PushUndo(wxString(), true); }
};

TEST_F(ServicesFixture, ShiftOrSpacingFollowsTheLayoutKind)
{
    Montaz& imposition = *controller.GetCurrentMontaz();
    // Each value is set twice: the first time it changes the imposition
    // (one step named after what changed), the second time nothing.
    const struct
    {
        bool free;
        int value;
        const char* key;
    } cases[] = {{true, 0, "UNDO/FREEMODESHIFT"}, {false, 0, "UNDO/AUTOSPACE"}, {false, 1, "UNDO/AUTOSPACE"}};
    // The shift must start on, or the first case, which sets 0, would change nothing and add no
    // step. The third case likewise needs the second to have left the spacing off.
    imposition.shiftposfreemode = true;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key + std::string(c.value ? " on" : " off"));
        // The layout kind is set directly and before the count is read, so the one new step can
        // only come from SetShiftOrSpacing.
        imposition.freemode = c.free;
        const int steps = controller.GetUndoCount();
        controller.SetShiftOrSpacing(c.value);
        EXPECT_EQ(controller.GetUndoCount(), steps + 1);
        wxString title;
        ASSERT_TRUE(controller.GetUndoActionText(title));
        EXPECT_EQ(title, GetTextForKey(wxString(c.key)));
        controller.SetShiftOrSpacing(c.value);
        EXPECT_EQ(controller.GetUndoCount(), steps + 1) << "no step for no change";
    }
    // Shift and spacing are separate values: the last case switched the spacing on, yet back in
    // free mode the shift is still off from the first case.
    imposition.freemode = true;
    EXPECT_FALSE(imposition.IsShiftInFreeMode());
}

TEST_F(ServicesFixture, JobGroupValueHoldsOnlyWhenEveryGroupAgrees)
{
    PageGroups& groups = *controller.GetDocument().GetPageGroups();
    // One group that differs is enough to store 0: modes 3 and 1 with value 3 give 0, while 3 and
    // 3 give 3.
    const struct
    {
        std::vector<int> modes;
        int value;
        uint32_t stored;
    } cases[] = {{{2}, 3, 3}, {{3, 3}, 3, 3}, {{3, 1}, 3, 0}, {{1, 1, 1}, 1, 1}, {{1, 1, 2}, 1, 0}};
    for (const auto& c : cases)
    {
        groups.RemoveAllGroups(false);
        for (int32_t id = 10; groups.GetGroupCount() < static_cast<int>(c.modes.size()); ++id)
            groups.AddGroup(id);
        // Stops the test before GetGroupAt would be called with an index that has no group.
        ASSERT_EQ(groups.GetGroupCount(), static_cast<int>(c.modes.size()));
        for (std::size_t i = 0; i < c.modes.size(); ++i)
            groups.GetGroupAt(static_cast<int>(i)).autoOrientMode = c.modes[i];
        EXPECT_EQ(controller.SetJobGroupValue(c.value)->groupmode, c.stored) << c.modes.size();
    }
}

TEST_F(ServicesFixture, MousePositionGoesToTheStatusBarOnlyWhenItChanges)
{
    const wxString& mm = GetUnitSuffix(UnitMillimetre);
    EXPECT_EQ(controller.FormatMousePosition(12.5, -3.0),
              wxS("x = 12.500") + mm + wxS(", y = -3.000") + mm);
    controller.ShowMousePosition(10, 10, true);
    EXPECT_TRUE(window.status.StartsWith(wxS("x = ")));
    // The text would be equal after a second write too, so the number of writes is what shows that
    // an unchanged position is not sent again.
    const int writes = window.writes;
    controller.ShowMousePosition(10, 10, true);
    EXPECT_EQ(window.writes, writes);
    controller.ShowMousePosition(10, 10, false);
    EXPECT_EQ(window.status, wxString());
}

TEST(ControllerAccelerators, StoredShortcutsMakeTheTables)
{
    TempFolder program;
    {
        // The block closes the store before the controller is made. The group is emptied first so
        // that entries from earlier runs can't add to the tables.
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        store.DeleteGroup(wxS("/Shortcuts"));
        store.WriteString(wxS("/Shortcuts/0"), wxS("3702,0,79,2"));
    }
    RecordingMainWindow window;
    CProstredi controller(program.Path(), &window, false);
    ASSERT_NE(controller.GetAccel(), nullptr);
    // The stored entry's first number comes back as the command, and its last two, 79 and 2, are
    // looked up here in reverse order.
    EXPECT_EQ(controller.GetAccel()->FindCommand(true, false, 2, 79), 3702);
    EXPECT_TRUE(controller.GetMainAccelerators().IsOk());

    // A controller without a window keeps no shortcuts.
    CProstredi headless(program.Path(), nullptr, false);
    EXPECT_EQ(headless.GetAccel(), nullptr);
}

} // namespace
