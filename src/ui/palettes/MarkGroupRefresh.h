#pragma once
// The palette refresh of the printer's-mark group boxes that are open, by
// their group ids 7038 to 7050. GUI thread only.

class CProstredi;

// Before the controls take their values: a box whose kind is on gets its
// content the first time; every box takes the kind's lock; the bleed box
// hides its by-bleed items while that option is on, the marks-inside box
// while the layout is not free.
void RefreshGroupBoxes(CProstredi& controller);
// After the values: each box's own state (open, locked, two-sided).
void UpdateGroupBoxStates(CProstredi& controller);
// One box by its group id; nothing when it is not open.
void RefreshGroupBox(CProstredi& controller, int groupId);
