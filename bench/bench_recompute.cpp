// Recomputes a job of 1000 positions with automatic layout: position sizes
// from the pages, the scale fitted to the sheet, margins from the marks and
// the sheets filled with 5000 pages; prints the time of each recompute.

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "DataProstredi.h"
#include "JobNavigation.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "SourcePage.h"

namespace
{

constexpr int PageCount = 5000;

class BenchDocument : public DataProstredi
{
public:
    BenchDocument() : DataProstredi(UnitPoint, UnitPoint, nullptr) {}
    PageGroups* GetPageGroups() const override { return groups.get(); }

    std::unique_ptr<PageGroups> groups = std::make_unique<PageGroups>(nullptr, UnitPoint);
};

int32_t Fixed(double points) { return static_cast<int32_t>(points * 65536); }

// A page of width x height points with 3 points of bleed.
SourcePage MakePage(double width, double height, int number)
{
    const ARect box(0, Fixed(height), Fixed(width), 0);
    return SourcePage(wxS("a.pdf"), number, -1, FRect(0, height, width, height), box, ARect(),
                      box, FSides(3, 3, 3, 3), Barvy(), FRect(0, height, width, height), 0,
                      UnitPoint);
}

// rows x columns one-sided n-up positions numbered along the rows, every
// automatic setting on except the grid search when autoGrid is false.
std::unique_ptr<Montaz> Grid(BenchDocument& document, unsigned rows, unsigned columns,
                             bool autoGrid)
{
    auto m = std::make_unique<Montaz>(&document, 1, 0, nullptr);
    if (!m->SetGridSize(rows, columns, false, nullptr))
        return nullptr;
    m->unit = UnitPoint;
    m->onesided = true;
    m->workturn = 4;
    m->autofillpos = autoGrid;
    m->autorowcols = autoGrid;
    m->autosheetorientation = autoGrid;
    m->autosheetsize = false;
    m->autosizepos = true;
    m->automargin = true;
    m->autobleed = true;
    m->scale = true;
    m->scalefit = true;
    m->sheetrect = FRect(0, 0, 1400, 1000);
    for (unsigned i = 0; i < m->GetPositionCount(); ++i)
    {
        Pozice& p = m->positions[i];
        p.pospagefront = static_cast<int>(i);
        p.pospagefrontgrouppages = 0;
        p.posautobleed = true;
    }
    return m;
}

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

// Recomputes a few times from an invalid layout and answers the best time.
double TimeRecompute(Montaz& m)
{
    double best = 1e300;
    for (int run = 0; run < 5; ++run)
    {
        m.SetLayoutValid(false);
        const auto start = std::chrono::steady_clock::now();
        m.Recompute(false, false);
        const double ms = Milliseconds(start);
        best = ms < best ? ms : best;
    }
    return best;
}

} // namespace

int main()
{
    BenchDocument document;
    document.groups->AddGroup(0);
    for (int i = 0; i < PageCount; ++i)
        document.groups->FindGroup(0).InsertPage(1, MakePage(30, 30, i + 1), i);

    bool met = true;
    for (const bool autoGrid : {false, true})
    {
        std::unique_ptr<Montaz> m = Grid(document, 25, 40, autoGrid);
        if (!m)
            return 1;
        const double ms = TimeRecompute(*m);
        met = met && ms < 50.0;
        std::printf("%s, %d pages: %d x %d positions, %d sheets, scale %.4f, recompute %.2f ms\n",
                    autoGrid ? "automatic grid and orientation" : "fixed 25 x 40 grid",
                    PageCount, m->rowscount, m->columnscount, m->sheetcount, m->effectivescale,
                    ms);
    }
    std::printf("target under 50 ms each: %s\n", met ? "met" : "missed");
    return 0;
}
