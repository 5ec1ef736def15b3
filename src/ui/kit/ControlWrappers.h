#pragma once

#include "ImportFile.h"
#include "KeyKeeper.h"

#include <wx/animate.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

// The program's controls: thin subclasses of the toolkit's controls that
// enter themselves in the window register under their id (so that any code
// finds them by id), keep the keys typed into them from firing keyboard
// shortcuts, and add a few fixed behaviours.
//
// A wrapper whose last constructor argument is registerId registers only
// when asked; the others register whenever their id is a real one. Each
// registers after the toolkit control exists and unregisters before it is
// torn down.

// A panel that takes the keyboard focus only through a child: Tab passes
// over it when no child can be focused now.
class wxNFPanel : public wxPanel
{
public:
    wxNFPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
              const wxString& name = wxPanelNameStr);
    ~wxNFPanel() override;
    bool AcceptsFocusFromKeyboard() const override;
};

class wxVStaticText : public wxStaticText
{
public:
    wxVStaticText(wxWindow* parent, wxWindowID id, const wxString& label,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = 0, const wxString& name = wxStaticTextNameStr);
    // A label made with its look (font and colours; a colour that is not
    // valid is the theme's): the widget gets its style once, takes nothing
    // from its parent and is not measured for the inherited font, which for
    // hundreds of labels of one list is most of their making. With a full
    // size the toolkit does not measure the label at all.
    wxVStaticText(wxWindow* parent, wxWindowID id, const wxString& label,
                  const wxVisualAttributes& look, const wxSize& size, long style = 0);
    ~wxVStaticText() override;
};

class wxVStaticLine : public wxStaticLine
{
public:
    wxVStaticLine(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxLI_HORIZONTAL,
                  const wxString& name = wxStaticLineNameStr);
    ~wxVStaticLine() override;
};

// A text field; right-button presses go no further than the field.
class wxVTextCtrl : public wxTextCtrl, public KeyKeeper
{
public:
    wxVTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                const wxSize& size, long style, bool registerId);
    ~wxVTextCtrl() override;
    bool KeepsKey(const wxKeyEvent& event) const override;

private:
    bool m_registered;
};

// The in-place text field: losing the focus enters the value
// (wxEVT_VALUE_CHANGED), Escape cancels the edit (wxEVT_EDIT_CANCELLED);
// the field itself still sees every key.
class wxVITextCtrl : public wxVTextCtrl
{
public:
    wxVITextCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    // Enters the value now; the main window's command dispatcher calls it on
    // the focused field before any menu or toolbar command runs.
    void CommitValue();

private:
    void OnKillFocus(wxFocusEvent& event);
    void OnChar(wxKeyEvent& event);
};

class wxVComboBox : public wxComboBox, public KeyKeeper
{
public:
    wxVComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                const wxSize& size, const wxArrayString& choices, long style, bool registerId);
    // A combo box with an id of the toolkit's choosing, never registered.
    wxVComboBox(wxWindow* parent, const wxString& value, const wxPoint& pos, const wxSize& size,
                const wxArrayString& choices, long style);
    ~wxVComboBox() override;
    bool KeepsKey(const wxKeyEvent& event) const override;
    // The number of entries, and an entry's client object, without a walk
    // of the list: GTK's list counts its entries by walking them, and the
    // toolkit checks every index against that count, so a loop over a long
    // list of presets cost the square of its length. The toolkit keeps one
    // client data slot for each entry, whose count is the entries'.
    unsigned EntryCount() const { return static_cast<unsigned>(m_clientData.GetCount()); }
    // Null past the end or for a list without client objects.
    wxClientData* EntryObject(unsigned n) const
    {
        return n < EntryCount() && HasClientObjectData() ? static_cast<wxClientData*>(m_clientData[n]) : nullptr;
    }

private:
    bool m_registered;
};

class wxVCheckBox : public wxCheckBox, public KeyKeeper
{
public:
    wxVCheckBox(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                const wxSize& size, long style, bool registerId);
    ~wxVCheckBox() override;
    bool KeepsKey(const wxKeyEvent& event) const override;

private:
    bool m_registered;
};

class wxVButton : public wxButton, public KeyKeeper
{
public:
    wxVButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
              const wxSize& size, long style, bool registerId);
    ~wxVButton() override;
    bool KeepsKey(const wxKeyEvent& event) const override;

private:
    bool m_registered;
};

class wxVRadioButton : public wxRadioButton, public KeyKeeper
{
public:
    wxVRadioButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos,
                   const wxSize& size, long style, bool registerId);
    ~wxVRadioButton() override;
    bool KeepsKey(const wxKeyEvent& event) const override;
    // Setting off the button that is on leaves its group with none on.
    void SetValue(bool value) override;

private:
    bool m_registered;
};

// While a choice's list is open the toolkit holds the keyboard itself, so
// Escape and Enter close the list without passing here: the choice keeps
// what a button keeps.
class wxVChoice : public wxChoice, public KeyKeeper
{
public:
    wxVChoice(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
              const wxArrayString& choices, long style, bool registerId);
    ~wxVChoice() override;
    bool KeepsKey(const wxKeyEvent& event) const override;

    // Kept for the owner (the variant of the rows it filled); never read here.
    int ownerInt = 0;
    // The variable-data settings whose fields it lists, once filled with
    // them; kept for the owner.
    ImportFileSetting importSetting;
    bool importSettingLoaded = false;

private:
    bool m_registered;
};

// A bitmap button that may refuse the focus altogether.
class wxVBitmapButton : public wxBitmapButton, public KeyKeeper
{
public:
    wxVBitmapButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos,
                    const wxSize& size, long style, bool noFocus, bool registerId);
    ~wxVBitmapButton() override;
    bool KeepsKey(const wxKeyEvent& event) const override;
    bool AcceptsFocus() const override { return !m_noFocus; }
    bool AcceptsFocusFromKeyboard() const override { return !m_noFocus; }

private:
    bool m_noFocus;
    bool m_registered;
};

class wxVToggleButton : public wxToggleButton, public KeyKeeper
{
public:
    wxVToggleButton(wxWindow* parent, wxWindowID id, const wxString& label,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = 0);
    ~wxVToggleButton() override;
    bool KeepsKey(const wxKeyEvent& event) const override;
};

// Skipped by Tab navigation; a click still focuses it.
class wxVBitmapToggleButton : public wxBitmapToggleButton, public KeyKeeper
{
public:
    wxVBitmapToggleButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                          const wxPoint& pos, const wxSize& size, long style, bool registerId);
    ~wxVBitmapToggleButton() override;
    bool KeepsKey(const wxKeyEvent& event) const override;
    bool AcceptsFocusFromKeyboard() const override { return false; }

private:
    bool m_registered;
};

class wxVColourPickerCtrl : public wxColourPickerCtrl
{
public:
    wxVColourPickerCtrl(wxWindow* parent, wxWindowID id, const wxColour& colour = *wxBLACK,
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = wxCLRP_DEFAULT_STYLE,
                        const wxString& name = wxColourPickerCtrlNameStr);
    ~wxVColourPickerCtrl() override;
};

class wxVAnimationCtrl : public wxAnimationCtrl
{
public:
    wxVAnimationCtrl(wxWindow* parent, wxWindowID id,
                     const wxAnimation& animation = wxNullAnimation,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxAC_DEFAULT_STYLE,
                     const wxString& name = wxAnimationCtrlNameStr);
    ~wxVAnimationCtrl() override;
};
