#pragma once
// The content panel of a palette window: the title bar and every control of
// the palette, in pages of sizers, with show rules per display mode,
// sub-mode and size state. After every change it lays itself out, works out
// the size its size state needs and tells its palette, which re-docks.

#include <wx/panel.h>
#include <wx/sizer.h>

#include <vector>

class PaletteOwner;
class wxCheckBox;
class wxTitlePanel;
class wxVBitmapButton;
class wxVCheckBox;
class CProstredi;

// Size states of a content panel.
namespace SizeState
{
constexpr int Normal = 0;
constexpr int Minimised = 1;
constexpr int Expanded = 2;
}

// Content flags.
namespace ContentFlag
{
constexpr int Minimise = 0x01;
constexpr int Close = 0x02;
constexpr int Expand = 0x04;
constexpr int Menu = 0x08;
constexpr int TitleAtSide = 0x10;
constexpr int NoTitle = 0x20;
constexpr int Toolbar = 0x40;
constexpr int MenuInExpertOnly = 0x80;
}

// Window ids of the title bar buttons.
namespace TitleButtonId
{
constexpr int Minimise = 7499;
constexpr int Close = 7500;
constexpr int Menu = 7501;
constexpr int Expand = 7502;
}

// Sub-mode mask bits of a tracked item.
namespace SubModeRule
{
constexpr int None = int(0x80000000u);     // no sub-mode rule
constexpr int AskController = 0x40000000;  // the controller may override
constexpr int SubModeBits = 0x1FFFFFFF;
}

// One tracked item of a content panel: a window, sizer or sizer item whose
// visibility follows the show rules.
class PrvekPanelu : public wxObject
{
public:
    PrvekPanelu() = default;
    PrvekPanelu(wxObject* object, int page, bool showWhenMinimised, bool expandedOnly, int modeMask,
                int subModeMask, bool direct);
    PrvekPanelu(const PrvekPanelu&) = default;
    PrvekPanelu& operator=(const PrvekPanelu&) = default;

    // The item is an expanded-only trigger control of the page that asks
    // for the expanded state now.
    bool WantsExpanded(int page) const;

    bool showWhenMinimised = false;
    bool expandedOnly = false;
    wxObject* object = nullptr;
    int page = 0;
    int modeMask = 0xFFFF;
    int subModeMask = SubModeRule::None;
    // 1 window, 0 sizer, 2 anything else (a sizer item).
    int kind = 2;
    bool direct = false;

private:
    wxDECLARE_DYNAMIC_CLASS(PrvekPanelu);
};

// One pending visibility change.
class ItemToShow
{
public:
    ItemToShow(wxObject* object, bool show) : object(object), show(show) {}
    virtual ~ItemToShow() = default;

    wxObject* object;
    bool show;
};
// The pending changes: at most one entry per object, in order of request.
using ItemsToShow = std::vector<ItemToShow>;

// Records a wanted visibility against the object's present one: an entry
// for a real change, an entry changed or dropped when the object is listed.
void RecordItemToShow(bool visible, bool current, wxObject* object, ItemsToShow& list);

// One page of the content: its main sizer and its side sizer (may be null).
class Sizers : public wxObject
{
public:
    Sizers() = default;
    Sizers(wxSizer* main, wxSizer* side) : mainSizer(main), sideSizer(side) {}
    Sizers(const Sizers&) = default;
    Sizers& operator=(const Sizers&) = default;

    wxSizer* mainSizer = nullptr;
    wxSizer* sideSizer = nullptr;
    // The windows and spacer items that showed when the page was put away;
    // they show again when the page comes back, including untracked ones.
    std::vector<wxObject*> shownWhenHidden;
};

// A size with a virtual destructor: the panel's maximum size.
class Velikost
{
public:
    Velikost() = default;
    Velikost(int width, int height) : width(width), height(height) {}
    virtual ~Velikost() = default;

    int width = 0;
    int height = 0;
};

// Is the window a control that can keep its panel expanded (an active
// palette element)?
bool IsExpandTrigger(wxWindow* window);

class wxTPanel : public wxPanel
{
public:
    wxTPanel() = default;
    wxTPanel(PaletteOwner* owner, const wxString& title, const wxString& checkBoxLabel, int checkBoxId,
             int flags, bool edgeResize, int displayMode, int columns, int bottomBorder);
    ~wxTPanel() override;

    PaletteOwner* GetOwner() const { return owner; }

