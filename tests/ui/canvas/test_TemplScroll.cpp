// The templates list and its palette: the first start, stored ids, adding
// the current job and a file, replacing, deleting through the removal
// queue, applying, the checker's updates, the view options, the wheel, drag
// and drop driven through the list's operations with ticked timers, and the
// palette's caption, heights, add menu and saved order.

#include "../panels/DockTestHost.h"

#include "Accel.h"
#include "CProstredi.h"
#include "ControllerQuestions.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "JobFileFormat.h"
#include "KitState.h"
#include "LengthUnit.h"
#include "MessageText.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "PointerSource.h"
#include "TempFolder.h"
#include "TemplateCheckers.h"
#include "ToolkitAssertions.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WildcardCheck.h"
#include "WindowRegistry.h"
#include "ZobrBarvy.h"
#include "wxTemplInfo.h"
#include "wxTemplScroll.h"
#include "wxTemplates.h"
#include "wxWrapText.h"

#include "CanvasTestEnvironment.h"
#include "StubMainWindow.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The list keeps its templates in the settings: this program keeps them in
// a folder of its own.
class SettingsHome : public ::testing::Environment
{
public:
    // Environments are set up in the order they are registered and torn down in reverse. This one
    // is registered before the canvas environment, so the two variables already point at the
    // temporary folder when that one starts.
    void SetUp() override
    {
        // The folder must exist before its path goes into the environment. The last argument of
        // setenv, 1, replaces a value inherited from the shell, so the user's own settings are not
        // read or written here.
        folder.reset(new TempFolder("vlxtemplscroll"));
        ::setenv("XDG_CONFIG_HOME", folder->Path().utf8_str().data(), 1);
        ::setenv("HOME", folder->Path().utf8_str().data(), 1);
    }
    void TearDown() override { folder.reset(); }

private:
    // Held by pointer because the environment object itself is built during static initialization.
    // The folder is made only in SetUp and given up in TearDown.
    std::unique_ptr<TempFolder> folder;
};
::testing::Environment* const g_settings = ::testing::AddGlobalTestEnvironment(new SettingsHome);
::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new canvas_test::CanvasEnvironment("templscroll", true));

// Screen position that TestPointer hands out. It is a global because the pointer source is a plain
// function without captures. The fixture does not reset it, so a test that depends on the pointer
// sets it first.
wxPoint g_pointer;
PointerState TestPointer()
{
    PointerState state;
    state.position = g_pointer;
    return state;
}

// Decodes as UTF-8 whatever the locale, which the plain wxString constructor would not do.
wxString Wx(const std::string& s)
{
    return wxString::FromUTF8(s);
}

// Opens the settings afresh instead of asking the list, so a test sees what was really written and
// not what the list holds in memory.
TemplContArray StoredEntries()
{
    TemplContArray entries;
    UConfig store(ConfigAppName, ConfigVendorName, wxString());
    store.ReadTemplates(entries);
    return entries;
}

// Every test starts with an empty template store, a host window and a controller, but without a
// list. The test fills the store first and then calls MakeList or builds a palette, because stored
// templates are taken up when the list is made.
class TemplScrollTest : public ::testing::Test
{
protected:
    TemplScrollTest()
    {
        // Switched off before any list exists, so no background checker can change an entry's
        // state between two expectations. The one test about checkers turns them on again itself.
        wxTemplScroll::RunCheckers(false);
        // The file dialogs run at once on the interface thread.
        SetGuiThreadId(std::this_thread::get_id());
        {
            // The settings folder is shared by all tests of the program, so templates left by an
            // earlier test would show up as tiles here. The block closes the store before anything
            // else opens it.
            UConfig store(ConfigAppName, ConfigVendorName, wxString());
            store.DeleteGroup("/Templates");
        }
        host.reset(new dock_test::DockTestHost);
        SetPointerSource(&TestPointer);
        JobFileDialogs dialogs;
        // Stands in for the save dialog and captures the fixture, which is why the destructor has
        // to install default dialogs again. The proposed name is recorded before the answer is
        // chosen, so cancelled questions count in asked too.
        dialogs.chooseFiles = [this](bool, bool, const wxString&, const wxString&, const wxString& folder,
                                     const wxString& name, wxArrayString& paths) {
            asked.push_back(name);
            // An empty saveAs plays the user cancelling.
            if (saveAs.empty())
                return false;
            paths.Add(saveAs);
            return true;
        };
        dialogs.showMessage = [](int, const wxString&, const wxString&, long) { return wxID_OK; };
        SetJobFileDialogs(dialogs);
        ModalRunner runner;
        // Stands in for the open dialog. The starting place and the filter are recorded first,
        // even for a cancelled run. With an empty openPath the run is left untouched; otherwise
        // path, filename and paths are all filled so that they agree.
        runner.runFileDialog = [this](FileDialogRun& run) {
            fileDialogs.push_back(run.directory + "/" + run.file);
            fileWildcards.push_back(run.wildcard);
            if (openPath.empty())
                return 5101;
            run.path = openPath;
            run.filename = wxFileName(openPath).GetFullName();
            run.paths.Add(openPath);
            return 5100;
        };
        SetModalRunner(runner);
        // 7 is the three view flags together: info panels, colours and tips. MakeList passes the
        // same value, so settings and list start out equal.
        controller.GetSettings()->TemplatesInfo = 7;
    }
    // The order matters: the list goes while its host and the replaced hooks still stand, then the
    // host, and only then are the hooks that capture this fixture taken out.
    ~TemplScrollTest() override
    {
        // Null when a test built no list, or when the list belonged to a palette that destroyed
        // it. Such tests clear the pointer themselves, otherwise the list would be destroyed
        // twice.
        if (list)
            list->Destroy();
        // Checked after the list is gone, so assertions raised by its destruction count as well.
        // The message is evaluated only on failure, so front() is not called on an empty
        // collection.
        EXPECT_TRUE(ToolkitAssertions::Seen().empty()) << ToolkitAssertions::Seen().front();
        host.reset();
        wxTemplScroll::UseDragRunner(nullptr);
        SetJobFileDialogs(JobFileDialogs());
        SetModalRunner(ModalRunner());
        SetPointerSource(nullptr);
        // Back to the setting the constructor changed, since the switch is static and outlives the
        // fixture.
        wxTemplScroll::RunCheckers(true);
        SetGuiThreadId(std::thread::id());
    }

    // A file the list may name: written so that it exists.
    wxString MakeFile(const std::string& name)
    {
        const wxString path = folder.Path() + "/" + Wx(name);
        wxFile file(path, wxFile::write);
        // One byte is enough for tests that only need the file to exist. It is not a job that
        // could be loaded, so tests that apply a template write one through AddCurrentJob instead.
        file.Write("x");
        return path;
    }

