// Where the content of a custom mark comes from: the data fields that feed
// PDF, text and barcode marks, the PDF page and its scale, and whether the
// content changes from sheet to sheet.

#include "CustomMark.h"

#include "ImportFile.h"
#include "Krizky.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <wx/filename.h>

bool CustomMark::HasDataContent() const
{
    return kind == KindPdf || kind == KindNumber || kind == KindText || kind == KindBarcode;
}

// The page number is tested whatever the kind. GetPageNumber gives 0 for a page taken from a named
// field and a negative number for one taken from a numbered field, so either makes the mark
// variable, while a fixed page such as 1 does not.
bool CustomMark::IsVariable() const
{
    if (kind == KindText && hasVariables)
        return true;
    if (kind == KindPdf && (pdfSource > 0 || pdfSource == -2))
        return true;
    if (pdfPage.GetPageNumber() <= 0)
        return true;
    return kind == KindBarcode && BarcodeVaries();
}

// The returned array stays owned by the barcode or by the positions, so callers must not delete
// it.
TextItemArray* CustomMark::GetTokens()
{
    if (kind == KindBarcode && barcode)
        return barcode->parsedText.get();
    return positions.GetTokens();
}

// A mark limited to the first or last sheet counts as constant even with data in it. A number
// varies only when it counts per sheet and has a step other than zero.
bool CustomMark::VariesPerSheet() const
{
    if ((GetShowOn() & (ShowFirstSheet | ShowLastSheet)) != 0)
        return false;
    if (kind == KindNumber)
        return numberPerSheet && numberStep != 0;
    return IsVariable();
}

bool CustomMark::IsPerPositionContent(int position) const
{
    if (!positions.IsOnPositions())
        return false;
    // Numbers take part whichever sheets they are shown on. Other kinds need variable content and
    // must not be limited to the first or last sheet.
    const bool takesPart =
        kind == KindNumber ||
        ((GetShowOn() & (ShowFirstSheet | ShowLastSheet)) == 0 && IsVariable());
    return takesPart && positions.IsOnPosition(position);
}

// Stores a data field in the form GetDataFieldRef reads back. For the page number, field 3 becomes
// page -3, a name becomes page 0 plus the name, and field 0 without a name returns to fixed page
// 1. For the content, a number goes to pdfSource, while a name goes to secondText with pdfSource
// set to -2.
void CustomMark::SetPdfSource(bool forPageNumber, int field, const wxString& fieldName)
{
    changed = 1;
    if (kind == KindBarcode && barcode)
    {
        barcode->SetDataField(field, fieldName);
        return;
    }
    if (forPageNumber)
    {
        if (!fieldName.empty())
        {
            pdfPage.pageNumber = 0;
            pdfPage.pageFieldName = fieldName;
        }
        else if (field == 0)
            pdfPage.pageNumber = 1;
        else if (field > 0)
            pdfPage.pageNumber = -field;
        return;
    }
    pdfPage.SetFilePath(wxString());
    if (fieldName.empty())
        pdfSource = field;
    else
    {
        pdfSource = -2;
        secondText = fieldName;
    }
}

// Returns false when no field is set. On success a field of 0 tells the caller to go by the name,
// and a field above 0 is the field itself.
bool CustomMark::GetDataFieldRef(bool forPageNumber, int& field, wxString& fieldName) const
{
    if (kind == KindBarcode && barcode)
        return GetBarcodeDataField(field, fieldName);
    if (forPageNumber)
    {
        const int page = pdfPage.GetPageNumber();
        if (page == 0)
        {
            field = 0;
            fieldName = pdfPage.GetPageName();
            return true;
        }
        if (page > 0)
            return false;
        field = -page;
        return true;
    }
    if (pdfSource == -2 && !secondText.empty())
    {
        field = 0;
        fieldName = secondText;
        return true;
    }
    if (pdfSource < 1)
        return false;
    field = pdfSource;
    return true;
}

// Fields count from 1 here, so an index of 2 from FindField becomes field 3. The result is -1 when
// the mark refers to no field.
int CustomMark::GetDataFieldIndex(bool forPageNumber, const ImportFile& data) const
{
    int field = 0;
    wxString name;
    if (!GetDataFieldRef(forPageNumber, field, name))
        return -1;
    if (field != 0 || name.empty())
        return field;
    // Reading the count loads the file and with it the first row's names.
    data.GetFieldCount();
    return data.FindField(name) + 1;
}

