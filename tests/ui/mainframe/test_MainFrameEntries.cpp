// What reaches the main window from in-place boxes, the search thread and
// the kit's combos: typed values applied to the job, search reports on the
// search palette, the jump to a custom mark's next sheet and the field
// lists of the custom-mark palettes.

#include "MainFrameFixture.h"

#include "ApplicationServices.h"
#include "CSkupMont.h"
#include "ControllerQuestions.h"
#include "CustomMark.h"
#include "CustomMarkRects.h"
#include "EditingServices.h"
#include "MontazView.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "ImportFile.h"
#include "Krizky.h"
#include "MarkFieldLists.h"
#include "Montaz.h"
#include "MontazStateServices.h"
#include "TempFolder.h"
#include "VyskytyCM.h"
#include "wxTextVstup.h"
#include "wxVComboCtrl.h"

#include <wx/filefn.h>

using namespace frame_test;

namespace
{

class MainFrameEntries : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        SetControllerQuestionHandler(
            [this](ControllerQuestion& question)
            {
                asked.push_back({question.messageId, question.message});
                return QuestionOk;
            });
    }
    void TearDown() override
    {
        SetControllerQuestionHandler(nullptr);
        // The window keeps its job for the next start; each case starts
        // from a new job, without the marks of the one before.
        if (frame)
            lastState = frame->GetController()->GetLastStatePath();
        FrameTest::TearDown();
        if (!lastState.empty() && wxFileExists(lastState))
            wxRemoveFile(lastState);
    }

    // Where the window keeps its job; a case that closes the window itself
    // notes it first.
    wxString lastState;

    Montaz& Current() { return *frame->GetController()->GetCurrentMontaz(); }
    CustomMarks& Marks() { return Current().GetKrizky().GetCustomMarks(); }

    std::vector<std::pair<int, wxString>> asked;
};

TEST_F(MainFrameEntries, InPlaceBoxesHandTheirTextToTheJob)
{
    OpenFrame();
    CProstredi& controller = *frame->GetController();
    controller.GetDocument().SetMode(DataProstredi::ModeExpert, false);
    ASSERT_TRUE(Current().SetGridSize(1, 2, false, nullptr));
    Current().Recompute(true, false);
    const int steps = controller.GetUndoCount();

    // A ruler's number box: the width of the first column.
    auto* ruler = new wxTextVstup(frame, wxPoint(40, 40), wxS("33"), 2, 0, false, wxDefaultSize);
    ruler->Commit();
    EXPECT_EQ(Current().GetPositionAt(1, 1).GetWidth(), 33.0);
    EXPECT_EQ(controller.GetLastActionId(), wxTextVstup::GrowingId);
    EXPECT_EQ(controller.GetUndoCount(), steps + 1);
    wxString step;
    ASSERT_TRUE(controller.GetUndoActionText(step));
    EXPECT_EQ(step, GetTextForKey(wxS("UNDO/COLWIDTH")));

    // The notebook's box renames the imposition it was opened for.
    const int id = Current().GetId();
    auto* tab = new wxTextVstup(frame, wxRect(10, 10, 80, 20), wxS("Cover"), id);
    tab->Commit();
    EXPECT_EQ(Current().GetName(), wxS("Cover"));
    EXPECT_EQ(controller.GetLastActionId(), wxTextVstup::RectangleId);
    EXPECT_EQ(controller.GetUndoCount(), steps + 2);
    wxTheApp->ProcessIdle();
}

