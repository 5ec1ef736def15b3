// The custom-mark editor page: its frame (rows, tracking, slots), the
// header with the selector, the kinds row and the placement sections.

#include "wxEditorZnacek.h"

#include "CProstredi.h"
#include "CustomMark.h"
#include "wxCustMarkSave.h"
#include "wxCustMarkType.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "LengthUnit.h"
#include "MarkEditorPictures.h"
#include "NumberText.h"
#include "SpinText.h"
#include "TextTable.h"
#include "wxIPanel.h"
#include "wxRBPanel.h"
#include "wxRBitmap.h"
#include "wxSmallText.h"
#include "wxTPanel.h"
#include "wxTextPanel.h"
#include "wxVComboCtrl.h"
#include "wxWarnBitmap.h"
#include "wxWrapText.h"
#include "wxZarovnani.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include <algorithm>

namespace
{

// The three lowest mode bits, given with each tracked item here, so that the kind mask alone tells
// the items apart.
constexpr int AllModes = 7;
// Sections shown with the guide tool too, and those for marks only.
constexpr int WithGuides = 0x3FFFFFFF;
// Differs from WithGuides only in bit 29 (0x20000000), which therefore stands for the guide tool.
// The mark kinds 2 to 1024 lie inside both masks.
constexpr int MarksOnly = 0x1FFFFFFF;
// Bit 30 lies outside both masks above, so it can be added to a mask without touching its kinds:
// MarksOnly with it gives 0x5FFFFFFF.
constexpr int AskController = 0x40000000;

wxString T(const char* key) { return GetTextForKey(wxString::FromUTF8(key)); }

// Kinds in the order the selector measures them first.
constexpr int MeasuredKinds[] = {4, 16, 8, 32, 128, 64, 2, 512, 256, 1024};

} // namespace

// Keeps only a reference, so the palette has to outlive the editor. The page itself is made by
// Build, which must run before the row helpers are used.
wxEditorZnacek::wxEditorZnacek(wxIPanel& palette) : palette(palette) {}

// ---- frame of the page ----

void wxEditorZnacek::Track(wxObject* object, int mask)
{
    // A mask of 0 leaves the object unregistered; the caller then tracks something inside it
    // instead, as the moving row in BuildDistance does.
    if (mask)
        content->TrackPageItem(object, AllModes, mask);
}

// Appends a row to the given sizer, or to the page column when into is null, and registers it
// under the mask. A negative rowBorder takes the page border, so Build must have set column and
// border first.
wxBoxSizer* wxEditorZnacek::Row(int mask, wxSizer* into, int rowBorder)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    (into ? into : column)->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, rowBorder < 0 ? border : rowBorder);
    Track(row, mask);
    return row;
}

// The mask should match the section that follows, or a line would stay behind when its section
// hides. The line before BuildSize, for example, has the same 1662 as the size row.
void wxEditorZnacek::Separator(int mask)
{
    auto* line = new wxStaticLine(content, wxID_ANY);
    column->Add(line, 0, wxEXPAND | wxTOP, border);
    Track(line, mask);
}

// The map keeps a plain pointer and does not own the sizer: the caller has to add it to a row,
// which then owns it. A second call for the same slot would replace the first entry.
wxBoxSizer* wxEditorZnacek::NewSlot(EditorSlot slot)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    slots[slot] = sizer;
    return sizer;
}

wxSizer* wxEditorZnacek::GetSlot(EditorSlot slot) const
{
    // Looks up with find because operator[] would insert an empty entry; a slot that no section
    // has made yields null.
    const auto found = slots.find(slot);
    return found == slots.end() ? nullptr : found->second;
}

