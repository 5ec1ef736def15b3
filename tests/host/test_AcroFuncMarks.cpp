#include "PlaceTestSupport.h"

#include "BarcodeCommand.h"
#include "BarcodeLibrary.h"
#include "CustomMark.h"
#include "DataProstredi.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "MarkCommands.h"
#include "Montaz.h"
#include "RecordingCommandSink.h"
#include "TextAttr.h"
#include "TextTable.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

using namespace placetest;

// Marks drawn on an open sheet page, read back element by element through
// the viewer's tables, and a sheet of printer's marks sent by the marks
// code, saved and rendered.
namespace
{

constexpr Fixed One = 0x10000;

// The text with every run of white space made one blank.
std::string Flat(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (!blank)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    return out;
}

Fixed Pt(double points)
{
    return ToFixedPoints(points, UnitPoint);
}

// One element of the sheet's content as the tests look at it.
struct Seen
{
    std::vector<Fixed> data;
    Fixed width = 0;
    uint32_t paint = 0;
    PDEElement clip = nullptr;
    FixedMatrix matrix;
    std::string fillSpace;
    std::string strokeSpace;
    Fixed fillGrey = 0; // the first component of the fill
};

// A path of move and line segments in points.
std::vector<Fixed> Segments(std::initializer_list<std::pair<int, std::pair<double, double>>> steps)
{
    std::vector<Fixed> data;
    for (const auto& step : steps)
    {
        data.push_back(step.first);
        data.push_back(Pt(step.second.first));
        data.push_back(Pt(step.second.second));
    }
    return data;
}

std::vector<Fixed> Line(double x0, double y0, double x1, double y1)
{
    return Segments({{PDEMoveTo, {x0, y0}}, {PDELineTo, {x1, y1}}});
}

class MarkDrawTest : public PlaceFixture
{
protected:
    void SetUp() override
    {
        PlaceFixture::SetUp();
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }

    // A sheet of 300 by 300 points.
    void Sheet(double width = 300, double height = 300)
    {
        StartSheet(width, height);
        acro.PageHeightFixed = Pt(height);
    }

    static std::unique_ptr<CommandData> Mark(int kind, double x, double y)
    {
        auto command = std::make_unique<CommandData>();
        command->kind = kind;
        command->point = CommandPoint{x, y};
        command->unit = UnitPoint;
        command->style = UnitPoint;
        command->colour1.emplace(ColourKindBlack);
        command->colour2.emplace(ColourKindNone);
        return command;
    }

    std::vector<Seen> Elements() const
    {
        std::vector<Seen> out;
        const PDFEditReadTable& read = host::EditRead();
        const int32_t count = read.ContentGetNumElems(acro.currentContent);
        for (int32_t i = 0; i < count; ++i)
        {
            PDEElement element = read.ContentGetElem(acro.currentContent, i);
            if (read.ObjectGetType(element) != PDEPathType)
                continue;
            Seen seen;
            seen.data.resize(static_cast<size_t>(read.PathGetData(element, nullptr, 0)));
            read.PathGetData(element, seen.data.data(), static_cast<int32_t>(seen.data.size()));
            seen.paint = read.PathGetPaintOp(element);
            seen.clip = read.ElementGetClip(element);
            read.ElementGetMatrix(element, &seen.matrix);
            PDEGraphicState gs;
            if (read.ElementGetGState(element, &gs))
            {
                seen.width = gs.lineWidth;
                if (gs.fill.space)
                    seen.fillSpace = read.ColorSpaceGetName(gs.fill.space);
                if (gs.stroke.space)
                    seen.strokeSpace = read.ColorSpaceGetName(gs.stroke.space);
                seen.fillGrey = gs.fill.value.comps[3];
            }
            out.push_back(seen);
        }
        return out;
    }

