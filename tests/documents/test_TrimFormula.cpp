// Trim and bleed formulas of control-file pages, evaluated with the page's
// own box values read from a real PDF and applied through the page groups.

#include "LengthUnit.h"
#include "PageGroups.h"
#include "PageListTestFiles.h"
#include "TrimFormula.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace pagelist_test;

namespace
{

// Registered while globals are initialised, so the environment is in place before the tests run.
// GoogleTest takes ownership of the object, so it must not be deleted here. The variable exists
// just to trigger the call.
[[maybe_unused]] testing::Environment* const TrimFormulaEnvironment =
    testing::AddGlobalTestEnvironment(new WxEnvironment);

// Unit codes as the page groups and the formula evaluator take them, as plain integers. Values
// convert between the two by 25.4.
constexpr int Mm = 1;
constexpr int Inch = 3;

// Each test gets a fresh fixture, so the folder and its PDF are written anew and edits cannot leak
// from one test to the next.
class TrimFormulas : public testing::Test
{
protected:
    void SetUp() override
    {
        // Page 1: A4, trim equal to the media box. Page 2: 230 x 317 mm with
        // a trim 10 mm inside every edge and a bleed box 3 mm beyond it.
        m_pdf = MakePdf(m_folder.Path("boxes.pdf"),
                        {{PoDoFo::PdfRect(0, 0, MmToPt(210), MmToPt(297)), {}, {}},
                         {PoDoFo::PdfRect(0, 0, MmToPt(230), MmToPt(317)),
                          PoDoFo::PdfRect(MmToPt(10), MmToPt(10), MmToPt(210), MmToPt(297)),
                          PoDoFo::PdfRect(MmToPt(7), MmToPt(7), MmToPt(216), MmToPt(303))}});
    }

    // Group 0 with the two pages of the file, in the unit; the formulas of
    // the record are applied to the page at the record's index.
    PageGroups Apply(const StranaTrim& record, int documentUnit = Mm, int formulaUnit = Mm)
    {
        PageGroups groups(nullptr, documentUnit);
        groups.AddGroup(0);
        // PDF pages count from 1 but records address pages by their index from 0, so the inner
        // trim of PDF page 2 belongs to record index 1.
        groups.FindGroup(0).pages.Add(PageFromPdf(m_pdf, 1, documentUnit));
        groups.FindGroup(0).pages.Add(PageFromPdf(m_pdf, 2, documentUnit));
        TrimFormulaList list;
        list.Insert(record);
        // The pages have to be in the group before this call, because the formulas read their
        // variables from the pages' current boxes.
        groups.ApplyTrimFormulas(list, formulaUnit);
        return groups;
    }

    ScratchFolder m_folder;
    wxString m_pdf;
};

// Builds a record for group 0. Formulas that fill leaves untouched stay empty, and an empty
// formula leaves its edge alone.
StranaTrim Record(int32_t pageIndex, const std::function<void(StranaTrim&)>& fill)
{
    StranaTrim record(0, pageIndex);
    fill(record);
    return record;
}

} // namespace

TEST_F(TrimFormulas, PageBoxesComeFromTheFile)
{
    const SourcePage page = PageFromPdf(m_pdf, 2, Mm);
    // The tolerance of 1e-3 covers the way from millimetres to points and back as well as the
    // rounding to three decimals.
    EXPECT_NEAR(page.mediaRectRounded.width, 230, 1e-3);
    EXPECT_NEAR(page.GetPageRect().width, 210, 1e-3);
    EXPECT_NEAR(page.GetTrimMargins().left, 10, 1e-3);
    // With true as its argument GetBoxMargins gives the bleeds, here the 3 mm between the trim and
    // the bleed box.
    EXPECT_NEAR(page.GetBoxMargins(true).top, 3, 1e-3);
    EXPECT_FALSE(page.boxesDiffer);
}

