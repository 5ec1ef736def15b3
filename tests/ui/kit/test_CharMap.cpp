// The character map: cells and rows of a glyph list, the shrink factors
// (rare outliers ignored in a long range, every glyph counting in a short
// one), clipping of wide glyphs, the magnifier kept inside the window,
// characters handed to the owning dialog, typing, and setting a font twice.
// Glyph boxes come from faces made up for the test.

#include "FakeFontQuery.h"
#include "KitTestApp.h"

#include "wxCharMap.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>

using kit_test::FakeFace;
using kit_test::FakeFontQuery;

namespace
{

// The map's one kind of owner: a dialog that collects characters.
class CollectingDialog : public wxDialog, public CharMapOwner
{
public:
    CollectingDialog() : wxDialog(nullptr, wxID_ANY, "map") {}
    void AppendText(const wxString& text) override { collected += text; }
    wxString collected;
};

class CharMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog = new CollectingDialog();
        map = new wxCharMap(dialog);
        dialog->SetClientSize(dialog->FromDIP(wxSize(400, 300)));
        map->SetSize(dialog->GetClientSize());
    }
    void TearDown() override { dialog->Destroy(); }

    // A face covering count characters from start with the default box;
    // the map shows them all.
    void Give(const wxString& face, unsigned start, unsigned count, FakeFace fake = FakeFace())
    {
        fake.ranges = {{start, count}};
        fonts.faces[face] = fake;
        map->glyphs.clear();
        for (unsigned i = 0; i < count; ++i)
            map->glyphs.emplace_back(start + i);
        map->suspended = false;
        wxFont font(wxFontInfo(10).FaceName(face));
        map->SetFont(font);
        map->SetState(false, true);
    }
    wxPoint CellCentre(int index) const
    {
        const double c = map->GetCellSize();
        return wxPoint(static_cast<int>((index % 16 + 0.5) * c), static_cast<int>((index / 16 + 0.5) * c) -
                                                                     map->GetViewStart().y);
    }
    wxImage Paint()
    {
        const wxSize size = map->GetClientSize();
        wxBitmap bitmap(size);
        wxMemoryDC dc(bitmap);
        map->Draw(dc);
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    FakeFontQuery fonts;
    CollectingDialog* dialog = nullptr;
    wxCharMap* map = nullptr;
};

TEST_F(CharMapTest, GlyphsFillRowsOfSixteenCells)
{
    // 1000 glyphs: 62 full rows and one of 8.
    Give("Fake Grid", 0x100, 1000);
    const double c = map->GetCellSize();
    ASSERT_GT(c, 10.0);
    EXPECT_DOUBLE_EQ(c, map->GetClientSize().x / 16.0);
    EXPECT_EQ(map->GetVirtualSize().y, static_cast<int>(63 * c));
    EXPECT_EQ(map->GetFontPixels(), static_cast<int>(c * 0.85 + 0.5));

    Give("Fake Grid", 'A', 33);

    struct Case
    {
        int index;
        wxPoint cell;
    };
    const Case cases[] = {{0, {0, 0}}, {15, {15, 0}}, {16, {0, 1}}, {32, {0, 2}}, {33, {-1, 2}}, {47, {-1, 2}}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.index);
        EXPECT_EQ(map->HitTest(CellCentre(k.index)), k.cell);
    }

    // An empty list: background and grid only, and keys find nothing.
    Give("Fake Empty", 'A', 0);
    EXPECT_EQ(map->HitTest(CellCentre(0)).x, -1);
    map->TypeCharacter('A');
    EXPECT_EQ(map->GetBeeps(), 1);
    const wxImage painted = Paint();
    EXPECT_EQ(wxColour(painted.GetRed(5, 5), painted.GetGreen(5, 5), painted.GetBlue(5, 5)), *wxWHITE);
    const int gridX = static_cast<int>(c + 0.5);
    EXPECT_EQ(wxColour(painted.GetRed(gridX, 5), painted.GetGreen(gridX, 5), painted.GetBlue(gridX, 5)),
              wxColour(148, 148, 148));
}

