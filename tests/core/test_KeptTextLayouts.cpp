#include "DrawTestSupport.h"

#include "KeptTextLayouts.h"

#include <cstring>
#include <thread>
#include <vector>

#include <cairo.h>
#include <gdk/gdk.h>
#include <wx/graphics.h>
#include <wx/settings.h>

using namespace drawtest;

namespace
{

// The interface font's description, taken once on the main thread: a copy
// of the toolkit's font made on a worker would share its reference count
// with the main thread.
const wxString& GuiFontDescription()
{
    static const wxString description =
        wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetNativeFontInfoDesc();
    return description;
}

wxFont GuiFont(int points, wxFontWeight weight)
{
    wxFont font(GuiFontDescription());
    font.SetWeight(weight);
    font.SetPointSize(points);
    return font;
}

struct Text
{
    const char* what;
    wxString text;
    int points;
    wxFontWeight weight;
    int turns;
    wxPoint at;
    wxBrushStyle background;
};

// Page numbers, words and notes as the sheet shows them, in the four turns,
// crowded so that turned and level texts overlap and antialiased edges meet.
std::vector<Text> SheetTexts()
{
    const wxBrushStyle clear = wxBRUSHSTYLE_TRANSPARENT;
    return {
        {"a page number", wxS("7"), 24, wxFONTWEIGHT_BOLD, 0, wxPoint(20, 12), clear},
        {"a long page number", wxS("1288"), 24, wxFONTWEIGHT_BOLD, 0, wxPoint(60, 14), clear},
        {"the same number again", wxS("1288"), 24, wxFONTWEIGHT_BOLD, 0, wxPoint(62, 31), clear},
        {"an empty position", wxS("Empty"), 13, wxFONTWEIGHT_BOLD, 0, wxPoint(150, 18), clear},
        {"a file letter", wxS("B - Empty"), 11, wxFONTWEIGHT_BOLD, 1, wxPoint(30, 190), clear},
        {"a quarter turn", wxS("1288"), 24, wxFONTWEIGHT_BOLD, 1, wxPoint(95, 180), clear},
        {"a half turn", wxS("64"), 17, wxFONTWEIGHT_BOLD, 2, wxPoint(210, 120), clear},
        {"three quarters", wxS("64"), 17, wxFONTWEIGHT_BOLD, 3, wxPoint(140, 70), clear},
        {"the first again after turns", wxS("7"), 24, wxFONTWEIGHT_BOLD, 0, wxPoint(175, 140),
         clear},
        {"a note", wxS("(Page 12)"), 9, wxFONTWEIGHT_NORMAL, 0, wxPoint(12, 150), clear},
        {"a turned note", wxS("(Page 12)"), 9, wxFONTWEIGHT_NORMAL, 3, wxPoint(230, 20), clear},
        {"letters beyond ASCII", wxS("Stránka č. 3"), 10, wxFONTWEIGHT_NORMAL, 0,
         wxPoint(120, 200), clear},
        {"an opaque background", wxS("9"), 12, wxFONTWEIGHT_NORMAL, 0, wxPoint(250, 200),
         wxBRUSHSTYLE_SOLID},
        {"two lines", wxS("Sheet 1\nFront"), 9, wxFONTWEIGHT_NORMAL, 1, wxPoint(260, 150), clear},
    };
}

// How the context is set up besides the scroll and the clip of the sheet
// canvas: as the canvas has it, drawing without antialiasing, or at a user
// scale (a layout made for one must not be drawn as it stands for another).
enum class Context
{
    Canvas,
    NoAntialiasing,
    UserScale,
    // Glyph advances not rounded to whole pixels: the text is laid out anew.
    FractionalAdvances,
};

void Prepare(wxDC& dc, Context context)
{
    dc.SetDeviceOrigin(-9, -5);
    dc.SetClippingRegion(wxRect(14, 10, 260, 205));
    dc.SetTextForeground(wxColour(20, 40, 160));
    dc.SetTextBackground(wxColour(250, 230, 120));
    if (context == Context::NoAntialiasing)
        dc.GetGraphicsContext()->SetAntialiasMode(wxANTIALIAS_NONE);
    if (context == Context::UserScale)
        dc.SetUserScale(1.5, 1.5);
    if (context == Context::FractionalAdvances)
    {
        auto* cr = static_cast<cairo_t*>(dc.GetGraphicsContext()->GetNativeContext());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_get_font_options(cr, options);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_set_font_options(cr, options);
        cairo_font_options_destroy(options);
    }
}

// What the device context's own calls draw.
wxImage DrawnByTheDc(Context context, const std::vector<Text>& texts,
                     std::vector<wxSize>& extents)
{
    Canvas canvas(300, 230);
    Prepare(canvas.dc(), context);
    for (const Text& t : texts)
    {
        canvas.dc().SetFont(GuiFont(t.points, t.weight));
        canvas.dc().SetBackgroundMode(t.background);
        extents.push_back(canvas.dc().GetTextExtent(t.text));
        canvas.dc().DrawRotatedText(t.text, t.at.x, t.at.y, t.turns * 90.0);
    }
    return canvas.Image();
}

wxImage DrawnFromLayouts(KeptTextLayouts& layouts, Context context, const std::vector<Text>& texts,
                         std::vector<wxSize>& extents)
{
    Canvas canvas(300, 230);
    Prepare(canvas.dc(), context);
    for (const Text& t : texts)
    {
        canvas.dc().SetFont(GuiFont(t.points, t.weight));
        canvas.dc().SetBackgroundMode(t.background);
        extents.push_back(layouts.Measure(canvas.dc(), t.text));
        layouts.Draw(canvas.dc(), t.text, t.at.x, t.at.y, t.turns);
    }
    return canvas.Image();
}

// The same texts measured and drawn once, from the shared layout (the
// turned ones from kept layouts).
wxImage DrawnOnce(KeptTextLayouts& layouts, Context context, const std::vector<Text>& texts,
                  std::vector<wxSize>& extents)
{
    Canvas canvas(300, 230);
    Prepare(canvas.dc(), context);
    for (const Text& t : texts)
    {
        canvas.dc().SetFont(GuiFont(t.points, t.weight));
        canvas.dc().SetBackgroundMode(t.background);
        extents.push_back(layouts.MeasureOnce(canvas.dc(), t.text));
        if (t.turns == 0)
            layouts.DrawOnce(canvas.dc(), t.text, t.at.x, t.at.y);
        else
            layouts.Draw(canvas.dc(), t.text, t.at.x, t.at.y, t.turns);
    }
    return canvas.Image();
}

// The number of pixels that differ, and where the first one is.
int DifferentPixels(const wxImage& a, const wxImage& b, wxPoint& first)
{
    int count = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (std::memcmp(a.GetData() + 3 * (y * a.GetWidth() + x),
                            b.GetData() + 3 * (y * b.GetWidth() + x), 3) != 0)
            {
                if (count++ == 0)
                    first = wxPoint(x, y);
            }
    return count;
}

int DifferentPixels(const wxImage& a, const wxImage& b)
{
    wxPoint first;
    return DifferentPixels(a, b, first);
}

void ExpectSamePixels(const wxImage& expected, const wxImage& actual)
{
    ASSERT_EQ(expected.GetSize(), actual.GetSize());
    wxPoint first;
    const int different = DifferentPixels(expected, actual, first);
    EXPECT_EQ(different, 0) << "first at " << first.x << ", " << first.y;
}

// Draws the sheet texts from the layouts twice, as they are made or brought
// up to date and then as they are kept, and compares both with what the
// context draws. The context's drawing is returned.
wxImage ExpectSameAsTheDc(KeptTextLayouts& layouts, Context context)
{
    const std::vector<Text> texts = SheetTexts();
    std::vector<wxSize> expectedExtents;
    const wxImage expected = DrawnByTheDc(context, texts, expectedExtents);
    EXPECT_GT(InkBox(expected, wxRect(0, 0, 300, 230)).width, 200) << "the texts were drawn";
    for (const char* pass : {"made or updated", "kept", "once"})
    {
        SCOPED_TRACE(pass);
        std::vector<wxSize> extents;
        const bool once = std::strcmp(pass, "once") == 0;
        ExpectSamePixels(expected, once ? DrawnOnce(layouts, context, texts, extents)
                                        : DrawnFromLayouts(layouts, context, texts, extents));
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(extents[i], expectedExtents[i]) << texts[i].what;
    }
    return expected;
}

class KeptTextLayoutsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UseDisplay(96);
        GuiFontDescription();
    }
};

} // namespace

