// The window's answers to its palettes: the saved palettes reopened at
// start, check boxes, radio buttons, toggles and buttons of the palettes,
// zoom steps, the palette items of the menus, the page-strip tool, the
// hot-folder settings, Enter in the palettes' fields and the custom-mark
// editor's notebook.

#include "wxMainFrm.h"

#include "Accel.h"
#include "BusyState.h"
#include "CSkupMont.h"
#include "CommandDispatch.h"
#include "ControlWrappers.h"
#include "DataInt.h"
#include "DataVstup.h"
#include "DockLists.h"
#include "HotFolderSettingsMutex.h"
#include "HotFolderSettingsSeam.h"
#include "KitEvents.h"
#include "MainMenus.h"
#include "MainTimers.h"
#include "MainToolbars.h"
#include "PlochaSeam.h"
#include "Montaz.h"
#include "MontazView.h"
#include "NamedMutex.h"
#include "PageGroups.h"
#include "PaletteData.h"
#include "PanelPlacement.h"
#include "SpinText.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxImagePanel.h"
#include "wxInfo.h"
#include "wxTextVstup.h"
#include "wxVButPanel.h"
#include "wxVFileDialog.h"
#include "wxVMenu.h"
#include "wxYRadioButton.h"
#include "FileType.h"

#include <wx/accel.h>
#include <wx/bookctrl.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <vector>

namespace {

HotFolderSettingsOpener hotFolderOpener;

constexpr int PaletteWindowOffset = 500;
constexpr int FloatingRequest = 7;
constexpr int ZoomCommand = 4001;
constexpr int ZoomIn = 5229;
constexpr int ZoomOut = 5228;
constexpr int TurnButton = 6741;
constexpr int FillOrderButton = 6742;
constexpr int UseMarksPdf = 3832;
constexpr int UseStripPdf = 3829;
constexpr int StripFromPdf = 6920;
constexpr int MarksPdfTag = 17;
constexpr int StripPdfTag = 12;
constexpr int VariableDataCheck = 6888;
constexpr int BarcodeCheck = 6886;
constexpr int BarcodeDetailsPalette = 7405;
constexpr int BarcodeDetailsButton = 7403;
constexpr int NotebookCommand = 3110;
constexpr int SheetField = 7392;
constexpr int PickPositionCommand = 6507;
constexpr int HighlightMs = 1500;
constexpr uint8_t DialogBusyKind = 1;
// The first start opens the main, palettes and file toolbars.
constexpr int FirstStartToolbars[] = {3115, 3117, 3116};

bool InRange(int id, int first, int last)
{
    return id >= first && id <= last;
}

// The control after the window among its parent's children that can take
// the focus, wrapping round as the dialog keys do; null when the window is
// the only one.
wxWindow* NextControlInParent(wxWindow& window)
{
    wxWindow* parent = window.GetParent();
    if (!parent)
        return nullptr;
    std::vector<wxWindow*> children(parent->GetChildren().begin(), parent->GetChildren().end());
    const auto at = std::find(children.begin(), children.end(), &window);
    if (at == children.end())
        return nullptr;
    const size_t start = static_cast<size_t>(at - children.begin());
    for (size_t step = 1; step < children.size(); ++step)
    {
        wxWindow* candidate = children[(start + step) % children.size()];
        // A panel of controls counts through its own controls.
        if (!candidate->IsTopLevel() && candidate->IsShown() && candidate->IsEnabled() &&
            (candidate->CanAcceptFocus() || candidate->AcceptsFocusRecursively()))
            return candidate;
    }
    return nullptr;
}

} // namespace

void SetHotFolderSettingsOpener(HotFolderSettingsOpener opener)
{
    hotFolderOpener = std::move(opener);
}

const HotFolderSettingsOpener& GetHotFolderSettingsOpener()
{
    return hotFolderOpener;
}

