/*
 * Holds a palette's content: an optional title bar, pages of sizers, and records of the items
 * whose visibility follows size state, display mode and submode. The adding calls put a window,
 * sizer or spacer into the current page, and Track records its rules. UpdateLayout applies the
 * differences between wished and present visibility, works out the size and passes it to the
 * owner; its result tells the caller whether the docks need a new layout. mainSizer and sideSizer
 * point to the current page, so a page is switched before visibility is decided. MeasureSizes ends
 * the building phase, during which page changes trigger no layout.
 */
#include "wxTPanel.h"

#include "KitJob.h"
#include "Casovac.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "GtkScreen.h"
#include "PaletteFontSize.h"
#include "PaletteFramework.h"
#include "PaletteGlobals.h"
#include "PaletteOwner.h"
#include "PrvekPalety.h"
#include "TFrame.h"
#include "wxPCheckBox.h"
#include "wxTitlePanel.h"
#include "wxWarnBitmap.h"

#include <wx/frame.h>
#include <wx/statline.h>

#include <algorithm>

wxIMPLEMENT_DYNAMIC_CLASS(PrvekPanelu, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(wxTPanel, wxPanel);

namespace
{

// The frame id for which OnUpdateUI also looks for hidden trigger boxes that should show again.
constexpr int MarksPaletteId = 3602;

// A count of 0 leaves that direction open: (0, 1) stacks its items downwards and (1, 0) sets them
// side by side.
wxFlexGridSizer* NewGrid(int rows, int cols)
{
    auto* grid = new wxFlexGridSizer(rows, cols, 0, 0);
    grid->SetFlexibleDirection(wxBOTH);
    return grid;
}

// Does the sizer, or any sizer nested in it, hold this very item?
bool HoldsItem(wxSizer* sizer, const wxSizerItem* item)
{
    // wxSizer::GetItem searches by window, sizer or index, so a spacer can only be recognised by
    // comparing the item pointers.
    for (wxSizerItem* child : sizer->GetChildren())
    {
        if (child == item)
            return true;
        if (child->IsSizer() && HoldsItem(child->GetSizer(), item))
            return true;
    }
    return false;
}

// Every window and spacer item of the sizer and its nested sizers that
// shows now.
void CollectShown(wxSizer* sizer, std::vector<wxObject*>& out)
{
    for (wxSizerItem* child : sizer->GetChildren())
    {
        // Nested sizers are entered but not listed themselves, because a sizer shows through its
        // members. Windows are listed as windows and spacers as their sizer items; ShowPageAgain
        // tells them apart by their run-time class.
        if (child->IsSizer())
            CollectShown(child->GetSizer(), out);
        else if (child->IsWindow() && child->GetWindow()->IsShown())
            out.push_back(child->GetWindow());
        else if (child->IsSpacer() && child->IsShown())
            out.push_back(child);
    }
}

void EnableSizerWindows(wxSizer* sizer, bool enable)
{
    for (wxSizerItem* child : sizer->GetChildren())
    {
        if (child->IsWindow())
            child->GetWindow()->Enable(enable);
        else if (child->IsSizer())
            EnableSizerWindows(child->GetSizer(), enable);
    }
}

} // namespace

// ---- tracked items and pending changes ----

PrvekPanelu::PrvekPanelu(wxObject* object_, int page_, bool showWhenMinimised_, bool expandedOnly_, int modeMask_,
                         int subModeMask_, bool direct_)
    : showWhenMinimised(showWhenMinimised_), expandedOnly(expandedOnly_), object(object_), page(page_),
      modeMask(modeMask_), subModeMask(subModeMask_), direct(direct_)
{
    // The kind decides which static_cast the rest of the code applies to object: 1 a window, 0 a
    // sizer, 2 a sizer item standing for a spacer. A null object would end up as 2, so it must not
    // be tracked.
    if (wxDynamicCast(object, wxWindow))
        kind = 1;
    else if (wxDynamicCast(object, wxSizer))
        kind = 0;
    else
        kind = 2;
}

bool PrvekPanelu::WantsExpanded(int onPage) const
{
    // Only a window shown solely in the expanded state, and belonging to the page asked about, can
    // demand expansion.
    if (!expandedOnly || page != onPage || kind != 1)
        return false;
    auto* window = static_cast<wxWindow*>(object);
    if (!IsExpandTrigger(window))
        return false;
    // IsExpandTrigger has just found these flags on the window, so the cast cannot give null here.
    const auto* element = dynamic_cast<const PrvekPalety*>(window);
    return element->active && element->enabled && element->value == element->showValue;
}

bool IsExpandTrigger(wxWindow* window)
{
    // The trigger controls (palette check boxes, group panels, picture
    // panels) all carry the palette-element flags; the kit knows them by
    // that alone, as two of them live above it.
    const auto* element = dynamic_cast<const PrvekPalety*>(window);
    return element && element->active;
}

void RecordItemToShow(bool visible, bool current, wxObject* object, ItemsToShow& list)
{
    // The list holds differences from the present state, with one entry per object, and a later
    // decision replaces an earlier one. A hidden window first wished visible gets an entry; if a
    // second record wishes it hidden, that equals its present state and the entry is erased. The
    // order of tracking therefore matters for an object tracked twice.
    const auto listed =
        std::find_if(list.begin(), list.end(), [object](const ItemToShow& entry) { return entry.object == object; });
    if (listed != list.end())
    {
        if (visible != current)
            listed->show = visible;
        else
            list.erase(listed);
        return;
    }
    if (visible != current)
        list.emplace_back(object, visible);
}

// ---- construction ----

wxTPanel::wxTPanel(PaletteOwner* owner_, const wxString& title, const wxString& checkBoxLabel, int checkBoxId,
                   int flags_, bool edgeResize_, int displayMode_, int columns_, int bottomBorder)
    : wxPanel(owner_->GetFrame(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxCLIP_CHILDREN,
              "panel"),
      flags(flags_), displayMode(displayMode_), owner(owner_), columns(columns_), edgeResize(edgeResize_)
{
    // Set before the children are made, because wxWidgets controls inherit the parent's font when
    // they are created.
    wxFont font = GetFont();
    font.SetPointSize(GetPaletteFontSize());
    SetFont(font);
    // The palette's check boxes and radio buttons take the icon theme's
    // tick and dot from their creation on: the theme's own pictures are
    // parsed anew whenever a chosen control's style changes, which with
    // every printer's mark on took a fifth of opening the marks details,
    // and the marks palette's boxes were parsed again at every opening.
    UseIconThemeTicksWithin(this);
    titleAtSide = (flags & ContentFlag::TitleAtSide) != 0;
    const bool withTitle = (flags & ContentFlag::NoTitle) == 0;

    // With the title on top, the panel is one growing column: title, then page. With the title at
    // the side it is one growing row, and the page has a side sizer as well. The title check box
    // exists only in the first arrangement.
    if (!titleAtSide)
    {
        if (checkBoxId != 0)
        {
            titleCheckBox =
                new wxVCheckBox(this, checkBoxId, checkBoxLabel, wxDefaultPosition, wxDefaultSize, 0, true);
            Bind(wxEVT_CHECKBOX, &wxTPanel::OnTitleCheckBox, this, checkBoxId);
        }
        topSizer = NewGrid(0, 1);
        topSizer->AddGrowableCol(0);
        if (withTitle)
        {
            CreateTitleBar(title);
            topSizer->Add(titlePanel, 0, wxEXPAND, 0);
        }
        mainSizer = CreateColumnSizer();
        topSizer->Add(mainSizer, 0, wxEXPAND | wxBOTTOM, bottomBorder);
        if (titleCheckBox)
        {
            checkRowSizer = new wxBoxSizer(wxHORIZONTAL);
            checkRowSizer->Add(titleCheckBox, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM,
                               ScaleForFont(4, 0.8f));
            mainSizer->Add(checkRowSizer, 0, wxEXPAND);
            auto* line = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL,
                                          "staticLine");
            // Tracked with neither flag set, the line disappears when the panel is minimised. The
            // check box above it is not tracked here, so the visibility pass leaves it alone.
            Track(mainItems, line, false, false, 0xFFFF, SubModeRule::None, false);
            mainSizer->Add(line, 0, wxEXPAND);
        }
        // The first page has index 0, and later pages are appended in the order they are added.
        // HidePage finds a page again by its main sizer.
        pages.emplace_back(mainSizer, nullptr);
    }
    else
    {
        topSizer = NewGrid(1, 0);
        if (withTitle)
        {
            CreateTitleBar(title);
            topSizer->Add(titlePanel, 0, wxEXPAND, 0);
        }
        topSizer->Add(CreateMainAndSideSizers(), 0, wxEXPAND);
        topSizer->AddGrowableRow(0);
        pages.emplace_back(mainSizer, sideSizer);
    }

    SetSizer(topSizer);
    // The size event of this first sizing would reach Layout before the handlers and state below
    // are set up; with the flag off, Layout returns at once.
    layoutOnSize = false;
    SetClientSize(topSizer->ComputeFittingClientSize(this));
    layoutOnSize = true;

    if (expandButton)
        expandButton->Bind(wxEVT_UPDATE_UI, &wxTPanel::OnExpandButtonUpdateUI, this);
    // Bound to the panel's own id, because update events of child controls travel up to their
    // parents and would otherwise run the handler too.
    Bind(wxEVT_UPDATE_UI, &wxTPanel::OnUpdateUI, this, GetId());
    Bind(wxEVT_BUTTON, &wxTPanel::OnMinimiseButton, this, TitleButtonId::Minimise);
    Bind(wxEVT_BUTTON, &wxTPanel::OnCloseButton, this, TitleButtonId::Close);
    Bind(wxEVT_BUTTON, &wxTPanel::OnMenuButton, this, TitleButtonId::Menu);
    Bind(wxEVT_BUTTON, &wxTPanel::OnExpandButton, this, TitleButtonId::Expand);
    Bind(wxEVT_KEY_DOWN, [](wxKeyEvent& event) { event.Skip(); });
    Bind(wxEVT_SIZE, &wxTPanel::OnSize, this);
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK,
          wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW,
          wxEVT_MOUSEWHEEL})
        Bind(type, &wxTPanel::OnMouse, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &wxTPanel::OnCaptureLost, this);
    sizeState = SizeState::Normal;
    laidOutState = 3;
}

