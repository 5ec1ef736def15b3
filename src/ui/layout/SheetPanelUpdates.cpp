#include "SheetPanelUpdates.h"

#include "CProstredi.h"
#include "LayoutPanelCalls.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "NumberText.h"
#include "PaletteServices.h"
#include "SheetOrder.h"
#include "SpinText.h"
#include "CommandServices.h"
#include "DataProstredi.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxAlign.h"
#include "wxArch.h"
#include "wxAutoFill.h"
#include "wxIPanel.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "Krizky.h"
#include "ControlState.h"
#include "MarkButtonsRefresh.h"
#include "wxFillButt.h"
#include "MarkEditorRefresh.h"
#include "wxCustMarkSave.h"
#include "wxCustMarkType.h"
#include "wxEditorZnacek.h"
#include "wxVComboCtrl.h"
#include "wxMainFrm.h"
#include "wxFrPanel.h"
#include "wxTPanel.h"
#include "wxTextDetFrame.h"
#include "wxRotation.h"
#include "wxPoradiStrany.h"
#include "wxPromPos.h"
#include "wxPredvMont.h"
#include "wxSelectCMForLink.h"
#include "wxShowOn.h"
#include "wxZarovnani.h"

#include <utility>

#include <wx/window.h>

namespace
{

wxArch* FindPanel(int id) { return dynamic_cast<wxArch*>(LookupWindow(id)); }

wxString SizeText(double width, double height, int unit)
{
    return FormatDoubleTrim(width, 2) + " x " + FormatDoubleTrim(height, 2) + GetUnitSuffix(unit);
}

// The panels' values as the imposition's panel commands read them.
bool ReadSheetPanel(const DataProstredi*, SheetSizePaletteValues& out)
{
    wxArch* panel = FindPanel(7352);
    if (!panel)
        return false;
    out.widthValid = panel->GetWidthField()->IsValid();
    out.heightValid = panel->GetHeightField()->IsValid();
    out.width = std::max(panel->GetWidthField()->GetValue(), 0.0);
    out.height = std::max(panel->GetHeightField()->GetValue(), 0.0);
    double margins[4];
    int rotation = 2, landscape = 0;
    bool take = false;
    panel->GetSheetPresetAttributes(margins, rotation, landscape, take);
    out.margins.left = margins[0];
    out.margins.right = margins[1];
    out.margins.top = margins[2];
    out.margins.bottom = margins[3];
    out.rotation = rotation;
    out.originalRotation = landscape;
    out.nonPrint = take;
    out.presetName = panel->GetPresetName();
    out.autoOrientation = panel->autoOrientation;
    return true;
}

bool ReadPlatePanel(const DataProstredi* document, PlatePaletteValues& out)
{
    wxArch* panel = FindPanel(7383);
    CProstredi* controller = document ? document->GetController() : nullptr;
    Montaz* m = controller ? controller->GetCurrentMontaz() : nullptr;
    if (!panel || !m)
        return false;
    double size[2] = {m->platewidth, m->plateheight};
    double margins[4] = {m->platemarginleft, m->platemarginright, m->platemargintop, m->platemarginbottom};
    double x = m->platex, y = m->platey;
    bool xBack = m->plateidentshift;
    wxString name = m->platename;
    bool asSheet = m->plateassheet;
    panel->GetPlateValues(size, margins, x, y, xBack, name, asSheet);
    out.width = size[0];
    out.height = size[1];
    out.margins.left = margins[0];
    out.margins.right = margins[1];
    out.margins.top = margins[2];
    out.margins.bottom = margins[3];
    out.x = x;
    out.y = y;
    out.identShift = xBack;
    out.name = name;
    out.asSheet = asSheet;
    return true;
}

bool PlatePanelOpen() { return FindPanel(7383) != nullptr; }

int FindPlatePreset(const FPoint& sheet)
{
    wxArch* panel = FindPanel(7383);
    const double size[2] = {sheet.x, sheet.y};
    return panel ? panel->FindPresetAbove(size) : -1;
}

void ApplyPlatePreset(int index, Montaz& m)
{
    wxArch* panel = FindPanel(7383);
    if (!panel)
        return;
    double size[2] = {m.platewidth, m.plateheight};
    double margins[4] = {m.platemarginleft, m.platemarginright, m.platemargintop, m.platemarginbottom};
    panel->GetPresetValues(index, size, margins, m.platex, m.platey, m.plateidentshift, m.platename);
    m.platewidth = size[0];
    m.plateheight = size[1];
    m.platemarginleft = margins[0];
    m.platemarginright = margins[1];
    m.platemargintop = margins[2];
    m.platemarginbottom = margins[3];
}

} // namespace

