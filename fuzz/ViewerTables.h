/*
 * Gives fuzz code typed access to the viewer's function tables and wraps the raw handles they
 * return in owners. Short accessors look a table up by name and version through ViewerTable. The
 * deleters of the owners call back into those tables, so a handle is given back through the same
 * interface that supplied it. The helpers at the end combine both for paths, texts and streams.
 */
#pragma once

// The viewer's PDF tables as the plug-in gets them, for targets that read
// through the viewer's document layer, and owners of what they hand out.

#include "hostsdk/HostSdk.h"
#include "PdfTables.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace fuzz
{

// The cast from void cannot be checked, so Table must be the type that belongs to this name and
// version. A missing table throws instead of returning a null reference. The table stays the
// viewer's property; callers only borrow it.
template <class Table>
const Table& ViewerTable(const char* name, uint32_t version)
{
    const void* table = viewerpdf::FindPdfTable(name, version, nullptr);
    if (table == nullptr)
        throw std::logic_error(std::string("the viewer offers no table ") + name);
    return *static_cast<const Table*>(table);
}

inline const hostsdk::PDModelTable& Model()
{
    return ViewerTable<hostsdk::PDModelTable>(hostsdk::PDModelTableName, hostsdk::PDModelTableVersion);
}
inline const hostsdk::CosTable& Cos()
{
    return ViewerTable<hostsdk::CosTable>(hostsdk::CosTableName, hostsdk::CosTableVersion);
}
inline const hostsdk::ASFileSysTable& FileSys()
{
    return ViewerTable<hostsdk::ASFileSysTable>(hostsdk::ASFileSysTableName, hostsdk::ASFileSysTableVersion);
}
inline const hostsdk::ASExtraTable& Extra()
{
    return ViewerTable<hostsdk::ASExtraTable>(hostsdk::ASExtraTableName, hostsdk::ASExtraTableVersion);
}
inline const hostsdk::PDMetadataTable& Metadata()
{
    return ViewerTable<hostsdk::PDMetadataTable>(hostsdk::PDMetadataTableName, hostsdk::PDMetadataTableVersion);
}
inline const hostsdk::PDFEditReadTable& EditRead()
{
    return ViewerTable<hostsdk::PDFEditReadTable>(hostsdk::PDFEditReadTableName,
                                                  hostsdk::PDFEditReadTableVersion);
}
inline const hostsdk::PDFEditWriteTable& EditWrite()
{
    return ViewerTable<hostsdk::PDFEditWriteTable>(hostsdk::PDFEditWriteTableName,
                                                   hostsdk::PDFEditWriteTableVersion);
}
inline const hostsdk::PagePDEContentTable& PageContent()
{
    return ViewerTable<hostsdk::PagePDEContentTable>(hostsdk::PagePDEContentTableName,
                                                     hostsdk::PagePDEContentTableVersion);
}

// unique_ptr skips the deleter for a null handle, so a failed creation closes nothing. Pages taken
// from the document should be declared after its owner, so that they are released before it
// closes.
struct DocCloser
{
    void operator()(hostsdk::DocumentRec* doc) const { Model().DocClose(doc); }
};
using OwnedDoc = std::unique_ptr<hostsdk::DocumentRec, DocCloser>;

struct PageReleaser
{
    void operator()(hostsdk::PDPageRec* page) const { Model().PageRelease(page); }
};
using OwnedPage = std::unique_ptr<hostsdk::PDPageRec, PageReleaser>;

struct PathReleaser
{
    void operator()(hostsdk::PathNameRec* path) const { FileSys().releasePath(path); }
};
using OwnedPath = std::unique_ptr<hostsdk::PathNameRec, PathReleaser>;

struct TextDestroyer
{
    void operator()(hostsdk::HostTextRec* text) const { Extra().TextDestroy(text); }
};
using OwnedText = std::unique_ptr<hostsdk::HostTextRec, TextDestroyer>;

struct StreamCloser
{
    void operator()(hostsdk::HostStreamRec* stream) const { Cos().StmClose(stream); }
};
using OwnedStream = std::unique_ptr<hostsdk::HostStreamRec, StreamCloser>;

// For buffers that come from malloc, which must go back through free and not delete.
struct MallocFree
{
    void operator()(void* p) const { std::free(p); }
};

inline OwnedPath PathOf(const std::string& utf8)
{
    return OwnedPath(FileSys().pathFromText(utf8.c_str()));
}

// Only reads the text; the caller still owns it. The UTF-8 copy is freed here once its characters
// are in the string, and a null text or copy gives an empty string.
inline std::string Utf8Of(hostsdk::ASText text)
{
    if (text == nullptr)
        return std::string();
    std::unique_ptr<char, MallocFree> utf8(Extra().TextGetUtf8Copy(text));
    return utf8 ? std::string(utf8.get()) : std::string();
}

// A new stream of the document holding the bytes as they are.
inline hostsdk::CosObj NewStream(hostsdk::CosDoc doc, const std::string& bytes)
{
    // The memory stream must stay open until the new stream has been made from it; its owner
    // closes it when the function returns.
    OwnedStream data(Cos().MemStmOpen(bytes.data(), static_cast<int64_t>(bytes.size())));
    return Cos().NewStream(doc, true, data.get(), 0, true, nullptr, nullptr, static_cast<int64_t>(bytes.size()));
}

// The decoded bytes of a stream, at most limit of them.
inline std::string StreamBytes(hostsdk::CosObj stream, size_t limit)
{
    OwnedStream data(Cos().StreamOpenStm(stream, true));
    std::string out;
    char block[4096];
    // A read that returns zero or less ends the loop, so a stream that fails midway gives the
    // bytes read before the failure.
    for (int64_t got; out.size() < limit && (got = Cos().StmRead(block, sizeof block, data.get())) > 0;)
        out.append(block, static_cast<size_t>(got));
    return out;
}

} // namespace fuzz
