// The layout palettes the window builds: which items of the appearance
// palette show in each interface mode, size state and layout; the commands
// its controls send; the fields' minimums; the sheet-group, repeat, scale
// and back-side palettes.

#include "MainFrameFixture.h"

#include "CProstredi.h"
#include "DataProstredi.h"
#include "KitState.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "SpinText.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxImagePanel.h"
#include "wxTPanel.h"
#include "ControlWrappers.h"
#include "wxWrapText.h"

#include <wx/checkbox.h>
#include <wx/gbsizer.h>
#include <wx/radiobut.h>

#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace frame_test;

namespace {

void ForgetSavedLayout()
{
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.DeleteGroup("/Tools");
    config.DeleteGroup("/Panels");
}

class LayoutPalettesTest : public FrameTest
{
public:
    void SetUp() override
    {
        FrameTest::SetUp();
        SetGuiThreadId(std::this_thread::get_id());
        ForgetSavedLayout();
        ModalRunner runner;
        runner.runDialog = [](wxDialog&) { return wxID_OK; };
        SetModalRunner(runner);
    }
    void TearDown() override
    {
        SetModalRunner(ModalRunner());
        const wxString lastState = frame ? Controller().GetLastStatePath() : wxString();
        FrameTest::TearDown();
        if (!lastState.empty() && wxFileExists(lastState))
            wxRemoveFile(lastState);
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
    wxFrPanel* Palette(int windowId) { return dynamic_cast<wxFrPanel*>(LookupWindow(windowId)); }
    // The palette's items again for the interface mode and size state.
    void Relayout(wxFrPanel& palette, int mode, bool expanded)
    {
        Controller().SetMode(mode, false, false, 0);
        palette.SetContentMode(mode, 0);
        wxTPanel* content = palette.GetTPanel();
        if (expanded)
            content->Maximize(false, false);
        else
        {
            content->SetExpanded(false, nullptr);
            content->Restore(false);
        }
        content->UpdateLayout(true);
    }
    bool Shown(int id)
    {
        wxWindow* window = LookupWindow(id);
        return window && window->IsShown();
    }
    // Types the text into a number field and leaves it.
    static void Type(SpinText& field, const wxString& text)
    {
        field.GetTextCtrl()->ChangeValue(text);
        field.Commit();
    }
    static void Send(wxWindow* control, wxEventType type, int value)
    {
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        event.SetInt(value);
        control->ProcessWindowEvent(event);
    }
};

} // namespace

// A switch of the interface mode reaches the palettes that are open.
TEST_F(LayoutPalettesTest, ASwitchOfModeGivesTheOpenPalettesTheNewMode)
{
    OpenFrame();
    frame->ShowPalette(3108, true, 7, true, wxPoint(-1, -1), false);
    wxFrPanel* palette = Palette(3608);
    ASSERT_NE(palette, nullptr);
    for (int mode : {2, 4, 2})
    {
        SCOPED_TRACE(mode);
        Controller().SetMode(mode, false, false, 0);
        EXPECT_EQ(palette->GetTPanel()->GetDisplayMode(), mode);
    }
}

// Each item of the appearance palette shows by interface mode, size state,
// the advanced items switch and the free layout, as a hand-made table says.
TEST_F(LayoutPalettesTest, AppearanceItemsFollowModeSizeStateAndTheControllersRule)
{
    OpenFrame();
    frame->ShowPalette(3108, true, 7, true, wxPoint(-1, -1), false);
    wxFrPanel* palette = Palette(3608);
    ASSERT_NE(palette, nullptr);

    const std::vector<int> ids = {6833, 6997, 6834, 6744, 6745, 6553, 6644, 6645, 6646, 6647, 6653, 6648,
                                  6743, 7530, 7531, 6649, 6650, 6559, 6651, 6652, 6654};
    const std::set<int> always = {6833, 6553, 6644, 6645, 6646, 6647, 6653, 6648};
    const std::set<int> grid = {6997, 6834};
    const std::set<int> free = {6744, 6745};
    const std::set<int> cutter = {6743, 7530, 7531};
    const std::set<int> automatic = {6649, 6650, 6651, 6652};
    struct Case
    {
        int mode;
        bool expanded;
        bool advanced;
        bool freeLayout;
        std::set<int> shown;
    };
    auto join = [](std::initializer_list<std::set<int>> parts) {
        std::set<int> all;
        for (const auto& part : parts)
            all.insert(part.begin(), part.end());
        return all;
    };
    const std::vector<Case> cases = {
        {1, false, false, false, join({always, grid})},
        {1, true, true, false, join({always, grid})},
        // (The quick mode has no free layout.)
        {2, false, false, true, join({always, free})},
        {2, false, true, false, join({always, grid})},
        {2, true, true, false, join({always, grid, automatic})},
        {4, false, false, false, join({always, grid})},
        {4, false, true, false, join({always, grid, cutter})},
        // Crop pages shows in expert mode without the advanced items while
        // the pages are not cropped.
        {4, true, false, false, join({always, grid, automatic, {6654}})},
        {4, true, true, true, join({always, free, cutter, automatic, {6559, 6654}})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.expanded ? " expanded" : " normal") +
                     (c.advanced ? " advanced" : "") + (c.freeLayout ? " free" : ""));
        Controller().SetShowAdvancedLayout(c.advanced);
        Current().croppages = false;
        Current().SetFreeLayout(c.freeLayout, false);
        Relayout(*palette, c.mode, c.expanded);
        for (int id : ids)
            EXPECT_EQ(Shown(id), c.shown.count(id) == 1) << "item " << id;
    }
}

