/*
 * Lays the pages of each page group onto sheets, for one imposition or across all impositions of
 * an automatically filled job. LayoutSheets resets the impositions, derives their flags and
 * estimates sheet counts; then, group by group, it calls FillPageGroup repeatedly, taking sheets
 * away or adding them between the calls. FillPageGroup prepares the position groups and runs
 * FillSheets, which walks the sheets and places the pages. FillRecords carries the state between
 * these steps, indexed by the imposition's place in the list. Result 2 leads to another sheet, 0
 * and 3 to one sheet less, and 1 ends the search.
 */
#include "LayoutPass.h"

#include "BufferStrany.h"
#include "DataProstredi.h"
#include "JobNavigation.h"
#include "MessageText.h"
#include "Montaz.h"
#include "MontazFillSupport.h"
#include "PageGroups.h"
#include "SkupArchu.h"
#include "SourceCheckDialogs.h"
#include "TextTable.h"
#include "ThicknessChain.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <utility>

using namespace fill_support;

namespace
{

// Message id of the sheet-count overrun box and the report entry kind.
constexpr int TooManySheetsMessageId = 47;
constexpr int TooManySheetsReportKind = 26;

// Concerned uses this same test, so an index k means the same imposition in the lists and the
// count vectors of one pass. A job order with a single imposition is handled as a plain fill even
// when auto fill is on.
bool IsJobWide(DataProstredi* document)
{
    return document && document->IsAutoFill() && GetJobOrder(document).size() > 1;
}

// The impositions a pass works on, in job order.
std::vector<Montaz*> Concerned(DataProstredi* document, Montaz* imposition)
{
    if (IsJobWide(document))
        return GetJobOrder(document);
    // A null imposition gives a list with one null entry, not an empty list, so the test for null
    // has to come before the list is used.
    return {imposition};
}

// Sets the repeat passes of a fill of the page group on the impositions
// and gives them back their own counts when it goes.
class RepeatPassesKept
{
public:
    RepeatPassesKept(std::vector<Montaz*> list, int groupId) : impositions(std::move(list))
    {
        // The counts are all saved before the first one is changed, so even an imposition listed
        // twice would get its own count back.
        for (Montaz* m : impositions)
            kept.push_back(m->repeatremaining);
        for (Montaz* m : impositions)
        {
            const int passes = m->IsRepeatFromBegin() ? m->GetRepeatCount(groupId) : 1;
            // A single pass is stored as 0, just as FillSheets does it: a repeat count of 3 with
            // repeat from the beginning gives 3, a count of 1 gives 0.
            m->SetRepeatPassesLeft(passes <= 1 ? 0 : passes);
        }
    }
    ~RepeatPassesKept()
    {
        for (std::size_t k = 0; k < impositions.size(); ++k)
            impositions[k]->repeatremaining = kept[k];
    }
    // A copy would put the counts back a second time when it goes and could overwrite what was set
    // in between.
    RepeatPassesKept(const RepeatPassesKept&) = delete;
    RepeatPassesKept& operator=(const RepeatPassesKept&) = delete;

private:
    std::vector<Montaz*> impositions;
    std::vector<int32_t> kept;
};

std::vector<int> GroupIds(DataProstredi* document)
{
    // The ids come in group order and are not positions in the list. LayoutSheets skips negative
    // ones and sizes its per-group records by the highest id. Without a document or page groups
    // the list is empty and no group is laid.
    std::vector<int> ids;
    if (PageGroups* groups = document ? document->GetPageGroups() : nullptr)
        for (int i = 0; i < groups->GetGroupCount(); ++i)
            ids.push_back(groups->GetGroupId(i));
    return ids;
}

// Leaves the buffer as constructed when IsIdentBackOn is false. The settings live in the buffer,
// so this has to be called again whenever a new BufferStrany takes its place, as FillSheets does
// on each retry.
void SetUpBuffer(BufferStrany& buffer, Montaz& imposition, int groupId)
{
    if (!imposition.IsIdentBackOn())
        return;
    PageGroups* groups = GroupsOf(imposition);
    const int pageCount = groups ? groups->GetGroupPageCount(groupId) : 0;
    buffer.SetIdentBack(imposition.GetIdentBack(), pageCount, imposition.GetIdentBackNo());
}

bool Contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// An imposition without an entry counts as having 0 sheets, so callers need no range check of
// their own.
int CountOf(const FillRecords& records, std::size_t k)
{
    return k < records.counts.counts.size() ? records.counts.counts[k] : 0;
}

// The page copies of the filtered group, each page at least once; odd sums
// are raised by one so that both sides of a sheet count.
int CountGroupCopies(Montaz& imposition, int groupId)
{
    PageGroups* groups = GroupsOf(imposition);
    if (!groups || !groups->HasGroup(groupId))
        return 0;
    const int sum =
        groups->FindGroup(groupId).CountFilteredRepeats(imposition.GetPageAssignKey(), 1);
    // A sum of 7 becomes 8, while 8 stays 8.
    return sum % 2 != 0 ? sum + 1 : sum;
}

} // namespace

// Works out the flags that depend on the whole job. In automatic mode the job-wide flags are kept
// on the first imposition, otherwise on the given one. Unlike IsJobWide, a job order with a single
// imposition already counts as automatic here.
void DeriveLayoutFlags(DataProstredi* document, Montaz* imposition)
{
    if (!imposition)
        return;
    Montaz& m = *imposition;
    const std::vector<Montaz*> order = GetJobOrder(document);
    const bool autoMode = document && document->IsAutoFill() && !order.empty();
    Montaz* first = autoMode ? order.front() : nullptr;
    const std::vector<Montaz*> all = autoMode ? order : std::vector<Montaz*>{imposition};
    const std::vector<int> ids = GroupIds(document);

    m.cutstackactive = m.IsCutStackApplicable();
    if (m.cutstackactive && m.autocutter && m.IsAutoFillActive(m.GetDocumentMode()) && !m.freemode)
        m.cutstackcount = m.IsRowWiseFill() ? m.GetCutStackColumns() : m.GetCutStackRows();

    for (Montaz* each : all)
        each->UpdateBookletFoldFlags();

    bool anyBooklet = false;
    bool anyCutStack = false;
    for (const Montaz* each : all)
    {
        anyBooklet |= each->impotype == 1;
        anyCutStack |= each->impocutstack;
    }

    Montaz& holder = first ? *first : m;
    if (first)
        first->layoutflags[FlagJobRepeat] = first->repeatfrombegin || anyBooklet || anyCutStack;
    else
        m.layoutflags[FlagJobRepeat] = false;

    // As soon as there is a page group, one imposition with an impotype other than 1 makes the job
    // unbalanced. With impotype 1 the two counts must agree for each group: 4 and 4 keep the
    // balance, 4 and 3 break it. Without groups nothing is unbalanced.
    bool unbalanced = false;
    for (const int g : ids)
    {
        for (const Montaz* each : all)
        {
            if (each->impotype != 1 ||
                each->CountDistinctNumbers(g, true) != each->CountDistinctNumbers(g, false))
                unbalanced = true;
        }
    }
    holder.layoutflags[FlagGroupBalance] = !unbalanced;

    if (first)
    {
        // In a job that has page groups and mixes impotype 1 with other types, the others have
        // already set unbalanced, so the repeat is not available there.
        bool available = true;
        for (const Montaz* each : all)
            if (each->impotype == 1 && unbalanced)
                available = false;
        first->layoutflags[FlagRepeatAvailable] = available;
    }
    else
        m.layoutflags[FlagRepeatAvailable] = m.impotype == 1 ? !unbalanced : true;

    bool perSheetMarks = false;
    for (const Montaz* each : all)
        perSheetMarks |= each->GetKrizky().HasPerSheetCustomMarks();
    // Has to be set before the next flag, which reads it back when there is no job; holder and m
    // are then the same imposition.
    holder.layoutflags[FlagSheetsDiffer] =
        !unbalanced && (holder.GetRepeatCopies() > 1 || perSheetMarks);
    holder.layoutflags[FlagRepeatFromBeginForced] =
        first ? (first->repeatfrombegin || anyBooklet)
              : (m.layoutflags[FlagSheetsDiffer] || m.repeatfrombegin);
    holder.layoutflags[FlagHasBooklet] = first ? anyBooklet : m.impotype == 1;

    if (first)
    {
        // One imposition with impotype 1 rules out the whole job, whatever came before it, hence
        // the reset and the break. Otherwise a single imposition that is not one-sided is enough.
        bool available = false;
        for (const Montaz* each : all)
        {
            if (each->impotype == 1)
            {
                available = false;
                break;
            }
            available |= !each->onesided;
        }
        first->identbackavailable = available;
    }
    else
        m.identbackavailable = m.impotype != 1 && !m.onesided;
}

