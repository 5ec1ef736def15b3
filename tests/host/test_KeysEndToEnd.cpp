// The keyboard in the assembled window, end to end under a display (run
// under Xvfb; skipped without one): keys are pressed as the display delivers
// them, a GDK key event to the top-level window under the pointer, which GTK
// hands to the window's focused control, or to nobody when there is none.

#include "MainWindowEndToEnd.h"

#include "KitDialogSeams.h"
#include "SpinText.h"
#include "wxArch.h"

#include <gdk/gdkkeysyms.h>

using namespace main_window_e2e;

namespace
{

constexpr int SheetPaletteCommand = 3101;
constexpr int SheetPalette = 3601;
constexpr int SheetPanel = 7352;

GtkWindow* GtkTopLevel(wxWindow* window)
{
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    return top ? GTK_WINDOW(top->GetHandle()) : nullptr;
}

// Presses and releases the key with the modifiers over the top-level window
// as the display does. GUI thread.
bool PressKeyOn(wxWindow* topLevel, unsigned keyval, unsigned modifiers)
{
    GtkWindow* gtkWindow = GtkTopLevel(topLevel);
    GdkWindow* target = gtkWindow ? gtk_widget_get_window(GTK_WIDGET(gtkWindow)) : nullptr;
    if (!target)
        return false;
    GdkDisplay* display = gdk_window_get_display(target);
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (!gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) ||
        count == 0)
        return false;
    const guint16 keycode = static_cast<guint16>(keys[0].keycode);
    const guint8 group = static_cast<guint8>(keys[0].group);
    g_free(keys);
    // Each event its own time: the toolkit takes an event equal to the one
    // before for the same event delivered twice.
    static guint32 time = 1000;
    for (const GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE})
    {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(target));
        event->key.send_event = FALSE;
        event->key.time = ++time;
        event->key.state = modifiers;
        event->key.keyval = keyval;
        event->key.hardware_keycode = keycode;
        event->key.group = group;
        event->key.string = g_strdup("");
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    return true;
}

bool PressKey(std::function<wxWindow*()> where, unsigned keyval, unsigned modifiers = 0)
{
    std::function<bool()> press = [where, keyval, modifiers] { return PressKeyOn(where(), keyval, modifiers); };
    bool pressed = false;
    return OnGui(press, pressed) && pressed;
}

wxWindow* SheetPaletteWindow()
{
    return wxWindow::FindWindowById(SheetPalette);
}

SpinText* WidthField()
{
    auto* panel = dynamic_cast<wxArch*>(LookupWindow(SheetPanel));
    return panel ? panel->GetWidthField() : nullptr;
}

SpinText* HeightField()
{
    auto* panel = dynamic_cast<wxArch*>(LookupWindow(SheetPanel));
    return panel ? panel->GetHeightField() : nullptr;
}

// The width of the current imposition's sheet, in millimetres; -1 without
// one.
double SheetWidth()
{
    std::function<double()> read = []
    {
        wxMainFrm* frame = MainFrame();
        Montaz* imposition = frame ? frame->GetCurrentMontaz() : nullptr;
        return imposition ? imposition->GetSheetRect().width : -1.0;
    };
    double width = -1;
    OnGui(read, width);
    return width;
}

bool WaitForSheetWidth(double width)
{
    return Viewer().RunIdleUntil([width] { return std::abs(SheetWidth() - width) < 0.01; }, Bound);
}

// Where the keyboard focus is, as GTK has it in the top-level window of the
// control (the window need not be the active one: the display of a test
// has no window manager to activate it).
struct FocusState
{
    bool gtkOnControl = false;
    bool gtkNowhere = false;
};

FocusState ReadFocus(std::function<wxWindow*()> control)
{
    std::function<FocusState()> read = [control]
    {
        FocusState state;
        wxWindow* window = control();
        GtkWindow* top = GtkTopLevel(window);
        if (!window || !top)
            return state;
        GtkWidget* focused = gtk_window_get_focus(top);
        state.gtkNowhere = focused == nullptr;
        state.gtkOnControl = focused && focused == static_cast<GtkWidget*>(window->GetHandle());
        return state;
    };
    FocusState state;
    OnGui(read, state);
    return state;
}

// Takes the focus away from every control of the window, as GTK does while
// a modal dialog makes the window insensitive.
void DropFocusOf(wxWindow* window)
{
    if (GtkWindow* top = GtkTopLevel(window))
        gtk_window_set_focus(top, nullptr);
}

bool DropAllFocus()
{
    std::function<bool()> drop = []
    {
        DropFocusOf(MainFrame());
        DropFocusOf(SheetPaletteWindow());
        return MainFrame() != nullptr;
    };
    bool dropped = false;
    return OnGui(drop, dropped) && dropped;
}

