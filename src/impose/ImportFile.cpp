/*
 * Reads a delimited text file into rows of values and hands the values out by record and field.
 * ReadText loads the bytes and turns them into UTF-8, Read splits that text into rows, and Load
 * puts the result into the object, directly or through a worker. The loaded lists are a cache
 * beside the settings: the setters that affect parsing empty the rows and can load again, and the
 * getters load on first use. Delimiters exist as entered and as converted, and the parsing uses
 * the converted form, so both must be kept in step.
 */
#include "ImportFile.h"

#include "DataFile.h"
#include "FileStamp.h"
#include "FileWildcard.h"
#include "MessageText.h"
#include "TextTable.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/fontenc.h>
#include <wx/log.h>
#include <wx/strconv.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>

namespace
{
constexpr char Quote = '"';
// The converted form of [2NEWLINE+]. RecordEndIn recognises this single character and looks for
// blank lines instead of searching for the character itself.
constexpr wxChar BlankLineRecords = wxChar(1);

// Text other than the bracketed words passes through unchanged. Without recordWords, [2NEWLINE+]
// stays literal, since a run of blank lines has a meaning for records but not for fields.
wxString ReplaceWords(const wxString& entered, bool recordWords)
{
    wxString converted = entered;
    converted.Replace(wxS("[TAB]"), wxS("\t"));
    converted.Replace(wxS("[NEWLINE]"), wxS("\n"));
    if (recordWords)
        converted.Replace(wxS("[2NEWLINE+]"), wxString(BlankLineRecords));
    return converted;
}

bool HasPrefix(const std::string& bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < mark.size())
        return false;
    // Both sides are compared as unsigned, because a plain char may be signed and 0xFF would then
    // read as -1 and match no mark.
    return std::equal(mark.begin(), mark.end(), bytes.begin(),
                      [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
}

// The text of bytes in an encoding as UTF-8; false when they do not convert
// as a whole.
bool ConvertToUtf8(const char* data, std::size_t length, const wxMBConv& conv, std::string& utf8)
{
    utf8.clear();
    // An empty input is a success with an empty text, not a failed conversion.
    if (length == 0)
        return true;
    wxWCharBuffer wide = conv.cMB2WC(data, length, nullptr);
    if (!wide.data())
        return false;
    const std::size_t chars = wide.length();
    // The call without a buffer measures the length needed; the second one below writes into a
    // string of exactly that size.
    const std::size_t bytes = wxConvUTF8.FromWChar(nullptr, 0, wide.data(), chars);
    if (bytes == wxCONV_FAILED)
        return false;
    utf8.resize(bytes);
    if (bytes > 0)
        wxConvUTF8.FromWChar(&utf8[0], bytes, wide.data(), chars);
    return true;
}

// Asks the strict converter for the length alone, so nothing is stored. Plain ASCII passes too,
// being a subset of UTF-8.
bool IsUtf8(const char* data, std::size_t length)
{
    return length == 0 || wxMBConvStrictUTF8().ToWChar(nullptr, 0, data, length) != wxCONV_FAILED;
}

// The stored fallback encoding as the toolkit is to take it. 0 is its
// "default encoding", the system's code page, which -1 (and any value below)
// says here; the toolkit would take the end marker of its list so too. Both
// stop the program with an assertion when handed to the toolkit.
constexpr int SystemEncoding = -1;

int FallbackEncoding(int encoding)
{
    if (encoding <= wxFONTENCODING_DEFAULT || encoding == wxFONTENCODING_MAX)
        return SystemEncoding;
    return encoding;
}

// Byte-order mark first, then UTF-8, then the fallback encoding, into UTF-8
// text; the bytes themselves become the text where they are UTF-8 already.
// A failed decoding gives an empty text.
void DecodeToUtf8(std::string& bytes, int encoding)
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
    std::string text;
    for (const Mark& mark : marks)
    {
        if (!HasPrefix(bytes, mark.bytes))
            continue;
        // The first mark that matches decides. If the rest does not decode in that encoding the
        // text becomes empty; neither UTF-8 nor the fallback encoding is tried after it.
        const std::size_t skip = mark.bytes.size();
        const char* data = bytes.data() + skip;
        const std::size_t length = bytes.size() - skip;
        bool ok = false;
        switch (mark.encoding)
        {
        case wxFONTENCODING_UTF32BE: ok = ConvertToUtf8(data, length, wxMBConvUTF32BE(), text); break;
        case wxFONTENCODING_UTF32LE: ok = ConvertToUtf8(data, length, wxMBConvUTF32LE(), text); break;
        case wxFONTENCODING_UTF16BE: ok = ConvertToUtf8(data, length, wxMBConvUTF16BE(), text); break;
        case wxFONTENCODING_UTF16LE: ok = ConvertToUtf8(data, length, wxMBConvUTF16LE(), text); break;
        default:
            ok = IsUtf8(data, length);
            if (ok)
            {
                // The bytes are UTF-8 already, so removing the three bytes of the mark is enough
                // and no second buffer is needed.
                bytes.erase(0, skip);
                return;
            }
            break;
        }
        bytes = ok ? std::move(text) : std::string();
        return;
    }
    if (IsUtf8(bytes.data(), bytes.size()))
        return;
    bool ok = false;
    const int fallback = FallbackEncoding(encoding);
    if (fallback != SystemEncoding)
    {
        const wxCSConv conv(static_cast<wxFontEncoding>(fallback));
        ok = conv.IsOk() && ConvertToUtf8(bytes.data(), bytes.size(), conv, text);
    }
    else
    {
        // The system's code page; where that is UTF-8 itself (which has just
        // failed), the Western Windows code page such files mostly come in.
        ok = ConvertToUtf8(bytes.data(), bytes.size(), wxConvLocal, text);
        if (!ok)
        {
            const wxCSConv western(wxFONTENCODING_CP1252);
            ok = western.IsOk() && ConvertToUtf8(bytes.data(), bytes.size(), western, text);
        }
    }
    // An empty text does not make ReadText fail; Read notices later that no row has a value and
    // reports failure there.
    bytes = ok ? std::move(text) : std::string();
}

// "\r\n" becomes "\n"; only where there is none, every "\r" does. In place.
void NormaliseLineEnds(std::string& text)
{
    // One "\r\n" anywhere settles the style of the whole text, and a lone "\r" then stays as data:
    // "a\r\nb\rc" becomes "a\nb\rc".
    if (text.find("\r\n") == std::string::npos)
    {
        std::replace(text.begin(), text.end(), '\r', '\n');
        return;
    }
    // The write position never passes the read position, so the text can be compacted within its
    // own buffer.
    std::size_t out = 0;
    const std::size_t length = text.size();
    for (std::size_t i = 0; i < length; ++i)
        if (!(text[i] == '\r' && i + 1 < length && text[i + 1] == '\n'))
            text[out++] = text[i];
    text.resize(out);
}

// The first `count` characters of UTF-8 text.
wxString Utf8Prefix(const std::string& text, std::size_t count)
{
    std::size_t end = 0;
    for (std::size_t chars = 0; end < text.size(); ++end)
    {
        // Continuation bytes have the form 10xxxxxx and do not count as characters. The loop stops
        // at the first byte of the character after the last one wanted, so no character is cut:
        // two characters of "aéb" take three bytes.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            continue;
        if (chars++ == count)
            break;
    }
    return wxString::FromUTF8(text.data(), end);
}

std::size_t CountOf(const std::string& text, const std::string& part)
{
    // An empty part would be found at every position without moving on, and the loop below would
    // not end.
    if (part.empty())
        return 0;
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Accepts only the space and the control characters 9 to 13, so a no-break space counts as
// content. An empty value is blank.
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

// When the name is empty or the file cannot be examined, the stamp noted earlier stays as it is.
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

// The splitting below works alike on the toolkit's strings (its callers'
// texts) and on the UTF-8 text a file is read into; positions are those of
// the text given.

template <class Text>
std::size_t RecordEndIn(const Text& text, std::size_t start, std::size_t& extra, const Text& delimiter)
{
    if (delimiter.length() == 1 && delimiter[0] == BlankLineRecords)
    {
        const std::size_t found = text.find("\n\n", start);
        if (found == Text::npos)
            return Text::npos;
        // The whole run of line ends belongs to one record end. In "a\n\n\nb" the record ends at 1
        // with an extra of 3, so the next one starts at 4.
        extra = 2;
        while (found + extra < text.length() && text[found + extra] == '\n')
            ++extra;
        return found;
    }
    // extra is set only when a record end is found; after npos its value has no meaning for the
    // caller.
    const std::size_t found = text.find(delimiter, start);
    if (found != Text::npos)
        extra = delimiter.length();
    return found;
}

// Brings the remembered positions in scan up to date for a search from start. One scan belongs to
// one text and one pair of delimiters, and start must not go backwards between calls, because
// positions still ahead of start are reused instead of being searched for again.
template <class Text>
void UnquotedDelimitersIn(const Text& text, std::size_t start, ImportFile::QuoteScan& scan, const Text& field,
                          const Text& record)
{
    using QuoteScan = ImportFile::QuoteScan;
    const std::size_t npos = Text::npos;
    // A position is looked up again when it was never set or lies behind start. npos stays valid,
    // since a text without a further match has none after a later start either.
    const auto stale = [start, npos](std::size_t pos) {
        return pos == QuoteScan::Unknown || (pos != npos && pos < start);
    };
    if (stale(scan.quote))
        scan.quote = text.find(Quote, start);
    if (stale(scan.recordEnd))
        scan.recordEnd = RecordEndIn(text, start, scan.extra, record);
    if (stale(scan.fieldEnd))
        scan.fieldEnd = text.find(field, start);

    const auto before = [npos](std::size_t pos, std::size_t quote) { return pos != npos && pos < quote; };
    std::size_t open = scan.quote;
    while (open != npos)
    {
        if (before(scan.recordEnd, open) || before(scan.fieldEnd, open) ||
            (scan.recordEnd == npos && scan.fieldEnd == npos))
            return;
        // A quote without a partner encloses nothing, so the positions found so far stand.
        const std::size_t close = text.find(Quote, open + 1);
        if (close == npos)
            return;
        // A delimiter between the two quotes is data, so its search resumes behind the closing
        // quote. In "x;y";z, with its quotes at 0 and 4, the field end moves from 2 to 5.
        if (before(scan.recordEnd, close))
            scan.recordEnd = RecordEndIn(text, close + 1, scan.extra, record);
        if (before(scan.fieldEnd, close))
            scan.fieldEnd = text.find(field, close + 1);
        // A doubled quote inside a value needs no case of its own: its first half closes one pair
        // and its second half opens the next.
        open = text.find(Quote, close + 1);
    }
}

// Without a doubled quote in the value every quote is dropped. Otherwise the first quote is
// dropped as the opening one, each later pair becomes one quote and a single one disappears: "a
// ""b"" c" with its outer quotes becomes a "b" c.
template <class Text>
void UnquoteText(Text& value)
{
    const bool doubled = value.find("\"\"") != Text::npos;
    Text out;
    out.reserve(value.length());
    bool firstRemoved = false;
    const std::size_t length = value.length();
    for (std::size_t i = 0; i < length; ++i)
    {
        if (value[i] != Quote)
        {
            out += value[i];
            continue;
        }
        if (!doubled)
            continue;
        if (!firstRemoved)
        {
            firstRemoved = true;
            continue;
        }
        if (i + 1 < length && value[i + 1] == Quote)
        {
            // A doubled quote stands for one.
            out += value[i];
            ++i;
        }
    }
    value = std::move(out);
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

// Needed after the entered delimiters were assigned directly, as LoadSettings does; otherwise
// parsing would go on with the former converted ones.
void ImportFileSetting::ConvertDelimiters()
{
    fielddelimiterconv = ConvertFieldDelimiter(fielddelimiter);
    recorddelimiterconv = ConvertRecordDelimiter(recorddelimiter);
}

bool ImportFileSetting::SameAs(const ImportFileSetting& o) const
{
    // What the user chose: the converted delimiters follow from the entered
    // ones, and the noted file stamp is not a choice (a file touched on disk
    // still lists the same fields).
    return ignorefirstrow == o.ignorefirstrow && ignoreemptyrows == o.ignoreemptyrows &&
           namesinfirstrow == o.namesinfirstrow && filename == o.filename &&
           fielddelimiter == o.fielddelimiter && recorddelimiter == o.recorddelimiter &&
           defaultdir == o.defaultdir && encoding == o.encoding;
}

// ---------------------------------------------------------------------------
// Unquoting

wxString GetDataFileWildcard()
{
    // The data file types come first and the pattern for all files second.
    return MakeFileWildcard({{GetTextForKey(wxS("CUSTOM/IMPORTFILESPEC")), wxS("*.csv;*.txt")},
                             {GetTextForKey(wxS("CUSTOM/IMPORTFILESPECALL")), wxS("*.*")}});
}

void UnquoteField(wxString& value)
{
    UnquoteText(value);
}

// ---------------------------------------------------------------------------
// Reading

std::size_t ImportFile::FindRecordEnd(const wxString& text, std::size_t start,
                                      std::size_t& extra) const
{
    return RecordEndIn(text, start, extra, settings.recorddelimiterconv);
}

void ImportFile::FindUnquotedDelimiters(const wxString& text, std::size_t start,
                                        QuoteScan& scan) const
{
    UnquotedDelimitersIn(text, start, scan, settings.fielddelimiterconv, settings.recorddelimiterconv);
}

// Returns false when the file cannot be opened, measured or read in full. Only a file over the
// size limit also sets the error flag and a message; the other failures leave both as Read cleared
// them.
bool ImportFile::ReadText(std::string& utf8) const
{
    utf8.clear();
    wxFFile file;
    if (!file.Open(settings.filename, wxS("rb")))
        return false;
    const wxFileOffset length = file.Length();
    if (length < 0)
        return false;
    // Checked before the buffer is allocated, so an oversized file costs no memory. The shift by
    // 20 turns the limit into mebibytes for the message.
    if (static_cast<uint64_t>(length) > MaxFileBytes)
    {
        errorflag = true;
        errortext = FormatMsgStr2(GetText(TXT_CUSTOM_IMPORTFILETOOLARGE), settings.filename,
                                  wxString::Format(wxS("%llu"), static_cast<unsigned long long>(MaxFileBytes >> 20)));
        return false;
    }
    utf8.resize(static_cast<std::size_t>(length));
    // Fewer bytes than the measured length count as a failure, so a partly read file is not
    // parsed. An empty file skips the read and goes on as empty text.
    if (!utf8.empty() && file.Read(&utf8[0], utf8.size()) != utf8.size())
    {
        utf8.clear();
        return false;
    }
    DecodeToUtf8(utf8, settings.encoding);
    return true;
}

// Parses into the compact record store and copies it out row by row. The rows are copied even when
// the read fails, so the caller must go by the result and not by whether rows are present.
bool ImportFile::Read(Rows& rowsOut, Names& namesOut, int& fieldCount) const
{
    ImportRecords records;
    const bool ok = Read(records, namesOut, fieldCount);
    rowsOut.clear();
    rowsOut.reserve(records.RowCount());
    for (std::size_t row = 0; row < records.RowCount(); ++row)
        rowsOut.push_back(records.Row(row));
    return ok;
}

// Splits the file into records and each record into values, working on byte positions in the UTF-8
// text. rowsOut must come in empty, as it is not cleared here, and may hold partial rows after a
// failure. namesOut is replaced and fieldCount set above 0 only on success.
bool ImportFile::Read(ImportRecords& rowsOut, Names& namesOut, int& fieldCount) const
{
    errortext.clear();
    errorflag = false;
    fieldCount = 0;
    // Silences the toolkit's own log messages for the length of this call; failures are reported
    // through the result and the error members.
    wxLogNull quiet;

    std::string text;
    if (!ReadText(text))
        return false;
    NormaliseLineEnds(text);
    const auto shown = [&text] { return Utf8Prefix(text, ErrorTextLength); };

    // An empty delimiter would match at every position, so the text cannot be split. The error
    // text then shows the beginning of the file.
    if (settings.fielddelimiterconv.empty() || settings.recorddelimiterconv.empty())
    {
        errortext = shown();
        return false;
    }
    // The text is UTF-8, so the delimiters must be too; a delimiter outside ASCII takes several
    // bytes here.
    const std::string delimiter = settings.fielddelimiterconv.utf8_string();
    const std::string record = settings.recorddelimiterconv.utf8_string();

    const std::size_t npos = std::string::npos;
    const std::size_t length = text.length();
    // A text without a single quote skips the quote handling for every record and value.
    const bool quoted = text.find(Quote) != npos;
    {
        // Each value ends at a field delimiter, a record end or the end of
        // the text: room for that many, so that the lists do not grow by
        // copying.
        const bool blankLines = record.size() == 1 && record[0] == char(BlankLineRecords);
        // For blank-line records the number of line ends is an upper bound, since each record end
        // takes at least two of them.
        const std::size_t recordEnds = blankLines ? CountOf(text, "\n") : CountOf(text, record);
        const std::size_t fieldEnds = CountOf(text, delimiter);
        // Delimiters outside quotes are no value's text.
        const std::size_t delimiterBytes =
            fieldEnds * delimiter.size() + (blankLines ? 0 : recordEnds * record.size());
        // For "a;b\nc" this gives 5 - 2 = 3 bytes of text, with room for 3 values in 2 rows. The
        // full length is used when quotes may turn delimiters into data, or when overlapping
        // counts exceed the length and the subtraction would wrap.
        const std::size_t textBytes = quoted || delimiterBytes > length ? length : length - delimiterBytes;
        rowsOut.Reserve(textBytes, fieldEnds + recordEnds + 1, recordEnds + 1);
    }
    QuoteScan scan;
    std::size_t plainField = QuoteScan::Unknown;
    std::size_t widest = 0;
    std::size_t start = 0;
    std::string unquoted;
    // A record end at the very end of the text moves start to length, so a closing line end does
    // not add a further row.
    while (start < length)
    {
        std::size_t extra = 0;
        std::size_t recordEnd;
        if (quoted)
        {
            UnquotedDelimitersIn(text, start, scan, delimiter, record);
            recordEnd = scan.recordEnd;
            extra = scan.extra;
        }
        else
            recordEnd = RecordEndIn(text, start, extra, record);
        const std::size_t stop = recordEnd == npos ? length : recordEnd;

        const std::size_t rowCount = rowsOut.RowCount();
        // When empty rows are ignored, a last row that received no value is used again for this
        // record instead of starting another. The row limit is therefore tested only when a row is
        // really added.
        if (rowCount == 0 || rowsOut.ValueCount(rowCount - 1) != 0 || !settings.ignoreemptyrows)
        {
            if (rowCount >= MaxRows)
            {
                errorflag = true;
                errortext = shown();
                return false;
            }
            rowsOut.StartRow();
        }
        const std::size_t row = rowsOut.RowCount() - 1;
        const auto addValue = [&](std::size_t from, std::size_t to) {
            // Only a value that contains a quote goes through the unquoting buffer; the others are
            // added straight from the text.
            if (quoted && std::memchr(text.data() + from, Quote, to - from) != nullptr)
            {
                unquoted.assign(text, from, to - from);
                UnquoteText(unquoted);
                rowsOut.AddValue(unquoted.data(), unquoted.size());
            }
            else
                rowsOut.AddValue(text.data() + from, to - from);
        };

        std::size_t pos = start;
        // A record end right at pos leaves the row without any value, which is how an empty line
        // appears.
        while (recordEnd == npos || pos < recordEnd)
        {
            std::size_t fieldEnd;
            if (quoted)
            {
                UnquotedDelimitersIn(text, pos, scan, delimiter, record);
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
            // The field delimiter must come before the record end to count for this record. When
            // both are found at the same position, the record end wins.
            const bool delimited = fieldEnd != npos && (recordEnd == npos || fieldEnd < recordEnd);
            if (!delimited)
            {
                // Nothing is added behind a trailing delimiter: "a;b;" gives two values, while
                // "a;;b" gives three with an empty one in the middle.
                if (pos < length)
                    addValue(pos, stop);
                break;
            }
            // Tested before the value is added, so that a wrong delimiter cannot build a row of
            // unlimited width.
            if (rowsOut.ValueCount(row) > MaxDelimitedFields)
            {
                errorflag = true;
                errortext = shown();
                return false;
            }
            addValue(pos, fieldEnd);
            pos = fieldEnd + delimiter.length();
        }
        widest = std::max(widest, rowsOut.ValueCount(row));
        if (recordEnd == npos)
            break;
        start = recordEnd + extra;
    }

    // No row received a value, which also covers an empty file and a text that could not be
    // decoded.
    if (widest == 0)
    {
        errortext = shown();
        return false;
    }
    if (settings.ignoreemptyrows)
        rowsOut.DropRowsWithoutText();
    if (rowsOut.RowCount() == 0)
    {
        errortext = shown();
        return false;
    }
    rowsOut.ShrinkToFit();
    // The widest row may have been among those dropped, so the width is taken again from the rows
    // that remain.
    widest = 0;
    for (std::size_t row = 0; row < rowsOut.RowCount(); ++row)
        widest = std::max(widest, rowsOut.ValueCount(row));
    fieldCount = static_cast<int>(widest);
    // A single value in a single row is still a success, but the beginning of the file is put into
    // the error text as well.
    if (rowsOut.RowCount() == 1 && rowsOut.ValueCount(0) == 1)
        errortext = shown();

    namesOut.clear();
    namesOut.reserve(widest);
    // Names are taken from the first row whatever the settings say; GetFieldName decides whether
    // to use them. A blank name is replaced by the field label and its number counted from 1, so
    // index 2 gives number 3.
    for (std::size_t n = 0; n < widest; ++n)
    {
        const wxString value = rowsOut.Value(0, n);
        // Trim changes the string it is called on, so a temporary copy is tested and the name
        // keeps its trailing blanks.
        if (!wxString(value).Trim(true).empty())
            namesOut.push_back(value);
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

// Returns a copy, so the callbacks run without the lock being held and may themselves ask for the
// services.
ImportFileServices GetImportFileServices()
{
    std::lock_guard<std::mutex> guard(servicesLock);
    return installedServices;
}

ImportFile::ImportFile()
{
    // force makes the converted delimiter follow even if the entered text is unchanged, and
    // without reload no file access happens during construction.
    SetFieldDelimiter(wxS(";"), false, true);
    SetRecordDelimiter(wxS("[NEWLINE]"), false, true);
}

// Takes the settings alone. The copy has no rows and reads the file itself on first use, unless
// CopyLoadedData supplies them.
ImportFile::ImportFile(const ImportFile& other) : settings(other.settings) {}

ImportFile& ImportFile::operator=(const ImportFile& other)
{
    if (this == &other)
        return *this;
    // The loaded lists are dropped rather than copied, so they cannot disagree with the new
    // settings; the next access loads them again.
    settings = other.settings;
    errorflag = other.errorflag;
    errortext.clear();
    fieldcount = 0;
    rows.reset();
    names.reset();
    return *this;
}

// Makes deep copies of the lists and leaves the settings alone, so the caller has to see that both
// objects have matching settings.
void ImportFile::CopyLoadedData(const ImportFile& other)
{
    if (this == &other)
        return;
    rows = other.rows ? std::make_unique<ImportRecords>(*other.rows) : nullptr;
    names = other.names ? std::make_unique<Names>(*other.names) : nullptr;
    fieldcount = other.fieldcount;
    errorflag = other.errorflag;
    errortext.clear();
}

// Leaves both lists present but empty. Present rows count as loaded for EnsureLoaded, so a failed
// load is not repeated at every access.
void ImportFile::ResetLoadedData() const
{
    if (rows)
        *rows = ImportRecords();
    else
        rows = std::make_unique<ImportRecords>();
    if (names)
        names->clear();
    else
        names = std::make_unique<Names>();
    fieldcount = 0;
}

// The result tells whether the name changed, not whether the file could be loaded; the other
// setters follow the same rule.
bool ImportFile::SetFileName(const wxString& path)
{
    if (path == settings.filename)
        return false;
    errortext.clear();
    errorflag = false;
    settings.filename = path;
    // Load keeps the rows it finds when the file does not exist, so those of the former file must
    // be removed first.
    if (rows)
        *rows = ImportRecords();
    NoteFileStamp();
    Load();
    return true;
}

// force applies the text even when it is the same as before. Without reload the rows already
// loaded stay, still split by the former delimiter.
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
            *rows = ImportRecords();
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
            *rows = ImportRecords();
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
        *rows = ImportRecords();
    Load();
    return true;
}

// Empty rows are dropped while reading, so a change of this setting needs a new read of the file.
bool ImportFile::SetIgnoreEmptyRows(bool ignore)
{
    if (ignore == settings.ignoreemptyrows)
        return false;
    settings.ignoreemptyrows = ignore;
    errortext.clear();
    errorflag = false;
    if (rows)
        *rows = ImportRecords();
    Load();
    return true;
}

// The folder has no influence on the rows, so nothing is loaded again.
bool ImportFile::SetDefaultDir(const wxString& folder)
{
    if (folder == settings.defaultdir)
        return false;
    settings.defaultdir = folder;
    return true;
}

// Replaces the cached lists with the contents of the file. The method is const because the lists
// are a cache that the getters fill on demand.
bool ImportFile::Load() const
{
    try
    {
        const ImportFileServices services = GetImportFileServices();
        // Called before the rows change and whether or not the load then succeeds.
        if (services.clearVariableDataViews)
            services.clearVariableDataViews();
        if (settings.filename.empty() || settings.fielddelimiter.empty() ||
            settings.recorddelimiter.empty())
        {
            ResetLoadedData();
            return false;
        }
        // A missing file leaves rows already loaded in place; empty lists are created only where
        // there are none, so that later accesses do not try again.
        if (!wxFileName::FileExists(settings.filename))
        {
            if (!rows)
                rows = std::make_unique<ImportRecords>();
            if (!names)
                names = std::make_unique<Names>();
            return false;
        }
        ResetLoadedData();
        if (services.wantsWorkerRead && services.runWorkerRead && services.wantsWorkerRead())
            return ReadInWorker();
        // Read fills temporary lists, which take over only after a success. A failure leaves the
        // empty lists made above, not half a file.
        auto newRows = std::make_unique<ImportRecords>();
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
        // A failure such as running out of memory ends here, with empty lists and not with an
        // exception to the caller.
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
    ImportRecords rows;
    ImportFile::Names names;
    int fieldCount = 0;
    bool ok = false;
    // Set last by the worker; what it wrote is complete once this is seen.
    std::atomic<bool> finished{false};
};

} // namespace

// Reads through the installed worker and takes over the result. On a failure the lists stay as
// Load has just reset them.
bool ImportFile::ReadInWorker() const
{
    const ImportFileServices services = GetImportFileServices();
    // The services are fetched afresh here and may have been replaced since Load tested them.
    if (!services.runWorkerRead)
        return false;
    // The copy takes the settings only, never the rows of this object.
    auto job = std::make_shared<WorkerRead>(*this);
    const bool ok = services.runWorkerRead([job]() {
        // An exception must not leave the worker function, so it becomes a failed read.
        try
        {
            job->ok = job->reader.Read(job->rows, job->names, job->fieldCount);
        }
        catch (const std::exception&)
        {
            job->ok = false;
        }
        // The release store pairs with the acquire load below: once finished is seen as true, the
        // rows, names, count and result written before it are visible too.
        job->finished.store(true, std::memory_order_release);
        return job->ok;
    });
    // The runner may come back before the read is done. The job's fields may then still be
    // changing and must not be touched; the function's own shared pointer keeps the job alive.
    if (!job->finished.load(std::memory_order_acquire))
        return false;
    // Taken over before the result is tested, so the reason for a failed read reaches this object
    // as well.
    errorflag = job->reader.GetErrorFlag();
    errortext = job->reader.GetErrorText();
    if (!ok || !job->ok)
        return false;
    rows = std::make_unique<ImportRecords>(std::move(job->rows));
    names = std::make_unique<Names>(std::move(job->names));
    fieldcount = job->fieldCount;
    return true;
}

// True means that a list of rows exists, not that it holds any. After a failed load it is empty,
// so callers test the row count too.
bool ImportFile::EnsureLoaded() const
{
    if (!rows)
        Load();
    return rows != nullptr;
}

int ImportFile::GetLoadedRecordCount() const
{
    if (!rows || rows->RowCount() == 0)
        return 0;
    // There is at least one row at this point, so the subtraction cannot wrap. Five rows with the
    // first one ignored give 4 records, a lone header gives 0.
    const std::size_t count = rows->RowCount() - (settings.ignorefirstrow ? 1 : 0);
    return static_cast<int>(count);
}

int ImportFile::GetRecordCount() const
{
    EnsureLoaded();
    return GetLoadedRecordCount();
}

int ImportFile::GetFieldCount() const
{
    if (!EnsureLoaded() || rows->RowCount() == 0)
        return 0;
    return fieldcount;
}

// n counts from 0 here, while GetValue counts fields from 1. An index outside the names gets the
// numbered label.
wxString ImportFile::GetFieldName(int n) const
{
    if (settings.namesinfirstrow && names && n >= 0 && static_cast<std::size_t>(n) < names->size())
        return (*names)[static_cast<std::size_t>(n)];
    return wxString::Format(wxS("%s %i"), GetText(TXT_CUSTOM_TEXTDETFIELD), n + 1);
}

// Matches the exact text and returns the first of several equal names, counted from 0; add 1
// before passing it to GetValue. It does not load the file, so before a load the answer is -1.
int ImportFile::FindField(const wxString& name) const
{
    if (!names)
        return -1;
    const auto found = std::find(names->begin(), names->end(), name);
    return found == names->end() ? -1 : static_cast<int>(found - names->begin());
}

// Records count from 0 and fields from 1. A position outside the data and an exception both give
// an empty string, which cannot be told from an empty value.
wxString ImportFile::GetValue(int record, int field) const
{
    try
    {
        if (field <= 0 || record < 0)
            return wxString();
        if (!EnsureLoaded() || record >= GetLoadedRecordCount())
            return wxString();
        return GetLoadedValue(record, field, true);
    }
    catch (const std::exception&)
    {
        return wxString();
    }
}

wxString ImportFile::GetLoadedValue(int record, int field, bool skipHeader) const
{
    if (field <= 0 || !rows || record < 0 || record >= GetLoadedRecordCount())
        return wxString();
    // With the first row ignored and skipHeader set, record 0 and field 2 read row 1, value 1.
    // Without skipHeader record 0 is the header row itself.
    const std::size_t row =
        static_cast<std::size_t>(record) + (settings.ignorefirstrow && skipHeader ? 1 : 0);
    return rows->Value(row, static_cast<std::size_t>(field - 1));
}

// A record or field that does not exist counts as blank, because GetValue returns an empty string
// for it.
bool ImportFile::IsValueBlank(int record, int field) const
{
    return IsBlankBelow127(GetValue(record, field));
}

bool ImportFile::GetIntValue(int record, int field, int& out) const
{
    try
    {
        const wxString value = GetValue(record, field);
        long number = 0;
        // The whole value must be a decimal number. The range test matters where long is wider
        // than int.
        if (value.empty() || !value.ToLong(&number, 10) || number < INT_MIN || number > INT_MAX)
            return false;
        out = static_cast<int>(number);
        // Zero and negative numbers are stored in out although the result is false; after a failed
        // conversion out is unchanged.
        return number > 0;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

// Adds a row in memory without touching the file. Creating the rows here also marks the data as
// loaded, so later accesses do not read the file in its place.
void ImportFile::AddRecord(const Row& fields)
{
    if (!rows)
        rows = std::make_unique<ImportRecords>();
    if (!names)
        names = std::make_unique<Names>();
    rows->AddRow(fields);
    fieldcount = std::max(fieldcount, static_cast<int>(fields.size()));
}

void ImportFile::NoteFileStamp()
{
    NoteStamp(settings);
}

// No file name counts as unchanged, a file that cannot be examined as changed. Size and time are
// compared with the stamp noted last; the type is ignored.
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
// The tags are part of the stored format. Save and LoadSettings share them, and a changed number
// would make values in existing data unreadable.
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

// Not const, because writing also renews the noted stamp from the file as it is now.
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
    // A negative encoding such as -1 keeps its bits through the unsigned entry, and LoadSettings
    // casts it back.
    file.PutUInt(static_cast<unsigned>(settings.encoding), EncodingTag);
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    // If the file cannot be examined, no stamp entries are written and the noted stamp stays as it
    // was.
    if (!settings.filename.empty() && GetFileStamp(settings.filename, size, time, type))
    {
        settings.filetime = time;
        settings.filesize = static_cast<int64_t>(size);
        file.PutInt64(settings.filetime, FileTimeTag);
        file.PutInt64(settings.filesize, FileSizeTag);
    }
    file.EndBlock();
    // The version is set only when a data file is named, so settings without one do not ask for
    // it.
    if (!settings.filename.empty())
        file.SetSoftwareVersion(DataSoftwareVersion);
}

void ImportFile::LoadSettings(DataFile& file, bool load)
{
    wxString blockName;
    // Without the block nothing changes, neither the settings nor the rows already loaded.
    if (!file.FindStringQuiet(blockName, SettingsBlock, true))
        return;
    file.GetString(settings.filename, FileNameTag);
    file.GetString(settings.fielddelimiter, FieldDelimiterTag);
    file.GetString(settings.recorddelimiter, RecordDelimiterTag);
    // Reset first, because the entry is looked for only in data that is not binary.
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
    // Cleared first, so that missing entries do not leave the stamp of a former file.
    settings.filetime = 0;
    settings.filesize = 0;
    file.GetInt64(settings.filetime, FileTimeTag);
    file.GetInt64(settings.filesize, FileSizeTag);
    // Must come before Load, which splits by the converted delimiters.
    settings.ConvertDelimiters();
    file.LeaveBlock();
    NoteFileStamp();
    // The former rows belong to the old settings. Removing them entirely, not just emptying them,
    // lets EnsureLoaded read the file on first access when load is false.
    rows.reset();
    names.reset();
    fieldcount = 0;
    if (load)
        Load();
}
