#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ImportRecords.h"

#include <wx/string.h>

class DataFile;

// What loading a variable-data file asks of the application above this
// library: the palettes that show variable data, and a read on a worker
// thread while the main window keeps the GUI responsive. Installed at start;
// without them a read runs on the calling thread.
struct ImportFileServices
{
    // Tells the palettes that show variable data to forget their contents.
    void (*clearVariableDataViews)() = nullptr;
    // True on the GUI thread while a main window exists: reads go to a worker.
    bool (*wantsWorkerRead)() = nullptr;
    // Runs read on a worker thread while the main window runs its busy loop
    // (the canvas does not paint meanwhile) and returns its result once the
    // worker has finished; false without running it when the busy loop is
    // already running.
    bool (*runWorkerRead)(const std::function<bool()>& read) = nullptr;
};

// Replaces every entry point at once; a default-constructed record removes
// them.
void SetImportFileServices(const ImportFileServices& services);
ImportFileServices GetImportFileServices();

// How a variable-data file (CSV or TXT) is to be read: where it lies, how its
// records and fields are delimited, which fallback encoding applies to text
// without a byte-order mark, and the size and last-write time noted for it.
class ImportFileSetting
{
public:
    ImportFileSetting() = default;
    ImportFileSetting(const ImportFileSetting&) = default;
    ImportFileSetting& operator=(const ImportFileSetting&) = default;
    virtual ~ImportFileSetting() = default;

    // The entered delimiter with "[TAB]" and "[NEWLINE]" replaced by their
    // characters.
    static wxString ConvertFieldDelimiter(const wxString& entered);
    // The same, and "[2NEWLINE+]" becomes the character of code 1, which
    // stands for a blank line of any length.
    static wxString ConvertRecordDelimiter(const wxString& entered);
    // Rebuilds both converted delimiters from the entered texts.
    void ConvertDelimiters();

    bool SameAs(const ImportFileSetting& other) const;

    // The first row is not a data record.
    bool ignorefirstrow = false;
    // Rows whose fields are all empty are dropped while reading.
    bool ignoreemptyrows = false;
    // GetFieldName answers with the values of the first row.
    bool namesinfirstrow = false;
    wxString filename;
    wxString fielddelimiter = wxS(";");
    wxString fielddelimiterconv = wxS(";");
    wxString recorddelimiter = wxS("[NEWLINE]");
    wxString recorddelimiterconv = wxS("\n");
    // Where the user is offered to pick a data file, and where files named
    // by the data are looked for first.
    wxString defaultdir;
    // Fallback wxFontEncoding for text without a byte-order mark that is not
    // valid UTF-8; -1 is the system's default code page, and so is 0 (the
    // toolkit's "default encoding").
    int encoding = -1;
    // Milliseconds since 1970-01-01 UTC.
    int64_t filetime = 0;
    int64_t filesize = 0;
};

// The variable-data file of an imposition's custom marks: its settings, the
// rows read from it on demand, and the settings' block in data files.
//
// Records are numbered from 0, fields from 1, as mark texts number them.
// Rows that were never asked for are absent; the first query that needs them
// reads the file. The rows are held compactly (ImportRecords) and a file
// larger than MaxFileBytes is refused, so that a read holds a small multiple
// of the file. A failed read leaves an empty list, so that queries do not
// read again until a setting changes or Load is called.
//
// A copy takes the settings only and reads on demand; CopyLoadedData hands
// the loaded rows over on purpose (a snapshot for a worker thread). The
// object takes no lock: each thread works on its own copy.
class ImportFile
{
public:
    using Row = std::vector<wxString>;
    using Rows = std::vector<Row>;
    using Names = std::vector<wxString>;

    // A read refuses to start a new row beyond this many.
    static constexpr std::size_t MaxRows = 2000001;
    // A read refuses a field delimiter in a row that holds more fields.
    static constexpr std::size_t MaxDelimitedFields = 200;
    // How much of the decoded text is kept for the user to see.
    static constexpr std::size_t ErrorTextLength = 5000;
    // A larger file is refused before it is read, with the error flag set.
    static constexpr uint64_t MaxFileBytes = uint64_t(256) << 20;

    ImportFile();
    ImportFile(const ImportFile& other);
    ImportFile& operator=(const ImportFile& other);
    virtual ~ImportFile() = default;

    // Takes over a deep copy of the other's rows and names (absent when the
    // other has none), its field count and error flag; the settings stay.
    void CopyLoadedData(const ImportFile& other);

    // The settings as they stand; the options ignorefirstrow and
    // namesinfirstrow may be changed directly (they need no new read).
    ImportFileSetting& GetSettings() { return settings; }
    const ImportFileSetting& GetSettings() const { return settings; }

