/*
 * Builds a real toolbar and checks the picture, tip and number of its mode tool, whose picture is
 * a base with a label drawn on it, together with the font records that spare a later start the
 * fitting. A toolbar test goes through MakeMainToolbar, which draws the labels and stores the
 * records, then judges the pixels against the plain base and reads the stored strings directly.
 * Display scale, resolution, face matcher, language and stored records are shared by the whole
 * process, so the fixture resets most of them and small guard objects put back the rest. Whatever
 * a test changes among these must be changed before MakeMainToolbar, since labels made earlier do
 * not follow.
 */
#include "DisplayScale.h"
#include "FontGraphicsContext.h"
#include "InkBounds.h"
#include "KitTestApp.h"
#include "ModeTool.h"
#include "ModeToolFonts.h"
#include "ResourcePictures.h"
#include "TempFolder.h"
#include "TextTable.h"
#include "UConfig.h"
#include "wxRBitmap.h"
#include "wxVAuiToolBar.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The texts the fixture loads once for the process, and the ones LanguageOverride goes back to.
const wxString EnglishFile = wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng");

// Stands in for the real screen, so that the resolution field of the records is 96 on every
// machine and the literal values below match.
int Dpi96()
{
    return 96;
}
// A second resolution, at which records written at 96 no longer match.
int Dpi120()
{
    return 120;
}

// The "/FType" group as it is stored.
std::map<wxString, wxString> StoredRecords()
{
    std::map<wxString, wxString> records;
    // Reads the group directly and not through ReadFontDispCache, so that entries the cache code
    // would pass over, such as one under a key that is no number, still appear in the map.
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.SetPath("/FType");
    wxString key;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(key, cookie); more; more = config.GetNextEntry(key, cookie))
    {
        wxString value;
        config.ReadString(key, &value);
        records[key] = value;
    }
    return records;
}

// Writes the value as it is, with no check of key or content, which lets a test plant altered or
// odd records before the next toolbar is made.
void StoreRecord(const wxString& key, const wxString& value)
{
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.SetPath("/FType");
    config.WriteString(key, value);
}

// With the group gone the next toolbar has nothing to draw from and must fit its fonts anew.
void ClearRecords()
{
    UConfig config(ConfigAppName, ConfigVendorName, wxString());
    config.DeleteGroup("/FType");
}

// The face a stored value names.
wxString FaceOf(const wxString& value)
{
    // The text between the first two quotes: 1;96;A;S;E;SF;EF;"Arial";92;... gives Arial. The mode
    // names stand before the face, so this holds as long as none of them has a quote. A value
    // without quotes gives an empty string.
    return value.AfterFirst('"').BeforeFirst('"');
}

wxImage ImageOf(const wxBitmap& bitmap)
{
    return bitmap.ConvertToImage();
}

// The base picture at the size the display scale asks for.
wxImage BaseImage(const wxString& name)
{
    wxBitmap picture;
    // The density is asked at the time of the call, so a base must be loaded while the same
    // display scale is in force as when the labelled picture was made; otherwise the two sizes
    // differ.
    EXPECT_TRUE(LoadResourcePicture(name, IsHighDensityDisplay(), picture)) << name;
    return picture.ConvertToImage();
}

// A pixel as it shows on a white toolbar: its alpha laid over white.
struct Rgb
{
    // Ints and not bytes, so that differences between two pixels can go negative.
    int r, g, b;
};
Rgb OnWhite(const wxImage& image, int x, int y)
{
    // A picture without an alpha channel counts as opaque.
    const int a = image.HasAlpha() ? image.GetAlpha(x, y) : 255;
    // Black at alpha 128 gives (0 * 128 + 255 * 127) / 255 = 127. At alpha 0 the result is 255
    // whatever the colour, so two fully transparent pixels compare as equal even if their hidden
    // colours differ.
    auto over = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
    return {over(image.GetRed(x, y)), over(image.GetGreen(x, y)), over(image.GetBlue(x, y))};
}
// The display scale kept for the process, set for a test and put back.
class DisplayScaleFor
{
public:
    // The old scale is saved before the new one is set, and the destructor puts it back even when
    // a failed ASSERT leaves the test early.
    explicit DisplayScaleFor(double scale) : kept(DisplayScaleCache.load()) { DisplayScaleCache = scale; }
    ~DisplayScaleFor() { DisplayScaleCache = kept; }
    // A copy would write the kept scale back a second time, at the end of its own life.
    DisplayScaleFor(const DisplayScaleFor&) = delete;
    DisplayScaleFor& operator=(const DisplayScaleFor&) = delete;

private:
    double kept;
};

// OnWhite yields values from 0 to 255, so the casts to bytes lose nothing.
bool Ink(const Rgb& p)
{
    return IsInkPixel(static_cast<unsigned char>(p.r), static_cast<unsigned char>(p.g),
                      static_cast<unsigned char>(p.b));
}

// Copying a picture through the toolkit may move a channel by a step or
// two where it is partly transparent; a label moves it by far more.
bool Differs(const Rgb& p, const Rgb& q)
{
    // Each channel is judged by itself: a step of 8 still counts as equal, a step of 9 in one
    // channel is enough to differ.
    return std::abs(p.r - q.r) > 8 || std::abs(p.g - q.g) > 8 || std::abs(p.b - q.b) > 8;
}

