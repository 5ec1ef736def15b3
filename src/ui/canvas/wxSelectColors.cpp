/*
 * Edits the display colour table in a modal dialog with one grid row per entry: tick boxes and
 * pickers for line and fill, plus an example panel. Controls are found by ids computed from the
 * entry's index, which ties rows, handlers and panels together. A change passes through OnCheckBox
 * or OnColourChanged to ApplyChanges, which writes the boxes and pickers into the table, then to
 * Update, which refreshes examples, rulers and the parent's windows. Changes therefore take effect
 * at once, and OK only closes. The lines of entries 24 and 26 are view switches kept by the
 * controller, not in the table.
 */
#include "wxSelectColors.h"

#include "CProstredi.h"
#include "ColourExample.h"
#include "ColourNames.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "KitHost.h"
#include "ModalRunner.h"
#include "PredvolbyData.h"
#include "Pravitko.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "ZobrBarvy.h"
#include "wxVHelpController.h"
#include "wxVHelpProv.h"
#include "wxWrapText.h"

#include <wx/cshelp.h>
#include <wx/dcclient.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>

#include <algorithm>

namespace
{

// The two bands are used twice, for the controls of a row in AddColourRow and for the strip behind
// them in OnEraseBackground. Both places start with EvenBand and must keep alternating in step, or
// the controls stand out from their strip.
const wxColour EvenBand(233, 233, 233);
const wxColour OddBand(247, 247, 247);
const wxColour HeaderBand(210, 210, 210);
const wxColour ExampleBackground(235, 255, 255);

// Indices into the display colour table. The handlers treat these entries specially, so each must
// match the index of its row in Sections().
constexpr int GuideLine = 24;
constexpr int SelectedGuideLine = 25;
constexpr int PositionsLine = 26;
constexpr int LineError = 27;
constexpr int PageNumber = 31;
constexpr int SelectedPosition = 9;
// Ids of windows that this dialog does not create. They are looked up when needed and passed over
// when absent.
constexpr int NavigatorLinesBox = 6557;
constexpr int HorizontalRuler = 7390;
constexpr int VerticalRuler = 7391;
constexpr int HelpTopic = 19;

// The columns of the grid.
constexpr int NameColumn = 0;
// Columns 1, 4 and 7 are left out here because BuildGrid puts the vertical separators there.
constexpr int LineBoxColumn = 2;
constexpr int LinePickerColumn = 3;
constexpr int FillBoxColumn = 5;
constexpr int FillPickerColumn = 6;
constexpr int ExampleColumn = 8;

struct RowSpec
{
    // The entry's index in the colour table and also the source of the row's control ids, so no
    // two rows may share one.
    int index;
    int name;
    int tip;
    int lineTip; // -1: the row's tip
    // Such an entry has no fill: its fill controls are made but disabled and hidden.
    bool lineOnly;
};

struct SectionSpec
{
    int heading;
    std::vector<RowSpec> rows;
};

// The order here is the order on screen, both of the sections and of their rows. An index missing
// from the list gets no controls, and ApplyChanges then leaves its entry alone, except 10 and 19,
// which follow entry 9.
const std::vector<SectionSpec>& Sections()
{
    // Built once and kept, so it holds text keys rather than texts; BuildGrid looks the texts up
    // each time a dialog is made.
    static const std::vector<SectionSpec> sections = {
        {TXT_COLORS_WORKAREA,
         {
             {23, TXT_COLORS_PLATE, TXT_COLORS_PLATETIP, -1, false},
             {0, TXT_COLORS_SHEET, TXT_COLORS_SHEETTIP, -1, false},
             {1, TXT_COLORS_IMPO, TXT_COLORS_IMPOTIP, -1, false},
             {29, TXT_COLORS_TRIMBOX, TXT_COLORS_TRIMBOXTIP, -1, false},
             {18, TXT_COLORS_NONPRINT, TXT_COLORS_NONPRINTTIP, -1, false},
             {4, TXT_COLORS_POS, TXT_COLORS_POSTIP, TXT_COLORS_POSLINETIP, false},
             {6, TXT_COLORS_TOP, TXT_COLORS_TOPTIP, -1, false},
             {22, TXT_COLORS_POSITIONBLEED, TXT_COLORS_POSITIONBLEEDTIP, -1, false},
             {31, TXT_COLORS_PAGENUMBER, TXT_COLORS_PAGENUMBERTIP, -1, false},
             {24, TXT_COLORS_GUIDELINE, TXT_COLORS_GUIDELINETIP, -1, true},
             {25, TXT_COLORS_GUIDELINESELECTED, TXT_COLORS_GUIDELINESELECTEDTIP, -1, true},
             {26, TXT_COLORS_POSITIONSLINE, TXT_COLORS_POSITIONSLINETIP, -1, true},
             {27, TXT_COLORS_LINEERROR, TXT_COLORS_LINEERRORTIP, -1, true},
         }},
        {TXT_COLORS_NOPREV,
         {
             {5, TXT_COLORS_PAGE, TXT_COLORS_PAGETIP, -1, false},
             {8, TXT_COLORS_PAGEBLEED, TXT_COLORS_PAGEBLEEDTIP, -1, false},
         }},
        {TXT_COLORS_PREV,
         {
             {20, TXT_COLORS_PAGE, TXT_COLORS_PAGETIP, -1, false},
             {21, TXT_COLORS_PAGEBLEED, TXT_COLORS_PAGEBLEEDTIP, -1, false},
         }},
        {TXT_COLORS_HIGHLIGHT,
         {
             {2, TXT_COLORS_WARNSHEET, TXT_COLORS_WARNSHEETTIP, -1, false},
             {15, TXT_COLORS_WARNPOS, TXT_COLORS_WARNPOSTIP, -1, false},
             {9, TXT_COLORS_SELPOS, TXT_COLORS_SELPOSTIP, -1, false},
             {12, TXT_COLORS_DROP, TXT_COLORS_DROPTIP, -1, false},
         }},
        {TXT_COLORS_PAGES,
         {
             {13, TXT_COLORS_PALPAGESPAGE, TXT_COLORS_PALPAGESPAGETIP, -1, false},
             {14, TXT_COLORS_PALPAGESINIMPO, TXT_COLORS_PALPAGESINIMPOTIP, -1, false},
             {16, TXT_COLORS_PALPAGESSEL, TXT_COLORS_PALPAGESSELTIP, -1, false},
             {32, TXT_COLORS_PALPAGESTOP, TXT_COLORS_PALPAGESTOPTIP, -1, false},
             {34, TXT_COLORS_PALPAGESEMPTY, TXT_COLORS_PALPAGESEMPTYTIP, -1, false},
             {33, TXT_COLORS_PALPAGESCHANGES, TXT_COLORS_PALPAGESCHANGESTIP, -1, false},
         }},
    };
    return sections;
}

// Fills drawn see-through take half cover; the others are solid.
bool IsHalfFill(int index)
{
    // ApplyChanges stores 128 for these entries and 255 for the rest. The tooltip of the example
    // depends on it too, since SetValue speaks of diagonal lines for a fill below 255.
    switch (index)
    {
    case 2:
    case 9:
    case 10:
    case 15:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
        return true;
    default:
        return false;
    }
}

template <typename T> T* Find(int id)
{
    // The cast also gives null for a window of another type, so one null test covers both a
    // missing row and a wrong kind of control.
    return dynamic_cast<T*>(LookupWindow(id));
}

// The window and every window below it paint again.
void RefreshTree(wxWindow* window)
{
    // Covers a dialog opened without a parent.
    if (!window)
        return;
    window->Refresh(true);
    for (wxWindow* child : window->GetChildren())
        RefreshTree(child);
}

wxStaticText* HeaderText(wxWindow* parent, const wxString& text, bool bold)
{
    auto* label = new wxVStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_CENTRE_HORIZONTAL);
    if (bold)
    {
        wxFont font = label->GetFont();
        font.SetWeight(wxFONTWEIGHT_BOLD);
        label->SetFont(font);
    }
    label->SetBackgroundColour(HeaderBand);
    return label;
}

} // namespace