    // The rectangles (x, y, width, height in points) of a clip's one path.
    static std::vector<std::vector<double>> ClipRects(PDEElement clip)
    {
        std::vector<std::vector<double>> rects;
        const PDFEditReadTable& read = host::EditRead();
        if (!clip || read.ClipGetNumElems(clip) != 1)
            return rects;
        PDEElement path = read.ClipGetElem(clip, 0);
        std::vector<Fixed> data(static_cast<size_t>(read.PathGetData(path, nullptr, 0)));
        read.PathGetData(path, data.data(), static_cast<int32_t>(data.size()));
        for (size_t i = 0; i + 4 < data.size(); i += 5)
        {
            EXPECT_EQ(data[i], PDERect);
            rects.push_back({data[i + 1] / 65536.0, data[i + 2] / 65536.0, data[i + 3] / 65536.0,
                             data[i + 4] / 65536.0});
        }
        return rects;
    }
};

// Fixed values agree to a few 65536ths of a point (more for curves, whose
// control points go through the host's fixed constant).
void ExpectData(const std::vector<Fixed>& expected, const std::vector<Fixed>& actual,
                const char* what, Fixed tolerance = 2)
{
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << what << " value " << i;
}

TEST_F(MarkDrawTest, LinesAndTheirUnderlaysSitWhereTheyAreSent)
{
    // Point (100, 50) from the top of a 300 pt sheet is y 250 in PDF space.
    struct Case
    {
        const char* name;
        int kind;
        double length, width, angle;
        bool mirrored;
        bool underlay;
        std::vector<Fixed> segment;
        Fixed underlayWidth;
    };
    const Case cases[] = {
        // Half a point is more than 0.25 pt: 0.25 + 2 x 0.5.
        {"horizontal", 0, 20, 0.25, 0, false, true, Line(90, 250, 110, 250), Pt(1.25)},
        // The dash pattern starts at the other end.
        {"mirrored horizontal", 0, 20, 0.25, 0, true, false, Line(110, 250, 90, 250), 0},
        // 1 pt is not below half a point: three times the width.
        {"vertical", 1, 20, 1, -90, false, true, Line(100, 240, 100, 260), Pt(3)},
        {"angled up", 26, 20, 1, 90, false, false, Line(100, 250, 100, 270), 0},
        {"angled 30", 26, 20, 1, 30, false, false,
         Line(100, 250, 100 + 20 * std::sqrt(3.0) / 2, 260), 0},
        // Mirrored: towards the left and turned clockwise.
        {"mirrored angled", 26, 20, 1, 30, true, false,
         Line(100, 250, 100 - 20 * std::sqrt(3.0) / 2, 260), 0},
    };
    for (const Case& c : cases)
    {
        Sheet();
        auto command = Mark(c.kind, 100, 50);
        command->values[0] = c.length;
        command->values[1] = c.width;
        command->angle = c.angle;
        command->byteA = c.mirrored ? 1 : 0;
        if (c.underlay)
            command->colour2.emplace(ColourKindWhite);
        acro.DrawMark(*command);
        const std::vector<Seen> seen = Elements();
        ASSERT_EQ(seen.size(), c.underlay ? 2u : 1u) << c.name;
        const Seen& line = seen.back();
        ExpectData(c.segment, line.data, c.name);
        EXPECT_EQ(line.paint, PDEStroke) << c.name;
        EXPECT_EQ(line.width, Pt(c.width)) << c.name;
        EXPECT_EQ(line.clip, nullptr) << c.name;
        if (c.underlay)
        {
            ExpectData(c.segment, seen.front().data, c.name);
            EXPECT_EQ(seen.front().width, c.underlayWidth) << c.name;
            EXPECT_EQ(seen.front().fillGrey, 0) << c.name << ": the underlay is white paper";
            EXPECT_EQ(line.fillGrey, One) << c.name;
        }
        EndSheet();
    }
}

TEST_F(MarkDrawTest, BoxClipsLinesAndTheUnderlayOfAnAngledLineOnly)
{
    Sheet();
    // A sheet clip stands for the content rectangle; the box replaces it.
    acro.sheetClip = host::EditWrite().ClipCreate();
    const auto box = std::vector<double>{80, 240, 40, 20};
    for (int kind : {0, 26})
    {
        auto command = Mark(kind, 100, 50);
        command->values[0] = 20;
        command->values[1] = 1;
        command->rect2 = CommandRect{80, 40, 40, 20};
        command->colour2.emplace(ColourKindWhite);
        acro.DrawMark(*command);
    }
    // An empty box: only the sheet clip.
    auto plain = Mark(0, 100, 50);
    plain->values[0] = 20;
    plain->values[1] = 1;
    acro.DrawMark(*plain);
    const std::vector<Seen> seen = Elements();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(ClipRects(seen[0].clip), std::vector<std::vector<double>>{box}) << "underlay of 0";
    EXPECT_EQ(ClipRects(seen[1].clip), std::vector<std::vector<double>>{box}) << "line 0";
    EXPECT_EQ(ClipRects(seen[2].clip), std::vector<std::vector<double>>{box}) << "underlay of 26";
    EXPECT_EQ(seen[3].clip, acro.sheetClip) << "line 26 keeps the sheet clip";
    EXPECT_EQ(seen[4].clip, acro.sheetClip);
    EndSheet();
    host::EditWrite().ObjectRelease(acro.sheetClip);
    acro.sheetClip = nullptr;
}

TEST_F(MarkDrawTest, RectanglesAndEllipsesHangFromTheirTopLeftCorner)
{
    Sheet();
    const Barva black(ColourKindBlack);
    const Barva none(ColourKindNone);
    struct Case
    {
        int kind;
        const Barva* line;
        const Barva* fill;
        uint32_t paint; // 0: nothing drawn
    };
    const Case cases[] = {
        {7, &black, &black, PDEStroke | PDEFill},
        {7, &none, &black, PDEFill},
        {7, &black, &none, PDEStroke},
        {7, &none, &none, 0},
        {8, &black, &black, PDEStroke},
        {8, &none, &black, 0},
        {9, &black, &none, 0},
        {9, &none, &black, PDEFill},
        {4, &none, &black, PDEFill},
        {5, &black, &none, PDEStroke},
        {6, &black, &none, 0},
    };
    for (const Case& c : cases)
    {
        EndSheet();
        Sheet();
        auto command = Mark(c.kind, 10, 20);
        command->values[0] = 30;
        command->values[1] = 40;
        command->values[2] = 1;
        command->colour1.emplace(*c.line);
        command->colour2.emplace(*c.fill);
        acro.DrawMark(*command);
        const std::vector<Seen> seen = Elements();
        ASSERT_EQ(seen.size(), c.paint ? 1u : 0u) << c.kind;
        if (c.paint)
        {
            EXPECT_EQ(seen[0].paint, c.paint) << c.kind;
        }
    }

    // A rectangle of 30 by 40 at (10, 20): drawn at its anchor (10, 280)
    // and moved down by its height, so it covers y 240 to 280.
    EndSheet();
    Sheet();
    auto rect = Mark(9, 10, 20);
    rect->values[0] = 30;
    rect->values[1] = 40;
    rect->colour2.emplace(ColourKindBlack);
    acro.DrawMark(*rect);
    // An ellipse of 10 by 20 at (50, 50): centre (55, 260) before the move
    // of -20, four curves with control distances of 0.5523 the radii.
    auto ellipse = Mark(6, 50, 50);
    ellipse->values[0] = 10;
    ellipse->values[1] = 20;
    ellipse->colour2.emplace(ColourKindBlack);
    acro.DrawMark(*ellipse);
    // Turned by 90 degrees about its anchor: the rectangle's far corner
    // (30, -40) from the anchor becomes (40, 30).
    auto turned = Mark(9, 10, 20);
    turned->values[0] = 30;
    turned->values[1] = 40;
    turned->angle = 90;
    turned->colour2.emplace(ColourKindBlack);
    acro.DrawMark(*turned);

    const std::vector<Seen> seen = Elements();
    ASSERT_EQ(seen.size(), 3u);
    ExpectData({PDERect, Pt(10), Pt(280), Pt(30), Pt(40)}, seen[0].data, "rectangle");
    EXPECT_EQ(seen[0].matrix.h, 0);
    EXPECT_EQ(seen[0].matrix.v, Pt(-40));

    const Fixed kx = Pt(5 * 0.5522847498);
    const Fixed ky = Pt(10 * 0.5522847498);
    const Fixed cx = Pt(55), cy = Pt(260), rx = Pt(5), ry = Pt(10);
    ExpectData({PDEMoveTo, cx - rx, cy,      PDECurveTo,  cx - rx, cy - ky, cx - kx,
                cy - ry,   cx,      cy - ry, PDECurveTo,  cx + kx, cy - ry, cx + rx,
                cy - ky,   cx + rx, cy,      PDECurveTo,  cx + rx, cy + ky, cx + kx,
                cy + ry,   cx,      cy + ry, PDECurveTo,  cx - kx, cy + ry, cx - rx,
                cy + ky,   cx - rx, cy,      PDEClosePath},
               seen[1].data, "ellipse", 8);
    EXPECT_EQ(seen[1].matrix.v, Pt(-20));

    const FixedMatrix& m = seen[2].matrix;
    auto map = [&m](double x, double y)
    {
        return std::make_pair((m.a * x + m.c * y) / 65536.0 + m.h / 65536.0,
                              (m.b * x + m.d * y) / 65536.0 + m.v / 65536.0);
    };
    // The far corner (40, 280) is (30, -40) from the anchor (10, 280) after
    // the move; turned counter-clockwise by 90 degrees it is (40, 30).
    const auto corner = map(40, 280);
    EXPECT_NEAR(corner.first, 10 + 40, 0.01);
    EXPECT_NEAR(corner.second, 280 + 30, 0.01);
    const auto anchor = map(10, 280 + 40);
    EXPECT_NEAR(anchor.first, 10, 0.01);
    EXPECT_NEAR(anchor.second, 280, 0.01);
}

TEST_F(MarkDrawTest, RegistrationTargetDrawsItsUnderlayThenTheMarkInOrder)
{
    Sheet();
    auto command = Mark(13, 100, 100);
    command->values[0] = 10;
    command->values[1] = 10;
    command->values[2] = 0.5;
    command->colour2.emplace(ColourKindWhite);
    acro.DrawMark(*command);

    const std::vector<Seen> seen = Elements();
    ASSERT_EQ(seen.size(), 6u);
    // Underlay: 0.5 pt is not below half a point, so 1.5 pt, its disc
    // outlined with two thirds of that; then the black mark at 0.5 pt.
    const struct
    {
        uint32_t paint;
        Fixed width;
        Fixed grey;
        double firstX; // where the path starts
    } expected[] = {
        {PDEStroke, Pt(1.5), 0, 95},           // white cross and 0.86 circle
        {PDEStroke | PDEFill, Pt(1.0), 0, 97}, // white disc of 0.6
        {PDEStroke, Pt(1.5), 0, 97},           // white cross of half-arm 3
        {PDEStroke, Pt(0.5), One, 95},         // black cross and circle
        {PDEFill, Pt(0.5), One, 97},           // black disc
        {PDEStroke, Pt(0.5), 0, 97},           // white cross
    };
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(seen[i].paint, expected[i].paint) << i;
        EXPECT_NEAR(seen[i].width, expected[i].width, 1) << i;
        EXPECT_EQ(seen[i].fillGrey, expected[i].grey) << i;
        ASSERT_GE(seen[i].data.size(), 3u);
        EXPECT_NEAR(seen[i].data[1], Pt(expected[i].firstX), 1) << i;
        EXPECT_EQ(seen[i].data[2], Pt(200)) << i;
    }
    // The circle of the target: 0.86 of 10, its leftmost point at 95.7.
    EXPECT_EQ(seen[3].data[12], PDEMoveTo);
    EXPECT_NEAR(seen[3].data[13], Pt(100 - 4.3), 2);
}

