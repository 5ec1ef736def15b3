#pragma once

#include <cstdint>

#include <wx/string.h>

// What the file system says about a source file, without the host.

// False, outputs untouched, when the path names no existing regular file (a
// folder does not count). Otherwise the size in bytes, the last-write time in
// milliseconds since 1970-01-01 UTC and GetInputFileType's code of the path.
bool GetFileStamp(const wxString& path, uint64_t& size, int64_t& time, int32_t& type);

// The last-write time as GetFileStamp gives it; 0 when the path names no
// existing regular file.
int64_t GetFileModificationTime(const wxString& path);

// The page count of a file read without the host: -1 when the file does not
// exist; 1 for an image or a text data file; -1 for any other non-PDF type;
// for a PDF the count PoDoFo reads, or -1 when PoDoFo cannot open it
// (damaged, encrypted, not a PDF at all).
int32_t CountPagesWithPoDoFo(const wxString& path);
