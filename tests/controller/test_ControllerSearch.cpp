// The controller's side of the occurrence search: starting it on a copy,
// stopping it, and what a change of the document does to its results.

#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "FindThr.h"
#include "ImportFile.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "Pozice.h"
#include "RecordingMainWindow.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "VyskytyCM.h"
#include "WorkThread.h"

#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace
{

using Place = std::tuple<int, int, int>;

std::vector<Place> Listed(const VyskytyCM& results, int list)
{
    std::vector<Place> out;
    for (std::size_t i = 0; i < results.GetCount(list); ++i)
    {
        int sheet = 0, position = 0, back = 0;
        EXPECT_TRUE(results.GetAt(list, i, sheet, position, back));
        out.emplace_back(sheet, position, back);
    }
    return out;
}

// The first progress event of a search waits until the test lets it go, so
// that the test decides what happens while the search runs.
std::mutex holdMutex;
std::promise<void>* firstStep = nullptr;
std::shared_future<void> goOn;
std::atomic<int> endEvents{0};
// Told when a search posts its end, as the application's queue would be.
std::promise<void>* endPosted = nullptr;

void HoldFirstStep(int id, int)
{
    if (id == SearchEventEnded)
    {
        ++endEvents;
        std::promise<void>* told = nullptr;
        {
            std::lock_guard<std::mutex> guard(holdMutex);
            std::swap(told, endPosted);
        }
        if (told != nullptr)
            told->set_value();
        return;
    }
    std::promise<void>* hold = nullptr;
    {
        std::lock_guard<std::mutex> guard(holdMutex);
        std::swap(hold, firstStep);
    }
    if (hold != nullptr)
    {
        hold->set_value();
        goOn.wait();
    }
}

class ControllerSearchTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    ControllerSearchTest() : controller(&window, UnitPoint, UnitPoint)
    {
        endEvents = 0;
        FindThrServices services;
        services.postSearchEvent = &HoldFirstStep;
        SetFindThrServices(services);
    }
    ~ControllerSearchTest() override { SetFindThrServices(FindThrServices()); }

    // A two-sided imposition of two positions and three sheets whose text
    // mark on the sheet shows the names of records 0, 1 and 2 on the fronts:
    // "Al", "Bo" and "Cy".
    CustomMark& MakeJob()
    {
        CSkupMont& job = *controller.GetJob();
        job.RemoveAllMontaz();
        auto m = std::make_unique<Montaz>(job.GetOwner(), 1, 0, nullptr);
        m->SetName(wxS("M1"));
        m->positions.Clear();
        for (int i = 0; i < 2; ++i)
            m->positions.Add(Pozice());
        m->sheetcount = 3;
        m->onesided = false;
        m->sheetrect = FRect(0, 0, 300, 200);
        m->layoutvalid = true;
        m->marks.markson = true;
        m->marks.custmarkson = true;
        ImportFile& data = m->GetImportFile();
        data.SetFileName(folder.Write("names.csv", "Name\nAl\nBo\nCy\n"));
        data.GetSettings().namesinfirstrow = true;
        data.GetSettings().ignorefirstrow = true;
        EXPECT_TRUE(data.Load());
        CustomMark& mark = m->marks.GetCustomMarks().AddNewMark(CustomMark::KindText);
        mark.SetText(wxS("[FIELD1]"));
        mark.positions.SetOnSheet();
        mark.showOn = CustomMark::ShowFront | CustomMark::ShowEverySheet;
        for (int s = 1; s <= 3; ++s)
            mark.recordTable.SetValue(s - 1, s, -1, false);
        m->marks.GetCustomMarks().UpdateSelectionSummary();
        job.AppendMontaz(std::move(m));
        job.RebuildOrder();
        job.currentid = 1;
        job.currenttab = 0;
        return mark;
    }

    // Starts a search whose first progress event waits for the release.
    void StartHeldSearch(std::promise<void>& release)
    {
        std::promise<void> stepped;
        std::future<void> taken = stepped.get_future();
        goOn = release.get_future().share();
        {
            std::lock_guard<std::mutex> guard(holdMutex);
            firstStep = &stepped;
        }
        ASSERT_TRUE(controller.StartSearch());
        taken.wait();
    }

    void WaitForEnd() { controller.GetSearchControl().WaitForSearch(false); }

    // Starts a search that runs to its end and waits for its end event
    // only, as the main window does; nothing joins the thread.
    void RunSearchToItsEndEvent()
    {
        std::promise<void> ended;
        std::future<void> posted = ended.get_future();
        {
            std::lock_guard<std::mutex> guard(holdMutex);
            endPosted = &ended;
        }
        ASSERT_TRUE(controller.StartSearch());
        posted.wait();
    }

    TempFolder folder;
    RecordingMainWindow window;
    CProstredi controller;
};

TEST_F(ControllerSearchTest, ASearchRunsOnACopyAndListsTheOccurrences)
{
    const CustomMark& mark = MakeJob();
    Montaz* live = controller.GetJob()->GetCurrentMontaz();
    ASSERT_TRUE(controller.StartSearch());
    WaitForEnd();

    const VyskytyCM& results = controller.GetSearchResults();
    EXPECT_TRUE(results.IsFinished());
    EXPECT_EQ(results.GetImposition(), live);
    EXPECT_EQ(results.GetMarkId(), mark.id);
    EXPECT_EQ(Listed(results, VyskytyCM::FewestLines),
              (std::vector<Place>{{1, -1, 0}, {2, -1, 0}, {3, -1, 0}}));
    EXPECT_EQ(results.GetCount(VyskytyCM::SmallestMeasure), 3u);
    EXPECT_EQ(endEvents.load(), 1);
    EXPECT_FALSE(controller.GetSearchControl().IsRunning());
}

