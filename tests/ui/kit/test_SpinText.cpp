/*
 * Drives the number field mostly by calling its handlers and methods directly, so that nearly all
 * cases run without a real keyboard focus or a shown window. The fixture's frame is the field's
 * parent and receives its command events as they travel up; each is stored as a snapshot, and a
 * test compares the joined kinds with what its table row expects. Rows follow one order: make a
 * field, set options and bounds, give the start value, clear the stored events, act, compare,
 * destroy. The last part paints the spin buttons into a bitmap and reads single pixels, and checks
 * the scaling of their measures against several screen resolutions.
 */
#include "KitTestApp.h"

#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "GtkScreen.h"
#include "KitEvents.h"
#include "MontazStateServices.h"
#include "PaletteData.h"
#include "SpinText.h"
#include "WindowRegistry.h"
#include "wxVSpin.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/cshelp.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/tooltip.h>

// The number field: what typed texts are taken as, what the spin buttons
// step to, what the program's values and faults look like, and how the
// spin buttons are painted.

namespace
{

// Kept outside the fixture because the DPI source is a plain function pointer, which can carry no
// state of its own. The tests built on the fixture count on 96, so a test that changes it has to
// put 96 back.
int Dpi = 96;
int ReadDpi()
{
    return Dpi;
}

// Built from its two UTF-8 bytes, so the expected texts do not depend on the encoding the compiler
// assumes for the source or on the running locale.
const wxString Degree = wxString::FromUTF8("\xC2\xB0");

// One event as the owner saw it.
struct Seen
{
    std::string kind; // "changed", "left" or "spin"
    // Value and validity keep these defaults when the event carries no DataFloat, so they mean
    // something only for an event that brought one.
    double value = 0;
    bool valid = false;
    // Copied while the event is being delivered. Reading the field's flag after the action would
    // not show whether it had been set before the owner was told.
    bool editEnded = false;
    bool fromField = false; // the event object is the text field
};

// The frame stands for the owner: command events from the field or from its inner text control
// propagate up the parent chain, so one set of handlers on the frame hears both.
class SpinTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenDpiSource(&ReadDpi);
        ClearScreenDpiY();
        frame = new wxFrame(nullptr, wxID_ANY, "number field");
        frame->Bind(wxEVT_SPINTEXT_CHANGED, [this](wxCommandEvent& e) { Record("changed", e); });
        frame->Bind(wxEVT_SPINTEXT_LEFT, [this](wxCommandEvent& e) { Record("left", e); });
        frame->Bind(wxEVT_SPINTEXT_SPIN, [this](wxCommandEvent& e) { Record("spin", e); });
    }
    // The frame takes any child windows still alive with it. A test that destroyed its field
    // leaves the pointer to it stale, so nothing here may touch it.
    void TearDown() override
    {
        frame->Destroy();
        SetScreenDpiSource(nullptr);
        ClearScreenDpiY();
    }

    // Points the fixture at the new field and forgets the former one, which still belongs to its
    // parent. A test that makes fields in a loop therefore destroys each one before the next, as
    // they share the default id.
    SpinText* Make(int unit, int decimals, bool spin = true, int id = 6400,
                   wxWindow* parent = nullptr)
    {
        field = new SpinText(parent ? parent : frame, id, unit, decimals, 80, spin, true);
        return field;
    }

    // Compares against the current field, so no event may arrive before Make has stored one. The
    // event object is either the field itself or its text control; for the latter the cast to
    // SpinText gives null, which is why the last check accepts either case.
    void Record(const char* kind, wxCommandEvent& e)
    {
        Seen seen;
        seen.kind = kind;
        auto* sender = wxDynamicCast(FindWindowOf(e), SpinText);
        seen.editEnded = field->editEnded;
        seen.fromField = e.GetEventObject() == field->GetTextCtrl();
        // The cast gives null for a missing or different payload, and the checks on its flags are
        // then skipped.
        if (auto* data = dynamic_cast<DataFloat*>(e.GetClientObject()))
        {
            seen.value = data->value;
            seen.valid = data->valid;
            EXPECT_EQ(data->second, 0);
            EXPECT_TRUE(data->recompute);
            EXPECT_FALSE(data->computeValue);
            EXPECT_TRUE(data->commit) << "records the undo step and refreshes";
        }
        EXPECT_EQ(e.GetId(), field->GetId());
        EXPECT_TRUE(sender == field || seen.fromField);
        events.push_back(seen);
    }
    static wxWindow* FindWindowOf(wxCommandEvent& e)
    {
        return wxDynamicCast(e.GetEventObject(), wxWindow);
    }

    // Joins the kinds in order of arrival, for example "spin,changed". No event at all gives an
    // empty string, so comparing with "" asserts that the owner heard nothing.
    std::string Kinds() const
    {
        std::string kinds;
        for (const Seen& s : events)
            kinds += (kinds.empty() ? "" : ",") + s.kind;
        return kinds;
    }

    // ChangeValue replaces the whole text without sending a text event, unlike SetValue. The field
    // therefore learns of the typed text only when a later step makes it read the control.
    void Type(const wxString& text) { field->GetTextCtrl()->ChangeValue(text); }
    // Calls the handler directly with a made-up event, which works on a frame that was never shown
    // and does not depend on the display handing out the focus. GainFocus does the same for the
    // opposite change.
    void LoseFocus()
    {
        wxFocusEvent lost(wxEVT_KILL_FOCUS, field->GetTextCtrl()->GetId());
        lost.SetEventObject(field->GetTextCtrl());
        field->OnTextKillFocus(lost);
    }
    void GainFocus()
    {
        wxFocusEvent gained(wxEVT_SET_FOCUS, field->GetTextCtrl()->GetId());
        gained.SetEventObject(field->GetTextCtrl());
        field->OnTextSetFocus(gained);
    }
    // Returns true when the field consumed the key. A handler that calls Skip lets the key go on
    // to the text control, which turns the result to false.
    bool Key(int code)
    {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = code;
        key.SetEventObject(field->GetTextCtrl());
        field->OnChar(key);
        return !key.GetSkipped();
    }

    wxFrame* frame = nullptr;
    SpinText* field = nullptr;
    // Grows over the whole test. A test that wants the events of one action clears it just before
    // that action.
    std::vector<Seen> events;
};

