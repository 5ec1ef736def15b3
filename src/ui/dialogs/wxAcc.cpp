/*
 * Edits the keyboard shortcuts on a working copy of the program's set, so Cancel only has to drop
 * the copy while OK saves it and copies it back. A pressed key passes through CaptureKey, which
 * keeps it as the captured key and flags; UpdateCurrentLabel then shows which command holds it,
 * and OnAdd binds it to the command selected in the available list. FillShortcutList rebuilds the
 * list of that command's keys together with two parallel vectors, which OnDelete reads by row
 * number. Command ids of zero or below count as no command for editing.
 */
#include "wxAcc.h"

#include "CProstredi.h"
#include "CommandTable.h"
#include "DataInt.h"
#include "DialogIcons.h"
#include "DisplayScale.h"
#include "KitHost.h"
#include "ModalRunner.h"
#include "PanelPlacement.h"
#include "PredvolbyData.h"
#include "TextTable.h"
#include "UConfig.h"
#include "wxAccScrl.h"
#include "wxVHelpController.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/gbsizer.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

// Shared by every instance of the dialog; while it is empty, ShowHelp falls back to the kit host's
// help controller.
std::function<void(int)> g_helpShower;
const wxChar* const PlacementName = wxT("shortcutset");

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

int S(int n)
{
    return GetHiDpiScaled(n);
}

// The call needs a variable for notPaging, but nothing here reads it afterwards.
wxString KeyText(const AccelBinding& b)
{
    const int flags = b.GetFlags();
    bool notPaging = true;
    return GetKeyText(b.GetKeyCode(), (flags & wxACCEL_SHIFT) != 0, (flags & wxACCEL_CTRL) != 0,
                      (flags & wxACCEL_ALT) != 0, false, false, notPaging);
}

bool SameBinding(const AccelBinding& a, const AccelBinding& b)
{
    return a.GetFlags() == b.GetFlags() && a.GetKeyCode() == b.GetKeyCode() && a.GetCommand() == b.GetCommand();
}

// CaptureKey skips these, so pressing Ctrl on the way to Ctrl+K does not wipe the key already
// shown.
bool IsModifierAlone(int key)
{
    return key == WXK_SHIFT || key == WXK_ALT || key == WXK_CONTROL;
}

bool IsPagingKey(int key)
{
    return key == WXK_END || key == WXK_HOME || key == WXK_PAGEUP || key == WXK_PAGEDOWN ||
           key == WXK_NUMPAD_PAGEUP || key == WXK_NUMPAD_PAGEDOWN;
}

} // namespace

void wxAcc::SetHelpShower(std::function<void(int topic)> shower)
{
    g_helpShower = std::move(shower);
}