TEST_F(MarkDrawTest, RegistrationClipIsItsBoxWithTheCutOutAreasLeftOut)
{
    Sheet();
    auto command = Mark(14, 100, 100);
    command->values[0] = 10;
    command->values[1] = 10;
    command->values[2] = 1;
    auto chain = std::make_unique<MarkClipChain>();
    for (CommandRect r : {CommandRect{0, 0, 100, 100}, CommandRect{40, 40, 20, 20}})
    {
        MarkClipNode node;
        node.rect = r;
        chain->nodes.push_back(node);
    }
    command->drawData = std::move(chain);
    acro.DrawMark(*command);

    // Rows from the top of a 300 pt sheet: 0..40 whole, 40..60 both sides
    // of the hole, 60..100 whole.
    const std::vector<Seen> seen = Elements();
    ASSERT_EQ(seen.size(), 1u);
    const std::vector<std::vector<double>> expected = {
        {0, 260, 100, 40}, {0, 240, 40, 20}, {60, 240, 40, 20}, {0, 200, 100, 40}};
    EXPECT_EQ(ClipRects(seen[0].clip), expected);

    // A box that is all cut out draws nothing.
    auto covered = Mark(14, 100, 100);
    covered->values[0] = 10;
    covered->values[1] = 10;
    auto whole = std::make_unique<MarkClipChain>();
    whole->nodes.resize(2);
    whole->nodes[0].rect = CommandRect{0, 0, 50, 50};
    whole->nodes[1].rect = CommandRect{-10, -10, 70, 70};
    covered->drawData = std::move(whole);
    acro.DrawMark(*covered);
    EXPECT_EQ(Elements().size(), 1u);
}

