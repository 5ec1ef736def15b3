// The printer's-marks palettes over a real window and imposition: the marks
// palette's boxes by mode and size state and their coupling through clicks,
// the group boxes' content (built once, the lock, the hide and two-sided
// lists, the sub-options, the pictures, the file choosers, the information
// text), the marks-details palette's boxes and placement, and the one-mark
// details palette with its activation rules.

#include "../mainframe/MainFrameFixture.h"

#include "CProstredi.h"
#include "ControlWrappers.h"
#include "ControllerQuestions.h"
#include "DataVstup.h"
#include "KitDialogSeams.h"
#include "KitEvents.h"
#include "InterfaceUpdates.h"
#include "KitState.h"
#include "MarkPaletteBuilders.h"
#include "UpperWindowCalls.h"
#include "MarksServices.h"
#include "ModalRunner.h"
#include "OneMarkInfo.h"
#include "ApplicationServices.h"
#include "MontazStateServices.h"
#include "Montaz.h"
#include "PaletteData.h"
#include "PredvolbyData.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WildcardCheck.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxGPanel.h"
#include "wxKrizky.h"
#include "DockLists.h"
#include "wxOneMarkDet.h"
#include "wxTPanel.h"
#include "wxTextPanel.h"
#include "CommandData.h"
#include "CommandSink.h"
#include "Krizky.h"
#include "RecordingCommandSink.h"
#include "wxFDialog.h"
#include "MenuPopup.h"
#include "EditingServices.h"
#include "OptionsMenu.h"

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/tglbtn.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace frame_test;

namespace {

constexpr int Accepted = 5100;
constexpr int Cancelled = 5101;
const int MarkBoxIds[] = {3821, 3825, 3822, 3823, 3826, 3827, 3828, 3829, 3830, 3824, 3831, 3832};

void ForgetSavedLayout()
{
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.DeleteGroup("/Tools");
    config.DeleteGroup("/Panels");
}

class MarkPalettesTest : public FrameTest
{
public:
    void SetUp() override
    {
        // The window reaches the palettes as the plug-in's assembly hands
        // them over.
        InstallMarkPaletteCalls();
        FrameTest::SetUp();
        SetGuiThreadId(std::this_thread::get_id());
        ForgetSavedLayout();
        InstallKitDialogSeams();
        ModalRunner runner;
        runner.runDialog = [this](wxDialog& dialog) {
            return dialogAnswer ? dialogAnswer(dialog) : PressDialogButton(dialog, wxID_OK);
        };
        runner.runFileDialog = [this](FileDialogRun& run) {
            asked.push_back(run);
            if (fileAnswer == Accepted)
                run.path = chosenPath;
            return fileAnswer;
        };
        SetModalRunner(runner);
        // The marks' measures and texts as the program installs them.
        servicesBefore = GetMontazStateServices();
        InstallMarksServices();
        OpenFrame();
    }
    void TearDown() override
    {
        SetModalRunner(ModalRunner());
        SetControllerQuestionHandler(nullptr);
        SetRememberedAnswerLookup(nullptr);
        if (frame)
            Controller().GetSettings()->ShowAllControls();
        FrameTest::TearDown();
        SetMarkPaletteCalls(MarkPaletteCalls());
        wxOneMarkDet::programActive = nullptr;
        SetMontazStateServices(servicesBefore);
        ForgetSavedLayout();
        SetGuiThreadId(std::thread::id());
    }
    CProstredi& Controller() { return *frame->GetController(); }
    Montaz& Current() { return *frame->GetCurrentMontaz(); }
    bool Checked(int id)
    {
        bool checked = false;
        return Current().GetCommandCheck(id, checked) && checked;
    }
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            wxTheApp->ProcessIdle();
    }
    template <class T = wxWindow>
    T* Find(int id)
    {
        return dynamic_cast<T*>(LookupWindow(id));
    }
    // A click on a check box or radio button as the toolkit sends it.
    void Click(int id, bool on)
    {
        wxWindow* window = LookupWindow(id);
        ASSERT_NE(window, nullptr) << id;
        wxEventType type = wxEVT_CHECKBOX;
        if (auto* box = dynamic_cast<wxCheckBox*>(window))
            box->SetValue(on);
        else if (auto* radio = dynamic_cast<wxRadioButton*>(window))
        {
            radio->SetValue(on);
            type = wxEVT_RADIOBUTTON;
        }
        wxCommandEvent event(type, id);
        event.SetInt(on ? 1 : 0);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    }
    wxFrPanel* OpenMarks()
    {
        frame->ShowPalette(3102, true, 7, true, wxPoint(-1, -1), false);
        return Find<wxFrPanel>(3602);
    }
    wxKrizky* OpenDetails()
    {
        frame->ShowPalette(3119, true, 7, true, wxPoint(-1, -1), false);
        return Find<wxKrizky>(3619);
    }
    // Whether the window and its ancestors up to its palette are shown.
    static bool Visible(wxWindow* window)
    {
        for (; window && !window->IsTopLevel(); window = window->GetParent())
            if (!window->IsShown())
                return false;
        return window != nullptr;
    }
    void Refresh() { Controller().UpdateToolbars(0); }

    MontazStateServices servicesBefore;
    // How a test answers the dialogs other than the file dialog; OK when
    // empty.
    std::function<int(wxDialog&)> dialogAnswer;
    std::vector<FileDialogRun> asked;
    int fileAnswer = Cancelled;
    wxString chosenPath;
};

// ---- marks palette ----

