// Preflight check of the page groups and the layout settings: page counts,
// repeated and scaled pages, repeat settings, equal positions, the layout
// kind, identical backs, impositions sharing their pages across the job,
// folding and duplicate pages.

#include "DataProstredi.h"
#include "ErrorMessages.h"
#include "JobNavigation.h"
#include "MessageText.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "SourcePage.h"
#include "TextTable.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace
{

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

// Unlike the helper of the geometry check, this one takes the table key and looks the text up
// itself.
void AddPlain(ErrorMessages& list, int code, const char* key)
{
    list.Add(code, Text(key), nullptr, 0, nullptr, false);
}

// Sees only what has been added so far, so its answer depends on which checks ran before the call.
bool HasAnyMessage(const ErrorMessages& list, int code)
{
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        if (list.Item(i).code == code)
            return true;
    return false;
}

// The page count text: "%2" names the groups when there are several, and
// goes with its following blank when there is one.
wxString PageCountText(int total, int groupsWithPages)
{
    wxString text = Text("CHECKMESS/PAGESCOUNT");
    if (groupsWithPages >= 2)
    {
        // The total goes in before the group text, so the formatting of the total never runs over
        // the inserted group text.
        text = FormatMsgInt(text, total);
        text.Replace(wxS("%2"), FormatMsgInt(Text("CHECKMESS/GROUPCOUNT"), groupsWithPages));
        return text;
    }
    text = FormatMsgInt(text, total);
    // Replace returns the number of replacements. Zero means that the text has no blank after the
    // placeholder, and the bare placeholder is then removed instead.
    if (!text.Replace(wxS("%2 "), wxString()))
        text.Replace(wxS("%2"), wxString());
    return text;
}

// Call it only for a page with a scale mode of its own, because ScaleByImposition would also
// differ from each switch tested here. With scalefit on, a ScaleFill page conflicts and a ScaleFit
// page passes that test. With all three switches off, only a ScaleFixed page can conflict, and its
// scale is compared exactly, without a tolerance.
bool ConflictsWithImpositionScale(const Montaz& m, const SourcePage& page)
{
    const int mode = page.scaleMode;
    if (mode != ScaleFit && m.scalefit)
        return true;
    if (mode != ScaleFill && m.scalefill)
        return true;
    if (mode != ScaleStretch && m.scalenpfill)
        return true;
    return mode == ScaleFixed && page.scale != m.GetFixedScale() && !m.scalefit && !m.scalefill &&
           !m.scalenpfill;
}

} // namespace

