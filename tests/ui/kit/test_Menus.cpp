/*
 * Builds menus over a table of shortcut keys and checks three things about an item: the label it
 * holds, the key GTK shows beside it and the number of accelerators GTK knows for it. Items of the
 * kit's menu show their key without registering it, so a key press reaches their commands through
 * the shortcut dispatcher alone. The last fixture presses real keys into a frame to show this,
 * with a plain menu as the contrast. Menus and dispatcher read the test's own table, which
 * therefore has to outlive them.
 */
#include "KitTestApp.h"

#include "Accel.h"
#include "ControlWrappers.h"
#include "GtkScreen.h"
#include "ShortcutDispatcher.h"
#include "TextTable.h"
#include "wxVMenu.h"

#include <memory>
#include <vector>

#include <gtk/gtk.h>

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>

// Menus that show the user's current shortcut keys: the labels, the key GTK
// shows beside an item, and what a key press runs.

namespace
{

// The test's shortcut table. Main list: Ctrl+S save, F5 refresh, Ctrl+E a
// command other items borrow, Ctrl+Z undo (which the other undo item
// mirrors), Alt+Backspace a command of
// the key-press test. Page list: Shift+Delete save, H a page
// command.
AccelBindings MainBindings()
{
    // Command 3705 is bound in neither list and 3703 in the page list only; the tests for missing
    // keys rely on both gaps.
    return {{wxACCEL_CTRL, 'S', 3701},
            {wxACCEL_NORMAL, WXK_F5, 3702},
            {wxACCEL_CTRL, 'E', 3704},
            {wxACCEL_CTRL, 'Z', 5602},
            {wxACCEL_ALT, WXK_BACK, 3707}};
}

AccelBindings PageBindings()
{
    // Save has a different key in each list, so the key an item shows tells which list was asked.
    return {{wxACCEL_SHIFT, WXK_DELETE, 3701}, {wxACCEL_NORMAL, 'H', 3703}};
}

enum class MenuKind
{
    NoTable,
    FirstList,
    SecondList,
    Hidden
};

// The hidden kind also reads the first list, so its empty key text comes from the hide setting and
// not from a missing binding. The menu refers to the table, it does not take it over.
std::unique_ptr<wxVMenu> MakeMenu(MenuKind kind, const Accel* accel)
{
    if (kind == MenuKind::NoTable)
        return std::make_unique<wxVMenu>();
    auto menu = std::make_unique<wxVMenu>(accel, kind != MenuKind::SecondList);
    // Set before any item exists, because appending is what builds an item's label.
    menu->SetHideShortcuts(kind == MenuKind::Hidden);
    return menu;
}

// The item shows key (empty: none) beside label, and GTK knows no
// accelerator for it.
void ExpectShown(wxMenuItem* item, const wxString& label, const wxString& key)
{
    // The checks below dereference the item, so a null one ends the helper here.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetItemLabel(), label);
    EXPECT_EQ(ReadMenuItemKeyText(item), key);
    // GetAccel hands a new entry to the caller, and the unique_ptr frees it if there is one. Null
    // means that wxWidgets sees no key in the label.
    EXPECT_EQ(std::unique_ptr<wxAcceleratorEntry>(item->GetAccel()), nullptr);
    EXPECT_EQ(CountMenuItemAccelerators(item), 0);
}

class MenusTest : public ::testing::Test
{
protected:
    // GoogleTest makes a new fixture for each test, so a test may rebind commands without touching
    // the others.
    Accel accel{MainBindings(), PageBindings()};
};

TEST_F(MenusTest, ItemsShowTheTablesKeyInPlaceOfTheCallersKeyText)
{
    // The undo row works by a special rule: 5007 has no binding of its own in the table and shows
    // the Ctrl+Z bound to 5602.
    const struct Case
    {
        const char* what;
        MenuKind kind;
        const char* text;
        int id;
        // With -1 the key is looked up under the item's own id. Otherwise this id is used for the
        // key alone: item 3710 shows the key of 3704 and still reports 3710.
        int shortcutId;
        const char* label;
        // The label with the key after a tab, as the text function returns it. The item itself
        // holds the bare label, because wxWidgets turns text after a tab into an accelerator.
        const char* labelWithKey;
        const char* gtkKey;
    } cases[] = {
        {"old key text replaced", MenuKind::FirstList, "Save\tCtrl+O", 3701, -1, "Save",
         "Save\tCtrl+S", "Ctrl+S"},
        {"unbound command loses its old key", MenuKind::FirstList, "Reload\tF9", 3705, -1,
         "Reload", "Reload", ""},
        {"key without a modifier", MenuKind::FirstList, "Refresh", 3702, -1, "Refresh",
         "Refresh\tF5", "F5"},
        {"second list", MenuKind::SecondList, "Save\tCtrl+O", 3701, -1, "Save",
         "Save\tShift+Delete", "Shift+Delete"},
        {"second list lacks the first's key", MenuKind::SecondList, "Refresh", 3702, -1,
         "Refresh", "Refresh", ""},
        {"menu without a table", MenuKind::NoTable, "Save\tCtrl+O", 3701, -1, "Save", "Save", ""},
        {"hidden shortcuts", MenuKind::Hidden, "Save\tCtrl+O", 3701, -1, "Save", "Save", ""},
        {"borrowed shortcut id", MenuKind::FirstList, "Export", 3710, 3704, "Export",
         "Export\tCtrl+E", "Ctrl+E"},
        {"undo item mirrors the other undo", MenuKind::FirstList, "Undo\tAlt+Back", 5007, -1,
         "Undo", "Undo\tCtrl+Z", "Ctrl+Z"},
        {"only the text before the first tab", MenuKind::FirstList, "A\tB\tC", 3701, -1, "A",
         "A\tCtrl+S", "Ctrl+S"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto menu = MakeMenu(c.kind, &accel);
        wxMenuItem* item = menu->Append(c.id, c.text, "", wxITEM_NORMAL, c.shortcutId);
        ExpectShown(item, c.label, c.gtkKey);
        EXPECT_EQ(item->GetId(), c.id);
        const int command = c.shortcutId >= 0 ? c.shortcutId : c.id;
        EXPECT_EQ(menu->GetLabelWithShortcut(c.text, command), c.labelWithKey);
    }
}

TEST_F(MenusTest, EveryKindOfAppendShowsTheKey)
{
    wxVMenu menu(&accel, true);
    // A ready-made item brings its own key text, which has to be replaced on the way in just like
    // text passed to the other calls.
    ExpectShown(menu.Append(new wxMenuItem(&menu, 3701, "Save\tCtrl+O")), "Save", "Ctrl+S");

    wxMenuItem* check = menu.AppendCheckItem(3702, "Refresh\tF2");
    ExpectShown(check, "Refresh", "F5");
    EXPECT_EQ(check->GetKind(), wxITEM_CHECK);

    wxMenuItem* radio = menu.AppendRadioItem(3704, "Borrowed\tF3");
    ExpectShown(radio, "Borrowed", "Ctrl+E");
    EXPECT_EQ(radio->GetKind(), wxITEM_RADIO);

    // 3705 is unbound, so F9 goes and nothing takes its place, although the item opens a submenu.
    wxMenuItem* sub = menu.Append(3705, "More\tF9", new wxMenu);
    ExpectShown(sub, "More", "");
    EXPECT_NE(sub->GetSubMenu(), nullptr);
    EXPECT_EQ(menu.GetMenuItemCount(), 4u);
}

TEST_F(MenusTest, InsertsPlaceAtTheCountAndAddNothingBeyondIt)
{
    using Insert = wxMenuItem* (*)(wxVMenu&, size_t);
    const struct Case
    {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, which gives the four
        // differently shaped inserts one signature.
        Insert insert;
        wxItemKind kind;
    } operations[] = {
        {"normal", [](wxVMenu& m, size_t p) { return m.Insert(p, 3701, "Save\tF9"); },
         wxITEM_NORMAL},
        {"submenu",
         [](wxVMenu& m, size_t p) { return m.Insert(p, 3701, "Save\tF9", new wxMenu); },
         wxITEM_NORMAL},
        {"radio", [](wxVMenu& m, size_t p) { return m.InsertRadioItem(p, 3701, "Save\tF9"); },
         wxITEM_RADIO},
        {"check", [](wxVMenu& m, size_t p) { return m.InsertCheckItem(p, 3701, "Save\tF9"); },
         wxITEM_CHECK},
    };
    // pos, then the inserted item's index, -1 for none.
    const int positions[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, -1}, {100, -1}};
    for (const auto& op : operations)
    {
        for (const auto& pos : positions)
        {
            SCOPED_TRACE(::testing::Message() << op.what << " at " << pos[0]);
            // A new menu for each pair keeps the count at two items before the insert. Position 2
            // is thus the last one accepted, right behind the second item, and 3 the first one
            // refused.
            wxVMenu menu(&accel, true);
            menu.Append(3801, "First");
            menu.Append(3802, "Second");
            wxMenuItem* item = op.insert(menu, static_cast<size_t>(pos[0]));
            if (pos[1] < 0)
            {
                EXPECT_EQ(item, nullptr);
                EXPECT_EQ(menu.GetMenuItemCount(), 2u);
                // There is no item to look at, so the checks below are skipped.
                continue;
            }
            EXPECT_EQ(menu.GetMenuItemCount(), 3u);
            EXPECT_EQ(menu.FindItemByPosition(static_cast<size_t>(pos[1])), item);
            ExpectShown(item, "Save", "Ctrl+S");
            EXPECT_EQ(item->GetKind(), op.kind);
        }
    }
}

TEST_F(MenusTest, SetLabelReachesIntoSubmenusAndSetDirectLabelDoesNot)
{
    wxVMenu menu(&accel, true);
    // Made without a table, so its items start with no key even though their commands are bound in
    // the test's table.
    auto* sub = new wxVMenu();
    wxMenuItem* inSub = sub->Append(3701, "Save");
    wxMenuItem* inSubToo = sub->Append(3702, "Refresh (sub)");
    // The submenu goes in before the menu's own 3702 item, so a search in item order meets the
    // submenu's 3702 first. The SetLabel check below depends on this order.
    menu.Append(3800, "File", sub);
    wxMenuItem* own = menu.Append(3702, "Refresh");

    // Only the menu's own items.
    menu.SetDirectLabel(3701, "Store\tF9");
    // The outer menu has no 3701 of its own, so the call changes nothing.
    ExpectShown(inSub, "Save", "");
    menu.SetDirectLabel(3702, "Reload\tF9");
    ExpectShown(own, "Reload", "F5");
    ExpectShown(inSubToo, "Refresh (sub)", "");

    // The first match in item order, labelled by this menu's table.
    menu.SetLabel(3701, "Store\tF9");
    // The key now comes from the table of the menu that was asked, not from the submenu, which has
    // none.
    ExpectShown(inSub, "Store", "Ctrl+S");
    menu.SetLabel(3702, "Again");
    ExpectShown(inSubToo, "Again", "F5");
    ExpectShown(own, "Reload", "F5");

    // An id found nowhere is ignored, and no item is created for it.
    menu.SetLabel(9999, "Nobody");
    EXPECT_EQ(menu.FindItem(9999), nullptr);
}

TEST_F(MenusTest, ARelabelFollowsTheTableAsItIsNow)
{
    wxVMenu menu(&accel, true);
    wxMenuItem* item = menu.Append(3701, "Save");
    ExpectShown(item, "Save", "Ctrl+S");

    // The old binding goes first, so that 3701 has a single key and the expected text does not
    // depend on which of two would be chosen.
    accel.RemoveCommand(3701);
    accel.Bind(true, false, AccelBinding(wxACCEL_ALT, 'W', 3701));
    // The text passed in still names the old key, which shows that the key comes from the table
    // and not from the caller.
    menu.SetLabel(3701, "Save\tCtrl+S");
    ExpectShown(item, "Save", "Alt+W");

    accel.RemoveCommand(3701);
    menu.SetLabel(3701, "Save\tAlt+W");
    ExpectShown(item, "Save", "");
}

TEST_F(MenusTest, TheLabelRuleWithoutAMenuUsesTheFirstList)
{
    // Without a table the caller's key text is still cut off, and no key is added.
    EXPECT_EQ(GetLabelWithShortcut("Save\tCtrl+O", 3701, nullptr), "Save");
    EXPECT_EQ(GetLabelWithShortcut("Save\tCtrl+O", 3701, &accel), "Save\tCtrl+S");
    // Bound in the page list only.
    EXPECT_EQ(GetLabelWithShortcut("Page\tX", 3703, &accel), "Page");
    // An empty label still gets the tab and the key.
    EXPECT_EQ(GetLabelWithShortcut("", 3702, &accel), "\tF5");
}

TEST(MenuFont, SizesEightAndNineKeepTheSystemFont)
{
    // The point size does not simply follow the setting: 10 stays 10, 11 gives 12 and 12 gives 13.
    // For 8 and 9 the menu font is off, yet GetMenuFont still answers with the size that was set.
    const struct Case
    {
        int setting;
        bool on;
        int pointSize;
    } cases[] = {{8, false, 8}, {9, false, 9}, {10, true, 10}, {11, true, 12}, {12, true, 13}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setting);
        const wxFont font(wxFontInfo(c.setting).FaceName("DejaVu Sans"));
        SetMenuFont(font);
        EXPECT_EQ(IsMenuFontOn(), c.on);
        EXPECT_EQ(GetMenuFont().GetPointSize(), c.pointSize);
        EXPECT_EQ(GetMenuFont().GetFaceName(), font.GetFaceName());
    }
    // An invalid font clears the setting, which is kept outside the test and would otherwise reach
    // later ones.
    SetMenuFont(wxFont());
    EXPECT_FALSE(IsMenuFontOn());
    EXPECT_FALSE(GetMenuFont().IsOk());
}

