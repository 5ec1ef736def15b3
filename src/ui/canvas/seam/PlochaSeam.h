#pragma once
// The meeting point of the main window and its sheet canvas. The window
// library does not link the canvas: it makes it through its canvas factory
// (the plug-in's entry installs the canvas library's CreatePlochaWindow),
// drives it through PlochaWindow, and answers it as a PlochaHost.
//
// How the frame uses it:
//   class wxMainFrm : ..., public PlochaHost      // the overrides below
//   auto* canvasWindow = dynamic_cast<PlochaWindow*>(canvas);
//   RedrawCanvas:  canvas->Refresh(true)           // a virtual of the canvas
//   destructor:    canvasWindow->SetClosing() before the children go
//   idle update:   canvasWindow->TakePaintedSinceCheck()
//   palette handlers: canvasWindow->UpdatePointerReadout(), CloseLabelEditor()
//   FocusCanvas:   canvas->SetFocus(); canvasWindow->ReadModifierKeys()
// A window that is no PlochaHost gets a canvas that asks only the
// controller's busy state (BusyWindow) and otherwise counts the window as
// ready, with no palette drag, no variable-data wait and no strip refresh.

#include "FRect.h"

#include <wx/gdicmn.h>

class wxMouseEvent;
class wxWindow;

// What the canvas asks of the main window. The defaults answer as a window
// that has finished its start-up and keeps no timers, palettes or busy loop.
class PlochaHost
{
public:
    virtual ~PlochaHost() = default;
    // The window-ready flag: until it is set the canvas paints the
    // background only and ignores size changes.
    virtual bool IsWindowReady() const { return true; }
    // The variable-data reader waits for its worker in the busy loop: paints
    // draw nothing new.
    virtual bool IsVariableDataWaiting() const { return false; }
    // A palette window is dragged over the main window.
    virtual bool IsPaletteDragged() const { return false; }
    // The busy loop runs or the wait dialog is up: the wheel is ignored.
    virtual bool IsBusyOrWaiting() const { return false; }
    // A paint begins: the window's canvas-redraw timer (1003) is stopped if
    // it runs, and its page-strip-refresh flag is returned and cleared.
    virtual bool TakeCanvasRedrawRequest() { return false; }
    // The canvas changed size: the navigator is placed against it.
    virtual void PlaceNavigator() {}
    // The right button was pressed on the canvas.
    virtual void OnCanvasContextMenu(wxMouseEvent& event) {}

    // ---- g06mouse: the mouse gestures of the canvas ----
    // The middle button was pressed on the canvas (the window's own mouse
    // command).
    virtual void OnCanvasMiddleDown(wxMouseEvent& event) {}
    // A left or right press on the canvas ends the in-place edits: the
    // canvas's page-number editor and any registered in-place editor.
    virtual void EndInPlaceEdits() {}
    // The canvas took a left click (the help chooses its topic by it).
    virtual void NoteLastClicked(wxWindow* window) {}
    // Moved positions of a free layout changed the layout: the docked
    // palettes are laid out again when the controller asks for it.
    virtual void RelayoutPanelsAfterMove() {}
    // A guide pulled from a ruler while another tool is in force: the info
    // palette shows it.
    virtual void RefreshInfoPalette() {}
    // ---- end g06mouse ----
    // ---- g06marks
    // A text mark (barcode false) or a barcode mark (true) was double-clicked
    // on the canvas: its text details palette opens.
    virtual void ShowTextDetails(bool barcode) {}
    // ---- end g06marks
};

// What the main window asks of the canvas.
class PlochaWindow
{
public:
    virtual ~PlochaWindow() = default;
    virtual wxWindow* GetWindow() = 0;
    // Set by the window's destructor: size events are ignored from then on.
    virtual void SetClosing() = 0;
    // A paint drew since the last call (while no palette was dragged).
    virtual bool TakePaintedSinceCheck() = 0;
    virtual bool IsRedrawPending() const = 0;
    virtual void StartDeferredRedraw() = 0;
    virtual void CancelDeferredRedraw() = 0;
    // Flashes a front sheet rectangle green for a moment.
    virtual void FlashRect(const FRect& sheetRect) = 0;
    virtual bool IsPointerOutside() const = 0;
    virtual void UpdatePointerReadout() = 0;
    // Takes Ctrl, Alt and Space from the live keyboard and shows the tool
    // they put in force (the window gives the canvas the focus).
    virtual void ReadModifierKeys() = 0;
    // True when an open in-place editor was closed.
    virtual bool CloseLabelEditor() = 0;
    // Invalidates the 3-pixel strip of a guide at a sheet coordinate.
    virtual void RefreshGuideStrip(double position, bool horizontal) = 0;
    // Invalidates and repaints at once a 3-pixel strip through a window point.
    virtual void RefreshStripNow(wxPoint point, bool horizontal) = 0;
};
