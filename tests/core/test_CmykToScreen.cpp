/*
 * Checks the conversion of CMYK inks to screen colours, through an ICC profile where one can be
 * loaded and otherwise by a polynomial. The transform is created at the first conversion that
 * needs it and then kept, whether that worked or not, until FreeCmykTransform allows a new
 * attempt. A cache in front of the conversion survives that call and carries over from test to
 * test. So the tests choose their conversion first, and those on the cache compare its size with
 * the size just before instead of expecting a fixed number.
 */
#include "Barva.h"
#include "CmykToScreen.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdlib>
#include <iterator>
#include <limits>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

namespace {

wxString ProfileFolder()
{
    return wxFileName(wxString::FromUTF8(VLX_RESOURCES_DIR), wxS("icc")).GetFullPath();
}

wxString MissingFolder()
{
    return wxFileName(wxFileName::GetTempDir(), wxS("no-such-vlx-profile-folder")).GetFullPath();
}

// The free is what makes a new folder count: once creation has been tried, setting the folder
// alone changes nothing.
void UseProfile()
{
    SetCmykProfileFolder(ProfileFolder());
    FreeCmykTransform();
}

void UsePolynomial()
{
    SetCmykProfileFolder(MissingFolder());
    FreeCmykTransform();
}

std::tuple<int, int, int> RgbOf(const wxColour& colour)
{
    return {colour.Red(), colour.Green(), colour.Blue()};
}

struct InkCase
{
    double c, m, y, k;
    int red, green, blue;
};

} // namespace

TEST(CmykToScreen, PolynomialWithoutProfile)
{
    UsePolynomial();
    // The expected values are exact, since the polynomial depends on no profile. No ink gives 254
    // in blue, not 255.
    const InkCase cases[] = {
        {0, 0, 0, 0, 255, 255, 254}, {0, 0, 0, 1, 0, 0, 0},       {1, 1, 1, 1, 0, 0, 0},
        {0, 0, 0, 0.5, 127, 127, 127}, {1, 0, 0, 0, 0, 160, 227}, {0, 1, 0, 0, 224, 5, 124},
        {0, 0, 1, 0, 255, 225, 0},
    };
    for (const InkCase& ink : cases)
    {
        SCOPED_TRACE(testing::Message() << ink.c << " " << ink.m << " " << ink.y << " " << ink.k);
        const wxColour out = ConvertCmykToScreen(Barva(ink.c, ink.m, ink.y, ink.k));
        EXPECT_EQ(RgbOf(out), std::make_tuple(ink.red, ink.green, ink.blue));
        EXPECT_EQ(out.Alpha(), 255);
    }
    // The conversions above have tried to create the transform, so this shows a failed attempt and
    // not one still to come.
    EXPECT_FALSE(IsCmykTransformReady());
}

TEST(CmykToScreen, PolynomialWhiteCountsAsWhite)
{
    UsePolynomial();
    Barva paper(wxString(), wxColour(255, 255, 254), 1.0);
    // Without this tolerance, paper converted by the polynomial would not be recognised as white.
    EXPECT_TRUE(paper.IsWhite());
    EXPECT_EQ(RgbOf(ConvertCmykToScreen(Barva(0, 0, 0, 0))), std::make_tuple(255, 255, 254));
}

TEST(CmykToScreen, PolynomialClampsInksOutOfRange)
{
    UsePolynomial();
    const wxColour below = ConvertCmykToScreen(Barva(-1, -1, -1, -1));
    const wxColour above = ConvertCmykToScreen(Barva(3, 3, 3, 3));
    // Zero inks would give 254 in blue, so the 255 here shows that negative inks are not first
    // raised to 0; it is the result that is kept within its range.
    EXPECT_EQ(RgbOf(below), std::make_tuple(255, 255, 255));
    EXPECT_EQ(RgbOf(above), std::make_tuple(0, 0, 0));
}

