/*
 * Offers languages in a drop-down list as a code and a name, and fills such lists either from the
 * language files of a folder or from the program's language list. A fill function adds its items
 * through AddLanguage and then calls MeasureItems, which works out the sizes that the drawing and
 * measuring overrides use. Codes and names lie in two arrays parallel to the combo's own items, so
 * one index serves all three.
 */
#include "wxLngComboBox.h"

#include "DataInt.h"
#include "LanguageList.h"
#include "TextTable.h"
#include "WindowRegistry.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/strconv.h>

namespace
{

const wxString ProductWord = wxS("Vorlex");
const wxString NameMarker = wxS("[lang=");

// Pixels between the code column and the name.
constexpr int TextLeft = 3;
constexpr int NameGap = 6;

} // namespace

wxLngComboBox::wxLngComboBox(wxWindow* parent, int id)
    : wxOwnerDrawnComboBox(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                           wxCB_READONLY)
{
}

wxLngComboBox::~wxLngComboBox()
{
    UnregisterWindow(this);
}

// The two arrays and the combo's items grow together and must keep the same order; inserting,
// deleting or sorting items through the base class alone would pair a row with the wrong code. The
// combo takes ownership of data.
void wxLngComboBox::AddLanguage(const wxString& code, const wxString& name,
                                const wxString& displayText, wxClientData* data)
{
    m_codes.push_back(code);
    m_names.push_back(name);
    Append(displayText, data);
}

// The sizes come from the current font, so a font change needs another call. Only two-letter codes
// count for the common code column; a longer code keeps its own width and does not push the other
// names to the right.
void wxLngComboBox::MeasureItems()
{
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    m_itemHeight = dc.GetCharHeight();
    m_codeWidth = 0;
    m_popupWidth = 0;
    m_closedWidth = 0;
    for (const wxString& code : m_codes)
        if (code.length() == 2)
            m_codeWidth = std::max(m_codeWidth, dc.GetTextExtent(code).x);
    for (size_t i = 0; i < m_codes.size(); ++i)
    {
        const wxString& code = m_codes[i];
        const int nameWidth = dc.GetTextExtent(m_names[i]).x;
        m_closedWidth = std::max(m_closedWidth, dc.GetTextExtent(code + wxS(" ") + m_names[i]).x);
        // Each row needs its code, its name and 3 pixels. A two-letter row also allows for the
        // common column: with a column of 20, a code of 14 and a name of 50 it needs 73, not 67.
        m_popupWidth = std::max(m_popupWidth, dc.GetTextExtent(code + m_names[i]).x + 3);
        if (code.length() == 2)
            m_popupWidth = std::max(m_popupWidth, m_codeWidth + nameWidth + 3);
    }
    // Drops the best sizes cached by the combo and its parent, so that the next layout uses the
    // new widths.
    InvalidateBestSize();
    if (GetParent())
        GetParent()->InvalidateBestSize();
}

wxString wxLngComboBox::GetSelectedCode() const
{
    const int selected = GetSelection();
    if (selected < 0 || static_cast<size_t>(selected) >= m_codes.size())
        return wxString();
    return m_codes[static_cast<size_t>(selected)];
}

wxString wxLngComboBox::GetCode(size_t item) const
{
    return item < m_codes.size() ? m_codes[item] : wxString();
}

wxString wxLngComboBox::GetNamePart(size_t item) const
{
    return item < m_names.size() ? m_names[item] : wxString();
}

void wxLngComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    // A negative item arrives when the closed control is painted with nothing chosen.
    if (item < 0 || static_cast<size_t>(item) >= m_codes.size())
        return;
    const wxString& code = m_codes[static_cast<size_t>(item)];
    const wxString& name = m_names[static_cast<size_t>(item)];
    const int y = rect.y + (rect.height - dc.GetCharHeight()) / 2;
    // The highlight colour is for the selected row of the open list; the closed control keeps its
    // normal text colour even when painted as selected.
    if ((flags & wxODCB_PAINTING_SELECTED) && !(flags & wxODCB_PAINTING_CONTROL))
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    else
        dc.SetTextForeground(GetForegroundColour());

    if (flags & wxODCB_PAINTING_CONTROL)
    {
        dc.DrawText(code + wxS(" ") + name, rect.x + TextLeft, y);
        return;
    }
    if (code.length() == 2)
    {
        const wxString first = code.Left(1);
        const wxString second = code.Mid(1);
        const int w1 = dc.GetTextExtent(first).x;
        const int w2 = dc.GetTextExtent(second).x;
        // Half of the spare column width goes between the letters. With a column of 20 and letters
        // of 8 and 6, t is 3 and the second letter starts at 8 + 3 + 2 = 13. With t = 0 it starts
        // at w1 + 3, right behind the first, which is drawn at TextLeft.
        const int t = (m_codeWidth - w1 - w2) / 2;
        dc.DrawText(first, rect.x + TextLeft, y);
        dc.DrawText(second, rect.x + w1 + t + 2 + (t < 3 ? 1 : 0), y);
        dc.DrawText(name, rect.x + m_codeWidth + NameGap, y);
        return;
    }
    dc.DrawText(code, rect.x + TextLeft, y);
    dc.DrawText(name, rect.x + dc.GetTextExtent(code).x + NameGap, y);
}