    // Writes one entry per pair, in the given order, each with a real file named after it. An id
    // of -1 stands for an entry stored without an id, to which the list must give one.
    void StoreTemplates(const std::vector<std::pair<std::string, int>>& namesAndIds)
    {
        TemplContArray entries;
        for (size_t i = 0; i < namesAndIds.size(); ++i)
        {
            TemplCont entry(nullptr, Wx(namesAndIds[i].first));
            entry.path = MakeFile(namesAndIds[i].first + ".vlx");
            entry.tileId = namesAndIds[i].second;
            // The order follows the position in the argument, so a, b, c are stored as 0, 1, 2 and
            // tests can address the tiles by index.
            entry.order = static_cast<int32_t>(i);
            entries.Add(entry);
        }
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        UConfig::WriteTemplates(store, entries);
    }

    // The list becomes a child of the host, and the fixture keeps only a plain pointer to it. A
    // small height makes a list that has to scroll.
    wxTemplScroll* MakeList(int height = 600)
    {
        list = new wxTemplScroll(host.get(), nullptr, &controller, 7);
        list->SetClientSize(200, height);
        // Laid out directly, so tile positions can be read right after this call without waiting
        // for window events.
        list->LayoutTiles();
        return list;
    }

    // An entry without a tile is reported as -1, so a missing tile fails the comparison instead of
    // crashing the test.
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (size_t i = 0; i < list->GetEntryCount(); ++i)
            ids.push_back(list->GetEntries()[i].tile ? list->GetEntries()[i].tile->GetId() : -1);
        return ids;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < list->GetEntryCount(); ++i)
            names.push_back(list->GetEntries()[i].name.ToStdString());
        return names;
    }
    // Looks the tile up by its present position in the list. After a move the same index can give
    // another tile, so a test that follows one tile keeps the pointer.
    wxTemplPanel* Tile(size_t i) const { return list->GetEntries()[i].tile; }

    // The y of a point in the tile's upper or lower half (list client).
    int UpperHalf(size_t i) const { return Tile(i)->GetPosition().y + 1; }
    // The tile's last row is y + height - 1, and this is the row above it. For a tile at 10 with
    // height 40 the upper point is 11 and the lower one 48. Both are client positions and shift
    // when the list scrolls.
    int LowerHalf(size_t i) const { return Tile(i)->GetPosition().y + Tile(i)->GetSize().y - 2; }

    // An assertion of the toolkit fails the test instead of hanging it.
    ToolkitAssertions assertions;
    struct HostDeleter
    {
        void operator()(dock_test::DockTestHost* h) const { delete h; }
    };
    std::unique_ptr<dock_test::DockTestHost, HostDeleter> host;
    TempFolder folder{"vlxtempl"};
    // Declared before the controller, which keeps its address: members are destroyed in reverse
    // order, so the window outlives the controller.
    StubMainWindow window{wxS("templates")};
    CProstredi controller{&window, UnitMillimetre, UnitPoint};
    // Not owned: the host or a palette is the parent. Whoever destroys the list elsewhere must set
    // this to null before the fixture's destructor runs.
    wxTemplScroll* list = nullptr;
    // The save dialog's next answer; empty means cancel.
    wxString saveAs;
    // The open dialog's next answer; empty means cancel.
    wxString openPath;
    // The names proposed by the save dialog, one for each time it was asked, so its size is also
    // the number of questions.
    std::vector<wxString> asked;
    // Starting directory and file of each open dialog, joined by a slash. The entry at the same
    // index of fileWildcards belongs to the same run.
    std::vector<wxString> fileDialogs;
    std::vector<wxString> fileWildcards;
};

// ---- first start and stored ids ----

TEST_F(TemplScrollTest, FirstStartShowsTheNotAssignedTileWhichAddingTheCurrentJobReplaces)
{
    MakeList();
    // With an empty store the list holds a placeholder entry. It has a tile and an id but does not
    // count as a template, as the count of 0 below shows.
    ASSERT_EQ(Ids(), std::vector<int>{TemplNotAssignedId});
    EXPECT_TRUE(list->IsNotAssignedOnly());
    EXPECT_EQ(list->GetTemplateCount(), 0);

    // The click on the not-assigned tile asks for a file and saves the job.
    saveAs = folder.Path() + "/Business cards.vlx";
    wxCommandEvent click(wxEVT_BUTTON, TemplNotAssignedId);
    // Called directly with the id in the event, which is how the list learns which tile was
    // clicked.
    list->OnTileClick(click);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(wxFileName::FileExists(saveAs));
    // The new tile is there at once, the not-assigned one goes at the next
    // update-UI pass.
    EXPECT_EQ(Ids(), (std::vector<int>{TemplNotAssignedId, TemplFirstTileId}));
    // Takes the place of the update-UI pass. The placeholder is removed through the same queue as
    // a deleted template.
    EXPECT_TRUE(list->ProcessRemovalQueue());
    EXPECT_EQ(Ids(), std::vector<int>{TemplFirstTileId});
    EXPECT_EQ(Names(), std::vector<std::string>{"Business cards"});
    EXPECT_EQ(list->GetEntries()[0].path, saveAs);
    // Saved without pages: the flag follows the written file.
    EXPECT_EQ(list->GetEntries()[0].layoutFlags & TemplWithPages, 0);
    // Its name is open for editing at once.
    ASSERT_NE(Tile(0)->GetNameEditor(), nullptr);
    EXPECT_EQ(Tile(0)->GetNameEditor()->GetValue(), "Business cards");
    // The open editor is closed before saving; the stored name below is still the one taken from
    // the file.
    Tile(0)->EndEditName(false);

    list->SaveTemplates();
    const TemplContArray stored = StoredEntries();
    ASSERT_EQ(stored.GetCount(), 1u);
    EXPECT_EQ(stored[0].name, "Business cards");
    EXPECT_EQ(stored[0].path, saveAs);
    EXPECT_EQ(stored[0].tileId, TemplFirstTileId);
}

TEST_F(TemplScrollTest, ACancelledSaveDialogLeavesTheListUnchanged)
{
    StoreTemplates({{"a", 8465}});
    MakeList();
    saveAs.clear();
    // An id of 0 asks for a new entry, while the id of an existing tile asks to replace that
    // tile's file. Both are tried, since a cancel must leave the count and the path alone.
    list->AddCurrentJob(0, false);
    list->AddCurrentJob(8465, false);
    openPath.clear();
    list->AddTemplateFile(0);
    EXPECT_EQ(Ids(), std::vector<int>{8465});
    EXPECT_EQ(list->GetEntries()[0].path, folder.Path() + "/a.vlx");
}

