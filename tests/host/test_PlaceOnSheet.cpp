/*
 * Places pages of PDF files and images on a new sheet through acro.PlaceOnSheet, saves the output
 * and checks what comes out. A check reads single pixels of a rendered page, counts names in the
 * text Expanded returns, or looks at the fixture's acro object and its messages. A sheet must be
 * open before a placement and the output saved before it is rendered, so most cases run
 * StartSheet, Placement, PlaceOnSheet, SaveOutput and then a renderer. Loops that open one output
 * per case close outputDocument and set it to null before the next StartSheet. The last two cases
 * need no document: they check the numbers of SheetPlacement alone.
 */
#include "PlaceTestSupport.h"

#include "EngineReply.h"
#include "HostXmpDocument.h"
#include "PdfiumLibrary.h"
#include "SheetPlacement.h"
#include "TextTable.h"

#include <FreeImage.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include "ObjectsPdf.h"

using namespace placetest;

namespace
{

// The source page: red in its lower-left quarter, blue in its upper-right.
const std::string TwoSquares = "1 0 0 rg 0 0 50 50 re f\n0 0 1 rg 50 50 50 50 re f\n";

// The classes are coarse on purpose: a check asks which colour stands at a point, not for exact
// values, so small differences between renderers or from JPEG coding do not matter.
enum class Ink
{
    White,
    Red,
    Blue,
    Other
};

// The four words must stay different from one another, because Describe builds the strings that
// the checks compare from them.
const char* InkName(Ink ink)
{
    switch (ink)
    {
    case Ink::White:
        return "white";
    case Ink::Red:
        return "red";
    case Ink::Blue:
        return "blue";
    default:
        return "other";
    }
}

// The ranges do not overlap, so the order of the tests does not matter. Pure red (255, 0, 0) gives
// Red, and a JPEG red of (254, 2, 1) still does. A blend at an edge such as (128, 0, 128) falls
// through to Other, which matches no expected ink.
Ink Classify(int r, int g, int b)
{
    if (r > 220 && g > 220 && b > 220)
        return Ink::White;
    if (r > 200 && g < 80 && b < 80)
        return Ink::Red;
    if (b > 200 && r < 80 && g < 80)
        return Ink::Blue;
    return Ink::Other;
}

// A rendered page at 72 dpi: one pixel a point, rows from the top.
struct Picture
{
    // Both sizes stay 0 and rgb stays empty when a renderer gives up early. The checks of the
    // width before a call of At keep it from indexing an empty vector.
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    Ink At(int x, int y) const
    {
        // Three bytes a pixel with no padding between rows. In a picture 300 wide, (125, 175)
        // starts at (175 * 300 + 125) * 3 = 157875. The point must lie inside the picture, since
        // no range is checked here.
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return Classify(rgb[i], rgb[i + 1], rgb[i + 2]);
    }
};

// Draws page 0 of the file into a bitmap of the given size. The page is stretched to that size, so
// a pixel equals a point only if the caller passes the sheet's size in points, here 300 by 300.
// Any failure is recorded with ADD_FAILURE and an empty picture is returned; the caller goes on
// running.
Picture RenderWithPdfium(const std::string& path, int width, int height)
{
    Picture picture;
    PdfiumLibrary library(wxS(VLX_PDFIUM_DIR));
    if (!library.IsLoaded())
    {
        ADD_FAILURE() << "PDFium: " << library.GetError().utf8_string();
        return picture;
    }
    std::ifstream file(path, std::ios::binary);
    // Declared after the library and before the document, so it is destroyed after the document
    // and before the library. PDFium reads a document loaded from memory out of the caller's
    // buffer, which therefore has to outlive it.
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    auto document = library.LoadMemDocument(bytes.data(), bytes.size());
    if (!document)
    {
        ADD_FAILURE() << "PDFium cannot open " << path;
        return picture;
    }
    auto page = library.LoadPage(document.get(), 0);
    auto bitmap = library.CreateBitmap(width, height);
    if (!page || !bitmap)
    {
        ADD_FAILURE() << "PDFium cannot render " << path;
        return picture;
    }
    // PDFium paints only what the page draws and adds no paper of its own. Opaque white underneath
    // is what makes the untouched parts of a sheet read as Ink::White.
    library.FillBitmap(bitmap.get(), 0, 0, width, height, 0xFFFFFFFF);
    library.RenderPage(bitmap.get(), page.get(), 0, 0, width, height);
    const uint8_t* buffer = library.GetBitmapBuffer(bitmap.get());
    const int stride = library.GetBitmapStride(bitmap.get());
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Rows are stepped by the bitmap's stride, which may be larger than width * 4. A pixel
            // has four bytes in the order blue, green, red and one more, so red is taken from
            // pixel[2] and blue from pixel[0]; without the swap the two squares would trade
            // colours.
            const uint8_t* pixel = buffer + y * stride + x * 4;
            uint8_t* out = &picture.rgb[(static_cast<size_t>(y) * width + x) * 3];
            out[0] = pixel[2];
            out[1] = pixel[1];
            out[2] = pixel[0];
        }
    return picture;
}

// Draws the page with a second, independent reader. At 72 dpi one pixel is one point, and the
// picture's size comes from the file's own header, so a wrong sheet size shows up in the width.
// With -singlefile the tool adds no page number, which is why the result is found at the path plus
// ".ppm".
Picture RenderWithPdftoppm(const std::string& path)
{
    Picture picture;
    int status = -1;
    const std::string output =
        RunOutput("pdftoppm -r 72 -singlefile '" + path + "' '" + path + "'", &status);
    if (status != 0)
    {
        ADD_FAILURE() << output;
        return picture;
    }
    std::ifstream file(path + ".ppm", std::ios::binary);
    std::string magic;
    int maximum = 0;
    file >> magic >> picture.width >> picture.height >> maximum;
    // Exactly one whitespace byte separates the maximum from the pixels, and the formatted read
    // stops before it. Left in the stream, it would shift all colours by one byte.
    file.get();
    if (magic != "P6" || maximum != 255)
    {
        ADD_FAILURE() << "not a binary PPM";
        // A new Picture, because width and height may already have been filled from the header
        // while rgb is still empty.
        return Picture();
    }
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    file.read(reinterpret_cast<char*>(picture.rgb.data()),
              static_cast<std::streamsize>(picture.rgb.size()));
    return picture;
}

// The ink at the centre of each quarter of the 100-point square whose
// top-left corner is at (x, y): upper-left, upper-right, lower-left,
// lower-right.
std::array<Ink, 4> Quarters(const Picture& picture, int x, int y)
{
    // Each point lies 25 points from the nearest edge of its quarter, so blended edge pixels
    // cannot be hit. For the square at (100, 100) the points are (125, 125), (175, 125), (125,
    // 175) and (175, 175).
    return {picture.At(x + 25, y + 25), picture.At(x + 75, y + 25), picture.At(x + 25, y + 75),
            picture.At(x + 75, y + 75)};
}

// Turns the inks into one string so that a failed comparison prints colours instead of enum
// numbers. The upright page gives "white blue red white "; the trailing space does no harm because
// both sides of a comparison are built here.
std::string Describe(const std::array<Ink, 4>& quarters)
{
    std::string text;
    for (Ink ink : quarters)
        text += std::string(InkName(ink)) + " ";
    return text;
}