// Where a label changed its base picture.
struct LabelInk
{
    int changed = 0;      // pixels that differ from the base
    int inked = 0;        // of those, pixels dark enough to count as ink
    int outside = 0;      // changed pixels outside the label area
    int notBlue = 0;      // ink pixels whose blue does not dominate
    wxRect inkBounds;     // the ink pixels' rectangle
};
// Both pictures are laid over white and compared pixel by pixel. Faint edge pixels of a letter
// count as changed, and as outside if they leave the area, but only dark ones count as ink. A
// label that spills over its area by a soft edge is therefore still noticed.
LabelInk CompareWithBase(const wxImage& drawn, const wxImage& base, const wxRect& area)
{
    LabelInk result;
    EXPECT_EQ(drawn.GetSize(), base.GetSize());
    for (int y = 0; y < drawn.GetHeight(); ++y)
        for (int x = 0; x < drawn.GetWidth(); ++x)
        {
            const Rgb d = OnWhite(drawn, x, y);
            const Rgb b = OnWhite(base, x, y);
            if (!Differs(d, b))
                continue;
            ++result.changed;
            if (!area.Contains(x, y))
                ++result.outside;
            // A pixel already dark in the base belongs to the outline, so it is not taken for
            // label ink.
            if (Ink(d) && !Ink(b))
            {
                ++result.inked;
                // Blue must be strictly the largest channel: a grey of 80, 80, 80 counts as not
                // blue, 0, 0, 200 as blue.
                if (d.b <= d.r || d.b <= d.g)
                    ++result.notBlue;
                // The first ink pixel starts the rectangle and later ones widen it: pixels at (3,
                // 2) and (7, 5) give x 3, y 2, width 5, height 4.
                result.inkBounds = result.inkBounds.IsEmpty() ? wxRect(x, y, 1, 1)
                                                              : result.inkBounds.Union(wxRect(x, y, 1, 1));
            }
        }
    return result;
}

using Texts = std::vector<std::pair<std::string, std::string>>;

// A language file over English: the keys given take other texts.
class LanguageOverride
{
public:
    // Needs the text table that the fixture's SetUp builds. A toolbar made before keeps the labels
    // it was drawn with, so the override has to exist before MakeMainToolbar is called.
    explicit LanguageOverride(const Texts& texts)
    {
        const std::string path = (folder.Path() + "/VorlexXX.lng").ToStdString();
        std::ofstream out(path);
        out << "[lang=Test]\n";
        for (const auto& text : texts)
            out << text.first << "=" << text.second << "\n";
        // Closed before loading, since the lines may still sit in the stream's buffer until then.
        out.close();
        EXPECT_TRUE(LoadLanguageFile(wxString::FromUTF8(path), true));
    }
    // Loading the English file again replaces the overridden texts, so the tests that follow see
    // the usual names.
    ~LanguageOverride() { LoadLanguageFile(EnglishFile, false); }

private:
    TempFolder folder{"vlxmodelang"};
};

// Gives each test the same start: 96 dpi, English texts, no stored records, the default face
// matcher and a new frame. The display scale is not reset here; a test that changes it uses
// DisplayScaleFor.
class ModeToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Shared by all tests of the process, so the texts are loaded once. It is set only after
        // the load succeeded, so after a failure the next test tries again.
        static bool texts = false;
        if (!texts)
        {
            BuildTextTable();
            ASSERT_TRUE(LoadLanguageFile(EnglishFile, false));
            texts = true;
        }
        SetScreenDpiSource(&Dpi96);
        // The resolution read earlier is kept, so each change of the source is followed by this
        // call; without it the old number would stay in use.
        ClearScreenDpiY();
        SetFontFamilyMatcher(nullptr);
        ClearRecords();
        frame = new wxFrame(nullptr, wxID_ANY, "mode tool", wxDefaultPosition, wxSize(800, 200));
    }
    void TearDown() override
    {
        SetFontFamilyMatcher(nullptr);
        SetScreenDpiSource(nullptr);
        ClearScreenDpiY();
        frame->Destroy();
        // Destroying a frame only queues its deletion. The yield lets it happen now, while
        // editMode, whose address the toolbar was given, still exists.
        wxYield();
        ClearRecords();
    }

    // The main toolbar as the main window makes it, with the mode tool
    // between a few others.
    wxVAuiToolBar* MakeMainToolbar(int mode = 4)
    {
        // A test may call this several times. The old toolbar goes first, so items and pictures
        // reached through it must be fetched again from the new one.
        if (bar)
            bar->Destroy();
        bar = new wxVAuiToolBar(frame, 7420, nullptr, nullptr, &editMode);
        wxRBitmap select("IDB_MAIN");
        wxRBitmap modeBase("IDB_MODEA");
        wxRBitmap help("IDB_LUPAX");
        bar->AddTool(4002, "Select", select, "Select tip", 2, 6);
        bar->AddTool(4006, GetTextForKey("TOOL/QUICK"), modeBase, GetTextForKey("TOOL/QUICKTIP"), 0, 0xffff);
        bar->AddTool(4009, "Help", help, "Help tip", 0, 0xffff);
        // Comes last because the tools must be recorded before the mode is set: the call rebuilds
        // the shown tools from them.
        bar->SetToolMode(mode, 0);
        return bar;
    }

    // Null when the user hid the tool. A rebuild makes a new item, so the result must not be kept
    // across one.
    wxAuiToolBarItem* ModeToolItem() const { return bar->FindTool(4006); }

    wxFrame* frame = nullptr;
    // The frame owns it. A test that destroys it must also set this to null, or the next
    // MakeMainToolbar would destroy it again.
    wxVAuiToolBar* bar = nullptr;
    EditMode editMode;
};

