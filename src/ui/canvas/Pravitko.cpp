/*
 * Draws a ruler with ticks, dimensions, lock buttons and a pointer mark, and starts guides pulled
 * out of it. The scale is drawn into the bitmap m_scale and copied from there at each paint;
 * InvalidateScale marks bitmap and buttons as stale, and the next OnPaint brings them up to date.
 * The figures come from a RulerSource, which may be absent. The horizontal and the vertical ruler
 * share this code and are found by id through the window registry. Depths are counted outwards
 * from the inner edge, which is the bottom or the right one.
 */
#include "Pravitko.h"

#include "CProstredi.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "GtkScreen.h"
#include "KeptTextLayouts.h"
#include "Montaz.h"
#include "NumberText.h"
#include "PredvolbyData.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "ZobrBarvy.h"
#include "wxTextVstup.h"
#include "wxPlocha.h"
#include "wxRBitmap.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

wxBEGIN_EVENT_TABLE(Pravitko, wxPanel)
    EVT_PAINT(Pravitko::OnPaint)
    EVT_ERASE_BACKGROUND(Pravitko::OnEraseBackground)
    EVT_SIZE(Pravitko::OnSize)
    EVT_MOUSE_EVENTS(Pravitko::OnMouse)
wxEND_EVENT_TABLE()

namespace
{
const wxColour TextColour(70, 70, 70);
const wxColour TrimBoxColour(133, 128, 110);

// Sizes at 96 dpi.
constexpr int Thickness96 = 32;
constexpr int ShortTick96 = 5;
constexpr int LongTick96 = 9;
// At 96 dpi the depths from the inner edge are: ticks up to 9, tick labels between 9 and 19, the
// dimension line at 20, and dimension labels between 20 and 32.
constexpr int BandDepth96 = 22;
constexpr int LabelMargin96 = 10;
constexpr int PlateMarkDepth96 = 7;
constexpr int EditorOffset96 = 26;
constexpr int EditorWidth96 = 40;

// One pixel scaled and one not: the labels keep clear of the band's
// baseline at any density.
int Inset()
{
    return GetHiDpiScaled(1) + 1;
}

wxColour LineColourOf(int entry)
{
    return GetDisplayColours().GetDrawEntry(entry).lineColour;
}

wxColour FillColourOf(int entry)
{
    return GetDisplayColours().GetDrawEntry(entry).fillColour;
}

// Takes the dark pixels of smoothed text and passes over the faint ones: 200, 200, 190 adds up to
// 590 and is ink, while 210 in all three channels gives 630 and is not.
bool IsInk(const wxImage& image, int x, int y)
{
    const int r = image.GetRed(x, y);
    const int g = image.GetGreen(x, y);
    const int b = image.GetBlue(x, y);
    return r < 150 || g < 150 || b < 150 || r + g + b < 600;
}

int Pixel(double value)
{
    // Halves go upwards on both sides of zero: 2.5 gives 3 and -2.5 gives -2. A plain cast would
    // cut towards zero instead.
    return static_cast<int>(std::floor(value + 0.5));
}
} // namespace

Pravitko::Pravitko(wxWindow* parent, int id, bool horizontal, CProstredi* controller)
    : m_horizontal(horizontal), m_controller(controller)
{
    // Without a controller m_source stays empty, and the ruler shows no ticks, dimensions or lock
    // buttons.
    if (controller)
        m_source = MakeImpositionRulerSource(*controller);
    Init(parent, id);
}

Pravitko::Pravitko(wxWindow* parent, int id, bool horizontal, std::unique_ptr<RulerSource> source)
    : m_horizontal(horizontal), m_source(std::move(source))
{
    Init(parent, id);
}

