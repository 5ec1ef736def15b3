// Barcode marks encoded with the barcode library: what reaches the library,
// the sizes it measures, the errors and warnings it reports, the symbols
// drawn on the canvas (read back with zbarimg) and the vector shapes queued
// for output.

#include "BarcodeDrawing.h"
#include "RunCommand.h"

#include "../core/DrawTestSupport.h"
#include "Barcode.h"
#include "BarcodeCommand.h"
#include "BarcodeLibrary.h"
#include "BarcodeOptions.h"
#include "CustomMark.h"
#include "DataProstredi.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "MarkPrimitives.h"
#include "MarksServices.h"
#include "MessageText.h"
#include "Montaz.h"
#include "MontazView.h"
#include "RecordingCommandSink.h"
#include "TempFolder.h"
#include "TextItem.h"
#include "TextTable.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <cstdio>
#include <string>

namespace
{

// Prepares what the whole test program shares, once, before the first test. The order counts: the
// GUI toolkit comes up first, then the text table and its English strings, then the services of
// the marks. The tests look up the messages they expect by key in that same table, so they hold
// the wording in one place, the language file.
class BarcodeEnvironment : public drawtest::WxGuiEnvironment
{
public:
    void SetUp() override
    {
        // The override replaces the base class's SetUp, so the toolkit is started by this explicit
        // call; the fixtures create bitmaps and device contexts and need it.
        drawtest::WxGuiEnvironment::SetUp();
        BuildTextTable();
        // A failed assertion leaves SetUp at once, so the services are not installed without the
        // texts, and GoogleTest then runs no tests.
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        InstallMarksServices();
    }
};

// The pointer exists so that the registration runs during static initialisation, before
// RUN_ALL_TESTS. GoogleTest takes ownership of the environment and deletes it, so nothing here may
// do so.
const ::testing::Environment* const BarcodeDrawingEnvironment =
    ::testing::AddGlobalTestEnvironment(new BarcodeEnvironment);

// What zbarimg reads from a picture: the data of each symbol, one a line.
std::string Decode(const wxString& path)
{
    // The single quotes keep blanks in the path from splitting it for the shell; the path itself
    // must not hold a single quote. Error output is dropped and the exit status is not looked at,
    // so a failed run shows up as text that differs from the expected data.
    const std::string command =
        "zbarimg --raw -q '" + std::string(path.utf8_str()) + "' 2>/dev/null";
    std::string out = RunCommand(command).output;
    // Only line ends at the very end are dropped. If the reader finds two symbols, the line break
    // between them stays, and a comparison with the data of one symbol fails.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// A sheet of 300 x 200 mm with one position of 100 x 50 mm at (20, 30); a
// barcode mark on the sheet 10 mm from its top-left corner, black bars on
// white.
class BarcodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        montaz = std::make_unique<Montaz>(&document, 1, 0, nullptr);
        // Whatever the constructor put there is removed, so the position added below has index 0.
        montaz->positions.Clear();
        Pozice p;
        p.posleft = 20;
        p.postop = 30;
        p.poswidth = 100;
        p.posheight = 50;
        montaz->positions.Add(p);
        montaz->sheetrect = FRect(0, 0, 300, 200);
        // Two sheets, because some tests ask for sheet 2, such as the one that encodes the sheet
        // number.
        montaz->sheets.SetSheetCount(2);
        mark = std::make_unique<CustomMark>(CustomMark::KindBarcode, UnitMillimetre, UnitPoint);
        mark->anchorH = CustomMark::AnchorNear;
        mark->anchorV = CustomMark::AnchorNear;
        // The sheet starts at 0, so with near anchors the offsets are the symbol's corner itself:
        // 10 mm is pixel 100 at 10 pixels per mm.
        mark->offsetX = 10;
        mark->offsetY = 10;
        // With just the fourth component set the colour is black, and with all four at zero it is
        // white. The white is a painted background, unlike ColourKindNone, which leaves the
        // background out.
        mark->outlineColour = Barva(0.0, 0.0, 0.0, 1.0);
        mark->fillColour = Barva(0.0, 0.0, 0.0, 0.0);
        // The mark belongs to the sheet as a whole, which goes with position -1 in the placements
        // below.
        mark->positions.SetOnSheet();
        mark->name = wxS("Code mark");
    }

    Barcode& Settings() { return *mark->GetBarcode(); }

    // Errors recorded earlier are not cleared here, so a test that loops over symbologies and
    // checks the error list calls ClearErrors itself.
    void Use(int symbology, const wxString& data)
    {
        Settings().SetSymbology(symbology);
        Settings().SetText(Barcode::IdText, data);
    }

