#include "AcroFunc.h"
#include "RunCommand.h"
#include "CommandExecutor.h"
#include "EngineReply.h"
#include "HostTables.h"
#include "EngineCommandTest.h"
#include "HostTestViewer.h"
#include "Radek.h"
#include "TempFolder.h"
#include "TextAttr.h"
#include "TextTable.h"
#include "seam/MarkCommands.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <filesystem>
#include <map>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace hostsdk;

namespace
{

// The pdffonts line of the font whose name contains the text.
std::string FontLine(const std::string& listing, const std::string& name)
{
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        if (line.find(name) != std::string::npos)
            return line;
    return std::string();
}

// emb and uni of a pdffonts line are yes.
bool EmbeddedWithToUnicode(const std::string& line)
{
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;)
        fields.push_back(word);
    return fields.size() >= 5 && fields[fields.size() - 5] == "yes" && fields[fields.size() - 3] == "yes";
}

// pdffonts says the font is a subset (its "sub" column).
bool Subset(const std::string& line)
{
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;)
        fields.push_back(word);
    return fields.size() >= 5 && fields[fields.size() - 4] == "yes";
}

// The size of each embedded TrueType font file, by the font's name without
// its subset tag.
std::map<std::string, size_t> EmbeddedFontFiles(const std::string& path)
{
    std::map<std::string, size_t> sizes;
    QPDF pdf;
    pdf.processFile(path.c_str());
    for (QPDFObjectHandle object : pdf.getAllObjects())
    {
        if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/FontDescriptor") ||
            !object.getKey("/FontFile2").isStream())
            continue;
        std::string name = object.getKey("/FontName").getName().substr(1);
        name = name.substr(name.find('+') + 1);
        sizes[name] = object.getKey("/FontFile2").getStreamData(qpdf_dl_all)->getSize();
    }
    return sizes;
}

// A grey page rendered at 72 dpi: one pixel a point, y downwards.
struct GreyImage
{
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;

    bool Load(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::string magic;
        int maximum = 0;
        in >> magic >> width >> height >> maximum;
        in.get();
        if (magic != "P5" || width <= 0 || height <= 0)
            return false;
        pixels.resize(static_cast<size_t>(width) * height);
        in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
        return static_cast<bool>(in);
    }
    // The box of dark pixels inside the region; false when none.
    bool InkBox(int x0, int y0, int x1, int y1, int& left, int& top, int& right, int& bottom) const
    {
        left = x1, top = y1, right = x0 - 1, bottom = y0 - 1;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (pixels[static_cast<size_t>(y) * width + x] < 128)
                {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        return right >= left;
    }
};

class MarkTextFixture : public EngineCommandTest
{
protected:
    bool Run(PdfFunc& engine, int32_t code, std::unique_ptr<CommandData> record)
    {
        record->requestor = Job;
        return Execute(engine, code, std::move(record));
    }

    // A 400 × 300 pt sheet.
    void StartSheet(AcroFunc& engine)
    {
        ASSERT_TRUE(Run(engine, CmdStartExport, std::make_unique<CommandData>()));
        auto sheet = std::make_unique<CommandData>();
        sheet->unit = 5;
        sheet->rect1 = CommandRect{0, 0, 400, 300};
        sheet->rect2 = CommandRect{0, 0, 400, 300};
        sheet->rect4 = CommandRect{0, 0, 400, 300};
        sheet->tag = 1;
        ASSERT_TRUE(Run(engine, CmdAddSheetPage, std::move(sheet)));
    }

    std::string SaveSheet(AcroFunc& engine, const char* name)
    {
        const wxString path = folder.Path() + "/" + name;
        auto save = std::make_unique<CommandData>();
        save->path = path;
        EXPECT_TRUE(Run(engine, CmdSaveOutput, std::move(save)));
        EXPECT_TRUE(Run(engine, CmdFinishExport, std::make_unique<CommandData>()));
        return path.utf8_string();
    }

