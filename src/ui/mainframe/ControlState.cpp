/*
 * Brings the controls of the palettes in line with the controller and the current imposition. An
 * updater takes a window id, finds the control through LookupWindow, asks for the value behind
 * that id and passes over an id whose window is absent or of another class. The check, spin and
 * choice updaters normally end in UpdateControlEnable, which handles the enabled state apart from
 * the value. Controls whose state cannot be read back share one table of last shown values;
 * ShowsNew both tests and records there, so it has to come after the visibility tests. Updaters
 * that read the imposition use it untested, so one must be current.
 */
#include "ControlState.h"

#include "BarcodeOptions.h"
#include "Barva.h"
#include "CProstredi.h"
#include "ControlWrappers.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "Krizky.h"
#include "Montaz.h"
#include "SpinText.h"
#include "TextTable.h"
#include "UpperWindowCalls.h"
#include "WindowRegistry.h"
#include "wxRBitmap.h"
#include "wxTextPanel.h"
#include "wxVButPanel.h"
#include "wxPCheckBox.h"
#include "wxVComboCtrl.h"
#include "wxWrapText.h"

#include <map>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/weakref.h>

namespace
{

// Tool numbers as GetToolState of the main window reports them. UpdateMarkDetails works only under
// these two, and the toggle 6641 is down only under the first.
constexpr int MarkEditing = 4;
constexpr int GuideEditing = 6;

// What a control showed last, for the controls whose state is no property
// of their own (the show-on flags, a colour label's state code, the
// booklet-alternation state). An entry counts only while its window lives.
struct Shown
{
    // Turns null by itself when the window is destroyed, so a later window that gets the same id,
    // or even the same address, is not mistaken for the one recorded.
    wxWeakRef<wxWindow> window;
    uint64_t value = 0;
};

// One entry per window id, made on first use and kept from then on. There is no lock, so callers
// stay on one thread.
std::map<int, Shown>& ShownValues()
{
    static std::map<int, Shown> values;
    return values;
}

} // namespace

// Tells whether the value differs from the one last recorded for this window, and records it in
// the same step. A caller that gets true has to go on and show the value, since the next call with
// it returns false. The window must not be null. The id has a single slot, so one control cannot
// track two separate values here.
bool ShowsNew(wxWindow* window, uint64_t value)
{
    Shown& entry = ShownValues()[window->GetId()];
    if (entry.window.get() == window && entry.value == value)
        return false;
    entry.window = window;
    entry.value = value;
    return true;
}

namespace
{

// Null both when no window has the id and when the window is of another class, so callers need one
// test for the two cases.
template <class Control> Control* Find(int id)
{
    return dynamic_cast<Control*>(LookupWindow(id));
}

// The toggles that show their state by their background as well.
bool IsHighlightedToggle(int id) { return id == 6507 || id == 6559 || id == 6641; }

// Covers the ids whose value lives in the controller itself rather than in the imposition. On
// false, value is left untouched and the caller has to look elsewhere.
bool ControllerSwitch(const CProstredi& controller, int id, bool& value)
{
    switch (id)
    {
    case 6528:
    case 6534:
        value = controller.linemarks;
        return true;
    case 6556:
        value = controller.navigatorpreviews;
        return true;
    case 6557:
    case 6558:
        // The two ids are consecutive and index the array directly: 6557 reads entry 0 and 6558
        // entry 1.
        value = controller.colourswitches[id - 6557];
        return true;
    default:
        return false;
    }
}

// Both arguments are text table keys, not texts; the translated lines are joined by a line break
// into one tip.
wxString JoinTips(const char* first, const char* second)
{
    return GetTextForKey(wxString::FromAscii(first)) + wxS("\n") + GetTextForKey(wxString::FromAscii(second));
}

// Windows stores a colour as red in the low byte, then green and blue.
uint64_t ColourRef(const wxColour& colour)
{
    // Red 10, green 20 and blue 30 give 10 + 20 * 256 + 30 * 65536 = 1971210. The result fits in
    // 24 bits, which ColourLabelState relies on when it puts a code below it.
    return static_cast<uint64_t>(colour.Red()) | static_cast<uint64_t>(colour.Green()) << 8 |
           static_cast<uint64_t>(colour.Blue()) << 16;
}

// Whether a colour name shows padded on its colour: as the label's
// ShowColourName decides, a dark colour against a light palette is drawn as
// text, unpadded.
bool IsPaddedOn(const wxWindow& label, const wxColour& colour)
{
    // Without a parent the background counts as 255. A colour is then padded from brightness 190
    // upwards, so 200 is padded and 100 is not. On a background below 65 the limit turns negative
    // and dark colours are padded too.
    const int background = label.GetParent() ? GetColourBrightness(label.GetParent()->GetBackgroundColour()) : 255;
    return GetColourBrightness(colour) >= background - 65;
}

// Callers have to test for null, which they take to mean that there is no single selected mark.
const CustomMark* SingleMark(const Montaz& m)
{
    return m.GetKrizky().GetCustomMarks().GetSingleSelected();
}

} // namespace

