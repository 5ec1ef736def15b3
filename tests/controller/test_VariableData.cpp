// Variable data of a job: finding a moved data file, reloading a changed
// one, and the record-by-record check of variable PDF marks.

#include "CProstredi.h"
#include "ControllerQuestions.h"
#include "CSkupMont.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DocumentData.h"
#include "FFArrayString.h"
#include "ImportFile.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PdfSoubory.h"
#include "SourceCheckDialogs.h"
#include "TextTable.h"
#include "VariableDataLinks.h"

#include "TempFolder.h"
#include "WildcardCheck.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// One call of the job report handler, kept by value so that a test can inspect it after the pass
// has returned.
struct ReportEntry
{
    int32_t code;
    int32_t requestor;
    wxString text;
    wxString detail;
};

// Fixture for a controller without a main window, a temporary folder and a log of job report
// entries. A test usually fetches the marks of the one imposition, loads a data file with UseData,
// adds a mark that reads its fields, and then runs CheckMarkLinks on these marks or
// LinkVariableData on the whole job.
class VariableDataTest : public ::testing::Test
{
protected:
    // Runs once for the suite. The text table is built before the language file is loaded, and the
    // tests compare messages with texts looked up there by key.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    VariableDataTest()
    {
        // The handler captures this fixture, so it must not stay installed after the fixture is
        // gone; the destructor takes it out.
        SetJobReportEntryHandler(
            [this](int32_t code, int32_t requestor, const wxString& text, const wxString& detail)
            { report.push_back({code, requestor, text, detail}); });
    }
    ~VariableDataTest() override { SetJobReportEntryHandler(nullptr); }

    CSkupMont& Job() { return static_cast<DocumentData&>(controller.GetDocument()).GetOwnSkupMont(); }

    // Creates and selects an imposition if the job has none. Later calls return the first one, so
    // marks fetched in a test and the job passes work on the same object.
    Montaz& Imposition()
    {
        CSkupMont& job = Job();
        if (job.GetCount() == 0)
            job.SelectMontaz(job.AddMontaz(0), false);
        return *job.GetMontaz(0);
    }

    // A PDF mark whose file comes from field 1; with pageField its page
    // comes from that field, otherwise page 1 is fixed.
    CustomMark& AddPdfMark(Krizky& marks, int fileField, int pageField, bool printed)
    {
        marks.markson = true;
        marks.custmarkson = true;
        CustomMark& mark = marks.GetCustomMarks().AddNewMark(CustomMark::KindPdf);
        mark.positions.SetOnSheet();
        // Fields count from 1. A value of 0 means that the file is not taken from the data, and
        // the test then sets a fixed path itself.
        mark.pdfSource = fileField;
        // A negative page number names a field: pageField 2 is stored as -2, while 0 gives the
        // fixed page 1.
        mark.GetPdfPage().pageNumber = pageField > 0 ? -pageField : 1;
        mark.outputFlags = printed ? CustomMark::OutputPrintable : CustomMark::OutputNonPrintable;
        EXPECT_TRUE(mark.IsVariable());
        return mark;
    }

    // Loads the data and then notes the file's stamp, so a later pass can tell whether the file
    // has changed since. The result of loading is not checked, because one test names a file that
    // does not exist.
    void UseData(Krizky& marks, const wxString& path)
    {
        ImportFile& data = marks.GetImportFile();
        data.SetFileName(path);
        data.Load();
        data.NoteFileStamp();
    }

    // The log and the folder are declared before the controller, so they are still there while it
    // is destroyed.
    std::vector<ReportEntry> report;
    TempFolder folder;
    CProstredi controller{nullptr, UnitMillimetre, UnitPoint};
};

// Ends each row with a newline, the last one too: "a" taken twice gives "a\na\n".
std::string Repeat(const std::string& row, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += row + "\n";
    return out;
}

