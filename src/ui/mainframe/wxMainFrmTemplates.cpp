// The templates palette as the main window opens it (palette command 3125)
// and the template shortcuts (8465 to 8564) that apply a template by its
// tile id. The palette lies above this window: both go through the calls
// the plug-in's assembly hands over.

#include "wxMainFrm.h"

#include "TemplatesPaletteCalls.h"

void wxMainFrm::BuildTemplatesPalette(int dock)
{
    const TemplatesPaletteCalls& calls = GetTemplatesPaletteCalls();
    if (calls.build && controller)
        calls.build(this, controller.get(), dock);
}

void wxMainFrm::ApplyTemplateShortcut(int tileId)
{
    const TemplatesPaletteCalls& calls = GetTemplatesPaletteCalls();
    if (calls.applyShortcut && controller)
        calls.applyShortcut(*controller, tileId);
}
