// The arithmetic of the measuring tool: units, the remembered distance and
// the corrections computed from the measured values.

#include "wxMeasure.h"

#include "LengthUnit.h"
#include "NumberText.h"

#include <cmath>
#include <cstdio>

#include <wx/tokenzr.h>

namespace
{
constexpr double Pi = 3.14159265358979323846;

// Codes 3 and 4 share the inch factors; in this file they differ only in StartingDistance, where 3
// opens with a rounded 0.2 and 4 with the exact 0.19685.
bool IsInch(int unit)
{
    return unit == 3 || unit == 4;
}
bool IsPoint(int unit)
{
    return unit == 5 || unit == 6;
}
} // namespace

// Any code that is not centimetres, inches or points falls through to 10, so an unknown unit
// counts as millimetres. The inch and point values are 1 / 2.54 and 72 / 2.54.
double wxMeasure::OneCentimetre(int unit)
{
    if (unit == UnitCentimetre)
        return 1;
    if (IsInch(unit))
        return 0.3937007874015748;
    if (IsPoint(unit))
        return 28.346456692913385;
    return 10;
}

double wxMeasure::HalfMillimetre(int unit)
{
    if (unit == UnitCentimetre)
        return 0.05;
    if (IsInch(unit))
        return 0.01968503937007874;
    if (IsPoint(unit))
        return 1.4173228346456692;
    return 0.5;
}

// Reads the text that FormatRemembered writes, where the third field is the distance and the
// fourth its unit. Without a readable distance the result is about 5 mm in the given unit; without
// a readable unit the stored number is taken as it stands, unconverted.
double wxMeasure::StartingDistance(const wxString& remembered, int unit)
{
    double distance = 5;
    if (unit == UnitCentimetre)
        distance = 0.5;
    else if (unit == 3)
        distance = 0.2;
    else if (unit == 4)
        distance = 0.1968503937007874;
    else if (IsPoint(unit))
        distance = 14.173228346456693;
    if (remembered.empty())
        return distance;

    // Empty fields are kept so that the positions hold: ";;5;1" still has its distance at index 2
    // and its unit at index 3.
    const wxArrayString parts = wxStringTokenize(remembered, wxS(";"), wxTOKEN_RET_EMPTY_ALL);
    double stored = 0;
    if (parts.size() < 3 || !ParseDouble(parts[2], &stored))
        return distance;
    distance = stored;
    long from = 0;
    if (parts.size() < 4 || !parts[3].ToLong(&from, 10))
        return distance;
    const int source = static_cast<int>(from);
    // A stored round 5 mm (or 0.5 cm) shows as a round 0.2 inch and back:
    // a plain conversion would leave 0.19685 or 5.08.
    if ((source == 1 || source == 2) && unit == 3)
    {
        // The limit is strict: a stored 4.5 mm becomes 0.2 inch, while 4 mm is exactly 1 away and
        // goes through the plain conversion.
        const double millimetres = source == 2 ? distance * 10 : distance;
        if (std::fabs(millimetres - 5) < 1)
            return 0.2;
    }
    else if (source == 3 && (unit == 1 || unit == 2))
    {
        // A stored 0.2 inch is 5.08 mm, only 0.08 off, and gives 5 or 0.5; 0.25 inch is 6.35 mm
        // and is converted normally.
        if (std::fabs(distance * 25.4 - 5) < 1)
            return unit == 1 ? 5 : 0.5;
    }
    ConvertUnitInPlace(&distance, source, unit);
    return distance;
}

wxString wxMeasure::FormatRemembered(double width, double height, double distance, int unit)
{
    // Written with a point whatever the locale: the text is read back with
    // ParseDouble, and a comma would also be read as a field separator.
    char buffer[128];
    // Three numbers of at most 17 characters, three semicolons and an int stay far below 128. The
    // format has no comma of its own, so the replacement below can only touch decimal commas.
    std::snprintf(buffer, sizeof buffer, "%.10g;%.10g;%.10g;%i", width, height, distance, unit);
    wxString text = wxString::FromUTF8(buffer);
    text.Replace(wxS(","), wxS("."));
    return text;
}

// A and B are read along the longer side and give the rotation and one shift, C gives the other
// shift. The orientation test must match the one in MarkPlaces, since it decides which edge each
// letter was measured from.
MeasureCorrection wxMeasure::ComputeStandardCorrection(const double values[3], double width, double height,
                                                       double distance, int unit)
{
    const double a = values[0];
    const double b = values[1];
    const double c = values[2];
    const double d = distance;
    const double cm = OneCentimetre(unit);
    MeasureCorrection result;
    if (height > width)
    {
        // The mean excess of A and B, negated: with a distance of 5, readings of 5.6 and 5.4
        // exceed it by 1 together and give a shift of -0.5.
        result.shiftX = ((a - d) + b - d) * -0.5;
        result.shiftY = -(c - d);
        // The divisor is the spacing of marks A and B and has to be positive. For a height of 297
        // mm and a distance of 5 it is 277, so a difference of 1 mm gives about 0.207 degrees.
        result.rotation = std::atan((a - b) / ((height - 2 * d) - cm)) * 180 / Pi;
    }
    else
    {
        result.shiftX = -(c - d);
        // The sign is opposite to the portrait case because A and B are measured from the bottom
        // edge here, while y grows downwards.
        result.shiftY = ((a - d) + b - d) * 0.5;
        result.rotation = std::atan((a - b) / ((width - 2 * d) - cm)) * 180 / Pi;
    }
    return result;
}

