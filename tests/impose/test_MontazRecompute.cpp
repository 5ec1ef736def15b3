/*
 * Runs Montaz layouts through Recompute and checks what lands on the sheets, then checks how
 * selected marks and selected positions follow each other. In the first fixture, Add builds an
 * imposition and enters it in the document's job order, Pages puts pages into group 0 under an
 * assignment key, and Table reads the filled sheets back as text. The fixtures install
 * process-wide hooks in their constructors and undo them in their destructors, so one test's
 * marks, job order or tool code does not reach the next. Layouts must be marked invalid before a
 * recompute, since valid ones are skipped.
 */
#include "DataProstredi.h"
#include "CustomMarks.h"
#include "DocumentController.h"
#include "JobNavigation.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "MontazStateServices.h"
#include "PageGroups.h"
#include "RecomputeServices.h"
#include "SourcePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Converts to 16.16 fixed point: 100 points become 6553600. The cast drops what is left of the
// fraction, and the product must fit in 32 bits, so sizes have to stay below 32768 points.
int32_t RecomputeFixed(double points) { return static_cast<int32_t>(points * 65536); }

// A page of width x height points without bleed.
SourcePage MakePage(double width, double height, int number)
{
    // For a 100 x 50 page the four values are 0, 3276800, 6553600 and 0. The height comes second,
    // matching the FRect below, whose y is the height as well.
    const ARect box(0, RecomputeFixed(height), RecomputeFixed(width), 0);
    return SourcePage(wxS("/jobs/a.pdf"), number, -1, FRect(0, height, width, height), box,
                      ARect(), box, FSides(0, 0, 0, 0), Barvy(), FRect(0, height, width, height),
                      0, UnitPoint);
}

// Counts the change notices; has no window, as a hot-folder job's
// controller.
class CountingController : public DocumentController
{
public:
    wxWindow* GetMainWindow() const override { return nullptr; }
    int PushUndo(const wxString&, bool) override { return 0; }
    void RefreshViews(bool, bool, bool, bool, bool) override {}
    void NotifyDataChanged(bool) override { ++notices; }
    void UpdateToolbars(int) override {}
    wxString GetUndoText(int) const override { return wxString(); }
    void GetDocumentTitle(wxString&, bool, int, bool) const override {}
    void GetPathOfKind(wxString&, int) const override {}
    void CancelPendingMarkEdit() override {}

    int notices = 0;
};

// A document in points with page groups and a job order set by the test.
class PointJob : public DataProstredi
{
public:
    explicit PointJob(DocumentController* controller)
        : DataProstredi(UnitPoint, UnitPoint, nullptr, controller)
    {
    }
    PageGroups* GetPageGroups() const override { return groups.get(); }

    // Static, so it can be installed as the job order lookup without an object. The cast is
    // unchecked and holds because the fixture's impositions all belong to a PointJob.
    static std::vector<Montaz*> OrderOf(const DataProstredi* document)
    {
        return static_cast<const PointJob*>(document)->order;
    }

    std::unique_ptr<PageGroups> groups = std::make_unique<PageGroups>(nullptr, UnitPoint);
    // Raw pointers to impositions that the fixture owns. Whoever clears that list must clear this
    // one too, or the lookup returns pointers to destroyed objects.
    std::vector<Montaz*> order;
};

// What the stand-in for the printer's marks needs: crop marks of 10 on
// every side.
void MeasureCropMarks(Montaz&, double trim[4], double[4], double[4])
{
    // Raises the trim and never lowers it: 4 becomes 10, while 12 stays. The other two arrays are
    // left as the caller filled them.
    for (int i = 0; i < 4; ++i)
        trim[i] = std::max(trim[i], 10.0);
}

class RecomputeTest : public ::testing::Test
{
protected:
    RecomputeTest()
    {
        SetJobOrderLookup(&PointJob::OrderOf);
        // Starting from a copy of the installed services replaces the mark measuring alone; the
        // other hooks keep working, and the saved value lets the destructor put everything back.
        previous = GetMontazStateServices();
        MontazStateServices services = previous;
        services.measureMarks = &MeasureCropMarks;
        SetMontazStateServices(services);
        document.groups->AddGroup(0);
    }
    ~RecomputeTest() override
    {
        // A default-constructed thread id equals that of no running thread, so a GUI thread set by
        // one test does not stay in force for later ones.
        SetJobOrderLookup(nullptr);
        SetMontazStateServices(previous);
        SetRecomputeGuiThread(std::thread::id());
    }

