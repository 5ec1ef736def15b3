#pragma once
// The navigator's own pictures, drawn in code: the outer navigation buttons
// ("IDB_UPRVNI", "IDB_UPOSLEDNI") and the disabled forms (the name with "D"
// appended) of all six, the inner four being the Tango arrows of the icon
// files ("IDB_PRVNI", "IDB_PREDCHOZI", "IDB_DALSI", "IDB_POSLEDNI"), which
// the import palette's record buttons show too; the linked-files icons ("IDC_LINKSOK",
// "IDC_LINKSWARN", "IDC_LINKSERR"), the hot-folder light's ground
// ("IDC_RECT") and the resting preview animation ("IDI_WORKDONE"), the icons
// at 20 x 20. The navigator enters them before it builds itself.

#include "wxRBitmap.h"

#include <wx/bitmap.h>
#include <wx/string.h>

void RegisterNavigatorPictures();

// A 20 x 20 icon of the navigator by name, doubled for a high-density
// display; invalid when the name is unknown.
wxRBitmap LoadNavigatorIcon(const wxString& name);

// The preview-activity animation: a ring of dots whose bright dot goes
// round, side 20 pixels times the scale (1 for "working.gif", 2 for
// "workingg.gif"). Writes a GIF; false when the file cannot be written.
// Needs no display, so that the build can run it.
bool WriteWorkingAnimation(const wxString& path, int scale);
// The file name of the animation for a bitmap scale.
wxString WorkingAnimationName(int bitmapScale);
