/*
 * Shows a job's current imposition in a scrolled window and keeps two bitmaps of it: the bare
 * sheet, and the sheet with the rubber band and snap lines over it. Refresh calls mark the whole
 * picture or single parts as stale; the paint handler then redraws the whole, redraws just the
 * parts, or puts up the last picture while a redraw is deferred. Scrolling, zooming and resizing
 * change the view and lead back to that paint. The functions at the end let the editing code find
 * the canvas through an imposition's window, and create the canvas and its rulers.
 */
#include "wxPlocha.h"

#include "BusyState.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "DockLists.h"
#include "EditMode.h"
#include "EditingServices.h"
#include "GtkScreen.h"
#include "Montaz.h"
#include "MontazEditServices.h"
#include "PageDrag.h"
#include "PointerSource.h"
#include "PredvolbyData.h"
#include "SheetPaintArea.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxTextVstup.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#ifdef __WXGTK3__
#include <cairo.h>
#endif

namespace
{
// Interactive drag states of the mouse handling that the paint reads.
constexpr int DragPanning = 1;
bool DrawsRubberBand(int state)
{
    return state == 4 || state == 5 || state == 12 || state == 16;
}

constexpr int ZoomCommand = 4001;

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3. Neighbouring positions therefore keep their spacing when a coordinate turns negative.
int RoundPixel(double value)
{
    return static_cast<int>(std::floor(value + 0.5));
}

// Null when the imposition has no window or is shown on a window of another type, so each service
// below tests the result before using it.
wxPlocha* CanvasOf(const Montaz& imposition)
{
    return dynamic_cast<wxPlocha*>(imposition.viewwindow);
}

// The tool record of the canvas that shows the document's job.
EditMode* EditModeOf(const DataProstredi* document)
{
    const CSkupMont* job = document ? document->GetSkupMont() : nullptr;
    const auto* canvas = job ? dynamic_cast<const wxPlocha*>(job->view) : nullptr;
    return canvas ? canvas->GetEditMode() : nullptr;
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(wxPlocha, wxWindow);

// clang-format off
wxBEGIN_EVENT_TABLE(wxPlocha, wxScrolled<wxWindow>)
    EVT_MOUSE_EVENTS(wxPlocha::OnMouseEvent)
    EVT_MOUSEWHEEL(wxPlocha::OnWheel)
    EVT_RIGHT_DOWN(wxPlocha::OnRightDown)
    EVT_SIZE(wxPlocha::OnSize)
    EVT_PAINT(wxPlocha::OnPaint)
    EVT_ERASE_BACKGROUND(wxPlocha::OnEraseBackground)
    EVT_SCROLLWIN_LINEUP(wxPlocha::OnScrollLineUp)
    EVT_SCROLLWIN_LINEDOWN(wxPlocha::OnScrollLineDown)
    EVT_SCROLLWIN(wxPlocha::OnScroll)
    EVT_UPDATE_UI(wxPlocha::CanvasId, wxPlocha::OnUpdateUI)
    EVT_MOUSE_CAPTURE_LOST(wxPlocha::OnCaptureLost)
    EVT_KEY_DOWN(wxPlocha::OnKeyDown)
    EVT_KEY_UP(wxPlocha::OnKeyUp)
    EVT_SET_FOCUS(wxPlocha::OnSetFocus)
    EVT_KILL_FOCUS(wxPlocha::OnKillFocus)
wxEND_EVENT_TABLE()
    // clang-format on

    wxPlocha::wxPlocha()
{
    Init();
}

wxPlocha::wxPlocha(wxWindow* parent, const wxPoint& pos, const wxSize& size, CProstredi* controller,
                   EditMode* editMode, PlochaHost* host)
{
    Init();
    Create(parent, CanvasId, pos, size, wxHSCROLL | wxVSCROLL, wxPanelNameStr);
    m_controller = controller;
    m_editMode = editMode;
    m_host = host;
    RegisterWindow(this);
    // The whole client area is drawn at every paint, into a picture of its
    // own.
    SetBackgroundStyle(wxBG_STYLE_PAINT);

    wxFont font = GetFont();
    font.SetPointSize(FontSize.load() + 4);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    SetFont(font);

    SetCanvasVirtualSize(wxSize(500, 500));
    SetScrollRate(1, 1);
    // Every scroll repaints: the window's own blitting would move a picture
    // that the sheet drawing does not expect.
    EnableScrolling(false, false);

    m_redrawTimer =
        std::make_unique<WxCanvasTimer>(this, RedrawTimerId, [this] { OnRedrawTimer(); });
    m_flashTimer = std::make_unique<WxCanvasTimer>(this, FlashTimerId, [this] { OnFlashTimer(); });
    AttachToJob();
    // ---- g06drop: pages and files are dropped on the sheet ----
    SetDropTarget(new wxPlochaTarget(this));
    // ---- end g06drop ----
}

void wxPlocha::Init()
{
    m_virtualSize = wxSize(0, 0);
    // A steady clock does not jump when the system time is set, so the paint duration that OnPaint
    // takes from two readings cannot turn negative.
    m_clock = []
    {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
    };
    m_keyState = [](int keyCode) { return wxGetKeyState(static_cast<wxKeyCode>(keyCode)); };
    m_leftButtonDown = [] { return wxGetMouseState().LeftIsDown(); };
}

wxPlocha::~wxPlocha()
{
    m_flash.Stop();
    if (m_flashTimer)
        m_flashTimer->Stop();
    if (m_redrawTimer)
        m_redrawTimer->Stop();
    // With its window the controller is gone already (the window deletes
    // it before its children): nothing of the job is left to reach.
    const wxWindow* top = wxGetTopLevelParent(this);
    const bool windowGoing = m_closing || (GetParent() && GetParent()->IsBeingDeleted()) ||
                             (top && top->IsBeingDeleted());
    if (m_controller && !windowGoing)
    {
        // Impositions outlive a canvas destroyed on its own; they must not
        // reach a window that is gone.
        if (CSkupMont* job = m_controller->GetJob())
        {
            // Pointers to other windows are left alone: the job, or one of its impositions, may by
            // now be shown on another canvas.
            if (job->view == this)
                job->view = nullptr;
            for (std::size_t i = 0; i < job->impositions.size(); ++i)
                if (job->impositions[i].viewwindow == this)
                    job->impositions[i].viewwindow = nullptr;
        }
    }
    UnregisterWindow(this);
}

// Called by the constructor and again by each paint that gets as far as drawing, so a job that the
// controller opens later is taken over without a call of its own. Repeating it is harmless, since
// impositions that already have a window are passed over.
void wxPlocha::AttachToJob()
{
    if (!m_controller)
        return;
    CSkupMont* job = m_controller->GetJob();
    if (!job)
        return;
    job->view = this;
    // An imposition made before the job knew its canvas is the job's own all
    // the same; one shown on another window keeps it.
    for (std::size_t i = 0; i < job->impositions.size(); ++i)
        if (!job->impositions[i].viewwindow)
            job->impositions[i].viewwindow = this;
}

// The controller's current imposition counts only while its window is this canvas. Null therefore
// also covers a missing controller and an imposition shown elsewhere, and callers take it as
// nothing to draw or change.
Montaz* wxPlocha::GetShownImposition() const
{
    if (!m_controller)
        return nullptr;
    Montaz* imposition = m_controller->FindCurrentMontaz();
    return imposition && imposition->viewwindow == this ? imposition : nullptr;
}

long long wxPlocha::Now() const
{
    return m_clock();
}

// The old timers are stopped before they are replaced, so no tick of theirs is left to come. The
// redraw timer must not be null, because OnPaint asks it without a test whether it is running.
void wxPlocha::UseTimers(std::unique_ptr<CanvasTimer> redraw, std::unique_ptr<CanvasTimer> flash)
{
    if (m_redrawTimer)
        m_redrawTimer->Stop();
    if (m_flashTimer)
        m_flashTimer->Stop();
    m_redrawTimer = std::move(redraw);
    m_flashTimer = std::move(flash);
}

void wxPlocha::UseClock(std::function<long long()> milliseconds)
{
    m_clock = std::move(milliseconds);
}

// The constructor sets the scroll rate to one pixel per unit, so this pixel count can be added
// directly to the view start, which is counted in scroll units.
int wxPlocha::ScrollStep()
{
    return ScaleForFont(10, 0.7f);
}

bool wxPlocha::PaletteDragged() const
{
    return m_host && m_host->IsPaletteDragged();
}

// The toolkit gives the view start in scroll units; the drawing needs pixels. With the rate of 1
// set in the constructor the two numbers agree, but multiplying keeps the result right for another
// rate.
wxPoint wxPlocha::GetViewStartPixels() const
{
    int ppuX = 0;
    int ppuY = 0;
    GetScrollPixelsPerUnit(&ppuX, &ppuY);
    const wxPoint start = GetViewStart();
    return wxPoint(start.x * ppuX, start.y * ppuY);
}

// ---- refreshing ----

void wxPlocha::Refresh(bool erase, const wxRect* rect)
{
    // A refresh makes the whole picture stale even when it names a small rectangle, because the
    // caller does not say what changed there. Only QueueParts, which records its rectangles,
    // raises m_refreshingParts to avoid this.
    m_redrawPending = true;
    if (!m_refreshingParts)
        m_pictureStale = true;
    wxScrolled<wxWindow>::Refresh(erase, rect);
}

void wxPlocha::RefreshParts(const std::vector<wxRect>& parts)
{
    QueueParts(parts, m_staleParts);
}

// For places where the rubber band or snap lines changed but the sheet did not. The paint copies
// these from the sheet bitmap and draws the lines again, without drawing the sheet itself.
void wxPlocha::RefreshLineParts(const std::vector<wxRect>& parts)
{
    QueueParts(parts, m_staleLineParts);
}

void wxPlocha::QueueParts(const std::vector<wxRect>& parts, std::vector<wxRect>& queue)
{
    // Parts are in window pixels. What lies outside the client area is cut off, and a part with
    // nothing left is dropped, so the bitmaps made later for the queued parts have a real size.
    const wxRect client(wxPoint(0, 0), GetClientSize());
    m_refreshingParts = true;
    for (const wxRect& part : parts)
    {
        const wxRect shown = part.Intersect(client);
        if (shown.IsEmpty())
            continue;
        queue.push_back(shown);
        Refresh(false, &shown);
    }
    m_refreshingParts = false;
}

// A timer that already runs is not started again, so a stream of scroll events cannot keep pushing
// the redraw back: it comes 10 ms after the first of them. Until then OnPaint shows the last
// picture, unless a palette is being dragged.
void wxPlocha::StartDeferredRedraw()
{
    m_redrawPending = true;
    if (m_redrawTimer && !m_redrawTimer->IsRunning())
        m_redrawTimer->StartOnce(10);
}

// Cancels the waiting, not the redraw: the repaint is asked for at once, so nothing that was put
// off gets lost.
void wxPlocha::CancelDeferredRedraw()
{
    if (m_redrawTimer && m_redrawTimer->IsRunning())
        m_redrawTimer->Stop();
    Refresh();
}

void wxPlocha::OnRedrawTimer()
{
    // Ends the skipping early after a very slow drawing. A budget of 400 ms drops to 350 at the
    // first skipped paint, is set to 0 here, and the next paint draws; 200 ms stays below this
    // limit and is worked off in OnPaint.
    if (m_paintBudgetMs > 250)
        m_paintBudgetMs = 0;
    Refresh();
}

void wxPlocha::OnUpdateUI(wxUpdateUIEvent& event)
{
    // A repaint that a skipped paint left behind is caught here.
    if (m_redrawPending && !(m_redrawTimer && m_redrawTimer->IsRunning()) && !PaletteDragged())
        Refresh();
    event.Skip();
}

bool wxPlocha::TakePaintedSinceCheck()
{
    const bool painted = m_paintedSinceCheck;
    m_paintedSinceCheck = false;
    return painted;
}

void wxPlocha::RefreshGuideStrip(double position, bool horizontal)
{
    Montaz* imposition = GetShownImposition();
    if (!imposition)
        return;
    const MontazView& view = imposition->GetView();
    const FRect& sheet = imposition->GetSheetRect();
    const wxSize client = GetClientSize();
    const wxPoint start = GetViewStartPixels();
    if (horizontal)
    {
        // The strip starts one pixel before the guide so that the guide is its middle row.
        // Position 100 with sheet.y 10, scale 2 and originY 20 lies at pixel 240; scrolled by 50,
        // the strip covers window rows 189 to 191.
        const int y = RoundPixel((position + sheet.y) * view.scale + view.originY) - 1;
        wxRect strip(0, y - start.y, client.x, 3);
        if (strip.width < 0)
        {
            strip.x += strip.width / 2;
            strip.width = 0;
        }
        Refresh(true, &strip);
        return;
    }
    const int x = RoundPixel((position + sheet.x) * view.scale + view.originX) - 1;
    wxRect strip(x - start.x, 0, 3, client.y);
    if (strip.height < 0)
    {
        strip.y += strip.height / 2;
        strip.height = 0;
    }
    Refresh(true, &strip);
    // A one-sided sheet has no back to show the guide on, and the scale is a divisor below.
    // Horizontal guides returned earlier because their strip spans the full window width, both
    // sides included.
    if (imposition->IsOneSided() || view.scale <= 0)
        return;
    // The back is the front mirrored about the middle of the gap; the gap is in pixels, hence the
    // division. With extent 700, gap 20, scale 0.5 and the guide at 100, the mirrored place is
    // 1400 + 40 - 100 = 1340, or pixel 670. The middle of the gap is at 360, and both 50 and 670
    // are 310 away from it.
    const double mirrored =
        (2 * imposition->GetExtentRight() + view.gap / view.scale) - (position + sheet.x);
    wxRect back(RoundPixel(mirrored * view.scale + view.originX) - 1 - start.x, strip.y, 3,
                strip.height);
    Refresh(true, &back);
}

void wxPlocha::RefreshStripNow(wxPoint point, bool horizontal)
{
    const wxSize client = GetClientSize();
    const wxRect strip =
        horizontal ? wxRect(0, point.y - 1, client.x, 3) : wxRect(point.x - 1, 0, 3, client.y);
    // This goes through the canvas's own Refresh, so the whole picture becomes stale and the paint
    // that follows may redraw the sheet, not just the strip.
    Refresh(false, &strip);
    PaintPendingNow(this);
}

void wxPlocha::FlashRect(const FRect& sheetRect)
{
    const Montaz* imposition = GetShownImposition();
    if (!imposition)
        return;
    m_flash.Start(sheetRect, imposition->GetView(), GetViewStartPixels());
}

void wxPlocha::OnFlashTimer()
{
    m_flash.Tick();
}

void wxPlocha::FlashTarget::Light(const wxRect& pixels)
{
    // Drawn by the paint while the flash is lit; the toolkit keeps nothing
    // drawn outside a paint.
    canvas.Refresh(false, &pixels);
}

void wxPlocha::FlashTarget::Restore(const wxRect& pixels)
{
    // By now the paint finds the flash unlit and shows the picture without it. The rectangle was
    // drawn over the window and not into the bitmaps, so there is nothing to undo in them.
    canvas.Refresh(false, &pixels);
}

void wxPlocha::FlashTarget::StartTimer(int milliseconds)
{
    if (canvas.m_flashTimer)
        canvas.m_flashTimer->StartOnce(milliseconds);
}

void wxPlocha::FlashTarget::StopTimer()
{
    if (canvas.m_flashTimer)
        canvas.m_flashTimer->Stop();
}

// ---- painting ----

void wxPlocha::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // Set before the early returns: a paint that only shows the old picture leaves the flag up,
    // and OnUpdateUI then asks for the repaint that is still owed.
    m_redrawPending = true;
    if (m_host && m_host->IsVariableDataWaiting())
    {
        ShowPicture(dc);
        ++m_skippedPaints;
        return;
    }
    const bool dragged = PaletteDragged();
    if (dragged)
    {
        if (m_redrawTimer->IsRunning())
            m_redrawTimer->Stop();
        // While a palette is dragged, the cost of the last drawing is paid off in steps of 50 ms
        // per skipped paint, each of which starts the timer for the next. After a drawing of 200
        // ms three paints are skipped (150, 100, 50) and the fourth draws.
        if (m_paintBudgetMs > 50)
        {
            m_paintBudgetMs -= 50;
            StartDeferredRedraw();
            ShowPicture(dc);
            ++m_skippedPaints;
            return;
        }
    }
    else if (m_redrawTimer->IsRunning())
    {
        ShowPicture(dc);
        ++m_skippedPaints;
        return;
    }
    m_paletteDragAtPaint = dragged;
    AttachToJob();
    // Asking clears the host's flag, so it is done after the skips; a skipped paint would
    // otherwise use up the request without refreshing the strips.
    const bool refreshStrips = m_host && m_host->TakeCanvasRedrawRequest();
    const long long start = Now();
    // Lowered before the drawing starts, so that a Refresh made while drawing raises it again and
    // gets its own paint.
    m_redrawPending = false;
    // Must be decided before the queues are emptied and the stale flag is cleared below, since the
    // answer is read from them.
    const bool partsOnly = PartsAreEnough();
    // A refresh asked for while drawing is kept for the next paint.
    std::vector<wxRect> parts;
    parts.swap(m_staleParts);
    std::vector<wxRect> lineParts;
    lineParts.swap(m_staleLineParts);
    m_pictureStale = false;
    m_handleMovedUnpainted = 0.0;
    const bool ready = partsOnly ? DrawPictureParts(parts, lineParts) : DrawPicture();
    m_lastPaintWhole = !partsOnly;
    m_lastPaintedParts = partsOnly ? parts : std::vector<wxRect>();
    m_lastPaintedLines = partsOnly ? lineParts : std::vector<wxRect>();
    // Just the background was drawn, so the next paint has to draw the whole picture.
    if (!ready)
        m_pictureStale = true;
    ShowPicture(dc);
    ++(partsOnly ? m_partPaints : m_fullPaints);
    if (!ready)
        return;
    const long long end = Now();
    m_lastPaintMs = m_paintBudgetMs = static_cast<int>(end - start);
    // What was drawn during the drag may be out of date at its end; OnUpdateUI sees the flag once
    // the palette is let go and repaints.
    if (dragged)
        m_redrawPending = true;
    if (refreshStrips)
        UpdatePageStrips(false, true);
}

void wxPlocha::ClearNewPicture(wxDC& dc)
{
    // The background's smoothed outline leaves the corner pixels partly to
    // what was there before; a new bitmap holds nothing defined.
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE)));
    dc.Clear();
}