    // ---- building ----
    void AddItem(wxWindow* window, int border, bool showWhenMinimised, bool expandedOnly, int modeMask,
                 int sizerFlags, int column, int subModeMask, bool expand, bool track);
    void AddSizer(wxSizer* sizer, int border, bool showWhenMinimised, bool expandedOnly, int modeMask,
                  int sizerFlags, void* unused, int subModeMask, bool expand);
    void TrackItem(wxWindow* window, bool showWhenMinimised, bool expandedOnly, int modeMask, int subModeMask);
    // Tracks a window or sizer that already stands somewhere inside the
    // current page's sizers: it shows and hides through that sizer, so it
    // stays hidden while another page is shown.
    void TrackPageItem(wxObject* object, int modeMask, int subModeMask);
    wxSizerItem* AddSpacer(const wxSize& size, int column);
    wxSizerItem* AddSpacerItem(const wxSize& size, int column, int unused, bool expandedOnly, int modeMask);
    void AddSideItem(wxWindow* control, int unused, bool showWhenMinimised, bool expandedOnly, int modeMask,
                     bool stretchBefore, int subModeMask, int sizerFlags);
    void AddSideSizer(wxSizer* sizer);
    wxWindow* AddWarnBitmap(int id, const wxBitmap& bitmap, const wxString& tooltip);
    // A note at the right end of the title check box's row, after a stretch
    // spacer; tracked like an item of the content. False without that row.
    bool AddCheckRowItem(wxWindow* window, bool showWhenMinimised, int modeMask, int subModeMask);
    void AddPage(int page, bool relayout);
    bool SelectPage(int page, int subMode, bool keepSize, bool* frozen);
    void AddGrowableRow(int row);
    void SetMinWidth(int width) { minWidth = width; }

    // ---- visibility and layout ----
    bool CollectItemsToShow(ItemsToShow& list);
    void ApplyItemsToShow(ItemsToShow& list);
    bool UpdateVisibility();
    // Re-evaluates visibility and size; true when the palette must re-dock.
    bool UpdateLayout(bool recompute);
    bool UpdateLayoutAndDock(bool recompute, bool dock);
    void SetContentMode(int mode);
    void MeasureSizes(const wxSize& limit, bool recompute, bool oneSize);
    void SetSizeLimited(const wxSize& size, bool remember);
    void ApplySize(const wxSize& size);
    void SetMinimumSize(const wxSize& size);
    wxSize GetMinimumSize() const { return minSize; }
    void SetLayoutOnSize(bool on) { layoutOnSize = on; }
    wxSize GetOwnerSize() const;
    bool IsExpanded() const { return expanded; }
    void SetExpanded(bool expanded, const wxSize* size);
    wxRect GetTitleRect() const;
    bool IsItemOffered(int windowId) const;
    void EnableItems(bool enable);
    bool SyncOwnerSize(wxSize& size);
    wxSize ComputeNeededSize();
    bool CheckAutoExpand();
    bool Layout() override;
    void SetVisibilityFrozen(bool frozen) { visibilityFrozen = frozen; }
    // The maximum size and whether it applies.
    void SetMaxContentSize(const wxSize& size, bool applies);
    wxSize GetMaxContentSize() const { return wxSize(maxSize.width, maxSize.height); }
    bool HasMaxContentSize() const { return hasMaxSize; }
    bool GetLayoutOnSize() const { return layoutOnSize; }

    // ---- title bar and size states ----
    void SetTitle(const wxString& text, int textFlags);
    void Restore(bool recompute);
    void RestoreWithoutDocking();
    void Minimise(bool recompute);
    void Maximize(bool recompute, bool dock);
    bool ConfirmClose(const wxPoint& position, bool atPosition);
    void UpdateMinimiseButtonBitmaps();
    void UpdateExpandButtonBitmaps();
    void SetTitleActive(bool active);