wxCoord wxLngComboBox::OnMeasureItem(size_t) const
{
    return m_itemHeight;
}

wxCoord wxLngComboBox::OnMeasureItemWidth(size_t) const
{
    // With the 3 pixels from MeasureItems this makes 9 beyond code and name. Drawing uses 6 of
    // them before the name, so 3 stay free at the right.
    return m_popupWidth < 0 ? m_popupWidth : m_popupWidth + 6;
}

bool ReadLanguageFileName(const wxString& path, wxString& name, bool& hasName)
{
    name.clear();
    hasName = false;
    wxFFile file;
    {
        wxLogNull quiet;
        if (!file.Open(path, "rb"))
            return false;
    }
    wxString text;
    wxConvAuto automatic;
    if (!file.ReadAll(&text, automatic))
        return false;
    // Lone carriage returns are turned into line ends only when the text holds no CR LF pair.
    if (text.Replace(wxS("\r\n"), wxS("\n")) == 0)
        text.Replace(wxS("\r"), wxS("\n"));

    size_t start = 0;
    // start may equal the length, so a last line without a line end is still looked at; after it,
    // end + 1 passes the length and the loop stops.
    while (start <= text.length())
    {
        size_t end = text.find('\n', start);
        if (end == wxString::npos)
            end = text.length();
        const wxString line = text.substr(start, end - start);
        if (line.StartsWith(NameMarker))
        {
            // Blanks at the end go first, so that the bracket is found: "[lang=Deutsch]  " gives
            // "Deutsch". A marker with nothing behind it ends the search without a name, while
            // "[lang=]" gives an empty name with hasName true.
            wxString found = line.AfterFirst('=');
            found.Trim(true);
            if (found.empty())
                return true;
            if (found.EndsWith(wxS("]")))
                found.RemoveLast();
            name = found;
            hasName = true;
            return true;
        }
        start = end + 1;
    }
    return true;
}

std::vector<LanguageFileEntry> ListLanguageFiles(const wxString& folder)
{
    std::vector<LanguageFileEntry> entries;
    if (folder.empty() || !wxDir::Exists(folder))
        return entries;
    wxLogNull quiet;
    wxDir dir(folder);
    if (!dir.IsOpened())
        return entries;
    wxString fileName;
    for (bool more = dir.GetFirst(&fileName, ProductWord + wxS("*.lng"), wxDIR_FILES); more;
         more = dir.GetNext(&fileName))
    {
        LanguageFileEntry entry;
        entry.code = wxFileName(fileName).GetName();
        // The product word followed by "CZ" gives the code "CZ"; a file named with the product
        // word alone keeps that word as its code.
        if (entry.code.length() > ProductWord.length())
            entry.code = entry.code.Mid(ProductWord.length());
        if (!ReadLanguageFileName(wxFileName(folder, fileName).GetFullPath(), entry.name,
                                  entry.hasName))
            continue;
        entries.push_back(entry);
    }
    return entries;
}

void FillInterfaceLanguages(wxLngComboBox& combo, const wxString& folder,
                            const wxString& currentCode)
{
    int current = wxNOT_FOUND;
    for (const LanguageFileEntry& entry : ListLanguageFiles(folder))
    {
        // The item is appended next, so the count before adding is its index. The first of several
        // equal codes wins.
        if (entry.code == currentCode && current == wxNOT_FOUND)
            current = static_cast<int>(combo.GetCount());
        combo.AddLanguage(entry.code, entry.hasName ? wxS("- ") + entry.name : wxString(),
                          entry.hasName ? entry.code + wxS(" - ") + entry.name : entry.code,
                          nullptr);
    }
    combo.MeasureItems();
    if (combo.GetCount() > 0)
        combo.SetSelection(current == wxNOT_FOUND ? 0 : current);
}

void FillDateLanguages(wxLngComboBox& combo)
{
    const wxString& standard = GetText(TXT_PREF_DATEDEFAULT);
    combo.AddLanguage(standard, wxString(), standard, new DataInt(-1));
    for (int i = 0; i < GetLanguageCount(); ++i)
    {
        const LanguageStrings entry = GetLanguageEntry(i);
        combo.AddLanguage(entry.GetCode(), wxS("- ") + entry.GetName(), entry.GetLabel(),
                          new DataInt(entry.GetLanguageId()));
    }
    combo.MeasureItems();
    // Margins can be -1 when unset, hence the lower bound of 0. The width is set both as minimum,
    // for sizers, and as the present size.
    const int width = combo.GetTextWidth() + std::max(0, combo.GetMargins().x) +
                      combo.GetButtonSize().x + 4;
    combo.SetMinSize(wxSize(width, -1));
    combo.SetSize(wxSize(width, -1));
}
