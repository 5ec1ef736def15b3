/*
 * Runs the preview engine against small files made on the spot and judges it by the pixels, record
 * fields and replies it leaves behind. WritePdf draws the pages, the fixture keeps them in a
 * temporary folder for the whole suite, and Command builds a request whose object points at the
 * fixture's one record. RunPreview then fills that record's bitmap, clears its busy mark and
 * reports through the reply handler, which collects into a vector. The handler and the PDFium
 * folder are program-wide settings, so a test that changes them puts them back. Further tests
 * cover the library loader, block reads, loading with PoDoFo and the recognition of encryption
 * errors.
 */
#include "EngineReply.h"
#include "LengthUnit.h"
#include "PdfFunc.h"
#include "PdfiumLibrary.h"
#include "TextTable.h"
#include "prewBMP.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <zlib.h>

#include <podofo/podofo.h>

#include <wx/image.h>
#include <wx/mstream.h>
#include "ObjectsPdf.h"

namespace
{
namespace fs = std::filesystem;

// A filled rectangle in page points, with the origin at the lower-left corner and y upwards, so
// {0, 0, 50, 50} is the square in the lower-left corner.
struct Fill
{
    double x, y, width, height;
    double grey; // 0 black, 1 white
};

// Page boxes beyond the media box, as left, bottom, width, height.
struct PageSetup
{
    // The tests fill this struct by position, as in PageSetup{200, 100, 0, {...}, nullptr, &trim},
    // so the order of the fields matters and a new one belongs at the end.
    double width = 200.0;
    double height = 100.0;
    int rotate = 0;
    std::vector<Fill> fills;
    // Both boxes are borrowed and only read while WritePdf runs; null leaves the key out of the
    // page.
    const PoDoFo::PdfRect* cropBox = nullptr;
    const PoDoFo::PdfRect* trimBox = nullptr;
};

// Writes a one-page PDF: the fills are painted in list order, so a later one covers an earlier
// one, and then rotation and boxes go straight into the page dictionary. The rotation is stored as
// given, which lets a test put -90 into a file.
void WritePdf(const fs::path& path, const PageSetup& setup)
{
    PoDoFo::PdfMemDocument document;
    PoDoFo::PdfPage* page = document.CreatePage(PoDoFo::PdfRect(0, 0, setup.width, setup.height));
    PoDoFo::PdfPainter painter;
    painter.SetPage(page);
    for (const Fill& fill : setup.fills)
    {
        painter.SetColor(fill.grey, fill.grey, fill.grey);
        painter.Rectangle(fill.x, fill.y, fill.width, fill.height);
        painter.Fill();
    }
    // Finishing the page completes its content stream, so it has to come before the document is
    // written.
    painter.FinishPage();
    PoDoFo::PdfDictionary& dictionary = page->GetObject()->GetDictionary();
    // Without the key a PDF page is unrotated, so zero needs no entry.
    if (setup.rotate != 0)
        dictionary.AddKey(PoDoFo::PdfName("Rotate"), PoDoFo::PdfObject(static_cast<PoDoFo::pdf_int64>(setup.rotate)));
    auto addBox = [&dictionary](const char* name, const PoDoFo::PdfRect* box)
    {
        if (!box)
            return;
        PoDoFo::PdfVariant value;
        // The rectangle becomes the PDF array of two corners: left 20, bottom 0, width 160, height
        // 100 is stored as [20 0 180 100].
        box->ToVariant(value);
        dictionary.AddKey(PoDoFo::PdfName(name), value);
    };
    addBox("CropBox", setup.cropBox);
    addBox("TrimBox", setup.trimBox);
    document.Write(path.string().c_str());
}

// The limits of 60 here and 200 in IsWhite leave room for small rendering differences, while a
// middle grey is neither black nor white and fails both checks.
bool IsBlack(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) < 60 && image.GetGreen(x, y) < 60 && image.GetBlue(x, y) < 60;
}

bool IsWhite(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) > 200 && image.GetGreen(x, y) > 200 && image.GetBlue(x, y) > 200;
}

// A position in the image, counted from the top-left corner with y downwards, the opposite
// direction to the page points of Fill.
struct Pixel
{
    int x;
    int y;
};

