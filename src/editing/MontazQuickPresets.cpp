// The ready layouts of the quick-layout palette: each turns the imposition
// into one layout in one step.

#include "Montaz.h"

#include "CommandServices.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "EditingSupport.h"
#include "LengthUnit.h"
#include "MontazCommandGroups.h"
#include "TextTable.h"

using namespace editing_support;

namespace
{

// In the quick mode the user is asked to leave it first; false when the
// user declines (nothing is changed then).
bool ConfirmLeaveQuickMode(Montaz& m)
{
    // Outside the quick mode there is nothing to ask, so the preset goes ahead without a message.
    if (m.GetDocumentMode() != DataProstredi::ModeQuick)
        return true;
    const int answer =
        ShowCommandMessage(m.document, GetTextForKey(wxS("MSG/SWITCHQUICKOFF")), wxString(),
                           wxString(), MessageOkCancel, 14);
    if (answer != AnswerOk)
        return false;
    const CommandServices s = GetCommandServices();
    // Only a remembered ModeExpert brings the expert mode back. Any other remembered value leads
    // to the standard mode.
    const int full = s.getRememberedFullMode ? s.getRememberedFullMode(m.document) : 2;
    if (m.document)
        m.document->SetMode(full == DataProstredi::ModeExpert ? DataProstredi::ModeExpert
                                                              : DataProstredi::ModeStandard,
                            false);
    return true;
}

// The count is cut to the positions that exist, so a caller can pass the size of its grid.
// Positions beyond the count keep their shift.
void ShiftsOff(Montaz& m, unsigned count)
{
    for (unsigned i = 0; i < count && i < m.GetPositionCount(); ++i)
        m.GetPosition(i).posshift = 0;
}

// Closing step of the presets that set impo type 1. It comes after UpdateAutoLayout, so the pairs
// are turned on the finished layout and not before it.
void SpinePass(Montaz& m)
{
    m.UnlockAllGaps();
    m.RotateBookletPairs(false, true);
}

// The turns go to the positions in index order, which runs row by row. {2, 2, 0, 0} on a 2 by 2
// grid gives the first row 2 and the second row 0. Surplus turns are dropped, and positions
// without a turn keep theirs.
void Rotations(Montaz& m, std::initializer_list<int> turns)
{
    unsigned i = 0;
    for (const int t : turns)
        if (i < m.GetPositionCount())
            m.GetPosition(i++).SetRotation(t);
}

// Pairs pages with positions as Rotations pairs turns: in index order, ignoring what has no
// counterpart.
void SetFrontPages(Montaz& m, std::initializer_list<int> pages)
{
    unsigned i = 0;
    for (const int page : pages)
        if (i < m.GetPositionCount())
            m.GetPosition(i++).pospagefront = page;
}

// Shared end of presets 4120 and 4121. Unlike the other presets, which fix the grid they set,
// these two leave autorowcols on, together with repeat and fill.
void BusinessCardSettings(Montaz& m)
{
    // Only an automatic sheet is replaced by the fixed 210 by 297, given in unit 1 and converted
    // to the imposition's unit. A sheet size that was already fixed stays as it is.
    if (m.autosheetsize)
    {
        m.autosheetsize = false;
        // The orientation is read before and after the new size, because the custom marks must
        // turn with the sheet only when it really changes.
        const int before = m.GetSheetOrientation();
        m.sheetrect.width = ConvertUnit(210.0, 1, m.unit);
        m.sheetrect.height = ConvertUnit(297.0, 1, m.unit);
        const int after = m.GetSheetOrientation();
        if (after != before)
            m.marks.GetCustomMarks().RotateWithSheet(static_cast<uint32_t>(after));
    }
    m.autorowcols = true;
    m.SetAutoFill(true);
    m.repeat = true;
    m.repeatfill = true;
    m.autobleed = true;
    // The imposition and each position carry their own automatic bleed flag, so both levels are
    // set to agree.
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        m.GetPosition(i).posautobleed = true;
    m.automargin = true;
    m.autosizepos = true;
    m.autofurthersheets = true;
    m.thicknesscorr = false;
    m.groupssheet = false;
    m.foldedtogether = false;
}

// Needs position 0 to exist, so both callers set a 1 by 1 grid first.
void BusinessCardPosition(Montaz& m)
{
    // Filling across the job is ended and applied before the position is touched, and only when it
    // was on.
    if (m.document && m.document->autofill)
    {
        m.document->autofill = false;
        m.document->ApplyAutoFill();
    }
    ShiftsOff(m, 1);
    m.GetPosition(0).SetSize(FPoint(ConvertUnit(90.0, 1, m.unit), ConvertUnit(50.0, 1, m.unit)));
    m.SetPositionsRotation(0);
}

} // namespace

// Both ends are included, and each id in the range has its case in ApplyQuickPreset.
bool IsQuickPreset(int id) { return id >= 4109 && id <= 4127; }

