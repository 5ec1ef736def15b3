// The content of the printer's-mark group boxes, kind by kind: the common
// sizes, the geometry marks (trim, centre, registration, marks inside,
// bleed, centre lines) and the strip, bars, information text, cut marks and
// custom PDF. Every control carries the command id it sends; the main
// window hands it to the controller, whose refresh sets it from the
// imposition. The few handlers here are the ones that choose a file or a
// font, commit the information text, or stand in for a radio button.

#include "wxGPanel.h"

#include "BusyState.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControlWrappers.h"
#include "DataVstup.h"
#include "DisplayScale.h"
#include "FileType.h"
#include "KitEvents.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PaletteGlobals.h"
#include "PdfOutputFonts.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxColorBar.h"
#include "wxFrPanel.h"
#include "wxRBitmap.h"
#include "wxTextPanel.h"
#include "wxVFileDialog.h"
#include "wxVSmallButton.h"
#include "wxWrapText.h"

#include <wx/filename.h>
#include <wx/filedlg.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace
{

constexpr int ACV = wxALIGN_CENTER_VERTICAL;
constexpr uint8_t DialogBusyKind = 1;
// Value codes of the palette value event.
constexpr int InfoTextCode = 10;
constexpr int InfoFontCode = 11;
// The strip and custom-PDF codes are used two ways: GetMarksTextValue reads the stored path by
// them, and ChooseMarkFile puts them in the record that carries a new path. Both uses have to keep
// the same number.
constexpr int StripPdfCode = 12;
constexpr int CustomPdfCode = 17;
// The strip commands are at once the ids of the radio buttons in the strip box and the commands
// the handlers below send themselves, so a radio button and its handler must agree on the number.
constexpr int StripFromPdf = 6920;
constexpr int StandardStrip = 6918;
constexpr int SpotStrip = 6919;
constexpr int CustomPdfCheck = 6594;
// The model's font codes (the toolkit's old style and weight numbers).
constexpr int FontNormal = 90;
constexpr int FontLight = 91;
constexpr int FontBold = 92;
constexpr int FontItalic = 93;

wxString Text(const char* key) { return GetTextForKey(key); }

CProstredi* Controller() { return Palettes.controller; }

// Looks the imposition up afresh on every call and gives null without a controller or without a
// current imposition. Handlers test the result before they use it.
Montaz* Current()
{
    CProstredi* controller = Controller();
    return controller ? controller->FindCurrentMontaz() : nullptr;
}

// The unit is read when a field is made. The content is built once, so a later change of unit does
// not come through here. Without a controller the fields start in millimetres.
int LengthUnitNow()
{
    CProstredi* controller = Controller();
    return controller ? controller->GetUnits() : UnitMillimetre;
}

// Line widths have a unit of their own, apart from the lengths, with points as the fallback when
// there is no controller.
int LineUnitNow()
{
    CProstredi* controller = Controller();
    return controller ? controller->GetLineUnit() : UnitPoint;
}

// A number field of the marks: 3 decimals asked for, spin buttons.
SpinText* Number(wxWindow* parent, int id, bool line, bool minZero, int width = 50)
{
    auto* field = new SpinText(parent, id, line ? LineUnitNow() : LengthUnitNow(), 3, GetHiDpiScaled(width), true,
                               true);
    // The zero floor is set on request; otherwise the field keeps the lower limit SpinText gives
    // it. The distance of the inside marks (6790) asks for the floor, that of the outer
    // registration marks (6789) does not.
    if (minZero)
        field->SetMin(0, true);
    return field;
}

wxWrapText* Label(wxWindow* parent, const char* key) { return new wxWrapText(parent, wxID_ANY, Text(key), false); }

// The boxes and radio buttons take the icon theme's tick and dot from the
// palette they are made in (wxTPanel).
wxVCheckBox* Check(wxWindow* parent, int id, const wxString& label)
{
    return new wxVCheckBox(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, true);
}

wxVRadioButton* Radio(wxWindow* parent, int id, const wxString& label, bool group)
{
    // wxRB_GROUP opens a new group and the radio buttons created after it without the flag join
    // it. The order of creation therefore decides which buttons exclude each other, not their
    // place in the rows.
    return new wxVRadioButton(parent, id, label, wxDefaultPosition, wxDefaultSize, group ? wxRB_GROUP : 0, true);
}

wxStaticBitmap* Picture(wxWindow* parent, int id, const char* name)
{
    return new wxStaticBitmap(parent, id, wxRBitmap(wxString::FromAscii(name)), wxDefaultPosition, wxDefaultSize, 0,
                              wxS("staticBitmap"));
}

wxVSmallButton* SmallButton(wxWindow* parent, int id, const char* key, bool padded)
{
    auto* button = new wxVSmallButton(parent, id, Text(key));
    if (padded)
        button->SetPadding(ScaleForFont(10, 0.8f));
    return button;
}

// The first line of a label's text.
wxString SingleLine(const wxString& text) { return text.BeforeFirst('\n'); }

// The registration-mark pictures and the radio buttons they stand for.
struct PictureRadio
{
    int picture;
    int radio;
};
// The first three pairs belong to box 7040 and the last three to box 7041.
// BuildRegistrationContent creates the controls from the same ids, so change both together: a
// picture missing here ignores its click.
constexpr PictureRadio PictureRadios[] = {{7784, 6915}, {7785, 6916}, {7786, 6917},
                                          {7787, 6911}, {7788, 6912}, {7789, 6913}};

MarkBoxHooks markBoxHooks;

} // namespace

// Replaces the whole set, so a default MarkBoxHooks clears both entries and a caller that wants to
// change one must pass the other again.
void SetMarkBoxHooks(MarkBoxHooks hooks) { markBoxHooks = std::move(hooks); }

const MarkBoxHooks& GetMarkBoxHooks() { return markBoxHooks; }

// Climbs the parent chain to the nearest wxFrPanel. Nothing is cached, so the answer follows the
// box if it is moved to another parent.
wxFrPanel* wxGPanel::GetPalette() const
{
    for (wxWindow* window = GetParent(); window; window = window->GetParent())
        if (auto* palette = dynamic_cast<wxFrPanel*>(window))
            return palette;
    return nullptr;
}

