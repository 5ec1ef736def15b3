// The variable-data search palette over a real main window and the
// controller's real search thread: what it shows for the results of a
// finished, a stopped and a running search, stepping through the hits,
// the status row's delays on a clock the test moves, stopping, closing and
// the automatic-search option. The thread's reports are recorded and handed
// to the main window by the test, as the application would.

#include "../mainframe/FakeTiming.h"
#include "../mainframe/MainFrameFixture.h"

#include "Barcode.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "FindThr.h"
#include "ImportFile.h"
#include "Krizky.h"
#include "MenuPopup.h"
#include "Montaz.h"
#include "SearchPaletteSeam.h"
#include "TempFolder.h"
#include "VyskytyCM.h"
#include "WindowRegistry.h"
#include "wxFindLong.h"
#include "wxWarnBitmap.h"

#include <algorithm>
#include <functional>
#include <future>
#include <mutex>
#include <vector>

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

using namespace frame_test;

namespace
{

// The search thread's reports, kept until the test hands them on. The first
// progress report of a held search waits until the test lets it go, so that
// the test decides what happens while the search runs.
std::mutex eventMutex;
std::vector<int> events;
std::promise<void>* firstStep = nullptr;
std::shared_future<void> goOn;

void RecordEvent(int id, int)
{
    std::promise<void>* hold = nullptr;
    {
        std::lock_guard<std::mutex> guard(eventMutex);
        events.push_back(id);
        if (id == 0)
            std::swap(hold, firstStep);
    }
    if (hold != nullptr)
    {
        hold->set_value();
        goOn.wait();
    }
}

class SearchPaletteTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        {
            std::lock_guard<std::mutex> guard(eventMutex);
            events.clear();
        }
        FindThrServices services;
        services.postSearchEvent = &RecordEvent;
        SetFindThrServices(services);
        wxFindLong::UseTiming(&timing);
        InstallSearchPalette();
        OpenFrame();
        controller().GetDocument().SetMode(DataProstredi::ModeExpert, false);
        controller().GetSettings()->Autosearch = false;
    }
    void TearDown() override
    {
        if (frame)
        {
            controller().GetSearchControl().WaitForSearch(true);
            lastState = controller().GetLastStatePath();
        }
        FrameTest::TearDown();
        if (!lastState.empty() && wxFileExists(lastState))
            wxRemoveFile(lastState);
        wxFindLong::UseTiming(nullptr);
        SetFindThrServices(FindThrServices());
        SetSearchPaletteOpener(nullptr);
        SetMenuPopupRunner(nullptr);
    }

    CProstredi& controller() { return *frame->GetController(); }
    Montaz& Current() { return *controller().GetCurrentMontaz(); }
    CustomMarks& Marks() { return Current().GetKrizky().GetCustomMarks(); }

    // A one-sided imposition of three sheets whose text mark on the sheet
    // shows one record per sheet: "Dee", "Barbara Long" and "Al" (in every
    // font "Al" is narrower than "Dee", which is narrower than "Barbara
    // Long").
    CustomMark& MakeTextJob()
    {
        Montaz& m = Current();
        EXPECT_TRUE(m.SetGridSize(1, 1, false, nullptr));
        m.onesided = true;
        m.sheetcount = 3;
        m.sheets.SetSheetCount(3);
        m.currentsheet = 1;
        m.GetKrizky().markson = true;
        m.GetKrizky().custmarkson = true;
        ImportFile& data = m.GetImportFile();
        data.SetFileName(folder.Write("names.csv", "Name\nDee\nBarbara Long\nAl\n"));
        data.GetSettings().namesinfirstrow = true;
        data.GetSettings().ignorefirstrow = true;
        EXPECT_TRUE(data.Load());
        CustomMark& mark = Marks().AddNewMark(CustomMark::KindText);
        mark.SetText(wxS("[FIELD1]"));
        mark.positions.SetOnSheet();
        mark.showOn = CustomMark::ShowFront | CustomMark::ShowEverySheet;
        for (int s = 1; s <= 3; ++s)
            mark.recordTable.SetValue(s - 1, s, -1, false);
        Marks().UpdateSelectionSummary();
        EXPECT_EQ(Marks().CountSelected(), 1);
        return mark;
    }

    // Opens the palette through the main window's command; the first search
    // starts with it.
    wxFindLong& Open()
    {
        frame->ShowSearchPalette();
        auto* palette = dynamic_cast<wxFindLong*>(LookupWindow(wxFindLong::PaletteId));
        EXPECT_NE(palette, nullptr);
        return *palette;
    }

    // Starts a search whose first progress report waits for the release.
    void HoldNextSearch(std::promise<void>& release, std::promise<void>& stepped)
    {
        goOn = release.get_future().share();
        std::lock_guard<std::mutex> guard(eventMutex);
        firstStep = &stepped;
    }

    // Waits for the running search's end and hands every recorded report
    // to the main window, as the application does.
    void FinishSearch()
    {
        controller().GetSearchControl().WaitForSearch(false);
        Deliver();
    }
    void Deliver()
    {
        std::vector<int> taken;
        {
            std::lock_guard<std::mutex> guard(eventMutex);
            taken.swap(events);
        }
        for (int id : taken)
            frame->OnSearchProgress(id, id == 0 ? 100 : 0);
    }
    bool StopWasAsked()
    {
        std::lock_guard<std::mutex> guard(eventMutex);
        return std::find(events.begin(), events.end(), 2) != events.end();
    }

    // Time passes past the quiet start and the status row's delay; then a
    // refresh.
    void Settle(wxFindLong& palette)
    {
        timing.Advance(wxFindLong::StatusDelayMs + 1);
        palette.RefreshState();
    }

    static bool Shown(wxWindow* window) { return window->IsShown(); }
    static wxString Label(wxWindow* window) { return window->GetLabel(); }

    mainframe_test::FakeTiming timing;
    TempFolder folder;
    wxString lastState;
};

