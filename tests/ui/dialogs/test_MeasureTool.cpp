/*
 * Checks wxMeasure on two levels: its static calculations get tables of numbers with results
 * worked out by hand, while the sheet and the dialog run against a command queue that only
 * records. Sheet tests look up a mark by its label among the recorded commands and check the four
 * commands that draw it, so their order inside a mark matters. Dialog tests send events to numeric
 * control ids, and a modal runner answers message boxes at once, so nothing waits for a user. They
 * follow the dialog's stages: size and method, generated sheet, measured values, calculation.
 * Results are read from the caller's setting, the controller's remembered text and the return
 * code.
 */
#include "KitTestApp.h"

#include "CProstredi.h"
#include "CommandSink.h"
#include "ExportCommands.h"
#include "KitState.h"
#include "MarkCommands.h"
#include "ModalRunner.h"
#include "PredvolbyData.h"
#include "RememberedAnswers.h"
#include "SheetExportSetting.h"
#include "SpinText.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "UConfig.h"
#include "wxInfo.h"
#include "wxMeasure.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

// The measuring tool: the remembered distance, the corrections computed from
// measured values, the calibration sheet's commands, and the dialog's stages
// and ways out.

namespace
{

constexpr double Pi = 3.14159265358979323846;

// Keeps every command queued, in order.
class RecordingSink : public CommandSink
{
public:
    // Owns its record, so an entry can be moved but not copied. Tests borrow the records through
    // references, which hold until the sink is cleared or destroyed.
    struct Entry
    {
        int32_t requestor;
        int32_t code;
        std::unique_ptr<CommandData> record;
    };
    // Stores the command without running it. The two flags and the last text are dropped, so no
    // test here can make a statement about them.
    void QueueCommand(int32_t requestor, int32_t code, std::unique_ptr<CommandData> record, bool, bool,
                      const wxString&) override
    {
        entries.push_back(Entry{requestor, code, std::move(record)});
    }
    std::vector<Entry> entries;
};

// ---- remembered distance ----

TEST(MeasureStartingDistance, RememberedTextAgainstDocumentUnit)
{
    struct Case
    {
        const char* remembered;
        int unit;
        double distance;
    };
    // An empty text gives the default of 5 mm, converted: 0.5 cm, 5 / 25.4 = 0.19685 in unit 4, 5
    // * 72 / 25.4 = 14.1732 in unit 5. Unit 3 rounds that one case to 0.2. A remembered distance
    // is converted from its own unit, the fourth part of the text: 7 mm gives 7 / 25.4 = 0.27559
    // and 0.2 inch gives 0.2 * 72 = 14.4 points.
    const Case cases[] = {
        {"", 1, 5},
        {"", 2, 0.5},
        {"", 3, 0.2},
        {"", 4, 0.1968503937007874},
        {"", 5, 14.173228346456693},
        // A round 5 mm stays a round 0.2 inch in code 3 only.
        {"210;297;5;1", 3, 0.2},
        {"210;297;5;1", 4, 0.1968503937007874},
        {"21;29.7;0.5;2", 3, 0.2},
        {"210;297;7;1", 3, 0.2755905511811024},
        // And a round 0.2 inch comes back as 5 mm or 0.5 cm.
        {"8.27;11.69;0.2;3", 1, 5},
        {"8.27;11.69;0.2;3", 2, 0.5},
        {"8.27;11.69;0.2;3", 5, 14.4},
        {"8.27;11.69;0.5;3", 1, 12.7},
        {"210;297;5;1", 5, 14.173228346456693},
        // Malformed: the default stays, or the distance read is kept as it is.
        {"210;297;x;1", 1, 5},
        {"210;297", 2, 0.5},
        {"210;297;6", 2, 6},
        {"210;297;6;mm", 2, 6},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(wxMeasure::StartingDistance(wxString::FromUTF8(c.remembered), c.unit), c.distance, 1e-12)
            << c.remembered << " in unit " << c.unit;
}

// The order is width, height, distance, unit, the same order StartingDistance reads back. Whole
// numbers carry no decimals, so 210 stays "210" and not "210.0".
TEST(MeasureStartingDistance, RememberedTextIsWrittenWithPointsAndTheUnit)
{
    EXPECT_EQ(wxMeasure::FormatRemembered(210, 297, 5, 1), wxS("210;297;5;1"));
    EXPECT_EQ(wxMeasure::FormatRemembered(8.27, 11.69, 0.2, 3), wxS("8.27;11.69;0.2;3"));
}

// ---- corrections ----

void ExpectCorrection(const MeasureCorrection& r, const MeasureCorrection& expected, const char* what)
{
    // Shifts and scales are compared in the sheet's own units and as plain factors, the rotation
    // in degrees. EXPECT rather than ASSERT lets one failing case report each of its wrong parts.
    EXPECT_NEAR(r.shiftX, expected.shiftX, 1e-9) << what;
    EXPECT_NEAR(r.shiftY, expected.shiftY, 1e-9) << what;
    EXPECT_NEAR(r.rotation, expected.rotation, 1e-9) << what;
    EXPECT_NEAR(r.scaleX, expected.scaleX, 1e-9) << what;
    EXPECT_NEAR(r.scaleY, expected.scaleY, 1e-9) << what;
    EXPECT_NEAR(r.skewX, expected.skewX, 1e-9) << what;
    EXPECT_NEAR(r.skewY, expected.skewY, 1e-9) << what;
}

// On a portrait sheet a and b are measured from the left edge and c from the top: {6, 6, 4} with
// distance 5 gives shiftX = 5 - 6 = -1 and shiftY = 5 - 4 = 1. On a landscape sheet a and b are
// measured from the bottom and c from the left: {6, 6, 7} gives shiftY = 6 - 5 = 1 and shiftX = 5
// - 7 = -2. A positive shiftY therefore moves the print down.
TEST(MeasureCorrectionCalc, StandardMethodOnPortraitAndLandscapeSheets)
{
    struct Case
    {
        const char* what;
        double w, h, d;
        double values[3];
        MeasureCorrection expected;
    };
    // The two ticks stand 10 mm from either end of the long edge, 5 mm of distance plus 5 mm more,
    // hence 297 - 20 = 277. The angle is about 0.2068 degrees, and landscape gives the same value
    // because its long edge is also 297.
    const double tilt = std::atan(1.0 / 277) * 180 / Pi;
    const Case cases[] = {
        {"portrait, print low and left", 210, 297, 5, {6, 6, 4}, {-1, 1, 0, 1, 1, 0, 0}},
        {"portrait, as placed", 210, 297, 5, {5, 5, 5}, {0, 0, 0, 1, 1, 0, 0}},
        // a − b = 1 over the 297 − 10 − 10 mm between the ticks.
        {"portrait, turned", 210, 297, 5, {5.5, 4.5, 5}, {0, 0, tilt, 1, 1, 0, 0}},
        {"landscape, turned", 297, 210, 5, {5.5, 4.5, 5}, {0, 0, tilt, 1, 1, 0, 0}},
        {"landscape, shifted", 297, 210, 5, {6, 6, 7}, {-2, 1, 0, 1, 1, 0, 0}},
        {"square counts as landscape", 300, 300, 5, {6, 6, 7}, {-2, 1, 0, 1, 1, 0, 0}},
    };
    for (const Case& c : cases)
        ExpectCorrection(wxMeasure::ComputeStandardCorrection(c.values, c.w, c.h, c.d, 1), c.expected, c.what);
}

TEST(MeasureCorrectionCalc, AdvancedMethodFromTheEightMarks)
{
    const double W = 210, H = 297, D = 5;
    // The size of the frame between the marks when printed true to scale: 200 by 287.
    const double dW = W - 2 * D, dH = H - 2 * D;
    struct Case
    {
        const char* what;
        // a, b left; c, d bottom; e, f right; g, h top.
        double values[8];
        MeasureCorrection expected;
    };
    // Opposite edges are weighed against each other. With left 6 and right 4 the shift is (4 - 6)
    // / 2 = -1 and the scale stays 1. With 6 on every edge the frame came out 198 wide instead of
    // 200, so the scale is 200 / 198, and 287 / 285 for the height, while the shifts cancel.
    const Case cases[] = {
        {"as placed", {5, 5, 5, 5, 5, 5, 5, 5}, {0, 0, 0, 1, 1, 0, 0}},
        {"printed 2 smaller, centred", {6, 6, 6, 6, 6, 6, 6, 6}, {0, 0, 0, dW / (dW - 2), dH / (dH - 2), 0, 0}},
        {"lies 1 to the right", {6, 6, 5, 5, 4, 4, 5, 5}, {-1, 0, 0, 1, 1, 0, 0}},
        {"lies 1 lower", {5, 5, 4, 4, 5, 5, 6, 6}, {0, -1, 0, 1, 1, 0, 0}},
    };
    for (const Case& c : cases)
        ExpectCorrection(wxMeasure::ComputeAdvancedCorrection(c.values, W, H, D, 1), c.expected, c.what);
}

TEST(MeasureCorrectionCalc, AdvancedMethodSeesATurnedPrintAsATurn)
{
    // The printed frame turned by 0.2 degrees about the sheet's centre (x
    // towards y, sheet y downwards): to first order a frame line at x = D
    // lies at D − (y − cy) tan φ at height y, and so on for the other edges.
    // The left and right lines then lean by −φ and the top and bottom lines
    // by +φ, so ρ = −φ, the rotation written is +0.2 and the skew σ + ρ is 0.
    const double W = 210, H = 297, D = 5;
    const double cx = W / 2, cy = H / 2;
    // Distance of a mark from the corner, 5 + 5 + 0.5 = 10.5. It has to agree with where the
    // advanced sheet draws its marks, at 10.5 and 286.5 on the long edges, or the computed angle
    // would come out wrong.
    const double nearEnd = D + 10.0 / 2 + 0.5;
    const double t = std::tan(0.2 * Pi / 180);
    // With t = 0.0034907, a = 5 + 138 * t = 5.4817 and b = 5 - 138 * t = 4.5183, and the right
    // edge gives the same pair for e and f. For the short edges c = g = 5 + 94.5 * t = 5.3299 and
    // d = h = 4.6701. Each edge averages exactly 5, which is why no shift may appear.
    const double values[8] = {
        D - (nearEnd - cy) * t,     D - (H - nearEnd - cy) * t, // a, b: left, top and bottom
        D - (nearEnd - cx) * t,     D - (W - nearEnd - cx) * t, // c, d: bottom, left and right
        D + (H - nearEnd - cy) * t, D + (nearEnd - cy) * t,     // e, f: right, bottom and top
        D + (W - nearEnd - cx) * t, D + (nearEnd - cx) * t,     // g, h: top, right and left
    };
    const MeasureCorrection r = wxMeasure::ComputeAdvancedCorrection(values, W, H, D, 1);
    // The values are only a first-order model of a turn, so rotation, skew and scale get a wider
    // tolerance than the table cases.
    EXPECT_NEAR(r.rotation, 0.2, 1e-4);
    EXPECT_NEAR(r.skewX, 0, 1e-4);
    EXPECT_NEAR(r.shiftX, 0, 1e-6);
    EXPECT_NEAR(r.shiftY, 0, 1e-6);
    EXPECT_NEAR(r.scaleX, 1, 1e-4);
    EXPECT_NEAR(r.scaleY, 1, 1e-4);
}

// ---- calibration sheet ----

class MeasureSheetTest : public ::testing::Test
{
protected:
    MeasureSheetTest() : scoped(&sink) {}

    // The distance is 5 mm, or 0.5 for centimetres; for other units the caller has to set its own.
    // The output path is only recorded with the save command, and no file is written, because the
    // sink runs nothing.
    MeasureSheetRequest Request(double w, double h, bool advanced, int unit = 1, int widthUnit = 5)
    {
        MeasureSheetRequest r;
        r.width = w;
        r.height = h;
        r.distance = unit == 2 ? 0.5 : 5;
        r.advanced = advanced;
        r.unit = unit;
        r.widthUnit = widthUnit;
        r.outputPath = wxS("data/Measure.pdf");
        r.fontName = wxS("Helvetica");
        return r;
    }
    // The four commands of the mark labelled so.
    const RecordingSink::Entry* MarkCommands(const wxString& label)
    {
        // The label is found in the text command, the last of a mark's four, so the mark starts
        // three entries earlier: "C1" at index 5 gives a pointer to index 2. Starting at 3 keeps i
        // - 3 from wrapping below zero. The first match wins, so entries of an earlier sheet must
        // be cleared before the next one is searched.
        for (size_t i = 3; i < sink.entries.size(); ++i)
            if (sink.entries[i].record && sink.entries[i].record->kind == MarkShapeText &&
                sink.entries[i].code == CmdDrawMark && sink.entries[i].record->path == label)
                return &sink.entries[i - 3];
        return nullptr;
    }

    // Must stay declared before the scoped queue, which receives its address: members are built in
    // this order and destroyed in reverse, so the sink outlives its user.
    RecordingSink sink;
    ScopedCommandQueue scoped;
};

// What one mark should look like. The line's point lies halfway between the sheet edge and the
// tick, for instance 2.5 for a distance of 5. Triangle and tick share the point at the distance
// itself, and the box holds the label.
struct MarkExpectation
{
    const char* label;
    int lineShape;
    double px, py;
    int triangle;
    double tx, ty;
    int tickShape;
    CommandRect box;
};

// Expects m to point at four entries in a row: line, triangle, tick, label. All lengths are in the
// sheet's unit. The line width is passed separately since it follows widthUnit, which can differ
// from that unit.
void ExpectMark(const RecordingSink::Entry* m, const MarkExpectation& e, double d, double arrow, double cm,
                double lineWidth)
{
    // A label that was not found ends the helper here, before the four records are dereferenced.
    // ASSERT leaves only this function, so the calling test goes on with its next mark.
    ASSERT_NE(m, nullptr) << e.label;
    const CommandData& line = *m[0].record;
    const CommandData& head = *m[1].record;
    const CommandData& tick = *m[2].record;
    const CommandData& text = *m[3].record;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(m[i].code, CmdDrawMark) << e.label;
        EXPECT_EQ(m[i].requestor, InteractiveRequestor) << e.label;
        EXPECT_TRUE(m[i].record->text3.empty()) << e.label;
    }
    EXPECT_EQ(line.kind, e.lineShape) << e.label;
    EXPECT_NEAR(line.point.x, e.px, 1e-9) << e.label;
    EXPECT_NEAR(line.point.y, e.py, 1e-9) << e.label;
    EXPECT_NEAR(line.values[0], d, 1e-12) << e.label;
    EXPECT_NEAR(line.values[1], lineWidth, 1e-15) << e.label;
    // ASSERT guards the access to the optional below. The line has to be pure black ink: full k
    // and nothing in the other three components.
    ASSERT_TRUE(line.colour1.has_value());
    EXPECT_DOUBLE_EQ(line.colour1->k, 1.0) << e.label;
    EXPECT_DOUBLE_EQ(line.colour1->c + line.colour1->m + line.colour1->y, 0.0) << e.label;
    ASSERT_TRUE(line.colour2.has_value());
    EXPECT_TRUE(line.colour2->none) << e.label;

    EXPECT_EQ(head.kind, e.triangle) << e.label;
    EXPECT_NEAR(head.point.x, e.tx, 1e-9) << e.label;
    EXPECT_NEAR(head.point.y, e.ty, 1e-9) << e.label;
    EXPECT_NEAR(head.rect3.width, arrow, 1e-12) << e.label;
    EXPECT_NEAR(head.rect3.height, arrow, 1e-12) << e.label;

    EXPECT_EQ(tick.kind, e.tickShape) << e.label;
    EXPECT_NEAR(tick.point.x, e.tx, 1e-9) << e.label;
    EXPECT_NEAR(tick.point.y, e.ty, 1e-9) << e.label;
    EXPECT_NEAR(tick.values[0], cm, 1e-12) << e.label;

    EXPECT_NEAR(text.rect2.x, e.box.x, 1e-9) << e.label;
    EXPECT_NEAR(text.rect2.y, e.box.y, 1e-9) << e.label;
    EXPECT_NEAR(text.rect2.width, e.box.width, 1e-12) << e.label;
    EXPECT_NEAR(text.rect2.height, e.box.height, 1e-12) << e.label;
    EXPECT_EQ(text.intB, 5) << e.label;
    EXPECT_DOUBLE_EQ(text.values[0], 10.0) << e.label;
    EXPECT_EQ(text.text2, wxS("Helvetica")) << e.label;
}

TEST_F(MeasureSheetTest, StandardPortraitSheetIsOneExportOfTwoPagesWithThreeMarksEach)
{
    // The completion message is told about the file before anything is
    // queued.
    std::vector<std::pair<wxString, size_t>> offered;
    // The hook also notes how many commands were queued when it ran, and the 0 checked below
    // proves that the offer came first.
    wxMeasure::SetOfferResultHook([&](const wxString& path) { offered.emplace_back(path, sink.entries.size()); });
    wxMeasure::QueueSheet(Request(210, 297, false));
    // The hook is static and refers to locals of this test, so it is removed before the first
    // ASSERT, which could leave the test early.
    wxMeasure::SetOfferResultHook(nullptr);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].first, wxS("data/Measure.pdf"));
    EXPECT_EQ(offered[0].second, 0u);
    // Start, page, 3 marks of 4 commands, page, 3 marks, save, finish.
    ASSERT_EQ(sink.entries.size(), 29u);
    EXPECT_EQ(sink.entries[0].code, CmdStartExport);
    EXPECT_EQ(sink.entries[0].record->tag, 2);
    EXPECT_EQ(sink.entries[0].record->id, -1);
    EXPECT_TRUE(sink.entries[0].record->path.empty());
    EXPECT_EQ(sink.entries[1].code, CmdAddSheetPage);
    EXPECT_DOUBLE_EQ(sink.entries[1].record->rect1.width, 210);
    EXPECT_DOUBLE_EQ(sink.entries[1].record->rect3.height, 297);
    EXPECT_EQ(sink.entries[14].code, CmdAddSheetPage);
    EXPECT_EQ(sink.entries[27].code, CmdSaveOutput);
    EXPECT_EQ(sink.entries[27].record->path, wxS("data/Measure.pdf"));
    EXPECT_TRUE(sink.entries[27].record->flagB) << "written to its file, not shown unsaved";
    EXPECT_EQ(sink.entries[28].code, CmdFinishExport);
    EXPECT_FALSE(IsExportRunning());

    // The front's marks in drawing order: C, A, B; the back repeats them.
    EXPECT_EQ(sink.entries[5].record->path, wxS("C1"));
    EXPECT_EQ(sink.entries[9].record->path, wxS("A1"));
    EXPECT_EQ(sink.entries[13].record->path, wxS("B1"));
    EXPECT_EQ(sink.entries[18].record->path, wxS("C2"));

    // A sits 5 + 5 = 10 below the top, B at 297 - 10 = 287, C in the middle of the top edge. Label
    // boxes follow from the tick: C1 is centred at 105 - 5.5 / 2 = 102.25 and starts 0.1 below it.
    // A1 starts at the tick, with its top at 10 - 3.5 / 2 + 0.1 = 8.35.
    const MarkExpectation marks[] = {
        {"C1", MarkShapeVerticalLine, 105, 2.5, MarkShapeTriangleDown, 105, 5, MarkShapeHorizontalLine,
         {102.25, 5.1, 5.5, 3.5}},
        {"A1", MarkShapeHorizontalLine, 2.5, 10, MarkShapeTriangleRight, 5, 10, MarkShapeVerticalLine,
         {5, 8.35, 5.5, 3.5}},
        {"B1", MarkShapeHorizontalLine, 2.5, 287, MarkShapeTriangleRight, 5, 287, MarkShapeVerticalLine,
         {5, 285.35, 5.5, 3.5}},
        {"B2", MarkShapeHorizontalLine, 2.5, 287, MarkShapeTriangleRight, 5, 287, MarkShapeVerticalLine,
         {5, 285.35, 5.5, 3.5}},
    };
    for (const MarkExpectation& m : marks)
        ExpectMark(MarkCommands(wxString::FromUTF8(m.label)), m, 5, 1.5, 10, 0.3);
}