    // Sheets count from 1. Position -1 means that the mark is placed on the sheet and not on one
    // of its positions, so the frame is the sheet rectangle.
    BarcodePlacement SheetPlacement(int sheet = 1) const
    {
        BarcodePlacement placement;
        placement.sheet = sheet;
        placement.position = -1;
        placement.frame = montaz->sheetrect;
        return placement;
    }

    // Draws the mark on a canvas at the view scale (pixels per mm).
    FRect Paint(drawtest::Canvas& canvas, double viewScale, bool back = false)
    {
        MontazView view(UnitMillimetre);
        view.scale = viewScale;
        // With the origin at zero a pixel is simply millimetres times the scale, which lets the
        // tests work out by hand where the ink must be.
        view.originX = 0;
        view.originY = 0;
        MarkDrawContext context;
        context.dc = &canvas.dc();
        context.view = &view;
        context.back = back;
        // The sheet is 300 mm wide, so the back is mirrored about the full sheet width.
        context.mirrorWidth = 300;
        context.units = UnitMillimetre;
        context.imposition = montaz.get();
        FRect rect;
        DrawBarcodeMark(context, *mark, *montaz, true, SheetPlacement(), rect);
        return rect;
    }

    // Runs the same drawing call with the pdf flag set: the symbol then goes to the command queue,
    // where QueuedShapes finds it. The tiny bitmap just gives the context a valid device, so its
    // size does not matter and no view is set.
    FRect Output(bool back)
    {
        wxBitmap bitmap(4, 4);
        wxMemoryDC dc(bitmap);
        MarkDrawContext context;
        context.dc = &dc;
        context.pdf = true;
        context.back = back;
        context.mirrorWidth = 300;
        context.units = UnitMillimetre;
        context.imposition = montaz.get();
        FRect rect;
        DrawBarcodeMark(context, *mark, *montaz, true, SheetPlacement(), rect);
        return rect;
    }

    // At the default 4 pixels per mm the sheet takes 1200 x 800 pixels, so the canvas holds all of
    // it. The file name is the same on each call and the picture is overwritten, so it must be
    // decoded before the next call.
    std::string PaintAndDecode(double viewScale = 4.0)
    {
        drawtest::Canvas canvas(1400, 800);
        Paint(canvas, viewScale);
        const wxString path = folder.File(wxS("symbol.png"));
        // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns a string.
        EXPECT_TRUE(canvas.Image().SaveFile(path, wxBITMAP_TYPE_PNG));
        return Decode(path);
    }

    // Finds the first queued symbol. The list and the record belong to the sink's entries, so both
    // pointers end with Entries().clear(). When nothing matches, the result is null and the
    // caller's record pointer keeps its old value.
    const BarcodeShapeList* QueuedShapes(const CommandData** record = nullptr)
    {
        for (const auto& e : sink.Entries())
            if (e.code == CmdDrawMark && e.record->kind == BarcodeShapeSymbol)
            {
                if (record)
                    *record = e.record.get();
                // Draw data of another type also gives null here, so the caller's null check
                // covers both cases.
                return dynamic_cast<const BarcodeShapeList*>(e.record->drawData.get());
            }
        return nullptr;
    }

    // Members are destroyed in reverse order, and the order here relies on it: montaz holds the
    // address of document and queue that of sink, so each is declared after what it points to.
    DataProstredi document{UnitMillimetre, UnitPoint, nullptr};
    std::unique_ptr<Montaz> montaz;
    std::unique_ptr<CustomMark> mark;
    RecordingCommandSink sink;
    ScopedCommandQueue queue{&sink};
    TempFolder folder;
};

TEST_F(BarcodeTest, FamiliesThatZbarReadsDecodeToTheirData)
{
    struct Case
    {
        int symbology;
        const char* data;
        // What the reader reports: check digits added by the symbology.
        const char* decoded;
    };
    // For example, 590123412345 gets the check digit 7. The UPC-A data 01234567890 gets 5 and is
    // read with a leading zero, as EAN-13. The UPC-E data 0123456 is expanded to 01234500006, gets
    // 5 and the same leading zero. Symbology 29 is read with the prefix 01 and the check digit 8.
    const Case cases[] = {
        {18, "A12345B", "A12345B"},
        {8, "CODE39 TEST", "CODE39 TEST"},
        {20, "Vorlex-128 abc", "Vorlex-128 abc"},
        {13, "590123412345", "5901234123457"},
        {34, "01234567890", "0012345678905"},
        {37, "0123456", "0012345000065"},
        {3, "12345678", "12345678"},
        {29, "0123456789012", "0101234567890128"},
        {58, "Vorlex QR \xC3\xBC", "Vorlex QR \xC3\xBC"},
    };
    for (const Case& c : cases)
    {
        Use(c.symbology, wxString::FromUTF8(c.data));
        // The error list lives in the mark's settings and outlasts a pass of the loop; without
        // this a failure of one symbology would be blamed on the following ones too.
        Settings().ClearErrors();
        // Drawing comes before the look at the error list, since it is the drawing that encodes
        // and records a failure.
        EXPECT_EQ(PaintAndDecode(), c.decoded) << "symbology " << c.symbology;
        EXPECT_TRUE(Settings().errors.empty()) << c.symbology << Settings().GetErrorsLine();
    }
}