bool FocusControl(std::function<wxWindow*()> control)
{
    std::function<bool()> focus = [control]
    {
        wxWindow* window = control();
        if (!window)
            return false;
        window->SetFocus();
        return true;
    };
    bool done = false;
    if (!OnGui(focus, done) || !done)
        return false;
    return Viewer().RunIdleUntil([control] { return ReadFocus(control).gtkOnControl; }, Bound);
}

wxWindow* WidthText()
{
    SpinText* field = WidthField();
    return field ? field->GetTextCtrl() : nullptr;
}

wxWindow* HeightText()
{
    SpinText* field = HeightField();
    return field ? field->GetTextCtrl() : nullptr;
}

} // namespace

// Ctrl+Z and Ctrl+Y work while no control of the main window or of a
// palette has the focus (as after a message box closed, or once the
// focused control went), and a message box gives the focus back to the
// field that had it when the box came.
TEST_F(MainWindowEndToEnd, ShortcutsWorkWithoutAFocusedControlAndAMessageGivesTheFocusBack)
{
    Load(Viewer());
    OpenWindow();
    OpenExampleJob();
    ASSERT_TRUE(OpenFromWindowMenu(SheetPaletteCommand));
    ASSERT_TRUE(WaitForPalette(SheetPalette));
    ASSERT_DOUBLE_EQ(SheetWidth(), 320);

    // The export's message box comes while the width field has the focus;
    // the window under the box loses its focus while the box is up. The
    // questions go to the program's own message box from here on, which
    // the scripted modal runner answers.
    InstallKitDialogSeams();
    ASSERT_TRUE(FocusControl(&WidthText));
    std::atomic<int> dropped{0};
    Answer(
        [&dropped](wxDialog&)
        {
            DropFocusOf(MainFrame());
            DropFocusOf(SheetPaletteWindow());
            ++dropped;
            return 0;
        });
    ASSERT_FALSE(Export().empty()) << Diagnostics();
    // The box that says the PDF was exported comes once the export ended.
    ASSERT_TRUE(Viewer().RunIdleUntil([&dropped] { return dropped.load() > 0; }, Bound)) << Diagnostics();
    ASSERT_TRUE(Viewer().RunIdleUntil(
        []
        {
            std::function<bool()> free = [] { return MainFrame() && !MainFrame()->IsBusyOrWaiting(); };
            bool isFree = false;
            return OnGui(free, isFree) && isFree;
        },
        Bound));
    Answer(nullptr);
    EXPECT_TRUE(ReadFocus(&WidthText).gtkOnControl);

    // A change, then the shortcuts with no control focused anywhere: on the
    // main window and on the palette.
    ASSERT_TRUE(TypeIntoPalette(7374, "400"));
    ASSERT_TRUE(WaitForSheetWidth(400));
    ASSERT_TRUE(DropAllFocus());
    ASSERT_TRUE(ReadFocus(&WidthText).gtkNowhere);
    ASSERT_TRUE(PressKey([] { return MainFrame(); }, GDK_KEY_z, GDK_CONTROL_MASK));
    EXPECT_TRUE(WaitForSheetWidth(320)) << SheetWidth();
    ASSERT_TRUE(DropAllFocus());
    ASSERT_TRUE(PressKey(&SheetPaletteWindow, GDK_KEY_y, GDK_CONTROL_MASK));
    EXPECT_TRUE(WaitForSheetWidth(400)) << SheetWidth();
    CloseAndEnd();
}

