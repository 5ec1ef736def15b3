// The commands on the spacing of an imposition (margins, bleeds, gaps and
// their locks), page scaling, repeat, sheet groups and folding together,
// identical back and the thickness correction.

#include "Montaz.h"

#include "DataProstredi.h"
#include "CommandServices.h"
#include "EditingSupport.h"
#include "JobNavigation.h"
#include "LengthUnit.h"
#include "MontazCommandGroups.h"
#include "ThicknessChain.h"
#include "WindowRegistry.h"

#include <wx/window.h>

#include <algorithm>

using namespace editing_support;

namespace
{

// The first imposition of the job while pages run across it, where the
// repeat settings then live; else the imposition itself.
Montaz& RepeatHolder(Montaz& m)
{
    // GetJobOrder may give an empty list or a null front; the imposition then holds its own
    // settings.
    if (m.document && m.document->IsAutoFill())
    {
        const std::vector<Montaz*> order = GetJobOrder(m.document);
        if (!order.empty() && order.front())
            return *order.front();
    }
    return m;
}

// Writes the values directly. Without lock the present locks stay untouched; they are not
// released.
void SetAllGaps(Montaz& m, double value, bool lock)
{
    for (unsigned i = 0; i < m.rowgaps.GetCount(); ++i)
    {
        m.rowgaps[i].value = value;
        if (lock)
            m.rowgaps[i].SetLock(true);
    }
    for (unsigned i = 0; i < m.columngaps.GetCount(); ++i)
    {
        m.columngaps[i].value = value;
        if (lock)
            m.columngaps[i].SetLock(true);
    }
}

bool NullMargins(Montaz& m, bool value)
{
    if (!value)
    {
        const CommandServices s = GetCommandServices();
        if (s.restoreSidePanel)
            s.restoreSidePanel();
    }
    const bool changed = Toggle(m, m.nullmargin, value);
    // Runs only on the change to on. Margins, bleeds and gaps all go to 0 and the automatics go
    // off, so that nothing computes them anew. The gaps are locked at 0 as well. Switching off
    // does not bring the old values back.
    if (m.nullmargin && changed)
    {
        m.automargin = false;
        m.autobleed = false;
        m.bleedleft = m.bleedright = m.bleedtop = m.bleedbottom = 0.0;
        m.impomarginleft = m.impomarginright = m.impomargintop = m.impomarginbottom = 0.0;
        SetAllGaps(m, 0.0, true);
    }
    return changed;
}

bool ForceBleed(Montaz& m, bool value)
{
    // Each position is raised to at least the common bleeds and loses its automatic bleed. With a
    // common bleed of 3, a position bleed of 2 becomes 3 and one of 5 stays 5. Switching off
    // leaves the raised values.
    if (value)
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        {
            Pozice& p = m.GetPosition(i);
            p.posautobleed = false;
            p.posbleedleft = std::max(p.posbleedleft, m.bleedleft);
            p.posbleedright = std::max(p.posbleedright, m.bleedright);
            p.posbleedtop = std::max(p.posbleedtop, m.bleedtop);
            p.posbleedbottom = std::max(p.posbleedbottom, m.bleedbottom);
        }
    return Toggle(m, m.forcebleed, value);
}

// Sets the flag on the imposition and on each position, and counts a change in either. Positions
// can differ from the imposition, so the call matters even when the common flag already has the
// value.
bool AutoBleed(Montaz& m, bool value)
{
    const bool changed = m.autobleed != value;
    m.autobleed = value;
    Invalidate(m);
    if (value)
    {
        // Zero margins and locked bleeds both exclude automatic bleeds, so they give way.
        m.nullmargin = false;
        m.lockbleeds = false;
    }
    bool positionsChanged = false;
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        positionsChanged |= m.GetPosition(i).SetAutoBleed(m.autobleed);
    return changed || positionsChanged;
}

// Locking equalises the margins even when the lock was on already; that
// counts as a change when a margin moved, so that it can be undone.
bool LockMargins(Montaz& m, bool value)
{
    bool changed = false;
    if (value)
    {
        changed |= Store(m.automargin, false);
        // The top margin is the master: the other three take its value, and the automatic margin
        // goes off first.
        const double top = m.impomargintop;
        for (double* margin : {&m.impomarginleft, &m.impomarginright, &m.impomarginbottom})
            changed |= Store(*margin, top);
        Invalidate(m);
    }
    changed |= Store(m.lockmargins, value);
    return changed;
}

// Everything the bleed lock can touch, to tell whether it changed anything.
std::vector<double> BleedState(const Montaz& m)
{
    std::vector<double> state = {m.bleedleft, m.bleedright,         m.bleedtop,
                                 m.bleedbottom, double(m.autobleed), double(m.lockbleeds)};
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
    {
        const Pozice& p = m.GetPosition(i);
        state.insert(state.end(), {double(p.posautobleed), double(p.setbleedactive), p.posbleedleft,
                                   p.posbleedright, p.posbleedtop, p.posbleedbottom, p.setbleedleft,
                                   p.setbleedright, p.setbleedtop, p.setbleedbottom});
    }
    return state;
}

// The lock always re-equalises the bleeds; it counts as a change only when
// that or the lock itself changed something.
bool LockBleeds(Montaz& m, bool value)
{
    // The branches below write many fields, some through SetParameterValue, so the change is found
    // by comparing snapshots instead of tracking each write.
    const std::vector<double> before = BleedState(m);
    if (value)
    {
        m.autobleed = false;
        const double top = m.bleedtop;
        // The top bleed is the master in all three branches. With forced bleed each position gets
        // it on all four edges, in both the current and the set values.
        if (m.forcebleed)
        {
            m.bleedleft = m.bleedright = m.bleedbottom = top;
            for (unsigned i = 0; i < m.GetPositionCount(); ++i)
            {
                Pozice& p = m.GetPosition(i);
                p.posautobleed = false;
                p.posbleedleft = p.setbleedleft = top;
                p.posbleedright = p.setbleedright = top;
                p.posbleedtop = p.setbleedtop = top;
                p.posbleedbottom = p.setbleedbottom = top;
                p.setbleedactive = true;
            }
        }
        else if (m.freemode)
        {
            wxString unused;
            const double none = 0.0;
            for (const int id : {6753, 6754, 6756})
            {
                // Set afresh for each id, so that each call starts from the top bleed.
                double v = top;
                m.SetParameterValue(id, v, false, none, unused);
            }
            m.bleedleft = m.bleedright = m.bleedbottom = top;
        }
        else
        {
            const unsigned columns = static_cast<unsigned>(std::max(m.columnscount, 1));
            const unsigned rows = static_cast<unsigned>(std::max(m.rowscount, 1));
            for (unsigned i = 0; i < m.GetPositionCount(); ++i)
            {
                Pozice& p = m.GetPosition(i);
                // Positions with automatic bleed are left alone here.
                if (p.posautobleed)
                    continue;
                // Positions are numbered row by row. In a grid of 2 columns, position 3 is row 1,
                // column 1. The counts are raised to at least 1 above, so the division never meets
                // zero.
                const unsigned row = i / columns;
                const unsigned column = i % columns;
                // Only the outer edges of the grid are on. In a 2 by 2 grid, position 1 offers its
                // right and top edge, while its left and bottom edges face neighbours and are
                // skipped. The references let the loop write straight into the position.
                struct Edge
                {
                    bool on;
                    double& current;
                    double& set;
                } edges[] = {
                    {column == 0, p.posbleedleft, p.setbleedleft},
                    {column + 1 == columns, p.posbleedright, p.setbleedright},
                    {row == 0, p.posbleedtop, p.setbleedtop},
                    {row + 1 == rows, p.posbleedbottom, p.setbleedbottom},
                };
                for (Edge& e : edges)
                {
                    // Only the bleeds that already stand at the top bleed
                    // (within the tolerance) are snapped to it exactly.
                    if (!e.on || !IsEqualInUnit(e.current, top, m.unit))
                        continue;
                    e.current = e.set = top;
                    p.setbleedactive = true;
                }
            }
            m.bleedleft = m.bleedright = m.bleedbottom = top;
        }
        Invalidate(m);
    }
    Store(m.lockbleeds, value);
    return BleedState(m) != before;
}

// Like the margin lock: a gap that moved is a change even when the lock
// was on already.
bool LockGaps(Montaz& m, bool value)
{
    bool changed = false;
    if (value)
    {
        // One common value is taken first and used for the templates and for each row and column
        // gap, so setting one gap cannot alter the target for the rest.
        const double g = m.GetCommonGap();
        m.rowgaptemplate.value = g;
        m.columngaptemplate.value = g;
        m.rowgaptemplate.SetLock(true);
        m.columngaptemplate.SetLock(true);
        for (unsigned i = 0; i < m.rowgaps.GetCount(); ++i)
        {
            // SetRowGap is called only for a gap that differs. The lock is set either way, and a
            // gap that was not locked by the user counts as a change too.
            if (m.rowgaps[i].value != g)
            {
                m.SetRowGap(static_cast<int>(i), g);
                changed = true;
            }
            changed |= !m.rowgaps[i].IsUserLocked();
            m.rowgaps[i].SetLock(true);
        }
        for (unsigned i = 0; i < m.columngaps.GetCount(); ++i)
        {
            if (m.columngaps[i].value != g)
            {
                m.SetColumnGap(static_cast<int>(i), g);
                changed = true;
            }
            changed |= !m.columngaps[i].IsUserLocked();
            m.columngaps[i].SetLock(true);
        }
        Invalidate(m);
    }
    else
    {
        // Switching off frees only the templates. The gaps themselves keep their values and their
        // locks.
        m.rowgaptemplate.SetLock(false);
        m.columngaptemplate.SetLock(false);
    }
    changed |= Store(m.lockgaps, value);
    return changed;
}

// 6550 to 6552: one of the three page-following scale modes.
bool ScaleMode(Montaz& m, bool Montaz::*mode, bool value)
{
    // The three modes exclude each other, so the other two go off first. If scaling itself was
    // off, it is switched on with the mode, and that is a change at once. Otherwise Toggle
    // decides.
    if (value)
    {
        for (bool Montaz::*other : {&Montaz::scalefit, &Montaz::scalefill, &Montaz::scalenpfill})
            if (other != mode)
                m.*other = false;
        if (!m.scale)
        {
            m.scale = true;
            m.*mode = true;
            Invalidate(m);
            return true;
        }
    }
    return Toggle(m, m.*mode, value);
}

bool RepeatFromBegin(Montaz& m, bool value)
{
    bool changed = false;
    // With repeat off, the command switches repeat on and turns the asked value into true,
    // whatever was passed.
    if (!m.GetRepeat())
    {
        changed |= m.SetRepeat(true);
        value = true;
    }
    Montaz& holder = RepeatHolder(m);
    // While pages run across the job, the flag is written to the first imposition, whose layout
    // must then be marked as not valid too.
    if (&holder != &m)
    {
        if (holder.repeatfrombegin != value)
        {
            holder.repeatfrombegin = value;
            holder.SetLayoutValid(false);
            changed = true;
        }
    }
    else
    {
        changed |= Toggle(m, m.repeatfrombegin, value);
        // Repeating from the beginning and filling with repeats exclude each other. RepeatWithFill
        // clears the opposite flag in the same way.
        if (m.repeatfrombegin && m.repeatfill)
        {
            m.repeatfill = false;
            Invalidate(m);
            changed = true;
        }
    }
    if (changed)
        Invalidate(m);
    return changed;
}

bool RepeatWithFill(Montaz& m, bool value)
{
    // Refused before anything is written when repeat is not allowed.
    if (!m.IsRepeatAllowed())
        return false;
    bool changed = m.SetRepeat(value);
    // Switching off ends the repeat but leaves repeatfill as it was.
    if (value)
    {
        Montaz& holder = RepeatHolder(m);
        if (holder.repeatfrombegin)
        {
            holder.repeatfrombegin = false;
            holder.SetLayoutValid(false);
            changed = true;
        }
        changed |= Store(m.repeatfill, true);
    }
    Invalidate(m);
    return changed;
}

bool FoldedTogether(Montaz& m, bool value)
{
    bool changed = false;
    if (value)
    {
        changed |= Toggle(m, m.impocutstack, false);
        // While both settings are on, a sheet group must not be smaller than the number folded
        // together. With groups of 2 and 4 folded together, the groups grow to 4. Cut and stack
        // goes off as well.
        if (m.groupssheet && m.groupssheetcount < m.foldedtogethercount)
        {
            m.groupssheetcount = m.foldedtogethercount;
            Invalidate(m);
            changed = true;
        }
    }
    changed |= Toggle(m, m.foldedtogether, value);
    return changed;
}

bool SheetGroups(Montaz& m, bool value)
{
    bool changed = false;
    // The same rule as in FoldedTogether, kept from the other side: the setting being switched on
    // keeps its count and the other one adapts. With groups of 2 and 4 folded together, the latter
    // drops to 2.
    if (value && m.foldedtogether && m.groupssheetcount < m.foldedtogethercount)
    {
        m.foldedtogethercount = m.groupssheetcount;
        Invalidate(m);
        changed = true;
    }
    // Folding together can be active without sheet groups. Switching the groups off then ends the
    // folding instead.
    if (!value && m.IsFoldedTogetherActive() && !m.groupssheet)
        changed |= Toggle(m, m.foldedtogether, false);
    changed |= Toggle(m, m.groupssheet, value);
    return changed;
}

// Steps through the job order from this imposition: -1 gives the one before, 1 the one after. Null
// means there is none, or that this imposition is not in the order.
Montaz* PreviousInOrder(Montaz& m, int step)
{
    const std::vector<Montaz*> order = GetJobOrder(m.document);
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i] == &m)
        {
            const long j = static_cast<long>(i) + step;
            if (j >= 0 && j < static_cast<long>(order.size()))
                return order[static_cast<std::size_t>(j)];
            return nullptr;
        }
    return nullptr;
}

