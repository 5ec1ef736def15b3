/*
 * Builds a dialog that turns a picked location into a folder name and the location it lies in. The
 * name field's enabled state carries the mode: while it is disabled the picked folder itself is
 * used, and GetLocation decides by that alone. A change of the check box or of the typed name runs
 * UpdateLocationLabel, which composes the path line anew and may widen the dialog. Both buttons
 * share one handler, which stores the clicked id as the return code.
 */
#include "wxCreateFolder.h"

#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "TextTable.h"

#include <wx/filename.h>
#include <wx/sizer.h>

namespace
{

// Measures the line while the dialog is built: a typical folder name, so
// that the name field and the dialog start wide enough. Never shown.
const wxString SampleName = wxS("ABCDEFGHI");

wxFileName AsFolder(const wxString& location)
{
    wxString path = location;
    // Last() needs a string that is not empty, and an empty location has to stay empty: a
    // separator alone would name the root.
    if (!path.empty() && !wxFileName::IsPathSeparator(path.Last()))
        path += wxFileName::GetPathSeparator();
    return wxFileName::DirName(path);
}

} // namespace

wxArrayString FolderComponentsOf(const wxString& location)
{
    return AsFolder(location).GetDirs();
}

wxCreateFolder::wxCreateFolder(wxWindow* parent, const wxString& location, bool createFolder)
    : wxDialog(parent, wxID_ANY, GetTextForKey(wxS("HOT/ADDFOLDERTITLE")), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE, wxS("dialog")),
      m_location(location)
{
    const int border = GetHiDpiScaled(5);
    auto* label = new wxVStaticText(this, wxID_ANY, GetTextForKey(wxS("HOT/FOLDERNAME")));
    m_nameField = new wxVTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition,
                                  wxSize(GetHiDpiScaled(150), -1), 0, false);
    m_nameField->SetMinSize(wxSize(GetHiDpiScaled(150), -1));
    auto* ok = new wxVButton(this, OkId, GetTextForKey(wxS("OK")), wxDefaultPosition,
                             wxDefaultSize, 0, false);
    auto* cancel = new wxVButton(this, CancelId, GetTextForKey(wxS("CANCEL")), wxDefaultPosition,
                                 wxDefaultSize, 0, false);
    m_nameField->Bind(wxEVT_KEY_UP, &wxCreateFolder::OnNameKeyUp, this);

    const wxArrayString folders = FolderComponentsOf(m_location);
    // Without a folder component there is no name to take over, so the box is not made and its
    // pointer stays null. UpdateLocationLabel tests the pointer for that reason.
    if (!folders.empty())
    {
        wxString text = GetTextForKey(wxS("HOT/USESELECTED"));
        text.Replace(wxS("%1"), folders.Last());
        m_useSelectedBox = new wxVCheckBox(this, UseSelectedId, text, wxDefaultPosition,
                                           wxDefaultSize, 0, false);
        m_useSelectedBox->SetValue(!createFolder);
    }
    ApplyUseSelected(!createFolder);

    m_locationLine = new wxVStaticText(this, wxID_ANY, wxString());
    // The line first holds the sample name, so that its best width can become the field's minimum;
    // the second call puts the real text in. No sizer is set yet, so that call does not fit the
    // dialog.
    UpdateLocationLabel(true);
    m_nameField->SetMinSize(wxSize(m_locationLine->GetBestSize().GetWidth(), -1));
    UpdateLocationLabel(false);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(label, 0, wxALL, border);
    left->Add(m_nameField, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);
    if (m_useSelectedBox)
        left->Add(m_useSelectedBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);
    left->Add(m_locationLine, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(ok, 0, wxALL, border);
    right->Add(cancel, 0, wxLEFT | wxRIGHT | wxBOTTOM, border);
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(left);
    outer->Add(right);
    SetSizerAndFit(outer);
    m_nameField->SetFocus();

    Bind(wxEVT_BUTTON, &wxCreateFolder::OnButton, this, OkId);
    Bind(wxEVT_BUTTON, &wxCreateFolder::OnButton, this, CancelId);
    Bind(wxEVT_CHECKBOX, &wxCreateFolder::OnUseSelected, this);
    Bind(wxEVT_UPDATE_UI, &wxCreateFolder::OnOkUpdateUI, this, OkId);
    // Escape and the close box end the dialog as Cancel.
    SetEscapeId(CancelId);
    SetAffirmativeId(OkId);
}

