// Selecting custom marks on the canvas: which mark lies under a point or
// inside a rubber band, which handle of the selection is under the cursor,
// and the frames and handles drawn around the selected marks.

#include "Krizky.h"

#include "CustomMarks.h"

bool Krizky::ClearMarkSelection()
{
    const bool any = custommarks.Deselect(-1);
    custommarks.UpdateSelectionSummary();
    return any;
}

bool Krizky::CanMoveSelectionUp() const
{
    // A selected mark before an unselected one can move towards the end.
    bool seenSelected = false;
    for (int i = 0; i < custommarks.GetCount(); ++i)
    {
        const bool selected = custommarks.GetMark(i)->selected;
        if (selected)
            seenSelected = true;
        else if (seenSelected)
            return true;
    }
    return false;
}

bool Krizky::CanMoveSelectionDown() const
{
    bool seenUnselected = false;
    for (int i = 0; i < custommarks.GetCount(); ++i)
    {
        const bool selected = custommarks.GetMark(i)->selected;
        if (!selected)
            seenUnselected = true;
        else if (seenUnselected)
            return true;
    }
    return false;
}
