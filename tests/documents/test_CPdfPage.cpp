// Mark pages: their block in job data files, comparison, sizing, the boxes
// the engine reads from a PDF, and the stamps that tell a changed or missing
// file.

#include "Barva.h"
#include "CPdfPage.h"
#include "CommandSink.h"
#include "FileStamp.h"
#include "HostModifiedList.h"
#include "HostServices.h"
#include "LengthUnit.h"
#include "PdfSoubory.h"
#include "VDataFile.h"
#include "XDataFile.h"

#include "RecordingCommandSink.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <podofo/podofo.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/init.h>

namespace
{

// Keeps the toolkit initialised for the whole run. A fatal failure in SetUp makes GoogleTest skip
// the tests instead of running them without the toolkit.
class WxEnvironment : public testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(wxInitialize()); }
    void TearDown() override { wxUninitialize(); }
};

// The pointer exists only for the registration that its initialiser performs. GoogleTest owns and
// deletes the environment.
[[maybe_unused]] testing::Environment* const CPdfPageEnvironment =
    testing::AddGlobalTestEnvironment(new WxEnvironment);

// Unit codes as SetPageBoxes and ConvertUnits take them. PtInMm is 25.4 / 72, the millimetres in
// one point.
constexpr int Mm = 1;
constexpr int Pt = 5;
constexpr double PtInMm = 0.3527777777777778;
// The literal does not fit a signed int, hence the cast; block tags are passed as int.
constexpr int MarksBlock = static_cast<int>(0x8000000Cu);
// A value of the marks block written after its pages, to see where a read
// of the pages left the reading position.
constexpr int TagAfterPages = 121;

// 16.16 fixed point: 20 points become 20 * 65536 = 1310720. Rounding to nearest keeps negative and
// positive values symmetric. The result fits int32_t only for values below 32768 points.
int32_t Fixed(double points)
{
    return static_cast<int32_t>(std::lround(points * 65536.0));
}

// A page as a mark would hold it after the engine read it and the user
// sized it: every stored member away from its default.
CPdfPage SamplePage()
{
    // Tests rely on single values in here: the comparison test changes them one by one, and others
    // start from this page to see whether a load or a check overwrites or resets them.
    CPdfPage page;
    // Not part of the stored block. It is false here so that a loaded page, which comes back with
    // true, shows the difference.
    page.available = false;
    page.scale = 0.75;
    page.rotation = 3;
    page.fileRotation = 2;
    page.bleeds = FSides(3.0, 2.5, 1.25, 0.5);
    // PDF coordinates grow upwards, so top (730) is larger than bottom (30).
    page.trimBox = ARect(Fixed(20), Fixed(730), Fixed(520), Fixed(30));
    page.contentBox = FRect();
    // The trim box above in millimetres: 20 pt * 0.352777 = 7.0555, 730 pt = 257.5277, and the
    // size of 500 x 700 pt = 176.3888 x 246.9444. As in the crop box, y is the upper edge.
    page.contentBox.x = 7.055555;
    page.contentBox.y = 257.527777;
    page.contentBox.width = 176.388888;
    page.contentBox.height = 246.944444;
    page.cropBox.x = 0.0;
    page.cropBox.y = 800.0;
    page.cropBox.width = 600.0;
    page.cropBox.height = 800.0;
    page.mediaBox = ARect(Fixed(0), Fixed(800), Fixed(600), Fixed(0));
    page.filePath = wxS("/jobs/Marks/Ränder strip.pdf");
    page.pageFieldName = wxS("Sheet page");
    page.pageNumber = 4;
    page.pageCount = 9;
    // Time and size both lie above 2^32 (4294967296), so a value cut to 32 bits on the way through
    // the file would show.
    page.fileTime = 1786000000123;
    page.fileSize = 5000000000ull;
    page.fileType = 0;
    page.colours.entries.Add(Barva(wxS("Gold"), 0.0, 0.2, 0.9, 0.1, 1.0));
    page.colours.entries.Add(Barva(wxS("PANTONE 286 C"), 1.0, 0.6, 0.0, 0.0, 1.0));
    return page;
}

