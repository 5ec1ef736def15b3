#include "ResourcePictures.h"

#include "KitPictures.h"

#include <algorithm>
#include <map>
#include <memory>
#include <variant>

#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>

namespace
{

struct DrawnPicture
{
    wxSize size;
    PictureDrawer draw;
};

struct PictureCursor
{
    wxPoint hotSpot;
};

struct Resources
{
    bool kitPicturesEntered = false;
    std::map<wxString, DrawnPicture> drawn;
    std::map<wxString, std::variant<wxStockCursor, PictureCursor>> cursors;
    wxString folder;
};

Resources& TheResources()
{
    static Resources resources;
    // The kit's own pictures are there from the first use on; entering them
    // comes back here, so the flag is set first.
    if (!resources.kitPicturesEntered)
    {
        resources.kitPicturesEntered = true;
        RegisterKitPictures();
    }
    return resources;
}

wxBitmap Draw(const DrawnPicture& picture, double scale)
{
    const int width = static_cast<int>(picture.size.GetWidth() * scale);
    const int height = static_cast<int>(picture.size.GetHeight() * scale);
    if (width <= 0 || height <= 0)
        return wxBitmap();
    wxImage image(width, height);
    image.InitAlpha();
    std::fill_n(image.GetAlpha(), static_cast<std::size_t>(width) * height,
                static_cast<unsigned char>(0));
    {
        // The context writes its drawing back into the image when it goes.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (!gc)
            return wxBitmap();
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        picture.draw(*gc, scale);
    }
    return wxBitmap(image);
}

bool LoadFile(const wxString& folder, const wxString& stem, wxBitmap& out)
{
    if (folder.empty())
        return false;
    const wxFileName file(folder, stem + ".png");
    if (!file.FileExists())
        return false;
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(file.GetFullPath(), wxBITMAP_TYPE_PNG) || !image.IsOk())
        return false;
    out = wxBitmap(image);
    return out.IsOk();
}

} // namespace

void RegisterDrawnPicture(const wxString& name, const wxSize& size, PictureDrawer draw)
{
    TheResources().drawn[name] = DrawnPicture{size, std::move(draw)};
}

void SetPictureFolder(const wxString& folder)
{
    TheResources().folder = folder;
}

bool LoadResourcePicture(const wxString& name, bool doubleSize, wxBitmap& out)
{
    Resources& resources = TheResources();
    const auto drawn = resources.drawn.find(name);
    if (drawn != resources.drawn.end())
    {
        wxBitmap picture = Draw(drawn->second, doubleSize ? 2.0 : 1.0);
        if (!picture.IsOk())
            return false;
        out = picture;
        return true;
    }
    const wxString stem = doubleSize ? name + "20" : name;
    if (LoadFile(resources.folder, stem, out))
        return true;
    // Artwork taken from an icon set keeps a folder of its own, beside the
    // note of where each file came from.
    if (resources.folder.empty())
        return false;
    wxFileName iconSet = wxFileName::DirName(resources.folder);
    iconSet.AppendDir(wxS("tango"));
    return LoadFile(iconSet.GetPath(), stem, out);
}

void RegisterStockCursor(const wxString& name, wxStockCursor cursor)
{
    TheResources().cursors[name] = cursor;
}

wxStockCursor FindStockCursor(const wxString& name)
{
    const auto& cursors = TheResources().cursors;
    const auto found = cursors.find(name);
    if (found == cursors.end())
        return wxCURSOR_NONE;
    if (const auto* stock = std::get_if<wxStockCursor>(&found->second))
        return *stock;
    return wxCURSOR_NONE;
}

void RegisterPictureCursor(const wxString& name, const wxPoint& hotSpot)
{
    TheResources().cursors[name] = PictureCursor{hotSpot};
}

bool LoadResourceCursor(const wxString& name, bool doubleSize, wxCursor& out)
{
    const Resources& resources = TheResources();
    const auto found = resources.cursors.find(name);
    if (found == resources.cursors.end())
        return false;
    if (const auto* stock = std::get_if<wxStockCursor>(&found->second))
    {
        if (doubleSize)
            return false;
        out = wxCursor(*stock);
        return out.IsOk();
    }
    wxImage image;
    if (!LoadCursorPicture(name, doubleSize, image))
        return false;
    wxCursor cursor(image);
    if (!cursor.IsOk())
        return false;
    out = cursor;
    return true;
}

bool LoadCursorPicture(const wxString& name, bool doubleSize, wxImage& out)
{
    const Resources& resources = TheResources();
    const auto found = resources.cursors.find(name);
    if (found == resources.cursors.end())
        return false;
    const auto* picture = std::get_if<PictureCursor>(&found->second);
    wxBitmap bitmap;
    if (picture == nullptr || !LoadResourcePicture(name, doubleSize, bitmap))
        return false;
    out = bitmap.ConvertToImage();
    const int factor = doubleSize ? 2 : 1;
    out.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, picture->hotSpot.x * factor);
    out.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, picture->hotSpot.y * factor);
    return true;
}
