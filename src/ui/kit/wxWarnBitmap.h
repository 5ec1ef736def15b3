#pragma once

#include <wx/statbmp.h>

// The warning picture shown beside a palette field. Its tooltip says what is
// wrong; a click shows the same text in a tip window. Registered under its
// id while it lives.
class wxWarnBitmap : public wxStaticBitmap
{
public:
    wxWarnBitmap(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap);
    ~wxWarnBitmap() override;

    // The text as tooltip and, while there is a help provider, as the
    // control's help text, which gives the tooltip back after a tip.
    virtual void SetTip(const wxString& text);

private:
    void OnLeftDown(wxMouseEvent& event);
};

// The warning icon at 12 x 12 pixels, enlarged for the display as bitmaps
// are: the picture palettes put beside a row that needs attention.
wxBitmap SmallWarningPicture();