// An image of 100 x 50 pixels at 72 dpi, red on its left half and blue on
// its right.
// With alpha the blue half is fully transparent.
// With a profile the file carries an sRGB profile (FreeImage keeps a
// TIFF file's profile; its PNG reader here drops it).
void WriteImage(const std::string& path, FREE_IMAGE_FORMAT format = FIF_PNG, bool alpha = false,
                bool profile = false)
{
    FreeImage_Initialise(FALSE);
    const unsigned bytes = alpha ? 4 : 3;
    FIBITMAP* bitmap = FreeImage_Allocate(100, 50, static_cast<int>(bytes * 8));
    // An ASSERT in a helper returns from the helper alone, so a test that calls WriteImage still
    // runs on after a failure here.
    ASSERT_NE(bitmap, nullptr);
    for (unsigned y = 0; y < 50; ++y)
    {
        // FreeImage counts rows from the bottom. All rows are the same here, so the image looks
        // alike either way up and only left and right can be told apart.
        BYTE* row = FreeImage_GetScanLine(bitmap, static_cast<int>(y));
        for (unsigned x = 0; x < 100; ++x)
        {
            BYTE* pixel = row + x * bytes;
            const bool red = x < 50;
            // The FI_RGBA constants give the byte position of each channel as FreeImage lays it
            // out on the platform; fixed offsets could swap red and blue.
            pixel[FI_RGBA_RED] = red ? 255 : 0;
            pixel[FI_RGBA_GREEN] = 0;
            pixel[FI_RGBA_BLUE] = red ? 0 : 255;
            if (alpha)
                pixel[FI_RGBA_ALPHA] = red ? 255 : 0;
        }
    }
    // 2835 dots a metre is 2835 * 0.0254 = 72.009 dpi. One pixel is then one point, which makes
    // the image 100 by 50 points, the size the positions and boxes of the image cases count on.
    FreeImage_SetDotsPerMeterX(bitmap, 2835);
    FreeImage_SetDotsPerMeterY(bitmap, 2835);
    if (profile)
    {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsUInt32Number size = 0;
        // The first call, with a null buffer, only reports the size; the second writes the profile
        // into a buffer of that size. FreeImage takes its own copy of the bytes, so the vector may
        // end with this block.
        cmsSaveProfileToMem(srgb, nullptr, &size);
        std::vector<char> bytes(size);
        cmsSaveProfileToMem(srgb, bytes.data(), &size);
        cmsCloseProfile(srgb);
        ASSERT_NE(FreeImage_CreateICCProfile(bitmap, bytes.data(), static_cast<long>(size)),
                  nullptr);
    }
    // The result is kept until the bitmap is unloaded, because ASSERT_TRUE returns at once when
    // saving failed.
    const bool saved = FreeImage_Save(format, bitmap, path.c_str(), 0) != 0;
    FreeImage_Unload(bitmap);
    ASSERT_TRUE(saved);
}

// Adds to PlaceFixture the message texts in English and a short way to get a source file.
class PlaceOnSheetTest : public PlaceFixture
{
protected:
    // The language file is loaded because MissingPagesAndFilesAreReported compares whole English
    // sentences. If loading fails, the ASSERT makes googletest skip the body of the test.
    void SetUp() override
    {
        PlaceFixture::SetUp();
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    // A saved source of the pages.
    std::string Source(const char* name, const std::vector<std::string>& contents)
    {
        // One string of content for each page. The document is closed after saving, so a placement
        // has to open the file by its path, as it would any other source.
        PDDoc document = NewSource(contents);
        const std::string path = PathOf(name);
        Save(document, path);
        host::Model().DocClose(document);
        return path;
    }
};

} // namespace

