/*
 * Answers what a mark contains and how it is named, and applies edits to its colours, barcode and
 * layer. The PDF queries build on two base tests, one for content that is the same everywhere and
 * one for a file of the mark's own, and add the state of pdfPage to them. Names and labels are put
 * together from entries of the text table. Barcode edits drop the measured size, measure again and
 * then check the fonts, undoing the edit if that check fails. Spot colours are matched by name
 * with the job's list.
 */
#include "CustomMark.h"

#include "BarcodeServices.h"
#include "CustomMarks.h"

#include "Barvy.h"
#include "TextTable.h"

namespace
{

// Shown after the kind name of a mark that is not printed.
const wxString& NonPrintableMarker()
{
    static const wxString marker = wxString(wxUniChar(0x200A)) + wxS("(x)");
    return marker;
}

// Returns a string literal, so the pointer stays valid. An unknown kind gives null, which KindName
// turns into an empty name.
const wxChar* KindKey(int kind)
{
    switch (kind)
    {
    case CustomMark::KindRectangle:
        return wxS("CUSTOM/NAMERECT");
    case CustomMark::KindEllipse:
        return wxS("CUSTOM/NAMEELLIPSE");
    case CustomMark::KindLine:
        return wxS("CUSTOM/NAMELINE");
    case CustomMark::KindCross:
        return wxS("CUSTOM/NAMECROSS");
    case CustomMark::KindSide:
        return wxS("CUSTOM/NAMESIDE");
    case CustomMark::KindPdf:
        return wxS("CUSTOM/NAMEPDF");
    case CustomMark::KindNumber:
        return wxS("CUSTOM/NAMENUMBER");
    case CustomMark::KindText:
        return wxS("CUSTOM/NAMETEXT");
    case CustomMark::KindStrip:
        return wxS("CUSTOM/NAMESTRIP");
    case CustomMark::KindBarcode:
        return wxS("CUSTOM/NAMEBARCODE");
    default:
        return nullptr;
    }
}

// The kind must be tested along with the subkind, because subkind numbers have other meanings for
// other kinds, such as the direction of a line.
bool IsPdfSideOrStrip(const CustomMark& mark)
{
    return (mark.kind == CustomMark::KindSide || mark.kind == CustomMark::KindStrip) &&
           mark.subkind == CustomMark::SubkindPdf;
}

} // namespace

bool CustomMark::HasPdfContent() const
{
    return kind == KindPdf || IsPdfSideOrStrip(*this);
}

// Leaves out a PDF mark whose content varies, which HasPdfContent still counts. Sides and strips
// with a PDF count in both.
bool CustomMark::HasStaticPdfContent() const
{
    return (kind == KindPdf && !IsVariable()) || IsPdfSideOrStrip(*this);
}

bool CustomMark::HasStaticPdf() const
{
    return HasStaticPdfContent() && !pdfPage.filePath.empty();
}

// A positive pdfSource or PdfSourceByName means that the PDF is chosen by a data field, so such a
// mark has no file of its own and NeedsPdf never reports it.
bool CustomMark::HasOwnPdfFile() const
{
    return (kind == KindPdf && !(pdfSource > 0 || pdfSource == PdfSourceByName)) ||
           IsPdfSideOrStrip(*this);
}

bool CustomMark::NeedsPdf() const
{
    return HasOwnPdfFile() && !pdfPage.IsUsable();
}

bool CustomMark::HasPdfPath() const
{
    return HasOwnPdfFile() && !pdfPage.filePath.empty();
}

wxString CustomMark::KindName(int ofKind)
{
    const wxChar* key = KindKey(ofKind);
    return key != nullptr ? GetTextForKey(key) : wxString();
}

wxString CustomMark::GetKindName(bool withSuffix) const
{
    wxString result = KindName(kind);
    if (withSuffix && !IsPrintable())
        result += NonPrintableMarker();
    return result;
}

// The index counts from 0 and the list from 1, so index 0 gives a name starting with 1-. A
// negative index gives the kind name without a number.
wxString CustomMark::GetListName(int index, bool withSuffix) const
{
    if (index < 0)
        return GetKindName(withSuffix);
    if (IsPrintable() || !withSuffix)
        return wxString::Format(wxS("%i-%s"), index + 1, KindName(kind));
    return wxString::Format(wxS("%i-%s%s"), index + 1, KindName(kind),
                            GetTextForKey(wxS("CUSTOM/NONPRINTABLESUFFIX")));
}

// Returns the file path, or a fixed text if there is none, for fixed content. For content from
// data it returns a description that names the field when one is known.
wxString CustomMark::GetPdfLabel() const
{
    bool fromData = false;
    if (kind == KindText)
        fromData = hasVariables;
    else if (kind == KindPdf)
        fromData = pdfSource > 0 || pdfSource == PdfSourceByName;
    else if (kind == KindBarcode && barcode)
        fromData = barcode->dataSource == Barcode::SourceField ||
                   (barcode->dataSource == Barcode::SourceText && barcode->dataHasVariables);

    if (!fromData)
    {
        const wxString path = pdfPage.GetFilePath();
        return path.empty() ? GetTextForKey(wxS("CUSTOM/PDFNAMENOTSPECIFIED")) : path;
    }

    const wxString dataName = GetTextForKey(wxS("CUSTOM/PDFVARDATANAME"));
    int field = pdfSource;
    wxString fieldName = secondText;
    if (kind == KindBarcode)
    {
        // Text with variables may draw on several fields, so no single one is named. The barcode
        // exists here, since fromData is set for this kind only after that test.
        if (barcode->dataSource != Barcode::SourceField)
            return dataName;
        field = barcode->dataField;
        fieldName = barcode->dataFieldName;
    }
    const wxString fieldWord = GetTextForKey(wxS("CUSTOM/TEXTDETFIELD"));
    // A field chosen by name is shown by its name and a numbered one by its number, so field 3
    // ends in 3. If neither is usable, the general data name is returned.
    if (field == PdfSourceByName && !fieldName.empty())
        return wxString::Format(wxS("%s%s%s %s"), dataName, wxS(": "), fieldWord, fieldName);
    if (field > 0)
        return wxString::Format(wxS("%s%s%s %i"), dataName, wxS(": "), fieldWord, field);
    return dataName;
}

