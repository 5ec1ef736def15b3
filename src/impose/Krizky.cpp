/*
 * Answers which marks a Krizky record has on and with what colour, show-on flags, white margin and
 * dimensions, letting a kind fall back to the common settings. Lookups by id go through KindTable
 * to the members of the kind, while dimensions go through the switch in GetMarkParam. IsEqual
 * compares settings as stored; IsEquivalent mostly compares what the lookups return, and only for
 * marks that are on. The tables of lengths and line widths serve both the unit conversion and
 * IsEqual, so their fields must always be in units and unitslinewidth respectively. MarginRecord
 * stands apart and keeps a maximum for each side.
 */
#include "Krizky.h"

#include "LengthUnit.h"

#include <tuple>

namespace
{

// Where one mark kind keeps its settings; null members fall back to the
// common ones.
struct KindFields
{
    // The main key of the row. The three ids below are further keys to the same row, and 0 there
    // means the kind has no such id.
    int kind;
    int showOnId;
    int colourId;
    int whiteMarginId;
    // The switch of the kind. When null, IsMarkKindOn follows markson alone.
    bool Krizky::*on;
    int Krizky::*showOn;
    Barva Krizky::*colour;
    bool Krizky::*whiteMargin;
    // The flag that makes the kind take the common values. When null there is no such flag, and a
    // kind can then follow the common settings only value by value.
    bool Krizky::*common;
};

// The centre line is spread over three rows that share the switch centrelineon: colour and white
// margin are found under MarkKindCentreLine, the show-on flags under the vertical and horizontal
// kinds. The first matching row wins, so an id must not appear in two rows.
const KindFields KindTable[] = {
    {MarkKindCommon, 0, 0, 0, nullptr, &Krizky::commonshowon, &Krizky::commoncolor,
     &Krizky::commonwhitemargin, nullptr},
    {MarkKindTrim, 6703, 6604, 6634, &Krizky::trimon, &Krizky::trimshowon, &Krizky::trimcolor,
     &Krizky::trimwhitemargin, &Krizky::trimcommon},
    {MarkKindCentre, 6704, 6608, 6635, &Krizky::centreon, &Krizky::centreshowon,
     &Krizky::centrecolor, &Krizky::centrewhitemargin, &Krizky::centrecommon},
    {MarkKindBleed, 6705, 6612, 6636, &Krizky::bleedon, &Krizky::bleedshowon, &Krizky::bleedcolor,
     &Krizky::bleedwhitemargin, &Krizky::bleedcommon},
    {MarkKindReg, 6706, 6616, 6637, &Krizky::regon, &Krizky::regshowon, &Krizky::regcolor,
     &Krizky::regwhitemargin, &Krizky::regcommon},
    {MarkKindIn, 6707, 6620, 6638, &Krizky::inon, &Krizky::inshowon, &Krizky::incolor,
     &Krizky::inwhitemargin, &Krizky::incommon},
    {MarkKindCentreLine, 0, 6624, 6639, &Krizky::centrelineon, nullptr, &Krizky::centrelinecolor,
     &Krizky::centrelinewhitemargin, &Krizky::centrelinecommon},
    {MarkKindCentreLineVert, 6708, 0, 0, &Krizky::centrelineon, &Krizky::centrelinevertshowon,
     nullptr, nullptr, nullptr},
    {MarkKindCentreLineHor, 6709, 0, 0, &Krizky::centrelineon, &Krizky::centrelinehorshowon,
     nullptr, nullptr, nullptr},
    {MarkKindInfo, 6710, 6628, 0, &Krizky::infoon, &Krizky::infoshowon, &Krizky::infotextcolor,
     nullptr, &Krizky::infocommon},
    {MarkKindCutMark, 0, 6632, 0, &Krizky::cutmarkon, nullptr, &Krizky::cutmarkcolor, nullptr,
     &Krizky::cutmarkcommon},
};

// Accepts the kind itself or one of its setting ids, so 6703, 6604 and 6634 all lead to the trim
// row. The tests against 0 keep an id of 0 from matching a row merely because it lacks that
// setting. The result is null for an unknown id, which the callers answer with the common
// settings.
const KindFields* FindKind(int id)
{
    for (const KindFields& k : KindTable)
    {
        if (id == k.kind || (k.showOnId != 0 && id == k.showOnId) ||
            (k.colourId != 0 && id == k.colourId) ||
            (k.whiteMarginId != 0 && id == k.whiteMarginId))
            return &k;
    }
    return nullptr;
}

// False for an unknown kind and for one without a common flag, so callers may pass the result of
// FindKind unchecked.
bool UsesCommon(const Krizky& k, const KindFields* kind)
{
    return kind && kind->common && k.*(kind->common);
}

// A show-on value from 256 to 259 is not a set of flags of its own but means that the common value
// applies; GetShowOn makes the replacement.
bool IsCommonShowOnValue(int value)
{
    return value >= 256 && value <= 259;
}

// Every setting compared by IsEqual except lengths, widths, colours, pages
// and the custom marks.
auto PlainSettings(const Krizky& k)
{
    // The tuple holds references and copies nothing, so it must not outlive the record. Two such
    // tuples are compared member by member in this order.
    return std::tie(k.markson, k.regon, k.trimon, k.bleedon, k.inon, k.centreon, k.colorbaron,
                    k.graybaron, k.stripon, k.centrelineon, k.infoon, k.custpdfon, k.custpdfcorner,
                    k.custpdfmirror, k.cutmarkon, k.cutmarkcorner, k.cutmarkblack, k.cutmarktype,
                    k.bleedbybleed, k.regshape, k.inshape, k.infoshowname, k.regsheetcentre,
                    k.regpagecentre, k.regsheetedge, k.inpagecentre, k.inpageedge, k.colorbarside,
                    k.graybarside, k.stripside, k.infoside, k.stripkind, k.centrelinevert,
                    k.centrelinevertfront, k.centrelinevertback, k.centrelinehor,
                    k.centrelinehorfront, k.centrelinehorback);
}

auto InfoSettings(const Krizky& k)
{
    // Used by both IsEqual and IsEquivalent, so a member added here counts in both comparisons.
    return std::tie(k.infoshowtext, k.infotext, k.infoshownumber, k.infonumberfrom,
                    k.infofirstnumber, k.infosidesequal, k.infoshowcolors, k.infocmyk,
                    k.infoonlyspot, k.infoshowdate, k.infofont, k.infofontsize, k.infofontstyle,
                    k.infofontweight);
}

auto MarginsAndShowOn(const Krizky& k)
{
    // The stored values, without the fallback to the common ones. IsEquivalent asks GetWhiteMargin
    // and GetShowOn for the kinds it resolves.
    return std::tie(k.commonwhitemargin, k.trimwhitemargin, k.centrewhitemargin, k.bleedwhitemargin,
                    k.regwhitemargin, k.inwhitemargin, k.centrelinewhitemargin, k.commonshowon,
                    k.trimshowon, k.centreshowon, k.bleedshowon, k.regshowon, k.inshowon,
                    k.centrelinevertshowon, k.centrelinehorshowon, k.infoshowon);
}

// The 23 lengths (length unit) and the 7 line widths (line-width unit).
double Krizky::*const LengthFields[] = {
    &Krizky::cutmarkheight, &Krizky::cutmarkdistx,    &Krizky::cutmarkdisty,
    &Krizky::custpdfdistx,  &Krizky::custpdfdisty,    &Krizky::cutmarkwidth,
    &Krizky::commonlength,  &Krizky::commondist,      &Krizky::regsize,
    &Krizky::regdist,       &Krizky::trimlength,      &Krizky::trimdist,
    &Krizky::bleedlength,   &Krizky::bleeddist,       &Krizky::bleeddistleft,
    &Krizky::bleeddisttop,  &Krizky::bleeddistbottom, &Krizky::bleeddistright,
    &Krizky::insize,        &Krizky::indist,          &Krizky::centrelength,
    &Krizky::centredist,    &Krizky::centrelinedist};
// A width missing here is neither converted by SetLineWidthUnits nor compared by IsEqual. The cut
// mark's width is not a line width in this sense: it stands among the lengths and follows units.
double Krizky::*const LineWidthFields[] = {
    &Krizky::commonwidth, &Krizky::regwidth,    &Krizky::trimwidth,      &Krizky::bleedwidth,
    &Krizky::inwidth,     &Krizky::centrewidth, &Krizky::centrelinewidth};

// Converts nothing, so both values must already be in the given unit.
bool SameLength(double a, double b, int unit)
{
    return IsEqualInUnit(a, b, unit);
}

} // namespace

