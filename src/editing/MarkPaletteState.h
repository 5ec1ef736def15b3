#pragma once

#include <wx/string.h>

// What the custom-mark palette shows of the imposition besides the settings
// of the selected mark: whether a barcode can be encoded, the mark's size
// fields, the variable-PDF toggle and whether a selected mark is missing
// from the sheet being viewed. The palette's window says which controls it
// has and what they show now, lets Montaz::UpdateMarkPaletteState fill in
// the rest, and shows the result; a control it lacks is left alone.
struct MarkPaletteState
{
    // A value shown in a spin field; uniform false shows it empty.
    struct Field
    {
        bool present = false;
        // Set when the imposition gave a value this time.
        bool updated = false;
        double value = 0.0;
        bool uniform = true;
    };

    // Any other palette is not touched.
    bool isCustomMarkPalette = true;

    // The barcode warning: label, icon and their shared tooltip.
    bool hasWarningLabel = false;
    wxString warningLabel;
    bool hasWarningIcon = false;
    bool warningIconShown = false;
    wxString warningTip;

    // The mark's width (id 6773) and height (id 6774).
    Field width;
    Field height;

    // The variable-PDF toggle.
    bool hasPdfToggle = false;
    bool pdfToggle = false;

    // The two not-on-this-sheet indicators; the second stands in for the
    // first while the first one's host is hidden.
    bool hasFirstIndicator = false;
    bool firstIndicatorHostShown = true;
    bool firstIndicatorShown = false;
    bool hasSecondIndicator = false;
    bool secondIndicatorShown = false;

    // Results for the window: the icon appeared (the palette area may need
    // a refresh), and a control was shown, hidden or toggled (the palette
    // lays itself out again).
    bool iconRevealed = false;
    bool relayout = false;
};