// Gives the first guess of the sheet counts for one page group by simulating the fill. The result
// is empty for a null imposition, has one entry for a plain fill, and otherwise one entry per
// imposition in job order. LayoutSheets then corrects the guess sheet by sheet.
void EstimateSheetCounts(DataProstredi* document, Montaz* imposition, int groupId, Odhady& out,
                         bool simple)
{
    out.counts.clear();
    if (!imposition)
        return;
    BufferStrany buffer(groupId);
    SetUpBuffer(buffer, *imposition, groupId);
    // The sheet list only grows here: a group that needs 3 sheets leaves the 5 sheets of an
    // earlier group in place.
    const auto extend = [](Montaz& m, int count)
    {
        if (m.sheets.GetSheetCount() < count)
            m.sheets.SetSheetCount(count);
    };
    // The simulation counts down the repeat passes as the fill would; the
    // impositions get their own counts back afterwards.
    const RepeatPassesKept kept(Concerned(document, imposition), groupId);
    if (!IsJobWide(document))
    {
        // An imposition that may not add further sheets is counted with a limit of 1; -1 stands
        // for no limit.
        const int n = imposition->CountSheets(groupId, buffer,
                                              imposition->autofurthersheets ? -1 : 1, simple);
        out.counts.push_back(n);
        extend(*imposition, n);
        return;
    }
    const std::vector<Montaz*> order = GetJobOrder(document);
    // The value -1 marks an imposition without a limit, and the second loop picks exactly those. A
    // limited one stores 0 or more, even when its maximum is below 1, so it is not counted a
    // second time.
    std::vector<int> limits(order.size(), -1);
    out.counts.assign(order.size(), 0);
    for (std::size_t k = 0; k < order.size(); ++k)
    {
        Montaz& m = *order[k];
        if (!m.autoassignlimit)
            continue;
        limits[k] = m.autoassignmaxsheet;
        if (limits[k] < 1)
            limits[k] = 0;
        else
            out.counts[k] =
                m.CountSheets(groupId, buffer, m.autofurthersheets ? limits[k] : 1, simple);
        // An estimate of 7 sheets with a maximum of 5 gives 5; a maximum below 1 leaves 0.
        out.counts[k] = std::min(out.counts[k], limits[k]);
        extend(m, out.counts[k]);
    }
    // The impositions without a limit come second and get the same buffer that the limited ones
    // were counted with, so the order of the two loops matters for the estimate.
    for (std::size_t k = 0; k < order.size(); ++k)
    {
        Montaz& m = *order[k];
        if (limits[k] >= 0)
            continue;
        out.counts[k] = m.CountSheets(groupId, buffer, m.autofurthersheets ? -1 : 1, simple);
        extend(m, out.counts[k]);
    }
}

// Null is also the answer for a plain fill, so it does not by itself mean that there are no
// sheets.
Montaz* FindFirstImpositionWithSheets(DataProstredi* document, const Odhady& counts)
{
    if (!IsJobWide(document))
        return nullptr;
    const std::vector<Montaz*> order = GetJobOrder(document);
    for (std::size_t k = 0; k < order.size() && k < counts.counts.size(); ++k)
        if (counts.counts[k] >= 1)
            return order[k];
    return nullptr;
}

// Counts the page copies that a fill has not laid, by queueing what remains of the group and
// adding up the entries of both queues. This changes the buffer, so it belongs after the last
// attempt of a fill. A finished buffer gives 0 at once.
int CountPagesLeft(DataProstredi* /*document*/, PageGroups& groups, int key, BufferStrany& buffer)
{
    if (buffer.finished)
        return 0;
    // Every page still in the group joins the queue, up to the first blank.
    const int pageCount = groups.GetGroupPageCount(buffer.groupId);
    // The loop allows one addition more than there are pages, for the blank that ends the queue: a
    // group of 8 pages gets at most 9.
    for (int added = 0; added <= pageCount; ++added)
    {
        bool back = false;
        buffer.AddPage(groups, key, buffer.maxNumber + 1, back, true);
        if (buffer.frontQueue.back().page < 0)
            break;
    }
    // The sum is kept in 64 bits and capped at the end, so large repeat counts do not overflow the
    // int that is returned.
    int64_t left = 0;
    for (const bool back : {false, true})
    {
        for (const BufferStrany::Entry& entry : buffer.Queue(back))
        {
            // Blanks and used-up entries add nothing. A negative count stands for the page's own
            // repeat count, with 1 as the least: entries with counts 2, 0 and -1, the last on a
            // page repeated 3 times, give 2 + 0 + 3 = 5.
            if (entry.page < 0 || entry.count == 0)
                continue;
            if (entry.count > 0)
                left += entry.count;
            else
            {
                const int own = groups.GetPage(buffer.groupId, entry.page).repeatCount;
                left += own > 0 ? own : 1;
            }
        }
    }
    return static_cast<int>(std::min<int64_t>(left, INT32_MAX));
}

namespace
{

// What one attempt of the fill keeps besides the sheets.
struct FillWalk
{
    // Highest sheet per imposition on which a placement returned something other than 3 or 4. It
    // starts at 0, so an imposition that got nothing gives back its sheets, except those that
    // records.needed keeps.
    std::vector<int> lastUsed;
    // Position groups reached so far, counted from the start here and from the end in lowest. The
    // start values -1 and 1000000 mean that none was reached.
    std::vector<int> highest;
    std::vector<int> lowest;
    // Last placement codes of the two directions. Both start at 3, which stands for nothing
    // placed, and the result of FillSheets is read from the pair.
    int forward = 3;
    int backward = 3;
    bool incomplete = false;
};

// Some numbering or variable-data mark has numbers or records left after
// what the fill has numbered so far.
bool MarksHaveData(Montaz& m) { return !MarksRecordsDone(m); }

} // namespace

