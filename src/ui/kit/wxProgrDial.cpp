#include "wxProgrDial.h"

#include "DisplayScale.h"
#include "KitHost.h"
#include "KitState.h"
#include "TextTable.h"
#include "WindowRegistry.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{

constexpr int GaugeRange = 1000;

} // namespace

wxProgrDial::wxProgrDial() : wxProgrDial(LookupWindow(KitWindowId::MainWindow))
{
}

wxProgrDial::wxProgrDial(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, GetText(TXT_MSG_MOMENTTITLE), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxCLOSE_BOX, wxS("dialog"))
{
    Build();
}

void wxProgrDial::Build()
{
    const int margin = ScaledSize(Px10);
    m_text = new wxStaticText(this, wxID_ANY, GetText(TXT_MSG_GENER) + wxS("\n"),
                              wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    m_gauge = new wxGauge(this, wxID_ANY, GaugeRange, wxDefaultPosition, wxDefaultSize,
                          wxGA_HORIZONTAL | wxGA_SMOOTH, wxDefaultValidator, wxS("gauge"));
    m_cancel = new wxButton(this, wxID_ANY, GetText(TXT_CANCEL));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The text starts two lines high, so that a two-line step text later
    // does not make the dialog grow.
    sizer->Add(m_text, 0, wxLEFT | wxRIGHT | wxTOP, margin);
    sizer->Add(m_gauge, 0, wxEXPAND | wxALL, margin);
    sizer->Add(m_cancel, 0, wxALIGN_RIGHT | wxALL, margin);

    // Any button of the dialog asks to stop; closing asks the same and
    // leaves the dialog open, since its opener destroys it when the work
    // has stopped.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_cancelled = true; });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (event.CanVeto())
            event.Veto();
        m_cancelled = true;
    });

    SetSizerAndFit(sizer);
    const int width = ScaledSize(Px450);
    const wxSize minSize(width, ScaledSize(Px100));
    SetSizeHints(minSize, GetMaxSize());
    SetSize(width, GetSize().y);
    Centre(wxBOTH);
    Show();
    // The toolkit's first showing sets the minimum back to the sizer's
    // fitted size.
    SetSizeHints(minSize, GetMaxSize());
}

bool wxProgrDial::UpdateProgress(int value, const wxString& text)
{
    if (m_gauge->GetValue() != value)
        m_gauge->SetValue(value);
    if (!text.empty() && text != m_text->GetLabel())
        m_text->SetLabel(text);
    return !m_cancelled;
}

int wxProgrDial::GetValue() const
{
    return m_gauge->GetValue();
}

int wxProgrDial::GetRange() const
{
    return m_gauge->GetRange();
}

wxString wxProgrDial::GetStepText() const
{
    return m_text->GetLabel();
}

bool UpdateProgress(int value, const wxString& text)
{
    wxProgrDial* dialog = currentProgressDialog.load();
    if (dialog == nullptr)
        return true;
    return dialog->UpdateProgress(value, text);
}
