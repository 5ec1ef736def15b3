/*
 * Holds text formatting as records in which colour, outline, face, weight, style and size are each
 * specified or left open, with two values per kind. The second value can serve as memory:
 * SaveOuter puts the surrounding value there before a format takes effect, RestoreOuter brings it
 * back afterwards, and SetChange stores the new value first and the old one second. Comparing and
 * merging go kind by kind, steered by the has flags. A record travels with both sets through a
 * binary stream, but with its first set only through a tagged DataFile. The list looks records up
 * by id.
 */
#include "TextAttr.h"

#include "DataFile.h"
#include "LengthUnit.h"
#include "MontazView.h"

#include <wx/datstrm.h>

#include <cmath>

namespace
{

constexpr int ListBlockTag = static_cast<int>(0x8000001Au);
constexpr int RecordBlockTag = static_cast<int>(0x8000001Bu);

// Save and Load share these numbers: if one changes, values in files already saved are no longer
// found under it.
constexpr int TagCount = 543;
constexpr int TagHasColour = 544;
constexpr int TagHasOutline = 545;
constexpr int TagHasFace = 546;
constexpr int TagHasSize = 547;
constexpr int TagHasWeight = 548;
constexpr int TagHasStyle = 549;
constexpr int TagFaceName = 552;
constexpr int TagSize = 553;
constexpr int TagWeight = 554;
constexpr int TagStyle = 555;
constexpr int TagId = 556;
constexpr int TagOutlineWidth = 558;

// Apply and GetSpecifiedKinds walk this table, so a kind left out of it would be neither merged
// nor listed. Its order is the order of the kinds GetSpecifiedKinds returns.
constexpr int AllKinds[] = {TextAttr::KindColour, TextAttr::KindOutline, TextAttr::KindFace,
                            TextAttr::KindWeight, TextAttr::KindStyle,   TextAttr::KindSize};

bool Near(double a, double b)
{
    // Inclusive: a difference of exactly Tolerance still counts as equal, in step with the > tests
    // in SizeDiffers and OutlineDiffers.
    return std::fabs(a - b) <= TextAttr::Tolerance;
}

// Records the lack of a colour as a defined choice rather than an unset one. The screen colour is
// updated last, after both flags are in place.
void MakeNoColour(Barva& colour)
{
    colour.none = true;
    colour.defined = true;
    colour.UpdateScreenColour();
}

} // namespace

// The two flags combine by OR: bold with italic gives both, and any other weight or style code
// contributes 0.
int FontFlagsFromCodes(int weight, int style)
{
    return (weight == FontWeightBold ? FontFlagBold : 0) |
           (style == FontStyleItalic ? FontFlagItalic : 0);
}

TextAttr::TextAttr(const Barva& colour_, int id_, const Barva& colour2_)
    : colour(colour_), colour2(colour2_), hasColour(true), id(id_)
{
}

TextAttr::TextAttr(int id_, bool firstSetActive_) : firstSetActive(firstSetActive_), id(id_) {}

// Specifies all six kinds and fills both sets alike, so the values read are the same whichever set
// is active.
TextAttr::TextAttr(const Barva& colour_, const Barva& outlineColour_, const double& outlineWidth_,
                   const wxString& faceName_, const int& weight_, const int& style_,
                   const double& size_)
    : colour(colour_), outlineColour(outlineColour_), colour2(colour_),
      outlineColour2(outlineColour_), hasColour(true), hasOutline(true), faceName(faceName_),
      faceName2(faceName_), weight(weight_), weight2(weight_), hasWeight(true), hasStyle(true),
      hasSize(true), hasFace(true), style(style_), style2(style_), size(size_),
      outlineWidth(outlineWidth_), size2(size_), outlineWidth2(outlineWidth_)
{
}

