/*
 * Checks what Montaz::CheckMarks says about custom marks: missing data files, marks that cannot be
 * seen, numberings that clash, empty fields, and barcodes with bad data. The fixture builds a
 * layout of three sheets and a small data file, and the tests add marks to it. A record table in
 * each variable mark says which record a sheet shows; the check follows it to the field and
 * reports the sheets and records concerned. Tables count records from 0, while messages count them
 * from 1. Tests that run several cases on one layout must clear the marks and restore the settings
 * in between.
 */
#include "Barcode.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "ErrorMessages.h"
#include "ImportFile.h"
#include "MarkTextToken.h"
#include "MessageText.h"
#include "SheetFixture.h"
#include "TempFolder.h"
#include "TextItem.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace sheet_test;

namespace
{

// Codes are kept in reported order with repeats, since several marks can each bring the same code.
std::vector<int> MarkCodes(const ErrorMessages& list)
{
    std::vector<int> codes;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        codes.push_back(list.Item(i).code);
    return codes;
}

// Copies the numbers into a plain vector, so that one comparison covers both the values and their
// count.
std::vector<int> Numbers(const SortedIntArray& list)
{
    return std::vector<int>(list.begin(), list.end());
}

// The pointer leads into the list itself, so it may be used only while that list exists and is
// unchanged. A null result lets a test ask for the absence of a code.
const ErrorMessage* Find(const ErrorMessages& list, int code)
{
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        if (list.Item(i).code == code)
            return &list.Item(i);
    return nullptr;
}

// A two-sided imposition of two positions with three sheets and a data
// file of four records:
//
//   Name;Code
//   A;X1
//   ;X2
//   C;
//   D;A#B
class PreflightMarks : public ::testing::Test
{
protected:
    // Some tests compare with English wording written out in full, so the English texts have to be
    // loaded first.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    // Runs anew for each test, but only once for a whole table of cases. Sheets count from 1, and
    // the loop gives sheets 2 and 3 the same pages: 0 and 1 on one side, 2 and 3 on the other.
    PreflightMarks()
    {
        document.AddPages(4, 100, 60);
        montaz = MakeGrid(&document, {10, 110}, {10}, 100, 60);
        montaz->sheetcount = 3;
        montaz->sheets.SetSheetCount(3);
        for (int s = 2; s <= 3; ++s)
            for (int i = 0; i < 2; ++i)
            {
                montaz->sheets.SetPage(s, i, false, i, i);
                montaz->sheets.SetPage(s, i, true, 2 + i, 2 + i);
            }
        // Both switches are needed for the tests to see anything; with custmarkson off, the check
        // says nothing about the marks.
        montaz->marks.markson = true;
        montaz->marks.custmarkson = true;
        csv = folder.Write("data.csv", "Name;Code\nA;X1\n;X2\nC;\nD;A#B\n");
        ImportFile& data = montaz->GetImportFile();
        data.SetFileName(csv);
        // The heading row must not count as a record: the file has five rows and four records.
        // Without these settings the record numbers in the tests would shift by one.
        data.GetSettings().namesinfirstrow = true;
        data.GetSettings().ignorefirstrow = true;
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_EQ(data.GetRecordCount(), 4);
    }

    CustomMarks& List() { return montaz->marks.GetCustomMarks(); }

    CustomMark& Add(int kind) { return List().AddNewMark(kind); }

    // A number mark on the sheet, numbered per sheet.
    CustomMark& AddNumber()
    {
        // The check at the end makes sure that the mark really numbers the sheets; otherwise a
        // case that expects no message could pass for the wrong reason.
        CustomMark& mark = Add(CustomMark::KindNumber);
        mark.positions.SetOnSheet();
        EXPECT_TRUE(mark.VariesPerSheet());
        return mark;
    }