    // A text mark in points: box x, top (from the sheet's top), width,
    // height; the text's own format built from face and size.
    static std::unique_ptr<CommandData> Text(const wxString& text, const wxString& face, double size,
                                             CommandRect box, int placement, int turns, double angle)
    {
        auto record = std::make_unique<CommandData>();
        record->kind = MarkShapeText;
        record->requestor = Job;
        record->unit = 5;
        record->style = 5;
        record->path = text;
        record->text2 = face;
        record->values[0] = size;
        record->values[1] = 1.2;
        record->values[2] = -1.0;
        record->rect2 = box;
        record->intA = turns;
        record->intB = placement;
        record->angle = angle;
        record->colour1.emplace();
        record->colour2.emplace(ColourKindNone);
        return record;
    }

    std::vector<wxString> Messages()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<wxString> found;
        for (const EngineReply& reply : replies)
            if (reply.id == ReplyEngineMessage)
                found.push_back(reply.text);
        return found;
    }

    static constexpr int32_t Job = 7;
    TempFolder folder{"vlxmarktext"};
};

// DejaVu Sans, in em: ascender 1901/2048, descender 483/2048, the digits'
// height 1493/2048 and advance 1303/2048, the capitals' height 1493/2048.
constexpr double DejaVuAscent = 1901.0 / 2048.0;
constexpr double DejaVuDescent = 483.0 / 2048.0;
constexpr double DejaVuDigitHeight = 1493.0 / 2048.0;
constexpr double DejaVuDigitAdvance = 1303.0 / 2048.0;

} // namespace

TEST_F(MarkTextFixture, TextsInTwoFontsAndANumberAreSavedWithEmbeddedFontsInTheirPlaces)
{
    AcroFunc engine;
    StartSheet(engine);

    // A text mark in two formats: DejaVu Serif, then from position 13 the
    // face "Arial", which is not installed and is served by its metric
    // twin Liberation Sans.
    auto twoFonts = Text(wxS("Vorlex Serif Arial sans"), wxString(), 0, CommandRect{20, 20, 0, 0}, 0, 0, 0);
    auto runs = std::make_unique<MarkTextRuns>();
    Barva black;
    runs->runs.Add(TextAttr(black, Barva(ColourKindNone), 0.0, wxS("DejaVu Serif"), FontWeightNormal,
                            FontStyleNormal, 20.0));
    TextAttr arial(0, true);
    arial.SetFaceName(wxS("Arial"), wxS("Arial"));
    arial.id = 13;
    runs->runs.Add(arial);
    twoFonts->drawData = std::move(runs);
    engine.DrawMarkText(*twoFonts);

    // A number mark, middle-centre in the box x 200..300, top 50..150,
    // turned 90 degrees.
    engine.DrawMarkText(*Text(wxS("17"), wxS("DejaVu Sans"), 30, CommandRect{200, 50, 100, 100}, 5, 0, 90));
    // A text with a letter beyond the single-byte code page: glyph mode.
    engine.DrawMarkText(*Text(wxS("Arch \u010D. 3"), wxS("DejaVu Sans"), 12, CommandRect{20, 250, 0, 0}, 0, 0, 0));

    const std::string path = SaveSheet(engine, "MarkTexts.pdf");
    EXPECT_TRUE(Messages().empty()) << Messages().front();

    int status = -1;
    const std::string check = RunOutput("qpdf --check '" + path + "'", &status);
    EXPECT_EQ(status, 0) << check;

    const std::string text = RunOutput("pdftotext -layout '" + path + "' -", &status);
    EXPECT_NE(text.find("Vorlex Serif Arial sans"), std::string::npos) << text;
    EXPECT_NE(text.find("17"), std::string::npos) << text;
    EXPECT_NE(text.find("Arch \xC4\x8D. 3"), std::string::npos) << text;

    const std::string fonts = RunOutput("pdffonts '" + path + "'", &status);
    for (const char* name : {"DejaVuSerif", "LiberationSans", "DejaVuSans"})
    {
        const std::string line = FontLine(fonts, name);
        EXPECT_FALSE(line.empty()) << name << "\n" << fonts;
        EXPECT_TRUE(EmbeddedWithToUnicode(line)) << line;
        EXPECT_TRUE(Subset(line)) << line;
    }
    EXPECT_NE(fonts.find("Identity-H"), std::string::npos) << fonts;

    // Each embedded file holds the few glyphs used, far less than its face.
    const auto sizes = EmbeddedFontFiles(path);
    const struct
    {
        const char* name;
        const char* face;
    } faces[] = {{"DejaVuSerif", "DejaVu Serif"}, {"LiberationSans", "Liberation Sans"}, {"DejaVuSans", "DejaVu Sans"}};
    for (const auto& f : faces)
    {
        const std::string file = RunOutput(std::string("fc-match -f '%{file}' '") + f.face + "'", &status);
        ASSERT_EQ(status, 0) << file;
        const auto whole = std::filesystem::file_size(file);
        ASSERT_EQ(sizes.count(f.name), 1u) << f.name;
        EXPECT_LT(sizes.at(f.name), whole / 4) << f.name << " of " << whole << " bytes";
    }

    const std::string image = folder.Path().utf8_string() + "/render";
    RunOutput("pdftoppm -r 72 -gray -f 1 -l 1 '" + path + "' '" + image + "'", &status);
    GreyImage grey;
    ASSERT_TRUE(grey.Load(image + "-1.pgm"));
    ASSERT_EQ(grey.width, 400);
    ASSERT_EQ(grey.height, 300);
    int left, top, right, bottom;

    // Quarter-turn placement 0: the first baseline starts at the box's left
    // edge, the ascent (1901/2048 em in DejaVu Serif too) below the box top,
    // at row 20 + 18.56; no letter of the line descends, and the tallest
    // ("l", "f") reach 1556/2048 em above it.
    ASSERT_TRUE(grey.InkBox(0, 0, 400, 60, left, top, right, bottom));
    EXPECT_NEAR(left, 20, 2);
    EXPECT_NEAR(bottom + 1, 20 + DejaVuAscent * 20, 1.5);
    EXPECT_NEAR(top, 20 + DejaVuAscent * 20 - 1556.0 / 2048.0 * 20, 1.5);
    EXPECT_GT(right, 200) << "both runs follow each other on the line";

    // The number: the turned block (K wide, W high) centred in its box; the
    // baseline, turned upright, lies at x = 200 + (100 - K) / 2 + A1 and
    // the digits reach 0.729 em to its left; along the line they run
    // upwards from y = 100 + W / 2 (image rows).
    const double k = (DejaVuAscent + DejaVuDescent) * 30, a1 = DejaVuAscent * 30;
    const double w = 2 * DejaVuDigitAdvance * 30;
    const double baselineX = 200 + (100 - k) / 2 + a1;
    ASSERT_TRUE(grey.InkBox(190, 60, 320, 160, left, top, right, bottom));
    EXPECT_NEAR(right + 1, baselineX, 1.5);
    EXPECT_NEAR(left, baselineX - DejaVuDigitHeight * 30, 1.5);
    EXPECT_GT(top, 100 - w / 2 - 1);
    EXPECT_LT(bottom, 100 + w / 2 + 1);
    EXPECT_NEAR((top + bottom) / 2.0, 100, 3);
}

