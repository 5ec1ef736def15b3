/*
 * Decides what the hot-folder light shows and paints the navigator's two status panels.
 * HotFolderLight is a record without a window: its calls answer whether anything changed, and the
 * caller then hands it to wxHBitmap::ShowState. The light's letter is fitted once, in the
 * constructor, and painting only places it. Both panels share the centred bitmap drawing and stay
 * in the window registry from construction to destruction.
 */
#include "StatusIcons.h"

#include "TextDraw.h"
#include "TextTable.h"
#include "WindowRegistry.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <fontconfig/fontconfig.h>

namespace
{

constexpr int LightId = 7485;
constexpr int LinkIconId = 7548;

struct LightLook
{
    int state;
    unsigned char r, g, b;
    int text;
};

// States 4 and 5 share one red, so only the text tells them apart.
const LightLook Looks[] = {
    {1, 0, 230, 0, TXT_HOT_READYTIP},        {2, 150, 0, 0, TXT_HOT_WORKINGTIP},
    {3, 0, 140, 0, TXT_HOT_WAITINGTIP},      {4, 240, 0, 0, TXT_HOT_ERRORTIP},
    {5, 240, 0, 0, TXT_HOT_EXPORTERRORTIP}, {6, 255, 150, 0, TXT_HOT_SETTINGTIP},
};

int Luma(const wxColour& c)
{
    // The weights add up to 1024, so the shift by 10 brings the result back to 0 to 255; white
    // gives 255.
    return (306 * c.Red() + 601 * c.Green() + 117 * c.Blue()) >> 10;
}

// Whether fontconfig knows a face of exactly that family.
bool HasFamily(const char* family)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    if (!pattern)
        return false;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Fontconfig answers with the nearest face when the family is not installed, so a match alone
    // proves nothing and the names are compared.
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    bool same = false;
    // Points into the match, so it has to be read before the match is destroyed.
    FcChar8* found = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch)
        same = wxString::FromUTF8(reinterpret_cast<const char*>(found)).IsSameAs(family, false);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return same;
}

void CentredBitmap(wxDC& dc, const wxWindow& window, const wxBitmap& bitmap)
{
    // Fills the whole client area because the panels' erase handlers do nothing. A bitmap larger
    // than the panel gets a negative offset and is cropped on both sides.
    const wxSize size = window.GetClientSize();
    dc.SetBrush(wxBrush(window.GetBackgroundColour()));
    dc.SetPen(wxPen(window.GetBackgroundColour()));
    dc.DrawRectangle(0, 0, size.x, size.y);
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, (size.x - bitmap.GetWidth()) / 2, (size.y - bitmap.GetHeight()) / 2,
                      true);
}

} // namespace

bool HotFolderLight::SetState(int newState)
{
    // Over an export error only 1 and 4 are refused; 2, 3 or 6 replace it.
    if (newState == 0 || newState == state ||
        (state == ExportError && (newState == 1 || newState == 4)))
        return false;
    state = newState;
    for (const LightLook& look : Looks)
    {
        if (look.state == newState)
        {
            colour = wxColour(look.r, look.g, look.b);
            text = ::GetText(look.text);
            return true;
        }
    }
    // A state without a colour of its own cannot show the toolkit's invalid
    // colour: a neutral one, and the text stays.
    colour = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    return true;
}

bool HotFolderLight::Click()
{
    if (state != ExportError)
        return false;
    // Without this reset SetState would refuse the ready state, as the export error would still be
    // standing.
    state = 0;
    return SetState(1);
}

wxFont MakeLightFont(const wxFont& base)
{
    wxFont font(base);
    font.SetFamily(wxFONTFAMILY_SWISS);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    for (const char* face : {"Liberation Sans Narrow", "DejaVu Sans Condensed"})
    {
        // Asking first leaves the swiss family set above in force when neither face is installed.
        if (HasFamily(face))
        {
            font.SetFaceName(face);
            break;
        }
    }
    return font;
}

