/*
 * Collects the sizes of the program picture that can be loaded and replaces the window's icons
 * only when at least one was found.
 */
#include "DialogIcons.h"

#include "ResourcePictures.h"

#include <wx/iconbndl.h>
#include <wx/toplevel.h>

void UseProgramIcons(wxTopLevelWindow& window)
{
    wxIconBundle icons;
    for (bool doubleSize : {false, true})
    {
        wxBitmap picture;
        if (!LoadResourcePicture(wxS("aaaMAIN32"), doubleSize, picture))
            continue;
        wxIcon icon;
        icon.CopyFromBitmap(picture);
        icons.AddIcon(icon);
    }
    if (!icons.IsEmpty())
        window.SetIcons(icons);
}