// Different sizes are never the same; otherwise the first pixel that differs by more than the
// tolerance of Differs ends the search.
bool SameImage(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
        {
            if (Differs(OnWhite(a, x, y), OnWhite(b, x, y)))
                return false;
        }
    return true;
}

// ---------------------------------------------------------------------------
// The three bases

TEST_F(ModeToolTest, BasesLeaveTheLabelAreaWhiteAndDifferInOutlineAndColour)
{
    for (double scale : {1.0, 2.0})
    {
        SCOPED_TRACE(scale);
        // Set for one round of the loop and before the area, the size and the bases are asked for,
        // as all of them depend on it.
        const DisplayScaleFor displayScale(scale);
        const wxRect area = ModeLabelArea();
        const wxSize size = ModeBaseSize();
        std::vector<wxImage> bases;
        std::vector<Rgb> outlines;
        for (const char* name : {"IDB_MODEA", "IDB_MODES", "IDB_MODEE"})
        {
            SCOPED_TRACE(name);
            const wxImage base = BaseImage(name);
            ASSERT_EQ(base.GetSize(), size);
            // GetBottom and GetRight name the last row and column inside the rectangle, hence the
            // + 1: an area at y 3 with height 9 has its bottom at 11 and the loop covers rows 3 to
            // 11.
            for (int y = area.y; y < area.GetBottom() + 1; ++y)
                for (int x = area.x; x < area.GetRight() + 1; ++x)
                {
                    const Rgb p = OnWhite(base, x, y);
                    ASSERT_TRUE(p.r == 255 && p.g == 255 && p.b == 255)
                        << x << "," << y << ": " << p.r << " " << p.g << " " << p.b;
                    // Over white a transparent pixel looks white too, so the alpha needs a check
                    // of its own: the area must be opaque as well as white.
                    ASSERT_EQ(base.GetAlpha(x, y), 255) << x << "," << y;
                }
            // The left edge in the middle of the label rows is the outline.
            outlines.push_back(OnWhite(base, 0, area.y + area.height / 2));
            bases.push_back(base);
        }
        for (size_t i = 0; i < bases.size(); ++i)
            for (size_t j = i + 1; j < bases.size(); ++j)
            {
                EXPECT_FALSE(SameImage(bases[i], bases[j])) << i << " and " << j;
                const Rgb& a = outlines[i];
                const Rgb& b = outlines[j];
                // The differences are summed over the channels: 20 in each makes 60 and is not
                // enough, while 200, 0, 0 against 0, 0, 200 makes 400.
                EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 60)
                    << "outline colours of " << i << " and " << j;
            }
        // The outlines differ in shape too: the corners.
        const Rgb standardCorner = OnWhite(bases[1], 0, 0);
        // The indices follow the list of names above: 0 is IDB_MODEA, 1 IDB_MODES, 2 IDB_MODEE.
        const Rgb automaticCorner = OnWhite(bases[0], 0, 0);
        const Rgb expertCorner = OnWhite(bases[2], 0, 0);
        EXPECT_TRUE(Ink(standardCorner)) << "a square corner";
        EXPECT_FALSE(Ink(automaticCorner)) << "a rounded corner";
        EXPECT_FALSE(Ink(expertCorner)) << "a cut corner";
    }
}

// ---------------------------------------------------------------------------
// Switching the variants

TEST_F(ModeToolTest, FiveVariantsByDisplayModeAndFreeFlagWithTipsWithoutMnemonics)
{
    // The template shows what a tip loses and gains: "&Mode: %1\tCtrl+M" becomes "Mode: Automatic
    // mode", without the ampersand, without the tab and the shortcut behind it, and with the
    // mode's own tip for %1. The second text shows that the ampersand goes from the inserted part
    // too.
    const LanguageOverride texts(Texts{{"TOOL/QUICKTIP", "&Mode: %1\tCtrl+M"},
                                  {"TOOL/MODETIP/EXPERTFREE", "E&xpert, free"}});
    MakeMainToolbar();
    const std::vector<wxBitmap>& bitmaps = bar->GetModeBitmaps();
    ASSERT_EQ(bitmaps.size(), 5u);
    struct Case
    {
        int displayMode;
        bool free;
        long variant;
        const char* tip;
    };
    // Display mode 1 has one variant whatever the free flag says. Modes 2 and 4 have two each, the
    // free one a number higher than the table one, which makes five variants in six cases.
    const Case cases[] = {
        {1, false, 0, "Mode: Automatic mode"},
        {1, true, 0, "Mode: Automatic mode"},
        {2, false, 1, "Mode: Standard mode, table layout"},
        {2, true, 2, "Mode: Standard mode, free layout"},
        {4, false, 3, "Mode: Expert mode, table layout"},
        {4, true, 4, "Mode: Expert, free"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.displayMode << (c.free ? " free" : " table"));
        // From another variant, so that every case switches.
        bar->UpdateModeTool(nullptr, c.variant == 3 ? 2 : 4, false);
        // The call before has shown variant 3, or variant 1 when the case itself expects 3, so
        // this one always has something to change.
        bar->UpdateModeTool(nullptr, c.displayMode, c.free);
        wxAuiToolBarItem* tool = ModeToolItem();
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->GetUserData(), c.variant);
        EXPECT_EQ(tool->GetShortHelp(), c.tip);
        EXPECT_TRUE(SameImage(tool->GetBitmapBundle().GetBitmap(wxDefaultSize).ConvertToImage(),
                              ImageOf(bitmaps[static_cast<size_t>(c.variant)])));
        // A rebuild starts from the recorded tools, so a new tip has to reach them and not only
        // the item on show.
        for (const ToolBarItem& item : bar->GetItems())
        {
            if (item.id == 4006)
            {
                EXPECT_EQ(item.toolTip, c.tip) << "the recorded tool keeps the tip";
            }
        }
    }
    // Two variants on the same base tell apart by their labels.
    EXPECT_FALSE(SameImage(ImageOf(bitmaps[1]), ImageOf(bitmaps[2])));
    EXPECT_FALSE(SameImage(ImageOf(bitmaps[3]), ImageOf(bitmaps[4])));

    // A display mode of no variant, and the variant shown already, change
    // nothing (a tip set meanwhile stays).
    bar->UpdateModeTool(nullptr, 4, true);
    // A marker: any switch would write its own tip over it, so finding it afterwards proves that
    // neither call touched the tool.
    ModeToolItem()->SetShortHelp("kept");
    bar->UpdateModeTool(nullptr, 3, false);
    bar->UpdateModeTool(nullptr, 4, true);
    EXPECT_EQ(ModeToolItem()->GetUserData(), 4);
    EXPECT_EQ(ModeToolItem()->GetShortHelp(), "kept");
}

