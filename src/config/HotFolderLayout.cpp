/*
 * Builds the paths inside a hot folder as plain string work without touching the disk; the
 * composing functions go through FolderPath, so a trailing separator on their input makes no
 * difference.
 */
#include "HotFolderLayout.h"

namespace HotFolderLayout
{

wxString FolderPath(const wxString& path)
{
    if (path.empty() || path.Last() == '/')
        return path;
    return path + "/";
}

wxString FolderName(const wxString& path)
{
    wxString folder = path;
    // All trailing separators go first, so "/jobs/a//" gives "a" and "/" gives an empty name.
    while (!folder.empty() && folder.Last() == '/')
        folder.RemoveLast();
    const int slash = folder.Find('/', true);
    return slash == wxNOT_FOUND ? folder : folder.Mid(slash + 1);
}

wxString TemplateFile(const wxString& path, const wxString& name)
{
    return FolderPath(path) + "template/" + name + ".vlx";
}

wxString OutputFolder(const wxString& path, const wxString& name)
{
    return FolderPath(path) + "out-" + name;
}

wxString MultiInputFolder(const wxString& path, const wxString& name)
{
    return FolderPath(path) + "m-in-" + name;
}

} // namespace HotFolderLayout