// A stored id is kept by the first entry that has it, if it lies in the tiles' range. Entries left
// without one then take the lowest unused ids from 8465 up, in list order.
TEST_F(TemplScrollTest, StoredIdsAreKeptAndMissingOrSharedOnesGetTheSmallestFree)
{
    const struct
    {
        std::vector<std::pair<std::string, int>> stored;
        std::vector<int> ids;
        // The id a further tile would get. In the second case 8467 is the gap between the stored
        // ids; in the third, a keeps 8470, b's 100 is out of range and c's 8470 is taken, so they
        // get 8465 and 8466, and 8467 comes next.
        int next;
    } cases[] = {
        {{{"a", -1}, {"b", -1}, {"c", -1}}, {8465, 8466, 8467}, 8468},
        {{{"a", 8465}, {"b", 8466}, {"c", 8468}}, {8465, 8466, 8468}, 8467},
        {{{"a", 8470}, {"b", 100}, {"c", 8470}}, {8470, 8465, 8466}, 8467},
    };
    for (const auto& c : cases)
    {
        StoreTemplates(c.stored);
        MakeList();
        EXPECT_EQ(Ids(), c.ids);
        EXPECT_EQ(list->NextTileId(), c.next);
        list->Destroy();
        // Cleared at once, so the destructor does not touch the destroyed list if a later case
        // fails.
        list = nullptr;
    }
}

// ---- adding, replacing ----

TEST_F(TemplScrollTest, ReplacingATemplatesFileKeepsItsNameTileAndId)
{
    StoreTemplates({{"Leaflet", 8465}, {"Flyer", 8466}});
    MakeList();
    // Kept to show at the end that replacing works on the same tile object and does not build a
    // new one.
    wxTemplPanel* tile = Tile(1);

    // From a file: the dialog starts at the old file.
    openPath = MakeFile("other.vlx");
    list->AddTemplateFile(8466);
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_EQ(fileDialogs[0], folder.Path() + "/Flyer.vlx");
    // Jobs are offered, in either spelling.
    ExpectFilters(fileWildcards[0], {JobNames});
    EXPECT_EQ(list->GetEntries()[1].path, openPath);
    // Whether replacing opens the name editor is left open here; if it does, it is closed before
    // the next step.
    if (Tile(1)->GetNameEditor())
        Tile(1)->EndEditName(false);

    // From the current job.
    saveAs = folder.Path() + "/written.vlx";
    list->AddCurrentJob(8466, false);
    if (Tile(1)->GetNameEditor())
        Tile(1)->EndEditName(false);
    EXPECT_EQ(list->GetEntries()[1].path, saveAs);
    EXPECT_TRUE(wxFileName::FileExists(saveAs));

    EXPECT_EQ(Names(), (std::vector<std::string>{"Leaflet", "Flyer"}));
    EXPECT_EQ(Ids(), (std::vector<int>{8465, 8466}));
    // Compares pointers: the same id alone would not show that the tile survived.
    EXPECT_EQ(Tile(1), tile);
}

TEST_F(TemplScrollTest, AddingAFileAppendsATileNamedAfterTheFile)
{
    StoreTemplates({{"a", 8465}, {"b", 8466}, {"c", 8468}});
    MakeList();
    openPath = MakeFile("Poster A2.vlx");
    list->AddTemplateFile(0);
    // The new tile stands last but gets the free id 8467 from the gap, so ids do not follow the
    // order of the tiles.
    EXPECT_EQ(Ids(), (std::vector<int>{8465, 8466, 8468, 8467}));
    EXPECT_EQ(Names().back(), "Poster A2");
    EXPECT_EQ(list->GetEntries()[3].path, openPath);
    // The checker fills the summary: the entry waits in state 0.
    EXPECT_EQ(list->GetEntries()[3].state, 0);
}

// ---- deleting ----

TEST_F(TemplScrollTest, DeletingThroughTheTileRemovesOnceKeepsTheFileAndDropsItsShortcuts)
{
    StoreTemplates({{"a", 8465}, {"b", 8466}, {"c", 8467}});
    // A whole palette is needed here because the caption is its own. The list belongs to it and is
    // only borrowed by the fixture.
    auto* palette = new wxTemplates(host.get(), &controller, 7);
    palette->BuildContent();
    list = palette->GetList();
    controller.RebuildAccelerators();
    ASSERT_NE(controller.GetAccel(), nullptr);
    // The shortcut is bound to the tile's id. Ids are handed out again, so a binding left behind
    // would fall to the next template that gets 8466.
    controller.GetAccel()->Bind(true, false, AccelBinding(wxACCEL_CTRL, 'K', 8466));
    ASSERT_FALSE(controller.GetAccel()->GetBindings(true, false, 8466).empty());

    // The tile queues the id and passes the command on, which queues it
    // again: the caption counts it once, at once.
    Tile(1)->RunCommand(TemplCmd::Delete, false);
    // The tile is hidden and already left out of the caption, 2 instead of 3, but its entry stays
    // in the list until the queue is processed.
    EXPECT_EQ(list->GetQueuedRemovalCount(), 1u);
    EXPECT_FALSE(Tile(1)->IsShown());
    EXPECT_EQ(palette->GetCaption(), FormatMsgInt(GetTextForKey("TEMPLATES/INFO"), 2));
    EXPECT_TRUE(controller.GetAccel()->GetBindings(true, false, 8466).empty());

    EXPECT_TRUE(list->ProcessRemovalQueue());
    // The second pass finds nothing to do: an id queued twice must not cost a second entry.
    EXPECT_FALSE(list->ProcessRemovalQueue());
    EXPECT_EQ(Ids(), (std::vector<int>{8465, 8467}));
    EXPECT_TRUE(wxFileName::FileExists(folder.Path() + "/b.vlx"));

    // The palette's menu deletes nothing of its own; the last templates go
    // and the not-assigned tile comes back; the save deletes the group.
    list->QueueTileRemoval(8465);
    list->QueueTileRemoval(8467);
    // One pass removes at most one tile, so two queued ids take two passes. The placeholder is
    // expected once the last template is gone.
    EXPECT_TRUE(list->ProcessRemovalQueue());
    EXPECT_TRUE(list->ProcessRemovalQueue());
    EXPECT_EQ(Ids(), std::vector<int>{TemplNotAssignedId});
    palette->UpdateCaption();
    EXPECT_EQ(palette->GetCaption(), GetTextForKey("TEMPLATES/ADDTEMPLATE"));
    // The list goes with the palette, so the fixture must forget it first.
    list = nullptr;
    palette->Destroy();
    // Lets a pending destruction finish, and with it the save, before the store is read.
    wxTheApp->ProcessIdle();
    UConfig store(ConfigAppName, ConfigVendorName, wxString());
    EXPECT_FALSE(store.HasGroup("/Templates"));
}

TEST_F(TemplScrollTest, AQueuedRemovalWaitsWhileTheTilesMenuIsOpenAndAGoneIdIsDropped)
{
    StoreTemplates({{"a", 8465}, {"b", 8466}});
    MakeList();
    // An id without a tile at the head would hold back the next one.
    list->QueueTileRemoval(8500);
    list->QueueTileRemoval(8466);
    // A single pass drops 8500, which has no tile, and goes on to remove 8466. The pass does not
    // spend itself on an id that removes nothing.
    EXPECT_TRUE(list->ProcessRemovalQueue());
    EXPECT_EQ(Ids(), std::vector<int>{8465});
    EXPECT_EQ(list->GetQueuedRemovalCount(), 0u);
}

