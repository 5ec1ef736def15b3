/*
 * Looks up a function table by name and version in one fixed list, and finds the version again
 * from a table's address. Both functions walk the same list, so a pointer given out by the first
 * is known to the second.
 */
#include "PdfTables.h"

#include "PdfCallLog.h"

#include <cstring>

using namespace hostsdk;

namespace viewerpdf {
namespace {

// The plug-in gets the logging copies; the log is off until a logger is set.
struct Entry {
    const char* name;
    uint32_t version;
    // A getter instead of a stored pointer, so the logging copy is asked for at lookup and not
    // while this array is set up.
    const void* (*table)();
};

const Entry kTables[] = {
    {ASFileSysTableName, ASFileSysTableVersion, [] { return static_cast<const void*>(&LoggedASFileSysTable()); }},
    {ASExtraTableName, ASExtraTableVersion, [] { return static_cast<const void*>(&LoggedASExtraTable()); }},
    {PDModelTableName, PDModelTableVersion, [] { return static_cast<const void*>(&LoggedPDModelTable()); }},
    {CosTableName, CosTableVersion, [] { return static_cast<const void*>(&LoggedCosTable()); }},
    {PDFEditWriteTableName, PDFEditWriteTableVersion, [] { return static_cast<const void*>(&LoggedPDFEditWriteTable()); }},
    {PDFEditReadTableName, PDFEditReadTableVersion, [] { return static_cast<const void*>(&LoggedPDFEditReadTable()); }},
    {PagePDEContentTableName, PagePDEContentTableVersion,
     [] { return static_cast<const void*>(&LoggedPagePDEContentTable()); }},
    {PDMetadataTableName, PDMetadataTableVersion, [] { return static_cast<const void*>(&LoggedPDMetadataTable()); }},
    {PDSysFontTableName, PDSysFontTableVersion, [] { return static_cast<const void*>(&LoggedPDSysFontTable()); }},
};

} // namespace

const void* FindPdfTable(const char* name, uint32_t requestedVersion, uint32_t* offeredVersion)
{
    if (offeredVersion != nullptr)
        *offeredVersion = 0;
    if (name == nullptr)
        return nullptr;
    for (const auto& e : kTables) {
        if (std::strcmp(e.name, name) != 0)
            continue;
        // Written before the version test, so a caller that asks for too much still learns what
        // there is: with 5 offered and 6 requested, the result is null and *offeredVersion is 5.
        if (offeredVersion != nullptr)
            *offeredVersion = e.version;
        return requestedVersion <= e.version ? e.table() : nullptr;
    }
    return nullptr;
}

uint32_t PdfTableVersion(const void* table)
{
    // Compares addresses, not contents, so only the logging copies listed above are recognised.
    for (const auto& e : kTables)
        if (e.table() == table)
            return e.version;
    return UnknownTableVersion;
}

} // namespace viewerpdf