// Fills the sheets given in records.counts with one page group. An attempt goes forward through
// the position groups counted from the start and, for impotype 1, back through those counted from
// the end. In a job, attempts are repeated with more sheets while marks still have data, unless
// final is set. The cursor must already be initialised with the same counts, as FillPageGroup
// does. On return records holds the corrected counts, the short list, and the pages laid and left.
int FillSheets(DataProstredi* document, Montaz* imposition, int groupId, FillRecords& records,
               SkupArchu& cursor, bool final)
{
    PageGroups* groups = document ? document->GetPageGroups() : nullptr;
    if (!imposition || !groups)
        return 3;
    const bool jobWide = IsJobWide(document);
    const std::vector<Montaz*> list = Concerned(document, imposition);
    const std::size_t K = list.size();
    // Short vectors are padded with 0, so that each index into list is valid in both of them.
    records.counts.counts.resize(K, 0);
    records.needed.counts.resize(K, 0);
    // An imposition outside the list gives index 0, so the result can be used without a check.
    const auto indexOf = [&list](const Montaz* m)
    {
        const auto it = std::find(list.begin(), list.end(), m);
        return it == list.end() ? std::size_t(0) : static_cast<std::size_t>(it - list.begin());
    };
    const auto groupCount = [](const Montaz& m, bool fromStart)
    {
        const ObsazenePozice* occupied = m.occupiedpositions.Get();
        return occupied ? occupied->GetGroupCount(fromStart) : 0;
    };
    // A group with a sheetCount of 3 covers sheets 1 to 3 but not sheet 4. A group that does not
    // exist covers nothing.
    const auto covers = [](const Montaz& m, int pg, bool fromStart, int sheet)
    {
        const ObsazenePozice* occupied = m.occupiedpositions.Get();
        const SkupinaPozic1Montaz* group = occupied ? occupied->GetGroup(pg, fromStart) : nullptr;
        return group && group->sheetCount >= sheet;
    };

    double carryOffset = 0.0;
    int carryPairs = 0;
    // For a negative group id the 0 is just a placeholder; each use of g is behind a test of
    // groupId.
    const std::size_t g = groupId >= 0 ? static_cast<std::size_t>(groupId) : 0;
    // Sets the thickness carry for the start of an attempt. A job starts from zero and clears the
    // group's entry on each imposition. A plain fill takes over the offset and pair count that its
    // predecessor holds for this group, so that the chain goes on. It runs again before each
    // retry, so that no attempt starts from what the last one left.
    const auto resetCarry = [&]()
    {
        carryOffset = 0.0;
        carryPairs = 0;
        if (jobWide)
        {
            for (Montaz* m : list)
            {
                if (groupId >= 0 && m->prompospar.GetCount() > g)
                {
                    m->prompospar.entries[g].paircount = 0;
                    m->prompospar.entries[g].offset = 0.0;
                }
            }
        }
        else if (Montaz* predecessor = FindThicknessPredecessor(GetJobOrder(document), imposition))
        {
            if (groupId >= 0 && predecessor->prompospar.GetCount() > g)
            {
                carryOffset = predecessor->prompospar.entries[g].offset;
                carryPairs = predecessor->prompospar.entries[g].paircount;
            }
        }
    };
    resetCarry();

    BufferStrany buffer(groupId);
    FillWalk walk;
    // Every retry adds a sheet below the bounds, so this limit is never the
    // one that ends a sound fill.
    const int retryLimit = 100000;
    for (int retry = 0;; ++retry)
    {
        // The count runs on over all calls that share the same records; LayoutSheets ends its
        // searches by it.
        ++records.attempts;
        // A retry lays the group from its first page again, so buffer, cursor and walk all go back
        // to their start. SetUpBuffer has to follow because the new buffer has no settings yet.
        buffer = BufferStrany(groupId);
        SetUpBuffer(buffer, *imposition, groupId);
        cursor.Reset();
        walk = FillWalk();
        walk.lastUsed.assign(K, 0);
        walk.highest.assign(K, -1);
        walk.lowest.assign(K, 1000000);
        int counter = 0;
        bool restartRequest = false;
        bool restarted = false;
        bool repeatAttempt = false;
        imposition->SetRepeatPassPending(imposition->GetRepeatCount(groupId) > 1 &&
                                         imposition->IsRepeatFromBegin());
        for (Montaz* m : list)
        {
            if (groupId >= 0)
                m->prompospar.ResetCounter(g);
            m->fillshort = false;
            m->placedsheets = 0;
            const int repeatCount = m->GetRepeatCount(groupId);
            const int passes = m->IsRepeatFromBegin() ? repeatCount : 1;
            m->SetRepeatPassesLeft(passes <= 1 ? 0 : passes);
            repeatAttempt |= repeatCount > 1 && m->IsRepeatFromBegin();
            // Each attempt numbers the page group's sheets and positions
            // from the start of the sequences.
            if (m->GetKrizky().IsCustomMarksOn())
                m->GetKrizky().GetCustomMarks().ClearRecordTables(m->positions, groupId, true);
        }

        const auto recordGroupNumber = [&cursor](Montaz& m, int sheet)
        {
            PoziceStrany* s = m.sheets.GetSheet(sheet);
            const int number = cursor.GetSheetGroupNumber();
            // The higher number wins, but a negative one replaces any other: with 2 stored, 3
            // overwrites it, 1 does not, and -1 does.
            if (s && (number > s->backgroup || number < 0))
                s->backgroup = number;
        };
        // Variable data that the last position group cannot hold asks for
        // the sheet all the same.
        const auto noteNeeded = [&](Montaz& m, int pg, bool fromStart, int sheet)
        {
            // The sheet noted here is a floor: neither the correction after the walk nor
            // RemoveSheetForGroup takes the count below it.
            const std::size_t k = indexOf(&m);
            if (pg == groupCount(m, fromStart) - 1 && !covers(m, pg, fromStart, sheet) &&
                MarksHaveData(m))
                records.needed.counts[k] = std::max(records.needed.counts[k], sheet);
        };
        // Sheets whose marks change from sheet to sheet learn their flags
        // once per sheet.
        std::vector<std::set<int>> numbered(K);
        std::vector<bool> numbers(K, false);
        for (std::size_t k = 0; k < K; ++k)
            numbers[k] = list[k]->GetKrizky().HasPerSheetMarksOnSheet();
        const auto noteNumbered = [&](Montaz& m, int sheet)
        {
            const std::size_t k = indexOf(&m);
            // The insert succeeds on the first visit alone. The next position group and the way
            // back from the end come over the same sheets again and must not set the flags twice.
            if (numbers[k] && numbered[k].insert(sheet).second)
                m.SetSheetMarkFlags(sheet, CountOf(records, k), &cursor);
        };
        // Marks on pages that no position of the pass numbered need no
        // sheet of their own.
        const auto flagPageMarks = [](Montaz& m, bool firstPass)
        {
            if (m.GetKrizky().IsCustomMarksOn())
                m.GetKrizky().GetCustomMarks().FlagPageNumbering(m.onesided, firstPass);
        };
        // Both directions place pages through this one call and so share the buffer, the counter,
        // the restart flags and the thickness carry. The values are read at the moment of the
        // call.
        const auto place = [&](Montaz& m, int pg, int sheet, bool fromEnd)
        {
            const std::size_t k = indexOf(&m);
            return m.PlacePagesOnSheet(cursor, pg, groupId, sheet, fromEnd, buffer.maxNumber + 1,
                                       buffer, counter, repeatAttempt, restartRequest, restarted,
                                       CountOf(records, k), carryOffset, carryPairs);
        };

        Montaz* m = list.front();
        int sheet = 0;
        int pg = -1;
        // The walk begins before the first sheet of the first imposition.
        Montaz* lastImposition = m;
        std::size_t highestIndex = 0;
        Montaz* previousStart = nullptr;
        int previousSheet = -1;
        int previousGroup = -1;
        // Upper bound for the number of starts, in case the cursor keeps moving without an end.
        // One imposition with 5 sheets gets 4 * 2 * 6 + 16 = 64 passes.
        const int passLimit = 4 * (static_cast<int>(K) + 1) *
                                  (1 + std::accumulate(records.counts.counts.begin(),
                                                       records.counts.counts.end(), 0)) +
                              16;
        for (int pass = 0; pass < passLimit; ++pass)
        {
            // The cursor keeps a place of its own and has to be told when the walk has gone on to
            // another imposition. Sheet numbers start at 1, so the initial 0 is raised.
            if (m != lastImposition)
            {
                cursor.MoveTo(m, std::max(1, sheet), counter);
                lastImposition = m;
            }
            highestIndex = std::max(highestIndex, indexOf(m));
            if (m->IsRepeatPassPending() && m->GetRepeatPassesLeft() == 0)
                m->SetRepeatPassPending(false);

            const int forwardGroups = groupCount(*m, true);
            int code = cursor.NextStart(m, sheet, pg, counter, restartRequest,
                                        std::max(1, forwardGroups), restarted);
            if (code != SkupArchu::StepMoved)
            {
                // Across the job the next imposition with sheets takes the
                // pages that are left.
                if (!jobWide)
                    break;
                // The search starts behind the furthest imposition reached so far, so none is
                // entered twice this way. With counts of 3, 0 and 2 and the first one done, the
                // walk goes on at the third, on its sheet 1 and position group 0.
                std::size_t next = highestIndex + 1;
                while (next < K && CountOf(records, next) <= 0)
                    ++next;
                if (next >= K)
                    break;
                m = list[next];
                sheet = 1;
                pg = 0;
                cursor.MoveTo(m, sheet, counter);
                cursor.SetPassStart(m, sheet, pg);
                lastImposition = m;
                highestIndex = next;
            }
            // The same start twice in a row means that the last pass made no progress, and further
            // passes would repeat it.
            if (m == previousStart && sheet == previousSheet && pg == previousGroup)
                break;
            previousStart = m;
            previousSheet = sheet;
            previousGroup = pg;
            // The flag 0x20 marks the first sheet of a run. SheetGroupMarker uses the same flag
            // later and may take it off again.
            if (PoziceStrany* s = m->sheets.GetSheet(sheet))
                s->flags |= 0x20;
            if (!m->impocutstack)
                cursor.AlignFoldedStart(m, sheet);

            // Forward: the pages counted from the start, position group by
            // position group, down the sheets of the run.
            Montaz* const runImposition = m;
            // The start of the run is kept because each further position group returns to it, and
            // the way back from the end stops at it.
            const int runSheet = sheet;
            bool halfMark = false;
            while (pg >= 0 && pg < groupCount(*m, true) && !walk.incomplete)
            {
                const std::size_t k = indexOf(m);
                const bool bookletMarks =
                    m->impotype == 1 && m->GetKrizky().HasBookletPageMarks();
                recordGroupNumber(*m, sheet);
                noteNeeded(*m, pg, true, sheet);
                if (covers(*m, pg, true, sheet))
                {
                    walk.highest[k] = std::max(walk.highest[k], pg);
                    m->fillshort = false;
                    if (ArchSkup* current = cursor.GetCurrentGroup())
                        current->touched = true;
                    if (ArchSkup* folded = cursor.GetCurrentFolded())
                    {
                        folded->touched = true;
                        folded->startsOnBack = false;
                    }
                    const int r = place(*m, pg, sheet, false);
                    // A 3 leaves the earlier code in place, so an empty placement after a real one
                    // does not make the whole walk look empty.
                    if (r != 3)
                        walk.forward = r;
                    // With code 3 or 4 the sheet does not count as used and can be given back
                    // after the walk.
                    if (r != 3 && r != 4)
                        walk.lastUsed[k] = std::max(walk.lastUsed[k], sheet);
                    // The flag can only go from true to false here, since it is tested before it
                    // is set. LayoutSheets sets it to true before the first group, and
                    // RemoveSheetForGroup lets the count fall to 0 while it holds. A 4 keeps it
                    // only on sheet 1.
                    if (m->emptylayout)
                        m->emptylayout = r == 3 || (r == 4 && sheet == 1);
                    // Numbering marks placed on a booklet's pages go on over
                    // blank sides.
                    if ((r == 0 || r == 3 || r == 4) && !bookletMarks)
                    {
                        walk.incomplete = true;
                        m->fillshort = true;
                    }
                }
                noteNumbered(*m, sheet);
                if (walk.incomplete)
                    break;
                // The step works on copies, so m and sheet still name the last sheet of the
                // booklet if its run has to end there.
                Montaz* stepImposition = m;
                int stepSheet = sheet;
                const int step = cursor.StepForward(stepImposition, stepSheet, pg, counter,
                                                    false, true, false, false);
                if (step == SkupArchu::StepMoved)
                {
                    // A booklet folds its own sheets: its run ends with its
                    // last sheet.
                    if (stepImposition != m && m->impotype == 1)
                    {
                        // The step has already taken the cursor into the next imposition, so it is
                        // moved back to the sheet on which the run ended.
                        cursor.MoveTo(m, sheet, counter);
                        break;
                    }
                    m = stepImposition;
                    sheet = stepSheet;
                    continue;
                }
                // These step codes are bits that may come together, so they are tested with a
                // mask, while StepMoved is compared as a whole.
                if ((step & SkupArchu::StepHalfMark) != 0)
                {
                    halfMark = true;
                    break;
                }
                if ((step & SkupArchu::StepFoldedEnd) != 0 || pg + 1 >= groupCount(*m, true))
                    break;
                // The next stack goes down the same sheets again.
                ++pg;
                m = runImposition;
                sheet = runSheet;
                cursor.MoveTo(m, sheet, counter);
            }

            flagPageMarks(*m, true);
            // The pages counted from the end come back over the same run.
            if (!walk.incomplete && m->impotype == 1 && groupCount(*m, false) > 0)
            {
                // The sides are swapped for the way back and swapped again after it. The two lines
                // belong together, and no loop exit may skip the second, or the next pass would
                // start with swapped sides.
                buffer.swapSides = !buffer.swapSides;
                // Nothing laid forward yet (a booklet whose positions all
                // count from the end): the pages from the end start on the
                // group's last sheet, not where the walk began.
                int endSheet = sheet;
                if (walk.forward == 3)
                {
                    Montaz* end = m;
                    cursor.GetGroupEnd(end, endSheet);
                    // A group end in another imposition is of no use here, as the way back covers
                    // the sheets of m alone; the current sheet takes its place.
                    if (end != m)
                        endSheet = sheet;
                }
                // Groups and sheets both run downwards, the reverse of the way out. The incomplete
                // flag is tested between groups, not between sheets, so the remaining sheets of
                // the current group still get their group number and mark flags after the pages
                // have ended.
                for (int pe = groupCount(*m, false) - 1; pe >= 0 && !walk.incomplete; --pe)
                {
                    for (int s = endSheet; s >= runSheet && s >= 1; --s)
                    {
                        const std::size_t k = indexOf(m);
                        cursor.MoveTo(m, s, counter);
                        recordGroupNumber(*m, s);
                        noteNeeded(*m, pe, false, s);
                        if (covers(*m, pe, false, s))
                        {
                            walk.lowest[k] = std::min(walk.lowest[k], pe);
                            m->fillshort = false;
                            const int r = place(*m, pe, s, true);
                            // Unlike on the way out, each code is stored here, also a 3.
                            walk.backward = r;
                            // The code is copied to forward because the result reads forward
                            // whenever backward is 3. After a 2 on the way out and a 1 on the way
                            // back, a last placement with 3 then gives 1 and not the old 2.
                            if (r == 0 || r == 1)
                                walk.forward = r;
                            if (r == 0 || r == 3)
                                m->fillshort = true;
                            if (r != 3 && r != 4)
                                walk.lastUsed[k] = std::max(walk.lastUsed[k], s);
                            if (m->emptylayout)
                                m->emptylayout = r == 3 || r == 4;
                        }
                        cursor.MarkVisited(m, s);
                        noteNumbered(*m, s);
                        // Sheets still to come back to after the pages
                        // ended.
                        const int last = walk.backward;
                        // In a run from sheet 1 to sheet 4, sheet 3 still has sheets to come and
                        // sheet 1 has none, unless a plain fill has more sheets than endSheet. If
                        // the pages ended while sheets are still to come, the walk is incomplete,
                        // except when the marks still have data for those sheets.
                        const bool moreSheets =
                            s > runSheet || (jobWide ? false : endSheet < CountOf(records, k));
                        if (moreSheets && (last == 0 || last == 1 || last == 4) &&
                            !MarksHaveData(*m))
                            walk.incomplete = true;
                    }
                }
                buffer.swapSides = !buffer.swapSides;
                flagPageMarks(*m, false);
            }
            if (walk.incomplete)
            {
                // The short list holds each index once. AddSheetForGroup gives no further sheet to
                // an imposition on it.
                for (std::size_t k = 0; k < K; ++k)
                    if (list[k]->fillshort && !Contains(records.shortList, static_cast<int>(k)))
                        records.shortList.push_back(static_cast<int>(k));
                break;
            }
            if (halfMark)
                continue;
            // The pass is over where the run ended; the cursor decides the
            // next start from there.
            if (!m->impocutstack)
                pg = std::max(0, pg);
        }

        // An imposition left without sheets still tells its marks about
        // its first sheet.
        for (std::size_t k = 0; k < K; ++k)
            if (numbers[k] && CountOf(records, k) == 0 && numbered[k].count(1) == 0)
                list[k]->SetSheetMarkFlags(1, 0, &cursor);

        // Sheets a fill did not reach are given back.
        bool changed = false;
        // Sheets are given back only if no pages remain; this is the negation of the test that
        // returns 2 below, and the two must stay alike.
        if (!((walk.forward == 2 && walk.backward == 3) || walk.backward == 2))
        {
            for (std::size_t k = 0; k < K; ++k)
            {
                int& count = records.counts.counts[k];
                const int used = walk.lastUsed[k];
                const int needed = records.needed.counts[k];
                if (used >= 0 && used < count)
                {
                    if (!Contains(records.shortList, static_cast<int>(k)))
                        records.shortList.push_back(static_cast<int>(k));
                    // With a count of 5 and sheet 2 as the last one used, a need of 0 lowers the
                    // count to 2, a need of 4 lowers it to 4, and a need of 5 leaves it at 5.
                    if (used >= needed)
                        count = used;
                    else if (needed < count)
                        count = needed;
                    changed = true;
                }
            }
        }
        // Across a job, variable data that is not printed yet asks for one
        // more sheet of the imposition that carries it.
        bool again = false;
        if (jobWide && !final)
        {
            for (std::size_t k = 0; k < K; ++k)
            {
                Montaz& each = *list[k];
                int& count = records.counts.counts[k];
                // An imposition on the short list had more sheets than its pages could fill, so
                // another one would undo the correction above.
                if (!MarksHaveData(each) || Contains(records.shortList, static_cast<int>(k)))
                    continue;
                const int limit = each.autoassignlimit ? each.autoassignmaxsheet : -1;
                const int bound = k < records.bounds.size() ? records.bounds[k] : 10000;
                // With a limit of 5 a count of 4 may still grow to 5, but a count of 5 may not
                // grow. The bound applies as well, and 10000 stands in when the records hold none.
                if (!(limit >= 0 && limit < count + 1) && count < bound)
                {
                    ++count;
                    if (each.sheets.GetSheetCount() < count)
                        each.sheets.SetSheetCount(count);
                    again = true;
                    changed = true;
                }
                // This also runs when no sheet could be added, so that RemoveSheetForGroup does
                // not take away the sheets on which the data is printed.
                records.needed.counts[k] = std::max(records.needed.counts[k], count);
            }
        }
        // The cursor was initialised with the old counts and has to follow the new ones, both for
        // a retry and for the next call with this cursor.
        if (changed)
            cursor.Init(document, imposition, &records.counts.counts);
        if (!again || retry >= retryLimit)
            break;
        ++records.retries;
        // The pages of the finished attempt are still on the sheets, and the position groups still
        // have the old sheet counts. Both must be put right before the group is laid again.
        for (Montaz* each : list)
        {
            each->ClearGroupPagesOfImposition(groupId);
            if (ObsazenePozice* occupied = each->occupiedpositions.Get())
                occupied->SetSheetCounts(CountOf(records, indexOf(each)));
        }
        resetCarry();
    }

    const int key = list.back()->GetPageAssignKey();
    records.pagesLaid = buffer.takenBeforeRestart + buffer.takenCount;
    // Pages that numbering marks cycled through are not lost when the
    // numbers end inside the last round.
    if (buffer.cycled)
        buffer.finished = true;
    int64_t left = CountPagesLeft(document, *groups, key, buffer);
    const int passesLeft = imposition->GetRepeatPassesLeft();
    // The current pass is already counted from the buffer, so only the passes after it are added:
    // with 3 passes left and 8 copies per pass, 2 * 8 = 16.
    if (passesLeft > 1 && groups->HasGroup(groupId))
        left += static_cast<int64_t>(passesLeft - 1) *
                groups->FindGroup(groupId).CountFilteredRepeats(key, 1);
    records.pagesLeft = static_cast<int>(std::min<int64_t>(left, INT32_MAX));

    // Pages that ended too early outweigh the placement codes, which may still show an earlier
    // success.
    if (walk.incomplete)
        return 0;
    const int forward = walk.forward;
    const int backward = walk.backward;
    if (forward == 3 && backward == 3)
        return 3;
    if ((forward == 2 && backward == 3) || backward == 2)
        return 2;
    if ((forward == 1 && backward == 3) || backward == 1)
    {
        // Each imposition that kept sheets must have reached its own
        // position groups; comparing with the job's largest count would
        // fail every job-wide fill that used all its pages.
        for (std::size_t k = 0; k < K; ++k)
        {
            const ObsazenePozice* occupied = list[k]->occupiedpositions.Get();
            if (!occupied || CountOf(records, k) <= 0 || occupied->GetGroupCount(true) == 0)
                continue;
            // With 3 position groups, highest must be 2. A highest of 1 gives 2 < 3, so the fill
            // counts as short. The groups counted from the end are laid downwards and are complete
            // when group 0 was reached.
            if (walk.highest[k] + 1 < occupied->GetGroupCount(true))
                return 0;
            if (list[k]->impotype == 1 && occupied->GetGroupCount(false) > 0 &&
                walk.lowest[k] > 0)
                return 0;
        }
        return 1;
    }
    return 0;
}