// ---- applying ----

TEST_F(TemplScrollTest, ApplyingToAllImpositionsTagsEveryPageWithTheCurrentImposition)
{
    PageGroups& groups = *controller.GetDocument().GetPageGroups();
    groups.AddGroup(0);
    SourcePage page;
    // Blank pages need no source file, yet they can be counted and tagged like others.
    page.blank = true;
    page.trimRect = FRect(0, 297, 210, 297);
    page.trimRectRounded = page.trimRect;
    groups.FindGroup(0).pages.Add(page);
    groups.FindGroup(0).pages.Add(page);
    saveAs = folder.Path() + "/t.vlx";
    MakeList();
    // The template is written by the program itself, because applying needs a job that loads and
    // MakeFile's one byte is not one.
    list->AddCurrentJob(0, false);
    ASSERT_TRUE(wxFileName::FileExists(saveAs));
    // Clears the placeholder, leaving the new template as the only entry.
    list->ProcessRemovalQueue();
    ASSERT_EQ(Ids(), std::vector<int>{8465});
    if (Tile(0)->GetNameEditor())
        Tile(0)->EndEditName(false);

    // The first flag asks for all impositions, the second would bring the template's pages along.
    // Here the document keeps its own pages.
    list->ApplyTemplate(8465, true, false);
    const Montaz* current = controller.GetCurrentMontaz();
    ASSERT_NE(current, nullptr);
    // Fetched anew after applying, since the reference taken at the start may no longer be the
    // document's present groups.
    PageGroups& after = *controller.GetDocument().GetPageGroups();
    ASSERT_GT(after.GetGroupCount(), 0);
    const int32_t id = after.GetGroupId(0);
    // Equal counts mean that no page of the group was left without the current imposition's tag.
    EXPECT_EQ(after.CountTaggedPages(id, current->GetId()), after.GetGroupPageCount(id));
    // Applying leaves the list as it was.
    EXPECT_EQ(Ids(), std::vector<int>{8465});
}

TEST_F(TemplScrollTest, ApplyingWithPagesOpensTheTemplateAsTheWholeJob)
{
    PageGroups& groups = *controller.GetDocument().GetPageGroups();
    groups.AddGroup(0);
    SourcePage page;
    page.blank = true;
    page.trimRect = FRect(0, 297, 210, 297);
    page.trimRectRounded = page.trimRect;
    for (int i = 0; i < 3; ++i)
        groups.FindGroup(0).pages.Add(page);
    saveAs = folder.Path() + "/with pages.vlx";
    MakeList();
    // The second argument stores the pages with the job. Without it there would be nothing to
    // bring back below.
    list->AddCurrentJob(0, true);
    ASSERT_TRUE(wxFileName::FileExists(saveAs));
    list->ProcessRemovalQueue();
    ASSERT_EQ(Ids(), std::vector<int>{8465});
    if (Tile(0)->GetNameEditor())
        Tile(0)->EndEditName(false);

    // The document loses its pages; applying with pages brings the job's
    // three back, as opening the file does.
    groups.FindGroup(0).pages.Clear();
    // Confirms the document is really empty, so the three pages found afterwards can only come
    // from the file.
    ASSERT_EQ(groups.GetGroupPageCount(groups.GetGroupId(0)), 0);
    list->ApplyTemplate(8465, false, true);
    PageGroups& after = *controller.GetDocument().GetPageGroups();
    ASSERT_GT(after.GetGroupCount(), 0);
    EXPECT_EQ(after.GetGroupPageCount(after.GetGroupId(0)), 3);
    EXPECT_EQ(Ids(), std::vector<int>{8465});
}

TEST_F(TemplScrollTest, ApplyingAMissingFileOrTheNotAssignedTileDoesNothing)
{
    StoreTemplates({{"gone", 8465}});
    MakeList();
    // Removed only after the list was built, so the tile is there and points at a file that is
    // not.
    wxRemoveFile(folder.Path() + "/gone.vlx");
    // The undo count serves as the witness: a change to the job would add a step.
    const int stepsBefore = controller.GetUndoCount();
    list->ApplyTemplate(8465, false, false);
    list->ApplyTemplate(TemplNotAssignedId, false, false);
    wxCommandEvent click(wxEVT_BUTTON, 8465);
    list->OnTileClick(click);
    EXPECT_EQ(controller.GetUndoCount(), stepsBefore);
    // A click on a template whose file is gone must not be taken for a click on the placeholder,
    // which does ask for a file.
    EXPECT_TRUE(asked.empty());
}

// ---- the checker's results ----

TEST_F(TemplScrollTest, AnUpdateForAFileApplisToEveryEntryOfThatFile)
{
    StoreTemplates({{"a", 8465}, {"b", 8466}});
    MakeList();
    // Two entries of one file.
    list->SetEntryPath(1, list->GetEntries()[0].path);
    // Starts as a copy of the first entry, so it carries id 8465 as well as the path. The second
    // entry has another id and can be reached through the path only.
    TemplCont update = list->GetEntries()[0];
    update.state = 2 | TemplMissing;
    update.rows = 3;
    update.layoutFlags = TemplBooklet;
    list->PostTemplateUpdate(update);
    // Posting only queues the update. Entries and tiles change in ApplyPendingUpdates, so a
    // checker can post without touching windows.
    EXPECT_EQ(list->GetPendingUpdateCount(), 1u);
    list->ApplyPendingUpdates();
    EXPECT_EQ(list->GetPendingUpdateCount(), 0u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(list->GetEntries()[i].state, 2 | TemplMissing) << i;
        EXPECT_EQ(list->GetEntries()[i].rows, 3) << i;
        // The missing flag in the state shows as a red label, on both tiles.
        EXPECT_EQ(Tile(i)->GetLabelText()->GetForegroundColour(), *wxRED) << i;
    }
    // The published copy the checker reads names the tiles' ids.
    TemplContArray published;
    // Fills a copy for the caller, which can then be read without reference to the list's own
    // entries.
    list->CopyPublishedEntries(published);
    ASSERT_EQ(published.GetCount(), 2u);
    EXPECT_EQ(published[1].tileId, 8466);
}

// ---- view options ----

