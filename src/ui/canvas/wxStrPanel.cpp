/*
 * Builds and runs the palette that shows the pages of one page group as a strip, with repeat,
 * scale, trim and bleed fields for the selected pages below it. The list comes from an installed
 * maker and does the page work; field events arrive through the event table and are handed to it
 * as changes to its selection. The Show, Clear and Focus methods work the other way and touch just
 * the controls. The group is known by contentId, and document and mode are reached through
 * Palettes.controller. Build must have run before the strip is useful, so the methods test list
 * and the panels for null.
 */
#include "wxStrPanel.h"

#include "CProstredi.h"
#include "CommandSink.h"
#include "ControlWrappers.h"
#include "DataProstredi.h"
#include "DisplayScale.h"
#include "DockLists.h"
#include "KitEvents.h"
#include "KitHost.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "NumberText.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "PaletteData.h"
#include "PaletteGlobals.h"
#include "PointerSource.h"
#include "ResourcePictures.h"
#include "SpinText.h"
#include "StripList.h"
#include "TextTable.h"
#include "wxRBitmap.h"
#include "wxTPanel.h"
#include "wxTextPanel.h"
#include "wxTitlePanel.h"
#include "wxWarnBitmap.h"

#include <wx/graphics.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <array>

namespace
{

// Field and row title ids by side: 0 top, 1 right, 2 bottom, 3 left.
constexpr std::array<int, 4> TrimFields{6810, 6809, 6811, 6808};
// Runs parallel to TrimFields, as the other tables here do: index 1 is the right side in each, so
// field 6809 belongs to row title 7465. A changed order in one table must be made in all of them.
constexpr std::array<int, 4> TrimLabels{7466, 7465, 7467, 7464};
constexpr std::array<int, 4> BleedFields{6814, 6813, 6815, 6812};
constexpr std::array<int, 4> BleedLabels{7470, 7469, 7471, 7468};
constexpr std::array<TextIndex, 4> TrimTexts{TXT_PAGES_TRIMTOP, TXT_PAGES_TRIMRIGHT,
                                             TXT_PAGES_TRIMBOTTOM, TXT_PAGES_TRIMLEFT};
constexpr std::array<TextIndex, 4> BleedTexts{TXT_PAGES_BLEEDTOP, TXT_PAGES_BLEEDRIGHT,
                                              TXT_PAGES_BLEEDBOTTOM, TXT_PAGES_BLEEDLEFT};
// The panels take their rows in this order of sides: top and bottom fill
// the first column pair, left and right the second.
constexpr std::array<int, 4> RowOrder{0, 2, 3, 1};

constexpr int EveryMode = 0xFFFF;
constexpr int CanvasWindowId = 7359;
// Gap between the panels standing side by side, with their frames.
constexpr int SideBySideGap = 13;

// The static lives inside the function, so it is built on first use and UseListMaker may run
// before other globals of the program are ready. It stays empty until then, which is why Build
// tests it before the call.
wxStrPanel::ListMaker& Maker()
{
    static wxStrPanel::ListMaker maker;
    return maker;
}

wxStrPanel::Notifier& StripNotifier()
{
    static wxStrPanel::Notifier notifier;
    return notifier;
}

// Turns a window id back into its side by its place in the table. With TrimFields, 6811 stands at
// index 2 and so means the bottom; an id that is not in the table gives -1.
int SideOf(const std::array<int, 4>& ids, int id)
{
    const auto found = std::find(ids.begin(), ids.end(), id);
    return found == ids.end() ? -1 : int(found - ids.begin());
}

// The range test comes before the cast to size_t, so a side of -1 or 4 gives -1 instead of reading
// outside the array.
int At(const std::array<int, 4>& ids, int side)
{
    return side >= 0 && side < 4 ? ids[size_t(side)] : -1;
}

// Null when the event carries no client object or one of another type; OnBleed and OnTrim then
// leave the pages as they are.
const DataFloat* FloatOf(wxCommandEvent& event)
{
    return dynamic_cast<const DataFloat*>(event.GetClientObject());
}

} // namespace

int TrimFieldId(int side)
{
    return At(TrimFields, side);
}
int TrimLabelId(int side)
{
    return At(TrimLabels, side);
}
int BleedFieldId(int side)
{
    return At(BleedFields, side);
}
int BleedLabelId(int side)
{
    return At(BleedLabels, side);
}
// The ids do not run in the order of the sides: 6808, the lowest, gives 3 for left, and 6810 gives
// 0 for top. Take the side from here and not from a subtraction.
int SideOfTrimField(int id)
{
    return SideOf(TrimFields, id);
}
int SideOfBleedField(int id)
{
    return SideOf(BleedFields, id);
}

// Text with its unit may have up to six characters; a longer one loses the unit and must then come
// below six. For example, 12.345 has six characters with three decimals, which is still too long,
// and five with two. The brackets are added last and are not counted.
wxString FormatStripNote(double value, int unit)
{
    wxString text;
    FormatDouble(text, value, 3, true, -1);
    text += GetUnitSuffix(unit);
    if (text.length() > 6)
    {
        // Too long for the row title: the number alone, with fewer
        // decimals until it fits (the last try stays).
        for (int decimals = 3; decimals >= 0; --decimals)
        {
            FormatDouble(text, value, decimals, true, -1);
            if (text.length() < 6)
                break;
        }
    }
    return "(" + text + ")";
}

// An exact fit still stands side by side. With 150 for each panel the sum is 150 + 150 + 13 = 313,
// so a width of 313 keeps them in one row and 312 stacks them.
bool StripPanelsStacked(int trimWidth, int bleedWidth, int width)
{
    return trimWidth + bleedWidth + SideBySideGap > width;
}

// Steps 1 to 6 are taken as saved; anything else, such as 0 or 7, becomes 3, the step
// RestorePlacement also lays the list out with.
int StripZoomFromPlacement(int saved)
{
    return saved >= 1 && saved <= 6 ? saved : 3;
}

// ---- construction ----

wxIMPLEMENT_DYNAMIC_CLASS(wxStrPanel, wxResPanel);

