// The canvas's context menus: the mark context menu's items, labels and
// states for the selections that change them, the Edit menu outside the
// mark tool, and a mark added from the menu landing at the menu's point.
#include "CommandTestFrame.h"

#include "CanvasContextMenus.h"
#include "CommandDispatch.h"
#include "CommandStates.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "Krizky.h"
#include "MenuPopup.h"
#include "PredvolbyData.h"
#include "wxVMenu.h"

#include <wx/app.h>

#include <cmath>

#include <string>
#include <vector>

using namespace mainframe_test;

namespace
{
class CanvasContextMenusTest : public MainframeTest
{
public:
    CanvasContextMenusTest()
    {
        MainMenuHooks menuHooks;
        menuHooks.lastEditTool = [this] { return working; };
        BuildMenus(menuHooks);
        CommandWindowState state;
        state.currentEditMode = [this] { return working; };
        states = std::make_unique<CommandStates>(*controller, *menus, state);
        states->Attach(*window.frame);
        DispatchHooks hooks;
        hooks.workingEditMode = [this] { return working; };
        dispatch = std::make_unique<CommandDispatch>(*window.frame, *controller, *menus, *states,
                                                     hooks);
        dispatch->Attach(*window.frame);
        CanvasMenuHooks canvasHooks;
        canvasHooks.workingMode = [this] { return working; };
        canvasHooks.showMarkOnCurrentSheet = [this](const CustomMark&) { return markInView; };
        canvasMenus = std::make_unique<CanvasContextMenus>(*window.frame, *controller, *menus,
                                                           *dispatch, canvasHooks);
    }
    ~CanvasContextMenusTest() override
    {
        canvasMenus.reset();
        dispatch->Detach(*window.frame);
        states->Detach(*window.frame);
        SetMenuPopupRunner(MenuPopupRunner());
    }

    // Three rectangle marks in the current imposition, none selected.
    CustomMarks& AddMarks(Montaz& imposition, int count = 3)
    {
        Krizky& marks = imposition.GetKrizky();
        marks.markson = marks.custmarkson = true;
        for (int i = 0; i < count; ++i)
            marks.GetCustomMarks().AddMark(
                CustomMark(0, CustomMark::KindRectangle, UnitMillimetre, UnitPoint, false));
        marks.GetCustomMarks().Deselect(-1);
        return marks.GetCustomMarks();
    }

    // The top level of a menu: ids, "-" for separators, submenus by label.
    static std::string Top(const wxMenu& menu)
    {
        std::string out;
        for (const wxMenuItem* item : menu.GetMenuItems())
        {
            if (!out.empty())
                out += ' ';
            if (item->IsSeparator())
                out += '-';
            else if (item->GetSubMenu())
                out += "[" + item->GetItemLabelText().ToStdString() + "]";
            else
                out += std::to_string(item->GetId());
        }
        return out;
    }

    // Enabled (E), checked (C) and the label of an item.
    static std::string State(const wxMenu& menu, int id)
    {
        const wxMenuItem* item = menu.FindItem(id);
        if (!item)
            return "absent";
        std::string out = item->IsEnabled() ? "E" : "-";
        out += item->IsCheckable() && item->IsChecked() ? "C" : "-";
        return out;
    }

    std::unique_ptr<CommandStates> states;
    std::unique_ptr<CommandDispatch> dispatch;
    std::unique_ptr<CanvasContextMenus> canvasMenus;
    int working = 4;
    bool markInView = false;
};

const std::string Rows =
    "3755 3756 3757 [Add] 3781 - 3787 3788 - 3763 3760 3758 3759 3761 3762 - 3776 3804 3782";

TEST_F(CanvasContextMenusTest, WithoutMarksOnlyAddingAndPastingRemain)
{
    AddMarks(Current(), 0);
    std::unique_ptr<wxVMenu> menu(canvasMenus->BuildMarkContextMenu());
    EXPECT_EQ(Top(*menu), Rows + " - [Edit]");
    for (int id : {3755, 3756, 3757, 3781, 3787, 3788, 3763, 3760, 3758, 3759, 3761, 3762, 3782})
        EXPECT_EQ(State(*menu, id), "--") << id;
    EXPECT_EQ(menu->FindItem(3787)->GetItemLabelText(), wxS("To the first"));
    EXPECT_EQ(menu->FindItem(3788)->GetItemLabelText(),
              GetTextForKey(wxS("MNU/CONTEXT/TOLAST")));
    // The add submenu offers every kind.
    const wxMenu* add = menu->FindItemByPosition(3)->GetSubMenu();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->GetMenuItemCount(), 11u);
    EXPECT_NE(add->FindItem(6907), nullptr);
    EXPECT_NE(add->FindItem(6917), nullptr);

