// The printer's-marks palettes the window builds: the marks palette (one
// check box per mark kind, the custom marks, the saved mark settings and
// the details button), the marks-details palette with one group box per
// kind, and the one-mark details palette a mark's menu asks for. The
// builders only make the controls; the window's handlers pass their
// commands to the controller, whose refresh sets them from the imposition.

#include "MarkPaletteBuilders.h"
#include "wxTextDetFrame.h"

#include "CustomMark.h"
#include "Krizky.h"
#include "MarkGroupRefresh.h"
#include "wxCustMarkSave.h"
#include "wxCustMarkType.h"
#include "UpperWindowCalls.h"
#include "wxMainFrm.h"

#include "CProstredi.h"
#include "ControlWrappers.h"
#include "DataVstup.h"
#include "DisplayScale.h"
#include "ControlState.h"
#include "InterfaceUpdates.h"
#include "KitEvents.h"
#include "Montaz.h"
#include "OptionsMenu.h"
#include "PaletteData.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxWarnBitmap.h"
#include "wxFrPanel.h"
#include "wxGPanel.h"
#include "wxKrizky.h"
#include "wxKrizkySave.h"
#include "wxOneMarkDet.h"
#include "wxPCheckBox.h"
#include "wxRBitmap.h"
#include "wxTPanel.h"
#include "wxVSmallButton.h"

#include <wx/sizer.h>

#include <utility>

namespace
{

// These are bit masks: 6 is 2 + 4, so it holds the ExpertOnly bit 4 and one more, while 0xFFFF has
// all sixteen low bits set.
constexpr int EveryMode = 0xFFFF;
constexpr int StandardAndExpert = 6;
constexpr int ExpertOnly = 4;
constexpr int Rule = SubModeRule::AskController;
constexpr int NoRule = SubModeRule::None;
// A dock value that both palette builders translate before passing it on: 7 becomes 0 for the
// marks palette and 3 for the marks-details palette. Other values go through unchanged.
constexpr int FloatingRequest = 7;
constexpr int MarksTitleCheck = 3820;
constexpr int CustomMarksCheck = 3833;
constexpr int CustomMarksToggle = 6641;
constexpr int MarksWarning = 7410;
constexpr int DetailsButton = 6711;
constexpr int MarksDetailsPalette = 3619;

wxString Text(const char* key) { return GetTextForKey(key); }

// One row of the table below. The label and tip are keys of the text table, not shown text;
// BuildMarksPalette resolves them through Text() when it makes the box, so the rows can stay
// constant.
struct MarkBox
{
    int id;
    const char* label;
    const char* tip;
    int modes;
    bool expandedOnly;
};

// The mark kinds' check boxes in the palette's order.
const MarkBox MarkBoxes[] = {
    {3821, "MARKS/TRIM", "MARKSDET/TRIMTIP", EveryMode, false},
    {3825, "MARKS/CENTRE", "MARKSDET/CENTRETIP", StandardAndExpert, true},
    {3822, "MARKS/BLEED", "MARKSDET/BLEEDTIP", StandardAndExpert, false},
    {3823, "MARKS/REG", "MARKSDET/REGISTIP", EveryMode, false},
    {3826, "MARKS/IN", "MARKSDET/INTIP", ExpertOnly, true},
    {3827, "MARKS/COLOR", "MARKSDET/COLORBARTIP", StandardAndExpert, false},
    {3828, "MARKS/GRAY", "MARKSDET/GRAYTIP", StandardAndExpert, false},
    {3829, "MARKS/STRIP", "MARKSDET/STRIPTIP", ExpertOnly, true},
    {3830, "MARKS/CENTRELINE", "MARKSDET/CENTRELINETIP", ExpertOnly, true},
    {3824, "MARKS/INFO", "MARKSDET/INFOTIP", EveryMode, false},
    {3831, "MARKS/CUTMARK", "MARKSDET/CUTMARKTIP", StandardAndExpert, false},
    {3832, "MARKS/CUSTPDF", "MARKSDET/CUSTPDFTIP", ExpertOnly, true},
};
// Has to equal the id in the "MARKS/IN" row above: BuildMarksPalette compares each row with it to
// find the one box that gets a second label and tip.
constexpr int InsideMarks = 3826;

} // namespace