// Looks one level up only: a hidden grandparent goes unnoticed. IsShownInPalette is the stricter
// test. A null window counts as hidden, and a window without a parent answers for itself.
bool IsShownWithParent(const wxWindow* window)
{
    if (!window || !window->IsShown())
        return false;
    const wxWindow* parent = window->GetParent();
    return !parent || parent->IsShown();
}

// Climbs from the window to its top-level window, that one included, and fails at the first hidden
// level. It stops there because the owner of a floating palette has no say in whether the
// palette's controls are visible.
bool IsShownInPalette(const wxWindow* window)
{
    for (const wxWindow* w = window; w; w = w->GetParent())
    {
        if (!w->IsShown())
            return false;
        if (w->IsTopLevel())
            break;
    }
    return window != nullptr;
}

// Does nothing when the controller has no opinion on the id, so the control then keeps its present
// state.
void UpdateControlEnable(CProstredi& controller, wxWindow* control, int id)
{
    bool enabled = true;
    if (!control || !controller.GetControlEnable(id, enabled))
        return;
    // Compares the control's own flag. IsEnabled would also be false under a disabled parent, and
    // a control that is enabled itself would then be enabled and repainted again on each pass.
    if (control->IsThisEnabled() == enabled)
        return;
    control->Enable(enabled);
    control->Refresh();
}

void UpdateEnable(CProstredi& controller, int id)
{
    if (wxWindow* control = LookupWindow(id))
        UpdateControlEnable(controller, control, id);
}

// Shows the imposition's number for the id, together with whether it is uniform and an optional
// tip. With force a hidden field is filled too. If the imposition has no value for the id the
// number stays, but the enabled state is still brought up to date.
void UpdateSpinControl(CProstredi& controller, int id, bool force)
{
    auto* field = Find<SpinText>(id);
    if (!field || (!force && !IsShownInPalette(field)))
        return;
    double value = 0.0;
    bool uniform = true;
    wxString tip;
    if (controller.GetCurrentMontaz()->GetParameterValue(id, value, uniform, &tip, id))
        field->SetValue(value, uniform, tip.empty() ? nullptr : &tip);
    UpdateControlEnable(controller, field, id);
}

namespace
{
// The on-background box of the custom-mark editor shows a selection whose
// marks differ in its third state. False for every other box, whose third
// state (where it has one) is its own.
bool MixedMarksCheck(CProstredi& controller, int id, bool value, wxCheckBoxState& state)
{
    if (id != 6519)
        return false;
    // A selection background of 2 stands for marks that differ; otherwise the caller's value
    // decides between on and off.
    const CustomMarks& marks = controller.GetCurrentMontaz()->GetKrizky().GetCustomMarks();
    state = marks.GetSelectionBackground() == 2 ? wxCHK_UNDETERMINED
            : value                             ? wxCHK_CHECKED
                                                : wxCHK_UNCHECKED;
    return true;
}

// The toolkit's plain setter leaves a GTK box that shows the third state
// undetermined: the state is always set through the three-state setter,
// which a palette check box wraps to keep its element state with it. A two-
// state box shows a mixed state as off.
void ShowCheckState(wxCheckBox& box, wxCheckBoxState state)
{
    // The toolkit accepts the undetermined state only from a box created with three states, so a
    // two-state box has to go through the plain setter.
    if (!box.Is3State())
    {
        if (box.GetValue() != (state == wxCHK_CHECKED))
            box.SetValue(state == wxCHK_CHECKED);
        return;
    }
    if (box.Get3StateValue() == state)
        return;
    if (auto* palette = dynamic_cast<wxPCheckBox*>(&box))
        palette->SetThreeStateValue(state);
    else
        box.Set3StateValue(state);
}
} // namespace