void Pravitko::Init(wxWindow* parent, int id)
{
    Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE,
           wxS("panel"));
    // OnPaint fills the area to be painted itself, so the toolkit need not erase it first, which
    // would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(*wxWHITE);
    m_lockOpen = wxRBitmap(wxS("IDB_ZAMEKO"));
    m_lockOpenPressed = wxRBitmap(wxS("IDB_ZAMEKOD"));
    m_lockClosed = wxRBitmap(wxS("IDB_ZAMEKZ"));
    m_lockClosedPressed = wxRBitmap(wxS("IDB_ZAMEKZD"));
    // ResetFonts and the functions for the pair look the rulers up in this registry; the
    // destructor takes the window out again.
    RegisterWindow(this);
    const int thickness = Thickness();
    // Equal minimum and maximum fix the thickness, and -1 leaves the length free.
    if (m_horizontal)
        SetSizeHints(-1, thickness, -1, thickness);
    else
        SetSizeHints(thickness, -1, thickness, -1);
}

Pravitko::~Pravitko()
{
    // OnMouse may have left this ruler with the target, which must not keep a pointer to a
    // destroyed window.
    if (RulerGuideTarget* target = GuideTarget())
        target->SetGuideRuler(nullptr);
    UnregisterWindow(this);
}

int Pravitko::Thickness() const
{
    return GetHiDpiScaled(Thickness96);
}

int Pravitko::Length() const
{
    const wxSize size = GetClientSize();
    return m_horizontal ? size.x : size.y;
}

bool Pravitko::IsReady() const
{
    return !m_ready || m_ready();
}

RulerGuideTarget* Pravitko::GuideTarget() const
{
    // A target that was set explicitly wins. Otherwise the canvas is looked up at each call
    // instead of being remembered, and the result is null when none is found, so callers test it.
    if (m_guideTarget)
        return m_guideTarget;
    return dynamic_cast<RulerGuideTarget*>(LookupWindow(wxPlocha::CanvasId));
}

// Marks the scale and the buttons as stale without asking for a paint; a caller that wants the
// change seen also calls Refresh.
void Pravitko::InvalidateScale()
{
    m_scaleValid = false;
    m_buttonsValid = false;
}

bool Pravitko::SyncOrigin()
{
    RulerScaleInput input;
    // A scale that is already stale gives false as well: the redraw still to come reads the new
    // origin anyway.
    if (!m_scaleValid || !m_source || !m_source->GetScaleInput(m_horizontal, input))
        return false;
    // Origins are document units; a thousandth of a unit is far below a pixel.
    if (std::abs(input.origin - m_origin) < 1e-3)
        return false;
    InvalidateScale();
    Refresh();
    return true;
}

// ---- painting ----

void Pravitko::OnSize(wxSizeEvent& event)
{
    InvalidateScale();
    Refresh();
    if (IsReady())
    {
        LayoutLockButtons();
        const wxSize size = GetClientSize();
        // A bitmap needs both sides above zero, and a window can be empty while its parent is
        // being laid out.
        if (size.x > 0 && size.y > 0)
            m_scale.Create(size.x, size.y);
    }
    event.Skip();
}

void Pravitko::OnPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    ++m_paints;
    const bool ready = IsReady();
    for (wxRegionIterator it(GetUpdateRegion()); it; ++it)
    {
        const wxRect rect = it.GetRect();
        dc.SetPen(*wxWHITE_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(rect);
        // Leaves this rectangle white and skips the pointer mark as well.
        if (!ready)
            return;
        // The first rectangle rebuilds a stale scale; the others of the same paint find it valid
        // and just copy.
        if (!m_scaleValid)
            DrawScale();
        if (!m_buttonsValid)
            LayoutLockButtons();
        if (m_scale.IsOk())
        {
            wxMemoryDC source(m_scale);
            const wxRect inside = rect.Intersect(wxRect(m_scale.GetSize()));
            if (!inside.IsEmpty())
                dc.Blit(inside.GetTopLeft(), inside.GetSize(), &source, inside.GetTopLeft());
        }
    }
    // The mark is drawn over the copied scale: a mark drawn straight onto
    // the window would not survive the next paint of the toolkit.
    if (m_pointerInside)
    {
        dc.SetPen(wxPen(LineColourOf(26)));
        const wxSize size = GetClientSize();
        if (m_horizontal)
            dc.DrawLine(m_pointerX, 0, m_pointerX, size.y);
        else
            dc.DrawLine(0, m_pointerY, size.x, m_pointerY);
    }
}

