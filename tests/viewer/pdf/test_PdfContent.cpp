// Sheets built through the viewer's tables the way the plug-in builds them:
// a source page imported once as a form and placed twice, clips, paths with
// colours and dashes, a spot colour, overprint, an image with a soft mask and
// a layer; checked in the written file, with qpdf and by rendering.

#include "PdeModel.h"
#include "PdfTestSupport.h"
#include "TempFolder.h"

#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include "ObjectsPdf.h"

using namespace hostsdk;
using namespace pdftest;

namespace {

// A one-page source: 200 x 100 points, a red square on its left half drawn
// by its content stream, a resource that refers to itself. `padding` bytes
// of comment make the stream larger than any read buffer.
std::string SourcePdf(size_t padding = 0)
{
    std::string content = "1 0 0 rg\n0 0 100 100 re\nf\n";
    if (padding > 0)
        content += "%" + std::string(padding, 'x') + "\n";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << "
        "/Properties << /Loop 5 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Self 5 0 R /Name (loop) >>",
    };
    return ObjectsPdf(objects, {}, "1.5");
}

struct Rgb {
    int r, g, b;
};

// A rendered page as RGB pixels (pdftoppm's PPM output).
class Raster {
public:
    bool Load(const std::string& ppm)
    {
        std::ifstream in(ppm, std::ios::binary);
        std::string magic;
        int maxval = 0;
        in >> magic >> m_w >> m_h >> maxval;
        in.get();
        if (magic != "P6" || maxval != 255)
            return false;
        m_px.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return m_px.size() >= size_t(m_w) * m_h * 3;
    }
    // x from the left, y from the top, in pixels.
    Rgb At(int x, int y) const
    {
        const size_t i = (size_t(y) * m_w + x) * 3;
        return {static_cast<unsigned char>(m_px[i]), static_cast<unsigned char>(m_px[i + 1]),
                static_cast<unsigned char>(m_px[i + 2])};
    }
    int Width() const { return m_w; }
    int Height() const { return m_h; }

private:
    int m_w = 0, m_h = 0;
    std::string m_px;
};

bool IsRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool IsWhite(Rgb c) { return c.r > 240 && c.g > 240 && c.b > 240; }

// What the plug-in does to import a source page: copy its content stream
// and resources into the output and make a form of them.
CosObj ImportAsForm(PDPage source, CosDoc out)
{
    CosObj page = Model().PageGetCosObj(source);
    CosObj contents = Cos().DictGet(page, "Contents");
    ASStm raw = Cos().StreamOpenStm(contents, false);
    CosObj dict = Cos().ObjCopy(Cos().StreamDict(contents), out, true);
    CosObj form = Cos().NewStream(out, true, raw, 0, false, dict, nullptr, Cos().StreamLength(contents));
    Cos().StmClose(raw);
    CosObj resources = Cos().ObjCopy(Cos().DictGet(page, "Resources"), out, true);
    Cos().DictPut(form, "Resources", resources);
    Cos().DictPut(form, "Type", Cos().NewName(out, false, "XObject"));
    Cos().DictPut(form, "Subtype", Cos().NewName(out, false, "Form"));
    CosObj bbox = Cos().NewArray(out, false, 4);
    const int corners[4] = {0, 0, 200, 100};
    for (int i = 0; i < 4; ++i)
        Cos().ArrayPut(bbox, i, Cos().NewInteger(out, false, corners[i]));
    Cos().DictPut(form, "BBox", bbox);
    return form;
}

PDEPath RectPath(double x, double y, double w, double h)
{
    PDEPath path = EditW().PathCreate();
    EditW().PathAddSegment(path, PDERect, Fx(x), Fx(y), Fx(w), Fx(h), 0, 0);
    return path;
}

// Saves the document to the file and closes it.
void SaveAndClose(PDDoc doc, const std::string& target)
{
    Path path(target);
    PDDocSaveParams params;
    params.path = path.get();
    Model().DocSave(doc, &params);
    Model().DocClose(doc);
}

} // namespace

