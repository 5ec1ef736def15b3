#include "Montaz.h"

#include "CustomMark.h"
#include "CustomMarks.h"

#include <algorithm>

void Montaz::DragSelectedMarks(double dx, double dy, int handle, int flags)
{
    // The marks place themselves on the current sheet, which must exist.
    currentsheet = std::max(1, std::min(currentsheet, std::max(1, sheetcount)));
    marks.DragSelectedMarks(dx, dy, handle, flags);
}

void Montaz::TransformSelectedMarks(int mode, double a, double b, const FPoint&, int handleCode,
                                    bool aspectKey, bool back)
{
    currentsheet = std::max(1, std::min(currentsheet, std::max(1, sheetcount)));
    const CustomMark* mark = marks.GetCustomMarks().GetSingleSelected();
    if (!mark)
        return;
    // The resize scales the box the mark had when the drag began.
    marks.TransformSelectedMark(mode == 1, a, b, mark->dragRect.width, mark->dragRect.height,
                                handleCode, *this, aspectKey ? 1 : 0, currentsheet, back);
}