// Finds the lines that the digits really fill, because a font's text box also has blank space
// above and below them. All ten digits are drawn in black on white with a margin of 2, and the
// picture is scanned line by line. A font that leaves no ink is dealt with in MeasureFonts.
Pravitko::InkBox Pravitko::MeasureInk(const wxFont& font) const
{
    const wxString digits = wxS("0123456789");
    wxBitmap probe(1, 1);
    wxMemoryDC measure(probe);
    measure.SetFont(font);
    const wxSize text = measure.GetTextExtent(digits);
    measure.SelectObject(wxNullBitmap);

    // Drawn as the ruler draws it, turned on the vertical ruler, so that the
    // box is found in the direction the labels are centred in.
    const wxSize size = m_horizontal ? wxSize(text.x + 4, text.y + 4) : wxSize(text.y + 4, text.x + 4);
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(font);
    dc.SetTextForeground(*wxBLACK);
    if (m_horizontal)
        dc.DrawText(digits, 2, 2);
    else
        dc.DrawRotatedText(digits, 2, size.y - 2, 90);
    // The bitmap has to be released from the context before its pixels are read.
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();

    InkBox box;
    const int lines = m_horizontal ? size.y : size.x;
    const int across = m_horizontal ? size.x : size.y;
    for (int line = 0; line < lines; ++line)
    {
        bool ink = false;
        for (int a = 0; a < across && !ink; ++a)
            ink = m_horizontal ? IsInk(image, a, line) : IsInk(image, line, a);
        if (ink && box.first < 0)
            box.first = line;
        // The first blank line after ink ends the search, so the box covers one unbroken run.
        if (!ink && box.first >= 0)
            break;
        if (ink)
            box.last = line;
    }
    // Relative to where the text was drawn: the ink's offset inside the
    // text's own box.
    if (box.first >= 0)
    {
        box.first -= 2;
        box.last -= 2;
    }
    return box;
}

void Pravitko::MeasureFonts(wxDC& dc)
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    // At least 2, because the tick font is one point smaller and must not come down to 0.
    const int size = std::max(2, FontSize.load());
    font.SetPointSize(size);
    m_dimensionFont = font;
    m_tickFont = font;
    m_tickFont.SetPointSize(size - 1);
    m_dimensionInk = MeasureInk(m_dimensionFont);
    m_tickInk = MeasureInk(m_tickFont);
    // A font that draws no ink still counts as measured.
    if (m_dimensionInk.last < 0)
        m_dimensionInk = InkBox{0, dc.GetCharHeight()};
    if (m_tickInk.first < 0)
        m_tickInk = InkBox{0, dc.GetCharHeight()};
}

void Pravitko::DrawScale()
{
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    if (!m_scale.IsOk() || m_scale.GetSize() != size)
        m_scale.Create(size.x, size.y);
    wxMemoryDC dc(m_scale);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // DrawLabel appends to this list, so it is emptied for each new drawing.
    m_labelBoxes.clear();
    m_drawnScale = RulerScale();
    // Set before the source is asked, so that a ruler without scale data also counts as drawn and
    // is not redone at every paint.
    m_scaleValid = true;

    if (!AreFontsValid())
        MeasureFonts(dc);
    dc.SetTextForeground(TextColour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE)));
    if (m_horizontal)
        dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
    else
        dc.DrawLine(size.x - 1, 0, size.x - 1, size.y);

    RulerScaleInput input;
    if (!m_source || !m_source->GetScaleInput(m_horizontal, input))
        return;
    // Kept for SyncOrigin, which compares a later origin of the source with the one drawn here.
    m_origin = input.origin;
    input.length = Length();
    input.labelMargin = GetHiDpiScaled(LabelMargin96);
    // Ticks go first, so that dimension lines and label boxes cover them where they meet.
    // DrawDimensions uses m_source without a test of its own and relies on the check above.
    DrawTicks(dc, input);
    DrawDimensions(dc);
}

