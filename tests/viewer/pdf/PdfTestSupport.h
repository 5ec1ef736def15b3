/*
 * Fetches host function tables by name and version and builds on them what tests need to inspect a
 * PDF. Each accessor asks for its table anew on every call, so this code caches nothing and a
 * missing table shows at its first use. Reading a page goes from its Cos object to its content
 * streams, which are opened, drained and closed through the same Cos table. Separate helpers turn
 * doubles into fixed-point values and run shell commands with their arguments quoted.
 */
#pragma once
// Shared helpers of the PDF model's tests: the tables as the plug-in gets
// them, and the command-line tools that judge written files.

#include "PdfTables.h"
#include "RunCommand.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace pdftest {

// Throws instead of returning null, so the accessors can hand out references and a test stops with
// the table's name. The cast is unchecked: Table must be the type that belongs to the name and
// version passed.
template <class Table>
const Table& Get(const char* name, uint32_t version)
{
    const void* t = viewerpdf::FindPdfTable(name, version, nullptr);
    if (t == nullptr)
        throw std::runtime_error(std::string("no table ") + name);
    return *static_cast<const Table*>(t);
}

inline const hostsdk::PDModelTable& Model()
{
    return Get<hostsdk::PDModelTable>(hostsdk::PDModelTableName, hostsdk::PDModelTableVersion);
}
inline const hostsdk::ASFileSysTable& FileSys()
{
    return Get<hostsdk::ASFileSysTable>(hostsdk::ASFileSysTableName,
                                        hostsdk::ASFileSysTableVersion);
}
inline const hostsdk::CosTable& Cos()
{
    return Get<hostsdk::CosTable>(hostsdk::CosTableName, hostsdk::CosTableVersion);
}
inline const hostsdk::PDFEditWriteTable& EditW()
{
    return Get<hostsdk::PDFEditWriteTable>(hostsdk::PDFEditWriteTableName, hostsdk::PDFEditWriteTableVersion);
}
inline const hostsdk::PDFEditReadTable& EditR()
{
    return Get<hostsdk::PDFEditReadTable>(hostsdk::PDFEditReadTableName, hostsdk::PDFEditReadTableVersion);
}
inline const hostsdk::PagePDEContentTable& PageContent()
{
    return Get<hostsdk::PagePDEContentTable>(hostsdk::PagePDEContentTableName,
                                             hostsdk::PagePDEContentTableVersion);
}
inline const hostsdk::PDMetadataTable& Metadata()
{
    return Get<hostsdk::PDMetadataTable>(hostsdk::PDMetadataTableName, hostsdk::PDMetadataTableVersion);
}
inline const hostsdk::PDSysFontTable& SysFont()
{
    return Get<hostsdk::PDSysFontTable>(hostsdk::PDSysFontTableName, hostsdk::PDSysFontTableVersion);
}
inline const hostsdk::ASExtraTable& Extra()
{
    return Get<hostsdk::ASExtraTable>(hostsdk::ASExtraTableName, hostsdk::ASExtraTableVersion);
}

// Runs a shell command and returns its exit status and standard output
// (standard error joined in).
inline CommandResult Run(const std::string& command)
{
    return RunCommand(command + " 2>&1");
}

inline std::string Quote(const std::string& s)
{
    return ShellQuote(s);
}

// qpdf --check answers 0 for a clean file (2 errors, 3 warnings).
inline CommandResult QpdfCheck(const std::string& path)
{
    return Run("qpdf --check " + Quote(path));
}

// A path name the tables own, released with the object.
class Path {
public:
    explicit Path(const std::string& utf8) : m_path(FileSys().pathFromText(utf8.c_str())) {}
    // Gives back the name taken in the constructor, exactly once; copying is deleted because two
    // objects would release the same name twice.
    ~Path() { FileSys().releasePath(m_path); }
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;
    hostsdk::PathName get() const { return m_path; }

private:
    hostsdk::PathName m_path;
};

// Scales to a fixed-point number with 16 fraction bits: 1.5 becomes 98304. The cast cuts towards
// zero, so anything finer than 1/65536 is lost.
inline hostsdk::Fixed Fx(double v)
{
    return static_cast<hostsdk::Fixed>(v * 65536);
}

inline hostsdk::FixedMatrix Matrix(double a, double b, double c, double d, double h, double v)
{
    hostsdk::FixedMatrix m;
    m.a = Fx(a);
    m.b = Fx(b);
    m.c = Fx(c);
    m.d = Fx(d);
    m.h = Fx(h);
    m.v = Fx(v);
    return m;
}

// The decoded bytes of a stream object.
inline std::string StreamBytes(hostsdk::CosObj stream, bool decoded = true)
{
    hostsdk::ASStm stm = Cos().StreamOpenStm(stream, decoded);
    std::string out;
    char buf[5000];
    int64_t n;
    // Content longer than the buffer takes several rounds: 12000 bytes need at least three. A
    // count of zero or below ends the loop, and what was gathered so far is returned.
    while ((n = Cos().StmRead(buf, sizeof buf, stm)) > 0)
        out.append(buf, static_cast<size_t>(n));
    Cos().StmClose(stm);
    return out;
}

// A written file's page content as text: every content stream decoded and
// joined.
inline std::string PageContentText(hostsdk::PDPage page)
{
    // Contents may be one stream or an array of them. Array parts each get a newline after them,
    // so the last token of one cannot run into the first of the next; a single stream is returned
    // unchanged.
    hostsdk::CosObj contents = Cos().DictGet(Model().PageGetCosObj(page), "Contents");
    if (Cos().ObjGetType(contents) == hostsdk::CosStream)
        return StreamBytes(contents);
    std::string out;
    for (int32_t i = 0; i < Cos().ArrayLength(contents); ++i)
        out += StreamBytes(Cos().ArrayGet(contents, i)) + "\n";
    return out;
}

// Counts non-overlapping occurrences.
inline int Count(const std::string& text, const std::string& what)
{
    // The search resumes behind each match, so "aa" is found twice in "aaaa", not three times. The
    // text sought must not be empty, as its length is what moves the search on.
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Takes the edges in the order left, bottom, right, top, with the same scaling and cutting as Fx.
inline hostsdk::FixedRect Rect(double left, double bottom, double right, double top)
{
    hostsdk::FixedRect r;
    r.left = static_cast<hostsdk::Fixed>(left * 65536);
    r.bottom = static_cast<hostsdk::Fixed>(bottom * 65536);
    r.right = static_cast<hostsdk::Fixed>(right * 65536);
    r.top = static_cast<hostsdk::Fixed>(top * 65536);
    return r;
}

} // namespace pdftest