// Prepares the cursor and the position groups and then fills. Without retry FillSheets runs once
// and its result is returned as it is. With retry the position groups of a booklet cut stack may
// change their sheets: a later group grows after a 2 and shrinks after a 0, until the result
// settles or the round limit is passed.
int FillPageGroup(DataProstredi* document, Montaz* imposition, int groupId, FillRecords& records,
                  bool retry, bool legacyFill)
{
    if (legacyFill)
        return FillLegacy(document, imposition, groupId, records);
    if (!imposition)
        return 3;
    const std::vector<Montaz*> list = Concerned(document, imposition);
    records.counts.counts.resize(list.size(), 0);
    SkupArchu cursor;
    if (imposition->AreSheetsDifferent())
        cursor.pagesTotal = cursor.pagesLeft = CountGroupCopies(*imposition, groupId);
    cursor.Init(document, imposition, &records.counts.counts);

    for (std::size_t k = 0; k < list.size(); ++k)
    {
        Montaz& m = *list[k];
        const int count = CountOf(records, k);
        // Position groups that exist already only learn the new sheet count. They were built for
        // one page group, which is why LayoutSheets resets them after each group, so that the next
        // one builds its own.
        if (ObsazenePozice* occupied = m.occupiedpositions.Get())
            occupied->SetSheetCounts(count);
        else
        {
            // Folded groups are walked by the fill itself, so their
            // positions stay one run.
            const bool folded = false;
            m.occupiedpositions.Use().Build(m.positions, groupId, m.onesided, m.impotype,
                                            m.GetStackFactor() * m.GetCutStackCount(),
                                            m.impocutstack, folded, count);
        }
    }

    // The booklet cut stack whose position groups may trade sheets.
    const auto cutStackBooklet = [&]() -> Montaz*
    {
        // Searches from the last imposition back. Testing before the decrement lets the unsigned
        // index reach 0 without wrapping around.
        for (std::size_t k = list.size(); k-- > 0;)
        {
            Montaz* m = list[k];
            if (CountOf(records, k) > 0 && m->impocutstack && m->impotype == 1)
                return m;
            if (!IsJobWide(document))
                break;
        }
        return nullptr;
    };

    bool grown = false;
    bool shrunk = false;
    int result = 3;
    const int limit = 2 * static_cast<int>(list.size()) + 50;
    for (int round = 0;; ++round)
    {
        // After a shrink the fill counts as final, which keeps FillSheets from adding sheets of
        // its own to a job.
        result = FillSheets(document, imposition, groupId, records, cursor, shrunk);
        if (!retry || round > limit)
            break;
        if (result == 2)
        {
            Montaz* m = cutStackBooklet();
            if (!m || !m->occupiedpositions.Get() || !m->occupiedpositions.Get()->GrowLaterGroup())
                return 2;
            // The pages of the last round have to go before the changed position groups are filled
            // again.
            m->ClearGroupPages(groupId);
            grown = true;
            continue;
        }
        if (result == 0)
        {
            // Before the growth pages were left over and now they run short, so no division fits
            // better. Reporting 1 makes LayoutSheets neither add nor remove a sheet.
            if (grown)
                return 1;
            Montaz* m = cutStackBooklet();
            if (!m || !m->occupiedpositions.Get() ||
                !m->occupiedpositions.Get()->ShrinkLaterGroup())
                return 0;
            m->ClearGroupPages(groupId);
            shrunk = true;
            continue;
        }
        break;
    }
    if (result == 1 && shrunk)
        return 0;
    // Reached when the round limit ended the loop on a 0 after a growth; the answer is the same as
    // inside the loop.
    if (result == 0 && grown)
        return 1;
    return result;
}

