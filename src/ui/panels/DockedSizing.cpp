/*
 * Each docked palette has two sizes here: the docked size it wants, in minWidth and minHeight, and
 * the frame size, which is that size cut to the room its area leaves. Size requests store the
 * docked size first and fit the frame afterwards, so a cut frame can grow back. FitDockedPanels
 * goes through the four dock lists and has FitPanelToDock clip each palette, first at its target
 * position and then at its real one; there a resizable palette takes the cut as its new docked
 * size. Content layouts held back on the way are queued by palette id and run by
 * RunDeferredLayout.
 */
#include "DockLists.h"

#include "Casovac.h"
#include "DisplayScale.h"
#include "KitHost.h"
#include "PaletteGlobals.h"
#include "TFrame.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"
#include "wxVPanel.h"

#include <algorithm>

// The sizes of docked palettes: the docked size and the content panel kept
// in step, the minimum widths inside a column, palettes cut to the space of
// their dock area, and the content layouts deferred until the docks are
// quiet. A docked palette is a top-level frame standing over its area, so
// all geometry here is in screen pixels.

namespace
{
// Holds window ids, not pointers: a palette may be gone by the time its layout is due, and
// RunDeferredLayout drops ids that no longer resolve to one.
std::vector<int> g_deferred;

// The right margin kept free in the main window.
int RightMargin()
{
    return GetHiDpiScaled(2);
}

bool IsCutState(int state)
{
    // These are the states for which ClipPanelRectToArea has a case. Keep the two in step, because
    // a state without a case there comes back uncut.
    return state == DockState::AboveCanvas || state == DockState::LeftColumn || state == DockState::TopStrip ||
           state == DockState::RightColumn;
}

bool IsMinimised(const wxFrPanel& palette)
{
    // A palette without a content panel counts as not minimised, so its stored minimum height
    // still applies.
    return palette.contentPanel && palette.contentPanel->GetSizeState() == SizeState::Minimised;
}

// A palette's height raised to its stored minimum unless its content is
// minimised.
int KeepMinHeight(const wxFrPanel& palette, int height)
{
    // Callers apply this after cutting to the area, so the stored minimum wins over the available
    // space: a stored 80 with a cut height of 50 gives 80.
    if (!IsMinimised(palette) && palette.storedMinHeight > height)
        return palette.storedMinHeight;
    return height;
}

// The strip above the canvas as the relayout will leave it; its visible
// rectangle until a relayout has written one.
wxRect CanvasStripRect(const wxVPanel& strip)
{
    if (strip.layoutRect.width > 0 || strip.layoutRect.height > 0)
        return strip.layoutRect;
    return GetVisibleScreenRect(&strip);
}

// The remembered size of a dock kind: 1 the strip above the canvas, 2 the
// side columns; -1 for other states.
int RememberedSlotOfState(int state)
{
    if (state == DockState::AboveCanvas)
        return 1;
    // Both side columns share one slot, so a size remembered in one column also serves the other.
    if (state == DockState::LeftColumn || state == DockState::RightColumn)
        return 2;
    return -1;
}

// Sets a palette's frame rectangle (-1 keeps a value, as the flags say).
// A frame cut to its area may become smaller than its minimum size, which
// bounds only the user's resizing; the toolkit would keep the frame at that
// minimum, so the minimum gives way first.
void SetFrameRect(wxFrPanel& palette, const wxRect& rect, int flags)
{
    wxSize minimum = palette.GetMinSize();
    // An axis passed as -1 leaves its minimum alone. With a minimum width of 200 and a requested
    // width of 150 the minimum drops to 150, and it stays there until a later call sets it again.
    if (rect.width != wxDefaultCoord && minimum.x > rect.width)
        minimum.x = rect.width;
    if (rect.height != wxDefaultCoord && minimum.y > rect.height)
        minimum.y = rect.height;
    // SetSizeHints is used because this class's SetMinSize would record the temporary lower width
    // in ownMinWidth.
    if (minimum != palette.GetMinSize())
        palette.SetSizeHints(minimum, palette.GetMaxSize());
    palette.SetSize(rect.x, rect.y, rect.width, rect.height, flags);
}

void ShrinkFrame(wxFrPanel& palette, const wxSize& size)
{
    // The default position together with wxSIZE_USE_EXISTING leaves the frame where it stands and
    // changes only its size.
    SetFrameRect(palette, wxRect(wxDefaultPosition, size), wxSIZE_USE_EXISTING);
}
} // namespace