// programSet is copied here and written again in OnOK, so it must not be null and must outlive the
// dialog. The font is set before the controls exist, so that they inherit it and are measured with
// it. The working copy must also come first, because BuildControls already reads shortcut texts
// from it.
wxAcc::wxAcc(wxWindow* parent, Accel* programSet, CProstredi* controller)
    : wxDialog(parent, wxID_ANY, Text("SHORTCUT/TITLE"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      controller(controller), programSet(programSet)
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(FontSize);
    SetFont(font);
    working = std::make_unique<Accel>(*programSet);
    UseProgramIcons(*this);
    BuildControls();
}

// Stores the rectangle however the dialog was closed, Cancel included; without a controller
// nothing is remembered.
wxAcc::~wxAcc()
{
    if (controller)
        controller->panelplacements.SetPanelPlacement(PlacementName, GetRect(), 4, 0, 0, false, 0, -1,
                                                      wxSize(0, 0));
}

void wxAcc::BuildControls()
{
    auto* grid = new wxGridBagSizer(0, 0);

    topPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    topPanel->SetMinSize(wxSize(S(10), -1));
    info = new wxStaticText(topPanel, wxID_ANY, wxString(), wxPoint(0, 0));
    info->SetMinSize(wxSize(S(200), -1));
    grid->Add(topPanel, wxGBPosition(0, 0), wxGBSpan(1, 2), wxEXPAND | wxTOP | wxLEFT, S(5));

    newBox = new wxStaticBoxSizer(wxVERTICAL, this, Text("SHORTCUT/NEW"));
    keyGrid = new wxFlexGridSizer(2, 0, 0);
    keyGrid->AddGrowableCol(0);
    keyField = new wxTextCtrl(this, IdKeyField, wxString());
    keyField->SetMinSize(wxSize(S(110), -1));
    // The field's own height caps the field and the Add and Delete buttons, so they stay one line
    // high when the grid stretches.
    keyField->SetMaxSize(wxSize(-1, keyField->GetSize().y));
    keyGrid->Add(keyField, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    addButton = new wxButton(this, IdAdd, Text("SHORTCUT/ADD"));
    addButton->SetMaxSize(wxSize(-1, keyField->GetSize().y));
    keyGrid->Add(addButton, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxLEFT, S(5));
    newBox->Add(keyGrid, 0, wxEXPAND | wxLEFT | wxRIGHT, S(1));
    newBox->Add(new wxStaticText(this, wxID_ANY, Text("SHORTCUT/VALIDFOR")), 0, wxLEFT, S(1));
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    forMain = new wxRadioButton(this, wxID_ANY, Text("SHORTCUT/FORMAIN"), wxDefaultPosition, wxDefaultSize,
                                wxRB_GROUP);
    forPage = new wxRadioButton(this, wxID_ANY, Text("SHORTCUT/FORPAGE"));
    forBoth = new wxRadioButton(this, wxID_ANY, Text("SHORTCUT/FORBOTH"));
    forBoth->SetValue(true);
    radios->Add(forMain);
    radios->Add(forPage);
    radios->Add(forBoth);
    newBox->Add(radios, 0, wxEXPAND | wxLEFT, S(1));
    newBox->Add(new wxStaticText(this, IdCurrentlyLabel, Text("SHORTCUT/CURRENTLY")), 0, wxLEFT, S(1));
    owner = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END);
    newBox->Add(owner, 0, wxLEFT | wxRIGHT, S(1));
    grid->Add(newBox, wxGBPosition(1, 0), wxGBSpan(1, 1), wxEXPAND | wxTOP | wxLEFT, S(5));

    auto* listBox = new wxStaticBoxSizer(wxVERTICAL, this, Text("SHORTCUT/SHORTCUTS"));
    auto* listGrid = new wxFlexGridSizer(2, 0, 0);
    listGrid->AddGrowableCol(0);
    listGrid->AddGrowableRow(0);
    shortcuts = new wxAccScrl(this, IdShortcuts);
    shortcuts->SetMinSize(wxSize(S(110), S(70)));
    listGrid->Add(shortcuts, 1, wxEXPAND);
    auto* deleteButton = new wxButton(this, IdDelete, Text("SHORTCUT/DELETE"));
    deleteButton->SetMaxSize(wxSize(-1, keyField->GetSize().y));
    listGrid->Add(deleteButton, 0, wxLEFT, S(5));
    listBox->Add(listGrid, 1, wxEXPAND | wxLEFT | wxRIGHT, S(1));
    grid->Add(listBox, wxGBPosition(1, 1), wxGBSpan(1, 1), wxEXPAND | wxTOP | wxLEFT, S(5));

    grid->Add(0, S(2), wxGBPosition(2, 0));
    grid->Add(new wxStaticText(this, wxID_ANY, Text("SHORTCUT/AVAILABLE")), wxGBPosition(3, 0), wxGBSpan(1, 2),
              wxLEFT, S(5));
    grid->Add(0, S(2), wxGBPosition(4, 0));
    available = new wxAccScrl(this, IdAvailable);
    grid->Add(available, wxGBPosition(5, 0), wxGBSpan(1, 2), wxEXPAND | wxBOTTOM | wxLEFT, S(5));

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, wxID_OK, Text("OK")), 0, wxEXPAND | wxBOTTOM, S(5));
    buttons->Add(new wxButton(this, IdRestore, Text("SHORTCUT/RESTORE")), 0, wxEXPAND | wxTOP | wxBOTTOM, S(5));
    buttons->Add(new wxButton(this, wxID_CANCEL, Text("CANCEL")), 0, wxEXPAND | wxTOP | wxBOTTOM, S(5));
    buttons->Add(new wxButton(this, wxID_HELP, Text("TOOL/HELP")), 0, wxEXPAND | wxTOP | wxBOTTOM, S(5));
    grid->Add(buttons, wxGBPosition(0, 2), wxGBSpan(4, 1), wxALL, S(5));
    grid->AddGrowableCol(0);
    grid->AddGrowableCol(1);
    grid->AddGrowableRow(5);

    // The available list: at least its minimum, at most three quarters of
    // the work area it will open on.
    wxRect stored;
    const bool hasPlacement =
        controller && controller->panelplacements.GetPanelPlacement(PlacementName, &stored, nullptr, nullptr);
    // A remembered position may lie on another display than the parent window, so the limits come
    // from the display where the dialog will appear.
    const wxRect area = hasPlacement ? GetDisplayAreaForRect(stored) : GetDisplayAreaOfWindow(this);
    wxSize minimum(S(400), S(200));
    const wxSize now = available->GetSize();
    // With S(400) equal to 400 and a work area 1600 wide, a list 1500 wide gets a minimum of
    // min(1500, 1200) = 1200, while a list 300 wide keeps 400. The height works the same way.
    if (now.x > minimum.x)
        minimum.x = std::min(now.x, area.width * 3 / 4);
    if (now.y > minimum.y)
        minimum.y = std::min(now.y, area.height * 3 / 4);
    available->SetMinSize(minimum);

    SetSizer(grid);
    Fit();
    // Taken before the command rows are added, so long command names do not raise the minimum
    // width set further down.
    const int fittedWidth = GetSize().x;

    BuildCommandTable(commands, false);
    for (size_t i = 0; i < commands.ids.size(); ++i)
        available->AddRow(commands.names[i], commands.ids[i]);
    // Uses the table index as the row number, which holds only while the loop above adds the rows
    // in table order.
    for (size_t i = 0; i < commands.ids.size(); ++i)
        available->SetRowShortcut(static_cast<int>(i), GetShortcutText(commands.ids[i]));
    available->Layout();
    shortcuts->Layout();
    Layout();
    Fit();
    // Wrapping needs the panel width from the Layout before it, and it changes the panel's minimum
    // height, so the dialog is laid out and fitted once more afterwards.
    WrapInfo();
    Layout();
    Fit();

    {
        wxFont bold(GetFont());
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        wxClientDC dc(this);
        dc.SetFont(bold);
        // UpdateCurrentLabel switches this text between normal and bold; the taller of the two
        // fonts sets the height so that neither is cut off.
        const int height = std::max(GetCharHeight(), dc.GetCharHeight());
        owner->SetMaxSize(wxSize(keyGrid->GetSize().x - 2 * S(1) - 1, height + 1));
    }
    // Must come before PlaceFromStore, which may lower these hints to fit a small work area.
    SetSizeHints(wxSize(fittedWidth, S(500)), GetMaxSize());
    PlaceFromStore();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, IdAdd);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, IdDelete);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRestoreDefaults(); }, IdRestore);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { End(wxID_CANCEL); }, wxID_CANCEL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        ShowHelp();
        event.Skip();
    }, wxID_HELP);
    Bind(wxEVT_HELP, [this](wxHelpEvent& event) {
        ShowHelp();
        event.Skip();
    });
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& event) {
        UpdateCurrentLabel();
        event.Skip();
    });
    Bind(wxEVT_ACCSCRL_SELECTED, &wxAcc::OnListSelected, this);
    // Handlers bound later are tried first, so the two id-specific ones below see the Add and
    // Delete buttons before this general one. They do not skip the event, so it ends with them.
    Bind(wxEVT_UPDATE_UI, &wxAcc::OnUpdateAny, this);
    Bind(wxEVT_UPDATE_UI, &wxAcc::OnUpdateAdd, this, IdAdd);
    Bind(wxEVT_UPDATE_UI, &wxAcc::OnUpdateDelete, this, IdDelete);
    Bind(wxEVT_CHAR_HOOK, &wxAcc::OnCharHook, this);
    // The field never takes typed characters: a key is shown as its name.
    keyField->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        bool passOn = true;
        CaptureKey(passOn, event);
    });
    keyField->Bind(wxEVT_CHAR, [](wxKeyEvent&) {});
    // The dialog and both lists share one handler, which picks the list to scroll by the pointer
    // position and not by the focus.
    Bind(wxEVT_MOUSEWHEEL, &wxAcc::OnMouseWheel, this);
    available->Bind(wxEVT_MOUSEWHEEL, &wxAcc::OnMouseWheel, this);
    shortcuts->Bind(wxEVT_MOUSEWHEEL, &wxAcc::OnMouseWheel, this);
    Bind(wxEVT_SIZE, &wxAcc::OnSize, this);
    // The close box counts as Cancel.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { End(wxID_CANCEL); });
}