TEST_F(MainFrameEntries, SearchReportsReachTheSearchPalette)
{
    OpenFrame();
    std::vector<int> progress;
    std::vector<bool> running;
    bool open = false;
    wxMainFrm::SearchPaletteHooks& hooks = frame->GetSearchPaletteHooks();
    hooks.isOpen = [&] { return open; };
    hooks.setProgress = [&](int value) { progress.push_back(value); };
    hooks.setRunning = [&](bool on) { running.push_back(on); };
    const auto report = host::GetApplicationServices().findEvent;
    ASSERT_TRUE(report);

    // With the palette closed nothing is shown.
    report(0, 40);
    report(1, 0);
    EXPECT_TRUE(progress.empty());
    EXPECT_TRUE(running.empty());

    open = true;
    CProstredi& controller = *frame->GetController();
    VyskytyCM& results = controller.GetSearchResults();
    // A search stopped with what it found: the gauge stays where it was.
    results.Clear();
    results.SetFinished(false);
    report(0, 57);
    report(1, 0);
    EXPECT_EQ(progress, std::vector<int>{57}) << "partial results leave the gauge";
    EXPECT_EQ(running, std::vector<bool>{false});
    // Complete results fill it.
    results.SetFinished(true);
    report(1, 0);
    EXPECT_EQ(progress, (std::vector<int>{57, 200}));
    EXPECT_EQ(running, (std::vector<bool>{false, false}));
    report(3, 0);
    EXPECT_FALSE(results.IsFinished()) << "the results are no longer complete";
    report(1, 0);
    EXPECT_EQ(progress, (std::vector<int>{57, 200})) << "nor is the gauge filled at the next end";

    lastState = controller.GetLastStatePath();
    CloseFrame();
    EXPECT_FALSE(host::GetApplicationServices().findEvent) << "nobody left to report to";
}

TEST_F(MainFrameEntries, TheNextSheetOfTheSelectedMark)
{
    OpenFrame();
    Montaz& m = Current();
    ASSERT_TRUE(m.SetGridSize(1, 1, false, nullptr));
    m.onesided = true;
    m.sheetcount = 8;
    m.sheets.SetSheetCount(8);
    m.GetKrizky().markson = true;
    m.GetKrizky().custmarkson = true;
    CustomMark& mark = Marks().AddNewMark(CustomMark::KindRectangle);
    // On the sheet: whether a position has a page does not matter. (On
    // positions with none listed the mark would show nowhere.)
    mark.positions.SetOnSheet();
    Marks().UpdateSelectionSummary();
    ASSERT_EQ(Marks().CountSelected(), 1);

    const struct
    {
        const char* what;
        uint32_t showOn;
        int current;
        int sheet;
        bool notFound;
    } cases[] = {
        {"on the current sheet: from the first", CustomMark::ShowEverySheet, 5, 1, false},
        {"not on the current one: onwards", CustomMark::ShowLastSheet, 5, 8, false},
        {"none onwards: back", CustomMark::ShowFirstSheet, 5, 1, false},
        {"only on the current, last sheet", CustomMark::ShowLastSheet, 8, 8, false},
        {"on no sheet", 0, 5, 5, true},
    };
    for (const auto& c : cases)
    {
        asked.clear();
        mark.showOn = CustomMark::ShowFront | c.showOn;
        m.currentsheet = c.current;
        frame->GoToMarkOccurrence();
        EXPECT_EQ(m.currentsheet, c.sheet) << c.what;
        if (c.notFound)
        {
            ASSERT_EQ(asked.size(), 1u) << c.what;
            EXPECT_EQ(asked[0].first, 42);
            EXPECT_EQ(asked[0].second, wxS("Nothing was found. Check Show on."));
        }
        else
        {
            EXPECT_TRUE(asked.empty()) << c.what;
        }
    }

    // Two selected marks: nothing, not even the message.
    asked.clear();
    Marks().AddNewMark(CustomMark::KindRectangle);
    Marks().SelectAll();
    Marks().UpdateSelectionSummary();
    m.currentsheet = 5;
    // The list holds its marks by value: the first is reached again.
    Marks().GetMark(0)->showOn = CustomMark::ShowFront | CustomMark::ShowLastSheet;
    frame->GoToMarkOccurrence();
    EXPECT_EQ(m.currentsheet, 5);
    EXPECT_TRUE(asked.empty());
}