// The stored name is tried first. Failing that, a single csv file is taken, and a single txt file
// only where there is no csv; several of the same kind are refused and listed.
TEST_F(VariableDataTest, FindDataFileTakesOnlyAnUnambiguousCandidate)
{
    struct Case
    {
        const char* label;
        std::vector<std::string> files;
        const char* stored;
        bool exactOnly;
        const char* expected;
        std::vector<wxString> ambiguous;
    };
    // With old.csv stored, a.csv beside it does not matter. The stored "sub/old" finds sub/old.txt
    // by trying extensions, although x.csv alone would fit the pattern.
    const Case cases[] = {
        {"one csv", {"data.csv"}, "/gone/old.csv", false, "data.csv", {}},
        {"csv before txt", {"data.csv", "notes.txt"}, "/gone/old.csv", false, "data.csv", {}},
        {"only txt", {"data.txt"}, "", false, "data.txt", {}},
        {"two csv refused", {"b.csv", "a.csv"}, "/gone/old.csv", false, "", {"a.csv", "b.csv"}},
        {"two txt refused", {"a.txt", "b.txt"}, "", false, "", {"a.txt", "b.txt"}},
        {"stored name wins over several", {"a.csv", "old.csv"}, "/gone/old.csv", false,
         "old.csv", {}},
        {"relative stored path without extension", {"sub/old.txt", "x.csv"}, "sub/old", false,
         "sub/old.txt", {}},
        {"exact only takes no pattern", {"data.csv"}, "/gone/old.csv", true, "", {}},
        {"none", {}, "/gone/old.csv", false, "", {}},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Each case has its own folder, because files left by an earlier case would count as
        // further candidates.
        const std::filesystem::path dir = folder.FsPath() / ("case" + std::to_string(n++));
        std::filesystem::create_directories(dir / "sub");
        for (const std::string& name : c.files)
            std::ofstream(dir / name) << "A;B\n";
        ImportFile data;
        data.GetSettings().filename = wxString::FromUTF8(c.stored);
        wxString found;
        wxArrayString ambiguous;
        FindDataFile(found, data, wxString::FromUTF8(dir.string()), wxString(), c.exactOnly,
                     &ambiguous);
        // An empty expectation means that nothing may be found, so it is not joined to the folder.
        const wxString expected =
            *c.expected ? wxString::FromUTF8((dir / c.expected).string()) : wxString();
        EXPECT_EQ(found, expected);
        // Refused candidates come back as bare names in sorted order: b.csv is written before
        // a.csv, yet a.csv is listed first.
        EXPECT_EQ(std::vector<wxString>(ambiguous.begin(), ambiguous.end()), c.ambiguous);
    }
}

TEST_F(VariableDataTest, ResolveDataFileInFolderNeedsBothAndAnExistingFile)
{
    folder.Write("list.csv", "x\n");
    wxString out;
    EXPECT_FALSE(ResolveDataFileInFolder(out, wxString(), wxS("list.csv")));
    EXPECT_FALSE(ResolveDataFileInFolder(out, folder.Path(), wxString()));
    // A stored extension is binding, so list.txt does not lead to list.csv; only a name without an
    // extension, as in the last call, is completed.
    EXPECT_FALSE(ResolveDataFileInFolder(out, folder.Path(), wxS("list.txt")));
    // An absolute stored path keeps only its name under the folder.
    ASSERT_TRUE(ResolveDataFileInFolder(out, folder.Folder(), wxS("/elsewhere/list.csv")));
    EXPECT_EQ(out, folder.File(wxS("list.csv")));
    ASSERT_TRUE(ResolveDataFileInFolder(out, folder.Path(), wxS("list")));
    EXPECT_EQ(out, folder.File(wxS("list.csv")));
}

