// The hot-folder list's context menu: what it shows for the selected
// folders merged, which entries the enable rules leave on, and the command
// each entry hands to the palette. The menu runs through the popup runner,
// which reads it and chooses entries as the user would.

#include "KitTestApp.h"

#include "CommandData.h"
#include "HotFolderData.h"
#include "KitPictures.h"
#include "KitState.h"
#include "MenuPopup.h"
#include "ModalRunner.h"
#include "ResourcePictures.h"
#include "TextTable.h"
#include "wxHotScrl.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <thread>
#include <set>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>

namespace
{

// The palette's share: each folder's settings, and what reached it.
class MenuPalette : public HotListOwner
{
public:
    std::vector<HotFolderData> folders;
    bool renameOutput = true;
    // The palette's answer to a template edit: 0 when it is not found.
    int editAnswer = 1;
    struct Command
    {
        int id;
        int number;
        bool flag;
        bool withSelection;
    };
    std::vector<Command> commands;
    std::vector<int> edited;

    int FolderCount() const override { return static_cast<int>(folders.size()); }
    int VariableDataOf(int) const override { return 2; }
    int MoveFolder(int from, int) override { return from; }
    bool RenameOutput() const override { return renameOutput; }

    void Attach(wxWindow& window)
    {
        window.Bind(EVT_HOTFOLDER_DATA,
                    [this](wxCommandEvent& event)
                    {
                        auto* data = static_cast<HotFolderData*>(event.GetClientObject());
                        if (data->listIndex >= 0 && data->listIndex < FolderCount())
                        {
                            const int row = data->listIndex;
                            *data = folders[static_cast<std::size_t>(row)];
                            data->listIndex = row;
                        }
                    });
        window.Bind(EVT_HOTFOLDER_COMMAND,
                    [this](wxCommandEvent& event)
                    {
                        const auto* data = static_cast<DataString*>(event.GetClientObject());
                        commands.push_back(
                            {event.GetId(), data->number, data->flag, data->pointer != nullptr});
                    });
        window.Bind(EVT_EDIT_TEMPLATE,
                    [this](wxCommandEvent& event)
                    {
                        auto* data = static_cast<DataString*>(event.GetClientObject());
                        edited.push_back(data->number);
                        data->number = editAnswer;
                    });
    }
};

// An entry of the menu as it was shown.
struct Entry
{
    bool enabled = false;
    bool checked = false;
    wxItemKind kind = wxITEM_NORMAL;
    wxString label;
};

class HotListMenuTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        SetPictureFolder(wxS(VLX_RESOURCES_DIR "/icons"));
        RegisterKitPictures();
    }
    static void TearDownTestSuite() { SetPictureFolder(wxString()); }

    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "palette", wxPoint(0, 0), wxSize(500, 400));
        m_panel = new wxPanel(m_frame);
        m_list = new wxHotScrl(m_panel, m_palette);
        m_palette.Attach(*m_panel);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_list, 1, wxEXPAND);
        m_panel->SetSizer(sizer);
        m_frame->Show();
    }
    void TearDown() override
    {
        SetMenuPopupRunner(MenuPopupRunner());
        SetModalRunner(ModalRunner());
        m_frame->Destroy();
    }

    void Fill(const std::vector<HotFolderData>& folders)
    {
        m_palette.folders = folders;
        m_list->Clear(true);
        for (const HotFolderData& f : folders)
            m_list->AddRow(f.path, f.active, true, f.outputAction != 0, false, f.xmlControl);
        m_list->FinishRows();
    }

    static HotFolderData Folder(const wxString& path)
    {
        HotFolderData data;
        data.path = path;
        return data;
    }

    // Shows the menu for a row; the entries as shown, and then, when
    // choose is given, that entry chosen.
    std::map<int, Entry> Show(int row, int choose = 0)
    {
        std::map<int, Entry> shown;
        SetMenuPopupRunner(
            [&](wxWindow& window, wxMenu& menu, const wxPoint&)
            {
                EXPECT_EQ(&window, m_list);
                for (const wxMenuItem* item : menu.GetMenuItems())
                    if (!item->IsSeparator())
                        shown[item->GetId()] = {item->IsEnabled(),
                                                item->IsCheckable() && item->IsChecked(),
                                                item->GetKind(), item->GetItemLabelText()};
                if (choose != 0)
                {
                    EXPECT_TRUE(ChooseMenuItem(menu, choose)) << choose;
                }
            });
        m_list->ShowContextMenu(row, wxPoint(5, 5));
        return shown;
    }

    void Select(const std::vector<int>& rows, int anchor)
    {
        m_list->DeselectAll();
        for (int row : rows)
            m_list->ClickRow(wxPoint(5, MidY(row)), false, true);
        m_list->SetAnchor(anchor);
    }
    int MidY(int row) const
    {
        const wxRect r = m_list->RowRect(row);
        return r.y + r.height / 2;
    }

    MenuPalette m_palette;
    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    wxHotScrl* m_list = nullptr;
};

