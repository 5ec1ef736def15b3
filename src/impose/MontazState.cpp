/*
 * Answers questions about an imposition's state, such as its trim box, fit area, automatic bleed
 * and gap states and cut stack counts, and changes its selection, bleeds and mark texts. Work that
 * belongs to other subsystems goes through two records of function pointers, which are kept here
 * behind one mutex. A caller copies the record under the lock and calls through the copy after the
 * lock is gone. A null pointer stands for a subsystem that is not connected, so each use tests it
 * and falls back to a plain result.
 */
#include "Montaz.h"

#include "DataProstredi.h"
#include "JobNavigation.h"
#include "MontazStateServices.h"
#include "PageGroups.h"
#include "WindowRegistry.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <wx/colour.h>
#include <wx/utils.h>

namespace
{
// Set on the GUI thread at start, read by any thread that owns an
// imposition; the lock keeps a reader from seeing half a record.
std::mutex servicesLock;
MontazStateServices stateServices;
LimitedValueWarningServices warningServices;

// Returns a copy so that no service runs while the lock is held; a service that asked for the
// record again would otherwise lock a non-recursive mutex twice.
MontazStateServices CurrentServices()
{
    std::lock_guard<std::mutex> guard(servicesLock);
    return stateServices;
}

bool IsUserLocked(const Mezery& gap) { return gap.IsUserLocked(); }

// Mark text fields that Krizky answers by code.
bool IsMarksTextCode(int code)
{
    return code == 10 || code == 11 || code == 12 || code == 17 || code == 6935 ||
           (code >= 7399 && code <= 7404);
}

// The same rectangle with a negative width or height turned positive by
// moving its origin (the four-value constructor normalises).
FRect Normalised(const FRect& r)
{
    return FRect(r.x, r.y, r.width, r.height);
}
} // namespace

void SetMontazStateServices(const MontazStateServices& services)
{
    std::lock_guard<std::mutex> guard(servicesLock);
    stateServices = services;
}

MontazStateServices GetMontazStateServices()
{
    return CurrentServices();
}

bool MeasureMarksThroughServices(Montaz& imposition, double trim[4], double bleed[4],
                                 double outer[4])
{
    const MontazStateServices services = CurrentServices();
    if (!services.measureMarks)
        return false;
    services.measureMarks(imposition, trim, bleed, outer);
    return true;
}

void SetLimitedValueWarningServices(const LimitedValueWarningServices& services)
{
    std::lock_guard<std::mutex> guard(servicesLock);
    warningServices = services;
}

LimitedValueWarningServices GetLimitedValueWarningServices()
{
    std::lock_guard<std::mutex> guard(servicesLock);
    return warningServices;
}

int GetBleedControlId(int side)
{
    switch (side)
    {
    case 0:
        return 6765;
    case 1:
        return 6764;
    case 2:
        return 6766;
    case 3:
        return 6763;
    default:
        return 0;
    }
}

void WarnLimitedValue(int side)
{
    LimitedValueWarningServices services;
    {
        // The lock covers the copy alone. Held through the flash below, it would keep other
        // threads from the services for the whole 200 ms.
        std::lock_guard<std::mutex> guard(servicesLock);
        services = warningServices;
    }
    if (services.playSound)
        services.playSound(wxS("BEEP_WARNING"));
    const int id = GetBleedControlId(side);
    // An unknown side has id 0 and gets no lookup, but the sound has been played by then.
    wxWindow* const control = id ? LookupWindow(id) : nullptr;
    if (!control || !services.setSpinTextBackground)
        return;
    wxColour previous;
    // A refusal means there is no colour to put back, so neither the wait nor the restore may run.
    if (!services.setSpinTextBackground(control, wxColour(255, 150, 150), &previous))
        return;
    // Long enough to be seen, short enough not to stall typing.
    wxMilliSleep(200);
    services.setSpinTextBackground(control, previous, nullptr);
}

