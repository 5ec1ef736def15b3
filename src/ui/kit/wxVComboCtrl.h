#pragma once
// A read-only combo whose drop-down list the program draws itself: every
// label in full at the interface font size, the closed control showing the
// chosen label shortened so that it still fits and stays distinguishable
// from its neighbours. The toolkit's generic combo owns the button and the
// popup window; this file supplies the popup's content. GUI thread only.

#include "ImportFile.h"
#include "KeyKeeper.h"

#include <functional>
#include <vector>

#include <wx/combo.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>

class wxDC;

// One entry of the list.
class VComboItem
{
public:
    VComboItem() = default;
    VComboItem(const wxString& label, const wxString& key, int id, int tag)
        : label(label), key(key), id(id), tag(tag)
    {
    }
    VComboItem(const VComboItem&) = default;
    VComboItem& operator=(const VComboItem&) = default;
    virtual ~VComboItem() = default;

    // Drawn in the list and shown in the control.
    wxString label;
    // Handed to the owner with the choice (a field name, a token).
    wxString key;
    // The owner's id; -1 for entries that stand for nothing (headers, none).
    int id = -1;
    // A further number of the owner's; never read here.
    int tag = -1;
};

// The text the closed control shows for a text that may not fit.
struct ShortenedText
{
    wxString shown;
    bool shortened = false;
};

// Works out the shortened text: fits answers whether a text (with its
// ellipsis) fits the control; labels are the list's, to keep the shortened
// text from reading like the start of another entry. A text that fits as it
// is comes back unshortened.
ShortenedText ShortenComboText(const wxString& text, const std::vector<wxString>& labels,
                               const std::function<bool(const wxString&)>& fitsWhole,
                               const std::function<bool(const wxString&)>& fits);

// Where the popup can go: the work area of the control's display, the
// bottom of that display, and the control's screen top and height.
struct PopupRoom
{
    wxRect workArea;
    int screenBottom = 0;
    int controlTop = 0;
    int controlHeight = 0;
};

// The popup's height for wanted pixels of rows: the rows' height when they
// fit below the control; otherwise the larger room above or below, keeping
// a margin from the work area's edge.
int ComboPopupHeight(const PopupRoom& room, int wanted, int itemHeight, int margin);

// The list window: scrolls by pixels, vertically only, and never takes the
// keyboard focus (the combo keeps it while the list is open).
class wxNFScrolledWindow : public wxScrolledWindow
{
public:
    explicit wxNFScrolledWindow(wxWindow* parent);
    void SetFocus() override {}
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }
};

// The popup's content: a panel with a one-pixel frame around the list.
class wxVComboPopup : public wxComboPopup, public wxPanel
{
public:
    wxVComboPopup(int ownerId, int textX);

    void AddItem(const wxString& label, int id, const wxString& key, int tag);
    void RemoveItem(size_t index);
    void RemoveAll();
    size_t GetCount() const { return items.size(); }
    int GetItemId(int index) const;
    wxString GetItemLabel(int index) const;
    wxString GetItemKey(int index) const;
    bool IsItem(int index) const { return index >= 0 && static_cast<size_t>(index) < items.size(); }
    // The first entry with that id, -1 when none.
    int FindId(int id) const;
    std::vector<wxString> Labels() const;

    // Widest label plus the text margins, kept as the list width.
    int CalcWidth();
    // The narrowest width at which shortened labels stay distinguishable.
    int CalcShortWidth() const;

    // Moves the highlight (scrolling it into view); only the rows concerned
    // are refreshed.
    void Highlight(int index);
    void EnsureVisible(int index);
    // Reports the entry to the owner and closes the list.
    void SendSelection(int index);
    // The keys of the open list.
    void OnKeyDown(wxKeyEvent& event);