TEST_F(SearchPaletteTest, AFinishedSearchOfATextMarkOffersTheWidestAndNarrowest)
{
    const CustomMark& mark = MakeTextJob();
    wxFindLong& palette = Open();
    EXPECT_EQ(Label(palette.GetMainButton()), wxS("Cancel"));
    EXPECT_EQ(palette.GetButtonMode(), wxFindLong::ButtonNothing);
    EXPECT_FALSE(Current().GetKrizky().editcontextset) << "the edited place hides while searching";
    FinishSearch();
    Settle(palette);

    const VyskytyCM& results = controller().GetSearchResults();
    ASSERT_TRUE(results.IsFinished());
    EXPECT_EQ(palette.GetGauge()->GetValue(), wxFindLong::GaugeRange);
    EXPECT_TRUE(Shown(palette.GetStatusText()));
    EXPECT_FALSE(Shown(palette.GetGauge()));
    EXPECT_FALSE(Shown(palette.GetPartialText()));
    EXPECT_FALSE(Shown(palette.GetWarning()));
    EXPECT_EQ(Label(palette.GetStatusText()), GetTextForKey("SEARCH/SEARCHLARGEST"));
    ASSERT_TRUE(Shown(palette.GetInfoText()));
    EXPECT_EQ(Label(palette.GetInfoText()), wxS("All records have 1 lines."));
    // Widths differ; every record has one line and none is faulty.
    const bool rowShown[] = {true, true, false, false, false};
    for (int row = 1; row <= 5; ++row)
    {
        EXPECT_EQ(Shown(palette.GetRowLabel(row)), rowShown[row - 1]) << row;
        EXPECT_EQ(Shown(palette.GetNextButton(row)), rowShown[row - 1]) << row;
        EXPECT_FALSE(Shown(palette.GetPreviousButton(row))) << row;
    }
    EXPECT_EQ(Label(palette.GetNextButton(1)), wxS("First"));
    EXPECT_EQ(Label(palette.GetMainButton()), wxS("Close")) << "the selected mark's results are complete";
    EXPECT_EQ(palette.GetButtonMode(), wxFindLong::ButtonClose);
    EXPECT_FALSE(Current().GetKrizky().editcontextset) << "hits to step through: the place stays hidden";

    // Stepping through the widest: sheets 2, 1, 3; back to 1.
    const auto press = [&](wxButton* button) {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        palette.OnButton(click);
        palette.RefreshState();
    };
    const struct
    {
        wxButton* button;
        int sheet;
        int list;
        int index;
        bool previousShown;
        bool nextEnabled;
    } steps[] = {
        {palette.GetNextButton(1), 2, VyskytyCM::LargestMeasure, 0, false, true},
        {palette.GetNextButton(1), 1, VyskytyCM::LargestMeasure, 1, true, true},
        {palette.GetNextButton(1), 3, VyskytyCM::LargestMeasure, 2, true, false},
        {palette.GetNextButton(1), 3, VyskytyCM::LargestMeasure, 2, true, false},
        {palette.GetPreviousButton(1), 1, VyskytyCM::LargestMeasure, 1, true, true},
        // Another list starts from its first entry.
        {palette.GetNextButton(2), 3, VyskytyCM::SmallestMeasure, 0, false, true},
    };
    for (const auto& step : steps)
    {
        press(step.button);
        EXPECT_EQ(Current().currentsheet, step.sheet) << step.index;
        EXPECT_EQ(palette.GetCurrentList(), step.list) << step.index;
        EXPECT_EQ(palette.GetCurrentIndex(), step.index);
        const int row = step.list == VyskytyCM::LargestMeasure ? 1 : 2;
        EXPECT_EQ(Label(palette.GetNextButton(row)), wxS("Next"));
        EXPECT_EQ(Label(palette.GetNextButton(3 - row)), wxS("First"));
        EXPECT_EQ(Shown(palette.GetPreviousButton(row)), step.previousShown) << step.index;
        EXPECT_FALSE(Shown(palette.GetPreviousButton(3 - row)));
        EXPECT_EQ(palette.GetNextButton(row)->IsThisEnabled(), step.nextEnabled) << step.index;
        const CustomMark* selected = Current().GetKrizky().GetSelectedMark();
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->id, mark.id);
    }

    // Another sheet by other means: every list starts again.
    press(palette.GetNextButton(2));
    ASSERT_EQ(Current().currentsheet, 1);
    controller().SetCurrentSheet(2, false);
    palette.RefreshState();
    EXPECT_EQ(palette.GetCurrentList(), 0);
    for (int row : {1, 2})
    {
        EXPECT_EQ(Label(palette.GetNextButton(row)), wxS("First"));
        EXPECT_FALSE(Shown(palette.GetPreviousButton(row)));
    }
}