// Joins the position rectangles into the trim box, then adds the imposition margins to get the
// area, and returns the area's height. Positions spanning x 10 to 110 and 120 to 220 give a trim
// box at 10 with width 210; margins of 5 on both sides make the area start at 5 with width 220.
// Without positions the trim box keeps its earlier value and only the area is worked out anew.
double Montaz::ComputeTrimBox()
{
    const unsigned count = GetPositionCount();
    if (count > 0)
    {
        // The comparisons below take x and y as the left and top edges, which holds only once
        // negative sizes are turned positive.
        FRect first = Normalised(positions[0].GetRect());
        double left = first.x, top = first.y;
        double right = first.x + first.width, bottom = first.y + first.height;
        for (unsigned i = 1; i < count; ++i)
        {
            const FRect r = Normalised(positions[i].GetRect());
            left = std::min(left, r.x);
            top = std::min(top, r.y);
            right = std::max(right, r.x + r.width);
            bottom = std::max(bottom, r.y + r.height);
        }
        trimbox = FRect(left, top, right - left, bottom - top);
    }
    arearect = FRect(trimbox.x - impomarginleft, trimbox.y - impomargintop,
                     trimbox.width + impomarginleft + impomarginright,
                     trimbox.height + impomargintop + impomarginbottom);
    return arearect.height;
}

FPoint Montaz::GetTrimBoxSize() const { return FPoint(trimbox.width, trimbox.height); }

FRect Montaz::GetTrimBoxRect(bool back) const
{
    if (!back)
        return trimbox;
    // The back is seen turned over about the vertical axis, so it mirrors
    // across whichever reaches further right: the sheet or the area.
    const double extent =
        std::max(sheetrect.x + sheetrect.width, arearect.x + arearect.width);
    FRect r = trimbox;
    // With a sheet reaching to 700, an area reaching to 650 and a trim box at 50 with width 500,
    // the back starts at 700 - 550 = 150. The vertical place does not change.
    r.x = extent - (trimbox.x + trimbox.width);
    return Normalised(r);
}

FPoint Montaz::GetFitArea() const
{
    if (plateassheet)
        return FPoint(sheetrect.width, sheetrect.height);
    // The horizontal offset costs room on both sides whatever its sign: a plate of 1000 with
    // platex -20 leaves 960. If the offset eats more than the plate, the full width is used
    // instead of a negative one.
    double width = platewidth - 2.0 * std::fabs(platex);
    if (width < 0.0)
        width = platewidth;
    double height = plateheight - platey;
    if (height < 0.0)
        height = plateheight;
    return FPoint(width, height);
}

FPoint Montaz::GetPlateSize() const
{
    if (plateassheet)
        return FPoint(sheetrect.width, sheetrect.height);
    return FPoint(platewidth, plateheight);
}

FSides Montaz::GetPlateMargins() const
{
    return FSides(platemarginleft, platemarginright, platemargintop, platemarginbottom);
}

// Answers 0 for off, 1 for on and 2 for mixed. The imposition's own flag takes part too: positions
// that all have automatic bleed still give 2 while autobleed is false. An imposition without
// positions answers 1.
int Montaz::GetAutoBleedState() const
{
    const unsigned count = GetPositionCount();
    if (count == 0)
        return 1;
    const bool first = positions[0].posautobleed;
    if (first != autobleed)
        return 2;
    for (unsigned i = 1; i < count; ++i)
    {
        if (positions[i].posautobleed != first)
            return 2;
    }
    return first ? 1 : 0;
}

int Montaz::GetSelectedAutoBleedState() const
{
    bool any = false;
    bool common = false;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& position = positions[i];
        // A selected back counts only when the imposition has backs, so a flag left over on a
        // one-sided imposition is ignored.
        if (!position.selectedfront && !(position.selectedback && !onesided))
            continue;
        if (!any)
        {
            any = true;
            common = position.posautobleed;
        }
        else if (position.posautobleed != common)
        {
            return 2;
        }
    }
    if (!any)
        return 1;
    return common ? 1 : 0;
}