void wxPlocha::UseSheetMiterLimit(wxDC& dc)
{
#ifdef __WXGTK3__
    // Cairo starts with a limit of 10, which leaves long spikes at sharp corners. At 3, corners
    // sharper than about 39 degrees are cut off flat. The limit belongs to the drawing context, so
    // it is set anew for each memory context the sheet is drawn into.
    if (wxGraphicsContext* gc = dc.GetGraphicsContext())
        if (auto* cairo = static_cast<cairo_t*>(gc->GetNativeContext()))
            cairo_set_miter_limit(cairo, 3);
#else
    (void)dc;
#endif
}

void wxPlocha::DrawBackground(wxDC& dc, const wxPoint& viewStart, const wxSize& client) const
{
    const wxColour workspace = wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE);
    dc.SetBrush(wxBrush(workspace));
    dc.SetPen(wxPen(workspace));
    dc.DrawRectangle(viewStart, client);
}

bool wxPlocha::DrawPicture()
{
    const wxSize client = GetClientSize();
    const wxPoint start = GetViewStartPixels();
    // Both bitmaps are made together and have the client size, so a resize replaces the pair.
    // Bitmaps need at least one pixel each way, hence the lower limit of 1 for an empty client
    // area.
    const bool fresh = !m_sheetPicture.IsOk() || m_sheetPicture.GetSize() != client;
    if (fresh)
    {
        m_sheetPicture.Create(std::max(1, client.x), std::max(1, client.y), 24);
        m_picture.Create(std::max(1, client.x), std::max(1, client.y), 24);
    }
    Montaz* imposition = GetShownImposition();
    bool ready = true;
    {
        // The block ends this context before ShowSheetWithLines selects the same bitmap again, as
        // a bitmap may be selected into one context at a time. The shifted origin puts the visible
        // area at the corner: with the view scrolled by 300, logical column 300 falls on bitmap
        // column 0.
        wxMemoryDC dc(m_sheetPicture);
        if (fresh)
            ClearNewPicture(dc);
        // Logical coordinates are pixels of the virtual area.
        dc.SetDeviceOrigin(-start.x, -start.y);
        DrawBackground(dc, start, client);
        UseSheetMiterLimit(dc);
        ready = !(m_host && !m_host->IsWindowReady());
        if (ready && imposition)
        {
            SheetPaintArea area;
            FillPaintArea(area);
            imposition->DrawSheet(dc, area);
        }
    }
    ShowSheetWithLines({});
    if (!ready)
        return false;
    if (!PaletteDragged())
        m_paintedSinceCheck = true;
    if (imposition)
        RememberVisibleArea(*imposition);
    // Stored after a finished whole drawing and not before, because PartsAreEnough takes it as
    // proof that the kept pixels belong to this imposition, zoom and scroll position.
    m_pictureKey = CurrentPictureKey();
    return true;
}

