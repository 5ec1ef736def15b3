#include "InputFiles.h"

#include "FileCompleteness.h"
#include "FileNameChars.h"
#include "IsAcceptedInputFile.h"
#include "SameFile.h"

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <wx/filename.h>

namespace
{
int64_t Milliseconds(const struct statx_timestamp& t)
{
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

wxString WithSeparator(const wxString& folder)
{
    return folder.empty() || folder.Last() == '/' ? folder : folder + "/";
}

bool IsAccepted(const wxString& path, bool acceptTmp)
{
    return IsAcceptedInputFile(wxFileName(path), acceptTmp);
}

} // namespace

wxString GetAbsolutePath(const wxString& path)
{
    if (path.empty())
        return wxString();
    return NormalisedPath(path);
}

bool IsUsableInputFile(const wxString& path, FileCompleteness& completeness)
{
    if (path.empty())
        return false;
    const wxFileName name(path);
    return IsValidFileName(name.GetFullName()) && IsAccepted(path, false) &&
           completeness.IsComplete(path);
}

wxVDateTime GetArrivalTime(const wxString& path)
{
    struct statx st
    {
    };
    if (path.empty() ||
        ::statx(AT_FDCWD, path.utf8_string().c_str(), AT_SYMLINK_NOFOLLOW,
                STATX_MTIME | STATX_CTIME | STATX_BTIME, &st) != 0 ||
        !(st.stx_mask & STATX_MTIME))
        return wxVDateTime::Invalid();
    const int64_t modified = Milliseconds(st.stx_mtime);
    if (st.stx_mask & STATX_BTIME)
        return wxVDateTime(std::max(modified, Milliseconds(st.stx_btime)));
    if (st.stx_mask & STATX_CTIME)
        return wxVDateTime(std::max(modified, Milliseconds(st.stx_ctime)));
    return wxVDateTime(modified);
}

void FolderLister::TellOnce(const wxString& line)
{
    if (m_told.Index(line) != wxNOT_FOUND)
        return;
    m_told.Add(line);
    if (m_notice)
        m_notice(line);
}

bool FolderLister::CollectFiles(const wxString& folder, const wxString& mask, CasList& candidates)
{
    std::vector<std::string> names;
    if (!ListVisibleRegularFiles(folder, names))
        return false;
    const bool controlFiles = wxFileName(mask).GetExt().Lower() == "xml";
    const wxString lowerMask = mask.Lower();
    for (const std::string& raw : names)
    {
        const wxString name = wxString::FromUTF8(raw.c_str(), raw.size());
        if (name.empty())
        {
            TellOnce(wxString::Format("%s: the name is not valid UTF-8; the file is left aside",
                                      WithSeparator(folder) + EscapeNameBytes(raw)));
            continue;
        }
        if (!wxMatchWild(lowerMask, name.Lower(), false))
            continue;
        const wxString path = WithSeparator(folder) + name;
        if (!IsValidFileName(name))
        {
            TellOnce(wxString::Format("%s: the name holds a character that Windows names may "
                                      "not hold (* ? \\ / : \" < > | or a control character); "
                                      "the file is left aside",
                                      path));
            continue;
        }
        if (!controlFiles && !IsAccepted(path, false))
            continue;
        const wxVDateTime time = GetArrivalTime(path);
        if (!time.IsValid())
            continue;
        Cas candidate(time, 0, Cas::FolderItself);
        candidate.path = path;
        candidates.Add(candidate);
    }
    SortCandidates(candidates);
    return !candidates.IsEmpty();
}

wxArrayString ListLinks(const wxString& folder)
{
    wxArrayString links;
    const std::string dirPath = folder.utf8_string();
    DIR* dir = ::opendir(dirPath.c_str());
    if (!dir)
        return links;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
    {
        const std::string name = entry->d_name;
        struct stat st
        {
        };
        if (!name.empty() && name[0] != '.' &&
            ::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(st.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        const wxString text = wxString::FromUTF8(name.c_str(), name.size());
        if (!text.empty())
            links.Add(WithSeparator(folder) + text);
    }
    return links;
}

namespace
{
bool IsFolder(const wxString& path)
{
    struct stat st
    {
    };
    return !path.empty() && ::stat(path.utf8_string().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

wxString WithoutTrailingSeparators(wxString path)
{
    while (path.size() > 1 && path.Last() == '/')
        path.RemoveLast();
    return path;
}
} // namespace

void ExpandInputEntry(const InputFile& entry, PoleInputFile& list, int& position)
{
    const wxString absolute = WithoutTrailingSeparators(GetAbsolutePath(entry.path));
    if (absolute.empty())
        return;
    const bool folder = IsFolder(absolute);
    const wxArrayString files = folder                        ? ListAcceptedInputs(absolute, false)
                                : IsAccepted(absolute, false) ? wxArrayString(1, &absolute)
                                                              : wxArrayString();
    if (files.empty())
        return;
    const auto make = [&](const wxString& f)
    { return InputFile(f, entry.endAction, entry.pageGroup); };
    if (!folder && !(position >= 0 && static_cast<std::size_t>(position) < list.GetCount()))
    {
        list.AddUnique(make(absolute));
        ++position;
        return;
    }
    PlaceExpandedFiles(
        files, list.GetCount(), position,
        [&](std::size_t i, const wxString& f) { list.GetAt(i) = make(f); },
        [&](std::size_t i, const wxString& f) { list.Insert(make(f), i); },
        [&](const wxString& f) { list.AddUnique(make(f)); });
}