// For boxes whose state the caller has already worked out: 2 shows as undetermined, 0 as off, and
// any other number, negative ones included, as on.
void UpdateThreeStateControl(CProstredi& controller, int id, int state, bool force)
{
    wxWindow* control = LookupWindow(id);
    auto* box = dynamic_cast<wxCheckBox*>(control);
    if (!box || (!force && !IsShownWithParent(control)))
        return;
    ShowCheckState(*box, state == 2 ? wxCHK_UNDETERMINED : state != 0 ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    UpdateControlEnable(controller, control, id);
}

// Looks for the value in three places in turn: the controller's own switches, the tool in force
// for the toggle 6641, then the imposition's command checks. The first that knows the id wins. The
// value is then written in the way the control's class needs, and only where it differs from what
// is shown.
void UpdateCheckControl(CProstredi& controller, int id, bool force)
{
    wxWindow* control = LookupWindow(id);
    if (!control || (!force && !IsShownWithParent(control)))
        return;
    bool value = false;
    bool known = ControllerSwitch(controller, id, value);
    // This toggle mirrors the mark tool, so it follows the main window and not the document.
    // Without a main window it shows as up. A control of another class under this id falls through
    // to the imposition.
    if (!known && id == 6641 && dynamic_cast<wxToggleButton*>(control))
    {
        value = controller.GetMainFrame() && controller.GetMainFrame()->GetToolState() == MarkEditing;
        known = true;
    }
    if (!known)
        known = controller.GetCurrentMontaz()->GetCommandCheck(id, value);
    if (!known)
    {
        // No value to show; the enabled state still follows its command.
        if (dynamic_cast<wxCheckBox*>(control) || dynamic_cast<wxRadioButton*>(control) ||
            dynamic_cast<wxToggleButton*>(control) || dynamic_cast<wxVButPanel*>(control))
            UpdateControlEnable(controller, control, id);
        return;
    }
    if (auto* box = dynamic_cast<wxCheckBox*>(control))
    {
        // The on or off state is set first because MixedMarksCheck leaves it alone for ids other
        // than 6519; its result can therefore be ignored.
        wxCheckBoxState state = value ? wxCHK_CHECKED : wxCHK_UNCHECKED;
        if (box->Is3State())
        {
            MixedMarksCheck(controller, id, value, state);
            ShowCheckState(*box, state);
        }
        else if (box->GetValue() != value)
            box->SetValue(value);
    }
    else if (auto* radio = dynamic_cast<wxRadioButton*>(control))
    {
        if (radio->GetValue() != value)
            radio->SetValue(value);
    }
    else if (auto* toggle = dynamic_cast<wxToggleButton*>(control))
    {
        if (toggle->GetValue() != value)
        {
            toggle->SetValue(value);
            if (IsHighlightedToggle(id))
            {
                // The null colour gives the toggle its default background back. The colour changes
                // only together with the value, so the two stay in step.
                toggle->SetBackgroundColour(value ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)
                                                  : wxNullColour);
                toggle->Refresh();
            }
        }
    }
    else if (auto* panel = dynamic_cast<wxVButPanel*>(control))
    {
        if (panel->value != value)
            panel->SetValue(value);
    }
    else
        return;
    UpdateControlEnable(controller, control, id);
}

