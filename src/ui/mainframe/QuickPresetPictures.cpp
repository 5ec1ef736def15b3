#include "QuickPresetPictures.h"

#include "ResourcePictures.h"

#include <wx/brush.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#include <algorithm>
#include <cmath>

namespace
{

constexpr int Width = 44;
constexpr int Height = 32;

const wxColour Ink(45, 45, 45);
const wxColour SheetEdge(90, 90, 90);
const wxColour BackSheet(200, 200, 200);
// The tints of the example pages: odd pages a light cyan, even ones a light
// peach, so that a spread reads at a glance.
const wxColour OddTint(214, 236, 240);
const wxColour EvenTint(250, 226, 210);
const wxColour Head(200, 60, 50);

// The front of each preset's first sheet. The grid, the sides and the
// turns are those the preset gives the imposition; the numbers are the
// pages of the smallest job the preset fills, as its numbering places them.
const std::vector<QuickPresetLayout> Layouts = {
    {"IDB_1x2", 1, 2, true, false, {{1, 0}, {3, 0}}},
    {"IDB_2x1R", 2, 1, true, true, {{1, 0}, {3, 0}}},
    {"IDB_2x2", 2, 2, true, false, {{1, 0}, {3, 0}, {5, 0}, {7, 0}}},
    {"IDB_2x1", 2, 1, true, true, {{1, 2}, {3, 0}}},
    {"IDB_QBOOKLET", 1, 2, true, false, {{4, 0}, {1, 0}}},
    {"IDB_BOOKLET2", 2, 2, true, false, {{8, 0}, {1, 0}, {6, 0}, {3, 0}}},
    {"IDB_BOOKLETDUP", 2, 2, true, false, {{4, 0}, {1, 0}, {4, 0}, {1, 0}}},
    {"IDB_KRIZ", 2, 2, true, false, {{5, 2}, {4, 2}, {8, 0}, {1, 0}}},
    {"IDB_KRIZ3", 3, 2, true, true, {{9, 0}, {4, 0}, {8, 2}, {5, 2}, {12, 0}, {1, 0}}},
    {"IDB_1x2J", 1, 2, false, false, {{1, 0}, {2, 0}}},
    {"IDB_2x1JO", 2, 1, false, true, {{1, 2}, {2, 0}}},
    {"IDB_2x2J", 2, 2, false, false, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
    {"IDB_3x2J", 2, 3, false, false, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
    {"IDB_2x2JO", 2, 2, false, false, {{1, 1}, {2, 3}, {3, 1}, {4, 3}}},
    {"IDB_2x2JK", 2, 2, false, false, {{1, 2}, {2, 2}, {3, 0}, {4, 0}}},
    {"IDB_VIZJ", 5, 2, false, true,
     {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}},
    {"IDB_QBOOKLETO", 2, 2, false, false, {{8, 1}, {1, 3}, {2, 1}, {7, 3}}},
    {"IDB_QBOOKLETK", 2, 2, false, false, {{7, 2}, {2, 2}, {8, 0}, {1, 0}}},
};

// A position lies wide when its page is turned a quarter, or when the
// position itself is wider than high.
bool LiesWide(const QuickPresetLayout& layout, const QuickPresetCell& cell)
{
    return layout.wideCells != (cell.turns % 2 == 1);
}

// One position: the tinted page, the bar at its head and its number, all
// turned with the page.
void DrawCell(wxGraphicsContext& gc, double x, double y, double w, double h, const QuickPresetCell& cell,
              bool showNumber)
{
    gc.SetPen(wxPen(Ink, 1));
    gc.SetBrush(wxBrush(cell.page % 2 == 1 ? OddTint : EvenTint));
    gc.DrawRectangle(x, y, w, h);

    gc.PushState();
    gc.Translate(x + w / 2, y + h / 2);
    gc.Rotate(cell.turns * M_PI / 2);
    // Upright extents once turned back.
    const double uw = cell.turns % 2 == 1 ? h : w;
    const double uh = cell.turns % 2 == 1 ? w : h;
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.SetBrush(wxBrush(Head));
    const double bar = std::max(1.0, uh / 8);
    gc.DrawRectangle(-uw / 2 + 1, -uh / 2 + 1, uw - 2, bar);
    if (showNumber)
    {
        const int pixels = std::max(5, static_cast<int>(std::min(uh * 0.55, uw * 0.7)));
        wxFont font(wxFontInfo(wxSize(0, pixels)).Family(wxFONTFAMILY_SWISS));
        gc.SetFont(font, Ink);
        const wxString text = wxString::Format("%d", cell.page);
        double tw = 0;
        double th = 0;
        gc.GetTextExtent(text, &tw, &th);
        gc.DrawText(text, -tw / 2, -th / 2 + bar / 2);
    }
    gc.PopState();
}

void DrawLayout(wxGraphicsContext& gc, double scale, const QuickPresetLayout& layout)
{
    gc.Scale(scale, scale);
    // The page's sides stand 2 : 3; the sheet fits the picture with room
    // for the back sheet behind it.
    const bool wide = !layout.cells.empty() && LiesWide(layout, layout.cells.front());
    const double cellW = wide ? 3.0 : 2.0;
    const double cellH = wide ? 2.0 : 3.0;
    const double inner = 2;
    const double sheetW = layout.columns * cellW;
    const double sheetH = layout.rows * cellH;
    const double room = layout.twoSided ? 3 : 1;
    const double unit = std::min((Width - room - 2 * inner - 1) / sheetW, (Height - room - 2 * inner - 1) / sheetH);
    const double w = sheetW * unit + 2 * inner;
    const double h = sheetH * unit + 2 * inner;
    const double x = std::floor((Width - room - w) / 2) + 0.5;
    const double y = std::floor((Height - room - h) / 2) + 0.5;

    if (layout.twoSided)
    {
        gc.SetPen(wxPen(SheetEdge, 1));
        gc.SetBrush(wxBrush(BackSheet));
        gc.DrawRectangle(x + room - 1, y + room - 1, w, h);
    }
    gc.SetPen(wxPen(SheetEdge, 1));
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.DrawRectangle(x, y, w, h);

    const double pw = cellW * unit;
    const double ph = cellH * unit;
    // Numbers only where they can be read.
    const bool numbers = std::min(pw, ph) >= 6;
    for (int row = 0; row < layout.rows; ++row)
        for (int column = 0; column < layout.columns; ++column)
        {
            const size_t index = static_cast<size_t>(row * layout.columns + column);
            if (index >= layout.cells.size())
                continue;
            DrawCell(gc, x + inner + column * pw, y + inner + row * ph, pw, ph, layout.cells[index], numbers);
        }
}

// "More": two chevrons pointing on to the other page of presets.
void DrawMore(wxGraphicsContext& gc, double scale, const wxColour& ink)
{
    gc.Scale(scale, scale);
    gc.SetPen(wxPen(ink, 2));
    for (const double x : {3.0, 8.0})
    {
        wxGraphicsPath path = gc.CreatePath();
        path.MoveToPoint(x, 3);
        path.AddLineToPoint(x + 4, 7);
        path.AddLineToPoint(x, 11);
        gc.StrokePath(path);
    }
}

} // namespace

const std::vector<QuickPresetLayout>& GetQuickPresetLayouts() { return Layouts; }

void RegisterQuickPresetPictures()
{
    for (const QuickPresetLayout& layout : Layouts)
        RegisterDrawnPicture(layout.picture, wxSize(Width, Height),
                             [&layout](wxGraphicsContext& gc, double scale) { DrawLayout(gc, scale, layout); });
    RegisterDrawnPicture("IDB_MORE", wxSize(16, 14),
                         [](wxGraphicsContext& gc, double scale) { DrawMore(gc, scale, Ink); });
    RegisterDrawnPicture("IDB_MORED", wxSize(16, 14), [](wxGraphicsContext& gc, double scale)
                         { DrawMore(gc, scale, wxColour(165, 165, 165)); });
}