TEST_F(CharMapTest, ShrinkFactorsIgnoreRareTallGlyphsOnlyInLongRanges)
{
    // Ordinary glyphs 10 up and 2 down; one tall glyph 30 up; widths 8,
    // and in one case a glyph 40 wide. Values far apart compared with the
    // tolerance (a tenth of the font's pixel height).
    struct Case
    {
        unsigned ordinary;
        bool wide;
        double height; // what the glyphs are fitted to
        int widest;
    };
    const Case cases[] = {
        // 41 glyphs, 1 tall (fewer than 41 * 5 / 100 = 2 near it): the
        // ascent falls to max(10, 0.9 * 30) = 27; 27 + 2.
        {40, false, 29.0, 8},
        // 11 glyphs: every glyph counts, the tall one's 30 + 2.
        {10, false, 32.0, 8},
        {40, true, 29.0, 40},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.ordinary << (k.wide ? " wide" : ""));
        FakeFace face;
        face.defaultBox = GlyphBox{0, 10, 8, 12};
        const unsigned count = k.ordinary + 1 + (k.wide ? 1 : 0);
        face.boxes['A' + k.ordinary] = GlyphBox{0, 30, 8, 32};
        if (k.wide)
            face.boxes['A' + k.ordinary + 1] = GlyphBox{0, 10, 40, 12};
        Give(wxString::Format("Fake Tall %u %d", k.ordinary, k.wide), 'A', count, face);
        ASSERT_LE(map->GetFontPixels() / 10, 3);
        const double c = map->GetCellSize();
        EXPECT_NEAR(map->GetScaleY(), std::min(1.0, c * 0.9 / k.height), 1e-9);
        EXPECT_NEAR(map->GetScaleX(), std::min(1.0, c * 1.15 / k.widest), 1e-9);
    }
}

TEST_F(CharMapTest, TheSameFontChangesNothingAndAnotherStyleKeepsTheFactorsUntilTheUpdate)
{
    FakeFace face;
    face.defaultBox = GlyphBox{0, 60, 8, 62};
    Give("Fake Big", 'A', 40, face);
    const double shrunk = map->GetScaleY();
    ASSERT_LT(shrunk, 1.0);
    EXPECT_FALSE(map->SetFont(wxFont(wxFontInfo(10).FaceName("Fake Big"))));

    // The bold face measures smaller, but the factors only decrease until
    // the update re-measures from 1.
    fonts.faces["Fake Big"].defaultBox = GlyphBox{0, 20, 8, 22};
    EXPECT_TRUE(map->SetFont(wxFont(wxFontInfo(10).FaceName("Fake Big").Bold())));
    EXPECT_DOUBLE_EQ(map->GetScaleY(), shrunk);
    map->UpdateMeasurements();
    const double c = map->GetCellSize();
    EXPECT_NEAR(map->GetScaleY(), std::min(1.0, c * 0.9 / 22), 1e-9);

    // Another face starts afresh.
    fonts.faces["Fake Big"].defaultBox = GlyphBox{0, 60, 8, 62};
    Give("Fake Small", 'A', 40);
    EXPECT_NEAR(map->GetScaleY(), std::min(1.0, c * 0.9 / 12), 1e-9);
}

TEST_F(CharMapTest, MeasuringIsLazyAroundTheVisibleRows)
{
    Give("Fake Many", 0x100, 5000);
    // A relayout measures 300 glyphs from the top, an update 2000.
    EXPECT_EQ(map->GetMeasuredFirst(), 0);
    EXPECT_EQ(map->GetMeasuredLast(), 299);
    map->UpdateMeasurements();
    EXPECT_EQ(map->GetMeasuredFirst(), 0);
    EXPECT_EQ(map->GetMeasuredLast(), 1999);
    const int queries = fonts.boxQueries;
    map->UpdateMeasurements();
    EXPECT_EQ(fonts.boxQueries, queries);

    // Far below, the measured range moves to the view, centred on it.
    map->TypeCharacter(static_cast<wxChar>(0x100 + 4000));
    map->UpdateMeasurements();
    EXPECT_LE(map->GetMeasuredFirst(), 4000);
    EXPECT_GE(map->GetMeasuredLast(), 4000);
    EXPECT_EQ(map->GetMeasuredLast() - map->GetMeasuredFirst() + 1, 2000);
}

TEST_F(CharMapTest, AGlyphWiderThanItsCellIsClipped)
{
    // Characters wide in any face the toolkit draws with; the ones that
    // measure wider than a cell are the ones clipped.
    const unsigned candidates[] = {'A', 'W', 0x2E3B, 0xFDFD, 0x2031, 0x2E3A, 0x33FF};
    FakeFace face;
    face.ranges.clear();
    fonts.faces["DejaVu Sans"] = face;
    fonts.faces["DejaVu Sans"].defaultBox = GlyphBox{0, 1, 1, 1};
    map->glyphs.clear();
    for (unsigned ch : candidates)
    {
        fonts.faces["DejaVu Sans"].ranges.push_back(CharRange{ch, 1});
        map->glyphs.emplace_back(ch);
    }
    std::sort(fonts.faces["DejaVu Sans"].ranges.begin(), fonts.faces["DejaVu Sans"].ranges.end(),
              [](const CharRange& a, const CharRange& b) { return a.start < b.start; });
    map->suspended = false;
    map->SetFont(wxFont(wxFontInfo(10).FaceName("DejaVu Sans")));
    map->SetState(false, true);
    ASSERT_DOUBLE_EQ(map->GetScaleX(), 1.0);
    Paint();
    std::vector<int> wide;
    wxMemoryDC measure;
    wxBitmap one(1, 1);
    measure.SelectObject(one);
    measure.SetFont(map->GetFont());
    for (size_t i = 0; i < map->glyphs.size(); ++i)
        if (measure.GetTextExtent(wxString(wxUniChar(map->glyphs[i].character))).x > map->GetCellSize())
            wide.push_back(static_cast<int>(i));
    ASSERT_FALSE(wide.empty()) << "no candidate is wider than a cell";
    ASSERT_LT(wide.size(), map->glyphs.size());
    std::vector<int> clipped;
    for (const auto& clip : map->GetLastClips())
    {
        clipped.push_back(clip.first);
        const double c = map->GetCellSize();
        EXPECT_EQ(clip.second.x, static_cast<int>((clip.first % 16) * c));
        EXPECT_EQ(clip.second.width, static_cast<int>(c));
    }
    EXPECT_EQ(clipped, wide);
}