TEST_F(TrimFormulas, MoveTrimEdgesFromTheMediaBox)
{
    // A trim formula gives the distance from the media box edge, while the expected y is the top
    // edge measured upwards from the bottom. With "trimleft+3" on page 1 the margin goes from 0 to
    // 3 and the width from 210 to 207. A formula that cannot be evaluated leaves its edge where it
    // was.
    struct Case
    {
        const char* name;
        int page;
        std::function<void(StranaTrim&)> fill;
        // Trim x, top, width, height afterwards, in mm.
        double x, y, width, height;
    };
    const std::vector<Case> cases = {
        {"left alone", 0, [](StranaTrim& r) { r.trimLeft = "trimleft+3"; }, 3, 297, 207, 297},
        {"right alone", 0, [](StranaTrim& r) { r.trimRight = "mediawidth-200"; }, 0, 297, 200, 297},
        {"left and right", 0,
         [](StranaTrim& r)
         {
             r.trimLeft = "trimleft+3";
             r.trimRight = "mediawidth-200";
         },
         3, 297, 197, 297},
        // The right formula sees the left margin from before the record.
        {"values from before the record", 0,
         [](StranaTrim& r)
         {
             r.trimLeft = "trimleft+3";
             // Reads 0, the margin before the record, and keeps the width at 207. Seeing the new
             // left margin of 3 would make it 204.
             r.trimRight = "trimleft";
         },
         3, 297, 207, 297},
        {"right beyond the media box", 0, [](StranaTrim& r) { r.trimRight = "mediawidth+10"; }, 0,
         297, -10, 297},
        {"top beyond the media box", 0, [](StranaTrim& r) { r.trimTop = "mediaheight+5"; }, 0, -5,
         210, 0},
        {"top and bottom", 0,
         [](StranaTrim& r)
         {
             // The top margin of 5 puts the edge at 297 - 5 = 292, and the bottom margin of 0 + 4
             // leaves a height of 288.
             r.trimTop = "5";
             r.trimBottom = "trimbottom+4";
         },
         0, 292, 210, 288},
        {"other letter case is no variable", 0, [](StranaTrim& r) { r.trimLeft = "TrimLeft+3"; }, 0,
         297, 210, 297},
        {"no expression", 0, [](StranaTrim& r) { r.trimLeft = "3+q"; }, 0, 297, 210, 297},
        {"margins of an inner trim", 1,
         [](StranaTrim& r)
         {
             r.trimLeft = "trimleft*2";
             // 297 / 2 - 10 = 138.5 becomes the bottom margin, so the height is 307 - 138.5 =
             // 168.5. The doubled left margin of 20 leaves a width of 230 - 20 - 10 = 200.
             r.trimBottom = "trimheight/2-trimbottom";
         },
         20, 307, 200, 168.5},
        {"sizes of the trim", 1, [](StranaTrim& r) { r.trimRight = "mediawidth-trimwidth"; }, 10,
         307, 200, 297},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PageGroups groups = Apply(Record(c.page, c.fill));
        const SourcePage& page = groups.GetPage(0, c.page);
        EXPECT_NEAR(page.trimRect.x, c.x, 1e-3);
        EXPECT_NEAR(page.trimRect.y, c.y, 1e-3);
        EXPECT_NEAR(page.trimRect.width, c.width, 1e-3);
        EXPECT_NEAR(page.trimRect.height, c.height, 1e-3);
        // The rounded copy has to follow the exact box, including the width of -10 that a right
        // margin beyond the media box leaves.
        EXPECT_NEAR(page.GetPageRect().width, c.width, 1e-3);
    }
}

TEST_F(TrimFormulas, BleedsTakeTheValueAsItComes)
{
    PageGroups groups = Apply(Record(1,
                                     [](StranaTrim& r)
                                     {
                                         // A negative bleed from a formula is kept, whereas a
                                         // bleed that shrinks because a trim edge moves stops at
                                         // 0.
                                         r.bleedLeft = "-2";
                                         r.bleedRight = "bleedright+1";
                                         // 10 - 3 = 7, both values taken from the page before the
                                         // record is applied.
                                         r.bleedTop = "trimtop-bleedtop";
                                         // Not a known variable, so the bleed from the file stays
                                         // at 3.
                                         r.bleedBottom = "bogus";
                                     }));
    const SourcePage& page = groups.GetPage(0, 1);
    EXPECT_NEAR(page.bleed.left, -2, 1e-3);
    EXPECT_NEAR(page.bleed.right, 4, 1e-3);
    EXPECT_NEAR(page.bleed.top, 7, 1e-3);
    EXPECT_NEAR(page.bleed.bottom, 3, 1e-3);
    EXPECT_NEAR(page.GetBoxMargins(true).left, -2, 1e-3);
    // Trim edges keep their place when only bleeds change.
    EXPECT_NEAR(page.trimRect.x, 10, 1e-3);
    EXPECT_TRUE(page.boxesDiffer);
}