TEST_F(PlaceOnSheetTest, PageShowsAtItsPositionTurnedAndMirroredAsAsked)
{
    const std::string source = Source("squares.pdf", {TwoSquares});
    // Each case places the page on the 100-point square at (100, 100) of a
    // 300-point sheet; the origin and offset put the page's turned corner
    // there. Expected: the ink of each quarter as the sheet shows it.
    struct Case
    {
        const char* name;
        int turns;
        bool mirror;
        CommandPoint origin;
        CommandPoint offset;
        std::array<Ink, 4> quarters;
    };
    // With the corner at the origin, a clockwise quarter turn sends (x, y) to (y, -x): the page
    // then lies to the right of and below the origin, which is therefore the square's upper-left
    // corner, and the red quarter lands upper-left. A half turn sends it to (-x, -y), so the
    // origin is the upper-right corner (200, 100). The upright page grows upwards from its
    // lower-left corner, which the offset of 100 moves down to (100, 200).
    const Case cases[] = {
        {"upright", 0, false, {100, 100}, {0, 100}, {Ink::White, Ink::Blue, Ink::Red, Ink::White}},
        {"quarter clockwise",
         1,
         false,
         {100, 100},
         {0, 0},
         {Ink::Red, Ink::White, Ink::White, Ink::Blue}},
        {"half turn", 2, false, {200, 100}, {0, 0}, {Ink::White, Ink::Red, Ink::Blue, Ink::White}},
        {"quarter counter-clockwise",
         3,
         false,
         {200, 200},
         {0, 0},
         {Ink::Blue, Ink::White, Ink::White, Ink::Red}},
        {"mirrored", 0, true, {100, 100}, {0, 100}, {Ink::Blue, Ink::White, Ink::White, Ink::Red}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartSheet();
        auto command =
            Placement(source, 0, CommandRect{100, 100, 100, 100}, c.origin, c.offset, c.turns);
        // flagB asks for the mirror, which exchanges left and right: the red quarter moves from
        // lower-left to lower-right.
        command->flagB = c.mirror;
        acro.PlaceOnSheet(*command);
        const std::string path = SaveOutput("turned.pdf");
        const Picture picture = RenderWithPdfium(path, 300, 300);
        // Stops here if nothing was rendered, before At would index an empty picture.
        ASSERT_EQ(picture.width, 300);
        EXPECT_EQ(Describe(Quarters(picture, 100, 100)), Describe(c.quarters));
        // Nothing outside the position.
        EXPECT_EQ(picture.At(50, 50), Ink::White);
        EXPECT_EQ(picture.At(250, 250), Ink::White);
        // Each case needs an output of its own, otherwise the next sheet would join this document.
        // The pointer is cleared because its document is gone.
        host::Model().DocClose(acro.outputDocument);
        acro.outputDocument = nullptr;
    }
}

TEST_F(PlaceOnSheetTest, ClipCutsThePageToItsPosition)
{
    const std::string source = Source("clip.pdf", {TwoSquares});
    StartSheet();
    // The position covers only the page's left half.
    auto clipped = Placement(source, 0, CommandRect{100, 100, 50, 100}, {100, 100}, {0, 100});
    acro.PlaceOnSheet(*clipped);
    // The same page without a clip beside it shows whole.
    auto whole = Placement(source, 0, CommandRect{200, 0, 50, 100}, {200, 0}, {0, 100});
    // A byteB of 1 switches the clip off. This position ends at x 250, yet the blue quarter from
    // 250 to 300 must show, so (275, 25) is blue.
    whole->byteB = 1;
    acro.PlaceOnSheet(*whole);
    const std::string path = SaveOutput("clip-out.pdf");

    // pdftoppm reads the file as well as PDFium.
    const Picture picture = RenderWithPdftoppm(path);
    ASSERT_EQ(picture.width, 300);
    EXPECT_EQ(picture.At(125, 175), Ink::Red);
    EXPECT_EQ(picture.At(175, 125), Ink::White) << "the blue quarter is cut away";
    EXPECT_EQ(picture.At(275, 25), Ink::Blue) << "the unclipped page keeps its blue quarter";
}

TEST_F(PlaceOnSheetTest, EachSourcePageIsOneFormHoweverOftenItIsPlaced)
{
    const std::string source = Source("twice.pdf", {TwoSquares, "0 0 1 rg 0 0 10 10 re f\n"});
    StartSheet(300, 300);
    acro.PlaceOnSheet(*Placement(source, 0, CommandRect{0, 0, 100, 100}, {0, 0}, {0, 100}));
    acro.PlaceOnSheet(*Placement(source, 0, CommandRect{100, 0, 100, 100}, {100, 0}, {0, 100}));
    acro.PlaceOnSheet(*Placement(source, 1, CommandRect{200, 0, 100, 100}, {200, 0}, {0, 100}));
    // Another part of page 1 is another form.
    auto part = Placement(source, 0, CommandRect{0, 100, 50, 50}, {0, 100}, {0, 50});
    // rect3 is the part of the page to take, as left, top edge, width and height measured in page
    // space. Here that is x 0 to 50 and y 0 to 50, the red quarter. It belongs to the key of the
    // form, so this part does not reuse the form of the whole page.
    part->rect3 = CommandRect{0, 50, 50, 50};
    acro.PlaceOnSheet(*part);
    EXPECT_TRUE(Messages().empty());
    // The source's metadata was read once, for the output's.
    EXPECT_EQ(acro.metadata.sourceDocuments.size(), 1u);
    const std::string path = SaveOutput("forms.pdf");
    const std::string text = Expanded(path);
    // Page 1 whole, page 2 whole and the part of page 1 make three forms. There are four
    // placements, and the second one of page 1 paints the first form again, hence four Do
    // operators.
    EXPECT_EQ(CountOf(text, "/Subtype /Form"), 3u);
    EXPECT_EQ(CountOf(text, " Do"), 4u);

    const Picture picture = RenderWithPdfium(path, 300, 300);
    EXPECT_EQ(Describe(Quarters(picture, 0, 0)),
              Describe({Ink::White, Ink::Blue, Ink::Red, Ink::White}));
    EXPECT_EQ(Describe(Quarters(picture, 100, 0)),
              Describe({Ink::White, Ink::Blue, Ink::Red, Ink::White}));
    // The second page has just a 10-point blue square in its lower-left corner, here x 200 to 210
    // and y 90 to 100. At (225, 75) the first page would show red, so white proves that the right
    // form was painted.
    EXPECT_EQ(picture.At(205, 95), Ink::Blue);
    EXPECT_EQ(picture.At(225, 75), Ink::White);
}

// Forms of pages of one size and turn share their box and matrix arrays;
// a page turned otherwise or a part of a page gets its own, with its own
// values, and a second output gets arrays of its own.
TEST_F(PlaceOnSheetTest, FormsOfOneSizeAndTurnShareTheirBoxAndMatrix)
{
    // Written object by object because the case needs a page with its own /Rotate between two
    // without one. The references count on the objects being numbered from 1 in the order of the
    // list.
    const std::string source = PathOf("sizes.pdf");
    {
        std::ofstream out(source, std::ios::binary);
        out << ObjectsPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                           "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 6 0 R >>",
                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 6 0 R /Rotate 90 >>",
                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 6 0 R >>",
                           "<< /Length 10 >>\nstream\n0 0 m 1 1 l\nendstream"});
    }
    // The form entries of the saved output in the order of their pages.
    auto forms = [&](const char* name)
    {
        const std::string text = Expanded(SaveOutput(name));
        std::vector<std::string> found;
        // An entry's array on one line.
        auto entry = [&](size_t at)
        {
            std::string single;
            // Looks at the character before i, so the loop ends after the closing bracket has been
            // copied, not in front of it. Line feeds become spaces and runs of spaces shrink to
            // one, which makes the result independent of how the array was broken into lines. A
            // start of npos gives an empty string.
            for (size_t i = at; i < text.size() && text[i - (i > at ? 1 : 0)] != ']'; ++i)
            {
                const char c = text[i] == '\n' ? ' ' : text[i];
                if (c != ' ' || (!single.empty() && single.back() != ' '))
                    single += c;
            }
            return single;
        };
        // Pairs a box with the next matrix behind it in the text, so it counts on /Matrix
        // following /BBox within a form's dictionary.
        for (size_t at = text.find("/BBox"); at != std::string::npos; at = text.find("/BBox", at + 1))
            found.push_back(entry(at) + " " + entry(text.find("/Matrix", at)));
        // Sorted as text, so neither the order of placing nor the order of objects in the file
        // matters. The expected list has the same order: "0 -1" comes before "1 0", and a box of
        // 100 before one of 50.
        std::sort(found.begin(), found.end());
        return found;
    };
    StartSheet(300, 300);
    acro.PlaceOnSheet(*Placement(source, 0, CommandRect{0, 0, 100, 100}, {0, 0}, {0, 100}));
    acro.PlaceOnSheet(*Placement(source, 1, CommandRect{100, 0, 100, 100}, {100, 0}, {0, 100}));
    acro.PlaceOnSheet(*Placement(source, 2, CommandRect{200, 0, 100, 100}, {200, 0}, {0, 100}));
    auto part = Placement(source, 0, CommandRect{0, 100, 50, 50}, {0, 100}, {0, 50});
    part->rect3 = CommandRect{0, 50, 50, 50};
    acro.PlaceOnSheet(*part);
    EXPECT_TRUE(Messages().empty());
    // Pages 1 and 3 read the same; page 2 turns a quarter (its crop box's
    // upper-left corner to the origin); the part is 50 points square.
    const std::vector<std::string> expected = {
        "/BBox [ 0 0 100 100 ] /Matrix [ 0 -1 1 0 0 100 ]",
        "/BBox [ 0 0 100 100 ] /Matrix [ 1 0 0 1 0 0 ]",
        "/BBox [ 0 0 100 100 ] /Matrix [ 1 0 0 1 0 0 ]",
        "/BBox [ 0 0 50 50 ] /Matrix [ 1 0 0 1 0 0 ]",
    };
    // The matrix of page 2 sends (x, y) to (y, 100 - x), so the corner (100, 0) goes to (0, 0) and
    // (0, 0) to (0, 100): the turned square again fills 0 to 100. Two equal entries for pages 1
    // and 3 show that sharing the arrays leaves the values right.
    EXPECT_EQ(forms("first.pdf"), expected);

    // A second output, as an export of another job makes it.
    acro.DiscardOutput();
    StartSheet(300, 300);
    // The key is the box 0 0 100 100 in 16.16 fixed point, 100 << 16 being 6553600. It has to be
    // asked before the first placement, which would add the array again; an array left from the
    // first output would belong to a document that is no longer in use.
    EXPECT_EQ(acro.copier.FindSharedArray({0, 0, 100 << 16, 100 << 16}), nullptr);
    acro.PlaceOnSheet(*Placement(source, 2, CommandRect{0, 0, 100, 100}, {0, 0}, {0, 100}));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(forms("second.pdf"),
              std::vector<std::string>({"/BBox [ 0 0 100 100 ] /Matrix [ 1 0 0 1 0 0 ]"}));
}

