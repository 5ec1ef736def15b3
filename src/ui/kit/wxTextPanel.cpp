/*
 * Builds a titled block of labelled number fields that a lock can tie together, and the labels
 * that can carry a smaller second line. Rows come from AddSpinRow, which creates a label and a
 * SpinText, stores them at the same index in rows and numbers, and places them in the grid. While
 * locked, a changed field event is stopped in OnNumberChanged, the first field's value is copied
 * to the others, and fresh events go on to the parent under the propagating flag. Receivers answer
 * through records on the sender's stack, so they must finish with them before their handler
 * returns. OnUpdateUI compares the fields and opens the lock once they differ.
 */
#include "wxTextPanel.h"

#include "DataProstredi.h"
#include "KitJob.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "InkBounds.h"
#include "KitEvents.h"
#include "LengthUnit.h"
#include "PaletteData.h"
#include "PaletteGlobals.h"
#include "PaletteOwner.h"
#include "SpinText.h"
#include "WindowRegistry.h"
#include "wxRBitmap.h"
#include "wxStaticTextE.h"

#include <wx/bitmap.h>
#include <wx/cshelp.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

namespace
{

// The sample whose ink the second lines are placed by: the digits and
// brackets of the numbers shown there, and the unit that follows them
// where a palette shows lengths in points.
const wxString DigitSample = "0123456789()";
const wxString PointUnitSuffix = " pt";

// The digits' sample of a panel: with the points' unit inside a palette
// whose document measures in points.
wxString DigitSampleFor(wxWindow* panel)
{
    // A panel outside a PaletteOwner window gets the plain digits, whatever the document measures
    // in. The controller is dereferenced only after job has been found non-null.
    const bool inPalette = dynamic_cast<PaletteOwner*>(wxGetTopLevelParent(panel)) != nullptr;
    const KitJobCalls* job = JobCallsFor(Palettes.controller);
    if (inPalette && job && job->document(*Palettes.controller).GetLengthUnit() == UnitPoint)
        return DigitSample + PointUnitSuffix;
    return DigitSample;
}

// Returns a copy, so the window's own font is never altered. With points at 0 or below the copy
// keeps its size; a 9 point font with points 1 becomes 8 points.
wxFont SmallerFont(const wxFont& font, int points)
{
    wxFont smaller = font;
    if (points > 0)
        smaller.SetFractionalPointSize(font.GetFractionalPointSize() - points);
    return smaller;
}

// A null window is accepted and ignored, so callers can pass the result of a failed FindWindow or
// a lock button that was never created.
void SetTipAndHelp(wxWindow* window, const wxString& text)
{
    if (!window)
        return;
    window->SetToolTip(text);
    // A program need not have installed a help provider; the tooltip is set either way.
    if (wxHelpProvider* provider = wxHelpProvider::Get())
        provider->AddHelp(window, text);
}

// A vertical box holding the window between two stretch spacers, so that the
// window sits centred in its grid cell.
wxBoxSizer* CentredBox(wxWindow* window)
{
    // The sizer this box is added to takes ownership of it; a box that is never added would leak.
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->AddStretchSpacer();
    box->Add(window, 0, wxEXPAND);
    box->AddStretchSpacer();
    return box;
}

// Validity must match as well as value, so a valid and an invalid field always differ. The
// tolerance absorbs rounding: 10 and 10.000004 count as the same, 10 and 10.00002 do not.
bool SameNumber(const SpinText* a, const SpinText* b)
{
    return a->IsValid() == b->IsValid() && std::fabs(a->GetValue() - b->GetValue()) < 1e-5;
}

} // namespace

// ---------------------------------------------------------------------------

int wxTextPanelT::digitInkTop = -1;
int wxTextPanelT::digitInkHeight = -1;

