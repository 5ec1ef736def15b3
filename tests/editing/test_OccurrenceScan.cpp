/*
 * Checks the search that lists where one mark of an imposition shows. ScanMarkOccurrences goes
 * through the placements of a document and adds the occurrences to a VyskytyCM, whose
 * length-limited lists are read back as (sheet, position, back) tuples. The first tests scan
 * directly on the calling thread, and others feed VyskytyCM by hand. The SearchThread tests start
 * a FindThr through a SearchControl, which scans a copy of the document while the live imposition
 * serves only as an identity. Events posted by that thread arrive in RecordEvent, which shares its
 * state behind eventsMutex and can hold the thread at its first progress event.
 */
#include "../core/DrawTestSupport.h"
#include "Barcode.h"
#include "CommandData.h"
#include "CommandSink.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "FindThr.h"
#include "ImportFile.h"
#include "SheetFixture.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "VyskytyCM.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace sheet_test;

namespace
{

// Registered while statics are initialised, so it is in place before the tests run. GoogleTest
// takes ownership of the environment, so nothing here may delete it.
const ::testing::Environment* const OccurrenceScanEnvironment =
    ::testing::AddGlobalTestEnvironment(new drawtest::WxGuiEnvironment);

// (sheet, position, back) of one listed occurrence.
using Place = std::tuple<int, int, int>;

// Entries come back in list order, so a comparison with the returned vector checks the sorting as
// well as the contents. A failing GetAt is reported but does not end the loop.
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

// A two-sided imposition of two positions with three sheets and a data file
// of four records:
//
//   Name;Code
//   Al;1
//   Barbara Long;2
//   ;3
//   Dee;4
//
// In every font "Al" is narrower than "Dee", which is narrower than
// "Barbara Long".
class ScanDocument : public PagesDocument
{
public:
    explicit ScanDocument(const wxString& csv)
    {
        AddPages(4, 100, 60);
        montaz = MakeGrid(this, {10, 110}, {10}, 100, 60);
        montaz->sheetcount = 3;
        montaz->sheets.SetSheetCount(3);
        // Sheets 2 and 3 are filled by hand: position 0 gets page 0 in front and page 2 behind,
        // position 1 gets pages 1 and 3.
        for (int s = 2; s <= 3; ++s)
            for (int i = 0; i < 2; ++i)
            {
                montaz->sheets.SetPage(s, i, false, i, i);
                montaz->sheets.SetPage(s, i, true, 2 + i, 2 + i);
            }
        montaz->marks.markson = true;
        montaz->marks.custmarkson = true;
        ImportFile& data = montaz->GetImportFile();
        data.SetFileName(csv);
        // The header line is no record: the five lines of the data file give four records, and
        // record 0 is "Al".
        data.GetSettings().namesinfirstrow = true;
        data.GetSettings().ignorefirstrow = true;
    }

    CustomMarks& Marks() { return montaz->marks.GetCustomMarks(); }

    // A text mark showing the names, on both positions, only on the backs,
    // with the records per sheet and position given by hand.
    CustomMark& AddNamesOnBacks()
    {
        CustomMark& mark = Marks().AddNewMark(CustomMark::KindText);
        mark.SetText(wxS("[FIELD1]"));
        EXPECT_TRUE(mark.IsVariable());
        mark.positions.SetOnPositions(true);
        mark.showOn = CustomMark::ShowBack | CustomMark::ShowEverySheet;
        // Sheet 1 shows "Al" and "Barbara Long", sheet 2 the empty name and "Dee", and sheet 3
        // repeats sheet 1. The repeat gives equal widths for checking ties, and the empty name
        // gives a text without a size. Fronts receive the same records as backs, so a test can
        // switch the fronts on through showOn alone.
        const int records[3][2] = {{0, 1}, {2, 3}, {0, 1}};
        for (int s = 1; s <= 3; ++s)
            for (int i = 0; i < 2; ++i)
                for (const bool back : {false, true})
                    mark.recordTable.SetValue(records[s - 1][i], s, i, back);
        Marks().UpdateSelectionSummary();
        return mark;
    }