// Both hooks capture the frame by reference, so they may be called only while it lives.
// ReleaseMarkBoxHooks has to run before the frame is gone.
void InstallMarkBoxHooks(wxMainFrm& frame)
{
    MarkBoxHooks hooks;
    hooks.limitMinHeight = [&frame](wxWindow* control) { frame.LimitMinHeight(control); };
    hooks.layerRadioMouse = [&frame](wxMouseEvent& event) { frame.OnLayerRadioClick(event); };
    SetMarkBoxHooks(std::move(hooks));
}

// Puts default-constructed hooks in place of the installed ones, which drops the lambdas and their
// references to the frame.
void ReleaseMarkBoxHooks()
{
    SetMarkBoxHooks(MarkBoxHooks());
}

// ---- marks palette ----

wxFrPanel* BuildMarksPalette(wxMainFrm& frame, int dock)
{
    CProstredi* controller = frame.GetController();
    auto* palette = new wxFrPanel(&frame, PaletteId::Marks, Text("MARKS/TITLE"), "marks", Text("MARKS/ENABLE"),
                                  MarksTitleCheck, dock == FloatingRequest ? 0 : dock, controller,
                                  ContentFlag::Minimise | ContentFlag::Close | ContentFlag::Expand |
                                      ContentFlag::Menu,
                                  false, nullptr, false, 1, 0, true);
    wxTPanel* content = palette->GetTPanel();
    // Holds back repainting while the controls are added one by one; the Thaw after ShowPanel ends
    // it. A return put in between would leave the content frozen.
    content->Freeze();
    // This form of Bind covers an inclusive range of ids. The three ids in the loop below are
    // bound singly to the same handler.
    palette->Bind(wxEVT_MENU, &wxFrPanel::OnPaletteMenuCommand, palette, OptionsMenuId::MarksOwnControl,
                  OptionsMenuId::LastMarkControl);
    for (int id : {OptionsMenuId::ShowAllControls, OptionsMenuId::MarkDetails, OptionsMenuId::MarkDetailsDefault})
        palette->Bind(wxEVT_MENU, &wxFrPanel::OnPaletteMenuCommand, palette, id);
    // The title's check box is found by the id given to the constructor above. A right click on it
    // opens the same context menu as one on the boxes of the mark kinds.
    if (wxWindow* title = palette->FindWindow(MarksTitleCheck))
        title->Bind(wxEVT_RIGHT_DOWN, &wxFrPanel::OnMarkControlContextMenu, palette);

    // The warning shows in every size state while the marks do not fit.
    if (wxWindow* warning = content->AddWarnBitmap(MarksWarning, SmallWarningPicture(), Text("MARKS/WARNINGBITMAP")))
    {
        RegisterWindow(warning);
        content->TrackItem(warning, true, false, EveryMode, Rule);
    }

    bool first = true;
    for (const MarkBox& mark : MarkBoxes)
    {
        auto* box = new wxPCheckBox(content, mark.id, Text(mark.label));
        box->SetTip(Text(mark.tip));
        box->Bind(wxEVT_RIGHT_DOWN, &wxFrPanel::OnMarkControlContextMenu, palette);
        // This box has two label and tip pairs; SwitchLabels further down picks between them by
        // whether the layout is free.
        if (mark.id == InsideMarks)
            palette->AddLabelChange(box, Text("MARKS/IN"), Text("MARKS/REGISAROUNDPOSITIONS"), Text("MARKSDET/INTIP"),
                                    Text("MARKSDET/REGISAROUNDPOSITIONSTIP"));
        // Only the first box has a top border. Each box already leaves 4 below itself, so a top
        // border of 4 on the later ones would double the gap to 8.
        palette->AddItem(box, 4, first ? wxALL : wxLEFT | wxRIGHT | wxBOTTOM, false, mark.expandedOnly, mark.modes,
                         0, Rule, false, true);
        first = false;
    }

    // The custom marks and their editing mode.
    auto* customRow = new wxBoxSizer(wxHORIZONTAL);
    auto* custom = new wxPCheckBox(content, CustomMarksCheck, Text("MARKS/CUSTMARKSVAR"));
    custom->SetTip(Text("MARKS/CUSTMARKSVARTIP"));
    custom->Bind(wxEVT_RIGHT_DOWN, &wxFrPanel::OnMarkControlContextMenu, palette);
    auto* editing = new wxVToggleButton(content, CustomMarksToggle, Text("MARKS/CUSTMARKSVAREDIT"));
    editing->SetToolTip(Text("MARKS/CUSTMARKSVAREDITTIP"));
    customRow->Add(custom, 0, wxALIGN_CENTER_VERTICAL);
    // Proportion 1 lets the toggle take the width left in the row, while the check box, with
    // proportion 0, keeps its own.
    customRow->Add(editing, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, ScaleForFont(4, 0.8f));
    frame.LimitMinHeight(editing);
    // The row as a whole carries no rule. Its two controls are tracked separately below, each with
    // the rule that asks the controller, so one can change state without the other.
    palette->AddSizer(customRow, 4, wxLEFT | wxRIGHT | wxBOTTOM, false, false, EveryMode, NoRule, true);
    content->TrackItem(custom, false, false, EveryMode, Rule);
    content->TrackItem(editing, false, false, EveryMode, Rule);

    palette->AddItem(new wxVStaticLine(content, wxID_ANY), 4, wxALL, false, false, EveryMode, 0, NoRule, true,
                     true);

    auto* sets = new wxKrizkySave(content, wxKrizkySave::MarksPaletteRowId, controller);
    palette->AddItem(sets, 4, wxALL, false, false, EveryMode, 0, NoRule, true, true);

    auto* details = new wxVSmallButton(content, DetailsButton, Text("MARKS/SHOWDET"));
    const int comboHeight = sets->GetBestSize().y;
    // Raises a low button to 2 pixels less than the saved-sets row above it and leaves its minimum
    // width alone. With a row 26 high, a button of 20 gets a minimum of 24, while one of 24 or
    // more stays as it is.
    if (comboHeight - 2 > details->GetBestSize().y)
        details->SetMinSize(wxSize(details->GetMinSize().x, comboHeight - 2));
    palette->AddItem(details, 4, wxALL, false, false, EveryMode, 0, NoRule, true, true);

    // Done before ShowPanel, so the marks-inside box first appears with the label for the current
    // layout. Without a current imposition the labels stay as they were built.
    if (Montaz* current = frame.GetCurrentMontaz())
        palette->SwitchLabels(current->IsFreeLayout(), true, false);
    palette->ShowPanel(true, false, wxDefaultPosition);
    content->Thaw();
    // The sets are loaded before the matching one is looked for, since the search needs the list
    // to be filled.
    sets->LoadSets();
    sets->FindMatchingSet();
    return palette;
}

