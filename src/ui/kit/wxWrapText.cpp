#include "wxWrapText.h"

#include "Barva.h"
#include "KitJob.h"
#include "DisplayScale.h"
#include "TextTable.h"
#include "WindowRegistry.h"

#include <wx/arrstr.h>
#include <wx/cshelp.h>
#include <wx/dc.h>
#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include <algorithm>

wxIMPLEMENT_CLASS(wxWrapText, wxStaticText);

namespace
{

const wxUniChar Ellipsis(0x2026);

bool IsWholeNumber(const wxString& text)
{
    if (text.empty())
        return false;
    for (const wxUniChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

void RemoveTrailingSpace(wxString& text)
{
    if (!text.empty() && text.Last() == ' ')
        text.RemoveLast();
}

wxString ShortSpotColourName(const wxString& name)
{
    if (name.length() <= 11)
        return name;
    for (const wxString& family : {wxString(wxS("PANTONE")), wxString(wxS("FOCOLTONE"))})
        if (name.StartsWith(family))
        {
            wxString rest = name.Mid(family.length());
            rest.Trim(false);
            return wxString(family[0]) + wxS(" ") + rest;
        }
    return name;
}

} // namespace

int ParseWidthPrefix(wxString& text)
{
    if (text.empty())
        return -1;
    if (text[0] == '@')
    {
        text.erase(0, 1);
        return -1;
    }
    const int at = text.Find('@');
    if (at == wxNOT_FOUND || !IsWholeNumber(text.Left(at)))
        return -1;
    // Digits too many for any width are text, not a prefix.
    long width = 0;
    if (!text.Left(at).ToLong(&width) || width > 100000)
        return -1;
    text.erase(0, at + 1);
    return GetHiDpiScaled(static_cast<int>(width));
}

wxString SingleLineLabel(const wxString& text)
{
    const int at = text.Find('@');
    wxString label =
        at != wxNOT_FOUND && static_cast<size_t>(at) + 1 < text.length() ? text.Mid(at + 1) : text;
    label.Replace(wxS("\n"), wxS(" "));
    return label;
}

wxWrapText::wxWrapText(wxWindow* parent, int id, const wxString& text, bool registerId)
    : wxStaticText(parent, id, text, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText")),
      registerId(registerId)
{
    SetText(text);
    if (registerId)
        RegisterWindow(this);
}

wxWrapText::~wxWrapText()
{
    if (registerId)
        UnregisterWindow(this);
}

void wxWrapText::SetText(const wxString& text)
{
    wxWindowUpdateLocker freeze(this);
    SetMinSize(wxDefaultSize);
    fullText = text;
    const int width = ParseWidthPrefix(fullText);
    const bool hasAmp = fullText.Find('&') != wxNOT_FOUND;
    SetLabel(fullText);
    if (width >= 0)
    {
        wxString wrapped = WrapLines(fullText, BalancedWrapWidth(width), false);
        // The wrapped label is plain text: an "&" shows as itself.
        if (hasAmp)
            wrapped.Replace(wxS("&"), wxS("&&"));
        SetLabel(wrapped);
    }
    SetMinSizeFromLabel();
}

int wxWrapText::WidestLine(const wxString& text, bool mnemonics) const
{
    int widest = 0;
    for (const wxString& line : wxSplit(text, '\n', '\0'))
        widest = std::max(widest, TextWidth(mnemonics ? wxControl::RemoveMnemonics(line) : line));
    return widest;
}

wxString wxWrapText::WrapLines(const wxString& text, int width, bool mnemonics) const
{
    // The toolkit's own wrap leaves a line unbroken from a word wider than
    // the width on, so a narrower width could give fewer lines; here such a
    // word stands alone on its line and narrower never means fewer lines.
    wxString wrapped;
    const wxArrayString paragraphs = wxSplit(text, '\n', '\0');
    for (size_t i = 0; i < paragraphs.size(); ++i)
    {
        const wxString& paragraph = paragraphs[i];
        if (i > 0)
            wrapped += '\n';
        wxString line;
        bool first = true;
        for (const wxString& word : wxSplit(paragraph, ' ', '\0'))
        {
            if (first)
            {
                line = word;
                first = false;
                continue;
            }
            const wxString longer = line + wxS(" ") + word;
            if (WidestLine(longer, mnemonics) <= width)
            {
                line = longer;
                continue;
            }
            wrapped += line + wxS("\n");
            line = word;
        }
        wrapped += line;
    }
    return wrapped;
}

int wxWrapText::BalancedWrapWidth(int width)
{
    int upper = width;
    int lower = 0;
    int current = width;
    size_t linesAtWidth = 0;
    int widest = 0;
    for (;;)
    {
        const wxString wrapped = WrapLines(fullText, current, false);
        const size_t lines = wxSplit(wrapped, '\n', '\0').size();
        widest = WidestLine(wrapped, false);
        if (current == width)
            linesAtWidth = lines;
        if (lines > linesAtWidth)
            lower = current;
        else
            upper = current;
        const int middle = (upper + lower) / 2;
        if (middle == current)
            break;
        current = middle;
    }
    // A single word wider than the width keeps the label as wide as it.
    return width < widest ? widest : upper;
}

void wxWrapText::WrapTo(int width)
{
    SetMinSize(wxDefaultSize);
    SetLabel(WrapLines(GetLabel(), width, true));
    SetMinSizeFromLabel();
}

void wxWrapText::SetMinSizeFromLabel()
{
    InvalidateBestSize();
    wxSize size = GetBestSize();
    // GTK measures a label in the font it last styled the widget with, and
    // it styles a widget anew only on its way to the screen: right after a
    // font change, and for as long as the label is not shown, its best size
    // is that of the old font, and a label made bold is cut off. What the
    // label's own font measures is the least it needs, with the pixel GTK
    // itself adds against needless wrapping.
    const wxString text = GetLabelText();
    if (!text.empty())
    {
        size.x = std::max(size.x, WidestLine(text, false) + 1);
        size.y = std::max(size.y, GetTextExtent(text).y);
    }
    // Bold text measures a pixel short of what it draws.
    if (GetFont().GetWeight() >= wxFONTWEIGHT_BOLD)
        ++size.x;
    SetMinSize(size);
    labelMinSize = size;
}

bool wxWrapText::SetFont(const wxFont& font)
{
    if (!wxStaticText::SetFont(font))
        return false;
    // A size taken from the label follows the label's new font; a size that
    // was reset or set from outside stays as it is.
    if (GetMinSize() == labelMinSize && labelMinSize != wxDefaultSize)
        SetMinSizeFromLabel();
    return true;
}

void wxWrapText::SetHelpToolTip(const wxString& text)
{
    SetToolTip(text);
    if (wxHelpProvider* help = wxHelpProvider::Get())
        help->AddHelp(this, text);
}

int wxWrapText::TextWidth(const wxString& text) const
{
    return GetTextExtent(text).x;
}

bool wxWrapText::ShowColourName(CProstredi* controller, const wxString& name,
                                const wxColour& colour)
{
    const int brightness = GetColourBrightness(colour);
    const int background =
        GetParent() ? GetColourBrightness(GetParent()->GetBackgroundColour()) : 255;
    bool padded = true;
    if (brightness < background - 65)
    {
        SetForegroundColour(colour);
        SetBackgroundColour(wxNullColour);
        padded = false;
    }
    else if (brightness <= 205)
    {
        SetForegroundColour(colour);
        SetBackgroundColour(*wxWHITE);
    }
    else
    {
        SetForegroundColour(*wxBLACK);
        SetBackgroundColour(colour);
    }
    Refresh();
    return SetColourName(controller, name, padded);
}

bool wxWrapText::SetColourName(CProstredi* controller, const wxString& name, bool padded)
{
    const int maxWidth = GetMaxSize().x;
    if (name == fullText && maxWidth == lastWidth && padded == lastPadded)
        return false;
    lastWidth = maxWidth;
    lastPadded = padded;
    bool froze = false;
    const KitJobCalls* job = JobCallsFor(controller);
    wxWindow* mainWindow = job ? job->mainWindow(*controller) : nullptr;
    if (mainWindow && !mainWindow->IsFrozen())
    {
        mainWindow->Freeze();
        froze = true;
    }
    SetMinSize(wxDefaultSize);
    fullText = name;
    wxString text = ShortSpotColourName(name);
    if (padded)
        text = wxS(" ") + text + wxS(" ");
    // Without a maximum width the name is shown whole.
    if (maxWidth >= 0 && !text.empty() && TextWidth(text) > maxWidth)
    {
        RemoveTrailingSpace(text);
        if (TextWidth(text) > maxWidth && text.length() > 2)
        {
            while (text.length() > 2 && TextWidth(text + wxS("..")) > maxWidth)
                text.RemoveLast();
            RemoveTrailingSpace(text);
            if (TextWidth(text + Ellipsis) <= maxWidth)
                text += Ellipsis;
            else if (TextWidth(text + wxS("...")) <= maxWidth)
                text += wxS("...");
            else
                text += wxS("..");
        }
    }
    // A colour name is text, never a mnemonic.
    SetLabelText(text);
    SetMinSizeFromLabel();
    return froze;
}

int wxWrapText::ComputeAlignWidth(wxDC& dc, int indent, int minWidth)
{
    alignIndent = indent;
    alignWidth = minWidth;
    for (const char* key :
         {"CUSTOM/ALIGNTOSHEET", "CUSTOM/ALIGNTOTRIM", "CUSTOM/ALIGNDIFFERENT", "CUSTOM/ALIGNTO"})
        alignWidth = std::max(alignWidth, dc.GetTextExtent(GetTextForKey(key)).x);
    wxString position = GetTextForKey(wxS("CUSTOM/ALIGNTOPOSITION"));
    const int positionWidth = dc.GetTextExtent(position).x;
    if (indent + positionWidth <= alignWidth)
        return alignWidth;
    alignWidth = std::max(alignWidth, positionWidth);
    if (position.length() <= 6)
        alignWidth = indent + positionWidth;
    else if (alignWidth * 1.08 >= indent + positionWidth ||
             alignWidth * 1.03 >= indent + dc.GetTextExtent(position.Left(position.length() - 1)).x)
        alignWidth = indent + positionWidth;
    else
    {
        const int dot = dc.GetTextExtent(wxS(".")).x;
        while (position.length() > 6 && indent + dot + dc.GetTextExtent(position).x > alignWidth)
            position.RemoveLast();
        RemoveTrailingSpace(position);
        alignWidth = std::max(alignWidth, indent + dot + dc.GetTextExtent(position).x);
    }
    return alignWidth;
}

void wxWrapText::SetAlignMode(int mode, bool indented)
{
    const int key = indented ? mode + 256 : mode;
    if (key == alignMode)
        return;
    SetMinSize(wxDefaultSize);
    alignMode = key;
    wxString text;
    switch (mode)
    {
    case 1:
        text = GetTextForKey(wxS("CUSTOM/ALIGNTOSHEET"));
        break;
    case 2:
        text = GetTextForKey(wxS("CUSTOM/ALIGNTOTRIM"));
        break;
    case 3:
        text = GetTextForKey(wxS("CUSTOM/ALIGNTOPOSITION"));
        break;
    case 4:
        text = GetTextForKey(wxS("CUSTOM/ALIGNDIFFERENT"));
        break;
    default:
        break;
    }
    if (mode != 3 || !indented)
    {
        SetMaxSize(wxSize(alignWidth, -1));
        SetLabelText(text);
        return;
    }
    const int available = alignWidth - alignIndent;
    SetMaxSize(wxSize(available, -1));
    if (TextWidth(text) > available + GetHiDpiScaled(1))
    {
        const int dot = TextWidth(wxS("."));
        while (text.length() > 2 && dot + TextWidth(text) > available)
            text.RemoveLast();
        RemoveTrailingSpace(text);
        if (TextWidth(text + wxS("...")) <= available)
            text += wxS("...");
        else if (TextWidth(text + wxS("..")) <= available)
            text += wxS("..");
        else
            text += wxS(".");
    }
    else if (TextWidth(text) > available)
        SetMaxSize(wxDefaultSize); // a pixel over: shown whole
    SetLabelText(text);
    if (wxSizer* sizer = GetContainingSizer())
        sizer->Layout();
}
