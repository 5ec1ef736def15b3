/*
 * Answers questions about the numbers on an imposition's positions and passes sheet and position
 * flags to the custom marks. GetSheetMarkFlags builds the flag value that the marking methods hand
 * on, and numbering follows the flags for the same place. StorePagesAtNumber writes the buffer's
 * head page to every matching position without taking it from the queue, so the caller has to
 * advance the buffer. The counting functions share one collector that keeps duplicates, from which
 * both distinct and total counts are made.
 */
#include "Montaz.h"

#include "BufferStrany.h"
#include "MontazFillSupport.h"
#include "SkupArchu.h"

#include <algorithm>
#include <set>

using namespace fill_support;

// Bit 1 stands for the front, 2 for the back, 8 for the first sheet, 16 for the last, and 32 and
// 64 for the first and last sheet of a group. With groupssheetcount 4, no cursor and 8 sheets, the
// front of sheet 5 gives 32 + 1 = 33, and the front of sheet 8 gives 16 + 64 + 1 = 81.
int Montaz::GetSheetMarkFlags(int sheet, int lastSheet, const SkupArchu* cursor, bool back) const
{
    int flags = 0;
    if (sheet == 1)
        flags |= 8;
    // A lastSheet of 0 makes every sheet count as the last one.
    if (sheet == lastSheet || lastSheet == 0)
        flags |= 16;
    if (groupssheet)
    {
        // A cursor knows the real group borders and goes before the even division by
        // groupssheetcount. The test for a positive count also keeps the remainder from dividing
        // by zero.
        if (cursor)
            flags |= cursor->GetSheetGroupFlags(sheet, this);
        else if (groupssheetcount > 0)
        {
            if ((sheet - 1) % groupssheetcount == 0)
                flags |= 32;
            if (sheet % groupssheetcount == 0)
                flags |= 64;
        }
    }
    return flags + (back ? 2 : 1);
}

// The sheet flags are set even with the custom marks off; only the numbering depends on them being
// on.
void Montaz::SetSheetMarkFlags(int sheet, int lastSheet, const SkupArchu* cursor)
{
    const auto front = static_cast<uint32_t>(GetSheetMarkFlags(sheet, lastSheet, cursor, false));
    const auto back = static_cast<uint32_t>(GetSheetMarkFlags(sheet, lastSheet, cursor, true));
    CustomMarks& list = marks.GetCustomMarks();
    list.SetSheetFlags(front, back, sheet, onesided, groupssheet);
    // The marks on the sheet take their number or data record for it; a
    // one-sided sheet has no back to number.
    if (marks.IsCustomMarksOn())
        list.NumberSheets(front, back, marks.GetImportFile().GetRecordCount(), sheet, onesided,
                          groupssheet);
}

void Montaz::SetSheetPositionMarkFlags(int sheet, int position, int lastSheet, int page)
{
    if (!marks.IsCustomMarksOn())
        return;
    // The sheet's flag byte carries the group bits the fill set where its
    // passes started.
    const int base = GetSheetMarkFlags(sheet, lastSheet, nullptr, false) - 1;
    const PoziceStrany* record = sheets.GetSheet(sheet);
    const int own = record ? (record->flags & ~1) : 0;
    // Bit 32 is taken from the sheet record instead of the computed flags, while bit 64 may come
    // from either. With groupssheetcount 4, sheet 5 of 8 has base 32, which is cleared to 0; if
    // the record holds 32, front becomes 33 and back 34, otherwise they are 1 and 2.
    const int front = ((base & ~(1 | 32)) | own) + 1;
    const int back = ((base & ~(2 | 32)) | own) + 2;
    marks.GetCustomMarks().SetPositionFlags(static_cast<uint32_t>(front),
                                            static_cast<uint32_t>(back), sheet, position, 1, true,
                                            groupssheet, nullptr, page);
}

// Flags for both sides go along in every call, and side (1 front, 2 back) picks the one meant. The
// result is 0 on both paths, so it carries no information.
int Montaz::SetPositionMarkFlags(int sheet, int position, int side, bool frontFlag,
                                 const std::vector<int>* marked, int lastSheet,
                                 const SkupArchu* cursor, int page)
{
    if (!marks.IsCustomMarksOn())
        return 0;
    marks.GetCustomMarks().SetPositionFlags(
        static_cast<uint32_t>(GetSheetMarkFlags(sheet, lastSheet, cursor, false)),
        static_cast<uint32_t>(GetSheetMarkFlags(sheet, lastSheet, cursor, true)), sheet, position,
        side, frontFlag, groupssheet, marked, page);
    return 0;
}

// Answers only for impotype 1 with subtype 0; a blank or unnumbered side gives false.
bool Montaz::IsOddPageAt(int position, bool back) const
{
    if (impotype != 1 || subtype != 0 || position < 0 ||
        static_cast<unsigned>(position) >= GetPositionCount())
        return false;
    const Pozice& p = positions[static_cast<std::size_t>(position)];
    const int number = SideNumber(p, back);
    if (number < 0)
        return false;
    const bool fromEnd = back ? p.posbackfromend : p.posfrontfromend;
    const bool odd = (number % 2) != 0;
    // The parity flips when exactly one of back and from-end holds. Number 3 is odd on a front
    // counted from the start and on a back counted from the end, but not on a back counted from
    // the start.
    return (back ? 1 : 0) == (fromEnd ? 1 : 0) ? odd : !odd;
}

