#pragma once

// A wx session for the tests of one program and a main window that records
// what the controller asks of it.

#include "StubMainWindow.h"
#include "SharedToolkit.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <wx/app.h>

class WxEnvironment : public vlx_test::DisplayEnvironment
{
public:
    void SetUp() override { ASSERT_TRUE(vlx_test::DisplayToolkitStarted()); }
};

const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new WxEnvironment);

// Records what the controller asks of its main window.
class RecordingMainWindow : public StubMainWindow
{
public:
    void RefreshViews(bool recompute, bool, bool, bool, bool) override
    {
        ++refreshes;
        refreshrecomputes.push_back(recompute);
    }
    void UpdateImpositionTabs() override
    {
        ++tabupdates;
        if (frozen)
            ++frozentabupdates;
    }
    void FreezePalettes() override
    {
        ++freezes;
        frozen = true;
    }
    void ThawPalettes() override
    {
        ++thaws;
        frozen = false;
    }
    void RefreshHistoryMenus(bool jobs) override { historyrefreshes.push_back(jobs); }
    void RequestMenuRebuild() override { ++menurebuilds; }
    void RequestLinksCheck(bool force) override { linkchecks.push_back(force); }
    void UpdateUnitControls() override { ++unitupdates; }
    void InvalidateSearchResults() override { ++searchinvalidations; }
    void ShowHelpStartPage() override { ++helpopenings; }
    void UpdateMarkControls(bool force) override { markcontrolupdates.push_back(force); }
    void SetMainToolbarContentMode(int mode, int flags) override
    {
        contentmodes.push_back({mode, flags});
    }

    int refreshes = 0;
    int tabupdates = 0;
    int unitupdates = 0;
    int searchinvalidations = 0;
    int helpopenings = 0;
    // Per update of the mark's value controls: whether it was forced.
    std::vector<bool> markcontrolupdates;
    int freezes = 0;
    int thaws = 0;
    bool frozen = false;
    // Tab updates asked for while the palettes were frozen.
    int frozentabupdates = 0;
    // Per history refresh: true for the job history.
    std::vector<bool> historyrefreshes;
    int menurebuilds = 0;
    // The force flag of each linked-files check asked for.
    std::vector<bool> linkchecks;
    // The recompute argument of each view refresh.
    std::vector<bool> refreshrecomputes;
    // The main toolbar's content modes set: (interface mode, style).
    std::vector<std::pair<int, int>> contentmodes;
};