bool UpdateSheetPanel(CProstredi& controller)
{
    wxArch* panel = FindPanel(7352);
    Montaz* m = controller.GetCurrentMontaz();
    if (!panel || !m)
        return false;
    panel->Freeze();
    const bool automatic = m->IsAutoSheetSize();
    panel->nonPrintMargins[0] = m->sheetmarginleft;
    panel->nonPrintMargins[1] = m->sheetmarginright;
    panel->nonPrintMargins[2] = m->sheetmargintop;
    panel->nonPrintMargins[3] = m->sheetmarginbottom;
    panel->nonPrintRotation = m->sheetrotatenonprint;
    panel->presetLandscape = m->sheetorigrot;
    panel->takeNonPrintable = !automatic && m->sheetnonprint;
    panel->SetAutoOrientation(m->autosheetorientation || automatic, !automatic);
    const FRect& sheet = m->GetSheetRect();
    panel->SetSheetSize(sheet.width, sheet.height, m->sheetname);
    const FPoint trim = m->GetTrimBoxSize();
    const FRect withBleeds = m->GetTrimBoxWithBleeds(false);
    const int unit = controller.GetUnits();
    bool changed =
        panel->SetSizeInfo(SizeText(withBleeds.width, withBleeds.height, unit), SizeText(trim.x, trim.y, unit));
    panel->Thaw();
    // The alignment switch belongs to a free layout alone (the controller's
    // rule for it): when the layout went free or back, the palette decides
    // its rows again and takes its new height.
    wxWindow* alignSwitch = panel->FindWindow(6563);
    if (alignSwitch && alignSwitch->IsShown() != m->IsFreeLayout())
        if (auto* palette = dynamic_cast<wxFrPanel*>(LookupWindow(3601)))
        {
            palette->GetTPanel()->UpdateLayoutAndDock(true, true);
            changed = true;
        }
    return changed;
}

void UpdatePlatePanel(CProstredi& controller)
{
    wxArch* panel = FindPanel(7383);
    Montaz* m = controller.GetCurrentMontaz();
    if (!panel || !m)
        return;
    double size[2] = {m->platewidth, m->plateheight};
    if (m->plateassheet)
    {
        size[0] = m->GetSheetRect().width;
        size[1] = m->GetSheetRect().height;
    }
    const double margins[4] = {m->platemarginleft, m->platemarginright, m->platemargintop, m->platemarginbottom};
    bool xBack = false;
    m->GetCommandCheck(6561, xBack);
    panel->SetPlateSize(size, margins, xBack, m->platename);
}

void UpdateSheetPanelUnits(CProstredi& controller)
{
    for (int id : {7352, 7383})
        if (wxArch* panel = FindPanel(id))
            panel->SetUnit(controller.GetUnits());
}

void InstallSheetPanelServices()
{
    PaletteServices palette = GetPaletteServices();
    palette.readSheetSizePalette = &ReadSheetPanel;
    palette.readPlatePalette = &ReadPlatePanel;
    SetPaletteServices(palette);
    CommandServices commands = GetCommandServices();
    commands.isPlatePaletteOpen = &PlatePanelOpen;
    commands.findPlatePreset = &FindPlatePreset;
    commands.applyPlatePreset = &ApplyPlatePreset;
    SetCommandServices(commands);
    // The turn rule of the imposition reads the turning button's copy of
    // its state, safe on the layout pass's thread.
    SheetOrderServices order = GetSheetOrderServices();
    order.getTurnButtonState = [](const CProstredi*) { return wxToggleTurn::GetShownState(); };
    SetSheetOrderServices(order);
}