TEST_F(KeptTextLayoutsTest, DrawAndMeasureAsTheDeviceContextDoes)
{
    // One set of layouts through contexts set up otherwise and back.
    KeptTextLayouts layouts;
    const wxImage canvas = ExpectSameAsTheDc(layouts, Context::Canvas);
    // One layout for each font, text and turn the layouts drew or measured:
    // ten drawn, three more measured level for turned or opaque texts; the
    // two-line text went to the context.
    EXPECT_EQ(layouts.GetCount(), 13u);
    for (const Context context :
         {Context::FractionalAdvances, Context::NoAntialiasing, Context::UserScale})
    {
        SCOPED_TRACE(static_cast<int>(context));
        EXPECT_GT(DifferentPixels(canvas, ExpectSameAsTheDc(layouts, context)), 100)
            << "the context draws otherwise here";
    }
    ExpectSameAsTheDc(layouts, Context::Canvas);
}

TEST_F(KeptTextLayoutsTest, FollowTheDesktopsFontScaling)
{
    // A desktop whose fonts are scaled by 5/4: the context's text grows and
    // the layouts' text with it, in both the level and the turned texts.
    GdkScreen* screen = gdk_screen_get_default();
    ASSERT_NE(screen, nullptr);
    struct Restore
    {
        GdkScreen* screen;
        double resolution;
        ~Restore() { gdk_screen_set_resolution(screen, resolution); }
    } restore{screen, gdk_screen_get_resolution(screen)};
    KeptTextLayouts layouts;
    Canvas plain(300, 230);
    plain.dc().SetFont(GuiFont(24, wxFONTWEIGHT_BOLD));
    const wxSize atPlain = layouts.Measure(plain.dc(), wxS("1288"));

    gdk_screen_set_resolution(screen, 120.0);
    Canvas scaled(300, 230);
    scaled.dc().SetFont(GuiFont(24, wxFONTWEIGHT_BOLD));
    const wxSize atScaled = layouts.Measure(scaled.dc(), wxS("1288"));
    EXPECT_GT(atScaled.x, atPlain.x);
    ExpectSameAsTheDc(layouts, Context::Canvas);
}

