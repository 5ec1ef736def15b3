#include "DockLists.h"

#include "CProstredi.h"
#include "Casovac.h"
#include "DialogHandOver.h"
#include "KitHost.h"
#include "PaletteGlobals.h"
#include "PointerSource.h"
#include "TFrame.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"
#include "wxVPanel.h"

#include <wx/sizer.h>

#include <algorithm>

// The dock animation moves the areas, the docked palettes and the drop
// indicator from where they stand to the targets the relayout decided, a
// fraction of the remaining way at each tick of the animation timer, and
// fades newly shown palettes in. Without a compositing manager the window
// system ignores a palette's transparency: the palette is simply shown,
// while its alpha is still stepped and kept.

namespace
{
std::vector<wxFrPanel*> g_fading;
ArrangeStep g_arrangeStep = nullptr;

// The animation's share of a remaining distance; nothing once the step is
// the last one.
class StepProgress
{
public:
    StepProgress(const Casovac* timer, bool finish) : timer(finish ? nullptr : timer) {}
    int operator()(int d) const { return timer ? timer->Progress(d) : 0; }
    wxPoint operator()(const wxPoint& d) const { return wxPoint((*this)(d.x), (*this)(d.y)); }
    wxSize operator()(const wxSize& d) const { return wxSize((*this)(d.x), (*this)(d.y)); }

private:
    const Casovac* timer;
};

void StopTimer(Casovac* timer)
{
    if (!timer)
        return;
    timer->Stop();
    timer->stepsLeft = 0;
    timer->currentStep = 0;
}

bool TimerStopped(const Casovac* timer)
{
    return !timer || !timer->IsRunning();
}

// The alpha is kept always; the window system is asked only where a
// compositing manager can show it.
void ApplyAlpha(wxFrPanel* palette, int value)
{
    palette->alpha = static_cast<unsigned char>(value);
    if (palette->CanSetTransparent())
        palette->SetTransparent(palette->alpha);
}

// The fades follow the animation's steps: t is how opaque a palette that
// started at 0 must be now; one already more opaque goes the same part of
// its remaining way.
void StepFades(const Casovac* timer)
{
    const bool running = timer && timer->IsRunning();
    const int covered =
        running && timer->totalSteps != 0 ? timer->currentStep * 255 / timer->totalSteps : 0;
    const int t = std::clamp(255 - covered, 0, 255);
    for (wxFrPanel* palette : g_fading)
    {
        const int old = palette->alpha;
        int value;
        if (t == 0)
            value = 0;
        else if (old <= t)
            value = t;
        else
            value = old + (255 - old) * t / 255;
        ApplyAlpha(palette, value);
    }
    if (!running || timer->currentStep == 0)
        g_fading.clear();
}

// The windows that must not repaint while the main window's sizer lays the
// areas out: the canvas and the rulers.
class CanvasFreeze
{
public:
    CanvasFreeze()
    {
        if (wxWindow* canvas = LookupWindow(KitWindowId::SheetCanvas))
            windows.push_back(canvas);
        if (const KitHost* host = GetKitHost())
            for (wxWindow* ruler : host->GetRulers())
                windows.push_back(ruler);
        for (wxWindow* window : windows)
            window->Freeze();
    }
    ~CanvasFreeze()
    {
        for (wxWindow* window : windows)
            window->Thaw();
    }
    CanvasFreeze(const CanvasFreeze&) = delete;
    CanvasFreeze& operator=(const CanvasFreeze&) = delete;

private:
    std::vector<wxWindow*> windows;
};

// Moves the sizer items of the areas towards the thickness the relayout
// decided; true when one changed.
bool StepAreaExtents(const StepProgress& progress)
{
    wxSizer* sizer = DockAreas.sizer;
    if (!sizer)
        return false;
    struct AreaExtent
    {
        wxWindow* area;
        int state;
        bool height;
    };
    const AreaExtent areas[] = {
        {DockAreas.aboveCanvas, DockState::AboveCanvas, true},
        {DockAreas.topStrip, DockState::TopStrip, true},
        {DockAreas.topToolbar, DockState::TopToolbar, true},
        {DockAreas.leftColumn, DockState::LeftColumn, false},
        {DockAreas.leftToolbar, DockState::LeftToolbar, false},
        {DockAreas.rightColumn, DockState::RightColumn, false},
    };
    bool changed = false;
    for (const AreaExtent& entry : areas)
    {
        if (!entry.area)
            continue;
        wxSizerItem* item = sizer->GetItem(entry.area, true);
        if (!item)
            continue;
        const wxSize minimum = item->GetMinSize();
        const int current = entry.height ? minimum.y : minimum.x;
        const int extent = DockLayout.extent[entry.state];
        if (current == extent)
            continue;
        const int value = extent + progress(current - extent);
        item->SetMinSize(entry.height ? wxSize(-1, value) : wxSize(value, -1));
        changed = true;
    }
    return changed;
}

// Moves, sizes and fades the drop indicator one step; true when that
// changed something while it could be seen.
bool StepIndicator(const StepProgress& progress)
{
    TFrame* indicator = GetDropIndicator();
    if (!indicator)
        return false;
    const wxRect real = indicator->GetRect();
    const wxPoint position = indicator->targetPos + progress(real.GetPosition() - indicator->targetPos);
    wxSize size = indicator->targetSize + progress(real.GetSize() - indicator->targetSize);
    const int oldAlpha = indicator->alpha;
    const int alpha = indicator->offFlag ? progress(oldAlpha) : 255 + progress(oldAlpha - 255);
    const bool counts = !indicator->offFlag || oldAlpha > 0;
    bool changed = counts && (position != real.GetPosition() || size != real.GetSize() || alpha != oldAlpha);
    if (DockAreas.rightColumn)
    {
        // The indicator never reaches past the main window's client area.
        const wxRect client = GetMainClientScreenRect();
        const int room = std::max(0, client.x + client.width - position.x);
        if (size.x > room)
        {
            size.x = room;
            changed = true;
        }
    }
    indicator->SetSize(position.x, position.y, std::max(size.x, 1), std::max(size.y, 1));
    indicator->SetTransparent(static_cast<wxByte>(std::clamp(alpha, 0, 255)));
    return changed;
}

// The rectangle of one step: from where the palette stands towards its
// target and docked size (cut to its area when clip is set).
wxRect StepRect(wxFrPanel* palette, const StepProgress& progress, bool clip)
{
    wxRect target(palette->targetPos, wxSize(palette->minWidth, palette->minHeight));
    if (clip)
    {
        wxRect cut;
        palette->ClipPanelRectToArea(&cut, nullptr);
        target.SetSize(cut.GetSize());
    }
    const wxRect real = palette->GetRect();
    return wxRect(target.GetPosition() + progress(real.GetPosition() - target.GetPosition()),
                  target.GetSize() + progress(real.GetSize() - target.GetSize()));
}

// The toolbar palette's content moves into the dock panel; its frame hides.
void EmbedInToolbarDock(wxFrPanel* palette, wxWindow* dock, const wxRect& rect)
{
    wxTPanel* content = palette->contentPanel;
    if (!content)
        return;
    const wxPoint dockOrigin = dock->GetScreenPosition();
    content->Reparent(dock);
    content->Move(std::max(0, rect.x - dockOrigin.x) + palette->clientOffset.x,
                  std::max(0, rect.y - dockOrigin.y) + palette->clientOffset.y);
    palette->Hide();
    palette->autoHidden = true;
}

bool StepDockedPalettes(const StepProgress& progress)
{
    bool changed = false;
    for (int state : {DockState::AboveCanvas, DockState::LeftColumn, DockState::RightColumn,
                      DockState::TopStrip})
        for (wxFrPanel* palette : GetDockList(state))
        {
            wxRect rect = StepRect(palette, progress, true);
            if (state == DockState::TopStrip && palette->IsInfoBar())
                palette->ClipPanelRectToArea(wxRect(rect), &rect, nullptr);
            changed |= rect != palette->GetRect();
            palette->RepaintContentEdges();
            palette->ApplyAnimatedRect(rect);
        }
    for (int state : {DockState::TopToolbar, DockState::LeftToolbar})
    {
        wxWindow* dock = GetDockAreaPanel(state);
        for (wxFrPanel* palette : GetDockList(state))
        {
            const wxRect rect = StepRect(palette, progress, false);
            changed |= rect != palette->GetRect();
            const bool reached =
                rect == wxRect(palette->targetPos, wxSize(palette->minWidth, palette->minHeight));
            palette->ApplyAnimatedRect(rect);
            if (!dock || !palette->hasToolbar)
                continue;
            if (palette->autoHidden)
            {
                if (palette->contentPanel && palette->contentPanel->GetParent() == dock)
                {
                    const wxPoint dockOrigin = dock->GetScreenPosition();
                    palette->contentPanel->Move(rect.GetPosition() - dockOrigin + palette->clientOffset);
                }
            }
            else if (reached && palette->dockingAllowed)
                EmbedInToolbarDock(palette, dock, rect);
        }
    }
    for (wxFrPanel* palette : GetDockList(DockState::Floating))
    {
        if (palette->dragging)
            continue;
        const wxSize docked(palette->minWidth, palette->minHeight);
        const wxSize size = docked + progress(palette->GetSize() - docked);
        if (size == palette->GetSize())
            continue;
        changed = true;
        palette->RepaintContentEdges();
        palette->ApplyAnimatedSize(size);
    }
    return changed;
}

// The indicator alone fades towards its alpha.
void StepGhost(Casovac* timer, const StepProgress& progress)
{
    DockLayout.canvasAnimating = false;
    TFrame* indicator = GetDropIndicator();
    const int target = indicator && indicator->offFlag ? 0 : 255;
    if (!indicator || indicator->alpha == target)
    {
        EndPanelFades();
        StopTimer(timer);
        return;
    }
    const int alpha = indicator->offFlag ? progress(indicator->alpha) : 255 + progress(indicator->alpha - 255);
    indicator->SetTransparent(static_cast<wxByte>(std::clamp(alpha, 0, 255)));
}

void PostLayoutSettled()
{
    wxThreadEvent event(wxEVT_THREAD, DockLayoutSettledEvent);
    PostKitThreadEvent(event);
}
} // namespace

