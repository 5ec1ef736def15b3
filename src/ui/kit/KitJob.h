#pragma once
// What the kit asks of the job's controller. The controller lives above the
// kit, which holds it only as an opaque pointer (the palettes' shared one,
// the toolbar's, a colour label's caller's) and asks through these calls.
// The palette framework above the kit installs them; until it has, or for a
// null controller, the kit answers as a window without a job does.

class CProstredi;
class DataProstredi;
class Montaz;
class PredvolbyData;
class wxWindow;

struct KitJobCalls
{
    DataProstredi& (*document)(CProstredi& controller) = nullptr;
    PredvolbyData* (*settings)(CProstredi& controller) = nullptr;
    // The controller's main window; null for a job without one.
    wxWindow* (*mainWindow)(CProstredi& controller) = nullptr;
    // The job's display mode.
    int (*displayMode)(CProstredi& controller) = nullptr;
    bool (*hasVariableMarks)(CProstredi& controller) = nullptr;
    Montaz* (*currentImposition)(CProstredi& controller) = nullptr;
    // The job has no change since it was saved.
    bool (*saved)(CProstredi& controller) = nullptr;
    bool (*hasTemplateHistory)(CProstredi& controller) = nullptr;
    bool (*hasJobHistory)(CProstredi& controller) = nullptr;
    // Whether a palette item the controller rules is shown (see the
    // controller's DecidePanelItem); false when it has no rule for it.
    bool (*decidePanelItem)(CProstredi& controller, wxWindow* window, int sizeState, bool* visible) = nullptr;
};

void SetKitJobCalls(const KitJobCalls& calls);
const KitJobCalls& GetKitJobCalls();

// The calls to ask this controller through: null for a null controller or
// before they are installed.
const KitJobCalls* JobCallsFor(const CProstredi* controller);