TEST(PdfContent, SheetWithPlacedFormsPathsImageAndLayerWritesRendersAndReadsBack)
{
    TempFolder tmp;
    const std::string sourceFile = tmp.Write("source.pdf", SourcePdf()).ToStdString();
    const std::string target = tmp.FsFile("sheets.pdf").string();

    {
        Path sourcePath(sourceFile);
        PDDoc source = Model().DocOpen(sourcePath.get(), false);
        PDPage sourcePage = Model().DocAcquirePage(source, 0);
        PDDoc out = Model().DocCreate();
        CosDoc cos = Model().DocGetCosDoc(out);
        CosObj form = ImportAsForm(sourcePage, cos);
        Model().PageRelease(sourcePage);
        // The source goes before the output is written: its stream data must
        // still reach the output.
        Model().DocClose(source);

        PDPage sheet = Model().DocCreatePage(out, -1, Rect(0, 0, 600, 400));
        PDEContent content = PageContent().PageAcquirePDEContent(sheet, nullptr);

        // First placement at (50, 50), unclipped.
        FixedMatrix at50 = Matrix(1, 0, 0, 1, 50, 50);
        PDEForm first = EditW().FormCreateFromCosObj(form, Cos().DictGet(form, "Resources"), &at50);
        EditW().ContentAddElem(content, EditR().ContentGetNumElems(content) - 1, first);
        EditW().ObjectRelease(first);

        // Second placement at (300, 50), clipped to x 300..350.
        PDEClip clip = EditW().ClipCreate();
        PDEPath clipPath = RectPath(300, 0, 50, 400);
        EditW().ClipAddElem(clip, PDEBeforeFirst, clipPath);
        EditW().ObjectRelease(clipPath);
        FixedMatrix at300 = Matrix(1, 0, 0, 1, 300, 50);
        PDEForm second = EditW().FormCreateFromCosObj(form, Cos().DictGet(form, "Resources"), &at300);
        EditW().ElementSetClip(second, clip);
        EditW().ContentAddElem(content, EditR().ContentGetNumElems(content) - 1, second);
        EditW().ObjectRelease(second);
        EditW().ObjectRelease(clip);

        // A dashed stroke in a spot colour with overprint, in a layer.
        PDEColorSpace cmyk = EditW().ColorSpaceCreateFromName("DeviceCMYK");
        CosObj tint = Cos().NewDict(cos, true, 4);
        Cos().DictPut(tint, "FunctionType", Cos().NewInteger(cos, false, 2));
        CosObj domain = Cos().NewArray(cos, false, 2);
        Cos().ArrayPut(domain, 0, Cos().NewInteger(cos, false, 0));
        Cos().ArrayPut(domain, 1, Cos().NewInteger(cos, false, 1));
        Cos().DictPut(tint, "Domain", domain);
        CosObj c1 = Cos().NewArray(cos, false, 4);
        const double gold[4] = {0, 0.25, 1, 0.1};
        for (int i = 0; i < 4; ++i)
            Cos().ArrayPut(c1, i, Cos().NewFixed(cos, false, Fx(gold[i])));
        Cos().DictPut(tint, "C1", c1);
        Cos().DictPut(tint, "N", Cos().NewInteger(cos, false, 1));
        PDEColorSpace spot = EditW().ColorSpaceCreateSeparation(cos, "Gold Ink", cmyk, tint);
        EXPECT_EQ(EditR().ColorSpaceGetNumComps(spot), 1);
        EXPECT_STREQ(EditR().ColorSpaceGetName(spot), "Separation");
        PDEExtGState op = EditW().ExtGStateCreateNew(cos);
        EditW().ExtGStateSetOPFill(op, true);
        EditW().ExtGStateSetOPStroke(op, true);
        EditW().ExtGStateSetOPM(op, 1);

        PDEPath line = EditW().PathCreate();
        const Fixed data[] = {PDEMoveTo, Fx(20), Fx(380), PDELineTo, Fx(580), Fx(380)};
        EditW().PathSetData(line, data, 6);
        EditW().PathSetPaintOp(line, PDEStroke);
        PDEGraphicState gs;
        gs.stroke.space = spot;
        gs.stroke.value.comps[0] = 26214; // tint 0.4
        gs.fill.space = cmyk;
        gs.lineWidth = Fx(2);
        gs.dash.count = 2;
        gs.dash.lengths[0] = Fx(6);
        gs.dash.lengths[1] = Fx(4);
        gs.dash.phase = Fx(3);
        gs.extGState = op;
        gs.flags = PDEGSFillColor | PDEGSStrokeColor | PDEGSLineWidth | PDEGSDash | PDEGSExtGState;
        EditW().ElementSetGState(line, &gs);
        EditW().ObjectRelease(spot);
        EditW().ObjectRelease(op);

        ASText layerName = Extra().TextFromUtf8("Marks");
        PDOCG layer = Model().OCGCreate(out, layerName);
        Extra().TextDestroy(layerName);
        PDOCMD member = Model().OCMDCreate(out, &layer, 1, PDOCMDAnyOn);
        PDEContainer container = EditW().ContainerCreate("OC", nullptr, true);
        EditW().ContentAddElem(EditR().ContainerGetContent(container), PDEBeforeFirst, line);
        EditW().ElementSetOCMD(container, member);
        EditW().ObjectRelease(line);
        EditW().ContentAddElem(content, EditR().ContentGetNumElems(content) - 1, container);
        EditW().ObjectRelease(container);

        // A 2 x 1 RGB image (blue, green) with a soft mask, 40 x 20 points at
        // (500, 300).
        const unsigned char pixels[] = {0, 0, 255, 0, 255, 0};
        const unsigned char alpha[] = {255, 255};
        PDEColorSpace rgb = EditW().ColorSpaceCreateFromName("DeviceRGB");
        PDEColorSpace gray = EditW().ColorSpaceCreateFromName("DeviceGray");
        PDEImageAttrs attrs;
        attrs.width = 2;
        attrs.height = 1;
        FixedMatrix imageAt = Matrix(40, 0, 0, 20, 500, 300);
        ASStm px = Cos().MemStmOpen(pixels, sizeof pixels);
        PDEImage image = EditW().ImageCreate(cos, &attrs, &imageAt, rgb, px, nullptr);
        Cos().StmClose(px);
        ASStm al = Cos().MemStmOpen(alpha, sizeof alpha);
        PDEImage mask = EditW().ImageCreate(cos, &attrs, nullptr, gray, al, nullptr);
        Cos().StmClose(al);
        EditW().ImageSetSMask(image, mask);
        EditW().ObjectRelease(mask);
        EditW().ContentAddElem(content, EditR().ContentGetNumElems(content) - 1, image);
        EditW().ObjectRelease(image);
        EditW().ObjectRelease(rgb);
        EditW().ObjectRelease(gray);
        EditW().ObjectRelease(cmyk);

        EXPECT_EQ(EditR().ContentGetNumElems(content), 4);
        PageContent().PageSetPDEContent(sheet, nullptr);
        PageContent().PageReleasePDEContent(sheet, nullptr);
        Model().PageRelease(sheet);

        SaveAndClose(out, target);
    }

    const auto check = QpdfCheck(target);
    EXPECT_EQ(check.status, 0) << check.output;

    // Read back through the tables.
    Path path(target);
    PDDoc back = Model().DocOpen(path.get(), false);
    int16_t major = 0, minor = 0;
    Model().DocGetVersion(back, &major, &minor);
    EXPECT_EQ(minor, 5) << "layers need PDF 1.5";
    PDPage page = Model().DocAcquirePage(back, 0);
    const std::string text = PageContentText(page);
    EXPECT_EQ(Count(text, "/VxFm1 Do"), 2) << text;
    EXPECT_EQ(Count(text, "/VxFm2"), 0) << text;
    EXPECT_NE(text.find("1 0 0 1 50 50 cm\n/VxFm1 Do"), std::string::npos) << text;
    EXPECT_NE(text.find("300 0 50 400 re\nW n\n1 0 0 1 300 50 cm\n/VxFm1 Do"), std::string::npos) << text;
    EXPECT_NE(text.find("/OC /VxMC1 BDC"), std::string::npos) << text;
    EXPECT_NE(text.find("/VxGS1 gs"), std::string::npos) << text;
    EXPECT_NE(text.find("/VxCS1 CS\n0.4 SCN"), std::string::npos) << text;
    EXPECT_NE(text.find("[6 4] 3 d"), std::string::npos) << text;
    EXPECT_NE(text.find("20 380 m\n580 380 l\nS"), std::string::npos) << text;
    EXPECT_NE(text.find("40 0 0 20 500 300 cm\n/VxIm1 Do"), std::string::npos) << text;

    // One form object however often it is placed, and the source's
    // self-referring resource copied once.
    CosDoc cos = Model().DocGetCosDoc(back);
    CosObj xobjects = Cos().DictGet(Cos().DictGet(Model().PageGetCosObj(page), "Resources"), "XObject");
    CosObj form = Cos().DictGet(xobjects, "VxFm1");
    ASSERT_EQ(Cos().ObjGetType(form), CosStream);
    EXPECT_EQ(StreamBytes(form), "1 0 0 rg\n0 0 100 100 re\nf\n");
    CosObj loop = Cos().DictGet(Cos().DictGet(Cos().DictGet(form, "Resources"), "Properties"), "Loop");
    EXPECT_TRUE(Cos().ObjEqual(Cos().DictGet(loop, "Self"), loop));
    int forms = 0;
    CosObj root = Cos().DocGetRoot(cos);
    (void)root;
    for (int32_t id = 1; id < 64; ++id) {
        CosObj obj = Cos().DocGetObjByID(cos, id, 0);
        if (Cos().ObjGetType(obj) == CosStream &&
            Cos().ObjGetType(Cos().DictGet(obj, "Subtype")) == CosName &&
            std::string(Cos().NameValue(Cos().DictGet(obj, "Subtype"))) == "Form")
            ++forms;
    }
    EXPECT_EQ(forms, 1);

    // The layer is listed and on.
    ASSERT_EQ(Model().DocGetNumOCGs(back), 1);
    PDOCG* groups = Model().DocGetOCGs(back);
    ASText name = Model().OCGGetName(groups[0]);
    char* utf8 = Extra().TextGetUtf8Copy(name);
    EXPECT_STREQ(utf8, "Marks");
    std::free(utf8);
    Extra().TextDestroy(name);
    EXPECT_TRUE(Model().OCGGetCurrentState(groups[0], Model().DocGetOCContext(back)));
    std::free(groups);
    Model().PageRelease(page);
    Model().DocClose(back);

    // Rendered at 72 dpi: the first square shows whole, the second only
    // inside its clip; the image's two halves are blue and green.
    const std::string prefix = tmp.FsFile("render").string();
    const auto render = pdftest::Run("pdftoppm -r 72 -singlefile " + Quote(target) + " " + Quote(prefix));
    ASSERT_EQ(render.status, 0) << render.output;
    Raster r;
    ASSERT_TRUE(r.Load(prefix + ".ppm"));
    ASSERT_EQ(r.Width(), 600);
    ASSERT_EQ(r.Height(), 400);
    auto at = [&](int x, int y) { return r.At(x, 399 - y); }; // PDF y upwards
    EXPECT_TRUE(IsRed(at(100, 100)));
    EXPECT_TRUE(IsWhite(at(200, 100))) << "the source's right half is empty";
    EXPECT_TRUE(IsRed(at(320, 100)));
    EXPECT_TRUE(IsWhite(at(380, 100))) << "clipped away";
    EXPECT_TRUE(IsWhite(at(100, 200)));
    const Rgb blue = at(510, 310), green = at(530, 310);
    EXPECT_TRUE(blue.b > 200 && blue.r < 60 && blue.g < 60) << blue.r << "," << blue.g << "," << blue.b;
    EXPECT_TRUE(green.g > 200 && green.r < 60 && green.b < 60) << green.r << "," << green.g << "," << green.b;
}