// Sets the common starting state, then lets the case for the id build grid, type, flags and
// rotations, and finally marks the layout as not valid. The id must be one IsQuickPreset accepts.
// The undo text is filled in only when a preset was applied.
bool ApplyQuickPreset(Montaz& m, int id, wxString& undoText)
{
    if ((id == 4110 || id == 4125 || id == 4127) && !ConfirmLeaveQuickMode(m))
        return false;
    // Read only after the question above, since leaving the quick mode changes it and the cases
    // below branch on it.
    const int mode = m.GetDocumentMode();
    const bool expert = mode == DataProstredi::ModeExpert;

    // What an earlier layout left behind is cleared here, so a case needs to set only what
    // differs. Repeat comes back on only for 4120 and 4121.
    m.SetFreeLayout(false, false);
    m.filldirection = 0;
    m.repeat = false;
    auto grid = [&m](unsigned rows, unsigned columns)
    {
        m.SetGridSize(rows, columns, true, nullptr);
        m.CentrePagesOnPositions();
    };
    auto kind = [&m](int k, bool oneSided, int firstPage)
    {
        m.SetImpoType(k);
        m.onesided = oneSided;
        m.firstpage = firstPage;
    };

    switch (id)
    {
    case 4109:
        grid(1, 2);
        kind(1, false, 5);
        m.autorowcols = false;
        m.autoshift = true;
        m.autorotatepositions = true;
        m.autofillpos = true;
        m.UpdateAutoLayout(mode);
        SpinePass(m);
        break;
    case 4110:
        grid(2, 2);
        kind(1, true, 4);
        m.workturn = 2;
        m.autorowcols = false;
        m.autoshift = true;
        m.SetAutoFill(true);
        m.autgaps = true;
        // Outside the expert mode the shifts and front pages are written by hand. The expert
        // branch leaves them to the automatic layout.
        if (!expert)
        {
            // With two columns the values repeat in each row: the first column gets 2 and the
            // second 1.
            const int shifts[4] = {2, 1, 2, 1};
            for (unsigned i = 0; i < 4 && i < m.GetPositionCount(); ++i)
                m.GetPosition(i).posshift = shifts[i];
            m.UpdateAutoLayout(mode);
            // Written after UpdateAutoLayout so that these page numbers are the ones that remain.
            // Positions 0 and 1 also get posfrontfromend, positions 2 and 3 do not.
            SetFrontPages(m, {0, 1, 0, 1});
            for (unsigned i = 0; i < 4 && i < m.GetPositionCount(); ++i)
                m.GetPosition(i).posfrontfromend = i < 2;
            m.autorotatepositions = true;
            m.ApplyAutoRotation(mode);
            m.SetAutoFill(false);
        }
        else
        {
            // Replaces the first page 4 that kind has just set.
            m.firstpage = 16;
            m.workturn = 2;
            m.SetPositionsRotation(1);
            m.autorotatepositions = true;
            m.UpdateAutoLayout(mode);
        }
        SpinePass(m);
        break;
    case 4111:
    case 4112:
    case 4113:
        // 4113 stacks its two positions in two rows, while 4111 and 4112 put them side by side.
        grid(id == 4113 ? 2 : 1, id == 4113 ? 1 : 2);
        kind(0, id == 4112, 4);
        if (id == 4112)
            m.workturn = 4;
        m.autorowcols = false;
        m.autorotatepositions = true;
        ShiftsOff(m, 2);
        m.SetPositionsRotation(0);
        m.autorotatepositions = true;
        m.autofillpos = true;
        break;
    case 4114:
        grid(2, 1);
        kind(0, true, 4);
        m.workturn = 4;
        m.autorowcols = false;
        m.SetBookletRotation();
        // In the expert mode the work-and-turn value 4 set above gives way to 1, and the rotation
        // is left automatic.
        if (expert)
        {
            m.autorotatepositions = true;
            m.workturn = 1;
        }
        else
            m.autorotatepositions = false;
        ShiftsOff(m, 2);
        m.autofillpos = true;
        break;
    case 4115:
        grid(2, 1);
        kind(0, false, 4);
        m.autorowcols = false;
        ShiftsOff(m, 2);
        m.SetBookletRotation();
        m.autorotatepositions = false;
        m.autofillpos = true;
        break;
    case 4116:
    case 4117:
    case 4124:
        // 4124 has 2 by 3 positions, hence the 6 shifts cleared below. The other two have 2 by 2
        // and clear 4.
        grid(2, id == 4124 ? 3 : 2);
        kind(0, id != 4116, 4);
        if (id != 4116)
            m.workturn = 4;
        m.autorowcols = false;
        m.autorotatepositions = true;
        ShiftsOff(m, id == 4124 ? 6 : 4);
        m.SetPositionsRotation(0);
        m.autorotatepositions = true;
        if (id == 4116)
            m.autofillpos = true;
        else
            m.SetAutoFill(true);
        break;
    case 4118:
        grid(2, 2);
        kind(0, true, 4);
        m.workturn = 4;
        m.autorowcols = false;
        if (!expert)
        {
            m.autorotatepositions = false;
            ShiftsOff(m, 4);
        }
        else
        {
            m.autorotatepositions = true;
            m.workturn = 2;
        }
        // The first column gets turn 1 and the second turn 3, in both modes.
        Rotations(m, {1, 3, 1, 3});
        m.SetAutoFill(true);
        break;
    case 4119:
    case 4122:
        grid(id == 4119 ? 2 : 3, 2);
        kind(1, false, 32);
        m.autorowcols = false;
        m.autoshift = true;
        // Only the two-row layout starts from the booklet rotation. The three-row one goes
        // straight to the automatic rotation.
        if (id == 4119)
            m.SetBookletRotation();
        m.autorotatepositions = true;
        m.crossfold = true;
        m.autofillpos = true;
        m.UpdateAutoLayout(mode);
        SpinePass(m);
        break;
    case 4120:
        grid(2, 2);
        // The gaps are unlocked while the grid is still 2 by 2, before it shrinks to the single
        // position that is sized next.
        m.UnlockAllGaps();
        grid(1, 1);
        kind(0, true, 4);
        m.workturn = 4;
        m.autgaps = true;
        BusinessCardPosition(m);
        BusinessCardSettings(m);
        break;
    case 4121:
        grid(1, 1);
        kind(0, true, 4);
        m.workturn = 4;
        // The position is sized while it is the only one. The grid then grows to 2 by 2, and the
        // gaps are locked last.
        BusinessCardPosition(m);
        grid(2, 2);
        m.SetRowGapLocked(2, ConvertUnit(4.0, 1, m.unit));
        m.SetColumnGapLocked(2, ConvertUnit(4.0, 1, m.unit));
        BusinessCardSettings(m);
        break;
    case 4123:
        grid(2, 2);
        kind(1, true, 32);
        m.workturn = 1;
        m.autorowcols = false;
        m.autoshift = true;
        m.SetPositionsRotation(0);
        m.autorotatepositions = true;
        m.autgaps = true;
        m.SetAutoFill(true);
        m.UpdateAutoLayout(mode);
        SpinePass(m);
        break;
    case 4125:
        grid(2, 2);
        kind(0, true, 4);
        m.workturn = 4;
        m.autorowcols = false;
        if (!expert)
        {
            m.autorotatepositions = false;
            ShiftsOff(m, 4);
            Rotations(m, {2, 2, 0, 0});
            m.SetAutoFill(true);
            m.UpdateAutoLayout(mode);
            // Index 2 is written below, so at least three positions must exist. The pages go in
            // after UpdateAutoLayout, and the fill is then switched off.
            if (m.GetPositionCount() >= 3)
            {
                m.GetPosition(1).pospagefront = 2;
                m.GetPosition(2).pospagefront = 1;
            }
            m.SetAutoFill(false);
        }
        else
        {
            m.autorotatepositions = true;
            m.workturn = 1;
            Rotations(m, {2, 2, 0, 0});
            m.SetAutoFill(true);
        }
        break;
    case 4126:
        grid(2, 2);
        kind(1, false, 5);
        m.autorotatepositions = true;
        m.autorowcols = false;
        m.autoshift = true;
        m.SetPositionsRotation(0);
        m.autorotatepositions = true;
        m.autofillpos = true;
        m.crossfold = false;
        m.UpdateAutoLayout(mode);
        SpinePass(m);
        break;
    case 4127:
        grid(2, 2);
        kind(1, false, 5);
        m.autorowcols = false;
        m.autoshift = true;
        m.crossfold = false;
        m.autofillpos = true;
        m.UpdateAutoLayout(mode);
        m.SetPositionsRotation(0);
        if (m.GetDocumentMode() != DataProstredi::ModeQuick)
        {
            m.autorowcols = false;
            m.autofillpos = false;
        }
        // Only the second row is changed: positions 2 and 3 both get front page 0 and back page 1.
        for (unsigned i = 2; i < 4 && i < m.GetPositionCount(); ++i)
        {
            m.GetPosition(i).pospagefront = 0;
            m.GetPosition(i).pospageback = 1;
        }
        // The rotation was reset to 0 after UpdateAutoLayout, so the automatic one is applied
        // again before the spine pass.
        m.ApplyAutoRotation(mode);
        SpinePass(m);
        break;
    default:
        return false;
    }
    if (id == 4120 || id == 4121)
        m.repeat = true;
    m.SetLayoutValid(false);
    undoText = GetTextForKey(wxS("UNDO/QUICK"));
    return true;
}