void AnimateDockStep(bool finish)
{
    const long long start = AnimationNow();
    const ScreenGeometryScope geometry;
    Casovac* timer = GetAnimationTimer();
    // A step that finishes is the last: everything goes to its target.
    if (finish)
        StopTimer(timer);
    if (timer && timer->stepsLeft > 0)
    {
        --timer->stepsLeft;
        timer->currentStep = timer->stepsLeft;
    }
    const StepProgress progress(timer, finish);
    StepFades(timer);
    const int stepsLeft = timer ? timer->stepsLeft : 0;
    if (stepsLeft < 1 || finish)
        DockLayout.canvasAnimating = false;

    if (DockLayout.ghostOnly)
        StepGhost(timer, progress);
    else
    {
        bool changed = StepAreaExtents(progress);
        if (!changed)
            DockLayout.canvasAnimating = false;
        else
        {
            DockLayout.canvasAnimating = stepsLeft >= 1 && !finish;
            const CanvasFreeze frozen;
            if (DockAreas.mainWindow)
                DockAreas.mainWindow->Layout();
            else
                DockAreas.sizer->Layout();
        }
        changed |= StepIndicator(progress);
        changed |= StepDockedPalettes(progress);
        if (!changed)
        {
            DockLayout.canvasAnimating = false;
            const TFrame* indicator = GetDropIndicator();
            if (indicator && indicator->alpha != (indicator->offFlag ? 0 : 255))
                DockLayout.ghostOnly = true;
            else if (g_fading.empty())
                StopTimer(timer);
        }
    }

    if (TimerStopped(timer) || timer->currentStep == 0)
    {
        EndContentBatches();
        PostLayoutSettled();
    }
    if (!timer || timer->stepsLeft < 1)
    {
        DockLayout.canvasAnimating = false;
        MarkPanelsFittable();
        EndPanelFades();
        StopTimer(timer);
        if (Palettes.controller)
            Palettes.controller->RedrawAfterDockAnimation();
    }
    animationTime += static_cast<int>(AnimationNow() - start);

    // A palette dragged while the docks moved finds its drop target now.
    if (!IsLeftButtonDown())
        Palettes.positionsRecorded = false;
    else if (Palettes.positionsRecorded && TimerStopped(timer))
    {
        Palettes.positionsRecorded = false;
        RelayoutPanels(-2, DockState::Floating, true, false, false, false, nullptr);
    }
}