// Draws one line across the ruler at p, between two depths. The end point of a line is not drawn:
// on a ruler 32 high, depths 9 to 0 cover y 23 to 31, which is nine pixels.
void Pravitko::DrawAcross(wxDC& dc, int p, int depthFrom, int depthTo)
{
    const wxSize size = GetClientSize();
    if (m_horizontal)
        dc.DrawLine(p, size.y - depthFrom, p, size.y - depthTo);
    else
        dc.DrawLine(size.x - depthFrom, p, size.x - depthTo, p);
}

void Pravitko::DrawTicks(wxDC& dc, const RulerScaleInput& input)
{
    m_drawnScale = ComputeRulerScale(input);
    if (input.bothSides)
    {
        dc.SetPen(wxPen(wxColour(211, 211, 211)));
        // Three lines side by side make the axis: at 100 they cover 99 to 101.
        const int axis = Pixel(input.axis);
        for (int p = axis - 1; p <= axis + 1; ++p)
            DrawAcross(dc, p, Thickness(), 0);
    }
    dc.SetFont(m_tickFont);
    const int shortTick = GetHiDpiScaled(ShortTick96);
    const int longTick = GetHiDpiScaled(LongTick96);
    // One pixel short of the dimension line, so that a label's ink is centred clear of it: 22 - 2
    // - 1 = 19 at 96 dpi, with the line at 20.
    const int bandFar = GetHiDpiScaled(BandDepth96) - Inset() - 1;
    for (const RulerTick& tick : m_drawnScale.ticks)
    {
        // A tick beyond either end is dropped together with its label.
        if (tick.pixel < 0 || tick.pixel >= input.length)
            continue;
        dc.SetPen(*wxBLACK_PEN);
        DrawAcross(dc, tick.pixel, tick.longTick ? longTick : shortTick, 0);
        if (!tick.label.empty())
            DrawLabel(dc, tick.pixel, tick.label, longTick, bandFar, m_tickInk, *wxWHITE, true);
    }
}

// A label centred on pixel along the ruler, its digits' ink centred between
// the depths bandNear and bandFar before the inner edge, on a box two
// pixels wider than the text on each side.
void Pravitko::DrawLabel(wxDC& dc, int pixel, const wxString& text, int bandNear, int bandFar,
                         const InkBox& ink, const wxColour& fill, bool record)
{
    // The tick numbers come back at every scroll: their layouts are kept.
    KeptTextLayouts& layouts = KeptTextLayouts::OfThisThread();
    const wxSize extent = layouts.Measure(dc, text);
    const wxSize size = GetClientSize();
    const int inkMiddle2 = ink.first + ink.last + 1; // twice the ink's middle
    // Depth (from the inner edge) at which the text box begins, so that
    // the ink's middle lies in the middle of the band.
    const int bandMiddle2 = bandNear + bandFar;
    const int boxLength = extent.x + 4;
    wxRect box;
    if (m_horizontal)
    {
        // The middles are kept doubled until here, so no half is lost early. On a ruler 32 high, a
        // band from 9 to 19 and ink from 3 to 11 give 32 - 14 - 7 = 11; the ink then fills rows 14
        // to 22, whose middle, 18, lies at depth 14.
        const int top = size.y - (bandMiddle2 + 1) / 2 - inkMiddle2 / 2;
        box = wxRect(pixel - boxLength / 2, top, boxLength, extent.y);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(fill));
        dc.DrawRectangle(box);
        layouts.Draw(dc, text, box.x + 2, top, 0);
    }
    else
    {
        // Turned text reads bottom to top: its top edge is on the left.
        const int left = size.x - (bandMiddle2 + 1) / 2 - inkMiddle2 / 2;
        box = wxRect(left, pixel - boxLength / 2, extent.y, boxLength);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(fill));
        dc.DrawRectangle(box);
        // Starts two pixels inside the lower end of the box, the same margin as the horizontal
        // label has on its left.
        layouts.Draw(dc, text, left, box.GetBottom() - 1, 1);
    }
    // Tick labels ask to be recorded; the labels of DrawDimensions do not.
    if (record)
        m_labelBoxes.push_back(box);
}

