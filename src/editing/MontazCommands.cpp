// The one entry point of the commands that change the layout of an
// imposition, and the commands on its sides, kind, automatic filling,
// sheet, plate and auto-cutter.

#include "Montaz.h"

#include "DataProstredi.h"
#include "CanvasToolCommands.h"
#include "CommandServices.h"
#include "EditingSupport.h"
#include "JobNavigation.h"
#include "LengthUnit.h"
#include "MontazCommandGroups.h"
#include "PageGroups.h"
#include "SheetOrder.h"
#include "TextTable.h"

using namespace editing_support;

namespace
{

// Without a document the requestor id falls back to 0, so callers need no null test.
int32_t RequestorId(const Montaz& m) { return m.document ? m.document->GetRequestorId() : 0; }

bool InRange(int id, int first, int last) { return id >= first && id <= last; }

// The nine custom colour ids of the marks open the colour dialog instead.
bool IsMarksColourId(int id)
{
    // Every fourth id counts: 6600, 6604 and so on up to 6632, which makes 32 / 4 + 1 = 9. 6605
    // leaves a remainder of 1 and is not one of them. ExecuteCommand uses this to keep these ids
    // out of its first branch.
    return id >= 6600 && id <= 6632 && (id - 6600) % 4 == 0;
}

// The cut stacks of the auto-cutter along the fill.
void PrepareCutStacks(Montaz& m)
{
    // Does its work only in a free layout or when automatic filling is not active, and only with
    // the auto-cutter on.
    if (m.freemode || !m.IsAutoFillActive(m.GetDocumentMode()))
    {
        if (m.autocutter)
            m.UpdateAutoCutStackCount();
    }
}

// Odd position counts cannot hold both sides of every leaf of a booklet.
void CorrectOddCount(Montaz& m)
{
    if (m.GetPositionCount() % 2 == 0)
        return;
    // The line is added along the smaller dimension, which keeps the grid closer to square. A full
    // 3 by 3 grid has 9 positions and gets a column, giving 12; 1 row of 3 columns gets a second
    // row, giving 6. An odd full grid has odd rows and odd columns, so one added line makes the
    // count even.
    if (m.rowscount >= m.columnscount)
    {
        const unsigned last = static_cast<unsigned>(m.columnscount);
        m.InsertColumn(last, last, nullptr);
    }
    else
    {
        const unsigned last = static_cast<unsigned>(m.rowscount);
        m.InsertRow(last, last, nullptr);
    }
}

void LeaveFreeLayout(Montaz& m) { m.SetFreeLayout(false, true); }

// Turns every position back to plain settings and drops selection, drop-target and current marks
// on both sides. The page numbers stay as they are; only the page groups return to 0.
void ResetPositionsForQuickMode(Montaz& m)
{
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
    {
        Pozice& p = m.GetPosition(i);
        p.posautobleed = true;
        p.posalignhoriz = 1;
        p.posalignvert = 1;
        p.SetRotation(0);
        p.pospagefrontgrouppages = 0;
        p.pospagebackgrouppages = 0;
        p.posrotback180 = false;
        p.selectedfront = p.selectedback = false;
        p.droptarget = p.droptargetback = false;
        p.iscurrent = p.iscurrentback = false;
    }
}

void ClearBackTurns(Montaz& m)
{
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        m.GetPosition(i).posrotback180 = false;
}

// Value false asks for nothing, so it changes nothing.
bool SwitchToNup(Montaz& m, bool value)
{
    if (!value)
        return false;
    const bool advanced = IsShowAdvancedLayout(m.document);
    // The command does different work on its first and its repeated use. Coming from another kind
    // it changes the kind and the work-turn, while repeating it on this kind also clears the back
    // turns and switches automatic filling and rotation on again.
    if (m.impotype != 0)
    {
        m.workturn = 4;
        m.impotype = 0;
        if (!advanced)
            m.ApplyOrderDefaults(0, 0);
    }
    else
    {
        ClearBackTurns(m);
        m.autofillpos = true;
        m.autorotatepositions = true;
        if (!advanced)
            m.workturn = 4;
        m.ApplyOrderDefaults(0, 0);
    }
    Invalidate(m);
    m.impotype = 0;
    if (m.GetDocumentMode() == DataProstredi::ModeQuick)
        ResetPositionsForQuickMode(m);
    return true;
}

// Booklet and calendar share kind 1 and differ only in subtype. The new kind is stored first, and
// only then is the grid judged and the user asked, so the result is true whatever the answer:
// declining leaves the new kind in place without the grid correction.
bool SwitchToBooklet(Montaz& m, bool value, bool calendar)
{
    if (!value)
        return false;
    const int wanted = calendar ? 1 : 0;
    // Compared before the two assignments below, since afterwards it would hold for every call.
    // Choosing the current kind again switches automatic filling back on.
    if (m.impotype == 1 && m.subtype == wanted)
    {
        ClearBackTurns(m);
        m.autofillpos = true;
    }
    m.impotype = 1;
    m.subtype = wanted;
    if (m.autofillpos)
    {
        m.autorotatepositions = true;
        m.ApplyKindOrientation(wanted);
    }
    Invalidate(m);
    const int mode = m.GetDocumentMode();
    // Asked only after kind, subtype and orientation are set, so that the grid is judged for the
    // new layout.
    const bool suits = m.IsGridSuitable(mode);
    if (m.autofillpos && suits)
    {
        m.autorowcols = false;
        return true;
    }

    auto text = [](const wchar_t* key) { return GetTextForKey(key); };
    wxString message;
    wxString title = text(L"MSG/WARNING");
    wxString second;
    int buttons = MessageYesNo;
    int remember = 27;
    // The branches below pick a question and note here what a yes should do, so that the message
    // is shown in one place. Messages with only an OK button leave it at Nothing.
    enum class OnYes
    {
        Nothing,
        TwoSided,
        GridOnly,
        TwoSidedBind,
    } onYes = OnYes::Nothing;

    // Automatic filling with a suitable grid has already returned, so here the grid is known not
    // to suit.
    if (m.autofillpos)
    {
        if (m.onesided)
        {
            message = text(calendar ? L"MSG/SWITCHTOCALENDARTWOSIDESAUTOFILL"
                                    : L"MSG/SWITCHTWOSIDESAUTOFILL");
            remember = 26;
            onYes = OnYes::TwoSided;
        }
        else
        {
            message = text(calendar ? L"MSG/SWITCHTOCALENDARAUTOFILL" : L"MSG/SWITCHTOBOOKLETAUTOFILL");
            onYes = OnYes::GridOnly;
        }
    }
    else if (suits || (!m.onesided && calendar))
    {
        // Only information: either the grid suits, or it is a two-sided calendar, which is
        // accepted without a suitable grid.
        message = text(calendar ? L"MSG/SWITCHTOCALENDAR" : L"MSG/SWITCHTOBOOKLET") +
                  text(calendar ? L"MSG/SWITCHTOCALENDAR2" : L"MSG/SWITCHTOBOOKLET2");
        title = text(L"MSG/INFO");
        buttons = MessageOk;
        remember = 19;
    }
    else if (m.onesided)
    {
        message = text(calendar ? L"MSG/SWITCHTOCALENDARERRTWOSIDES" : L"MSG/SWITCHTOBOOKLETERRTWOSIDES");
        second = text(calendar ? L"MSG/SWITCHTOCALENDAR2" : L"MSG/SWITCHTOBOOKLET2");
        remember = 26;
        onYes = OnYes::TwoSidedBind;
    }
    else
    {
        // What is left is a two-sided booklet without automatic filling whose grid does not suit,
        // so the calendar texts are not needed.
        message = text(L"MSG/SWITCHTOBOOKLETERR") + text(L"MSG/SWITCHTOBOOKLET2");
        buttons = MessageOk;
    }

    const int answer = ShowCommandMessage(m.document, message, title, second, buttons, remember);
    if (answer == AnswerYes)
    {
        switch (onYes)
        {
        case OnYes::TwoSided:
            // The free layout is left first, so that CorrectOddCount reads the row, column and
            // position counts that hold after the change.
            LeaveFreeLayout(m);
            m.onesided = false;
            CorrectOddCount(m);
            break;
        case OnYes::GridOnly:
            LeaveFreeLayout(m);
            if (!calendar)
                CorrectOddCount(m);
            break;
        case OnYes::TwoSidedBind:
            LeaveFreeLayout(m);
            m.onesided = false;
            // A calendar only becomes two-sided. For a booklet the count is made even before the
            // back pages are derived, so that the inserted positions are covered as well.
            if (!calendar)
            {
                CorrectOddCount(m);
                if (m.bindfrontback || m.autofillpos)
                    BindBackPages(m);
            }
            break;
        case OnYes::Nothing:
            break;
        }
    }
    // The automatic choice of rows and columns ends whichever answer was given.
    m.autorowcols = false;
    return true;
}

bool SwitchTwoSided(Montaz& m, bool value)
{
    // With unbound sides there is no rule to derive a back page from, so each back starts with the
    // page of its own front: front 4 gives back 4. Blank positions get -1, meaning no page.
    if (m.onesided && value && !m.bindfrontback && !m.autofillpos)
    {
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        {
            Pozice& p = m.GetPosition(i);
            p.pospageback = p.blank ? -1 : p.pospagefront;
        }
        m.onesided = false;
        Invalidate(m);
        return true;
    }
    if (m.bindfrontback || m.autofillpos)
    {
        // Bound sides need their back pages derived, which happens after onesided is cleared so
        // that the layout already counts as two-sided. If it was two-sided before, nothing is
        // touched.
        if (value)
        {
            if (!m.onesided)
                return false;
            m.onesided = false;
            Invalidate(m);
            BindBackPages(m);
            return true;
        }
        return Toggle(m, m.onesided, true);
    }
    return Toggle(m, m.onesided, !value);
}

// A side that carries a page for the choice of the common page group.
bool IsCarryingSide(const Pozice& p, bool back)
{
    if (p.blank)
        return false;
    return (back ? p.pospageback : p.pospagefront) >= 0 &&
           (back ? p.pospagebackgrouppages : p.pospagefrontgrouppages) >= 0;
}

// Picks the page group that automatic filling gives to all positions, or -1 when no side offers
// one. With a remembered group the agreement of the sides decides first; without one, the lowest
// page does.
int ChooseAutoFillGroup(Montaz& m)
{
    const int sides = m.onesided ? 1 : 2;
    const unsigned count = m.GetPositionCount();
    if (m.lastpagegroup >= 0)
    {
        int common = -1;
        int firstCarrying = -1;
        bool agree = true;
        bool any = false;
        for (unsigned i = 0; i < count; ++i)
            for (int s = 0; s < sides; ++s)
            {
                const Pozice& p = m.GetPosition(i);
                if (!IsCarryingSide(p, s == 1))
                    continue;
                const int g = p.GetPageGroup(s == 1);
                if (!any)
                {
                    common = firstCarrying = g;
                    any = true;
                }
                else if (g != common)
                    agree = false;
            }
        // If all carrying sides share a group, it wins and the remembered one is forgotten. Groups
        // 2, 2, 2 with 5 remembered give 2. Groups 2, 3 give 5 if the document still has it, and
        // otherwise 2, the first one met.
        if (any && agree)
        {
            m.lastpagegroup = -1;
            return common;
        }
        const PageGroups* groups = m.document ? m.document->GetPageGroups() : nullptr;
        if (groups && groups->HasGroup(m.lastpagegroup))
            return m.lastpagegroup;
        return firstCarrying;
    }
    int best = -1;
    int bestPage = -1;
    int firstGroup = -1;
    for (unsigned i = 0; i < count; ++i)
        for (int s = 0; s < sides; ++s)
        {
            const bool back = s == 1;
            const Pozice& p = m.GetPosition(i);
            if (p.blank || p.GetPageGroup(back) < 0 || SideFromEnd(m, p, back))
                continue;
            if (firstGroup < 0)
                firstGroup = p.GetPageGroup(back);
            const int page = p.GetPage(back);
            // The strict comparison keeps the earlier side when pages are equal. Page 7 in group 1
            // and page 2 in group 3 give group 3. Sides counted from the end were skipped above,
            // and if no side has a page, the first group met is used.
            if (page >= 0 && (bestPage < 0 || page < bestPage))
            {
                bestPage = page;
                best = p.GetPageGroup(back);
            }
        }
    return bestPage >= 0 ? best : firstGroup;
}

bool SwitchAutoFill(Montaz& m, bool value)
{
    if (!Toggle(m, m.autofillpos, value))
        return false;
    // Switching off leaves the binding and the page groups as filling set them; only the choice of
    // rows and columns ends with it.
    if (!value)
    {
        m.autorowcols = false;
        return true;
    }
    m.autoshift = true;
    m.filldirection = 0;
    m.bindfrontback = true;
    m.autorotatepositions = true;
    // The group must be chosen before the loop below overwrites the groups it is read from. The
    // back pages follow last, once the fronts have their new group.
    const int group = ChooseAutoFillGroup(m);
    if (group >= 0)
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        {
            Pozice& p = m.GetPosition(i);
            p.pospagefrontgrouppages = group;
            if (!m.onesided)
                p.pospagebackgrouppages = group;
        }
    BindBackPages(m);
    if (m.freemode)
    {
        m.cutstackactive = m.IsCutStackApplicable();
        if (m.cutstackactive && m.autocutter && m.IsAutoFillActive(m.GetDocumentMode()))
            m.cutstackcount = m.GetStacksAlongFill();
    }
    return true;
}

bool SwitchPlate(Montaz& m, bool value)
{
    const CommandServices s = GetCommandServices();
    // Sizes are proposed only while the plate palette is open and at least one plate dimension is
    // still zero.
    if (value && s.isPlatePaletteOpen && s.isPlatePaletteOpen() &&
        !(m.platewidth != 0.0 && m.plateheight != 0.0))
    {
        const FPoint sheetSize(m.GetSheetRect().width, m.GetSheetRect().height);
        // A missing service and a sheet without a matching preset both give -1 and lead to the
        // fallback size.
        const int preset = s.findPlatePreset ? s.findPlatePreset(sheetSize) : -1;
        if (preset >= 0 && s.applyPlatePreset)
            s.applyPlatePreset(preset, m);
        else
        {
            // The margin is converted to the unit of the imposition before it is added. If it
            // comes to 10 there, a sheet 700 wide gives a plate 710 wide. A dimension that is
            // already set is kept, but the four plate margins are cleared either way.
            const double extra = ConvertUnit(10.0, 1, m.unit);
            if (m.platewidth == 0.0 && sheetSize.x >= 0.0)
                m.platewidth = sheetSize.x + extra;
            if (m.plateheight == 0.0 && sheetSize.y >= 0.0)
                m.plateheight = sheetSize.y + extra;
            m.platemarginleft = m.platemarginright = m.platemargintop = m.platemarginbottom = 0.0;
        }
    }
    return Toggle(m, m.plate, value);
}

bool SwitchPlateAsSheet(Montaz& m, bool value)
{
    bool changed = Toggle(m, m.plateassheet, value);
    if (value)
        changed |= Toggle(m, m.plate, true);
    else
    {
        // Read after plateassheet has been switched off. Only plate dimensions that are zero take
        // the sheet's size, so an earlier plate size survives.
        const FRect& sheet = m.GetSheetRect();
        if (m.platewidth == 0.0 && sheet.width >= 0.0)
            m.platewidth = sheet.width;
        if (m.plateheight == 0.0 && sheet.height >= 0.0)
            m.plateheight = sheet.height;
    }
    return changed;
}

bool SwitchAutoCutter(Montaz& m, bool value)
{
    const bool changed = Toggle(m, m.autocutter, value);
    // Tested after the toggle because the stacks are counted only when the cutter is now on.
    if ((m.freemode || !m.IsAutoFillActive(m.GetDocumentMode())) && m.autocutter)
        PrepareCutStacks(m);
    return changed;
}

bool SwitchJobAutoAssign(Montaz& m, bool value)
{
    if (!m.document || m.document->autofill == value)
        return false;
    // The setting belongs to the whole job, so every imposition in job order loses its valid
    // layout before the pages are assigned again.
    for (Montaz* each : GetJobOrder(m.document))
        each->SetLayoutValid(false);
    m.SetLayoutValid(false);
    m.document->autofill = value;
    m.document->ApplyAutoFill();
    return true;
}

} // namespace

