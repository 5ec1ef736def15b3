#pragma once
// A controller with a stand-in main window (a plain frame) whose panel
// commands run through the controller as the real main window runs them,
// the texts and pictures loaded, and a data folder of the test's own.

#include "KitTestApp.h"
#include "StubMainWindow.h"

#include "BackupArchive.h"
#include "CProstredi.h"
#include "DataProstredi.h"
#include "DocumentData.h"
#include "KitHost.h"
#include "KitPictures.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "PaletteData.h"
#include "ResourcePictures.h"
#include "LayoutPanelCalls.h"
#include "SheetPanelUpdates.h"
#include "TextTable.h"
#include "UConfig.h"

#include <gtest/gtest.h>

#include <memory>

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

namespace layout_test
{

// Counts the view refreshes the controller asks for.
class FrameWindow : public StubMainWindow
{
public:
    void RefreshViews(bool, bool, bool, bool, bool) override { ++refreshes; }

    int refreshes = 0;
};

class LayoutTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        SetPictureFolder(wxS(VLX_RESOURCES_DIR "/icons"));
        RegisterKitPictures();
        // A message logged on the way must not wait in a dialog at the end.
        delete wxLog::SetActiveTarget(new wxLogStderr());
    }
    static void TearDownTestSuite() { SetPictureFolder(wxString()); }

    LayoutTest()
    {
        controller = std::make_unique<CProstredi>(&window, UnitMillimetre, UnitPoint);
        PageGroups& groups = static_cast<DocumentData&>(controller->GetDocument()).GetOwnPageGroups();
        groups.AddGroup(0);
        groups.SetCurrentGroupId(0);
        Current().SetGridSize(2, 2, false, nullptr);
        wxLogNull noLog;
        folder = wxFileName::DirName(wxStandardPaths::Get().GetTempDir() + "/vlx-layout-" +
                                     wxString::Format("%lu", wxGetProcessId()))
                     .GetPath(wxPATH_GET_SEPARATOR);
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxRemoveFile(folder + "PageSize.ini");
        controller->SetUserDataPath(folder);
        ClearStoreGroups();
        window.frame->Bind(MarkCommandEvent, [this](wxMarkCommandEvent& event) {
            ++panelCommands;
            lastPanelCommand = event.GetId();
            const bool changed = controller->DoMarkCommand(event.GetId(), true, true, nullptr);
            if (event.result)
                event.result->value = changed;
        });
        InstallLayoutPanelCalls();
        InstallSheetPanelServices();
        window.frame->Show();
    }
    ~LayoutTest() override
    {
        RemoveSheetPanelServices();
        SetLayoutPanelCalls(LayoutPanelCalls());
        controller.reset();
        wxLogNull noLog;
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    }

    static void ClearStoreGroups()
    {
        auto store = OpenLiveSettings();
        store->DeleteGroup("/Page Sizes");
        store->DeleteGroup("/Printing Plates");
    }

    Montaz& Current() { return *controller->GetCurrentMontaz(); }

    FrameWindow window;
    std::unique_ptr<CProstredi> controller;
    wxString folder;
    int panelCommands = 0;
    int lastPanelCommand = 0;
};

} // namespace layout_test
