#pragma once
// The small panel at the left of a template tile: two lines of condensed
// text summarising the template (kind and sides on top, positions or
// impositions below), optionally coloured by the layout kind, with a
// tooltip that spells the summary out. Every panel has the same size and
// font, measured once per process so that the longest texts fit.

#include "TemplCont.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/panel.h>

class wxDC;

// Ink of one set of glyphs in the information font.
struct TemplInkSet
{
    int top = 0;
    int height = 0;
    bool descender = false;
};

struct TemplInfoMetrics
{
    int width = 0;
    int height = 0;
    TemplInkSet singleA, groupA, singleC, groupC;
    int groupWordTop = 0;
    int groupWordHeight = 0;
};

// The fill, outline and group-box colours of a panel; the group box is
// invalid where none is drawn.
struct TemplInfoColours
{
    wxColour fill;
    wxColour outline;
    wxColour groupBox;
};
TemplInfoColours GetTemplInfoColours(const TemplCont& entry, bool coloured);

class wxTemplInfo : public wxPanel
{
public:
    wxTemplInfo(wxWindow* tile, bool colours, int lineHeight);

    // Builds the lines and the tooltip and repaints; an equal summary is
    // skipped unless forced.
    void SetTemplate(const TemplCont& entry, bool force);
    void SetShowTips(bool show);
    void SetColours(bool colours);
    bool GetColours() const { return m_colours; }

    const wxString& GetLineA() const { return m_lineA; }
    const wxString& GetLineB() const { return m_lineB; }
    const wxString& GetLineC() const { return m_lineC; }
    // The tooltip text as built, shown or not.
    const wxString& GetTipText() const { return m_tip; }

    // Draws the panel on any device context of the size given.
    void Draw(wxDC& dc, const wxSize& size) const;

    // Font and metrics of every panel, computed by the first panel.
    static void ComputeFontAndSize(int lineHeight);
    static const TemplInfoMetrics& GetMetrics();
    static const wxFont& GetInfoFont();
    // How many narrowing steps the font fitting took (for its bound).
    static int GetFittingSteps();

private:
    void OnPaint(wxPaintEvent& event);

    TemplCont m_shown;
    bool m_showTips = false;
    bool m_colours;
    wxString m_lineA;
    wxString m_lineB;
    wxString m_lineC;
    wxString m_tip;
};
