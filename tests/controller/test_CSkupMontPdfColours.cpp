#include "Barvy.h"
#include "CSkupMont.h"
#include "CommandData.h"
#include "CommandSink.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "FFArrayStringInt.h"
#include "ImportFile.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "Pozice.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Answers the waiting page-colour command on the caller's thread, keeping a
// copy of what was asked.
class PageColourEngine : public CommandSink
{
public:
    void QueueCommand(int32_t, int32_t code, std::unique_ptr<CommandData> record, bool wait,
                      bool, const wxString&) override
    {
        codes.push_back(code);
        if (code != CmdReadPageBoxesOfFiles || !record)
            return;
        waited = wait;
        const auto* asked = static_cast<const FFArrayStringInt*>(record->list);
        auto* answers = static_cast<BarvyArray*>(record->data1);
        std::vector<std::pair<wxString, int>> list;
        for (std::size_t i = 0; i < asked->GetCount(); ++i)
        {
            list.emplace_back(asked->Item(i).text, asked->Item(i).number);
            Barvy colours;
            colours.AddOrUpdate(Barva(wxS("Ink") + asked->Item(i).text, 0, 1, 0, 0, 1.0), true,
                                false);
            answers->Add(colours);
        }
        requests.push_back(list);
    }

    std::vector<int32_t> codes;
    std::vector<std::vector<std::pair<wxString, int>>> requests;
    bool waited = false;
};

using Pairs = std::vector<std::pair<wxString, int>>;

// A document that answers page colours from its job's cache, as the full
// document does.
class JobDocument : public DataProstredi
{
public:
    JobDocument() : DataProstredi(UnitMillimetre, UnitPoint, nullptr) {}
    const Barvy* GetJobPageColours(const wxString& path, int page, bool wait) const override
    {
        return job ? job->GetPageColours(path, page, wait) : nullptr;
    }
    CSkupMont* job = nullptr;
};

// Every record names a file in the first field and a page in the second.
constexpr const char* Records = "a.pdf;2\n"      // 0
                                "b.pdf;1\n"      // 1
                                "missing.pdf;1\n" // 2
                                "pic.png;1\n"    // 3
                                "a.pdf;x\n"      // 4
                                "c.pdf;3\n"      // 5
                                "c.pdf;9\n";     // 6

class PdfColourPrefetch : public ::testing::Test
{
protected:
    PdfColourPrefetch()
    {
        for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
            folder.Write(name, "%PDF-1.4\n");
        folder.Write("pic.png", "png");
        dataPath = folder.Write("d.csv", Records);
        job.AppendMontaz(std::make_unique<Montaz>(&document, 1, 1, nullptr));
        job.RebuildOrder();
        document.job = &job;
    }

    // A PDF mark whose file and page come from the records, with the colour
    // strip of the printer's marks on.
    CustomMark& AddVariableMark(Montaz& m, uint32_t showOn)
    {
        Krizky& marks = m.GetKrizky();
        marks.markson = true;
        marks.stripon = true;
        marks.stripkind = 1;
        marks.custmarkson = true;
        ImportFile& data = marks.GetImportFile();
        data.GetSettings().namesinfirstrow = false;
        data.GetSettings().ignorefirstrow = false;
        EXPECT_TRUE(data.SetFileName(dataPath));
        CustomMark& mark = marks.GetCustomMarks().AddNewMark(CustomMark::KindPdf);
        mark.SetPdfSource(false, 1, wxString());
        mark.SetPdfSource(true, 2, wxString());
        mark.showOn = showOn;
        return mark;
    }

