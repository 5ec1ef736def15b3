#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include <wx/dc.h>
#include <wx/gdicmn.h>

typedef struct _cairo_surface cairo_surface_t;

// Pictures of cell drawings that many cells share (outline, top marker,
// use mark), drawn once each and then copied into place. A picture is made
// on a surface like the target's (an X pixmap on the screen), so the shapes
// in it are smoothed by the same rasteriser that would draw them directly;
// where a cell's corner lies on a whole pixel the copy is the direct
// drawing pixel for pixel. Each picture is opaque: it starts from the
// background colour the cells are drawn on, which must be a plain colour.
class KeptCellPictures
{
public:
    // What makes two cells' pictures alike besides the look they share.
    struct Key
    {
        int mode = 0;
        int entry = 0;
        int turns = 0;
        bool used = false;
        wxSize size;
        bool operator<(const Key& o) const
        {
            return std::make_tuple(mode, entry, turns, used, size.x, size.y) <
                   std::make_tuple(o.mode, o.entry, o.turns, o.used, o.size.x, o.size.y);
        }
    };
    // Draws a cell's shapes onto the device context at the rectangle given.
    using Painter = std::function<void(wxDC& dc, const wxRect& cell)>;

    KeptCellPictures();
    ~KeptCellPictures();
    KeptCellPictures(const KeptCellPictures&) = delete;
    KeptCellPictures& operator=(const KeptCellPictures&) = delete;

    // Drops every picture when the look they were drawn in is not this one
    // (a digest of the colours, sizes and background they depend on).
    void UseLook(std::uint64_t look);
    // Copies the picture of the key onto the device context at the cell
    // with the margin around it, drawing it first when there is none. The
    // margin must hold everything the painter draws outside the cell.
    // False when the device context does not draw through Cairo or draws
    // on a scaled surface: nothing is drawn then and the caller draws
    // directly.
    bool Paint(wxDC& dc, const Key& key, const wxRect& cell, int margin, const wxColour& background,
               const Painter& painter);
    std::size_t GetCount() const { return pictures.size(); }

private:
    struct SurfaceRelease
    {
        void operator()(cairo_surface_t* surface) const;
    };
    using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
    struct Kept
    {
        Surface surface;
        // The kind of target it was made like.
        int targetType = -1;
    };
    std::map<Key, Kept> pictures;
    std::uint64_t currentLook = 0;
};
