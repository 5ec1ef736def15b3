#include "InterfaceUpdates.h"


#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControlState.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "DockLists.h"
#include "ImportPaletteCalls.h"
#include "Krizky.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "LayoutPanelCalls.h"
#include "UpperWindowCalls.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"
#include "wxNavigArch.h"
#include "wxRBitmap.h"
#include "wxVAuiToolBar.h"
#include "wxVButPanel.h"
#include "wxVStaticBitmap.h"
#include "wxWrapText.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

namespace
{

constexpr int MainToolbarId = 7420;
constexpr int MarkEditing = 4;
constexpr int GuideEditing = 6;
constexpr int RepeatPalette = 3603;
constexpr int RepeatNote = 7384;
constexpr int RepeatNoteText = 7385;
constexpr int QuickPalette = 3609;
constexpr int AppearancePalette = 3608;
constexpr int BackSidePalette = 3618;
constexpr int BackSideWarning = 7411;
constexpr int BookletButton = 6647;
constexpr int AutoFillButton = 6650;
constexpr int AutoCutterPicture = 7530;
constexpr int AutoCutterUps = 6829;
// The booklet button's warning styles.
constexpr int BookletUnsuitable = 256;
constexpr int BookletNeedsEvenSide = 1;

struct ExportForm
{
    int id;
    const char* bitmap;
    const char* tipSuffix;
};

// The export tool's four forms; all of them run the export.
const ExportForm exportForms[] = {
    {4008, "IDB_EXPORT", nullptr},
    {7517, "IDB_EXPORTW", "EXPORTOPTIONS/CORRACTIVE"},
    {7518, "IDB_EXPORTE", "EXPORTOPTIONS/CORRNOTCOMPAT"},
    {7519, "IDB_EXPORTA", "EXPORTOPTIONS/SETTINGACTIVE"},
};

int ToolState(const CProstredi& controller)
{
    const ControllerMainWindow* window = controller.GetMainFrame();
    return window ? window->GetToolState() : 0;
}

// The identical-back page field warns when the page it names lies beyond a
// page group that the imposition prints.
void UpdateIdentBackField(CProstredi& controller)
{
    auto* field = dynamic_cast<SpinText*>(LookupWindow(6835));
    if (!field)
        return;
    const Montaz& m = *controller.GetCurrentMontaz();
    bool beyond = false;
    if (m.GetIdentBack() == 3)
    {
        if (const PageGroups* groups = controller.GetDocument().GetPageGroups())
        {
            for (int i = 0; i < groups->GetGroupCount() && !beyond; ++i)
            {
                const int32_t group = groups->GetGroupId(i);
                beyond = m.GetIdentBackPage(group) >= groups->GetGroupPageCount(group);
            }
        }
    }
    // The field's own background may be the theme's rather than the system
    // colour: the warning state shown is remembered instead of compared.
    if (!ShowsNew(field, beyond ? 1 : 0))
        return;
    field->SetTextBackground(beyond ? wxColour(255, 200, 200) : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    field->ApplyToolTip(GetTextForKey(beyond ? wxS("BACKSIDE/NOTFOUND") : wxS("BACKSIDE/CHECKTIP")));
}

// A text label of the marks (the information text): set only on a change.
void UpdateMarksText(CProstredi& controller, int id, int code, bool force)
{
    wxWindow* window = LookupWindow(id);
    if (!window || (!force && !IsShownWithParent(window)))
        return;
    const wxString text = controller.GetCurrentMontaz()->GetMarksTextValue(code);
    if (auto* wrap = dynamic_cast<wxWrapText*>(window))
    {
        if (wrap->GetText() != text)
            wrap->SetText(text);
    }
    else if (auto* editor = dynamic_cast<wxTextCtrl*>(window))
        SetEditorText(editor, text, false, false);
}

// The navigator's buttons between impositions show with more than one.
void UpdateShownByRule(CProstredi& controller, int id)
{
    wxWindow* window = LookupWindow(id);
    bool shown = false;
    if (!window || !controller.DecidePanelItem(window, 0, &shown) || window->IsShown() == shown)
        return;
    window->Show(shown);
}

// The warning beside the imposition's bleeds (7549) shows while a bleed
// reaches beyond the margins; the bleed panel shows only in the expanded
// bar, so the bar expands then. True when the bar's layout changed.
bool UpdateBleedWarning(Montaz& m)
{
    wxWindow* warning = LookupWindow(7549);
    if (!warning)
        return false;
    const bool warn = m.BleedsExceedMargins();
    bool changed = false;
    if (warning->IsShown() != warn)
    {
        warning->Show(warn);
        warning->GetParent()->Layout();
        changed = true;
    }
    auto* bar = dynamic_cast<wxFrPanel*>(LookupWindow(3613));
    wxTPanel* content = bar ? bar->GetTPanel() : nullptr;
    if (warn && content && content->GetSizeState() != SizeState::Expanded)
    {
        content->Maximize(true, true);
        changed = true;
    }
    return changed;
}

// A palette item whose rule now says otherwise than the item shows (the
// palette's size state and interface mode counted as the palette counts
// them): the palette lays its items out again. True when its size changed.
bool RelayoutForRule(int paletteId, int itemId)
{
    auto* palette = dynamic_cast<wxFrPanel*>(LookupWindow(paletteId));
    wxWindow* item = LookupWindow(itemId);
    if (!palette || !item)
        return false;
    wxTPanel* content = palette->GetTPanel();
    ItemsToShow pending;
    content->CollectItemsToShow(pending);
    const bool concerned = std::any_of(pending.begin(), pending.end(),
                                       [item](const ItemToShow& entry)
                                       {
                                           auto* sizerItem = wxDynamicCast(entry.object, wxSizerItem);
                                           return entry.object == item || (sizerItem && sizerItem->GetWindow() == item);
                                       });
    return concerned && content->UpdateLayout(true);
}

// The page-repeat palette's note: its tip tells whether the repeat runs
// over the whole job; it is laid out again when the note comes or goes.
// True when the palette's size changed.
bool UpdateRepeatNote(CProstredi& controller)
{
    auto* palette = dynamic_cast<wxFrPanel*>(LookupWindow(RepeatPalette));
    if (!palette)
        return false;
    if (wxWindow* label = LookupWindow(RepeatNoteText))
    {
        const bool wholeJob = controller.GetDocument().IsAutoFill() && controller.GetJob()->GetCount() > 1;
        if (ShowsNew(label, wholeJob ? 1 : 2))
            label->SetToolTip(GetTextForKey(wholeJob ? wxS("REPEAT/FROMBEGINALLTIP") : wxS("REPEAT/FROMBEGINTIP")));
    }
    return RelayoutForRule(RepeatPalette, RepeatNote);
}

// The appearance palette's automatic cutter picture shows the cutter's
// state (expert mode only).
void UpdateAutoCutterPicture(CProstredi& controller)
{
    auto* picture = dynamic_cast<wxVStaticBitmap*>(LookupWindow(AutoCutterPicture));
    if (!picture)
        return;
    Montaz& m = *controller.GetCurrentMontaz();
    bool checked = false;
    if (m.GetCommandCheck(AutoCutterPicture, checked))
        picture->SetSelected(checked);
    bool enabled = true;
    if (controller.GetControlEnable(AutoCutterPicture, enabled) && picture->IsThisEnabled() != enabled)
        picture->Enable(enabled);
}

// The booklet button warns when the layout cannot be a booklet: variant A
// while the automatic fill is off and the positions do not pair, variant B
// while the fill is wanted but cannot run.
void UpdateBookletWarning(CProstredi& controller)
{
    auto* booklet = dynamic_cast<wxVButPanel*>(LookupWindow(BookletButton));
    if (!booklet)
        return;
    Montaz& m = *controller.GetCurrentMontaz();
    bool isBooklet = false;
    bool fillChecked = false;
    bool fillEnabled = false;
    if (!m.GetCommandCheck(BookletButton, isBooklet) || !m.GetCommandCheck(AutoFillButton, fillChecked) ||
        !controller.GetControlEnable(AutoFillButton, fillEnabled))
        return;
    const int positions = static_cast<int>(m.GetPositionCount());
    const bool unpaired = positions % 2 == 1 || (m.IsOneSided() && positions % 4 == 2);
    int style = 0;
    if (!fillEnabled && !fillChecked && isBooklet && unpaired)
        style = BookletUnsuitable;
    else if (!fillEnabled && fillChecked && isBooklet && (!m.IsFreeLayout() || unpaired))
        style = BookletNeedsEvenSide;
    if (!ShowsNew(booklet, static_cast<uint64_t>(style)))
        return;
    booklet->SetVariantA(style == BookletUnsuitable);
    booklet->SetVariantB(style == BookletNeedsEvenSide);
    booklet->UpdateTip();
    booklet->RefreshLook();
    booklet->Refresh();
}

// The back-side palette's warning that the identical back cannot follow
// the automatic fill. True when the palette's layout changed.
bool UpdateBackSideWarning(CProstredi& controller)
{
    auto* palette = dynamic_cast<wxFrPanel*>(LookupWindow(BackSidePalette));
    wxWindow* warning = LookupWindow(BackSideWarning);
    if (!palette || !warning)
        return false;
    const Montaz& m = *controller.GetCurrentMontaz();
    const bool warn = !m.IsAutoFillActiveNow() && !m.IsOneSided() && m.GetIdentBack() != 0;
    if (warning->IsShown() == warn)
        return false;
    warning->Show(warn);
    palette->GetTPanel()->UpdateLayout(true);
    return true;
}

// The quick presets palette shows the presets of the imposition's sides.
bool UpdateQuickPalettePage(CProstredi& controller)
{
    auto* palette = dynamic_cast<wxFrPanel*>(LookupWindow(QuickPalette));
    if (!palette)
        return false;
    const int page = controller.GetCurrentMontaz()->IsOneSided() ? 1 : 0;
    if (palette->GetCurrentPage() == page)
        return false;
    palette->SelectPage(page, SubModeRule::None, false, nullptr);
    return true;
}

} // namespace

bool UpdateExportTool(CProstredi& controller)
{
    auto* bar = dynamic_cast<wxVAuiToolBar*>(LookupWindow(MainToolbarId));
    if (!bar)
        return false;
    const ToolBarItem* tool = nullptr;
    for (const ExportForm& form : exportForms)
    {
        for (const ToolBarItem& item : bar->GetItems())
            if (item.id == form.id)
                tool = &item;
        if (tool)
            break;
    }
    if (!tool)
        return false;
    const int wanted = controller.GetExportToolId();
    if (tool->id == wanted)
        return false;
    for (const ExportForm& form : exportForms)
    {
        if (form.id != wanted)
            continue;
        wxString tip = GetTextForKey(wxS("TOOL/EXPORTTIP"));
        if (form.tipSuffix)
            tip += wxS("\n") + GetTextForKey(wxString::FromAscii(form.tipSuffix));
        return bar->ReplaceTool(tool->id, wanted, wxRBitmap(wxString::FromAscii(form.bitmap)), tip);
    }
    return false;
}

bool UpdatePanelControls(CProstredi& controller, wxFrPanel* panel, bool force)
{
    if (!panel)
        return false;
    if (const auto& refresh = GetMarkPaletteCalls().refreshGroupBoxes)
        refresh(controller);
    UpdateCheckRange(controller, 6893, 6936, true);
    UpdateCheckRange(controller, 6566, 6641, true);
    UpdateMarksText(controller, 6971, 10, force);
    bool changed = false;
    for (int id = 6702; id <= 6710; ++id)
        changed |= UpdateShowOnLabel(controller, id, force);
    UpdateSpinRange(controller, 6784, 6806, true);
    UpdateSpinRange(controller, 6818, 6824, true);
    UpdateSpinControl(controller, 6857, true);
    if (const auto& update = GetMarkPaletteCalls().updateGroupBoxStates)
        update(controller);
    return changed;
}

bool UpdateInfoPanel(CProstredi& controller, bool force)
{
    Montaz& m = *controller.GetCurrentMontaz();
    const int tool = ToolState(controller);
    const LayoutPanelCalls& layout = GetLayoutPanelCalls();
    bool changed = layout.updateInfoBarPage && layout.updateInfoBarPage(controller, tool);
    // The text details palettes edit custom marks only.
    if (tool != MarkEditing && tool != GuideEditing)
        if (const auto& close = GetMarkPaletteCalls().closeTextDetails)
            close();
    if (tool == MarkEditing || tool == GuideEditing)
    {
        UpdateBookletAlternation(controller, 6512);
        changed |= UpdateColourButton(controller, 7003);
        changed |= UpdateColourButton(controller, 7002);
        UpdateEnableRange(controller, 7793, 7796);
        // The saved-sets row follows the selection itself; the plain check
        // box in its place takes the selection here.
        const auto& sets = GetMarkPaletteCalls().updateSavedMarkSets;
        auto* selected = dynamic_cast<wxCheckBox*>(LookupWindow(7448));
        if (sets && sets(m))
            selected = nullptr;
        if (selected)
        {
            const bool any = m.GetKrizky().HasSelectedCustomMark();
            if (selected->GetValue() != any)
                selected->SetValue(any);
            const bool enabled = m.GetKrizky().GetCustomMarks().GetSingleSelected() == nullptr;
            if (selected->IsThisEnabled() != enabled)
                selected->Enable(enabled);
        }
        UpdateCheckRange(controller, 6869, 6885, false);
        UpdateCheckRange(controller, 6505, 6523, false);
        UpdateCheckRange(controller, 7793, 7802, false);
        UpdateCheckControl(controller, 6530, false);
        UpdateChoiceRange(controller, 6659, 6668);
        UpdateChoiceControl(controller, 6675);
        UpdateEnableRange(controller, 6746, 6747);
        UpdateSpinRange(controller, 6769, 6772, force);
        const CustomMark* single = m.GetKrizky().GetCustomMarks().GetSingleSelected();
        const int kind = single ? single->GetKind() : 0;
        if (kind != 128 && kind != 256)
            UpdateSpinRange(controller, 6773, 6774, force);
        UpdateSpinControl(controller, 7813, force);
        UpdateSpinRange(controller, 6837, 6851, force);
        UpdateSpinControl(controller, 7814, force);
        UpdateEnableRange(controller, 6982, 6989);
        UpdateEnable(controller, 7012);
        UpdateSpinControl(controller, 6854, force);
        UpdateMarkDetails(controller, true);
        if (const auto& details = GetMarkPaletteCalls().updateTextDetails)
            details(controller);
    }
    else if (m.HasSelectedPositions())
    {
        if (layout.updateSelectionPanels)
            layout.updateSelectionPanels(controller);
        UpdateThreeStateControl(controller, 7442, m.GetSelectedAutoBleedState(), true);
        UpdateCheckControl(controller, 6504, true);
        UpdateChoiceControl(controller, 6658);
        UpdateSpinRange(controller, 6761, 6768, true);
        if (m.IsFreeLayout())
            UpdateCheckControl(controller, 7533, true);
    }
    else
    {
        UpdateEnable(controller, 7022);
        // A free layout's box is its shift of the neighbours, any other's
        // the automatic spacing of its gaps.
        UpdateThreeStateControl(controller, 7416,
                                m.IsFreeLayout() ? (m.IsShiftInFreeMode() ? 1 : 0) : m.GetAutoSpaceState(), true);
        UpdateThreeStateControl(controller, 7443, m.GetAutoBleedState(), true);
        UpdateCheckControl(controller, 6697, true);
        UpdateCheckRange(controller, 6501, 6503, true);
        UpdateSpinRange(controller, 6749, 6760, true);
        changed |= UpdateBleedWarning(m);
    }
    return changed;
}

void UpdateInterfaceControls(CProstredi& controller, bool force)
{
    Montaz& m = *controller.GetCurrentMontaz();
    bool changed = false;

    UpdateExportTool(controller);
    m.GetKrizky().GetCustomMarks().ClampPositions(static_cast<int>(m.GetPositionCount()));
    changed |= UpdateInfoPanel(controller, force);
    UpdateCheckRange(controller, 6864, 6868, true);
    if (LookupWindow(3602))
    {
        UpdateCheckRange(controller, 3820, 3833, force);
        UpdateCheckControl(controller, 6641, force);
    }
    UpdateCheckRange(controller, 6536, 6564, true);
    changed |= UpdateRepeatNote(controller);
    UpdateCheckRange(controller, 6644, 6654, true);
    UpdateChoiceControl(controller, 6657);
    UpdateEnableRange(controller, 6695, 6697);
    UpdateSpinRange(controller, 6775, 6781, true);
    UpdateSpinRange(controller, 6827, 6836, true);
    for (int id = 7020; id <= 7027; ++id)
        UpdateTextPanelControl(controller, id);
    UpdateEnableRange(controller, 6960, 6963);
    UpdateIdentBackField(controller);
    if (m.IsFreeLayout())
        UpdateEnable(controller, 6745);
    if (controller.GetMode() == 4)
    {
        UpdateEnable(controller, 7531);
        UpdateAutoCutterPicture(controller);
        UpdateCheckControl(controller, 6743, false);
    }
    UpdateBookletWarning(controller);
    // The cutter's number of ups comes and goes with the cutter's state.
    changed |= RelayoutForRule(AppearancePalette, AutoCutterUps);
    changed |= UpdateBackSideWarning(controller);
    if (const auto& import = GetImportPaletteCalls().update)
        import(controller, false);
    if (auto* navigator = dynamic_cast<wxNavigArch*>(LookupWindow(7389)))
        navigator->UpdateFromController(controller);
    const LayoutPanelCalls& layout = GetLayoutPanelCalls();
    if (layout.updateSheetPanel)
        changed |= layout.updateSheetPanel(controller);
    if (layout.updatePlatePanel)
        layout.updatePlatePanel(controller);
    if (layout.updateThicknessPalette)
        layout.updateThicknessPalette(controller);
    if (layout.updateAlignPalette)
        layout.updateAlignPalette(controller);
    // The work-and-turn button shown or hidden: the appearance palette lays
    // its content out again.
    if (layout.updateFillAndTurnButtons && layout.updateFillAndTurnButtons(controller))
        if (auto* appearance = dynamic_cast<wxFrPanel*>(LookupWindow(3608)))
        {
            appearance->GetTPanel()->UpdateLayout(true);
            changed = true;
        }
    UpdateEnable(controller, 7378);
    UpdateEnable(controller, 7376);
    UpdateEnable(controller, 7377);
    changed |= UpdateQuickPalettePage(controller);
    UpdateShownByRule(controller, 5239);
    UpdateShownByRule(controller, 5244);

    // Labels that read otherwise in a free layout: the appearance, marks,
    // marks-details and one-mark palettes.
    for (int id : {3602, 3608, 3619, 7821})
        if (auto* palette = dynamic_cast<wxFrPanel*>(LookupWindow(id)))
            changed |= palette->SwitchLabels(m.IsFreeLayout(), false, true);

    wxFrPanel* details = dynamic_cast<wxFrPanel*>(LookupWindow(3619));
    if (!details)
        details = dynamic_cast<wxFrPanel*>(LookupWindow(7821));
    if (details)
    {
        details->Freeze();
        changed |= UpdatePanelControls(controller, details, force);
        details->Thaw();
    }
    if (changed)
        RelayoutPanels(-1, 0, true, false, false, false, nullptr);
}

void UpdateUnitControls(CProstredi& controller, wxFrPanel* /*panel*/)
{
    if (!controller.GetMainFrame())
        return;
    for (int id = 6749; id <= 6781; ++id)
        ApplyLengthUnit(controller, id);
    if (LookupWindow(3619))
    {
        for (int id = 6784; id <= 6806; ++id)
            ApplyLengthUnit(controller, id);
        for (int id = 6818; id <= 6824; ++id)
            ApplyLineUnit(controller, id);
    }
    if (const auto& update = GetLayoutPanelCalls().updateSheetPanelUnits)
        update(controller);
    ApplyLineUnit(controller, 7813);
    ApplyLineUnit(controller, 7815);
    ApplyLengthUnit(controller, 6853);
}
