// The barcode settings of a barcode mark: defaults, the resets of each
// symbology, the values by control id, the data source, the size cache,
// the error bookkeeping, the library options and the data-file block.

#include "Barcode.h"
#include "VDataFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A data file that notes the version calls a block makes.
class WatchedFile : public VDataFile
{
public:
    using VDataFile::VDataFile;
    // Notes the version first and then hands it to the base class, so a watched file still carries
    // out the call.
    void SetSoftwareVersion(int version) override
    {
        softwareVersions.push_back(version);
        VDataFile::SetSoftwareVersion(version);
    }
    void RequireFileVersion(int version) override
    {
        required.push_back(version);
        VDataFile::RequireFileVersion(version);
    }
    // Makes the raw version word readable to the tests; the round-trip test masks it with
    // 0x7FFF0000, bits 16 to 30, which hold the software stamp it follows.
    uint32_t VersionWord() const { return m_versionWord; }

    // Calls in the order made. The round-trip test clears this after stamping the file itself, so
    // that an entry found later can only come from Save.
    std::vector<int> softwareVersions;
    // Repeats are kept, so the tests search this list for 15 instead of comparing it whole.
    std::vector<int> required;
};

} // namespace

TEST(BarcodeRecord, ANewRecordIsCode39WithoutCheckDigit)
{
    const Barcode b;
    EXPECT_EQ(b.GetSymbology(), 8);
    EXPECT_FALSE(b.switch1);
    EXPECT_TRUE(b.switch2);
    EXPECT_FALSE(b.switch3);
    EXPECT_EQ(b.height, 50);
    EXPECT_EQ(b.scale, 1.0);
    EXPECT_TRUE(b.showText);
    EXPECT_TRUE(b.GetCheckValue(Barcode::IdShowText));
    EXPECT_EQ(b.dataSource, Barcode::SourceText);
    EXPECT_TRUE(b.dataText.empty());
    // -1 stands for no field; a field chosen by name is held as -2, as the round-trip test shows.
    EXPECT_EQ(b.dataField, -1);
    EXPECT_EQ(b.nameCharacters, 10);
    EXPECT_TRUE(b.squareBrackets);
    EXPECT_EQ(b.errorSheet, -1);
    EXPECT_EQ(b.cachePosition, -3);
}

TEST(BarcodeRecord, EachSymbologyResetsItsSwitchesAndOptions)
{
    struct Case
    {
        // Passed to SetSymbology and expected back unchanged, including 1141, which only turns
        // into another code when the library symbology is asked for.
        int code;
        bool s1, s2, s3;
        // Expected values after the reset. A 7 or 9 here means the symbology leaves that option
        // alone: code 57 sets the first option to 4 and keeps the second at 9.
        int option1, option2;
        double dotSize;
    };
    // Option values start at 7 and 9 so that a reset shows.
    const Case cases[] = {
        {9, false, true, false, 7, 9, 0.0},   {55, false, true, false, 0, 0, 0.0},
        {106, false, true, false, 0, 0, 0.0}, {56, false, false, true, 0, 0, 0.0},
        {71, true, false, false, 0, 0, 0.0},  {1141, true, false, false, 0, 0, 0.0},
        {57, true, false, false, 4, 9, 0.0},  {58, true, false, false, 1, 1, 0.0},
        {142, true, false, false, 1, 1, 0.0}, {74, true, false, false, 6, 1, 0.0},
        {115, true, false, false, 0, 9, 0.8}, {140, true, false, false, 0, 9, 0.0},
        {13, true, false, false, 7, 9, 0.0},
    };
    for (const Case& c : cases)
    {
        // A new record for each case, so that no switch or option set by the previous symbology
        // carries over.
        Barcode b;
        b.optionValue1 = 7;
        b.optionValue2 = 9;
        b.SetSymbology(c.code);
        EXPECT_EQ(b.GetSymbology(), c.code);
        EXPECT_EQ(b.switch1, c.s1) << c.code;
        EXPECT_EQ(b.switch2, c.s2) << c.code;
        EXPECT_EQ(b.switch3, c.s3) << c.code;
        EXPECT_EQ(b.optionValue1, c.option1) << c.code;
        EXPECT_EQ(b.optionValue2, c.option2) << c.code;
        EXPECT_EQ(b.dotSize, c.dotSize) << c.code;
    }
}

