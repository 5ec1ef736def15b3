#include "ErrorMessages.h"
#include "JobNavigation.h"
#include "SheetFixture.h"
#include "TextTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace sheet_test;

// The repeat, booklet, cut-stack, folding and job-wide codes of the page
// group and layout check, one setting at a time.
namespace
{

std::vector<Montaz*> jobOrder;

std::vector<Montaz*> LookupJob(const DataProstredi*)
{
    return jobOrder;
}

class PreflightLayout : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        SetJobOrderLookup(&LookupJob);
    }
    static void TearDownTestSuite() { SetJobOrderLookup(nullptr); }

    // Two positions of 100 x 60 points, fronts pages 0 and 1, backs 2 and
    // 3 of group 0, which holds pages 1-4 of one file assigned to the
    // imposition.
    void MakeNUp()
    {
        document.groups.RemoveAllGroups(false);
        document.groups.AddGroup(0);
        document.AddPages(4, 100, 60);
        montaz = MakeGrid(&document, {10, 110}, {10}, 100, 60);
        for (unsigned i = 0; i < 2; ++i)
        {
            montaz->positions[i].pospagefront = static_cast<int>(i);
            montaz->positions[i].pospageback = static_cast<int>(2 + i);
        }
        PageGroup& group = document.groups.FindGroup(0);
        for (int i = 0; i < group.GetPageCount(); ++i)
        {
            group.GetPageAt(i)->pageNumber = i + 1;
            group.GetPageAt(i)->SetTag(true, montaz->GetPageAssignKey());
        }
        group.InvalidateFilter();
    }

    // The same as a booklet spread: the front shows the last page (from
    // the end) left and the first right, the back the second left and the
    // second to last right.
    void MakeBooklet()
    {
        MakeNUp();
        montaz->impotype = 1;
        montaz->subtype = 0;
        Pozice& left = montaz->positions[0];
        Pozice& right = montaz->positions[1];
        left.pospagefront = 0;
        left.posfrontfromend = true;
        right.pospagefront = 0;
        left.pospageback = 1;
        right.pospageback = 1;
        right.posbackfromend = true;
    }

    static void RepeatOn(Montaz& m)
    {
        m.repeat = true;
        m.layoutflags[2] = true; // the layout pass found repeat available
    }

    PagesDocument document;
    std::unique_ptr<Montaz> montaz;
    std::unique_ptr<Montaz> other;
};

struct LayoutCase
{
    const char* name;
    bool booklet;
    std::function<void()> change;
    std::vector<int> codes;
};

