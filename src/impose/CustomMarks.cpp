/*
 * Holds an ordered list of marks together with its selection, its drawing order and its length and
 * line units. The order splits into a background block followed by a foreground block, and the
 * layer methods work on either side of the index FirstForeground finds. Each mark carries its own
 * selected flag, while anySelected, severalSelected and lastSelected are a summary of those flags
 * that many methods read instead of the list, so code that changes flags or order has to call
 * UpdateSelectionSummary afterwards. Adding or removing marks ends in NoteMarksChanged, which
 * refreshes the cached flags and sets stale until ValidateVariableMarks runs again.
 */
#include "CustomMarks.h"

#include "CustomMarkGeometry.h"
#include "ImportFile.h"
#include "LengthUnit.h"
#include "Montaz.h"

#include <algorithm>
#include <cmath>

namespace
{

// The shift of a duplicated mark: 5 mm in the list's unit.
double FiveMillimetres(int unit)
{
    // Units 3 and 4 give about 0.197 and units 5 and 6 about 14.17; a code without a case is taken
    // as millimetres.
    switch (unit)
    {
    case 2:
        return 0.5;
    case 3:
    case 4:
        return 5.0 / 25.4;
    case 5:
    case 6:
        return 5.0 / 0.3527777777777778;
    default:
        return 5.0;
    }
}

// An empty name and the four process names, compared without regard to case, are not spot names,
// so "black" gives false and "Gold" gives true.
bool IsSpotName(const wxString& name)
{
    static const wxString process[] = {wxS("Cyan"), wxS("Magenta"), wxS("Yellow"), wxS("Black")};
    if (name.empty())
        return false;
    for (const wxString& p : process)
    {
        if (name.CmpNoCase(p) == 0)
            return false;
    }
    return true;
}

bool IsOnSheetOrTrim(const CustomMark& mark)
{
    return mark.positions.IsOnSheet() || mark.positions.IsOnTrim();
}

} // namespace

CustomMarks::CustomMarks(int lengthUnit, int lineUnit) : lengthUnit(lengthUnit), lineUnit(lineUnit)
{
}

// ---------------------------------------------------------------------------
// List management

CustomMark* CustomMarks::GetMark(int index)
{
    // An index out of range gives null, which lets callers pass lastSelected straight in even when
    // it is -1.
    if (index < 0 || index >= GetCount())
        return nullptr;
    return &marks[static_cast<std::size_t>(index)];
}

const CustomMark* CustomMarks::GetMark(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return &marks[static_cast<std::size_t>(index)];
}

// The first match wins. AddLoadedMark keeps an id that comes with a mark without looking for a
// duplicate, so uniqueness rests on the loaded data.
CustomMark* CustomMarks::FindById(int id)
{
    for (CustomMark& mark : marks)
    {
        if (mark.id == id)
            return &mark;
    }
    return nullptr;
}

const CustomMark* CustomMarks::FindById(int id) const
{
    for (const CustomMark& mark : marks)
    {
        if (mark.id == id)
            return &mark;
    }
    return nullptr;
}

// One above the largest id in use: ids 4 and 7 give 8, an empty list gives 0. The id of a deleted
// mark is handed out again if it was the largest.
int CustomMarks::NextId() const
{
    int largest = -1;
    for (const CustomMark& mark : marks)
        largest = std::max(largest, static_cast<int>(mark.id));
    return largest + 1;
}

// To be called after marks are added or removed. MarkChanged is the smaller variant for an edit
// within a mark and leaves hasBackground as it was.
void CustomMarks::NoteMarksChanged()
{
    UpdateBackgroundFlag();
    stale = true;
    UpdateTokenFlags();
}

void CustomMarks::UpdateTokenFlags()
{
    // Both flags start from false so that they also drop when the last mark that set them is gone.
    restartsSheetNumbers = false;
    restartsGroupNumbers = false;
    for (const CustomMark& mark : marks)
    {
        restartsSheetNumbers = restartsSheetNumbers || mark.restartsSheetNumbers;
        restartsGroupNumbers = restartsGroupNumbers || mark.restartsGroupNumbers;
    }
}

void CustomMarks::UpdateBackgroundFlag()
{
    hasBackground = std::any_of(marks.begin(), marks.end(),
                                [](const CustomMark& mark) { return mark.onBackground; });
}

void CustomMarks::MarkChanged()
{
    stale = true;
    UpdateTokenFlags();
}