void wxMainFrm::BindPaletteHandlers()
{
    Bind(wxEVT_MENU_HIGHLIGHT, &wxMainFrm::OnMenuHighlight, this);
    Bind(wxEVT_MENU_CLOSE, &wxMainFrm::OnMenuHighlight, this);
    for (const auto& range : {std::pair<int, int>{3820, 3833}, {6501, 6597}, {6633, 6639}, {6743, 6743}})
        Bind(wxEVT_CHECKBOX, &wxMainFrm::OnPaletteCheck, this, range.first, range.second);
    Bind(wxEVT_RADIOBUTTON, &wxMainFrm::OnPaletteCheck, this, 6864, 6939);
    for (const auto& range : {std::pair<int, int>{6598, 6632}, {6719, 6729}})
        Bind(wxEVT_TOGGLEBUTTON, &wxMainFrm::OnPaletteButton, this, range.first, range.second);
    for (const auto& range : {std::pair<int, int>{4109, 4128}, {6686, 6718}, {6730, 6748}})
        Bind(wxEVT_BUTTON, &wxMainFrm::OnPaletteButton, this, range.first, range.second);
    Bind(wxEVT_BUTTON, &wxMainFrm::OnImageButton, this, 6644, 6654);
    Bind(wxEVT_UPDATE_UI, &wxMainFrm::OnUpdatePaletteItem, this, 3101, 3126);
    Bind(wxEVT_UPDATE_UI, &wxMainFrm::OnUpdatePaletteItem, this, 3000, 3030);
    Bind(wxEVT_CHAR_HOOK, &wxMainFrm::OnFrameKey, this);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &wxMainFrm::OnMarkPageChanging, this);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &wxMainFrm::OnMarkPageChanged, this);

    dispatch->SetRouteHandler(CommandRoute::PaletteCheck, [this](wxCommandEvent& event) { OnPaletteCheck(event); });
    dispatch->SetRouteHandler(CommandRoute::ZoomIn, [this](wxCommandEvent&) { OnZoomStep(true); });
    dispatch->SetRouteHandler(CommandRoute::ZoomOut, [this](wxCommandEvent&) { OnZoomStep(false); });
    dispatch->SetRouteHandler(CommandRoute::PagesTool, [this](wxCommandEvent& event) { OnPagesTool(event); });
    dispatch->SetRouteHandler(CommandRoute::Preferences, [this](wxCommandEvent&) {
        RecordCommand(4016);
        BusyState& busyState = GetBusyState();
        if (!paletteHooks.preferences || !busyState.BeginBusy(DialogBusyKind))
            return;
        paletteHooks.preferences();
        busyState.EndBusy();
        // Every menu takes the texts in force now, the palettes' own too.
        if (menus)
            menus->RelabelMenus();
        RelabelAllPanels();
        RefreshAllPanels();
    });
    dispatch->SetRouteHandler(CommandRoute::CustomCheckPalette, [this](wxCommandEvent&) {
        RecordCommand(9107);
        if (paletteHooks.customCheckPalette)
            paletteHooks.customCheckPalette();
    });
}

// ---- reopening at start ----

