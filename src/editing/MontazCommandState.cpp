// The checked and enabled state of the imposition's command ids, as the
// menus, toolbars and palettes show them.

#include "Montaz.h"

#include "CommandServices.h"
#include "DataProstredi.h"
#include "EditingServices.h"
#include "EditingSupport.h"
#include "JobNavigation.h"
#include "MontazFillSupport.h"

using namespace editing_support;

namespace
{

// Value of GetEditMode in which the guide lines take over some ids from the marks: 6872 to 6874,
// 6668, 6747, 6769, 6770 and 6985 are then answered from the guides.
constexpr int GuidesMode = 6;
constexpr int PageAssignMode = 5;

bool InList(int id, std::initializer_list<int> ids)
{
    for (const int each : ids)
        if (each == id)
            return true;
    return false;
}

bool InRange(int id, int first, int last) { return id >= first && id <= last; }

// The ids whose checked state is the marks settings' own.
bool IsKrizkyCheckId(int id)
{
    // The gaps in these ranges matter. This test runs before the switch in GetCommandCheck, so an
    // id added here makes a case of the same id there unreachable. 6530 and 6531, for example, are
    // left out because their checked state comes from the repeat mode.
    return InRange(id, 3820, 3829) || InRange(id, 3831, 3833) || id == 6505 || id == 6506 ||
           InRange(id, 6508, 6511) || InRange(id, 6513, 6527) || id == 6529 || id == 6532 ||
           id == 6533 || id == 6535 || InRange(id, 6566, 6570) || InRange(id, 6572, 6586) ||
           id == 6590 || InRange(id, 6593, 6639) || id == 6641 || id == 6712 ||
           InRange(id, 6719, 6730) || InRange(id, 6869, 6871) || InRange(id, 6875, 6891) ||
           InRange(id, 6893, 6936) || InRange(id, 6955, 6957) || InRange(id, 7038, 7048) ||
           id == 7127 || InRange(id, 7138, 7149) || InRange(id, 7793, 7802) ||
           InRange(id, 9108, 9110);
}

bool IsKrizkyEnableId(int id)
{
    // This differs from the checked list: 6507, 6530 and 6531 ask the marks settings whether they
    // are enabled, while their checked state comes from the canvas or the repeat mode.
    return InList(id, {6505, 6506, 6507, 6519, 6523, 6524, 6530, 6531, 6533, 6535, 6659,
                       6661, 6666, 6669, 6672, 6673, 6679, 6734, 6735, 6746, 6773, 6774,
                       6840, 6843, 6853, 6855, 6856, 6869, 6870, 6871, 6982, 6983, 6984,
                       6987, 6992, 6994, 7002, 7009, 7012, 7015, 7018, 7403, 7404, 7802}) ||
           InRange(id, 7793, 7797);
}

// The thickness correction of the imposition before this one in job order.
bool IsPreviousThicknessOn(const Montaz& m)
{
    // The search starts at index 1 because the first imposition has no predecessor. With the order
    // A, B, C, asking for B reads A, while asking for A, or for an imposition that is not in the
    // order, gives false.
    const std::vector<Montaz*> order = GetJobOrder(m.document);
    for (std::size_t i = 1; i < order.size(); ++i)
        if (order[i] == &m)
            return order[i - 1]->IsThicknessCorrectionOn();
    return false;
}

bool IsRepeatFromBeginBlocked(const Montaz& m)
{
    return fill_support::FlagHolder(m).layoutflags[fill_support::FlagRepeatFromBeginForced];
}

} // namespace