// The packet of a single source is carried into the output through the
// viewer's metadata store, which the engine hands it with the declaration
// its XML writer puts first; the source's own properties stay, and the
// output's dates, ids and owned properties are set on it.
TEST_F(PlaceOnSheetTest, SingleSourceKeepsItsOwnXmpPropertiesInTheOutput)
{
    const char* const foo = "http://example.com/foo/";
    const char* const xmp = "http://ns.adobe.com/xap/1.0/";
    const char* const mm = "http://ns.adobe.com/xap/1.0/mm/";
    // The packet mixes properties with different fates: Bar and CreatorTool must survive
    // unchanged, Producer is extended, and the dates, the ids and the title are replaced. Each has
    // a value that can be recognised afterwards.
    const std::string packet =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
        "xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
        "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:foo=\"http://example.com/foo/\">"
        "<xmp:CreateDate>2015-04-30T10:12:00+02:00</xmp:CreateDate>"
        "<xmpMM:DocumentID>uuid:source-document</xmpMM:DocumentID>"
        "<xmpMM:InstanceID>uuid:source-instance</xmpMM:InstanceID>"
        "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Source title</rdf:li></rdf:Alt></dc:title>"
        "<xmp:CreatorTool>Tool</xmp:CreatorTool><pdf:Producer>Prod</pdf:Producer>"
        "<foo:Bar>custom value</foo:Bar></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
    PDDoc document = NewSource({TwoSquares});
    // Set before saving, so the packet is in the file that the placement opens.
    ASSERT_TRUE(host::InHostFrame([&] { HostXmpDocument(document).SetMetadata(wxString::FromUTF8(packet)); }));
    const std::string source = PathOf("described.pdf");
    Save(document, source);
    host::Model().DocClose(document);

    StartSheet();
    acro.PlaceOnSheet(*Placement(source, 0, CommandRect{0, 0, 100, 100}, {0, 0}, {0, 100}));
    HostXmpDocument output(acro.outputDocument);
    // Read before the packet is built. The output already has its document id at this point, and
    // BuildXmpPacket must keep that id instead of taking the source's or making another.
    wxString givenId;
    ASSERT_TRUE(host::InHostFrame([&] { givenId = output.GetProperty(mm, "DocumentID"); }));
    acro.metadata.BuildXmpPacket(output, wxS("/jobs/Job 12.final.pdf"), 1);

    // All values are collected inside one host frame and compared after it.
    std::map<std::string, wxString> read;
    ASSERT_TRUE(host::InHostFrame(
        [&]
        {
            read["Bar"] = output.GetProperty(foo, "Bar");
            read["DocumentID"] = output.GetProperty(mm, "DocumentID");
            read["InstanceID"] = output.GetProperty(mm, "InstanceID");
            read["CreateDate"] = output.GetProperty(xmp, "CreateDate");
            read["ModifyDate"] = output.GetProperty(xmp, "ModifyDate");
            read["MetadataDate"] = output.GetProperty(xmp, "MetadataDate");
            read["CreatorTool"] = output.GetProperty(xmp, "CreatorTool");
            read["Producer"] = output.GetProperty("http://ns.adobe.com/pdf/1.3/", "Producer");
            read["title"] = output.GetProperty("http://purl.org/dc/elements/1.1/", "title");
        }));
    EXPECT_EQ(read["Bar"], wxS("custom value"));
    EXPECT_EQ(read["DocumentID"], givenId);
    EXPECT_TRUE(read["DocumentID"].StartsWith(wxS("uuid:")) && read["DocumentID"] != wxS("uuid:source-document"));
    EXPECT_NE(read["InstanceID"], wxS("uuid:source-instance"));
    EXPECT_FALSE(read["CreateDate"].empty());
    EXPECT_NE(read["CreateDate"], wxS("2015-04-30T10:12:00+02:00"));
    // One time is used for all three dates, so they are equal to each other, whatever the time is.
    EXPECT_EQ(read["ModifyDate"], read["CreateDate"]);
    EXPECT_EQ(read["MetadataDate"], read["CreateDate"]);
    EXPECT_EQ(read["CreatorTool"], wxS("Tool"));
    EXPECT_EQ(read["Producer"], wxS("Vorlex Radozur Plugin: Prod"));
    // The title comes from the output's path without the folder and without the last extension
    // alone: "/jobs/Job 12.final.pdf" gives "Job 12.final", with the inner dot kept.
    EXPECT_EQ(read["title"], wxS("Job 12.final"));
}

