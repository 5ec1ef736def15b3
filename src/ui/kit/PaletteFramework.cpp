/*
 * Keeps one table of function pointers, replaced as a whole on each install, and guards the two
 * calls it forwards against null entries.
 */
#include "PaletteFramework.h"

#include "PaletteOwner.h"

namespace
{
PaletteFrameworkCalls g_calls;
}

void SetPaletteFrameworkCalls(const PaletteFrameworkCalls& calls)
{
    g_calls = calls;
}

const PaletteFrameworkCalls& GetPaletteFrameworkCalls()
{
    return g_calls;
}

bool RelayoutDocksFor(PaletteOwner* palette)
{
    if (!g_calls.relayoutPanels)
        return false;
    // A null palette counts as not floating, so the relayout is then not limited to floating ones.
    const bool floating = palette && palette->dockState == DockState::Floating;
    return g_calls.relayoutPanels(-1, DockState::Floating, false, false, false, floating, nullptr);
}

int AskPaletteQuestion(wxWindow* parent, const wxString& message, const wxString& title, int buttons,
                       const wxPoint* position)
{
    if (g_calls.askQuestion)
        return g_calls.askQuestion(parent, message, title, buttons, position);
    return 2;  // Cancel: nobody can be asked
}