// Called once the chain settings have changed. Both neighbours in the job order are laid out
// again, if they exist and use the thickness correction.
void ReleaseNeighbours(Montaz& m)
{
    m.SyncThicknessChain(false);
    for (const int step : {-1, 1})
        if (Montaz* other = PreviousInOrder(m, step))
            if (other->IsThicknessCorrectionOn())
                other->RelayoutThicknessChain(false);
}

bool ThicknessOn(Montaz& m, bool value)
{
    Invalidate(m);
    if (value)
    {
        m.SetThicknessModes(m.thicknessapart, m.thicknesstogether, m.thicknessscale);
        m.thicknesscorr = true;
        // The correction needs at least one mode, so thicknesstogether is the default when none is
        // set.
        if (!m.thicknesstogether && !m.thicknessapart && !m.thicknessscale)
            m.thicknesstogether = true;
        return true;
    }
    if (!m.thicknesscorr)
        return false;
    // The flag goes off before the neighbours are laid out again, so they no longer see this
    // imposition as corrected.
    m.thicknesscorr = false;
    ReleaseNeighbours(m);
    return true;
}

bool ThicknessTogether(Montaz& m, bool value)
{
    Invalidate(m);
    if (value)
    {
        // Together and apart may be on at once, but scale excludes both. That is why apart is
        // passed on as it is and scale as false.
        m.SetThicknessModes(m.thicknessapart, true, false);
        m.thicknesscorr = true;
        m.thicknesstogether = true;
        m.thicknessscale = false;
        return true;
    }
    // With apart still on, the correction stays on and only its starting value is worked out
    // again. Without it no mode would be left, so the whole correction goes off.
    if (m.thicknessapart)
    {
        const std::vector<Montaz*> order = GetJobOrder(m.document);
        Montaz* head = FindThicknessChainHead(order, &m);
        double smallest = ThicknessNoValue;
        // Walks the chain from its head for the smallest last shift. Members with -3 and 1 give
        // -3, so the first shift becomes 3. Without a head or a real value it is 0.
        for (Montaz* member = head; member; member = FindThicknessSuccessor(order, member))
            smallest = std::min(smallest, member->thicknesslast);
        m.thicknessfirst = (head && smallest != ThicknessNoValue) ? -smallest : 0.0;
        m.thicknesstogether = false;
    }
    else
    {
        m.thicknesscorr = false;
        m.thicknesstogether = false;
    }
    return true;
}