// Return in a palette's number field takes the typed value over and moves
// on to the next field, in the palette docked and floating.
TEST_F(MainWindowEndToEnd, ReturnInAPaletteNumberFieldAppliesItAndMovesOn)
{
    Load(Viewer());
    OpenWindow();
    OpenExampleJob();
    ASSERT_TRUE(OpenFromWindowMenu(SheetPaletteCommand));
    ASSERT_TRUE(WaitForPalette(SheetPalette));

    const struct
    {
        bool floating;
        const char* typed;
        double width;
    } cases[] = {{false, "400", 400}, {true, "350", 350}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.floating ? "floating" : "docked");
        if (c.floating)
        {
            std::function<bool()> undock = []
            {
                auto* palette = dynamic_cast<wxFrPanel*>(SheetPaletteWindow());
                if (!palette)
                    return false;
                wxCommandEvent event(wxEVT_MENU, PaletteCommand::DockingSwitch);
                event.SetInt(0);
                event.SetEventObject(palette);
                palette->ProcessWindowEvent(event);
                return palette->dockState == DockState::Floating;
            };
            bool floating = false;
            ASSERT_TRUE(OnGui(undock, floating) && floating);
        }
        else
        {
            std::function<bool()> docked = []
            {
                auto* palette = dynamic_cast<wxFrPanel*>(SheetPaletteWindow());
                return palette && palette->dockState != DockState::Floating;
            };
            bool isDocked = false;
            ASSERT_TRUE(OnGui(docked, isDocked) && isDocked);
        }
        ASSERT_TRUE(FocusControl(&WidthText));
        std::function<bool()> type = [&c]
        {
            auto* text = dynamic_cast<wxTextCtrl*>(WidthText());
            if (!text)
                return false;
            text->SelectAll();
            return true;
        };
        bool selected = false;
        ASSERT_TRUE(OnGui(type, selected) && selected);
        for (const char* digit = c.typed; *digit; ++digit)
            ASSERT_TRUE(PressKey(&SheetPaletteWindow, gdk_unicode_to_keyval(static_cast<guint32>(*digit))));
        ASSERT_TRUE(Viewer().RunIdleUntil(
            [&c]
            {
                std::function<wxString()> read = []
                {
                    auto* text = dynamic_cast<wxTextCtrl*>(WidthText());
                    return text ? text->GetValue() : wxString();
                };
                wxString value;
                return OnGui(read, value) && value == c.typed;
            },
            Bound));
        ASSERT_TRUE(PressKey(&SheetPaletteWindow, GDK_KEY_Return));
        EXPECT_TRUE(WaitForSheetWidth(c.width)) << SheetWidth();
        EXPECT_TRUE(Viewer().RunIdleUntil([] { return ReadFocus(&HeightText).gtkOnControl; }, Bound));
    }
    CloseAndEnd();
}

// What the window showed when its start message came.
struct StartMessageSeen
{
    bool asked = false;
    std::string title;
    int sheets = -1;
};

class StartMessage : public MainWindowEndToEnd
{
protected:
    // Opens the window as the run command does, with the job or without:
    // the menu item, then the file, with no idle round between. The start
    // message is answered OK; what the window showed then is kept.
    void StartWindow(bool withJob)
    {
        Load(Viewer());
        SetControllerQuestionHandler(
            [this](ControllerQuestion& question)
            {
                if (question.messageId == StartMessageId)
                {
                    wxMainFrm* frame = MainFrame();
                    Montaz* imposition = frame ? frame->GetCurrentMontaz() : nullptr;
                    std::lock_guard<std::mutex> guard(lock);
                    seen.asked = true;
                    seen.title = frame ? frame->GetTitle().utf8_string() : std::string();
                    seen.sheets = imposition ? imposition->GetSheetCount() : 0;
                }
                return (question.standardButtons & QuestionYes) ? int(QuestionYes) : int(QuestionOk);
            });
        ASSERT_TRUE(Viewer().ChooseMenuItem("FELK:Vorlex"));
        if (withJob)
        {
            ASSERT_EQ(Viewer().OpenFile(job), vlxviewer::Viewer::FileOpening::Handled);
        }
        ASSERT_TRUE(Viewer().RunIdleUntil(
            [this]
            {
                std::lock_guard<std::mutex> guard(lock);
                return seen.asked;
            },
            Bound));
        ASSERT_TRUE(WaitForCommand(3718));
    }

    StartMessageSeen Seen()
    {
        std::lock_guard<std::mutex> guard(lock);
        return seen;
    }

    static std::string Title()
    {
        std::function<std::string()> title = []
        {
            wxMainFrm* frame = MainFrame();
            return frame ? frame->GetTitle().utf8_string() : std::string();
        };
        std::string text;
        OnGui(title, text);
        return text;
    }

    static constexpr int StartMessageId = 22;
    StartMessageSeen seen;
};

// The start message comes once the window shows the job it was started
// with, and the untouched job is not marked as changed ("*" in the title).
TEST_F(StartMessage, ComesAfterTheJobGivenAtTheStart)
{
    StartWindow(true);
    const StartMessageSeen shown = Seen();
    EXPECT_EQ(shown.sheets, 2);
    EXPECT_NE(shown.title.find("booklet"), std::string::npos) << shown.title;
    EXPECT_EQ(shown.title.find('*'), std::string::npos) << shown.title;
    EXPECT_EQ(Title().find('*'), std::string::npos) << Title();
    CloseAndEnd();
}

// A start without a job is not marked as changed either.
TEST_F(StartMessage, AStartWithoutAJobIsNotMarkedChanged)
{
    StartWindow(false);
    const StartMessageSeen shown = Seen();
    EXPECT_EQ(shown.title.find('*'), std::string::npos) << shown.title;
    EXPECT_EQ(Title().find('*'), std::string::npos) << Title();
    CloseAndEnd();
}