    // Imposition 0: two-sided, three sheets, a sheet mark on every side.
    // Imposition 1: one-sided, two sheets of two positions, a mark on the
    // positions shown from sheet 2 on every second sheet (on both sides, but
    // the back of a one-sided imposition is never walked).
    void BuildTwoImpositions()
    {
        Montaz& sheetMarks = *job.GetMontaz(0);
        sheetMarks.onesided = false;
        sheetMarks.sheetcount = 3;
        CustomMark& onSheet = AddVariableMark(sheetMarks, 7);
        onSheet.positions.SetOnSheet();
        const int sheetRecords[3][2] = {{0, 1}, {2, 3}, {4, 0}};
        for (int s = 1; s <= 3; ++s)
            for (const bool back : {false, true})
                onSheet.recordTable.SetValue(sheetRecords[s - 1][back ? 1 : 0], s, -1, back);

        Montaz& positionMarks = *job.GetMontaz(1);
        positionMarks.onesided = true;
        positionMarks.sheetcount = 2;
        positionMarks.positions.Clear();
        positionMarks.positions.Add(Pozice(), 2);
        CustomMark& onPositions =
            AddVariableMark(positionMarks, CustomMark::ShowFront | CustomMark::ShowBack |
                                               CustomMark::ShowEveryNth);
        onPositions.showFrom = 2;
        onPositions.showStep = 2;
        onPositions.positions.SetOnPositions(true);
        for (int s = 1; s <= 2; ++s)
        {
            // The mark is not shown on sheet 1: its record 6 is not asked for.
            onPositions.recordTable.SetValue(s == 1 ? 6 : 1, s, 0, false);
            onPositions.recordTable.SetValue(5, s, 1, false);
            onPositions.recordTable.SetValue(6, s, 0, true);
            onPositions.recordTable.SetValue(6, s, 1, true);
        }
    }

    wxString In(const char* name) const { return folder.Path() + wxS("/") + name; }

    TempFolder folder;
    wxString dataPath;
    JobDocument document;
    CSkupMont job{&document};
    PageColourEngine engine;
    ScopedCommandQueue installed{&engine};
};

TEST_F(PdfColourPrefetch, OneWaitingRequestForThePagesOfEverySide)
{
    BuildTwoImpositions();
    job.PrefetchVariablePdfColours(-1);

    ASSERT_EQ(engine.requests.size(), 1u);
    EXPECT_TRUE(engine.waited);
    // Missing files, an image, a page that is no number and pairs already
    // listed are left out; the back of the one-sided imposition is not read.
    const Pairs expected = {{In("a.pdf"), 2}, {In("b.pdf"), 1}, {In("c.pdf"), 3}};
    EXPECT_EQ(engine.requests[0], expected);
    for (const auto& [path, page] : expected)
        EXPECT_GE(job.pagecolours.Find(path, page), 0) << path << " " << page;
}

TEST_F(PdfColourPrefetch, TheGivenImpositionDecidesAndEveryImpositionIsRead)
{
    BuildTwoImpositions();
    // Imposition 1 has no variable PDF mark now: its id alone asks nothing.
    CustomMark& second = *job.GetMontaz(1)->GetKrizky().GetCustomMarks().GetMark(0);
    second.kind = CustomMark::KindRectangle;
    job.PrefetchVariablePdfColours(1);
    EXPECT_TRUE(engine.codes.empty());
    // An id that no imposition has asks nothing either.
    job.PrefetchVariablePdfColours(7);
    EXPECT_TRUE(engine.codes.empty());

    // Imposition 0 qualifies; then imposition 1's pages are asked for too.
    second.kind = CustomMark::KindPdf;
    job.PrefetchVariablePdfColours(0);
    ASSERT_EQ(engine.requests.size(), 1u);
    EXPECT_EQ(engine.requests[0].size(), 3u);
}

TEST_F(PdfColourPrefetch, NothingIsAskedUnlessSomeMarkDrawsTheSidesColours)
{
    BuildTwoImpositions();
    for (unsigned i = 0; i < 2; ++i)
        job.GetMontaz(static_cast<int>(i))->GetKrizky().stripon = false;
    job.PrefetchVariablePdfColours(-1);
    EXPECT_TRUE(engine.codes.empty());

    // One imposition drawing the colours is enough for the whole job.
    job.GetMontaz(1)->GetKrizky().infoon = true;
    job.PrefetchVariablePdfColours(-1);
    ASSERT_EQ(engine.requests.size(), 1u);
    EXPECT_EQ(engine.requests[0].size(), 3u);
}

// The colour that the test's engine answers for a file.
wxString InkOf(const wxString& path)
{
    return wxS("Ink") + path;
}

