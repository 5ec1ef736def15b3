// Custom marks written to data files and read back: every kind through the
// binary file, the printer's-marks block that holds them, saved mark sets,
// blocks of older versions and damaged or invalid entries.

#include "CustomMarkServices.h"
#include "CustomMarks.h"
#include "DataFile.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "SourceCheckDialogs.h"
#include "VDataFile.h"
#include "XDataFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <wx/file.h>

#include "TempFolder.h"

namespace
{

// Tags of the nested blocks: a marks block and a saved set both hold mark blocks. The values
// exceed a signed 32-bit int, hence the cast to int; the entries inside the blocks use small
// numbers such as 308.
constexpr int MarksBlock = static_cast<int>(0x8000000Fu);
constexpr int MarkBlock = static_cast<int>(0x80000010u);
constexpr int MarkSetBlock = static_cast<int>(0x80000012u);

struct ReportEntry
{
    int32_t code;
    wxString text;
};

// Millimetres for lengths and points for line widths, as in ListOf and the default arguments of
// Read, so values meet no conversion unless a test asks for one.
CustomMark NewMark(int kind)
{
    return CustomMark(0, kind, UnitMillimetre, UnitPoint, true);
}

// One mark of every kind, each with settings away from its defaults.
std::vector<CustomMark> MarksOfEveryKind()
{
    // Tests reach into this list by index: 0 is the rectangle, 1 the ellipse, 7 the text and 9 the
    // barcode. A new kind therefore belongs at the end.
    std::vector<CustomMark> marks;

    CustomMark rectangle = NewMark(CustomMark::KindRectangle);
    rectangle.width = 12.5;
    rectangle.height = 7.25;
    rectangle.offsetX = -3;
    rectangle.offsetY = 4.5;
    rectangle.fillColour = Barva(0.1, 0.2, 0.3, 0.4);
    rectangle.outlineColour = Barva(wxS("Gold"), 0.5);
    rectangle.lineWidth = 1.5;
    rectangle.rotation = 1;
    rectangle.showOn = CustomMark::ShowFront | CustomMark::ShowFirstSheet;
    rectangle.onBackground = true;
    rectangle.layerName = wxS("Marks");
    rectangle.positions.SetOnTrim();
    marks.push_back(rectangle);

    CustomMark ellipse = NewMark(CustomMark::KindEllipse);
    ellipse.rotation = CustomMark::RotationFree;
    ellipse.freeAngle = 33.5;
    ellipse.separateOutline = true;
    ellipse.positions.SetOnPositions(false);
    // Saving drops positions the imposition does not have. The smallest count used where these
    // marks are compared afterwards is 3, so 0 and 2 survive, while a 3 in this list would make
    // that round trip differ.
    ellipse.positions.positionList = {0, 2};
    marks.push_back(ellipse);

    CustomMark line = NewMark(CustomMark::KindLine);
    line.subkind = CustomMark::SubkindVertical;
    line.sizedToFrame = true;
    line.stepping = true;
    line.stepX = 2;
    line.stepY = -1.5;
    line.stepMode = 1;
    line.linkImposition = 2;
    line.linkMark = 5;
    marks.push_back(line);

    CustomMark cross = NewMark(CustomMark::KindCross);
    cross.anchorH = CustomMark::AnchorFar;
    cross.anchorV = CustomMark::AnchorNear;
    cross.mirrorOnBack = true;
    cross.outputFlags = CustomMark::OutputNonPrintable;
    marks.push_back(cross);

    CustomMark side = NewMark(CustomMark::KindSide);
    side.subkind = CustomMark::SubkindLongOutline;
    side.showOn = CustomMark::ShowFront | CustomMark::ShowBack | CustomMark::ShowEveryNth;
    side.showFrom = 3;
    side.showStep = 2;
    marks.push_back(side);

    CustomMark pdf = NewMark(CustomMark::KindPdf);
    pdf.pdfPage.SetFilePath(wxS("logo.pdf"));
    pdf.pdfPage.contentBox = FRect(0, 0, 30, 40);
    // The size has to equal the content box: loading a static PDF mark takes its size from the
    // page, so other values would not come back.
    pdf.width = 30;
    pdf.height = 40;
    pdf.alignOnBooklet = true;
    marks.push_back(pdf);

    CustomMark number = NewMark(CustomMark::KindNumber);
    number.numberFrom = 7;
    number.numberTo = 900;
    number.numberDigits = 5;
    number.leadingZeros = true;
    number.numberStep = -2;
    number.numberRepeat = 3;
    number.numberPerSheet = false;
    number.sameNumberOnBack = false;
    number.fontName = wxS("DejaVu Sans");
    number.fontWeight = FontWeightBold;
    number.fontStyle = FontStyleItalic;
    number.positions.SetOnPositions(false);
    number.positions.singlePosition = 1;
    number.CollectUsedFonts();
    marks.push_back(number);

    CustomMark text = NewMark(CustomMark::KindText);
    // The bytes c4 8d are one letter outside ASCII, so the file has to carry more than plain
    // characters. Read back, the text splits into three tokens: "Arch ", the sheet number and the
    // rest.
    text.text = wxString::FromUTF8("Arch [SHEETNR] \xc4\x8d.");
    text.secondText = wxS("second");
    text.fontName = wxS("DejaVu Serif");
    text.limitWidth = true;
    text.shrinkToLimit = true;
    text.widthLimit = 55;
    text.rowHeightMode = 1;
    text.rowHeight = 1.5;
    text.turnOnBack = true;
    text.rotateFlags = CustomMark::RotateRight;
    // The text and the font were assigned to the members directly, so the tokens, the flags that
    // follow from them and the list of used fonts are brought up to date by hand.
    text.UpdateTextFlags();
    text.CollectUsedFonts();
    marks.push_back(text);

    CustomMark strip = NewMark(CustomMark::KindStrip);
    strip.subkind = 3;
    strip.fullStrokeExtent = false;
    marks.push_back(strip);

    CustomMark barcode = NewMark(CustomMark::KindBarcode);
    barcode.barcode = std::make_unique<Barcode>();
    barcode.barcode->SetOption(Barcode::OptionSymbology, 58);
    barcode.barcode->SetFlag(Barcode::FlagShowText, false);
    barcode.barcode->SetDataField(4, wxString());
    barcode.barcode->dataText = wxS("ABC-[FIELD1]");
    barcode.barcode->scale = 1.75;
    barcode.pdfSource = 4;
    marks.push_back(barcode);
    return marks;
}

// Write makes a file from a fill function, Read loads it into a list through a fresh VDataFile,
// and job reports collect in a member for the tests to count. Fill functions take a plain
// DataFile, so they serve binary and XML files alike.
class CustomMarkFileTest : public testing::Test
{
protected:
    using Fill = std::function<void(DataFile&)>;

