#include "ImportFile.h"

#include "DataFile.h"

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
    defaultdir = other.defaultdir;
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
    return filename == other.filename && defaultdir == other.defaultdir &&
           fielddelimiter == other.fielddelimiter &&
           textqualifier == other.textqualifier && firstrownames == other.firstrownames &&
           filesize == other.filesize && filetime == other.filetime;
}

namespace
{
constexpr int SettingsBlock = static_cast<int>(0x80000013u);
constexpr int FileNameTag = 358;
constexpr int FieldDelimiterTag = 361;
constexpr int DefaultDirTag = 367;
constexpr int NamesInFirstRowTag = 503;
constexpr int FileTimeTag = 203;
constexpr int FileSizeTag = 202;
} // namespace

void ImportFile::Save(DataFile& file) const
{
    file.PutString2(wxString(), SettingsBlock);
    file.PutString(filename, FileNameTag);
    file.PutString(wxString(fielddelimiter), FieldDelimiterTag);
    file.PutString(defaultdir, DefaultDirTag);
    file.PutUInt(firstrownames ? 1u : 0u, NamesInFirstRowTag);
    if (!filename.empty() && wxFileName::FileExists(filename))
    {
        ImportFile current;
        current.SetFileName(filename);
        file.PutInt64(current.filetime, FileTimeTag);
        file.PutInt64(current.filesize, FileSizeTag);
    }
    file.EndBlock();
}

void ImportFile::LoadSettings(DataFile& file, bool /*loadRecords*/)
{
    wxString name;
    if (!file.FindStringQuiet(name, SettingsBlock, true))
        return;
    file.GetString(filename, FileNameTag);
    wxString delimiter(fielddelimiter);
    file.GetString(delimiter, FieldDelimiterTag);
    if (!delimiter.empty())
        fielddelimiter = delimiter[0];
    file.GetString(defaultdir, DefaultDirTag);
    file.GetBoolDef(firstrownames, firstrownames, NamesInFirstRowTag);
    filetime = -1;
    filesize = -1;
    file.GetInt64(filetime, FileTimeTag);
    file.GetInt64(filesize, FileSizeTag);
    file.LeaveBlock();
    if (!filename.empty() && wxFileName::FileExists(filename))
    {
        const int64_t storedTime = filetime;
        const int64_t storedSize = filesize;
        SetFileName(filename);
        if (filetime < 0)
            filetime = storedTime;
        if (filesize < 0)
            filesize = storedSize;
    }
    ClearRecords();
    fieldnames.clear();
}
