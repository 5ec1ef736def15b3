#include "Montaz.h"

#include <algorithm>

void Montaz::DragSelectedMarks(double dx, double dy, int handle, int flags)
{
    // The marks place themselves on the current sheet, which must exist.
    currentsheet = std::max(1, std::min(currentsheet, std::max(1, sheetcount)));
    marks.DragSelectedMarks(dx, dy, handle, flags);
}
