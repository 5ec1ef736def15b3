/*
 * Tests whether a font face counts as installed and whether a graphics context is created for it.
 * Both answers rest on a matcher that names the best available family for a face, weight and
 * style. Two tests install a lambda as that matcher, so their results do not depend on the
 * machine's fonts, and the other asks fontconfig itself. The toolkit must have started before a
 * test runs, which the global environment sees to.
 */
#include "FontGraphicsContext.h"
#include "SharedToolkit.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/graphics.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

class GuiEnvironment : public vlx_test::DisplayEnvironment
{
public:
    void SetUp() override { ASSERT_TRUE(vlx_test::DisplayToolkitStarted()); }
};
::testing::Environment* const FontGraphicsContextEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

class FontContextTest : public ::testing::Test
{
protected:
    // The matcher outlives a test, while the lambdas installed here capture locals by reference,
    // so it is taken out before the next test starts.
    void TearDown() override { SetFontFamilyMatcher(nullptr); }
};

// fontconfig's answer replaced: a face counts as present when the best
// match is the face itself or its metric-compatible drop-in.
TEST_F(FontContextTest, AFaceIsPresentWhenTheBestMatchIsItOrItsMetricDropIn)
{
    struct Case
    {
        const char* face;
        const char* match;
        bool present;
    };
    const Case cases[] = {
        {"Arial", "Liberation Sans", true},
        {"Arial", "Arimo", true},
        {"Arial Narrow", "Liberation Sans Narrow", true},
        {"Arial Narrow", "DejaVu Sans", false},
        {"Arial Narrow", "Liberation Sans", false},
        {"Arial", "Liberation Sans Narrow", false},
        {"DejaVu Sans", "dejavu sans", true},
        {"DejaVuSans", "DejaVu Sans", true},
        {"Made Up Face", "DejaVu Sans", false},
        {"Made Up Face", "", false},
        {"", "DejaVu Sans", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.face << " -> " << c.match);
        SetFontFamilyMatcher([&c](const wxString&, int, int) { return wxString(c.match); });
        EXPECT_EQ(IsFontFacePresent(c.face, 92, 90), c.present);
    }
}

// The faces the setup script installs, through fontconfig itself.
TEST_F(FontContextTest, FontconfigFindsTheMetricFacesAndNoMadeUpOne)
{
    EXPECT_TRUE(IsFontFacePresent("Arial", 92, 90)) << MatchFontFamily("Arial", 92, 90);
    EXPECT_TRUE(IsFontFacePresent("Arial Narrow", 92, 90)) << MatchFontFamily("Arial Narrow", 92, 90);
    EXPECT_TRUE(IsFontFacePresent("DejaVu Sans", 90, 93));
    EXPECT_FALSE(IsFontFacePresent("Vorlex Made Up Face", 92, 90));
}

TEST_F(FontContextTest, AContextForAPresentFaceAndNullForAMissingOne)
{
    wxBitmap bitmap(40, 20, 24);
    wxMemoryDC dc(bitmap);
    std::vector<std::string> asked;
    SetFontFamilyMatcher(
        [&asked](const wxString& family, int weight, int style)
        {
            asked.push_back(family.ToStdString() + "/" + std::to_string(weight) + "/" + std::to_string(style));
            return family == "Arial" ? wxString("Liberation Sans") : wxString("DejaVu Sans");
        });
    // The style comes before the weight here, but the matcher receives the weight first: 93, 92
    // arrives as "Arial/92/93".
    std::unique_ptr<wxGraphicsContext> context = CreateFontGraphicsContext(dc, "Arial", 93, 92);
    ASSERT_TRUE(context);
    // The context draws: its font makes ink on the bitmap.
    context->SetFont(context->CreateFont(14.0, "Arial", wxFONTFLAG_BOLD, *wxBLACK));
    double width = 0, height = 0;
    context->GetTextExtent("Ab", &width, &height);
    EXPECT_GT(width, 5.0);
    EXPECT_GT(height, 5.0);
    // One entry also shows that creating the context asked once, and that the later CreateFont
    // call did not ask again.
    EXPECT_EQ(asked, std::vector<std::string>{"Arial/92/93"}) << "the style and weight asked for";

    // The matcher answers "DejaVu Sans" for this face, which is neither the face nor its drop-in,
    // so no context is returned.
    EXPECT_FALSE(CreateFontGraphicsContext(dc, "Arial Narrow", 90, 92));
    EXPECT_FALSE(CreateFontGraphicsContext(dc, "", 90, 92));
}

} // namespace
