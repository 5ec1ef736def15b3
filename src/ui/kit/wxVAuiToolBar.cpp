/*
 * Implements a toolbar over wxAuiToolBar that can drop, relabel and bring back its tools, because
 * its own list, items, keeps the full set. A change goes through RebuildTools, which refills the
 * library's toolbar from items, then RealizeTools, which measures it, and often
 * RelayoutIfContentChanged, which passes a new size on to the palette. Tool states are pulled from
 * the job by UpdateToolState, either for wxWidgets' update events or for an event made by
 * AskedToolState. The rest is the drawing, the customise menu, dragging by the gripper into or out
 * of a dock, and highlighting palettes under the pointer. InitTools loads the saved layout before
 * the first rebuild, and the destructor saves it.
 */
#include "wxVAuiToolBar.h"

#include "MenuPopup.h"

#include "Casovac.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "KitJob.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "PaletteFontSize.h"
#include "PaletteFramework.h"
#include "PaletteGlobals.h"
#include "PaletteOwner.h"
#include "PredvolbyData.h"
#include "PointerSource.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxRBitmap.h"
#include "wxTPanel.h"
#include "wxVMenu.h"

#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/dcclient.h>
#include <wx/frame.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

constexpr int StateHover = wxAUI_BUTTON_STATE_HOVER;
constexpr int StatePressed = wxAUI_BUTTON_STATE_PRESSED;
constexpr int StateDisabled = wxAUI_BUTTON_STATE_DISABLED;
constexpr int StateChecked = wxAUI_BUTTON_STATE_CHECKED;

constexpr int MenuOrientation = 1000;
constexpr int MenuShowText = 1001;
constexpr int MenuClose = 1002;
// Menu entries for tools are numbered from here by their index in items: index 3 is 2003. OnMenu
// turns the id back into the index, so the fixed entries must stay below this number.
constexpr int MenuFirstTool = 2000;

constexpr int HelpTool = 4009;
constexpr int ModeTool = 4006;
constexpr int ExportSeparatelyTool = 4021;
constexpr int MainToolbar = 7420;
constexpr int PaletteToolbar = 7422;


// These hooks are filled in from outside and are null until then, so each use tests them first.
void (*docksRedrawer)() = nullptr;
ToolbarHighlightCalls highlightCalls;
int (*pageGroupCount)() = nullptr;

// Rounds halves upwards: 1.5 times 7 is 10.5 and gives 11.
int Round(double scale, int f)
{
    return static_cast<int>(std::floor(scale * f + 0.5));
}

// The texts of the grid tools follow the layout kind and the selection.
void SelectToolTexts(int id, wxString& label, wxString& toolTip, bool selected, bool free)
{
    switch (id)
    {
    case 4011:
        toolTip = GetTextForKey(free ? "TOOL/DELEPOZTIP" : "TOOL/DELEROWTIP");
        label = GetTextForKey(free ? "TOOL/DELEPOZ" : "TOOL/DELEROW");
        break;
    case 4013:
        toolTip = GetTextForKey(free ? "TOOL/DUPLPOSBELOWTIP" : "TOOL/DUPLROWTIP");
        // Without a selection the label speaks of duplicating all; the tool tip depends on the
        // layout kind alone.
        label = selected ? GetTextForKey(free ? "TOOL/DUPLPOSBELOW" : "TOOL/DUPLROW") : GetTextForKey("TOOL/DUPLROWALL");
        break;
    case 4014:
        toolTip = GetTextForKey(free ? "TOOL/DUPLPOSSIDETIP" : "TOOL/DUPLCOLTIP");
        label = selected ? GetTextForKey(free ? "TOOL/DUPLPOSSIDE" : "TOOL/DUPLCOL") : GetTextForKey("TOOL/DUPLCOLALL");
        break;
    default:
        break;
    }
}

// These are the ids SelectToolTexts has cases for; a new case there has to be added here too, or
// its texts will not follow the selection.
bool IsAdaptiveTool(int id)
{
    return id == 4011 || id == 4013 || id == 4014;
}

// The text variant a grid tool shows: bit 1 free, bit 2 selected.
long TextVariant(bool selected, bool free)
{
    // Results run from 0 to 3: a free layout without a selection gives 1, a table with one gives
    // 2.
    return (free ? 1 : 0) | (selected ? 2 : 0);
}

// Null both when there is no job and when its document has no groups; callers have to expect it.
const PageGroups* JobPageGroups(CProstredi* controller)
{
    const KitJobCalls* job = JobCallsFor(controller);
    return job ? job->document(*controller).GetPageGroups() : nullptr;
}

// The page tool shows the page strips open: with one group (or none) its
// strip, with more every group's strip. A group's strip is the window its tab
// command names; a group without a strip has none (0).
bool PageStripsOpen(const PageGroups* groups)
{
    auto stripOpen = [groups](int groupId, bool positive)
    {
        const int windowId = groups ? groups->GetPanelIdByCommandId(groups->GetGroupCommandId(groupId)) : 0;
        // With positive set a negative window id counts as no strip; otherwise only 0 does. A
        // strip is open when a window with that id is registered.
        return (positive ? windowId > 0 : windowId != 0) && LookupWindow(windowId) != nullptr;
    };
    const int count = groups ? groups->GetGroupCount() : 0;
    // With no groups the id -1 is looked up instead, and with a null list the window id is 0, so
    // the answer is false.
    if (count <= 1)
        return stripOpen(count == 1 ? groups->GetGroupId(0) : -1, true);
    // One group without an open strip is enough to make the answer false.
    for (int i = 0; i < count; ++i)
        if (!stripOpen(groups->GetGroupId(i), false))
            return false;
    return true;
}

} // namespace

void SetToolbarDocksRedrawer(void (*redraw)())
{
    docksRedrawer = redraw;
}

void SetToolbarHighlightCalls(const ToolbarHighlightCalls& calls, int (*pageGroups)())
{
    highlightCalls = calls;
    pageGroupCount = pageGroups;
}

void RequestToolbarDocksRedraw()
{
    if (docksRedrawer)
        docksRedrawer();
}

// ---------------------------------------------------------------------------