// The two ranges must cover the ids in TrimFields and BleedFields, because one handler serves four
// fields and finds the side from the event's id. A field with an id outside its range would change
// its number without reaching the pages.
wxBEGIN_EVENT_TABLE(wxStrPanel, wxResPanel) EVT_COMMAND(StripId::Repeat, wxEVT_SPINTEXT_CHANGED,
                                                        wxStrPanel::OnRepeat)
    EVT_COMMAND(StripId::Scale, wxEVT_SPINTEXT_CHANGED, wxStrPanel::OnScale)
        EVT_COMMAND_RANGE(6812, 6815, wxEVT_SPINTEXT_CHANGED, wxStrPanel::OnBleed)
            EVT_COMMAND_RANGE(6808, 6811, wxEVT_SPINTEXT_CHANGED, wxStrPanel::OnTrim)
                EVT_COMMAND(StripId::BleedLock, wxEVT_TEXTPANEL_CLICK, wxStrPanel::OnBleedLock)
                    EVT_COMMAND(StripId::TrimLock, wxEVT_TEXTPANEL_CLICK, wxStrPanel::OnTrimLock)
                        EVT_MOUSEWHEEL(wxStrPanel::OnMouseWheel)
                            EVT_MENU_HIGHLIGHT_ALL(wxStrPanel::OnMenuHighlight) wxEND_EVENT_TABLE()

                                void wxStrPanel::UseListMaker(ListMaker maker)
{
    Maker() = std::move(maker);
}

void wxStrPanel::UseNotifier(Notifier notifier)
{
    StripNotifier() = std::move(notifier);
}

// Sent with true from OnActivate and with false from the destructor. Without an installed notifier
// it does nothing.
void wxStrPanel::Notify(bool activated)
{
    if (StripNotifier())
        StripNotifier()(*this, activated);
}

// Needed by the dynamic class macro, which creates objects without arguments. Build is not run
// here.
wxStrPanel::wxStrPanel() = default;

// A dockState of 7 is passed to the base as 3; other states go through unchanged. Build comes in
// the body because it needs the content panel, which exists only after the base is constructed.
wxStrPanel::wxStrPanel(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& name,
                       int dockState, CProstredi* controller, int groupKey)
    : wxResPanel(
          parent, id, title, name, wxString(), nullptr, dockState == 7 ? 3 : dockState, controller,
          ContentFlag::Minimise | ContentFlag::Close | ContentFlag::Expand | ContentFlag::Menu,
          true, groupKey, true)
{
    Build(controller, groupKey);
}

wxStrPanel::~wxStrPanel()
{
    // Set before anything else so that OnUpdateUI no longer looks for the page group or calls
    // Close on a strip that is already going.
    closing = true;
    CProstredi* controller = Palettes.controller;
    if (!Palettes.closing)
    {
        // Size state and zoom are read from the content panel and the list, so both must still be
        // there. The key is GetPanelName, the same one RestorePlacement looks up; if the two
        // differed, the saved place would not be found again.
        if (controller && list && contentPanel)
        {
            // Other palettes keep their kind value where the strip keeps
            // its zoom step.
            controller->panelplacements.SetPanelPlacement(
                GetPanelName(), wxRect(GetPosition(), GetSize()), dockState,
                contentPanel->GetSizeState(), list->GetZoom(), contentPanel->IsExpanded(),
                floatingOnly, GetDockIndex(), contentPanel->GetOwnerSize());
        }
        // Cleared before the notifier runs, so that methods of this strip called from there find
        // no list and return early.
        list = nullptr;
        Notify(false);
    }
    list = nullptr;
}