// Every member the block stores, compared exactly.
void ExpectSameStored(const CPdfPage& read, const CPdfPage& written)
{
    // The available flag is left out of the comparisons because the block does not carry it.
    EXPECT_EQ(read.rotation, written.rotation);
    EXPECT_EQ(read.bleeds.left, written.bleeds.left);
    EXPECT_EQ(read.bleeds.right, written.bleeds.right);
    EXPECT_EQ(read.bleeds.top, written.bleeds.top);
    EXPECT_EQ(read.bleeds.bottom, written.bleeds.bottom);
    EXPECT_EQ(read.trimBox.left, written.trimBox.left);
    EXPECT_EQ(read.trimBox.top, written.trimBox.top);
    EXPECT_EQ(read.trimBox.right, written.trimBox.right);
    EXPECT_EQ(read.trimBox.bottom, written.trimBox.bottom);
    EXPECT_EQ(read.cropBox.x, written.cropBox.x);
    EXPECT_EQ(read.cropBox.y, written.cropBox.y);
    EXPECT_EQ(read.cropBox.width, written.cropBox.width);
    EXPECT_EQ(read.cropBox.height, written.cropBox.height);
    EXPECT_EQ(read.fileRotation, written.fileRotation);
    EXPECT_EQ(read.mediaBox.left, written.mediaBox.left);
    EXPECT_EQ(read.mediaBox.top, written.mediaBox.top);
    EXPECT_EQ(read.mediaBox.right, written.mediaBox.right);
    EXPECT_EQ(read.mediaBox.bottom, written.mediaBox.bottom);
    // The content box is stored by its edges.
    EXPECT_NEAR(read.contentBox.x, written.contentBox.x, 1e-12);
    EXPECT_NEAR(read.contentBox.y, written.contentBox.y, 1e-12);
    // The width is worked out again as right edge minus left edge, which can lose the last bits of
    // the double. That is why width and height get a wider tolerance than x and y.
    EXPECT_NEAR(read.contentBox.width, written.contentBox.width, 1e-9);
    EXPECT_NEAR(read.contentBox.height, written.contentBox.height, 1e-9);
    EXPECT_EQ(read.pageNumber, written.pageNumber);
    EXPECT_EQ(read.filePath, written.filePath);
    EXPECT_EQ(read.pageCount, written.pageCount);
    EXPECT_EQ(read.fileTime, written.fileTime);
    EXPECT_EQ(read.fileSize, written.fileSize);
    EXPECT_EQ(read.fileType, written.fileType);
    EXPECT_EQ(read.scale, written.scale);
    EXPECT_EQ(read.pageFieldName, written.pageFieldName);
    // Fatal, because the loop below uses the written count to index the read list. It leaves only
    // this helper; the calling test goes on.
    ASSERT_EQ(read.colours.GetCount(), written.colours.GetCount());
    for (int i = 0; i < static_cast<int>(written.colours.GetCount()); ++i)
        EXPECT_EQ(read.colours.GetSeparationNameAt(i), written.colours.GetSeparationNameAt(i));
    EXPECT_TRUE(read.IsEqual(written));
}

// Shared by the tests that need real files: it writes job data files and PDFs into a temporary
// folder and clears the program-wide state that a test may have set.
class PdfPageFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        // PoDoFo's logging switches are static and hold for the whole process, so they are set
        // here and need no restoring.
        PoDoFo::PdfError::EnableLogging(false);
        PoDoFo::PdfError::EnableDebug(false);
    }
    void TearDown() override
    {
        // A handler may capture locals of the test body by reference. Those are gone once the body
        // ends, so the handler must not stay installed for the next test. The list of files
        // modified in the host is global in the same way.
        SetRequestorErrorHandler(nullptr);
        ClearModifiedInHost();
    }

    // Writes the marks block with fill inside and a value after it.
    template <typename File>
    wxString WriteMarks(const wxString& name, const std::function<void(DataFile&)>& fill)
    {
        const wxString path = m_folder.File(name);
        File file(path, true);
        EXPECT_TRUE(file.IsUsable());
        // A string put under a block tag opens a block of that name; it stays open until the
        // matching EndBlock after fill. fill must therefore close the blocks it opens itself.
        file.PutString(wxS("marks"), MarksBlock);
        fill(file);
        file.PutUInt(77, TagAfterPages);
        file.EndBlock();
        // Closing is checked because a file that was not completely written would make the later
        // reading checks meaningless.
        EXPECT_TRUE(file.Close());
        return path;
    }

    static bool EnterMarks(DataFile& file)
    {
        // Steps into the marks block, where the page blocks lie. It has to succeed before a page
        // is loaded, since Load searches from the current reading position.
        wxString name;
        return file.FindStringQuiet(name, MarksBlock, true) && name == wxS("marks");
    }

    wxString MakePdf(const std::string& name, int pageCount, int rotateDegrees = 0)
    {
        PoDoFo::PdfMemDocument document;
        for (int i = 0; i < pageCount; ++i)
        {
            PoDoFo::PdfPage* page = document.CreatePage(PoDoFo::PdfRect(0, 0, 600, 800));
            SetBox(page, "TrimBox", PoDoFo::PdfRect(20, 30, 500, 700));
            SetBox(page, "BleedBox", PoDoFo::PdfRect(10, 20, 505, 720));
            if (rotateDegrees != 0)
                page->GetObject()->GetDictionary().AddKey(
                    PoDoFo::PdfName("Rotate"),
                    PoDoFo::PdfVariant(static_cast<PoDoFo::pdf_int64>(rotateDegrees)));
        }
        // An existing file of that name is replaced; the test of changed files uses this to swap a
        // PDF under the same path.
        const wxString path = m_folder.File(wxString::FromUTF8(name));
        document.Write(path.fn_str().data());
        return path;
    }

    static void SetBox(PoDoFo::PdfPage* page, const char* key, const PoDoFo::PdfRect& box)
    {
        // CreatePage takes only the media box. The other boxes are added as entries in the page's
        // dictionary, in the array form that ToVariant produces.
        PoDoFo::PdfVariant value;
        box.ToVariant(value);
        page->GetObject()->GetDictionary().AddKey(PoDoFo::PdfName(key), value);
    }

    static void MoveFileTime(const wxString& path, int seconds)
    {
        const std::filesystem::path file(path.fn_str().data());
        // Moves the time relative to its present value, so a shift by 10 and then by -10 gives the
        // original time back exactly.
        std::filesystem::last_write_time(
            file, std::filesystem::last_write_time(file) + std::chrono::seconds(seconds));
    }

    TempFolder m_folder;
};