std::set<int> Enabled(const std::map<int, Entry>& shown)
{
    std::set<int> ids;
    for (const auto& [id, entry] : shown)
        if (entry.enabled)
            ids.insert(id);
    return ids;
}

} // namespace

TEST_F(HotListMenuTest, WithoutFoldersOnlyTheImportAndTheCaptionsAreOn)
{
    Fill({});
    const std::map<int, Entry> shown = Show(-1);
    EXPECT_EQ(shown.size(), 23u);
    EXPECT_EQ(Enabled(shown),
              (std::set<int>{HotMenu::ImportFolder, HotMenu::OutputCaption, HotMenu::InputCaption}));
    EXPECT_EQ(m_list->GetAnchor(), -1);
    // A row beyond the list opens nothing.
    EXPECT_TRUE(Show(0).empty());
}

// A menu for no row while two rows are selected: the commands on one folder
// and the entries that need the anchor are off, the settings of the
// selection stay on.
TEST_F(HotListMenuTest, AMenuForNoRowLeavesNoAnchor)
{
    Fill({Folder("/jobs/a/"), Folder("/jobs/b/"), Folder("/jobs/c/")});
    Select({0, 2}, 2);
    const std::map<int, Entry> shown = Show(-1);
    EXPECT_EQ(m_list->GetAnchor(), -1);
    EXPECT_EQ(m_list->GetSelection(), (std::vector<int>{0, 2}));
    for (int off : {HotMenu::EditTemplate, HotMenu::ReplaceWithActual, HotMenu::MoveInput,
                    HotMenu::CopyLog, HotMenu::LogOnImpositionError})
        EXPECT_FALSE(shown.at(off).enabled) << off;
    for (int on : {HotMenu::Active, HotMenu::NoAction, HotMenu::CopyOutput, HotMenu::DeleteInput,
                   HotMenu::InputXml, HotMenu::PreflightFatal, HotMenu::CreateLog,
                   HotMenu::SelectAll, HotMenu::Deselect, HotMenu::DeleteFolders,
                   HotMenu::MoveFolder, HotMenu::ImportFolder})
        EXPECT_TRUE(shown.at(on).enabled) << on;
}

