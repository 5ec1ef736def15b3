#pragma once
// The text of the main window's first status field: the automatic-rotation
// note, the mode tip, the sheet size, the positions (front and back for a
// two-sided imposition), the navigator's link status and the hot-folder
// status. The idle update rebuilds it only when one of its inputs changed.

#include <wx/string.h>

struct StatusInputs
{
    int mode = 0;           // interface mode 1, 2 or 4
    bool autoRotate = false; // the page group in view rotates by itself
    bool freeLayout = false;
    int unit = 0;           // the document's length unit
    bool twoSided = false;
    int positions = 0;
    double sheetWidth = 0.0;
    double sheetHeight = 0.0;
    wxString modeTip;       // the imposition's mode tip
    bool hasNavigator = false;
    wxString linkText;      // the navigator's link status
    wxString hotFolderText; // the hot-folder light's text
};

// The bullet between the parts, with a blank either side.
wxString StatusSeparator();

// The number that changes whenever the mode, the rotation, the layout kind,
// the unit, the sides or the position count change.
int StatusKey(const StatusInputs& inputs);

wxString BuildStatusText(const StatusInputs& inputs);

// The status text's cache: Update answers false while every input equals
// the last one built; Invalidate forces the next rewrite (a command passed
// the dispatcher).
class StatusLine
{
public:
    bool Update(const StatusInputs& inputs, wxString& text);
    void Invalidate() { key = 0; }

private:
    double width = -1.0;
    double height = -1.0;
    int key = 0;
    wxString keyText;
};
