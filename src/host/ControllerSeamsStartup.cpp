#include "ControllerSeamsStartup.h"

#include "Barva.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControllerQuestions.h"
#include "CustomMarkServices.h"
#include "DataProstredi.h"
#include "DocumentData.h"
#include "MarkGroups.h"
#include "Montaz.h"
#include "MontazFileServices.h"
#include "SheetOrder.h"
#include "TextTable.h"

namespace host {

namespace {

bool CrossPreference(const CProstredi* controller)
{
    return controller->settings.Cross;
}

void ShowAdvancedLayoutOf(CProstredi* controller)
{
    // The layout palette, once built, reads the switch when it chooses its
    // controls.
    controller->advancedlayout = true;
}

void ShowPositionErrorOf(CProstredi* controller)
{
    ControllerQuestion box;
    box.parent = controller->GetMainWindow();
    box.messageId = 3;
    box.standardButtons = QuestionOk;
    box.message = GetTextForKey("MSG/POSERROR");
    box.title = GetTextForKey("MSG/ERROR");
    AskControllerQuestion(box, QuestionOk);
}

CSkupMont* JobOf(const Montaz* imposition)
{
    return imposition && imposition->document ? imposition->document->GetSkupMont() : nullptr;
}

// A mark's spot colour takes the job's definition of its separation.
bool MatchJobColour(Montaz* imposition, const Barva& colour, Barva& out)
{
    const CSkupMont* job = JobOf(imposition);
    if (!job)
        return false;
    Barva matched = colour;
    if (!job->ResolveColour(matched))
        return false;
    out = matched;
    return true;
}

// A mark that no longer shows a PDF may leave a file nobody uses in the
// job's table.
void UpdateJobMarkFileList(Montaz* imposition)
{
    if (CSkupMont* job = JobOf(imposition))
        job->PruneMarkFiles();
}

// The preferences' date format of the controller that owns the
// imposition's document: the printed dates of the information text and of
// "[DATE]" follow it.
wxString PreferredDateFormat(const Montaz* imposition)
{
    const DataProstredi* document = imposition ? imposition->document : nullptr;
    const CProstredi* controller = document ? document->GetController() : nullptr;
    return controller ? controller->settings.GetDateFormat() : wxString();
}

// An imposition command with an int value, for the document; 1 when it
// changed the imposition.
int RunImpositionCommand(Montaz& imposition, int command, int value)
{
    wxString undoText;
    bool pushUndo = true;
    return imposition.ExecuteCommand(command, value != 0, undoText, pushUndo) ? 1 : 0;
}

} // namespace

void InstallControllerSeams()
{
    MontazFileServices file;
    file.getCrossPreference = &CrossPreference;
    file.showAdvancedLayout = &ShowAdvancedLayoutOf;
    file.showPositionError = &ShowPositionErrorOf;
    SetMontazFileServices(file);

    // The turn button's state is the main window's: its builder installs
    // that lookup, which is kept here whichever comes first.
    SheetOrderServices order = GetSheetOrderServices();
    order.isShowAdvanced = [](const CProstredi* controller) { return controller->IsShowAdvancedLayout(); };
    SetSheetOrderServices(order);

    // The font entry points of the record are not the job's: keep whatever
    // is installed there.
    CustomMarkServices marks = GetCustomMarkServices();
    marks.matchJobColour = &MatchJobColour;
    marks.updateMarkFileList = &UpdateJobMarkFileList;
    SetCustomMarkServices(marks);

    SetInfoDateFormatSource(&PreferredDateFormat);

    // The document switches slow automatic layouts off through the
    // imposition's own command.
    ImpositionWork work;
    work.executeCommand = &RunImpositionCommand;
    SetImpositionWork(work);
}

} // namespace host
