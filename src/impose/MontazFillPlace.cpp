/*
 * Places queued source pages on one position group of a sheet and reports whether the fill should
 * go on. PlacePagesOnSheet walks the group's entries, queues page numbers in a BufferStrany, takes
 * the head of that queue for each entry and writes it to the sheet along with thickness shifts and
 * custom mark numbers. The smaller methods tell it how often a page repeats and whether a sheet
 * side is already taken. The position groups in occupiedpositions have to exist first, or nothing
 * is placed. Buffer, offset and pair count belong to the caller and carry over between calls.
 */
#include "Montaz.h"

#include "BufferStrany.h"
#include "CustomMarks.h"
#include "MontazFillSupport.h"
#include "PageGroups.h"
#include "SkupArchu.h"

#include <algorithm>

using namespace fill_support;

namespace
{

// A missing sheet or a position outside its entries counts as assigned, so the fill passes over it
// instead of writing there.
bool IsSideAssigned(const Montaz& m, int sheet, const JednaPozice& side)
{
    const PoziceStrany* s = m.sheets.GetSheet(sheet);
    if (!s || side.position < 0 || static_cast<std::size_t>(side.position) >= s->entries.size())
        return true;
    return s->entries[static_cast<std::size_t>(side.position)].IsAssigned(side.back);
}

bool IsShifted(const Montaz& m, int position)
{
    return position >= 0 && static_cast<unsigned>(position) < m.GetPositionCount() &&
           m.positions[static_cast<std::size_t>(position)].posshift != 0;
}

// The page a number of a group shows through the page filter; none where
// the document has no page groups, the number no page, or the page is blank.
const SourcePage* ShownPage(const Montaz& m, int groupId, int number)
{
    PageGroups* groups = GroupsOf(m);
    if (!groups)
        return nullptr;
    // The filter returns a reference even where there is no page, so a miss shows in the index
    // staying negative.
    int index = -1;
    const SourcePage& page = groups->GetFilteredPage(m.GetPageAssignKey(), groupId, number, index,
                                                     m.GetIdentBackPage(groupId));
    if (index < 0 || page.blank)
        return nullptr;
    return &page;
}

} // namespace

// The factor is 2 only for one-sided cut stacks: with impotype 1 unless subtype is 1, otherwise
// when the work turn is 1 or 2. It is handed to ObsazenePozice::Build when the groups are counted.
int Montaz::GetStackFactor() const
{
    if (!impocutstack || !onesided)
        return 1;
    if (impotype == 1)
        return subtype == 1 ? 1 : 2;
    const int turn = GetWorkTurn();
    return (turn == 1 || turn == 2) ? 2 : 1;
}

// While pages run across the job, the answer is the largest count among all its impositions, so
// one with fewer groups reports the same number as its neighbours. Impositions without occupied
// positions add nothing, and the result is 0 if none has them.
int Montaz::GetPositionGroupCount(bool fromStart) const
{
    int largest = 0;
    std::vector<Montaz*> order;
    if (IsAutoAssign(*this))
        order = GetJobOrder(document);
    if (order.empty())
        order.push_back(const_cast<Montaz*>(this));
    for (const Montaz* m : order)
        if (const ObsazenePozice* occupied = m->occupiedpositions.Get())
            largest = std::max(largest, occupied->GetGroupCount(fromStart));
    return largest;
}

// Builds the groups afresh in a local object for each page group, so the stored occupiedpositions
// stay untouched. For impotype 1 the groups counted from the end are measured too, and the larger
// of the two counts wins.
int Montaz::GetMaxPositionGroupCount() const
{
    PageGroups* groups = GroupsOf(*this);
    if (!groups)
        return 0;
    // Sheets folded together count as a cut stack of single stacks.
    const bool folded = IsFoldedTogetherActive();
    int largest = 0;
    for (int i = 0; i < groups->GetGroupCount(); ++i)
    {
        ObsazenePozice occupied;
        occupied.Build(positions, groups->GetGroupId(i), onesided, impotype, GetStackFactor(),
                       impocutstack, folded, 1);
        largest = std::max(largest, occupied.GetGroupCount(true));
        if (impotype == 1)
            largest = std::max(largest, occupied.GetGroupCount(false));
    }
    return largest;
}

