/*
 * Switches a Montaz between grid and free layout, drags selected positions, runs the canvas tool
 * commands and reports what can be aligned. The selection flags on the positions and the mark list
 * are the shared state: commands change them, and the counting and visibility helpers read them.
 * IsMarkShownAt is the common visibility test behind HasMarksOnSide and GetAlignMode, which first
 * settles a sheet and a side and then counts what is selected there. A drag needs
 * RememberSelectedPositionOrigins before MoveSelectedPositions, since the move is worked out from
 * the stored origins.
 */
#include "CanvasToolCommands.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "EditingServices.h"
#include "MontazStateServices.h"
#include "Montaz.h"

#include <algorithm>
#include <limits>

namespace
{
// Sheets count from 1 here, and the result is at least 1 even when there are none. With sheetcount
// 3, a currentsheet of 7 gives 3 and 0 gives 1; with sheetcount 0 the answer is 1.
int ClampedSheet(const Montaz& m)
{
    return std::max(1, std::min(m.currentsheet, std::max(1, m.sheetcount)));
}

void DeselectAll(Montaz& m)
{
    for (Pozice& p : m.positions)
        p.selectedfront = p.selectedback = false;
}
} // namespace

int CountSelectedPositionsOf(const Montaz& m)
{
    int count = 0;
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
    {
        const Pozice& p = m.GetPosition(i);
        // A position selected on both sides counts once. In a one-sided layout a leftover back
        // selection is ignored.
        if (p.selectedfront || (!m.onesided && p.selectedback))
            ++count;
    }
    return count;
}

// Combines the sheet's mask with the page found at the place, and leaves the decision to the mark.
// A negative place means that no page is looked up.
bool IsMarkShownAt(const Montaz& m, const CustomMark& mark, int sheet, bool back, int place)
{
    const uint32_t mask = m.GetCustomMarkSheetMask(sheet, back);
    // The flag bit stands in for a page reference when there is no place, or when the place holds
    // no page.
    int pageRef = static_cast<int>(PCstrany::FlagBit);
    if (place >= 0)
    {
        const int page = m.sheets.GetPage(sheet, place, back);
        if (page >= 0)
            pageRef = page;
    }
    return mark.IsShownOn(mask, place, sheet, m.groupssheet, pageRef);
}

// Does nothing when the mode is already right, so the coordinate shift below cannot be applied
// twice. With recompute false the layout stays marked invalid and the caller has to recompute it.
void Montaz::SetFreeLayout(bool on, bool recompute)
{
    if (freemode == on)
        return;
    if (on)
    {
        enablesheetalign = false;
        if (impotype == 1 && GetDocumentMode() != DataProstredi::ModeQuick)
        {
            autorowcols = false;
            autofillpos = false;
        }
        const int mode = GetScaleMode();
        if ((mode == 1 || mode == 2 || mode == 4) && autosizepos && !autosheetsize)
            autosizepos = false;
        columnscount = 1;
        rowscount = 1;
        nullmargin = false;
        // Position coordinates are made relative to the sheet corner before that corner moves to
        // zero. With sheetrect.x at 10, a posleft of 30 becomes 20. Zeroing sheetrect first would
        // lose the offset.
        for (Pozice& p : positions)
        {
            p.posleft -= sheetrect.x;
            p.postop -= sheetrect.y;
            p.UpdateBleedRect();
        }
        sheetrect.x = 0.0;
        sheetrect.y = 0.0;
    }
    else
    {
        // Cleared ahead of the shared assignment at the end, so that ArrangePositionsInGrid
        // already runs with free layout off.
        freemode = false;
        nullmargin = false;
        // The layout-wide automatic bleed survives only if every position still uses it; one
        // exception turns it off.
        if (autobleed)
            for (const Pozice& p : positions)
                if (!p.posautobleed)
                {
                    autobleed = false;
                    break;
                }
        ArrangePositionsInGrid();
    }
    freemode = on;
    SetLayoutValid(false);
    if (recompute)
        Recompute(true, false);
}

// Returns true only when a position-picking state was abandoned. Leaving page assignment still
// returns false, and it is skipped when the command is the page assignment tool itself, which does
// its own toggling.
bool Montaz::CancelToolMode(int id)
{
    const EditingServices& services = GetEditingServices();
    if (viewwindow && IsPositionPickingState(GetCanvasState(*this)))
    {
        if (services.setCanvasState)
            services.setCanvasState(*this, 0);
        DeselectAll(*this);
        Recompute(true, false);
        return true;
    }
    if (id != PageAssignToolCommand && GetEditMode(*this) == EditModePageAssign)
        SetEditMode(*this, EditModePositions, false);
    return false;
}

void Montaz::RememberSelectedPositionOrigins()
{
    for (Pozice& p : positions)
        if (p.selectedfront || p.selectedback)
            p.dragorigin = FPoint(p.posleft, p.postop);
}