// Claims the busy state, shows the dialog, then sends the path up from the box in a DataVstup
// record and reads the receiver's verdict from that same record. A refused claim returns before
// any dialog opens, and a cancelled dialog or an empty path sends nothing.
bool ChooseMarkFile(wxGPanel* box, const wxString& title, const wxString& currentPath, int code)
{
    BusyState& busyState = GetBusyState();
    if (!busyState.BeginBusy(DialogBusyKind))
        return false;
    box->busy = true;
    wxVFileDialog dialog(box, title, wxString(), currentPath, GetPdfAndImageWildcards(),
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    const int answer = dialog.ShowModal();
    // The busy claim ends before the event goes out, so the receiver does not run under this
    // dialog's claim. The box's own busy flag stays set until the event has been handled.
    busyState.EndBusy();
    bool result = false;
    if (answer == wxID_OK && !dialog.GetPath().empty())
    {
        // The record lives on this stack and the event carries just its address. That works
        // because ProcessWindowEvent returns after the handlers have run; a receiver must take
        // what it needs during the call and not keep the pointer.
        DataVstup record(dialog.GetPath(), code, 0, false);
        wxCommandEvent event(wxEVT_PALETTE_VALUE, 0);
        event.SetEventObject(box);
        event.SetClientObject(&record);
        box->ProcessWindowEvent(event);
        event.SetClientObject(nullptr);
        // The receiver reports through the record: a result of 1 makes the choice count as not
        // taken, and any other value as accepted.
        result = record.GetResult() != 1;
    }
    box->busy = false;
    return result;
}

// Fills one row from left to right: label, colour bar, small gap, white-margin box, and the
// show-on button at the right end. An id of 0 for either of the last two leaves that control out;
// the ids of the bar are handed on as they are, 0 included.
void wxGPanel::AddColourRow(int noneId, int blackId, int registrationId, int customId, int whiteMarginId,
                            int showOnId, unsigned row)
{
    // The size box holds the values common to the other kinds, so the same row gets the common
    // tooltips there.
    const bool common = GetId() == 7050;
    auto* label = new wxStaticText(this, wxID_ANY, Text("MARKSDET/CUTMARKCOLOR"), wxDefaultPosition, wxDefaultSize,
                                   0, wxS("staticText"));
    if (common)
        label->SetToolTip(Text("MARKSDET/COMMONTIP"));
    AddControl(label, row, wxALL | ACV, true, false);
    auto* bar = new wxColorBar(this, noneId, blackId, registrationId, customId, 0, true, true, true);
    AddControl(bar, row, wxALL | ACV, true, false);
    // At a scale where 3 pixels round down to 0 no spacer is added at all.
    if (GetHiDpiScaled(3) != 0)
        AddSpacer(row, GetHiDpiScaled(3), false);
    if (whiteMarginId != 0)
    {
        // The text may hold a line break; only the part before it fits this row. \"A\" followed by
        // a break and \"B\" gives \"A\", and a text without a break is kept whole.
        auto* white = Check(this, whiteMarginId, SingleLine(Text("CUSTOM/WHITEMARGIN")));
        if (common)
            white->SetToolTip(Text("MARKSDET/WHITEMARGINTIP"));
        AddControl(white, row, ACV | wxTOP | wxBOTTOM | wxLEFT, true, false);
    }
    if (showOnId != 0)
    {
        auto* showOn = SmallButton(this, showOnId, "CUSTOM/SHOWON", false);
        RegisterWindow(showOn);
        showOn->SetToolTip(Text(common ? "MARKSDET/COMMONTIP" : "CUSTOM/SHOWONTIP"));
        AddControlRight(showOn, row, wxEXPAND | ACV | wxTOP | wxBOTTOM, true);
        // The slot lets the lock refresh find the button. The centre-line box passes 0 for
        // showOnId and fills both slots itself.
        showOnButtons[0] = showOn;
    }
}

// Picks the builder by the box's window id. An id without a case gets no controls but still counts
// as built, so the switch is not tried again.
void wxGPanel::BuildContent()
{
    if (built)
        return;
    switch (GetId())
    {
    case 7050:
        BuildSizeContent();
        break;
    case 7038:
        BuildTrimContent();
        break;
    case 7039:
        BuildCentreContent();
        break;
    case 7040:
    case 7041:
        // One builder serves two boxes here, as it does for the bars and the corner boxes; the
        // flag selects the set of ids and the few controls that differ.
        BuildRegistrationContent(GetId() == 7041);
        break;
    case 7042:
        BuildBleedContent();
        break;
    case 7049:
        BuildCentreLineContent();
        break;
    case 7043:
        BuildStripContent();
        break;
    case 7044:
    case 7045:
        BuildBarContent(GetId() == 7044);
        break;
    case 7046:
        BuildInfoContent();
        break;
    case 7047:
    case 7048:
        BuildCornerContent(GetId() == 7047);
        break;
    default:
        break;
    }
    // The lock picture comes after the builder because the builder is what creates the lock button
    // and the show-on buttons this call works on.
    UpdateLockBitmap();
    built = true;
    Layout();
}

// ---- geometry kinds ----

void wxGPanel::BuildSizeContent()
{
    const wxString tipText = Text("MARKSDET/COMMONTIP");
    // Both helpers place their control in row 1 and in neither list: this box has no lock, and its
    // values are the ones the other kinds fall back to.
    auto label = [&](const char* key) {
        wxWrapText* text = Label(this, key);
        text->SetToolTip(tipText);
        AddControl(text, 1, wxALL | ACV, false, false);
    };
    auto number = [&](int id, bool line, bool minZero, int flags) {
        SpinText* field = Number(this, id, line, minZero);
        field->SetToolTip(tipText);
        AddSpinText(field, 1, flags, false, false);
    };
    label("MARKSDET/DIST");
    number(6798, false, false, wxEXPAND | ACV | wxALL);
    label("MARKSDET/LEN");
    number(6799, false, true, wxEXPAND | ACV | wxALL);
    label("MARKSDET/WIDTH");
    number(6823, true, true, wxEXPAND | ACV | wxTOP | wxBOTTOM | wxLEFT);
    // The first id is 0 here: this box has no command for the first choice of the colour bar,
    // unlike the mark kinds.
    AddColourRow(0, 6598, 6599, 6600, 6633, 6702, 2);
    // The only two radio buttons of the box: one pair without a group.
    AddControl(Radio(this, 6936, Text("CUSTOM/MNU/NOLAYER"), false), 3, ACV | wxTOP | wxBOTTOM | wxLEFT, false,
               false);
    auto* layer = Radio(this, 6935, Text("MARKS/LAYER"), false);
    AddControl(layer, 3, ACV | wxTOP | wxBOTTOM | wxLEFT, false, false);
    if (const auto& mouse = GetMarkBoxHooks().layerRadioMouse)
    {
        // Bind stores its own copy of the function. The hook must be set before this box is built,
        // and replacing or clearing the hooks later does not change what this button calls.
        layer->Bind(wxEVT_LEFT_DOWN, mouse);
        layer->Bind(wxEVT_RIGHT_DOWN, mouse);
    }
}

// A row of distance, length and line width with their labels, all locked.
void wxGPanel::AddSizeRow(unsigned row, int distanceId, const char* lengthKey, int lengthId, const char* widthKey,
                          int widthId)
{
    AddControl(Label(this, "MARKSDET/DIST"), row, wxALL | ACV, true, false);
    // The distance has no zero floor, while the length and the line width below do. The width
    // field is also the one that uses the line unit instead of the length unit.
    AddSpinText(Number(this, distanceId, false, false), row, wxEXPAND | ACV | wxALL, true, false);
    AddControl(Label(this, lengthKey), row, wxALL | ACV, true, false);
    AddSpinText(Number(this, lengthId, false, true), row, wxEXPAND | ACV | wxALL, true, false);
    AddControl(Label(this, widthKey), row, wxALL | ACV, true, false);
    AddSpinText(Number(this, widthId, true, true), row, wxEXPAND | ACV | wxTOP | wxBOTTOM | wxLEFT, true, false);
}

// A sub-option is a choice of the kind itself and not one of the common values, so it goes in
// neither list and the lock does not hide it.
void wxGPanel::AddSubOption(unsigned row, int id, const char* key)
{
    wxVCheckBox* option = Check(this, id, Text(key));
    option->Bind(wxEVT_CHECKBOX, &wxGPanel::OnSubOptionCheck, this);
    AddControl(option, row, wxALL | ACV, false, false);
}

void wxGPanel::BuildTrimContent()
{
    wxVCheckBox* inside = Check(this, 6597, Text("MARKSDET/TRIMINSIDE"));
    inside->SetToolTip(Text("MARKSDET/TRIMINSIDETIP"));
    AddControl(inside, 0, wxALL | ACV, false, false);
    // Registers both wordings of the check box and its tooltip with the palette, which switches
    // between them. A box that stands in no palette keeps the first pair.
    if (wxFrPanel* palette = GetPalette())
        palette->AddLabelChange(inside, Text("MARKSDET/TRIMINSIDE"), Text("MARKSDET/TRIMAROUNDPOSITIONS"),
                                Text("MARKSDET/TRIMINSIDETIP"), Text("MARKSDET/TRIMAROUNDPOSITIONSTIP"));
    // Lock ids follow the group id plus 100, here 7038 and 7138. The true asks for a stretch in
    // front, which pushes the button to the right end of the row.
    AddLockButton(7138, true);
    AddColourRow(6601, 6602, 6603, 6604, 6634, 6703, 1);
    AddSizeRow(2, 6784, "MARKSDET/LEN", 6785, "MARKSDET/WIDTH", 6818);
}

void wxGPanel::BuildCentreContent()
{
    AddLockButton(7139, true);
    AddColourRow(6605, 6606, 6607, 6608, 6635, 6704, 1);
    AddSizeRow(2, 6786, "MARKSDET/LEN", 6787, "MARKSDET/WIDTH", 6819);
    AddSubOption(3, 6590, "MARKSDET/CENTRESHEET");
    AddSubOption(3, 6591, "MARKSDET/CENTREPAGE");
    AddSubOption(3, 6592, "MARKSDET/CENTREGAPS");
}

void wxGPanel::BuildRegistrationContent(bool inside)
{
    // The arrays run in step: index i gives the radio button, the picture beside it and the image.
    // For the outer marks, index 1 is radio 6916 with picture 7785 and IDB_MARK2.
    const int radios[3] = {inside ? 6911 : 6915, inside ? 6912 : 6916, inside ? 6913 : 6917};
    const int pictures[3] = {inside ? 7787 : 7784, inside ? 7788 : 7785, inside ? 7789 : 7786};
    const char* names[3] = {"IDB_MARK1", "IDB_MARK2", "IDB_MARK3"};
    AddSpacer(0, GetHiDpiScaled(6), true);
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
            AddSpacer(0, GetHiDpiScaled(10), false);
        // The first of the three opens the group, so the outer and the inside marks keep separate
        // choices. The label is empty because the picture next to it takes its place.
        AddControl(Radio(this, radios[i], wxString(), i == 0), 0, ACV | wxLEFT, false, false);
        wxStaticBitmap* picture = Picture(this, pictures[i], names[i]);
        picture->Bind(wxEVT_LEFT_DOWN, &wxGPanel::OnPictureClick, this);
        AddControl(picture, 0, ACV | wxTOP, false, false, 1);
    }
    AddSpacer(0, GetHiDpiScaled(8), false);
    // The first spacer of the row already stretches, so the lock button asks for no stretch of its
    // own.
    AddLockButton(inside ? 7141 : 7140, false);
    AddColourRow(inside ? 6617 : 6613, inside ? 6618 : 6614, inside ? 6619 : 6615, inside ? 6620 : 6616,
                 inside ? 6638 : 6637, inside ? 6707 : 6706, 1);
    if (inside)
    {
        // The distance counts only in a free layout (the hide flag).
        AddControl(Label(this, "MARKSDET/DIST"), 2, wxALL | ACV, true, true);
        AddSpinText(Number(this, 6790, false, true, 55), 2, wxALL | ACV, true, true);
        AddControl(Label(this, "MARKSDET/INSIZE"), 2, wxALL | ACV, true, false);
        AddSpinText(Number(this, 6791, false, true, 55), 2, wxALL | ACV, true, false);
        AddControl(Label(this, "MARKSDET/REGLINEWIDTH"), 2, wxALL | ACV, true, false);
        AddSpinText(Number(this, 6821, true, true, 55), 2, ACV | wxTOP | wxBOTTOM | wxLEFT, true, false);
        AddSubOption(3, 6575, "MARKSDET/INEDGEPAGE");
        AddSubOption(3, 6576, "MARKSDET/INCENTREPAGE");
        return;
    }
    // From here on come the outer marks alone; the inside marks have returned with a row 2 and row
    // 3 of their own.
    AddControl(Label(this, "MARKSDET/DIST"), 2, wxALL | ACV, true, false);
    AddSpinText(Number(this, 6789, false, false), 2, wxEXPAND | ACV | wxALL, true, false);
    AddControl(Label(this, "MARKSDET/REGSIZE"), 2, wxALL | ACV, true, false);
    AddSpinText(Number(this, 6788, false, true), 2, wxEXPAND | ACV | wxALL, true, false);
    AddControl(Label(this, "MARKSDET/REGLINEWIDTH"), 2, wxALL | ACV, true, false);
    AddSpinText(Number(this, 6820, true, true), 2, wxEXPAND | ACV | wxTOP | wxBOTTOM | wxLEFT, true, false);
    AddSubOption(3, 6573, "MARKSDET/REGCENTRESHEET");
    AddSubOption(3, 6572, "MARKSDET/REGEDGESHEET");
    AddSubOption(3, 6571, "MARKSDET/REGCENTREPAGE");
}