// The mark boxes shown in each interface mode, normal and expanded: quick
// shows trim, registration and information; the standard kinds join
// outside the quick mode; the centre marks, the marks inside, strip,
// centre lines and custom PDF need the expanded size, all but the centre
// marks also the expert mode.
TEST_F(MarkPalettesTest, TheMarksPaletteShowsItsBoxesByModeAndSize)
{
    wxFrPanel* palette = OpenMarks();
    ASSERT_NE(palette, nullptr);
    const std::map<int, std::vector<int>> normal = {
        {1, {3821, 3823, 3824}},
        {2, {3821, 3822, 3823, 3827, 3828, 3824, 3831}},
        {4, {3821, 3822, 3823, 3827, 3828, 3824, 3831}},
    };
    const std::map<int, std::vector<int>> expanded = {
        {1, {3821, 3823, 3824}},
        {2, {3821, 3825, 3822, 3823, 3827, 3828, 3824, 3831}},
        {4, {3821, 3825, 3822, 3823, 3826, 3827, 3828, 3829, 3830, 3824, 3831, 3832}},
    };
    for (int mode : {1, 2, 4})
        for (bool big : {false, true})
        {
            SCOPED_TRACE("mode " + std::to_string(mode) + (big ? " expanded" : " normal"));
            Controller().SetMode(mode, false, false, 0);
            palette = Find<wxFrPanel>(3602);
            ASSERT_NE(palette, nullptr);
            wxTPanel* content = palette->GetTPanel();
            content->SetContentMode(mode);
            content->SetSizeState(big ? SizeState::Expanded : SizeState::Normal);
            content->UpdateLayout(true);
            const std::vector<int>& wanted = (big ? expanded : normal).at(mode);
            for (int id : MarkBoxIds)
            {
                const bool shouldShow = std::find(wanted.begin(), wanted.end(), id) != wanted.end();
                EXPECT_EQ(Visible(LookupWindow(id)), shouldShow) << id;
            }
            // The custom-marks row shows in every mode.
            EXPECT_TRUE(Visible(LookupWindow(3833)));
            EXPECT_TRUE(Visible(LookupWindow(6641)));
        }
}

// A box the user hid stays hidden while its mark is off and comes back
// while the mark is on.
TEST_F(MarkPalettesTest, AHiddenMarkBoxComesBackWhileItsMarkIsOn)
{
    Controller().SetMode(4, false, false, 0);
    wxFrPanel* palette = OpenMarks();
    ASSERT_NE(palette, nullptr);
    Controller().GetSettings()->SetControlShown(3822, false);
    palette->GetTPanel()->UpdateLayout(true);
    EXPECT_FALSE(Visible(LookupWindow(3822)));
    ASSERT_TRUE(Controller().DoImpositionCommand(3822, 1, true, true));
    ASSERT_TRUE(Checked(3822));
    palette->GetTPanel()->UpdateLayout(true);
    EXPECT_TRUE(Visible(LookupWindow(3822)));
}

// Clicks on the boxes go through the window to the imposition; the master
// switch and the kinds are coupled by the marks model and the boxes show
// the result after the refresh.
TEST_F(MarkPalettesTest, ClicksOnTheMarkBoxesCoupleTheMasterAndTheKinds)
{
    Controller().SetMode(4, false, false, 0);
    ASSERT_NE(OpenMarks(), nullptr);
    // All printer's marks off to start.
    if (Checked(3820))
        Click(3820, false);
    Refresh();
    ASSERT_FALSE(Checked(3820));

    struct Step
    {
        int id;
        bool on;
        std::vector<int> checkedAfter;
    };
    const Step steps[] = {
        // From all off: a kind switches the master on and is the only one.
        {3821, true, {3820, 3821}},
        {3823, true, {3820, 3821, 3823}},
        {3821, false, {3820, 3823}},
        // Unchecking the only kind switches the master off...
        {3823, false, {}},
        // ...and the master brings that kind back.
        {3820, true, {3820, 3823}},
        {3820, false, {}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::to_string(step.id) + (step.on ? " on" : " off"));
        Click(step.id, step.on);
        Refresh();
        for (int id : {3820, 3821, 3822, 3823, 3824})
        {
            const bool wanted =
                std::find(step.checkedAfter.begin(), step.checkedAfter.end(), id) != step.checkedAfter.end();
            EXPECT_EQ(Checked(id), wanted) << id;
            if (auto* box = Find<wxCheckBox>(id))
            {
                EXPECT_EQ(box->GetValue(), wanted) << "box " << id;
            }
        }
    }
}

// The fifth box reads as the registration marks around positions in a free
// layout, and its menu text follows.
TEST_F(MarkPalettesTest, TheInsideMarksBoxIsRelabelledInAFreeLayout)
{
    Controller().SetMode(4, false, false, 0);
    ASSERT_NE(OpenMarks(), nullptr);
    auto* box = Find<wxCheckBox>(3826);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetLabel(), GetTextForKey("MARKS/IN"));
    Current().SetFreeLayout(true, true);
    Refresh();
    EXPECT_EQ(box->GetLabel(), GetTextForKey("MARKS/REGISAROUNDPOSITIONS"));
    Current().SetFreeLayout(false, true);
    Refresh();
    EXPECT_EQ(box->GetLabel(), GetTextForKey("MARKS/IN"));
}

// The warning shows while the marks reach beyond fixed margins, also while
// the palette is minimised.
TEST_F(MarkPalettesTest, TheMarksWarningShowsWhileMinimised)
{
    Controller().SetMode(4, false, false, 0);
    wxFrPanel* palette = OpenMarks();
    ASSERT_NE(palette, nullptr);
    wxWindow* warning = LookupWindow(7410);
    ASSERT_NE(warning, nullptr);
    palette->GetTPanel()->Minimise(true);
    palette->GetTPanel()->UpdateLayout(true);
    EXPECT_FALSE(warning->IsShown());

    Montaz& m = Current();
    m.automargin = false;
    m.impomarginleft = m.impomarginright = m.impomargintop = m.impomarginbottom = 0;
    ASSERT_TRUE(Controller().DoImpositionCommand(3821, 1, true, true));
    m.automargin = false;
    m.impomarginleft = m.impomarginright = m.impomargintop = m.impomarginbottom = 0;
    m.layoutvalid = false;
    palette->GetTPanel()->UpdateLayout(true);
    EXPECT_EQ(palette->GetTPanel()->GetSizeState(), SizeState::Minimised);
    EXPECT_TRUE(warning->IsShown());
}