TEST(PdfContent, ExistingContentStaysUnderNewElementsAndRewritesCleanly)
{
    TempFolder tmp;
    const std::string sourceFile = tmp.Write("page.pdf", SourcePdf()).ToStdString();
    const std::string target = tmp.FsFile("edited.pdf").string();
    {
        Path path(sourceFile);
        PDDoc doc = Model().DocOpen(path.get(), false);
        PDPage page = Model().DocAcquirePage(doc, 0);
        PDEContent content = PageContent().PageAcquirePDEContent(page, nullptr);
        ASSERT_EQ(EditR().ContentGetNumElems(content), 1);
        EXPECT_EQ(EditR().ObjectGetType(EditR().ContentGetElem(content, 0)), PDEPassThroughType);
        // Acquiring again gives the same content object.
        EXPECT_EQ(PageContent().PageAcquirePDEContent(page, nullptr), content);
        PageContent().PageReleasePDEContent(page, nullptr);

        // A blue square on the page's empty right half.
        PDEPath square = RectPath(120, 20, 60, 60);
        EditW().PathSetPaintOp(square, PDEFill);
        PDEColorSpace rgb = EditW().ColorSpaceCreateFromName("DeviceRGB");
        PDEGraphicState gs;
        gs.fill.space = rgb;
        gs.fill.value.comps[2] = 0x10000;
        gs.flags = PDEGSFillColor;
        EditW().ElementSetGState(square, &gs);
        EditW().ObjectRelease(rgb);
        EditW().ContentAddElem(content, 0, square);
        EditW().ObjectRelease(square);
        // Written twice: the second write replaces the first, it does not
        // add to it.
        PageContent().PageSetPDEContent(page, nullptr);
        PageContent().PageSetPDEContent(page, nullptr);
        PageContent().PageReleasePDEContent(page, nullptr);
        Model().PageRelease(page);
        SaveAndClose(doc, target);
    }
    const auto check = QpdfCheck(target);
    EXPECT_EQ(check.status, 0) << check.output;
    Path path(target);
    PDDoc back = Model().DocOpen(path.get(), false);
    PDPage page = Model().DocAcquirePage(back, 0);
    const std::string text = PageContentText(page);
    EXPECT_EQ(Count(text, "1 0 0 rg"), 1) << text;
    EXPECT_EQ(Count(text, "120 20 60 60 re"), 1) << text;
    // The former content sits inside its own q/Q, before the new square.
    EXPECT_LT(text.find("q"), text.find("1 0 0 rg"));
    EXPECT_LT(text.find("1 0 0 rg"), text.find("120 20 60 60 re"));
    Model().PageRelease(page);
    Model().DocClose(back);

    const std::string prefix = tmp.FsFile("r").string();
    ASSERT_EQ(pdftest::Run("pdftoppm -r 72 -singlefile " + Quote(target) + " " + Quote(prefix)).status, 0);
    Raster r;
    ASSERT_TRUE(r.Load(prefix + ".ppm"));
    EXPECT_TRUE(IsRed(r.At(50, 50)));
    const Rgb blue = r.At(150, 50);
    EXPECT_TRUE(blue.b > 200 && blue.r < 60) << blue.r << "," << blue.g << "," << blue.b;
}

// Sheets whose content is the same text share one content stream, saved
// once; a sheet written again later takes a stream of its own and the others
// keep theirs.
TEST(PdfContent, SheetsOfEqualContentShareOneStreamThatARewriteLeavesAlone)
{
    TempFolder tmp;
    const std::string target = tmp.FsFile("shared.pdf").string();
    auto writeSquare = [](PDPage page, double x) {
        PDEContent content = PageContent().PageAcquirePDEContent(page, nullptr);
        while (EditR().ContentGetNumElems(content) > 0)
            EditW().ContentRemoveElem(content, 0);
        PDEPath square = RectPath(x, 20, 60, 60);
        EditW().PathSetPaintOp(square, PDEFill);
        EditW().ContentAddElem(content, PDEBeforeFirst, square);
        EditW().ObjectRelease(square);
        PageContent().PageSetPDEContent(page, nullptr);
        PageContent().PageReleasePDEContent(page, nullptr);
    };
    {
        PDDoc doc = Model().DocCreate();
        std::vector<PDPage> pages;
        for (int i = 0; i < 4; ++i)
            pages.push_back(Model().DocCreatePage(doc, i - 1, Rect(0, 0, 200, 100)));
        writeSquare(pages[0], 10);
        writeSquare(pages[1], 120);
        writeSquare(pages[2], 10);
        writeSquare(pages[3], 10);
        auto contents = [&pages](int i) { return Cos().DictGet(Model().PageGetCosObj(pages[i]), "Contents"); };
        EXPECT_TRUE(Cos().ObjEqual(contents(0), contents(2)));
        EXPECT_TRUE(Cos().ObjEqual(contents(0), contents(3)));
        EXPECT_FALSE(Cos().ObjEqual(contents(0), contents(1)));
        // The last sheet changes: the first and third keep their square.
        writeSquare(pages[3], 120);
        EXPECT_FALSE(Cos().ObjEqual(contents(0), contents(3)));
        EXPECT_EQ(Count(PageContentText(pages[0]), "10 20 60 60 re"), 1);
        EXPECT_EQ(Count(PageContentText(pages[2]), "10 20 60 60 re"), 1);
        EXPECT_EQ(Count(PageContentText(pages[3]), "120 20 60 60 re"), 1);
        for (PDPage page : pages)
            Model().PageRelease(page);
        SaveAndClose(doc, target);
    }
    const auto check = QpdfCheck(target);
    EXPECT_EQ(check.status, 0) << check.output;
    // Read back: pages 1 and 3 name one stream, 2 and 4 another.
    const CommandResult listed = pdftest::Run("qpdf --show-pages " + Quote(target));
    ASSERT_EQ(listed.status, 0) << listed.output;
    std::vector<std::string> streams;
    for (size_t at = listed.output.find("content:"); at != std::string::npos;
         at = listed.output.find("content:", at + 1)) {
        const size_t line = listed.output.find('\n', at);
        const size_t next = listed.output.find('\n', line + 1);
        streams.push_back(listed.output.substr(line + 1, next - line - 1));
    }
    ASSERT_EQ(streams.size(), 4u) << listed.output;
    EXPECT_EQ(streams[0], streams[2]);
    EXPECT_EQ(streams[1], streams[3]);
    EXPECT_NE(streams[0], streams[1]);
    const std::string prefix = tmp.FsFile("r").string();
    ASSERT_EQ(pdftest::Run("pdftoppm -r 72 " + Quote(target) + " " + Quote(prefix)).status, 0);
    const int squareAt[] = {40, 150, 40, 150};
    for (int i = 0; i < 4; ++i) {
        Raster r;
        ASSERT_TRUE(r.Load(prefix + "-" + std::to_string(i + 1) + ".ppm")) << i;
        EXPECT_FALSE(IsWhite(r.At(squareAt[i], 50))) << "page " << i + 1;
        EXPECT_TRUE(IsWhite(r.At(190 - squareAt[i], 50))) << "page " << i + 1;
    }
}

