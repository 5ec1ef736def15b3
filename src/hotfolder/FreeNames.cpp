/*
 * Finds names for a job's files that collide with nothing on disk. A JobName describes one file
 * and PathFor gives its path for a number: 1 is the plain name, higher ones go before the ending,
 * and names that may be shortened are cut to the folder's limit first. FreeNumberFor tries numbers
 * from 1 up until one suits all the job's names at once, using LookAt and, for split outputs, a
 * folder listing matched by IsOutputPart. EarlierCopyOf walks the same kind of sequence to find a
 * copy with equal bytes. Nothing here creates or reserves a file.
 */
#include "FreeNames.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/crt.h>

namespace
{
// The longest name is looked for at most this far: a folder holding this
// many earlier jobs of one name is past any sense.
constexpr int LastNumber = 9999;
// Room a part of a split output needs beyond the output's own name: "_",
// the sheet's number, a side's suffix.
constexpr std::size_t SplitDigits = 4;

wxString FolderOf(const wxString& path)
{
    const size_t slash = path.rfind('/');
    if (slash == wxString::npos)
        return ".";
    return slash == 0 ? wxString("/") : path.Left(slash);
}

wxString FileNameOf(const wxString& path)
{
    const size_t slash = path.rfind('/');
    return slash == wxString::npos ? path : path.Mid(slash + 1);
}

std::size_t Bytes(const wxString& text)
{
    // Name limits count bytes, not characters: "ä.pdf" has 5 characters but 6 bytes.
    return text.utf8_string().size();
}

enum class Look
{
    Free,
    Taken,
    TooLong,
    Unexaminable,
};

Look LookAt(const wxString& path, int& error)
{
    struct stat st
    {
    };
    // lstat does not follow links, so a link whose target is gone still takes the name.
    if (::lstat(path.utf8_string().c_str(), &st) == 0)
        return Look::Taken;
    error = errno;
    if (error == ENOENT)
        return Look::Free;
    return error == ENAMETOOLONG ? Look::TooLong : Look::Unexaminable;
}

// What one call of FreeNumberFor has learnt of the folders it looked at.
class Folders
{
public:
    std::size_t Limit(const wxString& folder)
    {
        auto found = m_limits.find(folder);
        if (found == m_limits.end())
            found = m_limits.emplace(folder, NameLimitOf(folder)).first;
        return found->second;
    }
    // The names in the folder; false with the system's error when it cannot
    // be listed.
    const std::set<wxString>* Listing(const wxString& folder, int& error)
    {
        auto found = m_listings.find(folder);
        if (found != m_listings.end())
            return &found->second;
        DIR* dir = ::opendir(folder.utf8_string().c_str());
        if (!dir)
        {
            error = errno;
            return nullptr;
        }
        // The set stays in the map for later numbers. Adding other folders to a std::map does not
        // move it, so the returned pointer stays valid.
        std::set<wxString>& names = m_listings[folder];
        while (const dirent* entry = ::readdir(dir))
            names.insert(wxString::FromUTF8(entry->d_name));
        ::closedir(dir);
        return &names;
    }

private:
    std::map<wxString, std::size_t> m_limits;
    std::map<wxString, std::set<wxString>> m_listings;
};
} // namespace

wxString NumberedName(const wxString& path, const wxString& ending, int number)
{
    if (number <= 1)
        return path;
    // With the ending ".pdf" and number 2, "/out/job.pdf" becomes "/out/job-2.pdf". A path that
    // lacks the given ending, for instance after FitName dropped it, is split at its own extension
    // instead.
    const wxString end = path.EndsWith(ending) ? ending : ExtensionEnding(path);
    return path.Left(path.length() - end.length()) + wxString::Format("-%d", number) + end;
}

wxString ExtensionEnding(const wxString& path)
{
    const wxString name = FileNameOf(path);
    const size_t dot = name.rfind('.');
    // A leading dot starts a hidden name, not an extension: ".profile" gives nothing, "a.tar.gz"
    // gives ".gz".
    if (dot == wxString::npos || dot == 0)
        return wxString();
    return name.Mid(dot);
}