void wxGPanel::BuildBleedContent()
{
    AddSpacer(0, GetHiDpiScaled(5), false);
    AddControl(Check(this, 6577, Text("MARKSDET/BYBLEED")), 0, wxALL | ACV, false, false);
    AddLockButton(7142, true);
    AddColourRow(6609, 6610, 6611, 6612, 6636, 6705, 1);

    auto* distances = new wxTextPanel(this, 7027, Text("MARKSDET/DISTTRIMBLEED"), 0, false, -1, true);
    const int width = ScaleForFont(60, 0.9f);
    const struct
    {
        int id;
        const char* key;
    } sides[] = {{6794, "MARKSDET/TOP"}, {6795, "MARKSDET/BOTTOM"}, {6796, "MARKSDET/LEFT"}, {6797, "MARKSDET/RIGHT"}};
    for (const auto& side : sides)
        distances->AddSpinRow(side.id, -1, Text(side.key), width, LengthUnitNow(), 3, false, true);
    distances->SetToolTipAll(Text("MARKSDET/DISTTRIMBLEEDTIP"));
    // The four distances are on the hide list but not on the lock list: locking the kind leaves
    // them visible, and the hide flag takes them away.
    AddControl(distances, 2, ACV | wxALL, false, true);

    // The stretch and the one-pixel line are wrapped in a sizer so that the lists can hold them as
    // one item. It is on both lists, because the line divides the distances, which the hide flag
    // removes, from the line panel, which the lock removes.
    auto* separator = new wxBoxSizer(wxHORIZONTAL);
    separator->AddStretchSpacer(1);
    auto* line = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL,
                                  wxS("staticLine"));
    line->SetMinSize(wxSize(1, -1));
    separator->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, GetHiDpiScaled(2));
    AddSizer(separator, 2, wxEXPAND, true, true);
    // This second stretch is on the hide list alone, so unlike the separator it is not tied to the
    // lock and goes together with the distances.
    auto* stretch = new wxBoxSizer(wxHORIZONTAL);
    stretch->AddStretchSpacer(1);
    AddSizer(stretch, 2, wxEXPAND, false, true);

    auto* linePanel = new wxTextPanel(this, wxID_ANY, Text("MARKSDET/LINE"), 0, false, -1, false);
    SpinText* length = linePanel->AddSpinRow(6793, -1, Text("MARKSDET/LINELEN"), width, LengthUnitNow(), 3, false, true);
    SpinText* lineWidth =
        linePanel->AddSpinRow(6822, -1, Text("MARKSDET/LINEWIDTH"), width, LineUnitNow(), 3, false, true);
    // AddSpinRow returns the field it made; a null is passed over instead of being used.
    for (SpinText* field : {length, lineWidth})
        if (field)
            field->SetMin(0, true);
    AddControl(linePanel, 2, ACV | wxTOP | wxBOTTOM | wxLEFT, true, false);
}

