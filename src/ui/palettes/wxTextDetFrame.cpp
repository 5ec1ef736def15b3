// The text details palette: its rows, its buttons (close, the import
// palette, the editor font size menu, reset formats), the show-line-breaks
// box, enabling and focusing from the controller's refresh, the alignment
// the editor shows, and the pictures of its alignment and font size
// buttons.

#include "wxTextDetFrame.h"

#include "CProstredi.h"
#include "ControlWrappers.h"
#include "CustomLinked.h"
#include "CustomMark.h"
#include "DisplayScale.h"
#include "KitHost.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "MenuPopup.h"
#include "Montaz.h"
#include "PredvolbyData.h"
#include "ResourcePictures.h"
#include "RichText.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxColorBar.h"
#include "wxImport.h"
#include "wxRBitmap.h"
#include "wxSmallText.h"
#include "wxTPanel.h"
#include "wxVComboCtrl.h"
#include "wxWrapText.h"

#include <wx/graphics.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include <algorithm>

namespace
{

// Lays out the palette for a text mark or a barcode mark and keeps its editor in step with the
// selected mark. The constructor draws the pictures, stacks the rows in a one-column grid and
// binds the buttons, the size menu and the line-break box to the handlers below. Edited text
// travels from the editor into the mark and is read back from it, so the editor ends up showing
// what the mark holds. Line-break signs exist only in the shown text and are taken out before
// storing. Format resets change the mark first and then record one undo step. Most helpers accept
// a missing controller, montaz or selection and then do less or nothing.
constexpr int FloatingDock = 3;
// Caption buttons: close and expand for the text form, close alone for the
// barcode form.
constexpr int TextCaption = 6;
constexpr int BarcodeCaption = 2;
constexpr int UnitPointCode = 5;
constexpr int UnitFactorCode = 7;
// Upper bound of the repeat count field; its lower bound is 1.
constexpr int RepeatMaximum = 536870911;
// Display sign put before each line feed while line breaks are shown. CommitTextEdit strips it, so
// it does not reach the mark from there.
constexpr wxChar Pilcrow = 0x00B6;

wxString T(const char* key) { return GetTextForKey(wxString::FromUTF8(key)); }

// A null label makes a bare box, whose caption is then a separate wrapping text added right after
// it. A null tip sets neither tip nor help.
wxVCheckBox* Check(wxWindow* parent, int id, const char* label, const char* tip)
{
    auto* box = new wxVCheckBox(parent, id, label ? T(label) : wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                true);
    if (tip)
        SetTipAndHelp(box, T(tip));
    return box;
}

wxVButton* Button(wxWindow* parent, int id, const char* label, const char* tip)
{
    auto* button = new wxVButton(parent, id, T(label), wxDefaultPosition, wxDefaultSize, 0, true);
    if (tip)
        SetTipAndHelp(button, T(tip));
    return button;
}

// The last constructor argument is true only for a real command id: 7014 gives true, wxID_ANY (-1)
// gives false.
wxWrapText* Wrapping(wxWindow* parent, int id, const char* label, const char* tip)
{
    auto* text = new wxWrapText(parent, id, T(label), id > 0);
    if (tip)
        SetTipAndHelp(text, T(tip));
    return text;
}

// The width is taken as it is, so callers scale it first. Limits are not set here; each caller
// sets its own on the returned field.
SpinText* Spin(wxWindow* parent, int id, int unit, int decimals, int width, const char* tip)
{
    auto* field = new SpinText(parent, id, unit, decimals, width, true, true);
    if (tip)
        SetTipAndHelp(field, T(tip));
    return field;
}

// ---- pictures ----

const wxColour Ink(40, 40, 40);

// Four lines of text set left, centred or right.
void DrawAlignment(wxGraphicsContext& gc, double scale, int code)
{
    // After this the drawing works in the units of the 16 by 16 picture, and the pen width grows
    // with the scale too.
    gc.Scale(scale, scale);
    gc.SetPen(wxPen(Ink, 1.5));
    const double lengths[] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i)
    {
        const double length = lengths[i];
        // Every line stays between x 2 and x 14. For the second line, of length 8, the left end is
        // 2, 4 or 6 for the codes 0, 1 and 2; any code other than 0 and 1 is set right.
        const double left = code == 0 ? 2 : (code == 1 ? 8 - length / 2 : 14 - length);
        // Gives the heights 3.5, 6.5, 9.5 and 12.5.
        const double y = 3.5 + 3 * i;
        gc.StrokeLine(left, y, left + length, y);
    }
}