    // The row's rectangle in the list's client coordinates; the last row is
    // one pixel higher.
    wxRect RowRect(int index) const;
    // Draws the list as its paint handler does.
    void DrawList(wxDC& dc) const;
    int GetViewTop() const;
    wxNFScrolledWindow* GetList() const { return list; }

    int selection = -1;
    int hot = -1;
    int selectedId = -1;
    int itemHeight = 0;
    int listWidth = 0;

    // The toolkit's popup interface.
    void Init() override;
    bool Create(wxWindow* parent) override;
    wxWindow* GetControl() override { return this; }
    void SetStringValue(const wxString& value) override;
    wxString GetStringValue() const override;
    void PaintComboControl(wxDC& dc, const wxRect& rect) override;
    wxSize GetAdjustedSize(int minWidth, int prefHeight, int maxHeight) override;

    // The panel never takes the focus either.
    void SetFocus() override {}
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

private:
    bool IsListOpen() const;
    void TypeAhead(wxKeyEvent& event);
    void ScrollTo(int top);
    void OnPaint(wxPaintEvent& event);
    void OnListPaint(wxPaintEvent& event);
    void OnListMotion(wxMouseEvent& event);
    void OnListLeftUp(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnListLineUp(wxScrollWinEvent& event);
    void OnListLineDown(wxScrollWinEvent& event);
    void OnCharHook(wxKeyEvent& event);

    std::vector<VComboItem> items;
    wxNFScrolledWindow* list = nullptr;
    int ownerId;
    int textX;
};

// The combo. In list mode it shows the chosen entry like a choice; in plain
// mode it always shows its initial text, like a menu button, and asks its
// owner to fill the list each time it opens (wxEVT_VCOMBO_OPENING). A choice
// is reported as wxEVT_VCOMBO_CHOSEN with the entry's id and key.
class wxVComboCtrl : public wxComboCtrl, public KeyKeeper
{
public:
    wxVComboCtrl(wxWindow* parent, int id, const wxString& value, bool listMode);
    ~wxVComboCtrl() override;

    // The text selection of the toolkit's combo stays reachable.
    using wxComboCtrl::GetSelection;
    using wxComboCtrl::SetSelection;

    void AddItem(const wxString& label, int id, const wxString& key, int tag = -1);
    int GetCount() const;
    // Shows the entry (or nothing for an index that is no entry); sends no
    // event.
    void SetSelection(int index);
    int GetSelection() const;
    int GetSelectedId() const;
    wxString GetItemKey(int index) const;
    void RemoveThirdItem();
    // Empties the list (a plain-mode owner refills it on each opening).
    void RemoveAllItems();
    void RecalcListWidth();
    // The smallest width at which the control is still of use.
    int GetMinWidth(bool compact);
    // Switches the minimum width between width1 and width2 (mode 2); false
    // when the mode is the current one.
    bool SetWidthMode(int mode);
    // Shows the text, shortened when the control is too narrow for it.
    void SetDisplayText(const wxString& text);

    wxVComboPopup* GetPopup() const { return popup; }
    bool IsPopupOpen() const { return popupOpen; }
    bool IsShortened() const { return shortened; }
    bool IsListMode() const { return listMode; }
    int GetLeftMargin() const;

    void Popup() override;
    bool KeepsKey(const wxKeyEvent& event) const override;

    void OnDropDown(wxCommandEvent& event);
    void OnCloseUp(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnCharHook(wxKeyEvent& event);

    int width1 = 50;
    int width2 = 50;
    // Given the focus after the list closes, when set.
    wxWindow* focusTarget = nullptr;
    // Kept for the owner; never read here.
    int ownerInt = 0;
    ImportFileSetting importSetting;
    bool importSettingLoaded = false;

private:
    bool popupOpen = false;
    int widthMode = 0;
    bool shortened = false;
    wxString fullText;
    int lastWidth = 0;
    wxString initialText;
    bool listMode;
    wxVComboPopup* popup = nullptr;

    wxDECLARE_EVENT_TABLE();
};