TEST(BarcodeRecord, TheSymbologyInPlaceKeepsTheCaches)
{
    Barcode b;
    // Set by hand to stand for an earlier measurement; whether it survives tells if the setter
    // dropped the size.
    b.sizeMeasured = true;
    // 8 is already the symbology of a new record, so the setter reports no change and must not
    // throw away a measured size.
    EXPECT_FALSE(b.SetIntValue(Barcode::IdSymbology, 8));
    EXPECT_TRUE(b.sizeMeasured);
    // A real change returns true and forces a new measurement, since the old size belonged to
    // another symbology.
    EXPECT_TRUE(b.SetIntValue(Barcode::IdSymbology, 20));
    EXPECT_FALSE(b.sizeMeasured);
}

TEST(BarcodeRecord, DataMatrixSizesAndShapeChoices)
{
    Barcode b;
    b.SetSymbology(71);
    // Written directly to the field, so that the size choice below has something to clear.
    b.squareOnly = true;
    EXPECT_TRUE(b.SetIntValue(Barcode::IdOption1, 26));
    EXPECT_FALSE(b.squareOnly) << "a rectangular size";
    EXPECT_FALSE(b.allowDmre);
    // An extension size is only possible with the extension allowed, so choosing one switches
    // allowDmre on by itself.
    EXPECT_TRUE(b.SetIntValue(Barcode::IdOption1, 31));
    EXPECT_TRUE(b.allowDmre) << "an extension size";
    // Square only and the extension exclude each other: switching one on clears the other, in both
    // directions.
    EXPECT_TRUE(b.SetCheckValue(Barcode::IdSquareOnly, true));
    EXPECT_FALSE(b.allowDmre);
    EXPECT_TRUE(b.SetCheckValue(Barcode::IdAllowDmre, true));
    EXPECT_FALSE(b.squareOnly);
    // The flag is already on, so nothing changes and the setter returns false.
    EXPECT_FALSE(b.SetCheckValue(Barcode::IdAllowDmre, true));
}

TEST(BarcodeRecord, BorderKindAndWidthFollowEachOther)
{
    Barcode b;
    // A box needs a visible line: with the width still 0, choosing the kind raises it to 1, and
    // choosing no border takes it back to 0.
    EXPECT_TRUE(b.SetIntValue(Barcode::IdBorderKind, Barcode::BorderBox));
    EXPECT_EQ(b.borderWidth, 1);
    EXPECT_TRUE(b.SetIntValue(Barcode::IdBorderKind, Barcode::BorderNone));
    EXPECT_EQ(b.borderWidth, 0);
    // The width is whole, so 3.7 becomes 3. The kind was none at this point, and a width above
    // zero without a kind selects the white border.
    EXPECT_TRUE(b.SetDoubleValue(Barcode::IdBorderWidth, 3.7));
    EXPECT_EQ(b.borderWidth, 3) << "truncated";
    EXPECT_EQ(b.borderKind, Barcode::BorderWhite);
    // Width 0 means no border, so the kind has to follow; otherwise the two fields would
    // contradict each other.
    EXPECT_TRUE(b.SetDoubleValue(Barcode::IdBorderWidth, 0));
    EXPECT_EQ(b.borderKind, Barcode::BorderNone);
}

TEST(BarcodeRecord, ScaleIsKeptWithinItsRange)
{
    Barcode b;
    // The value is first brought into the range 0.001 to 100, so 250 is stored as 100.
    EXPECT_TRUE(b.SetDoubleValue(Barcode::IdScale, 250));
    EXPECT_EQ(b.scale, 100.0);
    // The comparison comes after the limiting: 300 becomes 100, which equals the stored scale, so
    // no change is reported.
    EXPECT_FALSE(b.SetDoubleValue(Barcode::IdScale, 300)) << "still 100";
    EXPECT_TRUE(b.SetDoubleValue(Barcode::IdScale, 0.0001));
    EXPECT_EQ(b.scale, 0.001);
    bool enabled = true;
    EXPECT_EQ(b.GetDoubleValue(Barcode::IdScale, enabled), 0.001);
}

TEST(BarcodeRecord, HeightIsDisabledWhereTheSymbologyHasNone)
{
    Barcode b;
    bool enabled = true;
    EXPECT_EQ(b.GetDoubleValue(Barcode::IdHeight, enabled), 50.0);
    EXPECT_TRUE(enabled);
    b.SetSymbology(58);
    // The stored height is still returned; only the flag tells the caller that it has no effect
    // for this symbology.
    EXPECT_EQ(b.GetDoubleValue(Barcode::IdHeight, enabled), 50.0);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(b.GetCheckValue(Barcode::IdShowText)) << "QR Code shows no text";
    EXPECT_FALSE(b.NeedsFont());
}

