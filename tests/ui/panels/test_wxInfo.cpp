// The message box: which button or key gives which answer, which answers are
// remembered (also across a restart), how the box is laid out and placed,
// and how a worker's question reaches the GUI thread and comes back. Every
// box runs through a scripted modal runner; the test's thread is the GUI
// thread.

#include "KitTestApp.h"
#include "../kit/WorkerRequestStandIn.h"

#include "BusyState.h"
#include "DisplayScale.h"
#include "KitHost.h"
#include "KitState.h"
#include "ModalRunner.h"
#include "PaletteData.h"
#include "RememberedAnswers.h"
#include "StoredPresets.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "UConfig.h"
#include "wxInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/weakref.h>

using kit_test::WorkerRequestStandIn;

namespace
{

// The answer a runner gives when the dialog did not end (a key it let pass).
constexpr int StillOpen = -1000;

// wxEVT_CHAR_HOOK reaches a dialog before the focused control handles the key, so the tests need
// no particular focus to press Escape.
wxKeyEvent EscapeKey()
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    return key;
}

// The return code is read only once the box has finished; a key that the box let pass gives
// StillOpen, which equals none of the answers the tests expect from a closed box.
int PressEscape(wxDialog& dialog)
{
    wxKeyEvent key = EscapeKey();
    dialog.ProcessWindowEvent(key);
    auto& box = dynamic_cast<wxIDialog&>(dialog);
    return box.IsFinished() ? box.GetReturnCode() : StillOpen;
}

// A button that does not end the box, such as a disabled one, gives StillOpen here in place of
// whatever PressDialogButton returned.
int Press(wxDialog& dialog, int id)
{
    auto& box = dynamic_cast<wxIDialog&>(dialog);
    const int code = PressDialogButton(dialog, id);
    return box.IsFinished() ? code : StillOpen;
}

// Points a variable of the environment elsewhere for one test.
class ScopedEnvironment
{
public:
    // Keeps the name pointer and not a copy of the text, so the name must outlive the object;
    // string literals do.
    ScopedEnvironment(const char* name, const wxString& value) : name(name)
    {
        const char* old = std::getenv(name);
        had = old != nullptr;
        // The old value is copied before setenv runs, because setenv may invalidate the pointer
        // that getenv returned.
        saved = old ? old : "";
        ::setenv(name, value.utf8_str().data(), 1);
    }
    // A variable that was unset is removed again and not left behind as an empty one, which is why
    // had is kept apart from saved.
    ~ScopedEnvironment()
    {
        if (had)
            ::setenv(name, saved.c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    const char* name;
    bool had = false;
    std::string saved;
};

// Gives each test a parent frame of its own, an empty table of remembered answers and its own
// thread as the GUI thread. The frame records the thread of each MarkCommandEvent it receives, so
// a test can tell both how often the parent was told and from where.
class MessageBoxTest : public ::testing::Test
{
protected:
    // The texts are loaded once for the whole suite, since tests compare button labels with
    // GetTextForKey. The text table is built before the language file is read into it.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
    void SetUp() override
    {
        SetGuiThreadId(std::this_thread::get_id());
        ClearRememberedAnswers();
        frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(100, 100), wxSize(400, 300));
        frame->Show();
        frame->Bind(MarkCommandEvent,
                    [this](wxMarkCommandEvent& event)
                    {
                        // The lock is needed because worker threads call Notifications() while the
                        // GUI thread may be adding an entry.
                        std::lock_guard<std::mutex> lock(notifiedLock);
                        notifiedThreads.push_back(std::this_thread::get_id());
                        // Each notification must carry the id -1 and a result pointer; checking it
                        // here covers all tests that let a box close.
                        EXPECT_EQ(event.GetId(), -1);
                        EXPECT_NE(event.result, nullptr);
                    });
    }
    void TearDown() override
    {
        // An empty runner puts the default one back. This has to happen before the fixture goes,
        // because a runner installed by Script holds a pointer to it.
        SetModalRunner(ModalRunner());
        AllowModalDialogs();
        ClearRememberedAnswers();
        frame->Destroy();
        // Handles events still queued for the frame while the fixture's members, which its handler
        // uses, are alive.
        wxTheApp->ProcessPendingEvents();
        // Undoes a test that replaced the GUI thread id, as the headless case does with an id that
        // belongs to no thread.
        SetGuiThreadId(std::this_thread::get_id());
    }

    // Installs a runner that does what act says with each dialog and counts
    // the dialogs.
    void Script(std::function<int(wxDialog&)> act)
    {
        ModalRunner runner;
        // act is captured by value, so the script stays valid after the caller's temporary lambda
        // is gone; what that lambda itself captured by reference must still outlive the showing.
        runner.runDialog = [this, act](wxDialog& dialog)
        {
            ++dialogs;
            return act(dialog);
        };
        SetModalRunner(runner);
    }

    // Runs the box's dialog through a runner that hands the built dialog to
    // look at before answering with the button.
    void Inspect(std::function<void(wxIDialog&)> look, int answerId)
    {
        // Passes on the code of PressDialogButton without asking whether the box has finished, so
        // the answer button named here has to be one that really closes the box.
        Script(
            [look, answerId](wxDialog& dialog)
            {
                look(dynamic_cast<wxIDialog&>(dialog));
                return PressDialogButton(dialog, answerId);
            });
    }

    // Takes the lock, so it may be called from a worker as well as from the test's thread. The
    // lock is not recursive: never call this while holding notifiedLock.
    size_t Notifications()
    {
        std::lock_guard<std::mutex> lock(notifiedLock);
        return notifiedThreads.size();
    }

    wxFrame* frame = nullptr;
    // Counts the dialogs that reached a scripted runner. A box that is refused, already remembered
    // or shown by the default runner leaves it unchanged.
    std::atomic<int> dialogs{0};
    std::mutex notifiedLock;
    // One entry for each notification, holding the thread that ran the frame's handler.
    std::vector<std::thread::id> notifiedThreads;
};

} // namespace

