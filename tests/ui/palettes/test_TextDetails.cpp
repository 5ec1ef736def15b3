// The text details palette in both forms on a controller whose main window
// runs the palette refresh at every tool update: enabling from the
// selection, the alignment handed to the editor, reset formats for a caret,
// a range and a range of tags only (with their undo steps), the
// show-line-breaks box, the editor font size menu, the import palette
// button, and the status summaries over a table of formats with the fields
// and colour bars set from the format at the caret.

#include "KitTestApp.h"
#include "StubMainWindow.h"

#include "Barcode.h"
#include "CProstredi.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "ImportFile.h"
#include "KitState.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "MarkTextToken.h"
#include "MarksServices.h"
#include "MenuPopup.h"
#include "Montaz.h"
#include "PaletteGlobals.h"
#include "PredvolbyData.h"
#include "RichText.h"
#include "SpinText.h"
#include "TempFolder.h"
#include "TextAttr.h"
#include "TextEditorServices.h"
#include "TextTable.h"
#include "UConfig.h"
#include "WindowRegistry.h"
#include "wxImport.h"
#include "wxTPanel.h"
#include "wxTextDetFrame.h"
#include "DockLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <gtk/gtk.h>

namespace
{

const wxString Pilcrow(wxUniChar(0x00B6));

class FrameWindow : public StubMainWindow
{
public:
    FrameWindow() : StubMainWindow(wxS("details"), wxPoint(40, 40), wxSize(500, 400))
    {
        frame->Show();
        toolState = 4;
    }
    // The main window's sweep: the palettes follow the selected mark.
    void UpdateInterfaceState(bool) override
    {
        if (controller)
            UpdateTextDetailsPalettes(*controller);
    }

    CProstredi* controller = nullptr;
};

TextAttr Format(const Barva& colour, const Barva& outline, double width, const wxString& face, int weight,
                int style, double size)
{
    return TextAttr(colour, outline, width, face, weight, style, size);
}

Barva None() { return Barva(ColourKindNone); }

Barva Black() { return Barva(ColourKindBlack); }

class TextDetailsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        InitTextTokens();
        InstallMarksServices();
        InstallTextEditorServices();
    }
    static void TearDownTestSuite() { RemoveTextEditorServices(); }

    void SetUp() override
    {
        SetGuiThreadId(std::this_thread::get_id());
        {
            UConfig store(ConfigAppName, ConfigVendorName, wxString());
            store.WriteString(wxS("/Path/User Data Path"), data.Path());
        }
        controller = std::make_unique<CProstredi>(program.Path(), &window, false);
        window.controller = controller.get();
        controller->PushUndo(wxString(), true);
        textFocusTracking = true;
        ActiveTextEditorId = 0;
    }
    void TearDown() override
    {
        SetMenuPopupRunner(nullptr);
        for (int id : {wxTextDetFrame::TextPaletteId, wxTextDetFrame::BarcodePaletteId, wxImport::PaletteId})
            if (wxWindow* open = LookupWindow(id))
                open->Destroy();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        window.controller = nullptr;
        controller.reset();
    }

    Montaz& Current() { return *controller->GetCurrentMontaz(); }
    CustomMark& AddMark(int kind, const wxString& text)
    {
        CustomMark& mark = Current().GetKrizky().GetCustomMarks().AddNewMark(kind);
        Current().GetKrizky().SetTextValue(0, kind == CustomMark::KindText ? 7401 : 7403, text, &Current());
        return mark;
    }
    wxTextDetFrame* Build(bool text)
    {
        auto* palette = new wxTextDetFrame(window.frame, text ? 3620 : 7405, wxS("Text"),
                                           text ? wxS("textdet") : wxS("textdetb"), controller.get(), text);
        palette->SetSize(wxSize(640, 360));
        palette->Show();
        wxTheApp->ProcessPendingEvents();
        return palette;
    }
    // The palette's update-UI pass, as the toolkit's idle time runs it.
    void UpdateUI(wxTextDetFrame* palette)
    {
        wxUpdateUIEvent event(palette->GetId());
        palette->OnUpdateUI(event);
    }
    void Click(wxTextDetFrame* palette, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(palette->FindWindow(id));
        palette->OnButton(click);
    }
    // A text whose characters 2 and 3 carry a span of the given format.
    CustomMark& FormattedMark(const wxString& text, const TextAttr& format)
    {
        CustomMark& mark = AddMark(CustomMark::KindText, text);
        TextAttr applied = format;
        int a = 2;
        int b = 4;
        EXPECT_TRUE(ApplyMarkTextAttr(mark, applied, a, b, false, &Current()));
        return mark;
    }

    FrameWindow window;
    TempFolder program;
    TempFolder data;
    std::unique_ptr<CProstredi> controller;
};

} // namespace

