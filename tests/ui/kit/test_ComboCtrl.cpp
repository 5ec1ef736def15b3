// The owner-drawn combo: how a long text is shortened, how tall the list
// opens on the display, which keys move the highlight and choose, and what
// opening asks of the owner. The popup opens for real (it is no modal
// window); keys are handed to the handlers as the toolkit would.

#include "KitTestApp.h"

#include "DisplayCache.h"
#include "DisplayScale.h"
#include "KitEvents.h"
#include "WindowRegistry.h"
#include "wxVComboCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>

namespace
{

// ---------------------------------------------------------------------------
// Shortening, with a measure of ten pixels a character

struct ShortenCase
{
    const char* name;
    const char* text;
    // The other entries of the list. The text itself is left out here, because the loop adds it to
    // the labels for every case.
    std::vector<wxString> others;
    int width;
    const char* shown;
    // True whenever the text does not fit, even where the whole text is shown after all, as in the
    // cases expecting "Postalcodeoftherecipient" with true.
    bool shortened;
};

// The test passes its own measure instead of a window's font, so the expected strings can be
// counted by hand: the 24 characters of the long text need 240 pixels, and "Postalc..." with its
// 10 characters needs exactly 100.
TEST(ComboTextTest, LongTextsAreShortenedDistinguishably)
{
    const wxString text = wxS("Postalcodeoftherecipient");
    const std::vector<ShortenCase> cases = {
        {"fits", "Postal", {}, 100, "Postal", false},
        {"cut with an ellipsis", "Postalcodeoftherecipient", {wxS("City")}, 100, "Postalc...", true},
        // Without the one pixel of slack "Postalc..." would not fit in 99.
        {"one pixel of slack", "Postalcodeoftherecipient", {}, 99, "Postalc...", true},
        {"cut to four characters shows no ellipsis", "Postalcodeoftherecipient", {wxS("City")}, 60, "Post",
         true},
        {"an uncut text reading like another entry stays whole", "Postalcodeoftherecipient",
         {wxS("Postalcodeoftherecipients")}, 100, "Postalcodeoftherecipient", true},
        {"a cut text reading like another entry gets two dots", "Postalcodeoftherecipient",
         {wxS("Postalbox")}, 100, "Postalco..", true},
        {"two dots too wide: the whole text", "Postalcodeoftherecipient", {wxS("Postalbox")}, 90,
         "Postalcodeoftherecipient", true},
    };
    for (const ShortenCase& c : cases)
    {
        std::vector<wxString> labels = c.others;
        // The labels hold the text being shortened as well as its rivals, so the comparison with
        // other entries must not take the text's own entry for a clash.
        labels.push_back(wxString::FromUTF8(c.text));
        const int width = c.width;
        const auto measure = [](const wxString& s) { return static_cast<int>(s.length()) * 10; };
        // Two tests of fit go in: the first is strict, the second allows one pixel more. At width
        // 99 a ten-character result measures 100, so the first refuses it and the second accepts
        // it, since 99 + 1 >= 100.
        const ShortenedText result = ShortenComboText(
            wxString::FromUTF8(c.text), labels, [&](const wxString& s) { return width >= measure(s); },
            [&](const wxString& s) { return width + 1 >= measure(s); });
        EXPECT_EQ(result.shown, wxString::FromUTF8(c.shown)) << c.name;
        EXPECT_EQ(result.shortened, c.shortened) << c.name;
    }
}

// ---------------------------------------------------------------------------
// The list's height on the display

TEST(ComboPopupHeightTest, HeightFollowsTheRoomAboveAndBelow)
{
    struct Case
    {
        const char* name;
        wxRect workArea;
        int screenBottom;
        // The display's own bottom edge, given apart from the work area because the two can differ
        // in either direction.
        int controlTop;
        // The top edge of the control; its bottom edge is this plus controlHeight.
        int wanted;
        int height;
    };
    const int controlHeight = 25;
    const int itemHeight = 15;
    const int margin = 10;
    // The wanted heights are whole rows plus three pixels: 303 is 20 * 15 + 3, 1503 is 100 * 15 +
    // 3, and an empty list wants 3. A control at 900 leaves only 75 pixels below, so the list goes
    // above, cut to 900 - 10 = 890. At 400 the room below is 1000 - 425 - 10 = 565. With the panel
    // on top and the control at 500 it is 1000 - 525 - 10 = 465.
    const std::vector<Case> cases = {
        {"fits below", wxRect(0, 0, 1280, 1000), 1000, 100, 303, 303},
        {"little room below, rows fit above", wxRect(0, 0, 1280, 1000), 1000, 900, 303, 303},
        {"little room below, cut above", wxRect(0, 0, 1280, 1000), 1000, 900, 1503, 890},
        {"more room below than half above", wxRect(0, 0, 1280, 1000), 1000, 400, 1503, 565},
        {"work area below a top panel", wxRect(0, 30, 1280, 970), 1000, 500, 1503, 465},
        {"work area reaching past the screen", wxRect(0, 0, 1280, 1000), 900, 400, 1503, 398},
        {"an empty list", wxRect(0, 0, 1280, 1000), 1000, 100, 3, 3},
    };
    for (const Case& c : cases)
    {
        PopupRoom room;
        room.workArea = c.workArea;
        room.screenBottom = c.screenBottom;
        room.controlTop = c.controlTop;
        room.controlHeight = controlHeight;
        // The function takes plain numbers and returns a height, so these cases need neither a
        // window nor a real display.
        EXPECT_EQ(ComboPopupHeight(room, c.wanted, itemHeight, margin), c.height) << c.name;
    }
}

// ---------------------------------------------------------------------------
// The control in a frame

struct Chosen
{
    // Taken from the event's integer, which carries the id given to AddItem and not the entry's
    // index.
    int id;
    wxString key;
};

// Each test creates its own combo as a child of the frame, which then owns and deletes it. The
// helpers use the combo member, so they may be called only after a test has set it.
class ComboCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "combo", wxPoint(50, 50), wxSize(400, 300));
        // The frame listens, not the combo: a command event travels up from the control to its
        // parents, so this also shows that the choice reaches the owner.
        frame->Bind(wxEVT_VCOMBO_CHOSEN,
                    [this](wxCommandEvent& event) { chosen.push_back({event.GetInt(), event.GetString()}); });
        frame->Show();
    }
    // Some tests end with the list open: the frame goes with it.
    void TearDown() override
    {
        // Destroying a top-level window only schedules its deletion. Processing the pending events
        // carries it out here, so the frame and its children do not live on into the next test.
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        // The display source is shared by the whole program, so a made-up display must be taken
        // away again or later tests would measure against it.
        SetDisplaySource(nullptr);
    }

    // The list used by the key tests: entry 0 is a none entry, as in the
    // program's lists.
    wxVComboCtrl* MakeFruitCombo()
    {
        combo = new wxVComboCtrl(frame, 7600, wxS("Fruit"), true);
        // The order matters to the type-ahead cases: the entries with A are 2, 4 and 6, those with
        // B are 1 and 5, and Cherry at 3 is alone with its letter. The last label is in lower case
        // to show that case is ignored.
        const char* labels[] = {"None", "Banana", "Apple", "Cherry", "Avocado", "Blueberry", "almond"};
        // The ids run from 100 to 106, so an entry's id is its index plus 100 and the two cannot
        // be mixed up unnoticed. The key is the label in lower case.
        int id = 100;
        for (const char* label : labels)
        {
            combo->AddItem(wxString::FromUTF8(label), id, wxString::FromUTF8(label).Lower(), 0);
            ++id;
        }
        combo->RecalcListWidth();
        combo->SetSize(200, -1);
        return combo;
    }

    void Open()
    {
        // A failed ASSERT leaves only this helper, not the test that called it. That is why the
        // tests wrap the call in ASSERT_NO_FATAL_FAILURE before they touch the popup.
        combo->Popup();
        ASSERT_TRUE(combo->IsPopupShown());
        ASSERT_TRUE(combo->IsPopupOpen());
    }

    // Hands a key press to the open list's key handler; true when the key
    // went on (was skipped).
    bool Press(int code, wxChar character = 0, bool control = false)
    {
        // The event is built by hand and given straight to the handler, so the result does not
        // depend on which window has the keyboard focus. The popup must exist already.
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        // Keys that produce no character carry WXK_NONE, which keeps them apart from letters meant
        // for type-ahead.
        key.m_uniChar = character ? character : static_cast<wxChar>(WXK_NONE);
        key.m_controlDown = control;
        combo->GetPopup()->OnKeyDown(key);
        return key.GetSkipped();
    }

    bool PressOnControl(int code)
    {
        // The closed control is tested through its char hook handler, a different path from the
        // key-down handler of the open list. The return value means the same as in Press.
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = code;
        combo->OnCharHook(key);
        return key.GetSkipped();
    }

    wxFrame* frame = nullptr;
    wxVComboCtrl* combo = nullptr;
    std::vector<Chosen> chosen;
};