void wxGPanel::BuildCentreLineContent()
{
    AddLockButton(7149, true);
    // The show-on id is 0 because each of the two lines below has a button of its own in place of
    // a common one.
    AddColourRow(6621, 6622, 6623, 6624, 6639, 0, 1);
    const struct
    {
        int check;
        const char* key;
        int button;
        unsigned row;
    } lines[] = {{6587, "MARKSDET/CLVERT", 6708, 2}, {6588, "MARKSDET/CLHOR", 6709, 3}};
    for (size_t i = 0; i < 2; ++i)
    {
        AddSubOption(lines[i].row, lines[i].check, lines[i].key);
        wxVSmallButton* showOn = SmallButton(this, lines[i].button, "CUSTOM/SHOWON", false);
        RegisterWindow(showOn);
        showOn->SetToolTip(Text("CUSTOM/SHOWONTIP"));
        AddControlRight(showOn, lines[i].row, ACV | wxTOP | wxBOTTOM, false);
        // The index of the line is also its slot: 0 for the vertical line's button 6708, 1 for the
        // horizontal line's 6709.
        showOnButtons[i] = showOn;
    }
    AddControl(Label(this, "MARKSDET/CLDIST"), 4, wxALL | ACV, false, false);
    AddSpinText(Number(this, 6800, false, false), 4, wxALL | ACV, false, false);
    AddSpacer(4, GetHiDpiScaled(10), false);
    AddControl(Label(this, "MARKSDET/CLWIDTH"), 4, wxALL | ACV, false, false);
    AddSpinText(Number(this, 6824, true, false), 4, wxALL | ACV, false, false);
}

