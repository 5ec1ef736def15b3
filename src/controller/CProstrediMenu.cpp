// The menu commands of the main window that the controller carries out.

#include "CProstredi.h"

#include "BusyState.h"
#include "CSkupMont.h"
#include "ExportServices.h"
#include "IsXmlFile.h"
#include "VDataFile.h"
#include "XDataFile.h"

#include <memory>

#include <wx/event.h>
#include <wx/filename.h>
#include <wx/gdicmn.h>

namespace
{

constexpr int MenuOpenAsTemplate = 3706;
constexpr int MenuAppendFromTemplate = 3708;
constexpr int MenuCheckPages = 3745;

// How a command ended: a failure puts the kept document back.
enum class CommandEnd
{
    Done,
    Failed,
};

} // namespace

void CProstredi::OnMenuCommand(wxCommandEvent& event, bool /*fromContextMenu*/, wxPoint /*contextPoint*/)
{
    const int id = event.GetId();
    lastactionid = id;
    if (!mainwindow)
        return;

    // The views show the unchanged snapshot while the command edits the
    // document.
    TakeSnapshot(true);
    CommandEnd end = CommandEnd::Done;
    switch (id)
    {
    case MenuOpenAsTemplate:
    {
        wxString path;
        wxString name;
        if (!AskSaveChanges(true) || !ChooseOpenPath(true, path, name, false))
            break;
        std::unique_ptr<DataFile> file;
        if (IsXmlFile(path))
            file = std::make_unique<XDataFile>(path, false);
        else
            file = std::make_unique<VDataFile>(path, false);
        bool changed = false;
        if (!LoadImpositions(*file, name, false, false, true, &changed, false, false, true, false, false, false,
                             false))
        {
            end = CommandEnd::Failed;
            break;
        }
        lasttemplpath = wxFileName(path).GetPath();
        InvalidateLayout(true);
        mainwindow->UpdateImpositionTabs();
        PushUndo(wxS("UNDO/LOADTEMPLATE"), false);
        CheckOldFile(*file);
        break;
    }
    case MenuAppendFromTemplate:
    {
        // No save question: the job only grows. A failed append puts the
        // job back itself.
        wxString path;
        wxString name;
        if (ChooseOpenPath(true, path, name, false) && !AppendFromTemplate(path))
            end = CommandEnd::Failed;
        break;
    }
    case MenuCheckPages:
    {
        NotifyDataChanged(true);
        const bool verified = VerifySourceFiles(1, true, true);
        const ExportServices services = GetExportServices();
        if (services.cancelAllPreviewRequests)
            services.cancelAllPreviewRequests();
        if (!verified)
            end = CommandEnd::Failed;
        break;
    }
    default:
        break;
    }

    if (end == CommandEnd::Failed)
        RestoreSnapshot();
    else
    {
        DropSnapshot();
        GetBusyState().DropPendingPreviewErrors();
    }
    RefreshViews(true, true, true, false, true);
}
