/*
 * Builds a group box of mark settings from nested sizers and keeps what it shows in step with its
 * check box, its lock and the current imposition. The constructor makes the rows; the Add methods
 * then place controls in them and enter them in lists that say when each may be seen. UpdateState
 * reads the lists and flags and decides all visibility in one pass, so it has to run after a
 * change of lock, mode or check box for the rows to follow. The event handlers mostly record state
 * or pass commands up to the parents.
 */
#include "wxGPanel.h"

#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "KitEvents.h"
#include "Krizky.h"
#include "Montaz.h"
#include "PaletteData.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxRBitmap.h"
#include "wxTextPanel.h"

#include <algorithm>
#include <functional>

#include <wx/cshelp.h>
#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace
{
constexpr int StripRadioId = 6920;
constexpr int CustomPdfNameId = 6972;

int Border() { return ScaleForFont(2, 0.6f); }

// One row with an open number of columns: each added item takes the next column, which is why
// rowColumns counts them.
wxFlexGridSizer* NewRow()
{
    auto* row = new wxFlexGridSizer(1, 0, 0, 0);
    row->SetFlexibleDirection(wxBOTH);
    return row;
}

void SetHelp(wxWindow* window, const wxString& text)
{
    window->SetHelpText(text);
}

// Every window inside the sizer, however deep.
void ForEachWindow(wxSizer* sizer, const std::function<void(wxWindow*)>& use)
{
    // Spacers are neither window nor sizer and are passed over.
    for (wxSizerItem* item : sizer->GetChildren())
    {
        if (item->IsWindow())
            use(item->GetWindow());
        else if (item->IsSizer())
            ForEachWindow(item->GetSizer(), use);
    }
}
} // namespace

// Built at the first call and kept until the program ends, so pointers from FindMarkGroupKind stay
// valid. The numbers 6580 and 6594 are also tested as check box ids in the constructor and must
// agree with it.
const std::vector<MarkGroupKind>& MarkGroupKinds()
{
    static const std::vector<MarkGroupKind> kinds = {
        {7050, 0, 0, "MARKSDET/SIZE", "", 4},
        {7038, 6566, 7138, "MARKSDET/TRIM", "MARKSDET/TRIMTIP", 2},
        {7039, 6570, 7139, "MARKSDET/CENTRE", "MARKSDET/CENTRETIP", 3},
        {7040, 6568, 7140, "MARKSDET/REGIS", "MARKSDET/REGISTIP", 3},
        {7041, 6574, 7141, "MARKSDET/IN", "MARKSDET/INTIP", 3},
        {7042, 6567, 7142, "MARKSDET/BLEED", "MARKSDET/BLEEDTIP", 2},
        {7043, 6580, 7143, "MARKSDET/STRIP", "MARKSDET/STRIPTIP", 2},
        {7044, 6578, 7144, "MARKSDET/COLORBAR", "MARKSDET/COLORBARTIP", 0},
        {7045, 6579, 7145, "MARKSDET/GRAY", "MARKSDET/GRAYTIP", 0},
        {7046, 6569, 7146, "MARKSDET/INFO", "MARKSDET/INFOTIP", 10},
        {7047, 6593, 7147, "MARKSDET/CUTMARK", "MARKSDET/CUTMARKTIP", 3},
        {7048, 6594, 7148, "MARKSDET/CUSTPDF", "MARKSDET/CUSTPDFTIP", 3},
        {7049, 6589, 7149, "MARKSDET/CENTRELINE", "MARKSDET/CENTRELINETIP", 4},
    };
    return kinds;
}

// Null when no entry has the id.
const MarkGroupKind* FindMarkGroupKind(int groupId)
{
    for (const MarkGroupKind& kind : MarkGroupKinds())
        if (kind.groupId == groupId)
            return &kind;
    return nullptr;
}

// Update events are command events, so those of child controls can arrive here too, not only the
// panel's own.
wxBEGIN_EVENT_TABLE(wxGPanel, wxPanel)
    EVT_UPDATE_UI(wxID_ANY, wxGPanel::OnUpdateUI)
