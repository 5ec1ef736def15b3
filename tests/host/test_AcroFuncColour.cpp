/*
 * Tests how the engine turns Barva colours into the colour spaces, values, dash patterns and
 * overprint states of a PDEGraphicState. The fixture loads the plug-in and gives the engine an
 * empty output document; a test then calls BuildGraphicState and reads the result back through the
 * host's Cos and edit tables, or from a saved and rendered page. Ink spaces gather in
 * engine.hostColours, one entry per ink name, so the order in which definitions arrive decides
 * which one later marks use. Where a source page must define an ink, WritePdf first makes a small
 * PDF with qpdf.
 */
#include "AcroFunc.h"
#include "RunCommand.h"
#include "HostTables.h"
#include "HostTestViewer.h"
#include "TintFixtures.h"

#include "CSkupMont.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace hostsdk;

namespace
{

const PagePDEContentTable& PageContent()
{
    // The host hands its tables out through an untyped pointer, so the cast must name exactly the
    // table type registered under pagePdeContent; the compiler can't check it.
    return *static_cast<const PagePDEContentTable*>(host::Host().pagePdeContent.table);
}

// One page per list of colour spaces (resource name CS0, CS1, ...).
void WritePdf(const std::string& path,
              const std::vector<std::function<std::vector<QPDFObjectHandle>(QPDF&)>>& pages)
{
    QPDF pdf;
    pdf.emptyPDF();
    // Each page comes as a callback rather than as finished objects because its streams and
    // indirect objects must be made in the very QPDF that is written, and that exists only inside
    // this function.
    for (const auto& spaces : pages)
    {
        QPDFObjectHandle colourSpaces = QPDFObjectHandle::newDictionary();
        int n = 0;
        for (const QPDFObjectHandle& space : spaces(pdf))
            colourSpaces.replaceKey("/CS" + std::to_string(n++), space);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/ColorSpace", colourSpaces);
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", Numbers({0, 0, 100, 100}));
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", pdf.newStream("/CS0 cs 1 scn 0 0 50 50 re f\n"));
        // With false as the second argument the page is appended, so the pages stand in the file
        // in the order of the list. The tests that address a source page by number depend on this.
        QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    }
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
}

class ColourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so no test goes on with a
        // plug-in that did not load.
        ASSERT_EQ(HostTestViewer::viewer().LoadEntry(&host::PlugInMain), vlxviewer::LoadResult::Loaded);
        engine.outputDocument = host::Model().DocCreate();
    }
    void TearDown() override
    {
        // The engine's colour spaces and overprint states go before any document is closed: the
        // spaces' Cos arrays belong to the output document, as the tests below check, and must not
        // be used once it is gone.
        engine.hostColours.Clear();
        engine.ReleaseOverprintStates();
        engine.CloseQueuedDocuments();
        for (PDDoc doc : documents)
            host::Model().DocClose(doc);
        host::Model().DocClose(engine.outputDocument);
        // The engine outlives TearDown, as it is destroyed with the fixture; clearing the handle
        // keeps it from pointing at a closed document.
        engine.outputDocument = nullptr;
    }

    std::string PathOf(const char* name) const { return (viewer.FolderPath() + "/" + name).utf8_string(); }

    HostDocument Open(const std::string& path)
    {
        PathName name = host::FileSys().pathFromText(path.c_str());
        PDDoc doc = host::Model().DocOpen(name, false);
        host::FileSys().releasePath(name);
        // The fixture takes charge of the document here and TearDown closes it, so a test must not
        // close it itself.
        documents.push_back(doc);
        return doc;
    }

    // The Cos array behind a colour space.
    static CosObj ArrayOf(PDEColorSpace space) { return host::EditRead().ColorSpaceGetCosObj(space); }
    static std::string NameAt(CosObj array, int index)
    {
        return host::Cos().NameValue(host::Cos().ArrayGet(array, index));
    }
    // The tint transform's C1, to the five decimals a fixed number keeps.
    static std::vector<double> C1Of(PDEColorSpace space)
    {
        // A Separation array holds its family name, the ink name, the alternate space and the tint
        // transform, in that order, hence index 3 here and indices 1 and 2 in the NameAt checks.
        CosObj c1 = host::Cos().DictGet(host::Cos().ArrayGet(ArrayOf(space), 3), "C1");
        std::vector<double> values;
        // Scaling by 1e4 before rounding leaves four decimals, which hides the loss of 16.16
        // storage: 0.1 kept as 6553/65536 is 0.09999 and comes back as 0.1, so the tests can
        // compare with plain decimals.
        for (int i = 0; i < host::Cos().ArrayLength(c1); ++i)
            values.push_back(std::round(host::Cos().RealValue(host::Cos().ArrayGet(c1, i)) * 1e4) / 1e4);
        return values;
    }

    // Members are destroyed in reverse order of declaration, so the engine goes first, while the
    // viewer still exists. Keep the viewer declared ahead of it.
    HostTestViewer viewer;
    std::vector<PDDoc> documents;
    AcroFunc engine;
};

