// The canvas's handles, the control kit's services and the worker dialogs as
// the user reaches them in the window session under a display (run under
// Xvfb; skipped without one): the viewer loads the plug-in through its real
// entry, its menu item opens the main window, and the example job is handed
// over. The canvas gets the mouse events the toolkit would give it; dialogs
// are answered by script; the only waits are bounded idle loops.

#include "MainWindowEndToEnd.h"

#include "BusyLoop.h"
#include "DateTexts.h"
#include "DrawPrimitives.h"
#include "DisplayScale.h"
#include "ExportSetting.h"
#include "KitState.h"
#include "LabelBaseline.h"
#include "MenuPopup.h"
#include "OptionsMenu.h"
#include "PaletteGlobals.h"
#include "PointerSource.h"
#include "wxTitlePanel.h"
#include "Predvolby.h"
#include "wxFDialog.h"
#include "wxVAuiToolBar.h"
#include "wxVButPanel.h"
#include "wxVFileDialog.h"
#include "wxRBPanel.h"

#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace
{

using namespace main_window_e2e;

constexpr int UndoCommand = 5007;
constexpr int MarkToolCommand = 3754;
constexpr int HotFolderSettingsCommand = 3749;
constexpr int AppearanceCommand = 3108;
constexpr int PreferencesCommand = 4016;

class WindowKitEndToEnd : public MainWindowEndToEnd
{
protected:
    void Open()
    {
        Load(Viewer());
        OpenWindow();
        ChooseExpertInterface();
        OpenExampleJob();
    }

    // Waits, in bounded idle rounds, until the call answers true on the
    // interface thread.
    bool WaitOnGui(const std::function<bool()>& ready)
    {
        std::function<bool()> call = ready;
        return Viewer().RunIdleUntil(
            [&]
            {
                bool done = false;
                return OnGui(call, done) && done;
            },
            Bound);
    }

    template <typename Result>
    Result ReadOnGui(std::function<Result()> read)
    {
        Result result{};
        EXPECT_TRUE(OnGui(read, result));
        return result;
    }
};

// The window of the id, registered or not, is shown; on the interface
// thread.
bool ShownNow(int id)
{
    wxWindow* window = LookupWindowOrSearch(id);
    return window && window->IsShown();
}

// The same, asked from the test's thread.
bool Shown(int id)
{
    std::function<bool()> open = [id]
    {
        wxWindow* window = LookupWindowOrSearch(id);
        return window && window->IsShown();
    };
    bool shown = false;
    return OnGui(open, shown) && shown;
}

// ---- the canvas ----

// A mouse event as the toolkit gives it to the canvas, in window pixels.
void SendMouse(wxWindow& canvas, wxEventType type, const wxPoint& at, bool leftDown)
{
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.m_leftDown = leftDown;
    event.SetEventObject(&canvas);
    canvas.GetEventHandler()->ProcessEvent(event);
}

// A rectangle mark on the front of every sheet, selected, with the mark tool
// in force, turned a quarter clockwise by its top-left rotation handle: the
// handle stands beyond the corner's resize handle, the pivot is the opposite
// corner. One undo step, which undo takes back.
TEST_F(WindowKitEndToEnd, ARectangleTurnsByItsCornerRotationHandleInOneUndoStep)
{
    Open();
    std::function<int()> addMark = []
    {
        Montaz& m = *MainFrame()->GetController()->GetCurrentMontaz();
        Krizky& marks = m.GetKrizky();
        marks.markson = true;
        marks.custmarkson = true;
        CustomMark& mark = marks.GetCustomMarks().AddNewMark(CustomMark::KindRectangle);
        mark.positions.SetOnSheet();
        mark.width = 60;
        mark.height = 40;
        mark.showOn = CustomMark::ShowFront | CustomMark::ShowEverySheet;
        int index = -1;
        marks.GetCustomMarks().SelectById(mark.id, -1, false, &index);
        marks.GetCustomMarks().UpdateSelectionSummary();
        MainFrame()->GetController()->RefreshViews(true, false, false, false, true);
        // The mark is part of the state the undo goes back to.
        MainFrame()->GetController()->RefreshUndoSnapshot();
        return mark.id;
    };
    int markId = -1;
    ASSERT_TRUE(OnGui(addMark, markId));
    ASSERT_TRUE(SendCommand(MarkToolCommand, 1));
    const auto findMark = [markId]() -> CustomMark*
    {
        Montaz* m = MainFrame()->GetController()->GetCurrentMontaz();
        return m ? m->GetKrizky().GetCustomMarks().FindById(markId) : nullptr;
    };

    // The mark drawn and in sight on the canvas.
    wxRect placed;
    ASSERT_TRUE(WaitOnGui(
        [&]
        {
            auto* canvas = dynamic_cast<wxPlocha*>(MainFrame()->GetCanvas());
            const CustomMark* mark = findMark();
            if (!canvas || !mark || canvas->GetEditMode()->m_tool != 4)
                return false;
            const Montaz& m = *canvas->GetShownImposition();
            const FRect r = mark->GetPlacedRect(m.GetKrizky().GetEditSheet(), false);
            if (!(r.width > 0 && r.height > 0))
                return false;
            m.GetView().ToScreenRect(placed, r, false, m.GetExtentRight());
            placed.Offset(-canvas->GetViewStartPixels());
            return wxRect(canvas->GetClientSize()).Contains(placed);
        }))
        << Diagnostics();

    // The frame box stands t pixels off the mark; the rotation handle's
    // centre the handles' distance beyond its corner, diagonally. The window
    // around the canvas may still settle (its size, and so the centred
    // view's scroll, can change as the press updates the tool palettes), so
    // every point is worked out from the view as it stands just before its
    // event, in the canvas's virtual pixels, where a scroll moves nothing.
    const double t = ScaleForFont(4, 0.8f) / 2 + ScaleForFont(2, 0.8f);
    const double beyond = t + RotationHandleDistance();
    const auto virtualOf = [](const wxPlocha& canvas, const FPoint& sheetPoint)
    {
        const Montaz& m = *canvas.GetShownImposition();
        FPoint out;
        m.GetView().ToScreenPointExact(out, sheetPoint, false, m.GetExtentRight());
        return out;
    };
    const auto windowOf = [](const wxPlocha& canvas, const FPoint& virtualPoint)
    {
        const wxPoint start = canvas.GetViewStartPixels();
        return wxPoint(static_cast<int>(std::lround(virtualPoint.x)) - start.x,
                       static_cast<int>(std::lround(virtualPoint.y)) - start.y);
    };

    struct Drag
    {
        int stateAtPress = -1;
        int stepsBefore = 0;
        int stepsAfter = 0;
        int rotation = 0;
        double angle = 0;
    };
    std::function<Drag()> drag = [&]
    {
        Drag out;
        CProstredi& controller = *MainFrame()->GetController();
        auto* canvas = dynamic_cast<wxPlocha*>(MainFrame()->GetCanvas());
        const Montaz& m = *canvas->GetShownImposition();
        const FRect start = findMark()->GetPlacedRect(m.GetKrizky().GetEditSheet(), false);
        const FPoint corner = virtualOf(*canvas, FPoint(start.x, start.y));
        const wxPoint handle = windowOf(*canvas, FPoint(corner.x - beyond, corner.y - beyond));
        out.stepsBefore = controller.GetUndoCount();
        SendMouse(*canvas, wxEVT_MOTION, handle, false);
        const wxPoint startAtPress = canvas->GetViewStartPixels();
        SendMouse(*canvas, wxEVT_LEFT_DOWN, handle, true);
        out.stateAtPress = canvas->GetDragState();
        // The pivot is the corner opposite the handle; the pointer goes a
        // quarter turn clockwise on the screen about it, from where it was
        // pressed.
        const wxPoint pressed = handle + startAtPress;
        const auto turnedBy = [&](double quarter)
        {
            const FPoint pivot = virtualOf(*canvas, FPoint(start.x + start.width, start.y + start.height));
            const double ax = pressed.x - pivot.x;
            const double ay = pressed.y - pivot.y;
            const double a = quarter * 3.14159265358979 / 2;
            return windowOf(*canvas, FPoint(pivot.x + ax * std::cos(a) - ay * std::sin(a),
                                            pivot.y + ax * std::sin(a) + ay * std::cos(a)));
        };
        SendMouse(*canvas, wxEVT_MOTION, turnedBy(0.5), true);
        const wxPoint turned = turnedBy(1);
        SendMouse(*canvas, wxEVT_MOTION, turned, true);
        SendMouse(*canvas, wxEVT_LEFT_UP, turned, false);
        out.stepsAfter = controller.GetUndoCount();
        if (const CustomMark* mark = findMark())
        {
            out.rotation = mark->rotation;
            out.angle = mark->freeAngle;
        }
        return out;
    };
    Drag done;
    ASSERT_TRUE(OnGui(drag, done));
    EXPECT_EQ(done.stateAtPress, 13) << "the press grabbed the rotation handle";
    EXPECT_EQ(done.rotation, CustomMark::RotationFree);
    // Clockwise on the screen is a negative angle on the sheet.
    EXPECT_NEAR(done.angle, -90, 2);
    // The step is recorded once the release has been handled.
    const int stepsBefore = done.stepsBefore;
    EXPECT_TRUE(WaitOnGui([stepsBefore] { return MainFrame()->GetController()->GetUndoCount() == stepsBefore + 1; }))
        << "steps " << stepsBefore << " then " << done.stepsAfter;

    ASSERT_TRUE(SendCommand(UndoCommand));
    std::function<int()> rotationAfterUndo = [&]
    {
        const CustomMark* mark = findMark();
        return mark ? mark->rotation : -1;
    };
    int rotation = -1;
    ASSERT_TRUE(OnGui(rotationAfterUndo, rotation));
    EXPECT_EQ(rotation, 0);
    CloseAndEnd();
}

// ---- the control kit ----

// The label of the hot-folder palette's parameters: its sizer item.
struct LabelPlacement
{
    bool found = false;
    int flags = 0;
    int border = 0;
    bool lowerThanBox = false;
};

LabelPlacement ReadParameterLabel()
{
    LabelPlacement out;
    wxWindow* box = LookupWindowOrSearch(7509);
    if (!box)
        return out;
    for (wxWindow* child : box->GetParent()->GetChildren())
        if (dynamic_cast<wxStaticText*>(child) && child->GetLabel() == GetTextForKey("HOT/ADDPARAM"))
            if (wxSizerItem* item = child->GetContainingSizer()->GetItem(child))
            {
                out.found = true;
                out.flags = item->GetFlag();
                out.border = item->GetBorder();
                out.lowerThanBox = child->GetBestSize().y < box->GetBestSize().y;
            }
    return out;
}

// Once the info bar is drawn, the calibration has its reference among the
// bar's two check boxes and has measured (or given up after ten tries); the
// hot-folder palette, opened from the Edit menu, places its parameters
// label by the offset found.
TEST_F(WindowKitEndToEnd, TheCalibrationMeasuresOnTheInfoBarAndTheHotFolderPaletteUsesIt)
{
    Open();
    ASSERT_TRUE(WaitOnGui(
        []
        {
            const LabelCalibration& c = GetLabelCalibration();
            return (c.referenceId == 6502 || c.referenceId == 6501) &&
                   (c.calibrated || c.attempts >= MaxCalibrationAttempts);
        }))
        << "reference " << GetLabelCalibration().referenceId << ", " << GetLabelCalibration().attempts
        << " attempts";
    const LabelCalibration calibration = ReadOnGui<LabelCalibration>([] { return GetLabelCalibration(); });
    EXPECT_LE(calibration.attempts, MaxCalibrationAttempts);
    if (calibration.calibrated)
        EXPECT_GE(calibration.labelTopOffset, 0);
    else
        EXPECT_EQ(calibration.labelTopOffset, -1);

    ASSERT_TRUE(SendCommand(HotFolderSettingsCommand));
    ASSERT_TRUE(WaitOnGui([] { return LookupWindowOrSearch(7515) != nullptr && LookupWindowOrSearch(7509) != nullptr; }))
        << Diagnostics();
    const LabelPlacement label = ReadOnGui<LabelPlacement>(&ReadParameterLabel);
    ASSERT_TRUE(label.found);
    if (calibration.labelTopOffset >= 0 && label.lowerThanBox)
    {
        EXPECT_EQ(label.flags & (wxTOP | wxALIGN_CENTER_VERTICAL), wxTOP);
        EXPECT_EQ(label.border, calibration.labelTopOffset);
    }
    else
        EXPECT_NE(label.flags & wxALIGN_CENTER_VERTICAL, 0);
    std::function<bool()> cancel = []
    {
        wxWindow* button = LookupWindowOrSearch(7515) ? LookupWindowOrSearch(7515)->FindWindow(5101) : nullptr;
        if (!button)
            return false;
        wxCommandEvent press(wxEVT_BUTTON, 5101);
        press.SetEventObject(button);
        button->ProcessWindowEvent(press);
        return true;
    };
    bool cancelled = false;
    ASSERT_TRUE(OnGui(cancel, cancelled) && cancelled);
    ASSERT_TRUE(WaitOnGui([] { return LookupWindowOrSearch(7515) == nullptr; }));
    CloseAndEnd();
}

// The date format set to "%Y" in the preferences (the Edit menu's dialog,
// driven as the user does: the custom format's button, then the field): the
// information text of the printer's marks and a "[DATE]" text mark of the
// open job, as the exported sheet carries them, show the year alone.
TEST_F(WindowKitEndToEnd, ThePreferencesDateFormatReachesThePrintedDates)
{
    Open();
    std::function<bool()> marks = []
    {
        Montaz& m = *MainFrame()->GetController()->GetCurrentMontaz();
        Krizky& k = m.GetKrizky();
        k.markson = true;
        k.custmarkson = true;
        k.infoon = true;
        k.infoshowdate = true;
        k.infoshowname = false;
        k.infoshowtext = false;
        k.infoshownumber = false;
        k.infoshowcolors = false;
        CustomMark& mark = k.GetCustomMarks().AddNewMark(CustomMark::KindText);
        mark.SetText(wxS("[DATE]"));
        mark.positions.SetOnSheet();
        mark.showOn = CustomMark::ShowFront | CustomMark::ShowEverySheet;
        MainFrame()->GetController()->RefreshViews(true, false, false, false, true);
        return true;
    };
    bool added = false;
    ASSERT_TRUE(OnGui(marks, added) && added);

    bool prefsRun = false;
    Answer(
        [&prefsRun](wxDialog& dialog)
        {
            auto* prefs = dynamic_cast<Predvolby*>(&dialog);
            if (!prefs)
                return 0;
            prefsRun = true;
            auto* custom = dynamic_cast<wxToggleButton*>(prefs->FindWindow(Predvolby::IdDateCustom));
            auto* field = dynamic_cast<wxTextCtrl*>(prefs->FindWindow(Predvolby::IdDateFormat));
            if (!custom || !field)
                return int(wxID_CANCEL);
            custom->SetValue(true);
            wxCommandEvent press(wxEVT_TOGGLEBUTTON, Predvolby::IdDateCustom);
            press.SetInt(1);
            press.SetEventObject(custom);
            custom->ProcessWindowEvent(press);
            field->SetValue(wxS("%Y"));
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            prefs->OnOK(ok);
            return prefs->GetReturnCode();
        });
    ASSERT_TRUE(SendCommand(PreferencesCommand));
    ASSERT_TRUE(prefsRun);
    Answer(nullptr);
    std::function<wxString()> format = [] { return MainFrame()->GetController()->settings.GetDateFormat(); };
    ASSERT_EQ(ReadOnGui(format), wxS("%Y"));

    const std::string pdfPath = Export();
    ASSERT_FALSE(pdfPath.empty()) << Diagnostics();
    int status = 0;
    const std::string text = RunOutput("pdftotext -layout " + ShellQuote(pdfPath) + " -", &status);
    ASSERT_EQ(status, 0) << text;
    const std::string year = std::to_string(wxDateTime::Now().GetYear());
    // Two dates on each front (the information text and the mark), each the
    // year alone: no other date or time beside it.
    int years = 0;
    for (size_t at = text.find(year); at != std::string::npos; at = text.find(year, at + 1))
        ++years;
    EXPECT_GE(years, 2) << text;
    const std::string today = wxDateTime::Now().Format(wxS("%x")).utf8_string();
    EXPECT_EQ(text.find(today), std::string::npos) << text;
    EXPECT_EQ(std::regex_search(text, std::regex(R"(\d\d:\d\d)")), false) << text;
    CloseAndEnd();
}

// The appearance palette remembers the control that had the focus: the
// radio button inside a picture button of the sides group gives way to the
// selected picture button of that group when the palette is activated again
// after another one.
TEST_F(WindowKitEndToEnd, TheAppearancePaletteGivesTheFocusToTheSelectedSidesButton)
{
    Open();
    ASSERT_TRUE(OpenFromWindowMenu(AppearanceCommand));
    ASSERT_TRUE(WaitOnGui([] { return ShownNow(3608) && LookupWindowOrSearch(6644) && LookupWindowOrSearch(6645); }))
        << "3608 " << ReadOnGui<bool>([] { return LookupWindowOrSearch(3608) != nullptr; }) << " shown "
        << Shown(3608) << " 6644 " << ReadOnGui<bool>([] { return LookupWindowOrSearch(6644) != nullptr; });
    for (const int focused : {6645, 6644})
    {
        SCOPED_TRACE(focused);
        struct Focus
        {
            int selected = 0;
            bool onSelected = false;
            wxString where;
        };
        std::function<Focus()> step = [focused]
        {
            Focus out;
            auto* palette = dynamic_cast<wxFrPanel*>(LookupWindowOrSearch(3608));
            auto* other = dynamic_cast<wxFrPanel*>(LookupWindowOrSearch(3613));
            auto* button = dynamic_cast<wxVButPanel*>(LookupWindowOrSearch(focused));
            if (!palette || !other || !button || !button->GetRadio())
                return out;
            for (const int id : {6644, 6645})
                if (auto* sides = dynamic_cast<wxVButPanel*>(LookupWindowOrSearch(id)))
                    if (sides->GetRadio() && sides->GetRadio()->GetValue())
                        out.selected = id;
            wxXRadioButton* radio = button->GetRadio();
            radio->SetFocus();
            // What the toolkit tells the window's parents when it arrives.
            wxChildFocusEvent arrived(radio);
            radio->HandleWindowEvent(arrived);
            const auto activate = [](wxFrPanel* which, bool active)
            {
                wxActivateEvent event(wxEVT_ACTIVATE, active, which->GetId());
                event.SetEventObject(which);
                which->HandleWindowEvent(event);
            };
            activate(palette, false);
            activate(other, true);
            activate(other, false);
            activate(palette, true);
            wxWindow* now = wxWindow::FindFocus();
            wxWindow* selected = LookupWindowOrSearch(out.selected);
            out.onSelected = now && selected && (now == selected || selected->IsDescendant(now));
            out.where = now ? wxString::Format("%s %d", now->GetClassInfo()->GetClassName(), now->GetId())
                            : wxString("nothing");
            return out;
        };
        const Focus focus = ReadOnGui(step);
        ASSERT_NE(focus.selected, 0) << "a side is selected";
        EXPECT_TRUE(focus.onSelected) << "the focus is on " << focus.where;
    }
    CloseAndEnd();
}

// A palette dragged by its title as the user drags it: pressed in the
// title, moved with the button held until the pointer stands at the screen
// point, released there. Its dock state afterwards.
int DragByTitleTo(wxFrPanel& palette, const wxPoint& screen)
{
    static wxPoint pointer;
    static bool held = false;
    SetPointerSource([] {
        PointerState state;
        state.position = pointer;
        state.leftDown = held;
        return state;
    });
    // The title bar gets the mouse as the toolkit gives it.
    wxWindow* title = palette.GetTPanel()->GetTitlePanel();
    if (!title)
        return -1;
    const wxPoint grab(title->GetSize().x / 2, title->GetSize().y / 2);
    const auto send = [title](wxEventType type, const wxPoint& at, bool down) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetLeftDown(down);
        event.SetEventObject(title);
        title->GetEventHandler()->ProcessEvent(event);
    };
    pointer = title->ClientToScreen(grab);
    held = true;
    send(wxEVT_LEFT_DOWN, grab, true);
    pointer = screen;
    send(wxEVT_MOTION, title->ScreenToClient(screen), true);
    held = false;
    send(wxEVT_LEFT_UP, title->ScreenToClient(screen), false);
    SetPointerSource(nullptr);
    return palette.dockState;
}

