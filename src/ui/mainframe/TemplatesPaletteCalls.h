#pragma once
// What the main window asks of the templates palette, which lies above it:
// the palette table's row opens it, a template shortcut applies the
// template of its tile id, and the settings backup lets an open palette
// write its list first. The plug-in's assembly hands the calls over; an
// empty call does nothing.

#include <functional>

class CProstredi;
class wxWindow;

struct TemplatesPaletteCalls
{
    // Opens the palette with the parent and dock (7: floating) unless it
    // is open; the palette's window.
    std::function<wxWindow*(wxWindow* parent, CProstredi* controller, int dock)> build;
    // Applies the template whose tile has the id (8465 to 8564).
    std::function<void(CProstredi& controller, int tileId)> applyShortcut;
    // An open palette writes its template list into the settings.
    std::function<void()> saveState;
};

void SetTemplatesPaletteCalls(TemplatesPaletteCalls calls);
const TemplatesPaletteCalls& GetTemplatesPaletteCalls();
