/*
 * Answers pointer queries from an installed source function or, while none is set, from the
 * current mouse state of wxWidgets.
 */
#include "PointerSource.h"

#include <wx/utils.h>

namespace
{
PointerSourceFunction g_source = nullptr;
}

void SetPointerSource(PointerSourceFunction source)
{
    g_source = source;
}

PointerState GetPointerState()
{
    if (g_source)
        return g_source();
    const wxMouseState mouse = wxGetMouseState();
    PointerState state;
    state.position = mouse.GetPosition();
    state.leftDown = mouse.LeftIsDown();
    return state;
}
