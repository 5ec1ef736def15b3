// The window's answers to its palettes' controls: each kind of palette
// event reaches its controller command, changes the job and records one
// undo step; the mark-PDF check box and its file dialog; Enter in the
// palettes' fields; the hot-folder settings and their lock; the palettes
// reopened at start.

#include "MainFrameFixture.h"

#include "CProstredi.h"
#include "Krizky.h"
#include "MontazStateServices.h"
#include "CommandDispatch.h"
#include "ControlWrappers.h"
#include "DataInt.h"
#include "DataProstredi.h"
#include "DataVstup.h"
#include "DockLists.h"
#include "HotFolderSettingsMutex.h"
#include "HotFolderSettingsSeam.h"
#include "KitState.h"
#include "KitEvents.h"
#include "MainToolbars.h"
#include "MainWindowAssembly.h"
#include "ModalRunner.h"
#include "MarksServices.h"
#include "Montaz.h"
#include "MontazStateServices.h"
#include "NamedMutex.h"
#include "PageGroups.h"
#include "PageStripWindow.h"
#include "PaletteData.h"
#include "Pozice.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WildcardCheck.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxImagePanel.h"
#include "wxInfo.h"
#include "wxTextVstup.h"
#include "wxVButPanel.h"

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

using namespace frame_test;

namespace {

constexpr int Cancelled = 5101;
constexpr int Accepted = 5100;

void ForgetSavedLayout()
{
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.DeleteGroup("/Tools");
    config.DeleteGroup("/Panels");
}

void WritePanels(const std::vector<std::pair<wxString, long>>& entries)
{
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.DeleteGroup("/Panels");
    config.SetPath("/Panels");
    for (const auto& entry : entries)
        config.WriteLong(entry.first, entry.second);
}

// The texts a message box shows, read from its dialog.
std::vector<wxString> StaticTexts(wxWindow& window)
{
    std::vector<wxString> texts;
    std::function<void(wxWindow&)> walk = [&](wxWindow& parent) {
        for (wxWindow* child : parent.GetChildren())
        {
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                texts.push_back(text->GetLabel());
            walk(*child);
        }
    };
    walk(window);
    return texts;
}

class HandlersTest : public FrameTest
{
public:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The application records its interface thread before any window
        // exists; dialogs and message boxes are asked on it only.
        SetGuiThreadId(std::this_thread::get_id());
        ForgetSavedLayout();
        // No dialog of a case may wait for a user.
        ModalRunner runner;
        runner.runDialog = [](wxDialog&) { return wxID_OK; };
        runner.runFileDialog = [](FileDialogRun&) { return Cancelled; };
        SetModalRunner(runner);
    }
    void TearDown() override
    {
        SetModalRunner(ModalRunner());
        SetHotFolderSettingsOpener(nullptr);
        SetPageStripFactory(nullptr);
        // The window keeps its job for the next start; each case starts
        // from a new job.
        const wxString lastState = frame ? Controller().GetLastStatePath() : wxString();
        FrameTest::TearDown();
        if (!lastState.empty() && wxFileExists(lastState))
            wxRemoveFile(lastState);
        ForgetSavedLayout();
        SetGuiThreadId(std::thread::id());
    }
    CProstredi& Controller() { return *frame->GetController(); }
    Montaz& Current() { return *frame->GetCurrentMontaz(); }
    wxPanel* Palette()
    {
        if (!palette)
            palette = new wxPanel(frame, wxID_ANY);
        return palette;
    }
    double Margin()
    {
        double value = 0.0;
        bool uniform = false;
        Current().GetParameterValue(6749, value, uniform, nullptr, 0);
        return value;
    }
    wxString UndoText()
    {
        wxString text;
        Controller().GetUndoActionText(text);
        return text;
    }
    bool Checked(int id)
    {
        bool checked = false;
        return Current().GetCommandCheck(id, checked) && checked;
    }
    // A control's command event as the control sends it; the record lives
    // on the caller's stack.
    static void Send(wxWindow* control, wxEventType type, int value, wxClientData* record = nullptr)
    {
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        event.SetInt(value);
        event.SetClientObject(record);
        control->ProcessWindowEvent(event);
        event.SetClientObject(nullptr);
    }
    // Enter (with Shift when asked) in the window, as the frame's key hook
    // gets it; true when the key went on to the window.
    bool PressEnter(wxWindow* in, bool shift)
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_RETURN;
        key.SetShiftDown(shift);
        key.SetEventObject(in);
        frame->ProcessWindowEvent(key);
        return key.GetSkipped();
    }

    wxPanel* palette = nullptr;
};

