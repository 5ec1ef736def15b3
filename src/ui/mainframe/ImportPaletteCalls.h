#pragma once
// What the main window asks of the variable-data palette, which lies above
// it: the palette table's row opens it, the interface sweep hands it the
// current imposition's import settings, and the navigator's link icon
// makes it show its file again. The plug-in's assembly hands the calls
// over; an empty call does nothing.

#include <functional>

class CProstredi;
class wxWindow;

struct ImportPaletteCalls
{
    // Opens the palette with the parent and dock (7: floating) unless it
    // is open.
    std::function<void(wxWindow* parent, CProstredi& controller, int dock)> build;
    // The open palette shows the current imposition's settings; force: it
    // refreshes whatever it showed before.
    std::function<void(CProstredi& controller, bool force)> update;
};

void SetImportPaletteCalls(ImportPaletteCalls calls);
const ImportPaletteCalls& GetImportPaletteCalls();
