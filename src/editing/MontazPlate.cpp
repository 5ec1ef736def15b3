/*
 * Places the plate around the sheet, paints it with its register holes and unprintable margins,
 * and stores a new sheet size. The plate box, the holes and the plate's margin bands all start
 * from the rectangle that GetPlateRectSide derives from sheetrect for one side. Boxes then go
 * through DrawSideBox, which mirrors the back of a two-sided job. Geometry stays in document units
 * until the view turns it into pixels, so millimetre constants pass through ConvertUnit first.
 */
#include "CustomMarks.h"
#include "DrawPrimitives.h"
#include "LengthUnit.h"
#include "Montaz.h"

#include <algorithm>
#include <cmath>

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/settings.h>

namespace
{
constexpr int PlateEntry = 23;
constexpr int NonPrintEntry = 18;

// Halves round upwards for either sign, so 2.5 gives 3 and -2.5 gives -2.
int Pixel(double value)
{
    return static_cast<int>(std::floor(value + 0.5));
}

// The first and last pixel of a rectangle of one side, left to right.
wxRect PixelSpan(const Montaz& m, const MontazView& view, const FRect& r, bool back)
{
    wxRect out;
    view.ToScreenRectEdges(out, r, back, m.onesided, m.GetExtentRight());
    // A mirrored rectangle comes back anchored at its right edge; moving it left by its width
    // makes x the leftmost pixel, which DrawRegisterHoles counts from.
    if (back && !m.onesided)
        out.x -= out.width;
    return out;
}

// The three register holes of a plate whose pixels span plate; centres at
// centreY.
void DrawRegisterHoles(wxDC& dc, const Montaz& m, const MontazView& view, const wxRect& plate,
                       int centreY, bool mirrored)
{
    const double mm = ConvertUnit(1.0, UnitMillimetre, m.unit);
    const int r = Pixel(3.5 * mm * view.scale);
    const int d = Pixel(30.0 * mm * view.scale);
    const int left = plate.x;
    const int right = plate.x + plate.width - 1;
    const int middle = left + plate.width / 2;
    int first;
    int last;
    // On a narrow plate the outer holes go halfway between the plate edge and the rim of the
    // middle hole. At 2 pixels per millimetre r is 7 and d is 60, so the limit is 254: a plate 500
    // pixels wide at x 0 gets centres 60, 250 and 438, one 200 wide gets 46, 100 and 153.
    if (plate.width >= 2 * r + 4 * d)
    {
        first = left + d;
        last = right - d - 1;
    }
    else
    {
        first = (left + middle - r) / 2;
        last = (middle + r + right) / 2;
    }
    if (mirrored)
    {
        first = left + right - first;
        last = left + right - last;
    }
    dc.SetPen(wxPen(GetScreenColourEntry(PlateEntry).lineColour, 1, wxPENSTYLE_SOLID));
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE)));
    for (const int x : {middle, first, last})
        dc.DrawCircle(x, centreY, r);
}

// The plate must exceed 42 by 10.5 mm. A hole centred 6.5 mm from the edge with a 3.5 mm radius
// reaches 10 mm in, which the height limit covers.
bool HasRoomForHoles(const Montaz& m, const FRect& plate)
{
    return plate.width > ConvertUnit(12 * 3.5, UnitMillimetre, m.unit) &&
           plate.height > ConvertUnit(3 * 3.5, UnitMillimetre, m.unit);
}
} // namespace

// Centres the plate across the sheet and puts its lower edge platey below that of the sheet, y
// growing downwards; on the front platex then moves it left. A plate 800 wide on a sheet 700 wide
// at x 0 with platex 10 starts at -60.
FRect Montaz::GetPlateRectSide(bool back) const
{
    if (!plate)
        return FRect();
    if (plateassheet)
        return sheetrect;
    FRect r;
    r.width = platewidth;
    r.height = plateheight;
    r.x = sheetrect.x + sheetrect.width / 2 - platewidth / 2;
    r.y = sheetrect.y + sheetrect.height + platey - plateheight;
    if (!back || onesided)
        r.x -= platex;
    else
    {
        // The back of a perfector plate is aligned by the opposite edge: its top lies platey above
        // the sheet's top.
        if (perfector)
            r.y = sheetrect.y - platey;
        // The back is drawn mirrored, so adding platex here shows on screen as the same leftward
        // shift as on the front.
        r.x += plateidentshift ? platex : -platex;
    }
    return r;
}

FRect Montaz::GetPlateRect() const
{
    if (!plate)
        return FRect();
    FRect r = GetPlateRectSide(false);
    if (!onesided)
        r.Union(GetPlateRectSide(true));
    return r;
}

bool Montaz::IsPerfectorPlate() const
{
    return perfector && plate && !onesided && !plateassheet;
}

void Montaz::DrawSideBox(bool back, wxDC& dc, const MontazView& v, const FRect& rect, int entry,
                         bool outlineOnly) const
{
    const bool mirrored = back && !onesided;
    wxRect out;
    v.ToScreenRectEdges(out, rect, mirrored, onesided, GetExtentRight());
    DrawUiBox(dc, out, entry, mirrored, outlineOnly, false, false);
}