TEST_F(TrimFormulas, FormulaUnitDiffersFromTheDocumentUnit)
{
    // The variables are handed to the formula in inches and the result comes
    // back in millimetres: 10 mm + 1 inch.
    PageGroups groups = Apply(Record(1,
                                     [](StranaTrim& r)
                                     {
                                         r.bleedLeft = "1";
                                         // 10 mm reach the formula as 0.3937 inch; 1.3937 inch
                                         // come back as 35.4 mm.
                                         r.trimLeft = "trimleft+1";
                                     }),
                              Mm, Inch);
    const SourcePage& page = groups.GetPage(0, 1);
    // The bleed is exactly the formula's inch. The trim edge moves in by 25.4 mm as well, but that
    // shift is not added to it.
    EXPECT_NEAR(page.bleed.left, 25.4, 1e-3);
    EXPECT_NEAR(page.trimRect.x, 35.4, 1e-3);
    EXPECT_NEAR(page.trimRect.width, 230 - 10 - 35.4, 1e-3);
}

TEST_F(TrimFormulas, RecordsForMissingPagesOrGroupsChangeNothing)
{
    // An index just past the two pages, a negative index, and a group that does not exist.
    for (const StranaTrim& record : {StranaTrim(0, 2), StranaTrim(0, -1), StranaTrim(5, 0)})
    {
        StranaTrim withFormula = record;
        withFormula.trimLeft = "50";
        withFormula.bleedLeft = "9";
        PageGroups groups = Apply(withFormula);
        for (int i = 0; i < 2; ++i)
        {
            const SourcePage& page = groups.GetPage(0, i);
            EXPECT_FALSE(page.boxesDiffer);
            EXPECT_NEAR(page.trimRect.x, i == 0 ? 0 : 10, 1e-3);
        }
        // Looking up group 5 must not create it.
        EXPECT_EQ(groups.GetGroupCount(), 1);
    }
}

TEST(TrimFormulaEvaluation, VariablesStandForTheirValues)
{
    TrimCont values;
    // Values go in through FormatValue, and the margins and bleeds through setters that take the
    // sides as left, right, top, bottom. So trimleft is -3, trimright 2.5 and trimbottom 1e6.
    values.mediaWidth = TrimCont::FormatValue(210);
    values.SetTrimMargins(FSides(-3, 2.5, 0, 1e6));
    values.SetBleeds(FSides(0.125, 0, 0, 0));
    struct Case
    {
        // The first case gives 210 - (-3) = 213, so a negative value has to act as one operand and
        // not as loose text after the minus sign. Two variables without an operator between them
        // do not evaluate, and a comma is read as a decimal point: -3 + 1.5 = -1.5.
        const char* formula;
        bool evaluates;
        double value;
    };
    const std::vector<Case> cases = {
        {"mediawidth-trimleft", true, 213}, // a negative value stays a negative number
        {"2*trimleft", true, -6},
        {"trimright*2", true, 5},
        {"trimbottom", true, 1e6},
        {"bleedleft*8", true, 1},
        {"trimleft trimleft", false, 0},
        {"bleedtop+q", false, 0},
        {"", false, 0},
        {"trimleft+1,5", true, -1.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.formula);
        // A marker value: when evaluation fails, the output must be left untouched rather than set
        // to 0.
        double out = 12345;
        EXPECT_EQ(EvaluateTrimFormula(out, c.formula, values, Mm, Mm), c.evaluates);
        EXPECT_NEAR(out, c.evaluates ? c.value : 12345, 1e-9);
    }
}

