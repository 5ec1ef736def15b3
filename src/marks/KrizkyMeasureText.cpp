#include "CustomMark.h"
#include "CustomMarkText.h"
#include "Krizky.h"
#include "Montaz.h"
#include "Radek.h"
#include "RichText.h"
#include "TextAttr.h"

namespace
{
// A text is never set at a size of 0.
constexpr double SmallestSize = 1e-6;
} // namespace

double Krizky::MeasureTextMark(int32_t requester, wxGraphicsContext* context, wxDC* dc,
                               CustomMark& mark, Montaz& montaz, int placement, int sheetNumber,
                               bool back, wxString& text)
{
    // Without a view the measuring view has one device unit per point.
    const MontazView measuring = MeasuringView(nullptr, units);
    double size = measuring.PointsToScreen(mark.height, units);
    RadekArray lines;
    TextAttrArray runs;
    double width = 0.0;
    FRect rect;
    if (mark.kind == CustomMark::KindText)
    {
        text = LayoutTextMark(requester, context, dc, mark, nullptr, &montaz, rect, placement, size,
                              sheetNumber, lines, false, back, runs, width, FRect(), 0);
        return width;
    }
    if (mark.kind != CustomMark::KindNumber)
    {
        text.clear();
        return 0.0;
    }
    // As the drawing measures a number: one run of the mark's own format.
    text = mark.GetNumberText(sheetNumber, placement, back, false);
    if (size <= 0.0)
        size = SmallestSize;
    TextAttr attr = GetMarkBaseFormat(mark, &montaz, false);
    attr.id = 0;
    attr.SetSize(size, size);
    runs.Add(attr);
    MeasureMarkTextLines(requester, context, dc, mark, measuring, size, text, rect, lines, width,
                         runs, lastfont);
    return width;
}