// Reads by position, without tags, so the order and width of the fields must mirror Write exactly;
// a field added to one must go to the same place in the other.
TextAttr::TextAttr(wxDataInputStream& in)
{
    id = static_cast<int>(in.Read32());
    colour.ReadRaw(in);
    outlineColour.ReadRaw(in);
    colour2.ReadRaw(in);
    outlineColour2.ReadRaw(in);
    const unsigned flags = in.Read8();
    // For example, 0x23 is 0x01 + 0x02 + 0x20: the first set is active, and colour and size are
    // specified.
    firstSetActive = (flags & 0x01) != 0;
    hasColour = (flags & 0x02) != 0;
    hasOutline = (flags & 0x04) != 0;
    hasWeight = (flags & 0x08) != 0;
    hasStyle = (flags & 0x10) != 0;
    hasSize = (flags & 0x20) != 0;
    hasFace = (flags & 0x40) != 0;
    weight = in.Read8();
    weight2 = in.Read8();
    style = in.Read8();
    style2 = in.Read8();
    faceName = in.ReadString();
    faceName2 = in.ReadString();
    size = in.ReadDouble();
    outlineWidth = in.ReadDouble();
    size2 = in.ReadDouble();
    outlineWidth2 = in.ReadDouble();
    ascent = in.ReadDouble();
}

void TextAttr::Write(wxDataOutputStream& out) const
{
    out.Write32(static_cast<wxUint32>(id));
    colour.WriteRaw(out);
    outlineColour.WriteRaw(out);
    colour2.WriteRaw(out);
    outlineColour2.WriteRaw(out);
    unsigned flags = 0;
    flags |= firstSetActive ? 0x01u : 0u;
    flags |= hasColour ? 0x02u : 0u;
    flags |= hasOutline ? 0x04u : 0u;
    flags |= hasWeight ? 0x08u : 0u;
    flags |= hasStyle ? 0x10u : 0u;
    flags |= hasSize ? 0x20u : 0u;
    flags |= hasFace ? 0x40u : 0u;
    out.Write8(static_cast<wxUint8>(flags));
    // Weight and style codes take one byte each, so codes from 0 to 255 come back unchanged.
    out.Write8(static_cast<wxUint8>(weight & 0xFF));
    out.Write8(static_cast<wxUint8>(weight2 & 0xFF));
    out.Write8(static_cast<wxUint8>(style & 0xFF));
    out.Write8(static_cast<wxUint8>(style2 & 0xFF));
    out.WriteString(faceName);
    out.WriteString(faceName2);
    out.WriteDouble(size);
    out.WriteDouble(outlineWidth);
    out.WriteDouble(size2);
    out.WriteDouble(outlineWidth2);
    out.WriteDouble(ascent);
}

double TextAttr::GetOutlineWidth() const
{
    // An outline without a colour has width 0 whatever number is stored. Two such outlines with
    // stored widths 0.5 and 1 therefore compare as equally wide.
    if (GetOutlineColour().IsNone())
        return 0.0;
    return firstSetActive ? outlineWidth : outlineWidth2;
}

// Looks at the first set even when the second is active; SetChange needs this because it compares
// first values.
double TextAttr::FirstOutlineWidth() const
{
    return outlineColour.IsNone() ? 0.0 : outlineWidth;
}

bool TextAttr::HasAnySpecified() const
{
    return hasColour || hasOutline || HasFontSpecified();
}

bool TextAttr::IsKindSpecified(int kind) const
{
    switch (kind)
    {
    case KindColour:
        return hasColour;
    case KindOutline:
        return hasOutline;
    case KindFace:
        return hasFace;
    case KindWeight:
        return hasWeight;
    case KindStyle:
        return hasStyle;
    case KindSize:
        return hasSize;
    // An unknown kind counts as unspecified, which makes ApplyKind do nothing for it.
    default:
        return false;
    }
}

std::vector<int> TextAttr::GetSpecifiedKinds() const
{
    std::vector<int> kinds;
    for (int kind : AllKinds)
        if (IsKindSpecified(kind))
            kinds.push_back(kind);
    return kinds;
}

// Like the other setters here, replaces both sets and marks the kind as specified. Assigning the
// fields directly would leave the flag as it was, and comparing and merging would go by the old
// flag.
void TextAttr::SetFaceName(const wxString& first, const wxString& second)
{
    faceName = first;
    faceName2 = second;
    hasFace = true;
}

void TextAttr::SetWeight(int first, int second)
{
    weight = first;
    weight2 = second;
    hasWeight = true;
}

void TextAttr::SetStyle(int first, int second)
{
    style = first;
    style2 = second;
    hasStyle = true;
}

void TextAttr::SetSize(double first, double second)
{
    size = first;
    size2 = second;
    hasSize = true;
}