TEST(MarkTextPlacement, BlocksGoWhereTheirPlacementPutsThem)
{
    // Box: left 100, top 300, 200 × 100 pt; block W 50, K 20, A1 15, D1 5.
    // Each case: where the block origin (0, 0) and the end of the first
    // baseline (W, 0) land, worked out by hand.
    const MarkTextBox box{100, 300, 200, 100};
    const struct
    {
        const char* name;
        int placement, turns;
        bool centred, mirrored;
        double angle;
        double originX, originY, endX, endY;
    } cases[] = {
        {"quarter 0", 0, 0, false, false, 0, 100, 285, 150, 285},
        {"quarter 0 centred", 0, 0, true, false, 0, 75, 285, 125, 285},
        {"quarter 1 centred at 90", 0, 1, true, false, 90, 115, 275, 115, 325},
        {"quarter 2 at 180", 0, 2, false, false, 180, 100, 295, 50, 295},
        {"quarter 3 at 270", 0, 3, false, false, 270, 105, 300, 105, 250},
        {"quarter code 4 has no place", 0, 4, false, false, 0, 0, 0, 50, 0},
        {"anchor 1", 1, 0, false, false, 0, 100, 285, 150, 285},
        {"anchor 1 mirrored sits right", 1, 0, false, true, 0, 250, 285, 300, 285},
        {"anchor 9", 9, 0, false, false, 0, 250, 205, 300, 205},
        {"anchor 5", 5, 0, false, false, 0, 175, 245, 225, 245},
        // Turned upright, the 20 × 50 bounding box is centred: left 190,
        // top 275; the baseline runs up at x = 190 + A1.
        {"anchor 5 at 90", 5, 0, false, false, 90, 205, 225, 205, 275},
        // Mirrored turns clockwise: the baseline runs down at x = 190 + K - A1.
        {"anchor 5 mirrored at 90", 5, 0, false, true, 90, 195, 275, 195, 225},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TextAffine m = PlaceMarkTextBlock(box, 15, 5, 20, 50, c.placement, c.turns, c.centred, c.mirrored,
                                                c.angle);
        double x = 0, y = 0;
        m.Apply(0, 0, x, y);
        EXPECT_NEAR(x, c.originX, 1e-9);
        EXPECT_NEAR(y, c.originY, 1e-9);
        m.Apply(50, 0, x, y);
        EXPECT_NEAR(x, c.endX, 1e-9);
        EXPECT_NEAR(y, c.endY, 1e-9);
    }
}