// A page strip the strip library's factory made.
class Strip : public wxPanel, public PageStripWindow
{
public:
    Strip(wxWindow* parent, int id, int group) : wxPanel(parent, id), group(group) { RegisterWindow(this); }
    ~Strip() override { UnregisterWindow(this); }
    int32_t GetShownGroupId() const override { return group; }
    int group;
};

} // namespace

// Each family of palette control reaches the controller with its id and
// value, changes the current imposition as the command says and records
// exactly one undo step.
TEST_F(HandlersTest, PaletteEventsReachTheirCommandsChangeTheJobAndRecordOneUndoStep)
{
    OpenFrame();
    Current().SetGridSize(2, 2, false, nullptr);
    Current().GetPosition(0).selectedfront = true;

    struct Case
    {
        std::string what;
        std::function<wxWindow*(wxWindow* parent)> make;
        wxEventType type;
        int value;
        // The record the event carries (made fresh for the case).
        std::function<std::unique_ptr<wxClientData>()> record;
        int recordedId;
        std::function<bool(HandlersTest&)> before;
        std::function<bool(HandlersTest&)> after;
    };
    auto box = [](int id) { return [id](wxWindow* p) -> wxWindow* { return new wxCheckBox(p, id, "box"); }; };
    auto button = [](int id) { return [id](wxWindow* p) -> wxWindow* { return new wxButton(p, id, "button"); }; };
    auto toggle = [](int id) {
        return [id](wxWindow* p) -> wxWindow* { return new wxToggleButton(p, id, "toggle"); };
    };
    auto none = [] { return std::unique_ptr<wxClientData>(); };
    // Each case's field, read straight from the imposition.
    auto field = [](std::function<bool(Montaz&)> read) { return [read](HandlersTest& t) { return read(t.Current()); }; };
    auto no = [](std::function<bool(Montaz&)> read) { return [read](HandlersTest& t) { return !read(t.Current()); }; };
    const std::vector<Case> cases = {
        {"check box off: automatic shift", box(6504), wxEVT_CHECKBOX, 0, none, 6504,
         field([](Montaz& m) { return m.autoshift; }), no([](Montaz& m) { return m.autoshift; })},
        {"radio button: back side identical by the second rule",
         [](wxWindow* p) -> wxWindow* { return new wxRadioButton(p, 6865, "radio"); }, wxEVT_RADIOBUTTON, 1, none,
         6865, no([](Montaz& m) { return m.identback == 2; }), field([](Montaz& m) { return m.identback == 2; })},
        {"toggle: black as the marks' colour", toggle(6598), wxEVT_TOGGLEBUTTON, 1, none, 6598,
         no([](Montaz& m) { return m.GetKrizky().commoncolor.IsBlack(); }),
         field([](Montaz& m) { return m.GetKrizky().commoncolor.IsBlack(); })},
        {"button: shift direction of the selected position", button(6688), wxEVT_BUTTON, 0, none, 6688,
         no([](Montaz& m) { return m.GetPosition(0).posshift == 2; }),
         field([](Montaz& m) { return m.GetPosition(0).posshift == 2; })},
        {"image button off: pages cropped",
         [](wxWindow* p) -> wxWindow* {
             auto* panel = new wxImagePanel(p, 6654, wxRBitmap(), "crop", wxVButPanel::WithCheckBox);
             panel->value = false;
             return panel;
         },
         wxEVT_BUTTON, 0, none, 6654, field([](Montaz& m) { return m.croppages; }),
         no([](Montaz& m) { return m.croppages; })},
        {"command check box off: automatic bleed", box(7443), wxEVT_CHECKBOX, 0, none, 7443,
         field([](Montaz& m) { return m.autobleed; }), no([](Montaz& m) { return m.autobleed; })},
        {"spacing check box: automatic spacing (switched off first)", box(7416), wxEVT_CHECKBOX, 1, none, 7416,
         [](HandlersTest& t) {
             t.Current().SetAutoSpacing(false);
             return t.Current().GetAutoSpaceState() == 0;
         },
         [](HandlersTest& t) {
             return t.Current().GetAutoSpaceState() == 1 && t.UndoText() == GetTextForKey("UNDO/AUTOSPACE");
         }},
        {"command panel: its chosen button's command",
         [](wxWindow* p) -> wxWindow* { return new wxPanel(p, 7490); }, wxEVT_RADIO_CHOSEN, 0,
         [] { return std::unique_ptr<wxClientData>(new DataInt(6503)); }, 6503,
         no([](Montaz& m) { return m.forcebleed; }), field([](Montaz& m) { return m.forcebleed; })},
        {"number field: left sheet margin",
         [](wxWindow* p) -> wxWindow* { return new wxPanel(p, 6749); }, wxEVT_SPINTEXT_CHANGED, 0,
         [] { return std::unique_ptr<wxClientData>(new DataFloat(12.5)); }, 6749,
         [](HandlersTest& t) { return t.Margin() != 12.5; }, [](HandlersTest& t) { return t.Margin() == 12.5; }},
        {"switch record: margins locked",
         [](wxWindow* p) -> wxWindow* { return new wxPanel(p, 7120); }, wxEVT_TEXTPANEL_CLICK, 0,
         [] { return std::unique_ptr<wxClientData>(new DataBool(true)); }, 7120,
         no([](Montaz& m) { return m.lockmargins; }), field([](Montaz& m) { return m.lockmargins; })},
        {"group box switch: trim marks unlocked",
         [](wxWindow* p) -> wxWindow* { return new wxPanel(p, 7138); }, wxEVT_PALETTE_BOOL, 0,
         [] {
             auto* record = new DataBool(false);
             return std::unique_ptr<wxClientData>(record);
         },
         7138, field([](Montaz& m) { return m.GetKrizky().trimcommon; }),
         no([](Montaz& m) { return m.GetKrizky().trimcommon; })},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxWindow* control = c.make(Palette());
        ASSERT_TRUE(c.before(*this));
        Controller().SetLastActionId(0);
        const int undoBefore = Controller().GetUndoIndex();
        std::unique_ptr<wxClientData> record = c.record();
        Send(control, c.type, c.value, record.get());
        EXPECT_EQ(Controller().GetLastActionId(), c.recordedId);
        EXPECT_TRUE(c.after(*this));
        EXPECT_EQ(Controller().GetUndoIndex(), undoBefore + 1);
        delete control;
    }
}

