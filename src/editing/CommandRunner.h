#pragma once

#include <wx/string.h>

class Montaz;

// What became of one command or field value run for the user.
struct CommandOutcome
{
    // The imposition changed.
    bool changed = false;
    // An undo step was handed to the document's controller.
    bool undoRecorded = false;
    // Its title: the command's own, else the controller's for the id.
    wxString undoTitle;
};

// Runs a menu, palette or toolbar command on the imposition as the
// controller does for the user: leaves a position-picking canvas state,
// tells the controller that the document changed (not for the view ids
// 4001 and 5234), runs the command, brings the thickness chain in line
// after a change, refreshes the views and, when the command changed the
// imposition and allows it, records one undo step through the document's
// DocumentController. A document without a controller records nothing.
CommandOutcome RunImpositionCommand(Montaz& imposition, int id, bool value);

// The same for a numeric field: stores the value by id, then as above.
CommandOutcome RunParameterCommand(Montaz& imposition, int id, double value, bool commonGap,
                                   double secondValue);

// The same for a palette control that sends only its id (the sheet
// navigator, 7389, leaves the canvas state alone).
CommandOutcome RunPanelCommand(Montaz& imposition, int id);

// The same for an integer value of a palette.
CommandOutcome RunValueCommand(Montaz& imposition, int id, int value);