TEST_F(MarkTextFixture, LinesAreSpacedShrunkAndAlignedAsAsked)
{
    AcroFunc engine;
    StartSheet(engine);

    // "17" at 30 pt is 2 × 1303/2048 em = 38.17 pt wide; a limit of half
    // that halves every size and measure before placement.
    {
        TextAttrArray formats;
        formats.Add(TextAttr(Barva(), Barva(ColourKindNone), 0.0, wxS("DejaVu Sans"), FontWeightNormal,
                             FontStyleNormal, 30.0));
        RadekArray lines;
        const double full = 2 * DejaVuDigitAdvance * 30;
        ASSERT_TRUE(engine.LayOutMarkText(lines, formats, 5, 0, wxS("17\n1"), MarkTextBox{0, 300, 0, 0}, 0, false,
                                          full / 2, 1.2, Job, 0, false, nullptr));
        ASSERT_EQ(lines.GetCount(), 2u);
        // Host widths are whole thousandths of the em.
        EXPECT_NEAR(formats[0].size, 15.0, 0.01);
        EXPECT_NEAR(engine.markText.widest, full / 2, 0.01);
        EXPECT_NEAR(lines[0].width, full / 2, 0.01);
        EXPECT_NEAR(lines[1].width, full / 4, 0.01);
        EXPECT_NEAR(lines[1].advance, 15 * 1.2, 0.01);
        EXPECT_NEAR(lines[0].ascent, DejaVuAscent * 15, 0.01);
        // The first baseline lies A1 below the box top.
        double x = 0, y = 0;
        engine.markText.block.Apply(0, 0, x, y);
        EXPECT_NEAR(y, 300 - DejaVuAscent * 15, 0.01);
    }

    // Two lines at 20 pt, spacing 1.2, right-aligned: the second baseline
    // lies 24 pt below the first and both lines end at the same x.
    auto right = Text(wxS("71\n1"), wxS("DejaVu Sans"), 20, CommandRect{100, 100, 0, 0}, 0, 0, 0);
    right->intC = 2;
    engine.DrawMarkText(*right);
    // A first format with a face and a size but no colours still draws.
    auto plain = Text(wxS("HH"), wxString(), 0, CommandRect{300, 100, 0, 0}, 0, 0, 0);
    auto runs = std::make_unique<MarkTextRuns>();
    TextAttr fontOnly(0, true);
    fontOnly.SetFaceName(wxS("DejaVu Sans"), wxS("DejaVu Sans"));
    fontOnly.SetSize(20, 20);
    runs->runs.Add(fontOnly);
    plain->drawData = std::move(runs);
    engine.DrawMarkText(*plain);

    const std::string path = SaveSheet(engine, "Lines.pdf");
    EXPECT_TRUE(Messages().empty());
    int status = -1;
    RunOutput("qpdf --check '" + path + "'", &status);
    EXPECT_EQ(status, 0);
    const std::string image = folder.Path().utf8_string() + "/lines";
    RunOutput("pdftoppm -r 72 -gray -f 1 -l 1 '" + path + "' '" + image + "'", &status);
    GreyImage grey;
    ASSERT_TRUE(grey.Load(image + "-1.pgm"));
    int left1, top1, right1, bottom1, left2, top2, right2, bottom2;
    const double baseline = 100 + DejaVuAscent * 20;
    ASSERT_TRUE(grey.InkBox(90, 90, 200, static_cast<int>(baseline) + 2, left1, top1, right1, bottom1));
    ASSERT_TRUE(grey.InkBox(90, static_cast<int>(baseline) + 2, 200, 160, left2, top2, right2, bottom2));
    EXPECT_NEAR(bottom1 + 1, baseline, 1.5);
    EXPECT_NEAR(bottom2 + 1, baseline + 24, 1.5);
    EXPECT_NEAR(top2, baseline + 24 - DejaVuDigitHeight * 20, 1.5);
    // Digits share one advance: "1" ends where "71" ends.
    EXPECT_NEAR(right2, right1, 1);
    EXPECT_GT(left2, left1 + 10) << "the short line starts one digit further right";

    int left, top, rightEdge, bottom;
    ASSERT_TRUE(grey.InkBox(290, 90, 400, 160, left, top, rightEdge, bottom));
    EXPECT_NEAR(bottom + 1, baseline, 1.5);
    // Its text object sets the default text colour (process black) and
    // fills without an outline.
    const std::string content = RunOutput("qpdf --qdf --object-streams=disable '" + path + "' -", &status);
    const size_t shown = content.find("(HH) Tj");
    ASSERT_NE(shown, std::string::npos);
    const std::string textObject = content.substr(content.rfind("BT", shown), shown - content.rfind("BT", shown));
    EXPECT_NE(textObject.find("0 0 0 1 k"), std::string::npos) << textObject;
    EXPECT_NE(textObject.find("0 Tr"), std::string::npos) << textObject;
}