TEST_F(MeasureSheetTest, StandardLandscapeSheetPutsAAndBOnTheBottomEdge)
{
    wxMeasure::QueueSheet(Request(297, 210, false, 1, 1));
    // Marks on the bottom edge have their box above the tick: 205 - 0.1 - 3.5 = 201.4. C moves to
    // the middle of the left edge, at 210 / 2 = 105.
    const MarkExpectation marks[] = {
        {"A1", MarkShapeVerticalLine, 10, 207.5, MarkShapeTriangleUp, 10, 205, MarkShapeHorizontalLine,
         {7.25, 201.4, 5.5, 3.5}},
        {"B1", MarkShapeVerticalLine, 287, 207.5, MarkShapeTriangleUp, 287, 205, MarkShapeHorizontalLine,
         {284.25, 201.4, 5.5, 3.5}},
        {"C1", MarkShapeHorizontalLine, 2.5, 105, MarkShapeTriangleRight, 5, 105, MarkShapeVerticalLine,
         {5, 103.35, 5.5, 3.5}},
    };
    // Line widths in millimetres: 0.3 pt.
    for (const MarkExpectation& m : marks)
        ExpectMark(MarkCommands(wxString::FromUTF8(m.label)), m, 5, 1.5, 10, 0.10583333333333333);
}

