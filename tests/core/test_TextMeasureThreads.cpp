#include "DrawTestSupport.h"

#include "TextMeasureThreads.h"

#include <string>
#include <thread>
#include <vector>

#include <cairo.h>
#include <gdk/gdk.h>
#include <wx/graphics.h>
#include <wx/settings.h>

using namespace drawtest;

namespace
{

// Values of every kind a page of records holds, many of each, so that every
// thread takes its share: numbers, wide and narrow letters, kerning pairs,
// ligatures, accents, combining marks, right-to-left and CJK text, a tab,
// spaces, a return, a pilcrow; empty texts and lines go to the caller's
// thread.
std::vector<wxString> PageTexts()
{
    const std::vector<wxString> kinds = {
        wxS("r%df7"),
        wxS("WWWW%dWWWW"),
        wxS("iiii%diiii"),
        wxS("AVATAR To Ty We Yo %d."),
        wxS("office affluent fjord %d"),
        wxS("ff fi fl ffi ffl Th %d"),
        wxString::FromUTF8("\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88 %d"),
        wxString::FromUTF8("e\xCC\x81\xCC\x81 combining %d"),
        wxString::FromUTF8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D %d"),
        wxString::FromUTF8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E %d"),
        wxString::FromUTF8("two\xC2\xB6lines %d"),
        wxS("tab\there %d"),
        wxS("  spaced  %d  "),
        wxS("ends in a return %d\r"),
        wxS("two\nlines %d"),
        wxString(),
    };
    std::vector<wxString> texts;
    for (int i = 0; i < 40; ++i)
        for (const wxString& kind : kinds)
            texts.push_back(kind.empty() ? kind : wxString::Format(kind, i * 37));
    return texts;
}

std::vector<const wxString*> Pointers(const std::vector<wxString>& texts)
{
    std::vector<const wxString*> pointers;
    for (const wxString& text : texts)
        pointers.push_back(&text);
    return pointers;
}

// Fonts of the interface and of the families a data file is shown in,
// among them fonts that kern and join letters (Linux Libertine, Liberation
// Serif), in several styles and sizes.
std::vector<wxFont> Fonts()
{
    const wxFont normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    return {
        normal,
        normal.Bold(),
        normal.Italic(),
        normal.Scaled(1.7f),
        wxFont(wxFontInfo(7).Family(wxFONTFAMILY_TELETYPE)),
        wxFont(wxFontInfo(13).Family(wxFONTFAMILY_ROMAN)),
        wxFont(wxFontInfo(11).FaceName(wxS("Linux Libertine O"))),
        wxFont(wxFontInfo(9.5).FaceName(wxS("Liberation Serif")).Italic()),
        wxFont(wxFontInfo(10).FaceName(wxS("DejaVu Serif"))),
    };
}

// How the context is set up: as a plain canvas, at a user scale, with glyph
// advances not rounded to whole pixels, without antialiasing.
enum class Context
{
    Canvas,
    UserScale,
    FractionalAdvances,
    NoAntialiasing,
};

void Prepare(wxDC& dc, Context context)
{
    if (context == Context::UserScale)
        dc.SetUserScale(1.5, 1.5);
    if (context == Context::NoAntialiasing)
        dc.GetGraphicsContext()->SetAntialiasMode(wxANTIALIAS_NONE);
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

std::vector<wxSize> MeasuredByTheDc(wxDC& dc, const std::vector<wxString>& texts)
{
    std::vector<wxSize> sizes;
    for (const wxString& text : texts)
        sizes.push_back(dc.GetTextExtent(text));
    return sizes;
}

// Every size against the device context's own, naming the first that
// differs.
void ExpectSameSizes(const std::vector<wxSize>& expected, const std::vector<wxSize>& actual,
                     const std::vector<wxString>& texts, const wxFont& font)
{
    ASSERT_EQ(actual.size(), expected.size());
    int different = 0;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (actual[i] != expected[i] && different++ == 0)
            ADD_FAILURE() << font.GetNativeFontInfoDesc() << " '" << texts[i]
                          << "': " << actual[i].x << " x " << actual[i].y << ", the context "
                          << expected[i].x << " x " << expected[i].y;
    EXPECT_EQ(different, 0);
}

class TextMeasureThreadsTest : public testing::Test
{
protected:
    void SetUp() override { UseDisplay(96); }
};

} // namespace

TEST_F(TextMeasureThreadsTest, MeasureEveryTextAsTheDeviceContextInEveryFontAndContext)
{
    const std::vector<wxString> texts = PageTexts();
    const std::vector<const wxString*> pointers = Pointers(texts);
    // As the program runs, the calling thread measuring beside the workers;
    // and with every text the workers can take left to them, so that what
    // they measure is checked however soon the calling thread would finish.
    for (const bool workersOnly : {false, true})
    {
        SCOPED_TRACE(workersOnly ? "workers only" : "shared");
        TextMeasureThreads threads;
        threads.LeaveTextsToWorkers(workersOnly);
        for (const Context context : {Context::Canvas, Context::UserScale, Context::FractionalAdvances,
                                      Context::NoAntialiasing})
        {
            SCOPED_TRACE(static_cast<int>(context));
            drawtest::Canvas canvas(200, 60);
            Prepare(canvas.dc(), context);
            for (const wxFont& font : Fonts())
            {
                canvas.dc().SetFont(font);
                std::vector<wxSize> sizes;
                threads.MeasureOnce(canvas.dc(), pointers, sizes);
                ExpectSameSizes(MeasuredByTheDc(canvas.dc(), texts), sizes, texts, font);
            }
        }
        if (std::thread::hardware_concurrency() > 1)
        {
            EXPECT_GT(threads.GetWorkerCount(), 0u);
            if (workersOnly)
            {
                EXPECT_GT(threads.GetWorkerMeasuredCount(), 0u) << "the workers measured the pages";
            }
        }
    }
}

TEST_F(TextMeasureThreadsTest, FollowTheDesktopsFontScaling)
{
    GdkScreen* screen = gdk_screen_get_default();
    ASSERT_NE(screen, nullptr);
    struct Restore
    {
        GdkScreen* screen;
        double resolution;
        ~Restore() { gdk_screen_set_resolution(screen, resolution); }
    } restore{screen, gdk_screen_get_resolution(screen)};
    const std::vector<wxString> texts = PageTexts();
    TextMeasureThreads threads;
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    drawtest::Canvas plain(200, 60);
    plain.dc().SetFont(font);
    std::vector<wxSize> atPlain;
    threads.MeasureOnce(plain.dc(), Pointers(texts), atPlain);

    gdk_screen_set_resolution(screen, 120.0);
    drawtest::Canvas scaled(200, 60);
    scaled.dc().SetFont(font);
    std::vector<wxSize> atScaled;
    threads.MeasureOnce(scaled.dc(), Pointers(texts), atScaled);
    EXPECT_GT(atScaled[0].x, atPlain[0].x);
    ExpectSameSizes(MeasuredByTheDc(scaled.dc(), texts), atScaled, texts, font);
}

TEST_F(TextMeasureThreadsTest, UnderlinedAndStruckFontsAreMeasuredByTheCallingThread)
{
    const std::vector<wxString> texts = PageTexts();
    TextMeasureThreads threads;
    const wxFont normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    drawtest::Canvas canvas(200, 60);
    for (const wxFont& font : {normal.Underlined(), normal.Strikethrough()})
    {
        canvas.dc().SetFont(font);
        std::vector<wxSize> sizes;
        threads.MeasureOnce(canvas.dc(), Pointers(texts), sizes);
        ExpectSameSizes(MeasuredByTheDc(canvas.dc(), texts), sizes, texts, font);
    }
    EXPECT_EQ(threads.GetWorkerMeasuredCount(), 0u);
}

// Pages one after another, in fonts that change from page to page and back,
// hand the workers new texts and new setups hundreds of times; every page
// comes back complete and right.
TEST_F(TextMeasureThreadsTest, HundredsOfPagesInChangingFontsComeBackWhole)
{
    const std::vector<wxFont> fonts = Fonts();
    drawtest::Canvas canvas(200, 60);
    std::vector<std::vector<wxString>> pages;
    std::vector<std::vector<std::vector<wxSize>>> expected(fonts.size());
    for (int page = 0; page < 6; ++page)
    {
        std::vector<wxString> texts;
        for (int i = 0; i < 50 + 30 * page; ++i)
            texts.push_back(wxString::Format(wxS("r%df%d AV%d"), page * 1000 + i, i % 20, i));
        pages.push_back(texts);
        for (std::size_t f = 0; f < fonts.size(); ++f)
        {
            canvas.dc().SetFont(fonts[f]);
            expected[f].push_back(MeasuredByTheDc(canvas.dc(), texts));
        }
    }
    TextMeasureThreads threads;
    for (int run = 0; run < 300; ++run)
    {
        const std::size_t f = static_cast<std::size_t>(run / 3) % fonts.size();
        const std::size_t page = static_cast<std::size_t>(run) % pages.size();
        canvas.dc().SetFont(fonts[f]);
        std::vector<wxSize> sizes;
        threads.MeasureOnce(canvas.dc(), Pointers(pages[page]), sizes);
        ASSERT_EQ(sizes, expected[f][page])
            << "run " << run << ", " << fonts[f].GetNativeFontInfoDesc();
    }
}
