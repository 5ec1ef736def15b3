// The custom-mark editor page: colours, lines, the blocks of each mark
// kind (cross, number, text, PDF, side mark and strip, barcode), the bottom
// block, the free rotation, and the relabelling of the colour rows for
// barcodes.

#include "wxEditorZnacek.h"

#include "BarcodeOptions.h"
#include "CProstredi.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "LengthUnit.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxColorBar.h"
#include "wxIPanel.h"
#include "wxLineCombo.h"
#include "wxRBitmap.h"
#include "wxSmallText.h"
#include "wxStaticTextE.h"
#include "wxTextCustom.h"
#include "wxTPanel.h"
#include "wxVComboCtrl.h"
#include "wxVStaticBitmap.h"
#include "wxWarnBitmap.h"
#include "wxWrapText.h"
#include "wxYRadioButton.h"
#include "KitEvents.h"

#include <wx/dcclient.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>
#include <vector>

namespace
{

// Relabel compares the whole kind value with this one, so only a value of exactly 1024 counts as
// barcode; a value that merely contains the bit among others takes the ordinary colour labels.
constexpr int BarcodeBits = 1024;
// A flag added to a kind bit, not a kind itself. The literals 0x40000040 and 0x40000400 further
// down are this same flag combined with 64 (PDF) and 1024 (barcode), so a change here has to be
// carried over to them by hand.
constexpr int AskController = 0x40000000;
// 2^29 - 1, which still fits an int. It is the shared upper limit of the numbering fields and of
// the repeat fields of the number, text, PDF and barcode blocks; the PDF page field gets no
// maximum.
constexpr int CountMaximum = 536870911;

wxString T(const char* key) { return GetTextForKey(wxString::FromUTF8(key)); }

// Sets no limits of its own: each caller adds the minimum and maximum its value needs right after
// the call. A null tip leaves the field without a tooltip.
SpinText* Spin(wxWindow* parent, int id, int unit, int decimals, int width, const char* tip)
{
    auto* field = new SpinText(parent, id, unit, decimals, width, true, true);
    if (tip)
        field->SetToolTip(T(tip));
    return field;
}

// A null label makes a bare box. Callers use that where a separate clickable label follows, and
// that label has its own id: a click on box 6518 and one on its text 7008 arrive as different
// commands, so both ids need handling.
wxVCheckBox* Check(wxWindow* parent, int id, const char* label, const char* tip)
{
    auto* box = new wxVCheckBox(parent, id, label ? T(label) : wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                true);
    if (tip)
        SetTipAndHelp(box, T(tip));
    return box;
}

// Unlike Check, the label key is looked up unconditionally, so it has to be a real key; only the
// tip may be null.
wxVButton* Button(wxWindow* parent, int id, const char* label, const char* tip)
{
    auto* button = new wxVButton(parent, id, T(label), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT, true);
    if (tip)
        SetTipAndHelp(button, T(tip));
    return button;
}

wxVStaticText* Label(wxWindow* parent, int id, const char* label, const char* tip)
{
    auto* text = new wxVStaticText(parent, id, T(label));
    if (tip)
        SetTipAndHelp(text, T(tip));
    return text;
}

// A small label; clickable ones send their id, the label command.
wxSmallText* Small(wxWindow* parent, int id, const char* label, const char* tip, bool clickable)
{
    auto* text = new wxSmallText(parent, id, T(label), clickable);
    if (tip)
        SetTipAndHelp(text, T(tip));
    return text;
}

// A picture beside a radio; a clickable one sends its own id on a click.
wxWindow* Picture(wxWindow* parent, int id, const char* name, const char* tip)
{
    auto* picture = new wxVStaticBitmap(parent, id, wxRBitmap(wxString::FromUTF8(name)));
    if (tip)
        SetTipAndHelp(picture, T(tip));
    // Pictures created with -1, such as the cross pictures, fail this test and stay plain
    // decoration. With a real id, for example 7459, the click is turned into a command event that
    // can travel up the parents as a command does, which a raw mouse event would not. The handler
    // is bound to the picture it captures, so the pointer cannot outlive its target.
    if (id > 0)
        picture->Bind(wxEVT_LEFT_DOWN, [picture](wxMouseEvent&) {
            // As a clickable label does: the picture's id is the command.
            wxCommandEvent click(wxEVT_VALUE_CHANGED, picture->GetId());
            // Handlers that look at the event's source find the picture here, just as they would
            // find a real control.
            click.SetEventObject(picture);
            click.SetInt(1);
            picture->GetEventHandler()->ProcessEvent(click);
        });
    return picture;
}

// The notebook under its id in the window registry, as every control of
// the page is.
class RegisteredNotebook : public wxNotebook
{
public:
    // Registration comes after the base constructor, when the window already exists and carries
    // its id.
    RegisteredNotebook(wxWindow* parent, int id) : wxNotebook(parent, id) { RegisterWindow(this); }
    // This runs before the wxNotebook destructor tears down the window and its pages, so the
    // registry entry is gone before the object stops being a complete notebook.
    ~RegisteredNotebook() override { UnregisterWindow(this); }
};

} // namespace

// ---- colours and lines ----

int wxEditorZnacek::LabelColumnWidth(wxStaticTextE* label) const
{
    // The text is measured in the label's own font, since the column has to fit what that label
    // draws. The label's current text is read, so a new text must be set before this is called.
    wxClientDC dc(label);
    dc.SetFont(label->GetFont());
    const wxString text = label->GetLabel();
    // A text ending in a dot gets only half the gap. With border 4 and minimumLabelWidth 50, a 60
    // pixel text gives 64 without a final dot and 62 with one; a 40 pixel text gives at most 44
    // and is raised to 54.
    const int gap = text.EndsWith(".") ? border / 2 : border;
    const int width = std::max(dc.GetTextExtent(text).x + gap, minimumLabelWidth + border);
    // rowTextHeight is a second lower limit, then one more border is added. Continuing the numbers
    // above with rowTextHeight 20, the results are 68, 66 and 58.
    return std::max(width, rowTextHeight) + border;
}

