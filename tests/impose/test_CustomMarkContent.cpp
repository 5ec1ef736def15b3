/*
 * Checks what a custom mark says about its own content: whether it varies with the data, by sheet
 * or by position, which tokens and fonts its text uses, and what size a PDF page gives it. The
 * first tests set up marks in memory and query them at once. The data tests share a fixture that
 * writes a small CSV file, opens it as import data and lets a mark look up fields, pages and files
 * in it. The PDF page tests put one page in place of another, since the result depends on the box
 * already there.
 */
#include "CustomMark.h"

#include "ImportFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

namespace
{

// The fixed page and the data field share pageNumber: field 3 is kept as -3, a positive value is a
// fixed page, and 0 goes with a field known by its name. Field 0 without a name therefore means no
// field, and the page falls back to 1.
TEST(CustomMarkContentTest, WhatMakesAMarkVary)
{
    CustomMark rect(CustomMark::KindRectangle);
    EXPECT_FALSE(rect.IsVariable());
    rect.SetPdfSource(true, 3, wxString());
    EXPECT_EQ(rect.pdfPage.pageNumber, -3);
    EXPECT_TRUE(rect.IsVariable()) << "a page number from the data varies for every kind";
    rect.SetPdfSource(true, -1, wxString());
    EXPECT_EQ(rect.pdfPage.pageNumber, -3) << "a negative field changes nothing";
    rect.SetPdfSource(true, 0, wxString());
    EXPECT_EQ(rect.pdfPage.pageNumber, 1);
    EXPECT_FALSE(rect.IsVariable());
    rect.SetPdfSource(true, 0, wxS("Page"));
    EXPECT_EQ(rect.pdfPage.pageNumber, 0);
    EXPECT_EQ(rect.pdfPage.pageFieldName, wxS("Page"));

    CustomMark pdf(CustomMark::KindPdf);
    pdf.pdfPage.SetFilePath(wxS("a.pdf"));
    // With false as first argument the call sets the source of the file, not of the page number. A
    // field given by name leaves -2 in pdfSource, keeps the name in secondText and empties the
    // fixed path set just above.
    pdf.SetPdfSource(false, 0, wxS("File"));
    EXPECT_EQ(pdf.pdfSource, -2);
    EXPECT_EQ(pdf.secondText, wxS("File"));
    EXPECT_TRUE(pdf.pdfPage.GetFilePath().empty());
    EXPECT_TRUE(pdf.IsVariable());

    CustomMark barcode(CustomMark::KindBarcode);
    ASSERT_NE(barcode.GetBarcode(), nullptr);
    EXPECT_FALSE(barcode.IsVariable());
    barcode.SetPdfSource(false, 4, wxString());
    EXPECT_EQ(barcode.pdfSource, 0) << "a barcode takes the field itself";
    int field = 0;
    wxString name;
    EXPECT_TRUE(barcode.GetDataFieldRef(false, field, name));
    EXPECT_EQ(field, 4);
    EXPECT_TRUE(barcode.IsVariable());
}

TEST(CustomMarkContentTest, PerSheetAndPerPosition)
{
    CustomMark number(CustomMark::KindNumber);
    number.showOn = CustomMark::ShowFront | CustomMark::ShowFirstSheet;
    // With false the mark sits on listed positions, so 2, added next, has content of its own and 1
    // has none. After SetOnSheet the same question about 2 is answered with false.
    number.positions.SetOnPositions(false);
    number.positions.AddPosition(2);
    EXPECT_FALSE(number.VariesPerSheet());
    EXPECT_TRUE(number.IsPerPositionContent(2));
    EXPECT_FALSE(number.IsPerPositionContent(1));
    number.positions.SetOnSheet();
    EXPECT_FALSE(number.IsPerPositionContent(2));

    CustomMark text(CustomMark::KindText);
    text.hasVariables = true;
    text.positions.SetOnPositions(true);
    text.showOn = 7;
    EXPECT_TRUE(text.VariesPerSheet());
    EXPECT_TRUE(text.IsPerPositionContent(5));
}

// A text mark reads its text into tokens: only data fields make it
// variable; values the drawing fills in (sheet numbers, dates) and brackets
// that are no token do not.
TEST(CustomMarkContentTest, TheTokensOfTheTextDecideWhatItUses)
{
    // tokens counts the plain stretches between brackets too: the sheet number case has two
    // stretches and two values, so 4. Brackets that name nothing known stay inside their stretch,
    // which is why "[DATE] a [b] c" has 2.
    struct Case
    {
        const char* text;
        bool variable;
        bool formatTags;
        bool sheetRestart;
        bool groupRestart;
        int tokens;
    } cases[] = {
        {"Plain", false, false, false, false, 1},
        {"Name: [FIELD2]", true, false, false, false, 2},
        {"[FIELD:Name]", true, false, false, false, 1},
        {"Sheet [SHEETNR] of [TOTALSHEETS]", false, false, false, false, 4},
        {"[DATE] a [b] c", false, false, false, false, 2},
        {"[FIELD]", false, false, false, false, 1},
        {"[F:1b]x[/F:1b]", false, true, false, false, 3},
        {"[SHEETNRBACKNEXTRESET]", false, false, true, false, 1},
        {"[GROUPNRRESET] [FIELD1] [SHEETNRRESET]", true, false, true, true, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CustomMark mark(CustomMark::KindText);
        mark.selected = true;
        mark.SetText(wxString::FromUTF8(c.text));
        EXPECT_EQ(mark.hasVariables, c.variable);
        EXPECT_EQ(mark.IsVariable(), c.variable);
        EXPECT_EQ(mark.hasFormatTags, c.formatTags);
        EXPECT_EQ(mark.restartsSheetNumbers, c.sheetRestart);
        EXPECT_EQ(mark.restartsGroupNumbers, c.groupRestart);
        ASSERT_NE(mark.positions.FindTokens(), nullptr);
        EXPECT_EQ(static_cast<int>(mark.positions.FindTokens()->GetCount()), c.tokens);
    }

    // A new text drops what the old one set.
    CustomMark mark(CustomMark::KindText);
    mark.selected = true;
    mark.SetText(wxS("[F:1]a[/F:1] [FIELD1] [SHEETNRRESET]"));
    mark.SetText(wxS("plain"));
    EXPECT_FALSE(mark.hasVariables);
    EXPECT_FALSE(mark.hasFormatTags);
    EXPECT_FALSE(mark.restartsSheetNumbers);

    // Another kind keeps no token list and uses no field.
    mark.SetText(wxS("[FIELD1]"));
    // Changing kind directly parses nothing, so UpdateTextFlags has to follow before the token
    // list goes, although the text still holds [FIELD1].
    mark.kind = CustomMark::KindRectangle;
    mark.UpdateTextFlags();
    EXPECT_EQ(mark.positions.FindTokens(), nullptr);
    EXPECT_FALSE(mark.IsVariable());
}

// The faces of spans are the fonts output has to build: reading the text
// collects them.
TEST(CustomMarkContentTest, ReadingTheTextCollectsTheFacesOfItsSpans)
{
    CustomMark mark(CustomMark::KindText);
    mark.fontName = wxS("DejaVu Sans");
    TextAttr serif(0, true);
    serif.SetFaceName(wxS("DejaVu Serif"), wxS("DejaVu Serif"));
    serif.id = 1;
    mark.formats.Add(serif);
    mark.text = wxS("a [F:1]b[/F:1]");
    // The text was assigned to the member, so it has to be parsed by hand. usedFonts then lists
    // the font of the mark first and the face of span 1 after it.
    mark.ReparseText();
    ASSERT_EQ(mark.usedFonts.GetCount(), 2u);
    EXPECT_EQ(mark.usedFonts[0].faceName, wxS("DejaVu Sans"));
    EXPECT_EQ(mark.usedFonts[1].faceName, wxS("DejaVu Serif"));
}

// Gives each test its own CSV file and the import data opened on it. Members are destroyed in
// reverse order, so data goes before the folder its file lies in.
class CustomMarkDataTest : public ::testing::Test
{
protected:
    void Use(const std::string& bytes, bool names)
    {
        data.GetSettings().namesinfirstrow = names;
        data.GetSettings().ignorefirstrow = names;
        ASSERT_TRUE(data.SetFileName(folder.Write("d.csv", bytes)));
    }

    TempFolder folder;
    ImportFile data;
};

TEST_F(CustomMarkDataTest, FieldsByNameMatchExactly)
{
    Use("Name;File\nx;y\n", true);
    CustomMark pdf(CustomMark::KindPdf);
    pdf.SetPdfSource(false, 0, wxS("File"));
    // Field numbers count from 1, so File in "Name;File" is 2. A name that is not found gives 0,
    // and -1 stands for a source that takes nothing from the data.
    EXPECT_EQ(pdf.GetDataFieldIndex(false, data), 2);
    pdf.SetPdfSource(false, 0, wxS("file"));
    EXPECT_EQ(pdf.GetDataFieldIndex(false, data), 0);
    EXPECT_EQ(pdf.GetDataFieldIndex(true, data), -1) << "the page number is static";
    pdf.SetPdfSource(false, 1, wxString());
    EXPECT_EQ(pdf.GetDataFieldIndex(false, data), 1);
}

TEST_F(CustomMarkDataTest, PageNumbersReadFromTheData)
{
    struct Case
    {
        const char* value;
        int page;
    };
    // Blanks around a number are dropped, and a blank value gives 0. What is no whole number of at
    // least 1 gives -1, and so does 99999999999, which does not fit a 32-bit int.
    const std::vector<Case> cases = {
        {" 12 ", 12}, {"12a", -1}, {"0", -1}, {"-3", -1}, {"", 0}, {"   ", 0},
        {"99999999999", -1}, {"7", 7},
    };
    std::string bytes;
    for (const Case& c : cases)
        bytes += std::string("x;") + c.value + "\n";
    Use(bytes, false);
    CustomMark pdf(CustomMark::KindPdf);
    pdf.SetPdfSource(true, 2, wxString());
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].value);
        // Ties record i, counted from 0, to sheet i + 1; the lookup below has to pass the same
        // sheet, -1 and false to reach it.
        pdf.recordTable.SetValue(static_cast<int>(i), static_cast<int>(i) + 1, -1, false);
        bool fromData = false;
        EXPECT_EQ(pdf.GetPdfPageNumber(fromData, data, static_cast<int>(i) + 1, -1, false),
                  cases[i].page);
        EXPECT_TRUE(fromData);
    }
    pdf.SetPdfSource(true, 0, wxString());
    bool fromData = false;
    EXPECT_EQ(pdf.GetPdfPageNumber(fromData, data, 1, -1, false), 1);
    EXPECT_FALSE(fromData);
}

