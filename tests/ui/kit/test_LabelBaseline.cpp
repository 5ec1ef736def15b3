#include "KitTestApp.h"

#include "AssertionCounter.h"
#include "LabelBaseline.h"
#include "WindowRegistry.h"
#include "YieldUntil.h"

#include <functional>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

// Where a check box draws its label: the scan of a captured check box, the
// estimate it is checked against, the attempts over the updates, and one
// real check box on the screen.

namespace
{

const wxColour Back(200, 210, 220);
const wxColour Frame(90, 90, 90);
const wxColour Ink(20, 20, 20);

// A captured check box drawn by hand: '.' background, 'w' white, 'f' frame,
// 'i' label ink; one string per row.
wxImage Picture(const std::vector<std::string>& rows)
{
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(rows[0].size());
    wxImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const char c = rows[y][x];
            const wxColour colour = c == '.' ? Back : c == 'w' ? *wxWHITE : c == 'f' ? Frame : Ink;
            image.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
        }
    return image;
}

// Box in columns 1 to 4 with a white inside, a background gap, the label's
// first inked column 7 starting at row 3 (column 8 starts higher, but the
// scan stops in the first inked column).
const std::vector<std::string> PlainBox = {
    ".ffff.......",
    ".fwwf.......",
    ".fwwf...i...",
    ".fwwf..ii...",
    ".ffff..ii...",
    "............",
};

TEST(LabelInkScan, FindsTheLabelPastTheFrameAndItsGap)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> rows;
        int expected;
    };
    const Case cases[] = {
        {"plain box", PlainBox, 3},
        {"label ink in the top row", {".ff..ii", ".ff..ii", "......."}, 0},
        // A column that ends on white after the frame is no gap: the label
        // is taken for more frame and never reached.
        {"frame never ends on background",
         {".fffwww.i", ".fwwwww.i", ".fffwwwwi", ".wwwwwwww"},
         -1},
        // The theme draws its frame white: nothing counts as the box.
        {"white frame", {".wwww.......i", ".wwww.......i", "............."}, -1},
        // The scan gives up after a column past the eleventh without a
        // frame pixel: a frame in column 11 (the twelfth) is still met.
        {"frame just in time", {"...........ff..i", "...........ff..i", "................"}, 0},
        {"frame too far right", {"............ff..i", "............ff..i", "................."}, -1},
        {"frame without a label", {".ff...", ".ff...", "......"}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScanLabelInkTop(Picture(c.rows), Back), c.expected) << c.name;
}

TEST(LabelInkScan, EstimateFollowsResolutionAndFont)
{
    struct Case
    {
        int dpi, height, ascent, expected;
    };
    // floor(dpi * 13) / 240 - (ascent - 0.7 height) + 0.5, truncated.
    const Case cases[] = {
        {96, 15, 12, 4},  // 5.2 - 1.5 + 0.5 = 4.2
        {96, 20, 16, 3},  // 5.2 - 2 + 0.5 = 3.7
        {144, 15, 12, 6}, // 7.8 - 1.5 + 0.5 = 6.8
        {96, 10, 10, 2},  // 5.2 - 3 + 0.5 = 2.7
    };
    for (const Case& c : cases)
        EXPECT_EQ(EstimateLabelTopOffset(c.dpi, c.height, c.ascent), c.expected)
            << c.dpi << " dpi, height " << c.height << ", ascent " << c.ascent;
}

// Hands out a prepared capture and counts how often it was asked.
class FakeCapturer : public ReferenceCapturer
{
public:
    bool Capture(wxWindow&, ReferenceCapture& out) override
    {
        ++calls;
        out = capture;
        return succeeds;
    }

    ReferenceCapture capture;
    bool succeeds = true;
    int calls = 0;
};

class CalibrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetLabelCalibration();
        SetReferenceCapturer(&fake);
        frame = new wxFrame(nullptr, wxID_ANY, "info bar", wxPoint(50, 50), wxSize(300, 120));
        box = new wxCheckBox(frame, 6502, "Both sides");
        RegisterWindow(box);
        // The plain box: label ink at row 3 of the capture; the text alone
        // inks its row 0, so the offset is 3. At 96 dpi a 20 pixel font with
        // an ascent of 15 expects 5.2 - 1 + 0.5 -> 4: within 3 of 3.
        fake.capture.area = Picture(PlainBox);
        fake.capture.background = Back;
        fake.capture.textInkTop = 0;
        fake.capture.screenDpiY = 96;
        fake.capture.fontPixelHeight = 20;
        fake.capture.fontAscent = 15;
    }
    void TearDown() override
    {
        UnregisterWindow(box);
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        SetReferenceCapturer(nullptr);
        ResetLabelCalibration();
        EXPECT_EQ(assertions.Seen(), 0);
    }
    static bool Centred(const wxSizerFlags& flags)
    {
        return (flags.GetFlags() & wxALIGN_CENTRE_VERTICAL) != 0 && flags.GetBorderInPixels() == 0;
    }

    AssertionCounter assertions;
    FakeCapturer fake;
    wxFrame* frame = nullptr;
    wxCheckBox* box = nullptr;
};

TEST_F(CalibrationTest, NoReferencePaintedMeansNoMeasurementAndCentredLabels)
{
    for (int update = 0; update < 3; ++update)
        CalibrateLabelBaseline();
    EXPECT_EQ(fake.calls, 0);
    EXPECT_EQ(GetLabelCalibration().attempts, 0);
    EXPECT_EQ(GetLabelCalibration().labelTopOffset, -1);
    EXPECT_TRUE(Centred(LabelBesideCheckBoxFlags(10, 20)));
}

TEST_F(CalibrationTest, APlausibleOffsetIsKeptForGood)
{
    RecordCalibrationReference(*box);
    wxCheckBox other(frame, 6501, "Sheet");
    RecordCalibrationReference(other);
    EXPECT_EQ(GetLabelCalibration().referenceId, 6502) << "the first painted stays the reference";

    CalibrateLabelBaseline();
    EXPECT_TRUE(GetLabelCalibration().calibrated);
    EXPECT_EQ(GetLabelCalibration().labelTopOffset, 3);
    // Later updates measure nothing more, even if the screen changed.
    fake.capture.textInkTop = 1;
    CalibrateLabelBaseline();
    EXPECT_EQ(fake.calls, 1);
    EXPECT_EQ(GetLabelCalibration().labelTopOffset, 3);

    const wxSizerFlags lower = LabelBesideCheckBoxFlags(10, 20);
    EXPECT_TRUE(lower.GetFlags() & wxTOP);
    EXPECT_FALSE(lower.GetFlags() & wxALIGN_CENTRE_VERTICAL);
    EXPECT_EQ(lower.GetBorderInPixels(), 3);
    EXPECT_TRUE(Centred(LabelBesideCheckBoxFlags(20, 20))) << "not lower than the check box";
}