TEST_F(MessageBoxTest, ButtonsAndEscapeGiveTheirAnswers)
{
    const Nadpis first("First", 6400);
    const Nadpis second("Second", 6401);
    const Nadpis third("Third", 6402);
    struct Case
    {
        const char* what;
        int flags;
        std::vector<Nadpis> custom;
        // The answer Escape gives when there is no Cancel button; -1 means none is set, while 0 is
        // a real answer.
        int escapeAnswer;
        std::vector<int> disabled;
        // A button id, or 0 for Escape.
        int press;
        int expected;
    };
    // Flags are bits, and a standard button answers with its own bit: 3 is OK (1) plus Cancel (2),
    // 12 is Yes (4) plus No (8). A custom button answers with its id. Escape prefers Cancel, so
    // flags 6 with the Escape answer 6402 still gives 2; then comes the Escape answer, then OK if
    // it stands alone. With none of these, as for Yes and No, the box stays open.
    const Case cases[] = {
        {"OK of OK and Cancel", 3, {}, -1, {}, 5100, 1},
        {"Cancel of OK and Cancel", 3, {}, -1, {}, 5101, 2},
        {"Escape with Cancel", 3, {}, -1, {}, 0, 2},
        {"Escape with Cancel and an Escape answer", 6, {third}, 6402, {}, 0, 2},
        {"Yes", 12, {}, -1, {}, 5103, 4},
        {"No", 14, {}, -1, {}, 5104, 8},
        {"Escape of Yes and No does nothing", 12, {}, -1, {}, 0, StillOpen},
        {"Escape of OK alone", 1, {}, -1, {}, 0, 1},
        {"Escape of OK and Yes does nothing", 5, {}, -1, {}, 0, StillOpen},
        {"Escape answer without Cancel", 0, {first, second, third}, 6402, {}, 0, 6402},
        {"Escape answer 0", 4, {}, 0, {}, 0, 0},
        {"Ignore", 16 | 32 | 64, {}, -1, {}, 5117, 16},
        {"Ignore next", 16 | 32 | 64, {}, -1, {}, 7445, 32},
        {"Extra", 16 | 32 | 64, {}, -1, {}, 7826, 64},
        {"Custom button", 2, {first, second, third}, -1, {}, 6402, 6402},
        {"Disabled custom button", 0, {first, second, third}, -1, {6401}, 6401, StillOpen},
        {"Enabled beside a disabled one", 0, {first, second, third}, -1, {6401}, 6400, 6400},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ArrayNadpis custom;
        for (const Nadpis& n : c.custom)
            custom.Add(n);
        // The third argument asks for the do-not-show box, which the script below finds under the
        // name "check" and ticks.
        wxInfo box(frame, NeverRememberedMessageId, true, c.flags, "Message", "Title", wxString(), custom);
        box.escapeAnswer = c.escapeAnswer;
        box.disabledButtons = c.disabled;
        Script([&c](wxDialog& dialog)
               {
                   // The user ticks the do-not-show box each time: message id 3
                   // is never remembered all the same.
                   if (auto* dontShow = dynamic_cast<wxCheckBox*>(dialog.FindWindow("check")))
                       dontShow->SetValue(true);
                   return c.press == 0 ? PressEscape(dialog) : Press(dialog, c.press);
               });
        bool shown = false;
        EXPECT_EQ(box.ShowModal(&shown), c.expected);
        // The flag tells that a box came up, not that it was answered: it is true for the
        // StillOpen rows too.
        EXPECT_TRUE(shown);
        // The pointer is cleared when the showing ends, so nobody can reach a dialog that is gone.
        EXPECT_EQ(box.dialog, nullptr);
    }
    // Checked once after the loop: not one of the ticked answers above may have left an entry.
    EXPECT_EQ(GetRememberedAnswers().GetCount(), 0);
}

TEST_F(MessageBoxTest, ATickedAnswerIsGivenLaterWithoutABox)
{
    Script([](wxDialog& dialog)
           {
               dynamic_cast<wxCheckBox*>(dialog.FindWindow("check"))->SetValue(true);
               return Press(dialog, 5103);
           });
    wxInfo box(frame, 40, true, 14, "Replace the file?", "Question");
    bool shown = false;
    EXPECT_EQ(box.ShowModal(&shown), 4);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(box.dontShowTicked);
    EXPECT_EQ(dialogs, 1);
    // The parent hears once for each box that closed, so this count separates a real showing from
    // an answer taken from the table.
    EXPECT_EQ(Notifications(), 1u);

    wxInfo again(frame, 40, true, 14, "Replace the file?", "Question");
    // Set to true beforehand, so that the false expected below can only come from ShowModal
    // writing it.
    shown = true;
    EXPECT_EQ(again.ShowModal(&shown), 4);
    EXPECT_FALSE(shown);
    EXPECT_EQ(dialogs, 1);
    // No box closed: nobody is told.
    EXPECT_EQ(Notifications(), 1u);
    // Nothing is built for a remembered id either.
    again.CreateDialog();
    EXPECT_EQ(again.dialog, nullptr);

    // Once the entry is gone the same wxInfo object asks again, which shows that the table is
    // consulted at each showing and not just at construction.
    RemoveRememberedAnswer(40);
    EXPECT_EQ(again.ShowModal(&shown), 4);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialogs, 2);
}