// A sheet's marks share one clip object, whose text the writer makes once a
// page: every element still gets its own clip, or none.
TEST(PdfContent, ElementsSharingAClipEachWriteItAndOthersKeepTheirOwn)
{
    TempFolder tmp;
    const std::string target = tmp.FsFile("clips.pdf").string();
    auto clipOf = [](double x) {
        PDEClip clip = EditW().ClipCreate();
        PDEPath path = RectPath(x, 0, 50, 100);
        EditW().ClipAddElem(clip, PDEBeforeFirst, path);
        EditW().ObjectRelease(path);
        return clip;
    };
    std::string text;
    {
        PDDoc doc = Model().DocCreate();
        PDPage page = Model().DocCreatePage(doc, -1, Rect(0, 0, 200, 100));
        PDEContent content = PageContent().PageAcquirePDEContent(page, nullptr);
        PDEClip shared = clipOf(10);
        PDEClip other = clipOf(120);
        // Squares at x 0, 20, 40, 60 and 80: shared, other, shared, none, shared.
        const PDEClip clips[] = {shared, other, shared, nullptr, shared};
        for (int i = 0; i < 5; ++i) {
            PDEPath square = RectPath(20.0 * i, 5, 10, 10);
            EditW().PathSetPaintOp(square, PDEFill);
            if (clips[i])
                EditW().ElementSetClip(square, clips[i]);
            EditW().ContentAddElem(content, EditR().ContentGetNumElems(content) - 1, square);
            EditW().ObjectRelease(square);
        }
        EditW().ObjectRelease(shared);
        EditW().ObjectRelease(other);
        PageContent().PageSetPDEContent(page, nullptr);
        PageContent().PageReleasePDEContent(page, nullptr);
        text = PageContentText(page);
        Model().PageRelease(page);
        SaveAndClose(doc, target);
    }
    const char* expected[] = {
        "q\n10 0 50 100 re\nW n\n0 5 10 10 re\nf\nQ\n",
        "q\n120 0 50 100 re\nW n\n20 5 10 10 re\nf\nQ\n",
        "q\n10 0 50 100 re\nW n\n40 5 10 10 re\nf\nQ\n",
        "q\n60 5 10 10 re\nf\nQ\n",
        "q\n10 0 50 100 re\nW n\n80 5 10 10 re\nf\nQ\n",
    };
    std::string whole;
    for (const char* part : expected)
        whole += part;
    EXPECT_NE(text.find(whole), std::string::npos) << text;
    const auto check = QpdfCheck(target);
    EXPECT_EQ(check.status, 0) << check.output;
}