TEST(BarcodeRecord, StaticTextTakesTheTokenOfTheFieldItLeaves)
{
    Barcode numbered;
    // Giving a field number also switches the data source to the field, so no separate call is
    // needed.
    EXPECT_TRUE(numbered.SetIntValue(Barcode::IdDataField, 4));
    EXPECT_EQ(numbered.dataSource, Barcode::SourceField);
    EXPECT_EQ(numbered.GetIntValue(Barcode::IdDataField), 4);
    // Going back to static text with no text typed fills in the token of field 4, so the mark
    // keeps showing the same data.
    EXPECT_TRUE(numbered.SetCheckValue(Barcode::IdSourceText, true));
    EXPECT_EQ(numbered.dataText, wxS("[FIELD4]"));
    EXPECT_EQ(numbered.GetIntValue(Barcode::IdDataField), 0) << "no longer from a field";

    Barcode named;
    // Number 0 together with a name selects the field by its name. Repeating the same pair reports
    // no change.
    EXPECT_TRUE(named.SetDataField(0, wxS("Code")));
    EXPECT_FALSE(named.SetDataField(0, wxS("Code")));
    EXPECT_TRUE(named.SetCheckValue(Barcode::IdSourceText, true));
    EXPECT_EQ(named.dataText, wxS("[FIELD:Code]"));

    Barcode typed;
    typed.SetIntValue(Barcode::IdDataField, 2);
    // Text that is already there wins: the token is only filled in when the static text is empty.
    typed.dataText = wxS("kept");
    EXPECT_TRUE(typed.SetCheckValue(Barcode::IdSourceText, true));
    EXPECT_EQ(typed.dataText, wxS("kept"));
    EXPECT_FALSE(typed.SetCheckValue(Barcode::IdSourceText, true));
    // Clearing a source that is not the current one changes nothing; a source is left by choosing
    // another.
    EXPECT_FALSE(typed.SetCheckValue(Barcode::IdSourceName, false));
    EXPECT_TRUE(typed.SetCheckValue(Barcode::IdSourceName, true));
    EXPECT_TRUE(typed.dataHasVariables) << "a file name varies";
}

TEST(BarcodeRecord, Gs1SwitchesChooseTheBracketStyle)
{
    Barcode gs1;
    gs1.SetSymbology(16);
    // For this symbology the check boxes of switches 2 and 3 stand for the bracket style: they
    // write and read squareBrackets and leave the switch fields untouched.
    EXPECT_TRUE(gs1.SetCheckValue(Barcode::IdSwitch2, true));
    EXPECT_FALSE(gs1.squareBrackets) << "6890 is parentheses";
    EXPECT_TRUE(gs1.GetCheckValue(Barcode::IdSwitch2));
    EXPECT_FALSE(gs1.GetCheckValue(Barcode::IdSwitch3));
    EXPECT_TRUE(gs1.SetCheckValue(Barcode::IdSwitch3, true));
    EXPECT_TRUE(gs1.squareBrackets);
    EXPECT_FALSE(gs1.switch3) << "the switches stay as they were";

    Barcode code39;
    // For Code 39 the same ids set the real switches, which exclude one another, and the bracket
    // style stays as it was.
    EXPECT_TRUE(code39.SetCheckValue(Barcode::IdSwitch3, true));
    EXPECT_TRUE(code39.switch3);
    EXPECT_FALSE(code39.switch2);
    EXPECT_TRUE(code39.squareBrackets);
    EXPECT_TRUE(code39.SetCheckValue(Barcode::IdSwitch1, true));
    EXPECT_FALSE(code39.switch3);
}

TEST(BarcodeRecord, OptionListsOfSizeSwitchedCodesFollowTheSwitches)
{
    Barcode qr;
    qr.SetSymbology(58);
    // The reset stored 1 in both options, but while switch 1 is on the lists answer -1 instead of
    // the stored values.
    EXPECT_EQ(qr.GetIntValue(Barcode::IdOption1), -1) << "automatic size";
    EXPECT_EQ(qr.GetIntValue(Barcode::IdOption2), -1);
    // Switch 2 puts the first option in charge, so its stored 1 shows; the second list goes on
    // answering -1.
    qr.SetCheckValue(Barcode::IdSwitch2, true);
    EXPECT_EQ(qr.GetIntValue(Barcode::IdOption1), 1);
    EXPECT_EQ(qr.GetIntValue(Barcode::IdOption2), -1);
}