// Holds what a preview needs. The folder of test files is made once and shared by all the tests;
// the engine, the record and the collected replies are new for each one.
class PreviewFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // mkdtemp writes the chosen name over the X characters, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/vlx-engine-preview-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        SetPdfiumFolder(VLX_PDFIUM_DIR);

        // The crop box keeps x from 20 to 180. The black strip of bleed.pdf lies at 0 to 10 and so
        // wholly outside it.
        const PoDoFo::PdfRect bleedCrop(20, 0, 160, 100);
        // The trim box keeps x from 50 to 150, so the square of trimmed.pdf, drawn at 50, touches
        // its left edge.
        const PoDoFo::PdfRect trim(50, 0, 100, 100);
        WritePdf(folder / "corner.pdf", PageSetup{200, 100, 0, {{0, 0, 50, 50, 0.0}}});
        WritePdf(folder / "rotated.pdf", PageSetup{200, 100, 90, {{0, 0, 50, 50, 0.0}}});
        WritePdf(folder / "rotated270.pdf", PageSetup{200, 100, 270, {{0, 0, 50, 50, 0.0}}});
        WritePdf(folder / "rotatedMinus90.pdf", PageSetup{200, 100, -90, {{0, 0, 50, 50, 0.0}}});
        WritePdf(folder / "bleed.pdf", PageSetup{200, 100, 0, {{0, 0, 10, 100, 0.0}}, &bleedCrop});
        // Three kinds of ground side by side: painted white up to x = 50, painted black up to 75,
        // and nothing painted from there to 100.
        WritePdf(folder / "layers.pdf",
                 PageSetup{100, 100, 0, {{0, 0, 50, 100, 1.0}, {50, 0, 25, 100, 0.0}}});
        WritePdf(folder / "trimmed.pdf", PageSetup{200, 100, 0, {{50, 0, 25, 25, 0.0}}, nullptr, &trim});
        // Has the PDF header but no objects, so a check of the first bytes alone would not find
        // the damage. The temporary stream closes at the end of the statement, which puts the text
        // on disk before a test reads it.
        std::ofstream(folder / "damaged.pdf") << "%PDF-1.4\nthis is not a PDF body\n";
    }

    static void TearDownTestSuite()
    {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the suite.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    void SetUp() override
    {
        // The handler keeps a pointer to this fixture object, so TearDown has to take it away
        // before the object is destroyed.
        SetEngineReplyHandler([this](const EngineReply& reply) { replies.push_back(reply); });
    }

    void TearDown() override { SetEngineReplyHandler(nullptr); }

    // A plain-mode preview command over the record, with a bitmap of the
    // given pixel size.
    std::unique_ptr<CommandData> Command(const std::string& file, CommandRect request, int width, int height,
                                         double scale = 1.0)
    {
        // Every call gives the one shared record a new bitmap and marks it busy again, so the
        // results of a preview must be checked before the next command is made.
        record.bitmap = wxImage(width, height);
        record.MarkBusy();
        auto command = std::make_unique<CommandData>();
        command->path = wxString::FromUTF8((folder / file).string());
        command->page = 0;
        command->rect1 = request;
        // Pixels per point, across and down: a page of 200 x 100 points at 0.1 fills a bitmap of
        // 20 x 10.
        command->values[0] = scale;
        command->values[1] = scale;
        // Asks for the rotation stored in the page; a value of zero or more would give the quarter
        // turns directly.
        command->intA = -1;
        // An arbitrary number that the closing reply must carry back in longValue.
        command->id = 77;
        command->object = &record;
        return command;
    }

    // Picks out the message replies in the order they came, leaving aside the closing
    // ReplyPreviewDone that an interactive preview also sends.
    std::vector<EngineReply> Messages() const
    {
        std::vector<EngineReply> found;
        for (const EngineReply& reply : replies)
            if (reply.id == ReplyEngineMessage)
                found.push_back(reply);
        return found;
    }

    static fs::path folder;
    PdfFunc engine;
    prewBMP record;
    std::vector<EngineReply> replies;
};

fs::path PreviewFixture::folder;
} // namespace