TEST_F(CustomMarkDataTest, OnlyRegularFilesAreFound)
{
    folder.Write("page.pdf", "%PDF-1.4\n");
    ASSERT_EQ(mkdir(folder.FsFile("folder.pdf").c_str(), 0700), 0);
    // A pipe has a name in the folder like a file, but opening it for reading waits for a writer,
    // so it must not count as found.
    ASSERT_EQ(mkfifo(folder.FsFile("pipe.pdf").c_str(), 0600), 0);
    const std::string absoluteFolder = folder.FsFile("folder.pdf").string();
    Use("page.pdf\nfolder.pdf\npipe.pdf\nmissing.pdf\n" + absoluteFolder + "\n", false);
    CustomMark pdf(CustomMark::KindPdf);
    pdf.SetPdfSource(false, 1, wxString());
    const std::vector<bool> found = {true, false, false, false, false};
    for (std::size_t i = 0; i < found.size(); ++i)
    {
        SCOPED_TRACE(i);
        const int sheet = static_cast<int>(i) + 1;
        pdf.recordTable.SetValue(static_cast<int>(i), sheet, -1, false);
        bool fromData = false;
        // The name from the data comes back even where no file is found; it is the path that is
        // empty then.
        EXPECT_FALSE(pdf.GetPdfFileName(fromData, data, sheet, -1, false).empty());
        const wxString path = pdf.GetPdfFilePath(fromData, data, sheet, -1, false);
        EXPECT_EQ(!path.empty(), found[i]) << path;
    }
}

