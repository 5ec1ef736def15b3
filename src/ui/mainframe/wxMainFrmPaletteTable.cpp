// The palette table: which palette each palette command opens, under which
// placement name and by which builder; opening, showing again and closing a
// palette by its command; the dock a palette takes when it is chosen from a
// dock area's context menu; and the palettes of the features the current
// imposition uses, opened after a recompute.

#include "wxMainFrm.h"

#include "CheckFrame.h"
#include "CSkupMont.h"
#include "CommandDispatch.h"
#include "DockLists.h"
#include "LayoutPanelCalls.h"
#include "ImportPaletteCalls.h"
#include "MainTimers.h"
#include "MainToolbars.h"
#include "Montaz.h"
#include "PanelPlacements.h"
#include "PointerSource.h"
#include "SpacingMenu.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"

#include <iterator>

namespace {

constexpr int WindowOffset = 500;
constexpr int AnyDock = 7;
constexpr int Floating = 3;
constexpr int MarksPalette = 3102;
constexpr int MarksDetails = 3119;
constexpr int NotebookCommand = 3110;
constexpr int ExpertMode = 4;
constexpr int InfoPalette = 3613;
constexpr int AutoFillPalette = 3611;

enum class Builder
{
    None,
    Marks,
    Repeat,
    Group,
    Scale,
    Sides,
    Quick,
    Notebook,
    Check,
    Toolbar,
    BackSide,
    MarksDetails,
    SheetSize,
    Plate,
    Info,
    Import,
    Offset,
    AutoFill,
    Align,
    Templates,
};

struct PaletteRow
{
    int command;
    const char* placement;
    Builder builder;
    // The new palette's number fields show the document's unit.
    bool units;
};

// The palettes that lie above this window come through the calls the
// plug-in's assembly hands over.
const PaletteRow PaletteRows[] = {
    {3101, "pagesize", Builder::SheetSize, true},  {3102, "marks", Builder::Marks, true},
    {3103, "repeat", Builder::Repeat, false},     {3104, "ofset", Builder::Offset, true},
    {3105, "group", Builder::Group, false},       {3106, "scale", Builder::Scale, false},
    {3108, "", Builder::Sides, false},            {3109, "quick", Builder::Quick, false},
    {3110, "moreimpo", Builder::Notebook, false}, {3111, "autofill", Builder::AutoFill, false},
    {3112, "check", Builder::Check, true},        {3113, "", Builder::Info, true},
    {3114, "tbtools", Builder::Toolbar, false},   {3115, "tbmain", Builder::Toolbar, false},
    {3116, "tbfile", Builder::Toolbar, false},    {3117, "tbpal", Builder::Toolbar, false},
    {3118, "backside", Builder::BackSide, false}, {3119, "marksdet", Builder::MarksDetails, true},
    {3121, "import", Builder::Import, false},     {3122, "platesize", Builder::Plate, true},
    {3125, "templates", Builder::Templates, false},    {3126, "align", Builder::Align, false},
};

const PaletteRow* FindRow(int command)
{
    for (const PaletteRow& row : PaletteRows)
        if (row.command == command)
            return &row;
    return nullptr;
}

bool IsToolbarCommand(int command)
{
    return command >= 3114 && command <= 3117;
}

} // namespace

wxString GetPalettePlacementName(int command)
{
    const PaletteRow* row = FindRow(command);
    return row ? wxString::FromAscii(row->placement) : wxString();
}

wxWindow* wxMainFrm::BuildTablePalette(int command, int dock)
{
    const PaletteRow* row = FindRow(command);
    if (!row)
        return nullptr;
    const int windowId = command + WindowOffset;
    switch (row->builder)
    {
    case Builder::Repeat:
        BuildRepeatPalette(dock);
        break;
    case Builder::Group:
        BuildGroupPalette(dock);
        break;
    case Builder::Scale:
        BuildScalePalette(dock);
        break;
    case Builder::Sides:
        BuildSidesPalette();
        break;
    case Builder::BackSide:
        BuildBackSidePalette(dock);
        break;
    case Builder::Check:
        BuildCheckPalette(dock);
        break;
    case Builder::Toolbar:
        if (toolbars && IsPaletteAvailable(controller->GetMode(), windowId))
            toolbars->Build(windowId, dock);
        break;
    case Builder::Marks:
        BuildMarksPalette(dock);
        break;
    case Builder::MarksDetails:
        BuildMarksDetailsPalette(dock);
        break;
    case Builder::Quick:
        BuildQuickPalette(dock);
        break;
    case Builder::SheetSize:
        if (const auto& build = GetLayoutPanelCalls().buildSheetSizePalette)
            build(*this, *controller, dock);
        break;
    case Builder::Plate:
        if (const auto& build = GetLayoutPanelCalls().buildPlatePalette)
            build(*this, *controller, dock);
        break;
    case Builder::Info:
        // The info palette keeps its own place, whatever dock is asked.
        if (const auto& build = GetLayoutPanelCalls().buildInfoPalette)
            if (wxWindow* bar = build(*this, *controller))
                BindSpacingMenu(*bar, GetWorkspaceEvents());
        break;
    case Builder::Import:
        BuildImportPalette(dock);
        break;
    case Builder::Offset:
        BuildOffsetPalette(dock);
        break;
    case Builder::AutoFill:
        if (paletteTableHooks.buildAutoFill)
            paletteTableHooks.buildAutoFill(dock);
        break;
    case Builder::Align:
        if (paletteTableHooks.buildAlign)
            paletteTableHooks.buildAlign(dock);
        break;
    case Builder::Templates:
        BuildTemplatesPalette(dock);
        break;
    case Builder::Notebook:
    case Builder::None:
        break;
    }
    return LookupWindow(windowId);
}