// A control file can write operands of a hundred digits; their products are
// no lengths, and a page must keep its trim and bleed rather than take them.
TEST_F(TrimFormulas, ValuesBeyondAnyLengthDoNotEvaluate)
{
    // big is 1e110, so the product of three is 1e330, beyond the largest double of about 1.8e308.
    // The formulas cover plus infinity, minus infinity, and their difference, which is not a
    // number at all.
    const std::string big = "1" + std::string(110, '0');
    const std::string infinite = big + "*" + big + "*" + big;
    const std::vector<std::string> formulas = {infinite, "-" + infinite,
                                               infinite + "-" + infinite};
    for (const std::string& formula : formulas)
    {
        SCOPED_TRACE(formula.substr(0, 20));
        double out = 12345;
        EXPECT_FALSE(EvaluateTrimFormula(out, wxString(formula), TrimCont(), Mm, Mm));
        EXPECT_EQ(out, 12345);

        PageGroups groups = Apply(Record(1,
                                         [&](StranaTrim& r)
                                         {
                                             r.trimLeft = formula;
                                             r.trimBottom = formula;
                                             r.bleedTop = formula;
                                         }));
        const SourcePage& page = groups.GetPage(0, 1);
        EXPECT_NEAR(page.trimRect.x, 10, 1e-3);
        EXPECT_NEAR(page.trimRect.width, 210, 1e-3);
        EXPECT_NEAR(page.trimRect.height, 297, 1e-3);
        EXPECT_NEAR(page.bleed.top, 3, 1e-3);
    }
    // Long operands that stay finite are still numbers.
    double out = 0;
    // The size of an operand alone is no reason to refuse: 1e110 / 1e110 is 1.
    EXPECT_TRUE(EvaluateTrimFormula(out, wxString(big + "/" + big), TrimCont(), Mm, Mm));
    EXPECT_NEAR(out, 1, 1e-9);
}

TEST(TrimFormulaList, KeepsOneRecordPerKeyInKeyOrder)
{
    TrimFormulaList list;
    // Inserted out of order on purpose, since the list itself has to sort by group and then by
    // page.
    for (auto [group, page] : {std::pair{1, 5}, {0, 7}, {1, 0}, {0, 2}})
    {
        StranaTrim record(group, page);
        // Each record carries its own key as text, so a later lookup can prove that it found the
        // right record and not just some record.
        record.trimTop = wxString::Format("%d.%d", group, page);
        list.Insert(record);
    }
    // Inserting an existing key replaces the whole record and does not merge it: the trim formula
    // "0.7" is gone afterwards, and the count stays at 4.
    StranaTrim replacement(0, 7);
    replacement.bleedTop = "x";
    list.Insert(replacement);

    ASSERT_EQ(list.GetCount(), 4u);
    const std::vector<std::pair<uint32_t, int32_t>> order = {{0, 2}, {0, 7}, {1, 0}, {1, 5}};
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        EXPECT_EQ(list.Item(i).groupId, order[i].first);
        EXPECT_EQ(list.Item(i).pageIndex, order[i].second);
    }
    ASSERT_NE(list.Find(0, 7), nullptr);
    EXPECT_EQ(list.Find(0, 7)->GetTrimFormula(0), "");
    EXPECT_EQ(list.Find(0, 7)->GetBleedFormula(0), "x");
    EXPECT_EQ(list.Find(0, 7)->GetBleedFormula(4), "");

    // The copy has to keep its four records while the original is cut down below.
    TrimFormulaList copy = list;
    EXPECT_TRUE(list.Remove(1, 0));
    EXPECT_FALSE(list.Remove(1, 0));
    // Drops the records of group 0 from page 3 on, so (0, 7) goes and (0, 2) stays. With (1, 0)
    // already removed, two records are left.
    list.RemoveFrom(0, 3);
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.Find(0, 7), nullptr);
    EXPECT_NE(list.Find(1, 5), nullptr);
    EXPECT_EQ(copy.GetCount(), 4u);
    EXPECT_EQ(copy.Find(1, 0)->GetTrimFormula(0), "1.0");
}