TEST_F(MeasureSheetTest, AdvancedSheetHasTwoMarksNearTheEndsOfEveryEdge)
{
    wxMeasure::QueueSheet(Request(210, 297, true));
    // Start, save and finish, two pages, and eight marks of four commands on each page: 69 in all.
    ASSERT_EQ(sink.entries.size(), 3u + 2u + 2u * 8u * 4u);
    // Ticks lie 10.5 from the corners, so 210 - 10.5 = 199.5 and 297 - 10.5 = 286.5. On the right
    // edge the box lies inwards of the tick and ends at it: 205 - 5.5 = 199.5.
    const MarkExpectation marks[] = {
        {"H1", MarkShapeVerticalLine, 10.5, 2.5, MarkShapeTriangleDown, 10.5, 5, MarkShapeHorizontalLine,
         {7.75, 5.1, 5.5, 3.5}},
        {"G1", MarkShapeVerticalLine, 199.5, 2.5, MarkShapeTriangleDown, 199.5, 5, MarkShapeHorizontalLine,
         {196.75, 5.1, 5.5, 3.5}},
        {"F1", MarkShapeHorizontalLine, 207.5, 10.5, MarkShapeTriangleLeft, 205, 10.5, MarkShapeVerticalLine,
         {199.5, 8.85, 5.5, 3.5}},
        {"E1", MarkShapeHorizontalLine, 207.5, 286.5, MarkShapeTriangleLeft, 205, 286.5, MarkShapeVerticalLine,
         {199.5, 284.85, 5.5, 3.5}},
        {"C1", MarkShapeVerticalLine, 10.5, 294.5, MarkShapeTriangleUp, 10.5, 292, MarkShapeHorizontalLine,
         {7.75, 288.4, 5.5, 3.5}},
        {"D1", MarkShapeVerticalLine, 199.5, 294.5, MarkShapeTriangleUp, 199.5, 292, MarkShapeHorizontalLine,
         {196.75, 288.4, 5.5, 3.5}},
        {"A1", MarkShapeHorizontalLine, 2.5, 10.5, MarkShapeTriangleRight, 5, 10.5, MarkShapeVerticalLine,
         {5, 8.85, 5.5, 3.5}},
        {"B1", MarkShapeHorizontalLine, 2.5, 286.5, MarkShapeTriangleRight, 5, 286.5, MarkShapeVerticalLine,
         {5, 284.85, 5.5, 3.5}},
    };
    for (const MarkExpectation& m : marks)
        ExpectMark(MarkCommands(wxString::FromUTF8(m.label)), m, 5, 1.5, 10, 0.3);
}

