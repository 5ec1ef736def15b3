#include "CustomMark.h"

#include "ImportFile.h"

#include <algorithm>
#include <tuple>

void CMPozice::SetOnSheet()
{
    onSheet = true;
    onTrim = false;
    positionList.clear();
    singlePosition = -1;
}

void CMPozice::SetOnTrim()
{
    onSheet = false;
    onTrim = true;
    positionList.clear();
    singlePosition = -1;
}

void CMPozice::SetOnPositions(bool all)
{
    onSheet = false;
    onTrim = false;
    allPositions = all;
    if (all)
    {
        positionList.clear();
        singlePosition = -1;
    }
}

void CMPozice::AddPosition(int position)
{
    allPositions = false;
    if (positionList.empty())
    {
        if (singlePosition == -1 || singlePosition == position)
        {
            singlePosition = position;
            return;
        }
        positionList.push_back(singlePosition);
        singlePosition = -1;
    }
    if (std::find(positionList.begin(), positionList.end(), position) == positionList.end())
        positionList.push_back(position);
}

bool CMPozice::IsOnPosition(int position) const
{
    if (allPositions)
        return true;
    if (positionList.empty())
        return position == singlePosition;
    return std::find(positionList.begin(), positionList.end(), position) != positionList.end();
}

bool CMPozice::IsEqual(const CMPozice& other) const
{
    return std::tie(singlePosition, positionList, onSheet, allPositions, onTrim) ==
           std::tie(other.singlePosition, other.positionList, other.onSheet, other.allPositions,
                    other.onTrim);
}

CustomMark::CustomMark(int kind, int lengthUnit, int lineUnit)
    : kind(kind), lengthUnit(lengthUnit), lineUnit(lineUnit), fillColour(0.0, 0.0, 0.0, 1.0),
      outlineColour(0.0, 0.0, 0.0, 1.0)
{
}

bool CustomMark::SetText(const wxString& value)
{
    const bool changed = value != text;
    text = value;
    UpdateTextFlags();
    return changed;
}

void CustomMark::UpdateTextFlags()
{
    restartsSheetNumbers = false;
    restartsGroupNumbers = false;
    hasVariables = false;
    if (kind != KindText)
        return;
    // Any bracket token is a value filled in per sheet side.
    const size_t open = text.find('[');
    hasVariables = open != wxString::npos && text.find(']', open) != wxString::npos;
    restartsSheetNumbers =
        text.Contains("[SHEETNRRESET]") || text.Contains("[SHEETNRBACKNEXTRESET]");
    restartsGroupNumbers = text.Contains("[GROUPNRRESET]");
}

bool CustomMark::IsVariable() const
{
    if (kind == KindText && hasVariables)
        return true;
    if (kind == KindPdf && (pdfSource > 0 || pdfSource == -2))
        return true;
    return pdfPageNumber <= 0;
}

uint32_t CustomMark::GetShowOn() const
{
    uint32_t f = showOn;
    if (!positions.IsOnPositions() && (f & 512) != 0)
        f = (f & ~512u) | ShowEverySheet;
    // Varying content cannot be limited to the first or last sheet.
    if (IsVariable() && (showOn & (ShowFirstSheet | ShowLastSheet)) != 0)
        f = (showOn & 3u) + ShowEverySheet;
    return f;
}

bool CustomMark::VariesPerSheet() const
{
    if ((GetShowOn() & (ShowFirstSheet | ShowLastSheet)) != 0)
        return false;
    if (kind == KindNumber)
        return numberPerSheet && numberStep != 0;
    return IsVariable();
}

bool CustomMark::IsShownOnSheet(uint32_t sheetMask, bool hasGroups) const
{
    uint32_t f = GetShowOn();
    if (!hasGroups && (f & (ShowFirstOfGroup | ShowLastOfGroup)) != 0)
        f |= ShowEverySheet;
    if ((f & sheetMask & 3u) == 0)
        return false;
    return (f & ShowEverySheet) != 0 ||
           (f & sheetMask &
            (ShowFirstSheet | ShowLastSheet | ShowFirstOfGroup | ShowLastOfGroup)) != 0;
}

bool CustomMark::IsSequenceDone(const ImportFile& data, int sheet) const
{
    if (kind == KindNumber)
    {
        if (!numberPerSheet || numberStep == 0)
            return true;
        const int64_t value = int64_t{numberFrom} + int64_t{sheet - 1} * numberStep;
        return numberStep > 0 ? value >= numberTo : value <= numberTo;
    }
    if (IsVariable())
        return sheet >= data.GetRecordCount();
    return true;
}

bool CustomMark::IsEqual(const CustomMark& other) const
{
    return std::tie(kind, lengthUnit, lineUnit, text, alignOnBooklet, rotateFlags, linkImposition,
                    linkMark, showOn, stepping, stepX, stepY, stepMode, pdfSource, pdfPageNumber,
                    secondText, numberFrom, numberTo, numberStep, numberPerSheet) ==
               std::tie(other.kind, other.lengthUnit, other.lineUnit, other.text,
                        other.alignOnBooklet, other.rotateFlags, other.linkImposition,
                        other.linkMark, other.showOn, other.stepping, other.stepX, other.stepY,
                        other.stepMode, other.pdfSource, other.pdfPageNumber, other.secondText,
                        other.numberFrom, other.numberTo, other.numberStep, other.numberPerSheet) &&
           fillColour.IsSameIncludingStyle(other.fillColour) &&
           outlineColour.IsSameIncludingStyle(other.outlineColour) &&
           positions.IsEqual(other.positions);
}