// Answers 0 when the user locked the gaps, 1 when none is locked by the user and 2 when they
// differ. Two locked column gaps and no row gaps give 2 if the row template is not locked, because
// a template votes in place of an empty array.
int Montaz::GetAutoSpaceState() const
{
    if (nullmargin || freemode)
        return 0;
    bool seen = false;
    bool locked = false;
    // False as soon as a gap differs from the first one seen.
    const auto agrees = [&](bool gapLocked) {
        if (!seen)
        {
            seen = true;
            locked = gapLocked;
            return true;
        }
        return gapLocked == locked;
    };
    if (columngaps.GetCount() == 0)
    {
        // The first vote sets the common value and cannot disagree, so its result is not needed.
        agrees(IsUserLocked(columngaptemplate));
    }
    for (std::size_t i = 0; i < columngaps.GetCount(); ++i)
    {
        if (!agrees(IsUserLocked(columngaps[i])))
            return 2;
    }
    if (rowgaps.GetCount() == 0 && !agrees(IsUserLocked(rowgaptemplate)))
        return 2;
    for (std::size_t i = 0; i < rowgaps.GetCount(); ++i)
    {
        if (!agrees(IsUserLocked(rowgaps[i])))
            return 2;
    }
    return locked ? 0 : 1;
}

int Montaz::GetCutStackColumns() const
{
    int columns = columnscount;
    // The two members of a side-by-side pair share one stack, and turn 2 halves the columns again:
    // 8 columns become 4, then 2. An odd remainder is dropped by the integer division.
    if (impotype == 1 && subtype == 0 && !ArePairsVertical())
        columns /= 2;
    if (GetWorkTurn() == 2)
        columns /= 2;
    return columns;
}

int Montaz::GetCutStackRows() const
{
    int rows = rowscount;
    if (ArePairsVertical())
        rows /= 2;
    if (GetWorkTurn() == 1)
        rows /= 2;
    return rows;
}

int Montaz::GetStacksAlongFill() const
{
    return IsRowWiseFill() ? GetCutStackColumns() : GetCutStackRows();
}

int Montaz::GetCutStackCount() const
{
    // Without the automatic cutter the sheets are cut as one stack, whatever
    // count is stored.
    if (!cutstackactive || !autocutter)
        return 1;
    // A layout filled by hand or placed freely uses the stored count; otherwise the count follows
    // from the grid and the fill direction.
    if (!IsAutoFillActive(GetDocumentMode()) || freemode)
        return cutstackcount;
    return GetStacksAlongFill();
}

int Montaz::CountGroupSides(int groupId, bool fromEnd) const
{
    int count = 0;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        const Pozice& position = positions[i];
        if (position.blank)
            continue;
        for (const bool back : {false, true})
        {
            if (back && onesided)
                continue;
            if (position.GetPageGroup(back) != groupId || position.GetPage(back) < 0)
                continue;
            const bool sideFromEnd = back ? position.posbackfromend : position.posfrontfromend;
            // Only impotype 1 tells pages counted from the start from those counted from the end.
            // Other types ignore fromEnd, so asking them for both ends would count the same sides
            // twice.
            if (impotype == 1 && sideFromEnd != fromEnd)
                continue;
            ++count;
        }
    }
    return count;
}

bool Montaz::IsCutStackApplicable() const
{
    const int mode = GetDocumentMode();
    if (!impocutstack || (mode & DataProstredi::ModeExpert) == 0)
        return false;
    // Automatic filling needs at least two stacks each way: 4 stack columns in a single stack row
    // answer false.
    if (IsAutoFillActive(mode))
        return GetCutStackColumns() > 1 && GetCutStackRows() > 1;
    const PageGroups* const groups = document ? document->GetPageGroups() : nullptr;
    if (!groups)
        return false;
    for (int i = 0; i < groups->GetGroupCount(); ++i)
    {
        const int32_t id = groups->GetGroupId(i);
        // One two-sided position already gives a group two sides, so a third is needed. For
        // impotype 1 the ends are not added up: two sides from the start and two from the end do
        // not qualify.
        if (CountGroupSides(id, false) > 2)
            return true;
        if (impotype == 1 && CountGroupSides(id, true) > 2)
            return true;
    }
    return false;
}