// Draws the text into an off-screen bitmap and looks for its ink there. For fontDecrease 0, a text
// extent 16 rows high whose ink starts at row 3 gives top 3 and height 16 + 2 - 3 = 15. Text
// without ink gives top 0 and a height based on the text extent.
void MeasureInkRows(wxWindow* window, int fontDecrease, const wxString& text, int* top,
                    int* height)
{
    const wxFont font = SmallerFont(window->GetFont(), fontDecrease);
    wxMemoryDC dc;
    dc.SetFont(font);
    const wxSize extent = dc.GetTextExtent(text);
    wxBitmap bitmap(extent.GetWidth() + 1, extent.GetHeight() + 1, 24);
    dc.SelectObject(bitmap);
    dc.SetFont(font);
    wxRect ink;
    const bool inked = GetInkBounds(ink, text, dc, nullptr, true);
    // The bitmap is declared after the DC and so is destroyed before it; it has to be deselected
    // first, since a bitmap must not go away while a DC still holds it.
    dc.SelectObject(wxNullBitmap);
    *top = inked ? ink.GetTop() : 0;
    if (fontDecrease > 0)
        *height = inked ? ink.GetHeight() : extent.GetHeight() + 1;
    else
        *height = extent.GetHeight() + 2 - *top;
}

wxTextPanelT::wxTextPanelT(wxWindow* parent, int id, const wxString& label, bool registerId)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE,
              "panel"),
      registerId(registerId), text(label)
{
    // Registration is tied to the flag kept in registerId, so the destructor removes just what was
    // registered here.
    if (registerId)
        RegisterWindow(this);
    // wxAutoBufferedPaintDC requires this style. It also means nothing erases the background
    // beforehand, so Draw has to fill the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &wxTextPanelT::OnPaint, this);
    const wxSize size = PlainSize();
    SetMinSize(size);
    SetSize(size);
    // The digit measures are static and taken once, with the font and digit sample of the first
    // panel built. Later panels reuse them.
    if (digitInkTop < 0)
        MeasureInkRows(this, 1, DigitSampleFor(this), &digitInkTop, &digitInkHeight);
}

wxTextPanelT::~wxTextPanelT()
{
    if (registerId)
        UnregisterWindow(this);
}

wxSize wxTextPanelT::PlainSize()
{
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const wxSize extent = dc.GetTextExtent(text);
    return wxSize(extent.GetWidth(), extent.GetHeight() + 1);
}

// Also drops the second line, which is how wxTextCont returns a painted label to its plain form.
// The minimum size shrinks along with it.
void wxTextPanelT::SetLabel(const wxString& label)
{
    text = label;
    secondLine.clear();
    const wxSize size = PlainSize();
    SetMinSize(size);
    SetSize(size);
    Refresh();
}

// The label grows to hold both lines, measured by ink and not by full line height. With inkHeight
// 15 and digitInkHeight 9 it becomes 24 high, and as wide as the wider line. An empty line gives
// the plain size again.
void wxTextPanelT::SetSecondLine(const wxString& line)
{
    secondLine = line;
    wxSize size = PlainSize();
    if (!line.empty())
    {
        // Measured only when a second line first appears, because a plain label is centred by its
        // character height and never needs its ink.
        if (inkTop < 0)
            MeasureInkRows(this, 0, text, &inkTop, &inkHeight);
        wxClientDC dc(this);
        dc.SetFont(SmallerFont(GetFont(), 1));
        const int lineWidth = dc.GetTextExtent(line).GetWidth();
        size = wxSize(std::max(size.GetWidth(), lineWidth), inkHeight + digitInkHeight);
    }
    SetMinSize(size);
    SetSize(size);
    Refresh();
}

void wxTextPanelT::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

// Without a second line the text is centred vertically. With one, both lines form a block placed
// by ink: for a client height of 24, inkHeight 15 and digitInkHeight 9, blockTop is 0. With inkTop
// 3 the label is then drawn at y -3, so its first inked row lands on row 0, and the second line's
// ink starts at row 15.
void wxTextPanelT::Draw(wxDC& dc)
{
    const wxSize client = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    dc.DrawRectangle(0, 0, client.GetWidth(), client.GetHeight());
    dc.SetTextForeground(IsEnabled() ? *wxBLACK : wxColour(160, 160, 160));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(GetFont());
    const int charHeight = dc.GetCharHeight();
    if (secondLine.empty())
    {
        dc.DrawText(text, 0, (client.GetHeight() - charHeight) / 2);
        return;
    }
    const int e = inkHeight >= 0 ? inkHeight : charHeight;
    const int blockTop = (client.GetHeight() - digitInkHeight - e) / 2;
    dc.DrawText(text, 0, blockTop - inkTop);
    dc.SetFont(SmallerFont(GetFont(), 1));
    dc.DrawText(secondLine, 0, blockTop + e - digitInkTop);
}

