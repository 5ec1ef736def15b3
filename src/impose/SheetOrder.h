#pragma once

class CProstredi;
class DataProstredi;

// What the sheet order asks of the controller and its main window beyond
// the document's own calls: the layout palette's show-advanced option and
// the state of the turn button. Both live above this library, so the
// controller hands the lookups down at start. Until then, and for a
// document without a controller or a worker's copy, the answers are those
// of a batch job: the advanced order controls are hidden and the turn
// button shows nothing.
struct SheetOrderServices
{
    bool (*isShowAdvanced)(const CProstredi* controller) = nullptr;
    // The state value the main window's turn button shows (0 without one).
    // Read by the layout pass on whichever thread runs it, so the answer
    // comes from a copy the button keeps, never from the window itself.
    int (*getTurnButtonState)(const CProstredi* controller) = nullptr;
};

// Replaces both lookups at once; a default-constructed record removes them.
void SetSheetOrderServices(const SheetOrderServices& services);
// The lookups installed now, so that one of them can be replaced alone.
SheetOrderServices GetSheetOrderServices();

bool IsShowAdvancedLayout(const DataProstredi* document);
int GetMainTurnButtonState(const DataProstredi* document);