TEST_F(SearchPaletteTest, TheStatusRowWaitsBeforeEachSwitch)
{
    MakeTextJob();
    // A search that ends within the delay never shows the gauge.
    wxFindLong& palette = Open();
    timing.Advance(wxFindLong::StartQuietMs - 1);
    palette.RefreshState();
    EXPECT_EQ(Label(palette.GetMainButton()), wxS("Cancel")) << "nothing is looked at so soon";
    FinishSearch();
    timing.Advance(2);
    palette.RefreshState();
    EXPECT_FALSE(Shown(palette.GetGauge()));
    EXPECT_TRUE(Shown(palette.GetStatusText()));
    EXPECT_EQ(Label(palette.GetStatusText()), GetTextForKey("SEARCH/SEARCHLARGEST"));

    // A search that runs longer shows the gauge after the delay, and the
    // gauge stays for the delay after its end.
    std::promise<void> release, stepped;
    HoldNextSearch(release, stepped);
    palette.StartSearch();
    stepped.get_future().wait();
    const struct
    {
        int64_t after;
        bool gauge;
    } running[] = {{150, false}, {300, false}, {60, true}};
    for (const auto& tick : running)
    {
        timing.Advance(tick.after);
        palette.RefreshState();
        EXPECT_EQ(Shown(palette.GetGauge()), tick.gauge) << tick.after;
        EXPECT_NE(Shown(palette.GetStatusText()), tick.gauge);
    }
    release.set_value();
    FinishSearch();
    const struct
    {
        int64_t after;
        bool gauge;
    } ended[] = {{100, true}, {300, true}, {100, false}};
    for (const auto& tick : ended)
    {
        timing.Advance(tick.after);
        palette.RefreshState();
        EXPECT_EQ(Shown(palette.GetGauge()), tick.gauge) << tick.after;
    }
    EXPECT_TRUE(Shown(palette.GetStatusText()));
}

