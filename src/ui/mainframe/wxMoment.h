#pragma once
// The small dialog of two uses: the splash picture shown while the main
// window is built, and the please-wait dialog of the busy loop. Both are
// top-level dialogs registered under window id 7536, so that whoever must
// close or update the open one finds it through the window registry.
//
// The frame does not use the class directly: Splash.h shows the splash and
// BusyLoop opens and closes the wait dialog.

#include <wx/bitmap.h>
#include <wx/dialog.h>

class wxBoxSizer;
class wxStaticText;

class wxMoment : public wxDialog
{
public:
    static constexpr int WindowId = 7536;
    static constexpr int BorderPixels = 15;
    static constexpr int MinimumWaitWidth = 200;

    // The wait dialog: a title bar only (no system menu, no close box) over
    // one line of text; at least GetHiDpiScaled(200) wide, centred on the
    // screen.
    wxMoment(wxWindow* parent, const wxString& message, const wxString& title);
    // The splash: the picture alone, without a border, centred.
    wxMoment(wxWindow* parent, const wxBitmap& bitmap);
    ~wxMoment() override;

    bool IsSplash() const { return text == nullptr; }
    wxString GetMessage() const;
    // Wait dialog only: a different text is shown and the dialog fitted to
    // it (without the minimum width) and centred again.
    void SetMessage(const wxString& message);
    // Wait dialog only: the text is shown; the dialog grows and is centred
    // again only when the text no longer fits.
    void UpdateMessage(const wxString& message);
    // Leaves the registry at once and is destroyed when the toolkit is idle,
    // so that a new dialog may take the id meanwhile.
    void Dismiss();

private:
    void ApplyFont();
    int Border() const;

    wxStaticText* text = nullptr;
    wxBoxSizer* sizer = nullptr;
    bool registered = false;
};
