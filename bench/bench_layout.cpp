// Lays out a job of 5000 pages on a 16-up booklet and on a 1000-position
// n-up layout and prints the time of each layout pass.

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "DataProstredi.h"
#include "JobNavigation.h"
#include "LayoutPass.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"

namespace
{

constexpr int PageCount = 5000;

class BenchDocument : public DataProstredi
{
public:
    BenchDocument() : DataProstredi(UnitMillimetre, UnitPoint, nullptr) {}
    PageGroups* GetPageGroups() const override { return groups.get(); }

    std::unique_ptr<PageGroups> groups = std::make_unique<PageGroups>(nullptr, UnitMillimetre);
};

void SetSide(Montaz& m, int position, bool back, int number, bool fromEnd)
{
    Pozice& p = m.positions[static_cast<std::size_t>(position)];
    (back ? p.pospageback : p.pospagefront) = number;
    (back ? p.pospagebackgrouppages : p.pospagefrontgrouppages) = 0;
    (back ? p.posbackfromend : p.posfrontfromend) = fromEnd;
}

std::unique_ptr<Montaz> Grid(BenchDocument& document, int rows, int columns, int kind,
                             bool oneSided)
{
    auto m = std::make_unique<Montaz>(&document, 1, 0, nullptr);
    m->impotype = kind;
    m->onesided = oneSided;
    m->workturn = 0;
    m->rowscount = rows;
    m->columnscount = columns;
    m->positions.Clear();
    m->positions.Add(Pozice(), static_cast<std::size_t>(rows * columns));
    return m;
}

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

// Runs the pass a few times and answers the best time; the sheet count is
// printed so that a broken pass shows.
double TimeLayout(BenchDocument& document, Montaz& m, int& sheets)
{
    double best = 1e300;
    for (int run = 0; run < 5; ++run)
    {
        m.layoutvalid = false;
        const auto start = std::chrono::steady_clock::now();
        sheets = LayoutSheets(&document, &m, false, false);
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

    // A 16-up booklet: eight spreads, each with a leaf counted from the
    // start and one counted from the end, both sides printed.
    std::unique_ptr<Montaz> booklet = Grid(document, 2, 8, 1, false);
    for (int spread = 0; spread < 8; ++spread)
    {
        SetSide(*booklet, 2 * spread, false, 2 * spread, true);
        SetSide(*booklet, 2 * spread, true, 2 * spread + 1, true);
        SetSide(*booklet, 2 * spread + 1, false, 2 * spread, false);
        SetSide(*booklet, 2 * spread + 1, true, 2 * spread + 1, false);
    }
    for (int i = 0; i < PageCount; ++i)
        document.groups->FindGroup(0).InsertPage(booklet->GetId(), SourcePage(wxS("a.pdf"), i + 1),
                                                 i);

    int sheets = 0;
    const double bookletMs = TimeLayout(document, *booklet, sheets);
    std::printf("16-up booklet, %d pages: %d sheets, %d laid, layout pass %.2f ms\n", PageCount,
                sheets, booklet->pagesum, bookletMs);

    std::unique_ptr<Montaz> nup = Grid(document, 25, 40, 0, true);
    for (int i = 0; i < 1000; ++i)
        SetSide(*nup, i, false, i, false);
    const double nupMs = TimeLayout(document, *nup, sheets);
    std::printf("1000-up n-up, %d pages: %d sheets, %d laid, layout pass %.2f ms\n", PageCount,
                sheets, nup->pagesum, nupMs);
    std::printf("target under 50 ms each: %s\n",
                (bookletMs < 50.0 && nupMs < 50.0) ? "met" : "missed");
    return 0;
}
