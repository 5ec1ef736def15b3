#pragma once
// The 3 x 3 alignment selector: where the page sits inside the selected
// positions (6658), or which anchor cells a mark may take. The nine cells
// are radio buttons 1 to 9, row by row. GTK cannot clear a radio button, so
// the cells form one group with a hidden extra member that is set whenever
// no cell is chosen. GUI thread only.

#include "wxRBPanel.h"

class wxBoxSizer;
class wxFlexGridSizer;
class wxWrapText;

class wxZarovnani : public wxRBPanel
{
public:
    wxZarovnani(wxWindow* parent, int id, const wxString& title, int columnGap, bool titleBox);
    ~wxZarovnani() override;

    // Enables the cells an anchor allows: h and v are the horizontal and
    // vertical anchor codes (0 start, 2 end, 15 centre-capable, 16 mixed).
    // A repeated code changes nothing.
    void SetAllowedCells(int horizontal, int vertical);
    // Puts a window under the title (only with a title box).
    void AddBelowTitle(wxWindow* window);
    // Tooltip of the panel and cells, help text, and the title's tooltip.
    void SetTip(const wxString& text) override;
    void SetSelection(int n) override;
    // The arrow keys wrap inside a row or a column.
    bool HandleArrowKey(wxKeyEvent& event) override;

    wxXRadioButton* GetCell(int number) const;
    wxWrapText* GetTitleLabel() const { return titleLabel; }
    wxFlexGridSizer* GetGrid() const { return grid; }
    wxWindow* GetFocusedCell() const { return focusedCell; }

private:
    wxBoxSizer* titleBox = nullptr;
    int lastCode = -1;
    wxFlexGridSizer* grid = nullptr;
    wxFlexGridSizer* outer = nullptr;
    wxWrapText* titleLabel = nullptr;
    wxString title;
    // The member that holds the group's choice when no cell has it.
    wxRadioButton* noCell = nullptr;
    // The cell the arrow keys moved to last (the real focus needs a window
    // manager's click under Xvfb).
    wxWindow* focusedCell = nullptr;
};

// The creep-shift direction panel (7366): the automatic check box 6504 and
// the buttons none, left, right, up, down (6686 to 6690).
class wxVBitmapButton;

class wxPosun : public wxPanel
{
public:
    explicit wxPosun(wxWindow* parent);
    ~wxPosun() override;

    // 0 none, 1 left, 2 right, 3 up, 4 down; 5 (mixed) presses no button.
    void SetDirection(int direction);
    wxVBitmapButton* GetButton(int direction) const { return buttons[direction]; }
    // The picture names the button shows now, normal and pressed.
    wxString GetShownBitmap(int direction) const { return shown[direction]; }

private:
    wxVBitmapButton* buttons[5] = {};
    wxString shown[5];
};
