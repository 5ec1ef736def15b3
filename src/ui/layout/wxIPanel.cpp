/*
 * Fills the info bar with its first two pages of controls and opens the two size palettes.
 * BuildInfoPalette creates the bar and then calls BuildContent, which adds controls to the content
 * panel through small lambdas, so that a control's place, modes and visibility can be read off one
 * call. SelectPage passes page changes on to the content panel, except that the first request for
 * page 2 builds that page before showing it. The sheet and plate palettes come from one shared
 * builder and do not touch the bar.
 */
#include "wxIPanel.h"

#include "CProstredi.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "DockLists.h"
#include "KitEvents.h"
#include "LabelBaseline.h"
#include "LayoutPictures.h"
#include "LengthUnit.h"
#include "PaletteData.h"
#include "SpinText.h"
#include "TextTable.h"
#include "wxArch.h"
#include "wxEditorZnacek.h"
#include "wxPCheckBox.h"
#include "wxPoradiStrany.h"
#include "wxRBitmap.h"
#include "wxTPanel.h"
#include "wxTextPanel.h"
#include "wxWarnBitmap.h"
#include "wxWrapText.h"
#include "wxZarovnani.h"

#include <wx/cshelp.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/tglbtn.h>

namespace
{

constexpr int InfoBarId = 3613;
// Modes: 1 quick, 2 standard, 4 expert.
constexpr int StandardExpert = 6;
// The mode numbers are single bits, so a mask is their sum: 7 = 1 + 2 + 4 admits quick mode, while
// 6 = 2 + 4 leaves it out.
constexpr int AllModes = 7;
constexpr int ExpertOnly = 4;

wxString T(const char* key) { return GetTextForKey(wxString::FromUTF8(key)); }

// wxHelpProvider::Get() is null until a provider has been installed, so the help text is
// registered only for windows made after that. The tooltip is set either way.
void TipAndHelp(wxWindow* window, const wxString& text)
{
    window->SetToolTip(text);
    if (wxHelpProvider* provider = wxHelpProvider::Get())
        provider->AddHelp(window, text);
}

// Where an item shows: normal (normal and expanded), expanded only, or
// always (minimised too).
enum class Shown
{
    Normal,
    Expanded,
    Always
};

// One numeric row: the id of its field and the text key of its label. The order in a list is the
// order of the rows, and also of the labels that the numbers lambda hands back.
struct Field
{
    int id;
    const char* label;
};

} // namespace

// SelectPage tests this at the first request for page 2; while it is empty, BuildMarkEditor does
// the work. It is static and so applies to every bar: code that sets it has to clear it again.
std::function<void(wxIPanel&)> wxIPanel::markPageBuilder;

// Only the frame is set up here; the controls come from BuildContent, which the creator has to
// call. A virtual call made inside the base constructor cannot reach this class's IsInfoBar, hence
// the second filing in the body.
wxIPanel::wxIPanel(wxFrame* parent, const wxString& title, const wxString& paletteName, CProstredi* controller)
    : wxFrPanel(parent, InfoBarId, title, paletteName, wxString(), 0, 0, controller, 21, false, nullptr, false, 1,
                0, true),
      controller(controller)
{
    // The base filed the bar before it was an info bar: in dock state 0 an
    // info bar stands first.
    RemovePanelFromDockLists(this);
    int state = 0;
    FilePanelInDockList(this, state, -1);
}