TEST(CmykToScreen, BlackDarkeningFactor)
{
    struct Case
    {
        float c, m, y, k, factor;
    };
    // For black alone the factor is 1 up to 0.7 and then falls to 0.7 at full black, with 0.85
    // halfway between. Other inks weaken the effect: cyan of 0.2 beside full black lifts 0.7 to
    // 0.76, and with all four inks full nothing is darkened.
    const Case cases[] = {
        {0, 0, 0, 1, 0.7f},   {0, 0, 0, 0.85f, 0.85f}, {0.2f, 0, 0, 1, 0.76f},
        {0, 0, 0, 0.7f, 1},   {0, 0, 0, 0.3f, 1},      {1, 1, 1, 1, 1},
        {0, 0.9f, 0, 0.8f, 1}, {0, 0, 0, 0, 1},
    };
    for (const Case& ink : cases)
    {
        SCOPED_TRACE(testing::Message() << ink.c << " " << ink.m << " " << ink.y << " " << ink.k);
        EXPECT_NEAR(BlackDarkeningFactor(ink.c, ink.m, ink.y, ink.k), ink.factor, 1e-5);
    }
}

TEST(CmykToScreen, ProfileGivesKnownScreenColours)
{
    UseProfile();
    // Published sRGB renderings of the FOGRA39 primaries; black is then
    // darkened by 0.7.
    const InkCase cases[] = {
        {0, 0, 0, 0, 255, 255, 255}, {1, 0, 0, 0, 0, 159, 227}, {0, 1, 0, 0, 229, 0, 126},
        {0, 0, 1, 0, 255, 237, 0},   {0, 0, 0, 1, 20, 20, 19},  {0, 0, 0, 0.5, 156, 155, 155},
    };
    for (const InkCase& ink : cases)
    {
        SCOPED_TRACE(testing::Message() << ink.c << " " << ink.m << " " << ink.y << " " << ink.k);
        const wxColour out = ConvertCmykToScreen(Barva(ink.c, ink.m, ink.y, ink.k));
        // A tolerance of 12 is used here because the figures describe the printing condition, not
        // the exact output of this profile.
        EXPECT_NEAR(out.Red(), ink.red, 12);
        EXPECT_NEAR(out.Green(), ink.green, 12);
        EXPECT_NEAR(out.Blue(), ink.blue, 12);
        EXPECT_EQ(out.Alpha(), 255);
    }
    EXPECT_TRUE(IsCmykTransformReady());
}

TEST(CmykToScreen, MissingProfileIsTriedOnceUntilFreed)
{
    UsePolynomial();
    // Yellow tells the two conversions apart: green is 225 by the polynomial and about 237 through
    // the profile.
    EXPECT_EQ(RgbOf(ConvertCmykToScreen(Barva(0, 0, 1, 0))), std::make_tuple(255, 225, 0));
    // Pointing at the profile changes nothing until the transform is freed:
    // creation is a one-time attempt.
    SetCmykProfileFolder(ProfileFolder());
    EXPECT_EQ(RgbOf(ConvertCmykToScreen(Barva(0, 0, 1, 0))), std::make_tuple(255, 225, 0));
    EXPECT_FALSE(IsCmykTransformReady());
    FreeCmykTransform();
    EXPECT_NE(RgbOf(ConvertCmykToScreen(Barva(0, 0, 1, 0))), std::make_tuple(255, 225, 0));
    EXPECT_TRUE(IsCmykTransformReady());
}

