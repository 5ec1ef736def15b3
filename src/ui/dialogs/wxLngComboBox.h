#pragma once

#include <vector>

#include <wx/odcombo.h>

// A read-only combo of languages, each shown as its code and its name. In the
// open list the two-letter codes are spread to one common width, so that the
// names start in one column. The creator registers it in the window registry.
class wxLngComboBox : public wxOwnerDrawnComboBox
{
public:
    wxLngComboBox(wxWindow* parent, int id);
    ~wxLngComboBox() override;

    // name is "- " and the language name, or empty; data may be null.
    void AddLanguage(const wxString& code, const wxString& name, const wxString& displayText,
                     wxClientData* data);
    // Measures the texts; call it after the last AddLanguage.
    void MeasureItems();

    // The code of the chosen item; empty when nothing is chosen.
    wxString GetSelectedCode() const;
    // The widest text of the closed control, in pixels.
    int GetTextWidth() const { return m_closedWidth; }

    wxString GetCode(size_t item) const;
    wxString GetNamePart(size_t item) const;
    int GetWidestCodeWidth() const { return m_codeWidth; }

    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;

private:
    std::vector<wxString> m_codes;
    std::vector<wxString> m_names;
    int m_codeWidth = -1;
    int m_popupWidth = 0;
    int m_itemHeight = -1;
    int m_closedWidth = 0;
};

// One language file of the program folder: its code and, when the file has a
// marker line, the language's own name (possibly empty).
struct LanguageFileEntry
{
    wxString code;
    wxString name;
    bool hasName = false;
};

// The name a language file gives itself: the first line that starts with
// "[lang=" holds it up to an optional closing "]". False when the file cannot
// be read; hasName false when no line carries the marker.
bool ReadLanguageFileName(const wxString& path, wxString& name, bool& hasName);

// The language files of the folder (the product word, a code, ".lng"), in
// the order the folder lists them; files that cannot be read are left out.
std::vector<LanguageFileEntry> ListLanguageFiles(const wxString& folder);

// Fills the interface-language combo from the folder's language files and
// chooses the item of the current code (the first item when none has it).
void FillInterfaceLanguages(wxLngComboBox& combo, const wxString& folder,
                            const wxString& currentCode);

// Fills the date-language combo: the program's default first (client data
// DataInt(-1)), then every language of the language list with its id; the
// combo takes the width of its widest text.
void FillDateLanguages(wxLngComboBox& combo);
