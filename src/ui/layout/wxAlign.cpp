/*
 * Runs a palette that turns a selection state into enabled buttons and a pressed button into one
 * alignment call. An AlignMode record enters through UpdateFromMode, which enables the controls,
 * restyles the side label and redoes the layout where something appeared or vanished. It also
 * stores the count, flags and mode bits, so that a check box click can replay them through
 * RememberedMode without a new query. In the other direction OnAlignButton reads the fields and
 * check boxes and passes an operation number to the current Montaz. The pictures have to be
 * registered before BuildContent loads them by name, and BuildContent has to finish before the
 * first UpdateFromMode.
 */
#include "wxAlign.h"

#include "CProstredi.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "ResourcePictures.h"
#include "SpinText.h"
#include "TextTable.h"
#include "Typography.h"
#include "WindowRegistry.h"
#include "wxMainFrm.h"
#include "wxRBitmap.h"
#include "wxTPanel.h"
#include "wxVHelpProv.h"

#include <wx/brush.h>
#include <wx/gbsizer.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

namespace
{

constexpr int OwnId = 3626;
constexpr int EveryMode = 0xFFFF;
constexpr int NoRule = SubModeRule::None;
constexpr int AskController = SubModeRule::AskController;
// A bit of AlignMode::flags. Bits 1 and 2 choose the side text, and UpdateFromMode adds 16 of its
// own to the cached style, so these values must stay apart.
constexpr int CannotMove = 8;

constexpr int SpaceField = 7638;
constexpr int CountField = 7639;
constexpr int AlignLeft = 7640;
constexpr int DistributeH = 7646;
constexpr int DistributeV = 7647;
constexpr int SpaceCheck = 7648;
constexpr int DuplicateCheck = 7649;
constexpr int ToSheetCheck = 7652;
constexpr int SideLabel = 7653;

wxString T(const char* key) { return GetTextForKey(key); }

void Tip(wxWindow* window, const wxString& text)
{
    window->SetToolTip(text);
    window->SetHelpText(text);
}

// The six align buttons in their row order, with their operations.
const struct
{
    int id;
    int operation;
    const char* picture;
} AlignButtons[] = {
    {7640, 1, "IDB_ALIGNLEFT"}, {7642, 2, "IDB_ALIGNHCENTRE"}, {7641, 3, "IDB_ALIGNRIGHT"},
    {7644, 4, "IDB_ALIGNTOP"},  {7643, 5, "IDB_ALIGNVCENTRE"}, {7645, 6, "IDB_ALIGNBOTTOM"},
};

// ---- pictures ----

enum class Look
{
    Normal,
    Pressed,
    Disabled,
    Hover,
    Focus
};

// These endings are one half of a naming agreement: RegisterAlignPictures enters the pictures with
// them, and PictureButton spells the same endings out when it loads them. Change both together, or
// a button asks for a name that was not registered.
const char* Suffix(Look look)
{
    switch (look)
    {
    case Look::Pressed:
        return "D";
    case Look::Disabled:
        return "DIS";
    case Look::Hover:
        return "H";
    case Look::Focus:
        return "F";
    case Look::Normal:
        break;
    }
    return "";
}

// kind 0-2: left, centre, right edge of three bars of different widths
// (3-5 the same turned to top, centre, bottom); 6 and 7: three equal bars
// spread across or down.
void DrawAlign(wxGraphicsContext& gc, double scale, int kind, Look look)
{
    // From here on all coordinates are in a square of 16 units, whatever pixel size is asked for.
    gc.Scale(scale, scale);
    if (look == Look::Pressed || look == Look::Hover || look == Look::Focus)
    {
        // The backing square is drawn before the frame is turned, in unturned coordinates. Hover
        // and focus share one fill and differ by the blue outline, while the pressed look has a
        // darker fill and no outline.
        gc.SetPen(look == Look::Focus ? wxPen(wxColour(60, 120, 210), 1) : *wxTRANSPARENT_PEN);
        gc.SetBrush(wxBrush(look == Look::Pressed ? wxColour(190, 190, 190) : wxColour(225, 235, 250)));
        gc.DrawRectangle(0.5, 0.5, 15, 15);
    }
    const wxColour ink = look == Look::Disabled ? wxColour(165, 165, 165) : wxColour(40, 40, 40);
    const wxColour bar = look == Look::Disabled ? wxColour(210, 210, 210) : wxColour(90, 140, 210);
    const bool vertical = kind >= 3 && kind <= 5;
    // Draw in a frame where the bars run across; turn for the vertical set.
    if (vertical || kind == 7)
    {
        // The two calls together send a point (x, y) to (16 - y, x). A bar's left end at x = 2.5
        // thus lands at height 2.5, so the left-edge drawing becomes the top-edge one without
        // separate coordinates.
        gc.Translate(16, 0);
        gc.Rotate(M_PI / 2);
    }
    gc.SetPen(wxPen(ink, 1));
    gc.SetBrush(wxBrush(bar));
    if (kind >= 6)
    {
        // The bars start at 1.5, 6.5 and 11.5 and are 3 wide, so the last ends at 14.5 and the
        // gaps are 2. Kind 7 uses the same numbers in the turned frame.
        for (int i = 0; i < 3; ++i)
            gc.DrawRectangle(1.5 + i * 5, 3.5, 3, 9);
        return;
    }
    // Kinds 3 to 5 fold onto 0 to 2 because the turn has already been applied: kind 5 gives 2, a
    // right edge that shows as the bottom one.
    const int edge = kind % 3;
    const double widths[3] = {11, 7, 9};
    for (int i = 0; i < 3; ++i)
    {
        const double w = widths[i];
        // The bars keep their widths and shift to a common edge. The 7 wide bar starts at 2.5 for
        // the left edge, at 8 - 3.5 = 4.5 for the centre and at 13.5 - 7 = 6.5 for the right.
        const double x = edge == 0 ? 2.5 : edge == 1 ? 8 - w / 2 : 13.5 - w;
        gc.DrawRectangle(x, 2.5 + i * 4, w, 3);
    }
    // The guide line stands one unit outside the bars' shared edge, at 1.5 against 2.5 or at 14.5
    // against 13.5. For the centre it runs through them, so it is stroked last to stay visible.
    const double line = edge == 0 ? 1.5 : edge == 1 ? 8 : 14.5;
    gc.SetPen(wxPen(ink, 1));
    gc.StrokeLine(line, 0.5, line, 15.5);
}

// The position in this list is the kind number given to DrawAlign, so the two orders must agree.
// The index must be from 0 to 7, as it is used without a range check.
wxString AlignPicture(int index)
{
    static const char* names[] = {"IDB_ALIGNLEFT",   "IDB_ALIGNHCENTRE", "IDB_ALIGNRIGHT",
                                  "IDB_ALIGNTOP",    "IDB_ALIGNVCENTRE", "IDB_ALIGNBOTTOM",
                                  "IDB_ALIGNDISTRIBH", "IDB_ALIGNDISTRIBV"};
    return names[index];
}

wxBitmap Picture(const wxString& name)
{
    wxRBitmap bitmap;
    bitmap.LoadResource(name);
    return bitmap;
}

// Loads the five looks of one picture by adding an ending to its base name. RegisterAlignPictures
// must have run first, since these names are the ones it enters.
wxVBitmapButton* PictureButton(wxWindow* parent, int id, const wxString& name)
{
    const wxBitmap plain = Picture(name);
    auto* button = new wxVBitmapButton(parent, id, plain, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, false,
                                       true);
    button->SetBitmapPressed(Picture(name + "D"));
    button->SetBitmapDisabled(Picture(name + "DIS"));
    button->SetBitmapCurrent(Picture(name + "H"));
    button->SetBitmapFocus(Picture(name + "F"));
    return button;
}

// wxWindow::IsEnabled already answers false when a parent is disabled, so no walk up the parents
// is needed. A null window counts as disabled.
bool EnabledWithParents(const wxWindow* window) { return window && window->IsEnabled(); }

// Padding for the side label. BuildContent measures the texts with it on both sides and
// RestyleSideLabel sets them the same way, so the reserved width fits what is shown.
wxString Narrow() { return GetTypographicChars().thinSpace; }

} // namespace