void wxMainFrm::ReopenPalettes()
{
    const int mode = controller->GetMode();
    bool firstStart = false;
    {
        UConfig config(ConfigAppName, ConfigVendorName, wxString());
        config.SetPath("/");
        firstStart = !config.HasGroup("Panels");
    }
    if (firstStart)
    {
        // The layout builder may have docked them already: an open one is
        // neither closed nor opened twice.
        for (int command : FirstStartToolbars)
            if (IsPaletteAvailable(mode, command + PaletteWindowOffset) &&
                !LookupWindow(command + PaletteWindowOffset))
                ShowPalette(command, true, FloatingRequest, true, wxPoint(-1, -1), false);
    }

    std::vector<int> stripKeys;
    PageGroups* groups = controller->GetDocument().GetPageGroups();
    ReopenSavedPanels(
        [this, mode](int command) {
            // The menu bar, whose items the command gate asks, does not
            // exist yet: the palettes open through the palette manager.
            if (IsPaletteAvailable(mode, command))
                ShowPalette(command, true, FloatingRequest, true, wxPoint(-1, -1), false);
        },
        [&](int, long groupId) {
            // A group that went with the last session's job has no strip.
            if (!groups || groupId > INT32_MAX || !groups->HasGroup(static_cast<int32_t>(groupId)))
                return;
            const int key = groups->GetGroupCommandId(static_cast<int32_t>(groupId));
            if (IsPaletteAvailable(mode, key))
                stripKeys.push_back(key);
        });
    for (int key : stripKeys)
        ShowPagesPalette(key, true, FloatingRequest);
    UpdateUnitControls();
    if (!IsClosing())
        SetFloatingOnTop(true);
}

// ---- menu highlight ----

void wxMainFrm::OnMenuHighlight(wxMenuEvent& event)
{
    event.Skip();
    if (event.GetEventType() == wxEVT_MENU_CLOSE)
    {
        ClearPanelHighlight(false);
        return;
    }
    const int id = event.GetMenuId();
    if (InRange(id, 3000, 3126) && timers)
        timers->HighlightPaletteOfCommand(id + PaletteWindowOffset);
}

// ---- check boxes, radio buttons, toggles and buttons ----

bool wxMainFrm::ChooseMarkFile(const wxString& prompt, int tag)
{
    BusyState& busyState = GetBusyState();
    if (!busyState.BeginBusy(DialogBusyKind))
        return false;
    wxVFileDialog dialog(this, prompt, wxString(), wxString(), GetPdfAndImageWildcards(),
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    const bool chosen = dialog.ShowModal() == wxID_OK && !dialog.GetPath().empty();
    busyState.EndBusy();
    if (!chosen)
        return false;
    // The chosen path goes the way of a typed one: the frame's in-place
    // edit handler gives the record to the controller.
    DataVstup record(dialog.GetPath(), tag, 0, false);
    wxCommandEvent entry(wxEVT_INPLACE_EDIT_DONE, GetId());
    entry.SetClientObject(&record);
    ProcessWindowEvent(entry);
    entry.SetClientObject(nullptr);
    return true;
}

void wxMainFrm::OnPaletteCheck(wxCommandEvent& event)
{
    const int id = event.GetId();
    const bool on = event.GetInt() != 0;
    RecordCommand(id);
    Montaz* current = GetCurrentMontaz();
    CSkupMont* job = current ? controller->GetJob() : nullptr;
    if (!job)
        return;

    // A PDF for the custom marks or the strip: the one named already, or
    // one the user chooses; without one the box goes off again.
    auto takePdf = [&](int tag, const char* prompt, bool (CSkupMont::*load)(const wxString&)) {
        const wxString path = current->GetMarksTextValue(tag);
        if (!path.empty() && wxFileExists(path))
        {
            (job->*load)(path);
            return true;
        }
        if (ChooseMarkFile(GetTextForKey(prompt), tag))
            return true;
        // The box that asked goes off, also one that is not registered.
        auto* box = dynamic_cast<wxCheckBox*>(event.GetEventObject());
        if (!box)
            box = dynamic_cast<wxCheckBox*>(LookupWindow(id));
        if (box)
            box->SetValue(false);
        return false;
    };
    bool checked = false;
    if (id == UseMarksPdf && on && !takePdf(MarksPdfTag, "MARKSDET/PDFSELECT", &CSkupMont::LoadMarksPdf))
        return;
    if (id == UseStripPdf && on && current->GetCommandCheck(StripFromPdf, checked) && checked &&
        !takePdf(StripPdfTag, "MARKSDET/STRIPSELECT", &CSkupMont::LoadStripPdf))
        return;

    if (auto* data = dynamic_cast<DataBool*>(event.GetClientObject()))
        controller->DoImpositionBoolCommand(id, *data, data->pushUndo);
    else
    {
        // Fitting shows the whole sheet in the middle of the canvas.
        if (id == ZoomCommand && on)
            current->SetCentredView(true);
        controller->DoImpositionCommand(id, on ? 1 : 0, id != ZoomCommand, true);
    }

    if (id == VariableDataCheck && on && current->GetKrizky().GetImportFile().GetFileName().empty() &&
        paletteHooks.openVariableDataImport)
        paletteHooks.openVariableDataImport();
    if (id == BarcodeCheck && on && !LookupWindow(BarcodeDetailsPalette))
        if (wxWindow* button = LookupWindow(BarcodeDetailsButton))
            button->SetFocus();
}

void wxMainFrm::OnPaletteButton(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id == TurnButton || id == FillOrderButton)
    {
        OnTurnOrFillButton(event);
        return;
    }
    // The size buttons lie inside this range but have their own handler;
    // which of two bound handlers runs first must not decide it.
    if (id == 6691 || id == 6692 || id == 6695 || id == 6696)
    {
        OnPresetButton(event);
        return;
    }
    RecordCommand(id);
    if (!GetCurrentMontaz())
        return;
    if (InRange(id, 6702, 6710))
    {
        BusyState& busyState = GetBusyState();
        if (!busyState.BeginBusy(DialogBusyKind))
            return;
        const Krizky& marks = GetCurrentMontaz()->GetKrizky();
        int value = marks.GetShowOn(id);
        int flags = 0;
        if (marks.GetIntValue(id, &flags) && (flags & 0x100) != 0)
            value = (value & 3) | 0x100;
        auto* button = dynamic_cast<wxWindow*>(event.GetEventObject());
        if (paletteHooks.showOnDialog && paletteHooks.showOnDialog(id, value, id != 6702, button ? button : this))
        {
            DataInt record(value);
            controller->DoMarksValueCommand(id, record);
        }
        busyState.EndBusy();
        return;
    }
    if (id == 6732 || id == 6735)
    {
        ShowTextDetails(id == 6735);
        return;
    }
    controller->DoImpositionCommand(id, 1, true, true);
}

