#pragma once
// The controller's pushes into the custom-mark editor's picture buttons and
// into every rotation selector that exists (the editor's and the text
// details palette's), part of its refresh of the editor. A control that is
// not open is skipped. GUI thread only.

class CProstredi;

// The printing button (7825) takes the selected marks' printing flags, the
// rotate-with-sheet toggle (6640) whether they turn with the sheet, and the
// rotation selectors (6662 to 6666, 6674) the edited mark's rotation.
void UpdateMarkButtons(CProstredi& controller);