// How a field starts in a table row.
struct Start
{
    double value;
    bool valid;
};

// Each option is a bit of its own, so options could be combined in one int: Notify | UseDefault is
// 4 + 16 = 20. Plain is no bit at all.
enum Options
{
    Plain = 0,
    EmptyIsZero = 1,
    AlwaysReport = 2,
    Notify = 4,
    LetterPrefix = 8,
    UseDefault = 16,
    GreyHint = 32
};

// Expects a newly made field, because several options are only switched on here and would stay on
// for the next row. An absent bound is not set at all, which differs from a bound of 0. The
// default of 3 is the number the rows with UseDefault expect.
void Apply(SpinText& f, int options, std::optional<double> min, std::optional<double> max)
{
    if (options & EmptyIsZero)
        f.SetEmptyIsZero();
    if (options & AlwaysReport)
        f.SetAlwaysReport();
    f.notifyActivity = (options & Notify) != 0;
    f.letterPrefix = (options & LetterPrefix) != 0;
    if (options & UseDefault)
    {
        f.useDefault = true;
        f.defaultValue = 3;
    }
    if (options & GreyHint)
        f.SetGreyHint();
    if (min)
        f.SetMin(*min, true);
    if (max)
        f.SetMax(*max);
}

// A bare number is read in the field's own unit and a suffix converts: "2 cm" in a millimetre
// field gives 20, "10 mm" in a centimetre field gives 1. Sums work too, with a comma as decimal
// sign and products first: "1,5+2*3" is 1.5 + 6 = 7.5.
TEST_F(SpinTextTest, TypedTextsAreTakenOverWhenTheFieldLosesTheFocus)
{
    const std::optional<double> none;
    // Both strings stand for the number 1, so length alone decides: with 99 characters the field
    // goes from 5 to 1, with 100 it keeps 5.
    const wxString hundred = wxString('0', 99) + "1"; // 100 characters
    const wxString ninetyNine = wxString('0', 98) + "1";
    struct Case
    {
        // Decimals say how a typed value is rounded. A negative count rounds to the left of the
        // point, so -1 turns 1234 into 1230. Halves go up in the rows here, 2.25 to 2.3 with one
        // decimal, and centimetres keep four decimals although 0 was asked.
        int unit, decimals;
        std::optional<double> min, max;
        int options;
        Start start;
        wxString typed;
        double value;
        bool valid;
        wxString shown;
        // What Kinds() must return after the focus is lost; empty when the owner must hear
        // nothing.
        std::string events;
        bool editEnded;
    };
    const Case cases[] = {
        // Within the millimetre field's 0.0001 the value is the same.
        {1, 3, none, none, Plain, {12.5, true}, "12.50004", 12.5, true, "12.5 mm", "", false},
        {1, 3, none, none, Notify, {12.5, true}, "12.50004", 12.5, true, "12.5 mm", "left", true},
        {1, 3, none, none, Plain, {12.5, true}, "12.6", 12.6, true, "12.6 mm", "changed", true},
        {1, 3, none, none, Plain, {0, true}, "2 cm", 20, true, "20 mm", "changed", true},
        {1, 3, none, none, Plain, {0, true}, "1,5+2*3", 7.5, true, "7.5 mm", "changed", true},
        {1,
         3,
         none,
         none,
         Plain,
         {0, true},
         "1inch+1 inch",
         50.8,
         true,
         "50.8 mm",
         "changed",
         true},
        // Millimetres always keep three decimals, whatever was asked.
        {1, 0, none, none, Plain, {0, true}, "1.23456", 1.235, true, "1.235 mm", "changed", true},
        // Bounds bring a typed value to them instead of refusing it.
        {1, 3, 0.0, none, Plain, {3, true}, "-5", 0, true, "0 mm", "changed", true},
        {1, 3, 0.0, none, Plain, {0, true}, "-5", 0, true, "0 mm", "", false},
        {1, 3, none, 100.0, Plain, {3, true}, "250", 100, true, "100 mm", "changed", true},
        {1, 3, none, none, Plain, {3, true}, "-5", -5, true, "-5 mm", "changed", true},
        // Not a number: the stored value comes back.
        {1, 3, none, none, Plain, {12.5, true}, "abc", 12.5, true, "12.5 mm", "", false},
        {1, 3, none, none, Notify, {12.5, true}, "abc", 12.5, true, "12.5 mm", "left", true},
        {1,
         3,
         none,
         none,
         AlwaysReport,
         {12.5, true},
         "abc",
         12.5,
         true,
         "12.5 mm",
         "changed",
         true},
        {1,
         3,
         none,
         none,
         AlwaysReport,
         {12.5, true},
         "12.5",
         12.5,
         true,
         "12.5 mm",
         "changed",
         true},
        {1, 3, none, none, EmptyIsZero, {5, true}, "", 0, true, "0 mm", "changed", true},
        {1, 3, none, none, EmptyIsZero, {0, true}, "x", 0, true, "0 mm", "", false},
        {1, 3, none, none, Plain, {5, true}, "", 5, true, "5 mm", "", false},
        // Too long to be a number anyone typed.
        {1, 3, none, none, Plain, {5, true}, hundred, 5, true, "5 mm", "", false},
        {1, 3, none, none, Plain, {5, true}, ninetyNine, 1, true, "1 mm", "changed", true},
        {1, 3, none, none, Plain, {5, false}, "7", 7, true, "7 mm", "changed", true},
        {0, 0, none, none, Plain, {0, true}, "2.6", 3, true, "3", "changed", true},
        {0, 2, none, none, Plain, {0, true}, "1.234", 1.23, true, "1.23", "changed", true},
        {0, -1, none, none, Plain, {0, true}, "1234", 1230, true, "1230", "changed", true},
        {2, 0, none, none, Plain, {0, true}, "10 mm", 1, true, "1 cm", "changed", true},
        {2,
         0,
         none,
         none,
         Plain,
         {0, true},
         "0.123456",
         0.1235,
         true,
         "0.1235 cm",
         "changed",
         true},
        {3, 0, none, none, Plain, {0, true}, "25.4mm", 1, true, "1\"", "changed", true},
        {4, 2, none, none, Plain, {0, true}, "0.125", 0.13, true, "0.13 inch", "changed", true},
        {5, 0, none, none, Plain, {0, true}, "1 inch", 72, true, "72 pt", "changed", true},
        {5, 0, none, none, Plain, {0, true}, "10pt", 10, true, "10 pt", "changed", true},
        {6, 1, none, none, Plain, {0, true}, "2.25", 2.3, true, "2.3 b", "changed", true},
        {7, 2, none, none, Plain, {1, true}, "1.5", 1.5, true, "1.5x", "changed", true},
        {8, 0, none, none, Plain, {0, true}, "50%", 50, true, "50 %", "changed", true},
        {9, 1, none, none, Plain, {0, true}, "45.25", 45.3, true, "45.3" + Degree, "changed", true},
        {12, 0, none, none, Plain, {0, true}, "4", 4, true, "4", "changed", true},
        // A leading letter is kept apart in the page order fields.
        {0, 0, none, none, LetterPrefix, {0, true}, "B12", 12, true, "B12", "changed", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.typed.utf8_str()) + " unit " + std::to_string(c.unit));
        Make(c.unit, c.decimals);
        // Bounds go in before the start value and the typing. With a minimum of 0, a typed "-5"
        // becomes 0: that is a change from 3, but no change from 0, so only the first reports.
        Apply(*field, c.options, c.min, c.max);
        field->SetValue(c.start.value, c.start.valid);
        events.clear();
        GainFocus();
        Type(c.typed);
        LoseFocus();
        EXPECT_DOUBLE_EQ(field->GetValue(), c.value);
        EXPECT_EQ(field->IsValid(), c.valid);
        EXPECT_EQ(field->GetText(), c.shown);
        EXPECT_EQ(Kinds(), c.events);
        // The rows expect at most one event, so the first is the one to look at. The payload is
        // compared for "changed" only.
        if (!events.empty() && events[0].kind == "changed")
        {
            EXPECT_DOUBLE_EQ(events[0].value, c.value);
            EXPECT_EQ(events[0].valid, c.valid);
        }
        if (!events.empty() && events[0].kind == "left")
        {
            EXPECT_TRUE(events[0].fromField) << "the field that lost the focus reports";
        }
        // In this table the flag is expected to be set exactly where an event is expected. A text
        // that is dropped without a report does not count as an ended edit.
        EXPECT_EQ(field->editEnded, c.editEnded);
        if (!events.empty())
        {
            EXPECT_EQ(events[0].editEnded, c.editEnded) << "set before the owner hears of it";
        }
        // Gives the id back before the next row makes and registers a field with the same one.
        field->Destroy();
    }
}