// Does not test the binding itself; callers do that, or have just switched it on.
void BindBackPages(Montaz& m) { m.DeriveBackPages(); }

// The id groups are tried in this order and the first match takes the command, so an id claimed by
// two groups would reach only the earlier one. The switch sees what no group wanted.
bool Montaz::ExecuteCommand(int id, bool value, wxString& undoText, bool& pushUndo)
{
    if (InRange(id, 6598, 6639) && !IsMarksColourId(id))
        return marks.ExecuteCommand(RequestorId(*this), id, value, undoText, document, *this);
    if (IsSpacingCommand(id))
        return ExecuteSpacingCommand(*this, id, value, undoText, pushUndo);
    if (IsPositionCommand(id))
        return ExecutePositionCommand(*this, id, value);
    if (IsQuickPreset(id))
        return ApplyQuickPreset(*this, id, undoText);
    if (IsCanvasToolCommand(id))
        return ExecuteCanvasToolCommand(*this, id, value, pushUndo);
    if (IsMarksRoutedCommand(id))
        return ExecuteMarkCommand(*this, id, value, undoText, pushUndo);

    switch (id)
    {
    case 6644:
    {
        const bool changed = Toggle(*this, onesided, value);
        if (!IsShowAdvancedLayout(document) && GetDocumentMode() == DataProstredi::ModeExpert)
            ComputeOrderDefaults(firstpage, filldirection, workturn, impotype,
                                 impotype == 1 ? subtype : 0);
        return changed;
    }
    case 6645:
        return SwitchTwoSided(*this, value);
    case 6646:
        return SwitchToNup(*this, value);
    case 6647:
        return SwitchToBooklet(*this, value, false);
    case 6653:
        return SwitchToBooklet(*this, value, true);
    case 6648:
    {
        bool changed = false;
        // Cut stacks and folding together exclude each other, so the second is switched off first.
        if (value && foldedtogether)
            changed |= Toggle(*this, foldedtogether, false);
        changed |= Toggle(*this, impocutstack, value);
        return changed;
    }
    case 6649:
    {
        const bool changed = Toggle(*this, autosizepos, value);
        // The remembered sizes are dropped in both directions, even when the flag does not change.
        lastrowheight = 0.0;
        lastcolumnwidth = 0.0;
        if (changed && value)
            AutoSizePositions(false);
        return changed;
    }
    case 6650:
        return SwitchAutoFill(*this, value);
    case 6651:
    {
        const bool changed = Store(bindfrontback, value);
        // Switching the binding off also ends automatic filling, which counts as binding by
        // itself. Switching it on derives the back pages again even if it was already on.
        if (value)
        {
            BindBackPages(*this);
            Invalidate(*this);
        }
        else
            autofillpos = false;
        return changed;
    }
    case 6652:
        return Toggle(*this, autofurthersheets, value);
    case 6553:
    {
        bool changed = Toggle(*this, autorowcols, value);
        // Automatic rows and columns need automatic filling and a fixed sheet size. 6536 keeps the
        // same rule from its side by ending them when the sheet size becomes automatic.
        if (autorowcols)
        {
            changed |= Store(autofillpos, true);
            changed |= Store(autosheetsize, false);
        }
        return changed;
    }
    case 6554:
        return SwitchJobAutoAssign(*this, value);
    case 6555:
        // A negative limit means none was set yet; the first use starts from the current number of
        // sheets.
        if (value && autoassignmaxsheet < 0)
            autoassignmaxsheet = GetSheetCount();
        return Toggle(*this, autoassignlimit, value);
    case 6654:
    case 3779:
        return Toggle(*this, croppages, value);
    case 6536:
        // Margins and the non-printing flag are cleared whichever way the sheet size is switched.
        sheetnonprint = false;
        sheetmarginleft = sheetmarginright = sheetmargintop = sheetmarginbottom = 0.0;
        if (!value)
            autorowcols = false;
        return Toggle(*this, autosheetsize, !value);
    case 6537:
        return SwitchPlate(*this, value);
    case 6538:
        return SwitchPlateAsSheet(*this, value);
    case 6561:
        return Toggle(*this, plateidentshift, value);
    case 6562:
        return Toggle(*this, perfector, value);
    case 6563:
        if (value)
            return Toggle(*this, enablesheetalign, true);
        return Store(enablesheetalign, false);
    case 6697:
        return Store(setbleedbox, value);
    case 6743:
        return SwitchAutoCutter(*this, value);
    case 7530:
    case 7531:
        // These two ids ignore value and flip the current state, while 6743 sets the state it is
        // given.
        SwitchAutoCutter(*this, !autocutter);
        return true;
    case 4001:
    case 5234:
        return Store(fittowindow, value);
    default:
        return false;
    }
}