    // ---- event handlers ----
    void OnMinimiseButton(wxCommandEvent& event);
    void OnExpandButton(wxCommandEvent& event);
    void OnMenuButton(wxCommandEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void OnTitleCheckBox(wxCommandEvent& event);
    void OnExpandButtonUpdateUI(wxUpdateUIEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnTitleMouse(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnEraseForToolbar(wxEraseEvent& event);

    // ---- state as the palette and its tests read it ----
    int GetSizeState() const { return sizeState; }
    int GetCurrentPage() const { return currentPage; }
    int GetSubMode() const { return subMode; }
    // The sub-mode a page being built starts with; shows nothing by itself.
    void SetSubMode(int mode) { subMode = mode; }
    int GetDisplayMode() const { return displayMode; }
    int GetFlags() const { return flags; }
    int GetMinWidth() const { return minWidth; }
    int GetFitWidth() const { return fitWidth; }
    int GetPageCount() const { return int(pages.size()); }
    bool HasTitleCheckBox() const { return titleCheckBox != nullptr; }
    bool HasTitleBar() const { return hasTitleBar; }
    bool IsBuilding() const { return building; }
    // A resizable palette restoring its placement puts the panel into a
    // size state, and marks it as being built, before it measures it.
    void SetSizeState(int state) { sizeState = state; }
    void SetBuilding(bool on) { building = on; }
    bool IsAutoExpanded() const { return autoExpanded; }
    bool IsTitleDragging() const { return titleDragging; }
    bool IsTitleAtSide() const { return titleAtSide; }
    wxPoint GetDragOffset() const { return dragOffset; }
    wxSize GetRequestedSize() const { return requestedSize; }
    // The size needed in a size state, as last measured.
    wxSize GetStateSize(int state) const;
    wxTitlePanel* GetTitlePanel() const { return titlePanel; }
    wxBoxSizer* GetTitleSizer() const { return titleSizer; }
    wxVCheckBox* GetTitleCheckBox() const { return titleCheckBox; }
    wxVBitmapButton* GetMinimiseButton() const { return minimiseButton; }
    wxVBitmapButton* GetCloseButton() const { return closeButton; }
    wxVBitmapButton* GetMenuButton() const { return menuButton; }
    wxVBitmapButton* GetExpandButton() const { return expandButton; }
    wxSizer* GetMainSizer() const { return mainSizer; }
    wxSizer* GetSideSizer() const { return sideSizer; }
    wxFlexGridSizer* GetTopSizer() const { return topSizer; }
    const std::vector<PrvekPanelu*>& GetMainItems() const { return mainItems; }
    const std::vector<PrvekPanelu*>& GetTriggerItems() const { return triggerItems; }

private:
    // Building helpers.
    wxSizer* CreateColumnSizer();
    wxSizer* CreateMainAndSideSizers();
    wxSizer* ColumnSizer(int column) const;
    PrvekPanelu* Track(std::vector<PrvekPanelu*>& list, wxObject* object, bool showWhenMinimised,
                       bool expandedOnly, int modeMask, int subModeMask, bool direct);
    void HidePage();
    void ShowPageAgain();
    // Visibility helpers.
    void DecideItemVisibility(const PrvekPanelu& item, wxSizer* pageSizer, ItemsToShow& list);
    void RecordSizerItems(bool visible, wxSizer* pageSizer, wxSizer* subSizer, wxSizerItem* sizerItem,
                          wxWindow* window, ItemsToShow& list);
    bool ItemVisibleInState(const PrvekPanelu& item) const;
    wxSize FittingSize() const;
    void ShowExpandButtonByRule();
    // Title bar helpers.
    void CreateTitleBar(const wxString& title);
    wxVBitmapButton* CreateTitleButton(int id, const wxString& bitmapName);
    void RedockWhenNeeded(bool recompute);
    void ApplyPageStripAccelerators();
    void RecordSize() { requestedSize = GetSize(); }
    int PageListHeight() const;
    void KeepPageListHeight(int listHeightBefore);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void EndTitleDrag(const wxPoint& cursor);

    wxSize requestedSize{0, 0};
    Velikost maxSize;
    bool hasMaxSize = false;
    wxSize minSize{0, 0};
    wxSize lastLayoutSize{0, 0};
    bool layoutOnSize = true;
    int flags = 0;
    std::vector<PrvekPanelu*> triggerItems;
    wxTitlePanel* titlePanel = nullptr;
    int minWidth = -1;
    bool visibilityFrozen = false;
    int displayMode = 4;
    wxBoxSizer* titleSizer = nullptr;
    wxBoxSizer* checkRowSizer = nullptr;
    int subMode = SubModeRule::None;
    int currentPage = 0;
    PaletteOwner* owner = nullptr;
    bool building = true;
    bool hasTitleBar = false;
    int columns = 1;
    std::vector<Sizers> pages;
    bool titleDragging = false;
    bool titleAtSide = false;
    bool autoExpanded = false;
    wxSize minimisedSize{0, 0};
    wxSize normalSize{0, 0};
    wxSize expandedSize{0, 0};
    wxPoint dragOffset{0, 0};
    std::vector<PrvekPanelu*> mainItems;
    std::vector<PrvekPanelu*> sideItems;
    int sizeState = SizeState::Normal;
    int laidOutState = 3;
    wxSizer* mainSizer = nullptr;
    wxFlexGridSizer* topSizer = nullptr;
    wxSizer* sideSizer = nullptr;
    wxVBitmapButton* minimiseButton = nullptr;
    wxVBitmapButton* closeButton = nullptr;
    wxVBitmapButton* menuButton = nullptr;
    wxVBitmapButton* expandButton = nullptr;
    bool expanded = false;
    bool edgeResize = false;
    int fitWidth = 0;
    wxVCheckBox* titleCheckBox = nullptr;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(wxTPanel);
};
