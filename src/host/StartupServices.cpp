#include "StartupServices.h"

#include "ApplicationEventsStartup.h"
#include "ControllerSeamsStartup.h"

#include "BarcodeDrawing.h"
#include "Barva.h"
#include "CSkupMont.h"
#include "CanvasLabels.h"
#include "CheckMessageTable.h"
#include "CommandServices.h"
#include "CustomLinked.h"
#include "CustomMarkCommands.h"
#include "DisplayScale.h"
#include "EditingServices.h"
#include "EngineEvents.h"
#include "ExportWalkStartup.h"
#include "HostServices.h"
#include "LayoutPass.h"
#include "MarkTextToken.h"
#include "MarksServices.h"
#include "Montaz.h"
#include "PageColourReplies.h"
#include "PdfFonts.h"
#include "PdfFunc.h"
#include "PredvolbyData.h"
#include "RecomputeServices.h"
#include "RequestorRoutes.h"
#include "SharedFileNames.h"
#include "SourceCheckDialogs.h"
#include "TextTable.h"
#include "UserDataFolder.h"
#include "VariableDataLinks.h"
#include "VersionText.h"
#include "XDataFile.h"

namespace host {

namespace {

int InterfaceFontSize() { return FontSize.load(); }

void ZoomImpositionToFit(Montaz& imposition) { imposition.ZoomToFit(); }

void CollectSelectedMarkLinks(Montaz& imposition, OwningArray<CustomLinked>& out)
{
    imposition.GetSelectedMarkLinks(out);
}

void UpdateLinkedMarksOf(Montaz& imposition, const OwningArray<CustomLinked>& links)
{
    imposition.UpdateLinkedMarks(links);
}

// The lower libraries only hear of the text table through these seams.
void InstallTextSources()
{
    BuildTextTable();
    SetLabelTextLookup(&GetTextForKey);
    SetColourTextLookup(&GetTextForKey);
    XDataFile::SetVersionTextSource(&GetVersionText);
    SetFontSizeSource(&InterfaceFontSize);
}

void InstallEditingEntryPoints()
{
    RecomputeServices recompute = GetRecomputeServices();
    recompute.zoomToFit = &ZoomImpositionToFit;
    SetRecomputeServices(recompute);

    MarkLinkServices links;
    links.collectSelectedMarkLinks = &CollectSelectedMarkLinks;
    links.updateLinkedMarks = &UpdateLinkedMarksOf;
    SetMarkLinkServices(links);
}

} // namespace

void PublishSharedFileNames()
{
    const DataFileNames& names = CurrentDataFileNames();
    SharedFileNames shared;
    shared.pageSizes = names.pageSizes;
    shared.marks = names.marks;
    shared.custMarks = names.customMarks;
    shared.last = names.lastState;
    shared.newTemplate = names.newTemplate;
    SharedFileNames::Set(shared);
}

void InstallStartupServices(std::thread::id guiThread)
{
    // The token table first: mark texts are read as soon as the others are
    // in.
    InitTextTokens();
    InstallTextSources();
    // The check codes must be known before the user's severities are read
    // from the settings.
    InstallCheckMessageCatalogue();
    InstallJobNavigation();
    InstallMarksServices();
    InstallBarcodeServices();
    InstallLayoutPassServices();
    InstallRecomputeServices();
    SetRecomputeGuiThread(guiThread);
    InstallEditingServices();
    InstallCommandServices();
    InstallEditingEntryPoints();
    InstallExportWalkServices();
    // Importing files sends its requests to the engine from now on.
    InstallSourceFileRequests();
    InstallWorkerAndExportServices();
    InstallVariableDataLinking();
    InstallFontCommands();
    InstallPageColourReplies();
    InstallApplicationEventSources();
    InstallControllerSeams();
    // Errors the documents library finds for a requestor (an unreadable
    // source, an image that cannot be read) reach its report or the user.
    SetRequestorErrorHandler(&ReportRequestorError);
    // Report entries of interactive use are kept for the main window; an
    // automatic job (a job run, a hot-folder job) takes its own through the
    // route of its requestor while it runs.
    InstallRequestorRoutes();
    PublishSharedFileNames();
}

} // namespace host