void wxAcc::End(int code)
{
    // Also when a test's runner shows the dialog without a modal loop.
    SetReturnCode(code);
    EndDialog(code);
}

// Sets the label afresh each time because Wrap writes line breaks into it; wrapping the wrapped
// text again would keep the old breaks when the dialog grows wider. The panel must already have
// its final width, and the caller has to lay out again for the new height to show.
void wxAcc::WrapInfo()
{
    info->SetLabel(Text("SHORTCUT/INFO"));
    info->Wrap(topPanel->GetSize().x - S(9));
    topPanel->SetMinSize(wxSize(S(10), info->GetBestSize().y));
}

// Without a controller, a stored placement or a positive stored size, the dialog is centred on the
// screen.
void wxAcc::PlaceFromStore()
{
    wxRect stored;
    if (!controller || !controller->panelplacements.GetPanelPlacement(PlacementName, &stored, nullptr, nullptr) ||
        stored.width <= 0 || stored.height <= 0)
    {
        CentreOnScreen();
        return;
    }
    const wxRect area = GetDisplayAreaForRect(stored);
    wxRect rect = stored;
    // The size is cut first, then the dialog is moved left or up, and last the top-left corner is
    // held inside. In an area from 0 to 1919, a dialog 800 wide stored at x 1500 would end at
    // 2299, so it moves to 1919 - 800 + 1 = 1120.
    rect.width = std::min(rect.width, area.width);
    rect.height = std::min(rect.height, area.height);
    if (rect.GetRight() > area.GetRight())
        rect.x = area.GetRight() - rect.width + 1;
    if (rect.GetBottom() > area.GetBottom())
        rect.y = area.GetBottom() - rect.height + 1;
    rect.x = std::max(rect.x, area.x);
    rect.y = std::max(rect.y, area.y);
    // The stored size may be below the hints of a larger font: the hints give
    // way to the work area.
    SetSizeHints(wxSize(std::min(GetMinSize().x, rect.width), std::min(GetMinSize().y, rect.height)), GetMaxSize());
    SetSize(rect);
    Layout();
    WrapInfo();
    Layout();
}

