#pragma once

#include <wx/stattext.h>

class CProstredi;
class wxDC;

// The static text of explanatory labels. A text may begin with a width in
// pixels at 96 dpi and an "@" ("200@Long text..."): the label then wraps to
// at most that width and, among the widths that give as many lines, takes
// the narrowest, so that its lines come out even. Two further looks serve
// the controller and the mark palettes: a colour's name in that colour,
// shortened to fit, and the target a custom mark is aligned to.
class wxWrapText : public wxStaticText
{
public:
    wxWrapText(wxWindow* parent, int id, const wxString& text, bool registerId);
    ~wxWrapText() override;

    // Sets the text, with or without a width prefix, and sizes the label.
    virtual void SetText(const wxString& text);
    // The tooltip and the same text as help text of the window.
    virtual void SetHelpToolTip(const wxString& text);
    // The text as last given, without its width prefix.
    wxString GetText() const { return fullText; }
    // Wraps the current label to the width (a word wider than it stays
    // whole on its own line) and makes its size the minimum.
    void WrapTo(int width);
    // A new font re-measures a minimum size that was taken from the label.
    bool SetFont(const wxFont& font) override;

    // Shows the colour's name in or on that colour, as its brightness
    // against the parent's background suits, and fits it (SetColourName).
    bool ShowColourName(CProstredi* controller, const wxString& name, const wxColour& colour);
    // Fits the name into the label's maximum width, shortening spot-colour
    // family names and ending the rest with an ellipsis; no maximum width
    // shows the name whole. True when it froze the controller's main window,
    // which the caller thaws after its updates.
    bool SetColourName(CProstredi* controller, const wxString& name, bool padded);

    // The width of the align-to column measured with the dc: the widest
    // target text, at least minWidth, with the position's text fitted after
    // the indent.
    int ComputeAlignWidth(wxDC& dc, int indent, int minWidth);
    // Shows the align-to target of mode 0 (none) to 4; the position's text
    // (mode 3) is shortened when indented. The same arguments again change
    // nothing.
    void SetAlignMode(int mode, bool indented);
    // -1 makes the next SetAlignMode show whatever it is given.
    void SetAlignModeCache(int value) { alignMode = value; }

private:
    // The narrowest width at which the text needs no more lines than at
    // width, to within one pixel.
    int BalancedWrapWidth(int width);
    // The text broken at blanks into lines of at most width; mnemonics says
    // whether an "&" marks a mnemonic (and takes no room) or shows.
    wxString WrapLines(const wxString& text, int width, bool mnemonics) const;
    int WidestLine(const wxString& text, bool mnemonics) const;
    int TextWidth(const wxString& text) const;
    void SetMinSizeFromLabel();

    int alignWidth = 0;
    int alignIndent = 0;
    bool registerId;
    wxString fullText;
    int lastWidth = -1;
    bool lastPadded = false;
    int alignMode = -1;
    // The minimum size last taken from the label.
    wxSize labelMinSize = wxDefaultSize;

    wxDECLARE_CLASS(wxWrapText);
};

// Reads a width prefix off the text: "200@..." gives the width scaled for
// the display and leaves the rest; a leading "@" is dropped and gives -1;
// any other text is left as it is and gives -1.
int ParseWidthPrefix(wxString& text);

// A check box's label from a text that may carry a width prefix: the part
// after the first "@" (when something follows it), on one line.
wxString SingleLineLabel(const wxString& text);