TEST_F(BarcodeTest, TheVectorUnitIsOnePointAndAModuleTwo)
{
    // Code 128 of "HELLO": start, five characters, check and stop are
    // 6 x 11 + 13 + 11 = 90 modules; at scale 1 the symbol is 180 points.
    Use(20, wxS("HELLO"));
    FRect rect;
    mark->UpdateBarcodeSize(*montaz, 1, -1, false, false, &rect);
    EXPECT_DOUBLE_EQ(Settings().symbolWidth, 180.0);
    // The rectangle is in millimetres and the symbol width in points: 180 points are 180 x 25.4 /
    // 72 = 63.5 mm.
    EXPECT_NEAR(rect.width, 180.0 * 25.4 / 72.0, 1e-9);
    // QR Code version 1 is 21 x 21 modules.
    Use(58, wxS("HELLO"));
    // The change of symbology and text must make the earlier measurement stale; a size that was
    // kept would still read 180.
    mark->UpdateBarcodeSize(*montaz, 1, -1, false, false, &rect);
    EXPECT_DOUBLE_EQ(Settings().symbolWidth, 42.0);
    EXPECT_DOUBLE_EQ(Settings().symbolHeight, 42.0);
}

TEST_F(BarcodeTest, TwoDimensionalFamiliesEncodeToTheirSizes)
{
    struct Case
    {
        int symbology;
        const char* data;
        // Zero leaves the option as the settings have it.
        int option1;
        // Modules across at the settings, two points each.
        double width;
        // A negative height stands for a height that merely has to be positive.
        double height;
    };
    // The widths are modules times two points: 12 give 24 for Data Matrix, 15 give 30 for Aztec,
    // 120 give 240 for PDF417 and 30 give 60 for MaxiCode.
    const Case cases[] = {
        // Three ASCII codewords and the two of ECI 3 fill a 12 x 12 Data
        // Matrix.
        {71, "ABC", 0, 24.0, 24.0},
        // A compact Aztec symbol of one layer.
        {92, "ABC", 0, 30.0, 30.0},
        // PDF417 of 3 data columns: 17 x (3 + 4) + 1 modules across.
        {55, "PDF417 DATA", 3, 240.0, -1.0},
        // MaxiCode has its fixed size.
        {57, "MAXI", 4, 60.0, -1.0},
    };
    for (const Case& c : cases)
    {
        Use(c.symbology, wxString::FromUTF8(c.data));
        if (c.option1 > 0)
            Settings().optionValue1 = c.option1;
        wxString text;
        // Zero means neither an error nor a warning, so an option the library would replace with
        // its own choice fails here as well.
        EXPECT_EQ(mark->ValidateBarcode(*montaz, 1, -1, false, text), 0) << c.symbology << text;
        mark->UpdateBarcodeSize(*montaz, 1, -1, false, true, nullptr);
        EXPECT_TRUE(Settings().sizeMeasured) << c.symbology;
        EXPECT_DOUBLE_EQ(Settings().symbolWidth, c.width) << c.symbology;
        if (c.height > 0)
            EXPECT_DOUBLE_EQ(Settings().symbolHeight, c.height) << c.symbology;
        else
            EXPECT_GT(Settings().symbolHeight, 0.0) << c.symbology;
    }
}