// Rebuilds the shown bitmap from the bare sheet, which wipes out old lines without drawing the
// sheet again. An empty list means the whole picture; DrawPictureParts does not run into that
// case, since PartsAreEnough asks for at least one queued rectangle.
void wxPlocha::ShowSheetWithLines(const std::vector<wxRect>& parts)
{
    const wxPoint start = GetViewStartPixels();
    const Montaz* imposition = GetShownImposition();
    wxMemoryDC sheet(m_sheetPicture);
    wxMemoryDC target(m_picture);
    if (parts.empty())
    {
        target.Blit(0, 0, m_picture.GetWidth(), m_picture.GetHeight(), &sheet, 0, 0);
        target.SetDeviceOrigin(-start.x, -start.y);
        DrawRubberBandAndSnapLines(target, imposition);
        return;
    }
    // Logical pixels are those of the virtual area.
    target.SetDeviceOrigin(-start.x, -start.y);
    for (const wxRect& part : parts)
    {
        // One part after the other: where parts overlap, a line drawn twice
        // would show darker at its smoothed edges.
        const wxRect logical(part.GetPosition() + start, part.GetSize());
        target.Blit(logical.x, logical.y, part.width, part.height, &sheet, part.x, part.y);
        target.SetClippingRegion(logical);
        DrawRubberBandAndSnapLines(target, imposition);
        target.DestroyClippingRegion();
    }
}

