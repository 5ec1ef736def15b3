#pragma once

#include "ControlWrappers.h"

class wxDC;

// A short explanatory text of one or more lines that paints itself in a
// small font, so that it can be squeezed into a given height: the lines
// first move closer together (even overlapping by a few pixels), then the
// space above and below shrinks, and only then does painting reduce the
// line height. A clickable text reports a left click as
// wxEVT_VALUE_CHANGED with its own id. Registered under its id always.
class wxSmallText : public wxNFPanel
{
public:
    wxSmallText(wxWindow* parent, int id, const wxString& text, bool clickable);

    // Uses the reduced font size from now on.
    void SetSmall();
    // The text may start with a width prefix ("200@...") to wrap at.
    void SetLabel(const wxString& text) override;
    wxString GetLabel() const override { return sourceText; }
    // Squeezes the text when the limit is below the present height; returns
    // the height afterwards (it may stay above the limit).
    int SetMaxHeight(int limit);
    // The text colour follows the state, so a change repaints.
    bool Enable(bool enable = true) override;

    // What the paint handler draws, for any device context.
    void Render(wxDC& dc);

    wxString GetDisplayText() const { return displayText; }
    int GetFontSize() const { return fontSize; }
    int GetMargin() const { return margin; }
    int GetLineGap() const { return lineGap; }
    int GetLines() const { return lines; }

private:
    void LayoutText();
    // The block's height with the present gap and margin.
    int TotalHeight(int charHeight) const;
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    wxString displayText;
    wxString sourceText;
    int fontSize = 8;
    int margin = 0;
    int lineGap = 0;
    int lines = 1;
    int heightLimit = -1;
    bool small = false;
    bool clickable;
};

// Gives each text present the height limit and answers the tallest
// resulting height (0 when none is given).
int FitSmallTexts(int limit, wxSmallText* a, wxSmallText* b, wxSmallText* c, wxSmallText* d,
                  wxSmallText* e = nullptr);

// The text as the window's tooltip and, when a help provider is installed,
// as its help text.
void SetTipAndHelp(wxWindow* window, const wxString& text);