// ---- strip, bars, information text, cut marks and custom PDF ----

void wxGPanel::AddSideRadios(int firstId, int lockId)
{
    AddSpacer(0, GetHiDpiScaled(6), true);
    const char* keys[4] = {"MARKSDET/LEFT", "MARKSDET/RIGHT", "MARKSDET/TOP", "MARKSDET/BOTTOM"};
    for (int i = 0; i < 4; ++i)
        AddControl(Radio(this, firstId + i, Text(keys[i]), i == 0), 0, ACV | wxTOP | wxBOTTOM, true, false);
    AddSpacer(0, ScaleForFont(2, 0.6f), false);
    AddLockButton(lockId, false);
}

void wxGPanel::BuildStripContent()
{
    AddSideRadios(6905, 7143);
    const int flags = wxALL | ACV;
    // Opens the group of the strip's sources. The four radio buttons made after it, 6919 to 6922,
    // join it although they are spread over rows 1 and 2.
    AddControl(Radio(this, StandardStrip, wxString(), true), 1, flags, false, false);
    wxStaticBitmap* standard = Picture(this, 7822, "IDB_LISTA1");
    standard->Bind(wxEVT_LEFT_UP, &wxGPanel::OnStripPictureClick, this);
    AddControl(standard, 1, flags, false, false);
    AddSpacer(1, GetHiDpiScaled(10), false);
    AddControl(Radio(this, SpotStrip, wxString(), false), 1, flags, false, false);
    wxStaticBitmap* spot = Picture(this, 7823, "IDB_LISTA1");
    spot->Bind(wxEVT_LEFT_UP, &wxGPanel::OnStripPictureClick, this);
    AddControl(spot, 1, flags, false, false);
    auto* spotText = new wxStaticText(this, 7824, Text("MARKSDET/STRIPSPOT"));
    // The text belongs to the spot strip and shares the handler of the pictures, which treats
    // every id but 7822 as the spot strip.
    spotText->Bind(wxEVT_LEFT_UP, &wxGPanel::OnStripPictureClick, this);
    AddControl(spotText, 1, flags, false, false);
    AddSpacer(1, GetHiDpiScaled(10), false);
    wxVRadioButton* fromPdf = Radio(this, StripFromPdf, Text("MARKSDET/CUSTOMSTRIP"), false);
    // The handler does not skip the event, so the choice does not travel on to the parents as an
    // ordinary command; the handler talks to the controller itself.
    fromPdf->Bind(wxEVT_RADIOBUTTON, &wxGPanel::OnCustomStripRadio, this);
    AddControl(fromPdf, 1, flags, false, false);
    wxVSmallButton* load = SmallButton(this, 6699, "MARKSDET/LOADSTRIP", true);
    load->Bind(wxEVT_BUTTON, &wxGPanel::OnLoadStrip, this);
    AddControl(load, 1, flags, false, false);
    AddControl(Radio(this, 6921, Text("MARKSDET/INFOONLYSPOT"), false), 2, flags, false, false);
    AddControl(Radio(this, 6922, Text("CUSTOM/COLORK") + wxS(" ") + Text("MARKSDET/STRIPSPOT"), false), 2, flags,
               false, false);
}

void wxGPanel::BuildBarContent(bool colour)
{
    AddSideRadios(colour ? 6893 : 6897, colour ? 7144 : 7145);
}

void wxGPanel::BuildInfoContent()
{
    // The font button is placed before the side radio buttons, whose leading spacer stretches.
    // That keeps it at the left end of row 0 while they move to the right.
    wxVSmallButton* font = SmallButton(this, 6700, "CUSTOM/FONT", true);
    font->Bind(wxEVT_BUTTON, &wxGPanel::OnFontButton, this);
    AddControl(font, 0, wxALL | ACV, false, false);
    AddSideRadios(6901, 7146);
    AddColourRow(6625, 6626, 6627, 6628, 0, 6710, 1);

    AddControl(Check(this, 6586, Text("MARKSDET/INFONAME")), 2, wxALL | ACV, false, false);
    AddControl(Check(this, 6585, Text("MARKSDET/INFOTEXT")), 2, wxALL | ACV, false, false);
    // Without wxTE_PROCESS_ENTER the control would not send the Enter event that commits the text.
    // Losing the focus commits it as well.
    auto* text = new wxVTextCtrl(this, 6971, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER, true);
    text->Bind(wxEVT_TEXT_ENTER, &wxGPanel::OnInfoTextEnter, this);
    text->Bind(wxEVT_KILL_FOCUS, &wxGPanel::OnInfoTextKillFocus, this);
    AddControl(text, 2, wxEXPAND | ACV | wxTOP | wxBOTTOM | wxLEFT, false, false);
    infoText = text;

    // A grid of three rows and two columns, filled row by row: the two number check boxes come
    // first, then a spacer and a radio button twice. The spacers occupy the first column so that
    // both radio buttons stand under the \"from\" box.
    auto* numbering = new wxFlexGridSizer(3, 2, 3, 3);
    numbering->Add(Check(this, 6583, Text("MARKSDET/INFONUM")), 0, ACV);
    auto* from = new wxBoxSizer(wxHORIZONTAL);
    from->Add(Check(this, 6584, Text("MARKSDET/INFONUMFROM")), 0, ACV);
    auto* first = new SpinText(this, 6857, UnitNone, 0, GetHiDpiScaled(40), true, true);
    first->SetMin(0, true);
    first->SetToolTip(Text("MARKSDET/INFOTIP"));
    from->Add(first, 0, ACV | wxLEFT, GetHiDpiScaled(3));
    numbering->Add(from, 0, ACV);
    numbering->AddStretchSpacer(1);
    wxVRadioButton* equal = Radio(this, 6923, Text("MARKSDET/INFOAREQUAL"), true);
    numbering->Add(equal, 0, wxALL | ACV);
    numbering->AddStretchSpacer(1);
    wxVRadioButton* unequal = Radio(this, 6924, Text("MARKSDET/INFOARNOEQUAL"), false);
    numbering->Add(unequal, 0, wxALL | ACV);
    // The two radio buttons sit inside the numbering sizer, which is placed as one item. The
    // two-sided list names them separately, so they can be handled without the rest of the
    // numbering.
    AddTwoSidedControl(equal);
    AddTwoSidedControl(unequal);
    AddSizer(numbering, 5, wxALL | ACV, false, false);

    AddControl(Check(this, 6582, Text("MARKSDET/INFOCOLOR")), 7, wxALL | ACV, false, false);
    // Opens a new group, so the colour choice is independent of the equal and unequal pair above.
    AddControl(Radio(this, 6910, Text("MARKSDET/INFOCMYK"), true), 7, wxALL | ACV, false, false);
    AddControl(Radio(this, 6909, Text("MARKSDET/INFOCMYKSPOT"), false), 7, wxALL | ACV, false, false);
    AddControl(Radio(this, 6914, Text("MARKSDET/INFOONLYSPOT"), false), 7, wxALL | ACV, false, false);
    // The highest row this box uses. Placement into a row that does not exist does nothing, so the
    // box needs at least ten rows, 0 to 9, or this control is not placed.
    AddControl(Check(this, 6581, Text("MARKSDET/INFODATE")), 9, wxALL | ACV, false, false);
}

