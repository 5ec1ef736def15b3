// Text objects ("ASExtra") and file paths ("ASFileSys").

#include "PdfModel.h"
#include "PdfTables.h"

#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace hostsdk;

namespace viewerpdf {
namespace {

// Copies by size, so zero bytes inside the string survive. The extra byte holds a terminator that
// is not part of the content, and an empty string still yields a one-byte block. The memory comes
// from malloc, so it must be released with free, not delete.
char* MallocCopy(const std::string& s)
{
    auto* out = static_cast<char*>(std::malloc(s.size() + 1));
    if (out == nullptr)
        Fail(ErrPdfGeneral, "out of memory");
    std::memcpy(out, s.data(), s.size());
    out[s.size()] = 0;
    return out;
}

// A negative length means the text ends at its first zero unit; otherwise exactly length UTF-16
// units are taken, zeros included. A character outside the basic plane counts as two units.
std::u16string FromUnicode(const char16_t* text, int32_t length)
{
    if (text == nullptr)
        return {};
    if (length < 0)
        return std::u16string(text);
    return std::u16string(text, static_cast<size_t>(length));
}

HostTextRec& TextRef(ASText t)
{
    Require(t != nullptr, ErrPdfBadParameter, "no text object");
    return *t;
}

// The byte order marks are tested first because PDFDocEncoding has no mark of its own and is what
// remains when neither is found.
std::string PdfTextToUtf8(const std::string& bytes)
{
    if (QUtil::is_utf16(bytes))
        return QUtil::utf16_to_utf8(bytes);
    // Drops the three-byte mark EF BB BF, which would otherwise become a character of the text.
    if (QUtil::is_explicit_utf8(bytes))
        return bytes.substr(3);
    return QUtil::pdf_doc_to_utf8(bytes);
}

// The entries are matched to the table's fields by position, so their order must follow the
// declaration of ASExtraTable.
const ASExtraTable kExtra = {
    /*TextNew*/ []() -> ASText { return Guarded([] { return new HostTextRec; }); },
    /*TextFromUnicode*/
    [](const char16_t* text, int32_t length) -> ASText {
        return Guarded([&] { return new HostTextRec{FromUnicode(text, length)}; });
    },
    /*TextFromUtf8*/
    [](const char* text) -> ASText {
        return Guarded([&] { return new HostTextRec{Utf8ToUtf16(text ? text : "")}; });
    },
    /*TextFromEncoded*/
    [](const char* text) -> ASText {
        return Guarded([&] {
            return new HostTextRec{Utf8ToUtf16(QUtil::win_ansi_to_utf8(text ? text : ""))};
        });
    },
    /*TextFromPdfText*/
    [](const char* bytes, int32_t length) -> ASText {
        return Guarded([&] {
            // UTF-16 bytes need an explicit length: "A" is stored as 00 41 after the mark, and
            // strlen would stop at that zero.
            std::string b = bytes ? std::string(bytes, length < 0 ? std::strlen(bytes)
                                                                  : static_cast<size_t>(length))
                                  : std::string();
            return new HostTextRec{Utf8ToUtf16(PdfTextToUtf8(b))};
        });
    },
    /*TextSetUnicode*/
    [](ASText t, const char16_t* value, int32_t length) {
        Guarded([&] { TextRef(t).text = FromUnicode(value, length); });
    },
    /*TextSetUtf8*/
    [](ASText t, const char* value) {
        Guarded([&] { TextRef(t).text = Utf8ToUtf16(value ? value : ""); });
    },
    /*TextCat*/
    [](ASText to, ASText from) { Guarded([&] { TextRef(to).text += TextRef(from).text; }); },
    /*TextDup*/
    [](ASText t) -> ASText { return Guarded([&] { return new HostTextRec{TextRef(t).text}; }); },
    /*TextGetUnicode*/
    [](ASText t) -> const char16_t* { return Guarded([&] { return TextRef(t).text.c_str(); }); },
    /*TextLength*/
    [](ASText t) -> int32_t {
        // Counts UTF-16 units, not characters, matching the array that TextGetUnicode returns.
        return Guarded([&] { return static_cast<int32_t>(TextRef(t).text.size()); });
    },
    /*TextGetUtf8Copy*/
    [](ASText t) -> char* { return Guarded([&] { return MallocCopy(Utf16ToUtf8(TextRef(t).text)); }); },
    /*TextGetPdfTextCopy*/
    [](ASText t, int32_t* length) -> char* {
        return Guarded([&] {
            const std::string utf8 = Utf16ToUtf8(TextRef(t).text);
            std::string bytes;
            // One character outside PDFDocEncoding switches the whole text to UTF-16 with a mark:
            // "é" gives the single byte E9, while "Ω" gives FE FF 03 A9.
            if (!QUtil::utf8_to_pdf_doc(utf8, bytes))
                bytes = QUtil::utf8_to_utf16(utf8);
            // The reported length leaves out the terminator. It is the way to find the end of a
            // UTF-16 result, which may contain zero bytes.
            if (length != nullptr)
                *length = static_cast<int32_t>(bytes.size());
            return MallocCopy(bytes);
        });
    },
    /*TextIsEmpty*/ [](ASText t) -> bool { return t == nullptr || t->text.empty(); },
    /*TextDestroy*/ [](ASText t) { delete t; },
};

// Works on the path's text alone, so the file need not exist: with /home/u as the current folder,
// "a/../b" becomes "/home/u/b".
std::string DIPath(const std::string& utf8)
{
    std::error_code ec;
    std::filesystem::path p(utf8);
    std::filesystem::path abs = std::filesystem::absolute(p, ec);
    // Without a usable current folder the path stays relative but is still normalized.
    if (ec)
        abs = p;
    return abs.lexically_normal().generic_string();
}

// An empty string gives a null path rather than an empty record. Any other result is a new record
// that releasePath deletes.
PathName NewPath(const std::string& utf8)
{
    if (utf8.empty())
        return nullptr;
    return new PathNameRec{utf8};
}

const PathNameRec& PathRef(PathName path)
{
    Require(path != nullptr, ErrPdfBadParameter, "no path");
    return *path;
}

const ASFileSysTable kFileSys = {
    /*pathFromText*/
    [](const char* path) -> PathName {
        return Guarded([&] { return NewPath(path ? path : ""); });
    },
    /*pathText*/
    [](PathName path, char* buffer, size_t size) -> size_t {
        return Guarded([&] {
            const std::string& text = PathRef(path).utf8;
            if (buffer != nullptr && size > 0) {
                // Leaves room for the terminator: ten bytes of text in a buffer of eight copy
                // seven and a zero.
                const size_t n = std::min(size - 1, text.size());
                std::memcpy(buffer, text.data(), n);
                buffer[n] = 0;
            }
            // Returns the full length even when the copy was cut, so a result of size or more
            // means truncation, and a null buffer just asks for the length.
            return text.size();
        });
    },
    /*copyPath*/
    [](PathName path) -> PathName {
        return Guarded([&] { return path ? NewPath(path->utf8) : nullptr; });
    },
    /*releasePath*/ [](PathName path) { delete path; },
    /*documentPath*/
    [](Document doc) -> PathName {
        return Guarded([&]() -> PathName {
            Require(doc != nullptr, ErrPdfBadParameter, "no document");
            // A document without a file gives a null path, whereas a null document is an error.
            return doc->file ? NewPath(doc->file->utf8) : nullptr;
        });
    },
    /*pathFromASText*/
    [](ASText path) -> PathName {
        return Guarded([&] { return path ? NewPath(Utf16ToUtf8(path->text)) : nullptr; });
    },
    /*pathGetASText*/
    [](PathName path, ASText out) {
        Guarded([&] { TextRef(out).text = Utf8ToUtf16(PathRef(path).utf8); });
    },
    /*pathToDIPath*/
    [](PathName path) -> char* {
        return Guarded([&] { return MallocCopy(DIPath(PathRef(path).utf8)); });
    },
    /*fileAcquirePathName*/
    [](ASFile file) -> PathName {
        return Guarded([&] { return file ? NewPath(file->utf8) : nullptr; });
    },
};

} // namespace

const ASExtraTable& ExtraTable() { return kExtra; }
const ASFileSysTable& FileSysTable() { return kFileSys; }

} // namespace viewerpdf
