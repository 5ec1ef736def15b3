/*
 * Supplies the rulers with the geometry of the current imposition: scale and origin, the plate and
 * the columns or rows as pixel spans with their lengths, gap buttons and hits. It keeps no copy of
 * that data: each call asks the controller for the current imposition, and the scale and the band
 * also look up the canvas for its scroll position. Either may be absent, and the methods then
 * return their own empty answer. Band pixels count from the start of the view, while lengths stay
 * in the view's unit.
 */
#include "CProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "Pravitko.h"
#include "WindowRegistry.h"
#include "wxPlocha.h"

#include <cmath>

namespace
{
// Two edges count as equal within a ten-thousandth of a millimetre.
double EqualTolerance(int unit)
{
    // The lengths compared are in the view's unit, so the tolerance is written out for each:
    // 0.0001 mm / 25.4 is 0.000003937 inch, and 72 times that is 0.00028346 point. A unit not
    // listed is treated as millimetres.
    switch (unit)
    {
    case UnitCentimetre: return 0.00001;
    case UnitInch:
    case UnitInchShort: return 0.000003937;
    case UnitPoint:
    case UnitPointB: return 0.00028346;
    default: return 0.0001;
    }
}

// A sheet edge lies inside its plate by more than half a micrometre.
double OverlapTolerance(int unit)
{
    // The same conversions as in EqualTolerance, for a value five times as large.
    switch (unit)
    {
    case UnitCentimetre: return 0.00005;
    case UnitInch:
    case UnitInchShort: return 0.000019685;
    case UnitPoint:
    case UnitPointB: return 0.0014173;
    default: return 0.0005;
    }
}

class ImpositionRulerSource : public RulerSource
{
public:
    explicit ImpositionRulerSource(CProstredi& controller) : controller(controller) {}

    bool GetScaleInput(bool horizontal, RulerScaleInput& out) const override
    {
        const Montaz* imposition = Current();
        const wxPlocha* canvas = Canvas();
        if (!imposition || !canvas)
            return false;
        const MontazView& view = imposition->GetView();
        const FRect& sheet = imposition->GetSheetRect();
        FPoint start;
        view.ToSheetPointSide(start, canvas->GetViewStartPixels(), false,
                              imposition->GetExtentRight());
        out.scale = view.scale;
        out.mantissa = view.rulerMantissa;
        out.exponent = view.rulerExponent;
        // Distance from the view's start to the sheet's edge in sheet units, negative once the
        // view has scrolled past that edge: sheet.x = 10 and start.x = 25 give -15.
        out.origin = horizontal ? sheet.x - start.x : sheet.y - start.y;
        out.bothSides = horizontal && !imposition->IsOneSided();
        if (out.bothSides)
        {
            const FRect extent = imposition->GetDrawingExtent();
            // The axis is in pixels: the extent's right edge is scaled, while the gap is added
            // unscaled. An edge 100 units from the start at scale 2 with a gap of 30 puts it at
            // 200 + 15 = 215.
            out.axis = (extent.x + extent.width - start.x) * view.scale + view.GetGap() / 2.0;
            out.boundary = static_cast<int>(std::floor(out.axis + 0.5));
        }
        return true;
    }

