// The numeric and text values of the selected custom marks by field id, the
// wrappers that carry a change over to linked marks, and the moves, turns
// and resizes of the selection from the canvas. Every setter answers
// whether the marks changed (the change watch decides), so that each
// change leaves one undo step.

#include "CustomMarkCommands.h"

#include "Barcode.h"
#include "CustomLinked.h"
#include "PdfSoubory.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "MainWindowServices.h"
#include "Montaz.h"
#include "OwningArray.h"
#include "Pozice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// The numbering never runs past this value.
constexpr int64_t NumberCap = 2147483632;
// How many steps a counting mark may take from its first to its last number.
constexpr int64_t MaxSteps = 500000;

// Halves go up towards positive infinity, so 2.5 gives 3 and -2.5 gives -2. The rounded value has
// to fit an int.
int RoundHalfUp(double value)
{
    return static_cast<int>(std::floor(value + 0.5));
}

// Takes 64 bits so that callers can form first + step * MaxSteps without overflow before it is cut
// back to the int range. 2147483000 + 500000 comes back as 2147483632. Only the upper side is
// bounded.
int Capped(int64_t value)
{
    return static_cast<int>(std::min<int64_t>(value, NumberCap));
}

// Null answers false here and in IsText, so the result of GetSingleSelected can be passed in
// untested.
bool IsNumberOrText(const CustomMark* mark)
{
    return mark && (mark->kind == CustomMark::KindNumber || mark->kind == CustomMark::KindText);
}

bool IsText(const CustomMark* mark)
{
    return mark && mark->kind == CustomMark::KindText;
}

// Either flag is enough. GetDouble uses this to report the last number (6839) as not valid for
// such marks.
bool LimitedToFirstOrLast(const CustomMark& mark)
{
    return (mark.GetShowOn() & (CustomMark::ShowFirstSheet | CustomMark::ShowLastSheet)) != 0;
}

// The vector holds plain pointers into the list and owns none of the marks, so it must not outlive
// a change to the list's contents.
std::vector<CustomMark*> Selected(CustomMarks& list)
{
    std::vector<CustomMark*> out;
    list.GetSelected(out);
    return out;
}

// The read-only twin walks the list itself and keeps its order, so front() is the first selected
// mark in the list.
std::vector<const CustomMark*> Selected(const CustomMarks& list)
{
    std::vector<const CustomMark*> out;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetMark(i)->selected)
            out.push_back(list.GetMark(i));
    return out;
}

// The rotation shown in degrees.
double RotationDegrees(const CustomMark& mark)
{
    // These marks report 0 whatever their rotation and freeAngle fields hold.
    if ((mark.kind == CustomMark::KindStrip && mark.subkind != CustomMark::SubkindPdf) ||
        (mark.kind == CustomMark::KindRectangle && mark.sizedToFrame) ||
        mark.kind == CustomMark::KindCross)
        return 0.0;
    // rotation counts quarter turns from 0 to 3. Any other value means that the angle is in
    // freeAngle.
    switch (mark.rotation)
    {
    case 0:
        return 0.0;
    case 1:
        return 90.0;
    case 2:
        return 180.0;
    case 3:
        return 270.0;
    default:
        return mark.freeAngle;
    }
}

// The common value of the selected marks; false when none is selected or
// they differ.
template <typename Get>
bool CommonValue(const CustomMarks& list, double& out, Get get)
{
    const std::vector<const CustomMark*> marks = Selected(list);
    if (marks.empty())
        return false;
    // out already holds the first mark's value when a later one differs, so the caller must go by
    // the return value. The comparison is exact, without a tolerance. With nothing selected, out
    // is not written.
    out = get(*marks.front());
    for (const CustomMark* mark : marks)
        if (get(*mark) != out)
            return false;
    return true;
}

// The placement matches the mark: a sheet or trim-box mark at -1 or -2, a
// mark on positions at a position.
bool PlacementMatches(const CustomMark& mark, int placement)
{
    return mark.IsOnPositions() ? placement >= 0 : placement < 0;
}

