// The data text of a barcode placement and the bytes the barcode library
// encodes from it.

#include "Barcode.h"
#include "CustomMark.h"
#include "DataProstredi.h"
#include "Krizky.h"
#include "MarkTextEval.h"
#include "MessageText.h"
#include "Montaz.h"
#include "PdfSoubory.h"
#include "TextTable.h"

#include <wx/filename.h>

namespace
{
// Longest data text handed to the library, in characters.
constexpr size_t MaxDataCharacters = 1999;

// The name of file 0 without folder and extension: "jobs/cover.pdf" gives "cover". Without a
// document, a file list or a path the result is empty.
wxString FirstSourceName(const Montaz& imposition)
{
    if (!imposition.document)
        return wxString();
    const PdfSoubory* files = imposition.document->GetPdfSoubory();
    if (!files)
        return wxString();
    const wxString path = files->GetFileName(0);
    if (path.empty())
        return wxString();
    return wxFileName(path).GetName();
}
} // namespace

// The text when the source file's name is already known. A field source gives nothing here because
// it needs a record number, so GetDataText deals with it before calling this.
wxString Barcode::GetDataForName(const wxString& name, CustomMark& mark, const Montaz& imposition,
                                 int sheet, int position, bool back, bool forOutput) const
{
    switch (dataSource)
    {
    case SourceFileName:
        return GetValueForName(name);
    case SourceField:
        return wxString();
    case SourceText:
        // The parsed form wins over dataText because its result can depend on the sheet, position
        // and side.
        if (parsedText)
        {
            const MarkTextMark described =
                DescribeMarkForText(mark, imposition, sheet, position, back);
            return EvaluateMarkTextForSheet(parsedText.get(), described, imposition, position,
                                            sheet, nullptr, forOutput, back, nullptr, nullptr);
        }
        return dataText;
    default:
        return wxString();
    }
}

wxString Barcode::GetDataText(CustomMark& mark, const Montaz& imposition, int sheet, int position,
                              bool back, bool forOutput) const
{
    if (dataSource == SourceField)
    {
        const int record = mark.GetRecordNumber(sheet, position, back);
        // A missing record or field gives empty text, which BuildEncoderInput reports as no data.
        if (record < 0)
            return wxString();
        const ImportFile& data = imposition.GetKrizky().GetImportFile();
        const int field = GetFieldNumber(data);
        if (field <= 0)
            return wxString();
        return data.GetValue(record, field);
    }
    return GetDataForName(FirstSourceName(imposition), mark, imposition, sheet, position, back,
                          forOutput);
}

// Returns false for empty text, so callers can tell missing data from an encoding error. The ascii
// flag is judged on the text before it is cut or has characters replaced.
bool Barcode::BuildEncoderInput(std::string& bytes, CustomMark& mark, const Montaz& imposition,
                                int sheet, int position, bool back, bool forOutput, bool& ascii)
{
    wxString text = GetDataText(mark, imposition, sheet, position, back, forOutput);
    ascii = true;
    for (wxUniChar c : text)
    {
        if (c.GetValue() >= 128)
        {
            ascii = false;
            break;
        }
    }
    // The swap is one character for one, so "(01)123" becomes "[01]123" and the length test below
    // is unaffected. With squareBrackets set, parentheses reach the library as data.
    if (IsGs1() && !squareBrackets)
    {
        // The library reads application identifiers in square brackets.
        text.Replace(wxS("("), wxS("["));
        text.Replace(wxS(")"), wxS("]"));
    }
    const bool hasData = !text.empty();
    // The limit counts characters, not bytes: 1999 characters of two bytes each still give 3998
    // bytes of UTF-8.
    if (text.length() > MaxDataCharacters)
    {
        text.Truncate(MaxDataCharacters);
        AddDataWarning(
            FormatMsgInt(GetText(TXT_CUSTOM_BARCODEDATACUT), static_cast<int>(MaxDataCharacters)));
    }

    bytes.clear();
    if (UsesUtf8Input())
    {
        const wxScopedCharBuffer utf8 = text.utf8_str();
        bytes.assign(utf8.data(), utf8.length());
        return hasData;
    }
    bool replaced = false;
    bytes.reserve(text.length());
    for (wxUniChar c : text)
    {
        const wxUint32 code = c.GetValue();
        if (code < 128)
        {
            bytes.push_back(static_cast<char>(code));
        }
        else
        {
            // One underscore stands for one character, which keeps the length: "Größe" becomes
            // "Gr__e".
            bytes.push_back('_');
            replaced = true;
        }
    }
    // The texts hold no counts: the same change on many placements is one
    // message.
    if (replaced)
        AddDataWarning(GetText(TXT_CUSTOM_BARCODEDATAREPLACED));
    return hasData;
}