// The four values describe the ink at full tint; the tint is separate and ends up as the single
// component that is painted.
Barva Spot(const wxString& name, double c, double m, double y, double k, double tint = 1.0)
{
    return Barva(name, c, m, y, k, tint);
}

} // namespace

TEST_F(ColourTest, ProcessAndSpotColoursGetTheirSpacesAndValues)
{
    // Starts false so that the check after the first call proves that the call itself set it.
    bool ok = false;
    PDEGraphicState gs;

    // A process plate's name is no ink: DeviceCMYK values.
    const Barva magenta = Spot("Magenta", 0, 1, 0, 0);
    // The arguments after ok are the line width in 16.16 (0x10000 is 1 point), the stroke colour
    // and the fill colour. A null job means there are no source pages to look an ink up in, and
    // either colour may be null.
    engine.BuildGraphicState(gs, nullptr, ok, 0x10000, &magenta, &magenta);
    EXPECT_TRUE(ok);
    EXPECT_STREQ(host::EditRead().ColorSpaceGetName(gs.fill.space), "DeviceCMYK");
    EXPECT_EQ(gs.fill.value.comps[1], 0x10000);
    EXPECT_EQ(engine.hostColours.GetCount(), 0u);

    // A spot ink: a Separation of DeviceCMYK with its values at full tint,
    // painted at its tint (0.4 x 65536 + 0.5 = 26214.9, truncated).
    const Barva gold = Spot("Gold", 0, 0.5, 1, 0, 0.4);
    engine.BuildGraphicState(gs, nullptr, ok, 0x10000, &gold, &gold);
    EXPECT_STREQ(host::EditRead().ColorSpaceGetName(gs.fill.space), "Separation");
    EXPECT_EQ(gs.fill.value.comps[0], 26214);
    EXPECT_EQ(gs.fill.space, gs.stroke.space) << "one space per ink";
    EXPECT_EQ(NameAt(ArrayOf(gs.fill.space), 1), "Gold");
    EXPECT_EQ(NameAt(ArrayOf(gs.fill.space), 2), "DeviceCMYK");
    EXPECT_EQ(C1Of(gs.fill.space), (std::vector<double>{0, 0.5, 1, 0}));

    // Names differ with case; "All" in any case is every plate at 100 %.
    const Barva goldLower = Spot("gold", 0.1, 0, 0, 0);
    engine.BuildGraphicState(gs, nullptr, ok, 0x10000, nullptr, &goldLower);
    EXPECT_EQ(engine.hostColours.GetCount(), 2u);
    EXPECT_EQ(C1Of(gs.fill.space), (std::vector<double>{0.1, 0, 0, 0}));
    for (const char* all : {"all", "All", "ALL"})
    {
        Barva registration = Spot("Gold", 0.2, 0.2, 0.2, 0.2);
        // Only the name is changed after construction, so the colour still carries 0.2 in each
        // component; the expected ones can come only from the name.
        registration.name = all;
        engine.BuildGraphicState(gs, nullptr, ok, 0x10000, nullptr, &registration);
        EXPECT_EQ(C1Of(gs.fill.space), (std::vector<double>{1, 1, 1, 1})) << all;
    }
}