    // Each setter returns whether something changed; those that affect
    // reading clear the error and read again.
    const wxString& GetFileName() const { return settings.filename; }
    bool SetFileName(const wxString& path);
    const wxString& GetFieldDelimiter() const { return settings.fielddelimiter; }
    bool SetFieldDelimiter(const wxString& text, bool reload, bool force);
    const wxString& GetRecordDelimiter() const { return settings.recorddelimiter; }
    bool SetRecordDelimiter(const wxString& text, bool reload, bool force);
    int GetEncoding() const { return settings.encoding; }
    bool SetEncoding(int encoding);
    bool SetIgnoreEmptyRows(bool ignore);
    const wxString& GetDefaultDir() const { return settings.defaultdir; }
    bool SetDefaultDir(const wxString& folder);
    // The "delete" option of a hot-folder control file.
    bool GetDeleteFlag() const { return deleteflag; }
    int64_t GetFileSize() const { return settings.filesize; }
    int64_t GetFileTime() const { return settings.filetime; }

    // Reads the file now, whether or not it was read before. False when the
    // path or a delimiter is empty, the file is missing or cannot be read;
    // the rows are then empty.
    bool Load() const;
    bool Reload() const { return Load(); }
    // Load's read handed to the worker of the installed services; the rows
    // in use are replaced only after the worker has finished.
    bool ReadInWorker() const;

    // Reads the file named by the settings into the given empty lists and
    // sets fieldCount. Clears the error, then sets the error flag when a
    // limit is exceeded and keeps the start of the decoded text as the error
    // text where the user should see what was read; a file larger than
    // MaxFileBytes sets the flag with a text that names the file and the
    // bound. On false the lists hold partial data and are to be discarded.
    // Reads only the settings, so a worker thread may run it.
    bool Read(ImportRecords& rows, Names& names, int& fieldCount) const;
    // The same with every row as a list of its values.
    bool Read(Rows& rows, Names& names, int& fieldCount) const;

    // Where the next record delimiter lies at or after start (npos for
    // none); extra is set to the characters to skip from there to the next
    // record.
    std::size_t FindRecordEnd(const wxString& text, std::size_t start, std::size_t& extra) const;

    // The positions one split of a text remembers between calls: the next
    // double quote, the record end (with its extra) and the next field
    // delimiter. Unknown at first, npos for none.
    struct QuoteScan
    {
        static constexpr std::size_t Unknown = static_cast<std::size_t>(-2);
        std::size_t quote = Unknown;
        std::size_t recordEnd = Unknown;
        std::size_t fieldEnd = Unknown;
        std::size_t extra = 0;
    };
    // Moves the record end and the field delimiter of the scan, found from
    // start, out of any double-quoted run. A quote that no later quote
    // closes protects nothing.
    void FindUnquotedDelimiters(const wxString& text, std::size_t start, QuoteScan& scan) const;

    // Reading failed on a limit (too many rows or fields).
    bool GetErrorFlag() const { return errorflag; }
    // The start of the decoded text where a read failed, or where it read a
    // single value only; empty otherwise.
    const wxString& GetErrorText() const { return errortext; }

    // Counts; each reads the file first when nothing was read yet. The first
    // row does not count when ignorefirstrow is set.
    int GetRecordCount() const;
    int GetLoadedRecordCount() const;
    int GetFieldCount() const;
    // Field n (from 0): the first row's value when namesinfirstrow is set,
    // otherwise the numbered default name.
    wxString GetFieldName(int n) const;
    // The index (from 0) of the first field whose first-row name is exactly
    // name; -1 when none.
    int FindField(const wxString& name) const;
    // The value of a field (from 1) of a record (from 0), or an empty value
    // for anything that is missing.
    wxString GetValue(int record, int field) const;
    // The same without reading; with skipHeader false record 0 is the first
    // row of the file whatever ignorefirstrow says.
    wxString GetLoadedValue(int record, int field, bool skipHeader) const;
    // Missing, or nothing but the white space below code 127.
    bool IsValueBlank(int record, int field) const;
    // True when the value reads as a whole as a base-10 integer above 0.
    bool GetIntValue(int record, int field, int& out) const;

    // Appends a record built elsewhere (rows become present).
    void AddRecord(const Row& fields);

    // Notes the file's current size and last-write time.
    void NoteFileStamp();
    // True when no path is set, or the file still has the noted stamp.
    bool IsUnchanged() const;

    // Same settings; the rows do not count.
    bool IsSameAs(const ImportFile& other) const;

    // The settings as the block 0x80000013 of a data file; notes and writes
    // the file's stamp while the file exists.
    void Save(DataFile& file);
    // Reads the next such block when there is one (else nothing changes),
    // drops the rows and reads the file again when load is set.
    void LoadSettings(DataFile& file, bool load);

private:
    bool EnsureLoaded() const;
    bool ReadText(std::string& utf8) const;
    void ResetLoadedData() const;

    ImportFileSetting settings;
    bool deleteflag = false;
    // Loaded on demand by const queries.
    mutable bool errorflag = false;
    mutable wxString errortext;
    mutable int fieldcount = 0;
    mutable std::unique_ptr<Names> names;
    mutable std::unique_ptr<ImportRecords> rows;
};

// The wildcard of the dialogs that choose a variable-data file: text data
// files first, then every file.
wxString GetDataFileWildcard();

// Removes the quoting of one field value in place: every double quote goes,
// except that two adjacent ones (after the first quote) stand for one.
void UnquoteField(wxString& value);
