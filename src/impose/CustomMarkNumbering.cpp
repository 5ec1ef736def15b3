// Numbers and data records of the sequenced marks per sheet, side and
// position, as the layout pass hands them out, and whether a mark has run
// through its sequence.

#include "CustomMark.h"
#include "CustomMarks.h"
#include "ImportFile.h"
#include "Pozice.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{

// Leading zeros pad to at most this many digits, whatever a data file says.
constexpr int MaxNumberDigits = 32;

int ClampToInt(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

} // namespace

bool CustomMark::IsSequenced() const
{
    return kind == KindNumber || IsVariable();
}

namespace
{

bool LimitedToFirstOrLast(const CustomMark& mark)
{
    return (mark.GetShowOn() & (CustomMark::ShowFirstSheet | CustomMark::ShowLastSheet)) != 0;
}

} // namespace

int CustomMark::GetLastNumber(int lastRecord) const
{
    if (LimitedToFirstOrLast(*this))
        return 0;
    if (kind == KindNumber)
        return numberPerSheet && numberStep != 0 ? numberTo : 0;
    if (IsVariable())
        return lastRecord;
    return 0;
}

bool CustomMark::IsBeyondEnd(int value, int uses) const
{
    const int64_t step = numberStep;
    const int64_t end =
        numberPerSheet && step != 0 && !LimitedToFirstOrLast(*this) ? int64_t{numberTo} : 0;
    const int64_t after = int64_t{value} + step * (int64_t{uses} - numberRepeat);
    if (step > 0)
        return value > end || after > end;
    return value < end || after < end;
}

bool CustomMark::RunsPastEnd(int value, int uses) const
{
    const int64_t step = numberStep;
    if (step == 0)
        return true;
    const int64_t last = GetLastNumber(-1);
    const int64_t after = int64_t{value} + step * (int64_t{uses} - numberRepeat + 1);
    if (step > 0)
        return value > last || after > last;
    return value < last || after < last;
}

int CustomMark::GetSequenceLength(int lastRecord) const
{
    if (kind == KindNumber)
    {
        if (LimitedToFirstOrLast(*this) || !numberPerSheet || numberStep == 0)
            return 0;
        const int64_t span = std::llabs(int64_t{numberTo} - numberFrom) + 1;
        return ClampToInt((span / std::llabs(int64_t{numberStep}) + 1) * numberRepeat + 1);
    }
    return ClampToInt(int64_t{GetLastNumber(lastRecord)} * numberRepeat);
}

bool CustomMark::HasPerSheetContent(bool variableCounts) const
{
    if (LimitedToFirstOrLast(*this))
        return false;
    if (kind == KindNumber)
        return numberPerSheet && numberStep != 0;
    if (IsVariable())
        return variableCounts;
    return false;
}

namespace
{

// The value a sequenced mark moves to before a placement is numbered.
// recordCount: -1 for a number mark; continues: the placement shares the
// value of the previous one (the other side of the same sheet or position).
void Advance(CustomMark& m, int recordCount, bool forPositions, bool continues)
{
    const bool number = m.GetKind() == CustomMark::KindNumber;
    const int64_t start = number ? m.numberFrom : 0;
    const int64_t step = number ? m.numberStep : 1;
    const int64_t last = m.GetLastNumber(recordCount - 1);
    m.numberingStarted = true;
    if (m.currentValue < 0)
    {
        m.useCount = 1;
        m.currentValue = recordCount == 0 ? -1 : static_cast<int32_t>(start);
        return;
    }
    if (continues)
        return;
    if (m.useCount < m.numberRepeat)
    {
        ++m.useCount;
        return;
    }
    auto notReached = [&](int64_t v) {
        return step > 0 || !forPositions ? last >= v : v >= last;
    };
    auto numberMoves = [&](int64_t v) {
        return number && (LimitedToFirstOrLast(m) || !m.numberPerSheet || step == 0 ||
                          !m.IsBeyondEnd(ClampToInt(v), m.useCount));
    };
    int64_t v = m.currentValue;
    if (notReached(v) || numberMoves(v))
    {
        v += step;
        if (forPositions && v < 0)
            v = 0;
    }
    m.currentValue = ClampToInt(v);
    if (notReached(m.currentValue) || numberMoves(m.currentValue))
        m.useCount = 1;
}

bool PastItsEnd(const CustomMark& m, int value)
{
    return m.GetKind() == CustomMark::KindNumber && !LimitedToFirstOrLast(m) &&
           m.numberPerSheet && m.numberStep != 0 && m.IsBeyondEnd(value, m.useCount);
}

} // namespace