TEST_F(MarkDrawTest, CornerMarkAndTrianglesAreFilledOutlines)
{
    Sheet();
    // Corner 0 (upper left in the sheet's view) of the 10 pt square whose
    // top-left corner is (20, 30): y 260 to 270 in PDF space, arms 2 thick.
    auto corner = Mark(16, 20, 30);
    corner->values[0] = 10;
    corner->values[1] = 2;
    corner->intA = 0;
    // The marks code sends the corner's colour alone, as the line colour.
    corner->colour2.reset();
    acro.DrawMark(*corner);
    // A triangle pointing up, 8 wide and 6 high, apex at (50, 50).
    auto triangle = Mark(22, 50, 50);
    triangle->rect3 = CommandRect{0, 0, 8, 6};
    triangle->colour2.emplace(ColourKindBlack);
    acro.DrawMark(*triangle);

    const std::vector<Seen> seen = Elements();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].paint, PDEFill);
    ExpectData(Segments({{PDEMoveTo, {20, 260}},
                         {PDELineTo, {22, 260}},
                         {PDELineTo, {22, 268}},
                         {PDELineTo, {30, 268}},
                         {PDELineTo, {30, 270}},
                         {PDELineTo, {20, 270}},
                         {PDELineTo, {20, 260}}}),
               std::vector<Fixed>(seen[0].data.begin(), seen[0].data.end() - 1), "corner");
    EXPECT_EQ(seen[0].data.back(), PDEClosePath);
    ExpectData(Segments({{PDEMoveTo, {50, 250}},
                         {PDELineTo, {54, 244}},
                         {PDELineTo, {46, 244}},
                         {PDELineTo, {50, 250}}}),
               std::vector<Fixed>(seen[1].data.begin(), seen[1].data.end() - 1), "triangle");
}

TEST_F(MarkDrawTest, NothingIsDrawnWithoutAPageOrForUnknownKinds)
{
    auto command = Mark(0, 10, 10);
    command->values[0] = 5;
    acro.DrawMark(*command); // no sheet open: no crash, nothing
    Sheet();
    for (int kind : {2, 3, 11, 18, 19, 20, 21, 27})
    {
        auto other = Mark(kind, 10, 10);
        other->values[0] = 5;
        other->values[1] = 5;
        other->colour2.emplace(ColourKindBlack);
        acro.DrawMark(*other);
    }
    EXPECT_EQ(host::EditRead().ContentGetNumElems(acro.currentContent), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MarkDrawTest, TheSheetCorrectionLiesOnEveryPieceButNotOnALineBoxClip)
{
    Sheet();
    acro.sheetCorrectionOn = true;
    acro.SheetCorrectionMatrix = FixedMatrix();
    acro.SheetCorrectionMatrix.h = Pt(10);
    acro.SheetCorrectionMatrix.v = Pt(-5);
    auto line = Mark(0, 100, 50);
    line->values[0] = 20;
    line->values[1] = 1;
    line->rect2 = CommandRect{80, 40, 40, 20};
    line->colour2.emplace(ColourKindWhite);
    acro.DrawMark(*line);
    auto rect = Mark(9, 10, 20);
    rect->values[0] = 30;
    rect->values[1] = 40;
    rect->colour2.emplace(ColourKindBlack);
    acro.DrawMark(*rect);

    const std::vector<Seen> seen = Elements();
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& piece : {seen[0], seen[1]})
    {
        EXPECT_EQ(piece.matrix.h, Pt(10));
        EXPECT_EQ(piece.matrix.v, Pt(-5));
    }
    // The rectangle is moved down by its height, then corrected.
    EXPECT_EQ(seen[2].matrix.h, Pt(10));
    EXPECT_EQ(seen[2].matrix.v, Pt(-45));

    // The underlay's box clip is corrected with it; the line's is not.
    const PDFEditReadTable& read = host::EditRead();
    FixedMatrix clipMatrix;
    read.ElementGetMatrix(read.ClipGetElem(seen[0].clip, 0), &clipMatrix);
    EXPECT_EQ(clipMatrix.h, Pt(10));
    read.ElementGetMatrix(read.ClipGetElem(seen[1].clip, 0), &clipMatrix);
    EXPECT_EQ(clipMatrix.h, 0);
    acro.sheetCorrectionOn = false;
}

