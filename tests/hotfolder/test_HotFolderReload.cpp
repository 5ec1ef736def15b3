/*
 * Runs the reload of the hot folders on real folders below a temporary root, with the settings
 * built in memory. The tests write folder entries into a settings store, let ReloadHotFolders fill
 * a HotFolderState from it, and then check the folder list, the collections beside it and the
 * recorded signals. Readiness is checked directly on the folders, and the status after a reload
 * has filled the state. The last test builds a HotFolder object and follows the controller and the
 * suspension through its lifetime.
 */
#include "CProstredi.h"
#include "HotFolder.h"
#include "HotFolderLayout.h"
#include "HotFolderReload.h"
#include "HotFolderState.h"
#include "LengthUnit.h"
#include "TempFolder.h"
#include "UConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

#include <wx/init.h>
#include <wx/sstream.h>

namespace
{
namespace fs = std::filesystem;

// The test framework builds a new fixture for each test, so the store, the folders and the
// recorded signals start afresh. Within one test they accumulate over several reloads, which is
// why some checks look at the last entry alone.
class HotFolderReloadTest : public ::testing::Test
{
protected:
    // One initializer serves the whole suite: it exists before the first fixture builds its store
    // and is deleted after the last test.
    static void SetUpTestSuite() { s_init = new wxInitializer(); }
    static void TearDownTestSuite()
    {
        delete s_init;
        s_init = nullptr;
    }
    static inline wxInitializer* s_init = nullptr;

    std::unique_ptr<UConfig> m_store = MakeStore();
    TempFolder m_root;
    std::vector<int> m_events;
    std::vector<int> m_statuses;
    HotFolderSignals m_signals{[this](int id) { m_events.push_back(id); },
                               [this](int status) { m_statuses.push_back(status); }};

    // The settings are read from a text stream, so a test needs no configuration file.
    static std::unique_ptr<UConfig> MakeStore()
    {
        wxStringInputStream text("");
        return std::make_unique<UConfig>(text);
    }

    // A folder with what the flags ask for: its template file, its output
    // folder.
    wxString MakeFolder(const wxString& name, bool withTemplate, bool withOutput)
    {
        // The path ends with its separator because names are appended to it directly, as in path +
        // "template".
        const wxString path = m_root.Path() + "/" + name + "/";
        fs::create_directories(path.utf8_string());
        if (withTemplate)
        {
            // An ofstream creates no folders, so this one has to exist before the template file is
            // written.
            fs::create_directories((path + "template").utf8_string());
            std::ofstream(HotFolderLayout::TemplateFile(path, name).utf8_string()) << "job";
        }
        if (withOutput)
            fs::create_directories(HotFolderLayout::OutputFolder(path, name).utf8_string());
        return path;
    }

