#pragma once
// The palette controls brought in line with the current imposition, one
// control at a time. The palettes never read the imposition themselves:
// after a change the controller's sweep (InterfaceUpdates.h) pushes the
// values in through these updaters. Each finds its control by id in the
// window register and skips an id that is not registered or is registered
// with a control of another class; each compares before it applies, so that
// an unchanged value repaints and lays out nothing. GUI thread only.

#include <cstdint>

#include <wx/string.h>

class Barva;
class CProstredi;
class wxTextCtrl;
class wxWindow;

// For the controls whose shown state is no property of their own (show-on
// flags, a colour label's state code, a warning colour): true, with the
// value recorded, when the window does not show the value yet. A record
// counts only while its window lives.
bool ShowsNew(wxWindow* window, uint64_t value);

// The window and its parent are shown.
bool IsShownWithParent(const wxWindow* window);
// The window and every window up to its top-level window are shown, so
// neither it nor its palette is hidden.
bool IsShownInPalette(const wxWindow* window);

// A number field (SpinText), only when shown or forced: its value, its
// validity (a common value of the selection) and its fault tip from the
// imposition's numeric value of the id; then its enabled state.
void UpdateSpinControl(CProstredi& controller, int id, bool force);
// Enabled state from the imposition's command (6695 and 6696 by the
// position-size presets); a control whose state changed is repainted.
void UpdateEnable(CProstredi& controller, int id);
void UpdateControlEnable(CProstredi& controller, wxWindow* control, int id);
// A check box, radio button, toggle or image panel, unless forced only when
// it and its parent are shown; the value from the imposition's command, or
// for 6528/6534, 6556, 6557 and 6558 from the controller's switches.
void UpdateCheckControl(CProstredi& controller, int id, bool force);
// A three-state check box from a three-state value (0 off, 1 on, 2 mixed:
// shown undetermined) and its command's enabled state; force: also while it
// is hidden.
void UpdateThreeStateControl(CProstredi& controller, int id, int state, bool force);
// A choice or list combo from the imposition's choice value; then its
// enabled state.
void UpdateChoiceControl(CProstredi& controller, int id);
// A titled block of number fields: its lock shows the check state of the
// command id + 100.
void UpdateTextPanelControl(CProstredi& controller, int id);
// Selects the entry of a choice or list combo whose client id equals id
// (id 1 or more) or whose text equals text (id below 1); false when none
// matches.
bool SelectComboEntry(wxWindow* combo, int id, const wxString& text);
// A show-on button's label from the selected marks' show-on flags; set
// only when the flags differ from those it last showed. True when the
// label changed.
bool UpdateShowOnLabel(CProstredi& controller, int id, bool force);
// The label of show-on flags: "CUSTOM/SHOWDEFAULT" for 256 to 259, else
// the texts of the set bits joined by ", ".
wxString ShowOnText(int flags);
// Replaces an editor's text unless it holds it already. keepCursor moves
// the insertion point back to the first character that differs when the
// editor is enabled; the point never lies beyond the text. Positions count
// a line break as one character here, so countLineBreaks adds nothing.
void SetEditorText(wxTextCtrl* editor, const wxString& text, bool keepCursor, bool countLineBreaks);

// The state code of a colour label: 0 no colour of a barcode, 1 no colour,
// 2 registration, 3 black, 4 white; a spot colour's screen colour as a
// Windows colour value times 256 plus 5, another process colour's plus 6.
// It outgrows 32 bits for bluish colours. barcode: the single selected mark
// is a barcode.
uint64_t ColourLabelState(const Barva& colour, bool barcode);
// The outline (7003) or fill (any other id) colour label of the selected
// marks, only when it and its parent are shown; true when it changed.
bool UpdateColourButton(CProstredi& controller, int id);
// The booklet-alternation toggle (6512) from the selected marks' state:
// "BOOKLETALTERDIF" and off when they differ, else "BOOKLETALTER" with the
// common state; applied only on a change.
void UpdateBookletAlternation(CProstredi& controller, int id);
// The detail fields of the selected custom mark (tool state 4, one mark)
// or guide (tool state 6); full also the size and the third page's fields.
void UpdateMarkDetails(CProstredi& controller, bool full);

// The document's length or line unit for one number field, with 3
// decimals for millimetres and points and 4 for centimetres and inches;
// other unit codes leave it as it is. Redrawn only on a change.
void ApplyLengthUnit(CProstredi& controller, int id);
void ApplyLineUnit(CProstredi& controller, int id);

// Ranges of ids, first to last inclusive.
void UpdateCheckRange(CProstredi& controller, int first, int last, bool force);
void UpdateEnableRange(CProstredi& controller, int first, int last);
void UpdateSpinRange(CProstredi& controller, int first, int last, bool force);
void UpdateChoiceRange(CProstredi& controller, int first, int last);