void wxAcc::ShowHelp()
{
    SetFocus();
    if (g_helpShower)
    {
        g_helpShower(HelpTopic);
        return;
    }
    if (KitHost* host = GetKitHost())
        if (wxVHelpController* help = host->GetHelpController())
            help->DisplaySection(HelpTopic);
}

// The "both" button sets the two flags together, so at least one flag is true whenever a button of
// the group is chosen.
void wxAcc::Scope(bool& main, bool& page) const
{
    main = forMain->GetValue() || forBoth->GetValue();
    page = forPage->GetValue() || forBoth->GetValue();
}

// Takes 0 for main, 1 for page and any other value for both. The label is refreshed by hand
// because setting a radio button from code sends no event.
void wxAcc::SetScope(int scope)
{
    (scope == 0 ? forMain : scope == 1 ? forPage : forBoth)->SetValue(true);
    UpdateCurrentLabel();
}

// Gives -1 when no row is selected. Row numbers index the id list directly.
int wxAcc::SelectedCommand() const
{
    const int s = available->GetSelection();
    if (s < 0 || s >= available->GetRowCount())
        return -1;
    return available->GetIds()[static_cast<size_t>(s)];
}

void wxAcc::OnCharHook(wxKeyEvent& event)
{
    // Escape drops the captured key and empties the field instead of closing the dialog; the event
    // is not skipped, so it goes no further.
    if (event.GetKeyCode() == WXK_ESCAPE)
    {
        captured = false;
        keyField->ChangeValue(wxString());
        UpdateCurrentLabel();
        return;
    }
    bool passOn = true;
    CaptureKey(passOn, event);
    // A plain key is let through to the focused control, so typing and navigation go on working.
    // Keys held with a modifier, and paging keys, stop here. If the key field has the focus, a
    // plain key is captured a second time with the same result.
    if (passOn && !event.HasAnyModifiers() && !event.ShiftDown())
        event.DoAllowNextEvent();
}