// Raises the sheet count of one imposition by one and returns its index in chosen. If none
// qualifies, the counts and chosen stay as they are and the caller stops adding. Filling the new
// sheet is left to the caller.
bool AddSheetForGroup(DataProstredi* document, Montaz* imposition, int groupId,
                      FillRecords& records, int& chosen, bool allowShort)
{
    const bool jobWide = IsJobWide(document);
    const std::vector<Montaz*> list = Concerned(document, imposition);
    // A maximum of 5 leaves room at 4 sheets but not at 5. An imposition without a limit gives
    // false as well, so the passes have to ask for it separately.
    const auto limited = [](const Montaz& m, int count)
    { return m.autoassignlimit && m.autoassignmaxsheet > count; };
    // Four passes, the first that finds an imposition wins: numbers or
    // variable data still to print, first where a sheet limit leaves room,
    // then without a limit; then the pages alone, limited impositions
    // before unlimited ones.
    for (int pass = jobWide ? 1 : 3; pass <= (jobWide ? 4 : 3); ++pass)
    {
        for (std::size_t k = 0; k < list.size(); ++k)
        {
            Montaz& m = *list[k];
            int& count = records.counts.counts[k];
            const int bound = k < records.bounds.size() ? records.bounds[k] : 10000;
            if (Contains(records.shortList, static_cast<int>(k)) ||
                (m.fillshort && !allowShort) || count >= bound)
                continue;
            bool qualifies = false;
            switch (pass)
            {
            case 1:
            case 2:
                qualifies = m.autofurthersheets &&
                            (pass == 1 ? limited(m, count) : !m.autoassignlimit) &&
                            m.HasPageGroup(groupId) && MarksHaveData(m);
                break;
            case 3:
                // A plain fill runs this pass alone and does not look at the limit. An imposition
                // that takes no further sheets still gets its first one while its count is 0.
                qualifies = m.autofurthersheets
                                ? ((!jobWide || limited(m, count)) && m.HasPageGroup(groupId))
                                : count == 0;
                break;
            default:
                qualifies = m.autofurthersheets
                                ? (!m.autoassignlimit && m.HasPageGroup(groupId))
                                : count == 0;
                break;
            }
            if (!qualifies)
                continue;
            ++count;
            // The sheet list has to reach the new count before the next fill places pages there.
            if (m.sheets.GetSheetCount() < count)
                m.sheets.SetSheetCount(count);
            chosen = static_cast<int>(k);
            return true;
        }
    }
    return false;
}

