/*
 * Packs pages into drag records and unpacks them again, feeds such records and file lists to a
 * drop target, and opens the editor in which a page number is typed. For the target tests a
 * fixture builds a frame, a recording window and a target whose data the test fills in. Calls to
 * OnDragOver, OnLeave and OnData then play a drag in the order the toolkit would make them, and
 * the window's lists show what got through. The target remembers a drag's first point between
 * those calls, so their order matters.
 */
#include "DataVstup.h"
#include "KitEvents.h"
#include "PageDrag.h"
#include "TextTable.h"
#include "WindowRegistry.h"

#include "CanvasTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <wx/frame.h>

// The page drag record, a page strip window's drop target and the page
// number editor. The toolkit hands a drop target its data only during a
// real drag, so the targets here take their data from the test instead.
namespace
{
// Registered while statics are initialised, so the environment is set up before the first test
// runs. GoogleTest owns the object and deletes it; the pointer here must not be deleted.
const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new canvas_test::CanvasEnvironment("pagedrag", false));

using Bytes = std::vector<int>;

// Widens each byte to an int, so a mismatch prints as plain numbers and the expected lists can be
// written as int literals.
Bytes BytesOf(const unsigned char* data, std::size_t size)
{
    return Bytes(data, data + size);
}

TEST(PageDragRecord, TwelveLittleEndianBytesWithZerosAtTheEnd)
{
    struct Case
    {
        int32_t page;
        int32_t group;
        bool fromCanvas;
        Bytes bytes;
    };
    // Bytes 0 to 3 hold the page, 4 to 7 the group, 8 the canvas flag, and 9 to 11 stay zero.
    // Group 258 is 0x0102, low byte first 2, 1, 0, 0; a -1 is four times 255.
    const Case cases[] = {
        {3, 2, true, {3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}},
        {-1, -1, false, {255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0}},
        {0x01020304, 258, false, {4, 3, 2, 1, 2, 1, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const wxStranaObject::Record record =
            wxStranaObject::MakeRecord(c.page, c.group, c.fromCanvas);
        EXPECT_EQ(BytesOf(record.data(), record.size()), c.bytes) << c.page;

        // What a receiver reads it sends on unchanged.
        wxStranaObject object(nullptr);
        ASSERT_TRUE(object.SetData(record.size(), record.data()));
        EXPECT_EQ(object.GetPage(), c.page);
        EXPECT_EQ(object.GetGroup(), c.group);
        EXPECT_EQ(object.IsFromCanvas(), c.fromCanvas);
        ASSERT_EQ(object.GetDataSize(), 12u);
        unsigned char out[12];
        // Filled with a pattern first, so a byte that GetDataHere leaves unwritten, such as one of
        // the three zeros at the end, fails the comparison.
        std::memset(out, 0xAA, sizeof out);
        ASSERT_TRUE(object.GetDataHere(out));
        EXPECT_EQ(BytesOf(out, sizeof out), c.bytes) << c.page;
    }
}

// Nine bytes are the page, the group and the flag. Eight hold a whole page and group, yet nothing
// is taken over from them: the page stays -1 and does not become 7.
TEST(PageDragRecord, ABlockShorterThanNineBytesIsRefused)
{
    const wxStranaObject::Record record = wxStranaObject::MakeRecord(7, 1, true);
    wxStranaObject object(nullptr);
    EXPECT_FALSE(object.SetData(8, record.data()));
    EXPECT_EQ(object.GetPage(), -1);
    EXPECT_EQ(object.GetGroup(), -1);
    EXPECT_FALSE(object.IsFromCanvas());
    // The three unused bytes are not needed.
    EXPECT_TRUE(object.SetData(9, record.data()));
    EXPECT_EQ(object.GetPage(), 7);
    EXPECT_TRUE(object.IsFromCanvas());
}

// A page strip window that records what its drop target hands it.
class StripWindow : public wxWindow, public PageDropWindow
{
public:
    explicit StripWindow(wxWindow* parent) : wxWindow(parent, wxID_ANY) {}
    // Agrees to each move, so a wxDragNone in the tests comes from the target and not from this
    // window.
    wxDragResult PageDragOver(const wxPoint&, bool moved) override
    {
        movedFlags.push_back(moved);
        return wxDragMove;
    }
    void DropPage(const wxPoint& point, wxStranaObject& data) override
    {
        pageDrops.push_back(point);
        droppedPages.push_back(data.GetPage());
    }
    void DropFiles(const wxPoint& point, const wxArrayString& files) override
    {
        fileDrops.push_back(point);
        droppedFiles = files;
    }

    std::vector<bool> movedFlags;
    std::vector<wxPoint> pageDrops;
    std::vector<int> droppedPages;
    std::vector<wxPoint> fileDrops;
    wxArrayString droppedFiles;
};

// The strip's target with the dragged data given by the test.
class GivenDataTarget : public wxStranaTarget
{
public:
    using wxStranaTarget::wxStranaTarget;
    // Stands in for the toolkit's transfer: a page wins over files, and with neither set it fails,
    // which OnData has to answer with wxDragNone.
    bool GetData() override
    {
        if (!page.empty())
            return GetDragData().SetData(wxStranaObject::Format(), page.size(), page.data());
        if (!uris.empty())
            return GetDragData().SetData(wxDataFormat(wxDF_FILENAME), uris.size(), uris.data());
        return false;
    }
    std::vector<unsigned char> page;
    std::string uris;
};

class StripTargetTest : public ::testing::Test
{
protected:
    StripTargetTest()
        : frame(new wxFrame(nullptr, wxID_ANY, wxS("strip"), wxPoint(0, 0), wxSize(300, 200),
                            wxFRAME_NO_TASKBAR | wxBORDER_NONE)),
          window(new StripWindow(frame))
    {
        // The window owns its target.
        target = new GivenDataTarget(window);
        window->SetDropTarget(target);
    }
    // Destroying the frame takes its child window along, and with the window the target.
    ~StripTargetTest() override { frame->Destroy(); }

    void GivePage(int page)
    {
        const wxStranaObject::Record record = wxStranaObject::MakeRecord(page, 0, false);
        target->page.assign(record.begin(), record.end());
        target->uris.clear();
    }

    wxFrame* frame;
    StripWindow* window;
    GivenDataTarget* target = nullptr;
};

TEST_F(StripTargetTest, APageLetGoWhereItsDragBeganStaysWhereItWas)
{
    GivePage(4);
    // A drag that begins in the window and is let go where it began.
    target->OnDragOver(10, 10, wxDragMove);
    target->OnDragOver(10, 10, wxDragMove);
    // The drop point equals the drag's first point, so the target refuses before the window hears
    // of it.
    EXPECT_EQ(target->OnData(10, 10, wxDragMove), wxDragNone);
    EXPECT_TRUE(window->pageDrops.empty());

    // The next drag starts its own guard: moved only once it left its
    // first point, and the drop point counts against that one.
    target->OnDragOver(40, 30, wxDragMove);
    target->OnDragOver(12, 10, wxDragMove);
    target->OnDragOver(40, 30, wxDragMove);
    // Two flags from the first drag, three from the second. That one starts at (40, 30), has moved
    // at (12, 10), and still counts as moved back at (40, 30): once set, the flag holds until the
    // drag ends.
    EXPECT_EQ(window->movedFlags, (std::vector<bool>{false, false, false, true, true}));
    EXPECT_EQ(target->OnData(10, 10, wxDragMove), wxDragMove);
    ASSERT_EQ(window->pageDrops.size(), 1u);
    EXPECT_EQ(window->pageDrops[0], wxPoint(10, 10));
    EXPECT_EQ(window->droppedPages[0], 4);
}

TEST_F(StripTargetTest, LeavingTheWindowEndsTheDragsGuard)
{
    GivePage(2);
    target->OnDragOver(10, 10, wxDragMove);
    target->OnDragOver(50, 10, wxDragMove);
    target->OnLeave();
    // Back again with a drag first seen elsewhere: the old start point
    // means nothing to it.
    target->OnDragOver(60, 20, wxDragMove);
    EXPECT_FALSE(window->movedFlags.back());
    // (10, 10) was the first point before the pointer left. The guard now holds (60, 20), so the
    // drop is accepted.
    EXPECT_EQ(target->OnData(10, 10, wxDragMove), wxDragMove);
    EXPECT_EQ(window->pageDrops.size(), 1u);
}

TEST_F(StripTargetTest, FilesGoToTheWindowsFileDropAndMissingDataIsRefused)
{
    // A URI list, each entry ended by CR LF; the window gets plain paths without the scheme.
    target->uris = "file:///jobs/a.pdf\r\nfile:///jobs/b.pdf\r\n";
    EXPECT_EQ(target->OnData(5, 6, wxDragCopy), wxDragCopy);
    ASSERT_EQ(window->fileDrops.size(), 1u);
    EXPECT_EQ(window->fileDrops[0], wxPoint(5, 6));
    ASSERT_EQ(window->droppedFiles.size(), 2u);
    EXPECT_EQ(window->droppedFiles[0], wxS("/jobs/a.pdf"));
    EXPECT_EQ(window->droppedFiles[1], wxS("/jobs/b.pdf"));

    target->uris.clear();
    EXPECT_EQ(target->OnData(5, 6, wxDragCopy), wxDragNone);
    EXPECT_TRUE(window->pageDrops.empty());
    EXPECT_EQ(window->fileDrops.size(), 1u);
}

TEST_F(StripTargetTest, AWindowThatTakesNoDropsRefusesThem)
{
    auto* plain = new wxWindow(frame, wxID_ANY);
    auto* plainTarget = new GivenDataTarget(plain);
    plain->SetDropTarget(plainTarget);
    const wxStranaObject::Record record = wxStranaObject::MakeRecord(1, 0, false);
    plainTarget->page.assign(record.begin(), record.end());
    // A plain wxWindow is no PageDropWindow. The drop below lies away from this point, so its
    // refusal cannot come from the guard against dropping at the start.
    EXPECT_EQ(plainTarget->OnDragOver(3, 3, wxDragMove), wxDragNone);
    EXPECT_EQ(plainTarget->OnData(30, 3, wxDragMove), wxDragNone);
}

TEST(PageNumberEditor, ShowsTheListLetterAndNumber)
{
    struct Case
    {
        int group;
        int number;
        const char* text;
    };
    // Group 0 gives A and 1 gives B; group -1 leaves the letter out. A number of zero or less
    // gives an empty text whatever the group.
    const Case cases[] = {
        {0, 5, "A5"}, {1, 12, "B12"}, {-1, 7, "7"}, {0, 0, ""}, {2, -3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxStranaVstup::FormatNumber(c.group, c.number), wxString::FromUTF8(c.text))
            << c.group << " " << c.number;
}

TEST(PageNumberEditor, OpensSelectedAndHandsBackThePositionAndSide)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxS("editor"), wxPoint(0, 0), wxSize(300, 200),
                                 wxFRAME_NO_TASKBAR | wxBORDER_NONE);
    frame->Show();
    std::vector<DataVstup> handed;
    frame->Bind(wxEVT_INPLACE_EDIT_DONE,
                [&](wxCommandEvent& event)
                {
                    // Copies the record while the event is being handled, so the checks below do
                    // not depend on how long the sender keeps it.
                    if (auto* record = dynamic_cast<DataVstup*>(event.GetClientObject()))
                        handed.push_back(*record);
                });
    auto* editor = new wxStranaVstup(frame, 0, wxPoint(150, 100), 0, 5, 3, true);
    EXPECT_EQ(editor->GetValue(), wxS("A5"));
    long from = -1;
    long to = -1;
    editor->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 2);
    EXPECT_EQ(editor->GetId(), 7362);
    EXPECT_EQ(LookupWindow(7362), editor);
    EXPECT_EQ(editor->GetToolTipText(), GetTextForKey(wxS("INFO/NUMBERTIP")));

    // ChangeValue sends no text event, so the one record expected below comes from Commit. The
    // text is handed back as typed, letter included.
    editor->ChangeValue(wxS("B9"));
    editor->Commit();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].GetText(), wxS("B9"));
    EXPECT_EQ(handed[0].GetKind(), 0) << "a page typed for one position side";
    EXPECT_EQ(handed[0].GetValue(), 3) << "the position";
    EXPECT_TRUE(handed[0].GetFlag());

    auto* empty = new wxStranaVstup(frame, 0, wxPoint(150, 100), 0, 0, 1, false);
    EXPECT_TRUE(empty->GetValue().empty());
    frame->Destroy();
}
} // namespace