TEST_F(ComboCtrlTest, KeysInTheOpenListMoveTheHighlight)
{
    MakeFruitCombo();
    ASSERT_NO_FATAL_FAILURE(Open());
    wxVComboPopup* popup = combo->GetPopup();
    struct Case
    {
        const char* name;
        int start;
        int code;
        wxChar character;
        // The highlighted index expected afterwards; -1 stands for no highlight.
        int hot;
        bool skipped;
    };
    // The search starts after the highlight and wraps to entry 1, leaving out entry 0. From 5, B
    // passes 6 and finds Banana at 1; from 3, C goes all the way round and ends at Cherry itself,
    // which counts as found. From 6, A finds nothing although Apple and Avocado exist. A key that
    // finds nothing is skipped, while an arrow that cannot move is still used up.
    const std::vector<Case> cases = {
        {"Home", 5, WXK_HOME, 0, 0, false},
        {"keypad middle key", 5, WXK_NUMPAD_BEGIN, 0, 0, false},
        {"End", 0, WXK_END, 0, 6, false},
        {"Up at the top", 0, WXK_UP, 0, 0, false},
        {"Up", 3, WXK_NUMPAD_UP, 0, 2, false},
        {"Down at the bottom", 6, WXK_DOWN, 0, 6, false},
        {"Down", 2, WXK_DOWN, 0, 3, false},
        {"Down from nothing", -1, WXK_DOWN, 0, 0, false},
        {"type-ahead from entry 0 starts there", 0, 'N', 'N', 0, false},
        {"type-ahead never returns to entry 0", 2, 'N', 'N', 2, true},
        {"type-ahead searches forward", 3, 'A', 'A', 4, false},
        {"type-ahead ignores case", 4, 'A', 'A', 6, false},
        {"type-ahead from the last entry searches nothing", 6, 'A', 'A', 6, true},
        {"type-ahead wraps round to entry 1", 5, 'B', 'B', 1, false},
        {"type-ahead ends at the highlight itself", 3, 'C', 'C', 3, false},
        {"type-ahead from nothing", -1, 'A', 'A', 2, false},
        {"no entry starts with the letter", 2, 'Z', 'Z', 2, true},
    };
    for (const Case& c : cases)
    {
        // Setting the highlight anew makes each case independent of where the one before ended.
        popup->Highlight(c.start);
        EXPECT_EQ(Press(c.code, c.character), c.skipped) << c.name;
        EXPECT_EQ(popup->hot, c.hot) << c.name;
        EXPECT_TRUE(combo->IsPopupShown()) << c.name;
    }
    popup->Highlight(3);
    EXPECT_TRUE(Press('A', 'A', true)) << "Ctrl+letter is no type-ahead";
    EXPECT_EQ(popup->hot, 3);
    // Moving the highlight is not choosing: after all these keys the owner has not received a
    // single event.
    EXPECT_TRUE(chosen.empty());
}