TEST_F(PlaceOnSheetTest, FittedPageFillsItsPositionByTheTrimBox)
{
    // The page's lower half is its trim (or crop) box: red on its left half.
    struct Case
    {
        const char* name;
        const char* box;
        int turns;
        // Points to probe. Upright, the fitted box covers x 100 to 150 and y 100 to 125, so (112,
        // 112) is in the middle of its red half and (137, 112) in the middle of its white half.
        // Turned, it covers x 125 to 150 and y 100 to 150, with red above white, so the two points
        // lie one below the other.
        CommandPoint red;
        CommandPoint white;
    };
    // Target (100, 100), 50 square. Upright: the 100 x 50 box at half size
    // fills the target's top 25 points, red on the left. A quarter turn
    // fits the box's width to the target's height: 25 wide at the right
    // edge, red at its top.
    const Case cases[] = {
        {"trim box", "TrimBox", 0, {112, 112}, {137, 112}},
        {"crop box without a trim box", "CropBox", 0, {112, 112}, {137, 112}},
        {"trim box turned", "TrimBox", 1, {137, 112}, {137, 137}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PDDoc document = NewSource({TwoSquares});
        PDPage page = host::Model().DocAcquirePage(document, 0);
        // The lower 50 points of a page 100 high. Setting one box per case shows that the crop box
        // is used when no trim box is there.
        host::Model().PageSetBox(page, c.box, Box(100, 50));
        host::Model().PageRelease(page);
        const std::string source = PathOf("fit.pdf");
        Save(document, source);
        host::Model().DocClose(document);

        StartSheet();
        auto command =
            Placement(source, 0, CommandRect{100, 100, 50, 50}, {100, 100}, {0, 0}, c.turns);
        // boolA asks for the fit. The offset is (0, 0) in all cases, also for the upright page,
        // because a fit works out the place from the box and the target.
        command->boolA = true;
        acro.PlaceOnSheet(*command);
        EXPECT_TRUE(Messages().empty());
        const std::string path = SaveOutput("fit-out.pdf");
        const Picture picture = RenderWithPdfium(path, 300, 300);
        ASSERT_EQ(picture.width, 300);
        EXPECT_EQ(picture.At(static_cast<int>(c.red.x), static_cast<int>(c.red.y)), Ink::Red);
        EXPECT_EQ(picture.At(static_cast<int>(c.white.x), static_cast<int>(c.white.y)), Ink::White);
        // The blue quarter lies outside the box and the position.
        for (int y = 60; y < 200; y += 5)
            for (int x = 60; x < 200; x += 5)
                EXPECT_NE(picture.At(x, y), Ink::Blue) << x << "," << y;
        host::Model().DocClose(acro.outputDocument);
        acro.outputDocument = nullptr;
        // The next case saves a different source under the same name, fit.pdf, so queued documents
        // are closed before that file is written again.
        acro.CloseQueuedDocuments();
    }
}

TEST_F(PlaceOnSheetTest, AnnotatedSourceIsNamedOnceAndItsAnnotationsStayBehind)
{
    PDDoc document = NewSource({TwoSquares, TwoSquares});
    const CosTable& cos = host::Cos();
    CosDoc doc = host::Model().DocGetCosDoc(document);
    // Both pages get an annotation, because the source must be listed once even when several of
    // its placed pages have some. The rectangle is 10 10 40 40.
    for (int i = 0; i < 2; ++i)
    {
        PDPage page = host::Model().DocAcquirePage(document, i);
        CosObj annotation = cos.NewDict(doc, true, 3);
        cos.DictPut(annotation, "Type", cos.NewName(doc, false, "Annot"));
        cos.DictPut(annotation, "Subtype", cos.NewName(doc, false, "Square"));
        CosObj rect = cos.NewArray(doc, false, 4);
        for (int k = 0; k < 4; ++k)
            cos.ArrayPut(rect, k, cos.NewInteger(doc, false, k < 2 ? 10 : 40));
        cos.DictPut(annotation, "Rect", rect);
        CosObj annots = cos.NewArray(doc, false, 1);
        cos.ArrayPut(annots, 0, annotation);
        cos.DictPut(host::Model().PageGetCosObj(page), "Annots", annots);
        host::Model().PageRelease(page);
    }
    const std::string source = PathOf("annotated.pdf");
    Save(document, source);
    host::Model().DocClose(document);

    StartSheet();
    acro.PlaceOnSheet(*Placement(source, 0, CommandRect{0, 0, 100, 100}, {0, 0}, {0, 100}));
    acro.PlaceOnSheet(*Placement(source, 1, CommandRect{100, 0, 100, 100}, {100, 0}, {0, 100}));
    // Stops on an empty list, before its first entry is read.
    ASSERT_EQ(acro.annotatedSources.size(), 1u);
    EXPECT_EQ(acro.annotatedSources[0], wxString::FromUTF8(source));
    const std::string text = Expanded(SaveOutput("annotated-out.pdf"));
    // Searching for "/Annot" also finds "/Annots", so neither an annotation nor a page's list of
    // them may have come along.
    EXPECT_EQ(CountOf(text, "/Annot"), 0u);
}

TEST_F(PlaceOnSheetTest, ImportedFormCarriesJoinedContentBoxesAndInheritedResources)
{
    const PDModelTable& model = host::Model();
    const CosTable& cos = host::Cos();
    PDDoc document = model.DocCreate();
    CosDoc sourceCos = model.DocGetCosDoc(document);
    // Inserted before the first page, which makes it page 0; the empty page goes in after it as
    // page 1. ImportPageAsForm is given these same numbers below.
    PDPage joined = model.DocCreatePage(document, -1, Box(100, 100));
    PDPage empty = model.DocCreatePage(document, 0, Box(100, 100));
    CosObj joinedDict = model.PageGetCosObj(joined);
    CosObj parts = cos.NewArray(sourceCos, false, 3);
    cos.ArrayPut(parts, 0, NewStream(sourceCos, "0 0 1 rg"));
    // An integer among the content streams, which the join has to pass over without writing
    // anything.
    cos.ArrayPut(parts, 1, cos.NewInteger(sourceCos, false, 7));
    cos.ArrayPut(parts, 2, NewStream(sourceCos, "10 10 20 20 re f"));
    cos.DictPut(joinedDict, "Contents", parts);
    // The resources stand on the pages node only.
    CosObj resources = cos.NewDict(sourceCos, false, 1);
    CosObj procSet = cos.NewArray(sourceCos, false, 1);
    cos.ArrayPut(procSet, 0, cos.NewName(sourceCos, false, "PDF"));
    cos.DictPut(resources, "ProcSet", procSet);
    cos.DictPut(cos.DictGet(joinedDict, "Parent"), "Resources", resources);
    cos.DictRemove(model.PageGetCosObj(empty), "Contents");
    // Removed from the pages themselves, so the form can get its resources only by looking up the
    // Parent chain.
    cos.DictRemove(joinedDict, "Resources");
    cos.DictRemove(model.PageGetCosObj(empty), "Resources");

    StartSheet();
    // ImportPageAsForm is called directly here, so the document that receives the copies must be
    // set by hand first.
    acro.copier.destination = model.DocGetCosDoc(acro.outputDocument);
    CosObj form = nullptr;
    CosObj formResources = nullptr;
    // Left, top edge, width and height. The form's BBox becomes 10, 90 - 40 = 50, 10 + 50 = 60 and
    // 90.
    const FRect box(10, 90, 50, 40);
    // The result tells whether the form came from the page cache: false for this first import,
    // true for the same page, box and turn below.
    EXPECT_FALSE(acro.ImportPageAsForm("joined.pdf", 0, joined, acro.copier, form, formResources, 0,
                                       box, UnitPoint));
    ASSERT_EQ(cos.ObjGetType(form), CosStream);
    // The line feed keeps the parts apart. Joined without it, "rg" and "10" would run together
    // into one unknown operator.
    EXPECT_EQ(ReadStream(form), "0 0 1 rg\n10 10 20 20 re f\n")
        << "each stream ends with a line feed; an element of another kind adds nothing";
    CosObj procCopy = cos.DictGet(formResources, "ProcSet");
    ASSERT_EQ(cos.ObjGetType(procCopy), CosArray);
    EXPECT_STREQ(cos.NameValue(cos.ArrayGet(procCopy, 0)), "PDF");
    EXPECT_STREQ(cos.NameValue(cos.DictGet(form, "Subtype")), "Form");
    // The box's left, bottom, right, top (y 90 is its top edge).
    CosObj bbox = cos.DictGet(form, "BBox");
    ASSERT_EQ(cos.ArrayLength(bbox), 4);
    const double expected[4] = {10, 50, 60, 90};
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(cos.RealValue(cos.ArrayGet(bbox, i)), expected[i]) << i;
    EXPECT_EQ(cos.ArrayLength(cos.DictGet(form, "Matrix")), 6);

    // From the page cache the second time, the same objects.
    CosObj again = nullptr;
    CosObj againResources = nullptr;
    EXPECT_TRUE(acro.ImportPageAsForm("joined.pdf", 0, joined, acro.copier, again, againResources,
                                      0, box, UnitPoint));
    EXPECT_TRUE(cos.ObjEqual(again, form));

    // No contents: an empty form; no resources anywhere: an empty dictionary.
    cos.DictRemove(cos.DictGet(joinedDict, "Parent"), "Resources");
    CosObj emptyForm = nullptr;
    CosObj emptyResources = nullptr;
    acro.ImportPageAsForm("joined.pdf", 1, empty, acro.copier, emptyForm, emptyResources, 0, box,
                          UnitPoint);
    ASSERT_EQ(cos.ObjGetType(emptyForm), CosStream);
    EXPECT_EQ(ReadStream(emptyForm), "");
    // An empty dictionary and not a null object, so the form has resources to refer to in any
    // case.
    ASSERT_EQ(cos.ObjGetType(emptyResources), CosDict);
    EXPECT_EQ(cos.DictLength(emptyResources), 0);
    model.PageRelease(joined);
    model.PageRelease(empty);
    model.DocClose(document);
}

TEST_F(PlaceOnSheetTest, InheritedAttributeLookUpEndsOnALoopOfParents)
{
    const CosTable& cos = host::Cos();
    PDDoc document = host::Model().DocCreate();
    CosDoc doc = host::Model().DocGetCosDoc(document);
    CosObj page = cos.NewDict(doc, true, 2);
    CosObj a = cos.NewDict(doc, true, 2);
    CosObj b = cos.NewDict(doc, true, 2);
    // The page hangs under a, and a and b are each other's parent, so a climb without a stop would
    // go round for good. A missing key must end in a null object, while a key on b, two steps up,
    // must still be found.
    cos.DictPut(page, "Parent", a);
    cos.DictPut(a, "Parent", b);
    cos.DictPut(b, "Parent", a);
    EXPECT_EQ(cos.ObjGetType(AcroFunc::GetInheritedAttribute(page, "Resources")), CosNull);
    cos.DictPut(b, "Rotate", cos.NewInteger(doc, false, 90));
    EXPECT_EQ(cos.IntegerValue(AcroFunc::GetInheritedAttribute(page, "Rotate")), 90);
    host::Model().DocClose(document);
}

TEST_F(PlaceOnSheetTest, ImageShowsOnceEmbeddedAndMirroredAlike)
{
    const std::string image = PathOf("halves.png");
    WriteImage(image);
    StartSheet();
    // Twice as placed, the second time from the cache, each mirrored once.
    for (int i = 0; i < 2; ++i)
    {
        // The image file is 100 by 50 points, and rect3 takes all of it: left 0, top edge 50. The
        // two rounds put it at y 0 and y 100, plain from x 0 and mirrored from x 150.
        auto plain =
            Placement(image, 0, CommandRect{0, 100.0 * i, 100, 50}, {0, 100.0 * i}, {0, 50});
        plain->rect3 = CommandRect{0, 50, 100, 50};
        acro.PlaceOnSheet(*plain);
        auto mirrored =
            Placement(image, 0, CommandRect{150, 100.0 * i, 100, 50}, {150, 100.0 * i}, {0, 50});
        mirrored->rect3 = CommandRect{0, 50, 100, 50};
        mirrored->flagB = true;
        acro.PlaceOnSheet(*mirrored);
    }
    // Fitted into a square position it keeps its proportions.
    auto fitted = Placement(image, 0, CommandRect{0, 200, 100, 100}, {0, 200}, {0, 0});
    // In a square of 100 the width is the tighter side, so the scale stays 1 and the image fills y
    // 200 to 250. The lower half of the position stays white, which (50, 275) checks.
    fitted->boolA = true;
    acro.PlaceOnSheet(*fitted);
    EXPECT_TRUE(Messages().empty());
    const std::string path = SaveOutput("image.pdf");
    const std::string text = Expanded(path);
    // One image for the four placements of one cache box, one more for the
    // fitted placement, whose box is the whole image.
    EXPECT_EQ(CountOf(text, "/Subtype /Image"), 2u);
    EXPECT_EQ(CountOf(text, " Do"), 5u);

    const Picture picture = RenderWithPdfium(path, 300, 300);
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        // 25 points below the top of the round's row, the middle of an image 50 high. Adding 50
        // leaves the image and must hit white sheet.
        const int y = 100 * i + 25;
        EXPECT_EQ(picture.At(25, y), Ink::Red);
        EXPECT_EQ(picture.At(75, y), Ink::Blue);
        EXPECT_EQ(picture.At(175, y), Ink::Blue);
        EXPECT_EQ(picture.At(225, y), Ink::Red);
        EXPECT_EQ(picture.At(25, y + 50), Ink::White);
    }
    EXPECT_EQ(picture.At(25, 225), Ink::Red);
    EXPECT_EQ(picture.At(75, 225), Ink::Blue);
    EXPECT_EQ(picture.At(50, 275), Ink::White);
}

