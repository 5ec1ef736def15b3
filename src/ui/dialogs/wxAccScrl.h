#pragma once

#include <vector>

#include <wx/font.h>
#include <wx/scrolwin.h>

class wxDC;
class wxMouseEvent;
class wxKeyEvent;

// One row of the shortcut editor's lists: the text, the shortcut text shown
// right-aligned, where the row lies (unscrolled) and how wide the shortcut
// text is.
struct RadkyAcc
{
    wxString text;
    wxString shortcut;
    wxRect rect;
    int shortcutWidth = 0;
};

// Sent, and processed before the sender returns, when the selection of a
// list changes by the keyboard or the mouse; its client object is a DataInt
// with the new index.
wxDECLARE_EVENT(wxEVT_ACCSCRL_SELECTED, wxCommandEvent);

// The owner-drawn, single-selection list of the shortcut editor: a text per
// row with an optional shortcut text at the right; rows with id 0 are group
// headers on grey. The keyboard skips headers, the mouse may pick them.
class wxAccScrl : public wxScrolledWindow
{
public:
    wxAccScrl(wxWindow* parent, int id);
    ~wxAccScrl() override;

    // Appends a row; mnemonic markers are dropped from the text. The caller
    // lays the list out after adding rows.
    void AddRow(const wxString& text, int id);
    void SetRowShortcut(int index, const wxString& text);
    void Clear();
    bool Layout() override;
    // Fills the visible area with the background colour.
    void PaintBackground(wxDC& dc);
    void Draw(wxDC& dc);

    int GetSelection() const { return selection; }
    int GetRowCount() const { return static_cast<int>(rows.size()); }
    int GetRowHeight() const { return rowHeight; }
    const std::vector<int>& GetIds() const { return ids; }
    const RadkyAcc& GetRow(int index) const { return rows[static_cast<size_t>(index)]; }
    // The text as drawn in the row's free width (shortened with an ellipsis).
    wxString GetShownText(wxDC& dc, int index) const;

    void OnKeyDown(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    // One line step (20 pixels) up (-1) or down (1).
    void ScrollByStep(int delta);
    // Scrolls by pixels, never above the top.
    void ScrollPixels(int delta);

private:
    void SendSelection();
    void MakeRowVisible(int index);
    void OnPaint(wxPaintEvent& event);

    int rowHeight = 0;
    std::vector<int> ids;
    std::vector<RadkyAcc> rows;
    // Each row's text as last shortened, with the free width it was
    // shortened to, and the font measured: shortening measures the text
    // character by character, which on every paint of every row costs more
    // than the drawing.
    struct ShownText
    {
        int freeWidth = -1;
        wxString text;
    };
    mutable std::vector<ShownText> shownTexts;
    mutable wxFont shownFont;
    int selection = -1;
    int lineStep = 20;
};