void Pravitko::DrawDimensions(wxDC& dc)
{
    const RulerBand band = m_source->GetBand(m_horizontal);
    // Without a valid band the ruler keeps its ticks and shows no dimensions.
    if (!band.valid)
        return;
    dc.SetFont(m_dimensionFont);
    const wxSize size = GetClientSize();
    const int depth = GetHiDpiScaled(BandDepth96);
    const int baseline = depth - Inset();
    const wxPen pen(LineColourOf(26));
    dc.SetPen(pen);
    if (m_horizontal)
        dc.DrawLine(band.plateFrom, size.y - baseline, band.plateTo + 1, size.y - baseline);
    else
        dc.DrawLine(size.x - baseline, band.plateFrom, size.x - baseline, band.plateTo + 1);

    // Labels sit between the outer edge and the baseline.
    const int thickness = m_horizontal ? size.y : size.x;
    for (const RulerDimension& d : band.dimensions)
    {
        dc.SetPen(pen);
        DrawAcross(dc, d.from, depth, 0);
        DrawAcross(dc, d.to, depth, 0);
        wxString text;
        FormatDouble(text, d.value, 3, true, -1);
        dc.SetTextForeground(d.trimBox ? TrimBoxColour : LineColourOf(26));
        const int middle = (d.from + d.to) / 2;
        DrawLabel(dc, middle, text, baseline, thickness, m_dimensionInk, *wxWHITE, false);
    }

    const int plateMark = GetHiDpiScaled(PlateMarkDepth96);
    const int longTick = GetHiDpiScaled(LongTick96);
    for (const RulerPlateOffset& o : band.offsets)
    {
        dc.SetPen(pen);
        // Either edge may come first along the ruler, so they are put in order: a sheet edge at 50
        // and a plate edge at 40 draw a line covering 40 to 50.
        const int from = std::min(o.sheetEdge, o.plateEdge);
        const int to = std::max(o.sheetEdge, o.plateEdge);
        if (m_horizontal)
            dc.DrawLine(from, size.y - plateMark, to + 1, size.y - plateMark);
        else
            dc.DrawLine(size.x - plateMark, from, size.x - plateMark, to + 1);
        DrawAcross(dc, o.sheetEdge, longTick, 0);
        wxString text;
        // The text drops the sign of the distance; the fill colour tells an inside offset from an
        // outside one.
        FormatDouble(text, std::fabs(o.distance), 3, true, -1);
        dc.SetTextForeground(TextColour);
        DrawLabel(dc, (from + to) / 2, text, plateMark, depth - Inset() - 1, m_dimensionInk,
                  FillColourOf(o.inside ? 27 : 28), false);
    }
    dc.SetTextForeground(TextColour);
}

void Pravitko::ResetFonts()
{
    for (const int id : {HorizontalId, VerticalId})
        if (auto* ruler = dynamic_cast<Pravitko*>(LookupWindow(id)))
        {
            // A negative last marks the fonts as not measured. MeasureFonts measures both of them,
            // so resetting one box is enough. No paint is asked for here.
            ruler->m_dimensionInk.last = -1;
            ruler->InvalidateScale();
        }
}

// ---- pointer mark ----

wxRect Pravitko::PointerStrip(int x, int y) const
{
    const wxSize size = GetClientSize();
    return m_horizontal ? wxRect(x, 0, 1, size.y) : wxRect(0, y, size.x, 1);
}