// ---- the example panel ----

wxColorPanel::wxColorPanel(wxWindow* parent, int id, const wxString& entryName)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE)
{
    // Update finds the panel by its id through the window registry, so it has to be registered for
    // as long as it lives; the destructor takes it out again.
    RegisterWindow(this);
    // The fixed start of the tooltip, with the entry's name filled in. SetValue appends the
    // current state to it each time, so it must stay without any description.
    baseText = GetText(TXT_COLORS_EXAMPLETIP);
    baseText.Replace(wxS("%1"), entryName);
    baseText.Replace(wxS("@"), wxString());
    SetToolTip(baseText);
    SetHelpText(baseText);
    SetBackgroundColour(ExampleBackground);
    GetNamedColours();
    Bind(wxEVT_PAINT, &wxColorPanel::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &wxColorPanel::OnLeftDown, this);
    Bind(wxEVT_HELP, &wxColorPanel::OnHelp, this);
}

wxColorPanel::~wxColorPanel()
{
    UnregisterWindow(this);
}

int wxColorPanel::GetEntryIndex() const
{
    // The panel's id carries its entry: 7275 gives (7275 - 7155) / 5 = 24. The panel must
    // therefore be created with an id from ExampleId.
    return (GetId() - 7155) / 5;
}

// Only composes the tooltip and help text; the entry is not kept, and OnPaint reads the table
// itself. The fill is described first, then the line. With fillMode 128 and lineMode 0, for
// instance, the text names the fill colour with diagonal lines and then says there is no outline.
void wxColorPanel::SetValue(const ZBarva& entry)
{
    wxString description;
    if (entry.lineMode <= 0 && entry.fillMode <= 0)
    {
        description = GetText(TXT_COLORS_NOTSHOWN);
    }
    else
    {
        // A line-only entry says nothing about a fill, not even that there is none.
        if (!lineOnly)
        {
            if (entry.fillMode > 0)
            {
                wxString name = GetColourName(entry.fillColour);
                if (entry.fillMode < 255)
                    name += wxS(" diagonal lines");
                description = GetText(TXT_COLORS_FILLCOLOR);
                description.Replace(wxS("%1"), name);
            }
            else
            {
                description = GetText(TXT_COLORS_NOFILL);
            }
        }
        if (entry.lineMode > 0)
        {
            // The hatch pen style marks an entry whose line colour is described as a text colour,
            // and that test comes before the line-only one.
            wxString line = GetText(entry.penStyle == ZBarva::PenCrossDiagHatch ? TXT_COLORS_TEXTCOLOR
                                    : lineOnly                                ? TXT_COLORS_LINECOLOR
                                                                              : TXT_COLORS_OUTLINECOLOR);
            line.Replace(wxS("%1"), GetColourName(entry.lineColour));
            description += line;
        }
        else
        {
            description += GetText(TXT_COLORS_NOOUTLINE);
        }
    }
    SetToolTip(baseText + description);
    SetHelpText(baseText + description);
}

