/*
 * Exercises two ways of grouping radio buttons: a panel that owns numbered buttons, and loose
 * buttons that are told about one another. Key, click and focus events are mostly made by hand and
 * sent to a button, after which the tests compare the button values, the panel's number, the
 * focused window and the choice events gathered in a vector. Button numbers start at 1 while the
 * ids start at 6310, so button n has the id 6309 + n. A choice set from code must leave that
 * vector empty.
 */
#include "KitTestApp.h"

#include "DataInt.h"
#include "KitEvents.h"
#include "wxRBPanel.h"
#include "wxStaticTextE.h"
#include "wxYRadioButton.h"

#include <vector>

#include <wx/frame.h>
#include <wx/sizer.h>

// The radio panel keeps the number of its chosen button, reports a choice
// once, and moves the choice round the group with the arrow keys.

namespace
{

class RadioPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "radio");
        // Tab navigation runs inside panels, as in the palettes.
        auto* host = new wxPanel(frame, wxID_ANY);
        outside = new wxVButton(host, 6300, "outside", wxDefaultPosition, wxDefaultSize, 0, false);
        panel = new wxRBPanel(host, 6301);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        // The first button alone carries wxRB_GROUP: it opens the group and the three after it
        // join, which lets the toolkit keep them exclusive.
        for (int i = 0; i < 4; ++i)
        {
            auto* b = new wxXRadioButton(panel, 6310 + i, wxString::Format("%d", i + 1),
                                         wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
            panel->AddButton(b);
            row->Add(b);
        }
        panel->SetSizer(row);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(outside);
        column->Add(panel);
        host->SetSizerAndFit(column);
        frame->Fit();
        panel->Bind(wxEVT_RADIO_CHOSEN,
                    [this](wxCommandEvent& e)
                    {
                        // The event carries the id of the chosen button in a DataInt. Any other
                        // payload is recorded as 0, which matches no expected id and so fails the
                        // comparison.
                        const auto* data = dynamic_cast<DataInt*>(e.GetClientObject());
                        chosen.push_back(data ? data->value : 0);
                        EXPECT_EQ(e.GetEventObject(), panel);
                        EXPECT_EQ(e.GetId(), 6301);
                    });
        frame->Show();
        // Delivers what showing the frame has queued, so that it does not arrive in the middle of
        // a test.
        wxTheApp->ProcessPendingEvents();
    }
    void TearDown() override { frame->Destroy(); }

    std::vector<bool> OnButtons() const
    {
        std::vector<bool> on;
        for (wxXRadioButton* b : panel->GetButtons())
            on.push_back(b->GetValue());
        return on;
    }
    // The number must lie between 1 and 4, as it indexes the vector without a check.
    wxXRadioButton* Button(int number) const { return panel->GetButtons()[number - 1]; }
    // A key as the button's char hook sees it.
    bool PressOn(wxXRadioButton* button, int key)
    {
        wxKeyEvent e(wxEVT_CHAR_HOOK);
        e.m_keyCode = key;
        e.SetEventObject(button);
        // The skip flag starts cleared, so a set flag afterwards means that a handler passed the
        // key on; the result is true when the key was used up.
        e.Skip(false);
        button->GetEventHandler()->ProcessEvent(e);
        return !e.GetSkipped();
    }
    // A click on the button as the toolkit reports it.
    void Click(wxXRadioButton* button)
    {
        // The base class is named outright to get past any SetValue of the derived button: the
        // toolkit has already switched the button on when its event arrives.
        button->wxVRadioButton::SetValue(true);
        wxCommandEvent e(wxEVT_RADIOBUTTON, button->GetId());
        e.SetEventObject(button);
        e.SetInt(1);
        button->GetEventHandler()->ProcessEvent(e);
    }

    wxFrame* frame = nullptr;
    wxVButton* outside = nullptr;
    wxRBPanel* panel = nullptr;
    std::vector<int> chosen;
};

TEST_F(RadioPanelTest, SetSelectionSetsTheButtonsTheEnabledStateAndTheNumber)
{
    struct Case
    {
        int n;
        std::vector<bool> on;
        bool enabled;
        int selection;
    };
    // The rows run on the same panel, each from the state the one before left: -5 disables it, and
    // the 1 that follows must enable it again. Of the negative numbers here, -5 alone is read back
    // as positive.
    const Case cases[] = {
        {2, {false, true, false, false}, true, 2},
        {4, {false, false, false, true}, true, 4},
        {0, {false, false, false, false}, true, 0},
        {-5, {false, false, false, false}, false, 5}, // only four buttons: none to show
        {1, {true, false, false, false}, true, 1},
        {-1, {false, false, false, false}, false, -1},
        {-3, {false, false, false, false}, false, -3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.n);
        panel->SetSelection(c.n);
        EXPECT_EQ(OnButtons(), c.on);
        EXPECT_EQ(panel->IsEnabled(), c.enabled);
        EXPECT_EQ(panel->GetSelection(), c.selection);
    }
    EXPECT_TRUE(chosen.empty());
}

