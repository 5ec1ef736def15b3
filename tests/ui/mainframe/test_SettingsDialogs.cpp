#include "MainFrameFixture.h"

#include "BusyState.h"
#include "CProstredi.h"
#include "CommandDispatch.h"
#include "HelpTopics.h"
#include "ModalRunner.h"
#include "Predvolby.h"
#include "TextTable.h"
#include "UpperWindowCalls.h"

#include <wx/radiobut.h>

// The preferences command opens the preferences over the main window, and a
// unit chosen there is the job's unit afterwards.

using namespace frame_test;

namespace
{

class SettingsDialogsTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The plug-in's assembly hands the dialog to the window.
        SettingsDialogCalls calls;
        calls.showPreferences = &ShowPreferencesDialog;
        SetSettingsDialogCalls(calls);
    }

    void TearDown() override
    {
        SetSettingsDialogCalls(SettingsDialogCalls());
        SetModalRunner(ModalRunner());
        FrameTest::TearDown();
    }
};

TEST_F(SettingsDialogsTest, ThePreferencesCommandRunsTheDialogOverTheWindow)
{
    OpenFrame();
    CProstredi& controller = *frame->GetController();
    controller.SetUnit(1);
    int runs = 0;
    wxString title;
    wxWindow* parent = nullptr;
    ModalRunner runner;
    runner.runDialog = [&](wxDialog& dialog) -> int {
        ++runs;
        title = dialog.GetTitle();
        parent = dialog.GetParent();
        auto* preferences = dynamic_cast<Predvolby*>(&dialog);
        if (!preferences)
            return wxID_CANCEL;
        auto* cm = dynamic_cast<wxRadioButton*>(dialog.FindWindow(Predvolby::IdFirstLengthUnit + 1));
        cm->SetValue(true);
        wxCommandEvent click(wxEVT_RADIOBUTTON, Predvolby::IdFirstLengthUnit + 1);
        click.SetInt(1);
        dialog.GetEventHandler()->ProcessEvent(click);
        dialog.Close();
        return dialog.GetReturnCode();
    };
    SetModalRunner(runner);
    frame->GetDispatch().SendCommand(4016);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(title, GetText(TXT_PREF_TITLE));
    EXPECT_EQ(parent, frame);
    EXPECT_EQ(controller.GetUnits(), 2);
    EXPECT_FALSE(GetBusyState().IsBusy());
}

// The preferences ask for help by topic: the general page, or the date
// format's page from its own controls.
TEST(PreferencesHelp, TopicsHaveTheirPages)
{
    EXPECT_EQ(HelpPageOfTopic(13), "preferences.html");
    EXPECT_EQ(HelpPageOfTopic(26), "date-format.html");
}

} // namespace