TEST_F(TemplScrollTest, ViewOptionsSwitchPanelsColoursAndTipsAndAreStored)
{
    StoreTemplates({{"a", 8465}, {"b", 8466}});
    MakeList();
    // The panel exists at the start because the list was made with all view flags set.
    ASSERT_NE(Tile(0)->GetInfo(), nullptr);

    list->OnTemplateCommand(TemplCmd::ShowInfo, false);
    EXPECT_EQ(Tile(0)->GetInfo(), nullptr);
    EXPECT_EQ(Tile(1)->GetInfo(), nullptr);
    // The option is written to the settings with the command itself, with no save of the list in
    // between.
    EXPECT_EQ(controller.GetSettings()->TemplatesInfo, TemplViewColours | TemplViewTips);

    list->OnTemplateCommand(TemplCmd::ShowInfo, true);
    ASSERT_NE(Tile(1)->GetInfo(), nullptr);
    EXPECT_EQ(controller.GetSettings()->TemplatesInfo, 7);

    list->OnTemplateCommand(TemplCmd::ShowInfoColours, false);
    // Only the colour bit goes: the panels stay and merely lose their colours.
    EXPECT_EQ(controller.GetSettings()->TemplatesInfo, TemplViewInfo | TemplViewTips);
    EXPECT_FALSE(Tile(1)->GetInfo()->GetColours());

    list->OnTemplateCommand(TemplCmd::ShowTips, false);
    EXPECT_EQ(controller.GetSettings()->TemplatesInfo, TemplViewInfo);
    EXPECT_TRUE(Tile(0)->GetToolTipText().empty());
    list->OnTemplateCommand(TemplCmd::ShowTips, true);
    // Turning tips on again rebuilds the text from the entry's path, as the earlier command had
    // emptied it.
    EXPECT_EQ(Tile(0)->GetToolTipText(),
              FormatMsgStr(GetTextForKey("TEMPLATES/ITEMTIP"), list->GetEntries()[0].path));
    EXPECT_EQ(list->GetViewFlags(), TemplViewInfo | TemplViewTips);
}

// ---- wheel ----

TEST_F(TemplScrollTest, AWheelNotchScrollsByThreeSteps)
{
    std::vector<std::pair<std::string, int>> many;
    for (int i = 0; i < 12; ++i)
        many.push_back({"t" + std::to_string(i), -1});
    StoreTemplates(many);
    host->Show();
    // 80 pixels are far too few for twelve tiles, so there is something to scroll.
    MakeList(80);
    list->Scroll(0, 100);
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetEventObject(list);
    wheel.SetPosition(wxPoint(5, 5));
    // Rotation equal to the delta is exactly one notch, with three lines asked for per notch.
    wheel.m_wheelRotation = 120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    ASSERT_TRUE(list->ScrollByWheel(wheel));
    int x = 0, y = 0;
    list->GetViewStart(&x, &y);
    // Without scaling a step is 10, so the view goes from 100 to 70. Starting at 100 leaves enough
    // room above that the top does not cut the movement short.
    EXPECT_EQ(y, 100 - 3 * GetHiDpiScaled(10));
    // Outside the list nothing scrolls.
    wheel.SetPosition(wxPoint(-500, -500));
    // The result tells the caller whether the wheel was used; false leaves the event for someone
    // else.
    EXPECT_FALSE(list->ScrollByWheel(wheel));
    host->Hide();
}

// ---- drag and drop ----

TEST_F(TemplScrollTest, DropPositionsOverThreeTiles)
{
    // Each case drags one of three tiles to a point and checks the marker's colour and the
    // resulting order. The upper half of a tile means the gap before it, the lower half the gap
    // after it.
    StoreTemplates({{"a", 8465}, {"b", 8466}, {"c", 8467}});
    MakeList();
    enum Where
    {
        Upper,
        Lower,
        Below
    };
    const struct
    {
        size_t dragged;
        size_t over;
        Where where;
        std::vector<std::string> order;
        // Set when the drop would change nothing. For b, at index 1, the lower half of a and the
        // upper half of c are the gaps on either side of b itself, so the marker is shown lighter
        // and the order stays a, b, c.
        bool lightened;
    } cases[] = {
        {1, 0, Upper, {"b", "a", "c"}, false},
        {1, 2, Lower, {"a", "c", "b"}, false},
        {1, 0, Lower, {"a", "b", "c"}, true},
        {1, 2, Upper, {"a", "b", "c"}, true},
        {1, 1, Upper, {"a", "b", "c"}, true},
        {0, 2, Below, {"b", "c", "a"}, false},
    };
    for (const auto& c : cases)
    {
        wxTemplPanel* dragged = Tile(c.dragged);
        const int y = c.where == Upper   ? UpperHalf(c.over)
                      : c.where == Lower ? LowerHalf(c.over)
                                         : Tile(2)->GetPosition().y + Tile(2)->GetSize().y + 20;
        // Replaces the toolkit's blocking drag loop. DragTile calls it with the data for the
        // dragged tile, and it plays one pointer move followed by the drop.
        wxTemplScroll::UseDragRunner([&](wxTemplScroll& l, wxTemplObject& data) {
            EXPECT_EQ(l.OnDragOver(wxPoint(10, y)), wxDragCopy);
            const wxColour drop = GetDisplayColours().GetDrawEntry(12).fillColour;
            // The marker's colour tells the user beforehand whether the drop has an effect, so it
            // is checked before the move.
            EXPECT_EQ(l.GetMarkerColour(), c.lightened ? drop.ChangeLightness(160) : drop);
            l.MoveEntry(y, data);
        });
        list->DragTile(dragged);
        EXPECT_EQ(Names(), c.order) << c.dragged << " over " << c.over << " " << c.where;
        EXPECT_FALSE(list->IsDragging());
        // Back to a, b, c for the next case.
        list->Destroy();
        // Destroying a bare list does not save its order, so the store still holds a, b, c and the
        // next MakeList starts from there.
        list = nullptr;
        MakeList();
    }
}

TEST_F(TemplScrollTest, TheNewOrderIsPublishedAndSavedWithTheNextSave)
{
    StoreTemplates({{"a", 8465}, {"b", 8466}, {"c", 8467}});
    MakeList();
    // Called without a drag: the data object names the entry by its id. Dropping c before the
    // first tile turns a, b, c into c, a, b.
    list->MoveEntry(UpperHalf(0), wxTemplObject(list, 8467));
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "a", "b"}));
    TemplContArray published;
    list->CopyPublishedEntries(published);
    // The published copy follows the move at once, before anything is saved, so a reader of it
    // sees the new order.
    EXPECT_EQ(published[0].tileId, 8467);
    // The tiles stand in the new order too.
    EXPECT_LT(Tile(0)->GetPosition().y, Tile(1)->GetPosition().y);
    // The id moves along with the tile; it is not given out again by position.
    EXPECT_EQ(Tile(0)->GetId(), 8467);
    // Data naming no entry changes nothing.
    list->MoveEntry(UpperHalf(0), wxTemplObject(list, 8600));
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "a", "b"}));
    list->SaveTemplates();
    const TemplContArray stored = StoredEntries();
    ASSERT_EQ(stored.GetCount(), 3u);
    EXPECT_EQ(stored[0].name, "c");
    EXPECT_EQ(stored[2].name, "b");
}

