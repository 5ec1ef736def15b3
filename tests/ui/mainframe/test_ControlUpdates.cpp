// The controller's sweep over the palette controls: kit controls registered
// under the palettes' ids show the imposition's values, checks, enabled
// states and labels; the export tool takes the form the export setting
// asks for; a sweep inside a sweep returns; controls of another class are
// skipped; nothing is applied again when nothing changed; number fields
// follow a unit change.

#include "KitTestApp.h"
#include "StubMainWindow.h"
#include "../panels/PaletteFixtures.h"

#include "Barva.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControlState.h"
#include "ControlWrappers.h"
#include "DocumentData.h"
#include "EditMode.h"
#include "InterfaceUpdates.h"
#include "Krizky.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "MontazFillSupport.h"
#include "KitPictures.h"
#include "LengthUnit.h"
#include "MainToolbars.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "ResourcePictures.h"
#include "SpinText.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxFrPanel.h"
#include "wxTextPanel.h"
#include "wxVAuiToolBar.h"
#include "wxWrapText.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

using palette_test::HostPtr;

namespace
{

// Looks a key up in the text table. Expected labels and tips come from the same language file the
// code under test reads, so a reworded translation breaks no case; the table has to be loaded by
// SetUpTestSuite first.
wxString T(const char* key) { return GetTextForKey(wxString::FromUTF8(key)); }

// The main window as the sweep needs it: runs the sweep and the unit
// update on its controller, and may start a second sweep from inside one.
class SweepWindow : public StubMainWindow
{
public:
    // The leading :: picks the free function. Without it the name would find this method, which
    // takes no arguments, and the call would not compile.
    void UpdateUnitControls() override { ::UpdateUnitControls(*controller, nullptr); }
    void UpdateInterfaceState(bool force) override
    {
        // Counted before the nested call, so an inner sweep that got this far would show in the
        // number. The nested flag is not cleared here: only the controller's own guard keeps the
        // two calls from recursing without end.
        ++sweeps;
        if (nested)
            controller->UpdateToolbars(0);
        UpdateInterfaceControls(*controller, force);
    }

    // Not owned: the fixture holds the controller and sets this again whenever it makes a new one.
    // Both overrides dereference it unchecked, so no sweep or unit update may reach the window
    // before it is set.
    CProstredi* controller = nullptr;
    int sweeps = 0;
    bool nested = false;
};

// Controls that count what the sweep applies to them.
class CountingCheck : public wxVCheckBox
{
public:
    CountingCheck(wxWindow* parent, int id) : wxVCheckBox(parent, id, wxS("c"), wxDefaultPosition, wxDefaultSize, 0, true) {}
    // Counts calls, not changes, so applying the same state a second time is noticed although the
    // control looks the same afterwards.
    bool Enable(bool enable = true) override
    {
        ++enables;
        return wxVCheckBox::Enable(enable);
    }
    int enables = 0;
};

class CountingTextPanel : public wxTextPanel
{
public:
    CountingTextPanel(wxWindow* parent, int id) : wxTextPanel(parent, id, wxS("t"), 2, false, 0, true) {}
    // A repaint request is what a case can count when the lock state is applied to the panel: one
    // refresh for a changed lock, none for an unchanged one.
    void Refresh(bool erase = true, const wxRect* rect = nullptr) override
    {
        ++refreshes;
        wxTextPanel::Refresh(erase, rect);
    }
    int refreshes = 0;
};

class CountingLabel : public wxWrapText
{
public:
    CountingLabel(wxWindow* parent, int id) : wxWrapText(parent, id, wxString(), true) {}
    void SetLabel(const wxString& label) override
    {
        ++labels;
        wxWrapText::SetLabel(label);
    }
    int labels = 0;
};

// Each case starts with one page group holding a 2 x 2 grid in mode 2. Tests create controls with
// the ids under test on the panel, change fields of the imposition directly and then run a sweep.
// The controls are plain wxWidgets children, deleted with their parent, so the cases do not delete
// them.
class ControlUpdatesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The steps build on each other: image handlers before pictures are loaded, and the text
        // table before the language file fills it.
        wxInitAllImageHandlers();
        RegisterKitPictures();
        SetPictureFolder(wxS(VLX_RESOURCES_DIR "/icons"));
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
    static void TearDownTestSuite() { SetPictureFolder(wxString()); }