// Each set is judged by its own width: with widths 0 and 0.5 the first colour becomes none and the
// second is kept. With keepColour a zero width leaves the colour alone.
void TextAttr::SetOutline(const Barva& first, double width, const Barva& second, double width2,
                          bool keepColour)
{
    outlineColour = first;
    outlineColour2 = second;
    if (width == 0.0 && !keepColour)
        MakeNoColour(outlineColour);
    if (width2 == 0.0 && !keepColour)
        MakeNoColour(outlineColour2);
    outlineWidth = width;
    outlineWidth2 = width2;
    hasOutline = true;
}

// Compares only which kinds are specified, not their values.
bool TextAttr::HasSameSpecified(const TextAttr& other) const
{
    return hasColour == other.hasColour && hasOutline == other.hasOutline &&
           hasFace == other.hasFace && hasSize == other.hasSize && hasWeight == other.hasWeight &&
           hasStyle == other.hasStyle;
}

bool TextAttr::IsFaceEqual(const TextAttr& other) const
{
    // Two records that both leave the face open are equal even if their stored names differ; one
    // open and one specified are not. The weight, style, size and outline tests follow the same
    // rule.
    return hasFace == other.hasFace && (!hasFace || GetFaceName() == other.GetFaceName());
}

bool TextAttr::IsWeightEqual(const TextAttr& other) const
{
    return hasWeight == other.hasWeight && (!hasWeight || GetWeight() == other.GetWeight());
}

bool TextAttr::IsStyleEqual(const TextAttr& other) const
{
    return hasStyle == other.hasStyle && (!hasStyle || GetStyle() == other.GetStyle());
}

bool TextAttr::IsSizeEqual(const TextAttr& other) const
{
    return hasSize == other.hasSize && (!hasSize || Near(GetSize(), other.GetSize()));
}

bool TextAttr::IsOutlineEqual(const TextAttr& other) const
{
    if (hasOutline != other.hasOutline)
        return false;
    if (!hasOutline)
        return true;
    return GetOutlineColour().IsSameAsOverprint(other.GetOutlineColour()) &&
           Near(GetOutlineWidth(), other.GetOutlineWidth());
}

bool TextAttr::IsEqual(const TextAttr& other) const
{
    if (hasColour != other.hasColour)
        return false;
    if (hasColour && !GetColour().IsSameAsOverprint(other.GetColour()))
        return false;
    return IsFaceEqual(other) && IsWeightEqual(other) && IsStyleEqual(other) &&
           IsSizeEqual(other) && IsOutlineEqual(other);
}

// One-sided, unlike IsEqual: only the kinds specified here must be present in other with the same
// value. A record with just size 10 matches one with size 10 and a bold weight, though the two are
// not equal. A record that specifies nothing matches any other.
bool TextAttr::Matches(const TextAttr& other) const
{
    if (hasColour && !(other.hasColour && GetColour().IsSameAsOverprint(other.GetColour())))
        return false;
    if (hasOutline &&
        !(other.hasOutline && GetOutlineColour().IsSameAsOverprint(other.GetOutlineColour()) &&
          Near(GetOutlineWidth(), other.GetOutlineWidth())))
        return false;
    if (hasFace && !(other.hasFace && GetFaceName() == other.GetFaceName()))
        return false;
    if (hasWeight && !(other.hasWeight && GetWeight() == other.GetWeight()))
        return false;
    if (hasStyle && !(other.hasStyle && GetStyle() == other.GetStyle()))
        return false;
    if (hasSize && !(other.hasSize && Near(GetSize(), other.GetSize())))
        return false;
    return true;
}

// Does not ask hasOutline. As the record's own width reads as 0 when its outline colour is none, a
// caller comparing a none colour must pass width 0 or ignoreWidth to get false.
bool TextAttr::OutlineDiffers(const Barva& colour_, double width, bool ignoreWidth) const
{
    if (!GetOutlineColour().IsSameAsOverprint(colour_))
        return true;
    return !ignoreWidth && std::fabs(width - GetOutlineWidth()) > Tolerance;
}

bool TextAttr::FontDiffers(const wxString& face, int weight_, int style_, double size_) const
{
    // A kind left open here never counts as a difference.
    return (hasFace && GetFaceName() != face) || (hasWeight && GetWeight() != weight_) ||
           (hasStyle && GetStyle() != style_) || SizeDiffers(size_);
}

bool TextAttr::SizeDiffers(double size_) const
{
    return hasSize && std::fabs(GetSize() - size_) > Tolerance;
}