// The boxes of an unrotated page as the engine gives them: the trim box (or
// the crop box, or the media box), the bleed box's overhang per side clamped
// at 0, the media box, the crop box untransformed.
PdfPageBoxes ReadBoxes(const wxString& path, int pageNumber)
{
    PoDoFo::PdfMemDocument document;
    document.Load(path.fn_str().data());
    // PoDoFo counts pages from 0, the marks from 1.
    const PoDoFo::PdfPage* page = document.GetPage(pageNumber - 1);
    const PoDoFo::PdfDictionary& dict = page->GetObject()->GetDictionary();
    const PoDoFo::PdfRect media = page->GetMediaBox();
    const PoDoFo::PdfRect crop = dict.HasKey("CropBox") ? page->GetCropBox() : media;
    const PoDoFo::PdfRect trim = dict.HasKey("TrimBox") ? page->GetTrimBox() : crop;
    // Without a bleed box the crop box is used, not the trim box. A page with only a trim box thus
    // gets the strip between trim and crop as its bleed.
    const PoDoFo::PdfRect bleed = dict.HasKey("BleedBox") ? page->GetBleedBox() : crop;
    const auto box = [](const PoDoFo::PdfRect& r) {
        return ARect(Fixed(r.GetLeft()), Fixed(r.GetBottom() + r.GetHeight()),
                     Fixed(r.GetLeft() + r.GetWidth()), Fixed(r.GetBottom()));
    };
    // For the right side of a MakePdf page, 10 + 505 - 20 - 500 = -5 becomes 0: a bleed box ending
    // inside the trim gives no bleed instead of a negative one.
    const auto over = [](double v) { return Fixed(std::max(0.0, v)); };
    PdfPageBoxes boxes;
    boxes.trimBox = box(trim);
    boxes.mediaBox = box(media);
    boxes.bleedWidths = ARect(
        over(trim.GetLeft() - bleed.GetLeft()),
        over(bleed.GetBottom() + bleed.GetHeight() - trim.GetBottom() - trim.GetHeight()),
        over(bleed.GetLeft() + bleed.GetWidth() - trim.GetLeft() - trim.GetWidth()),
        over(trim.GetBottom() - bleed.GetBottom()));
    boxes.cropBox.x = crop.GetLeft();
    // y holds the upper edge, as in the fixed-point boxes, whereas PoDoFo's rectangle starts at
    // the lower one.
    boxes.cropBox.y = crop.GetBottom() + crop.GetHeight();
    boxes.cropBox.width = crop.GetWidth();
    boxes.cropBox.height = crop.GetHeight();
    boxes.rotationDegrees = page->GetRotation();
    return boxes;
}

TEST_F(PdfPageFiles, BinaryBlocksReadBackInWriteOrderByName)
{
    const CPdfPage strip = SamplePage();
    CPdfPage custom;
    custom.filePath = wxS("/jobs/bg.pdf");
    custom.pageNumber = -3; // from variable-data field 3
    // -1 must come back as -1 and not be wrapped to a quarter turn, unlike the other negative
    // value in the out-of-range test.
    custom.fileRotation = -1;
    custom.contentBox.width = 210.0;
    custom.contentBox.height = 297.0;

    const wxString path = WriteMarks<VDataFile>(wxS("marks.vlx"), [&](DataFile& file) {
        strip.Save(file, wxS("strip"));
        custom.Save(file, wxS("custom"));
    });

    VDataFile file(path, false);
    ASSERT_TRUE(file.IsUsable());
    ASSERT_TRUE(EnterMarks(file));

    // Asking for the second block first finds the first one, answers false
    // and leaves the position where it was.
    CPdfPage probe = SamplePage();
    EXPECT_FALSE(probe.Load(file, wxS("custom")));
    ExpectSameStored(probe, SamplePage());

    CPdfPage readStrip;
    ASSERT_TRUE(readStrip.Load(file, wxS("strip")));
    ExpectSameStored(readStrip, strip);
    // Not stored: the engine's check decides it again.
    EXPECT_TRUE(readStrip.available);

    // Loading over a fully filled page shows that values missing or at their default in the block
    // replace the old ones; starting from an empty page, leftovers would go unnoticed.
    CPdfPage readCustom = SamplePage();
    ASSERT_TRUE(readCustom.Load(file, wxS("custom")));
    ExpectSameStored(readCustom, custom);
    EXPECT_EQ(readCustom.pageNumber, -3);
    EXPECT_EQ(readCustom.fileRotation, -1);

    // Reading the value written behind both page blocks proves that the loads stopped right after
    // the second block, neither inside it nor past the value.
    unsigned after = 0;
    file.GetUInt(after, TagAfterPages);
    EXPECT_EQ(after, 77u);

    // No further block: false, nothing changed.
    CPdfPage none = SamplePage();
    // The strip block exists but lies behind the reading position by now, so false here also shows
    // that Load does not go back to the start.
    EXPECT_FALSE(none.Load(file, wxS("strip")));
    ExpectSameStored(none, SamplePage());
}

TEST_F(PdfPageFiles, XmlFileCarriesNoPageBlock)
{
    // The XML form has no element names for the page block or its values, so
    // the page is left out and what follows it is not disturbed.
    const wxString path = m_folder.File(wxS("marks.xml"));
    {
        // The writer lives in its own scope, so it is closed and destroyed before the same path is
        // opened for reading.
        XDataFile file(path, true);
        ASSERT_TRUE(file.IsUsable());
        SamplePage().Save(file, wxS("strip"));
        file.PutDouble(2.5, 96);
        ASSERT_TRUE(file.Close());
    }

    XDataFile file(path, false);
    ASSERT_TRUE(file.IsUsable());
    CPdfPage page;
    // Neither value is the default, so a failed load that reset the page would be noticed as well
    // as one that read something.
    page.scale = 0.5;
    page.filePath = wxS("/keep.pdf");
    EXPECT_FALSE(page.Load(file, wxS("strip")));
    EXPECT_EQ(page.scale, 0.5);
    EXPECT_EQ(page.filePath, wxS("/keep.pdf"));
    EXPECT_EQ(file.GetDoubleOr(0.0, 96), 2.5);
}

