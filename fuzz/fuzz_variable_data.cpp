// Variable-data files (CSV and TXT) with the delimiters and the fallback
// encoding a job may set, read and then queried as mark texts query them.
//
// Input: a field-delimiter choice, a record-delimiter choice, a flag byte,
// an encoding byte, then the file.

#include "FuzzSupport.h"

#include "FuzzTexts.h"
#include "ImportFile.h"

#include <wx/fontenc.h>

namespace
{

const wxString FieldDelimiters[] = {wxS(";"), wxS(","), wxS("[TAB]"), wxS("|"), wxS("[NEWLINE]"),
                                    wxS("\""), wxS(";;"), wxS("[TAB][TAB]")};
const wxString RecordDelimiters[] = {wxS("[NEWLINE]"), wxS("[2NEWLINE+]"), wxS(";"), wxS("[TAB]"),
                                     wxS("\r\n"), wxS("#"), wxS("\""), wxS("[NEWLINE][NEWLINE]")};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::SetupWithTexts();
    fuzz::Input input(data, size);
    const wxString& field = FieldDelimiters[input.Pick(std::size(FieldDelimiters))];
    const wxString& record = RecordDelimiters[input.Pick(std::size(RecordDelimiters))];
    const uint8_t flags = input.Byte();
    // A job stores the encoding as a number; any number may arrive.
    const uint8_t encodingByte = input.Byte();
    const int encoding = encodingByte == 255 ? -1 : encodingByte;
    const wxString path = fuzz::WriteScratchFile("data.csv", input.Rest());

    ImportFile file;
    ImportFileSetting& settings = file.GetSettings();
    settings.ignorefirstrow = (flags & 1) != 0;
    settings.ignoreemptyrows = (flags & 2) != 0;
    settings.namesinfirstrow = (flags & 4) != 0;
    settings.encoding = encoding;
    settings.fielddelimiter = field;
    settings.recorddelimiter = record;
    settings.ConvertDelimiters();
    settings.filename = path;

    ImportFile::Rows rows;
    ImportFile::Names names;
    int fieldCount = 0;
    const bool read = file.Read(rows, names, fieldCount);
    if (read && rows.size() > ImportFile::MaxRows)
        __builtin_trap();

    (void)file.Load();
    const int records = file.GetRecordCount();
    const int fields = file.GetFieldCount();
    for (int f = 0; f <= fields + 1; ++f)
    {
        (void)file.FindField(file.GetFieldName(f));
    }
    // Every value of the first and last records, and beyond them.
    for (int r : {-1, 0, 1, records - 1, records, records + 1})
        for (int f = 0; f <= fields + 1; ++f)
        {
            (void)file.GetValue(r, f);
            (void)file.IsValueBlank(r, f);
            int number = 0;
            (void)file.GetIntValue(r, f, number);
        }
    return 0;
}