// Records where the mark was picked: -2 for the trim, -1 for the sheet, otherwise the index of a
// position. For a mark on positions, a position of -2 or -1 becomes 0, while anything lower, such
// as the -3 some callers pass, keeps the place and side the mark already had.
void CustomMarks::SelectWithPlace(CustomMark& mark, int position, bool back)
{
    mark.selected = true;
    if (mark.positions.IsOnTrim())
        mark.selectedAt = -2;
    else if (mark.positions.IsOnSheet())
        mark.selectedAt = -1;
    else if (position >= -2)
    {
        mark.selectedAt = std::max(position, 0);
        mark.selectedBack = back;
    }
    // A new selection starts with no edge held from an earlier drag.
    mark.dragEdgeH = false;
    mark.dragEdgeV = false;
}

// Clears the flags only; the summary still describes the old selection until
// UpdateSelectionSummary runs.
void CustomMarks::DeselectAll()
{
    for (CustomMark& mark : marks)
        mark.selected = false;
}

CustomMark& CustomMarks::AddNewMark(int kind)
{
    DeselectAll();
    CustomMark mark(kind, lengthUnit, lineUnit);
    mark.id = NextId();
    marks.Add(mark);
    // The local object is not the one in the list, so selecting and returning must go through the
    // list's own element.
    CustomMark& added = marks.Last();
    SelectWithPlace(added, 0, false);
    UpdateSelectionSummary();
    NoteMarksChanged();
    return added;
}

CustomMark& CustomMarks::AddMark(const CustomMark& mark, bool keepSelection)
{
    if (!keepSelection)
        DeselectAll();
    // Taken before the insertion so that the id the mark arrives with does not count: with a
    // largest id of 4, a mark arriving with id 90 becomes 5.
    const int id = NextId();
    std::size_t index = marks.GetCount();
    // A background mark goes to the end of the background block, just before the first foreground
    // mark; appending it would break the split into two blocks.
    if (mark.onBackground)
        index = static_cast<std::size_t>(FirstForeground());
    marks.Insert(mark, index);
    CustomMark& copy = marks[index];
    copy.id = id;
    if (!keepSelection)
        DeselectAll();
    SelectWithPlace(copy, 0, false);
    UpdateSelectionSummary();
    NoteMarksChanged();
    return copy;
}

// Unlike AddMark, this keeps a non-negative id, the stored selected flag and the incoming order.
// The mark goes to the end whatever its layer, so background marks have to be loaded before
// foreground ones.
CustomMark& CustomMarks::AddLoadedMark(const CustomMark& mark)
{
    const int id = mark.id < 0 ? NextId() : static_cast<int>(mark.id);
    marks.Add(mark);
    CustomMark& copy = marks.Last();
    copy.id = id;
    UpdateSelectionSummary();
    NoteMarksChanged();
    return copy;
}

// Returns false and removes nothing when the summary holds no valid selection. variablePdf, if
// given, tells whether a variable PDF mark was among those deleted.
bool CustomMarks::DeleteSelected(bool* variablePdf)
{
    if (variablePdf)
        *variablePdf = false;
    if (!anySelected || lastSelected < 0 || lastSelected >= GetCount())
        return false;
    // Running from the end keeps the indices still to be visited, and lastSelected among them,
    // valid while marks are removed.
    for (int i = GetCount() - 1; i >= 0; --i)
    {
        const CustomMark& mark = marks[static_cast<std::size_t>(i)];
        const bool chosen = severalSelected ? mark.selected : i == lastSelected;
        if (!chosen)
            continue;
        // Must be read before RemoveAt, because mark refers to the element about to go.
        if (variablePdf && mark.kind == CustomMark::KindPdf && mark.IsVariable())
            *variablePdf = true;
        marks.RemoveAt(static_cast<std::size_t>(i));
    }
    UpdateSelectionSummary();
    NoteMarksChanged();
    return true;
}

bool CustomMarks::Clear(bool* variablePdf)
{
    // Has to look at the marks before they are cleared. The return value tells whether there was
    // anything to clear.
    if (variablePdf)
    {
        *variablePdf = std::any_of(marks.begin(), marks.end(), [](const CustomMark& mark) {
            return mark.kind == CustomMark::KindPdf && mark.IsVariable();
        });
    }
    const bool had = !marks.IsEmpty();
    marks.Clear();
    anySelected = false;
    severalSelected = false;
    lastSelected = -1;
    NoteMarksChanged();
    return had;
}