// A large and a small letter A.
void DrawFontSize(wxGraphicsContext& gc, double scale)
{
    gc.Scale(scale, scale);
    gc.SetPen(wxPen(Ink, 1.3));
    wxGraphicsPath big = gc.CreatePath();
    big.MoveToPoint(1, 14);
    big.AddLineToPoint(5, 2);
    big.AddLineToPoint(9, 14);
    // The crossbar is a second subpath, so it is not joined to the legs. At height 10 the left leg
    // is at 1 + 4 * 4 / 12 = 2.33, so a bar from 2.5 just meets the legs.
    big.MoveToPoint(2.5, 10);
    big.AddLineToPoint(7.5, 10);
    gc.StrokePath(big);
    wxGraphicsPath small = gc.CreatePath();
    small.MoveToPoint(10, 14);
    small.AddLineToPoint(12.5, 7);
    small.AddLineToPoint(15, 14);
    small.MoveToPoint(11, 11.5);
    small.AddLineToPoint(14, 11.5);
    gc.StrokePath(small);
}

// One maker shared by all palettes. It is read while the text rows are built, so it has to be set
// before a palette is constructed; setting it later does not fill the slot of an open one.
wxTextDetFrame::RotationMaker rotationMaker;

void RegisterTextDetailsPictures()
{
    const char* const names[] = {"IDB_TEXTALIGNL", "IDB_TEXTALIGNC", "IDB_TEXTALIGNR"};
    // The loop index is both the place in the name list and the alignment code for the drawing. It
    // is captured by value so the callback does not depend on the loop variable.
    for (int code = 0; code < 3; ++code)
        RegisterDrawnPicture(names[code], wxSize(16, 16),
                             [code](wxGraphicsContext& gc, double s) { DrawAlignment(gc, s, code); });
    RegisterDrawnPicture("FONTSIZE", wxSize(16, 16), &DrawFontSize);
}

} // namespace

// ---- building ----

wxIMPLEMENT_CLASS(wxTextDetFrame, wxResPanel);

// The order matters: the pictures are registered before the row builders ask for them by name, and
// the editor exists before live commit is switched on. Placement is restored last, when all rows
// and status texts are there.
wxTextDetFrame::wxTextDetFrame(wxWindow* parent, int id, const wxString& title, const wxString& name,
                               CProstredi* controller, bool textVariant)
    : wxResPanel(parent, id, title, name, wxString(), nullptr, FloatingDock, controller,
                 textVariant ? TextCaption : BarcodeCaption, false, -1, false),
      controller(controller), textVariant(textVariant)
{
    RegisterTextDetailsPictures();
    wxWindow* content = GetTPanel();
    auto* grid = new wxFlexGridSizer(1, 0, 0);
    grid->AddGrowableCol(0, 1);
    if (textVariant)
        BuildTextRows(content, grid);
    // The order of these calls fixes the row numbers used below. The text form has rows 0 to 2
    // from BuildTextRows, the insert row 3 and the editor 4; the barcode form has the insert row 0
    // and the editor 1. A new row above the editor must shift the growable row too.
    BuildInsertRow(content, grid);
    BuildEditorRow(content, grid);
    BuildBottomRow(content, grid);
    // The editor's row takes the height the palette grows by.
    grid->AddGrowableRow(textVariant ? 4 : 1, 1);
    AddSizer(grid, 0, wxEXPAND, false, false, -1, -1, true);
    // The palette's own sizers pass the growth down to the editor's row.
    if (wxTPanel* panel = GetTPanel())
    {
        panel->AddGrowableRow(panel->HasTitleBar() ? 1 : 0);
        // The index of the last item serves as the row number, which fits a sizer with one column:
        // with three items, row 2 grows.
        if (auto* column = dynamic_cast<wxFlexGridSizer*>(panel->GetMainSizer()))
            column->AddGrowableRow(column->GetItemCount() - 1, 1);
    }
    if (textVariant)
        BuildStatusTexts();

    // Both font size menu ids are bound in either form, although BuildBottomRow creates just one
    // of the two buttons. The same holds for the two line-break boxes.
    for (int button : {CloseId, ShowImportId, TextFontSizeMenuId, BarcodeFontSizeMenuId, ResetId})
        Bind(wxEVT_BUTTON, &wxTextDetFrame::OnButton, this, button);
    // Menu ids are point sizes, so this id range must cover every entry of EditorFontSizes, now 8
    // to 18. A larger size added there needs a wider range here.
    Bind(wxEVT_MENU, &wxTextDetFrame::OnEditorFontSize, this, 8, 20);
    Bind(wxEVT_CHECKBOX, &wxTextDetFrame::OnShowLineBreaks, this, TextLineBreaksId);
    Bind(wxEVT_CHECKBOX, &wxTextDetFrame::OnShowLineBreaks, this, BarcodeLineBreaksId);
    editor->EnableLiveCommit();
    RestorePlacement(true);
}