void Pravitko::ShowPointer(int x, int y, bool inside)
{
    // The old strip has to be refreshed before its coordinates are overwritten, or the previous
    // mark would stay on the window.
    if (m_pointerInside)
        RefreshRect(PointerStrip(m_pointerX, m_pointerY), false);
    m_pointerX = x;
    m_pointerY = y;
    m_pointerInside = inside;
    if (inside)
        RefreshRect(PointerStrip(x, y), false);
    // Every pointer motion over the canvas comes here for both rulers: the
    // strips are painted at once, without the toolkit's wait for the display
    // server that Update begins with.
    PaintPendingNow(this);
}

// ---- lock buttons ----

void Pravitko::LayoutLockButtons()
{
    if (!m_source)
        return;
    const bool free = m_source->IsFreeLayout();
    // In a free layout the buttons are hidden but not destroyed, so they can be shown again later.
    for (wxVBitmapButton* button : m_lockButtons)
        button->Show(!free);
    if (free)
        return;

    const wxSize client = GetClientSize();
    const wxSize picture = m_lockOpen.IsOk() ? m_lockOpen.GetSize() : wxSize(12, 12);
    std::size_t placed = 0;
    int centre = 0;
    bool locked = false;
    for (int i = 0; m_source->GetGapButton(m_horizontal, i, centre, locked); ++i)
    {
        const wxPoint at = m_horizontal
                               ? wxPoint(centre - picture.x / 2, client.y - picture.y)
                               : wxPoint(client.x - picture.x, centre - picture.y / 2);
        // Stops at the first button that does not fit whole instead of skipping it. Button i
        // therefore belongs to gap i, which OnLockButton relies on.
        if (at.x < 0 || at.y < 0 || at.x + picture.x > client.x || at.y + picture.y > client.y)
            break;
        // Buttons are created when first needed and reused afterwards. m_lockShown grows and
        // shrinks in step with m_lockButtons, and holds the state whose pictures each button has.
        if (placed == m_lockButtons.size())
        {
            auto* button = new wxVBitmapButton(this, wxID_ANY, m_lockOpen, at, picture,
                                               wxBORDER_NONE, true, false);
            button->SetToolTip(GetText(TXT_RULERS_LOCKTIP));
            button->SetHelpText(GetText(TXT_RULERS_LOCKTIP));
            button->Bind(wxEVT_BUTTON, &Pravitko::OnLockButton, this);
            m_lockButtons.push_back(button);
            m_lockShown.push_back(false);
            SetLockPictures(*button, false);
        }
        wxVBitmapButton* button = m_lockButtons[placed];
        // Size and pictures are set just when they differ, so a layout that changes nothing leaves
        // the buttons alone.
        if (button->GetRect() != wxRect(at, picture))
            button->SetSize(wxRect(at, picture));
        if (m_lockShown[placed] != locked)
        {
            SetLockPictures(*button, locked);
            m_lockShown[placed] = locked;
        }
        ++placed;
    }
    // Removes the buttons of gaps that have gone or no longer fit, from the end, which keeps the
    // remaining indices unchanged.
    while (m_lockButtons.size() > placed)
    {
        m_lockButtons.back()->Destroy();
        m_lockButtons.pop_back();
        m_lockShown.pop_back();
    }
    m_buttonsValid = true;
}

void Pravitko::SetLockPictures(wxVBitmapButton& button, bool locked) const
{
    button.SetBitmap(locked ? m_lockClosed : m_lockOpen);
    button.SetBitmapPressed(locked ? m_lockClosedPressed : m_lockOpenPressed);
}

void Pravitko::OnLockButton(wxCommandEvent& event)
{
    // The place of the button in the list is the index of its gap; an event from any other object
    // is ignored.
    const auto found = std::find(m_lockButtons.begin(), m_lockButtons.end(), event.GetEventObject());
    if (found == m_lockButtons.end() || !m_source)
        return;
    m_source->ToggleGapLock(static_cast<int>(found - m_lockButtons.begin()), m_horizontal);
    m_buttonsValid = false;
    m_scaleValid = false;
    Refresh();
}

