// The custom-mark kind buttons: the pressed button follows SetKind (line
// orientations, a value that is no kind), a click cannot release the
// pressed button, and the right-click menu's items with and without a
// selection, inside and outside a palette; adding from the menu with
// several marks selected adds exactly one mark.

#include "KitTestApp.h"
#include "StubMainWindow.h"

#include "CProstredi.h"
#include "ControlWrappers.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "KitState.h"
#include "Krizky.h"
#include "MenuPopup.h"
#include "Montaz.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "UConfig.h"
#include "wxCustMarkType.h"
#include "wxFrPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <wx/frame.h>
#include <wx/menu.h>

namespace
{

// Exercises the row of kind buttons on a real controller with a stub main window. Clicks are sent
// as events, and the page panel around the row records each toggle the row lets through and runs
// it as a command on the controller. A replacement popup runner takes the place of the blocking
// menu: it notes the offered items and, when a test has set choose, picks one of them. Tests then
// read the pressed buttons, the recorded toggles and the controller's marks.
const int AllButtons[] = {6719, 6720, 6721, 6722, 6723, 6724, 6725, 6726, 6727, 6728, 6729};

class CustMarkTypeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    void SetUp() override
    {
        SetGuiThreadId(std::this_thread::get_id());
        {
            // The data path is written and the store closed before the controller is made, so the
            // temporary folder is already configured when it starts.
            UConfig store(ConfigAppName, ConfigVendorName, wxString());
            store.WriteString(wxS("/Path/User Data Path"), data.Path());
        }
        window.toolState = 4;
        controller = std::make_unique<CProstredi>(program.Path(), &window, false);
        controller->PushUndo(wxString(), true);
        // The items are copied out because the tests read them after the menu is gone. With choose
        // at 0 the menu closes with nothing picked.
        SetMenuPopupRunner([this](wxWindow&, wxMenu& menu, const wxPoint&) {
            items.clear();
            for (const wxMenuItem* item : menu.GetMenuItems())
                items.emplace_back(item->GetId(), item->GetItemLabelText());
            if (choose != 0)
                ChooseMenuItem(menu, choose);
        });
    }
    void TearDown() override
    {
        // The runner captures this fixture, so it must not stay installed after the test.
        SetMenuPopupRunner(nullptr);
        // The palette is the parent of outer, so destroying it takes outer along; outer is
        // destroyed directly only when it stands in the stub window's frame.
        if (palette)
            palette->Destroy();
        else if (outer)
            outer->Destroy();
        // Cleared because the menu test calls TearDown itself and the framework calls it once more
        // at the end; the second call must find no windows to destroy.
        palette = nullptr;
        outer = nullptr;
        controller.reset();
        wxTheApp->ProcessPendingEvents();
    }

    // The row in a panel of the window or, inPalette, two panels deep in a
    // palette window, as the editor page holds it. The toggles that pass
    // the row are run as the main window runs them.
    wxCustMarkType* Make(bool inPalette)
    {
        wxWindow* top = window.frame;
        if (inPalette)
        {
            palette = new wxFrPanel();
            top = palette;
        }
        outer = new wxPanel(top);
        auto* page = new wxPanel(outer);
        // Command events travel up from a button through the row to this page, so only toggles the
        // row does not swallow are recorded here.
        page->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent& event) {
            passed.emplace_back(event.GetId(), event.GetInt());
            controller->DoImpositionCommand(event.GetId(), 1, true, true);
        });
        return new wxCustMarkType(page, controller.get());
    }
    // Gathers every pressed button, so comparing the set proves both that the expected one is down
    // and that no other is.
    std::set<int> Pressed(wxCustMarkType* row)
    {
        std::set<int> pressed;
        for (const int id : AllButtons)
            if (row->GetButton(id)->GetValue())
                pressed.insert(id);
        return pressed;
    }
    void RightClick(wxCustMarkType* row, int id)
    {
        // The handler is called directly and the event has no id of its own, so the button is
        // attached as its object.
        wxMouseEvent event(wxEVT_RIGHT_DOWN);
        event.SetEventObject(row->GetButton(id));
        row->OnButtonRightDown(event);
    }
    Krizky& Marks() { return controller->GetCurrentMontaz()->GetKrizky(); }
    void SelectTwoMarks()
    {
        Marks().markson = true;
        Marks().custmarkson = true;
        CustomMarks& list = Marks().GetCustomMarks();
        list.AddNewMark(CustomMark::KindText);
        list.AddNewMark(CustomMark::KindRectangle);
        // The flags are written straight into the marks, which is why the selection summary is
        // brought up to date after the loop.
        for (int i = 0; i < list.GetCount(); ++i)
            list.GetMark(i)->selected = true;
        list.UpdateSelectionSummary();
    }

    StubMainWindow window{wxS("kinds"), wxPoint(40, 40), wxSize(400, 200)};
    TempFolder program;
    TempFolder data;
    std::unique_ptr<CProstredi> controller;
    wxFrPanel* palette = nullptr;
    wxWindow* outer = nullptr;
    std::vector<std::pair<int, wxString>> items;
    std::vector<std::pair<int, int>> passed;
    int choose = 0;
};