TEST_F(VariableDataTest, FileFieldCountsOneMissingFileAndListsItsFirstRecords)
{
    Krizky& marks = Imposition().GetKrizky();
    // All 25 records name the same file, which separates the count of missing files from the count
    // of records.
    UseData(marks, folder.Write("data.csv", Repeat("missing.pdf", 25)));
    CustomMark& mark = AddPdfMark(marks, 1, 0, true);
    PoctyError counts;
    FileRecords records;
    FFArrayFiles needed;
    bool exportPossible = true;
    EXPECT_FALSE(CheckMarkLinks(marks, &counts, &records, &needed, nullptr, &exportPossible, false));
    // Files are counted, not records: 25 failing rows give 1.
    EXPECT_EQ(counts.notfound, 1);
    EXPECT_EQ(counts.emptylinks, 0);
    EXPECT_EQ(counts.othernotfound, 0);
    EXPECT_FALSE(exportPossible);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, wxS("missing.pdf"));
    std::vector<int32_t> oneToTwenty;
    for (int i = 1; i <= 20; ++i)
        oneToTwenty.push_back(i);
    // Record numbers start at 1 and the list stops after 20, so rows 21 to 25 are not named.
    EXPECT_EQ(records[0].records, oneToTwenty);
    EXPECT_TRUE(records[0].required);

    // The same failures of a mark that is not printed go to the other
    // counters and leave export possible.
    mark.outputFlags = CustomMark::OutputNonPrintable;
    PoctyError other;
    FileRecords otherRecords;
    // Set back to true, as the check above cleared it.
    exportPossible = true;
    // The result is false for a failure of either kind; only exportPossible tells whether it
    // stands in the way of the export.
    EXPECT_FALSE(CheckMarkLinks(marks, &other, &otherRecords, &needed, nullptr, &exportPossible,
                                false));
    EXPECT_EQ(other.notfound, 0);
    EXPECT_EQ(other.othernotfound, 1);
    EXPECT_TRUE(exportPossible);
}

TEST_F(VariableDataTest, BlankFileFieldsAndBadPagesAreCountedApart)
{
    Krizky& marks = Imposition().GetKrizky();
    folder.Write("found.pdf", "%PDF-1.4\n");
    // Records: a blank file, a good row, page 0, a page that is no number,
    // page 1.
    UseData(marks, folder.Write("data.csv", "   ;1\nfound.pdf;2\nfound.pdf;0\nfound.pdf;x\n"
                                            "found.pdf;1\n"));
    AddPdfMark(marks, 1, 2, true);
    PoctyError counts;
    FileRecords records;
    bool exportPossible = true;
    // No list of PDF files is passed, so page 2 has no page count to be compared with and is
    // accepted.
    EXPECT_FALSE(CheckMarkLinks(marks, &counts, &records, nullptr, nullptr, &exportPossible, false));
    // A field of blanks only is an empty link and not a missing file named by spaces.
    EXPECT_EQ(counts.emptylinks, 1);
    EXPECT_EQ(counts.notfound, 0);
    // The page "0" and the page "x" are the two errors.
    EXPECT_EQ(counts.pageerrors, 2);
    EXPECT_EQ(records.size(), 0u);
    EXPECT_FALSE(exportPossible);
}

TEST_F(VariableDataTest, AFieldBeyondTheDataIsListedAsMissing)
{
    Krizky& marks = Imposition().GetKrizky();
    // The data has a single column, while the mark below asks for field 5.
    UseData(marks, folder.Write("data.csv", "a.pdf\nb.pdf\n"));
    AddPdfMark(marks, 5, 0, true);
    PoctyError counts;
    FileRecords records;
    bool exportPossible = true;
    EXPECT_FALSE(CheckMarkLinks(marks, &counts, &records, nullptr, nullptr, &exportPossible, false));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, GetTextForKey(wxS("CUSTOM/TEXTDETFIELD")) + wxS(" 5"));
    EXPECT_TRUE(records[0].fieldmissing);
    // The entry concerns the field as a whole, so it carries 0, which no real record has because
    // those count from 1.
    EXPECT_EQ(records[0].records, std::vector<int32_t>{0});
    EXPECT_FALSE(exportPossible);
}

