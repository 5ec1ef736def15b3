#include "PdfTables.h"

#include <cstring>

using namespace hostsdk;

namespace viewerpdf {
namespace {

struct Entry {
    const char* name;
    uint32_t version;
    const void* (*table)();
};

const Entry kTables[] = {
    {ASFileSysTableName, ASFileSysTableVersion, [] { return static_cast<const void*>(&FileSysTable()); }},
    {ASExtraTableName, ASExtraTableVersion, [] { return static_cast<const void*>(&ExtraTable()); }},
    {PDModelTableName, PDModelTableVersion, [] { return static_cast<const void*>(&ModelTable()); }},
    {CosTableName, CosTableVersion, [] { return static_cast<const void*>(&CosTableImpl()); }},
    {PDFEditWriteTableName, PDFEditWriteTableVersion, [] { return static_cast<const void*>(&EditWriteTable()); }},
    {PDFEditReadTableName, PDFEditReadTableVersion, [] { return static_cast<const void*>(&EditReadTable()); }},
    {PagePDEContentTableName, PagePDEContentTableVersion,
     [] { return static_cast<const void*>(&PageContentTable()); }},
    {PDMetadataTableName, PDMetadataTableVersion, [] { return static_cast<const void*>(&MetadataTable()); }},
    {PDSysFontTableName, PDSysFontTableVersion, [] { return static_cast<const void*>(&SysFontTable()); }},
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
        if (offeredVersion != nullptr)
            *offeredVersion = e.version;
        return requestedVersion <= e.version ? e.table() : nullptr;
    }
    return nullptr;
}

uint32_t PdfTableVersion(const void* table)
{
    for (const auto& e : kTables)
        if (e.table() == table)
            return e.version;
    return UnknownTableVersion;
}

} // namespace viewerpdf