wxTPanel::~wxTPanel()
{
    // wxWidgets requires a window to give up the mouse capture before it is destroyed.
    if (HasCapture())
        ReleaseMouse();
    // The panel owns the records, not the windows and sizers they point to. triggerItems shares
    // pointers with these two lists and must not be deleted as well.
    for (PrvekPanelu* item : mainItems)
        delete item;
    for (PrvekPanelu* item : sideItems)
        delete item;
}

wxSizer* wxTPanel::CreateColumnSizer()
{
    // With a single column the grid itself is the page's main sizer. With more, the main sizer is
    // a row whose children are the column grids, and ColumnSizer picks one by index: three columns
    // give the indexes 0 to 2.
    if (columns < 2)
    {
        wxFlexGridSizer* grid = NewGrid(0, 1);
        grid->AddGrowableCol(0);
        return grid;
    }
    wxFlexGridSizer* row = NewGrid(1, 0);
    for (int i = 0; i < columns; ++i)
        row->Add(NewGrid(0, 1), 0, 0);
    return row;
}

wxSizer* wxTPanel::CreateMainAndSideSizers()
{
    // Sets mainSizer and sideSizer as well as returning the outer grid, so a caller must have
    // finished with the former page's sizers. The side sizer forms the upper row at its own
    // height, and the main row takes the remaining height.
    wxFlexGridSizer* outer = NewGrid(0, 1);
    sideSizer = new wxBoxSizer(wxHORIZONTAL);
    wxFlexGridSizer* main = NewGrid(1, 0);
    main->AddGrowableRow(0);
    mainSizer = main;
    outer->Add(sideSizer, 0, wxEXPAND);
    outer->Add(mainSizer, 0, wxEXPAND);
    outer->AddGrowableRow(1);
    return outer;
}

