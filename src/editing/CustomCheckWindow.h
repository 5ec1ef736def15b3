#pragma once

#include "CheckMessageTable.h"

#include <functional>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>

class Messages;
class wxChoice;
class wxStaticText;

// The rows of the check settings window, painted rather than built of
// controls: message text left, severity right, one shared choice shown
// over the row being edited.
class wxCustomScrl : public wxScrolledWindow
{
public:
    wxCustomScrl(wxWindow* parent, Messages& table);

    // Rows of every code in the order the sort flags ask.
    void BuildRows(int sortFlags);
    // Row height and severity column width from the shared choice.
    void MeasureRows();
    void HideChoice();
    // A click at a point of the client area: edits the row there, or ends
    // editing below the last row.
    void ClickAt(int y);
    // Scrolls by whole rows: one row per wheel notch.
    void Wheel(int rotation, int delta);
    // Stores the choice's current item for the edited row; false without
    // one.
    bool ChooseEdited(int item);

    const std::vector<CustomCont>& GetRows() const { return m_rows; }
    int GetEditedRow() const { return m_edited; }
    int GetRowHeight() const { return m_rowHeight; }
    int GetSeverityWidth() const { return m_severityWidth; }
    wxChoice* GetChoice() const { return m_choice; }
    // The values of the choice's items, for the edited row.
    const std::vector<SeverityChoiceItem>& GetChoiceItems() const { return m_items; }
    Messages& GetTable() const { return m_table; }
    std::vector<CustomCont>& Rows() { return m_rows; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnChoiceKillFocus(wxFocusEvent& event);

    Messages& m_table;
    wxChoice* m_choice = nullptr;
    std::vector<CustomCont> m_rows;
    std::vector<SeverityChoiceItem> m_items;
    int m_edited = -1;
    int m_rowHeight = 10;
    int m_severityWidth = 0;
};

// The column titles of the check settings window with the sort marker; a
// click asks the window to sort by the column under it.
class wxCustomNadpis : public wxPanel
{
public:
    wxCustomNadpis(wxWindow* parent, wxCustomScrl* rows);
    void SetSortFlags(int flags) { m_flags = flags; }
    // 1 for the severity column, 0 for the message column.
    int ColumnAt(int x) const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    wxCustomScrl* m_rows;
    int m_flags = 0;
};

// The check settings window: every check message with the severity it is
// reported with, sortable by either column; a choice edits one row and is
// stored at once, a button returns every message to its default.
class wxCustomCheck : public wxFrame
{
public:
    static constexpr int PaletteId = 3624;

    // save writes the table to the settings; changed tells the controller
    // that the document's checks must run again (allowed false while the
    // table changes, true after).
    struct Hooks
    {
        std::function<void()> save;
        std::function<void(bool allowed)> checksAllowed;
        std::function<void()> dataChanged;
    };

    wxCustomCheck(wxWindow* parent, Messages& table, Hooks hooks);

    // The column header was clicked: 0 message, 1 severity.
    void SortClick(int column);
    // The choice over the edited row selected its item.
    void SeverityChosen(int item);
    void ResetDefaults();

    int GetSortFlags() const { return m_flags; }
    wxCustomScrl* GetRowsWindow() const { return m_rows; }

private:
    void OnSortEvent(wxCommandEvent& event);
    void OnChoice(wxCommandEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnInfoSize(wxSizeEvent& event);

    Messages& m_table;
    Hooks m_hooks;
    wxCustomScrl* m_rows = nullptr;
    wxCustomNadpis* m_header = nullptr;
    wxStaticText* m_info = nullptr;
    wxPanel* m_infoPanel = nullptr;
    int m_flags = 0;
};

// The command event type of the header's column clicks.
wxDECLARE_EVENT(VLX_EVT_CHECK_SORT, wxCommandEvent);