wxTextDetFrame::~wxTextDetFrame() = default;

void wxTextDetFrame::SetRotationMaker(RotationMaker maker) { rotationMaker = std::move(maker); }

// Fills the first three rows of the grid, for the text form only. The members set here, such as
// the colour bars and the rotation slot, stay null in the barcode form.
void wxTextDetFrame::BuildTextRows(wxWindow* content, wxFlexGridSizer* grid)
{
    const int border = GetHiDpiScaled(4);

    // Font, size, row height, rotation, the back side's rotation, import.
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    wxVButton* font = Button(content, 6731, "CUSTOM/FONT", "CUSTOM/TEXTDETLOCALINFO");
    // Room for the whole label plus a margin, used only when the button's own best width is
    // smaller. A label 50 pixels wide asks for 66 at a scale of 1.
    const int fontWidth = font->GetTextExtent(font->GetLabel()).x + GetHiDpiScaled(16);
    if (font->GetBestSize().x < fontWidth)
        font->SetMinSize(wxSize(fontWidth, -1));
    first->Add(font, 0, wxALIGN_CENTER_VERTICAL);
    first->Add(Wrapping(content, wxID_ANY, "CUSTOM/FONTSIZE", "CUSTOM/TEXTDETLOCALINFO"), 0,
               wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    fontSizeField = Spin(content, FontSizeId, UnitPointCode, 1, GetHiDpiScaled(45), "CUSTOM/TEXTDETLOCALINFO");
    fontSizeField->SetMin(1.0, true);
    first->Add(fontSizeField, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border / 2);
    first->Add(Wrapping(content, wxID_ANY, "CUSTOM/ROWHEIGHT", nullptr), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
               border);
    SpinText* rowHeight = Spin(content, RowHeightId, UnitPointCode, 1, GetHiDpiScaled(45), nullptr);
    rowHeight->SetMin(0.0, true);
    first->Add(rowHeight, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border / 2);
    // The text rotation selector (6674) takes this place once it exists.
    rotationSlot = new wxBoxSizer(wxHORIZONTAL);
    // The slot goes into the row whether or not a maker exists or returns a window, so a selector
    // can still be added through GetRotationSlot.
    if (rotationMaker)
        if (wxWindow* rotation = rotationMaker(content, 6674))
        {
            SetTipAndHelp(rotation, T("CUSTOM/TEXTDETROTTIP"));
            rotationSlot->Add(rotation, 0, wxALIGN_CENTER_VERTICAL);
        }
    first->Add(rotationSlot, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    first->Add(Check(content, 6527, nullptr, "CUSTOM/TEXTDETROTTIP"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    first->Add(Wrapping(content, 7014, "CUSTOM/ROTATEBACK1", "CUSTOM/TEXTDETROTTIP"), 0, wxALIGN_CENTER_VERTICAL);
    first->AddStretchSpacer(1);
    wxVButton* import = Button(content, ShowImportId, "CUSTOM/TEXTDETSHOWIMPORT", "MNU/WINDOW/IMPORTTIP");
    // A label with a line feed needs two lines of height.
    if (import->GetLabel().Contains(wxS("\n")))
        import->SetMinSize(wxSize(-1, 2 * import->GetCharHeight() + GetHiDpiScaled(8)));
    first->Add(import, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    grid->Add(first, 0, wxEXPAND | wxALL, border);

    // Text colour, outline colour, outline width, line behind.
    auto* second = new wxBoxSizer(wxHORIZONTAL);
    second->Add(Wrapping(content, wxID_ANY, "CUSTOM/FILLCOLOR", "CUSTOM/TEXTDETLOCALINFO"), 0,
                wxALIGN_CENTER_VERTICAL);
    // The bar takes five ids in a row, 7803 to 7807, and the outline bar below takes 7808 to 7812.
    // The two ranges touch, so neither bar can take another id without moving the other.
    fillBar = new wxColorBar(content, FillBarFirstId, FillBarFirstId + 1, FillBarFirstId + 2, FillBarFirstId + 3,
                             FillBarFirstId + 4, false, true, false);
    second->Add(fillBar, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    second->Add(Wrapping(content, wxID_ANY, "CUSTOM/OUTLINE", "CUSTOM/TEXTDETLOCALINFO"), 0,
                wxALIGN_CENTER_VERTICAL | wxLEFT, 2 * border);
    outlineBar = new wxColorBar(content, OutlineBarFirstId, OutlineBarFirstId + 1, OutlineBarFirstId + 2,
                                OutlineBarFirstId + 3, OutlineBarFirstId + 4, false, true, false);
    second->Add(outlineBar, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    auto* thickness = new wxStaticText(content, wxID_ANY, T("CUSTOM/THICKNESS"));
    SetTipAndHelp(thickness, T("CUSTOM/TEXTDETLOCALINFO"));
    second->Add(thickness, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2 * border);
    // The unit is read once, while the row is built; without a controller it is points.
    const int lineUnit = controller ? controller->GetLineUnit() : UnitPointCode;
    thicknessField = Spin(content, OutlineWidthId, lineUnit, 3, GetHiDpiScaled(40), "CUSTOM/TEXTDETLOCALINFO");
    thicknessField->SetMin(0.0, true);
    second->Add(thicknessField, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border / 2);
    lineBehind = Check(content, 6535, "CUSTOM/LINEBEHIND", nullptr);
    second->Add(lineBehind, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    grid->Add(second, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);

    // Alignment, width limit, font scaling, repeat mode.
    auto* third = new wxBoxSizer(wxHORIZONTAL);
    const char* const pictures[] = {"IDB_TEXTALIGNL", "IDB_TEXTALIGNC", "IDB_TEXTALIGNR"};
    // The ids 6955, 6956 and 6957 stand for left, centre and right, in the order of the pictures.
    // The first button gets no left gap.
    for (int code = 0; code < 3; ++code)
    {
        auto* align = new wxVBitmapToggleButton(content, 6955 + code, wxRBitmap(pictures[code]), wxDefaultPosition,
                                                wxDefaultSize, 0, true);
        SetTipAndHelp(align, T("CUSTOM/TEXTDETALIGNTIP"));
        third->Add(align, 0, wxALIGN_CENTER_VERTICAL | (code ? wxLEFT : 0), border / 2);
    }
    third->Add(Check(content, 6532, nullptr, "CUSTOM/TEXTDETLIMITTIP"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
               2 * border);
    third->Add(Wrapping(content, 7017, "CUSTOM/TEXTDETLIMIT", "CUSTOM/TEXTDETLIMITTIP"), 0,
               wxALIGN_CENTER_VERTICAL);
    const int lengthUnit = controller ? controller->GetUnits() : 1;
    SpinText* limit = Spin(content, 6853, lengthUnit, 3, GetHiDpiScaled(55), "CUSTOM/TEXTDETLIMITTIP");
    limit->SetMin(0.0001, true);
    third->Add(limit, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border / 2);
    third->Add(Check(content, 6533, nullptr, "CUSTOM/TEXTDETFONTSCALETIP"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
               border);
    third->Add(Wrapping(content, 7018, "CUSTOM/TEXTDETFONTSCALE", "CUSTOM/TEXTDETFONTSCALETIP"), 0,
               wxALIGN_CENTER_VERTICAL);
    // The stretch pushes the repeat mode box and its caption to the right edge.
    third->AddStretchSpacer(1);
    third->Add(Check(content, 6531, nullptr, "CUSTOM/TEXTDETREPEATMODETIP"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
               border);
    third->Add(Wrapping(content, 7015, "CUSTOM/TEXTDETREPEATMODE", "CUSTOM/TEXTDETREPEATMODETIP"), 0,
               wxALIGN_CENTER_VERTICAL);
    grid->Add(third, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);
}

// Builds the row above the editor for both forms. The text form adds the repeat count and the
// equal box; the barcode form adds the import button, which the text form already has in its first
// row.
void wxTextDetFrame::BuildInsertRow(wxWindow* content, wxFlexGridSizer* grid)
{
    const int border = GetHiDpiScaled(4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The ids of the two lists run in opposite order in the two forms: 6677 then 6678 for text,
    // 6680 then 6679 for barcode.
    auto* variables = new wxVComboCtrl(content, textVariant ? 6677 : 6680, T("CUSTOM/TEXTVAR"), false);
    SetTipAndHelp(variables, T("CUSTOM/TEXTINSERTTIP"));
    row->Add(variables, 1, wxALIGN_CENTER_VERTICAL);
    auto* fields = new wxVComboCtrl(content, textVariant ? 6678 : 6679, T("CUSTOM/TEXTDETFIELDINSERT"), false);
    SetTipAndHelp(fields, T("CUSTOM/TEXTDETFIELDINSERTTIP"));
    row->Add(fields, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    if (textVariant)
    {
        auto* repeatLabel = new wxVStaticText(content, 6992, T("CUSTOM/REPEAT"));
        SetTipAndHelp(repeatLabel, T("CUSTOM/RECREPEATTIP"));
        row->Add(repeatLabel, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2 * border);
        SpinText* repeat = Spin(content, 6855, UnitFactorCode, 0, GetHiDpiScaled(28), "CUSTOM/RECREPEATTIP");
        repeat->SetMin(1, true);
        repeat->SetMax(RepeatMaximum);
        row->Add(repeat, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border / 2);
        row->Add(Check(content, 6529, nullptr, "CUSTOM/TEXTDETEQUALTIP"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT,
                 border);
        row->Add(Wrapping(content, 6990, "CUSTOM/TEXTDETEQUAL", "CUSTOM/TEXTDETEQUALTIP"), 0,
                 wxALIGN_CENTER_VERTICAL);
    }
    else
    {
        row->AddStretchSpacer(1);
        // Same id as the text form's import button, so OnButton needs one case for both. A palette
        // holds only one of them.
        wxVButton* import = Button(content, ShowImportId, "CUSTOM/TEXTDETSHOWIMPORT", "MNU/WINDOW/IMPORTTIP");
        import->SetMinSize(wxSize(-1, variables->GetBestSize().y + 2));
        row->Add(import, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    }
    grid->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, GetHiDpiScaled(4));
}

// Creates the editor that nearly every other method uses without a null check. Its id depends on
// the form, and that id is what CommitTextEdit passes on when it stores the text.
void wxTextDetFrame::BuildEditorRow(wxWindow* content, wxFlexGridSizer* grid)
{
    const int id = textVariant ? wxTextCustom::DetailsTextEditorId : wxTextCustom::DetailsBarcodeEditorId;
    editor = new wxTextCustom(content, id, GetHiDpiScaled(100), wxTextCustom::MultiLineStyle, true, controller);
    wxFont font = GetFont();
    // The size last chosen in the font size menu, or 10 without a controller. A stored size of
    // zero or less leaves the window's own font size.
    const int size = controller ? controller->GetSettings()->EditFontSize : 10;
    if (size > 0)
        font.SetPointSize(size);
    // The font is set before the best size is asked for, so the minimum height is measured with
    // the font in use: a best height of 60 gives a minimum of 120.
    editor->SetFont(font);
    editor->SetMinSize(wxSize(-1, 2 * editor->GetBestSize().y));
    grid->Add(editor, 1, wxEXPAND | wxALL, GetHiDpiScaled(4));
}

// The reset button exists in the text form only, so resetButton is null in the barcode form and
// its users must test it.
void wxTextDetFrame::BuildBottomRow(wxWindow* content, wxFlexGridSizer* grid)
{
    const int border = GetHiDpiScaled(4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* sizeMenu = new wxVBitmapButton(content, textVariant ? TextFontSizeMenuId : BarcodeFontSizeMenuId,
                                         wxRBitmap("FONTSIZE"), wxDefaultPosition, wxDefaultSize, 0, true, true);
    SetTipAndHelp(sizeMenu, T("CUSTOM/EDITORFONTSIZETIP"));
    row->Add(sizeMenu, 0, wxALIGN_CENTER_VERTICAL);
    lineBreaks = Check(content, textVariant ? TextLineBreaksId : BarcodeLineBreaksId, "CUSTOM/TEXTDETSHOWLINEEND",
                       nullptr);
    row->Add(lineBreaks, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    closeButton = Button(content, CloseId, "CUSTOM/TEXTDETCLOSE", nullptr);
    if (textVariant)
    {
        resetButton = Button(content, ResetId, "CUSTOM/TEXTDETRESET", "CUSTOM/TEXTDETRESETTIP");
        // Both buttons get the wider of the two widths: best widths of 80 and 64 make both 80.
        const int width = std::max(resetButton->GetBestSize().x, closeButton->GetBestSize().x);
        resetButton->SetMinSize(wxSize(width, -1));
        closeButton->SetMinSize(wxSize(width, -1));
        row->Add(resetButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2 * border);
    }
    row->AddStretchSpacer(1);
    row->Add(closeButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, border);
    grid->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, border);
}

// Without a bottom bar both status texts stay null.
void wxTextDetFrame::BuildStatusTexts()
{
    if (!bottomBar)
        return;
    const wxString tip = T("CUSTOM/TEXTDETSTATUSTIP");
    // The text does not resize itself when its label changes, so its width has to be set from
    // outside. The local text also ends in an ellipsis when it does not fit.
    statusBase = new wxStaticText(bottomBar, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxST_NO_AUTORESIZE);
    statusLocal = new wxStaticText(bottomBar, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    statusLocal->SetForegroundColour(wxColour(0, 130, 130));
    // The bar shows the tips of its fields itself (wxSTB_SHOW_TIPS), so the
    // tip goes on the two texts that fill it.
    statusBase->SetToolTip(tip);
    statusLocal->SetToolTip(tip);
    if (wxSizer* sizer = bottomBar->GetSizer())
    {
        sizer->Insert(0, statusBase, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, GetHiDpiScaled(2));
        sizer->Insert(1, statusLocal, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, GetHiDpiScaled(4));
    }
    BindChildEvents(statusBase);
    BindChildEvents(statusLocal);
}

// ---- the controller's side ----

CustomMark* wxTextDetFrame::SelectedMark() const
{
    // Null without a controller, a current montaz or a selected mark, so callers must test it. The
    // mark is looked up on each call and not kept, so a changed selection is seen at once.
    Montaz* m = CurrentMontaz();
    return m ? m->GetKrizky().GetSelectedMark() : nullptr;
}

Montaz* wxTextDetFrame::CurrentMontaz() const
{
    return controller ? controller->GetCurrentMontaz() : nullptr;
}

// Called on refreshes, so it may run many times with the same value. Only the step from disabled
// to enabled raises the palette and moves the focus.
void wxTextDetFrame::EnablePalette(bool enable)
{
    disabled = !enable;
    if (wxTPanel* content = GetTPanel())
    {
        content->Enable(enable);
        content->EnableItems(enable);
    }
    // The box's own state serves as the memory of the previous call, so it is read before it is
    // changed. IsThisEnabled leaves the parents out, whereas IsEnabled would also be false under a
    // disabled parent.
    const bool wasEnabled = lineBreaks->IsThisEnabled();
    lineBreaks->Enable(enable);
    if (wasEnabled != enable && enable)
    {
        // Moving the focus into the editor must not commit the text it
        // showed before.
        editor->SetCommitOnKillFocus(false);
        Raise();
        FocusEditor();
        editor->SetCommitOnKillFocus(true);
    }
    // The reset button is only switched off here; enabling the palette does not switch it on.
    if (!enable && resetButton)
        resetButton->Enable(false);
    // Only one of the two buttons exists in a palette, and FindWindow gives null for the other.
    for (int id : {TextFontSizeMenuId, BarcodeFontSizeMenuId})
        if (wxWindow* button = FindWindow(id))
            button->Enable(enable);
}

void wxTextDetFrame::FocusEditor()
{
    wxWindow* parent = editor->GetParent();
    if ((!editor->IsEnabled() || !editor->IsShownOnScreen() || (parent && !parent->IsEnabled())) && controller)
        controller->UpdateToolbars(0);
    editor->SetFocus();
}

void wxTextDetFrame::SetAlignment(int code)
{
    // The member starts at 0, so a first call with 0 leaves the editor as it was built.
    if (code == alignment)
        return;
    // The editor counts from 1: the codes 0, 1 and 2 go in as 1, 2 and 3.
    editor->SetAlignment(code + 1);
    // The colours follow the mark's tokens, so only a shown text of the
    // mark is recoloured; any other text takes the alignment when the next
    // one is put in.
    if (CustomMark* mark = SelectedMark())
    {
        // Two versions are needed: the colouring works on the stored text, while the comparison
        // needs the text as displayed. With line breaks shown, a stored A, line feed, B is
        // compared as A, pilcrow, line feed, B.
        const wxString stored = editor->GetMarkText(mark);
        wxString shown = stored;
        if (editor->ShowsLineBreakMarks())
            MarkLineBreaks(shown, nullptr, nullptr);
        if (editor->GetValue() == shown)
            editor->ColourTokens(stored, false);
    }
    // Recorded even when nothing was recoloured, so the next call with the same code returns at
    // once.
    alignment = code;
    Refresh();
}

wxString wxTextDetFrame::ReadEditorText(bool showMarks) { return editor->ReadPlainText(showMarks); }

// Call it after the mark holds its new text, as ResetFormats does. The editor's value is
// remembered and a refresh is requested even without a controller; the undo step and the view
// update need one.
void wxTextDetFrame::PushFormatUndo()
{
    editor->RememberValue();
    if (controller)
    {
        controller->NotifyDataChanged(true);
        controller->PushUndo(T("UNDO/CUSTOMMARK"), false);
        controller->RefreshViews(true, false, false, false, true);
    }
    refreshPending = true;
}

// Sends the shown text through the mark and back: the signs are removed, the mark is set, its text
// is read again and compared with the editor. False means the editor already matched, or that the
// mark or editor did not qualify.
bool CommitTextEdit(int* from, int* to, CustomMark* mark, wxTextCustom* editor, bool showMarks)
{
    if (!mark || !editor || mark->GetKind() != CustomMark::KindText)
        return false;
    wxString shown = editor->GetValue();
    if (showMarks)
    {
        // Positions count the pilcrows before the line feeds; the stored
        // text has none.
        auto lineFeedsBefore = [&shown](int position) {
            // The end is held within the text, so a position past it counts all line feeds. In A,
            // pilcrow, line feed, B the position 3, before B, has one line feed before it and
            // becomes 2, its place in the stored text.
            const int end = std::min<int>(position, static_cast<int>(shown.length()));
            return static_cast<int>(std::count(shown.begin(), shown.begin() + end, wxUniChar('\n')));
        };
        if (from && *from > 0)
            *from -= lineFeedsBefore(*from);
        if (to && *to > 0)
            *to -= lineFeedsBefore(*to);
        // The signs go only after both positions are converted, because the positions refer to the
        // text that still has them.
        shown.Replace(wxString(Pilcrow), wxString());
    }
    CProstredi* controller = editor->GetController();
    // Without a controller or montaz the mark keeps its old text, and the comparison below then
    // puts that text back into the editor.
    if (Montaz* m = controller ? controller->GetCurrentMontaz() : nullptr)
        m->SetMarksTextValue(editor->GetId(), shown);
    // Read again from the mark instead of reusing the text just sent, since what counts is what
    // the mark gives back.
    wxString stored = editor->GetMarkText(mark);
    // The positions go in with the text, because each added sign shifts whatever follows it.
    if (showMarks)
        MarkLineBreaks(stored, from, to);
    bool changed = false;
    if (editor->GetValue() != stored)
    {
        editor->ChangeValue(editor->GetMarkText(mark));
        changed = true;
    }
    // Both ends are needed; with only one given, no selection is set. It comes after the text
    // change, which would otherwise disturb it.
    if (from && to)
    {
        editor->SetSelection(*from, *to);
        editor->RememberSelection(*from, *to);
    }
    return changed;
}

// ---- handlers ----

void wxTextDetFrame::OnButton(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case ShowImportId:
        ToggleImportPalette(GetParent(), controller);
        break;
    case TextFontSizeMenuId:
    case BarcodeFontSizeMenuId:
        // If the event does not come from a window the cast gives null, and the menu then opens on
        // the palette itself.
        PopEditorFontSizeMenu(dynamic_cast<wxWindow*>(event.GetEventObject()));
        break;
    case ResetId:
        if (textVariant)
        {
            ResetFormats();
            break;
        }
        Close(false);
        break;
    // CloseId has no case of its own and ends here.
    default:
        Close(false);
        break;
    }
}

void wxTextDetFrame::PopEditorFontSizeMenu(wxWindow* button)
{
    wxMenu menu;
    // A heading only: it is disabled, so it cannot be chosen.
    menu.Append(wxID_ANY, T("CUSTOM/EDITORFONTSIZETIP"))->Enable(false);
    // Without a controller this is 0, which matches no entry, so nothing is ticked. The same
    // happens with a stored size that is not in the list, such as 11.
    const int current = controller ? controller->GetSettings()->EditFontSize : 0;
    for (int size : EditorFontSizes)
    {
        // The id is the size itself, and OnEditorFontSize reads it back from the event: entry 12
        // arrives as id 12.
        wxMenuItem* item = menu.AppendCheckItem(size, wxString::Format(wxS("%d"), size));
        item->Check(size == current);
    }
    wxWindow& owner = button ? *button : static_cast<wxWindow&>(*this);
    RunMenuPopup(owner, menu, owner.ScreenToClient(wxGetMousePosition()));
}

void wxTextDetFrame::OnEditorFontSize(wxCommandEvent& event)
{
    const int size = event.GetId();
    // Wider than the bound id range of 8 to 20; it also guards direct calls, as the handler is
    // public.
    if (size < 6 || size > 29)
        return;
    wxFont font = editor->GetFont();
    font.SetPointSize(size);
    // Kept in the settings, so BuildEditorRow gives the next palette the same size.
    if (controller)
        controller->GetSettings()->EditFontSize = size;
    editor->SetFont(font);
    // The shown text keeps its colours in the new size.
    if (CustomMark* mark = SelectedMark())
        editor->ColourTokens(editor->GetMarkText(mark), false);
}

void wxTextDetFrame::OnShowLineBreaks(wxCommandEvent& event)
{
    const bool shown = event.IsChecked();
    if (controller)
    {
        // The state is written twice, to the controller's flag and to the settings; the two must
        // stay equal.
        controller->linemarks = shown;
        controller->GetSettings()->ShowLineEnd = shown;
    }
    if (!shown)
    {
        // Switching off removes the signs from the shown text here. Switching on only records the
        // state and leaves the editor's text alone in this handler.
        wxString text = editor->GetValue();
        text.Replace(wxString(Pilcrow), wxString());
        editor->ChangeValue(text);
    }
    // Lets the event go on, so handlers further up also get the command.
    event.Skip();
}

void wxTextDetFrame::OnSize(wxSizeEvent& event)
{
    // The base class handles the new size first, so the status texts are laid out after it.
    wxResPanel::OnSize(event);
    event.Skip();
    LayoutStatusTexts();
}

// Works only on a selected text mark that has tokens. A selected range gets the mark's base
// format, while a caret without a range strips the formats from the whole text. Both ways update
// the linked marks and return the focus to the editor.
void wxTextDetFrame::ResetFormats()
{
    CustomMark* mark = SelectedMark();
    Montaz* m = CurrentMontaz();
    if (!mark || !m || mark->GetKind() != CustomMark::KindText || !mark->GetTokens())
        return;
    if (KitHost* host = GetKitHost())
        host->ScheduleTextApply(editor->GetId(), wxString(), true);
    // The window registered as the active text editor comes first, so the reset can act on an
    // editor other than this palette's own, which is the fallback.
    wxTextCustom* target = dynamic_cast<wxTextCustom*>(LookupWindow(ActiveTextEditorId));
    if (!target)
        target = editor;
    int from = 0;
    int to = 0;
    // A result of 1 means a range from from to to, and 0 means a caret only. With any other result
    // the method ends without a change.
    const int code = target->GetSelectionAttr(&from, &to, nullptr, nullptr, true);
    const bool marks = target->ShowsLineBreakMarks();
    if (code == 1)
    {
        to = std::min<int>(to, static_cast<int>(target->GetLastPosition()));
        OwningArray<CustomLinked> links;
        // The links are collected before the mark's text changes and handed to UpdateLinkedMarks
        // afterwards. The caret branch keeps the same order.
        m->GetSelectedMarkLinks(links);
        const wxString before = mark->GetText();
        TextAttr base = GetMarkBaseFormat(*mark, m, false);
        ApplyMarkTextAttr(*mark, base, from, to, marks, m);
        // The editor must show the new text before the commit: CommitTextEdit reads the editor and
        // writes it into the mark, so an old text there would undo the change.
        target->ChangeValue(target->GetMarkText(mark));
        CommitTextEdit(&from, &to, mark, target, marks);
        m->UpdateLinkedMarks(links);
        // A range without formats of its own leaves no undo step.
        if (mark->GetText() != before)
            PushFormatUndo();
    }
    else if (code == 0)
    {
        RichText rich = GetMarkRichText(*mark, m);
        wxString plain;
        // Only the opening and closing span items are dropped. Items of span open, AB, span close,
        // CD give ABCD.
        for (std::size_t i = 0; i < rich.items.GetCount(); ++i)
        {
            const TextItem& item = rich.items[i];
            if (item.kind != MarkTokenSpanOpen && item.kind != MarkTokenSpanClose)
                plain += item.text;
        }
        // Equal texts mean there is no format to remove, so no undo step is made. That is why the
        // steps below can push one without comparing again.
        if (plain == target->GetMarkText(mark))
            return;
        OwningArray<CustomLinked> links;
        m->GetSelectedMarkLinks(links);
        // The editor colours a text by the mark's tokens: the mark takes
        // the text first.
        m->SetMarksTextValue(target->GetId(), plain);
        target->ChangeValue(target->GetMarkText(mark));
        // No positions are passed, so no selection is set again after a reset of the whole mark.
        CommitTextEdit(nullptr, nullptr, mark, target, marks);
        m->UpdateLinkedMarks(links);
        PushFormatUndo();
    }
    else
        return;
    // Also reached when the range had nothing to reset, so the focus goes back to the editor after
    // the button click in that case too.
    target->SetFocus();
    refreshPending = true;
}