void wxMainFrm::BuildImportPalette(int dock)
{
    // The palette's library lies above this one; without it the row opens
    // nothing.
    const ImportPaletteCalls& calls = GetImportPaletteCalls();
    if (calls.build && controller)
        calls.build(this, *controller, dock);
}

void wxMainFrm::BuildOffsetPalette(int dock)
{
    if (paletteTableHooks.buildOffset)
        paletteTableHooks.buildOffset(dock);
}

void wxMainFrm::BuildCheckPalette(int dock)
{
    auto* check = new wxCheckFrame(this, GetTextForKey("CHECK/TITLE"), "check", controller->GetCheckControl());
    // The registry is the record of open palettes: the check window leaves
    // it when it goes.
    RegisterWindow(check);
    check->Bind(wxEVT_DESTROY, [check](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() == check)
            UnregisterWindow(check);
    });
    check->RefreshCheck(true);
    check->Show();
    (void)dock;
}

bool wxMainFrm::ShowPalette(int commandId, bool open, int dockState, bool updateUnits, const wxPoint& point,
                            bool atPoint)
{
    const int windowId = commandId + WindowOffset;
    // The impositions notebook keeps its own rules (expert mode, the
    // question before it closes).
    if (windowId == MainWindowId::ImpositionsPalette)
        return ShowImpositionsNotebook(open);

    wxWindow* existing = LookupWindow(windowId);
    if (!open)
    {
        if (!existing)
            return open;
        if (auto* palette = dynamic_cast<wxFrPanel*>(existing))
            if (wxTPanel* content = palette->GetTPanel())
                if (!content->ConfirmClose(point, atPoint))
                    return open;
        existing->Close(false);
        return open;
    }

    const bool settingUp = IsStartUpRunning();
    if (existing)
    {
        if (settingUp)
            return open;
        if (!existing->IsShown())
        {
            existing->Show();
            Layout();
        }
    }
    else
    {
        // The details come with the marks palette they belong to.
        if (commandId == MarksDetails && !LookupWindow(MarksPalette + WindowOffset))
            ShowPalette(MarksPalette, open, dockState, updateUnits, wxPoint(-1, -1), false);
        wxWindow* built = BuildTablePalette(commandId, dockState);
        const PaletteRow* row = FindRow(commandId);
        if (built && row && row->units && updateUnits)
            UpdateUnitControls();
    }
    if (!settingUp)
    {
        // An opening changes no tool but the palette's own toggle; the
        // palette's controls still take the document's values from the
        // sweep.
        toolStatesOnly = true;
        controller->UpdateToolbars(0);
        toolStatesOnly = false;
    }
    return open;
}

void wxMainFrm::OnPaletteCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (!dispatch->CanRunCommand(event))
        return;
    int dock = AnyDock;
    if (dockAreaId != 0)
        GetPaletteDockForArea(id, &dock);
    RecordCommand(id);
    const wxPoint pointer = GetPointerPosition();
    // The notebook's command toggles it, whatever check its item showed.
    const bool open = id == NotebookCommand ? !IsImpositionsNotebookShown() : event.GetInt() != 0;
    if (ShowPalette(id, open, dock, true, pointer, true) && timers)
        timers->HighlightWindowBriefly(id + WindowOffset);
}

