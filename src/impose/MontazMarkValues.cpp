/*
 * Works out the numbers, sizes, colours and step offsets that the marks of an imposition need,
 * counting sheets and page groups through the job. EvaluateMarkText finds bracketed tokens in a
 * text and has ImpositionTokenValue fetch their values from the counting and formatting methods.
 * The counts rest on the job order from JobOrderOf, on the group indexes and flags of the sheets
 * and on the restart settings of the custom marks. Hooks in one shared MarkValueServices record
 * take the place of the built-in text evaluation, link resolving and odd-page test when they are
 * set. Printed sheet and group numbers start at 1, while stored group indexes start at 0.
 */
#include "Montaz.h"

#include "Barvy.h"
#include "DataProstredi.h"
#include "JobNavigation.h"
#include "LengthUnit.h"
#include "MarkValueServices.h"
#include "MessageText.h"
#include "NumberText.h"
#include "PageGroups.h"
#include "QuarterTurns.h"
#include "SharedColourList.h"
#include "TextTable.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{

// The record is a function-local static, built on the first call, so hooks can be installed during
// start-up without depending on the order in which static objects are initialised.
MarkValueServices& Services()
{
    static MarkValueServices services;
    return services;
}

// When true, a group may begin on one imposition and end on a later one. A missing document gives
// false, which keeps group walks inside one imposition.
bool PagesRunAcrossJob(const DataProstredi* document)
{
    return document && document->IsAutoFill();
}

// The job order as this imposition sees it: the job's, or the imposition
// alone when it belongs to no job (or the job does not list it).
std::vector<Montaz*> JobOrderOf(const Montaz& imposition)
{
    // In either case the result holds the imposition itself; PrecedingOf and the loops that stop
    // at this imposition depend on that.
    std::vector<Montaz*> order = GetJobOrder(imposition.document);
    if (std::find(order.begin(), order.end(), &imposition) == order.end())
        order.assign(1, const_cast<Montaz*>(&imposition));
    return order;
}

// The impositions before this one in job order.
std::vector<Montaz*> PrecedingOf(const Montaz& imposition)
{
    std::vector<Montaz*> order = JobOrderOf(imposition);
    // The search cannot fail, since JobOrderOf puts the imposition into the list. An imposition
    // outside the job's order gets an empty result.
    order.erase(std::find(order.begin(), order.end(), &imposition), order.end());
    return order;
}

int SheetsOf(const Montaz& m)
{
    return std::max(0, m.sheetcount);
}

const PoziceStrany* SheetOf(const Montaz& m, int sheet)
{
    return m.sheets.GetSheet(sheet);
}

// Group index of a sheet of the list, -1 none (also beyond the list).
int GroupIndexOf(const Montaz& m, int sheet)
{
    const PoziceStrany* s = SheetOf(m, sheet);
    return s ? s->GetGroupIndex() : -1;
}

bool HasGroupFlag(const Montaz& m, int sheet, int32_t flag)
{
    const PoziceStrany* s = SheetOf(m, sheet);
    return s && (s->flags & flag) != 0;
}

// Bits in a sheet's flags that mark the ends of a group. Montaz::CollectSheetColours passes them
// on among its side flags, so they must stay clear of 1, 2, 8 and 16.
constexpr int32_t FirstOfGroup = 32;
constexpr int32_t LastOfGroup = 64;

// Gives the 1-based group of the first sheet, or 0 when that sheet has no group. Without sheets it
// gives -1 while GroupEnd gives 0, so such an imposition still adds 1 to the difference that
// GroupNumberAfter sums.
int FirstGroup(const Montaz& m)
{
    if (m.sheets.GetSheetCount() == 0)
        return -1;
    return GroupIndexOf(m, 1) + 1;
}

// Group index of the last sheet that has one, else of the last sheet, + 1;
// 0 without sheets.
int GroupEnd(const Montaz& m)
{
    const int count = m.sheets.GetSheetCount();
    for (int s = count; s >= 1; --s)
    {
        if (GroupIndexOf(m, s) >= 0)
            return GroupIndexOf(m, s) + 1;
    }
    return count > 0 ? GroupIndexOf(m, count) + 1 : 0;
}