wxString wxCreateFolder::GetName() const
{
    // This overrides the toolkit's window name, which can be asked for while the constructor has
    // not made the field yet; the answer is then empty.
    return m_nameField ? m_nameField->GetValue() : wxString();
}

wxString wxCreateFolder::GetLocation() const
{
    return m_nameField && !m_nameField->IsEnabled() ? m_parentLocation : m_location;
}

void wxCreateFolder::ApplyUseSelected(bool on)
{
    if (!on)
    {
        m_nameField->Enable();
        return;
    }
    // For /jobs/in the field gets "in" and the parent location becomes /jobs/, closing separator
    // included. A location without folders returns before the field is touched, so it stays
    // enabled and GetLocation goes on giving the picked location.
    wxFileName folder = AsFolder(m_location);
    const wxArrayString folders = folder.GetDirs();
    if (folders.empty())
        return;
    m_nameField->ChangeValue(folders.Last());
    folder.RemoveLastDir();
    m_parentLocation = folder.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    m_nameField->Disable();
}

void wxCreateFolder::UpdateLocationLabel(bool measure)
{
    wxString text = GetTextForKey(wxS("HOT/LOCATION"));
    const wxString name = m_nameField->GetValue();
    if (name.empty() && !measure)
        text += wxS(" ---");
    else
    {
        text += wxS(" ") + m_location;
        // With the box checked the location already ends in the name, and adding it would double
        // it. Unchecked, the location /jobs and the name "in" give /jobs/in/.
        if (!(m_useSelectedBox && m_useSelectedBox->GetValue()))
        {
            // A location picked without its closing separator still holds
            // the new folder: the line shows the path that will result.
            if (!text.EndsWith(wxFileName::GetPathSeparator()))
                text += wxFileName::GetPathSeparator();
            text += name;
        }
        if (!text.EndsWith(wxFileName::GetPathSeparator()))
            text += wxFileName::GetPathSeparator();
        if (measure)
            text += SampleName;
    }
    m_locationLine->SetLabel(text);
    if (!measure && GetSizer() &&
        m_nameField->GetSize().GetWidth() < m_locationLine->GetBestSize().GetWidth())
    {
        // The line outgrew the field: the dialog widens to show it whole.
        Fit();
        Layout();
    }
}

void wxCreateFolder::OnButton(wxCommandEvent& event)
{
    // The answer stands also when a test's runner clicks without a modal
    // loop.
    SetReturnCode(event.GetId());
    if (IsModal())
        EndModal(event.GetId());
}

void wxCreateFolder::OnUseSelected(wxCommandEvent& event)
{
    const bool on = event.IsChecked();
    ApplyUseSelected(on);
    if (!on)
    {
        // ApplyUseSelected has enabled the field by now; a disabled one could not take the focus.
        // The picked folder's name is cleared, so that a new name has to be typed.
        m_nameField->SetFocus();
        m_nameField->ChangeValue(wxString());
    }
    UpdateLocationLabel(false);
}

void wxCreateFolder::OnNameKeyUp(wxKeyEvent& event)
{
    const wxWindow* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (window == m_nameField && window->GetParent() &&
        window->GetParent()->IsKindOf(wxCLASSINFO(wxDialog)))
        UpdateLocationLabel(false);
    event.Skip();
}

void wxCreateFolder::OnOkUpdateUI(wxUpdateUIEvent& event)
{
    // The toolkit asks again and again, so OK follows the field both after typing and after the
    // check box filled or cleared it.
    event.Enable(!m_nameField->GetValue().empty());
}