void wxColorPanel::OnPaint(wxPaintEvent&)
{
    // The window's paint context draws through cairo, which gives the
    // hatched brush and the dashes their exact pattern.
    wxPaintDC dc(this);
    // Takes the stored entry, not the copy handed to SetValue, which is why a line hidden by a
    // view switch has to be passed separately as lineHidden.
    DrawColourExample(dc, GetClientSize(), GetDisplayColours().GetUserEntry(GetEntryIndex()), lineOnly,
                      lineHidden, GetFont());
}

void wxColorPanel::OnLeftDown(wxMouseEvent& event)
{
    if (wxVHelpProv* provider = GetHelpProv())
        provider->ShowTip(this, GetHelpText());
    event.Skip();
}

void wxColorPanel::OnHelp(wxHelpEvent& event)
{
    wxVHelpProv* provider = GetHelpProv();
    // Only a request from the help button is answered here; any other, such as F1, is left to the
    // default handling.
    if (event.GetOrigin() != wxHelpEvent::Origin_HelpButton || !provider)
    {
        event.Skip();
        return;
    }
    // The provider is armed just for this one call and then put back as it was, so that a
    // what-is-this mode already running is neither ended nor started by it.
    const bool armed = provider->IsArmed();
    provider->SetArmed(true);
    provider->ShowHelpAtPoint(this, event.GetPosition(), event.GetOrigin());
    provider->SetArmed(armed);
}

// ---- the dialog ----