// The right button on the marks palette as the window builds it: the title
// box offers the common sizes' details only; a mark box and the custom-marks
// box also their own details and hiding. Hiding a kind from there hides its
// box and switches the kind off; the custom-marks box's details item starts
// the custom-mark editing mode. The toggle beside that box switches the
// custom marks on with the editing mode, and the mode off again.
// The canvas's tool as the canvas keeps it (the test's canvas keeps none):
// the main window's tool state.
wxMainFrm* toolFrame = nullptr;
int ReadTool(const DataProstredi*) { return toolFrame ? toolFrame->GetToolState() : -1; }
void WriteTool(DataProstredi*, int tool, const Guidelines*)
{
    if (toolFrame)
        toolFrame->SetToolState(tool);
}

TEST_F(MarkPalettesTest, TheMarksPalettesControlMenusAndTheCustomMarksToggle)
{
    Controller().SetMode(4, false, false, 0);
    const EditingServices editingBefore = GetEditingServices();
    EditingServices editing = editingBefore;
    editing.getEditMode = &ReadTool;
    editing.setEditMode = &WriteTool;
    SetEditingServices(editing);
    toolFrame = frame;
    struct Restore
    {
        EditingServices services;
        ~Restore()
        {
            SetEditingServices(services);
            toolFrame = nullptr;
        }
    } restore{editingBefore};
    ASSERT_NE(OpenMarks(), nullptr);
    std::vector<int> items;
    int choose = 0;
    bool chosen = false;
    SetMenuPopupRunner([&](wxWindow&, wxMenu& menu, const wxPoint&) {
        items.clear();
        for (const wxMenuItem* item : menu.GetMenuItems())
            items.push_back(item->GetId());
        if (choose != 0)
            chosen = ChooseMenuItem(menu, choose);
    });
    auto rightClick = [&](int id, int item) {
        wxWindow* control = LookupWindow(id);
        ASSERT_NE(control, nullptr) << id;
        items.clear();
        choose = item;
        chosen = false;
        wxMouseEvent click(wxEVT_RIGHT_DOWN);
        click.SetEventObject(control);
        click.SetId(id);
        click.SetPosition(wxPoint(3, 4));
        control->GetEventHandler()->ProcessEvent(click);
        wxTheApp->ProcessPendingEvents();
    };
    const int details = OptionsMenuId::MarkDetails;
    const int defaults = OptionsMenuId::MarkDetailsDefault;
    const struct
    {
        int id;
        std::vector<int> items;
    } menus[] = {{3820, {defaults}}, {3821, {details, defaults, 3821}}, {3822, {details, defaults, 3822}},
                 {3833, {details, defaults, 3833}}};
    for (const auto& m : menus)
    {
        SCOPED_TRACE(m.id);
        rightClick(m.id, 0);
        EXPECT_EQ(items, m.items);
    }

    // Hiding the registration marks' box from its menu.
    ASSERT_TRUE(Controller().DoImpositionCommand(3822, 1, true, true));
    Refresh();
    rightClick(3822, 3822);
    EXPECT_TRUE(chosen);
    Refresh();
    EXPECT_FALSE(Checked(3822)) << "hiding switches the kind off";
    EXPECT_FALSE(Controller().GetSettings()->IsControlShown(3822));
    EXPECT_FALSE(Visible(LookupWindow(3822)));

    // The custom-marks box's details item: the editing mode.
    // The editing mode is the canvas's custom-mark tool.
    constexpr int MarkTool = 4;
    ASSERT_NE(frame->GetToolState(), MarkTool);
    rightClick(3833, details);
    EXPECT_TRUE(chosen);
    Refresh();
    EXPECT_EQ(frame->GetToolState(), MarkTool) << "the custom-mark editing mode";
    EXPECT_TRUE(Checked(3833)) << "with the custom marks on";
    SetMenuPopupRunner(nullptr);

    // The toggle: off ends the editing mode, on starts it with the marks.
    auto* toggle = Find<wxToggleButton>(6641);
    ASSERT_NE(toggle, nullptr);
    for (bool on : {false, true})
    {
        SCOPED_TRACE(on ? "toggled on" : "toggled off");
        toggle->SetValue(on);
        wxCommandEvent click(wxEVT_TOGGLEBUTTON, 6641);
        click.SetInt(on ? 1 : 0);
        click.SetEventObject(toggle);
        toggle->ProcessWindowEvent(click);
        Refresh();
        EXPECT_EQ(frame->GetToolState() == MarkTool, on);
        EXPECT_TRUE(Checked(3833)) << "the custom marks stay on";
        EXPECT_EQ(toggle->GetValue(), on);
    }
}

// ---- group boxes in the marks-details palette ----

// A box is built the first time its kind is on and never again; it shows
// only its check box while the kind is off, and its content when on.
TEST_F(MarkPalettesTest, AGroupBoxIsBuiltOnceAndCollapsesWhileOff)
{
    Controller().SetMode(4, false, false, 0);
    wxKrizky* details = OpenDetails();
    ASSERT_NE(details, nullptr);
    details->GetTPanel()->SetSizeState(SizeState::Expanded);
    details->GetTPanel()->UpdateLayout(true);
    auto* centre = Find<wxGPanel>(7039);
    ASSERT_NE(centre, nullptr);
    if (Checked(6570))
        Click(6570, false);
    Refresh();
    EXPECT_EQ(LookupWindow(6786), nullptr);

    Click(6570, true);
    Refresh();
    ASSERT_TRUE(Checked(6570));
    ASSERT_TRUE(centre->built);
    wxWindow* distance = LookupWindow(6786);
    ASSERT_NE(distance, nullptr);
    EXPECT_TRUE(Visible(LookupWindow(6590)));

    Click(6570, false);
    Refresh();
    EXPECT_FALSE(Visible(LookupWindow(6590)));
    EXPECT_TRUE(Visible(centre->GetCheckBox()));
    Click(6570, true);
    Refresh();
    // The same controls again, not a second set.
    EXPECT_EQ(LookupWindow(6786), distance);
    EXPECT_TRUE(Visible(LookupWindow(6590)));
}

