// The navigator's arrows where the icon files are missing (a plug-in folder
// without its "icons" folder): the arrows the icon set would give are drawn,
// with their disabled forms, so that the navigator's buttons keep pictures.
// A program of its own: a drawn picture, once entered, stays for the
// process.

#include "KitTestApp.h"

#include "NavigatorPictures.h"
#include "ResourcePictures.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>

TEST(NavigatorPicturesWithoutFiles, TheArrowsAreDrawnWithTheirDisabledForms)
{
    SetPictureFolder(wxString());
    RegisterNavigatorPictures();
    for (const char* name : {"IDB_UPRVNI", "IDB_PRVNI", "IDB_PREDCHOZI", "IDB_DALSI", "IDB_POSLEDNI", "IDB_UPOSLEDNI"})
    {
        SCOPED_TRACE(name);
        wxBitmap normal;
        wxBitmap disabled;
        ASSERT_TRUE(LoadResourcePicture(name, false, normal));
        ASSERT_TRUE(LoadResourcePicture(wxString(name) + "D", false, disabled));
        EXPECT_TRUE(normal.IsOk());
        EXPECT_EQ(disabled.GetSize(), normal.GetSize());
        EXPECT_EQ(normal.GetSize(), wxSize(13, 11));
    }
    // Entered again (a second navigator), the drawn arrows stay.
    RegisterNavigatorPictures();
    wxBitmap again;
    ASSERT_TRUE(LoadResourcePicture("IDB_PRVNI", false, again));
    EXPECT_EQ(again.GetSize(), wxSize(13, 11));
}
