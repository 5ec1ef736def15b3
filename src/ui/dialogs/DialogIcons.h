#pragma once

class wxTopLevelWindow;

// Gives a dialog the program's icon ("aaaMAIN32", normal and double size)
// once the main window has entered it; before that the dialog keeps the
// toolkit's.
void UseProgramIcons(wxTopLevelWindow& window);