// 6838: the first number, keeping the run within its step limit.
void SetFirstNumber(CustomMark& mark, double value)
{
    // The new first number is stored before the check because the limit for a rising run is
    // counted from it. A step of 0 sets no limit at all.
    mark.numberFrom = RoundHalfUp(value);
    const int64_t step = mark.numberStep;
    if (step > 0)
    {
        // Rising run: the last number gives way. With first 1 and step 1 the limit is 1 + 500000 =
        // 500001, so a last number of 600000 drops to 500001.
        const int64_t limit = Capped(mark.numberFrom + step * MaxSteps);
        if (mark.numberTo > limit)
            mark.numberTo = static_cast<int32_t>(limit);
    }
    else if (step < 0)
    {
        // Falling run: the first number is the high end, so the value just entered is the one
        // lowered. With last 1 and step -1 a first number of 600000 ends up as 500001.
        const int64_t limit = Capped(mark.numberTo - step * MaxSteps);
        if (mark.numberFrom > limit)
            mark.numberFrom = static_cast<int32_t>(limit);
    }
}

// 6839: the last number, within the step limit, through the list's setter
// (counting, step and show-on follow it).
void SetLastNumber(CustomMarks& list, CustomMark& mark, double value)
{
    int64_t last = RoundHalfUp(value);
    const int64_t step = mark.numberStep;
    if (step < 0)
    {
        // Subtracting the negative step adds the span: last 10 and step -2 allow a first number up
        // to 10 + 1000000 = 1000010. Here the first number is lowered and the entered last number
        // stays as it is.
        const int64_t limit = Capped(last - step * MaxSteps);
        if (mark.numberFrom > limit)
            mark.numberFrom = static_cast<int32_t>(limit);
    }
    else if (step > 0)
        last = std::min<int64_t>(last, Capped(mark.numberFrom + step * MaxSteps));
    // The first number is written on the mark directly, but the last goes through the list.
    // SetDouble therefore passes the list's single selected mark, so that both ends belong to the
    // same mark.
    list.SetNumberTo(static_cast<int>(last));
}

// 6841: the step, lowering the far end when the run would be too long. An
// end switched off is kept for when it is switched on again, so it is kept
// within the span as well (as the first number keeps it).
void SetNumberStep(CustomMark& mark, double value)
{
    // Both limits are worked out with the new step while the mark still has the old one. Whichever
    // end is higher for the new direction is lowered if needed; no end is ever raised. A step of 0
    // leaves both ends alone.
    const int64_t step = RoundHalfUp(value);
    if (step > 0)
    {
        const int64_t limit = Capped(mark.numberFrom + step * MaxSteps);
        if (mark.numberTo > limit)
            mark.numberTo = static_cast<int32_t>(limit);
    }
    else if (step < 0)
    {
        const int64_t limit = Capped(mark.numberTo - step * MaxSteps);
        if (mark.numberFrom > limit)
            mark.numberFrom = static_cast<int32_t>(limit);
    }
    mark.numberStep = static_cast<int32_t>(step);
}

// Takes off whole turns and keeps the sign: 725 becomes 5 and -725 becomes -5. Exactly 360 and
// -360 are left as they are.
double FreeAngleWithin360(double angle)
{
    while (angle > 360.0)
        angle -= 360.0;
    while (angle < -360.0)
        angle += 360.0;
    return angle;
}

// These ids are known both as doubles and as integers. SetDouble stores a free angle in degrees
// for them, while SetInt hands the value to SetRotation.
bool IsRotationId(int id)
{
    return (id >= 6662 && id <= 6664) || id == 6666 || id == 6674;
}

// This test decides what GetDouble and SetDouble get to see. A new id needs an entry here as well
// as a case in both switches, or the entries report it as unknown. 6783 can be read, but SetDouble
// has no case for it and changes nothing.
bool IsDoubleId(int id)
{
    return IsRotationId(id) || id == 6783 || (id >= 6769 && id <= 6774) ||
           (id >= 6837 && id <= 6856) ||
           (id >= 7813 && id <= 7817);
}

