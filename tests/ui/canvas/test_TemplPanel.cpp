// A template tile: its menu, its label wrap, renaming in place and the start
// of a drag, over a stand-in list.

#include "CanvasTestEnvironment.h"

#include "wxTemplInfo.h"
#include "wxTemplPanel.h"
#include "wxWrapText.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(
    new canvas_test::CanvasEnvironment("templpanel", false));

// The list as the tile sees it: one entry per tile id, and a record of what
// the tile asked.
class FakeList : public wxPanel, public TemplTileOwner
{
public:
    explicit FakeList(wxWindow* parent) : wxPanel(parent) {}

    // The pointer leads into the map: it holds until that entry is erased or the map is cleared,
    // and adding other entries leaves it intact. An unknown id gives nullptr.
    const TemplCont* FindEntryOfTile(int tileId) const override
    {
        auto it = entries.find(tileId);
        return it == entries.end() ? nullptr : &it->second;
    }
    int GetTemplateCount() const override { return templates; }
    int GetJobImpositionCount() const override { return impositions; }
    bool AreToolTipsOn() const override { return true; }
    const Accel* GetShortcuts() const override { return nullptr; }
    int GetTileMargin() const override { return 2; }
    int GetListWidth() const override { return 200; }

    // A request becomes one line of text, with a word for each flag that is set: id 8465 with both
    // flags gives "apply 8465 all pages". The tests compare these lines together with their order.
    void ApplyTemplate(int id, bool toAll, bool withPages) override
    {
        calls.push_back("apply " + std::to_string(id) + (toAll ? " all" : "") +
                        (withPages ? " pages" : ""));
    }
    void AddCurrentJob(int id, bool withPages) override
    {
        calls.push_back("current " + std::to_string(id) + (withPages ? " pages" : ""));
    }
    void AddTemplateFile(int id) override { calls.push_back("file " + std::to_string(id)); }
    void QueueTileRemoval(int id) override { calls.push_back("remove " + std::to_string(id)); }
    // The flag is dropped, so the record says nothing about its value.
    void OnTemplateCommand(int id, bool) override
    {
        calls.push_back("command " + std::to_string(id));
    }
    void RenameEntry(int id, const wxString& name) override
    {
        calls.push_back("rename " + std::to_string(id) + " " + name.ToStdString());
    }
    // Leaves no record, so that a layout request does not upset the tests that count or compare
    // calls.
    void LayoutTiles() override {}
    void DragTile(wxTemplPanel* tile) override
    {
        calls.push_back("drag " + std::to_string(tile->GetId()));
    }
    void ShowPathTip(wxTemplPanel*, const wxString& path, const wxPoint&) override
    {
        calls.push_back("tip " + path.ToStdString());
    }

    // Keyed by tile id. The two counts below are independent of it, so a test can claim two
    // templates while one entry exists.
    std::map<int, TemplCont> entries;
    // Two, because a tile cannot be dragged in a list of one; the drag test lowers it.
    int templates = 2;
    int impositions = 1;
    std::vector<std::string> calls;
};

TemplCont Entry(int32_t state, int32_t flags)
{
    TemplCont entry(wxString(), wxString(), 0);
    entry.path = "/t/a.vlx";
    entry.state = state;
    entry.layoutFlags = flags;
    return entry;
}

class TemplPanelTest : public ::testing::Test
{
protected:
    // Frame, list and tile are parent and child in turn, so destroying the frame deletes them all.
    // The tile is built before its entry exists: if its constructor asks the list for it, the
    // answer is nullptr.
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "tiles");
        list = new FakeList(frame);
        tile = new wxTemplPanel(list, 8465, "Flyer", 0);
        list->entries.emplace(8465, Entry(1, 0x601));
        frame->Show();
    }
    void TearDown() override { frame->Destroy(); }

    // id -> (label, enabled) of the menu's items.
    static std::map<int, std::pair<wxString, bool>> Items(wxMenu* menu)
    {
        std::map<int, std::pair<wxString, bool>> items;
        // Separators carry no label or command worth checking. GetItemLabelText leaves out
        // mnemonic marks and shortcuts, so the tests can compare plain words.
        for (wxMenuItem* item : menu->GetMenuItems())
            if (!item->IsSeparator())
                items[item->GetId()] = {item->GetItemLabelText(), item->IsEnabled()};
        // The caller hands the menu over and must not use it again; the map holds copies.
        delete menu;
        return items;
    }

    // Sends the key straight to the window's handlers and returns when they have run, so it needs
    // no keyboard focus and the checks can follow at once.
    static void Key(wxWindow* window, int code)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(key);
    }

    wxFrame* frame = nullptr;
    FakeList* list = nullptr;
    wxTemplPanel* tile = nullptr;
};

