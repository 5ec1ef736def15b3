/*
 * Lays out and paints a short text that has to fit a limited height. LayoutText wraps sourceText
 * with a temporary label, derives the line count, gap and margin from it and sizes the panel;
 * Render draws the wrapped displayText from those values and compresses the lines further if the
 * panel is still too low. The height limit is remembered, so a later change of text or font size
 * is squeezed to it again.
 */
#include "wxSmallText.h"

#include "DisplayScale.h"
#include "KitEvents.h"
#include "PredvolbyData.h"
#include "wxWrapText.h"

#include <wx/cshelp.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <algorithm>

wxSmallText::wxSmallText(wxWindow* parent, int id, const wxString& text, bool clickable)
    : wxNFPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxS("panel")),
      sourceText(text), clickable(clickable)
{
    // wxBufferedPaintDC covers the whole client area, so erasing beforehand would only flicker;
    // the empty erase handler below belongs to this.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &wxSmallText::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, &wxSmallText::OnSize, this);
    if (clickable)
        Bind(wxEVT_LEFT_DOWN, &wxSmallText::OnLeftDown, this);
    LayoutText();
}

void wxSmallText::SetSmall()
{
    small = true;
    LayoutText();
}

void wxSmallText::SetLabel(const wxString& text)
{
    sourceText = text;
    LayoutText();
}

int wxSmallText::SetMaxHeight(int limit)
{
    heightLimit = limit;
    // The limit is stored even when the text already fits, for later layouts. A negative limit
    // switches the squeezing off and lays the text out again with its natural gap.
    if (limit < GetSize().y)
        LayoutText();
    return GetSize().y;
}

bool wxSmallText::Enable(bool enable)
{
    if (!wxNFPanel::Enable(enable))
        return false;
    Refresh();
    return true;
}

int wxSmallText::TotalHeight(int charHeight) const
{
    return (lines - 1) * lineGap + lines * charHeight + 2 * margin;
}

void wxSmallText::LayoutText()
{
    const int setting = FontSize.load();
    // A setting of 10 gives 8 and a setting of 9 gives 7, but 8 also gives 7, so that small
    // settings lose one point.
    fontSize = small ? setting - (setting > 8 ? 2 : 1) : setting;

    // The wrapping label measures the text the way every other label of the
    // program wraps it; it lives only for this measurement. It is made after
    // the panel has its font: a GTK label measures a text set right after a
    // font change in the font it was created with.
    wxFont font = GetFont();
    font.SetPointSize(fontSize);
    SetFont(font);
    auto* measure = new wxWrapText(this, wxID_ANY, wxEmptyString, false);
    measure->SetFont(font);
    measure->SetText(sourceText);
    const wxSize wrapped = measure->GetSize();
    displayText = measure->GetLabelText();
    measure->Destroy();

    lines = static_cast<int>(displayText.Freq('\n')) + 1;
    wxMemoryDC dc;
    dc.SetFont(font);
    const int charHeight = dc.GetCharHeight();

    // What the label's height holds beyond the bare lines is shared among the gaps: three lines of
    // 13 in a height of 45 leave 6, so each gap is 3. With two lines the remainder is the single
    // gap.
    lineGap = wrapped.y - lines * charHeight;
    if (lines > 2)
        lineGap /= lines - 1;

    if (heightLimit >= 0)
    {
        // More than two lines may overlap further than two. With one line the gap does not count
        // in TotalHeight, so the margin has to do the work.
        const int gapFloor = -GetHiDpiScaled(lines > 2 ? 3 : 2);
        while (TotalHeight(charHeight) > heightLimit && lineGap > gapFloor)
            --lineGap;
        // The margin keeps what earlier passes took from it.
        const int marginFloor = -GetHiDpiScaled(1);
        while (TotalHeight(charHeight) > heightLimit && margin > marginFloor)
            --margin;
    }

    SetMinSize(wxSize(wrapped.x, TotalHeight(charHeight)));
    SetSize(GetMinSize());
    Refresh();
}

void wxSmallText::Render(wxDC& dc)
{
    const wxColour background = GetBackgroundColour();
    dc.SetBrush(wxBrush(background));
    dc.SetPen(wxPen(background));
    dc.DrawRectangle(wxPoint(0, 0), GetClientSize());

    dc.SetTextForeground(IsEnabled() ? *wxBLACK : wxColour(160, 160, 160));
    dc.SetFont(GetFont());
    int step = dc.GetCharHeight();
    const int height = GetSize().y;
    const int n = lines;
    int gap = lineGap;
    int edge = margin;
    // Lines that fit without gaps drop both gap and margin. Otherwise the line step is the last
    // thing to give: three lines of 12 with gap -2 and margin -1 in a height of 28 get (28 + 2 +
    // 4) / 3 = 11.
    if (n * step <= height)
    {
        gap = 0;
        edge = 0;
    }
    else if (n * step + (n - 1) * gap <= height)
        edge = 0;
    else if (n * step + (n - 1) * gap + 2 * edge > height)
        step = (height - 2 * edge - (n - 1) * gap) / n;

    int top = edge + (n * step + (n - 1) * gap + edge < height ? 1 : 0);
    for (const wxString& line : wxSplit(displayText, '\n', '\0'))
    {
        dc.DrawText(line, 0, top);
        top += step + gap;
    }
}

void wxSmallText::OnPaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    Render(dc);
}

void wxSmallText::OnSize(wxSizeEvent& event)
{
    Refresh();
    event.Skip();
}

// Not passed on: the click is the text's whole answer.
void wxSmallText::OnLeftDown(wxMouseEvent&)
{
    SendControlEvent(this, wxEVT_VALUE_CHANGED);
}

int FitSmallTexts(int limit, wxSmallText* a, wxSmallText* b, wxSmallText* c, wxSmallText* d,
                  wxSmallText* e)
{
    int tallest = 0;
    for (wxSmallText* text : {a, b, c, d, e})
        if (text)
            tallest = std::max(tallest, text->SetMaxHeight(limit));
    return tallest;
}

void SetTipAndHelp(wxWindow* window, const wxString& text)
{
    if (wxHelpProvider* help = wxHelpProvider::Get())
        help->AddHelp(window, text);
    window->SetToolTip(text);
}