// Whether the counting of groups runs on from the previously counted
// imposition without starting a new group.
bool ContinuesGroups(const Montaz& m, const Montaz* previous, int runningEnd, bool across)
{
    // impocutstack on either imposition rules out a continuation here; GroupNumberAfter still
    // compares the group numbers with a test of its own.
    if (!across || !previous || m.impocutstack || previous->impocutstack)
        return false;
    return FirstGroup(m) == runningEnd || (!previous->groupssheet && m.groupssheet);
}

// Walks back from a sheet with a group to the first sheet of that group;
// count is the number of sheets passed, the start sheet included.
void WalkToGroupStart(const Montaz*& m, int& sheet, int& count, bool across)
{
    // Example: from sheet 2 of an imposition whose group began on sheet 3 of the 4 sheets before
    // it, the walk passes sheets 2, 1, 4 and 3. Then count is 4, m is the earlier imposition and
    // sheet is 3.
    count = 1;
    std::vector<Montaz*> preceding;
    bool precedingKnown = false;
    for (;;)
    {
        if (HasGroupFlag(*m, sheet, FirstOfGroup))
            return;
        if (sheet > 1)
        {
            --sheet;
            ++count;
            continue;
        }
        if (!across)
            return;
        if (!precedingKnown)
        {
            // Fetched once, for the imposition the walk began on, and then used up from the back,
            // so m can change without building the list again.
            preceding = PrecedingOf(*m);
            precedingKnown = true;
        }
        // The nearest earlier imposition that has sheets.
        while (!preceding.empty() && SheetsOf(*preceding.back()) < 1)
            preceding.pop_back();
        if (preceding.empty())
            return;
        m = preceding.back();
        preceding.pop_back();
        sheet = SheetsOf(*m);
        ++count;
    }
}

// The sheet and page sizes of mark texts are the same when both sides
// differ by less than 1.1 points in the unit.
double SizeTolerance(int unit)
{
    // 1.1 points are 1.1 / 72 = 0.01528 inches or 0.0388 centimetres; the default is the same
    // length in millimetres.
    switch (unit)
    {
    case UnitNone:
    case UnitPoint:
    case UnitPointB:
        return 1.1;
    case UnitCentimetre:
        return 0.03880555555555556;
    case UnitInchShort:
    case UnitInch:
        return 0.01527777777777778;
    default:
        return 0.3880555555555556;
    }
}

} // namespace

void Pozice::CollectPageColours(Barvy& colours, const PageGroups& groups, int pageIndex,
                                bool back) const
{
    const SourcePage& page = groups.GetPage(GetPageGroup(back), pageIndex);
    // The placeholder stands for a page the groups do not have.
    if (page.isDefault)
        return;
    for (std::size_t i = 0; i < page.colours.GetCount(); ++i)
        colours.AddOrUpdate(page.colours.Item(static_cast<int>(i)), true, false);
}

void SetMarkValueServices(const MarkValueServices& services)
{
    // Replaces the whole record, so a hook left unset in the argument brings the built-in
    // behaviour back.
    Services() = services;
}

const MarkValueServices& GetMarkValueServices()
{
    return Services();
}

Montaz* ResolveLinkedMarkInJob(Montaz& imposition, const CustomMark& mark,
                               const CustomMark** source)
{
    const std::vector<Montaz*> order = JobOrderOf(imposition);
    Montaz* holder = &imposition;
    const CustomMark* current = &mark;
    // A chain visits every mark of the job at most once; more steps mean
    // the links run in a circle.
    std::size_t limit = 1;
    for (Montaz* m : order)
        limit += static_cast<std::size_t>(m->GetKrizky().GetCustomMarks().GetCount());
    // A negative linkImposition ends the chain. An unlinked mark therefore comes back as its own
    // source, held by the imposition passed in.
    while (current->linkImposition >= 0)
    {
        // Two marks that link to each other, alone in a job, give a limit of 3: three steps are
        // taken and the fourth test returns null, with source left unwritten.
        if (limit-- == 0)
            return nullptr;
        const int wanted = current->linkImposition;
        auto it = std::find_if(order.begin(), order.end(),
                               [wanted](const Montaz* m) { return m->GetId() == wanted; });
        if (it == order.end())
            return nullptr;
        const CustomMark* next = (*it)->GetKrizky().GetCustomMarks().FindById(current->linkMark);
        if (!next)
            return nullptr;
        holder = *it;
        current = next;
    }
    if (source)
        *source = current;
    return holder;
}