wxWarnBitmap* wxEditorZnacek::Warning(wxWindow* parent, int id, const char* icon, const wxString& tip)
{
    // Goes through wxImage because the scaling is done there. The picture becomes a square of 12
    // scaled pixels, whatever its own proportions.
    wxImage picture = wxRBitmap(wxString::FromUTF8(icon)).ConvertToImage();
    const int side = GetHiDpiScaled(12);
    if (picture.IsOk())
        picture.Rescale(side, side, wxIMAGE_QUALITY_HIGH);
    // When the picture cannot be converted, the control is still made with an empty bitmap, so
    // callers get a usable window and need no null test.
    auto* warning = new wxWarnBitmap(parent, id, picture.IsOk() ? wxBitmap(picture) : wxBitmap());
    warning->SetTip(tip);
    return warning;
}

// Builds the page from top to bottom: each section appends its rows to column, so the order of the
// calls is the order on screen. The page, content, border and column come first because every
// section uses them.
void wxEditorZnacek::Build()
{
    RegisterMarkEditorPictures();
    content = palette.GetTPanel();
    border = GetHiDpiScaled(4);
    content->AddPage(2, false);
    content->SetSubMode(EditorSubMode::NoMark);
    palette.markPageBuilt = true;
    {
        // The block ends the life of the client DC before the controls are created. The font is
        // set explicitly so that the height is measured in the font the page uses.
        wxClientDC dc(content);
        dc.SetFont(content->GetFont());
        rowTextHeight = dc.GetTextExtent(T("CUSTOM/BLACK")).y;
    }
    minimumLabelWidth = ScaleForFont(40, 0.9f);
    column = new wxBoxSizer(wxVERTICAL);
    // Added while still empty and filled by the sections below. It takes the wider mask so that
    // the rows meant for the guide tool have a visible parent.
    content->AddSizer(column, 0, false, false, AllModes, 0, nullptr, WithGuides, true);

    BuildHeader();
    Separator(MarksOnly);
    BuildKindsRow();
    Separator(WithGuides);
    BuildShowOn();
    Separator(MarksOnly);
    BuildAlignment();
    Separator(WithGuides);
    BuildDistance();
    // 1662 is 2+4+8+16+32+64+512+1024, so the section is meant for every kind except 128 and 256.
    Separator(1662);
    BuildSize();
    // 1446 is 2+4+32+128+256+1024; the next mask, 1438, holds 8 and 16 in place of 32.
    Separator(1446);
    BuildColours();
    Separator(1438);
    BuildLines();
    Separator(16);
    BuildCross();
    Separator(128);
    BuildNumber();
    Separator(256);
    BuildText();
    Separator(64);
    BuildPdf();
    // 544 is 32+512. The masks are sums of kind bits, so a new kind has to be added to each sum
    // whose section it needs.
    Separator(544);
    BuildSideAndStrip();
    Separator(1024);
    BuildBarcode();
    Separator(1088);
    BuildBottom();
    Separator(14);
    BuildFreeRotation();
    column->AddSpacer(border);
    // Runs after the sections because the slots they register through NewSlot are in the map only
    // by now. The commands follow once the controls exist.
    PlaceButtons();
    BindCommands();
}

// ---- header ----

