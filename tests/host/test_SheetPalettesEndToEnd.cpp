// The sheet-size and plate palettes and the info bar of the main window, end
// to end under a display (run under Xvfb; skipped without one): opened from
// the Window menu over the example booklet, their values typed, chosen and
// pressed as the user does, and what reaches the exported PDF read back with
// qpdf. Expected sizes and places are worked by hand from millimetres
// (72 / 25.4 points to the millimetre).

#include "MainWindowEndToEnd.h"

#include "wxArch.h"
#include "wxPoradiStrany.h"

#include <wx/combobox.h>
#include <wx/tglbtn.h>

using namespace main_window_e2e;

namespace
{

// The sheet palette's panel and its fields, as the controller left them.
struct SheetFields
{
    bool found = false;
    double width = 0;
    double height = 0;
    wxString preset;
};

SheetFields ReadSheetFields()
{
    std::function<SheetFields()> read = []
    {
        SheetFields fields;
        auto* panel = dynamic_cast<wxArch*>(LookupWindow(7352));
        if (!panel)
            return fields;
        fields.found = true;
        fields.width = panel->GetWidthField()->GetValue();
        fields.height = panel->GetHeightField()->GetValue();
        fields.preset = panel->GetPresetName();
        return fields;
    };
    SheetFields fields;
    OnGui(read, fields);
    return fields;
}

// Picks a named size from a size palette's list as the list sends it.
bool ChoosePreset(int comboId, const wxString& name)
{
    std::function<bool()> choose = [comboId, name]
    {
        auto* combo = dynamic_cast<wxComboBox*>(LookupWindow(comboId));
        if (!combo || !combo->IsEnabled())
            return false;
        const int index = combo->FindString(name, true);
        if (index == wxNOT_FOUND)
            return false;
        combo->SetSelection(index);
        wxCommandEvent picked(wxEVT_COMBOBOX, comboId);
        picked.SetEventObject(combo);
        picked.SetInt(index);
        picked.SetString(name);
        combo->GetEventHandler()->ProcessEvent(picked);
        return true;
    };
    bool chosen = false;
    return OnGui(choose, chosen) && chosen;
}

// Presses a bitmap toggle of a palette as the user clicks it.
bool PressToggle(int id)
{
    std::function<bool()> press = [id]
    {
        auto* toggle = dynamic_cast<wxBitmapToggleButton*>(LookupWindow(id));
        if (!toggle || !toggle->IsEnabled())
            return false;
        toggle->SetValue(!toggle->GetValue());
        wxCommandEvent event(wxEVT_TOGGLEBUTTON, id);
        event.SetInt(toggle->GetValue() ? 1 : 0);
        event.SetEventObject(toggle);
        toggle->ProcessWindowEvent(event);
        return true;
    };
    bool pressed = false;
    return OnGui(press, pressed) && pressed;
}

// The page sizes of an exported PDF in whole tenths of a millimetre, after
// qpdf's check of the file.
std::vector<std::pair<long, long>> PageSizesInTenthMm(const std::string& path)
{
    std::vector<std::pair<long, long>> sizes;
    if (path.empty())
        return sizes;
    const ExportedPdf pdf = ReadExport(path);
    EXPECT_TRUE(pdf.checked) << pdf.checkOutput;
    for (const auto& [width, height] : pdf.pageSizes)
        sizes.emplace_back(std::lround(width / PointsPerMm * 10), std::lround(height / PointsPerMm * 10));
    return sizes;
}

// The example booklet's four exported sides, each of the same size.
std::vector<std::pair<long, long>> FourSides(double widthMm, double heightMm)
{
    return std::vector<std::pair<long, long>>(4, {std::lround(widthMm * 10), std::lround(heightMm * 10)});
}

// Where the forms of a side's two pages start across the sheet, in
// millimetres from its left edge, left to right; and where they start up
// from its bottom edge.
struct SidePlaces
{
    std::vector<double> across;
    std::vector<double> up;
};

SidePlaces PlacesOnSide(const ExportedPage& side)
{
    std::vector<PlacedPage> pages = PlacedPages(side.content);
    std::sort(pages.begin(), pages.end(), [](const PlacedPage& a, const PlacedPage& b) { return a.x < b.x; });
    SidePlaces places;
    for (const PlacedPage& page : pages)
    {
        places.across.push_back(page.x / PointsPerMm);
        places.up.push_back(page.y / PointsPerMm);
    }
    return places;
}

// The placements of every exported side against the hand-worked places of
// a front and a back side (the back is the front turned over about the
// vertical axis, so its pages stand mirrored across the sheet).
void ExpectPlaces(const std::string& path, const std::vector<double>& front, const std::vector<double>& back,
                  double up)
{
    ASSERT_FALSE(path.empty());
    const std::vector<ExportedPage> sides = ReadPages(path);
    ASSERT_EQ(sides.size(), 4u);
    for (size_t side = 0; side < sides.size(); ++side)
    {
        SCOPED_TRACE(testing::Message() << "side " << side);
        const SidePlaces places = PlacesOnSide(sides[side]);
        const std::vector<double>& expected = side % 2 == 0 ? front : back;
        ASSERT_EQ(places.across.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k)
        {
            EXPECT_NEAR(places.across[k], expected[k], 0.01) << "page " << k;
            EXPECT_NEAR(places.up[k], up, 0.01) << "page " << k;
        }
    }
}

} // namespace