// valid starts as true and each case may clear it. A value can come back together with valid
// false, so callers must look at both. SetCustomMarkDouble also relies on valid: only a valid
// current value can make it skip a change as equal.
double GetDouble(const Krizky& k, int id, bool& valid)
{
    const CustomMarks& list = k.custommarks;
    const CustomMark* single = list.GetSingleSelected();
    valid = true;
    if (IsRotationId(id) || id == 6783)
    {
        if (id == 6783)
            valid = single != nullptr;
        return single ? RotationDegrees(*single) : 0.0;
    }
    double out = 0.0;
    switch (id)
    {
    case 6769:
        valid = list.GetSelectionOffsetX(nullptr, out);
        return out;
    case 6770:
        valid = list.GetSelectionOffsetY(nullptr, out);
        return out;
    case 6771:
        valid = CommonValue(list, out, [](const CustomMark& m) { return m.stepX; });
        return out;
    case 6772:
        valid = CommonValue(list, out, [](const CustomMark& m) { return m.stepY; });
        return out;
    case 6773:
    case 6774:
    {
        // A mark whose size is fixed at the edited placement gives no size at all, while one that
        // merely belongs to another kind of placement gives its size with valid false.
        if (!single || IsMarkSizeFixedAt(*single, k.editsheet))
        {
            valid = false;
            return 0.0;
        }
        valid = PlacementMatches(*single, k.editsheet);
        // Sheet and trim-box marks are asked at -1 whichever of the two is edited. A mark on
        // positions is asked at position 0 when editsheet is negative, so there is still a size to
        // return.
        const int at = single->IsOnPositions() ? std::max(k.editsheet, 0) : -1;
        return id == 6773 ? single->GetWidth(at, k.editback) : single->GetHeight(at, k.editback);
    }
    case 6837:
        valid = IsNumberOrText(single);
        return valid ? single->height : 0.0;
    case 6838:
        return single && single->kind == CustomMark::KindNumber ? single->numberFrom : 0;
    case 6839:
        if (!single)
        {
            valid = false;
            return 0.0;
        }
        // A number mark has a usable last number only when it counts per sheet with a step other
        // than 0; the other kinds need variable content. The number is returned even when it is
        // not valid.
        valid = !LimitedToFirstOrLast(*single) &&
                (single->kind == CustomMark::KindNumber
                     ? single->numberPerSheet && single->numberStep != 0
                     : single->IsVariable());
        return single->numberTo;
    case 6840:
        return IsNumberOrText(single) ? single->numberDigits : 0;
    case 6841:
        return single ? single->numberStep : 0;
    case 6842:
    {
        bool common = true;
        // common is cleared by the list when the selected marks disagree, and that becomes valid.
        // The sheet step (6851) works the same way but also counts 0 as not valid.
        const int from = list.GetSelectionShowFrom(common);
        valid = common;
        return from;
    }
    case 6843:
    case 6844:
    case 6845:
    case 6846:
    case 6847:
    case 6848:
    {
        const Barcode* barcode =
            single && single->kind == CustomMark::KindBarcode ? single->GetBarcode() : nullptr;
        if (!barcode)
        {
            valid = false;
            return 0.0;
        }
        bool enabled = false;
        // The barcode itself decides through enabled which of its values can be used at the
        // moment.
        const double value = barcode->GetDoubleValue(id, enabled);
        valid = enabled;
        return value;
    }
    case 6849:
    case 6850:
    case 6854:
    case 6856:
        // One field, numberRepeat, is behind five ids. They differ only in when it is valid: 6855
        // asks for a variable text mark, the others just for a single selected mark.
        valid = single != nullptr;
        return single ? single->numberRepeat : 0;
    case 6855:
        valid = IsText(single) && single->IsVariable();
        return single ? single->numberRepeat : 0;
    case 6851:
    {
        bool common = true;
        const int step = list.GetSelectionSheetStep(common);
        valid = common && step != 0;
        return step;
    }
    case 6852:
        valid = single != nullptr;
        return single ? single->GetPdfPage().GetPageNumber() : 0;
    case 6853:
        valid = IsText(single) && single->limitWidth;
        return IsText(single) ? single->widthLimit : 0.0;
    case 7813:
    case 7815:
        valid = single != nullptr;
        return single ? single->GetStrokeWidth() : 0.0;
    case 7814:
    case 7816:
        valid = IsText(single);
        return valid ? single->height : 0.0;
    case 7817:
        valid = IsText(single);
        // rowHeight is a factor of the text height, and this id works with the product. Height 10
        // and factor 1.2 read as 12; entering 15 stores 1.5.
        return valid ? single->rowHeight * single->height : 0.0;
    default:
        valid = false;
        return 0.0;
    }
}

