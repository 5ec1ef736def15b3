/*
 * Draws the product picture in code and builds a dialog around it whose labels stay empty until
 * FillTexts is called, so that call has to follow construction before the box is of use.
 * BuildContent makes the controls once; FillTexts can run again after a change of language,
 * wrapping the library text to the width the other rows need and refitting the box. Clicks, keys
 * on some controls and, for HostAboutId, deactivation end in CloseBox, which handles both modal
 * and modeless use.
 */
#include "wxAbout.h"

#include "AboutWrap.h"
#include "DisplayScale.h"
#include "HelpAddress.h"
#include "MessageText.h"
#include "PredvolbyData.h"
#include "ResourcePictures.h"
#include "TextTable.h"
#include "VersionText.h"
#include "WindowRegistry.h"
#include "wxRBitmap.h"
#include "wxVHelpController.h"

#include <wx/brush.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/pen.h>
#include <wx/gbsizer.h>
#include <wx/graphics.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace
{

const wxChar NoBreak = 0x00A0;

int Gap(int n)
{
    return ScaleForFont(n, 0.6f);
}

// The face comes from the system's GUI font, but the size is FontSize plus extra, not the system
// font's own size.
wxFont SizedFont(int extra, bool bold)
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(FontSize + extra);
    if (bold)
        font.SetWeight(wxFONTWEIGHT_BOLD);
    return font;
}

// A sheet with a folded corner and the product's name lettered on it.
void DrawProduct(wxGraphicsContext& gc, double scale)
{
    // The drawing is laid out in units of 220 by 64. Scaling the context rather than the numbers
    // keeps lines, lettering and positions in proportion at each picture size.
    gc.Scale(scale, scale);
    gc.SetPen(wxPen(wxColour(40, 60, 120), 2));
    gc.SetBrush(wxBrush(wxColour(235, 240, 250)));
    wxGraphicsPath sheet = gc.CreatePath();
    sheet.MoveToPoint(4, 4);
    sheet.AddLineToPoint(196, 4);
    sheet.AddLineToPoint(216, 24);
    sheet.AddLineToPoint(216, 60);
    sheet.AddLineToPoint(4, 60);
    sheet.CloseSubpath();
    gc.DrawPath(sheet);
    // These two strokes draw the fold: they join the ends of the cut corner, (196, 4) and (216,
    // 24), by way of (196, 24).
    gc.StrokeLine(196, 4, 196, 24);
    gc.StrokeLine(196, 24, 216, 24);
    const wxFont font(wxFontInfo(20).FaceName("DejaVu Sans").Bold());
    gc.SetFont(font, wxColour(40, 60, 120));
    double width = 0, height = 0;
    gc.GetTextExtent("Vorlex Radozur", &width, &height);
    // Centred by the measured extent, since the width depends on the font found: a text 160 wide
    // starts at x = (220 - 160) / 2 = 30.
    gc.DrawText("Vorlex Radozur", (220 - width) / 2, (64 - height) / 2);
}

} // namespace

void RegisterProductPicture()
{
    RegisterDrawnPicture("IDB_Vorlex", wxSize(220, 64), &DrawProduct);
    // Twice the first picture in both directions, so the same drawing has to run at double scale
    // to fill it.
    RegisterDrawnPicture("IDB_Vorlex20", wxSize(440, 128),
                         [](wxGraphicsContext& gc, double scale) { DrawProduct(gc, 2 * scale); });
}

wxAbout::wxAbout(wxWindow* parent, wxWindowID id)
    : wxDialog(parent, id, GetTextForKey("ABOUT/TITLE"), wxDefaultPosition, wxSize(400, 300),
               wxDEFAULT_DIALOG_STYLE | wxTAB_TRAVERSAL, "dialog")
{
    // Must precede BuildContent: child windows take over their parent's font when they are
    // created, and the small library font is derived from GetFont().
    SetFont(SizedFont(0, false));
    BuildContent();
    Bind(wxEVT_LEFT_DOWN, &wxAbout::OnClickClose, this);
    if (id == HostAboutId)
        Bind(wxEVT_ACTIVATE, &wxAbout::OnActivate, this);
    // Replaces the provisional 400 by 300 given to the base class. The labels are still empty
    // here, so FillTexts measures and sets both sizes again.
    const wxSize size = GetSizer()->GetMinSize();
    SetClientSize(size);
    SetMinClientSize(size);
    Centre(wxBOTH);
    RegisterWindow(this);
}

wxAbout::~wxAbout()
{
    UnregisterWindow(this);
}