TEST_F(RadioPanelTest, MinusFiveShowsTheFifthOfNineInADisabledPanel)
{
    auto* nine = new wxRBPanel(frame, 6302);
    for (int i = 0; i < 9; ++i)
        nine->AddButton(new wxXRadioButton(nine, 6320 + i, "", wxDefaultPosition, wxDefaultSize,
                                           i == 0 ? wxRB_GROUP : 0));
    // The fifth button has index 4, and the number read back is 5 although the panel is disabled.
    nine->SetSelection(-5);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(nine->GetButtons()[i]->GetValue(), i == 4) << i;
    EXPECT_FALSE(nine->IsEnabled());
    EXPECT_EQ(nine->GetSelection(), 5);
}

TEST_F(RadioPanelTest, ButtonSetOnGivesItsNumberOrMinusOneWithoutEvents)
{
    Button(3)->SetValue(true);
    EXPECT_EQ(panel->GetSelection(), 3);
    // With events switched off, a button set from code is no longer counted as the choice: the
    // panel answers -1 and not 2.
    panel->SetSendEvents(false);
    Button(2)->SetValue(true);
    EXPECT_EQ(panel->GetSelection(), -1);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(RadioPanelTest, ArrowKeysWrapRoundAndChangeTheChoiceOnceEach)
{
    panel->SetSelection(1);
    struct Step
    {
        int from;
        int key;
        int to;
    };
    const Step steps[] = {
        {1, WXK_UP, 4},   {4, WXK_DOWN, 1}, {1, WXK_RIGHT, 2},
        {2, WXK_LEFT, 1}, {1, WXK_LEFT, 4}, {4, WXK_RIGHT, 1},
    };
    // Each step starts on the button where the last one ended, so the pressed button is also the
    // chosen one. Up from button 1 wraps to button 4 and must send 6310 + 4 - 1 = 6313, once.
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.key);
        chosen.clear();
        EXPECT_TRUE(PressOn(Button(s.from), s.key));
        EXPECT_EQ(wxWindow::FindFocus(), Button(s.to));
        EXPECT_EQ(panel->GetSelection(), s.to);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(Button(i)->GetValue(), i == s.to) << i;
        EXPECT_EQ(chosen, std::vector<int>{6310 + s.to - 1});
    }
}

TEST_F(RadioPanelTest, TabLeavesTheGroupAndOtherKeysPassOn)
{
    // Tab is passed on, but first the buttons stop accepting keyboard focus, so that navigation
    // leaves the group instead of stepping to its next button. The loss of focus sent below makes
    // them reachable again.
    EXPECT_FALSE(PressOn(Button(2), WXK_TAB));
    for (wxXRadioButton* b : panel->GetButtons())
        EXPECT_FALSE(b->AcceptsFocusFromKeyboard());
    wxFocusEvent lost(wxEVT_KILL_FOCUS, Button(2)->GetId());
    lost.SetEventObject(Button(2));
    Button(2)->GetEventHandler()->ProcessEvent(lost);
    for (wxXRadioButton* b : panel->GetButtons())
        EXPECT_TRUE(b->AcceptsFocusFromKeyboard());
    EXPECT_FALSE(PressOn(Button(2), 'A'));
    EXPECT_FALSE(PressOn(Button(2), WXK_SPACE));
    EXPECT_TRUE(chosen.empty());
}