// Repeated graphic states are written from the text kept for the page: a
// state that differs in any field is written anew.
TEST(PdfContent, RepeatedGraphicStatesWriteTheirOwnColoursAndWidths)
{
    TempFolder tmp;
    const std::string target = tmp.FsFile("states.pdf").string();
    std::string text;
    {
        PDDoc doc = Model().DocCreate();
        PDPage page = Model().DocCreatePage(doc, -1, Rect(0, 0, 200, 100));
        PDEContent content = PageContent().PageAcquirePDEContent(page, nullptr);
        PDEColorSpace gray = EditW().ColorSpaceCreateFromName("DeviceGray");
        PDEColorSpace cmyk = EditW().ColorSpaceCreateFromName("DeviceCMYK");
        struct State {
            PDEColorSpace space;
            double value;
            double width;
        };
        const State states[] = {{gray, 0.5, 1}, {gray, 0.25, 1}, {gray, 0.5, 1}, {gray, 0.5, 2},
                                {cmyk, 0.5, 1}, {gray, 0.5, 1}};
        for (const State& st : states) {
            PDEPath line = EditW().PathCreate();
            const Fixed data[] = {PDEMoveTo, Fx(10), Fx(10), PDELineTo, Fx(190), Fx(10)};
            EditW().PathSetData(line, data, 6);
            EditW().PathSetPaintOp(line, PDEStroke);
            PDEGraphicState gs;
            gs.stroke.space = st.space;
            gs.stroke.value.comps[0] = Fx(st.value);
            gs.lineWidth = Fx(st.width);
            gs.flags = PDEGSStrokeColor | PDEGSLineWidth;
            EditW().ElementSetGState(line, &gs);
            EditW().ContentAddElem(content, EditR().ContentGetNumElems(content) - 1, line);
            EditW().ObjectRelease(line);
        }
        EditW().ObjectRelease(gray);
        EditW().ObjectRelease(cmyk);
        PageContent().PageSetPDEContent(page, nullptr);
        PageContent().PageReleasePDEContent(page, nullptr);
        text = PageContentText(page);
        Model().PageRelease(page);
        SaveAndClose(doc, target);
    }
    const char* expected[] = {"0.5 G\n1 w\n", "0.25 G\n1 w\n", "0.5 G\n1 w\n",
                              "0.5 G\n2 w\n", "0.5 0 0 0 K\n1 w\n", "0.5 G\n1 w\n"};
    std::string whole;
    for (const char* state : expected)
        whole += std::string("q\n") + state + "10 10 m\n190 10 l\nS\nQ\n";
    EXPECT_NE(text.find(whole), std::string::npos) << text;
    const auto check = QpdfCheck(target);
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST(PdfContent, WrongUseOfElementsFailsWithAHostError)
{
    PDDoc doc = Model().DocCreate();
    PDDoc other = Model().DocCreate();
    PDPage page = Model().DocCreatePage(doc, -1, Rect(0, 0, 100, 100));
    PDEContent content = PageContent().PageAcquirePDEContent(page, nullptr);
    PDEPath path = EditW().PathCreate();
    PDEColorSpace cmyk = EditW().ColorSpaceCreateFromName("DeviceCMYK");
    PDEClip clip = EditW().ClipCreate();
    CosDoc otherCos = Model().DocGetCosDoc(other);
    const std::string empty;
    ASStm none = Cos().MemStmOpen(empty.data(), 0);
    CosObj foreignForm = Cos().NewStream(otherCos, true, none, 0, true, nullptr, nullptr, -1);
    Cos().StmClose(none);

    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Fixed truncated[] = {PDELineTo, Fx(1)};
    const Fixed unknownOp[] = {42};
    const Case cases[] = {
        {"index past the end", [&] { EditW().ContentAddElem(content, 5, path); }},
        {"a colour space is no element", [&] { EditW().ContentAddElem(content, -1, cmyk); }},
        {"a clip holds no colour space", [&] { EditW().ClipAddElem(clip, -1, cmyk); }},
        {"a segment without its operands", [&] { EditW().PathSetData(path, truncated, 2); }},
        {"an unknown operator", [&] { EditW().PathSetData(path, unknownOp, 1); }},
        {"not a colour space name", [&] { EditW().ColorSpaceCreateFromName("DeviceMagic"); }},
        {"a form that is no stream", [&] { EditW().FormCreateFromCosObj(Cos().NewDict(otherCos, false, 0), nullptr, nullptr); }},
        {"a rotation between quarter turns", [&] { Model().PageSetRotate(page, 45); }},
        {"a media box beyond what 16.16 fixed holds", [&] {
             CosDoc cos = Model().DocGetCosDoc(doc);
             CosObj box = Cos().NewArray(cos, false, 4);
             const int values[] = {0, 0, 40000, 100};
             for (int i = 0; i < 4; ++i)
                 Cos().ArrayPut(box, i, Cos().NewInteger(cos, false, values[i]));
             Cos().DictPut(Model().PageGetCosObj(page), "MediaBox", box);
             FixedRect r;
             Model().PageGetMediaBox(page, &r);
         }},
        {"fewer pixels than the image needs", [&] {
             PDEImageAttrs big;
             big.width = 1;
             big.height = 1;
             ASStm px = Cos().MemStmOpen("\x01", 1);
             try {
                 EditW().ImageCreate(Model().DocGetCosDoc(doc), &big, nullptr, cmyk, px, nullptr);
             } catch (...) {
                 Cos().StmClose(px);
                 throw;
             }
             Cos().StmClose(px);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.call(), HostError);
    }

    // A container that holds itself cannot be written; it fails instead of
    // recursing without end.
    PDEContainer ring = EditW().ContainerCreate("Ring", nullptr, true);
    EditW().ContentAddElem(EditR().ContainerGetContent(ring), -1, ring);
    EditW().ContentAddElem(content, -1, ring);
    EXPECT_THROW(PageContent().PageSetPDEContent(page, nullptr), HostError);
    EditW().ContentRemoveElem(content, 0);
    EditW().ContentRemoveElem(EditR().ContainerGetContent(ring), 0); // break the ring to free it
    EditW().ObjectRelease(ring);

    // A form of another document placed on this page fails when the page's
    // content is written, and leaves the page as it was.
    PDEForm form = EditW().FormCreateFromCosObj(foreignForm, nullptr, nullptr);
    EditW().ContentAddElem(content, -1, form);
    EditW().ObjectRelease(form);
    try {
        PageContent().PageSetPDEContent(page, nullptr);
        ADD_FAILURE() << "wrote a form of another document";
    } catch (const HostError& e) {
        EXPECT_EQ(e.code(), ErrPdfBadObject);
    }
    EXPECT_EQ(Cos().ObjGetType(Cos().DictGet(Model().PageGetCosObj(page), "Contents")), CosNull);

    EditW().ObjectRelease(path);
    EditW().ObjectRelease(cmyk);
    EditW().ObjectRelease(clip);
    PageContent().PageReleasePDEContent(page, nullptr);
    Model().PageRelease(page);
    Model().DocClose(other);
    Model().DocClose(doc);
}

TEST(PdfContent, TextRunsAndGlyphRunsWriteEmbeddedFontsThatExtractAsTheirText)
{
    TempFolder tmp;
    const std::string target = tmp.FsFile("text.pdf").string();
    PDSysFontAttrs ask;
    ask.name = "DejaVuSans";
    PDSysFont face = SysFont().FindSysFont(&ask, 0);
    ASSERT_NE(face, nullptr) << "the DejaVu fonts are installed for the tests";
    {
        PDDoc out = Model().DocCreate();
        PDPage sheet = Model().DocCreatePage(out, -1, Rect(0, 0, 400, 200));
        PDEContent content = PageContent().PageAcquirePDEContent(sheet, nullptr);
        PDEColorSpace cmyk = EditW().ColorSpaceCreateFromName("DeviceCMYK");
        PDEGraphicState gs;
        gs.fill.space = cmyk;
        gs.fill.value.comps[3] = 0x10000; // black
        gs.flags = PDEGSFillColor;
        PDETextState ts;

        // A simple run: one byte a character in WinAnsiEncoding.
        PDEFont simple = EditW().FontCreateFromSysFont(face, PDEFontEmbed | PDEFontWillSubset, "WinAnsiEncoding");
        EXPECT_FALSE(EditR().FontIsMultiByte(simple));
        ASText words = Extra().TextFromUtf8("Sheet 1 \xC3\xA4");
        int32_t len = 0;
        char* codes = EditW().FontEncodeText(simple, words, &len);
        Extra().TextDestroy(words);
        EXPECT_EQ(std::string(codes, len), "Sheet 1 \xE4");
        PDEText text = EditW().TextCreate();
        FixedMatrix at = Matrix(20, 0, 0, 20, 30, 150); // 20 pt text at (30, 150)
        EditW().TextAddRun(text, PDEBeforeFirst, codes, len, simple, &gs, &ts, &at);
        std::free(codes);
        // The run's advance: the widths of its codes at 20 pt, in user space.
        Fixed dx = 0, dy = 0;
        EditR().TextRunGetAdvance(text, 0, &dx, &dy);
        int32_t thousandths = 0;
        for (unsigned char c : std::string("Sheet 1 \xE4"))
            thousandths += EditR().FontGetCodeWidth(simple, c);
        EXPECT_NEAR(dx / 65536.0, thousandths * 20 / 1000.0, 0.01);
        EXPECT_EQ(dy, 0);
        EditW().ContentAddElem(content, PDEBeforeFirst, text);
        EditW().ObjectRelease(text);

        // A glyph run: Identity-H codes (glyph ids) placed one by one.
        PDEFont wide = EditW().FontCreateFromSysFont(face, PDEFontEmbed | PDEFontEncodeByGID | PDEFontCreateToUnicode,
                                                     "Identity-H");
        EXPECT_TRUE(EditR().FontIsMultiByte(wide));
        ASText czech = Extra().TextFromUtf8("\xC5\xBDlu\xC5\xA5"); // Žluť
        codes = EditW().FontEncodeText(wide, czech, &len);
        Extra().TextDestroy(czech);
        ASSERT_EQ(len, 8);
        std::vector<PDEGlyphRecord> glyphs;
        double x = 30;
        for (int i = 0; i < len; i += 2) {
            PDEGlyphRecord g;
            g.code = (static_cast<unsigned char>(codes[i]) << 8) | static_cast<unsigned char>(codes[i + 1]);
            EXPECT_NE(g.code, 0u);
            g.x = x;
            g.y = 60;
            x += EditR().FontGetCodeWidth(wide, g.code) * 20 / 1000.0;
            glyphs.push_back(g);
        }
        std::free(codes);
        PDEText glyphText = EditW().TextCreate();
        FixedMatrix size20 = Matrix(20, 0, 0, 20, 0, 0);
        EditW().TextAddGlyphs(glyphText, PDEBeforeFirst, glyphs.data(), static_cast<int32_t>(glyphs.size()), wide,
                              &gs, &ts, &size20);
        EditW().ContentAddElem(content, 0, glyphText);
        EditW().ObjectRelease(glyphText);

        PageContent().PageSetPDEContent(sheet, nullptr);
        EditW().FontEmbedNow(simple, Model().DocGetCosDoc(out));
        EditW().FontEmbedNow(wide, Model().DocGetCosDoc(out));
        EditW().ObjectRelease(simple);
        EditW().ObjectRelease(wide);
        EditW().ObjectRelease(cmyk);
        PageContent().PageReleasePDEContent(sheet, nullptr);
        Model().PageRelease(sheet);
        SaveAndClose(out, target);
    }
    const auto check = QpdfCheck(target);
    EXPECT_EQ(check.status, 0) << check.output;

    Path path(target);
    PDDoc back = Model().DocOpen(path.get(), false);
    PDPage page = Model().DocAcquirePage(back, 0);
    const std::string text = PageContentText(page);
    EXPECT_NE(text.find("BT\n0 0 0 1 k\n/VxF1 1 Tf\n0 Tr\n20 0 0 20 30 150 Tm\n<5368656574203120E4> Tj\nET"),
              std::string::npos)
        << text;
    EXPECT_EQ(Count(text, "/VxF2 1 Tf"), 1) << text;
    EXPECT_EQ(Count(text, " Tj\n"), 5) << text;
    EXPECT_NE(text.find("20 0 0 20 30 60 Tm\n<"), std::string::npos) << text;
    Model().PageRelease(page);
    Model().DocClose(back);

    // Both fonts are embedded, and the text reads back as it was given.
    const auto fonts = pdftest::Run("pdffonts " + Quote(target));
    EXPECT_EQ(Count(fonts.output, "DejaVuSans"), 2) << fonts.output;
    // The font made to be subset carries a subset tag; the other is whole.
    EXPECT_EQ(Count(fonts.output, "+DejaVuSans "), 1) << fonts.output;
    EXPECT_EQ(Count(fonts.output, "WinAnsi          yes yes yes"), 1) << fonts.output;
    EXPECT_EQ(Count(fonts.output, "Identity-H       yes no  yes"), 1) << fonts.output;
    EXPECT_NE(fonts.output.find("CID TrueType"), std::string::npos) << fonts.output;
    const auto extracted = pdftest::Run("pdftotext -layout " + Quote(target) + " -");
    EXPECT_NE(extracted.output.find("Sheet 1 \xC3\xA4"), std::string::npos) << extracted.output;
    EXPECT_NE(extracted.output.find("\xC5\xBDlu\xC5\xA5"), std::string::npos) << extracted.output;
}

namespace {

// One line of text in a face, simple or Identity-H, embedded with or
// without subsetting; false when the face is not installed.
bool WriteTextSheet(const std::string& target, const char* psName, bool multiByte, bool subset,
                    const char* utf8)
{
    PDSysFontAttrs ask;
    ask.name = psName;
    PDSysFont face = SysFont().FindSysFont(&ask, 0);
    if (face == nullptr)
        return false;
    PDDoc out = Model().DocCreate();
    PDPage sheet = Model().DocCreatePage(out, -1, Rect(0, 0, 400, 100));
    PDEContent content = PageContent().PageAcquirePDEContent(sheet, nullptr);
    PDEColorSpace gray = EditW().ColorSpaceCreateFromName("DeviceGray");
    PDEGraphicState gs;
    gs.fill.space = gray;
    gs.flags = PDEGSFillColor;
    PDETextState ts;
    const int32_t flags = PDEFontEmbed | (subset ? PDEFontWillSubset : 0) |
                          (multiByte ? PDEFontEncodeByGID | PDEFontCreateToUnicode : 0);
    PDEFont font = EditW().FontCreateFromSysFont(face, flags, multiByte ? "Identity-H" : "WinAnsiEncoding");
    ASText words = Extra().TextFromUtf8(utf8);
    int32_t len = 0;
    char* codes = EditW().FontEncodeText(font, words, &len);
    Extra().TextDestroy(words);
    PDEText text = EditW().TextCreate();
    FixedMatrix at = Matrix(24, 0, 0, 24, 20, 40);
    EditW().TextAddRun(text, PDEBeforeFirst, codes, len, font, &gs, &ts, &at);
    std::free(codes);
    EditW().ContentAddElem(content, PDEBeforeFirst, text);
    EditW().ObjectRelease(text);
    PageContent().PageSetPDEContent(sheet, nullptr);
    EditW().FontEmbedNow(font, Model().DocGetCosDoc(out));
    EditW().ObjectRelease(font);
    EditW().ObjectRelease(gray);
    PageContent().PageReleasePDEContent(sheet, nullptr);
    Model().PageRelease(sheet);
    SaveAndClose(out, target);
    return true;
}

} // namespace

TEST(PdfContent, FacesWithTrueTypeAndCffOutlinesAreEmbeddedAsSubsetsThatDrawAndReadLikeTheWholeFace)
{
    struct Case {
        const char* face;
        bool multiByte;
    };
    const Case cases[] = {{"DejaVuSans", false}, {"DejaVuSans", true}, {"LinBiolinumO", false}, {"LinBiolinumO", true}};
    const char* words = "Sheet 12 \xC3\xA4";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + (c.multiByte ? " Identity-H" : " WinAnsi"));
        TempFolder tmp;
        const std::string cut = tmp.FsFile("cut.pdf").string(), whole = tmp.FsFile("whole.pdf").string();
        ASSERT_TRUE(WriteTextSheet(cut, c.face, c.multiByte, true, words))
            << "the DejaVu and Linux Libertine fonts are installed for the tests";
        ASSERT_TRUE(WriteTextSheet(whole, c.face, c.multiByte, false, words));
        EXPECT_EQ(QpdfCheck(cut).status, 0) << QpdfCheck(cut).output;

        const auto fonts = pdftest::Run("pdffonts " + Quote(cut));
        EXPECT_EQ(Count(fonts.output, "+" + std::string(c.face) + " "), 1) << "a subset tag\n" << fonts.output;
        EXPECT_LT(std::filesystem::file_size(cut) * 4, std::filesystem::file_size(whole))
            << "a few glyphs of a large face";
        EXPECT_NE(pdftest::Run("pdftotext " + Quote(cut) + " -").output.find("Sheet 12 \xC3\xA4"), std::string::npos);

        // Drawn from the subset exactly as from the whole face.
        const std::string cutPpm = tmp.FsFile("cut").string(), wholePpm = tmp.FsFile("whole").string();
        ASSERT_EQ(pdftest::Run("pdftoppm -r 72 -singlefile " + Quote(cut) + " " + Quote(cutPpm)).status, 0);
        ASSERT_EQ(pdftest::Run("pdftoppm -r 72 -singlefile " + Quote(whole) + " " + Quote(wholePpm)).status, 0);
        Raster a, b;
        ASSERT_TRUE(a.Load(cutPpm + ".ppm"));
        ASSERT_TRUE(b.Load(wholePpm + ".ppm"));
        int inked = 0, differing = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) {
                const Rgb p = a.At(x, y), q = b.At(x, y);
                inked += p.r < 128;
                differing += p.r != q.r || p.g != q.g || p.b != q.b;
            }
        EXPECT_GT(inked, 200) << "the text is drawn";
        EXPECT_EQ(differing, 0);
    }
}

