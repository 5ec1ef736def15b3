/*
 * Sends hand-made key events through a ShortcutDispatcher, with the focused window given as an
 * argument, and checks whether a command ran or the key went on. The dispatcher gets two
 * functions: one hands out the shortcut table, the other runs a command and says whether somebody
 * handled it. In the fixture a command becomes a menu event on the frame, whose handler adds the
 * id to a vector. The skip flag of the key event shows the other half of the result: set when the
 * key goes on to the control, clear when a command used it up.
 */
#include "KitTestApp.h"

#include "Accel.h"
#include "ControlWrappers.h"
#include "KitEvents.h"
#include "ShortcutDispatcher.h"

#include <vector>

#include <wx/frame.h>

// Keys typed into the kit's controls against the keyboard shortcuts of the
// top-level window: which keys the focused control keeps, which run a
// command, and what reaches the control.

namespace
{

// Single bits, so they can be joined: Ctrl | Shift is 3. The joined value is an int, which is why
// the tables hold their modifiers as int.
enum Mods
{
    None = 0,
    Ctrl = 1,
    Shift = 2,
    Alt = 4
};

wxKeyEvent KeyPress(int key, int mods, wxEventType type = wxEVT_CHAR_HOOK, wxChar unicode = 0)
{
    wxKeyEvent event(type);
    event.m_keyCode = key;
    // A character given by the caller wins. Otherwise codes 1 to 126 stand for themselves, so 'A'
    // gives 65, and the rest, such as WXK_DELETE (127) or WXK_F5, get no character.
    event.m_uniChar = unicode ? unicode : (key > 0 && key < 127 ? static_cast<wxChar>(key) : 0);
    event.SetControlDown((mods & Ctrl) != 0);
    event.SetShiftDown((mods & Shift) != 0);
    event.SetAltDown((mods & Alt) != 0);
    return event;
}

// Commands of the test table: one for each key combination a row presses.
AccelBindings TestBindings()
{
    // No command number occurs twice, so the recorded id tells exactly which entry fired, for
    // example 100 for Ctrl+A and 101 for Ctrl+Shift+A.
    return {
        {wxACCEL_CTRL, 'A', 100},
        {wxACCEL_CTRL | wxACCEL_SHIFT, 'A', 101},
        {wxACCEL_SHIFT, WXK_HOME, 102},
        {wxACCEL_NORMAL, WXK_DELETE, 103},
        {wxACCEL_NORMAL, WXK_SPACE, 104},
        {wxACCEL_NORMAL, 'B', 105},
        {wxACCEL_SHIFT, WXK_SPACE, 106},
        {wxACCEL_CTRL, 'C', 107},
        {wxACCEL_NORMAL, WXK_F5, 108},
        {wxACCEL_NORMAL, WXK_ESCAPE, 109},
        {wxACCEL_NORMAL, WXK_RETURN, 110},
        {wxACCEL_ALT, 'X', 111},
        {wxACCEL_NORMAL, WXK_NUMPAD_ADD, 112},
        {wxACCEL_SHIFT, 'B', 113},
        {wxACCEL_NORMAL, WXK_LEFT, 114},
        {wxACCEL_SHIFT, WXK_NUMPAD_ADD, 115},
        {wxACCEL_CTRL, 'S', 116},
        {wxACCEL_NORMAL, ';', 117},
        {wxACCEL_SHIFT, WXK_DELETE, 118},
        {wxACCEL_CTRL, WXK_HOME, 119},
    };
}

// The values index the array of controls in the fixture. NoFocus has to stay last, since NoFocus +
// 1 gives the array its size of ten; a new kind of control goes before it.
enum Focus
{
    Text,
    InPlace,
    Combo,
    Button,
    Check,
    Radio,
    Choice,
    Toggle,
    PlainPanel,
    NoFocus
};

class ShortcutKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "keys");
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { ran.push_back(event.GetId()); });
        controls[Text] =
            new wxVTextCtrl(frame, 6001, "", wxDefaultPosition, wxDefaultSize, 0, true);
        controls[InPlace] = new wxVITextCtrl(frame, 6002, "");
        controls[Combo] = new wxVComboBox(frame, 6003, "", wxDefaultPosition, wxDefaultSize,
                                          wxArrayString(), 0, true);
        controls[Button] =
            new wxVButton(frame, 6004, "OK", wxDefaultPosition, wxDefaultSize, 0, true);
        controls[Check] =
            new wxVCheckBox(frame, 6005, "check", wxDefaultPosition, wxDefaultSize, 0, true);
        controls[Radio] =
            new wxVRadioButton(frame, 6006, "radio", wxDefaultPosition, wxDefaultSize, 0, true);
        controls[Choice] =
            new wxVChoice(frame, 6007, wxDefaultPosition, wxDefaultSize, wxArrayString(), 0, true);
        controls[Toggle] = new wxVToggleButton(frame, 6008, "toggle");
        controls[PlainPanel] = new wxPanel(frame, 6009);
        // A null window stands for the case that nothing has the focus.
        controls[NoFocus] = nullptr;
    }
    void TearDown() override { frame->Destroy(); }

    ShortcutDispatcher Dispatcher()
    {
        // Both functions hold on to the fixture and read its table and frame when called, so a
        // dispatcher must not be used after the fixture is gone.
        return ShortcutDispatcher([this] { return &accel; },
                                  [this](int command) { return SendMenuCommand(frame, command); });
    }

    Accel accel{TestBindings(), {}};
    wxFrame* frame = nullptr;
    wxWindow* controls[NoFocus + 1] = {};
    std::vector<int> ran;
};