void Montaz::MarkBookletPageMarks(int groupId)
{
    if (!marks.IsCustomMarksOn())
        return;
    CustomMarks& list = marks.GetCustomMarks();
    for (int i = 0; i < list.GetCount(); ++i)
    {
        CustomMark& mark = *list.GetMark(i);
        // Marks that neither number nor vary keep the flags they had.
        if (mark.kind != CustomMark::KindNumber && !mark.IsVariable())
            continue;
        mark.bookletFlag = impotype == 1;
        mark.onGroupFlag = false;
        // Only the side counts here, not the sheet rules: a mark shown on
        // pages or on every n-th sheet still stands where the group's pages
        // are. A mark on the sheet or the trim box stands at no particular
        // position, so any page of the group on its side brings it in.
        const bool onPositions = mark.positions.IsOnPositions();
        // The search stops at the first position that brings the mark in, since one is enough.
        for (unsigned p = 0; p < GetPositionCount() && !mark.onGroupFlag; ++p)
        {
            const Pozice& position = positions[p];
            for (int pass = 0; pass < (onesided ? 1 : 2); ++pass)
            {
                const bool back = pass == 1;
                const uint32_t sideMask = (back ? CustomMark::ShowBack : CustomMark::ShowFront) |
                                          CustomMark::ShowEverySheet;
                if (SideGroup(position, back) == groupId && SideNumber(position, back) >= 0 &&
                    mark.IsShownOnSideAt(sideMask, onPositions ? static_cast<int>(p) : -1))
                    mark.onGroupFlag = true;
            }
        }
    }
    list.MarkChanged();
}

// The fallback is used only for a position out of range; a blank position still answers with its
// own rotation.
int Montaz::GetPageRotationAt(int position, bool back, int fallback) const
{
    if (position < 0 || static_cast<unsigned>(position) >= GetPositionCount())
        return fallback;
    return positions[static_cast<std::size_t>(position)].GetSideRotation(back);
}

void Montaz::CollectPositionsOfNumber(int sheet, int number, const NumberSlots& slots,
                                      std::vector<int>& fronts, std::vector<int>& backs) const
{
    // A sheet without a record is treated as one without entries, so nothing counts as assigned
    // and both lists stay as they were.
    static const PoziceStrany none;
    const PoziceStrany* record = sheets.GetSheet(sheet);
    CollectNumbersBehind(*this, record ? *record : none, number, slots, fronts, backs);
}

// Finds what lies on the other side of the sheet from a number. Results are appended, so the
// caller passes empty lists for a fresh answer. The slots hold position indexes and must have been
// built from the same, unchanged positions.
void fill_support::CollectNumbersBehind(const Montaz& m, const PoziceStrany& sheet, int number,
                                        const NumberSlots& slots, std::vector<int>& fronts,
                                        std::vector<int>& backs)
{
    if (m.onesided)
        return;
    // The record may have fewer entries than the imposition has positions; those beyond its end
    // count as not assigned.
    const auto assigned = [&sheet](unsigned i, bool back)
    { return i < sheet.entries.size() && sheet.entries[i].IsAssigned(back); };
    for (const unsigned i : slots.At(number, false))
        if (assigned(i, false))
            backs.push_back(SideNumber(m.positions[i], true));
    for (const unsigned i : slots.At(number, true))
    {
        if (!assigned(i, true))
            continue;
        const int front = SideNumber(m.positions[i], false);
        // A number already found behind a front is not listed again. If position 0 shows 4 in
        // front and 5 behind, backs gets 5; position 1 with 4 behind and 5 in front then adds
        // nothing.
        if (std::find(backs.begin(), backs.end(), front) == backs.end())
            fronts.push_back(front);
    }
}

void fill_support::MarkPositionsOfPage(Montaz& m, int groupId, int sheet,
                                       const std::vector<unsigned>& positions, bool back,
                                       bool frontFlag, int page, int lastSheet)
{
    Krizky& marks = m.GetKrizky();
    if (positions.empty() || !marks.IsCustomMarksOn())
        return;
    const auto frontFlags = static_cast<uint32_t>(m.GetSheetMarkFlags(sheet, lastSheet, nullptr, false));
    const auto backFlags = static_cast<uint32_t>(m.GetSheetMarkFlags(sheet, lastSheet, nullptr, true));
    const int records = marks.GetImportFile().GetRecordCount();
    // Shared by the whole loop, so that the positions of this page take one number or record
    // together instead of one each.
    std::vector<const CustomMark*> numbered;
    for (const unsigned p : positions)
    {
        const int position = static_cast<int>(p);
        // No cursor is passed, so the group bits come from groupssheetcount, the same as in the
        // flags computed above.
        m.SetPositionMarkFlags(sheet, position, back ? 2 : 1, frontFlag, nullptr, lastSheet,
                               nullptr, page);
        marks.GetCustomMarks().NumberPositions(frontFlags, backFlags, records, sheet, position,
                                               back, frontFlag, page, m.groupssheet, numbered,
                                               groupId);
    }
}