    // A text mark on the sheet showing the data fields given, with the
    // records per sheet (front and back alike).
    CustomMark& AddFieldText(const std::vector<int>& fields, const std::vector<int>& records)
    {
        // Fields count from 1: field 1 is Name and field 2 is Code. With an empty record list the
        // table stays unset, and a list shorter than the sheet count sets only the first sheets.
        CustomMark& mark = Add(CustomMark::KindText);
        mark.positions.SetOnSheet();
        for (const int field : fields)
            mark.GetTokens()->Add(TextItem(wxString::Format(wxS("[Field:%i]"), field),
                                           MarkTokenField, field, wxString()));
        mark.hasVariables = true;
        SetRecords(mark, records);
        EXPECT_TRUE(mark.IsVariable());
        return mark;
    }

    // The place in the list gives the sheet and the value gives the record, counted from 0. So {0,
    // 1, 2} puts A;X1 on sheet 1, the record without a name on sheet 2 and the one without a code
    // on sheet 3. Front and back get the same value. Sheets beyond the list keep what they had,
    // which matters when a mark is given records a second time.
    static void SetRecords(CustomMark& mark, const std::vector<int>& records)
    {
        for (std::size_t s = 0; s < records.size(); ++s)
        {
            mark.recordTable.SetValue(records[s], static_cast<int>(s) + 1, -1, false);
            mark.recordTable.SetValue(records[s], static_cast<int>(s) + 1, -1, true);
        }
    }

    // CheckMarks is expected to return false in each run, also when it finds problems, so the
    // findings must be read from the list.
    void Run(ErrorMessages& list) { EXPECT_FALSE(montaz->CheckMarks(list, nullptr)); }

    std::vector<int> RunCodes()
    {
        ErrorMessages list(nullptr);
        Run(list);
        return MarkCodes(list);
    }

