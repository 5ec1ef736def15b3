/*
 * Handles paths partly as plain text and partly by asking the file system. NormalizePathText
 * resolves dot segments in text alone; MakeAbsolutePath runs the toolkit's expansion before it,
 * and ResolveShortcut uses both while following a chain of links. IsPathWithinFolder compares two
 * normalized texts. The remaining functions test names, extensions and programs, or search a list.
 */
#include "FilePath.h"

#include <cerrno>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/strconv.h>
#include <wx/tokenzr.h>

namespace
{
// Links are followed at most this many times, as the system does, so that a
// loop of links ends.
constexpr int MaxLinkHops = 40;

// An empty result stands for a path without a usable system name; IsSymbolicLink takes it as no
// link.
std::string FileSystemName(const wxString& path)
{
    const wxCharBuffer name = path.fn_str();
    return name.data() ? std::string(name.data()) : std::string();
}

bool IsSymbolicLink(const wxString& path)
{
    struct stat info {};
    const std::string name = FileSystemName(path);
    // lstat describes the link itself, where stat would follow it and report its target.
    return !name.empty() && ::lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The text a link holds; false when it cannot be read.
bool ReadLinkText(const wxString& path, wxString& out)
{
    const std::string name = FileSystemName(path);
    std::vector<char> buffer(256);
    for (;;)
    {
        const ssize_t got = ::readlink(name.c_str(), buffer.data(), buffer.size());
        if (got < 0)
            return false;
        // readlink adds no terminator and does not report a cut, so a completely filled buffer
        // proves nothing: 256 bytes in a buffer of 256 lead to another try with 512.
        if (static_cast<size_t>(got) < buffer.size())
        {
            out = wxString(buffer.data(), *wxConvFileName, static_cast<size_t>(got));
            return !out.empty();
        }
        // The text may have been cut at the buffer's end.
        if (buffer.size() >= (1u << 20))
            return false;
        buffer.resize(buffer.size() * 2);
    }
}

wxString WithoutTrailingSeparator(wxString path)
{
    // The length test keeps the root "/" from becoming empty.
    while (path.length() > 1 && path.Last() == wxFILE_SEP_PATH)
        path.RemoveLast();
    return path;
}

// Where the path's last component begins.
template <typename Text> size_t LastComponentStart(const Text& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == Text::npos ? 0 : slash + 1;
}

template <typename Text> bool IsHiddenName(const Text& path)
{
    const size_t start = LastComponentStart(path);
    // A path ending in a slash has no last name and is not hidden.
    return start < path.length() && path[start] == '.';
}
} // namespace

// "/a/b/../c" becomes "/a/c", and "/a/b/.." becomes "/a/" because a closing dot segment names a
// folder. No links are read, so ".." removes the segment written before it even if that is a link.
wxString NormalizePathText(const wxString& path, const wxString& baseFolder)
{
    wxString full = path;
    if (!full.StartsWith(wxString(wxFILE_SEP_PATH)))
    {
        wxString base = baseFolder.empty() ? wxGetCwd() : baseFolder;
        if (!base.StartsWith(wxString(wxFILE_SEP_PATH)))
            base = wxGetCwd() + wxFILE_SEP_PATH + base;
        full = base + wxFILE_SEP_PATH + path;
    }

    std::vector<wxString> segments;
    bool endsAsFolder = full.EndsWith(wxString(wxFILE_SEP_PATH));
    // This mode skips empty tokens, so doubled separators collapse into one.
    wxStringTokenizer tokens(full, wxString(wxFILE_SEP_PATH), wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens())
    {
        const wxString segment = tokens.GetNextToken();
        endsAsFolder = false;
        if (segment == wxT("."))
            endsAsFolder = true;
        else if (segment == wxT(".."))
        {
            // At the root ".." has nothing to remove: "/../a" gives "/a".
            if (!segments.empty())
                segments.pop_back();
            endsAsFolder = true;
        }
        else
            segments.push_back(segment);
    }
    if (full.EndsWith(wxString(wxFILE_SEP_PATH)))
        endsAsFolder = true;

    wxString out;
    for (const wxString& segment : segments)
        out << wxFILE_SEP_PATH << segment;
    if (out.empty() || endsAsFolder)
        out << wxFILE_SEP_PATH;
    return out;
}

wxString MakeAbsolutePath(const wxString& path, const wxString& baseFolder)
{
    wxFileName name(path);
    if (name.IsAbsolute())
        return name.GetFullPath();
    // The toolkit puts the path below the base folder and expands the home
    // folder; it reads a last segment "." or ".." as a file name, though, so
    // the dot segments are resolved in text afterwards.
    name.Normalize(wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_DOTS, baseFolder);
    // A relative base leaves the toolkit's result relative to the process's
    // current folder.
    return NormalizePathText(name.GetFullPath(), wxString());
}

// Returns the path as given when it is empty or no link, the absolute path of the link itself when
// a link cannot be read or the hops run out, and otherwise the normalized final target.
wxString ResolveShortcut(const wxString& path, const wxString& currentFolder)
{
    if (path.empty())
        return path;
    const wxString own = MakeAbsolutePath(path, currentFolder);
    if (!IsSymbolicLink(own))
        return path;

    wxString link = own;
    for (int hop = 0; hop < MaxLinkHops; ++hop)
    {
        wxString target;
        if (!ReadLinkText(link, target))
            return own;
        // A relative target is relative to the folder holding the link.
        target = MakeAbsolutePath(target, wxFileName(link).GetPath());
        // lstat also fails for a target that does not exist, so a dangling link yields the missing
        // target's path.
        if (!IsSymbolicLink(target))
            return NormalizePathText(target, wxString());
        link = target;
    }
    return own;
}

bool IsHiddenFileName(const wxString& path)
{
    return IsHiddenName(path);
}

bool IsHiddenFileName(const std::string& path)
{
    return IsHiddenName(path);
}

wxString FileExtension(const wxString& path)
{
    const size_t start = LastComponentStart(path);
    const size_t dot = path.find_last_of('.');
    // A dot that opens the name or stands in a folder name starts no extension: ".profile" and
    // "/x.d/file" give an empty text, "a.tar.gz" gives "gz".
    if (dot == wxString::npos || dot <= start)
        return wxString();
    return path.Mid(dot + 1);
}

bool IsPathWithinFolder(const wxString& path, const wxString& folder)
{
    const wxString inner = WithoutTrailingSeparator(NormalizePathText(path, wxString()));
    const wxString outer = WithoutTrailingSeparator(NormalizePathText(folder, wxString()));
    if (inner == outer)
        return true;
    // The prefix test below would look for "//" here and match nothing.
    if (outer == wxString(wxFILE_SEP_PATH))
        return true;
    // The added separator keeps "/data2" from counting as inside "/data".
    return inner.StartsWith(outer + wxFILE_SEP_PATH);
}

wxString ReplaceForbiddenFileChars(const wxString& name)
{
    wxString clean(name);
    for (wxString::iterator it = clean.begin(); it != clean.end(); ++it)
    {
        const wxUniChar c = *it;
        // Separators are replaced too, so this takes a bare name, not a path: "a/b:c" becomes "a b
        // c".
        if (c == '*' || c == '?' || c == '\\' || c == '/' || c == ':' || c == '"' || c == '<' || c == '>' ||
            c == '|')
            *it = ' ';
    }
    return clean;
}

bool IsStartableProgram(const wxString& path)
{
    struct stat info
    {
    };
    const std::string name(static_cast<const char*>(path.fn_str()));
    // stat follows links, so a link to a program counts; the regular-file test rules out folders,
    // which often carry the execute bit.
    return !name.empty() && ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(name.c_str(), X_OK) == 0;
}

// An exact match wins over an earlier entry differing in case: "a.pdf" in {"A.pdf", "a.pdf"} gives
// 1, where the caseless search alone would give 0.
int FindPathIn(const wxArrayString& list, const wxString& path)
{
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i)
        if (list[i].length() == path.length() && list[i] == path)
            return static_cast<int>(i);
    return list.Index(path, false);
}