TEST(PdfContent, SourceDataLostBeforeTheSaveFailsTheSaveAndLeavesNoFile)
{
    // The form's data comes from the source at the save either way: piped
    // by a new stream made from the raw data, or by qpdf's copy of the
    // whole stream.
    for (const bool wholeCopy : {false, true}) {
        SCOPED_TRACE(wholeCopy ? "whole-object copy" : "new stream from raw data");
        TempFolder tmp;
        const std::string sourceFile = tmp.Write("source.pdf", SourcePdf(300000)).ToStdString();
        const std::string target = tmp.FsFile("out.pdf").string();
        Path sourcePath(sourceFile);
        PDDoc source = Model().DocOpen(sourcePath.get(), false);
        PDPage sourcePage = Model().DocAcquirePage(source, 0);
        PDDoc out = Model().DocCreate();
        CosObj form = wholeCopy ? Cos().ObjCopy(Cos().DictGet(Model().PageGetCosObj(sourcePage), "Contents"),
                                                Model().DocGetCosDoc(out), true)
                                : ImportAsForm(sourcePage, Model().DocGetCosDoc(out));
        Model().PageRelease(sourcePage);
        PDPage sheet = Model().DocCreatePage(out, -1, Rect(0, 0, 300, 300));
        PDEContent content = PageContent().PageAcquirePDEContent(sheet, nullptr);
        PDEForm placed = EditW().FormCreateFromCosObj(form, nullptr, nullptr);
        EditW().ContentAddElem(content, -1, placed);
        EditW().ObjectRelease(placed);
        PageContent().PageSetPDEContent(sheet, nullptr);
        PageContent().PageReleasePDEContent(sheet, nullptr);
        Model().PageRelease(sheet);

        // The source file is cut short on disk before its data is copied.
        std::filesystem::resize_file(sourceFile, 40);
        Path path(target);
        PDDocSaveParams params;
        params.path = path.get();
        try {
            Model().DocSave(out, &params);
            ADD_FAILURE() << "saved a file without the source's data";
        } catch (const HostError& e) {
            EXPECT_FALSE(std::string(e.what()).empty());
        }
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(tmp.FsPath()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"source.pdf"});
        Model().DocClose(out);
        Model().DocClose(source);
    }
}