wxEND_EVENT_TABLE()

wxGPanel::wxGPanel(wxWindow* parent, int id, const wxString& title, const wxString& checkLabel, int checkId,
                   unsigned extraRows)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxTAB_TRAVERSAL, wxS("panel")),
      checkId(checkId)
{
    active = true;
    showValue = true;
    value = false;
    enabled = true;
    RegisterWindow(this);

    // An untitled box would still reserve the native box's label height:
    // it is a panel that draws its own frame instead.
    wxSizer* outer = nullptr;
    if (title.empty())
    {
        outer = new wxBoxSizer(wxVERTICAL);
        Bind(wxEVT_PAINT, &wxGPanel::OnPaintFrame, this);
    }
    else
    {
        // The title given here only selects this kind of box and its first label; the title that
        // UpdateState shows comes from SetTitleText.
        boxSizer = new wxStaticBoxSizer(wxVERTICAL, this, title);
        outer = boxSizer;
    }

    rowsSizer = new wxFlexGridSizer(0, 1, 0, 0);
    rowsSizer->SetFlexibleDirection(wxBOTH);
    rowsSizer->AddGrowableCol(0);
    // The untitled box leaves one pixel around its content, the room for the line OnPaintFrame
    // draws.
    outer->Add(rowsSizer, 1, wxEXPAND | (boxSizer ? 0 : wxALL), boxSizer ? 0 : 1);

    headerSizer = NewRow();
    if (checkId != 0)
    {
        checkBox = new wxVCheckBox(this, checkId, checkLabel, wxDefaultPosition, wxDefaultSize, 0, true);
        headerSizer->Add(checkBox, 0, wxALL, Border());
        // wx calls the handler bound last first, so for the two kinds below OnCheckBox runs after
        // their own handler, and only if that one skips the event.
        checkBox->Bind(wxEVT_CHECKBOX, &wxGPanel::OnCheckBox, this);
        // The strip and custom-PDF kinds ask for their file when switched
        // on, also before their content exists.
        if (checkId == 6580)
            checkBox->Bind(wxEVT_CHECKBOX, &wxGPanel::OnStripCheck, this);
        else if (checkId == 6594)
            checkBox->Bind(wxEVT_CHECKBOX, &wxGPanel::OnCustomPdfCheck, this);
    }
    // Row 0 sits inside the header beside the check box, while the extra rows lie directly in
    // rowsSizer. With 2 extra rows, valid row numbers are 0 to 2. UpdateState must therefore show
    // row 0 through headerSizer and the others through rowsSizer.
    wxFlexGridSizer* first = NewRow();
    rows.push_back(first);
    rowColumns.push_back(0);
    headerSizer->Add(first, 1, wxEXPAND);
    // The growing column is the one that holds row 0: column 1 after a check box, otherwise column
    // 0.
    headerSizer->AddGrowableCol(checkBox ? 1 : 0);
    rowsSizer->Add(headerSizer, 1, wxEXPAND);
    for (unsigned i = 0; i < extraRows; ++i)
    {
        wxFlexGridSizer* row = NewRow();
        rows.push_back(row);
        rowColumns.push_back(0);
        rowsSizer->Add(row, 1, wxEXPAND);
    }
    SetSizer(outer);
}

wxGPanel::~wxGPanel()
{
    UnregisterWindow(this);
    // The panel owns corners; deleting a null pointer does nothing.
    delete corners;
}

void wxGPanel::OnPaintFrame(wxPaintEvent&)
{
    // A paint handler has to create a wxPaintDC even if it draws little, or on Windows the area
    // stays invalid and paint events keep coming.
    wxPaintDC dc(this);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const wxSize size = GetClientSize();
    dc.DrawRectangle(0, 0, size.x, size.y);
}

// Stores the text without showing it; the label itself changes at the next UpdateState. An
// untitled box has no label to colour.
void wxGPanel::SetTitleText(const wxString& text)
{
    title = text;
    if (!text.empty() && boxSizer)
        boxSizer->GetStaticBox()->SetForegroundColour(wxColour(128, 128, 128));
}