TEST(CmykToScreen, DamagedProfileFallsBackToPolynomial)
{
    const wxString folder = wxFileName::CreateTempFileName(wxS("vlxicc"));
    ASSERT_FALSE(folder.empty());
    // The call above creates a file to reserve a unique name; it must go before a folder can take
    // that name.
    wxRemoveFile(folder);
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    {
        // The inner block closes the file, so its content is on disk before the conversion tries
        // to read it.
        wxFFile junk(wxFileName(folder, CmykProfileFileName).GetFullPath(), wxS("wb"));
        ASSERT_TRUE(junk.IsOpened());
        junk.Write(wxS("this is no ICC profile"));
    }
    SetCmykProfileFolder(folder);
    FreeCmykTransform();
    EXPECT_EQ(RgbOf(ConvertCmykToScreen(Barva(1, 0, 0, 0))), std::make_tuple(0, 160, 227));
    EXPECT_FALSE(IsCmykTransformReady());
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

TEST(CmykToScreen, FreeThenConvertCreatesTransformAgain)
{
    UseProfile();
    ConvertCmykToScreen(Barva(0.1, 0.2, 0.3, 0.4));
    EXPECT_TRUE(IsCmykTransformReady());
    FreeCmykTransform();
    EXPECT_FALSE(IsCmykTransformReady());
    // No other test here uses these inks, so the cache cannot answer and has to convert, which
    // creates the transform.
    GetColourFromCmsCache(Barva(0.11, 0.22, 0.33, 0.44));
    EXPECT_TRUE(IsCmykTransformReady());
}

TEST(CmykToScreen, CacheKeysMatchWithinTolerance)
{
    UseProfile();
    const std::size_t before = CmykCacheSize();
    GetColourFromCmsCache(Barva(0.5, 0.2, 0.1, 0));
    EXPECT_EQ(CmykCacheSize(), before + 1);
    // The inks 0.5, 0.50005 and 0.5002 all have the same hash, as 255 times each is cut to 127. So
    // the closer comparison decides: a difference of 0.00005 finds the entry, one of 0.0002 makes
    // a new one.
    GetColourFromCmsCache(Barva(0.50005, 0.2, 0.1, 0));
    EXPECT_EQ(CmykCacheSize(), before + 1);
    GetColourFromCmsCache(Barva(0.5002, 0.2, 0.1, 0));
    EXPECT_EQ(CmykCacheSize(), before + 2);
}

TEST(CmykToScreen, CacheServesColoursConvertedBeforeFree)
{
    UsePolynomial();
    const wxColour cached = GetColourFromCmsCache(Barva(0.6, 0.05, 0.3, 0.1));
    UseProfile();
    const std::size_t before = CmykCacheSize();
    // The cache still answers with the polynomial's colour although the profile is now in use;
    // only the direct conversion below gives the new one.
    EXPECT_EQ(RgbOf(GetColourFromCmsCache(Barva(0.6, 0.05, 0.3, 0.1))), RgbOf(cached));
    EXPECT_EQ(CmykCacheSize(), before);
    EXPECT_NE(RgbOf(ConvertCmykToScreen(Barva(0.6, 0.05, 0.3, 0.1))), RgbOf(cached));
}

TEST(CmykToScreen, RgbColourIsCachedUnderDerivedInks)
{
    UseProfile();
    // Stored inks (0, 0, 0, 0.37); derived from red: (0, 1, 1, 0).
    const Barva fromScreen(wxString(), wxColour(255, 0, 0), 0.37);
    ASSERT_TRUE(fromScreen.rgbDefined);
    // The entry of the derived inks, which an earlier test of the program
    // may have made under the other conversion.
    const wxColour derived = GetColourFromCmsCache(Barva(0, 1, 1, 0));
    const std::size_t before = CmykCacheSize();
    const wxColour viaRgb = GetColourFromCmsCache(fromScreen);
    // An entry under the stored inks would have raised the count. Equal colours alone would not
    // show which key was used.
    EXPECT_EQ(CmykCacheSize(), before);
    EXPECT_EQ(RgbOf(viaRgb), RgbOf(derived));
}

TEST(CmykToScreen, CacheHashPacksOneByteEach)
{
    EXPECT_EQ(CmykCacheHash(1, 0, 0, 0), 0xFF000000u);
    EXPECT_EQ(CmykCacheHash(0, 1, 0, 0), 0x00FF0000u);
    EXPECT_EQ(CmykCacheHash(0, 0, 1, 0), 0x0000FF00u);
    EXPECT_EQ(CmykCacheHash(0, 0, 0, 1), 0x000000FFu);
    // Fractions are cut off, not rounded: 0.5 gives 127.5 and so 127, 0.1 gives 25.5 and so 25.
    EXPECT_EQ(CmykCacheHash(0.5, 0.2, 0.1, 0), (127u << 24) | (51u << 16) | (25u << 8));
}

TEST(CmykToScreen, ThreadsShareOneConversionPerInk)
{
    UseProfile();
    constexpr int inkCount = 64;
    // Neighbouring inks differ by 0.003 in cyan and 0.013 in yellow, far more than the cache's
    // tolerance, so the 64 inks need 64 entries.
    auto inkOf = [](int i) { return Barva(0.003 * i, 0.7, 0.013 * i, 0.21); };
    const std::size_t before = CmykCacheSize();

    std::vector<std::vector<std::tuple<int, int, int>>> seen(6);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t)
    {
        // The number t is captured by value because the loop goes on changing it. The outer vector
        // has its full size already, and a thread appends only to its own list, so no lock is
        // needed here. Each starts 7 inks after the one before, so that they meet on the same inks
        // at different moments.
        threads.emplace_back([&, t] {
            for (int i = 0; i < inkCount; ++i)
                seen[t].push_back(RgbOf(GetColourFromCmsCache(inkOf((i + static_cast<int>(t) * 7) % inkCount))));
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(CmykCacheSize(), before + inkCount);
    for (std::size_t t = 0; t < seen.size(); ++t)
    {
        for (int i = 0; i < inkCount; ++i)
        {
            const int ink = (i + static_cast<int>(t) * 7) % inkCount;
            EXPECT_EQ(seen[t][static_cast<std::size_t>(i)], RgbOf(ConvertCmykToScreen(inkOf(ink))));
        }
    }
}

TEST(CmykToScreen, InksThatAreNotNumbersCountAsNoInk)
{
    UsePolynomial();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Barva damaged(0.3, 0.3, 0.3, 0.3);
    damaged.c = nan;
    damaged.k = nan;
    const std::size_t before = CmykCacheSize();
    const wxColour first = GetColourFromCmsCache(damaged);
    GetColourFromCmsCache(damaged);
    // NaN is not equal even to itself, so if it were kept in the key the second lookup would miss
    // and add another entry.
    EXPECT_EQ(CmykCacheSize(), before + 1);
    EXPECT_EQ(RgbOf(first), RgbOf(ConvertCmykToScreen(Barva(0, 0.3, 0.3, 0))));
}

// A conversion that comes while the warm-up still builds the transform waits
// for it and converts through the profile, exactly as without a warm-up.
TEST(CmykToScreen, ConversionsDuringTheWarmUpGetTheProfilesColours)
{
    const Barva inks[] = {Barva(0, 0, 0, 1), Barva(1, 0, 0, 0), Barva(0.1, 0.2, 0.3, 0.4),
                          Barva(0, 0, 1, 0)};
    UseProfile();
    std::vector<std::tuple<int, int, int>> expected;
    // Converted without a warm-up, as the standard the rounds below must match exactly.
    for (const Barva& ink : inks)
        expected.push_back(RgbOf(ConvertCmykToScreen(ink)));

    // How far the warm-up has got when the job starts converting varies from run to run, hence the
    // repetition. The free at the start of a round makes the transform be built anew.
    for (int round = 0; round < 20; ++round)
    {
        FreeCmykTransform();
        std::vector<std::tuple<int, int, int>> seen(std::size(inks));
        {
            CmykTransformWarmUp warmUp;
            std::thread job([&] {
                for (std::size_t i = 0; i < std::size(inks); ++i)
                    seen[i] = RgbOf(ConvertCmykToScreen(inks[i]));
            });
            // Joined while the warm-up object still exists, so the conversions fall within its
            // lifetime.
            job.join();
        }
        EXPECT_TRUE(IsCmykTransformReady());
        EXPECT_EQ(seen, expected) << "round " << round;
    }
    // The warm-up without a profile leaves the polynomial in use.
    UsePolynomial();
    {
        CmykTransformWarmUp warmUp;
    }
    EXPECT_FALSE(IsCmykTransformReady());
    EXPECT_EQ(RgbOf(ConvertCmykToScreen(Barva(0, 0, 1, 0))), std::make_tuple(255, 225, 0));
}
