#pragma once
// The navigator's screen map: a small picture of the displays, of the main
// window and its canvas on them, and of the mouse pointer. The navigator
// creates it as its child and places it at its right edge; the main window
// never talks to it directly (it goes through the navigator's SetViewRects
// and RebuildScreenMap).

#include <wx/gdicmn.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <vector>

// The geometry of the picture: where each display, the main window and the
// canvas land inside the panel. Plain values, no window.
class ScreenMapGeometry
{
public:
    struct Display
    {
        wxRect rect;
        int index = 0;
    };

    // Margin, origin and scale for a picture of the given height showing the
    // bounds; answers the panel width. An empty bounds rectangle gives a
    // picture without scale that draws nothing.
    int Layout(int height, const wxRect& bounds);
    // Takes the displays (screen coordinates, in the given order) and lays
    // the picture out for the height over their bounds.
    int SetDisplays(const std::vector<wxRect>& displays, int height);
    // Maps the two view rectangles; false, keeping the mapped ones, when the
    // main window's rectangle has no width.
    bool MapViewRects(const wxRect& mainWindow, const wxRect& canvas);
    // Keeps the main window one pixel inside the display outlines it touches
    // and the canvas one pixel inside the main window.
    void FitViewRects();
    // The rectangles are to be mapped again before use when either differs.
    bool SetViewRects(const wxRect& mainWindow, const wxRect& canvas);

    wxRect Map(const wxRect& screen) const;
    // The pointer's place in the panel: x unlimited, y held to the range
    // the picture allows for a panel of the given height.
    wxPoint MapPointer(const wxPoint& screen, int panelHeight) const;

    bool IsMapped() const { return mapped; }
    void MarkUnmapped() { mapped = false; }
    bool HasScale() const { return scale > 0; }
    const std::vector<Display>& GetMappedDisplays() const { return displaysMapped; }
    const wxRect& GetBounds() const { return bounds; }
    const wxRect& GetMainRect() const { return mainRect; }
    const wxRect& GetCanvasRect() const { return canvasRect; }
    const wxRect& GetRawMainRect() const { return rawMain; }
    const wxRect& GetRawCanvasRect() const { return rawCanvas; }
    int GetMarginX() const { return marginX; }
    int GetMarginY() const { return marginY; }
    double GetScale() const { return scale; }

private:
    bool mapped = false;
    std::vector<Display> displaysMapped;
    std::vector<Display> displaysRaw;
    wxRect bounds;
    wxRect mainRect;
    wxRect canvasRect;
    wxRect rawMain;
    wxRect rawCanvas;
    int marginX = 0;
    int marginY = 0;
    wxPoint origin;
    double scale = 0;
};

class wxMousePanel : public wxPanel
{
public:
    explicit wxMousePanel(wxWindow* parent);
    ~wxMousePanel() override;

    void LayoutMap(int height, const wxRect& bounds);
    void SetDisplayRects(const std::vector<wxRect>& displays, const wxRect& mainWindow,
                         const wxRect& canvas);
    // Marks the map unmapped when either rectangle moved; the caller
    // refreshes.
    void SetViewRects(const wxRect& mainWindow, const wxRect& canvas);

    // The poll of the pointer (the 250 ms one-shot timer's work; tests call
    // it in place of the timer). Answers whether a repaint was asked for.
    bool PollPointer();
    // Draws the picture as the paint does (tests draw into a memory DC).
    void DrawMap(wxDC& dc);

    const ScreenMapGeometry& GetGeometry() const { return geometry; }
    const wxPoint& GetLastPointer() const { return lastPointer; }
    wxTimer& GetPollTimer() { return timer; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

private:
    void EnsureMapped();
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);

    ScreenMapGeometry geometry;
    wxTimer timer;
    wxPoint lastPointer;
};
