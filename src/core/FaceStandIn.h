#pragma once

#include <wx/string.h>

// Jobs name the common Windows faces, which a Linux machine has only as
// metric-compatible stand-ins. Text in such a face that is not installed
// under its own name is set in its Liberation stand-in, as the Windows font
// mapper sets Helvetica in Arial whatever else is installed: fontconfig's
// own aliases would prefer another clone of the face where one is installed
// (the URW fonts' Nimbus Sans for Helvetica), and the same job would come
// out in another font on a machine with more fonts.

// A common Windows face and the installed face metric-compatible with it.
struct FaceStandInName
{
    // The Windows face as Windows writes it ("Helvetica" for "helvetica").
    wxString face;
    wxString installed;
};

// The stand-in of a common Windows face (Arial, Helvetica, Times New Roman,
// Times, Courier New, Courier; compared without regard to case). False for
// other names.
bool FindFaceStandIn(const wxString& face, FaceStandInName& standIn);

// The family that fontconfig is asked for when text is set in the face: its
// stand-in when the face is not installed and the stand-in is, else the
// face itself.
wxString FamilyToMatch(const wxString& face);