TEST_F(ShortcutKeysTest, TheFocusedControlKeepsItsKeysAndTheRestRunTheirCommands)
{
    // Negative, so it cannot be mistaken for a command of the table.
    constexpr int Kept = -1;
    struct Case
    {
        Focus focus;
        int key;
        int mods;
        int command; // the command that runs, or Kept (the key goes to the control)
    };
    const Case cases[] = {
        // Text fields keep what is typed into them.
        {Text, 'A', Ctrl, Kept},
        {Text, 'A', Ctrl | Shift, 101},
        {Text, WXK_HOME, Shift, 102},
        {Text, WXK_DELETE, None, Kept},
        {Text, WXK_SPACE, None, Kept},
        {Text, 'B', None, Kept},
        {Text, 'B', Shift, Kept},
        {Text, ';', None, Kept},
        {Text, WXK_LEFT, None, Kept},
        {Text, WXK_NUMPAD_ADD, None, Kept},
        {Text, WXK_NUMPAD_ADD, Shift, 115},
        {Text, WXK_SPACE, Shift, 106},
        {Text, 'X', Alt, 111},
        {Text, WXK_F5, None, 108},
        {Text, WXK_RETURN, None, 110},
        {Text, WXK_ESCAPE, None, 109},
        {Text, 'S', Ctrl, 116},
        // The field's own editing keys: copying, cutting, line ends.
        {Text, 'C', Ctrl, Kept},
        {Text, WXK_DELETE, Shift, Kept},
        {Text, WXK_HOME, Ctrl, Kept},
        {InPlace, 'A', Ctrl, Kept},
        {InPlace, WXK_F5, None, 108},
        {Combo, 'B', None, Kept},
        {Combo, WXK_DELETE, None, Kept},
        {Combo, 'S', Ctrl, 116},
        // Buttons and choices keep a plain Space only.
        {Button, WXK_SPACE, None, Kept},
        {Button, WXK_SPACE, Shift, 106},
        {Button, 'B', None, 105},
        {Button, WXK_RETURN, None, 110},
        {Check, WXK_SPACE, None, Kept},
        {Check, WXK_DELETE, None, 103},
        {Radio, WXK_SPACE, None, Kept},
        {Radio, WXK_LEFT, None, 114},
        {Choice, WXK_SPACE, None, Kept},
        {Choice, WXK_RETURN, None, 110},
        {Toggle, WXK_SPACE, None, Kept},
        {Toggle, 'A', Ctrl, 100},
        // Windows that keep nothing.
        {PlainPanel, WXK_SPACE, None, 104},
        {PlainPanel, 'B', Shift, 113},
        {NoFocus, 'A', Ctrl, 100},
        {NoFocus, WXK_DELETE, None, 103},
    };
    const ShortcutDispatcher dispatcher = Dispatcher();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "focus " << c.focus << ", key " << c.key << ", mods " << c.mods);
        ran.clear();
        wxKeyEvent event = KeyPress(c.key, c.mods);
        // The window is passed in, so the rows do not depend on which control really has the focus
        // on the display.
        const bool ranCommand = dispatcher.Dispatch(event, controls[c.focus]);
        // The pressed combination is bound in the table even here, so a kept key shows that the
        // control went before the command: Ctrl+A stays in the text field but runs 100 on the
        // toggle button.
        if (c.command == Kept)
        {
            EXPECT_FALSE(ranCommand);
            EXPECT_TRUE(ran.empty());
            EXPECT_TRUE(event.GetSkipped()) << "a kept key goes on to the control";
        }
        else
        {
            EXPECT_TRUE(ranCommand);
            EXPECT_EQ(ran, std::vector<int>{c.command}) << "the command runs exactly once";
            EXPECT_FALSE(event.GetSkipped()) << "the key that ran a command goes no further";
        }
    }
}