// The box of automatic spacing (a free layout's shift of the neighbours)
// records a step only when its value changed the imposition.
TEST_F(HandlersTest, TheSpacingBoxRecordsAStepOnlyWhenItChangesTheImposition)
{
    OpenFrame();
    Current().SetGridSize(2, 2, false, nullptr);
    struct Case
    {
        const char* what;
        bool free;
        std::function<void(Montaz&)> set;
        int value;
        int stateAfter;
        int steps;
        const char* undoKey;
    };
    const auto spacing = [](Montaz& m) { return m.GetAutoSpaceState(); };
    const auto shift = [](Montaz& m) { return m.IsShiftInFreeMode() ? 1 : 0; };
    const std::vector<Case> cases = {
        {"spacing off, on", false, [](Montaz& m) { m.SetAutoSpacing(false); }, 1, 1, 1, "UNDO/AUTOSPACE"},
        {"spacing on, on", false, [](Montaz& m) { m.SetAutoSpacing(true); }, 1, 1, 0, nullptr},
        {"spacing on, off", false, [](Montaz& m) { m.SetAutoSpacing(true); }, 0, 0, 1, "UNDO/AUTOSPACE"},
        {"spacing off, off", false, [](Montaz& m) { m.SetAutoSpacing(false); }, 0, 0, 0, nullptr},
        {"spacing mixed, off", false,
         [](Montaz& m) {
             m.SetAutoSpacing(false);
             m.columngaps[0].SetLock(false);
         },
         0, 0, 1, "UNDO/AUTOSPACE"},
        {"shift off, on", true, [](Montaz& m) { m.shiftposfreemode = false; }, 1, 1, 1, "UNDO/FREEMODESHIFT"},
        {"shift on, on", true, [](Montaz& m) { m.shiftposfreemode = true; }, 1, 1, 0, nullptr},
        {"shift on, off", true, [](Montaz& m) { m.shiftposfreemode = true; }, 0, 0, 1, "UNDO/FREEMODESHIFT"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Current().freemode = c.free;
        c.set(Current());
        const int steps = Controller().GetUndoIndex();
        const wxString last = UndoText();
        for (const int id : {7416, 7533})
        {
            SCOPED_TRACE(id);
            wxCheckBox* box = new wxCheckBox(Palette(), id, "box");
            Send(box, wxEVT_CHECKBOX, c.value);
            delete box;
            EXPECT_EQ((c.free ? shift : spacing)(Current()), c.stateAfter);
            EXPECT_EQ(Controller().GetUndoIndex(), steps + c.steps);
            EXPECT_EQ(UndoText(), c.undoKey ? GetTextForKey(c.undoKey) : last);
            if (c.steps)
                break;
        }
    }
    Current().freemode = false;
}

// A marks value a palette hands over: applied with one step, and the
// same value again is handed back as unchanged.
TEST_F(HandlersTest, PaletteValueEventsReachTheMarks)
{
    OpenFrame();
    const MontazStateServices before = GetMontazStateServices();
    InstallMarksServices();
    wxWindow* field = new wxPanel(Palette(), 7046);
    for (int round = 0; round < 2; ++round)
    {
        const int undoBefore = Controller().GetUndoIndex();
        Controller().SetLastActionId(0);
        DataVstup record(wxS("Job 7"), 10, 0, false);
        Send(field, wxEVT_PALETTE_VALUE, 0, &record);
        EXPECT_EQ(Controller().GetLastActionId(), 7046);
        EXPECT_EQ(Current().GetKrizky().infotext, wxS("Job 7"));
        EXPECT_EQ(Controller().GetUndoIndex(), undoBefore + (round == 0 ? 1 : 0)) << round;
        EXPECT_EQ(record.GetResult(), round == 0 ? 0 : 1) << round;
    }
    SetMontazStateServices(before);
    delete field;
}

// Value events without their record change nothing.
TEST_F(HandlersTest, ValueEventsWithoutARecordChangeNothing)
{
    OpenFrame();
    ASSERT_FALSE(Current().forcebleed);
    ASSERT_FALSE(Current().lockmargins);
    const int undoBefore = Controller().GetUndoIndex();
    for (const auto& [id, type] : {std::pair<int, wxEventType>{7490, wxEVT_RADIO_CHOSEN},
                                   {6749, wxEVT_SPINTEXT_CHANGED}, {7120, wxEVT_TEXTPANEL_CLICK}})
    {
        auto* control = new wxPanel(Palette(), id);
        Send(control, type, 1);
        delete control;
    }
    EXPECT_EQ(Controller().GetUndoIndex(), undoBefore);
    EXPECT_FALSE(Current().forcebleed);
    EXPECT_FALSE(Current().lockmargins);
}

// The custom-mark PDF check box asks for a file when the imposition names
// none: a cancelled dialog leaves the box off and the job alone; a chosen
// file goes to the window as an in-place edit of kind 17; a named file that
// exists is taken without asking.
TEST_F(HandlersTest, TheMarkPdfCheckBoxStaysOffWhenTheFileDialogIsCancelled)
{
    OpenFrame();
    std::vector<FileDialogRun> asked;
    int answer = Cancelled;
    ModalRunner runner;
    runner.runFileDialog = [&](FileDialogRun& run) {
        asked.push_back(run);
        if (answer == Accepted)
            run.path = "/tmp/chosen.pdf";
        return answer;
    };
    SetModalRunner(runner);
    std::vector<std::pair<int, wxString>> entries;
    frame->Bind(wxEVT_INPLACE_EDIT_DONE, [&](wxCommandEvent& event) {
        if (auto* record = dynamic_cast<DataVstup*>(event.GetClientObject()))
            entries.push_back({record->GetKind(), record->GetText()});
    });
    ASSERT_TRUE(Current().GetMarksTextValue(17).empty());

    auto* pdfBox = new wxCheckBox(Palette(), 3832, "PDF");
    pdfBox->SetValue(true);
    const int undoBefore = Controller().GetUndoIndex();
    Send(pdfBox, wxEVT_CHECKBOX, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, GetTextForKey("MARKSDET/PDFSELECT"));
    ExpectFilters(asked[0].wildcard, {PdfNames, ImageNames});
    EXPECT_FALSE(pdfBox->GetValue());
    EXPECT_FALSE(Checked(3832));
    EXPECT_EQ(Controller().GetUndoIndex(), undoBefore);
    EXPECT_TRUE(entries.empty());

    answer = Accepted;
    pdfBox->SetValue(true);
    Send(pdfBox, wxEVT_CHECKBOX, 1);
    EXPECT_TRUE(pdfBox->GetValue());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, 17);
    EXPECT_EQ(entries[0].second, "/tmp/chosen.pdf");

    // A file the imposition names and that exists is taken without asking,
    // and the kind comes on as one undo step.
    const wxString existing = wxFileName::CreateTempFileName("vlx-mark");
    ASSERT_FALSE(existing.empty());
    // The marks' texts as the program installs them.
    struct KeepServices
    {
        MontazStateServices before = GetMontazStateServices();
        ~KeepServices() { SetMontazStateServices(before); }
    } keep;
    InstallMarksServices();
    Current().GetKrizky().custompage.SetFilePath(existing);
    ASSERT_EQ(Current().GetMarksTextValue(17), existing);
    Controller().DoImpositionCommand(3832, 0, true, true);
    ASSERT_FALSE(Checked(3832));
    asked.clear();
    entries.clear();
    const int undoBeforeExisting = Controller().GetUndoIndex();
    pdfBox->SetValue(true);
    Send(pdfBox, wxEVT_CHECKBOX, 1);
    EXPECT_TRUE(asked.empty()) << "no dialog";
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(pdfBox->GetValue());
    EXPECT_TRUE(Checked(3832));
    EXPECT_EQ(Controller().GetUndoIndex(), undoBeforeExisting + 1);
    wxRemoveFile(existing);
}

