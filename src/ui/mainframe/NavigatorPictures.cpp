#include "NavigatorPictures.h"

#include "ResourcePictures.h"
#include "wxRBitmap.h"

#include <wx/anidecod.h>
#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/palette.h>
#include <wx/pen.h>
#include <wx/image.h>
#include <wx/imaggif.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

const wxColour ArrowInk(55, 60, 70);
const wxColour ArrowInkDisabled(175, 175, 175);

// One navigation picture, 13 x 11: up to two triangles pointing left or
// right, with a bar at the end they run to.
void DrawArrows(wxGraphicsContext& gc, double s, bool right, int triangles, bool bar,
                const wxColour& ink)
{
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(ink));
    const double h = 11 * s;
    const double w = 5 * s;
    double x = right ? 1 * s : 12 * s;
    if (bar && !right)
    {
        gc.DrawRectangle(x - 2 * s, 1 * s, 2 * s, h - 2 * s);
        x -= 3 * s;
    }
    for (int i = 0; i < triangles; ++i)
    {
        wxGraphicsPath path = gc.CreatePath();
        if (right)
        {
            path.MoveToPoint(x, 1 * s);
            path.AddLineToPoint(x + w, h / 2);
            path.AddLineToPoint(x, h - 1 * s);
            x += w;
        }
        else
        {
            path.MoveToPoint(x, 1 * s);
            path.AddLineToPoint(x - w, h / 2);
            path.AddLineToPoint(x, h - 1 * s);
            x -= w;
        }
        path.CloseSubpath();
        gc.FillPath(path);
    }
    if (bar && right)
        gc.DrawRectangle(x + 1 * s, 1 * s, 2 * s, h - 2 * s);
}

const wxSize ArrowSize(13, 11);

void RegisterArrows(const wxString& name, bool right, int triangles, bool bar)
{
    const wxSize size = ArrowSize;
    RegisterDrawnPicture(name, size, [=](wxGraphicsContext& gc, double s)
                         { DrawArrows(gc, s, right, triangles, bar, ArrowInk); });
    RegisterDrawnPicture(name + "D", size, [=](wxGraphicsContext& gc, double s)
                         { DrawArrows(gc, s, right, triangles, bar, ArrowInkDisabled); });
}

// The disabled form of a navigation picture from the icon files: its
// colours turned to greys and lightened, as a disabled button shows it.
// Without the picture the form stays empty.
void RegisterDisabledFormOf(const wxString& name)
{
    RegisterDrawnPicture(name + "D", wxSize(16, 16), [name](wxGraphicsContext& gc, double scale)
                         {
                             wxBitmap picture;
                             if (!LoadResourcePicture(name, scale > 1.5, picture))
                                 return;
                             wxImage image = picture.ConvertToImage();
                             unsigned char* p = image.GetData();
                             for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, p += 3)
                             {
                                 const int grey = (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100;
                                 p[0] = p[1] = p[2] = static_cast<unsigned char>(255 - (255 - grey) * 45 / 100);
                             }
                             gc.DrawBitmap(wxBitmap(image), 0, 0, image.GetWidth(), image.GetHeight());
                         });
}

void Disc(wxGraphicsContext& gc, double s, const wxColour& fill, const wxColour& edge)
{
    gc.SetPen(wxPen(edge, std::lround(s)));
    gc.SetBrush(wxBrush(fill));
    gc.DrawEllipse(2 * s, 2 * s, 16 * s, 16 * s);
}

void Stroke(wxGraphicsContext& gc, double s, const wxColour& ink, double width,
            std::initializer_list<wxPoint2DDouble> points)
{
    wxGraphicsPath path = gc.CreatePath();
    bool first = true;
    for (const wxPoint2DDouble& p : points)
    {
        if (first)
            path.MoveToPoint(p.m_x * s, p.m_y * s);
        else
            path.AddLineToPoint(p.m_x * s, p.m_y * s);
        first = false;
    }
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(ink, width * s).Cap(wxCAP_ROUND).Join(wxJOIN_ROUND)));
    gc.StrokePath(path);
}

void DrawLinksOk(wxGraphicsContext& gc, double s)
{
    Disc(gc, s, wxColour(60, 170, 70), wxColour(30, 110, 40));
    Stroke(gc, s, *wxWHITE, 2.2, {{6, 10.5}, {9, 13.5}, {14.5, 7}});
}