TEST_F(PdfPageFiles, MissingValuesTakeTheirFallbacks)
{
    // A block of an old or foreign writer: only the left bleed, a negative
    // crop width and the content box's left edge.
    const wxString path = WriteMarks<VDataFile>(wxS("sparse.vlx"), [](DataFile& file) {
        file.PutString2(wxS("CMPDF"), CPdfPage::BlockTag);
        file.PutDouble(4.0, 216);
        file.PutDouble(-3.0, 265);
        file.PutDouble(10.0, 220);
        file.EndBlock();
    });

    VDataFile file(path, false);
    ASSERT_TRUE(EnterMarks(file));
    CPdfPage page = SamplePage();
    // With x = 5 and width = 100 the old right edge is 105. Keeping that edge after the new left
    // edge of 10 would give a width of 95; the expected 100 tells the two rules apart.
    page.contentBox.x = 5.0;
    page.contentBox.width = 100.0;
    ASSERT_TRUE(page.Load(file, wxS("CMPDF")));

    EXPECT_EQ(page.bleeds.left, 4.0);
    // The three sides missing from the block take the left bleed's 4.0, not the values the page
    // held before.
    EXPECT_EQ(page.bleeds.right, 4.0);
    EXPECT_EQ(page.bleeds.top, 4.0);
    EXPECT_EQ(page.bleeds.bottom, 4.0);
    // The stored -3.0 is raised to 0, while the absent height falls back to 0.
    EXPECT_EQ(page.cropBox.width, 0.0);
    EXPECT_EQ(page.cropBox.height, 0.0);
    EXPECT_EQ(page.fileRotation, -1);
    // The right edge defaults to the old width from the new left edge.
    EXPECT_EQ(page.contentBox.x, 10.0);
    EXPECT_EQ(page.contentBox.width, 100.0);
    // Reset whatever the page held.
    EXPECT_EQ(page.pageCount, 0u);
    EXPECT_EQ(page.fileTime, 0);
    EXPECT_EQ(page.fileSize, 0u);
    // An absent file type becomes 2, not 0; the sample page holds 0, so the fallback is visible.
    EXPECT_EQ(page.fileType, 2u);
    EXPECT_EQ(page.scale, 1.0);
    EXPECT_TRUE(page.pageFieldName.empty());
    EXPECT_EQ(page.colours.GetCount(), 0u);
    // Kept where absent.
    EXPECT_EQ(page.filePath, SamplePage().filePath);
    EXPECT_EQ(page.pageNumber, 4);
    EXPECT_EQ(page.rotation, 3u);
    EXPECT_EQ(page.trimBox.left, SamplePage().trimBox.left);
}

TEST_F(PdfPageFiles, OutOfRangeValuesAreBroughtIntoRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const wxString path = WriteMarks<VDataFile>(wxS("wild.vlx"), [&](DataFile& file) {
        file.PutString2(wxS("strip"), CPdfPage::BlockTag);
        // Rotations are quarter turns and whole turns drop out: 6 becomes 6 - 4 = 2.
        file.PutUInt(6, 215);
        file.PutDouble(-2.0, 216);
        file.PutDouble(nan, 217);
        file.PutDouble(1.5, 218);
        file.PutDouble(-0.1, 219);
        // Written through the unsigned call but read as a signed number: -7 + 8 = 1 quarter turn.
        // A plain remainder in C++ would give -3.
        file.PutUInt(static_cast<uint32_t>(-7), 267);
        file.PutDouble(nan, 220);
        file.PutDouble(nan, 96);
        file.EndBlock();
    });

    VDataFile file(path, false);
    ASSERT_TRUE(EnterMarks(file));
    CPdfPage page;
    ASSERT_TRUE(page.Load(file, wxS("strip")));
    EXPECT_EQ(page.rotation, 2u);
    EXPECT_EQ(page.bleeds.left, 0.0);
    EXPECT_EQ(page.bleeds.right, 0.0);
    EXPECT_EQ(page.bleeds.top, 1.5);
    EXPECT_EQ(page.bleeds.bottom, 0.0);
    EXPECT_EQ(page.fileRotation, 1);
    // For a NaN edge only a finite result is required; which number takes its place is left open.
    EXPECT_TRUE(std::isfinite(page.contentBox.x));
    EXPECT_TRUE(std::isfinite(page.contentBox.width));
    // A NaN scale turns into 1, the neutral factor, so sizes multiplied by it stay usable.
    EXPECT_EQ(page.scale, 1.0);
}