void wxAbout::BuildContent()
{
    auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxBORDER_NONE | wxTAB_TRAVERSAL, "panel");
    panel->SetBackgroundColour(wxColour(255, 255, 255));
    auto* inner = new wxBoxSizer(wxVERTICAL);
    inner->AddSpacer(Gap(20));
    // Has to come before LoadResourcePicture, which asks for the picture by the name entered here.
    RegisterProductPicture();
    wxBitmap picture;
    LoadResourcePicture("IDB_Vorlex", false, picture);
    auto* bitmap = new wxStaticBitmap(panel, wxID_STATIC, picture, wxDefaultPosition,
                                      wxDefaultSize, 0, "staticBitmap");
    inner->Add(bitmap, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, Gap(15));

    auto* grid = new wxGridBagSizer();
    grid->SetEmptyCellSize(wxSize(10, 20));
    m_heading = new wxStaticText(panel, wxID_STATIC, wxString());
    m_heading->SetFont(SizedFont(10, true));
    m_heading->SetForegroundColour(wxColour(0, 0, 255));
    grid->Add(m_heading, wxGBPosition(0, 0), wxDefaultSpan,
              wxALIGN_CENTER_HORIZONTAL | wxALIGN_BOTTOM | wxLEFT | wxRIGHT, Gap(3));
    auto* line1 = new wxStaticLine(panel, wxID_STATIC, wxDefaultPosition, wxDefaultSize,
                                   wxLI_HORIZONTAL, "staticLine");
    grid->Add(line1, wxGBPosition(1, 0), wxDefaultSpan, wxEXPAND | wxALL, 5);
    m_version = new wxStaticText(panel, wxID_STATIC, wxString());
    m_version->SetFont(SizedFont(2, false));
    m_version->SetForegroundColour(wxColour(0, 0, 0));
    grid->Add(m_version, wxGBPosition(2, 0), wxDefaultSpan,
              wxALIGN_CENTER_HORIZONTAL | wxTOP | wxLEFT | wxRIGHT, Gap(3));
    m_description = new wxStaticText(panel, wxID_STATIC, wxString());
    m_description->SetFont(SizedFont(7, true));
    m_description->SetForegroundColour(wxColour(0, 0, 255));
    grid->Add(m_description, wxGBPosition(3, 0), wxDefaultSpan,
              wxALIGN_CENTER_HORIZONTAL | wxBOTTOM | wxLEFT, Gap(3));
    auto* line2 = new wxStaticLine(panel, wxID_STATIC, wxDefaultPosition, wxDefaultSize,
                                   wxLI_HORIZONTAL, "staticLine");
    grid->Add(line2, wxGBPosition(4, 0), wxDefaultSpan, wxEXPAND | wxALL, Gap(3));
    // The product has no site to link to: the link opens the start page of
    // the installed help, as the help menu's command does.
    const wxString help = GetHelpFilePath();
    m_link = new wxHyperlinkCtrl(panel, wxID_ANY, GetWebAddress(),
                                 help.empty() ? wxString() : wxFileName::FileNameToURL(wxFileName(help)),
                                 wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE, "hyperlink");
    // The event is not skipped, so the control's default action, opening its URL in the browser,
    // does not follow.
    m_link->Bind(wxEVT_HYPERLINK, [](wxHyperlinkEvent&) { OpenHelpContents(); });
    m_link->SetFont(SizedFont(2, true));
    m_link->SetBackgroundColour(wxColour(255, 255, 255));
    grid->Add(m_link, wxGBPosition(5, 0), wxDefaultSpan, wxALIGN_CENTER_HORIZONTAL | wxALL, Gap(3));
    m_libraries = new wxStaticText(panel, wxID_STATIC, wxString(), wxDefaultPosition,
                                   wxDefaultSize, wxFULL_REPAINT_ON_RESIZE);
    wxFont small = GetFont();
    // A dialog font of 9 points gives 7 here, while one of 6 stays at 6 so that the small print
    // does not end up larger than the rest.
    small.SetPointSize(small.GetPointSize() == 6 ? 6 : 7);
    m_libraries->SetFont(small);
    grid->Add(m_libraries, wxGBPosition(6, 0), wxDefaultSpan, wxALIGN_CENTER_HORIZONTAL | wxALL, Gap(5));
    // Spare height goes to the version, the description and the line below it; the heading, the
    // link and the libraries keep their own height.
    for (int row = 2; row <= 4; ++row)
        grid->AddGrowableRow(row);
    grid->AddGrowableCol(0);
    inner->Add(grid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, Gap(10));
    panel->SetSizer(inner);
    m_grid = grid;

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(panel, 1, wxEXPAND);
    top->Add(new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize,
                              wxLI_HORIZONTAL, "staticLine"),
             0, wxEXPAND);
    auto* buttons = new wxStdDialogButtonSizer();
    // No handler is bound to this button: wxDialog itself reacts to wxID_OK by ending the modal
    // loop or hiding the box.
    auto* ok = new wxButton(this, wxID_OK, GetTextForKey("OK"), wxDefaultPosition, wxDefaultSize,
                            0, wxDefaultValidator, "button");
    buttons->AddButton(ok);
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizer(top);
    ok->SetFocus();

    // Mouse events do not travel up to the parent window, so each control needs its own binding
    // for a click on it to close the box. The link is left out, because a click there opens the
    // help.
    for (wxWindow* w : std::initializer_list<wxWindow*>{panel, bitmap, m_heading, line1, m_version,
                                                       m_description, line2, m_libraries})
        w->Bind(wxEVT_LEFT_DOWN, &wxAbout::OnClickClose, this);
    for (wxWindow* w : std::initializer_list<wxWindow*>{panel, bitmap, m_version})
        w->Bind(wxEVT_CHAR, [this](wxKeyEvent&) { CloseBox(); });
}

