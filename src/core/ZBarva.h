#pragma once

#include <wx/colour.h>
#include <wx/string.h>

// One entry of the tables of on-screen display colours: how the interface
// draws one kind of element (the sheet, a position, a guide, ...).
class ZBarva
{
public:
    // Pen style codes of the toolkit that the display colours use.
    static constexpr int PenSolid = 100;
    static constexpr int PenShortDash = 103;
    static constexpr int PenTransparent = 106;
    static constexpr int PenCrossDiagHatch = 112;

    // The neutral entry: both colours black, a transparent pen, no outline
    // setting and no fill setting.
    ZBarva();
    ZBarva(wxColour lineColour, int penStyle, int lineMode, wxColour fillColour, int fillMode);
    ZBarva(const ZBarva&) = default;
    ZBarva& operator=(const ZBarva&) = default;
    virtual ~ZBarva() = default;

    bool operator==(const ZBarva& other) const;
    bool operator!=(const ZBarva& other) const { return !(*this == other); }

    // The stored text: "%s,%i,%i,%s,%i,%i" with the line colour, pen style,
    // line mode, fill colour, fill mode and the active flag, the colours in
    // the toolkit's CSS form, e.g. "rgb(0, 0, 0),100,255,rgb(235, 235, 235),255,1".
    wxString ToText() const;

    // Reads a text written by ToText. The colours are cut at their closing
    // parenthesis, since their CSS form holds commas of its own. False, with
    // out untouched, when a colour or a number does not read or the active
    // field says 0; a missing active field counts as active. The entry read is
    // always active.
    static bool FromText(const wxString& text, ZBarva& out);

    wxColour lineColour;
    wxColour fillColour;
    // Above 0 the outline is drawn; 0 or less, not.
    int lineMode = -1;
    // 255 or more a solid fill, 1 to 254 a see-through fill, 0 or less none.
    int fillMode = -1;
    int penStyle = PenTransparent;
    bool active = true;
};