TEST_F(PdfColourPrefetch, ASidesColoursTakeThePagesItsVariablePdfMarksPlace)
{
    BuildTwoImpositions();
    job.PrefetchVariablePdfColours(-1);
    ASSERT_EQ(engine.requests.size(), 1u);
    Montaz& sheetMarks = *job.GetMontaz(0);
    struct Case
    {
        int sheet;
        bool back;
        const char* file; // nullptr: no page of a file
    };
    // The records of the sheet mark: sheet 1 a.pdf (front), b.pdf (back);
    // sheet 2 a missing file and an image; sheet 3 a page that is no number.
    const Case cases[] = {{1, false, "a.pdf"}, {1, true, "b.pdf"}, {2, false, nullptr},
                          {2, true, nullptr},  {3, false, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "sheet " << c.sheet << (c.back ? " back" : " front"));
        Barvy side;
        sheetMarks.CollectSheetColours(side, c.sheet, c.back, true);
        for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
        {
            const int found = side.FindByName(InkOf(In(name)));
            const bool expected = c.file && std::string(c.file) == name;
            EXPECT_EQ(found >= 0, expected) << name;
            if (found >= 0)
            {
                EXPECT_TRUE(side.Item(found).priority);
            }
        }
    }
    // Everything came from the cache: nothing more was asked.
    EXPECT_EQ(engine.requests.size(), 1u);
}

TEST_F(PdfColourPrefetch, AnUncachedPageIsReadWhenWaitingAndOnlyAskedForOtherwise)
{
    BuildTwoImpositions();
    Montaz& sheetMarks = *job.GetMontaz(0);

    Barvy notWaiting;
    sheetMarks.CollectSheetColours(notWaiting, 1, false, false);
    EXPECT_LT(notWaiting.FindByName(InkOf(In("a.pdf"))), 0);
    EXPECT_TRUE(engine.requests.empty()) << "no waiting request";
    ASSERT_FALSE(engine.codes.empty()) << "the page was asked for";
    EXPECT_NE(engine.codes.back(), CmdReadPageBoxesOfFiles);

    Barvy waiting;
    sheetMarks.CollectSheetColours(waiting, 1, false, true);
    ASSERT_EQ(engine.requests.size(), 1u);
    EXPECT_EQ(engine.requests[0], (Pairs{{In("a.pdf"), 2}}));
    EXPECT_GE(waiting.FindByName(InkOf(In("a.pdf"))), 0);
}

TEST(KrizkyPdfColours, MarksThatDrawTheColoursOfASide)
{
    struct Case
    {
        const char* what;
        bool markson;
        bool stripon;
        int stripkind;
        bool infoon;
        bool infoshowcolors;
        bool custmarkson;
        int customStrip; // subkind of a custom strip mark, -1 for none
        bool uses;
    };
    const Case cases[] = {
        {"nothing on", true, false, 1, false, true, true, -1, false},
        {"colour strip", true, true, 1, false, true, false, -1, true},
        {"strip from its PDF page", true, true, 3, false, true, false, -1, false},
        {"marks switched off", false, true, 1, true, true, true, 0, false},
        {"information text with colours", true, false, 1, true, true, false, -1, true},
        {"information text without colours", true, false, 1, true, false, false, -1, false},
        {"custom colour strip", true, false, 1, false, true, true, 0, true},
        {"custom strip, custom marks off", true, false, 1, false, true, false, 0, false},
        {"custom strip of a PDF page", true, false, 1, false, true, true,
         CustomMark::SubkindPdf, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Krizky marks;
        marks.markson = c.markson;
        marks.stripon = c.stripon;
        marks.stripkind = c.stripkind;
        marks.infoon = c.infoon;
        marks.infoshowcolors = c.infoshowcolors;
        marks.custmarkson = c.custmarkson;
        if (c.customStrip >= 0)
            marks.GetCustomMarks().AddNewMark(CustomMark::KindStrip).subkind = c.customStrip;
        EXPECT_EQ(marks.UsesPdfColours(), c.uses);
    }
}

} // namespace