TEST_F(SearchPaletteTest, TheMainButtonStopsARunningSearchThatKeepsItsResultsAsPartial)
{
    MakeTextJob();
    std::promise<void> release, stepped;
    HoldNextSearch(release, stepped);
    wxFindLong& palette = Open();
    stepped.get_future().wait();
    Settle(palette);
    ASSERT_TRUE(controller().GetSearchControl().IsRunning());

    wxCommandEvent click(wxEVT_BUTTON, wxFindLong::MainButtonId);
    palette.OnButton(click);
    EXPECT_TRUE(palette.IsStopping());
    EXPECT_TRUE(StopWasAsked());
    // The application hands the request to the main window, which stops
    // the search keeping what it found.
    Deliver();
    release.set_value();
    FinishSearch();
    EXPECT_FALSE(palette.IsStopping()) << "the end was reported";
    Settle(palette);
    const VyskytyCM& results = controller().GetSearchResults();
    EXPECT_TRUE(results.IsPartial());
    EXPECT_FALSE(results.IsFinished());
    EXPECT_TRUE(Shown(palette.GetPartialText()));
    EXPECT_EQ(Label(palette.GetMainButton()), wxS("Search")) << "partial results are searched again";
    EXPECT_EQ(palette.GetButtonMode(), wxFindLong::ButtonSearch);
    EXPECT_LT(palette.GetGauge()->GetValue(), wxFindLong::GaugeRange);
}

TEST_F(SearchPaletteTest, LeavingTheExpertModeStopsTheSearchAndClosesThePalette)
{
    MakeTextJob();
    std::promise<void> release, stepped;
    HoldNextSearch(release, stepped);
    wxFindLong& palette = Open();
    stepped.get_future().wait();
    Settle(palette);
    controller().GetDocument().SetMode(DataProstredi::ModeStandard, false);
    palette.RefreshState();
    EXPECT_TRUE(palette.IsStopping());
    EXPECT_TRUE(StopWasAsked());
    Deliver();
    release.set_value();
    FinishSearch();

    wxWeakRef<wxWindow> gone(&palette);
    palette.RefreshState();
    ASSERT_TRUE(YieldUntil([&] {
        wxTheApp->ProcessIdle();
        return !gone;
    }));
    EXPECT_EQ(LookupWindow(wxFindLong::PaletteId), nullptr);
    // Nor does the command open one outside the expert mode.
    frame->ShowSearchPalette();
    EXPECT_EQ(LookupWindow(wxFindLong::PaletteId), nullptr);
}

TEST_F(SearchPaletteTest, ClosingWhileASearchRunsLeavesNoResults)
{
    MakeTextJob();
    std::promise<void> release, stepped;
    HoldNextSearch(release, stepped);
    wxFindLong& palette = Open();
    stepped.get_future().wait();
    wxWeakRef<wxWindow> gone(&palette);
    palette.Close();
    ASSERT_TRUE(YieldUntil([&] {
        wxTheApp->ProcessIdle();
        return !gone;
    }));
    release.set_value();
    FinishSearch();
    const VyskytyCM& results = controller().GetSearchResults();
    EXPECT_FALSE(results.IsCollected());
    EXPECT_FALSE(results.IsFinished());
    EXPECT_FALSE(results.IsPartial());
    EXPECT_TRUE(Current().GetKrizky().editcontextset) << "the edited place shows again";
    EXPECT_FALSE(frame->GetSearchPaletteHooks().isOpen) << "the window no longer reports to it";
}