// The rows label reads the positions' label while the layout is free.
TEST_F(LayoutPalettesTest, TheRowsLabelSwitchesInAFreeLayout)
{
    OpenFrame();
    frame->ShowPalette(3108, true, 7, true, wxPoint(-1, -1), false);
    wxFrPanel* palette = Palette(3608);
    ASSERT_NE(palette, nullptr);
    auto labelShown = [&](const wxString& text) {
        for (wxWindow* child : palette->GetTPanel()->GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child))
                if (label->GetLabel() == text)
                    return true;
        return false;
    };
    EXPECT_TRUE(labelShown(GetTextForKey("LAYOUT/ROWS")));
    palette->SwitchLabels(true, true, false);
    EXPECT_TRUE(labelShown(GetTextForKey("LAYOUT/POSNUMBER")));
    EXPECT_FALSE(labelShown(GetTextForKey("LAYOUT/ROWS")));
    palette->SwitchLabels(false, true, false);
    EXPECT_TRUE(labelShown(GetTextForKey("LAYOUT/ROWS")));
}

// Every control of the appearance palette reaches the imposition through
// the window's handlers with one undo step; the automatic cutter's text
// acts as its picture.
TEST_F(LayoutPalettesTest, AppearanceControlsChangeTheImpositionWithOneUndoStepEach)
{
    OpenFrame();
    Controller().SetMode(4, false, false, 0);
    frame->ShowPalette(3108, true, 7, true, wxPoint(-1, -1), false);
    ASSERT_NE(Palette(3608), nullptr);

    struct Case
    {
        std::string what;
        std::function<void()> act;
        std::function<bool(Montaz&)> done;
    };
    auto image = [this](int id, bool value) {
        return [this, id, value] {
            auto* button = dynamic_cast<wxImagePanel*>(LookupWindow(id));
            ASSERT_NE(button, nullptr);
            button->value = value;
            Send(button, wxEVT_BUTTON, value);
        };
    };
    auto box = [this](int id, bool value) {
        return [this, id, value] {
            auto* check = dynamic_cast<wxCheckBox*>(LookupWindow(id));
            ASSERT_NE(check, nullptr);
            check->SetValue(value);
            Send(check, wxEVT_CHECKBOX, value);
        };
    };
    auto type = [this](int id, const char* text) {
        return [this, id, text] {
            auto* field = dynamic_cast<SpinText*>(LookupWindow(id));
            ASSERT_NE(field, nullptr);
            Type(*field, text);
        };
    };
    auto click = [this](int id) {
        return [this, id] {
            wxWindow* window = LookupWindow(id);
            ASSERT_NE(window, nullptr);
            wxMouseEvent press(wxEVT_LEFT_DOWN);
            press.SetEventObject(window);
            press.SetId(id);
            window->ProcessWindowEvent(press);
        };
    };
    const std::vector<Case> cases = {
        {"one side", image(6644, true), [](Montaz& m) { return m.IsOneSided(); }},
        {"two sides", image(6645, true), [](Montaz& m) { return !m.IsOneSided(); }},
        {"pages not cropped", image(6654, false), [](Montaz& m) { return !m.croppages; }},
        {"automatic cutter box", box(6743, true), [](Montaz& m) { return m.autocutter; }},
        {"automatic cutter picture", click(7530), [](Montaz& m) { return !m.autocutter; }},
        {"automatic cutter text", click(7531), [](Montaz& m) { return m.autocutter; }},
        {"rows", type(6833, "3"), [](Montaz& m) { return m.rowscount == 3; }},
        {"columns", type(6834, "2"), [](Montaz& m) { return m.columnscount == 2; }},
        {"automatic rows and columns", box(6553, true), [](Montaz& m) { return m.autorowcols; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.done(Current()));
        const int undoBefore = Controller().GetUndoIndex();
        c.act();
        EXPECT_TRUE(c.done(Current()));
        EXPECT_EQ(Controller().GetUndoIndex(), undoBefore + 1);
    }
}

// No field of the layout palettes takes a value below its minimum.
TEST_F(LayoutPalettesTest, NumberFieldsNeverGoBelowTheirMinimum)
{
    OpenFrame();
    Controller().SetMode(4, false, false, 0);
    for (int command : {3108, 3103, 3105, 3106, 3118})
        frame->ShowPalette(command, true, 7, true, wxPoint(-1, -1), false);
    // The scale field shows the imposition's value back after the change
    // only while scaling is on; off, it shows no value at all.
    Current().scale = true;
    struct Case
    {
        int id;
        const char* typed;
        double expected;
        int decimals;
    };
    const Case cases[] = {{6833, "0", 1, 0},   {6834, "-4", 1, 0},       {6829, "0", 1, 0},
                          {6827, "0", 1, 0},   {6828, "-1", 1, 0},       {6830, "0", 1, 0},
                          {6831, "0", 1, 0},   {6835, "0", 1, 0},        {6832, "0", 0.001, 3},
                          {6832, "0.0004", 0.001, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        auto* field = dynamic_cast<SpinText*>(LookupWindow(c.id));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetDecimals(), c.decimals);
        field->SetValue(5, true);
        Type(*field, c.typed);
        EXPECT_DOUBLE_EQ(field->GetValue(), c.expected);
    }
}

// The picture buttons are at least 0.65 of the widest one.
TEST_F(LayoutPalettesTest, PictureButtonsTakeTheWidestButtonsShare)
{
    OpenFrame();
    frame->ShowPalette(3108, true, 7, true, wxPoint(-1, -1), false);
    int widest = 0;
    const int ids[] = {6644, 6645, 6646, 6647, 6653, 6648, 6649, 6650, 6651, 6652, 6654};
    for (int id : ids)
        widest = std::max(widest, LookupWindow(id)->GetBestSize().x);
    ASSERT_GT(widest, 0);
    for (int id : ids)
        EXPECT_GE(LookupWindow(id)->GetMinSize().x, int(widest * 0.65)) << id;
}

// The appearance palette always docks in the left column.
TEST_F(LayoutPalettesTest, TheAppearancePaletteAlwaysStandsInTheLeftColumn)
{
    OpenFrame();
    frame->ShowPalette(3108, true, 5, true, wxPoint(-1, -1), false);
    wxFrPanel* palette = Palette(3608);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->dockState, 1);
    EXPECT_EQ(palette->GetPanelName(), "sides");
}