// ---- marks details ----

wxFrPanel* BuildMarksDetailsPalette(wxMainFrm& frame, int dock)
{
    CProstredi* controller = frame.GetController();
    auto* palette = new wxKrizky(&frame, Text("MARKS/DET"), "marksdet", controller,
                                 dock == FloatingRequest ? 3 : dock);
    wxTPanel* content = palette->GetTPanel();
    content->Freeze();
    // The group boxes have to exist before UpdatePanelControls can fill them and set their states,
    // and both steps come before the palette is shown.
    palette->BuildContent();
    // The kinds that are on get their content and every box its state.
    UpdatePanelControls(*controller, palette, true);
    content->Thaw();
    palette->ShowBuilt();
    // The marks palette may be closed. The lookup then yields null, the cast passes the null on,
    // and the details row is left as it is; only with both rows present does it copy from the
    // marks row.
    auto* marksRow = dynamic_cast<wxKrizkySave*>(LookupWindow(wxKrizkySave::MarksPaletteRowId));
    auto* detailsRow = dynamic_cast<wxKrizkySave*>(LookupWindow(wxKrizkySave::DetailsPaletteRowId));
    if (marksRow && detailsRow)
        detailsRow->CopyFrom(*marksRow);
    return palette;
}

// ---- one-mark details ----