// Collects flags from the positions and then from the pages, and turns them into messages
// afterwards, since many messages depend on two flags together. The groups are not const because
// their filtered page lists may be rebuilt here. The cancel flag is read only in the duplicate
// search at the end.
void Montaz::CheckPagesAndLayout(ErrorMessages& list, PageGroups& groups,
                                 const std::atomic<bool>* cancel) const
{
    const bool booklet = impotype == 1;
    bool fromEndSide = false;
    bool plainSide = false;
    bool equalSides = false;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& p = GetPosition(i);
        for (int side = 0; side < (onesided ? 1 : 2); ++side)
        {
            const bool back = side == 1;
            const int page = back ? p.pospageback : p.pospagefront;
            const int group = back ? p.pospagebackgrouppages : p.pospagefrontgrouppages;
            // A side counts as filled only when it is not blank and has both a page and a group
            // number of zero or more.
            if (!p.blank && page >= 0 && group >= 0)
            {
                const bool fromEnd = back ? p.posbackfromend : p.posfrontfromend;
                // The two directions are told apart only for booklets. Elsewhere a side counted
                // from the end is an ordinary filled side.
                if (booklet && fromEnd)
                    fromEndSide = true;
                else
                    plainSide = true;
            }
            // Stands outside the test for filled sides, so blank sides are asked about equal
            // positions too.
            if (HasEqualPosition(p, static_cast<int>(i), back))
                equalSides = true;
        }
    }

    const int key = GetPageAssignKey();
    int total = 0;
    int groupsWithPages = 0;
    bool pagesRepeated = false;
    bool ownScaling = false;
    for (int gi = 0; gi < groups.GetGroupCount(); ++gi)
    {
        PageGroup& group = groups.GetGroupAt(gi);
        const int identBackPage = GetIdentBackPage(group.groupId);
        // The filter is rebuilt only when the key or the excluded back page has changed. It must
        // be current before the size of the filtered list is read below.
        if (group.filterTag != key || group.excludeIndex != identBackPage)
            group.FilterByTag(key, identBackPage);
        const int count = static_cast<int>(group.filtered.size());
        total += count;
        if (count > 0)
            ++groupsWithPages;
        for (int j = 0;; ++j)
        {
            int index = -1;
            const SourcePage& page = group.GetFilteredPage(key, j, index, identBackPage);
            // The index is the only end signal. It is reset to -1 in each round, and the returned
            // page must not be read until this test has passed.
            if (index < 0)
                break;
            if (page.repeatCount > 0)
                pagesRepeated = true;
            // Any page with its own scaling sets the flag for message 27. Message 20 also needs
            // scaling to be on in the imposition and a real conflict, and it is added for each
            // such page.
            if (page.scaleMode != ScaleByImposition)
            {
                ownScaling = true;
                if (scale && ConflictsWithImpositionScale(*this, page))
                    AddPlain(list, 20, "CHECKMESS/MIXEDSCALE");
            }
        }
    }

    // Added on every run, even when the filters leave no page and the total is 0.
    list.Add(21, PageCountText(total, groupsWithPages), nullptr, 0, nullptr, false);
    if (pagesRepeated)
    {
        AddPlain(list, 22, "CHECKMESS/PAGESREPEAT");
        if (!onesided)
            AddPlain(list, 23, "CHECKMESS/PAGESREPEATDOUBLESIDE");
    }
    // Without a document the imposition is treated as standing alone, and the checks across the
    // job are replaced by checks of its own settings.
    const bool acrossJob = document != nullptr && document->IsAutoFill();
    const bool repeatOn = GetRepeat();
    if (repeatOn)
    {
        if (IsRepeatFromBegin())
            AddPlain(list, 24, "CHECKMESS/IMPOREPEATFROMBEGIN");
        else
            AddPlain(list, 25, "CHECKMESS/IMPOREPEAT");
        if (acrossJob)
            AddPlain(list, 26, "CHECKMESS/AUTOIMPOREPEAT");
    }
    if (ownScaling)
        AddPlain(list, 27, "CHECKMESS/PAGESSCALE");
    if (scale)
        AddPlain(list, 28, "CHECKMESS/IMPOSCALE");
    if (pagesRepeated)
    {
        if (booklet)
            AddPlain(list, 29, "CHECKMESS/BOOKLETREPEAT");
        if (repeatOn)
            AddPlain(list, 30, "CHECKMESS/MIXEDREPEAT");
    }
    if (equalSides)
        AddPlain(list, 31, "CHECKMESS/EQUALPOS");
    if (booklet)
    {
        // A booklet needs at least one filled side counted from the end and one that is not. Two
        // positions with plain sides only give message 32, while for other kinds a single filled
        // side is enough.
        if (!fromEndSide || !plainSide)
            AddPlain(list, 32, "CHECKMESS/BADBOOKLETLAYOUT");
    }
    else if (!plainSide)
        AddPlain(list, 33, "CHECKMESS/BADLAYOUT");
    if (equalSides && (pagesRepeated || repeatOn))
        AddPlain(list, 34, "CHECKMESS/EQUALPOSREPEAT");
    // Neither code 13 nor code 15 is added in this method. The checks that add them must have run
    // on the same list before, or message 35 cannot appear.
    if ((pagesRepeated || repeatOn) && (HasAnyMessage(list, 13) || HasAnyMessage(list, 15)))
        AddPlain(list, 35, "CHECKMESS/SKIPANDREPEAT");

    if (GetIdentBack() == 3)
        for (int gi = 0; gi < groups.GetGroupCount(); ++gi)
        {
            const PageGroup& group = groups.GetGroupAt(gi);
            // Page indexes start at 0, so in a group of 4 pages index 3 exists and index 4 does
            // not. The first group that fails is enough, as the message names no group.
            if (GetIdentBackPage(group.groupId) >= group.GetPageCount())
            {
                AddPlain(list, 36, "CHECKMESS/BACKSIDENOTFOUND");
                break;
            }
        }

    // An empty order stands for an imposition checked alone. It sends control to the else branch
    // below, which repeats the relevant tests on this object.
    const std::vector<Montaz*> order = acrossJob ? GetJobOrder(document) : std::vector<Montaz*>();
    const auto cutStackTurn = [](const Montaz& m)
    {
        const int turn = m.GetWorkTurn();
        return m.impocutstack && (turn == 1 || turn == 2);
    };
    if (!order.empty())
    {
        bool mismatch = false;
        bool error = false;
        // Mixed kinds and cut-stack turns add their message for each imposition concerned, while
        // layout errors are gathered and added once after the loop. If this imposition is itself
        // in the order, comparing it with itself finds no mismatch.
        for (const Montaz* other : order)
        {
            if (other->impotype != impotype || other->impocutstack != impocutstack)
            {
                mismatch = true;
                AddPlain(list, 37, "CHECKMESS/AUTOMIXEDIMPO");
            }
            if (cutStackTurn(*other))
                AddPlain(list, 38, "CHECKMESS/CUTSTACKWORKTURN");
            error = error || other->layouterror;
        }
        // Reported only when all impositions in the order agree in kind and cut-stack setting,
        // because the test reads the settings of this one alone.
        if (!mismatch && !impocutstack && impotype == 0 && groupssheet)
            AddPlain(list, 39, "CHECKMESS/GROUPSNOEFFECT");
        if (error)
            AddPlain(list, 40, "CHECKMESS/IMPOERROR");
        bool differs = false;
        // The back page is compared for each group of this run, since two impositions with the
        // same back setting can still name different pages. The inner break and the loop condition
        // together stop at the first difference.
        for (int gi = 0; gi < groups.GetGroupCount() && !differs; ++gi)
        {
            const int id = groups.GetGroupId(gi);
            for (const Montaz* other : order)
                if (other->GetIdentBack() != GetIdentBack() ||
                    other->GetIdentBackPage(id) != GetIdentBackPage(id))
                {
                    differs = true;
                    break;
                }
        }
        if (differs)
            AddPlain(list, 41, "CHECKMESS/BACKSIDEERROR");
    }
    else
    {
        if (cutStackTurn(*this))
            AddPlain(list, 38, "CHECKMESS/CUTSTACKWORKTURN");
        if (layouterror)
            AddPlain(list, 40, "CHECKMESS/IMPOERROR");
        if (!impocutstack && impotype == 0 && groupssheet)
            AddPlain(list, 39, "CHECKMESS/GROUPSNOEFFECT");
    }

    const bool autoFill = IsAutoFillActiveNow();
    if (impocutstack && booklet && subtype == 0 && crossfold && autoFill)
        AddPlain(list, 42, "CHECKMESS/CUTSTACKCROSSFOLD");

    // Fold messages exclude each other. Subtype 1 gives 43. With automatic filling the page
    // numbers decide between 44, 45 and none. Without it, fewer than 3 positions give 45.
    if (foldedtogether && booklet && GetWorkTurn() == 4 && IsBookletBalanced())
    {
        const bool fewPositions = GetPositionCount() < 3;
        if (subtype == 1)
            AddPlain(list, 43, "CHECKMESS/CALENDARFOLD");
        else if (autoFill)
        {
            int number = -1;
            bool found = false;
            bool allSame = true;
            for (unsigned i = 0; i < GetPositionCount(); ++i)
            {
                const Pozice& p = GetPosition(i);
                if (p.posfrontfromend || p.blank)
                    continue;
                // The first usable position sets the number that the later ones must match, and
                // negative numbers after it are ignored. Fronts of 1, 1 and -1 count as all the
                // same and give message 44, while 1, 1 and 3 do not.
                if (!found)
                {
                    number = p.pospagefront;
                    found = true;
                }
                else if (p.pospagefront >= 0 && p.pospagefront != number)
                    allSame = false;
            }
            // When every position is blank or counted from the end, found stays false and the test
            // of cross folding and position count decides.
            if (found && allSame)
                AddPlain(list, 44, "CHECKMESS/FOLDNOEFFECT");
            else if (!crossfold || fewPositions)
                AddPlain(list, 45, "CHECKMESS/FOLDINCORRECT");
        }
        else if (fewPositions)
            AddPlain(list, 45, "CHECKMESS/FOLDINCORRECT");
    }

    // The same page of the same file more than once; file names differ only
    // in letter case on the systems this runs for.
    std::set<std::pair<int, wxString>> seen;
    int extra = 0;
    for (int gi = 0; gi < groups.GetGroupCount(); ++gi)
    {
        const PageGroup& group = groups.GetGroupAt(gi);
        for (int j = 0; j < group.GetPageCount(); ++j)
        {
            // Stops before message 87 is added, so a partial count is never shown. Messages added
            // earlier stay in the list.
            if (cancel != nullptr && cancel->load())
                return;
            // Reads all pages of the group, not the filtered list used for the page count above.
            const SourcePage& page = group.GetPage(j);
            // The insert fails when the pair of page number and lower-case file name is already
            // there. Only the repeats are counted: a page used three times adds 2.
            if (!seen.insert({page.GetPageNumber(), page.GetFileName().Lower()}).second)
                ++extra;
        }
    }
    if (extra > 0)
        list.Add(87, FormatMsgInt(Text("CHECKMESS/DOUBLEPAGE"), extra), nullptr, 0, nullptr, false);
}
