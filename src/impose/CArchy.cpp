/*
 * Keeps which page lies at each position of each sheet, front and back. CArchy holds the sheets,
 * numbered from 1, each sheet holds its positions, numbered from 0, and each position packs a page
 * number and a page reference into words that share one bit with a flag. Writers pass down from
 * CArchy to the position and ignore indexes out of range; readers go through GetEntry, which
 * answers a default entry instead. ResetAll sets the position count that sheets added later by
 * SetSheetCount receive.
 */
#include "CArchy.h"


namespace
{
constexpr uint32_t Flag = PCstrany::FlagBit;

// The bit operations run on the unsigned word: the sign lives in bit 31
// and must pass through untouched.
int32_t WithFlagOf(int value, int32_t word)
{
    return static_cast<int32_t>((static_cast<uint32_t>(value) & ~Flag) |
                                (static_cast<uint32_t>(word) & Flag));
}

// Any negative value reads as -1, so -1 comes back right even when the flag bit was cleared in the
// word.
int ReadNumber(int32_t word)
{
    const int32_t value = static_cast<int32_t>(static_cast<uint32_t>(word) & ~Flag);
    return value < 0 ? -1 : value;
}

// A negative word gets the flag set so that -1 reads as -1 whatever the
// flag; any other word loses it.
int ReadReference(int32_t word)
{
    const uint32_t w = static_cast<uint32_t>(word);
    return static_cast<int32_t>(word < 0 ? (w | Flag) : (w & ~Flag));
}

// This is -1 with the flag cleared: ReadReference still gives -1, while IsAssigned gives false.
constexpr int32_t EmptyReference = static_cast<int32_t>(0xFFFFFFFFu & ~Flag);
} // namespace

int PCstrany::GetPageNumber(bool back) const
{
    return ReadNumber(back ? backpagenumber : frontpagenumber);
}

int PCstrany::GetPageReference(bool back) const
{
    return ReadReference(back ? backpagereference : frontpagereference);
}

// Tells a position that was given no page on purpose from one never filled: after SetPage with
// reference -1 this is true, after Reset it is false, and GetPageReference answers -1 both times.
bool PCstrany::IsAssigned(bool back) const
{
    return (static_cast<uint32_t>(back ? backpagereference : frontpagereference) & Flag) != 0;
}

void PCstrany::SetPage(bool back, int number, int reference)
{
    int32_t& numberWord = back ? backpagenumber : frontpagenumber;
    int32_t& referenceWord = back ? backpagereference : frontpagereference;
    // The number word keeps whatever flag it had; only the reference word has its flag forced on,
    // as the mark of an assigned side.
    numberWord = WithFlagOf(number, numberWord);
    referenceWord =
        static_cast<int32_t>(static_cast<uint32_t>(WithFlagOf(reference, referenceWord)) | Flag);
    (back ? backextra : frontextra) = -1;
}

// Leaves the shift and the flags of the number words as they are; only the reference flags are
// cleared.
void PCstrany::Reset()
{
    frontpagenumber = WithFlagOf(-1, frontpagenumber);
    backpagenumber = WithFlagOf(-1, backpagenumber);
    frontpagereference = EmptyReference;
    backpagereference = EmptyReference;
    frontextra = -1;
    backextra = -1;
}

void PoziceStrany::SetPage(int position, bool back, int number, int reference)
{
    if (position < 0 || static_cast<std::size_t>(position) >= entries.size())
        return;
    entries[static_cast<std::size_t>(position)].SetPage(back, number, reference);
    flags |= FlagAssigned;
}

// Only entries that survive the resize are reset; those beyond count are dropped and added ones
// start with their defaults. The sheet's group indexes are not touched.
void PoziceStrany::Reset(std::size_t count)
{
    for (std::size_t i = 0; i < entries.size() && i < count; ++i)
        entries[i].Reset();
    entries.resize(count);
    entries.shrink_to_fit();
    flags &= ~FlagAssigned;
}