TEST_F(MeasureSheetTest, CentimetreSheetUsesTheConstantsInCentimetres)
{
    wxMeasure::QueueSheet(Request(21, 29.7, false, 2, 2));
    // Every length is a tenth of its millimetre value: the box starts at 10.5 - 0.275 = 10.225 and
    // at 0.5 + 0.01 = 0.51. The line width follows widthUnit 2 and is 0.3 pt in centimetres, 0.3 *
    // 2.54 / 72 = 0.010583.
    const MarkExpectation c1{"C1", MarkShapeVerticalLine, 10.5, 0.25, MarkShapeTriangleDown, 10.5, 0.5,
                             MarkShapeHorizontalLine, {10.225, 0.51, 0.55, 0.35}};
    ExpectMark(MarkCommands(wxS("C1")), c1, 0.5, 0.15, 1, 0.010583333333333333);
}

// Units 3 and 4 are inches, 5 and 6 points: each draws the millimetre
// constants (arrow 1.5, label box 3.5 by 5.5, gap 0.1, tick 10) and the
// 0.3 pt line in its own unit.
TEST_F(MeasureSheetTest, InchAndPointSheetsUseTheConstantsInTheirUnits)
{
    struct Case
    {
        int unit;
        double perMm; // one millimetre in the unit
        double width, height, distance;
        double lineWidth; // 0.3 pt in the unit
    };
    const Case cases[] = {
        {3, 1 / 25.4, 8.5, 11, 0.25, 0.3 / 72},
        {4, 1 / 25.4, 8.5, 11, 0.25, 0.3 / 72},
        {5, 72 / 25.4, 595, 842, 15, 0.3},
        {6, 72 / 25.4, 595, 842, 15, 0.3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.unit);
        // Each unit draws the same labels, and the search returns the first match, so leftovers
        // would have the previous unit's marks checked again.
        sink.entries.clear();
        MeasureSheetRequest request = Request(c.width, c.height, false, c.unit, c.unit);
        // Request would leave 5 here, which for these units means 5 inches or 5 points.
        request.distance = c.distance;
        wxMeasure::QueueSheet(request);
        const double k = c.perMm;
        const double d = c.distance;
        const double x = c.width / 2;
        // C on the top edge, in its middle; A on the left edge, half a
        // centimetre below the distance.
        const double ay = d + 5 * k;
        const MarkExpectation marks[] = {
            {"C1", MarkShapeVerticalLine, x, d / 2, MarkShapeTriangleDown, x, d, MarkShapeHorizontalLine,
             {x - 2.75 * k, d + 0.1 * k, 5.5 * k, 3.5 * k}},
            {"A1", MarkShapeHorizontalLine, d / 2, ay, MarkShapeTriangleRight, d, ay, MarkShapeVerticalLine,
             {d, ay - 1.75 * k + 0.1 * k, 5.5 * k, 3.5 * k}},
        };
        for (const MarkExpectation& m : marks)
            ExpectMark(MarkCommands(wxString::FromUTF8(m.label)), m, d, 1.5 * k, 10 * k, c.lineWidth);
    }
}

