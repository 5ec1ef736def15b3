#include "ImportFile.h"

#include <wx/filefn.h>
#include <wx/filename.h>

ImportFile::ImportFile(const ImportFile& other)
{
    CopySettings(other);
}

ImportFile& ImportFile::operator=(const ImportFile& other)
{
    if (this != &other)
        CopySettings(other);
    return *this;
}

void ImportFile::CopySettings(const ImportFile& other)
{
    filename = other.filename;
    fielddelimiter = other.fielddelimiter;
    textqualifier = other.textqualifier;
    firstrownames = other.firstrownames;
    filesize = other.filesize;
    filetime = other.filetime;
}

void ImportFile::SetFileName(const wxString& path)
{
    filename = path;
    filesize = -1;
    filetime = -1;
    if (path.empty() || !wxFileName::FileExists(path))
        return;
    const wxFileName name(path);
    const wxULongLong size = name.GetSize();
    if (size != wxInvalidSize)
        filesize = static_cast<int64_t>(size.GetValue());
    const wxDateTime modified = name.GetModificationTime();
    if (modified.IsValid())
        filetime = static_cast<int64_t>(modified.GetTicks());
}

void ImportFile::CopyRecords(const ImportFile& other)
{
    if (this == &other)
        return;
    fieldnames = other.fieldnames;
    records = other.records;
    state = other.state;
}

void ImportFile::AddRecord(const std::vector<wxString>& fields)
{
    records.push_back(fields);
    state = 1;
}

void ImportFile::ClearRecords()
{
    records.clear();
    state = 0;
}

wxString ImportFile::GetValue(int record, int field) const
{
    if (record < 0 || record >= GetRecordCount() || field < 1)
        return wxString();
    const std::vector<wxString>& fields = records[static_cast<std::size_t>(record)];
    if (static_cast<std::size_t>(field) > fields.size())
        return wxString();
    return fields[static_cast<std::size_t>(field - 1)];
}

bool ImportFile::IsSameAs(const ImportFile& other) const
{
    return filename == other.filename && fielddelimiter == other.fielddelimiter &&
           textqualifier == other.textqualifier && firstrownames == other.firstrownames &&
           filesize == other.filesize && filetime == other.filetime;
}