    ControlUpdatesTest()
    {
        controller = std::make_unique<CProstredi>(&window, UnitMillimetre, UnitPoint);
        window.controller = controller.get();
        // Group 0 has to be added before it can be made current, and both must happen before
        // Current() is used, which dereferences the controller's current imposition without a null
        // check.
        PageGroups& groups = static_cast<DocumentData&>(controller->GetDocument()).GetOwnPageGroups();
        groups.AddGroup(0);
        groups.SetCurrentGroupId(0);
        Current().SetGridSize(2, 2, false, nullptr);
        controller->GetDocument().SetMode(2, true);
        panel = new wxPanel(window.frame, wxID_ANY);
        window.frame->Show();
    }
    // The toolbars were given the addresses of the host and the controller, so they go first, and
    // the controller goes last of the three. The window it points to is a member and outlives this
    // body.
    ~ControlUpdatesTest() override
    {
        toolbars.reset();
        host.reset();
        controller.reset();
    }

    // Ask for it again after Fresh: a reference kept from before belongs to the controller that
    // was replaced.
    Montaz& Current() { return *controller->GetCurrentMontaz(); }
    CustomMarks& Marks() { return Current().GetKrizky().GetCustomMarks(); }
    // A new controller over the window, as the test starts with.
    void Fresh()
    {
        // The tool state lives in the window, not in the controller, so a new controller alone
        // would not clear it. A case that chose tool 4 would otherwise pass it on to the next one.
        window.toolState = 0;
        // The old controller is destroyed by this assignment. Toolbars made by BuildMainToolbar
        // were given its address, so a case that uses them must not call this afterwards.
        controller = std::make_unique<CProstredi>(&window, UnitMillimetre, UnitPoint);
        window.controller = controller.get();
        PageGroups& groups = static_cast<DocumentData&>(controller->GetDocument()).GetOwnPageGroups();
        groups.AddGroup(0);
        groups.SetCurrentGroupId(0);
        Current().SetGridSize(2, 2, false, nullptr);
        controller->GetDocument().SetMode(2, true);
    }
    SpinText* Spin(int id) { return new SpinText(panel, id, UnitMillimetre, 3, 60, false, true); }
    // Goes through the controller rather than calling UpdateInterfaceControls directly, so the
    // controller's guard flag is part of what is tested: the controller calls the window, and the
    // window applies the state to the controls.
    void Sweep(int flags = 0) { controller->UpdateToolbars(flags); }

    // The main toolbar over the palette framework's test host.
    wxVAuiToolBar* BuildMainToolbar()
    {
        // The layout a toolbar of an earlier case or run saved when it went
        // is gone before the new one reads its own: the handle writes the
        // deletion out when it closes.
        {
            UConfig config(ConfigAppName, ConfigVendorName, wxString());
            config.DeleteGroup(wxS("/Tools"));
        }
        host.reset(new dock_test::DockTestHost);
        toolbars = std::make_unique<MainToolbars>(host.get(), controller.get(), &editMode);
        return toolbars->Build(ToolbarPaletteId::Main, 4);
    }

    // Declared first so that it is built before the controller that receives its address and
    // destroyed after it. Keep it ahead of the other members.
    SweepWindow window;
    std::unique_ptr<CProstredi> controller;
    wxPanel* panel = nullptr;
    HostPtr host;
    EditMode editMode;
    std::unique_ptr<MainToolbars> toolbars;
};

// The window asks for a second sweep from inside the first. A count of one means the controller
// returned before it reached the window again. The same flag, lowered by hand, also blocks an
// ordinary sweep.
TEST_F(ControlUpdatesTest, ASweepStartedInsideASweepReturnsAtOnce)
{
    window.nested = true;
    Sweep();
    EXPECT_EQ(window.sweeps, 1) << "the inner sweep did not run";
    EXPECT_TRUE(controller->interfaceupdates) << "the flag is back after the sweep";

    // While the notebook or palettes are rebuilt no sweep runs at all.
    controller->interfaceupdates = false;
    Sweep();
    EXPECT_EQ(window.sweeps, 1);
    controller->interfaceupdates = true;
    Sweep();
    // The window is still set to nest, so a count of 2 and not 3 shows that the guard works again
    // after the flag was raised by hand.
    EXPECT_EQ(window.sweeps, 2);
}

