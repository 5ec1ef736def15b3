#pragma once
// The drop indicator: a frame without decorations that the dock layout and
// drag docking place where a dragged palette would land, faded in and out.
// Without a compositing manager transparency has no effect on screen, so
// the window is hidden while its alpha is 0 and shown opaque above 0; the
// alpha itself is still kept and stepped.

#include <wx/frame.h>

class TFrame : public wxFrame
{
public:
    explicit TFrame(wxFrame* parent);

    bool SetTransparent(wxByte value) override;

    bool ownSlot = false;
    bool offFlag = false;
    bool fullRow = false;
    wxByte alpha = 0;
    int rowHeight = 0;
    int pressedDockHeight = 0;
    wxSize rowSize{0, 0};
    wxSize columnSize{0, 0};
    wxWindow* parentWindow = nullptr;
    wxPoint targetPos;
    wxSize targetSize;
};

// The process's one drop indicator (made by the main window), or null.
TFrame* GetDropIndicator();
void SetDropIndicator(TFrame* indicator);
// The indicator's target size, and its size at its current position.
void SetDropIndicatorSize(const wxSize& size);