TEST_F(PlaceOnSheetTest, TransparentAndJpegImagesKeepWhatTheyAre)
{
    struct Case
    {
        const char* name;
        const char* file;
        FREE_IMAGE_FORMAT format;
        bool alpha;
        bool profile;
        // A name that must appear exactly once in the output: proof that the alpha channel, the
        // JPEG coding or the profile went in with the image, which the rendered pixels alone would
        // not show.
        const char* marker;
        Ink right;
    };
    // The alpha channel becomes a soft mask, so the transparent half shows
    // the white sheet; a JPEG file goes in with its own encoding.
    const Case cases[] = {
        {"alpha", "alpha.png", FIF_PNG, true, false, "/SMask", Ink::White},
        {"jpeg", "halves.jpg", FIF_JPEG, false, false, "/DCTDecode", Ink::Blue},
        {"profile", "profiled.tif", FIF_TIFF, false, true, "/ICCBased", Ink::Blue},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string image = PathOf(c.file);
        WriteImage(image, c.format, c.alpha, c.profile);
        StartSheet();
        auto command = Placement(image, 0, CommandRect{0, 0, 100, 50}, {0, 0}, {0, 50});
        command->rect3 = CommandRect{0, 50, 100, 50};
        acro.PlaceOnSheet(*command);
        EXPECT_TRUE(Messages().empty());
        const std::string path = SaveOutput("image-kind.pdf");
        const std::string text = Expanded(path);
        EXPECT_EQ(CountOf(text, c.marker), 1u);
        if (c.profile)
        {
            EXPECT_EQ(CountOf(text, "/N 3"), 1u) << "an RGB profile has three components";
        }
        const Picture picture = RenderWithPdfium(path, 300, 300);
        ASSERT_EQ(picture.width, 300);
        EXPECT_EQ(picture.At(25, 25), Ink::Red);
        EXPECT_EQ(picture.At(75, 25), c.right);
        host::Model().DocClose(acro.outputDocument);
        acro.outputDocument = nullptr;
    }
}

