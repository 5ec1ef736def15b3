/*
 * Carries one drag of the selected custom marks from press to release. Begin records each mark's
 * id and offsets, MoveTo passes on the total movement and then updates the linked copies, and End
 * compares the marks with the recorded offsets to decide whether an undo step is due. Begin must
 * come first, since without an imposition the other calls do nothing.
 */
#include "MarkDrag.h"

#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "TextTable.h"

#include <cmath>

void MarkDrag::Begin(Montaz& target)
{
    imposition = &target;
    starts.clear();
    // The copies are recognised only while they still equal their source,
    // so they are gathered before anything moves.
    target.RefreshDragLinks();
    std::vector<CustomMark*> selected;
    target.GetKrizky().GetCustomMarks().GetSelected(selected);
    for (CustomMark* mark : selected)
    {
        mark->BeginDrag(&target);
        starts.push_back(Start{mark->id, mark->offsetX, mark->offsetY});
    }
}

void MarkDrag::MoveTo(double dx, double dy, int handle, int flags)
{
    if (!imposition || starts.empty())
        return;
    imposition->DragSelectedMarks(dx, dy, handle, flags);
    imposition->UpdateLinkedMarks(imposition->linkedmarks);
}

bool MarkDrag::HasMoved() const
{
    if (!imposition)
        return false;
    const CustomMarks& list = imposition->GetKrizky().GetCustomMarks();
    for (const Start& start : starts)
    {
        const CustomMark* mark = list.FindById(start.markId);
        // A mark deleted during the drag is no longer found by its id and does not count as moved.
        if (!mark)
            continue;
        const int unit = mark->lengthUnit;
        if (!IsEqualInUnit(mark->offsetX, start.offsetX, unit) ||
            !IsEqualInUnit(mark->offsetY, start.offsetY, unit))
            return true;
    }
    return false;
}

bool MarkDrag::End()
{
    // Asked first, because HasMoved needs both imposition and starts, which are reset below.
    const bool moved = HasMoved();
    Montaz* target = imposition;
    imposition = nullptr;
    if (!target)
        return false;
    starts.clear();
    target->linkedmarks.Clear();
    if (moved && target->document)
    {
        target->document->PushUndo(GetTextForKey(wxS("UNDO/CUSTOMMARKMOVE")));
        target->document->RefreshViews(true, false);
    }
    return moved;
}