// The word boxes pdftotext finds: text to (xMin, yMin, xMax, yMax), points
// from the page's top-left corner.
static std::map<std::string, std::array<double, 4>> WordBoxes(const std::string& path)
{
    int status = -1;
    const std::string html = RunOutput("pdftotext -bbox '" + path + "' -", &status);
    std::map<std::string, std::array<double, 4>> words;
    for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1))
    {
        std::array<double, 4> box{};
        if (std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &box[0],
                        &box[1], &box[2], &box[3]) != 4)
            continue;
        const size_t open = html.find('>', at) + 1;
        words[html.substr(open, html.find("</word>", open) - open)] = box;
    }
    return words;
}

// Centred lines on a sheet that the output turns half round: the sheet
// correction turns the text matrices with everything else. "71" and "1" at
// 20 pt in DejaVu Sans (digits 636/1000 em wide): W = 25.44, the short line
// starts (25.44 - 12.72) / 2 = 6.36 further right. Unturned, the lines run
// x 100..125.44 and 106.36..119.08 with baselines 100 + 18.56 and 24 below;
// turned about the 400 x 300 sheet, x becomes 400 - x and y 300 - y.
TEST_F(MarkTextFixture, CentredLinesAreTurnedWithTheSheet)
{
    AcroFunc engine;
    StartSheet(engine);
    engine.sheetCorrectionOn = true;
    engine.SheetCorrectionMatrix = FixedMatrix{-65536, 0, 0, -65536, 400 * 65536, 300 * 65536};
    auto centred = Text(wxS("71\n1"), wxS("DejaVu Sans"), 20, CommandRect{100, 100, 0, 0}, 0, 0, 0);
    centred->intC = 1;
    engine.DrawMarkText(*centred);
    const std::string path = SaveSheet(engine, "Turned.pdf");
    EXPECT_TRUE(Messages().empty());

    const auto words = WordBoxes(path);
    ASSERT_EQ(words.count("71"), 1u);
    ASSERT_EQ(words.count("1"), 1u);
    const auto& first = words.at("71");
    const auto& second = words.at("1");
    const double digit = 0.636 * 20;
    EXPECT_NEAR(first[0], 400 - 100 - 2 * digit, 0.3);
    EXPECT_NEAR(first[2], 300, 0.3);
    EXPECT_NEAR(second[0], 400 - 100 - 2 * digit + digit / 2, 0.3);
    EXPECT_NEAR(second[2], 300 - digit / 2, 0.3);
    // Upside down, the second line lies above the first.
    const double firstBaseline = 300 - (100 + DejaVuAscent * 20);
    const double secondBaseline = firstBaseline - 24;
    EXPECT_LT(first[1], firstBaseline);
    EXPECT_GT(first[3], firstBaseline);
    EXPECT_LT(second[1], secondBaseline);
    EXPECT_GT(second[3], secondBaseline);
    EXPECT_LT(second[3], first[1] + 1);
}