wxString wxGPanel::GetBoxLabel() const
{
    return boxSizer ? boxSizer->GetStaticBox()->GetLabel() : wxString();
}

// Replaces a tool tip the control already has, so a control's own tip must be set after it is
// added. Does nothing while the group has no tip.
void wxGPanel::GiveToolTip(wxWindow* control)
{
    if (tip.empty() || !control)
        return;
    // SetToolTip is not virtual in wxWindow, so the cast is needed to reach one that SpinText
    // declares itself.
    if (auto* spin = dynamic_cast<SpinText*>(control))
        spin->SetToolTip(tip);
    else
        control->SetToolTip(tip);
    SetHelp(control, tip);
}

void wxGPanel::SetGroupToolTip(const wxString& text)
{
    // Kept for controls added later. Those already present get the text only if they are in one of
    // the three lists and have no tip yet; the check box and the panel take it in any case.
    tip = text;
    const auto give = [&](wxWindow* window) {
        if (window && window->GetToolTipText().empty())
        {
            window->SetToolTip(text);
            SetHelp(window, text);
        }
    };
    if (checkBox)
    {
        checkBox->SetToolTip(text);
        SetHelp(checkBox, text);
    }
    SetToolTip(text);
    SetHelp(this, text);
    for (const auto* list : {&lockList, &hideList, &twoSidedList})
        for (const Item& item : *list)
        {
            if (item.window)
                give(item.window);
            else if (item.sizer)
                ForEachWindow(item.sizer, give);
        }
}

// Callers must have checked the row, as it is used as an index here.
void wxGPanel::Place(const Item& item, unsigned row, int flags, int border)
{
    wxFlexGridSizer* sizer = rows[row];
    if (item.window)
        sizer->Add(item.window, 0, flags, border);
    else
        sizer->Add(item.sizer, 0, flags, border);
    // Before the increment rowColumns is the index of the column just filled: after two earlier
    // items an expanding third one makes column 2 growable.
    if (flags & wxEXPAND)
        sizer->AddGrowableCol(static_cast<size_t>(rowColumns[row]));
    ++rowColumns[row];
}

void wxGPanel::AddControl(wxWindow* control, unsigned row, int flags, bool inLockList, bool inHideList,
                          int borderPixels)
{
    GiveToolTip(control);
    // With a row that does not exist the control has its tip but is neither placed nor entered in
    // a list, so UpdateState will not show or hide it.
    if (row >= rows.size())
        return;
    const Item item{control, nullptr};
    Place(item, row, flags, ScaleForFont(borderPixels, 0.6f));
    if (inLockList)
        lockList.push_back(item);
    if (inHideList)
        hideList.push_back(item);
}

void wxGPanel::AddSpinText(SpinText* control, unsigned row, int flags, bool inLockList, bool inHideList)
{
    AddControl(control, row, flags, inLockList, inHideList, 2);
}

void wxGPanel::AddToDetailRow(wxWindow* control, int flags, bool inLockList, bool inHideList)
{
    // The detail row is row 2, so the box needs at least two extra rows; with fewer the control is
    // not placed.
    AddControl(control, 2, flags, inLockList, inHideList);
}

void wxGPanel::AddControlRight(wxWindow* control, unsigned row, int flags, bool inLockList)
{
    // The growing empty column takes up the free width and pushes the control to the right edge.
    AddSpacer(row, 0, true);
    AddControl(control, row, flags, inLockList, false);
}

void wxGPanel::AddSizer(wxSizer* sizer, unsigned row, int flags, bool inLockList, bool inHideList)
{
    ForEachWindow(sizer, [this](wxWindow* window) { GiveToolTip(window); });
    if (row >= rows.size())
        return;
    // The sizer enters the lists as one item, so its content is shown or hidden together.
    const Item item{nullptr, sizer};
    Place(item, row, flags, Border());
    if (inLockList)
        lockList.push_back(item);
    if (inHideList)
        hideList.push_back(item);
}