void wxGPanel::BuildCornerContent(bool cutMarks)
{
    // The built check in BuildContent keeps this to one allocation per box.
    corners = new CornerControls;
    const int radios[4] = {cutMarks ? 6925 : 6931, cutMarks ? 6926 : 6932, cutMarks ? 6927 : 6933,
                           cutMarks ? 6928 : 6934};
    const int labels[4] = {cutMarks ? 6974 : 6978, cutMarks ? 6975 : 6979, cutMarks ? 6976 : 6980,
                           cutMarks ? 6977 : 6981};
    const char* keys[4] = {"MARKSDET/LEFTTOP", "MARKSDET/RIGHTTOP", "MARKSDET/LEFTBOTTOM", "MARKSDET/RIGHTBOTTOM"};
    // The slots let the loop store each button in its named member. All four arrays run in the
    // order left top, right top, left bottom, right bottom; changing one alone would put a label
    // or an id on the wrong corner.
    wxRadioButton** slots[4] = {&corners->leftTop, &corners->rightTop, &corners->leftBottom, &corners->rightBottom};
    const wxString alignTip = Text("MARKSDET/CUTMARKALIGNTIP");
    AddSpacer(0, GetHiDpiScaled(6), true);
    for (int i = 0; i < 4; ++i)
    {
        wxVRadioButton* radio = Radio(this, radios[i], wxString(), i == 0);
        radio->SetToolTip(alignTip);
        *slots[i] = radio;
        AddControl(radio, 0, ACV | wxTOP | wxBOTTOM, true, false, 1);
        auto* label = new wxWrapText(this, labels[i], Text(keys[i]), true);
        label->SetToolTip(alignTip);
        // The right border sets the gap to the next corner: 11 after the first three labels and 8
        // after the last, where the lock button's spacer follows.
        AddControl(label, 0, ACV | wxRIGHT, true, false, i == 3 ? 8 : 11);
    }
    AddSpacer(0, ScaleForFont(2, 0.6f), false);
    AddLockButton(cutMarks ? 7147 : 7148, false);

    const int width = ScaleForFont(60, 0.9f);
    if (cutMarks)
    {
        AddColourRow(6629, 6630, 6631, 6632, 0, 0, 1);
        corners->sizePanel = new wxTextPanel(this, wxID_ANY, Text("MARKSDET/CUTMARKSIZE"), 0, false, -1, false);
        // The second argument is an id of the row's own, where the bleed box passes -1. The rows
        // of the corner boxes need one because their labels change with the chosen corner.
        SpinText* sizeFields[2] = {
            corners->sizePanel->AddSpinRow(6801, 7542, Text("MARKSDET/CUTMARKWIDTH"), width, LengthUnitNow(), 3, false,
                                           true),
            corners->sizePanel->AddSpinRow(6802, 7543, Text("MARKSDET/CUTMARKHEIGHT"), width, LengthUnitNow(), 3,
                                           false, true)};
        for (SpinText* field : sizeFields)
            if (field)
                field->SetMin(0, true);

        // The type column: its radio buttons line up with the size rows.
        auto* type = new wxBoxSizer(wxVERTICAL);
        type->Add(new wxStaticText(this, wxID_ANY, Text("MARKSDET/CUTMARKTYPE")), 0, wxBOTTOM, GetHiDpiScaled(1));
        auto* choices = new wxFlexGridSizer(0, 2, GetHiDpiScaled(1), 0);
        // The heights of the two size fields set the heights of the type rows; a missing field
        // counts as 0.
        const int rowHeights[2] = {sizeFields[0] ? sizeFields[0]->GetBestSize().y : 0,
                                   sizeFields[1] ? sizeFields[1]->GetBestSize().y : 0};
        // Each type is a group of its own: the refresh keeps them exclusive.
        choices->Add(Radio(this, 6929, Text("MARKSDET/CUTMARKRECTANGLE"), true), 0, ACV | wxBOTTOM, 1);
        // An empty cell in the second column, as tall as the size field beside it. With a field 24
        // pixels high the grid row is at least 24 high too, so the radio button stays level with
        // its size row.
        choices->Add(0, rowHeights[0]);
        choices->Add(Radio(this, 6930, Text("MARKSDET/CUTMARKANGLE"), true), 0, ACV | wxBOTTOM, 1);
        choices->Add(0, rowHeights[1]);
        type->Add(choices, 0);
        // The type column and the size panel are both aligned to the bottom, which the matching
        // row heights rely on.
        AddSizer(type, 2, wxALIGN_BOTTOM | wxALL, false, false);
        AddControl(corners->sizePanel, 2, wxALIGN_BOTTOM | wxALL, false, false);
        corners->distancePanel = new wxTextPanel(this, wxID_ANY, Text("MARKSDET/CUTMARKDIST"), 0, false, -1, false);
        // Right and top are the starting labels for cut marks; the custom PDF starts with left and
        // bottom. They stand until a corner has been shown.
        corners->distancePanel->AddSpinRow(6803, 7486, Text("MARKSDET/SHEETDISTRIGHT"), width, LengthUnitNow(), 3,
                                           false, true);
        corners->distancePanel->AddSpinRow(6804, 7487, Text("MARKSDET/SHEETDISTTOP"), width, LengthUnitNow(), 3,
                                           false, true);
        AddControl(corners->distancePanel, 2, wxALIGN_BOTTOM | wxALL, false, false);
        AddSpacer(2, GetHiDpiScaled(5), false);
        auto* onBack = new wxBoxSizer(wxHORIZONTAL);
        // The check box has no text of its own. Its label is the separate control 6973, and the
        // sizer keeps the two together as one item.
        onBack->Add(Check(this, 6596, wxString()), 0, ACV);
        onBack->Add(new wxWrapText(this, 6973, Text("MARKSDET/CUTMARKONBACK"), true), 0, ACV | wxLEFT,
                    ScaleForFont(2, 0.6f));
        AddSizer(onBack, 2, wxALL, false, false);
        return;
    }

    AddControl(new wxStaticText(this, wxID_ANY, Text("MARKSDET/CUSTPDFNAME")), 1, wxALL | ACV, false, false);
    auto* name = new wxVStaticText(this, 6972, wxString());
    RegisterWindow(name);
    // Starts from the box's own font and changes the weight alone, so the file name keeps the face
    // and size of the other labels.
    wxFont bold = GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    name->SetFont(bold);
    AddControl(name, 1, wxALL | ACV, false, false);
    AddSpacer(1, GetHiDpiScaled(5), false);
    wxVSmallButton* load = SmallButton(this, 6701, "MARKSDET/LOADSTRIP", true);
    load->Bind(wxEVT_BUTTON, &wxGPanel::OnLoadCustomPdf, this);
    if (const auto& limit = GetMarkBoxHooks().limitMinHeight)
        limit(load);
    AddControl(load, 1, wxALL | ACV, false, false);
    corners->distancePanel = new wxTextPanel(this, wxID_ANY, Text("MARKSDET/CUSTPDFDIST"), 0, false, -1, false);
    corners->distancePanel->AddSpinRow(6805, 7488, Text("MARKSDET/SHEETDISTLEFT"), width, LengthUnitNow(), 3, false,
                                       true);
    corners->distancePanel->AddSpinRow(6806, 7489, Text("MARKSDET/SHEETDISTBOTTOM"), width, LengthUnitNow(), 3, false,
                                       true);
    AddControl(corners->distancePanel, 2, wxALL | ACV, false, false);
    AddSpacer(2, GetHiDpiScaled(10), false);
    AddControl(Check(this, 6595, Text("MARKSDET/CUSTPDFMIRROR")), 2, wxALL, false, false);
}