// In plain mode the request is left, top, width and height in points, with y upwards, measured on
// the page as it is shown after rotation. {0, 50, 50, 50} therefore covers the lower-left square
// from y = 50 down to 0.
TEST_F(PreviewFixture, RendersRequestedRegionsOfRealPages)
{
    struct Case
    {
        const char* name;
        const char* file;
        CommandRect request;
        int width;
        int height;
        double scale;
        // Goes into intA: -1 reads the page's own rotation, 1 means one clockwise quarter turn.
        int rotation;
        std::vector<Pixel> black;
        std::vector<Pixel> white;
    };
    // In the first case the square reaches 50 points up from the bottom of a 100-pixel image and
    // covers rows 50 to 99, so (45, 55) is black and (10, 40) is white. One clockwise turn takes
    // the square to the upper left. In the bleed case x counts from the crop box: -20 is the media
    // edge, so the strip fills columns 0 to 9 of the 40.
    const Case cases[] = {
        {"whole page", "corner.pdf", {0, 100, 200, 100}, 200, 100, 1.0, -1, {{10, 90}, {45, 55}}, {{60, 90}, {10, 40}, {150, 20}}},
        {"twice the size", "corner.pdf", {0, 100, 200, 100}, 400, 200, 2.0, -1, {{20, 180}, {90, 110}}, {{120, 180}, {20, 60}}},
        {"lower-left quarter only", "corner.pdf", {0, 50, 50, 50}, 50, 50, 1.0, -1, {{2, 2}, {25, 25}, {47, 47}}, {}},
        {"right half only", "corner.pdf", {100, 100, 100, 100}, 100, 100, 1.0, -1, {}, {{2, 97}, {50, 50}}},
        {"rotation read from the file", "rotated.pdf", {0, 200, 100, 200}, 100, 200, 1.0, -1, {{10, 10}, {45, 45}}, {{90, 10}, {10, 190}, {90, 190}}},
        // Three clockwise quarter turns: the lower-left square ends lower right.
        {"rotation 270 read from the file", "rotated270.pdf", {0, 200, 100, 200}, 100, 200, 1.0, -1, {{90, 190}, {55, 155}}, {{10, 190}, {90, 10}, {10, 10}}},
        {"rotation -90 read from the file", "rotatedMinus90.pdf", {0, 200, 100, 200}, 100, 200, 1.0, -1, {{90, 190}, {55, 155}}, {{10, 190}, {90, 10}, {10, 10}}},
        {"rotation given by the command", "rotated.pdf", {0, 200, 100, 200}, 100, 200, 1.0, 1, {{10, 10}}, {{90, 10}, {10, 190}}},
        {"bleed beyond the crop box is drawn", "bleed.pdf", {-20, 100, 40, 100}, 40, 100, 1.0, -1, {{5, 50}, {5, 95}}, {{30, 50}, {38, 5}}},
    };
    for (const Case& c : cases)
    {
        // One engine and one record go through all the cases, so something left over from the file
        // before would show up here.
        auto command = Command(c.file, c.request, c.width, c.height, c.scale);
        command->intA = c.rotation;
        engine.RunPreview(*command);
        // Success and size are asserted and not just expected, because the pixel checks below
        // would otherwise read outside the bitmap.
        ASSERT_TRUE(command->boolA) << c.name;
        ASSERT_EQ(record.bitmap.GetWidth(), c.width) << c.name;
        ASSERT_EQ(record.bitmap.GetHeight(), c.height) << c.name;
        EXPECT_FALSE(record.bitmap.HasAlpha()) << c.name;
        for (const Pixel& p : c.black)
            EXPECT_TRUE(IsBlack(record.bitmap, p.x, p.y)) << c.name << " black at " << p.x << "," << p.y;
        for (const Pixel& p : c.white)
            EXPECT_TRUE(IsWhite(record.bitmap, p.x, p.y)) << c.name << " white at " << p.x << "," << p.y;
        EXPECT_FALSE(record.IsBusy()) << c.name;
    }
    // The previews did send their closing replies; only messages must be absent.
    EXPECT_TRUE(Messages().empty());
}