TEST_F(PreflightLayout, EachLayoutSettingGivesItsCode)
{
    const auto repeatedPage = [this]()
    { document.groups.FindGroup(0).GetPageAt(2)->repeatCount = 2; };
    const std::vector<LayoutCase> cases = {
        {"clean n-up", false, [] {}, {21}},
        {"clean booklet", true, [] {}, {21}},
        {"repeat from the beginning",
         false,
         [this]
         {
             RepeatOn(*montaz);
             montaz->repeatfrombegin = true;
         },
         {21, 24}},
        {"repeat", false, [this] { RepeatOn(*montaz); }, {21, 25}},
        // Repeat is not offered by the layout pass: nothing said.
        {"repeat not available", false, [this] { montaz->repeat = true; }, {21}},
        {"repeat across the job",
         false,
         [this]
         {
             RepeatOn(*montaz);
             document.autofill = true;
             jobOrder = {montaz.get()};
         },
         {21, 25, 26}},
        {"repeated page in a booklet", true, repeatedPage, {21, 22, 23, 29}},
        {"repeated page and repeat",
         false,
         [this, repeatedPage]
         {
             repeatedPage();
             RepeatOn(*montaz);
         },
         {21, 22, 23, 25, 30}},
        // No position side counts from the end.
        {"booklet without pages from the end",
         true,
         [this]
         {
             montaz->positions[0].posfrontfromend = false;
             montaz->positions[0].pospagefront = 2;
             montaz->positions[1].posbackfromend = false;
             montaz->positions[1].pospageback = 3;
         },
         {21, 32}},
        {"equal positions and repeat",
         false,
         [this]
         {
             montaz->positions[1].pospagefront = 0;
             RepeatOn(*montaz);
         },
         {21, 25, 31, 34}},
        // Page numbers count from 0: page 4 of a group of 4 does not exist.
        {"identical back beyond the group",
         false,
         [this]
         {
             montaz->identbackavailable = true;
             montaz->identback = 3;
             montaz->identbackno = 4;
         },
         {21, 36}},
        {"identical back within the group",
         false,
         [this]
         {
             montaz->identbackavailable = true;
             montaz->identback = 3;
             montaz->identbackno = 3;
         },
         {21}},
        {"impositions of different kinds across the job",
         false,
         [this]
         {
             document.autofill = true;
             other = std::make_unique<Montaz>(*montaz);
             other->impotype = 1;
             jobOrder = {montaz.get(), other.get()};
         },
         {21, 37}},
        // Across the job the identical back is the job's, kept by its
        // first imposition: what the others store themselves does not
        // count, so the settings cannot differ.
        {"identical backs stored differently across the job",
         false,
         [this]
         {
             document.autofill = true;
             montaz->identbackavailable = true;
             montaz->identback = 1;
             other = std::make_unique<Montaz>(*montaz);
             other->identbackavailable = false;
             other->identback = 3;
             other->identbackno = 2;
             jobOrder = {montaz.get(), other.get()};
         },
         {21}},
        {"imposition error across the job",
         false,
         [this]
         {
             document.autofill = true;
             other = std::make_unique<Montaz>(*montaz);
             other->layouterror = true;
             jobOrder = {montaz.get(), other.get()};
         },
         {21, 40}},
        {"cut stack with work and turn",
         false,
         [this]
         {
             document.SetMode(4, false);
             montaz->onesided = true;
             montaz->autofillpos = true;
             montaz->workturn = 2;
             montaz->impocutstack = true;
         },
         {21, 38}},
        {"cut stack of a cross-folded booklet",
         true,
         [this]
         {
             montaz->impocutstack = true;
             montaz->crossfold = true;
             montaz->autofillpos = true;
         },
         {21, 42}},
        {"calendar folded together",
         true,
         [this]
         {
             montaz->subtype = 1;
             montaz->foldedtogether = true;
             montaz->foldedpart = true;
         },
         {21, 43}},
        // Every front counted from the start shows page 0: folding changes
        // nothing.
        {"booklet folded together, one page",
         true,
         [this]
         {
             montaz->foldedtogether = true;
             montaz->foldedpart = true;
             montaz->autofillpos = true;
         },
         {21, 44}},
        {"booklet of two positions folded together",
         true,
         [this]
         {
             montaz->foldedtogether = true;
             montaz->foldedpart = true;
             montaz->autofillpos = false;
         },
         {21, 45}},
        // Not balanced: the sheets do not fold together.
        {"booklet folded together, unbalanced",
         true,
         [this]
         {
             montaz->foldedtogether = true;
             montaz->autofillpos = false;
         },
         {21}},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        document.autofill = false;
        document.SetMode(1, false);
        jobOrder.clear();
        if (c.booklet)
            MakeBooklet();
        else
            MakeNUp();
        c.change();
        ErrorMessages list(nullptr);
        montaz->CheckPagesAndLayout(list, document.groups, nullptr);
        std::vector<int> codes;
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            codes.push_back(list.Item(i).code);
        EXPECT_EQ(codes, c.codes);
    }
    jobOrder.clear();
}

TEST_F(PreflightLayout, RepeatAfterAGapInTheNumbering)
{
    MakeNUp();
    RepeatOn(*montaz);
    ErrorMessages list(nullptr);
    // The sheet check ran first and found a gap in the page numbers.
    list.Add(13, GetTextForKey(wxS("CHECKMESS/SKIPPAGES")), nullptr, 0, nullptr, false);
    montaz->CheckPagesAndLayout(list, document.groups, nullptr);
    std::vector<int> codes;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        codes.push_back(list.Item(i).code);
    EXPECT_EQ(codes, (std::vector<int>{13, 21, 25, 35}));
}

} // namespace