ToolBarItem::ToolBarItem(const wxAuiToolBarItem& tool, int modeMask)
    : id(tool.GetId()), label(tool.GetLabel()), toolTip(tool.GetShortHelp()), bitmap(tool.GetBitmapBundle().GetBitmap(wxDefaultSize)),
      kind(tool.GetKind()), modeMask(modeMask), layoutId(tool.GetId())
{
}

// ---------------------------------------------------------------------------

wxVAuiToolBarArt::wxVAuiToolBarArt()
{
    // The base class has set these sizes for an unscaled display, so they are scaled once here.
    // The factor is kept for DrawGripper.
    m_separatorSize = GetHiDpiScaled(m_separatorSize);
    m_gripperSize = GetHiDpiScaled(m_gripperSize);
    m_overflowSize = GetHiDpiScaled(m_overflowSize);
    m_overflowBmp = wxBitmapBundle(ScaledBitmapCopy(m_overflowBmp.GetBitmap(wxDefaultSize)));
    m_disabledOverflowBmp = wxBitmapBundle(ScaledBitmapCopy(m_disabledOverflowBmp.GetBitmap(wxDefaultSize)));
    scale = GetDisplayScale();
}

wxAuiToolBarArt* wxVAuiToolBarArt::Clone()
{
    // Copies the sizes already scaled; building a fresh object and copying them over would risk
    // scaling twice.
    return new wxVAuiToolBarArt(*this);
}

void wxVAuiToolBarArt::DrawBackground(wxDC& dc, wxWindow*, const wxRect& rect)
{
    wxRect area = rect;
    ++area.height;
    const bool verticalBar = (m_flags & wxAUI_TB_VERTICAL) != 0;
    // In ChangeLightness 100 means unchanged, so the fill runs from lighter to slightly darker
    // than the base colour. It runs across the bar: left to right on a vertical one, downwards on
    // a horizontal one.
    const wxColour start = m_baseColour.ChangeLightness(130);
    const wxColour end = m_baseColour.ChangeLightness(verticalBar ? 93 : 90);
    dc.GradientFillLinear(area, start, end, verticalBar ? wxEAST : wxSOUTH);
}

// Draws the highlight first and the picture and label over it. A disabled tool gets no highlight,
// whatever its other state bits say.
void wxVAuiToolBarArt::DrawButton(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item, const wxRect& rect)
{
    const bool verticalBar = (m_flags & wxAUI_TB_VERTICAL) != 0;
    wxRect button = rect;
    // On a vertical bar the buttons span its width with 2 pixels free on each side: a client width
    // of 60 gives x 2 and width 56.
    if (verticalBar)
    {
        button.x = 2;
        button.width = wnd->GetClientSize().x - 4;
    }
    const int state = item.GetState();
    const bool disabled = (state & StateDisabled) != 0;
    if (!disabled)
    {
        bool draw = true;
        // The order of the tests sets the priority: pressed comes before hover or sticky, and
        // these before checked. Higher lightness values make a paler fill, so a pressed tool (140)
        // stands out more than a checked one (170).
        if (state & StatePressed)
        {
            dc.SetPen(wxPen(m_highlightColour));
            dc.SetBrush(wxBrush(m_highlightColour.ChangeLightness(140)));
        }
        else if ((state & StateHover) || item.IsSticky())
        {
            // A checked tool under the pointer gets a stronger fill than an unchecked one and
            // keeps its full border colour, so the check remains visible.
            if (state & StateChecked)
            {
                dc.SetPen(wxPen(m_highlightColour));
                dc.SetBrush(wxBrush(m_highlightColour.ChangeLightness(150)));
            }
            else
            {
                dc.SetPen(wxPen(m_highlightColour.ChangeLightness(150)));
                dc.SetBrush(wxBrush(m_highlightColour.ChangeLightness(180)));
            }
        }
        else if (state & StateChecked)
        {
            dc.SetPen(wxPen(m_highlightColour));
            dc.SetBrush(wxBrush(m_highlightColour.ChangeLightness(170)));
        }
        else
            draw = false;
        if (draw)
            dc.DrawRectangle(button);
    }

    const wxBitmap bitmap = disabled ? item.GetDisabledBitmapFor(wnd) : item.GetBitmapFor(wnd);
    // A picture that is not valid counts as 0 x 0, so the label is still placed properly.
    const wxSize bitmapSize = bitmap.IsOk() ? bitmap.GetLogicalSize() : wxSize(0, 0);
    const bool withText = (m_flags & wxAUI_TB_TEXT) != 0 && !item.GetLabel().empty();
    dc.SetFont(m_font);
    wxCoord textWidth = 0, textHeight = 0;
    if (withText)
        dc.GetTextExtent(item.GetLabel(), &textWidth, &textHeight);

    wxPoint bitmapAt, textAt;
    // The picture starts 3 pixels in and the label 3 pixels after it: with the button at x 10 and
    // a picture 16 wide they start at 13 and 32.
    if (m_textOrientation == wxAUI_TBTOOL_TEXT_RIGHT)
    {
        bitmapAt = wxPoint(button.x + 3, button.y + (button.height - bitmapSize.y) / 2);
        textAt = wxPoint(button.x + bitmapSize.x + 6, button.y + (button.height - textHeight) / 2);
    }
    else
    {
        // The label stands 1 pixel above the bottom and the picture is centred in what remains. A
        // button 40 high with text 13 high leaves 26, so a 16 high picture starts 5 down and the
        // text 26 down. Without a label the text height is 0 and the picture has the whole height.
        const int above = button.height - textHeight - (withText ? 1 : 0);
        bitmapAt = wxPoint(button.x + (button.width - bitmapSize.x) / 2, button.y + (above - bitmapSize.y) / 2);
        textAt = wxPoint(button.x + (button.width - textWidth) / 2, button.y + button.height - textHeight - 1);
    }
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, bitmapAt, true);
    if (withText)
    {
        dc.SetTextForeground(disabled ? wxColour(153, 153, 153) : *wxBLACK);
        dc.DrawText(item.GetLabel(), textAt);
    }
}

// minToolWidth is above 0 only during the second pass of RealizeTools, which uses it to give all
// buttons one width.
wxSize wxVAuiToolBarArt::GetToolSize(wxDC& dc, wxWindow* wnd, const wxAuiToolBarItem& item)
{
    wxSize size = wxAuiDefaultToolBarArt::GetToolSize(dc, wnd, item);
    if (minToolWidth > 0)
        size.x = std::max(size.x, minToolWidth);
    return size;
}