TEST_F(ColourTest, DashesWidthsAndOverprintFollowTheStrokeColour)
{
    struct Case
    {
        const char* what;
        int style;
        double width;
        bool strokeNone;
        // Lengths in points; an empty list means that no dash flag may be set.
        std::vector<double> dash;
        // The dotted rows start the pattern at 4 minus half the line width: 4 - 2/2 = 3 and 4 -
        // 1/2 = 3.5. The first dot's centre then lies half a width along the line, and its round
        // edge just touches the line's start.
        double phase;
        // Dots are dashes of length 0, which paint as discs only with round caps; with butt caps a
        // PDF viewer would show nothing.
        bool roundCap;
    } const cases[] = {
        {"solid", 1, 1, false, {}, 0, false},
        {"style 2", 2, 1, false, {3, 2}, 0, false},
        {"style 3", 3, 0.5, false, {3, 3}, 0, false},
        {"style 4", 4, 1, false, {3, 4}, 0, false},
        {"dots, style 5 at 2 points", 5, 2, false, {0, 4}, 3, true},
        {"style 6", 6, 1, false, {0, 4}, 3.5, true},
        {"style 7", 7, 1, false, {3, 2, 1, 2}, 0, false},
        {"no stroke colour, style 5", 5, 2, true, {}, 0, false},
        {"zero width", 2, 0, false, {}, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Barva stroke(0, 0, 0, 1);
        stroke.lineStyle = c.style;
        stroke.none = c.strokeNone;
        // A new state for each case, so flags or dashes left by the case before can't make a check
        // pass.
        PDEGraphicState gs;
        bool ok = false;
        engine.BuildGraphicState(gs, nullptr, ok, static_cast<Fixed>(c.width * 65536), &stroke, nullptr);
        EXPECT_EQ((gs.flags & PDEGSDash) != 0, !c.dash.empty());
        // Asserted rather than expected, because the loop below indexes the lengths by the
        // expected size.
        ASSERT_EQ(gs.dash.count, c.dash.empty() ? 0 : static_cast<int32_t>(c.dash.size()));
        for (size_t i = 0; i < c.dash.size(); ++i)
            EXPECT_EQ(gs.dash.lengths[i], static_cast<Fixed>(c.dash[i] * 65536));
        EXPECT_EQ(gs.dash.phase, static_cast<Fixed>(c.phase * 65536));
        EXPECT_EQ((gs.flags & PDEGSLineCap) != 0, c.roundCap);
        EXPECT_EQ(gs.lineWidth, c.strokeNone ? 0 : static_cast<Fixed>(c.width * 65536));
        // The three flags are expected in every case, even though the fill pointer is null and one
        // stroke is none: the state must set colours and width outright rather than leave them
        // out.
        EXPECT_EQ(gs.flags & (PDEGSFillColor | PDEGSStrokeColor | PDEGSLineWidth),
                  PDEGSFillColor | PDEGSStrokeColor | PDEGSLineWidth);
        if (c.strokeNone)
        {
            // A stroke that is none still gets a valid space, but its own black of 1 must not come
            // through.
            EXPECT_STREQ(host::EditRead().ColorSpaceGetName(gs.stroke.space), "DeviceCMYK");
            EXPECT_EQ(gs.stroke.value.comps[3], 0);
        }
    }

    // Overprint: none for a colour that is none, one shared state for each
    // pair of fill and stroke overprint.
    Barva on(0, 0, 0, 1);
    on.overprint = true;
    Barva offNone = on;
    offNone.none = true;
    PDEGraphicState gs;
    bool ok = false;
    engine.BuildGraphicState(gs, nullptr, ok, 0x10000, &offNone, &offNone);
    EXPECT_EQ(gs.extGState, nullptr);
    EXPECT_EQ(gs.flags & PDEGSExtGState, 0u);
    engine.BuildGraphicState(gs, nullptr, ok, 0x10000, &on, &on);
    // Kept to compare handles: the same overprint pair must give back this very state, and fill
    // overprint alone must give another.
    const PDEExtGState both = gs.extGState;
    ASSERT_NE(both, nullptr);
    EXPECT_NE(gs.flags & PDEGSExtGState, 0u);
    engine.BuildGraphicState(gs, nullptr, ok, 0x10000, &on, &on);
    EXPECT_EQ(gs.extGState, both);
    engine.BuildGraphicState(gs, nullptr, ok, 0x10000, nullptr, &on);
    EXPECT_NE(gs.extGState, both);
    EXPECT_NE(gs.extGState, nullptr);
}

TEST_F(ColourTest, SpotColourOnAnOutputPageRendersAsItsCmykAlternate)
{
    const Barva orange = Spot("Orange Ink", 0, 0.5, 1, 0);
    PDEGraphicState gs;
    bool ok = false;
    engine.BuildGraphicState(gs, nullptr, ok, 0x10000, nullptr, &orange);

    hostsdk::FixedRect media;
    media.right = 100 * 65536;
    media.top = 100 * 65536;
    PDPage page = host::Model().DocCreatePage(engine.outputDocument, -1, media);
    PDEContent content = PageContent().PageAcquirePDEContent(page, nullptr);
    PDEPath square = host::EditWrite().PathCreate();
    // The square covers the whole 100 by 100 point page, so the first pixel of the rendering is
    // already ink.
    host::EditWrite().PathAddSegment(square, PDERect, 0, 0, 100 * 65536, 100 * 65536, 0, 0);
    host::EditWrite().PathSetPaintOp(square, PDEFill);
    host::EditWrite().ElementSetGState(square, &gs);
    // The index is that of the last element so far, or -1 while the content is still empty, so the
    // square goes in after whatever is there.
    host::EditWrite().ContentAddElem(content, host::EditRead().ContentGetNumElems(content) - 1, square);
    host::EditWrite().ObjectRelease(square);
    // The edited content must be set on the page before it and the page are released, or the save
    // below would not contain the square.
    PageContent().PageSetPDEContent(page, nullptr);
    PageContent().PageReleasePDEContent(page, nullptr);
    host::Model().PageRelease(page);
    const std::string path = PathOf("spot.pdf");
    PathName target = host::FileSys().pathFromText(path.c_str());
    PDDocSaveParams params;
    params.path = target;
    ASSERT_TRUE(host::InHostFrame([&] { host::Model().DocSave(engine.outputDocument, &params); }));
    host::FileSys().releasePath(target);

    int status = -1;
    status = RunCommand("qpdf --check '" + path + "' >/dev/null 2>&1").status;
    EXPECT_EQ(status, 0);
    QPDF written;
    written.processFile(path.c_str());
    QPDFObjectHandle spaces = QPDFPageDocumentHelper(written).getAllPages()[0].getAttribute("/Resources", false)
                                  .getKey("/ColorSpace");
    ASSERT_TRUE(spaces.isDictionary());
    // The resource name is the engine's choice, so the test asks only that there is exactly one
    // space and takes whatever key it has.
    ASSERT_EQ(spaces.getKeys().size(), 1u);
    QPDFObjectHandle separation = spaces.getKey(*spaces.getKeys().begin());
    EXPECT_EQ(separation.getArrayItem(0).getName(), "/Separation");
    EXPECT_EQ(separation.getArrayItem(1).getName(), "/Orange Ink");
    EXPECT_EQ(separation.getArrayItem(2).getName(), "/DeviceCMYK");

    // The renderer paints the ink through its alternate: C 0, M 0.5, Y 1 is
    // an orange.
    const CommandResult rendered = RunCommand("pdftoppm -r 18 -singlefile '" + path + "' 2>/dev/null");
    status = rendered.status;
    const std::string& ppm = rendered.output;
    ASSERT_EQ(status, 0);
    size_t at = 0;
    int fields = 0;
    // Skips the four header fields of a binary PPM: magic, width, height and maximum value. At 18
    // dpi the page is 25 pixels wide, so after a header of "P6", "25 25" and "255" on three lines
    // the loop stops at offset 12.
    while (fields < 4 && at < ppm.size())
    {
        while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at])))
            ++at;
        while (at < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[at])))
            ++at;
        ++fields;
    }
    // Exactly one white-space byte ends the header. Skipping more would be wrong, since a pixel
    // byte may itself have the value of a blank.
    ++at;
    ASSERT_LT(at + 3, ppm.size());
    const auto red = static_cast<unsigned char>(ppm[at]);
    const auto green = static_cast<unsigned char>(ppm[at + 1]);
    const auto blue = static_cast<unsigned char>(ppm[at + 2]);
    // Plain arithmetic turns this ink into red 255, green 128, blue 0; the wide limits leave room
    // for the renderer's own CMYK conversion.
    EXPECT_GT(red, 200);
    EXPECT_GT(green, 80);
    EXPECT_LT(green, 190);
    EXPECT_LT(blue, 80);
}

