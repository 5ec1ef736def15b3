/*
 * Picks the front or back correction values, works out the sheet's rotation s and decides whether
 * the recorded X and Y axes trade places on output. The two tables then settle the signs of the
 * shifts from the recorded rotation k, from s and from the recorded sheet's orientation. PutRaw
 * and ReadRaw carry the result through a byte stream and must keep the same field order.
 */
#include "SheetExportSetting.h"

#include <wx/datstrm.h>

#include "ExportSetting.h"
#include "RawBytes.h"

namespace {

// When a shift entry applies for a computed rotation k (row) and a sheet
// rotation s (column). "P" is a correction recorded on a portrait sheet.
enum class When { Never, Always, Portrait, NotPortrait };

// Used when the axes stay. Equal k and s never negate the shifts, and a difference of two always
// does, as with k 0 and s 2; for odd differences the recorded orientation decides.
constexpr When NegateShifts[4][4] = {
    {When::Never, When::NotPortrait, When::Always, When::Portrait},
    {When::NotPortrait, When::Never, When::Portrait, When::Always},
    {When::Always, When::Portrait, When::Never, When::NotPortrait},
    {When::Portrait, When::Always, When::NotPortrait, When::Never},
};

// Used when the axes swap. With s one step after k, counting round from 3 to 0, the swapped shifts
// stand; one step before k they always flip. Even differences depend on the orientation.
constexpr When TurnShifts[4][4] = {
    {When::Portrait, When::Never, When::NotPortrait, When::Always},
    {When::Always, When::NotPortrait, When::Never, When::Portrait},
    {When::NotPortrait, When::Always, When::Portrait, When::Never},
    {When::Never, When::Portrait, When::Always, When::NotPortrait},
};

bool Applies(const When (&table)[4][4], int k, int s, bool portrait)
{
    // Without automatic rotation s is the setting's own number, so the range is checked before it
    // indexes the table.
    if (k < 0 || k > 3 || s < 0 || s > 3)
        return false;
    switch (table[k][s]) {
    case When::Always: return true;
    case When::Portrait: return portrait;
    case When::NotPortrait: return !portrait;
    case When::Never: break;
    }
    return false;
}

}  // namespace

SheetExportSetting::SheetExportSetting(const ExportSetting& setting, bool back, const double sheetSize[2])
{
    Cor = setting.Cor;
    CorAdvanced = setting.CorAdvanced;
    SheetWidth = setting.CorSheetWidth;
    SheetHeight = setting.CorSheetHeight;
    const double W = SheetWidth;
    const double H = SheetHeight;
    const double w = sheetSize[0];
    const double h = sheetSize[1];

    // The back without values of its own uses the front's correction but
    // keeps its own set rotation.
    const bool backValues = back && setting.CorValidBack;
    const double inShiftX = backValues ? setting.CorShiftXBack : setting.CorShiftXFront;
    const double inShiftY = backValues ? setting.CorShiftYBack : setting.CorShiftYFront;
    const double inRot = backValues ? setting.CorRotBack : setting.CorRotFront;
    const double inScaleX = backValues ? setting.CorScaleXBack : setting.CorScaleXFront;
    const double inScaleY = backValues ? setting.CorScaleYBack : setting.CorScaleYFront;
    const double inSkewX = backValues ? setting.CorSkewXBack : setting.CorSkewXFront;
    const double inSkewY = backValues ? setting.CorSkewYBack : setting.CorSkewYFront;
    const bool reversed = back && setting.AutoRotRevBack;
    const int r = back ? setting.RotateBack : setting.RotateFront;
    const int k = backValues ? setting.RotateBackK : setting.RotateFrontK;

    int s = 0;
    bool swap = false;
    if (setting.AutoRot) {
        s = (setting.AutoRotPortrait ? w > h : h > w) ? 1 : 0;
        if (reversed)
            s = RotationPlusHalf(s);
        const int x = (setting.AutoRotPortrait ? H > W : W > H) ? 1 : 0;
        const int pk = RotationParity(k);
        // The axes swap when exactly one of the two comparisons holds. With pk 0, a parity of 1
        // for s and x 1, the first is true and the second false, so they swap.
        swap = (pk != RotationParity(s)) != (pk == x);
    } else {
        s = r;
        // A recorded 210 x 297 sheet exported as 297 x 210 swaps. A square counts as not portrait
        // on either side.
        swap = (H > W) != (h > w);
    }

    const bool portrait = H > W;
    Rotation = inRot;
    if (!swap) {
        ShiftX = inShiftX;
        ShiftY = inShiftY;
        ScaleX = inScaleX;
        ScaleY = inScaleY;
        SkewX = inSkewX;
        SkewY = inSkewY;
        if (Applies(NegateShifts, k, s, portrait)) {
            ShiftX = -ShiftX;
            ShiftY = -ShiftY;
        }
    } else {
        // Shifts of 2 and 5 become 5 and -2, or -5 and 2 when TurnShifts applies. The scales only
        // trade places, the skews also change sign, and Rotation is kept as it is.
        ShiftX = inShiftY;
        ShiftY = -inShiftX;
        ScaleX = inScaleY;
        ScaleY = inScaleX;
        SkewX = -inSkewY;
        SkewY = -inSkewX;
        if (Applies(TurnShifts, k, s, portrait)) {
            ShiftX = -inShiftY;
            ShiftY = inShiftX;
        }
    }
    SheetRotation = s;
}

void SheetExportSetting::PutRaw(RawBytes& out) const
{
    out.Put32(Cor ? 1u : 0u);
    out.Put32(CorAdvanced ? 1u : 0u);
    for (double d : {ShiftX, ShiftY, Rotation, ScaleX, ScaleY, SkewX, SkewY, SheetWidth, SheetHeight})
        out.PutDouble(d);
    out.Put32(static_cast<uint32_t>(SheetRotation));
}

void SheetExportSetting::ReadRaw(wxDataInputStream& in)
{
    Cor = in.Read32() != 0;
    CorAdvanced = in.Read32() != 0;
    for (double* d : {&ShiftX, &ShiftY, &Rotation, &ScaleX, &ScaleY, &SkewX, &SkewY, &SheetWidth, &SheetHeight})
        *d = in.ReadDouble();
    SheetRotation = static_cast<int>(in.Read32());
}