TEST(MeasureSheetSides, PagesTurnAsAnExportWouldButCarryNoCorrection)
{
    // Correction is switched on and given values for both sides, so that zeros in the result show
    // it was dropped and not merely absent.
    ExportSetting s;
    s.Cor = true;
    s.AutoRot = false;
    s.RotateFront = 1;
    s.RotateBack = 0;
    s.CorShiftXFront = 3;
    s.CorRotBack = 2;
    SheetExportSetting front, back;
    wxMeasure::ResolveSides(s, 210, 297, front, back);
    EXPECT_FALSE(front.Cor);
    EXPECT_FALSE(back.Cor);
    EXPECT_EQ(front.SheetRotation, 1);
    // The back's rotation differs in parity and follows the front's.
    EXPECT_EQ(back.SheetRotation, 1);
    EXPECT_DOUBLE_EQ(front.ShiftX, 0);
    EXPECT_DOUBLE_EQ(back.Rotation, 0);

    // 3 and 1 are both odd, so the back keeps its own rotation this time.
    s.RotateBack = 3;
    wxMeasure::ResolveSides(s, 210, 297, front, back);
    EXPECT_EQ(back.SheetRotation, 3);
}

// ---- the dialog ----

class MeasureDialogTest : public ::testing::Test
{
protected:
    // Builds a fresh state for each dialog test: the stored /Main group is deleted, settings go
    // back to their defaults and remembered answers are cleared, so that neither an earlier test
    // nor an earlier run can alter a distance or a prompt.
    void SetUp() override
    {
        namespace fs = std::filesystem;
        fs::copy_file(VLX_RESOURCES_DIR "/lng/VorlexEN.lng", fs::path(folder.Path().ToStdString()) / "VorlexEN.lng");
        LoadLanguage("EN", folder.Path());
        {
            UConfig store(ConfigAppName, ConfigVendorName, wxString());
            store.DeleteGroup("/Main");
        }
        SetGuiThreadId(std::this_thread::get_id());
        controller = std::make_unique<CProstredi>(folder.Path(), nullptr, true);
        controller->GetSettings()->SetDefaults();
        ClearRememberedAnswers();
        ModalRunner runner;
        // Stands in for showing a message box: it notes the text, then presses Yes if the test
        // wants that and the box offers it, otherwise Cancel, or OK when there is no Cancel. The
        // reference cast throws for any dialog that is not a wxIDialog, so an unexpected dialog
        // cannot pass unnoticed.
        runner.runDialog = [this](wxDialog& dialog) {
            auto& box = dynamic_cast<wxIDialog&>(dialog);
            messages.push_back(box.messageText ? box.messageText->GetLabel() : wxString());
            if (answerYes && (box.buttonFlags & InfoYes))
                return PressDialogButton(dialog, wxID_YES);
            return PressDialogButton(dialog, box.hasCancel ? wxID_CANCEL : wxID_OK);
        };
        SetModalRunner(runner);
        frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(300, 200));
        caller.CorAdvanced = false;
        caller.AutoRot = false;
        caller.RotateFront = caller.RotateBack = 0;
        // A marker value that no calculation in these tests yields; still finding 7 afterwards
        // means the caller's setting was not written.
        caller.CorShiftXFront = 7;
    }
    void TearDown() override
    {
        // The dialog goes first. It is a child of the frame, which would otherwise delete it as
        // well, and it was given the address of caller, which is destroyed before the dialog
        // pointer because it is declared later.
        dialog.reset();
        frame->Destroy();
        // Destroying a frame only schedules its deletion; processing pending events carries it out
        // while the controller still exists.
        wxTheApp->ProcessPendingEvents();
        SetModalRunner(ModalRunner());
        SetGuiThreadId(std::thread::id());
    }

    // Hands the dialog the address of caller, so tests read the outcome there. Size and unit 1
    // stand for a document in millimetres.
    wxMeasure& Open(double w = 210, double h = 297)
    {
        const double size[2] = {w, h};
        dialog = std::make_unique<wxMeasure>(frame, "Measuring sheet", controller.get(), &caller, 1, 5, size);
        return *dialog;
    }
    SpinText* Field(int id) { return dynamic_cast<SpinText*>(dialog->FindWindow(id)); }
    void Type(int id, double value) { Field(id)->SetValue(value, true); }
    // Sends the click straight to the dialog without looking at the button's state. A press
    // therefore reaches the handler even when the button is disabled; use Enabled to test that.
    void Press(int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog->FindWindow(id));
        dialog->GetEventHandler()->ProcessEvent(click);
    }
    // Setting a radio button from code sends no event in wxWidgets, so the event that makes the
    // dialog switch its layout is sent by hand.
    void ChooseMethod(bool advanced)
    {
        const int id = advanced ? 7728 : 7727;
        dynamic_cast<wxRadioButton*>(dialog->FindWindow(id))->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(dialog->FindWindow(id));
        dialog->GetEventHandler()->ProcessEvent(event);
    }
    // Asks the dialog's update handler, which normally runs in idle time, and so gets the current
    // answer without an event loop. If no handler decides on the state, the window's own state
    // counts.
    bool Enabled(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(dialog->FindWindow(id));
        if (dialog->GetEventHandler()->ProcessEvent(event) && event.GetSetEnabled())
            return event.GetEnabled();
        return dialog->FindWindow(id)->IsEnabled();
    }
    // Fills fields with consecutive ids: {6, 6, 4} from 7735 goes to 7735, 7736 and 7737. The
    // front's values start at 7735, the back's at 7755.
    void TypeSide(int first, std::initializer_list<double> values)
    {
        int id = first;
        for (double v : values)
            Type(id++, v);
    }

    TempFolder folder;
    std::unique_ptr<CProstredi> controller;
    wxFrame* frame = nullptr;
    std::unique_ptr<wxMeasure> dialog;
    ExportSetting caller;
    std::vector<wxString> messages;
    bool answerYes = true;
    RecordingSink sink;
    ScopedCommandQueue scoped{&sink};
};