wxPlocha::PictureKey wxPlocha::CurrentPictureKey() const
{
    PictureKey key;
    key.imposition = GetShownImposition();
    if (key.imposition)
    {
        const MontazView& view = key.imposition->GetView();
        key.scale = view.scale;
        key.originX = view.originX;
        key.originY = view.originY;
        key.gap = view.gap;
    }
    key.viewStart = GetViewStartPixels();
    key.client = GetClientSize();
    return key;
}

bool wxPlocha::PartsAreEnough() const
{
    // Beyond a few parts one drawing of the whole costs less.
    constexpr std::size_t MostParts = 8;
    // Kept pixels may be reused while nothing but the queued rectangles has changed: same size,
    // imposition, zoom and scroll position, and no plain Refresh since. The limit counts sheet
    // parts alone, because line parts cost a copy and not a pass over the sheet.
    return !m_pictureStale && !(m_staleParts.empty() && m_staleLineParts.empty()) &&
           m_staleParts.size() <= MostParts && m_picture.IsOk() &&
           m_picture.GetSize() == GetClientSize() && m_sheetPicture.IsOk() &&
           m_sheetPicture.GetSize() == GetClientSize() && !(m_host && !m_host->IsWindowReady()) &&
           CurrentPictureKey() == m_pictureKey;
}

