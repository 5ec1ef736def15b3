#pragma once
// Reading what palettes painted back from the screen (the X server's root
// window), after the toolkit's requests have been carried out.

#include "ScreenCapture.h"
#include "YieldUntil.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/colour.h>
#include <wx/image.h>
#include <wx/window.h>

#include "PaletteFixtures.h"

#include <ostream>

// Colours print as their channels in failures.
inline void PrintTo(const wxColour& colour, std::ostream* out)
{
    *out << "(" << int(colour.Red()) << ", " << int(colour.Green()) << ", " << int(colour.Blue()) << ")";
}

namespace palette_test
{

struct ScreenShot
{
    wxImage image;
    wxColour At(int x, int y) const
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }
};

inline ScreenShot Capture(const wxRect& rect)
{
    return ScreenShot{CaptureScreen(rect)};
}

// Repaints the window and waits until its paint handler has run.
inline void RepaintAndWait(wxWindow* window)
{
    int paints = 0;
    auto count = [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    };
    window->Bind(wxEVT_PAINT, count);
    window->Refresh(false);
    window->Update();
    YieldUntil([&paints] { return paints > 0; });
    window->Unbind(wxEVT_PAINT, count);
    Settle();
    ASSERT_GT(paints, 0) << "the window was never painted";
}

} // namespace palette_test
