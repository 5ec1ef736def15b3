#include "JobRunChecks.h"

#include "HostTables.h"

#include "FileType.h"
#include "Image.h"
#include "IsXmlFile.h"
#include "JobFileFormat.h"
#include "LengthUnit.h"
#include "VDataFile.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hostsdk;

namespace host
{

namespace
{

wxString SystemReason(int error)
{
    return wxString::FromUTF8(std::strerror(error));
}

// Why a file that is to be read cannot be: the subject names it ("the job
// file /x/a.vlx"). Empty when it is a regular file that opens for reading.
wxString ReadableFileProblem(const wxString& subject, const wxString& path)
{
    const std::string name = ToHost(path);
    struct stat info;
    if (::stat(name.c_str(), &info) != 0)
    {
        const int error = errno;
        if (error == ENOENT)
            return subject + " does not exist";
        return subject + " cannot be read: " + SystemReason(error);
    }
    if (!S_ISREG(info.st_mode))
        return subject + " is not a regular file";
    // Not blocking: the file was regular a moment ago, and a FIFO put in
    // its place meanwhile must not hold the run.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return subject + " cannot be read: " + SystemReason(errno);
    ::close(fd);
    return wxString();
}

wxString PdfProblem(const wxString& subject, const wxString& path)
{
    const std::string name = ToHost(path);
    PathName hostPath = nullptr;
    InHostFrame([&] { hostPath = Support().pathFromText(name.c_str()); });
    if (!hostPath)
        return subject + " cannot be read";
    wxString problem;
    Document document = nullptr;
    InHostFrame(
        [&]
        {
            document = Model().DocOpen(hostPath, false);
            if (document && Model().DocGetNumPages(document) <= 0)
                problem = subject + " has no pages";
        },
        [&](const HostError& error)
        {
            const wxString reason = HostErrorTextAbout(error, path);
            switch (error.code())
            {
            case ErrPdfEncrypted:
                problem = subject + " is encrypted with a password";
                break;
            case ErrPdfDamaged:
                problem = subject + " is damaged: " + reason;
                break;
            default:
                problem = subject + " cannot be read: " + reason;
                break;
            }
        });
    if (document)
        InHostFrame([&] { Model().DocClose(document); });
    InHostFrame([&] { Support().releasePath(hostPath); });
    return problem;
}

} // namespace

wxString JobFileProblem(const wxString& path)
{
    return ReadableFileProblem("the job file", path);
}

wxString OutputPathProblem(const wxString& path)
{
    struct stat info;
    if (::stat(ToHost(path).c_str(), &info) != 0)
        return wxString();
    if (S_ISDIR(info.st_mode))
        return "the imposed PDF cannot be written to " + path + ": a folder stands there";
    if (!S_ISREG(info.st_mode))
        return "the imposed PDF cannot be written to " + path +
               ": something other than a regular file stands there";
    return wxString();
}

wxArrayString JobSourceFiles(const wxString& jobPath)
{
    wxArrayString paths;
    if (IsXmlFile(jobPath))
        return paths;
    VDataFile file(jobPath, false);
    if (!file.IsUsable() || !file.FindTagAnywhere(JobFile::SourceFilesBlock, true))
        return paths;
    unsigned count = 0;
    file.FindUInt(count, JobFile::TagFileCount);
    for (unsigned i = 0; i < count; ++i)
    {
        wxString path;
        if (!file.FindString(path, JobFile::TagPath))
            break;
        if (!path.empty() && paths.Index(path) == wxNOT_FOUND)
            paths.Add(path);
    }
    file.LeaveBlock();
    return paths;
}

wxString SourceFileProblem(const wxString& path, bool readPdfs)
{
    const wxString subject = "the source file " + path;
    if (const wxString problem = ReadableFileProblem(subject, path); !problem.empty())
        return problem;
    if (IsPdfFile(path))
        return readPdfs ? PdfProblem(subject, path) : wxString();
    if (IsImageFile(path))
    {
        // Read as the job will read it, header only; the image library's
        // own message says why it could not (an unknown kind, a damaged
        // file, a decoder it lacks).
        Image image(UnitMillimetre, 0);
        if (!image.Load(path, false, false, false))
        {
            if (!image.GetRefusal().empty())
                return subject + " cannot be read as an image: " + image.GetRefusal();
            wxString reason = image.GetLibraryMessages().BeforeFirst('\n');
            reason.Trim();
            // The library's line ends with the file, which the line names
            // already.
            reason.EndsWith(": " + path, &reason);
            if (reason.empty())
                reason = "not an image of a kind the image library reads";
            return subject + " cannot be read as an image: " + reason;
        }
    }
    return wxString();
}

} // namespace host