void wxVAuiToolBarArt::DrawGripper(wxDC& dc, wxWindow* wnd, const wxRect& rect)
{
    // Near normal scale the library's own gripper is used; from 1.1 up the dots are drawn here in
    // larger steps.
    if (scale < 1.1)
    {
        wxAuiDefaultToolBarArt::DrawGripper(dc, wnd, rect);
        return;
    }
    const bool verticalBar = (m_flags & wxAUI_TB_VERTICAL) != 0;
    const int length = verticalBar ? rect.width : rect.height;
    const int across = verticalBar ? rect.height : rect.width;
    int margin = 3, step = 4, dot = 4;
    if (scale >= 2.0)
        margin = 6, step = 10, dot = 6;
    else if (scale >= 1.5)
        margin = 4, step = 6;
    // Three estimates of how many dots fit, each leaving less room free at the ends. For length 30
    // at scale 1.25, with margin 3 and step 4, wide is (30 - 3 - 13) / 4 = 3 and mid is (30 - 3 -
    // 9) / 4 = 4, so the count becomes 4. The last branch never goes below 1, however short the
    // bar.
    const int wide = (length - margin - Round(scale, 10)) / step;
    const int mid = (length - margin - Round(scale, 7)) / step;
    const int narrow = (length - margin - Round(scale, 4)) / step;
    int count;
    if (wide >= 4)
        count = wide;
    else if (mid >= 4)
        count = 4;
    else if (mid == 3)
        count = 3;
    else if (narrow > 1)
        count = 2;
    else
        count = std::max(mid, 1);
    // Capped just past the middle, so that on a narrow gripper the scaled inset does not push the
    // dots out: 7 across allows at most 4.
    const int inset = std::min(Round(scale, 3), across / 2 + 1);
    // Each dot is a filled square: light on the top and left, the mid
    // colour inside, the shadow on the bottom and right.
    auto drawDot = [&](int x, int y)
    {
        // Three squares are laid over each other. For a dot of 4 they are 4, 3 and 2 wide, the
        // last one moved in by 1, which leaves a one pixel edge of each outer colour.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(m_gripperPen3.GetColour()));
        dc.DrawRectangle(x, y, dot, dot);
        dc.SetBrush(wxBrush(m_gripperPen1.GetColour()));
        dc.DrawRectangle(x, y, dot - 1, dot - 1);
        dc.SetBrush(wxBrush(m_gripperPen2.GetColour()));
        dc.DrawRectangle(x + 1, y + 1, dot - 2, dot - 2);
    };
    // Starts where a row of count steps would be centred: length 30 with four steps of 4 and
    // margin 3 starts at 5. It goes on while a whole dot fits, and a start before the edge is
    // passed over until it lies inside.
    for (int along = (length - step * count - margin) / 2; along + dot <= length; along += step)
    {
        if (along < 0)
            continue;
        if (verticalBar)
            drawDot(rect.x + along, rect.y + inset);
        else
            drawDot(rect.x + inset, rect.y + along);
    }
}

// ---------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(wxVAuiToolBar, wxAuiToolBar)
    EVT_MOUSE_EVENTS(wxVAuiToolBar::OnMouse)
    EVT_AUITOOLBAR_TOOL_DROPDOWN(wxID_ANY, wxVAuiToolBar::OnToolDropDownSkipped)
    EVT_AUITOOLBAR_OVERFLOW_CLICK(wxID_ANY, wxVAuiToolBar::OnOverflowClick)
    EVT_MENU(wxID_ANY, wxVAuiToolBar::OnMenu)
wxEND_EVENT_TABLE()

void wxVAuiToolBar::OnToolDropDownSkipped(wxAuiToolBarEvent& event)
{
    // An event table entry takes the event unless it is skipped; this keeps it going to other
    // handlers.
    event.Skip();
}

void wxVAuiToolBar::OnOverflowClick(wxAuiToolBarEvent&)
{
    // Without Skip the click counts as handled, so the library does not open its own overflow
    // menu; the customise menu takes its place.
    ShowCustomizeMenu();
}

// Sets up style, font and bindings but adds no tools. The art provider must be set before
// SetArtOrientation, which hands the style flags to whichever art is current.
wxVAuiToolBar::wxVAuiToolBar(wxWindow* parent, int id, CProstredi* controller, PaletteOwner* palette,
                             EditMode* editMode)
    : wxAuiToolBar(parent, id, wxDefaultPosition, wxDefaultSize,
                   wxAUI_TB_GRIPPER | wxAUI_TB_OVERFLOW | wxAUI_TB_TEXT),
      controller(controller), palette(palette), editMode(editMode)
{
    RegisterWindow(this);
    // The layout is read for the mode the job is in when the toolbar is
    // built, before anything sets a mode on it.
    if (const KitJobCalls* job = JobCallsFor(controller))
        mode = job->displayMode(*controller);
    auto* art = new wxVAuiToolBarArt;
    SetArtProvider(art);
    SetToolBorderPadding(ScaleForFont(3, 0.7f));
    if (palette)
    {
        configName = palette->GetPanelName();
        vertical = palette->dockState == DockState::LeftToolbar;
        if (palette->contentPanel)
            palette->contentPanel->Bind(wxEVT_ERASE_BACKGROUND, &wxTPanel::OnEraseForToolbar,
                                        palette->contentPanel);
    }
    SetArtOrientation(vertical ? wxVERTICAL : wxHORIZONTAL);
    wxFont font = GetFont();
    font.SetPointSize(GetPaletteFontSize());
    SetFont(font);
    art->SetFont(font);
    // The job is asked at each call and not once here, so the answer follows its present content.
    // Without a job it is false.
    variableMarksSource = [this]()
    {
        const KitJobCalls* job = JobCallsFor(this->controller);
        return job && job->hasVariableMarks(*this->controller);
    };
    if (id == MainToolbar)
        BuildModeBitmaps();
    Bind(wxEVT_UPDATE_UI, &wxVAuiToolBar::OnUpdateUI, this);
    if (id == PaletteToolbar)
    {
        Bind(wxEVT_MOTION, &wxVAuiToolBar::OnPaletteToolHover, this);
        Bind(wxEVT_LEAVE_WINDOW, &wxVAuiToolBar::OnPaletteToolLeave, this);
    }
}