namespace
{

// GetGroupNumber over the impositions counted before the one asked for (or
// over all of them when none is asked for).
int GroupNumberAfter(const std::vector<Montaz*>& order, const DataProstredi* document,
                     const Montaz* imposition, int sheet, bool ignoreResets)
{
    const bool across = PagesRunAcrossJob(document);
    const bool honourResets = !ignoreResets;

    int result = 1;
    int runningEnd = 1;
    const Montaz* previous = nullptr;
    for (const Montaz* m : order)
    {
        int increment = 1;
        // Tested before the skip of empty layouts, so an empty layout can restart the numbers for
        // the impositions after it.
        if (honourResets && m->RestartsGroupNumbers())
        {
            increment = 0;
            result = 1;
        }
        if (m->emptylayout)
            continue;
        if (ContinuesGroups(*m, previous, runningEnd, across))
            increment = 0;
        if (FirstGroup(*m) == runningEnd && across)
            increment = 0;
        if (!previous)
            increment = 0;
        // Example: groups 1 to 3 on the first imposition take result from 1 to 3. If the next has
        // separate groups 1 to 2, the result is 3 + 1 + 2 - 1 = 5; if it continues with groups 3
        // to 4, it is 3 + 0 + 4 - 3 = 4.
        result += increment + GroupEnd(*m) - FirstGroup(*m);
        runningEnd = GroupEnd(*m);
        previous = m;
    }
    if (!imposition)
        return result;

    // 1 + the group index of the sheet or the nearest earlier one with a
    // group; -1 beyond the sheets.
    const int group = imposition->sheets.GetGroupNumber(sheet);
    // An empty layout whose sheet has no group gets no number; ImpositionTokenValue prints a dash
    // for it.
    if (imposition->emptylayout && group <= 0)
        return -1;

    int increment = 1;
    if (ContinuesGroups(*imposition, previous, runningEnd, across))
        increment = 0;
    if (FirstGroup(*imposition) == runningEnd && across)
        increment = 0;
    if (!previous)
        increment = 0;
    // Comes after the increment tests because a restart on this imposition overrides what they
    // decided.
    if (honourResets && imposition->RestartsGroupNumbers())
    {
        result = 1;
        increment = 0;
    }
    if (!imposition->emptylayout)
        result += group + increment - FirstGroup(*imposition);
    return result == 0 ? 1 : result;
}

} // namespace

int GetGroupNumber(const DataProstredi* document, const Montaz* imposition, int sheet,
                   bool ignoreResets)
{
    return GroupNumberAfter(imposition ? PrecedingOf(*imposition) : GetJobOrder(document), document,
                            imposition, sheet, ignoreResets);
}

bool Montaz::RestartsSheetNumbers() const
{
    return marks.GetCustomMarks().RestartsSheetNumbers();
}

bool Montaz::RestartsGroupNumbers() const
{
    return marks.GetCustomMarks().RestartsGroupNumbers();
}

// With perSheet a sheet counts once; otherwise a two-sided sheet takes two numbers, the front
// before the back. After a two-sided imposition of 3 sheets, the back of sheet 2 is 3 + 2 = 5 per
// sheet, or 6 + 3 + 1 = 10 per side.
int Montaz::GetSheetNumberInJob(int sheet, bool back, bool perSheet) const
{
    int count = 0;
    for (const Montaz* m : PrecedingOf(*this))
    {
        if (m->RestartsSheetNumbers())
            count = 0;
        count += SheetsOf(*m);
        if (!perSheet && !m->onesided)
            count += SheetsOf(*m);
    }
    if (RestartsSheetNumbers())
        count = 0;
    if (perSheet)
        return count + sheet;
    return count + (onesided ? sheet : 2 * sheet - 1) + (back ? 1 : 0);
}

// Sums the run of impositions between two restarts that contains this one. With 4, 3, 2 and 5
// sheets and restarts on the second and fourth, the third gets 3 + 2 = 5.
int Montaz::GetTotalSheets(bool perSheet) const
{
    int total = 0;
    bool seen = false;
    for (const Montaz* m : JobOrderOf(*this))
    {
        if (m->RestartsSheetNumbers())
        {
            // A restart after this imposition opens another run, so the sum is complete. A restart
            // on this imposition itself still clears the total, because seen is set at the end of
            // the pass.
            if (seen)
                break;
            total = 0;
        }
        total += SheetsOf(*m);
        if (!perSheet && !m->onesided)
            total += SheetsOf(*m);
        if (m == this)
            seen = true;
    }
    return total;
}

