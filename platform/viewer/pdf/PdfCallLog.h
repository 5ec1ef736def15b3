#pragma once
// The log of the plug-in's calls into the viewer's PDF tables. The tables
// handed to the plug-in pass every call through a wrapper that reports the
// call as "Table.operation" to the logger, when one is set; with none the
// wrapper only reads one pointer.

#include "hostsdk/HostPdfTables.h"

#include <cstddef>

namespace viewerpdf {

// Receives each call's name; null switches the log off. Any thread.
using PdfCallLogger = void (*)(const char* call);
void SetPdfCallLogger(PdfCallLogger logger);

// The logging copies of the tables that FindPdfTable hands out.
const hostsdk::ASFileSysTable& LoggedASFileSysTable();
const hostsdk::ASExtraTable& LoggedASExtraTable();
const hostsdk::PDModelTable& LoggedPDModelTable();
const hostsdk::CosTable& LoggedCosTable();
const hostsdk::PDFEditWriteTable& LoggedPDFEditWriteTable();
const hostsdk::PDFEditReadTable& LoggedPDFEditReadTable();
const hostsdk::PagePDEContentTable& LoggedPagePDEContentTable();
const hostsdk::PDMetadataTable& LoggedPDMetadataTable();
const hostsdk::PDSysFontTable& LoggedPDSysFontTable();

// How many operations of the named table are logged (0 for a name that is
// none of these tables): every operation of the table when all are.
size_t LoggedOperationCount(const char* tableName);

} // namespace viewerpdf