// Applies the value without reporting whether anything changed; the watch in SetCustomMarkDouble
// finds that out. single is null unless exactly one mark is selected, so most cases then do
// nothing, while the offsets, steps and show-on rules go to the whole selection.
void SetDouble(Krizky& k, int32_t threadId, int id, double value, DataProstredi* document,
               Montaz& imposition)
{
    CustomMarks& list = k.custommarks;
    CustomMark* single = list.GetSingleSelected();
    if (IsRotationId(id))
    {
        if (single)
            single->SetFreeAngle(FreeAngleWithin360(value));
        return;
    }
    switch (id)
    {
    case 6769:
    case 6770:
        // The value is stored as it is and not added, so all selected marks end up with the same
        // offset.
        for (CustomMark* mark : Selected(list))
            (id == 6769 ? mark->offsetX : mark->offsetY) = value;
        break;
    case 6771:
        list.SetSelectionStepX(imposition, value);
        break;
    case 6772:
        list.SetSelectionStepY(imposition, value);
        break;
    case 6773:
    case 6774:
        if (single)
        {
            const int sheet = imposition.GetCurrentSheet();
            if (id == 6773)
                single->SetWidth(value, &imposition, k.editsheet, sheet, k.editback);
            else
                single->SetHeight(value, &imposition, k.editsheet, sheet, k.editback);
        }
        break;
    case 6837:
        if (IsNumberOrText(single) && single->selected)
        {
            // The font is set up from the height, so InitFont has to follow the assignment. The
            // other places that change height, font name, style or weight keep the same order.
            single->height = value;
            single->InitFont(threadId);
        }
        break;
    case 6838:
        if (single && single->kind == CustomMark::KindNumber)
            SetFirstNumber(*single, value);
        break;
    case 6839:
        if (single)
            SetLastNumber(list, *single, value);
        break;
    case 6840:
        if (single && single->selected)
            single->numberDigits = static_cast<int32_t>(value);
        break;
    case 6841:
        if (single)
            SetNumberStep(*single, value);
        break;
    case 6842:
        // SetSelectionShowOn takes three settings in one call. Each caller here passes the one it
        // changes and fills the others with ShowKeep or -1: this case gives the start, 6851 the
        // step and 6661 the flags.
        list.SetSelectionShowOn(CustomMark::ShowKeep, static_cast<int>(value), -1);
        break;
    case 6843:
    case 6844:
    case 6845:
    case 6846:
    case 6847:
    case 6848:
        // The mark is resized only when the barcode reports that it took the value, since its size
        // follows from the barcode's settings.
        if (single && single->kind == CustomMark::KindBarcode && single->GetBarcode() &&
            single->GetBarcode()->SetDoubleValue(id, value))
            single->GetBarcode()->ResizeMark(*single, imposition, k.editsheet, k.editback);
        break;
    case 6849:
    case 6850:
    case 6854:
    case 6855:
    case 6856:
        if (single)
            single->numberRepeat = static_cast<int32_t>(value);
        break;
    case 6851:
        list.SetSelectionShowOn(CustomMark::ShowKeep, -1, static_cast<int>(value));
        break;
    case 6852:
        if (single)
        {
            CPdfPage& page = single->GetPdfPage();
            page.pageNumber = static_cast<int32_t>(value);
            // A page is chosen either by number or by field name. Setting a number has to drop the
            // name, as SetSelectedMarkPdfPage does too.
            page.pageFieldName.clear();
            if (document && document->GetMainWindow() && single->HasStaticPdf())
            {
                // The page must be stored before this point, because RefreshPdfPages works on the
                // marks as they are now. Marks without a static PDF, and documents without a main
                // window, need neither call.
                SetFileCheckedInMainWindow(document, page.GetFilePath(), false);
                if (PdfSoubory* table = document->GetPdfSoubory())
                    k.RefreshPdfPages(document->GetRequestorId(), *table, k.units);
            }
        }
        break;
    case 6853:
        if (single)
            single->widthLimit = value;
        break;
    case 7813:
    case 7815:
        // SetCustomMarkDouble makes no comparison of its own for 7813 to 7817, so the small
        // tolerances here and below keep an unchanged value from being written back.
        if (single && std::fabs(single->lineWidth - value) > 0.000001)
            single->SetLineWidth(value);
        break;
    case 7814:
    case 7816:
        if (single && std::fabs(single->height - value) > 0.000001)
        {
            single->height = value;
            single->InitFont(threadId);
        }
        break;
    case 7817:
        // The height is the divisor, so a mark with height 0 keeps its factor.
        if (IsText(single) && single->height > 0.0 &&
            std::fabs(single->rowHeight * single->height - value) > 0.00001)
            single->rowHeight = value / single->height;
        break;
    default:
        break;
    }
}