TEST_F(ColourTest, TheFirstSourceDefinitionOfAnInkServesTheWholeOutput)
{
    const std::string first = PathOf("first.pdf");
    const std::string second = PathOf("second.pdf");
    WritePdf(first, {[](QPDF& pdf) {
                 return std::vector<QPDFObjectHandle>{
                     Separation(pdf, "Varnish", QPDFObjectHandle::newName("/DeviceRGB"), Exponential({1, 0, 0}))};
             }});
    WritePdf(second, {[](QPDF& pdf) {
                  return std::vector<QPDFObjectHandle>{Separation(
                      pdf, "Varnish", QPDFObjectHandle::newName("/DeviceCMYK"), Exponential({0, 0, 0, 0.3}))};
              }});
    Barvy unused;
    // Page numbers are zero-based here. The order of these two calls is the point of the test: the
    // second definition differs in its alternate space and values, yet must add no entry.
    engine.CollectPageSpotColours(Open(first), 0, unused);
    engine.CollectPageSpotColours(Open(second), 0, unused);
    ASSERT_EQ(engine.hostColours.GetCount(), 1u);

    // A mark in that ink paints with the first page's space, not one of its
    // own values.
    const Barva varnish = Spot("Varnish", 0.7, 0, 0, 0);
    PDEGraphicState gs;
    bool ok = false;
    engine.BuildGraphicState(gs, nullptr, ok, 0x10000, nullptr, &varnish);
    EXPECT_EQ(gs.fill.space, engine.hostColours.Find("Varnish"));
    EXPECT_EQ(NameAt(ArrayOf(gs.fill.space), 2), "DeviceRGB");
    // The space must live in the output document although its definition came from first.pdf,
    // since a page can't refer to objects of another file.
    EXPECT_EQ(host::Cos().ObjGetDoc(ArrayOf(gs.fill.space)), host::Model().DocGetCosDoc(engine.outputDocument));
}