TEST_F(MeasureDialogTest, OpensInTheGenerationStageWithTheSheetAndDefaultDistance)
{
    // Ids used throughout: 7732 width, 7733 height, 7734 distance, 7727 standard and 7728 advanced
    // method, 7730 generate, 7731 calculate.
    Open();
    EXPECT_DOUBLE_EQ(Field(7732)->GetValue(), 210);
    EXPECT_DOUBLE_EQ(Field(7733)->GetValue(), 297);
    EXPECT_DOUBLE_EQ(Field(7734)->GetValue(), 5);
    EXPECT_FALSE(Field(7735)->IsEnabled());
    EXPECT_FALSE(Field(7755)->IsEnabled());
    EXPECT_TRUE(Enabled(7730));
    EXPECT_FALSE(Enabled(7731));
    EXPECT_TRUE(dynamic_cast<wxRadioButton*>(dialog->FindWindow(7727))->GetValue());
}

TEST_F(MeasureDialogTest, RememberedDistanceIsTakenInTheDocumentUnit)
{
    // Half an inch, while the document is in millimetres: 0.5 * 25.4 = 12.7.
    controller->GetSettings()->MExport = wxS("8.27;11.69;0.5;3");
    Open();
    EXPECT_NEAR(Field(7734)->GetValue(), 12.7, 1e-9);
}