void wxGPanel::AddSpacer(unsigned row, int size, bool stretch)
{
    if (row >= rows.size())
        return;
    // Each spacer counts as a column, or later growable columns would be off by one. On an empty
    // row, size 4 with stretch fills columns 0 and 1 and makes column 1 growable.
    if (size != 0)
    {
        rows[row]->AddSpacer(size);
        ++rowColumns[row];
    }
    if (stretch)
    {
        rows[row]->AddStretchSpacer(1);
        rows[row]->AddGrowableCol(static_cast<size_t>(rowColumns[row]));
        ++rowColumns[row];
    }
}

// Only enters the control in the list; placing it in a row takes a separate AddControl.
void wxGPanel::AddTwoSidedControl(wxWindow* control)
{
    twoSidedList.push_back(Item{control, nullptr});
}

void wxGPanel::AddLockButton(int lockId, bool stretchBefore)
{
    if (rows.empty())
        return;
    const wxRBitmap picture(wxS("IDB_ZAMEKO"));
    lockButton = new wxVBitmapButton(this, lockId, picture, wxDefaultPosition,
                                     picture.IsOk() ? picture.GetSize() : wxDefaultSize, wxBORDER_NONE, true, true);
    lockButton->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    if (stretchBefore)
        AddSpacer(0, 0, true);
    // Added directly and not through AddControl, so the button is in no list and locking does not
    // hide the means to unlock. Having a lock button is also what makes UpdateState obey lockList.
    rows[0]->Add(lockButton, 0, wxALL | wxALIGN_RIGHT, GetHiDpiScaled(1));
    ++rowColumns[0];
    const wxString lockTip = GetTextForKey(wxS("MARKSDET/LOCK"));
    lockButton->SetToolTip(lockTip);
    SetHelp(lockButton, lockTip);
    lockButton->Bind(wxEVT_BUTTON, &wxGPanel::OnLockButton, this);
}

void wxGPanel::UpdateLockBitmap()
{
    if (lockButton)
    {
        lockButton->SetBitmapLabel(wxRBitmap(locked ? wxS("IDB_ZAMEKZ") : wxS("IDB_ZAMEKO")));
        lockButton->SetBitmapDisabled(wxRBitmap(locked ? wxS("IDB_ZAMEKZD") : wxS("IDB_ZAMEKOD")));
    }
    // These buttons can be seen only while the group is unlocked.
    for (wxWindow* button : showOnButtons)
        if (button)
            button->Show(!locked);
}

void wxGPanel::SetMode(int newMode)
{
    mode = newMode;
    // Mode 1 shows no lock. In other modes a box with a check box shows it only while that is on.
    if (lockButton)
        lockButton->Show(mode != 1 && !keepsOwnLock && (!checkBox || checkBox->GetValue()));
}

void wxGPanel::OnLockButton(wxCommandEvent& event)
{
    // The state flips before the command goes out, so the record carries the new value. The rows
    // themselves are not touched here; the lockList items follow in UpdateState.
    locked = !locked;
    UpdateLockBitmap();
    DataBool record(locked);
    record.refresh = true;
    record.recompute = true;
    record.pushUndo = true;
    wxCommandEvent command(wxEVT_PALETTE_BOOL, event.GetId());
    command.SetEventObject(this);
    command.SetClientObject(&record);
    ProcessWindowEvent(command);
    // The record lives on this stack.
    command.SetClientObject(nullptr);
}

void wxGPanel::OnCheckBox(wxCommandEvent& event)
{
    wxWindow* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    // Finds the nearest group box around the control that sent the event, which need not be this
    // one when boxes are nested.
    for (; window; window = window->GetParent())
        if (auto* box = dynamic_cast<wxGPanel*>(window))
        {
            box->value = event.IsChecked();
            break;
        }
    event.Skip();
}

void wxGPanel::OnSubOptionCheck(wxCommandEvent& event)
{
    // Switching a sub-option off makes the next UpdateState treat the box as open once, even if
    // the main check box is off by then; switching one on cancels that.
    keepOpen = event.IsChecked() ? 0 : 1;
    event.Skip();
}