// The sheet groups palette has content only in expert mode; the folded
// group's text, field and picture show only while folding together is in
// force.
TEST_F(LayoutPalettesTest, SheetGroupsShowInExpertModeAndFoldedItemsByTheRule)
{
    OpenFrame();
    // (The controller stays in expert mode: the palette is not offered in
    // the others, only its content follows the mode.)
    Controller().SetMode(4, false, false, 0);
    frame->ShowPalette(3105, true, 7, true, wxPoint(-1, -1), false);
    wxFrPanel* palette = Palette(3605);
    ASSERT_NE(palette, nullptr);
    auto contentMode = [&](int mode) {
        palette->SetContentMode(mode, 0);
        palette->GetTPanel()->UpdateLayout(true);
    };
    for (int mode : {1, 2})
    {
        contentMode(mode);
        for (int id : {6547, 6827, 6828, 6546, 6965, 6830, 7520})
            EXPECT_FALSE(Shown(id)) << "mode " << mode << " item " << id;
    }
    contentMode(4);
    for (int id : {6547, 6827, 6828, 6546})
        EXPECT_TRUE(Shown(id)) << id;
    const bool folded = Current().IsFoldedTogetherActive();
    for (int id : {6965, 6830, 7520})
        EXPECT_EQ(Shown(id), folded) << id;
}