    // A one-sided grid of rows x columns n-up positions whose page slots
    // run along the rows, sized from its pages and scaled to fit a sheet of
    // 500 x 400 with margins from the marks and locked gaps of 20.
    Montaz& Add(int rows, int columns)
    {
        // Taken before the push, so the first imposition gets 20 and 0, the second 21 and 1.
        // Distinct ids matter because Pages uses them as assignment keys.
        const int index = static_cast<int>(impositions.size());
        // Held by unique_ptr so that the object stays put when the vector grows; the job order and
        // the references returned to the tests point straight at it.
        impositions.push_back(std::make_unique<Montaz>(&document, 20 + index, index, nullptr));
        document.order.push_back(impositions.back().get());
        Montaz& m = *impositions.back();
        // Has to come before the loops below, which set the gaps and positions that the new grid
        // size provides.
        EXPECT_TRUE(m.SetGridSize(static_cast<unsigned>(rows), static_cast<unsigned>(columns),
                                  false, nullptr));
        m.unit = UnitPoint;
        m.impotype = 0;
        m.onesided = true;
        m.workturn = 4;
        // With automatic filling, grid and sheet choices off, the page slots, the rows and columns
        // and the 500 x 400 sheet remain as given here; scale, position size and margins are left
        // to the recompute.
        m.autofillpos = false;
        m.autorowcols = false;
        m.autosheetorientation = false;
        m.autosheetsize = false;
        m.autosizepos = true;
        m.automargin = true;
        m.autobleed = true;
        m.scale = true;
        m.scalefit = true;
        m.sheetrect = FRect(0, 0, 500, 400);
        for (Mezery& gap : m.rowgaps)
            gap = Mezery(20, true);
        for (Mezery& gap : m.columngaps)
            gap = Mezery(20, true);
        for (unsigned i = 0; i < m.GetPositionCount(); ++i)
        {
            Pozice& p = m.positions[i];
            // Position i takes slot i, so a 2 x 2 grid shows pages 0 to 3 on sheet 1 and 4 to 7 on
            // sheet 2. The back gets -1, meaning no page.
            p.pospagefront = static_cast<int>(i);
            p.pospagefrontgrouppages = 0;
            p.posfrontfromend = false;
            p.pospageback = p.pospagebackgrouppages = -1;
            p.posautobleed = true;
        }
        m.SetLayoutValid(false);
        return m;
    }

    // count pages of 100 x 50 in group 0 for the assignment key.
    void Pages(int count, int key)
    {
        // Pages are appended, so indexes run on across calls: after 4 pages for one imposition,
        // the next call's pages begin at index 4, although their page numbers start at 1 again.
        PageGroup& group = document.groups->FindGroup(0);
        for (int i = 0; i < count; ++i)
            group.InsertPage(key, MakePage(100, 50, i + 1), group.GetPageCount());
    }

    // Per sheet the page index on each position, "-" for none.
    static std::vector<std::string> Table(const Montaz& m)
    {
        // Sheets count from 1 and positions from 0. Fronts alone are read; a sheet of two
        // positions with page 4 on the first and none on the second gives "4 -".
        std::vector<std::string> rows;
        for (int s = 1; s <= m.sheets.GetSheetCount(); ++s)
        {
            std::string row;
            for (unsigned i = 0; i < m.GetPositionCount(); ++i)
            {
                const int page = m.sheets.GetPage(s, static_cast<int>(i), false);
                row += (i ? " " : "") + (page < 0 ? std::string("-") : std::to_string(page));
            }
            rows.push_back(row);
        }
        return rows;
    }

    MontazStateServices previous;
    CountingController controller;
    // Declared after the controller whose address it takes and before the impositions, which are
    // therefore destroyed first, while their document still exists.
    PointJob document{&controller};
    std::vector<std::unique_ptr<Montaz>> impositions;
};

using Rows = std::vector<std::string>;