// ---- Integer values

bool IsIntId(int id)
{
    // Covers ids that can only be read (6660) or only be set, such as 7825 and 9108 to 9110. The
    // entries sort these out: SetCustomMarkInt refuses 6660, and GetCustomMarkInt answers false
    // for the set-only ones.
    return id == 6659 || id == 6660 || id == 6661 || IsRotationId(id) || id == 6665 ||
           id == 6667 || (id >= 6669 && id <= 6673) || id == 6675 || id == 6681 || id == 6682 ||
           id == 6683 || id == 7457 || id == 7458 || id == 7825 || (id >= 9108 && id <= 9110);
}

void SetInt(Krizky& k, int id, int value, Montaz& imposition)
{
    CustomMarks& list = k.custommarks;
    CustomMark* single = list.GetSingleSelected();
    if (IsRotationId(id) || id == 6665)
    {
        if (single)
            single->SetRotation(value, &imposition, imposition.GetCurrentSheet(), k.editsheet);
        return;
    }
    switch (id)
    {
    case 6659:
        if (single && single->selected)
            list.SetSelectionAnchor(value);
        break;
    case 6661:
        list.SetSelectionShowOn(static_cast<uint32_t>(value), -1, -1);
        break;
    case 6667:
        list.SetLinkMode(value);
        break;
    case 6669:
    case 6670:
    case 6671:
    case 6672:
    case 6673:
    case 6682:
        if (single && single->kind == CustomMark::KindBarcode && single->GetBarcode())
            single->GetBarcode()->SetIntValueAndResize(id, value, imposition, *single,
                                                       k.editsheet, k.editback);
        break;
    case 6675:
        // A line style outside 1 to 7 falls back to 1.
        if (single)
            single->outlineColour.lineStyle = value >= 1 && value <= 7 ? value : 1;
        break;
    case 6681:
    case 6683:
        // With an empty text, 6683 also takes the page by number. The return value is not needed,
        // as the watch in SetCustomMarkInt tells whether the mark changed.
        k.SetSelectedMarkPdfPage(id, value, wxString());
        break;
    case 7457:
    case 7458:
        if (single)
        {
            (id == 7457 ? single->fontStyle : single->fontWeight) = value;
            // SetInt is given no thread id, so the requestor comes from the document, or is 0
            // without one.
            single->InitFont(imposition.document ? imposition.document->GetRequestorId() : 0);
        }
        break;
    case 7825:
        for (CustomMark* mark : Selected(list))
        {
            if (mark->outputFlags == value)
                continue;
            // Bit 2 replaces the whole word with 1026. Otherwise only the two lowest bits are
            // exchanged: flags 1026 with value 1 give 1024 | 1 = 1025.
            if ((value & 2) != 0)
                mark->outputFlags = 1026;
            else
                mark->outputFlags = (mark->outputFlags & ~3) | (value & 3);
        }
        break;
    case 9108:
    case 9109:
    case 9110:
        for (CustomMark* mark : Selected(list))
        {
            // Two fields are replaced: bits 16 and 17 from value, which must come already shifted,
            // and bits 8 and 9 from the id, 0 to 2. Flags 0x20200 with id 9109 and value 0x10000
            // become 0x10100. value is not masked, so its other bits would be set as well.
            // TransformSelectedMark reads bits 8 and 9 later.
            uint32_t word = mark->rotateFlags & ~0x30000u;
            word |= static_cast<uint32_t>(value);
            word = (word & ~0x300u) | (static_cast<uint32_t>(id - 9108) << 8);
            mark->rotateFlags = word;
        }
        break;
    default:
        break;
    }
}

// ---- Text values

bool IsTextId(int id)
{
    // The range is wider than the cases in SetText and GetCustomMarkText. An id without a case is
    // known but changes nothing and yields no text. 7825 is an integer id too: as text it sets the
    // layer, as a number the output flags.
    return (id >= 6714 && id <= 6734) || id == 6880 || id == 6883 || id == 7006 ||
           (id >= 7399 && id <= 7404) || id == 7825;
}