// ---------------------------------------------------------------------------

wxWindow* wxTextCont::GetWindow() const
{
    if (labelText)
        return labelText;
    return labelPanel;
}

// A wxStaticTextE shows the suffix after a line break in its own label, while a painted label
// takes it as a second line. The stored label stays free of the suffix, so an empty suffix can
// restore it.
void wxTextCont::SetSuffix(const wxString& s)
{
    if (s == suffix)
        return;
    suffix = s;
    if (labelText)
        labelText->SetLabel(s.empty() ? label : label + "\n" + s);
    else if (labelPanel)
    {
        if (!s.empty())
            labelPanel->SetSecondLine(s);
        else
            labelPanel->SetLabel(label);
    }
}

void wxTextCont::SetLabelText(const wxString& t)
{
    // The same text is still applied when a suffix is set, because the call must also remove that
    // suffix.
    if (t == label && suffix.empty())
        return;
    suffix.clear();
    label = t;
    if (wxWindow* window = GetWindow())
        window->SetLabel(t);
}

// ---------------------------------------------------------------------------

wxIMPLEMENT_CLASS(wxTextPanel, wxPanel);

// The number entry takes any id, so changes from all fields pass through OnNumberChanged before
// they can reach the parent.
wxBEGIN_EVENT_TABLE(wxTextPanel, wxPanel)
    EVT_SIZE(wxTextPanel::OnSize)
    EVT_COMMAND(wxID_ANY, wxEVT_SPINTEXT_CHANGED, wxTextPanel::OnNumberChanged)
wxEND_EVENT_TABLE()

wxTextPanel::wxTextPanel(wxWindow* parent, int id, const wxString& titleText, int rowsModeIn,
                         bool withLock, int titleId, bool registerIdIn)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxTAB_TRAVERSAL,
              "panel"),
      spacerHeight(GetHiDpiScaled(2)), registerId(registerIdIn),
      rowsMode(rowsModeIn == 2 ? 2 : 4)
{
    if (registerId)
        RegisterWindow(this);
    grid = new wxGridBagSizer(GetHiDpiScaled(1), GetHiDpiScaled(2));
    grid->SetFlexibleDirection(wxBOTH);
    auto* column = new wxBoxSizer(wxVERTICAL);
    SetSizer(column);
    titleRow = new wxBoxSizer(wxHORIZONTAL);

    // Only a title with an id of its own reacts to clicks, since receivers tell click events apart
    // by that id.
    if (titleId != 0)
    {
        if (registerId)
            title = new wxVStaticText(this, titleId, titleText);
        else
            title = new wxStaticText(this, titleId, titleText);
        title->Bind(wxEVT_LEFT_DOWN, &wxTextPanel::OnTitleClick, this);
    }
    else
        title = new wxStaticText(this, wxID_ANY, titleText);
    // The title takes all free width; what follows sits at the right end.
    titleRow->Add(title, 2048);

    if (withLock)
    {
        wxRBitmap picture("IDB_ZAMEKO");
        lockButton = new wxVBitmapButton(this, id + 100, picture, wxDefaultPosition,
                                         picture.GetSize(), wxBORDER_NONE, true, registerId);
        // The button paints all of itself; erasing first only flickers.
        lockButton->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
        titleRow->Add(lockButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, GetHiDpiScaled(3));
        titleRow->AddSpacer(GetHiDpiScaled(1));
        Bind(wxEVT_BUTTON, &wxTextPanel::OnLockButton, this, id + 100);
    }

    column->Add(titleRow, 0, wxEXPAND);
    column->Add(grid, 0, wxEXPAND | wxTOP, GetHiDpiScaled(1));
    UpdateLockState();
    // Limited to the panel's own id, because update events from child windows also travel up to
    // this panel.
    Bind(wxEVT_UPDATE_UI, &wxTextPanel::OnUpdateUI, this, GetId());
}

wxTextPanel::~wxTextPanel()
{
    if (registerId)
        UnregisterWindow(this);
}