// The constructor passes the bare "ABOUT/TITLE" text to the dialog; FillTexts replaces it by this
// one, with the product name filled in.
wxString wxAbout::TitleText()
{
    return FormatMsgStr(GetTextForKey("ABOUT/TITLE"), "Vorlex Radozur Plugin 2.0");
}

wxString wxAbout::HeadingText()
{
    // The edition: this build is the one edition there is.
    return FormatMsgStr(GetTextForKey("ABOUT/VERSION"), "Standard");
}

wxString wxAbout::VersionLineText()
{
    // "2.0.3.3330": the version is the first three numbers, the build the
    // fourth.
    const wxString full = GetVersionText();
    // Both calls split at the last dot, giving "3330" and "2.0.3" for the example. Without a dot
    // the whole text would become the build and the version would be empty.
    const wxString build = full.AfterLast('.');
    const wxString version = full.BeforeLast('.');
    return FormatMsgStr3(GetTextForKey("ABOUT/BUILD"), version, build, "64");
}

wxString wxAbout::LibrariesText()
{
    // "_" marks the no-break spaces: a copyright sign stays with its holder.
    wxString text = wxString::FromUTF8(
        "This program is built on wxWidgets (wxWindows Library Licence), qpdf (Apache License "
        "2.0), PDFium (BSD-style licence, \u00A9_The_PDFium_Authors), PoDoFo (GNU LGPL), "
        "FreeImage (FreeImage Public License), Zint (BSD licence, \u00A9_Robin_Stuart), Little "
        "CMS 2 (MIT licence, \u00A9_Marti_Maria), FreeType (FreeType License), fontconfig "
        "(MIT-style licence) and expat (MIT licence).");
    // Replaces every underscore, so the text above cannot contain one that is meant to be shown.
    // The PDFium entry gets three no-break spaces this way.
    text.Replace("_", wxString(NoBreak));
    return text;
}

void wxAbout::FillTexts()
{
    SetTitle(TitleText());
    m_heading->SetLabel(HeadingText());
    m_version->SetLabel(VersionLineText());
    m_description->SetLabel(GetTextForKey("ABOUT/DESCRIPTION"));
    // Emptied before measuring: otherwise the lines wrapped by an earlier call would count in the
    // minimum width, and the box could not become narrower for a shorter language.
    m_libraries->SetLabel(wxString());
    GetSizer()->Layout();
    // The width the other rows need, less the borders on both sides: Gap(10) around the grid and
    // Gap(5) around the label, as set in BuildContent. A minimum of 400 with gaps of 6 and 3
    // leaves 400 - 2 * 9 = 382. A change to those borders has to be repeated here.
    const int target = GetSizer()->GetMinSize().x - 2 * (Gap(10) + Gap(5));
    wxClientDC dc(m_libraries);
    // The wrapping measures with this device context, so it needs the label's small font and not
    // the context's default one.
    dc.SetFont(m_libraries->GetFont());
    m_libraries->SetLabel(WrapBalanced(LibrariesText(), dc, target));
    // Measured again, because the wrapped text has added height since the first layout.
    const wxSize size = GetSizer()->GetMinSize();
    SetClientSize(size);
    SetMinClientSize(size);
    Layout();
    Centre(wxBOTH);
}

// EndModal is valid only while the dialog runs modally. A modeless box is just hidden, not
// destroyed, so it can be shown again.
void wxAbout::CloseBox()
{
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}

void wxAbout::OnClickClose(wxMouseEvent&)
{
    CloseBox();
}

void wxAbout::OnActivate(wxActivateEvent& event)
{
    // Gaining activation sends the same event and must not close the box that has just been
    // opened.
    if (!event.GetActive())
        CloseBox();
    event.Skip();
}