void wxMainFrm::OnImageButton(wxCommandEvent& event)
{
    const int id = event.GetId();
    RecordCommand(id);
    if (auto* panel = dynamic_cast<wxImagePanel*>(LookupWindow(id)))
        if (GetCurrentMontaz())
            controller->DoImpositionCommand(id, panel->value ? 1 : 0, true, true);
}

void wxMainFrm::OnTurnOrFillButton(wxCommandEvent& event)
{
    const int id = event.GetId();
    RecordCommand(id);
    Montaz* current = GetCurrentMontaz();
    if (!current)
        return;
    const bool changed = id == TurnButton ? current->CycleWorkTurn() : current->StepPageOrder();
    // The refresh's control sweep shows the new order and turning on the
    // buttons themselves.
    if (changed)
        controller->RefreshViews(true, false, false, false, true);
}

// ---- zoom ----

void wxMainFrm::OnZoomStep(bool in)
{
    RecordCommand(in ? ZoomIn : ZoomOut);
    EndInPlaceEdits();
    Montaz* current = GetCurrentMontaz();
    auto* view = dynamic_cast<ViewCanvas*>(canvas);
    if (!current || !view)
        return;
    const wxSize client = canvas->GetClientSize();
    const auto zoom = in ? &ZoomInAt : &ZoomOutAt;
    zoom(current->GetView(), client.x / 2, client.y / 2, *view, current->GetDrawingExtent(),
         current->GetKrizky().GetCustomMarksExtent(), current->IsOneSided(), current->GetRightOverflow(),
         current->GetPlateRect());
    controller->DoImpositionCommand(ZoomCommand, 0, false, true);
    if (auto* canvasWindow = dynamic_cast<PlochaWindow*>(canvas))
        canvasWindow->UpdatePointerReadout();
    Refresh();
}

