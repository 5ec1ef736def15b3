#pragma once
// The export options dialog lives in a library above the main window; the
// plug-in's assembly installs the opener that runs it. The opener brackets
// the dialog with the busy state (nothing opens while it refuses) and puts
// an accepted setting in force. Without an opener the command opens nothing.

#include <functional>

#include <wx/gdicmn.h>

class CProstredi;
class wxWindow;

// position (0, 0): none (the dialog opens where it was, or centred).
using ExportOptionsOpener = std::function<void(wxWindow& frame, CProstredi& controller, const wxPoint& position)>;
void SetExportOptionsOpener(ExportOptionsOpener opener);
const ExportOptionsOpener& GetExportOptionsOpener();
