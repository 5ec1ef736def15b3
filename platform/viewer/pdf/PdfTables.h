#pragma once
// The viewer's PDF function tables, found by name and version for the
// viewer's table lookup.

#include "hostsdk/HostPdfTables.h"

#include <cstdint>
#include <string>
#include <vector>

namespace viewerpdf {

// The table of that name when `requestedVersion` is at most the version this
// viewer offers, else null; *offeredVersion (when given) receives the version
// offered, or 0 when the name is not one of these tables.
const void* FindPdfTable(const char* name, uint32_t requestedVersion, uint32_t* offeredVersion);

// The version of a table FindPdfTable handed out, or UnknownTableVersion for
// a pointer that is none of them.
uint32_t PdfTableVersion(const void* table);

const hostsdk::ASFileSysTable& FileSysTable();
const hostsdk::ASExtraTable& ExtraTable();
const hostsdk::PDModelTable& ModelTable();
const hostsdk::CosTable& CosTableImpl();
const hostsdk::PDFEditWriteTable& EditWriteTable();
const hostsdk::PDFEditReadTable& EditReadTable();
const hostsdk::PagePDEContentTable& PageContentTable();
const hostsdk::PDMetadataTable& MetadataTable();
const hostsdk::PDSysFontTable& SysFontTable();

// The files behind the documents open in the model now (read from or saved
// to), in no order; a document without a file has none. On the thread
// that works with the documents (a save elsewhere may change a file name).
std::vector<std::string> OpenDocumentFiles();

} // namespace viewerpdf
