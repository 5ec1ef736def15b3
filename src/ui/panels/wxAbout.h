#pragma once
// The About box of the plug-in: the product picture, the edition, the
// version and build, what the product does, the web address and the
// libraries it is built on. A click on the box closes it.

#include <wx/dialog.h>

class wxHyperlinkCtrl;
class wxStaticText;

class wxAbout : public wxDialog
{
public:
    // The main window's about command opens the box as MainWindowAboutId;
    // the viewer's about item as HostAboutId, which also closes when the
    // user activates another window.
    static constexpr int MainWindowAboutId = 7503;
    static constexpr int HostAboutId = 7504;

    wxAbout(wxWindow* parent, wxWindowID id);
    ~wxAbout() override;

    // Puts the texts of the current language into the box and fits it.
    void FillTexts();

    // The texts the box shows (for the box and its tests).
    static wxString TitleText();
    static wxString HeadingText();
    static wxString VersionLineText();
    // One line; blanks that must not break are no-break spaces.
    static wxString LibrariesText();

    wxStaticText* GetLibrariesLabel() const { return m_libraries; }
    wxHyperlinkCtrl* GetLink() const { return m_link; }

    // Closing by a click, a key or (HostAboutId) deactivation.
    void OnClickClose(wxMouseEvent& event);
    void OnActivate(wxActivateEvent& event);

private:
    void BuildContent();
    void CloseBox();

    wxStaticText* m_heading = nullptr;
    wxStaticText* m_version = nullptr;
    wxStaticText* m_description = nullptr;
    wxStaticText* m_libraries = nullptr;
    wxHyperlinkCtrl* m_link = nullptr;
    wxSizer* m_grid = nullptr;
};

// Enters the product picture "IDB_Vorlex" into the kit's picture registry.
void RegisterProductPicture();
