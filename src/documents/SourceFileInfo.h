#pragma once

#include <cstdint>

#include <wx/string.h>

// One source file of a document: where it is, how many pages it has and the
// stamps (size and last-write time) that tell whether it changed since its
// pages were read. A plain record, copied by value.
class SourceFileInfo
{
public:
    // Type code of a file whose type is not known (GetInputFileType's "other").
    static constexpr int32_t UnknownType = 2;

    SourceFileInfo() = default;
    // Every flag clear and no failed re-read.
    SourceFileInfo(const wxString& path, int32_t pageCount, int64_t modificationTime,
                   uint64_t fileSize, int32_t fileType)
        : path(path), pageCount(pageCount), modificationTime(modificationTime), fileSize(fileSize),
          fileType(fileType)
    {
    }

    // Size 0, time 0, type unknown: the file never counts as current until
    // its stamps are taken again.
    void ClearStamps()
    {
        fileSize = 0;
        modificationTime = 0;
        fileType = UnknownType;
    }

    // Full path as the caller gave it.
    wxString path;
    // 1 for an image or a file added without reading it.
    int32_t pageCount = 0;
    // Last-write time in milliseconds since 1970-01-01 UTC; 0 = unknown.
    int64_t modificationTime = 0;
    // Size in bytes; 0 = unknown.
    uint64_t fileSize = 0;
    // GetInputFileType's code: 0 PDF, 1 image, 2 other, 4 text data.
    int32_t fileType = UnknownType;
    // A page of the document refers to the file.
    bool used = false;
    // The stamps differed from the recorded ones at the last update.
    bool changed = false;
    // Marked for re-reading its pages in the running linked-file check.
    bool reread = false;
    // The file's last-write time when re-reading its pages last failed; 0 = none.
    int64_t failedTime = 0;
};
