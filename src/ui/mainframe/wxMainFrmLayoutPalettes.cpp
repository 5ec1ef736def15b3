// The layout palettes the window builds itself: the imposition's
// appearance (grid, sides, layout kind and the automatic options), sheet
// groups, page repeat, scaling and the identical back side. The builders
// only make the controls; each control reports its command to the window's
// handlers, and the controller's refresh sets the values from the current
// imposition.

#include "wxMainFrm.h"

#include "AppearancePictures.h"
#include "ControlWrappers.h"
#include "LayoutPanelCalls.h"
#include "DisplayScale.h"
#include "LengthUnit.h"
#include "PredvolbyData.h"
#include "QuickPresetPictures.h"
#include "ResourcePictures.h"
#include "SpinText.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxImagePanel.h"
#include "wxRBPanel.h"
#include "wxRBitmap.h"
#include "wxTPanel.h"
#include "wxVStaticBitmap.h"
#include "wxWrapText.h"

#include <wx/bmpbuttn.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/weakref.h>

#include <algorithm>

namespace {

// The mode values are bit masks: 6 is binary 110 and contains the expert bit 100, so items for
// standard and expert also show in expert mode. EveryMode sets all sixteen low bits.
constexpr int EveryMode = 0xFFFF;
constexpr int StandardAndExpert = 6;
constexpr int ExpertOnly = 4;
constexpr int NoRule = SubModeRule::None;
constexpr int Rule = SubModeRule::AskController;
constexpr int NoUnit = UnitNone;
constexpr int PercentUnit = UnitPercent;
constexpr int FactorUnit = UnitFactor;
// Minimise and close buttons.
constexpr int SmallPaletteFlags = ContentFlag::Minimise | ContentFlag::Close;
// A dock number that asks for a floating palette. The builders never pass it on as it is:
// DockOrDefault or QuickPaletteDock turns it into a real dock first.
constexpr int FloatingRequest = 7;
// The builders' own default place: the strip above the canvas.
constexpr int AboveCanvasDock = 0;

// Callers that have an optional text test the result for being empty or equal to the key, and take
// both as no text.
wxString Text(const char* key)
{
    return GetTextForKey(key);
}

int Border()
{
    return ScaleForFont(4, 0.8f);
}

// The control kit's gap between a label and its control.
int Gap()
{
    return ScaleForFont(2, 0.8f);
}

int DockOrDefault(int dock)
{
    // A floating request, 7, becomes dock 0; any other number passes through, so 1 stays 1.
    return dock == FloatingRequest ? AboveCanvasDock : dock;
}

// A number field whose value never goes below the minimum.
// Counts take the narrow field; a field with a unit and decimals (the scale,
// "100.000 %") the wide one. A field of no width would leave only its spin
// buttons showing.
SpinText* NumberField(wxWindow* parent, int id, int unit, int decimals, bool spinButtons, double minimum)
{
    // Before scaling for the display, a field with 3 decimals is 80 wide and a count with none is
    // 50.
    const int width = GetHiDpiScaled(decimals > 0 ? 80 : 50);
    auto* field = new SpinText(parent, id, unit, decimals, width, spinButtons, true);
    field->SetMin(minimum, true);
    return field;
}

// A picture of the registry, or an empty picture when it has none.
wxRBitmap Picture(const char* name)
{
    wxRBitmap bitmap;
    bitmap.LoadResource(name);
    return bitmap;
}

// A picture at exactly the size given.
wxBitmap Resized(const wxBitmap& picture, const wxSize& size)
{
    // The picture must be valid, since an invalid one cannot be converted to an image. A picture
    // that already has the size is returned as it is, which avoids the blur of resampling.
    if (picture.GetSize() == size)
        return picture;
    wxImage image = picture.ConvertToImage();
    image.Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
    return wxBitmap(image);
}

// An icon of the registry at its given size, scaled for the display: its
// own artwork (the double-size one on a dense display) where it has some at
// that size, else resized. Invalid when the registry has no such picture.
wxBitmap IconPicture(const char* name, const wxSize& size)
{
    // A 37 x 31 icon on a dense display comes from the double artwork at 74 x 62 and is not scaled
    // again. Without double artwork the code falls through to the normal picture, which is brought
    // to 37 x 31 and then scaled for the display.
    wxBitmap picture;
    if (IsHighDensityDisplay() && LoadResourcePicture(name, true, picture))
        return Resized(picture, size * 2);
    if (!LoadResourcePicture(name, false, picture))
        return wxBitmap();
    picture = Resized(picture, size);
    ScaleBitmapForDisplay(picture);
    return picture;
}

// The title check box of a palette, to give it its tooltip.
void SetTitleCheckTip(wxFrPanel& palette, int checkBoxId, const char* tipKey)
{
    // The box is looked up among the palette's children, so this must run after the palette is
    // built; with no such box nothing happens.
    if (wxWindow* box = palette.FindWindow(checkBoxId))
        box->SetToolTip(Text(tipKey));
}


// Registry names of the pictures for a button's states. Only the disabled name may be null;
// PictureButton hands the others to the registry unchecked.
struct PictureSet
{
    const char* normal;
    const char* selectedHot;
    const char* selected;
    const char* hot;
    const char* disabled;
};

// The kind decides whether the button carries a radio, a check box or neither. The radio style
// matters for the first radio button of a set, which passes wxRB_GROUP; the ones after it leave it
// at 0. The parent window owns the button.
wxImagePanel* PictureButton(wxWindow* parent, int id, const char* labelKey, const PictureSet& set, int kind,
                            const char* tipKey, long radioStyle = 0)
{
    auto* button = new wxImagePanel(parent, id, Picture(set.normal), Text(labelKey), kind, radioStyle);
    button->SetSelectedHoverBitmap(Picture(set.selectedHot));
    button->SetSelectedBitmap(Picture(set.selected));
    button->SetHoverBitmap(Picture(set.hot));
    // A button without a picture of its own for the disabled state keeps the class's default look.
    if (set.disabled)
        button->SetDisabledBitmap(Picture(set.disabled));
    button->SetTip(Text(tipKey));
    return button;
}

wxVStaticLine* Line(wxWindow* parent)
{
    return new wxVStaticLine(parent, wxID_ANY);
}

} // namespace

// The check box may share the grid only if it fits over the label and the field together. With a
// label of 70 and a field of 50, a box of 120 still fits and one of 121 goes above the grid.
bool IsFoldedCheckAboveGrid(int checkBoxWidth, int textWidth, int fieldWidth)
{
    return checkBoxWidth > textWidth + fieldWidth;
}

