#include "ControlWrappers.h"
#include "DataVstup.h"
#include "KitEvents.h"
#include "DisplayScale.h"
#include "KitPictures.h"
#include "MontazView.h"
#include "Pravitko.h"
#include "TextTable.h"
#include "ToolkitStart.h"
#include "WindowRegistry.h"
#include "YieldUntil.h"
#include "ZobrBarvy.h"
#include "wxRBitmap.h"
#include "wxTextVstup.h"

#include "CanvasTestEnvironment.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// The rulers over a scripted imposition: a fake source says what the view,
// the band and the gaps are; a fake canvas records what a guide pull hands
// over to it.
namespace
{
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new canvas_test::CanvasEnvironment("rulers", true));

const wxColour MarkRed(220, 0, 0);
const wxColour InsideGreen(0, 200, 0);
const wxColour OverlapBlue(0, 0, 230);

class FakeSource : public RulerSource
{
public:
    bool GetScaleInput(bool, RulerScaleInput& out) const override
    {
        out = input;
        return true;
    }
    RulerBand GetBand(bool) const override { return band; }
    bool IsFreeLayout() const override { return free; }
    bool GetGapButton(bool, int index, int& centre, bool& locked) const override
    {
        if (index < 0 || index >= static_cast<int>(gaps.size()))
            return false;
        centre = gaps[static_cast<std::size_t>(index)];
        locked = locks.count(index) && locks.at(index);
        return true;
    }
    void ToggleGapLock(int index, bool horizontal) override
    {
        toggles.push_back({index, horizontal});
        locks[index] = !(locks.count(index) && locks[index]);
    }

    RulerScaleInput input;
    RulerBand band;
    bool free = false;
    std::vector<int> gaps;
    std::map<int, bool> locks;
    bool HitTest(bool, int pixel, RulerHit& out) const override
    {
        hitPixels.push_back(pixel);
        if (!hit)
            return false;
        out = *hit;
        return true;
    }

    std::vector<std::pair<int, bool>> toggles;
    std::optional<RulerHit> hit;
    mutable std::vector<int> hitPixels;
};

class FakeCanvas : public RulerGuideTarget
{
public:
    bool IsPointerInside() const override { return pointerInside; }
    void SetGuideRuler(Pravitko* ruler) override { guideRuler = ruler; }
    void DeselectGuide() override { ++deselects; }
    void MakeGuideFromRuler(bool horizontal) override { made.push_back(horizontal); }

    bool pointerInside = false;
    Pravitko* guideRuler = nullptr;
    int deselects = 0;
    std::vector<bool> made;
};

wxColour PixelOf(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

bool IsDark(const wxColour& c)
{
    return c.Red() < 100 && c.Green() < 100 && c.Blue() < 100;
}

::testing::AssertionResult Near(const wxColour& a, const wxColour& b)
{
    if (std::abs(a.Red() - b.Red()) <= 8 && std::abs(a.Green() - b.Green()) <= 8 &&
        std::abs(a.Blue() - b.Blue()) <= 8)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << int(a.Red()) << "," << int(a.Green()) << "," << int(a.Blue()) << ") vs ("
           << int(b.Red()) << "," << int(b.Green()) << "," << int(b.Blue()) << ")";
}

wxImage Capture(wxWindow* window)
{
    gdk_display_sync(gdk_display_get_default());
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
    const wxSize size = window->GetClientSize();
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), origin.x,
                                                   origin.y, size.x, size.y);
    wxImage image(size.x, size.y);
    if (pixbuf)
    {
        const int channels = gdk_pixbuf_get_n_channels(pixbuf);
        const int stride = gdk_pixbuf_get_rowstride(pixbuf);
        const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
            {
                const guchar* p = pixels + y * stride + x * channels;
                image.SetRGB(x, y, p[0], p[1], p[2]);
            }
        g_object_unref(pixbuf);
    }
    return image;
}