TEST_F(PlaceOnSheetTest, SheetCorrectionMovesPageAndClipTogetherInItsLayer)
{
    const std::string source = Source("corrected.pdf", {TwoSquares});
    StartSheet();
    acro.sheetCorrectionOn = true;
    // 16.16 fixed point: 0x10000 is 1, so this is the identity with a shift of 20 points to the
    // right.
    acro.SheetCorrectionMatrix = FixedMatrix{0x10000, 0, 0, 0x10000, 20 * 0x10000, 0};
    auto command = Placement(source, 0, CommandRect{100, 100, 50, 100}, {100, 100}, {0, 100});
    command->text3 = "Pages";
    acro.PlaceOnSheet(*command);
    const std::string path = SaveOutput("corrected-out.pdf");
    const std::string text = Expanded(path);
    EXPECT_EQ(CountOf(text, "/Type /OCG"), 1u);
    EXPECT_EQ(CountOf(text, "BDC"), 1u);
    // Red and the clip both 20 points to the right: red up to 170, the blue
    // quarter (from 170 on) still cut away.
    const Picture picture = RenderWithPdfium(path, 300, 300);
    ASSERT_EQ(picture.width, 300);
    // The point (160, 175) is red only if both moved: with the page alone it would lie beyond the
    // clip's old edge at 150, with the clip alone beyond the old red quarter. (110, 175) is the
    // strip both have left, and (190, 125) lies in the moved blue quarter, beyond the clip's new
    // edge at 170.
    EXPECT_EQ(picture.At(160, 175), Ink::Red);
    EXPECT_EQ(picture.At(110, 175), Ink::White);
    EXPECT_EQ(picture.At(190, 125), Ink::White);
}

// Runs the engine's own sequence of commands, from beginning the output through adding sheets to
// saving it, without the fixture's StartSheet and SaveOutput. The same requestor goes into all
// four kinds of command.
TEST_F(PlaceOnSheetTest, PlacementsOnSheetsOfTheEngineOutputAreSaved)
{
    const std::string source = Source("road.pdf", {TwoSquares});
    const int32_t requestor = 4242;
    CommandData start;
    start.requestor = requestor;
    start.unit = UnitPoint;
    acro.BeginOutputDocument(start);
    ASSERT_NE(acro.outputDocument, nullptr);
    for (int sheet = 0; sheet < 2; ++sheet)
    {
        CommandData page;
        page.requestor = requestor;
        page.unit = UnitPoint;
        page.rect1 = CommandRect{0, 0, 300, 300};
        page.rect2 = CommandRect{0, 0, 300, 300};
        page.rect4 = CommandRect{0, 0, 300, 300};
        page.flagA = false;
        acro.AddSheetPage(page, &page.done);
        ASSERT_NE(acro.currentPage, nullptr);
        auto place =
            Placement(source, 0, CommandRect{100, 100, 100, 100}, {100, 100}, {0, 100}, sheet);
        place->requestor = requestor;
        // The sheet's number also serves as the number of quarter turns, so the second sheet shows
        // the page turned clockwise. Its corner then belongs at the upper left of the target,
        // (100, 100), as in the case "quarter clockwise" above.
        if (sheet == 1)
            place->point = CommandPoint{100, 100};
        acro.PlaceOnSheet(*place);
    }
    CommandData save;
    save.requestor = requestor;
    save.path = wxString::FromUTF8(PathOf("road-out.pdf"));
    ASSERT_TRUE(acro.SaveOutput(save, &save.done));
    const std::string path = PathOf("road-out.pdf");
    int status = -1;
    const std::string check = RunOutput("qpdf --check '" + path + "'", &status);
    EXPECT_EQ(status, 0) << check;
    EXPECT_EQ(RunOutput("qpdf --show-npages '" + path + "'", &status), "2\n");
    // One form for the page on both sheets.
    EXPECT_EQ(CountOf(Expanded(path), "/Subtype /Form"), 1u);
    // Renders the first sheet, the upright one.
    const Picture picture = RenderWithPdfium(path, 300, 300);
    ASSERT_EQ(picture.width, 300);
    EXPECT_EQ(Describe(Quarters(picture, 100, 100)),
              Describe({Ink::White, Ink::Blue, Ink::Red, Ink::White}));
}

TEST_F(PlaceOnSheetTest, ContentThatRefersToItselfFailsThePlacementWithAMessage)
{
    PDDoc document = NewSource({TwoSquares});
    PDPage page = host::Model().DocAcquirePage(document, 0);
    CosObj contents = host::Cos().DictGet(host::Model().PageGetCosObj(page), "Contents");
    // The stream's dictionary now contains the stream itself. A copy that follows each value
    // without noticing the loop would not come to an end.
    host::Cos().DictPut(contents, "Loop", contents);
    host::Model().PageRelease(page);
    const std::string source = PathOf("looping.pdf");
    Save(document, source);
    host::Model().DocClose(document);

    StartSheet();
    // Cleared first, so that a true afterwards comes from this placement. The failure is recorded
    // on acro and does not leave PlaceOnSheet as an exception, unlike the missing page and file in
    // MissingPagesAndFilesAreReported.
    acro.commandFailed = false;
    EXPECT_NO_THROW(
        acro.PlaceOnSheet(*Placement(source, 0, CommandRect{0, 0, 100, 100}, {0, 0}, {0, 100})));
    EXPECT_TRUE(acro.commandFailed) << "the command is recorded as failed";
    EXPECT_FALSE(acro.errorTexts.empty());
    // A failed placement must leave no half-built element on the sheet.
    EXPECT_EQ(host::EditRead().ContentGetNumElems(acro.currentContent), 0);
}

// A source whose Separation space names its page tree as the tint
// transform, through both roads of copying: the copier's own, and the
// viewer's whole-object copy taken once an output has copied many objects.
TEST_F(PlaceOnSheetTest, AColourSpaceThatRefersToThePageTreeLeavesTheTreeBehind)
{
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /ColorSpace << "
        "/CS0 [/Separation /Gold /DeviceCMYK 2 0 R] >> >> /Contents 4 0 R >>",
        "<< /Length 31 >>\nstream\n/CS0 cs 1 scn 10 10 80 80 re f\nendstream",
    };
    const std::string pdf = ObjectsPdf(objects);

    for (const bool budgetSpent : {false, true})
    {
        SCOPED_TRACE(budgetSpent ? "whole-object copy" : "element by element");
        // A file of its own each time: a page once copied element by element
        // is always copied so again.
        const std::string source = PathOf(budgetSpent ? "whole.pdf" : "elements.pdf");
        std::ofstream(source, std::ios::binary) << pdf;
        StartSheet();
        // One past the budget makes the copier take the whole-object road at once, without really
        // copying that many objects.
        if (budgetSpent)
            acro.copier.SetCopiedSoFar(DataCopyCos::CopyBudget + 1);
        acro.PlaceOnSheet(*Placement(source, 0, CommandRect{0, 0, 100, 100}, {0, 0}, {0, 100}));
        // Makes sure that the two rounds really took different roads; otherwise both could pass on
        // the same one.
        EXPECT_EQ(acro.copier.lastCopyElementwise, !budgetSpent);
        EXPECT_TRUE(Messages().empty());
        const std::string shown = Expanded(SaveOutput(budgetSpent ? "whole-out.pdf" : "elements-out.pdf"));
        // The colour space itself must arrive. Without this check, dropping it altogether would
        // also leave just one page tree.
        EXPECT_NE(shown.find("/Gold"), std::string::npos) << shown;
        EXPECT_EQ(CountOf(shown, "/Type /Pages"), 1u) << "only the output's own page tree";
        // Closing the output frees every object it holds.
        acro.hostColours.Clear();
        host::InHostFrame([&] { host::Model().DocClose(acro.outputDocument); });
        acro.outputDocument = nullptr;
    }
}

