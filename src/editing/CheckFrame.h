#pragma once

#include <vector>

#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/string.h>

class CheckControl;
class wxImageList;
class wxNotebook;
class wxStaticText;

// One tab of the check results window: the messages of one severity as
// wrapped text, each after a bullet, scrolling vertically only.
class wxCheckPanel : public wxScrolledWindow
{
public:
    explicit wxCheckPanel(wxWindow* parent);

    // The messages in list order, one a line; the label is wrapped to the
    // client width and the scrollbars follow the new height.
    void SetMessages(const std::vector<wxString>& messages);
    void Clear();
    const wxString& GetPageText() const { return m_text; }
    const wxStaticText* GetTextLabel() const { return m_label; }

private:
    void OnSize(wxSizeEvent& event);

    wxStaticText* m_label = nullptr;
    // Wrapped to the new width on a resize to learn whether the visible
    // label needs wrapping again.
    wxStaticText* m_measure = nullptr;
    wxString m_text;
    bool m_rewrap = true;
};

// The check results window: a tab each for information, warnings and
// errors of the controller's check result, and a status line that sums it
// up.
class wxCheckFrame : public wxFrame
{
public:
    static constexpr int PaletteId = 3612;

    wxCheckFrame(wxWindow* parent, const wxString& title, const wxString& name,
                 CheckControl& control);
    ~wxCheckFrame() override;

    // Reads the check result again; with selectPage the tab of the most
    // severe messages present is selected. (Named apart from
    // wxWindow::Refresh, which repaints.)
    void RefreshCheck(bool selectPage);
    // RefreshCheck (true) when the check result differs from the one shown
    // (a check ended or began since): the periodic refresh leaves the tab
    // the user chose and the scroll position alone otherwise. True when it
    // refreshed.
    bool RefreshWhenChanged();
    void RefreshPage(wxCheckPanel* page, int severity, const char* titleKey, int tab);

    wxNotebook* GetNotebook() const { return m_notebook; }
    wxCheckPanel* GetCheckPage(int tab) const { return m_pages[tab]; }

private:
    CheckControl& m_control;
    wxImageList* m_images = nullptr;
    wxNotebook* m_notebook = nullptr;
    wxCheckPanel* m_pages[3] = {nullptr, nullptr, nullptr};
    // What the window shows, to tell a new result from the one shown.
    wxString m_shown;
};