// The layout is saved in the body, while items still exists; members are destroyed only after it.
wxVAuiToolBar::~wxVAuiToolBar()
{
    UnregisterWindow(this);
    SaveLayout();
}

// The cast relies on the constructor having set this art class. Giving the toolbar another kind of
// provider would break it.
wxVAuiToolBarArt* wxVAuiToolBar::GetVArt() const
{
    return static_cast<wxVAuiToolBarArt*>(GetArtProvider());
}

// True when the content panel sits in some window other than the palette's own frame, which is how
// a docked toolbar is recognised. A toolbar without a palette is never embedded, so true also
// means that palette is not null.
bool wxVAuiToolBar::IsEmbedded() const
{
    return palette && palette->contentPanel && palette->contentPanel->GetParent() != palette->GetFrame();
}

void wxVAuiToolBar::SetArtOrientation(int orientation)
{
    long flags = GetWindowStyleFlag() & ~(wxAUI_TB_VERTICAL | wxAUI_TB_HORIZONTAL);
    if (orientation == wxVERTICAL)
        flags |= wxAUI_TB_VERTICAL;
    if (GetArtProvider())
        GetArtProvider()->SetFlags(static_cast<unsigned int>(flags));
    // The base method is called by name on purpose: this class's SetOrientation calls back here
    // while m_orientation still differs, which would recurse without end.
    if (m_orientation != orientation)
        wxAuiToolBar::SetOrientation(orientation);
}

// Adds the tool to the library's toolbar and a copy with its mode mask to items. The copy is what
// RebuildTools works from after ClearTools has emptied the toolbar.
wxAuiToolBarItem* wxVAuiToolBar::AddTool(int id, const wxString& label, const wxBitmap& bitmap,
                                         const wxString& toolTip, int kind, int modeMask)
{
    wxAuiToolBarItem* tool = nullptr;
    if (kind == wxITEM_SEPARATOR)
        tool = wxAuiToolBar::AddSeparator();
    else
        tool = wxAuiToolBar::AddTool(id, label, bitmap, toolTip, static_cast<wxItemKind>(kind));
    if (tool)
    {
        items.emplace_back(*tool, modeMask);
        items.back().kind = kind;
    }
    return tool;
}

// Belongs after the AddTool calls, since the rebuild makes tools only from what items holds by
// then.
void wxVAuiToolBar::InitTools()
{
    LoadLayout();
    RebuildTools(CurrentImposition(), 0);
    RealizeTools();
}

// The framework may answer the job's page group count itself; else the
// controller's document tells.
int wxVAuiToolBar::JobPageGroupCount() const
{
    if (pageGroupCount)
        return pageGroupCount();
    const PageGroups* groups = JobPageGroups(controller);
    return groups ? groups->GetGroupCount() : 0;
}

Montaz* wxVAuiToolBar::CurrentImposition() const
{
    const KitJobCalls* job = JobCallsFor(controller);
    return job ? job->currentImposition(*controller) : nullptr;
}

// Changes the mode and rebuilds the tools for it. The override argument reaches the mode tool
// only: 0 follows the imposition, 2 shows it as free, and any other value as not free.
bool wxVAuiToolBar::SetToolMode(int newMode, int override)
{
    mode = newMode;
    wxWindow* content = palette ? palette->contentPanel : nullptr;
    // The panel is frozen only if it was not frozen already, and thawed only in that case, so a
    // freeze made by a caller stays in force.
    const bool freeze = content && !content->IsFrozen();
    if (freeze)
        content->Freeze();
    RebuildTools(CurrentImposition(), override);
    RealizeTools();
    if (freeze)
        content->Thaw();
    RequestToolbarDocksRedraw();
    return true;
}

// Goes straight to the base class. The AddTool of this class would append to items, which
// RebuildTools is walking through at that moment, and so invalidate its loop.
void wxVAuiToolBar::AddLibraryTool(const ToolBarItem& item)
{
    wxAuiToolBar::AddTool(item.id, item.label, item.bitmap, item.toolTip, static_cast<wxItemKind>(item.kind));
}

// Empties the library's toolbar and fills it again from items, leaving out hidden tools and those
// of other modes. It then applies style and margins but does not measure, so RealizeTools has to
// follow.
void wxVAuiToolBar::RebuildTools(Montaz* imposition, int override)
{
    const bool free = imposition && imposition->IsFreeLayout();
    ClearTools();
    bool separatorPending = false;
    for (ToolBarItem& item : items)
    {
        if (item.programHidden || item.userHidden)
            continue;
        if (item.kind == wxITEM_SEPARATOR)
        {
            // A separator is only noted here. Several in a row, with nothing but hidden tools
            // between them, so give one line, and a separator with no unhidden tool after it gives
            // none.
            separatorPending = true;
            continue;
        }
        // The pending separator goes in before the mode test, as the
        // layouts were made with it there.
        if (separatorPending)
        {
            wxAuiToolBar::AddSeparator();
            separatorPending = false;
        }
        // Every bit of the mode must be in the mask. In mode 2 a mask of 3 passes, since 3 & 2 is
        // 2, and a mask of 1 does not; 0xffff passes any mode within 16 bits.
        if ((mode & item.modeMask) != mode)
            continue;
        // The item is a reference, so the chosen texts stay in items, where the customise menu
        // takes its labels from.
        SelectToolTexts(item.id, item.label, item.toolTip, free, free);
        AddLibraryTool(item);
        wxAuiToolBarItem* tool = FindTool(item.id);
        if (!tool)
            continue;
        // Has to describe the texts just chosen: UpdateToolState compares against this value and
        // changes the texts only when it differs.
        if (IsAdaptiveTool(item.id))
            tool->SetUserData(TextVariant(free, free));
        if (item.id == ModeTool)
        {
            // A new tool shows no variant yet, so the first update applies one.
            tool->SetUserData(-1);
            UpdateModeTool(tool, DocumentDisplayMode(), override == 0 ? free : override == 2);
            // Its update would put the imposition's free flag back over
            // the override just applied; the tool has no state besides.
            tool->SetState(0);
            continue;
        }
        (void)override;
        // Asked at once, so the new tool has its proper state without waiting for the next update
        // event.
        tool->SetState(AskedToolState(item.id));
    }
    SetArtOrientation(vertical ? wxVERTICAL : wxHORIZONTAL);
    long style = GetWindowStyleFlag();
    style = showText ? (style | wxAUI_TB_TEXT) : (style & ~wxAUI_TB_TEXT);
    const KitJobCalls* job = JobCallsFor(controller);
    // Without a job the tool tips are on.
    const bool tips = !job || job->settings(*controller)->ToolTip;
    style = tips ? (style & ~wxAUI_TB_NO_TOOLTIPS) : (style | wxAUI_TB_NO_TOOLTIPS);
    SetWindowStyleFlag(style);
    // Hands the changed style to the art, whose flags DrawButton tests to decide whether to draw
    // labels.
    SetArtOrientation(vertical ? wxVERTICAL : wxHORIZONTAL);
    ApplyMargins();
}