void wxMainFrm::GetPaletteDockForArea(int command, int* dock)
{
    const wxString name = GetPalettePlacementName(command);
    PanelPlacements& placements = controller->panelplacements;
    const int index = name.empty() ? -1 : placements.FindPanelPlacement(name);
    PozicePanelu record;
    int stored = AnyDock;
    if (index >= 0)
    {
        record = placements.At(size_t(index));
        stored = record.dockState >= AnyDock ? Floating : record.dockState;
    }

    const bool toolbar = IsToolbarCommand(command);
    int target = AnyDock;
    switch (dockAreaId)
    {
    case MainWindowId::LeftColumn:
    case MainWindowId::LeftToolbarDock:
        target = toolbar ? 6 : 1;
        break;
    case MainWindowId::RightColumn:
        target = toolbar ? stored : 5;
        break;
    case MainWindowId::AboveCanvas:
    case MainWindowId::TopStrip:
    case MainWindowId::TopToolbarDock:
        target = toolbar ? 4 : 0;
        break;
    case MainWindowId::Canvas:
        target = Floating;
        if (canvas)
            record.rect.SetPosition(canvas->ClientToScreen(dockAreaPoint));
        break;
    default:
        break;
    }

    int result = stored;
    if (IsDockablePanelName(name) || target == Floating)
    {
        if (stored != target)
        {
            record.dockIndex = -1;
            result = target;
        }
        if (index >= 0)
            placements.SetPanelPlacement(name, record.rect, result, record.sizeState, record.windowValue,
                                         record.flag, 0, record.dockIndex, record.ownerSize);
    }
    *dock = result;
}

void wxMainFrm::SetDockAreaForMenu(int areaId, const wxPoint& point)
{
    dockAreaId = areaId;
    dockAreaPoint = point;
}

void wxMainFrm::ShowUsedPalettes()
{
    // Stopped only until the saved palettes reopen: the appearance palette,
    // the info bar and the palettes the start job uses are built while the
    // window starts, and its start shows them all.
    if (!palettesReopening || !controller)
        return;
    // The sweep of the refresh that led here ran before: a palette built
    // now takes the imposition's values from a sweep of its own instead of
    // showing its defaults.
    bool built = false;
    const auto sweepBuilt = [this, &built] {
        if (built)
            controller->UpdateToolbars(0);
    };
    if (!LookupWindow(PaletteId::Appearance))
    {
        BuildSidesPalette();
        built = true;
    }
    if (!LookupWindow(InfoPalette))
        built |= BuildTablePalette(InfoPalette - WindowOffset, AnyDock) != nullptr;
    Montaz* current = GetCurrentMontaz();
    if (!current)
    {
        sweepBuilt();
        return;
    }
    auto checked = [current](int id) {
        bool on = false;
        return current->GetCommandCheck(id, on) && on;
    };
    const struct
    {
        int check;
        int command;
    } features[] = {{3820, MarksPalette}, {6539, 3103}, {6541, 3104}, {6549, 3106},
                    {6560, 3118},         {6536, 3101}, {6537, 3122}};
    bool unitsPalette = false;
    for (const auto& feature : features)
        if (checked(feature.check) && !LookupWindow(feature.check))
        {
            if (BuildTablePalette(feature.command, AnyDock))
            {
                built = true;
                if (FindRow(feature.command)->units)
                    unitsPalette = true;
            }
        }
    // Sheet groups: by whichever of its two switches is on.
    const int groupSwitch = checked(6547) ? 6547 : checked(6546) ? 6546 : 0;
    if (groupSwitch != 0 && !LookupWindow(groupSwitch))
        built |= BuildTablePalette(3105, AnyDock) != nullptr;
    // Pages assigned across the whole job: the auto-fill palette.
    if (controller->GetDocument().IsAutoFill() && !LookupWindow(AutoFillPalette))
        built |= BuildTablePalette(AutoFillPalette - WindowOffset, AnyDock) != nullptr;
    if (CSkupMont* job = controller->GetJob())
        if (job->GetCount() > 1)
        {
            if (!LookupWindow(MainWindowId::ImpositionsPalette))
            {
                ShowImpositionsNotebook(true);
                UpdateUnitControls();
                sweepBuilt();
                return;
            }
            wxWindow* notebook = LookupWindow(MainWindowId::ImpositionsPalette);
            if (!notebook->IsShown())
            {
                notebook->Show();
                Layout();
            }
        }
    if (unitsPalette)
        UpdateUnitControls();
    sweepBuilt();
}

void wxMainFrm::RefreshCheckPalette()
{
    if (auto* check = dynamic_cast<wxCheckFrame*>(LookupWindow(wxCheckFrame::PaletteId)))
        check->RefreshWhenChanged();
}

void wxMainFrm::OnMarksDetailsButton(wxCommandEvent&)
{
    if (wxWindow* details = LookupWindow(MarksDetails + WindowOffset))
        details->Close(false);
    else
        BuildTablePalette(MarksDetails, AnyDock);
}

void wxMainFrm::BindPaletteTable()
{
    Bind(wxEVT_BUTTON, &wxMainFrm::OnMarksDetailsButton, this, 6711);
}