    RulerBand GetBand(bool horizontal) const override
    {
        RulerBand band;
        const Montaz* imposition = Current();
        const wxPlocha* canvas = Canvas();
        if (!imposition || !canvas)
            return band;
        const MontazView& view = imposition->GetView();
        const wxPoint start = canvas->GetViewStartPixels();
        const double right = imposition->GetExtentRight();
        // Converts a coordinate on the ruler's axis to a pixel of the view. floor(x + 0.5) rounds
        // the same way on both sides of zero; a bare cast would pull edges before the view's start
        // towards zero.
        const auto pixel = [&](double value) {
            FPoint p;
            view.ToScreenPointExact(p, horizontal ? FPoint(value, 0) : FPoint(0, value), false, right);
            return static_cast<int>(std::floor((horizontal ? p.x - start.x : p.y - start.y) + 0.5));
        };
        const auto near = [&](const FRect& r) { return horizontal ? r.x : r.y; };
        const auto far = [&](const FRect& r) { return horizontal ? r.x + r.width : r.y + r.height; };
        // The ends are rounded one by one and the length is taken from the unrounded values.
        // Neighbours that share an edge therefore share its pixel, and the length does not depend
        // on the zoom.
        const auto add = [&](double from, double to, bool trim) {
            band.dimensions.push_back(RulerDimension{pixel(from), pixel(to), to - from, trim});
        };

        const FRect plate = imposition->GetPlateOrSheetRect(false);
        const FRect& sheet = imposition->GetSheetRect();
        band.valid = true;
        band.plateFrom = pixel(near(plate));
        band.plateTo = pixel(far(plate));

        // The far edge of what is covered so far. Each dimension starts where the last one ended,
        // so they join up across the plate: a plate 0..100 with columns 10..40 and 50..90 gives
        // 10, 30, 10, 40, 10.
        double last = near(plate);
        if (imposition->IsFreeLayout())
        {
            const FRect trim = imposition->GetTrimBoxRect(false);
            add(last, near(trim), false);
            add(near(trim), far(trim), true);
            last = far(trim);
        }
        else
        {
            const unsigned count = horizontal ? imposition->GetColumnCount() : imposition->GetRowCount();
            // Positions are indexed row by row, so columns are read from the first row and rows
            // from the first column: with 4 columns the rows use positions 0, 4, 8. The loop also
            // stops at the position count, in case the grid promises more than there are.
            const unsigned stride = horizontal ? 1 : std::max(1u, imposition->GetColumnCount());
            // Each step adds the space before the column (the first margin,
            // then the gaps) and the column itself.
            for (unsigned i = 0; i < count && i * stride < imposition->GetPositionCount(); ++i)
            {
                const FRect r = imposition->GetPosition(i * stride).GetRect();
                add(last, near(r), false);
                add(near(r), far(r), false);
                last = far(r);
            }
        }
        add(last, far(plate), false);

        const int unit = imposition->GetView().unit;
        // Records where a sheet edge departs from the plate edge. It is left out only when both
        // the pixel and the length agree, so a real difference too small to see is still reported.
        // The length is sheet minus plate: a sheet 5..90 on a plate 0..100 gives 5 and -10.
        const auto offset = [&](double sheetEdge, double plateEdge, bool inside) {
            const int s = pixel(sheetEdge);
            const int p = pixel(plateEdge);
            if (s == p && std::fabs(sheetEdge - plateEdge) <= EqualTolerance(unit))
                return;
            band.offsets.push_back(RulerPlateOffset{s, p, sheetEdge - plateEdge, inside});
        };
        // One whole pixel of inset is enough; when zoomed out so far that both edges share a
        // pixel, the depth decides.
        const auto clearlyInside = [&](double depth, int pixels) {
            return pixels >= 1 || depth > OverlapTolerance(unit);
        };
        offset(near(sheet), near(plate),
               clearlyInside(near(sheet) - near(plate), pixel(near(sheet)) - pixel(near(plate))));
        // The operands are swapped against the near edge, so that a positive depth means inside at
        // both ends.
        offset(far(sheet), far(plate),
               clearlyInside(far(plate) - far(sheet), pixel(far(plate)) - pixel(far(sheet))));
        return band;
    }

    bool IsFreeLayout() const override
    {
        // With no imposition the layout counts as free.
        const Montaz* imposition = Current();
        return !imposition || imposition->IsFreeLayout();
    }

    bool GetGapButton(bool horizontal, int index, int& centre, bool& locked) const override
    {
        const Montaz* imposition = Current();
        if (!imposition)
            return false;
        return horizontal ? imposition->GetColumnGapMarker(centre, locked, index)
                          : imposition->GetRowGapMarker(centre, locked, index);
    }

    void ToggleGapLock(int index, bool horizontal) override
    {
        if (Montaz* imposition = Current())
            imposition->ToggleGapLock(index, horizontal);
    }

    bool HitTest(bool horizontal, int pixel, RulerHit& out) const override
    {
        const Montaz* imposition = Current();
        if (!imposition)
            return false;
        int at = pixel;
        const bool found = horizontal ? imposition->HitTestRulerX(at, out.kind, out.index, out.value)
                                      : imposition->HitTestRulerY(at, out.kind, out.index, out.value);
        // Set on a miss as well, so only the returned flag tells whether something was hit.
        out.centre = at;
        return found;
    }

private:
    Montaz* Current() const { return controller.GetCurrentMontaz(); }
    static const wxPlocha* Canvas()
    {
        // Looked up at each call, so no pointer outlives the window. The cast gives null for a
        // missing window or one of another class, which the callers test for.
        return dynamic_cast<const wxPlocha*>(LookupWindow(wxPlocha::CanvasId));
    }

    // Held by reference: the controller must outlive the source.
    CProstredi& controller;
};
} // namespace

std::unique_ptr<RulerSource> MakeImpositionRulerSource(CProstredi& controller)
{
    return std::make_unique<ImpositionRulerSource>(controller);
}