// The lock sends one switch event per click with the lock id and its new
// state, and hides or shows the kind's own values without a rebuild.
TEST_F(MarkPalettesTest, TheLockSendsOneSwitchAndHidesTheKindsValues)
{
    Controller().SetMode(4, false, false, 0);
    ASSERT_NE(OpenDetails(), nullptr);
    Click(6566, true);
    auto* trim = Find<wxGPanel>(7038);
    ASSERT_NE(trim, nullptr);
    ASSERT_TRUE(trim->built);
    std::vector<std::pair<int, bool>> sent;
    frame->Bind(wxEVT_PALETTE_BOOL, [&](wxCommandEvent& event) {
        if (auto* data = dynamic_cast<DataBool*>(event.GetClientObject()))
            sent.emplace_back(event.GetId(), data->value);
        event.Skip();
    });
    wxWindow* length = LookupWindow(6785);
    wxWindow* showOn = LookupWindow(6703);
    ASSERT_NE(length, nullptr);
    ASSERT_NE(showOn, nullptr);
    const bool lockedBefore = trim->locked;
    for (int click = 0; click < 2; ++click)
    {
        wxCommandEvent press(wxEVT_BUTTON, 7138);
        press.SetEventObject(trim->GetLockButton());
        trim->GetLockButton()->ProcessWindowEvent(press);
        Refresh();
        const bool locked = click == 0 ? !lockedBefore : lockedBefore;
        ASSERT_EQ(sent.size(), size_t(click + 1));
        EXPECT_EQ(sent.back(), std::make_pair(7138, locked));
        EXPECT_EQ(Checked(7138), locked);
        EXPECT_EQ(Visible(length), !locked);
        EXPECT_EQ(showOn->IsShown(), !locked);
        EXPECT_EQ(LookupWindow(6785), length);
    }
}

// The hide list: the bleed box's distances go while by-bleed is on; the
// distance of the marks inside shows only in a free layout. The two-sided
// list: the information text's two radio buttons.
TEST_F(MarkPalettesTest, TheHideAndTwoSidedListsFollowTheImposition)
{
    Controller().SetMode(4, false, false, 0);
    wxKrizky* details = OpenDetails();
    ASSERT_NE(details, nullptr);
    details->GetTPanel()->Maximize(true, false);
    for (int kind : {6567, 6574, 6569})
        Click(kind, true);
    for (int lock : {7142, 7141, 7146})
        if (Checked(lock))
        {
            ASSERT_TRUE(Controller().DoImpositionCommand(lock, 0, true, true));
        }
    Refresh();

    if (Checked(6577))
        Click(6577, false);
    Refresh();
    EXPECT_TRUE(Visible(LookupWindow(6794)));
    Click(6577, true);
    Refresh();
    EXPECT_FALSE(Visible(LookupWindow(6794)));
    EXPECT_TRUE(Visible(LookupWindow(6793)));

    ASSERT_FALSE(Current().IsFreeLayout());
    EXPECT_FALSE(Visible(LookupWindow(6790)));
    EXPECT_TRUE(Visible(LookupWindow(6791)));
    Current().SetFreeLayout(true, true);
    Refresh();
    EXPECT_TRUE(Visible(LookupWindow(6790)));

    for (bool oneSided : {true, false})
    {
        Current().onesided = oneSided;
        Refresh();
        EXPECT_EQ(Visible(LookupWindow(6923)), !oneSided);
        EXPECT_EQ(Visible(LookupWindow(6924)), !oneSided);
    }
}

// Unticking the last centre sub-option may switch the kind off; the box
// stays open for that one refresh.
TEST_F(MarkPalettesTest, UntickingASubOptionKeepsTheBoxOpenForOneRefresh)
{
    Controller().SetMode(4, false, false, 0);
    ASSERT_NE(OpenDetails(), nullptr);
    Click(6570, true);
    Refresh();
    auto* centre = Find<wxGPanel>(7039);
    ASSERT_TRUE(centre && centre->built);
    auto subOption = [&](bool ticked) {
        wxCommandEvent event(wxEVT_CHECKBOX, 6590);
        event.SetInt(ticked ? 1 : 0);
        centre->OnSubOptionCheck(event);
    };
    subOption(false);
    EXPECT_EQ(centre->keepOpen, 1);
    // The model switched the kind off with its last option.
    centre->GetCheckBox()->SetValue(false);
    centre->UpdateState(false, &Current());
    EXPECT_TRUE(Visible(LookupWindow(6590)));
    EXPECT_EQ(centre->keepOpen, 0);
    centre->UpdateState(false, &Current());
    EXPECT_FALSE(Visible(LookupWindow(6590)));
    subOption(false);
    subOption(true);
    EXPECT_EQ(centre->keepOpen, 0);
}

// The corner labels follow the first ticked corner; the cut-mark type
// relabels the size rows.
TEST_F(MarkPalettesTest, TheCornerAndCutTypeLabelsFollowTheChoice)
{
    Controller().SetMode(4, false, false, 0);
    ASSERT_NE(OpenDetails(), nullptr);
    Click(6593, true);
    Refresh();
    auto* cut = Find<wxGPanel>(7047);
    ASSERT_TRUE(cut && cut->built && cut->corners);
    struct Case
    {
        int radio;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {6925, "MARKSDET/SHEETDISTLEFT", "MARKSDET/SHEETDISTTOP"},
        {6927, "MARKSDET/SHEETDISTLEFT", "MARKSDET/SHEETDISTBOTTOM"},
        {6926, "MARKSDET/SHEETDISTRIGHT", "MARKSDET/SHEETDISTTOP"},
        {6928, "MARKSDET/SHEETDISTRIGHT", "MARKSDET/SHEETDISTBOTTOM"},
    };
    auto rowText = [&](int numberId) {
        wxWindow* label = cut->corners->distancePanel->FindRowWindow(numberId);
        return label ? label->GetLabel() : wxString();
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.radio);
        for (wxRadioButton* radio : {cut->corners->leftTop, cut->corners->rightTop, cut->corners->leftBottom,
                                     cut->corners->rightBottom})
            radio->SetValue(radio->GetId() == c.radio);
        cut->UpdateState(false, &Current());
        EXPECT_EQ(rowText(7486), GetTextForKey(c.first));
        EXPECT_EQ(rowText(7487), GetTextForKey(c.second));
    }
    // None ticked: the labels stay.
    for (wxRadioButton* radio :
         {cut->corners->leftTop, cut->corners->rightTop, cut->corners->leftBottom, cut->corners->rightBottom})
        radio->SetValue(false);
    cut->UpdateState(false, &Current());
    EXPECT_EQ(rowText(7487), GetTextForKey("MARKSDET/SHEETDISTBOTTOM"));

    auto sizeText = [&](int labelId) {
        wxWindow* label = cut->corners->sizePanel->FindRowWindow(labelId);
        return label ? label->GetLabel() : wxString();
    };
    for (int type : {1, 0})
    {
        Current().GetKrizky().cutmarktype = type;
        cut->UpdateState(false, &Current());
        EXPECT_EQ(sizeText(7542), GetTextForKey(type == 1 ? "MARKSDET/CUTMARKANGLESIZE" : "MARKSDET/CUTMARKWIDTH"));
        EXPECT_EQ(sizeText(7543), GetTextForKey(type == 1 ? "MARKSDET/CUTMARKANGLELINE" : "MARKSDET/CUTMARKHEIGHT"));
    }
}