TEST_F(BarcodeTest, EveryKindOfTheCatalogueEncodes)
{
    // Each family takes data of its own shape (digit counts of postal codes,
    // GS1 element strings, letters for the alphanumeric ones): a kind passes
    // when one of these encodes without an error or a warning.
    const char* const candidates[] = {
        "12345678",
        "1234567",
        "123456789012",
        "12345",
        "1234567890123456789",
        "12345678901234567890123",
        "[01]12345678901231",
        "[01]12345678901231[10]ABC123",
        "ABC123",
        "1",
        "00000000000000000000",
        "01234567094987654321",
        "ABC1234567",
        "1234567A",
        "A123456B",
        "11",
        "A",
        "9780306406157",
        "12345678901",
        "DAFTDAFT",
    };
    // The catalogue has to be built before it is fetched.
    BuildBarcodeCatalogue();
    const std::vector<BarcodeKind>& catalogue = GetBarcodeCatalogue();
    // An empty catalogue would let the loop below pass without checking anything.
    ASSERT_FALSE(catalogue.empty());
    for (const BarcodeKind& kind : catalogue)
    {
        bool encoded = false;
        wxString lastText;
        for (const char* data : candidates)
        {
            Use(kind.code, wxString::FromUTF8(data));
            Settings().ClearErrors();
            wxString text;
            if (mark->ValidateBarcode(*montaz, 1, -1, false, text) == 0 && Settings().errors.empty())
            {
                encoded = true;
                break;
            }
            // Kept for the failure message, which therefore shows what the last candidate met and
            // not necessarily the one nearest to a fit.
            lastText = text;
        }
        EXPECT_TRUE(encoded) << kind.code << " " << kind.name << ": " << lastText;
    }
}

TEST_F(BarcodeTest, WhatReachesTheLibrary)
{
    // Comes back false once the text holds a character outside ASCII; SetZintSymbolOptions is
    // later given this flag to choose the ECI.
    bool ascii = true;
    std::string bytes;

    // GS1-128 with parentheses: the library reads square brackets.
    Use(16, wxS("(01)12345678901231"));
    Settings().SetCheckValue(Barcode::IdSwitch2, true);
    ASSERT_FALSE(Settings().squareBrackets);
    ASSERT_TRUE(Settings().BuildEncoderInput(bytes, *mark, *montaz, 1, -1, false, false, ascii));
    EXPECT_EQ(bytes, "[01]12345678901231");
    // With this switch set the same text goes out as typed, parentheses included.
    Settings().SetCheckValue(Barcode::IdSwitch3, true);
    Settings().BuildEncoderInput(bytes, *mark, *montaz, 1, -1, false, false, ascii);
    EXPECT_EQ(bytes, "(01)12345678901231");

    // Code 39 cannot carry an accented letter: it becomes "_" and the
    // change is recorded.
    Use(8, wxString::FromUTF8("AB\xC3\x89"));
    ASSERT_TRUE(Settings().BuildEncoderInput(bytes, *mark, *montaz, 1, -1, false, false, ascii));
    // The accented letter is two bytes in UTF-8 but one character, so a single "_" takes its
    // place.
    EXPECT_EQ(bytes, "AB_");
    EXPECT_FALSE(ascii);
    ASSERT_EQ(Settings().warnings.size(), 1u);
    EXPECT_EQ(Settings().warnings[0], GetTextForKey(wxS("CUSTOM/BARCODEDATAREPLACED")));

    // QR Code takes the same text as UTF-8 with ECI 26; pure ASCII with 3.
    Settings().ClearErrors();
    Use(58, wxString::FromUTF8("AB\xC3\x89"));
    ASSERT_TRUE(Settings().BuildEncoderInput(bytes, *mark, *montaz, 1, -1, false, false, ascii));
    EXPECT_EQ(bytes, "AB\xC3\x89");
    EXPECT_TRUE(Settings().warnings.empty());
    {
        // The library is used under one mutex. The lock is declared before the symbol, so the
        // symbol is destroyed while the lock is still held, and the block ends both before the
        // test goes on.
        BarcodeLibraryLock lock(BarcodeLibraryMutex());
        ZintSymbol symbol = CreateZintSymbol();
        SetZintSymbolOptions(*symbol, *mark, *montaz, ascii);
        EXPECT_EQ(symbol->eci, 26);
        EXPECT_EQ(symbol->input_mode, UNICODE_MODE);
        // The same symbol is set up a second time: the ECI must be written anew and not keep the
        // 26 of the call before.
        SetZintSymbolOptions(*symbol, *mark, *montaz, true);
        EXPECT_EQ(symbol->eci, 3);
    }

    // A long text is cut to 1999 characters, and that is reported too.
    Use(20, wxString('7', 2500));
    ASSERT_TRUE(Settings().BuildEncoderInput(bytes, *mark, *montaz, 1, -1, false, false, ascii));
    // The text is all digits, so bytes and characters are the same count here.
    EXPECT_EQ(bytes.size(), 1999u);
    EXPECT_EQ(Settings().TakeWarnings(),
              std::vector<wxString>{FormatMsgInt(GetTextForKey(wxS("CUSTOM/BARCODEDATACUT")), 1999)});
}

