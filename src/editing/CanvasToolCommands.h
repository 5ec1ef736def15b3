#pragma once

class Montaz;

// Command ids of the canvas tools.
inline constexpr int PageAssignToolCommand = 6559;
inline constexpr int CustomMarkToolCommand = 6641;
inline constexpr int PositionToolCommand = 6713;
// The marks command that switches the custom marks on.
inline constexpr int CustomMarksOnCommand = 3833;

// Editing modes of the controller's record.
inline constexpr int EditModePositions = 3;
inline constexpr int EditModeCustomMarks = 4;
inline constexpr int EditModePageAssign = 5;
inline constexpr int EditModeGuides = 6;

// Canvas states in which the custom-mark tool picks positions.
inline bool IsPositionPickingState(int state)
{
    return state >= 10 && state <= 12;
}

bool IsCanvasToolCommand(int id);
// Runs a tool command (6559, 6641, 6713) with its value; pushUndo tells
// whether the change deserves an undo step. False for any other id.
bool ExecuteCanvasToolCommand(Montaz& imposition, int id, bool value, bool& pushUndo);

// Positions selected on the front, or on the back of a two-sided layout.
int CountSelectedPositionsOf(const Montaz& imposition);
// Whether the custom mark shows on the side of the sheet at a place (a
// position, -1 the sheet, -2 the trim box), with the page placed there.
class CustomMark;
bool IsMarkShownAt(const Montaz& imposition, const CustomMark& mark, int sheet, bool back,
                   int place);