// Real key presses through GTK, into a frame with a menu bar: keys run their
// commands through the shortcut dispatcher only.
class MenuKeysTest : public ::testing::Test
{
protected:
    // The name of Backspace is a text of the language.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    // The two variants differ only in the menu: the kit's item has no GTK accelerator, while the
    // tab text gives the plain one's item an accelerator. Any difference in the recorded commands
    // thus comes from the menu.
    void Build(bool programMenu)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "menu keys");
        auto* bar = new wxMenuBar;
        if (programMenu)
        {
            auto* menu = new wxVMenu(&accel, true);
            item = menu->Append(3707, "Help topics");
            bar->Append(menu, "Help");
        }
        else
        {
            // A plain menu, as a caller would write it without the kit.
            auto* menu = new wxMenu;
            item = menu->Append(3707, "Help topics\tAlt+Back");
            bar->Append(menu, "Help");
        }
        frame->SetMenuBar(bar);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        field = new wxVTextCtrl(frame, 6101, "", wxDefaultPosition, wxDefaultSize, 0, true);
        button = new wxVButton(frame, 6102, "OK", wxDefaultPosition, wxDefaultSize, 0, true);
        sizer->Add(field);
        sizer->Add(button);
        frame->SetSizer(sizer);
        // Commands sent by the dispatcher and by a GTK accelerator both arrive here, so a key
        // handled by both would be recorded twice.
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { ran.push_back(event.GetId()); });
        // This dispatcher is a temporary and is gone after the statement, so the attached handling
        // must not depend on it. The table and the frame are read through the fixture at the time
        // of the key press.
        ShortcutDispatcher([this] { return &accel; },
                           [this](int command) { return SendMenuCommand(frame, command); })
            .Attach(frame);
        // Press needs the frame's GDK window, so the frame is shown and its pending events are
        // handled first.
        frame->Show();
        Pump();
    }

    void TearDown() override
    {
        // The test destroys its frame after each case and sets the pointer to null. One is left
        // here only if a case ended early.
        if (frame != nullptr)
            frame->Destroy();
        Pump();
    }

    // Handles the events already waiting and returns; it does not wait for new ones.
    static void Pump()
    {
        while (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
    }

    // A key press as the X server would deliver it to the frame.
    void Press(guint keyval, guint state)
    {
        GdkWindow* window = gtk_widget_get_window(frame->GetHandle());
        ASSERT_NE(window, nullptr);
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        // Freeing the event releases its window, so the event needs a reference of its own.
        event->key.window = GDK_WINDOW(g_object_ref(window));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        event->key.state = state;
        GdkDisplay* display = gdk_window_get_display(window);
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        // GTK matches accelerators by hardware key code and group as well as by key value, so the
        // first keymap entry for the key supplies both. If there is none, they stay zero.
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys,
                                              &count) &&
            count > 0)
        {
            event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
            event->key.group = static_cast<guint8>(keys[0].group);
        }
        // Accepts null, so it also covers a key without keymap entries.
        g_free(keys);
        // A hand-made event has no device, and GTK uses the device to look for grabs when it
        // delivers the event.
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
        Pump();
    }

    Accel accel{MainBindings(), PageBindings()};
    wxFrame* frame = nullptr;
    wxMenuItem* item = nullptr;
    wxWindow* field = nullptr;
    wxWindow* button = nullptr;
    std::vector<int> ran;
};

