// The marks settings written to data files and read back: binary and XML,
// blocks of older versions, defaults for missing entries and the derived
// values.

#include "DataFile.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "VDataFile.h"
#include "XDataFile.h"

#include <gtest/gtest.h>

#include <functional>

#include "TempFolder.h"

namespace
{

// Stores marks settings in a temporary data file, loads them into a second record and compares the
// two. Round-trip tests fill a Krizky and save it with Save or SaveToJob. Tests for older or
// incomplete files put the entries of a marks block by hand, after setting the file version. Both
// go through the fixture's Write and Read, which share nothing but the file's path, so what Load
// returns can come only from the file or from the reading record's own state. That state matters:
// several tests preset the reader to tell a kept value from one that Load resets.
constexpr int MarksBlock = static_cast<int>(0x8000000Cu);

// Every stored setting away from its default, colours and layer included.
Krizky RichMarks()
{
    // Settings of the same sort get different numbers, such as 8, 9 and 11 for the trim, bleed and
    // centre lengths, so that an entry stored or read under the wrong field shows up in the
    // comparison. Keep this up when adding a setting.
    Krizky k;
    k.markson = k.trimon = k.bleedon = k.regon = k.infoon = k.inon = k.centreon = true;
    k.colorbaron = k.graybaron = k.centrelineon = k.cutmarkon = k.custmarkson = true;
    k.stripon = true;
    k.stripkind = 4;
    k.regcommon = k.trimcommon = k.bleedcommon = k.incommon = false;
    k.centrecommon = k.centrelinecommon = true;
    k.colorbarcommon = k.graybarcommon = k.stripcommon = k.infocommon = false;
    k.commonlength = 6.5;
    k.commonwidth = 0.3;
    k.commondist = 2.5;
    k.regsize = 7;
    k.regwidth = 0.4;
    k.regdist = 4;
    k.trimlength = 8;
    k.trimwidth = 0.5;
    k.trimdist = 1.5;
    k.bleedlength = 9;
    k.bleedwidth = 0.6;
    k.bleeddist = 2;
    k.bleeddistleft = 1;
    k.bleeddisttop = 2.25;
    k.bleeddistbottom = 3.5;
    k.bleeddistright = 4.75;
    k.insize = 6;
    k.indist = 1.25;
    k.inwidth = 0.7;
    k.centrelength = 11;
    k.centrewidth = 0.8;
    k.centredist = 5;
    k.bleedbybleed = false;
    k.regshape = 3;
    k.inshape = 2;
    k.regsheetcentre = k.regpagecentre = true;
    k.regsheetedge = false;
    k.inpagecentre = true;
    k.inpageedge = false;
    k.centrelinevert = false;
    k.centrelinedist = 7;
    k.centrelinewidth = 2;
    k.infoshowtext = false;
    // A non-ASCII letter given as its two UTF-8 bytes, so the test does not depend on the encoding
    // of the source. The full stop ends the hex escape; a hex digit in its place would be taken
    // into it.
    k.infotext = wxString::FromUTF8("Tisk \xc4\x8d. 5");
    k.infoshownumber = false;
    k.infonumberfrom = true;
    k.infofirstnumber = 12;
    k.infosidesequal = false;
    k.infoshowcolors = false;
    k.infocmyk = true;
    k.infoshowdate = false;
    k.infofont = wxS("DejaVu Sans");
    k.infofontsize = 14;
    k.infofontstyle = 93;
    k.infofontweight = 92;
    k.centresheet = false;
    k.centrepage = k.centregaps = true;
    k.infoshowname = false;
    k.triminside = true;
    k.cutmarktype = 1;
    k.cutmarkcommon = false;
    k.cutmarkwidth = 4;
    k.cutmarkheight = 0.4;
    k.cutmarkdistx = 6;
    k.cutmarkdisty = 7;
    k.cutmarkonback = true;
    k.cutmarkcorner = 3;
    k.colorbarside = 1;
    k.graybarside = 2;
    k.stripside = 3;
    k.infoside = 0;
    k.commonwhitemargin = false;
    k.trimwhitemargin = false;
    k.centrewhitemargin = true;
    k.bleedwhitemargin = false;
    k.regwhitemargin = false;
    k.inwhitemargin = false;
    k.centrelinewhitemargin = true;
    k.commonshowon = 3;
    k.trimshowon = 1;
    k.centreshowon = 2 + 8;
    k.bleedshowon = 3 + 16;
    k.regshowon = 3 + 32;
    k.inshowon = 257;
    // In these words 1 stands for the front and 2 for the back: 1 + 4 shows the vertical line on
    // the front only, 2 + 4 the horizontal one on the back only. The centre lines use the common
    // settings, and still the stored 5 has to come back, not the 256 assumed when there is no such
    // entry.
    k.centrelinevertshowon = 1 + 4;
    k.centrelinehorshowon = 2 + 4;
    k.infoshowon = 1 + 64;
    k.layer = wxS("Marks");
    return k;
}

// The colours that only the binary file keeps.
void SetColours(Krizky& k)
{
    k.commoncolor = Barva(ColourKindBlack);
    k.trimcolor = Barva(0.1, 0.2, 0.3, 0.4);
    k.centrecolor = Barva(wxS("Gold"), 0.5);
    k.regcolor = Barva(ColourKindRegistration);
    // Must not be black: with a black common colour beside it, the binary test can tell
    // commonblack from cutmarkblack.
    k.cutmarkcolor = Barva(ColourKindRegistration);
}

// Field by field, so that a failure names the setting.
void ExpectSameSettings(const Krizky& a, const Krizky& b)
{
    EXPECT_EQ(a.markson, b.markson);
    EXPECT_EQ(a.trimon, b.trimon);
    EXPECT_EQ(a.cutmarkon, b.cutmarkon);
    EXPECT_EQ(a.custpdfon, b.custpdfon);
    EXPECT_EQ(a.stripkind, b.stripkind);
    EXPECT_EQ(a.cutmarkblack, b.cutmarkblack);
    EXPECT_EQ(a.centrelinevertshowon, b.centrelinevertshowon);
    EXPECT_EQ(a.infotext, b.infotext);
    EXPECT_EQ(a.layer, b.layer);
    EXPECT_EQ(a.units, b.units);
    EXPECT_EQ(a.unitslinewidth, b.unitslinewidth);
    EXPECT_DOUBLE_EQ(a.bleeddistright, b.bleeddistright);
    EXPECT_DOUBLE_EQ(a.centrelinewidth, b.centrelinewidth);
    EXPECT_TRUE(a.commoncolor.IsEqual(b.commoncolor));
    EXPECT_TRUE(a.trimcolor.IsEqual(b.trimcolor));
    EXPECT_TRUE(a.cutmarkcolor.IsEqual(b.cutmarkcolor));
    // Takes in the settings without a line of their own above. If this check alone fails, look for
    // the difference among those.
    EXPECT_TRUE(a.IsEqual(b));
}

// The template argument of Write and Read picks the format. Googletest builds a new fixture for
// each test, so tests do not see each other's files, but within one test Write uses the same name
// again: read a file before writing the next.
class KrizkyFileTest : public testing::Test
{
protected:
    using Fill = std::function<void(DataFile&)>;

