// The selected mark's value controls follow a drag on the canvas only in
// the mark and guide tools and only while a mark is selected.

#include "CProstredi.h"
#include "CustomMarks.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "RecordingMainWindow.h"

#include <gtest/gtest.h>

namespace
{

// An update needs three things at once: tool 4 or 6, custom marks switched on and a selected mark.
// The failing cases each break one of them, so a case that fails points at the condition
// concerned.
TEST(MarkControls, FollowTheSelectedMarkInTheMarkAndGuideToolsOnly)
{
    struct Case
    {
        const char* what;
        int tool;
        bool markSelected;
        bool customMarksOn;
        bool updated;
    };
    const Case cases[] = {
        {"the mark tool with a selected mark", 4, true, true, true},
        {"the guide tool with a selected mark", 6, true, true, true},
        {"the mark tool without a selection", 4, false, true, false},
        {"custom marks switched off", 4, true, false, false},
        {"the selection tool", 3, true, true, false},
        {"the zoom tool", 1, true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Window and controller are new for each case, so the list of updates starts empty.
        RecordingMainWindow window;
        CProstredi controller(&window, UnitMillimetre, UnitPoint);
        Krizky& settings = controller.GetCurrentMontaz()->GetKrizky();
        settings.markson = true;
        settings.custmarkson = true;
        CustomMarks& marks = settings.GetCustomMarks();
        marks.AddNewMark(1);
        if (!c.markSelected)
            marks.Deselect(-1);
        // Set after the mark was added, so in the case with custom marks off a mark is still
        // selected and only this flag holds the update back.
        settings.custmarkson = c.customMarksOn;
        window.toolState = c.tool;
        // Called with both values, so the expected list also shows that the flag is passed on
        // unchanged and in order.
        controller.UpdateMarkControls(true);
        controller.UpdateMarkControls(false);
        if (c.updated)
            EXPECT_EQ(window.markcontrolupdates, (std::vector<bool>{true, false}));
        else
            EXPECT_TRUE(window.markcontrolupdates.empty());
    }
}

} // namespace
