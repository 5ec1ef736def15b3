#pragma once
// A small main window for palette-framework tests: the six dock areas
// around a canvas panel in one grid-bag sizer, as the main window lays them
// out, the drop indicator and the animation timer, and a KitHost that
// records what the framework asks of the main window. The pointer and the
// animation clock are replaced by values the test sets; the highlight and
// deferred-layout timers never run by themselves: tests fire them.
//
// One host at a time. Build it after the toolkit has started (KitTestApp.h),
// call ShowAndPlace() when screen positions matter, and delete it at the
// end of the test.

#include "Casovac.h"
#include "DisplayScale.h"
#include "DockLists.h"
#include "KitHost.h"
#include "PaletteGlobals.h"
#include "PaletteOwner.h"
#include "PointerSource.h"
#include "TFrame.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxVPanel.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/gbsizer.h>
#include <wx/panel.h>

#include <functional>
#include <vector>

namespace dock_test
{

class DockTestHost : public wxFrame, public KitHost
{
public:
    // The client area's place and size on screen once shown.
    static constexpr int ScreenX = 40;
    static constexpr int ScreenY = 30;
    static constexpr int ClientWidth = 1000;
    static constexpr int ClientHeight = 700;

    DockTestHost()
        : wxFrame(nullptr, KitWindowId::MainWindow, "Dock test host", wxPoint(ScreenX, ScreenY), wxDefaultSize,
                  wxDEFAULT_FRAME_STYLE)
    {
        ResetPaletteGlobals();
        for (int state = 0; state < DockState::Count; ++state)
            GetDockList(state).clear();
        mainWindowStarting = false;
        mainWindowReady = true;
        mainHighlightId = -1;
        SetKitHost(this);
        pointer = PointerState{};
        clockNow = 0;
        SetPointerSource(&DockTestHost::ReadPointer);
        SetAnimationClock(&DockTestHost::ReadClock);
        SetClientSize(ClientWidth, ClientHeight);
        BuildLayout();
        timer = new Casovac(this, AnimationTimerId);
        SetAnimationTimer(timer);
        indicator = new TFrame(this);
        SetDropIndicator(indicator);
        Layout();
    }

    ~DockTestHost() override
    {
        // Palettes go first, while the areas they stand over still exist,
        // and as at the main window's close they lay out nothing more.
        Palettes.closing = true;
        for (int state = 0; state < DockState::Count; ++state)
        {
            DockList copy = GetDockList(state);
            for (wxFrPanel* palette : copy)
                DeletePalette(palette);
        }
        SetDropIndicator(nullptr);
        delete indicator;
        SetAnimationTimer(nullptr);
        delete timer;
        DockAreas = DockAreaWindows{};
        UnregisterWindow(canvas);
        SetPointerSource(nullptr);
        SetAnimationClock(nullptr);
        SetKitHost(nullptr);
    }

    // Shows the host and waits until the X server has placed it, so that
    // screen positions of the areas can be read.
    void ShowAndPlace()
    {
        Show();
        Layout();
        for (int i = 0; i < 200 && GetScreenPosition() != wxPoint(ScreenX, ScreenY); ++i)
        {
            wxTheApp->Yield(true);
            if (GetScreenPosition() != wxPoint(ScreenX, ScreenY))
                Move(ScreenX, ScreenY);
        }
        wxTheApp->Yield(true);
    }

    wxVPanel* Area(int state) const { return GetDockAreaPanel(state); }
    wxPanel* Canvas() const { return canvas; }
    wxGridBagSizer* Sizer() const { return sizer; }
    TFrame* Indicator() const { return indicator; }
    Casovac* Timer() const { return timer; }

    // ---- the pointer and the clock ----
    static void SetPointer(const wxPoint& screen, bool leftDown)
    {
        pointer.position = screen;
        pointer.leftDown = leftDown;
    }
    static void AdvanceClock(long long milliseconds) { clockNow += milliseconds; }
    static long long Now() { return clockNow; }

    // ---- KitHost ----
    void GetPaletteHelpTopic(wxWindow*, wxString& page, int& topicId) const override
    {
        page.clear();
        topicId = -1;
    }
    void RedrawCanvas(bool refreshPalettes) override
    {
        ++canvasRedraws;
        if (refreshPalettes)
            ++paletteRefreshes;
    }
    // Arms the one-shot timer unless it runs, as the main window does; every
    // call is recorded.
    void StartDeferredLayoutTimer(bool start) override
    {
        deferredTimerCalls.push_back(start);
        if (start && !deferredTimerRunning)
        {
            deferredTimerRunning = true;
            ++deferredTimerArms;
        }
        else if (!start)
            deferredTimerRunning = false;
    }
    void StartHighlightTimer() override
    {
        ++highlightTimerStarts;
        highlightTimerRunning = true;
    }
    void StopHighlightTimer() override
    {
        ++highlightTimerStops;
        highlightTimerRunning = false;
    }
    void SetPendingFocusId(int id) override { pendingFocusId = id; }
    int GetPendingFocusId() const override { return pendingFocusId; }
    wxVHelpController* GetHelpController() const override { return nullptr; }
    wxVHelpProv* GetHelpProvider() const override { return nullptr; }
    wxVTipWindow* GetOpenTipWindow() const override { return tipWindow; }
    void SetOpenTipWindow(wxVTipWindow* tip) override { tipWindow = tip; }

