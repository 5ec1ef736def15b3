/*
 * Moves a place (imposition, sheet, position group) through the sheets of one imposition or a
 * whole job, group by group and pass by pass. Init cuts the sheets into two lists of ranges, sheet
 * groups and folded groups; the step methods then change the place held by the caller while two
 * indexes here follow it. Their return codes say that the place moved or which end was met, and
 * NextStart picks where the next pass begins. The page counters shared by these methods decide
 * when half of the pages are reached. Init has to run before the rest, and sheets count from 1.
 */
#include "SkupArchu.h"

#include "DataProstredi.h"
#include "JobNavigation.h"
#include "Montaz.h"
#include "ObsazenePozice.h"

#include <algorithm>

namespace
{

// The rule that keeps sheets of an imposition together: kind 0 grouped
// sheets (a cut stack is always grouped), kind 1 sheets folded together.
bool HasRule(const Montaz& m, int kind)
{
    return kind == 0 ? (m.groupssheet || m.impocutstack) : m.IsFoldedTogetherActive();
}

// BuildGroups stores this answer in the group's closed flag, taken from the imposition where the
// group begins. StepForward stops at the end of a closed group, while an open one may let it run
// on into the next.
bool IsClosed(const Montaz& m, int kind)
{
    return kind == 0 ? (m.groupssheet || m.impocutstack) : m.IsFoldedTogetherActive();
}

} // namespace

// Looks at the start alone, so a range that begins inside the other one and ends beyond it still
// counts as within.
bool ArchSkup::StartsWithin(const ArchSkup& other, const SkupArchu& cursor) const
{
    return cursor.Contains(other, startMontaz, startSheet);
}

// Answers whether the group has a place after this one. A place ahead of the group's start also
// counts as before its end, since only the end is compared; an imposition outside the order, or
// later than the end imposition, does not.
bool ArchSkup::IsBeforeEnd(const SkupArchu& cursor, const Montaz* imposition, int sheet,
                           bool front) const
{
    if (imposition == endMontaz)
        return sheet < endSheet;
    const int index = cursor.IndexOf(imposition);
    const int endIndex = cursor.IndexOf(endMontaz);
    if (index < 0 || index > endIndex)
        return false;
    if (cursor.GetFirstGroupSheets(imposition, front) < sheet)
        return true;
    const std::vector<Montaz*>& order = cursor.GetOrder();
    // The range includes the end imposition itself, and impositions without sheets offer no place
    // to go to, so they are passed over.
    for (int k = index + 1; k <= endIndex && k < static_cast<int>(order.size()); ++k)
        if (cursor.GetSheetCount(order[static_cast<std::size_t>(k)]) > 0)
            return true;
    return false;
}

// Tells whether one step back stays inside the group. When the step leaves the imposition, the
// arguments receive the new place; when it stays, they are left alone, and StepBackward compares
// the imposition to tell the two cases apart.
bool ArchSkup::StepBackInto(const SkupArchu& cursor, Montaz*& imposition, int& count) const
{
    if (count > 1)
        return true;
    const int startIndex = cursor.IndexOf(startMontaz);
    const std::vector<Montaz*>& order = cursor.GetOrder();
    for (int k = cursor.IndexOf(imposition) - 1; k >= 0 && k >= startIndex; --k)
    {
        Montaz* previous = order[static_cast<std::size_t>(k)];
        const int sheets = cursor.GetSheetCount(previous);
        if (sheets <= 0)
            continue;
        // In the imposition where the group starts, the sheets before startSheet belong to another
        // group. With startSheet 3, an imposition of 5 sheets gives sheet 5 as the new place, but
        // one of 2 sheets has nothing inside the group.
        if (previous == startMontaz && sheets < startSheet)
            return false;
        imposition = previous;
        count = sheets;
        return true;
    }
    return false;
}

// The counts are kept by pointer and read again on each lookup, so the vector must outlive this
// object's use of it. Its entries are matched to impositions by their position in the order. A
// null argument leaves the earlier state as it was.
void SkupArchu::Init(DataProstredi* document, Montaz* imposition, std::vector<int32_t>* counts)
{
    if (!document || !imposition || !counts)
        return;
    sheetGroups.Clear();
    foldedGroups.Clear();
    doc = document;
    sheetCounts = counts;
    order.clear();
    if (document->IsAutoFill())
        order = GetJobOrder(document);
    // With no real sequence to walk, the imposition passed in is used whatever the job order
    // returned, so the order holds at least one entry from here on.
    if (order.size() <= 1)
        order.assign(1, imposition);
    sheetFlags.assign(counts->size(), {});
    // One slot more than the sheet count lets a sheet number index its flag directly: 4 sheets get
    // slots 0 to 4. A negative count is taken as 0.
    for (std::size_t k = 0; k < counts->size(); ++k)
        sheetFlags[k].assign(static_cast<std::size_t>(std::max(0, (*counts)[k])) + 1, 0);
    Reset();
    // Sheet groups have to be built first, because the folded groups read them to find the limit
    // they may not cross.
    BuildGroups(imposition, sheetGroups, 0);
    BuildGroups(imposition, foldedGroups, 1);
}

