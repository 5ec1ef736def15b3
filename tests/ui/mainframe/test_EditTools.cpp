// The window's edit tools and mark menus: rows, columns and positions
// duplicated and deleted (not in the quick mode), the layer menu of the
// custom marks and of the printer's marks with its mixed states and the
// new-layer question, the rotate-with-sheet toggle and menu, the bleed-box
// menu and the export drop-down.

#include "MainFrameFixture.h"

#include "CProstredi.h"
#include "CommandDispatch.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "Krizky.h"
#include "LayerMenu.h"
#include "MarksServices.h"
#include "MenuPopup.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "Pozice.h"
#include "TextTable.h"
#include "Typography.h"

#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/textdlg.h>
#include <wx/tglbtn.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace frame_test;

namespace {

// A menu item as shown: its label, check and enabled state.
struct Shown
{
    int id;
    wxString label;
    bool checked;
    bool enabled;
};

class EditToolsTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The marks' text values (layer names among them) as the
        // application's start installs them.
        InstallMarksServices();
        // A message box the model shows (a duplicate that does not fit)
        // is answered at once and counted.
        ModalRunner runner;
        runner.runDialog = [this](wxDialog&) {
            ++messages;
            return wxID_OK;
        };
        SetModalRunner(runner);
    }
    void TearDown() override
    {
        SetMenuPopupRunner(MenuPopupRunner());
        SetModalRunner(ModalRunner());
        const wxString lastState = frame ? Controller().GetLastStatePath() : wxString();
        FrameTest::TearDown();
        // The closed window left its job to be reopened at the next start;
        // every case here begins with a new job instead.
        if (!lastState.empty() && wxFileExists(lastState))
        {
            ASSERT_TRUE(wxRemoveFile(lastState));
        }
    }
    CProstredi& Controller() { return *frame->GetController(); }
    Montaz& Current() { return *frame->GetCurrentMontaz(); }
    CustomMarks& Marks() { return Current().GetKrizky().GetCustomMarks(); }
    bool Checked(int id)
    {
        bool checked = false;
        return Current().GetCommandCheck(id, checked) && checked;
    }
    wxString UndoText()
    {
        wxString text;
        Controller().GetUndoActionText(text);
        return text;
    }
    // A custom mark on the layer (empty: none), printable or not, selected.
    CustomMark& AddMark(const wxString& layer, bool printable = true, bool selected = true)
    {
        Krizky& marks = Current().GetKrizky();
        marks.markson = marks.custmarkson = true;
        CustomMark& mark = Marks().AddNewMark(CustomMark::KindRectangle);
        mark.layerName = layer;
        mark.outputFlags = printable ? CustomMark::OutputPrintable |
                                           (layer.empty() ? CustomMark::OutputNoLayer : CustomMark::OutputOnLayer)
                                     : CustomMark::OutputNonPrintable;
        mark.selected = selected;
        Marks().UpdateSelectionSummary();
        return mark;
    }
    int messages = 0;
    void SelectAllMarks()
    {
        for (int i = 0; i < Marks().GetCount(); ++i)
            Marks().GetMark(i)->selected = true;
        Marks().UpdateSelectionSummary();
    }
    static void Collect(const wxMenu& menu, std::vector<Shown>& out)
    {
        for (const wxMenuItem* item : menu.GetMenuItems())
        {
            if (item->IsSeparator())
                continue;
            out.push_back({item->GetId(), item->GetItemLabel(), item->IsCheckable() && item->IsChecked(),
                           item->IsEnabled()});
            if (item->GetSubMenu())
                Collect(*item->GetSubMenu(), out);
        }
    }
    static const Shown* Find(const std::vector<Shown>& items, int id)
    {
        for (const Shown& item : items)
            if (item.id == id)
                return &item;
        return nullptr;
    }
    // The popup the window shows next: its items, and the item to choose
    // (0: none).
    void OnNextPopup(int choose, std::vector<Shown>* shown = nullptr)
    {
        SetMenuPopupRunner([choose, shown](wxWindow&, wxMenu& menu, const wxPoint&) {
            if (shown)
                Collect(menu, *shown);
            if (choose != 0)
            {
                EXPECT_TRUE(ChooseMenuItem(menu, choose));
            }
        });
    }
    void Send(wxWindow* control, wxEventType type, int value = 0)
    {
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        event.SetInt(value);
        control->ProcessWindowEvent(event);
    }
};