// Restarts are ignored, so the total spans the job even where the printed group numbers begin
// again.
int Montaz::GetTotalGroups() const
{
    // With no job the imposition is the whole job.
    return GroupNumberAfter(JobOrderOf(*this), document, nullptr, -1, true);
}

// Relies on group indexes rising from the first sheet to the last: indexes 2 to 4 give 3. With no
// sheets, or no group on the first or last sheet, the imposition counts as one group.
int Montaz::GetGroupsOfImposition() const
{
    if (emptylayout)
        return 0;
    const int count = sheets.GetSheetCount();
    if (count == 0 || GroupIndexOf(*this, 1) < 0 || GroupIndexOf(*this, count) < 0)
        return 1;
    return GroupIndexOf(*this, count) - GroupIndexOf(*this, 1) + 1;
}

// A sheet with a group gets its place by walking back to the group's start. Without a group, the
// sheets of the whole job act as one group under auto fill, and otherwise those of this
// imposition.
int Montaz::GetSheetNumberInGroup(int sheet) const
{
    const bool across = PagesRunAcrossJob(document);
    if (GroupIndexOf(*this, sheet) >= 0)
    {
        const Montaz* m = this;
        int s = sheet;
        int n = 1;
        WalkToGroupStart(m, s, n, across);
        return n;
    }
    if (emptylayout)
        return 0;
    if (!across)
        return sheet;
    int result = sheet;
    for (const Montaz* m : PrecedingOf(*this))
        result += SheetsOf(*m);
    return result;
}

int Montaz::GetSheetsInGroup(int sheet) const
{
    const bool across = PagesRunAcrossJob(document);
    if (GroupIndexOf(*this, sheet) >= 0)
    {
        const Montaz* m = this;
        int s = sheet;
        int passed = 1;
        WalkToGroupStart(m, s, passed, across);

        const std::vector<Montaz*> order = JobOrderOf(*this);
        int n = 1;
        // If no sheet carries the closing flag, the count ends with the last sheet of the
        // imposition, or of the job when groups run across it.
        while (!HasGroupFlag(*m, s, LastOfGroup))
        {
            if (s < SheetsOf(*m))
            {
                ++s;
                ++n;
                continue;
            }
            if (!across)
                break;
            // The first sheet of the next imposition that has sheets.
            auto it = std::find(order.begin(), order.end(), m);
            const Montaz* next = nullptr;
            if (it != order.end())
            {
                for (++it; it != order.end() && !next; ++it)
                {
                    if (SheetsOf(**it) > 0)
                        next = *it;
                }
            }
            if (!next)
                break;
            m = next;
            s = 1;
            ++n;
        }
        return n;
    }
    // The same fallbacks as in GetSheetNumberInGroup, so that number and total refer to the same
    // set of sheets.
    if (emptylayout)
        return 0;
    if (!across)
        return SheetsOf(*this);
    int total = 0;
    for (const Montaz* m : JobOrderOf(*this))
        total += SheetsOf(*m);
    return total;
}

wxString Montaz::FormatSize(double width, double height, bool withUnit, bool rounded,
                            bool userSuffix) const
{
    int decimals = -1;
    if (rounded)
    {
        // The range test relies on the order of the unit constants. Large units need more decimals
        // to show the same precision.
        if (unit >= UnitCentimetre && unit <= UnitInch)
            decimals = 2;
        else if (unit == UnitPoint || unit == UnitPointB)
            decimals = 0;
        else
            decimals = 1;
    }
    wxString w;
    wxString h;
    FormatDouble(w, width, decimals, true, -1);
    FormatDouble(h, height, decimals, true, -1);
    if (withUnit)
        h += userSuffix ? GetUnitSuffix(unit) : GetPlainUnitSuffix(unit);
    return FormatMsgStr2(GetText(TXT_WIDTHXHEIGHT), w, h);
}

wxString Montaz::FormatTrimBoxSize(bool withUnit, bool rounded, bool userSuffix) const
{
    const FRect box = GetTrimBoxRect(false);
    return FormatSize(box.width, box.height, withUnit, rounded, userSuffix);
}