// A command whose requestor is left at its default gets a ReplyPreviewDone with its id and 1 for
// success. One with a requestor set, here 4242, gets no reply when it succeeds, and its result is
// seen only in boolA and the record.
TEST_F(PreviewFixture, InteractiveRequestorIsToldOfEveryPreviewAutomaticJobsAreNot)
{
    auto command = Command("corner.pdf", {0, 100, 200, 100}, 20, 10, 0.1);
    engine.RunPreview(*command);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].id, ReplyPreviewDone);
    EXPECT_EQ(replies[0].longValue, 77);
    EXPECT_EQ(replies[0].intValue, 1);

    // The first preview's reply has to go, or the check for an empty list below would fail on it.
    replies.clear();
    command = Command("corner.pdf", {0, 100, 200, 100}, 20, 10, 0.1);
    command->requestor = 4242;
    engine.RunPreview(*command);
    EXPECT_TRUE(command->boolA);
    EXPECT_TRUE(replies.empty());
}

// At one pixel per point the probed columns match the page: 25 lies in the white fill, 60 in the
// black one and 90 beyond both. White paint and bare paper look alike in colour, so the alpha
// channel is the only thing that tells them apart.
TEST_F(PreviewFixture, TransparentBackgroundMasksOnlyWhatThePageLeftUnpainted)
{
    auto command = Command("layers.pdf", {0, 100, 100, 100}, 100, 100);
    // Asks for the transparent background; the previews that leave it alone get a bitmap without
    // an alpha channel.
    command->byteA = 1;
    engine.RunPreview(*command);
    ASSERT_TRUE(command->boolA);
    ASSERT_TRUE(record.bitmap.HasAlpha());
    EXPECT_EQ(record.bitmap.GetAlpha(25, 50), 255) << "painted white stays opaque";
    EXPECT_EQ(record.bitmap.GetAlpha(60, 50), 255) << "painted black";
    EXPECT_EQ(record.bitmap.GetAlpha(90, 50), 0) << "unpainted";
    // A masked pixel still holds white as its colour, so it looks like paper to code that ignores
    // alpha.
    EXPECT_TRUE(IsWhite(record.bitmap, 90, 50));
    EXPECT_TRUE(IsBlack(record.bitmap, 60, 50));
}

// In fit mode the engine scales the page's trim box into the frame given by rect2, chooses the
// bitmap's size itself and records in prewBMP how the content lies in the frame.
TEST_F(PreviewFixture, FitModeScalesTheTrimBoxIntoTheFrame)
{
    struct Case
    {
        const char* name;
        const char* file;
        CommandRect request;
        int width;
        int height;
        // The unscaled width of the trimmed content in points: 200 for the whole page, 100 once
        // the trim box cuts it. The scaled height is kept separately in contentHeightInFrame.
        int32_t contentWidth;
        double heightInFrame;
        CommandRect visible;
        std::vector<Pixel> black;
        std::vector<Pixel> white;
    };
    // A 100 x 100 pt frame; the request is in frame points from the top-left
    // corner of the trim box, y upwards.
    const Case cases[] = {
        {"whole page at half size", "corner.pdf", {0, 0, 100, 50}, 100, 50, 200, 50.0, {0, 50, 100, 50},
         {{5, 45}, {20, 30}}, {{5, 5}, {90, 5}, {40, 20}}},
        {"only the trim box", "trimmed.pdf", {0, 0, 100, 100}, 100, 100, 100, 100.0, {0, 100, 100, 100},
         {{5, 95}, {20, 80}}, {{30, 95}, {5, 60}}},
    };
    for (const Case& c : cases)
    {
        // The bitmap starts as a single pixel, so the sizes checked below can only come from the
        // engine.
        auto command = Command(c.file, c.request, 1, 1);
        // Switches the command to fit mode, in which rect1 counts in frame units and no longer in
        // page points.
        command->flagB = true;
        command->unit = UnitPoint;
        command->rect2 = CommandRect{0, 0, 100, 100};
        engine.RunPreview(*command);
        ASSERT_TRUE(command->boolA) << c.name;
        ASSERT_EQ(record.bitmap.GetWidth(), c.width) << c.name;
        ASSERT_EQ(record.bitmap.GetHeight(), c.height) << c.name;
        EXPECT_EQ(record.contentWidth, c.contentWidth) << c.name;
        EXPECT_EQ(record.contentHeight, 100) << c.name;
        EXPECT_DOUBLE_EQ(record.contentHeightInFrame, c.heightInFrame) << c.name;
        EXPECT_DOUBLE_EQ(record.visibleRect.x, c.visible.x) << c.name;
        EXPECT_DOUBLE_EQ(record.visibleRect.y, c.visible.y) << c.name;
        EXPECT_DOUBLE_EQ(record.visibleRect.width, c.visible.width) << c.name;
        EXPECT_DOUBLE_EQ(record.visibleRect.height, c.visible.height) << c.name;
        for (const Pixel& p : c.black)
            EXPECT_TRUE(IsBlack(record.bitmap, p.x, p.y)) << c.name << " black at " << p.x << "," << p.y;
        for (const Pixel& p : c.white)
            EXPECT_TRUE(IsWhite(record.bitmap, p.x, p.y)) << c.name << " white at " << p.x << "," << p.y;
    }
}