wxSelectColors::wxSelectColors(wxWindow* parent, CProstredi* controller, const wxString& title)
    : controller(controller)
{
    // The toolkit wants this extra style set before the window is created, hence the separate
    // Create call.
    SetExtraStyle(GetExtraStyle() | wxDIALOG_EX_CONTEXTHELP);
    Create(parent, DialogId, title, wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, wxS("dialog"));
    RegisterWindow(this);
    // The font is set before any child is made, because children take over their parent's font
    // when they are created and are measured with it.
    wxFont font = GetFont();
    font.SetPointSize(FontSize.load());
    SetFont(font);
    border = ScaleForFont(5, 0.9f);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    grid = new wxGridBagSizer(0, 0);
    top->Add(grid, 0, wxALL, border);

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* ok = new wxVButton(this, OkId, GetText(TXT_OK), wxDefaultPosition, wxDefaultSize, 0, false);
    auto* reset = new wxVButton(this, ResetId, GetText(TXT_COLORS_RESET), wxDefaultPosition,
                                wxDefaultSize, 0, true);
    column->Add(ok, 0, wxEXPAND | wxALL, border);
    column->Add(reset, 0, wxEXPAND | wxLEFT | wxRIGHT, border);
    auto* info = new wxWrapText(this, wxID_ANY, GetText(TXT_COLORS_INFO), false);
    // The text wraps at the widest of the two buttons and a scaled 150. With buttons 75 and 110
    // wide and no scaling, it wraps at 150.
    info->WrapTo(std::max({ok->GetSize().x, reset->GetSize().x, GetHiDpiScaled(150)}));
    column->Add(info, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, border);
    // The caption has no help button here: the button beside the texts
    // starts the what-is-this mode instead.
    auto* help = new wxContextHelpButton(this);
    column->Add(help, 0, wxLEFT | wxTOP, border);
    top->Add(column, 0, wxTOP | wxRIGHT, border);
    ok->SetFocus();

    // The grid comes first: Update looks for the example panels and boxes it creates. The
    // background handler bound below also needs the grid items and rowCount.
    BuildGrid();
    Update();
    SetSizer(top);
    SetClientSize(top->GetMinSize());
    Centre(wxBOTH);

    Bind(wxEVT_ERASE_BACKGROUND, &wxSelectColors::OnEraseBackground, this);
    Bind(wxEVT_CHECKBOX, &wxSelectColors::OnCheckBox, this);
    Bind(wxEVT_BUTTON, &wxSelectColors::OnButton, this);
    Bind(wxEVT_HELP, &wxSelectColors::OnHelp, this);
    Bind(wxEVT_COLOURPICKER_CHANGED, &wxSelectColors::OnColourChanged, this);
}

wxSelectColors::~wxSelectColors()
{
    // After RunDisplayColoursDialog this runs late, from the deferred deletion, when the ids have
    // already been detached.
    UnregisterWindow(this);
    if (wxWindow* parent = GetParent())
        parent->Refresh();
}

// Puts a bold section heading in the name column. The first section's heading shares row 1 with
// the column captions and leaves the row counter alone; the later ones take a row of their own and
// advance it.
void wxSelectColors::AddHeading(int& row, const wxString& text, bool ownRow)
{
    auto* heading = new wxVStaticText(this, wxID_ANY, text);
    wxFont font = heading->GetFont();
    font.SetWeight(wxFONTWEIGHT_BOLD);
    heading->SetFont(font);
    if (ownRow)
    {
        heading->SetBackgroundColour(HeaderBand);
        grid->Add(heading, wxGBPosition(row, NameColumn), wxGBSpan(1, 1), wxALL | wxALIGN_BOTTOM,
                  GetHiDpiScaled(3));
        ++row;
    }
    else
    {
        heading->SetBackgroundColour(HeaderBand);
        grid->Add(heading, wxGBPosition(1, NameColumn), wxGBSpan(1, 1), wxALL | wxALIGN_BOTTOM,
                  GetHiDpiScaled(3));
    }
}

void wxSelectColors::BuildGrid()
{
    const int gap = GetHiDpiScaled(3);
    grid->Add(HeaderText(this, GetText(TXT_COLORS_LINE), true), wxGBPosition(0, LineBoxColumn),
              wxGBSpan(1, 2), wxALL | wxALIGN_CENTRE_HORIZONTAL, gap);
    grid->Add(HeaderText(this, GetText(TXT_COLORS_FILL), true), wxGBPosition(0, FillBoxColumn),
              wxGBSpan(1, 2), wxALL | wxALIGN_CENTRE_HORIZONTAL, gap);
    grid->Add(HeaderText(this, GetText(TXT_COLORS_EXAMPLE), true), wxGBPosition(0, ExampleColumn),
              wxGBSpan(2, 1), wxALL | wxALIGN_CENTRE, gap);
    for (int column : {LineBoxColumn, FillBoxColumn})
        grid->Add(HeaderText(this, GetText(TXT_COLORS_SHOW), false), wxGBPosition(1, column),
                  wxGBSpan(1, 1), wxALL | wxALIGN_BOTTOM | wxALIGN_CENTRE_HORIZONTAL, gap);
    for (int column : {LinePickerColumn, FillPickerColumn})
        grid->Add(HeaderText(this, GetText(TXT_COLORS_COLOR), false), wxGBPosition(1, column),
                  wxGBSpan(1, 1), wxALL | wxALIGN_BOTTOM | wxALIGN_CENTRE_HORIZONTAL, gap);

    // Rows 0 and 1 hold the captions. Each entry then takes two rows, itself and a spacer, and
    // each section after the first one more for its heading. The first section's 13 entries fill
    // rows 2 to 27, so the second heading lands in row 28.
    int row = 2;
    int zebra = 0;
    bool first = true;
    for (const SectionSpec& section : Sections())
    {
        AddHeading(row, GetText(section.heading), !first);
        first = false;
        for (const RowSpec& spec : section.rows)
            AddColourRow(spec.index, row, zebra, spec.lineOnly, GetText(spec.name), GetText(spec.tip),
                         spec.lineTip >= 0 ? GetText(spec.lineTip) : GetText(spec.tip));
    }

    // One past the last spacer row: 2 + 27 entries * 2 + 4 headings = 60. OnEraseBackground counts
    // back from it to find the last example.
    rowCount = row;
    for (int column : {1, 4, 7})
        grid->Add(new wxVStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL),
                  wxGBPosition(0, column), wxGBSpan(row, 1), wxEXPAND | (column == 7 ? wxRIGHT : 0),
                  column == 7 ? GetHiDpiScaled(2) : 0);
}