void CArchy::ResetAll(int positionCount)
{
    positioncount = positionCount > 0 ? positionCount : 0;
    for (PoziceStrany& sheet : sheets)
        sheet.Reset(static_cast<std::size_t>(positioncount));
}

void CArchy::SetSheetCount(int count)
{
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (n == sheets.size())
        return;
    // Sheets that remain keep their contents. Growing or shrinking may move or destroy sheets, so
    // pointers from GetSheet must not be kept across this call.
    sheets.resize(n, PoziceStrany(static_cast<std::size_t>(positioncount)));
}

void CArchy::Shrink()
{
    for (PoziceStrany& sheet : sheets)
        sheet.entries.shrink_to_fit();
    sheets.shrink_to_fit();
}

PoziceStrany* CArchy::GetSheet(int sheet)
{
    if (sheet < 1 || static_cast<std::size_t>(sheet) > sheets.size())
        return nullptr;
    return &sheets[static_cast<std::size_t>(sheet - 1)];
}

const PoziceStrany* CArchy::GetSheet(int sheet) const
{
    if (sheet < 1 || static_cast<std::size_t>(sheet) > sheets.size())
        return nullptr;
    return &sheets[static_cast<std::size_t>(sheet - 1)];
}

void CArchy::SetPage(int sheet, int position, bool back, int number, int reference)
{
    if (PoziceStrany* s = GetSheet(sheet))
        s->SetPage(position, back, number, reference);
}

void CArchy::SetShift(int sheet, int position, double value)
{
    PoziceStrany* s = GetSheet(sheet);
    if (!s)
        return;
    // A negative position stands for the whole sheet.
    if (position < 0)
    {
        for (PCstrany& entry : s->entries)
            entry.shift = value;
        return;
    }
    if (static_cast<std::size_t>(position) < s->entries.size())
        s->entries[static_cast<std::size_t>(position)].shift = value;
}

void CArchy::SetGroupIndexes(int sheet, int front, int back)
{
    if (PoziceStrany* s = GetSheet(sheet))
    {
        s->frontgroup = front;
        s->backgroup = back;
    }
}

// Returns a copy, so changing it does not change the sheet.
PCstrany CArchy::GetEntry(int sheet, int position) const
{
    const PoziceStrany* s = GetSheet(sheet);
    if (!s || position < 0 || static_cast<std::size_t>(position) >= s->entries.size())
        return PCstrany();
    return s->entries[static_cast<std::size_t>(position)];
}

int CArchy::GetPage(int sheet, int position, bool back) const
{
    return GetEntry(sheet, position).GetPageReference(back);
}

int CArchy::GetPageNumber(int sheet, int position, bool back) const
{
    return GetEntry(sheet, position).GetPageNumber(back);
}

double CArchy::GetShift(int sheet, int position) const
{
    return GetEntry(sheet, position).shift;
}

int CArchy::GetGroupNumber(int sheet) const
{
    if (!GetSheet(sheet))
        return -1;
    // A sheet with a negative group index belongs to the nearest earlier sheet that has one: with
    // indexes 0, -1, -1, sheet 3 gives group 1.
    for (int s = sheet; s >= 1; --s)
    {
        const int group = GetSheet(s)->GetGroupIndex();
        if (group >= 0)
            return 1 + group;
    }
    // Reached only when no sheet up to this one has an index; an index of -1 then gives 0.
    return 1 + GetSheet(1)->GetGroupIndex();
}

int CArchy::GetLastGroupNumber() const
{
    if (sheets.empty())
        return 0;
    // Searches from the end, since the last sheets may carry no index of their own: 0, 1, -1 gives
    // 2.
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it)
        if (it->GetGroupIndex() >= 0)
            return 1 + it->GetGroupIndex();
    return 1 + sheets.back().GetGroupIndex();
}