TEST_F(MenuKeysTest, AKeyRunsItsMenuCommandOnceAndNeverWhileAFieldKeepsIt)
{
    // The text field keeps Alt+Backspace (its undo) but GTK's entry does
    // nothing with it, so the key goes on to whatever accelerators the frame
    // has.
    const struct Case
    {
        const char* what;
        bool programMenu;
        bool focusField;
        std::vector<int> ran;
    } cases[] = {
        {"program menu, button focused", true, false, {3707}},
        {"program menu, field focused", true, true, {}},
        // What the program menu avoids: a plain menu's accelerator fires
        // although the field keeps the key.
        {"plain menu, field focused", false, true, {3707}},
        {"plain menu, button focused", false, false, {3707}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Build(c.programMenu);
        // Confirms the setup: one accelerator on the plain item, none on the kit's. Without this
        // difference the cases would prove nothing.
        EXPECT_EQ(CountMenuItemAccelerators(item), c.programMenu ? 0 : 1);
        if (c.programMenu)
        {
            EXPECT_EQ(ReadMenuItemKeyText(item), "Alt+BackSpace");
        }
        (c.focusField ? field : button)->SetFocus();
        Pump();
        // With the focus elsewhere the key press would test a different case, so the test stops
        // here.
        ASSERT_EQ(wxWindow::FindFocus(), c.focusField ? field : button);

        // MOD1 is Alt, so this is the Alt+Backspace bound to 3707 in the main list.
        Press(GDK_KEY_BackSpace, GDK_MOD1_MASK);
        // Comparing the whole list checks the number of runs too: one entry means exactly once, an
        // empty list not at all.
        EXPECT_EQ(ran, c.ran);

        frame->Destroy();
        // Keeps TearDown from destroying the same frame again; the next Build sets the item, field
        // and button pointers anew.
        frame = nullptr;
        ran.clear();
        Pump();
    }
}

TEST(MenuKeyValues, ToolkitKeyCodesMapToGdkKeys)
{
    // Letters map to the lower-case key, since Shift counts as a modifier and not as part of the
    // key. Keypad keys keep their own values, and 0 or a lone Shift gives 0, meaning no key.
    const struct Case
    {
        int keyCode;
        guint keyval;
    } cases[] = {
        {'S', GDK_KEY_s},         {'5', GDK_KEY_5},
        {';', GDK_KEY_semicolon}, {WXK_F1, GDK_KEY_F1},
        {WXK_F12, GDK_KEY_F12},   {WXK_NUMPAD0, GDK_KEY_KP_0},
        {WXK_NUMPAD9, GDK_KEY_KP_9}, {WXK_NUMPAD_ADD, GDK_KEY_KP_Add},
        {WXK_ADD, GDK_KEY_plus},  {WXK_DELETE, GDK_KEY_Delete},
        {WXK_BACK, GDK_KEY_BackSpace}, {WXK_SPACE, GDK_KEY_space},
        {WXK_PAGEUP, GDK_KEY_Page_Up}, {WXK_NUMPAD_PAGEDOWN, GDK_KEY_KP_Page_Down},
        {WXK_NUMPAD_F4, GDK_KEY_KP_F4}, {WXK_HELP, GDK_KEY_Help},
        {0, 0},                   {WXK_SHIFT, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GdkKeyForKeyCode(c.keyCode), c.keyval) << c.keyCode;
}

} // namespace