bool ThicknessApart(Montaz& m, bool value)
{
    Invalidate(m);
    if (value)
    {
        m.SetThicknessModes(true, m.thicknesstogether, false);
        m.thicknesscorr = true;
        m.thicknessapart = true;
        m.thicknessscale = false;
        m.RelayoutThicknessChain(true);
        // Apart alone starts from the thickness of all placed sheets: 8 sheets of 0.1 give 0.8. It
        // follows the relayout of the chain, so this value is the one that stays.
        if (!m.thicknesstogether && m.placedsheets != 0)
            m.thicknessfirst = m.placedsheets * m.thicknesssheet;
        return true;
    }
    // Together keeps the correction alive, so only the apart flag is dropped.
    if (m.thicknesstogether)
    {
        m.thicknessapart = false;
        return true;
    }
    const std::vector<Montaz*> order = GetJobOrder(m.document);
    // The neighbours are looked up while this imposition still has its apart mode, because the
    // flags cleared below may decide who belongs to the chain.
    Montaz* previous = FindThicknessPredecessor(order, &m);
    Montaz* next = FindThicknessSuccessor(order, &m);
    m.thicknessapart = false;
    m.thicknesscorr = false;
    // With pages running across the job the neighbours are not recomputed from here.
    if (!(m.document && m.document->IsAutoFill()))
    {
        if (previous)
            previous->RecomputeWithoutAutomatics();
        if (next)
            next->RecomputeWithoutAutomatics();
    }
    return true;
}