void DrawLinksWarn(wxGraphicsContext& gc, double s)
{
    wxGraphicsPath path = gc.CreatePath();
    path.MoveToPoint(10 * s, 2 * s);
    path.AddLineToPoint(18.5 * s, 17.5 * s);
    path.AddLineToPoint(1.5 * s, 17.5 * s);
    path.CloseSubpath();
    gc.SetPen(wxPen(wxColour(170, 110, 0), std::lround(s)));
    gc.SetBrush(wxBrush(wxColour(250, 190, 30)));
    gc.DrawPath(path);
    Stroke(gc, s, wxColour(40, 30, 0), 2, {{10, 7}, {10, 12}});
    Stroke(gc, s, wxColour(40, 30, 0), 2, {{10, 15}, {10, 15.2}});
}

void DrawLinksErr(wxGraphicsContext& gc, double s)
{
    Disc(gc, s, wxColour(215, 40, 40), wxColour(140, 20, 20));
    Stroke(gc, s, *wxWHITE, 2.2, {{6.5, 6.5}, {13.5, 13.5}});
    Stroke(gc, s, *wxWHITE, 2.2, {{13.5, 6.5}, {6.5, 13.5}});
}

// The light's ground: a pale rounded tile the letter stands on.
void DrawRect(wxGraphicsContext& gc, double s)
{
    gc.SetPen(wxPen(wxColour(120, 120, 120), std::lround(s)));
    gc.SetBrush(wxBrush(wxColour(250, 250, 248)));
    gc.DrawRoundedRectangle(2.5 * s, 2.5 * s, 15 * s, 15 * s, 2.5 * s);
}

void DrawWorkDone(wxGraphicsContext& gc, double s)
{
    Disc(gc, s, wxColour(235, 238, 242), wxColour(140, 150, 160));
    Stroke(gc, s, wxColour(90, 110, 130), 2, {{6.5, 10.5}, {9, 13}, {13.5, 7.5}});
}

// Frames of the animation drawn into plain pixels, so that no display is
// needed: eight dots on a ring, the bright one at the frame's step.
wxImage WorkingFrame(int step, int scale)
{
    const int side = 20 * scale;
    wxImage image(side, side);
    const unsigned char key[3] = {255, 0, 255};
    const wxColour ground(236, 236, 236);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.SetRGB(x, y, key[0], key[1], key[2]);
    const double centre = side / 2.0;
    const double ring = 6.5 * scale;
    const double radius = 2.1 * scale;
    for (int dot = 0; dot < 8; ++dot)
    {
        const int age = (step - dot + 8) % 8;
        const int grey = age == 0 ? 40 : 80 + age * 20;
        const wxColour ink(grey, grey + 10, grey + 25 > 255 ? 255 : grey + 25);
        const double angle = dot * M_PI / 4;
        const double cx = centre + ring * std::sin(angle);
        const double cy = centre - ring * std::cos(angle);
        for (int y = 0; y < side; ++y)
        {
            for (int x = 0; x < side; ++x)
            {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (d > radius + 0.5)
                    continue;
                // The rim blends into the usual panel grey; the rest stays
                // transparent.
                // Four steps of cover keep the colours few enough for one
                // palette of the whole animation.
                const double cover = std::round(std::min(1.0, radius + 0.5 - d) * 4) / 4;
                if (cover <= 0)
                    continue;
                const auto mix = [&](int a, int b) { return static_cast<unsigned char>(std::lround(a * cover + b * (1 - cover))); };
                image.SetRGB(x, y, mix(ink.Red(), ground.Red()), mix(ink.Green(), ground.Green()),
                             mix(ink.Blue(), ground.Blue()));
            }
        }
    }
    image.SetMaskColour(key[0], key[1], key[2]);
    return image;
}

// A picture of the icon set's size made of two of its arrows: the single
// one (behind) moved by 5 pixels away from the bar, the one with the bar
// (in front) moved 2 pixels towards it; direction 1 for a bar on the left.
// Its disabled form is made as for the files' pictures.
void RegisterOuterArrow(const wxString& name, const wxString& single, const wxString& withBar, int direction)
{
    RegisterDrawnPicture(name, wxSize(16, 16), [=](wxGraphicsContext& gc, double scale)
                         {
                             wxBitmap behind;
                             wxBitmap front;
                             if (!LoadResourcePicture(single, scale > 1.5, behind) ||
                                 !LoadResourcePicture(withBar, scale > 1.5, front))
                                 return;
                             gc.DrawBitmap(behind, 5 * direction * scale, 0, behind.GetWidth(), behind.GetHeight());
                             gc.DrawBitmap(front, -2 * direction * scale, 0, front.GetWidth(), front.GetHeight());
                         });
    RegisterDisabledFormOf(name);
}

} // namespace