// A click on a registration-mark picture acts as its radio button.
TEST_F(MarkPalettesTest, APictureClickChoosesItsRegistrationMark)
{
    Controller().SetMode(4, false, false, 0);
    ASSERT_NE(OpenDetails(), nullptr);
    Click(6568, true);
    Refresh();
    wxWindow* picture = LookupWindow(6568) ? Find<wxGPanel>(7040)->FindWindow(7785) : nullptr;
    ASSERT_NE(picture, nullptr);
    ASSERT_FALSE(Checked(6916));
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(picture);
    picture->ProcessWindowEvent(press);
    Refresh();
    EXPECT_TRUE(Checked(6916));
    EXPECT_TRUE(Find<wxRadioButton>(6916)->GetValue());
}

// The custom PDF's check box with no file remembered asks for one: a
// cancelled dialog leaves the kind off and the box unticked; a chosen file
// goes to the controller as value 17 and the kind comes on; a file the
// controller takes as unchanged leaves the kind off.
TEST_F(MarkPalettesTest, TheCustomPdfChooserTakesAFileOrLeavesTheKindOff)
{
    Controller().SetMode(4, false, false, 0);
    ASSERT_NE(OpenDetails(), nullptr);
    auto* box = Find<wxGPanel>(7048);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(Current().GetMarksTextValue(17).empty());
    // The controller's answer to the chosen file (loading a PDF needs the
    // engine): taken, or marked unchanged.
    std::vector<std::pair<int, wxString>> values;
    bool unchanged = false;
    frame->Bind(wxEVT_PALETTE_VALUE, [&](wxCommandEvent& event) {
        auto* record = dynamic_cast<DataVstup*>(event.GetClientObject());
        ASSERT_NE(record, nullptr);
        values.emplace_back(record->GetKind(), record->GetText());
        if (unchanged)
            record->MarkNotApplied();
    });
    const int undoBefore = Controller().GetUndoIndex();

    struct Case
    {
        int answer;
        bool unchanged;
        bool kindOn;
    };
    const Case cases[] = {{Cancelled, false, false}, {Accepted, true, false}, {Accepted, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.answer) + (c.unchanged ? " unchanged" : ""));
        asked.clear();
        values.clear();
        fileAnswer = c.answer;
        unchanged = c.unchanged;
        chosenPath = "/tmp/vlx-mark.pdf";
        Click(6594, true);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].message, GetTextForKey("MARKSDET/PDFSELECT"));
        EXPECT_TRUE(asked[0].file.empty());
        ExpectFilters(asked[0].wildcard, {PdfNames, ImageNames});
        EXPECT_FALSE(box->busy);
        if (c.answer == Accepted)
            EXPECT_EQ(values, (std::vector<std::pair<int, wxString>>{{17, chosenPath}}));
        else
            EXPECT_TRUE(values.empty());
        EXPECT_EQ(box->GetCheckBox()->GetValue(), c.kindOn);
        EXPECT_EQ(Checked(6594), c.kindOn);
    }
    // The file's own command records the step; the switch adds none.
    EXPECT_EQ(Controller().GetUndoIndex(), undoBefore);
}

// The strip's Load button and its PDF radio button with no file
// remembered ask for the strip PDF: a cancelled dialog or a file the
// controller takes as unchanged leaves the standard strip (the radio
// buttons put back); a chosen file goes to the controller as value 12, and
// the Load button then switches the strip to the PDF, one undo step. The
// controller's own loading of the file (it needs the engine) is stood in
// for by the test's handler of the value.
TEST_F(MarkPalettesTest, TheStripChooserTakesAFileOrKeepsTheStandardStrip)
{
    Controller().SetMode(4, false, false, 0);
    ASSERT_NE(OpenDetails(), nullptr);
    Click(6580, true);
    ASSERT_TRUE(Checked(6580));
    ASSERT_TRUE(Checked(6918)) << "the standard strip";
    auto* load = LookupWindow(6699);
    ASSERT_NE(load, nullptr);
    auto* box = dynamic_cast<wxGPanel*>(load->GetParent());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(Current().GetMarksTextValue(12).empty());
    std::vector<std::pair<int, wxString>> values;
    bool unchanged = false;
    frame->Bind(wxEVT_PALETTE_VALUE, [&](wxCommandEvent& event) {
        auto* record = dynamic_cast<DataVstup*>(event.GetClientObject());
        ASSERT_NE(record, nullptr);
        values.emplace_back(record->GetKind(), record->GetText());
        if (unchanged)
            record->MarkNotApplied();
    });
    auto press = [&] {
        wxCommandEvent click(wxEVT_BUTTON, 6699);
        click.SetEventObject(load);
        load->ProcessWindowEvent(click);
    };
    auto choosePdfRadio = [&] { Click(6920, true); };

    struct Case
    {
        const char* name;
        std::function<void()> act;
        int answer;
        bool unchanged;
        bool fromPdf;
        int undoSteps;
    };
    const Case cases[] = {
        {"Load, cancelled", press, Cancelled, false, false, 0},
        {"Load, unchanged", press, Accepted, true, false, 0},
        {"radio, cancelled", choosePdfRadio, Cancelled, false, false, 0},
        {"radio, chosen", choosePdfRadio, Accepted, false, false, 0},
        {"Load, chosen", press, Accepted, false, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        asked.clear();
        values.clear();
        fileAnswer = c.answer;
        unchanged = c.unchanged;
        chosenPath = "/tmp/vlx-strip.pdf";
        const int undoBefore = Controller().GetUndoIndex();
        c.act();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].message, GetTextForKey("MARKSDET/STRIPSELECT"));
        ExpectFilters(asked[0].wildcard, {PdfNames, ImageNames});
        EXPECT_FALSE(box->busy);
        if (c.answer == Accepted)
            EXPECT_EQ(values, (std::vector<std::pair<int, wxString>>{{12, chosenPath}}));
        else
            EXPECT_TRUE(values.empty());
        EXPECT_EQ(Checked(6920), c.fromPdf);
        EXPECT_EQ(Controller().GetUndoIndex(), undoBefore + c.undoSteps);
        if (!c.fromPdf && c.answer == Cancelled)
        {
            EXPECT_TRUE(Find<wxRadioButton>(6918)->GetValue()) << "the radio buttons put back";
            EXPECT_FALSE(Find<wxRadioButton>(6920)->GetValue());
        }
    }
}