// Takes the larger value side by side and never lowers one: left 3 and top 5 raised by left 4 and
// top 2 give left 4 and top 5.
void MarginRecord::Raise(const MarginRecord& other)
{
    RaiseLeft(other.left);
    RaiseRight(other.right);
    RaiseTop(other.top);
    RaiseBottom(other.bottom);
}

void MarginRecord::RaiseLeft(double value)
{
    if (value > left)
        left = value;
}

void MarginRecord::RaiseRight(double value)
{
    if (value > right)
        right = value;
}

void MarginRecord::RaiseTop(double value)
{
    if (value > top)
        top = value;
}

void MarginRecord::RaiseBottom(double value)
{
    if (value > bottom)
        bottom = value;
}

// The kinds given NoColour start out with the common colour, because GetMarkColour replaces a
// colour that is none. The centre line and the cut marks start with a black of their own instead.
Krizky::Krizky(wxWindow* owner_)
    : commoncolor(ColourKindRegistration), trimcolor(NoColour()), centrecolor(NoColour()),
      bleedcolor(NoColour()), regcolor(NoColour()), incolor(NoColour()),
      centrelinecolor(ColourKindBlack), infotextcolor(NoColour()), cutmarkcolor(ColourKindBlack),
      owner(owner_)
{
    lastfont.style = 90;
    lastfont.weight = 90;
    lastfont.size = 12.0;
}

