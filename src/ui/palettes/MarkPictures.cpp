#include "MarkPictures.h"

#include "ResourcePictures.h"

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

namespace
{
// Normal and small colour-bar buttons.
constexpr int NormalSide = 18;
constexpr int SmallSide = 14;

const wxColour Frame(90, 90, 90);
const wxColour PressedFace(196, 214, 238);
const wxColour PressedFrame(51, 102, 170);

using Swatch = void (*)(wxGraphicsContext& gc, double x, double y, double side);

void NoColour(wxGraphicsContext& gc, double x, double y, double side)
{
    gc.SetPen(wxPen(Frame, 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawRectangle(x, y, side, side);
    gc.SetPen(wxPen(wxColour(210, 30, 30), 1.5));
    gc.StrokeLine(x + 1, y + side - 1, x + side - 1, y + 1);
}

void Black(wxGraphicsContext& gc, double x, double y, double side)
{
    gc.SetPen(wxPen(Frame, 1));
    gc.SetBrush(*wxBLACK_BRUSH);
    gc.DrawRectangle(x, y, side, side);
}

// The registration mark as the marks draw it: a circle with a cross.
void Registration(wxGraphicsContext& gc, double x, double y, double side)
{
    gc.SetPen(wxPen(Frame, 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawRectangle(x, y, side, side);
    const double c = side / 2.0;
    gc.SetPen(wxPen(*wxBLACK, 1));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawEllipse(x + c - side * 0.3, y + c - side * 0.3, side * 0.6, side * 0.6);
    gc.StrokeLine(x + c, y + 1, x + c, y + side - 1);
    gc.StrokeLine(x + 1, y + c, x + side - 1, y + c);
}

// Four quarters in the four process inks.
void Process(wxGraphicsContext& gc, double x, double y, double side)
{
    const double h = side / 2.0;
    gc.SetPen(*wxTRANSPARENT_PEN);
    const struct
    {
        double dx, dy;
        wxColour colour;
    } quarters[] = {{0, 0, wxColour(0, 174, 239)},
                    {h, 0, wxColour(236, 0, 140)},
                    {0, h, wxColour(255, 242, 0)},
                    {h, h, wxColour(35, 31, 32)}};
    for (const auto& q : quarters)
    {
        gc.SetBrush(wxBrush(q.colour));
        gc.DrawRectangle(x + q.dx, y + q.dy, h, h);
    }
    gc.SetPen(wxPen(Frame, 1));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.DrawRectangle(x, y, side, side);
}

// Two inks printed over each other: where they overlap both show.
void Overprint(wxGraphicsContext& gc, double x, double y, double side)
{
    const double s = side * 0.65;
    const double o = side - s;
    gc.SetPen(wxPen(Frame, 1));
    gc.SetBrush(wxBrush(wxColour(0, 174, 239)));
    gc.DrawRectangle(x, y, s, s);
    gc.SetBrush(wxBrush(wxColour(236, 0, 140)));
    gc.DrawRectangle(x + o, y + o, s, s);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(wxColour(46, 49, 146)));
    gc.DrawRectangle(x + o + 0.5, y + o + 0.5, s - o - 1, s - o - 1);
}

PictureDrawer Button(Swatch swatch, int side, bool pressed)
{
    return [swatch, side, pressed](wxGraphicsContext& gc, double scale)
    {
        gc.Scale(scale, scale);
        if (pressed)
        {
            gc.SetPen(wxPen(PressedFrame, 1));
            gc.SetBrush(wxBrush(PressedFace));
            gc.DrawRectangle(0.5, 0.5, side - 1, side - 1);
        }
        const double inset = side >= NormalSide ? 3.5 : 2.5;
        swatch(gc, inset, inset, side - 2 * inset);
    };
}
} // namespace

void RegisterMarkPictures()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const struct
    {
        const char* name;
        Swatch swatch;
    } buttons[] = {{"IDB_CMCOLNO", &NoColour},
                   {"IDB_CMCOLBLACK", &Black},
                   {"IDB_CMCOLREGIS", &Registration},
                   {"IDB_CMCMYK", &Process},
                   {"IDB_CMOVER", &Overprint}};
    for (const auto& b : buttons)
    {
        const wxString name = wxString::FromUTF8(b.name);
        RegisterDrawnPicture(name, wxSize(NormalSide, NormalSide), Button(b.swatch, NormalSide, false));
        RegisterDrawnPicture(name + "D", wxSize(NormalSide, NormalSide), Button(b.swatch, NormalSide, true));
        RegisterDrawnPicture(name + "M", wxSize(SmallSide, SmallSide), Button(b.swatch, SmallSide, false));
        RegisterDrawnPicture(name + "DM", wxSize(SmallSide, SmallSide), Button(b.swatch, SmallSide, true));
    }
}