// Builds the controls of one entry, with ids taken from its index, and fills them from the table.
// It moves row on by two and zebra by one, so the bands go on alternating across section headings.
void wxSelectColors::AddColourRow(int index, int& row, int& zebra, bool lineOnly, const wxString& name,
                                  const wxString& tip, const wxString& lineTip)
{
    const int gap = GetHiDpiScaled(3);
    const wxColour band = zebra % 2 ? OddBand : EvenBand;

    auto* lineBox = new wxVCheckBox(this, LineBoxId(index), wxString(), wxDefaultPosition, wxDefaultSize,
                                    0, true);
    auto* label = new wxWrapText(this, wxID_ANY, name, false);
    for (wxWindow* window : std::initializer_list<wxWindow*>{lineBox, label})
    {
        window->SetToolTip(lineTip);
        window->SetHelpText(lineTip);
    }
    // Gives the box at least the label's height, so its band is as tall as the text. A label 16
    // high beside a box 17 high, with 2 taken off, gives 16; a wrapped label 32 high gives 32.
    const int boxHeight = std::max(label->GetSize().y, lineBox->GetSize().y - GetHiDpiScaled(2));
    lineBox->SetMinSize(wxSize(lineBox->GetSize().x, boxHeight));
    grid->Add(label, wxGBPosition(row, NameColumn), wxGBSpan(1, 1), wxALL | wxALIGN_CENTRE_VERTICAL, gap);
    grid->Add(lineBox, wxGBPosition(row, LineBoxColumn), wxGBSpan(1, 1), wxALL | wxALIGN_CENTRE, gap);

    auto* linePicker = new wxVColourPickerCtrl(this, LinePickerId(index), *wxBLACK);
    linePicker->SetToolTip(lineTip);
    const wxSize made = linePicker->GetSize();
    // The reduction is kept even. A scaled value of 3 becomes 2, so a picker made 100 by 25 is
    // limited to 78 by 23.
    int reduce = ScaleForFont(2, 0.6f);
    if (reduce % 2)
        reduce -= 1;
    const wxSize pickerSize(static_cast<int>(made.x * 0.78), made.y - reduce);
    linePicker->SetMaxSize(pickerSize);
    grid->Add(linePicker, wxGBPosition(row, LinePickerColumn), wxGBSpan(1, 1), wxALL | wxALIGN_CENTRE, gap);

    auto* fillBox = new wxVCheckBox(this, FillBoxId(index), wxString(), wxDefaultPosition, wxDefaultSize,
                                    0, true);
    fillBox->SetMinSize(lineBox->GetMinSize());
    fillBox->SetToolTip(tip);
    fillBox->SetHelpText(tip);
    auto* fillPicker = new wxVColourPickerCtrl(this, FillPickerId(index), *wxBLACK);
    fillPicker->SetMaxSize(pickerSize);
    fillPicker->SetToolTip(tip);
    grid->Add(fillBox, wxGBPosition(row, FillBoxColumn), wxGBSpan(1, 1), wxALL | wxALIGN_CENTRE, gap);
    grid->Add(fillPicker, wxGBPosition(row, FillPickerColumn), wxGBSpan(1, 1), wxALL | wxALIGN_CENTRE, gap);

    for (wxWindow* window : std::initializer_list<wxWindow*>{label, lineBox, fillBox})
        window->SetBackgroundColour(band);
    ++zebra;

    auto* example = new wxColorPanel(this, ExampleId(index), name);
    example->SetMinSize(wxSize(GetHiDpiScaled(50), pickerSize.y + GetHiDpiScaled(2)));
    grid->Add(example, wxGBPosition(row, ExampleColumn), wxGBSpan(1, 1), wxALL | wxEXPAND, gap);

    // The fill controls are disabled before UpdateRowControls runs, since it never ticks a
    // disabled box. ApplyChanges then finds the hidden box unticked and stores no fill.
    if (lineOnly)
    {
        fillBox->Disable();
        fillBox->Hide();
        fillPicker->Disable();
        fillPicker->Hide();
        example->SetLineOnly();
    }
    // The empty row under the entry.
    grid->Add(1, ScaleForFont(1, 0.7f), wxGBPosition(row + 1, NameColumn));

    UpdateRowControls(index);
    row += 2;
}

