#pragma once
// The sheet canvas: the scrolled window in the centre of the main window on
// which the current imposition draws its current sheet, front and mirrored
// back. The canvas adds the background, the rubber band, the snap lines and
// the bookkeeping of painting: the deferred 10 ms repaint, the paint budget
// while a palette is dragged, partial invalidation, scrolling and zooming by
// the wheel, and the virtual size shared with the two rulers.
//
// The main window makes it through its canvas factory (CreatePlochaWindow
// below) and speaks to it through PlochaWindow; the canvas asks the window
// through PlochaHost (PlochaSeam.h). Painting keeps the last finished
// picture, because the toolkit keeps no window content of its own: a paint
// that the timing rules skip shows that picture again.

#include "CanvasTimer.h"
#include "CanvasTools.h"
#include "EditMode.h"
#include "MarkDrag.h"
#include "MontazView.h"
#include "PlochaSeam.h"
#include "PositionFlash.h"
#include "Pravitko.h"

#include <functional>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/dnd.h>
#include <wx/scrolwin.h>

class CProstredi;
class Montaz;
struct HandleSnapTargets;
class wxDC;
class wxStranaObject;
struct SheetPaintArea;

class wxPlocha : public wxScrolled<wxWindow>,
                 public ViewCanvas,
                 public PlochaWindow,
                 public ToolCanvas,
                 public RulerGuideTarget
{
public:
    static constexpr int CanvasId = 7359;
    static constexpr int RedrawTimerId = 1010;
    static constexpr int FlashTimerId = 1011;
    static constexpr int HorizontalRulerId = 7390;
    static constexpr int VerticalRulerId = 7391;
    static constexpr int LabelEditorId = 7362;

    wxPlocha(wxWindow* parent, const wxPoint& pos, const wxSize& size, CProstredi* controller,
             EditMode* editMode, PlochaHost* host = nullptr);
    // For the class registry: nothing created.
    wxPlocha();
    ~wxPlocha() override;

    // Every refresh marks a repaint as due, and the whole kept picture as
    // to be drawn anew.
    void Refresh(bool erase = true, const wxRect* rect = nullptr) override;
    // Marks only these parts of the kept picture (window pixels) as to be
    // drawn anew: the next paint draws them alone over the rest of the
    // picture, unless a refresh of the whole, a scroll or a new size came
    // in between.
    void RefreshParts(const std::vector<wxRect>& parts);
    // Marks parts where only a snap line or the rubber band came or went:
    // the next paint takes them from the kept picture of the sheet and
    // draws the lines over, without drawing the sheet anew.
    void RefreshLineParts(const std::vector<wxRect>& parts);
    // The parts a paint has still to draw (empty after a paint).
    const std::vector<wxRect>& GetStaleParts() const { return m_staleParts; }
    // The kept picture of the client area.
    const wxBitmap& GetPicture() const { return m_picture; }
    void StartDeferredRedraw() override;
    void CancelDeferredRedraw() override;
    void RefreshGuideStrip(double position, bool horizontal) override;
    void RefreshStripNow(wxPoint point, bool horizontal) override;
    void FlashRect(const FRect& sheetRect) override;
    void SetCanvasVirtualSize(wxSize size);
    bool IsPointerOutside() const override;
    void UpdatePointerReadout() override;
    bool CloseLabelEditor() override;

    // PlochaWindow
    wxWindow* GetWindow() override { return this; }
    void SetClosing() override { m_closing = true; }
    bool TakePaintedSinceCheck() override;
    bool IsRedrawPending() const override { return m_redrawPending; }

    // ViewCanvas
    wxSize GetCanvasClientSize() const override;
    wxSize GetCanvasVirtualSize() const override;
    wxSize GetStoredCanvasSize() const override { return m_virtualSize; }
    void SetCanvasSize(const wxSize& size) override { SetCanvasVirtualSize(size); }
    wxPoint GetCanvasViewStart() const override;
    wxPoint GetCanvasPixelsPerStep() const override;
    void ScrollCanvas(int x, int y) override;
    bool IsCanvasFrozen() const override { return IsFrozen(); }
    void FreezeCanvas() override { Freeze(); }
    void ThawCanvas() override { Thaw(); }

    // The imposition this canvas shows: the controller's current one, when
    // it is attached to this window; null otherwise.
    Montaz* GetShownImposition() const;
    // Hands this window to the job and its impositions as their canvas.
    void AttachToJob();
    // What a paint tells the sheet drawing.
    void FillPaintArea(SheetPaintArea& area) const;
    // The interactive drag state (0 idle).
    int GetDragState() const { return m_dragState; }
    void SetDragState(int state) { m_dragState = state; }
    PositionFlash& GetPositionFlash() { return m_flash; }
    EditMode* GetEditMode() const { return m_editMode; }
    CProstredi* GetController() const { return m_controller; }
    PlochaHost* GetHost() const { return m_host; }
    // The view start in pixels (scroll position times pixels per unit).
    wxPoint GetViewStartPixels() const;

    // Ticks of the two timers (the toolkit's timers call them; tests too).
    void OnRedrawTimer();
    void OnFlashTimer();
    // Tests replace the timers and the clock of the paint timing.
    void UseTimers(std::unique_ptr<CanvasTimer> redraw, std::unique_ptr<CanvasTimer> flash);
    void UseClock(std::function<long long()> milliseconds);
    CanvasTimer& GetRedrawTimer() { return *m_redrawTimer; }
    CanvasTimer& GetFlashTimer() { return *m_flashTimer; }

    // Paints that drew the sheet anew, and paints that showed the kept
    // picture instead (the timing rules skipped them).
    int GetFullPaintCount() const { return m_fullPaints; }
    // Paints that drew only parts of the picture anew.
    int GetPartPaintCount() const { return m_partPaints; }
    // What the last paint drew: the whole, or the parts of the sheet drawn
    // anew and the parts whose lines alone were drawn again.
    bool WasLastPaintWhole() const { return m_lastPaintWhole; }
    const std::vector<wxRect>& GetLastPaintedParts() const { return m_lastPaintedParts; }
    const std::vector<wxRect>& GetLastPaintedLineParts() const { return m_lastPaintedLines; }
    int GetSkippedPaintCount() const { return m_skippedPaints; }
    int GetLastPaintMs() const { return m_lastPaintMs; }
    int GetPaintBudgetMs() const { return m_paintBudgetMs; }
    void SetPaintBudgetMs(int ms) { m_paintBudgetMs = ms; }
    wxSize GetVirtualSizeKept() const { return m_virtualSize; }

    // Event handlers (public so that tests drive them like the toolkit).
    void OnPaint(wxPaintEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScrollLineUp(wxScrollWinEvent& event);
    void OnScrollLineDown(wxScrollWinEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    // A scroll the user made (a line or page step, or the thumb dragged with
    // the button held), not one the toolkit made while the view grew.
    bool IsUserScroll(const wxScrollWinEvent& event) const;
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMouseEvent(wxMouseEvent& event);
    void OnEraseBackground(wxEraseEvent& event) {}

    // Tools and cursors. A tool change drops a drag that does not belong
    // to the new tool, then shows the tool's cursor.
    void SyncDragStateToTool(int tool) override;
    // Puts the tool that the held keys ask for in force (while no drag
    // runs) and shows the cursor of the tool and the drag.
    void UpdateToolCursor();
    // Shows the named cursor; over a guide the guide's cursor instead. The
    // same name twice in a row changes nothing.
    void SetCanvasCursor(const wxString& name);
    // The cursor of a custom-mark handle; an unknown code changes nothing.
    void SetHandleCursor(int handleCode, bool mirrored);
    // A cursor set from outside: the next SetCanvasCursor replaces it.
    bool SetCursor(const wxCursor& cursor) override;
    // Takes Ctrl, Alt and Space from the live keyboard.
    void ReadModifierKeys() override;
    // The name of the cursor the canvas last set (empty after a cursor set
    // from outside).
    const wxString& GetCursorName() const { return m_cursorName; }
    const ModifierKeys& GetModifierKeys() const { return m_keys; }
    // 0, or 4 over a horizontal guide and 8 over a vertical one.
    void SetGuideHoverHint(int hint) { m_guideHoverHint = hint; }
    // The mark handle under the pointer and whether its mark lies on the
    // mirrored back.
    void SetHandleUnderPointer(int cursorCode, bool mirroredSide)
    {
        m_handleCursorCode = cursorCode;
        m_markGrabSide = mirroredSide;
    }
    // Tests replace the live keyboard and mouse button reads.
    void UseKeyState(std::function<bool(int keyCode)> isDown);
    void UseLeftButtonState(std::function<bool()> isDown);

    // The snap tests of the drags: as TakeEdgeSnap and TakePointSnap, with
    // the snap line of the axis drawn by the next paint.
    bool TrySnapEdge(bool axisY, double target, double from, const double v[2], double tol,
                     double& best);
    bool TrySnapPoint(bool axisY, double target, const FPoint& point, bool sloped, double slope,
                      double intercept, FPoint& delta, const FPoint& base, double tol,
                      double& best);
    double GetSnapLineX() const { return m_snapX; }
    double GetSnapLineY() const { return m_snapY; }
    // Enters or leaves the mark tool's picking of a position (the caller
    // refreshes).
    void SetMarkPositionMode(bool on) { m_dragState = on ? 10 : 0; }
    // The end of a left-button gesture: what the drag changed becomes an
    // undo step, and the drag state moves on.
    void EndLeftDrag();
    // What the drags changed, for the undo step at their end.
    void SetGuidesChanged() { m_guidesChanged = true; }
    void SetMarkChanged() { m_markChanged = true; }
    void SetPositionsMoved() { m_positionsMoved = true; }

    // ---- g06marks: the handles of the selected custom mark (mark tool).
    // Hover with the mark tool while no drag runs: the handle or mark
    // cursor. True when the pointer is over a handle of the selected mark
    // or over a mark and the event is no left press: the mouse handler then
    // skips the event and stops (a left double-click on a handle has opened
    // the mark's details first). sheetPoint on the side the pointer is on.
    bool HoverMarkHandles(wxMouseEvent& event, const FPoint& sheetPoint, bool back);
    // Left press of the mark tool outside position picking: selects the
    // mark under the point and begins a resize (14), a rotation (13), a
    // move (8) or a rubber band (15). virtualPoint in virtual pixels.
    void PressMarkTool(const wxPoint& virtualPoint, const FPoint& sheetPoint, bool back,
                       bool shift, bool ctrl);
    // One step of a rotation (13) or resize (14) with the left button held;
    // the pointer in virtual pixels. A step back on the press point turns
    // nothing.
    void StepMarkRotation(const wxPoint& virtualPoint);
    void StepMarkResize(const wxPoint& virtualPoint, bool shift);
    // Opens the details of a text or barcode mark double-clicked.
    void OnMarkDoubleClick(FPoint sheetPoint, bool back);
    // What the mark press left for the move of marks and for the paint.
    int GetHandleCode() const { return m_handleCode; }
    int GetHandleCursorCode() const { return m_handleCursorCode; }
    const FRect& GetMarkRect() const { return m_markRect; }
    const FRect& GetMovingRect() const { return m_movingRect; }
    const FPoint& GetPressSheetPoint() const { return m_pressSheetPoint; }
    bool GetPressSide() const { return m_pressSide; }
    bool IsMarkChanged() const { return m_markChanged; }
    // ---- end g06marks

    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    // The scroll step: 10 pixels scaled for the screen.
    static int ScrollStep();

    // ---- g06mouse: gestures of the mouse (PlochaMouse.cpp, PlochaMove.cpp) ----
    // RulerGuideTarget: a guide pulled out of a ruler becomes a canvas guide
    // when the pointer enters the canvas.
    bool IsPointerInside() const override { return m_pointerInside; }
    // A ruler hands over its pull when the pointer leaves it with the button
    // held. When the pointer is over the canvas already, the guide is made
    // at once and the canvas takes the mouse: the toolkit keeps the events
    // of a press at the pressed window, so no enter would follow.
    void SetGuideRuler(Pravitko* ruler) override;
    void DeselectGuide() override;
    void MakeGuideFromRuler(bool horizontal) override;
    Pravitko* GetGuideRuler() const { return m_guideRuler; }
    // The last drag step's point, in virtual pixels.
    wxPoint GetLastPoint() const { return m_lastPoint; }
    bool IsSnappedX() const { return m_snappedX; }
    bool IsSnappedY() const { return m_snappedY; }
    // Tests replace the screen pointer test of the end-of-drag path.
    void UsePointerOutside(std::function<bool()> outside);
    // The mouse event happened outside the canvas's window (its scroll
    // bars count as inside), told from the event's own position: asking
    // the display server where the pointer is costs a round trip at every
    // motion.
    bool IsEventOutside(const wxMouseEvent& event);
    // A page taken out of a position by dragging it: the page and page
    // group of the pressed side go out as one "wxStrana" record, with the
    // pressed position and side kept for a drop on this canvas while the
    // drag runs (PlochaPageDrag.cpp).
    virtual void StartPageDrag(int group, int page);
    // The in-place page-number editor over a position: centre in window
    // pixels, the page group when the imposition takes pages from several
    // files (else -1), the number shown (one-based), the position and its
    // side. An open editor is ended first (handing its text over); false
    // when no editor opened.
    virtual bool OpenPageEditor(const wxPoint& centre, int group, int number, int position,
                                bool back);
    // ---- end g06mouse ----
    // ---- g06drop: pages and files dragged onto the canvas (PlochaDrop.cpp) ----
    // The answer to a drag over a window point: copy over a position (which
    // is highlighted) or for a job file anywhere, none elsewhere. A file
    // drag whose names are not known yet (fileDrag) may hold a job file and
    // is answered copy anywhere as well.
    wxDragResult OnDragOverFeedback(int x, int y, const wxArrayString& files,
                                    bool fileDrag = false);
    // The drag left: the position highlight goes, repainted when one was on.
    void ClearDragHighlightAndRefresh();
    // A page or files let go at a window point.
    void OnDropPage(int x, int y, wxStranaObject& data);
    void OnDropFiles(int x, int y, const wxArrayString& files);
    // The position side that a page drag out of the canvas began on; the
    // press that starts such a drag (drag state 6) stores it.
    void SetPageDragSource(int positionIndex, bool back)
    {
        m_pageDragIndex = positionIndex;
        m_pageDragBack = back;
    }
    int GetPageDragSourceIndex() const { return m_pageDragIndex; }
    bool GetPageDragSourceBack() const { return m_pageDragBack; }
    // Adds dropped files to a page list (before page, or at its end with
    // -1; replace empties the list first); the controller's import unless a
    // test gives its own.
    using DroppedFileAdder =
        std::function<bool(const wxArrayString& files, bool replace, int group, int page)>;
    void UseDroppedFileAdder(DroppedFileAdder adder) { m_fileAdder = std::move(adder); }
    const DroppedFileAdder& GetDroppedFileAdder() const { return m_fileAdder; }
    // ---- end g06drop ----
    // ---- gluecanvas: a page dragged out of a position, the page editor ----
    // Runs the drag of one page record out of the canvas and answers how it
    // ended. The library's drop source runs it unless a test gives its own:
    // a real drag waits for the desktop's drag protocol.
    using PageDragRunner = std::function<wxDragResult(wxPlocha& canvas, wxStranaObject& page)>;
    void UsePageDragRunner(PageDragRunner runner) { m_pageDragRunner = std::move(runner); }
    // The open page-number editor, or null.
    wxWindow* GetPageEditor() const;
    // ---- end gluecanvas ----

private:
    // The flash is lit and put out by repainting its rectangle: the paint
    // draws it on top while it is lit.
    class FlashTarget : public PositionFlash::Target
    {
    public:
        explicit FlashTarget(wxPlocha& canvas) : canvas(canvas) {}
        void Light(const wxRect& pixels) override;
        void Restore(const wxRect& pixels) override;
        void StartTimer(int milliseconds) override;
        void StopTimer() override;

    private:
        wxPlocha& canvas;
    };

    void Init();
    // Answers for a window that is no PlochaHost itself.
    class BusyOnlyHost : public PlochaHost
    {
    public:
        explicit BusyOnlyHost(const wxPlocha& canvas) : canvas(canvas) {}
        bool IsBusyOrWaiting() const override;

    private:
        const wxPlocha& canvas;
    };
    std::unique_ptr<BusyOnlyHost> m_ownHost;
    friend wxWindow* CreatePlochaWindow(wxWindow*, wxWindowID, const wxPoint&, const wxSize&,
                                        CProstredi&, EditMode&);
    bool PaletteDragged() const;
    // Draws a new picture into the kept bitmaps; false when the window is
    // not ready (the picture then holds the background only).
    bool DrawPicture();
    // Draws the stale parts of the sheet anew into the kept picture of the
    // sheet, each in a piece of its own whose edges clip it, and shows
    // them and the line parts with the lines over them. True when the kept
    // pictures show what the canvas had drawn whole, so that only parts
    // are missing.
    bool DrawPictureParts(const std::vector<wxRect>& parts, const std::vector<wxRect>& lineParts);
    // The kept picture of the sheet with the rubber band and the snap
    // lines over it, in these window pixels (all of them with none given).
    void ShowSheetWithLines(const std::vector<wxRect>& parts);
    bool PartsAreEnough() const;
    // The strips of the snap lines the paint draws now, in window pixels.
    std::vector<wxRect> SnapLineStrips() const;
    // The strips of the lines that came or went between the two: a snap
    // line that stays where it was needs no repaint.
    static std::vector<wxRect> ChangedSnapStrips(const std::vector<wxRect>& before,
                                                 const std::vector<wxRect>& after);
    // Joins overlapping parts, then the nearest ones, until a few are left.
    static void JoinParts(std::vector<wxRect>& parts);
    // After one step of a position drag: repaints the moved positions' boxes
    // before (given) and after, and the snap lines that came or went;
    // everything when something else on the sheet follows the positions.
    void RefreshPositionStep(const std::vector<wxRect>& boxesBefore);
    // The window pixels the selected positions draw on, empty when a step
    // must repaint everything.
    std::vector<wxRect> MovedPositionBoxes() const;
    bool PositionStepNeedsAll(const Montaz& imposition) const;
    // After one step of a handle drag: repaints the selected mark's frames
    // as the last paint drew them, grown by the most any point of the mark
    // moved (sheet units), and the snap lines before and after; everything
    // when the frames are not known.
    void RefreshHandleStep(const std::vector<wxRect>& framesBefore, double moved,
                           const std::vector<wxRect>& snapBefore);
    // Shows the kept picture, or the background alone when the client size
    // changed since it was drawn; then the flash.
    void ShowPicture(wxDC& dc);
    // A bitmap just made is filled with the background before the first
    // drawing into it.
    static void ClearNewPicture(wxDC& dc);
    // The whole picture and each part repainted into it are drawn with the
    // same miter limit, so that a part gives the whole picture's pixels.
    static void UseSheetMiterLimit(wxDC& dc);
    void DrawBackground(wxDC& dc, const wxPoint& viewStart, const wxSize& client) const;
    void DrawRubberBandAndSnapLines(wxDC& dc, const Montaz* imposition) const;
    void RememberVisibleArea(Montaz& imposition);
    bool WheelAllowedByFocus() const;
    void ScrollBy(int dx, int dy);
    void RefreshRulersNow();
    long long Now() const;

    CProstredi* m_controller = nullptr;
    EditMode* m_editMode = nullptr;
    PlochaHost* m_host = nullptr;
    std::unique_ptr<CanvasTimer> m_redrawTimer;
    std::unique_ptr<CanvasTimer> m_flashTimer;
    std::function<long long()> m_clock;
    bool m_redrawPending = false;
    int m_lastPaintMs = 0;
    int m_paintBudgetMs = 0;
    bool m_paletteDragAtPaint = false;
    bool m_paintedSinceCheck = false;
    wxSize m_virtualSize;
    bool m_closing = false;
    wxWindow* m_labelEditor = nullptr;

    // Interaction state the paint draws (written by the mouse handling).
    int m_dragState = 0;
    wxPoint m_pressPoint;
    wxPoint m_lastPoint;
    bool m_pressSide = false;
    bool m_snappedX = false;
    bool m_snappedY = false;
    double m_snapX = 0.0;
    double m_snapY = 0.0;

    // Tools and cursors.
    ModifierKeys m_keys;
    int m_guideHoverHint = 0;
    int m_handleCursorCode = 0;
    bool m_markGrabSide = false;
    wxString m_cursorName;
    bool m_guidesChanged = false;
    bool m_markChanged = false;
    bool m_positionsMoved = false;
    std::function<bool(int keyCode)> m_keyState;
    std::function<bool()> m_leftButtonDown;

    // ---- g06mouse: state of the mouse gestures ----
    struct PointerAt
    {
        wxPoint window;
        wxPoint virt;
        FPoint sheet;
        bool back = false;
    };
    PointerAt PointerOf(const wxMouseEvent& event) const;
    void RoutePointerOutside(wxMouseEvent& event);
    void OnPointerEnter(const wxMouseEvent& event, const PointerAt& at);
    void UpdateFirstPageState(const PointerAt& at);
    void UpdateGuideHover(const wxMouseEvent& event, const PointerAt& at);
    void OnLeftPress(const wxMouseEvent& event, const PointerAt& at);
    bool GrabGuide(const PointerAt& at);
    void PressSelect(const wxMouseEvent& event, const PointerAt& at);
    void OnLeftRelease(const wxMouseEvent& event, const PointerAt& at);
    void DragStep(const wxMouseEvent& event, const PointerAt& at);
    void DragGuide(const PointerAt& at);
    void AddGuideFromRuler(bool horizontal, const wxPoint& window);
    void OnLeftDoubleClick(const PointerAt& at);
    void MoveStep(const wxMouseEvent& event, const PointerAt& at);
    void UpdateDeleteControl(Montaz& imposition);
    void ZoomAbout(bool in, const wxPoint& window);
    void RefreshGuideBand(int fromX, int toX, int fromY, int toY, bool horizontal);
    void CaptureIfFree();
    void ReleaseIfHeld();
    void EndPositionMove(Montaz* imposition, bool relayoutPanels);
    void Repaint();

    wxPoint m_pressClient;
    FPoint m_pressSheetPoint;
    int m_hitPosition = -1;
    FRect m_hitPositionRect;
    FRect m_movingRect;
    FRect m_movingBleedRect;
    int m_handleCode = 0;
    Pravitko* m_guideRuler = nullptr;
    bool m_pointerInside = false;
    // The guide of the running gesture was pulled out of a ruler.
    bool m_guidePulled = false;
    wxPoint m_pointerPoint;
    MarkDrag m_markDrag;
    std::function<bool()> m_pointerOutside;
    // Where the window's corner stands from the client area's, in pixels;
    // asked once for each size.
    wxPoint m_windowOffset;
    bool m_windowOffsetKnown = false;
    // ---- end g06mouse ----
    // ---- g06marks: the mark handle gestures.
    // The handle code the press hit (screen place), the press point on the
    // sheet, and the press point minus the hit handle's point.
    // (the handle code and the press point on the sheet are the gestures'
    // members above)
    FPoint m_grabOffset;
    // The grabbed mark's placed rectangle, its second rectangle (for the
    // move of marks), and its rectangle and angle when a rotation began.
    FRect m_markRect;
    FRect m_rotateStartRect;
    double m_rotateStartAngle = 0.0;
    // Helpers of the gestures (wxPlochaMarks.cpp).
    bool CustomMarksEditable(const Montaz& imposition) const;
    FPoint ToSheetOfSide(const wxPoint& virtualPoint, bool back) const;
    void FillSnapTargets(HandleSnapTargets& targets, const Montaz& imposition,
                         bool back) const;
    // ---- end g06marks

    // The last finished picture of the client area, and the same without
    // the rubber band and the snap lines: a line that goes is taken from
    // it, where drawing the sheet again under a line across the whole
    // canvas would cost as much as the rest of a step.
    wxBitmap m_picture;
    wxBitmap m_sheetPicture;
    FlashTarget m_flashTarget{*this};
    PositionFlash m_flash{m_flashTarget};
    int m_fullPaints = 0;
    int m_skippedPaints = 0;
    int m_partPaints = 0;
    // What the kept picture was drawn for: a part may be drawn anew over
    // it only while the imposition, the view and the scroll are the same.
    struct PictureKey
    {
        const Montaz* imposition = nullptr;
        double scale = 0.0;
        double originX = 0.0;
        double originY = 0.0;
        int gap = 0;
        wxPoint viewStart;
        wxSize client;
        bool operator==(const PictureKey& o) const
        {
            return imposition == o.imposition && scale == o.scale && originX == o.originX &&
                   originY == o.originY && gap == o.gap && viewStart == o.viewStart &&
                   client == o.client;
        }
    };
    PictureKey CurrentPictureKey() const;
    PictureKey m_pictureKey;
    bool m_pictureStale = true;
    bool m_refreshingParts = false;
    // How far a handle drag moved the mark since the last paint.
    double m_handleMovedUnpainted = 0.0;
    std::vector<wxRect> m_staleParts;
    std::vector<wxRect> m_staleLineParts;
    // Adds the parts within the client area to QUEUE and invalidates them,
    // keeping the rest of the kept picture.
    void QueueParts(const std::vector<wxRect>& parts, std::vector<wxRect>& queue);
    // The left button was held at the canvas's last mouse event.
    bool m_leftHeld = false;
    bool m_lastPaintWhole = false;
    std::vector<wxRect> m_lastPaintedParts;
    std::vector<wxRect> m_lastPaintedLines;
    // The snap lines the last step of a position drag showed.
    std::vector<wxRect> m_moveSnapStrips;

    // ---- g06drop ----
    int m_pageDragIndex = -1;
    bool m_pageDragBack = false;
    DroppedFileAdder m_fileAdder;
    // ---- end g06drop ----
    // ---- gluecanvas ----
    PageDragRunner m_pageDragRunner;
    // ---- end gluecanvas ----

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(wxPlocha);
    wxDECLARE_EVENT_TABLE();
};

// Hands the canvas entries of the editing library's services (canvas state,
// paint area, view canvas, current-imposition test, position flash, and the
// tool record of the canvas that shows a document's job) and the
// canvas scroll of the imposition library to the canvases. Other entries are
// kept as they are.
void InstallPlochaServices();

// The canvas as the main window's own canvas factory makes it: the window
// that asks (parent or its frame) is the canvas's PlochaHost when it is
// one; otherwise the canvas asks the controller's busy state alone. The id
// is always the canvas's own, 7359. The plug-in's entry installs it with
// the services above:
//   InstallPlochaServices();
//   SetCanvasFactory(&CreatePlochaWindow);
wxWindow* CreatePlochaWindow(wxWindow* parent, wxWindowID id, const wxPoint& position,
                             const wxSize& size, CProstredi& controller, EditMode& editMode);

// A ruler as the main window's ruler factory makes it: over the
// controller's current imposition, painting only once ready says so, with
// the views' ruler refreshes handed to it. The plug-in's entry installs it:
//   SetRulerFactory(&CreateRulerWindow);
wxWindow* CreateRulerWindow(wxWindow* parent, int id, bool horizontal, CProstredi& controller,
                            std::function<bool()> ready);
