// The first status field's text from its parts, and its cache.

#include "KitTestApp.h"
#include "MainFrameFixture.h"
#include "MainStatusText.h"

#include "CProstredi.h"
#include "DocumentData.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "PageStripWindow.h"
#include "TextTable.h"

#include <gtest/gtest.h>

namespace {

// Checks the status text at two levels. The first tests hand hand-made StatusInputs to
// BuildStatusText and StatusLine, so wording and caching are tested without a window. The last one
// opens a real frame, changes the document's page groups and the strip in front, and reads field 0
// back after UpdateStatusText.
class StatusTextTest : public ::testing::Test
{
protected:
    // The expected strings are the English ones, so the text table and the English file must be
    // loaded before any test of this suite runs.
    static void SetUpTestSuite()
    {
        BuildTextTable();
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    }
};

// The sheet is 320.0 x 450.5 so that one call covers both number forms: "320" without decimals and
// "450.5" with one.
StatusInputs Inputs(bool twoSided, int positions)
{
    StatusInputs in;
    in.mode = 2;
    in.unit = 1; // millimetres
    in.twoSided = twoSided;
    in.positions = positions;
    in.sheetWidth = 320.0;
    in.sheetHeight = 450.5;
    in.modeTip = "Standard mode, table layout";
    in.hasNavigator = true;
    return in;
}

// Spelled out here instead of taken from StatusSeparator(), so the expected texts also pin the
// separator itself.
const wxString Bullet = wxString(" ") + wxUniChar(0x2022) + " ";

} // namespace

TEST_F(StatusTextTest, PartsForOneAndTwoSidedImpositions)
{
    struct Case
    {
        const char* name;
        StatusInputs inputs;
        wxString expected;
    };
    StatusInputs rotating = Inputs(false, 4);
    rotating.autoRotate = true;
    StatusInputs linked = Inputs(false, 4);
    linked.linkText = "Linked files are fine";
    linked.hotFolderText = "Ready";
    StatusInputs mnemonics = Inputs(false, 1);
    mnemonics.modeTip = "&Standard mode";
    // Ends with a separator because the positions part always follows it in these cases.
    const wxString base = "Standard mode, table layout" + Bullet + "Sheet: 320 x 450.5 mm" + Bullet;
    const Case cases[] = {
        {"one-sided", Inputs(false, 4), base + "Positions: 4"},
        {"two-sided: the count for both sides", Inputs(true, 12), base + "Positions: 12 front, 12 back"},
        {"automatic rotation first", rotating, "Automatic rotation is on" + Bullet + base + "Positions: 4"},
        {"link status and hot-folder text each once", linked,
         base + "Positions: 4" + Bullet + "Linked files are fine" + Bullet + "Ready"},
        {"menu codes stripped", mnemonics,
         "Standard mode" + Bullet + "Sheet: 320 x 450.5 mm" + Bullet + "Positions: 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildStatusText(c.inputs), c.expected) << c.name;
}

TEST_F(StatusTextTest, RewrittenOnlyWhenAnInputChanges)
{
    StatusLine line;
    wxString text;
    const StatusInputs inputs = Inputs(true, 12);
    ASSERT_TRUE(line.Update(inputs, text));
    // Emptied so that the next check can show that an Update returning false leaves the caller's
    // text untouched.
    text.clear();
    EXPECT_FALSE(line.Update(inputs, text));
    EXPECT_TRUE(text.empty());

    // Each input that is part of the key, the sheet size or the key text.
    StatusInputs changed[6] = {inputs, inputs, inputs, inputs, inputs, inputs};
    changed[0].positions = 13;
    changed[1].twoSided = false;
    changed[2].sheetWidth = 321.0;
    changed[3].unit = 2;
    changed[4].hotFolderText = "Working";
    changed[5].linkText = "A linked file is missing";
    for (const StatusInputs& next : changed)
    {
        EXPECT_TRUE(line.Update(next, text));
        // Going back also counts as a change: the line compares with the inputs of the last call
        // only, not with earlier ones.
        EXPECT_TRUE(line.Update(inputs, text)); // and back
    }
    // A command that passed the dispatcher forces one rewrite.
    line.Invalidate();
    // The inputs equal those of the last call, so only Invalidate can make this return true; the
    // next call is quiet again.
    EXPECT_TRUE(line.Update(inputs, text));
    EXPECT_FALSE(line.Update(inputs, text));
}

// The frame's own status step, over the page groups of its document: the
// note shows while the group in view turns its pages by itself, the page
// strip in front naming that group before the document's current one.
namespace
{

class GroupStrip : public wxPanel, public PageStripWindow
{
public:
    // The group is a plain field, so the test can switch the group in view without making a new
    // strip.
    GroupStrip(wxWindow* parent, int32_t group) : wxPanel(parent), group(group) {}
    int32_t GetShownGroupId() const override { return group; }
    int32_t group;
};

class FrameStatusTextTest : public frame_test::FrameTest
{
};

} // namespace

TEST_F(FrameStatusTextTest, TheRotationNoteFollowsThePageGroupInView)
{
    OpenFrame();
    PageGroups& groups = static_cast<DocumentData&>(frame->GetController()->GetDocument()).GetOwnPageGroups();
    for (int32_t id : {0, 1})
        if (!groups.HasGroup(id))
            groups.AddGroup(id);
    groups.FindGroup(0).autoOrientMode = 0;
    groups.FindGroup(1).autoOrientMode = 2;
    // With the separator appended, StartsWith proves that the note is the first part and that
    // another part follows it.
    const wxString note = GetTextForKey("PAGES/AUTOROTENABLED") + StatusSeparator();
    auto shown = [this]
    {
        frame->UpdateStatusText();
        return frame->GetStatusText(0);
    };

    groups.SetCurrentGroupId(0);
    EXPECT_FALSE(shown().StartsWith(note));
    groups.SetCurrentGroupId(1);
    EXPECT_TRUE(shown().StartsWith(note)) << "the current group turns its pages";

    // The document's current group is still 1, which turns its pages; the strip's group 0 must
    // win, so the note goes.
    auto* strip = new GroupStrip(frame, 0);
    frame->SetCurrentPageStrip(strip);
    EXPECT_FALSE(shown().StartsWith(note)) << "the strip in front shows the other group";
    strip->group = 1;
    // The reverse mix: the document is on group 0, and the note can only come from the strip's
    // group 1.
    groups.SetCurrentGroupId(0);
    EXPECT_TRUE(shown().StartsWith(note));
    // Detached before Destroy so that the frame keeps no pointer to a deleted strip; the status
    // falls back to the document's group 0.
    frame->SetCurrentPageStrip(nullptr);
    strip->Destroy();
    EXPECT_FALSE(shown().StartsWith(note));
}