// The page is fitted to a width of 100, so a request that starts at 150 meets none of it. That
// counts as success, with the 30 x 30 bitmap replaced by one pixel, because a wxImage without any
// pixels is not valid.
TEST_F(PreviewFixture, FitModeWithNothingVisibleGivesOnePixel)
{
    auto command = Command("corner.pdf", {150, 0, 100, 50}, 30, 30);
    command->flagB = true;
    command->unit = UnitPoint;
    command->rect2 = CommandRect{0, 0, 100, 100};
    engine.RunPreview(*command);
    EXPECT_TRUE(command->boolA);
    EXPECT_EQ(record.bitmap.GetWidth(), 1);
    EXPECT_EQ(record.bitmap.GetHeight(), 1);
}

// A bitmap far beyond what the machine can hold: the preview fails like any
// other, the record keeps its bitmap, and no invalid picture is drawn into.
TEST_F(PreviewFixture, BitmapThatCannotBeAllocatedIsAFailedPreview)
{
    // wxImage takes ownership of the handler and needs it to save or load PNG. Adding a second one
    // of the same type, as another test here does, just deletes the newcomer.
    wxImage::AddHandler(new wxPNGHandler);
    wxImage picture(20, 10);
    // At 72 pixels per inch a pixel is a point, so the picture measures 20 x 10 points. Fitted
    // into the frame it becomes 100 x 50, the same as corner.pdf.
    picture.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_INCHES);
    picture.SetOption(wxIMAGE_OPTION_RESOLUTIONX, 72);
    picture.SetOption(wxIMAGE_OPTION_RESOLUTIONY, 72);
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8((folder / "small.png").string()), wxBITMAP_TYPE_PNG));

    // Static, because wxAssertHandler_t is a plain function pointer and a lambda that captured a
    // local could not be turned into one.
    static int toolkitAsserts = 0;
    const wxAssertHandler_t previous = wxSetAssertHandler(
        [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++toolkitAsserts; });
    // In fit mode the bitmap's size follows the scale: 10^6 pixels per
    // point makes it some 10^8 by 5 * 10^7 pixels for both files.
    for (const char* file : {"corner.pdf", "small.png"})
    {
        replies.clear();
        toolkitAsserts = 0;
        auto command = Command(file, {0, 0, 100, 50}, 2, 2, 1.0e6);
        // Red marks the old bitmap, so the checks below can tell that it was neither replaced nor
        // drawn into.
        record.bitmap.SetRGB(wxRect(0, 0, 2, 2), 255, 0, 0);
        command->flagB = true;
        command->unit = UnitPoint;
        command->rect2 = CommandRect{0, 0, 100, 100};
        engine.RunPreview(*command);
        EXPECT_FALSE(command->boolA) << file;
        EXPECT_FALSE(record.IsBusy()) << file;
        ASSERT_TRUE(record.bitmap.IsOk()) << file;
        EXPECT_EQ(record.bitmap.GetWidth(), 2) << file;
        EXPECT_EQ(record.bitmap.GetRed(1, 1), 255) << file;
        EXPECT_EQ(toolkitAsserts, 0) << file;
        // The user gets exactly one message, and the closing reply with 0 for failure comes after
        // it as the last reply.
        const std::vector<EngineReply> messages = Messages();
        ASSERT_EQ(messages.size(), 1u) << file;
        EXPECT_EQ(messages[0].text, GetTextForKey("MSG/PREVIEWERROR")) << file;
        ASSERT_FALSE(replies.empty()) << file;
        EXPECT_EQ(replies.back().id, ReplyPreviewDone) << file;
        EXPECT_EQ(replies.back().intValue, 0) << file;
    }
    wxSetAssertHandler(previous);
}