TEST_F(MeasureDialogTest, AdvancedMethodShowsTheFieldsDToHAndStandardHidesThemAgain)
{
    Open();
    // Taken before any switch, so the last check proves that going back to the standard method
    // restores exactly the opening height.
    const int shrunk = dialog->GetClientSize().y;
    for (int id : {7738, 7742, 7748, 7752, 7758, 7762, 7768, 7772})
        EXPECT_FALSE(dialog->FindWindow(id)->IsShown()) << id;
    ChooseMethod(true);
    for (int id : {7738, 7742, 7748, 7752, 7758, 7762, 7768, 7772})
        EXPECT_TRUE(dialog->FindWindow(id)->IsShown()) << id;
    EXPECT_GT(dialog->GetClientSize().y, shrunk);
    ChooseMethod(false);
    EXPECT_FALSE(dialog->FindWindow(7742)->IsShown());
    EXPECT_EQ(dialog->GetClientSize().y, shrunk);
}

TEST_F(MeasureDialogTest, GenerateQueuesTheSheetAndFixesTheSizesAndMethod)
{
    Open();
    Press(7730);
    ASSERT_FALSE(sink.entries.empty());
    EXPECT_EQ(sink.entries.back().code, CmdFinishExport);
    // The save command is the last but one, just before the finish, and carries the output path.
    EXPECT_EQ(sink.entries[sink.entries.size() - 2].record->path, controller->GetUserDataPath() + "Measure.pdf");
    for (int id : {7732, 7733, 7734, 7727, 7728})
        EXPECT_FALSE(dialog->FindWindow(id)->IsEnabled()) << id;
    EXPECT_TRUE(Field(7735)->IsEnabled());
    // The last back value is enabled too, although the standard method keeps it hidden.
    EXPECT_TRUE(Field(7762)->IsEnabled());
    // Generate stays available; Calculate waits for the front values.
    EXPECT_TRUE(Enabled(7730));
    EXPECT_FALSE(Enabled(7731));
    TypeSide(7735, {6, 6, 4});
    EXPECT_TRUE(Enabled(7731));
}

