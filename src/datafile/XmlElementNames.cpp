/*
 * Translates the integer tags of the data file into XML element names and back, over one flat
 * array of 596 slots with the value tags first and the block tags behind them. Constant tables
 * list just the tags that have a name; FillTables spreads them over the slots, and a slot that it
 * leaves empty means a tag without a name. TagToNameIndex turns a tag into its slot, and
 * XmlTagsForName reverses that step while it searches. The words of page lists are kept the same
 * way in a second, short array. Both arrays are filled together on first use and are only read
 * afterwards, so callers need no set-up call.
 */
#include "XmlElementNames.h"

#include <mutex>

#include "DataFile.h"

namespace
{
// One tag that has a name. For a value tag the number is also its slot; for a block tag it is n
// without the top bit, and FillTables adds 564 to it.
struct TagName
{
    int tag;
    const char* name;
};

// Value tags with a name. Eleven pairs of tags share a name: a reader of
// either finds the next element of that name, whichever tag wrote it.
constexpr TagName ValueTagNames[] = {
    {1, "filetype"}, {2, "impocount"}, {3, "autoassign"}, {4, "units"}, {5, "unitslinewidth"},
    {17, "impoid"}, {18, "imponame"}, {19, "rowscount"}, {20, "columnscount"}, {21, "impotype"},
    {22, "autoassignmaxsheet"}, {23, "autoassignlimit"}, {24, "autorowcols"}, {25, "autofillpos"}, {26, "autosizepos"},
    {27, "autofurthersheets"}, {28, "onesided"}, {29, "bindfrontback"}, {30, "pospagefront"}, {31, "pospagefrontgrouppages"},
    {32, "pospageback"}, {33, "pospagebackgrouppages"}, {34, "posfrontfromend"}, {35, "posbackfromend"}, {36, "posrotation"},
    {37, "posshift"}, {38, "posleft"}, {39, "postop"}, {40, "poswidth"}, {41, "posheight"},
    {42, "posbleedleft"}, {43, "posbleedright"}, {44, "posbleedtop"}, {45, "posbleedbottom"}, {46, "posalignhoriz"},
    {47, "posalignvert"}, {48, "sheetwidth"}, {49, "sheetheight"}, {50, "impomarginleft"}, {51, "impomarginright"},
    {52, "impomargintop"}, {53, "impomarginbottom"}, {54, "bleedleft"}, {55, "bleedright"}, {56, "bleedtop"},
    {57, "bleedbottom"}, {58, "alignhoriz"}, {59, "alignvert"}, {60, "repeat"}, {61, "repeatfill"},
    {62, "repeatcount"}, {63, "thicknesscorr"}, {64, "thicknesstogether"}, {65, "thicknessapart"}, {66, "thicknesssheet"},
    {67, "thicknessfirst"}, {68, "thicknesslast"}, {69, "groupssheet"}, {70, "groupssheetcount"}, {71, "thicknesscontinue"},
    {72, "scaleval"}, {73, "scalefit"}, {74, "scalefill"}, {75, "autosheetsize"}, {76, "scale"},
    {77, "automargin"}, {78, "nullmargin"}, {79, "autobleed"}, {80, "columngap"}, {81, "rowgap"},
    {90, "pagesnumber"}, {91, "groupnumber"}, {92, "filename"}, {93, "numberinpdf"}, {94, "empty"},
    {95, "scaletype"}, {96, "scaleval"}, {97, "repeat"}, {98, "repeatcount"}, {99, "bleedleft"},
    {100, "bleedright"}, {101, "bleedtop"}, {102, "bleedbottom"}, {111, "trimleft"}, {112, "trimright"},
    {113, "trimtop"}, {114, "trimbottom"}, {116, "alignhoriz"}, {117, "alignvert"}, {118, "rotation"},
    {119, "forimpositioncount"}, {120, "forimposition"}, {121, "markson"}, {122, "trimon"}, {123, "bleedon"},
    {124, "regon"}, {125, "infoon"}, {126, "commonblack"}, {127, "inon"}, {128, "centreon"},
    {129, "colorbaron"}, {130, "graybaron"}, {131, "stripon"}, {132, "centrelineon"}, {133, "regcommon"},
    {134, "trimcommon"}, {135, "bleedcommon"}, {136, "incommon"}, {137, "centrecommon"}, {138, "colorbarcommon"},
    {139, "graybarcommon"}, {140, "stripcommon"}, {141, "centrelinecommon"}, {142, "infocommon"}, {143, "commonlength"},
    {144, "commonwidth"}, {145, "commondist"}, {146, "regsize"}, {147, "regwidth"}, {148, "regdist"},
    {149, "trimlength"}, {150, "trimwidth"}, {151, "trimdist"}, {152, "bleedlength"}, {153, "bleedwidth"},
    {154, "bleeddist"}, {155, "bleeddistleft"}, {156, "bleeddisttop"}, {157, "bleeddistbottom"}, {158, "bleeddistright"},
    {159, "insize"}, {160, "inwidth"}, {161, "centrelength"}, {162, "centrewidth"}, {163, "centredist"},
    {164, "bleedbybleed"}, {165, "regshape"}, {166, "inshape"}, {167, "regsheetcentre"}, {168, "regpagecentre"},
    {169, "regsheetedge"}, {170, "inpagecentre"}, {171, "inpageedge"}, {172, "stripkind"}, {174, "centrelinevert"},
    {175, "centrelinevertfront"}, {176, "centrelinevertback"}, {177, "centrelinehor"}, {178, "centrelinehorfront"}, {179, "centrelinehorback"},
    {180, "centrelinedist"}, {181, "centrelinewidth"}, {182, "infoshowtext"}, {183, "infotext"}, {184, "infoshownumber"},
    {185, "infofirstnumber"}, {186, "infosidesequal"}, {187, "infoshowcolors"}, {188, "infocmyk"}, {189, "infoshowdate"},
    {190, "infofont"}, {191, "infonumberfrom"}, {192, "centresheet"}, {193, "centrepage"}, {194, "infoshowname"},
    {195, "infofontsize"}, {196, "infofontstyle"}, {197, "infofontweight"}, {198, "colorbarside"}, {199, "graybarside"},
    {200, "stripside"}, {201, "infoside"}, {211, "sheetmarginleft"}, {212, "sheetmarginright"}, {213, "sheetmargintop"},
    {214, "sheetmarginbottom"}, {234, "rowgaplock"}, {235, "columngaplock"}, {236, "autoshift"}, {237, "limitbleed"},
    {238, "limitbleedval"}, {243, "scalenpfill"}, {244, "nonpropscale"}, {245, "crossfold"}, {249, "subtype"},
    {250, "autgaps"}, {251, "autorotation"}, {252, "autorotation"}, {254, "centregaps"}, {255, "forcebleed"},
    {256, "posautobleed"}, {268, "custpdfon"}, {269, "custpdfcommon"}, {270, "custpdfdistx"}, {271, "custpdfdisty"},
    {272, "custpdfcorner"}, {273, "cutmarkon"}, {274, "cutmarkcommon"}, {275, "cutmarkdistx"}, {276, "cutmarkdisty"},
    {277, "cutmarkwidth"}, {278, "cutmarkheight"}, {279, "cutmarkblack"}, {280, "cutmarkcorner"}, {281, "custpdfmirror"},
    {282, "cutmarkonback"}, {323, "custmarkson"}, {328, "autosheetorientation"}, {330, "lastcolumnwidth"}, {331, "lastrowheight"},
    {332, "lastrowgap"}, {333, "lastrowgaplock"}, {334, "lastcolumngap"}, {335, "lastcolumngaplock"}, {336, "firstpage"},
    {337, "filldirection"}, {338, "workturn"}, {346, "sheetrotatenonprint"}, {347, "sheetorigrot"}, {348, "sheetnonprint"},
    {349, "triminside"}, {350, "identback"}, {351, "identbackno"}, {352, "cutmarktype"}, {353, "rotateback"},
    {354, "rotatefront"}, {355, "croppages"}, {358, "filename"}, {360, "recdelim"}, {361, "fielddelim"},
    {362, "ignorefirst"}, {363, "repeatmode"}, {367, "defaultdir"}, {370, "infoonlyspot"}, {393, "ignoreempty"},
    {397, "cor"}, {398, "corbackequal"}, {399, "coradvanced"}, {400, "corshiftxfront"}, {401, "corshiftyfront"},
    {402, "corshiftxback"}, {403, "corshiftyback"}, {404, "corrotfront"}, {405, "corrotback"}, {406, "corscalexfront"},
    {407, "corscaleyfront"}, {408, "corscalexback"}, {409, "corscaleyback"}, {410, "corskewxfront"}, {411, "corskewyfront"},
    {412, "corskewxback"}, {413, "corskewyback"}, {414, "corrotbackcal"}, {415, "corrotfrontcal"}, {416, "corsheetwidth"},
    {417, "corsheetheight"}, {418, "corname"}, {419, "corunits"}, {421, "autorot"}, {422, "autorotportrait"},
    {423, "autorotrevback"}, {424, "corvalidback"}, {425, "impocutstack"}, {462, "commonwhitemargin"}, {463, "trimwhitemargin"},
    {464, "centrewhitemargin"}, {465, "bleedwhitemargin"}, {466, "regwhitemargin"}, {467, "inwhitemargin"}, {468, "centrelinewhitemargin"},
    {469, "commonshowon"}, {470, "trimshowon"}, {471, "centreshowon"}, {472, "bleedshowon"}, {473, "regshowon"},
    {474, "inshowon"}, {475, "centrelinevertshowon"}, {476, "centrelinehorshowon"}, {477, "infoshowon"}, {478, "foldedtogether"},
    {479, "foldedtogethercount"}, {480, "plate"}, {481, "platewidth"}, {482, "plateheight"}, {483, "platemarginleft"},
    {484, "platemarginright"}, {485, "platemargintop"}, {486, "platemarginbottom"}, {487, "platex"}, {488, "platey"},
    {489, "sheetname"}, {490, "platename"}, {491, "split"}, {492, "splitfb"}, {493, "plateidentshift"},
    {495, "autocutter"}, {496, "reversesheet"}, {497, "reverseside"}, {498, "commoncolumnwidth"}, {499, "commonrowheight"},
    {500, "commoncolumngap"}, {501, "commonrowgap"}, {502, "identbacknr"}, {503, "namesinfirstrow"}, {509, "perfector"},
    {510, "splitsheets"}, {511, "splitnumber"}, {512, "splitfrontsuffix"}, {513, "splitbacksuffix"}, {514, "splitadd"},
    {515, "delete"}, {516, "repeatfrombegin"}, {527, "plateassheet"}, {528, "freemode"}, {529, "posnumberfreemode"},
    {530, "setbleedleft"}, {531, "setbleedright"}, {532, "setbleedtop"}, {533, "setbleedbottom"}, {534, "indist"},
    {535, "thicknessscale"}, {536, "setbleedbox"}, {537, "enablesheetalign"}, {538, "shiftposfreemode"}, {539, "setbleedactive"},
    {542, "posrotback180"},
    {560, "forimpositionorder"}, {561, "reversegroup"}, {563, "layer"},
};

// Block tags (0x80000000 + n) with a name, by n. Every other block, among
// them colours and custom marks, is left out of XML files whole.
constexpr TagName BlockTagNames[] = {
    {0x01, "common"}, {0x02, "imposition"}, {0x03, "positionparam"}, {0x04, "positionlayout"},
    {0x05, "pages"}, {0x06, "page"}, {0x09, "listofpagesgroups"}, {0x0A, "impoparam"},
    {0x0B, "impolayout"}, {0x0C, "marks"}, {0x13, "datafile"},
    {0x17, "exportoptions"},
};

// The position of a word is the number that PageListWordIndex returns, so changing the order
// changes what callers get. A further word needs a higher PageListWordCount too, otherwise the
// array does not compile.
constexpr const char* PageListWordTable[PageListWordCount] = {
    "", "page", "repeatpages", "reversepages", "restart", "setpagenumber", "repeatpagesx",
};

// Covers both arrays at once. It counts as done only when FillTables has returned normally, and a
// thread that passes it sees the finished arrays.
std::once_flag TablesBuilt;
wxArrayString ElementNames;
wxArrayString ListWords;
// XmlElementName returns a reference, so its answer for a tag without a slot must be an object
// that outlives the call.
const wxString EmptyName;

// Must run through TablesBuilt only: it empties and refills arrays to which other functions hand
// out references.
void FillTables()
{
    // If a run ends in an exception, call_once lets the next caller run it again. Clearing first
    // keeps the words of a broken run from staying in front and shifting the indexes.
    ListWords.Clear();
    for (const char* word : PageListWordTable)
        ListWords.Add(wxString::FromAscii(word));

    ElementNames.Clear();
    // Creates all 596 slots empty in one step, because the loops below assign by index and an
    // index must exist before it can be assigned.
    ElementNames.Add(wxString(), XmlElementNameCount);
    // Tags here must stay below 564, as the largest one, 563, does. A tag 565 would land in the
    // slot of block 1.
    for (const TagName& entry : ValueTagNames)
        ElementNames[entry.tag] = wxString::FromAscii(entry.name);
    // Block names follow the value names: n = 0x17 is 23, so "exportoptions" goes to slot 564 + 23
    // = 587.
    for (const TagName& entry : BlockTagNames)
        ElementNames[XmlValueTagCount + entry.tag] = wxString::FromAscii(entry.name);
}
} // namespace