// Selects by number when id is 1 or more, otherwise by exact label, and the first match wins. True
// means the entry exists, even if it was selected already; false leaves the selection as it was,
// so clearing it is up to the caller.
bool SelectComboEntry(wxWindow* window, int id, const wxString& text)
{
    if (auto* combo = dynamic_cast<wxVComboCtrl*>(window))
    {
        wxVComboPopup* popup = combo->GetPopup();
        for (int i = 0; popup && i < combo->GetCount(); ++i)
        {
            if (id >= 1 ? popup->GetItemId(i) == id : popup->GetItemLabel(i) == text)
            {
                if (combo->GetSelection() != i)
                    combo->SetSelection(i);
                return true;
            }
        }
        return false;
    }
    if (auto* choice = dynamic_cast<wxChoice*>(window))
    {
        for (unsigned i = 0; i < choice->GetCount(); ++i)
        {
            // Client numbers are stored as pointers, hence the cast back. The untyped-data test
            // comes first because reading client data is valid only for a list that holds it.
            const bool match =
                id >= 1 ? choice->HasClientUntypedData() &&
                              static_cast<int>(reinterpret_cast<wxIntPtr>(choice->GetClientData(i))) == id
                        : choice->GetString(i) == text;
            if (match)
            {
                if (choice->GetSelection() != static_cast<int>(i))
                    choice->SetSelection(static_cast<int>(i));
                return true;
            }
        }
    }
    return false;
}

// Shows a numeric choice, where the meaning of the number depends on the list: an entry's own
// number, the code in its client object, or the plain row. A value that matches nothing clears the
// selection, so that no stale entry stays visible. For combos selected by number, values below 1
// are passed on as -1, which cannot match an entry number.
void UpdateChoiceControl(CProstredi& controller, int id)
{
    wxWindow* control = LookupWindow(id);
    int value = 0;
    if (!control || !controller.GetCurrentMontaz()->GetChoiceValue(id, value))
        return;
    // An optional hook may show the value in its own way. When it returns true the rest is
    // skipped, the enabled state included.
    if (const auto& kinds = GetMarkPaletteCalls().updateKindButtons)
        if (kinds(control, controller, value))
            return;
    if (auto* combo = dynamic_cast<wxVComboCtrl*>(control))
    {
        // Two combos list plain entries: the value is the row.
        if (id == 6667 || id == 6669)
        {
            // Rows count from 0: with three entries, value 2 selects the last one, while 3 or -1
            // selects none.
            const int row = value >= 0 && value < combo->GetCount() ? value : -1;
            if (combo->GetSelection() != row)
                combo->SetSelection(row);
        }
        else if (!SelectComboEntry(combo, value < 1 ? -1 : value, wxString()) && combo->GetSelection() != -1)
            combo->SetSelection(-1);
    }
    else if (auto* choice = dynamic_cast<wxChoice*>(control))
    {
        // A choice with client numbers selects by number, a plain one by row.
        if (choice->HasClientUntypedData())
        {
            if (!SelectComboEntry(choice, value, wxString()) && choice->GetSelection() != wxNOT_FOUND)
                choice->SetSelection(wxNOT_FOUND);
        }
        else if (choice->HasClientObjectData())
        {
            // Items that carry their code (the symbology list, sorted by
            // name) select by the code; none matches: no item.
            int row = wxNOT_FOUND;
            // The row test in the loop condition ends the search at the first match.
            for (unsigned i = 0; i < choice->GetCount() && row == wxNOT_FOUND; ++i)
                if (auto* code = dynamic_cast<DataComboIndex*>(choice->GetClientObject(i));
                    code && code->index == value)
                    row = static_cast<int>(i);
            if (choice->GetSelection() != row)
                choice->SetSelection(row);
        }
        else
        {
            const int row = value >= 0 && value < static_cast<int>(choice->GetCount()) ? value : wxNOT_FOUND;
            if (choice->GetSelection() != row)
                choice->SetSelection(row);
        }
    }
    else
        return;
    UpdateControlEnable(controller, control, id);
}

// The lock state is kept as a command check under the panel's id plus 100. The panel is repainted
// only when SetLocked returns true.
void UpdateTextPanelControl(CProstredi& controller, int id)
{
    auto* panel = Find<wxTextPanel>(id);
    bool locked = false;
    if (!panel || !controller.GetCurrentMontaz()->GetCommandCheck(id + 100, locked))
        return;
    if (panel->SetLocked(locked))
        panel->Refresh();
}