// Enter in the palettes' fields: a new line where one belongs, the button
// panel's own answer, else the next field, and an in-place box alone in
// its parent commits its text.
TEST_F(HandlersTest, EnterAndShiftEnterInTextFields)
{
    OpenFrame();
    auto* notes = new wxVTextCtrl(Palette(), 6001, "a", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE, false);
    auto* markText = new wxVTextCtrl(Palette(), 7402, "b", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE, false);
    auto* line = new wxVTextCtrl(Palette(), 6002, "c", wxDefaultPosition, wxDefaultSize, 0, false);
    auto* panel = new wxVButPanel(Palette(), 6003, "panel", wxVButPanel::WithCheckBox);

    EXPECT_TRUE(PressEnter(notes, true)) << "Shift+Enter makes a new line";
    EXPECT_FALSE(PressEnter(notes, false)) << "Enter moves on";
    EXPECT_TRUE(PressEnter(markText, false)) << "the mark text takes its Enter";
    EXPECT_FALSE(PressEnter(line, false));
    EXPECT_TRUE(PressEnter(panel, false)) << "the button panel answers Enter itself";

    auto* alone = new wxPanel(frame, wxID_ANY);
    auto* box = new wxTextVstup(alone, wxPoint(20, 10), "new name", 16, 4, false, wxDefaultSize);
    std::vector<wxString> committed;
    frame->Bind(wxEVT_INPLACE_EDIT_DONE, [&](wxCommandEvent& event) {
        if (auto* record = dynamic_cast<DataVstup*>(event.GetClientObject()))
            committed.push_back(record->GetText());
    });
    EXPECT_FALSE(PressEnter(box, false));
    EXPECT_EQ(committed, std::vector<wxString>{"new name"});
}