// The number stays 12 throughout, so only the letter can cause a report: none to "B" reports, "B"
// to "B" does not, "B" to "c" does. The letter keeps the case it was typed in.
TEST_F(SpinTextTest, ALetterTypedAgainIsNoChangeButANewLetterIs)
{
    Make(0, 0);
    field->letterPrefix = true;
    field->SetValue(12, true);
    Type("B12");
    LoseFocus();
    EXPECT_EQ(Kinds(), "changed");
    events.clear();
    Type("B12");
    LoseFocus();
    EXPECT_EQ(Kinds(), "");
    Type("c12");
    LoseFocus();
    EXPECT_EQ(Kinds(), "changed");
    EXPECT_EQ(field->prefixLetter, "c");
    EXPECT_EQ(field->GetText(), "c12");
}

// A step first takes over what the text control shows, within the bounds, and then adds or
// subtracts. With a minimum of 0, a typed "-3" becomes 0 and one step up gives 1; stepping before
// bounding would have ended at 0.
TEST_F(SpinTextTest, SpinStepsStartFromTheTextInTheField)
{
    const std::optional<double> none;
    enum Direction
    {
        Up,
        Down
    };
    struct Case
    {
        const char* what;
        int unit, decimals;
        // Scaled by the unit: in units 2 and 3 a step of 1 moves the value by a tenth, 1 to 1.1 or
        // 0.9, while in unit 4 it moves by a whole, 1 to 2.
        double step;
        std::optional<double> min, max;
        int options;
        Start start;
        // Absent means that the displayed text is left as SetValue wrote it, which is not the same
        // as typing an empty string.
        std::optional<wxString> typed; // typed over the start, not committed
        Direction direction;
        double value;
        // False for a field that stays empty. From empty, EmptyIsZero gives 1 on the way up,
        // whatever the step of 5, and leaves the field empty on the way down. With a default, both
        // directions land on the default itself, 3, and not one step away from it.
        bool valid;
        wxString shown;
        std::string events;
    };
    // clang-format off
    const Case cases[] = {
        {"mm up", 1, 3, 1, none, none, Plain, {1, true}, {}, Up, 2, true, "2 mm", "changed"},
        {"mm down by half", 1, 3, 0.5, none, none, Plain, {1, true}, {}, Down, 0.5, true, "0.5 mm", "changed"},
        {"cm steps a tenth", 2, 4, 1, none, none, Plain, {1, true}, {}, Up, 1.1, true, "1.1 cm", "changed"},
        {"inch (\") steps a tenth", 3, 0, 1, none, none, Plain, {1, true}, {}, Down, 0.9, true, "0.9\"", "changed"},
        {"inch steps whole", 4, 2, 1, none, none, Plain, {1, true}, {}, Up, 2, true, "2 inch", "changed"},
        {"points", 5, 0, 1, none, none, Plain, {10, true}, {}, Up, 11, true, "11 pt", "changed"},
        {"count", 0, 0, 2, none, none, Plain, {3, true}, {}, Down, 1, true, "1", "changed"},
        {"degrees", 9, 1, 90, none, none, Plain, {45, true}, {}, Up, 135, true, "135" + Degree, "changed"},
        {"up to the maximum", 1, 3, 1, none, 10.0, Plain, {9.5, true}, {}, Up, 10, true, "10 mm", "changed"},
        {"down to the minimum", 1, 3, 1, 0.0, none, Plain, {0.3, true}, {}, Down, 0, true, "0 mm", "changed"},
        {"up from the minimum", 1, 3, 1, 0.0, 10.0, Plain, {0, true}, {}, Up, 1, true, "1 mm", "changed"},
        {"from the typed text", 1, 3, 1, none, none, Plain, {1, true}, "5", Up, 6, true, "6 mm", "changed"},
        {"typed text bounded", 1, 3, 1, 0.0, none, Plain, {5, true}, "-3", Up, 1, true, "1 mm", "changed"},
        {"notified first", 1, 3, 1, none, none, Notify, {1, true}, {}, Up, 2, true, "2 mm", "spin,changed"},
        {"reported always", 1, 3, 1, none, none, AlwaysReport, {1, true}, {}, Up, 2, true, "2 mm", "changed"},
        // An empty field with each of its options.
        {"empty up", 1, 3, 5, none, none, Plain, {0, false}, {}, Up, 0, false, "", ""},
        {"empty down", 1, 3, 5, none, none, Plain, {0, false}, {}, Down, 0, false, "", ""},
        {"empty as zero up", 1, 3, 5, none, none, EmptyIsZero, {0, false}, {}, Up, 1, true, "1 mm", "changed"},
        {"empty as zero down", 1, 3, 5, none, none, EmptyIsZero, {0, false}, {}, Down, 0, false, "", ""},
        {"empty with default up", 1, 3, 5, none, none, UseDefault, {0, false}, {}, Up, 3, true, "3 mm", "changed"},
        {"empty with default down", 1, 3, 5, none, none, UseDefault, {0, false}, {}, Down, 3, true, "3 mm", "changed"},
        {"empty reported always", 1, 3, 5, none, none, AlwaysReport, {0, false}, {}, Up, 0, false, "", "changed"},
        {"empty notified", 1, 3, 5, none, none, Notify, {0, false}, {}, Down, 0, false, "", "spin"},
        {"not a number with default", 1, 3, 1, none, none, UseDefault, {7, true}, "zz", Up, 3, true, "3 mm", "changed"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make(c.unit, c.decimals);
        Apply(*field, c.options, c.min, c.max);
        field->SetStep(c.step);
        // The value has to come before the typed text, since showing a value rewrites the control
        // and would wipe out what was typed.
        field->SetValue(c.start.value, c.start.valid);
        if (c.typed)
            Type(*c.typed);
        // Set beforehand so that the check on "changed" events proves that a step clears the flag.
        // On a new field a false flag might just never have been set.
        field->editEnded = true;
        events.clear();
        if (c.direction == Up)
            field->StepUp();
        else
            field->StepDown();
        EXPECT_DOUBLE_EQ(field->GetValue(), c.value);
        EXPECT_EQ(field->IsValid(), c.valid);
        EXPECT_EQ(field->GetText(), c.shown);
        EXPECT_EQ(Kinds(), c.events);
        for (const Seen& s : events)
        {
            if (s.kind == "changed")
            {
                EXPECT_FALSE(s.editEnded) << "a step is no ended edit";
            }
        }
        field->Destroy();
    }
}

// Starting from 10, a press in the upper half gives 11 and two in the lower half give 10 and 9.
// The double-click event adds no step, so the value stays 9 and exactly three changes are
// reported.
TEST_F(SpinTextTest, TheButtonsStepOncePerPressOfTheirHalf)
{
    Make(1, 3);
    field->SetValue(10, true);
    frame->SetClientSize(200, 60);
    // The buttons get their height from the layout, and the presses are worked out from that
    // height.
    frame->Layout();
    wxVSpin* spin = field->GetSpinButtons();
    ASSERT_NE(spin, nullptr);
    const int h = spin->GetClientSize().GetHeight();
    // With fewer rows the probes around the middle and at the edges would fall too close together
    // to tell the halves apart.
    ASSERT_GT(h, 4);
    const auto press = [&](wxEventType type, int y)
    {
        wxMouseEvent mouse(type);
        mouse.m_x = 3;
        mouse.m_y = y;
        mouse.SetEventObject(spin);
        spin->GetEventHandler()->ProcessEvent(mouse);
    };
    // The last row of the upper half; h / 2 is the first of the lower. At a height of 17 the
    // presses land on rows 7, 8 and 16, so the middle row counts as lower.
    press(wxEVT_LEFT_DOWN, h / 2 - 1);
    EXPECT_DOUBLE_EQ(field->GetValue(), 11);
    press(wxEVT_LEFT_DOWN, h / 2);
    press(wxEVT_LEFT_DOWN, h - 1);
    EXPECT_DOUBLE_EQ(field->GetValue(), 9);
    // The second press of a double-click arrives as the double-click.
    press(wxEVT_LEFT_DCLICK, 0);
    EXPECT_DOUBLE_EQ(field->GetValue(), 9);
    EXPECT_EQ(Kinds(), "changed,changed,changed");
}

// Runs alone on its display (see the tests' CMake file): it needs the
// keyboard focus, which another program's window would take.
class SpinTextFocusTest : public SpinTextTest
{
};

// The typed text is taken over because the focus leaves the field, so this test needs a real focus
// change. The neighbours on both sides show that Enter moves forward in the tab order and not
// back.
TEST_F(SpinTextFocusTest, EnterMovesTheFocusOnAndSoCommits)
{
    // Tab order lives in panels, as in the palettes.
    auto* panel = new wxPanel(frame);
    auto* before = new wxVTextCtrl(panel, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, false);
    Make(1, 3, true, 6400, panel);
    auto* after = new wxVTextCtrl(panel, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, false);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(before);
    sizer->Add(field);
    sizer->Add(after);
    panel->SetSizer(sizer);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(panel, 1, wxEXPAND);
    frame->SetSizerAndFit(top);
    frame->Move(0, 0);
    frame->Show();
    // Without a window manager the window under the pointer has the
    // keyboard.
    frame->WarpPointer(5, 5);
    // Showing a window and moving the focus finish only as events are handled, so the event loop
    // has to run. Each wait is bounded, so a display that gives no focus ends in a failed
    // assertion and not in an endless loop.
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield();
    field->SetValue(1, true);
    field->GetTextCtrl()->SetFocus();
    for (int i = 0; i < 50 && wxWindow::FindFocus() != field->GetTextCtrl(); ++i)
        wxTheApp->Yield();
    ASSERT_EQ(wxWindow::FindFocus(), field->GetTextCtrl()) << "the display gave the window no keyboard focus";
    Type("2 cm");
    EXPECT_TRUE(Key(WXK_RETURN)) << "consumed once the focus moved";
    for (int i = 0; i < 50 && wxWindow::FindFocus() != after; ++i)
        wxTheApp->Yield();
    EXPECT_EQ(wxWindow::FindFocus(), after);
    EXPECT_DOUBLE_EQ(field->GetValue(), 20);
    EXPECT_EQ(field->GetText(), "20 mm");
    // One event only: the key and the lost focus together must not report the same edit twice.
    EXPECT_EQ(Kinds(), "changed");
    frame->Hide();
}

// The stored 12.5 is never touched by typing, so Escape only has to show it again. No step here
// may report anything, which the empty list at the end confirms.
TEST_F(SpinTextTest, EscapeThrowsTheTypedTextAway)
{
    Make(1, 3);
    field->SetValue(12.5, true);
    Type("99");
    EXPECT_TRUE(Key(WXK_ESCAPE)) << "consumed";
    EXPECT_EQ(field->GetText(), "12.5 mm");
    EXPECT_DOUBLE_EQ(field->GetValue(), 12.5);

    // On a field showing a hint the text is cleared instead.
    field->SetGreyHint();
    // The hint is display text and no value. It is drawn grey, and Escape afterwards brings back
    // the normal black along with the empty text, so later typing does not look like a hint.
    field->SetNoValueText("various");
    EXPECT_EQ(field->GetText(), "various");
    EXPECT_EQ(field->GetTextCtrl()->GetForegroundColour(), wxColour(128, 128, 128));
    Type("xy");
    EXPECT_TRUE(Key(WXK_ESCAPE));
    EXPECT_EQ(field->GetText(), "");
    EXPECT_EQ(field->GetTextCtrl()->GetForegroundColour(), *wxBLACK);
    EXPECT_FALSE(Key('5')) << "other keys go on to the field";
    EXPECT_EQ(Kinds(), "");
}

// Follows one field through its states: hint, emptied by focus, left empty, steppable with a
// default, empty text, and finally a real value that ends them all with normal colour and enabled
// buttons.
TEST_F(SpinTextTest, HintsGiveWayToTypingAndBlockTheButtons)
{
    Make(1, 3);
    field->SetGreyHint();
    field->SetNoValueText("various");
    EXPECT_FALSE(field->GetSpinButtons()->IsEnabled()) << "a hint cannot be stepped";
    GainFocus();
    EXPECT_EQ(field->GetText(), "") << "the user types into an empty field";
    EXPECT_EQ(field->GetTextCtrl()->GetForegroundColour(), *wxBLACK);
    // Switched on so that leaving the field is reported even though nothing was typed. Without it
    // an unchanged field would leave in silence.
    field->notifyActivity = true;
    LoseFocus();
    EXPECT_EQ(Kinds(), "left");
    EXPECT_TRUE(field->editEnded);
    EXPECT_EQ(field->GetText(), "") << "left empty for the owner to fill";

    // A field with a default can be stepped from its hint.
    field->useDefault = true;
    field->SetNoValueText("various");
    EXPECT_TRUE(field->GetSpinButtons()->IsEnabled());

    // The empty text takes precedence over the hint, in the normal colour.
    field->SetEmptyText("auto");
    field->SetNoValueText("various");
    EXPECT_EQ(field->GetText(), "auto");
    GainFocus();
    EXPECT_EQ(field->GetText(), "");

    field->SetValue(4, true);
    EXPECT_EQ(field->GetText(), "4 mm");
    EXPECT_TRUE(field->GetSpinButtons()->IsEnabled());
    EXPECT_EQ(field->GetTextCtrl()->GetForegroundColour(), *wxBLACK);
}

TEST_F(SpinTextTest, FaultAndWarningTipsColourTheFieldUntilAValueComesWithoutOne)
{
    // Lives on the stack while the toolkit holds a pointer to it, so the former provider must be
    // set again before this test returns.
    wxSimpleHelpProvider help;
    wxHelpProvider* const before = wxHelpProvider::Set(&help);
    Make(1, 3);
    field->SetToolTip("Sheet width");
    const wxColour normal = field->GetTextBackground();
    // A window without a tooltip has a null one; it is read as an empty text so that the
    // comparison fails cleanly and does not crash.
    const auto tipOf = [](wxWindow* w)
    { return w->GetToolTip() ? w->GetToolTip()->GetTip() : wxString(); };

    struct Case
    {
        const char* what;
        wxString tip;
        wxColour background;
        wxString shownTip;
    };
    // A single character with code 1 at the end of a tip makes it a warning and not a fault. It
    // picks the paler background and is cut off before the tip is shown.
    const wxString warningMarker(wxUniChar(1));
    const Case cases[] = {
        {"fault", "Too wide", wxColour(255, 150, 150), "Too wide"},
        {"warning", "Nearly too wide" + warningMarker, wxColour(255, 240, 240), "Nearly too wide"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A copy, because SetValue writes through the pointer to remove the marker and the table
        // rows are const.
        wxString tip = c.tip;
        field->SetValue(300, true, &tip);
        EXPECT_EQ(tip, c.shownTip) << "the marker is removed from the caller's text";
        EXPECT_TRUE(field->IsFaultShown());
        EXPECT_EQ(field->GetTextBackground(), c.background);
        for (wxWindow* w :
             {static_cast<wxWindow*>(field->GetTextCtrl()),
              static_cast<wxWindow*>(field->GetSpinButtons()), static_cast<wxWindow*>(field)})
        {
            EXPECT_EQ(tipOf(w), c.shownTip);
            EXPECT_EQ(help.GetHelp(w), c.shownTip);
        }

        // A second tip changes the text but keeps the first colour.
        wxString other = "Other" + warningMarker;
        // In the fault row this is a warning following a fault, and the stronger fault colour has
        // to stay. The text, on the other hand, is the newer one.
        field->SetValue(301, true, &other);
        EXPECT_EQ(field->GetTextBackground(), c.background);
        EXPECT_EQ(tipOf(field->GetTextCtrl()), "Other");

        // A valid value with no tip ends the fault: the background, tooltip and help text return
        // to what they were, with "Sheet width" back from before the first tip.
        field->SetValue(200, true, nullptr);
        EXPECT_FALSE(field->IsFaultShown());
        EXPECT_EQ(field->GetTextBackground(), normal);
        EXPECT_EQ(tipOf(field->GetTextCtrl()), "Sheet width");
        EXPECT_EQ(help.GetHelp(field), "Sheet width");
        EXPECT_EQ(field->GetText(), "200 mm");
    }
    // A tip for a value that is not valid is no fault.
    wxString tip = "Too wide";
    field->SetValue(300, false, &tip);
    EXPECT_FALSE(field->IsFaultShown());
    EXPECT_EQ(field->GetTextBackground(), normal);
    EXPECT_EQ(Kinds(), "") << "program values report nothing";
    // Destroyed while the local provider is still installed, since a window removes its help text
    // from the current provider as it goes.
    field->Destroy();
    wxHelpProvider::Set(before);
}

// Refreshing the field with the value it already holds must not wipe out a half-typed text, so
// "77" survives but the ended-edit flag is cleared. A change of validity or of the number does
// rewrite the text, even while the user is typing.
TEST_F(SpinTextTest, AProgramValueLeavesAFieldBeingTypedInAlone)
{
    Make(1, 3);
    field->SetValue(12.5, true);
    GainFocus();
    Type("77");
    field->editEnded = true;
    field->SetValue(12.5, true);
    EXPECT_EQ(field->GetText(), "77");
    EXPECT_FALSE(field->editEnded);
    field->SetValue(12.5, false);
    EXPECT_EQ(field->GetText(), "") << "the validity changed";
    field->SetValue(13, true);
    EXPECT_EQ(field->GetText(), "13 mm");
}

TEST_F(SpinTextTest, TheDispatcherCommitsATypedNumberThatDiffers)
{
    auto* other = new wxVTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, false);
    Make(1, 3);
    // The search starts from the inner text control, as that is the window that holds the focus.
    // Any other window, or none, gives null.
    EXPECT_EQ(FindFocusedSpinText(field->GetTextCtrl()), field);
    EXPECT_EQ(FindFocusedSpinText(other), nullptr);
    EXPECT_EQ(FindFocusedSpinText(nullptr), nullptr);

    struct Case
    {
        const char* what;
        double start;
        wxString typed; // empty: the field as displayed
        double value;
        wxString shown;
        std::string events;
    };
    const Case cases[] = {
        {"a new number", 12.5, "30", 30, "30 mm", "changed"},
        {"not a number", 12.5, "abc", 12.5, "abc", ""},
        {"within the tolerance", 12.5, "12.50004", 12.5, "12.50004", ""},
        {"nothing typed", 12.5, "", 12.5, "12.5 mm", ""},
        // The shown text differs from the unrounded value but not from its
        // rounding: nothing to take over.
        {"rounding only", 12.3456, "", 12.3456, "12.346 mm", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        field->notifyActivity = true;
        field->SetValue(c.start, true);
        // Needed because the rows share one field. After "abc" the stored value is still 12.5, and
        // setting 12.5 again leaves the typed text in place; only the forced redraw brings back
        // "12.5 mm" for the next row.
        field->UpdateDisplay();
        if (!c.typed.empty())
            Type(c.typed);
        events.clear();
        // Differs from losing the focus in two ways: a text that is no number stays as typed, and
        // no "left" is reported although notifyActivity is on. In the last row 12.346 differs from
        // 12.3456 by 0.0004, more than the 0.0001 tolerance, so the comparison has to allow for
        // the rounded display.
        field->CommitPendingEdit();
        EXPECT_DOUBLE_EQ(field->GetValue(), c.value);
        EXPECT_EQ(field->GetText(), c.shown);
        EXPECT_EQ(Kinds(), c.events);
        if (c.events == "changed")
        {
            EXPECT_TRUE(field->editEnded);
        }
    }
}

// The rows build on each other. Units 8 and 4 are refused and leave centimetres in place. Unit 5
// is taken without a refresh, so the text still says "2.5 cm" until the next row redraws it. The
// number stays 2.5 in every row; it is relabelled, not converted.
TEST_F(SpinTextTest, TheUnitChangesOnlyAmongLengthsAndKeepsTheNumber)
{
    Make(1, 3);
    field->SetValue(2.5, true);
    struct Case
    {
        int unit;
        bool noRefresh;
        int expectedUnit, expectedDecimals;
        wxString shown;
    };
    const Case cases[] = {
        {2, false, 2, 4, "2.5 cm"}, {8, false, 2, 4, "2.5 cm"}, {4, false, 2, 4, "2.5 cm"},
        {5, true, 5, 3, "2.5 cm"},  {3, false, 3, 4, "2.5\""},  {1, false, 1, 3, "2.5 mm"},
    };
    for (const Case& c : cases)
    {
        field->SetLengthUnit(c.unit, c.noRefresh);
        EXPECT_EQ(field->GetUnit(), c.expectedUnit) << c.unit;
        EXPECT_EQ(field->GetDecimals(), c.expectedDecimals) << c.unit;
        EXPECT_EQ(field->GetText(), c.shown) << c.unit;
        EXPECT_DOUBLE_EQ(field->GetValue(), 2.5);
    }
}

TEST_F(SpinTextTest, TheFieldIsOfOddHeightAndTheButtonsAsHighAsIt)
{
    // The theme's own field heights and the program's compact ones, over
    // font sizes whose natural heights cover both parities.
    bool sawEven = false;
    // Measures a plain text control in the same font and then compares two fields with it, one
    // with buttons and one without. An even height is raised by one, 24 to 25, and an odd one is
    // kept.
    const auto checkAt = [&](int points)
    {
        wxFont font = frame->GetFont();
        font.SetPointSize(points);
        frame->SetFont(font);
        auto* natural =
            new wxVTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxSize(80, -1), 0, false);
        const int naturalHeight = natural->GetSize().GetHeight();
        natural->Destroy();
        sawEven = sawEven || naturalHeight % 2 == 0;

        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* withButtons = Make(1, 3, true);
        auto* without = new SpinText(frame, 6401, 1, 3, 80, false, true);
        sizer->Add(withButtons);
        sizer->Add(without);
        frame->SetSizer(sizer);
        frame->Layout();

        const int h = withButtons->GetTextCtrl()->GetSize().GetHeight();
        EXPECT_EQ(h, naturalHeight % 2 ? naturalHeight : naturalHeight + 1);
        EXPECT_EQ(h % 2, 1);
        EXPECT_EQ(withButtons->GetSize().GetHeight(), h);
        EXPECT_EQ(withButtons->GetSpinButtons()->GetSize().GetHeight(), h);
        EXPECT_EQ(without->GetTextCtrl()->GetSize().GetHeight(), h);
        // At 96 dpi the buttons are 2 × (3 + 4) pixels wide, and a field
        // without them keeps their room.
        EXPECT_EQ(withButtons->GetSpinButtons()->GetSize().GetWidth(), 14);
        EXPECT_EQ(withButtons->GetMinSize(), wxSize(80 + 14, h));
        EXPECT_EQ(without->GetBestSize().GetWidth(), withButtons->GetBestSize().GetWidth());
        EXPECT_EQ(without->GetSpinButtons(), nullptr);
        // Drops the sizer, which SetSizer deletes, before the windows it lays out go away, so that
        // the next font size starts from an empty frame.
        frame->SetSizer(nullptr);
        withButtons->Destroy();
        without->Destroy();
    };
    // The themed pass has to come first, because the compact style is installed for the whole
    // program and nothing here takes it off again.
    for (const bool compact : {false, true})
    {
        if (compact)
            InstallCompactControlStyle();
        for (int points = 7; points <= 14; ++points)
        {
            SCOPED_TRACE(std::to_string(points) + (compact ? " compact" : " themed"));
            checkAt(points);
        }
    }
    // If every natural height were odd, the rounding up would never be exercised and the height
    // checks would pass without proving it.
    EXPECT_TRUE(sawEven) << "no font size gave an even natural height";
}

TEST_F(SpinTextTest, TheFieldRegistersAsAskedAndIsKnownAsANumberField)
{
    auto* registered = new SpinText(frame, 6410, 1, 3, 60, true, true);
    auto* unregistered = new SpinText(frame, 6411, 1, 3, 60, true, false);
    EXPECT_EQ(LookupWindow(6410), registered);
    EXPECT_EQ(LookupWindow(6411), nullptr);
    EXPECT_TRUE(registered->IsKindOf(wxCLASSINFO(SpinText)));
    EXPECT_FALSE(frame->IsKindOf(wxCLASSINFO(SpinText)));
    EXPECT_EQ(registered->GetName(), "panel");
    registered->Destroy();
    unregistered->Destroy();
    EXPECT_EQ(LookupWindow(6410), nullptr);
}

TEST_F(SpinTextTest, TheLimitedValueWarningFlashesANumberFieldAndLeavesOthers)
{
    InstallSpinTextWarningServices();
    // The warning finds its control through this id, and the index 0 has to match the one given to
    // WarnLimitedValue below.
    const int id = GetBleedControlId(0);
    Make(1, 3, true, id);
    const wxColour normal = field->GetTextBackground();
    // The warning restores the field's own colour after its flash.
    WarnLimitedValue(0);
    EXPECT_EQ(field->GetTextBackground(), normal);
    // Has to go before the plain control is made, which takes the same id.
    field->Destroy();

    auto* plain = new wxVTextCtrl(frame, id, "", wxDefaultPosition, wxDefaultSize, 0, true);
    const wxColour plainBefore = plain->GetBackgroundColour();
    WarnLimitedValue(0);
    EXPECT_EQ(plain->GetBackgroundColour(), plainBefore);
    plain->Destroy();
    // Puts empty services back so that those installed above do not stay active for tests that run
    // later in the same process.
    SetLimitedValueWarningServices(LimitedValueWarningServices());
}

// The spin buttons painted into a bitmap, read pixel by pixel.
class SpinButtonPixels
{
public:
    SpinButtonPixels(const wxVSpin& spin, wxSize size) : size(size)
    {
        wxBitmap bitmap(size, 24);
        {
            // The inner block ends the DC and so releases the bitmap, which must not be selected
            // in a DC while it is converted to an image.
            wxMemoryDC dc(bitmap);
            spin.PaintButtons(dc, size);
        }
        image = bitmap.ConvertToImage();
    }
    wxColour At(int x, int y) const
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
    // The runs of the colour in each row from top to bottom, as (first x,
    // width) of rows that hold it; every row must hold at most one run.
    std::vector<std::pair<int, int>> Rows(const wxColour& colour, int top, int bottom,
                                          std::vector<int>* rows = nullptr) const
    {
        std::vector<std::pair<int, int>> runs;
        for (int y = top; y <= bottom; ++y)
        {
            // Only exact matches count, so a pixel blended with its surroundings is not part of a
            // run. Rows without the colour are left out of the result, and their numbers are
            // missing from the optional list as well.
            int first = -1, last = -1, count = 0;
            for (int x = 0; x < size.x; ++x)
            {
                if (At(x, y) == colour)
                {
                    if (first < 0)
                        first = x;
                    last = x;
                    ++count;
                }
            }
            if (count == 0)
                continue;
            // Catches gaps: pixels at 5, 6 and 8 are three, but span four columns.
            EXPECT_EQ(count, last - first + 1) << "one run in row " << y;
            runs.emplace_back(first, count);
            if (rows)
                rows->push_back(y);
        }
        return runs;
    }
    wxSize size;
    wxImage image;
};

// Hover and enabled state stay with the one spin control from look to look, so each look sets both
// before painting. Everything is painted at a fixed size, so the expected coordinates do not
// depend on fonts or layout.
TEST_F(SpinTextTest, SpinButtonsShowTheirArrowsHoverAndDisabledLooks)
{
    auto* spin = new wxVSpin(frame);
    const wxColour background = spin->GetBackgroundColour();
    const wxColour light = background.ChangeLightness(140);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const int a = SpinArrowSize();
    ASSERT_EQ(a, 4) << "at 96 dpi";

    // An odd height leaves equal buttons around a middle row.
    const wxSize size(14, 17);
    // With 17 rows the middle is row 8. The upper button takes rows 1 to 7 and the lower 9 to 15,
    // which leaves rows 0, 8 and 16 and columns 0 and 13 for the light colour.
    const int middle = size.y / 2;
    const wxRect upper(1, 1, 12, 7), lower(1, 9, 12, 7);

    struct Look
    {
        const char* what;
        bool enabled;
        // Row 2 lies in the upper button and row 12 in the lower. The disabled look uses 2 as
        // well, to show that a pointer over a disabled button does not light it up.
        int hoverY; // -1: the pointer is outside
        wxColour upperPen, lowerPen, upperArrow, lowerArrow, upperFill;
    };
    const wxColour normalPen(172, 172, 172), hoverPen(99, 153, 229), offPen(192, 192, 192);
    const wxColour normalArrow(50, 50, 50), hoverArrow(70, 70, 70), offArrow(155, 155, 155);
    const Look looks[] = {
        {"normal", true, -1, normalPen, normalPen, normalArrow, normalArrow, background},
        {"hover up", true, 2, hoverPen, normalPen, hoverArrow, normalArrow,
         face.ChangeLightness(105)},
        {"hover down", true, 12, normalPen, hoverPen, normalArrow, hoverArrow, background},
        {"disabled", false, 2, offPen, offPen, offArrow, offArrow, background},
    };
    for (const Look& look : looks)
    {
        SCOPED_TRACE(look.what);
        spin->Enable(look.enabled);
        wxMouseEvent mouse(look.hoverY < 0 ? wxEVT_LEAVE_WINDOW : wxEVT_MOTION);
        mouse.m_y = std::max(look.hoverY, 0);
        // Called directly, so that the disabled control gets the movement too; the toolkit would
        // not normally deliver mouse input to it.
        spin->OnMouseMove(mouse);
        const SpinButtonPixels pixels(*spin, size);

        // The light frame and middle row.
        for (int x = 0; x < size.x; ++x)
        {
            EXPECT_EQ(pixels.At(x, 0), light) << x;
            EXPECT_EQ(pixels.At(x, middle), light) << x;
            EXPECT_EQ(pixels.At(x, size.y - 1), light) << x;
        }
        for (int y = 0; y < size.y; ++y)
        {
            EXPECT_EQ(pixels.At(0, y), light) << y;
            EXPECT_EQ(pixels.At(size.x - 1, y), light) << y;
        }
        // The buttons' edges, corner to corner.
        for (const auto& [r, pen] :
             {std::pair{upper, look.upperPen}, std::pair{lower, look.lowerPen}})
        {
            for (const wxPoint& p :
                 {r.GetTopLeft(), r.GetTopRight(), r.GetBottomLeft(), r.GetBottomRight()})
                EXPECT_EQ(pixels.At(p.x, p.y), pen) << p.x << "," << p.y;
        }
        // Just inside the button's edge and clear of the arrow, so this pixel shows the plain
        // fill.
        EXPECT_EQ(pixels.At(2, 2), look.upperFill);

        // Each arrow: a triangle pointing away from the middle, centred in
        // its button, at the same distance from the middle row as the other.
        std::vector<int> upRows, downRows;
        const auto up = pixels.Rows(look.upperArrow, upper.y + 1, upper.GetBottom() - 1, &upRows);
        const auto down =
            pixels.Rows(look.lowerArrow, lower.y + 1, lower.GetBottom() - 1, &downRows);
        ASSERT_GE(up.size(), 2u);
        ASSERT_EQ(up.size(), down.size());
        // A run starting at x 3 and 8 wide satisfies the centring check, as 2 * 3 + 8 = 14: it
        // covers 3 to 10, whose centre is 6.5. The lower arrow is read from its last row upwards
        // and must give the same runs.
        for (size_t i = 0; i < up.size(); ++i)
        {
            // Symmetric about the buttons' vertical centre line (x 6.5).
            EXPECT_EQ(2 * up[i].first + up[i].second, 14) << i;
            EXPECT_EQ(down[down.size() - 1 - i], up[i]) << "mirror images";
            if (i > 0)
            {
                EXPECT_GT(up[i].second, up[i - 1].second) << "widens downwards";
            }
        }
        EXPECT_LE(up.back().second, 2 * a);
        // With an arrow size of 4 the widest row is 6 to 8 pixels, and the centring above allows
        // only even widths.
        EXPECT_GE(up.back().second, 2 * a - 2);
        EXPECT_EQ(middle - upRows.back(), downRows.front() - middle);
        // Compares the space above and below the arrow within its button. Rows 3 to 5 would leave
        // 2 on each side; one pixel of difference is accepted, since an odd remainder cannot be
        // split evenly.
        EXPECT_LE(std::abs((upRows.front() - upper.y) - (upper.GetBottom() - upRows.back())), 1);
        // No arrow colour strays elsewhere.
        EXPECT_TRUE(pixels.Rows(look.upperArrow, 0, upper.y).empty());
        EXPECT_TRUE(pixels.Rows(look.lowerArrow, upper.GetBottom(), lower.y).empty());
    }
    spin->Destroy();
}

// The expected numbers agree with px × dpi / 96 × factor, rounded, and never less than px. At 144
// dpi 4 × 1.5 × 0.9 = 5.4 gives 5; at 100 dpi 4 with a factor of 0.5 would come to about 2 and is
// held at 4.
TEST(SpinPixels, GrowWithTheScreenButNeverShrink)
{
    struct Case
    {
        int dpi, px;
        double factor;
        int expected;
    };
    const Case cases[] = {
        {96, 4, 0.9, 4},  {72, 4, 0.9, 4},  {144, 4, 0.9, 5}, {144, 3, 0.8, 4},
        {192, 4, 0.9, 7}, {192, 3, 0.8, 5}, {100, 4, 0.5, 4}, {120, 10, 1.0, 13},
    };
    for (const Case& c : cases)
    {
        // Set before the stored screen DPI is cleared, so that the next reading comes from this
        // row and not from the one before.
        Dpi = c.dpi;
        SetScreenDpiSource(&ReadDpi);
        ClearScreenDpiY();
        EXPECT_EQ(ScaleSpinPixels(c.px, c.factor), c.expected) << c.dpi << " " << c.px;
    }
    // This test does not use the fixture, so it has to restore the resolution and the DPI source
    // on its own.
    Dpi = 96;
    SetScreenDpiSource(nullptr);
    ClearScreenDpiY();
}

} // namespace