// Whatever goes wrong, the record must end up not busy, with its old bitmap, and the interactive
// requestor must still get the closing reply. A file that cannot be read also brings a message,
// while a page number past the end fails without one.
TEST_F(PreviewFixture, FailuresLeaveTheBitmapAndReleaseTheRecord)
{
    struct Case
    {
        const char* name;
        std::string file;
        int page;
        bool message;
    };
    const Case cases[] = {
        {"missing file", "absent.pdf", 0, true},
        {"damaged file", "damaged.pdf", 0, true},
        {"page beyond the document", "corner.pdf", 3, false},
    };
    for (const Case& c : cases)
    {
        replies.clear();
        auto command = Command(c.file, {0, 100, 200, 100}, 20, 10, 0.1);
        command->page = c.page;
        // The old bitmap is filled with red, which a page drawn in black and white would not leave
        // behind.
        record.bitmap.SetRGB(wxRect(0, 0, 20, 10), 255, 0, 0);
        engine.RunPreview(*command);
        EXPECT_FALSE(command->boolA) << c.name;
        EXPECT_FALSE(record.IsBusy()) << c.name;
        EXPECT_EQ(record.bitmap.GetRed(5, 5), 255) << c.name;
        EXPECT_EQ(record.bitmap.GetGreen(5, 5), 0) << c.name;
        const std::vector<EngineReply> messages = Messages();
        ASSERT_EQ(messages.size(), c.message ? 1u : 0u) << c.name;
        if (c.message)
        {
            EXPECT_EQ(messages[0].text, GetTextForKey("MSG/PREVIEWERROR")) << c.name;
            // The message carries 0 here and not the command's id, 77; only the closing reply
            // names the preview.
            EXPECT_EQ(messages[0].longValue, 0) << c.name;
        }
        ASSERT_FALSE(replies.empty()) << c.name;
        EXPECT_EQ(replies.back().id, ReplyPreviewDone) << c.name;
        EXPECT_EQ(replies.back().intValue, 0) << c.name;
    }
}

// Pages count from zero, so page 1 of a picture is already past its end and fails without a
// message, like a PDF page that does not exist.
TEST_F(PreviewFixture, ImageFilesHaveOnePage)
{
    wxImage::AddHandler(new wxPNGHandler);
    wxImage picture(20, 10);
    picture.SetRGB(wxRect(0, 0, 20, 10), 200, 10, 10);
    picture.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_INCHES);
    // With 72 pixels per inch the request {0, 10, 20, 10} covers the picture exactly, one pixel
    // for each point.
    picture.SetOption(wxIMAGE_OPTION_RESOLUTIONX, 72);
    picture.SetOption(wxIMAGE_OPTION_RESOLUTIONY, 72);
    const fs::path png = folder / "picture.png";
    ASSERT_TRUE(picture.SaveFile(wxString::FromUTF8(png.string()), wxBITMAP_TYPE_PNG));

    auto command = Command("picture.png", {0, 10, 20, 10}, 20, 10);
    command->page = 1;
    engine.RunPreview(*command);
    EXPECT_FALSE(command->boolA);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(record.IsBusy());

    // A new command is needed for the second run, since Command also renews the bitmap and the
    // busy mark.
    command = Command("picture.png", {0, 10, 20, 10}, 20, 10);
    engine.RunPreview(*command);
    EXPECT_TRUE(command->boolA);
    EXPECT_EQ(record.bitmap.GetRed(10, 5), 200);
    EXPECT_EQ(record.bitmap.GetGreen(10, 5), 10);
}