// Tries pixel heights from 25 * s down to 10 * s + 1 (25 to 11 at scale 1) until the ink is at
// most 12 * s wide, 14 * s high and of even height. If none qualifies, the last height tried
// stays.
LetterFit FitLightLetter(const wxFont& baseFont, const wxSize& size, int s)
{
    const int W = size.x;
    const int H = size.y;
    wxBitmap canvas(2 * W + 2, 2 * H + 2, 24);
    wxMemoryDC dc(canvas);
    wxFont font(baseFont);
    dc.SetTextForeground(*wxBLACK);

    // Starts above both limits, so that the first pass measures instead of stopping.
    int inkWidth = 30 * s;
    int inkHeight = 30 * s;
    int inkLeft = 0;
    int inkTop = 0;
    wxColour first;
    wxColour last;
    LetterFit fit;
    for (int c = 25 * s; c >= 10 * s + 1; --c)
    {
        // Judges the pass before, so on a stop the stored height is the one measured. An even ink
        // height centres exactly in an even panel: 14 in 20 leaves 3 above and below.
        if (inkWidth <= 12 * s && inkHeight <= 14 * s && inkHeight % 2 == 0)
            break;
        font.SetPixelSize(wxSize(0, c));
        fit.pixelHeight = c;
        dc.SetFont(font);
        wxCoord tw = 0;
        wxCoord th = 0;
        dc.GetTextExtent("H", &tw, &th);
        // Too large for the panel: the text extent stands in for the ink, and the next smaller
        // height is tried.
        if (tw > W || th > H + 8)
        {
            inkWidth = tw;
            inkHeight = th;
            inkLeft = inkTop = 0;
            continue;
        }
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(*wxWHITE_PEN);
        dc.DrawRectangle(0, 0, 2 * W, 2 * H);
        dc.DrawText("H", 0, 0);
        // The bitmap has to be out of the DC while it is converted, and back in it for the next
        // pass.
        dc.SelectObject(wxNullBitmap);
        const wxImage image = canvas.ConvertToImage();
        dc.SelectObject(canvas);
        int left = -1;
        int right = 0;
        int top = -1;
        int bottom = 0;
        for (int y = 0; y <= th && y < image.GetHeight(); ++y)
        {
            for (int x = 0; x <= tw && x < image.GetWidth(); ++x)
            {
                const wxColour pixel(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
                if (pixel == *wxWHITE)
                    continue;
                if (top < 0)
                {
                    top = y;
                    first = pixel;
                }
                last = pixel;
                // Right and bottom lie one past the last ink pixel, so ink in columns 2 to 9 gives
                // 10 - 2 = 8.
                bottom = y + 1;
                left = left < 0 ? x : std::min(left, x);
                right = std::max(right, x + 1);
            }
        }
        // A letter without ink ends the search, as zero sizes pass the test at the top of the
        // loop.
        if (top < 0)
        {
            inkWidth = inkHeight = inkLeft = inkTop = 0;
            continue;
        }
        inkLeft = left;
        inkTop = top;
        inkWidth = right - left;
        inkHeight = bottom - top;
    }
    fit.ink = wxRect(inkLeft, inkTop, inkWidth, inkHeight);
    // Taking off the ink's own left and top centres the ink, not the text box: W 20, ink 9 wide
    // starting at 1 gives 5 - 1 = 4.
    fit.offset = wxPoint((W - inkWidth) / 2 - inkLeft, (H - inkHeight) / 2 - inkTop);
    // An odd ink width leaves a spare pixel in an even panel. It goes to the left when the first
    // ink pixel, at the top, is darker than the last, at the bottom.
    if (inkWidth % 2 == 1 && Luma(first) < Luma(last))
        ++fit.offset.x;
    return fit;
}

wxHBitmap::wxHBitmap(wxWindow* parent, const wxRBitmap& picture, const wxSize& size)
    : wxPanel(parent, LightId, wxDefaultPosition, size, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel"),
      bitmap(picture)
{
    // The buffered paint DC needs this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    RegisterWindow(this);
    letterFont = MakeLightFont(GetFont());
    fit = FitLightLetter(letterFont, size, GetBitmapScale());
    // The offset holds only for the height it was measured at, so the font has to take that
    // height.
    letterFont.SetPixelSize(wxSize(0, fit.pixelHeight));
    Bind(wxEVT_PAINT, &wxHBitmap::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}

wxHBitmap::~wxHBitmap()
{
    UnregisterWindow(this);
}

void wxHBitmap::ShowState(const HotFolderLight& light)
{
    // Copies from the record and keeps no link to it, so each change of state needs another call.
    letterColour = light.GetColour();
    SetToolTip(light.GetText());
    SetHelpText(light.GetText());
    Refresh();
    Update();
}

void wxHBitmap::Draw(wxDC& dc)
{
    // The bitmap goes first, since its background fill would wipe out the letter.
    CentredBitmap(dc, *this, bitmap);
    dc.SetFont(letterFont);
    dc.SetTextForeground(letterColour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText("H", fit.offset);
}

void wxHBitmap::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

wxLBitmap::wxLBitmap(wxWindow* parent, const wxRBitmap& picture, const wxSize& size)
    : wxPanel(parent, LinkIconId, wxDefaultPosition, size, wxTAB_TRAVERSAL | wxBORDER_NONE,
              "panel"),
      bitmap(picture)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    RegisterWindow(this);
    // Equal minimum and maximum sizes keep a sizer from stretching the icon.
    SetMinSize(size);
    SetMaxSize(size);
    Bind(wxEVT_PAINT, &wxLBitmap::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}

wxLBitmap::~wxLBitmap()
{
    UnregisterWindow(this);
}

void wxLBitmap::SetBitmap(const wxBitmap& picture)
{
    bitmap = picture;
    Refresh();
    Update();
}

void wxLBitmap::Draw(wxDC& dc)
{
    CentredBitmap(dc, *this, bitmap);
}

void wxLBitmap::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}