// Refreshes the ruler and waits until it has painted.
::testing::AssertionResult Repainted(Pravitko* ruler)
{
    const int before = ruler->GetPaintCount();
    ruler->Refresh();
    if (YieldUntil([&] { return ruler->GetPaintCount() > before; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no paint";
}

// Waits until the ruler has painted since the count given.
::testing::AssertionResult PaintedSince(Pravitko* ruler, int before)
{
    if (YieldUntil([&] { return ruler->GetPaintCount() > before; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no paint";
}

bool SamePicture(const wxBitmap& a, const wxBitmap& b)
{
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return false;
    const wxImage ia = a.ConvertToImage();
    const wxImage ib = b.ConvertToImage();
    for (int y = 0; y < ia.GetHeight(); ++y)
        for (int x = 0; x < ia.GetWidth(); ++x)
            if (PixelOf(ia, x, y) != PixelOf(ib, x, y) ||
                (ia.HasAlpha() && ib.HasAlpha() && ia.GetAlpha(x, y) != ib.GetAlpha(x, y)))
                return false;
    return true;
}

class PravitkoTest : public ::testing::Test
{
protected:
    PravitkoTest()
    {
        ResetDisplayColours();
        ApplyDisplayColour(26, ZBarva(MarkRed, ZBarva::PenSolid, 1, *wxWHITE, 0));
        ApplyDisplayColour(27, ZBarva(*wxBLACK, ZBarva::PenSolid, 1, InsideGreen, 255));
        ApplyDisplayColour(28, ZBarva(*wxBLACK, ZBarva::PenSolid, 1, OverlapBlue, 255));
        frame = new wxFrame(nullptr, wxID_ANY, wxS("rulers"), wxPoint(0, 0), wxSize(400, 400),
                            wxFRAME_NO_TASKBAR | wxBORDER_NONE);
        auto horizontalSource = std::make_unique<FakeSource>();
        auto verticalSource = std::make_unique<FakeSource>();
        source = horizontalSource.get();
        verticalSourceRef = verticalSource.get();
        // 0.1 a step at 10 pixels, origin at pixel 20.
        source->input.origin = 0.2;
        source->input.scale = 100;
        source->input.mantissa = 1;
        source->input.exponent = -1;
        verticalSource->input = source->input;
        horizontal = new Pravitko(frame, Pravitko::HorizontalId, true, std::move(horizontalSource));
        vertical = new Pravitko(frame, Pravitko::VerticalId, false, std::move(verticalSource));
        horizontal->SetSize(32, 0, 300, 32);
        vertical->SetSize(0, 32, 32, 300);
        horizontal->SetGuideTarget(&canvas);
        vertical->SetGuideTarget(&canvas);
        frame->Show();
        YieldUntil([this] {
            return horizontal->IsShownOnScreen() && vertical->IsShownOnScreen() &&
                   horizontal->GetPaintCount() > 0 && vertical->GetPaintCount() > 0;
        });
    }
    ~PravitkoTest() override { delete frame; }

    wxImage ScaleImage(Pravitko* ruler)
    {
        ruler->DrawScale();
        return ruler->GetScaleBitmap().ConvertToImage();
    }

    wxFrame* frame = nullptr;
    FakeSource* source = nullptr;
    FakeSource* verticalSourceRef = nullptr;
    Pravitko* horizontal = nullptr;
    Pravitko* vertical = nullptr;
    FakeCanvas canvas;
};

TEST_F(PravitkoTest, RulersAreSizedAndRegistered)
{
    EXPECT_EQ(32, horizontal->GetMinSize().y);
    EXPECT_EQ(32, horizontal->GetMaxSize().y);
    EXPECT_EQ(32, vertical->GetMinSize().x);
    EXPECT_EQ(horizontal, LookupWindow(7390));
    EXPECT_EQ(vertical, LookupWindow(7391));
}

// Ticks stand on the inner edge, long 9 and short 5 pixels; labels sit on
// white boxes two pixels wider than the text each side, centred on their
// tick, the digits' ink centred between 19 and 9 pixels from the edge.
TEST_F(PravitkoTest, HorizontalScaleDrawsTicksAndLabelsTheFontMeasures)
{
    const wxImage image = ScaleImage(horizontal);
    const int h = 32;
    // Tick at 20 is the origin (labelled), 70 is long (fifth), 30 short.
    for (const int y : {h - 1, h - 9})
        EXPECT_TRUE(IsDark(PixelOf(image, 70, y))) << y;
    EXPECT_FALSE(IsDark(PixelOf(image, 70, h - 10)));
    EXPECT_TRUE(IsDark(PixelOf(image, 30, h - 5)));
    EXPECT_FALSE(IsDark(PixelOf(image, 30, h - 6)));
    EXPECT_FALSE(IsDark(PixelOf(image, 35, h - 2))) << "nothing between ticks";

    // Labels "0" at 20, "1" at 120, "2" at 220; the one at -80 is not on
    // the ruler.
    const std::vector<wxRect>& boxes = horizontal->GetLabelBoxes();
    ASSERT_EQ(3u, boxes.size());
    wxMemoryDC dc;
    wxBitmap probe(1, 1);
    dc.SelectObject(probe);
    dc.SetFont(horizontal->GetTickFont());
    const int ticks[] = {20, 120, 220};
    const char* labels[] = {"0", "1", "2"};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(labels[i]);
        const wxSize text = dc.GetTextExtent(labels[i]);
        const wxRect& box = boxes[static_cast<std::size_t>(i)];
        EXPECT_EQ(text.x + 4, box.width);
        EXPECT_EQ(text.y, box.height);
        EXPECT_LE(std::abs(box.x + box.width / 2 - ticks[i]), 1);
        const double inkMiddle =
            box.y + (horizontal->GetTickInkFirst() + horizontal->GetTickInkLast() + 1) / 2.0;
        EXPECT_NEAR(h - 14, inkMiddle, 1.0);
    }
    // The dimension font is the tick font one point larger.
    EXPECT_EQ(horizontal->GetTickFont().GetPointSize() + 1,
              horizontal->GetDimensionFont().GetPointSize());
}

TEST_F(PravitkoTest, VerticalScaleTurnsItsLabels)
{
    const wxImage image = ScaleImage(vertical);
    const int w = 32;
    EXPECT_TRUE(IsDark(PixelOf(image, w - 9, 70)));
    EXPECT_FALSE(IsDark(PixelOf(image, w - 10, 70)));
    EXPECT_TRUE(IsDark(PixelOf(image, w - 5, 30)));
    EXPECT_FALSE(IsDark(PixelOf(image, w - 6, 30)));

    const std::vector<wxRect>& boxes = vertical->GetLabelBoxes();
    ASSERT_EQ(3u, boxes.size());
    wxMemoryDC dc;
    wxBitmap probe(1, 1);
    dc.SelectObject(probe);
    dc.SetFont(vertical->GetTickFont());
    const wxSize text = dc.GetTextExtent(wxS("1"));
    EXPECT_EQ(text.y, boxes[1].width);
    EXPECT_EQ(text.x + 4, boxes[1].height);
    EXPECT_LE(std::abs(boxes[1].y + boxes[1].height / 2 - 120), 1);
    // The turned digits have ink inside the label's box.
    bool ink = false;
    for (int x = boxes[1].x; x < boxes[1].GetRight(); ++x)
        for (int y = boxes[1].y; y < boxes[1].GetBottom(); ++y)
            ink = ink || IsDark(PixelOf(image, x, y));
    EXPECT_TRUE(ink);
}

// The band: end marks of every dimension from 22 pixels before the inner
// edge, the baseline over the plate, the offsets' label boxes in colour 27
// for a sheet inside its plate and 28 for one that overlaps it.
TEST_F(PravitkoTest, DimensionBandShowsMarksAndPlateOffsets)
{
    source->band.valid = true;
    source->band.plateFrom = 10;
    source->band.plateTo = 290;
    source->band.dimensions = {{10, 60, 12.5, false}, {60, 240, 180, false}, {240, 290, 12.5, false}};
    source->band.offsets = {{40, 10, 3, true}, {265, 290, -1, false}};
    const wxImage image = ScaleImage(horizontal);
    const int h = 32;
    for (const int x : {10, 60, 240, 290})
    {
        SCOPED_TRACE(x);
        // The line's first row may be blended by the toolkit's drawing.
        EXPECT_TRUE(Near(MarkRed, PixelOf(image, x, h - 21)));
        EXPECT_TRUE(Near(MarkRed, PixelOf(image, x, h - 1)));
        EXPECT_TRUE(Near(*wxWHITE, PixelOf(image, x, h - 24)));
    }
    EXPECT_TRUE(Near(MarkRed, PixelOf(image, 100, h - 20))) << "baseline";
    EXPECT_TRUE(Near(*wxWHITE, PixelOf(image, 5, h - 20))) << "no baseline outside the plate";
    // Offset label boxes centred at 25 and 277, in the band 19..7.
    bool inside = false;
    bool overlap = false;
    for (int y = h - 19; y < h - 7; ++y)
    {
        inside = inside || Near(InsideGreen, PixelOf(image, 25, y));
        overlap = overlap || Near(OverlapBlue, PixelOf(image, 277, y));
    }
    EXPECT_TRUE(inside);
    EXPECT_TRUE(overlap);
    // The plate-mark line spans the two edges 7 pixels before the inner edge.
    EXPECT_TRUE(Near(MarkRed, PixelOf(image, 12, h - 7)));
}

TEST_F(PravitkoTest, PointerMarkFollowsTheCanvasPointer)
{
    ASSERT_TRUE(Repainted(horizontal));
    int before = horizontal->GetPaintCount();
    horizontal->ShowPointer(100, 5, true);
    // Each pointer motion paints the strips within the call, not at a later
    // paint cycle.
    EXPECT_GT(horizontal->GetPaintCount(), before);
    ASSERT_TRUE(PaintedSince(horizontal, before));
    wxImage shot = Capture(horizontal);
    EXPECT_TRUE(Near(MarkRed, PixelOf(shot, 100, 2)));
    EXPECT_TRUE(Near(*wxWHITE, PixelOf(shot, 101, 2)));

    before = horizontal->GetPaintCount();
    const int beforeVertical = vertical->GetPaintCount();
    ShowRulerPointers(130, 40, true);
    ASSERT_TRUE(PaintedSince(horizontal, before));
    ASSERT_TRUE(PaintedSince(vertical, beforeVertical));
    shot = Capture(horizontal);
    EXPECT_TRUE(Near(*wxWHITE, PixelOf(shot, 100, 2))) << "old mark repainted from the scale";
    EXPECT_TRUE(Near(MarkRed, PixelOf(shot, 130, 2)));
    const wxImage side = Capture(vertical);
    EXPECT_TRUE(Near(MarkRed, PixelOf(side, 2, 40)));

    before = horizontal->GetPaintCount();
    ShowRulerPointers(130, 40, false);
    ASSERT_TRUE(PaintedSince(horizontal, before));
    shot = Capture(horizontal);
    EXPECT_TRUE(Near(*wxWHITE, PixelOf(shot, 130, 2)));
}

TEST_F(PravitkoTest, LockButtonsSitOnTheGapsAndToggleTheirLock)
{
    source->gaps = {60, 150, 296};
    source->locks[1] = true;
    horizontal->LayoutLockButtons();
    const auto& buttons = horizontal->GetLockButtons();
    const wxBitmap open = wxRBitmap(wxS("IDB_ZAMEKO"));
    const wxBitmap closed = wxRBitmap(wxS("IDB_ZAMEKZ"));
    const wxSize picture = open.GetSize();
    // The third gap's button would pass the ruler's end: the row ends there.
    ASSERT_EQ(2u, buttons.size());
    EXPECT_EQ(wxRect(wxPoint(60 - picture.x / 2, 32 - picture.y), picture), buttons[0]->GetRect());
    EXPECT_EQ(wxRect(wxPoint(150 - picture.x / 2, 32 - picture.y), picture), buttons[1]->GetRect());
    EXPECT_TRUE(SamePicture(open, buttons[0]->GetBitmapLabel()));
    EXPECT_TRUE(SamePicture(closed, buttons[1]->GetBitmapLabel()));
    EXPECT_TRUE(SamePicture(wxRBitmap(wxS("IDB_ZAMEKZD")), buttons[1]->GetBitmapPressed()));

    wxCommandEvent click(wxEVT_BUTTON, buttons[1]->GetId());
    click.SetEventObject(buttons[1]);
    buttons[1]->ProcessWindowEvent(click);
    ASSERT_EQ(1u, source->toggles.size());
    EXPECT_EQ(std::make_pair(1, true), source->toggles[0]);
    horizontal->LayoutLockButtons();
    EXPECT_TRUE(SamePicture(open, horizontal->GetLockButtons()[1]->GetBitmapLabel()));

    // A click from a button that is not one of the ruler's does nothing.
    wxVBitmapButton stranger(frame, wxID_ANY, open, wxDefaultPosition, wxDefaultSize, 0, true, false);
    wxCommandEvent strange(wxEVT_BUTTON, stranger.GetId());
    strange.SetEventObject(&stranger);
    horizontal->OnLockButton(strange);
    EXPECT_EQ(1u, source->toggles.size());

    // The vertical ruler toggles row gaps.
    verticalSourceRef->gaps = {100};
    vertical->LayoutLockButtons();
    ASSERT_EQ(1u, vertical->GetLockButtons().size());
    EXPECT_EQ(wxPoint(32 - picture.x, 100 - picture.y / 2), vertical->GetLockButtons()[0]->GetPosition());
    wxCommandEvent rowClick(wxEVT_BUTTON, vertical->GetLockButtons()[0]->GetId());
    rowClick.SetEventObject(vertical->GetLockButtons()[0]);
    vertical->OnLockButton(rowClick);
    ASSERT_EQ(1u, verticalSourceRef->toggles.size());
    EXPECT_EQ(std::make_pair(0, false), verticalSourceRef->toggles[0]);

    // Fewer gaps destroy the extra buttons; a free layout hides them all.
    source->gaps = {60};
    horizontal->LayoutLockButtons();
    ASSERT_EQ(1u, horizontal->GetLockButtons().size());
    source->free = true;
    horizontal->LayoutLockButtons();
    EXPECT_FALSE(horizontal->GetLockButtons()[0]->IsShown());
}

// A guide pull: which mouse events, in order, with the left button and the
// canvas's pointer state, lead to what on the canvas.
struct PullCase
{
    const char* name;
    std::string events; // d press, m drag, u release, l leave (button down), L leave (up), e enter (down), E enter (up)
    bool pointerInside;
    int guidesMade;
    bool handedOver;
};

wxMouseEvent MouseOf(char code)
{
    wxMouseEvent event;
    switch (code)
    {
    case 'd': event.SetEventType(wxEVT_LEFT_DOWN); event.SetLeftDown(true); break;
    case 'm': event.SetEventType(wxEVT_MOTION); event.SetLeftDown(true); break;
    case 'u': event.SetEventType(wxEVT_LEFT_UP); break;
    case 'l': event.SetEventType(wxEVT_LEAVE_WINDOW); event.SetLeftDown(true); break;
    case 'L': event.SetEventType(wxEVT_LEAVE_WINDOW); break;
    case 'e': event.SetEventType(wxEVT_ENTER_WINDOW); event.SetLeftDown(true); break;
    case 'E': event.SetEventType(wxEVT_ENTER_WINDOW); break;
    default: break;
    }
    return event;
}

TEST_F(PravitkoTest, GuidePullIsHandedToTheCanvas)
{
    const PullCase cases[] = {
        {"press, drag out onto the canvas", "Edml", true, 1, false},
        {"press, drag out before the canvas saw the pointer", "Edml", false, 0, true},
        {"press and leave at once", "Edl", false, 0, true},
        {"released before leaving", "Edmul", true, 0, false},
        {"button up when leaving", "EdmL", true, 0, false},
        {"entered with the button held", "eml", true, 0, false},
        {"entered held, released, pressed again", "emudml", true, 1, false},
        {"re-entered after a hand-over", "Edmle", false, 0, false},
    };
    for (const PullCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        canvas = FakeCanvas();
        canvas.pointerInside = c.pointerInside;
        for (const char code : c.events)
        {
            wxMouseEvent event = MouseOf(code);
            event.SetEventObject(horizontal);
            horizontal->OnMouse(event);
        }
        EXPECT_EQ(static_cast<std::size_t>(c.guidesMade), canvas.made.size());
        if (!canvas.made.empty())
        {
            EXPECT_TRUE(canvas.made[0]) << "a horizontal guide from the horizontal ruler";
        }
        EXPECT_EQ(c.handedOver ? horizontal : nullptr, canvas.guideRuler);
        EXPECT_FALSE(horizontal->IsPulling()) << "every case ends outside or released";
    }
    // A press deselects the canvas's guide; the vertical ruler makes
    // vertical guides.
    canvas = FakeCanvas();
    canvas.pointerInside = true;
    for (const char code : std::string("Edml"))
    {
        wxMouseEvent event = MouseOf(code);
        vertical->OnMouse(event);
    }
    EXPECT_EQ(1, canvas.deselects);
    ASSERT_EQ(1u, canvas.made.size());
    EXPECT_FALSE(canvas.made[0]);
}

TEST_F(PravitkoTest, DisplayChangeRemeasuresTheFonts)
{
    horizontal->DrawScale();
    vertical->DrawScale();
    ASSERT_TRUE(horizontal->AreFontsValid());
    Pravitko::ResetFonts();
    EXPECT_FALSE(horizontal->AreFontsValid());
    EXPECT_FALSE(vertical->AreFontsValid());
    EXPECT_FALSE(horizontal->IsScaleValid());
    ASSERT_TRUE(Repainted(horizontal));
    EXPECT_TRUE(horizontal->AreFontsValid()) << "the next paint measures again";
    EXPECT_TRUE(horizontal->IsScaleValid());
}

// The view's ruler step change reaches the rulers through the handler.
TEST_F(PravitkoTest, RulerRefreshHandlerInvalidatesBothRulers)
{
    horizontal->DrawScale();
    vertical->DrawScale();
    InstallRulerRefreshHandler();
    RefreshRulers();
    EXPECT_FALSE(horizontal->IsScaleValid());
    EXPECT_FALSE(vertical->IsScaleValid());
    SetRulerRefreshHandler(nullptr);
}
} // namespace

namespace
{
// A double-click over a dimension opens the number box there, holding the
// value, after the main window's own in-place edits are ended; the box's
// hand-over carries the kind and the index.
TEST_F(PravitkoTest, DoubleClickEditsTheDimensionInPlace)
{
    int ended = 0;
    horizontal->SetEndInPlaceEdits([&] { ++ended; });
    wxMouseEvent miss(wxEVT_LEFT_DCLICK);
    miss.SetPosition(wxPoint(40, 10));
    horizontal->OnMouse(miss);
    EXPECT_EQ(std::vector<int>{40}, source->hitPixels);
    EXPECT_EQ(nullptr, horizontal->FindWindow(wxTextVstup::GrowingId));
    EXPECT_EQ(0, ended);

    source->hit = RulerHit{4, 1, 150, 12.5};
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetPosition(wxPoint(152, 10));
    horizontal->OnMouse(click);
    auto* editor = dynamic_cast<wxTextVstup*>(horizontal->FindWindow(wxTextVstup::GrowingId));
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(1, ended);
    EXPECT_FALSE(horizontal->IsPulling());
    EXPECT_EQ(wxS("12.5"), editor->GetValue());
    const wxRect r = editor->GetRect();
    EXPECT_LE(std::abs(r.x + r.width / 2 - 150), 1);
    // The box keeps itself on the ruler; it covers the editor's point.
    EXPECT_TRUE(r.Contains(150, 32 - 26));

    DataVstup handed;
    bool received = false;
    frame->Bind(wxEVT_INPLACE_EDIT_DONE, [&](wxCommandEvent& event) {
        if (auto* data = dynamic_cast<DataVstup*>(event.GetClientObject()))
        {
            handed = *data;
            received = true;
        }
    });
    editor->ChangeValue(wxS("14"));
    editor->Commit();
    ASSERT_TRUE(received) << "the hand-over travels up to the frame";
    EXPECT_EQ(wxS("14"), handed.GetText());
    EXPECT_EQ(4, handed.GetKind());
    EXPECT_EQ(1, handed.GetValue());
}
} // namespace

namespace
{
int Dpi192()
{
    return 192;
}

void UseDpi(int (*source)())
{
    SetScreenDpiSource(source);
    ClearScreenDpiY();
    BuildScaledSizes();
}

// At 192 dpi every size of the ruler doubles: the thickness, the ticks and
// the label band.
TEST_F(PravitkoTest, SizesFollowTheScreenDensity)
{
    UseDpi(&Dpi192);
    Pravitko::ResetFonts();
    auto* dense = new Pravitko(frame, wxID_ANY, true, std::make_unique<FakeSource>());
    const int thickness = dense->GetMinSize().y;
    UseDpi(&canvas_test::Dpi96);
    EXPECT_EQ(64, thickness);

    UseDpi(&Dpi192);
    horizontal->SetSize(32, 0, 300, 64);
    horizontal->DrawScale();
    const wxImage image = horizontal->GetScaleBitmap().ConvertToImage();
    UseDpi(&canvas_test::Dpi96);
    // The long tick at 70 now reaches 18 pixels up, the short one at 30 ten.
    EXPECT_TRUE(IsDark(PixelOf(image, 70, 64 - 18)));
    EXPECT_FALSE(IsDark(PixelOf(image, 70, 64 - 19)));
    EXPECT_TRUE(IsDark(PixelOf(image, 30, 64 - 10)));
    EXPECT_FALSE(IsDark(PixelOf(image, 30, 64 - 11)));
    // The label band reaches from 18 to 40 pixels before the inner edge
    // (44 less the inset of 3, less 1): the digits' ink is centred at 29.
    ASSERT_FALSE(horizontal->GetLabelBoxes().empty());
    const wxRect box = horizontal->GetLabelBoxes()[0];
    EXPECT_NEAR(64 - 29, box.y + (horizontal->GetTickInkFirst() + horizontal->GetTickInkLast() + 1) / 2.0,
                1.0);
    dense->Destroy();
}
} // namespace

namespace
{
// Until the main window is ready a paint only clears the ruler: no scale is
// drawn and no button laid out; the first paint after it draws both.
TEST_F(PravitkoTest, NothingIsDrawnBeforeTheWindowIsReady)
{
    bool ready = false;
    source->gaps = {60};
    horizontal->SetReadyCheck([&] { return ready; });
    horizontal->InvalidateScale();
    ASSERT_TRUE(Repainted(horizontal));
    EXPECT_FALSE(horizontal->IsScaleValid());
    EXPECT_TRUE(horizontal->GetLockButtons().empty());
    ready = true;
    ASSERT_TRUE(Repainted(horizontal));
    EXPECT_TRUE(horizontal->IsScaleValid());
    EXPECT_EQ(1u, horizontal->GetLockButtons().size());
}
} // namespace

namespace
{

// The idle update's origin check: a ruler drawn for the view's origin stays,
// one that lags behind (the view scrolled without the refresh handler) is
// drawn again with the new origin.
TEST_F(PravitkoTest, AnOriginLaggingBehindTheViewIsDrawnAgain)
{
    horizontal->DrawScale();
    ASSERT_TRUE(horizontal->IsScaleValid());
    EXPECT_DOUBLE_EQ(horizontal->GetDrawnOrigin(), 0.2);
    EXPECT_FALSE(horizontal->SyncOrigin()) << "same origin";

    source->input.origin = 0.5;
    EXPECT_TRUE(horizontal->SyncOrigin());
    EXPECT_FALSE(horizontal->IsScaleValid());
    EXPECT_FALSE(horizontal->SyncOrigin()) << "already waiting for its drawing";
    horizontal->DrawScale();
    EXPECT_DOUBLE_EQ(horizontal->GetDrawnOrigin(), 0.5);
    EXPECT_FALSE(horizontal->SyncOrigin());
}

} // namespace
