#pragma once

// The mode tool of the main toolbar: which editing mode the job is in, as a
// short mode name written into a small label area of one of three base
// pictures. The names come from the language files, so the font is fitted
// to the label area by drawing them and scanning their ink.

#include "ModeToolFonts.h"

#include <array>
#include <vector>

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxMemoryDC;

// The five variants, kept in the tool's user data.
enum ModeVariant
{
    ModeAutomatic = 0,
    ModeStandard = 1,
    ModeStandardFree = 2,
    ModeExpert = 3,
    ModeExpertFree = 4,
    ModeVariantCount = 5
};

// The variant for a display mode (1, 2 or 4) and the free flag; -1 for any
// other mode.
int ModeVariantFor(int displayMode, bool free);
// The base picture, the label text key and the tip text key of a variant.
const char* ModeVariantBase(int variant);
const char* ModeVariantLabelKey(int variant);
const char* ModeVariantTipKey(int variant);
// The tool tip of a variant: the mode tool's tip with the variant's tip put
// in, without menu mnemonics and accelerator.
wxString ModeVariantToolTip(int variant);

// Where the label goes in a base picture, by the display scale kept for the
// process: (2, 4, 13, 9) up to 1.6, doubled above.
wxRect ModeLabelArea();
// The picture's size then: 16 x 15, or 32 x 30.
wxSize ModeBaseSize();

// The three bases "IDB_MODEA", "IDB_MODES" and "IDB_MODEE", drawn in code
// at the normal and the double size (the kit's pictures enter them).
void RegisterModeToolPictures();

// A label font: face, library weight and style codes, and the pixel height
// the fitting works in (the toolkit font is made at that height when the
// labels go through the device context).
struct ModeLabelFont
{
    wxString faceName;
    int weight = 92;
    int style = 90;
    int pixelHeight = 0;

    wxFont MakeFont() const;
};

// The five ink rectangles, in variant order.
using ModeLabelRects = std::array<wxRect, ModeVariantCount>;

// The ink size of the widest and the tallest of the five labels with the
// font and text size factor; sets scale to 0 when no graphics context can
// be made for the face (the labels then go through the device context).
wxSize MeasureModeLabels(wxMemoryDC& dc, double& scale, const ModeLabelFont& font, ModeLabelRects& rects);

// Fits the font to the target ink size: by the factor in graphics mode, by
// whole pixel heights through the device context. The font's pixel height
// and the factor are left at the largest that fitted.
wxSize FitModeLabelFont(wxMemoryDC& dc, double& scale, const wxSize& target, ModeLabelFont& font,
                        ModeLabelRects& rects);

// The candidate with the tallest ink, then the widest; the earlier among
// equals; -1 for none.
int PickBestFontDisp(const std::vector<FontDisp>& candidates);

// Writes the labels into the five pictures (variant order), each centred in
// the label area by its ink rectangle, in blue.
void DrawModeLabels(std::vector<wxBitmap>& bitmaps, wxMemoryDC& dc, double scale, const ModeLabelFont& font,
                    const ModeLabelRects& rects);