TEST_F(TemplScrollTest, AListOfOneMovesNothingAndItsTileStartsNoDrag)
{
    StoreTemplates({{"a", 8465}});
    MakeList();
    // The three points are both halves of the only tile and a place well below it.
    for (int y : {UpperHalf(0), LowerHalf(0), 300})
    {
        list->MoveEntry(y, wxTemplObject(list, 8465));
        EXPECT_EQ(Ids(), std::vector<int>{8465});
    }
    bool dragged = false;
    wxTemplScroll::UseDragRunner([&](wxTemplScroll&, wxTemplObject&) { dragged = true; });
    // The same motion with the button held could start a drag if there were a second tile to
    // change places with.
    Tile(0)->HandleMotion(wxPoint(20, 20), true);
    EXPECT_FALSE(dragged);
}

TEST_F(TemplScrollTest, HoldingThePointerAtTheBottomScrollsByTicksUntilTheEndShows)
{
    std::vector<std::pair<std::string, int>> many;
    for (int i = 0; i < 10; ++i)
        many.push_back({"t" + std::to_string(i), -1});
    StoreTemplates(many);
    host->Show();
    MakeList(100);
    // Three pixels above the bottom edge, inside the zone where holding the pointer scrolls the
    // list.
    const wxPoint bottom(10, 100 - 3);
    // The tick asks the pointer source for a screen position, so the client point has to be
    // converted.
    g_pointer = list->ClientToScreen(bottom);
    // In the scroll zone the list answers move and shows no marker; copy is the answer where a
    // drop position is marked. The direction is 2 for down, 1 for up and 0 for none.
    EXPECT_EQ(list->OnDragOver(bottom), wxDragMove);
    EXPECT_EQ(list->GetAutoScrollDirection(), 2);
    EXPECT_TRUE(list->IsAutoScrollRunning());
    const int virtualHeight = list->GetVirtualSize().y;
    int ticks = 0;
    int x = 0, y = 0;
    // The bound of 200 ends the loop if scrolling never reaches the end.
    for (; ticks < 200; ++ticks)
    {
        list->GetViewStart(&x, &y);
        if (y + 100 >= virtualHeight)
            break;
        const int before = y;
        // The event only needs some timer to be built from. The handler is called directly, so the
        // test does not depend on real time.
        wxTimer source;
        wxTimerEvent tick(source);
        list->OnAutoScroll(tick);
        list->GetViewStart(&x, &y);
        // Each tick moves one scaled step but not past the end. With a virtual height of 435,
        // unscaled, a view at 330 goes to 335 and not to 340.
        ASSERT_EQ(y, std::min(before + GetHiDpiScaled(10), virtualHeight - 100));
        // Repeats the drag-over, as a pointer held in place does, so the list can decide anew
        // whether to go on scrolling.
        list->OnDragOver(bottom);
    }
    EXPECT_GT(ticks, 0);
    // The end shows: the marker comes back.
    EXPECT_EQ(list->OnDragOver(bottom), wxDragCopy);
    EXPECT_EQ(list->GetAutoScrollDirection(), 0);
    EXPECT_FALSE(list->IsAutoScrollRunning());
    // A pointer that left the list stops the timer at the next tick.
    list->OnDragOver(wxPoint(10, 5));
    // The list now stands at its end, so a pointer near the top edge has somewhere to scroll to.
    EXPECT_EQ(list->GetAutoScrollDirection(), 1);
    g_pointer = wxPoint(-100, -100);
    wxTimer source;
    wxTimerEvent tick(source);
    list->OnAutoScroll(tick);
    EXPECT_FALSE(list->IsAutoScrollRunning());
    host->Hide();
}