TEST_F(RecomputeTest, PagesMarksAndAutomaticSizesGivePositionsAndFilledSheets)
{
    // Eight pages on four positions need two sheets. The current sheet starts at 7, past the end,
    // to show that the recompute limits it.
    Montaz& m = Add(2, 2);
    Pages(8, m.GetId());
    m.currentsheet = 7;
    m.Recompute(false, false);

    EXPECT_TRUE(m.layoutvalid);
    EXPECT_EQ(m.sheetcount, 2);
    EXPECT_EQ(Table(m), (Rows{"0 1 2 3", "4 5 6 7"}));
    // Across: 10 + 100 s + 20 + 100 s + 10 = 500 gives s = 2.3; down,
    // 10 + 50 s + 20 + 50 s + 10 = 400 would allow 3.6.
    EXPECT_NEAR(m.effectivescale, 2.3, 1e-12);
    EXPECT_DOUBLE_EQ(m.impomarginleft, 10);
    EXPECT_DOUBLE_EQ(m.impomargintop, 10);
    const FRect first = m.GetPosition(0).GetRect();
    // The width decides the scale: 100 x 2.3 = 230 and 50 x 2.3 = 115. Adding the gap of 20, which
    // is not scaled, puts neighbours 250 apart across and 135 down.
    EXPECT_NEAR(first.width, 230, 1e-9);
    EXPECT_NEAR(first.height, 115, 1e-9);
    EXPECT_NEAR(m.GetPosition(1).GetRect().x - first.x, 250, 1e-9);
    EXPECT_NEAR(m.GetPosition(2).GetRect().y - first.y, 135, 1e-9);
    EXPECT_NEAR(m.GetPosition(3).GetRect().x, m.GetPosition(1).GetRect().x, 1e-9);
    EXPECT_NEAR(m.arearect.width, 500, 1e-9);
    // Margins, two rows and the gap add up to 10 + 115 + 20 + 115 + 10 = 270, leaving free height
    // on the 400 high sheet.
    EXPECT_NEAR(m.arearect.height, 270, 1e-9);
    // The content lies on the sheet.
    EXPECT_GE(m.arearect.x, -1e-9);
    EXPECT_LE(m.arearect.y + m.arearect.height, 400 + 1e-9);
    // The current sheet is brought back to the last one.
    EXPECT_EQ(m.currentsheet, 2);
    EXPECT_EQ(m.alignindex, -1);
    // Both flags must be down again after a run, since a set guard makes the next layout call
    // return without doing anything.
    EXPECT_FALSE(m.recomputeguard || m.recomputerunning);

    // A valid layout is left alone.
    m.positions[0].poswidth = 1;
    m.Recompute(false, false);
    EXPECT_DOUBLE_EQ(m.GetPosition(0).GetRect().width, 1);
}

TEST_F(RecomputeTest, AutomaticSheetSizeStopsAtTheLargestPdfPage)
{
    // The limit is 200 inches in each unit: 200 x 72 = 14400 points, 200 x 25.4 = 5080
    // millimetres, 508 centimetres. Content below it, such as 1000 millimetres, keeps its own
    // size.
    struct Case
    {
        const char* what;
        int unit;
        double contentWidth;
        double expected;
    } cases[] = {
        {"millimetres over", UnitMillimetre, 6000, 5080},
        {"millimetres under", UnitMillimetre, 1000, 1000},
        {"centimetres", UnitCentimetre, 700, 508},
        {"inches", UnitInch, 300, 200},
        {"short inches", UnitInchShort, 300, 200},
        {"points", UnitPoint, 20000, 14400},
        {"points through millimetres", UnitPointB, 20000, 14399.999999999998},
        // Values of the unit without a length are millimetres.
        {"no unit", UnitNone, 6000, 5080},
        {"no unit under the millimetre cap", UnitNone, 5500, 5080},
        {"percent", UnitPercent, 6000, 5080},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both lists go together, because the order points into the impositions. Each case thus
        // starts with a single fresh imposition.
        impositions.clear();
        document.order.clear();
        Montaz& m = Add(1, 1);
        m.unit = c.unit;
        m.autosheetsize = true;
        // With sizing, scaling and margins out of the way, the sheet is exactly as large as its
        // one position, so the expected width is the content width or the cap.
        m.autosizepos = false;
        m.scale = false;
        m.automargin = false;
        m.impomarginleft = m.impomarginright = m.impomargintop = m.impomarginbottom = 0;
        m.positions[0].poswidth = c.contentWidth;
        m.positions[0].posheight = 10;
        m.Recompute(false, false);
        EXPECT_DOUBLE_EQ(m.GetSheetRect().width, c.expected);
        EXPECT_DOUBLE_EQ(m.GetSheetRect().height, 10);
    }
}

TEST_F(RecomputeTest, ThicknessChainMembersAreFilledAgain)
{
    Montaz& a = Add(1, 2);
    Montaz& b = Add(1, 2);
    for (Montaz* m : {&a, &b})
    {
        m->thicknesscorr = true;
        m->thicknesstogether = true;
        m->thicknesscontinue = true;
    }
    Pages(4, a.GetId());
    Pages(2, b.GetId());
    // b counts as laid out, but with nothing on its sheets.
    b.layoutvalid = true;
    b.sheets.ResetAll(2);
    b.sheets.SetSheetCount(1);
    a.Recompute(false, false);
    EXPECT_EQ(Table(a), (Rows{"0 1", "2 3"}));
    EXPECT_EQ(Table(b), (Rows{"4 5"}));
    EXPECT_TRUE(b.layoutvalid);
}