wxString Mixed(const char* key)
{
    return MixedStateLabel(GetTextForKey(key));
}

} // namespace

// The row and column tools in a grid and in a free layout, by their tool
// ids and their menu twins; the quick mode leaves the layout as it is.
TEST_F(EditToolsTest, RowsAndColumnsAreDuplicatedAndDeletedButNotInTheQuickMode)
{
    OpenFrame();
    struct Case
    {
        std::string what;
        int id;
        bool free;
        int mode;
        unsigned rows, columns, positions;
        const char* undo;
    };
    // A 2 x 2 grid (or four free positions) with the first position
    // selected.
    const std::vector<Case> cases = {
        {"duplicate rows", 4013, false, 4, 3, 2, 6, "UNDO/DUPLROW"},
        {"duplicate rows by the menu", 3732, false, 4, 3, 2, 6, "UNDO/DUPLROW"},
        {"duplicate columns", 4014, false, 4, 2, 3, 6, "UNDO/DUPLCOL"},
        {"duplicate columns by the menu", 3733, false, 4, 2, 3, 6, "UNDO/DUPLCOL"},
        {"delete rows", 4011, false, 4, 1, 2, 2, "UNDO/DELEROW"},
        {"delete rows by the menu", 3734, false, 4, 1, 2, 2, "UNDO/DELEROW"},
        {"delete columns", 4012, false, 4, 2, 1, 2, "UNDO/DELECOL"},
        {"delete columns by the menu", 3735, false, 4, 2, 1, 2, "UNDO/DELECOL"},
        {"duplicate a free position", 4013, true, 4, 0, 0, 5, "UNDO/DUPLPOS"},
        {"delete a free position", 4011, true, 4, 0, 0, 3, "UNDO/POSITIONDELETE"},
        {"quick mode: no duplicate", 4013, false, 1, 0, 0, 0, nullptr},
        {"quick mode: no delete", 4011, false, 1, 0, 0, 0, nullptr},
        {"quick mode: no duplicate by the menu", 3733, false, 1, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Controller().SetMode(4, false, false, 0);
        Montaz& imposition = Current();
        imposition.SetFreeLayout(false, false);
        ASSERT_TRUE(imposition.SetGridSize(2, 2, false, nullptr));
        imposition.Recompute(true, false);
        if (c.free)
        {
            imposition.SetFreeLayout(true, true);
            ASSERT_TRUE(imposition.IsFreeLayout());
        }
        for (unsigned i = 0; i < imposition.GetPositionCount(); ++i)
            imposition.GetPosition(i).selectedfront = i == 0;
        Controller().SetMode(c.mode, false, false, 0);
        frame->UpdateMenus();
        const int undoBefore = Controller().GetUndoIndex();
        // The quick mode may lay the grid out its own way: it is to stay
        // as it is then.
        const unsigned rows = c.undo ? c.rows : Current().GetRowCount();
        const unsigned columns = c.undo ? c.columns : Current().GetColumnCount();
        const unsigned positions = c.undo ? c.positions : Current().GetPositionCount();

        frame->GetDispatch().SendCommand(c.id);
        Montaz& after = Current();
        EXPECT_EQ(after.GetPositionCount(), positions);
        if (!c.free)
        {
            EXPECT_EQ(after.GetRowCount(), rows);
            EXPECT_EQ(after.GetColumnCount(), columns);
        }
        if (c.undo)
        {
            EXPECT_EQ(messages, 0);
            EXPECT_EQ(Controller().GetUndoIndex(), undoBefore + 1);
            EXPECT_EQ(UndoText(), GetTextForKey(c.undo));
        }
        else
            EXPECT_EQ(Controller().GetUndoIndex(), undoBefore);
    }
}

// The layer menu of the selected custom marks: a mixed layer shows a dash
// on each layer involved and ticks nothing; marks that are all not
// printable say so and close the layer list.
TEST_F(EditToolsTest, TheLayerMenuShowsLabelsTicksAndMixedStates)
{
    OpenFrame();
    AddMark("A");
    AddMark(wxString());
    AddMark("B", true, false);
    SelectAllMarks();
    Marks().GetMark(2)->selected = false;
    Marks().UpdateSelectionSummary();
    Current().GetKrizky().layer = "P";

    std::unique_ptr<wxMenu> menu(frame->BuildLayerMenu(0));
    ASSERT_TRUE(menu);
    std::vector<Shown> items;
    Collect(*menu, items);
    ASSERT_NE(Find(items, LayerMenuId::Printable), nullptr);
    EXPECT_EQ(Find(items, LayerMenuId::Printable)->label, GetTextForKey("CUSTOM/MNU/PRINTABLE"));
    EXPECT_TRUE(Find(items, LayerMenuId::Printable)->checked);
    ASSERT_NE(Find(items, LayerMenuId::NoLayer), nullptr);
    EXPECT_EQ(Find(items, LayerMenuId::NoLayer)->label, Mixed("CUSTOM/MNU/NOLAYER"));
    EXPECT_FALSE(Find(items, LayerMenuId::NoLayer)->checked);
    // The printer's marks' layer first, then the marks' in their order.
    EXPECT_EQ(frame->GetLayerMenuNames(), (std::vector<wxString>{"P", "A", "B"}));
    EXPECT_EQ(Find(items, LayerMenuId::FirstLayer)->label, "P");
    EXPECT_EQ(Find(items, LayerMenuId::FirstLayer + 1)->label, MixedStateLabel("A"));
    EXPECT_FALSE(Find(items, LayerMenuId::FirstLayer + 1)->checked);
    EXPECT_EQ(Find(items, LayerMenuId::FirstLayer + 2)->label, "B");
    EXPECT_TRUE(Find(items, LayerMenuId::NewLayer)->enabled);

    // One selected mark on A: A ticked, no dash anywhere.
    for (int i = 0; i < Marks().GetCount(); ++i)
        Marks().GetMark(i)->selected = i == 0;
    Marks().UpdateSelectionSummary();
    menu.reset(frame->BuildLayerMenu(0));
    items.clear();
    Collect(*menu, items);
    EXPECT_TRUE(Find(items, LayerMenuId::FirstLayer + 1)->checked);
    EXPECT_EQ(Find(items, LayerMenuId::FirstLayer + 1)->label, "A");
    EXPECT_EQ(Find(items, LayerMenuId::NoLayer)->label, GetTextForKey("CUSTOM/MNU/NOLAYER"));

    // Every selected mark not printable.
    for (int i = 0; i < Marks().GetCount(); ++i)
        Marks().GetMark(i)->outputFlags = CustomMark::OutputNonPrintable;
    SelectAllMarks();
    menu.reset(frame->BuildLayerMenu(0));
    items.clear();
    Collect(*menu, items);
    EXPECT_EQ(Find(items, LayerMenuId::Printable)->label, GetTextForKey("CUSTOM/MNU/UNPRINTABLE"));
    EXPECT_FALSE(Find(items, LayerMenuId::Printable)->checked);
    const wxMenuItem* layerItem = nullptr;
    for (const wxMenuItem* item : menu->GetMenuItems())
        if (item->GetSubMenu())
            layerItem = item;
    ASSERT_NE(layerItem, nullptr);
    EXPECT_FALSE(layerItem->IsEnabled());

    // Printable and not printable together: a dash on the printable item.
    Marks().GetMark(0)->outputFlags = CustomMark::OutputPrintable;
    menu.reset(frame->BuildLayerMenu(0));
    items.clear();
    Collect(*menu, items);
    EXPECT_EQ(Find(items, LayerMenuId::Printable)->label, Mixed("CUSTOM/MNU/PRINTABLE"));
    EXPECT_FALSE(Find(items, LayerMenuId::Printable)->checked);
}

// Without any layer name the marks' menu offers a placeholder without a
// command, the printer's marks' menu none at all; names beyond the item
// range are not listed and close the new-layer item.
TEST_F(EditToolsTest, TheLayerMenuWithoutNamesAndWithTooManyNames)
{
    OpenFrame();
    AddMark(wxString());
    std::unique_ptr<wxMenu> menu(frame->BuildLayerMenu(0));
    ASSERT_TRUE(menu);
    std::vector<Shown> items;
    Collect(*menu, items);
    bool placeholder = false;
    for (const Shown& item : items)
        if (item.label == GetTextForKey("NOTDEFINED"))
        {
            placeholder = true;
            EXPECT_FALSE(item.enabled);
            EXPECT_FALSE(item.id >= LayerMenuId::Printable && item.id <= LayerMenuId::Last);
        }
    EXPECT_TRUE(placeholder);
    EXPECT_TRUE(Find(items, LayerMenuId::NewLayer)->enabled);
    EXPECT_EQ(std::unique_ptr<wxMenu>(frame->BuildLayerMenu(1)), nullptr);

    for (int count : {98, 99, 120})
    {
        SCOPED_TRACE(count);
        Marks().Clear();
        for (int i = 0; i < count; ++i)
            AddMark(wxString::Format("L%i", i), true, false);
        menu.reset(frame->BuildLayerMenu(0));
        items.clear();
        Collect(*menu, items);
        const size_t listed = std::min(count, MaxLayerItems);
        EXPECT_EQ(frame->GetLayerMenuNames().size(), listed);
        EXPECT_NE(Find(items, LayerMenuId::FirstLayer + static_cast<int>(listed) - 1), nullptr);
        EXPECT_EQ(Find(items, LayerMenuId::FirstLayer + static_cast<int>(listed)), nullptr);
        EXPECT_EQ(Find(items, LayerMenuId::NewLayer)->enabled, count < 99);
    }
}

// The layer button's menu puts the selected marks on a layer, on none, or
// out of print, each as one undo step; a name with an ampersand shows it and
// keeps it.
TEST_F(EditToolsTest, LayerChoicesChangeTheSelectedMarks)
{
    OpenFrame();
    AddMark("Sp&ot");
    AddMark(wxString());
    SelectAllMarks();
    auto* button = new wxButton(frame, 7825, "layer");

    std::vector<Shown> shown;
    OnNextPopup(LayerMenuId::FirstLayer, &shown);
    Send(button, wxEVT_BUTTON);
    ASSERT_NE(Find(shown, LayerMenuId::FirstLayer), nullptr);
    EXPECT_EQ(Find(shown, LayerMenuId::FirstLayer)->label, MixedStateLabel("Sp&&ot"));
    EXPECT_EQ(Marks().GetMark(0)->GetLayerName(), "Sp&ot");
    EXPECT_EQ(Marks().GetMark(1)->GetLayerName(), "Sp&ot");
    EXPECT_EQ(UndoText(), GetTextForKey("UNDO/PRINTABLE"));

    const int undoBefore = Controller().GetUndoIndex();
    OnNextPopup(LayerMenuId::NoLayer);
    Send(button, wxEVT_BUTTON);
    EXPECT_TRUE(Marks().GetMark(0)->GetLayerName().empty());
    EXPECT_TRUE(Marks().GetMark(1)->GetLayerName().empty());
    EXPECT_EQ(Controller().GetUndoIndex(), undoBefore + 1);

    // Unticking "printable" takes both out of print.
    OnNextPopup(LayerMenuId::Printable);
    Send(button, wxEVT_BUTTON);
    EXPECT_FALSE(Marks().GetMark(0)->IsPrintable());
    EXPECT_FALSE(Marks().GetMark(1)->IsPrintable());
    delete button;
}

// The new-layer question: a name given puts the marks on it (custom marks)
// or the printer's marks on it; an empty or cancelled answer changes
// nothing.
TEST_F(EditToolsTest, TheNewLayerQuestionSetsTheLayerOnlyWhenAnswered)
{
    OpenFrame();
    AddMark(wxString());
    struct Case
    {
        std::string what;
        int kind;
        wxString typed;
        int answer;
        wxString marksLayer;
        wxString printerLayer;
    };
    const std::vector<Case> cases = {
        {"cancelled", 0, "Varnish", wxID_CANCEL, wxString(), wxString()},
        {"empty", 0, wxString(), wxID_OK, wxString(), wxString()},
        {"custom marks", 0, "Varnish", wxID_OK, "Varnish", wxString()},
        {"printer's marks", 1, "Cut", wxID_OK, "Varnish", "Cut"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<wxString> titles;
        ModalRunner runner;
        runner.runDialog = [&](wxDialog& dialog) {
            titles.push_back(dialog.GetTitle());
            if (auto* entry = dynamic_cast<wxTextEntryDialog*>(&dialog))
                entry->SetValue(c.typed);
            return c.answer;
        };
        SetModalRunner(runner);
        frame->AskNewLayer(c.kind);
        EXPECT_EQ(titles, std::vector<wxString>{GetTextForKey("CUSTOM/NEWLAYERTITLE")});
        EXPECT_EQ(Marks().GetMark(0)->GetLayerName(), c.marksLayer);
        EXPECT_EQ(Current().GetKrizky().layer, c.printerLayer);
    }

    // The printer's marks' menu ticks their layer; "New layer..." asks.
    std::unique_ptr<wxMenu> menu(frame->BuildLayerMenu(1));
    ASSERT_TRUE(menu);
    std::vector<Shown> items;
    Collect(*menu, items);
    EXPECT_EQ(Find(items, LayerMenuId::NoLayer), nullptr);
    const int cut = LayerMenuId::FirstLayer + 0;
    ASSERT_NE(Find(items, cut), nullptr);
    EXPECT_EQ(Find(items, cut)->label, "Cut");
    EXPECT_TRUE(Find(items, cut)->checked);
    EXPECT_FALSE(Find(items, cut + 1)->checked) << "the marks' layer";
}

// The rotate-with-sheet toggle: marks placed per position turn directly;
// marks on the sheet get the menu, whose choice carries the sheet's
// orientation, and unticking a direction means not turning.
TEST_F(EditToolsTest, TheRotateWithSheetMenuCarriesTheSheetOrientation)
{
    OpenFrame();
    AddMark(wxString());
    auto* toggle = new wxToggleButton(frame, 6640, "rotate");
    int popups = 0;
    SetMenuPopupRunner([&](wxWindow&, wxMenu&, const wxPoint&) { ++popups; });

    // Per position: no menu, "do not rotate" becomes "rotate left". A new
    // mark sits on the sheet; this one is put on every position.
    Marks().GetMark(0)->positions.SetOnPositions(true);
    ASSERT_TRUE(Checked(9108));
    Send(toggle, wxEVT_TOGGLEBUTTON, 1);
    EXPECT_EQ(popups, 0);
    EXPECT_EQ(Marks().GetMark(0)->rotateFlags & 0x300u, 0x200u);

    struct Case
    {
        std::string what;
        double width, height;
        int choose;
        uint32_t flags;
    };
    const std::vector<Case> cases = {
        {"square sheet, rotate right", 500, 500, 9109, 0x20000u | 0x100u},
        {"unticking rotate right", 500, 500, 9109, 0x20000u},
        {"wide sheet, rotate left", 700, 500, 9110, 0x10000u | 0x200u},
        {"tall sheet, do not rotate", 500, 700, 9108, 0u},
    };
    Marks().GetMark(0)->positions.SetOnSheet();
    Marks().GetMark(0)->rotateFlags = 0;
    // The sheet keeps the size each case gives it: an automatic sheet
    // takes the layout's size again after the command and turns the marks
    // on it with its new orientation.
    Current().autosheetsize = false;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Current().sheetrect.width = c.width;
        Current().sheetrect.height = c.height;
        std::vector<Shown> shown;
        OnNextPopup(c.choose, &shown);
        Send(toggle, wxEVT_TOGGLEBUTTON, 1);
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(Marks().GetMark(0)->rotateFlags, c.flags);
    }

    // Marks turning differently: the menu says so, disabled and ticked.
    AddMark(wxString()).positions.SetOnSheet();
    SelectAllMarks();
    Marks().GetMark(0)->rotateFlags = 0x100;
    Marks().GetMark(1)->rotateFlags = 0x200;
    std::vector<Shown> shown;
    OnNextPopup(0, &shown);
    Send(toggle, wxEVT_TOGGLEBUTTON, 1);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[3].label, GetTextForKey("CUSTOM/ROTATEDIFFERENT"));
    EXPECT_TRUE(shown[3].checked);
    EXPECT_FALSE(shown[3].enabled);
    delete toggle;
}