void RegisterNavigatorPictures()
{
    // The single arrows are the program's record and sheet arrows, shared
    // with the import palette's record buttons: Tango pictures from the
    // icon files, whose disabled forms are made here. Where the files are
    // missing the arrows are drawn, so that the navigator still has its
    // buttons. The outer pair has no picture of its own in the icon set and
    // is drawn.
    struct Single
    {
        const char* name;
        bool right;
        bool bar;
    };
    bool fromFiles = true;
    for (const Single& arrow : {Single{"IDB_PRVNI", false, true}, Single{"IDB_PREDCHOZI", false, false},
                                Single{"IDB_DALSI", true, false}, Single{"IDB_POSLEDNI", true, true}})
    {
        // A picture of the drawn size is the one entered here before.
        wxBitmap file;
        if (LoadResourcePicture(arrow.name, false, file) && file.GetSize() != ArrowSize)
            RegisterDisabledFormOf(arrow.name);
        else
        {
            RegisterArrows(arrow.name, arrow.right, 1, arrow.bar);
            fromFiles = false;
        }
    }
    // The outer pair in the same look: the single arrow behind the arrow
    // with its bar, so that the four inner buttons and the outer pair read
    // as one set; drawn like the others where the files are missing.
    if (fromFiles)
    {
        RegisterOuterArrow("IDB_UPRVNI", "IDB_PREDCHOZI", "IDB_PRVNI", 1);
        RegisterOuterArrow("IDB_UPOSLEDNI", "IDB_DALSI", "IDB_POSLEDNI", -1);
    }
    else
    {
        RegisterArrows("IDB_UPRVNI", false, 2, true);
        RegisterArrows("IDB_UPOSLEDNI", true, 2, true);
    }
    const wxSize icon(20, 20);
    RegisterDrawnPicture("IDC_LINKSOK", icon, DrawLinksOk);
    RegisterDrawnPicture("IDC_LINKSWARN", icon, DrawLinksWarn);
    RegisterDrawnPicture("IDC_LINKSERR", icon, DrawLinksErr);
    RegisterDrawnPicture("IDC_RECT", icon, DrawRect);
    RegisterDrawnPicture("IDI_WORKDONE", icon, DrawWorkDone);
}

wxRBitmap LoadNavigatorIcon(const wxString& name)
{
    wxRBitmap bitmap;
    bitmap.LoadResource(name);
    return bitmap;
}

bool WriteWorkingAnimation(const wxString& path, int scale)
{
    std::vector<wxImage> frames;
    for (int step = 0; step < 8; ++step)
        frames.push_back(WorkingFrame(step, scale));
    // A GIF frame needs a palette: the few colours the frames use, exactly.
    std::vector<unsigned long> colours;
    for (const wxImage& frame : frames)
    {
        const unsigned char* p = frame.GetData();
        for (int i = 0; i < frame.GetWidth() * frame.GetHeight(); ++i, p += 3)
        {
            const unsigned long rgb = (p[0] << 16) | (p[1] << 8) | p[2];
            if (std::find(colours.begin(), colours.end(), rgb) == colours.end())
                colours.push_back(rgb);
        }
    }
    if (colours.size() > 256)
        return false;
    std::vector<unsigned char> red, green, blue;
    for (unsigned long rgb : colours)
    {
        red.push_back(static_cast<unsigned char>(rgb >> 16));
        green.push_back(static_cast<unsigned char>(rgb >> 8));
        blue.push_back(static_cast<unsigned char>(rgb));
    }
    const wxPalette palette(static_cast<int>(colours.size()), red.data(), green.data(), blue.data());
    wxImageArray animation;
    for (wxImage& frame : frames)
    {
        frame.SetPalette(palette);
        animation.Add(frame);
    }
    wxFileOutputStream out(path);
    if (!out.IsOk())
        return false;
    wxGIFHandler gif;
    if (!gif.SaveAnimation(animation, &out, false, 100))
        return false;
    return out.Close();
}

wxString WorkingAnimationName(int bitmapScale)
{
    return bitmapScale > 1 ? "workingg.gif" : "working.gif";
}