// A sink standing in for the engine: it knows every font face asked for.
class FontKnowingSink : public RecordingCommandSink
{
public:
    void QueueCommand(int32_t requestor, int32_t code, std::unique_ptr<CommandData> record, bool wait,
                      bool showProgress, const wxString& message) override
    {
        if (code == CmdQueryPdfFont && record && record->result)
            *record->result = 1;
        RecordingCommandSink::QueueCommand(requestor, code, std::move(record), wait, showProgress, message);
    }
};

// The information font goes through the kit's font dialog, answered by the
// replaced modal runner: a chosen face, size and weight become the marks'
// information font in one undo step; the same font again and a cancelled
// dialog change nothing. The box is busy while the dialog runs.
TEST_F(MarkPalettesTest, TheInformationFontIsChosenInTheFontDialog)
{
    Controller().SetMode(4, false, false, 0);
    ASSERT_NE(OpenDetails(), nullptr);
    Click(6569, true);
    auto* button = LookupWindow(6700);
    ASSERT_NE(button, nullptr);
    auto* box = dynamic_cast<wxGPanel*>(button->GetParent());
    ASSERT_NE(box, nullptr);
    FontKnowingSink engine;
    ScopedCommandQueue queue{&engine};
    {
        const Krizky& before = Current().GetKrizky();
        ASSERT_FALSE(before.infofont == "Liberation Sans" && before.infofontsize == 14 && before.infofontweight == 92)
            << "the chosen font differs from the one in force";
    }

    struct Case
    {
        const char* name;
        int answer;
        int undoSteps;
    };
    const Case cases[] = {{"chosen", Accepted, 1}, {"the same again", Accepted, 0}, {"cancelled", Cancelled, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int shown = 0;
        bool busyWhileShown = false;
        wxString title;
        dialogAnswer = [&](wxDialog& dialog) {
            auto* font = dynamic_cast<wxFDialog*>(&dialog);
            if (!font)
                return PressDialogButton(dialog, Cancelled);
            ++shown;
            busyWhileShown = box->busy;
            title = dialog.GetTitle();
            wxListBox* list = font->GetFaceList();
            list->SetSelection(list->FindString("Liberation Sans"));
            wxCommandEvent selected(wxEVT_LISTBOX, list->GetId());
            selected.SetEventObject(list);
            list->ProcessWindowEvent(selected);
            // The face has a bold and a bold italic form only: bold it is.
            font->OnStyleProbeReply("Liberation Sans", 2 | 8);
            font->GetSizeCombo()->ChangeValue("14 pt");
            return PressDialogButton(dialog, c.answer);
        };
        const int undoBefore = Controller().GetUndoIndex();
        wxCommandEvent click(wxEVT_BUTTON, 6700);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
        dialogAnswer = nullptr;
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(busyWhileShown);
        EXPECT_FALSE(box->busy);
        EXPECT_EQ(title, GetTextForKey("SELFONT/TITLE"));
        EXPECT_EQ(Controller().GetUndoIndex(), undoBefore + c.undoSteps);
        const Krizky& marks = Current().GetKrizky();
        EXPECT_EQ(marks.infofont, "Liberation Sans");
        EXPECT_EQ(marks.infofontsize, 14);
        EXPECT_EQ(marks.infofontweight, 92) << "bold";
        EXPECT_EQ(marks.infofontstyle, 90) << "upright";
    }
}

// The information text is committed by Enter and by leaving the field,
// once per change; the same text again adds no undo step.
TEST_F(MarkPalettesTest, TheInformationTextCommitsOncePerChange)
{
    Controller().SetMode(4, false, false, 0);
    ASSERT_NE(OpenDetails(), nullptr);
    Click(6569, true);
    auto* text = Find<wxTextCtrl>(6971);
    ASSERT_NE(text, nullptr);
    const int undoBefore = Controller().GetUndoIndex();

    text->ChangeValue("Job 12");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, 6971);
    enter.SetEventObject(text);
    text->ProcessWindowEvent(enter);
    EXPECT_EQ(Current().GetMarksTextValue(10), wxString("Job 12"));
    EXPECT_EQ(Controller().GetUndoIndex(), undoBefore + 1);

    wxFocusEvent leave(wxEVT_KILL_FOCUS, 6971);
    leave.SetEventObject(text);
    text->ProcessWindowEvent(leave);
    EXPECT_EQ(Controller().GetUndoIndex(), undoBefore + 1);

    text->ChangeValue("Job 13");
    text->ProcessWindowEvent(leave);
    EXPECT_EQ(Current().GetMarksTextValue(10), wxString("Job 13"));
    EXPECT_EQ(Controller().GetUndoIndex(), undoBefore + 2);
}