// The clicked folder's settings merged with the other selected folders':
// what differs is shown as mixed, unchecked.
TEST_F(HotListMenuTest, SettingsThatDifferAreShownMixed)
{
    HotFolderData a = Folder("/jobs/a/");
    a.outputAction = HotFolderData::ActionMove;
    a.copyLog = true;
    a.preflightErrorsFatal = true;
    a.createLog = false;
    a.active = true;
    HotFolderData b = a;
    b.path = "/jobs/b/";

    struct Case
    {
        const char* name;
        void (*change)(HotFolderData&);
        std::vector<int> mixed;
    };
    const Case cases[] = {
        {"the same", [](HotFolderData&) {}, {}},
        {"output actions", [](HotFolderData& f) { f.outputAction = HotFolderData::ActionCopy; },
         {HotMenu::NoAction}},
        {"preflight", [](HotFolderData& f) { f.preflightErrorsFatal = false; },
         {HotMenu::PreflightFatal}},
        {"log switch", [](HotFolderData& f) { f.createLog = true; },
         {HotMenu::CreateLog, HotMenu::LogOnImpositionError}},
        {"active", [](HotFolderData& f) { f.active = false; }, {HotMenu::Active}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HotFolderData other = b;
        c.change(other);
        Fill({a, other});
        Select({0, 1}, 0);
        const std::map<int, Entry> shown = Show(0);
        EXPECT_EQ(m_list->GetMixedEntries(), c.mixed);
        const bool outputMixed = other.outputAction != a.outputAction;
        for (int id = HotMenu::NoAction; id <= HotMenu::CopyOutput; ++id)
        {
            EXPECT_EQ(shown.at(id).kind, outputMixed ? wxITEM_NORMAL : wxITEM_RADIO) << id;
            EXPECT_EQ(shown.at(id).checked, !outputMixed && id == HotMenu::NoAction + 3) << id;
        }
        // Copying the log goes with moving or copying the output, when the
        // folders agree on it.
        EXPECT_EQ(shown.at(HotMenu::CopyLog).enabled, !outputMixed);
        EXPECT_EQ(shown.at(HotMenu::CopyLog).checked, !outputMixed);
        EXPECT_EQ(shown.at(HotMenu::PreflightFatal).checked,
                  other.preflightErrorsFatal == a.preflightErrorsFatal);
        EXPECT_EQ(shown.at(HotMenu::Active).checked, other.active);
        // A check entry on which the folders differ is unchecked with a dash
        // before its label; the others keep their plain labels.
        const std::pair<int, const char*> checks[] = {
            {HotMenu::Active, "HOT/ACTIVE"},
            {HotMenu::PreflightFatal, "HOT/PREFLIGHTERRORASFATAL"},
            {HotMenu::CreateLog, "HOT/CREATELOG"},
            {HotMenu::LogOnImpositionError, "HOT/CREATELOGONIMPOERR"}};
        for (const auto& [id, key] : checks)
        {
            const bool mixed = std::find(c.mixed.begin(), c.mixed.end(), id) != c.mixed.end();
            const wxString plain = wxMenuItem::GetLabelText(GetTextForKey(key));
            EXPECT_EQ(shown.at(id).label, mixed ? wxString::FromUTF8("\xE2\x80\x93 ") + plain : plain) << id;
            if (mixed)
            {
                EXPECT_FALSE(shown.at(id).checked) << id;
            }
        }
    }
}

TEST_F(HotListMenuTest, TheInputAndLogEntriesFollowTheirSwitches)
{
    HotFolderData f = Folder("/jobs/a/");
    f.inputAction = HotFolderData::InputMove;
    f.createLog = true;
    Fill({f});
    Select({0}, 0);
    std::map<int, Entry> shown = Show(0);
    EXPECT_TRUE(shown.at(HotMenu::MoveInput).checked);
    EXPECT_TRUE(shown.at(HotMenu::MoveInput).enabled);
    EXPECT_FALSE(shown.at(HotMenu::DeleteInput).checked);
    // With the log on, a log on imposition errors is implied.
    EXPECT_TRUE(shown.at(HotMenu::LogOnImpositionError).checked);
    EXPECT_FALSE(shown.at(HotMenu::LogOnImpositionError).enabled);
    // Copying the log needs a moved or copied output.
    EXPECT_FALSE(shown.at(HotMenu::CopyLog).enabled);

    // Without renamed outputs the inputs are always deleted.
    m_palette.renameOutput = false;
    m_palette.folders[0].createLog = false;
    shown = Show(0);
    EXPECT_TRUE(shown.at(HotMenu::DeleteInput).checked);
    EXPECT_FALSE(shown.at(HotMenu::MoveInput).checked);
    EXPECT_FALSE(shown.at(HotMenu::MoveInput).enabled);
    EXPECT_FALSE(shown.at(HotMenu::LogOnImpositionError).checked);
    EXPECT_TRUE(shown.at(HotMenu::LogOnImpositionError).enabled);
}

// Each entry hands its command to the palette with its target: the anchor,
// or the one selected row; check entries with their new state.
TEST_F(HotListMenuTest, EachEntryHandsItsCommandToThePalette)
{
    HotFolderData f = Folder("/jobs/a/");
    f.active = true;
    Fill({f, Folder("/jobs/b/"), Folder("/jobs/c/")});
    struct Case
    {
        int id;
        int row; // the menu's row
        MenuPalette::Command expected;
    };
    const Case cases[] = {
        {HotMenu::Active, 0, {HotMenu::Active, 0, false, true}}, // unchecked now
        {HotMenu::InputXml, 1, {HotMenu::InputXml, 1, true, true}},
        {HotMenu::NoAction + 3, 2, {HotMenu::NoAction + 3, 2, true, true}},
        {HotMenu::DeleteFolders, 1, {HotMenu::DeleteFolders, 1, true, true}},
        {HotMenu::ReplaceWithSaved, 0, {HotMenu::ReplaceWithSaved, 0, true, true}},
        {HotMenu::ImportFolder, 2, {HotMenu::ImportFolder, 2, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        m_palette.commands.clear();
        Select({c.row}, c.row);
        Show(c.row, c.id);
        ASSERT_EQ(m_palette.commands.size(), 1u);
        const MenuPalette::Command& got = m_palette.commands[0];
        EXPECT_EQ(got.id, c.expected.id);
        EXPECT_EQ(got.number, c.expected.number);
        if (c.id == HotMenu::Active || c.id == HotMenu::InputXml)
        {
            EXPECT_EQ(got.flag, c.expected.flag);
        }
        EXPECT_EQ(got.withSelection, c.expected.withSelection);
    }

    // Without an anchor the one selected row is the target.
    m_palette.commands.clear();
    Select({1}, 1);
    m_list->SetAnchor(-1);
    SetMenuPopupRunner([](wxWindow&, wxMenu& menu, const wxPoint&) {});
    std::unique_ptr<wxMenu> menu = m_list->BuildContextMenu(HotFolderData());
    EXPECT_TRUE(ChooseMenuItem(*menu, HotMenu::MoveFolder));
    ASSERT_EQ(m_palette.commands.size(), 1u);
    EXPECT_EQ(m_palette.commands[0].number, 1);

    // Select all and none are the list's own.
    Select({0}, 0);
    Show(0, HotMenu::SelectAll);
    EXPECT_EQ(m_list->GetSelection(), (std::vector<int>{0, 1, 2}));
    Show(0, HotMenu::Deselect);
    EXPECT_TRUE(m_list->GetSelection().empty());
    EXPECT_TRUE(m_palette.commands.size() == 1u);
}

// Editing the template asks the palette; its answer decides the message.
TEST_F(HotListMenuTest, EditingTheTemplateTellsWhetherItWasFound)
{
    Fill({Folder("/jobs/a/"), Folder("/jobs/b/")});
    std::vector<wxString> titles;
    ModalRunner runner;
    runner.runDialog = [&titles](wxDialog& dialog)
    {
        titles.push_back(dialog.GetTitle());
        return static_cast<int>(wxID_OK);
    };
    SetModalRunner(runner);
    // The message boxes are asked on the GUI thread: this one.
    SetGuiThreadId(std::this_thread::get_id());
    // -1: the user kept the job in the window at the save question, which
    // needs no message of its own.
    const std::pair<int, std::vector<wxString>> cases[] = {
        {0, {"Error"}}, {1, {"Information"}}, {-1, {}}};
    for (const auto& [answer, shown] : cases)
    {
        SCOPED_TRACE(answer);
        titles.clear();
        m_palette.edited.clear();
        m_palette.editAnswer = answer;
        Select({1}, 1);
        Show(1, HotMenu::EditTemplate);
        EXPECT_EQ(m_palette.edited, std::vector<int>{1});
        EXPECT_EQ(titles, shown);
    }
    SetGuiThreadId(std::thread::id());
}