// Add returns true just for a name that is new to the list. Further calls with that name extend
// its entry, here to at most two record numbers.
TEST_F(VariableDataTest, FileRecordsMergeByNameUpToTheLimit)
{
    FileRecords records;
    EXPECT_TRUE(records.Add(wxS("a\tb.pdf"), 0, false, false, 2));
    EXPECT_FALSE(records.Add(wxS("a\tb.pdf"), 4, true, false, 2));
    // The same record again adds nothing, and passing false does not take back the required flag
    // set by the call before.
    EXPECT_FALSE(records.Add(wxS("a\tb.pdf"), 4, false, false, 2));
    // Record index 9 would be listed as 10, but the limit of 2 is already reached by 1 and 5.
    EXPECT_FALSE(records.Add(wxS("a\tb.pdf"), 9, false, false, 2));
    ASSERT_EQ(records.size(), 1u);
    // A tab in a name is written out as [TAB], so it shows in the list.
    EXPECT_EQ(records[0].name, wxS("a[TAB]b.pdf"));
    // The indexes passed in start at 0 and the listed numbers at 1: 0 and 4 become 1 and 5.
    EXPECT_EQ(records[0].records, (std::vector<int32_t>{1, 5}));
    EXPECT_TRUE(records[0].required);
}

TEST_F(VariableDataTest, AutomaticJobRelinksAMovedDataFile)
{
    Krizky& marks = Imposition().GetKrizky();
    std::filesystem::create_directories(folder.FsPath() / "old");
    std::filesystem::create_directories(folder.FsPath() / "hot");
    const wxString oldPath = folder.Write("old/data.csv", "found.pdf\n");
    UseData(marks, oldPath);
    AddPdfMark(marks, 1, 0, true);
    std::filesystem::remove(folder.FsFile("old/data.csv"));
    // The moved file has one record more than the old one, so the count of 2 below proves that it
    // was read and not merely linked.
    const wxString newPath = folder.Write("hot/data.csv", "found.pdf\nfound.pdf\n");
    folder.Write("hot/found.pdf", "%PDF-1.4\n");

    const int result = Job().LinkVariableData(true, 4242, true, false, false, true, true,
                                              folder.File(wxS("hot")), false, wxString());
    // The value 1 reports that the job's data was relinked or reloaded; a pass that finds nothing
    // to do returns 0.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(marks.GetImportFile().GetFileName(), newPath);
    EXPECT_EQ(marks.GetImportFile().GetRecordCount(), 2);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].code, 34);
    // The number handed to LinkVariableData comes back in the entry, which ties the report to its
    // request.
    EXPECT_EQ(report[0].requestor, 4242);
    EXPECT_EQ(report[0].text, newPath);
}

TEST_F(VariableDataTest, AutomaticJobRefusesSeveralCandidatesAndReportsThem)
{
    Krizky& marks = Imposition().GetKrizky();
    std::filesystem::create_directories(folder.FsPath() / "hot");
    const wxString oldPath = folder.Write("data.csv", "found.pdf\n");
    UseData(marks, oldPath);
    AddPdfMark(marks, 1, 0, true);
    std::filesystem::remove(folder.FsFile("data.csv"));
    folder.Write("hot/monday.csv", "x.pdf\n");
    folder.Write("hot/tuesday.csv", "y.pdf\n");

    const int result = Job().LinkVariableData(true, 4242, true, false, false, true, true,
                                              folder.File(wxS("hot")), false, wxString());
    // The bits are tested one by one: bit 2 says that the data is missing, and bit 1 must be clear
    // because nothing was relinked.
    EXPECT_NE(result & 2, 0);
    EXPECT_EQ(result & 1, 0);
    // With two candidates the stored path is kept rather than replaced by a guess.
    EXPECT_EQ(marks.GetImportFile().GetFileName(), oldPath);
    // Stops the test here if nothing was reported, as the next lines read the first entry.
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report[0].code, 24);
    EXPECT_TRUE(report[0].text.Contains(oldPath));
    // The candidates are given without their folder, sorted and joined by commas.
    EXPECT_EQ(report[0].detail, wxS("monday.csv,tuesday.csv"));
}