SpinText* wxTextPanel::AddSpinRow(int numberId, int labelId, const wxString& label, int width,
                                  int unit, int decimals, bool paintedLabel, bool registerRow)
{
    // Labels without a positive id, such as wxID_ANY, are never entered in the register.
    const bool registerLabel = labelId > 0 && registerRow;
    wxTextCont row;
    row.label = label;
    if (paintedLabel)
        row.labelPanel = new wxTextPanelT(this, labelId, label, registerLabel);
    else
        row.labelText = new wxStaticTextE(this, labelId, label, registerLabel);
    // The vector holds a copy that shares the label window. Growing it may move the elements, so
    // pointers obtained from FindRow do not survive adding a row.
    rows.push_back(row);
    const int n = static_cast<int>(rows.size());

    auto* number = new SpinText(this, numberId, unit, decimals, width, true, registerRow);
    numbers.push_back(number);

    // Odd rows go to grid row 0 and even ones to grid row 2, with labels in column c and fields in
    // c + 1. Rows 1 and 2 get c = 0; rows 3 and 4 get c = 2, since 3 / 3 and 4 / 3 are both 1. A
    // cell that is already taken is left alone.
    const int c = 2 * (n / 3);
    const int r = n % 2 == 1 ? 0 : 2;
    if (!grid->FindItemAtPosition(wxGBPosition(r, c)))
        grid->Add(CentredBox(row.GetWindow()), wxGBPosition(r, c), wxDefaultSpan,
                  wxALIGN_CENTER_VERTICAL | wxALIGN_LEFT | wxLEFT, 3 * (n / 3));
    if (!grid->FindItemAtPosition(wxGBPosition(r, c + 1)))
        grid->Add(CentredBox(number), wxGBPosition(r, c + 1), wxDefaultSpan,
                  wxEXPAND | wxALIGN_CENTER_VERTICAL);
    // Grid row 1 is the gap between the two field rows. spacerHeight is read here, so setting it
    // later has no effect on the gap.
    if (n == 2)
        grid->Add(0, spacerHeight, wxGBPosition(1, 0), wxGBSpan(1, 2));

    // The last expected row completes the grid: field columns and both field rows may now stretch,
    // while label columns keep their natural width. Lock state is applied again because the fields
    // did not exist when the constructor applied it.
    if (n == rowsMode)
    {
        grid->AddGrowableCol(1);
        if (rowsMode == 4)
            grid->AddGrowableCol(3);
        grid->AddGrowableRow(0);
        grid->AddGrowableRow(2);
        SetClientSize(grid->GetMinSize());
        Layout();
        UpdateLockState();
    }
    return number;
}

bool wxTextPanel::SetTitle(const wxString& text)
{
    if (title->GetLabel() == text)
        return false;
    title->SetLabel(text);
    return true;
}

// The row ends with the lock button and a spacer, so two from the end is just before the button.
// With title, button and spacer the index is 1; the next window gets 2 and so lands after the
// first one added.
int wxTextPanel::TitleInsertIndex() const
{
    if (!lockButton)
        return static_cast<int>(titleRow->GetItemCount());
    return titleRow->GetItem(lockButton) ? static_cast<int>(titleRow->GetItemCount()) - 2 : 0;
}

