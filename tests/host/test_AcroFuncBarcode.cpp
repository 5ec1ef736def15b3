// Barcode marks drawn into a sheet page through the viewer's tables: real
// symbols encoded by the barcode library must scan from the rendered
// output, and the frame must put the symbol where position, angle and the
// back-side turn say.

#include "PlaceTestSupport.h"

#include "BarcodeCommand.h"
#include "BarcodeLibrary.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace placetest;

namespace
{

// The shapes of a symbol encoded by the barcode library at the scale, as
// the marks code lists them: bars, bullseye discs alternating dark and
// light, and each hexagon as its six sides.
std::unique_ptr<BarcodeShapeList> Encode(int symbology, const std::string& data, float scale)
{
    auto list = std::make_unique<BarcodeShapeList>();
    zint_symbol* symbol = ZBarcode_Create();
    EXPECT_NE(symbol, nullptr);
    if (!symbol)
        return list;
    symbol->symbology = symbology;
    symbol->scale = scale;
    EXPECT_LT(ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()),
                              static_cast<int>(data.size())),
              ZINT_ERROR)
        << symbol->errtxt;
    EXPECT_LT(ZBarcode_Buffer_Vector(symbol, 0), ZINT_ERROR) << symbol->errtxt;
    if (!symbol->vector)
    {
        ZBarcode_Delete(symbol);
        return list;
    }
    std::vector<BarcodeShape>& shapes = list->shapes;
    shapes.push_back(BarcodeShape{BarcodeShapeSymbol, 0, 0, symbol->vector->width, symbol->vector->height, 1, {}});
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        shapes.push_back(BarcodeShape{BarcodeShapeRect, r->x, r->y, r->width, r->height, 1, {}});
    // A ring of the bullseye is a dark disc with a light one inside.
    for (const zint_vector_circle* c = symbol->vector->circles; c; c = c->next)
    {
        shapes.push_back(BarcodeShape{BarcodeShapeCircle, c->x, c->y, (c->diameter + c->width) / 2.0, 0.0, 1, {}});
        if (c->width > 0)
            shapes.push_back(
                BarcodeShape{BarcodeShapeCircle, c->x, c->y, (c->diameter - c->width) / 2.0, 0.0, 0, {}});
    }
    for (const zint_vector_hexagon* h = symbol->vector->hexagons; h; h = h->next)
    {
        double px[6], py[6];
        for (int i = 0; i < 6; ++i)
        {
            const double a = (90.0 + 60.0 * i) * M_PI / 180.0;
            px[i] = h->x + h->diameter / 2.0 * std::cos(a);
            py[i] = h->y - h->diameter / 2.0 * std::sin(a);
        }
        for (int i = 0; i < 6; ++i)
            shapes.push_back(BarcodeShape{BarcodeShapeHexagonSide, px[i], py[i], px[(i + 1) % 6], py[(i + 1) % 6], 1, {}});
    }
    for (const zint_vector_string* t = symbol->vector->strings; t; t = t->next)
        shapes.push_back(BarcodeShape{BarcodeShapeText, t->x, t->y, t->width, t->fsize, 1,
                                      wxString::FromUTF8(reinterpret_cast<const char*>(t->text), t->length)});
    ZBarcode_Delete(symbol);
    return list;
}

BarcodeShape Symbol(double width, double height)
{
    return BarcodeShape{BarcodeShapeSymbol, 0, 0, width, height, 1, {}};
}

BarcodeShape Bar(double x, double y, double width, double height)
{
    return BarcodeShape{BarcodeShapeRect, x, y, width, height, 1, {}};
}

BarcodeShape Side(double x1, double y1, double x2, double y2)
{
    return BarcodeShape{BarcodeShapeHexagonSide, x1, y1, x2, y2, 1, {}};
}

BarcodeShape Text(const char* text)
{
    return BarcodeShape{BarcodeShapeText, 5, 5, 20, 8, 1, wxString(text)};
}

// A grey-level raster read from a binary PGM file.
struct Gray
{
    int width = 0;
    int height = 0;
    std::string pixels;
    int at(int x, int y) const { return static_cast<unsigned char>(pixels[size_t(y) * width + x]); }
};

Gray ReadPgm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max = 0;
    Gray gray;
    in >> magic >> gray.width >> gray.height >> max;
    in.get();
    gray.pixels.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(magic, "P5");
    EXPECT_EQ(gray.pixels.size(), size_t(gray.width) * gray.height);
    return gray;
}

class BarcodeMarkTest : public PlaceFixture
{
protected:
    const Barva black{0, 0, 0, 1};
    const Barva white{0, 0, 0, 0};
    const Barva none{ColourKindNone};