void wxGPanel::OnUpdateUI(wxUpdateUIEvent& event)
{
    if (checkBox)
        value = checkBox->GetValue();
    enabled = IsEnabled();
    // 6708 follows check box 6587, and 6709 follows 6588. A missing check box counts as off, and
    // 6709 is looked at only while 6708 is shown.
    wxWindow* vertical = FindWindow(6708);
    if (vertical && vertical->IsShown())
    {
        const auto* first = dynamic_cast<wxCheckBox*>(FindWindow(6587));
        vertical->Enable(first && first->GetValue());
        if (wxWindow* horizontal = FindWindow(6709))
        {
            const auto* second = dynamic_cast<wxCheckBox*>(FindWindow(6588));
            horizontal->Enable(second && second->GetValue());
        }
    }
    event.Skip();
}

bool wxGPanel::ShowSizerItem(wxSizer* in, const Item& item, bool show)
{
    // Looks for the sizer item that holds the wanted sizer, at any depth, since showing or hiding
    // that item covers everything inside it. The search stops at the first match.
    for (wxSizerItem* child : in->GetChildren())
    {
        if (child->IsSizer() && child->GetSizer() == item.sizer)
        {
            child->Show(show);
            return true;
        }
        if (child->IsSizer() && ShowSizerItem(child->GetSizer(), item, show))
            return true;
    }
    return false;
}

void wxGPanel::ShowItem(const Item& item, bool show)
{
    if (item.window)
        item.window->Show(show);
    else if (item.sizer)
        ShowSizerItem(rowsSizer, item, show);
}

bool wxGPanel::IsInLockList(const Item& item) const
{
    return std::find(lockList.begin(), lockList.end(), item) != lockList.end();
}