// Call it once, after construction: nothing checks for existing controls, so a second call would
// add them all again. The controls are made with new and belong to their parent windows, so no
// pointers to them are kept in the bar. Items are added in the order of the calls, page 0 first
// and page 1 after AddPage.
void wxIPanel::BuildContent()
{
    RegisterLayoutPictures();
    wxTPanel* content = GetTPanel();
    const int unit = controller ? controller->GetUnits() : UnitMillimetre;
    const int panelBorder = ScaleForFont(4, 0.8f);
    const int standardWidth = ScaleForFont(60, 0.9f);
    const int wideWidth = ScaleForFont(75, 0.9f);
    // The lower limit for widths and heights, in the unit the fields show: 0.1 for a document in
    // millimetres, about 0.0039 for one in inches. Without a controller the unit is millimetres.
    const double tenthMillimetre = ConvertUnit(0.1, UnitMillimetre, unit);

    // Turns the visibility into the two flags AddItem takes: Always gives true and false, Expanded
    // false and true, Normal false twice. A border of 0 also drops wxALL, so separators get no
    // margin. With controllerDecides set, the modes mask still applies and the controller is asked
    // as well.
    auto add = [&](wxWindow* window, Shown shown, int modes, bool controllerDecides, int border = 0) {
        content->AddItem(window, border, shown == Shown::Always, shown == Shown::Expanded, modes,
                         border ? wxALL : 0, 0,
                         controllerDecides ? SubModeRule::AskController : SubModeRule::None, true, true);
    };
    auto line = [&](int id, Shown shown, int modes, bool controllerDecides) {
        auto* separator = new wxStaticLine(content, id, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL);
        add(separator, shown, modes, controllerDecides);
        return separator;
    };
    // Builds a titled block of numeric fields but does not add it to the page, so the caller can
    // still put buttons into it. Only whether lockId is zero counts here. A negative minimum
    // leaves the fields without a lower limit: margins pass 0, coordinates pass -1.
    auto numbers = [&](int id, const char* title, const char* tip, int columns, int lockId,
                       int titleId, std::initializer_list<Field> fields, int width, double minimum,
                       std::vector<wxWindow*>* labels = nullptr) {
        auto* panel = new wxTextPanel(content, id, T(title), columns == 2 ? 2 : 4, lockId != 0, titleId, true);
        for (const Field& field : fields)
        {
            // Only the two spacing fields give their labels fixed ids, 7792 for field 6758 and
            // 7791 for 6757. The others pass -1, which lets wxWidgets choose one.
            const int labelId = field.id == 6758 ? 7792 : field.id == 6757 ? 7791 : -1;
            SpinText* spin = panel->AddSpinRow(field.id, labelId, T(field.label), width, unit, 3, false, true);
            if (minimum >= 0)
                spin->SetMin(minimum, true);
            if (labels)
                labels->push_back(panel->GetLastRowLabel());
        }
        panel->SetToolTipAll(T(tip));
        return panel;
    };
    auto presetButton = [&](wxTextPanel* panel, int id, bool edit) {
        const wxRBitmap picture(edit ? "IDB_POSE" : "IDB_POS");
        auto* button = new wxVBitmapButton(panel, id, picture, wxDefaultPosition, picture.GetSize(), wxBORDER_NONE,
                                           false, true);
        button->SetBitmapPressed(wxRBitmap(edit ? "IDB_POSED" : "IDB_POSD"));
        if (!edit)
            button->SetBitmapDisabled(wxRBitmap("IDB_POSdis"));
        // The empty handler does not call Skip, so the erase event ends here and the background is
        // not cleared before the picture is painted, which would flicker.
        button->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
        TipAndHelp(button, T(edit ? "INFO/POSPRESETEDITTIP" : "INFO/POSPRESETTIP"));
        panel->AddWindow(button, GetHiDpiScaled(3));
    };
    auto sideTitle = [&](const char* key) {
        auto* spacer = new wxBoxSizer(wxHORIZONTAL);
        spacer->Add(ScaleForFont(4, 0.8f), 0);
        content->AddSideSizer(spacer);
        auto* title = new wxWrapText(content, -1, T(key), false);
        // GetFont returns a copy, so making it bold changes this title and not the font of the
        // palette.
        wxFont bold = GetFont();
        bold.MakeBold();
        title->SetFont(bold);
        content->AddSideItem(title, 0, true, false, StandardExpert, false, SubModeRule::None, wxRIGHT | wxTOP);
        auto* gap = new wxBoxSizer(wxHORIZONTAL);
        gap->Add(ScaleForFont(10, 0.8f), 0);
        content->AddSideSizer(gap);
    };
    // A three-state box shows a mixed state; the user's click only ever
    // switches it on or off.
    auto check = [&](int id, const char* label, const char* tip, bool threeState) {
        // wxCHK_ALLOW_3RD_STATE_FOR_USER is left out on purpose of the rule above: with
        // wxCHK_3STATE alone, only the program can set the mixed state.
        auto* box = new wxVCheckBox(content, id, T(label), wxDefaultPosition, wxDefaultSize,
                                    threeState ? wxCHK_3STATE : 0, true);
        if (tip)
            TipAndHelp(box, T(tip));
        return box;
    };
    auto paletteCheck = [&](int id, const char* label, const char* tip) {
        auto* box = new wxPCheckBox(content, id, T(label), wxCHK_3STATE);
        box->SetTip(T(tip));
        return box;
    };

    // ---- page 0: the imposition ----
    std::vector<wxWindow*> sizeLabels;
    add(numbers(7020, "INFO/MARGIN", "INFO/MARGINTIP", 4, 7120, -1,
                {{6751, "INFO/TOP"}, {6752, "INFO/BOTTOM"}, {6749, "INFO/LEFT"}, {6750, "INFO/RIGHT"}},
                standardWidth, 0),
        Shown::Normal, StandardExpert, false, panelBorder);
    line(-1, Shown::Normal, StandardExpert, false);
    wxTextPanel* size = numbers(7024, "INFO/SIZE", "INFO/SIZETIP", 2, 0, -1,
                                {{6760, "INFO/WIDTH"}, {6759, "INFO/HEIGHT"}}, wideWidth, tenthMillimetre, &sizeLabels);
    presetButton(size, 6695, false);
    presetButton(size, 6691, true);
    add(size, Shown::Normal, StandardExpert, false, panelBorder);
    line(-1, Shown::Normal, StandardExpert, false);
    // Apart from side box 7416 this is the one item of page 0 that quick mode admits: mode 1 is
    // contained in mask 7 but not in 6. The separators on both sides use 6, so quick mode shows
    // the block without them.
    add(numbers(7022, "INFO/SPACE", "INFO/SPACETIP", 2, 7122, 7790, {{6758, "INFO/COL"}, {6757, "INFO/ROW"}},
                standardWidth, 0),
        Shown::Normal, AllModes, false, panelBorder);
    line(-1, Shown::Expanded, StandardExpert, false);
    wxTextPanel* bleed = numbers(7021, "INFO/BLEED", "INFO/BLEEDTIP", 4, 7121, -1,
                                 {{6755, "INFO/TOPBLEED"},
                                  {6756, "INFO/BOTTOMBLEED"},
                                  {6753, "INFO/LEFTBLEED"},
                                  {6754, "INFO/RIGHTBLEED"}},
                                 standardWidth, 0);
    // The cast gives null when the row is missing or holds another kind of window, and that id is
    // then passed over. The bleed fields of page 1, 6763 to 6766, do not get this setting.
    for (int id : {6753, 6754, 6755, 6756})
        if (auto* field = dynamic_cast<SpinText*>(bleed->FindRowWindow(id)))
            field->SetEmptyIsZero();
    auto* bleedBox = new wxVBitmapToggleButton(bleed, 6697, wxRBitmap("BLEEDBOX"), wxDefaultPosition,
                                               wxDefaultSize, 0, true);
    bleedBox->SetBitmapPressed(wxRBitmap("BLEEDBOXD"));
    bleedBox->SetBitmapDisabled(wxRBitmap("BLEEDBOXDIS"));
    TipAndHelp(bleedBox, T("INFO/SETBLEEDTIP"));
    bleedBox->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    // A click never flips the toggle: it asks the main window for the
    // two-choice menu, whose choice alone changes the setting.
    bleedBox->Bind(wxEVT_LEFT_DOWN, [bleedBox](wxMouseEvent&) {
        // ProcessEvent handles the event before it returns, and a command event climbs through the
        // parent windows until one handles it. Its int is the value before the click, 1 when the
        // box is on. The mouse event is not skipped, which is what keeps the control's own press
        // handling from flipping it.
        wxCommandEvent toggled(wxEVT_TOGGLEBUTTON, bleedBox->GetId());
        toggled.SetEventObject(bleedBox);
        toggled.SetInt(bleedBox->GetValue() ? 1 : 0);
        bleedBox->GetEventHandler()->ProcessEvent(toggled);
    });
    bleed->AddWindow(bleedBox, 0);
    // Rescale needs a valid image, so a picture that did not load is left alone and the control
    // gets an empty bitmap instead. The warning starts hidden.
    wxImage warning = wxRBitmap("WARNING").ConvertToImage();
    if (warning.IsOk())
        warning.Rescale(12, 12, wxIMAGE_QUALITY_HIGH);
    auto* warn = new wxWarnBitmap(bleed, 7549, warning.IsOk() ? wxBitmap(warning) : wxBitmap());
    warn->SetTip(T("CHECKMESS/BLEED"));
    warn->Hide();
    bleed->AddWindow(warn, GetHiDpiScaled(3));
    add(bleed, Shown::Expanded, StandardExpert, false, panelBorder);
    // The labels arrive in field order, so index 0 is the width and 1 the height; swapping the
    // fields above would swap these texts. The size check guards the two index accesses.
    if (sizeLabels.size() == 2)
    {
        AddLabelChange(sizeLabels[0], T("INFO/WIDTH"), T("INFO/WIDTHFREE"), wxString(), wxString());
        AddLabelChange(sizeLabels[1], T("INFO/HEIGHT"), T("INFO/HEIGHTFREE"), wxString(), wxString());
    }

    sideTitle("INFO/TITLE");
    wxVCheckBox* noMargin = check(6502, "INFO/NOMARGIN", "INFO/NOMARGINTIP", false);
    content->AddSideItem(noMargin, 0, true, false, StandardExpert, false, SubModeRule::AskController,
                         wxRIGHT | wxTOP);
    wxVCheckBox* autoMargin = check(6501, "INFO/AUTOMARGIN", "INFO/AUTOMARGINTIP", false);
    content->AddSideItem(autoMargin, 0, false, false, StandardExpert, false, SubModeRule::None,
                         wxLEFT | wxRIGHT | wxTOP);
    // Where the toolkit draws a check box's label is measured on these two,
    // which every layout shows early; labels beside check boxes elsewhere
    // take the same baseline.
    WatchCalibrationReference(noMargin);
    WatchCalibrationReference(autoMargin);
    wxVCheckBox* spacing = check(7416, "INFO/AUTOSPACE", "INFO/AUTOSPACETIP", true);
    content->AddSideItem(spacing, 0, true, false, AllModes, false, SubModeRule::AskController,
                         wxLEFT | wxRIGHT | wxTOP);
    AddLabelChange(spacing, T("INFO/AUTOSPACE"), T("INFO/FREEMODESHIFT"), T("INFO/AUTOSPACETIP"),
                   T("INFO/FREEMODESHIFTTIP"));
    wxPCheckBox* autoBleed = paletteCheck(7443, "INFO/AUTOBLEED", "INFO/AUTOBLEEDTIP");
    autoBleed->SetState(false);
    content->AddSideItem(autoBleed, 0, false, true, StandardExpert, true, SubModeRule::None,
                         wxLEFT | wxRIGHT | wxTOP);
    auto* forceBleed = new wxPCheckBox(content, 6503, T("INFO/FORCEBLEED"));
    forceBleed->SetTip(T("INFO/FORCEBLEEDTIP"));
    forceBleed->SetState(true);
    content->AddSideItem(forceBleed, 0, false, true, StandardExpert, true, SubModeRule::None,
                         wxLEFT | wxRIGHT | wxTOP);

    // ---- page 1: the selected positions ----
    content->AddPage(1, false);
    add(new wxPoradiStrany(content), Shown::Normal, StandardExpert, false, 4);
    line(-1, Shown::Normal, StandardExpert, false);
    add(numbers(7026, "INFO/POS", "INFO/POSTIP", 2, 0, -1, {{6767, "INFO/POSX"}, {6768, "INFO/POSY"}}, wideWidth,
                -1),
        Shown::Normal, StandardExpert, true, panelBorder);
    // The only separator whose visibility the controller decides, and the only one with an id of
    // its own by which it can be found.
    line(7637, Shown::Expanded, StandardExpert, true);
    std::vector<wxWindow*> positionLabels;
    wxTextPanel* positionSize = numbers(7025, "INFO/POSSIZE", "INFO/POSSIZETIP", 2, 0, -1,
                                        {{6762, "INFO/POSWIDTH"}, {6761, "INFO/POSHEIGHT"}}, wideWidth,
                                        tenthMillimetre, &positionLabels);
    presetButton(positionSize, 6696, false);
    presetButton(positionSize, 6692, true);
    add(positionSize, Shown::Normal, StandardExpert, false, panelBorder);
    if (positionLabels.size() == 2)
    {
        AddLabelChange(positionLabels[0], T("INFO/POSWIDTH"), T("INFO/WIDTHFREE"), wxString(), wxString());
        AddLabelChange(positionLabels[1], T("INFO/POSHEIGHT"), T("INFO/HEIGHTFREE"), wxString(), wxString());
    }
    // Here the block's tip changes and not its text, so the texts are empty; the two label changes
    // above do the opposite.
    AddLabelChange(positionSize, wxString(), wxString(), T("INFO/POSSIZETIP"), T("INFO/POSSIZEFREETIP"));
    line(-1, Shown::Expanded, StandardExpert, false);
    // The minimum of -1 skips SetMin, whereas the imposition's own bleed fields are limited to 0
    // and above.
    add(numbers(7023, "INFO/BLEEDPOS", "INFO/BLEEDPOSTIP", 4, 7123, -1,
                {{6765, "INFO/TOPBLEED"}, {6766, "INFO/BOTTOMBLEED"}, {6763, "INFO/LEFTBLEED"},
                 {6764, "INFO/RIGHTBLEED"}},
                standardWidth, -1),
        Shown::Expanded, StandardExpert, false, panelBorder);
    line(-1, Shown::Expanded, StandardExpert, false);
    auto* alignment = new wxZarovnani(content, 6658, T("INFO/ALIGN"), GetHiDpiScaled(3), false);
    alignment->SetTip(T("INFO/ALIGNTIP"));
    add(alignment, Shown::Expanded, StandardExpert, false, panelBorder);
    // Separator and shift block share the same visibility and mode mask, so outside expert mode
    // both go and no line is left at the end of the row.
    line(-1, Shown::Expanded, ExpertOnly, false);
    add(new wxPosun(content), Shown::Expanded, ExpertOnly, false, panelBorder);

    sideTitle("INFO/TITLE2");
    wxPCheckBox* positionBleed = paletteCheck(7442, "INFO/AUTOBLEEDPOS", "INFO/AUTOBLEEDPOSTIP");
    positionBleed->SetState(false);
    content->AddSideItem(positionBleed, 0, false, true, StandardExpert, true, SubModeRule::None,
                         wxLEFT | wxRIGHT | wxTOP);
    content->AddSideItem(check(7533, "INFO/FREEMODESHIFT", "INFO/FREEMODESHIFTTIP", true), 0, true, false,
                         AllModes, false, SubModeRule::AskController, wxLEFT | wxRIGHT | wxTOP);

    // The mark editor's page is sized from the wider of the two pages.
    auto minimumWidth = [content] { return content->GetSizer() ? content->GetSizer()->CalcMin().x : 0; };
    // Each page has to be selected before its sizer can be measured. Page 0 comes last so that the
    // bar starts on it. With minimum widths of 620 for page 1 and 540 for page 0, contentWidth
    // becomes 620; a page without a sizer counts as 0.
    content->SelectPage(1, 0, false, nullptr);
    const int second = minimumWidth();
    content->SelectPage(0, 0, false, nullptr);
    contentWidth = std::max(second, minimumWidth());
}