// The sign tells the two kinds apart, since the block bit is the top bit of the integer and makes
// every block tag negative. For example, 0x80000013 has n = 19 and gets slot 583, while 0x80000020
// has n = 32, one past the last block slot, and gives -1.
int TagToNameIndex(int tag)
{
    if (tag >= 0)
        return tag < XmlValueTagCount ? tag : -1;
    // The work is done unsigned so that clearing the top bit leaves plain n. n can be as large as
    // 0x7FFFFFFF, so it is compared with 32 before 564 is added; the sum then cannot overflow.
    const uint32_t low = static_cast<uint32_t>(tag) & ~DataFile::BlockTagBit;
    return low < static_cast<uint32_t>(XmlBlockTagCount) ? XmlValueTagCount + static_cast<int>(low) : -1;
}

void BuildXmlElementNames()
{
    // A thread that arrives while another one is filling the arrays waits here until they are
    // complete. Later calls cost little more than a test of the flag.
    std::call_once(TablesBuilt, FillTables);
}

// The reference stays valid and its contents stay the same, since nothing changes the array after
// it is filled. An index of -1 from TagToNameIndex must be sorted out before it is used here.
const wxArrayString& XmlElementNames()
{
    BuildXmlElementNames();
    return ElementNames;
}

// An empty result has two sources: a tag outside the slots, such as 564, gets EmptyName, and a tag
// whose slot holds no name, such as 6, gets the empty string from the table.
const wxString& XmlElementName(int tag)
{
    const int index = TagToNameIndex(tag);
    return index < 0 ? EmptyName : XmlElementNames()[index];
}

