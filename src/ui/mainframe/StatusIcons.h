#pragma once
// The navigator's two status icons: the hot-folder light (window 7485) and
// the linked-files icon (window 7548). The navigator creates both. The main
// window drives the light through a HotFolderLight record:
//
//     if (hotFolderLight.SetState(state))            // wxMainFrm::SetHotFolderLight
//         if (auto* light = dynamic_cast<wxHBitmap*>(LookupWindow(7485)))
//             light->ShowState(hotFolderLight);
//     if (hotFolderLight.Click()) ... same ...       // wxMainFrm::OnHotFolderLightClick
//
// and reads hotFolderLight.GetText() for its status bar.

#include "wxRBitmap.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/panel.h>

// The state the light shows: 0 none, 1 ready, 2 working, 3 waiting, 4 error,
// 5 export error, 6 settings. An export error stays until it is clicked.
class HotFolderLight
{
public:
    static constexpr int ExportError = 5;

    // False when the call changes nothing: state 0, the state shown, or a
    // ready or error state over an unacknowledged export error.
    bool SetState(int state);
    // The click acknowledges an export error (the light turns ready); false
    // for any other state.
    bool Click();

    int GetState() const { return state; }
    // The letter's colour: the state's own, the system's grey-text colour
    // for a state without one.
    wxColour GetColour() const { return colour; }
    // The tooltip and status text; a state without one keeps the last.
    const wxString& GetText() const { return text; }

private:
    int state = 0;
    wxColour colour{0, 230, 0};
    wxString text;
};

// Where the letter "H" of the light goes: the font's pixel height and the
// offset that centres its ink in the panel.
struct LetterFit
{
    int pixelHeight = 0;
    wxPoint offset;
    // The ink box measured at that height.
    wxRect ink;
};

// Fits the letter of the font into a panel of the size at the bitmap scale
// (1 or 2) by drawing it into a memory bitmap and reading its ink.
LetterFit FitLightLetter(const wxFont& font, const wxSize& size, int bitmapScale);

// The bold narrow face of the light's letter: Liberation Sans Narrow where
// fontconfig has it, else DejaVu Sans Condensed, else the toolkit's swiss
// face.
wxFont MakeLightFont(const wxFont& base);

// The hot-folder light: a bitmap with a bold "H" over it in the light's
// colour.
class wxHBitmap : public wxPanel
{
public:
    wxHBitmap(wxWindow* parent, const wxRBitmap& bitmap, const wxSize& size);
    ~wxHBitmap() override;

    // Colour, tooltip and help text of the state; repaints at once.
    void ShowState(const HotFolderLight& light);
    void SetLetterColour(const wxColour& colour) { letterColour = colour; }
    const wxColour& GetLetterColour() const { return letterColour; }
    const LetterFit& GetLetterFit() const { return fit; }
    const wxFont& GetLetterFont() const { return letterFont; }
    void Draw(wxDC& dc);
    bool AcceptsFocusFromKeyboard() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);

    wxRBitmap bitmap;
    wxFont letterFont;
    wxColour letterColour{0, 230, 0};
    LetterFit fit;
};

// The linked-files icon: one centred bitmap.
class wxLBitmap : public wxPanel
{
public:
    wxLBitmap(wxWindow* parent, const wxRBitmap& bitmap, const wxSize& size);
    ~wxLBitmap() override;

    void SetBitmap(const wxBitmap& bitmap);
    const wxBitmap& GetBitmap() const { return bitmap; }
    void Draw(wxDC& dc);
    bool AcceptsFocusFromKeyboard() const override { return false; }

private:
    void OnPaint(wxPaintEvent& event);

    wxBitmap bitmap;
};