TEST_F(ModeToolTest, AToolTheUserHidIsLeftAlone)
{
    MakeMainToolbar();
    for (ToolBarItem& item : bar->Items())
        if (item.id == 4006)
            item.userHidden = true;
    // The flag was set on the recorded tool only; the item on show disappears with the rebuild.
    bar->RebuildTools(nullptr, 0);
    ASSERT_EQ(ModeToolItem(), nullptr);
    const size_t count = bar->GetToolCount();
    bar->UpdateModeTool(nullptr, 2, true);
    EXPECT_EQ(bar->GetToolCount(), count);
    EXPECT_EQ(ModeToolItem(), nullptr);
    // The update-UI of the toolbar's tools goes on without it.
    wxUpdateUIEvent event(4006);
    // Called directly for the id that has no item now, so the handler has to cope with a lookup
    // that finds nothing.
    bar->OnUpdateUI(event);
    EXPECT_EQ(ModeToolItem(), nullptr);
}

TEST_F(ModeToolTest, ARebuildInTheAutomaticModeShowsTheAutomaticVariant)
{
    MakeMainToolbar(4);
    bar->UpdateModeTool(nullptr, 4, true);
    ASSERT_EQ(ModeToolItem()->GetUserData(), 4);
    // The recorded tool now carries the expert tip; the new library tool
    // would start as user data 0, which is the automatic variant's number.
    bar->SetToolMode(1, 0);
    wxAuiToolBarItem* tool = ModeToolItem();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetUserData(), 0);
    // Comparing the wanted variant with the item's user data alone would find 0 equal to 0 and
    // leave the expert tip and the plain base in place. The tip and the picture are therefore
    // checked besides the number.
    EXPECT_EQ(tool->GetShortHelp(), ModeVariantToolTip(ModeAutomatic));
    // If the two tips had the same text, the check before would pass without proving anything.
    EXPECT_NE(ModeVariantToolTip(ModeAutomatic), ModeVariantToolTip(ModeExpertFree));
    EXPECT_TRUE(SameImage(tool->GetBitmapBundle().GetBitmap(wxDefaultSize).ConvertToImage(),
                          ImageOf(bar->GetModeBitmaps()[0])));
    // An override asks for the free or the table variant whatever the job says.
    bar->SetToolMode(2, 2);
    EXPECT_EQ(ModeToolItem()->GetUserData(), ModeStandardFree);
    // The second argument decides over the free flag: 2 with mode 2 gave the free standard
    // variant, 1 with mode 4 gives the expert table variant.
    bar->SetToolMode(4, 1);
    EXPECT_EQ(ModeToolItem()->GetUserData(), ModeExpert);
}

// ---------------------------------------------------------------------------
// The labels