wxSizer* wxTPanel::ColumnSizer(int column) const
{
    // A single-column page ignores the column number. Otherwise a number outside the row gives
    // null, and the adding methods then put nothing into a sizer.
    if (columns < 2)
        return mainSizer;
    if (column < 0 || size_t(column) >= mainSizer->GetItemCount())
        return nullptr;
    wxSizerItem* child = mainSizer->GetItem(size_t(column));
    return child && child->IsSizer() ? child->GetSizer() : nullptr;
}

PrvekPanelu* wxTPanel::Track(std::vector<PrvekPanelu*>& list, wxObject* object, bool showWhenMinimised,
                             bool expandedOnly, int modeMask, int subModeMask, bool direct)
{
    // The page number is the current one, so a page's items must be tracked while that page is
    // current. It matters for WantsExpanded; the visibility pass goes by which sizer holds the
    // item.
    auto* item = new PrvekPanelu(object, currentPage, showWhenMinimised, expandedOnly, modeMask, subModeMask, direct);
    list.push_back(item);
    // The test is made once, here: a control whose active flag is still off when it is tracked
    // does not enter triggerItems. The users of the list test the flag again.
    if (item->kind == 1 && IsExpandTrigger(static_cast<wxWindow*>(object)))
        triggerItems.push_back(item);
    return item;
}

// ---- building ----

void wxTPanel::AddItem(wxWindow* window, int border, bool showWhenMinimised, bool expandedOnly, int modeMask,
                       int sizerFlags, int column, int subModeMask, bool expand, bool track)
{
    if (expand)
        sizerFlags |= wxEXPAND;
    // A window without a target column joins no sizer. If it is tracked all the same, the
    // visibility pass does not find it in the page and leaves it as it is.
    if (wxSizer* target = ColumnSizer(column))
        target->Add(window, 1, sizerFlags, border);
    if (track)
        Track(mainItems, window, showWhenMinimised, expandedOnly, modeMask, subModeMask, false);
}

void wxTPanel::AddSizer(wxSizer* sizer, int border, bool showWhenMinimised, bool expandedOnly, int modeMask,
                        int sizerFlags, void* /*unused*/, int subModeMask, bool expand)
{
    Track(mainItems, sizer, showWhenMinimised, expandedOnly, modeMask, subModeMask, false);
    if (expand)
        sizerFlags |= wxEXPAND;
    // There is no column argument for a sizer: with several columns it goes into the first one and
    // takes a share of the spare space even without expand.
    if (columns < 2)
        mainSizer->Add(sizer, expand ? 1 : 0, sizerFlags, border);
    else if (wxSizer* first = ColumnSizer(0))
        first->Add(sizer, 1, sizerFlags, border);
}

void wxTPanel::TrackItem(wxWindow* window, bool showWhenMinimised, bool expandedOnly, int modeMask,
                         int subModeMask)
{
    // Tracked as direct: its visibility is decided without looking for it in the current page's
    // sizer, so it also works for a window that sits in no sizer.
    Track(mainItems, window, showWhenMinimised, expandedOnly, modeMask, subModeMask, true);
}

void wxTPanel::TrackPageItem(wxObject* object, int modeMask, int subModeMask)
{
    // Not direct, so the rules take effect only while the page holding the object is the current
    // one.
    Track(mainItems, object, false, false, modeMask, subModeMask, false);
}

wxSizerItem* wxTPanel::AddSpacer(const wxSize& size, int column)
{
    wxSizer* target = ColumnSizer(column);
    return target ? target->Add(size.x, size.y) : nullptr;
}

wxSizerItem* wxTPanel::AddSpacerItem(const wxSize& size, int column, int /*unused*/, bool expandedOnly,
                                     int modeMask)
{
    wxSizerItem* item = AddSpacer(size, column);
    // A spacer has no window, so its sizer item becomes the tracked object. A missing column gives
    // no item, and then there is nothing to track.
    if (item)
        Track(mainItems, item, false, expandedOnly, modeMask, SubModeRule::None, false);
    return item;
}

void wxTPanel::AddSideItem(wxWindow* control, int /*unused*/, bool showWhenMinimised, bool expandedOnly,
                           int modeMask, bool stretchBefore, int subModeMask, int sizerFlags)
{
    // Recorded even when the page has no side sizer; CollectItemsToShow passes over side items as
    // long as sideSizer is null.
    Track(sideItems, control, showWhenMinimised, expandedOnly, modeMask, subModeMask, false);
    if (!sideSizer)
        return;
    if (stretchBefore)
    {
        // The stretching space takes the free width, which pushes this control and those after it
        // towards the far end.
        sideSizer->AddStretchSpacer(1);
        sizerFlags |= wxEXPAND;
    }
    sideSizer->Add(control, 0, sizerFlags, 4);
}

void wxTPanel::AddSideSizer(wxSizer* sizer)
{
    Track(sideItems, sizer, true, false, 6, SubModeRule::None, false);
    if (sideSizer)
        sideSizer->Add(sizer, 0, wxLEFT, 0);
}

wxWindow* wxTPanel::AddWarnBitmap(int id, const wxBitmap& bitmap, const wxString& tooltip)
{
    // The check row exists only when the panel was made with a title check box and its title on
    // top.
    if (!checkRowSizer)
        return nullptr;
    checkRowSizer->AddStretchSpacer(1);
    auto* warning = new wxWarnBitmap(this, id, bitmap);
    checkRowSizer->Add(warning, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, ScaleForFont(4, 0.8f));
    warning->SetToolTip(tooltip);
    // The warning starts hidden and is not tracked, so no visibility pass brings it up: the caller
    // shows it through the returned pointer.
    warning->Hide();
    return warning;
}