TEST_F(ComboCtrlTest, PageKeysMoveByTheRowsInView)
{
    // A short display, so that the list shows only some of its rows.
    SetDisplaySource([] { return std::vector<DisplayArea>{{wxRect(0, 0, 1280, 400), wxRect(0, 0, 1280, 400), true}}; });
    // The short display is set before the list opens, because the list's height is worked out from
    // the display on opening.
    combo = new wxVComboCtrl(frame, 7601, wxString(), true);
    for (int i = 0; i < 60; ++i)
        combo->AddItem(wxString::Format("Entry %d", i), i, wxString(), -1);
    combo->RecalcListWidth();
    ASSERT_NO_FATAL_FAILURE(Open());
    wxVComboPopup* popup = combo->GetPopup();
    // The division drops a row that is only partly visible, so a page counts whole rows.
    const int page = popup->GetList()->GetClientSize().GetHeight() / popup->itemHeight;
    // The bounds make the cases meaningful: with a page of at least 3, going down from 58 passes
    // 59 and going up from 1 passes 0, so both must stop at the end. The upper bound shows that
    // the list really was cut short of its 60 rows.
    ASSERT_GT(page, 2);
    ASSERT_LT(page, 50);

    struct Case
    {
        const char* name;
        int start;
        int code;
        int hot;
    };
    const std::vector<Case> cases = {
        {"Page Down", 0, WXK_PAGEDOWN, page},
        {"Page Down stops at the last", 58, WXK_NUMPAD_PAGEDOWN, 59},
        {"Page Down at the last", 59, WXK_PAGEDOWN, 59},
        {"Page Up", 40, WXK_PAGEUP, 40 - page},
        {"Page Up stops at the first", 1, WXK_PAGEUP, 0},
        {"Page Up at the first", 0, WXK_NUMPAD_PAGEUP, 0},
    };
    for (const Case& c : cases)
    {
        popup->Highlight(c.start);
        Press(c.code);
        EXPECT_EQ(popup->hot, c.hot) << c.name;
        // The highlight is in view.
        const wxRect row = popup->RowRect(popup->hot);
        EXPECT_GE(row.GetTop(), 0) << c.name;
        // The row's bottom is taken from itemHeight and not from the rectangle, since the last
        // row's rectangle is one pixel taller than a row.
        EXPECT_LE(row.GetTop() + popup->itemHeight, popup->GetList()->GetClientSize().GetHeight()) << c.name;
    }

    // Home scrolls back up to entry 0.
    popup->Highlight(59);
    // Without this check the Home test could pass on a list that had never scrolled.
    ASSERT_GT(popup->GetViewTop(), 0);
    Press(WXK_HOME);
    EXPECT_EQ(popup->hot, 0);
    EXPECT_EQ(popup->GetViewTop(), 0);
}