bool wxPlocha::DrawPictureParts(const std::vector<wxRect>& parts,
                                const std::vector<wxRect>& lineParts)
{
    // The sheet drawing leaves out what lies wholly outside the box it is
    // given. A position's frame or label may stand a few pixels beyond its
    // rectangle, so the box reaches further than the piece, whose edges
    // clip.
    const int cullingMargin = ScaleForFont(16, 0.7f);
    const wxSize client = GetClientSize();
    const wxPoint start = GetViewStartPixels();
    Montaz* imposition = GetShownImposition();
    if (imposition)
        imposition->GetKrizky().selectionreach.clear();
    SheetPaintArea partArea;
    FillPaintArea(partArea);
    partArea.partial = true;
    {
        wxMemoryDC target(m_sheetPicture);
        for (const wxRect& part : parts)
        {
            // Each part is drawn into a small bitmap of its own whose edges do the clipping, and
            // is then set into the sheet bitmap. A part at 200 in a view scrolled by 300 has
            // logical column 500 as its first column.
            wxBitmap piece(part.width, part.height, 24);
            {
                wxMemoryDC dc(piece);
                ClearNewPicture(dc);
                // The same logical pixels as the whole picture's.
                dc.SetDeviceOrigin(-(start.x + part.x), -(start.y + part.y));
                DrawBackground(dc, start, client);
                UseSheetMiterLimit(dc);
                if (imposition)
                {
                    SheetPaintArea area = partArea;
                    // Widened on both sides in window pixels: with a margin of 16, a part at 200
                    // that is 50 wide asks for columns 184 to 265. What is drawn beyond the part
                    // falls outside the piece.
                    area.updateBox = wxRect(part).Inflate(cullingMargin);
                    imposition->DrawSheet(dc, area);
                }
            }
            target.DrawBitmap(piece, part.x, part.y);
        }
    }
    // Redrawn sheet parts also go into the list, since the shown bitmap still has their old
    // pixels; the line parts need nothing but the copy.
    std::vector<wxRect> shown = parts;
    shown.insert(shown.end(), lineParts.begin(), lineParts.end());
    ShowSheetWithLines(shown);
    if (!PaletteDragged())
        m_paintedSinceCheck = true;
    return true;
}

// Joins overlapping parts, then the two whose joint box adds the least
// area, until a few are left: each part costs a pass over the sheet.
void wxPlocha::JoinParts(std::vector<wxRect>& parts)
{
    constexpr std::size_t FewParts = 4;
    const auto area = [](const wxRect& r) { return static_cast<long long>(r.width) * r.height; };
    for (;;)
    {
        std::size_t first = 0;
        std::size_t second = 0;
        long long least = -1;
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j)
            {
                const wxRect& a = parts[i];
                const wxRect& b = parts[j];
                // The extra area that one box in place of two would cover. Two squares of 10 by 10
                // at x 0 and x 20 join to 30 by 10, so 300 - 200 = 100 pixels are added.
                // Overlapping parts count as 0 and thus win over any pair that costs something.
                const long long added =
                    a.Intersects(b) ? 0 : area(a.Union(b)) - area(a) - area(b);
                if (least < 0 || added < least)
                {
                    least = added;
                    first = i;
                    second = j;
                }
            }
        // A negative value means that no pair was left to compare. Pairs that cost nothing are
        // joined however few parts there are; the others only while there are more than four.
        if (least < 0 || (least > 0 && parts.size() <= FewParts))
            return;
        // The union is made in place. The second index is larger than the first, so erasing it
        // does not shift the joined part.
        parts[first].Union(parts[second]);
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(second));
    }
}

std::vector<wxRect> wxPlocha::SnapLineStrips() const
{
    std::vector<wxRect> strips;
    const Montaz* imposition = GetShownImposition();
    if (!imposition || !(m_snappedX || m_snappedY))
        return strips;
    // The line's pen and a pixel each side for its smoothing.
    const int reach = ScaleForFont(1, 0.7f) + 1;
    const MontazView& view = imposition->GetView();
    const wxPoint start = GetViewStartPixels();
    const wxSize client = GetClientSize();
    if (m_snappedY)
    {
        const int y = RoundPixel(m_snapY * view.scale + view.originY) - start.y;
        // Centred on the line: a reach of 2 gives five rows, from y - 2 to y + 2. The line's place
        // must be worked out as in DrawRubberBandAndSnapLines, less the scroll position, or old
        // lines would be left standing beside the strip.
        strips.emplace_back(0, y - reach, client.x, 2 * reach + 1);
    }
    if (m_snappedX)
    {
        wxPoint p;
        view.ToScreenPoint(p, FPoint(m_snapX, 0), m_pressSide, imposition->GetExtentRight());
        strips.emplace_back(p.x - start.x - reach, 0, 2 * reach + 1, client.y);
    }
    return strips;
}

std::vector<wxRect> wxPlocha::ChangedSnapStrips(const std::vector<wxRect>& before,
                                                const std::vector<wxRect>& after)
{
    // Collects the strips found in one list but not in the other: the old ones must be cleared and
    // the new ones drawn. From A, B before and B, C after come A and C; the line at B has not
    // moved and is not painted again.
    std::vector<wxRect> changed;
    for (const auto& [these, others] : {std::pair(&before, &after), std::pair(&after, &before)})
        for (const wxRect& strip : *these)
            if (std::find(others->begin(), others->end(), strip) == others->end())
                changed.push_back(strip);
    return changed;
}