// ---- imposition appearance ----

void wxMainFrm::BuildSidesPalette()
{
    // The appearance palette always stands in the left column.
    auto* palette = new wxFrPanel(this, PaletteId::Appearance, Text("LAYOUT/TITLE"), "sides", wxString(), 0, 1,
                                  controller.get(), ContentFlag::Expand | ContentFlag::MenuInExpertOnly, false,
                                  nullptr, false, 1, 0, true);
    wxTPanel* content = palette->GetTPanel();
    // Painting is held back until the Thaw at the end, so the palette does not flicker while it
    // fills. An early return added in between would leave the content frozen.
    content->Freeze();
    // The pictures must be registered before the first Picture call below looks one up by name.
    RegisterAppearancePictures();

    // 1. The grid row: rows (or positions of a free layout) and columns,
    // then the add and delete buttons of a free layout.
    auto* grid = new wxBoxSizer(wxHORIZONTAL);
    auto* rowsLabel = new wxWrapText(content, wxID_ANY, Text("LAYOUT/ROWS"), false);
    palette->AddLabelChange(rowsLabel, Text("LAYOUT/ROWS"), Text("LAYOUT/POSNUMBER"), wxString(), wxString());
    // The minimum of 1 keeps the grid from having no rows; the columns field below has the same
    // limit.
    auto* rows = NumberField(content, 6833, NoUnit, 0, true, 1);
    auto* colsLabel = new wxWrapText(content, 6997, Text("LAYOUT/COLS"), true);
    auto* cols = NumberField(content, 6834, NoUnit, 0, true, 1);
    // Leaving this field, the last of the grid, can carry the focus on to the radio of a set
    // button; OnLayoutFieldKillFocus turns that aside. The automatic check box below needs the
    // same care.
    cols->Bind(wxEVT_KILL_FOCUS, &wxMainFrm::OnLayoutFieldKillFocus, this);
    grid->Add(rowsLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, Gap());
    grid->Add(rows, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, Gap());
    grid->Add(colsLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, Gap());
    grid->Add(cols, 0, wxALIGN_CENTER_VERTICAL);
    // The row keeps its width when the columns give way to the buttons.
    const wxSize rowWidth = grid->GetMinSize();
    // The width was taken before the add and delete buttons joined the row, so it covers labels
    // and fields only. Two borders are added for the left and right margins: a row of 150 with a
    // border of 4 gives 158.
    content->AddSpacer(wxSize(rowWidth.x + 2 * Border(), 0), 0);

    const wxRBitmap addPicture = Picture("IDB_CMNEW");
    auto* add = new wxVBitmapButton(content, 6744, addPicture, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                                    false, true);
    add->SetBitmapDisabled(Picture("IDB_CMNEWD"));
    add->SetToolTip(Text("LAYOUT/NEWPOSTIP"));
    const wxRBitmap deletePicture = Picture("IDB_DELETE");
    auto* remove = new wxVBitmapButton(content, 6745, deletePicture, wxDefaultPosition, wxDefaultSize,
                                       wxBORDER_NONE, false, true);
    remove->SetBitmapPressed(Picture("IDB_DELETED"));
    remove->SetBitmapDisabled(Picture("IDB_DELETEDIS"));
    remove->SetToolTip(Text("LAYOUT/DELETEPOSTIP"));
    grid->Add(add, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, Gap());
    grid->Add(remove, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, Gap());
    // The row as a whole is added without a rule, so the first label and its field are not
    // governed by the controller. The items that take turns in it are tracked one by one below.
    palette->AddSizer(grid, 4, wxLEFT | wxRIGHT | wxTOP, false, false, EveryMode, NoRule, false);
    // The casts give the list one element type; pointers to different classes would not form a
    // list the loop can walk.
    for (wxWindow* item : {static_cast<wxWindow*>(colsLabel), static_cast<wxWindow*>(cols),
                           static_cast<wxWindow*>(add), static_cast<wxWindow*>(remove)})
        content->TrackItem(item, false, false, EveryMode, Rule);

    // 2. Automatic rows and columns.
    auto* automatic = new wxVCheckBox(content, 6553, Text("LAYOUT/AUTO"), wxDefaultPosition, wxDefaultSize, 0, true);
    automatic->SetToolTip(Text("LAYOUT/AUTOTIP"));
    automatic->Bind(wxEVT_KILL_FOCUS, &wxMainFrm::OnLayoutFieldKillFocus, this);
    palette->AddItem(automatic, 4, wxALL, false, false, EveryMode, 0, NoRule, false, true);
    palette->AddItem(Line(content), 1, wxBOTTOM | wxEXPAND, false, false, EveryMode, 0, NoRule, true, true);

    // 4. One or two printed sides.
    std::vector<wxImagePanel*> widths;
    // Adds one picture button and remembers it for the common least width set at the end. The gap
    // before it gets the same mode mask and expanded flag as the button, so no empty space is left
    // where the button is hidden.
    auto addButton = [&](wxImagePanel* button, bool spacer, int modeMask, bool expandedOnly, int rule) {
        if (spacer)
            content->AddSpacerItem(wxSize(0, Gap()), 0, 0, expandedOnly, modeMask);
        palette->AddItem(button, 4, wxLEFT | wxRIGHT | wxEXPAND, false, expandedOnly, modeMask, 0, rule, true,
                         true);
        widths.push_back(button);
    };
    // This button passes wxRB_GROUP as the first of the sides and the two-sided button follows
    // without it. The n-up button below starts the layout kinds in the same way, which keeps the
    // two choices apart.
    addButton(PictureButton(content, 6644, "LAYOUT/ONE",
                            {"IDB_ONESIDE1", "IDB_ONESIDES", "IDB_ONESIDSH", "IDB_ONESIDEH", nullptr},
                            wxVButPanel::WithRadio, "MNU/IMPO/ONETIP", wxRB_GROUP),
              false, EveryMode, false, NoRule);
    addButton(PictureButton(content, 6645, "LAYOUT/TWO",
                            {"IDB_TWOSIDES1", "IDB_TWOSIDESS", "IDB_TWOSIDSH", "IDB_TWOSIDESH", nullptr},
                            wxVButPanel::WithRadio, "MNU/IMPO/TWOTIP"),
              true, EveryMode, false, NoRule);
    palette->AddItem(Line(content), 1, wxTOP | wxBOTTOM | wxEXPAND, false, false, EveryMode, 0, NoRule, true,
                     true);

    // 6. The layout kinds.
    addButton(PictureButton(content, 6646, "LAYOUT/NUP", {"IDB_NUP1", "IDB_NUPS", "IDB_NUPSH", "IDB_NUPH", nullptr},
                            wxVButPanel::WithRadio, "LAYOUT/NUPTIP", wxRB_GROUP),
              false, EveryMode, false, NoRule);
    // Besides its usual pictures this button has two variants, A and B. Each has a picture and a
    // tip that belong together, so a change to one should be made to both.
    wxImagePanel* booklet = PictureButton(content, 6647, "LAYOUT/BOOKLET",
                                          {"IDB_BOOKLET1", "IDB_BOOKLETS", "IDB_BOOKLETSH", "IDB_BOOKLETH", nullptr},
                                          wxVButPanel::WithRadio, "LAYOUT/BOOKLETTIP");
    booklet->SetVariantABitmap(Picture("IDB_BOOKLETE"));
    booklet->SetVariantBBitmap(Picture("IDB_BOOKLETF"));
    booklet->SetTipA(Text("LAYOUT/BOOKLETERR"));
    booklet->SetTipB(Text("LAYOUT/BOOKLETERR2"));
    addButton(booklet, true, EveryMode, false, NoRule);
    addButton(PictureButton(content, 6653, "LAYOUT/CALENDAR",
                            {"IDB_CALEND", "IDB_CALENDS", "IDB_CALENDSH", "IDB_CALENDH", nullptr},
                            wxVButPanel::WithRadio, "LAYOUT/CALENDARTIP"),
              true, EveryMode, false, NoRule);
    // Cut and stack has a check box and not a radio, so it is switched by itself and is not one
    // more choice among the layout kinds.
    wxImagePanel* cutStack = PictureButton(content, 6648, "LAYOUT/CUTSTACK",
                                           {"IDB_CUTSTACK1", "IDB_CUTSTACKS", "IDB_CUTSTACKSH", "IDB_CUTSTACKH",
                                            nullptr},
                                           wxVButPanel::WithCheckBox, "LAYOUT/CUTSTACKTIP");
    const wxString shortCut = Text("LAYOUT/CUTSTACKSHORT");
    // A missing text can come back empty or as the key itself. Without this test the narrow button
    // would show the raw key, so the label switch is enabled only when a real short text exists.
    if (!shortCut.empty() && shortCut != "LAYOUT/CUTSTACKSHORT")
    {
        cutStack->SetShortLabel(shortCut);
        cutStack->EnableLabelSwitch();
    }
    // The automatic cutter, inside the cut-stack button.
    auto* cutter = new wxBoxSizer(wxHORIZONTAL);
    // The cutter's controls are children of the cut-stack button and not of the palette's content,
    // because the sizer that places them is the button's own.
    auto* cutterBox = new wxVCheckBox(cutStack, 6743, wxString(), wxDefaultPosition, wxDefaultSize, 0, true);
    cutterBox->SetToolTip(Text("LAYOUT/AUTOCUTTERTIP"));
    auto* cutterPicture = new wxVStaticBitmap(cutStack, 7530, Picture("IDB_AUTOCUT"));
    cutterPicture->SetDisabledBitmap(Picture("IDB_AUTOCUTDIS"));
    cutterPicture->SetSelectedBitmap(Picture("IDB_AUTOCUTSEL"));
    cutterPicture->SetHotBitmap(Picture("IDB_AUTOCUTHOV"));
    cutterPicture->SetToolTip(Text("LAYOUT/AUTOCUTTERTIP"));
    auto* cutterText = new wxVStaticText(cutStack, 7531, Text("LAYOUT/AUTOCUTTER"));
    cutterText->SetToolTip(Text("LAYOUT/AUTOCUTTERTIP"));
    // Registered so that it can be found by its id through the window registry.
    RegisterWindow(cutterText);
    auto* ups = NumberField(cutStack, 6829, NoUnit, 0, true, 1);
    ups->SetToolTip(Text("LAYOUT/AUTOCUTTERNUPTIP"));
    // The number field starts hidden; its showing is governed by the rule it is tracked with
    // below.
    ups->Hide();
    // A click on the picture or the text does not reach the check box beside them, so both get a
    // handler of their own that sends the command.
    for (wxWindow* item : {static_cast<wxWindow*>(cutterPicture), static_cast<wxWindow*>(cutterText)})
        item->Bind(wxEVT_LEFT_DOWN, &wxMainFrm::OnAutoCutClick, this);
    cutter->Add(cutterBox, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, Gap());
    cutter->Add(cutterPicture, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, Gap());
    cutter->Add(cutterText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, Gap());
    cutter->Add(ups, 0, wxALIGN_CENTER_VERTICAL);
    cutStack->AddSizer(cutter);
    addButton(cutStack, true, EveryMode, false, NoRule);
    // The button around them is there in every mode, but the cutter's parts are limited to expert
    // mode and ruled one by one. They can therefore vanish while cut and stack stays.
    for (wxWindow* item : {static_cast<wxWindow*>(cutterBox), static_cast<wxWindow*>(cutterPicture),
                           static_cast<wxWindow*>(cutterText), static_cast<wxWindow*>(ups)})
        content->TrackItem(item, false, false, ExpertOnly, Rule);

    // 7. The options menu's "show advanced" item.
    palette->Bind(wxEVT_MENU, &wxFrPanel::OnPaletteMenuCommand, palette, 9105);

    // 8.-12. The automatic column, shown when the palette is expanded.
    palette->AddItem(Line(content), 2, wxTOP | wxBOTTOM | wxEXPAND, false, true, StandardAndExpert, 0, NoRule, true,
                     true);
    // The buttons of this column pass true for expandedOnly, so a folded palette hides them
    // whatever the mode.
    addButton(PictureButton(content, 6649, "LAYOUT/AUTOSIZE",
                            {"IDB_AUTO1", "IDB_AUTO1S", "IDB_AUTO1S", "IDB_AUTO1H", nullptr},
                            wxVButPanel::WithCheckBox, "MNU/IMPO/AUTOSIZETIP"),
              false, StandardAndExpert, true, NoRule);
    wxImagePanel* autoFill = PictureButton(content, 6650, "LAYOUT/AUTOFILL",
                                           {"IDB_AUTOFIL1", "IDB_AUTOFILS", "IDB_AUTOFILS", "IDB_AUTOFILH",
                                            "IDB_AUTOFILD"},
                                           wxVButPanel::WithCheckBox, "MNU/IMPO/AUTOFILLTIP");
    // As with the cut-stack label, an empty text or the key itself means there is no short form.
    const wxString shortFill = Text("LAYOUT/AUTOFILLSHORT");
    if (!shortFill.empty() && shortFill != "LAYOUT/AUTOFILLSHORT")
    {
        autoFill->SetShortLabel(shortFill);
        autoFill->EnableLabelSwitch();
    }
    // The first-page toggle, then the fill-order and work-and-turn buttons,
    // whose classes lie above the window: the assembly hands their makers
    // over. All three take one height, from the toggle's text or the
    // turning picture, whichever is taller.
    auto* firstPage = new wxVToggleButton(autoFill, 6559, Text("LAYOUT/FIRSTPAGE"));
    RegisterWindow(firstPage);
    firstPage->SetToolTip(Text("LAYOUT/FIRSTPAGETIP"));
    wxFont toggleFont = firstPage->GetFont();
    // The size is read once so both tests see the same value. A font size of 7 gives 8, and 8
    // gives 9; at 9 the toggle keeps its own font, and anything larger is cut to 9 so the toggle
    // stays small enough for its row.
    const int fontSize = FontSize.load();
    if (fontSize <= 8)
        toggleFont.SetPointSize(fontSize + 1);
    else if (fontSize > 9)
        toggleFont.SetPointSize(9);
    // The font has to be set before the text is measured below, or the toggle would be sized for
    // its old font.
    firstPage->SetFont(toggleFont);
    // Either maker may be absent, and its button is then null. The loop below skips a null button,
    // and the fill-order button is tracked only if it exists.
    const LayoutPanelCalls& layoutCalls = GetLayoutPanelCalls();
    wxWindow* fillOrder = layoutCalls.makeFillOrderButton ? layoutCalls.makeFillOrderButton(autoFill) : nullptr;
    wxWindow* turn = layoutCalls.makeTurnButton ? layoutCalls.makeTurnButton(autoFill) : nullptr;
    // Stays 0 x 0 when there is no turning button or its picture is not valid; the toggle's text
    // alone then sets the height.
    wxSize turnPicture(0, 0);
    if (auto* turnButton = dynamic_cast<wxAnyButton*>(turn); turnButton && turnButton->GetBitmapLabel().IsOk())
        turnPicture = turnButton->GetBitmapLabel().GetSize();
    const wxSize textSize = firstPage->GetTextExtent(Text("LAYOUT/FIRSTPAGE"));
    // With a text of 40 x 15, a picture of 20 x 20 and a gap of 2, the height is the larger of 18
    // and 22, so 22. The toggle's least width is then the larger of 47 and 20, so 47.
    const int height = std::max(textSize.y + 3, turnPicture.y + Gap());
    firstPage->SetMinSize(wxSize(std::max(textSize.x + 7, height - Gap()), height));
    auto* fillRow = new wxBoxSizer(wxHORIZONTAL);
    fillRow->Add(firstPage, 0, wxALIGN_CENTER_VERTICAL);
    const std::pair<wxWindow*, const char*> pictureButtons[] = {{fillOrder, "LAYOUT/FILLMODETIP"},
                                                                {turn, "LAYOUT/TURNTIP"}};
    for (const auto& [button, tip] : pictureButtons)
    {
        if (!button)
            continue;
        button->SetToolTip(Text(tip));
        button->SetHelpText(Text(tip));
        // Both buttons take their width from the turning picture, so they match: a picture 20 wide
        // with a gap of 2 and a height of 22 gives the larger of 22 and 20.
        button->SetMinSize(wxSize(std::max(turnPicture.x + Gap(), height - Gap()), height));
        fillRow->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, Gap());
    }
    autoFill->AddSizer(fillRow);
    addButton(autoFill, false, StandardAndExpert, true, NoRule);
    // The toggle sits inside the auto-fill button, which also shows in standard mode; tracked by
    // itself it is limited to expert mode.
    content->TrackItem(firstPage, false, true, ExpertOnly, Rule);
    // The work-and-turn button shows and hides by the imposition's turning.
    if (fillOrder)
        content->TrackItem(fillOrder, false, true, ExpertOnly, Rule);
    addButton(PictureButton(content, 6651, "LAYOUT/BIND",
                            {"IDB_LOCK1", "IDB_LOCKS", "IDB_LOCKS", "IDB_LOCKH", "IDB_LOCKD"},
                            wxVButPanel::WithCheckBox, "MNU/IMPO/LOCKTIP"),
              false, StandardAndExpert, true, NoRule);
    addButton(PictureButton(content, 6652, "LAYOUT/MORE",
                            {"IDB_VICEARCHU1", "IDB_VICEARCHUS", "IDB_VICEARCHUS", "IDB_VICEARCHUH", nullptr},
                            wxVButPanel::WithCheckBox, "MNU/IMPO/AUTOMORETIP"),
              false, StandardAndExpert, true, NoRule);
    // Unlike the other buttons added to this column, this one is limited to expert mode and also
    // asks the rule.
    addButton(PictureButton(content, 6654, "LAYOUT/CROPPAGE",
                            {"IDB_CROPPAGEOFF", "IDB_CROPPAGEON", "IDB_CROPPAGEON", "IDB_CROPPAGEOFF", nullptr},
                            wxVButPanel::WithCheckBox, "LAYOUT/CROPPAGETIP"),
              false, ExpertOnly, true, Rule);
    content->AddSpacer(wxSize(0, Border()), 0);

    // The picture buttons are at least 0.65 of the widest one.
    int widest = 0;
    for (wxImagePanel* button : widths)
        widest = std::max(widest, button->GetBestSize().x);
    // The fraction is cut off: a widest button of 201 gives 130. This runs after the last button
    // is added, because the best sizes include the rows placed inside the cut-stack and auto-fill
    // buttons.
    const int least = int(widest * 0.65);
    for (wxImagePanel* button : widths)
        if (button->GetMinSize().x < least)
            button->SetMinSize(wxSize(least, button->GetMinSize().y));

    // Shown while the content is still frozen, so the finished palette is painted once, at the
    // Thaw.
    palette->ShowPanel(true, false, wxDefaultPosition);
    content->Thaw();
}