// ---- the docked size and the content panel ----

wxSize wxFrPanel::GetFrameDecoration() const
{
    // A frame smaller than its painted frame has no client area to measure.
    wxSize decoration = GetSize() - GetPaletteClientSize();
    decoration.IncTo(wxSize(2 * Palettes.frameBorder, 2 * Palettes.frameBorder));
    return decoration;
}

int wxFrPanel::GetMinContentHeight()
{
    // The result is negative when the stored minimum is smaller than the decoration.
    return storedMinHeight - GetFrameDecoration().y;
}

// Stores the frame-level size and derives the content size from it: a width of 200 with a
// decoration of 8 gives content 192 wide. A value of -1 keeps both the stored value and the
// content's extent on that axis. The frame itself is not resized here.
void wxFrPanel::SetDockedSize(int width, int height)
{
    const wxSize decoration = GetFrameDecoration();
    wxSize content = contentPanel ? contentPanel->GetSize() : wxSize();
    if (width != -1)
    {
        minWidth = width;
        content.x = width - decoration.x;
    }
    if (height != -1)
    {
        minHeight = height;
        content.y = height - decoration.y;
    }
    if (!contentPanel)
        return;
    // A docked size smaller than the decoration would otherwise give a negative content size.
    content.IncTo(wxSize(0, 0));
    contentPanel->SetSizeLimited(content, true);
    contentPanel->Refresh();
}

// The reverse of SetDockedSize: the content size is given and the docked size follows by adding
// the decoration. Neither the frame nor the content panel is resized; a changed result only raises
// Palettes.sizePending.
void wxFrPanel::SetDockedSizeFromContent(const wxSize& contentSize)
{
    sizingGuard = true;
    const wxSize docked = contentSize + GetFrameDecoration();
    if (docked != wxSize(minWidth, minHeight))
        Palettes.sizePending = true;
    minWidth = docked.x;
    minHeight = docked.y;
    // A minimised size must not replace the remembered ones, or expanding the palette could not
    // bring back its former size from them. Slot 0 takes the size in any dock state, the other
    // slot only in the states that have one.
    if (pageStrip && !IsMinimised(*this))
    {
        rememberedSizes[0] = docked;
        const int slot = RememberedSlotOfState(dockState);
        if (slot > 0)
            rememberedSizes[slot] = docked;
    }
    sizingGuard = false;
}

void wxFrPanel::RepaintContentEdges()
{
    if (!contentPanel)
        return;
    const wxSize frame = GetSize();
    const int border = Palettes.frameBorder;
    const wxPoint offset = contentPanel->GetPosition();
    const wxSize content = contentPanel->GetSize();
    // A frame narrower than its docked width cuts through the content, so the strip along the
    // visible edge is repainted. Subtracting the offset turns frame coordinates into content
    // coordinates: frame 150, border 4 and offset 4 give x = 141 and width 5, which are the
    // frame's last five pixels.
    if (frame.x < minWidth)
        contentPanel->RefreshRect(wxRect(frame.x - border - 1 - offset.x, 0, border + 1, content.y));
    if (frame.y < minHeight)
        contentPanel->RefreshRect(wxRect(0, frame.y - border - 1 - offset.y, content.x, border + 1));
}

void wxFrPanel::TrackItem(wxWindow* window, bool showWhenMinimised, bool expandedOnly, int modeMask,
                          int subModeMask)
{
    // Without a content panel the request is dropped, not kept for later, so the panel has to
    // exist before items are tracked.
    if (window && contentPanel)
        contentPanel->TrackItem(window, showWhenMinimised, expandedOnly, modeMask, subModeMask);
}

// ---- minimum sizes ----

void wxFrPanel::SetMinSize(const wxSize& size)
{
    // The width is kept as requested, before the column's minimum raises it. ApplyColumnMinWidths
    // reads this value, so storing the raised one would let neighbours hold each other's minimum
    // up for good.
    ownMinWidth = size.x;
    wxSize applied = size;
    if (applied.x != wxDefaultCoord)
        applied.x = std::max(applied.x, layoutInt);
    wxFrame::SetMinSize(applied);
}