TEST_F(CustMarkTypeTest, SetKindPressesTheKindsButton)
{
    wxCustMarkType* row = Make(false);
    EXPECT_TRUE(Pressed(row).empty());
    for (const int id : AllButtons)
        EXPECT_EQ(row->GetButton(id)->GetBitmap().GetSize(), wxSize(24, 24)) << "picture of " << id;
    // The steps run on one row and build on each other. Kind 8 with orientation 0 presses 6720,
    // with 1 it moves to 6721, and with -1 it stays on 6721, the orientation chosen last.
    struct Step
    {
        int kind;
        int orientation;
        std::set<int> pressed;
    } steps[] = {
        {256, -1, {6726}},
        {1024, -1, {6729}},
        {8, 0, {6720}},
        // The orientation is applied again for the same kind.
        {8, 1, {6721}},
        {8, -1, {6721}},
        {4, -1, {6722}},
        {2, -1, {6719}},
        // No kind: the previous button goes, none is pressed.
        {0, -1, {}},
        {3, -1, {}},
        {128, -1, {6727}},
    };
    for (const Step& s : steps)
    {
        row->SetKind(s.kind, s.orientation);
        EXPECT_EQ(Pressed(row), s.pressed) << s.kind << " " << s.orientation;
        // The kind is reported as it was given even if it has no button: after SetKind(3, -1)
        // nothing is pressed, yet GetKind returns 3.
        EXPECT_EQ(row->GetKind(), s.kind);
    }
}

TEST_F(CustMarkTypeTest, ClickingThePressedButtonKeepsIt)
{
    wxCustMarkType* row = Make(false);
    row->SetKind(256, -1);
    wxVBitmapToggleButton* text = row->GetButton(6726);
    text->SetValue(false); // the toolkit released it on the click
    wxCommandEvent released(wxEVT_TOGGLEBUTTON, 6726);
    released.SetInt(0);
    released.SetEventObject(text);
    // Sent through the button's own handler so that it takes the same way up as a real click and
    // the row gets its chance to stop it.
    text->GetEventHandler()->ProcessEvent(released);
    EXPECT_TRUE(text->GetValue());
    EXPECT_TRUE(passed.empty()) << "a release goes no further";

    // The counterpart: pressing a different button does reach the page, as the pair 6719 and 1.
    wxCommandEvent pressed(wxEVT_TOGGLEBUTTON, 6719);
    pressed.SetInt(1);
    pressed.SetEventObject(row->GetButton(6719));
    row->GetButton(6719)->GetEventHandler()->ProcessEvent(pressed);
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0], std::make_pair(6719, 1));
}

TEST_F(CustMarkTypeTest, MenuItemsDependOnPaletteSelectionAndPressedState)
{
    // A change is offered only when three things hold: the row is in a palette, marks are
    // selected, and the clicked button is not the pressed one. In the last case kind 2 presses
    // 6719, the very button that is right-clicked, so only adding is left.
    struct Case
    {
        const char* name;
        bool inPalette;
        bool selection;
        int pressedKind;
        bool changeOffered;
    } cases[] = {
        {"palette with a selection", true, true, 0, true},
        {"palette without a selection", true, false, 0, false},
        {"outside a palette", false, true, 0, false},
        {"the pressed button", true, true, 2, false},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh controller, so marks selected in one case do not reach the
        // next.
        SetUp();
        if (c.selection)
            SelectTwoMarks();
        wxCustMarkType* row = Make(c.inPalette);
        row->SetKind(c.pressedKind, -1);
        RightClick(row, 6719);
        ASSERT_FALSE(items.empty()) << c.name;
        // The item for adding has the button's id plus 10000, so 6719 gives 16719; the item for
        // changing uses the button's id itself.
        EXPECT_EQ(items[0].first, 16719) << c.name;
        EXPECT_EQ(items[0].second, wxS("Add ") + GetTextForKey(wxS("CUSTOM/NAMERECT"))) << c.name;
        EXPECT_EQ(items.size(), c.changeOffered ? 2u : 1u) << c.name;
        if (c.changeOffered)
        {
            EXPECT_EQ(items[1].first, 6719) << c.name;
        }
        TearDown();
    }
}

TEST_F(CustMarkTypeTest, AddingFromTheMenuWithSeveralSelectedAddsOneMark)
{
    SelectTwoMarks();
    wxCustMarkType* row = Make(true);
    const int count = Marks().GetCustomMarks().GetCount();
    const int steps = controller->GetUndoCount();
    // Picks the adding item of button 6725. The page must then see the plain button id with value
    // 1, and the two selected marks must not lead to two new ones.
    choose = 16725;
    RightClick(row, 6725);
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0], std::make_pair(6725, 1));
    EXPECT_EQ(Marks().GetCustomMarks().GetCount(), count + 1);
    ASSERT_NE(Marks().GetSelectedMark(), nullptr);
    EXPECT_EQ(Marks().GetSelectedMark()->kind, CustomMark::KindPdf);
    EXPECT_EQ(controller->GetUndoCount(), steps + 1);

    // Changing the kind keeps the count and changes the selected marks.
    passed.clear();
    // The plain id picks the changing item. It is offered because the row sits in a palette, marks
    // are selected and 6727 is not pressed.
    choose = 6727;
    RightClick(row, 6727);
    EXPECT_EQ(Marks().GetCustomMarks().GetCount(), count + 1);
    EXPECT_EQ(Marks().GetSelectedMark()->kind, CustomMark::KindNumber);
}

} // namespace