    // The folder is declared first and so destroyed last, after the layout that reads the data
    // file in it.
    TempFolder folder;
    wxString csv;
    PagesDocument document;
    std::unique_ptr<Montaz> montaz;
};

// build adds its marks to the emptied mark list of the fixture and may change its settings; codes
// is the complete list expected.
struct MarkCase
{
    const char* name;
    std::function<void()> build;
    std::vector<int> codes;
};

TEST_F(PreflightMarks, EachMarkProblemGivesItsCode)
{
    const std::vector<MarkCase> cases = {
        {"a visible rectangle", [this] { Add(CustomMark::KindRectangle); }, {}},
        {"custom marks off",
         [this]
         {
             // Without the switch this would bring a message, as the next case shows: a variable
             // mark and no data file.
             montaz->marks.custmarkson = false;
             montaz->GetImportFile().SetFileName(wxString());
             AddFieldText({1}, {1, 1, 1});
         },
         {}},
        {"variable mark without a data file",
         [this]
         {
             montaz->GetImportFile().SetFileName(wxString());
             AddFieldText({1}, {});
         },
         {59}},
        {"variable mark, data file gone",
         [this]
         {
             // A name is set but no such file exists, which gives 60. An empty name, as in the
             // case before, gives 59.
             montaz->GetImportFile().SetFileName(wxS("/nonexistent/data.csv"));
             AddFieldText({1}, {});
         },
         {60}},
        {"numbers not used up", [this] { montaz->marksdataleft = true; }, {61}},
        {"PDF mark without a file", [this] { Add(CustomMark::KindPdf); }, {96}},
        {"invisible rectangle",
         [this]
         {
             // Both colours have to go before the rectangle counts as invisible.
             CustomMark& mark = Add(CustomMark::KindRectangle);
             mark.fillColour = Barva(ColourKindNone);
             mark.outlineColour = Barva(ColourKindNone);
         },
         {62}},
        {"non-printable rectangle",
         [this] { Add(CustomMark::KindRectangle).outputFlags = CustomMark::OutputNonPrintable; },
         {90}},
        {"stepping mark on positions",
         [this]
         {
             CustomMark& mark = Add(CustomMark::KindRectangle);
             mark.positions.SetOnPositions(true);
             mark.stepping = true;
         },
         {88}},
        {"numbering shown on no sheet",
         [this]
         {
             CustomMark& mark = AddNumber();
             // Showing starts at 10 but there are only three sheets, so the number never appears.
             mark.showOn = CustomMark::ShowFront | CustomMark::ShowBack | 128;
             mark.showFrom = 10;
             mark.showStep = 1;
         },
         {63}},
        {"numbering shown on no sheet of none",
         [this]
         {
             CustomMark& mark = AddNumber();
             mark.showOn = CustomMark::ShowFront | CustomMark::ShowBack | 128;
             mark.showFrom = 10;
             mark.showStep = 1;
             // The same mark as before, but with no sheets there is nothing it could fail to show
             // on, so 63 is not given.
             montaz->sheetcount = 0;
         },
         {}},
        {"two numberings on the sheet",
         [this]
         {
             AddNumber();
             AddNumber();
         },
         {75}},
        {"numberings on the sheet and on positions",
         [this]
         {
             AddNumber();
             AddNumber().positions.SetOnPositions(true);
         },
         {74}},
        {"numberings repeating differently",
         [this]
         {
             AddNumber();
             // The differing repeat comes on top of the message for two numberings on the sheet;
             // it does not replace it.
             AddNumber().numberRepeat = 2;
         },
         {68, 75}},
        {"variable data and numbering",
         [this]
         {
             AddNumber();
             // Record 0 has the code X1, so the field is filled on each sheet and no message about
             // empty fields joins the expected one.
             AddFieldText({2}, {0, 0, 0});
         },
         {73}},
        {"variable marks differing on the back",
         [this]
         {
             AddFieldText({2}, {0, 0, 0});
             // The records are equal on both marks; only the flag for the back differs, and that
             // is enough for 71.
             AddFieldText({2}, {0, 0, 0}).sameNumberOnBack = false;
         },
         {71}},
        {"variable marks on the sheet and on positions",
         [this]
         {
             AddFieldText({2}, {0, 0, 0});
             AddFieldText({2}, {}).positions.SetOnPositions(true);
         },
         {72}},
    };
    for (const MarkCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Undoes what the cases change, as the layout is shared by the whole loop. A new case that
        // touches another setting needs it restored here too. The file name is set before build,
        // so that a case can still replace it.
        List().Clear(nullptr);
        montaz->sheetcount = 3;
        montaz->marksdataleft = false;
        montaz->marks.custmarkson = true;
        ImportFile& data = montaz->GetImportFile();
        data.SetFileName(csv);
        c.build();
        EXPECT_EQ(RunCodes(), c.codes);
    }
}

TEST_F(PreflightMarks, EmptyFieldsAreListedBySheetAndRecord)
{
    // Record 1 has no name (sheet 2); record 2 no code (sheet 3).
    AddFieldText({1}, {0, 1, 0});
    // Two marks with a gap on different sheets share one message. Its lists join both: sheet 2
    // with record index 1, and sheet 3 with index 2, shown as records 2 and 3.
    AddFieldText({2}, {0, 0, 2});
    ErrorMessages list(nullptr);
    Run(list);
    ASSERT_EQ(MarkCodes(list), (std::vector<int>{92}));
    EXPECT_EQ(Numbers(list.Item(0).sheets), (std::vector<int>{2, 3}));
    EXPECT_EQ(Numbers(list.Item(0).records), (std::vector<int>{2, 3}));

    // A record beyond the data: told as too few records, not as a record.
    List().Clear(nullptr);
    // Index 119 would be record 120, but there are four. Only sheet 1 is given a record, so only
    // sheet 1 is listed, and no record number is named for it.
    AddFieldText({1}, {119});
    ErrorMessages beyond(nullptr);
    Run(beyond);
    ASSERT_EQ(MarkCodes(beyond), (std::vector<int>{91, 92}));
    EXPECT_EQ(Numbers(beyond.Item(1).sheets), (std::vector<int>{1}));
    EXPECT_TRUE(beyond.Item(1).records.IsEmpty());
}

TEST_F(PreflightMarks, PdfPageNumbersFromTheDataMustBeWholeNumbers)
{
    struct PageCase
    {
        const char* value;
        bool error;
    };
    // A page must be a whole number from 1 up. A leading blank is accepted, a trailing letter is
    // not, and 99999999999 is too large for a 32-bit integer, whose limit is 2147483647.
    const PageCase cases[] = {{"3a", true},  {"0", true},  {"-1", true},         {"", true},
                              {" 7", false}, {"7", false}, {"99999999999", true}};
    for (const PageCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        const wxString path =
            folder.Write("pages.csv", std::string("File;Page\n/jobs/mark.pdf;") + c.value + "\n");
        ImportFile& data = montaz->GetImportFile();
        data.SetFileName(path);
        // The file keeps its name from case to case while its content changes, so it is read again
        // explicitly.
        data.Load();
        List().Clear(nullptr);
        CustomMark& mark = Add(CustomMark::KindPdf);
        mark.positions.SetOnSheet();
        // The file name comes from field 1. The page number of -2 stands for field 2, the Page
        // column, and not for a page of its own.
        mark.pdfSource = 1;
        mark.GetPdfPage().pageNumber = -2;
        SetRecords(mark, {0});
        ASSERT_TRUE(mark.IsVariable());
        ErrorMessages list(nullptr);
        Run(list);
        const ErrorMessage* error = Find(list, 95);
        EXPECT_EQ(error != nullptr, c.error);
        if (error != nullptr)
        {
            // Only sheet 1 has a record, index 0, so the message names sheet 1 and record 1.
            EXPECT_EQ(Numbers(error->sheets), (std::vector<int>{1}));
            EXPECT_EQ(Numbers(error->records), (std::vector<int>{1}));
        }
        EXPECT_EQ(Find(list, 93), nullptr);
    }
}

TEST_F(PreflightMarks, BarcodesWithoutDataOrWithBadData)
{
    // Field 2 holds X1, X2, nothing: sheet 3 has no data.
    CustomMark& partly = Add(CustomMark::KindBarcode);
    partly.positions.SetOnSheet();
    ASSERT_NE(partly.GetBarcode(), nullptr);
    partly.GetBarcode()->dataSource = Barcode::SourceField;
    partly.GetBarcode()->dataField = 2;
    // Sheets 1 and 2 get X1 and X2, so the barcode lacks data on one sheet only. That gives 77
    // with the sheet listed, while a barcode empty throughout gives 78.
    SetRecords(partly, {0, 1, 2});
    ErrorMessages list(nullptr);
    Run(list);
    // The empty field is variable data missing, and a barcode without data.
    ASSERT_EQ(MarkCodes(list), (std::vector<int>{92, 77}));
    EXPECT_EQ(Numbers(list.Item(1).sheets), (std::vector<int>{3}));
    EXPECT_EQ(Numbers(list.Item(1).records), (std::vector<int>{3}));
    // A mark is named by its place in the list, counted from 1, and its kind.
    EXPECT_EQ(list.Item(1).text,
              FormatMsgStr(GetTextForKey(wxS("CHECKMESS/BARCODENODATA")),
                           wxS("1-") + CustomMark::KindName(CustomMark::KindBarcode)));

    // Never any data: code 78.
    SetRecords(partly, {2, 2, 2});
    EXPECT_EQ(RunCodes(), (std::vector<int>{92, 78}));

    // "A#B" cannot be encoded in Code 39 on any sheet: one message listing
    // the three sheets.
    SetRecords(partly, {3, 3, 3});
    // Index 3 is the record D;A#B. The field is filled, so neither 92 nor the codes for missing
    // data appear, only the encoding error.
    ErrorMessages bad(nullptr);
    Run(bad);
    ASSERT_EQ(MarkCodes(bad), (std::vector<int>{76}));
    EXPECT_EQ(Numbers(bad.Item(0).sheets), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(bad.Item(0).text.StartsWith(wxS("Barcode 1-Barcode: "))) << bad.Item(0).text;
}

// A symbol that carries other data than the mark was given, and a warning
// of the library, are told as barcode errors with the mark and the sheets.
TEST_F(PreflightMarks, BarcodesThatChangeTheirDataSaySo)
{
    // The data are fixed text in the mark, so no record table is needed and the same symbol goes
    // on each sheet. That is why the messages below list sheets 1 to 3.
    const auto addStatic = [&](int symbology, const wxString& data)
    {
        CustomMark& mark = Add(CustomMark::KindBarcode);
        mark.positions.SetOnSheet();
        Barcode& barcode = *mark.GetBarcode();
        barcode.SetSymbology(symbology);
        barcode.dataSource = Barcode::SourceText;
        barcode.dataText = data;
        return &barcode;
    };
    // Data Matrix takes 2500 digits only when they are cut to 1999; Code 93
    // has no "Ä" and carries "_" in its place; PostNet encodes 7 digits but
    // warns that the standard knows 5, 9 or 11.
    addStatic(71, wxString(2500, wxUniChar('1')));
    // The literal is split because a hex escape takes in all hex digits that follow: written
    // together, the 1 would become part of the second escape.
    addStatic(25, wxString::FromUTF8("\xc3\x84" "1"));
    addStatic(40, wxS("1234567"));
    ErrorMessages list(nullptr);
    Run(list);
    // Equal errors on several sheets are joined, but those of different marks are not: three marks
    // give three messages.
    ASSERT_EQ(MarkCodes(list), (std::vector<int>{76, 76, 76}));

    const wxString changed = GetTextForKey(wxS("CHECKMESS/BARCODEERROR"));
    EXPECT_EQ(list.Item(0).text,
              FormatMsgStr2(changed, wxS("1-Barcode"),
                            wxS("The data were cut to their first 1999 characters.")));
    EXPECT_EQ(list.Item(1).text,
              FormatMsgStr2(changed, wxS("2-Barcode"),
                            wxS("Characters that this barcode cannot encode were replaced by "
                                "\"_\".")));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Numbers(list.Item(i).sheets), (std::vector<int>{1, 2, 3}));

    // Our table has no text for that warning: the library's own text shows.
    const wxString start = wxS("Barcode 3-Barcode: Warning ");
    EXPECT_TRUE(list.Item(2).text.StartsWith(start)) << list.Item(2).text;
    // A text longer than its opening shows that something follows the word Warning, without fixing
    // the wording of the library.
    EXPECT_GT(list.Item(2).text.length(), start.length()) << list.Item(2).text;

    // Only what the check itself meets is told: a warning left from an
    // earlier drawing of other data is not, and the check leaves none.
    Barcode& first = *List().GetMark(0)->GetBarcode();
    // GetMark counts from 0, so this is the mark that the messages call 1-Barcode.
    first.AddDataWarning(wxS("left over"));
    ErrorMessages again(nullptr);
    Run(again);
    EXPECT_EQ(MarkCodes(again), (std::vector<int>{76, 76, 76}));
    EXPECT_FALSE(first.HasWarnings());
}

TEST_F(PreflightMarks, MarkMessagesNameTheirMarks)
{
    for (int i = 0; i < 2; ++i)
    {
        CustomMark& mark = Add(CustomMark::KindRectangle);
        mark.fillColour = Barva(ColourKindNone);
        mark.outlineColour = Barva(ColourKindNone);
        mark.outputFlags = CustomMark::OutputNonPrintable;
    }
    ErrorMessages list(nullptr);
    Run(list);
    // Messages are grouped by mark, not by code: both for the first rectangle, then both for the
    // second. So item 0 belongs to mark 1 and item 3 to mark 2.
    ASSERT_EQ(MarkCodes(list), (std::vector<int>{62, 90, 62, 90}));
    const wxString suffix = GetTextForKey(wxS("CUSTOM/NONPRINTABLESUFFIX"));
    const wxString kind = CustomMark::KindName(CustomMark::KindRectangle);
    // The rectangle is also non-printable, so its name carries the suffix in the message about
    // invisible objects.
    EXPECT_EQ(list.Item(0).text, FormatMsgStr(GetTextForKey(wxS("CHECKMESS/INVISIBLEOBJECT")),
                                              wxS("1-") + kind + suffix));
    // The non-printable message names the mark without the suffix.
    EXPECT_EQ(list.Item(3).text,
              FormatMsgStr(GetTextForKey(wxS("CHECKMESS/NONPRINTABLEOBJECT")), wxS("2-") + kind));
}

} // namespace