// Puts a shifted copy right after each selected mark, and so in the same layer, and moves the
// selection from the sources to the copies.
bool CustomMarks::DuplicateSelected()
{
    const double shift = FiveMillimetres(lengthUnit);
    bool any = false;
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
    {
        if (!marks[i].selected)
            continue;
        const int id = NextId();
        marks.Insert(marks[i], i + 1);
        // Both references are taken after the insertion, which may move the elements.
        CustomMark& source = marks[i];
        CustomMark& copy = marks[i + 1];
        copy.id = id;
        // The sign follows the anchor. In millimetres an offsetX of 10 becomes 15, or 5 when
        // anchorH is 2; an offsetY of 10 becomes 5, or 15 when anchorV is 2.
        copy.offsetX = source.offsetX + (copy.anchorH == 2 ? -shift : shift);
        copy.offsetY = source.offsetY + (copy.anchorV == 2 ? shift : -shift);
        copy.changed = 1;
        // The value -3 keeps the place and side copied from the source when the mark sits on
        // positions.
        SelectWithPlace(copy, -3, false);
        source.selected = false;
        any = true;
        // Steps over the copy. It is selected by now, so visiting it would duplicate it again
        // without end.
        ++i;
    }
    UpdateSelectionSummary();
    if (any)
        NoteMarksChanged();
    return any;
}

