/*
 * Turns the Separation colour spaces of a page into named inks with CMYK equivalents and compares
 * the results with values worked out by hand. The fixture loads the plug-in into the test viewer,
 * writes a one-page PDF with twelve such spaces through qpdf and opens it through the host tables,
 * so the loading has to come first. The tests then ask one engine for page boxes, page colours and
 * equivalents, or let it read the colours while a sheet is under way. Packed sample bytes are
 * tested apart, without any document.
 */
#include "AcroColor.h"
#include "AcroFunc.h"
#include "HostTables.h"
#include "HostTestViewer.h"
#include "TintFixtures.h"

#include "LengthUnit.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>
#include <vector>

using namespace hostsdk;

namespace
{

// An ink name longer than the 111 bytes older readers kept.
const std::string LongInk = "Long" + std::string(150, 'L');

// One page that lists every ink of the table as a Separation colour space.
void WriteInks(const std::string& path)
{
    QPDF pdf;
    pdf.emptyPDF();
    // Read whole, this is a valid program that ends on 0 0 0 1, since each "0 pop" leaves the
    // stack as it was. It grows by six characters a turn from 10 to 1102, so its closing brace
    // lies beyond the first 1000 bytes.
    std::string padded = "{ 0 0 0 1 ";
    while (padded.size() < 1100)
        padded += "0 pop ";
    padded += "}";
    // The ink names tie these entries to the expected rows of the first test. "Tint as black", for
    // one, puts three zeros above the tint t and rolls t to the top, which gives 0 0 0 t, pure
    // black at full tint.
    const std::vector<QPDFObjectHandle> spaces = {
        Separation(pdf, "Exponential", "/DeviceCMYK", Exponential({0, 0.5, 1, 0})),
        Separation(pdf, "Calculator", "/DeviceCMYK",
                   Calculator(pdf, "{ dup 0.25 mul exch 0.5 mul 0 exch 0.1 }")),
        Separation(pdf, "Tint as black", "/DeviceCMYK", Calculator(pdf, "{ 0 0 0 4 -1 roll }")),
        Separation(pdf, "Cut program", "/DeviceCMYK", Calculator(pdf, padded)),
        Separation(pdf, "Sampled", "/DeviceCMYK",
                   Sampled(pdf, std::string("\x00\x00\x00\x00\xFF\x80\x00\x00", 8))),
        Separation(pdf, "Screen only", "/DeviceRGB", Exponential({1, 0, 0})),
        Separation(pdf, "Defined by the user", "/DeviceCMYK", Exponential({0, 0, 0, 1})),
        Separation(pdf, LongInk, "/DeviceCMYK", Exponential({0.3, 0, 0, 0})),
        Separation(pdf, "Divides by zero", "/DeviceCMYK", Calculator(pdf, "{ 0 div 0 0 0 }")),
        Separation(pdf, "Integer division by zero", "/DeviceCMYK", Calculator(pdf, "{ cvi 0 idiv 0 0 0 }")),
        Separation(pdf, "Runs out of operands", "/DeviceCMYK", Calculator(pdf, "{ pop pop 0 0 0 0 }")),
        Separation(pdf, "Short samples", "/DeviceCMYK", Sampled(pdf, std::string("\xFF\x80\x00\x00", 4))),
    };
    QPDFObjectHandle colourSpaces = QPDFObjectHandle::newDictionary();
    for (size_t i = 0; i < spaces.size(); ++i)
        colourSpaces.replaceKey("/CS" + std::to_string(i), spaces[i]);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/ColorSpace", colourSpaces);
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", Numbers({0, 0, 100, 100}));
    page.replaceKey("/Resources", resources);
    // The content starts a path and paints nothing, so the inks can be found only through the
    // page's resources.
    page.replaceKey("/Contents", pdf.newStream("0 0 m\n"));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
}

class SourceColoursTest : public ::testing::Test
{
protected:
    // A failed assertion here makes googletest skip the test body but still run TearDown, which is
    // why the document starts as null and is tested before it is closed.
    void SetUp() override
    {
        ASSERT_EQ(HostTestViewer::viewer().LoadEntry(&host::PlugInMain), vlxviewer::LoadResult::Loaded);
        path = (viewer.FolderPath() + "/inks.pdf").utf8_string();
        WriteInks(path);
        PathName name = host::FileSys().pathFromText(path.c_str());
        document = host::Model().DocOpen(name, false);
        host::FileSys().releasePath(name);
    }
    void TearDown() override
    {
        if (document)
            host::Model().DocClose(document);
    }