TEST_F(CharMapTest, TheMagnifierStaysInsideTheWindow)
{
    Give("Fake Grid", 'A', 64);
    const wxSize client = map->GetClientSize();
    for (int index : {0, 15, 63, 40})
    {
        SCOPED_TRACE(index);
        map->ShowMagnifier(index % 16, index / 16);
        ASSERT_TRUE(map->IsMagnifierShown());
        const wxRect box = map->GetMagnifierRect();
        EXPECT_GE(box.width, static_cast<int>(map->GetCellSize() * 3.2));
        EXPECT_GE(box.x, 1);
        EXPECT_GE(box.y, 1);
        EXPECT_LE(box.GetRight(), client.x - 2);
        EXPECT_LE(box.GetBottom(), client.y - 2);
        // The painted frame is there: grey on its left edge, white inside.
        const wxImage painted = Paint();
        const int midY = box.y + box.height / 2;
        bool frame = false;
        for (int x = box.x - 1; x <= box.x + 1; ++x)
            frame = frame || wxColour(painted.GetRed(x, midY), painted.GetGreen(x, midY),
                                      painted.GetBlue(x, midY)) == wxColour(148, 148, 148);
        EXPECT_TRUE(frame);
        EXPECT_EQ(wxColour(painted.GetRed(box.x + 3, box.y + 3), painted.GetGreen(box.x + 3, box.y + 3),
                           painted.GetBlue(box.x + 3, box.y + 3)),
                  *wxWHITE);
    }
    // A greyed map shows none.
    map->HideMagnifier();
    map->SetState(true, false);
    map->ShowMagnifier(0, 0);
    EXPECT_FALSE(map->IsMagnifierShown());
}

TEST_F(CharMapTest, DoubleClickEnterAndTypingWorkOnTheCharacters)
{
    Give("Fake Many", 0x100, 2000);
    // Double-click and Enter (on the pressed cell) hand the character on.
    wxMouseEvent doubleClick(wxEVT_LEFT_DCLICK);
    doubleClick.SetPosition(CellCentre(17));
    map->ProcessWindowEvent(doubleClick);
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition(CellCentre(3));
    press.SetLeftDown(true);
    map->ProcessWindowEvent(press);
    EXPECT_TRUE(map->IsMagnifierShown());
    EXPECT_EQ(map->GetHoveredCell(), wxPoint(3, 0));
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    map->ProcessWindowEvent(enter);
    EXPECT_EQ(dialog->collected, wxString(wxUniChar(0x111)) + wxUniChar(0x103));

    // Typing a present character scrolls its row into view and magnifies
    // it; a missing one beeps.
    const unsigned far = 0x100 + 1500;
    map->TypeCharacter(static_cast<wxChar>(far));
    const double c = map->GetCellSize();
    const int row = 1500 / 16;
    const int top = map->GetViewStart().y;
    EXPECT_GT(top, 0);
    EXPECT_LE(top, static_cast<int>(row * c));
    EXPECT_GE(top + map->GetClientSize().y, static_cast<int>((row + 1) * c));
    EXPECT_TRUE(map->IsMagnifierShown());
    EXPECT_EQ(map->GetHoveredCell(), wxPoint(1500 % 16, row));
    EXPECT_EQ(map->GetBeeps(), 0);
    map->TypeCharacter('z');
    EXPECT_EQ(map->GetBeeps(), 1);
    EXPECT_FALSE(map->IsMagnifierShown());

    // Back up: the row's top is shown.
    map->TypeCharacter(static_cast<wxChar>(0x100 + 40));
    EXPECT_EQ(map->GetViewStart().y, static_cast<int>((40 / 16) * c));

    // Under a window that is no dialog nothing is handed on.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "frame");
    map->Reparent(frame);
    map->ProcessWindowEvent(doubleClick);
    EXPECT_EQ(dialog->collected.length(), 2u);
    frame->Destroy();
    map = nullptr;
}

} // namespace
