/*
 * Records in each mark the sheet, position and show-on flags it is being filled for, and tells
 * whether any of these differed from what the mark held.
 */
#include "CustomMarks.h"

namespace
{

bool Hand(CustomMark& mark, uint32_t front, uint32_t back, int sheet, int position)
{
    if (mark.fillSheet == sheet && mark.fillPosition == position &&
        mark.fillFrontFlags == front && mark.fillBackFlags == back)
        return false;
    mark.fillSheet = sheet;
    mark.fillPosition = position;
    mark.fillFrontFlags = front;
    mark.fillBackFlags = back;
    return true;
}

} // namespace

// Position -1 stands for the sheet itself; a one-sided job clears the back flags.
bool CustomMarks::SetSheetFlags(uint32_t front, uint32_t back, int sheet, bool oneSided,
                                bool /*grouped*/)
{
    bool changed = false;
    for (CustomMark& mark : marks)
        changed |= Hand(mark, front, oneSided ? 0u : back, sheet, -1);
    return changed;
}

bool CustomMarks::SetPositionFlags(uint32_t front, uint32_t back, int sheet, int position,
                                   int /*side*/, bool /*frontFlag*/, bool /*grouped*/,
                                   const std::vector<int>* /*marked*/, int /*page*/)
{
    bool changed = false;
    // The compound assignment has no short circuit, so later marks are still updated after the
    // first change.
    for (CustomMark& mark : marks)
        changed |= Hand(mark, front, back, sheet, position);
    return changed;
}
