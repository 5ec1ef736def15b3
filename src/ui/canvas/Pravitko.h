#pragma once
// The two rulers beside the sheet canvas (horizontal 7390 above it, vertical
// 7391 to its left). A ruler draws its scale, the band of layout dimensions
// and the lock buttons of the grid's gaps once per view change into a
// bitmap, copies from it on paint, draws the pointer mark over it, and hands
// a guide pulled out of it to the canvas.
//
// How the main window and the canvas wire it:
//   new Pravitko(canvasBlock, 7390, true, controller);   // and 7391, false
//   ruler->SetReadyCheck(...);          // the window-ready flag
//   ruler->SetEndInPlaceEdits(...);     // before a ruler opens its number box
//   ruler->SetClickNotifier(...);       // LastClickedWindow on a press
//   InstallRulerRefreshHandler();      // the view's ruler-step changes
//   display changed:       Pravitko::ResetFonts();
//   idle update:           ruler->GetDrawnOrigin() against the view's origin
//   number box hand-over:  wxEVT_INPLACE_EDIT_DONE with the kind and index
//   canvas mouse handler:  ShowRulerPointers(x, y, inside);
//   the canvas implements RulerGuideTarget (found as window 7359).

#include "RulerTicks.h"

#include <functional>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/panel.h>

class CProstredi;
class Pravitko;
class wxVBitmapButton;

// A dimension of the band: its end marks (ruler pixels) and its value.
struct RulerDimension
{
    int from = 0;
    int to = 0;
    double value = 0.0;
    // The trim box of a free layout, drawn in its own colour.
    bool trimBox = false;
};

// The sheet's edge against the plate's edge at one end of the axis.
struct RulerPlateOffset
{
    int sheetEdge = 0;
    int plateEdge = 0;
    double distance = 0.0;
    // The sheet's edge lies inside the plate (colour 27, else 28).
    bool inside = false;
};

struct RulerBand
{
    bool valid = false;
    // The plate's extent along the axis, where the baseline runs.
    int plateFrom = 0;
    int plateTo = 0;
    std::vector<RulerDimension> dimensions;
    std::vector<RulerPlateOffset> offsets;
};

// A dimension of the band under the pointer: kind 1 row, 2 column, 3 row
// gap, 4 column gap, 5 left, 6 right, 7 top, 8 bottom margin; index of the
// row, column or gap; the centre of its place in ruler pixels; its value.
struct RulerHit
{
    int kind = 0;
    int index = 0;
    int centre = 0;
    double value = 0.0;
};

// What a ruler reads of the current imposition and asks of it.
class RulerSource
{
public:
    virtual ~RulerSource() = default;
    // False while there is no imposition to show: the ruler stays blank.
    virtual bool GetScaleInput(bool horizontal, RulerScaleInput& out) const = 0;
    virtual RulerBand GetBand(bool horizontal) const = 0;
    virtual bool IsFreeLayout() const = 0;
    // The centre of gap index in ruler pixels and its lock; false past the
    // last gap.
    virtual bool GetGapButton(bool horizontal, int index, int& centre, bool& locked) const = 0;
    virtual void ToggleGapLock(int index, bool horizontal) = 0;
    // The dimension whose place on the ruler holds pixel; false for none.
    virtual bool HitTest(bool horizontal, int pixel, RulerHit& out) const = 0;
};

// The source over the controller's current imposition and the canvas.
std::unique_ptr<RulerSource> MakeImpositionRulerSource(CProstredi& controller);

// What the canvas does for a guide pulled out of a ruler.
class RulerGuideTarget
{
public:
    virtual ~RulerGuideTarget() = default;
    // The pointer is over the canvas already (its last mouse event).
    virtual bool IsPointerInside() const = 0;
    // The ruler whose pull the canvas finishes when the pointer enters it;
    // null ends the hand-over.
    virtual void SetGuideRuler(Pravitko* ruler) = 0;
    // A press on a ruler: a selected guide is deselected and repainted.
    virtual void DeselectGuide() = 0;
    // Makes a guide at the canvas's pointer (horizontal from the horizontal
    // ruler) and starts dragging it.
    virtual void MakeGuideFromRuler(bool horizontal) = 0;
};

class Pravitko : public wxPanel
{
public:
    static constexpr int HorizontalId = 7390;
    static constexpr int VerticalId = 7391;

    Pravitko(wxWindow* parent, int id, bool horizontal, CProstredi* controller);
    // A ruler over a source of its own (tests, or a window without a
    // controller).
    Pravitko(wxWindow* parent, int id, bool horizontal, std::unique_ptr<RulerSource> source);
    ~Pravitko() override;

    bool IsHorizontal() const { return m_horizontal; }

    // The canvas's pointer in canvas window coordinates.
    void ShowPointer(int x, int y, bool inside);
    // The fonts of both rulers are measured again on the next drawing.
    static void ResetFonts();
    // The scale and the buttons are drawn and laid out again on next paint.
    void InvalidateScale();
    // The idle update's check: a ruler drawn for another origin than the
    // view's now (a scroll the refresh handler did not see) is drawn again;
    // true when it was.
    bool SyncOrigin();