void wxPlocha::ShowPicture(wxDC& dc)
{
    const wxSize client = GetClientSize();
    // Tested because skipped paints come here too, when the window may have changed size since the
    // bitmap was made.
    if (m_picture.IsOk() && m_picture.GetSize() == client)
        dc.DrawBitmap(m_picture, 0, 0);
    else
    {
        // Sized anew since the last picture: nothing of it fits.
        DrawBackground(dc, wxPoint(0, 0), client);
    }
    // Drawn onto the window and not into the bitmap, so the kept picture stays free of the flash.
    if (m_flash.IsLit())
        DrawFlash(dc, m_flash.GetPixels());
}

void wxPlocha::FillPaintArea(SheetPaintArea& area) const
{
    area.viewStart = GetViewStartPixels();
    area.clientSize = GetClientSize();
    // A sheet smaller than the window still gets the window's full height.
    area.virtualHeight = std::max(GetVirtualSize().y, area.clientSize.y);
    // The picture is kept whole, so the whole client area is drawn.
    area.updateBox = wxRect(wxPoint(0, 0), area.clientSize);
    // As the canvas's last mouse event had it: asking the display server
    // for the button's state waits for its answer, in every paint.
    area.leftButtonDown = m_leftHeld;
    area.threadId = 0;
}

void wxPlocha::DrawRubberBandAndSnapLines(wxDC& dc, const Montaz* imposition) const
{
    if (DrawsRubberBand(m_dragState))
    {
        dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(m_pressPoint.x, m_pressPoint.y, m_lastPoint.x - m_pressPoint.x,
                         m_lastPoint.y - m_pressPoint.y);
    }
    if (!imposition || !(m_snappedX || m_snappedY))
        return;
    static const wxColour snapRed(255, 0, 0);
    dc.SetPen(wxPen(snapRed, ScaleForFont(1, 0.7f)));
    const MontazView& view = imposition->GetView();
    const wxSize client = GetClientSize();
    const wxSize virtualSize = GetVirtualSize();
    // Lines run across the larger of the virtual and the visible area, so they reach the window's
    // edge also when the sheet is smaller than the window.
    const int width = std::max(virtualSize.x, client.x);
    const int height = std::max(virtualSize.y, client.y);
    if (m_snappedY)
    {
        const int y = RoundPixel(m_snapY * view.scale + view.originY);
        dc.DrawLine(0, y, width, y);
    }
    if (m_snappedX)
    {
        wxPoint p;
        view.ToScreenPoint(p, FPoint(m_snapX, 0), m_pressSide, imposition->GetExtentRight());
        dc.DrawLine(p.x, 0, p.x, height);
    }
}

// Stores in the view which piece of the sheet the window shows, as two sheet points with a flag
// each for the back side. The lower right corner is the scroll position plus the client size:
// scrolled to (300, 0) with a client of 800 by 600, it is pixel (1100, 600).
void wxPlocha::RememberVisibleArea(Montaz& imposition)
{
    MontazView& view = imposition.GetView();
    const bool frontOnly = imposition.IsOneSided();
    const double extentRight = imposition.GetExtentRight();
    view.RememberCentre(*this, imposition.GetDrawingExtentSize(), frontOnly);
    const wxPoint start = GetViewStartPixels();
    const wxSize client = GetClientSize();
    view.ToSheetPoint(view.visibleTopLeft, start, &view.visibleTopLeftOnBack, extentRight,
                      frontOnly);
    view.ToSheetPoint(view.visibleBottomRight, start + wxPoint(client.x, client.y),
                      &view.visibleBottomRightOnBack, extentRight, frontOnly);
}

// ---- size, virtual size and scrolling ----

void wxPlocha::SetCanvasVirtualSize(wxSize size)
{
    m_virtualSize = size;
    SetVirtualSize(size);
    // The rulers scroll with the canvas when they share its extent.
    if (wxWindow* ruler = LookupWindow(HorizontalRulerId); ruler && ruler->IsShown())
        ruler->SetVirtualSize(size.x, -1);
    if (wxWindow* ruler = LookupWindow(VerticalRulerId); ruler && ruler->IsShown())
        ruler->SetVirtualSize(-1, size.y);
}

wxSize wxPlocha::GetCanvasClientSize() const
{
    return GetClientSize();
}

wxSize wxPlocha::GetCanvasVirtualSize() const
{
    return GetVirtualSize();
}

// In scroll units, as is ScrollCanvas; GetCanvasPixelsPerStep gives the factor to pixels.
wxPoint wxPlocha::GetCanvasViewStart() const
{
    return GetViewStart();
}

wxPoint wxPlocha::GetCanvasPixelsPerStep() const
{
    int x = 0;
    int y = 0;
    GetScrollPixelsPerUnit(&x, &y);
    return wxPoint(x, y);
}

void wxPlocha::ScrollCanvas(int x, int y)
{
    Scroll(x, y);
}

void wxPlocha::RefreshRulersNow()
{
    for (const int id : {HorizontalRulerId, VerticalRulerId})
        if (wxWindow* ruler = LookupWindow(id); ruler && ruler->IsShown())
        {
            // Refresh alone would leave the ruler to a later paint; Update has it painted before
            // this returns, so it does not lag behind the sheet.
            ruler->Refresh();
            ruler->Update();
        }
    RefreshRulers();
}

void wxPlocha::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // Reset ahead of the early return, because the scrollbars and border may lie differently after
    // any change of size; IsEventOutside then measures again.
    m_windowOffsetKnown = false;
    // While the main window closes the controller may already be gone, so nothing of the job may
    // be touched from here.
    if (m_closing || (m_host && !m_host->IsWindowReady()))
        return;
    if (Montaz* imposition = GetShownImposition())
    {
        if (!imposition->ZoomToFit())
            imposition->GetView().FitVirtualSize(*this, true);
    }
    RefreshRulersNow();
    if (m_host)
        m_host->PlaceNavigator();
}

