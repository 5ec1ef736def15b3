#include "Krizky.h"

#include "Barvy.h"

bool Krizky::PositionHasVariableMark(int position) const
{
    if (!AreCustomMarksShown())
        return false;
    for (int i = 0; i < custommarks.GetCount(); ++i)
    {
        const CustomMark& mark = *custommarks.GetMark(i);
        if (mark.positions.IsOnPositions() && mark.positions.IsOnPosition(position) &&
            mark.VariesPerSheet())
            return true;
    }
    return false;
}

// The side and the first, last and group bits of sideFlags already say
// which sheet side is drawn; the sheet number, the imposition and the
// marks flag matter to the printer's own marks, which bring no colours of
// their own here.
void Krizky::CollectColours(Barvy& colours, int sideFlags, int /*sheet*/, bool /*back*/,
                            bool grouped, const Montaz* /*imposition*/, bool /*marksFlag*/) const
{
    if (!AreCustomMarksShown())
        return;
    for (int i = 0; i < custommarks.GetCount(); ++i)
    {
        const CustomMark& mark = *custommarks.GetMark(i);
        if (!mark.IsShownOnSheet(static_cast<uint32_t>(sideFlags), grouped))
            continue;
        if (!mark.fillColour.IsNone())
            colours.AddOrUpdate(mark.fillColour, false, false);
        if (!mark.outlineColour.IsNone())
            colours.AddOrUpdate(mark.outlineColour, false, false);
    }
}

bool Krizky::IsSameCustomMarks(const Krizky& other) const
{
    return custommarks.IsEqual(other.custommarks) && importfile.IsSameAs(other.importfile);
}