bool ThicknessContinue(Montaz& m, bool value)
{
    Invalidate(m);
    bool changed = Store(m.thicknesscontinue, value);
    if (value)
    {
        // Continuing a chain needs the correction on and a mode set, so both are supplied when
        // missing.
        changed |= Store(m.thicknesscorr, true);
        if (!m.thicknesstogether && !m.thicknessapart && !m.thicknessscale)
            m.thicknesstogether = true;
        // The chain is synchronised from its head. An imposition without a head serves as its own.
        Montaz* head = FindThicknessChainHead(GetJobOrder(m.document), &m);
        (head ? head : &m)->SyncThicknessChain(false);
    }
    else if (changed)
        ReleaseNeighbours(m);
    return changed;
}

bool ThicknessScale(Montaz& m, bool value)
{
    Invalidate(m);
    if (value)
    {
        // Scale works alone, so both other modes go off with it.
        m.SetThicknessModes(false, false, true);
        m.thicknesscorr = true;
        m.thicknessapart = m.thicknesstogether = false;
        m.thicknessscale = true;
        return true;
    }
    // Switching the scale mode off switches the whole correction off; that
    // is a change even when the scale mode itself was not on.
    const bool changed = Store(m.thicknesscorr, false);
    // Without the scale mode, only a correction that was on until now counts as a change.
    if (!m.thicknessscale)
        return changed;
    m.thicknessscale = false;
    return true;
}