// ---- marks-details palette ----

// The boxes by mode and size state.
TEST_F(MarkPalettesTest, TheDetailsPaletteShowsItsBoxesByModeAndSize)
{
    const std::map<int, std::vector<int>> normal = {
        {1, {7050, 7038, 7040, 7046}},
        {2, {7050, 7038, 7042, 7040, 7044, 7045, 7046, 7047}},
        {4, {7050, 7038, 7042, 7040, 7044, 7045, 7046, 7047}},
    };
    const std::map<int, std::vector<int>> expanded = {
        {1, {7050, 7038, 7040, 7046}},
        {2, {7050, 7038, 7039, 7042, 7040, 7044, 7045, 7046, 7047}},
        {4, {7050, 7038, 7039, 7042, 7040, 7041, 7044, 7045, 7043, 7049, 7046, 7047, 7048}},
    };
    wxKrizky* details = OpenDetails();
    ASSERT_NE(details, nullptr);
    ASSERT_EQ(details->GetGroups().size(), 13u);
    for (int mode : {1, 2, 4})
        for (bool big : {false, true})
        {
            SCOPED_TRACE("mode " + std::to_string(mode) + (big ? " expanded" : " normal"));
            details->SetContentMode(mode, 0);
            details->GetTPanel()->SetSizeState(big ? SizeState::Expanded : SizeState::Normal);
            details->GetTPanel()->UpdateLayout(true);
            const std::vector<int>& wanted = (big ? expanded : normal).at(mode);
            for (wxGPanel* box : details->GetGroups())
            {
                const bool shouldShow = std::find(wanted.begin(), wanted.end(), box->GetId()) != wanted.end();
                EXPECT_EQ(box->IsShown(), shouldShow) << box->GetId();
            }
        }
}

// Content mode 1 hides every lock at once; another mode shows the locks of
// the kinds that are on, without rebuilding a box.
TEST_F(MarkPalettesTest, TheQuickModeHidesEveryLock)
{
    Controller().SetMode(4, false, false, 0);
    wxKrizky* details = OpenDetails();
    ASSERT_NE(details, nullptr);
    for (int kind : {6566, 6568, 6569})
        Click(kind, true);
    details->SetContentMode(4, 0);
    for (int group : {7038, 7040, 7046})
        EXPECT_TRUE(Find<wxGPanel>(group)->GetLockButton()->IsShown()) << group;
    details->SetContentMode(1, 0);
    for (wxGPanel* box : details->GetGroups())
        if (box->GetLockButton())
        {
            EXPECT_FALSE(box->GetLockButton()->IsShown()) << box->GetId();
        }
}

// A saved rectangle beyond an edge of the work area is moved inside; one
// before its start begins at the edge.
TEST(MarksDetailsPlacement, ASavedRectangleIsFittedIntoTheWorkArea)
{
    const wxRect area(100, 50, 800, 600);
    struct Case
    {
        wxRect saved;
        wxPoint fitted;
    };
    const Case cases[] = {
        {{200, 100, 300, 200}, {200, 100}}, // inside: unchanged
        {{700, 100, 300, 200}, {599, 100}}, // beyond the right edge
        {{200, 500, 300, 200}, {200, 449}}, // beyond the bottom edge
        {{20, 100, 300, 200}, {100, 100}},  // left of the area
        {{200, 10, 300, 200}, {200, 50}},   // above it
        {{800, -40, 1000, 900}, {100, 50}}, // larger than the area
    };
    for (const Case& c : cases)
    {
        const wxRect fitted = FitRectIntoArea(c.saved, area);
        EXPECT_EQ(fitted.GetPosition(), c.fitted) << c.saved.x << "," << c.saved.y;
        EXPECT_EQ(fitted.GetSize(), c.saved.GetSize());
    }
}

// With a saved placement the details palette takes its place when made but
// shows only once its boxes are built: every
// control made inside a palette already on the screen is mapped and styled
// one by one, which nearly doubled the opening.
TEST_F(MarkPalettesTest, TheDetailsPaletteShowsOnlyOnceBuilt)
{
    ASSERT_NE(OpenMarks(), nullptr);
    const wxRect saved(240, 160, 420, 380);
    Controller().panelplacements.SetPanelPlacement(wxS("marksdet"), saved, DockState::Floating, SizeState::Normal,
                                                   0, false, 0, -1, wxSize());
    auto* details = new wxKrizky(frame, wxS("details"), wxS("marksdet"), &Controller(), DockState::Floating);
    EXPECT_FALSE(details->IsShown());
    EXPECT_EQ(details->GetPosition(), saved.GetPosition());
    details->BuildContent();
    UpdatePanelControls(Controller(), details, true);
    EXPECT_FALSE(details->IsShown());
    details->ShowBuilt();
    EXPECT_TRUE(details->IsShown());
    // It floats always, whatever its name says.
    details->name = wxS("marks");
    SetDockingAllowed(details, true);
    EXPECT_FALSE(details->dockingAllowed);
    EXPECT_EQ(details->floatingOnly, 1);
    details->Destroy();
    Settle();
}

// ---- one-mark details ----