void RegisterAlignPictures()
{
    // Eight kinds in five looks make 40 entries. The lambda captures kind and look by value, so
    // what is registered does not depend on the loop variables after the loops end.
    for (int kind = 0; kind < 8; ++kind)
        for (Look look : {Look::Normal, Look::Pressed, Look::Disabled, Look::Hover, Look::Focus})
            RegisterDrawnPicture(AlignPicture(kind) + Suffix(look), wxSize(16, 16),
                                 [kind, look](wxGraphicsContext& gc, double scale) {
                                     DrawAlign(gc, scale, kind, look);
                                 });
}

wxIMPLEMENT_CLASS(wxAlign, wxFrPanel);

// Buttons and check boxes are caught by any id, and the handlers sort out the ids they know. The
// update event is bound for the spacing field alone, and its handler refreshes the count field in
// the same go.
wxBEGIN_EVENT_TABLE(wxAlign, wxFrPanel)
    EVT_BUTTON(wxID_ANY, wxAlign::OnAlignButton)
    EVT_UPDATE_UI(SpaceField, wxAlign::OnUpdateUI)
    EVT_CHECKBOX(wxID_ANY, wxAlign::OnCheckBox)
wxEND_EVENT_TABLE()

wxAlign::wxAlign(wxWindow* parent, const wxString& title, const wxString& paletteName, int dockState,
                 CProstredi* controller)
    : wxFrPanel(parent, OwnId, title, paletteName, wxString(), 0, dockState == 7 ? DockState::Floating : dockState,
                controller, 3, false, nullptr, false, 1, 0, true),
      controller(controller)
{
    // Must precede BuildContent, whose buttons look their pictures up by name while they are being
    // created.
    RegisterAlignPictures();
    wxTPanel* content = GetTPanel();
    // Holds back repainting while the children are added one after another.
    content->Freeze();
    BuildContent();
    content->Thaw();
    ShowPanel(true, false, wxDefaultPosition);
    // Without a controller or a current Montaz the record keeps its default values, and
    // UpdateFromMode still runs so that the controls start in a defined state. The query passes
    // false because the new to-sheet box is still unticked.
    AlignMode mode;
    if (Montaz* m = controller ? controller->GetCurrentMontaz() : nullptr)
        m->GetAlignMode(mode, false);
    UpdateFromMode(mode);
}

