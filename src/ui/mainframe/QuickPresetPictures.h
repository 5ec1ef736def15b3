#pragma once
// The pictures of the quick presets ("IDB_1x2" ... "IDB_QBOOKLETK") and of
// the presets palette's "more" button ("IDB_MORE", disabled "IDB_MORED"),
// drawn in code at both sizes. Each preset picture shows the front of the
// first sheet the preset lays out: the sheet (with the back behind it when
// the preset is two-sided), its positions in rows and columns, and on each
// the page number, turned with its position, under a bar at the page's
// head. Entering them twice is harmless.

#include <initializer_list>
#include <vector>

#include <wx/string.h>

// One position of a preset's sheet front, row by row.
struct QuickPresetCell
{
    int page;
    // Quarter turns clockwise, 0 to 3.
    int turns;
};

// The layout a preset picture shows.
struct QuickPresetLayout
{
    const char* picture;
    int rows;
    int columns;
    bool twoSided;
    // The positions lie wider than high before their turns (the business
    // card); pages stand upright otherwise.
    bool wideCells;
    std::vector<QuickPresetCell> cells;
};

// The layouts of all preset pictures; two presets share "IDB_VIZJ", which
// is listed once.
const std::vector<QuickPresetLayout>& GetQuickPresetLayouts();

void RegisterQuickPresetPictures();