// A view of 300 x 200 pixels scrolled by single pixels.
class SmallView : public ViewCanvas
{
public:
    wxSize GetCanvasClientSize() const override { return wxSize(300, 200); }
    wxSize GetCanvasVirtualSize() const override { return wxSize(20000, 20000); }
    wxSize GetStoredCanvasSize() const override { return wxSize(20000, 20000); }
    void SetCanvasSize(const wxSize&) override {}
    wxPoint GetCanvasViewStart() const override { return start; }
    wxPoint GetCanvasPixelsPerStep() const override { return wxPoint(1, 1); }
    void ScrollCanvas(int x, int y) override { start = wxPoint(x, y); }
    bool IsCanvasFrozen() const override { return false; }
    void FreezeCanvas() override {}
    void ThawCanvas() override {}
    wxPoint start{0, 0};
};
SmallView* smallView = nullptr;

// The mark menu asks whether the selected mark shows on this sheet, and a
// mark that does is scrolled into view as it asks.
TEST_F(MainFrameEntries, TheSelectedMarkOnThisSheetIsScrolledIntoView)
{
    OpenFrame();
    SmallView view;
    smallView = &view;
    const EditingServices before = GetEditingServices();
    EditingServices services = before;
    services.getViewCanvas = [](const Montaz&) -> ViewCanvas* { return smallView; };
    SetEditingServices(services);
    Montaz& m = Current();
    ASSERT_TRUE(m.SetGridSize(1, 1, false, nullptr));
    m.onesided = true;
    m.sheetcount = 3;
    m.sheets.SetSheetCount(3);
    m.Recompute(true, false);
    m.GetKrizky().markson = true;
    m.GetKrizky().custmarkson = true;
    CustomMark& mark = Marks().AddNewMark(CustomMark::KindRectangle);
    mark.positions.SetOnSheet();
    mark.showOn = CustomMark::ShowFront | CustomMark::ShowLastSheet;

    EXPECT_TRUE(frame->ShowMarkOnCurrentSheet(nullptr));
    m.currentsheet = 1;
    EXPECT_FALSE(frame->ShowMarkOnCurrentSheet(&mark));

    // Zoomed in far enough that the sheet's far corner lies out of view.
    m.currentsheet = 3;
    m.GetView().scale *= 8;
    FRect rect;
    GetMarkRectAtPosition(rect, mark, m, 3, CustomMark::SelectedOnSheet, false,
                          m.GetReferenceRect(CustomMark::SelectedOnSheet), 0);
    ASSERT_GT(rect.width, 0.0);
    ASSERT_FALSE(frame->GetController()->IsRectVisible(rect, false));
    EXPECT_TRUE(frame->ShowMarkOnCurrentSheet(&mark));
    EXPECT_TRUE(frame->GetController()->IsRectVisible(rect, false));
    EXPECT_NE(view.start, wxPoint(0, 0));
    SetEditingServices(before);
    smallView = nullptr;
}

// Labels and values of a combo's list.
std::vector<std::pair<wxString, int>> Items(const wxVComboCtrl& combo)
{
    std::vector<std::pair<wxString, int>> out;
    for (int i = 0; i < combo.GetCount(); ++i)
        out.push_back({combo.GetPopup()->GetItemLabel(i), combo.GetPopup()->GetItemId(i)});
    return out;
}

