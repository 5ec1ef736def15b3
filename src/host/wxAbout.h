#pragma once
// The About box of the plug-in: the product, its version, what it does and
// the maker's web address, with one button to close it.

#include <wx/dialog.h>

class wxAbout : public wxDialog
{
public:
    wxAbout(wxWindow* parent, wxWindowID id);

    // Puts the texts of the current language into the box.
    void Fill();

    // The lines the box shows, in order (for the box and its tests).
    static wxString TitleText();
    static wxArrayString BodyLines();
};
