// An imposition written to job data files and read back, in the binary and
// the XML form, with the rules for files of older versions and for damaged
// values.

#include "DataProstredi.h"
#include "Guidelines.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "MontazFileServices.h"
#include "SheetOrder.h"
#include "VDataFile.h"
#include "XDataFile.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace
{

// Each of these tags has its top bit set, while the tags of single values, such as 17 or 30, are
// small numbers. The bit pattern does not fit a positive int, so the cast turns it into a negative
// one. The file calls and helpers here take tags as int, and these casts keep the literals
// readable as hex.
constexpr int ImpositionBlock = static_cast<int>(0x80000002u);
constexpr int LayoutBlock = static_cast<int>(0x8000000Bu);
constexpr int PositionLayoutBlock = static_cast<int>(0x80000004u);
constexpr int ParamsBlock = static_cast<int>(0x8000000Au);
constexpr int PositionParamsBlock = static_cast<int>(0x80000003u);

using Fill = std::function<void(DataFile&)>;

// What the controller does around the imposition's own writers.
void SaveImposition(DataFile& file, const Montaz& m, int index = 0)
{
    // Putting a value under a block tag opens the block, and the value is the block's index, which
    // LoadImposition searches for. What follows belongs to the block until the EndBlock at the
    // end. The layout goes out before the settings and the marks, because readers only move
    // forward through the file.
    file.PutBool(index, ImpositionBlock);
    m.SaveLayout(file);
    m.SaveParams(file);
    // The imposition is const here, so the marks are copied and the copy is written. Their writer
    // also needs the number of positions, which is passed along from the imposition.
    Krizky marks = m.GetKrizky();
    marks.Save(file, static_cast<int>(m.GetPositionCount()));
    file.EndBlock();
}

// Finds the imposition block, reads id and name as the controller does and
// loads the rest.
bool LoadImposition(DataFile& file, Montaz& m, int index = 0)
{
    // Without a block of this index the imposition is left as it was and the result is false,
    // before id or name are touched.
    if (!file.FindValueAnywhere(static_cast<unsigned>(index), ImpositionBlock, false))
        return false;
    // The imposition's own id is the fallback, so a file without tag 17 leaves it unchanged. Id
    // and name come first in the block and have to be read before Load, which goes on from there.
    m.impoid = file.GetIntOr(m.impoid, 17);
    file.GetString(m.imponame, 18);
    bool report = true;
    // The files here hold lengths in millimetres, and Load leaves the imposition in that unit,
    // whatever unit it had before. The result is Load's own, so a test can tell a refused file
    // from one that loaded.
    return m.Load(file, UnitMillimetre, UnitPoint, false, &report);
}

// Runs one scenario through either file form. Write creates a file in the test's folder and lets a
// callback fill it, Read opens it again and loads an imposition from it, and RoundTrip chains the
// two. The file class is a template argument that has to be named at the call, since it appears in
// no parameter. The callbacks see just the DataFile base, so one callback serves both the binary
// and the XML form.
class MontazFileTest : public testing::Test
{
protected:
    // Returns the path so that the call can be nested directly in Read. The checks are EXPECT and
    // not ASSERT, because a googletest ASSERT returns without a value and so cannot stand in a
    // function that returns something. Closing is checked too, so that a failed write shows up
    // here and not as a puzzling load.
    template <typename File> wxString Write(const wxString& name, const Fill& fill)
    {
        const wxString path = m_folder.File(name);
        File file(path, true);
        EXPECT_TRUE(file.IsUsable());
        fill(file);
        EXPECT_TRUE(file.Close());
        return path;
    }

    // Opens the file for reading and returns what the load returned. A null version pointer means
    // that the caller does not care about the file's version; otherwise it is filled even when the
    // load then fails.
    template <typename File> bool Read(const wxString& path, Montaz& m, int* version = nullptr)
    {
        File file(path, false);
        EXPECT_TRUE(file.IsUsable());
        if (version)
            *version = file.GetFileVersion();
        return LoadImposition(file, m);
    }

    // Both forms use the same file name, so a second round trip within a test replaces the first
    // file. That does no harm, as each one is read back before the next is written. There is no
    // default for version: pass nullptr when it is of no interest.
    template <typename File> bool RoundTrip(const Montaz& written, Montaz& read, int* version)
    {
        const wxString path =
            Write<File>(wxS("job.dat"), [&](DataFile& file) { SaveImposition(file, written); });
        return Read<File>(path, read, version);
    }

    // Reads the raw bytes, without newline translation, for checks on the file's text. A file that
    // cannot be opened gives an empty string, so a search in it finds nothing and the calling
    // check fails.
    static std::string ReadText(const wxString& path)
    {
        std::ifstream in(path.fn_str().data(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // googletest builds a new fixture for each test, so each test has its own folder object and
    // the fixed names like job.dat do not meet between tests.
    TempFolder m_folder;
};

// A two-sided 2 x 3 grid with every setting away from its default.
Montaz RichImposition()
{
    // The id 7 differs from the 0 with which the reading impositions of the round-trip tests
    // start, so finding 7 afterwards proves that it came from the file.
    Montaz m(nullptr, 7, 0, nullptr);
    // The name holds a character outside ASCII, given as its two UTF-8 bytes, so that a writer or
    // reader that loses the encoding is noticed whatever the encoding of this source file.
    m.imponame = wxString::FromUTF8("Cover \xc3\xa9");
    // The grid has to be set before anything is indexed below: 2 x 3 makes six positions, two
    // column gaps and one row gap.
    EXPECT_TRUE(m.SetGridSize(2, 3, false, nullptr));
    for (unsigned i = 0; i < m.GetPositionCount(); ++i)
    {
        // Most values depend on k, so that positions exchanged or shifted by one are noticed.
        // Position 4 lies in column 1 and row 1 counted from 0: its left is 10.125 + 50 = 60.125,
        // its top 20.5 + 70 = 90.5, and it measures 44 x 64.75. The fractions are sums of powers
        // of two, so exact comparison is fair.
        Pozice& p = m.positions[i];
        const int k = static_cast<int>(i);
        p.posleft = 10.125 + 50 * (k % 3);
        p.postop = 20.5 + 70 * (k / 3);
        p.poswidth = 40 + k;
        p.posheight = 60.75 + k;
        p.posbleedleft = 0.5 * k;
        p.posbleedright = 1.25;
        // One position gets a negative bleed, so that the sign has to survive both file forms and
        // no reader may clamp it to 0.
        p.posbleedtop = k == 2 ? -0.25 : 2.0;
        p.posbleedbottom = 3.0;
        p.setbleedleft = 4.0 + k;
        p.setbleedright = 0.75;
        p.setbleedtop = 1.5;
        p.setbleedbottom = 2.5;
        p.setbleedactive = k % 2 == 1;
        p.pospagefront = 2 * k;
        p.pospageback = 2 * k + 1;
        p.pospagefrontgrouppages = k % 2;
        p.pospagebackgrouppages = 1 - k % 2;
        p.posfrontfromend = k == 1;
        p.posbackfromend = k == 4;
        p.posrotation = k % 4;
        // Six positions cover the shifts 0 to 5, which is the whole range that a load accepts; 6
        // is refused, as the test of damaged codes shows.
        p.posshift = k % 6;
        p.posalignhoriz = k % 3;
        // The offset by one makes the vertical code differ from the horizontal one in each
        // position, for example 2 and 1 for position 1. Reading one into the other could therefore
        // not go unnoticed.
        p.posalignvert = (k + 1) % 3;
        p.posautobleed = k % 2 == 0;
    }
    m.impotype = 1;
    m.subtype = 1;
    m.crossfold = true;
    m.impocutstack = true;
    m.autoassignmaxsheet = 12;
    m.autoassignlimit = true;
    m.autorowcols = true;
    m.autofillpos = false;
    m.autosizepos = false;
    m.autofurthersheets = false;
    m.bindfrontback = false;
    m.cutstackcount = 3;
    m.autgaps = false;
    m.forcebleed = true;
    m.identback = 3;
    m.identbackno = 5;
    m.croppages = false;
    m.firstpage = 9;
    m.filldirection = 3;
    m.workturn = 2;
    // The file carries this pair in two places, among the layout values and again among the
    // settings, so both copies have to agree after a load.
    m.groupssheet = true;
    m.groupssheetcount = 3;
    m.foldedtogether = true;
    m.foldedtogethercount = 4;
    m.autocutter = true;
    m.setbleedbox = false;

    m.sheetrect.width = 700.5;
    m.sheetrect.height = 500.25;
    m.impomarginleft = 1;
    m.impomarginright = 2;
    m.impomargintop = 3;
    m.impomarginbottom = 4;
    // The angle brackets, the ampersand and the quotes have a meaning in XML. The name comes back
    // whole only if the writer escapes them and the reader undoes it.
    m.sheetname = wxS("SRA3 <long> & \"wide\"");
    m.plate = true;
    m.platewidth = 720;
    m.plateheight = 520;
    m.platemarginleft = 5;
    m.platemarginright = 6;
    m.platemargintop = 7;
    m.platemarginbottom = 8;
    m.platex = 1.5;
    m.platey = 2.5;
    m.plateidentshift = false;
    m.perfector = true;
    m.platename = wxS("Plate A");
    m.plateassheet = true;
    m.bleedleft = 3;
    m.bleedright = 3.5;
    m.bleedtop = 4;
    m.bleedbottom = 4.5;
    m.alignhoriz = 0;
    m.alignvert = 2;
    m.enablesheetalign = true;
    m.repeat = true;
    m.repeatfill = true;
    m.repeatcount = 4;
    m.repeatfrombegin = true;
    m.thicknesscorr = true;
    m.thicknesstogether = false;
    m.thicknessapart = true;
    m.thicknesssheet = 0.1;
    m.thicknessfirst = 0.3;
    // 0.7 has no exact binary form, yet it is compared for exact equality later. The XML text
    // therefore has to carry enough digits to give back the very same double.
    m.thicknesslast = 0.7;
    m.thicknessscale = true;
    m.thicknesscontinue = false;
    m.scaleval = 0.95;
    m.scalefit = true;
    m.scalenpfill = true;
    m.autosheetsize = false;
    m.scale = true;
    m.automargin = false;
    m.nullmargin = true;
    m.autobleed = false;
    m.autoshift = false;
    m.autosheetorientation = true;
    m.shiftposfreemode = false;
    m.lastcolumnwidth = 44;
    m.lastrowheight = 66;
    // One template is locked and the other is not, and the gaps below are mixed in the same way,
    // so that value and lock are each seen to travel with the right owner.
    m.columngaptemplate = Mezery(2.5, true);
    m.rowgaptemplate = Mezery(3.5, false);
    m.columngaps[0] = Mezery(4, true);
    m.columngaps[1] = Mezery(5, false);
    m.rowgaps[0] = Mezery(6.25, true);
    m.lockmargins = m.lockbleeds = m.lockgaps = m.lockpositionbleeds = true;
    m.sheetmarginleft = 1.1;
    m.sheetmarginright = 1.2;
    m.sheetmargintop = 1.3;
    m.sheetmarginbottom = 1.4;
    // 1 is chosen because a file without this value gives 2; a reader that missed it would be
    // caught.
    m.sheetrotatenonprint = 1;
    m.sheetorigrot = 3;
    m.sheetnonprint = true;
    m.repeatmode = 2;
    m.guidelines.Add(12.5, true);
    m.guidelines.Add(30, false);

    // This has to be a reference: the switches are set in the imposition's own marks. A copy, as
    // SaveImposition takes, would leave the returned imposition with default marks.
    Krizky& marks = m.GetKrizky();
    marks.markson = true;
    marks.trimon = true;
    marks.cutmarkon = true;
    marks.custpdfon = true;
    marks.trimcommon = false;
    marks.custmarkson = true;
    return m;
}

// What IsEqual leaves out.
void ExpectSameBeyondIsEqual(const Montaz& a, const Montaz& b)
{
    // The comparisons are exact, not within a tolerance, since a value written and read in the
    // same unit must not change at all. A new member that IsEqual does not compare belongs in this
    // list, or its loss in a file would go unseen.
    EXPECT_EQ(a.setbleedbox, b.setbleedbox);
    EXPECT_EQ(a.lastcolumnwidth, b.lastcolumnwidth);
    EXPECT_EQ(a.lastrowheight, b.lastrowheight);
    EXPECT_EQ(a.columngaptemplate.value, b.columngaptemplate.value);
    EXPECT_EQ(a.columngaptemplate.locked, b.columngaptemplate.locked);
    EXPECT_EQ(a.rowgaptemplate.value, b.rowgaptemplate.value);
    EXPECT_EQ(a.rowgaptemplate.locked, b.rowgaptemplate.locked);
    EXPECT_EQ(a.thicknesslast, b.thicknesslast);
    EXPECT_EQ(a.repeatfrombegin, b.repeatfrombegin);
    EXPECT_EQ(a.shiftposfreemode, b.shiftposfreemode);
    EXPECT_EQ(a.autoassignmaxsheet, b.autoassignmaxsheet);
    EXPECT_EQ(a.foldedtogethercount, b.foldedtogethercount);
    EXPECT_EQ(a.groupssheetcount, b.groupssheetcount);
    EXPECT_EQ(a.plateassheet, b.plateassheet);
    EXPECT_EQ(a.sheetrotatenonprint, b.sheetrotatenonprint);
    // The counts have to match before the loop indexes both lists with one counter. A failed
    // ASSERT leaves just this helper; the calling test goes on.
    ASSERT_EQ(a.GetPositionCount(), b.GetPositionCount());
    for (unsigned i = 0; i < a.GetPositionCount(); ++i)
    {
        SCOPED_TRACE(i);
        const Pozice& p = a.positions[i];
        const Pozice& q = b.positions[i];
        EXPECT_EQ(p.setbleedleft, q.setbleedleft);
        EXPECT_EQ(p.setbleedright, q.setbleedright);
        EXPECT_EQ(p.setbleedtop, q.setbleedtop);
        EXPECT_EQ(p.setbleedbottom, q.setbleedbottom);
        EXPECT_EQ(p.setbleedactive, q.setbleedactive);
        EXPECT_EQ(p.posleft, q.posleft);
        EXPECT_EQ(p.poswidth, q.poswidth);
    }
}

// The members that only the binary file carries.
void ExpectBinaryOnlyEqual(const Montaz& a, const Montaz& b)
{
    // These members are kept apart because an XML load must leave or clear them instead of
    // restoring them. Calling this after an XML round trip of the rich imposition would fail.
    EXPECT_EQ(a.cutstackcount, b.cutstackcount);
    EXPECT_EQ(a.lockmargins, b.lockmargins);
    EXPECT_EQ(a.lockbleeds, b.lockbleeds);
    EXPECT_EQ(a.lockgaps, b.lockgaps);
    EXPECT_EQ(a.lockpositionbleeds, b.lockpositionbleeds);
    ASSERT_EQ(a.guidelines.GetCount(), b.guidelines.GetCount());
    for (std::size_t i = 0; i < a.guidelines.GetCount(); ++i)
    {
        EXPECT_EQ(a.guidelines.guides[i].position, b.guidelines.guides[i].position);
        EXPECT_EQ(a.guidelines.guides[i].horizontal, b.guidelines.guides[i].horizontal);
    }
}

// Loads into a default imposition, so whatever matches the written one afterwards was either read
// from the file or is a default. RichImposition keeps away from the defaults to make the second
// case rare. Three comparisons are needed, because IsEqual alone overlooks several members.
TEST_F(MontazFileTest, BinaryFileKeepsEverySetting)
{
    const Montaz written = RichImposition();
    Montaz read(nullptr, 0, 0, nullptr);
    int version = 0;
    ASSERT_TRUE(RoundTrip<VDataFile>(written, read, &version));

    // scalefill goes out as 1 beside scalenpfill and comes back cleared.
    EXPECT_FALSE(read.scalefill);
    EXPECT_TRUE(read.IsEqual(written));
    ExpectSameBeyondIsEqual(read, written);
    ExpectBinaryOnlyEqual(read, written);
    EXPECT_EQ(read.GetId(), 7);
    // 16 is what a complete imposition gets at the least. It would be 17 if a position had its
    // back turned by a half, which RichImposition leaves off.
    EXPECT_EQ(version, 16);
    // RichImposition sets neither of these two, so they check the state in which a load leaves the
    // imposition and not a value that travelled through the file.
    EXPECT_TRUE(read.fittowindow);
    EXPECT_EQ(read.currentsheet, 1);
}

// Gives the reading imposition values that contradict the written ones before the load. The locks
// are off against on and the cut stack count is 9 against 3, so a load that touched them would be
// seen. The file is written and read in two steps instead of by RoundTrip, since its text is
// searched as well.
TEST_F(MontazFileTest, XmlFileKeepsEverySettingButTheBinaryOnes)
{
    const Montaz written = RichImposition();
    Montaz read(nullptr, 0, 0, nullptr);
    // The XML file has no place for these: the imposition keeps its own.
    read.lockmargins = read.lockbleeds = read.lockgaps = read.lockpositionbleeds = false;
    read.cutstackcount = 9;
    // The written imposition has guides at 12.5 and 30, this one has a guide at 99. Finding none
    // afterwards shows that the load clears the list even though the file brings nothing to put
    // into it.
    read.guidelines.Add(99, true);

    const wxString path =
        Write<XDataFile>(wxS("job.xml"), [&](DataFile& file) { SaveImposition(file, written); });
    int version = 0;
    ASSERT_TRUE(Read<XDataFile>(path, read, &version));
    EXPECT_EQ(version, 16);

    EXPECT_FALSE(read.lockmargins || read.lockbleeds || read.lockgaps || read.lockpositionbleeds);
    EXPECT_EQ(read.cutstackcount, 9);
    EXPECT_EQ(read.guidelines.GetCount(), 0u) << "the guides are cleared, none are read";
    // The marks' switches and sizes are elements of their own; the written
    // marks keep the default colours, which the XML file leaves out.
    EXPECT_NE(ReadText(path).find("<marks value=\"marks\">"), std::string::npos);
    EXPECT_TRUE(read.GetKrizky().IsEqual(written.GetKrizky()));
    // At this point the two still differ in their locks, cut stack count and guides, so IsEqual
    // also passes over those. It cannot replace the separate checks above.
    EXPECT_TRUE(read.IsEqual(written));
    ExpectSameBeyondIsEqual(read, written);
}

// Element names of the children of an element, in document order.
std::vector<std::string> ChildNames(const wxXmlNode* element)
{
    // A null element gives an empty list, so a missing block makes the comparison with the
    // expected names fail instead of crashing the test. Text nodes are skipped, and repeated names
    // stay repeated, which lets the tests count the position blocks.
    std::vector<std::string> names;
    for (const wxXmlNode* child = element ? element->GetChildren() : nullptr; child;
         child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE)
            names.push_back(child->GetName().ToStdString());
    return names;
}

// Returns the first child of that name, or null when there is none or when the element itself is
// null. Calls can therefore be nested without checks between them. Of several position blocks it
// finds the first.
const wxXmlNode* FindChild(const wxXmlNode* element, const char* name)
{
    for (const wxXmlNode* child = element ? element->GetChildren() : nullptr; child;
         child = child->GetNext())
        if (child->GetName() == name)
            return child;
    return nullptr;
}

TEST_F(MontazFileTest, XmlElementsComeInTheFormatsOrder)
{
    // Readers search forward from the last value read, so the order of the
    // writer is part of the format.
    Montaz m(nullptr, 1, 0, nullptr);
    // One row of two columns keeps the expected lists short but still shows repetition. There are
    // two position blocks in each part and one column gap with its lock, and since there is a
    // single row, no row gap is expected.
    ASSERT_TRUE(m.SetGridSize(1, 2, false, nullptr));
    const wxString path =
        Write<XDataFile>(wxS("order.xml"), [&](DataFile& file) { SaveImposition(file, m); });
    wxXmlDocument document;
    ASSERT_TRUE(document.Load(path));
    const wxXmlNode* imposition = FindChild(document.GetRoot(), "imposition");
    ASSERT_NE(imposition, nullptr);
    // SaveImposition writes neither id nor name itself, yet both stand before the layout block:
    // they come from the imposition's own writers. LoadImposition relies on that place when it
    // reads them ahead of Load.
    EXPECT_EQ(ChildNames(imposition),
              (std::vector<std::string>{"impoid", "imponame", "impolayout", "impoparam",
                                        "datafile", "marks"}));

    const wxXmlNode* layout = FindChild(imposition, "impolayout");
    // The position blocks close the list, after the grid size and the switches. A loader thus
    // knows how many positions to expect before it meets the first one. A new value has to be
    // placed with that forward reading in mind.
    EXPECT_EQ(ChildNames(layout),
              (std::vector<std::string>{
                  "freemode",    "posnumberfreemode", "rowscount",          "columnscount",
                  "impotype",    "impocutstack",      "autoassignmaxsheet", "autoassignlimit",
                  "autorowcols", "autofillpos",       "autosizepos",        "autofurthersheets",
                  "onesided",    "bindfrontback",     "crossfold",          "subtype",
                  "autgaps",     "forcebleed",        "identback",          "identbackno",
                  "croppages",   "firstpage",         "filldirection",      "workturn",
                  "groupssheet", "groupssheetcount",  "foldedtogether",     "foldedtogethercount",
                  "autocutter",  "setbleedbox",       "positionlayout",     "positionlayout"}));
    EXPECT_EQ(
        ChildNames(FindChild(layout, "positionlayout")),
        (std::vector<std::string>{"pospagefront", "pospagefrontgrouppages", "pospageback",
                                  "pospagebackgrouppages", "posfrontfromend", "posbackfromend",
                                  "posrotation", "posrotback180", "posshift", "posautobleed"}));

    const wxXmlNode* params = FindChild(imposition, "impoparam");
    // Unlike in the layout block, the positions do not come last here: the sheet margins and a few
    // more settings follow them. The row and column counts and the sheet grouping appear a second
    // time. Changing this order would make a forward search miss values in files that already
    // exist.
    EXPECT_EQ(ChildNames(params), (std::vector<std::string>{"sheetwidth",
                                                            "sheetheight",
                                                            "impomarginleft",
                                                            "impomarginright",
                                                            "impomargintop",
                                                            "impomarginbottom",
                                                            "sheetname",
                                                            "plate",
                                                            "platewidth",
                                                            "plateheight",
                                                            "platemarginleft",
                                                            "platemarginright",
                                                            "platemargintop",
                                                            "platemarginbottom",
                                                            "platex",
                                                            "platey",
                                                            "plateidentshift",
                                                            "perfector",
                                                            "platename",
                                                            "plateassheet",
                                                            "bleedleft",
                                                            "bleedright",
                                                            "bleedtop",
                                                            "bleedbottom",
                                                            "alignhoriz",
                                                            "alignvert",
                                                            "enablesheetalign",
                                                            "repeat",
                                                            "repeatfill",
                                                            "repeatcount",
                                                            "repeatfrombegin",
                                                            "thicknesscorr",
                                                            "thicknesstogether",
                                                            "thicknessapart",
                                                            "thicknesssheet",
                                                            "thicknessfirst",
                                                            "thicknesslast",
                                                            "thicknessscale",
                                                            "groupssheet",
                                                            "groupssheetcount",
                                                            "thicknesscontinue",
                                                            "scaleval",
                                                            "scalefit",
                                                            "scalefill",
                                                            "scalenpfill",
                                                            "autosheetsize",
                                                            "scale",
                                                            "automargin",
                                                            "nullmargin",
                                                            "autobleed",
                                                            "autoshift",
                                                            "autosheetorientation",
                                                            "shiftposfreemode",
                                                            "rowscount",
                                                            "columnscount",
                                                            "lastcolumnwidth",
                                                            "lastrowheight",
                                                            "lastcolumngap",
                                                            "lastcolumngaplock",
                                                            "lastrowgap",
                                                            "lastrowgaplock",
                                                            "columngap",
                                                            "columngaplock",
                                                            "positionparam",
                                                            "positionparam",
                                                            "sheetmarginleft",
                                                            "sheetmarginright",
                                                            "sheetmargintop",
                                                            "sheetmarginbottom",
                                                            "sheetrotatenonprint",
                                                            "sheetorigrot",
                                                            "sheetnonprint",
                                                            "repeatmode"}));
    // The bleeds in force come before the alignment codes and the bleeds as set after them. The
    // two groups have to stay apart, because a file may lack the second one, and the loader then
    // falls back on the first.
    EXPECT_EQ(ChildNames(FindChild(params, "positionparam")),
              (std::vector<std::string>{
                  "posleft", "postop", "poswidth", "posheight", "posbleedleft", "posbleedright",
                  "posbleedtop", "posbleedbottom", "posalignhoriz", "posalignvert", "setbleedleft",
                  "setbleedright", "setbleedtop", "setbleedbottom", "setbleedactive"}));
}

// Turns the rich grid into a free layout just by its flag. After the load the grid counts are 1 x
// 1 while six positions remain, so in a free layout the number of positions must not be derived
// from rows times columns.
TEST_F(MontazFileTest, FreeLayoutRoundTrip)
{
    Montaz written = RichImposition();
    written.freemode = true;
    // In the grid this position would lie at 60.125. The value 333 fits no column, so it survives
    // only if the stored place is taken as it is.
    written.positions[4].posleft = 333;
    for (const bool binary : {true, false})
    {
        SCOPED_TRACE(binary);
        Montaz read(nullptr, 0, 0, nullptr);
        int version = 0;
        const bool loaded = binary ? RoundTrip<VDataFile>(written, read, &version)
                                   : RoundTrip<XDataFile>(written, read, &version);
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(read.freemode);
        EXPECT_EQ(read.rowscount, 1);
        EXPECT_EQ(read.columnscount, 1);
        ASSERT_EQ(read.GetPositionCount(), 6u);
        EXPECT_EQ(read.positions[4].posleft, 333);
        ExpectSameBeyondIsEqual(read, written);
    }
}

// Loads more positions than the reading imposition has, so the list has to grow from three to
// seven. Each position then has to carry its own stored values and a bleed rectangle that agrees
// with them, and nothing of the position that was copied to make room.
TEST_F(MontazFileTest, FreeLayoutOfSevenPositionsLoadsIntoThree)
{
    Montaz written(nullptr, 1, 0, nullptr);
    written.freemode = true;
    written.positions.Clear();
    for (int i = 0; i < 7; ++i)
    {
        Pozice p;
        p.posleft = 15.0 * i;
        p.postop = 100.0 - 5 * i;
        p.poswidth = 10 + i;
        p.posheight = 20;
        p.posbleedleft = p.posbleedtop = 1;
        p.posbleedright = p.posbleedbottom = 0.5 * i;
        p.posautobleed = false;
        written.positions.Add(p);
    }
    const wxString path =
        Write<VDataFile>(wxS("free.vlx"), [&](DataFile& file) { SaveImposition(file, written); });

    Montaz read(nullptr, 1, 0, nullptr);
    // Three positions make the load both reuse existing ones and add new ones. The last of the
    // three is then selected, since it is the one that gets copied.
    ASSERT_TRUE(read.SetGridSize(1, 3, false, nullptr));
    read.positions[2].selectedfront = true;
    ASSERT_TRUE(Read<VDataFile>(path, read));
    ASSERT_EQ(read.GetPositionCount(), 7u);
    EXPECT_EQ(read.rowscount, 1);
    EXPECT_EQ(read.columnscount, 1);
    for (unsigned i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(i);
        const Pozice& p = read.positions[i];
        EXPECT_TRUE(p.IsSameAs(written.positions[i]));
        // Copies of the selected last position start unselected.
        EXPECT_EQ(p.selectedfront, i == 2);
        // The bleed rectangle is not stored; it has to follow from the loaded values. For position
        // 6 the left is 90 and the width 16 with bleeds of 1 and 3, so the rectangle starts at 89
        // and is 20 wide.
        const FRect bleed = p.bleedrect;
        EXPECT_DOUBLE_EQ(bleed.x, p.posleft - p.posbleedleft);
        EXPECT_DOUBLE_EQ(bleed.width, p.poswidth + p.posbleedleft + p.posbleedright);
    }
}

// Changes one feature at a time in a default imposition and looks at the version number of the
// file written. The number after the layout alone shows what that feature needs; the number after
// the whole imposition is the larger of this and 16. The settings and marks may thus raise the
// version but never lower it: 17 stays 17.
TEST_F(MontazFileTest, WrittenVersionFollowsTheFeatures)
{
    struct Case
    {
        const char* name;
        std::function<void(Montaz&)> change;
        int layoutVersion; // after the layout block alone
        int fileVersion;   // after the whole imposition
    };
    const Case cases[] = {
        {"defaults", [](Montaz&) {}, 1, 16},
        {"calendar", [](Montaz& m) { m.impotype = 1, m.subtype = 1; }, 2, 16},
        {"forcebleed", [](Montaz& m) { m.forcebleed = true; }, 3, 16},
        {"manual bleed", [](Montaz& m) { m.positions[0].posautobleed = false; }, 3, 16},
        {"fill direction", [](Montaz& m) { m.filldirection = 2; }, 6, 16},
        {"corner variant is no order change", [](Montaz& m) { m.firstpage = 5; }, 1, 16},
        {"identical back", [](Montaz& m) { m.identback = 1; }, 7, 16},
        {"free layout", [](Montaz& m) { m.freemode = true; }, 16, 16},
        {"back turned a half", [](Montaz& m) { m.positions[0].posrotback180 = true; }, 17, 17},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Montaz m(nullptr, 1, 0, nullptr);
        c.change(m);
        // Writes the imposition block with nothing but the layout in it. The settings and marks
        // would lift the version to 16 and so hide the lower numbers that the features ask for.
        const wxString layoutOnly = Write<VDataFile>(wxS("layout.vlx"),
                                                     [&](DataFile& file)
                                                     {
                                                         file.PutBool(0, ImpositionBlock);
                                                         m.SaveLayout(file);
                                                         file.EndBlock();
                                                     });
        // The file is opened again just to read the version from it, and nothing is loaded. The
        // temporary is gone at the end of the line, before the next file is written.
        EXPECT_EQ(VDataFile(layoutOnly, false).GetFileVersion(), c.layoutVersion);
        const wxString whole =
            Write<VDataFile>(wxS("whole.vlx"), [&](DataFile& file) { SaveImposition(file, m); });
        EXPECT_EQ(VDataFile(whole, false).GetFileVersion(), c.fileVersion);
    }
}

// Writes an imposition block by hand, for files of older versions and
// damaged ones. layout and params write the blocks' contents.
void WriteRawImposition(DataFile& file, int version, const Fill& layout, const Fill& params,
                        bool withMarks = true)
{
    // The version is set before any content. The values are then put one by one, not through the
    // imposition's own writers, which might raise the number to what today's layout needs.
    file.SetFileVersion(version);
    file.PutBool(0, ImpositionBlock);
    file.PutUInt(1, 17);
    file.PutString(wxS("Old"), 18);
    // Layout, settings and marks follow in the order of SaveImposition. The callbacks write just
    // the contents; opening and closing the blocks stays here, so a callback has to close each
    // block that it opens itself.
    file.BeginBlock(LayoutBlock);
    layout(file);
    file.EndBlock();
    file.BeginBlock(ParamsBlock);
    params(file);
    file.EndBlock();
    // A marks block as old files have it: today's writer would raise the
    // file's version with its colour blocks.
    if (withMarks)
        file.PutString2(wxS("marks"), static_cast<int>(0x8000000Cu)).EndBlock();
    file.EndBlock();
}

// Writes one indexed block, as SaveImposition does for the whole: the index is the value stored
// under the block's tag. The content callback runs between opening and closing, so its values
// belong to this position alone.
void PositionBlock(DataFile& file, int blockTag, int index, const Fill& content)
{
    file.PutBool(index, blockTag);
    content(file);
    file.EndBlock();
}

// A two-sided grid of positions holding front page 2i and back 2i + 1.
Fill GridLayout(unsigned rows, unsigned columns, const Fill& kind)
{
    // The returned callback runs after GridLayout has ended, so it captures its arguments by
    // value; references would dangle. The inner callback may capture i by reference, since
    // PositionBlock calls it at once.
    return [=](DataFile& file)
    {
        file.PutUInt(rows, 19);
        file.PutUInt(columns, 20);
        // The kind of layout goes between the grid size and the position blocks, where the real
        // writer puts such values as well. Placed after the positions, a forward search would pass
        // it by.
        kind(file);
        // At most four position blocks are written, whatever the grid. Up to four positions each
        // one has its block, which a binary load insists on. Position 3 gets front page 6 and back
        // page 7, so 7 is the highest reference of a 2 x 2 grid.
        for (unsigned i = 0; i < rows * columns && i < 4; ++i)
            PositionBlock(file, PositionLayoutBlock, static_cast<int>(i),
                          [&](DataFile& f)
                          {
                              f.PutUInt(2 * i, 30);
                              f.PutUInt(2 * i + 1, 32);
                          });
    };
}

// Writes the same contents with different version numbers and checks what the load makes of them.
// The kind and the settings are shared between the cases, so that within a pair the version or the
// file form is all that differs.
TEST_F(MontazFileTest, OlderVersionsAreBroughtUpToDate)
{
    struct Case
    {
        const char* name;
        int version;
        bool binary;
        Fill kind;   // layout tags between the grid and the switches
        Fill params; // settings block
        std::function<void(const Montaz&)> check;
    };
    const Fill calendar = [](DataFile& f) { f.PutUInt(1, 21), f.PutUInt(1, 249); };
    const Fill cutStack = [](DataFile& f) { f.PutUInt(0, 21), f.PutUInt(1, 425); };
    const Fill repeatThree = [](DataFile& f)
    {
        f.PutUInt(1, 60);
        f.PutUInt(3, 62);
        // The stored flag is 0, so when a cut stack comes back as repeating from the first page,
        // the load has overruled the file because of its version. From version 16 on the 0 counts.
        f.PutUInt(0, 63);
    };
    // 0.8 is the thickness of the whole stack in an old binary file. The 2 x 2 grid refers to
    // pages up to 7, which makes (7 + 1) / 2 = 4 sheets, and 0.8 / 4 = 0.2 is expected for one
    // sheet.
    const Fill thickness = [](DataFile& f) { f.PutDouble(0.8, 66); };
    const Fill turnTwo = [](DataFile& f)
    {
        f.PutUInt(0, 21);
        f.PutUInt(1, 425);
        f.PutUInt(2, 338);
    };
    const Fill nothing = [](DataFile&) {};
    // The cases stand on both sides of each boundary: 11 and 12 for the calendar's repeat and the
    // cut stack's turn, 15 and 16 for the repeat flag and the thickness. XML files are exempt from
    // the calendar and thickness rules but not from the one for the repeat flag, so the file form
    // matters as well as the version.
    const Case cases[] = {
        {"calendar of version 11 cannot repeat", 11, true, calendar, repeatThree,
         [](const Montaz& m)
         {
             EXPECT_FALSE(m.repeat);
             EXPECT_EQ(m.repeatcount, 1);
         }},
        {"calendar of version 12 repeats", 12, true, calendar, repeatThree,
         [](const Montaz& m)
         {
             EXPECT_TRUE(m.repeat);
             EXPECT_EQ(m.repeatcount, 3);
         }},
        {"XML calendar of version 11 repeats", 11, false, calendar, repeatThree,
         [](const Montaz& m)
         {
             EXPECT_TRUE(m.repeat);
             EXPECT_EQ(m.repeatcount, 3);
         }},
        {"cut stack before 16 repeats from the first page", 15, true, cutStack, repeatThree,
         [](const Montaz& m) { EXPECT_TRUE(m.repeatfrombegin); }},
        {"the same in XML", 15, false, cutStack, repeatThree,
         [](const Montaz& m) { EXPECT_TRUE(m.repeatfrombegin); }},
        {"cut stack of 16 keeps its flag", 16, true, cutStack, repeatThree,
         [](const Montaz& m) { EXPECT_FALSE(m.repeatfrombegin); }},
        {"stack thickness of version 15 per sheet", 15, true, nothing, thickness,
         [](const Montaz& m) { EXPECT_DOUBLE_EQ(m.thicknesssheet, 0.2); }},
        {"thickness of version 16 kept", 16, true, nothing, thickness,
         [](const Montaz& m) { EXPECT_DOUBLE_EQ(m.thicknesssheet, 0.8); }},
        {"XML thickness kept", 15, false, nothing, thickness,
         [](const Montaz& m) { EXPECT_DOUBLE_EQ(m.thicknesssheet, 0.8); }},
        {"cut stack of version 11 has no turn", 11, true, turnTwo, nothing,
         [](const Montaz& m) { EXPECT_EQ(m.workturn, 4); }},
        {"cut stack of version 12 keeps its turn", 12, true, turnTwo, nothing,
         [](const Montaz& m) { EXPECT_EQ(m.workturn, 2); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // These callbacks are kept in named variables, because the writing callback refers to them
        // and has to find them alive when the file is written further down.
        const Fill layout = GridLayout(2, 2, c.kind);
        const Fill write = [&](DataFile& f) { WriteRawImposition(f, c.version, layout, c.params); };
        Montaz read(nullptr, 1, 0, nullptr);
        if (c.binary)
            ASSERT_TRUE(Read<VDataFile>(Write<VDataFile>(wxS("old.vlx"), write), read));
        else
            ASSERT_TRUE(Read<XDataFile>(Write<XDataFile>(wxS("old.xml"), write), read));
        c.check(read);
    }
}

// The divisor of an old file's stack thickness comes from a page reference
// that a damaged file may hold at the top of its range.
TEST_F(MontazFileTest, OldStackThicknessWithTheHighestPageReference)
{
    const Fill layout = [](DataFile& f)
    {
        f.PutUInt(1, 19);
        f.PutUInt(1, 20);
        f.PutUInt(0, 25);
        PositionBlock(f, PositionLayoutBlock, 0, [](DataFile& p) { p.PutUInt(0x7FFFFFFFu, 30); });
    };
    const Fill params = [](DataFile& f) { f.PutDouble(0.8, 66); };
    const wxString path = Write<VDataFile>(
        wxS("huge.vlx"), [&](DataFile& f) { WriteRawImposition(f, 15, layout, params); });
    Montaz read(nullptr, 1, 0, nullptr);
    ASSERT_TRUE(Read<VDataFile>(path, read));
    // The reference has to arrive unchanged, as the divisor is made from it. (0x7FFFFFFF + 1) / 2
    // is 1073741824, but the sum no longer fits a 32-bit int. Worked out in int it would overflow,
    // and the thickness could come out negative or worse.
    ASSERT_EQ(read.positions[0].pospagefront, 0x7FFFFFFF);
    EXPECT_DOUBLE_EQ(read.thicknesssheet, 0.8 / 1073741824.0);
}

// Kind 2 in a file has no counterpart in the loaded imposition: it becomes kind 0 with the cut
// stack switch on. The switch stored after it says 0 and must not win over what the kind already
// says.
TEST_F(MontazFileTest, OldCutStackKindLoadsAsNupWithCutStack)
{
    const Fill layout = GridLayout(1, 2,
                                   [](DataFile& f)
                                   {
                                       f.PutUInt(2, 21);
                                       f.PutUInt(0, 425); // not read after kind 2
                                   });
    const wxString path = Write<VDataFile>(
        wxS("kind.vlx"), [&](DataFile& f) { WriteRawImposition(f, 16, layout, [](DataFile&) {}); });
    Montaz read(nullptr, 1, 0, nullptr);
    // Starts from a kind that is neither the stored 2 nor the expected 0, so that the 0 below can
    // only come from the load.
    read.impotype = 1;
    ASSERT_TRUE(Read<VDataFile>(path, read));
    EXPECT_EQ(read.impotype, 0);
    EXPECT_TRUE(read.impocutstack);
}

TEST_F(MontazFileTest, GridLimits)
{
    struct Case
    {
        unsigned rows;
        unsigned columns;
        bool loads;
    };
    // Two limits are at work: up to 1000 rows or columns, and up to 2000 positions. 40 x 50 is
    // exactly 2000 and loads. 41 x 50 = 2050 and 1000 x 3 = 3000 are refused, though each count is
    // allowed by itself. The largest unsigned value would be -1 as a signed int, so a check for
    // too many alone might let it pass.
    const Case cases[] = {
        {0, 1, false},  {1, 0, false},   {1001, 1, false}, {1, 1001, false},        {1000, 1, true},
        {40, 50, true}, {41, 50, false}, {1000, 3, false}, {0xFFFFFFFFu, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns);
        const Fill layout = [&](DataFile& f)
        {
            f.PutUInt(c.rows, 19);
            f.PutUInt(c.columns, 20);
            f.PutUInt(0, 25);
        };
        // No position blocks: the XML file loads without them, and the
        // binary one would fail on the first missing one.
        const wxString path =
            Write<XDataFile>(wxS("grid.xml"), [&](DataFile& f)
                             { WriteRawImposition(f, 16, layout, [](DataFile&) {}); });
        Montaz read(nullptr, 1, 0, nullptr);
        EXPECT_EQ(Read<XDataFile>(path, read), c.loads);
        if (c.loads)
        {
            EXPECT_EQ(read.GetPositionCount(), c.rows * c.columns);
            // A gap lies between two neighbours, so there is one fewer than there are rows or
            // columns, and a grid of one row has none.
            EXPECT_EQ(read.rowgaps.GetCount(), c.rows - 1);
            EXPECT_EQ(read.columngaps.GetCount(), c.columns - 1);
        }
        else
            EXPECT_EQ(read.GetPositionCount(), 1u) << "a refused grid keeps the old one";
    }
}

TEST_F(MontazFileTest, FreeLayoutPositionCountIsBounded)
{
    struct Case
    {
        unsigned stored;
        unsigned expected;
    };
    // Unlike a grid size, a position count outside the range does not fail the load: it is brought
    // to the nearest bound. 100000 becomes 2000 and 0 becomes 1, so a loaded imposition always has
    // a position to work with.
    for (const Case& c : {Case{100000, 2000}, Case{0, 1}, Case{5, 5}})
    {
        SCOPED_TRACE(c.stored);
        const Fill layout = [&](DataFile& f)
        {
            f.PutUInt(1, 528);
            f.PutUInt(c.stored, 529);
        };
        // The XML form is used because no position blocks are written here, which it tolerates.
        // The positions that have no block are created all the same, up to the expected number.
        const wxString path =
            Write<XDataFile>(wxS("free.xml"), [&](DataFile& f)
                             { WriteRawImposition(f, 16, layout, [](DataFile&) {}); });
        Montaz read(nullptr, 1, 0, nullptr);
        ASSERT_TRUE(Read<XDataFile>(path, read));
        EXPECT_EQ(read.GetPositionCount(), c.expected);
    }
}

// A damaged shift or horizontal alignment code fails the load; a vertical
// alignment code the placement does not know centres the page, as the
// placement does for it, so the job still loads.
TEST_F(MontazFileTest, DamagedPositionCodesFailTheLoad)
{
    // One code is tried per case. layoutBlock tells which of a position's two blocks carries the
    // tag, the one in the layout or the one in the settings, and alignVert is the vertical
    // alignment expected after a load that succeeds.
    struct Case
    {
        const char* name;
        int tag;
        unsigned value;
        bool layoutBlock;
        bool loads;
        int alignVert;
    };
    // For shift and horizontal alignment the last good value stands beside the first bad one: 5
    // and 6, 2 and 3. The unsigned 0xFFFFFFFF comes back as -1 and tests the lower end. A vertical
    // code outside 0 to 2 ends as 1, the centre, which is also what the cases that do not touch it
    // expect.
    const Case cases[] = {
        {"posshift 5", 37, 5, true, true, 1},
        {"posshift 6", 37, 6, true, false, 1},
        {"posshift -1", 37, 0xFFFFFFFFu, true, false, 1},
        {"posalignhoriz 2", 46, 2, false, true, 1},
        {"posalignhoriz 3", 46, 3, false, false, 1},
        {"posalignvert 0", 47, 0, false, true, 0},
        {"posalignvert 2", 47, 2, false, true, 2},
        {"posalignvert 3", 47, 3, false, true, 1},
        {"posalignvert 7", 47, 7, false, true, 1},
        {"posalignvert -1", 47, 0xFFFFFFFFu, false, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Fill layout = [&](DataFile& f)
        {
            f.PutUInt(1, 19);
            f.PutUInt(1, 20);
            f.PutUInt(0, 25);
            // Both position blocks are written in each case, the one not under test with a
            // harmless value. Otherwise a binary load would fail because of the missing block, and
            // the test could not tell that from a refused code.
            PositionBlock(f, PositionLayoutBlock, 0,
                          [&](DataFile& p)
                          { c.layoutBlock ? p.PutUInt(c.value, c.tag) : p.PutUInt(0, 30); });
        };
        const Fill params = [&](DataFile& f)
        {
            PositionBlock(f, PositionParamsBlock, 0,
                          [&](DataFile& p)
                          { c.layoutBlock ? p.PutDouble(1, 38) : p.PutUInt(c.value, c.tag); });
        };
        for (const bool binary : {true, false})
        {
            SCOPED_TRACE(binary);
            const Fill write = [&](DataFile& f) { WriteRawImposition(f, 16, layout, params); };
            Montaz read(nullptr, 1, 0, nullptr);
            const bool loaded =
                binary ? Read<VDataFile>(Write<VDataFile>(wxS("pos.vlx"), write), read)
                       : Read<XDataFile>(Write<XDataFile>(wxS("pos.xml"), write), read);
            EXPECT_EQ(loaded, c.loads);
            if (loaded)
            {
                // Checked just after a successful load. A load that fails stops on its way, so the
                // state it leaves behind is not part of the promise.
                EXPECT_EQ(read.GetPosition(0).posalignvert, c.alignVert);
            }
        }
    }
}

// Presets members with values that differ from their defaults, then loads a file that leaves them
// out. What changes has been given its default; what stays shows a value that the load is meant to
// keep. Negative sizes are tried along the way, with different outcomes for the sheet, the plate
// and the position.
TEST_F(MontazFileTest, MissingValuesTakeTheirDefaults)
{
    const Fill layout = [](DataFile& f)
    {
        f.PutUInt(1, 19);
        f.PutUInt(1, 20);
        f.PutUInt(0, 25);
        PositionBlock(f, PositionLayoutBlock, 0, [](DataFile& p) { p.PutUInt(3, 30); });
    };
    const Fill params = [](DataFile& f)
    {
        f.PutDouble(-5, 48);  // a negative sheet is none
        f.PutDouble(-7, 481); // a negative plate size is ignored
        // The stored width of -2 comes out as 0. The four bleeds are all different, so it can be
        // seen which one fills in for a missing set bleed: 1.5, 3.5 and 4.5 serve for left, top
        // and bottom, while the right side has a 9 of its own.
        PositionBlock(f, PositionParamsBlock, 0,
                      [](DataFile& p)
                      {
                          p.PutDouble(-2, 40);
                          p.PutDouble(1.5, 42);
                          p.PutDouble(2.5, 43);
                          p.PutDouble(3.5, 44);
                          p.PutDouble(4.5, 45);
                          p.PutDouble(9, 531); // only the right set bleed
                      });
    };
    const wxString path = Write<VDataFile>(wxS("sparse.vlx"), [&](DataFile& f)
                                           { WriteRawImposition(f, 16, layout, params); });

    Montaz read(nullptr, 1, 0, nullptr);
    // 300 has to survive the stored plate width of -7. The negative sheet width is treated
    // differently: it is taken as 0 and does not leave the old value in place.
    read.platewidth = 300;
    read.setbleedbox = false;
    read.crossfold = true;
    read.positions[0].posautobleed = false;
    read.positions[0].posrotback180 = true;
    read.sheetrotatenonprint = 0;
    ASSERT_TRUE(Read<VDataFile>(path, read));
    const Pozice& p = read.positions[0];
    EXPECT_EQ(p.pospagefront, 3);
    EXPECT_EQ(p.setbleedleft, 1.5);
    EXPECT_EQ(p.setbleedright, 9);
    EXPECT_EQ(p.setbleedtop, 3.5);
    EXPECT_EQ(p.setbleedbottom, 4.5);
    EXPECT_EQ(p.poswidth, 0);
    EXPECT_TRUE(p.posautobleed);
    EXPECT_FALSE(p.posrotback180);
    EXPECT_EQ(read.sheetrect.width, 0);
    EXPECT_EQ(read.platewidth, 300);
    EXPECT_TRUE(read.setbleedbox);
    EXPECT_EQ(read.sheetrotatenonprint, 2);
    // Without a document the imposition keeps its own cross-fold flag.
    EXPECT_TRUE(read.crossfold);
}

// The document works in centimetres and the file in millimetres. The imposition changes its unit
// to that of the file, so lengths that the file does not mention have to be converted to keep
// their size: 1.5 becomes 15.
TEST_F(MontazFileTest, LoadSwitchesToTheFileUnit)
{
    DataProstredi document(UnitCentimetre, UnitPoint, nullptr);
    const Fill layout = GridLayout(1, 1, [](DataFile&) {});
    const Fill params = [](DataFile& f) { f.PutDouble(300, 48); };
    const wxString path = Write<VDataFile>(wxS("units.vlx"), [&](DataFile& f)
                                           { WriteRawImposition(f, 16, layout, params); });

    Montaz read(&document, 1, 0, nullptr);
    ASSERT_EQ(read.unit, UnitCentimetre);
    read.sheetmarginleft = 1.5; // not in the file: converted, not replaced
    // The file does bring the sheet width, so this 50 is simply replaced. The result has to be
    // 300, not 500 from converting the old value and not 3000 from converting the new one.
    read.sheetrect.width = 50;
    ASSERT_TRUE(Read<VDataFile>(path, read));
    EXPECT_EQ(read.unit, UnitMillimetre);
    EXPECT_DOUBLE_EQ(read.sheetmarginleft, 15);
    EXPECT_EQ(read.sheetrect.width, 300);
    // The marks keep a unit of their own, which has to change together with the imposition's or
    // their sizes would be read on the wrong scale.
    EXPECT_EQ(read.GetKrizky().units, UnitMillimetre);
}

// Leaves out one block at a time. A binary load has to fail when a block it counts on is missing,
// while an XML load goes through in each case. The complete case proves that the hand-written file
// is otherwise good enough for the binary form.
TEST_F(MontazFileTest, MissingBlocksFailOnlyBinaryLoads)
{
    struct Case
    {
        const char* name;
        bool withLayoutBlock;
        bool withPositionBlock;
        bool withMarks;
        bool binaryLoads;
    };
    const Case cases[] = {
        {"no layout block", false, true, true, false},
        {"no position layout block", true, false, true, false},
        {"no marks block", true, true, false, false},
        {"complete", true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Fill write = [&](DataFile& f)
        {
            f.PutBool(0, ImpositionBlock);
            if (c.withLayoutBlock)
            {
                f.BeginBlock(LayoutBlock);
                f.PutUInt(1, 19);
                f.PutUInt(1, 20);
                f.PutUInt(0, 25);
                if (c.withPositionBlock)
                    PositionBlock(f, PositionLayoutBlock, 0, [](DataFile& p) { p.PutUInt(1, 30); });
                f.EndBlock();
            }
            // The settings block is always there but empty. Since the complete case loads, missing
            // settings do not matter, not even in a binary file without any settings for its
            // position.
            f.BeginBlock(ParamsBlock);
            f.EndBlock();
            if (c.withMarks)
                Krizky().Save(f, 1);
            f.EndBlock();
        };
        Montaz binary(nullptr, 1, 0, nullptr);
        EXPECT_EQ(Read<VDataFile>(Write<VDataFile>(wxS("b.vlx"), write), binary), c.binaryLoads);
        Montaz xml(nullptr, 1, 0, nullptr);
        EXPECT_TRUE(Read<XDataFile>(Write<XDataFile>(wxS("b.xml"), write), xml));
    }
}

// Checks the comparison that a binary load makes between the stored pages and those that automatic
// filling would give. When they agree the fill stays on; when they differ it is switched off,
// since filling again would wipe out the edit. The stored pages are kept in both cases.
TEST_F(MontazFileTest, StoredPagesUnlikeAutomaticFillSwitchItOff)
{
    Montaz numbered(nullptr, 1, 0, nullptr);
    ASSERT_TRUE(numbered.SetGridSize(2, 2, false, nullptr));
    // Numbers the pages of the grid by the automatic fill, so that the first file holds exactly
    // what the fill would produce. With default pages instead, both files might count as edited.
    numbered.UpdateAutoLayout(4);
    ASSERT_TRUE(numbered.autofillpos);

    Montaz edited = numbered;
    // One page that the fill does not give here is enough to make the whole layout count as
    // edited.
    edited.positions[1].pospagefront = 42;

    for (const bool matches : {true, false})
    {
        SCOPED_TRACE(matches);
        const Montaz& written = matches ? numbered : edited;
        Montaz read(nullptr, 1, 0, nullptr);
        ASSERT_TRUE(RoundTrip<VDataFile>(written, read, nullptr));
        EXPECT_EQ(read.autofillpos, matches);
        // The automatic rotation goes off together with the fill, so that neither of them changes
        // a layout that was edited by hand.
        EXPECT_EQ(read.autorotatepositions, matches);
        EXPECT_EQ(read.positions[1].pospagefront, written.positions[1].pospagefront);

        // An XML file is not checked.
        Montaz xml(nullptr, 1, 0, nullptr);
        ASSERT_TRUE(RoundTrip<XDataFile>(written, xml, nullptr));
        EXPECT_TRUE(xml.autofillpos);
    }
}

// Tells a lock set by the user from one that the program set itself, which is the third argument
// of the gap. The second kind must not reach the file as a lock, or it would come back looking
// like the user's choice and stay for good.
TEST_F(MontazFileTest, AutomaticLocksAreSavedAsUnlocked)
{
    Montaz written(nullptr, 1, 0, nullptr);
    ASSERT_TRUE(written.SetGridSize(1, 3, false, nullptr));
    written.columngaps[0] = Mezery(0, true, true);
    written.columngaps[1] = Mezery(8, true, false);
    for (const bool binary : {true, false})
    {
        SCOPED_TRACE(binary);
        Montaz read(nullptr, 1, 0, nullptr);
        ASSERT_TRUE(binary ? RoundTrip<VDataFile>(written, read, nullptr)
                           : RoundTrip<XDataFile>(written, read, nullptr));
        ASSERT_EQ(read.columngaps.GetCount(), 2u);
        EXPECT_FALSE(read.columngaps[0].locked);
        EXPECT_FALSE(read.columngaps[0].autoLocked);
        EXPECT_TRUE(read.columngaps[1].IsUserLocked());
        EXPECT_EQ(read.columngaps[1].value, 8);
    }
}

// The file names one width and one gap for all columns and has no position blocks. The load has to
// spread them: 55 to the six positions, 7 to both column gaps and to the template for columns
// added later. Rows are left alone, as the file says nothing about them.
TEST_F(MontazFileTest, XmlCommonSizesAndGapsApplyToTheWholeGrid)
{
    const wxString path = Write<XDataFile>(wxS("common.xml"),
                                           [](DataFile& f)
                                           {
                                               WriteRawImposition(
                                                   f, 16,
                                                   [](DataFile& l)
                                                   {
                                                       l.PutUInt(2, 19);
                                                       l.PutUInt(3, 20);
                                                       l.PutUInt(0, 25);
                                                   },
                                                   [](DataFile& p)
                                                   {
                                                       p.PutDouble(55, 498);
                                                       p.PutDouble(7, 500);
                                                   });
                                           });
    Montaz read(nullptr, 1, 0, nullptr);
    ASSERT_TRUE(Read<XDataFile>(path, read));
    ASSERT_EQ(read.GetPositionCount(), 6u);
    for (const Pozice& p : read.positions)
        EXPECT_EQ(p.poswidth, 55);
    // A width given by the file has to turn automatic sizing off, or the sizes could be computed
    // again over it. For the same reason the gaps below count as locked by the user.
    EXPECT_FALSE(read.autosizepos);
    for (const Mezery& gap : read.columngaps)
    {
        EXPECT_EQ(gap.value, 7);
        EXPECT_TRUE(gap.IsUserLocked());
    }
    EXPECT_TRUE(read.columngaptemplate.IsUserLocked());
    EXPECT_EQ(read.rowgaps[0].value, 0) << "no common row gap given";
}

// The same contents are read in both forms into a 2 x 3 grid. The XML load treats a missing size
// as no change, the binary load as 1 x 1. The single position block is there for the binary form,
// which needs one for each position of its 1 x 1 grid.
TEST_F(MontazFileTest, XmlFileWithoutGridSizeKeepsTheGrid)
{
    const Fill write = [](DataFile& f)
    {
        WriteRawImposition(
            f, 16,
            [](DataFile& l)
            {
                l.PutUInt(1, 28);
                PositionBlock(l, PositionLayoutBlock, 0, [](DataFile&) {});
            },
            [](DataFile&) {});
    };
    Montaz xml(nullptr, 1, 0, nullptr);
    ASSERT_TRUE(xml.SetGridSize(2, 3, false, nullptr));
    ASSERT_TRUE(Read<XDataFile>(Write<XDataFile>(wxS("nogrid.xml"), write), xml));
    EXPECT_EQ(xml.rowscount, 2);
    EXPECT_EQ(xml.columnscount, 3);
    EXPECT_EQ(xml.GetPositionCount(), 6u);
    EXPECT_TRUE(xml.onesided);

    Montaz binary(nullptr, 1, 0, nullptr);
    ASSERT_TRUE(binary.SetGridSize(2, 3, false, nullptr));
    ASSERT_TRUE(Read<VDataFile>(Write<VDataFile>(wxS("nogrid.vlx"), write), binary));
    EXPECT_EQ(binary.rowscount, 1) << "a binary file without the grid has one row";
    EXPECT_EQ(binary.columnscount, 1);
}

// The counterpart for the free layout flag: when it is missing, XML leaves the layout free and its
// three positions where they are, while the binary form falls back to a grid. The one-sided switch
// shows that the rest of the XML block was read nevertheless.
TEST_F(MontazFileTest, XmlFileWithoutFreeModeKeepsTheFreeLayout)
{
    const Fill write = [](DataFile& f)
    {
        WriteRawImposition(
            f, 16,
            [](DataFile& l)
            {
                l.PutUInt(1, 28);
                PositionBlock(l, PositionLayoutBlock, 0, [](DataFile&) {});
            },
            [](DataFile&) {});
    };
    // Builds a new layout on each call, because a load changes the imposition it reads into and
    // both forms have to start from the same state.
    const auto freeLayout = []
    {
        Montaz m(nullptr, 1, 0, nullptr);
        m.freemode = true;
        m.positions.Clear();
        for (int i = 0; i < 3; ++i)
        {
            Pozice p;
            p.posleft = 40.0 * i;
            p.postop = 7.0 * i;
            p.poswidth = 30;
            p.posheight = 20;
            m.positions.Add(p);
        }
        return m;
    };

    Montaz xml = freeLayout();
    ASSERT_TRUE(Read<XDataFile>(Write<XDataFile>(wxS("nofree.xml"), write), xml));
    EXPECT_TRUE(xml.freemode);
    ASSERT_EQ(xml.GetPositionCount(), 3u);
    EXPECT_EQ(xml.positions[2].posleft, 80);
    EXPECT_EQ(xml.positions[2].postop, 14);
    EXPECT_TRUE(xml.onesided);

    Montaz binary = freeLayout();
    ASSERT_TRUE(Read<VDataFile>(Write<VDataFile>(wxS("nofree.vlx"), write), binary));
    EXPECT_FALSE(binary.freemode) << "a binary file without the flag holds a grid";
}

// The hook is a plain function pointer and cannot carry any state of its own, so the answer it is
// to give is passed through this variable.
bool crossPreference = false;
bool CrossOfController(const CProstredi*)
{
    return crossPreference;
}

// With a document that has a controller, a binary file without the cross-fold flag takes the
// controller's preference. The imposition starts with the opposite value each time, so neither its
// own flag nor a fixed default could satisfy both rounds.
TEST_F(MontazFileTest, BinaryFileWithoutCrossFoldTakesThePreference)
{
    MontazFileServices services;
    services.getCrossPreference = &CrossOfController;
    SetMontazFileServices(services);
    // The address of this int supplies a controller pointer that is not null. No controller lies
    // behind it, so it may be handed on and compared but must not be looked into; the hook
    // installed here ignores it.
    int controllerStandIn = 0;
    DataProstredi document(UnitMillimetre, UnitPoint,
                           reinterpret_cast<CProstredi*>(&controllerStandIn));

    const Fill layout = GridLayout(1, 1, [](DataFile&) {});
    const wxString path =
        Write<VDataFile>(wxS("cross.vlx"),
                         [&](DataFile& f) { WriteRawImposition(f, 16, layout, [](DataFile&) {}); });
    for (const bool preference : {true, false})
    {
        crossPreference = preference;
        Montaz read(&document, 1, 0, nullptr);
        read.crossfold = !preference;
        ASSERT_TRUE(Read<VDataFile>(path, read));
        EXPECT_EQ(read.crossfold, preference);
    }
    // The hooks are shared by the whole program. They are replaced by empty ones at the end, so
    // that later tests do not call into this one.
    SetMontazFileServices(MontazFileServices());
}

bool advancedShown = false;
int advancedSwitches = 0;
bool IsAdvancedShown(const CProstredi*)
{
    return advancedShown;
}
void SwitchAdvancedOn(CProstredi*)
{
    ++advancedSwitches;
}

// Saves and loads an imposition whose sheet order may need controls that are hidden, and counts
// how often the load asks to show them. It should ask once, and only when three things meet:
// expert mode, an order that the plain controls cannot show, and controls that are still hidden.
TEST_F(MontazFileTest, LoadShowsTheAdvancedOrderControlsWhenTheOrderNeedsThem)
{
    MontazFileServices services;
    services.showAdvancedLayout = &SwitchAdvancedOn;
    SetMontazFileServices(services);
    SheetOrderServices order;
    order.isShowAdvanced = &IsAdvancedShown;
    SetSheetOrderServices(order);
    int controllerStandIn = 0;
    DataProstredi document(UnitMillimetre, UnitPoint,
                           reinterpret_cast<CProstredi*>(&controllerStandIn));

    struct Case
    {
        const char* name;
        int mode;
        bool autocutter; // only the advanced controls show it
        bool alreadyShown;
        int switches;
    };
    // The first case meets the three conditions, and each of the others breaks one of them. A
    // check dropped from the load would therefore make one particular case fail.
    const Case cases[] = {
        {"expert order with the controls hidden", DataProstredi::ModeExpert, true, false, 1},
        {"controls already shown", DataProstredi::ModeExpert, true, true, 0},
        {"default order", DataProstredi::ModeExpert, false, false, 0},
        {"standard mode has no advanced order", DataProstredi::ModeStandard, true, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        document.mode = c.mode;
        Montaz written(&document, 1, 0, nullptr);
        written.autocutter = c.autocutter;
        // The visible state and the counter are set again for each case, because both are shared
        // variables and the count of the case before would otherwise be carried over.
        advancedShown = c.alreadyShown;
        advancedSwitches = 0;
        Montaz read(&document, 1, 0, nullptr);
        ASSERT_TRUE(RoundTrip<VDataFile>(written, read, nullptr));
        EXPECT_EQ(advancedSwitches, c.switches);
    }
    SetSheetOrderServices(SheetOrderServices());
    SetMontazFileServices(MontazFileServices());
}

// Kinds chosen while the marks as a whole are off are remembered for the
// next time the marks go on, so a save and load keeps them.
TEST(MarksFileTest, SwitchesRoundTripAlsoWhileTheMarksAreOff)
{
    TempFolder folder;
    const wxString path = folder.File(wxS("marks.vlx"));
    Krizky shown;
    shown.markson = true;
    shown.cutmarkon = true;
    shown.custpdfon = true;
    shown.centrelineon = true;
    shown.stripon = true;
    shown.stripkind = 3;
    shown.infocommon = false;
    // Copied after the kinds are chosen, so the two sets of marks differ in nothing but the main
    // switch.
    Krizky hidden = shown;
    hidden.markson = false;
    {
        // The writer lives in a block of its own and is closed there, so the file is complete
        // before it is opened for reading. Two sets of marks are written one after the other.
        VDataFile out(path, true);
        shown.Save(out, 4);
        hidden.Save(out, 4);
        ASSERT_TRUE(out.Close());
    }
    // One reader serves all three loads below. Each load goes on from where the last one stopped,
    // so the first gets the shown marks and the second the hidden ones.
    VDataFile in(path, false);
    Krizky first;
    ASSERT_TRUE(
        first.LoadFromJob(0, nullptr, in, UnitMillimetre, UnitPoint, false, nullptr, nullptr));
    EXPECT_TRUE(first.IsEqual(shown));
    Krizky second;
    ASSERT_TRUE(
        second.LoadFromJob(0, nullptr, in, UnitMillimetre, UnitPoint, false, nullptr, nullptr));
    EXPECT_FALSE(second.markson);
    EXPECT_TRUE(second.cutmarkon);
    EXPECT_TRUE(second.custpdfon);
    EXPECT_TRUE(second.centrelineon);
    EXPECT_EQ(second.stripkind, 3);
    EXPECT_TRUE(second.IsEqual(hidden));

    // The file holds two sets of marks, so a third load finds nothing. It has to say so and leave
    // the object as it was, which the switch set beforehand proves.
    Krizky none;
    none.trimon = true;
    EXPECT_FALSE(
        none.LoadFromJob(0, nullptr, in, UnitMillimetre, UnitPoint, false, nullptr, nullptr));
    EXPECT_TRUE(none.trimon);
}

// Converts the rich imposition to centimetres and compares one or two members of each group of
// lengths with the untouched copy divided by 10. The comparison allows for rounding, as the
// conversion may multiply in another way than the test does. A new length that is left out of
// SetUnits would keep its number and so change its size.
TEST(MontazUnitsTest, EveryLengthConverts)
{
    Montaz m = RichImposition();
    const Montaz before = m;
    m.SetUnits(UnitMillimetre, UnitCentimetre, true);
    EXPECT_EQ(m.unit, UnitCentimetre);
    EXPECT_EQ(m.GetKrizky().units, UnitCentimetre);
    const auto cm = [](double mm) { return mm / 10; };
    EXPECT_DOUBLE_EQ(m.sheetrect.width, cm(before.sheetrect.width));
    EXPECT_DOUBLE_EQ(m.impomarginbottom, cm(before.impomarginbottom));
    EXPECT_DOUBLE_EQ(m.bleedright, cm(before.bleedright));
    EXPECT_DOUBLE_EQ(m.platemargintop, cm(before.platemargintop));
    EXPECT_DOUBLE_EQ(m.platey, cm(before.platey));
    EXPECT_DOUBLE_EQ(m.sheetmarginleft, cm(before.sheetmarginleft));
    EXPECT_DOUBLE_EQ(m.thicknesssheet, cm(before.thicknesssheet));
    EXPECT_DOUBLE_EQ(m.thicknesslast, cm(before.thicknesslast));
    EXPECT_DOUBLE_EQ(m.lastcolumnwidth, cm(before.lastcolumnwidth));
    EXPECT_DOUBLE_EQ(m.columngaps[1].value, cm(before.columngaps[1].value));
    EXPECT_DOUBLE_EQ(m.rowgaptemplate.value, cm(before.rowgaptemplate.value));
    EXPECT_DOUBLE_EQ(m.positions[5].poswidth, cm(before.positions[5].poswidth));
    EXPECT_DOUBLE_EQ(m.positions[5].setbleedleft, cm(before.positions[5].setbleedleft));
    EXPECT_DOUBLE_EQ(m.guidelines.guides[0].position, cm(before.guidelines.guides[0].position));

    // With false as the last argument the marks are passed over: the imposition changes to points
    // while the marks stay in their old unit. A caller that does this has to convert the marks
    // itself.
    Montaz withoutMarks = before;
    withoutMarks.SetUnits(UnitMillimetre, UnitPoint, false);
    EXPECT_EQ(withoutMarks.GetKrizky().units, before.GetKrizky().units);
    EXPECT_EQ(withoutMarks.unit, UnitPoint);
}

// Grows a single position into a grid, shrinks it again and then tries the size limits. The first
// position serves as the pattern for the new cells, which continue its size and its place across
// the gaps.
TEST(MontazGridTest, SizeLimitsAndNewCells)
{
    Montaz m(nullptr, 1, 0, nullptr);
    m.positions[0].posleft = 10;
    m.positions[0].postop = 20;
    m.positions[0].poswidth = 30;
    m.positions[0].posheight = 40;
    m.columngaptemplate = Mezery(5, true);

    ASSERT_TRUE(m.SetGridSize(2, 3, false, nullptr));
    ASSERT_EQ(m.GetPositionCount(), 6u);
    ASSERT_EQ(m.columngaps.GetCount(), 2u);
    ASSERT_EQ(m.rowgaps.GetCount(), 1u);
    EXPECT_EQ(m.columngaps[1].value, 5) << "the locked template starts the gaps";
    EXPECT_EQ(m.rowgaps[0].value, 0) << "an unlocked template does not";
    // Columns continue to the right past the gap, rows downward.
    EXPECT_EQ(m.GetPositionAt(1, 3).posleft, 10 + 2 * (30 + 5));
    EXPECT_EQ(m.GetPositionAt(2, 3).posleft, 10 + 2 * (30 + 5));
    EXPECT_EQ(m.GetPositionAt(2, 1).postop, 20 + 40);
    EXPECT_EQ(m.GetPositionAt(1, 2).postop, 20);

    // Shrinking has to drop cells by row and column and not just cut off the end of the list, so
    // the second cell of the first row is still at 45.
    ASSERT_TRUE(m.SetGridSize(1, 2, false, nullptr));
    EXPECT_EQ(m.GetPositionCount(), 2u);
    EXPECT_EQ(m.GetPositionAt(1, 2).posleft, 10 + 35);
    EXPECT_EQ(m.rowgaps.GetCount(), 0u);

    struct Case
    {
        unsigned rows;
        unsigned columns;
        bool accepted;
    };
    // 65536 x 65536 is 2 to the power of 32, which wraps to 0 in 32-bit arithmetic. A test of the
    // product alone would let it through, so each side has to be checked by itself as well.
    for (const Case& c : {Case{40, 50, true}, Case{41, 50, false}, Case{1001, 1, false},
                          Case{1, 1001, false}, Case{0, 5, false}, Case{65536, 65536, false}})
    {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns);
        Montaz grid(nullptr, 1, 0, nullptr);
        EXPECT_EQ(grid.SetGridSize(c.rows, c.columns, true, nullptr), c.accepted);
        EXPECT_EQ(grid.GetPositionCount(), c.accepted ? c.rows * c.columns : 1u);
    }
}

// Counts the calls of the error hook. The tests reset it before each case, since it outlives them.
int positionErrors = 0;
void CountPositionError(CProstredi*)
{
    ++positionErrors;
}
int windowStandIn = 0;
wxWindow* StandInWindow(const CProstredi*)
{
    return reinterpret_cast<wxWindow*>(&windowStandIn);
}

// A refused size is reported only if the caller asked for a warning and the controller has a
// window to show it on. A job without a window must not raise a message. The result is the same
// either way, so callers can rely on it without the message.
TEST(MontazGridTest, RefusedSizeWarnsOnlyWhenAskedAndSomeoneCanSeeIt)
{
    MontazFileServices services;
    services.showPositionError = &CountPositionError;
    SetMontazFileServices(services);
    int controllerStandIn = 0;
    DataProstredi document(UnitMillimetre, UnitPoint,
                           reinterpret_cast<CProstredi*>(&controllerStandIn));
    struct Case
    {
        const char* name;
        unsigned rows;
        bool warn;
        bool window;
        int errors;
    };
    const Case cases[] = {
        {"refused with warning", 1001, true, true, 1},
        {"refused quietly", 1001, false, true, 0},
        {"headless job", 1001, true, false, 0},
        {"accepted", 10, true, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The lookup is set anew for each case; without one there is no window, which is how a
        // headless job looks from here.
        SetControllerWindowLookup(c.window ? &StandInWindow : nullptr);
        Montaz m(&document, 1, 0, nullptr);
        positionErrors = 0;
        EXPECT_EQ(m.SetGridSize(c.rows, 1, c.warn, nullptr), c.rows <= 1000);
        EXPECT_EQ(positionErrors, c.errors);
    }
    SetControllerWindowLookup(nullptr);
    SetMontazFileServices(MontazFileServices());
}

// Changes one row gap and looks at the top bleed of the lower position, which is set by hand. A
// bleed never reaches past the middle of the gap. A bleed of exactly half the old gap is taken as
// cut by it and follows the new gap, up to the imposition's bleed. The upper position bleeds
// automatically and must stay untouched.
TEST(MontazGridTest, FacingBleedsFollowARowGap)
{
    struct Case
    {
        const char* name;
        double oldGap;
        double bleed; // top bleed of the lower position
        double impositionBleed;
        bool force;
        double newGap;
        double expected;
    };
    // With an old gap of 4, a bleed of 2 is exactly half. At a new gap of 20 it may grow to 10 but
    // stops at the imposition's 3, or reaches 10 if that allows 12. A bleed of 1.5 was not cut, so
    // it stays. With forcebleed the result is 10 even though the imposition's bleed is 3.
    const Case cases[] = {
        {"cut to half the gap", 20, 6, 10, false, 10, 5},
        {"half of the old gap follows up to the imposition bleed", 4, 2, 3, false, 20, 3},
        {"and further when the imposition bleed allows", 4, 2, 12, false, 20, 10},
        {"a bleed that was not cut stays", 4, 1.5, 12, false, 20, 1.5},
        {"half of the old gap follows a shrinking gap", 10, 5, 12, false, 6, 3},
        {"forcebleed makes every bleed half the gap", 4, 1, 3, true, 20, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Montaz m(nullptr, 1, 0, nullptr);
        ASSERT_TRUE(m.SetGridSize(2, 1, false, nullptr));
        // The old gap is written straight into the value, so that SetRowGap, with its effect on
        // the bleeds, runs only once in each case.
        m.rowgaps[0].value = c.oldGap;
        m.bleedtop = c.impositionBleed;
        m.forcebleed = c.force;
        Pozice& lower = m.positions[1];
        lower.posautobleed = false;
        lower.posbleedtop = c.bleed;
        lower.setbleedactive = false;
        m.positions[0].posbleedbottom = 1; // automatic: left alone
        m.SetRowGap(0, c.newGap);
        EXPECT_EQ(m.rowgaps[0].value, c.newGap);
        EXPECT_DOUBLE_EQ(lower.posbleedtop, c.expected);
        // When the bleed changes, the bleed as set has to follow it and be marked active. In the
        // case where nothing changes there is nothing to record, so it is left out of the check.
        if (c.expected != c.bleed)
        {
            EXPECT_DOUBLE_EQ(lower.setbleedtop, c.expected);
            EXPECT_TRUE(lower.setbleedactive);
        }
        EXPECT_EQ(m.positions[0].posbleedbottom, 1);
    }

    Montaz pair(nullptr, 1, 0, nullptr);
    ASSERT_TRUE(pair.SetGridSize(1, 2, false, nullptr));
    // The flag alone decides: the column gap still exists here, yet the call has to leave it at 0
    // while the layout is free.
    pair.freemode = true;
    pair.SetColumnGap(0, 9);
    EXPECT_EQ(pair.columngaps[0].value, 0) << "a free layout has no gaps to set";
    pair.freemode = false;
    // Two columns have one gap, so index 1 lies just past the end. The call has to do nothing, and
    // the valid call after it still works.
    pair.SetColumnGap(1, 9); // outside the grid
    pair.SetColumnGap(0, 9);
    EXPECT_EQ(pair.columngaps[0].value, 9);
}

} // namespace