// Pages 0 and 1, and page 2 once markPageBuilt is set, go straight to the content panel. Otherwise
// page 2 is built, given its units and laid out, in that order, and the result is true. In that
// case keepSize is not used.
bool wxIPanel::SelectPage(int page, int subMode, bool keepSize, bool* frozen)
{
    wxTPanel* content = GetTPanel();
    if (page != 2 || markPageBuilt)
        return content->SelectPage(page, subMode, keepSize, frozen);
    // The page is built before the content is frozen: a multi-line text
    // control made inside a frozen window is left with a broken text view
    // by the toolkit, and the next change of its text crashes GTK.
    buildingMarkPage = true;
    if (markPageBuilder)
        markPageBuilder(*this);
    else
        BuildMarkEditor();
    // While the flag was set, RelayoutEditor returned at once, so changes made during the build
    // caused no relayout. The layout is done once, below.
    buildingMarkPage = false;
    const bool wasFrozen = content->IsFrozen();
    if (!wasFrozen)
        content->Freeze();
    // The new page's numbers take the document's unit.
    if (controller && controller->GetMainFrame())
        controller->GetMainFrame()->UpdateUnitControls();
    // Sub-mode 1 ends the first build with a layout update alone; any other value, such as 0, goes
    // through the content panel's own page selection.
    if (subMode == 1)
        content->UpdateLayout(true);
    else
        content->SelectPage(2, subMode, false, frozen);
    // This decides who thaws. With a frozen pointer it is the caller, told by true only when this
    // call did the freezing; the false case is not written here, so the caller must initialise its
    // flag. Without a pointer this call undoes its own freeze and leaves an outer one alone.
    if (frozen)
    {
        if (!wasFrozen)
            *frozen = true;
    }
    else if (!wasFrozen)
        content->Thaw();
    return true;
}