// Takes one sheet from the last imposition that can spare one, and in a job first from those
// without a sheet limit. False means that no count can go lower, which ends the removal loop of
// LayoutSheets.
bool RemoveSheetForGroup(DataProstredi* document, Montaz* imposition, FillRecords& records,
                         bool legacyFill)
{
    const bool jobWide = IsJobWide(document);
    const std::vector<Montaz*> list = Concerned(document, imposition);
    const auto tryRemove = [&](bool unlimitedOnly)
    {
        for (std::size_t k = list.size(); k-- > 0;)
        {
            Montaz& m = *list[k];
            int& count = records.counts.counts[k];
            if (!m.autofurthersheets || (unlimitedOnly && m.autoassignlimit))
                continue;
            // With the legacy fill needed.counts is read as a list of imposition indexes that keep
            // their sheets. Otherwise it holds one sheet count per imposition, used as the floor
            // below.
            if (legacyFill && Contains(records.needed.counts, static_cast<int>(k)))
                continue;
            // One sheet stays unless the layout is still empty. With 3 sheets and a need of 2, one
            // can be taken and then no more.
            const int floor = m.emptylayout ? 0 : 1;
            const int needed =
                legacyFill || k >= records.needed.counts.size() ? 0 : records.needed.counts[k];
            if (count > floor && count > needed)
            {
                --count;
                return true;
            }
        }
        return false;
    };
    if (jobWide && tryRemove(true))
        return true;
    return tryRemove(false);
}