bool CustomMark::NumberSheet(uint32_t frontFlags, uint32_t backFlags, int recordCount, int sheet,
                             bool skipBack, bool hasGroups)
{
    if (!IsSequenced() || IsOnPositions())
        return false;
    const int count = kind == KindNumber ? -1 : recordCount;
    for (int side = 0; side < 2; ++side)
    {
        const bool back = side == 1;
        if (back && skipBack)
            break;
        if (!IsShownOn(back ? backFlags : frontFlags, -1, sheet, hasGroups, 1 << 30))
            continue;
        Advance(*this, count, false, sameNumberOnBack && lastSheet == sheet);
        (back ? lastBack : lastFront) = currentValue;
        lastSheet = sheet;
        const int value = PastItsEnd(*this, currentValue) ? -1 : currentValue;
        recordTable.SetValue(value, sheet, -1, back);
    }
    return true;
}

bool CustomMark::NumberPosition(uint32_t frontFlags, uint32_t backFlags, int recordCount,
                                int sheet, int position, bool back, bool firstPass, int pageRef,
                                bool hasGroups, std::vector<const CustomMark*>& numbered,
                                int group)
{
    // The page group is the caller's business: it clears the tables of a
    // group before it numbers it again.
    (void)group;
    if (!IsSequenced() || !IsOnPositions())
        return false;
    if (!IsShownOn(back ? backFlags : frontFlags, position, sheet, hasGroups, pageRef))
        return false;
    (firstPass ? pagePassFront : pagePassBack) = false;
    (back ? numberedBack : numberedFront) = true;
    if (recordTable.GetValue(sheet == 0 ? 1 : sheet, position, back) >= 0)
        return true;
    const bool seen = std::find(numbered.begin(), numbered.end(), this) != numbered.end();
    if (!seen)
    {
        numbered.push_back(this);
        const int count = kind == KindNumber ? -1 : recordCount;
        Advance(*this, count, true,
                sameNumberOnBack && lastSheet == sheet && lastPosition == position);
    }
    (back ? lastBack : lastFront) = currentValue;
    lastPosition = position;
    lastSheet = sheet;
    int value = currentValue;
    if (kind == KindNumber && (value == 0 || PastItsEnd(*this, value)))
        value = -1;
    const int at = sheet == 0 ? 1 : sheet;
    if (recordTable.GetValue(at, position, back) < 0)
    {
        sequenceDone = false;
        recordTable.SetValue(value, at, position, back);
        if (sameNumberOnBack && recordTable.GetValue(at, position, !back) < 0)
        {
            recordTable.SetValue(value, at, position, !back);
            (back ? lastFront : lastBack) = currentValue;
        }
    }
    return true;
}

void CustomMark::ClearRecordTable(const std::vector<int>& frontGroups,
                                  const std::vector<int>& backGroups, int group, bool sheetsToo)
{
    numberingStarted = false;
    for (std::size_t s = 1; s < recordTable.sheets.GetCount(); ++s)
    {
        const int sheet = static_cast<int>(s);
        for (int side = 0; side < 2; ++side)
        {
            const bool back = side == 1;
            const std::vector<int>& groups = back ? backGroups : frontGroups;
            for (std::size_t p = 0; p < groups.size(); ++p)
            {
                const int position = static_cast<int>(p);
                if (groups[p] != group || !positions.IsOnPosition(position))
                    continue;
                recordTable.SetValue(-1, sheet, position, back);
                if (sheetsToo)
                {
                    recordTable.SetValue(-1, sheet, -1, false);
                    recordTable.SetValue(-1, sheet, -1, true);
                }
            }
        }
    }
    lastSheet = lastPosition = lastFront = lastBack = currentValue = -1;
    useCount = 1;
    numberedFront = numberedBack = pagePassFront = pagePassBack = sequenceDone = false;
}

