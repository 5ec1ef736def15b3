/*
 * Shows the current check result as three tabs of wrapped messages and a status line. RefreshCheck
 * reads the result from the shared CheckControl, remembers a text signature of it and lets
 * RefreshPage fill one wxCheckPanel per severity. RefreshWhenChanged compares signatures first, so
 * a periodic call rebuilds the window only when something differs. The frame keeps a reference to
 * the control and still writes to it in its destructor, so the control has to outlive the frame.
 */
#include "CheckFrame.h"

#include "CheckResult.h"
#include "CheckThr.h"
#include "DisplayScale.h"
#include "MessageText.h"
#include "TextTable.h"

#include <wx/artprov.h>
#include <wx/imaglist.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/wupdlock.h>

namespace
{

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

} // namespace

wxCheckPanel::wxCheckPanel(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL,
                       wxS("panel"))
{
    // A horizontal step of 0 leaves only vertical scrolling, which is enough because the text is
    // wrapped to the width.
    SetScrollRate(0, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_label = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                               wxS("staticText"));
    sizer->Add(m_label, 0, wxALL, 0);
    SetSizer(sizer);
    m_measure = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                 wxS("staticText"));
    // Hidden and never added to the sizer, so trial wrapping does not move the visible layout.
    m_measure->Hide();
    Bind(wxEVT_SIZE, &wxCheckPanel::OnSize, this);
}

void wxCheckPanel::SetMessages(const std::vector<wxString>& messages)
{
    m_text.clear();
    const wxString bullet = Text("CHECK/BULLET");
    for (std::size_t i = 0; i < messages.size(); ++i)
    {
        if (i > 0)
            m_text += wxS("\n");
        m_text += bullet + messages[i];
    }
    // Wrap puts line breaks into the label's own text. m_text keeps the unwrapped form, from which
    // each later wrapping has to start.
    m_label->SetLabel(m_text);
    m_label->Wrap(GetClientSize().x);

    // A size change of one pixel makes the window work out its virtual
    // size and scrollbars for the new text.
    wxWindowUpdateLocker frozen(this);
    // The two SetSize calls may send size events at once; with the flag off OnSize passes them on
    // without wrapping again.
    m_rewrap = false;
    const wxSize size = GetSize();
    SetSize(wxSize(size.x, size.y + 1));
    SetSize(size);
    FitInside();
    m_rewrap = true;
}

void wxCheckPanel::Clear()
{
    m_text.clear();
    m_label->SetLabel(wxString());
}

// Wraps the hidden label to the new width and compares sizes. If the line breaks leave the size
// the same, the visible label stays untouched and does not flicker.
void wxCheckPanel::OnSize(wxSizeEvent& event)
{
    if (m_rewrap)
    {
        const int width = GetClientSize().x;
        m_measure->SetLabel(m_text);
        m_measure->Wrap(width);
        if (m_measure->GetSize() != m_label->GetSize())
        {
            m_label->SetLabel(m_text);
            m_label->Wrap(width);
            FitInside();
        }
    }
    // Skipping lets the scrolled window's own size handling run as well.
    event.Skip();
}

wxCheckFrame::wxCheckFrame(wxWindow* parent, const wxString& title, const wxString& name,
                           CheckControl& control)
    : wxFrame(parent, PaletteId, title, wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_TOOL_WINDOW, name),
      m_control(control)
{
    CreateStatusBar(1);
    // The icons have two sizes: a scale of 1.5 still gets 12 pixels, 2.0 gets 24.
    const int side = GetDisplayScale() > 1.6 ? 24 : 12;
    m_images = new wxImageList(side, side, true);
    auto* content = new wxPanel(this);
    m_notebook = new wxNotebook(content, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxNB_NOPAGETHEME, wxS("notebook"));
    // The images are added in tab order, because AddPage below passes the tab number as the image
    // index.
    for (const char* art : {wxART_INFORMATION, wxART_WARNING, wxART_ERROR})
        m_images->Add(wxArtProvider::GetBitmap(art, wxART_OTHER, wxSize(side, side)));
    // SetImageList leaves ownership with the frame, so the destructor deletes the list.
    m_notebook->SetImageList(m_images);
    const char* titles[] = {"CHECK/INFOTITLE", "CHECK/WARNINGTITLE", "CHECK/ERRORTITLE"};
    for (int tab = 0; tab < 3; ++tab)
    {
        m_pages[tab] = new wxCheckPanel(m_notebook);
        m_notebook->AddPage(m_pages[tab], Text(titles[tab]), tab == 0, tab);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 1, wxEXPAND);
    content->SetSizer(sizer);
    // Needs the status bar, the notebook and all three pages, so it cannot run earlier.
    RefreshCheck(true);
    m_notebook->SetMinSize(wxSize(GetHiDpiScaled(150), GetHiDpiScaled(100)));
    m_control.windowOpen = true;
}