void wxFrPanel::ApplyColumnMinWidth(int columnMinWidth)
{
    layoutInt = columnMinWidth;
    // The larger of the palette's own minimum and the column's counts. If neither is positive, the
    // width goes back to having no minimum.
    int width = std::max(ownMinWidth, layoutInt);
    if (width <= 0)
        width = wxDefaultCoord;
    SetSizeHints(wxSize(width, GetMinSize().y), GetMaxSize());
}

// Gives each palette in the range from first up to but not including end the widest own minimum
// among the others. Own widths of 100, 150 and 120 hand out 150, 120 and 150, and with each
// palette's own minimum added all three end at 150. Bounds outside the list are clamped.
void ApplyColumnMinWidths(DockList& list, int first, int end)
{
    first = std::max(first, 0);
    end = std::min(end, int(list.size()));
    for (int i = first; i < end; ++i)
    {
        int widest = 0;
        for (int j = first; j < end; ++j)
            if (j != i)
                widest = std::max(widest, list[j]->ownMinWidth);
        list[i]->ApplyColumnMinWidth(widest);
    }
}

void wxFrPanel::SetMinClientSize(const wxSize& clientSize)
{
    // Both limits are cleared first, so that an old maximum cannot clash with the new minimum.
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    SetMinSize(clientSize + GetFrameDecoration());
}

void wxFrPanel::FixClientSize(const wxSize& clientSize)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    wxSize frame = clientSize + GetFrameDecoration();
    SetMinSize(frame);
    // SetMinSize has already raised the minimum to the column's width; the maximum needs the same
    // raise or it would lie below the minimum.
    frame.x = std::max(frame.x, layoutInt);
    SetMaxSize(frame);
}

// ---- the space of the areas ----

bool wxFrPanel::FitSizeAtPosition(const wxPoint& position, wxSize* size, bool* shrunk)
{
    *size = wxSize(minWidth, minHeight);
    // The result starts as the full docked size, and floating palettes, those with a toolbar and
    // an empty main window leave with it uncut. The return value tells whether the size differs
    // from the frame's present one, not whether anything was cut.
    if (shrunk)
        *shrunk = false;
    const wxRect client = GetMainClientScreenRect();
    if (dockState == DockState::Floating || hasToolbar || client.IsEmpty())
        return *size != GetSize();

    const int margin = RightMargin();
    int maxWidth = client.x + client.width - position.x - margin;
    if (dockState == DockState::AboveCanvas && !IsInfoBar() && DockAreas.aboveCanvas)
    {
        const wxRect strip = GetVisibleScreenRect(DockAreas.aboveCanvas);
        maxWidth = std::min(client.x + client.width - 1, strip.GetRight()) - strip.x - margin;
    }
    // With the client's right edge at 1000, a position of 900 and a margin of 2, 98 pixels remain,
    // so a docked width of 120 becomes 98. A position beyond the edge gives 0.
    if (size->x > maxWidth)
        size->x = std::max(0, maxWidth);

    // The bottom of the left column bounds the height whatever area the palette is docked in.
    if (DockAreas.leftColumn)
    {
        const wxRect column = GetVisibleScreenRect(DockAreas.leftColumn);
        const int maxHeight = std::max(0, column.y + column.height - position.y);
        size->y = std::min(size->y, maxHeight);
    }
    // Resizable palettes are never reported as shrunk.
    if (shrunk)
        *shrunk = !IsResizable() && (size->x < minWidth || size->y < minHeight);
    return *size != GetSize();
}

bool wxFrPanel::FitSizeToScreenSpace(wxSize* size)
{
    if (dockState == DockState::Floating)
    {
        *size = wxSize(minWidth, minHeight);
        return *size != GetSize();
    }
    return FitSizeAtPosition(GetScreenPosition(), size, nullptr);
}

bool wxFrPanel::ClipPanelRectToArea(wxRect* rect, bool* shrunk)
{
    // Clips the docked size at targetPos, not at the frame's present position, which may still
    // differ.
    return ClipPanelRectToArea(wxRect(targetPos, wxSize(minWidth, minHeight)), rect, shrunk);
}