// The arrows of the list's scrollbar move the view by one row, not by the
// pixel the list scrolls by otherwise; the view stops at either end, and
// the highlight stays where it was. A horizontal arrow is not the list's.
TEST_F(ComboCtrlTest, TheListsScrollArrowsMoveByOneRow)
{
    SetDisplaySource([] { return std::vector<DisplayArea>{{wxRect(0, 0, 1280, 400), wxRect(0, 0, 1280, 400), true}}; });
    combo = new wxVComboCtrl(frame, 7601, wxString(), true);
    for (int i = 0; i < 60; ++i)
        combo->AddItem(wxString::Format("Entry %d", i), i, wxString(), -1);
    combo->RecalcListWidth();
    ASSERT_NO_FATAL_FAILURE(Open());
    wxVComboPopup* popup = combo->GetPopup();
    wxNFScrolledWindow* list = popup->GetList();
    const int row = popup->itemHeight;
    ASSERT_GT(row, 1);
    // The lowest view: the last row's bottom at the list's bottom.
    const int lowest = 60 * row - list->GetClientSize().GetHeight();
    // The cases start as far down as three rows. If the lowest view were higher than that, the
    // list would stop short of the start position.
    ASSERT_GT(lowest, 3 * row);
    // Sends the event a scrollbar arrow would cause through the list's whole handler chain, and
    // returns whether it was skipped, that is, left to others.
    const auto arrow = [list](wxEventType type, int orientation) {
        wxScrollWinEvent event(type, 0, orientation);
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
        return event.GetSkipped();
    };
    struct Case
    {
        const char* name;
        int start;
        wxEventType type;
        int top;
    };
    // A step adds or takes away exactly one row height and does not snap to row borders: with rows
    // of 16 pixels, a view at 8 moves down to 24. Going up from 8 would give -8 and stops at 0.
    const std::vector<Case> cases = {
        {"down from the top", 0, wxEVT_SCROLLWIN_LINEDOWN, row},
        {"down from a row's middle", row / 2, wxEVT_SCROLLWIN_LINEDOWN, row / 2 + row},
        {"up", 3 * row, wxEVT_SCROLLWIN_LINEUP, 2 * row},
        {"up at the top", 0, wxEVT_SCROLLWIN_LINEUP, 0},
        {"up less than a row from the top", row / 2, wxEVT_SCROLLWIN_LINEUP, 0},
        {"down at the bottom", lowest, wxEVT_SCROLLWIN_LINEDOWN, lowest},
    };
    popup->Highlight(0);
    for (const Case& c : cases)
    {
        list->Scroll(0, c.start);
        // Confirms that the view really is at the start position; otherwise a wrong result could
        // come from the set-up and not from the arrow.
        ASSERT_EQ(popup->GetViewTop(), c.start) << c.name;
        EXPECT_FALSE(arrow(c.type, wxVERTICAL)) << c.name;
        EXPECT_EQ(popup->GetViewTop(), c.top) << c.name;
        EXPECT_EQ(popup->hot, 0) << c.name;
    }
    // The view is put one row down, where a step either way would be possible, so an unchanged
    // position proves that the horizontal arrow did nothing.
    list->Scroll(0, row);
    EXPECT_TRUE(arrow(wxEVT_SCROLLWIN_LINEDOWN, wxHORIZONTAL));
    EXPECT_EQ(popup->GetViewTop(), row);
}

