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

// Drawn pictures kept once drawn, by name and size: a palette asks for the
// same lock, expander and colour pictures for every group box it builds, and
// drawing each one again costs more than the rest of the lookup. A drawing
// depends only on its registration and scale, so a kept picture stays right
// until the name is registered again. wxBitmap shares its pixels between
// copies and unshares them before anything draws into one (wxMemoryDC), so a
// caller's bitmap never changes the kept one.
struct DrawnKey
{
    wxString name;
    bool doubleSize = false;
    bool operator<(const DrawnKey& other) const
    {
        return doubleSize != other.doubleSize ? doubleSize < other.doubleSize : name < other.name;
    }
};

// Pictures up to this many pixels are kept; larger ones (the splash, the
// about box's product picture) are drawn for one showing and not held.
constexpr int KeptPixelsLimit = 64 * 64;

struct Resources
{
    bool kitPicturesEntered = false;
    std::map<wxString, DrawnPicture> drawn;
    std::map<DrawnKey, wxBitmap> kept;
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
    Resources& resources = TheResources();
    resources.drawn[name] = DrawnPicture{size, std::move(draw)};
    resources.kept.erase(DrawnKey{name, false});
    resources.kept.erase(DrawnKey{name, true});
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
        const DrawnKey key{name, doubleSize};
        const auto kept = resources.kept.find(key);
        if (kept != resources.kept.end())
        {
            out = kept->second;
            return true;
        }
        wxBitmap picture = Draw(drawn->second, doubleSize ? 2.0 : 1.0);
        if (!picture.IsOk())
            return false;
        const wxSize size = drawn->second.size;
        if (size.GetWidth() * size.GetHeight() <= KeptPixelsLimit)
            resources.kept.emplace(key, picture);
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
