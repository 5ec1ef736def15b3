#include "Krizky.h"

#include "../core/DrawTestSupport.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "MarkCommands.h"
#include "MarkGroups.h"
#include "MarksServices.h"
#include "Montaz.h"
#include "MontazStateServices.h"
#include "MontazView.h"
#include "RecordingCommandSink.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <thread>
#include <vector>

#include <wx/frame.h>
#include <wx/scrolwin.h>

// The printer's marks of a sheet side, placed on a grid of pages whose
// trim box is worked out by hand. Lengths are millimetres, line widths
// points; the common triple is 0.2 pt, 5 mm long, 3 mm from the trim box.
namespace
{

class MarksEnvironment : public drawtest::WxGuiEnvironment
{
public:
    void SetUp() override
    {
        drawtest::WxGuiEnvironment::SetUp();
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
};

const ::testing::Environment* const KrizkyDrawMarksEnvironment =
    ::testing::AddGlobalTestEnvironment(new MarksEnvironment);

// A grid of rows x columns pages, width x height each, without gaps, its
// top-left page at (30, 40), with 20 mm of imposition margin around it.
struct Layout
{
    unsigned rows;
    unsigned columns;
    double width;
    double height;
};

// Portrait: 2 x 2 pages of 100 x 150, trim box (30, 40, 200, 300) on a
// sheet of 260 x 380. Landscape: 1 x 3 pages of 90 x 60, trim box
// (30, 40, 270, 60) on a sheet of 330 x 140.
const Layout Portrait{2, 2, 100, 150};
const Layout Landscape{1, 3, 90, 60};

class DrawMarksTest : public ::testing::Test
{
protected:
    void Build(const Layout& layout)
    {
        montaz = std::make_unique<Montaz>(&document, 1, 0, nullptr);
        Montaz& m = *montaz;
        m.rowscount = static_cast<int>(layout.rows);
        m.columnscount = static_cast<int>(layout.columns);
        m.positions.Clear();
        for (unsigned r = 0; r < layout.rows; ++r)
            for (unsigned c = 0; c < layout.columns; ++c)
                AddPosition(FRect(30 + c * layout.width, 40 + r * layout.height, layout.width,
                                  layout.height));
        m.impomarginleft = m.impomarginright = m.impomargintop = m.impomarginbottom = 20;
        m.ComputeTrimBox();
        const FRect trim = m.GetTrimBoxRect(false);
        m.sheetrect = FRect(0, 0, trim.x + trim.width + 30, trim.y + trim.height + 40);
        rows = layout.rows;
        columns = layout.columns;
    }

    void AddPosition(const FRect& rect)
    {
        Pozice p;
        p.posleft = rect.x;
        p.postop = rect.y;
        p.poswidth = rect.width;
        p.posheight = rect.height;
        montaz->positions.Add(p);
    }

    // Free placement of positions at the given rectangles.
    void PlaceFree(std::initializer_list<FRect> rects)
    {
        montaz->freemode = true;
        montaz->positions.Clear();
        for (const FRect& rect : rects)
            AddPosition(rect);
    }

    Krizky& Marks() { return montaz->GetKrizky(); }
    // Builds the layout with its marks switched on.
    Krizky& MarksOn(const Layout& layout)
    {
        Build(layout);
        Marks().markson = true;
        return Marks();
    }
    FRect Area() const { return montaz->arearect; }
    double SheetWidth() const { return montaz->sheetrect.width; }

    // Output of one side; the commands land in the sink.
    void Output(bool back, int sheet = 1, const MarginRecord& bleeds = MarginRecord(),
                bool collect = true)
    {
        wxBitmap bitmap(4, 4);
        wxMemoryDC dc(bitmap);
        MarginRecord t, b, o;
        Marks().DrawMarks(InteractiveRequestor, montaz.get(), &dc, nullptr, back, false, Area(),
                          bleeds, rows, columns, wxS("Job"), sheet, true, t, b, o, SheetWidth(),
                          true, montaz->sheetrect, collect);
    }

    // Canvas drawing of one side of sheet 1, mirrored across the sheet's
    // width; the commands it sends land in the sink.
    void Render(drawtest::Canvas& canvas, const MontazView& view, bool back, bool oneSided,
                const wxString& job = wxString(), bool preview = false)
    {
        Marks().RenderMarks(InteractiveRequestor, montaz.get(), &canvas.dc(), nullptr, &view, back,
                            oneSided, FPoint(), Area(), MarginRecord(), rows, columns, job, 1,
                            SheetWidth(), preview, false, montaz->sheetrect);
    }

    // Measuring: no device context, no show-on rules.
    void Measure(const MarginRecord& bleeds = MarginRecord())
    {
        trimMargins = bleedMargins = outerMargins = MarginRecord();
        Marks().DrawMarks(InteractiveRequestor, montaz.get(), nullptr, nullptr, false, false,
                          Area(), bleeds, rows, columns, wxString(), 1, false, trimMargins,
                          bleedMargins, outerMargins, SheetWidth(), false, montaz->sheetrect,
                          false);
    }

    // The draw-mark commands of one shape, as (x, y) of their points.
    std::vector<std::pair<double, double>> Points(int shape)
    {
        std::vector<std::pair<double, double>> out;
        for (const auto& e : sink.Entries())
            if (e.code == CmdDrawMark && e.record->kind == shape)
                out.emplace_back(e.record->point.x, e.record->point.y);
        std::sort(out.begin(), out.end());
        return out;
    }