TEST_F(PdfPageFiles, CropBoxKeepsSinglePrecision)
{
    // Whether the engine read the page or a job file held it, the crop box
    // holds the same single-precision values; one beyond that range comes
    // from a damaged source and must not turn infinite.
    const auto single = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    const wxString path = WriteMarks<VDataFile>(wxS("crop.vlx"), [](DataFile& file) {
        file.PutString2(wxS("strip"), CPdfPage::BlockTag);
        file.PutDouble(0.1, 263);
        // Far above the largest float, about 3.4e38. Both signs are tried, and the result must be
        // 0.
        file.PutDouble(1e300, 264);
        file.PutDouble(612.3456789, 265);
        file.PutDouble(-1e300, 266);
        file.EndBlock();
    });
    VDataFile file(path, false);
    ASSERT_TRUE(EnterMarks(file));
    CPdfPage loaded;
    ASSERT_TRUE(loaded.Load(file, wxS("strip")));

    PdfPageBoxes boxes;
    boxes.cropBox.x = 0.1;
    boxes.cropBox.y = 1e300;
    boxes.cropBox.width = 612.3456789;
    boxes.cropBox.height = -1e300;
    CPdfPage read;
    // The second route to a crop box: the same four numbers arrive as engine data instead of
    // through a job file. The loop below expects identical results from both.
    read.SetPageBoxes(boxes, Mm);

    for (const CPdfPage* page : {&loaded, &read})
    {
        SCOPED_TRACE(page == &loaded ? "loaded" : "read");
        EXPECT_EQ(page->cropBox.x, single(0.1));
        EXPECT_EQ(page->cropBox.y, 0.0);
        EXPECT_EQ(page->cropBox.width, single(612.3456789));
        EXPECT_EQ(page->cropBox.height, 0.0);
    }
}

