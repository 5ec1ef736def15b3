/*
 * Builds the menu for a right press on the canvas, runs it and clears up after it. The working
 * mode picks the menu, and the dispatcher is told the press point before the popup runs, so
 * commands arriving during it already find the point. The clearing up is queued on the frame with
 * a popup number and a weak pointer, so a late call neither ends a newer popup's origin nor
 * touches a destroyed object. Copy submenus have a menu type of their own, by which the dispatcher
 * tells their commands from palette controls with the same ids.
 */
#include "CanvasContextMenus.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "CommandDispatch.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "Krizky.h"
#include "MainMenus.h"
#include "MenuPopup.h"
#include "Montaz.h"
#include "PredvolbyData.h"
#include "TextTable.h"
#include "wxVMenu.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/event.h>
#include <wx/frame.h>

namespace
{
constexpr int MarkTool = 4;
// Start of the copy command ids: the id ListOtherMontaz gives for an imposition is added, so id 12
// becomes command 6512. Ids have to stay below 200, or they would run into the link commands at
// 6700.
constexpr int CopyMarksFirstId = 6500;
constexpr int LinkMarksFirstId = 6700;
// Each copy submenu lists at most this many impositions.
constexpr std::size_t MostCopyTargets = 100;

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

struct AddItem
{
    int id;
    const char* label;
};
// The labels are text keys, looked up each time the menu is built. The ids lie within 6907 to
// 6926, which the dispatcher accepts with no mark selected.
const AddItem AddItems[] = {
    {6907, "CUSTOM/NAMENUMBER"}, {6908, "CUSTOM/NAMETEXT"},    {6909, "CUSTOM/NAMEPDF"},
    {6910, "CUSTOM/NAMESIDE"},   {6911, "CUSTOM/NAMESTRIP"},   {6912, "CUSTOM/NAMECROSS"},
    {6913, "CUSTOM/NAMERECT"},   {6914, "CUSTOM/NAMELINEH"},   {6915, "CUSTOM/NAMELINEV"},
    {6916, "CUSTOM/NAMEELLIPSE"}, {6917, "CUSTOM/NAMEBARCODE"},
};
} // namespace

CanvasContextMenus::CanvasContextMenus(wxFrame& frame, CProstredi& controller, MainMenus& menus,
                                       CommandDispatch& dispatch, CanvasMenuHooks hooks)
    : m_frame(frame), m_controller(controller), m_menus(menus), m_dispatch(dispatch),
      m_hooks(std::move(hooks)), m_self(std::make_shared<CanvasContextMenus*>(this))
{
}

CanvasContextMenus::~CanvasContextMenus()
{
    *m_self = nullptr;
}

wxVMenu* CanvasContextMenus::NewMenu() const
{
    auto* menu = new wxVMenu(m_controller.GetAccel(), true);
    menu->SetHideShortcuts(false);
    return menu;
}

// Adds nothing when there is no job or ListOtherMontaz returns false; the caller notices this from
// the unchanged item count. names and ids are parallel, so entry i's command comes from ids[i],
// not from its place in the menu.
void CanvasContextMenus::AppendCopySubmenu(wxVMenu& menu, const char* label, int firstId,
                                           bool laterOnly)
{
    CSkupMont* job = m_controller.GetJob();
    if (!job)
        return;
    wxArrayString names;
    wxArrayInt ids;
    if (!job->ListOtherMontaz(names, ids, laterOnly))
        return;
    // Has to come from NewCopyMarksMenu: Forward in the dispatcher passes the copy ids on as
    // context menu commands only when the event's menu is of that type.
    wxMenu* copies = NewCopyMarksMenu();
    for (std::size_t i = 0; i < names.size() && i < MostCopyTargets; ++i)
        copies->Append(firstId + ids[i], names[i]);
    menu.Append(wxID_ANY, Text(label), copies);
}