TEST(BarcodeRecord, ValueForAFileName)
{
    const wxString seventeen = wxS("ABCDEFGHIJKLMNOPQ");
    const wxString six = wxS("ABCDEF");
    struct Case
    {
        // 1 takes the leading characters, 2 the trailing ones and 0 the whole name; 3 gives an
        // empty value.
        int part;
        wxString name;
        wxString expected;
    };
    // With the default of 10 characters, the 17 letters give A to J for part 1. Part 2 skips the
    // first 17 - 10 = 7 letters and gives H to Q. Six letters are fewer than 10, so both parts
    // return the name whole.
    const Case cases[] = {
        {1, seventeen, wxS("ABCDEFGHIJ")},
        {2, seventeen, wxS("HIJKLMNOPQ")},
        {0, seventeen, seventeen},
        {1, six, six},
        {2, six, six},
        {3, six, wxString()},
    };
    for (const Case& c : cases)
    {
        Barcode b;
        // Choosing a part also switches the data source to the file name, which the next line
        // checks.
        b.SetIntValue(Barcode::IdNamePart, c.part);
        EXPECT_EQ(b.dataSource, Barcode::SourceFileName);
        EXPECT_EQ(b.GetValueForName(c.name), c.expected) << c.part << " " << c.name;
    }
}

TEST(BarcodeRecord, LibraryOptionsOfTheSwitches)
{
    Barcode pdf;
    pdf.SetSymbology(55);
    EXPECT_EQ(pdf.GetZintSymbology(), 55);
    // The truncated form has its own library code, so the switch alters the code passed on while
    // the record's own symbology stays 55.
    pdf.SetCheckValue(Barcode::IdSwitch3, true);
    EXPECT_EQ(pdf.GetZintSymbology(), 56) << "truncated";
    pdf.optionValue2 = 3;
    // 99 is a marker: the option getters write through the reference only when they have something
    // to set, so a 99 left over means the library default stays in force.
    int option1 = 99;
    // The value passed on is one below the stored second option: 3 becomes 2.
    pdf.GetZintOption1(option1);
    EXPECT_EQ(option1, 2);

    Barcode code128;
    code128.SetSymbology(20);
    EXPECT_EQ(code128.GetZintSymbology(), 20);
    code128.SetCheckValue(Barcode::IdSwitch2, true);
    EXPECT_EQ(code128.GetZintSymbology(), 60);

    Barcode dm;
    dm.SetSymbology(1141);
    // 1141 exists only in the record; the library is given the Data Matrix code 71.
    EXPECT_EQ(dm.GetZintSymbology(), 71);
    // Writing the fields directly gets round the setters that keep the two apart, which shows that
    // squareOnly decides when both are set.
    dm.squareOnly = true;
    dm.allowDmre = true;
    EXPECT_EQ(dm.GetZintOption3(), 100);

    Barcode qr;
    qr.SetSymbology(58);
    int option2 = 99;
    option1 = 99;
    qr.GetZintOption1(option1);
    qr.GetZintOption2(option2);
    EXPECT_EQ(option1, 99) << "automatic: not written";
    EXPECT_EQ(option2, 99);
    // With switch 3 on, the size is no longer automatic and the first option is written.
    qr.SetCheckValue(Barcode::IdSwitch3, true);
    qr.GetZintOption1(option1);
    EXPECT_EQ(option1, 1);

    Barcode code39;
    option2 = 99;
    // Here the option is written even without a check digit: 0 replaces the marker 99, and switch
    // 3 turns it into 1.
    code39.GetZintOption2(option2);
    EXPECT_EQ(option2, 0);
    code39.SetCheckValue(Barcode::IdSwitch3, true);
    code39.GetZintOption2(option2);
    EXPECT_EQ(option2, 1) << "modulo 43 check digit";

    // ECI 26 is UTF-8 and ECI 3 is ISO 8859-1, in keeping with the input encodings checked below.
    EXPECT_EQ(qr.GetDefaultEci(), 26);
    EXPECT_EQ(code39.GetDefaultEci(), 3);
    EXPECT_TRUE(qr.UsesUtf8Input());
    EXPECT_FALSE(code39.UsesUtf8Input());
}