TEST_F(VariableDataTest, AChangedDataFileIsReloadedAndAnUnchangedOneIsNot)
{
    Krizky& marks = Imposition().GetKrizky();
    folder.Write("found.pdf", "%PDF-1.4\n");
    const wxString path = folder.Write("data.csv", "found.pdf\n");
    UseData(marks, path);
    AddPdfMark(marks, 1, 0, true);

    // UseData noted the stamp of this very file, so the first pass finds no change.
    EXPECT_EQ(Job().LinkVariableData(true, 0, true, true, false, false, false, wxString(), false,
                                     wxString()),
              0);
    // The file grows from 10 to 30 bytes, so it differs in size even if both writes fall within
    // one tick of the file clock.
    folder.Write("data.csv", "found.pdf\nfound.pdf\nfound.pdf\n");
    EXPECT_EQ(Job().LinkVariableData(true, 0, true, true, false, false, false, wxString(), false,
                                     wxString()),
              1);
    EXPECT_EQ(marks.GetImportFile().GetRecordCount(), 3);
    // The reload also notes the new stamp; otherwise the next pass would take the file for changed
    // again.
    EXPECT_TRUE(marks.GetImportFile().IsUnchanged());
}

TEST_F(VariableDataTest, SilentPassEndsOnAMissingDataFile)
{
    Krizky& marks = Imposition().GetKrizky();
    // This file never existed, so the settings hold a path but no records.
    UseData(marks, folder.File(wxS("nowhere.csv")));
    AddPdfMark(marks, 1, 0, true);
    // The ninth argument asks for the silent pass. A missing file then ends it with 2, and no
    // question handler is needed.
    EXPECT_EQ(Job().LinkVariableData(true, 0, true, true, false, false, false, wxString(), true,
                                     wxString()),
              2);
}

TEST_F(VariableDataTest, InteractivePassTakesAMovedFileOrAsksWhenItDiffers)
{
    Krizky& marks = Imposition().GetKrizky();
    for (const char* dir : {"old", "moved", "other"})
        std::filesystem::create_directories(folder.FsPath() / dir);
    const wxString oldPath = folder.Write("old/data.csv", "found.pdf\n");
    UseData(marks, oldPath);
    AddPdfMark(marks, 1, 0, true);
    folder.Write("moved/found.pdf", "%PDF-1.4\n");
    folder.Write("other/found.pdf", "%PDF-1.4\n");
    // Moved with its time and size: taken without a question.
    std::filesystem::rename(folder.FsFile("old/data.csv"), folder.FsFile("moved/data.csv"));
    // The pass looks for the lost file in this folder, so setting it decides which candidate can
    // be found.
    controller.lastpdfpath = folder.File(wxS("moved"));

    std::vector<wxString> asked;
    int answer = QuestionCancel;
    // The answer is captured by reference, so changing the variable later changes the reply
    // without installing a new handler.
    SetControllerQuestionHandler([&](ControllerQuestion& q)
                                 {
                                     asked.push_back(q.message);
                                     return answer;
                                 });
    const auto pass = [&]
    {
        return Job().LinkVariableData(true, 0, true, true, false, false, false, wxString(), false,
                                      wxString());
    };
    EXPECT_EQ(pass(), 1);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(marks.GetImportFile().GetFileName(), folder.File(wxS("moved/data.csv")));

    // A file of that name with other contents is only taken when the user
    // says so; Cancel stops the pass and keeps the stored path.
    const wxString gone = folder.File(wxS("old/data.csv"));
    marks.GetImportFile().GetSettings().filename = gone;
    // Removes the file accepted above, which leaves the one with other contents as the only
    // candidate.
    std::filesystem::remove(folder.FsFile("moved/data.csv"));
    const wxString other = folder.Write("other/data.csv", "found.pdf\nfound.pdf\n");
    controller.lastpdfpath = folder.File(wxS("other"));
    // Cancel gives 4, and the stored path must survive so that a later pass can ask again.
    EXPECT_EQ(pass(), 4);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].Contains(other));
    EXPECT_EQ(marks.GetImportFile().GetFileName(), gone);

    answer = QuestionYes;
    EXPECT_EQ(pass(), 1);
    // The list keeps growing over the passes: one question from the cancelled pass and one from
    // this one.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(marks.GetImportFile().GetFileName(), other);
    EXPECT_EQ(marks.GetImportFile().GetRecordCount(), 2);
    // The handler refers to local variables of this test, so it is removed before they go out of
    // scope.
    SetControllerQuestionHandler(nullptr);
}