    // Writes one folder's entry under a key made from its path; storing the same path again
    // changes that entry. The active flag is the first of twelve fields and the position the
    // eleventh: an active folder at position 1 gives 1,0,0,"",1,0,0,0,2,0,1,0.
    void Store(const wxString& path, bool active, int position)
    {
        m_store->SetPath("/Hotfolder");
        m_store->WriteString(
            HotFolderKeyFromPath(path),
            wxString::Format("%i,0,0,\"\",1,0,0,0,2,0,%i,0", active ? 1 : 0, position));
        m_store->SetPath("/");
    }
};

TEST_F(HotFolderReloadTest, ReadinessNeedsTheTemplateFileAndAWritableOutputFolder)
{
    const wxString ready = MakeFolder("ready", true, true);
    const wxString noTemplate = MakeFolder("notemplate", false, true);
    const wxString noOutput = MakeFolder("nooutput", true, false);
    const wxString dirTemplate = MakeFolder("dirtemplate", false, true);
    // The folder was made without a template file, so its path is free for a folder of that name:
    // something existing there is not enough.
    fs::create_directories(HotFolderLayout::TemplateFile(dirTemplate, "dirtemplate").utf8_string());
    const wxString fileOutput = MakeFolder("fileoutput", true, false);
    std::ofstream(HotFolderLayout::OutputFolder(fileOutput, "fileoutput").utf8_string()) << "x";

    EXPECT_TRUE(IsHotFolderReady(ready, "ready"));
    // The path may come without its separator.
    EXPECT_TRUE(IsHotFolderReady(m_root.Path() + "/ready", "ready"));
    EXPECT_FALSE(IsHotFolderReady(noTemplate, "notemplate"));
    EXPECT_FALSE(IsHotFolderReady(noOutput, "nooutput"));
    EXPECT_FALSE(IsHotFolderReady(dirTemplate, "dirtemplate"));
    EXPECT_FALSE(IsHotFolderReady(fileOutput, "fileoutput"));
    if (::geteuid() != 0) // the superuser writes into any folder
    {
        const wxString readOnly = MakeFolder("readonly", true, true);
        // The output folder can still be listed and entered; only the right to write is gone, so
        // that alone decides the result.
        fs::permissions(HotFolderLayout::OutputFolder(readOnly, "readonly").utf8_string(),
                        fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(IsHotFolderReady(readOnly, "readonly"));
    }
}

TEST_F(HotFolderReloadTest, StatusIsErrorOnlyForAnActiveFolderThatIsNotReady)
{
    const wxString ready = MakeFolder("ready", true, true);
    const wxString broken = MakeFolder("broken", false, true);
    struct Case
    {
        const char* what;
        bool brokenActive;
        int status;
    };
    // The state is new for each case, but the store is shared: the second case overwrites the
    // broken folder's active flag and nothing else.
    for (const Case& c :
         {Case{"inactive broken folder", false, 1}, Case{"active broken folder", true, 4}})
    {
        SCOPED_TRACE(c.what);
        HotFolderState state;
        Store(ready, true, 0);
        Store(broken, c.brokenActive, 1);
        ReloadHotFolders(state, *m_store, m_signals);
        EXPECT_EQ(UpdateHotFolderStatus(state), c.status);
        EXPECT_EQ(state.folderStatus.load(), c.status);
        ASSERT_FALSE(m_statuses.empty());
        EXPECT_EQ(m_statuses.back(), c.status);
    }
}

TEST_F(HotFolderReloadTest, ReloadRebuildsTheListAndItsCollectionsAndStartsOrStops)
{
    const wxString a = MakeFolder("a", true, true);
    const wxString gone = m_root.Path() + "/gone/";
    Store(a, false, 0);
    Store(gone, false, 1);

    HotFolderState state;
    // Five collections, the first with a path in it, must become two empty ones for two folders.
    // Merely cutting the list to length would leave x.pdf in the first.
    state.multHots.Add(MultHot(), 5); // collections of an earlier list
    state.multHots[0].AddPath(a + "x.pdf");
    ReloadHotFolders(state, *m_store, m_signals);
    ASSERT_EQ(state.folders.GetCount(), 2u);
    ASSERT_EQ(state.multHots.GetCount(), 2u);
    EXPECT_TRUE(state.multHots[0].IsEmpty());
    // Only inactive folders: the hot folders start but nothing is active.
    EXPECT_EQ(m_events, std::vector<int>{HotFoldersStartEvent});
    EXPECT_FALSE(state.anyFolderActive);
    // The multi-input folder is made for an existing folder only.
    EXPECT_TRUE(fs::is_directory(HotFolderLayout::MultiInputFolder(a, "a").utf8_string()));
    EXPECT_FALSE(fs::exists(gone.utf8_string()));

    Store(a, true, 0);
    ReloadHotFolders(state, *m_store, m_signals);
    EXPECT_TRUE(state.anyFolderActive);

    // Without the group no folder is left, so the lists empty and the last event is the stop.
    m_store->DeleteGroup("/Hotfolder");
    ReloadHotFolders(state, *m_store, m_signals);
    EXPECT_EQ(state.folders.GetCount(), 0u);
    EXPECT_EQ(state.multHots.GetCount(), 0u);
    EXPECT_EQ(m_events.back(), HotFoldersStopEvent);
}

TEST_F(HotFolderReloadTest, AReloadDuringAQueueStepIsOnlyRequested)
{
    Store(MakeFolder("a", true, true), true, 0);
    HotFolderState state;
    // Set by hand in place of a running queue step: the reload must then leave the list alone and
    // send no event.
    state.queueStepRunning = true;
    ReloadHotFolders(state, *m_store, m_signals);
    EXPECT_TRUE(state.reloadPending);
    EXPECT_EQ(state.folders.GetCount(), 0u);
    EXPECT_TRUE(m_events.empty());

    // The queue step's end runs it.
    state.queueStepRunning = false;
    ReloadHotFolders(state, *m_store, m_signals);
    EXPECT_FALSE(state.reloadPending);
    EXPECT_EQ(state.folders.GetCount(), 1u);
    EXPECT_EQ(m_events, std::vector<int>{HotFoldersStartEvent});
}

TEST_F(HotFolderReloadTest, TheHotFolderObjectReloadsWhileSuspendedAndOwnsItsController)
{
    HotFolderState state;
    bool suspendedDuringReload = false;
    bool controllerDuringReload = false;
    {
        // The reload callback runs inside the constructor, so its two flags can be checked right
        // after it. By then the controller is already in the state, and the suspension ends before
        // the constructor returns.
        HotFolder hot(
            state, [] { return std::make_unique<CProstredi>(nullptr, UnitMillimetre, UnitPoint); },
            [&]
            {
                suspendedDuringReload = AreHotFoldersSuspended();
                controllerDuringReload = state.controller.load() != nullptr;
            });
        EXPECT_TRUE(suspendedDuringReload);
        EXPECT_TRUE(controllerDuringReload);
        EXPECT_FALSE(AreHotFoldersSuspended());
        EXPECT_EQ(state.controller.load(), hot.GetController());
        ReloadDateSettings(state); // reaches the controller's settings record
    }
    // The inner block has destroyed the HotFolder, which must clear the state's pointer to the
    // controller it owned. The state is declared outside the block so that it outlives the object.
    EXPECT_EQ(state.controller.load(), nullptr);
}

} // namespace