namespace
{

// Marks the first and last sheet of each run of sheets with one group
// number; the walk carries on over the impositions in job order.
struct SheetGroupMarker
{
    // The last sheet seen, kept between calls of Mark, so that a run can go on into the next
    // imposition or page group.
    PoziceStrany* previous = nullptr;
    int previousGroup = -1;
    bool first = true;

    // The end of a run shows only when the next sheet has another number, so 0x40 is set
    // afterwards on the previous sheet. For the numbers 0, 0, 1, the first sheet gets 0x20, the
    // second 0x40 and the third 0x20; Finish then adds 0x40 to the third.
    void Mark(Montaz& m, int sheetsUsed)
    {
        for (int sheet = 1; sheet <= sheetsUsed; ++sheet)
        {
            PoziceStrany* s = m.sheets.GetSheet(sheet);
            if (!s)
                continue;
            // For the comparison a negative index counts as group 0, while backgroup below keeps
            // the value as it is.
            const int number = std::max(0, s->GetGroupIndex());
            s->backgroup = s->GetGroupIndex();
            if (first)
            {
                s->flags |= 0x20;
                first = false;
            }
            else if (previous)
            {
                if (number != previousGroup)
                {
                    previous->flags |= 0x40;
                    s->flags |= 0x20;
                }
                else
                {
                    // FillSheets sets 0x20 wherever a pass starts, so a sheet inside a run has to
                    // lose it again here.
                    previous->flags &= ~0x40;
                    s->flags &= ~0x20;
                }
            }
            previous = s;
            previousGroup = number;
        }
    }

    // Closes the last run, which no further sheet can end. It is called once, after all page
    // groups have been marked.
    void Finish()
    {
        if (previous)
            previous->flags |= 0x40;
    }
};

// Gives one notice, either the box or the report entry. The entry is used for a batch, for a
// missing document and for a document without a controller window.
void ReportTooManySheets(DataProstredi* document, bool batch)
{
    const wxString text = GetText(TXT_MSG_LAYOUTERROR) + wxS(" ") +
                          FormatMsgInt(GetText(TXT_MSG_TOOMANYSHEETS), 1000000);
    if (!batch && document && document->HasControllerWindow())
    {
        SourceCheckMessage message;
        message.parent = document->GetMainWindow();
        message.messageId = TooManySheetsMessageId;
        message.showCheckBox = true;
        message.buttons = SourceCheckOk;
        message.message = text;
        message.title = GetText(TXT_MSG_ERROR);
        ShowSourceCheckMessage(message);
        return;
    }
    // An automatic job: the entry goes to the job that the document belongs
    // to, whichever thread lays it out.
    AddJobReportEntry(TooManySheetsReportKind, document ? document->GetRequestorId() : 0, text,
                      wxString());
}

// With the correction off there are no group records, and the GetCount() tests in FillSheets then
// pass over this imposition.
void ResetThickness(Montaz& m, std::size_t groupRecords)
{
    m.prompospar.SetGroupCount(m.IsThicknessCorrectionOn() ? groupRecords : 0);
    m.minthicknessshift = ThicknessNoValue;
    m.thicknesslast = ThicknessNoValue;
    m.prompospar.maxchainvalue = 0;
}

} // namespace