bool wxSelectColors::GuidesShown() const
{
    // Without a controller the guides count as hidden.
    return controller && controller->GetSettings()->GuidesShown.load();
}

void wxSelectColors::SetGuidesShown(bool shown)
{
    if (controller)
        controller->GetSettings()->GuidesShown = shown;
}

bool wxSelectColors::PositionLinesShown() const
{
    return controller && controller->colourswitches[0];
}

void wxSelectColors::SetPositionLinesShown(bool shown)
{
    if (!controller)
        return;
    controller->colourswitches[0] = shown;
    // The same switch is also shown by a check box outside this dialog, which is kept in step when
    // it exists. Setting its value sends no event, so nothing loops back.
    if (auto* box = Find<wxCheckBox>(NavigatorLinesBox))
        box->SetValue(shown);
}

bool wxSelectColors::IsBoxTicked(int id) const
{
    auto* box = Find<wxCheckBox>(id);
    return box && box->IsChecked();
}

void wxSelectColors::SetBox(int id, bool ticked)
{
    if (auto* box = Find<wxCheckBox>(id))
        box->SetValue(ticked);
}

// Copies one entry from the table into its controls, the opposite way to ApplyChanges. Controls
// that do not exist are passed over, so any index may be given.
void wxSelectColors::UpdateRowControls(int index)
{
    const ZBarva entry = GetDisplayColours().GetUserEntry(index);
    if (auto* box = Find<wxCheckBox>(LineBoxId(index)))
    {
        // These two boxes show the view switches, whatever lineMode the table holds for their
        // entries.
        if (index == GuideLine)
            box->SetValue(GuidesShown());
        else if (index == PositionsLine)
            box->SetValue(PositionLinesShown());
        else
            box->SetValue(entry.lineMode > 0);
    }
    if (auto* picker = Find<wxColourPickerCtrl>(LinePickerId(index)))
        picker->SetColour(entry.lineColour);
    if (auto* box = Find<wxCheckBox>(FillBoxId(index)))
        box->SetValue(entry.fillMode > 0 && box->IsEnabled());
    if (auto* picker = Find<wxColourPickerCtrl>(FillPickerId(index)))
        picker->SetColour(entry.fillColour);
}

// Brings everything that shows the colours up to date without writing to the table. The order
// within matters little, but the table and the switches must already hold their new values.
void wxSelectColors::Update()
{
    if (controller)
    {
        SetBox(LineBoxId(GuideLine), GuidesShown());
        // A selected guide cannot show while guides are hidden, so its box is unticked; the stored
        // lineMode stays, and ApplyChanges takes care not to overwrite it.
        if (!GuidesShown())
            SetBox(LineBoxId(SelectedGuideLine), false);
        SetBox(LineBoxId(PositionsLine), PositionLinesShown());
        if (!PositionLinesShown())
            SetBox(LineBoxId(LineError), false);
    }

    for (int i = 0; i < Count; ++i)
    {
        auto* example = Find<wxColorPanel>(ExampleId(i));
        if (!example)
            continue;
        // A copy, so that clearing the line below changes only the description and never the
        // table.
        ZBarva copy = GetDisplayColours().GetUserEntry(i);
        const bool guidesHidden = !GuidesShown();
        const bool linesHidden = !PositionLinesShown();
        if ((i == GuideLine && guidesHidden) || (i == PositionsLine && linesHidden))
            copy.lineMode = 0;
        example->SetLineHidden(((i == GuideLine || i == SelectedGuideLine) && guidesHidden) ||
                               ((i == PositionsLine || i == LineError) && linesHidden));
        example->SetValue(copy.lineMode > 0 || copy.fillMode > 0 ? copy : ZBarva());
    }

    for (int id : {HorizontalRuler, VerticalRuler})
        if (auto* ruler = Find<Pravitko>(id))
        {
            // The rulers belong to other windows and are told to drop their scale before they
            // paint again.
            ruler->InvalidateScale();
            ruler->Refresh();
        }
    RefreshTree(GetParent());
    Refresh();
}

