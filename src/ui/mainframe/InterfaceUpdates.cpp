#include "InterfaceUpdates.h"


#include "CProstredi.h"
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
#include "wxWrapText.h"

#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

namespace
{

constexpr int MainToolbarId = 7420;
constexpr int MarkEditing = 4;
constexpr int GuideEditing = 6;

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
        UpdateCheckControl(controller, 6743, false);
    }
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