    // Draws the shapes with their top-left corner at (x, y) from the sheet's
    // top-left corner, in points, as the draw-mark dispatch hands them on.
    bool Draw(std::unique_ptr<BarcodeShapeList> shapes, double x, double y, double angle = 0,
              bool mirrored = false, bool turned = false, const Barva* line = nullptr,
              const Barva* fill = nullptr)
    {
        CommandData command;
        command.kind = BarcodeShapeSymbol;
        command.unit = UnitPoint;
        command.angle = angle;
        command.byteA = mirrored ? 1 : 0;
        command.flagB = turned;
        command.text2 = "DejaVu Sans";
        command.intA = 90;
        command.intB = 90;
        command.drawData = std::move(shapes);
        const CommandPoint p{x, acro.sheetHeight - y};
        return host::InHostFrame(
            [&]
            {
                acro.DrawBarcodeMark(nullptr, p, line ? line : &black, fill ? fill : &white, UnitPoint,
                                     command);
            },
            [&](const HostError& error) { errorText = host::HostErrorText(error); });
    }

    int32_t ElementCount() const { return host::EditRead().ContentGetNumElems(acro.currentContent); }

    // The saved output rendered at the resolution; the file of the page.
    std::string Render(const std::string& pdf, int dpi, const char* format)
    {
        const std::string prefix = PathOf("render");
        int status = -1;
        const std::string output = RunOutput("pdftoppm -r " + std::to_string(dpi) + " -" + format + " -singlefile '" +
                                                 pdf + "' '" + prefix + "'",
                                             &status);
        EXPECT_EQ(status, 0) << output;
        return prefix + (std::string(format) == "png" ? ".png" : ".pgm");
    }

    wxString errorText;
};

TEST_F(BarcodeMarkTest, Code128AndQrScanFromTheSavedSheet)
{
    StartSheet(700, 300);
    ASSERT_TRUE(Draw(Encode(BARCODE_CODE128, "VORLEX-128", 1.0f), 30, 40));
    ASSERT_TRUE(Draw(Encode(BARCODE_QRCODE, "Radozur QR 42", 3.0f), 480, 40));
    for (const wxString& message : Messages())
        ADD_FAILURE() << message;
    const std::string pdf = SaveOutput("codes.pdf");

    int status = -1;
    // The human-readable line under the bars is real text.
    const std::string text = RunOutput("pdftotext -bbox '" + pdf + "' -", &status);
    const size_t word = text.find("<word ");
    ASSERT_NE(word, std::string::npos) << text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + word, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin,
                          &yMin, &xMax, &yMax),
              4);
    EXPECT_NE(text.find(">VORLEX-128</word>"), std::string::npos) << text;
    // The library centres the line on x 145 with its baseline at y 115.4 of
    // the symbol, whose corner is at (30, 40).
    EXPECT_NEAR((xMin + xMax) / 2, 175.0, 0.5);
    EXPECT_LT(yMin, 155.4);
    EXPECT_GT(yMax, 155.4);
    const std::string scanned = RunOutput("zbarimg -q '" + Render(pdf, 300, "png") + "'", &status);
    EXPECT_EQ(status, 0) << scanned;
    EXPECT_NE(scanned.find("CODE-128:VORLEX-128"), std::string::npos) << scanned;
    EXPECT_NE(scanned.find("QR-Code:Radozur QR 42"), std::string::npos) << scanned;
}

// A symbol of 40 x 20 points whose only bar is its left quarter, drawn with
// the top-left corner at (100, 100) of a 200-point sheet, no background.
// Sample points are pixels at 72 dpi from the top-left corner, worked out by
// hand from where the corner and the angle put the bar.
TEST_F(BarcodeMarkTest, FramePlacesTheSymbolByAngleAndBackSideTurn)
{
    struct Case
    {
        const char* name;
        double angle;
        bool mirrored;
        bool turned;
        int darkX, darkY;
        int lightX, lightY;
    };
    const Case cases[] = {
        // Bar at x 100..110, y 100..120.
        {"front", 0, false, false, 105, 110, 95, 110},
        // Extends to the left: bar at x 60..70, y 100..120.
        {"back", 0, true, false, 65, 110, 105, 110},
        // Only turned about the point: bar at x 100..110, y 80..100.
        {"back turned", 0, true, true, 105, 90, 105, 110},
        // A quarter turn counter-clockwise: bar at x 100..120, y 90..100.
        {"front at 90", 90, false, false, 115, 95, 105, 110},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartSheet(200, 200);
        auto shapes = std::make_unique<BarcodeShapeList>();
        shapes->shapes = {Symbol(40, 20), Bar(0, 0, 10, 20)};
        ASSERT_TRUE(Draw(std::move(shapes), 100, 100, c.angle, c.mirrored, c.turned, &black, &none));
        const std::string pdf = SaveOutput("frame.pdf");
        const Gray gray = ReadPgm(Render(pdf, 72, "gray"));
        ASSERT_EQ(gray.width, 200);
        EXPECT_LT(gray.at(c.darkX, c.darkY), 64);
        EXPECT_GT(gray.at(c.lightX, c.lightY), 192);
        host::InHostFrame([&] { host::Model().DocClose(acro.outputDocument); });
        acro.outputDocument = nullptr;
    }
}