// Copies the kind without asking whether other specifies it, so the callers test that first. The
// first set here receives the value other's getter returns, the second set other's second value.
void TextAttr::TakeKind(const TextAttr& other, int kind)
{
    switch (kind)
    {
    case KindColour:
        colour = other.GetColour();
        colour2 = other.colour2;
        hasColour = true;
        break;
    case KindOutline:
        // The width comes through GetOutlineWidth, so a none colour arrives with width 0, and
        // SetOutline then keeps the first colour none.
        SetOutline(other.GetOutlineColour(), other.GetOutlineWidth(), other.outlineColour2,
                   other.outlineWidth2, false);
        break;
    case KindFace:
        SetFaceName(other.GetFaceName(), other.faceName2);
        break;
    case KindWeight:
        SetWeight(other.GetWeight(), other.weight2);
        break;
    case KindStyle:
        SetStyle(other.GetStyle(), other.style2);
        break;
    case KindSize:
        SetSize(other.GetSize(), other.size2);
        break;
    default:
        break;
    }
}

// Kinds that other leaves open keep their present value and flag here; the specified ones are
// overwritten.
void TextAttr::Apply(const TextAttr& other)
{
    for (int kind : AllKinds)
        if (other.IsKindSpecified(kind))
            TakeKind(other, kind);
}

void TextAttr::ApplyKind(const TextAttr& other, int kind)
{
    if (other.IsKindSpecified(kind))
        TakeKind(other, kind);
}

// Called on a format before it is applied to current: remembers the values it is about to cover.
// With current at size 10 and a format of size 14, size2 becomes 10. A kind missing from either
// side keeps its old second value.
void TextAttr::SaveOuter(const TextAttr& current)
{
    if (hasColour && current.hasColour)
        colour2 = current.GetColour();
    if (hasOutline && current.hasOutline)
    {
        outlineColour2 = current.GetOutlineColour();
        outlineWidth2 = current.GetOutlineWidth();
    }
    if (hasFace && current.hasFace)
        faceName2 = current.GetFaceName();
    if (hasWeight && current.hasWeight)
        weight2 = current.GetWeight();
    if (hasStyle && current.hasStyle)
        style2 = current.GetStyle();
    if (hasSize && current.hasSize)
        size2 = current.GetSize();
}

// The counterpart of SaveOuter: a format whose size2 was saved as 10 sets size back to 10. Nested
// formats must be undone innermost first. If 14 was put over 10 and 20 over 14, undoing gives 14,
// then 10; in the other order 14 would remain.
void TextAttr::RestoreOuter(const TextAttr& format)
{
    if (format.hasColour)
        colour = format.colour2;
    // Assigned directly rather than through SetOutline, so a saved colour with width 0 is not
    // turned into none.
    if (format.hasOutline)
    {
        outlineColour = format.outlineColour2;
        outlineWidth = format.outlineWidth2;
    }
    if (format.hasFace)
        faceName = format.faceName2;
    if (format.hasWeight)
        weight = format.weight2;
    if (format.hasStyle)
        style = format.style2;
    if (format.hasSize)
        size = format.size2;
}

void TextAttr::Unspecify(const TextAttr& other)
{
    if (other.hasColour)
        hasColour = false;
    if (other.hasOutline)
        hasOutline = false;
    if (other.hasFace)
    {
        // The names are emptied as well as the flag, because Save and Write put out the face name
        // whatever the flag says.
        hasFace = false;
        faceName.clear();
        faceName2.clear();
    }
    if (other.hasWeight)
        hasWeight = false;
    if (other.hasStyle)
        hasStyle = false;
    if (other.hasSize)
        hasSize = false;
}

