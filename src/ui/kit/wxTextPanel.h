#pragma once

#include <wx/panel.h>

#include <memory>
#include <vector>

class SpinText;
class wxDC;
class wxBoxSizer;
class wxGridBagSizer;
class wxStaticText;
class wxStaticTextE;
class wxVBitmapButton;

// A row label that paints its text itself, so that it can show a second,
// smaller line under it, both placed by the ink of the digits of the number
// fields beside them. GUI thread only.
class wxTextPanelT : public wxPanel
{
public:
    wxTextPanelT(wxWindow* parent, int id, const wxString& text, bool registerId);
    ~wxTextPanelT() override;

    // The text, without a second line.
    void SetLabel(const wxString& label) override;
    void SetSecondLine(const wxString& line);
    wxString GetLabelText() const { return text; }
    wxString GetSecondLine() const { return secondLine; }

    void OnPaint(wxPaintEvent& event);
    // Paints the label over its whole client area.
    void Draw(wxDC& dc);

    // The ink of "0123456789()" one point smaller than the first label's
    // font; -1 until the first label measures it.
    static int digitInkTop;
    static int digitInkHeight;

private:
    wxSize PlainSize();

    bool registerId;
    wxString text;
    wxString secondLine;
    int inkTop = -1;
    int inkHeight = -1;
};

// Where a text's ink lies vertically when drawn at (0, 0) in the window's
// font, fontDecrease points smaller when above 0: top is the first inked
// row; height is the inked rows' extent when the font is smaller, else the
// text height + 2 - top.
void MeasureInkRows(wxWindow* window, int fontDecrease, const wxString& text, int* top,
                    int* height);

// The label of one row. Exactly one of labelText and labelPanel is set; the
// windows belong to the panel, copies share them.
class wxTextCont
{
public:
    virtual ~wxTextCont() = default;

    // An extra line shown under the label; empty shows the label alone.
    void SetSuffix(const wxString& s);
    // A new label text, dropping any suffix.
    void SetLabelText(const wxString& t);
    wxWindow* GetWindow() const;

    wxString label;
    wxString suffix;
    wxStaticTextE* labelText = nullptr;
    wxTextPanelT* labelPanel = nullptr;
    int tag = 0;
};

// A titled block of up to four labelled number fields, two rows to a column
// pair. With the lock closed only the first field can be edited and each of
// its changes is copied into the others; the lock opens by itself when a
// field is made to differ from the first. GUI thread only.
class wxTextPanel : public wxPanel
{
public:
    // rowsMode 2 is one column pair; any other value two.
    wxTextPanel(wxWindow* parent, int id, const wxString& title, int rowsMode, bool lockButton,
                int titleId, bool registerId);
    ~wxTextPanel() override;

    SpinText* AddSpinRow(int numberId, int labelId, const wxString& label, int width, int unit,
                         int decimals, bool paintedLabel, bool registerId);

    bool SetTitle(const wxString& text);
    void AddWindow(wxWindow* window, int border);
    void BindTitleClick(int id);
    void SetChildToolTip(const wxString& text, int id);
    virtual void SetToolTipAll(const wxString& text);

    wxWindow* FindRowWindow(int id) const;
    void SetRowText(int id, const wxString& text);
    void SetRowLabels(int id, const wxString& text);
    void SetRowSuffix(int id, const wxString& text);
    int GetSpecialRowTag() const;
    void SetSpecialRow(int tag, const wxString& text);
    wxWindow* GetLastRowLabel() const;
    int GetColumnWidth(unsigned index) const;
    void SetColumnMinWidth(int column, int width);
    int MeasureLabelColumns(const wxString& suffix, int* width01, int* width2);

    // Sends the lock event; returns the receivers' answer. Nothing without a
    // lock button.
    bool SendLockEvent(bool a, bool b);
    void UpdateLockState();
    // The program's lock state; true when it changed.
    bool SetLocked(bool value);

    bool IsLocked() const { return locked; }
    const std::vector<SpinText*>& GetNumbers() const { return numbers; }
    const std::vector<wxTextCont>& GetRows() const { return rows; }
    wxGridBagSizer* GetGrid() const { return grid; }
    wxVBitmapButton* GetLockButton() const { return lockButton; }
    wxStaticText* GetTitleWindow() const { return title; }
    int GetRowsMode() const { return rowsMode; }

    // Owners may set it before the second row is added.
    int spacerHeight;

    // Event handlers, public so that tests can drive them.
    void OnLockButton(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnNumberChanged(wxCommandEvent& event);
    void OnTitleClick(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);

private:
    void PropagateLockedValue();
    wxTextCont* FindRow(int id);
    // The title row's place for windows added after the title: before the
    // lock button when there is one.
    int TitleInsertIndex() const;

    bool registerId;
    wxBoxSizer* titleRow = nullptr;
    std::vector<SpinText*> numbers;
    std::vector<wxTextCont> rows;
    wxGridBagSizer* grid = nullptr;
    wxVBitmapButton* lockButton = nullptr;
    wxStaticText* title = nullptr;
    bool locked = false;
    int rowsMode;
    bool propagating = false;

    wxDECLARE_CLASS(wxTextPanel);
    wxDECLARE_EVENT_TABLE();
};