    // Where the guide goes; without one the canvas (7359) when it is a
    // target.
    void SetGuideTarget(RulerGuideTarget* target) { m_guideTarget = target; }
    // The window ready check (the main window's flag); ready by default.
    void SetReadyCheck(std::function<bool()> ready) { m_ready = std::move(ready); }
    // Ends the main window's open in-place edits before the ruler opens its
    // own number box.
    void SetEndInPlaceEdits(std::function<void()> end) { m_endInPlaceEdits = std::move(end); }
    // Told of a left press, for the help topic of the last clicked window.
    void SetClickNotifier(std::function<void(wxWindow*)> notify) { m_noteClick = std::move(notify); }

    // State for the window that drives and tests it.
    bool IsPulling() const { return m_pressed; }
    bool IsArmed() const { return m_armed; }
    bool IsScaleValid() const { return m_scaleValid; }
    // Paints that reached the window, for a caller that waits for one.
    int GetPaintCount() const { return m_paints; }
    const wxBitmap& GetScaleBitmap() const { return m_scale; }
    const RulerScale& GetDrawnScale() const { return m_drawnScale; }
    // The distance from the ruler's start to the sheet's origin (document
    // units) of the last drawing: the main window's idle update compares it
    // with the view's and invalidates a ruler that lags behind.
    double GetDrawnOrigin() const { return m_origin; }
    // The white label boxes of the last drawing, one per labelled tick.
    const std::vector<wxRect>& GetLabelBoxes() const { return m_labelBoxes; }
    const std::vector<wxVBitmapButton*>& GetLockButtons() const { return m_lockButtons; }
    const wxFont& GetTickFont() const { return m_tickFont; }
    const wxFont& GetDimensionFont() const { return m_dimensionFont; }
    bool AreFontsValid() const { return m_dimensionInk.last >= 0; }
    // The digit ink rows (columns on the vertical ruler) of the tick font.
    int GetTickInkFirst() const { return m_tickInk.first; }
    int GetTickInkLast() const { return m_tickInk.last; }

    // Event handlers, public so that tests drive them like the toolkit.
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnLockButton(wxCommandEvent& event);
    // Opens a number box (wxTextVstup) over the dimension under the point;
    // its hand-over carries the typed text, the kind and the index up to
    // the main window.
    void OnDoubleClick(const wxPoint& point);
    void OnEraseBackground(wxEraseEvent&) {}

    // Draws the scale into the bitmap and lays out the buttons now.
    void DrawScale();
    void LayoutLockButtons();

private:
    struct InkBox
    {
        int first = -1;
        int last = -1;
    };

    void Init(wxWindow* parent, int id);
    bool IsReady() const;
    RulerGuideTarget* GuideTarget() const;
    void MeasureFonts(wxDC& dc);
    InkBox MeasureInk(const wxFont& font) const;
    void DrawTicks(wxDC& dc, const RulerScaleInput& input);
    void DrawLabel(wxDC& dc, int pixel, const wxString& text, int bandNear, int bandFar,
                   const InkBox& ink, const wxColour& fill, bool record);
    void DrawDimensions(wxDC& dc);
    // Ruler line from depth a to depth b before the inner edge at pixel p.
    void DrawAcross(wxDC& dc, int p, int depthFrom, int depthTo);
    wxRect PointerStrip(int x, int y) const;
    void SetLockPictures(wxVBitmapButton& button, bool locked) const;
    int Thickness() const;
    int Length() const;

    bool m_horizontal = true;
    CProstredi* m_controller = nullptr;
    std::unique_ptr<RulerSource> m_source;
    RulerGuideTarget* m_guideTarget = nullptr;
    std::function<bool()> m_ready;
    std::function<void(wxWindow*)> m_noteClick;
    std::function<void()> m_endInPlaceEdits;

    wxBitmap m_scale;
    bool m_scaleValid = false;
    bool m_buttonsValid = false;
    bool m_pressed = false;
    bool m_armed = false;
    int m_pointerX = -1;
    int m_pointerY = -1;
    bool m_pointerInside = false;
    int m_paints = 0;

    wxFont m_dimensionFont;
    wxFont m_tickFont;
    InkBox m_dimensionInk;
    InkBox m_tickInk;
    RulerScale m_drawnScale;
    double m_origin = 0.0;
    std::vector<wxRect> m_labelBoxes;

    wxBitmap m_lockOpen;
    wxBitmap m_lockOpenPressed;
    wxBitmap m_lockClosed;
    wxBitmap m_lockClosedPressed;
    std::vector<wxVBitmapButton*> m_lockButtons;
    // The lock state each button shows: its pictures are set only when it
    // changes, as setting them costs the toolkit a relayout of the button.
    std::vector<bool> m_lockShown;

    wxDECLARE_EVENT_TABLE();
};

// Moves the pointer mark of each ruler that exists.
void ShowRulerPointers(int x, int y, bool inside);
// Hands the view's ruler refreshes to the two rulers.
void InstallRulerRefreshHandler();