Barva Krizky::NoColour()
{
    Barva colour(ColourKindNone);
    colour.screen = wxColour(0, 0, 0);
    return colour;
}

// Member-wise: the data file takes the settings and not the records, the
// custom marks and pages are copied deeply, and the information-text font
// and screen colour share their reference-counted data.
Krizky::Krizky(const Krizky& other) = default;
Krizky& Krizky::operator=(const Krizky& other) = default;

void Krizky::SetUnits(int newUnit)
{
    // A unit of 0 is ignored, and converting to the present unit is skipped so that repeated calls
    // do not touch the values.
    if (newUnit == 0 || newUnit == units)
        return;
    for (double Krizky::*field : LengthFields)
        ConvertUnitInPlace(&(this->*field), units, newUnit);
    // The two pages carry lengths too and must change with the fields, or one record would mix two
    // units.
    strippage.ConvertUnits(units, newUnit);
    custompage.ConvertUnits(units, newUnit);
    custommarks.SetUnits(newUnit);
    // Set last, since the conversions above still need the old unit.
    units = newUnit;
}

// Line widths have a unit of their own, so this leaves the lengths alone, just as SetUnits leaves
// the widths. The custom marks are told as well, to keep their lines in step with the record.
void Krizky::SetLineWidthUnits(int newUnit)
{
    if (newUnit == 0 || newUnit == unitslinewidth)
        return;
    for (double Krizky::*field : LineWidthFields)
        ConvertUnitInPlace(&(this->*field), unitslinewidth, newUnit);
    custommarks.SetLineUnits(newUnit);
    unitslinewidth = newUnit;
}