TEST_F(MeasureDialogTest, GenerateWithoutAValidSizeQueuesNothing)
{
    Open();
    Field(7733)->SetValue(0, false);
    EXPECT_FALSE(Enabled(7730));
    // Called directly, past the disabled button, to show that the method itself checks the size.
    // The value fields stay disabled because the stage has not advanced.
    dialog->GenerateSheet();
    EXPECT_TRUE(sink.entries.empty());
    EXPECT_FALSE(Field(7735)->IsEnabled());
}

TEST_F(MeasureDialogTest, CalculateWritesBothSidesRemembersTheSizesAndEnds)
{
    Open();
    Press(7730);
    TypeSide(7735, {6, 6, 4});
    TypeSide(7755, {5, 5, 5});
    Press(7731);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    // {6, 6, 4} against a distance of 5 gives -1 and 1 for the front; the back's {5, 5, 5} gives
    // no shift.
    EXPECT_DOUBLE_EQ(caller.CorShiftXFront, -1);
    EXPECT_DOUBLE_EQ(caller.CorShiftYFront, 1);
    EXPECT_DOUBLE_EQ(caller.CorShiftXBack, 0);
    EXPECT_TRUE(caller.CorValidBack);
    EXPECT_FALSE(caller.CorAdvanced);
    EXPECT_DOUBLE_EQ(caller.CorSheetWidth, 210);
    EXPECT_DOUBLE_EQ(caller.CorSheetHeight, 297);
    EXPECT_EQ(controller->GetSettings()->GetMExport(), wxS("210;297;5;1"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(MeasureDialogTest, MissingBackValuesAskForTheFrontOnly)
{
    Open();
    Press(7730);
    TypeSide(7735, {6, 6, 4});

    // Declining keeps the dialog open with its values, so the same instance can be asked again
    // below.
    answerYes = false;
    Press(7731);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], GetTextForKey("MEASURE/ONLYFRONT"));
    EXPECT_NE(dialog->GetReturnCode(), wxID_OK);
    EXPECT_DOUBLE_EQ(caller.CorShiftXFront, 7);

    answerYes = true;
    Press(7731);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    // The back takes over the front's shifts of -1 and 1, but is marked as not measured itself.
    EXPECT_FALSE(caller.CorValidBack);
    EXPECT_DOUBLE_EQ(caller.CorShiftXBack, -1);
    EXPECT_DOUBLE_EQ(caller.CorShiftYBack, 1);
}

TEST_F(MeasureDialogTest, AdvancedCalculationGoesBackWithTheMethod)
{
    Open();
    ChooseMethod(true);
    Press(7730);
    // The print lies 1 to the right: left 6 and right 4 give a shift of -1. The back's equal
    // values leave its scale at 1.
    TypeSide(7735, {6, 6, 5, 5, 4, 4, 5, 5});
    TypeSide(7755, {5, 5, 5, 5, 5, 5, 5, 5});
    Press(7731);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    EXPECT_TRUE(caller.CorAdvanced);
    EXPECT_NEAR(caller.CorShiftXFront, -1, 1e-9);
    EXPECT_NEAR(caller.CorScaleXBack, 1, 1e-9);
}

TEST_F(MeasureDialogTest, DegenerateMeasurementIsRefusedAndChangesNothing)
{
    // 50 × 50 with distance 20 leaves no room between the ticks: equal
    // values divide zero by zero.
    Open(50, 50);
    // Both ticks would stand 20 + 5 = 25 from their end of a 50 mm edge, that is at the same
    // point, so their span is 50 - 2 * 25 = 0.
    Type(7734, 20);
    Press(7730);
    TypeSide(7735, {20, 20, 20});
    TypeSide(7755, {20, 20, 20});
    Press(7731);
    ASSERT_EQ(messages.size(), 1u);
    // The message names the front's value fields, and although the back's values are just as
    // unusable, only one message appears. Nothing is remembered either, since the sizes are stored
    // only after a successful calculation.
    EXPECT_NE(messages[0].Find(wxS("A1 - C1")), wxNOT_FOUND);
    EXPECT_NE(dialog->GetReturnCode(), wxID_OK);
    EXPECT_DOUBLE_EQ(caller.CorShiftXFront, 7);
    EXPECT_TRUE(controller->GetSettings()->GetMExport().empty());
}

TEST_F(MeasureDialogTest, CancelLeavesTheCallersSettingUntouched)
{
    Open();
    // Changes the method first, so that the check on CorAdvanced shows the choice stayed inside
    // the dialog.
    ChooseMethod(true);
    Press(wxID_CANCEL);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_CANCEL);
    EXPECT_FALSE(caller.CorAdvanced);
    EXPECT_DOUBLE_EQ(caller.CorShiftXFront, 7);
    wxRect stored;
    int more = 0;
    // The window's placement is kept even after a cancel; only its presence under this key is
    // checked, not the rectangle.
    EXPECT_TRUE(controller->panelplacements.GetPanelPlacement(wxS("measure"), &stored, &more, nullptr));
}

} // namespace