TEST_F(VariableDataTest, LinkMessageButtonsAndAnswersWhenExporting)
{
    Krizky& marks = Imposition().GetKrizky();
    UseData(marks, folder.Write("data.csv", "missing.pdf\n"));
    CustomMark& mark = AddPdfMark(marks, 1, 0, false);

    struct Case
    {
        const char* label;
        bool printed;
        int answer;
        bool ignoreOffered;
        int expected;
    };
    // Only marks that are not printed fail: export stays possible, so the
    // box offers Cancel and Ignore. A printed mark fails: OK acknowledges.
    const Case cases[] = {
        {"optional, ignore", false, 16, true, 0},
        {"optional, cancel", false, QuestionCancel, true, 8},
        {"required, ok", true, QuestionOk, false, 8},
        {"required, cancel", true, QuestionCancel, false, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // One mark serves all the cases; only its output flag decides whether the missing file is
        // required.
        mark.outputFlags = c.printed ? CustomMark::OutputPrintable : CustomMark::OutputNonPrintable;
        ControllerQuestion shown;
        SetControllerQuestionHandler([&](ControllerQuestion& q)
                                     {
                                         // Copied, because the question is examined after the pass
                                         // has returned.
                                         shown = q;
                                         return c.answer;
                                     });
        // The second data file check is not involved: the data loads well, and it is the PDF named
        // in it that is missing.
        EXPECT_EQ(Job().LinkVariableData(true, 0, true, false, false, true, true, wxString(),
                                         false, wxString()),
                  c.expected);
        // Looks for Ignore by its number among the offered buttons, wherever it stands.
        const bool ignore = std::any_of(shown.buttons.begin(), shown.buttons.end(),
                                        [](const auto& b) { return b.first == 16; });
        EXPECT_EQ(ignore, c.ignoreOffered);
        EXPECT_TRUE(shown.message.Contains(wxS("missing.pdf")));
        // The sentence that the export is impossible may appear only when a printed mark fails.
        EXPECT_EQ(shown.message.Contains(GetTextForKey(wxS("MSG/CANNOTEXPORT"))), c.printed);
    }
    SetControllerQuestionHandler(nullptr);
}

TEST_F(VariableDataTest, PagesAskedOfAFixedPdfAreComparedWithItsPageCount)
{
    Krizky& marks = Imposition().GetKrizky();
    const wxString pdf = folder.Write("mark.pdf", "%PDF-1.4\n");
    PdfSoubory markFiles;
    // Registers the file with two pages. The file on disk holds just a PDF header, so the page
    // count has to come from this list.
    markFiles.SetFile(pdf, 2, 9, 0, 0);
    // The file is fixed and only the page comes from field 1, which still makes the mark variable.
    CustomMark& mark = AddPdfMark(marks, 0, 1, true);
    mark.GetPdfPage().SetFilePath(pdf);

    struct Case
    {
        const char* pages;
        int pageErrors;
    };
    // Page 3 of a two-page file is a shortfall; 0 is no page at all.
    const Case cases[] = {{"1\n2\n", 0}, {"1\n3\n", 1}, {"0\n", 1}};
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pages);
        // A new file name for each case, so no data from the previous one can be mistaken for it.
        UseData(marks, folder.Write("pages" + std::to_string(n++) + ".csv", c.pages));
        FFArrayFiles needed;
        needed.AddOrRaise(pdf, 1);
        PoctyError counts;
        FileRecords records;
        bool exportPossible = true;
        // The result, the counter and exportPossible must agree: page 3 of 2 gives one error,
        // false and no export.
        EXPECT_EQ(CheckMarkLinks(marks, &counts, &records, &needed, &markFiles, &exportPossible,
                                 false),
                  c.pageErrors == 0);
        EXPECT_EQ(counts.pageerrors, c.pageErrors);
        EXPECT_EQ(exportPossible, c.pageErrors == 0);
    }
}