// The bleed-box toggle shows the job's state and offers both choices; the
// export drop-down offers the three export variants and runs the chosen one.
TEST_F(EditToolsTest, TheBleedBoxMenuAndTheExportDropDown)
{
    OpenFrame();
    // The quick mode always sets the bleed box; the standard mode lets the
    // choice show.
    Controller().SetMode(2, false, false, 0);
    auto* toggle = new wxToggleButton(frame, 6697, "bleed box");
    const bool before = Checked(6697);
    std::vector<Shown> shown;
    OnNextPopup(before ? 9170 : 9169, &shown);
    Send(toggle, wxEVT_TOGGLEBUTTON, before ? 0 : 1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].id, 9169);
    EXPECT_EQ(shown[0].checked, before);
    EXPECT_EQ(shown[1].checked, !before);
    EXPECT_EQ(Checked(6697), !before);
    delete toggle;

    std::unique_ptr<wxMenu> exports(frame->BuildExportMenu());
    std::vector<Shown> items;
    Collect(*exports, items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, 3766);
    EXPECT_EQ(items[0].label.BeforeFirst('\t'), GetTextForKey("MNU/FILE/GENERSTATIC"));
    EXPECT_EQ(items[1].id, 3767);
    EXPECT_EQ(items[2].id, 3768);

    std::vector<Shown> dropDown;
    OnNextPopup(0, &dropDown);
    frame->GetDispatch().SendCommand(4021);
    ASSERT_EQ(dropDown.size(), 3u);
    EXPECT_EQ(Controller().GetLastActionId(), 4021);
}