bool wxTPanel::AddCheckRowItem(wxWindow* window, bool showWhenMinimised, int modeMask, int subModeMask)
{
    if (!checkRowSizer)
        return false;
    checkRowSizer->AddStretchSpacer(1);
    checkRowSizer->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, ScaleForFont(4, 0.8f));
    Track(mainItems, window, showWhenMinimised, false, modeMask, subModeMask, true);
    return true;
}

void wxTPanel::AddGrowableRow(int row)
{
    topSizer->AddGrowableRow(size_t(row), 0);
}

// ---- pages ----

// Hiding a page's sizers hides every window in them, tracked or not. What
// showed is remembered, so that the page looks the same when it comes back.
void wxTPanel::HidePage()
{
    for (Sizers& page : pages)
    {
        // The page is looked up by its sizer, not by currentPage, because AddPage and SelectPage
        // have already set currentPage to the new page when they call this.
        if (page.mainSizer != mainSizer)
            continue;
        page.shownWhenHidden.clear();
        CollectShown(mainSizer, page.shownWhenHidden);
        if (sideSizer)
            CollectShown(sideSizer, page.shownWhenHidden);
        break;
    }
    // The search has to be recursive: in an info bar, and with the title at the side, the page's
    // sizers sit inside an outer grid and not directly in topSizer.
    topSizer->Hide(mainSizer, true);
    if (sideSizer)
        topSizer->Hide(sideSizer, true);
}

void wxTPanel::ShowPageAgain()
{
    // Expects currentPage to be the page coming back. What was hidden before the page went away is
    // not in its list and stays hidden. The list holds plain pointers, so its windows must outlive
    // the time the page is hidden.
    Sizers& page = pages[size_t(currentPage)];
    for (wxObject* object : page.shownWhenHidden)
    {
        if (auto* item = wxDynamicCast(object, wxSizerItem))
            item->Show(true);
        else if (auto* window = wxDynamicCast(object, wxWindow))
            window->Show(true);
    }
    page.shownWhenHidden.clear();
}

void wxTPanel::AddPage(int page, bool relayout)
{
    // A negative number means the next page: from page 0, -1 leads to page 1. SelectPage uses the
    // number as an index into pages, so explicit numbers must follow the order of adding. Items
    // tracked from now on belong to this page.
    currentPage = page < 0 ? currentPage + 1 : page;
    HidePage();
    // Outside an info bar a page is just its column sizer. In an info bar it has a side sizer over
    // the main one, and page 2 gets a small border below.
    if (!owner->IsInfoBar())
    {
        mainSizer = CreateColumnSizer();
        // A page of columns has no side sizer of its own.
        sideSizer = nullptr;
        topSizer->Add(mainSizer, 0, wxEXPAND, 0);
    }
    else if (currentPage == 2)
        topSizer->Add(CreateMainAndSideSizers(), 0, wxEXPAND | wxBOTTOM, ScaleForFont(1, 0.8f));
    else
        topSizer->Add(CreateMainAndSideSizers(), 0, wxEXPAND, 0);
    pages.emplace_back(mainSizer, sideSizer);
    // While the panel is being built, MeasureSizes will do the layout later. Afterwards the docks
    // are arranged again only if the new page changed the size.
    if (!building && relayout && UpdateLayout(true))
        RelayoutDocksFor(owner);
}

bool wxTPanel::SelectPage(int page, int newSubMode, bool keepSize, bool* frozen)
{
    // An unknown page answers true and changes nothing; false means that page and submode were
    // already the current ones.
    if (page < 0 || size_t(page) >= pages.size())
        return true;
    if (page == currentPage && newSubMode == subMode)
        return false;
    const bool wasFrozen = IsFrozen();
    currentPage = page;
    subMode = newSubMode;
    if (!wasFrozen)
        Freeze();
    // The old page is hidden while mainSizer and sideSizer still point to it; only then are they
    // switched. ShowPageAgain brings back the remembered look, and the visibility pass below
    // corrects it for the new submode.
    HidePage();
    mainSizer = pages[size_t(page)].mainSizer;
    sideSizer = pages[size_t(page)].sideSizer;
    ShowPageAgain();
    if (!building)
    {
        // Keeping the size means arranging the new page within the present panel. Otherwise the
        // size is worked out afresh and the owner is told.
        if (keepSize)
        {
            if (UpdateVisibility())
                Layout();
        }
        else
            UpdateLayout(true);
    }
    ShowExpandButtonByRule();
    // With a frozen flag given, the panel stays frozen if this call froze it, and the caller must
    // thaw it. The flag is not cleared here, so the caller has to start it at false.
    if (frozen)
    {
        if (!wasFrozen)
            *frozen = true;
    }
    else if (!wasFrozen)
        Thaw();
    return true;
}

// ---- visibility ----

bool wxTPanel::ItemVisibleInState(const PrvekPanelu& item) const
{
    // An item with neither flag shows in the normal and expanded states. The expanded state shows
    // everything the masks allow, including items meant for the other two.
    switch (sizeState)
    {
    case SizeState::Normal: return !item.expandedOnly;
    case SizeState::Minimised: return item.showWhenMinimised;
    case SizeState::Expanded: return true;
    default: return false;
    }
}

