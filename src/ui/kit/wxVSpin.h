#pragma once

#include <wx/bitmap.h>
#include <wx/panel.h>

class wxDC;

// A pixel size of the spin buttons, designed for 96 dpi: unchanged up to
// 96 dpi; above, px × dpi × factor / 96 rounded half up, but never below px.
// The factor damps the growth, so that the buttons stay slim on dense
// screens.
int ScaleSpinPixels(int px, double factor);

// The arrow pictures of the spin buttons, shared by all of them: built when
// the first spin buttons are made and kept for the life of the process.
struct SpinArrowBitmaps
{
    // Index: 0 normal, 1 under the pointer, 2 disabled.
    wxBitmap up[3];
    wxBitmap down[3];
};
const SpinArrowBitmaps& GetSpinArrowBitmaps();

// The height of an arrow picture before trimming (its width is twice that):
// 4 pixels at 96 dpi.
int SpinArrowSize();

// A pair of painted spin buttons, one above the other, that sends the
// toolkit's spin-up and spin-down events to its parent. Each press of the
// left button is one step; holding the button does not repeat and the
// second press of a double-click is no step.
class wxVSpin : public wxPanel
{
public:
    enum HoverPart
    {
        HoverNone = 0,
        HoverUpper = 1,
        HoverLower = 2
    };

    explicit wxVSpin(wxWindow* parent);

    // The buttons never take the keyboard focus: a click leaves it in the
    // field beside them, whose typed text is what the step starts from.
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

    int GetHoverPart() const { return hoverPart; }

    // Paints the buttons for a client area of the size into the context.
    void PaintButtons(wxDC& dc, const wxSize& size) const;

    // Event handlers, public so that tests can drive them.
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);

private:
    void OnEraseBackground(wxEraseEvent&) {}
    void SendSpin(wxEventType type);

    int hoverPart = HoverNone;

    wxDECLARE_EVENT_TABLE();
};