void wxEditorZnacek::BuildHeader()
{
    wxBoxSizer* top = Row(WithGuides);
    auto* selector = new wxVComboCtrl(content, 6668, T("CUSTOM/SELECTMARK"), true);
    {
        // Room for the selector's longest text of either tool.
        wxClientDC dc(selector);
        dc.SetFont(selector->GetFont());
        // A sample with five digits before the point and three after it; as it has no trailing
        // zeros, trimming does not shorten it.
        const wxString number = FormatDoubleTrim(12345.678, 3);
        const wxString suffix = GetUnitSuffix(UnitMillimetre);
        int widest = dc.GetTextExtent(T("CUSTOM/SELECTMARK")).x;
        for (const char* key : {"GUIDELINE/HORIZONTAL", "GUIDELINE/VERTICAL"})
        {
            wxString text = T(key);
            text.Replace("%1", number + suffix);
            widest = std::max(widest, dc.GetTextExtent(text).x);
        }
        // What the control needs beside its text: the window border on both sides and the
        // drop-down button.
        const int frame = 2 * selector->GetWindowBorderSize().x + selector->GetButtonSize().x;
        selector->width2 = widest + frame;
        selector->AddItem(T("CUSTOM/SELECTMARK"), -1, wxString());
        // The "99" after each name leaves room for a two-digit number when the list width is
        // calculated.
        for (int kind : MeasuredKinds)
            selector->AddItem(CustomMark::KindName(kind) + " 99", -1, wxString());
        selector->RecalcListWidth();
        // The first width also fits the popup list and is never below the second. With a widest
        // text of 150, a frame of 22 and a popup of 200, width2 is 172 and width1 is 222.
        selector->width1 = std::max(selector->width2, selector->GetPopup()->CalcWidth() + frame);
        selector->SetWidthMode(1);
    }
    selector->SetToolTip(T("CUSTOM/SELECTMARK"));
    top->Add(selector, 1, wxALIGN_CENTER_VERTICAL);

    auto* remove = new wxVBitmapButton(content, 6747, wxRBitmap("IDB_DELETE"), wxDefaultPosition, wxDefaultSize,
                                       wxBORDER_NONE, true, true);
    remove->SetBitmapPressed(wxRBitmap("IDB_DELETED"));
    remove->SetBitmapDisabled(wxRBitmap("IDB_DELETEDIS"));
    SetTipAndHelp(remove, T("CUSTOM/DELETETIP"));
    auto* confirm = new wxVBitmapButton(content, 6713, wxRBitmap("IDB_CMOK"), wxDefaultPosition, wxDefaultSize,
                                        wxBORDER_NONE, true, true);
    confirm->SetBitmapPressed(wxRBitmap("IDB_CMOKD"));
    SetTipAndHelp(confirm, T("CUSTOM/OKTIP"));
    // The buttons take the selector's height, their pictures centred.
    const int height = std::max(selector->GetBestSize().y, remove->GetBestSize().y);
    // The casts give both buttons one type, which the braced list needs. Only the height is
    // shared; each button keeps its own best width.
    for (wxWindow* button : {static_cast<wxWindow*>(remove), static_cast<wxWindow*>(confirm)})
    {
        button->SetMinSize(wxSize(button->GetBestSize().x, height));
        top->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border / 2);
    }

    // Assignment: title with the rotate-with-sheet place, then the radios of
    // the header panel, all positions, position picking and the note.
    wxBoxSizer* titleRow = Row(MarksOnly);
    auto* title = new wxWrapText(content, 6987, T("CUSTOM/ASSIGNEDTO"), true);
    title->SetHelpToolTip(T("CUSTOM/ASSIGNTIP"));
    titleRow->Add(title, 1, wxALIGN_CENTER_VERTICAL);
    // An empty place for now; a control can be put into it later through GetSlot without knowing
    // this row.
    titleRow->Add(NewSlot(EditorSlot::RotateWithSheet), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    alignmentWarning = Warning(content, wxID_ANY, "INFO", T("CUSTOM/ALIGNEDWARNING"));
    alignmentWarning->Hide();
    titleRow->Add(alignmentWarning, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);

    wxBoxSizer* assignRow = Row(MarksOnly);
    auto* group = new wxRBPanel(content, wxID_ANY);
    // The radios report as plain radio commands with their own ids.
    group->SetSendEvents(false);
    auto* groupSizer = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, const char*> assignment[] = {
        {6869, "CUSTOM/ASSIGNEDTOSHEET"}, {6871, "CUSTOM/ASSIGNEDTOTRIM"}, {6870, "CUSTOM/ASSIGNEDTOPOSITION"}};
    for (const auto& [id, key] : assignment)
    {
        // Only the first radio carries wxRB_GROUP, which opens the group that the next two join.
        // If another one is put first, this test has to change with it.
        auto* radio = new wxXRadioButton(group, id, T(key), wxDefaultPosition, wxDefaultSize,
                                         id == 6869 ? wxRB_GROUP : 0);
        SetTipAndHelp(radio, T("CUSTOM/ASSIGNTIP"));
        group->AddButton(radio);
        groupSizer->Add(radio, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, border);
    }
    group->SetSizer(groupSizer);
    assignRow->Add(group, 0, wxALIGN_CENTER_VERTICAL);

    wxBoxSizer* positionRow = Row(MarksOnly);
    auto* all = new wxVCheckBox(content, 6506, T("CUSTOM/ALLPOSITIONS"), wxDefaultPosition, wxDefaultSize, 0, true);
    SetTipAndHelp(all, T("CUSTOM/ASSIGNTIP"));
    positionRow->Add(all, 1, wxALIGN_CENTER_VERTICAL);
    auto* pick = new wxVToggleButton(content, 6507, T("CUSTOM/SELECTPOSITIONS"));
    SetTipAndHelp(pick, T("CUSTOM/SELECTPOSTIP"));
    positionRow->Add(pick, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
}

void wxEditorZnacek::BuildKindsRow()
{
    wxBoxSizer* row = Row(MarksOnly);
    wxBoxSizer* kindSlot = NewSlot(EditorSlot::KindButtons);
    row->Add(kindSlot, 0, wxALIGN_CENTER_VERTICAL);
    kindButtons = new wxCustMarkType(content, palette.GetController());
    kindSlot->Add(kindButtons, 0, wxALIGN_CENTER_VERTICAL);
    auto* line = new wxStaticLine(content, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
    row->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, border);
    wxBoxSizer* setSlot = NewSlot(EditorSlot::SavedSets);
    // The saved sets have proportion 1 at both levels and take the width that the kind buttons and
    // the line leave over.
    row->Add(setSlot, 1, wxALIGN_CENTER_VERTICAL);
    savedSets = new wxCustMarkSave(content, palette.GetController());
    savedSets->SetTip(T("CUSTOM/SAVETIP"));
    setSlot->Add(savedSets, 1, wxALIGN_CENTER_VERTICAL);
}

// ---- placement ----

void wxEditorZnacek::BuildShowOn()
{
    wxBoxSizer* titleRow = Row(MarksOnly);
    titleRow->Add(NewSlot(EditorSlot::PrintButton), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, border);
    auto* title = new wxWrapText(content, 6985, T("CUSTOM/SHOWON"), true);
    title->SetHelpToolTip(T("CUSTOM/SHOWONTIP"));
    titleRow->Add(title, 1, wxALIGN_CENTER_VERTICAL);

    wxString warningTip = T("CUSTOM/SHOWONWARNING");
    // Puts the section's own title into the text, so the tip follows the wording on screen. Both
    // warnings of this section share it.
    warningTip.Replace("%1", T("CUSTOM/SHOWON"));

    // The sides panel shows with the guide tool too: guides have sides.
    wxBoxSizer* sidesRow = Row(WithGuides);
    auto* sides = new wxRBPanel(content, 7490);
    auto* sidesSizer = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, const char*> sideRadios[] = {
        {6872, "CUSTOM/SHOWFRONT"}, {6873, "CUSTOM/SHOWBACK"}, {6874, "CUSTOM/SHOWBOTH"}};
    for (const auto& [id, key] : sideRadios)
    {
        // As with the assignment radios, the group flag belongs to the first entry of the table.
        // Here the panel keeps its default event setting.
        auto* radio = new wxXRadioButton(sides, id, T(key), wxDefaultPosition, wxDefaultSize,
                                         id == 6872 ? wxRB_GROUP : 0);
        SetTipAndHelp(radio, T("CUSTOM/SHOWONTIP"));
        sides->AddButton(radio);
        sidesSizer->Add(radio, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, border);
    }
    sides->SetSizer(sidesSizer);
    sidesRow->Add(sides, 0, wxALIGN_CENTER_VERTICAL);

    wxBoxSizer* sheetRow = Row(MarksOnly);
    auto* sheets = new wxVComboCtrl(content, 6661, T("CUSTOM/SHOWALLSHEETS"), true);
    sheets->SetToolTip(T("CUSTOM/SHOWONTIP"));
    const std::pair<const char*, int> sheetItems[] = {
        {"CUSTOM/SHOWALLSHEETS", 4},       {"CUSTOM/SHOWFIRSTSHEET", 8},     {"CUSTOM/SHOWLASTSHEET", 16},
        {"CUSTOM/SHOWFIRSTSHEETGROUP", 32}, {"CUSTOM/SHOWLASTSHEETGROUP", 64}, {"CUSTOM/SHOWCUSTOM", 128},
        {"CUSTOM/SHOWPAGE", 512}};
    // Each entry carries its value explicitly, a single bit from 4 to 512 with 256 not offered, so
    // the order of the rows can change without changing the values.
    for (const auto& [key, value] : sheetItems)
        sheets->AddItem(T(key), value, wxString());
    sheets->RecalcListWidth();
    sheetRow->Add(sheets, 1, wxALIGN_CENTER_VERTICAL);
    showOnWarning = Warning(content, 7604, "WARNING", warningTip);
    showOnWarning->Hide();
    sheetRow->Add(showOnWarning, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    // Tracked by itself as well as through its row, because the added bit makes its visibility
    // depend on more than the mark kind. The combo beside it stays with the row.
    Track(showOnWarning, MarksOnly | AskController);

    wxBoxSizer* stepRow = Row(MarksOnly);
    auto* steps = new wxTextPanel(content, 7032, T("CUSTOM/SHOWONSHEET"), 2, false, -1, true);
    // The first number is the id of the field, the second that of its label. The first sheet
    // counts from 1, while the step below may also be 0.
    steps->AddSpinRow(6842, 7010, T("CUSTOM/SHOWONSHEETFIRST"), ScaleForFont(60, 0.9f), UnitNone, 0, false, true)
        ->SetMin(1, true);
    steps->AddSpinRow(6851, 7011, T("CUSTOM/SHOWONSHEETSTEP"), ScaleForFont(60, 0.9f), UnitNone, 0, false, true)
        ->SetMin(0, true);
    steps->SetToolTipAll(T("CUSTOM/SHOWONSHEETTIP"));
    stepRow->Add(steps, 0, wxALIGN_CENTER_VERTICAL);
    Track(steps, MarksOnly | AskController);
    sheetStepWarning = Warning(content, 7605, "WARNING", warningTip);
    sheetStepWarning->Hide();
    stepRow->Add(sheetStepWarning, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    Track(sheetStepWarning, MarksOnly | AskController);
}

void wxEditorZnacek::BuildAlignment()
{
    wxBoxSizer* titleRow = Row(MarksOnly);
    auto* title = new wxVStaticText(content, 6984, T("CUSTOM/ALIGNTO"));
    SetTipAndHelp(title, T("CUSTOM/ALIGNEDTIP"));
    titleRow->Add(title, 0, wxALIGN_CENTER_VERTICAL);
    auto* booklet = new wxVBitmapToggleButton(content, 6512, wxRBitmap("BOOKLETALTER"), wxDefaultPosition,
                                              wxDefaultSize, 0, true);
    booklet->SetBitmapPressed(wxRBitmap("BOOKLETALTERD"));
    booklet->SetBitmapDisabled(wxRBitmap("BOOKLETALTERDIS"));
    SetTipAndHelp(booklet, T("CUSTOM/ALIGNONBOKLETTIP"));
    titleRow->Add(booklet, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    // The toggle has its own entry because it can be absent while the rest of the title row shows;
    // the reference text then gets its width.
    Track(booklet, MarksOnly | AskController);
    auto* reference = new wxWrapText(content, 6983, T("CUSTOM/ALIGNTOPOSITION"), true);
    reference->SetHelpToolTip(T("CUSTOM/ALIGNEDTIP"));
    titleRow->Add(reference, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    // The reference's column fits the longest of its texts; beside the
    // booklet toggle the position text gives way by the toggle's width.
    {
        wxClientDC dc(reference);
        dc.SetFont(reference->GetFont());
        reference->ComputeAlignWidth(dc, booklet->GetBestSize().x + border, 0);
    }

    wxBoxSizer* row = Row(MarksOnly);
    auto* anchor = new wxZarovnani(content, 6659, wxString(), GetHiDpiScaled(3), false);
    anchor->SetTip(T("CUSTOM/ALIGNEDTIP"));
    row->Add(anchor, 0, wxALIGN_CENTER_VERTICAL);
}

void wxEditorZnacek::BuildDistance()
{
    // Without a controller the fields fall back to millimetres. The unit is read once here, when
    // the rows are made.
    const int unit = palette.GetController() ? palette.GetController()->GetUnits() : UnitMillimetre;
    const int fieldWidth = ScaleForFont(60, 0.9f);
    wxBoxSizer* row = Row(WithGuides);
    auto* distance = new wxTextPanel(content, 7030, T("CUSTOM/DISTANCE"), 2, false, 7406, true);
    distance->AddSpinRow(6769, 7004, T("CUSTOM/X"), fieldWidth, unit, 3, false, true);
    distance->AddSpinRow(6770, 7005, T("CUSTOM/Y"), fieldWidth, unit, 3, false, true);
    distance->SetToolTipAll(T("CUSTOM/DISTANCETIP"));
    // The labels and the title reset what they name.
    const wxString resetTip = T("CUSTOM/DISTANCETIP") + "\n" + T("CUSTOM/DISTANCERESETTIP");
    // Runs after SetToolTipAll, so that the two labels and the title end up with the longer tip
    // while the fields keep the plain one.
    for (int id : {7004, 7005, 7406})
    {
        distance->SetChildToolTip(resetTip, id);
        distance->BindTitleClick(id);
    }
    row->Add(distance, 0, wxALIGN_CENTER_VERTICAL);

    auto* checks = new wxBoxSizer(wxVERTICAL);
    auto* moving = new wxVBitmapToggleButton(content, 6505, wxRBitmap("IDB_CMMOVE"), wxDefaultPosition,
                                             wxDefaultSize, 0, true);
    moving->SetBitmapPressed(wxRBitmap("IDB_CMMOVED"));
    SetTipAndHelp(moving, T("CUSTOM/VARIABLEMOVINGTIP"));
    checks->Add(moving, 0, wxBOTTOM, border / 2);
    Track(moving, MarksOnly);
    // The third state lets code show an undetermined value. Users cannot choose it by clicking,
    // since wxCHK_ALLOW_3RD_STATE_FOR_USER is not set.
    auto* background = new wxVCheckBox(content, 6519, T("CUSTOM/ONBACKGROUND"), wxDefaultPosition, wxDefaultSize,
                                       wxCHK_3STATE, true);
    SetTipAndHelp(background, T("CUSTOM/ONBACKGROUNDTIP"));
    checks->Add(background, 0);
    Track(background, MarksOnly);
    row->Add(checks, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);

    // Mask 0 keeps the row itself untracked; the panel inside it is registered below and decides
    // alone whether anything shows.
    wxBoxSizer* movingRow = Row(0);
    auto* movingPanel = new wxNFPanel(content, 7033);
    SetTipAndHelp(movingPanel, T("CUSTOM/VARIABLEMOVINGTIP"));
    auto* movingSizer = new wxBoxSizer(wxHORIZONTAL);
    auto* steps = new wxTextPanel(movingPanel, 7031, T("CUSTOM/MOVE"), 2, false, 7407, true);
    // The labels get no id of their own, so only the title, 7407, is bound for clicks here, unlike
    // in the distance panel above.
    steps->AddSpinRow(6771, -1, T("CUSTOM/X"), fieldWidth, unit, 3, false, true);
    steps->AddSpinRow(6772, -1, T("CUSTOM/Y"), fieldWidth, unit, 3, false, true);
    steps->BindTitleClick(7407);
    movingSizer->Add(steps, 0, wxALIGN_CENTER_VERTICAL);
    auto* mode = new wxVComboCtrl(movingPanel, 6667, T("CUSTOM/NEXTSHEET"), true);
    mode->AddItem(T("CUSTOM/NEXTSHEET"), 0, wxString());
    mode->AddItem(T("CUSTOM/NEXTGROUP"), 1, wxString());
    mode->RecalcListWidth();
    mode->SetToolTip(T("CUSTOM/VARIABLEMOVINGTIP"));
    movingSizer->Add(mode, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    movingPanel->SetSizer(movingSizer);
    movingRow->Add(movingPanel, 1, wxEXPAND);
    // The same value as MarksOnly | AskController.
    Track(movingPanel, 0x5FFFFFFF);
}

void wxEditorZnacek::BuildSize()
{
    const int unit = palette.GetController() ? palette.GetController()->GetUnits() : UnitMillimetre;
    wxBoxSizer* row = Row(1662);
    auto* size = new wxTextPanel(content, wxID_ANY, T("CUSTOM/SIZE"), 2, false, -1, false);
    widthField = size->AddSpinRow(6773, 7000, T("CUSTOM/WIDTH"), ScaleForFont(60, 0.9f), unit, 3, false, true);
    widthField->SetMin(0, true);
    heightField = size->AddSpinRow(6774, 7001, T("CUSTOM/HEIGHT"), ScaleForFont(60, 0.9f), unit, 3, false, true);
    heightField->SetMin(0, true);
    // Lines have no height: the row hides inside its block, which stays on
    // its page, so the field and its label go by themselves.
    content->TrackItem(heightField, false, false, AllModes, 0x40000676);
    // 0x676 is the row's 1662 (0x67E) without kind 8, so width stays for that kind while height
    // goes. The label is found by the id given to AddSpinRow and must have the same mask as its
    // field.
    if (wxWindow* heightLabel = size->FindWindow(7001))
        content->TrackItem(heightLabel, false, false, AllModes, 0x40000676);
    size->SetToolTipAll(T("CUSTOM/SIZETIP"));
    row->Add(size, 0, wxALIGN_CENTER_VERTICAL);
    auto* note = Warning(content, 7606, "INFO", T("CUSTOM/SIZEORIENTATION"));
    note->Hide();
    row->Add(note, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    // Besides the extra bit this holds 0x7E6, which leaves out kinds 8 and 16, so the note is not
    // meant for them although the size row is.
    Track(note, 0x400007E6);

    auto* followPanel = new wxNFPanel(content, 7034);
    auto* followSizer = new wxBoxSizer(wxHORIZONTAL);
    // The box has no text of its own; the caption is the separate label beside it, which takes the
    // remaining width. Both sit in one panel, so they show and hide together.
    auto* follow = new wxVCheckBox(followPanel, 6520, wxString(), wxDefaultPosition, wxDefaultSize, 0, true);
    SetTipAndHelp(follow, T("CUSTOM/SIZETRIMTIP"));
    followSizer->Add(follow, 0, wxALIGN_CENTER_VERTICAL);
    auto* followLabel = new wxWrapText(followPanel, 7013, T("CUSTOM/RECTSIZETRIM"), true);
    followLabel->SetHelpToolTip(T("CUSTOM/SIZETRIMTIP"));
    followSizer->Add(followLabel, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, border / 2);
    followPanel->SetSizer(followSizer);
    // 10 is 2+8, a subset of the size row's kinds. The row and the panel in it are both registered
    // with it and have to stay equal.
    wxBoxSizer* followRow = Row(10);
    followRow->Add(followPanel, 1, wxEXPAND);
    Track(followPanel, 10);

    auto* resetPanel = new wxNFPanel(content, 7036);
    auto* resetSizer = new wxBoxSizer(wxHORIZONTAL);
    // No pointer is kept: the panel owns the button, and later code can reach it by its id 6746.
    resetSizer->Add(new wxVButton(resetPanel, 6746, T("CUSTOM/RESETPDF"), wxDefaultPosition, wxDefaultSize, 0, true));
    resetPanel->SetSizer(resetSizer);
    // 0x660 is 32+64+512+1024. The row goes by kind alone, while the panel adds the controller bit
    // and so can be hidden even for these kinds.
    wxBoxSizer* resetRow = Row(0x660);
    resetRow->Add(resetPanel, 0);
    Track(resetPanel, 0x40000660);
}