    // The document owns the imposition. Raw pointers taken from here are valid only while this
    // ScanDocument lives.
    std::unique_ptr<Montaz> montaz;
};

class OccurrenceScan : public ::testing::Test
{
protected:
    // Runs once for the suite, ahead of its first test. SearchThread inherits it, so the texts are
    // loaded for that suite as well.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    OccurrenceScan()
        : csv(folder.Write("data.csv", "Name;Code\nAl;1\nBarbara Long;2\n;3\nDee;4\n")),
          document(csv)
    {
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(document.montaz->GetImportFile().GetRecordCount(), 4);
    }

    // The order of these members matters: csv is written through folder, and document is built
    // from csv. Members are initialised in declaration order, whatever the initialiser list says.
    TempFolder folder;
    wxString csv;
    ScanDocument document;
    VyskytyCM results;
};

TEST_F(OccurrenceScan, ATextMarkOnPositionsListsWhereItShowsAndWhatItMeasures)
{
    const CustomMark& mark = document.AddNamesOnBacks();
    // The live imposition is only remembered: any pointer does.
    Montaz* live = document.montaz.get();
    // The same results object is used for both scans. The lists below hold 6 entries and not 12,
    // so the second scan must replace what the first one found.
    ASSERT_TRUE(document.montaz->ScanMarkOccurrences(nullptr, &results, live, UnitPoint));
    // Has to be read before the second scan puts the millimetre value in its place.
    const double points = results.GetFirstMeasure();
    ASSERT_TRUE(document.montaz->ScanMarkOccurrences(nullptr, &results, live, UnitMillimetre));

    EXPECT_EQ(results.GetMarkId(), mark.id);
    EXPECT_EQ(results.GetMarkKind(), CustomMark::KindText);
    EXPECT_EQ(results.GetImposition(), live);
    EXPECT_EQ(results.GetLabel(), wxS("1-") + CustomMark::KindName(CustomMark::KindText));
    // 12 placements examined; the mark shows on the 6 backs. One line each:
    // the line list keeps them in the order found.
    const std::vector<Place> backs = {{1, 0, 1}, {1, 1, 1}, {2, 0, 1},
                                      {2, 1, 1}, {3, 0, 1}, {3, 1, 1}};
    EXPECT_EQ(Listed(results, VyskytyCM::FewestLines), backs);
    EXPECT_EQ(Listed(results, VyskytyCM::MostLines), backs);
    // Each name takes one line, the empty one included, so there is a common line count to report.
    EXPECT_EQ(results.GetCommonLines(), 1);
    // The empty name of sheet 2, position 0 is in no measure list.
    EXPECT_EQ(Listed(results, VyskytyCM::SmallestMeasure),
              (std::vector<Place>{{1, 0, 1}, {3, 0, 1}, {2, 1, 1}, {1, 1, 1}, {3, 1, 1}}));
    // Not simply the reverse of the smallest list: equal widths stay in the order found in both.
    // "Barbara Long" of sheet 1 comes before that of sheet 3 here, just as "Al" of sheet 1 comes
    // before that of sheet 3 above.
    EXPECT_EQ(Listed(results, VyskytyCM::LargestMeasure),
              (std::vector<Place>{{1, 1, 1}, {3, 1, 1}, {2, 1, 1}, {1, 0, 1}, {3, 0, 1}}));
    EXPECT_FALSE(results.SameMeasure());
    // Widths in the unit asked for: "Al" in millimetres is its width in
    // points times 25.4 / 72.
    EXPECT_GT(points, 0.0);
    EXPECT_NEAR(results.GetFirstMeasure(), points * 25.4 / 72.0, 1e-9);
    EXPECT_EQ(results.GetCount(VyskytyCM::Flagged), 0u);
    EXPECT_FALSE(results.AllSevere());
}

TEST_F(OccurrenceScan, NoSingleSearchableMarkLeavesTheResultsAlone)
{
    // An entry no scan of this document could produce, since it has only three sheets. If it is
    // still there after a refused scan, the scan left the results untouched. After the place come
    // the measure (2.0) and the line count (1).
    results.Add(7, 1, false, 2.0, 1, false, false, false, CustomMark::KindText);
    struct Case
    {
        const char* name;
        int kinds[2];
        bool selectBoth;
    };
    // A kind of 0 means that no mark is added. The rectangle is a single mark, so it is refused
    // for its kind and not for the number of marks.
    const Case cases[] = {
        {"no mark", {0, 0}, false},
        {"two marks selected", {CustomMark::KindText, CustomMark::KindText}, true},
        {"a rectangle", {CustomMark::KindRectangle, 0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Marks of the previous case must go first, or the rectangle would be the third mark
        // instead of the only one.
        document.Marks().Clear(nullptr);
        for (const int kind : c.kinds)
            if (kind != 0)
                document.Marks().AddNewMark(kind);
        if (c.selectBoth)
            for (int i = 0; i < document.Marks().GetCount(); ++i)
                document.Marks().GetMark(i)->selected = true;
        document.Marks().UpdateSelectionSummary();
        // The cases share one results object, so an entry lost or added in one of them also shows
        // up in those that follow.
        EXPECT_FALSE(document.montaz->ScanMarkOccurrences(nullptr, &results, nullptr, 1));
        EXPECT_EQ(Listed(results, VyskytyCM::FewestLines), (std::vector<Place>{{7, 1, 0}}));
    }
}

TEST_F(OccurrenceScan, ANumberWithoutAValueIsFlagged)
{
    CustomMark& number = document.Marks().AddNewMark(CustomMark::KindNumber);
    // A mark on the sheet belongs to no position. Its records are stored under position -1, and
    // its occurrences are listed with -1 as well.
    number.positions.SetOnSheet();
    number.showOn = CustomMark::ShowFront | CustomMark::ShowBack | CustomMark::ShowEverySheet;
    // Sheets 1 and 2 numbered, sheet 3 not.
    for (int s = 1; s <= 2; ++s)
        for (const bool back : {false, true})
            number.recordTable.SetValue(s, s, -1, back);
    document.Marks().UpdateSelectionSummary();
    ASSERT_TRUE(document.montaz->ScanMarkOccurrences(nullptr, &results, nullptr, UnitPoint));
    // Three sheets with two sides each. The two sides of sheet 3 have no value but still count as
    // occurrences and enter the line lists; being flagged comes on top of that.
    EXPECT_EQ(results.GetCount(VyskytyCM::FewestLines), 6u);
    EXPECT_EQ(Listed(results, VyskytyCM::Flagged), (std::vector<Place>{{3, -1, 0}, {3, -1, 1}}));
}

TEST_F(OccurrenceScan, ABarcodeWithoutDataIsFlaggedAsMissing)
{
    // The names of records 0, 2 and 3 on the fronts: sheet 2 has none.
    CustomMark& barcode = document.Marks().AddNewMark(CustomMark::KindBarcode);
    barcode.positions.SetOnSheet();
    barcode.showOn = CustomMark::ShowFront | CustomMark::ShowEverySheet;
    ASSERT_NE(barcode.GetBarcode(), nullptr);
    barcode.GetBarcode()->dataSource = Barcode::SourceField;
    barcode.GetBarcode()->dataField = 1;
    // Sheet 1 gets record 0 ("Al"), sheet 2 record 2 (the empty name) and sheet 3 record 3
    // ("Dee"), so only sheet 2 has nothing to encode.
    const int records[] = {0, 2, 3};
    for (int s = 1; s <= 3; ++s)
        barcode.recordTable.SetValue(records[s - 1], s, -1, false);
    document.Marks().UpdateSelectionSummary();
    ASSERT_TRUE(document.montaz->ScanMarkOccurrences(nullptr, &results, nullptr, UnitPoint));
    EXPECT_EQ(Listed(results, VyskytyCM::Flagged), (std::vector<Place>{{2, -1, 0}}));
    EXPECT_FALSE(results.AllSevere()) << "sheets 1 and 3 encode";
    // Barcodes enter no line list, not even the two that encode.
    EXPECT_EQ(results.GetCount(VyskytyCM::FewestLines), 0u);
    EXPECT_EQ(results.GetMarkKind(), CustomMark::KindBarcode);
}

// Answers every page count with three pages and counts the questions.
class ThreePageEngine : public CommandSink
{
public:
    // The answer is written through data1 before the call returns, so the asker has it at once.
    // Other commands, and a count request without a record, are ignored and not counted in asked.
    void QueueCommand(int32_t, int32_t code, std::unique_ptr<CommandData> record, bool, bool,
                      const wxString&) override
    {
        if (code != CmdCountPages || !record)
            return;
        ++asked;
        *static_cast<int32_t*>(record->data1) = 3;
    }
    int asked = 0;
};

TEST_F(OccurrenceScan, AVariablePdfMarkFlagsMissingFilesAndPagesBeyondTheEnd)
{
    // The content holds no pages. The file only has to exist, because the page count comes from
    // ThreePageEngine.
    const wxString three = folder.Write("three.pdf", "%PDF-1.4\n%%EOF\n");
    // Sheet 1 asks for page 5 of three, sheet 2 for page 2, sheet 3 for a
    // file that is not there.
    const wxString data =
        folder.Write("files.csv", std::string("File;Page\n") + three.ToStdString() + ";5\n" +
                                      three.ToStdString() + ";2\n" + "gone.pdf;1\n");
    // The fixture has already pointed this import file at data.csv and counted its records, so the
    // new name is followed by an explicit Load before any record is used.
    ImportFile& file = document.montaz->GetImportFile();
    file.SetFileName(data);
    ASSERT_TRUE(file.Load());
    CustomMark& pdf = document.Marks().AddNewMark(CustomMark::KindPdf);
    pdf.positions.SetOnSheet();
    pdf.showOn = CustomMark::ShowFront | CustomMark::ShowEverySheet;
    pdf.pdfSource = 1;
    pdf.GetPdfPage().pageNumber = -2;
    // Sheet s takes record s - 1: sheet 1 gets page 5 of three.pdf, sheet 2 gets page 2 of it, and
    // sheet 3 gets gone.pdf.
    for (int s = 1; s <= 3; ++s)
        pdf.recordTable.SetValue(s - 1, s, -1, false);
    document.Marks().UpdateSelectionSummary();
    ASSERT_TRUE(pdf.IsVariable());

    // Declared outside the block so that it outlives the queue that is given its address, and so
    // that asked can be read afterwards.
    ThreePageEngine engine;
    {
        ScopedCommandQueue queue(&engine);
        ASSERT_TRUE(document.montaz->ScanMarkOccurrences(nullptr, &results, nullptr, UnitPoint));
    }
    // Sheets 1 and 2 name the same file, yet its pages are counted once. The missing file of sheet
    // 3 raises no question at all.
    EXPECT_EQ(engine.asked, 1) << "one question per file";
    EXPECT_EQ(Listed(results, VyskytyCM::Flagged), (std::vector<Place>{{1, -1, 0}, {3, -1, 0}}));
    // Page 5 of three is an error with its file there; only the missing
    // file is severe, so not all are.
    EXPECT_FALSE(results.AllSevere());
    // PDF marks fill no sorted list.
    EXPECT_EQ(results.GetCount(VyskytyCM::FewestLines), 0u);
    EXPECT_EQ(results.GetCount(VyskytyCM::LargestMeasure), 0u);
    // Results count as collected although the sorted lists are empty; the flagged entries are
    // enough.
    EXPECT_TRUE(results.IsCollected());
}

TEST_F(OccurrenceScan, AStopEndsTheScanAtTheNextPlacement)
{
    CustomMark& mark = document.AddNamesOnBacks();
    // With fronts shown, the very first placement (sheet 1, position 0, front) is an occurrence.
    // With backs only, a scan that stops after one placement would list nothing.
    mark.showOn = CustomMark::ShowFront | CustomMark::ShowBack | CustomMark::ShowEverySheet;
    SearchControl control(results);
    // This thread object is never started. The scan runs on the calling thread and uses the object
    // only to learn about the stop.
    FindThr thread(nullptr, document.montaz.get(), control, 12, nullptr, UnitPoint);
    thread.RequestStop(false);
    ASSERT_TRUE(thread.IsCancelled());
    // The stop was requested before the scan began, yet the first placement is still examined and
    // listed. A stopped scan also returns true; false is the answer when there is no mark to
    // search for.
    ASSERT_TRUE(document.montaz->ScanMarkOccurrences(&thread, &results, nullptr, UnitPoint));
    EXPECT_EQ(Listed(results, VyskytyCM::FewestLines), (std::vector<Place>{{1, 0, 0}}));
}

// ---- The result lists

TEST(VyskytyCMTest, FullListsKeepTheExtremesAndTheOlderOfATie)
{
    VyskytyCM results;
    // Sheet s has s % 7 + 1 lines and a measure of s.
    for (int s = 1; s <= 120; ++s)
        results.Add(s, -1, false, s, s % 7 + 1, false, true, false, CustomMark::KindText);
    // A list holds at most 50 entries. The 50 kept here are 17 with 7 lines, 17 with 6 lines and
    // 16 with 5 lines.
    ASSERT_EQ(results.GetCount(VyskytyCM::MostLines), 50u);
    // 7 lines: sheets 6, 13, ..., 118 (17 of them); 6 lines: 5, 12, ...
    // (17); 5 lines: 4, 11, ..., the first 16 of them.
    int sheet = 0, position = 0, back = 0;
    ASSERT_TRUE(results.GetAt(VyskytyCM::MostLines, 0, sheet, position, back));
    EXPECT_EQ(sheet, 6);
    // Indexes 0 to 16 are the sheets with 7 lines, so index 17 is the first sheet with 6 lines.
    ASSERT_TRUE(results.GetAt(VyskytyCM::MostLines, 17, sheet, position, back));
    EXPECT_EQ(sheet, 5);
    ASSERT_TRUE(results.GetAt(VyskytyCM::MostLines, 49, sheet, position, back));
    EXPECT_EQ(sheet, 4 + 7 * 15);
    ASSERT_TRUE(results.GetAt(VyskytyCM::LargestMeasure, 0, sheet, position, back));
    EXPECT_EQ(sheet, 120);
    // The measure equals the sheet number, so the 50 smallest are sheets 1 to 50 in rising order.
    ASSERT_TRUE(results.GetAt(VyskytyCM::SmallestMeasure, 49, sheet, position, back));
    EXPECT_EQ(sheet, 50);
    // Another with 5 lines ties with the last entry: dropped.
    results.Add(500, -1, false, 1.0, 5, false, true, false, CustomMark::KindText);
    ASSERT_TRUE(results.GetAt(VyskytyCM::MostLines, 49, sheet, position, back));
    EXPECT_EQ(sheet, 4 + 7 * 15);

    // -1 says that the line counts differ and there is no common one.
    EXPECT_EQ(results.GetCommonLines(), -1);
    EXPECT_TRUE(results.AllSevere());

    // Nothing was flagged, so index 0 is already past the end. A failed GetAt overwrites the
    // outputs with -1, so a caller cannot go on with the place read before.
    EXPECT_FALSE(results.GetAt(VyskytyCM::Flagged, 0, sheet, position, back));
    EXPECT_EQ(sheet, -1);
    EXPECT_EQ(back, -1);
    // A list number that does not exist is refused in the same way as an index past the end.
    EXPECT_FALSE(results.GetAt(9, 0, sheet, position, back));
}

// Both occurrences are flagged, by the sixth argument of Add, and the second has an empty text, by
// the eighth. A text or number therefore puts two entries in each line list but only one in each
// measure list, while PDF and barcode marks reach the flagged list alone.
TEST(VyskytyCMTest, WhichListsEachKindFills)
{
    // One flagged occurrence with a text, and one with an empty text.
    const struct
    {
        int kind;
        std::size_t lineLists;
        std::size_t measureLists;
    } cases[] = {
        {CustomMark::KindPdf, 0, 0},
        {CustomMark::KindBarcode, 0, 0},
        {CustomMark::KindText, 2, 1},
        {CustomMark::KindNumber, 2, 1},
    };
    for (const auto& c : cases)
    {
        VyskytyCM results;
        results.Add(1, 0, false, 5.0, 2, true, false, false, c.kind);
        results.Add(2, 0, false, 0.0, 1, true, false, true, c.kind);
        EXPECT_EQ(results.GetCount(VyskytyCM::FewestLines), c.lineLists) << c.kind;
        EXPECT_EQ(results.GetCount(VyskytyCM::MostLines), c.lineLists) << c.kind;
        EXPECT_EQ(results.GetCount(VyskytyCM::SmallestMeasure), c.measureLists) << c.kind;
        EXPECT_EQ(results.GetCount(VyskytyCM::LargestMeasure), c.measureLists) << c.kind;
        EXPECT_EQ(results.GetCount(VyskytyCM::Flagged), 2u) << c.kind;
        // The line counts 2 and 1 are compared even for the kinds that fill no line list.
        EXPECT_EQ(results.GetCommonLines(), -1) << c.kind;
        // The empty text's 0 differs from 5 but says nothing of the sizes.
        EXPECT_FALSE(results.SameMeasure()) << c.kind;
        EXPECT_TRUE(results.SameNonZero()) << c.kind;
    }
}

TEST(VyskytyCMTest, KindsEmptyTextsAndNavigation)
{
    VyskytyCM results;
    EXPECT_FALSE(results.HasNext(VyskytyCM::Flagged, 0)) << "nothing found yet";
    // A barcode fills only the flagged list, the first 50 of them.
    for (int s = 1; s <= 60; ++s)
        results.Add(s, 2, true, 0.0, 1, true, false, false, CustomMark::KindBarcode);
    EXPECT_EQ(results.GetCount(VyskytyCM::Flagged), 50u);
    // The numbers 1 to 4 address the line and measure lists. The flagged list cannot be among
    // them, as it holds 50 entries here.
    for (int list = 1; list <= 4; ++list)
        EXPECT_EQ(results.GetCount(list), 0u) << list;
    EXPECT_TRUE(results.IsPartial());
    // The last index is 49, so 48 still has a successor and 49 has none.
    EXPECT_TRUE(results.HasNext(VyskytyCM::Flagged, 48));
    EXPECT_FALSE(results.HasNext(VyskytyCM::Flagged, 49));
    EXPECT_TRUE(results.HasPrevious(VyskytyCM::Flagged, 1));
    EXPECT_FALSE(results.HasPrevious(VyskytyCM::Flagged, 0));
    // The measure passed was 0 in all 60 calls, including the ten that found the flagged list
    // full.
    EXPECT_TRUE(results.SameMeasure());

    // An empty text enters the line lists only.
    results.Clear();
    // Clear also resets the first measure, to -1, which cannot be mistaken for the 0 of an empty
    // text.
    EXPECT_FALSE(results.IsCollected());
    EXPECT_EQ(results.GetFirstMeasure(), -1.0);
    results.Add(1, -1, false, 0.0, 1, false, false, true, CustomMark::KindNumber);
    EXPECT_EQ(results.GetCount(VyskytyCM::FewestLines), 1u);
    EXPECT_EQ(results.GetCount(VyskytyCM::SmallestMeasure), 0u);
    // A stopped search keeps what it found; a finished one is no longer
    // partial but can still be walked.
    results.SetFinished(false);
    EXPECT_TRUE(results.IsPartial());
    // Results marked as stopped still accept entries. This second one also gives the walk from
    // index 0 somewhere to go.
    results.Add(2, -1, false, 3.0, 2, false, false, false, CustomMark::KindNumber);
    results.SetFinished(true);
    EXPECT_FALSE(results.IsPartial());
    EXPECT_TRUE(results.HasNext(VyskytyCM::FewestLines, 0));
    EXPECT_FALSE(results.SameMeasure());
    // Here the empty text comes first and a measure of 3 follows, and the answer is false. In
    // WhichListsEachKindFills a measure of 5 comes first, the empty text follows, and the answer
    // is true.
    EXPECT_FALSE(results.SameNonZero());
}

// ---- The search thread

std::mutex eventsMutex;
// Pairs of event id and value, such as (0, 200) for progress at its end and (1, 0) for the end of
// a search. Entries are added on whichever thread posts the event, hence the mutex.
std::vector<std::pair<int, int>> events;
// Set: the first progress event waits there until the test lets it go.
std::promise<void>* firstStep = nullptr;
// Must be set before firstStep is armed, because the held thread waits on it without taking the
// mutex.
std::shared_future<void> goOn;

// Stands in for the service that posts search events. It records the event and, if firstStep is
// armed, stops the posting thread until goOn is released.
void RecordEvent(int id, int value)
{
    std::promise<void>* hold = nullptr;
    {
        std::lock_guard<std::mutex> guard(eventsMutex);
        events.emplace_back(id, value);
        // Swapping firstStep out under the lock disarms it, so only one progress event is held. A
        // second set_value on the same promise would throw.
        if (id == SearchEventProgress && firstStep != nullptr)
            std::swap(hold, firstStep);
    }
    if (hold != nullptr)
    {
        // The test is told first and the wait comes after, outside the lock, so the mutex stays
        // free while the thread is held.
        hold->set_value();
        goOn.wait();
    }
}

class SearchThread : public OccurrenceScan
{
protected:
    SearchThread() : control(results)
    {
        events.clear();
        FindThrServices services;
        services.postSearchEvent = &RecordEvent;
        SetFindThrServices(services);
    }
    // The wait comes first: a search still running would call RecordEvent and read firstStep while
    // they are being reset. The members of the base class, results among them, are destroyed only
    // after control.
    ~SearchThread() override
    {
        control.WaitForSearch(true);
        SetFindThrServices(FindThrServices());
        firstStep = nullptr;
    }

    // A copy of the document as the controller hands it to the thread.
    std::unique_ptr<ScanDocument> Copy()
    {
        // Built anew from the same data file, so the copy has its own imposition and marks and
        // shares neither with the live document.
        auto copy = std::make_unique<ScanDocument>(csv);
        copy->AddNamesOnBacks();
        return copy;
    }

    std::unique_ptr<FindThr> NewThread(std::unique_ptr<ScanDocument> copy)
    {
        // Taken before the move, since the moved-from pointer is empty and the order in which the
        // arguments are evaluated is not fixed.
        Montaz* scanned = copy->montaz.get();
        return std::make_unique<FindThr>(std::move(copy), scanned, control, 12, document.montaz.get(),
                                         UnitMillimetre);
    }

    SearchControl control;
};

TEST_F(SearchThread, FillsTheResultsFromTheCopyWhileTheLiveImpositionChanges)
{
    CustomMark& liveMark = document.AddNamesOnBacks();
    ASSERT_TRUE(control.Start(NewThread(Copy())));
    // The live imposition keeps changing until the search has ended.
    int round = 0;
    // Each round changes the sides shown, a record and the sheet count. Had the search read any of
    // these from the live imposition, the six backs on three sheets expected below could come out
    // differently.
    while (control.IsRunning())
    {
        liveMark.showOn = ++round % 2 ? CustomMark::ShowFront : CustomMark::ShowBack;
        liveMark.recordTable.SetValue(round % 4, 1, 0, true);
        document.montaz->sheetcount = 1 + round % 3;
    }
    control.WaitForSearch(false);

    EXPECT_TRUE(results.IsFinished());
    EXPECT_FALSE(results.IsPartial());
    EXPECT_EQ(results.GetImposition(), document.montaz.get());
    EXPECT_EQ(
        Listed(results, VyskytyCM::FewestLines),
        (std::vector<Place>{{1, 0, 1}, {1, 1, 1}, {2, 0, 1}, {2, 1, 1}, {3, 0, 1}, {3, 1, 1}}));
    std::lock_guard<std::mutex> guard(eventsMutex);
    ASSERT_GE(events.size(), 2u);
    // Progress only when its 0-200 value changes: 12 steps, 12 values.
    EXPECT_EQ(events.size(), 13u);
    // 12 steps over a range of 200 move the value by more than 16 each, so no two steps share a
    // value. The twelfth reaches 200, and the thirteenth event is the end.
    EXPECT_EQ(events[events.size() - 2], std::make_pair(0, 200));
    EXPECT_EQ(events.back(), std::make_pair(1, 0));
}

TEST_F(SearchThread, AStopKeepsWhatWasFoundAndAClearEmptiesIt)
{
    for (const bool clear : {false, true})
    {
        SCOPED_TRACE(clear ? "stop and clear" : "stop");
        // Both rounds use the fixture's results, so what the plain stop left behind must be gone
        // before the second round.
        results.Clear();
        std::promise<void> stepped;
        std::future<void> firstStepTaken = stepped.get_future();
        std::promise<void> release;
        goOn = release.get_future().share();
        {
            std::lock_guard<std::mutex> guard(eventsMutex);
            // Armed before the search starts, or its first progress event could pass unheld.
            firstStep = &stepped;
        }
        // The copy's mark shows on fronts too: the first placement examined
        // (sheet 1, position 0, front) is an occurrence.
        std::unique_ptr<ScanDocument> copy = Copy();
        copy->Marks().GetMark(0)->showOn =
            CustomMark::ShowFront | CustomMark::ShowBack | CustomMark::ShowEverySheet;
        ASSERT_TRUE(control.Start(NewThread(std::move(copy))));
        // The thread waits in its first progress event.
        firstStepTaken.wait();
        // The first search is certain to be running here, because its thread is held in
        // RecordEvent.
        EXPECT_FALSE(control.Start(NewThread(Copy()))) << "one search at a time";
        // The stop is requested while the thread is held after its first placement, so exactly one
        // occurrence is found however the threads are scheduled. Invalidate must not wait for the
        // thread, which is only released on the next line.
        control.Invalidate(clear);
        release.set_value();
        control.WaitForSearch(false);
        EXPECT_FALSE(control.IsRunning());
        EXPECT_FALSE(results.IsFinished());
        if (clear)
        {
            EXPECT_FALSE(results.IsCollected());
            EXPECT_FALSE(results.IsPartial());
            EXPECT_EQ(results.GetMarkId(), -1);
            EXPECT_EQ(results.GetCount(VyskytyCM::FewestLines), 0u);
        }
        else
        {
            // What was found before the stop stays listed, but as a partial result.
            EXPECT_TRUE(results.IsPartial());
            EXPECT_EQ(results.GetMarkKind(), CustomMark::KindText);
            EXPECT_EQ(Listed(results, VyskytyCM::FewestLines), (std::vector<Place>{{1, 0, 0}}));
        }
        std::lock_guard<std::mutex> guard(eventsMutex);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), std::make_pair(1, 0)) << "the end is told either way";
    }
}

// Records on which thread the search thread object was destroyed.
class TracedSearch : public FindThr
{
public:
    TracedSearch(std::unique_ptr<ScanDocument> copy, Montaz* scanned, Montaz* live,
                 SearchControl& control, std::promise<std::thread::id>& destroyedOn)
        : FindThr(std::move(copy), scanned, control, 12, live, UnitMillimetre), destroyedOn(destroyedOn)
    {
    }
    // Runs on the thread that destroys the object and reports its id. The promise is held by
    // reference, so it has to outlive the search.
    ~TracedSearch() override { destroyedOn.set_value(std::this_thread::get_id()); }

private:
    std::promise<std::thread::id>& destroyedOn;
};

TEST_F(SearchThread, ASearchIsJoinedByItsWaiterAndByItsControlWhenItGoes)
{
    for (const bool byControl : {false, true})
    {
        SCOPED_TRACE(byControl ? "the control goes" : "a wait");
        // Declared outside the inner block, because in the second round the search is destroyed
        // only when that block ends.
        std::promise<std::thread::id> destroyedOn;
        std::future<std::thread::id> destroyed = destroyedOn.get_future();
        {
            VyskytyCM ownResults;
            // Declared after ownResults and so destroyed before it: the results still exist while
            // the control ends its search.
            SearchControl own(ownResults);
            std::unique_ptr<ScanDocument> copy = Copy();
            Montaz* scanned = copy->montaz.get();
            ASSERT_TRUE(own.Start(std::make_unique<TracedSearch>(std::move(copy), scanned,
                                                                 document.montaz.get(), own, destroyedOn)));
            if (!byControl)
            {
                own.WaitForSearch(false);
                EXPECT_TRUE(ownResults.IsFinished());
                // A wait of zero seconds only looks: the search object must already be gone when
                // WaitForSearch returns, not some time later.
                ASSERT_EQ(destroyed.wait_for(std::chrono::seconds(0)), std::future_status::ready);
            }
        }
        ASSERT_EQ(destroyed.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        // The object has to be destroyed on the test's own thread. A search that deleted itself at
        // its end would report the id of the search thread instead.
        EXPECT_EQ(destroyed.get(), std::this_thread::get_id());
    }
}

TEST(FindThrTest, ProgressReachesTwoHundredEvenWithoutPlacements)
{
    {
        // The list is global and may still hold events of earlier tests, and this test has no
        // fixture to clear it.
        std::lock_guard<std::mutex> guard(eventsMutex);
        events.clear();
    }
    FindThrServices services;
    services.postSearchEvent = &RecordEvent;
    SetFindThrServices(services);
    VyskytyCM results;
    SearchControl control(results);
    // Has no document and is never started, so ReportProgress runs on the calling thread and its
    // events are complete when it returns.
    FindThr thread(nullptr, nullptr, control, 0, nullptr, 1);
    // The first call makes one step of one and posts 200. The second goes beyond the total, the
    // value stays at 200, and an unchanged value posts nothing.
    thread.ReportProgress();
    thread.ReportProgress();
    SetFindThrServices(FindThrServices());
    std::lock_guard<std::mutex> guard(eventsMutex);
    // A total of 0 counts as 1; a scan that examines more placements than
    // counted (sheet 1 of a job without sheets) stays at the end.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_pair(0, 200));
}

} // namespace