TEST_F(ControllerSearchTest, ASearchIsRefusedWithoutOneMarkOrWhileAWorkerRuns)
{
    CustomMark& mark = MakeJob();
    CustomMarks& marks = controller.GetJob()->GetCurrentMontaz()->marks.GetCustomMarks();

    ++WorkerRunningCount();
    EXPECT_FALSE(controller.StartSearch());
    --WorkerRunningCount();

    mark.selected = false;
    marks.UpdateSelectionSummary();
    EXPECT_FALSE(controller.StartSearch()) << "nothing selected";
    marks.AddNewMark(CustomMark::KindText);
    // Adding may move the marks: the first is reached again.
    marks.GetMark(0)->selected = true;
    marks.UpdateSelectionSummary();
    EXPECT_FALSE(controller.StartSearch()) << "two selected";
    EXPECT_FALSE(controller.GetSearchControl().IsRunning());
    EXPECT_FALSE(controller.GetSearchResults().IsCollected());
}

TEST_F(ControllerSearchTest, AChangeStopsARunningSearchThatKeepsWhatItFound)
{
    MakeJob();
    const int told = window.searchinvalidations;
    std::promise<void> release;
    StartHeldSearch(release);
    EXPECT_FALSE(controller.StartSearch()) << "one search at a time";
    // A change that keeps the results: the search stops at its next
    // placement with the first occurrence found.
    controller.NotifyDataChanged(false);
    release.set_value();
    WaitForEnd();
    const VyskytyCM& results = controller.GetSearchResults();
    EXPECT_FALSE(results.IsFinished());
    EXPECT_TRUE(results.IsPartial());
    EXPECT_EQ(Listed(results, VyskytyCM::FewestLines), (std::vector<Place>{{1, -1, 0}}));
    EXPECT_EQ(window.searchinvalidations, told);
}

TEST_F(ControllerSearchTest, AChangeThatClearsEmptiesTheResultsAndTellsTheWindow)
{
    MakeJob();
    const int told = window.searchinvalidations;
    std::promise<void> release;
    StartHeldSearch(release);
    controller.NotifyDataChanged(true);
    EXPECT_EQ(window.searchinvalidations, told + 1);
    release.set_value();
    WaitForEnd();
    EXPECT_FALSE(controller.GetSearchResults().IsCollected());
    EXPECT_FALSE(controller.GetSearchResults().IsFinished());

    // A finished search keeps its results through a change that does not
    // clear them, and loses them through one that does.
    ASSERT_TRUE(controller.StartSearch());
    WaitForEnd();
    controller.NotifyDataChanged(false);
    EXPECT_TRUE(controller.GetSearchResults().IsFinished());
    EXPECT_EQ(controller.GetSearchResults().GetCount(VyskytyCM::FewestLines), 3u);
    controller.NotifyDataChanged(true);
    EXPECT_EQ(controller.GetSearchResults().GetCount(VyskytyCM::FewestLines), 0u);
    EXPECT_EQ(window.searchinvalidations, told + 2);
}

TEST_F(ControllerSearchTest, StopSearchWaitsForTheEndAndReturnsAtOnceWithoutOne)
{
    controller.StopSearch();
    MakeJob();
    std::promise<void> release;
    StartHeldSearch(release);
    // The stopper waits for the thread, which waits for the release; the
    // release comes once the stopper has asked the thread to stop.
    SearchControl& control = controller.GetSearchControl();
    std::thread releaser(
        [&]
        {
            for (;;)
            {
                {
                    std::lock_guard<std::recursive_mutex> guard(control.mutex);
                    if (control.awaited != nullptr)
                        break;
                }
                std::this_thread::yield();
            }
            release.set_value();
        });
    controller.StopSearch();
    releaser.join();
    EXPECT_FALSE(controller.GetSearchControl().IsRunning());
    EXPECT_FALSE(controller.GetSearchResults().IsFinished());
    EXPECT_TRUE(controller.GetSearchResults().IsPartial());
}

TEST_F(ControllerSearchTest, TheEndEventReleasesTheEndedSearchAndLeavesANewerOneRunning)
{
    MakeJob();
    SearchControl& control = controller.GetSearchControl();

    // The end event of the only search: its thread is joined and forgotten.
    RunSearchToItsEndEvent();
    EXPECT_TRUE(control.HoldsThread()) << "an ended thread waits to be joined";
    controller.EndSearch();
    EXPECT_FALSE(control.HoldsThread());
    EXPECT_FALSE(control.IsRunning());
    EXPECT_TRUE(controller.GetSearchResults().IsFinished());
    controller.EndSearch();
    EXPECT_FALSE(control.HoldsThread()) << "a second end event finds nothing to do";

    // A late end event of a search that a newer one replaced: the newer
    // one stays registered, runs on and keeps the next one out.
    RunSearchToItsEndEvent();
    std::promise<void> release;
    StartHeldSearch(release);
    controller.EndSearch();
    EXPECT_TRUE(control.IsRunning());
    EXPECT_TRUE(control.HoldsThread());
    EXPECT_FALSE(controller.StartSearch()) << "one search at a time";
    release.set_value();
    WaitForEnd();
    EXPECT_FALSE(control.HoldsThread());
    EXPECT_TRUE(controller.GetSearchResults().IsFinished());
    EXPECT_EQ(endEvents.load(), 3);
}

} // namespace
