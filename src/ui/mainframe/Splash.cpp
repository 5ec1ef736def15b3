/*
 * Draws the application icon and the splash picture in code, both around the same sheet of pages,
 * which scales with the side it is given. The drawings go into the picture registry as routines,
 * while the icon bundle is rendered here size by size. ShowSplash asks for its picture by the
 * registered name, so the registration has to run first.
 */
#include "Splash.h"

#include "ResourcePictures.h"
#include "wxMoment.h"
#include "wxRBitmap.h"

#include <memory>

#include <wx/brush.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/pen.h>
#include <wx/rawbmp.h>

namespace
{
const wxColour Ink(28, 64, 112);
const wxColour Paper(250, 250, 246);
const wxColour PageTint(200, 216, 236);
// Light, as the sheet sits on the dark tile.
const wxColour CropMark(236, 240, 248);

// A printed sheet holding a grid of pages, with crop marks at the sheet's
// corners: the picture of what the program makes. The unit is the side of
// the square the sheet sits in.
void DrawSheet(wxGraphicsContext& gc, double x, double y, double side, int columns, int rows)
{
    // Centred in the square: a side of 160 gives a sheet of 124.8 by 99.2 that starts 17.6 from
    // the left and 30.4 from the top.
    const double sheetW = side * 0.78;
    const double sheetH = side * 0.62;
    const double left = x + (side - sheetW) / 2;
    const double top = y + (side - sheetH) / 2;
    gc.SetPen(wxPen(Ink, 1));
    gc.SetBrush(wxBrush(Paper));
    gc.DrawRectangle(left, top, sheetW, sheetH);

    // Gaps stand before each page and after the last, hence the count plus one. With side 160 and
    // 4 columns the gap is 6.24 and a page (124.8 - 31.2) / 4 = 23.4 wide. The rows use the same
    // gap, so the spacing is equal both ways.
    const double gap = sheetW * 0.05;
    const double pageW = (sheetW - gap * (columns + 1)) / columns;
    const double pageH = (sheetH - gap * (rows + 1)) / rows;
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(PageTint));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            gc.DrawRectangle(left + gap + c * (pageW + gap), top + gap + r * (pageH + gap), pageW,
                             pageH);

    // Crop marks just outside the corners.
    const double len = side * 0.08;
    const double off = side * 0.03;
    gc.SetPen(wxPen(CropMark, 1));
    const double xs[] = {left, left + sheetW};
    const double ys[] = {top, top + sheetH};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
        {
            // The signs point away from the sheet. Sideways a mark ends 0.11 of the side from the
            // sheet, which is just the margin (1 - 0.78) / 2, so a longer mark or a wider sheet
            // would leave the square.
            const double dx = i == 0 ? -1 : 1;
            const double dy = j == 0 ? -1 : 1;
            gc.StrokeLine(xs[i] + dx * off, ys[j], xs[i] + dx * (off + len), ys[j]);
            gc.StrokeLine(xs[i], ys[j] + dy * off, xs[i], ys[j] + dy * (off + len));
        }
}

// Takes the side in final pixels instead of scaling the context, so the choice of columns below
// goes by the size really drawn: 20 gives two columns, 24 gives four.
void DrawIcon(wxGraphicsContext& gc, double side)
{
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(Ink));
    gc.DrawRoundedRectangle(0, 0, side, side, side * 0.18);
    // Small icons show fewer pages, so that the grid stays readable.
    const int columns = side < 24 ? 2 : 4;
    DrawSheet(gc, 0, 0, side, columns, 2);
}

constexpr int IconSide = 32;
constexpr int SplashWidth = 420;
constexpr int SplashHeight = 240;

void DrawSplash(wxGraphicsContext& gc, double scale)
{
    // Everything below is laid out in units of the 420 by 240 picture; scaling first makes texts
    // and lines grow with it.
    gc.Scale(scale, scale);
    gc.SetPen(wxPen(Ink, 1));
    gc.SetBrush(gc.CreateLinearGradientBrush(0, 0, 0, SplashHeight, wxColour(236, 242, 250),
                                             wxColour(196, 212, 234)));
    // The half unit puts the one-unit outline on pixel centres at scale 1, and the reduced size
    // keeps its right and bottom edges inside the picture.
    gc.DrawRectangle(0.5, 0.5, SplashWidth - 1, SplashHeight - 1);
    gc.PushState();
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(Ink));
    gc.DrawRoundedRectangle(24, 40, 160, 160, 26);
    gc.PopState();
    DrawSheet(gc, 24, 40, 160, 4, 2);

    wxFont title(wxFontInfo(22).Family(wxFONTFAMILY_SWISS).Bold());
    gc.SetFont(title, Ink);
    gc.DrawText(wxS("Vorlex"), 208, 78);
    wxFont subtitle(wxFontInfo(16).Family(wxFONTFAMILY_SWISS));
    gc.SetFont(subtitle, Ink);
    gc.DrawText(wxS("Radozur"), 208, 116);
    wxFont line(wxFontInfo(9).Family(wxFONTFAMILY_SWISS));
    gc.SetFont(line, wxColour(60, 80, 110));
    gc.DrawText(wxS("PDF imposition"), 208, 156);
}

// One icon of the bundle, drawn at its own size rather than scaled from
// another, so the small ones keep sharp edges.
wxIcon DrawIconAt(int side)
{
    wxImage image(side, side);
    // Fresh alpha is opaque; zeroing it keeps the corners outside the rounded tile transparent.
    image.InitAlpha();
    unsigned char* alpha = image.GetAlpha();
    std::fill(alpha, alpha + side * side, 0);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    if (gc)
    {
        DrawIcon(*gc, side);
        // The drawing is sure to be in the image only once the context is gone, so it ends before
        // the image is converted.
        gc.reset();
    }
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}
} // namespace

void RegisterMainWindowPictures()
{
    RegisterDrawnPicture(wxString::FromAscii(ApplicationIconName), wxSize(IconSide, IconSide),
                         [](wxGraphicsContext& gc, double scale)
                         { DrawIcon(gc, IconSide * scale); });
    RegisterDrawnPicture(wxString::FromAscii(SplashPictureName), wxSize(SplashWidth, SplashHeight),
                         &DrawSplash);
}

wxIconBundle MakeApplicationIcons()
{
    wxIconBundle bundle;
    for (int side : {16, 20, 24, 30, 32, 40, 48, 64, 128, 256})
        bundle.AddIcon(DrawIconAt(side));
    return bundle;
}

wxMoment* ShowSplash(wxWindow* frame)
{
    wxRBitmap picture;
    if (!picture.LoadResource(wxString::FromAscii(SplashPictureName)))
        return nullptr;
    auto* splash = new wxMoment(frame, picture);
    splash->Show();
    splash->Raise();
    // Paints now, as start-up work may keep the event loop from delivering the paint.
    splash->Update();
    return splash;
}