void wxTPanel::DecideItemVisibility(const PrvekPanelu& item, wxSizer* pageSizer, ItemsToShow& list)
{
    bool visible = ItemVisibleInState(item);
    // The submode restricts an item only if its mask names submodes at all; without such bits it
    // shows in each of them.
    if ((item.subModeMask & SubModeRule::SubModeBits) != 0 && (subMode & item.subModeMask) == 0)
        visible = false;
    // One common bit is enough: display mode 2 matches a mask of 6, since 2 & 6 is 2, but not a
    // mask of 4.
    if ((displayMode & item.modeMask) == 0)
        visible = false;
    switch (item.kind)
    {
    case 0:
        RecordSizerItems(visible, pageSizer, static_cast<wxSizer*>(item.object), nullptr, nullptr, list);
        break;
    case 2:
        RecordSizerItems(visible, pageSizer, nullptr, static_cast<wxSizerItem*>(item.object), nullptr, list);
        break;
    default:
    {
        auto* window = static_cast<wxWindow*>(item.object);
        const KitJobCalls* job = JobCallsFor(Palettes.controller);
        // Asked last, and only about a window the other rules would show, so the controller can
        // hide an item but cannot reveal one. Its answer counts only when the call returns true.
        if (visible && (item.subModeMask & SubModeRule::AskController) != 0 && job)
        {
            bool answer = visible;
            if (job->decidePanelItem(*Palettes.controller, window, sizeState, &answer))
                visible = answer;
        }
        if (item.direct)
            RecordItemToShow(visible, window->IsShown(), window, list);
        else
            RecordSizerItems(visible, pageSizer, nullptr, nullptr, window, list);
        break;
    }
    }
}

void wxTPanel::RecordSizerItems(bool visible, wxSizer* pageSizer, wxSizer* subSizer, wxSizerItem* sizerItem,
                                wxWindow* window, ItemsToShow& list)
{
    // The callers fill in exactly one of the sizer, item and window arguments. What the page does
    // not hold is left alone, which keeps the items of hidden pages hidden.
    if (!pageSizer)
        return;
    if (window)
    {
        if (pageSizer->GetItem(window, true))
            RecordItemToShow(visible, window->IsShown(), window, list);
        return;
    }
    if (subSizer)
    {
        if (!pageSizer->GetItem(subSizer, true))
            return;
        for (wxSizerItem* child : subSizer->GetChildren())
        {
            // The nested sizer is looked up in its own parent, so the wish reaches windows and
            // spacers at any depth.
            if (child->IsSizer())
                RecordSizerItems(visible, subSizer, child->GetSizer(), nullptr, nullptr, list);
            else if (child->IsWindow())
            {
                wxWindow* w = child->GetWindow();
                // A window that keeps its space while hidden counts as shown. The pass can
                // therefore hide it, but does not bring it back after someone else has hidden it.
                const bool shown = (child->GetFlag() & wxRESERVE_SPACE_EVEN_IF_HIDDEN) != 0 || w->IsShown();
                RecordItemToShow(visible, shown, w, list);
            }
            else if (child->IsSpacer())
                RecordItemToShow(visible, child->IsShown(), child, list);
        }
        return;
    }
    // A spacer of another page stays as it is, like that page's windows:
    // showing it would bring the hidden page's sizer back into the layout.
    if (sizerItem && HoldsItem(pageSizer, sizerItem))
        RecordItemToShow(visible, sizerItem->IsShown(), sizerItem, list);
}

bool wxTPanel::CollectItemsToShow(ItemsToShow& list)
{
    // Nothing is shown or hidden during collection, so each record is compared with the same
    // starting state, and for an object tracked twice the last record wins.
    for (const PrvekPanelu* item : mainItems)
        DecideItemVisibility(*item, mainSizer, list);
    if (sideSizer)
        for (const PrvekPanelu* item : sideItems)
            DecideItemVisibility(*item, sideSizer, list);
    return !list.empty();
}

void wxTPanel::ApplyItemsToShow(ItemsToShow& list)
{
    for (const ItemToShow& entry : list)
    {
        // The list holds windows and spacer items; sizers were broken down into their members when
        // it was filled.
        if (auto* item = wxDynamicCast(entry.object, wxSizerItem))
            item->Show(entry.show);
        else if (auto* window = wxDynamicCast(entry.object, wxWindow))
            window->Show(entry.show);
    }
    list.clear();
}

bool wxTPanel::UpdateVisibility()
{
    // While visibility is frozen nothing is applied, and the caller hears that nothing changed.
    if (visibilityFrozen)
        return false;
    ItemsToShow list;
    const bool changed = CollectItemsToShow(list);
    ApplyItemsToShow(list);
    UpdateExpandButtonBitmaps();
    return changed;
}

// ---- sizes ----

wxSize wxTPanel::FittingSize() const
{
    // wxWidgets takes a non-const window here merely to measure with, hence the cast.
    return topSizer->ComputeFittingWindowSize(const_cast<wxTPanel*>(this));
}

wxSize wxTPanel::ComputeNeededSize()
{
    wxSize size = FittingSize();
    const bool info = owner->IsInfoBar();
    // Stores the size under the present state. An edge-resizable panel keeps the sizes
    // MeasureSizes found, because UpdateLayout compares them with the size the user has dragged.
    if (!edgeResize)
    {
        switch (sizeState)
        {
        case SizeState::Normal:
            normalSize = size;
            if (info)
                normalSize.y = std::max(normalSize.y, owner->GetMinContentHeight());
            normalSize.x = std::max(normalSize.x, minWidth);
            fitWidth = normalSize.x;
            break;
        case SizeState::Minimised:
            minimisedSize = size;
            fitWidth = size.x;
            break;
        case SizeState::Expanded:
            expandedSize = size;
            if (info)
                expandedSize.y = std::max(expandedSize.y, owner->GetMinContentHeight());
            fitWidth = size.x;
            break;
        default: break;
        }
    }
    // The returned size gets the same lower bounds as the stored ones. A minimised info bar is
    // exempt from the minimum height, as it could not shrink otherwise.
    if (info && sizeState != SizeState::Minimised)
        size.y = std::max(size.y, owner->GetMinContentHeight());
    size.x = std::max(size.x, minWidth);
    return size;
}

