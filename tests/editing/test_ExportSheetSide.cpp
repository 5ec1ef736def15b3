#include "../core/DrawTestSupport.h"
#include "Barcode.h"
#include "CommandData.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "ExportCommands.h"
#include "ExportSetting.h"
#include "RecordingCommandSink.h"
#include "SheetFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

using namespace sheet_test;

// One sheet side of a two-sided 2-up booklet as engine commands, read from
// a recording sink. Lengths are points: two positions of 100 x 60 at
// (10, 10) and (110, 10) on a sheet of 300 x 200, margins 10, bleeds 3
// left, 5 right, 2 top and 4 bottom.
namespace
{

const ::testing::Environment* const ExportSheetSideEnvironment =
    ::testing::AddGlobalTestEnvironment(new drawtest::WxGuiEnvironment);

std::atomic<bool> cancelled{false};
std::atomic<std::size_t> queued{0};

bool IsCancelled(int32_t)
{
    return cancelled.load();
}

// The queue length the engine reports: fullRounds more answers above the
// throttle, then the recorded length.
std::atomic<int> fullRounds{0};
std::atomic<int> cancelAfter{-1};

std::size_t QueuedCount()
{
    if (fullRounds.load() > 0)
    {
        --fullRounds;
        if (cancelAfter.load() > 0 && --cancelAfter == 0)
            cancelled = true;
        return 5001;
    }
    return queued.load();
}

void ExpectRect(const CommandRect& r, double x, double y, double w, double h, const char* what)
{
    EXPECT_DOUBLE_EQ(r.x, x) << what;
    EXPECT_DOUBLE_EQ(r.y, y) << what;
    EXPECT_DOUBLE_EQ(r.width, w) << what;
    EXPECT_DOUBLE_EQ(r.height, h) << what;
}

class ExportSheetSide : public ::testing::Test
{
protected:
    ExportSheetSide() : scope(&sink), bitmap(4, 4), dc(bitmap)
    {
        cancelled = false;
        queued = 0;
        fullRounds = 0;
        cancelAfter = -1;
        ExportQueueServices services;
        services.isRequestCancelled = &IsCancelled;
        services.queuedCount = &QueuedCount;
        SetExportQueueServices(services);

        document.AddPages(4, 100, 60);
        PageGroup& group = document.groups.FindGroup(0);
        for (int i = 0; i < 4; ++i)
            group.GetPageAt(i)->pageNumber = i + 1;
        montaz = MakeGrid(&document, {10, 110}, {10}, 100, 60);
        Montaz& m = *montaz;
        m.impotype = 1;
        m.subtype = 0;
        m.bleedleft = 3;
        m.bleedright = 5;
        m.bleedtop = 2;
        m.bleedbottom = 4;
        // The booklet's sheet: front pages 4 and 1, back pages 2 and 3
        // (references from 0).
        m.sheets.SetPage(1, 0, false, 3, 3);
        m.sheets.SetPage(1, 1, false, 0, 0);
        m.sheets.SetPage(1, 0, true, 1, 1);
        m.sheets.SetPage(1, 1, true, 2, 2);

        Krizky& marks = m.GetKrizky();
        marks.markson = true;
        marks.custmarkson = true;
        marks.trimon = true;
        marks.layer = wxS("Marks");

        CustomMark text(CustomMark::KindText, UnitPoint, UnitPoint);
        text.positions.SetOnSheet();
        text.text = wxS("Sheet");
        text.height = 12.0;
        text.SetFontName(wxS("DejaVu Sans"));
        text.fillColour = Barva(0.0, 0.0, 0.0, 1.0);
        text.outputFlags |= CustomMark::OutputOnLayer;
        text.layerName = wxS("Texts");
        marks.GetCustomMarks().AddMark(text).selected = false;

        CustomMark code(CustomMark::KindBarcode, UnitPoint, UnitPoint);
        code.positions.SetOnSheet();
        code.offsetX = 150;
        code.fillColour = Barva(0.0, 0.0, 0.0, 1.0);
        code.outputFlags |= CustomMark::OutputOnLayer;
        code.layerName = wxS("Codes");
        CustomMark& added = marks.GetCustomMarks().AddMark(code);
        added.selected = false;
        added.GetBarcode()->SetSymbology(20);
        added.GetBarcode()->SetText(Barcode::IdText, wxS("HELLO"));
        marks.GetCustomMarks().UpdateSelectionSummary();
    }

    ~ExportSheetSide() override { SetExportQueueServices(ExportQueueServices()); }

    std::vector<RecordingCommandSink::Entry>& Entries() { return sink.Entries(); }