// Returns 0 for an empty value and -1 for one that is no positive whole number: "12" gives 12,
// while "12a" and "0" give -1. fromData is raised for data but not cleared for a fixed page, so
// the caller sets it to false first.
int CustomMark::GetPdfPageNumber(bool& fromData, const ImportFile& data, int sheet, int position,
                                 bool back) const
{
    const int page = pdfPage.GetPageNumber();
    if (page > 0)
        return page;
    fromData = true;
    const int field = GetDataFieldIndex(true, data);
    wxString value = data.GetValue(GetRecordNumber(sheet, position, back), field);
    // strtol skips leading blanks itself, but a trailing one would fail the test that the whole
    // text was used.
    value.Trim(true);
    if (value.empty())
        return 0;
    const wxScopedCharBuffer text = value.utf8_str();
    // strtol reports overflow through errno and leaves it alone on success, so an old error has to
    // be cleared first.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text.data(), &end, 10);
    if (errno != 0 || end == text.data() || *end != '\0' || number <= 0 || number > INT_MAX)
        return -1;
    return static_cast<int>(number);
}

wxString CustomMark::GetPdfFileName(bool& fromData, const ImportFile& data, int sheet,
                                    int position, bool back) const
{
    if (pdfSource == 0)
        return pdfPage.GetFilePath();
    fromData = true;
    return data.GetValue(GetRecordNumber(sheet, position, back), GetDataFieldIndex(false, data));
}

// fromData must come in as false, because GetPdfFileName only raises it. Otherwise a fixed path
// would be looked up like one from the data.
wxString CustomMark::GetPdfFilePath(bool& fromData, const ImportFile& data, int sheet,
                                    int position, bool back) const
{
    wxString path = GetPdfFileName(fromData, data, sheet, position, back);
    if (!fromData)
        return path;
    if (path.empty() || !LocateDataFile(path, data))
        return wxString();
    return path;
}

void CustomMark::SetPdfPage(const CPdfPage& page)
{
    if (&page != &pdfPage)
    {
        double s = 1.0;
        if (HasStaticPdf())
        {
            double W = GetWidth(-1, false);
            double H = GetHeight(-1, false);
            const int step = GetRotationStep(0, 0, false);
            if (step == 1 || step == 3)
                std::swap(W, H);
            const FRect rect = page.GetRect();
            // A page or a box without area gives no proportion to keep:
            // the mark stays as it is.
            if (rect.width <= 0 || rect.height <= 0 || W <= 0 || H <= 0)
                return;
            // The smaller of the two ratios is taken, so the new page fits inside the old size. A
            // mark of 100 by 50 given a page of 200 by 200 has ratio 2 against 1, so the scale is
            // 50 / 200 = 0.25 and the page shows as 50 by 50.
            s = W / H > rect.width / rect.height ? H / rect.height : W / rect.width;
        }
        pdfPage = page;
        pdfPage.scale = s;
    }
    TakePageSize();
    pdfSource = 0;
}

void CustomMark::TakePageSize()
{
    const FRect scaled = pdfPage.GetScaledRect();
    width = scaled.width;
    height = scaled.height;
    if (pdfPage.rotation % 2 != 0)
        std::swap(width, height);
}

// Width and height follow the page only for static PDF content; other marks keep their size.
void CustomMark::ResetPdfScale()
{
    if (kind == KindBarcode && barcode)
    {
        barcode->scale = 1.0;
        return;
    }
    pdfPage.scale = 1.0;
    if (HasStaticPdf())
        TakePageSize();
}

int CustomMark::GetRecordNumber(int sheet, int position, bool back) const
{
    return recordTable.GetValue(sheet, position, back);
}

bool CustomMark::BarcodeVaries() const
{
    return barcode && (barcode->dataSource == Barcode::SourceField ||
                       (barcode->dataSource == Barcode::SourceText && barcode->dataHasVariables));
}

bool CustomMark::GetBarcodeDataField(int& field, wxString& fieldName) const
{
    if (!barcode || barcode->dataSource != Barcode::SourceField)
        return false;
    return barcode->GetDataField(field, fieldName);
}

FPoint CustomMark::GetBarcodeSymbolSize(int sheet, int position) const
{
    (void)sheet;
    if (!barcode)
        return FPoint(0, 0);
    // The symbol as the mark shows it: the measured size at the barcode's
    // scale (per placement when the data varies).
    const int place = position == SelectedOnTrim ? SelectedOnSheet : position;
    return FPoint(barcode->GetScaledWidth(place, false), barcode->GetScaledHeight(place, false));
}

bool CustomMark::HasVisibleOutline() const
{
    return !GetOutlineColour().IsNone() || (kind == KindText && HasSpanOutline());
}