TEST_F(BarcodeTest, SymbolSettingsOfTheMark)
{
    Use(57, wxS("MAXI"));
    Settings().whitespace = 5;
    Settings().borderKind = Barcode::BorderBox;
    Settings().borderWidth = 2;
    // MaxiCode is chosen again with the quiet zone and the border already set, and still neither
    // may reach the library.
    Use(57, wxS("MAXI"));
    {
        BarcodeLibraryLock lock(BarcodeLibraryMutex());
        ZintSymbol symbol = CreateZintSymbol();
        SetZintSymbolOptions(*symbol, *mark, *montaz, true);
        EXPECT_EQ(symbol->whitespace_width, 0) << "MaxiCode has no quiet zone of ours";
        EXPECT_EQ(symbol->output_options, 0);
        // The test never assigns optionValue1, so the 4 is what the mark supplies for this
        // symbology by itself.
        EXPECT_EQ(symbol->option_1, 4);
        // These are the outline and fill colours from SetUp, written as six lower-case hex digits
        // without a sign in front.
        EXPECT_STREQ(symbol->fgcolour, "000000");
        EXPECT_STREQ(symbol->bgcolour, "ffffff");
    }
    Use(71, wxS("DM"));
    Settings().squareOnly = true;
    Settings().allowDmre = true;
    Settings().borderKind = Barcode::BorderBind;
    Settings().whitespace = 5;
    {
        BarcodeLibraryLock lock(BarcodeLibraryMutex());
        ZintSymbol symbol = CreateZintSymbol();
        SetZintSymbolOptions(*symbol, *mark, *montaz, true);
        // 100 is the library's DM_SQUARE: with both settings on, square symbols win over the
        // rectangular DMRE sizes.
        EXPECT_EQ(symbol->option_3, 100);
        EXPECT_EQ(symbol->output_options, BARCODE_BIND);
        EXPECT_EQ(symbol->whitespace_width, 5);
        // The width was last assigned in the MaxiCode part above; here it takes effect because the
        // border kind asks for a bind.
        EXPECT_EQ(symbol->border_width, 2);
    }
}

TEST_F(BarcodeTest, EmptyDataIsNeverEncoded)
{
    Use(20, wxString());
    wxString text;
    EXPECT_EQ(mark->ValidateBarcode(*montaz, 1, -1, false, text), Barcode::ResultNoData);

    drawtest::Canvas canvas(600, 400);
    Paint(canvas, 4.0);
    EXPECT_TRUE(drawtest::InkBox(canvas.Image(), wxRect(0, 0, 600, 400)).IsEmpty());
    EXPECT_TRUE(Settings().IsPlacementFailed(1, -1, false));
    // Validation and drawing have both met the empty text by now, yet the error is listed once.
    ASSERT_EQ(Settings().errors.size(), 1u);
    EXPECT_EQ(Settings().errors[0], GetTextForKey(wxS("CUSTOM/BARCODEERRNODATA")));

    Output(false);
    // The output path must queue nothing at all for a failed symbol, not an empty list of shapes.
    EXPECT_EQ(QueuedShapes(), nullptr);

    // A data-field barcode whose mark has no record for the placement.
    Settings().SetIntValue(Barcode::IdDataField, 1);
    std::string bytes;
    bool ascii = true;
    EXPECT_FALSE(Settings().BuildEncoderInput(bytes, *mark, *montaz, 1, -1, false, false, ascii));
}

TEST_F(BarcodeTest, FailuresAreListedOnceAndKeepTheLastSize)
{
    Use(20, wxS("OK"));
    mark->UpdateBarcodeSize(*montaz, 1, -1, false, false, nullptr);
    // The size of a symbol that encodes well is the reference for the check at the end.
    const double width = Settings().symbolWidth;
    ASSERT_GT(width, 0.0);

    // Thirteen digits are the most EAN takes.
    Use(13, wxS("12345678901234567890"));
    mark->positions.SetOnPositions(true);
    // Two placements fail with the same message: the list must hold it once, while the failure
    // itself is noted for each placement.
    for (int position : {0, 1})
        mark->UpdateBarcodeSize(*montaz, 1, position, false, true, nullptr);
    ASSERT_EQ(Settings().errors.size(), 1u);
    const wxString message = Settings().errors[0];
    // The message is the translated text, then a new line and a further text in parentheses.
    EXPECT_TRUE(message.StartsWith(GetTextForKey(wxS("CUSTOM/BARCODEERRLONGDATA")) + wxS("\n(")))
        << message;
    EXPECT_TRUE(message.EndsWith(wxS(")")));
    EXPECT_TRUE(Settings().IsPlacementFailed(1, 0, false));
    EXPECT_TRUE(Settings().IsPlacementFailed(1, 1, false));
    // Compared exactly, because the value must be left untouched and not merely come out close.
    EXPECT_EQ(Settings().symbolWidth, width) << "the last known size stays";
}

