#include "Casovac.h"
#include "DockLists.h"
#include "KitHost.h"
#include "PaletteGlobals.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"

#include <wx/dcclient.h>

// The highlight frame shows the user which palette (or toolbar) a command
// or a hover refers to. The main window's one-shot timer delays it, so that
// a quick pass over several commands does not make palettes flash. Floating
// palettes and palettes above the canvas that lie over the highlighted one
// draw their part of the frame themselves (their overlap rectangle). All
// drawing happens in paint handlers: asking for the frame repaints the
// windows whose look changes.

namespace
{
bool AnimationRunsOn()
{
    const Casovac* timer = GetAnimationTimer();
    return timer != nullptr && timer->IsRunning() && timer->stepsLeft > 1;
}

// Touching rectangles count as overlapping.
bool Touches(const wxRect& a, const wxRect& b)
{
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

// Every floating palette and every palette above the canvas that the
// highlighted rectangle touches keeps it as its overlap, unless the
// highlighted palette is the topmost floating one (nothing covers it).
void CollectOverlaps(const wxRect& highlighted, wxFrPanel* palette)
{
    ClearHighlightOverlaps();
    const DockList& floating = GetDockList(DockState::Floating);
    if (palette && !floating.empty() && floating.back() == palette)
        return;
    for (wxFrPanel* other : floating)
        if (other != palette && Touches(other->GetScreenRect(), highlighted))
            other->highlightOverlap = highlighted;
    if (palette && palette->dockState == DockState::AboveCanvas)
        for (wxFrPanel* other : GetDockList(DockState::AboveCanvas))
            if (other != palette && Touches(other->GetScreenRect(), highlighted))
                other->highlightOverlap = highlighted;
}

void EndHighlight()
{
    Palettes.highlightedId = -1;
    ClearHighlightOverlaps();
}
} // namespace

bool IsHighlightPending()
{
    return Palettes.lastHighlightId != -1 && Palettes.lastHighlightId != Palettes.highlightedId &&
           mainHighlightId == -1;
}

void ClearHighlightOverlaps()
{
    for (int state : {DockState::Floating, DockState::AboveCanvas})
        for (wxFrPanel* palette : GetDockList(state))
            if (!palette->highlightOverlap.IsEmpty())
            {
                palette->highlightOverlap = wxRect();
                palette->Refresh(false);
                palette->Update();
            }
}

bool RequestHighlight(int id)
{
    wxWindow* window = LookupWindow(id);
    if (!window || !window->IsShown())
    {
        ClearPanelHighlight(true);
        return false;
    }
    if (id == Palettes.lastHighlightId)
        return false;
    Palettes.lastHighlightId = id;
    if (KitHost* host = GetKitHost())
        host->StartHighlightTimer();
    return true;
}

void HighlightPanel(bool clearOld, int id, bool focusFloating)
{
    if (Palettes.closing)
        return;
    if (id == -1)
        id = Palettes.lastHighlightId;
    if (id == Palettes.highlightedId)
        return;
    if (clearOld)
        ClearPanelHighlight(Palettes.lastHighlightId != id);
    Palettes.layoutDirty = true;
    Palettes.highlightedId = id;

    wxWindow* window = LookupWindow(id);
    if (auto* palette = dynamic_cast<wxFrPanel*>(window))
    {
        if (focusFloating && palette->dockState == DockState::Floating)
        {
            palette->Raise();
            palette->SetFocus();
        }
        CollectOverlaps(palette->GetScreenRect(), palette);
        palette->ShowHighlightLook();
    }
    else if (window)
    {
        CollectOverlaps(window->GetScreenRect(), nullptr);
        if (window->IsShown())
        {
            window->Refresh(false);
            window->Update();
        }
        else
            EndHighlight();
    }
    if (!focusFloating)
        for (wxFrPanel* palette : GetDockList(DockState::Floating))
            palette->DrawHighlight();
}

void ClearPanelHighlight(bool forgetLast)
{
    if (Palettes.closing)
        return;
    if (KitHost* host = GetKitHost())
        host->StopHighlightTimer();
    Palettes.layoutDirty = true;
    if (forgetLast)
        Palettes.lastHighlightId = -1;
    ClearHighlightOverlaps();
    if (Palettes.highlightedId != -1)
    {
        wxWindow* window = LookupWindow(Palettes.highlightedId);
        Palettes.highlightedId = -1;
        if (window)
        {
            window->Refresh(false);
            window->Update();
        }
    }
}

void DrawHighlightIfCurrent(wxWindow* window)
{
    if (!window)
        return;
    wxClientDC dc(window);
    DrawHighlightIfCurrent(window, dc);
}

void DrawHighlightIfCurrent(wxWindow* window, wxDC& paintDc)
{
    if (!window || Palettes.closing || window->GetId() != Palettes.highlightedId)
        return;
    if (AnimationRunsOn() || IsHighlightPending())
        return;
    if (!window->IsShown())
    {
        EndHighlight();
        return;
    }
    PaintHighlightFrame(paintDc, window->GetScreenRect(), window->GetScreenPosition());
}

// ---- the palette's part ----

bool wxFrPanel::TakeHighlightTurn()
{
    const int was = highlightCountdown;
    const bool draw = was <= 0 || (was & 2048) != 0;
    highlightCountdown = (was & 2047) <= 0 ? 15 : was - 1;
    return draw;
}

wxRect wxFrPanel::HighlightLookWanted() const
{
    if (Palettes.closing || Palettes.highlightedId == -1 || AnimationRunsOn() || IsHighlightPending())
        return wxRect();
    if (GetId() == Palettes.highlightedId)
        return GetScreenRect();
    return highlightOverlap.IsEmpty() ? wxRect() : highlightOverlap;
}

void wxFrPanel::ShowHighlightLook()
{
    if (HighlightLookWanted() == paintedHighlight)
        return;
    Refresh(false);
    Update();
}

void wxFrPanel::DrawHighlight()
{
    if (AnimationRunsOn() || Palettes.closing || IsHighlightPending())
        return;
    const bool highlighted = GetId() == Palettes.highlightedId;
    if (Palettes.layoutDirty)
    {
        if (!highlighted)
        {
            if (!highlightOverlap.IsEmpty() && TakeHighlightTurn())
                ShowHighlightLook();
            return;
        }
        CollectOverlaps(GetScreenRect(), this);
        Palettes.layoutDirty = false;
    }
    if ((highlighted || !highlightOverlap.IsEmpty() || !paintedHighlight.IsEmpty()) && TakeHighlightTurn())
        ShowHighlightLook();
}