// Values, checks and enabled states over small impositions: each row sets
// the imposition up and names what the registered control shows after one
// sweep.
TEST_F(ControlUpdatesTest, ControlsShowTheImpositionsState)
{
    SpinText* marginLeft = Spin(6749);
    SpinText* sheets = Spin(6828);
    auto* plate = new wxVCheckBox(panel, 6537, wxS("plate"), wxDefaultPosition, wxDefaultSize, 0, true);
    auto* plateSheet = new wxVCheckBox(panel, 6538, wxS("as sheet"), wxDefaultPosition, wxDefaultSize, 0, true);
    auto* backPlate = new wxVCheckBox(panel, 6562, wxS("back"), wxDefaultPosition, wxDefaultSize, 0, true);
    auto* autoMargin = new wxVCheckBox(panel, 6501, wxS("auto"), wxDefaultPosition, wxDefaultSize, 0, true);
    auto* preset = new wxVButton(panel, 6695, wxS("preset"), wxDefaultPosition, wxDefaultSize, 0, true);
    auto* locks = new wxTextPanel(panel, 7020, wxS("margins"), 2, false, 0, true);
    // Enabled by hand so that the sweep has to disable it; otherwise the check for a disabled
    // button could pass without the sweep doing anything.
    preset->Enable(true);

    // In these rows the back plate is enabled only for a plate that is neither used as the sheet
    // nor one-sided, which is the second row alone. The margin is shown as stored even where the
    // automatic margin is on, as with 3.0 in the third row.
    const struct
    {
        const char* name;
        double margin;
        bool plate, plateAsSheet, oneSided, autoMargin, lockMargins;
        // Expected: the plate check, as-sheet check, back-plate enabled.
        bool plateShown, asSheetShown, backEnabled;
    } cases[] = {
        {"no plate", 0.0, false, false, false, true, false, false, false, false},
        {"plate of its own", 12.5, true, false, false, false, true, true, false, true},
        {"plate as sheet", 3.0, true, true, false, true, false, true, true, false},
        {"one-sided plate", 7.25, true, false, true, false, true, true, false, false},
    };
    // The rows share one controller, so every row writes all six fields; a field left out would
    // keep the value of the row before.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Montaz& m = Current();
        m.impomarginleft = c.margin;
        m.plate = c.plate;
        m.plateassheet = c.plateAsSheet;
        m.onesided = c.oneSided;
        m.automargin = c.autoMargin;
        m.lockmargins = c.lockMargins;
        Sweep();
        EXPECT_DOUBLE_EQ(marginLeft->GetValue(), c.margin);
        EXPECT_TRUE(marginLeft->IsValid());
        EXPECT_EQ(plate->GetValue(), c.plateShown);
        EXPECT_EQ(plateSheet->GetValue(), c.asSheetShown);
        EXPECT_EQ(backPlate->IsThisEnabled(), c.backEnabled);
        EXPECT_EQ(autoMargin->GetValue(), c.autoMargin);
        EXPECT_EQ(locks->IsLocked(), c.lockMargins);
        EXPECT_FALSE(sheets->IsThisEnabled()) << "the sheet count is never typed";
        EXPECT_FALSE(preset->IsThisEnabled()) << "no position-size preset exists";
    }
    PosPreset one(100.0, 50.0, wxS("card"));
    controller->GetSettings()->AddPosPreset(one);
    Sweep();
    EXPECT_TRUE(preset->IsThisEnabled()) << "a preset to choose from";
    // The checks in the loop above rely on an empty preset list, so the added preset is taken out
    // before the case ends.
    controller->GetSettings()->ClearPosPresets();
}

TEST_F(ControlUpdatesTest, AControlOfAnotherClassUnderAnIdIsSkipped)
{
    // A choice where a number field belongs, a plain button where a check
    // box belongs, a label where a text panel belongs.
    wxArrayString items;
    items.Add(wxS("a"));
    items.Add(wxS("b"));
    auto* choice = new wxVChoice(panel, 6749, wxDefaultPosition, wxDefaultSize, items, 0, true);
    choice->SetSelection(1);
    auto* button = new wxVButton(panel, 6537, wxS("plate"), wxDefaultPosition, wxDefaultSize, 0, true);
    auto* label = new wxWrapText(panel, 7020, wxS("label"), true);
    // Values that differ from what the wrong controls show, so the sweep has something to apply. A
    // sweep that trusted the id and did not check the class would treat the choice as a number
    // field.
    Current().impomarginleft = 4.0;
    Current().plate = true;
    Sweep(1);
    EXPECT_EQ(choice->GetSelection(), 1);
    EXPECT_EQ(button->GetLabel(), wxS("plate"));
    EXPECT_EQ(label->GetText(), wxS("label"));
}