// Compares stored settings whether or not their mark is on, so two records that differ only in the
// length of a switched-off mark are unequal here, while IsEquivalent can still accept them.
bool Krizky::IsEqual(const Krizky& o) const
{
    if (PlainSettings(*this) != PlainSettings(o) || InfoSettings(*this) != InfoSettings(o) ||
        MarginsAndShowOn(*this) != MarginsAndShowOn(o))
        return false;
    if (centrepage != o.centrepage || centresheet != o.centresheet || centregaps != o.centregaps)
        return false;
    // Lengths go through SameLength and not through the tuples above, where they would be compared
    // exactly as doubles. The unit is this record's, so both records need to be in the same one.
    for (double Krizky::*field : LengthFields)
    {
        if (!SameLength(this->*field, o.*field, units))
            return false;
    }
    for (double Krizky::*field : LineWidthFields)
    {
        if (!SameLength(this->*field, o.*field, unitslinewidth))
            return false;
    }
    if (!custompage.IsEqual(o.custompage) || !strippage.IsEqual(o.strippage))
        return false;
    const Barva Krizky::*colours[] = {
        &Krizky::commoncolor,     &Krizky::trimcolor,     &Krizky::centrecolor,
        &Krizky::bleedcolor,      &Krizky::regcolor,      &Krizky::incolor,
        &Krizky::centrelinecolor, &Krizky::infotextcolor, &Krizky::cutmarkcolor};
    for (const Barva Krizky::*colour : colours)
    {
        if (!(this->*colour).IsEqual(o.*colour))
            return false;
    }
    // The custom marks are compared even when they are switched off in both records.
    return custmarkson == o.custmarkson && layer == o.layer && custommarks.IsEqual(o.custommarks);
}