// The example booklet is imposed on SRA4 across (320 x 225 mm, a size set by
// hand). The Window menu opens the sheet-size palette (3101) and the plate
// palette (3122, an expert palette) while the info bar heads the strip above
// the canvas. Each change made in the palettes gives an export whose four
// sides (two sheets, both sides) have the size worked out below.
TEST_F(MainWindowEndToEnd, SizesTypedChosenTurnedAndThePlateInTheSheetPalettesReachThePdf)
{
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    OpenExampleJob();

    const PaletteOnScreen info = ReadPalette(3613);
    EXPECT_TRUE(info.shown);
    EXPECT_EQ(info.dock, DockState::AboveCanvas);
    EXPECT_LE(info.rect.GetBottom(), info.canvas.GetTop());
    EXPECT_FALSE(info.rect.Intersects(info.canvas));

    ASSERT_TRUE(OpenFromWindowMenu(3101));
    ASSERT_TRUE(PaletteOpen(3601));
    ASSERT_TRUE(OpenFromWindowMenu(3122));
    ASSERT_TRUE(PaletteOpen(3622));
    // The panel shows the imposition's sheet.
    const SheetFields start = ReadSheetFields();
    ASSERT_TRUE(start.found);
    EXPECT_DOUBLE_EQ(start.width, 320);
    EXPECT_DOUBLE_EQ(start.height, 225);
    EXPECT_EQ(PageSizesInTenthMm(Export()), FourSides(320, 225)) << Diagnostics();

    // A width typed: 400 x 225 mm, still across.
    ASSERT_TRUE(TypeIntoPalette(7374, "400"));
    EXPECT_EQ(PageSizesInTenthMm(Export()), FourSides(400, 225)) << Diagnostics();

    // SRA3 chosen from the list: listed upright as 320 x 450 mm, it is
    // turned into the panel's across orientation, 450 x 320 mm.
    ASSERT_TRUE(ChoosePreset(7368, "SRA3"));
    const SheetFields chosen = ReadSheetFields();
    EXPECT_DOUBLE_EQ(chosen.width, 450);
    EXPECT_DOUBLE_EQ(chosen.height, 320);
    EXPECT_EQ(chosen.preset, "SRA3");
    EXPECT_EQ(PageSizesInTenthMm(Export()), FourSides(450, 320)) << Diagnostics();

    // The portrait button stands the sheet upright; the landscape button
    // lays it across again.
    ASSERT_TRUE(PressToggle(7370));
    EXPECT_EQ(PageSizesInTenthMm(Export()), FourSides(320, 450)) << Diagnostics();
    ASSERT_TRUE(PressToggle(7371));
    EXPECT_EQ(PageSizesInTenthMm(Export()), FourSides(450, 320)) << Diagnostics();

    // The plate switched on in its palette takes the smallest shipped plate
    // larger than the 450 x 320 mm sheet both ways: 459 x 525 mm (the
    // 400 x 510 plate is too narrow). Every side is exported as the plate.
    ASSERT_TRUE(TickPaletteBox(6537, true));
    EXPECT_EQ(PageSizesInTenthMm(Export()), FourSides(459, 525)) << Diagnostics();

    CloseAndEnd();
}