// ---- palette items of the menus ----

void wxMainFrm::OnUpdatePaletteItem(wxUpdateUIEvent& event)
{
    if (!menus || !menus->PaletteItemsFollowUpdate())
    {
        event.Skip();
        return;
    }
    const int id = event.GetId();
    // The palettes a popup offers to open are plain items.
    const auto* source = dynamic_cast<const wxMenu*>(event.GetEventObject());
    const wxMenuItem* shown = source ? source->FindItem(id) : nullptr;
    if (shown && !shown->IsCheckable())
    {
        event.Skip();
        return;
    }
    if (id == NotebookCommand)
    {
        const wxWindow* notebook = LookupWindow(id + PaletteWindowOffset);
        event.Check(notebook && notebook->IsShown());
        return;
    }
    if (id >= 3101)
    {
        event.Check(LookupWindow(id + PaletteWindowOffset) != nullptr);
        return;
    }
    PageGroups* groups = controller ? controller->GetDocument().GetPageGroups() : nullptr;
    if (!groups)
        return;
    const int panel = groups->GetPanelIdByCommandId(id);
    event.Check(panel != 0 && LookupWindow(panel) != nullptr);
    for (int index = 0; index < groups->GetGroupCount(); ++index)
    {
        const int groupId = groups->GetGroupId(index);
        if (groups->GetGroupCommandId(groupId) != id)
            continue;
        const auto* menu = dynamic_cast<const wxVMenu*>(event.GetEventObject());
        const wxString label = menu ? menu->GetLabelWithShortcut(GetPageGroupMenuLabel(groupId), id)
                                    : GetPageGroupMenuLabel(groupId);
        const wxMenuItem* item = menu ? menu->FindItem(id) : nullptr;
        if (!item || item->GetItemLabel() != label)
            event.SetText(label);
        break;
    }
}

void wxMainFrm::OnPagesTool(wxCommandEvent& event)
{
    RecordCommand(event.GetId());
    PageGroups* groups = controller ? controller->GetDocument().GetPageGroups() : nullptr;
    if (!groups || groups->GetGroupCount() == 0)
        return;
    groups->UpdatePanelIds();
    if (groups->GetGroupCount() < 2)
    {
        const int key = groups->GetGroupCommandId(groups->GetGroupId(0));
        const int panel = groups->GetPanelIdByCommandId(key);
        const bool open = panel != 0 && LookupWindow(panel);
        const int opened = ShowPagesPalette(key, !open, FloatingRequest);
        if (opened >= 0 && timers)
            timers->HighlightWindowBriefly(opened);
        return;
    }
    wxVMenu menu(controller->GetAccel(), true);
    for (int groupId = 0; groupId < 30; ++groupId)
    {
        if (!groups->HasGroup(groupId))
            continue;
        const int key = groups->GetGroupCommandId(groupId);
        wxMenuItem* item =
            menu.AppendCheckItem(key, GetPageGroupMenuLabel(groupId), GetTextForKey("MNU/WINDOW/PAGESTIP"));
        const int panel = groups->GetPanelIdByCommandId(key);
        if (item)
            item->Check(panel != 0 && LookupWindow(panel));
    }
    PopupMenuAtMouse(menu);
}

// ---- hot-folder settings ----

void wxMainFrm::OnHotFolderSettings()
{
    if (LookupWindow(HotFolderSettingsWindowId))
        return;
    auto held = std::make_unique<NamedMutex>(HotFolderSettingsMutexName);
    if (!held->TryLock())
    {
        // Another instance has the settings open.
        wxInfo message(this, NeverRememberedMessageId, false, InfoOk,
                       GetTextForKey("MSG/HOTFOLDERSETTINGSRUNNING"), GetTextForKey("MSG/ERROR"));
        message.ShowModal();
        return;
    }
    if (!hotFolderOpener)
        return;
    if (wxWindow* palette = hotFolderOpener(*this, *controller, std::move(held)))
    {
        palette->Show();
        UpdateToolbars();
    }
}

