#include "DataProstredi.h"
#include "JobBleedLimit.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "MontazStateServices.h"
#include "PageGroups.h"
#include "SourceCheckDialogs.h"
#include "SourcePage.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace
{

int32_t ScalingFixed(double points) { return static_cast<int32_t>(points * 65536); }

// A page of width x height points without bleed.
SourcePage ScalingPage(double width, double height)
{
    const ARect box(0, ScalingFixed(height), ScalingFixed(width), 0);
    return SourcePage(wxS("/jobs/a.pdf"), 1, -1, FRect(0, height, width, height), box, ARect(),
                      box, FSides(0, 0, 0, 0), Barvy(), FRect(0, height, width, height), 0,
                      UnitPoint);
}

class ScalingDocument : public DataProstredi
{
public:
    ScalingDocument() : DataProstredi(UnitPoint, UnitPoint, nullptr) {}
    PageGroups* GetPageGroups() const override { return groups.get(); }

    std::unique_ptr<PageGroups> groups = std::make_unique<PageGroups>(nullptr, UnitPoint);
};

// What the stand-in for the printer's marks needs, each left, right, top,
// bottom.
struct ScalingMarksNeed
{
    double trim[4] = {0, 0, 0, 0};
    double bleed[4] = {0, 0, 0, 0};
    double outer[4] = {0, 0, 0, 0};
};

ScalingMarksNeed scalingMarksNeed;

void ScalingMeasure(Montaz&, double trim[4], double bleed[4], double outer[4])
{
    for (int i = 0; i < 4; ++i)
    {
        trim[i] = std::max(trim[i], scalingMarksNeed.trim[i]);
        bleed[i] = std::max(bleed[i], scalingMarksNeed.bleed[i]);
        outer[i] = std::max(outer[i], scalingMarksNeed.outer[i]);
    }
}

double bleedLimit = -1;

bool BleedLimitFake(const DataProstredi*, double& limit)
{
    if (bleedLimit < 0)
        return false;
    limit = bleedLimit;
    return true;
}

struct ReportEntry
{
    int32_t code;
    wxString text;
};

class ScalingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = GetMontazStateServices();
        scalingMarksNeed = ScalingMarksNeed();
        bleedLimit = -1;
        MontazStateServices services = previous;
        services.measureMarks = &ScalingMeasure;
        SetMontazStateServices(services);
        SetJobBleedLimitLookup(&BleedLimitFake);
        SetJobReportEntryHandler([this](int32_t code, int32_t, const wxString& text,
                                        const wxString&) { reports.push_back({code, text}); });

        document.groups->AddGroup(0);
        document.groups->FindGroup(0).InsertPage(-1, ScalingPage(100, 50), 0);
        document.groups->FindGroup(0).InsertPage(-1, ScalingPage(100, 50), 1);
    }
    void TearDown() override
    {
        SetMontazStateServices(previous);
        SetJobBleedLimitLookup(nullptr);
        SetJobReportEntryHandler(nullptr);
    }

    // One row of two positions showing the two 100 x 50 pages on one sheet,
    // the page size fitted with margins of 10 set by hand and a column gap
    // of 20 locked by the user.
    void TwoColumns()
    {
        ASSERT_TRUE(m.SetGridSize(1, 2, false, nullptr));
        m.onesided = true;
        m.autosizepos = true;
        m.autosheetsize = false;
        m.automargin = false;
        m.scale = true;
        m.scalefit = true;
        m.impomarginleft = m.impomarginright = m.impomargintop = m.impomarginbottom = 10;
        m.columngaps[0].value = 20;
        m.columngaps[0].locked = true;
        for (unsigned i = 0; i < 2; ++i)
        {
            Pozice& p = m.positions[i];
            p.posautobleed = true;
            p.pospagefront = static_cast<int>(i);
            p.pospagefrontgrouppages = 0;
            p.poswidth = p.posheight = 10;
        }
        m.sheetcount = 1;
        m.sheets.ResetAll(2);
        m.sheets.SetSheetCount(1);
        m.sheets.SetPage(1, 0, false, 0, 0);
        m.sheets.SetPage(1, 1, false, 1, 1);
        // The sheets above are the layout's; no pass is to replace them.
        m.layoutvalid = true;
    }

    double Fit(double width, double height)
    {
        double scale = 1;
        m.FitScaleAndMargins(m.GetScaleMode(), false, FPoint(width, height), scale, true, false);
        return scale;
    }

    void ExpectRect(unsigned index, double x, double y, double w, double h)
    {
        const FRect r = m.GetPosition(index).GetRect();
        EXPECT_NEAR(r.x, x, 1e-9) << "position " << index;
        EXPECT_NEAR(r.y, y, 1e-9) << "position " << index;
        EXPECT_NEAR(r.width, w, 1e-9) << "position " << index;
        EXPECT_NEAR(r.height, h, 1e-9) << "position " << index;
    }

    MontazStateServices previous;
    std::vector<ReportEntry> reports;
    ScalingDocument document;
    Montaz m{&document, 1, 0, nullptr};
};