// Margins and a gap typed into the info bar move the pages on the sheet.
// The booklet's two A5 pages (148 x 210 mm trimmed) stand side by side with
// no gap; each page's form starts at its media box, 3 mm outside its trim
// on every side. The chosen margins fill the 320 x 225 mm sheet exactly
// (margins + trims + gap = sheet), so the placement does not depend on how
// the content is aligned on the sheet: the left trim starts at the left
// margin, the bottom trim at the bottom margin. On a back side the left
// and right margins change places.
TEST_F(MainWindowEndToEnd, MarginsAndAGapTypedIntoTheInfoBarMoveThePlacedPages)
{
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    OpenExampleJob();

    // As made: the trims centred, 12 mm in from either side and 7.5 mm up.
    {
        SCOPED_TRACE("as made");
        ExpectPlaces(Export(), {12 - 3, 160 - 3}, {12 - 3, 160 - 3}, 7.5 - 3);
    }

    // Left 20, right 4, top 10, bottom 5 mm: 20 + 296 + 4 = 320 across and
    // 10 + 210 + 5 = 225 down. Front: trims at 20 and 168 mm; back: at 4
    // and 152 mm; 5 mm up.
    ASSERT_TRUE(TypeIntoPalette(6749, "20"));
    ASSERT_TRUE(TypeIntoPalette(6750, "4"));
    ASSERT_TRUE(TypeIntoPalette(6751, "10"));
    ASSERT_TRUE(TypeIntoPalette(6752, "5"));
    {
        SCOPED_TRACE("margins");
        ExpectPlaces(Export(), {20 - 3, 168 - 3}, {4 - 3, 152 - 3}, 5 - 3);
    }

    // The right margin 0 and a column gap of 4 mm: 20 + 148 + 4 + 148 = 320.
    // Front: trims at 20 and 172 mm; back: at 0 and 152 mm.
    ASSERT_TRUE(TypeIntoPalette(6750, "0"));
    ASSERT_TRUE(TypeIntoPalette(6758, "4"));
    {
        SCOPED_TRACE("gap");
        ExpectPlaces(Export(), {20 - 3, 172 - 3}, {0 - 3, 152 - 3}, 5 - 3);
    }

    CloseAndEnd();
}

namespace
{

// The page field of the info bar's page order panel, as shown now.
wxString PageFieldText()
{
    std::function<wxString()> read = []
    {
        auto* order = dynamic_cast<wxPoradiStrany*>(LookupWindow(7367));
        return order ? order->GetPageField()->GetTextCtrl()->GetValue() : wxString("(none)");
    };
    wxString text;
    OnGui(read, text);
    return text;
}

} // namespace

// Pages typed into the info bar's page order panel for the selected
// position that assign nothing: a file letter beyond the job's one input
// file (the message says the page was not found) and a text that names
// neither a file nor a page (no message). The position keeps its page and
// the field shows that page again, not what was typed.
TEST_F(MainWindowEndToEnd, APageTypedIntoTheInfoBarThatAssignsNothingShowsTheOldPageAgain)
{
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    OpenExampleJob();

    // The first position of the first sheet's front selected, as a click
    // on the canvas selects it; the bar turns to its page 1.
    std::function<bool()> select = []
    {
        wxMainFrm* frame = MainFrame();
        Montaz* m = frame ? frame->GetCurrentMontaz() : nullptr;
        if (!m)
            return false;
        m->GetPosition(0).selectedfront = true;
        frame->GetController()->RefreshViews(true, true, false, false, true);
        return true;
    };
    bool selected = false;
    ASSERT_TRUE(OnGui(select, selected) && selected);
    ASSERT_TRUE(Viewer().RunIdleUntil(
        []
        {
            const wxString text = PageFieldText();
            return !text.empty() && text != "(none)";
        },
        Bound));
    std::function<std::pair<int, int>()> assigned = []
    {
        int group = -2, page = -2;
        if (wxMainFrm* frame = MainFrame())
            frame->GetCurrentMontaz()->GetSelectedPageCommon(group, page);
        return std::make_pair(group, page);
    };
    std::pair<int, int> before;
    ASSERT_TRUE(OnGui(assigned, before));
    const wxString shown = PageFieldText();

    const struct
    {
        const char* text;
        size_t messages;
    } cases[] = {{"Z5", 1}, {"0", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        {
            std::lock_guard<std::mutex> guard(lock);
            questions.clear();
        }
        std::function<bool()> type = [&c]
        {
            auto* order = dynamic_cast<wxPoradiStrany*>(LookupWindow(7367));
            if (!order || !order->GetPageField()->IsEnabled())
                return false;
            order->GetPageField()->GetTextCtrl()->ChangeValue(c.text);
            order->GetPageField()->Commit();
            return true;
        };
        bool typed = false;
        ASSERT_TRUE(OnGui(type, typed) && typed);
        EXPECT_EQ(PageFieldText(), shown);
        std::pair<int, int> after;
        ASSERT_TRUE(OnGui(assigned, after));
        EXPECT_EQ(after, before);
        size_t messages = 0;
        {
            std::lock_guard<std::mutex> guard(lock);
            messages = questions.size();
        }
        EXPECT_EQ(messages, c.messages) << Diagnostics();
    }
    CloseAndEnd();
}
