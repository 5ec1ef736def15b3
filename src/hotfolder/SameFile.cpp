/*
 * Compares paths by device and inode when both can be looked up, and by their normalised text
 * otherwise. IsSameFile looks at a link itself, IsSameFolder at what it leads to.
 */
#include "SameFile.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

wxString NormalisedPath(const wxString& path)
{
    std::filesystem::path p(path.utf8_string());
    if (p.is_relative())
    {
        // When the current folder cannot be read, the path stays relative and is only tidied.
        std::error_code error;
        const std::filesystem::path current = std::filesystem::current_path(error);
        if (!error)
            p = current / p;
    }
    std::string text = p.lexically_normal().string();
    // lexically_normal keeps a trailing separator: "/a/b/../c/" gives "/a/c/" and here "/a/c". The
    // size test keeps the root "/" whole.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return wxString::FromUTF8(text);
}

bool IsSameFile(const wxString& a, const wxString& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    const bool haveFirst = ::lstat(a.utf8_str(), &first) == 0;
    const bool haveSecond = ::lstat(b.utf8_str(), &second) == 0;
    if (haveFirst && haveSecond)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    // Also reached when just one of the two exists.
    return NormalisedPath(a) == NormalisedPath(b);
}

bool IsSameFolder(const wxString& a, const wxString& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    const bool haveFirst = ::stat(a.utf8_str(), &first) == 0;
    const bool haveSecond = ::stat(b.utf8_str(), &second) == 0;
    if (haveFirst && haveSecond)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return NormalisedPath(a) == NormalisedPath(b);
}