// ---- keys ----

void wxMainFrm::OnFrameKey(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // A key other than select all or none ends the picking of a position
    // on the canvas (the modifiers alone do not).
    Montaz* current = GetCurrentMontaz();
    bool picking = false;
    if (current && key != WXK_SHIFT && key != WXK_ALT && key != WXK_CONTROL && key != WXK_RAW_CONTROL &&
        current->GetCommandCheck(PickPositionCommand, picking) && picking)
    {
        const int flags = (event.AltDown() ? wxACCEL_ALT : 0) | (event.ControlDown() ? wxACCEL_CTRL : 0) |
                          (event.ShiftDown() ? wxACCEL_SHIFT : 0);
        const Accel* shortcuts = controller->GetAccel();
        const int command = shortcuts ? shortcuts->FindCommand(true, false, flags, key) : -1;
        if (command != 3726 && command != 3727 && current->CancelToolMode(0))
            controller->DoImpositionCommand(PickPositionCommand, 0, false, true);
    }
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || !window)
    {
        event.Skip();
        return;
    }
    if (auto* canvasWindow = dynamic_cast<PlochaWindow*>(canvas))
        if (canvasWindow->CloseLabelEditor())
            return;
    if (auto* text = dynamic_cast<wxVTextCtrl*>(window))
    {
        const int id = text->GetId();
        // The mark-text editors take Enter as a new line; so does any
        // multi-line box with Shift. The navigator's sheet field commits its
        // number on Enter itself.
        if (id == 7402 || id == 7404 || id == 7782 || id == SheetField ||
            (text->IsMultiLine() && event.ShiftDown()))
        {
            event.Skip();
            return;
        }
    }
    if (dynamic_cast<wxVButPanel*>(window) || dynamic_cast<wxVButPanel*>(window->GetParent()))
    {
        event.Skip();
        return;
    }
    // A number field takes Enter as Tab: it commits the typed value and
    // moves on to the next field of its palette. Its text field is alone in
    // the field with the spin buttons, so the move below would find nothing
    // to go to, take the key, and leave the value typed but not applied.
    if (FindFocusedSpinText(window))
    {
        event.Skip();
        return;
    }
    // Enter moves on to the next control of the field's parent; where there
    // is none, an in-place box closes and so commits its text. The move
    // stays inside the parent: a box alone in its parent must not hand the
    // focus to some other window of the frame instead of committing.
    if (wxWindow* next = NextControlInParent(*window))
    {
        next->SetFocus();
        return;
    }
    if (auto* inPlace = dynamic_cast<wxTextVstup*>(window))
        inPlace->Close();
}

// ---- the custom-mark editor's notebook ----

void wxMainFrm::LockMarkEditorRadios(bool lock)
{
    for (int id : {6886, 6891})
        if (auto* radio = dynamic_cast<wxYRadioButton*>(LookupWindow(id)))
            radio->SetLocked(lock);
}

void wxMainFrm::OnMarkPageChanging(wxBookCtrlEvent& event)
{
    event.Skip();
    auto* book = dynamic_cast<wxBookCtrlBase*>(event.GetEventObject());
    if (book && book->GetPageCount() >= 2)
        LockMarkEditorRadios(true);
}

void wxMainFrm::OnMarkPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    auto* book = dynamic_cast<wxBookCtrlBase*>(event.GetEventObject());
    if (!book || book->GetPageCount() < 2)
        return;
    LockMarkEditorRadios(false);
    if (paletteHooks.markEditorPageChanged)
        paletteHooks.markEditorPageChanged(book, event.GetOldSelection(), event.GetSelection());
}
