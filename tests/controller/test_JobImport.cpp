// PDF and image files imported into page groups, with the engine's load
// command answered by a fake engine installed through the handler seam.

#include "CProstredi.h"
#include "CSkupMont.h"
#include "DocumentData.h"
#include "FakeSourceEngine.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

// Every test reaches the page groups and impositions through this unchecked cast, which holds only
// while the controller's document is a DocumentData.
DocumentData& Doc(CProstredi& c)
{
    return static_cast<DocumentData&>(c.GetDocument());
}

// "file#page" of every page of the group, in order.
std::string Pages(CProstredi& c, int groupId)
{
    // Each page ends with a blank, the last one too, so the expected strings end with one as well;
    // an empty group gives an empty string.
    std::string out;
    const PageGroup& group = Doc(c).GetOwnPageGroups().FindGroup(groupId);
    for (int i = 0; i < group.GetPageCount(); ++i)
        out += group.GetPage(i).GetFileName().ToStdString() + "#" +
               std::to_string(group.GetPage(i).GetPageNumber()) + " ";
    return out;
}

wxArrayString Names(std::initializer_list<const char*> names)
{
    wxArrayString out;
    for (const char* n : names)
        out.Add(wxString::FromUTF8(n));
    return out;
}

// One row holds the options for ImportFiles, the state before the call, and the group and page
// order that must result.
struct ImportCase
{
    const char* what;
    bool clearGroup;
    bool newGroup;
    // Zero-based index of the page the files go before, -1 for none: 2 puts them between old.pdf#2
    // and old.pdf#3.
    int insertAt;
    // Wins over a selection: with page 2 selected the files still go behind old.pdf#3.
    bool appendAtEnd;
    // Page 2 of the three existing pages is selected.
    bool selectSecond;
    int expectedGroup;
    const char* expectedPages;
};

TEST(JobImport, FilesGoIntoNewCurrentClearedInsertedAndAppendedGroups)
{
    // In each row a.pdf brings two pages and c.jpg one, in the order of the names. Without a new
    // group, a cleared group or a given place, a selected page decides the spot, and without a
    // selection the end does.
    const ImportCase cases[] = {
        {"new group", false, true, -1, false, false, 2, "a.pdf#1 a.pdf#2 c.jpg#1 "},
        {"cleared", true, false, -1, false, false, 1, "a.pdf#1 a.pdf#2 c.jpg#1 "},
        {"before the current page", false, false, 2, false, false, 1,
         "old.pdf#1 old.pdf#2 a.pdf#1 a.pdf#2 c.jpg#1 old.pdf#3 "},
        {"before the first selected page", false, false, -1, false, true, 1,
         "old.pdf#1 a.pdf#1 a.pdf#2 c.jpg#1 old.pdf#2 old.pdf#3 "},
        {"at the end though a page is selected", false, false, -1, true, true, 1,
         "old.pdf#1 old.pdf#2 old.pdf#3 a.pdf#1 a.pdf#2 c.jpg#1 "},
        {"at the end without a selection", false, false, -1, false, false, 1,
         "old.pdf#1 old.pdf#2 old.pdf#3 a.pdf#1 a.pdf#2 c.jpg#1 "},
    };
    for (const ImportCase& c : cases)
    {
        // Made anew for each row, so the request count below starts at zero.
        FakeEngine engine;
        CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
        PageGroups& groups = Doc(controller).GetOwnPageGroups();
        groups.AddGroup(0);
        groups.AddGroup(1);
        // Group 1 is current while group 0 stays empty, so files that ignored the current group
        // would be missing from the expected pages. A new group then gets id 2.
        groups.SetCurrentGroupId(1);
        for (int p = 1; p <= 3; ++p)
            groups.FindGroup(1).InsertPage(0, SourcePage(wxS("old.pdf"), p), p - 1);
        // Index 1 is the second page, old.pdf#2.
        if (c.selectSecond)
            groups.FindGroup(1).SelectPage(1, true, true, false);

        // A value no row expects, so a call that leaves the output unset is noticed.
        int groupId = -5;
        bool imported = false;
        EXPECT_TRUE(controller.ImportFiles(0, false, wxS("/in"), Names({"a.pdf", "c.jpg"}),
                                           c.clearGroup, c.newGroup, &groupId, &imported, false, -1,
                                           c.insertAt, c.appendAtEnd, false))
            << c.what;
        EXPECT_TRUE(imported) << c.what;
        EXPECT_EQ(groupId, c.expectedGroup) << c.what;
        EXPECT_EQ(Pages(controller, c.expectedGroup), c.expectedPages) << c.what;
        // Both files travel in a single request, not one each.
        ASSERT_EQ(engine.requests.size(), 1u) << c.what;
        EXPECT_EQ(engine.requests[0].folder, "/in");
        EXPECT_EQ(engine.requests[0].tags, std::vector<int32_t>{0}) << c.what;
        // The new group becomes the current one and the old group keeps its three pages.
        if (c.newGroup)
        {
            EXPECT_EQ(groups.GetCurrentGroupId(), 2);
            EXPECT_EQ(Pages(controller, 1), "old.pdf#1 old.pdf#2 old.pdf#3 ");
        }
    }
}