TEST_F(ControlUpdatesTest, NothingIsAppliedAgainWhenNothingChanged)
{
    auto* check = new CountingCheck(panel, 6563);
    auto* locks = new CountingTextPanel(panel, 7020);
    SpinText* margin = Spin(6749);
    Current().autosheetsize = true; // 6563 off and disabled
    Current().lockmargins = true;
    Current().impomarginleft = 5.0;
    // Making the controls may already have called the counted methods, so the counters start from
    // zero right before the sweep.
    check->enables = 0;
    locks->refreshes = 0;
    Sweep();
    EXPECT_FALSE(check->IsThisEnabled());
    EXPECT_TRUE(locks->IsLocked());
    EXPECT_EQ(check->enables, 1);
    EXPECT_EQ(locks->refreshes, 1);

    // The user is typing into the field: an unchanged value leaves it be.
    margin->GetTextCtrl()->ChangeValue(wxS("7"));
    check->enables = 0;
    locks->refreshes = 0;
    Sweep();
    EXPECT_EQ(check->enables, 0);
    EXPECT_EQ(locks->refreshes, 0);
    // The imposition still holds 5.0 while the field reads 7. A sweep that compared against the
    // text would find a difference and overwrite the typing; it has to recognise that the value
    // itself has not changed.
    EXPECT_EQ(margin->GetTextCtrl()->GetValue(), wxS("7"));

    // A change is applied once.
    Current().autosheetsize = false;
    // Two sweeps, one expected call: the first enables the box and the second finds it already
    // right. The counter was last zeroed before the previous sweep, which added nothing.
    Sweep();
    Sweep();
    EXPECT_TRUE(check->IsThisEnabled());
    EXPECT_EQ(check->enables, 1);
}