TEST(BarcodeSizeCache, OneSizeWhileTheDataIsTheSame)
{
    Barcode b;
    EXPECT_FALSE(b.IsSizeCached(1, 0, false));
    // The arguments are the sheet, the position, the back flag, and the unscaled width and height.
    b.StoreMeasuredSize(1, 0, false, 100, 40);
    EXPECT_TRUE(b.IsSizeCached(5, 3, true)) << "the data does not vary";
    EXPECT_EQ(b.GetScaledWidth(3, true), 100.0);
    // The scale comes from the wanted width over the measured one, 200 / 100 = 2. There is one
    // scale for both directions, so the height becomes 40 * 2 = 80.
    b.SetScaleForWidth(0, false, 200);
    EXPECT_EQ(b.scale, 2.0);
    EXPECT_EQ(b.GetScaledHeight(0, false), 80.0) << "the height follows";
    // 40000 / 40 would be a scale of 1000, which is limited to 100.
    b.SetScaleForHeight(0, false, 40000);
    EXPECT_EQ(b.scale, 100.0);
    b.InvalidateSize();
    EXPECT_FALSE(b.IsSizeCached(1, 0, false));
}

TEST(BarcodeSizeCache, ASizePerPlacementOfTheCacheSheet)
{
    Barcode b;
    // Data taken from a field can differ at each placement, so one size for the whole mark no
    // longer holds.
    b.SetIntValue(Barcode::IdDataField, 1);
    ASSERT_TRUE(b.SizePerPlacement());
    b.StoreMeasuredSize(1, 2, false, 50, 20);
    // Negative positions share one entry: stored with -2, the size is found again with -1, and the
    // back flag remains part of the key.
    b.StoreMeasuredSize(1, -2, true, 70, 30);
    EXPECT_TRUE(b.IsSizeCached(1, 2, false));
    EXPECT_FALSE(b.IsSizeCached(1, 2, true));
    EXPECT_TRUE(b.IsSizeCached(1, -1, true)) << "the trim box is stored as -1";
    EXPECT_EQ(b.GetScaledWidth(-2, true), 70.0);
    EXPECT_FALSE(b.IsSizeCached(2, 2, false)) << "another sheet";
    // The cache covers one sheet at a time. Storing for sheet 2 first empties it, so position 2 of
    // sheet 1 cannot be mistaken for position 2 of sheet 2.
    b.StoreMeasuredSize(2, 0, false, 60, 20);
    EXPECT_FALSE(b.IsSizeCached(2, 2, false)) << "sheet 1's sizes are dropped";
    EXPECT_EQ(b.sizeCache.size(), 1u);
    EXPECT_EQ(b.GetScaledWidth(7, false), 60.0) << "no entry: the symbol size";
}

TEST(BarcodeErrors, MessagesAreListedOnceAndWarningsApart)
{
    Barcode b;
    // The arguments are the library's result code, its text, the position, the back flag and the
    // sheet. The second call repeats the message at another position: the text is listed once, but
    // both placements count as failed.
    b.RecordResult(5, wxS("Input too long"), 0, false, 1);
    b.RecordResult(5, wxS("Input too long"), 1, false, 1);
    ASSERT_EQ(b.errors.size(), 1u);
    EXPECT_TRUE(b.errors[0].EndsWith(wxS("\n(Input too long)")));
    EXPECT_TRUE(b.IsPlacementFailed(1, 0, false));
    EXPECT_TRUE(b.IsPlacementFailed(1, 1, false));

    // A warning keeps its library text, names no failure and clears the
    // placement.
    b.RecordResult(4, wxS("Symbol not compliant"), 0, false, 1);
    ASSERT_EQ(b.warnings.size(), 1u);
    EXPECT_EQ(b.warnings[0], wxS("Symbol not compliant"));
    EXPECT_FALSE(b.IsPlacementFailed(1, 0, false));
    EXPECT_TRUE(b.IsPlacementFailed(1, 1, false));

    // Position -1 stands for a result of the whole sheet side, kept in a flag of its own instead
    // of the placement list.
    b.RecordResult(6, wxString(), -1, true, 1);
    EXPECT_TRUE(b.sheetErrorBack);
    EXPECT_TRUE(b.errorPlacements.empty()) << "a sheet result drops the placements";
    // A success on sheet 2 is enough to move the bookkeeping there and clear the failures of sheet
    // 1. The message texts are not tied to a sheet and stay.
    b.RecordResult(0, wxString(), 3, false, 2);
    EXPECT_FALSE(b.sheetErrorBack) << "another sheet starts afresh";
    EXPECT_EQ(b.errorSheet, 2);

    b.RecordNoData(2, 4, true);
    EXPECT_TRUE(b.IsPlacementFailed(2, 4, true));
    // The three are the long input, the sheet result of code 6 and the missing data.
    EXPECT_EQ(b.errors.size(), 3u);
    // Made for one line of display: line breaks are replaced, entries are joined with a comma and
    // a space, and warnings follow the errors.
    const wxString line = b.GetErrorsLine();
    EXPECT_EQ(line.Find(wxS("\n")), wxNOT_FOUND);
    EXPECT_NE(line.Find(wxS("(Input too long), ")), wxNOT_FOUND);
    EXPECT_TRUE(line.EndsWith(wxS(", Symbol not compliant")));
    b.ClearErrors();
    EXPECT_TRUE(b.GetErrorsText().empty());
}