// Runs the whole pass and returns the sheet count, or 0 without an imposition. With single set, a
// layout that is still valid is not done again. The order is fixed: reset, flags, estimates for
// all groups, the fill of each group, and last the totals and the work that needs all groups laid.
int LayoutSheets(DataProstredi* document, Montaz* imposition, bool legacyFill, bool single)
{
    if (!imposition)
        return 0;
    if (single && imposition->layoutvalid)
        return imposition->sheetcount;
    const bool jobWide = IsJobWide(document);
    const std::vector<Montaz*> list = Concerned(document, imposition);
    const std::size_t K = list.size();
    const std::vector<int> ids = GroupIds(document);
    // The records are indexed by group id, so their number follows the highest id and not the
    // number of groups: the ids 0, 2 and 5 need 6 records.
    std::size_t groupRecords = 0;
    for (const int id : ids)
        groupRecords = std::max(groupRecords, static_cast<std::size_t>(std::max(id, 0)) + 1);

    bool bookletCutStack = false;
    std::vector<int> sheetsUsed;
    for (Montaz* m : list)
    {
        // Numbers and data records start again with every pass.
        if (m->GetKrizky().IsCustomMarksOn())
            m->GetKrizky().GetCustomMarks().ResetNumbering(m->onesided);
        m->layouterror = false;
        m->marksdataleft = false;
        bookletCutStack |= m->impotype == 1 && m->impocutstack;
        m->CollectFillDirections();
        m->UpdateAutoLayout(m->GetDocumentMode());
        m->UpdateBookletFoldFlags();
        m->sheets.ResetAll(static_cast<int>(m->GetPositionCount()));
        m->ClearSheetPages();
        m->emptylayout = true;
        m->fillstate = false;
        m->occupiedpositions.Reset();
        sheetsUsed.push_back(0);
        if (jobWide)
            ResetThickness(*m, groupRecords);
    }
    if (!jobWide)
    {
        const std::vector<Montaz*> order = GetJobOrder(document);
        // An imposition with a predecessor goes on from the predecessor's thickness values, which
        // resetCarry reads, so nothing but its own record count is set. One without a predecessor
        // resets the whole chain, or just itself when there is no chain.
        if (!FindThicknessPredecessor(order, imposition))
        {
            std::vector<Montaz*> chain = GetThicknessChain(order, imposition);
            if (chain.empty())
                chain.push_back(imposition);
            for (Montaz* member : chain)
                ResetThickness(*member, groupRecords);
        }
        else
            imposition->prompospar.SetGroupCount(
                imposition->IsThicknessCorrectionOn() ? groupRecords : 0);
    }

    // The flags look at all impositions of the job, so the loop above has to be through with each
    // of them first.
    DeriveLayoutFlags(document, imposition);

    std::vector<Odhady> estimates(ids.size());
    std::vector<int> bounds(K, 0);
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        if (ids[i] < 0)
            continue;
        EstimateSheetCounts(document, imposition, ids[i], estimates[i], legacyFill);
        // One bound per imposition serves all page groups and is the largest of them: groups with
        // bounds of 4 and 6 give 6.
        for (std::size_t k = 0; k < K; ++k)
            bounds[k] = std::max(bounds[k], list[k]->GetSheetBound(ids[i]));
    }

    // Per imposition the ids of its numbering and variable-data marks and
    // whether each ran through its numbers or records.
    std::vector<CustomIDUsed> usedIds(K);
    int64_t lost = 0;
    int64_t laid = 0;
    bool lostKnown = true;
    SheetGroupMarker marker;
    bool overrun = false;
    // Ends the searches below when the counts keep changing without a fit. The limit is 52 for one
    // imposition and 56 for three.
    const int attemptLimit = 2 * static_cast<int>(K) + 50;
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        const int g = ids[i];
        if (g < 0)
            continue;
        FillRecords records;
        // Each group starts from its own estimate; the counts that earlier groups ended with are
        // not carried over.
        records.counts = estimates[i];
        records.counts.counts.resize(K, 0);
        records.needed.counts.assign(legacyFill ? 0 : K, 0);
        records.bounds = bounds;

        for (Montaz* m : list)
            m->MarkBookletPageMarks(g);
        int result = FillPageGroup(document, imposition, g, records, false, legacyFill);
        if (result == 4)
            result = 3;

        bool removed = false;
        Odhady beforeRemoval = records.counts;
        // The group has more sheets than its pages fill. One sheet at a time is taken away and the
        // group is laid again, until the result changes or no sheet can go. The count before each
        // removal is kept for the step after the loop.
        while (result == 0 || result == 3 || result == 4)
        {
            beforeRemoval = records.counts;
            if (!RemoveSheetForGroup(document, imposition, records, legacyFill))
                break;
            imposition->ClearGroupPages(g);
            result = FillPageGroup(document, imposition, g, records, false, legacyFill);
            removed = true;
            if (records.attempts > attemptLimit)
                break;
        }
        // The removal went one sheet too far. If 4 sheets came up short and 3 leave pages over,
        // the 4 are filled again, this time with retry, so that the position groups of the booklet
        // cut stack can trade sheets.
        if (removed && bookletCutStack && result == 2)
        {
            records.counts = beforeRemoval;
            imposition->ClearGroupPages(g);
            result = FillPageGroup(document, imposition, g, records, true, legacyFill);
        }
        // The search for more sheets gets the full number of attempts, whatever the removals used
        // up.
        records.attempts = 0;
        // The fills with too many sheets have put impositions on the short list, and
        // AddSheetForGroup would pass over them.
        if (removed)
            records.shortList.clear();
        Odhady lastFilled = records.counts;
        FillRecords lastFilledRecords = records;

        std::vector<std::vector<int32_t>> tried;
        int lastChosen = -1;
        int lastPlaced = 0;
        int stalled = 0;
        Odhady progressState = records.counts;
        int guard = 0;
        while (result == 2)
        {
            int chosen = -1;
            if (!AddSheetForGroup(document, imposition, g, records, chosen, legacyFill))
                break;
            Montaz& m = *list[static_cast<std::size_t>(chosen)];
            // The same imposition was chosen again although its last extra sheet brought no more
            // placed sheets. Eleven such rounds in a row are accepted. The twelfth sets
            // layouterror, returns to the counts of the last progress and fills them once more
            // with retry.
            if (chosen == lastChosen && m.placedsheets <= lastPlaced)
            {
                if (stalled > 10)
                {
                    m.layouterror = true;
                    records.counts = progressState;
                    imposition->ClearGroupPages(g);
                    result = FillPageGroup(document, imposition, g, records, true, legacyFill);
                    lastFilled = records.counts;
                    lastFilledRecords = records;
                    break;
                }
                ++stalled;
            }
            else
            {
                lastChosen = chosen;
                lastPlaced = m.placedsheets;
                progressState = records.counts;
                stalled = 0;
            }
            // FillSheets may give sheets back, so the same counts can come up again. They are not
            // filled twice; the loop just adds the next sheet. The attempts do not rise in such
            // rounds, so guard has to end the loop.
            if (std::find(tried.begin(), tried.end(), records.counts.counts) == tried.end())
            {
                tried.push_back(records.counts.counts);
                imposition->ClearGroupPages(g);
                result = FillPageGroup(document, imposition, g, records, false, legacyFill);
                lastFilled = records.counts;
                lastFilledRecords = records;
            }
            if (records.attempts > attemptLimit || ++guard > 1000000)
                break;
        }
        // A sheet may have been added without a fill after it, so the counts return to those that
        // the sheets on hand were laid with.
        records.counts = lastFilled;
        // Pages left over although an imposition has all the sheets its
        // bound allows: the job asks for more than any press run.
        if (result == 2)
            for (std::size_t k = 0; k < K; ++k)
                overrun |= records.counts.counts[k] >= bounds[k];

        for (std::size_t k = 0; k < K; ++k)
        {
            Montaz& m = *list[k];
            // The groups share the sheets, so the largest count holds: 3 sheets for one group and
            // 5 for the next give 5.
            sheetsUsed[k] = std::max(sheetsUsed[k], records.counts.counts[k]);
            if (!m.emptylayout)
                marker.Mark(m, records.counts.counts[k]);
            m.occupiedpositions.Reset();
            Krizky& marks = m.GetKrizky();
            if (marks.IsCustomMarksOn())
                marks.GetCustomMarks().CollectFinishedMarks(usedIds[k], marks.GetImportFile(),
                                                            m.impotype == 1);
        }
        // One group with an unknown number of pages left makes the total unknown for good, and
        // losspages then becomes -1.
        if (lastFilledRecords.pagesLeft < 0 || !lostKnown)
            lostKnown = false;
        else
            lost += lastFilledRecords.pagesLeft;
        laid += lastFilledRecords.pagesLaid;

        for (Montaz* m : list)
        {
            m->thicknesslast = std::min(m->thicknesslast, m->minthicknessshift);
            if (g >= 0 && m->prompospar.GetCount() > static_cast<std::size_t>(g))
                m->prompospar.maxchainvalue =
                    std::max(m->prompospar.maxchainvalue,
                             m->prompospar.entries[static_cast<std::size_t>(g)].chainvalue);
        }
    }
    marker.Finish();

    if (jobWide)
    {
        // Each call returns the imposition at which it stopped, and the next call starts behind
        // it. A return that is null or not in the list ends the loop.
        for (Montaz* m = list.front(); m;)
        {
            Montaz* last = m->FinishThicknessApart();
            const auto it = std::find(list.begin(), list.end(), last);
            m = (it == list.end() || it + 1 == list.end()) ? nullptr : *(it + 1);
        }
    }
    else
        imposition->FinishThicknessApart();

    const int lostTotal = lostKnown ? static_cast<int>(std::min<int64_t>(lost, INT32_MAX)) : -1;
    const int laidTotal = static_cast<int>(std::min<int64_t>(laid, INT32_MAX));
    bool tooMany = overrun;
    bool batch = false;
    for (std::size_t k = 0; k < K; ++k)
    {
        // One batch imposition is enough to send the notice to the job report instead of the
        // screen.
        Montaz& m = *list[k];
        batch |= m.batch;
        m.losspages = lostTotal;
        m.pagesum = laidTotal;
        m.occupiedpositions.Reset();
        // A flag of 0 belongs to a mark that still has numbers or records left.
        m.marksdataleft = std::find(usedIds[k].flags.begin(), usedIds[k].flags.end(), 0) !=
                          usedIds[k].flags.end();
        // Only a job stores the counts here; a plain fill hands its count back as the return
        // value.
        if (jobWide)
            m.sheetcount = sheetsUsed[k];
        // Also catches a count above the bound when no pages were left over, which overrun does
        // not cover.
        tooMany |= bounds[k] < sheetsUsed[k];
    }
    imposition->NumberSheetPositions(sheetsUsed);
    if (tooMany)
        ReportTooManySheets(document, batch);

    // Runs last, when the sheets of all page groups are final.
    for (const int g : ids)
        for (Montaz* m : list)
            m->ApplyIdentBack(g);
    return jobWide ? imposition->sheetcount : sheetsUsed[0];
}

namespace
{
// A chain member is laid out as a whole; in this mode the pass leaves the
// member's stored sheet count alone.
void LayOutChainMember(DataProstredi* document, Montaz& imposition)
{
    // With single false the member is laid out again even if its layout is marked valid. The
    // returned count is dropped.
    LayoutSheets(document, &imposition, false, false);
}
} // namespace

// Hands the function above to the thickness code as its layout callback, so that code can have a
// chain member laid out without knowing this pass.
void InstallLayoutPassServices() { SetThicknessLayoutPass(&LayOutChainMember); }