    // ---- the timers, fired by the test ----
    // The highlight timer's tick: a one-shot timer that ran out.
    void FireHighlightTimer()
    {
        highlightTimerRunning = false;
        HighlightPanel(true, -1, true);
    }
    // The deferred-layout timer's tick, as the main window's handler does.
    void FireDeferredLayoutTimer()
    {
        deferredTimerRunning = false;
        RunDeferredLayout();
    }

    int canvasRedraws = 0;
    int paletteRefreshes = 0;
    std::vector<bool> deferredTimerCalls;
    int deferredTimerArms = 0;
    bool deferredTimerRunning = false;
    int highlightTimerStarts = 0;
    int highlightTimerStops = 0;
    bool highlightTimerRunning = false;
    int pendingFocusId = 0;

private:
    // A palette already queued for deletion leaves the queue: it goes now.
    static void DeletePalette(wxFrPanel* palette)
    {
        if (wxPendingDelete.Member(palette))
            wxPendingDelete.DeleteObject(palette);
        delete palette;
    }

    static PointerState ReadPointer() { return pointer; }
    static long long ReadClock() { return clockNow; }

    void BuildLayout()
    {
        const int s100 = GetHiDpiScaled(100);
        const int s20 = GetHiDpiScaled(20);
        const int s10 = GetHiDpiScaled(10);
        const int s40 = GetHiDpiScaled(40);
        sizer = new wxGridBagSizer(0, 0);
        sizer->SetEmptyCellSize(wxSize(10, 20));
        sizer->SetFlexibleDirection(wxBOTH);
        sizer->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

        DockAreas.mainWindow = this;
        DockAreas.sizer = sizer;
        DockAreas.topToolbar =
            new wxToolPanel(this, DockAreaId::TopToolbar, wxHORIZONTAL, wxPoint(0, 0), wxSize(s100, s20));
        DockAreas.topStrip = new wxVPanel(this, DockAreaId::TopStrip, wxPoint(0, 0), wxSize(s100, s20));
        DockAreas.topStrip->Disable();
        DockAreas.leftToolbar =
            new wxToolPanel(this, DockAreaId::LeftToolbar, wxVERTICAL, wxPoint(0, 0), wxSize(s10, 0));
        DockAreas.leftColumn = new wxVPanel(this, DockAreaId::LeftColumn, wxPoint(0, 0), wxSize(s10, 0));
        DockAreas.leftColumn->SetName("LPanel");
        DockAreas.leftColumn->Disable();
        DockAreas.rightColumn = new wxVPanel(this, DockAreaId::RightColumn, wxPoint(0, 0));
        DockAreas.rightColumn->SetName("RPanel");
        DockAreas.rightColumn->Disable();
        DockAreas.aboveCanvas = new wxVPanel(this, DockAreaId::AboveCanvas, wxDefaultPosition, wxSize(0, s40));
        DockAreas.aboveCanvas->Disable();
        SetSizer(sizer);

        sizer->Add(DockAreas.topToolbar, wxGBPosition(0, 0), wxGBSpan(1, 4), wxEXPAND | wxLEFT, 0);
        sizer->Add(DockAreas.topStrip, wxGBPosition(1, 0), wxGBSpan(1, 3), wxEXPAND | wxLEFT, 0);
        sizer->Add(DockAreas.rightColumn, wxGBPosition(1, 3), wxGBSpan(5, 1), wxEXPAND);
        sizer->Add(DockAreas.leftToolbar, wxGBPosition(2, 0), wxGBSpan(4, 1), wxEXPAND);
        sizer->Add(DockAreas.leftColumn, wxGBPosition(2, 1), wxGBSpan(4, 1), wxEXPAND);
        sizer->Add(DockAreas.aboveCanvas, wxGBPosition(2, 2), wxGBSpan(1, 1), wxEXPAND | wxLEFT, 0);

        canvas = new wxPanel(this, KitWindowId::SheetCanvas, wxPoint(5, 100), wxSize(100, 100));
        canvas->SetMinSize(wxSize(GetHiDpiScaled(400), GetHiDpiScaled(300)));
        RegisterWindow(canvas);
        sizer->Add(canvas, wxGBPosition(3, 2), wxGBSpan(1, 1), wxEXPAND);
        sizer->AddGrowableCol(2, 0);
        sizer->AddGrowableRow(3, 0);
    }

    static inline PointerState pointer;
    static inline long long clockNow = 0;

    wxGridBagSizer* sizer = nullptr;
    wxPanel* canvas = nullptr;
    Casovac* timer = nullptr;
    TFrame* indicator = nullptr;
    wxVTipWindow* tipWindow = nullptr;
};

} // namespace dock_test