TEST(TrimFormulaList, SideCodesOfTheAccessors)
{
    StranaTrim record(0, 0);
    record.trimTop = "t";
    record.trimRight = "r";
    record.trimBottom = "b";
    record.trimLeft = "l";
    record.bleedLeft = "bl";
    // The side codes run clockwise from the top: 0 top, 1 right, 2 bottom, 3 left. Codes outside
    // that range give an empty formula.
    EXPECT_EQ(record.GetTrimFormula(0) + record.GetTrimFormula(1) + record.GetTrimFormula(2) +
                  record.GetTrimFormula(3),
              "trbl");
    EXPECT_EQ(record.GetTrimFormula(-1), "");
    EXPECT_EQ(record.GetBleedFormula(3), "bl");
    EXPECT_TRUE(record.HasFormula());
    EXPECT_FALSE(StranaTrim(0, 0).HasFormula());
    EXPECT_LT(CompareTrimFormulaKeys(StranaTrim(0, 400000), StranaTrim(1, 0)), 0);
}

TEST(TrimFormulaList, KeysOrderByGroupThenByPageWhateverTheirSize)
{
    // The extremes of the key type. Their difference does not fit into 32 bits, so a comparison by
    // subtraction would give the wrong sign.
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    constexpr int32_t Min = std::numeric_limits<int32_t>::min();
    struct Case
    {
        int32_t groupA, pageA, groupB, pageB;
        int order; // -1: a first, 0: same key, 1: b first
    };
    const Case cases[] = {
        // Within groups 0 to 29 and pages below a million.
        {0, 0, 0, 0, 0},
        {0, 999999, 1, 0, -1},
        {1, 0, 0, 999999, 1},
        {3, 4, 3, 5, -1},
        {29, 999999, 29, 999998, 1},
        {28, 999999, 29, 0, -1},
        {29, 999999, 29, 999999, 0},
        // A page index of a million or more stays inside its group: a
        // weighted sum calls the first pair equal and turns the second.
        {0, 1000000, 1, 0, -1},
        {0, 1000001, 1, 0, -1},
        {1, 0, 0, 2000000, 1},
        {5, Max, 6, 0, -1},
        // Sums that leave 32 bits: a group of 3000 and page differences of
        // the whole range.
        {3000, 0, 0, 0, 1},
        {0, Max, 0, Min, 1},
        {0, Min, 0, Max, -1},
        {Max, 0, Min, 0, 1},
        // Group ids are signed.
        {-1, 5, 0, 0, -1},
        {-1, 0, -2, 999999, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "(" << c.groupA << ", " << c.pageA << ") against ("
                                        << c.groupB << ", " << c.pageB << ")");
        const StranaTrim a(c.groupA, c.pageA);
        const StranaTrim b(c.groupB, c.pageB);
        const int ab = CompareTrimFormulaKeys(a, b);
        const int ba = CompareTrimFormulaKeys(b, a);
        // Callers may rely on the sign of the result but not its size, so it is reduced to -1, 0
        // or 1 before comparing.
        EXPECT_EQ((ab > 0) - (ab < 0), c.order);
        // Swapping the arguments must turn the sign around, otherwise sorting and lookup could
        // disagree about where a key belongs.
        EXPECT_EQ((ba > 0) - (ba < 0), -c.order);
    }
}

TEST(TrimFormulaList, PagesBeyondAMillionStayWithTheirGroup)
{
    // With a page weight of one million, (0, 1000000) and (1, 0) would share a key and one would
    // overwrite the other. The count of five shows that both are kept.
    TrimFormulaList list;
    for (auto [group, page] : {std::pair{1, 0}, {0, 1000000}, {0, 3}, {1, 1500000}, {0, 2500000}})
        list.Insert(StranaTrim(group, page));

    const std::vector<std::pair<uint32_t, int32_t>> order = {
        {0, 3}, {0, 1000000}, {0, 2500000}, {1, 0}, {1, 1500000}};
    ASSERT_EQ(list.GetCount(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
    {
        EXPECT_EQ(list.Item(i).groupId, order[i].first);
        EXPECT_EQ(list.Item(i).pageIndex, order[i].second);
    }
    EXPECT_NE(list.Find(0, 1000000), nullptr);
    EXPECT_NE(list.Find(1, 0), nullptr) << "group 1's first page is not taken for group 0's";

    // Dropping group 0's tail from page 4 on keeps group 1 whole.
    list.RemoveFrom(0, 4);
    ASSERT_EQ(list.GetCount(), 3u);
    EXPECT_NE(list.Find(0, 3), nullptr);
    EXPECT_NE(list.Find(1, 0), nullptr);
    EXPECT_NE(list.Find(1, 1500000), nullptr);
}