// Builds the fill row and the outline row with one lambda. The label, name and spacer pointers
// come back through reference parameters into the members, because Relabel later changes exactly
// these objects; they must be set before either relabel call is made.
void wxEditorZnacek::BuildColours()
{
    auto colourRow = [&](int labelId, const char* labelKey, int nameId, const char* nameKey, int first,
                         bool singleRow, wxStaticTextE*& label, wxWrapText*& name, wxSizerItem*& spacer) {
        // 1446 is 2 + 4 + 32 + 128 + 256 + 1024, so both colour rows stay away for crosses (16),
        // PDF marks (64) and strips (512).
        wxBoxSizer* row = Row(1446);
        auto* texts = new wxBoxSizer(wxVERTICAL);
        label = new wxStaticTextE(content, labelId, T(labelKey), true);
        texts->Add(label, 0);
        name = new wxWrapText(content, nameId, T(nameKey), true);
        texts->Add(name, 0, wxTOP, border / 2);
        // A spacer of zero height inside a vertical sizer takes no room but forces the column to
        // at least this width. Its item is kept so that Relabel can assign a new width without
        // rebuilding the row.
        spacer = texts->Add(LabelColumnWidth(label), 0);
        row->Add(texts, 0, wxALIGN_CENTER_VERTICAL);
        // The bar takes five consecutive ids from first: 7793 to 7797 for the fill and 7798 to
        // 7802 for the outline. The two ranges touch, so a sixth id in the first would collide
        // with the second.
        auto* bar = new wxColorBar(content, first, first + 1, first + 2, first + 3, first + 4, false, singleRow,
                                   false);
        row->Add(bar, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
        return bar;
    };
    colourRow(7580, "CUSTOM/FILLCOLOR", 7002, "CUSTOM/FILLNO", 7793, false, fillLabel, fillName, fillSpacer);
    // Only this bar is kept, because only the outline bar changes its arrangement when the row is
    // relabelled. It starts as a single row, which matches the non-barcode state Relabel restores.
    outlineBar = colourRow(7581, "CUSTOM/OUTLINECOLOR", 7003, "CUSTOM/NOOUTLINE", 7798, true, outlineLabel,
                           outlineName, outlineSpacer);
}

// Puts the line style and width on a panel of their own so that one mask governs them together,
// then builds an options row in which each box and its label carry their own mask.
void wxEditorZnacek::BuildLines()
{
    // The palette may have no controller at this point; the width field then works in points. The
    // unit is read once here, when the field is created.
    const int lineUnit = palette.GetController() ? palette.GetController()->GetLineUnit() : UnitPoint;
    wxBoxSizer* row = Row(1438);
    auto* panel = new wxNFPanel(content, 7579);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(Label(panel, 7016, "CUSTOM/THICKNESS", nullptr), 0, wxALIGN_CENTER_VERTICAL);
    auto* style = new wxLineCombo(panel);
    sizer->Add(style, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    auto* width = Spin(panel, 7813, lineUnit, 3, ScaleForFont(55, 0.9f), nullptr);
    width->SetMin(0, true);
    sizer->Add(width, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    panel->SetSizer(sizer);
    row->Add(panel, 0, wxALIGN_CENTER_VERTICAL);
    // 414 is the row's mask 1438 without 1024. For a barcode the row's mask therefore matches
    // while the panel's does not, and the thickness controls stay hidden.
    Track(panel, 414);
    // The line style is for the shapes only; the panel holds it, so the
    // panel's sizer hides it.
    style->Show(true);

    // The row has no mask of its own because its two pairs belong to different kinds: 24 is 8 +
    // 16, while 390 is 2 + 4 + 128 + 256. The masks share no bit, so a single kind shows at most
    // one pair.
    wxBoxSizer* options = Row(0);
    auto* margin = Check(content, 6518, nullptr, nullptr);
    auto* marginLabel = Small(content, 7008, "CUSTOM/WHITEMARGIN", nullptr, true);
    options->Add(margin, 0, wxALIGN_CENTER_VERTICAL);
    options->Add(marginLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, border);
    // The box and its label are separate windows, so both need the same mask; tracking only one
    // would leave the other standing alone.
    Track(margin, 24);
    Track(marginLabel, 24);
    auto* behind = Check(content, 6523, nullptr, nullptr);
    auto* behindLabel = Small(content, 7012, "CUSTOM/LINEBEHIND", nullptr, true);
    options->Add(behind, 0, wxALIGN_CENTER_VERTICAL);
    options->Add(behindLabel, 0, wxALIGN_CENTER_VERTICAL);
    Track(behind, 390);
    Track(behindLabel, 390);
}

bool wxEditorZnacek::RelabelFillRow(int kind) { return Relabel(true, kind); }
bool wxEditorZnacek::RelabelOutlineRow(int kind) { return Relabel(false, kind); }

// Switches one colour row between its barcode wording and its ordinary wording. The steps depend
// on each other: the label text is set first, then measured, and the spacer takes the measured
// width. No layout is run here, so the new width counts from the next layout of the page.
bool wxEditorZnacek::Relabel(bool fill, int kind)
{
    // A reference, so the assignment below updates the member of the chosen row; fill and outline
    // keep separate states.
    int& last = fill ? fillRowKind : outlineRowKind;
    const bool barcode = kind == BarcodeBits;
    // The value -1 means the row was never relabelled, so the first call always goes through.
    // After that only a change of side counts: 2 then 16 returns here, 2 then 1024 goes on. On
    // this early return the stored kind is not updated, so in the first case it stays 2 and the
    // getters report the kind of the last relabelling, not the latest kind asked for.
    if (last != -1 && (last == BarcodeBits) == barcode)
        return false;
    last = kind;
    // The content is frozen only if it is not frozen yet, and the result tells who owes the thaw.
    // If the fill row and then the outline row change sides, the first call freezes and returns
    // true; the second still relabels its row but returns false, so a single thaw balances the
    // pair.
    const bool froze = !content->IsFrozen();
    if (froze)
        content->Freeze();
    wxStaticTextE* label = fill ? fillLabel : outlineLabel;
    label->SetLabel(T(fill ? (barcode ? "CUSTOM/BACKGROUNDCOLOR" : "CUSTOM/FILLCOLOR")
                           : (barcode ? "CUSTOM/FOREGROUNDCOLOR" : "CUSTOM/OUTLINECOLOR")));
    if (!fill)
    {
        if (barcode)
            outlineBar->SetTwoColumns();
        else
            outlineBar->SetSingleRow();
    }
    const int width = LabelColumnWidth(label);
    wxWrapText* name = fill ? fillName : outlineName;
    name->SetText(name->GetText());
    wxSizerItem* spacer = fill ? fillSpacer : outlineSpacer;
    spacer->AssignSpacer(width, 0);
    return froze;
}

// ---- kinds ----

void wxEditorZnacek::BuildCross()
{
    wxBoxSizer* row = Row(16);
    row->Add(new wxVStaticText(content, wxID_ANY, T("CUSTOM/SELECTTYPE")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
             border);
    // The array gives the order on the page, which is not the order of the ids. Its first entry
    // has to be the one that gets wxRB_GROUP below: in wxWidgets that style opens a group and the
    // following radios join it, so moving 6877 from the front would split the three.
    const std::pair<int, const char*> crosses[] = {{6877, "IDB_MARK3"}, {6875, "IDB_MARK1"}, {6876, "IDB_MARK2"}};
    for (const auto& [id, picture] : crosses)
    {
        row->Add(new wxVRadioButton(content, id, wxString(), wxDefaultPosition, wxDefaultSize,
                                    id == 6877 ? wxRB_GROUP : 0, true),
                 0, wxALIGN_CENTER_VERTICAL);
        // The id -1 keeps these pictures from sending a command; only the radios choose the cross.
        row->Add(Picture(content, -1, picture, nullptr), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, border);
    }
}

// Builds four rows with the same mask, so they appear and vanish together. Rows stand in the order
// of the Row calls, not of the controls' creation: the grid is filled first and gets its place
// only when its own row is made further down.
void wxEditorZnacek::BuildNumber()
{
    wxBoxSizer* fontRow = Row(128);
    fontRow->Add(new wxVStaticText(content, wxID_ANY, T("CUSTOM/FONT")), 0, wxALIGN_CENTER_VERTICAL);
    fontRow->Add(Button(content, 6714, "CUSTOM/FONT", nullptr), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    fontRow->Add(new wxVStaticText(content, wxID_ANY, T("CUSTOM/FONTSIZE")), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    auto* size = Spin(content, 6837, UnitPoint, 1, ScaleForFont(50, 0.9f), nullptr);
    // Only a lower limit is set, which keeps the font size from reaching zero.
    size->SetMin(1, true);
    fontRow->Add(size, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border / 2);

    wxBoxSizer* turnRow = Row(128);
    turnRow->Add(NewSlot(EditorSlot::NumberRotation), 0, wxALIGN_CENTER_VERTICAL);
    turnRow->Add(Check(content, 6509, "CUSTOM/ROTATEBACK", "CUSTOM/ROTATETIP"), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT, border);

    // Two columns of label and field rows.
    auto* grid = new wxFlexGridSizer(0, 4, border / 2, border);
    // Columns 1 and 3 hold the fields and take the spare width, while the label columns keep their
    // natural size. This works only because the grid itself is stretched in its row.
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(3);
    auto cell = [&](wxWindow* window) { grid->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxEXPAND); };
    const int fieldWidth = ScaleForFont(60, 0.9f);
    auto number = [&](int id, const char* tip, double minimum, double maximum) {
        SpinText* field = Spin(content, id, UnitNone, 0, fieldWidth, tip);
        // A minimum below -1e18 stands for no lower limit. The start number passes 0 and gets
        // SetMin(0); the increment passes -1e19, so the call is skipped and no minimum is imposed
        // on it here.
        if (minimum > -1e18)
            field->SetMin(minimum, true);
        field->SetMax(maximum);
        return field;
    };
    cell(Small(content, wxID_ANY, "CUSTOM/NUMBERSTART", "CUSTOM/NUMBERSTARTTIP", false));
    cell(number(6838, "CUSTOM/NUMBERSTARTTIP", 0, CountMaximum));
    auto* endLabels = new wxBoxSizer(wxHORIZONTAL);
    endLabels->Add(Check(content, 6511, nullptr, "CUSTOM/NUMBERENDTIP"), 0, wxALIGN_CENTER_VERTICAL);
    endLabels->Add(Small(content, 6998, "CUSTOM/NUMBEREND", "CUSTOM/NUMBERENDTIP", true), 0,
                   wxALIGN_CENTER_VERTICAL);
    grid->Add(endLabels, 0, wxALIGN_CENTER_VERTICAL);
    cell(number(6839, "CUSTOM/NUMBERENDTIP", 0, CountMaximum));
    cell(Small(content, wxID_ANY, "CUSTOM/INCREMENT", "CUSTOM/INCREMENTTIP", false));
    cell(number(6841, "CUSTOM/INCREMENTTIP", -1e19, CountMaximum));
    cell(Small(content, wxID_ANY, "CUSTOM/REPEAT", "CUSTOM/NUMREPEATTIP", false));
    // Built without the number lambda because it needs UnitFactor, while the lambda always creates
    // its fields with UnitNone.
    SpinText* repeat = Spin(content, 6849, UnitFactor, 0, fieldWidth, "CUSTOM/NUMREPEATTIP");
    repeat->SetMin(1, true);
    repeat->SetMax(CountMaximum);
    cell(repeat);
    auto* sameLabels = new wxBoxSizer(wxHORIZONTAL);
    sameLabels->Add(Check(content, 6517, nullptr, "CUSTOM/FRONTBACKEQUALTIP"), 0, wxALIGN_CENTER_VERTICAL);
    sameLabels->Add(Small(content, 6986, "CUSTOM/FRONTBACKEQUAL", "CUSTOM/FRONTBACKEQUALTIP", true), 0,
                    wxALIGN_CENTER_VERTICAL);
    grid->Add(sameLabels, 0, wxALIGN_CENTER_VERTICAL);
    // The grid fills cell by cell, four to a line. This empty cell stands where a field would be;
    // without it the leading-zeros box would slide into a field column and everything after it
    // would shift by one.
    grid->AddSpacer(0);
    auto* zeroLabels = new wxBoxSizer(wxHORIZONTAL);
    zeroLabels->Add(Check(content, 6508, nullptr, "CUSTOM/NUMBERLEADINGTIP"), 0, wxALIGN_CENTER_VERTICAL);
    zeroLabels->Add(Small(content, 6999, "CUSTOM/NUMBERLEADINGZEROS", "CUSTOM/NUMBERLEADINGTIP", true), 0,
                    wxALIGN_CENTER_VERTICAL);
    grid->Add(zeroLabels, 0, wxALIGN_CENTER_VERTICAL);
    grid->AddSpacer(0);
    cell(Small(content, 6982, "CUSTOM/NUMBERDIGITS", "CUSTOM/NUMBERLEADINGTIP", false));
    cell(number(6840, "CUSTOM/NUMBERLEADINGTIP", 1, CountMaximum));
    cell(Small(content, wxID_ANY, "CUSTOM/NUMBERBEFORE", nullptr, false));
    auto* before = new wxVITextCtrl(content, 7399, wxString());
    before->SetToolTip(T("CUSTOM/NUMBERTEXTTIP"));
    cell(before);
    cell(Small(content, wxID_ANY, "CUSTOM/NUMBERAFTER", nullptr, false));
    auto* after = new wxVITextCtrl(content, 7400, wxString());
    after->SetToolTip(T("CUSTOM/NUMBERTEXTTIP"));
    cell(after);
    wxBoxSizer* gridRow = Row(128);
    gridRow->Add(grid, 1, wxEXPAND);

    wxBoxSizer* modeRow = Row(128);
    modeRow->Add(Button(content, 7576, "CUSTOM/NUMBERREPEATMODE", "CUSTOM/NUMBERREPEATMODETIP"), 0);
}

// Builds the font row, the editor, the variables row and the repeat row for text marks. The first
// three depend on the text bit alone, while the controls of the last also need the controller's
// consent.
void wxEditorZnacek::BuildText()
{
    wxBoxSizer* fontRow = Row(256);
    fontRow->Add(Button(content, 6715, "CUSTOM/FONT", nullptr), 0, wxALIGN_CENTER_VERTICAL);
    fontRow->Add(new wxVStaticText(content, wxID_ANY, T("CUSTOM/FONTSIZE")), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    auto* size = Spin(content, 7814, UnitPoint, 1, ScaleForFont(50, 0.9f), nullptr);
    size->SetMin(1, true);
    fontRow->Add(size, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border / 2);
    fontRow->Add(NewSlot(EditorSlot::TextRotation), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    fontRow->Add(Check(content, 6510, "CUSTOM/ROTATEBACK", "CUSTOM/ROTATETIP"), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT, border);

    wxBoxSizer* editorRow = Row(256);
    // The editor goes into the named slot instead of straight into the row, so that other code can
    // reach its place through GetSlot. Both the slot and the editor are stretched; if either were
    // not, the editor would not fill the width.
    wxBoxSizer* editorSlot = NewSlot(EditorSlot::TextEditor);
    editorRow->Add(editorSlot, 1, wxEXPAND);
    auto* editor = new wxTextCustom(content, wxTextCustom::TextEditorId, ScaleForFont(150, 0.9f),
                                    wxTextCustom::MultiLineStyle, false, palette.GetController());
    editor->EnableLiveCommit();
    editor->SetToolTipText(T("CUSTOM/TEXTBOXVARTIP"));
    // A few lines of text without scrolling.
    editor->SetMinSize(wxSize(-1, 4 * editor->GetCharHeight() + border));
    editorSlot->Add(editor, 1, wxEXPAND);

    wxBoxSizer* insertRow = Row(256);
    auto* variables = new wxVComboCtrl(content, 6676, T("CUSTOM/TEXTVAR"), false);
    variables->SetToolTip(T("CUSTOM/TEXTINSERTTIP"));
    insertRow->Add(variables, 1, wxALIGN_CENTER_VERTICAL);
    insertRow->Add(Button(content, 6732, "CUSTOM/TEXTSHOWDETVAR", "CUSTOM/TEXTSHOWDETTIP"), 0,
                   wxALIGN_CENTER_VERTICAL | wxLEFT, border);

    wxBoxSizer* repeatRow = Row(256);
    auto* label = Label(content, 6993, "CUSTOM/REPEAT", "CUSTOM/RECREPEATTIP");
    repeatRow->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    // The row itself has the plain mask 256 and only its controls carry the extra flag. The
    // controller can thus take away the label, the field and the box although a text mark is
    // selected. All three must keep the same mask or a part of the group would be left over.
    Track(label, 256 | AskController);
    SpinText* repeat = Spin(content, 6850, UnitFactor, 0, ScaleForFont(60, 0.9f), "CUSTOM/RECREPEATTIP");
    repeat->SetMin(1, true);
    repeat->SetMax(CountMaximum);
    repeatRow->Add(repeat, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    Track(repeat, 256 | AskController);
    auto* same = Check(content, 6522, "CUSTOM/PDFBACKEQUAL", "CUSTOM/TEXTDETEQUALTIP");
    repeatRow->Add(same, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    Track(same, 256 | AskController);
}

// Builds the title with the file's warning and name, the load row, the page row and the repeat
// row. The file and the page number each have their own field list, 6681 and 6683.
void wxEditorZnacek::BuildPdf()
{
    wxBoxSizer* titleRow = Row(64);
    titleRow->Add(new wxVStaticText(content, wxID_ANY, T("CUSTOM/PDF")), 0, wxALIGN_CENTER_VERTICAL);
    pdfWarning = Warning(content, 7552, "WARNING", T("CUSTOM/CUSTOMFILENOTFOUND"));
    // Hidden from the start, so that the page does not open with a missing-file sign before its
    // state has been decided.
    pdfWarning->Hide();
    titleRow->Add(pdfWarning, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    Track(pdfWarning, 0x40000040);
    auto* source = new wxStaticTextE(content, 7006, wxString(), true);
    // GetFont hands back a copy, so making it bold changes nothing on the control until SetFont
    // puts it back.
    wxFont bold = source->GetFont();
    bold.MakeBold();
    source->SetFont(bold);
    titleRow->Add(source, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, border);

    wxBoxSizer* loadRow = Row(64);
    loadRow->Add(Button(content, 6716, "CUSTOM/LOADSTATICPDF", nullptr), 0, wxALIGN_CENTER_VERTICAL);
    auto* field = new wxVComboCtrl(content, 6681, T("CUSTOM/PDFFIELDINSERT"), true);
    field->SetToolTip(T("CUSTOM/PDFFIELDINSERTTIP"));
    loadRow->Add(field, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, border);

    wxBoxSizer* pageRow = Row(64);
    pageRow->Add(Label(content, wxID_ANY, "CUSTOM/PAGENUM", "CUSTOM/PAGENUMTIP"), 0, wxALIGN_CENTER_VERTICAL);
    SpinText* page = Spin(content, 6852, UnitNone, 0, ScaleForFont(50, 0.9f), "CUSTOM/PAGENUMTIP");
    // Page numbers start at 1. No maximum is set here, so the field itself does not stop at the
    // last page of a file.
    page->SetMin(1, true);
    pageRow->Add(page, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    auto* pageField = new wxVComboCtrl(content, 6683, T("CUSTOM/PDFFIELDINSERT"), true);
    pageField->SetToolTip(T("CUSTOM/PAGENUMFIELDTIP"));
    pageRow->Add(pageField, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, border);

    wxBoxSizer* repeatRow = Row(64);
    auto* label = Label(content, 6991, "CUSTOM/REPEAT", "CUSTOM/RECREPEATTIP");
    repeatRow->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    Track(label, 0x40000040);
    SpinText* repeat = Spin(content, 6854, UnitFactor, 0, ScaleForFont(60, 0.9f), "CUSTOM/RECREPEATTIP");
    repeat->SetMin(1, true);
    repeat->SetMax(CountMaximum);
    repeatRow->Add(repeat, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    Track(repeat, 0x40000040);
}

// Side marks (32) and strips (512) get separate rows, each with its own radio group, followed by a
// row for both. Group membership follows the order in which the radios are created, not the rows
// they are placed in.
void wxEditorZnacek::BuildSideAndStrip()
{
    // Side marks: load, then the two outlines and the PDF page.
    wxBoxSizer* sideRow = Row(32);
    sideRow->Add(Button(content, 6717, "CUSTOM/LOADPDFSHORT", nullptr), 0, wxALIGN_CENTER_VERTICAL);
    sideRow->Add(new wxVStaticText(content, wxID_ANY, T("CUSTOM/SELECTTYPE")), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    // The parameter first opens a new group. It is true once for the side marks (6878) and once
    // for the strips (6881); a further true in between would cut a group in two, and two choices
    // could then be on at once.
    auto radio = [&](wxSizer* row, int id, bool first, const char* label, const char* tip) {
        auto* button = new wxVRadioButton(content, id, label ? T(label) : wxString(), wxDefaultPosition,
                                          wxDefaultSize, first ? wxRB_GROUP : 0, true);
        if (tip)
            SetTipAndHelp(button, T(tip));
        row->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    };
    wxBoxSizer* sidePictures = Row(32);
    radio(sidePictures, 6878, true, nullptr, nullptr);
    sidePictures->Add(Picture(content, 7459, "IDB_CM_MARK1", nullptr), 0, wxALIGN_CENTER_VERTICAL);
    radio(sidePictures, 6879, false, nullptr, nullptr);
    sidePictures->Add(Picture(content, 7460, "IDB_CM_MARK2", nullptr), 0, wxALIGN_CENTER_VERTICAL);
    radio(sidePictures, 6880, false, "CUSTOM/PDF", nullptr);

    // Strips: load, then the five pictures.
    wxBoxSizer* stripLoad = Row(512);
    stripLoad->Add(Button(content, 6718, "CUSTOM/LOADPDF", "CUSTOM/STRIP3TIP"), 0, wxALIGN_CENTER_VERTICAL);
    wxBoxSizer* stripFirst = Row(512);
    radio(stripFirst, 6881, true, nullptr, "CUSTOM/STRIP1TIP");
    stripFirst->Add(Picture(content, 7461, "IDB_LISTA1", "CUSTOM/STRIP1TIP"), 0, wxALIGN_CENTER_VERTICAL);
    radio(stripFirst, 6884, false, "MARKSDET/INFOONLYSPOT", nullptr);
    // The strip radios continue the group opened in the row above, although they stand in other
    // sizers: 6881, 6884, 6882, 6885 and 6883 exclude each other.
    wxBoxSizer* stripSecond = Row(512);
    radio(stripSecond, 6882, false, nullptr, "CUSTOM/STRIP2TIP");
    stripSecond->Add(Picture(content, 7462, "IDB_LISTA1", "CUSTOM/STRIP2TIP"), 0, wxALIGN_CENTER_VERTICAL);
    auto* spot = new wxWrapText(content, 7007, T("MARKSDET/STRIPSPOT"), true);
    spot->SetHelpToolTip(T("CUSTOM/STRIP2TIP"));
    // Does for this text what Picture does for a bitmap: a click becomes a value-changed command
    // with the text's own id, 7007, and not the id of the radio beside it.
    spot->Bind(wxEVT_LEFT_DOWN, [spot](wxMouseEvent&) {
        wxCommandEvent click(wxEVT_VALUE_CHANGED, spot->GetId());
        click.SetEventObject(spot);
        click.SetInt(1);
        spot->GetEventHandler()->ProcessEvent(click);
    });
    stripSecond->Add(spot, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border / 2);
    wxBoxSizer* stripThird = Row(512);
    // Created without the radio lambda because its label joins two looked-up texts, while the
    // lambda takes one key. The style 0 keeps it in the strip group.
    auto* black = new wxVRadioButton(content, 6885, T("CUSTOM/COLORK") + " " + T("MARKSDET/STRIPSPOT"),
                                     wxDefaultPosition, wxDefaultSize, 0, true);
    stripThird->Add(black, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    radio(stripThird, 6883, false, "CUSTOM/PDF", "CUSTOM/STRIP3TIP");

    // Rotation and the back side, shared by both kinds; mirroring is for
    // side marks only.
    wxBoxSizer* backRow = Row(544);
    backRow->Add(NewSlot(EditorSlot::SideStripRotation), 0, wxALIGN_CENTER_VERTICAL);
    backRow->Add(Check(content, 6514, nullptr, nullptr), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    backRow->Add(Small(content, 6988, "CUSTOM/ROTATEBACK2", nullptr, true), 0, wxALIGN_CENTER_VERTICAL);
    wxBoxSizer* mirrorRow = Row(32);
    mirrorRow->Add(Check(content, 6516, nullptr, nullptr), 0, wxALIGN_CENTER_VERTICAL);
    mirrorRow->Add(Small(content, 6989, "CUSTOM/MIRRORBACK", nullptr, true), 0, wxALIGN_CENTER_VERTICAL);
}

// Builds a notebook of three pages: value, type and appearance. The page index follows the AddPage
// calls, while the panel ids run 7584, 7583, 7585, so an index cannot be worked out from an id.
// Controls are children of their page's panel, not of the content, and therefore hide with their
// page.
void wxEditorZnacek::BuildBarcode()
{
    wxBoxSizer* row = Row(1024);
    barcodeNotebook = new RegisteredNotebook(content, 7582);
    row->Add(barcodeNotebook, 1, wxEXPAND);
    const int fieldWidth = ScaleForFont(55, 0.9f);

    // Page 0: the value.
    auto* value = new wxNFPanel(barcodeNotebook, 7584);
    // Three columns: the source radio or a caption, its field, and a narrow cell that only the
    // first line uses for the details button. The later lines fill that third cell with an empty
    // spacer to keep the radios in the first column.
    auto* valueSizer = new wxFlexGridSizer(0, 3, border / 2, border);
    valueSizer->AddGrowableCol(1);
    auto* fromText = new wxYRadioButton(value, 6886, T("CUSTOM/BARCODESTATIC"), wxDefaultPosition, wxDefaultSize,
                                        wxRB_GROUP);
    SetTipAndHelp(fromText, T("CUSTOM/BARCODESTATICTIP"));
    valueSizer->Add(fromText, 0, wxALIGN_CENTER_VERTICAL);
    wxBoxSizer* barcodeSlot = NewSlot(EditorSlot::BarcodeEditor);
    valueSizer->Add(barcodeSlot, 1, wxEXPAND);
    auto* data = new wxTextCustom(value, wxTextCustom::BarcodeEditorId, ScaleForFont(100, 0.9f), wxTE_RICH, true,
                                  palette.GetController());
    data->SetPilcrowIsLineBreak();
    data->EnableLiveCommit();
    data->SetToolTipText(T("CUSTOM/BARCODESTATICTIP"));
    barcodeSlot->Add(data, 1, wxALIGN_CENTER_VERTICAL);
    auto* details = new wxVBitmapButton(value, 6735, wxRBitmap("IDB_EDIBC"), wxDefaultPosition, wxDefaultSize,
                                        wxBORDER_NONE, true, true);
    details->SetBitmapPressed(wxRBitmap("IDB_EDIBCD"));
    valueSizer->Add(details, 0, wxALIGN_CENTER_VERTICAL);
    auto* fromName = new wxYRadioButton(value, 6887, T("CUSTOM/BARCODEINPUTFILE"));
    SetTipAndHelp(fromName, T("CUSTOM/BARCODEFILENAMETIP"));
    valueSizer->Add(fromName, 0, wxALIGN_CENTER_VERTICAL);
    auto* part = new wxVComboCtrl(value, 6669, T("CUSTOM/BARCODENAMEALL"), true);
    // The numbers are the codes attached to the entries; here they happen to follow the list
    // order, unlike in the border list on the appearance page.
    part->AddItem(T("CUSTOM/BARCODENAMEALL"), 0, wxString());
    part->AddItem(T("CUSTOM/BARCODENAMEBEGIN"), 1, wxString());
    part->AddItem(T("CUSTOM/BARCODENAMEEND"), 2, wxString());
    part->RecalcListWidth();
    part->SetToolTip(T("CUSTOM/BARCODEFILENAMETIP"));
    valueSizer->Add(part, 1, wxEXPAND);
    valueSizer->AddSpacer(0);
    valueSizer->Add(Label(value, 7009, "CUSTOM/BARCODENAMECHARS", "CUSTOM/BARCODEFILENAMETIP"), 0,
                    wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
    SpinText* chars = Spin(value, 6843, UnitNone, 0, fieldWidth, "CUSTOM/BARCODEFILENAMETIP");
    chars->SetMin(1, true);
    chars->SetMax(99);
    valueSizer->Add(chars, 0);
    valueSizer->AddSpacer(0);
    auto* fromField = new wxYRadioButton(value, 6888, T("CUSTOM/BARCODEDATAFIELD"));
    SetTipAndHelp(fromField, T("CUSTOM/BARCODEDATAFIELDTIP"));
    valueSizer->Add(fromField, 0, wxALIGN_CENTER_VERTICAL);
    auto* field = new wxVComboCtrl(value, 6682, T("CUSTOM/FIELDINSERTSHORT"), true);
    field->SetToolTip(T("CUSTOM/BARCODEDATAFIELDTIP"));
    valueSizer->Add(field, 1, wxEXPAND);
    valueSizer->AddSpacer(0);
    valueSizer->Add(Label(value, 6994, "CUSTOM/REPEAT", "CUSTOM/RECREPEATTIP"), 0,
                    wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
    SpinText* repeat = Spin(value, 6856, UnitFactor, 0, fieldWidth, "CUSTOM/RECREPEATTIP");
    repeat->SetMin(1, true);
    repeat->SetMax(CountMaximum);
    valueSizer->Add(repeat, 0);
    value->SetSizer(valueSizer);
    barcodeNotebook->AddPage(value, T("CUSTOM/BARCODEVALUE"));

    // Page 1: the symbology and its options, sorted by name.
    auto* type = new wxNFPanel(barcodeNotebook, 7583);
    auto* typeSizer = new wxBoxSizer(wxVERTICAL);
    auto* symbology = new wxVChoice(type, 6670, wxDefaultPosition, wxDefaultSize, wxArrayString(), wxCB_SORT, true);
    // Has to come before the loop, which reads the catalogue.
    BuildBarcodeCatalogue();
    // The list sorts itself by name, so an entry's position says nothing about its place in the
    // catalogue. Each entry therefore carries its code along, and the code, not the index,
    // identifies the symbology.
    for (const BarcodeKind& kind : GetBarcodeCatalogue())
        symbology->Append(kind.name, new DataComboIndex(kind.code));
    typeSizer->Add(symbology, 0, wxEXPAND | wxALL, border / 2);
    auto* options = new wxNFPanel(type, 7586);
    // Two columns, filled as: the first two radios; a caption and list 6672; the third radio and a
    // gap; a caption and list 6673; the number field and a gap; the two check boxes. Adding or
    // removing one cell shifts all that follow.
    auto* optionSizer = new wxFlexGridSizer(0, 2, border / 2, border);
    auto* first = new wxYRadioButton(options, 6889, wxString(), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* second = new wxYRadioButton(options, 6890, wxString());
    optionSizer->Add(first);
    optionSizer->Add(second);
    optionSizer->Add(new wxVStaticText(options, 6995, wxString()), 0, wxALIGN_CENTER_VERTICAL);
    optionSizer->Add(new wxBarChoice(options, 6672), 0, wxEXPAND);
    // The third option stands in another row yet belongs to the group.
    auto* third = new wxYRadioButton(options, 6891, wxString(), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    optionSizer->Add(third);
    optionSizer->AddSpacer(0);
    const std::vector<wxYRadioButton*> optionGroup = {first, second, third};
    // The third radio has wxRB_GROUP of its own, which by itself would start a new group. The
    // three are therefore tied together explicitly, each one being told about the other two.
    for (wxYRadioButton* member : optionGroup)
    {
        for (wxYRadioButton* other : optionGroup)
            if (other != member)
                member->AddGroupMember(other);
        // The toolkit groups by rows; choosing one clears the other two.
        member->Bind(wxEVT_RADIOBUTTON, [member, optionGroup](wxCommandEvent& event) {
            // The vector is captured by value because the local one is gone by the time of a
            // click. If the first radio is on and the third is chosen, the first is cleared and
            // the second, already off, is not touched.
            for (wxYRadioButton* other : optionGroup)
                if (other != member && other->GetValue())
                    other->SetValue(false);
            // Without Skip the event would end here, and handlers further along would never learn
            // of the choice.
            event.Skip();
        });
    }
    optionSizer->Add(new wxVStaticText(options, 6996, wxString()), 0, wxALIGN_CENTER_VERTICAL);
    optionSizer->Add(new wxBarChoice(options, 6673), 0, wxEXPAND);
    optionSizer->Add(Spin(options, 6848, UnitNone, 0, fieldWidth, nullptr));
    optionSizer->AddSpacer(0);
    optionSizer->Add(Check(options, 6525, "CUSTOM/BARCODESUPPRESSRECT", nullptr));
    optionSizer->Add(Check(options, 6526, "CUSTOM/BARCODEALLOWDMRE", nullptr));
    options->SetSizer(optionSizer);
    typeSizer->Add(options, 0, wxEXPAND | wxALL, border / 2);
    type->SetSizer(typeSizer);
    barcodeNotebook->AddPage(type, T("CUSTOM/BARCODETYPE"));

    // Page 2: the appearance, four columns.
    auto* look = new wxNFPanel(barcodeNotebook, 7585);
    auto* lookSizer = new wxFlexGridSizer(0, 4, border / 2, border);
    // Each call fills two of the four columns, so two fields share a line: scale with space, then
    // height with border width. The text box, font button and border list start the third line.
    auto labelled = [&](const char* label, SpinText* field) {
        lookSizer->Add(new wxVStaticText(look, wxID_ANY, T(label)), 0, wxALIGN_CENTER_VERTICAL);
        lookSizer->Add(field, 0);
    };
    SpinText* scale = Spin(look, 6847, UnitNone, 3, fieldWidth, nullptr);
    // The smallest value three decimals can show, so the scale can come close to zero but never
    // reach it.
    scale->SetMin(0.001, true);
    scale->SetMax(100);
    scale->SetStep(0.1);
    labelled("CUSTOM/BARCODESCALE", scale);
    SpinText* space = Spin(look, 6846, UnitFactor, 0, fieldWidth, "CUSTOM/BARCODESPACETIP");
    space->SetMin(0, true);
    space->SetMax(99);
    labelled("CUSTOM/BARCODESPACE", space);
    SpinText* height = Spin(look, 6844, UnitFactor, 0, fieldWidth, "CUSTOM/BARCODEHEIGHTTIP");
    height->SetMin(1, true);
    height->SetMax(100);
    labelled("CUSTOM/BARCODEHEIGHT", height);
    SpinText* frame = Spin(look, 6845, UnitNone, 0, fieldWidth, "CUSTOM/BARCODEBORDERWIDTHTIP");
    frame->SetMin(0, true);
    frame->SetMax(16);
    labelled("CUSTOM/BARCODEBORDERWIDTH", frame);
    lookSizer->Add(Check(look, 6524, "CUSTOM/BARCODESHOWTEXT", "CUSTOM/BARCODESHOWTEXTTIP"), 0,
                   wxALIGN_CENTER_VERTICAL);
    lookSizer->Add(Button(look, 6734, "CUSTOM/FONT", "CUSTOM/BARCODEFONTTIP"), 0);
    auto* borderKind = new wxVComboCtrl(look, 6671, T("CUSTOM/BARCODENOBORDER"), true);
    // The display order differs from the codes: the second entry has code 3 and the last has code
    // 2. Selecting or reading by position would pick the wrong border, so the code must be used.
    const std::pair<const char*, int> borders[] = {{"CUSTOM/BARCODENOBORDER", 0},
                                                   {"CUSTOM/BARCODEWHITEBORDER", 3},
                                                   {"CUSTOM/BARCODEBIND", 1},
                                                   {"CUSTOM/BARCODEBOX", 2}};
    for (const auto& [key, code] : borders)
        borderKind->AddItem(T(key), code, wxString());
    borderKind->RecalcListWidth();
    borderKind->SetToolTip(T("CUSTOM/BARCODEBORDERTIP"));
    lookSizer->Add(borderKind, 0, wxEXPAND);
    look->SetSizer(lookSizer);
    barcodeNotebook->AddPage(look, T("CUSTOM/BARCODEAPPEARANCE"));
}

// Builds the row shared by PDF marks and barcodes (1088 is 64 + 1024), then the barcode's message
// row. It also sets barcodeWarning and barcodeMessage, which the controller's refresh writes
// through.
void wxEditorZnacek::BuildBottom()
{
    wxBoxSizer* row = Row(1088);
    row->Add(NewSlot(EditorSlot::BottomRotation), 0, wxALIGN_CENTER_VERTICAL);
    row->Add(Check(content, 6513, "CUSTOM/ROTATEBACK", nullptr), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    auto* mirror = Check(content, 6515, "CUSTOM/PDFMIRRORBACK", nullptr);
    row->Add(mirror, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    // The row also shows for barcodes, but mirroring is limited to PDF marks, so this box needs a
    // narrower mask than its neighbours.
    Track(mirror, 64);
    row->Add(Check(content, 6521, "CUSTOM/PDFBACKEQUAL", nullptr), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    row->Add(Check(content, 6530, "CUSTOM/PDFREPEATMODE", "CUSTOM/TEXTDETREPEATMODETIP"), 0,
             wxALIGN_CENTER_VERTICAL | wxLEFT, border);

    wxBoxSizer* messageRow = Row(1024);
    barcodeWarning = Warning(content, 7550, "WARNING", wxString());
    barcodeWarning->Hide();
    messageRow->Add(barcodeWarning, 0, wxALIGN_TOP | wxRIGHT, border);
    // The barcode bit 1024 with the ask-the-controller flag: a selected barcode alone does not
    // bring up the sign.
    Track(barcodeWarning, 0x40000400);
    barcodeMessage = new wxVStaticText(content, 7551, wxString());
    // A click on the message copies its full text into the tip of the warning sign; an empty
    // message leaves the tip as it was. The label is read at the moment of the click, so the
    // latest text is used. The handler captures this, so the editor object has to live as long as
    // the message control.
    barcodeMessage->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
        if (!barcodeMessage->GetLabel().empty())
            barcodeWarning->SetTip(barcodeMessage->GetLabel());
    });
    messageRow->Add(barcodeMessage, 1, wxEXPAND);
}

// The row holds nothing but a slot, which stays empty until the rotation selector is placed in it.
// Its mask 14 is 2 + 4 + 8.
void wxEditorZnacek::BuildFreeRotation()
{
    wxBoxSizer* row = Row(14);
    row->Add(NewSlot(EditorSlot::FreeRotation), 0, wxALIGN_CENTER_VERTICAL);
}