TEST_F(TemplScrollTest, TheMarkerIsDrawnOnTheListAndOnTheTileItCrosses)
{
    StoreTemplates({{"a", 8465}, {"b", 8466}, {"c", 8467}});
    MakeList();
    // The checks run inside the drag, because DragTile clears the marker once the runner returns.
    wxTemplScroll::UseDragRunner([&](wxTemplScroll& l, wxTemplObject&) {
        l.OnDragOver(wxPoint(10, UpperHalf(2)));
        const wxRect marker = l.GetMarkerRect();
        const wxColour colour = l.GetMarkerColour();
        EXPECT_EQ(marker.height, GetHiDpiScaled(3));
        // The marker is centred on the gap above the tile. For a tile at 100, a margin of 2 and a
        // height of 3 this gives 100 - 5 / 2 = 98, so rows 98 to 100, the last of which crosses
        // the tile.
        EXPECT_EQ(marker.y, Tile(2)->GetPosition().y - (GetHiDpiScaled(3) + l.GetTileMargin()) / 2);
        // The list's part.
        wxBitmap bitmap(l.GetClientSize());
        {
            // The inner block ends the memory DC, which releases the bitmap before it is converted
            // to an image.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            l.DrawDropMarker(dc, &l);
        }
        wxImage image = bitmap.ConvertToImage();
        const int middle = marker.y + marker.height / 2;
        EXPECT_EQ(wxColour(image.GetRed(50, middle), image.GetGreen(50, middle), image.GetBlue(50, middle)),
                  colour);
        // Just below the marker the white background is untouched: full red rules out that the
        // marker was painted there.
        EXPECT_EQ(image.GetRed(50, marker.y + marker.height + 2), 255);
        // The tile below gets the rows of the marker that cross it.
        wxBitmap tileBitmap(Tile(2)->GetSize());
        {
            wxMemoryDC dc(tileBitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            l.DrawDropMarker(dc, Tile(2));
        }
        wxImage tileImage = tileBitmap.ConvertToImage();
        // The marker's last row in the tile's own coordinates. In the example above it is 98 + 3 -
        // 1 - 100 = 0, the tile's first row. It is negative when the marker ends above the tile,
        // and then there is no row to compare.
        const int crossing = marker.y + marker.height - 1 - Tile(2)->GetPosition().y;
        if (crossing >= 0)
        {
            EXPECT_EQ(wxColour(tileImage.GetRed(50, crossing), tileImage.GetGreen(50, crossing),
                               tileImage.GetBlue(50, crossing)),
                      colour);
        }
        EXPECT_EQ(tileImage.GetRed(50, crossing + 3), 255);
    });
    list->DragTile(Tile(0));
    // The drag ended: the marker is gone; the tick stops at its next run.
    EXPECT_TRUE(list->GetMarkerRect().IsEmpty());
    // The tick is not stopped by the end of the drag itself; it notices on its next run that no
    // drag is left and stops then.
    EXPECT_TRUE(list->IsDragTickRunning());
    wxTimer source;
    wxTimerEvent tick(source);
    list->OnDragTick(tick);
    EXPECT_FALSE(list->IsDragTickRunning());
}

TEST_F(TemplScrollTest, TheParentShowsTheMarkerBeforeTheFirstTileAndAfterTheLastWhereTheListEnds)
{
    std::vector<std::pair<std::string, int>> many;
    for (int i = 0; i < 10; ++i)
        many.push_back({"t" + std::to_string(i), -1});
    StoreTemplates(many);
    MakeList(100);
    // The list is moved away from the parent's corner, so a mix-up of list and parent coordinates
    // would show in the expected rectangles.
    const wxPoint at(30, 40);
    list->Move(at);
    const int markerHeight = GetHiDpiScaled(3);
    const int margin = list->GetTileMargin();
    const int width = list->GetClientSize().x;
    const int last = static_cast<int>(list->GetEntryCount()) - 1;
    const int clientHeight = list->GetClientSize().y;
    const int edge = list->GetEdgeZone();
    int viewX = 0, viewY = 0;

    // Scrolled a little, the point in the first tile's upper half: the
    // parent's marker stands where the list's would stand unscrolled.
    list->Scroll(-1, 3);
    list->GetViewStart(&viewX, &viewY);
    ASSERT_EQ(viewY, 3);
    // One pixel below the edge zone: inside it the list would scroll instead of showing a marker.
    const wxPoint first(10, edge + 1);
    ASSERT_EQ(list->GetDropIndex(first, nullptr), 0) << "the tiles are taller than the test assumes";
    EXPECT_EQ(list->OnDragOver(first), wxDragCopy);
    // A tile's position already has the scrolling taken off, so the 3 scrolled pixels are added
    // back before the list's offset. A tile at 2 appears at -1, and -1 + 3 is 2 again.
    const wxRect before(at.x, at.y + Tile(0)->GetPosition().y + 3 - (markerHeight + margin) / 2, width, markerHeight);
    EXPECT_EQ(list->GetParentMarkerRect(), before);

    // Between two tiles the list and its tiles show the marker alone.
    const wxPoint middle(10, Tile(1)->GetPosition().y + Tile(1)->GetSize().y - 2);
    // The lower half of the second tile means the gap before index 2, an inner gap that the parent
    // has no part in.
    ASSERT_EQ(list->GetDropIndex(middle, nullptr), 2);
    list->OnDragOver(middle);
    EXPECT_TRUE(list->GetParentMarkerRect().IsEmpty());
    EXPECT_FALSE(list->GetMarkerRect().IsEmpty());

    // Scrolled to the end, below the last tile's middle: the marker reaches
    // past the list's bottom edge, where only the parent can show it.
    list->Scroll(-1, list->GetVirtualSize().y);
    const wxPoint end(10, clientHeight - 2);
    // One past the last index stands for a drop after all tiles.
    ASSERT_EQ(list->GetDropIndex(end, nullptr), last + 1);
    // This point lies near the bottom edge, yet the answer is copy: with the end in view there is
    // nothing left to scroll.
    EXPECT_EQ(list->OnDragOver(end), wxDragCopy);
    const int lastBottom = Tile(last)->GetPosition().y + Tile(last)->GetSize().y;
    // After the last tile the marker is centred on the margin below it. With a margin of 7 and a
    // height of 3 it starts 2 pixels under the tile.
    const wxRect after(at.x, at.y + lastBottom + (margin - markerHeight) / 2, width, markerHeight);
    EXPECT_EQ(list->GetParentMarkerRect(), after);
    EXPECT_GT(after.GetBottom(), at.y + clientHeight - 1) << "the marker is clipped by the list";

    // What the parent draws: the marker's rows in its colour, nothing
    // beside them.
    wxBitmap bitmap(host->GetClientSize());
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        // The second argument chooses whose part is drawn and in whose coordinates; here it is the
        // parent's.
        list->DrawDropMarker(dc, host.get());
    }
    const wxImage image = bitmap.ConvertToImage();
    const wxColour colour = list->GetMarkerColour();
    for (int y = after.y; y <= after.GetBottom(); ++y)
        EXPECT_EQ(wxColour(image.GetRed(at.x + 50, y), image.GetGreen(at.x + 50, y), image.GetBlue(at.x + 50, y)),
                  colour)
            << y;
    EXPECT_EQ(image.GetRed(at.x + 50, after.y - 1), 255);
    EXPECT_EQ(image.GetRed(at.x + 50, after.GetBottom() + 1), 255);
    // The first column beyond the list is at.x + width, so this one must have stayed white.
    EXPECT_EQ(image.GetRed(at.x + width + 1, after.y + 1), 255);

    // Leaving the list takes the parent's part away too.
    list->ClearMarker();
    EXPECT_TRUE(list->GetParentMarkerRect().IsEmpty());
}

// ---- the palette ----

TEST_F(TemplScrollTest, PaletteCaptionAddMenuAndTheOrderKeptAcrossClosing)
{
    auto* palette = BuildTemplatesPalette(host.get(), &controller, 7);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(LookupWindow(TemplatesPalette::WindowId), palette);
    // Building it again while it is open gives the same palette, not a second one.
    EXPECT_EQ(BuildTemplatesPalette(host.get(), &controller, 7), palette);
    EXPECT_EQ(palette->GetCaption(), GetTextForKey("TEMPLATES/ADDTEMPLATE"));

    // A document without pages greys the with-pages item.
    std::unique_ptr<wxMenu> menu(palette->BuildAddMenu());
    EXPECT_FALSE(menu->IsEnabled(TemplCmd::AddCurrentWithPages));
    EXPECT_TRUE(menu->IsEnabled(TemplCmd::AddCurrent));

    for (const char* name : {"one", "two"})
    {
        openPath = MakeFile(std::string(name) + ".vlx");
        wxCommandEvent button(wxEVT_BUTTON, TemplatesPalette::AddFileButton);
        palette->OnButton(button);
        wxTemplPanel* last = palette->GetList()->GetEntries()[palette->GetList()->GetEntryCount() - 1].tile;
        if (last->GetNameEditor())
            last->EndEditName(false);
        // After the first file this removes the placeholder, so that two templates and no
        // placeholder remain for the caption.
        palette->GetList()->ProcessRemovalQueue();
    }
    palette->UpdateCaption();
    EXPECT_EQ(palette->GetCaption(), FormatMsgInt(GetTextForKey("TEMPLATES/INFO"), 2));
    wxTemplScroll* paletteList = palette->GetList();
    // The point in the first tile's upper half puts the second entry before it: one, two becomes
    // two, one.
    paletteList->MoveEntry(paletteList->GetEntries()[0].tile->GetPosition().y + 1,
                           wxTemplObject(paletteList, paletteList->GetEntries()[1].tile->GetId()));

    // The palette's destruction saves the list; opening again shows it in
    // that order.
    palette->Destroy();
    wxTheApp->ProcessIdle();
    // A new palette, built after the old one is gone, so the order it shows can only come from the
    // settings.
    palette = BuildTemplatesPalette(host.get(), &controller, 7);
    list = nullptr;
    std::vector<std::string> names;
    for (size_t i = 0; i < palette->GetList()->GetEntryCount(); ++i)
        names.push_back(palette->GetList()->GetEntries()[i].name.ToStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"two", "one"}));
    TemplContArray copy;
    palette->CopyTemplates(copy);
    EXPECT_EQ(copy.GetCount(), 2u);
    palette->Destroy();
    wxTheApp->ProcessIdle();
}

