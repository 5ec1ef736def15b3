// The enabled, checked and label states of the main window's commands over
// small impositions, the undo and redo labels and the File menu's import
// items that change between plain items and submenus.

#include "CommandTestFrame.h"
#include "../panels/PaletteFixtures.h"

#include "CommandStates.h"

#include "Accel.h"
#include "Casovac.h"
#include "DockLists.h"
#include "CustomMark.h"
#include "GtkScreen.h"
#include "MessageText.h"
#include "CustomMarks.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "NumberText.h"
#include "PageGroup.h"
#include "Pozice.h"
#include "wxVMenu.h"

#include <wx/event.h>

#include <functional>
#include <optional>

using namespace mainframe_test;

namespace
{

// Expected texts are looked up by key instead of written out, so the checks compare with whatever
// text the key yields and don't depend on one language's wording.
wxString T(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

// What an update-UI handler set: nullopt for what it left alone.
struct Result
{
    // The optional keeps three outcomes apart: enabled, disabled and not touched. Compared with an
    // expected value of {}, a handler that sets a state it should leave alone fails the test just
    // as a wrong value does.
    std::optional<bool> enabled;
    std::optional<bool> checked;
    std::optional<wxString> text;
};

// Drives CommandStates without a real main window: window_ supplies the hooks, and tests change
// the plain members behind them. A check puts the imposition into a state, sends one update event
// through Update() and compares what the handler wrote into it.
class CommandStatesTest : public MainframeTest
{
public:
    CommandStatesTest()
    {
        // The menus must exist before CommandStates is made, because its constructor takes *menus.
        BuildMenus();
        // The hooks capture this and read the members when they are called, so a test can change
        // editMode, dragState or floating after states has been built and the next Update() sees
        // the new value.
        window_.currentEditMode = [this] { return editMode; };
        window_.hasCanvas = [] { return true; };
        window_.canvasDragState = [this] { return dragState; };
        window_.canArrangePalettes = [this] { return floating; };
        states = std::make_unique<CommandStates>(*controller, *menus, window_);
    }
    // The host document path is set through a free function and so outlives the fixture. Clearing
    // it here keeps a path set by one test from enabling the host document command in the next.
    ~CommandStatesTest() override { SetHostDocumentPath(wxString()); }

    // The event carries no event object, so a new label ends up in the event itself, where Read()
    // finds it. With a menu as the event object the label goes to the menu item instead, which
    // LabelsOfOurMenusKeepTheirKeyBeside checks.
    Result Update(int id)
    {
        wxUpdateUIEvent event(id);
        states->OnUpdateCommand(event);
        return Read(event);
    }

    static Result Read(const wxUpdateUIEvent& event)
    {
        // The GetSet... queries come first because GetEnabled() or GetChecked() alone can't tell a
        // value the handler set to false from one it never set.
        Result r;
        if (event.GetSetEnabled())
            r.enabled = event.GetEnabled();
        if (event.GetSetChecked())
            r.checked = event.GetChecked();
        if (event.GetSetText())
            r.text = event.GetText();
        return r;
    }

    // Sets the flag of one side only and leaves other positions selected, so repeated calls build
    // up a multiple selection. The index must lie inside the grid, 0 to 3 for the 2 by 2 grid of
    // the table test.
    void Select(unsigned index, bool back = false)
    {
        Pozice& p = Current().GetPosition(index);
        (back ? p.selectedback : p.selectedfront) = true;
    }

    void AddSelectedMark()
    {
        // Switches on both the marks as a whole and the custom marks before adding one.
        // SelectAll() comes last so that it covers the new mark.
        Krizky& marks = Current().GetKrizky();
        marks.markson = true;
        marks.custmarkson = true;
        marks.GetCustomMarks().AddMark(
            CustomMark(0, CustomMark::KindRectangle, UnitMillimetre, UnitPoint, false));
        marks.GetCustomMarks().SelectAll();
    }

    // Declared before states and therefore destroyed after it, so the hooks outlast the object
    // that was built with them.
    CommandWindowState window_;
    std::unique_ptr<CommandStates> states;
    // The table test uses 3 as its starting tool, 4 for the custom marks tool and 6 for guides.
    // The value decides what select all and delete act on.
    int editMode = 3;
    int dragState = 0;
    bool floating = false;
};

// Each row names a situation, an optional setup, a command id and the three expected results. An
// enabled or checked value of {} means the handler must not set it, and a null label means it must
// not set a text. For example, 3730 with position 0 selected must give the label for rotating
// positions and leave both states alone.
TEST_F(CommandStatesTest, StatesFollowTheImposition)
{
    const struct
    {
        const char* what;
        std::function<void(CommandStatesTest&)> setup;
        int id;
        std::optional<bool> enabled;
        std::optional<bool> checked;
        const char* label;
    } cases[] = {
        {"two-sided: not one-sided", nullptr, 3736, {}, false, nullptr},
        {"two-sided", nullptr, 3737, {}, true, nullptr},
        {"one-sided", [](auto& t) { t.Current().onesided = true; }, 3736, {}, true, nullptr},
        {"n-up", nullptr, 3738, {}, true, nullptr},
        {"booklet", [](auto& t) { t.Current().impotype = 1; }, 3739, {}, true, nullptr},
        {"booklet is not a calendar", [](auto& t) { t.Current().impotype = 1; }, 3751, {}, false,
         nullptr},
        {"tiled layout", nullptr, 3796, {}, true, nullptr},
        {"free layout", [](auto& t) { t.Current().SetFreeLayout(true, false); }, 3795, {}, true,
         nullptr},
        {"cross fold off: identical", nullptr, 3772, {}, true, nullptr},
        {"cross fold on", [](auto& t) { t.Current().crossfold = true; }, 3771, {}, true, nullptr},
        {"rotate the sheet without selection", nullptr, 3729, {}, {}, "MNU/EDIT/ROTSHEETRIGHT"},
        {"rotate the positions", [](auto& t) { t.Select(0); }, 3730, {}, {}, "MNU/EDIT/ROTLEFT"},
        {"half turn of the sheet", nullptr, 3748, {}, {}, "MNU/EDIT/ROTSHEET180"},
        {"reset without selection", nullptr, 3731, {}, {}, "MNU/EDIT/RESET"},
        {"reset the positions", [](auto& t) { t.Select(1); }, 3731, {}, {}, "MNU/EDIT/RESETPOZ"},
        {"reset in the quick mode", [](auto& t) { t.SetMode(1); }, 3731, {}, {},
         "MNU/EDIT/RESETAUTO"},
        {"duplicate a row", nullptr, 3732, {}, {}, "MNU/EDIT/DUPLROW"},
        {"duplicate the selected row", [](auto& t) { t.Select(0); }, 3732, {}, {},
         "MNU/EDIT/DUPLSELROW"},
        {"duplicate a free position below",
         [](auto& t)
         {
             // The free layout changes what the same selection means: with position 0 selected,
             // 3732 offers to duplicate the row in a grid but the position below here.
             t.Current().SetFreeLayout(true, false);
             t.Select(0);
         },
         3732, {}, {}, "MNU/EDIT/DUPLPOSBELOW"},
        {"duplicate a free position beside",
         [](auto& t)
         {
             t.Current().SetFreeLayout(true, false);
             t.Select(0);
         },
         3733, {}, {}, "MNU/EDIT/DUPLPOSSIDE"},
        {"delete rows: nothing selected", nullptr, 3734, false, {}, "MNU/EDIT/DELESELROW"},
        {"delete the selected row", [](auto& t) { t.Select(2); }, 3734, true, {},
         "MNU/EDIT/DELESELROW"},
        {"delete a free position",
         [](auto& t)
         {
             // In a grid the same selection gives the label for deleting the selected row; in a
             // free layout it names the position.
             t.Current().SetFreeLayout(true, false);
             t.Select(2);
         },
         3734, true, {}, "MNU/EDIT/DELEPOS"},
        {"delete columns of a grid", [](auto& t) { t.Select(3); }, 3735, true, {}, nullptr},
        {"no columns to delete in a free layout",
         [](auto& t)
         {
             // The selection is the same as in the grid case before it, so only the layout can
             // make the command disabled here.
             t.Current().SetFreeLayout(true, false);
             t.Select(3);
         },
         3735, false, {}, nullptr},
        {"deselect: nothing selected", nullptr, 3727, false, {}, nullptr},
        {"deselect a back side selection", [](auto& t) { t.Select(1, true); }, 3727, true, {},
         nullptr},
        {"deselect a mark", [](auto& t) { t.AddSelectedMark(); }, 3727, true, {}, nullptr},
        {"delete positions", [](auto& t) { t.Select(0); }, 3728, true, {}, "MNU/EDIT/DELETE"},
        {"delete: a mark tool without selection", [](auto& t) { t.editMode = 4; }, 3728, false,
         {}, "MNU/EDIT/DELETEMARK"},
        {"delete the selected mark",
         [](auto& t)
         {
             t.editMode = 4;
             t.AddSelectedMark();
         },
         3728, true, {}, "MNU/EDIT/DELETEMARK"},
        {"delete a guide: none selected", [](auto& t) { t.editMode = 6; }, 3728, false, {},
         "MNU/EDIT/DELETEGUIDELINE"},
        {"delete the selected guide",
         [](auto& t)
         {
             // Nothing selects the guide after Add(), so the case relies on a guide added this way
             // already counting as selected.
             t.editMode = 6;
             t.Current().guidelines.Add(10.0, true);
         },
         3728, true, {}, "MNU/EDIT/DELETEGUIDELINE"},
        {"select all positions", nullptr, 3726, true, {}, "MNU/EDIT/SELECTALL"},
        {"select all marks: none", [](auto& t) { t.editMode = 4; }, 3726, false, {},
         "MNU/EDIT/SELECTALLMARKS"},
        {"select all marks",
         [](auto& t)
         {
             t.editMode = 4;
             t.AddSelectedMark();
         },
         3726, true, {}, "MNU/EDIT/SELECTALLMARKS"},
        {"select all while a mark is dragged",
         [](auto& t)
         {
             // No mark exists, which with tool 4 alone would give a disabled command labelled for
             // marks. Drag state 11 takes precedence and brings back the enabled, general label.
             t.editMode = 4;
             t.dragState = 11;
         },
         3726, true, {}, "MNU/EDIT/SELECTALL"},
        {"custom marks tool", [](auto& t) { t.editMode = 4; }, 3754, {}, true, nullptr},
        {"duplicate a mark: none", nullptr, 3755, false, {}, nullptr},
        {"host document: none", nullptr, 3725, false, {}, nullptr},
        {"host document", [](auto&) { SetHostDocumentPath(wxS("/docs/b.pdf")); }, 3725, true,
         {}, nullptr},
        {"save: unchanged", [](auto& t) { t.controller->saved = true; }, 3703, false, {},
         nullptr},
        {"save: changed", nullptr, 3703, true, {}, nullptr},
        {"standard mode", nullptr, 3753, {}, true, nullptr},
        {"expert mode off", nullptr, 3752, {}, false, nullptr},
        {"quick mode", [](auto& t) { t.SetMode(1); }, 3721, {}, true, nullptr},
        {"arrange: no palette floats", nullptr, 3785, false, {}, nullptr},
        {"arrange floating palettes", [](auto& t) { t.floating = true; }, 3785, true, {}, nullptr},
        {"snap to guides while hidden",
         [](auto& t)
         {
             // SnapTo has the same value as in the next case, which expects a check mark. Hidden
             // guides alone must therefore clear it.
             t.controller->GetSettings()->SnapTo = 1;
             t.controller->GetSettings()->GuidesShown = false;
         },
         3792, {}, false, nullptr},
        {"snap to guides", [](auto& t) { t.controller->GetSettings()->SnapTo = 1; }, 3792, {},
         true, nullptr},
        {"snap to positions off", [](auto& t) { t.controller->GetSettings()->SnapTo = 2; }, 3794,
         {}, false, nullptr},
        {"snap automatic", [](auto& t) { t.controller->GetSettings()->SnapTo = 8; }, 3797, {},
         true, nullptr},
        {"lock guides", [](auto& t) { t.controller->GetSettings()->GuidesLocked = true; }, 3791,
         {}, true, nullptr},
        {"back turn: one-sided", [](auto& t) { t.Current().onesided = true; }, 9168, false, false,
         "MNU/EDIT/ROTBACK180"},
        {"back turn of mixed selected positions",
         [](auto& t)
         {
             // Two positions are selected but only position 0 is turned. A mixed selection is not
             // checked, yet its label offers the reset.
             t.Select(0);
             t.Select(1);
             t.Current().GetPosition(0).posrotback180 = true;
         },
         9168, true, false, "MNU/EDIT/ROTBACK180RESET"},
        {"back turn of all positions, none selected",
         [](auto& t)
         {
             // Covers all four positions of the 2 by 2 grid. With nothing selected the whole set
             // counts, and since every one is turned the command is checked.
             for (unsigned i = 0; i < 4; ++i)
                 t.Current().GetPosition(i).posrotback180 = true;
         },
         9168, true, true, "MNU/EDIT/ROTBACK180"},
        {"back turn of the selected, unturned positions",
         [](auto& t)
         {
             // Position 3 is turned but not selected. Only the selected position 0 counts, so the
             // turned one must affect neither the check mark nor the label.
             t.Current().GetPosition(3).posrotback180 = true;
             t.Select(0);
         },
         9168, true, false, "MNU/EDIT/ROTBACK180"},
        {"limit bleed off",
         [](auto& t) { Job(*t.controller).limitbleed = false; },
         3773, {}, false, "MNU/IMPO/LIMITBLEEDOFF"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every row starts from a new controller, so nothing a setup changed in the imposition
        // leaks into later rows. The menus and then CommandStates are rebuilt after it because
        // states is made from both.
        controller = std::make_unique<CProstredi>(&window, UnitMillimetre, UnitPoint);
        Groups(*controller).AddGroup(0);
        // Gives the positions 0 to 3 that the setups select and turn by index.
        Current().SetGridSize(2, 2, false, nullptr);
        SetMode(2);
        BuildMenus();
        states = std::make_unique<CommandStates>(*controller, *menus, window_);
        editMode = 3;
        dragState = 0;
        floating = false;
        SetHostDocumentPath(wxString());
        // Runs after all the defaults, so a setup can override them, as the quick mode rows do
        // with SetMode(1) after SetMode(2). A row with nullptr holds an empty std::function, which
        // must not be called.
        if (c.setup)
            c.setup(*this);
        const Result r = Update(c.id);
        EXPECT_EQ(r.enabled, c.enabled);
        EXPECT_EQ(r.checked, c.checked);
        if (c.label)
        {
            EXPECT_EQ(r.text, T(c.label));
        }
        else
        {
            EXPECT_FALSE(r.text.has_value());
        }
    }
}

TEST_F(CommandStatesTest, LimitBleedLabelShowsTheValueWithItsUnit)
{
    Job(*controller).limitbleed = true;
    // The value 2.50 has to appear as "2.5": the trailing zero is dropped, a space separates it
    // from the label and the unit suffix follows directly.
    Job(*controller).bleedlimit = 2.50;
    const Result r = Update(3773);
    EXPECT_EQ(r.checked, true);
    EXPECT_EQ(r.text, T("MNU/IMPO/LIMITBLEEDON") + wxS(" 2.5") + GetUnitSuffix(UnitMillimetre));
}

TEST_F(CommandStatesTest, LabelsOfOurMenusKeepTheirKeyBeside)
{
    Accel& accel = *controller->GetAccel();
    // The key is bound before RelabelMenus() so that the relabelling can put it beside the item.
    // Select(0) then changes the label the command should have, which makes the update replace the
    // text of an item that already shows a key.
    accel.Bind(true, false, AccelBinding(wxACCEL_CTRL, 'R', 3729));
    menus->RelabelMenus();
    Select(0);
    wxMenu* owner = nullptr;
    wxMenuItem* item = Bar()->FindItem(3729, &owner);
    ASSERT_NE(item, nullptr);
    wxUpdateUIEvent event(3729);
    // Naming the owning menu as the event's source is what sends the handler down the path that
    // relabels the item directly.
    event.SetEventObject(owner);
    states->OnUpdateCommand(event);
    // Set through the menu, not the event: a tab would become a toolkit
    // accelerator.
    EXPECT_FALSE(event.GetSetText());
    EXPECT_EQ(item->GetItemLabelText(), T("MNU/EDIT/ROTRIGHT"));
    // The key text must survive the label change, while the check after it makes sure that no
    // toolkit accelerator was attached to the item along the way.
    EXPECT_FALSE(ReadMenuItemKeyText(item).empty());
    EXPECT_EQ(CountMenuItemAccelerators(item), 0);
}

TEST_F(CommandStatesTest, UndoAndRedoLabelsNameTheirSteps)
{
    // Returns the enabled state and the text together, so one comparison covers both. A fresh
    // event is used for each call, so nothing carries over from an earlier one.
    auto label = [this](bool undo)
    {
        wxUpdateUIEvent event(undo ? 5007 : 5008);
        undo ? states->OnUpdateUndo(event) : states->OnUpdateRedo(event);
        return std::make_pair(event.GetEnabled(), event.GetText());
    };
    EXPECT_EQ(label(true), std::make_pair(false, T("UNDO")));
    controller->PushUndo(wxS(""), true);
    controller->PushUndo(wxString(), false);
    EXPECT_EQ(label(true), std::make_pair(true, T("UNDO"))) << "a step without text";
    controller->PushUndo(wxS("Rotate"), false);
    EXPECT_EQ(label(true), std::make_pair(true, T("UNDOWITHTEXT") + wxS(" Rotate")));
    // Undoing moves the "Rotate" step to the redo side, so the redo label must now carry the name
    // the undo label had.
    controller->Undo();
    EXPECT_EQ(label(false), std::make_pair(true, T("REDOWITHTEXT") + wxS(" Rotate")));
    // A step named by its text key shows the key's text.
    controller->PushUndo(wxS("UNDO/LOAD"), false);
    const wxString loaded = label(true).second;
    EXPECT_EQ(loaded, T("UNDOWITHTEXT") + wxS(" ") + T("UNDO/LOAD"));
    // Guards against the raw key being shown: the label must hold the looked-up text and no trace
    // of "UNDO/".
    EXPECT_EQ(loaded.Find(wxS("UNDO/")), wxNOT_FOUND) << loaded;
}

TEST_F(CommandStatesTest, ImportItemsBecomeSubmenusOnceThereArePages)
{
    // Describes an item as one string: missing, plain, or the outline of its submenu's ids. It
    // looks the item up again on each call, so no pointer is kept across an update that may
    // replace the item.
    auto shape = [this](int id)
    {
        wxMenuItem* item = menus->GetFileMenu()->FindChildItem(id);
        if (!item)
            return std::string("missing");
        if (!item->IsSubMenu())
            return std::string("plain");
        return Outline(*item->GetSubMenu());
    };
    states->UpdateImportMenuItems();
    EXPECT_EQ(shape(3720), "plain");
    EXPECT_EQ(shape(3725), "plain");

    // Three pages in the group are enough to turn both plain items into submenus, and the parent
    // item must still be found under its own id.
    AddPages(0, 3);
    states->UpdateImportMenuItems();
    EXPECT_EQ(shape(3720), "3714 3769 3715");
    EXPECT_EQ(shape(3725), "3722 3770 3723");
    EXPECT_EQ(menus->GetFileMenu()->FindChildItem(3720)->GetItemLabelText(),
              T("MNU/FILE/IMPORTPDF"));

    SetMode(4);
    menus->UpdateMenusForMode();
    // The submenu was made for the standard mode; it is made again when the
    // document becomes simple and full once more.
    SetMode(1);
    // The pages are still there, so it is the mode that turns the submenu back into a plain item,
    // now with the label for importing a selection.
    states->UpdateImportMenuItems();
    EXPECT_EQ(shape(3720), "plain");
    EXPECT_EQ(menus->GetFileMenu()->FindChildItem(3720)->GetItemLabelText(),
              T("MNU/FILE/IMPORTSELPDF"));
    SetMode(4);
    states->UpdateImportMenuItems();
    // The rebuilt submenu has a fourth entry, 3716, that the earlier one lacked. An old submenu
    // put back unchanged would show only three and fail here.
    EXPECT_EQ(shape(3720), "3714 3769 3715 3716");
    EXPECT_EQ(shape(3725), "3722 3770 3723 3724");
    // The items keep their places in the File menu.
    size_t plain = 0, host = 0;
    menus->GetFileMenu()->FindChildItem(3720, &plain);
    menus->GetFileMenu()->FindChildItem(3725, &host);
    EXPECT_EQ(host, plain + 1);
}

TEST_F(CommandStatesTest, ImportLabelsNameTheGroup)
{
    // An empty current group: insert into it, disabled without selected
    // pages; two groups from several files give the letter.
    Result r = Update(3714);
    // The group name is empty because there is only one group, so the message is formatted with an
    // empty string.
    EXPECT_EQ(r.text, FormatMsgStr(T("MNU/FILE/INSERTTOGROUP"), wxString()));
    EXPECT_EQ(r.enabled, false);

    AddPages(0, 2);
    r = Update(3714);
    EXPECT_EQ(r.text, T("MNU/FILE/INSERTBEFORE"));
    r = Update(3770);
    EXPECT_EQ(r.text, T("MNU/FILE/APPEND"));
    // Appending needs no selected page, and the handler leaves its state alone rather than setting
    // it to enabled.
    EXPECT_FALSE(r.enabled.has_value());
    r = Update(3723);
    EXPECT_EQ(r.text, T("MNU/FILE/REPLACE"));
    EXPECT_EQ(r.enabled, true);

    // Inserting depends on a selected page, so one page is selected before 3722 is expected to be
    // enabled.
    Groups(*controller).FindGroup(0).SelectPage(1, true, true, false);
    EXPECT_EQ(Update(3722).enabled, true);

    AddPages(1, 1);
    r = Update(3715);
    // Compares only the text before the placeholder of the message, so the check holds whatever
    // group name is filled in.
    EXPECT_NE(r.text->Find(T("MNU/FILE/REPLACEGROUP").BeforeFirst('%')), wxNOT_FOUND);
}

// Without a hook of the window, "arrange palettes" asks the palette
// framework: something floats, the animation timer exists and no palette
// fades in.
TEST(ArrangePalettesState, NeedsAFloatingPaletteTheTimerAndNoFade)
{
    palette_test::HostPtr host(new dock_test::DockTestHost());
    EXPECT_FALSE(CanArrangeFloatingPalettes()) << "nothing floats";
    auto* docked = new palette_test::RecordingPalette(host.get(), 3602, DockState::RightColumn, "marks");
    EXPECT_FALSE(CanArrangeFloatingPalettes()) << "only a docked palette";
    auto* floating = new palette_test::RecordingPalette(host.get(), 3603, DockState::Floating, "repeat");
    EXPECT_TRUE(CanArrangeFloatingPalettes());
    // An assertion, because the next check would prove nothing if the fade had not started.
    ASSERT_TRUE(StartPanelFade(floating));
    EXPECT_FALSE(CanArrangeFloatingPalettes()) << "a fade runs";
    EndPanelFades();
    EXPECT_TRUE(CanArrangeFloatingPalettes());
    // The timer is shared through a global setter, so it is kept here and put back after the check
    // that runs without one.
    Casovac* timer = GetAnimationTimer();
    SetAnimationTimer(nullptr);
    EXPECT_FALSE(CanArrangeFloatingPalettes()) << "no animation timer yet";
    SetAnimationTimer(timer);
    // Both palettes are wxWidgets windows made with new, so they are released through Destroy()
    // and not with delete, while their host still exists.
    docked->Destroy();
    floating->Destroy();
    palette_test::Settle();
}

} // namespace