// Puts the walk back before its first place and forgets all progress, but keeps the groups
// themselves. The indexes become -1, which the getters of the current groups turn into null.
// startsCutStack stays, as it follows from the layout and not from the progress.
void SkupArchu::Reset()
{
    halfMarkSheet = 0;
    passStartSheet = 0;
    halfMarkMontaz = passStartMontaz = nullptr;
    halfMarkGroup = passStartGroup = -1;
    sheetGroupIndex = foldedGroupIndex = -1;
    pagesLeft = pagesTotal;
    for (OwningArray<ArchSkup>* list : {&sheetGroups, &foldedGroups})
    {
        for (ArchSkup& g : *list)
        {
            g.visited = g.touched = g.startsOnBack = false;
            g.currentSheet = 0;
            g.currentMontaz = nullptr;
            g.pageCount = 0;
        }
    }
    for (std::vector<int32_t>& flags : sheetFlags)
        std::fill(flags.begin(), flags.end(), 0);
}

// Cuts the sheets into consecutive ranges, so that a place lies in one group of the list. With a
// sheet group count of 4, ten sheets become 1-4, 5-8 and 9-10. A folded count of 3 on top of that
// gives 1-3, 4, 5-7, 8 and 9-10. The list stays empty when no imposition asks for the rule, and
// the callers treat an empty list as having no groups.
void SkupArchu::BuildGroups(Montaz* imposition, OwningArray<ArchSkup>& target, int kind)
{
    target.Clear();
    const bool jobWide = IsJobWide();
    bool needed = false;
    if (jobWide)
    {
        bool previousCut = false;
        for (const Montaz* m : order)
        {
            // previousCut starts as false, so a cut stack at the head of the job already counts as
            // a change and asks for groups.
            if (kind == 0 && (m->groupssheet || m->impocutstack != previousCut))
                needed = true;
            if (kind == 1 && m->IsFoldedTogetherActive())
                needed = true;
            previousCut = m->impocutstack;
        }
        if (kind == 0 && previousCut)
            needed = true;
    }
    else if (GetSheetCount(imposition) > 0)
        needed = kind == 0 ? imposition->groupssheet : imposition->IsFoldedTogetherActive();
    if (!needed)
        return;

    // Walk every place in job order; a place either continues the current
    // group or begins a new one.
    ArchSkup* current = nullptr;
    // taken counts the sheets in the current group and is not cleared between impositions, so a
    // group can span them. Two grouped impositions of 3 sheets with a count of 4 give one group of
    // A1 to A3 plus B1, then one of B2 and B3. A size of 0 means no limit.
    int taken = 0;
    int size = 0;
    int ordinal = 0;
    long long limit = 0;
    for (Montaz* m : order)
    {
        const int count = GetSheetCount(m);
        const bool rule = HasRule(*m, kind);
        for (int sheet = 1; sheet <= count; ++sheet)
        {
            bool begin = current == nullptr;
            if (!begin && sheet == 1)
            {
                // A cut stack, or a change of the rule, begins a group at
                // the imposition's first sheet; so does a full group.
                begin = (kind == 0 && m->impocutstack) ||
                        rule != HasRule(*current->startMontaz, kind);
            }
            if (!begin && size > 0 && taken >= size)
                begin = true;
            // A folded group never runs past the sheet group that holds
            // its start.
            if (!begin && kind == 1 && PlaceKey(m, sheet) > limit)
                begin = true;
            if (begin)
            {
                ArchSkup group;
                group.startMontaz = group.endMontaz = m;
                group.startSheet = group.endSheet = sheet;
                group.closed = IsClosed(*m, kind);
                group.ordinal = ordinal++;
                target.Add(group);
                // The end is extended sheet by sheet below, so the pointer has to refer to the
                // stored record and not to the local one. It is taken anew after each Add.
                current = &target.Last();
                taken = 0;
                // Without the rule a group takes the whole imposition, and
                // across a job the impositions without the rule after it.
                if (kind == 0)
                    size = m->groupssheet ? std::max(1, static_cast<int>(m->groupssheetcount))
                                          : (m->impocutstack ? count : 0);
                else
                    size = rule ? std::max(1, static_cast<int>(m->foldedtogethercount)) : 0;
                if (size == 0 && !jobWide)
                    size = count;
                // One sheet past the last place of the job, which no place exceeds, so it stands
                // for no limit until a sheet group supplies a nearer one.
                limit = PlaceKey(order.back(), GetSheetCount(order.back()) + 1);
                if (kind == 1)
                    for (const ArchSkup& g : sheetGroups)
                        if (Contains(g, m, sheet))
                            limit = PlaceKey(g.endMontaz, g.endSheet);
            }
            current->endMontaz = m;
            current->endSheet = sheet;
            ++taken;
        }
    }
    if (kind == 0)
        for (int i = 0; i < static_cast<int>(target.GetCount()); ++i)
            MarkCutStackStart(i);
}

// Flags a group that opens a cut stack right after something that is not one; GetSheetGroupNumber
// leaves such groups out of its count. The flag is only ever set here, so calling this again for
// the same group changes nothing. The first group has no predecessor and is not flagged.
void SkupArchu::MarkCutStackStart(int index)
{
    if (!IsJobWide() || index <= 0 || index >= GetGroupCount())
        return;
    ArchSkup& group = sheetGroups[static_cast<std::size_t>(index)];
    const ArchSkup& previous = sheetGroups[static_cast<std::size_t>(index - 1)];
    if (group.startSheet == 1 && group.startMontaz->impocutstack &&
        !previous.endMontaz->impocutstack)
        group.startsCutStack = true;
}

int SkupArchu::GetGroupSize(const Montaz* imposition) const
{
    if (imposition && imposition->IsFoldedTogetherActive())
        return std::max(1, static_cast<int>(imposition->foldedtogethercount));
    return GetSheetCount(imposition);
}