// Compares mark by mark in list order, so the same marks in another order are not equal.
bool CustomMarks::IsEqual(const CustomMarks& other) const
{
    if (marks.GetCount() != other.marks.GetCount())
        return false;
    for (std::size_t i = 0; i < marks.GetCount(); ++i)
    {
        if (!marks[i].IsEqual(other.marks[i]))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Selection

void CustomMarks::UpdateSelectionSummary()
{
    // lastSelected ends as the highest selected index, not the mark picked most recently: with
    // marks 1 and 4 selected, severalSelected is true and lastSelected is 4.
    anySelected = false;
    severalSelected = false;
    lastSelected = -1;
    for (int i = 0; i < GetCount(); ++i)
    {
        if (!marks[static_cast<std::size_t>(i)].selected)
            continue;
        if (anySelected)
            severalSelected = true;
        anySelected = true;
        lastSelected = i;
    }
}

// Returns true only when the mark ends up selected, so toggling one off gives false. toggle keeps
// the other marks as keepOthers does. Without either, an index out of range simply clears the
// selection.
bool CustomMarks::SelectMark(int index, bool keepOthers, bool toggle)
{
    if (!keepOthers && !toggle)
        DeselectAll();
    bool result = false;
    if (CustomMark* mark = GetMark(index))
    {
        if (toggle && mark->selected)
            mark->selected = false;
        else
        {
            SelectWithPlace(*mark, -3, false);
            result = true;
        }
    }
    UpdateSelectionSummary();
    return result;
}

bool CustomMarks::Deselect(int index)
{
    // A negative index stands for the whole selection, and the result tells whether there was one.
    if (index < 0)
    {
        const bool had = CountSelected() > 0;
        DeselectAll();
        UpdateSelectionSummary();
        return had;
    }
    // For a valid index the result is true as soon as something is selected, even if this mark was
    // not.
    const bool done = index < GetCount() && anySelected;
    if (done)
        marks[static_cast<std::size_t>(index)].selected = false;
    UpdateSelectionSummary();
    return done;
}

void CustomMarks::SelectAll()
{
    for (CustomMark& mark : marks)
        SelectWithPlace(mark, -3, false);
    UpdateSelectionSummary();
}

// Selects the neighbour of the current selection and returns its selectedAt. -3 means no move,
// since -1 and -2 are valid places. On -3 the selection stays as it was.
int CustomMarks::SelectAdjacent(bool towardsEnd, int* index)
{
    const int count = GetCount();
    if (count == 0)
        return -3;
    int target = -1;
    if (anySelected && !severalSelected && lastSelected >= 0 && lastSelected < count)
    {
        if (index)
            *index = lastSelected;
        target = towardsEnd ? lastSelected + 1 : lastSelected - 1;
    }
    else if (anySelected)
    {
        if (index)
            *index = -1;
        // From several marks the step starts at the outer edge of the selection: with 2 and 5
        // selected, going towards the end gives 6 and the other way gives 1.
        int first = -1;
        int last = -1;
        for (int i = 0; i < count; ++i)
        {
            if (!marks[static_cast<std::size_t>(i)].selected)
                continue;
            if (first < 0)
                first = i;
            last = i;
        }
        target = towardsEnd ? last + 1 : first - 1;
    }
    else
        target = towardsEnd ? count - 1 : 0;
    // Checked before DeselectAll so that a step past either end does not lose the selection.
    if (target < 0 || target >= count)
        return -3;
    DeselectAll();
    CustomMark& mark = marks[static_cast<std::size_t>(target)];
    SelectWithPlace(mark, 0, false);
    UpdateSelectionSummary();
    if (index)
        *index = target;
    return mark.selectedAt;
}

// Deselects every mark with another id, so an unknown id leaves nothing selected and index at -1.
void CustomMarks::SelectById(int id, int position, bool back, int* index)
{
    if (index)
        *index = -1;
    for (int i = 0; i < GetCount(); ++i)
    {
        CustomMark& mark = marks[static_cast<std::size_t>(i)];
        if (mark.id == id)
        {
            SelectWithPlace(mark, std::max(position, 0), back);
            if (index)
                *index = i;
        }
        else
            mark.selected = false;
    }
    UpdateSelectionSummary();
}

// The three vectors run in parallel by entry. Missing entries in the shorter ones count as
// position 0 and front side: ids {7, 3} with positions {4} puts mark 7 at 4 and mark 3 at 0. If an
// id is listed twice, its first entry counts.
void CustomMarks::SelectByIds(const std::vector<int>& ids, std::vector<int>& positions,
                              const std::vector<bool>& backs)
{
    for (CustomMark& mark : marks)
    {
        const auto found = std::find(ids.begin(), ids.end(), static_cast<int>(mark.id));
        if (found == ids.end())
        {
            mark.selected = false;
            continue;
        }
        const std::size_t entry = static_cast<std::size_t>(found - ids.begin());
        const int position = entry < positions.size() ? std::max(positions[entry], 0) : 0;
        const bool back = entry < backs.size() && backs[entry];
        SelectWithPlace(mark, position, back);
        // Hands back the place really used, which is -1 or -2 for a mark on the sheet or trim
        // whatever was asked for.
        if (entry < positions.size())
            positions[entry] = mark.selectedAt;
    }
    UpdateSelectionSummary();
}

// Appends to the vectors without clearing them, in list order. SelectByIds can restore the result,
// since it works out the -1 and -2 of sheet and trim marks anew.
void CustomMarks::GetSelectionIds(std::vector<int>& ids, std::vector<int>& positions,
                                  std::vector<bool>& backs) const
{
    for (const CustomMark& mark : marks)
    {
        if (!mark.selected)
            continue;
        ids.push_back(mark.id);
        positions.push_back(mark.selectedAt);
        backs.push_back(mark.selectedBack);
    }
}

// Appends the selected marks to out in list order. It trusts the summary, so that must be up to
// date; CountSelected reads the flags themselves.
void CustomMarks::GetSelected(std::vector<CustomMark*>& out)
{
    if (!anySelected)
        return;
    if (!severalSelected)
    {
        if (CustomMark* mark = GetMark(lastSelected))
            out.push_back(mark);
        return;
    }
    for (CustomMark& mark : marks)
    {
        if (mark.selected)
            out.push_back(&mark);
    }
}

CustomMark* CustomMarks::GetSingleSelected()
{
    return anySelected && !severalSelected ? GetMark(lastSelected) : nullptr;
}

const CustomMark* CustomMarks::GetSingleSelected() const
{
    return anySelected && !severalSelected ? GetMark(lastSelected) : nullptr;
}

int CustomMarks::CountSelected() const
{
    return static_cast<int>(std::count_if(marks.begin(), marks.end(),
                                          [](const CustomMark& mark) { return mark.selected; }));
}

// ---------------------------------------------------------------------------
// Layers and drawing order

int CustomMarks::FirstForeground() const
{
    // The boundary between the layers: 0 when there is no background block, the count when all
    // marks are in the background. It only separates the layers if background marks come first.
    for (int i = 0; i < GetCount(); ++i)
    {
        if (!marks[static_cast<std::size_t>(i)].onBackground)
            return i;
    }
    return GetCount();
}

// Gives the layer holding index as a range whose end is not included. With five marks and a
// boundary of 2, index 1 gives 0 to 2 and index 3 gives 2 to 5. If all marks share a layer, the
// range is the whole list.
void CustomMarks::GetLayer(int index, int& start, int& end) const
{
    const int boundary = FirstForeground();
    if (boundary == GetCount() || boundary == 0)
    {
        start = 0;
        end = GetCount();
    }
    else if (index < boundary)
    {
        start = 0;
        end = boundary;
    }
    else
    {
        start = boundary;
        end = GetCount();
    }
}

namespace
{

// Rebuilds the list in the order given as old indices, and moves the
// caller's index with its mark.
void ApplyOrder(OwningArray<CustomMark>& marks, const std::vector<int>& order, int* current)
{
    // order must name each old index once, or marks are lost or doubled. With order {0, 2, 1} a
    // current of 2 becomes 1. Old indices in lastSelected are void afterwards.
    OwningArray<CustomMark> reordered;
    int newCurrent = current ? *current : -1;
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        reordered.Add(marks[static_cast<std::size_t>(order[i])]);
        if (current && order[i] == *current)
            newCurrent = static_cast<int>(i);
    }
    marks = reordered;
    if (current)
        *current = newCurrent;
}

std::vector<int> Identity(int count)
{
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        order[static_cast<std::size_t>(i)] = i;
    return order;
}

} // namespace

// to is the final index, counted after the mark is taken out: moving 0 to 2 among four marks gives
// 1, 2, 0, 3. Both indices must lie in the list. Layers are not looked at, so the caller keeps to
// the range of GetLayer.
void CustomMarks::MoveMark(int from, int to, int* current)
{
    std::vector<int> order = Identity(GetCount());
    order.erase(order.begin() + from);
    order.insert(order.begin() + to, from);
    ApplyOrder(marks, order, current);
}

// Moves the selected marks towards the start of their own layer, so none crosses the boundary.
// Returns true whenever there is a selection, even if it was already at the start.
bool CustomMarks::SendBackward(bool allTheWay, int* current)
{
    if (!anySelected)
        return false;
    const int count = GetCount();
    std::vector<int> order = Identity(count);
    // Looks marks up by their old index, which works because marks stays untouched until
    // ApplyOrder.
    auto isSelected = [&](int old) { return marks[static_cast<std::size_t>(old)].selected; };
    const int boundary = FirstForeground();
    std::vector<std::pair<int, int>> layers;
    if (boundary == 0 || boundary == count)
        layers.emplace_back(0, count);
    else
    {
        layers.emplace_back(0, boundary);
        layers.emplace_back(boundary, count);
    }
    for (const auto& layer : layers)
    {
        auto first = order.begin() + layer.first;
        auto last = order.begin() + layer.second;
        if (allTheWay)
            std::stable_partition(first, last, isSelected);
        else
        {
            // Going upwards moves a run of selected marks as one block: with 2 and 3 selected in
            // 0, 1, 2, 3 the result is 0, 2, 3, 1. A selected mark behind another selected one is
            // not swapped, so a block at the start keeps its order.
            for (int i = layer.first + 1; i < layer.second; ++i)
            {
                std::size_t at = static_cast<std::size_t>(i);
                if (isSelected(order[at]) && !isSelected(order[at - 1]))
                    std::swap(order[at], order[at - 1]);
            }
        }
    }
    ApplyOrder(marks, order, current);
    UpdateSelectionSummary();
    return true;
}

bool CustomMarks::BringForward(bool allTheWay, int* current)
{
    if (!anySelected)
        return false;
    const int count = GetCount();
    std::vector<int> order = Identity(count);
    auto isSelected = [&](int old) { return marks[static_cast<std::size_t>(old)].selected; };
    // The partition puts marks that satisfy the test first, so the reversed test sends the
    // selected ones to the end of the layer, in their old order.
    auto notSelected = [&](int old) { return !isSelected(old); };
    const int boundary = FirstForeground();
    std::vector<std::pair<int, int>> layers;
    if (boundary == 0 || boundary == count)
        layers.emplace_back(0, count);
    else
    {
        layers.emplace_back(0, boundary);
        layers.emplace_back(boundary, count);
    }
    for (const auto& layer : layers)
    {
        auto first = order.begin() + layer.first;
        auto last = order.begin() + layer.second;
        if (allTheWay)
            std::stable_partition(first, last, notSelected);
        else
        {
            // Mirrors SendBackward and therefore runs downwards: with 0 and 1 selected in 0, 1, 2,
            // 3 the result is 2, 0, 1, 3. Running upwards would carry one mark to the end of the
            // layer in a single call.
            for (int i = layer.second - 2; i >= layer.first; --i)
            {
                std::size_t at = static_cast<std::size_t>(i);
                if (isSelected(order[at]) && !isSelected(order[at + 1]))
                    std::swap(order[at], order[at + 1]);
            }
        }
    }
    ApplyOrder(marks, order, current);
    UpdateSelectionSummary();
    return true;
}

void CustomMarks::SetSelectionBackground(bool on, int* current)
{
    if (!anySelected)
        return;
    const int count = GetCount();
    // Which marks change layer: the one selected mark always takes the
    // value; with several only those of the other layer move.
    std::vector<bool> moving(static_cast<std::size_t>(count), false);
    for (int i = 0; i < count; ++i)
    {
        CustomMark& mark = marks[static_cast<std::size_t>(i)];
        const bool chosen = severalSelected ? mark.selected : i == lastSelected;
        if (!chosen || (severalSelected && mark.onBackground == on))
            continue;
        moving[static_cast<std::size_t>(i)] = true;
    }
    // The background block that stays, the moved marks in their order, then
    // the rest of the foreground.
    std::vector<int> stayingBackground;
    // Moved marks land at the boundary: last in the background or first in the foreground. With 0
    // and 1 in the background and 1 and 4 of five marks selected, switching the background on
    // moves only 4 and gives 0, 1, 4, 2, 3.
    std::vector<int> moved;
    std::vector<int> foreground;
    for (int i = 0; i < count; ++i)
    {
        const std::size_t at = static_cast<std::size_t>(i);
        if (moving[at])
            moved.push_back(i);
        else if (marks[at].onBackground)
            stayingBackground.push_back(i);
        else
            foreground.push_back(i);
    }
    // The flags change only after the sorting above, which still needs the old layer of the marks
    // that stay.
    for (int i : moved)
    {
        CustomMark& mark = marks[static_cast<std::size_t>(i)];
        mark.onBackground = on;
        mark.changed = 1;
    }
    std::vector<int> order = stayingBackground;
    order.insert(order.end(), moved.begin(), moved.end());
    order.insert(order.end(), foreground.begin(), foreground.end());
    ApplyOrder(marks, order, current);
    UpdateSelectionSummary();
    UpdateBackgroundFlag();
}

// Returns 0 for foreground or no selection, 1 for background and 2 when the selection holds both.
int CustomMarks::GetSelectionBackground() const
{
    if (!anySelected)
        return 0;
    if (!severalSelected)
        return GetMark(lastSelected) && GetMark(lastSelected)->onBackground ? 1 : 0;
    int value = -1;
    for (const CustomMark& mark : marks)
    {
        if (!mark.selected)
            continue;
        const int own = mark.onBackground ? 1 : 0;
        if (value >= 0 && value != own)
            return 2;
        value = own;
    }
    return std::max(value, 0);
}

// False without a selection, as is IsSelectionBackground; a selection across both layers makes
// both false.
bool CustomMarks::IsSelectionForeground() const
{
    if (!anySelected)
        return false;
    if (!severalSelected)
        return GetMark(lastSelected) && !GetMark(lastSelected)->onBackground;
    return std::none_of(marks.begin(), marks.end(), [](const CustomMark& mark) {
        return mark.selected && mark.onBackground;
    });
}

bool CustomMarks::IsSelectionBackground() const
{
    if (!anySelected)
        return false;
    if (!severalSelected)
        return GetMark(lastSelected) && GetMark(lastSelected)->onBackground;
    return std::all_of(marks.begin(), marks.end(), [](const CustomMark& mark) {
        return !mark.selected || mark.onBackground;
    });
}

// ---------------------------------------------------------------------------
// Units and geometry

void CustomMarks::SetUnits(int unit)
{
    // A unit of 0 leaves everything as it is.
    if (unit == 0)
        return;
    // The extent has no unit of its own and is held in lengthUnit, so it must be converted before
    // lengthUnit is overwritten.
    if (unit != lengthUnit)
    {
        ConvertUnitInPlace(&extent.x, lengthUnit, unit);
        ConvertUnitInPlace(&extent.y, lengthUnit, unit);
        ConvertUnitInPlace(&extent.width, lengthUnit, unit);
        ConvertUnitInPlace(&extent.height, lengthUnit, unit);
    }
    // Each mark converts from its own unit, which a mark read from a file
    // may hold even when the list's unit already is the new one; marks in
    // the unit stay as they are.
    for (CustomMark& mark : marks)
        mark.SetUnit(unit);
    lengthUnit = unit;
}

void CustomMarks::SetLineUnits(int unit)
{
    if (unit == 0)
        return;
    for (CustomMark& mark : marks)
        mark.SetLineUnit(unit);
    lineUnit = unit;
}

void CustomMarks::ClampPositions(int count)
{
    if (count <= 0)
        return;
    for (CustomMark& mark : marks)
    {
        CMPozice& where = mark.positions;
        // Only marks tied to chosen positions can point past the count; those on the sheet, the
        // trim or all positions have nothing to clamp.
        if (!where.IsOnPositions() || where.allPositions)
            continue;
        where.ClampToCount(count);
    }
}

// Turns sheet and trim marks that carry a turn flag by a quarter when the sheet's orientation
// changes. Swapping the flag makes the next change undo the turn: one quarter to the right, then
// three more, come to a full turn.
void CustomMarks::RotateWithSheet(uint32_t orientation)
{
    for (CustomMark& mark : marks)
    {
        const uint32_t turn = mark.rotateFlags & (CustomMark::RotateRight | CustomMark::RotateLeft);
        if (!IsOnSheetOrTrim(mark) || turn == 0)
            continue;
        // A mark already noted for this orientation is skipped, so it is not turned a second time.
        if ((mark.rotateFlags & CustomMark::SeenOrientations) == orientation)
            continue;
        const bool right = (turn & CustomMark::RotateRight) != 0;
        mark.RotateQuarter(right ? 1 : 3, orientation);
        // The way back turns the other way.
        mark.rotateFlags &= ~(CustomMark::RotateRight | CustomMark::RotateLeft);
        mark.rotateFlags |= right ? CustomMark::RotateLeft : CustomMark::RotateRight;
    }
}

// turn counts quarter turns from 1 to 3, and other values do nothing. A turn flag is needed for a
// mark to take part, but whether it says right or left does not matter here, unlike in
// RotateWithSheet.
void CustomMarks::RotateSheetMarks(int turn, uint32_t orientation)
{
    if (turn < 1 || turn > 3)
        return;
    for (CustomMark& mark : marks)
    {
        if (!IsOnSheetOrTrim(mark) ||
            (mark.rotateFlags & (CustomMark::RotateRight | CustomMark::RotateLeft)) == 0)
            continue;
        if (turn == 2)
        {
            mark.RotateQuarter(1, orientation);
            mark.RotateQuarter(1, orientation);
        }
        else
            mark.RotateQuarter(turn, orientation);
    }
}

// True when all selected marks are in the mode of the command: 9108 asks for no turn flag, 9109
// for the right one and any other id for the left one. The last two also need the mark to be on
// the sheet or trim.
bool CustomMarks::IsSelectionRotateMode(int commandId) const
{
    if (!anySelected)
        return false;
    auto matches = [commandId](const CustomMark& mark) {
        const uint32_t turn = mark.rotateFlags & (CustomMark::RotateRight | CustomMark::RotateLeft);
        if (commandId == 9108)
            return turn == 0;
        const uint32_t wanted = commandId == 9109 ? CustomMark::RotateRight : CustomMark::RotateLeft;
        return IsOnSheetOrTrim(mark) && (mark.rotateFlags & wanted) != 0;
    };
    if (!severalSelected)
        return GetMark(lastSelected) && matches(*GetMark(lastSelected));
    for (const CustomMark& mark : marks)
    {
        if (mark.selected && !matches(mark))
            return false;
    }
    return true;
}

// Drops what GrowExtent has gathered, which otherwise adds up from call to call.
void CustomMarks::ResetExtent()
{
    extent = FRect();
}

// Widens extent by the marks shown at one place on one side of a sheet. place is -1 for the sheet,
// -2 for the trim, otherwise a position index.
void CustomMarks::GrowExtent(uint32_t sideFlags, const FRect& reference, int place, int rotation,
                             const Montaz* imposition, int sheet)
{
    if (!imposition)
        return;
    const bool back = (sideFlags & CustomMark::ShowBack) != 0;
    const int positionCount = static_cast<int>(imposition->GetPositionCount());
    int pageRef = -1;
    if (place >= 0 && place < positionCount)
        pageRef = imposition->sheets.GetPage(sheet, place, back);
    // Makes bit 30 agree with the sign, set for a negative reference and clear otherwise: -1 stays
    // -1 and 12 stays 12.
    pageRef = pageRef < 0 ? (pageRef | (1 << 30)) : (pageRef & ~(1 << 30));
    for (const CustomMark& mark : marks)
    {
        const bool matches = place == -1   ? mark.positions.IsOnSheet()
                             : place == -2 ? mark.positions.IsOnTrim()
                                           : mark.positions.IsOnPositions();
        if (!matches)
            continue;
        if (!mark.IsShownOn(sideFlags, place, sheet, imposition->IsGroupsSheet(), pageRef))
            continue;
        const bool mirrored = place >= 0 && mark.alignOnBooklet && imposition->IsOddPageAt(place, back);
        // The caller's rotation serves the sheet and trim; a valid position replaces it with its
        // own rotation for this side.
        int step = rotation;
        if (place >= 0 && place < positionCount)
            step = imposition->GetPosition(static_cast<unsigned>(place)).GetSideRotation(back);
        FRect box;
        bool absolute = false;
        mark.PlaceInFrame(box, place, back, reference, step, imposition, absolute);
        // Strips other than subkind 2 keep the box PlaceInFrame gave; the rest need the bounds of
        // the turned box.
        if (mark.kind != CustomMark::KindStrip || mark.subkind == 2)
            box = TurnedBounds(box, mark.GetRotationAngle(step, step, mirrored));
        // The step offset is added after the turning so that the shift itself is not rotated.
        double dx = 0.0;
        double dy = 0.0;
        const int* position = place >= 0 ? &place : nullptr;
        imposition->GetMarkStepOffset(sheet, position, &back, &step, &mirrored, mark, dx, dy);
        box.x += dx;
        box.y += dy;
        if (box.x < extent.x)
        {
            // The width grows before x moves, so the right edge stays put: x 10 and width 20 with
            // a box at 4 become x 4 and width 26, still ending at 30. The far edges are tested
            // afterwards against the updated values.
            extent.width += extent.x - box.x;
            extent.x = box.x;
        }
        if (box.y < extent.y)
        {
            extent.height += extent.y - box.y;
            extent.y = box.y;
        }
        if (box.x + box.width > extent.x + extent.width)
            extent.width = box.x + box.width - extent.x;
        if (box.y + box.height > extent.y + extent.height)
            extent.height = box.y + box.height - extent.y;
    }
}

// ---------------------------------------------------------------------------
// Files

bool CustomMarks::HasPdfPage() const
{
    // A static PDF mark alone is not enough: its page must also hold a colour with a spot name
    // that is not flagged as a process colour.
    for (const CustomMark& mark : marks)
    {
        if (!mark.HasStaticPdf())
            continue;
        const Barvy& colours = mark.pdfPage.colours;
        for (std::size_t i = 0; i < colours.GetCount(); ++i)
        {
            const Barva& colour = colours.Item(static_cast<int>(i));
            if (IsSpotName(colour.GetName()) && !colour.IsProcessColour())
                return true;
        }
    }
    return false;
}

// Paths are compared without regard to case, and ReplacePdfFile matches in the same way.
bool CustomMarks::UsesPdfFile(const wxString& path) const
{
    return std::any_of(marks.begin(), marks.end(), [&](const CustomMark& mark) {
        return mark.HasPdfPath() && mark.pdfPage.GetFilePath().CmpNoCase(path) == 0;
    });
}

bool CustomMarks::ReplacePdfFile(const wxString& oldPath, const wxString& newPath)
{
    // This test does respect case, so a new path that differs only in case is still written to the
    // marks.
    if (oldPath == newPath)
        return false;
    bool any = false;
    for (CustomMark& mark : marks)
    {
        if (mark.HasPdfPath() && mark.pdfPage.GetFilePath().CmpNoCase(oldPath) == 0)
        {
            mark.pdfPage.SetFilePath(newPath);
            any = true;
        }
    }
    return any;
}

void CustomMarks::ClearBarcodeCache()
{
    for (CustomMark& mark : marks)
    {
        if (mark.kind != CustomMark::KindBarcode || !mark.barcode)
            continue;
        mark.barcode->DropSymbols();
        // Reset together with the symbols so that the old measurement is not taken as current.
        mark.barcode->sizeMeasured = false;
    }
}

// ---------------------------------------------------------------------------
// Variable data

bool CustomMarks::HasSheetVariablePositionMarks() const
{
    // Both conditions must hold for the same mark; a mark on the sheet or trim does not count even
    // if it varies per sheet.
    return std::any_of(marks.begin(), marks.end(), [](const CustomMark& mark) {
        return mark.positions.IsOnPositions() && mark.VariesPerSheet();
    });
}

// Returns true when the sequence of each number mark and each variable mark is done for the sheet,
// and also when there are no such marks. The first one not done ends the check.
bool CustomMarks::ValidateVariableMarks(ImportFile& file, int sheet, bool booklet)
{
    // A booklet sheet takes its records like any other sheet; the finer
    // rules per side belong to the numbering pass.
    (void)booklet;
    for (const CustomMark& mark : marks)
    {
        if (mark.GetKind() != CustomMark::KindNumber && !mark.IsVariable())
            continue;
        if (!mark.IsSequenceDone(file, sheet))
        {
            // stale is cleared on failure too: it says whether lastValidation is current, not
            // whether the result was good.
            stale = false;
            lastValidation = false;
            return false;
        }
    }
    stale = false;
    lastValidation = true;
    return true;
}