TEST(WrapTemplateName, BreaksAfterSpacesDashesAndUnderscoresAndNeverCutsShortLines)
{
    // The measuring function is passed in. Counting characters instead of pixels keeps the results
    // independent of fonts.
    const auto units = [](const wxString& line) { return static_cast<int>(line.length()); };
    struct Case
    {
        const char* text;
        int width;
        const char* wrapped;
    };
    // At width 6 the first text breaks after the dash, which stays on its line, and then at the
    // space, which is dropped. "snake_" is exactly 6 long and still fits. Without a place to
    // break, the line is cut at the width: 4, 4 and 2 characters. A line break already in the text
    // is kept.
    const Case cases[] = {
        {"AAAA-BBBB CCCC", 6, "AAAA-\nBBBB\nCCCC"},
        {"snake_case_name", 6, "snake_\ncase_\nname"},
        {"ABCDEFGHIJ", 4, "ABCD\nEFGH\nIJ"},
        // However narrow, a line keeps two characters.
        {"ABCDE", 1, "AB\nCD\nE"},
        {"Short", 10, "Short"},
        {"AB\nCD", 10, "AB\nCD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapTemplateName(c.text, c.width, units), c.wrapped) << c.text;
}

TEST_F(TemplPanelTest, MenuOffersWhatTheJobAndTheTemplateAllow)
{
    using ItemMap = std::map<int, std::pair<wxString, bool>>;
    // The lists present and absent name just the ids a row is about, but disabled has to be
    // complete, because the state of each item in the menu is checked against it.
    struct Case
    {
        const char* label;
        int impositions;
        TemplCont entry;
        int tileId;
        std::vector<int> present;
        std::vector<int> absent;
        std::vector<int> disabled;
    };
    // 9197 needs several impositions and state 1: it is missing with one imposition, and with
    // three when the state is 2. 9198 depends on 0x800, the one bit in which 0xE01 differs from
    // 0x601.
    const Case cases[] = {
        {"one imposition", 1, Entry(1, 0x601), 8465, {9196, 9187, 9188, 9189, 9190, 9193, 9191, 9192},
         {9197, 9198}, {}},
        {"several, single template", 3, Entry(1, 0x601), 8465, {9196, 9197}, {9198}, {}},
        {"several, group template", 3, Entry(2, 0x601), 8465, {9196}, {9197}, {}},
        {"with pages", 1, Entry(1, 0xE01), 8465, {9198}, {9197}, {}},
        {"not assigned", 3, Entry(0, 0x1), TemplNotAssignedId, {9196, 9187, 9190, 9193},
         {9197}, {9196, 9187, 9190, 9193}},
    };
    for (const Case& c : cases)
    {
        list->impositions = c.impositions;
        // Drops the entry from SetUp too, so the list knows nothing but the row's own entry.
        list->entries.clear();
        list->entries.emplace(c.tileId, c.entry);
        auto* subject = new wxTemplPanel(list, c.tileId, "T", 0);
        // The 0 passes no view flags, so the information counts as hidden and 9195 is expected to
        // be off.
        const ItemMap items = Items(wxTemplPanel::BuildMenu(
            subject, true, false, c.tileId == TemplNotAssignedId, 0, true));
        for (int id : c.present)
            EXPECT_EQ(items.count(id), 1u) << c.label << " " << id;
        for (int id : c.absent)
            EXPECT_EQ(items.count(id), 0u) << c.label << " " << id;
        // Checks both ways: an item that is off without being listed fails, and so does a listed
        // one that is on.
        for (const auto& [id, item] : items)
        {
            const bool shouldBeOff =
                std::find(c.disabled.begin(), c.disabled.end(), id) != c.disabled.end() ||
                id == 9195; // colours need the information shown
            EXPECT_EQ(item.second, !shouldBeOff) << c.label << " " << id;
        }
        // Just the second row gets here. The group row also has three impositions, but its state 2
        // keeps the short label.
        if (c.impositions > 1 && c.entry.state == 1 && c.tileId != TemplNotAssignedId)
        {
            EXPECT_EQ(items.at(9196).first, "Apply to the current imposition") << c.label;
            EXPECT_EQ(items.at(9197).first, "Apply to all impositions") << c.label;
        }
        else
            EXPECT_EQ(items.at(9196).first, "Apply") << c.label;
        // Destroy deletes a child window at once, so the tiles do not pile up in the list from row
        // to row.
        subject->Destroy();
    }

    // The list's own menu: no template items, the docking item last.
    const ItemMap own = Items(wxTemplPanel::BuildMenu(nullptr, false, true, false,
                                                    TemplViewInfo | TemplViewColours, false));
    EXPECT_EQ(own.count(9196), 0u);
    // Both view flags were passed, so 9195 is enabled here, unlike in the rows above.
    EXPECT_TRUE(own.at(9195).second);
    EXPECT_FALSE(own.at(9200).second);
    EXPECT_TRUE(own.at(9106).second);
}

TEST_F(TemplPanelTest, CommandsGoToTheListAndNothingHappensOnTheNotAssignedTile)
{
    // Replaces the entry from SetUp; emplace would keep the old one, which lacks 0x800.
    list->entries.insert_or_assign(8465, Entry(1, 0xE01));
    // Nine ids give ten records, because 9190 asks for the removal and is then passed on as a
    // command as well. 9197 goes through although the list reports one imposition: that condition
    // belongs to the menu, not to RunCommand.
    for (int id : {9196, 9197, 9198, 9188, 9189, 9190, 9193, 9191, 9194})
        tile->RunCommand(id, true);
    EXPECT_EQ(list->calls, (std::vector<std::string>{
                               "apply 8465", "apply 8465 all", "apply 8465 all pages",
                               "current 8465 pages", "file 8465", "remove 8465", "command 9190",
                               "tip /t/a.vlx", "command 9191", "command 9194"}));

    list->calls.clear();
    auto* unassigned = new wxTemplPanel(list, TemplNotAssignedId, "Not assigned", 0);
    for (int id : {9196, 9197, 9198, 9187, 9190, 9193})
        unassigned->RunCommand(id, false);
    EXPECT_TRUE(list->calls.empty());
    // Opening the editor leaves no record in calls, so it needs a check of its own.
    EXPECT_EQ(unassigned->GetNameEditor(), nullptr);
}

TEST_F(TemplPanelTest, RenamingTakesReturnTabAndFocusLossButNotEscapeOrAnEmptyName)
{
    struct Case
    {
        const char* label;
        const char* typed;
        int key; // 0: focus loss
        const char* name;
        bool renamed;
    };
    // The rows share one tile and build on each other: the focus loss leaves the name Sheet, which
    // escape and the empty text then have to keep. Moving a row changes the names to expect.
    const Case cases[] = {
        {"return", "Poster", WXK_RETURN, "Poster", true},
        {"keypad enter", "Card", WXK_NUMPAD_ENTER, "Card", true},
        {"tab", "Leaflet", WXK_TAB, "Leaflet", true},
        {"focus loss", "Sheet", 0, "Sheet", true},
        {"escape", "Ignored", WXK_ESCAPE, "Sheet", false},
        {"empty", "", WXK_RETURN, "Sheet", false},
    };
    for (const Case& c : cases)
    {
        list->calls.clear();
        tile->RunCommand(TemplCmd::EditName, false);
        wxTextCtrl* editor = tile->GetNameEditor();
        ASSERT_NE(editor, nullptr) << c.label;
        EXPECT_EQ(editor->GetId(), TemplCmd::NameEditor);
        EXPECT_FALSE(tile->GetLabelHost()->IsShown()) << c.label;
        // ChangeValue sends no text event, so the edit is ended by the key or focus loss below and
        // not by the typing.
        editor->ChangeValue(c.typed);
        if (c.key)
            Key(editor, c.key);
        else
        {
            // The event is made by hand because real focus depends on the window system and on
            // which window is active.
            wxFocusEvent lost(wxEVT_KILL_FOCUS, editor->GetId());
            lost.SetEventObject(editor);
            editor->GetEventHandler()->ProcessEvent(lost);
        }
        // The tile must have let go of the editor when the event returns. The local pointer is not
        // used from here on, as the window may be on its way out.
        EXPECT_EQ(tile->GetNameEditor(), nullptr) << c.label;
        EXPECT_TRUE(tile->GetLabelHost()->IsShown()) << c.label;
        EXPECT_EQ(tile->GetTemplateName(), c.name) << c.label;
        // Exactly one record: closing the editor can bring a focus loss of its own, which must not
        // rename a second time.
        EXPECT_EQ(list->calls.size(), c.renamed ? 1u : 0u) << c.label;
        // Idle processing deletes the objects wxWidgets has queued for deletion, before the next
        // row opens another editor.
        wxTheApp->ProcessIdle();
    }
}

TEST_F(TemplPanelTest, ADragStartsPastOnePixelAndNeverInAListOfOne)
{
    // Presses at 10, 5, the point from which the distances below are measured.
    const auto press = [this] {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(wxPoint(10, 5));
        down.SetEventObject(tile);
        tile->OnLeftDown(down);
    };
    press();
    // One pixel away on both axes, to either side, is still no drag.
    tile->HandleMotion(wxPoint(11, 6), true);
    tile->HandleMotion(wxPoint(9, 4), true);
    EXPECT_TRUE(list->calls.empty());
    tile->HandleMotion(wxPoint(12, 5), false); // button up: no drag
    EXPECT_TRUE(list->calls.empty());
    // From 5 to 7 is two pixels, and one axis is enough. No new press is made, so the motion with
    // the button up must have left the old one in place.
    tile->HandleMotion(wxPoint(10, 7), true);
    EXPECT_EQ(list->calls, std::vector<std::string>{"drag 8465"});
    // The drag uses up the press, so the second part has to press again.
    EXPECT_FALSE(tile->IsPressed());

    list->calls.clear();
    list->templates = 1;
    press();
    // 20 and 25 pixels away, so it is the count of one and not the distance that holds the drag
    // back.
    tile->HandleMotion(wxPoint(30, 30), true);
    EXPECT_TRUE(list->calls.empty());
}

TEST_F(TemplPanelTest, MissingFileTurnsTheLabelRedAndTheTipToTheMissingText)
{
    // Tips go on first, because with tips off the tooltip text is empty, as the end of the test
    // shows.
    tile->SetShowTips(true);
    tile->ShowInfo();
    ASSERT_NE(tile->GetInfo(), nullptr);
    // Handed straight to the tile; the entry in the list stays without the missing bit.
    TemplCont missing = Entry(1 | TemplMissing, 0x601);
    tile->SetTemplate(missing, false);
    EXPECT_EQ(tile->GetLabelText()->GetForegroundColour(), *wxRED);
    EXPECT_EQ(tile->GetToolTipText(), "The template file was not found:\n/t/a.vlx");
    // The file is back, so both signs have to go: the label turns black and the tip shows the bare
    // path again.
    tile->SetTemplate(Entry(1, 0x601), false);
    EXPECT_EQ(tile->GetLabelText()->GetForegroundColour(), *wxBLACK);
    EXPECT_EQ(tile->GetToolTipText(), "/t/a.vlx");
    tile->SetShowTips(false);
    EXPECT_EQ(tile->GetToolTipText(), "");
    tile->HideInfo();
    EXPECT_EQ(tile->GetInfo(), nullptr);
}

} // namespace