    // A mark in the clipboard can be pasted.
    controller->markclipboard.AddMark(CustomMark(0, CustomMark::KindRectangle, UnitMillimetre,
                                                 UnitPoint, false));
    menu.reset(canvasMenus->BuildMarkContextMenu());
    EXPECT_EQ(State(*menu, 3757), "E-");
}

TEST_F(CanvasContextMenusTest, TheSelectionDecidesTheStatesAndTheCopySubmenus)
{
    // Two impositions in job order, the current one first: the second is a
    // copy target and a link target.
    Montaz& first = Current();
    ASSERT_TRUE(controller->AppendImposition());
    Montaz& second = Current();
    ASSERT_NE(&first, &second);
    ASSERT_TRUE(Job(*controller).SelectMontaz(first.GetId(), false));
    CustomMarks& list = AddMarks(first);

    struct Case
    {
        const char* what;
        std::vector<int> selected;
        bool stepping;
        bool strip;
        std::string top;
        std::string prevNext; // states of 3787 and 3788
        std::string upDown;   // states of 3758 and 3759
    };
    const std::string copy = " [Copy to]";
    const std::string link = " [Copy to and link]";
    const std::string go = " 3783";
    const Case cases[] = {
        {"the middle mark", {1}, false, false, "3755 3756 3757 [Add] 3781" + copy, "E- E-", "E- E-"},
        {"the middle mark, stepping", {1}, true, false, "3755 3756 3757 [Add] 3781" + copy + link,
         "E- E-", "E- E-"},
        {"a stepping strip", {1}, true, true, "3755 3756 3757 [Add] 3781" + copy, "E- E-", "E- E-"},
        {"the first mark", {0}, false, false, "3755 3756 3757 [Add] 3781" + copy, "-- E-", "E- --"},
        {"the last mark", {2}, false, false, "3755 3756 3757 [Add] 3781" + copy, "E- --", "-- E-"},
        // Several: copies but never linked ones, and no single mark to go to.
        {"two marks, stepping", {0, 1}, true, false, "3755 3756 3757 [Add] 3781" + copy, "-- E-",
         "E- --"},
        {"every mark", {0, 1, 2}, false, false, "3755 3756 3757 [Add] 3781" + copy, "-- --",
         "-- --"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        list.Deselect(-1);
        for (int i = 0; i < list.GetCount(); ++i)
        {
            CustomMark& mark = *list.GetMark(i);
            mark.kind = c.strip && i == 1 ? CustomMark::KindStrip : CustomMark::KindRectangle;
            mark.stepping = c.stepping;
        }
        for (int index : c.selected)
            list.SelectMark(index, true, false);
        std::unique_ptr<wxVMenu> menu(canvasMenus->BuildMarkContextMenu());
        const bool single = c.selected.size() == 1;
        const std::string tail =
            " - 3787 3788 - 3763 3760 3758 3759 3761 3762 - 3776 3804 3782" +
            std::string(single ? go : "") + " - [Edit]";
        EXPECT_EQ(Top(*menu), c.top + tail);
        for (int id : {3755, 3756, 3781, 3763, 3762})
            EXPECT_EQ(State(*menu, id)[0], 'E') << id;
        EXPECT_EQ(State(*menu, 3763), "EC") << "foreground";
        EXPECT_EQ(State(*menu, 3787) + " " + State(*menu, 3788), c.prevNext);
        EXPECT_EQ(State(*menu, 3758) + " " + State(*menu, 3759), c.upDown);
        EXPECT_EQ(State(*menu, 3760), State(*menu, 3758));
        EXPECT_EQ(State(*menu, 3761), State(*menu, 3759));
        // A rectangle has no content to search.
        EXPECT_EQ(State(*menu, 3782), "--");
        EXPECT_EQ(menu->FindItem(3787)->GetItemLabelText(), wxS("To the previous"));
        if (c.top.find("Copy to]") != std::string::npos)
        {
            const wxMenuItem* item = menu->FindItemByPosition(5);
            ASSERT_NE(item->GetSubMenu(), nullptr);
            EXPECT_TRUE(IsCopyMarksMenu(item->GetSubMenu()));
            EXPECT_EQ(Top(*item->GetSubMenu()), std::to_string(6500 + second.GetId()));
        }
        if (c.top.find("link]") != std::string::npos)
        {
            EXPECT_EQ(Top(*menu->FindItemByPosition(6)->GetSubMenu()),
                      std::to_string(6700 + second.GetId()));
        }
    }

    // The current imposition last in job order: copies, but nothing to
    // link to.
    ASSERT_TRUE(Job(*controller).SelectMontaz(second.GetId(), false));
    CustomMarks& later = AddMarks(second);
    later.SelectMark(0, false, false);
    later.GetMark(0)->stepping = true;
    std::unique_ptr<wxVMenu> menu(canvasMenus->BuildMarkContextMenu());
    EXPECT_EQ(Top(*menu).substr(0, 42), "3755 3756 3757 [Add] 3781 [Copy to] - 3787");
    EXPECT_EQ(Top(*menu->FindItemByPosition(5)->GetSubMenu()),
              std::to_string(6500 + first.GetId()));
}

TEST_F(CanvasContextMenusTest, AJobOfOneImpositionHasNothingToCopyTo)
{
    CustomMarks& list = AddMarks(Current());
    list.SelectMark(1, false, false);
    list.GetMark(1)->stepping = true;
    std::unique_ptr<wxVMenu> menu(canvasMenus->BuildMarkContextMenu());
    EXPECT_EQ(Top(*menu).find("Copy"), std::string::npos) << Top(*menu);
}

TEST_F(CanvasContextMenusTest, CoordinateItemsFollowTheDisplaySettings)
{
    AddMarks(Current());
    PredvolbyData& settings = *controller->GetSettings();
    struct Case
    {
        bool coords, dimensions, outline;
        std::string show, outlineItem;
    };
    const Case cases[] = {
        {false, false, false, "E-", "--"},
        {true, false, true, "EC", "EC"},
        // Both shown: the coordinates item reads unchecked.
        {true, true, false, "E-", "E-"},
        {false, true, true, "E-", "EC"},
    };
    for (const Case& c : cases)
    {
        settings.CoordsShown = c.coords;
        settings.NavigatorDimensions = c.dimensions;
        settings.CoordsOutline = c.outline;
        std::unique_ptr<wxVMenu> menu(canvasMenus->BuildMarkContextMenu());
        EXPECT_EQ(State(*menu, 3776), c.show) << c.coords << c.dimensions;
        EXPECT_EQ(State(*menu, 3804), c.outlineItem) << c.coords << c.dimensions;
    }
}

TEST_F(CanvasContextMenusTest, TheGoToItemStaysOutWhenTheMarkIsInView)
{
    CustomMarks& list = AddMarks(Current());
    list.SelectMark(1, false, false);
    markInView = true;
    std::unique_ptr<wxVMenu> menu(canvasMenus->BuildMarkContextMenu());
    EXPECT_EQ(menu->FindItem(3783), nullptr);
    markInView = false;
    menu.reset(canvasMenus->BuildMarkContextMenu());
    EXPECT_NE(menu->FindItem(3783), nullptr);
}

TEST_F(CanvasContextMenusTest, TheRightPressShowsTheMenuOfTheWorkingMode)
{
    AddMarks(Current());
    std::vector<std::string> shown;
    std::vector<bool> originWhileUp;
    SetMenuPopupRunner([&](wxWindow&, wxMenu& menu, const wxPoint&) {
        shown.push_back(Top(menu));
        originWhileUp.push_back(canvasMenus->HasOpenOrigin());
    });
    for (int mode : {4, 3})
    {
        working = mode;
        wxMouseEvent press(wxEVT_RIGHT_DOWN);
        press.SetPosition(wxPoint(40, 30));
        canvasMenus->Show(press);
        EXPECT_TRUE(press.GetSkipped());
        EXPECT_FALSE(menus->GetDockPaletteAt());
        EXPECT_TRUE(menus->PaletteItemsFollowUpdate());
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].substr(0, 14), "3755 3756 3757");
    std::unique_ptr<wxVMenu> edit(menus->BuildEditMenu(controller->GetMode(), true));
    EXPECT_EQ(shown[1], Top(*edit));
    EXPECT_EQ(originWhileUp, (std::vector<bool>{true, true}));
    // The origin outlives the popup call until the queued events have run.
    EXPECT_TRUE(canvasMenus->HasOpenOrigin());
    wxTheApp->ProcessPendingEvents();
    EXPECT_FALSE(canvasMenus->HasOpenOrigin());
}