// Rebuilds the four corners of the printed frame from the eight distances, then derives shift,
// rotation, skew and scale from them. If all readings equal the distance, the shifts, rotation and
// skew are 0 and the scales 1.
MeasureCorrection wxMeasure::ComputeAdvancedCorrection(const double values[8], double width, double height,
                                                       double distance, int unit)
{
    const double a = values[0], b = values[1], c = values[2], d = values[3];
    const double e = values[4], f = values[5], g = values[6], h = values[7];
    const double W = width;
    const double H = height;
    const double cm = OneCentimetre(unit);
    const double half = HalfMillimetre(unit);
    const double dW = W - 2 * distance;
    const double dH = H - 2 * distance;

    // The marks stand cm/2 + half inside the corners; the printed frame
    // lines are extrapolated from them to the corner heights and widths.
    const double tyNum = dH - cm * 0.5 - half;
    // The spacing of two marks on one side, while tyNum reaches from one mark to the far corner.
    // With a height of 297 mm and a distance of 5 they are 276 and 281.5, so a difference of 1
    // grows to about 1.02 at the corner.
    const double tyDen = dH - cm - 2 * half;
    const double txNum = dW - cm * 0.5 - half;
    const double txDen = dW - cm - 2 * half;
    auto ty = [&](double difference) { return (difference * tyNum) / tyDen; };
    auto tx = [&](double difference) { return (difference * txNum) / txDen; };

    const double xL1 = ty(a - b) + b;
    const double xL2 = ty(b - a) + a;
    // Right and bottom readings count from their own edges, so they are subtracted from W or H. In
    // the names, 1 is the top or left end of a line and 2 the bottom or right end.
    const double xR1 = (W - e) - ty(f - e);
    const double xR2 = (W - f) - ty(e - f);
    const double yB1 = (H - d) - tx(c - d);
    const double yB2 = (H - c) - tx(d - c);
    const double yT1 = tx(h - g) + g;
    const double yT2 = tx(g - h) + h;

    MeasureCorrection result;
    const double sW = xR1 + xR2 - xL1 - xL2;
    const double mX = (xL2 + xL1) * 0.5;
    // sW sums two widths, so a quarter of it is half the mean width; added to the mean left edge
    // it gives the centre of the print.
    result.shiftX = W * 0.5 - (sW * 0.25 + mX);
    const double sH = yB2 + yB1 - yT1 - yT2;
    const double mY = (yT2 + yT1) * 0.5;
    result.shiftY = H * 0.5 - (sH * 0.25 + mY);

    const double rho = (std::atan((xR2 - xR1) / (yB2 - yT2)) + std::atan((xL2 - xL1) / (yB1 - yT1))) * 0.5;
    result.rotation = rho * -180 / Pi;
    // A pure rotation tilts the horizontal lines by the opposite of rho, so the sum below cancels
    // and only real skew remains.
    const double sigma = (std::atan((yB2 - yB1) / (xR2 - xL2)) + std::atan((yT2 - yT1) / (xR1 - xL1))) * 0.5;
    result.skewX = (sigma + rho) * 180 / Pi;
    result.skewY = 0;

    // Equals minus the tangent of the skew angle, the vertical shear that levels the frame again
    // inside map.
    const double k = 1 / std::tan((result.skewX + 90) * Pi / 180);
    const double moveX = sW * -0.25 - mX;
    const double moveY = sH * -0.25 - mY;
    struct Point
    {
        double x, y;
    };
    // Centres the point, turns it by rho and then shears it. The shear uses the already turned x,
    // so the order matters: only the straightened frame gives widths and heights free of tilt.
    auto map = [&](double x, double y) {
        x += moveX;
        y += moveY;
        const double turnedX = x * std::cos(rho) - y * std::sin(rho);
        const double turnedY = x * std::sin(rho) + y * std::cos(rho);
        return Point{turnedX, turnedY + k * turnedX};
    };
    const Point tl = map(xL1, yT1);
    const Point bl = map(xL2, yB1);
    const Point br = map(xR2, yB2);
    const Point tr = map(xR1, yT2);
    // Nominal size over printed size, averaged over two opposite edges: a 287 mm frame printed 286
    // mm wide needs about 1.0035.
    result.scaleX = (dW / (br.x - bl.x) + dW / (tr.x - tl.x)) * 0.5;
    result.scaleY = (dH / (bl.y - tl.y) + dH / (br.y - tr.y)) * 0.5;
    return result;
}