// Turns show-on flags into a list of translated names. Flags 5 have bits 0 and 2 set and give the
// front and all-sheets texts, joined by a comma; 0 gives an empty text.
wxString ShowOnText(int flags)
{
    // Bit 8 alone or with the two lowest bits means the default. With a higher bit as well, such
    // as 260, the normal list is built and bit 8 adds nothing to it.
    if (flags >= 256 && flags <= 259)
        return GetTextForKey(wxS("CUSTOM/SHOWDEFAULT"));
    // The position in the table is the bit number, so the order must not change.
    static const char* const keys[] = {"MARKSDET/BTNSHOWFRONT",          "MARKSDET/BTNSHOWBACK",
                                       "MARKSDET/BTNSHOWALLSHEETS",      "MARKSDET/BTNSHOWFIRSTSHEET",
                                       "MARKSDET/BTNSHOWLASTSHEET",      "MARKSDET/BTNSHOWFIRSTSHEETGROUP",
                                       "MARKSDET/BTNSHOWLASTSHEETGROUP"};
    wxString text;
    for (int bit = 0; bit < 7; ++bit)
    {
        if ((flags & (1 << bit)) == 0)
            continue;
        if (!text.empty())
            text += wxS(", ");
        text += GetTextForKey(wxString::FromAscii(keys[bit]));
    }
    return text;
}

// Returns true only when the visible text really changed. With force a hidden button is updated
// too, but flags already recorded for it still end the call early.
bool UpdateShowOnLabel(CProstredi& controller, int id, bool force)
{
    wxWindow* button = LookupWindow(id);
    auto* plain = dynamic_cast<wxButton*>(button);
    auto* wrap = dynamic_cast<wxWrapText*>(button);
    if ((!plain && !wrap) || (!force && !IsShownWithParent(button)))
        return false;
    int flags = 0;
    if (!controller.GetCurrentMontaz()->GetKrizky().GetIntValue(id, &flags))
        return false;
    // The cast through 32 bits keeps a negative flag value from being sign-extended to 64 bits.
    if (!ShowsNew(button, static_cast<uint32_t>(flags)))
        return false;
    // Only 6702 puts a prefix before the list; elsewhere the list starts the label and gets a
    // capital first letter.
    wxString label = ShowOnText(flags);
    if (id == 6702)
        label = GetTextForKey(wxS("CUSTOM/SHOWONPREFIX")) + wxS(" ") + label;
    else if (!label.empty())
        label = label.Left(1).Upper() + label.Mid(1);
    const wxString shown = wrap ? wrap->GetText() : button->GetLabel();
    if (shown == label)
        return false;
    if (wrap)
        wrap->SetText(label);
    else
        plain->SetLabel(label);
    return true;
}

// Replaces the text without sending a text event, as ChangeValue does not raise one, so the change
// is not taken for typing. An equal text leaves the editor and its cursor untouched.
void SetEditorText(wxTextCtrl* editor, const wxString& text, bool keepCursor, bool countLineBreaks)
{
    if (!editor)
        return;
    const wxString old = editor->GetValue();
    if (old == text)
        return;
    // Has to be read before the text is replaced, because ChangeValue moves the cursor to the
    // start.
    long point = editor->GetInsertionPoint();
    if (keepCursor && editor->IsEnabled())
    {
        // Finds the first position where the texts differ and pulls the cursor back to it if it
        // stood further on. From "abcdef" to "abXdef" that is 2: a cursor at 5 moves to 2, one at
        // 1 stays.
        size_t differs = 0;
        while (differs < old.length() && differs < text.length() && old[differs] == text[differs])
            ++differs;
        if (static_cast<long>(differs) < point)
            point = static_cast<long>(differs);
        // The toolkit counts a line break as one position, as the text
        // does: countLineBreaks has nothing to add here.
        (void)countLineBreaks;
    }
    // Not frozen around the change: freezing a multi-line text control on
    // GTK parks its text on a scratch buffer until the thaw, and the text
    // view then keeps lines of that buffer until its next idle pass, so a
    // further change before the event loop runs (a second sweep in one
    // handler) brings the toolkit down. Nothing is painted between the two
    // calls here anyway: drawing waits for the event loop.
    editor->ChangeValue(text);
    // The new text may be shorter than the old one, so the cursor is held to its end.
    editor->SetInsertionPoint(point > editor->GetLastPosition() ? editor->GetLastPosition() : point);
}