TEST_F(PlaceOnSheetTest, MissingPagesAndFilesAreReported)
{
    const std::string source = Source("three.pdf", {TwoSquares, TwoSquares, TwoSquares});
    StartSheet();
    // A variable page beyond the file: the message names the page, nothing
    // is placed and the command goes on.
    auto beyond = Placement(source, 4, CommandRect{0, 0, 100, 100}, {0, 0}, {0, 100});
    beyond->boolA = true;
    EXPECT_NO_THROW(acro.PlaceOnSheet(*beyond));
    auto none = Placement(source, -1, CommandRect{0, 0, 100, 100}, {0, 0}, {0, 100});
    none->boolA = true;
    EXPECT_NO_THROW(acro.PlaceOnSheet(*none));
    std::vector<wxString> messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Page 5 of the file " + wxString::FromUTF8(source) + " was not found.");
    EXPECT_EQ(messages[1], "Page  of the file " + wxString::FromUTF8(source) + " was not found.");
    EXPECT_EQ(host::EditRead().ContentGetNumElems(acro.currentContent), 0);

    // Without fitting, the same page, or a missing file, fails the command.
    replies.clear();
    EXPECT_THROW(
        acro.PlaceOnSheet(*Placement(source, 4, CommandRect{0, 0, 100, 100}, {0, 0}, {0, 100})),
        std::exception);
    EXPECT_THROW(acro.PlaceOnSheet(*Placement(PathOf("absent.pdf"), 0, CommandRect{0, 0, 100, 100},
                                              {0, 0}, {0, 100})),
                 std::exception);
    messages = Messages();
    ASSERT_GE(messages.size(), 2u);
    // Other messages may come before it, so only the last one is compared, with the general PDF
    // error text.
    EXPECT_EQ(messages.back(), GetTextForKey("MSG/PDFERROR"));
    EXPECT_EQ(host::EditRead().ContentGetNumElems(acro.currentContent), 0);

    // A damaged source fails with the viewer's message, never a crash.
    const std::string damaged = PathOf("damaged.pdf");
    {
        std::ofstream out(damaged, std::ios::binary);
        out << "%PDF-1.4\nthis is no PDF at all\n";
    }
    replies.clear();
    EXPECT_THROW(
        acro.PlaceOnSheet(*Placement(damaged, 0, CommandRect{0, 0, 100, 100}, {0, 0}, {0, 100})),
        std::exception);
    EXPECT_FALSE(Messages().empty());

    // An empty path or no open sheet does nothing at all.
    replies.clear();
    EXPECT_NO_THROW(
        acro.PlaceOnSheet(*Placement("", 0, CommandRect{0, 0, 100, 100}, {0, 0}, {0, 100})));
    EndSheet();
    // The source exists and page 9 is beyond its end, which failed the command while a sheet was
    // open. Silence here shows that the missing sheet is noticed before the page is looked for.
    EXPECT_NO_THROW(
        acro.PlaceOnSheet(*Placement(source, 9, CommandRect{0, 0, 100, 100}, {0, 0}, {0, 100})));
    EXPECT_TRUE(Messages().empty());
}

// Free angles and quarter turns as the placement matrix maps one page
// point (10, 5), on a sheet 300 high with the origin at (50, 100).
TEST(SheetPlacement, PlacementMatrixMapsAPagePoint)
{
    // turns is 128 for a free angle, which angle then gives; 1 and 2 are quarter turns. x and y
    // are where the page point (10, 5) must land on the sheet, with y counted from the bottom.
    struct Case
    {
        const char* name;
        int turns;
        double angle;
        bool clockwise;
        bool shiftUp;
        double scaleX, scaleY;
        double x, y;
    };
    // Target 30 wide, 40 high. Free angle 90 counter-clockwise: (-5, 10);
    // clockwise after the shift (-30, 0): (-20, 5) turned to (5, 20);
    // shifted up (0, 40): (10, 45) turned to (45, -10). Quarter turn 1 with
    // scales 2 and 3: (5, -10) scaled by (3, 2) to (15, -20). The origin
    // adds (50, 200).
    const Case cases[] = {
        {"free, counter-clockwise", 128, 90, false, false, 1, 1, 45, 210},
        {"free, clockwise", 128, 90, true, false, 1, 1, 55, 220},
        {"free, clockwise, shifted up", 128, 90, true, true, 1, 1, 95, 190},
        {"quarter turn with scales", 1, 90, false, false, 2, 3, 65, 180},
        {"half turn", 2, 180, false, false, 1, 1, 40, 195},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SheetPlacement p;
        p.unit = UnitPoint;
        p.turns = c.turns;
        p.angle = c.angle;
        p.turnClockwise = c.clockwise;
        p.shiftUp = c.shiftUp;
        p.scaleX = c.scaleX;
        p.scaleY = c.scaleY;
        p.originX = 50;
        p.originY = 100;
        // The shifts of the free angle come from this target: its width of 30 moves the page left
        // before a clockwise turn, and its height of 40 moves it up when shiftUp is set.
        p.target = FRect(50, 100, 30, 40);
        // The sheet's height turns the origin's distance from the top into one from the bottom:
        // 300 - 100 = 200. A half turn, for example, sends (10, 5) to (-10, -5) and with the
        // origin (50, 200) to (40, 195). The tolerance allows for sines and cosines that are not
        // exact.
        const PlaceMatrix m = p.PlacementMatrix(300);
        EXPECT_NEAR(m.a * 10 + m.c * 5 + m.h, c.x, 1e-4);
        EXPECT_NEAR(m.b * 10 + m.d * 5 + m.v, c.y, 1e-4);
    }
}

TEST(SheetPlacement, CommandFieldsBecomeThePlacement)
{
    CommandData command;
    command.path = "a.pdf";
    command.page = 2;
    // Two different scales, so that an exchange can be seen: the 2 must end up in scaleY and the 3
    // in scaleX.
    command.values[0] = 2.0;
    command.values[1] = 3.0;
    command.pageBox = 1;
    command.byteB = 1;
    command.flagB = true;
    command.boolA = true;
    command.byteA = 1;
    command.text3 = "Marks";
    // Four different numbers, so that a mixed-up order of the fields would show in cacheBox.y.
    command.rect3 = CommandRect{1, 2, 3, 4};
    SheetPlacement p = SheetPlacement::FromCommand(command);
    // The page's own quarter turn exchanges the scales.
    EXPECT_EQ(p.scaleX, 3.0);
    EXPECT_EQ(p.scaleY, 2.0);
    EXPECT_FALSE(p.clip);
    EXPECT_TRUE(p.mirror);
    EXPECT_TRUE(p.fitToTarget);
    EXPECT_TRUE(p.turnClockwise);
    EXPECT_EQ(p.layerName, "Marks");
    EXPECT_EQ(p.cacheBox.y, 2.0);

    // A mark page that carries one scale uses it for both axes.
    CommandData mark;
    // Only the first scale is set and the other fields keep their defaults, so this command also
    // shows that a placement is clipped unless byteB says otherwise.
    mark.values[0] = 0.5;
    p = SheetPlacement::FromCommand(mark);
    EXPECT_EQ(p.scaleX, 0.5);
    EXPECT_EQ(p.scaleY, 0.5);
    EXPECT_TRUE(p.clip);
}