void wxTextPanel::AddWindow(wxWindow* window, int border)
{
    if (lockButton)
    {
        titleRow->Insert(TitleInsertIndex(), window, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
        return;
    }
    titleRow->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    titleRow->AddSpacer(GetHiDpiScaled(1));
}

void wxTextPanel::BindTitleClick(int id)
{
    if (wxWindow* child = FindWindow(id))
        child->Bind(wxEVT_LEFT_DOWN, &wxTextPanel::OnTitleClick, this);
}

void wxTextPanel::SetChildToolTip(const wxString& text, int id)
{
    SetTipAndHelp(FindWindow(id), text);
}

void wxTextPanel::SetToolTipAll(const wxString& text)
{
    for (SpinText* number : numbers)
        number->SetToolTip(text);
    for (const wxTextCont& row : rows)
        SetTipAndHelp(row.GetWindow(), text);
    SetTipAndHelp(lockButton, text);
    SetTipAndHelp(title, text);
    SetTipAndHelp(this, text);
}

// Returns the first row whose label has this id. SetRowLabels, in contrast, changes each row that
// matches.
wxTextCont* wxTextPanel::FindRow(int id)
{
    for (wxTextCont& row : rows)
        if (row.GetWindow() && row.GetWindow()->GetId() == id)
            return &row;
    return nullptr;
}

wxWindow* wxTextPanel::FindRowWindow(int id) const
{
    for (const wxTextCont& row : rows)
        if (row.GetWindow() && row.GetWindow()->GetId() == id)
            return row.GetWindow();
    return nullptr;
}

void wxTextPanel::SetRowText(int id, const wxString& text)
{
    if (wxTextCont* row = FindRow(id))
        row->SetLabelText(text);
}

void wxTextPanel::SetRowLabels(int id, const wxString& text)
{
    for (wxTextCont& row : rows)
        if (row.GetWindow() && row.GetWindow()->GetId() == id)
            row.SetLabelText(text);
}

void wxTextPanel::SetRowSuffix(int id, const wxString& text)
{
    if (wxTextCont* row = FindRow(id))
        row->SetSuffix(text);
}

// The special row is recognised by its label id, 7000. 0 is returned when there is no such row,
// which looks the same as a row whose tag is 0.
int wxTextPanel::GetSpecialRowTag() const
{
    for (const wxTextCont& row : rows)
        if (row.GetWindow() && row.GetWindow()->GetId() == 7000)
            return row.tag;
    return 0;
}

void wxTextPanel::SetSpecialRow(int tag, const wxString& text)
{
    if (wxTextCont* row = FindRow(7000))
    {
        row->SetLabelText(text);
        row->tag = tag;
    }
}

wxWindow* wxTextPanel::GetLastRowLabel() const
{
    return rows.empty() ? nullptr : rows.back().GetWindow();
}

// The widths are those of the sizer's last layout; a column it does not have yields 0.
int wxTextPanel::GetColumnWidth(unsigned index) const
{
    const wxArrayInt& widths = grid->GetColWidths();
    return index < widths.size() ? widths[index] : 0;
}

// Uses grid row 3, below the fields, for an item of zero height that only forces the column's
// width. A later call for the same column resizes that item instead of adding another, as a cell
// holds just one.
void wxTextPanel::SetColumnMinWidth(int column, int width)
{
    const wxGBPosition cell(3, column);
    if (wxGBSizerItem* item = grid->FindItemAtPosition(cell))
    {
        item->SetMinSize(width, 0);
        if (wxWindow* window = item->GetWindow())
            window->SetMinSize(wxSize(width, 0));
        return;
    }
    grid->Add(width, 0, cell);
}

// Tries the suffix on the labels to learn how much room it would take. The widest label of the
// first two rows goes to width01, that of the remaining rows to width2, and the return value is
// the grid's minimum width.
int wxTextPanel::MeasureLabelColumns(const wxString& suffix, int* width01, int* width2)
{
    *width01 = 0;
    *width2 = 0;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        rows[i].SetSuffix(suffix);
        const int width = rows[i].GetWindow()->GetBestSize().GetWidth();
        int* widest = i < 2 ? width01 : width2;
        *widest = std::max(*widest, width);
    }
    // Has to run while the suffixes are still showing, otherwise the result would be the width of
    // the plain labels.
    const int fitting = grid->CalcMin().GetWidth();
    for (wxTextCont& row : rows)
    {
        if (row.labelPanel)
            row.labelPanel->SetLabel(row.label);
        else if (row.labelText)
            row.labelText->SetLabel(row.label);
    }
    return fitting;
}

// The event is processed before the function returns, so receivers can answer by altering
// data.changed. It starts as true, and that is also the answer when nobody handles the event.
bool wxTextPanel::SendLockEvent(bool a, bool b)
{
    if (!lockButton)
        return false;
    DataBool data(locked);
    data.refreshPageStrips = a;
    data.changed = true;
    data.pushUndo = b;
    data.refresh = true;
    wxCommandEvent event(wxEVT_TEXTPANEL_CLICK, lockButton->GetId());
    event.SetEventObject(this);
    event.SetClientObject(&data);
    GetEventHandler()->ProcessEvent(event);
    // The record lives on this stack; the event must not delete it.
    event.SetClientObject(nullptr);
    return data.changed;
}

void wxTextPanel::UpdateLockState()
{
    if (lockButton)
    {
        lockButton->SetBitmapLabel(wxRBitmap(locked ? "IDB_ZAMEKZ" : "IDB_ZAMEKO"));
        lockButton->SetBitmapPressed(wxRBitmap(locked ? "IDB_ZAMEKZD" : "IDB_ZAMEKOD"));
    }
    // Starts at 1 because the first field stays editable under a closed lock; it is the source of
    // the shared value.
    for (size_t i = 1; i < numbers.size(); ++i)
        numbers[i]->Enable(!locked);
}