TEST_F(MainFrameEntries, FieldListsFollowTheDataFile)
{
    OpenFrame();
    TempFolder folder("vlxfields");
    ImportFile& data = Current().GetImportFile();
    data.SetFileName(folder.Write("data.csv", "Name;Town;Code\nAl;Bern;1\n"));
    data.GetSettings().namesinfirstrow = true;
    data.GetSettings().ignorefirstrow = true;

    auto* text = new wxVComboCtrl(frame, FieldComboId::TextField, wxString(), false);
    auto* pdf = new wxVComboCtrl(frame, FieldComboId::PdfField, wxString(), false);
    FillImportFieldCombo(text, Current());
    FillImportFieldCombo(pdf, Current());

    const wxString field = GetTextForKey(wxS("CUSTOM/TEXTDETFIELD"));
    std::vector<std::pair<wxString, int>> expected = {
        {wxS("Name"), 205},
        {wxS("Town"), 206},
        {wxS("Code"), 207},
        {wxS("----------"), -1},
        {GetTextForKey(wxS("CUSTOM/HIDEIFEMPTYNEXT")), 201},
        {GetTextForKey(wxS("CUSTOM/HIDEIFEMPTYNEXT2")), 203},
        {GetTextForKey(wxS("CUSTOM/HIDEIFEMPTYPREV")), 202},
        {GetTextForKey(wxS("CUSTOM/HIDEIFEMPTYPREV2")), 204},
        {wxS("----------"), -1},
        {GetTextForKey(wxS("CUSTOM/FIELDBYNUMBER")), -1},
    };
    for (int i = 1; i <= 20; ++i)
        expected.push_back({field + wxString::Format(wxS(" %i"), i), i});
    EXPECT_EQ(Items(*text), expected);

    const auto pdfItems = Items(*pdf);
    ASSERT_EQ(pdfItems.size(), 1u + 3 + 2 + 50);
    EXPECT_EQ(pdfItems[0], std::make_pair(GetTextForKey(wxS("CUSTOM/PDFFIELDINSERT")), -1));
    EXPECT_EQ(pdfItems[4].first, wxS("----------"));
    EXPECT_EQ(pdfItems.back(), std::make_pair(field + wxS(" 50"), 50));

    // Unchanged settings leave a list alone; other settings rebuild it.
    pdf->AddItem(wxS("marker"), 999, wxString());
    FillImportFieldCombo(pdf, Current());
    EXPECT_EQ(pdf->GetCount(), 57);
    data.GetSettings().namesinfirstrow = false;
    FillImportFieldCombo(pdf, Current());
    EXPECT_EQ(pdf->GetCount(), 56) << "rebuilt: the marker is gone";

    // A changed data file empties the lists; they fill again when opened.
    ClearImportFieldCombos();
    EXPECT_EQ(pdf->GetCount(), 0);
    EXPECT_FALSE(text->importSettingLoaded);
    FillImportFieldCombo(pdf, Current());
    EXPECT_EQ(pdf->GetCount(), 56);

    // Without a data file: numbered fields only, the hide-if-empty block last.
    data.SetFileName(wxString());
    FillImportFieldCombo(text, Current());
    ASSERT_EQ(text->GetCount(), 20 + 5);
    EXPECT_EQ(Items(*text).back(), std::make_pair(GetTextForKey(wxS("CUSTOM/HIDEIFEMPTYPREV2")), 204));
}

TEST_F(MainFrameEntries, ShowOnChoicesOfVariableAndFixedMarks)
{
    OpenFrame();
    auto* showOn = new wxVComboCtrl(frame, FieldComboId::ShowOn, wxString(), true);
    // The list holds its marks by value: a mark is reached again after
    // the next one is added.
    Marks().AddNewMark(CustomMark::KindRectangle);
    Marks().AddNewMark(CustomMark::KindText);
    CustomMark& fixed = *Marks().GetMark(0);
    CustomMark& variable = *Marks().GetMark(1);
    variable.SetText(wxS("[FIELD1]"));
    ASSERT_TRUE(variable.IsVariable());
    ASSERT_FALSE(fixed.IsVariable());

    const auto values = [&]
    {
        std::vector<int> out;
        for (const auto& item : Items(*showOn))
            out.push_back(item.second);
        return out;
    };
    Marks().SelectMark(0, false, false);
    Marks().UpdateSelectionSummary();
    FillImportFieldCombo(showOn, Current());
    EXPECT_EQ(values(), (std::vector<int>{4, 8, 16, 32, 64, 128, 512}));
    // One variable and one fixed mark: the choices of variable marks.
    Marks().SelectAll();
    Marks().UpdateSelectionSummary();
    FillImportFieldCombo(showOn, Current());
    EXPECT_EQ(values(), (std::vector<int>{4, 32, 64, 128, 512}));
    EXPECT_GE(showOn->GetMinSize().GetWidth(), showOn->GetPopup()->listWidth * 3 / 5);
}

} // namespace