void CustomMark::ResetNumbering(bool oneSidedJob)
{
    recordTable.Clear();
    lastSheet = lastPosition = lastFront = lastBack = currentValue = -1;
    useCount = 1;
    numberingStarted = false;
    numberedFront = numberedBack = pagePassFront = pagePassBack = sequenceDone = false;
    oneSided = oneSidedJob;
}

bool CustomMark::IsSequenceDone(const ImportFile& data, bool pairing, bool bothPasses,
                                bool perSheetStop)
{
    if (sequenceDone)
        return true;
    if (!perSheetStop && pagePassFront && (!bothPasses || pagePassBack))
        return true;
    if ((numberingStarted && currentValue < 0) || LimitedToFirstOrLast(*this) ||
        !VariesPerSheet())
        return true;
    if (IsOnPositions() && !onGroupFlag)
        return true;
    const uint32_t allowed =
        ShowFront | ShowBack | ShowEverySheet | ShowFirstOfGroup | ShowLastOfGroup |
        ShowEveryNth | ShowOnPages;
    const uint32_t f = GetShowOn();
    if ((f & ~allowed) != 0)
        return true;
    const bool number = kind == KindNumber;
    const int64_t last = data.GetRecordCount() - 1;
    const int64_t extra = int64_t{useCount} - numberRepeat;
    auto numberLeft = [&](int value) { return !RunsPastEnd(value, useCount); };

    if (oneSided || (f & (ShowFront | ShowBack)) != (ShowFront | ShowBack))
    {
        if (number)
            return !numberLeft(currentValue);
        if (last < 0)
            return true;
        if (useCount < numberRepeat)
            return false;
        return currentValue + extra > last - 1;
    }
    if (number)
    {
        if (sameNumberOnBack && pairing)
        {
            sequenceDone = !numberLeft(currentValue);
            return sequenceDone;
        }
        if (!numberLeft(lastFront))
            return true;
        return !numberLeft(lastBack);
    }
    if (last < 0)
        return true;
    auto backTest = [&]() { return !(last >= lastBack + extra + 1); };
    auto frontTest = [&]() { return last < lastFront + extra + 1 ? true : backTest(); };
    if (sameNumberOnBack && pairing)
    {
        sequenceDone = useCount >= numberRepeat && last < currentValue + extra + 1;
        return sequenceDone;
    }
    if (sameNumberOnBack)
        return useCount < numberRepeat ? backTest() : frontTest();
    if (useCount < numberRepeat)
        return false;
    return frontTest();
}

wxString CustomMark::GetNumberText(int sheet, int position, bool back, bool emptyWhenNone) const
{
    if (kind != KindNumber)
        return text;
    const int value = recordTable.GetValue(sheet == 0 ? 1 : sheet, position, back);
    if (value < 0)
        return emptyWhenNone ? wxString() : wxString(wxS(" "));
    // Built by hand: the texts come from data files and never serve as a
    // format.
    wxString digits;
    digits << value;
    if (leadingZeros)
    {
        const int width = std::clamp(static_cast<int>(numberDigits), 0, MaxNumberDigits);
        if (static_cast<int>(digits.length()) < width)
            digits.Prepend(wxString(wxS('0'), static_cast<std::size_t>(width) - digits.length()));
    }
    return text + digits + secondText;
}

// ---------------------------------------------------------------------------
// The list

void CustomMarks::ResetNumbering(bool oneSidedJob)
{
    for (CustomMark& mark : marks)
        mark.ResetNumbering(oneSidedJob);
    stale = true;
}

void CustomMarks::NumberSheets(uint32_t frontFlags, uint32_t backFlags, int recordCount,
                               int sheet, bool skipBack, bool hasGroups)
{
    bool any = false;
    for (CustomMark& mark : marks)
        any |= mark.NumberSheet(frontFlags, backFlags, recordCount, sheet, skipBack, hasGroups);
    if (any)
        stale = true;
}