// Cuts only the right and bottom edges; the position stays as given. For a state without a case,
// or an area that does not exist, the rectangle is returned unchanged with false. The shrunk flag
// is only ever raised here, so the caller has to clear it first.
bool wxFrPanel::ClipPanelRectToArea(const wxRect& given, wxRect* rect, bool* shrunk)
{
    *rect = given;
    const wxRect client = GetMainClientScreenRect();
    const int clientRight = client.x + client.width;
    const int clientBottom = client.y + client.height;
    const int margin = RightMargin();
    wxPoint space;
    int width = 0;
    int height = 0;
    switch (dockState)
    {
    case DockState::AboveCanvas:
        if (!DockAreas.aboveCanvas)
            return false;
        {
            const wxRect strip = CanvasStripRect(*DockAreas.aboveCanvas);
            space = strip.GetPosition();
            // An info bar may run to the edge of the main window, while other palettes end with
            // the strip. GetRight is the last pixel inside, hence the + 1: a strip at 100 that is
            // 700 wide ends at 799 and leaves 698 after a margin of 2.
            if (IsInfoBar())
                width = clientRight - space.x - margin;
            else
                width = std::min(clientRight - 1, strip.GetRight()) - space.x - margin + 1;
            // The strip limits only the width; downwards a palette may reach over the canvas to
            // the bottom of the main window.
            height = clientBottom - space.y;
        }
        break;
    case DockState::LeftColumn:
        if (!DockAreas.leftColumn)
            return false;
        {
            const wxRect column = GetVisibleScreenRect(DockAreas.leftColumn);
            space = column.GetPosition();
            width = clientRight - space.x - margin;
            height = clientBottom - space.y;
        }
        break;
    case DockState::TopStrip:
        if (!DockAreas.topStrip)
            return false;
        {
            const wxRect strip = GetVisibleScreenRect(DockAreas.topStrip);
            space = strip.GetPosition();
            width = clientRight - space.x - margin;
            // Here the strip's own height is the limit, unlike the other areas, which reach down
            // to the bottom of the client area.
            height = strip.height;
        }
        break;
    case DockState::RightColumn:
        if (!DockAreas.rightColumn)
            return false;
        // The top comes from the column's layoutTop and only the left edge from its visible
        // rectangle.
        space = wxPoint(GetVisibleScreenRect(DockAreas.rightColumn).x, DockAreas.rightColumn->layoutTop);
        width = clientRight - space.x;
        height = clientBottom - space.y;
        break;
    default:
        return false;
    }

    bool cut = false;
    // For example, a space ending at 510 cuts a rectangle at 400 with width 150 down to 110.
    if (space.x + width < rect->x + rect->width)
    {
        rect->width = std::max(0, space.x + width - rect->x);
        cut = true;
    }
    if (space.y + height < rect->y + rect->height)
    {
        rect->height = std::max(0, space.y + height - rect->y);
        cut = true;
    }
    if (cut && shrunk && !IsResizable())
        *shrunk = true;
    // A palette going left gains room at its right edge, so content still held to a maximum size
    // is queued for a new layout.
    if (rect->x < GetPosition().x && contentPanel && contentPanel->HasMaxContentSize())
        ScheduleDeferredLayout(GetId(), true);
    return rect->GetSize() != GetSize();
}

bool wxFrPanel::FitToDockAreaOnSize(wxRect* rect, bool* shrunk)
{
    // On this exit neither output is written.
    if (!IsCutState(dockState) || !dockSlotValid)
        return false;
    wxSize size = GetSize();
    // The larger of the present and the docked size is tested, so that a frame cut earlier can
    // grow again once there is room.
    size.IncTo(wxSize(minWidth, minHeight));
    if (shrunk)
        *shrunk = false;
    return ClipPanelRectToArea(wxRect(GetScreenPosition(), size), rect, shrunk);
}

// ---- size requests of palette code ----

bool wxFrPanel::FitToDockArea()
{
    wxSize size;
    if (Palettes.closing || !FitSizeToScreenSpace(&size))
        return false;
    const wxSize current = GetSize();
    const int height = KeepMinHeight(*this, size.y);
    sizingGuard = true;
    // An axis that already fits is passed as -1, which leaves its extent and its minimum
    // untouched.
    SetFrameRect(*this,
                 wxRect(wxDefaultCoord, wxDefaultCoord, size.x == current.x ? wxDefaultCoord : size.x,
                        height == current.y ? wxDefaultCoord : height),
                 wxSIZE_USE_EXISTING);
    sizingGuard = false;
    return true;
}