// The order of the steps matters: texts first, then whole rows, then single items from the lists,
// then the layout. A null imposition leaves out the texts that depend on it.
void wxGPanel::UpdateState(bool oneSided, const Montaz* imposition)
{
    if (imposition)
    {
        if (auto* strip = dynamic_cast<wxRadioButton*>(FindWindow(StripRadioId)))
        {
            const wxString path = imposition->GetMarksTextValue(12);
            // The name goes without its extension here but with it for the custom PDF below: a
            // file strip.pdf gives "strip" here and "strip.pdf" there.
            const wxString label = path.empty() ? GetTextForKey(wxS("MARKSDET/CUSTOMSTRIP")) : wxFileName(path).GetName();
            if (strip->GetLabel() != label)
                strip->SetLabel(label);
        }
        if (wxWindow* name = FindWindow(CustomPdfNameId))
        {
            const wxString path = imposition->GetMarksTextValue(17);
            const wxString label = path.empty() ? wxString() : wxFileName(path).GetFullName();
            if (name->GetLabel() != label)
                name->SetLabel(label);
        }
    }
    if (corners)
    {
        // Stays -1 when no corner button is pressed, and the texts are then left alone.
        int state = -1;
        if (corners->leftTop && corners->leftTop->GetValue())
            state = 0;
        else if (corners->leftBottom && corners->leftBottom->GetValue())
            state = 1;
        else if (corners->rightTop && corners->rightTop->GetValue())
            state = 2;
        else if (corners->rightBottom && corners->rightBottom->GetValue())
            state = 3;
        if (state >= 0 && state != corners->cornerState && corners->distancePanel)
        {
            corners->cornerState = state;
            // A size panel exists only for the group whose distance rows are 7486 and 7487;
            // otherwise they are 7488 and 7489. With the right top corner state is 2, so left is
            // false and top is true, giving the right and top texts.
            const bool cut = corners->sizePanel != nullptr;
            const bool left = state == 0 || state == 1;
            const bool top = state == 0 || state == 2;
            corners->distancePanel->SetRowText(cut ? 7486 : 7488,
                                               GetTextForKey(left ? wxS("MARKSDET/SHEETDISTLEFT")
                                                                  : wxS("MARKSDET/SHEETDISTRIGHT")));
            corners->distancePanel->SetRowText(cut ? 7487 : 7489,
                                               GetTextForKey(top ? wxS("MARKSDET/SHEETDISTTOP")
                                                                 : wxS("MARKSDET/SHEETDISTBOTTOM")));
        }
        if (corners->sizePanel && imposition)
        {
            // cutTypeState remembers which texts are set, numbered the other way round: 0 after
            // type 1 and 1 after type 0. Other types change nothing.
            const int type = imposition->GetKrizky().cutmarktype;
            if (type == 1 && corners->cutTypeState != 0)
            {
                corners->cutTypeState = 0;
                corners->sizePanel->SetRowText(7542, GetTextForKey(wxS("MARKSDET/CUTMARKANGLESIZE")));
                corners->sizePanel->SetRowText(7543, GetTextForKey(wxS("MARKSDET/CUTMARKANGLELINE")));
            }
            else if (type == 0 && corners->cutTypeState != 1)
            {
                corners->cutTypeState = 1;
                corners->sizePanel->SetRowText(7542, GetTextForKey(wxS("MARKSDET/CUTMARKWIDTH")));
                corners->sizePanel->SetRowText(7543, GetTextForKey(wxS("MARKSDET/CUTMARKHEIGHT")));
            }
        }
    }

    bool open = true;
    if (checkBox)
    {
        open = checkBox->GetValue();
        // Uses up one pass of the request from OnSubOptionCheck; value below still takes the real
        // state of the check box.
        if (keepOpen > 0)
        {
            open = true;
            --keepOpen;
        }
        value = checkBox->GetValue();
    }
    // Showing a sizer also shows everything nested in it. The header must therefore come before
    // row 0, which may be hidden again, and the lock button and the list items have to be set
    // after their rows.
    rowsSizer->Show(headerSizer, true);
    headerSizer->Show(rows[0], open);
    // No lock in the quick mode, nor in a box that shows no lock it keeps.
    if ((mode == 1 || keepsOwnLock) && lockButton)
        lockButton->Hide();
    for (size_t i = 1; i < rows.size(); ++i)
        rowsSizer->Show(rows[i], open);

    if (!title.empty() && boxSizer)
    {
        // A closed box says that it is not shown; an open one has its title only while locked and
        // a blank otherwise.
        const wxString label = !open ? GetTextForKey(wxS("MARKS/NOTSHOWN")) : (locked ? title : wxString(wxS(" ")));
        if (boxSizer->GetStaticBox()->GetLabel() != label)
            boxSizer->GetStaticBox()->SetLabel(label);
    }
    if (lockButton)
    {
        // A closed box must leave before the lists are applied, since showing a single window
        // would bring it back inside a hidden row.
        if (!open)
        {
            Layout();
            return;
        }
        for (const Item& item : lockList)
            ShowItem(item, !locked);
    }
    if (!open)
    {
        Layout();
        return;
    }
    // An item may be in several lists, and the last loop that handles it decides. The lock is
    // tested again for that reason: a locked item that is also in hideList was hidden above and
    // would otherwise reappear here.
    for (const Item& item : hideList)
        ShowItem(item, !hideFlag && !(IsInLockList(item) && locked && lockButton));
    for (const Item& item : twoSidedList)
        ShowItem(item, !oneSided && !(IsInLockList(item) && locked && lockButton));
    // Hidden items give up their space only when the sizers are laid out again.
    Layout();
}

void wxGPanel::SwitchToolTip(bool alternative, const wxString& alternativeTip, const wxString& normalTip)
{
    const wxString& next = alternative ? alternativeTip : normalTip;
    const wxString& old = alternative ? normalTip : alternativeTip;
    std::function<void(wxWindow*)> walk = [&](wxWindow* parent) {
        for (wxWindow* child : parent->GetChildren())
        {
            // Only windows that still carry the old group text are changed, so controls with a tip
            // of their own keep it.
            if (child->GetToolTipText() == old)
            {
                if (auto* spin = dynamic_cast<SpinText*>(child))
                    spin->SetToolTip(next);
                else
                    child->SetToolTip(next);
                SetHelp(child, next);
            }
            walk(child);
        }
    };
    walk(this);
    SetToolTip(next);
    SetHelp(this, next);
    // Controls added after the switch then get the new text as well.
    if (tip == old)
        tip = next;
}
