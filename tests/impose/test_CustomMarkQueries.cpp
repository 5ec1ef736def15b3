// What a custom mark tells about its content: PDF content and where it
// comes from, the names of its kind and of a mark in a list, the label of
// its PDF or data source, the binding of its colours to a job's colours and
// its barcode options.

#include "Barvy.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "CustomMarkServices.h"
#include "TextTable.h"

#include <gtest/gtest.h>

namespace
{

// Tests that compare names and labels with English texts use this fixture, since those texts come
// from a table that has to be filled first. SetUpTestSuite fills it once for the whole suite. The
// tests of layers, colours and barcode options below compare no such texts and run as plain tests.
class MarkQueriesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        // The resource folder is joined to the file name as adjacent string literals, so
        // VLX_RESOURCES_DIR has to be defined as a literal and not as a variable.
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
};

// The other constructor arguments are the same for every mark made here, so a result depends on
// the kind and on the fields a test writes afterwards.
CustomMark Mark(int kind)
{
    return CustomMark(0, kind, 1, 5, false);
}

// The five answers narrow step by step. Content needs the PDF kind, or a side mark or strip of
// subkind 2. An own file also needs pdfSource 0, and a path needs that file to be named. Static
// content needs pdfSource 0 and a positive page number, and a static PDF needs the path on top.
TEST_F(MarkQueriesTest, WherePdfContentComesFrom)
{
    struct Case
    {
        const char* name;
        int kind;
        int subkind;
        // 0 stands for the mark's own file, a positive number for the data field of that number,
        // and -2 for a field given by its name.
        int pdfSource;
        // A positive number is a fixed page. 0 takes the page from the data and -3 takes it from
        // field 3, so neither of them is static.
        int pageNumber;
        const char* path;
        bool content;
        bool staticContent;
        bool staticPdf;
        bool ownFile;
        // The trailing underscore keeps this expected answer apart from the input column "path".
        bool path_;
    };
    const Case cases[] = {
        {"PDF without file", CustomMark::KindPdf, 0, 0, 1, "", true, true, false, true, false},
        {"PDF with file", CustomMark::KindPdf, 0, 0, 1, "a.pdf", true, true, true, true, true},
        {"page from the data", CustomMark::KindPdf, 0, 0, 0, "a.pdf", true, false, false, true,
         true},
        {"page from field 3", CustomMark::KindPdf, 0, 0, -3, "a.pdf", true, false, false, true,
         true},
        {"file from field 3", CustomMark::KindPdf, 0, 3, 1, "", true, false, false, false, false},
        {"file by field name", CustomMark::KindPdf, 0, -2, 1, "a.pdf", true, false, false, false,
         false},
        {"side mark of a page", CustomMark::KindSide, 2, 0, 1, "s.pdf", true, true, true, true,
         true},
        {"drawn side mark", CustomMark::KindSide, 0, 0, 1, "s.pdf", false, false, false, false,
         false},
        {"strip of a page", CustomMark::KindStrip, 2, 0, 1, "", true, true, false, true, false},
        {"drawn strip", CustomMark::KindStrip, 3, 0, 1, "s.pdf", false, false, false, false,
         false},
        {"rectangle", CustomMark::KindRectangle, 0, 0, 1, "r.pdf", false, false, false, false,
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CustomMark mark = Mark(c.kind);
        mark.subkind = c.subkind;
        mark.pdfSource = c.pdfSource;
        mark.pdfPage.pageNumber = c.pageNumber;
        // The path is set for every row, also where it must be ignored. The drawn side mark has
        // "s.pdf" and still answers false five times, so a path alone does not make PDF content.
        mark.pdfPage.SetFilePath(wxString(c.path));
        EXPECT_EQ(mark.HasPdfContent(), c.content);
        EXPECT_EQ(mark.HasStaticPdfContent(), c.staticContent);
        EXPECT_EQ(mark.HasStaticPdf(), c.staticPdf);
        EXPECT_EQ(mark.HasOwnPdfFile(), c.ownFile);
        EXPECT_EQ(mark.HasPdfPath(), c.path_);
    }
}

TEST_F(MarkQueriesTest, KindAndListNames)
{
    CustomMark rect = Mark(CustomMark::KindRectangle);
    // The short marker is a hair space (U+200A) followed by "(x)". The space is part of the
    // compared text, so a plain blank would not match.
    const wxString marker = wxString(wxUniChar(0x200A)) + wxS("(x)");
    EXPECT_EQ(rect.GetKindName(true), wxS("Rectangle"));
    // The index counts from 0 and the shown number from 1, so index 2 gives "3-".
    EXPECT_EQ(rect.GetListName(2, true), wxS("3-Rectangle"));
    // From here on the rectangle is non-printable. Bit 0x2 is enough for that: the mark of kind 3
    // below gets the marker with the flags set to 2 alone.
    rect.outputFlags = 0x402;
    EXPECT_EQ(rect.GetKindName(false), wxS("Rectangle"));
    EXPECT_EQ(rect.GetKindName(true), wxS("Rectangle") + marker);
    EXPECT_EQ(rect.GetListName(2, true), wxS("3-Rectangle (non-printable)"));
    EXPECT_EQ(rect.GetListName(2, false), wxS("3-Rectangle"));
    // A negative index means that the mark has no place in a list. The name then has no number and
    // carries the short marker in place of the words "(non-printable)".
    EXPECT_EQ(rect.GetListName(-1, true), wxS("Rectangle") + marker);
    EXPECT_EQ(rect.GetListName(0, true), wxS("1-Rectangle (non-printable)"));

    const std::pair<int, const char*> names[] = {
        {CustomMark::KindEllipse, "Ellipse"}, {CustomMark::KindLine, "Line"},
        {CustomMark::KindCross, "Cross"},     {CustomMark::KindSide, "Side mark"},
        {CustomMark::KindPdf, "PDF"},         {CustomMark::KindNumber, "Number"},
        {CustomMark::KindText, "Text"},       {CustomMark::KindStrip, "Strip"},
        {CustomMark::KindBarcode, "Barcode"}, {3, ""},
    };
    for (const auto& [kind, name] : names)
        EXPECT_EQ(CustomMark::KindName(kind), wxString(name)) << kind;

    CustomMark unknown = Mark(CustomMark::KindRectangle);
    // Kind 3 names no kind of mark. GetKindName still appends the marker to whatever name it
    // finds, so the marker is all that is left here.
    unknown.kind = 3;
    unknown.outputFlags = 2;
    EXPECT_EQ(unknown.GetKindName(true), marker);
}

TEST_F(MarkQueriesTest, LabelsOfPdfAndDataSources)
{
    const wxString fromData = wxS("PDF from variable data");
    CustomMark pdf = Mark(CustomMark::KindPdf);
    EXPECT_EQ(pdf.GetPdfLabel(), wxS("No PDF is selected"));
    pdf.pdfPage.SetFilePath(wxS("logo.pdf"));
    EXPECT_EQ(pdf.GetPdfLabel(), wxS("logo.pdf"));
    // A data source goes before the file: the path "logo.pdf" is still set, but the label names
    // the field.
    pdf.pdfSource = 3;
    EXPECT_EQ(pdf.GetPdfLabel(), fromData + wxS(": Field 3"));
    // With -2 the field is known by the name in secondText. While that is empty the label ends
    // after the general part, without ": Field".
    pdf.pdfSource = -2;
    EXPECT_EQ(pdf.GetPdfLabel(), fromData);
    pdf.secondText = wxS("File");
    EXPECT_EQ(pdf.GetPdfLabel(), fromData + wxS(": Field File"));

    EXPECT_EQ(Mark(CustomMark::KindRectangle).GetPdfLabel(), wxS("No PDF is selected"));

    CustomMark text = Mark(CustomMark::KindText);
    text.selected = true;
    text.SetText(wxS("[FIELD2]"));
    // The field in the label comes from pdfSource and not from the text, which mentions field 2
    // while the label says field 4.
    text.pdfSource = 4;
    EXPECT_EQ(text.GetPdfLabel(), fromData + wxS(": Field 4"));
    // For a PDF mark 0 means its own file. This text contains a variable, so it still counts as
    // data, only without a field to name.
    text.pdfSource = 0;
    EXPECT_EQ(text.GetPdfLabel(), fromData);

    CustomMark barcode = Mark(CustomMark::KindBarcode);
    EXPECT_EQ(barcode.GetPdfLabel(), wxS("No PDF is selected"));
    // Variables in the barcode's data are enough for the general label. A field is named only
    // after SetDataField, by its number or, with -2, by its name.
    barcode.barcode->dataHasVariables = true;
    EXPECT_EQ(barcode.GetPdfLabel(), fromData);
    barcode.barcode->SetDataField(2, wxString());
    EXPECT_EQ(barcode.GetPdfLabel(), fromData + wxS(": Field 2"));
    barcode.barcode->SetDataField(-2, wxS("Code"));
    EXPECT_EQ(barcode.GetPdfLabel(), fromData + wxS(": Field Code"));
}

// Both getters answer -1 while stepping is off, although the stored links keep their values. Code
// that needs the effective link has to use the getters and not the fields.
TEST_F(MarkQueriesTest, LinksCountOnlyForSteppingMarks)
{
    CustomMark mark = Mark(CustomMark::KindRectangle);
    mark.linkImposition = 2;
    mark.linkMark = 4;
    EXPECT_EQ(mark.GetLinkImposition(), -1);
    EXPECT_EQ(mark.GetLinkMark(), -1);
    mark.stepping = true;
    EXPECT_EQ(mark.GetLinkImposition(), 2);
    EXPECT_EQ(mark.GetLinkMark(), 4);
    mark.kind = CustomMark::KindStrip;
    EXPECT_EQ(mark.GetLinkMark(), 4) << "the stored switch decides";
}

TEST(SelectionLayer, SelectedMarksMoveToTheLayer)
{
    CustomMarks list;
    for (int i = 0; i < 3; ++i)
        list.AddMark(CustomMark(0, CustomMark::KindRectangle, 1, 5, false));
    // Adding a mark may leave this set. It is cleared so that the later check on mark 0 sees only
    // what SetSelectionLayer does.
    for (int i = 0; i < 3; ++i)
        list.GetMark(i)->changed = 0;
    list.GetMark(0)->selected = true;
    list.GetMark(2)->selected = true;
    // Mark 2 is on the layer already, so the first call has only mark 0 to move. One moved mark is
    // enough for the result true.
    list.GetMark(2)->outputFlags = 0x201;
    list.GetMark(2)->layerName = wxS("Varnish");

    EXPECT_TRUE(list.SetSelectionLayer(wxS("Varnish")));
    EXPECT_EQ(list.GetMark(0)->outputFlags, 0x201);
    EXPECT_EQ(list.GetMark(0)->GetLayerName(), wxS("Varnish"));
    EXPECT_EQ(list.GetMark(1)->outputFlags, 1) << "not selected";
    EXPECT_EQ(list.GetMark(0)->changed, 0);
    EXPECT_FALSE(list.SetSelectionLayer(wxS("Varnish"))) << "already there";
    EXPECT_TRUE(list.SetSelectionLayer(wxS("varnish"))) << "names compare exactly";
    EXPECT_EQ(list.GetMark(2)->layerName, wxS("varnish"));

    // An empty name takes the selected marks off their layer: the flags go from 0x201 to 0x401 and
    // the stored name is cleared.
    EXPECT_TRUE(list.SetSelectionLayer(wxString()));
    EXPECT_EQ(list.GetMark(2)->outputFlags, 0x401);
    EXPECT_TRUE(list.GetMark(2)->layerName.empty());

    // A non-printable mark is on no layer, and becomes printable on one.
    list.GetMark(0)->outputFlags = 0x402;
    // The stored name already matches, but the flags say that the mark is on no layer. The flags
    // have to be looked at too, or the mark would be passed over as already there.
    list.GetMark(0)->layerName = wxS("Varnish");
    EXPECT_TRUE(list.SetSelectionLayer(wxS("Varnish")));
    EXPECT_EQ(list.GetMark(0)->outputFlags, 0x201);
}

TEST(ColourBinding, SpotColoursFollowTheJobsColoursOfTheirName)
{
    Barvy job;
    Barva gold(wxS("Gold"), 0.1, 0.2, 0.6, 0.05, 1.0);
    gold.inUse = true;
    job.AddOrUpdate(gold, false, false);
    Barva silver(wxS("Silver"), 0.3, 0.3, 0.3, 0.1, 1.0);
    silver.inUse = false;
    job.AddOrUpdate(silver, false, false);
    // The two checks make sure that the job holds the colour and marks it as used. Without that
    // the binding below would have nothing to take over.
    ASSERT_GE(job.FindByName(wxS("Gold")), 0);
    ASSERT_TRUE(job.Item(job.FindByName(wxS("Gold"))).inUse);

    Barva mine(wxS("Gold"), 0.9, 0.9, 0.9, 0.9, 0.5);
    mine.overprint = true;
    mine.lineStyle = 3;
    // The job's Gold supplies the components, so c goes from 0.9 to 0.1 and y from 0.9 to 0.6.
    // Tint, overprint and line style belong to the mark and stay.
    SyncColourWithList(mine, job);
    EXPECT_DOUBLE_EQ(mine.c, 0.1);
    EXPECT_DOUBLE_EQ(mine.y, 0.6);
    EXPECT_DOUBLE_EQ(mine.tint, 0.5) << "the mark's own tint";
    EXPECT_TRUE(mine.overprint);
    EXPECT_EQ(mine.lineStyle, 3);
    EXPECT_EQ(mine.GetName(), wxS("Gold"));

    Barva unused(wxS("Silver"), 0.9, 0.9, 0.9, 0.9, 1.0);
    ASSERT_FALSE(job.Item(job.FindByName(wxS("Silver"))).inUse);
    SyncColourWithList(unused, job);
    EXPECT_DOUBLE_EQ(unused.c, 0.9) << "a colour the job does not use stays";

    Barva unknown(wxS("Copper"), 0.4, 0.4, 0.4, 0.4, 1.0);
    SyncColourWithList(unknown, job);
    EXPECT_DOUBLE_EQ(unknown.c, 0.4);
    // For a name the job does not know, the call still clears these two flags, while the
    // components stay as they are.
    unknown.priority = true;
    unknown.none = true;
    SyncColourWithList(unknown, job);
    EXPECT_FALSE(unknown.priority);
    EXPECT_FALSE(unknown.none);
    EXPECT_DOUBLE_EQ(unknown.c, 0.4);

    Barva process(0.9, 0, 0, 0);
    SyncColourWithList(process, job);
    EXPECT_DOUBLE_EQ(process.c, 0.9);
}

TEST(ColourBinding, AMarkBindsItsColoursAndItsTextFormats)
{
    Barvy job;
    Barva gold(wxS("Gold"), 0.1, 0.2, 0.6, 0.05, 1.0);
    gold.inUse = true;
    job.AddOrUpdate(gold, false, false);
    const Barva stale(wxS("Gold"), 0.9, 0.9, 0.9, 0.9, 1.0);

    CustomMark text(0, CustomMark::KindText, 1, 5, false);
    text.fillColour = stale;
    text.outlineColour = stale;
    TextAttr& span = text.formats.AddNew();
    span.colour = stale;
    span.colour2 = stale;
    // This switch decides whether the format's own colours are bound. The second format leaves it
    // off, and its colour keeps 0.9.
    span.hasColour = true;
    span.SetOutline(stale, 1, stale, 1, false);
    TextAttr& plain = text.formats.AddNew();
    plain.colour = stale;
    text.CollectColours(job);
    EXPECT_DOUBLE_EQ(text.fillColour.c, 0.1);
    EXPECT_DOUBLE_EQ(text.outlineColour.c, 0.1);
    EXPECT_DOUBLE_EQ(text.formats[0].colour.c, 0.1);
    EXPECT_DOUBLE_EQ(text.formats[0].colour2.c, 0.1);
    EXPECT_DOUBLE_EQ(text.formats[0].outlineColour.c, 0.1);
    EXPECT_DOUBLE_EQ(text.formats[0].outlineColour2.c, 0.1);
    EXPECT_DOUBLE_EQ(text.formats[1].colour.c, 0.9) << "a colour the format does not set";

    CustomMark rect(0, CustomMark::KindRectangle, 1, 5, false);
    rect.formats.AddNew().colour = stale;
    // The format sets its colour, just as in the text above, so the kind of the mark is the only
    // thing left that can stop the binding.
    rect.formats[0].hasColour = true;
    rect.CollectColours(job);
    EXPECT_DOUBLE_EQ(rect.formats[0].colour.c, 0.9) << "only a text has formats";
}

TEST(BarcodeOptions, AChangedOptionDropsTheSymbols)
{
    // A rectangle has no barcode to change, so both setters answer false.
    CustomMark rect(0, CustomMark::KindRectangle, 1, 5, false);
    EXPECT_FALSE(rect.SetBarcodeOption(Barcode::OptionSymbology, 58, nullptr, 0, -1, false));
    EXPECT_FALSE(rect.SetBarcodeFlag(Barcode::FlagShowText, false, nullptr, 0, -1, false));

    CustomMark mark(0, CustomMark::KindBarcode, 1, 5, false);
    // Stands for a symbol that was measured already. Setting the symbology it already has must
    // keep this, and a real change must clear it.
    mark.barcode->sizeMeasured = true;
    EXPECT_FALSE(mark.SetBarcodeOption(Barcode::OptionSymbology, Barcode::DefaultSymbology,
                                       nullptr, 0, -1, false));
    EXPECT_TRUE(mark.barcode->sizeMeasured);
    EXPECT_FALSE(mark.SetBarcodeOption(6000, 1, nullptr, 0, -1, false)) << "not an option";
    EXPECT_TRUE(mark.SetBarcodeOption(Barcode::OptionSymbology, 58, nullptr, 0, -1, false));
    EXPECT_FALSE(mark.barcode->sizeMeasured);
    EXPECT_EQ(mark.barcode->GetOption(Barcode::OptionSymbology), 58);

    // Choosing a field number also switches the data source to the field, so the caller need not
    // set both.
    EXPECT_TRUE(mark.SetBarcodeOption(Barcode::OptionDataField, 3, nullptr, 0, -1, false));
    EXPECT_EQ(mark.barcode->dataSource, Barcode::SourceField);
    EXPECT_TRUE(mark.SetBarcodeFlag(6887, true, nullptr, 0, -1, false));
    EXPECT_FALSE(mark.SetBarcodeFlag(6887, true, nullptr, 0, -1, false));
}

TEST(BarcodeOptions, ACancelledFontCheckTakesTheSymbologyBack)
{
    // Font replacements and services are shared by the whole program. Both are reset here or at
    // the end, so that no answer is carried into or out of this test.
    ClearFontReplacements();
    CustomMarkServices services;
    services.askMissingFont = [](MissingFontQuestion&) { return MissingFontCancel; };
    SetCustomMarkServices(services);

    // A two-dimensional code needs no font; Code 128 with its text line
    // does, and the face is not installed.
    CustomMark mark(0, CustomMark::KindBarcode, 1, 5, false);
    mark.barcode->SetOption(Barcode::OptionSymbology, 58);
    mark.fontName = wxS("No Such Face Installed");
    // The result is true although the symbology is back at 58: it does not tell that the new value
    // was kept. A caller has to read the option again.
    EXPECT_TRUE(mark.SetBarcodeOption(Barcode::OptionSymbology, 20, nullptr, 0, -1, false));
    EXPECT_EQ(mark.barcode->GetOption(Barcode::OptionSymbology), 58);

    // Both values are written on the barcode itself, so the next call starts from Code 128 without
    // its text line and only the flag is at stake.
    mark.barcode->SetOption(Barcode::OptionSymbology, 20);
    mark.barcode->SetFlag(Barcode::FlagShowText, false);
    EXPECT_TRUE(mark.SetBarcodeFlag(Barcode::FlagShowText, true, nullptr, 0, -1, false));
    EXPECT_FALSE(mark.barcode->GetFlag(Barcode::FlagShowText));

    services.askMissingFont = [](MissingFontQuestion&) { return MissingFontReplace; };
    SetCustomMarkServices(services);
    // With the answer "replace" the flag stays set and the mark reports the replacement face as
    // its font.
    EXPECT_TRUE(mark.SetBarcodeFlag(Barcode::FlagShowText, true, nullptr, 0, -1, false));
    EXPECT_TRUE(mark.barcode->GetFlag(Barcode::FlagShowText));
    EXPECT_EQ(mark.GetFontName(), wxS("DejaVu Sans"));
    SetCustomMarkServices(CustomMarkServices());
    ClearFontReplacements();
}

} // namespace