// With output corrections on for a sheet they cannot apply to the tool is
// 7518; switching them off with no other option brings back 4008.
TEST_F(ControlUpdatesTest, TheExportToolFollowsTheOutputCorrections)
{
    wxVAuiToolBar* bar = BuildMainToolbar();
    ASSERT_NE(bar, nullptr);
    // The tool starts under its first id. Later its id changes with its form, so looking it up by
    // id also tells which form it has.
    ASSERT_NE(bar->FindTool(4008), nullptr);
    // A landscape sheet of a size of its own: the fixture's imposition has
    // no pages, so an automatic sheet would have no size at all.
    Current().autosheetsize = false;
    Current().sheetrect.width = 297.0;
    Current().sheetrect.height = 210.0;
    const bool landscape = true;

    const struct
    {
        const char* name;
        bool corrections, sameOrientation, split;
        int tool;
        const char* bitmap;
        const char* tipSuffix;
    } cases[] = {
        {"corrections that fit", true, true, false, 7517, "IDB_EXPORTW", "EXPORTOPTIONS/CORRACTIVE"},
        {"corrections for the other orientation", true, false, false, 7518, "IDB_EXPORTE",
         "EXPORTOPTIONS/CORRNOTCOMPAT"},
        {"corrections off, nothing else", false, false, false, 4008, "IDB_EXPORT", nullptr},
        {"split output only", false, true, true, 7519, "IDB_EXPORTA", "EXPORTOPTIONS/SETTINGACTIVE"},
        {"corrections win over the other options", true, true, true, 7517, "IDB_EXPORTW",
         "EXPORTOPTIONS/CORRACTIVE"},
        {"back to plain", false, true, false, 4008, "IDB_EXPORT", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExportSetting& setting = controller->exportsetting;
        // Only the setting is reset; the toolbar is kept. Each row therefore starts from the form
        // the last one left, which walks the tool through 7517, 7518, 4008, 7519, 7517 and 4008,
        // and tests the changes between forms as well as the forms.
        setting.Reset();
        setting.Cor = c.corrections;
        // The fixture's imposition prints both sides: corrections fit it
        // only when they were made for the back as well.
        setting.CorValidBack = true;
        // The sheet is 297 x 210. With sameOrientation false the corrections are recorded for 210
        // x 297, so they do not fit and the tool becomes 7518; with true both are landscape and it
        // becomes 7517.
        const bool recordLandscape = c.sameOrientation ? landscape : !landscape;
        setting.CorSheetWidth = recordLandscape ? 297.0 : 210.0;
        setting.CorSheetHeight = recordLandscape ? 210.0 : 297.0;
        setting.Split = c.split;
        Sweep();
        wxAuiToolBarItem* tool = bar->FindTool(c.tool);
        ASSERT_NE(tool, nullptr);
        // Exactly one of the four ids may exist: the tool is changed in place, and a second one
        // added beside it would fail here.
        for (int other : {4008, 7517, 7518, 7519})
        {
            if (other != c.tool)
            {
                EXPECT_EQ(bar->FindTool(other), nullptr) << other;
            }
        }
        wxString tip = T("TOOL/EXPORTTIP");
        if (c.tipSuffix)
            tip += wxS("\n") + T(c.tipSuffix);
        EXPECT_EQ(tool->GetShortHelp(), tip);
        wxBitmap expected;
        ASSERT_TRUE(LoadResourcePicture(wxString::FromAscii(c.bitmap), false, expected));
        // Asked for at the size of the expected picture, so the bundle does not answer with a
        // bitmap scaled for another size.
        const wxImage shown = tool->GetBitmapBundle().GetBitmap(expected.GetSize()).ConvertToImage();
        const wxImage wanted = expected.ConvertToImage();
        // Has to stop the case on a mismatch, because the comparison below reads as many bytes
        // from both buffers as the expected picture has.
        ASSERT_EQ(shown.GetSize(), wanted.GetSize());
        // wxImage keeps three bytes of colour per pixel and any alpha apart from them, so this
        // compares the colours and not the transparency.
        EXPECT_EQ(0, memcmp(shown.GetData(), wanted.GetData(), wanted.GetWidth() * wanted.GetHeight() * 3));
    }
}

// A tool the user hid stays hidden in the saved layout whatever form it has
// when the layout is written.
TEST_F(ControlUpdatesTest, TheSavedLayoutNamesTheExportToolByItsFirstId)
{
    // The tool is hidden while it is 4008, and the split output then turns it into 7519. The
    // layout must still write 4008, and reading it back must find the tool under its present id.
    wxVAuiToolBar* bar = BuildMainToolbar();
    ASSERT_NE(bar, nullptr);
    for (ToolBarItem& item : bar->Items())
        if (item.id == 4008)
            item.userHidden = true;
    controller->exportsetting.Reset();
    controller->exportsetting.Split = true;
    Sweep();
    EXPECT_TRUE(bar->FormatLayout().EndsWith(wxS(",4008"))) << bar->FormatLayout();
    bar->ParseLayout(bar->FormatLayout());
    // Starts as false so that the case also fails when no item carries the id 7519, not only when
    // the item is visible.
    bool hidden = false;
    for (const ToolBarItem& item : bar->GetItems())
        if (item.id == 7519)
            hidden = item.userHidden;
    EXPECT_TRUE(hidden);
}

TEST_F(ControlUpdatesTest, NumberFieldsTakeTheUnitAndItsDecimals)
{
    SpinText* margin = Spin(6749);
    SpinText* lineWidth = Spin(7813);
    SpinText* detailLine = Spin(6818);
    // The order of the rows matters. The third sets codes without a form, and its expected values
    // are those the second left behind: short inches with 4 decimals and points with 3.
    const struct
    {
        int length, line;
        int lengthShown, lengthDecimals, lineShown, lineDecimals;
    } cases[] = {
        {UnitCentimetre, UnitMillimetre, UnitCentimetre, 4, UnitMillimetre, 3},
        {UnitInchShort, UnitPoint, UnitInchShort, 4, UnitPoint, 3},
        // Codes the fields have no form for leave them as they were.
        {UnitInch, UnitPointB, UnitInchShort, 4, UnitPoint, 3},
        {UnitMillimetre, UnitCentimetre, UnitMillimetre, 3, UnitCentimetre, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.length << "/" << c.line);
        // No sweep is run here: the fields have to follow from setting the units alone, by way of
        // the window's UpdateUnitControls.
        controller->SetUnit(c.length);
        controller->SetLineUnit(c.line);
        EXPECT_EQ(margin->GetUnit(), c.lengthShown);
        EXPECT_EQ(margin->GetDecimals(), c.lengthDecimals);
        EXPECT_EQ(lineWidth->GetUnit(), c.lineShown);
        EXPECT_EQ(lineWidth->GetDecimals(), c.lineDecimals);
        EXPECT_EQ(detailLine->GetUnit(), UnitMillimetre) << "only with the marks-details palette";
    }
}

// Small numbers stand for the fixed labels and other colours give their colour value times 256
// plus 5, which cannot collide with 0 to 4. For the reddish spot, red 200 is C8 and green 16 is
// 10, so 0x0010C8 becomes 0x0010C805.
TEST_F(ControlUpdatesTest, ColourLabelStatesKeepTheirHighBits)
{
    const struct
    {
        const char* name;
        Barva colour;
        bool barcode;
        uint64_t state;
    } cases[] = {
        {"none of a barcode", Krizky::NoColour(), true, 0},
        {"none", Krizky::NoColour(), false, 1},
        {"registration", Barva(wxS("All"), 1.0), false, 2},
        {"black", Barva(0, 0, 0, 1), false, 3},
        {"white", Barva(0, 0, 0, 0), false, 4},
        // Blue is the high byte of a Windows colour value: 0xA83800 * 256 + 5.
        {"bluish spot", Barva(wxS("Deep Blue"), wxColour(0, 56, 168), 1.0), false, 0xA8380005ull},
        {"reddish spot", Barva(wxS("Signal"), wxColour(200, 16, 0), 1.0), false, 0x0010C805ull},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColourLabelState(c.colour, c.barcode), c.state);
    }
    // 0xA8380005 is 2822242309, above the signed 32-bit limit of 2147483647. Held in an int it
    // would turn negative, so the state has to stay 64 bits wide and unsigned on its whole way.
    EXPECT_GT(ColourLabelState(Barva(wxS("Deep Blue"), wxColour(0, 56, 168), 1.0), false),
              static_cast<uint64_t>(INT32_MAX));
}