    RecordingCommandSink sink;
    ScopedCommandQueue scope;
    wxBitmap bitmap;
    wxMemoryDC dc;
    PagesDocument document;
    std::unique_ptr<Montaz> montaz;
};

// The commands in the order the side draws them: the sheet page, the two
// placed pages, then mark drawing split by the layer it goes to.
std::vector<std::string> Sequence(const std::vector<RecordingCommandSink::Entry>& entries)
{
    std::vector<std::string> out;
    for (const auto& e : entries)
    {
        std::string item;
        if (e.code == CmdAddSheetPage)
            item = "sheet";
        else if (e.code == CmdPlacePage)
            item = "page";
        else if (e.code == CmdReadPageColours)
            item = "colours";
        else if (e.code == CmdDrawMark)
            item = "mark:" + std::string(e.record->text3.utf8_str());
        else
            item = std::to_string(e.code);
        if (out.empty() || out.back() != item)
            out.push_back(item);
    }
    return out;
}

TEST_F(ExportSheetSide, FrontQueuesSheetPagesAndMarksInLayerOrder)
{
    ExportSetting setting;
    ASSERT_TRUE(montaz->ExportSheetSide(&dc, 1, false, 1, false, false, &setting));
    EXPECT_EQ(Sequence(Entries()), (std::vector<std::string>{"sheet", "page", "mark:Marks",
                                                             "mark:Texts", "mark:Codes"}));

    const CommandData& sheet = *Entries().front().record;
    ExpectRect(sheet.rect1, 0, 0, 300, 200, "sheet");
    ExpectRect(sheet.rect4, 10, 10, 200, 60, "trim box");
    // 3 left, 5 right, 2 top, 4 bottom around the trim box.
    ExpectRect(sheet.rect3, 7, 8, 208, 66, "bleed box");
    ExpectRect(sheet.rect2, 0, 0, 220, 80, "area");
    EXPECT_TRUE(sheet.flagA);
    EXPECT_EQ(sheet.unit, UnitPoint);

    // Page 4 on the left, page 1 on the right, each fitting its position
    // exactly: placed at the position's corner at scale 1, unturned,
    // clipped to the position.
    std::vector<const CommandData*> pages;
    for (const auto& e : Entries())
        if (e.code == CmdPlacePage)
            pages.push_back(e.record.get());
    ASSERT_EQ(pages.size(), 2u);
    const int pageNumbers[] = {3, 0};
    const double lefts[] = {10, 110};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages[i]->page, pageNumbers[i]);
        EXPECT_EQ(pages[i]->path, wxS("/jobs/a.pdf"));
        EXPECT_DOUBLE_EQ(pages[i]->point.x, lefts[i]);
        EXPECT_DOUBLE_EQ(pages[i]->point.y, 10);
        EXPECT_DOUBLE_EQ(pages[i]->values[0], 1.0);
        EXPECT_DOUBLE_EQ(pages[i]->values[1], 1.0);
        EXPECT_EQ(pages[i]->quarterTurns, 0);
        ExpectRect(pages[i]->rect2, lefts[i], 10, 100, 60, "clip");
    }
}

TEST_F(ExportSheetSide, BackMirrorsItsBoxesAboutTheExtent)
{
    ASSERT_TRUE(montaz->ExportSheetSide(&dc, 1, true, 1, false, false, nullptr));
    ASSERT_FALSE(Entries().empty());
    const CommandData& sheet = *Entries().front().record;
    ASSERT_EQ(Entries().front().code, CmdAddSheetPage);
    // The extent right is the sheet's right edge, 300: the trim box 10..210
    // becomes 90..290, its left bleed is the front's right one.
    ExpectRect(sheet.rect1, 0, 0, 300, 200, "sheet");
    ExpectRect(sheet.rect4, 90, 10, 200, 60, "trim box");
    ExpectRect(sheet.rect3, 85, 8, 208, 66, "bleed box");
    ExpectRect(sheet.rect2, 80, 0, 220, 80, "area");

    std::vector<const CommandData*> pages;
    for (const auto& e : Entries())
        if (e.code == CmdPlacePage)
            pages.push_back(e.record.get());
    ASSERT_EQ(pages.size(), 2u);
    // Pages 2 and 3; the left position of the front is the right one of
    // the back.
    EXPECT_EQ(pages[0]->page, 1);
    EXPECT_EQ(pages[1]->page, 2);
    ExpectRect(pages[0]->rect2, 190, 10, 100, 60, "clip");
    ExpectRect(pages[1]->rect2, 90, 10, 100, 60, "clip");
}