    // Members are destroyed in reverse order after TearDown, so the engine goes before the viewer.
    HostTestViewer viewer;
    std::string path;
    PDDoc document = nullptr;
    AcroFunc engine;
};

} // namespace

TEST_F(SourceColoursTest, SpotInksGetTheCmykOfTheirTintTransformsAtFullTint)
{
    // The page boxes come with the inks completed.
    PageBoxes boxes;
    ASSERT_EQ(engine.GetPageBoxes(0, document, 0, UnitPoint, boxes), 1);
    const int sampled = boxes.colours.FindByName("Sampled");
    ASSERT_GE(sampled, 0);
    EXPECT_TRUE(boxes.colours.Item(sampled).cmykDefined);
    EXPECT_DOUBLE_EQ(boxes.colours.Item(sampled).c, 1.0);

    // A colour the user defined keeps its values.
    Barvy colours = engine.GetPageColours(document, 0);
    // Merged before the equivalents are added: the file's own transform gives this ink black 1, so
    // an overwritten user colour would show at once against cyan 0.9.
    colours.MergeUserColour(Barva("Defined by the user", 0.9, 0, 0, 0, 1.0));
    engine.AddSeparationEquivalents(document, 0, colours);

    // With cmyk false the ink must be listed but stay without CMYK values, and its four numbers
    // are not compared.
    struct Expected
    {
        const char* ink;
        bool cmyk;
        double c, m, y, k;
    } const table[] = {
        {"Exponential", true, 0, 0.5, 1, 0},
        // t -> 0.25 t, 0, 0.5 t, 0.1 at t = 1.
        {"Calculator", true, 0.25, 0, 0.5, 0.1},
        {"Tint as black", true, 0, 0, 0, 1},
        // Cut at 1000 bytes the program has no closing brace: the default.
        {"Cut program", true, 0, 0, 0, 0.5},
        // The last of two samples: FF 80 00 00.
        {"Sampled", true, 1, 128.0 / 255.0, 0, 0},
        {"Screen only", false, 0, 0, 0, 0},
        {"Defined by the user", true, 0.9, 0, 0, 0},
        {LongInk.c_str(), true, 0.3, 0, 0, 0},
        // Programs that fail give the calculator's default.
        {"Divides by zero", true, 0, 0, 0, 0.5},
        {"Integer division by zero", true, 0, 0, 0, 0.5},
        {"Runs out of operands", true, 0, 0, 0, 0.5},
        // Size 2 needs eight bytes; four define no colour.
        {"Short samples", false, 0, 0, 0, 0},
    };
    for (const Expected& e : table)
    {
        SCOPED_TRACE(e.ink);
        const int index = colours.FindByName(wxString::FromUTF8(e.ink));
        ASSERT_GE(index, 0);
        const Barva& colour = colours.Item(index);
        EXPECT_EQ(colour.cmykDefined, e.cmyk);
        if (!e.cmyk)
            continue;
        EXPECT_NEAR(colour.c, e.c, 1e-4);
        EXPECT_NEAR(colour.m, e.m, 1e-4);
        EXPECT_NEAR(colour.y, e.y, 1e-4);
        EXPECT_NEAR(colour.k, e.k, 1e-4);
        // The tint is full for each ink with CMYK values, also where a failed program left the
        // default colour.
        EXPECT_DOUBLE_EQ(colour.tint, 1.0);
    }
}