void wxStrPanel::Build(CProstredi* controller, int groupKey)
{
    if (!contentPanel)
        return;
    // A first size with nothing to lay out yet.
    const bool layoutOnSize = contentPanel->GetLayoutOnSize();
    // The old setting is kept and put back after the resize, so that this does not switch layout
    // on for a panel that had it off.
    contentPanel->SetLayoutOnSize(false);
    SetSize(100, 100);
    contentPanel->SetLayoutOnSize(layoutOnSize);

    if (controller)
        if (PageGroups* groups = controller->GetDocument().GetPageGroups())
            groups->SetGroupPanelId(GetId(), groupKey);

    // wxWidgets takes ownership of the drop target and deletes it when another is set or the
    // window goes.
    SetDropTarget(new wxStranaTarget(this));

    // The list window's id is the palette's id plus ListOffset. RestorePlacement uses the same sum
    // to cancel preview requests, so both places must change together.
    if (Maker())
        list = Maker()(contentPanel, GetId() + StripId::ListOffset, controller, groupKey, this);
    if (list)
    {
        // The list has to be the first item added: GiveListFreeHeight makes row 0 of the content
        // sizer growable and takes it to be the list's row.
        AddItem(list->GetListWindow(), 0, wxALL | wxEXPAND, false, false, EveryMode, 0,
                SubModeRule::None, true, true);
        GiveListFreeHeight();
        // Its menu (right click, the title's menu button) from the start.
        if (controller)
            BuildListMenu(controller->GetMode());
    }
    AddItem(new wxStaticLine(contentPanel, wxID_ANY), 0, wxALL | wxEXPAND, false, false, EveryMode,
            0, SubModeRule::None, true, true);

    const int side = GetHiDpiScaled(3);
    auto expandedItem = [&](wxWindow* window)
    {
        AddItem(window, side, wxLEFT | wxRIGHT | wxEXPAND, false, true, EveryMode, 0,
                SubModeRule::None, true, true);
    };
    AddSpacer(wxSize(0, ScaleForFont(2, 0.7f)));
    selectionLabel = new wxStaticText(contentPanel, wxID_ANY, wxString(), wxDefaultPosition,
                                      wxDefaultSize, wxST_ELLIPSIZE_END);
    expandedItem(selectionLabel);
    // The placeholder is removed, so the label shows the wording without a name until SetFileText
    // replaces the whole text.
    wxString fileText = GetText(TXT_PAGES_FILE);
    fileText.Replace("%1", wxString());
    // Shortened at the start, so that the end of a long path, with the file name, stays readable;
    // the selection text above is cut at its end instead.
    fileLabel = new wxStaticText(contentPanel, wxID_ANY, fileText, wxDefaultPosition, wxDefaultSize,
                                 wxST_ELLIPSIZE_START);
    expandedItem(fileLabel);
    AddSpacer(wxSize(0, ScaleForFont(3, 0.6f)));

    auto* grid = new wxFlexGridSizer(2, 2, ScaleForFont(3, 0.7f), GetHiDpiScaled(5));
    grid->AddGrowableCol(1);
    repeatLabel = new wxStaticText(contentPanel, wxID_ANY, GetText(TXT_PAGES_REPEAT));
    repeatField =
        new SpinText(contentPanel, StripId::Repeat, UnitFactor, 0, GetHiDpiScaled(60), true, false);
    repeatField->SetMin(0, true);
    repeatField->SetMax(10000);
    repeatField->useDefault = true;
    repeatField->defaultValue = 1;
    repeatField->SetToolTip(GetText(TXT_PAGES_REPEATTIP));
    scaleLabel = new wxStaticText(contentPanel, wxID_ANY, GetText(TXT_PAGES_SCALE));
    scaleField =
        new SpinText(contentPanel, StripId::Scale, UnitPercent, 3, GetHiDpiScaled(60), true, false);
    // The lower limit is 0.001 and not 0, unlike the repeat field, where 0 is an accepted count.
    scaleField->SetMin(0.001, true);
    scaleField->SetMax(100000);
    scaleField->useDefault = true;
    scaleField->defaultValue = 100;
    scaleField->SetToolTip(GetText(TXT_PAGES_SCALETIP));
    grid->Add(repeatLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(repeatField, 1, wxEXPAND);
    grid->Add(scaleLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(scaleField, 1, wxEXPAND);
    AddSizer(grid, side, wxLEFT | wxRIGHT | wxEXPAND, false, true, EveryMode, SubModeRule::None,
             true);

    // Must run before trimBleedSizer is added below, since it creates the sizer, and before
    // SetUnit and ArrangeTrimBleed, which work on the two panels.
    BuildTrimBleed();
    AddSpacer(wxSize(0, ScaleForFont(2, 0.7f)));
    AddSizer(trimBleedSizer, side, wxLEFT | wxRIGHT | wxEXPAND, false, true, EveryMode,
             SubModeRule::None, true);
    AddSpacer(wxSize(0, ScaleForFont(1, 0.7f)));
    SetUnit(DocumentUnit());
    // The sizer is created with one column, the stacked form. This first call puts the panels side
    // by side if the present width allows it.
    ArrangeTrimBleed(GetPaletteClientSize().x);

    BuildStatusIcon();
    Bind(wxEVT_UPDATE_UI, &wxStrPanel::OnUpdateUI, this, GetId());
    // The title bar's close button takes the focus first, so that a key
    // does not act on a page before the user chose one.
    if (wxWindow* close = contentPanel->FindWindow(TitleButtonId::Close))
        close->SetFocus();
    else if (list)
        list->GetListWindow()->SetFocus();
}

void wxStrPanel::GiveListFreeHeight()
{
    // The list's row in the content sizer and the content's row below the
    // title bar grow: a higher palette shows more pages, the fields below
    // keep their size.
    auto* content = dynamic_cast<wxFlexGridSizer*>(contentPanel->GetMainSizer());
    wxFlexGridSizer* top = contentPanel->GetTopSizer();
    if (!content || !top)
        return;
    // Tested first because wxWidgets asserts when a row is made growable twice.
    if (!content->IsRowGrowable(0))
        content->AddGrowableRow(0, 1);
    // The item's index is used as the row number, which holds as long as the top sizer has a
    // single column.
    for (size_t row = 0; row < top->GetItemCount(); ++row)
        if (top->GetItem(row)->GetSizer() == content && !top->IsRowGrowable(row))
            top->AddGrowableRow(row, 1);
}

// One lambda makes both panels, so they differ only in ids, texts and the lower limit. The rows
// are added as top, bottom, left, right, while the tables stay indexed by side.
void wxStrPanel::BuildTrimBleed()
{
    const int fieldWidth = ScaleForFont(50, 0.9f);
    const int unit = DocumentUnit();
    auto make = [&](int id, TextIndex title, const std::array<int, 4>& fields,
                    const std::array<int, 4>& labels, const std::array<TextIndex, 4>& texts,
                    bool bleed)
    {
        auto* panel = new wxTextPanel(contentPanel, id, GetText(title), 4, true, -1, false);
        for (int s : RowOrder)
        {
            SpinText* field =
                panel->AddSpinRow(fields[size_t(s)], labels[size_t(s)], GetText(texts[size_t(s)]),
                                  fieldWidth, unit, 3, true, false);
            // Only bleed is limited to 0 and above. A trim may be negative, so its fields get no
            // lower limit here.
            if (bleed)
                field->SetMin(0, true);
        }
        panel->SetToolTipAll(GetText(bleed ? TXT_PAGES_BLEEDTIP : TXT_PAGES_TRIMTIP));
        return panel;
    };
    trimPanel = make(StripId::TrimPanel, TXT_PAGES_TRIM, TrimFields, TrimLabels, TrimTexts, false);
    bleedPanel =
        make(StripId::BleedPanel, TXT_PAGES_BLEED, BleedFields, BleedLabels, BleedTexts, true);
    AlignTrimBleedWidths();

    // One column to begin with, which IsStacked reads as stacked. Row 0 and column 0 grow in both
    // arrangements, so ArrangeTrimBleed changes only the second ones.
    trimBleedSizer = new wxFlexGridSizer(1, 0, GetHiDpiScaled(5));
    trimBleedSizer->SetFlexibleDirection(wxBOTH);
    trimBleedSizer->AddGrowableCol(0);
    trimBleedSizer->AddGrowableRow(0);
    trimBleedSizer->Add(trimPanel, 1, wxEXPAND);
    trimBleedSizer->Add(bleedPanel, 1, wxEXPAND);
}

void wxStrPanel::BuildStatusIcon()
{
    wxSizer* barSizer = bottomBar ? bottomBar->GetSizer() : nullptr;
    // An empty sizer must be turned away here: the insert position below is the item count minus
    // one, and the count is unsigned, so 0 would wrap to a huge index.
    if (!barSizer || barSizer->GetItemCount() == 0)
        return;
    dragIcon = new wxWarnBitmap(bottomBar, wxID_ANY, wxRBitmap("IDI_DRAG"));
    dragIcon->SetTip(GetText(TXT_STATBAR_PAGEINFO));
    // Before the grip, which stays last.
    barSizer->Insert(barSizer->GetItemCount() - 1, dragIcon, 0, wxALIGN_BOTTOM | wxBOTTOM, 1);
    BindChildEvents(dragIcon);
    dragIcon->Bind(wxEVT_RIGHT_DOWN, &wxStrPanel::OnDragIconRightDown, this);
    const int grip = gripPanel ? gripPanel->GetMinSize().x : 0;
    // The first field takes the remaining width (-1). The second reserves room for icon and grip,
    // so that the status text does not run under them.
    const int widths[2] = {-1, dragIcon->GetBestSize().x + grip + 2};
    bottomBar->SetFieldsCount(2, widths);
    bottomBar->Layout();
    // The title bar is at least as wide as the status line of a long list.
    if (wxWindow* title = contentPanel ? contentPanel->GetTitlePanel() : nullptr)
    {
        wxString status = GetText(TXT_PAGES_INFO);
        status.Replace("%1", "1000");
        status.Replace("%2", "1000");
        const int width = grip + dragIcon->GetBestSize().x + bottomBar->GetTextExtent(status).x +
                          ScaleForFont(3, 0.7f) + 4;
        title->SetMinSize(wxSize(width, title->GetMinSize().y));
    }
}

// Gives both panels the same two title columns, so that their fields line up when stacked, and
// works out the widths ArrangeTrimBleed compares. It needs both panels with their rows already
// added.
void wxStrPanel::AlignTrimBleedWidths()
{
    // Measured with the widest note on every row, so that a note shown
    // later does not widen the panel.
    const wxString widest = "(00.000)";
    int trim01 = 0, trim2 = 0, bleed01 = 0, bleed2 = 0;
    trimPanel->MeasureLabelColumns(widest, &trim01, &trim2);
    const int trimMin = trimPanel->GetBestSize().x;
    bleedPanel->MeasureLabelColumns(widest, &bleed01, &bleed2);
    const int bleedMin = bleedPanel->GetBestSize().x;
    for (int s = 0; s < 4; ++s)
    {
        // The notes are emptied again after measuring, so that no sample text is left on a row.
        trimPanel->SetRowSuffix(TrimLabelId(s), wxString());
        bleedPanel->SetRowSuffix(BleedLabelId(s), wxString());
    }
    const int first = std::max(trim01, bleed01);
    const int second = std::max(trim2, bleed2);
    for (wxTextPanel* panel : {trimPanel, bleedPanel})
    {
        panel->SetColumnMinWidth(0, first);
        panel->SetColumnMinWidth(2, second);
    }
    // Takes the panel's own title columns out of its best width and puts the common ones in. With
    // a best width of 200, own columns 40 and 45 and common ones 50 and 45, this gives 200 - 40 -
    // 45 + 50 + 45 + 10 = 220.
    trimWidth = trimMin - trim01 - trim2 + first + second + 10;
    bleedWidth = bleedMin - bleed01 - bleed2 + first + second + 10;
}

// ---- helpers ----

int wxStrPanel::DocumentUnit() const
{
    CProstredi* controller = Palettes.controller;
    return controller ? controller->GetDocument().GetLengthUnit() : UnitMillimetre;
}

bool wxStrPanel::IsMainWindowReady() const
{
    return mainWindowReady.load();
}

// Null without a list, a controller or page groups. Once the groups exist the result is an address
// taken from a reference, so it is not null even for an id that HasGroup would deny; OnUpdateUI
// asks HasGroup first for that reason.
PageGroup* wxStrPanel::GetPageGroup() const
{
    CProstredi* controller = Palettes.controller;
    if (!list || !controller)
        return nullptr;
    PageGroups* groups = controller->GetDocument().GetPageGroups();
    return groups ? &groups->FindGroup(contentId) : nullptr;
}

SpinText* wxStrPanel::GetTrimField(int side) const
{
    return trimPanel ? dynamic_cast<SpinText*>(trimPanel->FindWindow(TrimFieldId(side))) : nullptr;
}

SpinText* wxStrPanel::GetBleedField(int side) const
{
    return bleedPanel ? dynamic_cast<SpinText*>(bleedPanel->FindWindow(BleedFieldId(side)))
                      : nullptr;
}

namespace
{
// Reads the suffix stored in the row, not the text on the screen. An empty result means either no
// note or no row with that title id.
wxString NoteOf(const wxTextPanel* panel, int labelId)
{
    if (!panel)
        return wxString();
    for (const wxTextCont& row : panel->GetRows())
        if (row.GetWindow() && row.GetWindow()->GetId() == labelId)
            return row.suffix;
    return wxString();
}
} // namespace

wxString wxStrPanel::GetTrimNote(int side) const
{
    return NoteOf(trimPanel, TrimLabelId(side));
}

wxString wxStrPanel::GetBleedNote(int side) const
{
    return NoteOf(bleedPanel, BleedLabelId(side));
}

wxRect wxStrPanel::GetListRect() const
{
    if (!list)
        return wxRect();
    // The list stands in the content panel: its place in the palette adds
    // the positions of the windows between them.
    wxWindow* window = list->GetListWindow();
    wxRect rect = window->GetRect();
    // Each step adds the position of one parent until the palette itself is reached. A list at (0,
    // 0) in a content panel at (4, 30) comes out at (4, 30).
    for (window = window->GetParent(); window && window != this; window = window->GetParent())
        rect.Offset(window->GetPosition());
    return rect;
}

// Points below the list stay below it: with the list at (4, 30) and 200 high, (10, 235) becomes
// (6, 205). The list gets such points from the drop band and must accept a y beyond its own
// height.
wxPoint wxStrPanel::ToList(int x, int y) const
{
    return wxPoint(x, y) - GetListRect().GetPosition();
}

// ---- palette framework ----

bool wxStrPanel::GetReopenValue(int& value)
{
    value = contentId;
    return true;
}

void wxStrPanel::ShowOptionsMenu(const wxPoint& position)
{
    if (list)
        list->ShowContextMenu(position);
}

// Does nothing until the main window is ready. The palette is repainted except when keepPaint is
// set without full; full overrides keepPaint.
void wxStrPanel::UpdateContent(bool full, bool keepPaint)
{
    if (!IsMainWindowReady())
        return;
    // The menu offers the commands of the interface mode in force.
    if (list && menuMode != InterfaceMode())
        BuildListMenu(InterfaceMode());
    if (list)
        list->RefreshStatus(full);
    if (!keepPaint || full)
        Refresh();
}

// The file letter makes the name differ between groups, so each strip keeps its own saved place.
// Without a controller or an imposition the plain name is returned.
wxString wxStrPanel::GetPanelName() const
{
    wxString panelName = name;
    CProstredi* controller = Palettes.controller;
    if (controller)
        if (Montaz* imposition = controller->GetCurrentMontaz())
            panelName += imposition->GetFileLetter(contentId);
    return panelName;
}

void wxStrPanel::FocusContent()
{
    if (list)
        list->GetListWindow()->SetFocus();
}

void wxStrPanel::SetContentMode(int mode, int flags)
{
    if (list)
        BuildListMenu(mode);
    wxResPanel::SetContentMode(mode, flags);
}

void wxStrPanel::RelabelContent()
{
    // The list's menu is made whole by the shared page-menu builder, which
    // takes the present texts and keys; its changing items are made again
    // at each showing anyway.
    if (list)
        BuildListMenu(InterfaceMode());
}

// The old menu goes first, and the mode is set before the new one is built. The list is used
// without a test, so callers must check it. The mode is remembered in menuMode, which lets
// UpdateContent skip a rebuild while the mode stays the same.
void wxStrPanel::BuildListMenu(int mode)
{
    list->DeleteContextMenu();
    list->SetDisplayMode(mode);
    list->BuildContextMenu();
    menuMode = mode;
}

// Without a controller the mode of the last menu stays in force; a menuMode of 0 means none was
// built yet and gives the standard mode.
int wxStrPanel::InterfaceMode() const
{
    const CProstredi* controller = Palettes.controller;
    return controller ? controller->GetMode() : (menuMode ? menuMode : DataProstredi::ModeStandard);
}

// There is no nesting count. A second call returns early and keeps the size saved by the first,
// and the first EndContentRebuild ends the whole bracket.
void wxStrPanel::BeginContentRebuild()
{
    if (rebuilding || !list)
        return;
    savedListMinSize = list->GetListWindow()->GetMinSize();
    rebuilding = true;
}

void wxStrPanel::EndContentRebuild()
{
    if (!rebuilding)
        return;
    if (list)
        list->GetListWindow()->SetMinSize(savedListMinSize);
    // BeginContentRebuild does not freeze the panel, so this is asked first: wxWidgets asserts on
    // a Thaw without a Freeze. The list has its old minimum size back by then, before the panel
    // paints again.
    if (contentPanel && contentPanel->IsFrozen())
        contentPanel->Thaw();
    rebuilding = false;
    if (list)
        list->GetListWindow()->Refresh();
}

// Measures the two heights UpdateMinHeight adds up. The layout has to run before the trim panel's
// position is read, or middleHeight would come from the old arrangement.
void wxStrPanel::RecomputeSizes()
{
    if (!contentPanel || !trimPanel)
        return;
    trimPanelHeight = trimPanel->ClientToWindowSize(trimPanel->GetMinSize()).y;
    contentPanel->Layout();
    const int title = contentPanel->HasTitleBar() ? contentPanel->GetTitleRect().height : 0;
    const int listHeight = list ? list->GetListWindow()->GetMinSize().y : 0;
    // What lies between the list and the trim panel. With the panel at y 300, a title bar of 24
    // and a list of 180, this is 96.
    middleHeight = trimPanel->GetPosition().y - title - listHeight;
}

// Relies on savedListMinSize and on the heights from RecomputeSizes. With the list at y 24, its
// height 180, middleHeight 96 and a trim panel of 60, stacking needs 24 + 180 + 96 + 2 * 60 = 420
// plus a small margin, and side by side 60 less.
void wxStrPanel::UpdateMinHeight(bool grow)
{
    if (!contentPanel || !list || contentPanel->GetSizeState() == SizeState::Minimised ||
        !contentPanel->IsExpanded())
        return;
    const bool stacked = IsStacked();
    const int height = list->GetListWindow()->GetPosition().y + savedListMinSize.y + middleHeight +
                       trimPanelHeight * (stacked ? 2 : 1) + ScaleForFont(1, 0.7f);
    SetMinClientSize(wxSize(GetMinClientSize().x, height));
    contentPanel->SetMinimumSize(wxSize(contentPanel->GetMinimumSize().x, height));
    const int nonClient = GetSize().y - GetPaletteClientSize().y;
    // The palette is made higher only when stacking needs it and is not made lower here. The
    // height is a client height, so the frame's share is added; -1 keeps the position.
    if (stacked && grow && GetSize().y < height + nonClient)
        SetSize(-1, -1, GetSize().x, height + nonClient);
}

// Read from the sizer's columns instead of a separate flag, so it cannot disagree with the real
// layout.
bool wxStrPanel::IsStacked() const
{
    return trimBleedSizer && trimBleedSizer->GetCols() == 1;
}

// Returns true only when the arrangement really changed and was laid out again. OnSize depends on
// this: with false it does no further work, which keeps the many size events of a drag cheap.
bool wxStrPanel::ArrangeTrimBleed(int width)
{
    if (!trimPanel || !bleedPanel || !trimBleedSizer)
        return false;
    if (StripPanelsStacked(trimWidth, bleedWidth, width))
    {
        if (trimBleedSizer->GetCols() == 1)
            return false;
        trimBleedSizer->SetCols(1);
        trimBleedSizer->SetRows(2);
        if (!trimBleedSizer->IsRowGrowable(1))
            trimBleedSizer->AddGrowableRow(1);
    }
    else
    {
        if (trimBleedSizer->GetCols() == 2)
            return false;
        trimBleedSizer->SetCols(2);
        trimBleedSizer->SetRows(1);
        // A row that no longer exists must not stay growable.
        if (trimBleedSizer->IsRowGrowable(1))
            trimBleedSizer->RemoveGrowableRow(1);
        if (!trimBleedSizer->IsColGrowable(1))
            trimBleedSizer->AddGrowableCol(1);
    }
    if (contentPanel)
        contentPanel->Layout();
    return true;
}

void wxStrPanel::OnUpdateUI(wxUpdateUIEvent& event)
{
    if (event.GetId() == GetId() && !closing)
    {
        CProstredi* controller = Palettes.controller;
        PageGroups* groups = controller ? controller->GetDocument().GetPageGroups() : nullptr;
        if (groups && !groups->HasGroup(contentId))
        {
            // The page group is gone: so is its strip.
            Close(false);
            return;
        }
        if (groups && contentPanel)
        {
            Montaz* imposition = controller->GetCurrentMontaz();
            const bool several = imposition && imposition->UsesSeveralFiles();
            const bool autoRotate = groups->FindGroup(contentId).autoOrientMode != 0;
            // Packs all that the title depends on into one number, so that it is set only on a
            // change and not at each update event. Group 3 of several files with automatic
            // rotation gives 3 + 512 = 515; a single file without it gives 256.
            const int flags = (several ? contentId : 256) + (autoRotate ? 512 : 0);
            if (flags != titleFlags)
            {
                wxString text = GetText(TXT_PAGES_TITLEGROUP);
                text.Replace("%1", imposition ? imposition->GetFileLetter(contentId) : wxString());
                if (autoRotate)
                    text += " " + GetText(TXT_MNU_PAGES_AUTOROT);
                contentPanel->SetTitle(text, flags);
                titleFlags = flags;
            }
        }
    }
    wxResPanel::OnUpdateUI(event);
}

void wxStrPanel::OnSize(wxSizeEvent& event)
{
    // While RestorePlacement is running the sizes are passing ones, so the panels are not
    // rearranged for them.
    if (!restoringPlacement && ArrangeTrimBleed(GetPaletteClientSize().x))
    {
        UpdateMinHeight(true);
        Refresh();
    }
    wxResPanel::OnSize(event);
    event.Skip();
}

void wxStrPanel::OnActivate(wxActivateEvent& event)
{
    // Returns before the base handler too, so neither the notifier nor the document is touched
    // while the program starts or its palettes close.
    if (!IsMainWindowReady() || Palettes.closing)
        return;
    if (event.GetActive())
    {
        Notify(true);
        if (list)
            list->GetListWindow()->SetFocus();
        if (CProstredi* controller = Palettes.controller)
            if (PageGroups* groups = controller->GetDocument().GetPageGroups())
                groups->SetCurrentGroupId(contentId);
    }
    wxResPanel::OnActivate(event);
}

// Lays the list out at zoom 3 with a fixed cell size first and applies the saved zoom only after
// the base has restored the palette. The minimum size is thus the same whichever zoom was saved.
void wxStrPanel::RestorePlacement(bool recompute)
{
    if (!list)
    {
        wxResPanel::RestorePlacement(recompute);
        return;
    }
    const wxSize cell(GetHiDpiScaled(53), GetHiDpiScaled(60));
    list->SetZoom(3);
    list->SetCellSize(cell);
    restoringPlacement = true;
    if (CommandSink* queue = GetCommandQueue())
        queue->CancelPreviewRequestsOf(GetId() + StripId::ListOffset);
    CProstredi* controller = Palettes.controller;
    int margin = GetHiDpiScaled(7);
    // Makes the margin odd: 7 stays 7, while 14 on a doubled display becomes 13.
    if (margin % 2 == 0)
        --margin;
    wxWindow* listWindow = list->GetListWindow();
    // Room for two cells with a margin before, between and after them, and one cell in height.
    // Unscaled this is 7 + 2 * (53 + 7) = 127 by 60 + 2 * 5 = 70.
    listWindow->SetClientSize(margin + 2 * (cell.x + margin), cell.y + 2 * GetHiDpiScaled(5));
    listWindow->SetMinSize(listWindow->GetSize());
    savedListMinSize = listWindow->GetSize();

    wxResPanel::RestorePlacement(recompute);
    restoringPlacement = false;

    int saved = 3;
    if (controller)
    {
        wxRect rect;
        int dockIndex = -1;
        // A failed lookup sets the zoom to 3 again, whatever the call may have written into it.
        if (!controller->panelplacements.GetPanelPlacement(GetPanelName(), &rect, &saved,
                                                           &dockIndex))
            saved = 3;
    }
    list->SetZoom(StripZoomFromPlacement(saved));
    if (!mainWindowStarting.load())
        list->RefreshStatus(true);
}

// ---- what the list shows ----

void wxStrPanel::ShowRepeat(bool enabled, int count, const wxString& text)
{
    // Has three outcomes when enabled: a text stands in place of the number, -1 leaves the field
    // without a valid value, and any other count is shown. When disabled, an earlier text is
    // cleared first so that it does not stay in the greyed field.
    if (!repeatField)
        return;
    if (enabled)
    {
        repeatLabel->Enable();
        repeatField->Enable();
        if (!text.empty())
            repeatField->SetNoValueText(text);
        else
        {
            repeatField->ClearNoValueText();
            repeatField->SetValue(count, count != -1);
            repeatField->UpdateDisplay();
        }
    }
    else
    {
        repeatField->ClearNoValueText();
        repeatField->SetValue(0, false);
        repeatField->UpdateDisplay();
        repeatField->Disable();
        repeatLabel->Disable();
    }
}

// Works as ShowRepeat does. The exact comparison with -1 is sound because -1 is a marker passed in
// and not a computed result.
void wxStrPanel::ShowScale(bool enabled, double percent, const wxString& text)
{
    if (!scaleField)
        return;
    if (enabled)
    {
        scaleLabel->Enable();
        scaleField->Enable();
        if (!text.empty())
            scaleField->SetNoValueText(text);
        else
        {
            scaleField->ClearNoValueText();
            scaleField->SetValue(percent, percent != -1);
            scaleField->UpdateDisplay();
        }
    }
    else
    {
        scaleField->ClearNoValueText();
        scaleField->SetValue(0, false);
        scaleField->UpdateDisplay();
        scaleField->Disable();
        scaleLabel->Disable();
    }
}

// An empty or disabled field keeps its old number but is marked invalid. Enabling acts on the
// whole panel, so when the four sides are shown in turn the last call decides; callers should pass
// the same state for all of them.
void wxStrPanel::ShowSideValue(wxTextPanel* panel, SpinText* field, bool enabled, double value,
                               bool empty)
{
    if (!field)
        return;
    // SetValue without a tip takes a shown warning back; it redraws only
    // when the value or its validity changed.
    field->ClearNoValueText();
    if (enabled && !empty)
        field->SetValue(value, true);
    else
        field->SetValue(field->GetValue(), false);
    panel->Enable(enabled);
}

// A negative value means that there is no common bleed to show, which is possible because the
// fields themselves start at 0.
void wxStrPanel::ShowBleedValue(bool enabled, int side, double value)
{
    ShowSideValue(bleedPanel, GetBleedField(side), enabled, value, value < 0);
}

void wxStrPanel::ShowTrimValue(bool enabled, int side, double value, bool mixed)
{
    // A trim may be negative: -1 is a value, only mixed leaves it empty.
    ShowSideValue(trimPanel, GetTrimField(side), enabled, value, mixed);
}

// Mixed wins over valid and shows dots. With show set but neither of the two, the note is emptied,
// so a call always replaces what stood there before.
void wxStrPanel::ShowNote(wxTextPanel* panel, int labelId, bool show, double value, bool mixed,
                          bool valid)
{
    if (!panel)
        return;
    wxString note;
    if (show)
    {
        if (mixed)
            note = "(...)";
        else if (valid)
            note = FormatStripNote(value, DocumentUnit());
    }
    panel->SetRowSuffix(labelId, note);
}

void wxStrPanel::ShowBleedNote(bool show, int side, double value, bool mixed, bool valid)
{
    ShowNote(bleedPanel, BleedLabelId(side), show, value, mixed, valid);
}

void wxStrPanel::ShowTrimNote(bool show, int side, double value, bool mixed, bool valid)
{
    ShowNote(trimPanel, TrimLabelId(side), show, value, mixed, valid);
}

// Leaves the numbers in the fields but marks them invalid, and disables the panel. ShowSideValue
// enables it again.
void wxStrPanel::ClearPanel(wxTextPanel* panel, bool bleed)
{
    if (!panel)
        return;
    for (int s = 0; s < 4; ++s)
    {
        SpinText* field = bleed ? GetBleedField(s) : GetTrimField(s);
        if (field)
        {
            field->ClearNoValueText();
            field->SetValue(field->GetValue(), false);
        }
        panel->SetRowSuffix(bleed ? BleedLabelId(s) : TrimLabelId(s), wxString());
    }
    panel->Disable();
}

void wxStrPanel::ClearBleed()
{
    ClearPanel(bleedPanel, true);
}

void wxStrPanel::ClearTrim()
{
    ClearPanel(trimPanel, false);
}

void wxStrPanel::FocusField(SpinText* field)
{
    if (!field)
        return;
    // The palette is opened first and the field enabled next, since a hidden or disabled control
    // cannot take the focus.
    if (contentPanel && contentPanel->GetSizeState() != SizeState::Expanded)
        contentPanel->Maximize(true, true);
    field->Enable();
    field->GetTextCtrl()->SelectAll();
    field->GetTextCtrl()->SetFocus();
}

void wxStrPanel::FocusRepeat()
{
    FocusField(repeatField);
}

void wxStrPanel::FocusScale()
{
    FocusField(scaleField);
}

void wxStrPanel::SetSelectionText(const wxString& text)
{
    if (selectionLabel)
        selectionLabel->SetLabel(text);
}

void wxStrPanel::SetFileText(const wxString& text)
{
    if (fileLabel)
        fileLabel->SetLabel(text);
}

// Repeat is a factor and scale a percentage, so only trim and bleed follow the unit. Notes already
// on the rows keep their text until ShowNote runs again.
void wxStrPanel::SetUnit(int unit)
{
    for (int s = 0; s < 4; ++s)
    {
        if (SpinText* field = GetTrimField(s))
            field->SetLengthUnit(unit, false);
        if (SpinText* field = GetBleedField(s))
            field->SetLengthUnit(unit, false);
    }
}

void wxStrPanel::ShowPage(bool current)
{
    // A minimised palette is restored first, so that the page can be seen once the list has moved
    // to it.
    if (contentPanel && contentPanel->GetSizeState() == SizeState::Minimised)
        contentPanel->Restore(true);
    if (list)
        list->ShowPage(current);
}

// ---- drop band ----

bool wxStrPanel::IsInDropBand(const wxPoint& point) const
{
    if (!list)
        return false;
    const wxRect area = GetListRect();
    // The band starts on the list's last two pixel rows, so no gap is left between them. For a
    // list from y 30 to 229 it runs from 228 to 238 unscaled, as wide as the list.
    const int top = area.GetBottom() - 1;
    return point.x >= area.x && point.x <= area.GetRight() && point.y >= top &&
           point.y <= top + GetHiDpiScaled(10);
}

wxDragResult wxStrPanel::DragOverBelowList(int x, int y, wxDragResult suggested)
{
    if (!list)
        return wxDragNone;
    if (IsInDropBand(wxPoint(x, y)))
        return list->PageDragOver(ToList(x, y), suggested != wxDragNone);
    if (list->ClearDropMarker())
    {
        // Repainted only if a marker was really removed. Update paints at once instead of waiting
        // for the next paint event, which may come late during a drag.
        list->GetListWindow()->Refresh();
        list->GetListWindow()->Update();
    }
    return wxDragNone;
}

// The band is tested again at the drop, so pages let go elsewhere on the palette are ignored.
void wxStrPanel::DropPagesBelowList(int x, int y, wxStranaObject& pages)
{
    if (list && IsInDropBand(wxPoint(x, y)))
        list->DropPages(ToList(x, y), pages);
}

void wxStrPanel::DropFilesBelowList(int x, int y, const wxArrayString& files)
{
    if (list && IsInDropBand(wxPoint(x, y)))
        list->DropFiles(ToList(x, y), files);
}

// The drag result only carries yes or no here: moved becomes wxDragCopy, and DragOverBelowList
// turns anything but wxDragNone back into true for the list.
wxDragResult wxStrPanel::PageDragOver(const wxPoint& point, bool moved)
{
    return DragOverBelowList(point.x, point.y, moved ? wxDragCopy : wxDragNone);
}

void wxStrPanel::DropPage(const wxPoint& point, wxStranaObject& data)
{
    DropPagesBelowList(point.x, point.y, data);
}

void wxStrPanel::DropFiles(const wxPoint& point, const wxArrayString& files)
{
    DropFilesBelowList(point.x, point.y, files);
}

// ---- handlers ----

void wxStrPanel::OnRepeat(wxCommandEvent&)
{
    // An invalid field, such as one left empty by ShowRepeat, must not reach the pages as a count.
    if (!list || !repeatField || !repeatField->IsValid())
        return;
    const int count = int(repeatField->GetValue());
    list->SetRepeatOfSelection(count);
    if (CProstredi* controller = Palettes.controller)
        controller->AddRecentPageValue(count);
}

void wxStrPanel::OnScale(wxCommandEvent&)
{
    if (list && scaleField && scaleField->IsValid())
        list->SetScaleOfSelection(scaleField->GetValue());
}

// Takes the value from the event's data and not from the field. The final true commits the change
// at once, so one edit is one undo step.
void wxStrPanel::OnBleed(wxCommandEvent& event)
{
    const DataFloat* data = FloatOf(event);
    const int side = SideOfBleedField(event.GetId());
    if (list && data && side >= 0)
        list->SetBleedOfSelection(side, data->value, true);
}

void wxStrPanel::OnTrim(wxCommandEvent& event)
{
    const DataFloat* data = FloatOf(event);
    const int side = SideOfTrimField(event.GetId());
    if (list && data && side >= 0)
        list->SetTrimOfSelection(side, data->value, true);
}

// Acts only when the click has locked the panel; unlocking leaves the values alone. With top 3,
// left 5, right 3 and bottom 2, locking makes all four 3. The event is skipped first so that other
// handlers still get it on the early returns.
void wxStrPanel::ApplyLock(bool bleed, wxCommandEvent& event)
{
    event.Skip();
    wxTextPanel* panel = bleed ? bleedPanel : trimPanel;
    if (!list || !panel || !panel->IsLocked())
        return;
    double left = -1, right = -1, top = -1, bottom = -1;
    const bool selected = bleed ? list->GetCommonBleed(left, right, top, bottom)
                                : list->GetCommonTrim(left, right, top, bottom);
    if (!selected)
        return;
    // The top value goes to the other three sides; only the last call
    // commits, so that the three make one undo step.
    const std::array<int, 3> sides{3, 1, 2};
    // The sides 3, 1, 2 are left, right and bottom, and commit becomes true only at i = 2. A side
    // added to the array keeps this right, because the test uses its size.
    for (size_t i = 0; i < sides.size(); ++i)
    {
        const bool commit = i + 1 == sides.size();
        if (bleed)
            list->SetBleedOfSelection(sides[i], top, commit);
        else
            list->SetTrimOfSelection(sides[i], top, commit);
    }
}

void wxStrPanel::OnBleedLock(wxCommandEvent& event)
{
    ApplyLock(true, event);
}

void wxStrPanel::OnTrimLock(wxCommandEvent& event)
{
    ApplyLock(false, event);
}

void wxStrPanel::OnMouseWheel(wxMouseEvent& event)
{
    if (!list)
    {
        event.Skip();
        return;
    }
    const wxPoint original = event.GetPosition();
    wxWindow* listWindow = list->GetListWindow();
    // The list expects the pointer in its own coordinates, so the position goes from the palette
    // through the screen to the list window.
    event.SetPosition(listWindow->ScreenToClient(ClientToScreen(original)));
    const bool taken = list->OnPaletteWheel(event);
    // Put back before Skip, because the same event object goes on to the next handlers, which
    // expect the palette's coordinates.
    event.SetPosition(original);
    if (!taken)
        event.Skip();
}

// ---- status-bar help and the icon's menu ----

void wxStrPanel::SetStatusLine(const wxString& text)
{
    if (bottomBar && bottomBar->GetStatusText(0) != text)
        bottomBar->SetStatusText(text, 0);
}

wxString wxStrPanel::GetStatusLine() const
{
    return bottomBar ? bottomBar->GetStatusText(0) : wxString();
}

void wxStrPanel::DoGiveHelp(const wxString& text, bool show)
{
    // An empty text while a popup menu is shown would wipe the help line, so the help kept by
    // OnMenuHighlight is used instead.
    const wxString& help = popupShown && text.empty() ? keptHelp : text;
    if (GetStatusBar() || !bottomBar)
    {
        wxResPanel::DoGiveHelp(help, show);
        return;
    }
    // The palette's own bar is no frame status bar: the help goes into its
    // first field, and the list's status line comes back afterwards.
    if (show)
        bottomBar->SetStatusText(help, 0);
    else if (list)
        list->RefreshStatus(false);
}

void wxStrPanel::OnMenuHighlight(wxMenuEvent& event)
{
    event.Skip();
    wxMenu* menu = list ? list->GetContextMenu() : nullptr;
    wxMenuItem* item = menu ? menu->FindItem(event.GetMenuId()) : nullptr;
    // An id that is not in the list's menu clears the kept help, so that the text of an earlier
    // item does not linger.
    keptHelp = item ? item->GetHelp() : wxString();
    if (auto* frame = dynamic_cast<wxFrame*>(GetParent()))
        if (frame->GetStatusBar())
            frame->SetStatusText(keptHelp, 0);
}

// The click is relative to the window that sent it, so the positions of the windows up to the
// palette are added. A click at (5, 5) on an icon at (200, 2) in a bar at (0, 400) opens the menu
// at (205, 407).
void wxStrPanel::OnDragIconRightDown(wxMouseEvent& event)
{
    wxPoint point = event.GetPosition();
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    while (window && window != this)
    {
        point += window->GetPosition();
        window = window->GetParent();
    }
    if (window == this)
        ShowOptionsMenu(point);
}

// ---- drop marks while pages are dragged ----

void ClearPageStripDropMarks(CProstredi* controller)
{
    // In screen coordinates, so that one point can be compared with windows of different parents.
    // The strip or canvas under the pointer keeps its mark, since that is where the drag is now.
    const wxPoint pointer = GetPointerPosition();
    for (int state : {DockState::LeftColumn, DockState::AboveCanvas, DockState::Floating})
    {
        for (wxFrPanel* palette : GetDockList(state))
        {
            // The dock lists also hold other kinds of palettes; for those the cast gives null and
            // they are passed over.
            auto* strip = dynamic_cast<wxStrPanel*>(palette);
            StripList* list = strip ? strip->GetList() : nullptr;
            if (!list)
                continue;
            wxWindow* listWindow = list->GetListWindow();
            if (listWindow->GetScreenRect().Contains(pointer) ||
                strip->IsInDropBand(strip->ScreenToClient(pointer)))
                continue;
            if (list->ClearDropMarker())
                listWindow->Refresh();
        }
    }
    wxWindow* canvas = wxWindow::FindWindowById(CanvasWindowId);
    Montaz* imposition = controller ? controller->GetCurrentMontaz() : nullptr;
    // The order of the tests matters: ClearDropHighlights changes the imposition, so it may run
    // only after the pointer is known to be outside the canvas. The canvas is repainted only if
    // something was cleared.
    if (canvas && imposition && !canvas->GetScreenRect().Contains(pointer) &&
        imposition->ClearDropHighlights())
        canvas->Refresh();
}
