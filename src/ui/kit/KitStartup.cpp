#include "KitStartup.h"

#include "DisplayScale.h"
#include "GtkScreen.h"
#include "ResourcePictures.h"
#include "SpinText.h"
#include "WindowRegistry.h"

#include <wx/filename.h>

namespace
{

// Empty for an empty folder: no picture files then.
wxString PictureFolderIn(const wxString& resourceFolder)
{
    if (resourceFolder.empty())
        return wxString();
    wxFileName folder = wxFileName::DirName(resourceFolder);
    folder.AppendDir(wxS("icons"));
    return folder.GetPath();
}

} // namespace

void InstallControlKit(const wxString& resourceFolder)
{
    // The resolution first: every scaled size is computed from it.
    InstallGdkScreenDpiSource();
    BuildScaledSizes();
    InstallCompactControlStyle();
    InstallAccessibleNamesFromTips();
    InitWindowRegistry();
    InstallSpinTextWarningServices();
    SetPictureFolder(PictureFolderIn(resourceFolder));
}
