/*
 * Reads size, time, type and page count of a source file straight from disk. Every query first
 * passes through StatRegularFile, so a missing file or a folder is turned away before its type is
 * looked at. Only PDFs are then opened, by PoDoFo; the other types are judged by extension alone.
 */
#include "FileStamp.h"

#include "FileType.h"

#include <podofo/podofo.h>

#include <exception>
#include <mutex>

#include <sys/stat.h>

namespace
{
bool StatRegularFile(const wxString& path, struct stat& info)
{
    if (path.empty())
        return false;
    // The converted name stays in a variable because stat needs the buffer alive. A null or empty
    // conversion counts as no file.
    const wxCharBuffer name = path.fn_str();
    return name.data() != nullptr && name.length() > 0 && ::stat(name.data(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

int64_t ModificationMillis(const struct stat& info)
{
    // Widened before multiplying, and the nanoseconds are cut, not rounded: 5 s and 999999999 ns
    // give 5999.
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000 +
           static_cast<int64_t>(info.st_mtim.tv_nsec / 1000000);
}

// PoDoFo writes its own diagnostics to stderr unless told not to; a damaged
// source file is an everyday event here, not something to print.
void SilencePoDoFo()
{
    // The switches are global to PoDoFo, so they are set once even when several threads count
    // pages.
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       PoDoFo::PdfError::EnableLogging(false);
                       PoDoFo::PdfError::EnableDebug(false);
                   });
}
} // namespace

bool GetFileStamp(const wxString& path, uint64_t& size, int64_t& time, int32_t& type)
{
    struct stat info
    {
    };
    if (!StatRegularFile(path, info))
        return false;
    size = static_cast<uint64_t>(info.st_size);
    time = ModificationMillis(info);
    type = GetInputFileType(path);
    return true;
}

int64_t GetFileModificationTime(const wxString& path)
{
    struct stat info
    {
    };
    return StatRegularFile(path, info) ? ModificationMillis(info) : 0;
}

int32_t CountPagesWithPoDoFo(const wxString& path)
{
    struct stat info
    {
    };
    // Tested before the type, otherwise a missing image would count as one page.
    if (!StatRegularFile(path, info))
        return -1;
    switch (GetInputFileType(path))
    {
    case InputFilePdf:
        break;
    case InputFileImage:
    case InputFileText:
        return 1;
    default:
        return -1;
    }

    // Must come before Load, which may already report damage.
    SilencePoDoFo();
    try
    {
        PoDoFo::PdfMemDocument document;
        document.Load(path.fn_str().data());
        const int count = document.GetPageCount();
        return count >= 0 ? static_cast<int32_t>(count) : -1;
    }
    catch (const PoDoFo::PdfError&)
    {
        return -1;
    }
    catch (const std::exception&)
    {
        return -1;
    }
    catch (...)
    {
        // Last resort, so that no exception of any kind reaches the caller.
        return -1;
    }
}
