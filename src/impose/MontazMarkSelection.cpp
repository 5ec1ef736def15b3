// Keeping the selected positions and the positions of the selected custom
// marks in step while marks are edited on the canvas.

#include "Montaz.h"

#include "CustomMarks.h"
#include "RecomputeServices.h"

#include <algorithm>

namespace
{
// Canvas tools under which selecting positions assigns them to the marks.
bool IsMarkPositionTool(int tool) { return tool >= 10 && tool <= 12; }

// Side marks and strips sit beside the content, never on positions.
bool TakesPositions(const CustomMark& mark)
{
    return mark.kind != CustomMark::KindSide && mark.kind != CustomMark::KindStrip;
}

bool Contains(const std::vector<int32_t>& list, int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The positions assigned to the one selected mark: its list, or its single
// position when it has no list.
std::vector<int32_t> SelectedMarkPositions(const CustomMarks& marks)
{
    std::vector<int32_t> list;
    if (!marks.HasSelection() || marks.HasSeveralSelected())
        return list;
    const CustomMark* mark = marks.GetMark(marks.GetLastSelected());
    if (!mark)
        return list;
    if (!mark->positions.positionList.empty())
        list = mark->positions.positionList;
    else if (mark->positions.singlePosition >= 0)
        list.push_back(mark->positions.singlePosition);
    return list;
}

// Gives the mark the listed positions; an empty list comes back with the
// mark's own position. The mark's edit place follows the list.
void AssignPositions(CustomMark& mark, std::vector<int32_t>& list)
{
    mark.positions.SetPositions(list);
    if (!Contains(list, mark.selectedAt) && !list.empty())
    {
        mark.selectedAt = list.front();
        mark.selectedBack = false;
    }
}
} // namespace

void Montaz::SelectPositionsOfSelectedMarks()
{
    CustomMarks& list = marks.GetCustomMarks();
    list.ClampPositions(static_cast<int>(GetPositionCount()));
    const std::vector<int32_t> chosen = SelectedMarkPositions(list);
    if (chosen.empty())
    {
        SyncMarkPositionSelection();
        return;
    }
    for (Pozice& p : positions)
        p.selectedfront = p.selectedback = false;
    for (const int32_t index : chosen)
        if (index >= 0 && static_cast<unsigned>(index) < GetPositionCount())
            positions[static_cast<unsigned>(index)].selectedfront =
                positions[static_cast<unsigned>(index)].selectedback = true;
}

void Montaz::SyncMarkPositionSelection()
{
    if (!IsMarkPositionTool(GetCanvasToolCode(*this)))
        return;

    std::vector<int32_t> selected;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
        if (positions[i].selectedfront || (positions[i].selectedback && !onesided))
            selected.push_back(static_cast<int32_t>(i));

    CustomMarks& list = marks.GetCustomMarks();
    std::vector<int32_t> assigned = selected;
    if (list.HasSelection())
    {
        CustomMark* single = list.GetMark(list.GetLastSelected());
        if (!list.HasSeveralSelected() && single)
        {
            if (TakesPositions(*single))
                AssignPositions(*single, assigned);
        }
        else
        {
            // One list for all: a mark given none hands back its own
            // position, which the marks after it then take too.
            for (int i = 0; i < list.GetCount(); ++i)
            {
                CustomMark& mark = *list.GetMark(i);
                if (mark.selected && TakesPositions(mark))
                    AssignPositions(mark, assigned);
            }
        }
    }

    if (!Contains(assigned, marks.editsheet))
    {
        marks.editsheet = assigned.empty() ? -3 : assigned.front();
        marks.editback = false;
    }
    if (selected.empty())
        for (const int32_t index : assigned)
            if (index >= 0 && static_cast<unsigned>(index) < GetPositionCount())
                positions[static_cast<unsigned>(index)].selectedfront =
                    positions[static_cast<unsigned>(index)].selectedback = true;
}