    static std::vector<std::pair<double, double>> Sorted(std::vector<std::pair<double, double>> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }

    DataProstredi document{UnitMillimetre, UnitPoint, nullptr};
    std::unique_ptr<Montaz> montaz;
    unsigned rows = 1;
    unsigned columns = 1;
    RecordingCommandSink sink;
    ScopedCommandQueue queue{&sink};
    MarginRecord trimMargins, bleedMargins, outerMargins;
};

void ExpectPoints(const std::vector<std::pair<double, double>>& expected,
                  const std::vector<std::pair<double, double>>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(expected[i].first, actual[i].first, 1e-9) << i;
        EXPECT_NEAR(expected[i].second, actual[i].second, 1e-9) << i;
    }
}

TEST_F(DrawMarksTest, CropMarksSitAtTheirLengthPlusDistanceInBothOrientations)
{
    struct Case
    {
        Layout layout;
        std::vector<double> ys; // row edges, touching rows once
        std::vector<double> xs;
        double right; // trim box right and bottom
        double bottom;
    };
    const Case cases[] = {
        {Portrait, {40, 190, 340}, {30, 130, 230}, 230, 340},
        {Landscape, {40, 100}, {30, 120, 210, 300}, 300, 100},
    };
    for (const Case& c : cases)
    {
        Build(c.layout);
        Marks().markson = true;
        Marks().trimon = true;
        sink.Entries().clear();
        Output(false);
        // Horizontal marks from 30 - 3 - 5 = 22 and right + 3, centred.
        std::vector<std::pair<double, double>> horizontal;
        for (double y : c.ys)
        {
            horizontal.emplace_back(24.5, y);
            horizontal.emplace_back(c.right + 5.5, y);
        }
        std::vector<std::pair<double, double>> vertical;
        for (double x : c.xs)
        {
            vertical.emplace_back(x, 34.5);
            vertical.emplace_back(x, c.bottom + 5.5);
        }
        ExpectPoints(Sorted(horizontal), Points(MarkShapeHorizontalLine));
        ExpectPoints(Sorted(vertical), Points(MarkShapeVerticalLine));

        // The back mirrors across the sheet: the left mark at 22..27 shows
        // at W - 27 .. W - 22.
        sink.Entries().clear();
        Output(true);
        const double W = SheetWidth();
        const auto back = Points(MarkShapeHorizontalLine);
        ASSERT_FALSE(back.empty());
        EXPECT_TRUE(std::any_of(back.begin(), back.end(),
                                [&](const auto& p)
                                { return std::abs(p.first - (W - 24.5)) < 1e-9; }));
        EXPECT_TRUE(std::any_of(back.begin(), back.end(),
                                [&](const auto& p)
                                { return std::abs(p.first - (W - c.right - 5.5)) < 1e-9; }));
    }
}

TEST_F(DrawMarksTest, MeasuringIgnoresShowOnRulesButDrawingKeepsThem)
{
    Krizky& k = MarksOn(Portrait);
    k.trimon = true;
    k.trimcommon = false;
    k.trimlength = 6;
    k.trimdist = 4;
    k.trimshowon = 2 | 4; // the back of every sheet
    Measure();
    EXPECT_DOUBLE_EQ(10.0, trimMargins.left);
    EXPECT_DOUBLE_EQ(10.0, trimMargins.right);
    EXPECT_DOUBLE_EQ(10.0, trimMargins.top);
    EXPECT_DOUBLE_EQ(10.0, trimMargins.bottom);
    Output(false);
    EXPECT_TRUE(Points(MarkShapeHorizontalLine).empty());
    Output(true);
    EXPECT_FALSE(Points(MarkShapeHorizontalLine).empty());

    // With the master switch off nothing is measured or drawn.
    k.markson = false;
    sink.Entries().clear();
    Measure();
    EXPECT_DOUBLE_EQ(0.0, trimMargins.left);
    Output(true);
    EXPECT_TRUE(sink.Entries().empty());
}

TEST_F(DrawMarksTest, BleedMarksStartOutsideTheBleedAndTheCropDistance)
{
    Krizky& k = MarksOn(Portrait);
    k.bleedon = true;
    k.trimon = true;
    k.trimcommon = false;
    MarginRecord bleeds;
    bleeds.left = bleeds.right = bleeds.top = bleeds.bottom = 5;
    struct Case
    {
        double cropDistance;
        double leftCentre; // of the left mark on the top bleed edge
        double outer;      // outer margin measured
        double bleedMargin;
    };
    // Distance 3 < bleed 5: from 30 - 5 - 5 - 1 = 19, so it ends 6 outside
    // the trim box. Distance 8: from 30 - 8 - 5 - 1 = 16, ending 9 outside.
    const Case cases[] = {{3, 21.5, 6, 5}, {8, 18.5, 14, 0}};
    for (const Case& c : cases)
    {
        k.trimdist = c.cropDistance;
        sink.Entries().clear();
        Output(false, 1, bleeds);
        std::vector<std::pair<double, double>> onBleedEdge;
        for (const auto& p : Points(MarkShapeHorizontalLine))
            if (std::abs(p.second - 35.0) < 1e-9)
                onBleedEdge.push_back(p);
        // The bleed mark on the left of y = 35 (the crop marks lie on 40).
        ASSERT_EQ(2u, onBleedEdge.size());
        EXPECT_NEAR(c.leftCentre, onBleedEdge.front().first, 1e-9);
        Measure(bleeds);
        EXPECT_DOUBLE_EQ(c.outer, outerMargins.left);
        EXPECT_DOUBLE_EQ(c.bleedMargin, bleedMargins.left);
    }
}

TEST_F(DrawMarksTest, RegistrationTargetsSitAtTheSheetCentresAndNearTheEdges)
{
    Krizky& k = MarksOn(Portrait);
    k.regon = true;
    k.regsheetedge = false;
    k.regsheetcentre = true;
    Output(false);
    // 5 mm targets 3 mm outside the trim box (30, 40, 200, 300), centred
    // on its middle lines x = 130 and y = 190.
    ExpectPoints({{24.5, 190}, {130, 34.5}, {130, 345.5}, {235.5, 190}},
                 Points(MarkShapeRegistration1));
    sink.Entries().clear();
    Output(true);
    ExpectPoints({{260 - 235.5, 190}, {260 - 130, 34.5}, {260 - 130, 345.5}, {260 - 24.5, 190}},
                 Points(MarkShapeRegistration1));

    sink.Entries().clear();
    k.regsheetcentre = false;
    k.regsheetedge = true;
    k.regshape = 3;
    Output(false);
    // 10 mm in from each corner of the trim box.
    ExpectPoints({{24.5, 50},
                  {24.5, 330},
                  {40, 34.5},
                  {40, 345.5},
                  {220, 34.5},
                  {220, 345.5},
                  {235.5, 50},
                  {235.5, 330}},
                 Points(MarkShapeRegistration3));
    Measure();
    EXPECT_DOUBLE_EQ(8.0, trimMargins.top);
}

TEST_F(DrawMarksTest, CentreMarksLinesAndInMarksFollowTheGaps)
{
    Krizky& k = MarksOn(Portrait);
    k.centreon = true;
    k.centrelineon = true;
    k.inon = true;
    k.inpageedge = true;
    k.inpagecentre = true;
    Output(false);
    // Centre marks at the sheet centre (own triple 0.2, 5, 3) and the
    // centre lines through the gaps, 5 mm short of the area (10, 20, 240,
    // 340) at both ends: both centred on (130, 190).
    const auto horizontal = Points(MarkShapeHorizontalLine);
    ExpectPoints({{24.5, 190}, {130, 190}, {235.5, 190}}, horizontal);
    const auto vertical = Points(MarkShapeVerticalLine);
    ExpectPoints({{130, 34.5}, {130, 190}, {130, 345.5}}, vertical);
    for (const auto& e : sink.Entries())
        if (e.record->kind <= MarkShapeVerticalLine && e.record->point.x == 130 &&
            e.record->point.y == 190)
        {
            EXPECT_DOUBLE_EQ(1.0, e.record->values[1]);
            EXPECT_DOUBLE_EQ(e.record->kind == 0 ? 230.0 : 330.0, e.record->values[0]);
        }
    // In-marks in the gaps: the crossing, and the middle of each edge.
    ExpectPoints({{80, 190}, {130, 115}, {130, 190}, {130, 265}, {180, 190}},
                 Points(MarkShapeRegistration1));
}

TEST_F(DrawMarksTest, OneRowGetsNoRowGapMarksOrHorizontalCentreLines)
{
    Krizky& k = MarksOn(Landscape);
    k.centreon = true;
    k.centresheet = false;
    k.centregaps = true;
    k.centrelineon = true;
    Output(false);
    EXPECT_TRUE(Points(MarkShapeHorizontalLine).empty());
    // Column gaps at 120 and 210: two centre marks each and one line each.
    EXPECT_EQ(6u, Points(MarkShapeVerticalLine).size());
    Measure();
    EXPECT_DOUBLE_EQ(0.0, trimMargins.left);
    EXPECT_DOUBLE_EQ(8.0, trimMargins.top);
}

TEST_F(DrawMarksTest, FreePositionsShortenCropMarksAtTheirNeighbours)
{
    Build(Portrait);
    // 4 apart: the first page's marks towards the second would run into its
    // 3 mm.
    PlaceFree({FRect(30, 40, 100, 150), FRect(134, 40, 100, 150)});
    montaz->ComputeTrimBox();
    Krizky& k = Marks();
    k.markson = true;
    k.trimon = true;
    k.triminside = true;
    Output(false);
    // Eight segments around each page; the four that face the other page
    // across the 4 mm gap vanish.
    const auto horizontal = Points(MarkShapeHorizontalLine);
    ExpectPoints({{24.5, 40}, {24.5, 190}, {239.5, 40}, {239.5, 190}}, horizontal);
    EXPECT_EQ(8u, Points(MarkShapeVerticalLine).size());
}

TEST_F(DrawMarksTest, BarsDrawElevenPatchesAndAreCentredOnAllEleven)
{
    Krizky& k = MarksOn(Portrait);
    k.graybaron = true;
    EXPECT_EQ(11, k.GetPatchCount(MarkGroupGreyBar, Area()));
    EXPECT_DOUBLE_EQ(55.0, k.GetGroupLength(MarkGroupGreyBar, Area()));
    Output(false);
    // Left side of area (10, 20, 240, 340): centred on its quarter point
    // 20 + 85 = 105, so from 105 - 27.5 = 77.5; 10 mm from the trim box.
    const auto patches = Points(MarkShapeRectFilled);
    ASSERT_EQ(11u, patches.size());
    for (int i = 0; i < 11; ++i)
    {
        EXPECT_NEAR(15.0, patches[i].first, 1e-9);
        EXPECT_NEAR(77.5 + 5 * i, patches[i].second, 1e-9);
    }
    const auto& first = *sink.Entries().front().record;
    EXPECT_TRUE(first.colour2->IsRegistration());
    EXPECT_DOUBLE_EQ(0.0, first.colour2->tint);
    EXPECT_DOUBLE_EQ(1.0, sink.Entries().back().record->colour2->tint);
    Measure();
    EXPECT_DOUBLE_EQ(15.0, trimMargins.left);
}

TEST_F(DrawMarksTest, BarDistanceIsPulledInByTheAreaAndPushedOutByBleeds)
{
    Krizky& k = MarksOn(Portrait);
    k.graybaron = true;
    // 3 mm beside the trim box: 10 becomes 3 - 5 = -2, then the minimum 2,
    // then the common distance 3. Measuring asks for the room the bar
    // wants, 10 + 5.
    montaz->impomarginleft = 3;
    montaz->ComputeTrimBox();
    Output(false);
    ASSERT_FALSE(Points(MarkShapeRectFilled).empty());
    EXPECT_NEAR(30 - 3 - 5, Points(MarkShapeRectFilled).front().first, 1e-9);
    Measure();
    EXPECT_DOUBLE_EQ(15.0, trimMargins.left);

    // Bleeds of 12 push the bar out to 12; booked as bleed and outer.
    montaz->impomarginleft = 20;
    montaz->ComputeTrimBox();
    MarginRecord bleeds;
    bleeds.left = 12;
    Measure(bleeds);
    EXPECT_DOUBLE_EQ(0.0, trimMargins.left);
    EXPECT_DOUBLE_EQ(12.0, bleedMargins.left);
    EXPECT_DOUBLE_EQ(5.0, outerMargins.left);
}

TEST_F(DrawMarksTest, InfoTextNumbersSheetsAndSides)
{
    Build(Portrait);
    Krizky& k = Marks();
    k.infoshowname = false;
    k.infoshowdate = false;
    k.infoshowtext = false;
    k.infonumberfrom = true;
    k.infofirstnumber = 101;
    struct Case
    {
        bool equal;
        bool back;
        bool oneSided;
        const char* text;
    };
    // Sheet 3 numbered from 101: sides count apart unless numbered equal;
    // a one-sided sheet has no sides to tell.
    const Case cases[] = {
        {false, false, false, "Sheet 105"},      {false, true, false, "Sheet 106"},
        {true, false, false, "Sheet 103 front"}, {true, true, false, "Sheet 103 back"},
        {true, false, true, "Sheet 103"},        {false, false, true, "Sheet 103"},
    };
    for (const Case& c : cases)
    {
        k.infosidesequal = c.equal;
        wxString text;
        k.BuildInfoText(text, wxS("Job"), 3, c.back, c.oneSided, montaz.get());
        EXPECT_EQ(wxString::FromUTF8(c.text), text);
    }
    k.infoshownumber = false;
    k.infoshowname = true;
    k.infoshowtext = true;
    k.infotext = wxS("Proof");
    wxString text;
    k.BuildInfoText(text, wxS("Job"), 1, false, false, montaz.get());
    EXPECT_EQ(wxS("Job - Proof"), text);

    // The date alone, in the preferences' format, with no separator
    // before it.
    k.infoshowtext = false;
    k.infoshowdate = true;
    SetInfoDateFormatSource([](const Montaz*) { return wxString(wxS("[%Y]")); });
    k.BuildInfoText(text, wxString(), 1, false, false, montaz.get());
    SetInfoDateFormatSource(nullptr);
    EXPECT_EQ(wxDateTime::Now().Format(wxS("[%Y]")), text);
}

TEST_F(DrawMarksTest, InfoTextDrawsAgainAfterMeasuring)
{
    Krizky& k = MarksOn(Portrait);
    k.infoon = true;
    k.infoshowdate = false;
    k.infoshowcolors = false;
    Measure();
    EXPECT_GT(trimMargins.top, 5.0);
    EXPECT_FALSE(k.drawguard);
    Output(false);
    const auto texts = Points(MarkShapeText);
    ASSERT_EQ(1u, texts.size());
    // On the top side 10 mm plus the registration size from the left.
    EXPECT_NEAR(30 + 10 + 5, texts[0].first, 1e-9);
    EXPECT_LT(texts[0].second, 35.0);
    const auto& text = *sink.Entries().front().record;
    EXPECT_EQ(wxS("Job - Sheet 1 front"), text.path);
    EXPECT_EQ(0, text.intA);

    // The back starts 15 mm in from the other corner, 230 - 15, and is
    // sent mirrored: 260 - 215 = 45.
    sink.Entries().clear();
    Output(true);
    ASSERT_EQ(1u, Points(MarkShapeText).size());
    EXPECT_NEAR(45.0, Points(MarkShapeText)[0].first, 1e-9);
    EXPECT_EQ(wxS("Job - Sheet 1 back"), sink.Entries().front().record->path);
}

TEST_F(DrawMarksTest, MissingInfoFontIsReportedWithoutChangingTheSettings)
{
    Krizky& k = MarksOn(Portrait);
    k.infoon = true;
    k.trimon = true;
    k.infofont = wxS("No Such Face Anywhere");
    k.infofontcache = wxFont();
    Output(false);
    EXPECT_TRUE(k.infoon);
    EXPECT_TRUE(k.infofontmissing);
    EXPECT_TRUE(Points(MarkShapeText).empty());
    EXPECT_FALSE(Points(MarkShapeHorizontalLine).empty());
    EXPECT_FALSE(k.drawguard);
}

TEST_F(DrawMarksTest, InkNamesFollowTheTextEachInItsOwnInk)
{
    Krizky& k = MarksOn(Portrait);
    k.infoon = true;
    k.infoshowdate = false;
    k.infoshowname = false;
    k.infoshownumber = false;
    k.infotext = wxS("Proof");
    Output(false, 1, MarginRecord(), false);
    ASSERT_EQ(1u, Points(MarkShapeText).size());
    const CommandData& d = *sink.Entries().front().record;
    // Without the sheet's colours: the four process inks.
    EXPECT_EQ(wxS("Proof - CyanMagentaYellowBlack"), d.path);
    const auto* runs = dynamic_cast<const MarkTextRuns*>(d.drawData.get());
    ASSERT_NE(nullptr, runs);
    ASSERT_EQ(6u, runs->runs.GetCount());
    EXPECT_EQ(0, runs->runs[0].id);
    EXPECT_EQ(8, runs->runs[1].id);
    EXPECT_DOUBLE_EQ(1.0, runs->runs[1].GetColour().c);
    EXPECT_EQ(12, runs->runs[2].id);
    EXPECT_EQ(30, runs->runs[5].id);
}

TEST_F(DrawMarksTest, CutMarkSitsAtItsCornerAndOnTheBackOnlyWhenAsked)
{
    Krizky& k = MarksOn(Portrait);
    k.cutmarkon = true;
    Output(false);
    // Rectangle 5 x 20, 8 and 30 from the top-left sheet corner.
    ExpectPoints({{8, 30}}, Points(MarkShapeRectFilled));
    sink.Entries().clear();
    Output(true);
    EXPECT_TRUE(sink.Entries().empty());
    k.cutmarkonback = true;
    k.cutmarktype = 1;
    k.cutmarkcorner = 3;
    Output(true);
    // Angle: arms of 5, as thick as they are long; at the bottom right,
    // mirrored on the back: 260 - 5 - (260 - 8 - 5) = 8.
    ASSERT_EQ(1u, Points(MarkShapeCutMark).size());
    const CommandData& d = *sink.Entries().front().record;
    EXPECT_NEAR(8.0, d.point.x, 1e-9);
    EXPECT_NEAR(380 - 30 - 5, d.point.y, 1e-9);
    EXPECT_DOUBLE_EQ(5.0, d.values[0]);
    EXPECT_DOUBLE_EQ(5.0, d.values[1]);
    Measure();
    EXPECT_DOUBLE_EQ(0.0, trimMargins.left);
}

TEST_F(DrawMarksTest, CanvasShowsCropMarksAndTargetsOnBothSides)
{
    Krizky& k = MarksOn(Portrait);
    k.trimon = true;
    k.regon = true;
    k.regsheetedge = false;
    k.regsheetcentre = true;
    k.commonwhitemargin = false;
    // One pixel a millimetre; the back begins 20 pixels right of the
    // front's mirror width of 260: sheet x maps to 540 - x.
    MontazView view(UnitMillimetre);
    view.scale = 1.0;
    view.gap = 20;
    drawtest::Canvas canvas(560, 400);
    for (bool back : {false, true})
        Render(canvas, view, back, false, wxS("Job"));
    const wxImage image = canvas.Image();
    auto dark = [&](int x, int y) { return !drawtest::IsWhite(drawtest::Pixel(image, x, y)); };
    // Front: the left crop mark of the top edge covers x 22..26 at y 40.
    EXPECT_TRUE(dark(23, 40));
    EXPECT_TRUE(dark(26, 40));
    EXPECT_FALSE(dark(28, 40));
    // Back: mirrored to 540 - 27 .. 540 - 22.
    EXPECT_TRUE(dark(514, 40));
    EXPECT_FALSE(dark(511, 40));
    // The target's cross at the sheet centre line, left of the trim box.
    EXPECT_TRUE(dark(24, 190));
    EXPECT_TRUE(dark(540 - 24, 190));
    EXPECT_FALSE(dark(150, 100));
}

TEST_F(DrawMarksTest, SpotStripOnASheetWithoutSpotsShowsEmptyPatchesThatFitItsLength)
{
    Krizky& k = MarksOn(Portrait);
    k.stripon = true;
    k.stripkind = 4;
    // Top side of area (10, 20, 240, 340): 240 - 10 = 230 long, so 46
    // patches of 5 from (240 - 230) / 2 + 10 = 15, 10 above the trim box.
    EXPECT_EQ(46, k.GetPatchCount(MarkGroupStrip, Area()));
    Output(false);
    const auto patches = Points(MarkShapeRectFilled);
    ASSERT_EQ(46u, patches.size());
    EXPECT_NEAR(15.0, patches.front().first, 1e-9);
    EXPECT_NEAR(15.0 + 45 * 5, patches.back().first, 1e-9);
    EXPECT_NEAR(25.0, patches.front().second, 1e-9);
    for (const auto& e : sink.Entries())
        EXPECT_TRUE(e.record->colour2->IsNone());

    // On the canvas a none patch is a dotted outline shrunk by 0.5 mm.
    MontazView view(UnitMillimetre);
    view.scale = 4.0;
    drawtest::Canvas canvas(1100, 200);
    Render(canvas, view, false, true);
    const wxImage image = canvas.Image();
    // The first patch covers pixels 60..79 x 100..119; its middle stays
    // empty, its outline shrunk to 61..78 is drawn.
    EXPECT_TRUE(drawtest::IsWhite(drawtest::Pixel(image, 70, 110)));
    const wxRect ink = drawtest::InkBox(image, wxRect(58, 98, 22, 24));
    EXPECT_GE(ink.x, 60);
    EXPECT_LE(ink.x, 62);
    EXPECT_GE(ink.GetRight(), 77);
}

TEST_F(DrawMarksTest, CanvasInfoTextOnTheLeftReadsUpwardsFromNearTheLowerCorner)
{
    Krizky& k = MarksOn(Portrait);
    k.infoon = true;
    k.infocommon = false;
    k.infoside = 0;
    k.infoshowdate = false;
    k.infoshowcolors = false;
    MontazView view(UnitMillimetre);
    view.scale = 2.0;
    drawtest::Canvas canvas(560, 800);
    Render(canvas, view, false, true, wxS("Job"));
    const wxRect ink = drawtest::InkBox(canvas.Image(), wxRect(0, 0, 560, 800));
    ASSERT_FALSE(ink.IsEmpty());
    // Left of the trim box less 5 mm (x 25 mm = 50 px), starting 10 mm
    // plus the 5 mm target above its lower corner (y 325 mm = 650 px) and
    // running upwards, taller than wide.
    EXPECT_LE(ink.GetRight(), 51);
    EXPECT_GE(ink.x, 30);
    EXPECT_LE(ink.GetBottom(), 651);
    EXPECT_GE(ink.GetBottom(), 630);
    EXPECT_GT(ink.height, 3 * ink.width);
}

TEST_F(DrawMarksTest, CanvasAngleCutMarkWithThickArmsIsAFilledSquare)
{
    Krizky& k = MarksOn(Portrait);
    k.cutmarkon = true;
    k.cutmarktype = 1;
    MontazView view(UnitMillimetre);
    view.scale = 2.0;
    drawtest::Canvas canvas(560, 800);
    Render(canvas, view, false, true);
    // At (8, 30) mm with arms 5 long and 5 thick: 16..26 x 60..70 pixels.
    const wxRect ink = drawtest::InkBox(canvas.Image(), wxRect(0, 0, 200, 200));
    EXPECT_NEAR(16, ink.x, 1);
    EXPECT_NEAR(60, ink.y, 1);
    EXPECT_NEAR(10, ink.width, 1);
    EXPECT_NEAR(10, ink.height, 1);
    EXPECT_FALSE(drawtest::IsWhite(drawtest::Pixel(canvas.Image(), 24, 68)));
}

TEST_F(DrawMarksTest, StripPageIsPlacedTurnedOnTheSideAndMirroredOnTheBack)
{
    Krizky& k = MarksOn(Portrait);
    k.stripon = true;
    k.stripkind = 3;
    k.stripside = 0;
    k.strippage.filePath = wxS("strip.pdf");
    k.strippage.pageNumber = 2;
    k.strippage.contentBox = FRect(0, 0, 100, 8);
    // Left side: 100 along it and 8 across; centred on the area's height
    // (20 + (340 - 100) / 2 = 140), 10 from the trim box: x = 30 - 10 - 8.
    Output(false);
    ASSERT_EQ(1u, sink.Entries().size());
    const CommandData& front = *sink.Entries()[0].record;
    EXPECT_EQ(CmdPlacePage, sink.Entries()[0].code);
    EXPECT_EQ(wxS("strip.pdf"), front.path);
    EXPECT_EQ(1, front.page);
    // The left side turns the page by code 3, anchored at its bottom-left.
    EXPECT_EQ(3, front.quarterTurns);
    EXPECT_DOUBLE_EQ(270.0, front.angle);
    EXPECT_NEAR(12.0, front.point.x, 1e-9);
    EXPECT_NEAR(240.0, front.point.y, 1e-9);
    EXPECT_NEAR(12.0, front.rect2.x, 1e-9);
    sink.Entries().clear();
    Output(true);
    ASSERT_EQ(1u, sink.Entries().size());
    const CommandData& back = *sink.Entries()[0].record;
    EXPECT_EQ(1, back.quarterTurns);
    EXPECT_NEAR(260 - 12.0, back.point.x, 1e-9);
    EXPECT_NEAR(140.0, back.point.y, 1e-9);
    EXPECT_NEAR(260 - 12.0 - 8.0, back.rect2.x, 1e-9);
}

TEST_F(DrawMarksTest, InMarkIsMaskedWhereANeighbourLiesAndLeftOutWhenCovered)
{
    Build(Portrait);
    Montaz& m = *montaz;
    PlaceFree({FRect(30, 40, 50, 50), FRect(100, 100, 50, 50)});
    Krizky& k = Marks();
    Param param(0.2, 5, 3);
    Barva colour(ColourKindBlack);
    TrimMarkCont cont;
    cont.montaz = &m;
    cont.param = &param;
    cont.pdf = true;
    cont.colour = &colour;
    cont.mirrorWidth = 260;
    // b keeps 3 mm around it: 97..153 both ways.
    k.DrawInMark(FPoint(95, 95), 0, cont);   // overlaps it by 3 x 3
    k.DrawInMark(FPoint(110, 110), 0, cont); // lies on it: left out
    k.DrawInMark(FPoint(10, 10), 0, cont);   // clear of it
    ASSERT_EQ(2u, sink.Entries().size());
    const auto* masked =
        dynamic_cast<const MarkClipChain*>(sink.Entries()[0].record->drawData.get());
    ASSERT_NE(nullptr, masked);
    ASSERT_EQ(2u, masked->nodes.size());
    EXPECT_NEAR(95.0, masked->nodes[0].rect.x, 1e-9);
    EXPECT_NEAR(5.0, masked->nodes[0].rect.width, 1e-9);
    EXPECT_NEAR(97.0, masked->nodes[1].rect.x, 1e-9);
    EXPECT_NEAR(97.0, masked->nodes[1].rect.y, 1e-9);
    EXPECT_NEAR(3.0, masked->nodes[1].rect.width, 1e-9);
    EXPECT_NEAR(3.0, masked->nodes[1].rect.height, 1e-9);
    const auto* clear =
        dynamic_cast<const MarkClipChain*>(sink.Entries()[1].record->drawData.get());
    ASSERT_NE(nullptr, clear);
    EXPECT_EQ(1u, clear->nodes.size());
}

TEST_F(DrawMarksTest, FreeInMarksReserveRoomOnlyWhereTheyShow)
{
    Krizky& k = MarksOn(Portrait);
    montaz->freemode = true;
    k.inon = true;
    k.incommon = false;
    k.insize = 4;
    k.indist = 2;
    k.inshowon = 1 | 4;
    Measure();
    EXPECT_DOUBLE_EQ(6.0, trimMargins.left);
    k.inshowon = 2 | 4;
    Measure();
    EXPECT_DOUBLE_EQ(0.0, trimMargins.left);
}

TEST_F(DrawMarksTest, TheImpositionMeasuresItsMarksThroughTheInstalledService)
{
    Krizky& k = MarksOn(Portrait);
    k.trimon = true;
    k.bleedon = true;
    montaz->bleedleft = montaz->bleedright = montaz->bleedtop = montaz->bleedbottom = 5;
    double trim[4] = {0, 0, 0, 0};
    double bleed[4] = {0, 0, 0, 0};
    double outer[4] = {0, 0, 0, 0};
    SetMontazStateServices(MontazStateServices());
    EXPECT_FALSE(MeasureMarksThroughServices(*montaz, trim, bleed, outer));
    InstallMarksServices();
    ASSERT_TRUE(MeasureMarksThroughServices(*montaz, trim, bleed, outer));
    SetMontazStateServices(MontazStateServices());
    for (int side = 0; side < 4; ++side)
    {
        // Crop marks 5 + 3 from the trim box; bleed marks behind the 5 mm
        // bleed, 1 + 5 beyond it.
        EXPECT_DOUBLE_EQ(8.0, trim[side]) << side;
        EXPECT_DOUBLE_EQ(5.0, bleed[side]) << side;
        EXPECT_DOUBLE_EQ(6.0, outer[side]) << side;
    }
}

TEST_F(DrawMarksTest, WorkerOutputSetsTheInfoTextWithoutAToolkitFont)
{
    Krizky& k = MarksOn(Portrait);
    k.infoon = true;
    k.infoshowdate = false;
    k.infoshowcolors = false;
    k.infofontcache = wxFont();
    // An export worker draws its own copy; joining hands its commands over.
    Krizky copy(k);
    std::thread worker(
        [&]
        {
            MarginRecord t, b, o;
            // Output only asks that a device context is given; none is
            // touched, and toolkit objects belong to the GUI thread.
            int marker = 0;
            copy.DrawMarks(InteractiveRequestor, montaz.get(), reinterpret_cast<wxDC*>(&marker),
                           nullptr, false, false, Area(), MarginRecord(), rows, columns, wxS("Job"),
                           1, true, t, b, o, SheetWidth(), true, montaz->sheetrect, false);
        });
    worker.join();
    ASSERT_EQ(1u, Points(MarkShapeText).size());
    EXPECT_FALSE(copy.infofontcache.IsOk());
    EXPECT_FALSE(copy.infofontmissing);
}

TEST_F(DrawMarksTest, CanvasStripPagePreviewIsAskedOfTheEngine)
{
    Krizky& k = MarksOn(Portrait);
    k.stripon = true;
    k.stripkind = 3;
    k.strippage.filePath = wxS("strip.pdf");
    k.strippage.contentBox = FRect(0, 0, 100, 8);
    MontazView view(UnitMillimetre);
    view.scale = 2.0;
    drawtest::Canvas canvas(600, 800);
    // Without previews a grey placeholder; with them a render request.
    Render(canvas, view, false, true);
    EXPECT_TRUE(sink.Entries().empty());
    // Top side: x from (240 - 100) / 2 + 10 = 80, y = 40 - 10 - 8 = 22 mm.
    EXPECT_FALSE(drawtest::IsWhite(drawtest::Pixel(canvas.Image(), 2 * 80 + 4, 2 * 22 + 4)));
    Render(canvas, view, false, true, wxString(), true);
    ASSERT_EQ(1u, sink.Entries().size());
    EXPECT_EQ(CmdRenderPreview, sink.Entries()[0].code);
    const CommandRect& window = sink.Entries()[0].record->rect1;
    EXPECT_DOUBLE_EQ(160.0, window.x);
    EXPECT_DOUBLE_EQ(44.0, window.y);
    EXPECT_DOUBLE_EQ(200.0, window.width);
    EXPECT_DOUBLE_EQ(16.0, window.height);
}

// The preview of a strip page turned along the left side asks for the
// parts of the page as it lies unturned.
TEST_F(DrawMarksTest, CanvasStripPagePreviewNamesItsPartsInThePage)
{
    Krizky& k = MarksOn(Portrait);
    k.stripon = true;
    k.stripkind = 3;
    k.stripside = 0;
    k.strippage.filePath = wxS("strip.pdf");
    k.strippage.contentBox = FRect(0, 0, 100, 8);
    MontazView view(UnitMillimetre);
    view.scale = 2.0;
    drawtest::Canvas canvas(600, 800);
    // The canvas shows the top 330 pixels.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxS("canvas"));
    auto* window = new wxScrolledWindow(frame, wxID_ANY);
    frame->SetClientSize(600, 330);
    window->SetSize(0, 0, 600, 330);
    const wxSize client = window->GetClientSize();
    MarginRecord none;
    k.RenderMarks(InteractiveRequestor, montaz.get(), &canvas.dc(), window, &view, false, true,
                  FPoint(), Area(), none, rows, columns, wxString(), 1, SheetWidth(), true, false,
                  montaz->sheetrect);
    frame->Destroy();
    ASSERT_EQ(1u, sink.Entries().size());
    const CommandData& preview = *sink.Entries()[0].record;
    EXPECT_EQ(CmdRenderPreview, sink.Entries()[0].code);
    // Left side: 8 mm across at x 12, 100 mm along from y 140; at scale 2
    // the window (24, 280, 16, 200).
    EXPECT_DOUBLE_EQ(24.0, preview.rect1.x);
    EXPECT_DOUBLE_EQ(280.0, preview.rect1.y);
    EXPECT_DOUBLE_EQ(16.0, preview.rect1.width);
    EXPECT_DOUBLE_EQ(200.0, preview.rect1.height);
    EXPECT_EQ(3, preview.quarterTurns);
    // Shown: the strip's top h = client + 1 - 280 pixels, (0, 0, 16, h)
    // of the window. Turned by 3 the page's width runs up the window, so
    // that part is the page's right end: (200 - h, 0, h, 16).
    const double h = client.y + 1 - 280;
    EXPECT_DOUBLE_EQ(200.0 - h, preview.rect2.x);
    EXPECT_DOUBLE_EQ(0.0, preview.rect2.y);
    EXPECT_DOUBLE_EQ(h, preview.rect2.width);
    EXPECT_DOUBLE_EQ(16.0, preview.rect2.height);
    // The whole strip is rendered: the whole page, 200 x 16.
    EXPECT_DOUBLE_EQ(0.0, preview.rect3.x);
    EXPECT_DOUBLE_EQ(0.0, preview.rect3.y);
    EXPECT_DOUBLE_EQ(200.0, preview.rect3.width);
    EXPECT_DOUBLE_EQ(16.0, preview.rect3.height);
}

TEST_F(DrawMarksTest, CropMarksInsideAGridStopAtTheMiddleOfTheGaps)
{
    Build(Layout{1, 2, 100, 150});
    // A 20 mm gap: the second page moves from 130 to 150.
    montaz->positions[1].posleft = 150;
    montaz->ComputeTrimBox();
    Krizky& k = Marks();
    k.markson = true;
    k.trimon = true;
    k.triminside = true;
    Output(false);
    // Outer marks at 22 and 253; inside ones from 133 and from 142, each
    // kept to its page's half of the gap (which ends at 140).
    ExpectPoints({{24.5, 40},
                  {24.5, 190},
                  {135.5, 40},
                  {135.5, 190},
                  {144.5, 40},
                  {144.5, 190},
                  {255.5, 40},
                  {255.5, 190}},
                 Points(MarkShapeHorizontalLine));
    EXPECT_EQ(8u, Points(MarkShapeVerticalLine).size());
    for (const auto& e : sink.Entries())
        if (e.record->kind == MarkShapeHorizontalLine && e.record->point.x == 135.5)
        {
            EXPECT_DOUBLE_EQ(10.0, e.record->rect2.x);
            EXPECT_DOUBLE_EQ(130.0, e.record->rect2.width);
        }

    // A single page gets only the outer marks.
    Build(Layout{1, 1, 100, 150});
    Marks().markson = Marks().trimon = Marks().triminside = true;
    sink.Entries().clear();
    Output(false);
    EXPECT_EQ(4u, Points(MarkShapeHorizontalLine).size());
    EXPECT_EQ(4u, Points(MarkShapeVerticalLine).size());
}

} // namespace
