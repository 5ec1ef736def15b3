// The page order panel: the page shown for the selected positions with and
// without a file letter, the radio buttons for n-up and booklet layouts and
// for differing sides, the typed entry handed on whole, and the commands of
// the two directions.

#include "KitTestApp.h"

#include "DataVstup.h"
#include "KitEvents.h"
#include "SpinText.h"
#include "TextTable.h"
#include "wxPoradiStrany.h"
#include "wxRBPanel.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>

namespace
{

// Puts a real panel in a frame and checks what it shows and what it sends out. The frame stands in
// for the panel's owner: its handlers record the events that climb up from the panel, and the
// tests compare those records with what they did. Tests drive the panel through its update calls,
// a committed text or a hand-made radio event. Each test gets its own frame, panel and empty
// records.
class PageOrderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BuildTextTable(); }
    PageOrderTest() : frame(new wxFrame(nullptr, wxID_ANY, "order"))
    {
        panel = new wxPoradiStrany(frame);
        // The id is stored for every event, but text and kind only when the event carries a
        // DataVstup. The three lists therefore share indexes only while each event brings an
        // entry.
        frame->Bind(wxEVT_INPLACE_EDIT_DONE, [this](wxCommandEvent& event) {
            if (auto* entry = dynamic_cast<DataVstup*>(event.GetClientObject()))
            {
                entries.push_back(entry->GetText());
                kinds.push_back(entry->GetKind());
            }
            ids.push_back(event.GetId());
        });
        frame->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { commands.push_back(event.GetId()); });
        frame->Bind(wxEVT_SPINTEXT_CHANGED, [this](wxCommandEvent&) { ++numbersLeaked; });
        frame->Show();
    }
    // Destroying the frame also deletes the panel, its child, so the panel must not be deleted
    // separately.
    ~PageOrderTest() override { frame->Destroy(); }

    wxFrame* frame;
    wxPoradiStrany* panel;
    std::vector<wxString> entries;
    std::vector<int> kinds;
    std::vector<int> ids;
    std::vector<int> commands;
    int numbersLeaked = 0;
};

TEST_F(PageOrderTest, ShowsThePageWithItsFileLetter)
{
    // Group and page count from zero and -1 means no common value: group 1, page 2 with the letter
    // gives "B3". One panel serves all rows, so each call must also undo the previous row, such as
    // hiding the radios again after the third.
    const struct
    {
        int group, page;
        bool letter, booklet, assigned;
        const char* text;
        bool valid, radios;
    } cases[] = {
        {0, 2, false, false, true, "3", true, false},
        {1, 2, true, false, true, "B3", true, false},
        {1, 2, false, true, true, "3", true, true},
        {-1, 4, true, false, true, "5", true, false}, // the files differ: no letter
        {1, -1, true, false, true, "B", false, false}, // the pages differ: the letter alone
        {-1, -1, true, true, false, "", false, true},  // nothing common
    };
    for (const auto& c : cases)
    {
        panel->UpdatePage(c.group, c.page, c.letter, c.booklet, c.assigned);
        EXPECT_EQ(panel->GetPageField()->GetTextCtrl()->GetValue(), c.text) << c.group << "/" << c.page;
        EXPECT_EQ(panel->GetPageField()->IsValid(), c.valid) << c.group << "/" << c.page;
        EXPECT_EQ(panel->GetFromBegin()->IsShown(), c.radios);
        EXPECT_EQ(panel->GetFromEnd()->IsShown(), c.radios);
    }
}

TEST_F(PageOrderTest, DirectionRadiosFollowTheSelection)
{
    panel->UpdateFromEnd(false, true, true);
    EXPECT_TRUE(panel->GetFromBegin()->GetValue());
    panel->UpdateFromEnd(true, true, true);
    EXPECT_TRUE(panel->GetFromEnd()->GetValue());
    EXPECT_FALSE(panel->GetFromBegin()->GetValue());
    // The third argument says whether the sides agree; when false, the first no longer matters.
    panel->UpdateFromEnd(true, true, false);
    EXPECT_FALSE(panel->GetFromBegin()->GetValue()) << "the sides differ: none chosen";
    EXPECT_FALSE(panel->GetFromEnd()->GetValue());
    EXPECT_TRUE(commands.empty()) << "showing the state sends nothing";
    panel->UpdateFromEnd(false, false, true);
    EXPECT_FALSE(panel->GetFromBegin()->IsShown()) << "hidden for n-up";
}

TEST_F(PageOrderTest, ChoosingADirectionSendsItsCommand)
{
    panel->UpdateFromEnd(false, true, true);
    for (const auto& [button, command] : {std::pair<wxXRadioButton*, int>{panel->GetFromEnd(), 6737},
                                          {panel->GetFromBegin(), 6736}})
    {
        // The value is set first, then the event is sent by hand as a click would do. The final
        // count of 2 proves that each choice yields one command, not a second from SetValue.
        button->SetValue(true);
        wxCommandEvent radio(wxEVT_RADIOBUTTON, button->GetId());
        radio.SetEventObject(button);
        radio.SetInt(1);
        button->GetEventHandler()->ProcessEvent(radio);
        ASSERT_FALSE(commands.empty());
        EXPECT_EQ(commands.back(), command);
    }
    EXPECT_EQ(commands.size(), 2u);
}

TEST_F(PageOrderTest, TypedPageIsHandedOnWhole)
{
    // The last text exceeds a 32-bit int, yet must still produce an entry.
    const char* typed[] = {"B3", "b - 3", "C 12", "3", "99999999999"};
    for (const char* text : typed)
    {
        panel->UpdatePage(0, 0, true, false, true);
        // ChangeValue sends no text event, so Commit alone triggers the hand-over.
        panel->GetPageField()->GetTextCtrl()->ChangeValue(text);
        panel->GetPageField()->Commit();
    }
    // Stops the test here on a wrong count, since the checks below index the lists directly.
    ASSERT_EQ(entries.size(), 5u);
    // The text goes on as typed: the controller reads the letter (any case,
    // blanks and a hyphen ignored); digits alone keep the page's file.
    EXPECT_EQ(entries[0], "B3");
    EXPECT_EQ(entries[1], "b - 3");
    EXPECT_EQ(entries[3], "3");
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(kinds[i], 9);
        EXPECT_EQ(ids[i], 7367);
    }
    EXPECT_EQ(numbersLeaked, 0) << "the field's number event stays in the panel";
}

} // namespace