TEST_F(ComboCtrlTest, EnterChoosesAndEscapeDoesNot)
{
    MakeFruitCombo();
    ASSERT_NO_FATAL_FAILURE(Open());
    // An entry other than the selection is highlighted first, so that Escape has something it
    // could wrongly choose.
    combo->GetPopup()->Highlight(4);
    Press(WXK_ESCAPE);
    EXPECT_FALSE(combo->IsPopupShown());
    EXPECT_FALSE(combo->IsPopupOpen());
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(combo->GetSelection(), -1);

    ASSERT_NO_FATAL_FAILURE(Open());
    combo->GetPopup()->Highlight(4);
    Press(WXK_NUMPAD_ENTER);
    EXPECT_FALSE(combo->IsPopupShown());
    ASSERT_EQ(chosen.size(), 1u);
    // Entry 4 is Avocado, so its id is 100 + 4. The event, the selection and the displayed text
    // must all agree on it.
    EXPECT_EQ(chosen[0].id, 104);
    EXPECT_EQ(chosen[0].key, wxS("avocado"));
    EXPECT_EQ(combo->GetSelection(), 4);
    EXPECT_EQ(combo->GetSelectedId(), 104);
    EXPECT_EQ(combo->GetValue(), wxS("Avocado"));

    // Opening again highlights the chosen entry.
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(combo->GetPopup()->hot, 4);
}