void OnAnimationTimer()
{
    if (DockLayout.arrangingFloating && g_arrangeStep)
        g_arrangeStep();
    else
        AnimateDockStep(false);
}

void SetArrangeAnimationStep(ArrangeStep step)
{
    g_arrangeStep = step;
}

// ---- fades ----

bool StartPanelFade(wxFrPanel* palette)
{
    if (!palette || IsPanelFading(palette))
        return false;
    g_fading.push_back(palette);
    ApplyAlpha(palette, 0);
    return true;
}

bool IsPanelFading(const wxFrPanel* palette)
{
    return std::find(g_fading.begin(), g_fading.end(), palette) != g_fading.end();
}

void RemovePanelFade(wxFrPanel* palette)
{
    g_fading.erase(std::remove(g_fading.begin(), g_fading.end(), palette), g_fading.end());
}

const std::vector<wxFrPanel*>& GetFadingPanels()
{
    return g_fading;
}

void EndPanelFades()
{
    // Taken first: a palette's reaction to its transparency must not see a
    // list being walked.
    const std::vector<wxFrPanel*> fading = std::move(g_fading);
    g_fading.clear();
    for (wxFrPanel* palette : fading)
        ApplyAlpha(palette, 255);
}

// ---- the settled layout ----

bool IsDockAnimationRunning()
{
    const Casovac* timer = GetAnimationTimer();
    return !timer || (timer->IsRunning() && timer->stepsLeft >= 2);
}