// ---- handlers ----

void wxGPanel::OnPictureClick(wxMouseEvent& event)
{
    auto* picture = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!picture)
        return;
    for (const PictureRadio& pair : PictureRadios)
    {
        if (pair.picture != picture->GetId())
            continue;
        auto* radio = dynamic_cast<wxVRadioButton*>(LookupWindow(pair.radio));
        if (!radio)
            return;
        wxCommandEvent click(wxEVT_RADIOBUTTON, pair.radio);
        click.SetEventObject(radio);
        click.SetInt(1);
        // Sent from the picture, the event climbs through the box to the handlers above it, as
        // command events do.
        picture->ProcessWindowEvent(click);
        return;
    }
}

void wxGPanel::OnStripPictureClick(wxMouseEvent& event)
{
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    CProstredi* controller = Controller();
    if (!window || !controller || !Current())
        return;
    // Any id but 7822 means the spot strip, which covers both its picture (7823) and its text
    // (7824).
    controller->DoImpositionCommand(window->GetId() == 7822 ? StandardStrip : SpotStrip, 1, true, true);
}

// Uses the stored strip file when it still exists and otherwise asks for one. A file chosen in the
// dialog reaches the controller through the value event, so no command is sent on that path.
void wxGPanel::OnCustomStripRadio(wxCommandEvent& event)
{
    CProstredi* controller = Controller();
    Montaz* current = Current();
    if (!controller || !current)
        return;
    const wxString path = current->GetMarksTextValue(StripPdfCode);
    if (!path.empty() && wxFileExists(path))
    {
        // The file is loaded before the command, so the job has the strip PDF when the imposition
        // switches to it.
        controller->GetJob()->LoadStripPdf(path);
        controller->DoImpositionCommand(StripFromPdf, event.IsChecked() ? 1 : 0, true, true);
        return;
    }
    if (!ChooseMarkFile(this, Text("MARKSDET/STRIPSELECT"), path, StripPdfCode))
        controller->UpdateToolbars(0);
}

// Asks for a file even when the stored one exists, with that path as the starting point. Only an
// accepted choice also switches the strip to the PDF source.
void wxGPanel::OnLoadStrip(wxCommandEvent&)
{
    CProstredi* controller = Controller();
    Montaz* current = Current();
    if (!controller || !current)
        return;
    if (ChooseMarkFile(this, Text("MARKSDET/STRIPSELECT"), current->GetMarksTextValue(StripPdfCode), StripPdfCode))
        controller->DoImpositionCommand(StripFromPdf, 1, true, true);
}

