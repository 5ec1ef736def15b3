#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

class DataFile;

// The variable-data file of an imposition's custom marks: where the data
// file lies, how its fields are split, the size and last-write time the
// file had when its path was set, and the records read from it.
//
// A copy takes the settings only; the records stay with the reader that
// read them (CopyRecords takes them over on purpose).
class ImportFile
{
public:
    ImportFile() = default;
    ImportFile(const ImportFile& other);
    ImportFile& operator=(const ImportFile& other);
    virtual ~ImportFile() = default;

    // Sets the data file and records its size and last-write time; both are
    // -1 when the file cannot be examined (it may not exist yet).
    void SetFileName(const wxString& path);
    const wxString& GetFileName() const { return filename; }
    int64_t GetFileSize() const { return filesize; }
    // Seconds since 1970.
    int64_t GetFileTime() const { return filetime; }

    // Replaces the records, field names, record count and state by copies
    // of the other reader's.
    void CopyRecords(const ImportFile& other);

    // Field names of the header row, in file order.
    void SetFieldNames(const std::vector<wxString>& names) { fieldnames = names; }
    const std::vector<wxString>& GetFieldNames() const { return fieldnames; }
    // Appends a record; the state becomes "read".
    void AddRecord(const std::vector<wxString>& fields);
    void ClearRecords();
    int GetRecordCount() const { return static_cast<int>(records.size()); }
    // The value of a field (from 1) of a record (from 0); empty for a field
    // or record that does not exist.
    wxString GetValue(int record, int field) const;
    // 0 nothing read, 1 records read.
    int GetState() const { return state; }

    // Same settings; the records do not count.
    bool IsSameAs(const ImportFile& other) const;

    // The settings as the block 0x80000013 of a data file, beside the
    // marks of an imposition. The stamp of the file is written only while
    // the file exists.
    void Save(DataFile& file) const;
    // Reads the next such block when there is one (else nothing changes),
    // notes the file's current stamp and drops the records read so far.
    // This reader keeps no loader of its own: loadRecords asks the owner to
    // read them again when it next needs them.
    void LoadSettings(DataFile& file, bool loadRecords);

    wxString filename;
    // Where files named by the data are looked for first.
    wxString defaultdir;
    wxChar fielddelimiter = wxT(',');
    wxChar textqualifier = wxT('"');
    bool firstrownames = true;
    int64_t filesize = -1;
    int64_t filetime = -1;

private:
    void CopySettings(const ImportFile& other);

    std::vector<wxString> fieldnames;
    std::vector<std::vector<wxString>> records;
    int state = 0;
};
