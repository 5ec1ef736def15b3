/*
 * Builds one text entry, choice, button and spin control in a plain frame and takes their best
 * heights three times: under the theme, after the compact style is installed, and after it is
 * installed again. The order matters, since the heights taken before the first install call are
 * the baseline for the other two. All heights are then compared with each other and with the
 * character height of the frame's font.
 */
#include "KitTestApp.h"

#include "GtkScreen.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

// The compact control style against the theme's own sizes and the text the
// controls hold: smaller than the theme makes them, still tall enough for a
// line of their font.

namespace
{

struct Heights
{
    int entry, choice, button, spin;
};

// Makes new controls on each call, so a style installed between two calls is in place before the
// later controls exist.
Heights Measure(wxWindow* parent)
{
    auto* entry = new wxTextCtrl(parent, wxID_ANY, "Ag");
    auto* choice = new wxChoice(parent, wxID_ANY);
    choice->Append("Ag");
    auto* button = new wxButton(parent, wxID_ANY, "Ag");
    auto* spin = new wxSpinCtrl(parent, wxID_ANY, "1");
    const Heights heights{entry->GetBestSize().GetHeight(), choice->GetBestSize().GetHeight(),
                          button->GetBestSize().GetHeight(), spin->GetBestSize().GetHeight()};
    // The heights are already copied out, and child windows are deleted at once, so each round
    // starts without the controls of the last.
    for (wxWindow* w : {static_cast<wxWindow*>(entry), static_cast<wxWindow*>(choice),
                        static_cast<wxWindow*>(button), static_cast<wxWindow*>(spin)})
        w->Destroy();
    return heights;
}

TEST(CompactControls, ControlsShrinkToTheirFontButNoFurther)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "compact");
    wxFont font = frame->GetFont();
    font.SetPointSize(8);
    frame->SetFont(font);
    const Heights themed = Measure(frame);
    InstallCompactControlStyle();
    const Heights compact = Measure(frame);
    InstallCompactControlStyle(); // a second call changes nothing
    const Heights again = Measure(frame);

    wxClientDC dc(frame);
    dc.SetFont(frame->GetFont());
    const int line = dc.GetCharHeight();

    const struct
    {
        const char* what;
        int themed, compact, again;
    } rows[] = {{"entry", themed.entry, compact.entry, again.entry},
                {"choice", themed.choice, compact.choice, again.choice},
                {"button", themed.button, compact.button, again.button},
                {"spin", themed.spin, compact.spin, again.spin}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Strictly smaller than the theme, yet a height equal to one text line still passes.
        EXPECT_LT(row.compact, row.themed);
        EXPECT_GE(row.compact, line);
        EXPECT_EQ(row.again, row.compact);
    }
    frame->Destroy();
}

} // namespace