// The pointers fall back to null when there is no current imposition, and later conditions lean on
// that: markSelected implies that marks and list are set, and a count of at least 1 implies list.
// mode only serves the Edit submenu at the end.
wxVMenu* CanvasContextMenus::BuildMarkContextMenu()
{
    const int mode = m_controller.GetMode();
    Montaz* current = m_controller.GetCurrentMontaz();
    Krizky* marks = current ? &current->GetKrizky() : nullptr;
    CustomMarks* list = marks ? &marks->GetCustomMarks() : nullptr;
    const bool markSelected = marks && marks->HasSelectedCustomMark();
    const bool listSelection = list && list->HasSelection();
    const CustomMark* selected = list ? list->GetSingleSelected() : nullptr;
    const int count = list ? list->GetCount() : 0;

    wxVMenu* menu = NewMenu();
    menu->Append(3755, Text("MNU/CONTEXT/DUPLICATE"));
    menu->Append(3756, Text("MNU/CONTEXT/COPY"));
    menu->Append(3757, Text("MNU/CONTEXT/PASTE"));
    wxVMenu* add = NewMenu();
    for (const AddItem& item : AddItems)
        add->Append(item.id, Text(item.label));
    menu->Append(wxID_ANY, Text("MNU/CONTEXT/ADD"), add);
    menu->Append(3781, Text("MNU/CONTEXT/DELETESELECTED"));
    if (markSelected)
    {
        const int before = static_cast<int>(menu->GetMenuItemCount());
        AppendCopySubmenu(*menu, "MNU/CONTEXT/COPYTO", CopyMarksFirstId, false);
        // Only one mark's copies can stay linked to it, and only a mark
        // that steps from sheet to sheet continues in a later imposition.
        const bool copied = static_cast<int>(menu->GetMenuItemCount()) > before;
        if (copied && selected && selected->IsStepping())
            AppendCopySubmenu(*menu, "MNU/CONTEXT/COPYTOANDLINK", LinkMarksFirstId, true);
    }
    menu->AppendSeparator();
    menu->AppendCheckItem(3787, Text(listSelection ? "MNU/CONTEXT/TOPREVIOUS"
                                                   : "MNU/CONTEXT/TOFIRST"));
    menu->AppendCheckItem(3788, Text(listSelection ? "MNU/CONTEXT/TONEXT" : "MNU/CONTEXT/TOLAST"));
    menu->AppendSeparator();
    menu->AppendCheckItem(3763, Text("MNU/CONTEXT/TOFOREGROUND"));
    menu->Append(3760, Text("MNU/CONTEXT/FULLYUP"));
    menu->Append(3758, Text("MNU/CONTEXT/UP"));
    menu->Append(3759, Text("MNU/CONTEXT/DOWN"));
    menu->Append(3761, Text("MNU/CONTEXT/FULLYDOWN"));
    menu->AppendCheckItem(3762, Text("MNU/CONTEXT/TOBACKGROUND"));
    menu->AppendSeparator();
    menu->AppendCheckItem(3776, Text("MNU/CONTEXT/SHOWCOORDS"));
    menu->AppendCheckItem(3804, Text("MNU/CONTEXT/SHOWCOORDSOUTLINE"));

    const PredvolbyData& settings = *m_controller.GetSettings();
    menu->Enable(3755, markSelected);
    menu->Enable(3756, markSelected);
    menu->Enable(3781, markSelected);
    menu->Enable(3757, m_controller.markclipboard.GetCount() > 0);
    const bool up = markSelected && marks->CanMoveSelectionUp();
    const bool down = markSelected && marks->CanMoveSelectionDown();
    menu->Enable(3760, up);
    menu->Enable(3758, up);
    menu->Enable(3759, down);
    menu->Enable(3761, down);
    menu->Check(3762, markSelected && list->IsSelectionBackground());
    menu->Enable(3762, markSelected);
    menu->Check(3763, markSelected && list->IsSelectionForeground());
    menu->Enable(3763, markSelected);
    menu->Check(3776, settings.CoordsShown && !settings.NavigatorDimensions);
    menu->Check(3804, settings.CoordsOutline);
    menu->Enable(3804, settings.CoordsShown || settings.NavigatorDimensions);
    // Stepping is offered only while the end mark is unselected: with three marks and the first
    // selected, 3787 is disabled and 3788 stays enabled unless the third is selected too. The
    // count test comes first because list may be null.
    menu->Enable(3787, count >= 1 && !list->GetMark(0)->selected);
    menu->Enable(3788, count >= 1 && !list->GetMark(count - 1)->selected);

    menu->Append(3782, Text("MNU/CONTEXT/SEARCH"));
    menu->Enable(3782, selected && selected->HasDataContent());
    // Asked even when the item stays out: a mark on this sheet is scrolled
    // into view as the menu opens.
    const bool shownHere =
        selected && m_hooks.showMarkOnCurrentSheet && m_hooks.showMarkOnCurrentSheet(*selected);
    if (selected && !shownHere)
        menu->Append(3783, Text("MNU/CONTEXT/GOTOMARK"));
    if (markSelected && m_hooks.buildLayerMenu)
    {
        if (wxMenu* layers = m_hooks.buildLayerMenu(0))
        {
            menu->AppendSeparator();
            menu->Append(wxID_ANY, Text("CUSTOM/MNU/PDFPROPERTIES"), layers);
        }
    }
    menu->AppendSeparator();
    menu->Append(wxID_ANY, Text("MNU/EDIT"), m_menus.BuildEditMenu(mode, true));
    return menu;
}

void CanvasContextMenus::Show(wxMouseEvent& event)
{
    const int working = m_hooks.workingMode ? m_hooks.workingMode() : 3;
    // Shared because the queued call below keeps its own reference; the menu is destroyed when the
    // last of the two lets go.
    std::shared_ptr<wxMenu> menu(working == MarkTool
                                     ? BuildMarkContextMenu()
                                     : m_menus.BuildEditMenu(m_controller.GetMode(), true));
    const int popup = ++m_popups;
    m_originOpen = true;
    m_dispatch.SetContextMenuOrigin(true, event.GetPosition());
    if (menu)
        RunMenuPopup(m_frame, *menu, wxDefaultPosition);
    m_menus.PopupClosed();
    // The toolkit may hand the chosen command over after the popup call has
    // returned, with the menu as the event's object, which the dispatcher
    // reads: the origin and the menu stay until the events queued by then
    // have run (the origin unless another popup has taken it over
    // meanwhile).
    std::weak_ptr<CanvasContextMenus*> self = m_self;
    m_frame.CallAfter([self, popup, menu]() mutable {
        if (auto alive = self.lock())
            if (*alive)
                (*alive)->CloseOrigin(popup);
        menu.reset();
    });
    event.Skip();
}

// Only the newest popup may clear the origin. If popup 2 opens before the call queued by popup 1
// has run, m_popups is 2, that call returns at once, and popup 2's own call clears the origin
// later.
void CanvasContextMenus::CloseOrigin(int popup)
{
    if (popup != m_popups || !m_originOpen)
        return;
    m_originOpen = false;
    m_dispatch.SetContextMenuOrigin(false, wxPoint());
}
