/*
 * Measures on the screen where a check box draws its label, so that plain labels can be lined up
 * with it. A watched check box enters its id in g_calibration once drawn; CalibrateLabelBaseline
 * then captures that window, scans the image for the label's ink and keeps the result if it lies
 * near an estimate from the font. LabelBesideCheckBoxFlags reads the offset and centres labels
 * until there is one.
 */
#include "LabelBaseline.h"

#include "GtkScreen.h"
#include "WindowRegistry.h"

#include <cmath>
#include <cstdlib>

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/pen.h>
#include <wx/window.h>

namespace
{

LabelCalibration g_calibration;

class ScreenCapturer : public ReferenceCapturer
{
public:
    bool Capture(wxWindow& reference, ReferenceCapture& out) override
    {
        wxWindow* parent = reference.GetParent();
        if (!parent || !reference.IsShownOnScreen())
            return false;
        const wxRect onScreen = reference.GetScreenRect();
        if (onScreen.IsEmpty())
            return false;

        // One copy of the area, read afterwards, instead of asking the
        // screen pixel by pixel.
        wxBitmap copy(onScreen.width, onScreen.height, 24);
        {
            wxScreenDC screen;
            // Both contexts end with this scope, because a bitmap should not be read while a
            // memory DC still has it selected.
            wxMemoryDC memory(copy);
            if (!screen.IsOk() || !memory.IsOk() ||
                !memory.Blit(0, 0, onScreen.width, onScreen.height, &screen, onScreen.x,
                             onScreen.y))
                return false;
        }
        out.area = copy.ConvertToImage();
        if (!out.area.IsOk())
            return false;

        // GTK paints the parent in its theme's colour, which the
        // toolkit's background colour only approximates; a check button
        // leaves its top-left corner to the parent, so that pixel is the
        // background as the screen shows it.
        out.background = wxColour(out.area.GetRed(0, 0), out.area.GetGreen(0, 0),
                                  out.area.GetBlue(0, 0));
        // This DC only measures: FirstInkRowOfText takes its font and text extent but draws into
        // its own bitmap, so nothing appears in the parent.
        wxClientDC dc(parent);
        // The label is drawn in the check box's own font, which it
        // normally inherits from the parent.
        dc.SetFont(reference.GetFont());
        out.textInkTop = FirstInkRowOfText(dc, out.background, reference.GetLabel());
        const wxFontMetrics metrics = dc.GetFontMetrics();
        out.fontPixelHeight = metrics.height;
        out.fontAscent = metrics.ascent;
        out.screenDpiY = dc.GetPPI().y;
        return true;
    }
};

ScreenCapturer g_screenCapturer;
ReferenceCapturer* g_capturer = &g_screenCapturer;

// Compares exactly, so a faint antialiased edge counts as ink in the screen scan and in the lone
// text alike.
bool SameColour(const wxImage& image, int x, int y, const wxColour& colour)
{
    return image.GetRed(x, y) == colour.Red() && image.GetGreen(x, y) == colour.Green() &&
           image.GetBlue(x, y) == colour.Blue();
}

bool IsWhite(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 255 &&
           image.GetBlue(x, y) == 255;
}

} // namespace

LabelCalibration& GetLabelCalibration()
{
    return g_calibration;
}

void ResetLabelCalibration()
{
    g_calibration = LabelCalibration();
}

void RecordCalibrationReference(wxWindow& painted)
{
    if (g_calibration.referenceId == 0)
        g_calibration.referenceId = painted.GetId();
}

void WatchCalibrationReference(wxWindow* checkBox)
{
    if (!checkBox)
        return;
    // The window may be gone before it is ever drawn: look it up again.
    const int id = checkBox->GetId();
    CallAfterFirstDraw(checkBox, [id]() {
        if (wxWindow* window = LookupWindow(id))
            RecordCalibrationReference(*window);
    });
}

void SetReferenceCapturer(ReferenceCapturer* capturer)
{
    // Only the pointer is kept, so a replacement must outlive its use here or be withdrawn by
    // passing null.
    g_capturer = capturer ? capturer : &g_screenCapturer;
}