TEST_F(ModeToolTest, EveryLabelInksBlueInsideTheLabelAreaAtBothSizes)
{
    for (double scale : {1.0, 2.0})
    {
        SCOPED_TRACE(scale);
        const DisplayScaleFor displayScale(scale);
        // Each scale starts without records, so the labels are fitted for that scale and not drawn
        // from the round before.
        ClearRecords();
        MakeMainToolbar();
        const wxRect area = ModeLabelArea();
        const std::vector<wxBitmap>& bitmaps = bar->GetModeBitmaps();
        ASSERT_EQ(bitmaps.size(), 5u);
        int tallest = 0;
        for (int v = 0; v < ModeVariantCount; ++v)
        {
            SCOPED_TRACE(ModeVariantLabelKey(v));
            // The picture is compared with the base of its own variant, since the five variants
            // share three bases.
            const LabelInk ink = CompareWithBase(ImageOf(bitmaps[static_cast<size_t>(v)]),
                                                 BaseImage(ModeVariantBase(v)), area);
            EXPECT_GT(ink.inked, 3) << "the label shows";
            EXPECT_EQ(ink.outside, 0);
            EXPECT_EQ(ink.notBlue, 0);
            // Fitted: one pixel of room left on every side at most.
            EXPECT_LE(ink.inkBounds.width, area.width - 2);
            EXPECT_LE(ink.inkBounds.height, area.height - 2);
            // Taken over all five labels, as they share one font and a single label need not reach
            // its full height. For an area 9 high the check after the loop asks for (9 - 2) / 2 +
            // 1 = 4 of the 7 usable rows.
            tallest = std::max(tallest, ink.inkBounds.height);
        }
        // The largest size that fits, not some small one: the tallest label
        // takes most of the height.
        EXPECT_GE(tallest, (area.height - 2) / 2 + 1);
        // Gone before the display scale is put back, and set to null so that the next round does
        // not destroy it a second time.
        bar->Destroy();
        bar = nullptr;
    }
}

// The factors of the stored records by face.
std::map<wxString, double> StoredFactors()
{
    // Keyed by face, so two records of one face would fall together; three entries therefore also
    // mean three different faces.
    std::map<wxString, double> factors;
    for (const auto& record : StoredRecords())
    {
        // An empty object that Parse fills from the stored string, the face included.
        FontDisp read(wxString(), 0, 0);
        EXPECT_TRUE(read.Parse(record.second)) << record.second;
        factors[read.faceName] = read.scale;
    }
    return factors;
}

TEST_F(ModeToolTest, LabelsThatFitAtNoSizeStillDraw)
{
    MakeMainToolbar();
    // The factors of the ordinary names at the same scale and resolution serve as the yardstick
    // for the long ones below.
    const std::map<wxString, double> normal = StoredFactors();
    ASSERT_EQ(normal.size(), 3u);

    ClearRecords();
    const std::string longName(60, 'W');
    // The endings keep the five names distinct, while the sixty wide letters make each of them far
    // too long for the area.
    const LanguageOverride texts(Texts{{"TOOL/MODE/AUTO", longName},
                                       {"TOOL/MODE/STANDARD", longName + "S"},
                                       {"TOOL/MODE/EXPERT", longName + "E"},
                                       {"TOOL/MODE/STANDARDFREE", longName + "SF"},
                                       {"TOOL/MODE/EXPERTFREE", longName + "EF"}});
    MakeMainToolbar();
    const wxRect area = ModeLabelArea();
    const std::vector<wxBitmap>& bitmaps = bar->GetModeBitmaps();
    ASSERT_EQ(bitmaps.size(), 5u);
    for (int v = 0; v < ModeVariantCount; ++v)
    {
        ASSERT_TRUE(bitmaps[static_cast<size_t>(v)].IsOk());
        EXPECT_EQ(bitmaps[static_cast<size_t>(v)].GetSize(), ModeBaseSize());
        const LabelInk ink =
            CompareWithBase(ImageOf(bitmaps[static_cast<size_t>(v)]), BaseImage(ModeVariantBase(v)), area);
        EXPECT_EQ(ink.outside, 0) << "whatever shows stays in the label area";
    }
    // Measured and remembered all the same, at the smallest factor that
    // fitted: far below the factor of the short names.
    const std::map<wxString, double> tiny = StoredFactors();
    ASSERT_EQ(tiny.size(), 3u);
    for (const auto& font : tiny)
    {
        SCOPED_TRACE(font.first);
        EXPECT_GT(font.second, 0.0);
        // Compared face by face with the factor of the short names; a face missing there would
        // make at() throw.
        EXPECT_LT(font.second, normal.at(font.first) / 2);
    }
}

// ---------------------------------------------------------------------------
// The fonts