TEST_F(ColourTest, JobNamesTheSourcePageThatDefinesAnInk)
{
    const std::string source = PathOf("copper.pdf");
    // The first page defines no ink, so taking the wrong page of the file would not find Copper.
    WritePdf(source, {[](QPDF&) { return std::vector<QPDFObjectHandle>{}; },
                      [](QPDF& pdf) {
                          return std::vector<QPDFObjectHandle>{Separation(
                              pdf, "Copper", QPDFObjectHandle::newName("/DeviceCMYK"), Exponential({0, 0.6, 0.9, 0.2}))};
                      }});
    CSkupMont job(nullptr);
    Barvy inks;
    inks.AddNamedColour("Copper", wxColour(180, 100, 40));
    // The key is the file path with a one-based page number, so 2 is the page that defines Copper.
    // The stored entry gives only a name and a screen colour; the ink's real values exist only in
    // the file.
    job.pagecolours.StoreColours(StringInt(wxString::FromUTF8(source), 2), inks);
    wxString path;
    int32_t pageNumber = 0;
    ASSERT_TRUE(job.FindSeparationSource("Copper", path, pageNumber));
    EXPECT_EQ(pageNumber, 2);
    EXPECT_FALSE(job.FindSeparationSource("Silver", path, pageNumber));

    // The mark's own values lose to the source page's definition.
    const Barva copper = Spot("Copper", 1, 0, 0, 0);
    PDEGraphicState gs;
    bool ok = false;
    // The test never opens the source or collects its colours; with the job passed in, the engine
    // has to find the page and read the definition itself.
    engine.BuildGraphicState(gs, &job, ok, 0x10000, nullptr, &copper);
    EXPECT_EQ(C1Of(gs.fill.space), (std::vector<double>{0, 0.6, 0.9, 0.2}));
    EXPECT_EQ(host::Cos().ObjGetDoc(ArrayOf(gs.fill.space)), host::Model().DocGetCosDoc(engine.outputDocument));
}

TEST_F(ColourTest, LongAndNonAsciiInkNamesAreKeptWhole)
{
    const wxString longName = "Pantone " + wxString('X', 200);
    // The second name differs from the first only in its added last character, so any cut would
    // merge the two. The third has a two-byte UTF-8 letter and checks that the name's bytes
    // survive the way into the Cos array and back.
    const wxString names[] = {longName, longName + "Y", wxString::FromUTF8("Gr\xC3\xBCn")};
    std::vector<PDEColorSpace> spaces;
    for (const wxString& name : names)
    {
        const Barva spot = Spot(name, 0.2, 0, 0, 0);
        PDEGraphicState gs;
        bool ok = false;
        engine.BuildGraphicState(gs, nullptr, ok, 0x10000, nullptr, &spot);
        EXPECT_EQ(wxString::FromUTF8(NameAt(ArrayOf(gs.fill.space), 1)), name);
        spaces.push_back(gs.fill.space);
    }
    // Names that agree in their first 200 characters are still two inks.
    EXPECT_EQ(engine.hostColours.GetCount(), 3u);
    EXPECT_NE(spaces[0], spaces[1]);
}
