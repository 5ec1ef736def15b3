// Variable-data files (CSV and TXT) with the delimiters and the fallback
// encoding a job may set, read and then queried as mark texts query them.
//
// Input: the file. It is read with the default settings, and with
// delimiters, options and a fallback encoding taken from the input's hash.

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

namespace
{

void ReadAndQuery(const wxString& path, const wxString& field, const wxString& record, uint8_t flags,
                  int encoding)
{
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
        (void)file.FindField(file.GetFieldName(f));
    // Every value of the first and last records, and beyond them.
    for (int r : {-1, 0, 1, records - 1, records, records + 1})
        for (int f = 0; f <= fields + 1; ++f)
        {
            (void)file.GetValue(r, f);
            (void)file.IsValueBlank(r, f);
            int number = 0;
            (void)file.GetIntValue(r, f, number);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::SetupWithTexts();
    const wxString path = fuzz::WriteScratchFile("data.csv", data, size);
    ReadAndQuery(path, wxS(";"), wxS("[NEWLINE]"), 0, -1);

    fuzz::Choices choices(data, size);
    const wxString& field = FieldDelimiters[choices.Pick(std::size(FieldDelimiters))];
    const wxString& record = RecordDelimiters[choices.Pick(std::size(RecordDelimiters))];
    const uint8_t flags = choices.Byte();
    // A job stores the encoding as a number; any number may arrive, though
    // mostly one of the toolkit's encodings or the system's (-1).
    const uint8_t byte = choices.Byte();
    const int encoding = byte >= 240 ? byte : byte < 16 ? -1 : byte % wxFONTENCODING_MAX;
    ReadAndQuery(path, field, record, flags, encoding);
    return 0;
}