// Each mark id gives its kind's box, titled as default values, with its
// rows; the common sizes an untitled box without check box; an unknown id
// no box.
TEST_F(MarkPalettesTest, TheOneMarkPaletteShowsTheBoxOfItsMark)
{
    struct Case
    {
        int markId;
        int groupId;
        int checkId;
        unsigned rows;
    };
    const Case cases[] = {
        {3821, 7038, 6566, 3}, {3822, 7042, 6567, 3},  {3823, 7040, 6568, 4}, {3824, 7046, 6569, 11},
        {3825, 7039, 6570, 4}, {3826, 7041, 6574, 4},  {3827, 7044, 6578, 1}, {3828, 7045, 6579, 1},
        {3829, 7043, 6580, 3}, {3830, 7049, 6589, 5},  {3831, 7047, 6593, 4}, {3832, 7048, 6594, 4},
        {7050, 7050, 0, 5},    {4000, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.markId);
        frame->BuildOneMarkPalette(wxRect(40, 60, 0, 0), "Trim", c.markId);
        auto* palette = Find<wxOneMarkDet>(7821);
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(palette->dockState, 3);
        wxGPanel* box = palette->GetGroupBox();
        if (c.groupId == 0)
        {
            EXPECT_EQ(box, nullptr);
            continue;
        }
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetId(), c.groupId);
        EXPECT_TRUE(box->built);
        EXPECT_EQ(box->GetRowCount(), c.rows);
        EXPECT_EQ(box->GetCheckBox() ? box->GetCheckBox()->GetId() : 0, c.checkId);
        EXPECT_EQ(box->title, c.groupId == 7050 ? wxString() : GetTextForKey("MARKS/DEFAULTVALUES"));
        EXPECT_FALSE(box->locked);
        // A new request replaces the open palette.
        Settle();
    }
    Settle();
    int open = 0;
    for (wxWindow* window : wxTopLevelWindows)
        if (window->GetId() == 7821 && !window->IsBeingDeleted())
            ++open;
    EXPECT_EQ(open, 1);
}

// The kind's lock stays in the imposition; the palette's box stays
// unlocked through the refresh and offers no lock.
TEST_F(MarkPalettesTest, TheOneMarkBoxStaysUnlockedAfterTheRefresh)
{
    Controller().SetMode(4, false, false, 0);
    ASSERT_TRUE(Controller().DoImpositionCommand(3821, 1, true, true));
    if (!Checked(7138))
    {
        ASSERT_TRUE(Controller().DoImpositionCommand(7138, 1, true, true));
    }
    frame->BuildOneMarkPalette(wxRect(40, 60, 0, 0), "Trim", 3821);
    auto* palette = Find<wxOneMarkDet>(7821);
    ASSERT_NE(palette, nullptr);
    Refresh();
    wxGPanel* box = palette->GetGroupBox();
    EXPECT_FALSE(box->locked);
    EXPECT_FALSE(box->GetLockButton()->IsShown());
    EXPECT_TRUE(Visible(LookupWindow(6785)));
    EXPECT_TRUE(Checked(7138));
}

// Losing the activation to another window of the program closes the
// palette; a chooser it opened, the pending focus target or a missing box
// keeps it.
TEST_F(MarkPalettesTest, TheOneMarkPaletteClosesWhenAnotherWindowIsActivated)
{
    auto deactivate = [](wxOneMarkDet& palette) {
        wxActivateEvent event(wxEVT_ACTIVATE, false, palette.GetId());
        event.SetEventObject(&palette);
        palette.OnActivate(event);
    };
    // The program holds the activation (the display has no window
    // manager to give it).
    wxOneMarkDet::programActive = [] { return true; };

    frame->BuildOneMarkPalette(wxRect(40, 60, 0, 0), "Trim", 3821);
    auto* palette = Find<wxOneMarkDet>(7821);
    ASSERT_NE(palette, nullptr);
    palette->GetGroupBox()->busy = true;
    deactivate(*palette);
    EXPECT_FALSE(palette->IsClosePending());
    EXPECT_FALSE(palette->IsBeingDeleted());
    palette->GetGroupBox()->busy = false;

    frame->SetPendingFocusId(7821);
    deactivate(*palette);
    frame->SetPendingFocusId(0);
    EXPECT_FALSE(palette->IsClosePending());

    auto* dialog = new wxDialog(palette, wxID_ANY, "chooser");
    deactivate(*palette);
    EXPECT_FALSE(palette->IsClosePending());
    dialog->Destroy();
    Settle();

    deactivate(*palette);
    EXPECT_TRUE(palette->IsClosePending());
    Settle();
    EXPECT_EQ(LookupWindow(7821), nullptr);

    frame->BuildOneMarkPalette(wxRect(40, 60, 0, 0), "Unknown", 4000);
    palette = Find<wxOneMarkDet>(7821);
    ASSERT_NE(palette, nullptr);
    deactivate(*palette);
    EXPECT_FALSE(palette->IsClosePending());
    EXPECT_NE(LookupWindow(7821), nullptr);
}

// Thread event 2270 reaches the window through the application's service:
// each request replaces the open one-mark palette.
TEST_F(MarkPalettesTest, TheOneMarkRequestReplacesAnOpenPalette)
{
    const auto& build = host::GetApplicationServices().buildOneMarkPalette;
    ASSERT_TRUE(build);
    build(OneMarkInfo{30, 40, "Trim", 3821});
    wxWindow* first = LookupWindow(7821);
    ASSERT_NE(first, nullptr);
    build(OneMarkInfo{30, 40, "Bleed", 3822});
    auto* second = Find<wxOneMarkDet>(7821);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, static_cast<wxWindow*>(first));
    ASSERT_NE(second->GetGroupBox(), nullptr);
    EXPECT_EQ(second->GetGroupBox()->GetId(), 7042);
    Settle();
    int open = 0;
    for (wxWindow* window : wxTopLevelWindows)
        if (window->GetId() == 7821)
            ++open;
    EXPECT_EQ(open, 1);
}

// The marks switched on open the marks palette after the recompute, once.
TEST_F(MarkPalettesTest, MarksInUseOpenTheMarksPaletteOnce)
{
    if (wxWindow* marks = LookupWindow(3602))
    {
        marks->Close(true);
        Settle();
    }
    ASSERT_EQ(LookupWindow(3602), nullptr);
    ASSERT_TRUE(Controller().DoImpositionCommand(3821, 1, true, true));
    ASSERT_TRUE(Checked(3820));
    frame->ShowUsedPalettes();
    frame->ShowUsedPalettes();
    int open = 0;
    for (wxWindow* window : wxTopLevelWindows)
        if (window->GetId() == 3602 && !window->IsBeingDeleted())
            ++open;
    EXPECT_EQ(open, 1);
}

} // namespace