// Reads all rows back into the table, not just the changed one, so linked boxes must be set before
// the call. Each entry starts from its stored value, which preserves what the dialog does not
// edit, such as the pen style.
void wxSelectColors::ApplyChanges()
{
    ZobrBarvy& table = GetDisplayColours();
    for (int i = 0; i < Count; ++i)
    {
        // Rows that do not exist leave their entries alone.
        auto* lineBox = Find<wxCheckBox>(LineBoxId(i));
        if (!lineBox)
            continue;
        ZBarva entry = table.GetUserEntry(i);
        const bool viewSwitch = i == GuideLine || i == PositionsLine;
        // With the guides hidden, box 25 is unticked only because of that. Writing it back would
        // turn a stored lineMode of 255 into 0, and the line would stay off when the guides
        // return.
        const bool keptWhileHidden = (i == SelectedGuideLine && !GuidesShown()) ||
                                     (i == LineError && !PositionLinesShown());
        if (!viewSwitch && !keptWhileHidden)
            entry.lineMode = lineBox->IsChecked() ? 255 : 0;
        const bool fill = IsBoxTicked(FillBoxId(i));
        // Ticked, entry 2 gets 128 and entry 0 gets 255; unticked, both get 0.
        entry.fillMode = fill ? (IsHalfFill(i) ? 128 : 255) : 0;
        if (auto* picker = Find<wxColourPickerCtrl>(LinePickerId(i)))
            entry.lineColour = picker->GetColour();
        if (auto* picker = Find<wxColourPickerCtrl>(FillPickerId(i)))
            entry.fillColour = picker->GetColour();
        table.SetEntry(i, entry);
        // Entries 10 and 19 have no rows, so the loop does not overwrite these copies when it
        // reaches their indices.
        if (i == SelectedPosition)
        {
            // The current one of the selected positions and a selected
            // position holding a page follow the selected position; the
            // latter keeps its own line style, which is what tells it apart.
            table.SetEntry(19, entry);
            ZBarva withPage = entry;
            withPage.penStyle = table.GetUserEntry(10).penStyle;
            table.SetEntry(10, withPage);
        }
    }
    Update();
}

// Settles the boxes and switches that depend on the clicked one, and only then applies everything,
// because ApplyChanges takes its values from the boxes.
void wxSelectColors::OnCheckBox(wxCommandEvent& event)
{
    const int id = event.GetId();
    // The whole-number division gives every control of a row the same index: ids 7271 to 7275 all
    // yield 24. The comparison below then tells the line box from the fill box.
    const int index = (id - 7151) / 5;
    const bool ticked = event.IsChecked();
    const bool lineBox = id == LineBoxId(index);
    if (lineBox && index == GuideLine)
    {
        if (controller)
        {
            SetGuidesShown(ticked);
            // The stored line is ticked again before ApplyChanges runs. With the guides now shown,
            // an unticked box would be written to the table as 0 and the setting lost.
            if (ticked && GetDisplayColours().GetUserEntry(SelectedGuideLine).lineMode >= 1)
                SetBox(LineBoxId(SelectedGuideLine), true);
        }
    }
    else if (lineBox && index == SelectedGuideLine)
    {
        // Asking for the selected guide's line while guides are hidden turns the guides on; Update
        // then ticks the guide line's own box.
        if (controller && !GuidesShown() && ticked)
            SetGuidesShown(true);
    }
    else if (lineBox && index == PositionsLine)
    {
        if (controller)
        {
            SetPositionLinesShown(ticked);
            if (ticked && GetDisplayColours().GetUserEntry(LineError).lineMode >= 1)
                SetBox(LineBoxId(LineError), true);
        }
    }
    else if (lineBox && index == LineError)
    {
        if (controller && !PositionLinesShown() && ticked)
            SetPositionLinesShown(true);
    }
    else if (index == PageNumber)
    {
        // The page number has a fill only together with its line: unticking the line clears the
        // fill, and ticking the fill brings the line back.
        if (lineBox && !ticked)
            SetBox(FillBoxId(PageNumber), false);
        else if (id == FillBoxId(PageNumber) && ticked)
            SetBox(LineBoxId(PageNumber), true);
    }
    ApplyChanges();
}