wxCheckFrame::~wxCheckFrame()
{
    m_control.windowOpen = false;
    // The notebook is destroyed only after this body, by the base class, so it must let go of the
    // images before they are deleted.
    if (m_notebook != nullptr)
        m_notebook->SetImageList(nullptr);
    delete m_images;
}

namespace
{
// The whole result as one text: validity and every message by severity.
wxString ResultSignature(const CheckResult& result)
{
    wxString signature = result.IsValid() ? wxS("1") : wxS("0");
    // The separator keeps the severities apart: a lone message "A" gives another signature as an
    // error than as a warning.
    for (int severity : {1, 2, 4})
        signature << wxS('\x1f') << result.GetAllText(severity);
    return signature;
}
} // namespace

bool wxCheckFrame::RefreshWhenChanged()
{
    if (ResultSignature(m_control.result) == m_shown)
        return false;
    RefreshCheck(true);
    return true;
}

void wxCheckFrame::RefreshCheck(bool selectPage)
{
    wxWindowUpdateLocker frozen(this);
    const CheckResult& result = m_control.result;
    m_shown = ResultSignature(result);
    const bool valid = result.IsValid();
    const unsigned errors = result.GetCount(1);
    const unsigned warnings = result.GetCount(2);
    wxString status;
    if (valid)
    {
        if (errors > 0)
            status = FormatMsgInt(Text("CHECK/ERRORSTATB"), static_cast<int>(errors));
        if (warnings > 0)
        {
            if (!status.empty())
                status += wxS(", ");
            status += FormatMsgInt(Text("CHECK/WARNINGSTATB"), static_cast<int>(warnings));
        }
        if (status.empty())
            status = Text("CHECK/OKSTATB");
    }
    else
        status = Text("CHECK/CALCSTATB");
    SetStatusText(status, 0);

    RefreshPage(m_pages[0], 4, "CHECK/INFOTITLE", 0);
    RefreshPage(m_pages[1], 2, "CHECK/WARNINGTITLE", 1);
    RefreshPage(m_pages[2], 1, "CHECK/ERRORTITLE", 2);

    // Picks the most severe tab with messages: 0 errors and 3 warnings select tab 1. While the
    // result is not valid the user's tab stays.
    if (selectPage && valid)
        m_notebook->SetSelection(errors > 0 ? 2 : warnings > 0 ? 1 : 0);
}

void wxCheckFrame::RefreshPage(wxCheckPanel* page, int severity, const char* titleKey, int tab)
{
    // Read before the page is emptied, since it decides below whether the empty page keeps its
    // scrollbar.
    const bool hadScrollbar =
        page->HasScrollbar(wxVERTICAL) && page->GetVirtualSize().y > page->GetClientSize().y;
    page->Clear();
    const CheckResult& result = m_control.result;
    if (result.IsValid())
    {
        page->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
        page->SetMessages(result.GetList(severity));
        m_notebook->SetPageText(
            static_cast<std::size_t>(tab),
            FormatMsgInt(Text(titleKey), static_cast<int>(result.GetCount(severity))));
    }
    else
    {
        // A page that was scrolling keeps its vertical bar while there is no valid result; the
        // valid branch returns it to the default.
        if (hadScrollbar)
            page->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_ALWAYS);
        m_notebook->SetPageText(static_cast<std::size_t>(tab),
                                FormatMsgStr(Text(titleKey), wxS("-")));
    }
}