// The mark's own format in words: face, style, size, colour and outline.
TEST(TextSummaryTest, BaseSummaryTable)
{
    BuildTextTable();
    ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    Barva overprinted = Black();
    overprinted.overprint = true;
    const wxString black = Black().GetDisplayName(true);
    const wxString blackOutline = Black().GetDisplayName(false);
    struct Case
    {
        const char* name;
        TextAttr base;
        wxString expected;
    } cases[] = {
        {"plain", Format(None(), None(), 0, wxS("Sans"), 90, 90, 12), wxS("Sans 12 pt, No fill, No outline")},
        {"bold italic, one decimal", Format(None(), None(), 0, wxS("Sans"), 92, 93, 10.26),
         wxS("Sans Bold Italic 10.3 pt, No fill, No outline")},
        {"colour", Format(Black(), None(), 0, wxS("Serif"), 90, 90, 8), wxS("Serif 8 pt, colour ") + black +
                                                                             wxS(", No outline")},
        {"overprinted colour", Format(overprinted, None(), 0, wxS("Serif"), 90, 90, 8),
         wxS("Serif 8 pt, colour ") + black + wxS(" (overprint), No outline")},
        {"outline", Format(None(), Black(), 0.5, wxS("Sans"), 90, 90, 9),
         wxS("Sans 9 pt, No fill, outline ") + blackOutline + wxS(" 0.5") + GetUnitSuffix(5)},
        // A width of 0 leaves no outline.
        {"outline of width 0", Format(None(), Black(), 0, wxS("Sans"), 90, 90, 9),
         wxS("Sans 9 pt, No fill, No outline")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextBaseSummary(c.base, 5), c.expected) << c.name;
}

// The local format where it differs from the base; the mixed flags name
// what changes inside the range.
TEST(TextSummaryTest, LocalSummaryTable)
{
    BuildTextTable();
    ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    const TextAttr base = Format(None(), None(), 0, wxS("Sans"), 90, 90, 12);
    const wxString black = Black().GetDisplayName(true);
    struct Case
    {
        const char* name;
        TextAttr range;
        bool mixed[6];
        wxString expected;
    } cases[] = {
        {"same as the base", base, {}, wxString()},
        {"other size", Format(None(), None(), 0, wxS("Sans"), 90, 90, 14), {}, wxS("Current: Sans 14 pt")},
        {"other face", Format(None(), None(), 0, wxS("Serif"), 90, 90, 12), {}, wxS("Current: Serif")},
        {"bold", Format(None(), None(), 0, wxS("Sans"), 92, 90, 12), {}, wxS("Current: Sans Bold")},
        {"two sizes", base, {false, false, false, true, false, false}, wxS("Current: Sans different sizes")},
        {"two sizes and two weights", base, {false, true, false, true, false, false},
         wxS("Current: Sans different styles")},
        {"two faces", base, {true, false, false, false, false, false}, wxS("Current: different fonts")},
        {"other colour", Format(Black(), None(), 0, wxS("Sans"), 90, 90, 12), {},
         wxS("Current: colour ") + black},
        {"two colours", base, {false, false, false, false, true, false}, wxS("Current: colour different")},
        {"two outlines", base, {false, false, false, false, false, true}, wxS("Current: outline different")},
        {"mixed face and colour", base, {true, false, false, false, true, false},
         wxS("Current: different fonts, colour different")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextLocalSummary(c.range, c.mixed, base, 5), c.expected) << c.name;
}

// Each form has its own controls under their ids; the editor's row takes the
// height the palette grows by.
TEST_F(TextDetailsTest, BothFormsAndTheGrowingEditor)
{
    wxTextDetFrame* text = Build(true);
    for (int id : {6731, 7816, 7817, 6527, 7014, 7568, 7803, 7807, 7808, 7812, 7815, 6535, 6955, 6957, 6532,
                   6853, 6533, 6531, 6677, 6678, 6855, 6529, 7402, 7818, 6528, 7820, 6733})
        EXPECT_NE(text->FindWindow(id), nullptr) << id;
    EXPECT_NE(text->GetStatusBase(), nullptr);
    EXPECT_NE(text->GetRotationSlot(), nullptr);
    EXPECT_EQ(text->FindWindow(6674), nullptr) << "no selector without its maker";

    wxTextDetFrame* barcode = Build(false);
    for (int id : {6680, 6679, 7568, 7404, 7819, 6534, 6733})
        EXPECT_NE(barcode->FindWindow(id), nullptr) << id;
    for (int id : {7820, 7816, 6677, 6855})
        EXPECT_EQ(barcode->FindWindow(id), nullptr) << id;
    EXPECT_EQ(barcode->GetStatusBase(), nullptr);

    text->GetTPanel()->Layout();
    const int before = text->GetEditor()->GetSize().y;
    text->SetSize(wxSize(640, 560));
    text->SendSizeEvent();
    text->GetTPanel()->Layout();
    EXPECT_GE(text->GetEditor()->GetSize().y, before + 150);
}

// A rotation selector handed over by its library takes the slot in the
// text form's first row.
TEST_F(TextDetailsTest, RotationSelectorTakesItsSlot)
{
    wxTextDetFrame::SetRotationMaker([](wxWindow* parent, int id) { return new wxPanel(parent, id); });
    wxTextDetFrame* text = Build(true);
    wxTextDetFrame::SetRotationMaker(nullptr);
    wxWindow* rotation = text->FindWindow(6674);
    ASSERT_NE(rotation, nullptr);
    EXPECT_NE(text->GetRotationSlot()->GetItem(rotation), nullptr);
    EXPECT_FALSE(rotation->GetToolTipText().empty());
}

// The refresh enables each form only for its kind of mark, shows the mark's
// text and hands its alignment to the editor.
TEST_F(TextDetailsTest, RefreshEnablesByTheSelection)
{
    wxTextDetFrame* text = Build(true);
    wxTextDetFrame* barcode = Build(false);
    UpdateTextDetailsPalettes(*controller);
    EXPECT_TRUE(text->IsDisabled()) << "no mark selected";
    EXPECT_TRUE(barcode->IsDisabled());

    CustomMark& mark = AddMark(CustomMark::KindText, wxS("a\nb"));
    mark.rowHeightMode = 2;
    UpdateTextDetailsPalettes(*controller);
    EXPECT_FALSE(text->IsDisabled());
    EXPECT_TRUE(barcode->IsDisabled());
    EXPECT_EQ(text->GetEditor()->GetValue(), wxS("a\nb"));
    EXPECT_EQ(text->GetAlignment(), 2);
    EXPECT_EQ(text->GetEditor()->GetAlignment(), 3) << "right in the editor's codes";
    EXPECT_TRUE(text->IsRefreshPending());

    // A barcode whose value comes from the data is not edited here.
    CustomMark& code = AddMark(CustomMark::KindBarcode, wxS("123"));
    ASSERT_NE(code.GetBarcode(), nullptr);
    code.GetBarcode()->dataSource = Barcode::SourceText + 1;
    UpdateTextDetailsPalettes(*controller);
    EXPECT_TRUE(text->IsDisabled());
    EXPECT_TRUE(barcode->IsDisabled());
    code.GetBarcode()->dataSource = Barcode::SourceText;
    UpdateTextDetailsPalettes(*controller);
    EXPECT_FALSE(barcode->IsDisabled());
    EXPECT_EQ(barcode->GetEditor()->GetValue(), wxS("123"));
    EXPECT_EQ(text->GetAlignment(), 0);

    CloseTextDetailsPalettes();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    EXPECT_EQ(LookupWindow(3620), nullptr);
    EXPECT_EQ(LookupWindow(7405), nullptr);
}

namespace
{

// The columns of the editor's drawing that hold ink (near-black pixels), as
// the toolkit draws the control into an image of its own: the first and the
// last, and the drawing's width. Nothing of the screen is read.
struct DrawnInk
{
    int first = -1;
    int last = -1;
    int width = 0;
};

DrawnInk InkOf(wxWindow& editor)
{
    GtkWidget* widget = static_cast<GtkWidget*>(editor.GetHandle());
    DrawnInk ink;
    ink.width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    if (ink.width <= 0 || height <= 0)
        return ink;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, ink.width, height);
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);
    gtk_widget_draw(widget, context);
    cairo_destroy(context);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < ink.width; ++x)
        {
            const unsigned char* pixel = data + y * stride + x * 4;
            if (pixel[0] < 80 && pixel[1] < 80 && pixel[2] < 80)
            {
                ink.first = ink.first < 0 ? x : std::min(ink.first, x);
                ink.last = std::max(ink.last, x);
            }
        }
    cairo_surface_destroy(surface);
    return ink;
}

} // namespace

