#pragma once

#include <wx/stattext.h>

// A row label that can carry a help text: its tip shows as tooltip and, in
// help mode, as the label's help.
class wxStaticTextE : public wxStaticText
{
public:
    wxStaticTextE(wxWindow* parent, wxWindowID id, const wxString& label, bool registerId);
    ~wxStaticTextE() override;

    // The text as tooltip and, while there is a help provider, as help text.
    virtual void SetTip(const wxString& text);

private:
    bool registerId;
};