TEST(ModeToolFontPick, TallestInkThenWidestThenEarliest)
{
    // The candidates differ in their ink alone, so nothing else can decide the pick.
    auto make = [](int width, int height)
    {
        FontDisp font("f", 92, 90);
        font.inkWidth = width;
        font.inkHeight = height;
        return font;
    };
    struct Case
    {
        const char* what;
        std::vector<FontDisp> candidates;
        int best;
    };
    // Height decides first, then width, then position. An ink of 11 by 5 loses to 6 by 6 although
    // it covers more, 55 against 36, and an empty list gives -1.
    const Case cases[] = {
        {"none", {}, -1},
        {"one", {make(5, 5)}, 0},
        {"taller wins over wider", {make(11, 5), make(6, 6)}, 1},
        {"equal heights: the wider", {make(9, 7), make(10, 7), make(8, 7)}, 1},
        {"all equal: the first", {make(9, 7), make(9, 7), make(9, 7)}, 0},
        {"tallest last", {make(11, 6), make(11, 6), make(3, 7)}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickBestFontDisp(c.candidates), c.best) << c.what;
}

// The matcher tells which family the system would really use. DejaVu Sans in place of Arial Narrow
// means that the face is missing and drops it, whereas Liberation Sans for Arial still counts as
// Arial. An empty answer for every family leaves no candidate at all.
TEST_F(ModeToolTest, AMissingFaceIsDroppedAndWithoutAnyFaceThePicturesStayPlain)
{
    // fontconfig's answer as on a system without the narrow face.
    SetFontFamilyMatcher(
        [](const wxString& family, int, int)
        { return family == "Arial Narrow" ? wxString("DejaVu Sans") : wxString(family == "Arial" ? "Liberation Sans" : family); });
    MakeMainToolbar();
    const std::map<wxString, wxString> stored = StoredRecords();
    std::vector<wxString> faces;
    for (const auto& record : stored)
        faces.push_back(FaceOf(record.second));
    EXPECT_EQ(faces.size(), 2u);
    EXPECT_NE(std::find(faces.begin(), faces.end(), "Arial"), faces.end());
    EXPECT_EQ(std::find(faces.begin(), faces.end(), "Arial Narrow"), faces.end());
    const LabelInk ink = CompareWithBase(ImageOf(bar->GetModeBitmaps()[0]), BaseImage("IDB_MODEA"), ModeLabelArea());
    EXPECT_GT(ink.inked, 3);

    // No face at all: the bases without labels, nothing remembered.
    ClearRecords();
    SetFontFamilyMatcher([](const wxString&, int, int) { return wxString(); });
    MakeMainToolbar();
    for (int v = 0; v < ModeVariantCount; ++v)
        EXPECT_TRUE(SameImage(ImageOf(bar->GetModeBitmaps()[static_cast<size_t>(v)]),
                              BaseImage(ModeVariantBase(v))))
            << v;
    // Without a face nothing was measured, so there is nothing to store either.
    EXPECT_TRUE(StoredRecords().empty());
}

TEST_F(ModeToolTest, TheToolkitsGenericFaceCountsAsTheFamilyItStandsFor)
{
    MakeMainToolbar();
    const std::vector<wxString> faces = bar->ModeLabelFaces();
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_EQ(faces[0], "Arial");
    EXPECT_EQ(faces[1], "Arial Narrow");
    // The third face depends on the machine, so only its presence is checked and not its name.
    EXPECT_TRUE(IsFontFacePresent(faces[2], 92, 90)) << faces[2];
}

// Through the device context (no graphics context for the face) the height
// is whole pixels: the largest that fits, one more does not.
TEST_F(ModeToolTest, DeviceContextFittingTakesTheLargestWholeHeightThatFits)
{
    SetFontFamilyMatcher([](const wxString&, int, int) { return wxString("Nothing Here"); });
    wxMemoryDC dc;
    ModeLabelFont font;
    font.faceName = "DejaVu Sans";
    // Starts at a value other than 0, so that the 0.0 expected after the fitting must have been
    // written by it.
    double scale = 1.0;
    ModeLabelRects rects;
    const wxSize target(24, 16);
    const wxSize fitted = FitModeLabelFont(dc, scale, target, font, rects);
    // A factor of 0 means that the font is sized in whole pixels and its size stands in
    // pixelHeight.
    EXPECT_EQ(scale, 0.0);
    ASSERT_GT(font.pixelHeight, 0);
    EXPECT_LE(fitted.x, target.x);
    EXPECT_LE(fitted.y, target.y);
    // The same font one pixel taller has to overflow in at least one direction, which shows that
    // the fitting did not stop too early.
    ModeLabelFont larger = font;
    ++larger.pixelHeight;
    double again = 0.0;
    const wxSize over = MeasureModeLabels(dc, again, larger, rects);
    EXPECT_TRUE(over.x > target.x || over.y > target.y) << over.x << "x" << over.y;

    // Names longer than the area at any height: height 0.
    const std::string longName(80, 'W');
    const LanguageOverride texts(Texts{{"TOOL/MODE/EXPERTFREE", longName}});
    ModeLabelFont none;
    none.faceName = "DejaVu Sans";
    const wxSize small = FitModeLabelFont(dc, scale, wxSize(11, 7), none, rects);
    EXPECT_EQ(scale, 0.0);
    // If a height is given after all, the labels measured at it must still lie within 11 by 7.
    EXPECT_TRUE(none.pixelHeight == 0 || (small.x <= 11 && small.y <= 7))
        << none.pixelHeight << ": " << small.x << "x" << small.y;
}

// ---------------------------------------------------------------------------
// The "/FType" records

FontDisp Measured()
{
    // A complete record as a fitting would leave it, used wherever a test needs one that reads
    // back at the current resolution and with the current mode names.
    FontDisp font("Liberation Sans", 92, 90);
    font.pixelHeight = 9;
    font.pixelWidth = 4; // Pango knows no width: written as 0
    // 47/64, which a double holds exactly, so the value read back from the text can be compared
    // for equality.
    font.scale = 0.734375;
    font.inkWidth = 11;
    font.inkHeight = 6;
    font.valid = true;
    font.dirty = true;
    return font;
}

TEST_F(ModeToolTest, ARecordSurvivesAWriteAndARead)
{
    const FontDisp font = Measured();
    // In order: format 1, the resolution, the five mode names, the quoted face, 92, 90, the pixel
    // width, the pixel height, the factor and the two ink sizes. Resolution and names come from
    // the current state and not from the object, so the literal holds only at 96 dpi with the
    // English texts.
    EXPECT_EQ(font.Format(),
              "1;96;A;S;E;SF;EF;\"Liberation Sans\";92;90;0;9;0.734375;11;6;");
    std::vector<FontDisp> candidates{font};
    // No key is in use in an empty cache, so the record goes under key 0.
    FontDispCache empty;
    WriteFontDispCache(candidates, empty);
    const FontDispCache cache = ReadFontDispCache();
    ASSERT_EQ(cache.records.size(), 1u);
    const FontDisp& read = cache.records[0];
    EXPECT_TRUE(read.valid);
    EXPECT_FALSE(read.dirty);
    EXPECT_EQ(read.configKey, "0");
    // Holds although the pixel width was 4 before and is 0 now, so that width is no part of what
    // makes two fonts the same.
    EXPECT_TRUE(read.SameFont(font));
    EXPECT_EQ(read.faceName, "Liberation Sans");
    EXPECT_EQ(read.pixelWidth, 0);
    EXPECT_EQ(read.pixelHeight, 9);
    EXPECT_EQ(read.scale, 0.734375);
    EXPECT_EQ(read.inkWidth, 11);
    EXPECT_EQ(read.inkHeight, 6);
    EXPECT_EQ(cache.usedKeys, std::set<long>{0});
}

TEST_F(ModeToolTest, AValueThatDoesNotMatchOrDoesNotReadCountsAsAbsent)
{
    // The English mode names as they stand in a record; a value with any other names does not
    // match.
    const wxString texts = "A;S;E;SF;EF;";
    struct Case
    {
        const char* what;
        wxString value;
        bool valid;
        double scale;
    };
    // The factor is read leniently: "0,5" gives 0 because reading stops at the comma, and "x"
    // leaves the 1.0 that a new object starts with. A wrong format, resolution, mode name or
    // weight, an unquoted face or a missing ink height makes the whole value count as absent.
    const Case cases[] = {
        {"as written", "1;96;" + texts + "\"Face\";92;90;0;9;0.5;11;6;", true, 0.5},
        {"another format", "2;96;" + texts + "\"Face\";92;90;0;9;0.5;11;6;", false, 0},
        {"another resolution", "1;120;" + texts + "\"Face\";92;90;0;9;0.5;11;6;", false, 0},
        {"resolution not a whole number", "1;96x;" + texts + "\"Face\";92;90;0;9;0.5;11;6;", false, 0},
        {"another language", "1;96;Auto;S;E;SF;EF;\"Face\";92;90;0;9;0.5;11;6;",
         false, 0},
        {"face not quoted", "1;96;" + texts + "Face;92;90;0;9;0.5;11;6;", false, 0},
        {"face never closed", "1;96;" + texts + "\"Face;92;90;0;9;0.5;11;6;", false, 0},
        {"weight not a number", "1;96;" + texts + "\"Face\";bold;90;0;9;0.5;11;6;", false, 0},
        {"ink height missing", "1;96;" + texts + "\"Face\";92;90;0;9;0.5;11;", false, 0},
        {"factor with a comma: its leading number", "1;96;" + texts + "\"Face\";92;90;0;9;0,5;11;6;", true, 0.0},
        {"factor not a number keeps 1.0", "1;96;" + texts + "\"Face\";92;90;0;9;x;11;6;", true, 1.0},
        {"a quote inside the face", "1;96;" + texts + "\"Fa\"ce\";92;90;0;9;0.25;11;6;", true, 0.25},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new object for each case, so that no field is left over from the one before.
        FontDisp read(wxString(), 0, 0);
        EXPECT_EQ(read.Parse(c.value), c.valid);
        EXPECT_EQ(read.valid, c.valid);
        if (c.valid)
        {
            EXPECT_DOUBLE_EQ(read.scale, c.scale);
        }
    }
}

TEST_F(ModeToolTest, ARecordThatCouldNotBeReadBackIsNeverWritten)
{
    // A face name with a quote and a semicolon ends the quoted field early.
    FontDisp badFace = Measured();
    // Written out, the field becomes "Odd";Face"; and ends at the first quote followed by a
    // semicolon. The face would read as Odd, and Face would stand where the weight belongs.
    badFace.faceName = "Odd\";Face";
    EXPECT_FALSE(badFace.ReadsBack());
    // The bad record stands first, which shows that it is passed over without stopping the ones
    // after it.
    std::vector<FontDisp> candidates{badFace, Measured()};
    FontDispCache cache;
    WriteFontDispCache(candidates, cache);
    std::map<wxString, wxString> stored = StoredRecords();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(FaceOf(stored.begin()->second), "Liberation Sans");

    // Mode names with ";" cannot be read back: a start measures and writes
    // nothing, and so does every start after it.
    ClearRecords();
    const LanguageOverride texts(Texts{{"TOOL/MODE/STANDARD", "Std;table"}});
    // The font itself is fine, but each record carries the mode names, and "Std;table" splits into
    // two fields and shifts all that follow.
    EXPECT_FALSE(Measured().ReadsBack());
    MakeMainToolbar();
    EXPECT_TRUE(StoredRecords().empty());
    const LabelInk ink = CompareWithBase(ImageOf(bar->GetModeBitmaps()[1]), BaseImage("IDB_MODES"), ModeLabelArea());
    EXPECT_GT(ink.inked, 3) << "the labels are fitted and drawn all the same";
}

TEST_F(ModeToolTest, ASecondStartWithTheSameResolutionAndLanguageDrawsFromTheRecordsAndWritesNothing)
{
    MakeMainToolbar();
    const std::map<wxString, wxString> first = StoredRecords();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first.count("0") + first.count("1") + first.count("2"), 3u);
    const wxRect area = ModeLabelArea();
    // Taken before the next MakeMainToolbar, which destroys this toolbar and its pictures.
    const LabelInk fitted =
        CompareWithBase(ImageOf(bar->GetModeBitmaps()[3]), BaseImage("IDB_MODEE"), area);

    // Each record now says a smaller factor than the fitting found: a start
    // that uses the records draws smaller labels and leaves them as they are.
    std::map<wxString, wxString> changed;
    for (const auto& record : first)
    {
        FontDisp read(wxString(), 0, 0);
        ASSERT_TRUE(read.Parse(record.second));
        // The lowered factor acts as a mark. A start that fitted again would bring back the larger
        // one, in the picture as well as in the store.
        read.scale = read.scale * 0.6;
        changed[record.first] = read.Format();
        StoreRecord(record.first, changed[record.first]);
    }
    MakeMainToolbar();
    // Equal strings under equal keys show that the second start neither measured again nor rewrote
    // a record.
    EXPECT_EQ(StoredRecords(), changed);
    const LabelInk cached = CompareWithBase(ImageOf(bar->GetModeBitmaps()[3]), BaseImage("IDB_MODEE"), area);
    EXPECT_GT(cached.inked, 0);
    EXPECT_EQ(cached.outside, 0);
    EXPECT_LT(cached.inkBounds.width, fitted.inkBounds.width);
}