// The folded-group check box stands above the grid when its label is wider
// than the text and the field together, else in the grid's first row.
TEST_F(LayoutPalettesTest, TheFoldedGroupCheckBoxGoesAboveOrIntoTheGridByItsWidth)
{
    struct Case
    {
        int check;
        int text;
        int field;
        bool above;
    };
    const Case cases[] = {{200, 100, 60, true}, {161, 100, 60, true}, {160, 100, 60, false},
                          {40, 100, 60, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsFoldedCheckAboveGrid(c.check, c.text, c.field), c.above) << c.check;

    // The palette arranges itself by the widths it measures.
    OpenFrame();
    Controller().SetMode(4, false, false, 0);
    frame->ShowPalette(3105, true, 7, true, wxPoint(-1, -1), false);
    wxWindow* box = LookupWindow(6546);
    wxWindow* text = LookupWindow(6965);
    wxWindow* field = LookupWindow(6830);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(field, nullptr);
    const bool above = IsFoldedCheckAboveGrid(box->GetBestSize().x, text->GetBestSize().x, field->GetMinSize().x);
    EXPECT_EQ(box->GetContainingSizer() == text->GetContainingSizer(), !above);
    EXPECT_EQ(dynamic_cast<wxGridBagSizer*>(box->GetContainingSizer()) != nullptr, !above);
}

// The repeat note shows while repeating from the beginning is in force,
// also with the palette minimised; the back side's warning is hidden when
// the palette is built.
TEST_F(LayoutPalettesTest, RepeatNoteAndBackSideWarning)
{
    OpenFrame();
    frame->ShowPalette(3103, true, 7, true, wxPoint(-1, -1), false);
    frame->ShowPalette(3118, true, 7, true, wxPoint(-1, -1), false);
    ASSERT_NE(Palette(3603), nullptr);
    ASSERT_NE(Palette(3618), nullptr);
    ASSERT_NE(LookupWindow(7411), nullptr);
    EXPECT_FALSE(LookupWindow(7411)->IsShown());

    wxTPanel* content = Palette(3603)->GetTPanel();
    for (const bool fromBegin : {false, true})
    {
        SCOPED_TRACE(fromBegin ? "from the beginning" : "not from the beginning");
        auto* box = dynamic_cast<wxCheckBox*>(LookupWindow(6540));
        ASSERT_NE(box, nullptr);
        if (Current().IsRepeatFromBegin() != fromBegin)
        {
            box->SetValue(fromBegin);
            Send(box, wxEVT_CHECKBOX, fromBegin);
        }
        ASSERT_EQ(Current().IsRepeatFromBegin() && Current().GetRepeat(), fromBegin);
        content->Minimise(false);
        content->UpdateLayout(true);
        EXPECT_EQ(Shown(7384), fromBegin);
        content->Restore(false);
        content->UpdateLayout(true);
        EXPECT_EQ(Shown(7384), fromBegin);
    }
}

// A change that does not come from the palettes (a job opened, an undo)
// reaches them with the refresh after the recompute: the palettes the
// imposition needs are built, and every open palette shows its values.
TEST_F(LayoutPalettesTest, TheRefreshAfterARecomputeBuildsTheNeededPalettesAndFillsThem)
{
    OpenFrame();
    Controller().SetMode(4, false, false, 0);
    frame->ShowPalette(3108, true, 7, true, wxPoint(-1, -1), false);
    ASSERT_EQ(LookupWindow(6832), nullptr);

    ASSERT_TRUE(Current().SetGridSize(3, 2, false, nullptr));
    wxString undoText;
    bool pushUndo = false;
    Current().ExecuteCommand(6549, true, undoText, pushUndo);
    ASSERT_TRUE(Checked(6549));
    Current().scaleval = 0.5;
    Controller().RefreshViews(true, false, false, false, false);

    auto* rows = dynamic_cast<SpinText*>(LookupWindow(6833));
    auto* columns = dynamic_cast<SpinText*>(LookupWindow(6834));
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(columns, nullptr);
    EXPECT_DOUBLE_EQ(rows->GetValue(), 3);
    EXPECT_DOUBLE_EQ(columns->GetValue(), 2);
    EXPECT_EQ(rows->GetTextCtrl()->GetValue(), "3");
    // The scale palette opened for the scaling switched on, showing it.
    auto* scale = dynamic_cast<SpinText*>(LookupWindow(6832));
    ASSERT_NE(scale, nullptr);
    EXPECT_DOUBLE_EQ(scale->GetValue(), 50);
    // The count fields leave room for a three-digit count beside their
    // spin buttons.
    const wxSize digits = rows->GetTextCtrl()->GetTextExtent("888");
    EXPECT_GT(rows->GetTextCtrl()->GetSize().x, digits.x);
}