// The hot-folder settings: refused with a message while another holder
// has the lock; otherwise the palette's opener gets the held lock, which
// keeps every second opening out.
TEST_F(HandlersTest, TheHotFolderSettingsAreRefusedWhileAnotherHolderHasTheLock)
{
    OpenFrame();
    std::vector<std::vector<wxString>> messages;
    ModalRunner runner;
    runner.runDialog = [&](wxDialog& dialog) {
        std::vector<wxString> texts = StaticTexts(dialog);
        texts.insert(texts.begin(), dialog.GetTitle());
        messages.push_back(texts);
        return wxID_OK;
    };
    SetModalRunner(runner);
    std::unique_ptr<NamedMutex> kept;
    int opened = 0;
    SetHotFolderSettingsOpener([&](wxWindow& parent, CProstredi&, std::unique_ptr<NamedMutex> held) -> wxWindow* {
        ++opened;
        EXPECT_TRUE(held && held->IsLocked());
        kept = std::move(held);
        return new wxPanel(&parent, wxID_ANY);
    });

    {
        NamedMutex other(HotFolderSettingsMutexName);
        ASSERT_TRUE(other.TryLock());
        frame->GetDispatch().SendCommand(3749);
        EXPECT_EQ(opened, 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].front(), GetTextForKey("MSG/ERROR"));
        EXPECT_NE(std::find(messages[0].begin(), messages[0].end(), GetTextForKey("MSG/HOTFOLDERSETTINGSRUNNING")),
                  messages[0].end());
    }

    frame->GetDispatch().SendCommand(3749);
    EXPECT_EQ(opened, 1);
    NamedMutex second(HotFolderSettingsMutexName);
    EXPECT_FALSE(second.TryLock()) << "the open palette holds the lock";
    kept.reset();
    EXPECT_TRUE(second.TryLock());
    EXPECT_EQ(messages.size(), 1u);
}