void SetText(Krizky& k, int32_t threadId, int id, const wxString& text, Montaz* imposition)
{
    CustomMarks& list = k.custommarks;
    CustomMark* single = list.GetSingleSelected();
    switch (id)
    {
    case 6714:
    case 6715:
    case 6731:
    case 6734:
        if (single && single->selected && single->GetFontName() != text)
        {
            single->SetFontName(text);
            single->InitFont(threadId);
        }
        break;
    case 7399:
    case 7401:
    case 7402:
        list.SetText(text);
        break;
    case 7400:
        if (single)
            single->SetSecondText(text);
        break;
    case 7403:
    case 7404:
        // The order matters: the barcode takes the text even when imposition is null, and only the
        // resize is left out then.
        if (single && single->kind == CustomMark::KindBarcode && single->GetBarcode() &&
            single->GetBarcode()->SetText(id, text) && imposition)
            single->GetBarcode()->ResizeMark(*single, *imposition, k.editsheet, k.editback);
        break;
    case 7825:
        list.SetSelectionLayer(text);
        break;
    default:
        break;
    }
}

// Null until SetMainWindowServices stores a function; SetFileCheckedInMainWindow does nothing
// until then.
std::atomic<void (*)(DataProstredi*, const wxString&, bool)> fileCheckedEntry{nullptr};
} // namespace

// ---- Entries by id

double GetCustomMarkDouble(const Krizky& marks, int id, bool* valid, bool& known)
{
    known = IsDoubleId(id);
    bool ok = false;
    const double value = known ? GetDouble(marks, id, ok) : 0.0;
    if (valid)
        *valid = ok;
    return value;
}

// Returns true only when the watch finds a difference. An unknown id and a value equal to the
// current one both return false, and known tells them apart.
bool SetCustomMarkDouble(Krizky& marks, int32_t threadId, int id, double value,
                         DataProstredi* document, Montaz& imposition, bool& known)
{
    known = IsDoubleId(id);
    if (!known)
        return false;
    // The editor's own fields compare with their own tolerances.
    if (id < 7813 || id > 7817)
    {
        // The shortcut needs a valid current value. If the selected marks have steps 5 and 8,
        // there is no common value, so entering 5 still goes on to the setter and can level them.
        bool valid = false;
        const double current = GetDouble(marks, id, valid);
        if (valid && IsEqualInUnit(current, value, marks.units))
            return false;
    }
    // The watch must be created before the marks are touched and finished after; the other setters
    // keep the same order.
    MarkChangeWatch watch(marks);
    SetDouble(marks, threadId, id, value, document, imposition);
    return watch.Finish();
}

// A null out is allowed and only asks whether there is a value. For 6675 without a single selected
// mark the answer is true but out is not written, so the caller must set it beforehand.
bool GetCustomMarkInt(const Krizky& k, int id, int* out, bool& known)
{
    known = IsIntId(id);
    if (!known)
        return false;
    const CustomMarks& list = k.custommarks;
    const CustomMark* single = list.GetSingleSelected();
    int value = 0;
    if (IsRotationId(id) || id == 6665)
        value = single ? single->rotation : -1;
    else
        switch (id)
        {
        case 6659:
            value = list.GetSelectionAnchor();
            break;
        case 6660:
            value = list.GetSelectionKind();
            break;
        case 6661:
            value = static_cast<int>(list.GetSelectionSheetRules());
            break;
        case 6667:
            value = list.GetSelectionLinkMode();
            break;
        case 6669:
        case 6670:
        case 6671:
        case 6672:
        case 6673:
            value = list.GetSelectedBarcodeOption(id);
            break;
        case 6675:
            // Without a single selection the field keeps what it shows.
            if (!single)
                return true;
            value = single->outlineColour.lineStyle;
            break;
        case 7457:
            value = single ? single->fontStyle : 90;
            break;
        case 7458:
            value = single ? single->fontWeight : 90;
            break;
        default:
            // Set-only ids.
            return false;
        }
    if (out)
        *out = value;
    return true;
}

bool SetCustomMarkInt(Krizky& marks, int32_t /*threadId*/, int id, int value, Montaz& imposition,
                      bool& known)
{
    known = IsIntId(id) && id != 6660;
    if (!known)
        return false;
    MarkChangeWatch watch(marks);
    SetInt(marks, id, value, imposition);
    return watch.Finish();
}