// Runs of like shapes are one element each; a text ends a run; the
// background comes first and a missing colour leaves its part out.
TEST_F(BarcodeMarkTest, ElementsPerRunAndColour)
{
    struct Case
    {
        const char* name;
        bool line;
        bool fill;
        int32_t elements;
    };
    const Case cases[] = {
        // Background, 40 bars, the text, 2 bars.
        {"both colours", true, true, 4},
        {"no background", true, false, 3},
        {"no bar colour", false, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartSheet(300, 100);
        auto shapes = std::make_unique<BarcodeShapeList>();
        shapes->shapes.push_back(Symbol(200, 50));
        for (int i = 0; i < 40; ++i)
            shapes->shapes.push_back(Bar(i * 4.0, 0, 2, 40));
        shapes->shapes.push_back(Text("123"));
        shapes->shapes.push_back(Bar(170, 0, 2, 40));
        shapes->shapes.push_back(Bar(180, 0, 2, 40));
        ASSERT_TRUE(Draw(std::move(shapes), 10, 10, 0, false, false, c.line ? &black : &none,
                         c.fill ? &white : &none));
        ASSERT_EQ(ElementCount(), c.elements);
        if (c.line)
        {
            // The first run: 40 rectangles of 5 numbers each.
            PDEElement bars = host::EditRead().ContentGetElem(acro.currentContent, c.fill ? 1 : 0);
            EXPECT_EQ(host::EditRead().PathGetData(bars, nullptr, 0), 40 * 5);
            PDEElement last = host::EditRead().ContentGetElem(acro.currentContent, c.elements - 1);
            EXPECT_EQ(host::EditRead().PathGetData(last, nullptr, 0), 2 * 5);
        }
        EndSheet();
        host::InHostFrame([&] { host::Model().DocClose(acro.outputDocument); });
        acro.outputDocument = nullptr;
    }
}

TEST_F(BarcodeMarkTest, MaxicodeDrawsHexagonsAndRings)
{
    StartSheet(200, 200);
    auto shapes = Encode(BARCODE_MAXICODE, "VORLEX RADOZUR", 1.0f);
    size_t sides = 0;
    size_t circles = 0;
    for (const BarcodeShape& shape : shapes->shapes)
    {
        sides += shape.kind == BarcodeShapeHexagonSide;
        circles += shape.kind == BarcodeShapeCircle;
    }
    ASSERT_GT(sides, 0u);
    ASSERT_EQ(sides % 3, 0u);
    ASSERT_GT(circles, 1u);
    ASSERT_TRUE(Draw(std::move(shapes), 20, 20));
    const std::string expanded = Expanded(SaveOutput("maxicode.pdf"));
    // The bullseye's discs alternate dark and light: one even-odd fill.
    EXPECT_EQ(CountOf(expanded, "\nf*\n"), 1u) << expanded.substr(0, 2000);
    // Every group of three sides is one closed subpath, every circle too.
    EXPECT_EQ(CountOf(expanded, "\nh\n"), sides / 3 + circles);
}

// The bullseye as the marks code converts it prints as rings: light at the
// centre and between the dark rings, dark on each ring's centre line. The
// places come from the library's own ring list.
TEST_F(BarcodeMarkTest, MaxicodeBullseyeFromTheMarksCodeHasLightRings)
{
    zint_symbol* symbol = ZBarcode_Create();
    ASSERT_NE(symbol, nullptr);
    symbol->symbology = BARCODE_MAXICODE;
    symbol->scale = 2.0f;
    const std::string data = "VORLEX RADOZUR";
    ASSERT_LT(ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()), int(data.size())),
              ZINT_ERROR);
    auto shapes = std::make_unique<BarcodeShapeList>();
    ASSERT_TRUE(AddZintVectorShapes(*symbol, *shapes));
    struct Ring
    {
        double x, y, diameter, width;
    };
    std::vector<Ring> rings;
    for (const zint_vector_circle* c = symbol->vector->circles; c; c = c->next)
        rings.push_back(Ring{c->x, c->y, c->diameter, c->width});
    ZBarcode_Delete(symbol);
    ASSERT_EQ(rings.size(), 3u);
    std::sort(rings.begin(), rings.end(), [](const Ring& a, const Ring& b) { return a.diameter < b.diameter; });
    for (const Ring& ring : rings)
        ASSERT_GT(ring.width, 0.0) << "the library draws rings with a width";

    StartSheet(200, 200);
    ASSERT_TRUE(Draw(std::move(shapes), 20, 20));
    const Gray gray = ReadPgm(Render(SaveOutput("bullseye.pdf"), 288, "gray"));
    // 4 pixels a point; the symbol's corner at (20, 20) points.
    auto at = [&](double x, double y) { return gray.at(int((20 + x) * 4), int((20 + y) * 4)); };
    const double cx = rings[0].x, cy = rings[0].y;
    EXPECT_GT(at(cx, cy), 192) << "the centre is light";
    for (size_t i = 0; i < rings.size(); ++i)
    {
        SCOPED_TRACE(i);
        const double middle = rings[i].diameter / 2;
        EXPECT_LT(at(cx + middle, cy), 64) << "on the ring";
        EXPECT_LT(at(cx, cy - middle), 64) << "on the ring";
        if (i + 1 < rings.size())
        {
            const double gap = (middle + rings[i].width / 2 + rings[i + 1].diameter / 2 - rings[i + 1].width / 2) / 2;
            EXPECT_GT(at(cx + gap, cy), 192) << "between two rings";
            EXPECT_GT(at(cx - gap, cy), 192) << "between two rings";
        }
    }
}