// Turns a key press into the pending shortcut and its text. passOn is only ever cleared here, so
// the caller must set it to true beforehand.
void wxAcc::CaptureKey(bool& passOn, const wxKeyEvent& event)
{
    int key = event.GetKeyCode();
    // Some keys have no wx key code; the raw platform code stands in for it.
    if (key == 0)
        key = static_cast<int>(event.GetRawKeyCode());
    if (IsModifierAlone(key))
        return;
    bool notPaging = true;
    bool assignable = true;
    const wxString text = GetEditorKeyText(key, event.ShiftDown(), event.ControlDown(), event.AltDown(), false,
                                           false, notPaging, assignable);
    // Kept apart from captured, so that the label can tell a key that cannot be assigned from no
    // key at all.
    bindable = assignable;
    if (IsPagingKey(key))
        passOn = false;
    keyField->ChangeValue(text);
    // Ctrl+Shift+K is kept as wxACCEL_CTRL | wxACCEL_SHIFT with the code of K. On failure only
    // captured is cleared; the old flags and key remain, so they count only while captured is
    // true.
    if (bindable && !text.empty())
    {
        captured = true;
        capturedFlags = (event.AltDown() ? wxACCEL_ALT : 0) | (event.ControlDown() ? wxACCEL_CTRL : 0) |
                        (event.ShiftDown() ? wxACCEL_SHIFT : 0);
        capturedKey = key;
    }
    else
        captured = false;
    UpdateCurrentLabel();
}

void wxAcc::UpdateCurrentLabel()
{
    bool main = false;
    bool page = false;
    Scope(main, page);
    wxString label;
    bool bold = false;
    // For a key that cannot be assigned, the lookup runs on leftover values, but its result is
    // ignored and the "cannot" text is shown.
    if (captured || !bindable)
    {
        const int command = working->FindCommand(main, page, capturedFlags, capturedKey);
        if (command >= 0 || !bindable)
        {
            wxString suffix;
            // The suffix tells that the key is taken in just one of the two scopes: a key bound
            // only for main, looked up with "both" chosen, shows the command name followed by the
            // main suffix.
            if (forBoth->GetValue())
            {
                const bool inMain = working->FindCommand(true, false, capturedFlags, capturedKey) >= 0;
                const bool inPage = working->FindCommand(false, true, capturedFlags, capturedKey) >= 0;
                if (inPage && !inMain)
                    suffix = Text("SHORTCUT/PAGE");
                else if (inMain && !inPage)
                    suffix = Text("SHORTCUT/MAIN");
            }
            label = bindable ? commands.GetTextById(command) + suffix : Text("SHORTCUT/CANNOT");
            bold = true;
        }
        else
            label = Text("SHORTCUT/UNASSIGNED");
    }
    else if (!keyField->GetValue().empty())
        label = Text("SHORTCUT/UNASSIGNED");
    wxFont font(GetFont());
    font.SetWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    owner->SetFont(font);
    owner->SetLabel(label);
}

wxString wxAcc::GetOwnerText() const
{
    return owner->GetLabel();
}

// Bold marks a key that is already taken or cannot be assigned.
bool wxAcc::IsOwnerBold() const
{
    return owner->GetFont().GetWeight() == wxFONTWEIGHT_BOLD;
}

// Sorts a command's keys by where they work. With Ctrl+K and F5 in main, and Ctrl+K and F6 in
// page, both gets Ctrl+K, mainOnly keeps F5 and pageOnly keeps F6.
void wxAcc::SplitBindings(int command, AccelBindings& both, AccelBindings& mainOnly, AccelBindings& pageOnly) const
{
    both.clear();
    mainOnly = working->GetBindings(true, false, command);
    pageOnly = working->GetBindings(false, true, command);
    for (auto it = mainOnly.begin(); it != mainOnly.end();)
    {
        auto match = std::find_if(pageOnly.begin(), pageOnly.end(),
                                  [&](const AccelBinding& b) { return SameBinding(b, *it); });
        if (match != pageOnly.end())
        {
            // The copy has to be made before the erase, which invalidates the iterator. Removing
            // the match from pageOnly as well lets each page entry pair up only once.
            both.push_back(*it);
            pageOnly.erase(match);
            it = mainOnly.erase(it);
        }
        else
            ++it;
    }
}