TEST_F(RecomputeTest, JobWidePagesLayOutEveryImpositionInJobOrder)
{
    document.autofill = true;
    Montaz& a = Add(1, 2);
    Montaz& b = Add(1, 2);
    // Two impositions of two positions offer exactly four places for the four pages. Only a is
    // recomputed, yet b has to come out valid too.
    Pages(4, Montaz::JobWideAssignKey);
    a.Recompute(false, false);
    EXPECT_TRUE(a.layoutvalid);
    EXPECT_TRUE(b.layoutvalid);
    // Every page lands once, on one imposition or the other.
    std::multiset<std::string> placed;
    // Splits the rows at spaces. The last entry has no space after it, so find returns npos and
    // the row length is used: "0 1" gives 0 and 1. A multiset keeps duplicates, so a page placed
    // twice would show.
    for (const Montaz* m : {&a, &b})
        for (const std::string& row : Table(*m))
            for (std::size_t at = 0; at < row.size();)
            {
                const std::size_t end = std::min(row.find(' ', at), row.size());
                if (row.substr(at, end - at) != "-")
                    placed.insert(row.substr(at, end - at));
                at = end + 1;
            }
    EXPECT_EQ(placed, (std::multiset<std::string>{"0", "1", "2", "3"}));
}

TEST_F(RecomputeTest, SecondCallFromInsideDoesNothing)
{
    Montaz& m = Add(1, 2);
    Pages(2, m.GetId());
    // Imitates a pass that is already running. The inner call must leave the guard set, since it
    // belongs to the outer pass.
    m.recomputeguard = true;
    m.RecomputeLayout(false, true, false);
    EXPECT_FALSE(m.layoutvalid);
    EXPECT_TRUE(m.recomputeguard);
}

TEST_F(RecomputeTest, OnlyTheGuiThreadTellsTheController)
{
    Montaz& m = Add(1, 2);
    Pages(2, m.GetId());
    SetRecomputeGuiThread(std::this_thread::get_id());

    std::thread worker([&m] { m.Recompute(false, false); });
    // Joining first makes the worker's writes visible here, so layout state and the notice counter
    // can be read without a lock.
    worker.join();
    EXPECT_TRUE(m.layoutvalid);
    EXPECT_EQ(controller.notices, 0);

    // Without this the second call would find a valid layout and send no notice, whatever thread
    // it ran on.
    m.SetLayoutValid(false);
    m.Recompute(false, false);
    EXPECT_EQ(controller.notices, 1);
}

} // namespace

namespace
{

TEST_F(RecomputeTest, SheetThatTurnsSquareTurnsItsRotatingMarksOnce)
{
    Montaz& m = Add(1, 1);
    // The sheet starts at the 500 x 400 given by Add and shrinks to its single 100 x 100 position,
    // which is what changes the orientation from landscape to square.
    m.autosheetsize = true;
    m.autosizepos = false;
    m.scale = false;
    m.automargin = false;
    m.impomarginleft = m.impomarginright = m.impomargintop = m.impomarginbottom = 0;
    m.positions[0].poswidth = 100;
    m.positions[0].posheight = 100;
    CustomMark mark;
    mark.positions.SetOnSheet();
    mark.rotateFlags = CustomMark::RotateRight;
    m.marks.GetCustomMarks().AddLoadedMark(mark);
    // Landscape before, square after.
    ASSERT_EQ(m.GetSheetOrientation(), Montaz::SheetLandscape);

    m.Recompute(false, false);
    EXPECT_EQ(m.GetSheetOrientation(), Montaz::SheetSquare);
    const CustomMark& turned = *m.marks.GetCustomMarks().GetMark(0);
    // Turned once: the way back is now the other way.
    EXPECT_EQ(turned.rotateFlags & (CustomMark::RotateRight | CustomMark::RotateLeft),
              CustomMark::RotateLeft);

    // The same orientation again turns nothing.
    m.SetLayoutValid(false);
    m.Recompute(false, false);
    EXPECT_EQ(m.marks.GetCustomMarks().GetMark(0)->rotateFlags &
                  (CustomMark::RotateRight | CustomMark::RotateLeft),
              CustomMark::RotateLeft);
}

} // namespace