// Content streams are stored compressed with the bytes qpdf's writer would
// give them, so a saved sheet is the same whichever compresses it; the one
// compressor a thread keeps starts afresh for every stream, and a result kept
// for an equal text is that text's.
TEST(PdfContent, CompressedContentIsWhatQpdfsWriterMakesOfIt)
{
    auto qpdfFlate = [](const std::string& text) {
        std::string out;
        Pl_String sink("sink", nullptr, out);
        Pl_Flate flate("flate", &sink, Pl_Flate::a_deflate);
        flate.write(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        flate.finish();
        return out;
    };
    std::string large;
    for (int i = 0; large.size() < 300000; ++i)
        large += "q 1 0 0 1 " + std::to_string(i % 977) + " 56.6929 cm /VxFm1 Do Q\n";
    std::string binary;
    for (int i = 0; i < 70000; ++i)
        binary += static_cast<char>((i * 7919) % 251);
    const std::string texts[] = {"", "q Q\n", large, binary, "q Q\n", large};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        const std::string compressed = viewerpdf::CompressContent(text);
        EXPECT_EQ(compressed, qpdfFlate(text));
        // and it decodes to the text again
        std::string decoded;
        Pl_String sink("sink", nullptr, decoded);
        Pl_Flate inflate("inflate", &sink, Pl_Flate::a_inflate);
        inflate.write(reinterpret_cast<const unsigned char*>(compressed.data()), compressed.size());
        inflate.finish();
        EXPECT_EQ(decoded, text);
    }
    // Results given again for an equal text must never be another text's:
    // twenty sheets of equal length differing in one number, each asked
    // three times round, more than are kept at once, then each twice in a row.
    std::vector<std::string> sheets;
    for (int i = 0; i < 20; ++i)
        sheets.push_back("q 1 0 0 1 " + std::to_string(100 + i) + " 56.6929 cm /VxFm1 Do Q\n" + large.substr(0, 2000));
    for (int round = 0; round < 3; ++round)
        for (const std::string& sheet : sheets)
            EXPECT_EQ(viewerpdf::CompressContent(sheet), qpdfFlate(sheet)) << "round " << round;
    for (const std::string& sheet : sheets) {
        EXPECT_EQ(viewerpdf::CompressContent(sheet), qpdfFlate(sheet));
        EXPECT_EQ(viewerpdf::CompressContent(sheet), qpdfFlate(sheet));
    }
}