bool wxTPanel::SyncOwnerSize(wxSize& size)
{
    const int border = Palettes.frameBorder;
    bool changed = false;
    size.x = std::max(size.x, minWidth);
    // The owner's width includes both frame borders: content 180 wide with a fitting width of 200
    // and a border of 3 gives 206. With the title at the side the fitting width does not count.
    owner->userWidth = (size.x < fitWidth && !titleAtSide) ? fitWidth + 2 * border : size.x + 2 * border;
    // The size is passed back widened to what the dock row and the content need: a layoutInt of
    // 220 with a border of 3 turns 180 into 214. Only widening is reported as a change; raising
    // the height for an info bar is not.
    if (owner->layoutInt - 2 * border > size.x)
    {
        size.x = owner->layoutInt - 2 * border;
        changed = true;
    }
    if (fitWidth > size.x && !titleAtSide)
    {
        size.x = fitWidth;
        changed = true;
    }
    const bool info = owner->IsInfoBar();
    if (info && sizeState != SizeState::Minimised)
        size.y = std::max(size.y, owner->GetMinContentHeight());
    owner->SetDockedSizeFromContent(size);
    if (titleAtSide || owner->hasToolbar)
    {
        // The stored minimum height only grows here, and page 2 of an info bar does not take part
        // in it.
        if (info && sizeState != SizeState::Minimised && currentPage != 2 &&
            owner->dockHeight > owner->storedMinHeight)
            owner->storedMinHeight = owner->dockHeight;
        owner->StoreContentHeight();
    }
    return changed;
}

bool wxTPanel::UpdateLayout(bool recompute)
{
    const bool notFrozen = !IsFrozen();
    const wxSize before = GetSize();
    bool visibilityChanged = false;
    bool frozeForVisibility = false;
    if (recompute)
    {
        // An unfrozen panel is frozen only if some item really changes, which spares a repaint
        // when nothing does. The matching Thaw comes at the end, after the new size has been set.
        if (notFrozen)
        {
            ItemsToShow list;
            if (!visibilityFrozen && CollectItemsToShow(list))
            {
                Freeze();
                frozeForVisibility = true;
                ApplyItemsToShow(list);
                visibilityChanged = true;
            }
        }
        else
            visibilityChanged = UpdateVisibility();
    }
    ShowExpandButtonByRule();

    wxSize target;
    bool changed = false;
    // An edge-resizable panel keeps the size it has, unless the size state has changed since the
    // last layout. During building it is still sized by its content.
    if (edgeResize && !building)
    {
        target = before;
        if (sizeState != laidOutState)
        {
            switch (sizeState)
            {
            case SizeState::Normal:
                // The minimised height means the panel is just being restored, so the owner
                // supplies the size. Otherwise it gives up the difference between the two states:
                // with normal 300 and expanded 400, a height of 500 becomes 400, and a height of
                // 200 becomes 300.
                if (before.y == minimisedSize.y)
                    target = owner->GetMinFrameSize(3);
                else
                    // A panel lower than its expanded content (not yet laid
                    // out, or restored from the store) gives up no more than
                    // it has: never less than the normal height.
                    target = wxSize(before.x,
                                    std::max(before.y, expandedSize.y) + normalSize.y - expandedSize.y);
                owner->SetMinClientSize(normalSize);
                break;
            case SizeState::Minimised:
                // A minimised panel is pinned to one size, while the other two states set a lower
                // bound that still allows resizing.
                owner->FixClientSize(minimisedSize);
                target = minimisedSize;
                break;
            case SizeState::Expanded:
                if (before.y == minimisedSize.y)
                    target = owner->GetMinFrameSize(3);
                else
                    target = wxSize(std::max(before.x, expandedSize.x),
                                    std::max(before.y, expandedSize.y) + expandedSize.y - normalSize.y);
                owner->SetMinClientSize(expandedSize);
                break;
            default: break;
            }
            target.x = std::max(target.x, minWidth);
            changed = target != GetSize();
            laidOutState = sizeState;
        }
    }
    else
    {
        target = ComputeNeededSize();
        changed = target != before;
    }
    if (target.x < minWidth)
    {
        target.x = minWidth;
        changed = true;
    }
    // Must be evaluated before SyncOwnerSize, which overwrites the owner's width it is compared
    // with.
    const bool frameChange =
        before.y != target.y || target.x + 2 * Palettes.frameBorder != owner->userWidth || changed;
    if (!owner->IsResizable())
        minSize = target;
    // Stored before SyncOwnerSize, so it is the panel's own wish without the widening for the
    // dock.
    requestedSize = target;
    const bool ownerChange = SyncOwnerSize(target);
    const bool result = frameChange || ownerChange;
    if (owner->IsInfoBar())
        owner->GetFrame()->Refresh();
    if (visibilityChanged || result)
    {
        const bool freezeHere = !IsFrozen();
        if (freezeHere)
            Freeze();
        // A new size produces a size event, which lays the panel out through OnSize. An unchanged
        // size produces none, so Layout has to be called directly. The -1 coordinates with
        // wxSIZE_USE_EXISTING keep the position.
        if (changed && target != before)
            SetSize(-1, -1, target.x, target.y, wxSIZE_USE_EXISTING);
        else
            Layout();
        if (freezeHere)
            Thaw();
        Refresh();
    }
    // Freeze calls nest in wxWidgets, so this one releases just the freeze made for the visibility
    // change.
    if (frozeForVisibility)
        Thaw();
    return result;
}

bool wxTPanel::UpdateLayoutAndDock(bool recompute, bool dock)
{
    const bool result = UpdateLayout(recompute);
    if (result && dock)
        RelayoutDocksFor(owner);
    return result;
}

