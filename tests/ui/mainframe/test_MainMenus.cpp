// The main window's menu bar per interface mode, its switch between modes,
// the shortcut texts of its labels and the commands each mode offers.

#include "CommandTestFrame.h"

#include "Accel.h"
#include "GtkScreen.h"
#include "MessageText.h"
#include "PageGroup.h"
#include "wxVMenu.h"

#include <wx/menu.h>
#include <wx/regex.h>

using namespace mainframe_test;

namespace
{

// The tests build the main window's menu bar for mode 1, 2 or 4, which the tables call quick,
// standard and expert, and then look items up by id, position or label. The controller's mode has
// to be set first: BuildMenus makes a bar for it, while UpdateMenusForMode alters the bar already
// there. Context menus are built separately, and the test that asks for one owns it. The last two
// tests need no window, because they call functions that take everything they use as arguments.
class MainMenusTest : public MainframeTest
{
};

TEST_F(MainMenusTest, TheBarHoldsTheItemsOfItsMode)
{
    const struct
    {
        int id;
        // One flag per mode says whether the bar must hold the id there. The test checks absence
        // as strictly as presence, so a row with three false flags, such as 9106, keeps a
        // strip-only command out of every bar.
        bool quick, standard, expert;
        const char* what;
    } cases[] = {
        {3701, true, true, true, "new job"},
        {3707, false, false, true, "append imposition"},
        {3708, false, false, true, "append from template"},
        {3725, true, true, true, "import the host's document"},
        {3726, false, true, true, "select all"},
        {3728, false, true, true, "delete"},
        {3803, false, true, true, "position submenu"},
        {3729, false, true, true, "rotate right"},
        {9168, false, true, true, "rotate the back"},
        {3735, false, true, true, "delete columns (a grid)"},
        {3731, true, true, true, "reset"},
        {3754, true, true, true, "custom marks tool"},
        {6913, true, true, true, "add a rectangle mark"},
        {3743, false, true, true, "automatic size"},
        {3779, false, false, true, "crop pages"},
        {3773, true, true, true, "limit bleed"},
        {3114, false, true, true, "tools toolbar"},
        {3115, true, true, true, "main toolbar"},
        {3104, false, false, true, "thickness palette"},
        {3111, false, false, true, "auto-fill palette"},
        {3126, true, true, true, "align palette"},
        {5601, true, true, true, "home page"},
        {5697, false, true, true, "show the page strip"},
        {5611, false, true, true, "large thumbnails"},
        {5624, false, true, true, "delete the selected pages"},
        {5630, false, false, true, "mark orphan pages"},
        {5634, false, false, true, "new page group"},
        {5725, false, false, true, "rename the group to Z"},
        {5653, false, true, true, "repeat 5x of the group's pages"},
        {9106, false, false, false, "palette docking (strips only)"},
        {9113, false, true, true, "repeat of the selected positions' pages"},
        {9136, false, true, true, "5x of the positions' pages"},
        {9119, false, true, true, "reset the positions' rotation"},
    };
    for (int mode : {1, 2, 4})
    {
        SetMode(mode);
        BuildMenus();
        // Quick mode has one top-level menu fewer, so a menu's index on the bar can mean a
        // different menu in another mode.
        EXPECT_EQ(Bar()->GetMenuCount(), mode == 1 ? 6u : 7u) << "mode " << mode;
        EXPECT_EQ(menus->GetMenuMode(), mode);
        for (const auto& c : cases)
        {
            // Mode 4 takes the last branch. For 3726 the row reads false, true, true: mode 1
            // expects no item, modes 2 and 4 expect one.
            const bool expected = mode == 1 ? c.quick : (mode == 2 ? c.standard : c.expert);
            EXPECT_EQ(BarItem(c.id) != nullptr, expected) << c.what << " in mode " << mode;
        }
        // Findings from all menus are gathered in one string, so a failure lists every misplaced
        // separator instead of stopping at the first menu.
        std::string bad;
        for (size_t m = 0; m < Bar()->GetMenuCount(); ++m)
            bad += BadSeparators(*Bar()->GetMenu(m), Bar()->GetMenuLabelText(m).ToStdString());
        EXPECT_EQ(bad, "") << "mode " << mode;
    }
}

TEST_F(MainMenusTest, SwitchingModesLeavesTheBarAsBuiltForTheNewMode)
{
    const struct
    {
        // The first mode is built from scratch and each later one is reached by switching the same
        // bar. {4, 2, 1, 2} therefore makes three switches in a row, and anything left behind by
        // one of them shows up in a later comparison.
        std::vector<int> modes;
    } paths[] = {
        {{4, 1, 4}}, {{1, 4, 1}}, {{2, 4, 2}}, {{1, 2, 1}}, {{2, 1, 4}}, {{4, 2, 1, 2}},
    };
    for (const auto& path : paths)
    {
        SetMode(path.modes.front());
        BuildMenus();
        for (size_t i = 1; i < path.modes.size(); ++i)
        {
            const int mode = path.modes[i];
            SCOPED_TRACE("from " + std::to_string(path.modes[i - 1]) + " to " +
                         std::to_string(mode));
            SetMode(mode);
            menus->UpdateMenusForMode();
            EXPECT_EQ(menus->GetMenuMode(), mode);
            const std::string switched = Outline(*Bar());
            // Two empty outlines would compare equal, so the test first makes sure that the
            // switched bar still lists the new job item.
            EXPECT_NE(switched.find("3701"), std::string::npos) << switched;
            std::string bad;
            for (size_t m = 0; m < Bar()->GetMenuCount(); ++m)
                bad += BadSeparators(*Bar()->GetMenu(m), Bar()->GetMenuLabelText(m).ToStdString());
            EXPECT_EQ(bad, "");

            // The reference is a bar built from nothing in a second frame. It uses the same
            // controller and so the same mode, which means the two outlines may differ only
            // through what switching did.
            auto* other = new wxFrame(nullptr, wxID_ANY, wxS("other"));
            {
                // The inner scope ends the life of this menu object while the frame it was given
                // still exists; the frame is destroyed only afterwards.
                MainMenus built(*other, *controller);
                built.BuildMenuBar();
                EXPECT_EQ(switched, Outline(*other->GetMenuBar()));
            }
            other->Destroy();
        }
    }
}

// Going from expert to quick and back removes items and inserts them again. Checking positions,
// not just presence, catches items that return at the end of their menu.
TEST_F(MainMenusTest, ExpertItemsComeBackAtTheirPlaces)
{
    SetMode(4);
    BuildMenus();
    SetMode(1);
    menus->UpdateMenusForMode();
    SetMode(4);
    menus->UpdateMenusForMode();

    wxMenu& file = *menus->GetFileMenu();
    // The separator before the two append items has to return as well, otherwise 3707 would move
    // up to position 7.
    EXPECT_TRUE(file.FindItemByPosition(7)->IsSeparator());
    EXPECT_EQ(file.FindItemByPosition(8)->GetId(), 3707);
    EXPECT_EQ(file.FindItemByPosition(9)->GetId(), 3708);
    size_t backside = 0;
    // The search also yields the position of 3118, and the five palettes are expected directly
    // behind it. If 3118 stood at 6, 3104 would be at 7 and 3111 at 11, so changes higher up in
    // the menu don't disturb the check.
    ASSERT_NE(menus->GetWindowMenu()->FindChildItem(3118, &backside), nullptr);
    const int expected[] = {3104, 3105, 3122, 3110, 3111};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(menus->GetWindowMenu()->FindItemByPosition(backside + 1 + i)->GetId(),
                  expected[i]);
}

// The key is shown as part of the item but must not become a toolkit accelerator, or the toolkit
// could run the command on its own beside the Accel table.
TEST_F(MainMenusTest, BarLabelsShowShortcutsThatTheToolkitDoesNotRegister)
{
    Accel& accel = *controller->GetAccel();
    accel.Bind(true, false, AccelBinding(wxACCEL_CTRL, 'K', 3745));
    BuildMenus();
    wxMenuItem* check = BarItem(3745);
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(ReadMenuItemKeyText(check).empty());
    EXPECT_EQ(CountMenuItemAccelerators(check), 0);
    // wxWidgets reads whatever follows a tab in a label as an accelerator, so the label must not
    // contain one.
    EXPECT_EQ(check->GetItemLabel().Find('\t'), wxNOT_FOUND);

    // The key moves: the label follows once the menus are relabelled.
    accel.RemoveCommand(3745);
    accel.Bind(true, false, AccelBinding(wxACCEL_CTRL | wxACCEL_SHIFT, 'J', 3745));
    // This is read after the new binding but before the relabelling, so it still holds the old
    // text. The later difference then comes from RelabelMenus.
    const wxString before = ReadMenuItemKeyText(check);
    menus->RelabelMenus();
    const wxString after = ReadMenuItemKeyText(check);
    EXPECT_NE(before, after);
    EXPECT_NE(after.Find('J'), wxNOT_FOUND) << after;
    // Only the key text may change; the label itself must still equal its language text, with no
    // shortcut mixed in.
    EXPECT_EQ(check->GetItemLabelText(), GetTextForKey(wxS("MNU/IMPO/CHECKPAGES")));

    // The Pages menu and its submenus follow too.
    accel.Bind(true, false, AccelBinding(wxACCEL_CTRL, 'E', 5624));
    accel.Bind(true, false, AccelBinding(wxACCEL_CTRL, 'B', 5692));
    menus->RelabelMenus();
    for (int id : {5624, 5692})
    {
        EXPECT_NE(ReadMenuItemKeyText(BarItem(id)).Find(id == 5624 ? 'E' : 'B'), wxNOT_FOUND) << id;
        EXPECT_EQ(CountMenuItemAccelerators(BarItem(id)), 0) << id;
    }
    EXPECT_EQ(BarItem(5624)->GetItemLabelText(), GetTextForKey(wxS("PAGES/DELETESELECTED")));

    // The context menu shows no key, even for an id that has one.
    accel.Bind(true, false, AccelBinding(wxACCEL_CTRL, 'D', 3755));
    // The key is bound and the bar relabelled before the popup is built. The bar's item showing
    // the key at the end proves that the popup's empty key text isn't caused by a missing binding.
    menus->RelabelMenus();
    std::unique_ptr<wxVMenu> popup(menus->BuildEditMenu(2, true));
    wxMenuItem* duplicate = popup->FindItem(3755);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_TRUE(ReadMenuItemKeyText(duplicate).empty());
    EXPECT_FALSE(ReadMenuItemKeyText(BarItem(3755)).empty());
}

TEST_F(MainMenusTest, ContextMenuOfAFreeLayoutWithoutSelection)
{
    BuildMenus();
    // In a free layout the four items are present but disabled while nothing is selected, so the
    // test checks both that they exist and that they are greyed.
    Current().SetFreeLayout(true, false);
    std::unique_ptr<wxVMenu> popup(menus->BuildEditMenu(2, true));
    int found = 0;
    for (int id : {3758, 3759, 3760, 3761})
    {
        wxMenuItem* item = popup->FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_FALSE(item->IsEnabled()) << id;
        ++found;
    }
    EXPECT_EQ(found, 4);
    // No position selected: no position items in the popup; the free
    // layout has no column deletion.
    EXPECT_EQ(popup->FindItem(3799), nullptr);
    EXPECT_EQ(popup->FindItem(3735), nullptr);
    EXPECT_EQ(BadSeparators(*popup, "popup"), "");

    // The layout change is checked on a newly built popup. The results swap: 3758 disappears and
    // the column deletion 3735 appears.
    Current().SetFreeLayout(false, false);
    std::unique_ptr<wxVMenu> tiled(menus->BuildEditMenu(2, true));
    EXPECT_EQ(tiled->FindItem(3758), nullptr);
    EXPECT_NE(tiled->FindItem(3735), nullptr);
}

TEST_F(MainMenusTest, ContextMenuOffersTheClosedPalettes)
{
    MainMenuHooks hooks;
    bool empty = false;
    // The hook captures the flag by reference, so setting it later changes what the same hook adds
    // to the next popup without building the bar again.
    hooks.addClosedPaletteItems = [&](wxMenu& menu)
    {
        if (!empty)
            menu.AppendCheckItem(3101, wxS("Size"));
    };
    BuildMenus(hooks);
    std::unique_ptr<wxVMenu> popup(menus->BuildEditMenu(2, true));
    EXPECT_NE(popup->FindItem(3101), nullptr);
    // Once the popup has palette items, the dock value is set and the palette items stop following
    // updates. PopupClosed must be called to undo both.
    EXPECT_EQ(menus->GetDockPaletteAt(), 7359);
    EXPECT_FALSE(menus->PaletteItemsFollowUpdate());
    menus->PopupClosed();
    EXPECT_EQ(menus->GetDockPaletteAt(), 0);
    EXPECT_TRUE(menus->PaletteItemsFollowUpdate());

    // When the hook adds nothing, the dock value has to stay 0 and no separator may be left over
    // from the empty palette section.
    empty = true;
    std::unique_ptr<wxVMenu> bare(menus->BuildEditMenu(2, true));
    EXPECT_EQ(bare->FindItem(3101), nullptr);
    EXPECT_EQ(menus->GetDockPaletteAt(), 0);
    EXPECT_EQ(BadSeparators(*bare, "popup"), "");
}

// A text the language file lacks shows its key ("MNU/FILE/NEWTIP").
bool LooksLikeKey(const wxString& text)
{
    // At least one slash is required, and only capitals and digits are allowed, plus signs and
    // hyphens being accepted after the first slash. "MNU/PAGES" matches; "Size", "PDF" and an
    // empty help text don't.
    return wxRegEx(wxS("^[A-Z0-9]+(/[A-Z0-9+-]+)+$")).Matches(text);
}

// Walks the menu and its submenus recursively and returns the offending labels and help texts
// separated by spaces. An empty result means every text was found.
std::string UntranslatedTexts(const wxMenu& menu)
{
    std::string out;
    for (const wxMenuItem* item : menu.GetMenuItems())
    {
        if (item->IsSeparator())
            continue;
        if (LooksLikeKey(item->GetItemLabelText()))
            out += item->GetItemLabelText().ToStdString() + " ";
        if (LooksLikeKey(item->GetHelp()))
            out += item->GetHelp().ToStdString() + " ";
        if (const wxMenu* sub = item->GetSubMenu())
            out += UntranslatedTexts(*sub);
    }
    return out;
}

TEST_F(MainMenusTest, EveryLabelAndHelpHasItsText)
{
    Current().SetFreeLayout(true, false);
    // The selected position brings the position items into the context menu; without it their
    // texts would go unchecked.
    Current().GetPosition(0).selectedfront = true;
    for (int mode : {1, 2, 4})
    {
        SetMode(mode);
        BuildMenus();
        std::string missing;
        for (size_t i = 0; i < Bar()->GetMenuCount(); ++i)
        {
            if (LooksLikeKey(Bar()->GetMenuLabelText(i)))
                missing += Bar()->GetMenuLabelText(i).ToStdString() + " ";
            missing += UntranslatedTexts(*Bar()->GetMenu(i));
        }
        std::unique_ptr<wxVMenu> popup(menus->BuildEditMenu(mode, true));
        missing += UntranslatedTexts(*popup);
        // The imposition menu takes its mode as an argument, so all three variants are built under
        // each controller mode, nine in total.
        for (int impo : {1, 2, 4})
        {
            std::unique_ptr<wxVMenu> other(menus->BuildImpositionMenu(impo));
            missing += UntranslatedTexts(*other);
        }
        EXPECT_EQ(missing, "") << "mode " << mode;
    }
}

TEST_F(MainMenusTest, PagesMenuTitleFollowsItsGroup)
{
    BuildMenus();
    // The title's format is filled with an empty text here, and Trim removes any blank that leaves
    // at the end.
    const wxString plain = FormatMsgStr(GetTextForKey(wxS("MNU/PAGES")), wxString()).Trim();
    EXPECT_EQ(Bar()->GetMenuLabelText(3), plain);
    Groups(*controller).FindGroup(0).autoOrientMode = 3;
    menus->UpdatePagesMenuTitle();
    EXPECT_EQ(Bar()->GetMenuLabelText(3),
              plain + wxS(" ") + GetTextForKey(wxS("MNU/PAGES/AUTOROT")));
    // The title already follows the controller's mode and is empty in quick mode, although the bar
    // hasn't been switched yet.
    SetMode(1);
    EXPECT_EQ(menus->GetPagesMenuTitle(), wxString());
    menus->UpdateMenusForMode();
    // In quick mode index 3 is the View menu. Updating the Pages title must leave it alone, or
    // View would lose its label.
    menus->UpdatePagesMenuTitle();
    EXPECT_EQ(Bar()->GetMenuCount(), 6u);
    EXPECT_EQ(Bar()->GetMenuLabelText(3), GetTextForKey(wxS("MNU/VIEW")));
}

TEST(MainMenusAvailability, CommandsOfEachMode)
{
    const struct
    {
        int id;
        int mode;
        // The tool can decide the result in quick mode: 3726 is refused with tool 3 but allowed
        // with tool 4. In mode 2 it is allowed with tool 3 too.
        int tool;
        bool available;
    } cases[] = {
        {3104, 4, 3, true},  {3104, 2, 3, false}, {3707, 1, 3, false}, {5635, 4, 3, true},
        {5635, 2, 3, false}, {3779, 2, 3, false}, {3114, 1, 3, false}, {3114, 2, 3, true},
        {3733, 1, 3, false}, {3733, 4, 3, true},  {9168, 1, 3, false}, {5690, 1, 3, false},
        {5691, 1, 3, true},  {5697, 1, 3, false}, {5699, 1, 3, true},  {3726, 1, 3, false},
        {3726, 1, 4, true},  {3728, 1, 4, true},  {3727, 1, 5, false}, {3726, 2, 3, true},
        {3731, 1, 3, true},  {3701, 1, 3, true},  {6500, 1, 3, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainMenus::IsCommandAvailable(c.id, c.mode, c.tool), c.available)
            << c.id << " in mode " << c.mode << " with tool " << c.tool;
}

TEST(MainMenusLabels, CropPageLabelDropsTheWidthPrefix)
{
    EXPECT_EQ(CropPageMenuLabel(wxS("120@Crop the pages")), wxS("Crop the pages"));
    EXPECT_EQ(CropPageMenuLabel(wxS("Crop the pages")), wxS("Crop the pages"));
    // Only the text up to the first @ is dropped, so a later @ stays part of the label; a label
    // without one comes back unchanged.
    EXPECT_EQ(CropPageMenuLabel(wxS("1@a@b")), wxS("a@b"));
}

} // namespace