TEST_F(BarcodeTest, LibraryWarningsAreWarningsWithTheLibrarysText)
{
    // PDF417 has at most 30 columns: the library warns and chooses itself.
    Use(55, wxS("WARN"));
    Settings().optionValue1 = 40;
    wxString text;
    const int result = mark->ValidateBarcode(*montaz, 1, -1, false, text);
    // The library's warnings are 1 to 4 and its errors start at ZINT_ERROR, which is 5.
    ASSERT_GE(result, 1);
    ASSERT_LE(result, 4);
    EXPECT_FALSE(text.empty());

    drawtest::Canvas canvas(600, 400);
    Paint(canvas, 4.0);
    EXPECT_FALSE(drawtest::InkBox(canvas.Image(), wxRect(0, 0, 600, 400)).IsEmpty())
        << "a warning still draws";
    EXPECT_TRUE(Settings().errors.empty());
    ASSERT_EQ(Settings().warnings.size(), 1u);
    // The recorded warning may have words around it but must contain the text that validation
    // returned.
    EXPECT_NE(Settings().warnings[0].Find(text), wxNOT_FOUND);
    EXPECT_FALSE(Settings().IsPlacementFailed(1, -1, false));
}

TEST_F(BarcodeTest, StaticDataIsEncodedOnceUntilASettingChanges)
{
    Use(20, wxS("ONCE"));
    mark->UpdateBarcodeSize(*montaz, 1, -1, false, false, nullptr);
    ASSERT_TRUE(Settings().sizeMeasured);
    Settings().symbolWidth = 77.0; // no encoding would restore it
    // Another sheet, another position and the other side: for static data they all share one size,
    // so the planted 77 must survive.
    mark->UpdateBarcodeSize(*montaz, 2, 0, true, false, nullptr);
    EXPECT_EQ(Settings().symbolWidth, 77.0);
    // The setter measures by itself, without a further call of UpdateBarcodeSize; Code 39 needs
    // another width than the planted one.
    EXPECT_TRUE(
        Settings().SetIntValueAndResize(Barcode::IdSymbology, 8, *montaz, *mark, -1, false));
    EXPECT_NE(Settings().symbolWidth, 77.0) << "measured again";
    EXPECT_TRUE(Settings().sizeMeasured);
}

TEST_F(BarcodeTest, CanvasStretchesBeyondTheRenderCap)
{
    // QR Code version 1 (42 points at scale 1) scaled to 30 mm and shown at
    // 10 pixels per mm: 300 pixels, rendered at scale 5 and stretched.
    Use(58, wxS("HELLO"));
    // 30 mm are about 85.04 points, which divided by the 42 points at scale 1 gives a scale of
    // about 2.02.
    Settings().scale = (30.0 / 25.4 * 72.0) / 42.0;
    drawtest::Canvas canvas(800, 600);
    const FRect rect = Paint(canvas, 10.0);
    EXPECT_NEAR(rect.width, 30.0, 1e-9);
    const wxRect ink = drawtest::InkBox(canvas.Image(), wxRect(0, 0, 800, 600));
    // The corner lies at 10 mm x 10 = 100 pixels. The raster at scale 5 has 42 x 5 = 210 pixels
    // and is stretched to 300, so its edges may fall a pixel or so off, which the tolerances
    // allow.
    EXPECT_NEAR(ink.x, 100, 2);
    EXPECT_NEAR(ink.y, 100, 2);
    EXPECT_NEAR(ink.width, 300, 3);
    EXPECT_NEAR(ink.height, 300, 3);
}