// The number selects the positions, while the page and its sequence number come from the head of
// the buffer. With write off the sheet is left alone, but the marks are still told and fillstate
// can still be set.
void Montaz::StorePagesAtNumber(int sheet, int number, int groupId, bool back, bool bufferBack,
                                bool fromEnd, BufferStrany& buffer, bool write, bool keepLast)
{
    // Head and page are read once before the passes, so both sides of the sheet get the same page.
    const int head = buffer.GetHeadNumber(bufferBack, onesided, keepLast);
    bool reused = false;
    const int page = buffer.GetHeadPage(bufferBack, onesided, keepLast, reused);
    if (reused)
        fillstate = true;
    const bool skip = IsIdentBackOn() && page == GetIdentBackPage(groupId);
    const bool numbering = marks.IsCustomMarksOn();
    std::vector<unsigned> matching;
    for (int pass = 0; pass < (onesided ? 1 : 2); ++pass)
    {
        // The side asked for goes first and the opposite side second, which also sets the order in
        // which the marks are numbered.
        const bool side = pass == 0 ? back : !back;
        matching.clear();
        for (unsigned i = 0; i < GetPositionCount(); ++i)
        {
            if (!SideMatches(*this, positions[i], side, groupId, number, fromEnd))
                continue;
            if (write && !skip)
                sheets.SetPage(sheet, static_cast<int>(i), side, head, page);
            if (numbering)
                matching.push_back(i);
        }
        // The marks learn where the page lies even where the identical
        // back is stamped afterwards, and number the positions it lies on.
        MarkPositionsOfPage(*this, groupId, sheet, matching, side, !fromEnd, page,
                            sheets.GetSheetCount());
    }
}

bool Montaz::HasPositionWithNumber(int number, int groupId, bool back, bool fromEnd) const
{
    if (back && onesided)
        return false;
    for (const Pozice& p : positions)
        if (SideMatches(*this, p, back, groupId, number, fromEnd))
            return true;
    return false;
}

// A number is open when at least one of its positions holds no page yet, or when the sheet does
// not exist. Fronts are searched before backs.
bool Montaz::IsNumberOpen(int number, int groupId, bool& back, bool fromEnd, int sheet) const
{
    bool open = false;
    for (int pass = 0; pass < (onesided ? 1 : 2) && !open; ++pass)
    {
        const bool side = pass == 1;
        for (unsigned i = 0; i < GetPositionCount() && !open; ++i)
        {
            if (!SideMatches(*this, positions[i], side, groupId, number, fromEnd))
                continue;
            // Set for every match, even a filled one, so back names an open side only when the
            // result is true. Without a match it keeps the caller's value.
            back = side;
            const PoziceStrany* s = sheets.GetSheet(sheet);
            if (sheet <= 0 || !s || i >= s->entries.size() || s->entries[i].GetPageNumber(side) < 0)
                open = true;
        }
    }
    return open;
}

namespace
{

// Adds one entry for each side that shows a number of the group, so a position numbered on both
// sides adds two. The from-end flag matters only for impotype 1, and one-sided impositions add no
// backs.
void CollectNumbers(const Montaz& m, int groupId, bool fromEnd, bool front, bool back,
                    std::multiset<int>& out)
{
    for (const Pozice& p : m.positions)
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            const bool side = pass == 1;
            if ((side && (!back || m.onesided)) || (!side && !front))
                continue;
            if (SideGroup(p, side) == groupId && SideNumber(p, side) >= 0 &&
                SideFromEnd(m, p, side) == (m.impotype == 1 && fromEnd))
                out.insert(SideNumber(p, side));
        }
    }
}

int CountDistinct(const std::multiset<int>& numbers)
{
    return static_cast<int>(std::set<int>(numbers.begin(), numbers.end()).size());
}

} // namespace

// Numbers shown on several positions or on both sides count once: 0, 0 and 1 give 2.
int Montaz::CountDistinctNumbers(int groupId, bool fromEnd) const
{
    std::multiset<int> numbers;
    CollectNumbers(*this, groupId, fromEnd, true, true, numbers);
    return CountDistinct(numbers);
}

// Each numbered side counts, repeated numbers included: 0, 0 and 1 give 3.
int Montaz::CountNumberedSides(int groupId, bool fromEnd) const
{
    std::multiset<int> numbers;
    CollectNumbers(*this, groupId, fromEnd, true, true, numbers);
    return static_cast<int>(numbers.size());
}

int Montaz::CountDistinctNumbersOnSide(int groupId, bool fromEnd, bool back, bool countAll) const
{
    if (back && onesided)
        return 0;
    std::multiset<int> numbers;
    // Passing !back and back selects exactly one side, so numbers on the other side cannot raise
    // the repeat counts built on this result.
    CollectNumbers(*this, groupId, fromEnd, !back, back, numbers);
    return countAll ? static_cast<int>(numbers.size()) : CountDistinct(numbers);
}