TEST_F(ComboCtrlTest, UpAndDownOnTheClosedControlChooseNeighbours)
{
    MakeFruitCombo();
    struct Case
    {
        const char* name;
        int start;
        int code;
        int selection;
        // The id expected in the event, or -1 where no event may be sent.
        int sentId;
    };
    const std::vector<Case> cases = {
        {"Up at the first", 0, WXK_UP, 0, -1},
        {"Down at the last", 6, WXK_DOWN, 6, -1},
        {"Up", 3, WXK_UP, 2, 102},
        {"Down", 3, WXK_NUMPAD_DOWN, 4, 104},
        {"Down from nothing", -1, WXK_DOWN, 0, 100},
        {"Up from nothing", -1, WXK_UP, -1, -1},
    };
    for (const Case& c : cases)
    {
        combo->SetSelection(c.start);
        // Cleared after the selection is set, so that only what the key itself causes is counted.
        chosen.clear();
        // Up and Down are used up even when the selection cannot move, so at either end of the
        // list they do not go on to another handler.
        EXPECT_FALSE(PressOnControl(c.code)) << c.name;
        EXPECT_EQ(combo->GetSelection(), c.selection) << c.name;
        if (c.sentId < 0)
        {
            EXPECT_TRUE(chosen.empty()) << c.name;
        }
        else
        {
            ASSERT_EQ(chosen.size(), 1u) << c.name;
            EXPECT_EQ(chosen[0].id, c.sentId) << c.name;
        }
    }
    EXPECT_TRUE(PressOnControl(WXK_RETURN)) << "other keys go on";
}

TEST_F(ComboCtrlTest, TheControlKeepsOnlyItsOwnKeys)
{
    MakeFruitCombo();
    // Builds only the event. KeepsKey answers whether the control claims a key and is asked here
    // without any key being handled.
    const auto key = [](int code, bool shift = false, bool control = false)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_shiftDown = shift;
        event.m_controlDown = control;
        return event;
    };
    EXPECT_TRUE(combo->KeepsKey(key(WXK_UP)));
    EXPECT_TRUE(combo->KeepsKey(key(WXK_DOWN)));
    // Enter belongs to the control only while the list is open. The same key is asked about again
    // after Open and gets the opposite answer.
    EXPECT_FALSE(combo->KeepsKey(key(WXK_RETURN))) << "closed";
    EXPECT_FALSE(combo->KeepsKey(key(WXK_UP, true)));
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(combo->KeepsKey(key(WXK_RETURN)));
    EXPECT_TRUE(combo->KeepsKey(key(WXK_ESCAPE)));
    EXPECT_TRUE(combo->KeepsKey(key(WXK_PAGEDOWN)));
    EXPECT_FALSE(combo->KeepsKey(key('A')));
    // A modifier takes the key away from the control, even with the list open; Shift+Up above is
    // refused in the same way.
    EXPECT_FALSE(combo->KeepsKey(key(WXK_HOME, false, true)));
}

TEST_F(ComboCtrlTest, PlainModeAsksTheOwnerToFillTheListAndKeepsItsText)
{
    // The last argument false gives the plain mode: the control goes on showing its own text after
    // a choice, unlike the combos made with true.
    combo = new wxVComboCtrl(frame, 7602, wxS("Insert field"), false);
    int openings = 0;
    frame->Bind(wxEVT_VCOMBO_OPENING,
                [&](wxCommandEvent& event)
                {
                    ++openings;
                    EXPECT_EQ(event.GetId(), 7602);
                    // The event comes at every opening, so the old entries must go first. Without
                    // this the second opening would list four entries and not two.
                    combo->RemoveAllItems();
                    combo->AddItem(wxS("Name"), 1, wxS("name"), -1);
                    combo->AddItem(wxS("Street"), 2, wxS("street"), -1);
                    combo->RecalcListWidth();
                });
    ASSERT_NO_FATAL_FAILURE(Open());
    // The opening event is handled inside Popup, before it returns, so the new entries are already
    // there when the list appears.
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(combo->GetPopup()->hot, 0);
    combo->GetPopup()->Highlight(1);
    Press(WXK_RETURN);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].key, wxS("street"));
    EXPECT_EQ(combo->GetValue(), wxS("Insert field"));

    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(openings, 2);
    EXPECT_EQ(combo->GetCount(), 2) << "refilled, not added to";
    // Entry 1 was chosen last time, yet the highlight is back on entry 0: in plain mode no choice
    // is remembered.
    EXPECT_EQ(combo->GetPopup()->hot, 0);
}