TEST_F(SearchPaletteTest, AnotherMarkIsSearchedAutomaticallyOnlyWithTheOption)
{
    const int first = MakeTextJob().id;
    wxFindLong& palette = Open();
    FinishSearch();
    Settle(palette);

    // The options menu's one item switches the option.
    bool checked = true;
    SetMenuPopupRunner([&](wxWindow&, wxMenu& menu, const wxPoint&) {
        checked = menu.IsChecked(wxFindLong::AutoSearchMenuId);
        ChooseMenuItem(menu, wxFindLong::AutoSearchMenuId);
    });
    palette.ShowOptionsMenu(wxPoint(5, 5));
    EXPECT_FALSE(checked);
    EXPECT_TRUE(controller().GetSettings()->Autosearch);
    palette.ShowOptionsMenu(wxPoint(5, 5));
    EXPECT_TRUE(checked);
    EXPECT_FALSE(controller().GetSettings()->Autosearch);

    // Option off: another selected mark keeps the old results, with the
    // warning and the offer to search.
    CustomMark& other = Marks().AddNewMark(CustomMark::KindText);
    other.SetText(wxS("[FIELD1]"));
    other.positions.SetOnSheet();
    other.showOn = CustomMark::ShowFront | CustomMark::ShowEverySheet;
    const int second = other.id;
    int index = -1;
    Marks().SelectById(second, -1, false, &index);
    Marks().UpdateSelectionSummary();
    Settle(palette);
    EXPECT_FALSE(controller().GetSearchControl().IsRunning());
    EXPECT_EQ(controller().GetSearchResults().GetMarkId(), first);
    EXPECT_TRUE(Shown(palette.GetWarning()));
    EXPECT_EQ(palette.GetStatusText()->GetToolTipText(), GetTextForKey("SEARCH/ANOTHER"));
    EXPECT_EQ(Label(palette.GetMainButton()), wxS("Search"));

    // Option on: the next refresh searches the new mark.
    controller().GetSettings()->Autosearch = true;
    Settle(palette);
    FinishSearch();
    EXPECT_EQ(controller().GetSearchResults().GetMarkId(), second);
    Settle(palette);
    EXPECT_FALSE(Shown(palette.GetWarning()));
    EXPECT_TRUE(palette.GetStatusText()->GetToolTipText().empty());

    // Without the option, asking for the open palette again searches the
    // newly selected mark; asking once more for the same mark does not.
    controller().GetSettings()->Autosearch = false;
    Marks().SelectById(first, -1, false, &index);
    Marks().UpdateSelectionSummary();
    frame->ShowSearchPalette();
    EXPECT_EQ(LookupWindow(wxFindLong::PaletteId), &palette) << "the open palette is reused";
    FinishSearch();
    EXPECT_EQ(controller().GetSearchResults().GetMarkId(), first);
    frame->ShowSearchPalette();
    controller().GetSearchControl().WaitForSearch(false);
    std::lock_guard<std::mutex> guard(eventMutex);
    EXPECT_TRUE(events.empty()) << "no search: the results are the selected mark's";
}