// Returns false when there is no text to show, including an empty one. 7403 and 7404 are the
// exception: they return true even without a barcode or an imposition, and out then keeps what the
// caller put in.
bool GetCustomMarkText(const Krizky& k, int id, wxString& out, const Montaz* imposition,
                       bool& known)
{
    known = IsTextId(id);
    if (!known)
        return false;
    const CustomMark* single = k.custommarks.GetSingleSelected();
    switch (id)
    {
    case 6714:
    case 6715:
    case 6731:
    case 6734:
        if (!single || !(IsNumberOrText(single) || single->kind == CustomMark::KindBarcode))
            return false;
        out = single->GetFontName();
        // On Windows a leading "@" names the vertical variant of a font; it is cut off so that the
        // plain face name is returned.
        if (out.StartsWith(wxS("@")))
            out.Remove(0, 1);
        return !out.empty();
    case 6717:
    case 6880:
    case 6883:
    case 7006:
        if (!single)
            return false;
        out = single->GetPdfLabel();
        return !out.empty();
    case 7399:
    case 7401:
    case 7402:
        if (!IsNumberOrText(single))
            return false;
        out = single->GetText();
        return !out.empty();
    case 7400:
        if (!IsNumberOrText(single))
            return false;
        out = single->GetSecondText();
        return !out.empty();
    case 7403:
    case 7404:
    {
        const Barcode* barcode =
            single && single->kind == CustomMark::KindBarcode ? single->GetBarcode() : nullptr;
        if (barcode && imposition)
        {
            // As the mark would read for the job's first source file.
            const PdfSoubory* table =
                imposition->document ? imposition->document->GetPdfSoubory() : nullptr;
            // Without a table or with no files in it, the barcode is asked with an empty name.
            const wxString name = table && table->GetCount() > 0 ? table->GetFileName(0) : wxString();
            out = barcode->GetValueForName(name);
        }
        return true;
    }
    default:
        return false;
    }
}

bool SetCustomMarkText(Krizky& marks, int32_t threadId, int id, const wxString& text,
                       Montaz* imposition, bool& known)
{
    known = IsTextId(id);
    if (!known)
        return false;
    MarkChangeWatch watch(marks);
    SetText(marks, threadId, id, text, imposition);
    return watch.Finish();
}

namespace
{
// Both links start as null, and collecting or updating does nothing until SetMarkLinkServices
// fills them. A null member in the services switches that one off again.
std::atomic<void (*)(Montaz&, OwningArray<CustomLinked>&)> collectLinks{nullptr};
std::atomic<void (*)(Montaz&, const OwningArray<CustomLinked>&)> updateLinks{nullptr};
} // namespace

void SetMarkLinkServices(const MarkLinkServices& services)
{
    collectLinks.store(services.collectSelectedMarkLinks);
    updateLinks.store(services.updateLinkedMarks);
}

void CollectMarkLinks(Montaz& imposition, OwningArray<CustomLinked>& links)
{
    // The pointer is loaded once and kept, so the function tested is the one called even if
    // another thread stores a new one in between.
    if (const auto collect = collectLinks.load())
        collect(imposition, links);
}

void UpdateMarkLinks(Montaz& imposition, const OwningArray<CustomLinked>& links)
{
    if (const auto update = updateLinks.load())
        update(imposition, links);
}

void SetMainWindowServices(const MainWindowServices& services)
{
    fileCheckedEntry.store(services.setFileChecked);
}

// Returns what was last stored, so a caller can keep it and put it back later through
// SetMainWindowServices.
MainWindowServices GetMainWindowServices()
{
    MainWindowServices services;
    services.setFileChecked = fileCheckedEntry.load();
    return services;
}

void SetFileCheckedInMainWindow(DataProstredi* document, const wxString& path, bool checked)
{
    const auto entry = fileCheckedEntry.load();
    // A detached document never reaches the main window.
    if (entry && document && !document->detached)
        entry(document, path, checked);
}

// ---- Members of the marks settings

