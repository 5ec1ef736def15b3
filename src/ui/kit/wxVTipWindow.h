#pragma once

#include <wx/tipwin.h>

class KitHost;

// The toolkit's tip window with two duties of its own: while it is open the
// main window (owner, when given) knows it as its open tip, and when it
// closes, a parent that lost its tooltip to the tip gets it back from its
// help text. It lives until the user clicks elsewhere or the next tip
// replaces it.
class wxVTipWindow : public wxTipWindow
{
public:
    // maxWidth is the line width in pixels; currentTip, when given, is
    // cleared when the tip closes.
    wxVTipWindow(KitHost* owner, wxWindow* parent, const wxString& text, int maxWidth,
                 wxTipWindow** currentTip);
    ~wxVTipWindow() override;

    bool Destroy() override;

    int GetMaxWidth() const { return m_maxWidth; }

private:
    void LetGo();

    KitHost* m_owner;
    int m_maxWidth;
    bool m_letGo = false;
};

// The line width of a tip for a text of that many characters: narrow up to
// 50, middle up to 100, wide beyond (scaled for the screen and font).
int TipWidthFor(size_t length);