// Joins the keys in the order both, main, page, so the example in SplitBindings reads Ctrl+K, F5,
// F6. Unlike the list of shortcuts, this text carries no scope suffix.
wxString wxAcc::GetShortcutText(int command) const
{
    if (command < 0)
        return wxString();
    AccelBindings both;
    AccelBindings mainOnly;
    AccelBindings pageOnly;
    SplitBindings(command, both, mainOnly, pageOnly);
    wxString text;
    for (const AccelBindings* list : {&both, &mainOnly, &pageOnly})
        for (const AccelBinding& b : *list)
        {
            if (!text.empty())
                text += wxS(", ");
            text += KeyText(b);
        }
    return text;
}

void wxAcc::FillShortcutList(int command)
{
    // The list and the two vectors must be cleared and filled together, since a row number is used
    // as the index into both vectors.
    shortcuts->Clear();
    rowKinds.clear();
    rowBindings.clear();
    if (command > 0)
    {
        AccelBindings both;
        AccelBindings mainOnly;
        AccelBindings pageOnly;
        SplitBindings(command, both, mainOnly, pageOnly);
        // The ids given to the rows count from 1, while selections and the vectors count from 0.
        int row = 1;
        const auto add = [&](const AccelBindings& list, const wxString& suffix, int kind) {
            for (const AccelBinding& b : list)
            {
                shortcuts->AddRow(KeyText(b) + suffix, row++);
                rowKinds.push_back(kind);
                rowBindings.push_back(b);
            }
        };
        // Kind 2 means both scopes, 0 main only and 1 page only; OnDelete turns these numbers back
        // into flags.
        add(both, wxString(), 2);
        add(mainOnly, Text("SHORTCUT/MAIN"), 0);
        add(pageOnly, Text("SHORTCUT/PAGE"), 1);
        // A command can stand in several rows of the available list, and each of them gets the new
        // text.
        std::vector<int> indices;
        commands.FindIndices(command, indices);
        const wxString text = GetShortcutText(command);
        for (int index : indices)
            available->SetRowShortcut(index, text);
    }
    available->Layout();
    available->Refresh();
    shortcuts->Layout();
}

void wxAcc::RefreshAllShortcutTexts()
{
    // Row 0 is left without a shortcut text whatever its id.
    for (int i = 0; i < available->GetRowCount(); ++i)
        available->SetRowShortcut(i, i == 0 ? wxString() : GetShortcutText(available->GetIds()[static_cast<size_t>(i)]));
    available->Layout();
    available->Refresh();
}

void wxAcc::OnListSelected(wxCommandEvent& event)
{
    // Selecting a row in the list of shortcuts must not refill that list, or the selection needed
    // by Delete would be lost.
    if (event.GetId() != IdAvailable)
        return;
    FillShortcutList(SelectedCommand());
}

void wxAcc::OnAdd()
{
    const int command = SelectedCommand();
    if (command > 0)
    {
        if (captured)
        {
            // Looked up before Bind, since afterwards the key would lead to the new command and
            // the row of the old one would keep a stale text.
            const int oldOwner = working->FindCommand(true, true, capturedFlags, capturedKey);
            bool main = false;
            bool page = false;
            Scope(main, page);
            working->Bind(main, page, AccelBinding(capturedFlags, capturedKey, command));
            if (oldOwner >= 0)
            {
                std::vector<int> indices;
                commands.FindIndices(oldOwner, indices);
                const wxString text = GetShortcutText(oldOwner);
                for (int index : indices)
                    available->SetRowShortcut(index, text);
                available->Layout();
            }
        }
        // The pending key is used up, so Add is disabled again until another key is pressed.
        // FillShortcutList then shows the new binding and updates the command's own rows.
        captured = false;
        keyField->ChangeValue(wxString());
        UpdateCurrentLabel();
        FillShortcutList(command);
    }
    available->SetFocus();
}