void wxGPanel::OnStripCheck(wxCommandEvent& event)
{
    // Skipped first, so the ordinary enable command goes on whatever happens below. The rest
    // matters only when the strip is being turned on and its source is the PDF.
    event.Skip();
    CProstredi* controller = Controller();
    Montaz* current = Current();
    bool fromPdf = false;
    if (!event.IsChecked() || !controller || !current || !current->GetCommandCheck(StripFromPdf, fromPdf) ||
        !fromPdf)
        return;
    const wxString path = current->GetMarksTextValue(StripPdfCode);
    if (!path.empty() && wxFileExists(path))
    {
        controller->GetJob()->LoadStripPdf(path);
        return;
    }
    if (ChooseMarkFile(this, Text("MARKSDET/STRIPSELECT"), path, StripPdfCode))
        return;
    // Without its file the strip falls back to the standard one.
    controller->UpdateToolbars(0);
    wxString undoText;
    bool pushUndo = false;
    current->ExecuteCommand(StandardStrip, true, undoText, pushUndo);
}

// Decides whether the box's normal switch may run. Turning off, or having no imposition, passes
// the event on; an existing file is loaded first and then the event is passed on. When a file has
// to be chosen the event is not skipped, and the handler settles the state itself.
void wxGPanel::OnCustomPdfCheck(wxCommandEvent& event)
{
    CProstredi* controller = Controller();
    Montaz* current = Current();
    if (!event.IsChecked() || !controller || !current)
    {
        event.Skip();
        return;
    }
    const wxString path = current->GetMarksTextValue(CustomPdfCode);
    if (!path.empty() && wxFileExists(path))
    {
        controller->GetJob()->LoadMarksPdf(path);
        event.Skip();
        return;
    }
    // The stored path is empty or its file is gone, so the dialog starts without one.
    if (!ChooseMarkFile(this, Text("MARKSDET/PDFSELECT"), wxString(), CustomPdfCode))
    {
        // Nothing was chosen, so the tick the click has just set is taken back and value is
        // brought in line with it. The event stops here and the kind is not turned on.
        if (wxCheckBox* kind = GetCheckBox())
            kind->SetValue(false);
        value = false;
        return;
    }
    // The file is loaded and the kind on: the box's own switch follows at
    // once, without a second undo step.
    value = true;
    // Looked up again because the dialog and the handling of the value event have run since the
    // first lookup.
    if ((current = Current()) != nullptr)
    {
        wxString undoText;
        bool pushUndo = false;
        current->ExecuteCommand(CustomPdfCheck, true, undoText, pushUndo);
    }
}

// The answer is not needed: the value event alone carries the new path, and unlike the strip
// button no command follows.
void wxGPanel::OnLoadCustomPdf(wxCommandEvent&)
{
    if (Montaz* current = Current())
        ChooseMarkFile(this, Text("MARKSDET/PDFSELECT"), current->GetMarksTextValue(CustomPdfCode), CustomPdfCode);
}

// Sends the field's text under the field's id, 6971, but with the box as the object. The text is
// not compared with the last one sent, so pressing Enter and then leaving the field sends it
// twice.
void wxGPanel::CommitInfoText()
{
    if (!infoText)
        return;
    DataVstup record(infoText->GetValue(), InfoTextCode, 0, false);
    wxCommandEvent event(wxEVT_PALETTE_VALUE, 6971);
    event.SetEventObject(this);
    event.SetClientObject(&record);
    ProcessWindowEvent(event);
    event.SetClientObject(nullptr);
}

void wxGPanel::OnInfoTextEnter(wxCommandEvent&) { CommitInfoText(); }

void wxGPanel::OnInfoTextKillFocus(wxFocusEvent& event)
{
    CommitInfoText();
    // Focus events have to be skipped, or the native text control does not finish its own handling
    // of the loss of focus.
    event.Skip();
}

void wxGPanel::OnFontButton(wxCommandEvent& event)
{
    Montaz* current = Current();
    if (!current)
        return;
    busy = true;
    const Krizky& marks = current->GetKrizky();
    // The model's codes are turned into wxWidgets values here and back again after the dialog: 92
    // becomes bold, 91 light, and any other weight code normal.
    const bool italic = marks.infofontstyle == FontItalic;
    const int weight = marks.infofontweight == FontBold ? wxFONTWEIGHT_BOLD
                       : marks.infofontweight == FontLight ? wxFONTWEIGHT_LIGHT
                                                            : wxFONTWEIGHT_NORMAL;
    wxFont font(wxFontInfo(marks.infofontsize).FaceName(marks.infofont).Italic(italic).Weight(weight));
    double size = marks.infofontsize;
    if (ChooseReplacementFont(0, font, marks.infofont, size, italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL,
                              weight, false, Text("SELFONT/TITLE")))
    {
        const int chosenWeight = font.GetNumericWeight();
        // Maps the numeric weight onto the three codes the model knows: 300 gives 91, 400 and 500
        // give 90, and 600 or 700 give 92. Weights in between are not kept.
        const int weightCode = chosenWeight <= 300 ? FontLight : chosenWeight <= 599 ? FontNormal : FontBold;
        // FontNormal serves as both a style and a weight code, so an upright font of normal weight
        // sends 90 twice.
        const int styleCode = font.GetStyle() == wxFONTSTYLE_ITALIC ? FontItalic : FontNormal;
        // The font's own point size wins when it is positive. Otherwise size is rounded to the
        // nearest whole point: 9.6 gives 10 and 9.4 gives 9.
        const int points = font.GetPointSize() > 0 ? font.GetPointSize() : static_cast<int>(size + 0.5);
        DataVstup record(font.GetFaceName(), InfoFontCode, points, false, styleCode, weightCode);
        wxCommandEvent command(wxEVT_PALETTE_VALUE, 0);
        // The event is processed by the box, but its object is the control that was pressed,
        // unlike the file and text events, which name the box.
        command.SetEventObject(event.GetEventObject());
        command.SetClientObject(&record);
        ProcessWindowEvent(command);
        command.SetClientObject(nullptr);
    }
    busy = false;
}