void wxFrPanel::SetPanelSize(const wxSize& requested)
{
    wxSize size = requested;
    if (size.x == wxDefaultCoord)
        size.x = minWidth;
    if (size.y == wxDefaultCoord)
        size.y = minHeight;
    if (IsResizable() && contentPanel)
        size.IncTo(contentPanel->GetStateSize(contentPanel->GetSizeState()) + GetFrameDecoration());
    // The uncut size is stored before fitting, because the fit below starts from minWidth and
    // minHeight and overwrites the local size.
    SetDockedSize(size);
    if (!Palettes.closing)
        FitSizeToScreenSpace(&size);
    size.y = KeepMinHeight(*this, size.y);
    SetFrameRect(*this, wxRect(wxDefaultPosition, size), wxSIZE_USE_EXISTING);
}

void wxFrPanel::SetPanelRect(const wxRect& requested)
{
    wxRect rect = requested;
    if (rect.width == wxDefaultCoord)
        rect.width = minWidth;
    if (rect.height == wxDefaultCoord)
        rect.height = minHeight;
    if (IsResizable() && contentPanel)
    {
        wxSize size = rect.GetSize();
        size.IncTo(contentPanel->GetStateSize(contentPanel->GetSizeState()) + GetFrameDecoration());
        rect.SetSize(size);
    }
    SetDockedSize(rect.GetSize());
    if (!Palettes.closing)
    {
        wxSize size;
        // The frame has not moved yet, so the space is measured at the requested position and not
        // at the current one.
        FitSizeAtPosition(rect.GetPosition(), &size, nullptr);
        rect.SetSize(size);
    }
    rect.height = KeepMinHeight(*this, rect.height);
    SetFrameRect(*this, rect, wxSIZE_AUTO);
}

void wxFrPanel::SetRectKeepingMinHeight(const wxRect& requested)
{
    wxRect rect = requested;
    // Neither the docked size nor the area is consulted here; the rectangle is applied as given
    // apart from the height.
    rect.height = KeepMinHeight(*this, rect.height);
    SetFrameRect(*this, rect, wxSIZE_AUTO);
}

// ---- fitting the docked palettes ----

namespace
{
// Resizes the content panel to a cut content size; the panel lays itself
// out later, from the deferred list, unless the palette is an info bar.
void SizeContent(wxFrPanel& palette, wxSize content)
{
    wxTPanel* panel = palette.contentPanel;
    if (!panel)
        return;
    content.IncTo(wxSize(0, 0));
    const bool suppress = !palette.IsInfoBar();
    // The former setting is saved and put back, since the panel may have had layout on size
    // switched off already.
    const bool layoutOnSize = panel->GetLayoutOnSize();
    if (suppress)
        panel->SetLayoutOnSize(false);
    panel->SetSizeLimited(content, false);
    if (suppress)
        panel->SetLayoutOnSize(layoutOnSize);
}
} // namespace

