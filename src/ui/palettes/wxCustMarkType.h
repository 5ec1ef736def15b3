#pragma once
// The row of kind buttons at the top of the custom-mark editor: number,
// text, PDF page, side mark, strip, barcode, cross, rectangle, horizontal
// and vertical line, ellipse. A press sends the button's id as a toggle
// command up to the main window, whose marks commands add a mark of that
// kind or change the kind of the selected marks. The pressed button shows
// the kind of the selected mark (the controller's refresh calls SetKind); a
// pressed button cannot be released by a click. A right click offers adding
// a mark of the kind and, inside a palette with marks selected, changing
// their kind. GUI thread only.

#include <wx/panel.h>

class CProstredi;
class wxVBitmapToggleButton;

class wxCustMarkType : public wxPanel
{
public:
    static constexpr int PanelId = 6660;
    // Menu item 1 (add a mark) is the button id plus this.
    static constexpr int AddItemOffset = 10000;

    // controller null: the controller of the palettes.
    explicit wxCustMarkType(wxWindow* parent, CProstredi* controller = nullptr);
    ~wxCustMarkType() override;

    // Presses the button of the kind (a custom-mark kind bit); for lines
    // (8) lineOrientation 0 presses the horizontal and 1 the vertical line,
    // other values neither; other kinds pass -1. A value that is no kind
    // presses nothing.
    void SetKind(int kind, int lineOrientation);
    int GetKind() const { return kind; }
    wxVBitmapToggleButton* GetButton(int id) const;

    // Event handlers (public: tests drive them).
    void OnToggle(wxCommandEvent& event);
    void OnButtonRightDown(wxMouseEvent& event);
    void OnMenu(wxCommandEvent& event);

private:
    // The button(s) of a kind: the second only for lines.
    void PressKind(int kind, int lineOrientation, bool press);
    bool MarksReady() const;
    static bool InPalette(const wxWindow* window, int levels);

    CProstredi* controller;
    int kind = 0;
};