TEST(BarcodeRecord, CopyAndCompareCoverTheSettingsOnly)
{
    Barcode a;
    a.SetSymbology(58);
    a.dataText = wxS("data");
    a.scale = 2.5;
    a.squareBrackets = false;
    a.dotSize = 0.5;
    a.errorSheet = 4;
    a.errors.push_back(wxS("failed"));
    a.StoreMeasuredSize(1, 0, false, 10, 10);

    Barcode b;
    b.errorSheet = 9;
    b.CopySettings(a);
    EXPECT_TRUE(b.IsEqual(a));
    EXPECT_EQ(b.errorSheet, 9) << "not a setting";
    EXPECT_TRUE(b.errors.empty());
    // Only the numbers are copied, not the mark that they are measured, so the copy is measured
    // again before its cache is relied on.
    EXPECT_FALSE(b.sizeMeasured);
    EXPECT_EQ(b.symbolWidth, 10.0) << "the stored size goes with the settings";

    // The plus turns each lambda into a plain function pointer. Without it every lambda has its
    // own type and the list could not be deduced.
    for (auto change :
         {+[](Barcode& x) { x.squareBrackets = true; }, +[](Barcode& x) { x.dotSize = 0.6; },
          +[](Barcode& x) { x.reserved = 1; }, +[](Barcode& x) { x.initialWidth = 3; }})
    {
        // Each change starts from a new copy, so one compared field cannot hide that another is
        // left out of IsEqual.
        Barcode c(a);
        change(c);
        EXPECT_FALSE(c.IsEqual(a));
    }
    Barcode d(a);
    // The measured size is copied with the settings but not compared, since it is a result and not
    // a choice.
    d.symbolWidth = 99;
    d.errors.push_back(wxS("x"));
    EXPECT_TRUE(d.IsEqual(a));
}

class BarcodeFileTest : public ::testing::Test
{
protected:
    TempFolder folder;
};