void wxPlocha::OnScrollLineUp(wxScrollWinEvent& event)
{
    event.Skip();
    // During a pan the event goes on unchanged, with the library's own step and the centred view
    // as it was.
    if (m_dragState == DragPanning)
        return;
    if (Montaz* imposition = GetShownImposition())
        imposition->SetCentredView(false);
    const bool horizontal = event.GetOrientation() == wxHORIZONTAL;
    const wxPoint start = GetViewStart();
    // The library's scroll handling moves the view after this handler: it
    // is told the target, a whole scroll step away, not its own one unit.
    event.SetEventType(wxEVT_SCROLLWIN_THUMBTRACK);
    // With a step of 10, a start of 25 leads to 15, and a start of 4 would lead to -6 and is held
    // at 0.
    event.SetPosition(std::max(0, (horizontal ? start.x : start.y) - ScrollStep()));
    StartDeferredRedraw();
}

void wxPlocha::OnScrollLineDown(wxScrollWinEvent& event)
{
    event.Skip();
    if (m_dragState == DragPanning)
        return;
    // Done here because the event is turned into a thumb move below, which IsUserScroll does not
    // count as the user's own unless the left button is down.
    if (Montaz* imposition = GetShownImposition())
        imposition->SetCentredView(false);
    const bool horizontal = event.GetOrientation() == wxHORIZONTAL;
    const wxPoint start = GetViewStart();
    event.SetEventType(wxEVT_SCROLLWIN_THUMBTRACK);
    event.SetPosition((horizontal ? start.x : start.y) + ScrollStep());
    StartDeferredRedraw();
}

void wxPlocha::OnScroll(wxScrollWinEvent& event)
{
    event.Skip();
    CloseLabelEditor();
    // The toolkit reports a thumb move also when it clamps the view start
    // itself, as the canvas grows or shrinks while the window settles; only
    // the user's own scrolling gives up the centred view, or the next fit
    // would keep an accidental scroll position and cut off the back side.
    if (Montaz* imposition = GetShownImposition(); imposition && IsUserScroll(event))
        imposition->SetCentredView(false);
    RefreshRulersNow();
    StartDeferredRedraw();
}

bool wxPlocha::IsUserScroll(const wxScrollWinEvent& event) const
{
    // Line and page steps count as the user's. Thumb events count while the left button is held,
    // which tells a dragged thumb from a move the toolkit made itself.
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_SCROLLWIN_THUMBTRACK && type != wxEVT_SCROLLWIN_THUMBRELEASE)
        return true;
    return m_leftButtonDown();
}

void wxPlocha::ScrollBy(int dx, int dy)
{
    const wxPoint start = GetViewStart();
    // Scroll takes -1 as "leave this direction alone", so a target below zero must be raised to 0:
    // from 5, a step of -6 would otherwise not move the view at all.
    Scroll(std::max(0, start.x + dx), std::max(0, start.y + dy));
    StartDeferredRedraw();
}

// ---- the wheel ----

bool wxPlocha::WheelAllowedByFocus() const
{
    wxWindow* main = m_controller ? m_controller->GetMainWindow() : nullptr;
    // Goes up from the focused window and lets the first match decide: the main window allows the
    // wheel unless it is busy, a panel allows it, another top-level window such as a dialog
    // refuses it. The main window is compared first because it is top-level too. Without any focus
    // the wheel is allowed.
    for (wxWindow* window = wxWindow::FindFocus(); window; window = window->GetParent())
    {
        if (window == main)
            return !(m_host && m_host->IsBusyOrWaiting());
        if (dynamic_cast<wxFrPanel*>(window))
            return true;
        if (window->IsTopLevel())
            return false;
    }
    return true;
}

void wxPlocha::OnWheel(wxMouseEvent& event)
{
    // The event is not skipped anywhere in this handler, or the library would scroll the window in
    // addition to the zoom or scroll done here.
    if (!WheelAllowedByFocus())
        return;
    const int rotation = event.GetWheelRotation();
    const bool horizontalWheel = event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL;
    const bool ctrl = event.ControlDown();
    const bool shift = event.ShiftDown();

    if (!ctrl && !shift && !horizontalWheel)
    {
        const wxPoint pointer = GetPointerPosition();
        if (!GetScreenRect().Contains(pointer) || IsPointOverPanel(pointer))
            return;
        // Less than a full notch does nothing and is not added up for later events.
        if (std::abs(rotation) < event.GetWheelDelta())
            return;
        Montaz* imposition = GetShownImposition();
        if (!imposition)
            return;
        const auto zoom = rotation > 0 ? &ZoomInAt : &ZoomOutAt;
        zoom(imposition->GetView(), event.GetX(), event.GetY(), *this,
             imposition->GetDrawingExtent(), imposition->GetKrizky().GetCustomMarksExtent(),
             imposition->IsOneSided(), imposition->GetRightOverflow(), imposition->GetPlateRect());
        // The controller needs no test: GetShownImposition returns null without one.
        m_controller->DoImpositionCommand(ZoomCommand, 0, false, true);
        Refresh();
        return;
    }

    if (Montaz* imposition = GetShownImposition())
        imposition->SetCentredView(false);
    // A turn with positive rotation scrolls up or left, so the step becomes negative; a horizontal
    // wheel runs the other way and is negated again. With a step of 10 and rotation 120, Ctrl
    // scrolls by 30 up, Shift by 30 to the left, and a horizontal wheel by 10 to the right.
    int step = ScrollStep();
    if (rotation >= 0)
        step = -step;
    if (horizontalWheel)
        ScrollBy(-step, 0);
    else if (shift)
        ScrollBy(3 * step, 0);
    else
        ScrollBy(0, 3 * step);
}

// ---- mouse and pointer ----

void wxPlocha::OnRightDown(wxMouseEvent& event)
{
    if (m_host)
        m_host->OnCanvasContextMenu(event);
}

bool wxPlocha::IsPointerOutside() const
{
    return !GetScreenRect().Contains(GetPointerPosition());
}

bool wxPlocha::IsEventOutside(const wxMouseEvent& event)
{
    // Event positions count from the client corner, while the window with its border and
    // scrollbars may begin before it. A window at (100, 100) whose client starts at (102, 102) has
    // the offset (-2, -2), so position -1 is still inside. The offset is kept until the next size
    // event.
    if (!m_windowOffsetKnown)
    {
        m_windowOffset = GetScreenPosition() - ClientToScreen(wxPoint(0, 0));
        m_windowOffsetKnown = true;
    }
    return !wxRect(m_windowOffset, GetSize()).Contains(event.GetPosition());
}