// Goes kind by kind: the switches must agree, and the settings are looked at only if the kind is
// on. With markson off in both records just the common settings are skipped; the switches of the
// single kinds must still agree.
bool Krizky::IsEquivalent(const Krizky& o) const
{
    // This record's units are used for the values of both, and nothing is converted, so the two
    // records must share their units.
    const int u = units;
    const int w = unitslinewidth;
    Param mine;
    Param theirs;
    // Only a placeholder: GetMarkParam reads the area for ids 6587 and 6588 alone, and neither is
    // asked for here.
    const FRect none;
    // The effective values of one kind in both records.
    auto sameKind = [&](int kindId, int paramId, bool withParam)
    {
        // The two ids belong to different lookups: kindId is searched in KindTable, paramId
        // chooses a case in GetMarkParam. As both sides are resolved first, a trim mark that
        // follows the common values equals one whose own values happen to be the same.
        if (!GetMarkColour(kindId)->IsEqual(*o.GetMarkColour(kindId)) ||
            GetWhiteMargin(kindId) != o.GetWhiteMargin(kindId) ||
            GetShowOn(kindId) != o.GetShowOn(kindId))
            return false;
        if (!withParam)
            return true;
        GetMarkParam(mine, paramId, none);
        o.GetMarkParam(theirs, paramId, none);
        return SameLength(mine.width, theirs.width, w) &&
               SameLength(mine.length, theirs.length, u) && SameLength(mine.dist, theirs.dist, u);
    };

    if (markson != o.markson)
        return false;
    // The common settings count as soon as marks are on, even if no kind that is on follows them.
    if (markson &&
        (!SameLength(commonlength, o.commonlength, u) || !commoncolor.IsEqual(o.commoncolor) ||
         commonwhitemargin != o.commonwhitemargin || commonshowon != o.commonshowon ||
         !SameLength(commonwidth, o.commonwidth, w) || !SameLength(commondist, o.commondist, u)))
        return false;

    if (regon != o.regon)
        return false;
    if (regon && (regshape != o.regshape || regsheetcentre != o.regsheetcentre ||
                  regpagecentre != o.regpagecentre || regsheetedge != o.regsheetedge ||
                  !sameKind(MarkKindReg, 3823, true)))
        return false;

    if (trimon != o.trimon)
        return false;
    if (trimon && !sameKind(MarkKindTrim, 3821, true))
        return false;

    if (bleedon != o.bleedon)
        return false;
    if (bleedon)
    {
        GetMarkParam(mine, 3822, none);
        o.GetMarkParam(theirs, 3822, none);
        if (!SameLength(mine.width, theirs.width, w) ||
            !SameLength(mine.length, theirs.length, u) || !SameLength(mine.dist, theirs.dist, u))
            return false;
        // The flag has to agree before the next test, which reads it from this record only and
        // lets it stand for both.
        if (bleedbybleed != o.bleedbybleed)
            return false;
        if (!bleedbybleed && (!SameLength(bleeddistleft, o.bleeddistleft, u) ||
                              !sameKind(MarkKindBleed, 3822, false) ||
                              !SameLength(bleeddisttop, o.bleeddisttop, u) ||
                              !SameLength(bleeddistbottom, o.bleeddistbottom, u) ||
                              !SameLength(bleeddistright, o.bleeddistright, u)))
            return false;
    }

    if (inon != o.inon)
        return false;
    if (inon && (inshape != o.inshape || inpagecentre != o.inpagecentre ||
                 inpageedge != o.inpageedge || !sameKind(MarkKindIn, 3826, true)))
        return false;

    if (centreon != o.centreon)
        return false;
    if (centreon && (!sameKind(MarkKindCentre, 3825, true) || centresheet != o.centresheet ||
                     centrepage != o.centrepage || centregaps != o.centregaps))
        return false;

    if (colorbaron != o.colorbaron || (colorbaron && colorbarside != o.colorbarside))
        return false;
    if (graybaron != o.graybaron || (graybaron && graybarside != o.graybarside))
        return false;

    if (stripon != o.stripon)
        return false;
    if (stripon &&
        (stripside != o.stripside || !strippage.IsEqual(o.strippage) || stripkind != o.stripkind))
        return false;

    if (custpdfon != o.custpdfon)
        return false;
    if (custpdfon &&
        (custpdfcorner != o.custpdfcorner || !custompage.IsEqual(o.custompage) ||
         custpdfmirror != o.custpdfmirror || !SameLength(custpdfdistx, o.custpdfdistx, u) ||
         !SameLength(custpdfdisty, o.custpdfdisty, u)))
        return false;

    if (cutmarkon != o.cutmarkon)
        return false;
    // The colour is the resolved one, so a cut mark following the common colour can match one with
    // that colour of its own. The cut mark's width is compared as a length, in u.
    if (cutmarkon && (cutmarkcorner != o.cutmarkcorner || cutmarkblack != o.cutmarkblack ||
                      cutmarktype != o.cutmarktype ||
                      !GetMarkColour(MarkKindCutMark)->IsEqual(*o.GetMarkColour(MarkKindCutMark)) ||
                      !SameLength(cutmarkwidth, o.cutmarkwidth, u) ||
                      !SameLength(cutmarkheight, o.cutmarkheight, u) ||
                      !SameLength(cutmarkdistx, o.cutmarkdistx, u) ||
                      !SameLength(cutmarkdisty, o.cutmarkdisty, u)))
        return false;

    if (centrelineon != o.centrelineon)
        return false;
    // Distance and width are compared as stored, because GetMarkParam gives the centre line no
    // common values for them. Colour and white margin can come from the common settings and are
    // therefore looked up.
    if (centrelineon &&
        (centrelinevert != o.centrelinevert || centrelinehor != o.centrelinehor ||
         !GetMarkColour(MarkKindCentreLine)->IsEqual(*o.GetMarkColour(MarkKindCentreLine)) ||
         GetWhiteMargin(MarkKindCentreLine) != o.GetWhiteMargin(MarkKindCentreLine) ||
         centrelinevertshowon != o.centrelinevertshowon ||
         centrelinehorshowon != o.centrelinehorshowon ||
         !SameLength(centrelinedist, o.centrelinedist, u) ||
         !SameLength(centrelinewidth, o.centrelinewidth, w)))
        return false;

    if (infoon != o.infoon)
        return false;
    if (infoon)
    {
        // With infocommon set the side counts as 2, whatever infoside holds. A record with
        // infocommon and infoside 0 therefore matches one without infocommon whose infoside is 2.
        const int side = infocommon ? 2 : infoside;
        const int otherSide = o.infocommon ? 2 : o.infoside;
        if (infoshowname != o.infoshowname ||
            !GetMarkColour(MarkKindInfo)->IsEqual(*o.GetMarkColour(MarkKindInfo)) ||
            GetShowOn(MarkKindInfo) != o.GetShowOn(MarkKindInfo) || side != otherSide ||
            InfoSettings(*this) != InfoSettings(o))
            return false;
    }

    // Unlike in IsEqual, the list of custom marks matters only while it is switched on.
    if (custmarkson != o.custmarkson || (custmarkson && !custommarks.IsEqual(o.custommarks)))
        return false;
    return layer == o.layer;
}

