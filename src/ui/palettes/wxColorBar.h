#pragma once
// The row of colour buttons of a mark: no colour (or the default colour),
// black, registration colour, a process or spot colour, and optionally
// overprint. The bar only builds and lays out the buttons: each carries an id
// its owner chose (five in a row, in that order), its clicks travel up to the
// main window's command handling, and the refresh of the palette sets their
// pressed states by id. GUI thread only.

#include "ControlWrappers.h"

class wxFlexGridSizer;

class wxColorBar : public wxNFPanel
{
public:
    // noneId 0: no first button; overprintId 0: no overprint button. Small
    // bars use the small pictures; firstMeansDefault labels the first
    // button as the default colour.
    wxColorBar(wxWindow* parent, int noneId, int blackId, int registrationId, int customId, int overprintId,
               bool smallBitmaps, bool singleRow, bool firstMeansDefault);

    // One row of six columns; false without an overprint button or when
    // already so.
    bool SetSingleRow();
    // Two columns; false without an overprint button or when already so.
    bool SetTwoColumns();

    bool HasOverprint() const { return overprint; }
    wxFlexGridSizer* GetGrid() const { return grid; }

private:
    void FixSize(bool singleRow);

    wxFlexGridSizer* grid = nullptr;
    bool overprint = false;
};