// The interface font size moves the display scale at the same resolution:
// records fitted for the normal label area are measured again for the
// double one, under their own keys.
TEST_F(ModeToolTest, RecordsOfTheOtherLabelSizeAreMeasuredAgainUnderTheirKeys)
{
    MakeMainToolbar();
    const std::map<wxString, wxString> normal = StoredRecords();
    ASSERT_EQ(normal.size(), 3u);
    // The resolution stays at 96, so the stored records still parse; only the size of the label
    // area tells that they no longer suit.
    const DisplayScaleFor displayScale(2.0);
    MakeMainToolbar();
    const std::map<wxString, wxString> doubled = StoredRecords();
    ASSERT_EQ(doubled.size(), 3u);
    for (const auto& record : doubled)
    {
        // Each key was there before: a font measured again replaces its own record and takes no
        // new key.
        ASSERT_TRUE(normal.count(record.first)) << record.first;
        FontDisp before(wxString(), 0, 0);
        FontDisp after(wxString(), 0, 0);
        ASSERT_TRUE(before.Parse(normal.at(record.first)));
        ASSERT_TRUE(after.Parse(record.second));
        EXPECT_EQ(after.faceName, before.faceName);
        EXPECT_GT(after.inkHeight, before.inkHeight);
    }
    const LabelInk ink = CompareWithBase(ImageOf(bar->GetModeBitmaps()[0]), BaseImage("IDB_MODEA"), ModeLabelArea());
    // More than half of the usable height is filled, so the label was really fitted to the double
    // area and not drawn at the old size.
    EXPECT_GE(ink.inkBounds.height, (ModeLabelArea().height - 2) / 2 + 1);
}