bool Krizky::HasActiveMarks() const
{
    // Only switches are read: custmarkson counts even if the list of custom marks is empty, and no
    // kind counts while markson is off.
    return markson && (regon || trimon || bleedon || inon || centreon || colorbaron || graybaron ||
                       stripon || centrelineon || infoon || custpdfon || cutmarkon || custmarkson);
}

bool Krizky::HasBookletPageMarks() const
{
    if (!IsCustomMarksOn())
        return false;
    for (int i = 0; i < custommarks.GetCount(); ++i)
    {
        // Only marks placed on the pages keep a booklet's fill going over
        // blank sides; a mark on the sheet numbers the sheets it gets.
        const CustomMark& mark = *custommarks.GetMark(i);
        // The conditions must all hold for the same mark, and one such mark is enough.
        if ((mark.kind == CustomMark::KindNumber || mark.IsVariable()) && mark.bookletFlag &&
            mark.onGroupFlag && mark.IsOnPositions())
            return true;
    }
    return false;
}

// Tells whether the settings stay within what a mode allows; modes other than 1 and 2 allow
// everything. The lists here and in ApplyWorkingMode have to change together, so that settings put
// through that method fit the same mode.
bool Krizky::FitsInterfaceMode(int mode) const
{
    if (mode == 1)
    {
        // With the marks off the remaining settings do not matter, so even a record with bleedon
        // set fits.
        if (!markson)
            return true;
        if (bleedon || inon || centreon || colorbaron || graybaron || stripon)
            return false;
        // Registration, trim and information marks may be on in mode 1, but only with the common
        // settings.
        return !centrelineon && regcommon && trimcommon && infocommon && !custpdfon && !cutmarkon;
    }
    if (mode == 2)
        return !(markson && (inon || stripon || centrelineon || custpdfon));
    return true;
}

// Clears what the mode does not allow and keeps no record of it, so going back to another mode
// does not bring the marks back. Dimensions, colours, markson and the custom marks are left as
// they are.
void Krizky::ApplyWorkingMode(int mode)
{
    if (mode != 1 && mode != 2)
        return;
    inon = false;
    stripon = false;
    centrelineon = false;
    custpdfon = false;
    // Mode 2 forbids just the four kinds above; mode 1 forbids these and the ones below.
    if (mode == 2)
        return;
    bleedon = false;
    centreon = false;
    colorbaron = false;
    graybaron = false;
    cutmarkon = false;
    regcommon = true;
    trimcommon = true;
    infocommon = true;
}

// Returns the flags in force for an id. The common value applies to an unknown id, to a kind
// without flags of its own such as the cut marks, to a kind whose common flag is set, and to an
// own value from 256 to 259.
int Krizky::GetShowOn(int id) const
{
    const KindFields* kind = FindKind(id);
    if (!kind || !kind->showOn || kind->kind == MarkKindCommon)
        return commonshowon;
    const int own = this->*(kind->showOn);
    // The vertical and horizontal centre lines have no common flag, so a value in that range is
    // their one way to follow the common setting: an own value of 257 gives commonshowon.
    if (IsCommonShowOnValue(own) || UsesCommon(*this, kind))
        return commonshowon;
    return own;
}