// ---- editing a dimension in place ----

void Pravitko::OnDoubleClick(const wxPoint& point)
{
    // A double click opens an editor, so it must not also count as the start of a guide pull.
    m_pressed = false;
    RulerHit hit;
    if (!m_source || !m_source->HitTest(m_horizontal, m_horizontal ? point.x : point.y, hit))
        return;
    // Runs after the hit test, so a double click that misses the dimensions leaves an open edit as
    // it is.
    if (m_endInPlaceEdits)
        m_endInPlaceEdits();
    const wxSize client = GetClientSize();
    const wxPoint centre = m_horizontal
                               ? wxPoint(hit.centre, client.y - GetHiDpiScaled(EditorOffset96))
                               : wxPoint(client.x / 2, hit.centre);
    wxString text;
    FormatDouble(text, hit.value, 3, true, -1);
    auto* editor = new wxTextVstup(this, centre, text, hit.kind, hit.index, false,
                                   wxSize(GetHiDpiScaled(EditorWidth96), -1));
    editor->SetFocus();
}

// ---- guide pull ----

void Pravitko::OnMouse(wxMouseEvent& event)
{
    RulerGuideTarget* target = GuideTarget();
    if (event.LeftDClick())
        OnDoubleClick(event.GetPosition());
    else if (event.LeftDown())
    {
        m_pressed = true;
        // m_armed says that the button was not already down when the pointer came in. A drag that
        // began elsewhere and crosses the ruler thus pulls no guide, until a release or a new
        // press arms it again.
        m_armed = true;
        if (m_noteClick)
            m_noteClick(this);
        if (target)
            target->DeselectGuide();
    }
    else if (event.Dragging() && event.LeftIsDown() && m_armed)
        m_pressed = true;
    else if (event.LeftUp())
    {
        m_pressed = false;
        m_armed = true;
        if (target)
            target->SetGuideRuler(nullptr);
    }
    else if (event.Leaving())
    {
        // A pull begins when the pointer leaves with the button held. If it is already over the
        // target, the guide is made at once; otherwise the target is told which ruler the pull
        // came from.
        if (m_pressed && event.LeftIsDown() && m_armed && target)
        {
            if (target->IsPointerInside())
            {
                target->SetGuideRuler(nullptr);
                target->MakeGuideFromRuler(m_horizontal);
            }
            else
                target->SetGuideRuler(this);
        }
        else if (target)
            target->SetGuideRuler(nullptr);
        // Cleared on leaving in each case, so that one press cannot start a second pull from here.
        m_pressed = false;
    }
    else if (event.Entering())
    {
        m_pressed = false;
        // Coming in with the button down disarms the ruler; coming in with it up arms it.
        m_armed = !event.LeftIsDown();
        if (target)
            target->SetGuideRuler(nullptr);
    }
    event.Skip();
}

// ---- the rulers as a pair ----

void ShowRulerPointers(int x, int y, bool inside)
{
    // Both rulers get the same point and each draws its own coordinate of it. A ruler that does
    // not exist is passed over.
    for (const int id : {Pravitko::HorizontalId, Pravitko::VerticalId})
        if (auto* ruler = dynamic_cast<Pravitko*>(LookupWindow(id)))
            ruler->ShowPointer(x, y, inside);
}

namespace
{
void RefreshBothRulers()
{
    for (const int id : {Pravitko::HorizontalId, Pravitko::VerticalId})
        if (auto* ruler = dynamic_cast<Pravitko*>(LookupWindow(id)); ruler && ruler->IsShown())
        {
            ruler->InvalidateScale();
            ruler->Refresh();
        }
}
} // namespace

// The handler looks the rulers up when it is called, so it can be installed before they exist and
// stays valid after they are gone.
void InstallRulerRefreshHandler()
{
    SetRulerRefreshHandler(&RefreshBothRulers);
}