TEST_F(ComboCtrlTest, AnEmptyListOpensThreePixelsHighAndChoosesNothing)
{
    combo = new wxVComboCtrl(frame, 7603, wxString(), true);
    ASSERT_NO_FATAL_FAILURE(Open());
    // No rows are left, only the three pixels that are added to the height of any list.
    EXPECT_EQ(combo->GetPopup()->GetSize().GetHeight(), 3);
    EXPECT_EQ(combo->GetPopup()->hot, -1);
    Press(WXK_RETURN);
    // Enter with nothing highlighted closes with an event all the same. It carries id 0 and an
    // empty key, so an owner must look at the contents and cannot take the event's arrival for a
    // choice.
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].id, 0);
    EXPECT_EQ(chosen[0].key, wxString());
    EXPECT_EQ(combo->GetSelection(), -1);
}

TEST_F(ComboCtrlTest, TheListOpensAboveWhenTheWorkAreaEndsBelowTheControl)
{
    // The work area stops short of the display's bottom (a panel there).
    SetDisplaySource([] { return std::vector<DisplayArea>{{wxRect(0, 0, 1280, 700), wxRect(0, 0, 1280, 1024), true}}; });
    frame->Move(50, 600);
    // Lets the toolkit handle the move before the control's screen position is read.
    wxTheApp->Yield();
    combo = new wxVComboCtrl(frame, 7604, wxString(), true);
    for (int i = 0; i < 100; ++i)
        combo->AddItem(wxString::Format("Entry %d", i), i, wxString(), -1);
    combo->RecalcListWidth();
    const int top = combo->ClientToScreen(wxPoint(0, 0)).y;
    ASSERT_GT(top, 500) << "the frame is where it was put";
    ASSERT_NO_FATAL_FAILURE(Open());
    // A hundred rows need more than the room above, so the list is cut to it. The work area starts
    // at 0, which leaves the control's top less the scaled margin.
    EXPECT_EQ(combo->GetPopup()->GetSize().GetHeight(), top - GetHiDpiScaled(10));
    const wxRect window = combo->GetPopupWindow()->GetScreenRect();
    EXPECT_LE(window.GetBottom(), top) << "above the control";
}

TEST_F(ComboCtrlTest, AShortenedTextIsWorkedOutAgainOnResize)
{
    combo = new wxVComboCtrl(frame, 7605, wxString(), true);
    const wxString label = wxS("Name of the recipient of the parcel");
    combo->AddItem(label, 1, wxS("a"), -1);
    combo->AddItem(wxS("City"), 2, wxS("b"), -1);
    combo->RecalcListWidth();
    // The width at which the label just fits: the text, a margin on both sides and the button.
    // Half of it forces a cut, ten pixels more leaves room.
    const int whole = combo->GetTextExtent(label).GetWidth() + 2 * combo->GetLeftMargin() +
                      combo->GetButtonSize().GetWidth();

    combo->SetSize(whole / 2, -1);
    combo->SetSelection(0);
    EXPECT_TRUE(combo->IsShortened());
    EXPECT_TRUE(combo->GetValue().EndsWith(wxS("...")));
    // Each BeforeLast takes off one dot. The label has no dot of its own, so what remains is the
    // part that was kept, which must be the label's beginning.
    EXPECT_TRUE(label.StartsWith(combo->GetValue().BeforeLast('.').BeforeLast('.').BeforeLast('.')));

    combo->SetSize(whole + 10, -1);
    // Sends the size event at once, so the text is worked out again before the next line looks at
    // it.
    combo->SendSizeEvent();
    EXPECT_FALSE(combo->IsShortened());
    EXPECT_EQ(combo->GetValue(), label);

    // A whole text is not looked at again when the control narrows.
    combo->SetSize(whole / 2, -1);
    combo->SendSizeEvent();
    EXPECT_EQ(combo->GetValue(), label);
}