TEST_F(ModeToolTest, AfterAResolutionOrLanguageChangeNewRecordsTakeTheSmallestFreeKeys)
{
    struct Case
    {
        const char* what;
        bool newResolution;
    };
    for (const Case& c : {Case{"resolution", true}, Case{"language", false}})
    {
        SCOPED_TRACE(c.what);
        ClearRecords();
        MakeMainToolbar();
        const std::map<wxString, wxString> old = StoredRecords();
        ASSERT_EQ(old.size(), 3u);

        // Filled only in the language round. It is destroyed at the end of each round, which
        // brings the English names back before the next one stores its old records.
        std::unique_ptr<LanguageOverride> language;
        if (c.newResolution)
        {
            SetScreenDpiSource(&Dpi120);
            ClearScreenDpiY();
        }
        else
            language.reset(new LanguageOverride(Texts{{"TOOL/MODE/AUTO", "Auto"}}));
        // A record of another font that still matches holds key 1.
        FontDisp other = Measured();
        // Formatted after the change, so it carries the new resolution or the new names and still
        // matches. It takes the place of an outdated record under key 1, for a face the toolbar
        // does not use.
        other.faceName = "Other Face";
        StoreRecord("1", other.Format());
        // A key that is no number takes no place in the numbering, and the entry is left where it
        // is.
        StoreRecord("notanumber", Measured().Format());

        MakeMainToolbar();
        const std::map<wxString, wxString> now = StoredRecords();
        EXPECT_EQ(now.at("1"), other.Format()) << "the valid record stays";
        std::vector<wxString> faces;
        // The old records under 0 and 2 no longer match, so their keys are free again, while 1 is
        // held. The three faces therefore take 0, 2 and 3 in the order in which they are tried.
        for (const char* key : {"0", "2", "3"})
        {
            ASSERT_TRUE(now.count(key)) << key;
            FontDisp read(wxString(), 0, 0);
            EXPECT_TRUE(read.Parse(now.at(key))) << key << ": " << now.at(key);
            faces.push_back(read.faceName);
        }
        EXPECT_EQ(faces[0], "Arial");
        EXPECT_EQ(faces[1], "Arial Narrow");
        EXPECT_EQ(now.size(), 5u) << "0 to 3 and the one that is no number";

        // Back to 96 before the next round, whose old records must be fitted at the first
        // resolution.
        SetScreenDpiSource(&Dpi96);
        ClearScreenDpiY();
    }
}

} // namespace