// A vertical bar with labels gets no margin at its ends. For SetMargins -1 means leave as it is,
// so each call sets one pair of sides and keeps the other.
void wxVAuiToolBar::ApplyMargins()
{
    const int side = GetHiDpiScaled(5);
    const int ends = (vertical && showText) ? 0 : GetHiDpiScaled(2);
    if (side != -1)
        SetMargins(side, side, -1, -1);
    if (ends != -1)
        SetMargins(-1, -1, ends, ends);
}

// Builds an update event by hand, runs it through UpdateToolState and turns the answer into state
// bits. Only what the handler really set counts: a tool it leaves alone comes out enabled and
// unchecked.
int wxVAuiToolBar::AskedToolState(int id)
{
    wxUpdateUIEvent event(id);
    event.SetEventObject(this);
    UpdateToolState(event);
    int state = 0;
    if (event.GetSetChecked() && event.GetChecked())
        state |= StateChecked;
    if (event.GetSetEnabled() && !event.GetEnabled())
        state |= StateDisabled;
    return state;
}

void wxVAuiToolBar::UpdateToolStates()
{
    bool changed = false;
    // A relayout the update-UI pass has pending stays pending unless this
    // pass makes it.
    const bool pendingBefore = relayoutPending;
    // Cleared so that after the loop it tells whether this pass gave a tool new texts.
    relayoutPending = false;
    for (size_t i = 0; i < GetToolCount(); ++i)
    {
        wxAuiToolBarItem* tool = FindToolByIndex(static_cast<int>(i));
        if (!tool || tool->GetKind() == wxITEM_SEPARATOR || tool->GetId() == ModeTool)
            continue;
        const int state = AskedToolState(tool->GetId());
        // The pointer's hover and press stay as they are.
        const int kept = tool->GetState() & ~(StateChecked | StateDisabled);
        // The kept bits are on both sides, so only a change in checked or disabled counts. Without
        // this test each pass would repaint the bar.
        if ((state | kept) != tool->GetState())
        {
            tool->SetState(state | kept);
            changed = true;
        }
    }
    // A tool that took other texts needs its width measured again.
    const bool realize = relayoutPending;
    if (realize)
    {
        RealizeTools();
        RelayoutIfContentChanged();
        changed = true;
    }
    relayoutPending = pendingBefore && !realize;
    if (changed)
        Refresh(false);
}

// Measures the toolbar, twice if it is vertical with labels. The first pass finds the natural
// widths; the second runs with minToolWidth set to the widest one. With widths of 48, 60 and 52
// all buttons end up at least 60 wide.
bool wxVAuiToolBar::RealizeTools()
{
    secondPass = false;
    wxVAuiToolBarArt* art = GetVArt();
    art->minToolWidth = 0;
    if (!Realize())
        return false;
    if (!(vertical && (GetWindowStyleFlag() & wxAUI_TB_TEXT)))
        return true;
    // The second pass widens every button to the widest of the first, so
    // that the column of buttons is even.
    const wxSize horizontalHint = m_horzHintSize;
    int widest = 0;
    for (size_t i = 0; i < GetToolCount(); ++i)
    {
        const wxAuiToolBarItem* tool = FindToolByIndex(static_cast<int>(i));
        if (tool->GetKind() != wxITEM_SEPARATOR)
            widest = std::max(widest, GetToolRect(tool->GetId()).width);
    }
    secondPass = true;
    art->minToolWidth = widest;
    const bool result = Realize();
    // Reset at once, because GetToolSize would apply it to every later measuring too.
    art->minToolWidth = 0;
    secondPass = false;
    // The widening is meant for the column, so the hint for the horizontal layout goes back to its
    // value from the first pass.
    m_horzHintSize = horizontalHint;
    return result;
}

void wxVAuiToolBar::RelayoutIfContentChanged()
{
    if (!palette || !palette->contentPanel)
        return;
    // The framework lays out its panels only when the content's layout reports a change, and only
    // if it has provided the call.
    if (palette->contentPanel->UpdateLayout(false))
    {
        if (const auto relayout = GetPaletteFrameworkCalls().relayoutPanels)
            relayout(-1, DockState::Floating, false, false, false,
                     palette->dockState == DockState::Floating, nullptr);
    }
}

void wxVAuiToolBar::UpdateVariableMarksTool()
{
    if (GetId() != MainToolbar)
        return;
    const bool shown = variableMarksSource && variableMarksSource();
    // This runs on every update event of the toolbar, so the costly rebuild must happen only when
    // the answer changes.
    if (shown == variableMarksShown)
        return;
    for (ToolBarItem& item : items)
        if (item.id == ExportSeparatelyTool)
            item.programHidden = !shown;
    variableMarksShown = shown;
    RebuildTools(CurrentImposition(), 0);
    RealizeTools();
    RelayoutIfContentChanged();
}