void Montaz::DrawSheetBox(wxDC& dc, const MontazView& v, const FRect& rect, int entry,
                          bool outlineOnly) const
{
    DrawSideBox(false, dc, v, rect, entry, outlineOnly);
    if (!onesided)
        DrawSideBox(true, dc, v, rect, entry, outlineOnly);
}

void Montaz::DrawPlate(wxDC& dc, const MontazView& v, bool firstPass) const
{
    const FRect front = GetPlateRectSide(false);
    DrawSideBox(false, dc, v, front, PlateEntry, !firstPass);
    if (plateassheet)
        return;
    const double holeOffset = ConvertUnit(6.5, UnitMillimetre, unit) * v.scale;
    if (HasRoomForHoles(*this, front))
    {
        const wxRect span = PixelSpan(*this, v, front, false);
        DrawRegisterHoles(dc, *this, v, span, span.y + span.height - 1 - Pixel(holeOffset), false);
    }
    if (onesided)
        return;
    const FRect backPlate = GetPlateRectSide(true);
    DrawSideBox(true, dc, v, backPlate, PlateEntry, !firstPass);
    if (HasRoomForHoles(*this, backPlate))
    {
        const wxRect span = PixelSpan(*this, v, backPlate, true);
        // The holes follow the edge the plate was aligned by, which for a perfector back is the
        // top one.
        const int y = IsPerfectorPlate() ? span.y + Pixel(holeOffset)
                                         : span.y + span.height - 1 - Pixel(holeOffset);
        DrawRegisterHoles(dc, *this, v, span, y, true);
    }
}

void Montaz::DrawNonPrintBands(bool back, wxDC& dc, const MontazView& v, const FSides& m,
                               const FRect& r) const
{
    const double t = std::max(m.top, 0.0);
    const double b = std::max(m.bottom, 0.0);
    // The side bands fill just the height left between the top and bottom bands, so the corners
    // are not painted twice. Margins of 10 and 20 on a height of 25 give 0 rather than -5.
    const double middle = std::max(0.0, r.height - t - b);
    if (m.bottom > 0)
        DrawSideBox(back, dc, v, FRect(r.x, r.y + r.height - m.bottom, r.width, m.bottom),
                    NonPrintEntry, false);
    if (m.top > 0)
        DrawSideBox(back, dc, v, FRect(r.x, r.y, r.width, m.top), NonPrintEntry, false);
    if (m.left > 0)
        DrawSideBox(back, dc, v, FRect(r.x, r.y + t, m.left, middle), NonPrintEntry, false);
    if (m.right > 0)
        DrawSideBox(back, dc, v, FRect(r.x + r.width - m.right, r.y + t, m.right, middle),
                    NonPrintEntry, false);
}

void Montaz::DrawNonPrintAreas(wxDC& dc, const MontazView& v) const
{
    if (plate)
    {
        const FSides margins(platemarginleft, platemarginright, platemargintop,
                             platemarginbottom);
        DrawNonPrintBands(false, dc, v, margins, GetPlateRectSide(false));
        if (!onesided)
        {
            // The margins describe the front plate. For a perfector back they are turned by two
            // quarters before left and right are exchanged for the mirrored view.
            const FSides turned = IsPerfectorPlate() ? RotateSideValues(margins, 2, false) : margins;
            DrawNonPrintBands(true, dc, v, SwapLeftRight(turned), GetPlateRectSide(true));
        }
    }
    if (!autosheetsize)
    {
        const FSides margins = GetNonPrintMargins(false);
        DrawNonPrintBands(false, dc, v, margins, sheetrect);
        if (!onesided)
            DrawNonPrintBands(true, dc, v, margins, sheetrect);
    }
}

bool Montaz::SetSheetSize(double width, double height, const FSides& margins, int rotation,
                          int originalRotation, bool nonPrint)
{
    // Taken before the fields change, because the custom marks are rotated only when the
    // orientation differs afterwards.
    const int oldOrientation = GetSheetOrientation();
    width = std::max(width, 0.0);
    height = std::max(height, 0.0);
    const bool same = sheetrect.width == width && sheetrect.height == height &&
                      sheetmarginleft == margins.left && sheetmarginright == margins.right &&
                      sheetmargintop == margins.top && sheetmarginbottom == margins.bottom &&
                      sheetrotatenonprint == rotation && sheetorigrot == originalRotation &&
                      sheetnonprint == nonPrint;
    sheetmarginleft = margins.left;
    sheetmarginright = margins.right;
    sheetmargintop = margins.top;
    sheetmarginbottom = margins.bottom;
    sheetrotatenonprint = rotation;
    sheetorigrot = originalRotation;
    sheetnonprint = nonPrint;
    sheetrect.width = width;
    sheetrect.height = height;
    // An explicit size ends automatic sizing even when the values repeat the current ones.
    autosheetsize = false;
    if (same)
        return false;
    const int newOrientation = GetSheetOrientation();
    if (newOrientation != oldOrientation)
        marks.GetCustomMarks().RotateWithSheet(static_cast<uint32_t>(newOrientation));
    return true;
}