// Brings a spot colour in line with the entry of the same name in the list. Process and
// registration colours are left alone, as they are not defined by the list.
void SyncColourWithList(Barva& colour, const Barvy& list)
{
    if (colour.IsProcessColour() || colour.IsRegistration())
        return;
    const int index = list.FindByName(colour.GetSeparationName());
    if (index < 0)
    {
        // A colour that is no longer listed loses its priority, and its none state is cleared with
        // it.
        if (colour.priority)
        {
            colour.priority = false;
            colour.none = false;
        }
        return;
    }
    const Barva& entry = list.Item(index);
    if (colour.IsSameSpotDefinition(entry))
        return;
    // Values are taken only from an entry in use; otherwise the colour keeps its own differing
    // definition.
    if (entry.inUse)
        colour.CopyColourValues(entry);
}

void CustomMark::CollectColours(const Barvy& jobColours)
{
    SyncColourWithList(fillColour, jobColours);
    SyncColourWithList(outlineColour, jobColours);
    if (kind != KindText)
        return;
    for (TextAttr& format : formats)
    {
        if (format.IsColourSpecified())
        {
            // The first set's colour is synchronised only while that set is active, but colour2 is
            // synchronised in either case. The outline colours follow the same pattern.
            SyncColourWithList(format.firstSetActive ? format.colour : format.colour2,
                               jobColours);
            SyncColourWithList(format.colour2, jobColours);
        }
        if (format.IsOutlineSpecified())
        {
            SyncColourWithList(format.firstSetActive ? format.outlineColour
                                                     : format.outlineColour2,
                               jobColours);
            SyncColourWithList(format.outlineColour2, jobColours);
        }
    }
}

namespace
{
// A changed barcode is measured again on the imposition's current sheet
// when the marks library is installed.
void ResizeBarcode(CustomMark& mark, Montaz* imposition, int position, bool back)
{
    // The old size must be dropped before measuring. Without an imposition or an installed service
    // it simply stays invalid. The mark must have a barcode, which both callers check.
    mark.GetBarcode()->InvalidateSize();
    const BarcodeServices& services = GetBarcodeServices();
    if (imposition && services.resizeMark)
        services.resizeMark(mark, *imposition, position, back);
}
} // namespace

bool CustomMark::SetBarcodeOption(int option, int value, Montaz* imposition, int, int position,
                                  bool back)
{
    if (!barcode)
        return false;
    // Read before SetOption overwrites it, as it is needed to go back if the fonts are refused.
    const int symbology = barcode->GetSymbology();
    if (!barcode->SetOption(option, value))
        return false;
    ResizeBarcode(*this, imposition, position, back);
    if (option == Barcode::OptionSymbology)
    {
        int answer = 0;
        if (!CheckFonts(0, nullptr, true, -1, answer))
        {
            barcode->SetOption(Barcode::OptionSymbology, symbology);
            // The size was measured for the refused symbology, so going back needs a second
            // measurement.
            ResizeBarcode(*this, imposition, position, back);
        }
    }
    return true;
}

bool CustomMark::SetBarcodeFlag(int option, bool on, Montaz* imposition, int, int position,
                                bool back)
{
    if (!barcode)
        return false;
    if (!barcode->SetFlag(option, on))
        return false;
    ResizeBarcode(*this, imposition, position, back);
    // Only switching the text on can call for a font, so switching it off skips the check.
    if (option == Barcode::FlagShowText && on)
    {
        int answer = 0;
        if (!CheckFonts(0, nullptr, true, 1, answer))
        {
            barcode->SetFlag(Barcode::FlagShowText, false);
            ResizeBarcode(*this, imposition, position, back);
        }
    }
    return true;
}

// Moves the selected marks to the named layer, or to no layer if the name is empty. Marks already
// there are skipped, so the result is true only if something changed.
bool CustomMarks::SetSelectionLayer(const wxString& name)
{
    bool changedAny = false;
    for (int i = 0; i < GetCount(); ++i)
    {
        CustomMark& mark = *GetMark(i);
        if (!mark.selected || mark.GetLayerName() == name)
            continue;
        // Replaces the flags as a whole rather than adding bits, so a moved mark becomes printable
        // and cannot keep both layer flags.
        mark.outputFlags = CustomMark::OutputPrintable |
                           (name.empty() ? CustomMark::OutputNoLayer : CustomMark::OutputOnLayer);
        mark.layerName = name;
        changedAny = true;
    }
    return changedAny;
}