// The delta is the whole distance from the remembered origin, not a step since the last call. With
// an origin of 50, deltas of 5 and then 8 give 55 and then 58, not 63, so rounding does not build
// up during a drag.
void Montaz::MoveSelectedPositions(const FPoint& delta)
{
    bool any = false;
    double left = std::numeric_limits<double>::max();
    double top = std::numeric_limits<double>::max();
    for (Pozice& p : positions)
    {
        if (!p.selectedfront && !p.selectedback)
            continue;
        p.posleft = p.dragorigin.x + delta.x;
        p.postop = p.dragorigin.y + delta.y;
        p.UpdateBleedRect();
        // A position selected only on the back of a one-sided layout still moves, but does not
        // affect the reported top left corner.
        if (p.selectedfront || (!onesided && p.selectedback))
        {
            any = true;
            left = std::min(left, p.posleft);
            top = std::min(top, p.postop);
        }
    }
    const EditingServices& services = GetEditingServices();
    if (services.showPositionOrigin && document)
        services.showPositionOrigin(document, any, any ? left : 0.0, any ? top : 0.0);
}

// Tests the selected marks against one side of the clamped sheet. With anyPosition a single mark
// may show at any position it is on; otherwise only the place where it was selected counts.
bool Montaz::HasMarksOnSide(bool back, bool anyPosition)
{
    const int sheet = ClampedSheet(*this);
    CustomMarks& list = marks.GetCustomMarks();
    const auto shownAtSomePlace = [&](const CustomMark& mark) {
        if (!mark.IsOnPositions())
            return IsMarkShownAt(*this, mark, sheet, back, mark.GetAssignment());
        for (unsigned i = 0; i < GetPositionCount(); ++i)
            if (mark.positions.IsOnPosition(static_cast<int>(i)) &&
                IsMarkShownAt(*this, mark, sheet, back, static_cast<int>(i)))
                return true;
        return false;
    };

    // A miss here is not final: the loop over all selected marks below still gets its turn.
    if (const CustomMark* current = list.GetSingleSelected())
    {
        if (anyPosition ? shownAtSomePlace(*current)
                        : IsMarkShownAt(*this, *current, sheet, back,
                                        current->IsOnPositions()
                                            ? current->selectedAt
                                            : current->GetAssignment()))
            return true;
    }
    std::vector<CustomMark*> selected;
    list.GetSelected(selected);
    for (const CustomMark* mark : selected)
    {
        const bool onPages = (mark->showOn & CustomMark::ShowOnPages) != 0 && mark->IsOnPositions();
        const bool sheetBound =
            mark->IsVariable() &&
            (mark->showOn & (CustomMark::ShowFirstSheet | CustomMark::ShowLastSheet)) != 0;
        // Marks not tied to pages, and variable marks bound to the first or last sheet, are judged
        // by the sheet mask alone, without a place.
        if (!onPages || sheetBound)
        {
            const uint32_t mask = GetCustomMarkSheetMask(sheet, back);
            if (mark->IsShownOnSheet(mask, groupssheet))
                return true;
            continue;
        }
        for (unsigned i = 0; i < GetPositionCount(); ++i)
        {
            // A position without a page on this side cannot make a page mark count as shown.
            if (sheets.GetPage(sheet, static_cast<int>(i), back) < 0)
                continue;
            if (IsMarkShownAt(*this, *mark, sheet, back, static_cast<int>(i)))
                return true;
        }
    }
    return false;
}

