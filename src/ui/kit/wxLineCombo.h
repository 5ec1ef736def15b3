#pragma once

#include <wx/odcombo.h>

// The drop-down list of line dash patterns of the custom-mark editor. Its
// entries carry no text: each shows a picture of its pattern, and holds the
// pattern's value (1 solid, 2 dashed, 3 long dashes, 4 long dashes with long
// gaps, 5 dotted, 6 dots with long gaps, 7 dash and dot). The list order is
// not the value order. Registered under its fixed id while it lives.
class wxLineCombo : public wxOwnerDrawnComboBox
{
public:
    static constexpr int WindowId = 6675;
    // The pattern pictures are this large; twice that above a display scale
    // of 1.6.
    static constexpr int PictureWidth = 61;
    static constexpr int PictureHeight = 10;

    explicit wxLineCombo(wxWindow* parent);
    ~wxLineCombo() override;

    // Sizes of the entries for the display; the creator calls it right after
    // construction, before the list is shown.
    void SetItemSizes();

    // The pattern value of an entry, or 0 when there is no such entry.
    int GetItemValue(unsigned int item) const;
    // The value of the chosen entry, 0 when none is chosen.
    int GetSelectedValue() const;
    // Chooses the entry holding the value; false (and nothing changed) when
    // no entry holds it.
    bool SelectValue(int value);

    // The picture resource of a pattern value; empty for an unknown value.
    static wxString PictureName(int value);

    // The owner-drawn operations: the entry's pattern picture, 2 pixels in
    // and centred vertically, and nothing else (the list paints the
    // selection background itself).
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;

private:
    int m_itemWidth = -1;
    int m_itemHeight = -1;
};

// Enters the seven pattern pictures ("IDC_LINESOLID" and the rest) into the
// kit's picture registry, drawn at both sizes.
void RegisterLinePatternPictures();
