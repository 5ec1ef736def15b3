// The drawing order of the selected custom marks.

#include "CustomMarks.h"

#include <utility>

namespace
{

// One step: each selected mark passes the unselected neighbour on the
// given side when both lie in the same layer. Scans from the side it moves
// to, so that a selected run moves as a whole.
bool StepSelected(OwningArray<CustomMark>& marks, bool up)
{
    const int count = static_cast<int>(marks.GetCount());
    bool moved = false;
    for (int k = 0; k + 1 < count; ++k)
    {
        const int i = up ? count - 2 - k : k + 1;
        const int other = up ? i + 1 : i - 1;
        CustomMark& mark = marks[static_cast<std::size_t>(i)];
        CustomMark& neighbour = marks[static_cast<std::size_t>(other)];
        if (!mark.selected || neighbour.selected || mark.onBackground != neighbour.onBackground)
            continue;
        std::swap(mark, neighbour);
        moved = true;
    }
    return moved;
}

// One step, or steps until nothing moves any more.
bool StepSelectedRepeatedly(OwningArray<CustomMark>& marks, bool up, bool fully)
{
    bool moved = false;
    while (StepSelected(marks, up))
    {
        moved = true;
        if (!fully)
            break;
    }
    return moved;
}

} // namespace

bool CustomMarks::MoveSelectedUp(bool fully)
{
    const bool moved = StepSelectedRepeatedly(marks, true, fully);
    if (moved)
        UpdateSelectionSummary();
    return moved;
}

bool CustomMarks::MoveSelectedDown(bool fully)
{
    const bool moved = StepSelectedRepeatedly(marks, false, fully);
    if (moved)
        UpdateSelectionSummary();
    return moved;
}