// Fills the panel from top to bottom and keeps pointers to the controls that later updates touch;
// the windows themselves belong to their wx parents. The parts depend on their order: the note in
// part 5 is sized from the box made just before it.
void wxAlign::BuildContent()
{
    wxTPanel* content = GetTPanel();
    const int border = GetHiDpiScaled(2);

    // 1. The align buttons and the side label.
    auto* alignRow = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < 6; ++i)
    {
        // A small gap after the third button separates the horizontal operations from the vertical
        // ones.
        if (i == 3)
            alignRow->AddSpacer(GetHiDpiScaled(3));
        alignButtons[i] = PictureButton(content, AlignButtons[i].id, AlignButtons[i].picture);
        Tip(alignButtons[i], T("ALIGN/ALIGNTIP"));
        alignRow->Add(alignButtons[i], 0, wxALL | wxEXPAND, border);
    }
    alignRow->AddStretchSpacer(1);
    // Takes the widest of the three possible texts, padding included, so that changing from one
    // side to another does not alter the width of the row.
    int sideWidth = 0;
    for (const char* key : {"ALIGN/BACKSIDE", "ALIGN/FRONTSIDE", "ALIGN/ONESIDE"})
        sideWidth = std::max(sideWidth, content->GetTextExtent(Narrow() + T(key) + Narrow()).x);
    auto* sideColumn = new wxBoxSizer(wxVERTICAL);
    sideColumn->AddSpacer(sideWidth + 2 * border);
    // wxST_NO_AUTORESIZE keeps the label at the reserved width when SetLabel puts in a shorter
    // text, and the centring then has room to work in.
    sideLabel = new wxStaticText(content, SideLabel, wxString(), wxDefaultPosition, wxDefaultSize,
                                 wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    sideLabel->SetMinSize(wxSize(sideWidth, -1));
    RegisterWindow(sideLabel);
    // Mouse events do not travel up to the parent window as command events do, so the handler is
    // bound on the label itself.
    sideLabel->Bind(wxEVT_LEFT_DOWN, &wxAlign::OnSideLabelClick, this);
    sideColumn->Add(sideLabel, 0, wxLEFT | wxTOP | wxBOTTOM, border);
    // The column's spacer gives its width; a horizontal spacer would not.
    sideColumn->GetItem(size_t(0))->AssignSpacer(wxSize(sideWidth + 2 * border, 0));
    alignRow->Add(sideColumn, 2);
    alignRow->AddStretchSpacer(2);
    content->AddSizer(alignRow, ScaleForFont(1, 0.8f), false, false, EveryMode, wxTOP, nullptr, NoRule, true);
    // Starts hidden, in line with sideLabelWanted being false; UpdateFromMode compares the two to
    // find out whether the label has to change.
    sideLabel->Hide();

    // 2. The to-sheet box.
    toSheetCheck = new wxVCheckBox(content, ToSheetCheck, T("ALIGN/TOSHEET"), wxDefaultPosition, wxDefaultSize, 0,
                                   true);
    Tip(toSheetCheck, T("ALIGN/TOSHEETTIP"));
    content->AddItem(toSheetCheck, ScaleForFont(4, 0.8f), false, false, EveryMode, wxLEFT, 0, NoRule, false, true);

    // 3.
    content->AddItem(new wxVStaticLine(content, wxID_ANY), ScaleForFont(2, 0.8f), false, false, EveryMode,
                     wxTOP | wxLEFT | wxRIGHT, 0, NoRule, true, true);

    // 4. Distribution, spacing and duplicates.
    auto* grid = new wxGridBagSizer(0, 0);
    // Row 1 has nothing in its first two columns, and wxGridBagSizer would otherwise give empty
    // cells a default size.
    grid->SetEmptyCellSize(wxSize(0, 0));
    distributeH = PictureButton(content, DistributeH, "IDB_ALIGNDISTRIBH");
    distributeV = PictureButton(content, DistributeV, "IDB_ALIGNDISTRIBV");
    for (wxButton* button : {distributeH, distributeV})
        Tip(button, T("ALIGN/DISTRIBUTETIP"));
    grid->Add(distributeH, wxGBPosition(0, 0), wxDefaultSpan, wxALL | wxALIGN_CENTER_VERTICAL, border);
    grid->Add(distributeV, wxGBPosition(0, 1), wxDefaultSpan, wxALL | wxALIGN_CENTER_VERTICAL, border);
    spaceCheck = new wxVCheckBox(content, SpaceCheck, T("ALIGN/SPACE"), wxDefaultPosition, wxDefaultSize, 0, true);
    Tip(spaceCheck, T("ALIGN/SPACETIP"));
    const int unit = controller ? controller->GetUnits() : UnitMillimetre;
    spaceField = new SpinText(content, SpaceField, unit, 3, GetHiDpiScaled(40), true, true);
    spaceField->SetValue(0.0, true);
    Tip(spaceField, T("ALIGN/SPACETIP"));
    grid->Add(spaceCheck, wxGBPosition(0, 2), wxDefaultSpan, wxLEFT | wxALIGN_CENTER_VERTICAL, GetHiDpiScaled(4));
    grid->Add(spaceField, wxGBPosition(0, 3), wxDefaultSpan, wxEXPAND | wxRIGHT | wxTOP | wxBOTTOM, border);
    auto* duplicateRow = new wxBoxSizer(wxHORIZONTAL);
    duplicateCheck = new wxVCheckBox(content, DuplicateCheck, T("ALIGN/DUPLICATE"), wxDefaultPosition, wxDefaultSize,
                                     0, true);
    Tip(duplicateCheck, T("ALIGN/DUPLICATETIP"));
    countField = new SpinText(content, CountField, UnitFactor, 0, GetHiDpiScaled(22), true, true);
    // At least one copy can be asked for, and the starting value sits on that minimum.
    countField->SetMin(1.0, true);
    countField->SetValue(1.0, true);
    duplicateRow->Add(duplicateCheck, 0, wxALIGN_CENTER_VERTICAL);
    duplicateRow->Add(countField, 1, wxEXPAND | wxRIGHT, border);
    // Spans columns 2 and 3, so the duplicate box starts under the spacing box and its count field
    // ends near the spacing field.
    grid->Add(duplicateRow, wxGBPosition(1, 2), wxGBSpan(1, 2), wxEXPAND);
    grid->Add(0, ScaleForFont(2, 0.8f), wxGBPosition(2, 0));
    grid->AddGrowableCol(3);
    // Keeps each field's own least width but takes the height from its best size, so the rows
    // cannot squeeze the fields flat.
    for (SpinText* field : {spaceField, countField})
        field->SetMinSize(wxSize(field->GetMinSize().x, field->GetBestSize().y));
    content->AddSizer(grid, ScaleForFont(1, 0.8f), false, false, EveryMode, wxTOP, nullptr, NoRule, true);

    // 5. The trim/bleed box and, in its place, the note.
    boxPanel = new wxPanel(content, 7534, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL);
    RegisterWindow(boxPanel);
    auto* box = new wxGridBagSizer(0, 0);
    groupLabel = new wxStaticText(boxPanel, wxID_ANY, T("ALIGN/POSITION"));
    // wxRB_GROUP opens the group and the next radio button joins it by leaving the style out.
    // OnAlignButton therefore needs to read just this one of the two.
    trimRadio = new wxVRadioButton(boxPanel, 7650, T("ALIGN/TRIM"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP,
                                   true);
    bleedRadio = new wxVRadioButton(boxPanel, 7651, T("ALIGN/BLEED"), wxDefaultPosition, wxDefaultSize, 0, true);
    for (wxWindow* item : {static_cast<wxWindow*>(groupLabel), static_cast<wxWindow*>(trimRadio),
                           static_cast<wxWindow*>(bleedRadio)})
        Tip(item, T("ALIGN/POSITIONTIP"));
    box->Add(groupLabel, wxGBPosition(0, 0), wxDefaultSpan, wxRIGHT | wxALIGN_CENTER_VERTICAL, GetHiDpiScaled(4));
    box->Add(trimRadio, wxGBPosition(0, 1));
    box->Add(bleedRadio, wxGBPosition(1, 1));
    // The sizer has to be in place before BuildNotePanel runs, because the panel's best size sets
    // the limits for the note.
    boxPanel->SetSizerAndFit(box);
    // This panel and the note below are the two items added with AskController; the others use
    // NoRule. They stand in for one another in the same place.
    content->AddItem(boxPanel, 4, false, false, EveryMode, wxBOTTOM | wxLEFT, 0, AskController, false, true);

    notePanel = new wxPanel(content, 7535);
    RegisterWindow(notePanel);
    BuildNotePanel(notePanel);
    content->AddItem(notePanel, 4, false, false, EveryMode, wxBOTTOM | wxLEFT | wxRIGHT, 0, AskController, false,
                     true);
}

// Fits the note into the size of the trim/bleed box: it wraps at the box's width, then lowers the
// font a pixel at a time until the height fits too. It needs a finished boxPanel.
void wxAlign::BuildNotePanel(wxPanel* panel)
{
    const wxSize boxSize = boxPanel->GetBestSize();
    auto* note = new wxStaticText(panel, wxID_ANY, T("ALIGN/ACTIVE"));
    note->Wrap(boxSize.x);
    // A long note takes a smaller font rather than making the palette grow
    // when it replaces the box.
    wxFont font = note->GetFont();
    // Stops at a 6 pixel font even if the text is still too tall, which also guarantees an end. A
    // 9 pixel font gets at most three more tries: 8, 7 and 6.
    while (note->GetBestSize().y > boxSize.y && font.GetPixelSize().y > 6)
    {
        font.SetPixelSize(wxSize(0, font.GetPixelSize().y - 1));
        note->SetFont(font);
        // Wrap writes its line breaks into the label, so the unbroken text has to be put back
        // before wrapping for the new font. Otherwise the old breaks would stay.
        note->SetLabel(T("ALIGN/ACTIVE"));
        note->Wrap(boxSize.x);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The stretch spacers above and below keep the note in the middle of whatever height the panel
    // gets.
    sizer->AddStretchSpacer();
    sizer->Add(note, 0, wxALIGN_CENTER_HORIZONTAL);
    sizer->AddStretchSpacer();
    panel->SetSizer(sizer);
    // The same least height as the box, so swapping the two does not move the palette's lower
    // edge. The width is left open with -1.
    panel->SetMinSize(wxSize(-1, boxSize.y));
}

bool wxAlign::IsToSheetChecked() const { return toSheetCheck->IsChecked(); }

// A single item has nothing but the sheet to line up with, so it needs the to-sheet box ticked.
// With 1 selected and the box clear the box is on and the buttons are off; ticking it, or
// selecting a second item, turns the buttons on; 0 turns off both.
void wxAlign::EnableAlign(int selected)
{
    toSheetCheck->Enable(selected > 0);
    const bool on = selected > 1 || (selected == 1 && toSheetCheck->IsChecked());
    for (wxButton* button : alignButtons)
        button->Enable(on);
}

// Reads the member count, so UpdateFromMode has to store the new count before calling this. The
// two fields follow their check boxes and are off whenever the boxes are.
void wxAlign::EnableDistribute(bool on)
{
    spaceCheck->Enable(on);
    duplicateCheck->Enable(on);
    countField->Enable(on && duplicateCheck->IsChecked());
    spaceField->Enable(on && spaceCheck->IsChecked());
    // The needed count depends on the way of spreading: two items are enough with a fixed spacing,
    // three are needed to even out the gaps, and duplicating sets no minimum here. With 2 selected
    // and both boxes clear the buttons stay off, and ticking the spacing box turns them on.
    const bool distribute = on && (duplicateCheck->IsChecked() || (spaceCheck->IsChecked() && count >= 2) ||
                                   (!spaceCheck->IsChecked() && count >= 3));
    distributeH->Enable(distribute);
    distributeV->Enable(distribute);
}

// One pair of radio buttons serves both modes. The texts and tips change while the chosen button
// stays as it is, so the caller must redo the layout for the new text widths.
void wxAlign::SetRadioLabels(bool outline)
{
    trimRadio->SetLabel(T(outline ? "ALIGN/INCLOUTLINE" : "ALIGN/TRIM"));
    bleedRadio->SetLabel(T(outline ? "ALIGN/EXCLOUTLINE" : "ALIGN/BLEED"));
    const wxString tip = T(outline ? "ALIGN/OUTLINETIP" : "ALIGN/POSITIONTIP");
    for (wxWindow* item : {static_cast<wxWindow*>(groupLabel), static_cast<wxWindow*>(trimRadio),
                           static_cast<wxWindow*>(bleedRadio)})
        Tip(item, tip);
}

void wxAlign::RestyleSideLabel(int flags, bool buttonsEnabled)
{
    // Bit 1 is tested before bit 2, so the front side wins if both are set. The label text further
    // down is chosen in the same order.
    const char* sideTip = (flags & 1) ? "ALIGN/FRONTSIDETIP" : (flags & 2) ? "ALIGN/BACKSIDETIP" : nullptr;
    if (flags & CannotMove)
    {
        sideLabel->SetForegroundColour(*wxWHITE);
        sideLabel->SetBackgroundColour(wxColour(255, 0, 0));
        Tip(sideLabel, T("ALIGN/CANNOTALIGN"));
    }
    else if (buttonsEnabled)
    {
        sideLabelWanted = (flags & 3) != 0;
        sideLabel->SetForegroundColour(wxNullColour);
        sideLabel->SetBackgroundColour(wxNullColour);
        Tip(sideLabel, sideLabelWanted && sideTip ? T(sideTip) : wxString());
    }
    else
    {
        sideLabel->SetForegroundColour(wxColour(255, 0, 0));
        sideLabel->SetBackgroundColour(wxNullColour);
        // The side's own tip comes first and the reason for the disabled buttons follows on a
        // second line. With neither side bit set the reason stands alone.
        Tip(sideLabel, (sideTip ? T(sideTip) + "\n" : wxString()) + T("ALIGN/DISABLEDTIP"));
    }
    wxString text;
    if (flags & 1)
        text = T("ALIGN/FRONTSIDE");
    else if (flags & 2)
        text = T("ALIGN/BACKSIDE");
    else if (sideLabelWanted)
        text = T("ALIGN/ONESIDE");
    // An empty text stays truly empty instead of turning into a pair of spaces.
    sideLabel->SetLabel(text.empty() ? text : Narrow() + text + Narrow());
}

// The one place where a mode record reaches the controls, whether it comes from the constructor,
// the controller's refresh or a check box. It first enables the controls for one of three cases,
// then settles the side label from the result, and last repeats the layout if items, label or
// texts changed.
void wxAlign::UpdateFromMode(const AlignMode& mode)
{
    // Stored before anything else, because EnableDistribute takes the count from the member and
    // not from the record.
    count = mode.count;
    const int flags = mode.flags;
    bool labelsChanged = false;
    if (mode.custommarktool)
    {
        // lastMarksMode still holds the previous mode here and is overwritten at the end of the
        // branch. The radio texts are thus exchanged just when the mode changes, not on each
        // refresh.
        if (!lastMarksMode)
        {
            SetRadioLabels(true);
            labelsChanged = true;
        }
        const bool movable = (flags & CannotMove) == 0;
        for (wxWindow* item : {static_cast<wxWindow*>(groupLabel), static_cast<wxWindow*>(trimRadio),
                               static_cast<wxWindow*>(bleedRadio)})
            item->Enable(movable);
        // Marks that cannot be moved are treated as an empty selection, which switches off the
        // align buttons and the to-sheet box together.
        EnableAlign(movable ? count : 0);
        EnableDistribute(movable && count > 0);
        lastMarksMode = mode.custommarktool;
        lastFreeLayout = mode.freelayout;
    }
    else if (mode.freelayout)
    {
        if (lastMarksMode)
        {
            SetRadioLabels(false);
            labelsChanged = true;
        }
        for (wxWindow* item : {static_cast<wxWindow*>(groupLabel), static_cast<wxWindow*>(trimRadio),
                               static_cast<wxWindow*>(bleedRadio)})
            item->Enable(true);
        EnableAlign(count);
        // In a free layout the spacing and duplicate boxes can be set before anything is selected,
        // so the count does not decide this argument.
        EnableDistribute(true);
        lastMarksMode = mode.custommarktool;
        lastFreeLayout = mode.freelayout;
    }
    else
    {
        // Neither mode applies, so all that could start an operation is switched off. The
        // remembered mode bits are left alone: lastMarksMode must go on describing the texts now
        // on the radio buttons.
        for (wxWindow* item :
             {static_cast<wxWindow*>(countField), static_cast<wxWindow*>(toSheetCheck),
              static_cast<wxWindow*>(spaceCheck), static_cast<wxWindow*>(duplicateCheck),
              static_cast<wxWindow*>(spaceField), static_cast<wxWindow*>(distributeH),
              static_cast<wxWindow*>(distributeV)})
            item->Enable(false);
        for (wxButton* button : alignButtons)
            button->Enable(false);
    }

    sideLabelWanted = count > 0;
    // Has to come after the branches above, as it reads the state they set. Both kinds are tested
    // because one item aligned to the sheet enables the align buttons while the distribute buttons
    // may be off.
    const bool buttonsEnabled = EnabledWithParents(distributeH) || EnabledWithParents(alignButtons[0]);
    // Folding the button state in as 16 lets one comparison with lastStyle notice a change in
    // either part: flags 1 gives 17 with buttons on and 1 with them off.
    const int enabledBit = buttonsEnabled ? 16 : 0;
    if ((flags | enabledBit) != lastStyle && sideLabelWanted)
    {
        RestyleSideLabel(flags, buttonsEnabled);
        lastStyle = flags | enabledBit;
    }
    lastFlags = flags;

    // The side label is the palette's own to show: the controller's
    // library cannot see this class to ask it.
    wxTPanel* content = GetTPanel();
    const bool sideChanged = sideLabel->IsShown() != sideLabelWanted;
    ItemsToShow list;
    const bool itemsChanged = content->CollectItemsToShow(list);
    if (itemsChanged || sideChanged)
    {
        // Freezes just when the panel is not frozen yet, and the same answer decides about the
        // thaw, so a freeze begun by a caller stays in force.
        const bool freeze = !content->IsFrozen();
        if (freeze)
            content->Freeze();
        content->ApplyItemsToShow(list);
        sideLabel->Show(sideLabelWanted);
        // If UpdateLayout leaves the size as it was, no resize follows to place the children, so
        // Layout is called directly.
        const wxSize before = content->GetSize();
        content->UpdateLayout(true);
        if (content->GetSize() == before)
            content->Layout();
        if (freeze)
            content->Thaw();
    }
    else if (labelsChanged)
    {
        const wxSize before = content->GetSize();
        content->UpdateLayout(true);
        if (content->GetSize() == before)
            content->Layout();
    }
    // Showing the row again shows every window in it.
    if (sideLabel->IsShown() != sideLabelWanted)
    {
        sideLabel->Show(sideLabelWanted);
        content->Layout();
    }
}

// Rebuilds the last record from the stored parts, so that a check box can run UpdateFromMode again
// without the controller. The sheet is not remembered and is given as -1.
AlignMode wxAlign::RememberedMode() const
{
    AlignMode mode;
    mode.flags = lastFlags;
    mode.freelayout = lastFreeLayout;
    mode.custommarktool = lastMarksMode;
    mode.count = count;
    mode.sheet = -1;
    return mode;
}

void wxAlign::OnAlignButton(wxCommandEvent& event)
{
    // Rounds to the nearest whole number, since the field holds a double: 2.6 becomes 3 and 2.4
    // becomes 2. A bare cast would cut 2.6 down to 2.
    const int copies = int(std::floor(countField->GetValue() + 0.5));
    // While the label is wanted the whole flags value is passed, not just its two side bits;
    // otherwise the side is 1.
    const int side = sideLabelWanted ? lastFlags : 1;
    const int id = event.GetId();
    int operation = 0;
    double spacing = 0.0;
    for (const auto& button : AlignButtons)
        if (button.id == id)
            operation = button.operation;
    if (id == DistributeH || id == DistributeV)
    {
        const bool horizontal = id == DistributeH;
        // Duplicate is tested first because ticking it ticks the spacing box as well. With the
        // tests the other way round, operations 11 and 12 could not be reached in that state.
        if (duplicateCheck->IsChecked())
            operation = horizontal ? 11 : 12;
        else if (spaceCheck->IsChecked())
            operation = horizontal ? 8 : 10;
        else
            operation = horizontal ? 7 : 9;
        spacing = spaceField->GetValue();
    }
    // The handler is bound to any button id, so a button that is in neither group ends here with
    // operation 0.
    if (operation == 0)
        return;
    if (Montaz* m = controller ? controller->GetCurrentMontaz() : nullptr)
        m->AlignSelection(operation, trimRadio->GetValue(), spacing, copies, toSheetCheck->IsChecked(), side);
    Refresh(true);
}

// Keeps the rule that duplicating implies a fixed spacing: ticking Duplicate ticks the spacing
// box, and clearing the spacing box clears Duplicate. SetValue sends no event, so the correction
// does not call this handler again.
void wxAlign::OnCheckBox(wxCommandEvent& event)
{
    AlignMode mode = RememberedMode();
    switch (event.GetId())
    {
    case SpaceCheck:
        if (!spaceCheck->IsChecked())
            duplicateCheck->SetValue(false);
        break;
    case DuplicateCheck:
        if (duplicateCheck->IsChecked())
            spaceCheck->SetValue(true);
        break;
    case ToSheetCheck:
        // Asks the Montaz anew because its answer takes the state of this box as an argument. The
        // other two boxes affect only the palette, so the remembered record will do for them.
        if (Montaz* m = controller ? controller->GetCurrentMontaz() : nullptr)
            m->GetAlignMode(mode, toSheetCheck->IsChecked());
        break;
    default:
        break;
    }
    UpdateFromMode(mode);
}

void wxAlign::OnUpdateUI(wxUpdateUIEvent& event)
{
    if (event.GetId() != SpaceField)
    {
        wxFrPanel::OnUpdateUI(event);
        return;
    }
    // The same rule as in EnableDistribute, with the enabled state of the check box standing in
    // for its argument.
    spaceField->Enable(spaceCheck->IsEnabled() && spaceCheck->IsChecked());
    countField->Enable(duplicateCheck->IsChecked() && duplicateCheck->IsEnabled());
}

void wxAlign::OnSideLabelClick(wxMouseEvent& event)
{
    event.Skip();
    // No tip is shown while some window holds the mouse, for example during a drag.
    if (wxWindow::GetCapture())
        return;
    // The cast gives null both when no help provider is set and when it is of another type, and
    // then the click does nothing. The text is the one that Tip stored as help text.
    if (auto* help = dynamic_cast<wxVHelpProv*>(wxHelpProvider::Get()))
        help->ShowTip(sideLabel, sideLabel->GetHelpText());
}

// The returned palette belongs to mainWindow as its parent, which destroys it along with its other
// children.
wxAlign* BuildAlignPalette(wxWindow* mainWindow, CProstredi* controller, int dockState)
{
    return new wxAlign(mainWindow, GetTextForKey("ALIGN/TITLE"), "align", dockState, controller);
}

// Finds the palette by its window id, so the caller need not keep a pointer to it. The answer is
// also false when the palette is open but there is no current Montaz, and nothing is changed then.
bool UpdateAlignPalette(CProstredi& controller)
{
    auto* palette = dynamic_cast<wxAlign*>(LookupWindow(OwnId));
    Montaz* m = controller.GetCurrentMontaz();
    if (!palette || !m)
        return false;
    AlignMode mode;
    // The box state goes along with the query, so a refresh from the controller gives the same
    // answer as a click on the box itself.
    m->GetAlignMode(mode, palette->IsToSheetChecked());
    palette->UpdateFromMode(mode);
    return true;
}