wxString Montaz::FormatPositionSize(int position) const
{
    if (position < 0 || static_cast<unsigned>(position) >= GetPositionCount())
        return wxString();
    const Pozice& p = GetPosition(static_cast<unsigned>(position));
    return FormatSize(p.GetWidth(), p.GetHeight(), true, true, false);
}

wxString Montaz::FormatPositionSizes() const
{
    // Sizes are listed in position order and compared with the first position found for a size. In
    // points, 595 x 842 and 595.9 x 842 share one entry, while 596.2 x 842 adds a second.
    const double tolerance = SizeTolerance(unit);
    std::vector<FPoint> sizes;
    wxString text;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const FPoint size = GetPosition(i).GetSize();
        const bool known = std::any_of(sizes.begin(), sizes.end(),
                                       [&](const FPoint& s) {
                                           return std::fabs(s.x - size.x) < tolerance &&
                                                  std::fabs(s.y - size.y) < tolerance;
                                       });
        if (known)
            continue;
        sizes.push_back(size);
        if (!text.empty())
            text += ", ";
        text += FormatPositionSize(static_cast<int>(i));
    }
    return text;
}

// Tells how far a stepping mark moves from its base place on this sheet. Steps are counted in
// sheets or groups from the imposition that holds the source mark, then the offset is turned and
// mirrored with the page. A null position, back, rotation or oddPage means the value is worked out
// from the imposition.
void Montaz::GetMarkStepOffset(int sheet, const int* position, const bool* back,
                               const int* rotation, const bool* oddPage, const CustomMark& mark,
                               double& dx, double& dy) const
{
    dx = 0.0;
    dy = 0.0;
    if (!mark.IsStepping())
        return;

    Montaz& self = const_cast<Montaz&>(*this);
    const CustomMark* source = nullptr;
    Montaz* sourceImposition = Services().resolveLinkedMark
                                   ? Services().resolveLinkedMark(self, mark, &source)
                                   : ResolveLinkedMarkInJob(self, mark, &source);
    // Step mode and distances come from the source, so linked marks move alike; rotation and
    // booklet alignment stay those of the mark itself.
    const CustomMark& settings = source ? *source : mark;
    const int stepUnit = settings.stepMode;
    if (stepUnit != 0 && stepUnit != 1)
        return;

    const bool across = PagesRunAcrossJob(document);
    int count = 0;
    int last = -1;
    // The source lies on another imposition, so the steps made from there on are added first and
    // the movement carries on.
    if (sourceImposition != this && source)
    {
        const std::vector<Montaz*> order = JobOrderOf(*this);
        auto it = std::find(order.begin(), order.end(), sourceImposition);
        for (; it != order.end() && *it != this; ++it)
        {
            Montaz& m = **it;
            if (m.emptylayout)
                continue;
            const CustomMarks& list = m.GetKrizky().GetCustomMarks();
            bool found = false;
            for (int i = 0; i < list.GetCount() && !found; ++i)
            {
                const CustomMark* start = nullptr;
                const CustomMark& candidate = *list.GetMark(i);
                const bool resolved = Services().resolveLinkedMark
                                          ? Services().resolveLinkedMark(m, candidate, &start)
                                          : ResolveLinkedMarkInJob(m, candidate, &start);
                found = resolved && start == source;
            }
            if (!found)
                continue;
            if (stepUnit == 0)
            {
                count += SheetsOf(m);
                continue;
            }
            const int h = GetGroupNumber(document, &m, 1, true);
            const int e = GetGroupNumber(document, &m, SheetsOf(m), true);
            count += e - h + 1;
            // A group shared with the previously counted imposition must not count twice: groups 1
            // to 3 and then 3 to 4 give 3 + 2 - 1 = 4.
            if (last == h && across)
                --count;
            last = e;
        }
    }
    if (stepUnit == 0)
    {
        // The first sheet adds no step. With 4 sheets carried over, sheet 2 stands at 4 + 1 = 5
        // steps.
        count += sheet - 1;
    }
    else
    {
        const int f = GetGroupNumber(document, this, 1, true);
        const int g = GetGroupNumber(document, this, sheet, true);
        count += g - f;
        if (last == f && across)
            --count;
    }
    dx = count * settings.stepX;
    dy = count * settings.stepY;

    if (!mark.positions.IsOnPositions())
        return;
    const int index = position ? *position : currentposition;
    const bool onBack = back ? *back : currentpositionback;
    int turn = 0;
    if (rotation)
    {
        turn = *rotation;
    }
    else if (index >= 0)
    {
        const Pozice& p = GetPosition(static_cast<unsigned>(index));
        // Counted in quarter turns, so a back turned by 180 degrees adds two. The sum can reach 3
        // + 2 = 5, hence the second normalisation below.
        turn = NormalizeQuarterTurns(p.posrotation) + (onBack && p.posrotback180 ? 2 : 0);
    }
    turn = NormalizeQuarterTurns(turn);

    if ((mark.rotateFlags & (CustomMark::RotateRight | CustomMark::RotateLeft)) != 0)
    {
        // Both values are saved because odd turns swap them: a step of (10, 0) becomes (0, 10) at
        // turn 1 and (0, -10) at turn 3.
        const double x = dx;
        const double y = dy;
        switch (turn)
        {
        case 1:
            dx = -y;
            dy = x;
            break;
        case 2:
            dx = -x;
            dy = -y;
            break;
        case 3:
            dx = y;
            dy = -x;
            break;
        default:
            break;
        }
    }

    if (impotype == 1 && subtype == 0 && mark.alignOnBooklet)
    {
        bool odd = false;
        if (oddPage)
            odd = *oddPage;
        else if (Services().isOddPageAt)
            odd = Services().isOddPageAt(*this, index, onBack);
        else
            // The same parity the placement of marks on positions uses, so
            // that a mark's step and its place mirror on the same pages.
            odd = IsOddPageAt(index, onBack);
        if (odd)
        {
            // On a page lying on its side, the page's own left-right direction runs along the
            // sheet's y, so dy is mirrored instead.
            if (turn % 2 == 0)
                dx = -dx;
            else
                dy = -dy;
        }
    }
}