TEST_F(KeptTextLayoutsTest, KeepOneLayoutPerTextAndStayWithinTheirLimit)
{
    KeptTextLayouts layouts;
    Canvas canvas(200, 60);
    canvas.dc().SetFont(GuiFont(12, wxFONTWEIGHT_BOLD));
    for (int i = 0; i < 50; ++i)
        layouts.Draw(canvas.dc(), wxS("42"), 10 + i, 10, i % 2);
    EXPECT_EQ(layouts.GetCount(), 2u) << "one for the level text, one for the turned";

    for (std::size_t i = 0; i <= KeptTextLayouts::Limit; ++i)
        layouts.Measure(canvas.dc(), wxString::Format(wxS("%zu"), i));
    EXPECT_LE(layouts.GetCount(), KeptTextLayouts::Limit);
    EXPECT_EQ(layouts.Measure(canvas.dc(), wxS("42")), canvas.dc().GetTextExtent(wxS("42")))
        << "measures right after the layouts started again";
}

TEST_F(KeptTextLayoutsTest, TellFontsApartThatDifferOnlyInAFractionOfAPointOrAnUnderline)
{
    // 20 and 20.4 points round to the same whole point size and pixel size;
    // the second font is 2 % wider, some pixels over a long number. An
    // underlined or struck-through font's Pango description is the plain
    // one's.
    wxFont whole = GuiFont(20, wxFONTWEIGHT_BOLD);
    wxFont fraction = whole;
    fraction.SetFractionalPointSize(20.4);
    wxFont underlined = whole;
    underlined.SetUnderlined(true);
    wxFont struck = whole;
    struck.SetStrikethrough(true);
    // Equal to the first font, made on its own.
    wxFont again = GuiFont(20, wxFONTWEIGHT_BOLD);
    const wxString number = wxS("1288128812881288");

    KeptTextLayouts layouts;
    std::vector<wxImage> drawn;
    // Each font follows one it differs from in that alone.
    for (const wxFont* font : {&whole, &fraction, &whole, &underlined, &whole, &struck, &again})
    {
        Canvas byDc(420, 60);
        byDc.dc().SetFont(*font);
        byDc.dc().SetTextForeground(*wxBLACK);
        const wxSize expected = byDc.dc().GetTextExtent(number);
        byDc.dc().DrawText(number, 5, 10);

        Canvas fromLayouts(420, 60);
        fromLayouts.dc().SetFont(*font);
        fromLayouts.dc().SetTextForeground(*wxBLACK);
        EXPECT_EQ(layouts.Measure(fromLayouts.dc(), number), expected)
            << font->GetFractionalPointSize() << " points";
        layouts.Draw(fromLayouts.dc(), number, 5, 10, 0);
        drawn.push_back(byDc.Image());
        ExpectSamePixels(drawn.back(), fromLayouts.Image());
    }
    EXPECT_GT(DifferentPixels(drawn[0], drawn[1]), 0) << "the fraction of a point shows";
    EXPECT_GT(DifferentPixels(drawn[0], drawn[3]), 0) << "the underline shows";
    EXPECT_GT(DifferentPixels(drawn[0], drawn[5]), 0) << "the strike-through shows";
    EXPECT_EQ(layouts.GetCount(), 4u) << "one layout for each of the four fonts";
}