TEST_F(PdfPageFiles, DamagedFilesLoadNothing)
{
    const wxString good = WriteMarks<VDataFile>(wxS("good.vlx"), [](DataFile& file) {
        SamplePage().Save(file, wxS("strip"));
    });
    std::ifstream in(good.fn_str().data(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure that halving or scrambling the bytes leaves something to damage.
    ASSERT_GT(bytes.size(), 64u);

    struct Case
    {
        const char* name;
        std::string content;
    };
    std::string flipped = bytes;
    // The first third stays intact, so the file still begins like a valid one and the damage is
    // met further in. XOR with a value other than 0 changes each byte it touches.
    for (std::size_t i = bytes.size() / 3; i < bytes.size(); i += 7)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    const std::vector<Case> cases = {
        {"truncated", bytes.substr(0, bytes.size() / 2)},
        {"scrambled tail", flipped},
        {"not a data file", std::string(200, 'x')},
        {"empty", std::string()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString path = m_folder.File(wxS("damaged.vlx"));
        // The temporary stream is destroyed at the end of this statement, so the content is on
        // disk before VDataFile opens it. Truncating lets the cases share one file name.
        std::ofstream(path.fn_str().data(), std::ios::binary | std::ios::trunc) << c.content;
        VDataFile file(path, false);
        CPdfPage page;
        page.filePath = wxS("/before.pdf");
        // The page is asked for even when the file cannot be used: the
        // answer must still be a plain false.
        static_cast<void>(EnterMarks(file));
        EXPECT_FALSE(page.Load(file, wxS("strip")));
        EXPECT_EQ(page.filePath, wxS("/before.pdf"));
        // 1 is the page number of a new page; together with the kept path it shows that a failed
        // load leaves no half-read state.
        EXPECT_EQ(page.pageNumber, 1);
    }
}

TEST(PdfPageCompare, WhatTakesPartInEquality)
{
    // The unit is a global that other tests in the same program see too. Only non-fatal checks
    // follow, so the line restoring it at the end is reached even when a case fails.
    const int savedUnit = CurrentLengthUnit;
    CurrentLengthUnit = Mm;
    struct Case
    {
        const char* name;
        std::function<void(CPdfPage&)> change;
        bool equal;
    };
    // The trim box has a tolerance: 9 fixed-point units (9 / 65536, about 0.00014 pt) still count
    // as equal, 20 do not. It is tried in both directions, since a difference taken without its
    // absolute value would pass one of them. The media box already differs at 10 units, and the
    // scale has no tolerance.
    const std::vector<Case> cases = {
        {"page field name", [](CPdfPage& p) { p.pageFieldName = wxS("Other"); }, true},
        {"available flag", [](CPdfPage& p) { p.available = !p.available; }, true},
        {"file stamps",
         [](CPdfPage& p) {
             p.pageCount = 1;
             p.fileTime = 5;
             p.fileSize = 6;
             p.fileType = 1;
         },
         true},
        {"file rotation", [](CPdfPage& p) { p.fileRotation = 0; }, true},
        {"trim box 9 units off", [](CPdfPage& p) { p.trimBox.right += 9; }, true},
        {"bleed below 1e-4", [](CPdfPage& p) { p.bleeds.top += 0.5e-4; }, true},
        {"trim box 20 units off", [](CPdfPage& p) { p.trimBox.right += 20; }, false},
        {"trim box 20 units under", [](CPdfPage& p) { p.trimBox.right -= 20; }, false},
        {"media box 10 units off", [](CPdfPage& p) { p.mediaBox.bottom += 10; }, false},
        {"bleed by 2e-4", [](CPdfPage& p) { p.bleeds.bottom += 2e-4; }, false},
        {"crop box", [](CPdfPage& p) { p.cropBox.width += 1.0; }, false},
        {"content box", [](CPdfPage& p) { p.contentBox.y += 0.01; }, false},
        {"path letter case",
         [](CPdfPage& p) { p.filePath = wxS("/jobs/marks/Ränder strip.pdf"); }, false},
        {"page number", [](CPdfPage& p) { p.pageNumber = 5; }, false},
        {"rotation", [](CPdfPage& p) { p.rotation = 1; }, false},
        {"scale exactly", [](CPdfPage& p) { p.scale += 1e-12; }, false},
        {"spot colour", [](CPdfPage& p) { p.colours.entries[1].name = wxS("Silver"); }, false},
    };
    const CPdfPage base = SamplePage();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPdfPage other = base;
        c.change(other);
        EXPECT_EQ(other.IsEqual(base), c.equal);
        // Checked both ways round, because equality must not depend on which page is asked.
        EXPECT_EQ(base.IsEqual(other), c.equal);
    }
    CurrentLengthUnit = savedUnit;
}

TEST(PdfPageSize, WidthAndHeight)
{
    // The expected values cover both parts of the size, since SetWidth and SetHeight may change
    // the scale, the content box or both.
    struct Case
    {
        const char* name;
        bool withFile;
        bool height; // SetHeight instead of SetWidth
        double scale, width, contentHeight;
        double value;
        double wantScale, wantWidth, wantHeight;
    };
    // With a file, the content box is fixed and the scale gives way: 50 / 100 = 0.5. A zero side
    // cannot be divided by, so the scale stays. Without a file the value goes into the box itself
    // and the scale becomes 1; the other side absorbs the old scale, 30 * 2.0 = 60 or 80 * 0.5 =
    // 40, so the visible size is unchanged. Negative values end at 0.
    const std::vector<Case> cases = {
        {"file: width by scale", true, false, 1.0, 100.0, 30.0, 50.0, 0.5, 100.0, 30.0},
        {"file: zero width stays", true, false, 0.8, 0.0, 30.0, 50.0, 0.8, 0.0, 30.0},
        {"file: height by scale", true, true, 1.0, 100.0, 30.0, 60.0, 2.0, 100.0, 30.0},
        {"file: zero height stays", true, true, 0.8, 100.0, 0.0, 60.0, 0.8, 100.0, 0.0},
        {"no file: scale folded into height", false, false, 2.0, 10.0, 30.0, 50.0, 1.0, 50.0,
         60.0},
        {"no file: negative width", false, false, 1.0, 10.0, 30.0, -5.0, 1.0, 0.0, 30.0},
        {"no file: scale folded into width", false, true, 0.5, 80.0, 30.0, 12.0, 1.0, 40.0,
         12.0},
        {"no file: negative height", false, true, 1.0, 80.0, 30.0, -1.0, 1.0, 80.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPdfPage page;
        // A path that is not empty is what switches a page to sizing by scale; the file is not
        // needed on disk.
        if (c.withFile)
            page.filePath = wxS("/m.pdf");
        page.scale = c.scale;
        page.contentBox.x = 3.0;
        page.contentBox.y = 4.0;
        page.contentBox.width = c.width;
        page.contentBox.height = c.contentHeight;
        if (c.height)
            page.SetHeight(c.value);
        else
            page.SetWidth(c.value);
        EXPECT_DOUBLE_EQ(page.scale, c.wantScale);
        EXPECT_DOUBLE_EQ(page.contentBox.width, c.wantWidth);
        EXPECT_DOUBLE_EQ(page.contentBox.height, c.wantHeight);
        EXPECT_EQ(page.GetPosition().x, 3.0);
        EXPECT_EQ(page.GetPosition().y, 4.0);
    }
}

TEST(PdfPageStamps, PathChangeForgetsTimeAndSize)
{
    CPdfPage page = SamplePage();
    // Setting the path the page already has must keep the stamps.
    page.SetFilePath(SamplePage().filePath);
    EXPECT_EQ(page.fileTime, SamplePage().fileTime);
    EXPECT_EQ(page.fileSize, SamplePage().fileSize);

    // Differs from the old path only in the case of one letter, which already makes it another
    // file. Time and size are cleared so that they cannot vouch for it; the page count stays.
    page.SetFilePath(wxS("/jobs/marks/Ränder strip.pdf"));
    EXPECT_EQ(page.filePath, wxS("/jobs/marks/Ränder strip.pdf"));
    EXPECT_EQ(page.fileTime, 0);
    EXPECT_EQ(page.fileSize, 0u);
    EXPECT_EQ(page.pageCount, 9u);

    const SourceFileInfo info = SamplePage().GetFileInfo();
    EXPECT_EQ(info.path, SamplePage().filePath);
    EXPECT_EQ(info.pageCount, 9);
    EXPECT_EQ(info.modificationTime, 1786000000123);
    EXPECT_EQ(info.fileSize, 5000000000ull);
    EXPECT_EQ(info.fileType, 0);
    EXPECT_FALSE(info.used || info.changed || info.reread);

    CPdfPage fromTable;
    // Unlike SetFilePath, this takes the path together with its time and size, so the stamps
    // arrive instead of being cleared.
    fromTable.SetFileInfo(info);
    EXPECT_EQ(fromTable.GetFileInfo().path, info.path);
    EXPECT_EQ(fromTable.fileTime, info.modificationTime);
    EXPECT_EQ(fromTable.fileSize, info.fileSize);
    EXPECT_EQ(fromTable.pageCount, 9u);
    EXPECT_EQ(fromTable.fileType, 0u);
}

TEST(PdfPageUnits, OnlyTheLengthsOfTheMarkAreConverted)
{
    CPdfPage page = SamplePage();
    page.ConvertUnits(Mm, Pt);
    const CPdfPage before = SamplePage();
    // 3.0 mm / 0.352777 = 8.504 pt. Content box and bleeds are in the user's unit; the crop, trim
    // and media boxes are in points whatever that unit is and must not change.
    EXPECT_NEAR(page.bleeds.left, before.bleeds.left / PtInMm, 1e-9);
    EXPECT_NEAR(page.bleeds.bottom, before.bleeds.bottom / PtInMm, 1e-9);
    EXPECT_NEAR(page.contentBox.y, before.contentBox.y / PtInMm, 1e-9);
    EXPECT_NEAR(page.contentBox.width, before.contentBox.width / PtInMm, 1e-9);
    EXPECT_EQ(page.cropBox.width, before.cropBox.width);
    EXPECT_EQ(page.trimBox.left, before.trimBox.left);
    EXPECT_EQ(page.mediaBox.top, before.mediaBox.top);
}

TEST_F(PdfPageFiles, BoxesOfARealPageGiveTheMarkItsGeometry)
{
    const wxString pdf = MakePdf("mark.pdf", 2);
    CPdfPage page;
    // Set so that the return to 0 is visible: new page boxes undo the user's rotation.
    page.rotation = 1;
    Barvy read;
    // Of the two colours read, only Varnish is expected on the page; the process colour Cyan must
    // be left out.
    read.entries.Add(Barva(wxS("Cyan"), 1.0));
    read.entries.Add(Barva(wxS("Varnish"), 0.0, 0.0, 0.0, 0.2, 1.0));
    PdfPageBoxes boxes = ReadBoxes(pdf, 2);
    boxes.colours = read;
    page.SetPageBoxes(boxes, Mm);

    // Trim (20, 30) to (520, 730) points; bleed box (10, 20) to (515, 740).
    EXPECT_NEAR(page.contentBox.x, 20 * PtInMm, 1e-5);
    // The boxes pass through 16.16 fixed point, so the millimetre values are compared with a
    // tolerance.
    EXPECT_NEAR(page.contentBox.y, 730 * PtInMm, 1e-4);
    EXPECT_NEAR(page.contentBox.width, 500 * PtInMm, 1e-4);
    EXPECT_NEAR(page.contentBox.height, 700 * PtInMm, 1e-4);
    EXPECT_NEAR(page.bleeds.left, 10 * PtInMm, 1e-5);
    EXPECT_EQ(page.bleeds.right, 0.0); // the bleed box ends inside the trim
    EXPECT_NEAR(page.bleeds.top, 10 * PtInMm, 1e-5);
    EXPECT_NEAR(page.bleeds.bottom, 10 * PtInMm, 1e-5);
    EXPECT_EQ(page.cropBox.y, 800.0);
    EXPECT_EQ(page.cropBox.height, 800.0);
    EXPECT_EQ(page.mediaBox.right, Fixed(600));
    EXPECT_EQ(page.fileRotation, 0);
    EXPECT_EQ(page.rotation, 0u);
    ASSERT_EQ(page.colours.GetCount(), 1u);
    EXPECT_EQ(page.colours.GetSeparationNameAt(0), wxS("Varnish"));

    // Must come before SetWidth: without a path the page would take the new width into its content
    // box and leave the scale at 1.
    page.filePath = pdf;
    page.SetWidth(250 * PtInMm);
    // The scaled rectangle shows the size on the sheet, 700 * 0.5 = 350 pt high, while GetRect
    // still gives the unscaled 500 pt width.
    const FRect shown = page.GetScaledRect();
    EXPECT_NEAR(page.scale, 0.5, 1e-6);
    EXPECT_NEAR(shown.width, 250 * PtInMm, 1e-4);
    EXPECT_NEAR(shown.height, 350 * PtInMm, 1e-4);
    EXPECT_NEAR(page.GetRect().width, 500 * PtInMm, 1e-4);

    // The file's own rotation in quarter turns, whatever the sign of the
    // entry.
    for (const auto& [degrees, turns] : std::vector<std::pair<int, int>>{
             {90, 1}, {180, 2}, {270, 3}, {-90, 3}, {450, 1}})
    {
        SCOPED_TRACE(degrees);
        // Reduced to 0 to 3 turns: -90 + 360 = 270 gives 3, and 450 - 360 = 90 gives 1.
        boxes.rotationDegrees = degrees;
        page.SetPageBoxes(boxes, Mm);
        EXPECT_EQ(page.fileRotation, turns);
    }
}

TEST_F(PdfPageFiles, PageCheckStampsTheFileAndNoticesChanges)
{
    const wxString pdf = MakePdf("bg.pdf", 2);
    PdfSoubory table;
    CPdfPage page;
    page.pageNumber = 2;
    page.available = false;

    // No command queue is installed in this test, so the check runs at once and its results can be
    // read right after the call.
    QueueReadPdfPageInfo(0, pdf, page, table, 0);
    EXPECT_TRUE(page.available);
    EXPECT_TRUE(page.IsUsable());
    EXPECT_EQ(page.filePath, pdf);
    EXPECT_EQ(page.pageCount, 2u);
    EXPECT_EQ(page.fileType, 0u);
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    // The expected stamps are read from the file directly, independent of what the check stored.
    ASSERT_TRUE(GetFileStamp(pdf, size, time, type));
    EXPECT_EQ(page.fileSize, size);
    EXPECT_EQ(page.fileTime, time);
    EXPECT_EQ(table.GetPageCount(pdf), 2);
    EXPECT_TRUE(page.IsFileCurrent());

    // The stamps survive the job file and still describe the file.
    const wxString job = WriteMarks<VDataFile>(wxS("job.vlx"),
                                               [&](DataFile& file) { page.Save(file, wxS("custom")); });
    // Holds only what came out of the job file, so the checks below compare stored stamps with the
    // disk.
    CPdfPage reloaded;
    {
        VDataFile file(job, false);
        ASSERT_TRUE(EnterMarks(file));
        ASSERT_TRUE(reloaded.Load(file, wxS("custom")));
    }
    EXPECT_TRUE(reloaded.IsFileCurrent());

    // Written again later, or held with unsaved changes in the host.
    MoveFileTime(pdf, 10);
    EXPECT_FALSE(reloaded.IsFileCurrent());
    MoveFileTime(pdf, -10);
    // With the old time back the file counts as current again: the answer is worked out from the
    // disk at each call and not remembered.
    EXPECT_TRUE(reloaded.IsFileCurrent());
    // The file on disk is unchanged here; the host's mark alone is enough to make it count as
    // changed.
    SetModifiedInHost(pdf, true);
    EXPECT_FALSE(reloaded.IsFileCurrent());
    // Cleared so that the next check can fail only because of the replaced file.
    SetModifiedInHost(pdf, false);

    // Replaced by a file of another size.
    MakePdf("bg.pdf", 3);
    EXPECT_FALSE(reloaded.IsFileCurrent());

    // Gone.
    ASSERT_TRUE(wxRemoveFile(pdf));
    EXPECT_FALSE(reloaded.IsFileCurrent());
}

TEST_F(PdfPageFiles, PageCheckFailures)
{
    std::vector<std::pair<int32_t, wxString>> errors;
    // The handler writes into the local list by reference; TearDown removes it after the test.
    SetRequestorErrorHandler(
        [&](int32_t requestor, const wxString& text) { errors.emplace_back(requestor, text); });

    const wxString pdf = MakePdf("short.pdf", 2);
    const wxString damaged = m_folder.File(wxS("damaged.pdf"));
    // Starts like a PDF but has no pages or cross-reference table. The temporary stream closes at
    // the end of the statement, so the file is complete before it is read.
    std::ofstream(damaged.fn_str().data(), std::ios::binary) << "%PDF-1.4\nnothing else";

    struct Case
    {
        const char* name;
        wxString path;
        int32_t pageNumber;
        PdfPageCheckResult result;
        bool reported;
    };
    const std::vector<Case> cases = {
        {"page beyond the count", pdf, 3, PdfPageCheckResult::TooFewPages, true},
        {"missing file", m_folder.File(wxS("gone.pdf")), 1, PdfPageCheckResult::Unreadable,
         false},
        {"damaged file", damaged, 1, PdfPageCheckResult::Unreadable, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        errors.clear();
        PdfSoubory table;
        // The sample page carries a time and a size, so the zeros expected below show that a
        // failed check clears them.
        CPdfPage page = SamplePage();
        page.pageNumber = c.pageNumber;
        page.available = true;
        // Counting and judging are separate steps: the count is taken here and ApplyPdfPageCount
        // decides from it. Page 3 of a file with 2 pages gives TooFewPages.
        const int32_t count = CountPagesWithPoDoFo(c.path);
        EXPECT_EQ(ApplyPdfPageCount(12, c.path, page, table, count), c.result);
        EXPECT_FALSE(page.available);
        EXPECT_FALSE(page.IsUsable());
        EXPECT_EQ(page.fileTime, 0);
        EXPECT_EQ(page.fileSize, 0u);
        EXPECT_FALSE(page.IsFileCurrent());
        // A file that failed the check must not enter the table of source files.
        EXPECT_EQ(table.GetCount(), 0);
        // Only the page beyond the count reaches the error handler; an unreadable file is told by
        // the result alone. Fatal, since errors[0] is read next.
        ASSERT_EQ(errors.size(), c.reported ? 1u : 0u);
        if (c.reported)
        {
            EXPECT_EQ(errors[0].first, 12);
        }
    }

    // A page number taken from variable data still needs page 1.
    PdfSoubory table;
    CPdfPage fromField;
    fromField.pageNumber = -2;
    EXPECT_EQ(ApplyPdfPageCount(0, pdf, fromField, table, 2), PdfPageCheckResult::Available);
    // A count of 0 means that the file could not be read, even for a page number that comes from
    // variable data.
    EXPECT_EQ(ApplyPdfPageCount(0, pdf, fromField, table, 0), PdfPageCheckResult::Unreadable);
}

TEST_F(PdfPageFiles, WithAnEngineTheCheckIsQueued)
{
    RecordingCommandSink sink;
    // Declared after the sink it points to, so it is destroyed first and the queue never refers to
    // a dead sink.
    ScopedCommandQueue installed(&sink);
    const wxString pdf = MakePdf("queued.pdf", 1);
    PdfSoubory table;
    CPdfPage page;
    page.available = false;

    QueueReadPdfPageInfo(7, pdf, page, table, 42);

    // Fatal, because the first entry is accessed right after it.
    ASSERT_EQ(sink.Count(), 1u);
    const RecordingCommandSink::Entry& entry = sink.Entries()[0];
    EXPECT_EQ(entry.requestor, 7);
    EXPECT_EQ(entry.code, CmdReadPdfPageInfo);
    EXPECT_TRUE(entry.wait);
    ASSERT_TRUE(entry.record);
    // The record holds the addresses of the caller's page and table, not copies, so both must
    // outlive the queued command.
    EXPECT_EQ(entry.record->pdfPage, &page);
    EXPECT_EQ(entry.record->sourceFiles, &table);
    EXPECT_EQ(entry.record->path, pdf);
    EXPECT_EQ(entry.record->priority, 10);
    EXPECT_EQ(entry.record->tag, 42);
    // The engine does the reading; nothing was decided here.
    EXPECT_FALSE(page.available);
    EXPECT_EQ(table.GetCount(), 0);
}

} // namespace