wxString JobName::PathFor(int number) const
{
    if (!mayShorten)
        return NumberedName(path, ending, number);
    // Shortened before the number, which must stay whole.
    const std::size_t room = number > 1 ? Bytes(wxString::Format("-%d", number)) : 0;
    return NumberedName(FitName(path, ending, room), ending, number);
}

std::size_t NameLimitOf(const wxString& folder)
{
    const long limit = ::pathconf(folder.utf8_string().c_str(), _PC_NAME_MAX);
    // pathconf gives -1 for a folder that does not exist or sets no limit; 255 then stands in.
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

wxString FitName(const wxString& path, const wxString& ending, std::size_t room)
{
    const wxString folder = FolderOf(path);
    const wxString name = FileNameOf(path);
    const std::size_t limit = NameLimitOf(folder);
    if (Bytes(name) + room <= limit)
        return path;
    // The ending is kept if it and the room leave the stem at least one byte; otherwise the cut
    // works on the whole name. With limit 255, room 2 and ".pdf", a longer ASCII stem is cut to
    // 249 bytes.
    const wxString end =
        name.EndsWith(ending) && Bytes(ending) + room < limit ? ending : wxString();
    wxString stem = name.Left(name.length() - end.length());
    // Whole characters only: a name cut inside one would not be UTF-8.
    while (!stem.empty() && Bytes(stem) + room + Bytes(end) > limit)
        stem.RemoveLast();
    const wxString prefix = path.Left(path.length() - name.length());
    return prefix + stem + end;
}

bool IsOutputPart(const wxString& fileName, const wxString& outputFileName,
                  const TemplateSplit* split)
{
    if (fileName == outputFileName)
        return true;
    if (!split)
        return false;
    const wxString extension = ExtensionEnding(outputFileName);
    const wxString stem = outputFileName.Left(outputFileName.length() - extension.length());
    // The length test guarantees at least one character between stem and extension, so the two
    // cannot overlap in a short name.
    if (fileName.length() <= stem.length() + extension.length() || !fileName.StartsWith(stem) ||
        !fileName.EndsWith(extension))
        return false;
    wxString middle =
        fileName.Mid(stem.length(), fileName.length() - stem.length() - extension.length());
    bool numbered = false;
    // For the output "job.pdf" with the suffixes "a" and "b", the names "job_12.pdf",
    // "job_12b.pdf" and "jobb.pdf" are parts, while "job-2.pdf" is not.
    if (middle.length() > 1 && middle[0] == '_' && wxIsdigit(middle[1]))
    {
        size_t end = 1;
        while (end < middle.length() && wxIsdigit(middle[end]))
            ++end;
        middle = middle.Mid(end);
        numbered = true;
    }
    if (middle.empty())
        return numbered;
    return (!split->frontSuffix.empty() && middle == split->frontSuffix) ||
           (!split->backSuffix.empty() && middle == split->backSuffix);
}

FreeNumber FreeNumberFor(const std::vector<JobName>& names)
{
    FreeNumber result;
    Folders folders;
    for (int number = 1; number <= LastNumber; ++number)
    {
        // One number has to suit all names: with "a.pdf" and "b.pdf" wanted, an existing "a.pdf"
        // rules out 1 and an existing "b-2.pdf" rules out 2, so both get 3.
        bool allFree = true;
        for (const JobName& name : names)
        {
            const wxString path = name.PathFor(number);
            const wxString folder = FolderOf(path);
            const wxString file = FileNameOf(path);
            const std::size_t limit = folders.Limit(folder);
            std::size_t needed = Bytes(file);
            // The longest part must fit, not just the output itself: "job.pdf" with one-byte
            // suffixes needs 7 + 5 + 1 = 13 bytes.
            if (name.split)
                needed += 1 + SplitDigits +
                          std::max(Bytes(name.split->frontSuffix), Bytes(name.split->backSuffix));
            int error = 0;
            Look look = needed > limit ? Look::TooLong : LookAt(path, error);
            wxString takenAs = path;
            // The output's own name can be free while parts of an earlier split still lie there,
            // so the listing is searched as well.
            if (look == Look::Free && name.split)
            {
                const std::set<wxString>* listing = folders.Listing(folder, error);
                if (!listing)
                    look = Look::Unexaminable;
                else
                    for (const wxString& entry : *listing)
                        if (IsOutputPart(entry, file, name.split))
                        {
                            look = Look::Taken;
                            takenAs = folder + "/" + entry;
                            break;
                        }
            }
            // Ends the search at once, since a higher number would not make the name shorter.
            if (look == Look::TooLong)
            {
                result.tooLong = path;
                result.limit = limit;
                return result;
            }
            if (look == Look::Unexaminable)
            {
                result.unexaminable = path;
                result.reason = wxString::FromUTF8(std::strerror(error));
                return result;
            }
            if (look == Look::Taken)
            {
                allFree = false;
                // For number 1 the loop goes on, so that the result lists each plain name that is
                // blocked; a later number is given up at its first hit.
                if (number > 1)
                    break;
                result.taken.Add(takenAs);
            }
        }
        if (allFree)
        {
            result.number = number;
            return result;
        }
    }
    // Running out of numbers is reported through the same fields as a name that cannot be
    // examined, with the first name as the path.
    result.unexaminable = names.empty() ? wxString() : names.front().path;
    result.reason = wxString::Format("no free name up to the number %d", LastNumber);
    return result;
}

wxString FreeNameFor(const wxString& path)
{
    const std::vector<JobName> names{JobName{path, ExtensionEnding(path), nullptr, false}};
    const FreeNumber free = FreeNumberFor(names);
    // An unchanged path means either that it is free or that no number could be chosen; the caller
    // cannot tell these apart here.
    return free.Chosen() ? names.front().PathFor(free.number) : path;
}

namespace
{
bool SameBytes(const wxString& a, const wxString& b, std::int64_t size)
{
    std::ifstream first(a.utf8_string(), std::ios::binary);
    std::ifstream second(b.utf8_string(), std::ios::binary);
    if (!first || !second)
        return false;
    std::vector<char> one(64 * 1024);
    std::vector<char> two(one.size());
    // Both files are expected to hold size bytes; one that turns out shorter fails the read and
    // counts as different. 100000 bytes are compared as 65536 and then 34464, and a size of 0 is
    // equal without reading.
    for (std::int64_t left = size; left > 0;)
    {
        const std::streamsize want = static_cast<std::streamsize>(
            std::min<std::int64_t>(left, static_cast<std::int64_t>(one.size())));
        if (!first.read(one.data(), want) || !second.read(two.data(), want))
            return false;
        if (std::memcmp(one.data(), two.data(), static_cast<std::size_t>(want)) != 0)
            return false;
        left -= want;
    }
    return true;
}
} // namespace

wxString EarlierCopyOf(const wxString& copied, const wxString& path)
{
    struct stat source
    {
    };
    if (::stat(copied.utf8_string().c_str(), &source) != 0 || !S_ISREG(source.st_mode))
        return wxString();
    const wxString ending = ExtensionEnding(path);
    for (int number = 1; number <= LastNumber; ++number)
    {
        const wxString candidate = NumberedName(path, ending, number);
        struct stat st
        {
        };
        // The first name that cannot be looked up ends the walk, so a copy behind a gap is not
        // found: with "a.pdf" and "a-3.pdf" present, the search stops at "a-2.pdf".
        if (::lstat(candidate.utf8_string().c_str(), &st) != 0)
            return wxString();
        // Type and size are compared first, so that contents are read just for candidates that can
        // match. A link is passed over, as lstat does not report it as a regular file.
        if (S_ISREG(st.st_mode) && st.st_size == source.st_size &&
            SameBytes(copied, candidate, static_cast<std::int64_t>(st.st_size)))
            return candidate;
    }
    return wxString();
}

JobName MovedInputJobName(const wxString& moveFolder, const wxString& input)
{
    wxString folder = moveFolder;
    if (!folder.empty() && folder.Last() != '/')
        folder += '/';
    const wxString name = FileNameOf(input);
    // Moved inputs may be shortened, so a long input name is cut to make room for the number
    // rather than refused. An empty folder gives a path relative to the working directory.
    return JobName{folder + name, ExtensionEnding(name), nullptr, true};
}

wxString MovedInputName(const wxString& moveFolder, const wxString& input, int number)
{
    // Built from the same JobName, so a number that FreeNumberFor chose for it leads to the path
    // that was checked, cut in the same way.
    return MovedInputJobName(moveFolder, input).PathFor(number);
}
