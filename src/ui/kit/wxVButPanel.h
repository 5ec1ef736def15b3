#pragma once

#include "KeyKeeper.h"
#include "PrvekPalety.h"

#include <utility>
#include <vector>

#include <wx/panel.h>

class wxFlexGridSizer;
class wxVCheckBox;
class wxVStaticBitmap;
class wxWrapText;
class wxXRadioButton;

// The bluish variant of a colour that marks hot, pressed and marked rows.
wxColour BlueTint(const wxColour& colour);

// A palette row that acts as one button: an optional check box or radio
// button, a picture (of subclasses), a label and further controls. The
// pointer over any of its parts makes it hot; a click anywhere on it, or
// Space, Enter while it has the focus, toggles its check box or selects its
// radio button and posts a wxEVT_BUTTON with the panel's id.
class wxVButPanel : public wxPanel, public PrvekPalety, public KeyKeeper
{
public:
    enum Type
    {
        Plain = 0,
        WithCheckBox = 1,
        WithRadio = 2
    };
    // Bits of the look last painted.
    enum Look
    {
        LookHot = 1,
        LookFocused = 2,
        LookPressed = 4,
        LookMarked = 8
    };

    wxVButPanel(wxWindow* parent, int id, const wxString& label, int type, long radioStyle = 0);
    ~wxVButPanel() override;

    virtual void SetValue(bool v);
    virtual void SetTip(const wxString& text);
    // The edge of the plain look is darker (the template tiles).
    virtual bool HasDarkEdge() const { return false; }
    virtual void OnLeftDown(wxMouseEvent& event);
    // Shows the state: here a repaint; the picture panel also swaps its
    // picture.
    virtual void RefreshLook();
    // Marked rows show a frame of their own whatever the mouse does.
    virtual bool IsMarked() const { return false; }

    bool Enable(bool enable = true) override;
    // Space reaches the panel rather than the keyboard shortcuts.
    bool KeepsKey(const wxKeyEvent& event) const override;

    // A short text the label switches to when its panel gets narrower than
    // the long text (once switching is on).
    void SetShortLabel(const wxString& text);
    void EnableLabelSwitch() { labelSwitch = true; }
    void SetLabelBorder();
    int GetLabelLineCount() const;
    // Shows the short or the long text for the label panel's width (-1: its
    // present width).
    void SwitchLabel(int width);
    bool IsShowingShortLabel() const { return showingShort; }

    void AddControl(wxWindow* w, int border);
    void AddSizer(wxSizer* s);
    void AddTrackedWindow(wxWindow* w);
    void RemoveTrackedWindow(wxWindow* w);
    // Mouse, key and focus events of the child count as the panel's own.
    void BindChildEvents(wxWindow* w);

    void SetTipA(const wxString& text) { tipA = text; }
    void SetTipB(const wxString& text) { tipB = text; }
    void SetVariantA(bool on) { variantA = on; }
    void SetVariantB(bool on) { variantB = on; }
    bool IsVariantA() const { return variantA; }
    bool IsVariantB() const { return variantB; }
    void UpdateTip();
    void ApplyTip(const wxString& text);

    bool IsHot() const;
    bool HasFocusWithin() const;
    bool IsPressed() const { return pressed; }
    bool IsArmed() const { return armed; }
    wxPoint GetDownPos() const { return downPos; }
    int GetLookFlags() const;
    int GetLastLook() const { return lastLook; }
    // Paints the look for the flags over the panel's size.
    void DrawLook(wxDC& dc, int flags);

    // The id the owner asked for; -1 when the toolkit chose it.
    int GetRequestedId() const { return requestedId; }
    wxVCheckBox* GetCheckBox() const { return checkBox; }
    wxXRadioButton* GetRadio() const { return radio; }
    wxWrapText* GetLabelText() const { return label; }
    wxWindow* GetLabelPanel() const { return labelPanel; }

protected:
    // Adds an item in a new column of the row.
    void AddToRow(wxWindow* w, int flags, int border);
    void AddSpacerToRow(int width, int height);
    void FitRowHeight();
    void InsertFirstInRow(wxWindow* w, int flags, int border);

    wxVCheckBox* checkBox = nullptr;
    wxXRadioButton* radio = nullptr;
    wxVStaticBitmap* picture = nullptr;
    wxWrapText* label = nullptr;
    wxPanel* labelPanel = nullptr;
    wxFlexGridSizer* sizer = nullptr;
    bool pressed = false;
    bool variantA = false;
    bool variantB = false;

private:
    bool* HotFlagOf(wxWindow* w);
    void PostClick();
    void SetSubControl();
    void Press(wxWindow* from, wxMouseEvent& event);
    void Release(wxMouseEvent& event);
    void Enter(wxWindow* w, wxMouseEvent& event);
    void Leave(wxWindow* w, wxMouseEvent& event);
    void CaptureLost();
    void KeyDown(wxKeyEvent& event);
    void KeyUp(wxKeyEvent& event);

    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent&) {}
    void OnPanelLeftDown(wxMouseEvent& event) { OnLeftDown(event); }
    void OnLeftUp(wxMouseEvent& event) { Release(event); }
    void OnEnter(wxMouseEvent& event) { Enter(this, event); }
    void OnLeave(wxMouseEvent& event) { Leave(this, event); }
    void OnCaptureLost(wxMouseCaptureLostEvent&) { CaptureLost(); }
    void OnSetFocus(wxFocusEvent&) { RefreshLook(); }
    void OnKillFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event) { KeyDown(event); }
    void OnKeyUp(wxKeyEvent& event) { KeyUp(event); }
    void OnLabelPanelSize(wxSizeEvent& event);

    bool labelSwitch = false;
    wxString shortText;
    wxString fullText;
    bool showingShort = false;
    int fullWidth = 0;
    int type = Plain;
    wxPoint downPos;
    bool armed = false;
    wxWindow* owner = nullptr;
    bool keyPressed = false;
    bool mouseInPanel = false;
    bool hotCheck = false;
    bool hotRadio = false;
    bool hotPicture = false;
    bool hotLabel = false;
    std::vector<std::pair<wxWindow*, bool>> tracked;
    int lastLook = -1;
    wxString tip;
    wxString tipA;
    wxString tipB;
    int requestedId = -1;

    wxDECLARE_EVENT_TABLE();
};