TEST_F(PreviewFixture, MissingRendererIsAnErrorNotACrash)
{
    const fs::path empty = folder / "no-renderer";
    fs::create_directories(empty);
    // The empty folder is set before the engine is made and stays set until its preview has ended,
    // so the engine finds no library whenever it looks for one.
    SetPdfiumFolder(wxString::FromUTF8(empty.string()));
    PdfFunc withoutRenderer;
    auto command = Command("corner.pdf", {0, 100, 200, 100}, 20, 10, 0.1);
    withoutRenderer.RunPreview(*command);
    // The setting outlives this test, so the real folder goes back before any check can end the
    // test early.
    SetPdfiumFolder(VLX_PDFIUM_DIR);

    EXPECT_FALSE(command->boolA);
    EXPECT_FALSE(record.IsBusy());
    const std::vector<EngineReply> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    // Unlike the other failures, the general text is followed by the reason, which has to name the
    // library file.
    EXPECT_TRUE(messages[0].text.StartsWith(GetTextForKey("MSG/PREVIEWERROR")));
    EXPECT_NE(messages[0].text.Find("libpdfium.so"), wxNOT_FOUND);
}

// The constructor does not throw. It leaves the object unloaded with a text in GetError, and the
// three bad folders each stop it at a different stage: finding the file, loading it, and looking
// up its functions.
TEST(PdfiumLibraryTest, ReportsWhyALibraryCannotBeUsed)
{
    char pattern[] = "/tmp/vlx-engine-pdfium-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "garbage");
    std::ofstream(root / "garbage" / PdfiumLibrary::LibraryFileName) << "not a shared object";
    // A real shared library that is not PDFium: the zlib this program uses.
    Dl_info info{};
    // dladdr gives the path of the loaded library that holds zlibVersion, so no system path has to
    // be written here; it returns 0 when it finds none.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&zlibVersion), &info), 0);
    fs::create_directories(root / "other");
    fs::copy_file(info.dli_fname, root / "other" / PdfiumLibrary::LibraryFileName);

    // The folder "missing" is never created, which makes it the case without a file.
    const std::pair<const char*, const char*> cases[] = {
        {"missing", "was not found"},
        {"garbage", "could not be loaded"},
        {"other", "lacks the function FPDF_InitLibrary"},
    };
    for (const auto& [sub, expected] : cases)
    {
        PdfiumLibrary library(wxString::FromUTF8((root / sub).string()));
        EXPECT_FALSE(library.IsLoaded()) << sub;
        EXPECT_NE(library.GetError().Find(expected), wxNOT_FOUND) << sub << ": " << library.GetError();
        // Nothing it hands out may crash.
        EXPECT_FALSE(library.LoadMemDocument("x", 1)) << sub;
        EXPECT_FALSE(library.CreateBitmap(4, 4)) << sub;
    }
    PdfiumLibrary real(VLX_PDFIUM_DIR);
    EXPECT_TRUE(real.IsLoaded()) << real.GetError();
    EXPECT_TRUE(real.GetError().empty());
    fs::remove_all(root);
}

// A block is read whole or not at all: position 8 and size 4 end at 12, past the 10 bytes of data,
// and give 0 rather than the two bytes that are there. A null stream gives 0 as well.
TEST(ReadFileBlockTest, ReadsExactlyTheAskedBlockOrFails)
{
    const char data[] = "0123456789";
    struct Case
    {
        bool withStream;
        unsigned long position;
        unsigned long size;
        int expected;
        const char* bytes;
    };
    const Case cases[] = {
        {false, 0, 4, 0, ""},
        {true, 2, 4, 1, "2345"},
        {true, 0, 10, 1, "0123456789"},
        {true, 8, 4, 0, ""},
    };
    for (const Case& c : cases)
    {
        // Only the ten digits are passed, without the array's closing zero byte, so the end of the
        // data lies right after "9".
        wxMemoryInputStream stream(data, 10);
        std::string buffer(c.size, '\0');
        const int result = ReadFileBlock(c.withStream ? &stream : nullptr, c.position,
                                         reinterpret_cast<unsigned char*>(buffer.data()), c.size);
        EXPECT_EQ(result, c.expected) << c.position << "+" << c.size;
        // The buffer is compared only after a successful read; nothing is expected of its contents
        // after a failed one.
        if (result == 1)
        {
            EXPECT_EQ(buffer, c.bytes);
        }
    }
}