// The return value says whether the id is known here; the state itself goes into checked. The
// tests run from the special ids through the marks list to the switch, and the first match
// decides.
bool Montaz::GetCommandCheck(int id, bool& checked) const
{
    const bool free = freemode;
    if (InList(id, {3830, 6571, 6587, 6588, 6589, 6591, 6592, 7049}))
    {
        // In a free layout these ids show as off without asking the marks settings, so the second
        // argument can be a plain false.
        checked = free ? false : marks.GetCommandCheck(id, false);
        return true;
    }
    if (InRange(id, 6872, 6874))
    {
        if (GetEditMode(*this) == GuidesMode)
        {
            const int selected = guidelines.GetSelected();
            // The low two bits of sides are compared with 1, 2 or 3 for ids 6872, 6873 and 6874. A
            // guide with sides 3 therefore checks only 6874. With no selection the index is
            // negative, and the first test keeps it from reaching the array.
            checked = selected >= 0 && (guidelines.guides[selected].sides & 3) == id - 6871;
        }
        else
            checked = marks.GetCommandCheck(id, free);
        return true;
    }
    if (id == 6507)
    {
        // The position-picking states of the canvas.
        const int state = GetCanvasState(*this);
        checked = state >= 10 && state <= 12;
        return true;
    }
    if (IsKrizkyCheckId(id))
    {
        checked = marks.GetCommandCheck(id, free);
        return true;
    }
    // 6541 and 6544 use this result, while 6542, 6543 and 6545 read thicknesscorr directly.
    // Changing what IsThicknessCorrectionOn weighs therefore does not reach those three.
    const bool thicknessOn = IsThicknessCorrectionOn();
    switch (id)
    {
    case 3779:
    case 6654:
        checked = croppages;
        return true;
    case 4001:
        checked = fittowindow;
        return true;
    case 6501:
        checked = automargin;
        return true;
    case 6502:
        checked = nullmargin;
        return true;
    case 6503:
        checked = forcebleed;
        return true;
    case 6504:
        // The flag keeps its value during a free layout and is only shown as off, so the old
        // choice reappears when the free layout ends.
        checked = !free && autoshift;
        return true;
    case 6530:
    case 6531:
        checked = GetRepeatMode() == 1;
        return true;
    case 6536:
        // Inverted, because the id stands for a sheet size that is not automatic. ExecuteCommand
        // stores the opposite of its value in the same way.
        checked = !autosheetsize;
        return true;
    case 6537:
        checked = plate;
        return true;
    case 6538:
        // plateassheet can stay set while the plate is off, so both flags are needed here.
        checked = plate && plateassheet;
        return true;
    case 6539:
        checked = GetRepeat();
        return true;
    case 6540:
        checked = IsRepeatFromBegin() && GetRepeat();
        return true;
    case 6541:
        checked = thicknessOn;
        return true;
    case 6542:
        checked = thicknesscorr && thicknesstogether;
        return true;
    case 6543:
        checked = thicknesscorr && thicknessapart;
        return true;
    case 6545:
        checked = thicknesscorr && thicknessscale;
        return true;
    case 6544:
        // Continuing needs a predecessor whose own correction is on, so the first imposition in
        // job order shows this unchecked even when the flag is stored.
        checked = thicknesscontinue && thicknessOn && IsPreviousThicknessOn(*this);
        return true;
    case 6546:
        checked = IsFoldedTogetherActive();
        return true;
    case 6547:
        checked = groupssheet;
        return true;
    case 6548:
        checked = groupssheet || IsFoldedTogetherActive();
        return true;
    case 6549:
        checked = scale;
        return true;
    case 6550:
        checked = scale && scalefit;
        return true;
    case 6551:
        checked = scale && scalefill;
        return true;
    case 6552:
        checked = scale && scalenpfill;
        return true;
    case 6553:
        checked = !free && autofillpos && autorowcols && impotype != 1;
        return true;
    case 6554:
        checked = document && document->IsAutoFill();
        return true;
    case 6555:
        checked = autoassignlimit;
        return true;
    case 6559:
    {
        // A negative mode leaves checked as the caller passed it, although true is returned.
        // Callers need to initialise the variable before asking.
        const int mode = GetEditMode(*this);
        if (mode >= 0)
            checked = mode == PageAssignMode;
        return true;
    }
    case 6560:
        checked = IsIdentBackAvailable() && GetIdentBack() != 0;
        return true;
    case 6561:
        checked = plate && platex != 0.0 && !plateassheet && plateidentshift;
        return true;
    case 6562:
        checked = perfector && plate && !onesided && !plateassheet;
        return true;
    case 6563:
        checked = enablesheetalign && !autosheetsize;
        return true;
    case 6564:
    {
        bool on = false;
        double value = 0.0;
        // The flag counts only when the call succeeds. The value is fetched because the function
        // delivers both, and it is not used here.
        checked = GetJobBleedLimitSettings(document, on, value) && on;
        return true;
    }
    case 6644:
        checked = onesided;
        return true;
    case 6645:
        checked = !onesided;
        return true;
    case 6646:
        checked = impotype == 0;
        return true;
    case 6647:
        checked = IsBooklet(*this);
        return true;
    case 6653:
        checked = IsCalendar(*this);
        return true;
    case 6648:
        checked = impocutstack;
        return true;
    case 6649:
        checked = autosizepos;
        return true;
    case 6650:
        checked = (free && impotype == 1) ? false : autofillpos;
        return true;
    case 6651:
        // Automatic filling counts as binding even when bindfrontback is off, the same rule
        // SwitchTwoSided follows.
        checked = bindfrontback || autofillpos;
        return true;
    case 6652:
        checked = autofurthersheets;
        return true;
    case 6697:
        // Quick mode shows this on whatever setbleedbox holds, but a plate overrides both and
        // shows it off.
        checked = (setbleedbox || GetDocumentMode() == DataProstredi::ModeQuick) && !plate;
        return true;
    case 6743:
    case 7530:
        checked = cutstackactive && autocutter;
        return true;
    case 6864:
    case 6865:
    case 6866:
        // The ids stand for the identical-back modes 1 to 3: 6865 - 6863 = 2 checks the second
        // one. 6560 above is checked for any nonzero mode.
        checked = IsIdentBackAvailable() && GetIdentBack() == id - 6863;
        return true;
    case 6867:
        checked = IsRepeatFillOn();
        return true;
    case 6868:
        checked = GetRepeat() && !IsRepeatFillOn();
        return true;
    case 7050:
        checked = true;
        return true;
    case 7120:
        checked = lockmargins;
        return true;
    case 7121:
        checked = lockbleeds;
        return true;
    case 7122:
        checked = lockgaps;
        return true;
    case 7123:
        checked = lockpositionbleeds;
        return true;
    case 7150:
        checked = false;
        return true;
    case 7533:
        checked = shiftposfreemode;
        return true;
    default:
        // False means the id is unknown here, and checked has not been written.
        return false;
    }
}