    // Returns the path only after the file is closed, so that Read opens a finished file. The
    // checks are EXPECT because the fatal ASSERT macros work only in functions returning void;
    // after a failed open the fill therefore still runs.
    template <typename File> wxString Write(const Fill& fill)
    {
        const wxString path = m_folder.File(wxS("marks.dat"));
        File file(path, true);
        EXPECT_TRUE(file.IsUsable());
        fill(file);
        EXPECT_TRUE(file.Close());
        return path;
    }

    // Hands back Load's result without judging it, since one test expects false. The units are
    // those the caller wants the values in; name and version are filled only when asked for.
    template <typename File>
    bool Read(const wxString& path, Krizky& k, int lengthUnit = UnitMillimetre,
              int lineUnit = UnitPoint, wxString* name = nullptr, int* version = nullptr)
    {
        File file(path, false);
        EXPECT_TRUE(file.IsUsable());
        // Taken before Load touches the file, so it is the version found on opening.
        if (version)
            *version = file.GetFileVersion();
        wxString blockName;
        const bool found = k.Load(0, nullptr, true, file, blockName, false, lengthUnit, lineUnit,
                                  false, true, nullptr, nullptr);
        if (name)
            *name = blockName;
        return found;
    }

    TempFolder m_folder;
};

TEST_F(KrizkyFileTest, BinaryFileKeepsEverySetting)
{
    Krizky written = RichMarks();
    SetColours(written);
    const wxString path =
        Write<VDataFile>([&](DataFile& f) { written.Save(f, wxS("Set A"), 3, true); });
    Krizky read;
    wxString name;
    int version = 0;
    ASSERT_TRUE(Read<VDataFile>(path, read, UnitMillimetre, UnitPoint, &name, &version));
    EXPECT_EQ(name, wxS("Set A"));
    ExpectSameSettings(read, written);
    // The derived switches follow the colours and show-on words.
    EXPECT_TRUE(read.commonblack);
    EXPECT_FALSE(read.cutmarkblack);
    EXPECT_TRUE(read.centrelinevertfront);
    EXPECT_FALSE(read.centrelinevertback);
    EXPECT_FALSE(read.centrelinehorfront);
    EXPECT_TRUE(read.centrelinehorback);
    // The layer needs the newest readers.
    EXPECT_EQ(version, 18);
}

// The XML file has no place for colour blocks or PDF pages: the common
// colour comes back through its black switch, the others stay the reader's.
TEST_F(KrizkyFileTest, XmlFileKeepsEverySettingButColoursAndPages)
{
    Krizky written = RichMarks();
    // The remaining colours stay as constructed in both records, which is why the full comparison
    // below can hold although XML does not store them.
    written.commoncolor = Barva(ColourKindBlack);
    written.custpdfon = true;
    // The XML file is as new as its writer says; the job writer says so
    // before the first imposition.
    const wxString path = Write<XDataFile>(
        [&](DataFile& f)
        {
            f.SetFileVersion(18);
            written.SaveToJob(f, 2);
        });
    Krizky read;
    wxString name;
    ASSERT_TRUE(Read<XDataFile>(path, read, UnitMillimetre, UnitPoint, &name));
    // SaveToJob takes no name; its block is called "marks", the name the hand-written blocks below
    // use too.
    EXPECT_EQ(name, wxS("marks"));
    ExpectSameSettings(read, written);
    EXPECT_TRUE(read.custpdfon) << "no page block is no unreadable page here";

    Krizky own;
    // A colour the written record does not have, so finding it afterwards proves that Load left it
    // alone. A binary block without colours behaves differently: there the trim colour becomes
    // none.
    own.trimcolor = Barva(wxS("Gold"), 1.0);
    ASSERT_TRUE(Read<XDataFile>(path, own));
    EXPECT_EQ(own.trimcolor.GetName(), wxS("Gold"));
    EXPECT_TRUE(own.commoncolor.IsBlack());
}

TEST_F(KrizkyFileTest, MissingBlockChangesNothing)
{
    // A usable file with one loose entry and no marks block. Load has to report false and leave
    // the record untouched, which the two preset values show.
    const wxString path = Write<VDataFile>([](DataFile& f) { f.PutUInt(1, 4); });
    Krizky read;
    read.trimon = true;
    read.trimwidth = 9;
    EXPECT_FALSE(Read<VDataFile>(path, read));
    EXPECT_TRUE(read.trimon);
    EXPECT_DOUBLE_EQ(read.trimwidth, 9);
}

// A block holding only its name: what a reader assumes for every entry.
TEST_F(KrizkyFileTest, MissingEntriesTakeTheirReadingDefaults)
{
    const wxString path = Write<VDataFile>(
        [](DataFile& f)
        {
            f.SetFileVersion(12);
            // The block opens with its name and id and must be closed by EndBlock. Version 12 is
            // the lowest that is read without the changes made to older blocks, so only the
            // defaults are at work here.
            f.PutString2(wxS("marks"), MarksBlock).EndBlock();
        });
    Krizky read;
    // Kept as they are.
    read.trimwidth = 0.9;
    read.stripkind = 2;
    read.infofontstyle = 94;
    // Cleared or preset before reading.
    read.triminside = read.centregaps = read.custmarkson = read.custpdfon = read.cutmarkon = true;
    // Each preset is the opposite of what is expected, so a reader that merely skipped the entry
    // would fail: 1 has to become 0, false has to become true and 7 has to become 256.
    read.cutmarktype = 1;
    read.custpdfcommon = read.cutmarkcommon = false;
    read.centrelinevertshowon = read.centrelinehorshowon = 7;
    read.commonshowon = 1;
    read.centrewhitemargin = true;
    read.commonwhitemargin = false;
    read.trimcolor = Barva(ColourKindBlack);
    read.layer = wxS("old");
    // Units other than the fixture's usual ones, so that the units checked below can be seen to
    // come from this call.
    ASSERT_TRUE(Read<VDataFile>(path, read, UnitInch, UnitMillimetre));

    EXPECT_DOUBLE_EQ(read.trimwidth, 0.9);
    EXPECT_EQ(read.stripkind, 2);
    EXPECT_EQ(read.infofontstyle, 94);
    EXPECT_FALSE(read.triminside || read.centregaps || read.custmarkson || read.custpdfon ||
                 read.cutmarkon);
    EXPECT_EQ(read.cutmarktype, 0);
    EXPECT_TRUE(read.custpdfcommon && read.cutmarkcommon);
    // The kinds follow the common flags, also the centre lines, whose
    // constructor default is 7.
    EXPECT_EQ(read.commonshowon, 7);
    // 256 marks a kind that follows the common word, while the common word itself gets 7, which
    // includes front and back.
    for (int value :
         {read.trimshowon, read.centreshowon, read.bleedshowon, read.regshowon, read.inshowon,
          read.centrelinevertshowon, read.centrelinehorshowon, read.infoshowon})
        EXPECT_EQ(value, 256);
    EXPECT_TRUE(read.commonwhitemargin);
    EXPECT_FALSE(read.centrewhitemargin);
    EXPECT_TRUE(read.trimcolor.IsNone());
    EXPECT_TRUE(read.commoncolor.IsRegistration());
    EXPECT_TRUE(read.layer.empty());
    // Without unit entries the values are in the caller's units already.
    EXPECT_EQ(read.units, UnitInch);
    EXPECT_EQ(read.unitslinewidth, UnitMillimetre);
    // Converting from points to millimetres would have turned 0.9 into about 0.3175.
    EXPECT_DOUBLE_EQ(read.trimwidth, 0.9);
}

// A block of version 11 written entry by entry as such a writer did.
TEST_F(KrizkyFileTest, BlockOlderThanVersion12IsBroughtUpToDate)
{
    const wxString path = Write<VDataFile>(
        [](DataFile& f)
        {
            f.SetFileVersion(11);
            f.PutString2(wxS("marks"), MarksBlock);
            f.PutUInt(1, 121); // marks on
            f.PutUInt(1, 126); // common colour black
            f.PutUInt(1, 128); // centre marks on
            f.PutUInt(1, 132); // centre lines on
            f.PutUInt(1, 137); // centre marks use the common settings
            f.PutUInt(1, 141); // centre lines use the common settings
            // Entries 143 to 145 hold the common length, width and distance, 161 to 163 the centre
            // marks' own. They differ so that the result tells which set was used.
            f.PutDouble(6.0, 143);
            f.PutDouble(0.3, 144);
            f.PutDouble(2.0, 145);
            f.PutDouble(9.0, 161);
            f.PutDouble(0.9, 162);
            f.PutDouble(8.0, 163);
            f.PutUInt(1, 175); // vertical line on the front
            f.PutUInt(0, 176); // not on the back
            // The horizontal line the other way round: off on the front, on at the back.
            f.PutUInt(0, 178);
            f.PutUInt(1, 179);
            f.PutUInt(1, 462); // common white margin
            f.PutUInt(1, 464); // centre marks white margin
            f.PutUInt(1, 468); // centre lines white margin
            f.EndBlock();
        });
    Krizky read;
    // Preset because the case needs a cut mark that is not black next to the black common colour
    // of entry 126.
    read.cutmarkblack = false;
    int version = 0;
    ASSERT_TRUE(Read<VDataFile>(path, read, UnitMillimetre, UnitPoint, nullptr, &version));
    EXPECT_EQ(version, 11);

    // Entry 468 asks for a white margin, yet it ends off. The lines also leave the common
    // settings, whose own white margin is on.
    EXPECT_FALSE(read.centrelinewhitemargin);
    EXPECT_FALSE(read.centrelinecommon);
    // Front gives 1 + 4 = 5 for the vertical line, back gives 2 + 4 = 6 for the horizontal one.
    EXPECT_EQ(read.centrelinevertshowon, 5);
    EXPECT_EQ(read.centrelinehorshowon, 6);

    EXPECT_FALSE(read.centrewhitemargin);
    EXPECT_FALSE(read.centrecommon);
    // On leaving the common settings the centre marks take the common values along: 6.0, 0.3 and
    // 2.0, not their own 9.0, 0.9 and 8.0.
    EXPECT_DOUBLE_EQ(read.centrelength, 6.0);
    EXPECT_DOUBLE_EQ(read.centrewidth, 0.3);
    EXPECT_DOUBLE_EQ(read.centredist, 2.0);

    // The cut mark was registration-coloured while the common colour was
    // black: it keeps registration as its own colour.
    EXPECT_TRUE(read.commoncolor.IsBlack());
    EXPECT_TRUE(read.cutmarkcolor.IsRegistration());
    EXPECT_FALSE(read.cutmarkcommon);
}

TEST_F(KrizkyFileTest, Version12BlockIsTakenAsItStands)
{
    const wxString path = Write<VDataFile>(
        [](DataFile& f)
        {
            // Entries also used in the version 11 block, so the different outcome is due to the
            // version number.
            f.SetFileVersion(12);
            f.PutString2(wxS("marks"), MarksBlock);
            f.PutUInt(1, 121);
            f.PutUInt(1, 132);
            f.PutUInt(1, 141);
            f.PutUInt(1, 175);
            f.PutUInt(0, 176);
            f.PutUInt(1, 462);
            f.PutUInt(1, 468);
            f.EndBlock();
        });
    Krizky read;
    ASSERT_TRUE(Read<VDataFile>(path, read));
    EXPECT_TRUE(read.centrelinewhitemargin);
    EXPECT_TRUE(read.centrelinecommon);
    // Entries 175 and 176 no longer make up the word, which would give 5. It counts as absent, and
    // a kind on the common settings then gets 256.
    EXPECT_EQ(read.centrelinevertshowon, 256);
}

TEST_F(KrizkyFileTest, CustomStripWithoutItsPageFallsBackToTheFirstKind)
{
    const wxString path = Write<VDataFile>(
        [](DataFile& f)
        {
            f.SetFileVersion(14);
            f.PutString2(wxS("marks"), MarksBlock);
            f.PutUInt(1, 121);
            f.PutUInt(1, 131);
            // Kind 3 is the custom strip, which needs a page block; this block ends without one,
            // so the reader falls back to kind 1.
            f.PutUInt(3, 172);
            f.PutUInt(1, 268);
            f.EndBlock();
        });
    Krizky read;
    ASSERT_TRUE(Read<VDataFile>(path, read));
    EXPECT_EQ(read.stripkind, 1);
    // The XML reader leaves this switch on, because an XML file has no pages to look for.
    EXPECT_FALSE(read.custpdfon);
}

TEST_F(KrizkyFileTest, StripAndCustomPagesRoundTrip)
{
    Krizky written;
    written.stripkind = 3;
    written.stripon = true;
    written.custpdfon = true;
    // Neither PDF is created: the test is about the stored path, page number and box, not the
    // contents.
    written.strippage.SetFilePath(wxS("strip.pdf"));
    written.strippage.pageNumber = 2;
    written.custompage.SetFilePath(wxS("logo.pdf"));
    written.custompage.contentBox = FRect(1, 2, 30, 40);
    const wxString path = Write<VDataFile>([&](DataFile& f) { written.SaveToJob(f, 1); });
    Krizky read;
    ASSERT_TRUE(Read<VDataFile>(path, read));
    EXPECT_EQ(read.stripkind, 3);
    EXPECT_TRUE(read.custpdfon);
    EXPECT_EQ(read.strippage.GetFilePath(), wxS("strip.pdf"));
    EXPECT_EQ(read.strippage.GetPageNumber(), 2);
    EXPECT_TRUE(read.custompage.IsEqual(written.custompage));
}

// The custom strip chosen while the strip and the marks are off stays
// chosen: its page goes out with the kind, not with the switches.
TEST_F(KrizkyFileTest, CustomStripChosenWhileOffSurvives)
{
    Krizky written;
    written.stripkind = 3;
    written.strippage.SetFilePath(wxS("strip.pdf"));
    const wxString path = Write<VDataFile>([&](DataFile& f) { written.SaveToJob(f, 1); });
    Krizky read;
    ASSERT_TRUE(Read<VDataFile>(path, read));
    EXPECT_FALSE(read.stripon);
    EXPECT_EQ(read.stripkind, 3);
    EXPECT_EQ(read.strippage.GetFilePath(), wxS("strip.pdf"));
}

// Values are stored in the record's own units and converted to the
// reader's: 5 mm reads as 0.5 cm, 0.2 pt as 0.2 pt.
TEST_F(KrizkyFileTest, ValuesConvertToTheReadersUnits)
{
    Krizky written;
    const wxString path = Write<VDataFile>([&](DataFile& f) { written.SaveToJob(f, 1); });
    Krizky read;
    ASSERT_TRUE(Read<VDataFile>(path, read, UnitCentimetre, UnitPoint));
    EXPECT_EQ(read.units, UnitCentimetre);
    EXPECT_DOUBLE_EQ(read.commonlength, 0.5);
    // The default is 30 mm, hence 3.0 cm.
    EXPECT_DOUBLE_EQ(read.cutmarkdisty, 3.0);
    // Line widths have a unit of their own, so asking for centimetres leaves them in points.
    EXPECT_DOUBLE_EQ(read.commonwidth, 0.2);
}

TEST_F(KrizkyFileTest, RequiredVersionFollowsTheStripKind)
{
    // The strip kind raises the version only when marks and strip are both on: kind 4 with the
    // strip off stays at 13.
    struct Case
    {
        const char* what;
        bool markson;
        bool stripon;
        int stripkind;
        int version;
    };
    // The colour blocks need 13; the two newest strip kinds need 14.
    const Case cases[] = {
        {"strip kind 4 shown", true, true, 4, 14}, {"strip kind 5 shown", true, true, 5, 14},
        {"strip off", true, false, 4, 13},         {"marks off", false, true, 5, 13},
        {"older kind", true, true, 2, 13},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new record has no layer. Setting one would raise the version to 18 and hide what the
        // strip kind asks for.
        Krizky k;
        k.markson = c.markson;
        k.stripon = c.stripon;
        k.stripkind = c.stripkind;
        const wxString path = Write<VDataFile>([&](DataFile& f) { k.SaveToJob(f, 1); });
        // Opening the file is enough to learn its version. The temporary is gone at the end of the
        // statement, before the next case writes to the same path.
        EXPECT_EQ(VDataFile(path, false).GetFileVersion(), c.version);
    }
}

TEST_F(KrizkyFileTest, VariableDataSettingsGoBeforeTheMarks)
{
    Krizky written;
    written.GetImportFile().SetFileName(wxS("names.csv"));
    written.GetImportFile().SetDefaultDir(wxS("pdfs"));
    written.GetImportFile().SetFieldDelimiter(wxS(","), false, false);
    written.GetImportFile().GetSettings().namesinfirstrow = true;
    // Gives the written side a record, to show that records are not stored with the settings.
    written.GetImportFile().AddRecord({wxS("a")});
    for (bool xml : {false, true})
    {
        SCOPED_TRACE(xml);
        const auto save = [&](DataFile& f) { written.SaveToJob(f, 1); };
        const wxString path = xml ? Write<XDataFile>(save) : Write<VDataFile>(save);
        Krizky read;
        // Must be gone after loading, or old records would be mixed with the settings of another
        // data file.
        read.GetImportFile().AddRecord({wxS("stale")});
        ASSERT_TRUE(xml ? Read<XDataFile>(path, read) : Read<VDataFile>(path, read));
        // Holds although one side has a record and the other none: the comparison is about the
        // settings, and the count is checked separately.
        EXPECT_TRUE(read.GetImportFile().IsSameAs(written.GetImportFile()));
        EXPECT_EQ(read.GetImportFile().GetRecordCount(), 0) << "records are read again";
    }
}

} // namespace
