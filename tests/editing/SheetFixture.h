#pragma once

#include "ARect.h"
#include "Barvy.h"
#include "DataProstredi.h"
#include "FSides.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "SourcePage.h"

#include <memory>

// A document with one page group of pages 100 x 60 points (or a given size)
// and impositions in points on a sheet 300 x 200 at the origin.
namespace sheet_test
{

inline int32_t Fixed(double points)
{
    return static_cast<int32_t>(points * 65536);
}

inline SourcePage MakePage(double width, double height)
{
    const ARect box(0, Fixed(height), Fixed(width), 0);
    return SourcePage(wxS("/jobs/a.pdf"), 1, -1, FRect(0, height, width, height), box, ARect(),
                      box, FSides(), Barvy(), FRect(0, height, width, height), 0, UnitPoint);
}

class PagesDocument : public DataProstredi
{
public:
    PagesDocument() : DataProstredi(UnitPoint, UnitPoint, nullptr), groups(nullptr, UnitPoint)
    {
        groups.AddGroup(0);
    }
    PageGroups* GetPageGroups() const override { return const_cast<PageGroups*>(&groups); }

    void AddPages(int count, double width, double height)
    {
        PageGroup& group = groups.FindGroup(0);
        for (int i = 0; i < count; ++i)
            group.InsertPage(-1, MakePage(width, height), group.GetPageCount());
    }

    PageGroups groups;
};

inline void Place(Pozice& p, double x, double y, double w, double h)
{
    p.posleft = x;
    p.postop = y;
    p.poswidth = w;
    p.posheight = h;
    p.posbleedleft = p.posbleedright = p.posbleedtop = p.posbleedbottom = 0;
    p.posalignhoriz = 1;
    p.posalignvert = 1;
    p.pospagefrontgrouppages = 0;
    p.pospagebackgrouppages = 0;
    p.UpdateBleedRect();
}

// A grid imposition in points: cells of w x h at the given left and top
// edges, margins of 10 around the trim box, one sheet whose front shows
// pages 0, 1, ... and whose back shows the pages after them.
inline std::unique_ptr<Montaz> MakeGrid(DataProstredi* document, const std::vector<double>& lefts,
                                        const std::vector<double>& tops, double w, double h)
{
    auto m = std::make_unique<Montaz>(document, 1, 0, nullptr);
    m->unit = UnitPoint;
    m->view.unit = UnitPoint;
    m->positions.Clear();
    for (const double top : tops)
        for (const double left : lefts)
        {
            Pozice p;
            Place(p, left, top, w, h);
            m->positions.Add(p);
        }
    m->rowscount = static_cast<int32_t>(tops.size());
    m->columnscount = static_cast<int32_t>(lefts.size());
    m->rowgaps.Clear();
    m->columngaps.Clear();
    for (std::size_t i = 1; i < tops.size(); ++i)
        m->rowgaps.Add(Mezery(tops[i] - tops[i - 1] - h));
    for (std::size_t i = 1; i < lefts.size(); ++i)
        m->columngaps.Add(Mezery(lefts[i] - lefts[i - 1] - w));
    m->sheetrect = FRect(0, 0, 300, 200);
    m->impomarginleft = m->impomarginright = m->impomargintop = m->impomarginbottom = 10;
    m->autosheetsize = false;
    m->onesided = false;
    m->ComputeTrimBox();
    const int count = static_cast<int>(m->GetPositionCount());
    m->sheets.ResetAll(count);
    m->sheets.SetSheetCount(1);
    for (int i = 0; i < count; ++i)
    {
        m->sheets.SetPage(1, i, false, i, i);
        m->sheets.SetPage(1, i, true, count + i, count + i);
    }
    m->sheetcount = 1;
    m->currentsheet = 1;
    m->view.scale = 1.0;
    m->view.originX = 30;
    m->view.originY = 40;
    m->view.gap = 40;
    return m;
}

} // namespace sheet_test
