/*
 * Installs the control kit with a temporary folder and checks that PNG pictures are found in its
 * icons subfolder but not directly beside that subfolder. Installing again without a folder drops
 * the file pictures and keeps the drawn ones.
 */
#include "KitTestApp.h"

#include "DisplayScale.h"
#include "KitStartup.h"
#include "ResourcePictures.h"
#include "TempFolder.h"

#include <filesystem>

#include <wx/image.h>
#include <wx/imagpng.h>

// The kit's start takes its picture files from the plug-in's own folder.

namespace
{

TEST(KitStartup, PicturesComeFromTheIconsFolderOfThePluginsFolder)
{
    // SaveFile needs a PNG handler, and wxWidgets keeps its handlers in one process-wide list, so
    // one is added just when an earlier test has not done so.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    const TempFolder plugin("plugin");
    std::filesystem::create_directories(plugin.FsPath() / "icons");
    wxImage red(3, 2);
    red.SetRGB(wxRect(0, 0, 3, 2), 255, 0, 0);
    ASSERT_TRUE(red.SaveFile(plugin.File("icons/TEST_RED.png"), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(red.SaveFile(plugin.File("TEST_BESIDE.png"), wxBITMAP_TYPE_PNG));

    InstallControlKit(plugin.Path());
    wxBitmap picture;
    EXPECT_TRUE(LoadResourcePicture("TEST_RED", false, picture));
    EXPECT_EQ(picture.GetSize(), wxSize(3, 2));
    EXPECT_FALSE(LoadResourcePicture("TEST_BESIDE", false, picture))
        << "the language files' folder itself holds no pictures";

    InstallControlKit();
    EXPECT_FALSE(LoadResourcePicture("TEST_RED", false, picture)) << "no folder, no files";
    EXPECT_TRUE(LoadResourcePicture("WARNING", false, picture)) << "drawn pictures stay";
    SetScreenDpiSource(nullptr);
}

} // namespace