bool FitPanelToDock(wxFrPanel* palette)
{
    if (!palette)
        return false;
    wxFrPanel& p = *palette;
    p.sizingGuard = true;
    bool changed = false;
    // Measured before any resizing, so both passes subtract the same decoration even after the
    // frame has become very small.
    const wxSize decoration = p.GetFrameDecoration();

    wxRect cut;
    bool shrunk = false;
    if (p.ClipPanelRectToArea(&cut, &shrunk))
    {
        if (p.IsResizable())
        {
            wxSize frame = cut.GetSize();
            // This pass can only make the frame smaller, apart from the stored minimum height.
            frame.DecTo(p.GetSize());
            frame.y = KeepMinHeight(p, frame.y);
            ShrinkFrame(p, frame);
            // For a resizable palette the cut size becomes the docked size, so the second pass and
            // later fits start from it.
            p.minWidth = cut.width;
            p.minHeight = cut.height;
            if (p.contentPanel)
            {
                wxSize content = cut.GetSize() - decoration;
                content.IncTo(wxSize(0, 0));
                p.contentPanel->SetSizeLimited(content, false);
            }
            if (!IsMinimised(p))
            {
                p.rememberedSizes[0] = cut.GetSize();
                const int slot = RememberedSlotOfState(p.dockState);
                if (slot > 0)
                {
                    // The general slot takes the cut size outright, but this one only shrinks,
                    // axis by axis: 300 by 200 with a cut of 250 by 400 becomes 250 by 200.
                    p.rememberedSizes[slot].DecTo(cut.GetSize());
                }
            }
        }
        else if (p.IsInfoBar())
            ScheduleDeferredLayout(p.GetId(), true);
        changed = true;
    }

    // The second pass clips at the frame's real position. A left column palette at 800, 300 wide,
    // with the client ending at 1000 and a margin of 2, is fitted to 198; with a decoration of 8
    // its content gets 190.
    if (!Palettes.closing && IsCutState(p.dockState) && p.dockSlotValid)
    {
        wxSize size = p.GetSize();
        size.IncTo(wxSize(p.minWidth, p.minHeight));
        const wxRect real(p.GetScreenPosition(), size);
        wxRect fitted;
        bool realShrunk = false;
        p.ClipPanelRectToArea(real, &fitted, &realShrunk);
        if (fitted != real || changed)
        {
            wxSize content = fitted.GetSize() - decoration;
            content.IncTo(wxSize(0, 0));
            if (fitted.width < real.width || fitted.height < real.height)
            {
                wxSize frame = fitted.GetSize();
                frame.y = KeepMinHeight(p, frame.y);
                ShrinkFrame(p, frame);
                if (p.contentPanel)
                    p.contentPanel->SetMaxContentSize(content, true);
            }
            else if (p.contentPanel)
                p.contentPanel->SetMaxContentSize(p.contentPanel->GetMaxContentSize(), false);
            SizeContent(p, content);
            changed = true;
        }
    }
    p.sizingGuard = false;
    return changed;
}

bool FitDockedPanels()
{
    const ScreenGeometryScope geometry;
    bool changed = false;
    // Palettes in any other dock state are not touched by this walk.
    for (int state : {DockState::TopStrip, DockState::AboveCanvas, DockState::RightColumn, DockState::LeftColumn})
    {
        const DockList list = GetDockList(state);
        for (wxFrPanel* palette : list)
            changed |= FitPanelToDock(palette);
    }
    return changed;
}

// ---- the deferred content layout ----

void ScheduleDeferredLayout(int paletteId, bool add)
{
    KitHost* host = GetKitHost();
    // An id is listed at most once, and removing one that is not listed leaves the list as it was.
    auto found = std::find(g_deferred.begin(), g_deferred.end(), paletteId);
    if (add)
    {
        if (host)
            host->StartDeferredLayoutTimer(true);
        if (found == g_deferred.end())
            g_deferred.push_back(paletteId);
    }
    else
    {
        if (host)
            host->StartDeferredLayoutTimer(false);
        if (found != g_deferred.end())
            g_deferred.erase(found);
    }
}

const std::vector<int>& GetDeferredLayoutList()
{
    return g_deferred;
}

void RunDeferredLayout()
{
    if (KitHost* host = GetKitHost())
        host->StartDeferredLayoutTimer(false);
    // The early returns leave the list as it is, so the waiting layouts are still there for a
    // later run.
    if (Palettes.relayoutRunning)
        return;
    const TFrame* indicator = GetDropIndicator();
    if (indicator && indicator->alpha > 0 && !indicator->ownSlot)
        return;
    const Casovac* timer = GetAnimationTimer();
    if (timer && timer->IsRunning())
        return;
    // Laying a content out may take its palette off the list: walk a copy.
    const std::vector<int> ids = g_deferred;
    for (int id : ids)
    {
        // An id of 0 ends the walk, and the entries after it are not laid out in this run.
        if (id == 0)
            break;
        auto* palette = dynamic_cast<wxFrPanel*>(LookupWindow(id));
        if (!palette)
        {
            g_deferred.erase(std::remove(g_deferred.begin(), g_deferred.end(), id), g_deferred.end());
            continue;
        }
        // The id is not removed here; it stays listed unless the layout itself takes it off.
        if (palette->contentPanel)
            palette->contentPanel->Layout();
    }
}