void wxAcc::OnDelete()
{
    const int r = shortcuts->GetSelection();
    if (r < 0 || r >= static_cast<int>(rowKinds.size()))
        return;
    const int kind = rowKinds[static_cast<size_t>(r)];
    // A row of kind 2 is removed from both scopes, kind 0 only from main and kind 1 only from
    // page. The refill comes after this because it clears the vectors being read here.
    working->Unbind(kind == 0 || kind == 2, kind == 1 || kind == 2, rowBindings[static_cast<size_t>(r)]);
    FillShortcutList(SelectedCommand());
    // The deleted key may be the one now shown in the field, whose owner has then changed.
    UpdateCurrentLabel();
}

void wxAcc::OnRestoreDefaults()
{
    // Resets only the working copy, so Cancel still brings back the earlier set. Any command may
    // have changed, hence the refresh of every row, with painting frozen meanwhile.
    working->SetDefaults(commands);
    Freeze();
    FillShortcutList(SelectedCommand());
    UpdateCurrentLabel();
    RefreshAllShortcutTexts();
    Thaw();
}

// The inner block destroys the config object before the dialog closes. Assigning through the
// pointer keeps the program's Accel object in place, so pointers to it stay valid.
void wxAcc::OnOK()
{
    {
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        working->Save(store);
    }
    *programSet = *working;
    End(wxID_OK);
}

void wxAcc::OnUpdateAdd(wxUpdateUIEvent& event)
{
    const bool enable = captured && SelectedCommand() > 0;
    // The focus moves away before the button is disabled, or keyboard input would be left on a
    // disabled control.
    if (!enable && addButton->HasFocus())
        shortcuts->SetFocus();
    event.Enable(enable);
}

void wxAcc::OnUpdateDelete(wxUpdateUIEvent& event)
{
    const int r = shortcuts->GetSelection();
    bool enable = r >= 0 && r < static_cast<int>(rowBindings.size());
    if (enable)
    {
        const AccelBinding& b = rowBindings[static_cast<size_t>(r)];
        // F1 for the help command cannot be deleted. The modifier flags are not compared, so F1
        // with a modifier is kept for that command too.
        if (b.GetKeyCode() == WXK_F1 && b.GetCommand() == HelpCommand)
            enable = false;
    }
    event.Enable(enable);
}

void wxAcc::OnUpdateAny(wxUpdateUIEvent& event)
{
    if (event.GetId() == IdCurrentlyLabel)
    {
        event.Enable(!keyField->GetValue().empty());
        return;
    }
    // OnSize only sets this flag, so a burst of size events costs one layout of the long list at
    // the next UI update.
    if (relayoutPending)
    {
        relayoutPending = false;
        available->Layout();
    }
    event.Skip();
}

void wxAcc::OnSize(wxSizeEvent& event)
{
    relayoutPending = true;
    // Frozen because WrapInfo first sets the unwrapped text, which would otherwise flicker while
    // the dialog is dragged.
    info->Freeze();
    Layout();
    WrapInfo();
    info->Thaw();
    event.Skip();
    Refresh();
}

void wxAcc::OnMouseWheel(wxMouseEvent& event)
{
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL)
    {
        event.Skip();
        return;
    }
    // The position is relative to the window that sent the event, while the list rectangles are in
    // the dialog's client coordinates, so it is converted by way of the screen.
    const wxPoint at = ScreenToClient(static_cast<wxWindow*>(event.GetEventObject())->ClientToScreen(event.GetPosition()));
    wxAccScrl* list = available->GetRect().Contains(at) ? available
                      : shortcuts->GetRect().Contains(at) ? shortcuts
                                                          : nullptr;
    if (!list || event.GetWheelDelta() == 0)
        return;
    // Turning the wheel up gives a negative step: rotation 120, delta 120 and 3 lines make -3.
    // Multiplying before dividing keeps small turns, so a rotation of 40 still gives -1 and not 0.
    list->ScrollPixels(-(event.GetWheelRotation() * event.GetLinesPerAction() / event.GetWheelDelta()));
}

bool RunShortcutEditor(wxWindow* mainWindow, CProstredi& controller)
{
    Accel* set = controller.GetAccel();
    // The dialog copies the set in its constructor, so a missing one is built first. The function
    // returns true only after OK, when the controller's set already holds the edited shortcuts.
    if (!set)
    {
        controller.RebuildAccelerators();
        set = controller.GetAccel();
    }
    wxAcc dialog(mainWindow, set, &controller);
    return RunModalDialog(dialog) == wxID_OK;
}
