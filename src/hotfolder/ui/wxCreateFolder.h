#pragma once
// The small dialog in which the user names a new hot folder after picking a
// folder: either a new folder of a typed name inside the picked one, or the
// picked folder itself (its own name becomes the folder's name, its parent
// the location). A line under the name shows the path that will result. The
// dialog creates nothing; the palette acts on the answer.

#include <wx/arrstr.h>
#include <wx/dialog.h>

class wxCheckBox;
class wxKeyEvent;
class wxStaticText;
class wxTextCtrl;
class wxUpdateUIEvent;

class wxCreateFolder : public wxDialog
{
public:
    static constexpr int OkId = 5100;
    static constexpr int CancelId = 5101;
    static constexpr int UseSelectedId = 7578;

    // createFolder is the palette's remembered choice: true starts with a
    // new folder to name (the use-selected box unchecked).
    wxCreateFolder(wxWindow* parent, const wxString& location, bool createFolder);

    // The name typed or taken from the picked folder.
    wxString GetName() const override;
    // The folder the hot folder lies in: the picked one while a name is
    // typed, else the picked folder's parent.
    wxString GetLocation() const;

    // Null when the picked folder has no folder component (the root).
    wxCheckBox* GetUseSelectedBox() const { return m_useSelectedBox; }
    wxTextCtrl* GetNameField() const { return m_nameField; }
    wxStaticText* GetLocationLine() const { return m_locationLine; }

    // on: the picked folder itself is the hot folder; off: a name is typed.
    void ApplyUseSelected(bool on);
    // Shows the resulting path under the name; measure adds a sample name,
    // to size the dialog while it is built.
    void UpdateLocationLabel(bool measure);

private:
    void OnButton(wxCommandEvent& event);
    void OnUseSelected(wxCommandEvent& event);
    void OnNameKeyUp(wxKeyEvent& event);
    void OnOkUpdateUI(wxUpdateUIEvent& event);

    wxString m_location;
    wxString m_parentLocation;
    wxTextCtrl* m_nameField = nullptr;
    wxStaticText* m_locationLine = nullptr;
    wxCheckBox* m_useSelectedBox = nullptr;
};

// The folder components of a path read as a folder (a separator is added
// when it does not end with one).
wxArrayString FolderComponentsOf(const wxString& location);