TEST_F(RadioPanelTest, TabIntoTheGroupFocusesTheChosenButtonAndSendsNothing)
{
    for (wxXRadioButton* b : panel->GetButtons())
        b->Bind(wxEVT_SET_FOCUS, &wxRBPanel::OnFocusToButton, panel);
    panel->SetSelection(3);
    // The focus has to start outside the group, otherwise moving it to button 1 would not count as
    // entering.
    outside->SetFocus();
    Button(1)->SetFocusFromKbd();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(wxWindow::FindFocus(), Button(3));
    EXPECT_EQ(OnButtons(), (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(chosen.empty());

    // Without a choice nothing takes the choice with the focus, and the
    // button leaves the focus step with no mark left over.
    panel->SetSelection(0);
    outside->SetFocus();
    Button(1)->SetFocusFromKbd();
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(wxWindow::FindFocus(), Button(1));
    EXPECT_EQ(OnButtons(), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(Button(1)->GetUndoSelection());
    EXPECT_TRUE(chosen.empty());
}

TEST_F(RadioPanelTest, ClickSendsOneChoiceOrPassesTheRadioEventOnWhenEventsAreOff)
{
    int passedOn = 0;
    // Command events climb to the parents, so the frame counts just those radio events that the
    // panel did not keep for itself.
    frame->Bind(wxEVT_RADIOBUTTON, [&](wxCommandEvent&) { ++passedOn; });
    Click(Button(2));
    EXPECT_EQ(chosen, std::vector<int>{6311});
    EXPECT_EQ(passedOn, 0);
    EXPECT_EQ(panel->GetSelection(), 2);

    chosen.clear();
    panel->SetSendEvents(false);
    Click(Button(4));
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(passedOn, 1);

    panel->SetSendEvents(true);
    // A button marked this way has its click swallowed: no choice is sent, and the radio event
    // does not reach the frame either, so the count stays at 1.
    Button(1)->SetUndoSelection(true);
    Click(Button(1));
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(passedOn, 1);
}

TEST_F(RadioPanelTest, SetFocusGoesToTheChosenButtonOnly)
{
    panel->SetSelection(2);
    outside->SetFocus();
    panel->SetFocus();
    EXPECT_EQ(wxWindow::FindFocus(), Button(2));
    // Without a choice the panel has no button to hand the focus to, and the focus stays where it
    // was.
    panel->SetSelection(0);
    outside->SetFocus();
    panel->SetFocus();
    EXPECT_EQ(wxWindow::FindFocus(), outside);
}

TEST_F(RadioPanelTest, TipReachesThePanelAndEveryButton)
{
    Button(1)->SetToolTip("old");
    panel->SetTip("Page order");
    EXPECT_EQ(panel->GetToolTipText(), "Page order");
    for (wxXRadioButton* b : panel->GetButtons())
        EXPECT_EQ(b->GetToolTipText(), "Page order");
}

class RadioVariantsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "variants");
        outside = new wxVButton(frame, 6400, "outside", wxDefaultPosition, wxDefaultSize, 0, false);
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(outside);
        for (int i = 0; i < 3; ++i)
        {
            group[i] = new wxYRadioButton(frame, 6401 + i, "y", wxDefaultPosition, wxDefaultSize,
                                          i == 0 ? wxRB_GROUP : 0);
            column->Add(group[i]);
        }
        // Every button learns of the other two but not of itself, which makes six calls for three
        // buttons.
        for (auto* member : group)
            for (auto* other : group)
                if (other != member)
                    member->AddGroupMember(other);
        frame->SetSizerAndFit(column);
        frame->Show();
        wxTheApp->ProcessPendingEvents();
    }
    void TearDown() override { frame->Destroy(); }
    wxFrame* frame = nullptr;
    wxVButton* outside = nullptr;
    wxYRadioButton* group[3] = {};
};

TEST_F(RadioVariantsTest, TabIntoTheGroupLandsOnTheSelectedMember)
{
    group[1]->SetValue(true);
    outside->SetFocus();
    group[0]->SetFocusFromKbd();
    EXPECT_EQ(wxWindow::FindFocus(), group[1]);
    // Nothing selected elsewhere: the button takes the focus itself.
    outside->SetFocus();
    group[1]->SetFocusFromKbd();
    EXPECT_EQ(wxWindow::FindFocus(), group[1]);
}

TEST_F(RadioVariantsTest, ALockedGroupIgnoresValuesAndKeepsTheFocusOnTheChoice)
{
    group[2]->SetValue(true);
    // Locked after the choice is made, because a locked button ignores SetValue in both
    // directions. A focus request to another member is then sent on to the chosen one.
    for (auto* member : group)
        member->SetLocked(true);
    group[0]->SetValue(true);
    group[2]->SetValue(false);
    EXPECT_FALSE(group[0]->GetValue());
    EXPECT_TRUE(group[2]->GetValue());
    outside->SetFocus();
    group[0]->SetFocus();
    EXPECT_EQ(wxWindow::FindFocus(), group[2]);
    for (auto* member : group)
        member->SetLocked(false);
    group[0]->SetValue(true);
    EXPECT_TRUE(group[0]->GetValue());
    EXPECT_FALSE(group[2]->GetValue());
}

TEST_F(RadioVariantsTest, StaticTextIsFoundByIdOnlyWhenRegistered)
{
    for (const bool registerId : {true, false})
    {
        auto* label = new wxStaticTextE(frame, 6410, "Label", registerId);
        EXPECT_EQ(LookupWindow(6410), registerId ? label : nullptr) << registerId;
        label->SetTip("Help");
        EXPECT_EQ(label->GetToolTipText(), "Help");
        // Deleted at once instead of being left to the frame, so that id 6410 is free for the
        // second round and the lookup can be seen to forget it.
        delete label;
        EXPECT_EQ(LookupWindow(6410), nullptr);
    }
}

} // namespace