// The number marks' repeat button offers the two states of the repeat mode,
// the one in force ticked, and the choice sets the mode.
TEST_F(EditToolsTest, TheNumberRepeatMenuShowsAndSetsTheRepeatMode)
{
    OpenFrame();
    Marks().AddNewMark(CustomMark::KindNumber);
    Current().GetKrizky().markson = Current().GetKrizky().custmarkson = true;
    auto* button = new wxButton(frame, 7576, "repeat");
    struct Step
    {
        const char* what;
        int choose;
        bool perPageAfter;
    };
    const Step steps[] = {
        {"every page", 3778, true},
        {"every page again", 0, true},
        {"the last page", 3777, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        const bool before = Checked(6530);
        std::vector<Shown> shown;
        OnNextPopup(step.choose, &shown);
        Send(button, wxEVT_BUTTON);
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[0].label, GetTextForKey("CUSTOM/NUMBERREPEATMENUTITLE"));
        EXPECT_EQ(shown[1].id, 3777);
        EXPECT_EQ(shown[1].label, GetTextForKey("CUSTOM/NUMBERREPEATMENULASTPAGE"));
        EXPECT_EQ(shown[1].checked, !before);
        EXPECT_EQ(shown[2].id, 3778);
        EXPECT_EQ(shown[2].label, GetTextForKey("CUSTOM/NUMBERREPEATMENUALLPAGES"));
        EXPECT_EQ(shown[2].checked, before);
        EXPECT_EQ(Checked(6530), step.perPageAfter);
        if (step.choose == 0)
        {
            EXPECT_EQ(Controller().GetLastActionId(), 7576) << "the button is the last command";
        }
    }
    delete button;
}
