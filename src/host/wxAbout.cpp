/*
 * Fills the dialog from keyed texts: the static functions gather the strings, and Fill, which the
 * constructor does not call, turns them into controls and fits the box around them.
 */
#include "wxAbout.h"

#include "Handshake.h"

#include "HelpAddress.h"
#include "MessageText.h"
#include "TextTable.h"
#include "VersionText.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxAbout::wxAbout(wxWindow* parent, wxWindowID id) : wxDialog(parent, id, wxString()) {}

wxString wxAbout::TitleText()
{
    return FormatMsgStr(GetTextForKey("ABOUT/TITLE"), host::ProductTitle);
}

wxArrayString wxAbout::BodyLines()
{
    wxArrayString lines;
    lines.Add(FormatMsgStr(GetTextForKey("ABOUT/VERSION"), GetVersionText()));
    lines.Add(GetTextForKey("ABOUT/APPDESCRIPTION"));
    lines.Add(GetWebAddress());
    return lines;
}

void wxAbout::Fill()
{
    SetTitle(TitleText());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxArrayString lines = BodyLines();
    // Stops before the last line, the web address, which becomes the hyperlink below. With three
    // lines, indexes 0 and 1 are plain texts; lines.back() must therefore stay the address if
    // lines are added.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
    {
        auto* text = new wxStaticText(this, wxID_ANY, lines[i]);
        text->Wrap(FromDIP(360));
        sizer->Add(text, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
    }
    wxString link;
    GetWebAddress(&link);
    sizer->Add(new wxHyperlinkCtrl(this, wxID_ANY, lines.back(), link), 0, wxALL, FromDIP(12));
    sizer->Add(new wxButton(this, wxID_OK), 0, wxALIGN_RIGHT | wxALL, FromDIP(12));
    SetSizerAndFit(sizer);
    CentreOnParent();
}