TEST(JobImport, SharedPagesAllImpositionsAndTargetGroupChooseKeysAndGroup)
{
    FakeEngine engine;
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    CSkupMont& job = Doc(controller).GetOwnSkupMont();
    const int second = job.AddMontaz(-1);
    // Makes the added imposition current, so its id differs from the first one's 0 and the key
    // lists below can tell them apart.
    job.SelectMontaz(second, false);
    PageGroups& groups = Doc(controller).GetOwnPageGroups();
    groups.AddGroup(0);

    // Every imposition of the job.
    int groupId = -1;
    // The second argument asks for all impositions, so the keys are 0 and the added id although
    // only one is current.
    ASSERT_TRUE(controller.ImportFiles(0, true, wxString(), Names({"b.pdf"}), false, false,
                                       &groupId, nullptr, true, -1, -1, false, false));
    EXPECT_EQ(engine.requests.back().tags, (std::vector<int32_t>{0, second}));
    // Files handed over with the command are passed on as such.
    EXPECT_EQ(engine.requests.back().flag, 1);

    // Pages shared by the whole job carry the job's key and the current id.
    controller.GetDocument().autofill = true;
    ASSERT_TRUE(controller.ImportFiles(0, false, wxString(), Names({"a.pdf"}), false, false,
                                       &groupId, nullptr, false, -1, -1, false, false));
    EXPECT_EQ(engine.requests.back().tags,
              (std::vector<int32_t>{DataProstredi::AutoFillTag, second}));

    // A target group that does not exist yet is made.
    ASSERT_TRUE(controller.ImportFiles(0, false, wxString(), Names({"c.jpg"}), false, false,
                                       &groupId, nullptr, false, 7, -1, false, true));
    EXPECT_EQ(groupId, 7);
    EXPECT_TRUE(groups.HasGroup(7));
    EXPECT_EQ(Pages(controller, 7), "c.jpg#1 ");
    // The two earlier imports went into group 0 one after the other; the files for group 7 left it
    // alone.
    EXPECT_EQ(Pages(controller, 0), "b.pdf#1 b.pdf#2 b.pdf#3 a.pdf#1 a.pdf#2 ");
}

TEST(JobImport, FreshGroupResetsAutomaticPositionSizes)
{
    FakeEngine engine;
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    Montaz& imposition = *Doc(controller).GetOwnSkupMont().GetCurrentMontaz();
    imposition.autosizepos = true;
    // Gives each position a size that must shrink, so a position left alone by the import fails
    // the checks below.
    for (unsigned i = 0; i < imposition.GetPositionCount(); ++i)
        imposition.positions[i].SetSize(FPoint(210.0, 297.0));
    // With no positions both loops would pass without checking anything.
    ASSERT_GT(imposition.GetPositionCount(), 0u);

    // Both outputs may be null when the caller does not want them.
    ASSERT_TRUE(controller.ImportFiles(0, false, wxString(), Names({"a.pdf"}), false, true, nullptr,
                                       nullptr, false, -1, -1, false, false));
    for (unsigned i = 0; i < imposition.GetPositionCount(); ++i)
    {
        EXPECT_LT(imposition.positions[i].GetSize().x, 210.0);
        EXPECT_LT(imposition.positions[i].GetSize().y, 297.0);
    }
}

TEST(JobImport, NothingReadOrNothingNamedFails)
{
    FakeEngine engine;
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    // The group exists, so a failure below comes from the files and not from a missing target.
    Doc(controller).GetOwnPageGroups().AddGroup(0);
    bool imported = false;
    EXPECT_FALSE(controller.ImportFiles(0, false, wxString(), wxArrayString(), false, false,
                                        nullptr, &imported, false, -1, -1, false, false));
    // An empty list is refused before the engine is asked.
    EXPECT_TRUE(engine.requests.empty());
    // A file is named this time, but no page comes of it: the call fails, imported stays false and
    // the group stays empty.
    EXPECT_FALSE(controller.ImportFiles(0, false, wxString(), Names({"broken.pdf"}), false, false,
                                        nullptr, &imported, false, -1, -1, false, false));
    EXPECT_FALSE(imported);
    EXPECT_EQ(Pages(controller, 0), "");

    // Without an engine nothing can be read either.
    SetLoadSourceFilesHandler(nullptr);
    // The tests above import a.pdf with success; here only the handler is missing.
    EXPECT_FALSE(controller.ImportFiles(0, false, wxString(), Names({"a.pdf"}), false, false,
                                        nullptr, &imported, false, -1, -1, false, false));
    EXPECT_FALSE(imported);
}

} // namespace