void EndContentBatches()
{
    for (int state : {DockState::AboveCanvas, DockState::LeftColumn, DockState::RightColumn,
                      DockState::Floating})
    {
        const DockList palettes = GetDockList(state);
        for (wxFrPanel* palette : palettes)
            palette->EndContentRebuild();
    }
}

void MarkPanelsFittable()
{
    for (int state : {DockState::AboveCanvas, DockState::LeftColumn, DockState::RightColumn,
                      DockState::TopStrip})
        for (wxFrPanel* palette : GetDockList(state))
            palette->dockSlotValid = true;
}

void RedrawToolbarDocks()
{
    for (int state : {DockState::TopToolbar, DockState::LeftToolbar})
        for (wxFrPanel* palette : GetDockList(state))
            if (palette->toolbar)
            {
                palette->toolbar->Refresh();
                palette->toolbar->Update();
            }
}

void ReleaseFromToolbarDock(wxFrPanel* palette)
{
    if (!palette || !palette->autoHidden)
        return;
    palette->autoHidden = false;
    if (wxTPanel* content = palette->contentPanel)
        if (content->GetParent() != palette)
        {
            content->Reparent(palette);
            content->Move(Palettes.frameBorder, Palettes.frameBorder);
        }
    palette->Show();
}

// ---- the main window moves ----

namespace
{
void EndAnimationForMove()
{
    Casovac* timer = GetAnimationTimer();
    if (timer && !IsDockAnimationRunning())
        return;
    EndPanelFades();
    StopTimer(timer);
    AnimateDockStep(true);
    if (DockLayout.canvasPaintedAnimating)
    {
        DockLayout.canvasPaintedAnimating = false;
        if (KitHost* host = GetKitHost())
            host->RedrawCanvas(false);
    }
}

void MoveListBy(int state, const wxPoint& offset)
{
    for (wxFrPanel* palette : GetDockList(state))
    {
        palette->targetPos = palette->dockedScreenPos + offset;
        palette->Move(palette->targetPos);
    }
}
} // namespace

void MoveDockedPanelsBy(const wxPoint& offset)
{
    EndAnimationForMove();
    for (int state : DockWalkOrder)
        if (state != DockState::Floating)
            MoveListBy(state, offset);
}

void ShiftRightColumnPanels(int dx)
{
    for (wxFrPanel* palette : GetDockList(DockState::RightColumn))
    {
        palette->targetPos = palette->GetPosition() + wxPoint(dx, 0);
        palette->Move(palette->targetPos);
    }
}

// ---- one step's rectangle on a palette ----

namespace
{
// The content panel does not follow the frame's changes while they are
// made.
class SizingGuard
{
public:
    explicit SizingGuard(wxFrPanel& palette) : palette(palette), before(palette.sizingGuard)
    {
        palette.sizingGuard = true;
    }
    ~SizingGuard() { palette.sizingGuard = before; }
    SizingGuard(const SizingGuard&) = delete;
    SizingGuard& operator=(const SizingGuard&) = delete;

private:
    wxFrPanel& palette;
    const bool before;
};

bool IsMinimisedContent(const wxFrPanel& palette)
{
    return palette.contentPanel && palette.contentPanel->GetSizeState() == SizeState::Minimised;
}

// A minimised palette's frame is fixed at its size: the hints are lifted
// for the change and then both set to the new size.
void FixFrameSize(wxFrPanel& palette, const wxSize& size)
{
    palette.SetSizeHints(wxDefaultSize, wxDefaultSize);
    palette.SetSize(size);
    palette.SetSizeHints(size, size);
}
} // namespace

void wxFrPanel::ApplyAnimatedRect(const wxRect& rect)
{
    // The user is resizing this palette: the rectangle under the mouse
    // stays.
    if (moved)
    {
        if (IsLeftButtonDown())
            return;
        moved = false;
    }
    const SizingGuard guard(*this);
    if (IsMinimisedContent(*this))
    {
        FixFrameSize(*this, rect.GetSize());
        Move(rect.GetPosition());
    }
    else
    {
        SetMaxSize(wxDefaultSize);
        SetRectKeepingMinHeight(rect);
    }
}

void wxFrPanel::ApplyAnimatedSize(const wxSize& size)
{
    const SizingGuard guard(*this);
    if (IsMinimisedContent(*this))
        FixFrameSize(*this, size);
    else
    {
        SetMaxSize(wxDefaultSize);
        SetRectKeepingMinHeight(wxRect(wxDefaultPosition, size));
    }
}
