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

bool MarkDrag::End()
{
    Montaz* target = imposition;
    imposition = nullptr;
    if (!target)
        return false;
    CustomMarks& list = target->GetKrizky().GetCustomMarks();
    bool moved = false;
    for (const Start& start : starts)
    {
        const CustomMark* mark = list.FindById(start.markId);
        if (!mark)
            continue;
        const int unit = mark->lengthUnit;
        moved = moved || !IsEqualInUnit(mark->offsetX, start.offsetX, unit) ||
                !IsEqualInUnit(mark->offsetY, start.offsetY, unit);
    }
    starts.clear();
    target->linkedmarks.Clear();
    if (moved && target->document)
    {
        target->document->PushUndo(GetTextForKey(wxS("UNDO/CUSTOMMARKMOVE")));
        target->document->RefreshViews(true, false);
    }
    return moved;
}