// LoadWithPoDoFo returns null for a file it cannot read and does not throw. The error travels in
// one message that names the requestor, the path and then the reason.
TEST(PoDoFoLoadingTest, LoadsGoodFilesAndReportsBadOnes)
{
    std::vector<EngineReply> replies;
    SetEngineReplyHandler([&replies](const EngineReply& reply) { replies.push_back(reply); });
    char pattern[] = "/tmp/vlx-engine-podofo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    WritePdf(root / "good.pdf", PageSetup{100, 50, 0, {}});
    std::ofstream(root / "bad.pdf") << "garbage";

    PdfFunc engine;
    PoDoFoDocument good = engine.LoadWithPoDoFo(wxString::FromUTF8((root / "good.pdf").string()), 3);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->GetPageCount(), 1);
    good.reset();
    // Giving a document back and deleting null must both pass without a reply.
    engine.DeleteObject(nullptr);
    EXPECT_TRUE(replies.empty());

    const wxString bad = wxString::FromUTF8((root / "bad.pdf").string());
    EXPECT_EQ(engine.LoadWithPoDoFo(bad, 3), nullptr);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].id, ReplyEngineMessage);
    // The second argument of the load comes back here, so the message can be matched to whoever
    // asked.
    EXPECT_EQ(replies[0].intValue, 3);
    EXPECT_EQ(replies[0].longValue, 1);
    EXPECT_TRUE(replies[0].text.StartsWith(GetTextForKey("MSG/READERROR") + ": " + bad + ": "));
    fs::remove_all(root);
    SetEngineReplyHandler(nullptr);
}

// A one-page PDF whose trailer names a standard security handler; its
// bytes and cross-reference offsets are the point.
std::string EncryptedPdf()
{
    // The /O and /U entries of this handler are 32 bytes each, which is 64 hexadecimal digits.
    const std::string zeros(64, '0');
    // The references count from 1 in the order of this list, so the encryption dictionary must
    // stay fourth to match the 4 0 R in the trailer.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
        "<< /Filter /Standard /V 1 /R 2 /O <" + zeros + "> /U <" + zeros + "> /P -4 >>",
    };
    const std::string id = "<0123456789abcdef0123456789abcdef>";
    std::string pdf = ObjectsPdf(objects, "/Encrypt 4 0 R /ID [" + id + id + "]");
    return pdf;
}

// Whether such a file opens depends on how PoDoFo was built, so both outcomes are accepted: a
// document with one page and no reply, or a null document and one message whose last line says
// that the file is secured.
TEST(PoDoFoLoadingTest, EncryptedFileIsReportedAsSecured)
{
    std::vector<EngineReply> replies;
    SetEngineReplyHandler([&replies](const EngineReply& reply) { replies.push_back(reply); });
    char pattern[] = "/tmp/vlx-engine-secured-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    const fs::path path = root / "secured.pdf";
    // Binary mode writes the bytes as they were built, which keeps the cross-reference offsets
    // right.
    std::ofstream(path, std::ios::binary) << EncryptedPdf();

    PdfFunc engine;
    const PoDoFoDocument document = engine.LoadWithPoDoFo(wxString::FromUTF8(path.string()), 0);
    if (document)
    {
        // A build that reads this encryption opens the file as any other.
        EXPECT_EQ(document->GetPageCount(), 1);
        EXPECT_TRUE(replies.empty());
    }
    else
    {
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_TRUE(replies[0].text.EndsWith("\n" + GetTextForKey("MSG/SECURPDF"))) << replies[0].text;
    }
    fs::remove_all(root);
    SetEngineReplyHandler(nullptr);
}

// All four errors have the same code, so only the text attached to them can decide. The two that
// count differ in capital letter and ending, "Encryption" and "encrypted", and an error with no
// text at all must give false.
TEST(PoDoFoLoadingTest, EncryptionErrorsAreRecognisedByTheirCallStackTexts)
{
    struct Case
    {
        const char* information;
        bool expected;
    };
    const Case cases[] = {
        {"Encryption is not supported", true},
        {"the stream is encrypted", true},
        {"Broken cross-reference table", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
    {
        PoDoFo::PdfError error(PoDoFo::ePdfError_NotCompiled, __FILE__, __LINE__, c.information);
        // Adds a second entry that says nothing about encryption, so the search has to look
        // through the whole call stack and not at one entry.
        error.AddToCallstack(__FILE__, __LINE__, "loading");
        EXPECT_EQ(IsEncryptionError(error), c.expected) << (c.information ? c.information : "(none)");
    }
}