void CustomMarks::NumberPositions(uint32_t frontFlags, uint32_t backFlags, int recordCount,
                                  int sheet, int position, bool back, bool firstPass, int pageRef,
                                  bool hasGroups, std::vector<const CustomMark*>& numbered,
                                  int group)
{
    bool any = false;
    for (CustomMark& mark : marks)
        any |= mark.NumberPosition(frontFlags, backFlags, recordCount, sheet, position, back,
                                   firstPass, pageRef, hasGroups, numbered, group);
    if (any)
        stale = true;
}

void CustomMarks::ClearRecordTables(const std::vector<int>& frontGroups,
                                    const std::vector<int>& backGroups, int group,
                                    bool sheetsToo)
{
    for (CustomMark& mark : marks)
        if (mark.IsSequenced())
            mark.ClearRecordTable(frontGroups, backGroups, group, sheetsToo);
    stale = true;
}

void CustomMarks::ClearRecordTables(const PoziceArray& positions, int group, bool sheetsToo)
{
    std::vector<int> front;
    std::vector<int> back;
    for (const Pozice& p : positions)
    {
        front.push_back(p.GetPageGroup(false));
        back.push_back(p.GetPageGroup(true));
    }
    ClearRecordTables(front, back, group, sheetsToo);
}

bool CustomMarks::FlagPageNumbering(bool oneSidedJob, bool firstPass)
{
    bool any = false;
    for (CustomMark& mark : marks)
    {
        if (!mark.IsSequenced() || !mark.IsOnPositions() ||
            (mark.showOn & CustomMark::ShowOnPages) == 0)
            continue;
        if (mark.IsVariable() &&
            (mark.showOn & (CustomMark::ShowFirstSheet | CustomMark::ShowLastSheet)) != 0)
            continue;
        if (mark.numberedFront || (!oneSidedJob && mark.numberedBack))
            continue;
        if (firstPass)
        {
            if (!mark.pagePassFront)
                mark.pagePassFront = any = true;
        }
        else if (!mark.pagePassBack)
        {
            mark.pagePassFront = mark.pagePassBack = any = true;
        }
    }
    if (any)
        stale = true;
    return any;
}

bool CustomMarks::ValidateVariableMarks(const ImportFile& file, bool pairing, bool bothPasses)
{
    bool done = true;
    for (CustomMark& mark : marks)
        if (mark.IsSequenced() && !mark.IsSequenceDone(file, pairing, bothPasses, false))
        {
            done = false;
            break;
        }
    stale = false;
    lastValidation = done;
    return done;
}

bool CustomMarks::HasPerSheetMark() const
{
    return std::any_of(marks.begin(), marks.end(),
                       [](const CustomMark& mark) { return mark.VariesPerSheet(); });
}

bool CustomMarks::HasNumberingOnPositions() const
{
    return std::any_of(marks.begin(), marks.end(), [](const CustomMark& mark) {
        return mark.IsOnPositions() &&
               (mark.VariesPerSheet() || mark.GetKind() == CustomMark::KindNumber);
    });
}

void CustomMarks::CollectFinishedMarks(CustomIDUsed& used, const ImportFile& file,
                                       bool bothPasses)
{
    for (CustomMark& mark : marks)
    {
        if (!mark.VariesPerSheet())
            continue;
        auto at = std::find(used.ids.begin(), used.ids.end(), mark.id);
        std::size_t index = static_cast<std::size_t>(at - used.ids.begin());
        if (at == used.ids.end())
        {
            used.ids.push_back(mark.id);
            used.flags.resize(used.ids.size(), 0);
            index = used.ids.size() - 1;
        }
        if (used.flags.size() < used.ids.size())
            used.flags.resize(used.ids.size(), 0);
        if (mark.onGroupFlag && mark.IsSequenceDone(file, false, bothPasses, true))
            used.flags[index] = 1;
    }
}