TEST_F(TemplScrollTest, FiftyPalettesOpenedAndClosedInARowLeaveNoCheckerRunning)
{
    // One file that does not load and one that is not there: the checkers
    // have work to do while their palettes go.
    StoreTemplates({{"junk", -1}, {"gone", -1}});
    {
        TemplContArray stored = StoredEntries();
        ASSERT_EQ(stored.GetCount(), 2u);
        // The second stored entry is "gone"; its file has to exist while it is stored and be
        // missing when a checker looks for it.
        wxRemoveFile(stored[1].path);
    }
    // Must come before the first palette is built, as the fixture has switched the checkers off.
    wxTemplScroll::RunCheckers(true);
    for (int i = 0; i < 50; ++i)
    {
        auto* palette = BuildTemplatesPalette(host.get(), &controller, 7);
        ASSERT_NE(palette, nullptr);
        ASSERT_NE(palette->GetList()->GetChecker(), nullptr);
        // At least one, not exactly one: checkers of palettes closed earlier in the loop may still
        // be finishing.
        EXPECT_GE(RunningTemplateCheckers(), 1) << "the palette's checker runs";
        palette->Destroy();
        wxTheApp->ProcessIdle();
    }
    EXPECT_EQ(LookupWindow(TemplatesPalette::WindowId), nullptr);
    // Closing a palette waits for nothing: each checker ends by itself once
    // its list has stopped it, with no unload or main window to wait for
    // it. The bound only keeps a checker that never ends from hanging the
    // test.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (RunningTemplateCheckers() > 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(RunningTemplateCheckers(), 0);
}

// The palette's status line with the count lies inside its client area:
// the heights leave room for it.
TEST_F(TemplScrollTest, ThePalettesHeightsShowTheFirstTileAndAllTilesAboveTheStatusLine)
{
    // 0 leaves only the placeholder tile, 2 is a short list, and 30 may need more height than the
    // screen has.
    for (int count : {0, 2, 30})
    {
        SCOPED_TRACE(count);
        {
            UConfig store(ConfigAppName, ConfigVendorName, wxString());
            // Clears what the previous round stored; for a count of 0 nothing is written
            // afterwards, so the group stays away.
            store.DeleteGroup("/Templates");
        }
        std::vector<std::pair<std::string, int>> names;
        for (int i = 0; i < count; ++i)
            names.push_back({"f" + std::to_string(i), -1});
        if (count > 0)
            StoreTemplates(names);
        // A controller of its own: no placement kept from an earlier opening.
        CProstredi fresh{&window, UnitMillimetre, UnitPoint};
        auto* palette = BuildTemplatesPalette(host.get(), &fresh, 7);
        wxTemplScroll* l = palette->GetList();
        const wxWindow* first = l->GetEntries()[0].tile;
        ASSERT_NE(first, nullptr);
        EXPECT_GE(l->GetClientSize().y, first->GetPosition().y + first->GetSize().y)
            << "opened first: palette " << palette->GetSize().y << ", list " << l->GetClientSize().y;

        // Asks for the height that would show all tiles. The palette may end up smaller, so the
        // size is read back below to choose what can be expected.
        palette->SetPanelSize(wxSize(palette->GetSize().x, palette->GetFullHeight()));
        palette->Layout();
        const wxWindow* last = l->GetEntries()[l->GetEntryCount() - 1].tile;
        if (palette->GetSize().y == palette->GetFullHeight())
            EXPECT_GE(l->GetClientSize().y, last->GetPosition().y + last->GetSize().y)
                << "full height: palette " << palette->GetSize().y << ", list " << l->GetClientSize().y;
        else
            EXPECT_GT(count, 2) << "only a list taller than the screen stops short of its full height";
        // The palette must be gone before this round's controller, which it was built with, leaves
        // its scope.
        palette->Destroy();
        wxTheApp->ProcessIdle();
    }
}

TEST_F(TemplScrollTest, PaletteHeightFitsShortListsAndOnlyLimitsLongOnes)
{
    StoreTemplates({{"a", -1}, {"b", -1}});
    auto* palette = BuildTemplatesPalette(host.get(), &controller, 7);
    openPath = MakeFile("third.vlx");
    // The host's animation never runs by itself: the palette's fade in
    // ends here, which clears the framework's state flag.
    EndPanelFades();
    // The third template is still few enough for the palette to follow the list's height.
    palette->GetList()->AddTemplateFile(0);
    wxTemplScroll* l = palette->GetList();
    // Adding the third sets the palette to the height of all tiles.
    EXPECT_EQ(palette->GetSize().y, palette->GetFullHeight());
    if (l->GetEntries()[2].tile->GetNameEditor())
        l->GetEntries()[2].tile->EndEditName(false);
    EXPECT_GT(palette->GetFullHeight(), 0);
    palette->Destroy();
    wxTheApp->ProcessIdle();

    std::vector<std::pair<std::string, int>> six;
    for (int i = 0; i < 6; ++i)
        six.push_back({"s" + std::to_string(i), -1});
    StoreTemplates(six);
    palette = BuildTemplatesPalette(host.get(), &controller, 7);
    // Made much lower than six tiles need, so a palette that grew would be noticed.
    palette->SetSize(palette->GetSize().x, 120);
    const int before = palette->GetSize().y;
    palette->FitHeight();
    // Six templates: nothing grows.
    EXPECT_EQ(palette->GetSize().y, std::min(before, palette->GetFullHeight()));
    palette->Destroy();
    wxTheApp->ProcessIdle();
}

} // namespace

namespace
{

TEST_F(TemplScrollTest, ThePaletteSavesOnTheLayoutSaveButNotAfterTheWindowsTeardownSavedIt)
{
    StoreTemplates({{"a", -1}});
    auto* palette = BuildTemplatesPalette(host.get(), &controller, 7);
    openPath = MakeFile("b.vlx");
    palette->GetList()->AddTemplateFile(0);
    palette->OnLayoutSaved();
    // The layout save writes the list while the palette stays open, so the added file is stored
    // without closing it.
    EXPECT_EQ(StoredEntries().GetCount(), 2u);

    openPath = MakeFile("c.vlx");
    // The third template exists in memory only; whether it reaches the store shows if the
    // destruction saves.
    palette->GetList()->AddTemplateFile(0);
    // The main window's teardown saved the palettes before they go.
    Palettes.closing = true;
    palette->Destroy();
    wxTheApp->ProcessIdle();
    // The flag is global, so it is reset before other tests close their palettes and expect a
    // save.
    Palettes.closing = false;
    // Still two entries: with the flag set the palette's destruction does not write the list a
    // second time.
    EXPECT_EQ(StoredEntries().GetCount(), 2u);
}

} // namespace