// Uses the same return convention as GetCommandCheck, but enabled is set to true at the start. An
// unknown id thus returns false with enabled left at true.
bool Montaz::GetCommandEnable(int id, bool& enabled) const
{
    enabled = true;
    const bool free = freemode;
    const int mode = GetDocumentMode();
    if (InList(id, {3830, 6502, 6504, 6571, 6589, 6591, 6592, 6833, 7022, 7049}))
    {
        enabled = !free;
        return true;
    }
    if (InList(id, {6509, 6510, 6513, 6514, 6515, 6516, 6517, 6521, 6522, 6527, 6529, 6986, 6988,
                    6989, 6990, 7014}))
    {
        // These ids need a second side, so a one-sided layout disables them before the marks
        // settings are asked.
        enabled = !onesided && marks.GetCommandEnable(id);
        return true;
    }
    if (IsKrizkyEnableId(id))
    {
        enabled = marks.GetCommandEnable(id);
        return true;
    }
    const bool guides = GetEditMode(*this) == GuidesMode;
    const bool thicknessOn = IsThicknessCorrectionOn();
    switch (id)
    {
    case 6539:
    case 6868:
    case 6962:
        enabled = IsRepeatAvailable();
        return true;
    case 6540:
    case 6963:
        // Only the block is tested here, not whether repeat is on, so the command can be enabled
        // while its checked state is off.
        enabled = !IsRepeatFromBeginBlocked(*this);
        return true;
    case 6544:
        enabled = IsPreviousThicknessOn(*this);
        return true;
    case 6546:
    {
        // Folding together needs kind 1 and a folded part, and the work-turn values 1 and 2 rule
        // it out.
        const int turn = GetWorkTurn();
        enabled = impotype == 1 && turn != 1 && turn != 2 && foldedpart;
        return true;
    }
    case 6553:
        enabled = !free && impotype != 1;
        return true;
    case 6828:
        enabled = false;
        return true;
    case 6555:
    case 6960:
        enabled = document && document->IsAutoFill();
        return true;
    case 6559:
        enabled = IsAutoFillActive(mode);
        return true;
    case 6560:
    case 6835:
    case 6864:
    case 6865:
    case 6866:
        enabled = IsIdentBackAvailable();
        return true;
    case 6561:
        enabled = plate && !onesided && !plateassheet && platex != 0.0;
        return true;
    case 6562:
        enabled = plate && !onesided && !plateassheet;
        return true;
    case 6563:
        enabled = !autosheetsize;
        return true;
    case 6584:
    case 6923:
    case 6924:
        // These ids depend on another mark option: they are enabled while 6583 is checked. 6857
        // further down needs both 6583 and 6584.
        enabled = marks.GetCommandCheck(6583, free);
        return true;
    case 6650:
        enabled = IsGridSuitable(mode);
        return true;
    case 6651:
        enabled = !onesided;
        return true;
    case 6668:
    case 6747:
        enabled = guides ? guidelines.GetCount() > 0 : marks.GetCommandEnable(id);
        return true;
    case 6697:
        enabled = !plate;
        return true;
    case 6742:
    {
        // The booklet alternative counts sides, not positions. Eight positions on two sides give
        // 16 and pass the test against 15, while one-sided they give 8 and fail. The grid
        // alternative needs more than one row and more than one column, so a single row of eight
        // does not qualify.
        const unsigned sides = GetPositionCount() * (onesided ? 1u : 2u);
        enabled = IsAutoFillActive(mode) &&
                  ((rowscount > 1 && columnscount > 1) || (IsBooklet(*this) && crossfold && sides > 15));
        return true;
    }
    case 6743:
    case 7530:
    case 7531:
        enabled = cutstackactive;
        return true;
    case 6745:
        // One selected position is enough, but there must be another one besides it.
        enabled = GetPositionCount() >= 2 && CountSelectedPositions() >= 1;
        return true;
    case 6771:
    case 6772:
        enabled = true;
        return true;
    case 6769:
    case 6770:
        if (guides)
        {
            const int selected = guidelines.GetSelected();
            // Each id fits one direction: 6770 needs a horizontal guide, 6769 one that is not.
            // Without a selection neither is enabled, and the array is not read.
            enabled = selected >= 0 &&
                      guidelines.guides[selected].horizontal == (id == 6770);
        }
        else
            enabled = marks.GetCommandEnable(id);
        return true;
    case 6775:
    {
        bool any = false;
        for (const Pozice& p : positions)
        {
            // Blank positions and those with no shift do not count, so a layout made only of them
            // leaves the command disabled even with the correction on.
            if (p.blank || p.posshift == 0)
                continue;
            if (p.pospagefront > 1 || (onesided && p.pospageback > 1))
                any = true;
        }
        enabled = thicknessOn && any;
        return true;
    }
    case 6776:
        enabled = thicknesscorr && thicknessapart;
        return true;
    case 6777:
        enabled = thicknesscorr && (thicknesstogether || thicknessscale);
        return true;
    case 6778:
        enabled = thicknessOn;
        return true;
    case 6779:
    {
        bool on = false;
        double value = 0.0;
        enabled = GetJobBleedLimitSettings(document, on, value) && on;
        return true;
    }
    case 6780:
    case 6781:
        enabled = plate && !plateassheet;
        return true;
    case 6827:
        enabled = groupssheet;
        return true;
    case 6831:
        enabled = GetRepeat() && !IsRepeatFillOn();
        return true;
    case 6832:
        // The scale is open to change only while none of the three fitting modes is chosen.
        enabled = scale && !scalefit && !scalefill && !scalenpfill;
        return true;
    case 6836:
        enabled = document && document->IsAutoFill() && autoassignlimit;
        return true;
    case 6857:
        enabled = marks.GetCommandCheck(6583, free) && marks.GetCommandCheck(6584, free);
        return true;
    case 6867:
    case 6961:
        enabled = IsRepeatAllowed();
        return true;
    case 6872:
        enabled = guides ? true : marks.GetCommandEnable(id);
        return true;
    case 6873:
    case 6874:
        enabled = !onesided && (guides ? true : marks.GetCommandEnable(id));
        return true;
    case 6909:
    case 6910:
    case 6914:
        enabled = marks.GetCommandCheck(6582, free);
        return true;
    case 6971:
        enabled = marks.GetCommandCheck(6585, free);
        return true;
    case 6985:
        enabled = guides ? true : !marks.GetCommandEnable(id);
        return true;
    case 7376:
    case 7377:
    case 7378:
        // Both flags are tested because plateassheet may still be stored when the plate itself is
        // off, and then these ids stay enabled.
        enabled = !(plateassheet && plate);
        return true;
    default:
        return false;
    }
}