TEST_F(ComboCtrlTest, TheHighlightedRowIsDrawnInTheHighlightColour)
{
    MakeFruitCombo();
    ASSERT_NO_FATAL_FAILURE(Open());
    wxVComboPopup* popup = combo->GetPopup();
    popup->Highlight(2);
    const wxSize size = popup->GetList()->GetClientSize();
    wxBitmap bitmap(size);
    {
        // The inner block ends the device context's life, which releases the bitmap before it is
        // converted to an image.
        wxMemoryDC dc(bitmap);
        popup->DrawList(dc);
    }
    const wxImage image = bitmap.ConvertToImage();
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    // Two pixels from the right edge and one below a row's top, the sample points lie clear of the
    // short labels and show the background. With rows of 16 pixels they are at heights 33 and 65.
    const int x = size.GetWidth() - 2;
    const int hotY = 2 * popup->itemHeight + 1;
    const int plainY = 4 * popup->itemHeight + 1;
    EXPECT_EQ(wxColour(image.GetRed(x, hotY), image.GetGreen(x, hotY), image.GetBlue(x, hotY)), highlight);
    EXPECT_EQ(wxColour(image.GetRed(x, plainY), image.GetGreen(x, plainY), image.GetBlue(x, plainY)), *wxWHITE);
    // The row's rectangle is one row high; the last one a pixel more.
    EXPECT_EQ(popup->RowRect(2).GetHeight(), popup->itemHeight);
    EXPECT_EQ(popup->RowRect(6).GetHeight(), popup->itemHeight + 1);
    EXPECT_EQ(popup->itemHeight, popup->GetCharHeight());
}

TEST_F(ComboCtrlTest, TheNarrowestWidthKeepsSimilarLabelsApart)
{
    combo = new wxVComboCtrl(frame, 7606, wxString(), true);
    EXPECT_EQ(LookupWindow(7606), combo) << "registered under its id";
    wxVComboPopup* popup = combo->GetPopup();
    // Measures with the popup's own font, so that the expected widths match what the popup works
    // out, whatever font the system uses.
    const auto width = [popup](const wxString& text) { return popup->GetTextExtent(text).GetWidth(); };
    const int margins = combo->GetLeftMargin() * 2;
    const int button = combo->GetButtonSize().GetWidth();

    // Labels with nothing in common need only room for an ellipsis.
    combo->AddItem(wxS("City"), 1, wxString(), -1);
    combo->AddItem(wxS("Street"), 2, wxString(), -1);
    EXPECT_EQ(popup->CalcShortWidth(), GetHiDpiScaled(10) + width(wxS("...")) + margins);

    // Two labels sharing "Customer n" stay apart two characters further on.
    combo->AddItem(wxS("Customer name"), 3, wxString(), -1);
    combo->AddItem(wxS("Customer number"), 4, wxString(), -1);
    // The labels share ten characters, "Customer n", and two more give "Customer nam" and
    // "Customer num". The wider of the two counts, with an ellipsis after it.
    const int apart = std::max(width(wxS("Customer nam")), width(wxS("Customer num"))) + width(wxS("..."));
    EXPECT_EQ(popup->CalcShortWidth(), std::max(GetHiDpiScaled(10) + width(wxS("...")), apart) + margins);

    const int full = width(wxS("Customer number")) + margins;
    // The minimum is a share of the full width, three fifths or two fifths, but never less than
    // the button and the short width together. A full width of 200 gives 120 and 80.
    EXPECT_EQ(combo->GetMinWidth(false), std::max(button + popup->CalcShortWidth(), full * 3 / 5));
    EXPECT_EQ(combo->GetMinWidth(true), std::max(button + popup->CalcShortWidth(), full * 2 / 5));
    // The test never calls RecalcListWidth itself, yet by now the list's width is that of the
    // widest label with its margins.
    EXPECT_EQ(popup->listWidth, full);

    combo->width1 = 80;
    combo->width2 = 140;
    // The result tells whether the mode changed: asking for mode 2 a second time returns false,
    // and going back to mode 1 returns true. The minimum width follows width1 or width2.
    EXPECT_TRUE(combo->SetWidthMode(2));
    EXPECT_EQ(combo->GetMinSize().GetWidth(), 140);
    EXPECT_FALSE(combo->SetWidthMode(2));
    EXPECT_TRUE(combo->SetWidthMode(1));
    EXPECT_EQ(combo->GetMinSize().GetWidth(), 80);
}

} // namespace