bool Krizky::SetSelectedMarkPdfPage(int id, int value, const wxString& text)
{
    const bool knownId = id == 6678 || id == 6679 || id == 6681 || id == 6682 || id == 6683;
    if (!knownId || value < 0)
        return false;
    CustomMark* mark = custommarks.GetSingleSelected();
    // True means that the id was handled, not that a mark changed. With several marks selected
    // nothing is written and the answer is still true; with none it is false.
    if (!mark)
        return custommarks.HasSeveralSelected();
    MarkChangeWatch watch(*this);
    CPdfPage& page = mark->GetPdfPage();
    // Only 6683 uses the text. A field name sets the number to 0 and a number clears the name, so
    // the two are never both in force.
    if (id == 6683 && !text.empty())
    {
        page.pageNumber = 0;
        page.pageFieldName = text;
    }
    else
    {
        page.pageNumber = value;
        page.pageFieldName.clear();
    }
    watch.Finish();
    return true;
}

bool Krizky::SetTextValueLinked(int32_t threadId, int id, const wxString& text,
                                Montaz& imposition)
{
    OwningArray<CustomLinked> links;
    // The links have to be collected while the marks are still unchanged; the update afterwards
    // gets that earlier state. It is skipped when nothing changed. ExecuteCommandLinked follows
    // the same pattern for commands.
    CollectMarkLinks(imposition, links);
    const bool changed = SetTextValue(threadId, id, text, &imposition);
    if (changed)
        UpdateMarkLinks(imposition, links);
    return changed;
}

bool Krizky::ExecuteCommandLinked(int32_t threadId, int id, bool value, wxString& undoText,
                                  DataProstredi* document, Montaz& imposition)
{
    OwningArray<CustomLinked> links;
    CollectMarkLinks(imposition, links);
    const bool changed = ExecuteCommand(threadId, id, value, undoText, document, imposition);
    if (changed)
        UpdateMarkLinks(imposition, links);
    return changed;
}

// The low two bits of flags are the quarter turns and bit 4 is the mirroring: flags 6 means two
// quarter turns, mirrored. Every selected mark gets the same dx and dy.
void Krizky::DragSelectedMarks(double dx, double dy, int /*handle*/, int flags)
{
    std::vector<CustomMark*> marks;
    custommarks.GetSelected(marks);
    // flags: the quarter turn of the position the drag started on; bit 2
    // set on a booklet page that mirrors the anchors.
    for (CustomMark* mark : marks)
        mark->DragTo(dx, dy, flags & 3, (flags & 4) != 0);
}

// Works on a single selected mark only. Rotating uses value1 alone of the five values, while
// resizing uses them all, with value5 as a yes or no.
void Krizky::TransformSelectedMark(bool rotate, double value1, double value2, double value3,
                                   double value4, int flags, Montaz& imposition, int value5,
                                   int sheet, bool back)
{
    CustomMark* mark = custommarks.GetSingleSelected();
    if (!mark)
        return;
    // Stays 0 by 0 unless a rectangle or line takes its size from its frame. An editsheet beyond
    // the last position also leaves it so.
    FPoint frame(0.0, 0.0);
    if (mark->IsRectOrLine() && mark->sizedToFrame)
    {
        if (editsheet == -2)
            frame = imposition.GetTrimBoxSize();
        else if (editsheet == -1)
        {
            const FRect& sheetRect = imposition.GetSheetRect();
            frame = FPoint(sheetRect.width, sheetRect.height);
        }
        else if (editsheet >= 0 && static_cast<unsigned>(editsheet) < imposition.GetPositionCount())
        {
            const Pozice& position = imposition.positions[static_cast<unsigned>(editsheet)];
            frame = FPoint(position.GetWidth(), position.GetHeight());
        }
    }
    // Stays 0 unless the mark sits on positions and has bits 8 or 9 set in rotateFlags, as ids
    // 9109 and 9110 set them. Then the drag is worked out against the turn of the position's given
    // side, 0 to 3 quarter turns.
    int turn = 0;
    if ((mark->rotateFlags & 0x300u) != 0 && mark->IsOnPositions() && editsheet >= 0 &&
        static_cast<unsigned>(editsheet) < imposition.GetPositionCount())
    {
        const Pozice& position = imposition.positions[static_cast<unsigned>(editsheet)];
        turn = position.GetSideRotation(back) & 3;
    }
    if (rotate)
        mark->RotateByDrag(value1, flags, back, turn, editsheet, &imposition);
    else
        mark->ResizeByDrag(value1, value2, value3, value4, flags, frame, value5 != 0,
                           &imposition, sheet, editsheet, back, turn);
}