TEST_F(MarkDrawTest, SideMarkOnTheFrontFillsItsRectangle)
{
    ASSERT_TRUE(BuildSideMarkOutlines(UnitPoint));
    Sheet();
    // A side mark of 30 by 40 at (10, 20) from the top of a 300 pt sheet:
    // its outline spans x 10 to 40 and y 240 to 280 in PDF space.
    auto command = Mark(MarkShapeSideMark, 10, 20);
    command->rect2 = CommandRect{10, 20, 30, 40};
    command->intA = 0;
    command->flagA = false;
    command->colour1.reset();
    command->colour2.emplace(ColourKindBlack);
    command->text3 = wxS("Side");
    acro.DrawMark(*command);

    const std::vector<Seen> seen = Elements();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].paint, PDEFill);
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
    for (size_t i = 0; i + 2 < seen[0].data.size(); i += 3)
    {
        if (seen[0].data[i] == PDEClosePath)
            break;
        const double x = seen[0].data[i + 1] / 65536.0;
        const double y = seen[0].data[i + 2] / 65536.0;
        left = std::min(left, x), right = std::max(right, x);
        bottom = std::min(bottom, y), top = std::max(top, y);
    }
    EXPECT_NEAR(left, 10, 0.01);
    EXPECT_NEAR(right, 40, 0.01);
    EXPECT_NEAR(bottom, 240, 0.01);
    EXPECT_NEAR(top, 280, 0.01);
    EXPECT_TRUE(acro.layerMap.empty()) << "a side mark's name is no layer";
}

// On the back the outline is mirrored about the anchor the sender already
// mirrored; a mark that turns on the back stands on the other side of its
// anchor, as the canvas shows it. Box 30 by 40 at x 100, y 100 from the top
// of a 300 pt sheet; PDF y = 300 - y.
TEST_F(MarkDrawTest, SideMarkOnTheBackTurnsWhenItsMarkSaysSo)
{
    ASSERT_TRUE(BuildSideMarkOutlines(UnitPoint));
    const struct
    {
        const char* name;
        bool turned;
        double left, right, bottom, top;
    } cases[] = {
        // Mirrored to the left of the anchor, hanging down from it.
        {"not turned", false, 70, 100, 160, 200},
        // Turned half round: right of the anchor, standing up from it.
        {"turned", true, 100, 130, 200, 240},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Sheet();
        auto command = Mark(MarkShapeSideMark, 100, 100);
        command->rect2 = CommandRect{100, 100, 30, 40};
        command->intA = 0;
        command->byteA = 1;
        command->flagA = false; // the mark does not mirror on the back
        command->boolA = c.turned;
        command->colour1.reset();
        command->colour2.emplace(ColourKindBlack);
        acro.DrawMark(*command);
        const std::vector<Seen> seen = Elements();
        ASSERT_EQ(seen.size(), 1u);
        double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
        for (size_t i = 0; i + 2 < seen[0].data.size(); i += 3)
        {
            if (seen[0].data[i] == PDEClosePath)
                break;
            const double x = seen[0].data[i + 1] / 65536.0;
            const double y = seen[0].data[i + 2] / 65536.0;
            left = std::min(left, x), right = std::max(right, x);
            bottom = std::min(bottom, y), top = std::max(top, y);
        }
        EXPECT_NEAR(left, c.left, 0.01);
        EXPECT_NEAR(right, c.right, 0.01);
        EXPECT_NEAR(bottom, c.bottom, 0.01);
        EXPECT_NEAR(top, c.top, 0.01);
    }
}

TEST_F(MarkDrawTest, PiecesGoIntoTheirLayerOnlyWhenAsked)
{
    Sheet();
    auto layered = Mark(9, 10, 10);
    layered->values[0] = 20;
    layered->values[1] = 20;
    layered->colour2.emplace(ColourKindBlack);
    layered->text3 = wxS("Marks");
    acro.DrawMark(*layered);
    auto outside = Mark(9, 10, 10);
    outside->values[0] = 20;
    outside->values[1] = 20;
    outside->colour2.emplace(ColourKindBlack);
    outside->text3 = wxS("Marks");
    outside->flagA = false;
    acro.DrawMark(*outside);

    const PDFEditReadTable& read = host::EditRead();
    ASSERT_EQ(read.ContentGetNumElems(acro.currentContent), 2);
    PDEElement first = read.ContentGetElem(acro.currentContent, 0);
    ASSERT_EQ(read.ObjectGetType(first), PDEContainerType);
    EXPECT_STREQ(read.ContainerGetMCTag(first), "OC");
    EXPECT_EQ(read.ObjectGetType(read.ContentGetElem(acro.currentContent, 1)), PDEPathType);
    EXPECT_EQ(acro.layerMap.size(), 1u);
}