TEST_F(MessageBoxTest, SomeTickedAnswersAreNeverRemembered)
{
    struct Case
    {
        const char* what;
        int messageId;
        int press;
        std::vector<int> never;
        bool remembered;
    };
    // A ticked answer is kept unless it is Cancel, the message has the id
    // NeverRememberedMessageId, or the answer is in the request's own list. That list bars answers
    // and not the message: with {6401, 6402} barred, pressing 6401 leaves nothing, while 6400 is
    // kept. The rows use different ids, so one row's kept answer cannot silence the next box.
    const Case cases[] = {
        {"Cancel", 41, 5101, {}, false},
        {"the message id of never", NeverRememberedMessageId, 5103, {}, false},
        {"an answer in the request's list", 42, 6401, {6401, 6402}, false},
        {"another answer of that request", 43, 6400, {6401, 6402}, true},
        {"No", 44, 5104, {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ArrayNadpis custom;
        custom.Add(Nadpis("A", 6400));
        custom.Add(Nadpis("B", 6401));
        wxInfo box(frame, c.messageId, true, 14, "Message", "Title", wxString(), custom);
        box.neverRemembered = c.never;
        Script([&c](wxDialog& dialog)
               {
                   dynamic_cast<wxCheckBox*>(dialog.FindWindow("check"))->SetValue(true);
                   return Press(dialog, c.press);
               });
        const int answer = box.ShowModal();
        int kept = 0;
        // Find tells whether there is an entry and writes its answer through the pointer; a null
        // pointer, as used further down, asks just for the first.
        EXPECT_EQ(GetRememberedAnswers().Find(c.messageId, &kept), c.remembered);
        if (c.remembered)
        {
            EXPECT_EQ(kept, answer);
        }
    }
    // Not ticked: nothing, whatever the answer.
    Script([](wxDialog& dialog) { return Press(dialog, 5103); });
    // Id 45 is not used by the rows above, so the missing entry can only be due to the box being
    // left unticked.
    wxInfo box(frame, 45, true, 14, "Message", "Title");
    EXPECT_EQ(box.ShowModal(), 4);
    EXPECT_FALSE(GetRememberedAnswers().Find(45, nullptr));
}

TEST_F(MessageBoxTest, RememberedAnswersSurviveARestartThroughTheSettings)
{
    // The folder is declared before the two variables and so destroyed after them: the environment
    // points back to its old place before the folder object goes.
    TempFolder home("vlxinfo");
    // Both variables are redirected before the first UConfig is made, so the settings are written
    // to and read from the temporary folder and not the user's own.
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", home.Path());
    const ScopedEnvironment user("HOME", home.Path());

    Script([](wxDialog& dialog)
           {
               dynamic_cast<wxCheckBox*>(dialog.FindWindow("check"))->SetValue(true);
               return Press(dialog, 5104);
           });
    wxInfo box(frame, 46, true, 12, "Keep the colours?", "Question");
    ASSERT_EQ(box.ShowModal(), 8);
    {
        // The block ends this UConfig before another one opens the same settings, so the second
        // has to read what was stored and cannot share the first one's state.
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        ASSERT_TRUE(SaveRememberedAnswers(config));
    }
    // The program ends; the next one reads the table at its start.
    ClearRememberedAnswers();
    {
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        LoadRememberedAnswers(config);
    }
    wxInfo later(frame, 46, true, 12, "Keep the colours?", "Question");
    bool shown = true;
    // The table was emptied in between, so 8 without a box can only have come from the settings.
    // The dialog count stays at 1 from the first showing.
    EXPECT_EQ(later.ShowModal(&shown), 8);
    EXPECT_FALSE(shown);
    EXPECT_EQ(dialogs, 1);
}

TEST_F(MessageBoxTest, TheRememberedTableAnswersForMissingIdsAndIndexes)
{
    SetRememberedAnswer(7, 4);
    SetRememberedAnswer(9, 1);
    // Keys are read by position: 0 gives 7 and 1 gives 9, while an index past the end gives -1 and
    // not an error.
    EXPECT_EQ(GetRememberedAnswerKey(0), 7);
    EXPECT_EQ(GetRememberedAnswerKey(1), 9);
    EXPECT_EQ(GetRememberedAnswerKey(2), -1);
    // Removing an id that is not there changes nothing. Removing 7 closes the gap, so 9 moves from
    // position 1 to 0; a loop that removes entries by index has to allow for that.
    RemoveRememberedAnswer(8);
    EXPECT_EQ(GetRememberedAnswers().GetCount(), 2);
    RemoveRememberedAnswer(7);
    EXPECT_EQ(GetRememberedAnswerKey(0), 9);
    EXPECT_EQ(GetRememberedAnswers().GetPairs(), (std::vector<std::pair<int, int>>{{9, 1}}));
}

TEST_F(MessageBoxTest, StandardButtonsComeInTheirOrderThenTheCustomOnes)
{
    ArrayNadpis custom;
    custom.Add(Nadpis("Later", 6400));
    custom.Add(Nadpis("Never", 6401));
    // 127 is the sum of the seven flag bits 1 to 64, so each standard button appears.
    wxInfo box(frame, 3, false, 127, "Message", "Title", wxString(), custom);
    // Replaces the text of the Yes button only; its id and its answer stay the same.
    box.yesLabel = "Replace";
    std::vector<std::pair<int, wxString>> seen;
    Inspect(
        [&seen](wxIDialog& dialog)
        {
            // Left to right as laid out.
            std::vector<wxButton*> buttons;
            for (wxWindow* child : dialog.GetChildren())
                if (auto* button = dynamic_cast<wxButton*>(child))
                    buttons.push_back(button);
            // The order of the children need not be the order on screen, so the buttons are sorted
            // by their x position. Comparing y as well proves that they stand in one row.
            std::sort(buttons.begin(), buttons.end(),
                      [](wxButton* a, wxButton* b) { return a->GetPosition().x < b->GetPosition().x; });
            for (wxButton* button : buttons)
            {
                seen.emplace_back(button->GetId(), button->GetLabel());
                EXPECT_EQ(button->GetPosition().y, buttons.front()->GetPosition().y);
            }
            // No button may be the default one, so that Enter does not choose an answer by way of
            // a default item.
            EXPECT_FALSE(dialog.GetDefaultItem());
        },
        5101);
    EXPECT_EQ(box.ShowModal(), 2);
    // The order on screen does not follow the flag bits: OK is bit 1 yet comes fourth, and Cancel
    // is bit 2 yet comes last of the standard buttons. The custom buttons follow in the order they
    // were added.
    const std::vector<std::pair<int, wxString>> expected = {
        {5103, "Replace"},
        {7826, GetTextForKey("MSG/ANOTHERREPLACEALL")},
        {5104, GetTextForKey("NO")},
        {5100, GetTextForKey("OK")},
        {5117, GetTextForKey("IGNORE")},
        {7445, GetTextForKey("IGNORENEXT")},
        {5101, GetTextForKey("CANCEL")},
        {6400, "Later"},
        {6401, "Never"},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(MessageBoxTest, TheButtonColumnHoldsTheCustomButtonsTheFirstFocusedAndDisabledOnesGrey)
{
    ArrayNadpis custom;
    custom.Add(Nadpis("Continue", 6400));
    custom.Add(Nadpis("Show options", 6401));
    custom.Add(Nadpis("Cancel", 6402));
    // The last argument puts the custom buttons into a column beside the text in place of the
    // usual row.
    wxInfo box(frame, 3, false, 0, "Export options are active.", "Export", wxString(), custom, true);
    // Names the button as an offset from DisabledButtonBase: 1 greys the second custom button,
    // 6401, while its neighbours stay enabled.
    box.disabledButtons = {DisabledButtonBase + 1};
    Inspect(
        [](wxIDialog& dialog)
        {
            wxWindow* first = dialog.FindWindow(6400);
            wxWindow* second = dialog.FindWindow(6401);
            wxWindow* third = dialog.FindWindow(6402);
            // A failed ASSERT leaves just this lambda. The runner then still presses the answer
            // button, so the box closes and the test does not hang.
            ASSERT_TRUE(first && second && third);
            // One above the other, as wide as the column, right of the text.
            EXPECT_EQ(first->GetPosition().x, third->GetPosition().x);
            EXPECT_LT(first->GetPosition().y, second->GetPosition().y);
            EXPECT_LT(second->GetPosition().y, third->GetPosition().y);
            EXPECT_EQ(first->GetSize().x, third->GetSize().x);
            EXPECT_GT(first->GetPosition().x,
                      dialog.messageText->GetPosition().x + dialog.messageText->GetSize().x);
            EXPECT_TRUE(first->IsEnabled());
            EXPECT_FALSE(second->IsEnabled());
            EXPECT_TRUE(third->IsEnabled());
            EXPECT_EQ(wxWindow::FindFocus(), first);
        },
        6400);
    EXPECT_EQ(box.ShowModal(), 6400);
}

TEST_F(MessageBoxTest, TheChoiceFollowsTheCheckBoxAndItsCallbackRewritesTheMessage)
{
    // Holds what one call of the callback received, copied at once, because the data pointer need
    // not stay valid after the call.
    struct Call
    {
        wxString entry;
        double data0;
        int number;
        bool flag;
    };
    std::vector<Call> calls;
    wxInfo box(frame, 3, false, 0, "Corrections made for A4.", "Export", wxString(), ArrayNadpis(), true);
    // Buttons, choices and labels are added after construction; they take effect because the
    // dialog is built only when the box is shown.
    box.customButtons.Add(Nadpis("Continue", 6400));
    box.choices.Add("A4 press");
    box.choices.Add("B2 press");
    box.choices.Add("Silent");
    box.choiceIndex = 0;
    box.checkLabel = "Enable the corrections";
    box.checkValue = false;
    box.callbackData[0] = 2.5;
    box.callbackNumber = 7;
    box.callbackFlag = true;
    // Returns the new message for the chosen entry. An empty string means that the message on
    // display stays as it is.
    box.choiceCallback = [&calls](const wxString& entry, double* data, int number, bool flag) -> wxString
    {
        calls.push_back({entry, data[0], number, flag});
        return entry == "Silent" ? wxString() : "Corrections made for " + entry + ".";
    };
    Inspect(
        [](wxIDialog& dialog)
        {
            ASSERT_TRUE(dialog.choice && dialog.checkBox && dialog.messageText);
            EXPECT_EQ(dialog.choice->GetName(), "choice");
            EXPECT_EQ(dialog.checkBox->GetName(), "check");
            // Runs the update handlers at once; otherwise they would wait for the next idle time,
            // which a scripted runner does not provide.
            dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
            // While the check box is unticked both the choice and the message are grey; ticking it
            // enables the two together.
            EXPECT_FALSE(dialog.choice->IsEnabled());
            EXPECT_FALSE(dialog.messageText->IsEnabled());
            dialog.checkBox->SetValue(true);
            dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
            EXPECT_TRUE(dialog.choice->IsEnabled());
            EXPECT_TRUE(dialog.messageText->IsEnabled());

            // SetSelection sends no event by itself, so the wxEVT_CHOICE that a user's click would
            // cause is made by hand. The selection is set first so that the handler finds control
            // and event in agreement.
            const auto choose = [&dialog](int index)
            {
                dialog.choice->SetSelection(index);
                wxCommandEvent chosen(wxEVT_CHOICE, dialog.choice->GetId());
                chosen.SetEventObject(dialog.choice);
                chosen.SetInt(index);
                dialog.choice->ProcessWindowEvent(chosen);
            };
            choose(1);
            EXPECT_EQ(dialog.messageText->GetLabelText(), "Corrections made for B2 press.");
            // Entry 2 is "Silent", whose callback returns an empty string, so the text of entry 1
            // remains.
            choose(2);
            EXPECT_EQ(dialog.messageText->GetLabelText(), "Corrections made for B2 press.");
        },
        6400);
    EXPECT_EQ(box.ShowModal(), 6400);
    // Two choices made, two calls: the entry preselected by choiceIndex 0 does not trigger the
    // callback when the box opens.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].entry, "B2 press");
    EXPECT_EQ(calls[0].data0, 2.5);
    EXPECT_EQ(calls[0].number, 7);
    EXPECT_TRUE(calls[0].flag);
    // Read back after the showing.
    EXPECT_EQ(box.choiceIndex, 2);
    EXPECT_TRUE(box.checkValue);
}

TEST_F(MessageBoxTest, ANarrowBoxIsWidenedAndAWideMessageWrapsAtHalfTheWorkArea)
{
    // Taken from the display the parent frame is on, as this is the width the box has to respect
    // when it wraps.
    const int half = wxDisplay(static_cast<unsigned>(wxDisplay::GetFromWindow(frame))).GetClientArea().width / 2;
    wxString longMessage;
    // Sixty words of equal length make a line that needs wrapping on an ordinary display, and
    // their breaks are easy to predict.
    for (int i = 0; i < 60; ++i)
        longMessage += wxString::Format("word%02d ", i);
    longMessage.Trim();

    struct Case
    {
        const char* what;
        wxString message;
        bool usePosition;
    };
    const Case cases[] = {
        {"short", "Done.", false},
        {"long", longMessage, false},
        {"long at a position", longMessage, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxInfo box(frame, 3, false, 1, c.message, "Title");
        box.usePosition = c.usePosition;
        // Set in all rows, but it counts only where usePosition is true.
        box.position = wxPoint(640, 512);
        Inspect(
            [&c, half](wxIDialog& dialog)
            {
                EXPECT_EQ(dialog.GetFont().GetPointSize(), GetInterfaceFontSize());
                const wxString label = dialog.messageText->GetLabelText();
                // Measured on the message as given and not on the label, because the label may
                // already contain line breaks.
                const int oneLine = dialog.messageText->GetTextExtent(c.message).x;
                // A message that fits into half the work area stays on one line, and so does one
                // of any length when the box has a position of its own.
                if (oneLine <= half || c.usePosition)
                {
                    EXPECT_EQ(label, c.message);
                }
                else
                {
                    // The '\0' turns off wxSplit's escape character, so the label is split at line
                    // breaks and nothing else.
                    const wxArrayString lines = wxSplit(label, '\n', '\0');
                    EXPECT_GT(lines.size(), 1u);
                    int widest = 0;
                    for (const wxString& line : lines)
                        widest = std::max(widest, dialog.messageText->GetTextExtent(line).x);
                    // Checks the break from both sides: the widest line stays within half the work
                    // area, but with one more word it would not. A box that broke lines too early
                    // would pass the first check and fail the second.
                    EXPECT_LE(widest, half);
                    // Each line but the last could not take the next word.
                    const int word = dialog.messageText->GetTextExtent(" word00").x;
                    EXPECT_GT(widest + word, half);
                }
                if (c.message == "Done.")
                {
                    // The short message needs less room than this, so the box gets exactly the
                    // minimum width, 200 scaled for the display.
                    EXPECT_EQ(dialog.GetSize().x, GetHiDpiScaled(200));
                }
                else
                {
                    EXPECT_GT(dialog.GetSize().x, GetHiDpiScaled(200));
                }
            },
            5100);
        EXPECT_EQ(box.ShowModal(), 1);
    }
}

TEST_F(MessageBoxTest, TheBoxIsCentredOnItsPositionOrItsParentAndShowsNoIcon)
{
    struct Case
    {
        const char* what;
        bool usePosition;
        wxPoint position;
    };
    // The third point lies so close to the corner that a box centred on it would start left of and
    // above the screen.
    const Case cases[] = {
        {"on the parent", false, wxPoint()},
        {"on a point", true, wxPoint(700, 600)},
        {"near the top left corner", true, wxPoint(10, 20)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxInfo box(frame, 3, false, 3, "Where am I?", "Title");
        box.usePosition = c.usePosition;
        box.position = c.position;
        Inspect(
            [this, &c](wxIDialog& dialog)
            {
                const wxRect rect = dialog.GetRect();
                // Halving whole numbers can lose a pixel, hence the tolerance of 1 in the
                // comparisons below.
                const wxPoint centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
                if (!c.usePosition)
                {
                    const wxRect parent = frame->GetRect();
                    EXPECT_NEAR(centre.x, parent.x + parent.width / 2, 1);
                    EXPECT_NEAR(centre.y, parent.y + parent.height / 2, 1);
                }
                else if (c.position.x > rect.width / 2 && c.position.y > rect.height / 2)
                {
                    EXPECT_NEAR(centre.x, c.position.x, 1);
                    EXPECT_NEAR(centre.y, c.position.y, 1);
                }
                else
                {
                    EXPECT_EQ(rect.GetTopLeft(), wxPoint(0, 0));
                }
                // Looks for a wxStaticBitmap among the direct children, the class wxWidgets uses
                // for a picture in a dialog.
                for (wxWindow* child : dialog.GetChildren())
                    EXPECT_EQ(dynamic_cast<wxStaticBitmap*>(child), nullptr);
                // Without a close box or system menu the title bar offers no way out that would
                // bypass the buttons and the Escape rules.
                EXPECT_FALSE(dialog.HasFlag(wxCLOSE_BOX));
                EXPECT_FALSE(dialog.HasFlag(wxSYSTEM_MENU));
            },
            5100);
        EXPECT_EQ(box.ShowModal(), 1);
    }
}

TEST_F(MessageBoxTest, TheFootnoteAndTheDoNotShowBoxComeBelowTheButtons)
{
    wxInfo box(frame, 47, true, 3, "Message", "Title", "A small note");
    box.dontShowLabel = "Do not ask again this session";
    // The do-not-show box opens already ticked, so pressing OK without touching it counts as a
    // wish to be remembered.
    box.dontShowStart = true;
    Inspect(
        [](wxIDialog& dialog)
        {
            auto* dontShow = dynamic_cast<wxCheckBox*>(dialog.FindWindow("check"));
            ASSERT_NE(dontShow, nullptr);
            EXPECT_EQ(dontShow->GetLabel(), "Do not ask again this session");
            EXPECT_TRUE(dontShow->GetValue());
            wxWindow* ok = dialog.FindWindow(5100);
            wxStaticText* note = nullptr;
            // The message is a wxStaticText as well, so the footnote is told apart by its text.
            for (wxWindow* child : dialog.GetChildren())
                if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabel() == "A small note")
                    note = text;
            ASSERT_NE(note, nullptr);
            // From top to bottom: buttons, footnote, do-not-show box.
            EXPECT_GT(note->GetPosition().y, ok->GetPosition().y);
            EXPECT_GT(dontShow->GetPosition().y, note->GetPosition().y);
        },
        5100);
    EXPECT_EQ(box.ShowModal(), 1);
    // Started ticked and left so: the answer is kept.
    EXPECT_TRUE(GetRememberedAnswers().Find(47, nullptr));
}

TEST_F(MessageBoxTest, TheBusyStateCanRefuseTheBox)
{
    // This script would answer OK, which is 1. Getting 2 below therefore shows that the runner was
    // not reached.
    Script([](wxDialog& dialog) { return Press(dialog, 5100); });
    BusyState& busy = GetBusyState();
    // While this hold lasts a box is refused with the Cancel answer, even though there is a parent
    // and a GUI thread.
    busy.HoldBusyForUnload();
    wxInfo box(frame, 3, false, 3, "Message", "Title");
    EXPECT_EQ(box.ShowModal(), 2);

    // A worker's request is refused on the GUI side alike.
    WorkerRequestStandIn standIn;
    std::future<int> worker = std::async(std::launch::async, [this]
                                         {
                                             wxInfo asked(frame, 3, false, 3, "Message", "Title");
                                             return asked.ShowModal();
                                         });
    // The worker waits for the GUI thread, which is this one. Calling get() straight away would
    // block the thread that has to serve the request, so events are pumped until the future is
    // ready.
    ASSERT_TRUE(WorkerRequestStandIn::PumpUntil(
        [&worker] { return worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(worker.get(), 2);
    // The busy state is shared by the whole program; without this release the boxes of later tests
    // would be refused too.
    busy.ReleaseUnloadHold();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(Notifications(), 0u);
}

TEST_F(MessageBoxTest, AWorkersQuestionIsShownOnTheGuiThreadAndItsAnswerComesBack)
{
    WorkerRequestStandIn standIn;
    std::thread::id runnerThread;
    Script([&runnerThread](wxDialog& dialog)
           {
               // Noted inside the runner, so the comparison below shows where the dialog itself
               // ran and not where the question was asked.
               runnerThread = std::this_thread::get_id();
               dynamic_cast<wxCheckBox*>(dialog.FindWindow("check"))->SetValue(true);
               return Press(dialog, 5104);
           });
    bool shown = false;
    // shown is written by the worker and read here only after get(), which makes the worker's
    // writes visible to this thread.
    std::future<int> worker = std::async(std::launch::async, [this, &shown]
                                         {
                                             wxInfo asked(frame, 48, true, 12, "Overwrite?", "Question");
                                             const int answer = asked.ShowModal(&shown);
                                             // The GUI side told the parent before the worker went on.
                                             EXPECT_EQ(Notifications(), 1u);
                                             return answer;
                                         });
    ASSERT_TRUE(WorkerRequestStandIn::PumpUntil(
        [&worker] { return worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(worker.get(), 8);
    EXPECT_TRUE(shown);
    EXPECT_EQ(runnerThread, std::this_thread::get_id());
    // The worker applied the remember rule to its answer.
    int kept = 0;
    // The box was ticked and answered with No, so id 48 must hold 8, just as if the question had
    // come from the GUI thread.
    EXPECT_TRUE(GetRememberedAnswers().Find(48, &kept));
    EXPECT_EQ(kept, 8);
    ASSERT_EQ(Notifications(), 1u);
    EXPECT_EQ(notifiedThreads[0], std::this_thread::get_id());
}

TEST_F(MessageBoxTest, WithoutAMainWindowOrAParentOrAGuiNobodyIsAsked)
{
    WorkerRequestStandIn standIn;
    Script([](wxDialog& dialog) { return Press(dialog, 5100); });

    // No main window: the worker is woken with its preset answer.
    standIn.mainWindow = false;
    bool shown = false;
    std::future<int> worker = std::async(std::launch::async, [this, &shown]
                                         {
                                             wxInfo asked(frame, 49, true, 3, "Message", "Title");
                                             return asked.ShowModal(&shown);
                                         });
    ASSERT_TRUE(WorkerRequestStandIn::PumpUntil(
        [&worker] { return worker.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(worker.get(), 2);
    EXPECT_TRUE(shown);
    EXPECT_EQ(standIn.posted, 1);

    // No parent: the flags answer (or the caller's own no-ask answer),
    // without any event.
    struct Case
    {
        int flags;
        int custom;
        int noParentAnswer;
        int expected;
    };
    // Without a parent, OK among the flags gives 1, otherwise Yes gives 4, otherwise the answer is
    // 0, even if there is a Cancel or a custom button. A noParentAnswer other than -1 goes before
    // the flags, and 0 counts as one: flags 3 with 0 gives 0 and not 1.
    const Case cases[] = {
        {3, 0, -1, 1}, {12, 0, -1, 4}, {14, 0, -1, 4}, {2, 0, -1, 0}, {0, 6400, -1, 0}, {12, 0, 8, 8}, {3, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        // Joined at once, so the row that the lambda refers to outlives the thread and the rows
        // run one after another.
        std::thread([&c]
                    {
                        wxInfo asked(nullptr, 50, true, c.flags, "Message", "Title");
                        if (c.custom)
                            asked.customButtons.Add(Nadpis("Custom", c.custom));
                        asked.noParentAnswer = c.noParentAnswer;
                        bool untouched = true;
                        EXPECT_EQ(asked.ShowModal(&untouched), c.expected);
                        // This path does not write the flag at all: it keeps the true it was
                        // given.
                        EXPECT_TRUE(untouched);
                    })
            .join();
    }
    // Still 1 from the request without a main window; the rows without a parent posted nothing.
    EXPECT_EQ(standIn.posted, 1);

    // No GUI at all (a headless run): no window, on whatever thread.
    SetGuiThreadId(std::thread::id());
    wxInfo headless(frame, 51, true, 3, "Message", "Title");
    EXPECT_EQ(headless.ShowModal(&shown), 2);
    // shown was true from the first worker's request, so here ShowModal has written false. With a
    // parent the headless answer is Cancel; without one the flags decide, so 12 gives Yes.
    EXPECT_FALSE(shown);
    wxInfo parentless(nullptr, 51, true, 12, "Message", "Title");
    EXPECT_EQ(parentless.ShowModal(), 4);
    std::thread([this]
                {
                    wxInfo asked(frame, 51, true, 3, "Message", "Title");
                    EXPECT_EQ(asked.ShowModal(), 2);
                })
        .join();
    EXPECT_EQ(standIn.posted, 1);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(Notifications(), 0u);
}

TEST_F(MessageBoxTest, ManyWorkersAskingAtOnceEachGetTheirOwnAnswer)
{
    // The first box stays open until every other worker's box has been
    // shown and answered from within its modal loop, as a real modal loop
    // would handle them. Each wake-up meant for another worker must leave
    // the first one waiting.
    constexpr int workers = 12;
    // Serves the workers' requests on this thread, both from the pump at the end of the test and
    // from the nested one inside the first box.
    WorkerRequestStandIn standIn;
    std::atomic<int> answered{0};
    std::atomic<bool> firstOpen{false};
    std::atomic<int> returnedEarly{0};
    // -1 matches no worker until the first box has opened, so a worker that returns before that
    // cannot take itself for the first.
    std::atomic<long> firstIndex{-1};
    Script(
        [&](wxDialog& dialog)
        {
            auto& box = dynamic_cast<wxIDialog&>(dialog);
            // The message ends in the worker's number, "Worker 7" giving 7, which tells the script
            // whose box it has before it.
            const long index = std::stol(box.messageText->GetLabelText().AfterLast(' ').ToStdString());
            // exchange lets exactly one dialog see false. That one stays open and pumps until
            // answered is 11, while the other eleven are shown and answered inside its loop.
            if (!firstOpen.exchange(true))
            {
                firstIndex = index;
                EXPECT_TRUE(WorkerRequestStandIn::PumpUntil([&] { return answered == workers - 1; }));
            }
            ++answered;
            // Worker 7 gets 6407, so an answer delivered to the wrong worker shows up as a wrong
            // value.
            return Press(dialog, static_cast<int>(6400 + index));
        });
    std::vector<std::future<int>> asked;
    std::atomic<int> done{0};
    for (int i = 0; i < workers; ++i)
        asked.push_back(std::async(std::launch::async,
                                   [this, i, &done, &answered, &returnedEarly, &firstIndex]
                                   {
                                       wxInfo box(frame, 3, false, 0, wxString::Format("Worker %d", i), "Title");
                                       for (int b = 0; b < workers; ++b)
                                           box.customButtons.Add(Nadpis(wxString::Format("%d", b), 6400 + b));
                                       const int answer = box.ShowModal();
                                       // The first box raises answered to 12 as the last one. If
                                       // its worker is back while the count is lower, a wake-up
                                       // meant for another worker has released it.
                                       if (i == firstIndex.load() && answered.load() < workers)
                                           ++returnedEarly;
                                       ++done;
                                       return answer;
                                   }));
    // Each worker raises done as its last step, so when this ends the get() calls below have
    // nothing left to wait for from this thread.
    ASSERT_TRUE(WorkerRequestStandIn::PumpUntil([&done] { return done == workers; }));
    for (int i = 0; i < workers; ++i)
        EXPECT_EQ(asked[static_cast<size_t>(i)].get(), 6400 + i) << i;
    EXPECT_EQ(dialogs, workers);
    EXPECT_EQ(Notifications(), static_cast<size_t>(workers));
    std::lock_guard<std::mutex> lock(notifiedLock);
    for (const std::thread::id& id : notifiedThreads)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(returnedEarly, 0);
}

namespace
{

// How the box's parent goes away while the box is up.
struct ParentLoss
{
    const char* name;
    // Destroy() as the host closes its main window (the frame goes at the
    // next idle time of the box's loop), or delete at once.
    bool deferred;
    // The box's parent is a panel inside the frame that goes.
    bool panelParent;
    // The caller's answer for a box nobody can be asked; -1 none.
    int noParentAnswer;
    // What ShowModal must return: Cancel, or the caller's noParentAnswer where one is given.
    int answer;
};

// Ends the box's loop when the fault under test leaves it running, so that
// the test fails instead of hanging; a bound, never a measure.
class LoopWatchdog : public wxTimer
{
public:
    // Starts a single shot of ten seconds. The timer keeps a reference to the box and so has to be
    // destroyed before it.
    explicit LoopWatchdog(wxInfo& box) : box(box) { StartOnce(10000); }
    void Notify() override
    {
        fired = true;
        // EndModal is valid only while the modal loop runs, and the dialog may already be gone, so
        // both are checked first.
        if (box.dialog && box.dialog->IsModal())
            box.dialog->EndModal(wxID_ABORT);
    }
    bool fired = false;

private:
    wxInfo& box;
};

} // namespace

// The host may close the main window while a box over it is up (the
// introduction box when the viewer is told to quit): the box is a child of
// the window, so the window's end would take the box with it inside the
// box's own modal loop. Only a real modal loop shows the fault, so these
// boxes run for real through the default runner.
TEST_F(MessageBoxTest, ABoxWhoseParentGoesAwayEndsItsLoopUnansweredAndTellsNoParent)
{
    const ParentLoss losses[] = {
        {"frame destroyed as the host does", true, false, -1, InfoCancel},
        {"frame deleted at once", false, false, -1, InfoCancel},
        {"frame of the panel parent destroyed", true, true, -1, InfoCancel},
        {"the caller's answer for an unasked box", true, false, InfoNo, InfoNo},
    };
    for (const ParentLoss& loss : losses)
    {
        SCOPED_TRACE(loss.name);
        // Needed in each round, because the previous one ended by installing a scripted runner for
        // its follow-up box.
        SetModalRunner(ModalRunner());
        // A frame of its own, so that the fixture's frame survives and can be the parent of the
        // follow-up box.
        auto* doomed = new wxFrame(nullptr, wxID_ANY, "doomed", wxPoint(150, 150), wxSize(400, 300));
        wxWindow* parent = loss.panelParent ? static_cast<wxWindow*>(new wxPanel(doomed)) : doomed;
        doomed->Show();
        bool notified = false;
        parent->Bind(MarkCommandEvent, [&notified](wxMarkCommandEvent&) { notified = true; });
        // Turns null when the frame is destroyed, which lets the end of the round check that the
        // frame is really gone without touching a dead pointer.
        wxWeakRef<wxFrame> doomedRef(doomed);

        // OK alone: an unasked OK box would otherwise pass for answered.
        wxInfo box(parent, 61, true, InfoOk, "Message", "Title");
        box.checkLabel = "Also this";
        box.checkValue = false;
        box.noParentAnswer = loss.noParentAnswer;
        bool brokeIn = false;
        // Posts itself again until the modal loop runs, since ending the parent earlier would not
        // test the loop at all. The posted calls refer to this local function object, which stays
        // alive because ShowModal returns within its scope.
        std::function<void()> breakIn = [&]
        {
            // Waits until the box's loop runs; the user has ticked both boxes.
            if (!box.dialog || !box.dialog->IsModal())
            {
                wxTheApp->CallAfter([&breakIn] { breakIn(); });
                return;
            }
            brokeIn = true;
            // Both boxes are ticked before the parent goes. Otherwise the checks for nothing
            // remembered and nothing read back would pass without proving anything.
            box.dontShowBox->SetValue(true);
            box.dialog->checkBox->SetValue(true);
            if (loss.deferred)
                doomed->Destroy();
            else
                delete doomed;
        };
        wxTheApp->CallAfter([&breakIn] { breakIn(); });
        // Declared after the box, so it is destroyed first and cannot fire on a box that no longer
        // exists.
        LoopWatchdog watchdog(box);

        bool shown = false;
        const int answer = box.ShowModal(&shown);

        EXPECT_FALSE(watchdog.fired) << "the box's loop went on after its parent was gone";
        EXPECT_TRUE(brokeIn);
        // The box did come up, so it counts as shown; brokenOff is what tells that nobody answered
        // it.
        EXPECT_TRUE(shown);
        EXPECT_TRUE(box.brokenOff);
        // The flags hold OK alone, so an answer of InfoOk here would mean that the loss of the
        // parent was taken for a press of the button.
        EXPECT_EQ(answer, loss.answer);
        EXPECT_EQ(box.result, loss.answer);
        // Nobody answered: nothing is remembered nor read back, and the
        // parent, gone, hears nothing.
        EXPECT_FALSE(box.dontShowTicked);
        EXPECT_FALSE(GetRememberedAnswers().Find(61, nullptr));
        EXPECT_FALSE(box.checkValue);
        EXPECT_FALSE(notified);
        EXPECT_EQ(box.dialog, nullptr);
        // The request drops its pointer to the parent too, so a later use cannot reach the
        // destroyed window.
        EXPECT_EQ(box.parent, nullptr);
        EXPECT_FALSE(doomedRef);
        // The next box of the program is asked as usual.
        Script([](wxDialog& dialog) { return Press(dialog, wxID_OK); });
        // Uses the fixture's frame to show that the broken-off box left no state behind that would
        // refuse or break off the next one.
        wxInfo next(frame, 3, false, InfoOk, "Next", "Title");
        EXPECT_EQ(next.ShowModal(), InfoOk);
        EXPECT_FALSE(next.brokenOff);
    }
}

namespace
{

// Calls then from inside the box's own modal loop, once that loop runs.
void WhenUp(wxInfo& box, std::function<void()> then)
{
    // If the loop is not up yet, the call queues itself again and lets other events run in
    // between. The queued call holds a reference to the box, so the box must stay alive until then
    // has been called.
    wxTheApp->CallAfter(
        [&box, then]
        {
            if (box.dialog && box.dialog->IsModal())
                then();
            else
                WhenUp(box, then);
        });
}

} // namespace

// The host unloads the program while boxes are up, one over the other (the
// introduction box, and a question asked in its loop): nobody will answer,
// so both loops end unanswered and the busy state is free again; whatever
// is asked from then on, also by a worker, ends so at once without a box,
// until the interface starts anew. Real modal loops, as the fault needs.
