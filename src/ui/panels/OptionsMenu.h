#pragma once
// The palettes' options menus and the marks palette's control menu: which
// mark-kind controls the marks palette shows, the appearance palette's
// advanced items and the docking switch. The menus are built afresh for
// every request and popped up through the kit's menu popup (MenuPopup.h),
// so that tests read the built menu and choose its items without a real
// popup.

#include "MenuPopup.h"

#include <wx/gdicmn.h>

#include <functional>

class wxMenu;
class wxWindow;

// Command ids of the menus.
namespace OptionsMenuId
{
constexpr int ShowAllControls = 7608;
constexpr int ShowAdvanced = 9105;
constexpr int CustomiseCheck = 9107;
constexpr int MarkDetails = 6005;
constexpr int MarkDetailsDefault = 6006;
// The marks palette's own control (no mark kind of its own).
constexpr int MarksOwnControl = 3820;
constexpr int FirstMarkControl = 3821;
constexpr int LastMarkControl = 3833;
constexpr int CustomMarksControl = 3833;
// The check box that switches custom-mark editing on.
constexpr int CustomMarksCheckBox = 6641;
}

// The control id that stands for a mark-kind check box; any other id
// unchanged.
int MarkControlIdFor(int checkBoxId);

// Shows a mark-kind control again (its check box id or control id).
void ShowMarkControl(int checkBoxId);
// The appearance palette shows its advanced items when the current
// imposition needs them.
void CheckAdvancedLayout();
// A marks command ran on the imposition: a kind switched on shows its
// control, and the marks palette is laid out again.
void OnMarkCommandApplied(int commandId, bool switchedOn);
// Puts the three calls where the kit and the imposition's dispatcher find
// them.
void InstallOptionsMenuHooks();

// Runs an imposition command for the menus; by default the controller's
// DoImpositionCommand (pushing an undo step and refreshing). Tests install
// their own; an empty one restores the default.
using ImpositionCommandRunner = std::function<bool(int id, int value)>;
void SetImpositionCommandRunner(ImpositionCommandRunner runner);