TEST_F(MarkDrawTest, AHostErrorWhileDrawingIsCountedAsADrawErrorAndShownWithoutRetry)
{
    // A barcode command without its shape list is refused by the host
    // calls of the barcode drawer.
    for (int retries : {1, 0})
    {
        Sheet();
        acro.retriesLeft = retries;
        acro.errorTexts.Clear();
        acro.commandFailed = false;
        replies.clear();
        auto command = Mark(17, 10, 10);
        acro.DrawMark(*command);
        ASSERT_EQ(acro.errorTexts.GetCount(), 1u) << retries;
        EXPECT_TRUE(acro.errorTexts[0].StartsWith(wxS("DRAW: "))) << acro.errorTexts[0];
        EXPECT_TRUE(acro.commandFailed);
        EXPECT_EQ(Messages().size(), retries ? 0u : 1u) << "shown only when no retry is left";
        EndSheet();
    }
}

TEST_F(MarkDrawTest, SpotAndRegistrationColoursBecomeSeparations)
{
    Sheet();
    auto spot = Mark(9, 10, 10);
    spot->values[0] = 20;
    spot->values[1] = 20;
    spot->colour2.emplace(wxS("Gold"), 0, 0.5, 1, 0, 1.0);
    acro.DrawMark(*spot);
    auto cross = Mark(14, 100, 100);
    cross->values[0] = 10;
    cross->values[1] = 10;
    cross->values[2] = 1;
    cross->colour1.emplace(ColourKindRegistration);
    acro.DrawMark(*cross);

    const std::string path = SaveOutput("spot.pdf");
    const std::string expanded = Flat(Expanded(path));
    EXPECT_NE(expanded.find("/Separation /Gold /DeviceCMYK"), std::string::npos) << expanded;
    EXPECT_NE(expanded.find("/Separation /All /DeviceCMYK"), std::string::npos) << expanded;
}

// ------------------------------------------------------------------
// A sheet of printer's marks as the marks code sends them.

// Portrait: 2 x 2 pages of 100 x 150 mm, trim box (30, 40, 200, 300) on a
// sheet of 260 x 380 mm.
class SheetOfMarksTest : public MarkDrawTest
{
protected:
    void BuildImposition()
    {
        montaz = std::make_unique<Montaz>(&document, 1, 0, nullptr);
        Montaz& m = *montaz;
        m.rowscount = 2;
        m.columnscount = 2;
        m.positions.Clear();
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
            {
                Pozice p;
                p.posleft = 30 + c * 100;
                p.postop = 40 + r * 150;
                p.poswidth = 100;
                p.posheight = 150;
                m.positions.Add(p);
            }
        m.impomarginleft = m.impomarginright = m.impomargintop = m.impomarginbottom = 20;
        m.ComputeTrimBox();
        m.sheetrect = FRect(0, 0, 260, 380);
    }

    DataProstredi document{UnitMillimetre, UnitPoint, nullptr};
    std::unique_ptr<Montaz> montaz;
    RecordingCommandSink sink;
};

