#include "ImportFile.h"

#include "DataFile.h"
#include "FileStamp.h"
#include "TextTable.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/fontenc.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <exception>
#include <memory>
#include <mutex>

namespace
{
constexpr wxChar Quote = wxT('"');
constexpr wxChar BlankLineRecords = wxChar(1);

wxString ReplaceWords(const wxString& entered, bool recordWords)
{
    wxString converted = entered;
    converted.Replace(wxS("[TAB]"), wxS("\t"));
    converted.Replace(wxS("[NEWLINE]"), wxS("\n"));
    if (recordWords)
        converted.Replace(wxS("[2NEWLINE+]"), wxString(BlankLineRecords));
    return converted;
}

bool HasPrefix(const std::vector<char>& bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < mark.size())
        return false;
    return std::equal(mark.begin(), mark.end(), bytes.begin(),
                      [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
}

// False when the bytes do not convert as a whole.
bool Decode(const char* data, std::size_t length, const wxMBConv& conv, wxString& text)
{
    text.clear();
    if (length == 0)
        return true;
    const wxWCharBuffer wide = conv.cMB2WC(data, length, nullptr);
    if (!wide.data())
        return false;
    text = wxString(wide.data(), wide.length());
    return true;
}

// Byte-order mark first, then UTF-8, then the fallback encoding. A failed
// decoding gives an empty text.
wxString DecodeBytes(const std::vector<char>& bytes, int encoding)
{
    struct Mark
    {
        std::initializer_list<unsigned char> bytes;
        wxFontEncoding encoding;
    };
    // UTF-32 first: its little-endian mark starts like the UTF-16 one.
    static const Mark marks[] = {
        {{0x00, 0x00, 0xFE, 0xFF}, wxFONTENCODING_UTF32BE},
        {{0xFF, 0xFE, 0x00, 0x00}, wxFONTENCODING_UTF32LE},
        {{0xEF, 0xBB, 0xBF}, wxFONTENCODING_UTF8},
        {{0xFE, 0xFF}, wxFONTENCODING_UTF16BE},
        {{0xFF, 0xFE}, wxFONTENCODING_UTF16LE},
    };
    wxString text;
    for (const Mark& mark : marks)
    {
        if (!HasPrefix(bytes, mark.bytes))
            continue;
        const std::size_t skip = mark.bytes.size();
        const char* data = bytes.data() + skip;
        const std::size_t length = bytes.size() - skip;
        bool ok = false;
        switch (mark.encoding)
        {
        case wxFONTENCODING_UTF32BE: ok = Decode(data, length, wxMBConvUTF32BE(), text); break;
        case wxFONTENCODING_UTF32LE: ok = Decode(data, length, wxMBConvUTF32LE(), text); break;
        case wxFONTENCODING_UTF16BE: ok = Decode(data, length, wxMBConvUTF16BE(), text); break;
        case wxFONTENCODING_UTF16LE: ok = Decode(data, length, wxMBConvUTF16LE(), text); break;
        default: ok = Decode(data, length, wxMBConvStrictUTF8(), text); break;
        }
        return ok ? text : wxString();
    }
    if (Decode(bytes.data(), bytes.size(), wxMBConvStrictUTF8(), text))
        return text;
    if (encoding >= 0)
    {
        const wxCSConv conv(static_cast<wxFontEncoding>(encoding));
        if (conv.IsOk() && Decode(bytes.data(), bytes.size(), conv, text))
            return text;
        return wxString();
    }
    // The system's code page; where that is UTF-8 itself (which has just
    // failed), the Western Windows code page such files mostly come in.
    if (Decode(bytes.data(), bytes.size(), wxConvLocal, text))
        return text;
    const wxCSConv western(wxFONTENCODING_CP1252);
    if (western.IsOk() && Decode(bytes.data(), bytes.size(), western, text))
        return text;
    return wxString();
}

bool IsBlankBelow127(const wxString& value)
{
    for (wxString::const_iterator it = value.begin(); it != value.end(); ++it)
    {
        const wxUniChar c = *it;
        const unsigned code = static_cast<unsigned>(c.GetValue());
        if (!(code == 32 || (code >= 9 && code <= 13)))
            return false;
    }
    return true;
}

void NoteStamp(ImportFileSetting& settings)
{
    if (settings.filename.empty())
        return;
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    if (GetFileStamp(settings.filename, size, time, type))
    {
        settings.filesize = static_cast<int64_t>(size);
        settings.filetime = time;
    }
}
} // namespace

// ---------------------------------------------------------------------------
// Settings

wxString ImportFileSetting::ConvertFieldDelimiter(const wxString& entered)
{
    return ReplaceWords(entered, false);
}

wxString ImportFileSetting::ConvertRecordDelimiter(const wxString& entered)
{
    return ReplaceWords(entered, true);
}

void ImportFileSetting::ConvertDelimiters()
{
    fielddelimiterconv = ConvertFieldDelimiter(fielddelimiter);
    recorddelimiterconv = ConvertRecordDelimiter(recorddelimiter);
}

bool ImportFileSetting::SameAs(const ImportFileSetting& o) const
{
    return ignorefirstrow == o.ignorefirstrow && ignoreemptyrows == o.ignoreemptyrows &&
           namesinfirstrow == o.namesinfirstrow && filename == o.filename &&
           fielddelimiter == o.fielddelimiter && recorddelimiter == o.recorddelimiter &&
           defaultdir == o.defaultdir && encoding == o.encoding && filetime == o.filetime &&
           filesize == o.filesize;
}

// ---------------------------------------------------------------------------
// Unquoting

void UnquoteField(wxString& value)
{
    if (value.find(wxS("\"\"")) == wxString::npos)
    {
        value.Replace(wxS("\""), wxEmptyString);
        return;
    }
    wxString out;
    out.reserve(value.length());
    bool firstRemoved = false;
    const std::size_t length = value.length();
    for (std::size_t i = 0; i < length; ++i)
    {
        const wxUniChar c = value[i];
        if (c != Quote)
        {
            out += c;
            continue;
        }
        if (!firstRemoved)
        {
            firstRemoved = true;
            continue;
        }
        if (i + 1 < length && value[i + 1] == Quote)
        {
            // A doubled quote stands for one.
            out += Quote;
            ++i;
        }
    }
    value = out;
}

// ---------------------------------------------------------------------------
// Reading

std::size_t ImportFile::FindRecordEnd(const wxString& text, std::size_t start,
                                      std::size_t& extra) const
{
    const wxString& delimiter = settings.recorddelimiterconv;
    if (delimiter.length() == 1 && delimiter[0] == BlankLineRecords)
    {
        const std::size_t found = text.find(wxS("\n\n"), start);
        if (found == wxString::npos)
            return wxString::npos;
        extra = 2;
        while (found + extra < text.length() && text[found + extra] == wxT('\n'))
            ++extra;
        return found;
    }
    const std::size_t found = text.find(delimiter, start);
    if (found != wxString::npos)
        extra = delimiter.length();
    return found;
}

void ImportFile::FindUnquotedDelimiters(const wxString& text, std::size_t start,
                                        QuoteScan& scan) const
{
    const wxString& field = settings.fielddelimiterconv;
    const std::size_t npos = wxString::npos;
    const auto stale = [start](std::size_t pos) {
        return pos == QuoteScan::Unknown || (pos != wxString::npos && pos < start);
    };
    if (stale(scan.quote))
        scan.quote = text.find(Quote, start);
    if (stale(scan.recordEnd))
        scan.recordEnd = FindRecordEnd(text, start, scan.extra);
    if (stale(scan.fieldEnd))
        scan.fieldEnd = text.find(field, start);

    const auto before = [](std::size_t pos, std::size_t quote) {
        return pos != wxString::npos && pos < quote;
    };
    std::size_t open = scan.quote;
    while (open != npos)
    {
        if (before(scan.recordEnd, open) || before(scan.fieldEnd, open) ||
            (scan.recordEnd == npos && scan.fieldEnd == npos))
            return;
        const std::size_t close = text.find(Quote, open + 1);
        if (close == npos)
            return;
        if (before(scan.recordEnd, close))
            scan.recordEnd = FindRecordEnd(text, close + 1, scan.extra);
        if (before(scan.fieldEnd, close))
            scan.fieldEnd = text.find(field, close + 1);
        open = text.find(Quote, close + 1);
    }
}

bool ImportFile::ReadText(wxString& text) const
{
    text.clear();
    wxFFile file;
    if (!file.Open(settings.filename, wxS("rb")))
        return false;
    const wxFileOffset length = file.Length();
    if (length < 0 || static_cast<uint64_t>(length) > static_cast<uint64_t>(INT_MAX))
        return false;
    std::vector<char> bytes(static_cast<std::size_t>(length));
    if (!bytes.empty() && file.Read(bytes.data(), bytes.size()) != bytes.size())
        return false;
    text = DecodeBytes(bytes, settings.encoding);
    return true;
}

bool ImportFile::Read(Rows& rowsOut, Names& namesOut, int& fieldCount) const
{
    errortext.clear();
    errorflag = false;
    fieldCount = 0;
    wxLogNull quiet;

    wxString text;
    if (!ReadText(text))
        return false;
    if (text.Replace(wxS("\r\n"), wxS("\n")) == 0)
        text.Replace(wxS("\r"), wxS("\n"));
    const wxString shown = text.Left(ErrorTextLength);

    const wxString& delimiter = settings.fielddelimiterconv;
    if (delimiter.empty() || settings.recorddelimiterconv.empty())
    {
        errortext = shown;
        return false;
    }

    const std::size_t npos = wxString::npos;
    const std::size_t length = text.length();
    const bool quoted = text.find(Quote) != npos;
    QuoteScan scan;
    std::size_t plainField = QuoteScan::Unknown;
    std::size_t widest = 0;
    std::size_t start = 0;
    while (start < length)
    {
        std::size_t extra = 0;
        std::size_t recordEnd;
        if (quoted)
        {
            FindUnquotedDelimiters(text, start, scan);
            recordEnd = scan.recordEnd;
            extra = scan.extra;
        }
        else
            recordEnd = FindRecordEnd(text, start, extra);
        const std::size_t stop = recordEnd == npos ? length : recordEnd;

        if (rowsOut.empty() || !rowsOut.back().empty() || !settings.ignoreemptyrows)
        {
            if (rowsOut.size() >= MaxRows)
            {
                errorflag = true;
                errortext = shown;
                return false;
            }
            rowsOut.emplace_back();
            rowsOut.back().reserve(widest);
        }
        Row& row = rowsOut.back();

        std::size_t pos = start;
        while (recordEnd == npos || pos < recordEnd)
        {
            std::size_t fieldEnd;
            if (quoted)
            {
                FindUnquotedDelimiters(text, pos, scan);
                fieldEnd = scan.fieldEnd;
            }
            else
            {
                // Remembered, so that a delimiter that is rare or absent is
                // not searched for over the rest of the text at every field.
                if (plainField == QuoteScan::Unknown || (plainField != npos && plainField < pos))
                    plainField = text.find(delimiter, pos);
                fieldEnd = plainField;
            }
            const bool delimited = fieldEnd != npos && (recordEnd == npos || fieldEnd < recordEnd);
            if (!delimited)
            {
                if (pos < length)
                    row.push_back(text.substr(pos, stop - pos));
                else
                    break;
                if (quoted && row.back().find(Quote) != npos)
                    UnquoteField(row.back());
                break;
            }
            if (row.size() > MaxDelimitedFields)
            {
                errorflag = true;
                errortext = shown;
                return false;
            }
            row.push_back(text.substr(pos, fieldEnd - pos));
            if (quoted && row.back().find(Quote) != npos)
                UnquoteField(row.back());
            pos = fieldEnd + delimiter.length();
        }
        row.shrink_to_fit();
        widest = std::max(widest, row.size());
        if (recordEnd == npos)
            break;
        start = recordEnd + extra;
    }

    if (widest == 0)
    {
        errortext = shown;
        return false;
    }
    if (settings.ignoreemptyrows)
    {
        const auto allEmpty = [](const Row& row) {
            return std::all_of(row.begin(), row.end(), [](const wxString& v) { return v.empty(); });
        };
        rowsOut.erase(std::remove_if(rowsOut.begin(), rowsOut.end(), allEmpty), rowsOut.end());
    }
    if (rowsOut.empty())
    {
        errortext = shown;
        return false;
    }
    rowsOut.shrink_to_fit();
    widest = 0;
    for (const Row& row : rowsOut)
        widest = std::max(widest, row.size());
    fieldCount = static_cast<int>(widest);
    if (rowsOut.size() == 1 && rowsOut.front().size() == 1)
        errortext = shown;

    const Row& first = rowsOut.front();
    namesOut.clear();
    namesOut.reserve(widest);
    for (std::size_t n = 0; n < widest; ++n)
    {
        wxString trimmed;
        if (n < first.size())
            trimmed = wxString(first[n]).Trim(true);
        if (!trimmed.empty())
            namesOut.push_back(first[n]);
        else
            namesOut.push_back(wxString::Format(wxS("%s %i"), GetText(TXT_CUSTOM_TEXTDETFIELD),
                                                static_cast<int>(n + 1)));
    }
    return true;
}

// ---------------------------------------------------------------------------
// The object

namespace
{
// Set at start, read by any thread that loads a data file; the lock keeps a
// reader from seeing half a record.
std::mutex servicesLock;
ImportFileServices installedServices;
} // namespace

void SetImportFileServices(const ImportFileServices& services)
{
    std::lock_guard<std::mutex> guard(servicesLock);
    installedServices = services;
}

ImportFileServices GetImportFileServices()
{
    std::lock_guard<std::mutex> guard(servicesLock);
    return installedServices;
}

ImportFile::ImportFile()
{
    SetFieldDelimiter(wxS(";"), false, true);
    SetRecordDelimiter(wxS("[NEWLINE]"), false, true);
}

ImportFile::ImportFile(const ImportFile& other) : settings(other.settings) {}

ImportFile& ImportFile::operator=(const ImportFile& other)
{
    if (this == &other)
        return *this;
    settings = other.settings;
    errorflag = other.errorflag;
    errortext.clear();
    fieldcount = 0;
    rows.reset();
    names.reset();
    return *this;
}

void ImportFile::CopyLoadedData(const ImportFile& other)
{
    if (this == &other)
        return;
    rows = other.rows ? std::make_unique<Rows>(*other.rows) : nullptr;
    names = other.names ? std::make_unique<Names>(*other.names) : nullptr;
    fieldcount = other.fieldcount;
    errorflag = other.errorflag;
    errortext.clear();
}

void ImportFile::ResetLoadedData() const
{
    if (rows)
        rows->clear();
    else
        rows = std::make_unique<Rows>();
    if (names)
        names->clear();
    else
        names = std::make_unique<Names>();
    fieldcount = 0;
}

bool ImportFile::SetFileName(const wxString& path)
{
    if (path == settings.filename)
        return false;
    errortext.clear();
    errorflag = false;
    settings.filename = path;
    if (rows)
        rows->clear();
    NoteFileStamp();
    Load();
    return true;
}

bool ImportFile::SetFieldDelimiter(const wxString& text, bool reload, bool force)
{
    if (text == settings.fielddelimiter && !force)
        return false;
    errortext.clear();
    errorflag = false;
    settings.fielddelimiter = text;
    settings.fielddelimiterconv = ImportFileSetting::ConvertFieldDelimiter(text);
    if (reload)
    {
        if (rows)
            rows->clear();
        Load();
    }
    return true;
}

bool ImportFile::SetRecordDelimiter(const wxString& text, bool reload, bool force)
{
    if (text == settings.recorddelimiter && !force)
        return false;
    errortext.clear();
    errorflag = false;
    settings.recorddelimiter = text;
    settings.recorddelimiterconv = ImportFileSetting::ConvertRecordDelimiter(text);
    if (reload)
    {
        if (rows)
            rows->clear();
        Load();
    }
    return true;
}

bool ImportFile::SetEncoding(int encoding)
{
    if (encoding == settings.encoding)
        return false;
    errortext.clear();
    errorflag = false;
    settings.encoding = encoding;
    if (rows)
        rows->clear();
    Load();
    return true;
}

bool ImportFile::SetIgnoreEmptyRows(bool ignore)
{
    if (ignore == settings.ignoreemptyrows)
        return false;
    settings.ignoreemptyrows = ignore;
    errortext.clear();
    errorflag = false;
    if (rows)
        rows->clear();
    Load();
    return true;
}

bool ImportFile::SetDefaultDir(const wxString& folder)
{
    if (folder == settings.defaultdir)
        return false;
    settings.defaultdir = folder;
    return true;
}

bool ImportFile::Load() const
{
    try
    {
        const ImportFileServices services = GetImportFileServices();
        if (services.clearVariableDataViews)
            services.clearVariableDataViews();
        if (settings.filename.empty() || settings.fielddelimiter.empty() ||
            settings.recorddelimiter.empty())
        {
            ResetLoadedData();
            return false;
        }
        if (!wxFileName::FileExists(settings.filename))
        {
            if (!rows)
                rows = std::make_unique<Rows>();
            if (!names)
                names = std::make_unique<Names>();
            return false;
        }
        ResetLoadedData();
        if (services.wantsWorkerRead && services.runWorkerRead && services.wantsWorkerRead())
            return ReadInWorker();
        auto newRows = std::make_unique<Rows>();
        auto newNames = std::make_unique<Names>();
        int newCount = 0;
        if (!Read(*newRows, *newNames, newCount))
            return false;
        rows = std::move(newRows);
        names = std::move(newNames);
        fieldcount = newCount;
        return true;
    }
    catch (const std::exception&)
    {
        ResetLoadedData();
        return false;
    }
}

namespace
{

// What a worker read owns: its own copy of the settings to read by and the
// lists it fills. The worker holds it by a shared pointer, so that a read
// the application gives up on (or an object that goes away meanwhile)
// leaves the worker nothing dangling to write into.
struct WorkerRead
{
    explicit WorkerRead(const ImportFile& source) : reader(source) {}
    ImportFile reader;
    ImportFile::Rows rows;
    ImportFile::Names names;
    int fieldCount = 0;
    bool ok = false;
    // Set last by the worker; what it wrote is complete once this is seen.
    std::atomic<bool> finished{false};
};

} // namespace

bool ImportFile::ReadInWorker() const
{
    const ImportFileServices services = GetImportFileServices();
    if (!services.runWorkerRead)
        return false;
    // The copy takes the settings only, never the rows of this object.
    auto job = std::make_shared<WorkerRead>(*this);
    const bool ok = services.runWorkerRead([job]() {
        try
        {
            job->ok = job->reader.Read(job->rows, job->names, job->fieldCount);
        }
        catch (const std::exception&)
        {
            job->ok = false;
        }
        job->finished.store(true, std::memory_order_release);
        return job->ok;
    });
    if (!job->finished.load(std::memory_order_acquire))
        return false;
    errorflag = job->reader.GetErrorFlag();
    errortext = job->reader.GetErrorText();
    if (!ok || !job->ok)
        return false;
    rows = std::make_unique<Rows>(std::move(job->rows));
    names = std::make_unique<Names>(std::move(job->names));
    fieldcount = job->fieldCount;
    return true;
}

bool ImportFile::EnsureLoaded() const
{
    if (!rows)
        Load();
    return rows != nullptr;
}

int ImportFile::GetLoadedRecordCount() const
{
    if (!rows || rows->empty())
        return 0;
    const std::size_t count = rows->size() - (settings.ignorefirstrow ? 1 : 0);
    return static_cast<int>(count);
}

int ImportFile::GetRecordCount() const
{
    EnsureLoaded();
    return GetLoadedRecordCount();
}

int ImportFile::GetFieldCount() const
{
    if (!EnsureLoaded() || rows->empty())
        return 0;
    return fieldcount;
}

wxString ImportFile::GetFieldName(int n) const
{
    if (settings.namesinfirstrow && names && n >= 0 && static_cast<std::size_t>(n) < names->size())
        return (*names)[static_cast<std::size_t>(n)];
    return wxString::Format(wxS("%s %i"), GetText(TXT_CUSTOM_TEXTDETFIELD), n + 1);
}

int ImportFile::FindField(const wxString& name) const
{
    if (!names)
        return -1;
    const auto found = std::find(names->begin(), names->end(), name);
    return found == names->end() ? -1 : static_cast<int>(found - names->begin());
}

const wxString& ImportFile::GetValue(int record, int field) const
{
    try
    {
        if (field <= 0 || record < 0)
            return emptyvalue;
        if (!EnsureLoaded() || record >= GetLoadedRecordCount())
            return emptyvalue;
        return GetLoadedValue(record, field, true);
    }
    catch (const std::exception&)
    {
        return emptyvalue;
    }
}

const wxString& ImportFile::GetLoadedValue(int record, int field, bool skipHeader) const
{
    if (field <= 0 || !rows || record < 0 || record >= GetLoadedRecordCount())
        return emptyvalue;
    const std::size_t row =
        static_cast<std::size_t>(record) + (settings.ignorefirstrow && skipHeader ? 1 : 0);
    const Row& fields = (*rows)[row];
    if (static_cast<std::size_t>(field) > fields.size())
        return emptyvalue;
    return fields[static_cast<std::size_t>(field - 1)];
}

bool ImportFile::IsValueBlank(int record, int field) const
{
    return IsBlankBelow127(GetValue(record, field));
}

bool ImportFile::GetIntValue(int record, int field, int& out) const
{
    try
    {
        const wxString& value = GetValue(record, field);
        long number = 0;
        if (value.empty() || !value.ToLong(&number, 10) || number < INT_MIN || number > INT_MAX)
            return false;
        out = static_cast<int>(number);
        return number > 0;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void ImportFile::AddRecord(const Row& fields)
{
    if (!rows)
        rows = std::make_unique<Rows>();
    if (!names)
        names = std::make_unique<Names>();
    rows->push_back(fields);
    fieldcount = std::max(fieldcount, static_cast<int>(fields.size()));
}

void ImportFile::NoteFileStamp()
{
    NoteStamp(settings);
}

bool ImportFile::IsUnchanged() const
{
    if (settings.filename.empty())
        return true;
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    if (!GetFileStamp(settings.filename, size, time, type))
        return false;
    return static_cast<int64_t>(size) == settings.filesize && time == settings.filetime;
}

bool ImportFile::IsSameAs(const ImportFile& other) const
{
    return settings.SameAs(other.settings);
}

// ---------------------------------------------------------------------------
// Storage

namespace
{
constexpr int SettingsBlock = static_cast<int>(0x80000013u);
constexpr int FileNameTag = 358;
constexpr int EncodingTag = 359;
constexpr int RecordDelimiterTag = 360;
constexpr int FieldDelimiterTag = 361;
constexpr int IgnoreFirstRowTag = 362;
constexpr int DefaultDirTag = 367;
constexpr int IgnoreEmptyRowsTag = 393;
constexpr int NamesInFirstRowTag = 503;
constexpr int DeleteTag = 515;
constexpr int FileTimeTag = 203;
constexpr int FileSizeTag = 202;
constexpr int DataSoftwareVersion = 0x10000;
} // namespace

void ImportFile::Save(DataFile& file)
{
    file.PutString2(wxString(), SettingsBlock);
    file.PutString(settings.filename, FileNameTag);
    file.PutString(settings.fielddelimiter, FieldDelimiterTag);
    file.PutString(settings.recorddelimiter, RecordDelimiterTag);
    file.PutUInt(settings.ignorefirstrow ? 1u : 0u, IgnoreFirstRowTag);
    file.PutUInt(settings.ignoreemptyrows ? 1u : 0u, IgnoreEmptyRowsTag);
    file.PutString(settings.defaultdir, DefaultDirTag);
    file.PutUInt(settings.namesinfirstrow ? 1u : 0u, NamesInFirstRowTag);
    file.PutUInt(static_cast<unsigned>(settings.encoding), EncodingTag);
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    if (!settings.filename.empty() && GetFileStamp(settings.filename, size, time, type))
    {
        settings.filetime = time;
        settings.filesize = static_cast<int64_t>(size);
        file.PutInt64(settings.filetime, FileTimeTag);
        file.PutInt64(settings.filesize, FileSizeTag);
    }
    file.EndBlock();
    if (!settings.filename.empty())
        file.SetSoftwareVersion(DataSoftwareVersion);
}

void ImportFile::LoadSettings(DataFile& file, bool load)
{
    wxString blockName;
    if (!file.FindStringQuiet(blockName, SettingsBlock, true))
        return;
    file.GetString(settings.filename, FileNameTag);
    file.GetString(settings.fielddelimiter, FieldDelimiterTag);
    file.GetString(settings.recorddelimiter, RecordDelimiterTag);
    deleteflag = false;
    if (!file.IsBinary())
        file.GetBool(deleteflag, DeleteTag);
    file.GetBoolDef(settings.ignorefirstrow, settings.ignorefirstrow, IgnoreFirstRowTag);
    file.GetBoolDef(settings.ignoreemptyrows, settings.ignoreemptyrows, IgnoreEmptyRowsTag);
    file.GetString(settings.defaultdir, DefaultDirTag);
    file.GetBoolDef(settings.namesinfirstrow, settings.namesinfirstrow, NamesInFirstRowTag);
    unsigned encoding = static_cast<unsigned>(settings.encoding);
    if (file.FindUInt(encoding, EncodingTag))
        settings.encoding = static_cast<int>(encoding);
    settings.filetime = 0;
    settings.filesize = 0;
    file.GetInt64(settings.filetime, FileTimeTag);
    file.GetInt64(settings.filesize, FileSizeTag);
    settings.ConvertDelimiters();
    file.LeaveBlock();
    NoteFileStamp();
    rows.reset();
    names.reset();
    fieldcount = 0;
    if (load)
        Load();
}