void Montaz::SetAllPositionsSelected(bool value, bool allImpositions, bool recompute)
{
    const auto selectAll = [value](Montaz& imposition) {
        for (unsigned i = 0; i < imposition.GetPositionCount(); ++i)
        {
            imposition.positions[i].selectedfront = value;
            imposition.positions[i].selectedback = value;
        }
    };
    if (allImpositions)
    {
        for (Montaz* imposition : GetJobOrder(document))
        {
            if (imposition)
                selectAll(*imposition);
        }
    }
    else
    {
        selectAll(*this);
    }
    if (!recompute)
        return;
    // The recompute is asked for on this imposition, also when the whole job was selected. Without
    // the service the layout is marked as not valid instead.
    if (!RecomputeThroughFitting(*this))
        SetLayoutValid(false);
}

void Montaz::SetBleedOnSelected(int side, double value)
{
    const auto services = CurrentServices();
    bool limited = false;
    for (unsigned i = 0; i < GetPositionCount(); ++i)
    {
        Pozice& position = positions[i];
        if (!position.selectedfront && !(position.selectedback && !onesided))
            continue;
        // The compound assignment runs the setter each time, so positions after a limited one
        // still get their bleed; a short-circuiting test would skip them.
        if (services.setPositionBleed)
            limited |= services.setPositionBleed(*this, static_cast<int>(i), side, value);
        else
            position.SetBleedSide(side, value, unit);
    }
    // One warning serves the whole selection. As each flash sleeps 200 ms, warning per position
    // would hold the GUI for two seconds with ten of them.
    if (limited)
        WarnLimitedValue(side);
}

wxString Montaz::GetMarksTextValue(int code) const
{
    wxString text;
    const auto services = CurrentServices();
    if (IsMarksTextCode(code) && services.getMarksText)
        services.getMarksText(*this, code, text);
    return IsMarksTextCode(code) ? text : wxString();
}

bool Montaz::SetMarksTextValue(int code, const wxString& text)
{
    const auto services = CurrentServices();
    // An automatic job's marks report to its own thread; the user's to none.
    const int32_t thread = document ? document->GetRequestorId() : 0;
    // A job without a controller counts as batch, and the PDF fields 12 and 17 are then refused
    // below.
    const bool batch = !document || !document->GetController();
    const auto setText = [&](int field, const wxString& value) {
        return services.setMarksText && services.setMarksText(thread, field, value, *this);
    };
    const auto execute = [&](int command) {
        if (services.executeMarksCommand)
            services.executeMarksCommand(thread, command, 1, wxString(), document, *this);
    };

    switch (code)
    {
    case 10:
    case 11:
    case 7399:
    case 7400:
    case 7401:
        // The layout is marked before the field is set, so it stays marked even when the setter
        // reports no change. Codes 6935 and 7825 leave the layout's validity alone.
        SetLayoutValid(false);
        return setText(code, text);
    case 6935:
    case 7825:
        return setText(code, text);
    case 7402:
    case 7404:
    {
        wxString copy = text;
        // While paragraph marks are being edited the text can carry pilcrow signs; they are
        // removed from a copy so that they do not reach the stored field.
        if (document && services.isParagraphMarkEditing &&
            services.isParagraphMarkEditing(document->GetController()))
            copy.Replace(wxString(wxUniChar(0x00B6)), wxString());
        SetLayoutValid(false);
        return setText(code, copy);
    }
    case 12:
        // Loading comes first, so a PDF that fails to load leaves the layout state and the field
        // text as they were. The commands run only after a successful load, and the text is stored
        // last.
        if (batch || !services.loadStripPdf || !services.loadStripPdf(document, text))
            return false;
        SetLayoutValid(false);
        execute(3829);
        execute(6920);
        return setText(12, text);
    case 17:
        if (batch || !services.loadMarksPdf || !services.loadMarksPdf(document, text))
            return false;
        SetLayoutValid(false);
        execute(3832);
        return setText(17, text);
    default:
        return false;
    }
}

bool RecomputeThroughFitting(Montaz& imposition)
{
    const auto recompute = CurrentServices().recompute;
    if (!recompute)
        return false;
    recompute(imposition);
    return true;
}