struct Gray
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    int At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Gray RenderGray(const std::string& path, int dpi)
{
    Gray picture;
    int status = -1;
    RunOutput("pdftoppm -gray -aa no -aaVector no -r " + std::to_string(dpi) + " -singlefile '" +
                  path + "' '" + path + "'",
              &status);
    if (status != 0)
        return picture;
    std::ifstream file(path + ".pgm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    file >> magic >> picture.width >> picture.height >> maxValue;
    file.get();
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    file.read(reinterpret_cast<char*>(picture.pixels.data()),
              static_cast<std::streamsize>(picture.pixels.size()));
    if (magic != "P5" || !file)
        picture = Gray();
    return picture;
}

TEST_F(SheetOfMarksTest, EveryPrinterMarkKindIsDrawnAndCropMarksShowWhereTheyBelong)
{
    BuildImposition();
    Krizky& marks = montaz->GetKrizky();
    marks.markson = true;
    marks.trimon = marks.bleedon = marks.regon = marks.centreon = true;
    marks.colorbaron = marks.graybaron = marks.stripon = marks.infoon = true;
    {
        // Output only asks that a device context is given; none is touched,
        // and the toolkit belongs to the plug-in's GUI thread here.
        marks.infofontcache = wxFont();
        ScopedCommandQueue queue{&sink};
        int marker = 0;
        MarginRecord t, b, o;
        marks.DrawMarks(InteractiveRequestor, montaz.get(), reinterpret_cast<wxDC*>(&marker),
                        nullptr, false, false, montaz->arearect, MarginRecord(), 2, 2, wxS("Job"),
                        1, true, t, b, o, 260, true, montaz->sheetrect, true);
    }

    const double mm = 72 / 25.4;
    Sheet(260 * mm, 380 * mm);
    acro.PageHeightFixed = ToFixedPoints(380, UnitMillimetre);
    std::set<int> kinds;
    for (auto& entry : sink.Entries())
        if (entry.code == CmdDrawMark)
        {
            kinds.insert(entry.record->kind);
            acro.DrawMark(*entry.record);
        }
    // Lines, registration targets and the bars' patches all came.
    EXPECT_TRUE(kinds.count(MarkShapeHorizontalLine));
    EXPECT_TRUE(kinds.count(MarkShapeVerticalLine));
    EXPECT_TRUE(kinds.count(MarkShapeRectFilled));
    EXPECT_TRUE(kinds.count(MarkShapeRegistration1) || kinds.count(MarkShapeRegistration2) ||
                kinds.count(MarkShapeRegistration3));
    EXPECT_GT(host::EditRead().ContentGetNumElems(acro.currentContent), 20);
    EXPECT_TRUE(Messages().empty());

    const std::string path = SaveOutput("marks.pdf");
    EXPECT_NE(Flat(Expanded(path)).find("/Separation /All"), std::string::npos)
        << "registration colour";

    // At 254 dpi a millimetre is 10 pixels. The horizontal crop marks run
    // from 22 to 27 mm (5 mm long, 3 mm off the trim box at 30) on the row
    // edges 40, 190 and 340; the vertical ones on the column edges 30, 130
    // and 230 from 32 to 37 mm above the trim box (centre 34.5) and from
    // 343 to 348 below it.
    const Gray picture = RenderGray(path, 254);
    ASSERT_EQ(picture.width, static_cast<int>(std::lround(260 * 10)));
    auto darkNear = [&](double xmm, double ymm)
    {
        const int x = static_cast<int>(xmm * 10), y = static_cast<int>(ymm * 10);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (picture.At(x + dx, y + dy) < 128)
                    return true;
        return false;
    };
    for (double y : {40.0, 190.0, 340.0})
    {
        EXPECT_TRUE(darkNear(24.5, y)) << "left crop mark at " << y;
        EXPECT_TRUE(darkNear(235.5, y)) << "right crop mark at " << y;
    }
    for (double x : {30.0, 130.0, 230.0})
    {
        EXPECT_TRUE(darkNear(x, 34.5)) << "top crop mark at " << x;
        EXPECT_TRUE(darkNear(x, 345.5)) << "bottom crop mark at " << x;
    }
    // The pages' insides carry no mark.
    EXPECT_FALSE(darkNear(80, 115));
    EXPECT_FALSE(darkNear(180, 265));
}

// One sheet with every printer's mark, a text mark in two faces (the second,
// "Arial", is not installed and is served by Liberation Sans), a number
// mark, a PDF page as a mark and a QR barcode from the marks code's own
// conversion: a sound file whose texts read back, whose barcode scans, whose
// crop marks sit where they belong and whose fonts are embedded subsets
// with ToUnicode maps.
TEST_F(SheetOfMarksTest, ASheetWithEveryKindOfMarkReadsBackWhole)
{
    BuildImposition();
    Krizky& marks = montaz->GetKrizky();
    marks.markson = true;
    marks.trimon = marks.bleedon = marks.regon = marks.centreon = true;
    marks.colorbaron = marks.graybaron = marks.stripon = marks.infoon = true;
    {
        marks.infofontcache = wxFont();
        ScopedCommandQueue queue{&sink};
        int marker = 0;
        MarginRecord t, b, o;
        marks.DrawMarks(InteractiveRequestor, montaz.get(), reinterpret_cast<wxDC*>(&marker), nullptr, false,
                        false, montaz->arearect, MarginRecord(), 2, 2, wxS("Job"), 1, true, t, b, o, 260, true,
                        montaz->sheetrect, true);
    }
    const double mm = 72 / 25.4;
    Sheet(260 * mm, 380 * mm);
    acro.PageHeightFixed = ToFixedPoints(380, UnitMillimetre);
    for (auto& entry : sink.Entries())
        if (entry.code == CmdDrawMark)
            acro.DrawMark(*entry.record);

    // Texts in points, boxes from the sheet's top-left corner, inside the
    // first position (x 30..130 mm, y 40..190 mm).
    auto text = [&](const wxString& words, const wxString& face, double size, double x, double y)
    {
        auto command = std::make_unique<CommandData>();
        command->kind = MarkShapeText;
        command->unit = UnitPoint;
        command->style = UnitPoint;
        command->path = words;
        command->text2 = face;
        command->values[0] = size;
        command->values[1] = 1.2;
        command->values[2] = -1.0;
        command->rect2 = CommandRect{x, y, 0, 0};
        command->intA = 0;
        command->intB = 0;
        command->colour1.emplace();
        command->colour2.emplace(ColourKindNone);
        return command;
    };
    auto twoFaces = text(wxS("Vorlex Serif Arial sans"), wxString(), 0, 35 * mm, 50 * mm);
    auto runs = std::make_unique<MarkTextRuns>();
    runs->runs.Add(TextAttr(Barva(), Barva(ColourKindNone), 0.0, wxS("DejaVu Serif"), FontWeightNormal,
                            FontStyleNormal, 12.0));
    TextAttr arial(0, true);
    arial.SetFaceName(wxS("Arial"), wxS("Arial"));
    arial.id = 13;
    runs->runs.Add(arial);
    twoFaces->drawData = std::move(runs);
    acro.DrawMark(*twoFaces);
    acro.DrawMark(*text(wxS("Sheet 17"), wxS("DejaVu Sans"), 14, 35 * mm, 70 * mm));

    // The PDF page mark: a 100 pt page with a bar x 10..40, y 10..90, its
    // lower-left corner at (140 mm, 60 mm + 100 pt) in the second position.
    PDDoc source = NewSource({"0 0 0 rg 10 10 30 80 re f"});
    const std::string sourcePath = PathOf("markpage.pdf");
    Save(source, sourcePath);
    host::InHostFrame([&] { host::Model().DocClose(source); });
    const CommandPoint pageCorner{140 * mm, 60 * mm + 100};
    auto page = Placement(sourcePath, 0, CommandRect{140 * mm, 60 * mm, 100, 100}, pageCorner, {0, 0});
    page->id = 1;
    acro.PlaceOnSheet(*page);

    // The barcode, its top-left corner at (140 mm, 290 mm) in the fourth
    // position, away from the test point (180, 265) below.
    zint_symbol* symbol = ZBarcode_Create();
    ASSERT_NE(symbol, nullptr);
    symbol->symbology = BARCODE_QRCODE;
    symbol->scale = 3.0f;
    const std::string data = "VORLEX SHEET 17";
    ASSERT_LT(ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()), int(data.size())),
              ZINT_ERROR);
    auto shapes = std::make_unique<BarcodeShapeList>();
    const bool converted = AddZintVectorShapes(*symbol, *shapes);
    ZBarcode_Delete(symbol);
    ASSERT_TRUE(converted);
    auto barcode = std::make_unique<CommandData>();
    barcode->kind = BarcodeShapeSymbol;
    barcode->unit = UnitPoint;
    barcode->point = CommandPoint{140 * mm, 290 * mm};
    barcode->colour1.emplace(ColourKindBlack);
    barcode->colour2.emplace(ColourKindWhite);
    barcode->text2 = wxS("DejaVu Sans");
    barcode->intA = 90;
    barcode->intB = 90;
    barcode->drawData = std::move(shapes);
    acro.DrawMark(*barcode);
    for (const wxString& message : Messages())
        ADD_FAILURE() << message;

    const std::string path = SaveOutput("everything.pdf"); // qpdf --check passes

    int status = -1;
    const std::string words = RunOutput("pdftotext '" + path + "' -", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(words.find("Vorlex Serif Arial sans"), std::string::npos) << words;
    EXPECT_NE(words.find("Sheet 17"), std::string::npos) << words;

    const std::string fonts = RunOutput("pdffonts '" + path + "'", &status);
    ASSERT_EQ(status, 0) << fonts;
    std::istringstream lines(fonts);
    std::string line;
    int listed = 0;
    bool serif = false, sans = false;
    for (int n = 0; std::getline(lines, line); ++n)
    {
        if (n < 2 || line.empty())
            continue; // the heading and its rule
        ++listed;
        serif = serif || line.find("DejaVuSerif") != std::string::npos;
        sans = sans || line.find("LiberationSans") != std::string::npos;
        std::istringstream fields(line);
        std::vector<std::string> field;
        for (std::string word; fields >> word;)
            field.push_back(word);
        ASSERT_GE(field.size(), 5u) << line;
        EXPECT_EQ(field[field.size() - 5], "yes") << "embedded: " << line;
        EXPECT_EQ(field[field.size() - 4], "yes") << "a subset: " << line;
        EXPECT_EQ(field[field.size() - 3], "yes") << "with ToUnicode: " << line;
        EXPECT_EQ(field[0].find('+'), 6u) << "a six-letter subset tag: " << line;
    }
    EXPECT_GE(listed, 2) << fonts;
    EXPECT_TRUE(serif) << fonts;
    EXPECT_TRUE(sans) << "Arial served by its metric twin\n" << fonts;

    const std::string png = PathOf("everything");
    RunOutput("pdftoppm -r 300 -png -singlefile '" + path + "' '" + png + "'", &status);
    ASSERT_EQ(status, 0);
    const std::string scanned = RunOutput("zbarimg -q '" + png + ".png'", &status);
    EXPECT_NE(scanned.find("QR-Code:VORLEX SHEET 17"), std::string::npos) << scanned;

    // Crop marks as in the sheet of printer's marks alone; the page mark's
    // bar (x 150..160 mm, y 60 mm + 10..90 pt) is dark.
    const Gray picture = RenderGray(path, 254);
    ASSERT_EQ(picture.width, 2600);
    auto darkNear = [&](double xmm, double ymm)
    {
        const int x = static_cast<int>(xmm * 10), y = static_cast<int>(ymm * 10);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (picture.At(x + dx, y + dy) < 128)
                    return true;
        return false;
    };
    for (double y : {40.0, 190.0, 340.0})
    {
        EXPECT_TRUE(darkNear(24.5, y)) << "left crop mark at " << y;
        EXPECT_TRUE(darkNear(235.5, y)) << "right crop mark at " << y;
    }
    for (double x : {30.0, 130.0, 230.0})
    {
        EXPECT_TRUE(darkNear(x, 34.5)) << "top crop mark at " << x;
        EXPECT_TRUE(darkNear(x, 345.5)) << "bottom crop mark at " << x;
    }
    EXPECT_TRUE(darkNear(140 + 25 / mm, 60 + 50 / mm)) << "the page mark's bar";
    EXPECT_FALSE(darkNear(140 + 70 / mm, 60 + 50 / mm)) << "beside the page mark's bar";
    EXPECT_FALSE(darkNear(180, 265));
}

} // namespace
