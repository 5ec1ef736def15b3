#include "wxVSpin.h"

#include "DisplayScale.h"
#include "KitPictures.h"
#include "ResourcePictures.h"

#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/spinbutt.h>

int ScaleSpinPixels(int px, double factor)
{
    const int dpi = GetScreenDpiY();
    if (dpi <= 96)
        return px;
    const int r = static_cast<int>(std::floor(px * dpi * factor / 96.0 + 0.5));
    return r < px ? px : r;
}

int SpinArrowSize()
{
    return ScaleSpinPixels(4, 0.9);
}

namespace
{

SpinArrowBitmaps* BuildArrows()
{
    const int a = SpinArrowSize();
    RegisterSpinArrowPictures(a);
    const char* const names[3] = {"SPINARROW", "SPINARROWHOVER", "SPINARROWDISABLED"};
    wxImage up[3];
    for (int i = 0; i < 3; ++i)
    {
        wxBitmap picture;
        if (LoadResourcePicture(names[i], false, picture))
            up[i] = picture.ConvertToImage();
        if (!up[i].IsOk())
            up[i] = wxImage(2 * a, a);
        // Drawn opaque: the picture already carries the button face.
        up[i].ClearAlpha();
    }
    // An arrow whose tip row stayed empty in all three looks would sit a
    // pixel low: drop that row from all of them alike.
    bool topRowEmpty = a > 1;
    for (int i = 0; i < 3 && topRowEmpty; ++i)
    {
        const unsigned char* row = up[i].GetData();
        for (int x = 1; x < up[i].GetWidth() && topRowEmpty; ++x)
            topRowEmpty =
                row[3 * x] == row[0] && row[3 * x + 1] == row[1] && row[3 * x + 2] == row[2];
    }
    auto* arrows = new SpinArrowBitmaps;
    for (int i = 0; i < 3; ++i)
    {
        if (topRowEmpty)
            up[i] = up[i].GetSubImage(wxRect(0, 1, up[i].GetWidth(), up[i].GetHeight() - 1));
        arrows->up[i] = wxBitmap(up[i], 24);
        arrows->down[i] = wxBitmap(up[i].Mirror(false), 24);
    }
    return arrows;
}

} // namespace

const SpinArrowBitmaps& GetSpinArrowBitmaps()
{
    // Kept until the process ends: bitmaps must not outlive the toolkit's
    // own tear-down in a static destructor.
    static const SpinArrowBitmaps* const arrows = BuildArrows();
    return *arrows;
}

wxBEGIN_EVENT_TABLE(wxVSpin, wxPanel) EVT_PAINT(wxVSpin::OnPaint) EVT_LEFT_DOWN(wxVSpin::OnLeftDown)
    EVT_ERASE_BACKGROUND(wxVSpin::OnEraseBackground) EVT_MOTION(wxVSpin::OnMouseMove)
        EVT_ENTER_WINDOW(wxVSpin::OnMouseMove) EVT_LEAVE_WINDOW(wxVSpin::OnMouseMove)
            wxEND_EVENT_TABLE()

                wxVSpin::wxVSpin(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
              "panel")
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The toolkit asked the panel, not these buttons, while it was created.
    SetCanFocus(false);
    GetSpinArrowBitmaps();
}

void wxVSpin::PaintButtons(wxDC& dc, const wxSize& size) const
{
    const int W = size.GetWidth();
    const int H = size.GetHeight();
    const wxColour background = GetBackgroundColour();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);

    // The light frame and the light row between the buttons are what the
    // buttons leave of this fill.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background.ChangeLightness(140)));
    dc.DrawRectangle(0, 0, W, H);

    const int x0 = 1;
    const int y0 = 1;
    const int innerWidth = W - 2;
    const wxRect upper(x0, y0, innerWidth, H / 2 - 1);
    const wxRect lower(x0, H / 2 + 1, innerWidth, H - H / 2 - 2);

    const SpinArrowBitmaps& arrows = GetSpinArrowBitmaps();
    const bool enabled = IsEnabled();
    // Square corners: the buttons' edges are one-pixel lines, not strokes.
    const auto edge = [](const wxColour& colour)
    {
        wxPen pen(colour, 1);
        pen.SetJoin(wxJOIN_MITER);
        return pen;
    };
    const auto drawButton = [&](const wxRect& r, bool hovered, const wxBitmap& arrow, int arrowY)
    {
        if (!enabled)
        {
            dc.SetPen(edge(wxColour(192, 192, 192)));
            dc.SetBrush(wxBrush(background));
        }
        else if (hovered)
        {
            // The accent blue (110,170,255) darkened by a tenth.
            dc.SetPen(edge(wxColour(99, 153, 229)));
            dc.SetBrush(wxBrush(face.ChangeLightness(105)));
        }
        else
        {
            dc.SetPen(edge(wxColour(172, 172, 172)));
            dc.SetBrush(wxBrush(background));
        }
        if (r.width > 0 && r.height > 0)
            dc.DrawRectangle(r);
        dc.DrawBitmap(arrow, x0 + (innerWidth - arrow.GetWidth()) / 2, arrowY, false);
    };

    const int look = !enabled ? 2 : 0;
    const bool upperHover = enabled && hoverPart == HoverUpper;
    const bool lowerHover = enabled && hoverPart == HoverLower;
    const wxBitmap& upArrow = arrows.up[upperHover ? 1 : look];
    const wxBitmap& downArrow = arrows.down[lowerHover ? 1 : look];
    // Both arrows keep the same distance from the middle row.
    drawButton(upper, upperHover, upArrow, y0 + (upper.height - upArrow.GetHeight()) / 2);
    drawButton(lower, lowerHover, downArrow,
               lower.y + lower.height - (lower.height + downArrow.GetHeight()) / 2);
}

void wxVSpin::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintButtons(dc, GetClientSize());
}

void wxVSpin::OnLeftDown(wxMouseEvent& event)
{
    const int height = GetClientSize().GetHeight();
    SendSpin(event.GetY() < height / 2 ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN);
}

void wxVSpin::SendSpin(wxEventType type)
{
    wxSpinEvent spin(type, GetId());
    spin.SetEventObject(this);
    spin.Allow();
    GetEventHandler()->ProcessEvent(spin);
}

void wxVSpin::OnMouseMove(wxMouseEvent& event)
{
    if (event.Leaving())
        hoverPart = HoverNone;
    else
        hoverPart = event.GetY() < GetClientSize().GetHeight() / 2 ? HoverUpper : HoverLower;
    event.Skip();
    Refresh();
}