// Adds to out without clearing it, in a fixed order: the shared list, the pages on this side of
// the sheet, then the marks.
void Montaz::CollectSheetColours(Barvy& out, int sheet, bool back, bool marksFlag) const
{
    const Barvy shared = GetSharedColourList();
    for (std::size_t i = 0; i < shared.GetCount(); ++i)
    {
        const Barva& colour = shared.Item(static_cast<int>(i));
        out.AddOrUpdate(colour, colour.priority, false);
    }

    const PageGroups* groups = document ? document->GetPageGroups() : nullptr;
    if (groups)
    {
        for (unsigned i = 0; i < GetPositionCount(); ++i)
        {
            const int reference = sheets.GetPage(sheet, static_cast<int>(i), back);
            GetPosition(i).CollectPageColours(out, *groups, reference, back);
        }
    }

    // Bit 1 means front, 2 back, 8 the first sheet and 16 the last. The front of a single sheet
    // has 1 + 8 + 16 = 25.
    int sideFlags = back ? 2 : 1;
    if (sheet == 1)
        sideFlags |= 8;
    if (sheet == sheetcount)
        sideFlags |= 16;
    if (groupssheet)
    {
        const PoziceStrany* s = sheets.GetSheet(sheet);
        if (s)
            sideFlags |= s->flags & (FirstOfGroup | LastOfGroup);
    }
    marks.CollectSheetColours(out, sideFlags, sheet, back, groupssheet, this, marksFlag);
}

bool Montaz::ValidateVariableMarks(int sheet)
{
    if (!marks.IsCustomMarksOn())
        return true;
    return marks.GetCustomMarks().ValidateVariableMarks(marks.GetImportFile(), sheet,
                                                        impotype == 1);
}