// Turns this record into the step from oldAttr to newAttr: sizes 10 and 12 give size 12 and size2
// 10, while equal sizes leave the kind unspecified. It reads the first sets, whichever set is
// active. A kind that either side leaves open is not touched, so what this record held for it
// stays.
void TextAttr::SetChange(const TextAttr& oldAttr, const TextAttr& newAttr)
{
    if (oldAttr.hasColour && newAttr.hasColour)
    {
        if (oldAttr.colour.IsSameAsOverprint(newAttr.colour))
            hasColour = false;
        else
        {
            // Overwritten before oldAttr.colour is read, so oldAttr must be a different record
            // from this one.
            colour = newAttr.colour;
            colour2 = oldAttr.colour;
            hasColour = true;
        }
    }
    if (oldAttr.hasOutline && newAttr.hasOutline)
    {
        // Compared as 0 where the colour is none, so a leftover stored width does not register as
        // a change.
        const double oldWidth = oldAttr.FirstOutlineWidth();
        const double newWidth = newAttr.FirstOutlineWidth();
        if (oldAttr.outlineColour.IsSameAsOverprint(newAttr.outlineColour) &&
            std::fabs(oldWidth - newWidth) < Tolerance)
            hasOutline = false;
        else
            SetOutline(newAttr.outlineColour, newAttr.outlineWidth, oldAttr.outlineColour,
                       oldAttr.outlineWidth, false);
    }
    if (oldAttr.hasFace && newAttr.hasFace)
    {
        if (oldAttr.faceName == newAttr.faceName)
        {
            hasFace = false;
            faceName.clear();
            faceName2.clear();
        }
        else
            SetFaceName(newAttr.faceName, oldAttr.faceName);
    }
    if (oldAttr.hasWeight && newAttr.hasWeight)
    {
        if (oldAttr.weight == newAttr.weight)
            hasWeight = false;
        else
            SetWeight(newAttr.weight, oldAttr.weight);
    }
    if (oldAttr.hasStyle && newAttr.hasStyle)
    {
        if (oldAttr.style == newAttr.style)
            hasStyle = false;
        else
            SetStyle(newAttr.style, oldAttr.style);
    }
    if (oldAttr.hasSize && newAttr.hasSize)
    {
        if (std::fabs(oldAttr.size - newAttr.size) < Tolerance)
            hasSize = false;
        else
            SetSize(newAttr.size, oldAttr.size);
    }
}

// Both sets are checked separately and whatever hasFace says, so a remembered outer name is
// renamed too.
void TextAttr::ReplaceFaceName(const wxString& oldName, const wxString& newName)
{
    if (faceName == oldName)
        faceName = newName;
    if (faceName2 == oldName)
        faceName2 = newName;
}

// Works in place and must run once per record: a second call would take the converted sizes for
// points and multiply by the scale again. Both sets are converted, so values restored later are in
// the same unit.
void TextAttr::ConvertSizes(const MontazView& view, int unit, int outlineUnit)
{
    if (hasSize)
    {
        size = ConvertUnit(size, UnitPoint, unit) * view.scale;
        size2 = ConvertUnit(size2, UnitPoint, unit) * view.scale;
    }
    if (hasOutline)
    {
        outlineWidth = ConvertUnit(outlineWidth, outlineUnit, unit) * view.scale;
        outlineWidth2 = ConvertUnit(outlineWidth2, outlineUnit, unit) * view.scale;
    }
}

// Writes the first set only; remembered second values and the active-set flag are not stored. The
// plain values go out even for open kinds, the colours only for specified ones.
void TextAttr::Save(DataFile& file) const
{
    file.PutUInt(0, RecordBlockTag);
    file.PutUInt(static_cast<unsigned>(id), TagId);
    file.PutUInt(hasColour ? 1u : 0u, TagHasColour);
    file.PutUInt(hasOutline ? 1u : 0u, TagHasOutline);
    file.PutUInt(hasFace ? 1u : 0u, TagHasFace);
    file.PutUInt(hasWeight ? 1u : 0u, TagHasWeight);
    file.PutUInt(hasStyle ? 1u : 0u, TagHasStyle);
    file.PutUInt(hasSize ? 1u : 0u, TagHasSize);
    file.PutString(faceName, TagFaceName);
    file.PutUInt(static_cast<unsigned>(weight), TagWeight);
    file.PutUInt(static_cast<unsigned>(style), TagStyle);
    file.PutDouble(size, TagSize);
    file.PutDouble(outlineWidth, TagOutlineWidth);
    if (hasColour)
        colour.Save(file, false);
    if (hasOutline)
        outlineColour.Save(file, false);
    file.EndBlock();
}

// The flags must be read before the colours, since they decide which colour blocks Load expects,
// just as they decided which ones Save wrote.
bool TextAttr::Load(DataFile& file)
{
    unsigned storedId = static_cast<unsigned>(id);
    file.GetUInt(storedId, TagId);
    id = static_cast<int>(storedId);
    file.GetBool(hasColour, TagHasColour);
    file.GetBool(hasOutline, TagHasOutline);
    file.GetBool(hasFace, TagHasFace);
    file.GetBool(hasWeight, TagHasWeight);
    file.GetBool(hasStyle, TagHasStyle);
    file.GetBool(hasSize, TagHasSize);
    file.GetString(faceName, TagFaceName);
    weight = file.GetIntOr(weight, TagWeight);
    style = file.GetIntOr(style, TagStyle);
    file.GetDouble(size, TagSize);
    file.GetDouble(outlineWidth, TagOutlineWidth);
    bool ok = true;
    if (hasColour && !colour.Load(file))
        ok = false;
    // Skipped once the fill colour has failed.
    if (ok && hasOutline && !outlineColour.Load(file))
        ok = false;
    // Left on failure too, so that the caller's reading position is back in
    // the list block.
    file.LeaveBlock();
    return ok;
}

