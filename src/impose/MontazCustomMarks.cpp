// Placing the custom marks of a sheet: which sheet side is being drawn, and
// the frames the marks stand in.

#include "Montaz.h"

#include "CustomMarks.h"

#include <algorithm>

// Builds the set of sheet conditions that hold for this side; PlaceCustomMarks passes it on with
// each frame.
uint32_t Montaz::GetCustomMarkSheetMask(int sheet, bool back) const
{
    uint32_t mask = back ? CustomMark::ShowBack : CustomMark::ShowFront;
    // Without a sheet count every sheet counts as the last one, and sheet 1 as the first as well.
    if (sheetcount <= 0)
        mask |= sheet == 1 ? CustomMark::ShowFirstSheet | CustomMark::ShowLastSheet
                           : CustomMark::ShowLastSheet;
    else
    {
        if (sheet == 1)
            mask |= CustomMark::ShowFirstSheet;
        if (sheet == sheetcount)
            mask |= CustomMark::ShowLastSheet;
    }
    if (groupssheet)
    {
        // Only the two group bits are taken over, so other flags of the record cannot select
        // marks.
        if (const PoziceStrany* record = sheets.GetSheet(sheet))
            mask |= static_cast<uint32_t>(record->flags) &
                    (CustomMark::ShowFirstOfGroup | CustomMark::ShowLastOfGroup);
    }
    return mask;
}

// Place -1 is the sheet, -2 the trim box, and 0 upwards a position; other values give an empty
// frame. The sheet frame is the same for both sides.
FRect Montaz::GetCustomMarkFrame(int place, bool back) const
{
    if (place == -1)
        return sheetrect;
    if (place == -2)
        return GetTrimBoxRect(back);
    if (place < 0 || static_cast<unsigned>(place) >= GetPositionCount())
        return FRect();
    FRect rect = GetPosition(static_cast<unsigned>(place)).GetRect();
    if (back)
    {
        // The back is seen turned over, mirrored as the trim box is.
        const double extent =
            std::max(sheetrect.x + sheetrect.width, arearect.x + arearect.width);
        // With an extent of 1000, a position at 100 that is 200 wide moves to 700.
        rect.x = extent - (rect.x + rect.width);
    }
    return rect;
}

void Montaz::PlaceCustomMarks(int sheet)
{
    CustomMarks& list = marks.GetCustomMarks();
    // The extent is reset once, before both passes, so that it covers the front and the back
    // together.
    list.ResetExtent();
    for (int pass = 0; pass < (onesided ? 1 : 2); ++pass)
    {
        const bool back = pass == 1;
        const uint32_t mask = GetCustomMarkSheetMask(sheet, back);
        list.GrowExtent(mask, GetCustomMarkFrame(-1, back), -1, 0, this, sheet);
        list.GrowExtent(mask, GetCustomMarkFrame(-2, back), -2, 0, this, sheet);
        for (unsigned i = 0; i < GetPositionCount(); ++i)
        {
            const int place = static_cast<int>(i);
            list.GrowExtent(mask, GetCustomMarkFrame(place, back), place,
                            GetPosition(i).GetSideRotation(back), this, sheet);
        }
    }
}