// The toolkit may deliver the chosen command after the popup call has
// returned, with the menu it came from as the event's object: the
// dispatcher reads that menu then (is it the copy submenu?), so the menu
// must still be there; it goes once the queued events have run.
TEST_F(CanvasContextMenusTest, ACommandDeliveredAfterThePopupFindsItsMenuAlive)
{
    Montaz& first = Current();
    ASSERT_TRUE(controller->AppendImposition());
    Montaz& second = Current();
    ASSERT_TRUE(Job(*controller).SelectMontaz(first.GetId(), false));
    CustomMarks& list = AddMarks(first);
    list.SelectMark(1, false, false);
    const int copyId = 6500 + second.GetId();

    // Tells when the menu it is attached to is deleted.
    struct Sentinel : public wxClientData
    {
        explicit Sentinel(bool& gone) : gone(gone) {}
        ~Sentinel() override { gone = true; }
        bool& gone;
    };
    struct Case
    {
        const char* what;
        bool fromCopySubmenu;
        int copiesExpected;
    };
    const Case cases[] = {
        {"chosen in the copy submenu", true, 1},
        // The same id from another menu is a palette control's, no copy.
        {"the id from the menu's top level", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int before = second.GetKrizky().GetCustomMarks().GetCount();
        bool menuGone = false;
        bool goneWhenDelivered = true;
        const auto probe = [&](wxCommandEvent& event)
        {
            goneWhenDelivered = menuGone;
            event.Skip();
        };
        window.frame->Bind(wxEVT_MENU, probe, copyId);
        SetMenuPopupRunner(
            [&](wxWindow& frame, wxMenu& menu, const wxPoint&)
            {
                wxMenuItem* item = menu.FindItem(copyId);
                ASSERT_NE(item, nullptr);
                menu.wxEvtHandler::SetClientObject(new Sentinel(menuGone));
                wxCommandEvent late(wxEVT_MENU, copyId);
                late.SetInt(-1);
                late.SetEventObject(c.fromCopySubmenu ? item->GetMenu() : &menu);
                wxQueueEvent(&frame, late.Clone());
            });
        wxMouseEvent press(wxEVT_RIGHT_DOWN);
        press.SetPosition(wxPoint(40, 30));
        canvasMenus->Show(press);
        EXPECT_FALSE(menuGone) << "deleted before the queued command ran";
        wxTheApp->ProcessPendingEvents();
        window.frame->Unbind(wxEVT_MENU, probe, copyId);
        EXPECT_FALSE(goneWhenDelivered);
        EXPECT_TRUE(menuGone) << "kept after the queued events ran";
        EXPECT_FALSE(canvasMenus->HasOpenOrigin());
        EXPECT_EQ(second.GetKrizky().GetCustomMarks().GetCount(), before + c.copiesExpected);
    }
}

TEST_F(CanvasContextMenusTest, AMarkAddedFromTheMenuLandsAtTheMenusPoint)
{
    Montaz& current = Current();
    AddMarks(current, 0);
    // A sheet of 300 x 200 mm shown one pixel per millimetre with its
    // origin at the window's: the point (60, 45) lies on its front.
    current.sheetrect = FRect(0, 0, 300, 200);
    MontazView& view = current.GetView();
    view.scale = 1.0;
    view.originX = 0;
    view.originY = 0;
    // The mark tool is on already: nothing lays the view out anew.
    window.toolState = 4;
    SetMenuPopupRunner([&](wxWindow&, wxMenu& menu, const wxPoint&) {
        EXPECT_TRUE(ChooseMenuItem(menu, 6913));
    });
    wxMouseEvent press(wxEVT_RIGHT_DOWN);
    press.SetPosition(wxPoint(60, 45));
    canvasMenus->Show(press);
    wxTheApp->ProcessPendingEvents();
    CustomMarks& list = current.GetKrizky().GetCustomMarks();
    ASSERT_EQ(list.GetCount(), 1);
    const CustomMark& added = *list.GetMark(0);
    EXPECT_EQ(added.kind, CustomMark::KindRectangle);
    // A new rectangle is anchored at the sheet's centre (150, 100): its
    // offsets are the menu's point measured from there.
    ASSERT_EQ(added.anchorH, CustomMark::AnchorCentre);
    ASSERT_EQ(added.anchorV, CustomMark::AnchorCentre);
    EXPECT_NEAR(added.offsetX, -90, 1e-9);
    EXPECT_NEAR(added.offsetY, -55, 1e-9);
}
} // namespace
