#pragma once
// The look of the impositions notebook's tabs: the toolkit's generic tab art
// whose button pictures (close, scroll left, scroll right, window list, each
// active and disabled) are drawn at twice their size on a high-density
// display (display scale above 1.6), so that they stay as large, measured by
// the eye, as the text beside them.

#include <wx/aui/tabart.h>

class wxVAuiTabArt : public wxAuiGenericTabArt
{
public:
    // Reads the kept display scale once; every copy keeps the choice.
    wxVAuiTabArt();
    wxAuiTabArt* Clone() override;
    // The toolkit draws the pictures again in the new system colours; the
    // doubled ones follow.
    void UpdateColoursFromSystem() override;

    bool HasDoubledButtons() const { return doubled; }

private:
    void DoubleButtonBitmaps();

    bool doubled = false;
};
