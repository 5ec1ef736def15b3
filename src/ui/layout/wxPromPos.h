#pragma once
// The creep correction palette (window 3604, "ofset"): switches the
// correction of the current imposition on, sets the paper thickness or the
// total correction, the outer and inner rows, and reports the shift that
// results. Its controls only carry command ids; the main window hands their
// events to the controller, which writes the values back and refreshes the
// texts through UpdateThicknessPalette. GUI thread only.

#include "wxFrPanel.h"

class CProstredi;
class wxStaticText;
class wxWrapText;

class wxPromPos : public wxFrPanel
{
public:
    // dockState 7 puts the palette in the left column.
    wxPromPos(wxWindow* parent, CProstredi* controller, int dockState);

    // Sets the info text for the correction (in the document's unit) and,
    // when scaled differs from the label set in force, the inner row's
    // labels. True when the content needs a new layout; *relayout is then
    // set when the from-sheet row's shown state no longer matches
    // HasInnerPageShift.
    bool Update(bool scaled, bool* relayout, double correction, bool atMaximum);

    void OnCheckBox(wxCommandEvent& event);

    bool IsScaledMode() const { return scaledMode; }
    wxWrapText* GetLastLabel() const { return lastLabel; }
    wxStaticText* GetDistInLabel() const { return distInLabel; }
    wxStaticText* GetInnerEdgeLabel() const { return innerEdgeLabel; }
    wxStaticText* GetInfoText() const { return infoText; }
    int GetLabelWidth() const { return labelWidth; }

private:
    void BuildContent();
    void SetLastLabel(bool scaled);
    bool FromSheetRowDiffers() const;

    CProstredi* controller;
    bool scaledMode = false;
    int labelWidth = 0;
    wxWrapText* lastLabel = nullptr;
    wxWrapText* fromSheetLabel = nullptr;
    wxStaticText* distInLabel = nullptr;
    wxStaticText* innerEdgeLabel = nullptr;
    wxStaticText* infoText = nullptr;

    wxDECLARE_CLASS(wxPromPos);
    wxDECLARE_EVENT_TABLE();
};

// The main window's palette command for row 3104.
wxPromPos* BuildOffsetPalette(wxWindow* mainWindow, CProstredi* controller, int dockState);

// The controller's refresh of window 3604: the follow box's visibility,
// the info text and the inner row's labels, with a new layout when they
// changed. False when the palette is not open.
bool UpdateThicknessPalette(CProstredi& controller);

// Enters the palette's drawn icons "PROM_OD" and "PROM_K".
void RegisterCreepPictures();