bool Krizky::IsMarkKindOn(int id) const
{
    if (!markson)
        return false;
    const KindFields* kind = FindKind(id);
    // An unknown id and the common kind have no switch, so they count as on whenever markson is
    // set.
    if (!kind || !kind->on)
        return true;
    return this->*(kind->on);
}

// A mark is shown if its flags share one of the two lowest bits with sideFlags and, besides that,
// either contain 4 or share one of the bits 8 to 64 with them. Both halves must hold.
bool Krizky::IsShownOnSide(int id, int sideFlags, bool hasGroups, bool rulesOff) const
{
    // Comes before the switches, so rulesOff shows even a mark that is off.
    if (rulesOff)
        return true;
    if (!IsMarkKindOn(id))
        return false;
    int flags = GetShowOn(id);
    // Without groups the bits 32 and 64 are widened by 4, which passes the placement half of the
    // test. Flags 33 against sideFlags 9 fail with groups, but without them become 37 and pass, as
    // both contain bit 1.
    if (!hasGroups && (flags & (32 | 64)) != 0)
        flags |= 4;
    return ((flags & 4) != 0 || (flags & sideFlags & 0x78) != 0) && (flags & sideFlags & 3) != 0;
}

// Never returns null. The pointer leads into this record, so it is valid only as long as the
// record is.
const Barva* Krizky::GetMarkColour(int id) const
{
    const KindFields* kind = FindKind(id);
    if (!kind || !kind->colour)
        return &commoncolor;
    const Barva& own = this->*(kind->colour);
    // A kind may have no common flag set and still no colour of its own; it then takes the common
    // colour as well.
    if (UsesCommon(*this, kind) || own.IsNone())
        return &commoncolor;
    return &own;
}

// Removing const is allowed because this record is not const here. The result may be the common
// colour itself, and a change made through it then reaches every kind that falls back to it.
Barva* Krizky::GetMarkColour(int id)
{
    return const_cast<Barva*>(static_cast<const Krizky*>(this)->GetMarkColour(id));
}

// The information marks, the cut marks and the two directions of the centre line have no white
// margin of their own and get the common one.
bool Krizky::GetWhiteMargin(int id) const
{
    const KindFields* kind = FindKind(id);
    if (!kind || !kind->whiteMargin || UsesCommon(*this, kind))
        return commonwhitemargin;
    return this->*(kind->whiteMargin);
}

// Fills out and returns the same object, for use within an expression. The ids are those of the
// switch below and are not looked up in KindTable. The area matters only for the centre lines and
// must be in the record's length unit, since centrelinedist is added to it.
Param& Krizky::GetMarkParam(Param& out, int id, const FRect& area) const
{
    // Takes the three values together from the common settings or from the kind, never a mixture.
    auto triple = [&](bool common, double width, double length, double dist)
    {
        if (common)
            out = Param(commonwidth, commonlength, commondist);
        else
            out = Param(width, length, dist);
    };
    switch (id)
    {
    case 3821:
    case 6597:
        triple(trimcommon, trimwidth, trimlength, trimdist);
        break;
    case 3822:
        triple(bleedcommon, bleedwidth, bleedlength, bleeddist);
        break;
    case 3823:
        triple(regcommon, regwidth, regsize, regdist);
        break;
    case 3825:
        triple(centrecommon, centrewidth, centrelength, centredist);
        break;
    case 3826:
        triple(incommon, inwidth, insize, indist);
        break;
    case 6587:
        // The third value is a starting coordinate here and not a distance. An area with y 10 and
        // height 100 and a centrelinedist of 5 give a length of 90 starting at 15.
        out = Param(centrelinewidth, area.height - 2 * centrelinedist, area.y + centrelinedist);
        break;
    case 6588:
        // The same along the other axis: x 0, width 200 and a centrelinedist of 5 give 190
        // starting at 5.
        out = Param(centrelinewidth, area.width - 2 * centrelinedist, area.x + centrelinedist);
        break;
    default:
        // An unknown id leaves out as the caller passed it, so a reused object would still hold
        // the values of the call before.
        break;
    }
    return out;
}