TEST_F(SearchPaletteTest, EachKindOfResultHasItsMessageAndRows)
{
    MakeTextJob();
    const std::string present = folder.Write("one.pdf", "%PDF-1.4\n%%EOF\n").ToStdString();
    const std::string names = "Name;Code\nAl;1\nBarbara Long;2\n;3\nDee;4\n";
    // A PDF mark whose file and page come from the data, one record a
    // sheet.
    const auto pdfFrom = [](CustomMark& mark) {
        mark.pdfSource = 1;
        mark.GetPdfPage().pageNumber = -2;
        for (int s = 1; s <= 3; ++s)
            mark.recordTable.SetValue(s - 1, s, -1, false);
    };
    const struct
    {
        const char* what;
        int kind;
        std::string data;
        std::function<void(CustomMark&)> make;
        const char* message;
        // The faulty row's label, or none when the row is hidden.
        const char* faultyRow;
        // The info text on the common line count (text kinds only).
        bool info;
    } cases[] = {
        {"a number missing on sheet 3", CustomMark::KindNumber, names,
         [](CustomMark& mark) {
             for (int s = 1; s <= 2; ++s)
                 mark.recordTable.SetValue(s, s, -1, false);
         },
         "SEARCH/SEARCHLARGEST", "SEARCH/EMPTY", true},
        // A missing number never counts as a missing source: even with none
        // anywhere the places are listed as empty.
        {"no number anywhere", CustomMark::KindNumber, names, [](CustomMark&) {}, "SEARCH/SEARCHLARGEST",
         "SEARCH/EMPTY", true},
        {"every PDF file missing", CustomMark::KindPdf, "File;Page\ngone1.pdf;1\ngone2.pdf;1\ngone3.pdf;1\n", pdfFrom,
         "SEARCH/ALLPDFNOTFOUND", nullptr, false},
        {"some PDF files missing", CustomMark::KindPdf,
         "File;Page\n" + present + ";1\ngone2.pdf;1\n" + present + ";1\n", pdfFrom, "SEARCH/SEARCHLARGEST",
         "SEARCH/PDFNOTFOUND", false},
        {"every PDF file there", CustomMark::KindPdf,
         "File;Page\n" + present + ";1\n" + present + ";1\n" + present + ";1\n", pdfFrom, "SEARCH/ALLOBJECTSOK",
         nullptr, false},
        {"a barcode without data on sheet 2", CustomMark::KindBarcode, names,
         [](CustomMark& mark) {
             mark.GetBarcode()->dataSource = Barcode::SourceField;
             mark.GetBarcode()->dataField = 1;
             const int records[] = {0, 2, 3};
             for (int s = 1; s <= 3; ++s)
                 mark.recordTable.SetValue(records[s - 1], s, -1, false);
         },
         "SEARCH/SEARCHLARGEST", "SEARCH/BARCODESINCORRECT", false},
        {"a text shown nowhere", CustomMark::KindText, names,
         [](CustomMark& mark) {
             mark.SetText(wxS("[FIELD1]"));
             mark.showOn = 0;
         },
         "SEARCH/NOTSHOWN", nullptr, false},
    };
    wxFindLong& palette = Open();
    FinishSearch();
    for (const auto& c : cases)
    {
        ImportFile& data = Current().GetImportFile();
        data.SetFileName(folder.Write("data.csv", c.data));
        ASSERT_TRUE(data.Load()) << c.what;
        CustomMark& mark = Marks().AddNewMark(c.kind);
        mark.positions.SetOnSheet();
        mark.showOn = CustomMark::ShowFront | CustomMark::ShowEverySheet;
        c.make(mark);
        const int id = mark.id;
        int index = -1;
        Marks().SelectById(id, -1, false, &index);
        Marks().UpdateSelectionSummary();
        palette.StartSearch();
        FinishSearch();
        Settle(palette);
        ASSERT_EQ(controller().GetSearchResults().GetMarkId(), id) << c.what;
        EXPECT_EQ(Label(palette.GetStatusText()), GetTextForKey(c.message)) << c.what;
        EXPECT_EQ(Shown(palette.GetInfoText()), c.info) << c.what;
        // Every place has one line; the widths of numbers depend on the
        // font, so only the other kinds are sure to offer none.
        for (int row = c.kind == CustomMark::KindNumber ? 3 : 1; row <= 4; ++row)
            EXPECT_FALSE(Shown(palette.GetRowLabel(row))) << c.what << " row " << row;
        EXPECT_EQ(Shown(palette.GetRowLabel(5)), c.faultyRow != nullptr) << c.what;
        EXPECT_EQ(Shown(palette.GetNextButton(5)), c.faultyRow != nullptr) << c.what;
        if (c.faultyRow)
        {
            EXPECT_EQ(Label(palette.GetRowLabel(5)), GetTextForKey(c.faultyRow)) << c.what;
        }
    }
}

} // namespace