TEST_F(MarkTextFixture, ASizeOfZeroIsRefusedWithTheMarksError)
{
    AcroFunc engine;
    StartSheet(engine);
    const wxString pdfError = GetTextForKey(wxS("MSG/PDFERROR"));

    // A text whose own size is 0.
    engine.DrawMarkText(*Text(wxS("Zero"), wxS("DejaVu Sans"), 0, CommandRect{10, 10, 0, 0}, 0, 0, 0));
    // A later format of size 0 inside a text of a valid size.
    auto later = Text(wxS("Ab\u010Dc"), wxString(), 0, CommandRect{10, 100, 0, 0}, 0, 0, 0);
    auto runs = std::make_unique<MarkTextRuns>();
    runs->runs.Add(TextAttr(Barva(), Barva(ColourKindNone), 0.0, wxS("DejaVu Sans"), FontWeightNormal,
                            FontStyleNormal, 12.0));
    TextAttr zero(0, true);
    zero.SetSize(0, 0);
    zero.id = 2;
    runs->runs.Add(zero);
    later->drawData = std::move(runs);
    engine.DrawMarkText(*later);
    // A text after them is drawn as usual.
    engine.DrawMarkText(*Text(wxS("After"), wxS("DejaVu Sans"), 12, CommandRect{10, 200, 0, 0}, 0, 0, 0));

    const std::string path = SaveSheet(engine, "Zero.pdf");
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], pdfError);
    EXPECT_EQ(messages[1], pdfError);
    int status = -1;
    RunOutput("qpdf --check '" + path + "'", &status);
    EXPECT_EQ(status, 0);
    const std::string text = RunOutput("pdftotext '" + path + "' -", &status);
    EXPECT_EQ(text.find("Zero"), std::string::npos) << text;
    EXPECT_EQ(text.find("Ab"), std::string::npos) << "the layout of the text was refused: " << text;
    EXPECT_NE(text.find("After"), std::string::npos) << text;
}

TEST_F(MarkTextFixture, OutlinesFirstGivesAStrokedThenAFilledElementInTheLayer)
{
    AcroFunc engine;
    StartSheet(engine);
    auto outlined = Text(wxS("Out"), wxS("DejaVu Sans"), 20, CommandRect{50, 50, 0, 0}, 0, 0, 0);
    outlined->colour2.emplace();
    outlined->value4 = 1.0;
    outlined->byteB = 1;
    outlined->flagA = true;
    outlined->text3 = wxS("Texts");
    engine.DrawMarkText(*outlined);
    const std::string path = SaveSheet(engine, "Outline.pdf");
    EXPECT_TRUE(Messages().empty());

    int status = -1;
    const std::string content = RunOutput("qpdf --qdf --object-streams=disable '" + path + "' -", &status);
    const size_t first = content.find("(Out) Tj");
    ASSERT_NE(first, std::string::npos);
    const size_t second = content.find("(Out) Tj", first + 1);
    ASSERT_NE(second, std::string::npos) << "the line is written twice";
    const size_t firstStart = content.rfind("BT", first), secondStart = content.rfind("BT", second);
    const std::string stroked = content.substr(firstStart, first - firstStart);
    const std::string filled = content.substr(secondStart, second - secondStart);
    EXPECT_NE(stroked.find("1 Tr"), std::string::npos) << stroked;
    EXPECT_NE(stroked.find("1 w"), std::string::npos) << stroked;
    EXPECT_NE(filled.find("0 Tr"), std::string::npos) << filled;
    // Both passes sit in the layer's marked content, at the same place.
    const size_t layer = content.rfind("/OC", firstStart);
    ASSERT_NE(layer, std::string::npos);
    EXPECT_NE(content.find("/Name (Texts)"), std::string::npos);
    const std::string matrix = "20 0 0 20 50 ";
    EXPECT_NE(stroked.find(matrix), std::string::npos) << stroked;
    EXPECT_NE(filled.find(matrix), std::string::npos) << filled;
}