// Changes the entry in items as well as the live tool, since a later rebuild reads items. Returns
// false if no entry has the old id.
bool wxVAuiToolBar::ReplaceTool(int oldId, int newId, const wxBitmap& bitmap, const wxString& toolTip)
{
    bool found = false;
    for (ToolBarItem& item : items)
    {
        if (item.id != oldId)
            continue;
        // Only id changes; layoutId keeps the number the tool was added with.
        item.id = newId;
        item.bitmap = bitmap;
        item.toolTip = toolTip;
        found = true;
    }
    if (!found)
        return false;
    // A tool hidden by the user is in the list only; one shown is
    // changed in place.
    if (wxAuiToolBarItem* tool = FindTool(oldId))
    {
        tool->SetId(newId);
        tool->SetBitmap(bitmap);
        tool->SetShortHelp(toolTip);
    }
    Refresh(false);
    return true;
}

void wxVAuiToolBar::SetItemToolTip(wxAuiToolBarItem* tool, const wxString& text)
{
    if (!tool)
        return;
    // Set in the list too, or the next RebuildTools would bring the old text back.
    for (ToolBarItem& item : items)
        if (item.id == tool->GetId())
            item.toolTip = text;
    tool->SetShortHelp(text);
}

// The argument is a mask of state bits to remove from each tool. Update paints at once and does
// not wait for the next paint event, and nothing is painted if no tool had the bits.
void wxVAuiToolBar::ClearToolStates(int state)
{
    bool changed = false;
    for (size_t i = 0; i < GetToolCount(); ++i)
    {
        wxAuiToolBarItem* tool = FindToolByIndex(static_cast<int>(i));
        if (tool->GetState() & state)
        {
            tool->SetState(tool->GetState() & ~state);
            changed = true;
        }
    }
    if (changed)
    {
        Refresh(false);
        Update();
    }
}

void wxVAuiToolBar::ResetToolStates()
{
    if (wxAuiToolBarItem* help = FindTool(HelpTool))
    {
        bool otherPressed = false;
        for (size_t i = 0; i < GetToolCount(); ++i)
        {
            wxAuiToolBarItem* tool = FindToolByIndex(static_cast<int>(i));
            if (tool != help && (tool->GetState() & StatePressed))
            {
                tool->SetState(tool->GetState() & ~StatePressed);
                otherPressed = true;
            }
        }
        help->SetState((help->GetState() | StatePressed) & ~StateHover);
        if (otherPressed)
        {
            Refresh(false);
            Update();
        }
    }
    RefreshOverflowState();
    ClearToolStates(StateHover);
    ClearToolStates(StatePressed);
    // These members of the base class remember the tool under a press and the one whose tip is
    // shown; clearing them keeps an interrupted click from being carried on.
    m_actionItem = nullptr;
    m_actionPos = wxPoint(-1, -1);
    m_tipItem = nullptr;
}

// Takes screen coordinates and gives an empty text where there is no tool.
wxString wxVAuiToolBar::GetHelpTextAtPoint(const wxPoint& screenPoint) const
{
    const wxPoint point = ScreenToClient(screenPoint);
    wxAuiToolBarItem* tool = FindToolByPosition(point.x, point.y);
    return tool ? tool->GetShortHelp() : wxString();
}

// Records the wanted direction even if the library already has it; the art and the base class are
// changed only when it differs.
void wxVAuiToolBar::SetOrientation(int orientation)
{
    vertical = orientation == wxVERTICAL;
    if ((orientation == wxHORIZONTAL || orientation == wxVERTICAL) && orientation != m_orientation)
        SetArtOrientation(orientation);
}

// Turns the bar only when the dock needs the other direction. Any other dock state, floating
// included, leaves it as it is and costs no new layout.
void wxVAuiToolBar::OrientForDock(int dockState)
{
    if (dockState == DockState::TopToolbar && vertical)
        SetOrientation(wxHORIZONTAL);
    else if (dockState == DockState::LeftToolbar && !vertical)
        SetOrientation(wxVERTICAL);
    else
        return;
    // The margins depend on the direction and go into the measuring, so they are set before
    // RealizeTools.
    ApplyMargins();
    RealizeTools();
    if (palette && palette->contentPanel)
        palette->contentPanel->UpdateLayout(false);
}

// ---------------------------------------------------------------------------

void wxVAuiToolBar::ShowCustomizeMenu()
{
    wxVMenu menu;
    menu.Append(MenuClose, GetTextForKey("TOOLBAR/CLOSE"));
    // An embedded bar has no entry for turning, as its dock sets the direction through
    // OrientForDock.
    if (!IsEmbedded())
        menu.Append(MenuOrientation, GetTextForKey(vertical ? "TOOLBAR/HORIZONTAL" : "TOOLBAR/VERTICAL"));
    menu.AppendCheckItem(MenuShowText, GetTextForKey("TOOLBAR/SHOWTEXT"));
    menu.Check(MenuShowText, (GetWindowStyleFlag() & wxAUI_TB_TEXT) != 0);
    if (customizable)
    {
        menu.AppendSeparator();
        menu.Append(wxID_ANY, GetTextForKey("TOOLBAR/SHOWTOOL"))->Enable(false);
        for (size_t k = 0; k < items.size(); ++k)
        {
            const ToolBarItem& item = items[k];
            // Separators are left out here when their label is empty. A tool hidden by the user
            // stays listed, because this menu is where it can be brought back.
            if ((mode & item.modeMask) != mode || item.label.empty() || item.programHidden)
                continue;
            // The id comes from the index in items and not from a count of the entries shown, so
            // OnMenu finds the right tool although some are left out: index 5 is always 2005.
            const int id = MenuFirstTool + static_cast<int>(k);
            menu.AppendCheckItem(id, item.label);
            // A tool the user has hidden was not put into the toolbar, so looking it up there
            // gives the check mark.
            menu.Check(id, FindTool(item.id) != nullptr);
        }
    }
    if (palette)
        palette->menuOpen = true;
    RunMenuPopup(*this, menu, wxDefaultPosition);
    if (palette)
        palette->menuOpen = false;
    // The pressed and hovered tools are cleared by hand once the menu has closed, and the overflow
    // button is repainted to lose its pressed look.
    SetPressedItem(nullptr);
    SetHoverItem(nullptr);
    const wxSize client = GetClientSize();
    const int overflow = GetArtProvider()->GetElementSize(wxAUI_TBART_OVERFLOW_SIZE);
    // The overflow button sits at the far end: on a horizontal bar 300 wide with a button of 16
    // the repainted part starts at 284.
    if (vertical)
        RefreshRect(wxRect(0, client.y - overflow, client.x, overflow));
    else
        RefreshRect(wxRect(client.x - overflow, 0, overflow, client.y));
}