// At the first start the three toolbars open once each; the builder's
// own are neither closed nor doubled. The start's recompute adds the
// appearance palette (the used-palettes pass), and nothing else opens.
TEST_F(HandlersTest, TheFirstStartOpensTheThreeToolbarsOnce)
{
    OpenFrame();
    std::vector<int> open;
    for (int state = 0; state < DockState::Count; ++state)
        for (wxFrPanel* palette : GetDockList(state))
            open.push_back(palette->GetId());
    std::sort(open.begin(), open.end());
    EXPECT_EQ(open, (std::vector<int>{3608, 3615, 3616, 3617}));
}

// A later start reopens the saved palettes and the strips of groups that
// still exist; a damaged or overflowing entry name is skipped.
TEST_F(HandlersTest, ALaterStartReopensSavedPalettesAndStripsAndSkipsDamagedEntries)
{
    std::vector<std::pair<int, int>> strips;
    SetPageStripFactory([&](wxMainFrm& parent, int id, const wxString&, int, int group) -> wxWindow* {
        strips.push_back({id, group});
        return new Strip(&parent, id, group);
    });
    // A first session in the standard mode (the quick mode has neither the
    // edit toolbar nor page strips) leaves its toolbars in the settings and
    // its job, with the mode, for the next start.
    OpenFrame();
    Controller().SetMode(DataProstredi::ModeStandard, false, false, 0);
    ASSERT_EQ(Controller().GetMode(), DataProstredi::ModeStandard);
    CloseFrame();
    WritePanels({{"3614", -1},
                 {"3501", 0},
                 {"3502", 5},
                 {"36x5", -1},
                 {"99999999999999", -1},
                 {"4294970911", -1},
                 {"3616", -3}});
    OpenFrame();
    std::vector<int> open;
    for (int state = 0; state < DockState::Count; ++state)
        for (wxFrPanel* palette : GetDockList(state))
            open.push_back(palette->GetId());
    std::sort(open.begin(), open.end());
    // The edit toolbar and the file toolbar (any negative value); the main
    // toolbar's damaged names open nothing. The appearance palette comes
    // from the start's recompute.
    EXPECT_EQ(open, (std::vector<int>{3608, 3614, 3616}));
    ASSERT_EQ(strips.size(), 1u) << "group 5 no longer exists";
    EXPECT_EQ(strips[0].second, 0);
}