// Sends no event, unlike a click on the button, so a receiver may call it without triggering
// another round.
bool wxTextPanel::SetLocked(bool value)
{
    if (locked == value)
        return false;
    locked = value;
    UpdateLockState();
    return true;
}

// The new state is set before the event so that receivers see it, and displayed afterwards so that
// a change they make is included. No values are copied here: if the fields still differ after
// closing, the next OnUpdateUI opens the lock again.
void wxTextPanel::OnLockButton(wxCommandEvent&)
{
    locked = !locked;
    SendLockEvent(true, true);
    UpdateLockState();
}

void wxTextPanel::OnUpdateUI(wxUpdateUIEvent&)
{
    if (numbers.empty())
        return;
    // An invalid first field has no value to share, so the button is disabled until it is valid.
    if (lockButton)
        lockButton->Enable(numbers.front()->IsValid());
    if (numbers.size() < 2 || !locked)
        return;
    for (size_t i = 1; i < numbers.size(); ++i)
    {
        if (!SameNumber(numbers[i], numbers.front()))
        {
            // Cleared before sending, because the record carries the current lock state. Both
            // arguments are false here, so unlike a user's click this asks for neither an undo
            // step nor a page strip refresh.
            locked = false;
            SendLockEvent(false, false);
            UpdateLockState();
            return;
        }
    }
}

void wxTextPanel::OnNumberChanged(wxCommandEvent& event)
{
    // The original event ends here and is replaced by those PropagateLockedValue sends. They come
    // back through this handler, where the flag lets them pass to the parent; without it they
    // would start the copying again without end.
    if (locked && !propagating)
    {
        PropagateLockedValue();
        return;
    }
    event.Skip();
}

// Needs at least one field. Sends one event per field, the first field's first, and sets recompute
// and commit only on the last: with four fields just the fourth carries them, so a single edit is
// committed once.
void wxTextPanel::PropagateLockedValue()
{
    propagating = true;
    const size_t n = numbers.size();
    double v = numbers.front()->GetValue();
    const bool ok = numbers.front()->IsValid();

    auto send = [this](SpinText* number, DataFloat& data)
    {
        wxCommandEvent event(wxEVT_SPINTEXT_CHANGED, number->GetId());
        event.SetEventObject(this);
        event.SetClientObject(&data);
        GetEventHandler()->ProcessEvent(event);
        event.SetClientObject(nullptr);
    };

    DataFloat first(v);
    first.valid = ok;
    first.recompute = n == 1;
    first.commit = n == 1;
    // When the first field has no valid number, receivers are asked for one. If computeValue is
    // still set afterwards, the value in the record is what the other fields get.
    first.computeValue = !ok;
    send(numbers.front(), first);
    if (first.computeValue)
        v = first.value;

    for (size_t i = 1; i < n; ++i)
    {
        SpinText* number = numbers[i];
        number->editEnded = false;
        number->ClearNoValueText();
        // Also clears a fault shown; the text is rewritten only on a change.
        number->SetValue(v, ok);
        DataFloat data(v);
        data.valid = ok;
        data.recompute = i + 1 == n;
        data.commit = i + 1 == n;
        data.computeValue = false;
        send(number, data);
    }
    propagating = false;
}

// The event is sent from the clicked window under its own id, so one handler serves the title and
// the windows added through BindTitleClick. The mouse event is skipped so that normal click
// handling continues.
void wxTextPanel::OnTitleClick(wxMouseEvent& event)
{
    wxWindow* clicked = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (clicked)
    {
        DataBool data(true);
        data.refreshPageStrips = true;
        data.changed = true;
        data.pushUndo = true;
        data.refresh = true;
        wxCommandEvent command(wxEVT_TEXTPANEL_CLICK, clicked->GetId());
        command.SetEventObject(clicked);
        command.SetClientObject(&data);
        clicked->GetEventHandler()->ProcessEvent(command);
        command.SetClientObject(nullptr);
    }
    event.Skip();
}

void wxTextPanel::OnSize(wxSizeEvent& event)
{
    Layout();
    event.Skip();
}