int ScanLabelInkTop(const wxImage& area, const wxColour& background)
{
    if (!area.IsOk())
        return -1;
    const int w = area.GetWidth();
    const int h = area.GetHeight();
    bool seenBox = false;
    bool seenGap = false;
    // With the frame in columns 2 to 15, column 16 all background and the first ink at column 20,
    // row 5, column 2 sets seenBox, column 16 sets seenGap and the result is 5. Background columns
    // left of the frame are no gap, since seenBox is still false there.
    for (int c = 0; c < w; ++c)
    {
        for (int r = 0; r < h; ++r)
        {
            const bool isBackground = SameColour(area, c, r, background);
            if (!isBackground && !IsWhite(area, c, r))
            {
                if (seenGap)
                    return r;
                // The check box's frame: the rest of this column is frame
                // or its inside.
                seenBox = true;
                break;
            }
            if (isBackground && r == h - 1 && seenBox && !seenGap)
                seenGap = true;
            if (c > 10 && !seenBox)
                return -1;
        }
    }
    return -1;
}

int EstimateLabelTopOffset(int screenDpiY, int fontPixelHeight, int fontAscent)
{
    // At 96 dpi with height 17 and ascent 14 this is 5.2 - (14 - 11.9) + 0.5 = 3.6, which the cast
    // cuts to 3.
    return static_cast<int>(std::floor(screenDpiY * 13.0) / 240.0 -
                            (fontAscent - 0.7 * fontPixelHeight) + 0.5);
}

void CalibrateLabelBaseline()
{
    LabelCalibration& state = g_calibration;
    if (state.referenceId == 0 || state.calibrated || state.attempts >= MaxCalibrationAttempts)
        return;
    wxWindow* reference = LookupWindow(state.referenceId);
    if (!reference || !reference->IsShown())
        return;
    // Counted only once the reference is found and shown, so waiting for a hidden window uses up
    // no attempt.
    ++state.attempts;

    ReferenceCapture capture;
    if (!g_capturer->Capture(*reference, capture))
        return;
    const int row = ScanLabelInkTop(capture.area, capture.background);
    if (row < 0 || capture.textInkTop < 0)
        return;
    state.labelTopOffset = row - capture.textInkTop;

    const int estimate =
        EstimateLabelTopOffset(capture.screenDpiY, capture.fontPixelHeight, capture.fontAscent);
    // With ink at row 5 on the screen and row 2 alone, the offset is 3, and an estimate of 3
    // accepts it. Ink at row 12 gives 10, which is 7 off, so the offset returns to -1 and a later
    // call may try again.
    if (std::abs(estimate - state.labelTopOffset) <= 3)
        state.calibrated = true;
    else
        state.labelTopOffset = -1;
}

int FirstInkRowOfText(wxDC& dc, const wxColour& background, const wxString& text)
{
    const wxSize extent = dc.GetTextExtent(text);
    if (extent.x <= 0 || extent.y <= 0)
        return -1;
    wxBitmap bitmap(extent.x, extent.y);
    {
        wxMemoryDC memory(bitmap);
        if (!memory.IsOk())
            return -1;
        memory.SetFont(dc.GetFont());
        memory.SetBrush(wxBrush(background));
        memory.SetPen(*wxTRANSPARENT_PEN);
        // Reaches one pixel past the bitmap so that the last row and column are filled even
        // without a pen; an unfilled pixel would pass for ink.
        memory.DrawRectangle(0, 0, extent.x + 1, extent.y + 1);
        memory.SetTextForeground(*wxBLACK);
        memory.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        memory.DrawText(text, 0, 0);
    }
    const wxImage image = bitmap.ConvertToImage();
    if (!image.IsOk())
        return -1;
    // Goes column by column like ScanLabelInkTop, so both find the top of the leftmost ink, not
    // the highest ink of the text. Only then does their difference give the label's shift.
    for (int c = 0; c < image.GetWidth(); ++c)
        for (int r = 0; r < image.GetHeight(); ++r)
            if (!SameColour(image, c, r, background))
                return r;
    return -1;
}

wxSizerFlags LabelBesideCheckBoxFlags(int labelHeight, int checkBoxHeight)
{
    // An accepted offset can still be negative, as the check allows 3 pixels either way; such a
    // label is centred too.
    const int offset = g_calibration.labelTopOffset;
    if (labelHeight < checkBoxHeight && offset >= 0)
        return wxSizerFlags().Top().Border(wxTOP, offset);
    return wxSizerFlags().CentreVertical();
}