namespace {

// The numbers of a content stream as the standard library's exact
// conversion writes them: fixed notation rounded to the decimals, trailing
// zeros and a negative zero dropped.
std::string ExactText(double value, int decimals)
{
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string s(buf, r.ptr);
    if (s.find('.') != std::string::npos)
    {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

} // namespace

// Numbers go into every sheet's content; a wrong digit moves a mark. The
// writer's quick rounding must give the exact conversion's text, also at
// and beside the halves where the two could part.
TEST(PdfContent, NumbersOfContentAreWrittenAsTheExactConversionRoundsThem)
{
    struct NumberCase
    {
        double value;
        const char* text; // at five decimals
    };
    const NumberCase cases[] = {
        {0.4, "0.4"},           {595.28127, "595.28127"}, {-0.000004, "0"},       {-0.000006, "-0.00001"},
        {0.00001, "0.00001"},   {12.5, "12.5"},           {1234567.0, "1234567"}, {-0.0, "0"},
        {1e13, "10000000000000"}, {-841.889764, "-841.88976"}, {0.999996, "1"},     {-2.000004, "-2"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(viewerpdf::FormatNumber(c.value), c.text) << c.value;

    struct FixedCase
    {
        Fixed value;
        const char* text; // at four decimals
    };
    const FixedCase fixedCases[] = {
        {0x10000, "1"}, {0x8000, "0.5"}, {-0x4000, "-0.25"}, {1, "0"}, {0x6666, "0.4"}, {-0x10000 * 300, "-300"},
    };
    for (const FixedCase& c : fixedCases)
        EXPECT_EQ(viewerpdf::FormatFixed(c.value), c.text) << c.value;

    // Values of every size, and values at and a hair beside the halves of
    // the last decimal, against the exact conversion.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&state]
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    int mismatches = 0;
    for (int i = 0; i < 200000 && mismatches < 5; ++i)
    {
        const double unit = static_cast<double>(next() % 2000000) - 1000000.0;
        double value = 0.0;
        switch (i % 4)
        {
        case 0: // anywhere from tiny to huge
            value = unit * std::pow(10.0, static_cast<double>(next() % 24) - 12.0) / 1000.0;
            break;
        case 1: // a half of the fifth decimal
            value = (unit + 0.5) / 1e5;
            break;
        case 2: // a hair beside a half
            value = std::nextafter((unit + 0.5) / 1e5, (next() & 1) ? 1e300 : -1e300);
            break;
        default: // a half of the fourth decimal, through the fixed numbers
            value = (unit + 0.5) / 1e4;
            break;
        }
        const std::string expected = ExactText(value, 5);
        if (viewerpdf::FormatNumber(value) != expected)
        {
            ADD_FAILURE() << "FormatNumber(" << value << ") is " << viewerpdf::FormatNumber(value) << ", not "
                          << expected;
            ++mismatches;
        }
        const Fixed fixed = static_cast<Fixed>(static_cast<int32_t>(next()));
        const std::string fixedExpected = ExactText(fixed / 65536.0, 4);
        if (viewerpdf::FormatFixed(fixed) != fixedExpected)
        {
            ADD_FAILURE() << "FormatFixed(" << fixed << ") is " << viewerpdf::FormatFixed(fixed) << ", not "
                          << fixedExpected;
            ++mismatches;
        }
    }
}

// A path's points are written from their fixed numbers, and the text of a
// path is kept for the next sheets by its data and matrix. Points of every
// size, at the halves of the fourth decimal and a 65536th beside them, come
// out as the exact conversion writes them, on a sheet that writes them
// afresh and on one that repeats them (after more paths than are kept); the
// same data under another matrix is not taken for a kept one.
TEST(PdfContent, PathPointsAreWrittenExactlyAndRepeatedPathsKeepTheirText)
{
    uint64_t state = 0x2545F4914F6CDD1Dull;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    // n 65536ths are a half of the fourth decimal exactly when n * 10000
    // leaves 32768 over a multiple of 65536: when n is 2048 times an odd
    // number. Beside such a half are n - 1 and n + 1.
    const auto half = [&]() -> Fixed {
        int32_t n = static_cast<int32_t>((next() % 60000) * 2048) - 60000 * 1024;
        while ((std::abs(static_cast<int64_t>(n)) * 10000) % 65536 != 32768)
            n += 2048;
        return n;
    };
    const auto coordinate = [&](int i) -> Fixed {
        switch (i % 3) {
        case 0:
            return static_cast<int32_t>(next());
        case 1:
            return half();
        default:
            return half() + ((next() & 1) ? 1 : -1);
        }
    };
    constexpr int Paths = 1500; // more than the writer keeps
    std::vector<std::vector<Fixed>> paths;
    std::string expected;
    for (int i = 0; i < Paths; ++i) {
        const Fixed x1 = coordinate(i), y1 = coordinate(i + 1), x2 = coordinate(i + 2), y2 = coordinate(i);
        paths.push_back({PDEMoveTo, x1, y1, PDELineTo, x2, y2});
        expected += "q\n" + ExactText(x1 / 65536.0, 4) + " " + ExactText(y1 / 65536.0, 4) + " m\n" +
                    ExactText(x2 / 65536.0, 4) + " " + ExactText(y2 / 65536.0, 4) + " l\nS\nQ\n";
    }

    TempFolder tmp;
    const std::string target = tmp.FsFile("points.pdf").string();
    std::string texts[2];
    std::string clipTexts[2];
    {
        PDDoc doc = Model().DocCreate();
        for (int sheet = 0; sheet < 2; ++sheet) {
            PDPage page = Model().DocCreatePage(doc, -1, Rect(0, 0, 200, 100));
            PDEContent content = PageContent().PageAcquirePDEContent(page, nullptr);
            for (const auto& data : paths) {
                PDEPath line = EditW().PathCreate();
                EditW().PathSetData(line, data.data(), static_cast<int32_t>(data.size()));
                EditW().PathSetPaintOp(line, PDEStroke);
                EditW().ContentAddElem(content, EditR().ContentGetNumElems(content) - 1, line);
                EditW().ObjectRelease(line);
            }
            PageContent().PageSetPDEContent(page, nullptr);
            PageContent().PageReleasePDEContent(page, nullptr);
            texts[sheet] = PageContentText(page);
            Model().PageRelease(page);
        }
        // One rectangle as a clip: as it stands on the first sheet, moved
        // 10 points to the right on the second.
        const FixedMatrix matrices[2] = {FixedMatrix{}, Matrix(1, 0, 0, 1, 10, 0)};
        for (int sheet = 0; sheet < 2; ++sheet) {
            PDPage page = Model().DocCreatePage(doc, -1, Rect(0, 0, 200, 100));
            PDEContent content = PageContent().PageAcquirePDEContent(page, nullptr);
            PDEClip clip = EditW().ClipCreate();
            PDEPath rect = RectPath(0, 0, 50, 100);
            EditW().ElementSetMatrix(rect, &matrices[sheet]);
            EditW().ClipAddElem(clip, PDEBeforeFirst, rect);
            EditW().ObjectRelease(rect);
            PDEPath square = RectPath(20, 5, 10, 10);
            EditW().PathSetPaintOp(square, PDEFill);
            EditW().ElementSetClip(square, clip);
            EditW().ContentAddElem(content, EditR().ContentGetNumElems(content) - 1, square);
            EditW().ObjectRelease(square);
            EditW().ObjectRelease(clip);
            PageContent().PageSetPDEContent(page, nullptr);
            PageContent().PageReleasePDEContent(page, nullptr);
            clipTexts[sheet] = PageContentText(page);
            Model().PageRelease(page);
        }
        SaveAndClose(doc, target);
    }
    for (const std::string& text : texts) {
        ASSERT_EQ(text.size(), expected.size());
        const auto differ = std::mismatch(text.begin(), text.end(), expected.begin());
        EXPECT_TRUE(differ.first == text.end()) << "from: " << std::string(differ.first, text.end()).substr(0, 80)
                                            << "\nnot:  " << std::string(differ.second, expected.end()).substr(0, 80);
    }
    EXPECT_EQ(clipTexts[0], "q\n0 0 50 100 re\nW n\n20 5 10 10 re\nf\nQ\n");
    EXPECT_EQ(clipTexts[1], "q\n10 0 m\n60 0 l\n60 100 l\n10 100 l\nh\nW n\n20 5 10 10 re\nf\nQ\n");
    const auto check = QpdfCheck(target);
    EXPECT_EQ(check.status, 0) << check.output;
}

// Released paths leave their data buffers for new ones: a new path starts
// empty whatever the paths before it held, short or long, and paths made
// side by side keep their own data.
TEST(PdfContent, NewPathsStartEmptyAfterOthersAreReleased)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        std::vector<PDEPath> paths;
        for (int i = 0; i < 40; ++i) {
            PDEPath path = EditW().PathCreate();
            EXPECT_EQ(EditR().PathGetData(path, nullptr, 0), 0) << "path " << i;
            // Paths of 1 to 40 segments: short ones and ones too long to keep.
            EditW().PathAddSegment(path, PDEMoveTo, Fx(i), Fx(round), 0, 0, 0, 0);
            for (int s = 0; s < i; ++s)
                EditW().PathAddSegment(path, PDELineTo, Fx(i + s + 1), Fx(round), 0, 0, 0, 0);
            paths.push_back(path);
        }
        for (int i = 0; i < 40; ++i) {
            std::vector<Fixed> data(static_cast<size_t>(EditR().PathGetData(paths[i], nullptr, 0)));
            ASSERT_EQ(data.size(), static_cast<size_t>(3 * (i + 1))) << "path " << i;
            EditR().PathGetData(paths[i], data.data(), static_cast<int32_t>(data.size()));
            EXPECT_EQ(data[0], PDEMoveTo);
            EXPECT_EQ(data[1], Fx(i));
            EXPECT_EQ(data.back(), Fx(round)) << "path " << i;
            EXPECT_EQ(data[data.size() - 2], Fx(2 * i)) << "path " << i;
        }
        for (PDEPath path : paths)
            EditW().ObjectRelease(path);
    }
}