void wxTPanel::MeasureSizes(const wxSize& limit, bool recompute, bool oneSize)
{
    // A limit of 0 or less in a dimension leaves that dimension free.
    const auto limited = [&limit](wxSize size)
    {
        // For example, a limit of 300 × 0 cuts 350 × 420 to 300 × 420.
        if (limit.x > 0)
            size.x = std::min(size.x, limit.x);
        if (limit.y > 0)
            size.y = std::min(size.y, limit.y);
        return size;
    };
    const auto measure = [this, recompute, &limited]()
    {
        // Without recomputing, the present size stands in for the measurement. With it, the items
        // of the state just set are shown first, because the fitting size counts only what shows.
        if (recompute)
        {
            UpdateVisibility();
            return limited(FittingSize());
        }
        return limited(GetSize());
    };

    // Each state is entered in turn to measure it, so the state at entry is kept and put back
    // afterwards.
    const int entryState = sizeState;
    if (oneSize)
    {
        if (sizeState == SizeState::Expanded)
            expanded = true;
    }
    else
    {
        sizeState = SizeState::Normal;
        expanded = false;
    }
    if (recompute)
        UpdateVisibility();
    normalSize = limited(FittingSize());
    normalSize.x = std::max(normalSize.x, minWidth);

    if (oneSize)
    {
        // A panel with one size gets the same value for all three states, so switching between
        // them changes no dimension.
        expandedSize = minimisedSize = normalSize;
        fitWidth = normalSize.x;
        ApplySize(normalSize);
        owner->StoreContentHeight();
        wxSize size = normalSize;
        SyncOwnerSize(size);
        UpdateMinimiseButtonBitmaps();
        UpdateExpandButtonBitmaps();
    }
    else
    {
        // A state the panel does not offer takes over the normal size, so the differences
        // UpdateLayout forms between states come out as 0.
        if (flags & ContentFlag::Expand)
        {
            sizeState = SizeState::Expanded;
            expandedSize = measure();
            if (owner->IsPageStrip())
                owner->RecomputeSizes();
        }
        else
            expandedSize = normalSize;
        if (flags & ContentFlag::Minimise)
        {
            sizeState = SizeState::Minimised;
            minimisedSize = measure();
            // The panel is sized for the minimised state only in passing, so the layout is
            // suppressed. The former flag is restored, not simply true, in case layouts were
            // already off.
            const bool layoutBefore = layoutOnSize;
            layoutOnSize = false;
            ApplySize(minimisedSize);
            layoutOnSize = layoutBefore;
        }
        else
            minimisedSize = normalSize;
        fitWidth = minimisedSize.x;
        owner->StoreContentHeight();
        // Restored before the buttons and the final layout, which depend on the current state.
        // Measuring has shown and hidden items for other states, so UpdateLayout recomputes
        // visibility when one of those was offered.
        sizeState = entryState;
        UpdateMinimiseButtonBitmaps();
        UpdateExpandButtonBitmaps();
        UpdateLayout(recompute && (flags & (ContentFlag::Expand | ContentFlag::Minimise)) != 0);
    }
    // Cleared after UpdateLayout, so that a panel being built was still sized by its content
    // there. From now on adding or selecting a page lays it out at once.
    building = false;
}

void wxTPanel::SetSizeLimited(const wxSize& size, bool remember)
{
    if (remember)
        requestedSize = size;
    // The upper limit is applied last and wins: with a minimum width of 200 and a maximum of 180,
    // a request for 150 becomes 200 and then 180. The remembered size is the request before both
    // limits.
    wxSize target = size;
    if (!owner->IsResizable())
        target.IncTo(minSize);
    if (hasMaxSize)
        target.DecTo(wxSize(maxSize.width, maxSize.height));
    if (target == GetSize())
        return;
    // With layouts off, the size event arranges nothing, so growing beyond the present width is
    // reported to the framework, if it has set the call.
    if (!layoutOnSize && (owner->GetPaletteClientSize().x < target.x || GetSize().x < target.x))
    {
        if (const auto schedule = GetPaletteFrameworkCalls().scheduleDeferredLayout)
            schedule(owner->GetFrame()->GetId(), true);
    }
    SetSize(-1, -1, target.x, target.y, wxSIZE_USE_EXISTING);
}

void wxTPanel::ApplySize(const wxSize& size)
{
    // For an owner that cannot be resized, the last applied size becomes the lower bound in
    // SetSizeLimited.
    if (!owner->IsResizable())
        minSize = size;
    SetSize(-1, -1, size.x, size.y, wxSIZE_USE_EXISTING);
}

void wxTPanel::SetMinimumSize(const wxSize& size)
{
    if (!owner->IsResizable())
        minSize = size;
}

wxSize wxTPanel::GetOwnerSize() const
{
    // An empty size tells the caller that the owner's size is not the user's to set.
    if (!owner->IsResizable())
        return wxSize(0, 0);
    return owner->GetMinFrameSize(expanded ? SizeState::Expanded : SizeState::Normal);
}

void wxTPanel::SetExpanded(bool on, const wxSize* size)
{
    // A width of 0 counts as no size given; the state is switched in either case.
    if (size && size->x != 0 && owner->IsResizable())
        owner->SetSavedContentSize(*size);
    expanded = on;
}

void wxTPanel::SetMaxContentSize(const wxSize& size, bool applies)
{
    // The limit is kept even when it does not apply; SetSizeLimited looks at the flag, not at the
    // values.
    maxSize = Velikost(size.x, size.y);
    hasMaxSize = applies;
}

wxSize wxTPanel::GetStateSize(int state) const
{
    switch (state)
    {
    case SizeState::Normal: return normalSize;
    case SizeState::Minimised: return minimisedSize;
    case SizeState::Expanded: return expandedSize;
    default: return wxSize(0, 0);
    }
}

