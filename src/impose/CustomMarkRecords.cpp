/*
 * Holds which placements a mark stands on, the rectangles kept for them, and the record numbers
 * filed by sheet, position and side. Flags for sheet, trim box and all positions are weighed
 * first; below them either singlePosition holds one number and positionList is empty, or the list
 * holds the numbers and singlePosition is -1. The setters keep that split and IsOnPosition and
 * IsEqual rely on it. The record tables are nested arrays that grow when written, while reading
 * leaves them as they are.
 */
#include "CustomMark.h"

#include "LengthUnit.h"

#include <algorithm>

namespace
{

bool Contains(const std::vector<int32_t>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

void ConvertRect(FRect& rect, int fromUnit, int toUnit)
{
    ConvertUnitInPlace(&rect.x, fromUnit, toUnit);
    ConvertUnitInPlace(&rect.y, fromUnit, toUnit);
    ConvertUnitInPlace(&rect.width, fromUnit, toUnit);
    ConvertUnitInPlace(&rect.height, fromUnit, toUnit);
}

} // namespace

// The token array has a single owner, so a copy clones it; a null array stays null.
CMPozice::CMPozice(const CMPozice& other)
    : singlePosition(other.singlePosition), positionList(other.positionList), sizes(other.sizes),
      frontRect(other.frontRect), backRect(other.backRect), onSheet(other.onSheet),
      allPositions(other.allPositions), onTrim(other.onTrim),
      tokens(other.tokens ? std::make_unique<TextItemArray>(*other.tokens) : nullptr)
{
}

CMPozice& CMPozice::operator=(const CMPozice& other)
{
    if (this != &other)
    {
        // The copy is finished before this object is touched, so an exception while cloning leaves
        // it unchanged.
        CMPozice copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void CMPozice::SetOnSheet()
{
    onSheet = true;
    onTrim = false;
    // An empty list with singlePosition at -1 means no position is chosen yet. The per-position
    // rectangles go as well, leaving frontRect and backRect.
    positionList.clear();
    sizes.Clear();
    singlePosition = -1;
}

void CMPozice::SetOnTrim()
{
    onSheet = false;
    onTrim = true;
    positionList.clear();
    sizes.Clear();
    singlePosition = -1;
}

// With all false the flag is just dropped and the earlier single number or list comes back into
// force. SetAllPositions(false, count) instead writes the positions out.
void CMPozice::SetOnPositions(bool all)
{
    onSheet = false;
    onTrim = false;
    if (all)
        SetAllPositions(true, 0);
    else
        allPositions = false;
}

void CMPozice::SetAllPositions(bool all, int count)
{
    if (all)
    {
        positionList.clear();
        singlePosition = -1;
    }
    else if (allPositions)
    {
        // Leaving the "all" state spells it out so that the choice stays the same: count 3 gives
        // the list 0, 1, 2. Without a count it falls back to position 0.
        if (count > 0)
        {
            for (int i = 0; i < count; ++i)
            {
                if (!Contains(positionList, i))
                    positionList.push_back(i);
            }
            singlePosition = -1;
        }
        else
        {
            singlePosition = 0;
        }
    }
    allPositions = all;
}

// The first number goes into singlePosition, and a second, different one moves both into the list:
// 2 followed by 5 gives the list 2, 5 and singlePosition -1. Adding a number already held changes
// nothing but the "all" flag.
void CMPozice::AddPosition(int position)
{
    allPositions = false;
    if (positionList.empty())
    {
        if (singlePosition == -1 || singlePosition == position)
        {
            singlePosition = position;
            return;
        }
        positionList.push_back(singlePosition);
        singlePosition = -1;
    }
    if (!Contains(positionList, position))
        positionList.push_back(position);
}

// The argument works both ways. An empty list is filled with the position in force, or 0 if there
// is none, so the caller ends up with at least one entry.
void CMPozice::SetPositions(std::vector<int32_t>& list)
{
    allPositions = false;
    if (list.size() < 2)
        positionList.clear();
    if (list.empty())
    {
        if (singlePosition == -1)
            singlePosition = 0;
        list.push_back(singlePosition);
    }
    else if (list.size() == 1)
    {
        singlePosition = list.front();
    }
    else
    {
        positionList = list;
        singlePosition = -1;
    }
}

bool CMPozice::IsOnPosition(int position) const
{
    if (allPositions)
        return true;
    if (positionList.empty())
        return position == singlePosition;
    return Contains(positionList, position);
}

// Adds the last position when all chosen ones lie at or beyond count, but removes nothing; Prune
// does the removing.
void CMPozice::ClampToCount(int count)
{
    if (!IsOnPositions() || allPositions || count == 0)
        return;
    if (positionList.empty() && singlePosition == -1)
        singlePosition = 0;
    bool allBeyond = true;
    if (positionList.empty())
        allBeyond = singlePosition >= count;
    else
    {
        for (int32_t p : positionList)
        {
            if (p < count)
            {
                allBeyond = false;
                break;
            }
        }
    }
    if (allBeyond)
        AddPosition(count - 1);
}

void CMPozice::Prune(int count)
{
    // The clamp has to come first, so that for a positive count one valid number survives the
    // erasing. Single position 5 with count 3 becomes the list 5, 2, then 2 alone, and is folded
    // back into singlePosition.
    ClampToCount(count);
    if (onSheet || allPositions)
        return;
    positionList.erase(std::remove_if(positionList.begin(), positionList.end(),
                                      [count](int32_t p) { return p >= count; }),
                       positionList.end());
    if (positionList.size() == 1)
    {
        singlePosition = positionList.front();
        positionList.clear();
    }
}

// Takes over the placement and tokens but keeps this object's own rectangles, unlike the
// assignment operator.
void CMPozice::Assign(const CMPozice& other)
{
    if (this == &other)
        return;
    onSheet = other.onSheet;
    onTrim = other.onTrim;
    allPositions = other.allPositions;
    singlePosition = other.singlePosition;
    positionList = other.positionList;
    tokens = other.tokens ? std::make_unique<TextItemArray>(*other.tokens) : nullptr;
}

// Leaves singlePosition and positionList alone in addition to the rectangles.
void CMPozice::AssignFlags(const CMPozice& other)
{
    if (this == &other)
        return;
    onSheet = other.onSheet;
    onTrim = other.onTrim;
    allPositions = other.allPositions;
    tokens = other.tokens ? std::make_unique<TextItemArray>(*other.tokens) : nullptr;
}

// The flags are compared in order of precedence, and numbers count only when neither side has a
// flag set. Rectangles and tokens play no part.
bool CMPozice::IsEqual(const CMPozice& other) const
{
    if (onTrim || other.onTrim)
        return onTrim == other.onTrim;
    if (onSheet || other.onSheet)
        return onSheet == other.onSheet;
    if (allPositions || other.allPositions)
        return allPositions == other.allPositions;
    if (singlePosition >= 0)
        return singlePosition == other.singlePosition;
    if (positionList.empty() || other.positionList.empty())
        return false;
    // Checking both directions compares the lists as sets, so 1, 2 equals 2, 1.
    for (int32_t p : positionList)
    {
        if (!Contains(other.positionList, p))
            return false;
    }
    for (int32_t p : other.positionList)
    {
        if (!Contains(positionList, p))
            return false;
    }
    return true;
}

void CMPozice::SetRect(int position, bool back, const FRect& rect)
{
    if (position < 0)
    {
        (back ? backRect : frontRect) = rect;
        return;
    }
    const std::size_t index = static_cast<std::size_t>(position);
    // The test also guards the unsigned subtraction from wrapping. Position 3 with one entry
    // present adds three, giving indexes 0 to 3.
    if (sizes.GetCount() <= index)
        sizes.Add(TextSize(), index + 1 - sizes.GetCount());
    TextSize& entry = sizes[index];
    (back ? entry.back : entry.front) = rect;
}

FRect CMPozice::GetRect(int position, bool back) const
{
    if (position < 0)
    {
        // Without a position number, a mark on positions answers with its first stored entry
        // before falling back to the shared rectangle.
        if (IsOnPositions() && !sizes.IsEmpty())
            return back ? sizes[0].back : sizes[0].front;
        return back ? backRect : frontRect;
    }
    if (IsOnPositions())
    {
        const std::size_t index = static_cast<std::size_t>(position);
        if (index < sizes.GetCount())
            return back ? sizes[index].back : sizes[index].front;
        // A position not yet stored yields a default rectangle, not the shared one.
        return FRect();
    }
    return back ? backRect : frontRect;
}

void CMPozice::GetSize(int position, bool back, double& width, double& height) const
{
    const FRect rect = GetRect(position, back);
    width = rect.width;
    height = rect.height;
}

double CMPozice::GetWidth(int position, bool back) const
{
    return GetRect(position, back).width;
}

double CMPozice::GetHeight(int position, bool back) const
{
    return GetRect(position, back).height;
}

// Stored rectangles are lengths too and must change together with the mark's unit.
void CMPozice::ConvertUnits(int fromUnit, int toUnit)
{
    ConvertRect(frontRect, fromUnit, toUnit);
    ConvertRect(backRect, fromUnit, toUnit);
    for (TextSize& entry : sizes)
    {
        ConvertRect(entry.front, fromUnit, toUnit);
        ConvertRect(entry.back, fromUnit, toUnit);
    }
}

// Creates the array on first use. This object keeps ownership, and assigning to it replaces the
// array, so the pointer must not be held across that.
TextItemArray* CMPozice::GetTokens()
{
    if (!tokens)
        tokens = std::make_unique<TextItemArray>();
    return tokens.get();
}

void CMArch::EnsurePosition(int position)
{
    if (position < 0)
        return;
    const std::size_t index = static_cast<std::size_t>(position);
    if (entries.GetCount() <= index)
        entries.Add(CMArchPozice(), index + 1 - entries.GetCount());
}

void CMArchy::Clear()
{
    sheets.Clear();
    maxRecord = 0;
}

void CMArchy::EnsureSheet(int sheet)
{
    if (sheet < 0)
        return;
    // The sheet number is the index itself, so sheet 1 creates entries 0 and 1. SetValue turns
    // sheet 0 into 1 and leaves entry 0 unwritten.
    const std::size_t index = static_cast<std::size_t>(sheet);
    if (sheets.GetCount() <= index)
        sheets.Add(CMArch(), index + 1 - sheets.GetCount());
}

void CMArchy::SetValue(int value, int sheet, int position, bool back)
{
    if (sheet == 0)
        sheet = 1;
    if (sheet < 0)
        return;
    EnsureSheet(sheet);
    CMArch& entry = sheets[static_cast<std::size_t>(sheet)];
    if (position >= 0)
    {
        entry.EnsurePosition(position);
        CMArchPozice& at = entry.entries[static_cast<std::size_t>(position)];
        (back ? at.back : at.front) = value;
    }
    else
    {
        int32_t& own = back ? entry.back : entry.front;
        // The sheet's own value keeps the highest number given, and a negative value resets it:
        // after 5, a 3 is ignored and -1 is stored. Values at positions are simply overwritten.
        if (value > own || value < 0)
            own = value;
    }
    // The maximum does not fall when values are overwritten or reset; Clear puts it back to 0.
    if (value > maxRecord)
        maxRecord = value;
}

// Returns -1 for a sheet or position that has no entry.
int CMArchy::GetValue(int sheet, int position, bool back) const
{
    if (sheet < 0 || static_cast<std::size_t>(sheet) >= sheets.GetCount())
        return -1;
    const CMArch& entry = sheets[static_cast<std::size_t>(sheet)];
    if (position < 0)
        return back ? entry.back : entry.front;
    if (static_cast<std::size_t>(position) >= entry.entries.GetCount())
        return -1;
    const CMArchPozice& at = entry.entries[static_cast<std::size_t>(position)];
    return back ? at.back : at.front;
}
