/*
 * Checks the cache of fonts, which is keyed by face name and flags, and the services built on it:
 * replacing characters a face lacks, outlines and their widths. Both GetCachedFont and
 * ReplaceMissingGlyphs add an entry for a face they have not met, and TrimFontCache drops old ones
 * in bulk. The cache is shared by the whole program and its threads, so the fixture empties it
 * around each test. The last test has several threads look up, add and trim at the same time.
 */
#include "test_TextGui.h"

#include "FontCache.h"
#include "TextAttr.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{

wxString Utf8(const char* text)
{
    return wxString::FromUTF8(text);
}

const char* const Ideograph = "\xE4\xB8\xAD";    // U+4E2D
const char* const SquaredTimes = "\xE2\x8A\xA0"; // U+22A0
const char* const WhiteSquare = "\xE2\x96\xA1";  // U+25A1

// Tests that count entries need to start from an empty cache, and must not leave made-up face
// names behind for other tests in the same program.
class FontCacheTest : public testing::Test
{
protected:
    void SetUp() override { ClearFontCache(); }
    void TearDown() override { ClearFontCache(); }
};

} // namespace

TEST_F(FontCacheTest, MissingGlyphsBecomeTheFacesFallback)
{
    struct Case
    {
        const char* face;
        int flags;
        wxString text;
        wxString expected;
    };
    const wxString ideograph = Utf8(Ideograph);
    // A missing character is replaced one for one, so the text keeps its length and the positions
    // of runs in it stay valid. In the second case the ideograph at index 1 turns into U+22A0 and
    // B stays at index 2.
    const Case cases[] = {
        {"DejaVu Sans", 0, wxS("Plain text, 12%"), wxS("Plain text, 12%")},
        {"DejaVu Sans", 0, wxS("A") + ideograph + wxS("B"),
         wxS("A") + Utf8(SquaredTimes) + wxS("B")},
        {"DejaVu Sans", FontFlagBold | FontFlagItalic, ideograph, Utf8(SquaredTimes)},
        // The CJK face has the ideograph but not U+22A0, whose place its
        // own first candidate, U+25A1, takes.
        {"WenQuanYi Zen Hei", 0, ideograph + Utf8(SquaredTimes), ideograph + Utf8(WhiteSquare)},
        // An unknown face draws in the default face, and so tests against it.
        {"No Such Face Anywhere", 0, wxS("A") + ideograph, wxS("A") + Utf8(SquaredTimes)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.face);
        // A copy, because the replacement changes the string in place.
        wxString text = c.text;
        ReplaceMissingGlyphs(text, wxString::FromUTF8(c.face), c.flags);
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(FontCacheTest, FallbackCandidatesInOrder)
{
    struct Case
    {
        std::vector<unsigned> has;
        unsigned expected;
    };
    // The characters a face has do not decide by their value or by the order they were added, but
    // by a fixed ranking. '?' wins over the lower '#', while U+22A0 wins over the higher U+25A0,
    // and 'A' is passed over in favour of both. Where no candidate is present, a space is the
    // result.
    const Case cases[] = {
        {{}, ' '},
        {{'#'}, '#'},
        {{'#', '?', 'A'}, '?'},
        {{0x2022, 0xFFFD, '-'}, 0xFFFD},
        {{0x25A0, 0x22A0}, 0x22A0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        GlyphCoverage coverage;
        for (unsigned ch : c.has)
            coverage.AddChar(ch);
        EXPECT_EQ(FindFallbackGlyph(coverage).GetValue(), c.expected);
    }
}

TEST_F(FontCacheTest, CachedFontsCarryTheirFallback)
{
    FontKey key(wxS("DejaVu Sans"), FontFlagBold);
    const wxFont font = GetCachedFont(key);
    ASSERT_TRUE(font.IsOk());
    EXPECT_EQ(font.GetPointSize(), 10);
    EXPECT_EQ(FontFlagsOf(font), FontFlagBold);
    // The key comes back from the lookup with the fallback glyph of its face filled in, so a
    // caller need not search for it again.
    EXPECT_EQ(key.fallbackGlyph, 0x22A0);
    EXPECT_TRUE(IsFontCached(wxS("DejaVu Sans"), FontFlagBold));
    // The flags are part of the key: loading the bold font does not make the plain one count as
    // cached.
    EXPECT_FALSE(IsFontCached(wxS("DejaVu Sans"), 0));

    EXPECT_TRUE(FontHasGlyph(font, 'A'));
    EXPECT_FALSE(FontHasGlyph(font, 0x4E2D));

    Canvas canvas(10, 10);
    canvas.Dc().SetFont(
        MakeCodedFont(12.0, false, FontWeightNormal, FontStyleNormal, wxS("WenQuanYi Zen Hei")));
    // This overload works from the font selected in the device context. The face lacks U+22A0, so
    // the result is the first candidate it does have.
    EXPECT_EQ(FindFallbackGlyph(canvas.Dc()).GetValue(), 0x25A1u);

    // An unknown face still gives a usable font.
    FontKey unknown(wxS("No Such Face Anywhere"), 0);
    EXPECT_TRUE(GetCachedFont(unknown).IsOk());
    EXPECT_EQ(unknown.fallbackGlyph, 0x22A0);
}

TEST_F(FontCacheTest, KeysOrderByFaceThenFlags)
{
    // The face decides before the flags are looked at, so the larger flags on the left do not
    // matter.
    EXPECT_TRUE(FontKey(wxS("Abc"), 9) < FontKey(wxS("Abd"), 0));
    EXPECT_TRUE(FontKey(wxS("Ab"), 9) < FontKey(wxS("Abc"), 0));
    EXPECT_TRUE(FontKey(wxS("Abc"), 1) < FontKey(wxS("Abc"), 8));
    // Equal keys must not come before each other; an ordered container would otherwise treat them
    // as two different entries.
    EXPECT_FALSE(FontKey(wxS("Abc"), 8) < FontKey(wxS("Abc"), 8));
    // Code units, not letters: upper case sorts first.
    EXPECT_TRUE(FontKey(wxS("Zeta"), 0) < FontKey(wxS("alpha"), 0));
}

TEST_F(FontCacheTest, TrimDropsTheLeastRecentlyUsed)
{
    wxString scratch;
    // Runs to 100 inclusive, which makes 101 entries, one more than the cache keeps without
    // trimming. The faces need not exist, since asking for an unknown name adds an entry as well.
    for (int i = 0; i <= 100; ++i)
    {
        scratch = wxS("x");
        ReplaceMissingGlyphs(scratch, wxString::Format(wxS("Face%d"), i), 0);
    }
    ASSERT_EQ(GetFontCacheCount(), 101u);
    // Using the first five again makes them the most recent.
    for (int i = 0; i < 5; ++i)
    {
        FontKey key(wxString::Format(wxS("Face%d"), i), 0);
        GetCachedFont(key);
    }
    TrimFontCache();
    // Of the 101 entries, the 80 unused for longest go, which leaves 21.
    EXPECT_EQ(GetFontCacheCount(), 21u);
    for (int i = 0; i <= 100; ++i)
    {
        // Faces 0 to 4 were used last and stay. The 80 dropped are 5 to 84, and the remaining 16,
        // from 85 to 100, stay as well.
        const bool kept = i < 5 || i >= 85;
        EXPECT_EQ(IsFontCached(wxString::Format(wxS("Face%d"), i), 0), kept) << i;
    }

    // At 100 entries or fewer nothing goes.
    ClearFontCache();
    for (int i = 0; i < 100; ++i)
        ReplaceMissingGlyphs(scratch, wxString::Format(wxS("Face%d"), i), 0);
    TrimFontCache();
    EXPECT_EQ(GetFontCacheCount(), 100u);
}

TEST_F(FontCacheTest, OutlinesMatchTheToolkitsText)
{
    const wxString face = wxS("DejaVu Sans");
    TextOutline outline;
    ASSERT_TRUE(GetTextOutline(face, 0, 50.0, wxS("H"), outline));
    ASSERT_FALSE(outline.steps.empty());
    EXPECT_EQ(outline.steps.front().kind, OutlineStep::Move);
    EXPECT_EQ(outline.steps.back().kind, OutlineStep::Close);
    // "H" stands on the baseline, below the top of the line.
    double top = 1e9;
    // Coordinates grow downwards from the top of the line, so the lowest point has the largest y.
    // Both extremes start far outside the glyph and are replaced by the first point met.
    double bottom = -1e9;
    for (const OutlineStep& step : outline.steps)
    {
        // A closing step has no point of its own, so its coordinates must not be read.
        if (step.kind == OutlineStep::Close)
            continue;
        top = std::min(top, step.y[0]);
        bottom = std::max(bottom, step.y[0]);
    }
    EXPECT_NEAR(bottom, outline.ascent, 0.5);
    EXPECT_GT(top, 0.0);

    // The advance agrees with the toolkit's own measure at the same em.
    Canvas canvas(10, 10);
    // The size is an em in pixels while a font is made in points, so the resolution of the context
    // is needed. At 96 dpi an em of 50 pixels is 37.5 points.
    canvas.Dc().SetFont(
        MakeEmFont(50.0, canvas.Dc().GetPPI().y, FontWeightNormal, FontStyleNormal, face));
    const double toolkit = canvas.Dc().GetTextExtent(wxS("Hello world")).x;
    // The toolkit may round the advance of each letter to whole pixels, hence the wide tolerance
    // over eleven characters.
    EXPECT_NEAR(MeasureOutlineWidth(face, 0, 50.0, wxS("Hello world")), toolkit, 3.0);

    // Bold outlines are wider; an empty text has no width.
    EXPECT_GT(MeasureOutlineWidth(face, FontFlagBold, 50.0, wxS("Hello")),
              MeasureOutlineWidth(face, 0, 50.0, wxS("Hello")));
    EXPECT_DOUBLE_EQ(MeasureOutlineWidth(face, 0, 50.0, wxString()), 0.0);
}

TEST_F(FontCacheTest, WorkerThreadsMeasureAndTestGlyphsAtOnce)
{
    const wxString mixed = wxS("Mixed ") + Utf8(Ideograph);
    const wxString faces[] = {wxS("DejaVu Sans"), wxS("DejaVu Serif"), wxS("WenQuanYi Zen Hei")};
    std::vector<wxString> expectedText;
    std::vector<double> expectedWidth;
    // The expected results are computed before any thread starts, so they come from undisturbed
    // calls.
    for (const wxString& face : faces)
    {
        wxString text = mixed;
        ReplaceMissingGlyphs(text, face, 0);
        expectedText.push_back(text);
        expectedWidth.push_back(MeasureOutlineWidth(face, 0, 24.0, wxS("Measure me")));
    }

    // Workers count failures here, and the one check on the count is made in the main thread after
    // they have been joined.
    std::atomic<int> failures{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 6; ++t)
    {
        workers.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 150; ++i)
                {
                    // The offset by the thread number spreads the six workers over the three
                    // faces, so that at one moment some may share an entry while others use
                    // different ones.
                    const std::size_t f = static_cast<std::size_t>(i + t) % 3;
                    wxString text = mixed;
                    ReplaceMissingGlyphs(text, faces[f], 0);
                    if (text != expectedText[f])
                        ++failures;
                    // Compared exactly on purpose: the same computation gives the same bits, and a
                    // difference would mean that another thread had changed data in use.
                    if (MeasureOutlineWidth(faces[f], 0, 24.0, wxS("Measure me")) !=
                        expectedWidth[f])
                        ++failures;
                    // Unknown faces fill the cache past its limit, so that the
                    // trimming below really drops entries others look up.
                    wxString scratch = wxS("q");
                    // Thread and round make each name new, so the workers add up to 900 entries
                    // between them.
                    ReplaceMissingGlyphs(scratch, wxString::Format(wxS("Busy%d-%d"), t, i), 0);
                    if (scratch != wxS("q"))
                        ++failures;
                }
            });
    }
    std::thread trimmer(
        [&]
        {
            while (!stop.load())
                TrimFontCache();
        });
    // The workers are joined before the trimmer is told to stop, so trimming goes on for as long
    // as they run.
    for (std::thread& worker : workers)
        worker.join();
    stop.store(true);
    trimmer.join();
    EXPECT_EQ(failures.load(), 0);
    // A trim drops the 80 least recently used entries once there are more
    // than 100; the workers may have added more than 180 since the last one.
    const std::size_t before = GetFontCacheCount();
    // One call drops 80 entries and no more: 250 become 170, still above the limit, 101 become 21,
    // and 90 stay 90.
    TrimFontCache();
    EXPECT_EQ(GetFontCacheCount(), before > 100 ? before - 80 : before);
}