// Tools with a narrower mask do not count, since a change of mode could take them away.
int wxVAuiToolBar::CountVisibleAllModeTools() const
{
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](const ToolBarItem& item)
                                          { return item.kind != wxITEM_SEPARATOR && !item.userHidden &&
                                                   item.modeMask == 0xffff; }));
}

void wxVAuiToolBar::TakeOutOfDock()
{
    if (!IsEmbedded())
        return;
    palette->contentPanel->Reparent(palette->GetFrame());
    // The old position was in the dock's coordinates, so the panel is put back to its frame's
    // corner.
    palette->contentPanel->Move(0, 0);
}

// Handles the customise menu's entries, and sees the commands of the tools as well, because the
// event table binds it to every id.
void wxVAuiToolBar::OnMenu(wxCommandEvent& event)
{
    const int id = event.GetId();
    // Ids from 2000 up to the size of items stand for tools: 2003 toggles items[3].
    if (id >= MenuFirstTool && id < MenuFirstTool + static_cast<int>(items.size()))
    {
        const bool checked = event.IsChecked();
        // The last tool that every mode shows stays: a toolbar without
        // tools could not be customised again.
        if (!checked && CountVisibleAllModeTools() < 2)
            return;
        items[static_cast<size_t>(id - MenuFirstTool)].userHidden = !checked;
        RebuildTools(CurrentImposition(), 0);
        RealizeTools();
        RelayoutIfContentChanged();
        RequestToolbarDocksRedraw();
        if (IsEmbedded() && wxTheApp && wxTheApp->GetTopWindow())
            wxTheApp->GetTopWindow()->Refresh();
        return;
    }
    switch (id)
    {
    case MenuOrientation:
        vertical = !vertical;
        SetOrientation(vertical ? wxVERTICAL : wxHORIZONTAL);
        ApplyMargins();
        RealizeTools();
        RelayoutIfContentChanged();
        return;
    case MenuShowText:
        showText = event.IsChecked();
        SetWindowStyleFlag(showText ? (GetWindowStyleFlag() | wxAUI_TB_TEXT)
                                    : (GetWindowStyleFlag() & ~wxAUI_TB_TEXT));
        SetArtOrientation(vertical ? wxVERTICAL : wxHORIZONTAL);
        ApplyMargins();
        RealizeTools();
        RelayoutIfContentChanged();
        RequestToolbarDocksRedraw();
        return;
    case MenuClose:
        if (palette)
        {
            // The content goes back to its own frame first. A window is destroyed with its parent,
            // so left in the dock it would outlive the palette.
            TakeOutOfDock();
            palette->GetFrame()->Destroy();
        }
        return;
    default:
        // A click on a tool also arrives here; without Skip its command would never reach the
        // handlers further up.
        event.Skip();
    }
}

// Moves the palette by the gripper: a press remembers the grabbed point, motion carries the frame
// along and the release docks or fits it. Events outside such a drag go on to the library.
void wxVAuiToolBar::OnMouse(wxMouseEvent& event)
{
    const int gripper = GetArtProvider()->GetElementSize(wxAUI_TBART_GRIPPER_SIZE);
    const wxPoint position = event.GetPosition();
    if (event.LeftDown() && palette && (vertical ? position.y : position.x) < gripper)
    {
        dragOffset = position + GetScreenPosition() - palette->GetFrame()->GetScreenPosition();
        dragging = true;
        if (!HasCapture())
            CaptureMouse();
        return;
    }
    if (event.Dragging() && dragging)
    {
        // On the first movement a docked bar moves to its own frame, which is then shown. After
        // that IsEmbedded is false, so this happens once in a drag.
        if (IsEmbedded())
        {
            TakeOutOfDock();
            palette->GetFrame()->Show();
        }
        // Marks the palette as the one the release looks for; it also makes the search of a title
        // drag pass it over.
        palette->dragging = true;
        palette->moved = false;
        palette->GetFrame()->Move(GetPointerPosition() - dragOffset);
        return;
    }
    if (event.LeftUp() && dragging)
    {
        if (HasCapture())
            ReleaseMouse();
        dragging = false;
        palette->moved = false;
        const PaletteFrameworkCalls& calls = GetPaletteFrameworkCalls();
        // If the framework gives no list, this toolbar's own palette is the sole candidate.
        std::vector<PaletteOwner*> candidates =
            calls.floatingPalettes ? calls.floatingPalettes() : std::vector<PaletteOwner*>{palette};
        PaletteOwner* dropped = nullptr;
        for (PaletteOwner* candidate : candidates)
            if (candidate->dragging && candidate->dockingAllowed && !candidate->moved)
            {
                dropped = candidate;
                break;
            }
        int state = DockState::Floating, previewState = DockState::Floating, index = -1;
        const wxPoint point = GetPointerPosition();
        if (dropped && calls.dockAtCursor && calls.dockAtCursor(dropped, point, false, &state, &previewState, &index))
        {
            // The bar is turned and measured for its new dock before the panels are laid out, so
            // they find its new size.
            OrientForDock(state);
            if (calls.relayoutPanels)
                calls.relayoutPanels(index, previewState, false, false, false, false, nullptr);
        }
        else if (dropped)
        {
            // It keeps floating where it was dropped, at the size a floating
            // palette takes there; the animation carries it to that size.
            dropped->FitToDockArea();
            const wxSize minimum = dropped->GetMinFrameSize(3);
            // If the stored size already matches there is nothing to animate.
            if (wxSize(dropped->minWidth, dropped->minHeight) != minimum)
            {
                dropped->SetDockedSize(minimum.x, minimum.y);
                Casovac* timer = GetAnimationTimer();
                if (timer && !timer->IsRunning())
                    timer->StartAnimation(true);
            }
        }
        // Cleared only now, because the search above needs the flag.
        palette->dragging = false;
        return;
    }
    if (event.RightDown() && GetOverflowVisible() && GetOverflowRect().Contains(position))
    {
        ShowCustomizeMenu();
        return;
    }
    // Everything else is left to the library, which does the hovering, pressing and clicking of
    // tools.
    event.Skip();
}