bool JobLimitBleed(Montaz& m, bool value)
{
    bool on = false;
    double limit = 0.0;
    // No settings to read, or a limit already in the asked state, means no change.
    if (!GetJobBleedLimitSettings(m.document, on, limit) || on == value)
        return false;
    const CommandServices s = GetCommandServices();
    // The job stores the limit through the service. If that is absent or refuses, the layout stays
    // valid and nothing is reported as changed.
    if (!s.setJobBleedLimit || !s.setJobBleedLimit(m.document, value))
        return false;
    Invalidate(m);
    return true;
}

} // namespace

// Must list the same ids as the switch in ExecuteSpacingCommand. An id added to only one of them
// would be turned away by the other.
bool IsSpacingCommand(int id)
{
    return (id >= 6501 && id <= 6504) || id == 6530 || id == 6531 || (id >= 6539 && id <= 6552) ||
           id == 6560 || id == 6564 || (id >= 6864 && id <= 6868) || (id >= 7120 && id <= 7122) ||
           id == 7443;
}

// Runs one command and answers whether it counts as a change. Simple flags are handled in the
// switch, the rest by the helpers above. The undo text and the push flag are left as the caller
// set them.
bool ExecuteSpacingCommand(Montaz& m, int id, bool value, wxString& /*undoText*/,
                           bool& /*pushUndo*/)
{
    switch (id)
    {
    case 6501:
    {
        const bool changed = Toggle(m, m.automargin, value);
        // Automatic margins exclude zero and locked margins. The flag is read after Toggle, so
        // this follows the state really reached.
        if (m.automargin)
        {
            m.nullmargin = false;
            m.lockmargins = false;
        }
        return changed;
    }
    case 6502:
        return NullMargins(m, value);
    case 6503:
        return ForceBleed(m, value);
    case 6504:
        return Toggle(m, m.autoshift, value);
    case 6564:
        return JobLimitBleed(m, value);
    case 7443:
        return AutoBleed(m, value);
    case 7120:
        return LockMargins(m, value);
    case 7121:
        return LockBleeds(m, value);
    case 7122:
        return LockGaps(m, value);
    case 6549:
        return Toggle(m, m.scale, value);
    case 6550:
        return ScaleMode(m, &Montaz::scalefit, value);
    case 6551:
        return ScaleMode(m, &Montaz::scalefill, value);
    case 6552:
        return ScaleMode(m, &Montaz::scalenpfill, value);
    case 6539:
        if (!m.SetRepeat(value))
            return false;
        Invalidate(m);
        return true;
    case 6540:
        return RepeatFromBegin(m, value);
    case 6530:
    case 6531:
    {
        // Both ids do the same: on is repeat mode 1, off is mode 0.
        const int mode = value ? 1 : 0;
        if (m.GetRepeatMode() == mode)
            return false;
        m.SetRepeatMode(mode);
        Invalidate(m);
        return true;
    }
    case 6867:
        return RepeatWithFill(m, value);
    case 6868:
    {
        bool changed = false;
        // Plain repeat differs from 6867 in that it clears repeatfill when switched on. Switching
        // off leaves it.
        if (value)
            changed |= Store(m.repeatfill, false);
        Invalidate(m);
        changed |= m.SetRepeat(value);
        return changed;
    }
    case 6546:
        return FoldedTogether(m, value);
    case 6547:
        return SheetGroups(m, value);
    case 6548:
        // Switching off ends folding together and sheet groups in one step. Switching on, or
        // switching off when neither is active, goes through SheetGroups.
        if (!value && (m.IsFoldedTogetherActive() || m.groupssheet))
        {
            m.foldedtogether = false;
            m.groupssheet = false;
            Invalidate(m);
            return true;
        }
        return SheetGroups(m, value);
    case 6560:
    {
        const int mode = value ? 1 : 0;
        if (m.identback == mode)
            return false;
        m.SetIdentBack(mode);
        Invalidate(m);
        return true;
    }
    case 6864:
    case 6865:
    case 6866:
    {
        // The ids give the modes 1, 2 and 3. The value is not read, so choosing the same entry
        // again does not switch it off.
        const int mode = id - 6863;
        const bool changed = m.identback != mode;
        if (changed)
            Invalidate(m);
        m.SetIdentBack(mode);
        // The focus moves to the field even when the mode was set already, provided its window is
        // registered.
        if (id == 6866)
            if (wxWindow* field = LookupWindow(6835))
                field->SetFocus();
        return changed;
    }
    case 6541:
        return ThicknessOn(m, value);
    case 6542:
        return ThicknessTogether(m, value);
    case 6543:
        return ThicknessApart(m, value);
    case 6544:
        return ThicknessContinue(m, value);
    case 6545:
        return ThicknessScale(m, value);
    default:
        return false;
    }
}
