#pragma once
// The content panel of a palette window: the title bar and every control of
// the palette, in pages of sizers, with show rules per display mode,
// sub-mode and size state.

#include <wx/panel.h>
#include <wx/sizer.h>

class PaletteOwner;
class wxCheckBox;
class wxTitlePanel;
class wxVBitmapButton;
class wxVCheckBox;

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

class wxTPanel : public wxPanel
{
public:
    wxTPanel() = default;
    wxTPanel(PaletteOwner* owner, const wxString& title, const wxString& checkBoxLabel, int checkBoxId,
             int flags, bool edgeResize, int displayMode, int columns, int bottomBorder);
    ~wxTPanel() override;

    PaletteOwner* GetOwner() const { return owner; }

    // Re-evaluates visibility and size; true when the palette must re-dock.
    bool UpdateLayout(bool recompute);
    void SetSizeLimited(const wxSize& size, bool remember);
    void MeasureSizes(const wxSize& limit, bool recompute, bool oneSize);
    void SetExpanded(bool expanded, const wxSize* size);
    bool IsExpanded() const { return expanded; }
    wxSize GetOwnerSize() const;
    bool IsItemOffered(int windowId) const;
    bool SelectPage(int page, int subMode, bool keepSize, bool* frozen);
    bool ConfirmClose(const wxPoint& position, bool atPosition);
    void SetContentMode(int mode);
    wxRect GetTitleRect() const;
    int GetSizeState() const { return sizeState; }
    int GetCurrentPage() const { return currentPage; }
    bool HasTitleCheckBox() const { return titleCheckBox != nullptr; }
    // The maximum size and whether it applies.
    void SetMaxContentSize(const wxSize& size, bool applies);
    wxSize GetMaxContentSize() const { return maxSize; }
    bool HasMaxContentSize() const { return hasMaxSize; }
    bool GetLayoutOnSize() const { return layoutOnSize; }
    void SetLayoutOnSize(bool on) { layoutOnSize = on; }
    // The size needed in a size state, as last measured.
    wxSize GetStateSize(int state) const;

private:
    wxSize requestedSize{0, 0};
    wxSize maxSize{0, 0};
    bool hasMaxSize = false;
    wxSize minSize{0, 0};
    wxSize lastLayoutSize{0, 0};
    bool layoutOnSize = true;
    int flags = 0;
    wxTitlePanel* titlePanel = nullptr;
    int minWidth = -1;
    wxCheckBox* closeGuard1 = nullptr;
    wxCheckBox* closeGuard2 = nullptr;
    bool guardValue1 = true;
    bool guardValue2 = true;
    bool visibilityFrozen = false;
    int displayMode = 4;
    wxBoxSizer* titleSizer = nullptr;
    wxBoxSizer* checkRowSizer = nullptr;
    int subMode = int(0x80000000u);
    int currentPage = 0;
    PaletteOwner* owner = nullptr;
    bool building = true;
    bool hasTitleBar = false;
    int columns = 1;
    bool titleDragging = false;
    bool titleAtSide = false;
    bool autoExpanded = false;
    wxSize minimisedSize{0, 0};
    wxSize normalSize{0, 0};
    wxSize expandedSize{0, 0};
    wxPoint dragOffset{0, 0};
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
};
