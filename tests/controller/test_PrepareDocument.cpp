/*
 * Checks how CProstredi::PrepareDocument settles the length unit and requests the load of source
 * files, first without a main window and then with one. A recorder stands in as the load handler,
 * so a request can be inspected while no file is read. The headless test follows a job in points
 * through its conversion; the other runs a table of start settings, with a new controller for each
 * row.
 */
#include "CProstredi.h"
#include "DataProstredi.h"
#include "EngineRequests.h"
#include "FRect.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "RecordingMainWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Records the load requests in place of the engine; nothing is loaded.
struct LoadRecorder
{
    // The handler holds a pointer to this recorder, so the recorder has to outlive the calls that
    // send requests; the tests declare it before the controller, which is therefore destroyed
    // first.
    LoadRecorder()
    {
        SetLoadSourceFilesHandler([this](const LoadSourceFilesRequest& request)
                                  { requests.push_back(request); });
    }
    ~LoadRecorder() { SetLoadSourceFilesHandler(nullptr); }
    std::vector<LoadSourceFilesRequest> requests;
};

TEST(PrepareDocument, HeadlessPublishesTheUnitAndBringsTheJobToIt)
{
    LoadRecorder recorder;
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    controller.settings.Start = 1;
    Montaz& current = *controller.GetCurrentMontaz();
    // A job still in points: 72 pt is 25.4 mm.
    current.unit = UnitPoint;
    current.sheetmarginleft = 72.0;
    // Inch is neither of the controller's units, so the millimetre expected below must have been
    // published by PrepareDocument.
    CurrentLengthUnit.store(UnitInch);

    controller.PrepareDocument();

    EXPECT_EQ(CurrentLengthUnit.load(), UnitMillimetre);
    PageGroups& groups = *controller.GetDocument().GetPageGroups();
    EXPECT_TRUE(groups.HasGroup(0));
    EXPECT_EQ(groups.unit, UnitMillimetre);
    EXPECT_EQ(current.unit, UnitMillimetre);
    EXPECT_NEAR(current.sheetmarginleft, 25.4, 1e-9);
    // Without a main window the last work's sources are not loaded.
    EXPECT_TRUE(recorder.requests.empty());
}

TEST(PrepareDocument, MainWindowLoadsTheLastSourcesUnderTheJobsCounters)
{
    // Start 2 and 3 both run with autofill on, yet only 2 loads, so there the start setting
    // decides.
    const struct
    {
        int start;
        bool autofill;
        bool loads;
        bool jobWideKey;
    } cases[] = {
        {0, false, false, false},
        {1, false, true, false},
        {2, true, true, true},
        {3, true, false, false},
    };
    for (const auto& c : cases)
    {
        LoadRecorder recorder;
        RecordingMainWindow window;
        CProstredi controller(&window, UnitMillimetre, UnitPoint);
        controller.settings.Start = c.start;
        controller.GetDocument().autofill = c.autofill;
        PageGroups& groups = *controller.GetDocument().GetPageGroups();
        groups.AddGroup(4);

        controller.PrepareDocument();

        ASSERT_EQ(recorder.requests.size(), c.loads ? 1u : 0u) << c.start;
        if (!c.loads)
            continue;
        const LoadSourceFilesRequest& request = recorder.requests[0];
        EXPECT_EQ(request.requestor, 0);
        ASSERT_EQ(request.fileNames.size(), 1u);
        EXPECT_TRUE(request.fileNames[0].empty());
        EXPECT_EQ(request.pageGroups, &groups);
        EXPECT_EQ(request.value, UnitMillimetre);
        EXPECT_EQ(request.insertIndex, -1);
        std::vector<int32_t> keys;
        // The job-wide key must come before the imposition's id, as vectors compare in order.
        if (c.jobWideKey)
            keys.push_back(Montaz::JobWideAssignKey);
        keys.push_back(controller.GetCurrentMontaz()->GetId());
        EXPECT_EQ(request.tags, keys) << c.start;
        // Nothing was loaded: one empty group is left.
        EXPECT_EQ(groups.GetGroupCount(), 1) << c.start;
    }
}

} // namespace