    void SetUp() override
    {
        // The services outlive a test, so one that installs its own answer about fonts would pass
        // it on to the next; SetUp and TearDown both put back the defaults.
        SetCustomMarkServices(CustomMarkServices());
        SetJobReportEntryHandler(
            [this](int32_t code, int32_t, const wxString& text, const wxString&)
            { report.push_back({code, text}); });
    }

    void TearDown() override
    {
        // The handler holds a pointer to this fixture and has to be gone before the fixture is
        // destroyed.
        SetJobReportEntryHandler(nullptr);
        SetCustomMarkServices(CustomMarkServices());
    }

    // Closes the file and checks the result before returning the path, so a reader finds it
    // complete. The name is the same on each call: read one file before writing the next. The
    // checks are EXPECT because ASSERT needs a function that returns nothing.
    template <typename File = VDataFile> wxString Write(const Fill& fill)
    {
        const wxString path = m_folder.File(wxS("marks.dat"));
        File file(path, true);
        EXPECT_TRUE(file.IsUsable());
        fill(file);
        EXPECT_TRUE(file.Close());
        return path;
    }

    // A marks block of the given version in millimetres and points.
    wxString WriteOldMarks(int version, const Fill& marks)
    {
        // Lays down a block by hand instead of through CustomMarks::Save, so that a test controls
        // the version and which entries exist. The version is set first, then come the units in
        // 309 and 310, then the mark blocks of the caller, before the outer block is closed.
        return Write(
            [&](DataFile& f)
            {
                f.SetFileVersion(version);
                f.PutString2(wxString(), MarksBlock);
                f.PutUInt(UnitMillimetre, 309);
                f.PutUInt(UnitPoint, 310);
                marks(f);
                f.EndBlock();
            });
    }

    // Returns the result of Load; fontsOk tells two kinds of failure apart. A damaged file gives
    // false with fontsOk still true, a refused font gives false for both. The units are those the
    // reader wants, not those in the file.
    bool Read(const wxString& path, CustomMarks& list, bool keepFonts = true,
              bool* fontsOk = nullptr, int lengthUnit = UnitMillimetre, int lineUnit = UnitPoint)
    {
        VDataFile file(path, false);
        wxString section;
        bool ok = true;
        const bool result =
            list.Load(CustomMarkFontArgs(), file, section, lengthUnit, lineUnit, keepFonts, ok);
        if (fontsOk)
            *fontsOk = ok;
        return result;
    }

    static CustomMarks ListOf(const std::vector<CustomMark>& marks)
    {
        CustomMarks list(UnitMillimetre, UnitPoint);
        for (const CustomMark& mark : marks)
            list.AddLoadedMark(mark);
        return list;
    }