TEST_F(ScalingTest, ScaleModesFromTheSettings)
{
    struct Case
    {
        bool scale, fit, fill, npfill;
        int mode;
        double fixed;
        // Trial modes without and with legacyFill, with autosizepos on.
        int trial, trialLegacy;
    } cases[] = {
        {false, true, true, true, 0, 1, 0, 0},
        {true, true, true, false, 1, 1, 0, 0},
        {true, false, true, true, 2, 1, 0, 0},
        {true, false, false, true, 4, 1, 0, 0},
        {true, false, false, false, 3, 0.5, 3, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        m.scale = c.scale;
        m.scalefit = c.fit;
        m.scalefill = c.fill;
        m.scalenpfill = c.npfill;
        m.scaleval = 0.5;
        EXPECT_EQ(m.GetScaleMode(), c.mode);
        EXPECT_DOUBLE_EQ(m.GetFixedScale(), c.fixed);
        m.autosizepos = true;
        EXPECT_EQ(m.GetTrialScaleMode(false), c.trial);
        EXPECT_EQ(m.GetTrialScaleMode(true), c.trialLegacy);
        // Without the automatic position size a trial may search.
        m.autosizepos = false;
        EXPECT_EQ(m.GetTrialScaleMode(false), c.mode);
        EXPECT_EQ(m.GetTrialScaleMode(true), c.trialLegacy);
    }
}

TEST_F(ScalingTest, GapFitSums)
{
    struct Case
    {
        const char* what;
        double limit; // -1: the job does not limit bleeds
        FitMezera piece;
        double factor;
        double shrink, fixed, total;
    } cases[] = {
        {"limited gap holds two limited bleeds", 3, FitMezera(-1, 0, 10, false), 1, -10, 6, 0},
        {"limited margin holds one", 3, FitMezera(-1, 0, 10, true), 1, -10, 3, 0},
        {"fixed part between scaled and own bleed", -1, FitMezera(-1, 2, 1, false), 4, 1, 0, 2},
        {"fixed part above the scaled bleed", -1, FitMezera(-1, 4, 1, false), 2, 0, 4, 4},
        {"automatic part wins, nothing fixed", -1, FitMezera(-1, 1, 3, false), 1, 0, 0, 0},
        {"set length less its automatic excess", -1, FitMezera(5, 5, 8, true), 1, -3, 5, 5},
        {"limit above the scaled bleed", 3, FitMezera(-1, 2, 1, false), 4, 1, 0, 2},
        {"limit caps the scaled bleed of a margin", 3, FitMezera(-1, 2, 1, true), 4, 0, 3, 2},
        {"own limit below the fixed part", 3, FitMezera(-1, 4, 5, true), 1, -5, 4, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bleedLimit = c.limit;
        FitMezeraArray list;
        list.Add(c.piece);
        // The sums run on from what the caller had.
        double shrink = 100, fixed = 200, total = 300;
        m.AccumulateGapFit(c.factor, list, shrink, fixed, total);
        EXPECT_DOUBLE_EQ(shrink, 100 + c.shrink);
        EXPECT_DOUBLE_EQ(fixed, 200 + c.fixed);
        EXPECT_DOUBLE_EQ(total, 300 + c.total);
    }
}

TEST_F(ScalingTest, TwoColumnsScaleToTheWidthAroundALockedGap)
{
    TwoColumns();
    // Across: 10 + 100 s + 20 + 100 s + 10 = 400 gives s = 1.8; down:
    // 10 + 50 s + 10 = 300 would allow 5.6.
    EXPECT_NEAR(Fit(400, 300), 1.8, 1e-12);
    EXPECT_NEAR(m.effectivescale, 1.8, 1e-12);
    ExpectRect(0, 10, 10, 180, 90);
    ExpectRect(1, 210, 10, 180, 90);
    EXPECT_DOUBLE_EQ(m.columngaps[0].value, 20);
    EXPECT_NEAR(m.arearect.width, 400, 1e-9);
    EXPECT_NEAR(m.arearect.height, 110, 1e-9);
    EXPECT_TRUE(reports.empty());

    // A low sheet: 10 + 50 s + 10 = 80 gives s = 1.2, below the 1.8 of the
    // width, so the height decides.
    EXPECT_NEAR(Fit(400, 80), 1.2, 1e-12);
    ExpectRect(0, 10, 10, 120, 60);
    ExpectRect(1, 150, 10, 120, 60);
}

TEST_F(ScalingTest, NoSearchWithoutAScalingModeThatFits)
{
    struct Case
    {
        const char* what;
        bool scaleOn, fit, autosheet, autosize;
        // The fixed factor sizes the positions from their pages, but the
        // layout scale stays 1.
        double pageFactor;
    } cases[] = {
        {"scaling off", false, true, false, true, 1},
        {"fixed scale", true, false, false, true, 3},
        {"automatic sheet size", true, true, true, true, 1},
        {"no automatic position size", true, true, false, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TwoColumns();
        m.scale = c.scaleOn;
        m.scalefit = c.fit;
        m.scaleval = 3;
        m.autosheetsize = c.autosheet;
        m.autosizepos = c.autosize;
        for (Pozice& p : m.positions)
        {
            p.poswidth = 100;
            p.posheight = 50;
        }
        EXPECT_DOUBLE_EQ(Fit(400, 300), 1);
        EXPECT_DOUBLE_EQ(m.effectivescale, 1);
        const double w = 100 * c.pageFactor, h = 50 * c.pageFactor;
        ExpectRect(0, 10, 10, w, h);
        ExpectRect(1, 10 + w + 20, 10, w, h);
    }
}

TEST_F(ScalingTest, FreeLayoutKeepsTheScaleItIsGiven)
{
    TwoColumns();
    m.freemode = true;
    m.autosheetsize = false;
    double scale = 0.5;
    m.FitScaleAndMargins(m.GetScaleMode(), false, FPoint(400, 300), scale, true, false);
    EXPECT_DOUBLE_EQ(scale, 0.5);
    EXPECT_DOUBLE_EQ(m.effectivescale, 0.5);
    EXPECT_DOUBLE_EQ(m.GetPosition(0).GetRect().width, 50);
}

TEST_F(ScalingTest, CropMarksSetTheMarginsOfTheFit)
{
    // Crop marks that need 12 beyond the trim on every side.
    for (int side = 0; side < 4; ++side)
        scalingMarksNeed.trim[side] = 12;

    // Automatic margins: 12 + 100 s + 20 + 100 s + 12 = 400 gives
    // s = 356 / 200 = 1.78.
    TwoColumns();
    m.automargin = true;
    EXPECT_NEAR(Fit(400, 300), 1.78, 1e-12);
    EXPECT_DOUBLE_EQ(m.impomarginleft, 12);
    EXPECT_DOUBLE_EQ(m.impomarginbottom, 12);
    ExpectRect(0, 12, 12, 178, 89);
    ExpectRect(1, 210, 12, 178, 89);
    EXPECT_FALSE(m.marksoutsidemargins);

    // Margins of 5 set by hand stay; the marks only overflow them:
    // 5 + 100 s + 20 + 100 s + 5 = 400 gives s = 1.85.
    TwoColumns();
    m.impomarginleft = m.impomarginright = m.impomargintop = m.impomarginbottom = 5;
    EXPECT_NEAR(Fit(400, 300), 1.85, 1e-12);
    EXPECT_DOUBLE_EQ(m.impomarginleft, 5);
    ExpectRect(0, 5, 5, 185, 92.5);
    ExpectRect(1, 210, 5, 185, 92.5);
    EXPECT_TRUE(m.marksoutsidemargins);
}

TEST_F(ScalingTest, FitErrorKeepsThePageSizeAndReachesTheJobReport)
{
    // Margins of 10 + 10 leave nothing of a printable height of 15.
    TwoColumns();
    Fit(400, 15);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, 24);
    EXPECT_EQ(reports[0].text, GetText(TXT_MSG_FITERROR));
    // Laid out at the pages' own size rather than at nothing.
    EXPECT_DOUBLE_EQ(m.effectivescale, 1);
    ExpectRect(0, 10, 10, 100, 50);
    ExpectRect(1, 130, 10, 100, 50);

    // Too narrow: the height's scale stands (10 + 50 s + 10 = 300).
    reports.clear();
    TwoColumns();
    EXPECT_NEAR(Fit(35, 300), 5.6, 1e-12);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(ScalingTest, FitErrorOfAJobOnAnotherThreadIsReported)
{
    // An automatic job lays its copy out on a worker thread; the report
    // belongs to the job, not to the thread that opened it.
    TwoColumns();
    std::thread worker([this] { Fit(400, 15); });
    worker.join();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, 24);
}

TEST_F(ScalingTest, BleedLimitStaysTheJobsDuringTheSearch)
{
    // Pages with 6 of bleed; the job limits automatic bleeds to 2.
    document.groups->FindGroup(0).RemoveAllPages();
    for (int i = 0; i < 2; ++i)
    {
        const ARect box(0, ScalingFixed(50), ScalingFixed(100), 0);
        document.groups->FindGroup(0).InsertPage(
            -1,
            SourcePage(wxS("/jobs/a.pdf"), 1, -1, FRect(0, 50, 100, 50), box, ARect(), box,
                       FSides(6, 6, 6, 6), Barvy(), FRect(0, 50, 100, 50), 0, UnitPoint),
            i);
    }
    bleedLimit = 2;
    TwoColumns();
    m.forcebleed = true;
    Fit(400, 300);
    // The search saw the bleeds unlimited; the layout it leaves honours the
    // job's limit, and the imposition is no longer marked as searching.
    EXPECT_FALSE(m.bleedlimitoff);
    EXPECT_LE(m.GetPosition(0).posbleedright, 2 + 1e-12);
    EXPECT_GT(m.GetPosition(0).posbleedright, 0);
}

} // namespace

namespace
{

TEST_F(ScalingTest, MarksAroundTheContentSolveFromTheScaleReached)
{
    // Marks that sit around the content move with it, so the search lays
    // the grid out at each scale it reaches; the positions must still end
    // up scaled once: 10 + 100 s + 20 + 100 s + 10 = 400 gives 1.8.
    for (int side = 0; side < 4; ++side)
        scalingMarksNeed.trim[side] = 10;
    TwoColumns();
    m.automargin = true;
    m.marks.markson = true;
    m.marks.infoon = true;
    ASSERT_TRUE(m.marks.HasOuterMarks());
    EXPECT_NEAR(Fit(400, 300), 1.8, 1e-12);
    ExpectRect(0, 10, 10, 180, 90);
    ExpectRect(1, 210, 10, 180, 90);
    EXPECT_TRUE(reports.empty());
}

} // namespace