// Packs what a colour label shows into one number that ShowsNew can compare. Values 0 to 4 are
// fixed states; otherwise the low byte is 5 for a spot colour or 6 for a process mix, with the
// screen colour above it. A pure red spot colour gives 255 * 256 + 5 = 65285. The order of the
// tests matters: a spot colour is settled before black and white are considered.
uint64_t ColourLabelState(const Barva& colour, bool barcode)
{
    if (colour.IsNone())
        return barcode ? 0 : 1;
    if (colour.IsRegistration() || colour.GetName() == wxS("All"))
        return 2;
    if (!colour.IsProcessColour())
        return ColourRef(colour.GetScreenColour()) * 256 + 5;
    if (colour.IsBlack())
        return 3;
    if (colour.IsWhite())
        return 4;
    return ColourRef(colour.GetScreenColour()) * 256 + 6;
}

// Returns true only when the label took on a new state. A change of the spot name alone is shown
// too, but returns false.
bool UpdateColourButton(CProstredi& controller, int id)
{
    auto* label = Find<wxWrapText>(id);
    if (!label || !IsShownWithParent(label))
        return false;
    const Montaz& m = *controller.GetCurrentMontaz();
    const Krizky& marks = m.GetKrizky();
    const bool outline = id == 7003;
    const Barva colour = outline ? marks.GetSelectionOutlineColour() : marks.GetSelectionFillColour();
    const CustomMark* single = SingleMark(m);
    // A barcode without a colour gets state 0 instead of 1, so that it reads as no colour even on
    // the outline label.
    const bool barcode = single && single->GetKind() == 1024;
    // No colour is told only of one selected mark.
    if (colour.IsNone() && !single)
        return false;
    const uint64_t state = ColourLabelState(colour, barcode);
    const bool spot = (state & 0xFF) == 5 && state > 255;
    // The state holds the screen colour but not the name, so two spot colours that look alike give
    // the same state. That is why a spot label has its name set again here.
    if (!ShowsNew(label, state))
    {
        if (!spot)
            return false;
        // The screen colour is the same; the name may not be.
        if (label->SetColourName(&controller, colour.GetName(), IsPaddedOn(*label, colour.GetScreenColour())))
            controller.GetMainWindow()->Thaw();
        return false;
    }
    // The neutral swatch stays for no colour, registration and black; white and the remaining
    // colours replace it below.
    const wxColour inactive = wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVEBORDER);
    wxString text;
    wxColour swatch = inactive;
    switch (state)
    {
    case 0:
        text = GetTextForKey(wxS("CUSTOM/NOCOLOR"));
        break;
    case 1:
        text = GetTextForKey(outline ? wxS("CUSTOM/NOOUTLINE") : wxS("CUSTOM/NOCOLOR"));
        break;
    case 2:
        text = GetTextForKey(wxS("CUSTOM/REGISTRATION"));
        break;
    case 3:
        text = GetTextForKey(wxS("CUSTOM/BLACK"));
        break;
    case 4:
        text = GetTextForKey(wxS("CUSTOM/CUSTOMWHITE"));
        swatch = *wxWHITE;
        break;
    default:
        text = spot ? colour.GetName() : GetTextForKey(wxS("CUSTOM/CUSTOMCOLOR"));
        swatch = colour.GetScreenColour();
        break;
    }
    // The toolkit counts Freeze and Thaw in pairs, so the main window is thawed only when the
    // label reports true.
    if (label->ShowColourName(&controller, text, swatch))
        controller.GetMainWindow()->Thaw();
    return true;
}