// Fills out, stores a copy in alignmode and returns it. It also writes the clamped sheet back to
// currentsheet, so it is not a pure query. The side must be settled before the counting, because
// the lambdas below read out.back by reference.
AlignMode Montaz::GetAlignMode(AlignMode& out, bool anyPosition)
{
    const int sheet = ClampedSheet(*this);
    currentsheet = sheet;
    out.sheet = sheet;
    out.freelayout = freemode;
    out.count = 0;
    out.flags = 0;
    const int mode = GetEditMode(*this);
    if (mode < 0)
    {
        alignmode = out;
        return out;
    }
    out.custommarktool = mode == EditModeCustomMarks;
    out.back = false;
    CustomMarks& list = marks.GetCustomMarks();

    if (!onesided)
    {
        if (out.custommarktool)
        {
            const CustomMark* picked = list.GetSingleSelected();
            if (!picked && list.GetLastSelected() >= 0)
                picked = list.GetMark(list.GetLastSelected());
            out.back = picked && picked->selectedBack;
            // Keeps the picked mark's side if selected marks show there, otherwise tries the
            // opposite side, and falls back to the front when neither has any.
            if (!HasMarksOnSide(out.back, anyPosition))
                out.back = HasMarksOnSide(!out.back, anyPosition) ? !out.back : false;
        }
        else if (freemode)
        {
            // The current position decides the side if it is selected on its current side.
            // Otherwise the larger number of selections wins and a tie goes to the front: one
            // front and three backs give the back, two of each give the front.
            if (currentposition >= 0 &&
                currentposition < static_cast<int>(GetPositionCount()) &&
                (currentpositionback ? positions[currentposition].selectedback
                                     : positions[currentposition].selectedfront))
                out.back = currentpositionback;
            else
            {
                int fronts = 0;
                int backs = 0;
                for (const Pozice& p : positions)
                {
                    fronts += p.selectedfront ? 1 : 0;
                    backs += p.selectedback ? 1 : 0;
                }
                out.back = backs > fronts;
            }
        }
    }

    const auto isSpecialStrip = [](const CustomMark& mark) {
        return mark.GetKind() == CustomMark::KindStrip && mark.GetSubkind() != 2;
    };
    const auto shownOnSide = [&](const CustomMark& mark) {
        const int place = mark.IsOnPositions() ? mark.selectedAt : mark.GetAssignment();
        return IsMarkShownAt(*this, mark, sheet, out.back, place);
    };
    const auto shownAnywhere = [&](const CustomMark& mark) {
        if (!mark.IsOnPositions())
            return shownOnSide(mark);
        for (unsigned i = 0; i < GetPositionCount(); ++i)
            if (mark.positions.IsOnPosition(static_cast<int>(i)) &&
                IsMarkShownAt(*this, mark, sheet, out.back, static_cast<int>(i)))
                return true;
        return false;
    };
    if (out.custommarktool)
    {
        if (const CustomMark* current = list.GetSingleSelected())
        {
            if (shownOnSide(*current))
                out.count = 1;
            if (isSpecialStrip(*current))
                out.flags |= 8;
        }
        else
        {
            std::vector<CustomMark*> selected;
            list.GetSelected(selected);
            bool anyShown = false;
            for (const CustomMark* mark : selected)
            {
                if (isSpecialStrip(*mark))
                    out.flags |= 8;
                const bool shown = anyPosition ? shownAnywhere(*mark) : shownOnSide(*mark);
                anyShown = anyShown || shown;
                // With anyPosition, hidden marks count too as long as one selected mark is shown.
                // Of three selected marks with one shown, the count is 3 with anyPosition and 1
                // without; with none shown it is 0.
                if (anyPosition || shown)
                    ++out.count;
            }
            if (!anyShown)
                out.count = 0;
        }
    }
    else if (freemode)
        out.count = CountSelectedPositionsOf(*this);

    // The side adds 1 for front or 2 for back to the strip bit 8, so a special strip on the back
    // gives 10. One-sided layouts set neither side bit.
    if (!onesided)
        out.flags |= out.back ? 2 : 1;
    alignmode = out;
    return out;
}

bool IsCanvasToolCommand(int id)
{
    return id == PageAssignToolCommand || id == CustomMarkToolCommand ||
           id == PositionToolCommand;
}

// The result says whether the command was handled here. pushUndo is written only on handled paths,
// so the caller's value stands when false is returned.
bool ExecuteCanvasToolCommand(Montaz& m, int id, bool value, bool& pushUndo)
{
    const EditingServices& services = GetEditingServices();
    const int mode = GetEditMode(m);
    switch (id)
    {
    case PageAssignToolCommand:
        pushUndo = false;
        if (mode >= 0)
            SetEditMode(m, mode != EditModePageAssign ? EditModePageAssign : EditModePositions,
                        true);
        return true;
    case CustomMarkToolCommand:
        pushUndo = false;
        if (value)
        {
            // The job's walk reaches only impositions of a job; this one
            // is deselected whether it belongs to one or not.
            DeselectAll(m);
            m.SetAllPositionsSelected(false, true, false);
            const MontazStateServices state = GetMontazStateServices();
            const int32_t thread = m.document ? m.document->GetRequestorId() : 0;
            // An undo step is asked for only when the marks command reports success; merely
            // switching the tool leaves pushUndo false.
            if (state.executeMarksCommand &&
                state.executeMarksCommand(thread, CustomMarksOnCommand, 1, wxString(),
                                          m.document, m))
            {
                m.SetLayoutValid(false);
                pushUndo = true;
                if (services.revealMarkInPalette && m.document)
                    services.revealMarkInPalette(m.document, CustomMarksOnCommand);
            }
        }
        if (mode >= 0)
            SetEditMode(m, value ? EditModeCustomMarks : EditModePositions, false);
        return true;
    case PositionToolCommand:
        if (!value)
            return false;
        // Guide mode is left through its own service instead of SetEditMode.
        if (mode != EditModeGuides)
            SetEditMode(m, EditModePositions, false);
        else if (services.leaveGuidelineMode && m.document)
            services.leaveGuidelineMode(m.document);
        if (m.document)
            m.document->UpdateToolbars();
        pushUndo = false;
        return true;
    default:
        return false;
    }
}