void wxPlocha::UpdatePointerReadout()
{
    if (!m_controller)
        return;
    const wxPoint p = ScreenToClient(GetPointerPosition());
    const wxSize client = GetClientSize();
    const bool inside = p.x >= 0 && p.x <= client.x && p.y >= 0 && p.y <= client.y;
    // Reported also when the pointer has left the canvas, with the flag telling the controller so.
    m_controller->ShowMousePosition(p.x, p.y, inside);
}

bool wxPlocha::CloseLabelEditor()
{
    bool closed = false;
    if (m_labelEditor)
    {
        // The pointer says only that an editor was opened; the window is looked up by its id and
        // not reached through the pointer, as it may have closed by itself. The pointer is cleared
        // in either case, and true is returned only when an editor was found.
        if (auto* editor = dynamic_cast<wxTextVstup*>(LookupWindow(LabelEditorId)))
        {
            editor->Close(false);
            closed = true;
        }
    }
    m_labelEditor = nullptr;
    return closed;
}

// ---- services ----

void InstallPlochaServices()
{
    // The present table is copied, changed and set again, so services that others installed and
    // that are not named here stay in force.
    EditingServices services = GetEditingServices();
    services.getCanvasState = [](const Montaz& imposition)
    {
        const wxPlocha* canvas = CanvasOf(imposition);
        return canvas ? canvas->GetDragState() : 0;
    };
    services.setCanvasState = [](Montaz& imposition, int state)
    {
        if (wxPlocha* canvas = CanvasOf(imposition))
            canvas->SetDragState(state);
    };
    services.getPaintArea = [](const Montaz& imposition, SheetPaintArea& area)
    {
        const wxPlocha* canvas = CanvasOf(imposition);
        if (!canvas)
            return false;
        canvas->FillPaintArea(area);
        return true;
    };
    services.getViewCanvas = [](const Montaz& imposition) -> ViewCanvas*
    { return CanvasOf(imposition); };
    // The editing library asks for the working tool: the last editing tool
    // chosen, or the guides while they are the chosen tool.
    services.getEditMode = [](const DataProstredi* document)
    {
        // -1 tells the caller that no canvas with a tool record shows the document's job.
        const EditMode* mode = EditModeOf(document);
        if (!mode)
            return -1;
        return mode->m_baseTool == 6 ? 6 : mode->m_lastEditTool;
    };
    // The guides handed here are the imposition's own, which leaving the
    // guide tool deselects.
    services.setEditMode = [](DataProstredi* document, int tool, const Guidelines* guides)
    {
        if (EditMode* mode = EditModeOf(document))
            mode->SetMode(tool, const_cast<Guidelines*>(guides));
    };
    services.isCurrentImposition = [](const Montaz& imposition)
    {
        const wxPlocha* canvas = CanvasOf(imposition);
        return canvas && canvas->GetShownImposition() == &imposition;
    };
    services.flashPositionRect = [](Montaz& imposition, const FRect& sheetRect)
    {
        // An imposition can have this canvas as its window without being the one on show; a flash
        // for it would light up a place on another sheet.
        wxPlocha* canvas = CanvasOf(imposition);
        if (canvas && canvas->GetShownImposition() == &imposition)
            canvas->FlashRect(sheetRect);
    };
    SetEditingServices(services);

    MontazEditServices editServices = GetMontazEditServices();
    editServices.getScrollPixels = [](const wxWindow* window, wxPoint& pixels)
    {
        // For a window that is no canvas the caller's point is left as it was, and false says so.
        const auto* canvas = dynamic_cast<const wxPlocha*>(window);
        if (!canvas)
            return false;
        pixels = canvas->GetViewStartPixels();
        return true;
    };
    SetMontazEditServices(editServices);
}

bool wxPlocha::BusyOnlyHost::IsBusyOrWaiting() const
{
    // Without a controller, or with a main window that is no BusyWindow, the cast gives null and
    // the canvas counts as not busy.
    const auto* busy = canvas.m_controller
                           ? dynamic_cast<const BusyWindow*>(canvas.m_controller->GetMainWindow())
                           : nullptr;
    return busy && (busy->RunsBusyLoop() || busy->HasWaitDialog());
}

wxWindow* CreatePlochaWindow(wxWindow* parent, wxWindowID id, const wxPoint& position,
                             const wxSize& size, CProstredi& controller, EditMode& editMode)
{
    // The parent itself is asked first, then the top-level window above it, so the canvas may sit
    // inside a panel of the main window.
    PlochaHost* host = dynamic_cast<PlochaHost*>(parent);
    if (!host && parent)
        host = dynamic_cast<PlochaHost*>(wxGetTopLevelParent(parent));
    auto* canvas = new wxPlocha(parent, position, size, &controller, &editMode, host);
    if (!host)
    {
        // Made after the canvas because it refers to it. The canvas owns this host, while m_host
        // is a plain pointer that must not outlive it.
        canvas->m_ownHost = std::make_unique<wxPlocha::BusyOnlyHost>(*canvas);
        canvas->m_host = canvas->m_ownHost.get();
    }
    canvas->AlwaysShowScrollbars(true, true);
    (void)id;
    return canvas;
}

wxWindow* CreateRulerWindow(wxWindow* parent, int id, bool horizontal, CProstredi& controller,
                            std::function<bool()> ready)
{
    auto* ruler = new Pravitko(parent, id, horizontal, &controller);
    ruler->SetReadyCheck(std::move(ready));
    // A ruler's number box opens only once the canvas's own box is closed.
    ruler->SetEndInPlaceEdits([] {
        // Looked up at each call and not captured, so the ruler holds no pointer to a canvas that
        // may have been destroyed or replaced.
        if (auto* canvas = dynamic_cast<wxPlocha*>(LookupWindow(wxPlocha::CanvasId)))
            canvas->CloseLabelEditor();
    });
    InstallRulerRefreshHandler();
    return ruler;
}