TEST_F(BarcodeTest, ColoursNoneMakeTheSymbolTransparentFilledOrAbsent)
{
    Use(20, wxS("COLOURS"));
    const wxColour red(255, 0, 0);
    const wxRect area(0, 0, 600, 300);

    mark->fillColour = Barva(ColourKindNone);
    {
        // The red canvas tells a transparent background from a white one: white pixels would mean
        // that a background was painted.
        drawtest::Canvas canvas(600, 300, red);
        Paint(canvas, 4.0);
        const wxImage image = canvas.Image();
        EXPECT_GT(drawtest::CountNear(image, area, *wxBLACK, 40), 500) << "bars";
        EXPECT_EQ(drawtest::CountNear(image, area, *wxWHITE, 40), 0) << "no background";
    }
    mark->fillColour = Barva(0.0, 0.0, 0.0, 1.0);
    mark->outlineColour = Barva(ColourKindNone);
    {
        drawtest::Canvas canvas(600, 300);
        Paint(canvas, 4.0);
        const wxImage image = canvas.Image();
        const wxRect ink = drawtest::InkBox(image, area);
        ASSERT_FALSE(ink.IsEmpty());
        // Black pixels fill the whole ink box, so no gap between bars is left and the rectangle is
        // solid.
        EXPECT_EQ(drawtest::CountNear(image, ink, *wxBLACK, 40), ink.width * ink.height)
            << "a filled rectangle";
    }
    // With both colours absent nothing may be drawn, though the data itself is valid.
    mark->fillColour = Barva(ColourKindNone);
    {
        drawtest::Canvas canvas(600, 300);
        Paint(canvas, 4.0);
        EXPECT_TRUE(drawtest::InkBox(canvas.Image(), area).IsEmpty());
    }
}

TEST_F(BarcodeTest, OutputQueuesTheVectorShapesAndMirrorsTheBack)
{
    Use(20, wxS("HELLO"));
    const FRect front = Output(false);
    const CommandData* record = nullptr;
    const BarcodeShapeList* shapes = QueuedShapes(&record);
    ASSERT_NE(shapes, nullptr);
    ASSERT_FALSE(shapes->shapes.empty());
    EXPECT_EQ(shapes->shapes[0].kind, BarcodeShapeSymbol);
    // The leading shape of the list describes the whole symbol, with its width in x2.
    EXPECT_DOUBLE_EQ(shapes->shapes[0].x2, 180.0);
    int bars = 0;
    double right = 0.0;
    const BarcodeShape* first = nullptr;
    bool text = false;
    for (const BarcodeShape& s : shapes->shapes)
    {
        if (s.kind == BarcodeShapeRect)
        {
            ++bars;
            // In a bar x1 is the left edge and x2 the width, so their sum is the right edge.
            right = std::max(right, s.x1 + s.x2);
            if (!first)
                first = &s;
        }
        text = text || (s.kind == BarcodeShapeText && s.text == wxS("HELLO"));
    }
    // Three bars for each of the start, five characters and the check, four
    // for the stop; start B opens with a bar of two modules, and the stop's
    // last bar ends the symbol.
    EXPECT_EQ(bars, 7 * 3 + 4);
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(first->x1, 0.0);
    EXPECT_DOUBLE_EQ(first->x2, 4.0);
    EXPECT_DOUBLE_EQ(right, 180.0);
    EXPECT_TRUE(text);
    EXPECT_DOUBLE_EQ(front.x, 10.0);
    EXPECT_DOUBLE_EQ(record->point.x, 10.0);
    EXPECT_DOUBLE_EQ(record->angle, 0.0);

    // QueuedShapes returns the first match, so the front's entry would be found again. Clearing
    // also ends the life of shapes, first and record; record is set anew below.
    sink.Entries().clear();
    mark->turnOnBack = true;
    const FRect back = Output(true);
    // The corner at 10 mm goes to 300 - 10 = 290, and the angle of 180 degrees is checked along
    // with it.
    EXPECT_DOUBLE_EQ(back.x, 290.0) << "mirrored about the mirror width";
    ASSERT_NE(QueuedShapes(&record), nullptr);
    EXPECT_DOUBLE_EQ(record->point.x, 290.0);
    EXPECT_DOUBLE_EQ(record->angle, 180.0);
}

TEST_F(BarcodeTest, TheRasterStaysBoundedAtAnyZoom)
{
    // The largest QR Code: 177 modules, 354 pixels at scale 1; at scale 100
    // its raster would take several gigabytes.
    Use(58, wxString('8', 7000));
    BarcodeLibraryLock lock(BarcodeLibraryMutex());
    ZintSymbol symbol = CreateZintSymbol();
    SetZintSymbolOptions(*symbol, *mark, *montaz, true);
    wxString text;
    // The digits go straight to the encoder: through BuildEncoderInput they would be cut to 1999
    // characters and give a smaller symbol.
    std::string data(7000, '8');
    // A warning is acceptable here, as long as there is a symbol to render.
    ASSERT_LT(EncodeZintSymbol(*symbol, data, text), ZINT_ERROR) << text;
    // This is version 40, with 17 + 4 x 40 = 177 modules a side.
    ASSERT_EQ(symbol->width, 177);
    double w1 = 0;
    double h1 = 0;
    ASSERT_TRUE(GetZintRasterSizeAtScale1(*symbol, 0, 100.0, w1, h1));
    EXPECT_DOUBLE_EQ(w1, 354.0);
    EXPECT_DOUBLE_EQ(h1, 354.0);
    // 35400 x 35400 pixels of three bytes are about 3.8 gigabytes. The renderer must answer with
    // an error and leave the raster empty, not try to allocate it.
    symbol->scale = 100.0f;
    ZintRaster raster;
    EXPECT_EQ(RenderZintRaster(*symbol, 0, raster), ZINT_ERROR_MEMORY);
    EXPECT_TRUE(raster.rgb.empty());
}