void wxSelectColors::OnColourChanged(wxColourPickerEvent& event)
{
    // A picker's id is one above that of its box.
    const int boxId = event.GetId() - 1;
    auto* box = Find<wxCheckBox>(boxId);
    if (box && !box->IsChecked())
    {
        // Choosing a colour for something switched off switches it on. SetValue sends no event, so
        // a click is made up and sent through OnCheckBox, where the linked boxes follow: a fill
        // colour picked for the page number ticks its line too. OnCheckBox applies the changes,
        // hence the return.
        box->SetValue(true);
        wxCommandEvent ticked(wxEVT_CHECKBOX, boxId);
        ticked.SetEventObject(box);
        ticked.SetInt(1);
        ProcessWindowEvent(ticked);
        return;
    }
    ApplyChanges();
}

void wxSelectColors::OnButton(wxCommandEvent& event)
{
    if (event.GetId() == OkId)
    {
        // Ends the dialog itself: a close request comes back here, since the
        // toolkit answers the close box and Escape with a click on OK (the
        // dialog has no Cancel), and the toolkit ignores the close asked
        // again from inside its own, so the dialog would never go.
        SetReturnCode(OkId);
        EndDialog(OkId);
        return;
    }
    if (event.GetId() == ResetId)
    {
        Freeze();
        GetDisplayColours().SetDefaults();
        // The controls are refilled before Update, which must come last: this loop ticks entries
        // 25 and 27 by their stored lines, and Update unticks them again where guides or position
        // lines are hidden.
        for (int i = 0; i < Count; ++i)
            UpdateRowControls(i);
        Update();
        Layout();
        Thaw();
    }
    event.Skip();
}

void wxSelectColors::OnHelp(wxHelpEvent&)
{
    if (!controller)
        return;
    if (KitHost* host = GetKitHost())
        if (wxVHelpController* help = host->GetHelpController())
            help->DisplaySection(HelpTopic);
}

// Paints the header colour behind the whole grid, then a light strip across each entry's row up to
// its example. Headings and spacer rows get no strip and so show the header colour.
void wxSelectColors::OnEraseBackground(wxEraseEvent& event)
{
    wxDC* dc = event.GetDC();
    if (!dc)
        return;
    dc->SetBackground(wxBrush(GetBackgroundColour()));
    dc->Clear();
    dc->SetPen(*wxTRANSPARENT_PEN);

    const int rows = rowCount;
    wxSizerItem* firstExample = grid->FindItemAtPosition(wxGBPosition(2, ExampleColumn));
    // The last row is a spacer, so the last example sits one row above it: with 60 rows, in row
    // 58.
    wxSizerItem* lastExample = grid->FindItemAtPosition(wxGBPosition(rows - 2, ExampleColumn));
    if (!firstExample || !lastExample)
        return;
    const wxRect last = lastExample->GetRect();
    dc->SetBrush(wxBrush(HeaderBand));
    const int right = last.GetRight() + GetHiDpiScaled(3);
    dc->DrawRectangle(border, border, right - border + 1,
                      last.GetBottom() + GetHiDpiScaled(3) + ScaleForFont(1, 0.7f) - border + 1);

    if (!grid->FindItemAtPosition(wxGBPosition(2, NameColumn)) ||
        !grid->FindItemAtPosition(wxGBPosition(2, LineBoxColumn)))
        return;
    // Matches zebra starting at 0 in AddColourRow; despite the name, true selects EvenBand. It
    // flips only on rows that hold an example.
    bool odd = true;
    for (int r = 2; r < rows; ++r)
    {
        wxSizerItem* item = grid->FindItemAtPosition(wxGBPosition(r, ExampleColumn));
        if (!item || !dynamic_cast<wxColorPanel*>(item->GetWindow()))
            continue;
        const wxRect cell = item->GetRect();
        dc->SetBrush(wxBrush(odd ? EvenBand : OddBand));
        // The strip includes the cell's gap above and below. With a border of 5, a gap of 3 and a
        // cell at x 300, y 40 and 20 high, it starts at 5, 37 and is 295 by 26.
        dc->DrawRectangle(border, cell.y - GetHiDpiScaled(3), cell.x - border,
                          cell.height + 2 * GetHiDpiScaled(3));
        odd = !odd;
    }
}

// The dialog's result is not looked at, because the table already holds every change by the time
// it closes. The dialog lives on the heap because Destroy deletes it later.
void RunDisplayColoursDialog(wxWindow* parent, CProstredi* controller)
{
    auto* dialog = new wxSelectColors(parent, controller, GetText(TXT_COLORS_SELECT));
    RunModalDialog(*dialog);
    // The ids are free at once for a dialog opened again before this one's
    // deferred deletion.
    DetachWindowIds(dialog);
    dialog->Destroy();
}
