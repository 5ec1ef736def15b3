#include "DockLists.h"
#include "wxFrPanel.h"

// Placeholder until the dock layout is written.

bool RelayoutPanels(int, int, bool, bool, bool, bool, wxFrPanel*) { return false; }