TEST_F(ShortcutKeysTest, KeysWithoutACommandGoOnToTheControl)
{
    const ShortcutDispatcher dispatcher = Dispatcher();
    struct Case
    {
        Focus focus;
        int key;
        int mods;
    };
    const Case cases[] = {
        {Button, 'Q', None}, {Text, WXK_F7, None}, {NoFocus, 'Q', Ctrl}, {Text, WXK_SHIFT, Shift}};
    for (const Case& c : cases)
    {
        wxKeyEvent event = KeyPress(c.key, c.mods);
        EXPECT_FALSE(dispatcher.Dispatch(event, controls[c.focus]));
        EXPECT_TRUE(event.GetSkipped());
    }
    // A command nobody handles counts as not run: the key goes on.
    const ShortcutDispatcher unhandled([this] { return &accel; }, [](int) { return false; });
    // F5 is bound to 108, so the lookup succeeds and it is the false from the second function that
    // lets the key go on.
    wxKeyEvent event = KeyPress(WXK_F5, None);
    EXPECT_FALSE(unhandled.Dispatch(event, nullptr));
    EXPECT_TRUE(event.GetSkipped());
    // No table yet: nothing fires.
    const ShortcutDispatcher noTable([] { return nullptr; }, [this](int command)
                                     { return SendMenuCommand(frame, command); });
    // A new event is needed, as the one above has already been marked as skipped.
    wxKeyEvent again = KeyPress(WXK_F5, None);
    EXPECT_FALSE(noTable.Dispatch(again, nullptr));
    EXPECT_TRUE(ran.empty());
}

TEST_F(ShortcutKeysTest, AShortcutTypedIntoANationalLayoutLetterStaysInTheField)
{
    const ShortcutDispatcher dispatcher = Dispatcher();
    // A letter without a key code of its own: the code is WXK_NONE and the character travels in
    // the Unicode field alone. The text field must recognise it from there, while the button has
    // no use for it.
    wxKeyEvent event = KeyPress(WXK_NONE, None, wxEVT_CHAR_HOOK, L'\u011B');
    EXPECT_TRUE(FocusedWindowKeepsKey(event, controls[Text]));
    EXPECT_FALSE(FocusedWindowKeepsKey(event, controls[Button]));
}

TEST_F(ShortcutKeysTest, TheHookOfAnAttachedWindowRunsTheCommandOnce)
{
    // This dispatcher is a temporary that ends with the statement, so the attached hook has to
    // work without it. The table and the frame it uses belong to the fixture and are still there.
    Dispatcher().Attach(frame);
    wxKeyEvent event = KeyPress(WXK_F5, None);
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
    EXPECT_EQ(ran, std::vector<int>{108});
}

TEST_F(ShortcutKeysTest, TheInPlaceFieldReportsEscapeAndFocusLossAndStillSeesTheKey)
{
    std::vector<std::pair<wxEventType, int>> seen;
    frame->Bind(wxEVT_EDIT_CANCELLED,
                [&](wxCommandEvent& e) { seen.emplace_back(e.GetEventType(), e.GetId()); });
    frame->Bind(wxEVT_VALUE_CHANGED,
                [&](wxCommandEvent& e) { seen.emplace_back(e.GetEventType(), e.GetId()); });
    auto* field = static_cast<wxVITextCtrl*>(controls[InPlace]);

    // With no shortcut on Escape the hook lets it through to the field.
    wxKeyEvent hook = KeyPress(WXK_ESCAPE, None);
    // The common table binds Escape to 109 and would use the key up, so this one holds F5 alone.
    Accel noEscape({{wxACCEL_NORMAL, WXK_F5, 108}}, {});
    const ShortcutDispatcher dispatcher([&] { return &noEscape; },
                                        [this](int c) { return SendMenuCommand(frame, c); });
    EXPECT_FALSE(dispatcher.Dispatch(hook, field));
    EXPECT_TRUE(hook.GetSkipped());

    wxKeyEvent escape = KeyPress(WXK_ESCAPE, None, wxEVT_CHAR);
    escape.SetEventObject(field);
    field->ProcessWindowEvent(escape);
    EXPECT_TRUE(escape.GetSkipped()) << "the field still gets the key";
    // An ordinary letter must add no report, which the size of 1 checked below confirms.
    wxKeyEvent letter = KeyPress('x', None, wxEVT_CHAR);
    field->ProcessWindowEvent(letter);
    EXPECT_TRUE(letter.GetSkipped());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, wxEVT_EDIT_CANCELLED);
    EXPECT_EQ(seen[0].second, 6002);

    wxFocusEvent lost(wxEVT_KILL_FOCUS, field->GetId());
    lost.SetEventObject(field);
    field->ProcessWindowEvent(lost);
    // Commits directly after the focus loss has reported, and is expected to report again: one
    // cancel and two value changes make three entries.
    field->CommitValue();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].first, wxEVT_VALUE_CHANGED);
    EXPECT_EQ(seen[2].first, wxEVT_VALUE_CHANGED);
    EXPECT_EQ(seen[2].second, 6002);
}

} // namespace