TEST_F(VariableDataTest, LoadedRecordsComeBackFromAWorkersCopyOnlyWhenTheJobsMatch)
{
    Krizky& marks = Imposition().GetKrizky();
    const wxString path = folder.Write("data.csv", "a.pdf\nb.pdf\n");
    UseData(marks, path);
    // A copy takes the settings only; the worker reads and adds a record.
    CSkupMont copy(Job());
    ImportFile& copied = copy.GetMontaz(0)->GetKrizky().GetImportFile();
    ASSERT_TRUE(copied.Load());
    // Makes the copy differ from the job: three records against two.
    copied.AddRecord({wxS("c.pdf")});
    // With the file gone, a third record can reach the job only from the copy and not by reading
    // the data again.
    std::filesystem::remove(folder.FsFile("data.csv"));

    // One imposition more than the job has, so the two do not match and the job must keep its own
    // 2 records.
    CSkupMont other(Job());
    other.AddMontaz(-1);
    Job().CopyVariableDataFrom(other);
    EXPECT_EQ(marks.GetImportFile().GetLoadedRecordCount(), 2);
    Job().CopyVariableDataFrom(copy);
    EXPECT_EQ(marks.GetImportFile().GetLoadedRecordCount(), 3);
    // Records count from 0 and fields from 1 here, so this is the only field of the third record.
    EXPECT_EQ(marks.GetImportFile().GetLoadedValue(2, 1, true), wxS("c.pdf"));
}

TEST_F(VariableDataTest, AnUndefinedDataFileIsAskedForAndChosen)
{
    Krizky& marks = Imposition().GetKrizky();
    AddPdfMark(marks, 1, 0, true);
    folder.Write("found.pdf", "%PDF-1.4\n");
    const wxString chosenFile = folder.Write("chosen.csv", "found.pdf\n");

    struct Case
    {
        const char* label;
        int answer;
        bool choose;
        int expected;
        bool dialogShown;
    };
    // The cases for Ignore and Cancel have a file ready as well, so an unwanted dialog would show
    // in the flag and in the stored name. Ignore gives 2, as the data stays missing, and Cancel
    // gives 4.
    const Case cases[] = {
        {"ok and a file", QuestionOk, true, 1, true},
        {"ok, dialog cancelled", QuestionOk, false, 4, true},
        {"ignore", 16, true, 2, false},
        {"cancel", QuestionCancel, true, 4, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Cleared in each round, because the first case stores the chosen file.
        marks.GetImportFile().SetFileName(wxString());
        wxString asked;
        bool dialog = false;
        SetControllerQuestionHandler([&](ControllerQuestion& q)
                                     {
                                         asked = q.message;
                                         return c.answer;
                                     });
        // Stands in for the file dialog: false means that the user closed it without a choice, and
        // the path is then left unset.
        SetSourceCheckFileHandler(
            [&](const wxString&, const wxString&, const wxString&, const wxString& wildcard,
                wxString& out)
            {
                dialog = true;
                // The dialog has to offer the data file filter and the one for all files.
                ExpectFilters(wildcard, {DataNames, EveryName});
                if (c.choose)
                    out = chosenFile;
                return c.choose;
            });
        EXPECT_EQ(Job().LinkVariableData(true, 0, true, true, false, false, false, wxString(),
                                         false, wxString()),
                  c.expected);
        EXPECT_TRUE(asked.Contains(GetTextForKey(wxS("MSG/VARDATAFILENOTDEFINED"))));
        EXPECT_EQ(dialog, c.dialogShown);
        // Only the accepted choice is stored; in the other cases the name stays empty.
        EXPECT_EQ(marks.GetImportFile().GetFileName(), c.expected == 1 ? chosenFile : wxString());
    }
    // Both handlers refer to variables of the finished loop, so they are removed before another
    // test can call them.
    SetControllerQuestionHandler(nullptr);
    SetSourceCheckFileHandler(nullptr);
}

} // namespace