// A hexagon needs all three of its parts; a list that breaks off is refused
// as a whole, before anything reaches the sheet.
TEST_F(BarcodeMarkTest, IncompleteHexagonGroupIsRefused)
{
    const std::vector<std::vector<BarcodeShape>> lists = {
        {Symbol(30, 30), Side(0, 0, 1, 0), Side(1, 0, 1, 1)},
        {Symbol(30, 30), Side(0, 0, 1, 0), Side(1, 0, 1, 1), Side(1, 1, 0, 1), Side(0, 1, 0, 0)},
        {Symbol(30, 30), Side(0, 0, 1, 0), Side(1, 0, 1, 1), Text("x"), Side(1, 1, 0, 1)},
        {Side(0, 0, 1, 0), Side(1, 0, 1, 1), Side(1, 1, 0, 1)},
        {},
    };
    StartSheet(100, 100);
    for (const auto& list : lists)
    {
        auto shapes = std::make_unique<BarcodeShapeList>();
        shapes->shapes = list;
        errorText.clear();
        EXPECT_FALSE(Draw(std::move(shapes), 10, 10));
        EXPECT_FALSE(errorText.empty());
        EXPECT_EQ(ElementCount(), 0);
    }
    // A command without any shape list is refused the same way.
    CommandData command;
    EXPECT_FALSE(host::InHostFrame(
        [&] { acro.DrawBarcodeMark(nullptr, CommandPoint{1, 1}, &black, &white, UnitPoint, command); }));
    EXPECT_EQ(ElementCount(), 0);
}

// Through the draw-mark dispatch, in millimetres: the bar of the symbol
// above lands at 100 points from the left and top edges; a broken hexagon
// fails the mark with its error and draws nothing.
TEST_F(BarcodeMarkTest, DrawMarkPlacesBarcodesInTheDocumentUnitAndReportsRefusals)
{
    StartSheet(200, 200);
    acro.PageHeightFixed = 200 * 65536;
    auto mark = [&](std::vector<BarcodeShape> list)
    {
        auto command = std::make_unique<CommandData>();
        command->kind = BarcodeShapeSymbol;
        command->unit = UnitMillimetre;
        command->point = CommandPoint{100 * PointInMillimetres, 100 * PointInMillimetres};
        command->colour1.emplace(black);
        command->colour2.emplace(none);
        command->requestor = 3;
        auto shapes = std::make_unique<BarcodeShapeList>();
        shapes->shapes = std::move(list);
        command->drawData = std::move(shapes);
        acro.DrawMark(*command);
    };
    mark({Symbol(30, 30), Side(0, 0, 1, 0), Side(1, 0, 1, 1)});
    EXPECT_EQ(ElementCount(), 0);
    ASSERT_EQ(acro.errorTexts.size(), 1u);
    EXPECT_TRUE(acro.errorTexts[0].StartsWith("DRAW: ")) << acro.errorTexts[0];

    mark({Symbol(40, 20), Bar(0, 0, 10, 20)});
    const Gray gray = ReadPgm(Render(SaveOutput("dispatch.pdf"), 72, "gray"));
    ASSERT_EQ(gray.width, 200);
    EXPECT_LT(gray.at(105, 110), 64);
    EXPECT_GT(gray.at(115, 110), 192);
    EXPECT_GT(gray.at(95, 110), 192);
}

} // namespace