// The flags are bits and their texts are joined in the order shown. 259 is 256 + 2 + 1, and the
// default text replaces those of front and back instead of joining them. A flag without a text,
// 128, gives an empty label.
TEST_F(ControlUpdatesTest, ShowOnLabelsJoinTheTextsOfTheFlags)
{
    const struct
    {
        int flags;
        wxString text;
    } cases[] = {
        {1, T("MARKSDET/BTNSHOWFRONT")},
        {1 | 2, T("MARKSDET/BTNSHOWFRONT") + wxS(", ") + T("MARKSDET/BTNSHOWBACK")},
        {8 | 64, T("MARKSDET/BTNSHOWFIRSTSHEET") + wxS(", ") + T("MARKSDET/BTNSHOWLASTSHEETGROUP")},
        {256, T("CUSTOM/SHOWDEFAULT")},
        {259, T("CUSTOM/SHOWDEFAULT")},
        {128, wxString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShowOnText(c.flags), c.text) << c.flags;
}

TEST_F(ControlUpdatesTest, EditorTextKeepsTheCursorBeforeTheFirstDifference)
{
    auto* editor = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    // With keep set the cursor ends at the smaller of its old position and the first difference:
    // cursor 5 in abcdef, changed to abXdef, goes to 2. Without it the old position stays, limited
    // to the length of the new text, so 6 becomes 2 for ab.
    const struct
    {
        const char* name;
        const char* before;
        long cursor;
        const char* after;
        bool keep, countBreaks;
        long expected;
    } cases[] = {
        {"difference after the cursor", "abcdef", 2, "abcXYZ", true, false, 2},
        {"difference before the cursor", "abcdef", 5, "abXdef", true, false, 2},
        // A line break is one position: the cursor stays at the difference.
        {"line breaks before it", "a\nb\ncd", 6, "a\nb\ncX", true, true, 5},
        {"cursor beyond a shorter text", "abcdef", 6, "ab", false, false, 2},
        {"not kept: where it was", "abcdef", 4, "Xbcdef", false, false, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        editor->ChangeValue(wxString::FromUTF8(c.before));
        // Set after the text, since the position refers to the text just put in and replacing the
        // text moves the cursor.
        editor->SetInsertionPoint(c.cursor);
        SetEditorText(editor, wxString::FromUTF8(c.after), c.keep, c.countBreaks);
        EXPECT_EQ(editor->GetValue(), wxString::FromUTF8(c.after));
        EXPECT_EQ(editor->GetInsertionPoint(), c.expected);
    }
}

// Every rule of the controller's visibility table, each by a small
// imposition on which it holds and, where the rule has a second side, one
// on which it does not.
TEST_F(ControlUpdatesTest, VisibilityRulesFollowTheLayoutTheJobAndTheSelectedMark)
{
    using Setup = std::function<void()>;
    // Returns a setup to be run later. The kind is captured by value because this outer call is
    // over by then, and Marks() is looked up when the setup runs, so it reaches the controller
    // Fresh has just made.
    const auto mark = [this](int kind) { return [this, kind]() { this->Marks().AddNewMark(kind); }; };
    // Runs the two in the given order, and the table depends on it: a mark must exist before
    // onPositions can assign it, and a second setup may take back one condition the first has set.
    const auto both = [this](Setup first, Setup second)
    {
        return [this, first, second]()
        {
            first();
            second();
        };
    };
    const auto tool = [this](int state) { return [this, state]() { this->window.toolState = state; }; };
    const Setup nothing = [] {};
    const Setup free = [this]() { this->Current().freemode = true; };
    const Setup advanced = [this]() { this->controller->advancedlayout = true; };
    // A failed ASSERT leaves only this lambda. The row is reported as failed but still goes on to
    // its check.
    const Setup twoImpositions = [this]() { ASSERT_TRUE(this->controller->AppendImposition()); };
    const Setup booklet = [this]()
    {
        this->Current().impotype = 1;
        this->Current().subtype = 0;
    };
    const Setup onPositions = [this]() { this->Marks().AssignSelectionToPositions(); };
    const Setup variableText = [this]() { this->Marks().AddNewMark(256).hasVariables = true; };
    const Setup variablePdf = [this]() { this->Marks().AddNewMark(64).pdfSource = 1; };
    const Setup pdfStrip = [this]()
    { this->Marks().AddNewMark(512).SetSubkind(CustomMark::SubkindPdf, 512); };
    // Sets all the conditions of the cutter rows at once, so that a row for the other side needs
    // to change just one of them, such as autocutter or advancedlayout.
    const Setup cutter = [this]()
    {
        Montaz& m = this->Current();
        this->controller->advancedlayout = true;
        m.impocutstack = true;
        m.cutstackactive = true;
        m.autocutter = true;
        m.autofillpos = false;
    };
    // Adds a mark shown on front and back with the given sheet rule, starting at sheet from.
    // Starting at 5 keeps the mark off the sheet at hand, which is what the rows for the sheet
    // warnings need.
    const auto showOn = [this](uint32_t rule, int from)
    {
        return [this, rule, from]()
        {
            CustomMark& added = this->Marks().AddNewMark(2);
            added.showOn = CustomMark::ShowFront | CustomMark::ShowBack | rule;
            added.showFrom = from;
        };
    };
    // A path that cannot exist. Its counterpart in the table is a PDF mark with no path at all,
    // which must not count as a missing file.
    const Setup missingPdf = [this]()
    {
        CustomMark& added = this->Marks().AddNewMark(64);
        added.GetPdfPage().SetFilePath(wxS("/nonexistent/folder/mark.pdf"));
    };
    // The flag that makes repeating available is written directly, without computing a layout.
    // Whether the main window is ready is left to a separate setup, since the rule gives different
    // answers before and after.
    const Setup repeatFromStart = [this]()
    {
        Montaz& m = this->Current();
        m.layoutflags[fill_support::FlagRepeatAvailable] = true;
        m.repeat = true;
        m.repeatfrombegin = true;
    };
    const Setup started = [this]() { this->controller->SetMainWindowReady(true); };
    const Setup marksOutside = [this]()
    {
        Montaz& m = this->Current();
        m.layoutvalid = true;
        m.marksoutsidemargins = true;
        m.automargin = false;
    };
    // Fresh leaves the document in mode 2, so a row without this setup stands for the standard
    // mode.
    const Setup quickMode = [this]() { this->controller->GetDocument().SetMode(1, true); };
    const Setup stepping = [this]()
    {
        this->Marks().AddNewMark(2);
        this->Marks().SetSelectionStepping(true);
    };

    // The setups are only stored while the table is built and run one by one in the loop. A
    // sizeState of 1 is the minimised panel, and shown is the expected answer.
    const struct
    {
        const char* name;
        int id;
        Setup setup;
        int sizeState;
        bool shown;
    } cases[] = {
        {"a mark kind the preferences show", 3821, nothing, 0, true},
        {"the marks tool button as the last kind", 6641, nothing, 0, true},
        {"one imposition: no stepping between them", 5244, nothing, 0, false},
        {"two impositions", 5239, twoImpositions, 0, true},
        {"grid items in a grid", 6502, nothing, 0, true},
        {"grid items in a free layout", 6834, free, 0, false},
        {"free items in a free layout", 6563, free, 0, true},
        {"free items in a grid", 7637, nothing, 0, false},
        {"advanced items on", 6741, advanced, 0, true},
        {"advanced items off", 7530, nothing, 0, false},
        {"page cropping off without the advanced items",
         6654, [this]() { this->Current().croppages = false; }, 0, true},
        {"page cropping on without the advanced items", 6654, nothing, 0, false},
        {"marks on positions of a booklet", 6512, both(both(mark(2), onPositions), booklet), 0, true},
        {"marks on positions of an n-up layout", 6512, both(mark(2), onPositions), 0, false},
        {"a variable text mark", 6522, variableText, 0, true},
        {"a fixed text mark", 6850, mark(256), 0, false},
        {"a variable PDF mark", 6854, variablePdf, 0, true},
        {"a fixed PDF mark", 6991, mark(64), 0, false},
        {"two impositions in the normal size", 6544, twoImpositions, 0, true},
        {"two impositions while minimised", 6544, twoImpositions, 1, false},
        {"a line's length only", 6774, both(tool(4), mark(8)), 0, false},
        {"a plain strip's length only", 7001, both(tool(4), mark(512)), 0, false},
        {"a PDF strip has a height", 6774, both(tool(4), pdfStrip), 0, true},
        {"a rectangle has a height", 7001, both(tool(4), mark(2)), 0, true},
        {"a line outside the marks tool", 6774, both(tool(3), mark(8)), 0, true},
        {"the cutter's ups of a cut stack not filled", 6829, cutter, 0, true},
        {"the cutter's ups under the automatic fill",
         6829, both(cutter, [this]() { this->Current().autofillpos = true; }), 0, false},
        {"the cutter's ups of a free cut stack under the fill",
         6829, both(both(cutter, free), [this]() { this->Current().autofillpos = true; }), 0, true},
        {"the cutter's ups without the cutter",
         6829, both(cutter, [this]() { this->Current().autocutter = false; }), 0, false},
        {"the cutter's ups without the advanced items",
         6829, both(cutter, [this]() { this->controller->advancedlayout = false; }), 0, false},
        {"folded together only in a folded booklet", 6830, nothing, 0, false},
        {"every n-th sheet in the marks tool", 7032, both(tool(4), showOn(CustomMark::ShowEveryNth, 1)), 0, true},
        {"every sheet in the marks tool", 7032, both(tool(4), showOn(CustomMark::ShowEverySheet, 1)), 0, false},
        {"a moving mark", 7033, both(tool(4), stepping), 0, true},
        {"a mark that does not move", 7033, both(tool(4), mark(2)), 0, false},
        {"a barcode's fixed content", 7036, both(tool(4), mark(1024)), 0, true},
        {"a rectangle has no fixed content", 7036, both(tool(4), mark(2)), 0, false},
        {"repeating from the beginning once started", 7384, both(repeatFromStart, started), 0, true},
        {"repeating from the beginning while starting", 7384, repeatFromStart, 0, false},
        {"marks outside the margins", 7410, marksOutside, 0, true},
        {"marks inside the margins", 7410, nothing, 0, false},
        {"the bleed state minimised in the quick mode", 7416, quickMode, 1, true},
        {"the bleed state minimised in the standard mode", 7416, nothing, 1, false},
        {"free layout items of the marks tool", 7534, free, 0, true},
        {"grid items outside the marks tool", 7535, free, 0, false},
        {"a barcode without a message", 7550, both(tool(4), mark(1024)), 0, false},
        {"a PDF mark whose file is missing", 7552, both(tool(4), missingPdf), 0, true},
        {"a PDF mark without a file", 7552, both(tool(4), mark(64)), 0, false},
        {"a mark picking its sheets, not on this one",
         7605, both(tool(4), showOn(CustomMark::ShowEveryNth, 5)), 0, true},
        {"the show-on warning leaves it to the step rows",
         7604, both(tool(4), showOn(CustomMark::ShowEveryNth, 5)), 0, false},
        {"a mark on every sheet", 7604, both(tool(4), showOn(CustomMark::ShowEverySheet, 1)), 0, false},
        {"an upright rectangle reads its sizes as they stand", 7606, both(tool(4), mark(2)), 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Most setups only switch things on and never back, so each row needs a new controller. It
        // has to come before the setup, which would otherwise change an imposition about to be
        // thrown away.
        Fresh();
        c.setup();
        // A plain window is enough, as the decision is asked for by id. It lives on the stack and
        // leaves the panel at the end of the row, so controls of earlier rows do not pile up.
        wxWindow control(panel, c.id);
        // Starts as the opposite of the expected answer, so a rule that reports success without
        // writing its result fails the row.
        bool shown = !c.shown;
        ASSERT_TRUE(controller->DecidePanelItem(&control, c.sizeState, &shown)) << c.id;
        EXPECT_EQ(shown, c.shown) << c.id;
    }
    // An id without a rule: the call must return false and leave the caller's value as it was.
    wxWindow other(panel, 7999);
    bool untouched = true;
    EXPECT_FALSE(controller->DecidePanelItem(&other, 0, &untouched));
    EXPECT_TRUE(untouched);
}

} // namespace