// The new page is scaled by the smaller of 50 / width and 50 / height. A page of 100 x 50 gives
// min(0.5, 1) = 0.5 and a mark of 50 x 25; one of 25 x 10 gives min(2, 5) = 2 and 50 x 20, so
// small pages grow.
TEST(CustomMarkPdfPageTest, ANewPageFitsTheBoxOfTheOldOne)
{
    struct Case
    {
        double width;
        double height;
        double scale;
    };
    // The old page shows 50 x 50.
    const std::vector<Case> cases = {{100, 50, 0.5}, {50, 100, 0.5}, {25, 10, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        CustomMark mark(CustomMark::KindPdf);
        CPdfPage old;
        old.contentBox = FRect(0, 0, 50, 50);
        old.SetFilePath(wxS("old.pdf"));
        mark.SetPdfPage(old);
        ASSERT_DOUBLE_EQ(mark.width, 50);
        CPdfPage page;
        page.contentBox = FRect(0, 0, c.width, c.height);
        page.SetFilePath(wxS("new.pdf"));
        mark.SetPdfPage(page);
        EXPECT_DOUBLE_EQ(mark.pdfPage.scale, c.scale);
        EXPECT_DOUBLE_EQ(mark.width, c.width * c.scale);
        EXPECT_DOUBLE_EQ(mark.height, c.height * c.scale);
    }
}

TEST(CustomMarkPdfPageTest, APageWithoutAreaLeavesTheMarkAsItIs)
{
    CustomMark mark(CustomMark::KindPdf);
    CPdfPage old;
    old.contentBox = FRect(0, 0, 50, 40);
    old.SetFilePath(wxS("old.pdf"));
    mark.SetPdfPage(old);
    CPdfPage flat;
    // A height of 0 allows no scale to be computed, so the page is refused as a whole: path, width
    // and height stay those of old.pdf.
    flat.contentBox = FRect(0, 0, 30, 0);
    flat.SetFilePath(wxS("flat.pdf"));
    mark.SetPdfPage(flat);
    EXPECT_EQ(mark.pdfPage.GetFilePath(), wxS("old.pdf"));
    EXPECT_DOUBLE_EQ(mark.width, 50);
    EXPECT_DOUBLE_EQ(mark.height, 40);

    // A turned page shows its size turned; the scale resets to 1.
    CPdfPage turned;
    turned.contentBox = FRect(0, 0, 20, 10);
    turned.rotation = 1;
    CustomMark fresh(CustomMark::KindPdf);
    fresh.SetPdfPage(turned);
    EXPECT_DOUBLE_EQ(fresh.width, 10);
    EXPECT_DOUBLE_EQ(fresh.height, 20);
    fresh.pdfPage.scale = 3;
    fresh.pdfPage.SetFilePath(wxS("t.pdf"));
    fresh.ResetPdfScale();
    EXPECT_DOUBLE_EQ(fresh.pdfPage.scale, 1);
    EXPECT_DOUBLE_EQ(fresh.width, 10);
}

} // namespace