// Only the first position of each number is looked at, as in PlacePagesOnSheet, where one entry
// puts the same page on all its positions. One assigned entry is enough to make the whole group
// taken; an unknown group is not taken.
bool Montaz::IsPositionGroupTaken(int sheet, int positionGroup, bool fromStart) const
{
    const ObsazenePozice* occupied = occupiedpositions.Get();
    const SkupinaPozic1Montaz* group =
        occupied ? occupied->GetGroup(positionGroup, fromStart) : nullptr;
    if (!group)
        return false;
    for (const PoziceJedneStrany& entry : group->numbers)
        if (!entry.positions.IsEmpty() && IsSideAssigned(*this, sheet, entry.positions[0]))
            return true;
    return false;
}

// Cut stacks are judged by position group, and for impotype 1 a group taken from either end
// counts. Without cut stacks impotype 1 goes by the sheet's assigned flag, and other types never
// report the side as taken.
bool Montaz::IsSheetSideTaken(const SkupArchu& /*cursor*/, int sheet, int positionGroup) const
{
    if (impocutstack)
        return IsPositionGroupTaken(sheet, positionGroup, true) ||
               (impotype == 1 && IsPositionGroupTaken(sheet, positionGroup, false));
    if (impotype == 1)
    {
        const PoziceStrany* s = sheets.GetSheet(sheet);
        return s && (s->flags & PoziceStrany::FlagAssigned) != 0;
    }
    return false;
}

// Returns 0 when the number shows no page, otherwise at least 1. With plain set, the job and
// imposition repeat settings are ignored and the page's own count or 1 remains. For example, a
// page without its own count under a repeatcount of 3 gives 3, but 1 when plain.
int Montaz::GetPageRepeatCount(int groupId, int number, bool fromEnd, bool back, bool plain) const
{
    const SourcePage* page = ShownPage(*this, groupId, number);
    if (!page)
        return 0;
    const int own = page->repeatCount > 0 ? page->repeatCount : 0;
    if (GetRepeat())
    {
        // Repeat fill goes before the page's own count here: the page repeats once per distinct
        // number on the side, so positions numbered 0, 0 and 1 give 2.
        if (IsRepeatAllowed() && IsRepeatFillOn() && !plain)
            return std::max(1, CountDistinctNumbersOnSide(groupId, fromEnd, back, false));
        if (!plain)
        {
            // A page's own copy count wins over the job's repeat count, as
            // it does for a single imposition.
            if (IsJobRepeat())
                return own > 0 ? own : std::max(1, static_cast<int>(JobFirst(*this)->repeatcount));
            return own > 0 ? own : std::max(1, static_cast<int>(repeatcount));
        }
    }
    return own > 0 ? own : 1;
}

// Unlike GetPageRepeatCount, the page's own count comes before repeat fill, and repeat fill counts
// every numbered position, duplicates included: numbers 0, 0 and 1 give 3. Impotype 1 and cut
// stacks do not use repeatcount here.
int Montaz::GetPageRepeatCountSimple(int groupId, int number, bool fromEnd, bool back) const
{
    const SourcePage* page = ShownPage(*this, groupId, number);
    if (!page)
        return 0;
    if (page->repeatCount > 0)
        return page->repeatCount;
    if (!repeat || impotype == 1)
        return 1;
    if (IsRepeatFillOn())
        return std::max(1, CountDistinctNumbersOnSide(groupId, fromEnd, back, true));
    return impocutstack ? 1 : std::max(1, static_cast<int>(repeatcount));
}