TEST_F(KeptTextLayoutsTest, EachDrawingThreadKeepsLayoutsOfItsOwn)
{
    // A thread's layouts belong to the font map of that thread, which goes
    // with the thread: a worker that draws labels gets layouts of its own,
    // draws what the device context draws, and leaves the layouts of the
    // main thread drawing as before once it has ended. The threads take
    // turns: the toolkit's device contexts share stock pens and fonts whose
    // reference counts are not atomic.
    const std::vector<Text> texts = SheetTexts();
    std::vector<wxSize> expectedExtents;
    const wxImage expected = DrawnByTheDc(Context::Canvas, texts, expectedExtents);
    KeptTextLayouts& here = KeptTextLayouts::OfThisThread();
    std::vector<wxSize> extentsHere;
    ExpectSamePixels(expected, DrawnFromLayouts(here, Context::Canvas, texts, extentsHere));

    const KeptTextLayouts* there = nullptr;
    std::vector<wxImage> drawnThere;
    std::vector<wxSize> extentsThere;
    std::thread worker(
        [&]
        {
            there = &KeptTextLayouts::OfThisThread();
            // Made on the first pass, kept on the second.
            for (int pass = 0; pass < 2; ++pass)
                drawnThere.push_back(DrawnFromLayouts(KeptTextLayouts::OfThisThread(),
                                                      Context::Canvas, texts, extentsThere));
        });
    worker.join();
    EXPECT_NE(there, &here);
    ASSERT_EQ(drawnThere.size(), 2u);
    for (const wxImage& image : drawnThere)
        ExpectSamePixels(expected, image);
    ASSERT_EQ(extentsThere.size(), 2 * texts.size());
    for (std::size_t i = 0; i < extentsThere.size(); ++i)
        EXPECT_EQ(extentsThere[i], expectedExtents[i % texts.size()])
            << texts[i % texts.size()].what;

    const std::size_t keptHere = here.GetCount();
    extentsHere.clear();
    ExpectSamePixels(expected, DrawnFromLayouts(here, Context::Canvas, texts, extentsHere));
    EXPECT_EQ(extentsHere, expectedExtents);
    EXPECT_EQ(here.GetCount(), keptHere) << "the main thread's layouts were kept";
}

// Interface texts of every kind (the import grid's cells) in fonts of every
// family, style and size, against the context's own measurement, kept or
// measured once in the shared layout; lines and empty texts are the
// context's to measure.
TEST_F(KeptTextLayoutsTest, MeasureEveryFontAndTextAsTheDeviceContext)
{
    const wxFont normal(GuiFontDescription());
    const std::vector<wxFont> fonts = {
        normal,
        normal.Bold(),
        normal.Italic(),
        normal.Scaled(1.7f),
        wxFont(wxFontInfo(7).Family(wxFONTFAMILY_TELETYPE)),
        wxFont(wxFontInfo(13).Family(wxFONTFAMILY_ROMAN)),
        normal.Underlined(),
        normal.Strikethrough(),
    };
    const std::vector<wxString> texts = {
        wxS("1"),
        wxS("r1f1"),
        wxS("WWWWWWWWWWWWWWWWWWWW"),
        wxS("iiiiiiiiiiiiiiiiiiii"),
        wxS("  two  spaces  "),
        wxS("tab\there"),
        wxString::FromUTF8("two\xC2\xB6lines"),
        wxString::FromUTF8("\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88"),
        wxString::FromUTF8("e\xCC\x81\xCC\x81 combining"),
        wxString::FromUTF8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 42"),
        wxString::FromUTF8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"),
        wxS("ends in a return\r"),
        wxString(wxS('x'), 300),
        wxString(),
        wxS("two\nlines"),
    };
    KeptTextLayouts layouts;
    Canvas canvas(200, 60);
    // Fonts alternate, so every change of font is followed once more.
    for (int pass = 0; pass < 2; ++pass)
        for (const wxFont& font : fonts)
            for (const wxString& text : texts)
            {
                canvas.dc().SetFont(font);
                const wxSize expected = canvas.dc().GetTextExtent(text);
                EXPECT_EQ(layouts.Measure(canvas.dc(), text), expected)
                    << font.GetNativeFontInfoDesc() << " '" << text << "'";
                EXPECT_EQ(layouts.MeasureOnce(canvas.dc(), text), expected)
                    << "once: " << font.GetNativeFontInfoDesc() << " '" << text << "'";
            }
    EXPECT_EQ(layouts.GetCount(), fonts.size() * (texts.size() - 2)) << "one layout a font and line";

    // Measured once, in fonts and texts met for the first time, nothing is
    // kept; the shared layout follows every change of font.
    KeptTextLayouts once;
    for (const wxFont& font : fonts)
        for (const wxString& text : texts)
        {
            canvas.dc().SetFont(font);
            EXPECT_EQ(once.MeasureOnce(canvas.dc(), text), canvas.dc().GetTextExtent(text))
                << font.GetNativeFontInfoDesc() << " '" << text << "'";
        }
    EXPECT_EQ(once.GetCount(), 0u);
}