// Appends without clearing, so the result is an exact copy only if this list starts empty. The
// other list must not be this one, as adding can move the records being walked.
void TextAttrArray::DoCopy(const TextAttrArray& other)
{
    for (const TextAttr& attr : other)
        Add(attr);
}

// Finds the lowest unused id from 1 up: with ids 1, 2 and 4 taken it returns 3. An id freed by
// removing a record is therefore given out again.
int TextAttrArray::GetFreeId() const
{
    for (int candidate = 1;; ++candidate)
    {
        if (FindById(candidate) == nullptr)
            return candidate;
    }
}

TextAttr& TextAttrArray::AddNew()
{
    Add(TextAttr(GetFreeId(), true));
    return Last();
}

// A linear search: if two records share an id, the first one in the list is found.
TextAttr* TextAttrArray::FindById(int id)
{
    for (TextAttr& attr : *this)
        if (attr.id == id)
            return &attr;
    return nullptr;
}

const TextAttr* TextAttrArray::FindById(int id) const
{
    for (const TextAttr& attr : *this)
        if (attr.id == id)
            return &attr;
    return nullptr;
}

TextAttr* TextAttrArray::GetAt(std::size_t index)
{
    return index < GetCount() ? &Item(index) : nullptr;
}

const TextAttr* TextAttrArray::GetAt(std::size_t index) const
{
    return index < GetCount() ? &Item(index) : nullptr;
}

// Gives -1 past the end, where GetAt gives null.
int TextAttrArray::GetIdAt(std::size_t index) const
{
    return index < GetCount() ? Item(index).id : -1;
}

// Raises ids by position, not by value: with ids 1, 2, 3 and index 1 they become 1, 3, 4, leaving
// 2 free. An index past the end changes nothing.
void TextAttrArray::ShiftIdsFrom(std::size_t index)
{
    for (std::size_t i = index; i < GetCount(); ++i)
        ++Item(i).id;
}

// Pairs records by position, not by id, and stops at the shorter list. Source sizes 10 and 12 with
// factor 2 give 20 and 24 here. Passing an unscaled copy as source keeps repeated scaling from
// adding up.
void TextAttrArray::ScaleSizes(const TextAttrArray& source, double factor)
{
    for (std::size_t i = 0; i < GetCount() && i < source.GetCount(); ++i)
    {
        TextAttr& attr = Item(i);
        if (!attr.hasSize)
            continue;
        // Read first: the source may be this very list.
        const double first = source.Item(i).size;
        const double second = source.Item(i).size2;
        attr.size = factor * first;
        attr.size2 = factor * second;
    }
}

void TextAttrArray::Save(DataFile& file) const
{
    // An empty list leaves no block at all, so loading it back returns false.
    if (IsEmpty())
        return;
    file.PutUInt(0, ListBlockTag);
    file.PutUInt(static_cast<unsigned>(GetCount()), TagCount);
    for (const TextAttr& attr : *this)
        attr.Save(file);
    file.EndBlock();
}

// Appends to what the list already holds. On failure the records read so far stay in it, so a
// caller that needs all or nothing must clear the list itself.
bool TextAttrArray::Load(DataFile& file)
{
    if (!file.EnterTag(ListBlockTag, true))
        return false;
    unsigned count = 0;
    file.GetUInt(count, TagCount);
    // Each record starts from the one read before it, so a value missing
    // from a record's block keeps the previous record's.
    TextAttr scratch(0, true);
    // A block that announces no records counts as a failure.
    bool ok = count > 0;
    for (unsigned i = 0; i < count; ++i)
    {
        if (!file.EnterTag(RecordBlockTag, true) || !scratch.Load(file))
        {
            ok = false;
            break;
        }
        Add(scratch);
    }
    // Reached after a broken record too, because the loop breaks instead of returning.
    file.LeaveBlock();
    return ok;
}