// The toolkit reports no paragraph alignment back, so the editor's is read
// from its drawing: the mark's text starts at the left edge, sits in the
// middle or ends at the right edge.
TEST_F(TextDetailsTest, TheEditorDrawsTheTextWithTheMarksAlignment)
{
    wxTextDetFrame* text = Build(true);
    CustomMark& mark = AddMark(CustomMark::KindText, wxS("MMMMMM"));
    // The palette is on the screen, laid out, as the user sees it.
    UpdateTextDetailsPalettes(*controller);
    for (int i = 0; i < 10; ++i)
        wxTheApp->Yield();
    struct Case
    {
        const char* what;
        int alignment;
    };
    const Case cases[] = {{"right", 2}, {"centre", 1}, {"left", 0}, {"right", 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mark.rowHeightMode = c.alignment;
        UpdateTextDetailsPalettes(*controller);
        ASSERT_EQ(text->GetAlignment(), c.alignment);
        for (int i = 0; i < 10; ++i)
            wxTheApp->Yield();
        const DrawnInk ink = InkOf(*text->GetEditor());
        ASSERT_GT(ink.width, 200);
        ASSERT_GE(ink.first, 0) << "no text drawn";
        // Six capitals of the editor's font are far narrower than the
        // editor: where they stand says which way they are aligned.
        ASSERT_LT(ink.last - ink.first, ink.width / 2);
        const int middle = (ink.first + ink.last) / 2;
        switch (c.alignment)
        {
        case 0:
            EXPECT_LT(ink.first, 12);
            break;
        case 1:
            EXPECT_NEAR(middle, ink.width / 2, 8);
            break;
        default:
            EXPECT_GT(ink.last, ink.width - 25);
            break;
        }
    }
}

// Reset with a caret removes every local format; with a range, those in the
// range; with a range of tags only, nothing. One undo step each time
// something changed.
TEST_F(TextDetailsTest, ResetFormatsByCaretRangeAndTagsOnly)
{
    TextAttr big(0, true);
    big.SetSize(20, 20);
    struct Case
    {
        const char* name;
        // The selection in the shown text; -1 from: the opening tag alone.
        long from;
        long to;
        bool changes;
        bool tagsLeft;
    } cases[] = {
        {"caret", 0, 0, true, false},
        {"range over the span", 0, 100, true, false},
        {"range of plain text before the span", 0, 1, false, true},
        {"the opening tag only", -1, -1, false, true},
    };
    for (const Case& c : cases)
    {
        CustomMark& mark = FormattedMark(wxS("abcdef"), big);
        const wxString formatted = mark.GetText();
        ASSERT_TRUE(formatted.Contains(wxS("[F:"))) << formatted;
        wxTextDetFrame* palette = Build(true);
        UpdateTextDetailsPalettes(*controller);
        wxTextCustom* editor = palette->GetEditor();
        ASSERT_EQ(editor->GetValue(), formatted);
        long from = c.from;
        long to = std::min<long>(c.to, editor->GetLastPosition());
        if (c.from < 0)
        {
            from = formatted.Find(wxS("[F:"));
            to = formatted.find(wxS("]"), static_cast<size_t>(from)) + 1;
        }
        editor->SetSelection(from, to);
        const int steps = controller->GetUndoCount();
        Click(palette, wxTextDetFrame::ResetId);
        EXPECT_EQ(controller->GetUndoCount(), steps + (c.changes ? 1 : 0)) << c.name;
        EXPECT_EQ(mark.GetText().Contains(wxS("[F:")), c.tagsLeft) << c.name << ": " << mark.GetText();
        if (c.changes)
        {
            EXPECT_EQ(mark.GetText(), wxS("abcdef")) << c.name;
        }
        EXPECT_EQ(editor->GetValue(), mark.GetText()) << c.name;
        palette->Destroy();
        Current().GetKrizky().GetCustomMarks().DeleteSelected(nullptr);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// Unchecking the box takes the pilcrows out of the editor at once; checking
// it sets the option for the next refresh.
TEST_F(TextDetailsTest, ShowLineBreaksBox)
{
    AddMark(CustomMark::KindText, wxS("a\nb"));
    controller->linemarks = true;
    wxTextDetFrame* palette = Build(true);
    UpdateTextDetailsPalettes(*controller);
    ASSERT_EQ(palette->GetEditor()->GetValue(), wxS("a") + Pilcrow + wxS("\nb"));

    wxCommandEvent off(wxEVT_CHECKBOX, wxTextDetFrame::TextLineBreaksId);
    off.SetInt(0);
    palette->OnShowLineBreaks(off);
    EXPECT_FALSE(controller->linemarks);
    EXPECT_EQ(palette->GetEditor()->GetValue(), wxS("a\nb"));

    wxCommandEvent on(wxEVT_CHECKBOX, wxTextDetFrame::TextLineBreaksId);
    on.SetInt(1);
    palette->OnShowLineBreaks(on);
    EXPECT_TRUE(controller->linemarks);
    EXPECT_TRUE(controller->GetSettings()->ShowLineEnd);
    EXPECT_EQ(palette->GetEditor()->GetValue(), wxS("a\nb")) << "shown at the next refresh";
    UpdateTextDetailsPalettes(*controller);
    EXPECT_EQ(palette->GetEditor()->GetValue(), wxS("a") + Pilcrow + wxS("\nb"));
}

// The menu checks the size in force; a chosen size becomes the editor's
// font and the setting.
TEST_F(TextDetailsTest, EditorFontSizeMenu)
{
    controller->GetSettings()->EditFontSize = 10;
    wxTextDetFrame* palette = Build(true);
    EXPECT_EQ(palette->GetEditor()->GetFont().GetPointSize(), 10);
    std::vector<int> checked;
    int items = 0;
    SetMenuPopupRunner([&](wxWindow&, wxMenu& menu, const wxPoint&) {
        for (wxMenuItem* item : menu.GetMenuItems())
        {
            ++items;
            if (item->IsCheckable() && item->IsChecked())
                checked.push_back(item->GetId());
        }
        ChooseMenuItem(menu, 14);
    });
    Click(palette, wxTextDetFrame::TextFontSizeMenuId);
    EXPECT_EQ(items, 8) << "a title and seven sizes";
    EXPECT_EQ(checked, std::vector<int>{10});
    EXPECT_EQ(palette->GetEditor()->GetFont().GetPointSize(), 14);
    EXPECT_EQ(controller->GetSettings()->EditFontSize, 14);

    // Ids outside the menu's range change nothing.
    wxCommandEvent stray(wxEVT_MENU, 40);
    palette->OnEditorFontSize(stray);
    EXPECT_EQ(controller->GetSettings()->EditFontSize, 14);
}

// The import button opens the variable-data palette and closes it again.
TEST_F(TextDetailsTest, ImportButtonOpensAndClosesTheImportPalette)
{
    for (bool text : {true, false})
    {
        wxTextDetFrame* palette = Build(text);
        ASSERT_EQ(LookupWindow(wxImport::PaletteId), nullptr);
        Click(palette, wxTextDetFrame::ShowImportId);
        EXPECT_NE(dynamic_cast<wxImport*>(LookupWindow(wxImport::PaletteId)), nullptr) << text;
        Click(palette, wxTextDetFrame::ShowImportId);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        EXPECT_EQ(LookupWindow(wxImport::PaletteId), nullptr) << text;
        palette->Destroy();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

// The update-UI pass: fields, colour bars, reset button and summaries from
// the format at the caret; nothing for a mark of another kind.
TEST_F(TextDetailsTest, FormatAtTheCaretReachesFieldsBarsAndStatus)
{
    TextAttr coloured(Black(), 0, Black());
    coloured.SetSize(20, 20);
    CustomMark& mark = FormattedMark(wxS("abcdef"), coloured);
    wxTextDetFrame* palette = Build(true);
    UpdateTextDetailsPalettes(*controller);
    wxTextCustom* editor = palette->GetEditor();
    const wxString shown = editor->GetValue();
    const long inside = shown.find(wxS("]")) + 1;

    auto fieldValue = [&](int id) { return dynamic_cast<SpinText*>(palette->FindWindow(id))->GetValue(); };
    auto toggle = [&](int id) { return dynamic_cast<wxBitmapToggleButton*>(palette->FindWindow(id))->GetValue(); };

    // A caret in plain text before the span.
    editor->SetSelection(1, 1);
    UpdateUI(palette);
    const double ownSize = GetMarkBaseFormat(mark, &Current(), false).GetSize();
    EXPECT_DOUBLE_EQ(fieldValue(7816), ownSize);
    EXPECT_DOUBLE_EQ(fieldValue(7817), ownSize * mark.rowHeight);
    EXPECT_TRUE(palette->GetResetButton()->IsEnabled()) << "the text holds format tags";
    EXPECT_TRUE(palette->GetStatusLocal()->GetLabel().empty());
    EXPECT_FALSE(palette->GetStatusBase()->GetLabel().empty());

    // A selection inside the span: its size and colour.
    editor->SetSelection(inside, inside + 1);
    UpdateUI(palette);
    EXPECT_DOUBLE_EQ(fieldValue(7816), 20.0);
    EXPECT_TRUE(toggle(7804)) << "black text";
    EXPECT_FALSE(toggle(7803));
    EXPECT_TRUE(palette->GetStatusLocal()->GetLabel().Contains(wxS("20 pt"))) << palette->GetStatusLocal()->GetLabel();

    // An unchanged selection does no work until a refresh is pending.
    palette->GetStatusLocal()->SetLabel(wxS("stale"));
    UpdateUI(palette);
    EXPECT_EQ(palette->GetStatusLocal()->GetLabel(), wxS("stale"));
    palette->SetRefreshPending();
    UpdateUI(palette);
    EXPECT_NE(palette->GetStatusLocal()->GetLabel(), wxS("stale"));

    // A barcode selected: empty fields and summaries, reset disabled.
    AddMark(CustomMark::KindBarcode, wxS("1"));
    palette->SetRefreshPending();
    UpdateUI(palette);
    EXPECT_FALSE(dynamic_cast<SpinText*>(palette->FindWindow(7816))->IsValid());
    EXPECT_FALSE(palette->GetResetButton()->IsEnabled());
    EXPECT_TRUE(palette->GetStatusBase()->GetLabel().empty());
    EXPECT_TRUE(editor->GetValue().empty());
}

// A status field too narrow for the base summary hides the local one and
// ellipsizes the base; a wide one shows both.
TEST_F(TextDetailsTest, NarrowStatusHidesTheLocalSummary)
{
    TextAttr big(0, true);
    big.SetSize(20, 20);
    CustomMark& mark = FormattedMark(wxS("abcdef"), big);
    // A long face name makes a base summary of some 700 pixels.
    mark.SetFontName(wxString(wxUniChar('W'), 50));
    wxTextDetFrame* palette = Build(true);
    UpdateTextDetailsPalettes(*controller);
    const wxString shown = palette->GetEditor()->GetValue();
    const long inside = shown.find(wxS("]")) + 1;
    palette->GetEditor()->SetSelection(inside, inside + 1);
    UpdateUI(palette);
    ASSERT_FALSE(palette->GetStatusLocal()->GetLabel().empty());
    const int baseWidth = palette->GetStatusBase()->GetTextExtent(palette->GetStatusBase()->GetLabel()).x;

    bool sawNarrow = false;
    bool sawWide = false;
    for (int width : {300, 1250})
    {
        palette->SetSize(wxSize(width, 360));
        palette->SendSizeEvent();
        palette->LayoutStatusTexts();
        wxRect field;
        ASSERT_TRUE(palette->bottomBar->GetFieldRect(0, field));
        const bool roomy = field.width > baseWidth;
        (roomy ? sawWide : sawNarrow) = true;
        EXPECT_EQ(palette->GetStatusLocal()->IsShown(), roomy) << width;
        EXPECT_EQ(palette->GetStatusBase()->HasFlag(wxST_ELLIPSIZE_END), !roomy) << width;
        if (!roomy)
        {
            EXPECT_LE(palette->GetStatusBase()->GetMinSize().x, field.width) << width;
        }
    }
    EXPECT_TRUE(sawNarrow);
    EXPECT_TRUE(sawWide);
}

// The details palettes float always: renamed as a palette that docks, the
// docking switch still leaves them floating.
TEST_F(TextDetailsTest, TheDetailsPalettesNeverDockWhateverTheirName)
{
    for (const bool form : {true, false})
    {
        SCOPED_TRACE(form ? "text" : "barcode");
        wxTextDetFrame* palette = Build(form);
        palette->name = wxS("marks");
        SetDockingAllowed(palette, true);
        EXPECT_FALSE(palette->dockingAllowed);
        EXPECT_EQ(palette->floatingOnly, 1);
    }
}