// Returns 3 when there is no group or no usable entry, 2 when there is more to do or every usable
// entry was already assigned, 4 when the entries were open but nothing could be placed, 0 when the
// pages ran out on the sides met, and 1 when the sheet is filled and no page follows. The
// references are both input and output, so the caller must keep them between calls.
int Montaz::PlacePagesOnSheet(SkupArchu& cursor, int positionGroup, int groupId, int sheet,
                              bool fromEnd, int firstNumber, BufferStrany& buffer,
                              int& entriesPlaced, bool repeatAttempt, bool& restartRequest,
                              bool& restarted, int sheetCount, double& offset, int& pairs)
{
    ObsazenePozice* occupied = occupiedpositions.Get();
    const SkupinaPozic1Montaz* group =
        occupied ? occupied->GetGroup(positionGroup, !fromEnd) : nullptr;
    if (!group)
        return 3;
    PageGroups* groups = GroupsOf(*this);
    if (!groups)
        return 3;

    int result = 3;
    bool entrySeen = false;
    bool nothingPlaced = true;
    bool frontDry = false, backDry = false, frontSeen = false, backSeen = false;
    // For impotype 1 a restart requested by an earlier call stays in force, and this call then
    // places no pages from the buffer.
    if (impotype != 1)
        restartRequest = false;
    const bool thickness = IsThicknessCorrectionOn();
    const bool identBack = IsIdentBackOn();
    const int identBackPage = GetIdentBackPage(groupId);
    const int key = GetPageAssignKey();

    // The thickness shift starts again from zero at the first position group of a sheet that
    // carries flag 0x20, or on sheet 1 unless thicknesscontinue is set. Doing this in the from-end
    // pass as well would lose the shift built up by the first pass.
    if (thickness && positionGroup == 0 && !fromEnd && (IsAutoAssign(*this) || groupssheet))
    {
        const PoziceStrany* s = sheets.GetSheet(sheet);
        if ((s && (s->flags & 0x20) != 0) || (sheet == 1 && !thicknesscontinue))
        {
            offset = 0.0;
            pairs = 0;
        }
    }

    // Numbering and variable-data marks that still have numbers or records
    // to print keep the sheets coming: a side whose pages ran out takes the
    // last page again instead of ending the fill. The marks are asked again
    // before each page, as the numbering of the pages before it moved them.
    bool recordsDone = true;
    bool keepLast = false;
    const int repeatMode = GetRepeatMode();
    const int entryCount = static_cast<int>(group->numbers.GetCount());
    // The from-end pass sets no shifts itself, so the from-start pass also shifts the matching
    // from-end positions while it still knows the offset.
    const SkupinaPozic1Montaz* endGroup = (impotype == 1 && !fromEnd && thickness)
                                              ? occupied->GetGroup(positionGroup, false)
                                              : nullptr;
    int shiftedEntries = 0;
    int shiftedEndEntries = 0;
    int numberBase = firstNumber;
    // Starts the pages again from the beginning at entry i: the entry takes
    // sequence number 0 and the later entries count on from it.
    const auto startAgain = [&](int i, bool side)
    {
        buffer.Restart(groupId);
        // With i = 3 the base becomes -3, so entry 3 gets number 0 and entry 4 gets number 1.
        numberBase = -i;
        // The sheet already holds pages, so the new pass cannot begin here. The flags hand the
        // restart to the caller, and the remaining entries of this call leave the buffer alone.
        if (IsSheetSideTaken(cursor, sheet, positionGroup))
        {
            restarted = true;
            restartRequest = true;
            return;
        }
        bool queueSide = side;
        buffer.AddPage(*groups, key, 0, queueSide, onesided);
        // The count is asked with plain set, so page 0 of the new pass repeats by its own count or
        // once, whatever the job's repeat count is.
        if (!buffer.HasHeadCount(side, onesided))
            buffer.SetHeadCount(GetPageRepeatCount(groupId, 0, fromEnd, side, true), side,
                                onesided);
        // These counters describe the pass in progress, so pages placed before the restart must
        // not count against the new one.
        entriesPlaced = 0;
        cursor.pagesLeft = cursor.pagesTotal;
        if (ArchSkup* current = cursor.GetCurrentGroup())
            current->pageCount = 0;
    };
    int firstEntrySide = -1;
    int keptNumber = firstNumber;
    for (int i = 0; i < entryCount; ++i)
    {
        // From the end the slots run backwards while the page numbers still rise: with 4 entries,
        // i = 0 fills slot 3.
        const int slot = fromEnd ? entryCount - 1 - i : i;
        const PoziceJedneStrany& entry = group->numbers[static_cast<std::size_t>(slot)];
        // An empty slot still uses up its i, so the numbers of the later entries keep their
        // distance.
        if (entry.positions.IsEmpty())
            continue;
        const JednaPozice& chosen = fromEnd ? entry.positions.Last() : entry.positions[0];
        // Noted before the assigned check, so a skipped first entry still decides on which side
        // cycling pages may start again.
        if (firstEntrySide < 0)
            firstEntrySide = entry.positions[0].back ? 1 : 0;
        if (IsSideAssigned(*this, sheet, entry.positions[0]))
        {
            result = 2;
            continue;
        }
        const bool side = chosen.back;
        recordsDone = MarksRecordsDone(*this);
        const int number = restartRequest ? keptNumber : numberBase + i;
        keptNumber = number;
        entrySeen = true;
        (side ? backSeen : frontSeen) = true;

        bool restartedHere = false;
        if (!restartRequest)
        {
            // A finished buffer gets no more pages unless marks still have records to print.
            if (!buffer.finished || !recordsDone)
            {
                bool queueSide = side;
                buffer.AddPage(*groups, key, number, queueSide, onesided);
                // The count belongs to the head of the queue, which need not be the page just
                // added, hence the number is peeked. It is set once per head, so a page spread
                // over several entries keeps its remaining repeats.
                if (!buffer.HasHeadCount(side, onesided))
                    buffer.SetHeadCount(GetPageRepeatCount(groupId,
                                                           buffer.PeekHeadNumber(side, onesided),
                                                           fromEnd, side, repeatAttempt),
                                        side, onesided);
            }
        }
        // Marks shown only on pages cannot go on once the pages have run
        // out: they are done with this pass, and the side is not filled
        // with the last page again for them.
        if (!buffer.HasRealHead(onesided) && marks.IsCustomMarksOn() &&
            marks.GetCustomMarks().FlagPageNumbering(onesided, !fromEnd))
            recordsDone = MarksRecordsDone(*this);
        if (!restartRequest)
        {
            // The pages start again from the beginning while repeat passes
            // are left.
            if (GetRepeatPassesLeft() > 0 && (!side || !identBack) && !buffer.HasRealHead(onesided))
            {
                DecRepeatPassesLeft();
                // The count is read again after the decrement: going from 2 to 1 starts the pages
                // over, while going from 1 to 0 uses up the last pass without a restart.
                if (GetRepeatPassesLeft() > 0 && !(side && identBack) &&
                    !buffer.HasRealHead(onesided))
                {
                    startAgain(i, side);
                    restartedHere = true;
                }
            }
            // Numbering that cycles the pages: while the marks still have
            // records to print, the pages start again from the first one
            // instead of repeating the last.
            if (!restartedHere && repeatMode == 1 && !recordsDone &&
                !(side && identBack) && buffer.IsExhausted(onesided) &&
                (onesided || (side ? 1 : 0) == firstEntrySide || repeatAttempt))
            {
                const int passesBefore = GetRepeatPassesLeft();
                if (passesBefore > 0)
                    DecRepeatPassesLeft();
                startAgain(i, side);
                // With no further repeat pass to come, the buffer is marked as cycled, which lets
                // the check at the end of this method stop once the records are done.
                if (passesBefore <= 1)
                    buffer.cycled = true;
            }
        }

        keepLast = repeatMode == 0 && !recordsDone;
        // Read before the head is fetched, because keepLast can deliver a page even though the
        // queue holds none.
        const bool noPage = buffer.HasNoPage(side, onesided);
        int page = -1;
        int sequence = -1;
        if (!restartRequest)
        {
            bool reused = false;
            page = buffer.GetHeadPage(side, onesided, keepLast, reused);
            sequence = buffer.GetHeadNumber(side, onesided, keepLast);
            if (reused)
                fillstate = true;
        }
        bool entryShifted = false;
        bool firstSide = true;
        // The positions of one page share its number or data record.
        std::vector<const CustomMark*> numbered;
        for (const JednaPozice& target : entry.positions)
        {
            // Identical backs are not written here, yet their marks are still flagged and numbered
            // below.
            if (!identBack || (page != identBackPage && !target.back))
            {
                if (page >= 0)
                {
                    // placedsheets rises for every position that gets a page, while entriesPlaced
                    // rises once per entry, however many positions share it.
                    nothingPlaced = false;
                    ++placedsheets;
                }
                sheets.SetPage(sheet, target.position, target.back, sequence, page);
                if (thickness && !fromEnd && IsShifted(*this, target.position))
                {
                    // Integer division gives two entries in a row the same shift. With offset 0
                    // and thicknesssheet 0.1, entries 0 and 1 get 0, and entries 2 and 3 get -0.1.
                    const double shift = offset - (shiftedEntries / 2) * thicknesssheet;
                    sheets.SetShift(sheet, target.position, shift);
                    minthicknessshift = std::min(minthicknessshift, shift);
                    entryShifted = true;
                }
                if (firstSide)
                    ++entriesPlaced;
                firstSide = false;
            }
            SetPositionMarkFlags(sheet, target.position, target.back ? 2 : 1, !fromEnd, nullptr,
                                 sheetCount, &cursor, page);
            if (marks.IsCustomMarksOn())
                marks.GetCustomMarks().NumberPositions(
                    static_cast<uint32_t>(GetSheetMarkFlags(sheet, sheetCount, &cursor, false)),
                    static_cast<uint32_t>(GetSheetMarkFlags(sheet, sheetCount, &cursor, true)),
                    marks.GetImportFile().GetRecordCount(), sheet, target.position, target.back,
                    !fromEnd, page, groupssheet, numbered, groupId);
        }
        if (endGroup && slot < static_cast<int>(endGroup->numbers.GetCount()))
        {
            bool endShifted = false;
            for (const JednaPozice& target :
                 endGroup->numbers[static_cast<std::size_t>(slot)].positions)
            {
                if (!IsShifted(*this, target.position))
                    continue;
                const double shift = offset - (shiftedEndEntries / 2) * thicknesssheet;
                sheets.SetShift(sheet, target.position, shift);
                minthicknessshift = std::min(minthicknessshift, shift);
                endShifted = true;
            }
            if (endShifted)
                ++shiftedEndEntries;
        }
        if (entryShifted)
            ++shiftedEntries;

        if (ArchSkup* current = cursor.GetCurrentGroup())
            ++current->pageCount;
        // The head is taken only after all positions of the entry have used it, so they all show
        // the same page.
        if (!restartRequest)
            buffer.TakeHead(side, onesided);
        // A side runs dry only when the queue was empty and no mark needs another sheet. An
        // identical back never counts as dry, since it is not filled from the queue.
        if (!noPage || !recordsDone || restartRequest)
            nothingPlaced = false;
        else if (!side)
            frontDry = true;
        else if (!identBack)
            backDry = true;
    }

    if (thickness)
    {
        if (shiftedEntries > 0 || shiftedEndEntries > 0)
        {
            // The larger of the two counts is used, as both ends belong to the same sheets. Four
            // shifted entries make 2 pairs and lower the offset by two thicknesses for the next
            // call; three make 1.
            const int m = std::max(shiftedEntries, shiftedEndEntries) / 2;
            offset -= m * thicknesssheet;
            pairs += m;
            if (groupId >= 0)
            {
                // The record is indexed by group id, so the list must first grow to hold that
                // index.
                if (prompospar.GetCount() <= static_cast<std::size_t>(groupId))
                    prompospar.SetGroupCount(static_cast<std::size_t>(groupId) + 1);
                PromPosCont& record = prompospar.entries[static_cast<std::size_t>(groupId)];
                record.paircount = pairs;
                record.offset = offset;
                record.chainvalue = std::max(record.chainvalue, pairs - 1);
            }
        }
    }

    const int highest = GetHighestGroupPage(groupId, fromEnd);
    // Only the request is dropped here; restarted still tells the caller that the pages ran out on
    // a taken side.
    if (!AreSheetsDifferent())
        restartRequest = false;

    if (!entrySeen)
        return result;
    if (nothingPlaced)
        return 4;
    // A side that was not met counts as dry, so a group with front entries alone can end the fill.
    if ((frontDry || !frontSeen) && (backDry || !backSeen || onesided))
        return 0;
    if (highest < 0)
        return 2;
    // The loop only looks for the first number that some position shows, and that number decides
    // the result.
    for (int i = 0; i <= highest; ++i)
    {
        const int w = fromEnd ? highest - i : i;
        if (!HasPositionWithNumber(w, groupId, false, fromEnd) &&
            !HasPositionWithNumber(w, groupId, true, fromEnd))
            continue;
        // Pages that cycle for numbering marks end with the numbers.
        if (!MarksRecordsDone(*this) || (!buffer.IsExhausted(onesided) && !buffer.cycled))
            return 2;
        int index = -1;
        // Looks at the page the next sheet would begin with: with maxNumber 7 and i = 0 that is
        // number 8. If it is missing or blank, the fill ends, provided no more than one repeat
        // pass is left.
        const SourcePage& next =
            groups->GetFilteredPage(key, groupId, i + buffer.maxNumber + 1, index, identBackPage);
        const bool ended = index < 0 || next.blank || buffer.finished || buffer.cycled;
        return (ended && GetRepeatPassesLeft() <= 1) ? 1 : 2;
    }
    return 2;
}
