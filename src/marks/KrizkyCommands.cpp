// The printer's-marks commands of the menus and palettes: what each id does
// to the marks settings, the state it reports as checked and the values of
// the palette fields.

#include "KrizkyCommands.h"
#include "CustomMarkCommands.h"
#include "DataProstredi.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"

#include <algorithm>
#include <cmath>

namespace
{

// A kind switch: its menu, palette and palette-page ids.
struct KindSwitch
{
    int menuId;
    int paletteId;
    // 0 marks a kind without a palette page; GetCommandCheck tests for it so that an id of 0 does
    // not match such a kind.
    int pageId;
    bool Krizky::*on;
};

// In the order in which a switch-on from the master-off state clears the
// others.
const KindSwitch KindSwitches[] = {
    {3821, 6566, 7038, &Krizky::trimon},     {3822, 6567, 7042, &Krizky::bleedon},
    {3823, 6568, 7040, &Krizky::regon},      {3824, 6569, 7046, &Krizky::infoon},
    {3825, 6570, 7039, &Krizky::centreon},   {3826, 6574, 7041, &Krizky::inon},
    {3827, 6578, 7044, &Krizky::colorbaron}, {3828, 6579, 7045, &Krizky::graybaron},
    {3829, 6580, 7043, &Krizky::stripon},    {3830, 6589, 7049, &Krizky::centrelineon},
    {3831, 6593, 7047, &Krizky::cutmarkon},  {3832, 6594, 7048, &Krizky::custpdfon},
    {3833, 3833, 0, &Krizky::custmarkson},
};

const KindSwitch* FindKindSwitch(int id)
{
    // Page ids are not searched, so SetMarkKindOn refuses them; they count only in
    // GetCommandCheck, which reports the state of the kind.
    for (const KindSwitch& k : KindSwitches)
    {
        if (id == k.menuId || id == k.paletteId)
            return &k;
    }
    return nullptr;
}

// The placements of one kind, switched by their own ids.
struct Placement
{
    int id;
    // Links the placement to its kind by menu id, the key that ExecuteCommand passes to
    // FindKindSwitch and uses to gather the sibling placements.
    int kindMenuId;
    bool Krizky::*field;
};

const Placement Placements[] = {
    {6571, 3823, &Krizky::regpagecentre},  {6572, 3823, &Krizky::regsheetedge},
    {6573, 3823, &Krizky::regsheetcentre}, {6575, 3826, &Krizky::inpageedge},
    {6576, 3826, &Krizky::inpagecentre},   {6587, 3830, &Krizky::centrelinevert},
    {6588, 3830, &Krizky::centrelinehor},  {6590, 3825, &Krizky::centresheet},
    {6591, 3825, &Krizky::centrepage},     {6592, 3825, &Krizky::centregaps},
};

const Placement* FindPlacement(int id)
{
    for (const Placement& p : Placements)
    {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

// Switches whose id stands for the field itself.
struct FlagId
{
    int id;
    bool Krizky::*field;
};

const FlagId Flags[] = {
    {6577, &Krizky::bleedbybleed},
    {6581, &Krizky::infoshowdate},
    {6582, &Krizky::infoshowcolors},
    {6583, &Krizky::infoshownumber},
    {6584, &Krizky::infonumberfrom},
    {6585, &Krizky::infoshowtext},
    {6586, &Krizky::infoshowname},
    {6595, &Krizky::custpdfmirror},
    {6596, &Krizky::cutmarkonback},
    {6597, &Krizky::triminside},
    {6633, &Krizky::commonwhitemargin},
    {6634, &Krizky::trimwhitemargin},
    {6635, &Krizky::centrewhitemargin},
    {6636, &Krizky::bleedwhitemargin},
    {6637, &Krizky::regwhitemargin},
    {6638, &Krizky::inwhitemargin},
    {6639, &Krizky::centrelinewhitemargin},
    {7127, &Krizky::bleeddistlinked},
    {7138, &Krizky::trimcommon},
    {7139, &Krizky::centrecommon},
    {7140, &Krizky::regcommon},
    {7141, &Krizky::incommon},
    {7142, &Krizky::bleedcommon},
    {7143, &Krizky::stripcommon},
    {7144, &Krizky::colorbarcommon},
    {7145, &Krizky::graybarcommon},
    {7146, &Krizky::infocommon},
    {7147, &Krizky::cutmarkcommon},
    {7148, &Krizky::custpdfcommon},
    {7149, &Krizky::centrelinecommon},
};

const FlagId* FindFlag(int id)
{
    for (const FlagId& f : Flags)
    {
        if (f.id == id)
            return &f;
    }
    return nullptr;
}

// Radio groups: the id first..first+count-1 sets the field to base + index.
struct RadioGroup
{
    int firstId;
    int count;
    // Added to the index because some fields count from 1: with first id 6911 and base 1, id 6912
    // stores 1 + 1 = 2, while 6894 in the group from 6893 with base 0 stores 1.
    int base;
    int Krizky::*field;
};

const RadioGroup Radios[] = {
    {6893, 4, 0, &Krizky::colorbarside},  {6897, 4, 0, &Krizky::graybarside},
    {6901, 4, 0, &Krizky::infoside},      {6905, 4, 0, &Krizky::stripside},
    {6911, 3, 1, &Krizky::inshape},       {6915, 3, 1, &Krizky::regshape},
    {6918, 5, 1, &Krizky::stripkind},     {6925, 4, 0, &Krizky::cutmarkcorner},
    {6931, 4, 0, &Krizky::custpdfcorner},
};

const RadioGroup* FindRadio(int id)
{
    for (const RadioGroup& r : Radios)
    {
        if (id >= r.firstId && id < r.firstId + r.count)
            return &r;
    }
    return nullptr;
}

// The colours behind the colour ids: the common colour at 6598..6600, the
// kinds' from 6601 in steps of four.
Barva Krizky::*const KindColours[] = {
    &Krizky::trimcolor, &Krizky::centrecolor,     &Krizky::bleedcolor,    &Krizky::regcolor,
    &Krizky::incolor,   &Krizky::centrelinecolor, &Krizky::infotextcolor, &Krizky::cutmarkcolor,
};
constexpr int FirstKindColourId = 6601;
// Eight colours with four ids each end at 6601 + 8 * 4 - 1 = 6632, which keeps the index (id -
// 6601) / 4 within 0 to 7. A colour added to KindColours needs this bound raised with it.
constexpr int LastKindColourId = 6632;

// Ids of the custom marks, which their own commands handle; no checked
// state is compared before them.
bool IsUnconditionalId(int id)
{
    return IsUnconditionalCustomMarkId(id);
}

// Doubles of the palette fields.
struct DoubleField
{
    int id;
    double Krizky::*field;
};

const DoubleField Doubles[] = {
    {6784, &Krizky::trimdist},       {6785, &Krizky::trimlength},
    {6786, &Krizky::centredist},     {6787, &Krizky::centrelength},
    {6788, &Krizky::regsize},        {6789, &Krizky::regdist},
    {6790, &Krizky::indist},         {6791, &Krizky::insize},
    {6792, &Krizky::bleeddist},      {6793, &Krizky::bleedlength},
    {6794, &Krizky::bleeddisttop},   {6795, &Krizky::bleeddistbottom},
    {6796, &Krizky::bleeddistleft},  {6797, &Krizky::bleeddistright},
    {6798, &Krizky::commondist},     {6799, &Krizky::commonlength},
    {6800, &Krizky::centrelinedist}, {6801, &Krizky::cutmarkwidth},
    {6802, &Krizky::cutmarkheight},  {6803, &Krizky::cutmarkdistx},
    {6804, &Krizky::cutmarkdisty},   {6805, &Krizky::custpdfdistx},
    {6806, &Krizky::custpdfdisty},   {6818, &Krizky::trimwidth},
    {6819, &Krizky::centrewidth},    {6820, &Krizky::regwidth},
    {6821, &Krizky::inwidth},        {6822, &Krizky::bleedwidth},
    {6823, &Krizky::commonwidth},    {6824, &Krizky::centrelinewidth},
};

const DoubleField* FindDouble(int id)
{
    for (const DoubleField& d : Doubles)
    {
        if (d.id == id)
            return &d;
    }
    return nullptr;
}

// The number is an int field and so has no row in Doubles; GetDoubleValue and SetDoubleValue treat
// its id separately.
constexpr int FirstNumberId = 6857;

// The stored show-on words by palette id 6702.. and kind id 22501...
int Krizky::*ShowOnField(int id)
{
    // The order serves two numberings at once, so an entry can't be moved for one alone. Palette
    // ids index it straight from 6702, so 6708 gives entry 6, centrelinevertshowon; the kind ids
    // reach the same entry through the + 6 below, because their second range begins there.
    static int Krizky::*const fields[] = {
        &Krizky::commonshowon,         &Krizky::trimshowon,          &Krizky::centreshowon,
        &Krizky::bleedshowon,          &Krizky::regshowon,           &Krizky::inshowon,
        &Krizky::centrelinevertshowon, &Krizky::centrelinehorshowon, &Krizky::infoshowon,
    };
    if (id >= 6702 && id <= 6710)
        return fields[id - 6702];
    if (id >= MarkKindCommon && id <= MarkKindIn)
        return fields[id - MarkKindCommon];
    if (id >= MarkKindCentreLineVert && id <= MarkKindInfo)
        return fields[id - MarkKindCentreLineVert + 6];
    return nullptr;
}

int Krizky::*FontField(int id)
{
    // A null member pointer means the id is no font field; GetIntValue and SetIntValue then go on
    // to the show-on fields.
    switch (id)
    {
    case 13:
        return &Krizky::infofontsize;
    case 14:
        return &Krizky::infofontstyle;
    case 15:
        return &Krizky::infofontweight;
    default:
        return nullptr;
    }
}

Barva Black()
{
    Barva colour(ColourKindBlack);
    colour.UpdateScreenColour();
    return colour;
}

// Defined, not none, neither black nor registration.
bool IsOtherColour(const Barva& colour)
{
    // The state of the fourth id in each group of colour ids: it is checked only when none of the
    // three fixed choices before it applies.
    return colour.defined && !colour.IsNone() && !colour.IsBlack() && !colour.IsRegistration();
}

// A length given in millimetres, in the record's unit.
double Millimetres(double value, int unit)
{
    return ConvertUnit(value, UnitMillimetre, unit);
}

int32_t RequestorOf(const Montaz* imposition)
{
    // Both the imposition and its document may be null; the requestor is then 0.
    const DataProstredi* document = imposition ? imposition->document : nullptr;
    return document ? document->GetRequestorId() : 0;
}

} // namespace

bool Krizky::IsMarksCommand(int id)
{
    // Ids that only report a state are left out: 6600, 6935 and the fourth id of each colour
    // group, such as 6604, where (6604 - 6601) % 4 is 3. ExecuteCommand has no action of its own
    // for them, so a new command id has to be added both here and there.
    return id == 3820 || FindKindSwitch(id) || FindPlacement(id) || FindFlag(id) || FindRadio(id) ||
           (id >= 6598 && id <= 6599) ||
           (id >= FirstKindColourId && id <= LastKindColourId &&
            (id - FirstKindColourId) % 4 != 3) ||
           (id >= 6909 && id <= 6910) || id == 6914 || id == 6923 || id == 6924 || id == 6929 ||
           id == 6930 || id == 6936;
}

void Krizky::ClearMarksIfNone()
{
    // Looks at the kinds' own switches and not at their placements, and only ever turns the master
    // switch off. A new kind must be added to this condition, or the marks would go off while it
    // is the only one on.
    if (!custmarkson && !custpdfon && !cutmarkon && !centrelineon && !stripon && !trimon &&
        !colorbaron && !infoon && !graybaron && !regon && !bleedon && !centreon && !inon)
        markson = false;
}

// Switching a kind on from the master-off state leaves that kind alone on;
// switching the last checked kind off turns the marks off and keeps the
// kind's switch for the next time the marks go on.
static void SetKindSwitch(Krizky& k, const KindSwitch& kind, bool value, bool freeLayout)
{
    // When the wanted value equals the master state, the kind's switch can change alone: on while
    // the marks are on, or off while they are off. The two mixed cases go on below.
    if (value == k.markson)
    {
        k.*(kind.on) = value;
        return;
    }
    for (const KindSwitch& other : KindSwitches)
    {
        if (&other == &kind)
            continue;
        // With the master off, this call asks for off and so ends in the first branch of
        // SetKindSwitch; the recursion is one level deep and the master stays off throughout the
        // loop.
        if (!k.markson)
            k.SetMarkKindOn(other.menuId, false, freeLayout);
        else if (k.GetCommandCheck(other.menuId, freeLayout))
        {
            // Another kind is still checked, so only this switch goes off and the marks stay on.
            k.*(kind.on) = value;
            return;
        }
    }
    if (value)
        k.*(kind.on) = true;
    // Only the mixed cases get here, so the flip makes markson equal to value. For example, with
    // trim marks the only checked kind, switching them off clears markson but leaves trimon true.
    k.markson = !k.markson;
}

bool Krizky::SetMarkKindOn(int id, bool on, bool freeLayout)
{
    // False means only that the id belongs to no kind, which lets ExecuteCommand try its other
    // tables; for a kind the result is true even if no field changed.
    const KindSwitch* kind = FindKindSwitch(id);
    if (!kind)
        return false;
    SetKindSwitch(*this, *kind, on, freeLayout);
    if (on)
    {
        // GetCommandCheck reports these four kinds as checked only with a placement that counts,
        // so switching one on with none set supplies a default.
        switch (kind->menuId)
        {
        case 3823:
            // The page centre does not count in free layout, so there the sheet edge is added even
            // when regpagecentre is already set.
            if (!regsheetcentre && !regsheetedge && (freeLayout || !regpagecentre))
                regsheetedge = true;
            break;
        case 3825:
            // In free layout only the sheet placement counts for this kind; elsewhere the page or
            // gap placement is enough and is left as it is.
            if (!centresheet && (freeLayout || (!centrepage && !centregaps)))
                centresheet = true;
            break;
        case 3826:
            if (!inpagecentre && !inpageedge)
                inpageedge = true;
            break;
        case 3830:
            if (!centrelinevert && !centrelinehor)
                centrelinevert = centrelinehor = true;
            break;
        default:
            break;
        }
    }
    ClearMarksIfNone();
    return true;
}

bool Krizky::ExecuteCommand(int32_t threadId, int id, bool value, wxString& undoText,
                            DataProstredi* document, Montaz& imposition)
{
    const bool freeLayout = imposition.IsFreeLayout();
    // A command that would bring about the state already reported ends here with false, meaning
    // that nothing changed. The ids named by IsUnconditionalId skip the comparison and always go
    // on.
    if (!IsUnconditionalId(id) && GetCommandCheck(id, freeLayout) == value)
        return false;
    // Custom mark commands are handed over before the tables here are searched, so their handler
    // decides for every id it claims.
    if (IsCustomMarkCommandId(id))
        return ExecuteCustomMarkCommand(*this, threadId, id, value, undoText, document,
                                        imposition);
    if (SetMarkKindOn(id, value, freeLayout))
        return true;

    if (const Placement* placement = FindPlacement(id))
    {
        // Stored before the siblings are examined below, because that loop reads this field too.
        this->*(placement->field) = value;
        const KindSwitch* kind = FindKindSwitch(placement->kindMenuId);
        if (value)
        {
            // Sets the kind and the master directly instead of through SetMarkKindOn, so the other
            // kinds keep their stored switches. If trimon was still true while the marks were off,
            // choosing a registration placement brings the trim marks back as well.
            this->*(kind->on) = true;
            markson = true;
        }
        else
        {
            bool anyOn = false;
            for (const Placement& p : Placements)
                anyOn = anyOn || (p.kindMenuId == placement->kindMenuId && this->*(p.field));
            // The kind goes off with its last placement. In free layout the sheet placement 6590
            // is the only one that counts for centre marks, so clearing it switches the kind off
            // even while centrepage or centregaps remains set.
            if (!anyOn || (freeLayout && id == 6590))
                this->*(kind->on) = false;
        }
        // The kind just switched off may have been the last one; then the master goes off too.
        ClearMarksIfNone();
        return true;
    }
    if (const FlagId* flag = FindFlag(id))
    {
        this->*(flag->field) = value;
        // Linking makes the four distances equal at once, with the top one as the source; from
        // then on SetDoubleValue copies each new top distance to the others.
        if (id == 7127 && value)
            bleeddistleft = bleeddistbottom = bleeddistright = bleeddisttop;
        return true;
    }
    if (const RadioGroup* radio = FindRadio(id))
    {
        // The id alone determines what is stored; value matters only in the comparison at the
        // start.
        this->*(radio->field) = radio->base + (id - radio->firstId);
        return true;
    }
    if (id >= FirstKindColourId && id <= LastKindColourId && (id - FirstKindColourId) % 4 != 3)
    {
        // The quotient picks the colour and the remainder the choice. For id 6610 the offset is 9:
        // 9 / 4 = 2 selects bleedcolor and 9 % 4 = 1 makes it black.
        Barva& colour = this->*(KindColours[(id - FirstKindColourId) / 4]);
        switch ((id - FirstKindColourId) % 4)
        {
        case 0:
            colour = NoColour();
            break;
        case 1:
            colour = Black();
            break;
        default:
            colour.SetRegistration();
            break;
        }
        return true;
    }
    switch (id)
    {
    case 3820:
        markson = value;
        return true;
    case 6598:
        commoncolor = Black();
        return true;
    case 6599:
        commoncolor.SetRegistration();
        return true;
    case 6909:
        // Ids 6909, 6910 and 6914 form one three-way choice kept in two flags: neither, infocmyk
        // or infoonlyspot. Each case writes both flags, so these commands never leave both set.
        infocmyk = infoonlyspot = false;
        return true;
    case 6910:
        infocmyk = true;
        infoonlyspot = false;
        return true;
    case 6914:
        infocmyk = false;
        infoonlyspot = true;
        return true;
    case 6923:
        infosidesequal = value;
        return true;
    // The opposite of 6923 on the same field, so exactly one of the two ids is checked.
    case 6924:
        infosidesequal = !value;
        return true;
    case 6929:
        // The default size is written only when the type really changes, so a size entered by the
        // user survives when the type is already this one.
        if (cutmarktype != 0)
        {
            cutmarkwidth = Millimetres(5, units);
            cutmarkheight = Millimetres(20, units);
            cutmarktype = 0;
        }
        return true;
    case 6930:
        if (cutmarktype != 1)
        {
            // This type is a thin bar, 5 mm by 0.4 mm, with both distances at 6 mm. Width must
            // stay at least as large as height, which SetDoubleValue maintains for this type.
            cutmarkwidth = Millimetres(5, units);
            cutmarkheight = Millimetres(0.4, units);
            cutmarkdistx = cutmarkdisty = Millimetres(6, units);
            cutmarktype = 1;
        }
        return true;
    case 6936:
        // An empty name is itself the state that 6936 reports as checked; 6935 is checked for any
        // other name.
        layer.clear();
        return true;
    default:
        // Not a printer's-marks command: nothing was done.
        return false;
    }
}

bool Krizky::GetCommandCheck(int id, bool freeLayout) const
{
    bool customMarkId = false;
    // The custom marks are asked first, and customMarkId tells whether the id is theirs. If it is,
    // their answer is final, even when it is false.
    const bool customChecked = GetCustomMarkCheck(*this, id, customMarkId);
    if (customMarkId)
        return customChecked;
    for (const KindSwitch& kind : KindSwitches)
    {
        if (id != kind.menuId && id != kind.paletteId && (kind.pageId == 0 || id != kind.pageId))
            continue;
        // With the marks off every kind found in this loop shows as unchecked, although its own
        // switch may still be stored as on.
        if (!markson)
            return false;
        switch (kind.menuId)
        {
        case 3823:
            // The conditions for the placements must agree with the defaults in SetMarkKindOn;
            // otherwise a kind just switched on could still be reported as off.
            return regon && (regsheetcentre || regsheetedge || (!freeLayout && regpagecentre));
        case 3825:
            return centreon && (centresheet || (!freeLayout && (centrepage || centregaps)));
        case 3826:
            return inon && (inpageedge || inpagecentre);
        case 3830:
            // Centre lines are never checked in free layout, whatever is stored.
            return !freeLayout && centrelineon && (centrelinevert || centrelinehor);
        default:
            return this->*(kind.on);
        }
    }
    if (id == 3820)
        return markson;
    // Placements report their stored field even while their kind or all marks are off, unlike the
    // kinds above.
    if (const Placement* placement = FindPlacement(id))
        return this->*(placement->field);
    if (const FlagId* flag = FindFlag(id))
        return this->*(flag->field);
    if (const RadioGroup* radio = FindRadio(id))
        return this->*(radio->field) == radio->base + (id - radio->firstId);
    if (id >= FirstKindColourId && id <= LastKindColourId)
    {
        // All four ids of a group are valid here, including the last, which ExecuteCommand does
        // not handle.
        const Barva& colour = this->*(KindColours[(id - FirstKindColourId) / 4]);
        switch ((id - FirstKindColourId) % 4)
        {
        case 0:
            return colour.IsNone();
        case 1:
            return colour.IsBlack();
        case 2:
            return colour.IsRegistration();
        default:
            return IsOtherColour(colour);
        }
    }
    switch (id)
    {
    case 6598:
        return commoncolor.IsBlack();
    case 6599:
        return commoncolor.IsRegistration();
    case 6600:
        return commoncolor.IsCustomColour();
    case 6909:
        return !infocmyk && !infoonlyspot;
    case 6910:
        return infocmyk;
    case 6914:
        return infoonlyspot;
    case 6923:
        return infosidesequal;
    case 6924:
        return !infosidesequal;
    case 6929:
        return cutmarktype == 0;
    case 6930:
        return cutmarktype == 1;
    case 6935:
        return !layer.empty();
    case 6936:
        return layer.empty();
    default:
        return false;
    }
}

bool Krizky::SetMarkCustomColour(const Barva& colour, int slot)
{
    // Slot 0 is the common colour and the multiples of four from 4 to 32 are the kinds, which is
    // the id of the group's fourth entry less 6600. Slot 8, for instance, gives index 8 / 4 - 1 =
    // 1, centrecolor. Other slots leave the pointer null and are refused.
    Barva* target = nullptr;
    if (slot == 0)
        target = &commoncolor;
    else if (slot > 0 && slot <= 32 && slot % 4 == 0)
        target = &(this->*(KindColours[slot / 4 - 1]));
    // An equal colour also returns false, so true always means that the stored colour was
    // replaced.
    if (!target || target->IsEqual(colour))
        return false;
    *target = colour;
    return true;
}

double Krizky::GetDoubleValue(int id, bool* valid, DataProstredi* /*document*/, int /*extra*/) const
{
    // The same protocol is used by all the value getters and setters here: the custom marks see
    // the id first and, when they claim it, their result is returned unchanged.
    bool customMarkId = false;
    const double custom = GetCustomMarkDouble(*this, id, valid, customMarkId);
    if (customMarkId)
        return custom;
    const DoubleField* field = FindDouble(id);
    // An unknown id yields 0.0, which is also a possible value, so a caller can tell them apart
    // only through valid; it may be null if the caller does not care.
    const bool known = field || id == FirstNumberId;
    if (valid)
        *valid = known;
    // The stored first number counts only while infonumberfrom is on; otherwise numbering is
    // reported as starting at 1.
    if (id == FirstNumberId)
        return infonumberfrom ? infofirstnumber : 1;
    if (!field)
        return 0.0;
    // For the bar type the height reads as the smaller of the two sides, so it never appears
    // larger than the width.
    if (id == 6802 && cutmarktype == 1)
        return std::min(cutmarkwidth, cutmarkheight);
    return this->*(field->field);
}

bool Krizky::SetDoubleValue(int32_t threadId, int id, double value, DataProstredi* document,
                            Montaz& imposition)
{
    bool customMarkId = false;
    const bool customChanged =
        SetCustomMarkDouble(*this, threadId, id, value, document, imposition, customMarkId);
    if (customMarkId)
        return customChanged;
    bool valid = false;
    // Compared with the value the getter reports rather than with the raw field, and in the
    // record's unit; an unknown id and an unchanged value both return false.
    const double current = GetDoubleValue(id, &valid, document, 0);
    if (!valid || IsEqualInUnit(current, value, units))
        return false;
    if (id == FirstNumberId)
    {
        // Rounded to the nearest whole number, halves away from zero: 2.5 is stored as 3.
        infofirstnumber = static_cast<int>(std::lround(value));
        return true;
    }
    // Cannot be null here: the getter reported the id as valid, and the only valid id outside the
    // table has already returned.
    const DoubleField* field = FindDouble(id);
    double stored = value;
    // Keeps the bar's width at or above its height. With a width of 5 and a height of 0.4, a width
    // of 0.2 is stored as 0.4 and a height of 8 as 5.
    if (cutmarktype == 1 && id == 6801)
        stored = std::max(value, cutmarkheight);
    else if (cutmarktype == 1 && id == 6802)
        stored = std::min(value, cutmarkwidth);
    this->*(field->field) = stored;
    // While linked, the top distance leads; setting one of the other three changes that one alone.
    if (id == 6794 && bleeddistlinked)
        bleeddistleft = bleeddistbottom = bleeddistright = stored;
    return true;
}

bool Krizky::GetIntValue(int id, int* out) const
{
    bool customMarkId = false;
    const bool customKnown = GetCustomMarkInt(*this, id, out, customMarkId);
    if (customMarkId)
        return customKnown;
    int Krizky::*field = FontField(id);
    if (!field)
        field = ShowOnField(id);
    if (!field)
        return false;
    // A null out is allowed and merely asks whether the id is known.
    if (out)
        *out = this->*field;
    return true;
}

bool Krizky::SetIntValue(int32_t threadId, int id, int value, Montaz& imposition)
{
    bool customMarkId = false;
    const bool customChanged = SetCustomMarkInt(*this, threadId, id, value, imposition, customMarkId);
    if (customMarkId)
        return customChanged;
    if (int Krizky::*font = FontField(id))
    {
        if (this->*font == value)
            return false;
        this->*font = value;
        // Size, style and weight all go into the font, so it is rebuilt after the new value is
        // stored; an unchanged value returns earlier and spares the rebuild.
        BuildInfoFont(threadId);
        return true;
    }
    // Only the palette ids may write. The kind ids that ShowOnField also knows can be read through
    // GetIntValue but are refused here, and within this range its result is never null.
    if (id < 6702 || id > 6710)
        return false;
    int Krizky::*showOn = ShowOnField(id);
    if (this->*showOn == value)
        return false;
    this->*showOn = value;
    return true;
}

bool Krizky::GetTextValue(int id, wxString& out, const Montaz* imposition) const
{
    bool customMarkId = false;
    const bool customFound = GetCustomMarkText(*this, id, out, imposition, customMarkId);
    if (customMarkId)
        return customFound;
    switch (id)
    {
    case 10:
        out = infotext;
        return true;
    case 11:
        // The font name is looked up for the document's requestor, so the imposition is needed
        // here; without one the requestor is 0.
        GetInfoFontName(out, RequestorOf(imposition));
        return true;
    case 12:
        out = strippage.GetFilePath();
        return true;
    case 17:
        out = custompage.GetFilePath();
        return true;
    case 6935:
        out = layer;
        return true;
    default:
        return false;
    }
}

bool Krizky::SetTextValue(int32_t threadId, int id, const wxString& text, Montaz* imposition)
{
    bool customMarkId = false;
    const bool customChanged = SetCustomMarkText(*this, threadId, id, text, imposition, customMarkId);
    if (customMarkId)
        return customChanged;
    switch (id)
    {
    case 10:
        if (infotext == text)
            return false;
        infotext = text;
        return true;
    case 11:
    {
        wxString current;
        // The new name is compared with the one the getter reports for this requestor, and the
        // font is rebuilt only if they differ.
        GetInfoFontName(current, RequestorOf(imposition));
        if (current == text)
            return false;
        SetInfoFontName(text);
        BuildInfoFont(threadId);
        return true;
    }
    // The imposition loads the page and switches its kind on before it
    // sends these, so that the change is recorded.
    case 12:
    case 17:
        return true;
    case 6935:
        // Stored without a comparison, so this returns true even for the same name.
        layer = text;
        return true;
    default:
        return false;
    }
}

bool ExecuteMarksCommand(int32_t thread, int command, int value, const wxString& /*text*/,
                         DataProstredi* document, Montaz& imposition)
{
    // ExecuteCommand needs somewhere to put its undo text; it is dropped here, and the caller
    // learns only whether something was done.
    wxString undoText;
    return imposition.GetKrizky().ExecuteCommand(thread, command, value != 0, undoText, document,
                                                 imposition);
}

bool GetMarksText(const Montaz& imposition, int code, wxString& text)
{
    return imposition.GetKrizky().GetTextValue(code, text, &imposition);
}

bool SetMarksText(int32_t thread, int code, const wxString& text, Montaz& imposition)
{
    return imposition.GetKrizky().SetTextValue(thread, code, text, &imposition);
}
