/*
 * Holds GtkTextMeasure to the sizes the device context itself gives for the same font and text.
 * Each test keeps one measurer for all its calls, so anything it carries over from an earlier
 * font, text or context would show up as a wrong size later. The expected size is read from the
 * context after SetFont, since a context measures in its selected font, while the measurer takes
 * the font as an argument. Inputs it refuses must leave the caller's size untouched.
 */
#include "KitTestApp.h"

#include "GtkScreen.h"

#include <memory>
#include <vector>

#include <wx/dcclient.h>
#include <wx/dcsvg.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/settings.h>

// Text measured through the kept layout against the device context's own
// measurement of the same text in the same font, on a window of the screen.

namespace
{

// Keeps a window on the screen for one scope. Declare it before the contexts that draw on it, so
// that they are destroyed first.
struct ShownFrame
{
    ShownFrame() : frame(new wxFrame(nullptr, wxID_ANY, wxS("measure"), wxPoint(20, 20), wxSize(300, 200)))
    {
        frame->Show();
    }
    ~ShownFrame() { frame->Destroy(); }
    wxFrame* frame;
};

// A function and not a constant like Texts, because system fonts can be asked for only once the
// toolkit is running.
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
    };
}

// No entry is empty or holds a line feed, because Measure refuses those; a tab and a carriage
// return it must handle.
const std::vector<wxString> Texts = {
    wxS("1"),
    wxS("r1f1"),
    wxS("WWWWWWWWWWWWWWWWWWWW"),
    wxS("iiiiiiiiiiiiiiiiiiii"),
    wxS("Field 12"),
    wxS("  two  spaces  "),
    wxS("tab\there"),
    wxString::FromUTF8("two\xC2\xB6lines"),
    wxString::FromUTF8("\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88"),
    wxString::FromUTF8("e\xCC\x81\xCC\x81 combining"),
    wxString::FromUTF8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 42"),
    wxString::FromUTF8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"),
    wxS("ends in a return\r"),
    wxString(wxS('x'), 300),
};

} // namespace

TEST(GtkTextMeasure, GivesTheDeviceContextsSizesForEveryFontAndText)
{
    ShownFrame shown;
    wxClientDC dc(shown.frame);
    GtkTextMeasure measure;
    // Fonts alternate so that every change of font is followed once more.
    for (int pass = 0; pass < 2; ++pass)
        for (const wxFont& font : Fonts())
            for (const wxString& text : Texts)
            {
                dc.SetFont(font);
                const wxSize expected = dc.GetMultiLineTextExtent(text);
                // Starts at a size no text has, so a success that wrote nothing would fail the
                // comparison.
                wxSize size(-1, -1);
                ASSERT_TRUE(measure.Measure(dc, font, text, size)) << font.GetNativeFontInfoDesc() << ' ' << text;
                EXPECT_EQ(size, expected) << font.GetNativeFontInfoDesc() << ' ' << text;
                // Two sizes of zero would agree as well; this rules that out.
                EXPECT_GT(size.x, 0);
            }
}

TEST(GtkTextMeasure, FollowsEachDeviceContextItIsGiven)
{
    ShownFrame one;
    ShownFrame two;
    GtkTextMeasure measure;
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const wxString text = wxS("Measured at two scales");
    wxSize plain;
    {
        wxClientDC dc(one.frame);
        dc.SetFont(font);
        ASSERT_TRUE(measure.Measure(dc, font, text, plain));
        EXPECT_EQ(plain, dc.GetTextExtent(text));
    }
    // Another window's context, drawing at three times the size: the kept
    // layout takes the new context's transformation as a new layout would.
    wxClientDC scaled(two.frame);
    scaled.SetUserScale(3.0, 3.0);
    scaled.SetFont(font);
    const wxSize expected = scaled.GetTextExtent(text);
    wxSize size;
    ASSERT_TRUE(measure.Measure(scaled, font, text, size));
    EXPECT_EQ(size, expected);
    // And back to the first window's.
    wxClientDC again(one.frame);
    // No SetFont on this context: the size has to follow from the font argument.
    ASSERT_TRUE(measure.Measure(again, font, text, size));
    EXPECT_EQ(size, plain);
}

TEST(GtkTextMeasure, LeavesToTheDeviceContextWhatItMeasuresOtherwise)
{
    ShownFrame shown;
    wxClientDC dc(shown.frame);
    wxSVGFileDC drawing(wxS("unused.svg"), 100, 100);
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    struct Case
    {
        wxDC* dc;
        wxString text;
        const char* why;
    };
    const Case cases[] = {
        {&dc, wxString(), "an empty text has the height of a letter"},
        {&dc, wxS("two\nlines"), "lines are measured one by one"},
        {&dc, wxS("\n"), "an empty line"},
        {&drawing, wxS("text"), "a context without cairo"},
    };
    GtkTextMeasure measure;
    for (const Case& c : cases)
    {
        // A marker value, to show that a refusal does not write to the size.
        wxSize size(-7, -7);
        EXPECT_FALSE(measure.Measure(*c.dc, font, c.text, size)) << c.why;
        EXPECT_EQ(size, wxSize(-7, -7)) << c.why;
    }
    wxSize size;
    EXPECT_FALSE(measure.Measure(dc, wxNullFont, wxS("text"), size));
    // A refusal changes nothing for the next text.
    dc.SetFont(font);
    ASSERT_TRUE(measure.Measure(dc, font, wxS("text"), size));
    EXPECT_EQ(size, dc.GetTextExtent(wxS("text")));
}