// The content stays frozen until BuildContent has measured both pages and gone back to page 0, so
// those switches are not painted. The bar is a child window of mainWindow, which destroys it; the
// caller must not delete it.
wxIPanel* BuildInfoPalette(wxFrame* mainWindow, CProstredi* controller)
{
    auto* bar = new wxIPanel(mainWindow, wxString(), "IPanel", controller);
    wxTPanel* content = bar->GetTPanel();
    content->Freeze();
    bar->BuildContent();
    content->Thaw();
    return bar;
}

namespace
{
// The sheet flag picks one of two sets of ids, names and texts; the steps are the same for both.
// Sheet-only and plate-only values sit side by side in each conditional, so a new difference
// between the palettes belongs there too.
wxFrPanel* BuildSizePalette(wxFrame* mainWindow, CProstredi* controller, int dockState, bool sheet)
{
    // Both open above the canvas unless a dock was asked for.
    const int dock = dockState == 7 ? 0 : dockState;
    auto* palette = new wxFrPanel(mainWindow, sheet ? 3601 : 3622, T(sheet ? "SHEET/TITLE" : "PLATE/TITLE"),
                                  sheet ? "pagesize" : "platesize", T(sheet ? "SHEET/MANUAL" : "PLATE/ENABLE"),
                                  sheet ? 6536 : 6537, dock, controller, ContentFlag::Minimise | ContentFlag::Close,
                                  false, nullptr, false, 1, 0, true);
    // The check box is looked up by the same id that was passed to the constructor above, so the
    // two must be changed together. If it is not found, only the tip is left out.
    if (wxWindow* check = palette->FindWindow(sheet ? 6536 : 6537))
        check->SetToolTip(T(sheet ? "SHEET/CHECKTIP" : "PLATE/CHECKTIP"));
    wxTPanel* content = palette->GetTPanel();
    content->Freeze();
    auto* panel = new wxArch(content, sheet ? 7352 : 7383, controller, sheet);
    // The sheet panel gets no border at the bottom, the plate panel has one on all four sides.
    // Mask 7 admits both palettes in all three modes.
    content->AddItem(panel, ScaleForFont(4, 0.8f), false, false, 7, sheet ? wxLEFT | wxRIGHT | wxTOP : wxALL, 0,
                     SubModeRule::None, true, true);
    // The controls are created and the palette is shown while the content is still frozen, so it
    // first paints complete.
    panel->CreateControls();
    palette->ShowPanel(true, false, wxDefaultPosition);
    content->Thaw();
    return palette;
}
} // namespace

// A dockState of 7 opens the palette in dock 0; other values are passed on unchanged. The plate
// builder below follows the same rule.
wxFrPanel* BuildSheetSizePalette(wxFrame* mainWindow, CProstredi* controller, int dockState)
{
    return BuildSizePalette(mainWindow, controller, dockState, true);
}

wxFrPanel* BuildPlatePalette(wxFrame* mainWindow, CProstredi* controller, int dockState)
{
    return BuildSizePalette(mainWindow, controller, dockState, false);
}