// Shows the alignment of the selected marks as one of three states: -1 when they differ, 0 off, 1
// on. Bitmap, tip and pressed state are set together, and only when the state is new for this
// button.
void UpdateBookletAlternation(CProstredi& controller, int id)
{
    auto* button = Find<wxBitmapToggleButton>(id);
    if (!button || !IsShownInPalette(button))
        return;
    const CustomMarks& marks = controller.GetCurrentMontaz()->GetKrizky().GetCustomMarks();
    // Stored as 1, 2 and 3 for the states -1, 0 and 1, which keeps the number positive for the
    // unsigned table.
    const int state = marks.GetSelectionAlignOnBooklet();
    // The state shown is kept one above, so that a new button starts afresh.
    if (!ShowsNew(button, static_cast<uint64_t>(state + 2)))
        return;
    // Differing marks leave the button up, so the separate bitmap and tip are what tell this state
    // from plain off.
    if (state == -1)
    {
        button->SetValue(false);
        button->SetBitmapLabel(wxRBitmap(wxS("BOOKLETALTERDIF")));
        button->SetToolTip(JoinTips("CUSTOM/ALIGNONBOKLETTIP", "CUSTOM/ALIGNONBOKLETDIFFERENTTIP"));
        return;
    }
    button->SetBitmapLabel(wxRBitmap(wxS("BOOKLETALTER")));
    button->SetToolTip(JoinTips("CUSTOM/ALIGNONBOKLETTIP", state == 1 ? "CUSTOM/ALIGNONBOKLETACTIVETIP"
                                                                      : "CUSTOM/ALIGNONBOKLETINACTIVETIP"));
    button->SetValue(state != 0);
}

// Refreshes the number fields that describe the selected mark or guide. The mark tool needs a
// single selected mark, while the guide tool goes on without that test. The two position fields
// are updated in both cases, the others only with full.
void UpdateMarkDetails(CProstredi& controller, bool full)
{
    ControllerMainWindow* window = controller.GetMainFrame();
    const int tool = window ? window->GetToolState() : 0;
    if (tool != MarkEditing && tool != GuideEditing)
        return;
    const Montaz& m = *controller.GetCurrentMontaz();
    if (tool == MarkEditing && !SingleMark(m))
        return;
    // Leaves a field as it is when the imposition has no value for it. Unlike UpdateSpinControl it
    // does not ask the controller for the enabled state; with guides, the uniform flag opens or
    // closes the two position fields.
    auto update = [&](int id)
    {
        auto* field = Find<SpinText>(id);
        if (!field || !IsShownWithParent(field))
            return;
        double value = 0.0;
        bool uniform = true;
        wxString tip;
        if (!m.GetParameterValue(id, value, uniform, &tip, id))
            return;
        field->SetValue(value, uniform, tip.empty() ? nullptr : &tip);
        // A guide's position fields are open only for a valid guide.
        if (tool == GuideEditing && (id == 6769 || id == 6770) && field->IsThisEnabled() != uniform)
            field->Enable(uniform);
    };
    update(6769);
    update(6770);
    if (full)
    {
        for (int id : {6773, 6774, 6837, 7814, 6847, 7816, 7817, 6853})
            update(id);
    }
}

// There is no visibility test, so hidden fields take the new unit as well.
void ApplyLengthUnit(CProstredi& controller, int id)
{
    if (auto* field = Find<SpinText>(id))
        field->SetLengthUnit(controller.GetUnits(), false);
}

// Same as ApplyLengthUnit, but with the controller's separate unit for lines.
void ApplyLineUnit(CProstredi& controller, int id)
{
    if (auto* field = Find<SpinText>(id))
        field->SetLengthUnit(controller.GetLineUnit(), false);
}

// Both ends are included, and ids in between without a window are skipped by the single-control
// update. The same holds for the other range functions below. A first above last does nothing.
void UpdateCheckRange(CProstredi& controller, int first, int last, bool force)
{
    for (int id = first; id <= last; ++id)
        UpdateCheckControl(controller, id, force);
}

void UpdateEnableRange(CProstredi& controller, int first, int last)
{
    for (int id = first; id <= last; ++id)
        UpdateEnable(controller, id);
}

void UpdateSpinRange(CProstredi& controller, int first, int last, bool force)
{
    for (int id = first; id <= last; ++id)
        UpdateSpinControl(controller, id, force);
}

void UpdateChoiceRange(CProstredi& controller, int first, int last)
{
    for (int id = first; id <= last; ++id)
        UpdateChoiceControl(controller, id);
}