bool wxTPanel::Layout()
{
    if (!layoutOnSize)
        return false;
    // OnUpdateUI compares this with the panel's size to notice a resize that was not followed by a
    // layout.
    lastLayoutSize = GetSize();
    if (owner && owner->GetPaletteClientSize() == lastLayoutSize)
    {
        if (const auto schedule = GetPaletteFrameworkCalls().scheduleDeferredLayout)
            schedule(owner->GetFrame()->GetId(), false);
    }
    wxSizer* sizer = GetSizer();
    if (!sizer)
        return wxPanel::Layout();
    // A panel cut to its dock area, or an info bar narrower than its page,
    // is narrower than its items need. Laid out in that width, the grids
    // would squeeze every item below its minimum, and GTK allocates a
    // check box less than its box and label only after logging a critical;
    // the items keep their minimum width instead and the panel clips what
    // does not fit. The height stays the panel's: a grid or a list that
    // scrolls its rows is meant to be shorter than they are.
    wxSize size = GetClientSize();
    // A client area of 150 × 300 with a minimum of 200 × 400 is laid out as 200 × 300. The base
    // class would use the client width, so the sizer is given its dimension directly.
    size.x = std::max(size.x, sizer->GetMinSize().x);
    sizer->SetDimension(GetClientAreaOrigin(), size);
    return true;
}

void wxTPanel::OnSize(wxSizeEvent& /*event*/)
{
    // The event is not skipped, so the base class does not lay the panel out a second time.
    if (layoutOnSize)
        Layout();
}

// ---- queries and group work ----

wxRect wxTPanel::GetTitleRect() const
{
    if (!titlePanel)
        return wxRect();
    return wxRect(titlePanel->GetScreenPosition(), titlePanel->GetSize());
}

bool wxTPanel::IsItemOffered(int windowId) const
{
    for (const PrvekPanelu* item : mainItems)
    {
        // The first record with this id decides, and an id that is not tracked counts as offered.
        if (item->kind != 1 || static_cast<wxWindow*>(item->object)->GetId() != windowId)
            continue;
        // Stricter than the visibility pass: the mask must contain every bit of the display mode.
        // Mode 3 with a mask of 2 shows the item but does not offer it. Submode and controller are
        // not consulted.
        return ItemVisibleInState(*item) && (displayMode & item->modeMask) == displayMode;
    }
    return true;
}

void wxTPanel::EnableItems(bool enable)
{
    // Runs over the main items of all pages, hidden ones included. Side items and spacers are left
    // out.
    for (const PrvekPanelu* item : mainItems)
    {
        if (item->kind == 1)
            static_cast<wxWindow*>(item->object)->Enable(enable);
        else if (item->kind == 0)
            EnableSizerWindows(static_cast<wxSizer*>(item->object), enable);
    }
}

bool wxTPanel::CheckAutoExpand()
{
    // A minimised panel stays minimised whatever its triggers want, and autoExpanded keeps its
    // value until the panel is opened.
    if (sizeState == SizeState::Minimised)
        return false;
    for (const PrvekPanelu* item : triggerItems)
    {
        if (!item->WantsExpanded(currentPage))
            continue;
        if (sizeState == SizeState::Normal)
            Maximize(true, true);
        // True is returned only on the pass where a trigger starts to want the expansion. Later
        // passes find the flag set, until no trigger wants it and the flag is cleared below.
        const bool before = autoExpanded;
        autoExpanded = true;
        return !before;
    }
    autoExpanded = false;
    return false;
}

void wxTPanel::OnUpdateUI(wxUpdateUIEvent& event)
{
    const TFrame* indicator = GetDropIndicator();
    const Casovac* timer = GetAnimationTimer();
    // While docks are being arranged or animated, sizes change by themselves and correcting them
    // here would interfere. A missing timer counts as busy too.
    const bool docksBusy = Palettes.relayoutRunning || (indicator && indicator->IsShown() && !indicator->ownSlot) ||
                           !timer || timer->IsRunning();
    if (!docksBusy)
    {
        const wxSize size = GetSize();
        // A panel already laid out at its size only has to follow the owner's client area. One
        // whose size differs from the last layout was resized without being arranged, and that is
        // made up for here.
        if (size == lastLayoutSize)
        {
            const wxSize client = owner->GetPaletteClientSize();
            if (client != size)
            {
                SetSize(-1, -1, client.x, client.y, wxSIZE_USE_EXISTING);
                Refresh();
            }
        }
        else
        {
            Layout();
            Refresh();
        }
    }
    const PaletteFrameworkCalls& calls = GetPaletteFrameworkCalls();
    if (calls.checkAdvancedLayout)
        calls.checkAdvancedLayout();
    if (owner->GetFrame()->GetId() == MarksPaletteId)
    {
        bool shownAgain = false;
        for (const PrvekPanelu* item : triggerItems)
        {
            // Track puts only windows into triggerItems, so the inner cast holds; triggers that
            // are not check boxes give null and are passed over.
            auto* box = dynamic_cast<wxPCheckBox*>(static_cast<wxWindow*>(item->object));
            if (!box || box->IsShown() || !IsExpandTrigger(box) || box->value != box->showValue)
                continue;
            if (calls.showMarkControl)
                calls.showMarkControl(box->GetId());
            shownAgain = true;
        }
        // One layout serves all boxes found, and the docks follow only if it changed the size.
        // Without a box, or minimised, UpdateLayout is not called at all.
        if (shownAgain && sizeState != SizeState::Minimised && UpdateLayout(true))
            RelayoutDocksFor(owner);
    }
    CheckAutoExpand();
    event.Skip();
}

void wxTPanel::OnEraseForToolbar(wxEraseEvent& event)
{
    if (owner->autoHidden && owner->toolbar)
    {
        const wxSize bar = owner->toolbar->GetSize();
        const wxSize panel = GetSize();
        // A toolbar at least as large as the panel covers it, so the erase is swallowed. If it is
        // smaller in either direction, as 200 × 30 over 200 × 40, the uncovered strip still needs
        // its background and the event goes on.
        if (bar.x < panel.x || bar.y < panel.y)
            event.Skip();
        return;
    }
    event.Skip();
}