TEST_F(BarcodeFileTest, EveryFieldRoundTripsAndTheStampStays)
{
    Barcode saved;
    // Has to come before the switches and options are filled in, because it resets them.
    saved.SetSymbology(16);
    // Selecting by name stores -2 as the field number, which is checked after loading.
    saved.SetDataField(0, wxS("Code"));
    saved.dataText = wxS("(01)12345678901231");
    saved.namePart = 2;
    saved.nameCharacters = 7;
    saved.height = 33;
    saved.whitespace = 4;
    saved.borderWidth = 2;
    saved.borderKind = Barcode::BorderBox;
    saved.reserved = 5;
    saved.scale = 1.75;
    // Just one switch is on, because loading makes them exclusive and a second one would not come
    // back.
    saved.switch1 = false;
    saved.switch2 = false;
    saved.switch3 = true;
    saved.showText = false;
    saved.initialWidth = 6;
    saved.optionValue1 = 12;
    saved.optionValue2 = 3;
    saved.squareOnly = true;
    saved.allowDmre = true;
    saved.dotSize = 0.7;
    saved.symbolWidth = 123.5;
    saved.symbolHeight = 45.25;
    saved.squareBrackets = false;

    const wxString path = folder.File(wxS("barcode.vlx"));
    uint32_t stampBefore = 0;
    {
        WatchedFile file(path, true);
        ASSERT_TRUE(file.IsUsable());
        // Stamps the file as its owner would, so that a stamp made by Save would show as a
        // difference.
        file.SetSoftwareVersion(0x30000);
        stampBefore = file.VersionWord() & 0x7FFF0000u;
        file.softwareVersions.clear();
        saved.Save(file);
        EXPECT_TRUE(file.softwareVersions.empty()) << "a mark never stamps the file";
        EXPECT_EQ(file.VersionWord() & 0x7FFF0000u, stampBefore);
        EXPECT_NE(std::find(file.required.begin(), file.required.end(), 15), file.required.end())
            << "parentheses need version 15";
        ASSERT_TRUE(file.Close());
    }
    WatchedFile file(path, false);
    EXPECT_EQ(file.VersionWord() & 0x7FFF0000u, stampBefore);
    EXPECT_EQ(file.GetFileVersion(), 15);
    Barcode loaded;
    // Set beforehand so that the false expected at the end proves that Load clears it.
    loaded.sizeMeasured = true;
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_TRUE(loaded.IsEqual(saved));
    EXPECT_EQ(loaded.GetSymbology(), 16);
    EXPECT_EQ(loaded.dataField, -2);
    EXPECT_EQ(loaded.dataFieldName, wxS("Code"));
    // IsEqual passes over the symbol size, so its round trip needs checks of its own.
    EXPECT_EQ(loaded.symbolWidth, 123.5);
    EXPECT_EQ(loaded.symbolHeight, 45.25);
    EXPECT_FALSE(loaded.squareBrackets);
    EXPECT_TRUE(loaded.switch3);
    EXPECT_FALSE(loaded.sizeMeasured) << "measured again after loading";
}

TEST_F(BarcodeFileTest, SquareBracketsLeaveTheVersionAlone)
{
    const wxString path = folder.File(wxS("plain.vlx"));
    {
        WatchedFile file(path, true);
        Barcode().Save(file);
        EXPECT_EQ(std::find(file.required.begin(), file.required.end(), 15), file.required.end());
        ASSERT_TRUE(file.Close());
    }
    // The file is opened again to read the version really stored: 11, where parentheses would have
    // raised it to 15.
    EXPECT_EQ(VDataFile(path, false).GetFileVersion(), 11);
}

TEST_F(BarcodeFileTest, LoadingMakesTheSwitchesExclusiveAndKeepsTheStoredOptions)
{
    const wxString path = folder.File(wxS("switches.vlx"));
    {
        VDataFile file(path, true);
        // Opens the barcode block by hand with its tag and an empty string; EndBlock closes it.
        // The cast is needed because the tag does not fit a signed int.
        file.PutString(wxString(), static_cast<int>(0x80000014u));
        // In the block's order: the reader looks each tag up forward.
        file.PutUInt(58, 376);
        file.PutDouble(500.0, 381);
        // All three switches are stored as on, a state the setters do not produce; the first one
        // wins on loading.
        file.PutUInt(1, 382);
        file.PutUInt(1, 383);
        file.PutUInt(1, 384);
        // Choosing symbology 58 through SetSymbology would set this option to 1, so 17 coming back
        // shows that Load stores the code without the reset.
        file.PutUInt(17, 388);
        file.EndBlock();
        ASSERT_TRUE(file.Close());
    }
    VDataFile file(path, false);
    Barcode b;
    ASSERT_TRUE(b.Load(file));
    EXPECT_EQ(b.GetSymbology(), 58);
    EXPECT_TRUE(b.switch1);
    EXPECT_FALSE(b.switch2);
    EXPECT_FALSE(b.switch3);
    EXPECT_EQ(b.optionValue1, 17) << "no symbology reset on loading";
    EXPECT_EQ(b.scale, 100.0) << "a damaged scale is kept within range";
    EXPECT_EQ(b.height, 50) << "absent tags keep the defaults";
    EXPECT_TRUE(b.showText);
}

TEST_F(BarcodeFileTest, NoBlockLeavesTheRecordAlone)
{
    const wxString path = folder.File(wxS("none.vlx"));
    {
        VDataFile file(path, true);
        // A lone value outside a barcode block: the file is readable, but Load finds no block and
        // returns false before touching a field.
        file.PutUInt(1, 300);
        ASSERT_TRUE(file.Close());
    }
    VDataFile file(path, false);
    Barcode b;
    b.dataText = wxS("keep");
    EXPECT_FALSE(b.Load(file));
    EXPECT_EQ(b.dataText, wxS("keep"));
}
