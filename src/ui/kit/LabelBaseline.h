#pragma once

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/string.h>

class wxDC;
class wxWindow;

// Where a native check box draws its label, so that a plain label beside a
// check box can share its baseline. Measured once on the screen, on the
// first reference check box that gets painted; the offset then holds for
// the whole process. GUI thread only; plain globals without locks.

struct LabelCalibration
{
    // Window id of the check box to measure; 0 while none has been painted.
    int referenceId = 0;
    // Measurements started, at most MaxCalibrationAttempts.
    int attempts = 0;
    // The offset passed its plausibility check: no more attempts.
    bool calibrated = false;
    // Pixels from the top of the check box to the top of its label's ink,
    // less the ink top of the same text drawn at y = 0; -1 while unknown.
    int labelTopOffset = -1;
};

constexpr int MaxCalibrationAttempts = 10;

// The process-wide state, read directly by the labels that use the offset.
LabelCalibration& GetLabelCalibration();
// Back to the state at start (tests start each case from it).
void ResetLabelCalibration();

// The first painted window of those watched becomes the reference: its id
// is stored unless one is stored already.
void RecordCalibrationReference(wxWindow& painted);
// Watches a check box: the first time GTK draws it, it is recorded as
// above. The drawing goes on unchanged.
void WatchCalibrationReference(wxWindow* checkBox);

// What one measurement reads off the screen.
struct ReferenceCapture
{
    // The reference window's rectangle as it is on the screen.
    wxImage area;
    // The background colour of the reference window's parent.
    wxColour background;
    // FirstInkRowOfText of the reference's label; -1 without ink.
    int textInkTop = -1;
    // Font metrics of the label and the screen's vertical resolution.
    int fontPixelHeight = 0;
    int fontAscent = 0;
    int screenDpiY = 96;
};

// The seam between the measurement and the screen, which tests replace.
class ReferenceCapturer
{
public:
    virtual ~ReferenceCapturer() = default;
    // False when the screen cannot be read (not mapped, another backend).
    virtual bool Capture(wxWindow& reference, ReferenceCapture& out) = 0;
};

// The capturer the measurement uses; null restores the screen's.
void SetReferenceCapturer(ReferenceCapturer* capturer);

// One measurement attempt. Does nothing without a reference, once
// calibrated, after the last attempt, or while the reference is missing or
// hidden. Every failure is silent and leaves the offset unknown.
void CalibrateLabelBaseline();

// The row of the first pixel (columns from the left, each from the top)
// that differs from the background when the text is drawn alone in black
// on it in the device context's font; -1 when there is none.
int FirstInkRowOfText(wxDC& dc, const wxColour& background, const wxString& text);

// The scan of a captured check box: past the box's frame (pixels neither
// background nor white), past a column that ends on background, the row of
// the label's first ink. -1 when the frame never ends on background, or no
// frame shows within the first twelve columns.
int ScanLabelInkTop(const wxImage& area, const wxColour& background);

// The offset expected from the font: 13/240 inch less the ascent's part
// above 0.7 of the font's height, rounded.
int EstimateLabelTopOffset(int screenDpiY, int fontPixelHeight, int fontAscent);

// How a plain label of the given height sits beside a check box of the
// given height: top-aligned with a top border of the offset when the label
// is lower than the check box and the offset is known, otherwise centred.
wxSizerFlags LabelBesideCheckBoxFlags(int labelHeight, int checkBoxHeight);
