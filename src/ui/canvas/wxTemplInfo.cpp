/*
 * Fits one condensed font and one panel size for the summary panel of a template tile, then builds
 * and paints its text. The first constructor call runs ComputeFontAndSize, which narrows the font
 * step by step and calls Measure on each; the results stay in the file's static variables, and
 * later panels reuse them whatever line height they pass. SetTemplate turns an entry into three
 * strings and a tooltip, and Draw places those strings by the shared ink metrics, so these must be
 * computed before a panel is painted.
 */
#include "wxTemplInfo.h"

#include "DisplayScale.h"
#include "InkBounds.h"
#include "MessageText.h"
#include "TextDraw.h"
#include "TextTable.h"
#include "wxWrapText.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

namespace
{

const wxColour PanelBackground(200, 255, 255);

TemplInfoMetrics Metrics;
wxFont InfoFont;
bool Computed = false;
int FittingSteps = 0;

wxString T(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

// The ink of a text in the font: top and height in pixels of the line box.
struct Ink
{
    int top = 0;
    int height = 0;
    int fontHeight = 0;
    int descent = 0;
    int width = 0;
};

// Sizes the text on a one-pixel bitmap first, then looks up the ink on a canvas four pixels larger
// than the line box. If GetInkBounds finds nothing, top and height stay 0 while the other values
// remain valid.
Ink MeasureInk(const wxString& text, const wxFont& font)
{
    wxBitmap probe(1, 1);
    wxMemoryDC dc(probe);
    dc.SetFont(font);
    Ink ink;
    dc.GetTextExtent(text, &ink.width, &ink.fontHeight, &ink.descent);
    wxBitmap canvas(std::max(ink.width, 1) + 4, std::max(ink.fontHeight, 1) + 4);
    dc.SelectObject(canvas);
    dc.SetFont(font);
    wxRect box;
    if (GetInkBounds(box, text, dc, nullptr, true))
    {
        ink.top = box.y;
        ink.height = box.height;
    }
    // The canvas is destroyed before the DC, and a bitmap must not go while a DC still holds it.
    dc.SelectObject(wxNullBitmap);
    return ink;
}

// The band height that the text's ink needs within the budget, the font
// made smaller (down to a point under the interface size) until it fits.
int FitTextHeight(const wxString& text, int budget, int gapGiven, wxFont& font)
{
    // The font belongs to the caller, so a shrink made here also holds for the measurements that
    // follow. After 64 tries without a result the loop gives up and the budget itself is returned.
    for (int guard = 0; guard < 64; ++guard)
    {
        const Ink ink = MeasureInk(text, font);
        const int t = ink.top;
        const int h = ink.height;
        const int f = ink.fontHeight;
        const int d = ink.descent;
        // The baseline is f - d and the last inked row t + h - 1. With f 20, d 4, t 4 and h 15 the
        // ink ends at row 18, below 16, so the text has a descender.
        const bool descender = f - d < t + h - 1;
        const int gap = descender ? 1 : gapGiven;
        // Such text needs one row under its ink or the full gap under its baseline, whichever is
        // more: with the numbers above and a gap of 2, max(16, 14) = 16.
        const int withDescender = std::max(h + 1, f - t - d + gapGiven);
        if (h <= budget - gap)
        {
            if (!descender)
                return h + gap;
            if (f - t - d <= budget - gapGiven)
                return withDescender;
        }
        // At the smallest size the needed height is returned even if it exceeds the budget;
        // Measure then lets the panel grow beyond the line height.
        if (font.GetPointSize() <= GetInterfaceFontSize() - 1)
            return descender ? withDescender : h + gap;
        const wxSize pixels = font.GetPixelSize();
        const int height = pixels.GetHeight() > 1 ? pixels.GetHeight() : f;
        // The character width shrinks in proportion: 8 at height 15 becomes 8 * 14 / 15 + 0.5 =
        // 7.97, so 7. A width of 0 leaves the choice to the font system.
        const int width =
            pixels.GetWidth() > 0 && height > 0
                ? static_cast<int>(pixels.GetWidth() * (height - 1) / static_cast<double>(height) + 0.5)
                : 0;
        font.SetPixelSize(wxSize(width, height - 1));
    }
    return budget;
}

// Takes the ink of a whole set of words, so that panels place their text alike whatever word they
// show. The descender test is the one in FitTextHeight.
TemplInkSet InkSet(const wxString& text, const wxFont& font, bool reduceDescender)
{
    const Ink ink = MeasureInk(text, font);
    TemplInkSet set;
    set.top = ink.top;
    set.height = ink.height;
    set.descender = ink.top + ink.height - 1 > ink.fontHeight - ink.descent;
    if (set.descender && reduceDescender)
        set.height -= GetHiDpiScaled(1) - 1;
    return set;
}

int TextWidth(const wxString& text, const wxFont& font)
{
    wxBitmap probe(1, 1);
    wxMemoryDC dc(probe);
    dc.SetFont(font);
    return dc.GetTextExtent(text).GetWidth();
}

void Measure(int lineHeight, wxFont& font)
{
    const int r = lineHeight / 2;
    const int hd1 = GetHiDpiScaled(1);
    const int hd2 = GetHiDpiScaled(2);
    const int sf = ScaleForFont(2, 0.7f);
    const wxString sa = T("TEMPLATES/NUP") + T("TEMPLATES/BOOKLET") + T("TEMPLATES/CALENDAR") +
                        T("TEMPLATES/FREELAYOUT") + T("TEMPLATES/ONESIDED") + T("TEMPLATES/TWOSIDED");
    const wxString ga = T("TEMPLATES/GROUP") + T("TEMPLATES/NUP") + T("TEMPLATES/BOOKLET") +
                        T("TEMPLATES/CALENDAR") + T("TEMPLATES/DIFFERENT");
    const wxString sc = "0123456789" + T("TEMPLATES/POSITION") + T("TEMPLATES/AUTOPOS");
    const wxString gc = "0123456789" + T("TEMPLATES/IMPO");

    // Each margin is taken off its budget and added back after fitting. With lineHeight 41, sf 2
    // and hd1 1, r is 20 and the budgets are 18 and 19; bands that fit add up to at most 40, so
    // the height becomes 41.
    const int bandA =
        std::max(FitTextHeight(sa, r - sf, hd1, font), FitTextHeight(ga, r - sf, hd1, font)) + sf;
    const int bandC =
        std::max(FitTextHeight(sc, r - hd1, sf, font), FitTextHeight(gc, r - hd1, sf, font)) + hd1;
    Metrics.height = std::max(bandA + bandC, lineHeight);

    const Ink group = MeasureInk(T("TEMPLATES/GROUP"), font);
    Metrics.groupWordTop = group.top;
    Metrics.groupWordHeight = group.height;
    Metrics.singleA = InkSet(sa, font, true);
    Metrics.groupA = InkSet(ga, font, true);
    Metrics.singleC = InkSet(sc, font, false);
    Metrics.groupC = InkSet(gc, font, false);

    // The texts are joined here as SetTemplate joins them, with two digits for the count, and the
    // widest one sets the panel width.
    int width = 0;
    for (const char* kind : {"TEMPLATES/NUP", "TEMPLATES/BOOKLET", "TEMPLATES/CALENDAR"})
        for (const char* side : {"TEMPLATES/ONESIDED", "TEMPLATES/TWOSIDED"})
            width = std::max(width, TextWidth(T(kind) + T("TEMPLATES/FREELAYOUT") + " " + T(side),
                                              font) + hd2);
    for (const char* kind :
         {"TEMPLATES/NUP", "TEMPLATES/BOOKLET", "TEMPLATES/CALENDAR", "TEMPLATES/DIFFERENT"})
        width = std::max(width, TextWidth(T("TEMPLATES/GROUP") + " " + T(kind), font) + hd2);
    width = std::max(width, TextWidth("02 " + T("TEMPLATES/POSITION") + T("TEMPLATES/AUTOPOS"),
                                      font) + hd2);
    for (const char* group : {"TEMPLATES/FREELAYOUTGROUP", "TEMPLATES/DIFFERENTLAYOUTGROUP"})
        width = std::max(width, TextWidth("02 " + T("TEMPLATES/IMPO") + T(group), font) + hd2 / 2);
    Metrics.width = width;
}

} // namespace

// The state decides first: it must be exactly 1 or 2 to get a colour by kind, and any further bit
// leads to the orange and red pair. The default-constructed third colour is invalid, which Draw
// tests before it draws the group box.
TemplInfoColours GetTemplInfoColours(const TemplCont& entry, bool coloured)
{
    if (!coloured)
        return {PanelBackground, wxColour(0, 200, 255), wxColour()};
    if (entry.state != 1 && entry.state != 2)
        return {wxColour(255, 132, 84), wxColour(200, 0, 0), wxColour()};
    switch (entry.layoutFlags & 0xF)
    {
    case TemplNup:
        return {PanelBackground, wxColour(0, 190, 255), wxColour(0, 130, 255)};
    case TemplBooklet:
        return {wxColour(255, 255, 0), wxColour(255, 194, 42), wxColour(200, 120, 0)};
    case TemplCalendar:
        return {wxColour(220, 255, 0), wxColour(0, 210, 0), wxColour(0, 150, 0)};
    default:
        return {wxColour(255, 225, 225), wxColour(227, 181, 181), wxColour(170, 120, 170)};
    }
}

void wxTemplInfo::ComputeFontAndSize(int lineHeight)
{
    if (Computed)
        return;
    Computed = true;
    wxFont font(wxFontInfo(GetInterfaceFontSize()).FaceName("Arial Narrow"));
    // The loop narrows the characters until the panel is no more than about
    // twice as wide as high. Where the toolkit cannot set a character width
    // (GTK) a step changes nothing: the loop then ends on the first step that
    // does not make the panel narrower, and never runs past its bound.
    int previousWidth = -1;
    wxSize previousPixels;
    for (FittingSteps = 0; FittingSteps < 20; ++FittingSteps)
    {
        Measure(lineHeight, font);
        // A step that narrows too much is undone: from 140 to 100, 140 exceeds 130, so the
        // previous pixel size returns. It is measured again because Metrics must describe the font
        // that is kept.
        if (previousWidth > 0 && previousWidth > 1.3 * Metrics.width && previousPixels.GetWidth() > 0)
        {
            font.SetPixelSize(previousPixels);
            Measure(lineHeight, font);
            break;
        }
        if (1.9 * Metrics.height > Metrics.width)
            break;
        if (previousWidth > 0 && Metrics.width >= previousWidth)
            break;
        previousWidth = Metrics.width;
        previousPixels = font.GetPixelSize();
        const int height = previousPixels.GetHeight();
        // Without an explicit character width the first one comes from the height: 14 / 2.8 + 0.5
        // = 5.5, so 5. Later steps take one pixel off.
        const int width = previousPixels.GetWidth() > 0 ? previousPixels.GetWidth() - 1
                                                        : static_cast<int>(height / 2.8 + 0.5);
        font.SetPixelSize(wxSize(width, height));
    }
    InfoFont = font;
}

const TemplInfoMetrics& wxTemplInfo::GetMetrics()
{
    return Metrics;
}

const wxFont& wxTemplInfo::GetInfoFont()
{
    return InfoFont;
}

int wxTemplInfo::GetFittingSteps()
{
    return FittingSteps;
}

wxTemplInfo::wxTemplInfo(wxWindow* tile, bool colours, int lineHeight)
    : wxPanel(tile, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
              "panel"),
      m_shown(wxString(), wxString(), 0), m_colours(colours)
{
    // wxAutoBufferedPaintDC in OnPaint requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(PanelBackground);
    ComputeFontAndSize(lineHeight);
    SetFont(InfoFont);
    SetMinSize(wxSize(Metrics.width, Metrics.height));
    SetMaxSize(wxSize(Metrics.width, -1));
    Bind(wxEVT_PAINT, &wxTemplInfo::OnPaint, this);
}

// State bit 1 marks a single template and bit 2 a group. A single entry has its whole first line
// in m_lineA; a group keeps its first word there and the kind in m_lineB, so that Draw can box the
// word alone. With neither bit the earlier lines stay.
void wxTemplInfo::SetTemplate(const TemplCont& entry, bool force)
{
    if (!force && entry.SameSummary(m_shown))
        return;
    m_shown = entry;
    wxString tip;
    const int kind = entry.layoutFlags & 0xF;
    if (entry.state & 1)
    {
        const bool free = (entry.layoutFlags & TemplFree) != 0;
        if (kind == TemplNup)
        {
            m_lineA = T("TEMPLATES/NUP");
            tip = SingleLineLabel(T("LAYOUT/NUP"));
        }
        else if (kind == TemplBooklet)
        {
            m_lineA = T("TEMPLATES/BOOKLET");
            tip = SingleLineLabel(T("LAYOUT/BOOKLET"));
        }
        else if (kind == TemplCalendar)
        {
            m_lineA = T("TEMPLATES/CALENDAR");
            tip = SingleLineLabel(T("LAYOUT/CALENDAR"));
        }
        if (free)
        {
            m_lineA += T("TEMPLATES/FREELAYOUT");
            tip += ", " + T("TEMPLATES/FREELAYOUTTIP");
        }
        if (entry.layoutFlags & TemplCutStack)
            tip += ", " + T("TEMPLATES/CUTSTACKTIP");
        tip += ", " + T(entry.oneSided ? "TEMPLATES/ONESIDEDTIP" : "TEMPLATES/TWOSIDEDTIP");
        m_lineA += " " + T(entry.oneSided ? "TEMPLATES/ONESIDED" : "TEMPLATES/TWOSIDED");
        tip += "\n" + (free ? FormatMsgInt(T("TEMPLATES/POSITIONTIP"), entry.rows)
                            : FormatMsgInt2(T("TEMPLATES/ROWCOLTIP"), entry.rows, entry.columns));
        m_lineC = wxString::Format("%i ", entry.rows * entry.columns) + T("TEMPLATES/POSITION");
        if (entry.autoPositions)
        {
            m_lineC += T("TEMPLATES/AUTOPOS");
            tip += T("TEMPLATES/AUTOPOSTIP");
        }
        // Cleared because a group may have been shown before, and Draw centres the first line by
        // the width of both strings.
        m_lineB.clear();
    }
    else if (entry.state & 2)
    {
        tip = FormatMsgInt(T("TEMPLATES/GROUPTIP"), entry.rows) + "\n";
        m_lineA = T("TEMPLATES/GROUP");
        if (kind == TemplNup)
        {
            m_lineB = " " + T("TEMPLATES/NUP");
            tip += SingleLineLabel(T("LAYOUT/NUP"));
        }
        else if (kind == TemplBooklet)
        {
            m_lineB = " " + T("TEMPLATES/BOOKLET");
            tip += SingleLineLabel(T("LAYOUT/BOOKLET"));
        }
        else if (kind == TemplCalendar)
        {
            m_lineB = " " + T("TEMPLATES/CALENDAR");
            tip += SingleLineLabel(T("LAYOUT/CALENDAR"));
        }
        else
        {
            m_lineB = " " + T("TEMPLATES/DIFFERENT");
            tip += T("TEMPLATES/DIFFERENTTYPETIP");
        }
        m_lineC = wxString::Format("%i %s", entry.rows, T("TEMPLATES/IMPO"));
        if (entry.layoutFlags & TemplFree)
        {
            if (entry.layoutFlags & TemplGrid)
            {
                tip += ", " + T("TEMPLATES/DIFFERENTLAYOUTTIP");
                m_lineC += T("TEMPLATES/DIFFERENTLAYOUTGROUP");
            }
            else
            {
                tip += ", " + T("TEMPLATES/FREELAYOUTTIP");
                m_lineC += T("TEMPLATES/FREELAYOUTGROUP");
            }
        }
        else
            tip += ", " + T("TEMPLATES/TABULARLAYOUTTIP");
        if ((entry.layoutFlags & TemplCutStack) && !(entry.layoutFlags & TemplNotCutStack))
            tip += ", " + T("TEMPLATES/CUTSTACKTIP");
    }
    // A missing file replaces the whole tip, while the lines built above are kept.
    if (entry.state & TemplMissing)
        tip = FormatMsgStr(T("TEMPLATES/FILENOTFOUND"), entry.path);
    m_tip = tip;
    SetToolTip(m_showTips ? m_tip : wxString());
    SetHelpText(m_tip);
    Refresh();
}

// m_tip is kept while tips are off, so switching them on needs no new SetTemplate call.
void wxTemplInfo::SetShowTips(bool show)
{
    m_showTips = show;
    SetToolTip(show ? m_tip : wxString());
}

void wxTemplInfo::SetColours(bool colours)
{
    m_colours = colours;
    Refresh();
}

void wxTemplInfo::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    // A panel lower than its minimum height is laid out at that minimum, so its text is cut off
    // rather than pushed together.
    Draw(dc, wxSize(client.GetWidth(), std::max(client.GetHeight(), GetMinSize().GetHeight())));
}