namespace
{

// A global, because the hook is a plain function that receives nothing but the imposition. The
// tests below show codes 10 and 11 letting the synchronisation run and 0 stopping it.
int toolInUse = 0;
int ToolFake(const Montaz&) { return toolInUse; }

class MarkSelectionTest : public ::testing::Test
{
protected:
    MarkSelectionTest()
    {
        EXPECT_TRUE(m.SetGridSize(2, 2, false, nullptr));
        // Two-sided, so that selections on the backs count as well.
        m.onesided = false;
        for (Pozice& p : m.positions)
            p.selectedfront = p.selectedback = false;
        RecomputeServices services;
        services.canvasToolCode = &ToolFake;
        SetRecomputeServices(services);
        toolInUse = 10;
    }
    ~MarkSelectionTest() override { SetRecomputeServices(RecomputeServices()); }

    // A mark of the kind on the single position, selected alone.
    CustomMark& AddSelected(int kind, int position)
    {
        CustomMark mark;
        mark.kind = kind;
        mark.positions.SetOnPositions(false);
        mark.positions.singlePosition = position;
        mark.selectedAt = position;
        CustomMarks& list = m.marks.GetCustomMarks();
        CustomMark& added = list.AddLoadedMark(mark);
        // The new mark is the last in the list, hence count minus one. The returned reference is
        // the list's own mark, so later changes by a test reach the imposition.
        list.SelectMark(list.GetCount() - 1, true, false);
        return added;
    }

    std::vector<bool> Selected() const
    {
        // A position counts as selected only with both sides selected; one side alone reads as
        // false.
        std::vector<bool> out;
        for (const Pozice& p : m.positions)
            out.push_back(p.selectedfront && p.selectedback);
        return out;
    }

    DataProstredi document{UnitMillimetre, UnitPoint, nullptr};
    Montaz m{&document, 1, 0, nullptr};
};

TEST_F(MarkSelectionTest, SelectedMarkSelectsItsPositions)
{
    CustomMark& mark = AddSelected(1, 0);
    // The list takes the place of the single position 0 given above, so the old selection on
    // position 0 must give way to 1 and 3.
    mark.positions.positionList = {1, 3};
    m.positions[0].selectedfront = true;
    m.SelectPositionsOfSelectedMarks();
    EXPECT_EQ(Selected(), (std::vector<bool>{false, true, false, true}));
}

TEST_F(MarkSelectionTest, SelectedPositionsBecomeThePositionsOfTheMark)
{
    // The mark starts on position 3. One selected side is enough to make a position count: the
    // front of 0 and the back of 2 move the mark to both, and the first of them becomes its edit
    // place.
    CustomMark& mark = AddSelected(1, 3);
    m.positions[0].selectedfront = true;
    m.positions[2].selectedback = true;

    toolInUse = 0; // another tool: nothing happens
    m.SyncMarkPositionSelection();
    EXPECT_TRUE(mark.positions.IsOnPosition(3));
    EXPECT_FALSE(mark.positions.IsOnPosition(0));

    toolInUse = 11;
    m.SyncMarkPositionSelection();
    EXPECT_TRUE(mark.positions.IsOnPosition(0));
    EXPECT_TRUE(mark.positions.IsOnPosition(2));
    EXPECT_FALSE(mark.positions.IsOnPosition(3));
    EXPECT_EQ(mark.selectedAt, 0);
    EXPECT_EQ(m.marks.editsheet, 0);
    EXPECT_FALSE(m.marks.editback);
}

TEST_F(MarkSelectionTest, NoSelectedPositionSelectsTheMarksOwn)
{
    AddSelected(1, 3);
    // Both values differ from the expected ones, so the test shows that the edit place is really
    // set to the mark's position 3 on the front.
    m.marks.editsheet = 1;
    m.marks.editback = true;
    m.SyncMarkPositionSelection();
    EXPECT_EQ(Selected(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(m.marks.editsheet, 3);
    EXPECT_FALSE(m.marks.editback);
}

TEST_F(MarkSelectionTest, SideMarksAreNotPutOnPositions)
{
    CustomMark& side = AddSelected(CustomMark::KindSide, 3);
    m.positions[1].selectedfront = true;
    m.SyncMarkPositionSelection();
    EXPECT_TRUE(side.positions.IsOnPosition(3));
    EXPECT_FALSE(side.positions.IsOnPosition(1));
    // The edit place follows the selected positions all the same.
    EXPECT_EQ(m.marks.editsheet, 1);
}

} // namespace