// Compares the name with each slot in turn, so the tags come out in slot order with value tags
// before block tags. "scaleval", for example, gives 72 and then 96. Each call walks all 596 slots
// and builds a new vector, which matters when it is called in a loop.
std::vector<int> XmlTagsForName(const wxString& name)
{
    std::vector<int> tags;
    // Without this test an empty name would equal every unused slot, and the caller would get all
    // the tags that have no name.
    if (name.empty())
        return tags;
    const wxArrayString& names = XmlElementNames();
    for (int index = 0; index < XmlElementNameCount; ++index)
    {
        if (names[index] != name)
            continue;
        // Undoes TagToNameIndex. Slot 576 is 576 - 564 = 12, which with the block bit becomes
        // 0x8000000C, the tag of "marks"; as an int it is negative, like every block tag.
        if (index < XmlValueTagCount)
            tags.push_back(index);
        else
            tags.push_back(static_cast<int>(DataFile::BlockTagBit | static_cast<uint32_t>(index - XmlValueTagCount)));
    }
    return tags;
}

const wxArrayString& PageListWords()
{
    BuildXmlElementNames();
    return ListWords;
}

// The search starts at 1, so an empty name falls through to 0 like an unknown one instead of
// matching the empty word. "repeatpages" gives 2.
int PageListWordIndex(const wxString& name)
{
    const wxArrayString& words = PageListWords();
    for (int index = 1; index < PageListWordCount; ++index)
        if (words[index] == name)
            return index;
    return 0;
}