// The hot-folder settings, the marks details and the text details always
// float: the real palettes, opened from the window and renamed as a palette
// that docks, dragged by their titles over the dock column the sheet palette
// stands in, stay floating, where the sheet palette itself, floated and
// dragged there the same way, docks.
TEST_F(WindowKitEndToEnd, PalettesThatNeverDockStayFloatingWhenDraggedOverADockArea)
{
    Open();
    constexpr int SheetCommand = 3101;
    constexpr int SheetPaletteId = 3601;
    ASSERT_TRUE(OpenFromWindowMenu(SheetCommand));
    ASSERT_TRUE(WaitOnGui([] {
        auto* sheet = dynamic_cast<wxFrPanel*>(LookupWindowOrSearch(SheetPaletteId));
        return sheet && sheet->IsShown() && sheet->dockState != DockState::Floating;
    }));
    // Where the sheet palette stands docked: the drop point of every drag.
    const wxPoint dropAt = ReadOnGui<wxPoint>([] {
        return LookupWindowOrSearch(SheetPaletteId)->GetScreenRect().GetPosition() + wxPoint(20, 40);
    });

    // Floated by the options menu's switch, docking allowed again: the drag
    // docks it.
    std::function<int()> sheetDrag = [&] {
        auto* sheet = dynamic_cast<wxFrPanel*>(LookupWindowOrSearch(SheetPaletteId));
        wxCommandEvent event(wxEVT_MENU, PaletteCommand::DockingSwitch);
        event.SetInt(0);
        event.SetEventObject(sheet);
        sheet->ProcessWindowEvent(event);
        if (sheet->dockState != DockState::Floating)
            return -1;
        SetDockingAllowed(sheet, true);
        return DragByTitleTo(*sheet, dropAt);
    };
    EXPECT_NE(ReadOnGui(sheetDrag), DockState::Floating) << "the drag docks a palette that may dock";

    struct Case
    {
        const char* what;
        int id;
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"hot-folder settings", 7515, [] { ASSERT_TRUE(SendCommand(HotFolderSettingsCommand)); }},
        {"marks details", 3619, [] { ASSERT_TRUE(OpenFromWindowMenu(3119)); }},
        // The text details edit custom marks: they stay open under the mark
        // tool only.
        {"text details", 3620,
         [] {
             ASSERT_TRUE(SendCommand(MarkToolCommand, 1));
             std::function<bool()> show = [] {
                 MainFrame()->ShowTextDetails(false);
                 return true;
             };
             bool shown = false;
             ASSERT_TRUE(OnGui(show, shown));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.open();
        const int id = c.id;
        ASSERT_TRUE(WaitOnGui([id] { return ShownNow(id); })) << Diagnostics();
        struct Outcome
        {
            bool overDockArea = false;
            bool dockingAllowed = true;
            int dockState = -1;
            bool floatingListed = false;
        };
        std::function<Outcome()> drag = [&] {
            Outcome out;
            auto* palette = dynamic_cast<wxFrPanel*>(LookupWindowOrSearch(id));
            palette->name = wxS("marks");
            // As a restore with docking on asks for it.
            SetDockingAllowed(palette, true);
            out.dockingAllowed = palette->dockingAllowed;
            int state = -1;
            int preview = -1;
            int index = -1;
            out.overDockArea = DockAtCursor(palette, dropAt, true, &state, &preview, &index);
            out.dockState = DragByTitleTo(*palette, dropAt);
            const DockList& floating = GetDockList(DockState::Floating);
            out.floatingListed = std::find(floating.begin(), floating.end(), palette) != floating.end();
            return out;
        };
        const Outcome out = ReadOnGui(drag);
        EXPECT_TRUE(out.overDockArea) << "the drop point lies over a dock area";
        EXPECT_FALSE(out.dockingAllowed);
        EXPECT_EQ(out.dockState, DockState::Floating);
        EXPECT_TRUE(out.floatingListed);
    }
    CloseAndEnd();
}

// ---- the worker dialogs and the advanced layout switch ----

// A worker asks for a message box, a file dialog and a font dialog while
// the interface thread waits for it in the busy loop with the wait dialog
// up: each runs on the interface thread through the main window's busy
// loop, with the wait dialog out of the way, and the worker is woken with
// the answer.
TEST_F(WindowKitEndToEnd, AWorkersDialogsRunThroughTheBusyLoopWithTheWaitDialogAside)
{
    Open();
    std::mutex seenLock;
    std::vector<std::string> seen;
    const auto note = [&](const std::string& what)
    {
        wxWindow* wait = MainFrame()->GetBusyLoop().FindWaitDialog();
        std::lock_guard<std::mutex> guard(seenLock);
        seen.push_back(what + (wait && wait->IsShown() ? " over the wait dialog" : "") +
                       (IsOnGuiThread() ? "" : " off the interface thread"));
    };
    ModalRunner runner;
    runner.runDialog = [&](wxDialog& dialog)
    {
        if (dynamic_cast<wxFDialog*>(&dialog))
        {
            note("font");
            // Cancel: OK waits until the face's styles have been read,
            // which the hand-over does not depend on.
            return PressDialogButton(dialog, 5101);
        }
        note("message");
        // The box's Yes button.
        return PressDialogButton(dialog, 5103);
    };
    runner.runFileDialog = [&](FileDialogRun& run)
    {
        note("file");
        run.path = wxS("/jobs/chosen.pdf");
        run.filename = wxS("chosen.pdf");
        run.paths = wxArrayString(1, &run.path);
        return 5100;
    };
    SetModalRunner(runner);

    std::atomic<int> message{0};
    std::atomic<int> file{0};
    std::atomic<int> font{0};
    bool waitUpFirst = false;
    std::thread worker;
    std::function<bool()> run = [&]
    {
        wxMainFrm* frame = MainFrame();
        BusyLoop& busy = frame->GetBusyLoop();
        frame->CallAfter(
            [&, frame]
            {
                // The wait dialog's 200 ms have passed.
                busy.OnWaitTimer();
                wxWindow* wait = busy.FindWaitDialog();
                waitUpFirst = wait && wait->IsShown();
                worker = std::thread(
                    [&, frame]
                    {
                        wxInfo box(frame, 3, false, 12, wxS("Replace the file?"), wxS("Question"));
                        message = box.ShowModal();
                        wxVFileDialog chooser(frame, wxS("Open"), wxS("/jobs"), wxString(), wxS("*.pdf"),
                                              wxFD_OPEN);
                        file = chooser.ShowModal() == 5100 && chooser.GetPath() == wxS("/jobs/chosen.pdf") ? 1 : -1;
                        wxArrayString faces;
                        faces.Add(wxS("DejaVu Sans"));
                        wxFontDialArr fonts(faces, wxS("DejaVu Sans"), 10.0, FontStyleNormal, FontWeightNormal,
                                            true, wxS("Font"), wxString());
                        font = fonts.ShowModal();
                        frame->ExitBusyLoop();
                    });
            });
        frame->RunBusyLoop(wxString());
        return true;
    };
    bool ran = false;
    ASSERT_TRUE(OnGui(run, ran) && ran);
    if (worker.joinable())
        worker.join();
    EXPECT_TRUE(waitUpFirst);
    EXPECT_EQ(message.load(), 4) << "Yes";
    EXPECT_EQ(file.load(), 1);
    EXPECT_EQ(font.load(), 5101);
    EXPECT_EQ(seen, (std::vector<std::string>{"message", "file", "font"}));
    CloseAndEnd();
}

// The advanced layout switched on and then off from the appearance
// palette's options menu: off puts the page order back in one undo step,
// which undo takes back.
TEST_F(WindowKitEndToEnd, TheAdvancedLayoutSwitchedOffPutsTheOrderBackInOneUndoStep)
{
    Open();
    ASSERT_TRUE(OpenFromWindowMenu(AppearanceCommand));
    ASSERT_TRUE(WaitOnGui([] { return ShownNow(3608); }));
    const auto chooseAdvanced = []
    {
        auto* palette = dynamic_cast<wxFrPanel*>(LookupWindowOrSearch(3608));
        if (!palette)
            return false;
        bool chosen = false;
        SetMenuPopupRunner([&chosen](wxWindow&, wxMenu& menu, const wxPoint&)
                           { chosen = ChooseMenuItem(menu, OptionsMenuId::ShowAdvanced); });
        palette->ShowOptionsMenu(wxPoint(0, 0));
        SetMenuPopupRunner(MenuPopupRunner());
        wxTheApp->ProcessPendingEvents();
        return chosen;
    };
    struct Order
    {
        bool advanced = false;
        bool autocutter = false;
        int orderstate = 0;
        int steps = 0;
    };
    std::function<Order()> read = []
    {
        Order out;
        CProstredi& controller = *MainFrame()->GetController();
        out.advanced = controller.IsShowAdvancedLayout();
        out.autocutter = controller.GetCurrentMontaz()->autocutter;
        out.orderstate = controller.GetCurrentMontaz()->orderstate;
        out.steps = controller.GetUndoCount();
        return out;
    };
    const bool startsAdvanced = ReadOnGui(read).advanced;
    if (!startsAdvanced)
    {
        std::function<bool()> on = chooseAdvanced;
        bool chosen = false;
        ASSERT_TRUE(OnGui(on, chosen) && chosen);
    }
    // An order of the user's own, recorded as a step.
    std::function<bool()> ownOrder = []
    {
        CProstredi& controller = *MainFrame()->GetController();
        Montaz& m = *controller.GetCurrentMontaz();
        m.autocutter = true;
        m.orderstate = 0;
        controller.PushUndo(wxS("order"), false);
        return controller.IsShowAdvancedLayout();
    };
    bool advancedOn = false;
    ASSERT_TRUE(OnGui(ownOrder, advancedOn));
    ASSERT_TRUE(advancedOn);
    const Order before = ReadOnGui(read);

    std::function<bool()> off = chooseAdvanced;
    bool chosen = false;
    ASSERT_TRUE(OnGui(off, chosen) && chosen);
    const Order after = ReadOnGui(read);
    EXPECT_FALSE(after.advanced);
    EXPECT_FALSE(after.autocutter) << "the order back at its defaults";
    EXPECT_NE(after.orderstate, 0) << "no longer the user's own order";
    EXPECT_EQ(after.steps, before.steps + 1);

    ASSERT_TRUE(SendCommand(UndoCommand));
    const Order undone = ReadOnGui(read);
    EXPECT_TRUE(undone.autocutter);
    EXPECT_EQ(undone.orderstate, 0);
    CloseAndEnd();
}

// The export tool of the main toolbar takes the form of the export setting
// in force: options set, the options' tool; none, the plain one.
TEST_F(WindowKitEndToEnd, TheExportToolFollowsTheExportSetting)
{
    Open();
    std::function<std::vector<int>()> setAndRead = []
    {
        std::vector<int> tools;
        CProstredi& controller = *MainFrame()->GetController();
        auto* bar = dynamic_cast<wxVAuiToolBar*>(LookupWindowOrSearch(7420));
        if (!bar)
            return tools;
        for (const bool reversed : {true, false})
        {
            controller.GetExportSetting().ReverseSheet = reversed;
            controller.UpdateToolbars(0);
            int shown = 0;
            for (const ToolBarItem& item : bar->GetItems())
                if (item.id == 4008 || item.id == 7519)
                    shown = item.id;
            tools.push_back(shown);
        }
        return tools;
    };
    EXPECT_EQ(ReadOnGui(setAndRead), (std::vector<int>{7519, 4008}));
    CloseAndEnd();
}

} // namespace