// Checks that no page slot of a group appears twice on positions with marks, front and back taken
// together. Automatic filling, and layouts without sheet-variable marks on positions, pass without
// the check.
bool Montaz::HasUniqueMarkedPages() const
{
    if (IsAutoFillActive(GetDocumentMode()) ||
        !marks.GetCustomMarks().HasSheetVariablePositionMarks())
        return true;
    const PageGroups* groups = document ? document->GetPageGroups() : nullptr;
    const int groupCount = groups ? groups->GetGroupCount() : 0;
    // Pages counted from the end of a booklet's group are told apart from
    // those counted from its start.
    constexpr int32_t FromEndBit = 0x8000000;
    for (int g = 0; g < groupCount; ++g)
    {
        const int32_t groupId = groups->GetGroupId(g);
        std::set<int32_t> seen;
        for (int side = 0; side < (onesided ? 1 : 2); ++side)
        {
            const bool back = side == 1;
            for (unsigned i = 0; i < GetPositionCount(); ++i)
            {
                const Pozice& p = GetPosition(i);
                const int32_t page = back ? p.pospageback : p.pospagefront;
                const int32_t pageGroup = back ? p.pospagebackgrouppages : p.pospagefrontgrouppages;
                if (p.blank || pageGroup != groupId || page < 0 ||
                    !marks.HasMarkOnPosition(static_cast<int>(i)))
                    continue;
                const bool fromEnd = back ? p.posbackfromend : p.posfrontfromend;
                // In a booklet, slot 2 from the start stays 2 and slot 2 from the end becomes
                // 0x8000002, so the two do not clash. For other types the from-end flag is
                // ignored.
                const int32_t value = page | (impotype == 1 && fromEnd ? FromEndBit : 0);
                if (!seen.insert(value).second)
                    return false;
            }
        }
    }
    return true;
}

namespace
{

wxString NumberText(int value)
{
    return wxString::Format("%i", value);
}

// The value of one token (without its brackets); false for a token that
// the imposition does not fill.
bool ImpositionTokenValue(const wxString& token, const Montaz& m, int sheet, bool back,
                          int position, wxString& value)
{
    // Names must match exactly, including case. The RESET spellings give the same value as the
    // plain ones, since the marks decide about restarts, not the token.
    if (token == "SHEETNR" || token == "SHEETNRRESET")
        value = NumberText(m.GetSheetNumberInJob(sheet, back, true));
    else if (token == "SHEETNRBACKNEXT" || token == "SHEETNRBACKNEXTRESET")
        value = NumberText(m.GetSheetNumberInJob(sheet, back, false));
    else if (token == "TOTALSHEETS")
        value = NumberText(m.GetTotalSheets(true));
    else if (token == "TOTALSHEETSBACKNEXT")
        value = NumberText(m.GetTotalSheets(false));
    else if (token == "GROUPNR" || token == "GROUPNRRESET")
    {
        const int group = GetGroupNumber(m.document, &m, sheet, false);
        value = group < 0 ? wxString("-") : NumberText(group);
    }
    else if (token == "TOTALGROUP")
        value = NumberText(m.GetTotalGroups());
    else if (token == "TOTALGROUPCURRENT")
        value = NumberText(m.GetGroupsOfImposition());
    else if (token == "SHEETNRINGROUP")
        value = NumberText(m.GetSheetNumberInGroup(sheet));
    else if (token == "TOTALSHEETINGROUP")
        value = NumberText(m.GetSheetsInGroup(sheet));
    else if (token == "SHEETTRIM")
        value = m.FormatTrimBoxSize(true, true, false);
    else if (token == "SHEETTRIMX")
        value = m.FormatTrimBoxSize(true, false, false);
    else if (token == "PAGETRIM")
        value = position >= 0 ? m.FormatPositionSize(position) : m.FormatPositionSizes();
    else if (token == "IMPONAME")
        value = m.GetName();
    else
        return false;
    return true;
}

} // namespace

wxString EvaluateMarkText(const wxString& text, const Montaz& imposition, int sheet, bool back,
                          int position)
{
    if (Services().evaluateMarkText)
        return Services().evaluateMarkText(text, imposition, sheet, back, position);
    wxString result;
    size_t done = 0;
    for (;;)
    {
        const size_t open = text.find('[', done);
        const size_t close = open == wxString::npos ? wxString::npos : text.find(']', open);
        if (close == wxString::npos)
            break;
        // A bracket inside an unknown token may start a known one.
        const size_t inner = text.find('[', open + 1);
        // In "[a[SHEETNR]" the part "[a" is copied as plain text and the search resumes at the
        // second bracket.
        if (inner != wxString::npos && inner < close)
        {
            result += text.substr(done, inner - done);
            done = inner;
            continue;
        }
        wxString value;
        const wxString token = text.substr(open + 1, close - open - 1);
        result += text.substr(done, open - done);
        // An unknown token stays in the text with its brackets. Inserted values are not searched
        // again, so a name that contains brackets comes out as it is.
        if (ImpositionTokenValue(token, imposition, sheet, back, position, value))
            result += value;
        else
            result += text.substr(open, close - open + 1);
        done = close + 1;
    }
    result += text.substr(done);
    return result;
}
