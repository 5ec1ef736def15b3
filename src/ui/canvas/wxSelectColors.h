#pragma once
// The display colours dialog: one row per editable entry of the display
// colour table, with a check box and a colour picker for the line, the same
// for the fill, and an example drawn as the views draw the entry. Every
// change goes into the table at once (through ZobrBarvy::SetEntry) and the
// views repaint; there is no cancel. The controller stores the table in the
// settings when the main window closes; the dialog writes no settings.
//
// Two rows are view switches as well as colours: the guide line's box shows
// and hides the guides, the positions line's box the position lines (with
// the navigator's box 6557). They are the main window's, so without a
// controller they count as off and are never changed. GUI thread only.

#include <wx/clrpicker.h>
#include <wx/dialog.h>
#include <wx/panel.h>

class CProstredi;
class ZBarva;
class wxGridBagSizer;

// The example of one display colour entry: draws the entry as the views do
// and tells its colours in words in its tooltip.
class wxColorPanel : public wxPanel
{
public:
    wxColorPanel(wxWindow* parent, int id, const wxString& entryName);
    ~wxColorPanel() override;

    // The entry the tooltip describes.
    void SetValue(const ZBarva& entry);
    // The entry has no fill: its example is a line.
    void SetLineOnly(bool only = true) { lineOnly = only; }
    bool IsLineOnly() const { return lineOnly; }
    // The line of the entry is drawn as hidden (its view switch is off).
    void SetLineHidden(bool hidden) { lineHidden = hidden; }

    // The table entry the panel shows, by its window id.
    int GetEntryIndex() const;
    wxString GetBaseText() const { return baseText; }

    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnHelp(wxHelpEvent& event);

private:
    wxString baseText;
    bool lineOnly = false;
    bool lineHidden = false;
};

class wxSelectColors : public wxDialog
{
public:
    static constexpr int DialogId = 7409;
    static constexpr int OkId = 5100;
    static constexpr int ResetId = 7418;
    static constexpr int Count = 35;

    // The window ids of entry i's row.
    static int LineBoxId(int i) { return 7151 + 5 * i; }
    static int LinePickerId(int i) { return 7152 + 5 * i; }
    static int FillBoxId(int i) { return 7153 + 5 * i; }
    static int FillPickerId(int i) { return 7154 + 5 * i; }
    static int ExampleId(int i) { return 7155 + 5 * i; }

    // controller: the main window's, whose view switches two rows show;
    // null for any other parent.
    wxSelectColors(wxWindow* parent, CProstredi* controller, const wxString& title);
    ~wxSelectColors() override;

    // Loads the examples from the table and repaints the views.
    void Update() override;
    // Reads every row into the table, then Update.
    void ApplyChanges();
    // Sets the row's boxes and pickers from the table.
    void UpdateRowControls(int index);

    void OnEraseBackground(wxEraseEvent& event);
    void OnCheckBox(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnHelp(wxHelpEvent& event);
    void OnColourChanged(wxColourPickerEvent& event);

private:
    void BuildGrid();
    void AddColourRow(int index, int& row, int& zebra, bool lineOnly, const wxString& name,
                      const wxString& tip, const wxString& lineTip);
    void AddHeading(int& row, const wxString& text, bool ownRow);

    bool GuidesShown() const;
    void SetGuidesShown(bool shown);
    bool PositionLinesShown() const;
    void SetPositionLinesShown(bool shown);
    // The row's check box or picker, found through the window register.
    bool IsBoxTicked(int id) const;
    void SetBox(int id, bool ticked);

    CProstredi* controller;
    wxGridBagSizer* grid = nullptr;
    // Rows of the grid, the empty row under the last entry included.
    int rowCount = 0;
    int border = 0;
};

// Runs the dialog modally over the parent (through the kit's modal runner)
// and lets it go; the caller brackets it with the busy state.
void RunDisplayColoursDialog(wxWindow* parent, CProstredi* controller);