void wxTemplInfo::Draw(wxDC& dc, const wxSize& size) const
{
    const int w = size.GetWidth();
    const int h = size.GetHeight();
    const TemplInfoColours colours = GetTemplInfoColours(m_shown, m_colours);
    const int scale = GetBitmapScale();
    // Outlines are one crisp pixel, as the colours tell the kind.
    if (wxGraphicsContext* gc = dc.GetGraphicsContext())
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
    // A one-sided single template is filled on the left over white: at w 60, the first 31 columns.
    // The outline comes last, as the fills would cover it.
    if (m_shown.state == 1 && m_shown.oneSided && m_colours)
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(0, 0, w, h);
        dc.SetBrush(wxBrush(colours.fill));
        dc.DrawRectangle(0, 0, w / 2 + 1, h);
        dc.SetPen(wxPen(colours.outline, 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, w, h);
    }
    else
    {
        dc.SetPen(wxPen(colours.outline, 1));
        dc.SetBrush(wxBrush(colours.fill));
        dc.DrawRectangle(0, 0, w, h);
    }
    if (scale > 1)
    {
        dc.SetPen(wxPen(colours.outline, 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(1, 1, w - 2, h - 2);
    }

    dc.SetFont(InfoFont);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxTRANSPARENT);
    const bool single = (m_shown.state & 1) != 0;
    const TemplInkSet& setA = single ? Metrics.singleA : Metrics.groupA;
    const TemplInkSet& setC = single ? Metrics.singleC : Metrics.groupC;
    const int a = setA.height;
    int c = setC.height;
    int free = h - a - c;
    // One row of the lower line's descender counts as free space, so it may reach into the bottom
    // margin.
    if (setC.descender)
    {
        c -= 1;
        free += 1;
    }
    if (setA.descender && free / 3 > 1)
        free += 1;
    // Free rows are split between top, middle and bottom, and a single spare row goes to the side
    // of the shorter ink. With h 37, a 14 and c 13, free is 10, giving 3 above, 4 below and 3
    // between.
    const int third = free / 3;
    const int rest = free % 3;
    int above;
    int below;
    if (a > c)
    {
        above = third + (rest == 2 ? 1 : 0);
        below = third + (rest > 0 ? 1 : 0);
    }
    else
    {
        above = third + (rest > 0 ? 1 : 0);
        below = third + (rest == 2 ? 1 : 0);
    }
    const int hd1 = GetHiDpiScaled(1);
    // Beyond three scaled pixels the outer margins take the growth instead of the middle. With h
    // 40, a 14, c 13 and hd1 1, free drops from 13 to 10, giving 5 above, 5 below and 3 between.
    if (third > 3 * hd1)
    {
        free -= 3 * hd1;
        above = free / 2;
        below = free / 2 - (free % 2 ? 1 : 0);
    }

    const wxString lineAB = m_lineA + m_lineB;
    // DrawText places the line box, not the ink, so the ink's offset is subtracted; y can
    // therefore be negative.
    const int y = above - setA.top;
    const int x = (w - dc.GetTextExtent(lineAB).GetWidth()) / 2;
    if (!(m_shown.state & 2))
        dc.DrawText(m_lineA, x, y);
    else if (!m_colours || (m_shown.state & TemplMissing) || !colours.groupBox.IsOk())
        dc.DrawText(lineAB, x, y);
    else
    {
        const wxSize extent = dc.GetTextExtent(m_lineA);
        wxRect box(x - 1, std::max(y, 0), extent.GetWidth() + 2,
                   extent.GetHeight() - std::max(0, -y));
        if (box.x < 0)
        {
            box.x = 1;
            box.width -= 1;
        }
        // The box loses scale rows at top and bottom, or one less where that would leave it no
        // higher than the word's ink: at scale 1, height 14 and a 12-row word give no trim.
        const int shrink =
            Metrics.groupWordHeight >= box.height - 2 * scale ? scale - 1 : scale;
        box.y += shrink;
        box.height -= 2 * shrink;
        if ((Metrics.groupA.top < Metrics.groupWordTop && Metrics.groupWordTop > 1) ||
            (Metrics.groupA.top > 0 && box.y == 0))
        {
            box.y += 1;
            box.height -= 1;
        }
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(colours.groupBox));
        dc.DrawRectangle(box);
        dc.SetTextForeground(*wxWHITE);
        dc.DrawText(m_lineA, x, y);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(m_lineB, x + extent.GetWidth(), y);
    }
    // Placed upwards from the bottom edge, with c already less its descender row.
    const int yc = h - below - setC.top - c;
    const int xc = (w - dc.GetTextExtent(m_lineC).GetWidth()) / 2;
    dc.DrawText(m_lineC, xc, yc);
}