// Runs the imposition command for a click on the cutter's picture or text, with the id of the
// window clicked, 7530 or 7531. The frame is found by climbing the parents, and that frame's
// controller is used. The event is not skipped, so the click gets no further handling.
void wxMainFrm::OnAutoCutClick(wxMouseEvent& event)
{
    // If the event does not come from a window this is null and the loop does not run, so the id
    // below is read only from a real window.
    auto* clicked = dynamic_cast<wxWindow*>(event.GetEventObject());
    for (wxWindow* window = clicked; window; window = window->GetParent())
        if (auto* frame = dynamic_cast<wxMainFrm*>(window))
        {
            // Without a current imposition there is nothing to change; the click is dropped and
            // the search still ends at this frame.
            if (frame->GetCurrentMontaz())
                frame->controller->DoImpositionCommand(clicked->GetId(), 1, true, true);
            return;
        }
}

// ---- sheet groups ----

void wxMainFrm::BuildGroupPalette(int dock)
{
    auto* palette = new wxFrPanel(this, 3605, Text("GROUP/TITLE"), "group", Text("GROUP/SIGNORFOLD"), 6548,
                                  DockOrDefault(dock), controller.get(), SmallPaletteFlags, false, nullptr, false, 1,
                                  0, true);
    // The palette was built with 6548 as the id of its title check box, and the tip is set through
    // that same id; the two numbers must stay equal.
    SetTitleCheckTip(*palette, 6548, "GROUP/SIGNORFOLDTIP");
    palette->SetToolTip(Text("GROUP/TIP"));
    palette->SetHelpText(Text("GROUP/TIP"));
    wxTPanel* content = palette->GetTPanel();
    content->Freeze();
    // Comes before the IconPicture calls below, which would otherwise find no picture under these
    // names.
    RegisterSheetGroupPictures();

    auto* groups = new wxVCheckBox(content, 6547, Text("GROUP/ENABLE"), wxDefaultPosition, wxDefaultSize, 0, true);
    groups->SetToolTip(Text("GROUP/TIP"));
    palette->AddItem(groups, 4, wxALL, false, false, ExpertOnly, 0, NoRule, false, true);

    auto* signatures = new wxGridBagSizer(0, 0);
    auto* sheetsLabel = new wxWrapText(content, wxID_ANY, Text("GROUP/SHEETCOUNT"), false);
    sheetsLabel->SetToolTip(Text("GROUP/TIP"));
    auto* sheets = NumberField(content, 6827, NoUnit, 0, true, 1);
    sheets->SetToolTip(Text("GROUP/TIP"));
    auto* countLabel = new wxWrapText(content, wxID_ANY, Text("GROUP/COUNT"), false);
    countLabel->SetToolTip(Text("GROUP/COUNTTIP"));
    // This field has no spin buttons, unlike the sheet count above it.
    auto* count = NumberField(content, 6828, NoUnit, 0, false, 1);
    count->SetToolTip(Text("GROUP/TIP"));
    auto* stacked = new wxVStaticBitmap(content, wxID_ANY, IconPicture("IDC_SIGNATURES", wxSize(37, 31)));
    stacked->SetToolTip(Text("GROUP/TIP"));
    signatures->Add(sheetsLabel, wxGBPosition(0, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxRIGHT, Gap());
    signatures->Add(sheets, wxGBPosition(0, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    signatures->Add(countLabel, wxGBPosition(1, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxRIGHT, Gap());
    signatures->Add(count, wxGBPosition(1, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    // The picture stands in the third column and spans both rows, centred beside the two label and
    // field pairs.
    signatures->Add(stacked, wxGBPosition(0, 2), wxGBSpan(2, 1), wxALIGN_CENTER | wxLEFT, Gap());
    // The label column takes the spare width, which keeps the fields and the picture together at
    // the right.
    signatures->AddGrowableCol(0);
    palette->AddSizer(signatures, 4, wxLEFT | wxRIGHT | wxBOTTOM, false, false, ExpertOnly, NoRule, true);
    palette->AddItem(Line(content), 4, wxALL | wxEXPAND, false, false, ExpertOnly, 0, NoRule, true, true);

    auto* folded = new wxVCheckBox(content, 6546, Text("GROUP/FOLDEDGROUP"), wxDefaultPosition, wxDefaultSize, 0,
                                   true);
    folded->SetToolTip(Text("GROUP/FOLDEDGROUPTIP"));
    auto* foldedText = new wxWrapText(content, 6965, Text("GROUP/FOLDEDGROUPSHEETN"), true);
    foldedText->SetToolTip(Text("GROUP/FOLDEDGROUPTIP"));
    auto* foldedCount = NumberField(content, 6830, NoUnit, 0, true, 1);
    foldedCount->SetToolTip(Text("GROUP/FOLDEDGROUPTIP"));
    foldedCount->SetHelpText(Text("GROUP/FOLDEDGROUPTIP"));
    auto* together = new wxVStaticBitmap(content, 7520, IconPicture("IDC_TOGETHER", wxSize(37, 31)));
    together->SetToolTip(Text("GROUP/FOLDEDGROUPTIP"));
    RegisterWindow(together);

    // Both branches fill this one grid with the same label, field and picture. Only the place of
    // the check box, and with it the number of rows, differs.
    auto* foldedGrid = new wxGridBagSizer(0, 0);
    if (IsFoldedCheckAboveGrid(folded->GetBestSize().x, foldedText->GetBestSize().x, foldedCount->GetMinSize().x))
    {
        // A long check-box label stands above the grid.
        palette->AddItem(folded, 4, wxALL, false, false, ExpertOnly, 0, NoRule, false, true);
        foldedGrid->Add(foldedText, wxGBPosition(0, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxRIGHT, Gap());
        foldedGrid->Add(foldedCount, wxGBPosition(0, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
        foldedGrid->Add(together, wxGBPosition(0, 2), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxLEFT, Gap());
    }
    else
    {
        // The check box covers the first two columns of row 0, the label and field move down to
        // row 1, and the picture spans both rows in the third column.
        foldedGrid->Add(folded, wxGBPosition(0, 0), wxGBSpan(1, 2), wxTOP, Border());
        foldedGrid->Add(foldedText, wxGBPosition(1, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxRIGHT, Gap());
        foldedGrid->Add(foldedCount, wxGBPosition(1, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
        foldedGrid->Add(together, wxGBPosition(0, 2), wxGBSpan(2, 1), wxALIGN_BOTTOM | wxLEFT | wxBOTTOM, Gap());
        // Here the check box is part of the grid and was not added by itself, so it is tracked
        // separately. It gets no rule, unlike the label, field and picture tracked below.
        content->TrackItem(folded, false, false, ExpertOnly, NoRule);
    }
    foldedGrid->AddGrowableCol(0);
    palette->AddSizer(foldedGrid, 4, wxLEFT | wxRIGHT | wxBOTTOM, false, false, ExpertOnly, NoRule, true);
    // These three follow the controller's rule, while the check box that switches folded groups
    // stays without one so the user can still reach it.
    for (wxWindow* item : {static_cast<wxWindow*>(foldedText), static_cast<wxWindow*>(foldedCount),
                           static_cast<wxWindow*>(together)})
        content->TrackItem(item, false, false, ExpertOnly, Rule);

    palette->ShowPanel(true, false, wxDefaultPosition);
    content->Thaw();
}

// ---- page repeat ----

void wxMainFrm::BuildRepeatPalette(int dock)
{
    auto* palette = new wxFrPanel(this, 3603, Text("REPEAT/TITLE"), "repeat", Text("ENABLE"), 6539,
                                  DockOrDefault(dock), controller.get(), SmallPaletteFlags, false, nullptr, false, 1,
                                  0, true);
    wxTPanel* content = palette->GetTPanel();
    content->Freeze();

    // The title note: repeating from the beginning is in force. It shows
    // also while the palette is minimised.
    auto* note = new wxPanel(content, 7384);
    // The note is registered so that it can be found by its id after the builder has returned.
    RegisterWindow(note);
    auto* noteText = new wxVStaticText(note, 7385, " " + Text("REPEAT/FROMBEGIN") + " ");
    auto* noteSizer = new wxBoxSizer(wxHORIZONTAL);
    noteSizer->Add(noteText, 0, wxALIGN_CENTER_VERTICAL);
    note->SetSizer(noteSizer);
    note->Fit();
    // As high as the check box's row at least.
    if (wxWindow* box = palette->FindWindow(6539))
        if (note->GetBestSize().y < box->GetBestSize().y)
            note->SetMinSize(wxSize(note->GetBestSize().x, box->GetBestSize().y));
    // The note goes into the row of the title check box and not among the content's items, which
    // is why it can outlast minimising.
    content->AddCheckRowItem(note, true, EveryMode, Rule);

    auto* fromBeginRow = new wxBoxSizer(wxHORIZONTAL);
    // The box has no label of its own. The text beside it is a separate control with proportion 1,
    // so it takes the width that is left in the row.
    auto* fromBegin = new wxVCheckBox(content, 6540, wxString(), wxDefaultPosition, wxDefaultSize, 0, true);
    fromBegin->SetToolTip(Text("REPEAT/REPEATFROMBEGINTIP"));
    auto* fromBeginText = new wxWrapText(content, 6963, Text("REPEAT/REPEATFROMBEGIN"), true);
    fromBeginText->SetToolTip(Text("REPEAT/REPEATFROMBEGINTIP"));
    fromBeginRow->Add(fromBegin, 0, wxALIGN_CENTER_VERTICAL);
    fromBeginRow->Add(fromBeginText, 1, wxALIGN_CENTER_VERTICAL);
    palette->AddSizer(fromBeginRow, 4, wxTOP | wxLEFT | wxRIGHT, false, false, EveryMode, NoRule, true);
    palette->AddItem(Line(content), 4, wxTOP | wxBOTTOM | wxEXPAND, false, false, EveryMode, 0, NoRule, true, true);

    auto* fillRow = new wxBoxSizer(wxHORIZONTAL);
    // This radio opens a group and the page radio below joins it, so choosing one clears the
    // other. In wxWidgets the group follows the order of creation, so another radio made between
    // them would join it too.
    auto* fill = new wxVRadioButton(content, 6867, wxString(), wxDefaultPosition, wxDefaultSize, wxRB_GROUP, true);
    auto* fillText = new wxWrapText(content, 6961, Text("REPEAT/FILL"), true);
    // The tip is optional: without this test a missing text would show up as its raw key.
    const wxString fillTip = Text("REPEAT/FILLTIP");
    if (!fillTip.empty() && fillTip != "REPEAT/FILLTIP")
        fillText->SetToolTip(fillTip);
    fillRow->Add(fill, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, Border());
    fillRow->Add(fillText, 1, wxALIGN_CENTER_VERTICAL);
    palette->AddSizer(fillRow, 0, 0, false, false, EveryMode, NoRule, true);

    content->AddSpacerItem(wxSize(0, Gap()), 0, 0, false, EveryMode);
    auto* pageRow = new wxBoxSizer(wxHORIZONTAL);
    auto* page = new wxVRadioButton(content, 6868, wxString(), wxDefaultPosition, wxDefaultSize, 0, true);
    auto* pageText = new wxWrapText(content, 6962, Text("REPEAT/PAGE"), true);
    // The number of copies starts at 1, and the spin buttons cannot take it to zero.
    auto* copies = NumberField(content, 6831, FactorUnit, 0, true, 1);
    pageRow->Add(page, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, Border());
    pageRow->Add(pageText, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, Gap());
    pageRow->Add(copies, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, Border());
    palette->AddSizer(pageRow, 2, wxTOP | wxBOTTOM, false, false, EveryMode, NoRule, true);

    palette->ShowPanel(true, false, wxDefaultPosition);
    content->Thaw();
}

// ---- scale ----

void wxMainFrm::BuildScalePalette(int dock)
{
    auto* palette = new wxFrPanel(this, 3606, Text("SCALE/TITLE"), "scale", Text("SCALE/ENABLE"), 6549,
                                  DockOrDefault(dock), controller.get(), SmallPaletteFlags, false, nullptr, false, 1,
                                  0, true);
    // As in the group palette, the id must be the one the palette was built with.
    SetTitleCheckTip(*palette, 6549, "SCALE/CHECKTIP");
    wxTPanel* content = palette->GetTPanel();
    content->Freeze();

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* label = new wxWrapText(content, wxID_ANY, Text("SCALE/SCALE"), false);
    // Three decimals select the wide field. The minimum of 0.001 is the smallest value they can
    // show, so the scale can never become zero.
    auto* scale = NumberField(content, 6832, PercentUnit, 3, true, 0.001);
    scale->SetToolTip(Text("SCALE/SCALETIP"));
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, Gap());
    row->Add(scale, 1, wxALIGN_CENTER_VERTICAL);
    palette->AddSizer(row, 4, wxALL, false, false, EveryMode, NoRule, true);

    // One entry for each check box, added in this order. They are check boxes and not radios, so
    // nothing here makes them exclude one another. The third leaves out wxRIGHT and can use the
    // width up to the edge.
    const struct
    {
        int id;
        const char* label;
        const char* tip;
        int border;
    } modes[] = {{6550, "SCALE/FIT", "SCALE/FITTIP", wxALL},
                 {6551, "SCALE/FILL", "SCALE/FILLTIP", wxALL},
                 {6552, "SCALE/NPFILL", "SCALE/NPFILLTIP", wxTOP | wxBOTTOM | wxLEFT}};
    for (const auto& mode : modes)
    {
        auto* box = new wxVCheckBox(content, mode.id, Text(mode.label), wxDefaultPosition, wxDefaultSize, 0, true);
        box->SetToolTip(Text(mode.tip));
        palette->AddItem(box, 4, mode.border, false, false, EveryMode, 0, NoRule, false, true);
    }

    palette->ShowPanel(true, false, wxDefaultPosition);
    content->Thaw();
}

// ---- identical back side ----

void wxMainFrm::BuildBackSidePalette(int dock)
{
    // The title check box has the id 6560, which is used again to give it its tip.
    auto* palette = new wxFrPanel(this, 3618, Text("BACKSIDE/TITLE"), "backside", Text("BACKSIDE/ENABLE"), 6560,
                                  DockOrDefault(dock), controller.get(), SmallPaletteFlags, false, nullptr, false, 1,
                                  0, true);
    SetTitleCheckTip(*palette, 6560, "BACKSIDE/CHECKTIP");
    palette->SetToolTip(Text("BACKSIDE/CHECKTIP"));
    palette->SetHelpText(Text("BACKSIDE/CHECKTIP"));
    wxTPanel* content = palette->GetTPanel();
    content->Freeze();

    // The warning stays hidden until the controller's refresh shows it.
    if (wxWindow* warning =
            content->AddWarnBitmap(7411, IconPicture("WARNING", wxSize(12, 12)), Text("CHECKMESS/BACKSIDENOTAUTO")))
        RegisterWindow(warning);

    // Opens the group of three radios. The custom one below belongs to it although it stands in a
    // row of its own, because the group depends on the parent and the order of creation, not on
    // the sizers.
    auto* first = new wxVRadioButton(content, 6864, Text("BACKSIDE/FIRST"), wxDefaultPosition, wxDefaultSize,
                                     wxRB_GROUP, true);
    first->SetToolTip(Text("BACKSIDE/CHECKTIP"));
    palette->AddItem(first, 4, wxALL, false, false, EveryMode, 0, NoRule, false, true);
    auto* last = new wxVRadioButton(content, 6865, Text("BACKSIDE/LAST"), wxDefaultPosition, wxDefaultSize, 0, true);
    last->SetToolTip(Text("BACKSIDE/CHECKTIP"));
    palette->AddItem(last, 4, wxALL, false, false, EveryMode, 0, NoRule, false, true);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* custom = new wxVRadioButton(content, 6866, Text("BACKSIDE/CUSTOM"), wxDefaultPosition, wxDefaultSize, 0,
                                      true);
    custom->SetToolTip(Text("BACKSIDE/CHECKTIP"));
    // The page number starts at 1 and fills the rest of the row beside the custom radio.
    auto* pageNumber = NumberField(content, 6835, NoUnit, 0, true, 1);
    pageNumber->SetToolTip(Text("BACKSIDE/CHECKTIP"));
    row->Add(custom, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, Gap());
    row->Add(pageNumber, 1, wxALIGN_CENTER_VERTICAL);
    palette->AddSizer(row, 4, wxALL, false, false, EveryMode, NoRule, true);

    palette->ShowPanel(true, false, wxDefaultPosition);
    content->Thaw();
}

// ---- focus after the grid fields ----

void wxMainFrm::OnLayoutFieldKillFocus(wxFocusEvent& event)
{
    // Called first so that the normal handling of the lost focus takes place on every path,
    // including the early returns. Native controls depend on it.
    event.Skip();
    auto* button = dynamic_cast<wxVButPanel*>(LookupWindow(6644));
    // The two-sided button is looked up only when the one-sided one is not found as a wxVButPanel.
    if (!button)
        button = dynamic_cast<wxVButPanel*>(LookupWindow(6645));
    // The window about to receive the focus. It is null when the focus leaves for another program,
    // and then there is nothing to redirect.
    wxWindow* next = event.GetWindow();
    if (!button || !next)
        return;
    wxXRadioButton* radio = button->GetRadio();
    // The radio of a set button would take the focus on its own and send
    // its command again; the button takes it instead.
    if ((radio && next == radio && radio->GetValue()) || (!radio && next == button))
    {
        // The focus is moved only after the current change is over, since moving it inside a focus
        // handler upsets that change. The button may be destroyed before the call runs, so the
        // weak reference is tested first.
        wxWeakRef<wxWindow> target(button);
        CallAfter([target] {
            if (target)
                target->SetFocus();
        });
    }
}

// ---- quick layout presets ----

namespace {

// One button of the quick palette. Rows count from 1 because row 0 holds the page's header. A wide
// entry must start in column 0, since it spans both columns of the grid.
struct QuickPreset
{
    int row;
    int column;
    // Both columns.
    bool wide;
    int id;
    const char* picture;
    const char* label;
    const char* tip;
};

// Rows 1 and 2 hold two buttons each and rows 3 to 7 one wide button. No two entries may claim the
// same cell, because the grid does not accept overlapping items.
const QuickPreset TwoSidedPresets[] = {
    {1, 0, false, 4111, "IDB_1x2", "QUICK/1x2", "QUICK/1x2TIP"},
    {1, 1, false, 4113, "IDB_2x1R", "QUICK/2x1R", "QUICK/2x1RTIP"},
    {2, 0, false, 4116, "IDB_2x2", "QUICK/2x2", "QUICK/2x2TIP"},
    {2, 1, false, 4115, "IDB_2x1", "QUICK/2x1", "QUICK/2x1TIP"},
    {3, 0, true, 4109, "IDB_QBOOKLET", "QUICK/BOOKLET", "QUICK/BOOKLETTIP"},
    {4, 0, true, 4126, "IDB_BOOKLET2", "QUICK/BOOKLET2", "QUICK/BOOKLET2TIP"},
    {5, 0, true, 4127, "IDB_BOOKLETDUP", "QUICK/BOOKLETDUP", "QUICK/BOOKLETDUPTIP"},
    {6, 0, true, 4119, "IDB_KRIZ", "QUICK/CROSS", "QUICK/CROSSTIP"},
    {7, 0, true, 4122, "IDB_KRIZ3", "QUICK/CROSS3", "QUICK/CROSS3TIP"},
};

// Ten narrow buttons fill both columns of rows 1 to 5. The two in row 4 share a picture, so their
// labels and tips tell them apart.
const QuickPreset OneSidedPresets[] = {
    {1, 0, false, 4112, "IDB_1x2J", "QUICK/1x2_1", "QUICK/1x2_1TIP"},
    {1, 1, false, 4114, "IDB_2x1JO", "QUICK/2x1X_1", "QUICK/2x1X_1TIP"},
    {2, 0, false, 4117, "IDB_2x2J", "QUICK/2x2_1", "QUICK/2x2_1TIP"},
    {2, 1, false, 4124, "IDB_3x2J", "QUICK/3x2_1", "QUICK/3x2_1TIP"},
    {3, 0, false, 4118, "IDB_2x2JO", "QUICK/2x2X_1", "QUICK/2x2X_1TIP"},
    {3, 1, false, 4125, "IDB_2x2JK", "QUICK/2x2X_2", "QUICK/2x2X_2TIP"},
    {4, 0, false, 4120, "IDB_VIZJ", "QUICK/VIZ", "QUICK/VIZTIP"},
    {4, 1, false, 4121, "IDB_VIZJ", "QUICK/VIZ1", "QUICK/VIZ1TIP"},
    {5, 0, false, 4110, "IDB_QBOOKLETO", "QUICK/BOOKLETX_1", "QUICK/BOOKLETX_1TIP"},
    {5, 1, false, 4123, "IDB_QBOOKLETK", "QUICK/BOOKLETX_2", "QUICK/BOOKLETX_2TIP"},
};

constexpr int QuickPalette = 3609;
constexpr int MoreButton = 4128;

// Fills one page of the palette with a header row and a grid of preset buttons. The table is taken
// by reference, so its length is known to the compiler and need not be passed. The buttons go to
// the page the content is building at the time of the call.
template <size_t N>
void AddQuickPage(wxFrPanel& palette, const char* headerKey, const QuickPreset (&presets)[N], int rowGap,
                  int columnGap)
{
    wxTPanel* content = palette.GetTPanel();
    auto* grid = new wxGridBagSizer(rowGap, columnGap);
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    header->Add(new wxWrapText(content, wxID_ANY, Text(headerKey), false), 0, wxALIGN_CENTER_VERTICAL);
    header->AddStretchSpacer(1);
    // Both pages carry a "more" button of the same id; neither is
    // registered, so the id finds no single window.
    auto* more = new wxVBitmapButton(content, MoreButton, Picture("IDB_MORE"), wxDefaultPosition, wxDefaultSize,
                                     wxBORDER_NONE, false, false);
    more->SetBitmapDisabled(Picture("IDB_MORED"));
    header->Add(more, 0, wxALIGN_CENTER_VERTICAL);
    // The header covers both columns of row 0; the stretch inside it pushes the "more" button to
    // the right edge.
    grid->Add(header, wxGBPosition(0, 0), wxGBSpan(1, 2), wxEXPAND);
    for (const QuickPreset& preset : presets)
    {
        auto* button = new wxImagePanel(content, preset.id, Picture(preset.picture), Text(preset.label),
                                        wxVButPanel::Plain);
        button->SetTip(Text(preset.tip));
        // The preset {3, 0, true} covers columns 0 and 1 of row 3, while {2, 1, false} takes a
        // single cell.
        grid->Add(button, wxGBPosition(preset.row, preset.column), wxGBSpan(1, preset.wide ? 2 : 1), wxEXPAND);
    }
    // Both columns grow alike, so the narrow buttons stay in step when the palette is widened.
    grid->AddGrowableCol(0);
    grid->AddGrowableCol(1);
    palette.AddSizer(grid, 4, wxALL, false, false, EveryMode, NoRule, true);
}

} // namespace

// Takes the place of DockOrDefault for the quick palette, which is tall. A floating request with a
// placed height of 650 gives dock 1 and one of 649 gives dock 0. Any other dock is returned
// unchanged, whatever the height.
int QuickPaletteDock(int dock, int placedHeight)
{
    if (dock != FloatingRequest)
        return dock;
    return placedHeight > 649 ? 1 : AboveCanvasDock;
}

void wxMainFrm::BuildQuickPalette(int dock)
{
    auto* palette = new wxFrPanel(this, QuickPalette, Text("QUICK/TITLE"), "quick", wxString(), 0,
                                  QuickPaletteDock(dock, placedHeight), controller.get(), SmallPaletteFlags, false,
                                  nullptr, false, 1, 0, true);
    wxTPanel* content = palette->GetTPanel();
    content->Freeze();
    // Needed before the two pages are filled, as each preset button looks up its picture at once.
    RegisterQuickPresetPictures();
    // The order matters: the two-sided presets go to the first page, AddPage starts the second,
    // and the one-sided presets go there. SelectPage then turns back to page 0, so the palette
    // opens with the two-sided ones.
    AddQuickPage(*palette, "QUICK/TWOSIDE", TwoSidedPresets, 1, 3);
    content->AddPage(-1, true);
    AddQuickPage(*palette, "QUICK/ONESIDE", OneSidedPresets, 3, 3);
    content->SelectPage(0, SubModeRule::None, false, nullptr);
    palette->ShowPanel(true, false, wxDefaultPosition);
    content->Thaw();
}

// Both "more" buttons send the same id, so the page to show comes from the palette's current page
// and not from the button: page 1 turns to 0, and any other page to 1. The palette is found by its
// own id, and without it nothing happens.
void wxMainFrm::OnDisplaySwitch(int id, int value)
{
    if (id != MoreButton)
        return;
    // Each "more" button turns to the other page of presets.
    if (auto* palette = dynamic_cast<wxFrPanel*>(LookupWindow(QuickPalette)))
        palette->SelectPage(palette->GetCurrentPage() == 1 ? 0 : 1, SubModeRule::None, false, nullptr);
}