TEST_F(CalibrationTest, FailedAttemptsAreRetriedUpToTheLimit)
{
    struct Case
    {
        const char* name;
        std::function<void(FakeCapturer&)> spoil;
    };
    const Case cases[] = {
        // Offset 3 against an estimate of 7 (a 144 dpi screen: 7.8 - 1 +
        // 0.5): 4 apart, rejected.
        {"implausible offset", [](FakeCapturer& f) { f.capture.screenDpiY = 144; }},
        {"frame never ends on background",
         [](FakeCapturer& f) { f.capture.area = Picture({".fwwwi", ".fwwwi", ".fwwww"}); }},
        {"capture fails", [](FakeCapturer& f) { f.succeeds = false; }},
        {"text without ink", [](FakeCapturer& f) { f.capture.textInkTop = -1; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetLabelCalibration();
        const ReferenceCapture good = fake.capture;
        fake.calls = 0;
        c.spoil(fake);
        RecordCalibrationReference(*box);
        for (int update = 0; update < MaxCalibrationAttempts + 5; ++update)
        {
            CalibrateLabelBaseline();
            EXPECT_EQ(GetLabelCalibration().labelTopOffset, -1);
        }
        EXPECT_EQ(fake.calls, MaxCalibrationAttempts);
        EXPECT_EQ(GetLabelCalibration().attempts, MaxCalibrationAttempts);
        EXPECT_FALSE(GetLabelCalibration().calibrated);
        EXPECT_TRUE(Centred(LabelBesideCheckBoxFlags(10, 20)));
        // After the last attempt a good screen is not even looked at.
        fake.capture = good;
        fake.succeeds = true;
        CalibrateLabelBaseline();
        EXPECT_EQ(fake.calls, MaxCalibrationAttempts);
    }
}

TEST_F(CalibrationTest, ARetryAfterARejectionCanSucceed)
{
    fake.capture.screenDpiY = 144;
    RecordCalibrationReference(*box);
    CalibrateLabelBaseline();
    EXPECT_EQ(GetLabelCalibration().labelTopOffset, -1);
    fake.capture.screenDpiY = 96;
    CalibrateLabelBaseline();
    EXPECT_TRUE(GetLabelCalibration().calibrated);
    EXPECT_EQ(GetLabelCalibration().labelTopOffset, 3);
    EXPECT_EQ(GetLabelCalibration().attempts, 2);
}

TEST_F(CalibrationTest, AMissingOrHiddenReferenceCostsNoAttempt)
{
    RecordCalibrationReference(*box);
    box->Hide();
    CalibrateLabelBaseline();
    UnregisterWindow(box);
    CalibrateLabelBaseline();
    RegisterWindow(box);
    EXPECT_EQ(GetLabelCalibration().attempts, 0);
    EXPECT_EQ(fake.calls, 0);
}

TEST(FirstInkRow, TextInkStartsBelowTheLineTop)
{
    wxBitmap target(10, 10);
    wxMemoryDC dc(target);
    dc.SetFont(wxFont(wxFontInfo(20).FaceName("DejaVu Sans")));
    const wxFontMetrics metrics = dc.GetFontMetrics();
    // A capital's top lies in the ascent's spare room; a lower-case 'o'
    // starts lower still; nothing at all answers -1.
    const int capital = FirstInkRowOfText(dc, Back, "H");
    const int lower = FirstInkRowOfText(dc, Back, "o");
    EXPECT_GT(capital, 0);
    EXPECT_LT(capital, metrics.ascent);
    EXPECT_GT(lower, capital);
    EXPECT_LT(lower, metrics.ascent);
    EXPECT_EQ(FirstInkRowOfText(dc, Back, "  "), -1);
    EXPECT_EQ(FirstInkRowOfText(dc, Back, ""), -1);
}

// A real check box on the display: recorded when GTK first draws it, then
// measured from one capture of the screen.
TEST(CalibrationOnScreen, MeasuresAPaintedCheckBox)
{
    AssertionCounter assertions;
    ResetLabelCalibration();
    SetReferenceCapturer(nullptr);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "info bar", wxPoint(60, 60), wxSize(300, 100));
    auto* panel = new wxPanel(frame);
    auto* box = new wxCheckBox(panel, 6501, "Both sides");
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(box, wxSizerFlags().Border(wxALL, 10));
    panel->SetSizer(sizer);
    RegisterWindow(box);
    WatchCalibrationReference(box);
    frame->Show();
    YieldUntil([] { return GetLabelCalibration().referenceId != 0; });
    ASSERT_EQ(GetLabelCalibration().referenceId, 6501) << "the check box was never drawn";

    CalibrateLabelBaseline();
    EXPECT_TRUE(GetLabelCalibration().calibrated);
    EXPECT_GE(GetLabelCalibration().labelTopOffset, 0);
    EXPECT_EQ(GetLabelCalibration().attempts, 1);

    UnregisterWindow(box);
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
    ResetLabelCalibration();
    EXPECT_EQ(assertions.Seen(), 0);
}

} // namespace