// Hovering a palette tool highlights the palette it opens (its window id is
// the tool id + 500; the page tool's is the page strip's, 3500, and only
// while the job has exactly one page group).
void wxVAuiToolBar::OnPaletteToolHover(wxMouseEvent& event)
{
    const wxPoint point = event.GetPosition();
    wxAuiToolBarItem* tool = FindToolByPosition(point.x, point.y);
    int target = -1;
    if (tool && tool->GetKind() != wxITEM_SEPARATOR)
    {
        // Tool 3105 stands for window 3605.
        if (tool->GetId() != 4019)
            target = tool->GetId() + 500;
        else if (JobPageGroupCount() == 1)
            target = 3500;
    }
    // Empty space, a separator, or the page tool with any number of groups but one leaves no
    // target, and then the highlight is cleared. If the request call is missing or returns false,
    // the target is kept in lastHighlightId.
    if (target < 0)
    {
        if (highlightCalls.clear)
            highlightCalls.clear(true);
    }
    else if (!highlightCalls.request || !highlightCalls.request(target))
        Palettes.lastHighlightId = target;
    event.Skip();
}

void wxVAuiToolBar::OnPaletteToolLeave(wxMouseEvent& event)
{
    if (highlightCalls.clear)
        highlightCalls.clear(true);
    event.Skip();
}

// ---------------------------------------------------------------------------

void wxVAuiToolBar::OnUpdateUI(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    // The update event with the toolbar's own id is used to refresh the variable marks tool; it
    // carries no tool's state.
    if (id == GetId())
    {
        if (id == MainToolbar)
            UpdateVariableMarksTool();
        return;
    }
    // The tools' events are taken as a pass from the first item to the last. The first one clears
    // the flag, any tool that changes its texts sets it, and the last one measures the bar, once
    // for the whole pass.
    if (!items.empty() && id == items.front().id)
        relayoutPending = false;
    UpdateToolState(event);
    if (relayoutPending && !items.empty() && id == items.back().id)
    {
        RealizeTools();
        RelayoutIfContentChanged();
        relayoutPending = false;
    }
}

// Fills the event with the checked and enabled state for one tool id, and gives the grid tools new
// texts when the situation has changed. What a case does not set stays unset in the event, for
// instance where there is no job to ask.
void wxVAuiToolBar::UpdateToolState(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    const KitJobCalls* job = JobCallsFor(controller);
    Montaz* imposition = CurrentImposition();
    const bool free = imposition && imposition->IsFreeLayout();
    const bool selected = imposition && imposition->HasSelectedPositions();
    // Without an edit mode this is -1, which matches none of the tool numbers below, so those
    // tools show as unchecked.
    const int current = editMode ? editMode->m_tool : -1;
    // A palette tool is checked while a window with its id + 500 is registered. 3110 is left out
    // because its window must also be visible, as its own case tests.
    if (id >= 3101 && id <= 3126 && id != 3110)
    {
        event.Check(LookupWindow(id + 500) != nullptr);
        return;
    }
    if (IsAdaptiveTool(id))
    {
        // Null for a tool that is hidden at the moment; then no texts change.
        wxAuiToolBarItem* tool = FindTool(id);
        const long variant = TextVariant(selected, free);
        if (tool && tool->GetUserData() != variant)
        {
            for (ToolBarItem& item : items)
                if (item.id == id)
                {
                    SelectToolTexts(id, item.label, item.toolTip, selected, free);
                    tool->SetLabel(item.label);
                    tool->SetShortHelp(item.toolTip);
                    // The delete tool shows what it deletes: a position in a
                    // free layout, a row in a table.
                    wxRBitmap picture;
                    if (id == 4011 && picture.LoadResource(free ? "IDB_DELEPOSITION" : "IDB_DELEROW"))
                    {
                        item.bitmap = picture;
                        tool->SetBitmap(picture);
                        // The greyed picture is made anew, or a disabled tool would go on showing
                        // the previous one.
                        tool->SetDisabledBitmap(picture.ConvertToDisabled());
                    }
                }
            // Storing the variant stops the next pass from doing this again. The new texts may
            // change the width, so the caller is asked to measure the bar.
            tool->SetUserData(variant);
            relayoutPending = true;
        }
    }
    switch (id)
    {
    case 3110:
    {
        wxWindow* window = LookupWindow(3610);
        event.Check(window && window->IsShown());
        break;
    }
    case 3703:
        if (job)
            event.Enable(!job->saved(*controller));
        break;
    case 3754:
        if (editMode)
            event.Check(editMode->m_lastEditTool == 4);
        break;
    case 4001:
    {
        bool checked = false;
        // The event is touched only if the imposition has an answer for this command.
        if (imposition && imposition->GetCommandCheck(4001, checked))
            event.Check(checked);
        break;
    }
    case 4002:
        event.Check(current == 3);
        break;
    case 4003:
        event.Check(current == 0 || current == 1);
        break;
    case 4004:
        event.Check(current == 2);
        break;
    case 4005:
        if (job)
            event.Check(job->settings(*controller)->Rulers);
        break;
    case ModeTool:
        UpdateModeTool(nullptr, DocumentDisplayMode(), free);
        break;
    case 4009:
        event.Check(false);
        break;
    case 4011:
        // A selection exists only with an imposition, so testing selected first also guards the
        // pointer. The last remaining position or row cannot be deleted.
        event.Enable(selected && (free ? imposition->GetPositionCount() > 1 : imposition->GetRowCount() > 1));
        break;
    case 4012:
        event.Enable(selected && imposition->GetColumnCount() > 1 && !free);
        break;
    case 4015:
        event.Enable(selected && imposition->GetPositionCount() > 1);
        break;
    case 4017:
        if (job)
            event.Enable(job->hasTemplateHistory(*controller));
        break;
    case 4018:
        if (job)
            event.Enable(job->hasJobHistory(*controller));
        break;
    case 4019:
        if (job)
            event.Check(PageStripsOpen(JobPageGroups(controller)));
        break;
    case 4020:
        event.Check(current == 4);
        break;
    default:
        break;
    }
}
