#pragma once
// The two picture buttons of the appearance palette's fill row. Neither
// keeps a model: the controller's refresh pushes the current imposition's
// state in after every change, and a click is a plain button command
// (6742, 6741) that the main window runs on the imposition. Every picture
// is 19 x 19 pixels. GUI thread only.

#include "ControlWrappers.h"

#include <wx/string.h>

// The fill-order button (id 6742): whether the positions fill row by row
// or column by column and from which corner, or, for a cross-folded
// booklet, the letter of its fill variant.
class wxFillButt : public wxVButton
{
public:
    explicit wxFillButt(wxWindow* parent);

    // code: 0 rows, 1 columns, 2 to 6 the other lettered variants, 7 greyed
    // but enabled, 8 disabled, 9 and above change nothing. lettered: the
    // booklet's variants are shown by letter. corner: 4 top left, 8 top
    // right, 16 bottom left, 32 bottom right (anything else counts as top
    // left). A call with the values shown already does nothing.
    void SetFillOrder(int code, bool lettered, int corner);

    // The picture names shown now, for the owner's tests.
    const wxString& GetNormalName() const { return normalName; }
    const wxString& GetDisabledName() const { return disabledName; }

private:
    void ShowNormal(const wxString& name);
    void ShowDisabled(const wxString& name);

    int code = 7;
    // 0 the last order drawn was rows, 1 columns, 7 none yet.
    int orientation = 7;
    bool lettered = false;
    int corner = 0;
    int lastCorner = 0;
    wxString normalName;
    wxString disabledName;
};

// The work-and-turn button (id 6741): how the back of a one-sided layout
// is made, and whether the grid allows only that way.
class wxToggleTurn : public wxVButton
{
public:
    explicit wxToggleTurn(wxWindow* parent);
    ~wxToggleTurn() override;

    // The state the turning button shows now, 0 while none exists. The
    // layout pass asks for it on whichever thread runs it, so the button
    // keeps this copy up to date on the interface thread instead of being
    // read there. The window has one such button (its id is registered).
    static int GetShownState();

    // code: 0 disabled, 1 work-and-tumble, 2 work-and-turn, 4 no turning,
    // plus 16 when the grid allows only that one; 32 hides the button.
    // Other codes are stored and change nothing. True when the call showed
    // or hid the button (the palette then needs a new layout).
    bool SetState(int code);
    int GetState() const { return state; }

    // The size of the normal picture, (0, 0) without one; the palette sizes
    // the neighbouring controls by it.
    wxSize GetBitmapSize() const;

    const wxString& GetNormalName() const { return normalName; }
    const wxString& GetDisabledName() const { return disabledName; }

private:
    void ShowNormal(const wxString& name);
    bool ApplyState(int code);

    int state = 64;
    wxString normalName;
    wxString disabledName;
};