TEST_F(ExportSheetSide, LayersChooseWhatIsDrawn)
{
    struct Case
    {
        int layers;
        std::vector<std::string> sequence;
    };
    const Case cases[] = {
        {3, {"sheet", "page", "mark:Marks", "mark:Texts", "mark:Codes"}},
        {2, {"sheet", "page", "mark:Marks"}},
        {0, {"sheet", "mark:Texts", "mark:Codes"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layers);
        Entries().clear();
        ASSERT_TRUE(montaz->ExportSheetSide(&dc, 1, false, c.layers, false, false, nullptr));
        EXPECT_EQ(Sequence(Entries()), c.sequence);
    }
}

TEST_F(ExportSheetSide, CancelledOrMissingSheetQueuesNothing)
{
    cancelled = true;
    EXPECT_FALSE(montaz->ExportSheetSide(&dc, 1, false, 1, false, false, nullptr));
    EXPECT_EQ(sink.Count(), 0u);
    cancelled = false;
    // The layout holds one sheet: a second one is a damaged job.
    EXPECT_FALSE(montaz->ExportSheetSide(&dc, 2, false, 1, false, false, nullptr));
    EXPECT_FALSE(montaz->ExportSheetSide(&dc, 0, false, 1, false, false, nullptr));
    EXPECT_EQ(sink.Count(), 0u);
}

TEST_F(ExportSheetSide, AFullQueueHoldsTheSideBack)
{
    // Three answers above 5000 commands, then room: the side is queued
    // once the queue has drained.
    fullRounds = 3;
    ASSERT_TRUE(montaz->ExportSheetSide(&dc, 1, false, 1, false, false, nullptr));
    EXPECT_EQ(fullRounds.load(), 0);
    ASSERT_FALSE(Entries().empty());
    EXPECT_EQ(Entries().front().code, CmdAddSheetPage);

    // Cancelled while waiting: nothing of the side is queued.
    Entries().clear();
    fullRounds = 1000;
    cancelAfter = 2;
    EXPECT_FALSE(montaz->ExportSheetSide(&dc, 1, false, 1, false, false, nullptr));
    EXPECT_EQ(sink.Count(), 0u);
    EXPECT_GT(fullRounds.load(), 990);
}

TEST_F(ExportSheetSide, PlateGivesThePageSizeAndNoBleedBox)
{
    montaz->plate = true;
    montaz->platewidth = 320;
    montaz->plateheight = 220;
    ASSERT_TRUE(montaz->ExportSheetSide(&dc, 1, false, 1, false, false, nullptr));
    const CommandData& sheet = *Entries().front().record;
    EXPECT_DOUBLE_EQ(sheet.rect1.width, 320);
    EXPECT_DOUBLE_EQ(sheet.rect1.height, 220);
    EXPECT_FALSE(sheet.flagA);
}

TEST_F(ExportSheetSide, ColourReadingsOncePerFilePage)
{
    // Page 1 of a.pdf on both fronts; page 1 of b.pdf on the left back;
    // page 3 of a.pdf on the right back.
    PageGroup& group = document.groups.FindGroup(0);
    group.GetPageAt(3)->pageNumber = 1;
    group.GetPageAt(1)->fileName = wxS("/jobs/b.pdf");
    group.GetPageAt(1)->pageNumber = 1;
    CustomMark pdf(CustomMark::KindPdf, UnitPoint, UnitPoint);
    pdf.positions.SetOnSheet();
    pdf.GetPdfPage().filePath = wxS("/marks/logo.pdf");
    montaz->GetKrizky().GetCustomMarks().AddMark(pdf).selected = false;

    montaz->QueueSheetPageColours(1, true, true);
    std::vector<std::pair<wxString, int>> read;
    for (const auto& e : Entries())
    {
        ASSERT_EQ(e.code, CmdReadPageColours);
        read.emplace_back(e.record->path, e.record->page + 1);
    }
    EXPECT_EQ(read, (std::vector<std::pair<wxString, int>>{{wxS("/jobs/a.pdf"), 1},
                                                           {wxS("/jobs/b.pdf"), 1},
                                                           {wxS("/jobs/a.pdf"), 3},
                                                           {wxS("/marks/logo.pdf"), 1}}));

    // A one-sided layout reads no back pages.
    Entries().clear();
    montaz->onesided = true;
    montaz->QueueSheetPageColours(1, true, true);
    read.clear();
    for (const auto& e : Entries())
        read.emplace_back(e.record->path, e.record->page + 1);
    EXPECT_EQ(read, (std::vector<std::pair<wxString, int>>{{wxS("/jobs/a.pdf"), 1},
                                                           {wxS("/marks/logo.pdf"), 1}}));
}

} // namespace