void RemoveSheetPanelServices()
{
    PaletteServices palette = GetPaletteServices();
    palette.readSheetSizePalette = nullptr;
    palette.readPlatePalette = nullptr;
    SetPaletteServices(palette);
    CommandServices commands = GetCommandServices();
    commands.isPlatePaletteOpen = nullptr;
    commands.findPlatePreset = nullptr;
    commands.applyPlatePreset = nullptr;
    SetCommandServices(commands);
    SheetOrderServices order = GetSheetOrderServices();
    order.getTurnButtonState = nullptr;
    SetSheetOrderServices(order);
}

void UpdateSelectionPanels(CProstredi& controller)
{
    Montaz* m = controller.GetCurrentMontaz();
    if (!m)
        return;
    const bool booklet = m->GetImpoType() == 1;
    if (auto* order = dynamic_cast<wxPoradiStrany*>(LookupWindow(7367)))
    {
        int group = -1, page = -1;
        const bool assigned = m->GetSelectedPageCommon(group, page);
        order->UpdatePage(group, page, m->UsesSeveralFiles(), booklet, assigned);
        bool fromEnd = false;
        const bool uniform = m->GetSelectedFromEndCommon(fromEnd);
        order->UpdateFromEnd(fromEnd, booklet, uniform);
    }
    if (auto* shift = dynamic_cast<wxPosun*>(LookupWindow(7366)))
    {
        int direction = 5;
        m->GetSelectedShiftDirection(direction);
        shift->SetDirection(direction);
    }
}

bool UpdateInfoBarPage(CProstredi& controller, int toolState)
{
    auto* bar = dynamic_cast<wxIPanel*>(LookupWindow(3613));
    Montaz* m = controller.GetCurrentMontaz();
    if (!bar || !m)
        return false;
    const bool editor = toolState == 4 || toolState == 6;
    const int page = editor ? 2 : m->HasSelectedPositions() ? 1 : 0;
    bar->SwitchLabels(m->IsFreeLayout(), false, false);
    if (!editor)
        return bar->SelectPage(page, bar->GetTPanel()->GetSubMode(), false, nullptr);
    // The mark editor: its rows follow the selection's sub-mode.
    const int subMode = MarkEditorSubMode(*m, toolState);
    bool changed = bar->SelectPage(2, subMode, true, nullptr);
    // The same sub-mode: the controller's rules may answer differently now.
    if (!changed)
        bar->RelayoutEditor();
    if (wxEditorZnacek* page2 = bar->GetMarkEditor())
    {
        SetMarkEditorTips(toolState == 6);
        if (auto* selector = dynamic_cast<wxVComboCtrl*>(LookupWindow(6668)))
        {
            FillMarkSelector(*selector, *m, toolState, controller.GetUnits());
            UpdateEnable(controller, 6668);
        }
        const CustomMark* single = m->GetKrizky().GetCustomMarks().GetSingleSelected();
        if (toolState == 4)
        {
            // The pressed kind button names the selection's kind; none for
            // no selection or mixed kinds.
            if (page2->kindButtons)
                page2->kindButtons->SetKind(subMode == 1 ? 0 : subMode,
                                            subMode != 8 ? -1 : single && single->GetSubkind() == CustomMark::SubkindVertical ? 1 : 0);
            if (page2->savedSets)
                page2->savedSets->UpdateSelection(false);
            UpdateTextEditors(controller);
            UpdateMarkButtons(controller);
            UpdateMarkEditorLabels(*m);
            UpdatePdfSourceLabel(*m);
            UpdateAlignReference(*m);
            if (auto* movingMode = dynamic_cast<wxVComboCtrl*>(LookupWindow(6667)))
                UpdateLinkedMoveEntry(*movingMode, *m);
            bool relayout = UpdateBarcodePage(controller, *page2);
            if (single && single->GetKind() == 1024)
                relayout |= UpdateBarcodeMessage(controller, *page2);
            if (relayout)
                bar->RelayoutEditor();
        }
        if (single && toolState == 4)
        {
            bool thaw = page2->RelabelFillRow(single->GetKind());
            thaw |= page2->RelabelOutlineRow(single->GetKind());
            if (thaw)
            {
                bar->GetTPanel()->Thaw();
                changed = true;
            }
        }
    }
    bar->RememberWidth();
    return changed;
}

