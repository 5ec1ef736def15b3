/*
 * Fills a table of callbacks that each forward one question to the CProstredi they are handed,
 * then passes the table on to the kit in a single call.
 */
#include "KitJobInstall.h"

#include "CProstredi.h"
#include "KitJob.h"

void InstallKitJobCalls()
{
    // None of the lambdas captures anything: the controller comes in as an argument, so the table
    // holds no controller and one installation serves whichever one is asked.
    KitJobCalls calls;
    calls.document = [](CProstredi& controller) -> DataProstredi& { return controller.GetDocument(); };
    calls.settings = [](CProstredi& controller) { return controller.GetSettings(); };
    calls.mainWindow = [](CProstredi& controller) { return controller.GetMainWindow(); };
    calls.displayMode = [](CProstredi& controller) { return controller.GetMode(); };
    calls.hasVariableMarks = [](CProstredi& controller) { return controller.HasVariableMarks(); };
    calls.currentImposition = [](CProstredi& controller) { return controller.GetCurrentMontaz(); };
    calls.saved = [](CProstredi& controller) { return controller.saved; };
    calls.hasTemplateHistory = [](CProstredi& controller) { return !controller.templatehistory.IsEmpty(); };
    calls.hasJobHistory = [](CProstredi& controller) { return !controller.jobhistory.IsEmpty(); };
    calls.decidePanelItem = [](CProstredi& controller, wxWindow* window, int sizeState, bool* visible)
    { return controller.DecidePanelItem(window, sizeState, visible); };
    SetKitJobCalls(calls);
}
