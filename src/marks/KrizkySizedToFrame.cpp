// A rectangle or line mark whose size follows the frame it stands in.

#include "CustomMarkCommands.h"
#include "CustomMarks.h"
#include "Krizky.h"
#include "Montaz.h"

namespace
{

// The frame the mark stands in: the sheet, the trim box, or the position it
// was last selected on (the imposition's current position when that is no
// position).
FRect FrameOf(const CustomMark& mark, const Montaz& imposition)
{
    if (mark.IsOnSheet())
        return imposition.sheetrect;
    if (mark.IsOnTrim())
        return imposition.trimbox;
    int position = mark.selectedAt;
    if (position < 0 || static_cast<unsigned>(position) >= imposition.GetPositionCount())
        position = imposition.currentposition;
    if (position < 0 || static_cast<unsigned>(position) >= imposition.GetPositionCount())
        return FRect();
    return imposition.GetPosition(static_cast<unsigned>(position)).GetRect();
}

} // namespace

bool Krizky::SetMarkSizedToFrame(bool on, Montaz& imposition)
{
    CustomMark* mark = GetSelectedMark();
    if (!mark || !mark->IsRectOrLine() || mark->sizedToFrame == on)
        return false;
    OwningArray<CustomLinked> links;
    CollectMarkLinks(imposition, links);
    if (mark->kind == CustomMark::KindLine)
    {
        // A line sized to its frame keeps its length as the difference to
        // the frame's extent along it: the drawn line stays as long.
        const FRect frame = FrameOf(*mark, imposition);
        const double extent = mark->GetSubkind() == 1 ? frame.height : frame.width;
        mark->width = on ? mark->width - extent : mark->width + extent;
    }
    mark->SetSheetSized(on);
    UpdateMarkLinks(imposition, links);
    return true;
}