void FillLayoutPaletteHooks(wxMainFrm& frame)
{
    wxMainFrm::PaletteTableHooks& hooks = frame.GetPaletteTableHooks();
    hooks.buildOffset = [&frame](int dock) { BuildOffsetPalette(&frame, frame.GetController(), dock); };
    hooks.buildAlign = [&frame](int dock) { BuildAlignPalette(&frame, frame.GetController(), dock); };
    hooks.buildAutoFill = [&frame](int dock) { BuildAutoFillPalette(&frame, frame.GetController(), dock); };
}

void InstallLayoutPanelCalls()
{
    LayoutPanelCalls calls;
    calls.updateSheetPanel = &UpdateSheetPanel;
    calls.updatePlatePanel = &UpdatePlatePanel;
    calls.updateSheetPanelUnits = &UpdateSheetPanelUnits;
    calls.updateSelectionPanels = &UpdateSelectionPanels;
    calls.updateInfoBarPage = &UpdateInfoBarPage;
    calls.updateThicknessPalette = &UpdateThicknessPalette;
    calls.updateAlignPalette = &UpdateAlignPalette;
    calls.makeFillOrderButton = [](wxWindow* parent) -> wxWindow* { return new wxFillButt(parent); };
    calls.makeTurnButton = [](wxWindow* parent) -> wxWindow* { return new wxToggleTurn(parent); };
    calls.updateFillAndTurnButtons = &UpdateFillAndTurnButtons;
    calls.fillPaletteTableHooks = &FillLayoutPaletteHooks;
    calls.installServices = &InstallSheetPanelServices;
    calls.removeServices = &RemoveSheetPanelServices;
    calls.buildSheetSizePalette = [](wxFrame& frame, CProstredi& controller, int dock) -> wxWindow* {
        return BuildSheetSizePalette(&frame, &controller, dock);
    };
    calls.buildPlatePalette = [](wxFrame& frame, CProstredi& controller, int dock) -> wxWindow* {
        return BuildPlatePalette(&frame, &controller, dock);
    };
    calls.buildInfoPalette = [](wxFrame& frame, CProstredi& controller) -> wxWindow* {
        wxIPanel* bar = BuildInfoPalette(&frame, &controller);
        // Measured and placed as every palette of the window is once built:
        // without it the bar keeps the size it was made with and shows none
        // of its rows.
        if (bar)
            bar->ShowPanel(true, false, wxDefaultPosition);
        return bar;
    };
    calls.runBleedLimitDialog = &RunLimitBleedDialog;
    calls.runShowOnDialog = &RunShowOnDialog;
    SetLayoutPanelCalls(std::move(calls));
    // The imposition's link command opens the linked-move dialog.
    InstallLinkSourceDialog();
    // The text details palette's rotation: four steps and a free angle, as
    // the editor's own text selector offers; every toggle tells it turns
    // the text.
    wxTextDetFrame::SetRotationMaker(
        [](wxWindow* parent, int id) -> wxWindow*
        {
            auto* selector = new wxRotation(parent, id, 0, true, false);
            selector->SetToolTips(GetTextForKey(wxS("CUSTOM/TEXTDETROTTIP")));
            return selector;
        });
}