TEST_F(SourceColoursTest, InksThePageDoesNotListAreLeftOut)
{
    // The list starts with one of the page's twelve inks, known by an RGB colour. The call must
    // complete that entry and append none of the other eleven.
    Barvy only;
    only.AddNamedColour("Sampled", wxColour(255, 0, 0));
    engine.AddSeparationEquivalents(document, 0, only);
    ASSERT_EQ(only.GetCount(), 1u);
    EXPECT_TRUE(only.Item(0).cmykDefined);
    EXPECT_DOUBLE_EQ(only.Item(0).c, 1.0);

    // The process inks are what the viewer reports for a blank page.
    const Barvy blank = engine.GetPageColours(nullptr, 0);
    EXPECT_EQ(blank.GetCount(), 4u);
    for (const char* plate : {"Cyan", "Magenta", "Yellow", "Black"})
        EXPECT_GE(blank.FindByName(plate), 0) << plate;
    const Barvy page = engine.GetPageColours(document, 0);
    // Four process inks and the twelve Separation inks, counting those that get no CMYK
    // equivalent.
    EXPECT_EQ(page.GetCount(), 16u);
}

// The index counts components, not bytes: component i starts at bit i * bits. In AB CD EF the
// second 12-bit value starts at bit 12 and reads DEF. The raw value is divided by the largest one
// its width can hold and multiplied by the scale, so 80 at 8 bits and scale 0.5 gives 64 / 255. A
// width of 3 bits or an index outside the data gives 0.
TEST(SampleComponents, PackedSamplesAreReadMostSignificantBitFirst)
{
    struct Case
    {
        const char* what;
        // Data with zero bytes is built with its length, because a plain literal would end at the
        // first zero.
        std::string data;
        int64_t index;
        int bits;
        double scale;
        double expected;
    } const cases[] = {
        {"16 bits", std::string("\x12\x34", 2), 0, 16, 1.0, 0x1234 / 65535.0},
        {"4 bits, first", "\xA5", 0, 4, 1.0, 10 / 15.0},
        {"4 bits, second", "\xA5", 1, 4, 1.0, 5 / 15.0},
        {"12 bits across bytes", "\xAB\xCD\xEF", 1, 12, 1.0, 0xDEF / 4095.0},
        {"1 bit", "\x80", 0, 1, 1.0, 1.0},
        {"1 bit, second", "\x80", 1, 1, 1.0, 0.0},
        {"24 bits", "\xFF\xFF\xFF", 0, 24, 0.5, 0.5},
        {"32 bits", std::string("\x80\x00\x00\x00", 4), 0, 32, 1.0, 2147483648.0 / 4294967295.0},
        {"8 bits scaled", "\x80", 0, 8, 0.5, 64.0 / 255.0},
        {"unsupported width", "\xFF", 0, 3, 1.0, 0.0},
        {"past the data", "\xFF", 1, 8, 1.0, 0.0},
        {"before the data", "\xFF", -1, 8, 1.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ReadSampleComponent(c.data, c.index, c.bits, c.scale), c.expected, 1e-9) << c.what;
}

TEST_F(SourceColoursTest, PageColoursAreReadOnlyWhileASheetIsBuilt)
{
    engine.outputDocument = host::Model().DocCreate();
    const wxString source = wxString::FromUTF8(path);
    engine.ReadPageColours(source, 0, CommandRect(), UnitPoint, 0);
    EXPECT_EQ(engine.hostColours.GetCount(), 0u) << "no sheet page yet";

    // Box edges are 16.16 fixed-point numbers, so 100 points are 100 * 65536.
    hostsdk::FixedRect media;
    media.right = 100 * 65536;
    media.top = 100 * 65536;
    engine.currentPage = host::Model().DocCreatePage(engine.outputDocument, -1, media);
    engine.ReadPageColours(source, 5, CommandRect(), UnitPoint, 0);
    EXPECT_EQ(engine.hostColours.GetCount(), 0u) << "no such page";
    engine.ReadPageColours(source, 0, CommandRect(), UnitPoint, 0);
    // Here the page's twelve Separation inks stand alone, without the four process inks that
    // GetPageColours adds.
    EXPECT_EQ(engine.hostColours.GetCount(), 12u);
    EXPECT_NE(engine.hostColours.Find("Sampled"), nullptr);

    // The page is released before the document that holds it is closed, and both pointers are
    // cleared so that the engine holds no stale handle when it is destroyed.
    host::Model().PageRelease(engine.currentPage);
    engine.currentPage = nullptr;
    engine.hostColours.Clear();
    engine.CloseQueuedDocuments();
    host::Model().DocClose(engine.outputDocument);
    engine.outputDocument = nullptr;
}
