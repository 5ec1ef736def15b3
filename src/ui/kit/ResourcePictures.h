#pragma once

#include <functional>

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

class wxGraphicsContext;

// Pictures and cursors by resource name. A name is either drawn in code (a
// drawing function paints it with a graphics context, at the normal size or
// at exactly twice that size) or a PNG file "<name>.png" in the picture
// folder or its "tango" folder (pictures of the Tango icon set), with an
// optional double-size file "<name>20.png". The kit's own
// drawings are known from the start. GUI thread only.

// Paints a picture whose normal size is the registered size; scale is 1 for
// the normal picture and 2 for the double-size one. The context covers the
// scaled size and starts fully transparent.
using PictureDrawer = std::function<void(wxGraphicsContext& gc, double scale)>;

// Enters a drawn picture under the name (replacing one of that name).
void RegisterDrawnPicture(const wxString& name, const wxSize& size, PictureDrawer draw);

// The folder of the picture files; empty (the default) means no files.
void SetPictureFolder(const wxString& folder);

// The picture of the name: the normal one, or with doubleSize its own
// double-size artwork (a drawn picture drawn at twice the size, a file's
// "20" file). False, with the bitmap left alone, when the name (or its
// double-size artwork) does not exist; nothing is logged.
// A small drawn picture is drawn once per size and then handed out again
// (registering its name again draws it anew); the bitmap returned shares
// its pixels until someone draws into it.
bool LoadResourcePicture(const wxString& name, bool doubleSize, wxBitmap& out);

// Cursors: a name stands for one of the toolkit's stock cursors, or for the
// picture of the same name with a hot spot given at the normal size.
void RegisterStockCursor(const wxString& name, wxStockCursor cursor);
void RegisterPictureCursor(const wxString& name, const wxPoint& hotSpot);
// The stock cursor a name stands for; wxCURSOR_NONE for picture cursors and
// unknown names.
wxStockCursor FindStockCursor(const wxString& name);

// The cursor of the name: with doubleSize only a picture cursor whose
// picture has double-size artwork, its hot spot doubled. False when there is
// none.
bool LoadResourceCursor(const wxString& name, bool doubleSize, wxCursor& out);
// The picture of a picture cursor with its hot spot set as the image's
// cursor options (wxIMAGE_OPTION_CUR_HOTSPOT_X and _Y); false for stock
// cursors and unknown names.
bool LoadCursorPicture(const wxString& name, bool doubleSize, wxImage& out);
