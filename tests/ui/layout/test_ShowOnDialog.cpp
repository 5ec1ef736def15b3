// The show-on dialog: a table of rules gives the selected sheets item, the
// checked side and the disabled sides, and what OK returns untouched and
// after a choice; the main window's show-on button of a mark kind opens it
// and stores the rule chosen.

#include "../mainframe/MainFrameFixture.h"

#include "BarcodeOptions.h"
#include "CProstredi.h"
#include "Krizky.h"
#include "LayoutPanelCalls.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "SheetPanelUpdates.h"
#include "wxShowOn.h"

#include <wx/choice.h>
#include <wx/radiobut.h>

namespace
{

class ShowOnTest : public ::testing::Test
{
protected:
    ShowOnTest() : parent(new wxFrame(nullptr, wxID_ANY, "parent")) { parent->Show(); }
    ~ShowOnTest() override { parent->Destroy(); }

    static wxRadioButton* Side(wxShowOn& dialog, int id) { return dynamic_cast<wxRadioButton*>(dialog.FindWindow(id)); }

    static int CheckedSide(wxShowOn& dialog)
    {
        int side = 0;
        for (int id : {22512, 22513, 22514})
            if (Side(dialog, id)->GetValue())
                side = id - 22511;
        return side;
    }

    static int Ok(wxShowOn& dialog)
    {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.ProcessWindowEvent(ok);
        return dialog.GetReturnCode();
    }

    wxFrame* parent;
};

TEST_F(ShowOnTest, RulesOpenWithTheirItemAndSideAndOkReturnsThem)
{
    const struct
    {
        const char* what;
        int rule;
        bool withDefault;
        int key;    // -1: no item selected
        int side;   // 0 none, 1 front, 2 back, 3 both
        bool sidesEnabled;
        int returned;
    } cases[] = {
        {"default with the back side", 0x102, true, 5, 2, false, 0x102},
        {"nothing at all", 0, true, -1, 0, true, 0},
        // Several sheet bits match no item: they are kept, not lost.
        {"front, first and all sheets", 13, true, -1, 1, true, 13},
        {"both sides, last of each group", 3 | 64, true, 4, 3, true, 3 | 64},
        {"front, all sheets", 1 | 4, false, 0, 1, true, 1 | 4},
        // The general rule has no default item to select.
        {"general rule with the default bit", 0x100, false, -1, 0, true, 0x100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        int flags = c.rule;
        wxShowOn dialog(parent, "show on", wxPoint(10, 10), &flags, c.withDefault);
        EXPECT_EQ(dialog.GetSheets()->GetCount(), c.withDefault ? 6u : 5u);
        EXPECT_EQ(dialog.GetSelectedKey(), c.key);
        EXPECT_EQ(CheckedSide(dialog), c.side);
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        for (int id : {22512, 22513, 22514})
            EXPECT_EQ(Side(dialog, id)->IsEnabled(), c.sidesEnabled) << id;
        EXPECT_EQ(Ok(dialog), wxID_OK);
        EXPECT_EQ(flags, c.returned);
    }
}

TEST_F(ShowOnTest, AChosenItemGivesItsBitsWithTheSide)
{
    const struct
    {
        int rule;
        int key;
        int sideId;
        int returned;
    } cases[] = {
        {13, 2, 22512, 1 | 16},       // the several sheet bits give way to the choice
        {0x102, 5, 22514, 3 | 0x100}, // the default with a side
        {1 | 4, 3, 22513, 2 | 32},
    };
    for (const auto& c : cases)
    {
        int flags = c.rule;
        wxShowOn dialog(parent, "show on", wxPoint(10, 10), &flags, true);
        dialog.SelectKey(c.key);
        Side(dialog, c.sideId)->SetValue(true);
        EXPECT_EQ(Ok(dialog), wxID_OK);
        EXPECT_EQ(flags, c.returned) << c.rule;
    }
}

TEST_F(ShowOnTest, CancelLeavesTheRule)
{
    int flags = 2 | 8;
    wxShowOn dialog(parent, "show on", wxPoint(10, 10), &flags, true);
    dialog.SelectKey(0);
    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    dialog.ProcessWindowEvent(cancel);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
    EXPECT_EQ(flags, 2 | 8);
    // An unknown key changes nothing.
    dialog.SelectKey(9);
    EXPECT_EQ(dialog.GetSelectedKey(), 0);
}

class ShowOnButtonTest : public frame_test::FrameTest
{
protected:
    void SetUp() override
    {
        InstallLayoutPanelCalls();
        FrameTest::SetUp();
        OpenFrame();
    }
    void TearDown() override
    {
        SetModalRunner(ModalRunner());
        FrameTest::TearDown();
        SetLayoutPanelCalls(LayoutPanelCalls());
    }
};

// The crop marks' button: the dialog opens over the window with the kind's
// rule, and the rule chosen there becomes the kind's with one undo step;
// Cancel keeps the rule and leaves no step.
TEST_F(ShowOnButtonTest, TheKindsButtonOpensTheDialogAndStoresTheRule)
{
    constexpr int CropMarks = 6703;
    CProstredi& controller = *frame->GetController();
    const Krizky& marks = frame->GetCurrentMontaz()->GetKrizky();
    int before = 0;
    ASSERT_TRUE(marks.GetIntValue(CropMarks, &before));
    controller.PushUndo(wxString(), false);

    const struct
    {
        const char* what;
        bool ok;
        int rule;
    } answers[] = {
        {"back side, first sheet", true, 2 | 8},
        {"cancelled", false, 0},
        {"both sides, last of each group", true, 3 | 64},
    };
    int expected = before;
    for (const auto& answer : answers)
    {
        SCOPED_TRACE(answer.what);
        int shown = 0;
        ModalRunner runner;
        runner.runDialog = [&](wxDialog& dialog) {
            auto* showOn = dynamic_cast<wxShowOn*>(&dialog);
            if (!showOn)
                return int(wxID_CANCEL);
            ++shown;
            if (!answer.ok)
                return int(wxID_CANCEL);
            showOn->SelectKey(answer.rule & 8 ? 1 : 4);
            const int side = answer.rule & 3;
            dynamic_cast<wxRadioButton*>(showOn->FindWindow(22511 + side))->SetValue(true);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            showOn->ProcessWindowEvent(ok);
            return showOn->GetReturnCode();
        };
        SetModalRunner(runner);
        const int undoBefore = controller.GetUndoCount();
        wxCommandEvent press(wxEVT_BUTTON, CropMarks);
        frame->ProcessWindowEvent(press);
        EXPECT_EQ(shown, 1);
        if (answer.ok)
            expected = answer.rule;
        int now = 0;
        ASSERT_TRUE(marks.GetIntValue(CropMarks, &now));
        EXPECT_EQ(now, expected);
        EXPECT_EQ(controller.GetUndoCount(), undoBefore + (answer.ok ? 1 : 0));
    }
}

} // namespace