TEST_F(BarcodeTest, AStaticTextIsParsedOnlyWhenItHoldsTokens)
{
    Barcode& b = Settings();
    b.SetText(Barcode::IdText, wxS("PLAIN 123"));
    EXPECT_EQ(b.GetParsedText(), nullptr) << "plain text needs no parsing";
    EXPECT_FALSE(b.dataHasVariables);

    b.SetText(Barcode::IdText, wxS("[SHEETNR]"));
    ASSERT_NE(b.GetParsedText(), nullptr);
    EXPECT_EQ(b.GetParsedText()->GetCount(), 1u);
    // The sheet number is a token but does not count as variable data, so the size is not kept per
    // placement.
    EXPECT_FALSE(b.dataHasVariables);
    EXPECT_FALSE(b.SizePerPlacement());

    b.SetText(Barcode::IdText, wxS("ID-[FIELD2]"));
    ASSERT_NE(b.GetParsedText(), nullptr);
    // The plain part "ID-" and the field are one item each.
    EXPECT_EQ(b.GetParsedText()->GetCount(), 2u);
    EXPECT_TRUE(b.dataHasVariables);
    EXPECT_TRUE(b.SizePerPlacement());

    // A copy takes its own parsed text.
    const Barcode copy(b);
    ASSERT_NE(copy.GetParsedText(), nullptr);
    // Were the pointer shared, changing or destroying one barcode would affect the other.
    EXPECT_NE(copy.GetParsedText(), b.GetParsedText());
    EXPECT_EQ(copy.GetParsedText()->GetCount(), 2u);

    // Once the data comes from another source the parsed text is dropped, although the static text
    // still holds its token.
    b.SetCheckValue(Barcode::IdSourceName, true);
    EXPECT_EQ(b.GetParsedText(), nullptr) << "only the static text is parsed";
}

TEST_F(BarcodeTest, TheSheetNumberIsEncodedForEachSheet)
{
    Use(20, wxS("S[SHEETNR]"));
    std::string bytes;
    bool ascii = true;
    // Sheet 2 is asked for before sheet 1, so a result kept from the first call would show up in
    // the second.
    ASSERT_TRUE(Settings().BuildEncoderInput(bytes, *mark, *montaz, 2, -1, false, false, ascii));
    EXPECT_EQ(bytes, "S2");
    ASSERT_TRUE(Settings().BuildEncoderInput(bytes, *mark, *montaz, 1, -1, false, false, ascii));
    EXPECT_EQ(bytes, "S1");
}

TEST_F(BarcodeTest, MaxiCodeIsNarrowedAcrossItsRows)
{
    // The library's MaxiCode raster is a little wider than high; the canvas
    // takes 72/74 off the height, or off the width once the mark is turned
    // by a quarter.
    Use(57, wxS("MAXI"));
    // Moved well into the canvas, to pixel 240 at this scale, to leave room around the symbol when
    // it is turned.
    mark->offsetX = 60;
    mark->offsetY = 60;
    const wxRect area(0, 0, 800, 800);
    drawtest::Canvas upright(800, 800);
    Paint(upright, 4.0);
    const wxRect a = drawtest::InkBox(upright.Image(), area);
    ASSERT_FALSE(a.IsEmpty());
    mark->rotation = 1;
    drawtest::Canvas turned(800, 800);
    Paint(turned, 4.0);
    const wxRect b = drawtest::InkBox(turned.Image(), area);
    ASSERT_FALSE(b.IsEmpty());
    const double ratioUpright = static_cast<double>(a.width) / a.height;
    const double ratioTurned = static_cast<double>(b.width) / b.height;
    // 74/72 is about 1.028 and 72/74 about 0.973. The tolerance of 0.012 keeps both apart from 1,
    // so a correction on the wrong side or a square result fails.
    EXPECT_NEAR(ratioUpright, 74.0 / 72.0, 0.012);
    EXPECT_NEAR(ratioTurned, 72.0 / 74.0, 0.012);
}

} // namespace