    TempFolder m_folder;
    std::vector<ReportEntry> report;
};

TEST_F(CustomMarkFileTest, EveryKindRoundTripsThroughTheBinaryFile)
{
    std::vector<CustomMark> marks = MarksOfEveryKind();
    marks[0].name = wxS("Frame");
    const CustomMarks written = ListOf(marks);
    // The 4 is the number of positions. Those used by the marks lie below it, so none is dropped.
    const wxString path = Write([&](DataFile& f) { written.Save(f, wxS("own"), 4, false); });

    CustomMarks read(UnitMillimetre, UnitPoint);
    read.AddNewMark(CustomMark::KindCross);
    ASSERT_TRUE(Read(path, read));
    ASSERT_EQ(read.GetCount(), written.GetCount()) << "the old mark is replaced";
    for (int i = 0; i < written.GetCount(); ++i)
    {
        SCOPED_TRACE(written.GetMark(i)->GetKindName(false));
        const CustomMark& a = *written.GetMark(i);
        const CustomMark& b = *read.GetMark(i);
        EXPECT_TRUE(b.IsEqual(a));
        // This field and the next three are compared one by one, so the test does not rest on
        // IsEqual covering them.
        EXPECT_EQ(b.id, a.id);
        EXPECT_EQ(b.onBackground, a.onBackground);
        EXPECT_EQ(b.widthLimit, a.widthLimit);
        EXPECT_DOUBLE_EQ(b.height, a.height);
    }
    EXPECT_TRUE(read.IsEqual(written));
    EXPECT_EQ(read.GetMark(0)->name, wxS("Frame"));
    EXPECT_EQ(read.GetMark(0)->rotation, 1);
    EXPECT_EQ(read.GetMark(1)->rotation, CustomMark::RotationFree);
    EXPECT_DOUBLE_EQ(read.GetMark(1)->freeAngle, 33.5);
    // The text read back is in tokens; a sheet number is no variable data.
    const CustomMark& text = *read.GetMark(7);
    // Index 7 relies on the order of MarksOfEveryKind. Checking the kind first stops the test if
    // that list has shifted, before the wrong mark is examined.
    ASSERT_EQ(text.kind, CustomMark::KindText);
    ASSERT_NE(text.positions.FindTokens(), nullptr);
    EXPECT_EQ(text.positions.FindTokens()->GetCount(), 3u);
    EXPECT_FALSE(text.hasVariables);
    EXPECT_FALSE(text.restartsSheetNumbers);
    EXPECT_TRUE(read.HasBackground());
    ASSERT_NE(read.GetMark(9)->barcode, nullptr);
    EXPECT_EQ(read.GetMark(9)->barcode->GetOption(Barcode::OptionSymbology), 58);
    EXPECT_FALSE(read.GetMark(9)->barcode->GetFlag(Barcode::FlagShowText));
    EXPECT_EQ(read.GetMark(9)->barcode->dataField, 4);
}

// Lengths are stored in the list's units and come back in the reader's.
TEST_F(CustomMarkFileTest, MarksConvertToTheReadersUnits)
{
    CustomMark mark = NewMark(CustomMark::KindRectangle);
    mark.width = 25;
    mark.offsetX = 5;
    mark.lineWidth = 2;
    const CustomMarks written = ListOf({mark});
    const wxString path = Write([&](DataFile& f) { written.Save(f, wxString(), 1, false); });
    // The units of this list come from the ones passed to Load. 25 mm become 2.5 cm and 5 mm
    // become 0.5 cm, while the line width stays 2 because both sides use points.
    CustomMarks read;
    ASSERT_TRUE(Read(path, read, true, nullptr, UnitCentimetre, UnitPoint));
    EXPECT_EQ(read.GetLengthUnit(), UnitCentimetre);
    EXPECT_DOUBLE_EQ(read.GetMark(0)->width, 2.5);
    EXPECT_DOUBLE_EQ(read.GetMark(0)->offsetX, 0.5);
    EXPECT_DOUBLE_EQ(read.GetMark(0)->lineWidth, 2);
}

TEST_F(CustomMarkFileTest, AnEmptyListWritesNoBlockAndReadsBackEmpty)
{
    const CustomMarks empty(UnitMillimetre, UnitPoint);
    const wxString path = Write(
        [&](DataFile& f)
        {
            // A stored mark would raise the version to 13 at least, so the 1 read back below shows
            // that Save left the file alone.
            f.SetFileVersion(1);
            empty.Save(f, wxString(), 1, false);
            f.PutUInt(7, 4);
        });
    EXPECT_EQ(VDataFile(path, false).GetFileVersion(), 1) << "nothing was written";

    // These units differ from the defaults that Read passes on. Without a marks block the load
    // still succeeds and clears the list, but inch and millimetre stay.
    CustomMarks read(UnitInch, UnitMillimetre);
    read.AddNewMark(CustomMark::KindLine);
    EXPECT_TRUE(Read(path, read));
    EXPECT_EQ(read.GetCount(), 0);
    EXPECT_EQ(read.GetLengthUnit(), UnitInch);
    EXPECT_EQ(read.GetLineUnit(), UnitMillimetre);
}

TEST_F(CustomMarkFileTest, RequiredVersionFollowsWhatTheMarkUses)
{
    // Each case changes one feature of a plain rectangle, and the version is the highest that
    // something in the mark needs: a layer name gives 18, though the colours alone would do with
    // 13. The test sets no version itself, so the number read back is the one Save asked for.
    struct Case
    {
        const char* what;
        std::function<void(CustomMark&)> change;
        int version;
    };
    // The colour blocks of every mark need 13.
    const Case cases[] = {
        {"plain rectangle", [](CustomMark&) {}, 13},
        {"strip of subkind 4",
         [](CustomMark& m)
         {
             m.kind = CustomMark::KindStrip;
             m.subkind = 4;
         },
         14},
        {"separate outline", [](CustomMark& m) { m.separateOutline = true; }, 16},
        {"quarter turn", [](CustomMark& m) { m.rotation = 3; }, 17},
        {"not printable", [](CustomMark& m) { m.outputFlags = 2; }, 17},
        {"layer", [](CustomMark& m) { m.layerName = wxS("L"); }, 18},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CustomMark mark = NewMark(CustomMark::KindRectangle);
        c.change(mark);
        const CustomMarks list = ListOf({mark});
        const wxString path = Write([&](DataFile& f) { list.Save(f, wxString(), 1, false); });
        EXPECT_EQ(VDataFile(path, false).GetFileVersion(), c.version);
    }
}

// The stored positions are those the imposition has; the mark in memory
// keeps its own.
TEST_F(CustomMarkFileTest, StoredPositionsFitThePositionCount)
{
    // single and list go into the mark, single2 and list2 have to come out; -1 as single means
    // that the list counts.
    struct Case
    {
        const char* what;
        int single;
        std::vector<int32_t> list;
        int single2;
        std::vector<int32_t> list2;
    };
    // Saved for 3 positions, so 0 to 2 are valid. A single 5 becomes 2, the last one. {1, 4, 6}
    // keeps 1, and a list down to one entry turns into a single position. {3, 4} first gains 2 and
    // then loses both others, which leaves single 2 instead of a mark on no position.
    const Case cases[] = {
        {"single beyond the count", 5, {}, 2, {}},
        {"one listed position left", -1, {1, 4, 6}, 1, {}},
        {"two left", -1, {0, 2, 3}, -1, {0, 2}},
        // The last position is added, then the ones beyond dropped.
        {"none below the count", -1, {3, 4}, 2, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CustomMark mark = NewMark(CustomMark::KindRectangle);
        mark.positions.SetOnPositions(false);
        mark.positions.singlePosition = c.single;
        mark.positions.positionList = c.list;
        const CustomMarks list = ListOf({mark});
        const wxString path = Write([&](DataFile& f) { list.Save(f, wxString(), 3, false); });
        // The fitting must not touch the list in memory: the same marks may be saved later for
        // more positions and still need the ones dropped here.
        EXPECT_EQ(list.GetMark(0)->positions.singlePosition, c.single);
        EXPECT_EQ(list.GetMark(0)->positions.positionList, c.list);

        CustomMarks read;
        ASSERT_TRUE(Read(path, read));
        const CMPozice& p = read.GetMark(0)->positions;
        EXPECT_TRUE(p.IsOnPositions());
        EXPECT_FALSE(p.allPositions);
        EXPECT_EQ(p.singlePosition, c.single2);
        EXPECT_EQ(p.positionList, c.list2);
    }
}

// Hand-built blocks as older writers left them.
TEST_F(CustomMarkFileTest, OlderBlocksAreBroughtUpToDate)
{
    // entries writes the inside of one mark block in a file of the given version, and check
    // examines the mark that Load makes of it. Each case starts with 308, the kind, because a mark
    // without a valid kind is left out.
    struct Case
    {
        const char* what;
        int version;
        Fill entries;
        std::function<void(const CustomMark&)> check;
    };
    const Case cases[] = {
        {"free angle", 17,
         [](DataFile& f)
         {
             f.PutUInt(CustomMark::KindRectangle, 308);
             // The rotation itself is 0; the switch in 519 makes the mark turn freely, by the
             // angle in 520.
             f.PutUInt(0, 311);
             f.PutUInt(1, 519);
             f.PutDouble(12.5, 520);
         },
         [](const CustomMark& m)
         {
             EXPECT_EQ(m.rotation, CustomMark::RotationFree);
             EXPECT_DOUBLE_EQ(m.freeAngle, 12.5);
         }},
        {"cross never turns", 17,
         [](DataFile& f)
         {
             f.PutUInt(CustomMark::KindCross, 308);
             f.PutUInt(1, 311);
         },
         [](const CustomMark& m) { EXPECT_EQ(m.rotation, 0); }},
        {"rectangle turned three quarters", 17,
         [](DataFile& f)
         {
             f.PutUInt(CustomMark::KindRectangle, 308);
             // A rectangle keeps a rotation of 1, as the round trip shows, but a stored 3 becomes
             // 0.
             f.PutUInt(3, 311);
         },
         [](const CustomMark& m) { EXPECT_EQ(m.rotation, 0); }},
        {"number without per-sheet switch, no end", 17,
         [](DataFile& f)
         {
             f.PutUInt(CustomMark::KindNumber, 308);
             // 304 is the last number. Where the per-sheet switch is missing it is derived from
             // this value: 0, for no end, gives false, and the 100 of the next case gives true.
             f.PutUInt(0, 304);
         },
         [](const CustomMark& m) { EXPECT_FALSE(m.numberPerSheet); }},
        {"number without per-sheet switch, end 100", 17,
         [](DataFile& f)
         {
             f.PutUInt(CustomMark::KindNumber, 308);
             f.PutUInt(100, 304);
         },
         [](const CustomMark& m) { EXPECT_TRUE(m.numberPerSheet); }},
        {"version 12 on pages", 12,
         [](DataFile& f)
         {
             f.PutUInt(CustomMark::KindRectangle, 308);
             // 513 is 512 + 1 and loads as 5, which is 4 + 1: a version 12 file has the bit 512
             // where the mark now uses 4, so it is moved. The next case writes the same 513 as
             // version 13 and gets it back untouched.
             f.PutUInt(513, 295);
         },
         [](const CustomMark& m) { EXPECT_EQ(m.showOn, 5u); }},
        {"version 13 on pages", 13,
         [](DataFile& f)
         {
             f.PutUInt(CustomMark::KindRectangle, 308);
             f.PutUInt(513, 295);
         },
         [](const CustomMark& m) { EXPECT_EQ(m.showOn, 513u); }},
        {"version 16 quarter-turned rectangle", 16,
         [](DataFile& f)
         {
             f.PutUInt(CustomMark::KindRectangle, 308);
             f.PutUInt(1, 311);
             // For these turned marks version 16 stores the turn on the back the other way round:
             // 1 loads as false here, and 0 loads as true for the PDF strip below. Version 17
             // loads 1 as true, so the conversion has to stop right there.
             f.PutUInt(1, 316);
         },
         [](const CustomMark& m) { EXPECT_FALSE(m.turnOnBack); }},
        {"version 16 plain strip", 16,
         [](DataFile& f)
         {
             f.PutUInt(CustomMark::KindStrip, 308);
             f.PutUInt(1, 311);
             f.PutUInt(1, 316);
         },
         [](const CustomMark& m) { EXPECT_FALSE(m.turnOnBack); }},
        {"version 16 PDF strip turned", 16,
         [](DataFile& f)
         {
             f.PutUInt(CustomMark::KindStrip, 308);
             f.PutUInt(CustomMark::SubkindPdf, 287);
             f.PutUInt(1, 311);
             f.PutUInt(0, 316);
         },
         [](const CustomMark& m) { EXPECT_TRUE(m.turnOnBack); }},
        {"version 17 keeps the turn on the back", 17,
         [](DataFile& f)
         {
             f.PutUInt(CustomMark::KindRectangle, 308);
             f.PutUInt(1, 311);
             f.PutUInt(1, 316);
         },
         [](const CustomMark& m) { EXPECT_TRUE(m.turnOnBack); }},
        {"version 15 text without fill", 15,
         [](DataFile& f)
         {
             f.PutUInt(CustomMark::KindText, 308);
             f.PutDouble(0.5, 285);
             // The two colours follow each other, fill first and then outline, so their order
             // matters. A text with no fill and a black outline comes back filled with white and
             // without an outline.
             Barva none(ColourKindNone);
             none.Save(f, false);
             Barva(ColourKindBlack).Save(f, false);
         },
         [](const CustomMark& m)
         {
             EXPECT_TRUE(m.fillColour.IsWhite());
             EXPECT_FALSE(m.fillColour.IsNone());
             EXPECT_TRUE(m.outlineColour.IsNone());
             EXPECT_DOUBLE_EQ(m.lineWidth, 0.5) << "version 15 keeps the width";
         }},
        {"version 14 number mark", 14,
         [](DataFile& f)
         {
             f.PutUInt(CustomMark::KindNumber, 308);
             // The 0.5 that version 15 keeps is dropped to 0 for version 14, and the 1 in 518 does
             // not lead to a separate outline.
             f.PutDouble(0.5, 285);
             f.PutUInt(1, 518);
         },
         [](const CustomMark& m)
         {
             EXPECT_DOUBLE_EQ(m.lineWidth, 0);
             EXPECT_FALSE(m.separateOutline);
         }},
        {"missing entries", 17, [](DataFile& f) { f.PutUInt(CustomMark::KindLine, 308); },
         [](const CustomMark& m)
         {
             // Absent entries fall back to defaults that are not all zero, so a reader that merely
             // cleared the fields would fail here.
             EXPECT_EQ(m.outputFlags, 1);
             EXPECT_EQ(m.numberRepeat, 1);
             EXPECT_EQ(m.changed, 1) << "forced for every kind but number and text";
             EXPECT_TRUE(m.layerName.empty());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const wxString path = WriteOldMarks(c.version,
                                            [&](DataFile& f)
                                            {
                                                f.PutString2(wxS("old"), MarkBlock);
                                                c.entries(f);
                                                f.EndBlock();
                                            });
        CustomMarks read;
        ASSERT_TRUE(Read(path, read));
        ASSERT_EQ(read.GetCount(), 1);
        EXPECT_EQ(read.GetMark(0)->name, wxS("old"));
        c.check(*read.GetMark(0));
    }
}

// Rotation 1 swaps the sides of the 30 x 40 box to 40 x 30, and this size wins over the 5 x 6 set
// on the mark.
TEST_F(CustomMarkFileTest, StaticPdfMarkTakesItsSizeFromTheTurnedPage)
{
    CustomMark pdf = NewMark(CustomMark::KindPdf);
    pdf.pdfPage.SetFilePath(wxS("logo.pdf"));
    pdf.pdfPage.contentBox = FRect(0, 0, 30, 40);
    pdf.pdfPage.rotation = 1;
    pdf.width = 5;
    pdf.height = 6;
    const CustomMarks list = ListOf({pdf});
    const wxString path = Write([&](DataFile& f) { list.Save(f, wxString(), 1, false); });
    CustomMarks read;
    ASSERT_TRUE(Read(path, read));
    EXPECT_DOUBLE_EQ(read.GetMark(0)->width, 40);
    EXPECT_DOUBLE_EQ(read.GetMark(0)->height, 30);
}

// Blocks are read each within their own end: the first mark finds neither
// the id nor the layer of the second.
TEST_F(CustomMarkFileTest, IdsAreGivenAndNothingIsReadFromTheNextMark)
{
    const wxString path = WriteOldMarks(
        18,
        [](DataFile& f)
        {
            for (unsigned id : {4u, 7u})
            {
                f.PutString2(wxS("m"), MarkBlock);
                f.PutUInt(CustomMark::KindCross, 308);
                f.PutUInt(id, 341);
                f.EndBlock();
            }
            // Has no id, though the next block has one: a search running past the end of this
            // block would find the 2 and the layer "L" there. The mark gets 8 instead, one above
            // the 7 before it, while the last mark keeps its stored 2.
            f.PutString2(wxS("no id"), MarkBlock);
            f.PutUInt(CustomMark::KindCross, 308);
            f.EndBlock();
            f.PutString2(wxS("last"), MarkBlock);
            f.PutUInt(CustomMark::KindCross, 308);
            f.PutUInt(2, 341);
            f.PutString(wxS("L"), 562);
            f.EndBlock();
        });
    CustomMarks read;
    ASSERT_TRUE(Read(path, read));
    ASSERT_EQ(read.GetCount(), 4);
    EXPECT_EQ(read.GetMark(0)->id, 4);
    EXPECT_EQ(read.GetMark(1)->id, 7);
    EXPECT_EQ(read.GetMark(2)->id, 8);
    EXPECT_TRUE(read.GetMark(2)->layerName.empty());
    EXPECT_EQ(read.GetMark(3)->id, 2);
    EXPECT_EQ(read.GetMark(3)->layerName, wxS("L"));
}

TEST_F(CustomMarkFileTest, MarksOfNoValidKindAreLeftOutAndReported)
{
    const wxString path = WriteOldMarks(17,
                                        [](DataFile& f)
                                        {
                                            // 0 and 2048 are no valid kinds. They stand between
                                            // two that are, so the line at the end shows that
                                            // leaving a block out does not upset the reading of
                                            // later ones. Each mark left out adds one report.
                                            for (unsigned kind : {2u, 0u, 2048u, 8u})
                                            {
                                                f.PutString2(wxS("k"), MarkBlock);
                                                f.PutUInt(kind, 308);
                                                f.PutUInt(kind, 341);
                                                f.EndBlock();
                                            }
                                        });
    CustomMarks read;
    ASSERT_TRUE(Read(path, read));
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read.GetMark(0)->kind, CustomMark::KindRectangle);
    EXPECT_EQ(read.GetMark(1)->kind, CustomMark::KindLine);
    EXPECT_EQ(report.size(), 2u);
}

TEST_F(CustomMarkFileTest, ADamagedFileKeepsTheMarksAlreadyLoaded)
{
    const CustomMarks written = ListOf(MarksOfEveryKind());
    const wxString path = Write([&](DataFile& f) { written.Save(f, wxString(), 1, false); });
    {
        // Cut the file in the middle of the marks.
        wxFile file(path, wxFile::read_write);
        ASSERT_TRUE(file.IsOpened());
        const wxFileOffset length = file.Length();
        ASSERT_GT(length, 100);
        std::vector<char> head(static_cast<size_t>(length / 2));
        ASSERT_EQ(file.Read(head.data(), head.size()), static_cast<ssize_t>(head.size()));
        // The first half is in memory by now. Opening with wxFile::write empties the file, so the
        // reading handle is closed first, and the inner scope closes the second handle before Read
        // opens the file.
        file.Close();
        wxFile cut(path, wxFile::write);
        ASSERT_TRUE(cut.Write(head.data(), head.size()));
    }
    // Damaged data is taken all or nothing: the list keeps this ellipse and gains none of the
    // marks that stood before the cut. A refused font is handled differently, as the next test
    // shows.
    CustomMarks read = ListOf({NewMark(CustomMark::KindEllipse)});
    const CustomMarks before = read;
    bool fontsOk = false;
    EXPECT_FALSE(Read(path, read, true, &fontsOk));
    EXPECT_TRUE(fontsOk) << "no font failed";
    EXPECT_TRUE(read.IsEqual(before));
    ASSERT_EQ(report.size(), 1u);
    EXPECT_FALSE(report[0].text.empty());
}

TEST_F(CustomMarkFileTest, AFailedFontCheckKeepsTheMarksBeforeIt)
{
    CustomMarkServices services;
    services.askMissingFont = [](MissingFontQuestion&) { return MissingFontCancel; };
    SetCustomMarkServices(services);

    CustomMark first = NewMark(CustomMark::KindText);
    first.fontName = wxS("DejaVu Sans");
    CustomMark second = NewMark(CustomMark::KindText);
    second.fontName = wxS("No Such Face Installed");
    // The third mark has the same font as the first, yet the count of 1 below shows that loading
    // stops at the refused second mark. DejaVu Sans has to be installed for the first one to get
    // through.
    const CustomMarks written = ListOf({first, second, first});
    const wxString path = Write([&](DataFile& f) { written.Save(f, wxString(), 1, false); });

    CustomMarks read;
    bool fontsOk = true;
    // The false for keepFonts brings up the question about the missing face, which the stub
    // answers with cancel; the other calls of Read pass true.
    EXPECT_FALSE(Read(path, read, false, &fontsOk));
    EXPECT_FALSE(fontsOk);
    ASSERT_EQ(read.GetCount(), 1);
    EXPECT_EQ(read.GetMark(0)->fontName, wxS("DejaVu Sans"));
}

// ---- Saved mark sets

TEST_F(CustomMarkFileTest, MarkSetRoundTrips)
{
    CustomMarksGroup set;
    for (CustomMark& mark : MarksOfEveryKind())
    {
        mark.name = wxS("Logo");
        // Cleared so that the 1 expected after loading has to come from Load. IsEqual leaves this
        // field out, or the comparison below would fail.
        mark.changed = 0;
        set.marks.Add(mark);
    }
    const wxString path = Write([&](DataFile& f) { set.Save(f, wxS("Logo"), 4); });

    CustomMarksGroup read;
    read.marks.Add(NewMark(CustomMark::KindCross));
    wxString name = wxS("stale");
    VDataFile file(path, false);
    ASSERT_TRUE(read.Load(CustomMarkFontArgs(), file, name, UnitMillimetre, UnitPoint));
    EXPECT_EQ(name, wxS("Logo"));
    EXPECT_EQ(read.name, wxS("Logo"));
    ASSERT_EQ(read.marks.GetCount(), set.marks.GetCount());
    for (size_t i = 0; i < set.marks.GetCount(); ++i)
    {
        EXPECT_TRUE(read.marks[i].IsEqual(set.marks[i])) << i;
        EXPECT_EQ(read.marks[i].name, wxS("Logo"));
        EXPECT_EQ(read.marks[i].changed, 1);
    }
    EXPECT_TRUE(report.empty());
}

TEST_F(CustomMarkFileTest, MarkSetSkipsAndReportsAMarkOfNoValidKind)
{
    const wxString path = Write(
        [](DataFile& f)
        {
            f.PutString2(wxS("Set"), MarkSetBlock);
            // The 0 stands between an ellipse (4) and a cross (16), so finding the cross proves
            // that reading goes on after the skipped block.
            for (unsigned kind : {4u, 0u, 16u})
            {
                f.PutString2(wxS("Set"), MarkBlock);
                f.PutUInt(kind, 308);
                f.EndBlock();
            }
            f.EndBlock();
        });
    CustomMarksGroup read;
    wxString name;
    VDataFile file(path, false);
    ASSERT_TRUE(read.Load(CustomMarkFontArgs(), file, name, UnitMillimetre, UnitPoint));
    ASSERT_EQ(read.marks.GetCount(), 2u);
    EXPECT_EQ(read.marks[0].kind, CustomMark::KindEllipse);
    EXPECT_EQ(read.marks[1].kind, CustomMark::KindCross);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_TRUE(report[0].text.Contains(wxS("Set")));
}

TEST_F(CustomMarkFileTest, ASingleMarkBlockReadsAsASetOfOne)
{
    CustomMark mark = NewMark(CustomMark::KindEllipse);
    mark.name = wxS("Dot");
    const wxString path = Write([&](DataFile& f) { mark.Save(f, wxString(), 1, true); });
    CustomMarksGroup read;
    wxString name;
    VDataFile file(path, false);
    // A set can also be loaded from a file with a lone mark block: the mark becomes its one
    // member, and the name of the mark is returned as the name of the set.
    ASSERT_TRUE(read.Load(CustomMarkFontArgs(), file, name, UnitMillimetre, UnitPoint));
    EXPECT_EQ(name, wxS("Dot"));
    ASSERT_EQ(read.marks.GetCount(), 1u);
    EXPECT_TRUE(read.marks[0].IsEqual(mark));

    // This file holds neither a set nor a mark. read and name still carry "Dot" from the load
    // above, so the failing call has to empty both.
    const wxString empty = Write([](DataFile& f) { f.PutUInt(1, 4); });
    VDataFile none(empty, false);
    EXPECT_FALSE(read.Load(CustomMarkFontArgs(), none, name, UnitMillimetre, UnitPoint));
    EXPECT_TRUE(read.marks.IsEmpty());
    EXPECT_TRUE(name.empty());
}

TEST_F(CustomMarkFileTest, SetMatchesItsMarksInAnyOrder)
{
    CustomMarksGroup set;
    set.name = wxS("Set");
    CustomMark a = NewMark(CustomMark::KindRectangle);
    a.name = wxS("Set");
    CustomMark b = NewMark(CustomMark::KindLine);
    b.name = wxS("Own");
    set.marks.Add(a);
    set.marks.Add(b);

    // A mark in the list may carry its own name or that of the set; bAsSet covers the second. The
    // other two copies differ from b in the width, or in a name that is neither of the two.
    CustomMark bAsSet = b;
    bAsSet.name = wxS("Set");
    CustomMark other = b;
    other.width = 99;
    CustomMark wrongName = b;
    wrongName.name = wxS("Else");

    // left is the size of the list after the call, since Matches takes out the marks it pairs:
    // {&a, &other} loses a and keeps 1. Three marks against a set of two fail on the number alone,
    // so nothing is taken out and 3 remain.
    struct Case
    {
        const char* what;
        std::vector<const CustomMark*> list;
        bool matches;
        size_t left;
    };
    const Case cases[] = {
        {"reversed", {&b, &a}, true, 0},
        {"set name instead of own", {&bAsSet, &a}, true, 0},
        {"one differs", {&a, &other}, false, 1},
        {"other name", {&a, &wrongName}, false, 1},
        {"one more", {&a, &b, &b}, false, 3},
    };
    // Copied and not referenced, because Matches changes the list and the cases are const.
    for (Case c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(set.Matches(c.list), c.matches);
        EXPECT_EQ(c.list.size(), c.left);
    }

    EXPECT_TRUE(set.AllNamed({&a, &bAsSet}));
    EXPECT_FALSE(set.AllNamed({&a, &b}));
    // Two empty names do not count as the same name, so a set without one has no marks named after
    // it.
    CustomMarksGroup unnamed;
    CustomMark blank = a;
    blank.name.clear();
    EXPECT_FALSE(unnamed.AllNamed({&blank}));
}

// ---- Inside the printer's-marks block

TEST_F(CustomMarkFileTest, PrintersMarksCarryTheirCustomMarks)
{
    Krizky written;
    for (const CustomMark& mark : MarksOfEveryKind())
        written.GetCustomMarks().AddLoadedMark(mark);
    written.layer = wxS("Marks");
    // Saved for 3 positions, which just covers 2, the highest one the marks use.
    const wxString path = Write([&](DataFile& f) { written.SaveToJob(f, 3); });

    Krizky read;
    read.GetCustomMarks().AddNewMark(CustomMark::KindCross);
    VDataFile file(path, false);
    wxString name;
    bool allRead = false;
    ASSERT_TRUE(read.Load(0, nullptr, true, file, name, false, UnitMillimetre, UnitPoint, false,
                          true, &allRead, nullptr));
    EXPECT_TRUE(allRead);
    EXPECT_TRUE(read.GetCustomMarks().IsEqual(written.GetCustomMarks()));
    EXPECT_EQ(read.layer, wxS("Marks")) << "the settings before the marks are still read";
}

// A custom mark that cannot be read makes the whole marks block fail, so
// that the reader of a job does not take the marks for loaded.
TEST_F(CustomMarkFileTest, PrintersMarksReportCustomMarksThatFailed)
{
    CustomMarkServices services;
    services.askMissingFont = [](MissingFontQuestion&) { return MissingFontCancel; };
    SetCustomMarkServices(services);

    Krizky written;
    CustomMark text = NewMark(CustomMark::KindText);
    text.fontName = wxS("No Such Face Installed");
    written.GetCustomMarks().AddLoadedMark(text);
    written.layer = wxS("Marks");
    const wxString path = Write([&](DataFile& f) { written.SaveToJob(f, 1); });

    Krizky read;
    VDataFile file(path, false);
    wxString name;
    bool allRead = true;
    // The false before &allRead, true in the test above, makes the fonts count. The refusal has to
    // reach both the result and allRead, which starts as true so that a call that leaves it alone
    // would show.
    EXPECT_FALSE(read.Load(0, nullptr, true, file, name, false, UnitMillimetre, UnitPoint, false,
                           false, &allRead, nullptr));
    EXPECT_FALSE(allRead);
    EXPECT_EQ(read.layer, wxS("Marks")) << "the settings before the marks are still read";
}

// XML files have no place for custom marks: reading one leaves the marks
// as they were, and the settings around them still round-trip.
TEST_F(CustomMarkFileTest, XmlPrintersMarksLeaveTheCustomMarksAlone)
{
    Krizky written;
    // This rectangle must not turn up in the reader, whose own ellipse gets a width of 3 to be
    // told apart.
    written.GetCustomMarks().AddLoadedMark(NewMark(CustomMark::KindRectangle));
    written.trimon = true;
    const wxString path = Write<XDataFile>(
        [&](DataFile& f)
        {
            f.SetFileVersion(18);
            written.SaveToJob(f, 1);
        });

    Krizky read;
    CustomMark own = NewMark(CustomMark::KindEllipse);
    own.width = 3;
    read.GetCustomMarks().AddLoadedMark(own);
    XDataFile file(path, false);
    wxString name;
    ASSERT_TRUE(read.Load(0, nullptr, true, file, name, false, UnitMillimetre, UnitPoint, false,
                          true, nullptr, nullptr));
    EXPECT_TRUE(read.trimon);
    // A count of 1 shows that nothing was added, and equality with own that nothing was replaced.
    // A binary block without custom marks behaves otherwise: the next test expects an empty list.
    ASSERT_EQ(read.GetCustomMarks().GetCount(), 1);
    EXPECT_TRUE(read.GetCustomMarks().GetMark(0)->IsEqual(own));
}

// A printer's-marks block from before custom marks were stored.
TEST_F(CustomMarkFileTest, PrintersMarksWithoutCustomMarksReadAnEmptyList)
{
    const wxString path = Write(
        [](DataFile& f)
        {
            // This version 4 block ends after its own setting, the 121 that is read as markson.
            // Finding no custom marks counts as an empty list there, so the cross is removed and
            // Load still succeeds.
            f.SetFileVersion(4);
            f.PutString2(wxS("marks"), static_cast<int>(0x8000000Cu));
            f.PutUInt(1, 121);
            f.EndBlock();
        });
    Krizky read;
    read.GetCustomMarks().AddNewMark(CustomMark::KindCross);
    VDataFile file(path, false);
    wxString name;
    ASSERT_TRUE(read.Load(0, nullptr, true, file, name, false, UnitMillimetre, UnitPoint, false,
                          true, nullptr, nullptr));
    EXPECT_TRUE(read.markson);
    EXPECT_EQ(read.GetCustomMarks().GetCount(), 0);
}

} // namespace