void BuildOneMarkPalette(wxMainFrm& frame, const wxRect& place, const wxString& title, int markId)
{
    CProstredi* controller = frame.GetController();
    if (auto* open = dynamic_cast<wxFrPanel*>(LookupWindow(wxOneMarkDet::WindowId)))
        open->Destroy();
    auto* palette = new wxOneMarkDet(&frame, title, "marksdetone", controller, markId);
    // Runs over all nine ids, 6702 to 6710 inclusive, whichever mark markId names.
    for (int id = 6702; id <= 6710; ++id)
        UpdateShowOnLabel(*controller, id, true);
    palette->ShowAt(place);
    // Without a group box there are no values to set, but the palette is still shown and fitted.
    if (palette->GetGroupBox())
        UpdatePanelControls(*controller, palette, true);
    // Comes last because the update before it can give the group box its content, which changes
    // the size to fit.
    palette->FitToContent();
}

// Fills one table of functions and hands it over whole. The lambdas capture nothing and take the
// frame, controller or imposition as arguments, so the table itself holds no reference to a
// window.
void InstallMarkPaletteCalls()
{
    MarkPaletteCalls calls;
    calls.refreshGroupBoxes = &RefreshGroupBoxes;
    calls.updateGroupBoxStates = &UpdateGroupBoxStates;
    calls.updateMarkSetRows = &UpdateMarkSetRows;
    calls.buildMarks = &BuildMarksPalette;
    calls.buildMarksDetails = &BuildMarksDetailsPalette;
    calls.buildOneMark = &BuildOneMarkPalette;
    calls.installBoxHooks = &InstallMarkBoxHooks;
    calls.releaseBoxHooks = &ReleaseMarkBoxHooks;
    // The result tells the caller whether the control was a row of kind buttons; on false nothing
    // has been changed.
    calls.updateKindButtons = [](wxWindow* control, CProstredi& controller, int value) {
        auto* kinds = dynamic_cast<wxCustMarkType*>(control);
        if (!kinds)
            return false;
        // A line presses its orientation's button.
        const CustomMark* single = controller.GetCurrentMontaz()->GetKrizky().GetSelectedMark();
        // A subkind is passed only for a line with a single selected mark, so that the horizontal
        // or vertical button can be pressed. Other kinds, and a line for which GetSelectedMark
        // gives null, pass -1.
        kinds->SetKind(value, value == CustomMark::KindLine && single ? single->GetSubkind() : -1);
        return true;
    };
    calls.updateSavedMarkSets = [](const Montaz& imposition) {
        // The row is looked up at each call, as its palette may have been closed since the last
        // one; false means there was no row to update.
        auto* sets = dynamic_cast<wxCustMarkSave*>(LookupWindow(wxCustMarkSave::RowId));
        if (!sets)
            return false;
        // Save only with marks selected, and the set they came from shown.
        sets->SetSaveAllowed(imposition.GetKrizky().HasSelectedCustomMark());
        sets->UpdateSelection(false);
        return true;
    };
    calls.showTextDetails = [](wxMainFrm& frame, bool barcode) { ShowTextDetailsPalette(frame, barcode); };
    calls.updateTextDetails = &UpdateTextDetailsPalettes;
    calls.closeTextDetails = &CloseTextDetailsPalettes;
    SetMarkPaletteCalls(std::move(calls));
}
