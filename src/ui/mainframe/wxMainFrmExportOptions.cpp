// The main window's two ways into the export options dialog: command 3775
// and a right click on one of the export tools.

#include "wxMainFrm.h"

#include "ExportOptionsSeam.h"
#include "PointerSource.h"

#include <wx/aui/auibar.h>

namespace
{

ExportOptionsOpener exportOptionsOpener;

bool IsExportTool(int id)
{
    return id == 4008 || id == 4021 || (id >= 7517 && id <= 7519);
}

} // namespace

void SetExportOptionsOpener(ExportOptionsOpener opener)
{
    exportOptionsOpener = std::move(opener);
}

const ExportOptionsOpener& GetExportOptionsOpener()
{
    return exportOptionsOpener;
}

void wxMainFrm::OpenExportOptions(const wxPoint& position)
{
    if (exportOptionsOpener && controller)
        exportOptionsOpener(*this, *controller, position);
}

void wxMainFrm::OnExportToolRightClick(wxAuiToolBarEvent& event)
{
    if (!IsExportTool(event.GetId()))
    {
        event.Skip();
        return;
    }
    wxPoint pointer = GetPointerPosition();
    // The point (0, 0) means no position to the dialog.
    if (pointer == wxPoint(0, 0))
        pointer = wxPoint(1, 1);
    OpenExportOptions(pointer);
}
