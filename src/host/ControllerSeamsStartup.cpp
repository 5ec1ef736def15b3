#include "ControllerSeamsStartup.h"

#include "CProstredi.h"
#include "ControllerQuestions.h"
#include "MontazFileServices.h"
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

} // namespace

void InstallControllerSeams()
{
    MontazFileServices file;
    file.getCrossPreference = &CrossPreference;
    file.showAdvancedLayout = &ShowAdvancedLayoutOf;
    file.showPositionError = &ShowPositionErrorOf;
    SetMontazFileServices(file);
}

} // namespace host