// Returns -1 for an imposition outside the order. The loops in the callers rely on that value to
// end at once.
int SkupArchu::IndexOf(const Montaz* imposition) const
{
    const auto it = std::find(order.begin(), order.end(), imposition);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

// Gives 0 before Init, for an imposition outside the order and for one beyond the end of the
// counts, so callers can treat all of these as having no sheets.
int SkupArchu::GetSheetCount(const Montaz* imposition) const
{
    if (!sheetCounts)
        return 0;
    const int index = IndexOf(imposition);
    if (index < 0)
        return 0;
    return static_cast<std::size_t>(index) < sheetCounts->size()
               ? (*sheetCounts)[static_cast<std::size_t>(index)]
               : 0;
}

// Once the imposition has occupied positions, their first group decides and may differ from the
// planned count. The count is the answer only while there are none.
int SkupArchu::GetFirstGroupSheets(const Montaz* imposition, bool fromStart) const
{
    if (!imposition)
        return 0;
    if (const ObsazenePozice* occupied = imposition->occupiedpositions.Get())
    {
        const SkupinaPozic1Montaz* group = occupied->GetGroup(0, fromStart);
        return group ? group->sheetCount : 0;
    }
    return GetSheetCount(imposition);
}

// Turns a place into one number that sorts by imposition first and by sheet second. The factor is
// larger than any 32-bit sheet number, so sheets cannot spill into the next imposition: index 2,
// sheet 5 gives 8000000005. The product needs 64 bits.
long long SkupArchu::PlaceKey(const Montaz* imposition, int sheet) const
{
    return static_cast<long long>(IndexOf(imposition)) * 4000000000LL + sheet;
}

bool SkupArchu::Contains(const ArchSkup& group, const Montaz* imposition, int sheet) const
{
    // An imposition outside the order would get a negative key from its index of -1, so it is
    // turned away before keys are compared.
    if (IndexOf(imposition) < 0)
        return false;
    const long long place = PlaceKey(imposition, sheet);
    return PlaceKey(group.startMontaz, group.startSheet) <= place &&
           place <= PlaceKey(group.endMontaz, group.endSheet);
}

Montaz* SkupArchu::NextWithSheets(const Montaz* imposition) const
{
    // The test for k above 0 covers an unknown imposition: its index of -1 gives k = 0, and the
    // search ends without starting at the head of the job.
    for (int k = IndexOf(imposition) + 1; k > 0 && k < static_cast<int>(order.size()); ++k)
        if (GetSheetCount(order[static_cast<std::size_t>(k)]) > 0)
            return order[static_cast<std::size_t>(k)];
    return nullptr;
}

Montaz* SkupArchu::PreviousWithSheets(const Montaz* imposition) const
{
    for (int k = IndexOf(imposition) - 1; k >= 0; --k)
        if (GetSheetCount(order[static_cast<std::size_t>(k)]) > 0)
            return order[static_cast<std::size_t>(k)];
    return nullptr;
}

// Only the caller's page counter is spared here. Leaving a closed group still lowers pagesLeft and
// clears the group's own page count when a page total is set.
void SkupArchu::MoveTo(const Montaz* imposition, int sheet)
{
    int counter = 0;
    MoveTo(imposition, sheet, counter);
}

// Makes both indexes follow a place. The search begins at the current group and goes forward, then
// back, since a walk mostly lands close by. A place that no group holds leaves the index where it
// was.
void SkupArchu::MoveTo(const Montaz* imposition, int sheet, int& pageCounter)
{
    const auto find = [&](const OwningArray<ArchSkup>& list, int from) -> int
    {
        const int n = static_cast<int>(list.GetCount());
        for (int i = std::max(0, from); i < n; ++i)
            if (Contains(list[static_cast<std::size_t>(i)], imposition, sheet))
                return i;
        for (int i = std::min(from, n) - 1; i >= 0; --i)
            if (Contains(list[static_cast<std::size_t>(i)], imposition, sheet))
                return i;
        return -1;
    };
    const int group = find(sheetGroups, sheetGroupIndex);
    if (group >= 0 && group != sheetGroupIndex)
    {
        // DropGroupPages works on the current group, so it has to run before the index changes;
        // afterwards it would take off the pages of the group being entered.
        if (sheetGroupIndex >= 0)
            DropGroupPages(pageCounter);
        sheetGroupIndex = group;
    }
    const int folded = find(foldedGroups, foldedGroupIndex);
    if (folded >= 0)
        foldedGroupIndex = folded;
}

// Takes a closed group's pages out of the running count when the walk leaves it. With 40 pages
// counted, 16 of them in this group, and 100 left, the counter falls to 24 and pagesLeft to 84.
// Open groups keep their pages in the count.
void SkupArchu::DropGroupPages(int& pageCounter)
{
    ArchSkup* current = GetCurrentGroup();
    if (!current || !current->closed)
        return;
    pageCounter -= current->pageCount;
    if (pagesTotal > 0)
    {
        pagesLeft = std::max(0, pagesLeft - current->pageCount);
        current->pageCount = 0;
    }
}

// Remembers where the pass began, so that StepBackward can tell when it is back there. Clearing
// halfMarkSheet lets CheckHalfMark fire again in the new pass.
void SkupArchu::SetPassStart(Montaz* imposition, int sheet, int positionGroup)
{
    halfMarkSheet = 0;
    passStartMontaz = imposition;
    passStartSheet = sheet;
    passStartGroup = positionGroup;
    if (ArchSkup* current = GetCurrentGroup())
    {
        current->currentMontaz = imposition;
        current->currentSheet = sheet;
    }
}

// This is more than a test: on success it records the place, and it then answers false until
// SetPassStart or Reset clears the mark. Callers therefore have to use the first true answer. With
// 100 pages left it fires at the first front place where the counter has reached 50; an odd 7
// rounds down to 3.
bool SkupArchu::CheckHalfMark(int pageCounter, int sheet, int positionGroup, Montaz* imposition,
                              bool frontPass)
{
    if (!imposition)
        return false;
    const bool repeating = imposition->IsRepeatPassPending() ||
                           imposition->GetRepeatPassesLeft() > 0 ||
                           imposition->GetRepeatMode() == 1;
    if (!repeating || pagesLeft <= 0 || sheet <= 0 || !frontPass || pagesTotal <= 0 ||
        pageCounter < pagesLeft / 2 || halfMarkSheet > 0)
        return false;
    halfMarkSheet = sheet;
    halfMarkMontaz = imposition;
    halfMarkGroup = positionGroup;
    return true;
}

// A recorded half mark means that NextStart still has a place to resume from, so the last group is
// not done while one is set.
bool SkupArchu::IsLastGroupDone() const
{
    return sheetGroupIndex + 1 >= GetGroupCount() && halfMarkSheet <= 0;
}

bool SkupArchu::IsPassStartReached(const Montaz* imposition, int sheet, int positionGroup) const
{
    return pagesLeft >= 0 && pagesTotal > 0 && imposition == passStartMontaz &&
           sheet == passStartSheet && positionGroup == passStartGroup;
}

// Tries the half mark first, then the ends of the sheet group and of the folded group, and moves
// only when none of them stops it. End codes are bits and can be combined, for example a folded
// end together with a half mark. On an end the caller's imposition and sheet stay unchanged.
int SkupArchu::StepForward(Montaz*& imposition, int& sheet, int& positionGroup,
                           int& pageCounter, bool skipHalfMark, bool front, bool skipFoldedTest,
                           bool skipSheetGroup)
{
    if (!imposition)
        return StepAllEnd;
    const auto halfMark = [&]()
    { return CheckHalfMark(pageCounter, sheet, positionGroup, imposition, front); };
    if (!skipHalfMark && halfMark())
        return StepHalfMark;

    int code = 0;
    bool movedGroup = false;
    Montaz* target = nullptr;
    int targetSheet = 0;
    ArchSkup* current = GetCurrentGroup();
    if (!skipSheetGroup && current && !current->IsBeforeEnd(*this, imposition, sheet, front))
    {
        if (current->closed)
            code = StepGroupEnd;
        else if (sheetGroupIndex + 1 < GetGroupCount())
        {
            ArchSkup& next = sheetGroups[static_cast<std::size_t>(sheetGroupIndex + 1)];
            const ArchSkup* folded = GetCurrentFolded();
            const ObsazenePozice* occupied = imposition->occupiedpositions.Get();
            const bool groupsLeft =
                occupied && positionGroup + 1 < occupied->GetGroupCount(front);
            if (next.visited)
                code = StepGroupEnd;
            else if (skipFoldedTest || !folded || !folded->closed ||
                     PlaceKey(folded->endMontaz, folded->endSheet) >=
                         PlaceKey(next.startMontaz, next.startSheet) ||
                     !groupsLeft)
            {
                DropGroupPages(pageCounter);
                MarkCutStackStart(sheetGroupIndex + 1);
                ++sheetGroupIndex;
                target = next.startMontaz;
                targetSheet = next.startSheet;
                // The folded index has to follow at once. Left on the old folded group, the test
                // below could report that group's end although the walk has already gone on.
                SyncFoldedIndex(target, targetSheet, true);
                positionGroup = 0;
                // With nothing counted yet, the next group starts from the full page total again,
                // so the half is measured against all pages.
                if (pagesLeft > 0 && pagesTotal > 0 && pageCounter == 0)
                    pagesLeft = pagesTotal;
                movedGroup = true;
            }
        }
    }
    const ArchSkup* folded = GetCurrentFolded();
    if (folded && folded->closed && !folded->IsBeforeEnd(*this, imposition, sheet, front))
        code |= StepFoldedEnd;
    if (code != 0)
        return halfMark() ? code | StepHalfMark : code;

    // When the next group begins in the same imposition, the move is left to the sheet increment
    // at the end. The index is already on the new group then, so MoveTo does not drop its pages a
    // second time.
    if (movedGroup && target != imposition)
    {
        imposition = target;
        sheet = targetSheet;
        if (ArchSkup* now = GetCurrentGroup())
        {
            now->currentMontaz = imposition;
            now->currentSheet = sheet;
        }
        return halfMark() ? StepHalfMark : StepMoved;
    }
    if (!skipHalfMark && halfMark())
        return StepHalfMark;

    if (sheet >= GetSheetCount(imposition))
    {
        const int index = IndexOf(imposition);
        if (IsJobWide() && index >= 0 && index + 1 < static_cast<int>(order.size()))
        {
            Montaz* next = order[static_cast<std::size_t>(index + 1)];
            // Sheet 0 stands just before the next imposition, so the inner call steps onto sheet
            // 1, or goes on to the following imposition when this one has no sheets. The half mark
            // cannot fire on sheet 0. Imposition and sheet are tried on copies and taken over only
            // when the call returns 0.
            int nextSheet = 0;
            const int result = StepForward(next, nextSheet, positionGroup, pageCounter, true,
                                           front, skipFoldedTest, skipSheetGroup);
            if (result != 0)
                return result;
            imposition = next;
            sheet = nextSheet;
            return StepMoved;
        }
        // Being on the last sheet is the end of everything only if no sheet group follows;
        // otherwise NextStart still has groups to offer.
        const int end = sheetGroupIndex + 1 < GetGroupCount() ? StepGroupEnd : StepAllEnd;
        return halfMark() ? end | StepHalfMark : end;
    }
    ++sheet;
    MoveTo(imposition, sheet, pageCounter);
    if (ArchSkup* now = GetCurrentGroup())
    {
        now->currentMontaz = imposition;
        now->currentSheet = sheet;
    }
    return StepMoved;
}

// Mirrors StepForward, but does not enter an earlier group: meeting the start of the current sheet
// group or folded group ends the step, and StepBackGroup does the crossing. Coming back to the
// place where the pass began is reported as a half mark.
int SkupArchu::StepBackward(Montaz*& imposition, int& sheet, int positionGroup, int& pageCounter,
                            bool skipHalfMark, bool front)
{
    if (!imposition)
        return StepAllEnd;
    const auto halfMark = [&]()
    { return CheckHalfMark(pageCounter, sheet, positionGroup, imposition, front); };
    int code = 0;
    Montaz* movedTo = nullptr;
    int movedSheet = 0;
    bool foldedMoved = false;
    const auto canStepBack = [&](const ArchSkup& group, Montaz*& where, int& count)
    {
        if (imposition == group.startMontaz)
            return sheet > group.startSheet;
        where = imposition;
        count = sheet;
        return group.StepBackInto(*this, where, count);
    };
    if (const ArchSkup* current = GetCurrentGroup())
    {
        Montaz* where = imposition;
        int count = sheet;
        // At sheet 1 of the first group nothing lies further back, so the end of everything is
        // reported along with the group's end.
        if (!canStepBack(*current, where, count))
            code = (sheet <= 1 && sheetGroupIndex == 0) ? (StepGroupEnd | StepAllEnd)
                                                          : StepGroupEnd;
        else if (where != imposition)
        {
            movedTo = where;
            movedSheet = count;
        }
    }
    if (const ArchSkup* folded = GetCurrentFolded())
    {
        Montaz* where = imposition;
        int count = sheet;
        if (!canStepBack(*folded, where, count))
            code |= StepFoldedEnd;
        else if (where != imposition && !movedTo)
        {
            movedTo = where;
            movedSheet = count;
            foldedMoved = true;
        }
    }
    if (code != 0)
    {
        const bool atStart = IsPassStartReached(imposition, sheet, positionGroup);
        if (!skipHalfMark && (halfMark() || atStart))
            code |= StepHalfMark;
        // The pass start counts even when the caller asked to skip the half mark; that request
        // only keeps CheckHalfMark from being called.
        if (atStart)
            code |= StepHalfMark;
        return code;
    }
    if (movedTo)
    {
        imposition = movedTo;
        sheet = movedSheet;
        // This move stayed inside the current folded group and no sheet group changed the place,
        // so the folded index is still right. A move made by the sheet group has to look it up
        // again.
        if (foldedMoved)
            return StepMoved;
        SyncFoldedIndex(imposition, sheet, false);
        return IsPassStartReached(imposition, sheet, positionGroup) ? StepHalfMark : StepMoved;
    }
    if (!skipHalfMark && halfMark())
        return StepHalfMark;
    if (sheet > 1)
    {
        // The tests above have shown that the previous sheet lies in the same groups, so the
        // indexes need no update.
        --sheet;
        return IsPassStartReached(imposition, sheet, positionGroup) ? StepHalfMark : StepMoved;
    }
    // Reached only when neither kind of group is current, since on sheet 1 a current group has
    // already moved the place or reported an end.
    if (IsJobWide())
    {
        const int index = IndexOf(imposition);
        if (index > 0)
        {
            Montaz* previous = order[static_cast<std::size_t>(index - 1)];
            // One past the last sheet, so that the inner call steps down onto it: 4 sheets give 5,
            // then 4. An imposition without sheets gives 1, which sends the call further back.
            int previousSheet = GetSheetCount(previous) + 1;
            const int result = StepBackward(previous, previousSheet, positionGroup, pageCounter,
                                            true, front);
            if (result == 0)
            {
                imposition = previous;
                sheet = previousSheet;
                MoveTo(imposition, sheet, pageCounter);
            }
            return result;
        }
    }
    return halfMark() ? (StepAllEnd | StepHalfMark) : StepAllEnd;
}

// Begins a pass at the next folded group not yet visited. A closed sheet group bounds the search:
// the first folded group that starts outside it ends the search, even if that one was visited,
// because the groups lie in job order.
int SkupArchu::StartInNextFolded(Montaz*& imposition, int& sheet, int& positionGroup)
{
    const ArchSkup* current = GetCurrentGroup();
    for (int i = std::max(0, foldedGroupIndex + 1); i < GetFoldedCount(); ++i)
    {
        const ArchSkup& folded = foldedGroups[static_cast<std::size_t>(i)];
        if (current && current->closed && !folded.StartsWithin(*current, *this))
            return StepGroupEnd;
        if (folded.visited)
            continue;
        foldedGroupIndex = i;
        imposition = folded.startMontaz;
        sheet = folded.startSheet;
        positionGroup = 0;
        SetPassStart(imposition, sheet, positionGroup);
        return StepMoved;
    }
    return StepFoldedEnd;
}

// Chooses the start of the next pass in a fixed order: after a half mark, by plain steps when
// there are no sheet groups, within an open group, and last in a later sheet group. Routes that
// succeed here record the new place through SetPassStart, which also uses up the half mark.
int SkupArchu::NextStart(Montaz*& imposition, int& sheet, int& positionGroup, int& pageCounter,
                         bool& restart, int positionGroupCount, bool& restarted)
{
    if (restarted)
    {
        pageCounter = 0;
        pagesLeft = pagesTotal;
        if (ArchSkup* current = GetCurrentGroup())
            current->pageCount = 0;
        restarted = false;
    }
    const bool halfMarkSet = halfMarkSheet > 0 && halfMarkMontaz;
    if (halfMarkSet)
    {
        restart = false;
        imposition = halfMarkMontaz;
        sheet = halfMarkSheet;
        positionGroup = halfMarkGroup;
        MoveTo(imposition, sheet, pageCounter);
        const ArchSkup* current = GetCurrentGroup();
        if (current && (!imposition->groupssheet || !current->closed))
        {
            const ArchSkup* folded = GetCurrentFolded();
            if (!(folded && folded->closed && foldedGroupIndex + 1 < GetFoldedCount()))
            {
                // The new pass begins right after the half mark: marked on sheet 6 of 12, it
                // starts on sheet 7. A cut stack keeps its position group, while other impositions
                // start again from the first one.
                if (GetFirstGroupSheets(imposition, true) > sheet)
                {
                    ++sheet;
                    if (!imposition->impocutstack)
                        positionGroup = 0;
                }
                else
                {
                    Montaz* next = nullptr;
                    for (int k = IndexOf(imposition) + 1;
                         k > 0 && k < static_cast<int>(order.size()) && !next; ++k)
                        if (GetFirstGroupSheets(order[static_cast<std::size_t>(k)], true) > 0)
                            next = order[static_cast<std::size_t>(k)];
                    if (!next)
                        return StepAllEnd;
                    imposition = next;
                    sheet = 1;
                    positionGroup = 0;
                }
                MoveTo(imposition, sheet, pageCounter);
                SetPassStart(imposition, sheet, positionGroup);
                return StepMoved;
            }
            return StartInNextFolded(imposition, sheet, positionGroup);
        }
    }

    if (sheetGroups.IsEmpty() || (halfMarkSet && imposition->groupssheet))
    {
        const ArchSkup* folded = GetCurrentFolded();
        if (sheet > 0 && folded && folded->closed && Contains(*folded, imposition, sheet))
            return StartInNextFolded(imposition, sheet, positionGroup);
        const bool veryStart = sheet <= 0 && (!IsJobWide() || IndexOf(imposition) <= 0);
        // Without groups a single pass covers the sheets, so a start that is neither the very
        // first nor after a half mark is refused. A cut stack goes on, as it repeats its sheets
        // for each position group.
        if (!halfMarkSet && !veryStart && !imposition->impocutstack)
            return StepGroupEnd;
        if (positionGroup < 0)
            positionGroup = 0;
        const int result = StepForward(imposition, sheet, positionGroup, pageCounter, true, true,
                                       true, false);
        if (result == StepMoved)
        {
            SetPassStart(imposition, sheet, positionGroup);
            return StepMoved;
        }
        // A cut stack that has run out of sheets returns to sheet 1 with the next position group.
        // With 3 position groups it goes through 0, 1 and 2, and then everything is done.
        if (!imposition->impocutstack || positionGroup + 1 >= positionGroupCount)
            return StepAllEnd;
        ++positionGroup;
        sheet = 1;
        MoveTo(imposition, sheet, pageCounter);
        SetPassStart(imposition, sheet, positionGroup);
        return StepMoved;
    }

    ArchSkup* current = GetCurrentGroup();
    if (current && !current->closed)
    {
        // An open group is filled across its impositions first. Only when the next one cannot be
        // entered does the pass return to the group's start with the next position group.
        if (MoveToNextImposition(imposition, sheet, pageCounter))
        {
            positionGroup = 0;
            SetPassStart(imposition, sheet, positionGroup);
            return StepMoved;
        }
        if (positionGroup + 1 < positionGroupCount)
        {
            ++positionGroup;
            imposition = current->startMontaz;
            sheet = current->startSheet;
            MoveTo(imposition, sheet, pageCounter);
            SetPassStart(imposition, sheet, positionGroup);
            return StepMoved;
        }
    }
    for (int i = sheetGroupIndex + 1; i < GetGroupCount(); ++i)
    {
        ArchSkup& next = sheetGroups[static_cast<std::size_t>(i)];
        // An open group already touched was filled by running on from the one before it, so
        // starting there would fill it twice. A closed group is not skipped.
        if (!next.closed && next.touched)
            continue;
        if (current && current->closed)
            DropGroupPages(pageCounter);
        MarkCutStackStart(i);
        sheetGroupIndex = i;
        imposition = next.startMontaz;
        sheet = next.startSheet;
        positionGroup = 0;
        SyncFoldedIndex(imposition, sheet, true);
        SetPassStart(imposition, sheet, positionGroup);
        return StepMoved;
    }
    return StepGroupEnd;
}

// Moves to the folded group before the current one and enters it at its end, or at its start when
// that group began on the back; back tells the caller which. A visited group is not entered again.
int SkupArchu::StepBackGroup(Montaz*& imposition, int& sheet, bool& back, int& pageCounter)
{
    if (foldedGroupIndex <= 0)
        return StepFoldedEnd;
    ArchSkup& previous = foldedGroups[static_cast<std::size_t>(foldedGroupIndex - 1)];
    if (previous.visited)
        return StepGroupEnd;
    if (const ArchSkup* current = GetCurrentGroup())
    {
        const bool previousClosed =
            sheetGroupIndex > 0 && sheetGroups[static_cast<std::size_t>(sheetGroupIndex - 1)].closed;
        // Crossing into an earlier sheet group is allowed only when both the current and the
        // previous one are open.
        if (!previous.StartsWithin(*current, *this) &&
            (current->closed || sheetGroupIndex == 0 || previousClosed))
            return StepGroupEnd;
    }
    --foldedGroupIndex;
    imposition = previous.startsOnBack ? previous.startMontaz : previous.endMontaz;
    sheet = previous.startsOnBack ? previous.startSheet : previous.endSheet;
    back = previous.startsOnBack;
    // This looks up the sheet group from foldedGroupIndex, so it has to come after the decrement.
    SyncSheetGroupIndex(pageCounter);
    return StepMoved;
}

// The sheet group has precedence over the folded group. With neither current, the start is sheet 1
// of the first imposition in the order.
void SkupArchu::GetGroupStart(Montaz*& imposition, int& sheet) const
{
    if (const ArchSkup* g = GetCurrentGroup() ? GetCurrentGroup() : GetCurrentFolded())
    {
        imposition = g->startMontaz;
        sheet = g->startSheet;
        return;
    }
    imposition = order.empty() ? imposition : order.front();
    sheet = 1;
}

void SkupArchu::GetGroupEnd(Montaz*& imposition, int& sheet) const
{
    if (const ArchSkup* g = GetCurrentGroup() ? GetCurrentGroup() : GetCurrentFolded())
    {
        imposition = g->endMontaz;
        sheet = g->endSheet;
        return;
    }
    if (IsJobWide())
    {
        // Trailing impositions without sheets are passed over, so the end is a sheet that exists.
        for (auto it = order.rbegin(); it != order.rend(); ++it)
        {
            if (GetSheetCount(*it) > 0)
            {
                imposition = *it;
                sheet = GetSheetCount(*it);
                return;
            }
        }
    }
    sheet = GetSheetCount(imposition);
}

// Looks at the direct neighbour only and does not search past one without sheets. On false the
// place and the indexes are unchanged, so NextStart can go on to its next choice.
bool SkupArchu::MoveToNextImposition(Montaz*& imposition, int& sheet, int& pageCounter)
{
    if (!IsJobWide())
        return false;
    const int index = IndexOf(imposition);
    if (index < 0 || index + 1 >= static_cast<int>(order.size()))
        return false;
    Montaz* next = order[static_cast<std::size_t>(index + 1)];
    if (GetFirstGroupSheets(next, true) <= 0)
        return false;
    imposition = next;
    sheet = 1;
    MoveTo(imposition, sheet, pageCounter);
    return true;
}

// Marks the current groups whatever place is passed in, so the indexes have to be on that place
// already. A place outside the flags still marks the groups.
void SkupArchu::MarkVisited(const Montaz* imposition, int sheet)
{
    if (ArchSkup* current = GetCurrentGroup())
        current->visited = true;
    if (ArchSkup* folded = GetCurrentFolded())
        folded->visited = true;
    const int index = IndexOf(imposition);
    if (index >= 0 && static_cast<std::size_t>(index) < sheetFlags.size() && sheet >= 0 &&
        static_cast<std::size_t>(sheet) < sheetFlags[static_cast<std::size_t>(index)].size())
        sheetFlags[static_cast<std::size_t>(index)][static_cast<std::size_t>(sheet)] = 1;
}

// A group index out of range, such as -1, leaves that group out of the question. Otherwise an
// unvisited group answers false even if the sheet itself was flagged.
bool SkupArchu::IsVisited(const Montaz* imposition, int sheet, int sheetGroup,
                          int foldedGroup) const
{
    if (sheetGroup >= 0 && sheetGroup < GetGroupCount() &&
        !sheetGroups[static_cast<std::size_t>(sheetGroup)].visited)
        return false;
    if (foldedGroup >= 0 && foldedGroup < GetFoldedCount() &&
        !foldedGroups[static_cast<std::size_t>(foldedGroup)].visited)
        return false;
    const int index = IndexOf(imposition);
    if (index < 0 || static_cast<std::size_t>(index) >= sheetFlags.size() || sheet < 0 ||
        static_cast<std::size_t>(sheet) >= sheetFlags[static_cast<std::size_t>(index)].size())
        return false;
    return sheetFlags[static_cast<std::size_t>(index)][static_cast<std::size_t>(sheet)] == 1;
}

// Adds 32 for the first sheet of its group and 64 for the last, so a group of one sheet gives 96.
// A sheet inside a group gives 0, as does one that no group holds.
int SkupArchu::GetSheetGroupFlags(int sheet, const Montaz* imposition) const
{
    const ArchSkup* holder = nullptr;
    const ArchSkup* current = GetCurrentGroup();
    if (current && Contains(*current, imposition, sheet))
        holder = current;
    for (int i = 0; !holder && i < GetGroupCount(); ++i)
        if (Contains(sheetGroups[static_cast<std::size_t>(i)], imposition, sheet))
            holder = &sheetGroups[static_cast<std::size_t>(i)];
    if (!holder)
        return 0;
    int flags = 0;
    if (holder->startMontaz == imposition && holder->startSheet == sheet)
        flags |= 32;
    if (holder->endMontaz == imposition && holder->endSheet == sheet)
        flags |= 64;
    return flags;
}

// Each group that opens a cut stack shares the number of the group before it. If the group at
// index 2 opens one, index 2 gives 1 and index 3 gives 2.
int SkupArchu::GetSheetGroupNumber() const
{
    if (sheetGroupIndex < 0 || sheetGroupIndex >= GetGroupCount())
        return -1;
    int skipped = 0;
    for (int i = 0; i <= sheetGroupIndex; ++i)
        skipped += sheetGroups[static_cast<std::size_t>(i)].startsCutStack ? 1 : 0;
    return sheetGroupIndex - skipped;
}

// The index is both the starting point and the result: the search goes back from it first and then
// forward. It is unchanged when nothing is found.
bool SkupArchu::FindFoldedGroup(const Montaz* imposition, int sheet, int& index) const
{
    const int n = GetFoldedCount();
    for (int i = std::min(index, n - 1); i >= 0; --i)
    {
        if (Contains(foldedGroups[static_cast<std::size_t>(i)], imposition, sheet))
        {
            index = i;
            return true;
        }
    }
    for (int i = std::max(0, index + 1); i < n; ++i)
    {
        if (Contains(foldedGroups[static_cast<std::size_t>(i)], imposition, sheet))
        {
            index = i;
            return true;
        }
    }
    return false;
}

// Since a place lies in one folded group, the direction affects the length of the search and not
// its result. When nothing holds the place, the index stays.
void SkupArchu::SyncFoldedIndex(const Montaz* imposition, int sheet, bool forwardFirst)
{
    const int n = GetFoldedCount();
    if (forwardFirst)
    {
        for (int i = std::max(0, foldedGroupIndex); i < n; ++i)
        {
            if (Contains(foldedGroups[static_cast<std::size_t>(i)], imposition, sheet))
            {
                foldedGroupIndex = i;
                return;
            }
        }
    }
    int index = foldedGroupIndex < 0 ? 0 : foldedGroupIndex;
    if (FindFoldedGroup(imposition, sheet, index))
        foldedGroupIndex = index;
}

void SkupArchu::SyncSheetGroupIndex(int& pageCounter)
{
    int index = sheetGroupIndex;
    // Staying in the same sheet group must not drop its pages, so an unchanged index leaves early.
    if (!FindSheetGroupForFolded(index, foldedGroupIndex) || index == sheetGroupIndex)
        return;
    if (sheetGroupIndex >= 0)
        DropGroupPages(pageCounter);
    sheetGroupIndex = index;
}

// A folded group belongs to the sheet group that holds its first place. The result is written only
// when one is found.
bool SkupArchu::FindSheetGroupForFolded(int& sheetGroup, int foldedGroup) const
{
    if (foldedGroup < 0 || foldedGroup >= GetFoldedCount())
        return false;
    const ArchSkup& folded = foldedGroups[static_cast<std::size_t>(foldedGroup)];
    for (int i = 0; i < GetGroupCount(); ++i)
    {
        if (folded.StartsWithin(sheetGroups[static_cast<std::size_t>(i)], *this))
        {
            sheetGroup = i;
            return true;
        }
    }
    return false;
}

// Brings the place and the folded index to a common start. With a sheet group current, the folded
// group that holds its start is looked up, and the later of the two starts is used; an open folded
// group with the same start leaves the place alone. Without one, a closed folded group supplies
// its own start. The result is 0 on each path.
int SkupArchu::AlignFoldedStart(Montaz*& imposition, int& sheet)
{
    if (foldedGroups.IsEmpty())
        return 0;
    if (const ArchSkup* current = GetCurrentGroup())
    {
        for (int i = std::max(0, foldedGroupIndex); i < GetFoldedCount(); ++i)
        {
            const ArchSkup& folded = foldedGroups[static_cast<std::size_t>(i)];
            if (!Contains(folded, current->startMontaz, current->startSheet))
                continue;
            if (PlaceKey(folded.startMontaz, folded.startSheet) <
                PlaceKey(current->startMontaz, current->startSheet))
            {
                imposition = current->startMontaz;
                sheet = current->startSheet;
            }
            else if (folded.closed)
            {
                imposition = folded.startMontaz;
                sheet = folded.startSheet;
            }
            foldedGroupIndex = i;
            return 0;
        }
        return 0;
    }
    const ArchSkup* folded = GetCurrentFolded();
    if (folded && folded->closed)
    {
        imposition = folded->startMontaz;
        sheet = folded->startSheet;
        return 0;
    }
    SyncFoldedIndex(imposition, sheet, true);
    return 0;
}

// Null means that the walk has not entered a group or that the list is empty, so callers have to
// test the pointer.
const ArchSkup* SkupArchu::GetCurrentGroup() const
{
    if (sheetGroupIndex < 0 || sheetGroupIndex >= GetGroupCount())
        return nullptr;
    return &sheetGroups[static_cast<std::size_t>(sheetGroupIndex)];
}

ArchSkup* SkupArchu::GetCurrentGroup()
{
    if (sheetGroupIndex < 0 || sheetGroupIndex >= GetGroupCount())
        return nullptr;
    return &sheetGroups[static_cast<std::size_t>(sheetGroupIndex)];
}

const ArchSkup* SkupArchu::GetCurrentFolded() const
{
    if (foldedGroupIndex < 0 || foldedGroupIndex >= GetFoldedCount())
        return nullptr;
    return &foldedGroups[static_cast<std::size_t>(foldedGroupIndex)];
}

ArchSkup* SkupArchu::GetCurrentFolded()
{
    if (foldedGroupIndex < 0 || foldedGroupIndex >= GetFoldedCount())
        return nullptr;
    return &foldedGroups[static_cast<std::size_t>(foldedGroupIndex)];
}
